#pragma once

#include "engine/GallerySettings.h"
#include "imaging/JpegImage.h"

#include <QSize>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tovi {

// What the run does with one photo of a given size under the options it read: plain
// values, so that a worker thread can tell whether the run will decode the photo.
struct ImageSteps {
    bool imagePages = true;
    bool resize = true;
    bool stamps = false; // an overlay that draws, which decodes even an unresized photo
    int thumbWidth = 0;
    int thumbHeight = 0;
    bool noThumbEnlarge = true;
    int fullWidth = 0;
    int fullHeight = 0;
    bool noFullEnlarge = true;
    bool upright = false; // sizes and decoded pixels turned by the Exif orientation
    ReductionChoice reduction = ReductionChoice::Classic;

    // The options as the run holds them before an image.
    static ImageSteps from(const GallerySettings& settings);

    QSize thumbSize(int sourceWidth, int sourceHeight) const;
    QSize fullSize(int sourceWidth, int sourceHeight) const;
    bool resizesFull(int sourceWidth, int sourceHeight) const;
    bool resizesThumb(int sourceWidth, int sourceHeight) const;
    bool decodes(int sourceWidth, int sourceHeight) const;
    // The scale to decode at (see dctScaleFor): under Fast, the smallest that serves the
    // largest picture made from the decode; else the whole picture.
    int decodeScale(int sourceWidth, int sourceHeight) const;
};

// How the photos after the run's current one are read and decoded.
struct DecodeAhead {
    int workers = 0;     // threads; 0 reads each photo when the run takes it, decoding nothing
    int photosAhead = 1; // photos per worker that may be read or decoded before the run takes them

    // A worker for every core.
    static DecodeAhead onEveryCore();
};

// The run's photos in list order. Workers read each file and, when the steps the run
// last read say it will be decoded, decode it, while the run works on earlier photos.
// They make plain data only; errors travel inside it to the step that would raise them.
class PhotoQueue {
public:
    PhotoQueue(const QStringList& paths, DecodeAhead ahead, const ImageSteps& steps);
    // Stops the workers, dropping unfinished work, and waits for them.
    ~PhotoQueue();
    PhotoQueue(const PhotoQueue&) = delete;
    PhotoQueue& operator=(const PhotoQueue&) = delete;

    // The steps to judge photos by from now on.
    void setSteps(const ImageSteps& steps);
    // Photo k, read and perhaps decoded; photos are taken once each, in order.
    JpegFile take(int k);
    // How many photos the workers have decoded so far.
    int decodeCount() const { return m_decodes; }

private:
    void work();

    const QStringList m_paths; // read by every thread, so only through const access
    int m_window = 1; // photos that may be under way or waiting to be taken
    std::mutex m_mutex;
    std::condition_variable m_workWanted;
    std::condition_variable m_photoDone;
    ImageSteps m_steps;
    std::vector<JpegFile> m_files;
    std::vector<bool> m_done;
    int m_next = 0;  // the next photo a worker starts on
    int m_taken = 0; // photos the run has taken
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_decodes = 0;
    std::vector<std::thread> m_threads;
};

} // namespace tovi
