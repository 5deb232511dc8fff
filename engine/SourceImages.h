#pragma once

#include "engine/GallerySettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tovi {

// A source image as found on disk, and the lower-cased name the run lists it under.
struct SourceImage {
    QString foundName;
    QString listedName;
    // False for a name whose bytes are not valid UTF-8: it cannot be opened by its
    // text, and foundName then shows the bytes as Latin-1.
    bool textName = true;
    // Why it is no photo file to read; "" for a photo file.
    QString notFileReason;
};

// What a listing of the source folder found: the photos, and what it left out.
struct SourceListing {
    QList<SourceImage> images;
    // "._NAME.jpg" files that a Mac leaves beside photos on shared drives (AppleDouble):
    // no photos, so left out, by their names as found.
    QStringList macFiles;
    // Photo names that lead to no file to read: a link that leads nowhere (a photo on a
    // drive not plugged in), a folder, a pipe. Left out, but their gallery files and
    // comments stay for when the photo is back.
    QList<SourceImage> notFiles;
    // Sub-folders with photos in them or below, which a gallery leaves out.
    int photoFolders = 0;
};

// A photo's name: it ends in ".jpg", or with jpegFiles also ".jpeg", in any case.
bool isPhotoName(QStringView name, bool jpegFiles);

// The regular photo files (any case, hidden ones and links to files too) of dir, listed
// under their lower-cased names in the locale's case-insensitive order. Every such file
// is listed, also ones whose names differ only in case or are not valid UTF-8, so that
// the plan's checks can refuse them instead of one going missing. Photos are looked for in
// visible sub-folders down to three levels below them, never in skipFolder (the
// destination) and never through links to folders.
SourceListing listSourceImages(const QString& dir, bool jpegFiles, const QString& skipFolder);

// The photos of dir alone, listed as listSourceImages lists them; photoFolders stays 0.
SourceListing listFolderImages(const QString& dir, bool jpegFiles);

// The log lines that tell what a listing left out; none when it left out nothing.
QStringList leftOutLines(const SourceListing& listing);

} // namespace tovi
