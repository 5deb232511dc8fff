#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovi {

// The five lines of the information panel for count images and the texts of the
// columns, rows and thumbnail width edits (each 1 when not a whole integer), pages
// split or not. A zero divisor counts as 1, so the panel never divides by zero.
QString galleryInfoText(qint64 count, const QString& columnsText, const QString& rowsText,
                        const QString& widthText, bool multiPages);

// What a gallery of albums holds, as the run would list the source folder's tree.
struct AlbumCount {
    qint64 photos = 0;    // of every album
    QList<qint64> cells;  // per album: its sub-albums and its own photos, as its pages show them
    QStringList folders;  // every album's folder, to watch for changes
};

// Lists the albums of sourceFolder as a run with "Sub-folders become albums" does. Slow
// for a large tree: not on the window's thread.
AlbumCount countAlbums(const QString& sourceFolder, bool jpegFiles, const QString& destinationFolder);

// The information panel with albums: the photos and albums of the whole tree, and the
// pages their albums take; count is none while the tree is being counted.
QString albumsInfoText(const std::optional<AlbumCount>& count, const QString& columnsText,
                       const QString& rowsText, const QString& widthText, bool multiPages);

// a / b rounded towards positive infinity, b taken as 1 when it is 0.
qint64 ceilingQuotient(qint64 a, qint64 b);

} // namespace tovi
