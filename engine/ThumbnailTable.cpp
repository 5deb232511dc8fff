/*
 * Lays a stream of cells out into rows and index pages, while the page style writes the markup.
 * The caller must call openPageIfDue before adding each cell and finish once after the last.
 * Counters for the current row and page decide when either is closed.
 */
#include "engine/ThumbnailTable.h"

#include "engine/Messages.h"
#include "pages/PageNames.h"

namespace tovi {

ThumbnailTable::ThumbnailTable(const PageStyle& style, const TableLayout& layout, PageWriting writing,
                               std::function<void(const QString&)> log)
    : m_style(style), m_layout(layout), m_file(std::move(writing)), m_log(std::move(log))
{
}

void ThumbnailTable::openPageIfDue()
{
    // Both counters are zero only at the start and just after a page was closed.
    if (m_rowsOnPage != 0 || m_cellsInRow != 0)
        return;
    const QString path = m_layout.folder + indexPageName(m_layout.firstPageName, m_pageNo);
    m_log(msg::CreatingPage.arg(m_pageNo).arg(m_layout.pageCount).arg(path));
    m_file.open(path);
    m_style.openIndexPage(m_file, {m_layout.firstPageName, m_layout.title, m_layout.subtitle,
                                   m_layout.pageCount, m_pageNo, m_layout.columns,
                                   m_layout.passwordProtect,
                                   m_layout.photoCount < 0 ? m_layout.imageCount : m_layout.photoCount, m_layout.root,
                                   m_layout.trail});
    m_pageClosed = false;
    m_imagesOnPage = 0;
    m_photosOnPage = 0;
}

void ThumbnailTable::addCell(CellFacts cell)
{
    cell.positionOnPage = m_imagesOnPage;
    cell.columns = m_layout.columns;
    m_style.writeCell(m_file, cell);
    cellAdded(true);
}

void ThumbnailTable::addAlbumCell(AlbumCellFacts album)
{
    album.positionOnPage = m_imagesOnPage;
    album.columns = m_layout.columns;
    m_style.writeAlbumCell(m_file, album);
    cellAdded(false);
}

void ThumbnailTable::cellAdded(bool photo)
{
    ++m_cellsInRow;
    ++m_imagesOnPage;
    if (photo)
        ++m_photosOnPage;
    if (m_cellsInRow == m_layout.columns) {
        m_style.closeRow(m_file, 0);
        ++m_rowsOnPage;
        m_cellsInRow = 0;
    }
    // With 4 columns and 2 rows, the 8th cell closes the page. A single page ignores the row limit
    // and keeps growing. The foot carries the page number, so it is written before the number
    // moves on.
    if (m_layout.pageCount > 1 && m_rowsOnPage == m_layout.rows) {
        m_rowsOnPage = 0;
        writeFoot();
        m_pageClosed = true;
        ++m_pageNo;
    }
}

void ThumbnailTable::finish()
{
    // Ten cells in 4 columns leave 2 in the last row, so 2 fillers are asked for.
    if (m_cellsInRow > 0)
        m_style.closeRow(m_file, m_layout.columns - m_cellsInRow);
    // A last page that was exactly full already has its foot.
    if (!m_pageClosed)
        writeFoot();
}

void ThumbnailTable::writeFoot()
{
    m_style.writeFoot(m_file, {m_layout.firstPageName, m_layout.pageCount, m_pageNo,
                               m_layout.columns, m_photosOnPage,
                               m_layout.photoCount < 0 ? m_layout.imageCount : m_layout.photoCount});
    m_file.close();
}

} // namespace tovi
