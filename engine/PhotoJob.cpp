/*
 * Makes one photo's full-size image, large image and thumbnail as encoded bytes in memory, from a
 * job of plain values. ImageSteps works out from the options and the photo's size what is resized,
 * how far and at which decode scale, and the making functions ask it. The full-size image is
 * worked on in place and the thumbnail is made from the result, so the large image takes its copy
 * of the photo before that starts. The stage about to run is noted in reached first, so that an
 * exception can travel in the result and be raised again at that same stage.
 */
#include "engine/PhotoJob.h"

#include "common/Error.h"
#include "engine/Albums.h"
#include "engine/Messages.h"
#include "engine/OutputNames.h"
#include "engine/PhotoDetails.h"
#include "imaging/JpegImage.h"
#include "imaging/Overlays.h"
#include "imaging/PhotoMetadata.h"
#include "imaging/Resampler.h"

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
    steps.large = makesLargeImages(s);
    steps.largeWidth = s.largeWidth;
    steps.largeHeight = s.largeHeight;
    return steps;
}

QSize ImageSteps::thumbSize(int sourceWidth, int sourceHeight) const
{
    return fitToBox(sourceWidth, sourceHeight, thumbWidth, thumbHeight);
}

// What the box asks for, even where that would enlarge the photo; savedFullSize gives the size
// that is kept in the end.
QSize ImageSteps::fullSize(int sourceWidth, int sourceHeight) const
{
    return resize ? fitToBox(sourceWidth, sourceHeight, fullWidth, fullHeight)
                  : QSize(sourceWidth, sourceHeight);
}

// A fitted size larger on either side counts as enlarging. With noFullEnlarge set, a 600 x 400
// photo whose fitted size is 900 x 600 keeps its size, while a fitted size equal to the photo's
// still counts as a resize.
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

QSize ImageSteps::savedFullSize(int sourceWidth, int sourceHeight) const
{
    return resizesFull(sourceWidth, sourceHeight) ? fullSize(sourceWidth, sourceHeight)
                                                  : QSize(sourceWidth, sourceHeight);
}

QSize ImageSteps::largeSize(int sourceWidth, int sourceHeight) const
{
    const QSize size = fitToBox(sourceWidth, sourceHeight, largeWidth, largeHeight);
    return size.width() > sourceWidth || size.height() > sourceHeight ? QSize(sourceWidth, sourceHeight) : size;
}

// The widths are compared strictly. A photo 4000 wide with a large image of 1600 and a full-size
// image of 800 gets one; a photo 700 wide that is kept at its size has its large image capped at
// 700 too, and 700 > 700 is false.
bool ImageSteps::makesLarge(int sourceWidth, int sourceHeight) const
{
    return large && imagePages
        && largeSize(sourceWidth, sourceHeight).width() > savedFullSize(sourceWidth, sourceHeight).width();
}

// The large image needs no test of its own. It is at most as wide as the photo, so it can be wider
// than the full-size image only when that one was resized, and then the first test already answers
// true.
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
    // The order of the tests matters: stamps are drawn after the resize, so a photo that is both
    // resized and stamped can still be decoded small.
    const QSize source(sourceWidth, sourceHeight);
    // The thumbnail is made from the full-size image whenever that is decoded.
    if (imagePages && resizesFull(sourceWidth, sourceHeight))
        return dctScaleFor(source, fullSize(sourceWidth, sourceHeight));
    // A stamp is drawn on the photo at its own size.
    if (imagePages && stamps)
        return FullScale;
    // Here the full-size image needs no decode of its own, so the thumbnail's size alone sets the
    // scale.
    if (resizesThumb(sourceWidth, sourceHeight))
        return dctScaleFor(source, thumbSize(sourceWidth, sourceHeight));
    return FullScale;
}

// The want flags and onlyMetadata stay at their defaults, so the job makes every image its steps
// call for until the caller narrows it for an update.
PhotoJob PhotoJob::of(const QString& photoPath, const QString& fullSizePath,
                      const QString& thumbnailPath, const GallerySettings& s, const QString& largePath)
{
    PhotoJob job;
    job.photoPath = photoPath;
    job.fullSizePath = fullSizePath;
    job.thumbnailPath = thumbnailPath;
    job.largePath = largePath;
    job.steps = ImageSteps::from(s);
    // A setting at or above QualityKeepsEncoderDefault is no quality to encode with; a fresh
    // JpegImage tells the one it uses by itself.
    job.fullQuality = s.fullQuality < QualityKeepsEncoderDefault ? s.fullQuality : JpegImage().quality();
    job.thumbQuality = s.thumbQuality;
    job.keepColourProfiles = s.keepColourProfiles;
    job.keepPrivateData = s.keepPrivateData;
    job.stampPicture = s.stampPicture;
    job.overlayPicture = s.overlayPicture;
    job.stampText = s.stampText;
    job.overlayText = s.overlayText;
    job.font = s.overlayFont;
    job.readDetails = s.photoDetails && s.imagePages;
    job.readCaption = s.captionsFromPhotos && s.imagePages;
    // Unlike the details and the caption, which go with the image pages, the date is read for
    // albums even when there are no such pages.
    job.readsDateTaken = s.albums;
    return job;
}

