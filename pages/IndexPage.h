#pragma once

#include "pages/PageFile.h"

#include <QString>
#include <functional>

namespace tovi {

using LogSink = std::function<void(const QString& message)>;

// Logs "Creating page %d of %d (%s)" before creating the file, opens page pageNo
// (derived from fileName, the first page's full path) into f and writes it down to the
// top navigation row. Errors throw; a failed write leaves f closed.
void writeIndexPageHead(PageFile& f, const QString& fileName, const QString& title,
                        const QString& subtitle, int pageCount, int pageNo, int columns,
                        bool bPassword, const LogSink& addLogLine);

// Writes the rest of the page from the bottom navigation row and closes f.
// fileName: the first page's name (only its file-name part is used).
void writeIndexPageFoot(PageFile& f, const QString& fileName, int pageCount, int pageNo,
                        int columns, int imagesOnPage, int imageCount);

// One thumbnail cell of the table body, with the "<tr>" before it when rowStart.
// Names are raw file names; they are escaped here for links and for display.
void writeThumbnailCell(PageFile& f, bool rowStart, bool bImageHTML, const QString& indexPageName,
                        const QString& imageName, const QString& thumbName, int fullWidth,
                        int fullHeight);

// count empty cells closing an unfinished row, then "</tr>".
void writeFillerCells(PageFile& f, int count);

} // namespace tovi
