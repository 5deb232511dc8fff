#include "engine/PhotoQueue.h"

#include "engine/OutputNames.h"
#include "imaging/Orientation.h"

#include <algorithm>

namespace tovi {

ImageSteps ImageSteps::from(const GallerySettings& s)
{
    ImageSteps steps;
    steps.imagePages = s.imagePages;
    steps.resize = s.resizeFull;
    // An empty text draws nothing and leaves the picture undecoded.
    steps.stamps = s.stampPicture || (s.stampText && !s.overlayText.isEmpty());
    steps.thumbWidth = s.thumbWidth;
    steps.thumbHeight = s.thumbHeight;
    steps.noThumbEnlarge = s.neverEnlargeThumbs;
    steps.fullWidth = s.fullWidth;
    steps.fullHeight = s.fullHeight;
    steps.noFullEnlarge = s.neverEnlargeFull;
    steps.upright = s.turnUpright;
    steps.reduction = s.reduction;
    return steps;
}

QSize ImageSteps::thumbSize(int sourceWidth, int sourceHeight) const
{
    return fitToBox(sourceWidth, sourceHeight, thumbWidth, thumbHeight);
}

QSize ImageSteps::fullSize(int sourceWidth, int sourceHeight) const
{
    return resize ? fitToBox(sourceWidth, sourceHeight, fullWidth, fullHeight)
                  : QSize(sourceWidth, sourceHeight);
}

bool ImageSteps::resizesFull(int sourceWidth, int sourceHeight) const
{
    const QSize size = fullSize(sourceWidth, sourceHeight);
    return resize && !(noFullEnlarge && (size.width() > sourceWidth || size.height() > sourceHeight));
}

bool ImageSteps::resizesThumb(int sourceWidth, int sourceHeight) const
{
    // Compared with the source, not the full-size copy.
    const QSize size = thumbSize(sourceWidth, sourceHeight);
    return !(noThumbEnlarge && (size.width() > sourceWidth || size.height() > sourceHeight));
}

bool ImageSteps::decodes(int sourceWidth, int sourceHeight) const
{
    if (imagePages && (stamps || resizesFull(sourceWidth, sourceHeight)))
        return true;
    return resizesThumb(sourceWidth, sourceHeight);
}

int ImageSteps::decodeScale(int sourceWidth, int sourceHeight) const
{
    if (reduction != ReductionChoice::Fast)
        return FullScale;
    const QSize source(sourceWidth, sourceHeight);
    // The thumbnail is made from the full-size image whenever that is decoded.
    if (imagePages && resizesFull(sourceWidth, sourceHeight))
        return dctScaleFor(source, fullSize(sourceWidth, sourceHeight));
    // A stamp is drawn on the photo at its own size.
    if (imagePages && stamps)
        return FullScale;
    if (resizesThumb(sourceWidth, sourceHeight))
        return dctScaleFor(source, thumbSize(sourceWidth, sourceHeight));
    return FullScale;
}

DecodeAhead DecodeAhead::onEveryCore()
{
    return {static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), 1};
}

PhotoQueue::PhotoQueue(const QStringList& paths, DecodeAhead ahead, const ImageSteps& steps)
    : m_paths(paths),
      m_window(std::max(ahead.workers, 1) * std::max(ahead.photosAhead, 1)),
      m_steps(steps),
      m_files(static_cast<size_t>(paths.size())),
      m_done(static_cast<size_t>(paths.size()), false)
{
    const int workers = std::min(ahead.workers, static_cast<int>(paths.size()));
    try {
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { work(); });
    } catch (...) {
        // No thread to be had: the run reads and decodes for itself.
        m_stop = true;
        m_workWanted.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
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

void PhotoQueue::setSteps(const ImageSteps& steps)
{
    std::lock_guard lock(m_mutex);
    m_steps = steps;
}

JpegFile PhotoQueue::take(int k)
{
    if (m_threads.empty())
        return readJpegFile(m_paths.at(k));
    std::unique_lock lock(m_mutex);
    m_photoDone.wait(lock, [&] { return m_done[static_cast<size_t>(k)]; });
    JpegFile file = std::move(m_files[static_cast<size_t>(k)]);
    m_taken = k + 1;
    lock.unlock();
    m_workWanted.notify_all();
    return file;
}

void PhotoQueue::work()
{
    const int count = static_cast<int>(m_paths.size());
    for (;;) {
        int k = 0;
        ImageSteps steps;
        {
            std::unique_lock lock(m_mutex);
            m_workWanted.wait(lock, [&] {
                return m_stop || (m_next < count && m_next < m_taken + m_window);
            });
            if (m_stop)
                return;
            k = m_next++;
            steps = m_steps;
        }
        JpegFile file = readJpegFile(m_paths.at(k));
        QSize size = decodableJpegSize(file.bytes);
        if (steps.upright)
            size = orientedSize(size, exifOrientation(file.bytes));
        if (!size.isEmpty() && steps.decodes(size.width(), size.height())) {
            decodeJpegFile(file, &m_stop, steps.upright, steps.decodeScale(size.width(), size.height()));
            if (file.decoded)
                ++m_decodes;
        }
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            m_files[static_cast<size_t>(k)] = std::move(file);
            m_done[static_cast<size_t>(k)] = true;
        }
        m_photoDone.notify_all();
    }
}

} // namespace tovi