// Does nothing for any other step, so the caller can ask at each step in turn and meets the error
// in its original type where the work stopped.
void PhotoImages::rethrowAt(Step step) const
{
    if (reached == step && error)
        std::rethrow_exception(error);
}

namespace {

// The full-size image: resized into its box unless it is kept at its size or is too small
// for it, then stamped.
void makeFullSize(const PhotoJob& job, JpegImage& full, const QByteArray& photo, Resampling resampling,
                  PhotoImages& made)
{
    const ImageSteps& steps = job.steps;
    const int width = made.sourceSize.width();
    const int height = made.sourceSize.height();
    if (steps.resizesFull(width, height)) {
        const QSize size = steps.fullSize(width, height);
        resizeImage(size.width(), size.height(), full, resampling);
        made.fullResized = true;
    }
    // Stamps go on after the resize, so they are not shrunk with the photo, and the text lies over
    // the picture.
    if (job.stampPicture) {
        addPictureOverlay(job.overlayPicture, full);
        made.pictureStamped = true;
    }
    if (job.stampText) {
        addTextOverlay(job.overlayText, job.font, full);
        made.textStamped = true;
    }
    made.fullSizeSaved = QSize(full.width(), full.height());
    // A thumbnail left at the photo's size is a copy of the full-size image's bytes.
    if (job.wantFullSize || (job.wantThumbnail && !steps.resizesThumb(width, height))) {
        // When neither image needs these bytes the encoding is skipped, and full still holds the
        // finished picture for the thumbnail to start from.
        made.fullSizeBytes = full.encoded(job.fullSizePath);
        // Bytes equal to the photo's own mean that nothing was encoded anew, so all the photo's
        // metadata is still inside and has to be filtered here. The sharing test comes first
        // because it spares comparing the contents.
        if (made.fullSizeBytes.isSharedWith(photo) || made.fullSizeBytes == photo)
            made.fullSizeBytes = withMetadata(made.fullSizeBytes,
                                              job.keepPrivateData ? KeptMetadata::All : KeptMetadata::Public,
                                              &made.metadataProblem);
    }
}

// The scale the large image is decoded at, as decodeScale for the full-size image.
int largeDecodeScale(const ImageSteps& steps, QSize source)
{
    return steps.reduction == ReductionChoice::Fast
        ? dctScaleFor(source, steps.largeSize(source.width(), source.height()))
        : FullScale;
}

// The large image: made as the full-size image is, from large (the photo, decoded when
// it shares the full-size image's decode), in its own box.
void makeLarge(const PhotoJob& job, JpegImage& large, const QByteArray& photo, Resampling resampling,
               PhotoImages& made)
{
    const QSize source = made.sourceSize;
    const QSize size = job.steps.largeSize(source.width(), source.height());
    // largeSize falls back to the photo's own size when the box would enlarge it, and then there
    // is nothing to resize.
    if (size != source)
        resizeImage(size.width(), size.height(), large, resampling);
    if (job.stampPicture)
        addPictureOverlay(job.overlayPicture, large);
    if (job.stampText)
        addTextOverlay(job.overlayText, job.font, large);
    made.largeBytes = large.encoded(job.largePath);
    if (made.largeBytes.isSharedWith(photo) || made.largeBytes == photo)
        made.largeBytes = withMetadata(made.largeBytes, job.keepPrivateData ? KeptMetadata::All : KeptMetadata::Public,
                                       &made.metadataProblem);
    made.largeSaved = QSize(large.width(), large.height());
}

void makeThumbnail(const PhotoJob& job, const JpegImage& full, const QByteArray& photo, int decodeScale,
                   Resampling resampling, PhotoImages& made)
{
    JpegImage thumb;
    thumb.countDecodesIn(&made.decodes);
    thumb.setQuality(job.thumbQuality);
    thumb.setUpright(job.steps.upright);
    thumb.setKeepsColourProfile(job.keepColourProfiles);
    thumb.setDecodeScale(decodeScale);
    // With image pages, full is resized and stamped by now, so the thumbnail shows the stamps too;
    // without them it is the photo as loaded.
    thumb.assign(full);
    const int width = made.sourceSize.width();
    const int height = made.sourceSize.height();
    if (job.steps.resizesThumb(width, height)) {
        // The target comes from the photo's size, not from full's, so the proportions are not
        // rounded twice.
        const QSize size = job.steps.thumbSize(width, height);
        resizeImage(size.width(), size.height(), thumb, resampling);
    }
    made.thumbnailBytes = thumb.encoded(job.thumbnailPath);
    // A thumbnail carries nothing personal, whatever the full-size image keeps.
    if (made.thumbnailBytes.isSharedWith(photo) || made.thumbnailBytes == photo)
        made.thumbnailBytes = withMetadata(made.thumbnailBytes, KeptMetadata::Public, &made.metadataProblem);
    made.thumbnailSize = QSize(thumb.width(), thumb.height());
}

} // namespace

