#pragma once

#include <QString>

namespace tovi {

// One run at a time per destination folder: an exclusive flock on the folder itself. No
// lock file is added to the gallery, and runs that reach the folder by another path (a
// link, a bind mount) meet the same lock. Released when the lock is, or when the process
// ends however it ends.
class DestinationLock {
public:
    enum class Result {
        Taken,
        Busy,        // another run holds it
        Unsupported, // the folder takes no lock (some network file systems)
        Unreadable,  // the folder cannot be opened to lock it: no read permission
    };

    DestinationLock() = default;
    ~DestinationLock();
    DestinationLock(const DestinationLock&) = delete;
    DestinationLock& operator=(const DestinationLock&) = delete;

    // Shard runs share the folder with each other, never with a whole run.
    enum class Mode { Exclusive, Shared };

    // Takes the lock on folder without waiting, releasing one held before.
    Result take(const QString& folder, Mode mode = Mode::Exclusive);
    // The same on a lock file of its own, made when missing: one shard run per share.
    Result takeFile(const QString& path);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    Result lock(int fd, int operation);

    int m_fd = -1;
};

} // namespace tovi
