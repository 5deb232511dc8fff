#pragma once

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
    int ThumbWidth = 200;
    int ThumbHeight = 200;
    QString ThumbPrefix;
    QString ThumbSuffix = QStringLiteral("_tn");
    int ThumbQuality = 80;
    bool NoThumbEnlarge = true;

    // Full-size images.
    bool bImageHTML = true;
    bool bResize = true;
    int FullWidth = 600;
    int FullHeight = 600;
    bool NoFullEnlarge = true;
    int FullQuality = 80;

    // Overlays.
    bool bImageOverlay = false;
    QString OverlayPicture;
    bool bTextOverlay = false;
    QString OverlayText;
    OverlayFont overlayFont;

    // Pages.
    QString Title;
    QString Subtitle;
    int Columns = 5;
    int Rows = 6;
    bool bMultiPages = true;
    QString IndexPageName = QStringLiteral("index.html");
    bool bPassword = false;
    QString Password;
    bool bComments = false;
    bool bImageCountInTitle = true;
    bool bLoadIndex = true;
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
