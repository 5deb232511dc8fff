#pragma once

#include "common/Defaults.h"
#include "imaging/OverlayFont.h"

#include <QString>

namespace tovi {

// Every option a gallery run reads. The front end fills one from its controls
// whenever the run asks; the run takes each group at its own moment (see GalleryBuilder).
// Defaults are what the window shows at a first start with nothing stored.
struct GallerySettings {
    // Folders, each ending with "/".
    QString SourceDir;
    QString DestinationDir;

    // Thumbnails.
    int ThumbWidth = defaults::ThumbWidth;
    int ThumbHeight = defaults::ThumbHeight;
    QString ThumbPrefix;
    QString ThumbSuffix = QString::fromLatin1(defaults::ThumbSuffix);
    int ThumbQuality = defaults::ThumbQuality;
    bool NoThumbEnlarge = defaults::NoThumbEnlarge;

    // Full-size images.
    bool bImageHTML = defaults::bImageHTML;
    bool bResize = defaults::bResize;
    int FullWidth = defaults::FullWidth;
    int FullHeight = defaults::FullHeight;
    bool NoFullEnlarge = defaults::NoFullEnlarge;
    int FullQuality = defaults::FullQuality;

    // How photos are read and reduced, for full-size images and thumbnails alike.
    bool bUpright = defaults::bUpright;                 // turned by their Exif orientation
    bool bColourProfiles = defaults::bColourProfiles;   // ICC profile kept in new encodes
    bool bSmoothReduction = defaults::bSmoothReduction; // area average instead of four taps

    // Overlays.
    bool bImageOverlay = false;
    QString OverlayPicture;
    bool bTextOverlay = defaults::bTextOverlay;
    QString OverlayText;
    OverlayFont overlayFont;

    // Pages.
    QString Title;
    QString Subtitle;
    int Columns = defaults::Columns;
    int Rows = defaults::Rows;
    bool bMultiPages = defaults::bMultiPages;
    QString IndexPageName = QString::fromLatin1(defaults::IndexPageName);
    bool bPassword = false;
    QString Password;
    bool bComments = defaults::bComments;
    bool bImageCountInTitle = defaults::bImageCountInTitle;
    bool bLoadIndex = defaults::bLoadIndex;
};

// Reads an edit's text as the window reads Columns and Rows: the whole text as a
// decimal integer, leading blanks and a sign allowed, else the fallback.
int readIntegerText(const QString& text, int fallback);

// True when nothing but blanks and control characters (codes up to 32) is left once
// they are stripped: a blank title, a blank comment.
bool isBlankText(const QString& text);

// A path with "/" appended when it does not end with one.
QString withTrailingDelimiter(const QString& path);

} // namespace tovi
