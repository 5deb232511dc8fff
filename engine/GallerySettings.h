#pragma once

#include "imaging/OverlayFont.h"

#include <QString>

namespace tovi {

// JPEG qualities, and the one that leaves the encoder's own default (90) in force.
inline constexpr int QualityMin = 0;
inline constexpr int QualityMax = 100;
inline constexpr int QualityKeepsEncoderDefault = 100;

// The three names the first index page can take, stored as IndexType 1, 2 and 3.
enum class IndexChoice { IndexHtml = 1, DefaultAsp = 2, Other = 3 };
inline const QString IndexHtmlName = QStringLiteral("index.html");
// The only index page name under which the password include works.
inline const QString DefaultAspName = QStringLiteral("default.asp");

// How the pages look: the table pages Tovi always wrote, or HTML5 pages that fit phones
// and desktops alike. Stored as PageStyle 0 and 1.
enum class PageStyleChoice { Classic = 0, Modern = 1 };

// How photos are reduced, stored as Reduction 0, 1 and 2. Classic is the four-tap
// resampler from the whole decode; Smooth a Lanczos filter that leaves no moire; Fast
// the same filter from a decode at a fraction of the size, just large enough for it.
enum class ReductionChoice { Classic = 0, Smooth = 1, Fast = 2 };

// Every option a gallery run reads. The front end fills one from its controls
// whenever the run asks; the run takes each group at its own moment (see Options.h).
// The initial values are the first-start values: what the window shows with nothing
// stored, and what tovi-cli starts from.
struct GallerySettings {
    // Folders, each ending with "/" when the run reads them.
    QString sourceFolder;
    QString destinationFolder;
    // Also take *.jpeg files beside *.jpg ones; a folder without any lists as before.
    bool takeJpegEnding = true;
    bool albums = false; // sub-folders of the source become albums

    // Thumbnails.
    int thumbWidth = 200;
    int thumbHeight = 200;
    QString thumbPrefix;
    QString thumbSuffix = QStringLiteral("_tn");
    int thumbQuality = 80;
    bool neverEnlargeThumbs = true;

    // Full-size images.
    bool imagePages = true;
    bool resizeFull = true;
    int fullWidth = 600;
    int fullHeight = 600;
    bool neverEnlargeFull = true;
    int fullQuality = 80;

    // How photos are read and reduced, for full-size images and thumbnails alike.
    // Upright turning and colour profiles change nothing for photos without an
    // orientation tag or a profile, so they start on; another reduction changes every
    // reduced image, so it starts as Classic.
    bool turnUpright = true;        // turned by their Exif orientation
    bool keepColourProfiles = true; // ICC profile kept in new encodes
    // Copies of photos keep their location, serial numbers, owner, XMP, IPTC and
    // previews; off, they keep only the colour profile and the public Exif tags.
    bool keepPrivateData = false;
    ReductionChoice reduction = ReductionChoice::Classic;

    // Overlays.
    bool stampPicture = false;
    QString overlayPicture;
    bool stampText = false;
    QString overlayText;
    OverlayFont overlayFont;

    // Pages.
    QString title;
    QString subtitle;
    int columns = 5;
    int rows = 6;
    bool splitPages = true;
    // The window's choice of the first index page's name; the run reads IndexPageName,
    // which the front end fills from these (indexPageNameOf).
    IndexChoice indexChoice = IndexChoice::IndexHtml;
    QString otherIndexName; // the "Other:" name, as typed
    QString indexPageName = IndexHtmlName;
    bool passwordProtect = false;
    QString password;
    bool imageComments = false;
    bool countInTitle = true;
    bool openIndexAfterRun = true;
    PageStyleChoice pageStyle = PageStyleChoice::Classic;
    bool photoViewer = true; // modern index pages open photos in a viewer; classic ones never
    // Image pages show when the photo was taken and with what camera, lens and exposure.
    bool photoDetails = false;
    // A photo's own title or description is its comment where none was given.
    bool captionsFromPhotos = false;
    // Modern pages also offer each resized photo in a larger box, for big screens and the
    // viewer's zoom.
    bool largeImages = true;
    int largeWidth = 2048;
    int largeHeight = 2048;

    // Keeping a gallery up to date: both off at first, so that every run makes every
    // file as it always did.
    bool onlyRedoChanged = false; // only redo what changed, judged by the record in the destination
    bool removeOldFiles = false;  // remove the files the record lists that the run no longer makes

    bool operator==(const GallerySettings&) const = default;
};

// Whether a run under settings makes large images: only modern image pages show them,
// and only beside full-size images that are resized.
bool makesLargeImages(const GallerySettings& settings);

// The first index page's name for a choice: the "Other:" name exactly as typed.
QString indexPageNameOf(IndexChoice choice, const QString& otherName);
// The choice a name stands for: one of the two fixed names, else "Other:".
IndexChoice indexChoiceOf(const QString& name);

// The whole text as a decimal integer, leading blanks and a sign allowed, nothing after
// the digits; nullopt when it is not one or does not fit.
std::optional<int> readInteger(const QString& text);
// Reads an edit's text as the window reads its numbers: readInteger, else the fallback.
int readIntegerText(const QString& text, int fallback);

// True when nothing but blanks and control characters (codes up to 32) is left once
// they are stripped: a blank title, a blank comment.
bool isBlankText(const QString& text);

// A path with "/" appended when it does not end with one.
QString withTrailingDelimiter(const QString& path);

// The typed text of a folder as a path: a leading "~" is the home folder, and a
// relative path is taken from the home folder, never from the working folder.
QString userPath(const QString& typed);

} // namespace tovi
