/*
 * Holds a flock through an open descriptor, m_fd, on a folder or a lock file. take and takeFile
 * drop a lock held before, open the target and hand the descriptor to lock, which keeps it or
 * closes it.
 */
#include "engine/DestinationLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tovi {

DestinationLock::~DestinationLock()
{
    release();
}

DestinationLock::Result DestinationLock::take(const QString& folder, Mode mode)
{
    release();
    return lock(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                mode == Mode::Shared ? LOCK_SH : LOCK_EX);
}

DestinationLock::Result DestinationLock::takeFile(const QString& path)
{
    release();
    // O_NOFOLLOW makes the open fail when the path's last part is a link.
    return lock(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644),
                LOCK_EX);
}

DestinationLock::Result DestinationLock::lock(int fd, int operation)
{
    // A lock needs an open folder, and opening one needs read permission.
    if (fd < 0)
        return errno == EACCES ? Result::Unreadable : Result::Unsupported;
    int result = 0;
    do {
        result = ::flock(fd, operation | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Read before close, which may overwrite errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::Busy : Result::Unsupported;
    }
    m_fd = fd;
    return Result::Taken;
}

void DestinationLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Makes a second release, such as the destructor's, do nothing.
    m_fd = -1;
}

} // namespace tovi
