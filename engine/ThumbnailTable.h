#pragma once

#include "pages/PageFile.h"
#include "pages/PageStyle.h"

#include <QString>
#include <functional>

namespace tovi {

// How the thumbnails are laid out on index pages.
struct TableLayout {
    QString folder;        // where the index pages go, ending in "/"
    QString firstPageName; // the first index page's name; the others are named after it
    QString title;
    QString subtitle;
    int pageCount = 1;
    int columns = 1;       // no more than the photos
    int rows = 1;          // per index page
    int imageCount = 0;    // cells: sub-albums and photos
    int photoCount = -1;   // the photos alone; -1 when they are all the cells
    bool passwordProtect = false;
    QString root;       // see IndexPageFacts
    QList<Crumb> trail;
};

// The index pages as the run fills them with thumbnails, one cell per photo in order: a
// page is opened when its first cell is due, rows and pages are closed when full, and the
// last page gets its filler cells and foot.
class ThumbnailTable {
public:
    // log takes "Creating page ..." before each page is opened.
    ThumbnailTable(const PageStyle& style, const TableLayout& layout, PageWriting writing,
                   std::function<void(const QString&)> log);

    // Opens the next index page when the next cell starts one.
    void openPageIfDue();
    // The cell's place on its page and the columns are filled in here.
    void addCell(CellFacts cell);
    // A sub-album's cell, placed as a thumbnail's.
    void addAlbumCell(AlbumCellFacts album);
    // Ends the last row and page.
    void finish();
    // Leaves the page being written at its old version.
    void discard() noexcept { m_file.discard(); }

    int imagesOnPage() const { return m_imagesOnPage; }

private:
    void writeFoot();
    void cellAdded(bool photo);

    const PageStyle& m_style;
    TableLayout m_layout;
    PageFile m_file;
    std::function<void(const QString&)> m_log;
    int m_pageNo = 1;
    int m_cellsInRow = 0;
    int m_rowsOnPage = 0;
    int m_imagesOnPage = 0; // cells
    int m_photosOnPage = 0;
    bool m_pageClosed = false;
};

} // namespace tovi
