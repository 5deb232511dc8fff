/*
 * Writes the HTML of one thumbnail index page, line by line, into a PageFile that the caller
 * passes to every call. The head function opens the file and writes as far as the top navigation
 * row, cells and fillers then add the table body, and the foot function ends the table and the
 * page and closes the file. Nothing is remembered between these calls, so the caller keeps track
 * of where rows start and how many cells are left over.
 */
#include "pages/IndexPage.h"

#include "pages/HtmlText.h"
#include "pages/Navigation.h"
#include "pages/PageNames.h"
#include "pages/PageTexts.h"

namespace tovi {

namespace {

// navigation goes in as finished markup, unescaped. columns has to match the number of cells in a
// thumbnail row, or the bar won't span the table.
void writeNavigationRow(PageFile& f, int columns, const QString& navigation)
{
    f.writeLine(QStringLiteral("\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t<td colspan=") + QString::number(columns)
                + QLatin1Char('>') + navigation + QStringLiteral("</td>"));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
}

} // namespace

void writeIndexPageHead(PageFile& f, const QString& fileName, const QString& title,
                        const QString& subtitle, int pageCount, int pageNo, int columns,
                        bool bPassword, const LogSink& addLogLine)
{
    // Each page lies in the folder of the first page, and its name comes from the first page's
    // name and pageNo. So fileName stays the first page's path for later pages too.
    const QString firstPageName = fileNameOf(fileName);
    const QString pagePath = folderOf(fileName) + indexPageName(firstPageName, pageNo);
    // The three values are filled in by one arg call, so a "%1" inside the path is not taken for a
    // placeholder.
    addLogLine(QString::fromLatin1(CreatingPageFormat)
                   .arg(QString::number(pageNo), QString::number(pageCount), pagePath));
    f.open(pagePath);

    // The fallback serves the title element only; the visible heading further down gets the title
    // as given.
    const QString displayTitle = title.isEmpty() ? QStringLiteral("Tovi Gallery") : title;
    if (bPassword)
        f.writeLine(QStringLiteral("<!--#include file=_include.asp-->"));
    f.writeLine(QStringLiteral("<html>"));
    f.writeLine(QStringLiteral("\t<head>"));
    f.writeLine(QStringLiteral("\t<!-- Tovi homepage: ") + QLatin1String(HomepageAddress)
                + QStringLiteral(" -->"));
    f.writeLine(QStringLiteral("\t\t<meta name=\"generator\" content=\"Tovi - Vandrel\">"));
    f.writeLine(QStringLiteral("\t\t<title>") + htmlText(displayTitle) + QStringLiteral(" - page ")
                + QString::number(pageNo) + QStringLiteral(" of ") + QString::number(pageCount)
                + QStringLiteral("</title>"));
    f.writeLine(QStringLiteral("\t\t<style type=\"text/css\">"));
    f.writeLine(QLatin1String(BodyStyle));
    f.writeLine(QStringLiteral("\t\t\t.title { font-family:arial,verdana,helvetica; font-size:16px; font-weight:bold; color: #000000;}"));
    f.writeLine(QStringLiteral("\t\t\t.subtitle { font-family:arial,verdana,helvetica; font-size:13px; font-weight:bold; color: #000000;}"));
    for (const char* style : LinkStyles)
        f.writeLine(QLatin1String(style));
    f.writeLine(QLatin1String(SelectedHoverStyle));
    f.writeLine(QStringLiteral("\t\t</style>"));
    f.writeLine(QStringLiteral("\t</head>"));
    f.writeLine(QStringLiteral("\t<body bgcolor=#ffffff>"));
    f.writeLine(QStringLiteral("\t\t<div align=center>"));
    f.writeLine(QStringLiteral("\t\t\t<div class=\"title\">") + htmlText(title) + QStringLiteral("</div>"));
    if (!subtitle.isEmpty())
        f.writeLine(QStringLiteral("\t\t\t<div class=\"subtitle\">") + htmlText(subtitle)
                    + QStringLiteral("</div>"));
    f.writeLine(QStringLiteral("\t\t\t<br><table summary=\"Thumbnail images\" bgcolor=\"#000000\" align=center border=0 cellpadding=1 cellspacing=1>"));
    // This row is written for a single page too; the one in the foot needs more than one page.
    writeNavigationRow(f, columns, pageNavigation(pageCount, pageNo, firstPageName));
}

void writeIndexPageFoot(PageFile& f, const QString& fileName, int pageCount, int pageNo,
                        int columns, int imagesOnPage, int imageCount)
{
    if (pageCount > 1)
        writeNavigationRow(f, columns, pageNavigation(pageCount, pageNo, fileNameOf(fileName)));
    f.writeLine(QStringLiteral("    \t\t<tr bgcolor=\"#cccccc\" align=center>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t<td align=right colspan=") + QString::number(columns)
                + QLatin1Char('>') + QString::number(imagesOnPage) + QStringLiteral(" of ")
                + QString::number(imageCount) + QStringLiteral(" images</td></td>"));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
    f.writeLine(QStringLiteral("\t\t\t</table>"));
    f.writeLine(QStringLiteral("\t\t<font color=\"ffffff\">This Gallery was created with Tovi</font>"));
    f.writeLine(QStringLiteral("\t\t</div>"));
    f.writeLine(QStringLiteral("\t</body>"));
    f.writeLine(QStringLiteral("</html>"));
    f.close();
}

void writeThumbnailCell(PageFile& f, bool rowStart, bool bImageHTML, const QString& indexPageName,
                        const QString& imageName, const QString& thumbName, int fullWidth,
                        int fullHeight)
{
    // Escaped once for both the alt text and the caption, so neither use may escape it again.
    const QString shownName = htmlName(imageName);
    if (rowStart)
        f.writeLine(QStringLiteral("<tr>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom align=center>"));
    // The link target is worked out by pageNameOf, so the image page has to be saved under that
    // same name. The closing tag below depends on the same flag.
    if (bImageHTML)
        f.writeLine(QStringLiteral("\t\t\t\t\t\t<a href=\"")
                    + linkTarget(pageNameOf(imageName, indexPageName)) + QStringLiteral("\">"));
    f.writeLine(QStringLiteral("\t\t\t\t\t\t      <img alt=\"") + shownName
                + QStringLiteral("\" hspace=5 vspace=5 border=0 src=\"") + linkTarget(thumbName)
                + QStringLiteral("\"><br>") + shownName);
    if (bImageHTML)
        f.writeLine(QStringLiteral("           </a>"));
    // The size stands outside the link and is that of the full image, not the thumbnail's.
    f.writeLine(QStringLiteral("                 <br>") + QString::number(fullWidth)
                + QLatin1Char('x') + QString::number(fullHeight));
    f.writeLine(QStringLiteral("\t\t\t\t\t</td>"));
}

// With 4 columns and 10 images the last row holds 2, so count is 2. A count of 0 adds no cell but
// still ends the row.
void writeFillerCells(PageFile& f, int count)
{
    for (int i = 0; i < count; ++i)
        f.writeLine(QStringLiteral("\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=top align=center>&nbsp;</td>"));
    f.writeLine(QStringLiteral("</tr>"));
}

} // namespace tovi
