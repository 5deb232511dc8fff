/*
 * Builds the text of the information panel from the raw texts of the option edits, and counts the
 * photos and cells of an album tree for it. There is one text for a single folder and one for a
 * tree of albums; both parse the edits alike and derive pages or rows through the same rounding-up
 * division. The tree's text takes the result of the separate, slow counting step, or none while
 * that is pending. Nothing here keeps state between calls.
 */
#include "ui/GalleryInfo.h"

#include "engine/Albums.h"
#include "engine/GallerySettings.h"

#include <QDir>

namespace tovi {

namespace {

// The panel reads a text that is not a number as 1, unlike the run's 4 and 6 columns and rows.
const int InfoFallback = 1;

} // namespace

// Integer division drops the fraction towards zero, so one is added only when there is a remainder
// and both signs agree: 7 / 2 gives 3, then 4, while -7 / 2 gives -3, already rounded up.
qint64 ceilingQuotient(qint64 a, qint64 b)
{
    if (b == 0)
        b = 1;
    qint64 quotient = a / b;
    if (a % b != 0 && ((a < 0) == (b < 0)))
        ++quotient;
    return quotient;
}

QString galleryInfoText(qint64 count, const QString& columnsText, const QString& rowsText,
                        const QString& widthText, bool multiPages)
{
    const qint64 columns = readIntegerText(columnsText, InfoFallback);
    const qint64 rows = readIntegerText(rowsText, InfoFallback);
    const qint64 width = readIntegerText(widthText, InfoFallback);
    // Split pages round up over a whole page's cells: 50 images at 4 columns and 6 rows make 3
    // pages. On a single page the rows edit is ignored and the rows follow from the count, here
    // 13.
    const QString layout = multiPages
        ? QStringLiteral("%1 pages, each with %2 columns and %3 rows")
              .arg(ceilingQuotient(count, columns * rows))
              .arg(columns)
              .arg(rows)
        : QStringLiteral("1 page with %1 columns and %2 rows")
              .arg(columns)
              .arg(ceilingQuotient(count, columns));
    return QStringLiteral("Total number of images in source folder: %1\n"
                          "\n"
                          "Current settings will create a gallery with:\n"
                          "%2\n"
                          "Total width of thumnailpage will be approximately: %3")
        .arg(QString::number(count), layout, QString::number(width * columns));
}

AlbumCount countAlbums(const QString& sourceFolder, bool jpegFiles, const QString& destinationFolder)
{
    // As a run names them: folders end in a delimiter.
    const QString source = QDir::cleanPath(sourceFolder) + QLatin1Char('/');
    const AlbumListing listing = listAlbums(source, jpegFiles, QDir::cleanPath(destinationFolder) + QLatin1Char('/'));
    AlbumCount count;
    for (const FoundAlbum& album : listing.albums) {
        count.photos += album.images.size();
        // Sub-albums take a cell beside the photos but don't count as photos: 2 sub-albums and 10
        // photos add 12 cells and 10 photos.
        count.cells << album.subAlbums.size() + album.images.size();
        count.folders << QDir::cleanPath(source + album.path);
    }
    return count;
}

QString albumsInfoText(const std::optional<AlbumCount>& count, const QString& columnsText,
                       const QString& rowsText, const QString& widthText, bool multiPages)
{
    const qint64 columns = readIntegerText(columnsText, InfoFallback);
    const qint64 rows = readIntegerText(rowsText, InfoFallback);
    const qint64 width = readIntegerText(widthText, InfoFallback);
    const QString counting = QStringLiteral("counting...");
    QString layout = counting;
    if (count) {
        const qint64 albums = count->cells.size();
        if (multiPages) {
            qint64 pages = 0;
            // Albums never share a page, so each is rounded up by itself and an empty one still
            // takes a page: 25 and 0 cells at 4 by 6 give 2 + 1 pages.
            for (const qint64 cells : count->cells)
                pages += std::max<qint64>(1, ceilingQuotient(cells, columns * rows));
            layout = QStringLiteral("%1 pages, each with %2 columns and %3 rows").arg(pages).arg(columns).arg(rows);
        } else {
            qint64 longest = 0;
            for (const qint64 cells : count->cells)
                longest = std::max(longest, ceilingQuotient(cells, columns));
            layout = QStringLiteral("%1 pages, one per album, with %2 columns and up to %3 rows")
                         .arg(albums)
                         .arg(columns)
                         .arg(longest);
        }
    }
    // The width needs no count, so it is shown even while the tree is being counted.
    return QStringLiteral("Total number of images in source folder and its albums: %1\n"
                          "Albums: %2\n"
                          "\n"
                          "Current settings will create a gallery with:\n"
                          "%3\n"
                          "Total width of thumnailpage will be approximately: %4")
        .arg(count ? QString::number(count->photos) : counting,
             count ? QStringLiteral("%1, the source folder's own included").arg(count->cells.size()) : counting,
             layout, QString::number(width * columns));
}

} // namespace tovi
