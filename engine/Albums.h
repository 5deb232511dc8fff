#pragma once

#include "engine/SourceImages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tovi {

// The name of the optional file in a folder that says how its album is shown.
inline const QString AlbumFileName = QStringLiteral("album.txt");

// How an album orders its sub-albums.
enum class AlbumOrder { Name, NameReverse, Date, DateReverse };

// What an album file says: "key: value" lines, UTF-8.
struct AlbumFile {
    QString title;       // "" to take the folder's name
    QString description; // "" for none
    QString cover;       // a photo by its path from the folder; "" to choose one
    AlbumOrder order = AlbumOrder::Name;
    QStringList problems; // log lines for unknown keys and lines that are no "key: value"
};

// Reads an album file's bytes; blank lines and lines starting with "#" say nothing.
AlbumFile parseAlbumFile(const QByteArray& bytes, const QString& albumPath);

// a before b the way people count: "2" before "10", case ignored. Negative, 0 or positive.
int compareNaturally(const QString& a, const QString& b);

// When a photo was taken, as far as the run knows: its modification time, in ms since
// the epoch; 0 when it cannot be told.
qint64 photoTime(const QString& path);

// One folder of the source that becomes an album.
struct FoundAlbum {
    QString path;             // from the source, "" for the top album, else ending in "/"
    QString name;             // the folder's own name; "" for the top album
    QList<SourceImage> images; // its own photos, in the order the run lists them
    QList<int> subAlbums;     // indexes into the listing's albums, in the album's order
    int parent = -1;
    AlbumFile file;
    int photosBelow = 0;  // its own photos and those of every album below it
    qint64 firstTime = 0; // earliest and latest photoTime of those; 0 when none is known
    qint64 lastTime = 0;
};

// The albums of a source folder: the top album first, every album before its sub-albums
// (each parent's sub-albums in its order), and the lines the log is told.
struct AlbumListing {
    QList<FoundAlbum> albums;
    QStringList macFiles;  // paths from the source of the Mac files left out
    QList<SourceImage> notFiles; // photo names that lead to no file, with their album's path
    QStringList logLines;  // folders cut for depth, album file problems
};

// How deep below the source folder albums are looked for.
inline constexpr int MaxAlbumDepth = 32;

// Walks the source folder: every visible sub-folder with photos in it or below is an
// album; DEST (by device and inode) and hidden folders are left out; links to folders are
// followed, each folder at most once.
AlbumListing listAlbums(const QString& sourceFolder, bool jpegFiles, const QString& destinationFolder);

} // namespace tovi
