#pragma once

#include "engine/SourceImages.h"

#include <QByteArray>
#include <QDateTime>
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

// When a photo was taken as the clock at hand read it, whatever zone it was in (Qt::UTC
// standing for none), so that photos compare and show as their cameras read; invalid for
// an invalid dateTaken.
QDateTime takenReading(const QDateTime& dateTaken);

// When a photo was taken, for ordering and dating albums: its clock reading taken as the
// local clock's, else its modification time (ns since the epoch); ms since the epoch.
qint64 photoTime(const QDateTime& reading, qint64 modified);

// One folder of the source that becomes an album.
// No photo is opened: the dates an album is ordered by are known once its photos are made.
struct FoundAlbum {
    QString path;             // from the source, "" for the top album, else ending in "/"
    QString name;             // the folder's own name; "" for the top album
    QList<SourceImage> images; // its own photos, in the order the run lists them
    QList<int> subAlbums;     // indexes into the listing's albums, in the album's order
    int parent = -1;
    AlbumFile file;
    int photosBelow = 0; // its own photos and those of every album below it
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
