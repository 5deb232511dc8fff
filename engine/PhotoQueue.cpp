/*
 * Makes the images of a list of jobs on worker threads, a bounded distance ahead of the run that
 * takes them in order. A worker claims the next index under m_mutex, makes the images without the
 * lock, files them and wakes take. Taking a result moves m_taken on, which opens the window for
 * further work. With no threads, take makes the images itself.
 */
#include "engine/PhotoQueue.h"

#include <algorithm>
#include <sched.h>

namespace tovi {

DecodeAhead DecodeAhead::onEveryCore()
{
    // The cores this process may run on: a job runner (taskset, Slurm, a container's
    // cpuset) may give it fewer than the machine has.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return {std::max(1, CPU_COUNT(&cores)), 1};
    // hardware_concurrency may answer 0 when the count is unknown, hence the floor of one.
    return {static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), 1};
}

PhotoQueue::PhotoQueue(QList<PhotoJob> jobs, DecodeAhead ahead)
    : m_jobs(std::move(jobs)),
      m_window(std::max(ahead.workers, 1) * std::max(ahead.photosAhead, 1)),
      m_made(static_cast<size_t>(m_jobs.size())),
      m_done(static_cast<size_t>(m_jobs.size()), false)
{
    const int workers = std::min(ahead.workers, static_cast<int>(m_jobs.size()));
    try {
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { work(); });
    } catch (...) {
        // No thread to be had: the run makes each photo for itself.
        m_stop = true;
        m_workWanted.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        // An empty m_threads is what sends take down its own path.
        m_threads.clear();
        m_stop = false;
    }
}

PhotoQueue::~PhotoQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_workWanted.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

PhotoImages PhotoQueue::take(int k)
{
    if (m_threads.empty()) {
        PhotoImages made = makePhotoImages(m_jobs.at(k));
        m_decodes += made.decodes;
        return made;
    }
    std::unique_lock lock(m_mutex);
    m_jobDone.wait(lock, [&] { return m_done[static_cast<size_t>(k)]; });
    PhotoImages made = std::move(m_made[static_cast<size_t>(k)]);
    // Moves the window: with m_window 4, taking job 2 sets this to 3, and workers may start jobs
    // up to index 6.
    m_taken = k + 1;
    lock.unlock();
    m_workWanted.notify_all();
    return made;
}

void PhotoQueue::work()
{
    const int count = static_cast<int>(m_jobs.size());
    for (;;) {
        int k = 0;
        {
            std::unique_lock lock(m_mutex);
            m_workWanted.wait(lock, [&] {
                return m_stop || (m_next < count && m_next < m_taken + m_window);
            });
            if (m_stop)
                return;
            k = m_next++;
        }
        // Made outside the lock, so that workers run side by side and take is not held up.
        PhotoImages made = makePhotoImages(m_jobs.at(k));
        m_decodes += made.decodes;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            m_made[static_cast<size_t>(k)] = std::move(made);
            m_done[static_cast<size_t>(k)] = true;
        }
        m_jobDone.notify_all();
    }
}

} // namespace tovi
