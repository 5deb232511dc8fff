/*
 * Writes a gallery's index pages and image pages as HTML table markup, line by line, into a
 * PageFile that the caller opens and closes. An index page takes several calls: openIndexPage
 * leaves a table open, the cell writers fill it, closeRow ends a row, and writeFoot closes the
 * table and the document. The class holds no state between those calls, so positions and counts
 * arrive with each call's facts and the order is the caller's duty. An image page is written whole
 * by one call. Titles, names and links pass through the HtmlText.h functions on their way in.
 */
#include "pages/HtmlText.h"
#include "pages/Navigation.h"
#include "pages/PageNames.h"
#include "pages/PageStyle.h"
#include "pages/PageTexts.h"

namespace tovi {

namespace {

// Plain decimal digits without digit grouping, so the result fits attributes such as colspan as
// well as text.
QString number(int value)
{
    return QString::number(value);
}

// One cell spans the whole grid, so columns must match the cells per row. The navigation goes in
// unescaped and has to be finished HTML.
void writeIndexNavigationRow(PageFile& f, int columns, const QString& navigation)
{
    f.writeLine(QStringLiteral("\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t<td colspan=") + number(columns) + QLatin1Char('>')
                + navigation + QStringLiteral("</td>"));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
}

void writeGeneratorLine(PageFile& f)
{
    f.writeLine(QStringLiteral("\t\t<meta name=\"generator\" content=\"") + GeneratorName
                + QStringLiteral("\">"));
}

// Ends the centring div, the body and the document that both kinds of page leave open. The table
// must be closed before this is called.
void writeClosingLines(PageFile& f)
{
    f.writeLine(QStringLiteral("\t\t<font color=\"ffffff\">") + MadeWithLine + QStringLiteral("</font>"));
    f.writeLine(QStringLiteral("\t\t</div>"));
    f.writeLine(QStringLiteral("\t</body>"));
    f.writeLine(QStringLiteral("</html>"));
}

// One cell of an image page's navigation row: the whole cell follows the link.
struct NavigationCell {
    // Stops inside the onclick attribute, just after window.location=, where cellLine adds the
    // quoted address.
    QString start;
    QString target; // already a link target
    QString alignment;
    // Begins with the quote and bracket that end the link's opening tag, and finishes both the
    // link and the cell.
    QString label;
};

// The pieces are valid markup only when joined in this order, since start leaves an attribute open
// and label closes the href. The target goes in twice: as a single-quoted script string, which
// needs scriptString, and in the href as it is. For a'b.html the script gets a\'b.html while the
// href keeps a'b.html.
QString cellLine(const NavigationCell& cell)
{
    return cell.start + QLatin1Char('\'') + scriptString(cell.target)
        + QStringLiteral("'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" "
                         "onMouseOut=\"this.style.backgroundColor='';\" align=")
        + cell.alignment + QStringLiteral("><a class=nav_selected href=\"") + cell.target
        + cell.label;
}

// Taking the array by reference fixes its size, so a row with other than three cells does not
// compile. The picture cell's colspan of 3 relies on this.
void writeImageNavigationRow(PageFile& f, const NavigationCell (&cells)[3])
{
    f.writeLine(QStringLiteral("\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>"));
    for (const NavigationCell& cell : cells)
        f.writeLine(cellLine(cell));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
}

// The trail above an album's pages: links up, the page's own album last.
QString trailLine(const QList<Crumb>& trail)
{
    QStringList crumbs;
    // An empty link marks a crumb that is shown as plain text instead of a link.
    for (const Crumb& crumb : trail)
        crumbs << (crumb.link.isEmpty() ? htmlText(crumb.title)
                                        : QStringLiteral("<a href=\"") + pathTarget(crumb.link) + QStringLiteral("\">")
                                              + htmlText(crumb.title) + QStringLiteral("</a>"));
    return QStringLiteral("\t\t\t<div class=\"subtitle\">") + crumbs.join(QStringLiteral(" &gt; "))
        + QStringLiteral("</div>");
}

class ClassicPages : public PageStyle {
public:
    void openIndexPage(PageFile& f, const IndexPageFacts& page) const override;
    void writeCell(PageFile& f, const CellFacts& cell) const override;
    void writeAlbumCell(PageFile& f, const AlbumCellFacts& album) const override;
    void closeRow(PageFile& f, int emptyCells) const override;
    void writeFoot(PageFile& f, const FootFacts& foot) const override;
    void writeImagePage(PageFile& f, const ImagePageFacts& page) const override;

private:
    static void writeImageHead(PageFile& f, const ImagePageFacts& page);
};

// Returns with the table open and its navigation row complete, ready for the first cell to open a
// row.
void ClassicPages::openIndexPage(PageFile& f, const IndexPageFacts& page) const
{
    // The substitute name is used in the title element alone. The heading in the body takes
    // page.title as it is, so it is empty for an untitled gallery.
    const QString displayTitle = page.title.isEmpty() ? UntitledGallery : page.title;
    // Goes out before the html tag, so whatever it includes comes ahead of the page's own content.
    if (page.passwordProtect)
        f.writeLine(IncludeLine);
    f.writeLine(QStringLiteral("<html>"));
    f.writeLine(QStringLiteral("\t<head>"));
    f.writeLine(QStringLiteral("\t<!-- Tovi homepage: ") + QLatin1String(HomepageAddress)
                + QStringLiteral(" -->"));
    writeGeneratorLine(f);
    f.writeLine(QStringLiteral("\t\t<title>") + htmlText(displayTitle) + QStringLiteral(" - page ")
                + number(page.pageNo) + QStringLiteral(" of ") + number(page.pageCount)
                + QStringLiteral("</title>"));
    f.writeLine(QStringLiteral("\t\t<style type=\"text/css\">"));
    f.writeLine(QLatin1String(BodyStyle));
    f.writeLine(QStringLiteral("\t\t\t.title { font-family:arial,verdana,helvetica; font-size:16px; font-weight:bold; color: #000000;}"));
    f.writeLine(QStringLiteral("\t\t\t.subtitle { font-family:arial,verdana,helvetica; font-size:13px; font-weight:bold; color: #000000;}"));
    // Among CSS rules of equal specificity the later one wins, so the order of these style lines
    // matters.
    for (const char* style : LinkStyles)
        f.writeLine(QLatin1String(style));
    f.writeLine(QLatin1String(SelectedHoverStyle));
    f.writeLine(QStringLiteral("\t\t</style>"));
    f.writeLine(QStringLiteral("\t</head>"));
    f.writeLine(QStringLiteral("\t<body bgcolor=#ffffff>"));
    f.writeLine(QStringLiteral("\t\t<div align=center>"));
    f.writeLine(QStringLiteral("\t\t\t<div class=\"title\">") + htmlText(page.title) + QStringLiteral("</div>"));
    // The subtitle and the trail leave no line behind when empty, unlike the title, whose div is
    // written either way.
    if (!page.subtitle.isEmpty())
        f.writeLine(QStringLiteral("\t\t\t<div class=\"subtitle\">") + htmlText(page.subtitle)
                    + QStringLiteral("</div>"));
    if (!page.trail.isEmpty())
        f.writeLine(trailLine(page.trail));
    f.writeLine(QStringLiteral("\t\t\t<br><table summary=\"Thumbnail images\" bgcolor=\"#000000\" align=center border=0 cellpadding=1 cellspacing=1>"));
    // Written even when there is a single page; writeFoot repeats it at the bottom only when there
    // are more.
    writeIndexNavigationRow(f, page.columns,
                            pageNavigation(page.pageCount, page.pageNo, page.firstPageName));
}

// Opens a table row when the position is a multiple of columns: with 4 columns, positions 0, 4 and
// 8 start rows. The row's end is left to closeRow, which the caller must call before the next row
// starts. columns must not be 0, as the remainder divides by it.
void ClassicPages::writeCell(PageFile& f, const CellFacts& cell) const
{
    const QString shownName = htmlName(cell.imageName);
    if (cell.positionOnPage % cell.columns == 0)
        f.writeLine(QStringLiteral("<tr>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom align=center>"));
    // An empty pageName leaves the thumbnail without a link. The test is repeated below for the
    // closing tag, and the two must stay alike or the anchor is left unbalanced.
    if (!cell.pageName.isEmpty())
        f.writeLine(QStringLiteral("\t\t\t\t\t\t<a href=\"") + linkTarget(cell.pageName)
                    + QStringLiteral("\">"));
    f.writeLine(QStringLiteral("\t\t\t\t\t\t      <img alt=\"") + shownName
                + QStringLiteral("\" hspace=5 vspace=5 border=0 src=\"") + linkTarget(cell.thumbName)
                + QStringLiteral("\"><br>") + shownName);
    if (!cell.pageName.isEmpty())
        f.writeLine(QStringLiteral("           </a>"));
    f.writeLine(QStringLiteral("                 <br>") + number(cell.fullSize.width())
                + QLatin1Char('x') + number(cell.fullSize.height()));
    f.writeLine(QStringLiteral("\t\t\t\t\t</td>"));
}

// Follows the same row rule as writeCell, so album and image cells can share a table if their
// positions run on without a gap. Unlike there, the link is written unconditionally.
void ClassicPages::writeAlbumCell(PageFile& f, const AlbumCellFacts& album) const
{
    const QString shownTitle = htmlText(album.title);
    if (album.positionOnPage % album.columns == 0)
        f.writeLine(QStringLiteral("<tr>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom align=center>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t\t<a href=\"") + pathTarget(album.link) + QStringLiteral("\">"));
    // Stays empty for an album without a thumbnail, whose cell then shows just the title and the
    // count.
    QString picture;
    if (!album.thumbName.isEmpty())
        picture = QStringLiteral("<img alt=\"\" hspace=5 vspace=5 border=0 src=\"") + pathTarget(album.thumbName)
            + QStringLiteral("\"><br>");
    f.writeLine(QStringLiteral("\t\t\t\t\t\t      ") + picture + QStringLiteral("<b>") + shownTitle
                + QStringLiteral("</b>"));
    f.writeLine(QStringLiteral("           </a>"));
    f.writeLine(QStringLiteral("                 <br>") + htmlText(albumCountText(album)));
    f.writeLine(QStringLiteral("\t\t\t\t\t</td>"));
}

// emptyCells is what the row still lacks: 6 images in 4 columns leave 2 in the last row, so 2 are
// filled in. With 0 the row is just closed. The fillers are white because the table's own
// background is black and would show in the gap.
void ClassicPages::closeRow(PageFile& f, int emptyCells) const
{
    for (int i = 0; i < emptyCells; ++i)
        f.writeLine(QStringLiteral("\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=top align=center>&nbsp;</td>"));
    f.writeLine(QStringLiteral("</tr>"));
}

// Expects the last row to be closed already. After this the document is complete and nothing more
// may be written to it.
void ClassicPages::writeFoot(PageFile& f, const FootFacts& foot) const
{
    if (foot.pageCount > 1)
        writeIndexNavigationRow(f, foot.columns,
                                pageNavigation(foot.pageCount, foot.pageNo, foot.firstPageName));
    f.writeLine(QStringLiteral("    \t\t<tr bgcolor=\"#cccccc\" align=center>"));
    f.writeLine(QStringLiteral("\t\t\t\t\t<td align=right colspan=") + number(foot.columns)
                + QLatin1Char('>') + number(foot.imagesOnPage) + QStringLiteral(" of ")
                + number(foot.imageCount) + QStringLiteral(" images</td></td>"));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
    f.writeLine(QStringLiteral("\t\t\t</table>"));
    writeClosingLines(f);
}

// Writes everything up to the end of the head; the body is opened by writeImagePage.
void ClassicPages::writeImageHead(PageFile& f, const ImagePageFacts& page)
{
    if (page.passwordProtect)
        f.writeLine(IncludeLine);
    f.writeLine(QStringLiteral("<html>"));
    f.writeLine(QStringLiteral("<head>"));
    writeGeneratorLine(f);
    f.writeLine(QStringLiteral("\t\t<title>") + htmlText(page.title) + QStringLiteral("</title>"));
    f.writeLine(QStringLiteral("\t\t<style type=\"text/css\">"));
    f.writeLine(QLatin1String(BodyStyle));
    for (const char* style : LinkStyles)
        f.writeLine(QLatin1String(style));
    // Image pages also style a bare .nav_selected, between the link rules.
    f.writeLine(QStringLiteral("\t\t\t.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #000000; font-weight:bold; text-decoration:none}"));
    f.writeLine(QLatin1String(SelectedHoverStyle));
    f.writeLine(QStringLiteral("\t\t</style>"));
    f.writeLine(QStringLiteral("\t</head>"));
}

// Builds the navigation cells once and writes the same row above and below the picture.
void ClassicPages::writeImagePage(PageFile& f, const ImagePageFacts& page) const
{
    const QString indexTarget = linkTarget(page.indexPageName);
    // Takes an image's name, not its page's. The page name is formed first and encoded afterwards,
    // so that pageNameOf works on the real file name.
    const auto pageTarget = [&](const QString& name) {
        return linkTarget(pageNameOf(name, page.indexPageName));
    };
    // The side cells take a third of the width each, and the middle one, which states no width,
    // gets what remains.
    const QString sideStart = QStringLiteral(
        "\t\t\t\t\t<td width=33% bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location=");
    const QString middleStart = QStringLiteral(
        "\t\t\t\t\t<td bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location=");
    // Where a neighbour is missing, the cell leads back to the index and says so. A lone image
    // thus has three links to the index.
    const NavigationCell cells[3] = {
        page.previousName.isEmpty()
            ? NavigationCell{sideStart, indexTarget, QStringLiteral("left"),
                             QStringLiteral("\">&laquo; Index</a></td>")}
            : NavigationCell{sideStart, pageTarget(page.previousName), QStringLiteral("left"),
                             QStringLiteral("\">&laquo; Previous</a></td>")},
        NavigationCell{middleStart, indexTarget, QStringLiteral("center"),
                       QStringLiteral("\">Home</a></td>")},
        page.nextName.isEmpty()
            ? NavigationCell{sideStart, indexTarget, QStringLiteral("right"),
                             QStringLiteral("\">Index &raquo;</a></td>")}
            : NavigationCell{sideStart, pageTarget(page.nextName), QStringLiteral("right"),
                             QStringLiteral("\">Next &raquo;</a></td>")},
    };

    writeImageHead(f, page);
    f.writeLine(QStringLiteral("\t<body bgcolor=#ffffff>"));
    f.writeLine(QStringLiteral("\t\t<div align=center>"));
    if (!page.trail.isEmpty())
        f.writeLine(trailLine(page.trail));
    f.writeLine(QStringLiteral("\t\t\t<table summary=\"Image\" bgcolor=\"#000000\" align=center border=0 cellpadding=5 cellspacing=1>"));
    writeImageNavigationRow(f, cells);
    f.writeLine(QStringLiteral("\t\t\t\t<tr>"));
    // A fitted width of 640 gives a cell of 655, a little wider than the picture.
    f.writeLine(QStringLiteral("\t\t\t\t\t<td width=") + number(page.fittedSize.width() + 15)
                + QStringLiteral(" colspan=3 bgcolor=\"#ffffff\" valign=top align=center>"));
    f.writeLine(htmlName(page.imageName) + QStringLiteral("<br>"));
    // A click on the picture moves on to the next page, and from the last image back to the index.
    f.writeLine(QStringLiteral("\t\t\t\t\t\t<a href=\"")
                + (page.nextName.isEmpty() ? indexTarget : pageTarget(page.nextName))
                + QStringLiteral("\">"));
    f.writeLine(QStringLiteral("           <img vspace=1 border=0 src=\"") + linkTarget(page.imageName)
                + QStringLiteral("\"></a>"));
    // Tests whether a comment is there, not whether it has text: an empty one still writes its
    // line break. Markup in the comment takes effect, whereas the details below are escaped by
    // htmlName.
    if (page.comment)
        f.writeLine(QStringLiteral("           <br>") + htmlText(*page.comment));
    if (!page.details.isEmpty())
        f.writeLine(QStringLiteral("           <br>") + htmlName(page.details));
    f.writeLine(QStringLiteral("\t\t\t\t\t</td>"));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
    writeImageNavigationRow(f, cells);
    f.writeLine(QStringLiteral("\t\t\t</table>"));
    // The number is printed unadjusted, so the caller has to count from 1 for the first page to
    // read as 1.
    f.writeLine(number(page.imageNo) + QStringLiteral(" of ") + number(page.imageCount)
                + QStringLiteral("<br>"));
    writeClosingLines(f);
}

} // namespace

// The class is local to this file, so other code gets one through this function and owns the
// result. It is destroyed through a PageStyle pointer, which requires a virtual destructor there.
std::unique_ptr<PageStyle> classicPageStyle()
{
    return std::make_unique<ClassicPages>();
}

} // namespace tovi
