/*
 * Describes files by their status and compares their content, so that callers can tell whether one
 * is untouched or already holds given bytes. Each stamp goes through one conversion, whichever
 * status call it came from, which makes stamps comparable field by field. Hashing and exact
 * comparison share one bounded reader. Failure shows as a default stamp, an empty result or false.
 */
#include "common/FileState.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace tovi {

namespace {

qint64 nanoseconds(const timespec& time)
{
    return static_cast<qint64>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileStamp stampFrom(const struct stat& status)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(status.st_mode);
    stamp.size = status.st_size;
    stamp.modified = nanoseconds(status.st_mtim);
    stamp.changed = nanoseconds(status.st_ctim);
    stamp.inode = status.st_ino;
    return stamp;
}

namespace {

// The whole regular file at path, not through a link, when it holds expectedSize bytes
// (any number for -1) and no more than maxBytes.
std::optional<QByteArray> readFile(const QString& path, qint64 expectedSize, qint64 maxBytes)
{
    // O_NONBLOCK lets a named pipe open at once, so that fstat below can turn it away. O_NOFOLLOW
    // refuses a link only as the last part of the path; folders above it may be links.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || (expectedSize >= 0 && status.st_size != expectedSize) || status.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(status.st_size));
    qsizetype size = 0;
    for (;;) {
        // A file that grows while it is read stops at the bound too.
        if (size > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        // A full buffer needs room before the next read: asked for zero bytes, read would return 0
        // and look like the end of the file.
        if (size == bytes.size())
            bytes.resize(size + 65536);
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        size += got;
    }
    ::close(fd);
    bytes.truncate(size);
    return bytes;
}

// Far above any gallery output; a file padded past it is not read into memory.
constexpr qint64 MaxComparedBytes = qint64(512) * 1024 * 1024;

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    return readFile(path, -1, maxBytes);
}

FileStamp entryStampOf(const QString& path)
{
    struct stat status;
    // Any failure, not only a missing entry, gives the default stamp with exists false.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampFrom(status);
}

FileStamp targetStampOf(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampFrom(status);
}

qint64 fileClockNow()
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanoseconds(now);
}

QByteArray contentHash(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray contentHashOfFile(const QString& path)
{
    const std::optional<QByteArray> bytes = readFile(path, -1, MaxComparedBytes);
    // An empty file still hashes to 64 digits, so an empty result cannot be mistaken for its hash.
    return bytes ? contentHash(*bytes) : QByteArray();
}

bool holdsExactly(const QString& path, const QByteArray& bytes)
{
    const FileStamp stamp = entryStampOf(path);
    if (!stamp.regular || stamp.size != bytes.size())
        return false;
    // The entry may have changed since its stamp was taken, so readFile checks type and size again
    // on the file it opened.
    const std::optional<QByteArray> standing = readFile(path, bytes.size(), bytes.size());
    return standing && *standing == bytes;
}

} // namespace tovi
