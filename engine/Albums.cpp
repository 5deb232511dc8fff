/*
 * Turns a source folder into an ordered tree of albums kept in a flat list, linked by indexes. A
 * recursive walk appends each folder before its sub-folders, reads its album file and takes back
 * folders without photos in or below them. A second pass rebuilds the list in display order and
 * renumbers parent and sub-album links, since an album file may reverse its sub-albums. Natural
 * name comparison sorts the folders, and two small helpers turn camera clock readings into
 * comparable times.
 */
#include "engine/Albums.h"

#include "engine/Messages.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace tovi {

namespace {

// An album file larger than this is no album file a person wrote.
constexpr qint64 MaxAlbumFileBytes = 64 * 1024;

// An inode number is unique only within one device, so both go into the key; the colon keeps 1 and
// 23 apart from 12 and 3.
QByteArray folderKey(const struct stat& status)
{
    return QByteArray::number(static_cast<qulonglong>(status.st_dev)) + ':'
        + QByteArray::number(static_cast<qulonglong>(status.st_ino));
}

// The visible folders in folder, links to folders too, by name.
QList<QByteArray> visibleFolders(const QByteArray& folder)
{
    QList<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(folder.constData()), ::closedir);
    if (!stream)
        return names;
    while (const dirent* entry = ::readdir(stream.get())) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat status;
        const QByteArray path = folder + '/' + entry->d_name;
        // stat follows links, so a link to a folder is listed, while one that leads nowhere is
        // passed over.
        if (::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            names.append(QByteArray(entry->d_name));
    }
    return names;
}

AlbumFile readAlbumFile(const QString& folder, const QString& albumPath)
{
    // The name is simply appended, so folder must end in "/", the source folder given to
    // listAlbums included.
    QFile file(folder + AlbumFileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxAlbumFileBytes) {
        AlbumFile unread;
        unread.problems << msg::AlbumFileUnread.arg(albumPath + AlbumFileName);
        return unread;
    }
    return parseAlbumFile(file.readAll(), albumPath);
}

// Holds the state of one walk: the folders seen and a reference to the listing it fills, which
// must outlive it. m_seen is not cleared, so a second walk with the same object would skip what
// the first one met.
class AlbumWalk {
public:
    AlbumWalk(bool jpegFiles, const QString& destination, AlbumListing& listing)
        : m_jpegFiles(jpegFiles), m_listing(listing)
    {
        // A destination that cannot be examined, for instance one not created yet, leaves the flag
        // false; m_destination is then unset and must not be read.
        m_skipsDestination = ::stat(QFile::encodeName(destination).constData(), &m_destination) == 0;
    }

    // Lists the album at folder and below; false when nothing below holds photos, and
    // then nothing of it is kept.
    bool walk(const QString& folder, const QString& path, const QString& name, int parent, int depth);

private:
    bool m_jpegFiles;
    AlbumListing& m_listing;
    struct stat m_destination;
    bool m_skipsDestination = false;
    QSet<QByteArray> m_seen; // folders by device and inode
};

bool AlbumWalk::walk(const QString& folder, const QString& path, const QString& name, int parent, int depth)
{
    struct stat status;
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    if (m_skipsDestination && status.st_dev == m_destination.st_dev && status.st_ino == m_destination.st_ino)
        return false;
    if (m_seen.contains(folderKey(status)))
        return false;
    // Marked before going down, so a link back to a folder above ends there instead of looping. A
    // folder reachable by two paths belongs to the one walked first.
    m_seen.insert(folderKey(status));

    // An index, not a reference: the recursion below appends to the same list and may move its
    // elements.
    const int index = static_cast<int>(m_listing.albums.size());
    {
        FoundAlbum album;
        album.path = path;
        album.name = name;
        album.parent = parent;
        SourceListing own = listFolderImages(folder, m_jpegFiles);
        for (SourceImage& image : own.images) {
            // Names become paths from the source: "a.jpg" in the album "trip/" turns into
            // "trip/a.jpg".
            image.foundName.prepend(path);
            image.listedName.prepend(path);
        }
        for (const QString& mac : own.macFiles)
            m_listing.macFiles << path + mac;
        for (SourceImage& absent : own.notFiles) {
            absent.foundName.prepend(path);
            absent.listedName.prepend(path);
            m_listing.notFiles << absent;
        }
        album.images = std::move(own.images);
        album.file = readAlbumFile(folder, path);
        m_listing.logLines << album.file.problems;
        m_listing.albums.append(std::move(album));
    }

    QList<QByteArray> subNames = visibleFolders(QFile::encodeName(folder));
    // The top album has depth 0, so an album at depth 32 keeps its own photos, but its sub-folders
    // are not entered.
    if (!subNames.isEmpty() && depth >= MaxAlbumDepth) {
        m_listing.logLines << msg::AlbumsTooDeep.arg(path).arg(MaxAlbumDepth);
        subNames.clear();
    }
    std::sort(subNames.begin(), subNames.end(), [](const QByteArray& a, const QByteArray& b) {
        const int order = compareNaturally(QFile::decodeName(a), QFile::decodeName(b));
        // Names such as "1" and "01", or "A" and "a", compare as equal; their bytes then decide,
        // so the order does not depend on how the system lists the folder.
        return order != 0 ? order < 0 : a < b;
    });
    QList<int> subAlbums;
    for (const QByteArray& sub : subNames) {
        const QString subName = QFile::decodeName(sub);
        // The index the sub-album gets if it is kept. When walk returns false the list is back at
        // this length, and the next folder takes the same index.
        const int next = static_cast<int>(m_listing.albums.size());
        if (walk(folder + subName + QLatin1Char('/'), path + subName + QLatin1Char('/'), subName, index, depth + 1))
            subAlbums << next;
    }

    FoundAlbum& album = m_listing.albums[index];
    album.photosBelow = static_cast<int>(album.images.size());
    for (const int sub : subAlbums)
        album.photosBelow += m_listing.albums[sub].photosBelow;
    // The top album stays even without photos, so a source folder that could be walked gives at
    // least one album.
    if (album.photosBelow == 0 && parent >= 0) {
        // Albums are appended in walking order: this one and all below it are the last.
        m_listing.albums.resize(index);
        return false;
    }
    // By date once the run knows the dates; name order till then.
    if (album.file.order == AlbumOrder::NameReverse)
        std::reverse(subAlbums.begin(), subAlbums.end());
    album.subAlbums = subAlbums;
    return true;
}

