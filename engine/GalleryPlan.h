#pragma once

#include "engine/GallerySettings.h"
#include "engine/SameFile.h"
#include "engine/SourceImages.h"

#include <QList>
#include <QString>

namespace tovi {

// What a planned file is, for the messages that name it.
enum class FileRole { IndexPage, PasswordInclude, Record, StyleFile, ImagePage, FullSize, Thumbnail };

// One file a run writes into the destination.
struct PlannedFile {
    QString name;  // in the destination
    FileRole role;
    int photo = -1; // the photo it is made of (an index into the plan's photos), else -1
    int pageNo = 0; // an index page's number
};

// One photo of the gallery and the names of what is made of it.
struct PlannedPhoto {
    QString foundName;  // in the source folder
    QString listedName; // lower-cased, as the run lists it and the record knows it
    bool textName = true; // see SourceImage
    QString imageName;  // the full-size image
    QString thumbName;  // with the affixes read when the run starts
    QString pageName;   // the image page; "" without image pages
};

// The gallery a run makes, decided once when its checks start: the photos in order with
// their outputs, the index pages, and the files beside them. Every check of names and the
// cleaning read this plan, never a list of their own.
struct GalleryPlan {
    QString sourceFolder;
    QString destinationFolder;
    QList<PlannedPhoto> photos;
    int pageCount = 1;
    QList<PlannedFile> files; // index pages and the files beside them first, then the photos'
    // Photos named in the source folder that are no file to read this time (a link that
    // leads nowhere): not in the gallery, but their files and comments are kept.
    QList<PlannedPhoto> absentPhotos;

    // The words that name a planned file in a message: "index page 2", "the thumbnail of
    // "a.jpg"".
    QString ownerOf(const PlannedFile& file) const;
    QString photoPath(int photo) const { return sourceFolder + photos[photo].foundName; }
};

// How many index pages count images make: one unless split, and then enough pages
// of columns x rows.
int pageCountFor(int count, int columns, int rows, bool splitPages);

// A thumbnail's name, with the affixes of settings: prefix + the full-size image's name
// without its extension + suffix + the extension.
QString thumbnailName(const QString& imageName, const GallerySettings& settings);

// A photo's names in the gallery under settings.
PlannedPhoto planPhoto(const SourceImage& image, const GallerySettings& settings);

// The plan of a gallery of images under the options read when the run starts; styleFiles
// are the page style's files beside the pages.
GalleryPlan planGallery(const QList<SourceImage>& images, const GallerySettings& settings,
                        const QStringList& styleFiles);

// The message for the first reason the plan would lose a photo or a file: a name part
// that leads out of the destination, a photo name that is not UTF-8, two photos named
// alike but for their endings, or two planned files of the same name (a thumbnail may
// replace its own full-size image). Empty when there is none.
QString findNameClash(const GalleryPlan& plan, const GallerySettings& settings);

// The longest file name, in bytes, that the file system of folder takes.
int longestNameIn(const QString& folder);

// The message for the first planned file that cannot be put in place: its name is longer
// in bytes than the destination's file system takes (lower-casing can lengthen a photo's
// name: Ⱥ takes 2 bytes, ⱥ 3), it would replace an entry through which a source is read,
// or a folder stands at its name.
// Empty when every one can.
QString findUnwritableFile(const GalleryPlan& plan, const SourceEntries& sources);

} // namespace tovi
