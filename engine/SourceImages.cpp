#include "engine/SourceImages.h"

#include "engine/Messages.h"

#include <QCollator>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tovi {

namespace {

// How far below a sub-folder its photos are looked for: far enough for year/month/day
// folders, near enough that a source with a large tree below it stays quick.
const int PhotoFolderDepth = 3;

bool isRegularFile(const QByteArray& path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Why path, which is no regular file, is no photo.
QString notAFileReason(const QByteArray& path)
{
    struct stat status;
    if (::stat(path.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? msg::IsFolder : msg::IsNoPlainFile;
    if (::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return msg::LinkLeadsNowhere;
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The resource part of a file that a Mac keeps in "._NAME" beside NAME on drives that
// cannot hold it: it starts with the AppleDouble magic number, or is cut short before it
// (then no photo either).
bool isMacFile(const char* name, const QByteArray& path)
{
    if (name[0] != '.' || name[1] != '_')
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    unsigned char magic[4] = {};
    struct stat status;
    const bool cutShort = ::fstat(fd, &status) == 0 && status.st_size < static_cast<off_t>(sizeof magic);
    const bool read = ::read(fd, magic, sizeof magic) == sizeof magic;
    ::close(fd);
    return cutShort
        || (read && magic[0] == 0x00 && magic[1] == 0x05 && magic[2] == 0x16 && magic[3] == 0x07);
}

using Directory = std::unique_ptr<DIR, int (*)(DIR*)>;

Directory openFolder(const QByteArray& folder)
{
    return Directory(::opendir(folder.constData()), ::closedir);
}

// The visible folders in folder, not links to folders, not skip (by device and inode).
QList<QByteArray> subFolders(const QByteArray& folder, const struct stat* skip)
{
    QList<QByteArray> folders;
    const Directory stream = openFolder(folder);
    if (!stream)
        return folders;
    while (const dirent* entry = ::readdir(stream.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat status;
        if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        if (skip && status.st_dev == skip->st_dev && status.st_ino == skip->st_ino)
            continue;
        folders.append(path);
    }
    return folders;
}

bool holdsPhotos(const QByteArray& folder, bool jpegFiles, const struct stat* skip, int depth)
{
    {
        const Directory stream = openFolder(folder);
        if (!stream)
            return false;
        while (const dirent* entry = ::readdir(stream.get())) {
            const QByteArray path = folder + '/' + entry->d_name;
            if (isPhotoName(QString::fromLatin1(entry->d_name), jpegFiles) && isRegularFile(path)
                && !isMacFile(entry->d_name, path))
                return true;
        }
    }
    if (depth == 0)
        return false;
    for (const QByteArray& sub : subFolders(folder, skip)) {
        if (holdsPhotos(sub, jpegFiles, skip, depth - 1))
            return true;
    }
    return false;
}

} // namespace

bool isPhotoName(QStringView name, bool jpegFiles)
{
    return name.endsWith(u".jpg", Qt::CaseInsensitive)
        || (jpegFiles && name.endsWith(u".jpeg", Qt::CaseInsensitive));
}

SourceListing listFolderImages(const QString& dir, bool jpegFiles)
{
    // Read as bytes: a name that does not decode would otherwise be dropped unseen.
    const QByteArray folder = QFile::encodeName(dir);
    SourceListing listing;
    QList<SourceImage>& images = listing.images;
    const Directory stream = openFolder(folder);
    if (!stream)
        return listing;
    while (const dirent* entry = ::readdir(stream.get())) {
        const QByteArray raw(entry->d_name);
        if (!isPhotoName(QString::fromLatin1(raw), jpegFiles))
            continue;
        // Files only, following links: a pipe or device named *.jpg must never be opened.
        const QByteArray path = folder + '/' + raw;
        SourceImage image;
        image.foundName = QFile::decodeName(raw);
        if (QFile::encodeName(image.foundName) != raw) {
            image.foundName = QString::fromLatin1(raw);
            image.textName = false;
        }
        if (!isRegularFile(path)) {
            image.listedName = image.foundName.toLower();
            image.notFileReason = notAFileReason(path);
            listing.notFiles.append(image);
            continue;
        }
        if (isMacFile(entry->d_name, path)) {
            listing.macFiles.append(image.foundName);
            continue;
        }
        image.listedName = image.foundName.toLower();
        images.append(image);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(images.begin(), images.end(), [&](const SourceImage& a, const SourceImage& b) {
        const int order = collator.compare(a.listedName, b.listedName);
        if (order != 0)
            return order < 0;
        return a.listedName != b.listedName ? a.listedName < b.listedName : a.foundName < b.foundName;
    });
    std::sort(listing.macFiles.begin(), listing.macFiles.end());
    std::sort(listing.notFiles.begin(), listing.notFiles.end(),
              [](const SourceImage& a, const SourceImage& b) { return a.foundName < b.foundName; });
    return listing;
}

SourceListing listSourceImages(const QString& dir, bool jpegFiles, const QString& skipFolder)
{
    SourceListing listing = listFolderImages(dir, jpegFiles);
    const QByteArray folder = QFile::encodeName(dir);
    struct stat skip;
    const bool skipping = ::stat(QFile::encodeName(skipFolder).constData(), &skip) == 0;
    for (const QByteArray& sub : subFolders(folder, skipping ? &skip : nullptr)) {
        if (holdsPhotos(sub, jpegFiles, skipping ? &skip : nullptr, PhotoFolderDepth))
            ++listing.photoFolders;
    }
    return listing;
}

QStringList leftOutLines(const SourceListing& listing)
{
    QStringList lines;
    for (const QString& name : listing.macFiles)
        lines << msg::MacFileSkipped.arg(name);
    for (const SourceImage& image : listing.notFiles)
        lines << msg::NotAPhotoFile.arg(image.foundName, image.notFileReason);
    if (listing.photoFolders > 0)
        lines << msg::PhotoFoldersLeftOut.arg(listing.photoFolders);
    return lines;
}

} // namespace tovi