// The albums put in the order the run goes through them: each album, then its
// sub-albums in its order, depth first.
QList<FoundAlbum> inAlbumOrder(const QList<FoundAlbum>& walked)
{
    QList<FoundAlbum> ordered;
    ordered.reserve(walked.size());
    QList<int> newIndex(walked.size(), -1);
    const auto visit = [&](auto& self, int old, int parent) -> void {
        newIndex[old] = static_cast<int>(ordered.size());
        FoundAlbum album = walked[old];
        album.parent = parent;
        ordered.append(album);
        const int at = newIndex[old];
        QList<int> subs;
        for (const int sub : walked[old].subAlbums) {
            // The sub-album's new index is the current length, because visit appends it before
            // anything below it. If the top album lists its sub-albums as 2, 1 and neither has any
            // of its own, old 2 becomes 1, old 1 becomes 2, and the new list reads 1, 2.
            subs << static_cast<int>(ordered.size());
            self(self, sub, at);
        }
        // Looked up by index again, since the visits in between have appended to ordered.
        ordered[at].subAlbums = subs;
    };
    if (!walked.isEmpty())
        visit(visit, 0, -1);
    return ordered;
}

} // namespace

AlbumFile parseAlbumFile(const QByteArray& bytes, const QString& albumPath)
{
    AlbumFile file;
    const QString where = albumPath + AlbumFileName;
    QString text = QString::fromUtf8(bytes);
    // A byte order mark would otherwise stick to the first key and make it unknown; trimmed does
    // not remove it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Refuses a line without a colon and one with nothing before it. Only the first colon
        // divides, so "title: Rome: day 2" gives the title "Rome: day 2". When a key is repeated,
        // the later line wins.
        if (colon <= 0) {
            file.problems << msg::AlbumFileBadLine.arg(where).arg(n + 1);
            continue;
        }
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("title")) {
            file.title = value;
        } else if (key == QLatin1String("description")) {
            file.description = value;
        } else if (key == QLatin1String("cover")) {
            file.cover = value;
        } else if (key == QLatin1String("order")) {
            // The position in this list is cast to AlbumOrder, so both must keep the same order.
            static const QStringList orders = {QStringLiteral("name"), QStringLiteral("name-reverse"),
                                               QStringLiteral("date"), QStringLiteral("date-reverse")};
            const qsizetype at = orders.indexOf(value.toLower());
            if (at < 0)
                file.problems << msg::AlbumFileBadOrder.arg(where).arg(n + 1).arg(value);
            else
                file.order = static_cast<AlbumOrder>(at);
        } else {
            file.problems << msg::AlbumFileUnknownKey.arg(where).arg(n + 1).arg(key);
        }
    }
    return file;
}

int compareNaturally(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Runs of digits compare by value: skip leading zeros, then the longer is larger.
            qsizetype si = i;
            qsizetype sj = j;
            while (si < a.size() && a[si] == QLatin1Char('0'))
                ++si;
            while (sj < b.size() && b[sj] == QLatin1Char('0'))
                ++sj;
            qsizetype ei = si;
            qsizetype ej = sj;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Digits are compared as text, so a run of any length cannot overflow. For "img2" and
            // "img010" the runs left are "2" and "10", and the shorter comes first; "7" and "007"
            // are equal here and the comparison goes on behind them.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            if (const int order = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj)); order != 0)
                return order;
            i = ei;
            j = ej;
            continue;
        }
        const QChar x = a[i].toCaseFolded();
        const QChar y = b[j].toCaseFolded();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // One name has ended: the one with characters left comes after, so "trip" precedes "trip 2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QDateTime takenReading(const QDateTime& dateTaken)
{
    // Date and time are kept and only the zone is dropped: 14:30 at +09:00 stays 14:30 rather than
    // becoming 05:30.
    return dateTaken.isValid() ? QDateTime(dateTaken.date(), dateTaken.time(), Qt::UTC) : QDateTime();
}

qint64 photoTime(const QDateTime& reading, qint64 modified)
{
    // Built anew without the UTC mark, so the same digits count as local time and can be ordered
    // along with modification times.
    if (reading.isValid())
        return QDateTime(reading.date(), reading.time()).toMSecsSinceEpoch();
    // Nanoseconds to milliseconds: 1500000000 becomes 1500.
    return modified / 1000000;
}

AlbumListing listAlbums(const QString& sourceFolder, bool jpegFiles, const QString& destinationFolder)
{
    AlbumListing walked;
    // Parent -1 marks the top album. The result of walk is not needed: if the source cannot be
    // examined, the list stays empty and inAlbumOrder returns an empty one.
    AlbumWalk(jpegFiles, destinationFolder, walked).walk(sourceFolder, QString(), QString(), -1, 0);
    AlbumListing listing;
    listing.albums = inAlbumOrder(walked.albums);
    listing.macFiles = walked.macFiles;
    listing.notFiles = walked.notFiles;
    listing.logLines = walked.logLines;
    return listing;
}

} // namespace tovi
