/*
 * Replaces files whole and reads input files within a limit. An output file is built under a
 * temporary name, then renamed over its target; the open descriptor marks that the object still
 * owns the temporary file, so the destructor cleans up after a failed write. Temporary files that
 * a killed process left behind are recognised by their name alone, which ties the cleaning to the
 * naming. Reading reports failure as a state, and a wrapper turns that state into an Error.
 */
#include "common/OutputFile.h"

#include "common/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A hidden name in the target's folder, so the rename never crosses file systems. Its
// length does not depend on the target's: a target name as long as the file system
// allows still gets a temporary one.
QByteArray temporaryNameFor(const QString& path)
{
    const QFileInfo target(path);
    // Padded to 16 digits because isTemporaryName counts them: 255 gives ".tovi-00000000000000ff".
    const QString name = QStringLiteral(".tovi-%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                         QLatin1Char('0'));
    return QFile::encodeName(target.dir().filePath(name));
}

bool isHex(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// ".tovi-" and 16 hex digits; earlier versions put the target's name between: ".NAME.tovi-...".
bool isTemporaryName(const QByteArray& name)
{
    static const QByteArray marker = "tovi-";
    constexpr qsizetype digits = 16;
    const qsizetype length = name.size();
    if (length < 1 + marker.size() + digits || !name.startsWith('.') || !isHex(name.right(digits)))
        return false;
    // Where the marker must start, counted from the end. ".tovi-" and 16 digits are 22 characters,
    // so at is 22 - 16 - 5 = 1. With the older form for a target "a", 24 characters give at = 3,
    // and the character before it must be a dot. at == 2 would mean an empty target name and is
    // refused.
    const qsizetype at = length - digits - marker.size();
    return name.mid(at, marker.size()) == marker && (at == 1 || (at > 2 && name[at - 1] == '.'));
}

} // namespace

OutputFile::OutputFile(const QString& path) : m_path(path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = temporaryNameFor(path);
        // O_EXCL makes open fail on a name already taken, so another writer's temporary file is
        // not reused. Only that failure is worth a new random name; any other ends the loop with
        // errno still telling the reason.
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        throw cannotCreateFile(path, systemReason(errno));
}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::write(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than offered, for instance when the disk is nearly full; the
        // loop goes on from where it stopped, and the next call reports the error.
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw cannotWriteFile(m_path, systemReason(errno));
        }
        data += written;
        left -= written;
    }
}

quint64 OutputFile::inode() const
{
    struct stat status;
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0)
        return 0;
    return static_cast<quint64>(status.st_ino);
}

void OutputFile::commit()
{
    putInPlace(false);
}

int OutputFile::commitKeepingOpen()
{
    // Saved first, because putInPlace resets m_fd even when the file stays open.
    const int fd = m_fd;
    putInPlace(true);
    return fd;
}

void OutputFile::putInPlace(bool keepOpen)
{
    // Only a file that replaces an older one must reach the disk before the rename:
    // after a power cut the old version, not an empty one, is then what is found.
    struct stat existing;
    // lstat, so that a link at the target counts as something replaced even when it leads nowhere.
    const bool replaces = ::lstat(QFile::encodeName(m_path).constData(), &existing) == 0;
    // A failure here leaves m_fd set, so the temporary file is still removed by discard or the
    // destructor.
    if (replaces && ::fdatasync(m_fd) != 0)
        throw cannotWriteFile(m_path, systemReason(errno));
    const int fd = m_fd;
    // From here on discard does nothing, so each failure below must remove the temporary file, and
    // close the descriptor where it is still open, by itself.
    m_fd = -1;
    if (!keepOpen && ::close(fd) != 0) {
        // Kept before unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(m_temporary.constData());
        throw cannotWriteFile(m_path, systemReason(error));
    }
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.constData());
        if (keepOpen)
            ::close(fd);
        throw cannotCreateFile(m_path, systemReason(error));
    }
}

void OutputFile::discard() noexcept
{
    // After a commit the descriptor is no longer held here, so the destructor leaves the file in
    // place alone; a second discard has no effect either.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.constData());
}

void writeOutputFile(const QString& path, const QByteArray& bytes)
{
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

int removeLeftoverTemporaryFiles(const QString& folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(encoded.constData()), ::closedir);
    if (!stream)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(stream.get())) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = encoded + '/' + name;
        struct stat status;
        // lstat keeps a link or folder that happens to bear such a name from being removed.
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

InputFile tryReadInputFile(const QString& path, qint64 limit)
{
    InputFile result;
    // Non-blocking, so that opening a named pipe returns at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Takes the error by value and words it before close, which could change errno.
    const auto failed = [&](int error) {
        // Nothing there, or a file where a folder of the path should be.
        result.state = error == ENOENT || error == ENOTDIR ? InputFile::Missing : InputFile::Unreadable;
        result.reason = systemReason(error);
        if (fd >= 0)
            ::close(fd);
        return result;
    };
    if (fd < 0)
        return failed(errno);
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return failed(errno);
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        result.state = InputFile::Unreadable;
        result.reason = QStringLiteral("Not a regular file");
        return result;
    }
    // The size is only a first guess for the buffer; the loop below finds the real end, as the
    // file may grow or shrink meanwhile.
    const qint64 expected = limit < 0 ? status.st_size : std::min<qint64>(status.st_size, limit);
    QByteArray& bytes = result.bytes;
    bytes.resize(static_cast<qsizetype>(expected));
    qsizetype size = 0;
    for (;;) {
        if (limit >= 0 && size == limit)
            break;
        // Makes room without passing the limit. With a limit of 10 and a file of 4 bytes, the
        // buffer grows from 4 to min(4 + 65536, 10) = 10, the next read returns 0, and the result
        // is cut back to 4.
        if (size == bytes.size())
            bytes.resize(limit < 0 ? size + 65536 : std::min<qint64>(size + 65536, limit));
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno);
        if (got == 0)
            break;
        size += got;
    }
    struct stat after;
    // Equal stamps before and after tie the bytes to that stamp. Otherwise read keeps its default,
    // exists false, though the bytes are still returned.
    if (::fstat(fd, &after) == 0 && stampFrom(after) == stampFrom(status))
        result.read = stampFrom(status);
    ::close(fd);
    bytes.truncate(size);
    result.state = InputFile::Read;
    return result;
}

QByteArray readInputFile(const QString& path, qint64 maxBytes, FileStamp* read)
{
    const auto tooLarge = [&] {
        return cannotOpenFile(path, QStringLiteral("The file is larger than %1, more than Tovi reads")
                                        .arg(maxBytes % (1024 * 1024) == 0
                                                 ? QStringLiteral("%1 MiB").arg(maxBytes / (1024 * 1024))
                                                 : QStringLiteral("%1 bytes").arg(maxBytes)));
    };
    // Refused by its size before a byte is read; one that grows meanwhile stops one byte past.
    struct stat status;
    // A failed stat or something other than a regular file is passed over here: tryReadInputFile
    // meets it again and supplies the reason.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && status.st_size > maxBytes)
        throw tooLarge();
    // One byte more than allowed is enough to prove the file too large: with maxBytes 100, a
    // result of 101 bytes is refused and one of 100 is accepted.
    InputFile file = tryReadInputFile(path, maxBytes + 1);
    if (file.state != InputFile::Read)
        throw cannotOpenFile(path, file.reason);
    if (file.bytes.size() > maxBytes)
        throw tooLarge();
    if (read)
        *read = file.read;
    // A member of a local variable is not moved implicitly on return; without std::move the whole
    // content could be copied on a later change.
    return std::move(file.bytes);
}

} // namespace tovi
