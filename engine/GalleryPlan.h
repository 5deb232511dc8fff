#pragma once

#include "engine/Albums.h"
#include "engine/GallerySettings.h"
#include "engine/SameFile.h"
#include "engine/SourceImages.h"

#include <QList>
#include <QString>

namespace tovi {

// What a planned file is, for the messages that name it.
enum class FileRole { IndexPage, PasswordInclude, Record, Journal, StyleFile, ImagePage, FullSize, Thumbnail, AlbumFolder,
                      Large };

// One file a run writes into the destination.
struct PlannedFile {
    QString name;  // from the destination: its album's path and its name there
    FileRole role;
    int photo = -1; // the photo it is made of (an index into the plan's photos), else -1
    int pageNo = 0; // an index page's number
    int album = 0;  // the album it belongs to (an index into the plan's albums)
};

// One photo of the gallery and the names of what is made of it.
struct PlannedPhoto {
    QString foundName;  // from the source folder: its album's path and its name as found
    QString listedName; // its album's path and its name lower-cased, as the run lists it and
                        // the record knows it
    QString folder;     // its album's path, "" in the top album
    bool textName = true; // see SourceImage
    QString imageName;  // the full-size image, in its album's folder
    QString thumbName;  // with the affixes read when the run starts
    QString pageName;   // the image page; "" without image pages
    QString largeName;  // the large image, made for photos larger than the full-size box;
                        // "" without large images
    int album = 0;
};

// One album of the gallery: a folder of the source and the same folder in the destination.
// Without albums the gallery is one album, the top one.
struct PlannedAlbum {
    QString path;  // from the source and the destination: "" for the top album, else ending in "/"
    QString title; // the album file's, else the folder's name; the gallery's for the top album
    QString description;
    int parent = -1;
    QList<int> subAlbums; // in name order; by date when order says so, once the run knows
    AlbumOrder order = AlbumOrder::Name;
    int firstPhoto = 0; // its own photos are the plan's photos from here
    int photoCount = 0;
    int photosBelow = 0; // with those of every album below it
    // When its photos and those below it were taken, ms since the epoch as the local clock
    // reads it; 0 until the run has made them, or when none is known.
    qint64 firstTime = 0;
    qint64 lastTime = 0;
    int pageCount = 1;
    // The photo that stands for it, an index into the plan's photos: the one its album file
    // names, else -1 until the run has seen the photos' shapes and chooses one.
    int cover = -1;
    int cells() const { return static_cast<int>(subAlbums.size()) + photoCount; }
};

// The gallery a run makes, decided once when its checks start: the photos in order with
// their outputs, the index pages, and the files beside them. Every check of names and the
// cleaning read this plan, never a list of their own.
struct GalleryPlan {
    QString sourceFolder;
    QString destinationFolder;
    QList<PlannedPhoto> photos;
    QList<PlannedAlbum> albums; // the top album first; each album before those below it
    bool albumsOn = false;      // sub-folders become albums
    int pageCount = 1;          // of every album
    // Per album: its folder, its index pages and the files beside them, then its photos'.
    QList<PlannedFile> files;
    // Photos named in the source folder that are no file to read this time (a link that
    // leads nowhere): not in the gallery, but their files and comments are kept.
    QList<PlannedPhoto> absentPhotos;

    // The words that name a planned file in a message: "index page 2", "the thumbnail of
    // "a.jpg"".
    QString ownerOf(const PlannedFile& file) const;
    QString photoPath(int photo) const { return sourceFolder + photos[photo].foundName; }
    QString albumName(int album) const;
};

// How many index pages count images make: one unless split, and then enough pages
// of columns x rows.
int pageCountFor(int count, int columns, int rows, bool splitPages);

// A thumbnail's name, with the affixes of settings: prefix + the full-size image's name
// without its extension + suffix + the extension.
QString thumbnailName(const QString& imageName, const GallerySettings& settings);
// A large image's name: the full-size image's name with "_large" before its extension.
QString largeName(const QString& imageName);

// A photo's names in the gallery under settings.
PlannedPhoto planPhoto(const SourceImage& image, const GallerySettings& settings);

// The plan of a gallery of images under the options read when the run starts; styleFiles
// are the page style's files beside the pages.
GalleryPlan planGallery(const QList<SourceImage>& images, const GallerySettings& settings,
                        const QStringList& styleFiles);
// The same of albums as listAlbums lists them; log takes the lines about covers that
// are not there.
GalleryPlan planAlbums(const QList<FoundAlbum>& albums, const GallerySettings& settings,
                       const QStringList& styleFiles, QStringList& logLines);

// The message for the first reason the plan would lose a photo or a file: a name part
// that leads out of the destination, a photo name that is not UTF-8, two photos named
// alike but for their endings, or two planned files of the same name (a thumbnail may
// replace its own full-size image, not its large one). Empty when there is none.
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
