#pragma once

#include "pages/PageFile.h"

#include <QList>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

// How a gallery's pages look. The run holds one page style, chosen once, and hands it the
// facts of each step; names go in raw and are escaped by the style. Every step writes into
// a page file the run has opened at the page's name, so a style never chooses where a file
// goes, only what it says.
namespace tovi {

// One step of an album's breadcrumb trail, from the top album down.
struct Crumb {
    QString title;
    QString link; // its first index page from the page's folder; "" for the page's own album
};

// The head of one index page, down to the start of its thumbnails.
struct IndexPageFacts {
    QString firstPageName; // the first index page's name: links to pages and their extension
    QString title;
    QString subtitle;
    int pageCount = 1;
    int pageNo = 1;
    int columns = 1; // thumbnails in a full row
    bool passwordProtect = false;
    int imageCount = 0; // in the gallery
    QString root;       // from the page's folder to the gallery's: "" or "../.."
    QList<Crumb> trail; // none in the top album
};

// One thumbnail of an index page.
struct CellFacts {
    QString imageName; // the full-size image's name, which the thumbnail stands for
    QString thumbName;
    QString pageName;  // its image page; "" without image pages
    QSize thumbSize;   // as saved
    QSize fullSize;    // shown under it
    QString comment;   // markup allowed; "" for none
    int positionOnPage = 0; // from 0
    int columns = 1;
    // The photo's name as the visitor reads it; "" for imageName.
    QString shownName;
    int photoNo = 0; // in the gallery, from 1; 0 when not known
    QSize savedFullSize; // the full-size image as saved, which the photo viewer shows
    QString details;     // the photo's details line, which the viewer shows; "" for none
    // The large image for big screens and zoom, and its size; "" when there is none.
    QString largeName;
    QSize largeSize;
};

// One sub-album of an index page, before the page's own thumbnails.
struct AlbumCellFacts {
    QString link;      // the album's first index page, from this page's folder
    QString thumbName; // its cover's thumbnail, from this page's folder; "" for none
    QSize thumbSize;   // as saved
    QString title;
    int photoCount = 0;   // in it and below it
    qint64 firstTime = 0; // the range of its photos' dates, ms since the epoch; 0 when unknown
    qint64 lastTime = 0;
    int positionOnPage = 0;
    int columns = 1;
};

// "14 photos, 2024-05-01 to 2024-05-12": an album's count and the days of its photos.
QString albumCountText(const AlbumCellFacts& album);

// The rest of an index page after its last thumbnail.
struct FootFacts {
    QString firstPageName;
    int pageCount = 1;
    int pageNo = 1;
    int columns = 1;
    int imagesOnPage = 0; // photos, not albums
    int imageCount = 0;
};

// One photo's own page.
struct ImagePageFacts {
    QString title; // the page's title, with the photo's number when the options ask
    QString indexPageName; // the first index page's name
    // Neighbours' full-size image names, "" at either end of the gallery.
    QString previousName;
    QString imageName;
    QString nextName;
    QSize fittedSize; // the full-size box fitted to the photo
    QSize savedSize;  // the full-size image as saved
    int imageNo = 1;  // from 1
    int imageCount = 1;
    bool passwordProtect = false;
    // The comment the user gave, markup allowed; none when none was asked or it was left.
    std::optional<QString> comment;
    QString root;       // as IndexPageFacts'
    QList<Crumb> trail; // none in the top album
    // The photo's name as the visitor reads it; "" for imageName.
    QString shownName;
    // The index page that lists the photo; "" for indexPageName.
    QString listingPageName;
    // When it was taken, camera, lens, exposure: plain text, "" for none.
    QString details;
    // The large image for big screens, and its size; "" when there is none.
    QString largeName;
    QSize largeSize;
};

// A file that every page of a style needs beside it.
struct StyleFile {
    QString name;
    QByteArray bytes;
};

class PageStyle {
public:
    virtual ~PageStyle() = default;

    // The files the pages link to, written beside them; none for some styles.
    virtual QList<StyleFile> styleFiles() const { return {}; }
    virtual void openIndexPage(PageFile& f, const IndexPageFacts& page) const = 0;
    virtual void writeCell(PageFile& f, const CellFacts& cell) const = 0;
    // A sub-album's cell, in the table as a thumbnail's.
    virtual void writeAlbumCell(PageFile& f, const AlbumCellFacts& album) const = 0;
    // Ends a row of thumbnails after its last cell, emptyCells short of a full row.
    virtual void closeRow(PageFile& f, int emptyCells) const = 0;
    // Writes the rest of the page; the run then closes f.
    virtual void writeFoot(PageFile& f, const FootFacts& foot) const = 0;
    virtual void writeImagePage(PageFile& f, const ImagePageFacts& page) const = 0;
    // The password include that every page of a protected gallery starts with; the same
    // server script for every style.
    virtual QByteArray passwordInclude(const QString& password) const;
};

// The table pages Tovi always wrote.
std::unique_ptr<PageStyle> classicPageStyle();
// HTML5 pages that fit any screen, with a style sheet and a script beside them; with
// photoViewer, index pages open the photos in a viewer over the page; with albums, the
// style sheet also styles album cards and the trail; with details, the photo's details line.
std::unique_ptr<PageStyle> modernPageStyle(bool photoViewer = false, bool albums = false,
                                           bool details = false);

} // namespace tovi
