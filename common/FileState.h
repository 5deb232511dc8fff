#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct stat;

namespace tovi {

// What stands at a folder entry, by its status: enough to tell a file that nobody has
// touched since it was last looked at, because every write, rename over or change of
// times moves the status-change time.
struct FileStamp {
    bool exists = false;
    bool regular = false; // a regular file (through a link only when asked to follow)
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;  // status change, nanoseconds since the epoch
    quint64 inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// What a status (of stat, lstat or fstat) says.
FileStamp stampFrom(const struct stat& status);

// The entry itself; a symbolic link is not followed and never counts as regular.
FileStamp entryStampOf(const QString& path);
// What the entry leads to: a symbolic link is followed.
FileStamp targetStampOf(const QString& path);

// The bytes of the regular file at path, read without following a symbolic link and
// without waiting on anything that is no regular file; nothing when there is none, it
// cannot be read or it holds more than maxBytes. Never throws.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// The clock the file system takes its times from (the coarse real-time clock), in
// nanoseconds since the epoch: a file changed from now on gets a status-change time of
// at least this.
qint64 fileClockNow();

// The content hash the record keeps of a file: SHA-256, in hexadecimal.
QByteArray contentHash(const QByteArray& bytes);

// The content hash of the regular file at path, read without following a symbolic
// link and without waiting on anything that is no regular file; empty when there is
// none or it cannot be read. Never throws.
QByteArray contentHashOfFile(const QString& path);

// True when a regular file, not a link, stands at path and holds exactly bytes; such a
// file needs no writing. Never throws.
bool holdsExactly(const QString& path, const QByteArray& bytes);

} // namespace tovi
