#pragma once

#include "common/FileState.h"
#include "engine/GallerySettings.h"
#include "imaging/OverlayFont.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <exception>

namespace tovi {

// What the run does with one photo of a given size under the options it read: plain
// values, so that a worker can tell how a photo will be decoded and made.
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
    // A large image beside the full-size one, in a box of its own, never enlarged.
    bool large = false;
    int largeWidth = 0;
    int largeHeight = 0;

    // The options as the run holds them before an image.
    static ImageSteps from(const GallerySettings& settings);

    QSize thumbSize(int sourceWidth, int sourceHeight) const;
    QSize fullSize(int sourceWidth, int sourceHeight) const;
    bool resizesFull(int sourceWidth, int sourceHeight) const;
    bool resizesThumb(int sourceWidth, int sourceHeight) const;
    // The full-size image's size as saved.
    QSize savedFullSize(int sourceWidth, int sourceHeight) const;
    // The large image's size: the box fitted to the photo, at most the photo's own.
    QSize largeSize(int sourceWidth, int sourceHeight) const;
    // Whether a large image is made: only one wider than the full-size image as saved.
    bool makesLarge(int sourceWidth, int sourceHeight) const;
    bool decodes(int sourceWidth, int sourceHeight) const;
    // The scale to decode at (see dctScaleFor): under Fast, the smallest that serves the
    // largest picture made from the decode; else the whole picture.
    int decodeScale(int sourceWidth, int sourceHeight) const;

    bool operator==(const ImageSteps&) const = default;
};

// Everything that making one photo's full-size image and thumbnail takes, as plain values:
// a job runs from these alone, on any thread, with no run around it.
struct PhotoJob {
    QString photoPath;
    // Where the images will go; errors name them.
    QString fullSizePath;
    QString thumbnailPath;
    QString largePath;
    ImageSteps steps;
    int fullQuality = 90;
    int thumbQuality = 90;
    bool keepColourProfiles = false;
    bool keepPrivateData = false; // in a full-size or large image that is a copy of the photo
    bool stampPicture = false;
    QString overlayPicture; // a GIF, read anew by every job
    bool stampText = false;
    QString overlayText;
    OverlayFont font;
    // On an update some images stand: a full-size image not wanted is still made when the
    // thumbnail is, which is made of it.
    bool wantFullSize = true;
    bool wantThumbnail = true;
    // The details line and the caption of the photo's page are read from its metadata;
    // with onlyMetadata that is all the job does, its images standing.
    bool readDetails = false;
    bool readCaption = false;
    bool onlyMetadata = false;
    bool wantLarge = true; // when the steps make one for the photo
    bool readsDateTaken = false; // albums are ordered and dated by it

    // The job for a photo under the options held before its image.
    static PhotoJob of(const QString& photoPath, const QString& fullSizePath,
                       const QString& thumbnailPath, const GallerySettings& settings,
                       const QString& largePath = QString());

    bool operator==(const PhotoJob&) const = default;
};

// What a job made, and how far it came. The run reports it in order and rethrows the
// error at the step that met it, so the log and the files are as if it made the images
// itself.
struct PhotoImages {
    enum class Step {
        Reading,   // the photo was not read, or holds no picture
        FullSize,  // the full-size image could not be made
        Large,     // the large image could not be made
        Thumbnail, // the thumbnail could not be made
        Done,
    };
    Step reached = Step::Reading;
    std::exception_ptr error; // what stopped it at reached; null when Done

    QSize sourceSize;            // as read, upright when turned
    // The photo the images are of, by the status of the file opened (a link is followed
    // as it led then). Does not exist when it changed while read, or within the file
    // clock's tick it was read in, and so could change again unseen.
    FileStamp photoRead;
    bool profileLeftOut = false; // a colour profile that is no ICC profile of at most 1 MiB
    QString metadataProblem;     // damaged metadata left out of a copy, in the library's words
    QDateTime dateTaken;         // when read: see takenReading; invalid when the photo says none
    bool fullResized = false;
    bool pictureStamped = false;
    bool textStamped = false;
    QByteArray fullSizeBytes; // when wanted, or when the thumbnail is a copy of it
    QSize fullSizeSaved;      // the full-size image's size as made
    QByteArray thumbnailBytes;
    QSize thumbnailSize;
    QByteArray largeBytes; // when wanted and made for the photo's size
    QSize largeSaved;      // the large image's size as made; empty when none
    int decodes = 0; // pictures decoded from compressed data
    QString details; // the details line, when read; "" when the photo tells nothing
    QString caption; // the photo's title or description, when read

    // Rethrows the error when the job stopped at step.
    void rethrowAt(Step step) const;
};

// Makes the images of one job. Never throws: errors travel in the result.
PhotoImages makePhotoImages(const PhotoJob& job);

} // namespace tovi
