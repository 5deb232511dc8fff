#pragma once

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tovi {

// Opens /dev/null on each of standard input, output and error that the program was started
// without (some service managers and cron set-ups close them). Otherwise the next file the
// program opens takes that number, and everything written to standard output or error lands
// in it: the log in a published page. Call first thing in main. False when one stays closed.
inline bool openClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one: the ones below it are open by now.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0)
                ::close(opened);
            return false;
        }
    }
    return true;
}

} // namespace tovi
