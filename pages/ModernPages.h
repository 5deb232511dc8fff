#pragma once

#include "pages/ImagePage.h"
#include "pages/IndexPage.h"
#include "pages/PageFile.h"

#include <QSize>
#include <QString>

// The modern page style: HTML5 pages that fit any screen, from a phone to a desktop.
// They hold the same texts, names and links as the classic pages and escape them the
// same way; what changes is the markup around them. One style sheet and one small
// script, written beside the pages, serve them all.
namespace tovi {

inline constexpr char ModernStyleSheetName[] = "tovi.css";
inline constexpr char ModernScriptName[] = "tovi.js";

// Writes the style sheet and the script into destinationDir as writing says. Errors throw.
void writeModernPageFiles(const QString& destinationDir, const PageWriting& writing = {});

// As writeIndexPageHead: logs, opens page pageNo into f and writes it down to the
// start of the thumbnail list. columns is the count a wide screen shows in a row.
void writeModernIndexPageHead(PageFile& f, const QString& fileName, const QString& title,
                              const QString& subtitle, int pageCount, int pageNo, int columns,
                              bool bPassword, const LogSink& addLogLine);

// Closes the thumbnail list, writes the rest of the page and closes f.
void writeModernIndexPageFoot(PageFile& f, const QString& fileName, int pageCount, int pageNo,
                              int imagesOnPage, int imageCount);

// One thumbnail of an index page. thumbSize is the thumbnail's own size, fullSize the
// size shown under it; comment (markup allowed, may be empty) describes the picture to
// those who cannot see it, else its name does. Pictures below the first rows of the
// page load only as they come near the screen.
struct ModernThumbnail {
    QString imageName;
    QString thumbName;
    QSize thumbSize;
    QSize fullSize;
    QString comment;
    int positionOnPage = 0; // from 0
};
void writeModernThumbnail(PageFile& f, bool bImageHTML, const QString& indexPageName,
                          int columns, const ModernThumbnail& thumbnail);

// As writeImagePage, asking for the comment the same way; imageSize is the size of the
// full-size image as saved. Returns the comment written on the page, "" for none.
QString writeModernImagePage(const QString& title, const QString& destinationDir,
                             const QString& indexPageName, const QString& prevName,
                             const QString& imageName, const QString& nextName, QSize imageSize,
                             int imageNo, int imageCount, bool bComments, bool bPassword,
                             bool countInTitle, bool& askComments,
                             const CommentAsker& askImageComment,
                             const PageWriting& writing = {});

// A comment as an attribute's plain text: tags dropped, white space run together,
// character references kept, & < > " escaped elsewhere, non-ASCII as references.
QString attributeText(const QString& markup);

} // namespace tovi