PhotoImages makePhotoImages(const PhotoJob& job)
{
    PhotoImages made;
    const auto readMetadata = [&](const PhotoMetadata& metadata) {
        if (job.readDetails)
            made.details = photoDetailsLine(metadata);
        if (job.readCaption)
            made.caption = metadata.caption;
    };
    // Nothing is decoded or encoded on this path: the sizes and the image bytes stay empty, and
    // the images already standing are left to the caller.
    if (job.onlyMetadata) {
        readMetadata(readPhotoMetadataFile(job.photoPath));
        made.reached = PhotoImages::Step::Done;
        return made;
    }
    try {
        JpegImage full;
        full.countDecodesIn(&made.decodes);
        full.setQuality(job.fullQuality);
        full.setUpright(job.steps.upright);
        full.setKeepsColourProfile(job.keepColourProfiles);
        // The clock is read before the file is opened. A change time equal to or later than this
        // may belong to a write during the read, or one in the same tick, so the stamp is kept
        // only when the change is strictly earlier.
        const qint64 opened = fileClockNow();
        JpegFile photo = readJpegFile(job.photoPath);
        if (photo.read.changed < opened)
            made.photoRead = photo.read;
        // This moves photo away, so its stamp has to be copied before.
        full.load(std::move(photo));
        made.sourceSize = QSize(full.width(), full.height());
        if (made.sourceSize.isEmpty())
            throw Error(msg::EmptySource.arg(job.photoPath));
        made.profileLeftOut = full.colourProfileLeftOut();
        // The compressed photo is held for the whole job: metadata is read from it, and each
        // encoded image is compared with it to find plain copies.
        const QByteArray photoBytes = full.compressedData();
        if (job.readDetails || job.readCaption)
            readMetadata(readPhotoMetadata(photoBytes));
        // Stands when there are no image pages; makeFullSize replaces it with the size it made.
        made.fullSizeSaved = made.sourceSize;
        if (job.readsDateTaken)
            made.dateTaken = takenReading(readPhotoMetadata(photoBytes).dateTaken);
        const int decodeScale = job.steps.decodeScale(full.width(), full.height());
        full.setDecodeScale(decodeScale);
        const Resampling resampling =
            job.steps.reduction == ReductionChoice::Classic ? Resampling::FourTap : Resampling::Smooth;

        // From here a failure counts against the full-size image, including one in the shared
        // decode below, which is done on its behalf as well.
        made.reached = PhotoImages::Step::FullSize;
        // The large image starts from the photo before the full-size image is reduced.
        const QSize source = made.sourceSize;
        const bool large = job.wantLarge && job.steps.makesLarge(source.width(), source.height());
        JpegImage largeImage;
        if (large) {
            largeImage.countDecodesIn(&made.decodes);
            largeImage.setQuality(job.fullQuality);
            largeImage.setUpright(job.steps.upright);
            largeImage.setKeepsColourProfile(job.keepColourProfiles);
            largeImage.setProgressive(full.progressive());
            largeImage.setDecodeScale(largeDecodeScale(job.steps, source));
            // One decode serves both when it is at the scale each wants; a copy of the
            // photo needs none.
            const bool decoded = job.stampPicture || job.stampText
                || job.steps.largeSize(source.width(), source.height()) != source;
            // Called for its effect: the decoded picture is then in full before largeImage is
            // assigned from it. At differing scales largeImage is given the photo undecoded and
            // decodes it for itself.
            if (decoded && largeImage.decodeScale() == decodeScale)
                full.decodedBitmap();
            // Must come before makeFullSize, which shrinks and stamps full in place.
            largeImage.assign(full);
        }
        if (job.steps.imagePages)
            makeFullSize(job, full, photoBytes, resampling, made);
        // The step moves on even when no large image is due, so reached gets to Done whatever the
        // job leaves out.
        made.reached = PhotoImages::Step::Large;
        if (large)
            makeLarge(job, largeImage, photoBytes, resampling, made);
        made.reached = PhotoImages::Step::Thumbnail;
        if (job.wantThumbnail)
            makeThumbnail(job, full, photoBytes, decodeScale, resampling, made);
        made.reached = PhotoImages::Step::Done;
    } catch (...) {
        // Whatever was thrown is kept with its type, and what was made before it stays in the
        // result beside it.
        made.error = std::current_exception();
    }
    return made;
}

} // namespace tovi
