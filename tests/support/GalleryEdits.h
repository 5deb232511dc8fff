#pragma once

// The edits a photographer makes to a gallery's folders between two runs, for the tests
// of runs that redo only what changed: the photos, how to make each edit, and the stamps
// that tell which files a run wrote.

#include "common/FileState.h"
#include "support/ExifFixtures.h"
#include "support/ImageFixtures.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

namespace edits {

enum class Edit {
    Nothing,
    AddPhoto,          // d.jpg, after the others
    RemovePhoto,       // b.jpg
    RenamePhoto,       // b.jpg to bb.jpg
    ReplacePhoto,      // b.jpg: new content, new time
    ReplaceKeepingTime, // b.jpg: new content of the same size, its old modification time put back
    TouchPhoto,        // b.jpg: a new time, the same content
    ThumbnailOption,   // the thumbnail quality
    FullSizeOption,    // the full-size quality
    PageOption,        // the title
    RepaintPicture,    // the overlay picture's content
    DeleteOutput,      // b_tn.jpg
    EditOutput,        // b.jpg in the destination, size and time kept
    UserFile,          // notes.txt put into the destination
    DamageRecord,      // the record overwritten with text
};

// The gallery of every edit: two photos that are reduced and a small one that is copied
// byte for byte, both as full-size image and as thumbnail.
inline void writePhotos(const QString& source)
{
    writePhoto(source + "/a.jpg", 90, 70, 1);
    writePhoto(source + "/b.jpg", 80, 60, 2);
    writePhoto(source + "/c.jpg", 30, 20, 3);
}

inline void writePicture(const QString& path, QRgb colour)
{
    fixtures::Gif gif{7, 5, {colour, colour}, {}};
    gif.frames.push_back(fixtures::GifFrame(QRect(0, 0, 7, 5)));
    QVERIFY(fixtures::writeGif(path, gif));
}

// bytes padded with a comment segment to exactly size bytes (at least 4 more).
inline QByteArray paddedTo(const QByteArray& bytes, qsizetype size)
{
    const qsizetype length = size - bytes.size() - 2;
    return fixtures::withSegments(bytes, fixtures::segment(0xFE, QByteArray(length - 2, 'x')));
}

inline void setModified(const QString& path, const timespec& modified)
{
    const timespec times[2] = {modified, modified};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

inline timespec modifiedOf(const QString& path)
{
    struct stat status;
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

// Makes the edit to the folders; picture is the overlay picture's path.
inline void apply(Edit edit, const QString& source, const QString& dest, const QString& picture)
{
    const QString b = source + "/b.jpg";
    switch (edit) {
    case Edit::AddPhoto:
        writePhoto(source + "/d.jpg", 70, 90, 4);
        break;
    case Edit::RemovePhoto:
        QVERIFY(QFile::remove(b));
        break;
    case Edit::RenamePhoto:
        QVERIFY(QFile::rename(b, source + "/bb.jpg"));
        break;
    case Edit::ReplacePhoto:
        writePhoto(b, 80, 60, 5);
        break;
    case Edit::ReplaceKeepingTime: {
        // prepare() made the old content large enough to pad the new one to its size.
        const timespec old = modifiedOf(b);
        const qsizetype size = fileBytes(b).size();
        writePhoto(b, 80, 60, 6);
        writeFileBytes(b, paddedTo(fileBytes(b), size));
        setModified(b, old);
        break;
    }
    case Edit::TouchPhoto: {
        timespec later = modifiedOf(b);
        later.tv_sec += 60;
        setModified(b, later);
        break;
    }
    case Edit::RepaintPicture:
        writePicture(picture, qRgb(0, 0, 255));
        break;
    case Edit::DeleteOutput:
        QVERIFY(QFile::remove(dest + "/b_tn.jpg"));
        break;
    case Edit::EditOutput: {
        const QString full = dest + "/b.jpg";
        const timespec old = modifiedOf(full);
        QByteArray bytes = fileBytes(full);
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
        QFile file(full);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        setModified(full, old);
        break;
    }
    case Edit::UserFile:
        writeFileBytes(dest + "/notes.txt", "mine\n");
        break;
    case Edit::DamageRecord:
        writeFileBytes(dest + "/.tovi-gallery", "{ \"program\": \"Tovi\", \"record\": 1, \"outp");
        break;
    case Edit::Nothing:
    case Edit::ThumbnailOption:
    case Edit::FullSizeOption:
    case Edit::PageOption:
        break;
    }
}

// For the same-size replacement, the first run must see b.jpg padded as the edit pads it.
inline void prepare(Edit edit, const QString& source)
{
    if (edit != Edit::ReplaceKeepingTime)
        return;
    const QString b = source + "/b.jpg";
    const QByteArray bytes = fileBytes(b);
    writePhoto(b, 80, 60, 6);
    const qsizetype size = std::max(bytes.size(), fileBytes(b).size()) + 8;
    writeFileBytes(b, paddedTo(bytes, size));
}

// Each regular file's stamp, by name.
inline QMap<QString, tovi::FileStamp> stampsOf(const QString& dir)
{
    QMap<QString, tovi::FileStamp> stamps;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        stamps.insert(name, tovi::entryStampOf(dir + "/" + name));
    return stamps;
}

// Waits until the file system's clock has moved past every photo's status change, as it
// has for photos a user took before a run; a photo changed in the run's own tick is made
// again by the next run too.
inline bool fileClockPast(const QString& dir)
{
    qint64 newest = 0;
    for (const tovi::FileStamp& stamp : stampsOf(dir))
        newest = std::max(newest, stamp.changed);
    return tovi::fileClockNow() > newest;
}

// The names whose stamps differ between before and after, and those gone.
inline QStringList rewritten(const QMap<QString, tovi::FileStamp>& before,
                             const QMap<QString, tovi::FileStamp>& after)
{
    QStringList names;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (before.value(it.key()) != *it)
            names << it.key();
    return names;
}

} // namespace edits
