#pragma once

#include "engine/GallerySettings.h"

#include <QList>
#include <QString>

namespace tovi {

// A source image as found on disk, and the lower-cased name the run lists it under.
struct SourceImage {
    QString foundName;
    QString listedName;
    // False for a name whose bytes are not valid UTF-8: it cannot be opened by its
    // text, and foundName then shows the bytes as Latin-1.
    bool textName = true;
};

// The regular *.jpg files (any case, hidden ones and links to files too) of dir, listed
// under their lower-cased names in the locale's case-insensitive order. Every such file
// is listed, also ones whose names differ only in case or are not valid UTF-8, so that
// findSourceClash can refuse them instead of one going missing.
QList<SourceImage> listSourceImages(const QString& dir);

// The message for the first photo that the run would lose: one whose name is not valid
// UTF-8, or two whose output files would share a name (names that differ only in case
// or normalize alike, or one photo's thumbnail named as another's full-size image).
// Empty when there is none. A thumbnail may replace its own full-size image. An index
// page name or thumbnail affix holding "/" is refused too: it would lead out of the
// destination.
QString findSourceClash(const QList<SourceImage>& images, const GallerySettings& settings);

} // namespace tovi
