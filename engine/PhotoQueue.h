#pragma once

#include "engine/PhotoJob.h"

#include <QList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tovi {

// How many photos after the run's current one are made ahead of it.
struct DecodeAhead {
    int workers = 0;     // threads; 0 makes each photo when the run takes it
    int photosAhead = 1; // photos per worker that may be made before the run takes them

    // A worker for every core the process may run on.
    static DecodeAhead onEveryCore();
};

// The run's photo jobs in list order. Workers make each job's images while the run works
// on earlier photos; they make plain data only, errors travelling inside it.
class PhotoQueue {
public:
    PhotoQueue(QList<PhotoJob> jobs, DecodeAhead ahead);
    // Stops the workers, dropping what was not started, and waits for them.
    ~PhotoQueue();
    PhotoQueue(const PhotoQueue&) = delete;
    PhotoQueue& operator=(const PhotoQueue&) = delete;

    // The images of job k; jobs are taken once each, in order.
    PhotoImages take(int k);
    // How many pictures the workers have decoded so far.
    int decodeCount() const { return m_decodes; }

private:
    void work();

    const QList<PhotoJob> m_jobs; // read by every thread, so only through const access
    int m_window = 1; // jobs that may be under way or waiting to be taken
    std::mutex m_mutex;
    std::condition_variable m_workWanted;
    std::condition_variable m_jobDone;
    std::vector<PhotoImages> m_made;
    std::vector<bool> m_done;
    int m_next = 0;  // the next job a worker starts on
    int m_taken = 0; // jobs the run has taken
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_decodes = 0;
    std::vector<std::thread> m_threads;
};

} // namespace tovi
