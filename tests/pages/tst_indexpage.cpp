/*
 * Checks, byte for byte, the index page markup that classicPageStyle() writes. Each test opens a
 * PageFile in its own temporary directory, lets the style write one part of a page, closes the
 * file and compares its bytes with the expected lines joined by crlf. The head and foot are tested
 * together, while a thumbnail cell and the end of a table row are written alone, so a part can be
 * checked without the parts that would surround it. The expected text comes from tables of rows,
 * partly put together by the small helpers at the top.
 */
#include "common/Error.h"
#include "common/Program.h"
#include "pages/PageNames.h"
#include "pages/PageStyle.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tovi;

namespace {

// The head's lines from <html> to the style sheet's end, the same on every index page.
QStringList headLines(const QString& title)
{
    // The title is put in as it stands, so a caller passes the finished text: page number added,
    // non-ASCII characters already turned into references. The first row of headAndFoot_data
    // spells the same lines out in full, so a change to the head has to be made in both places.
    return {
        "<html>",
        "\t<head>",
        "\t<!-- Tovi homepage: " + QString::fromLatin1(tovi::HomepageAddress) + " -->",
        "\t\t<meta name=\"generator\" content=\"Tovi - Vandrel\">",
        "\t\t<title>" + title + "</title>",
        "\t\t<style type=\"text/css\">",
        "\t\t\tbody,td,tr,div { font-family:arial,verdana,helvetica; font-size:10px }",
        "\t\t\t.title { font-family:arial,verdana,helvetica; font-size:16px; font-weight:bold; color: #000000;}",
        "\t\t\t.subtitle { font-family:arial,verdana,helvetica; font-size:13px; font-weight:bold; color: #000000;}",
        "\t\t\ta { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:none}",
        "\t\t\ta:hover { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:underline overline}",
        "\t\t\ta.navigation { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:none}",
        "\t\t\ta.navigation:hover { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:underline overline}",
        "\t\t\ta.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:none}",
        "\t\t\ta.nav_selected:hover { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:underline overline}",
        "\t\t</style>",
        "\t</head>",
        "\t<body bgcolor=#ffffff>",
        "\t\t<div align=center>",
    };
}

// A list of one line rather than a string, so that it joins with + between the title lines and the
// navigation row.
const QStringList tableStart = {
    "\t\t\t<br><table summary=\"Thumbnail images\" bgcolor=\"#000000\" align=center border=0 cellpadding=1 cellspacing=1>",
};

// The argument finishes the colspan attribute as well as giving the text: "5>20 of 95 images" is
// the span of 5, the bracket that ends the opening tag, and the cell's words.
QStringList footLines(const QString& count)
{
    // The first line begins with four blanks and two tabs, unlike its neighbours. The comparison
    // is by bytes, so tidying the white space here makes the rows that use it fail.
    return {
        "    \t\t<tr bgcolor=\"#cccccc\" align=center>",
        "\t\t\t\t\t<td align=right colspan=" + count + "</td></td>",
        "\t\t\t\t</tr>",
        "\t\t\t</table>",
        "\t\t<font color=\"ffffff\">This Gallery was created with Tovi</font>",
        "\t\t</div>",
        "\t</body>",
        "</html>",
    };
}

// Takes span and content in one string, as footLines does: "2>&nbsp;" is a cell across two columns
// that holds just a blank, which is what a gallery of one page gets in place of links.
QStringList navigationRow(const QString& cell)
{
    return {"\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>", "\t\t\t\t\t<td colspan=" + cell + "</td>",
            "\t\t\t\t</tr>"};
}

} // namespace

// Qt Test runs the private slots in the order they are declared. The class has no fields and no
// set-up slot, so a test can be run alone or moved without changing the others.
class TestIndexPage : public QObject {
    Q_OBJECT

private slots:
    // A slot whose name ends in _data is not a test of its own: it fills the table, and the slot
    // with the same name before that ending then runs once for each row.
    void headAndFoot_data();
    void headAndFoot();
    void thumbnailCell_data();
    void thumbnailCell();
    void fillerCells_data();
    void fillerCells();
};

// The rows vary what changes the head and foot: the password line, the subtitle, one page or
// several, an empty title and characters outside ASCII.
void TestIndexPage::headAndFoot_data()
{
    // Values in a row are matched to these columns by position, and their types must agree with
    // the column's, so a new column needs a value at the same place in each row.
    QTest::addColumn<QString>("firstPageName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("pageNo");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("password");
    QTest::addColumn<int>("imagesOnPage");
    QTest::addColumn<int>("imageCount");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QByteArray>("expected");

    // With the password the include line comes before the html tag. One page of one gives a
    // navigation row with a blank across the 3 columns and no second such row above the count,
    // which reads "3 of 3 images".
    QTest::newRow("one page with password and subtitle")
        << "default.asp" << "Holiday" << "Summer 2003" << 1 << 1 << 3 << true << 3 << 3
        << "default.asp"
        << crlf({
               "<!--#include file=_include.asp-->",
               "<html>",
               "\t<head>",
               "\t<!-- Tovi homepage: " + QString::fromLatin1(tovi::HomepageAddress) + " -->",
               "\t\t<meta name=\"generator\" content=\"Tovi - Vandrel\">",
               "\t\t<title>Holiday - page 1 of 1</title>",
               "\t\t<style type=\"text/css\">",
               "\t\t\tbody,td,tr,div { font-family:arial,verdana,helvetica; font-size:10px }",
               "\t\t\t.title { font-family:arial,verdana,helvetica; font-size:16px; font-weight:bold; color: #000000;}",
               "\t\t\t.subtitle { font-family:arial,verdana,helvetica; font-size:13px; font-weight:bold; color: #000000;}",
               "\t\t\ta { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:none}",
               "\t\t\ta:hover { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:underline overline}",
               "\t\t\ta.navigation { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:none}",
               "\t\t\ta.navigation:hover { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:underline overline}",
               "\t\t\ta.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:none}",
               "\t\t\ta.nav_selected:hover { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:underline overline}",
               "\t\t</style>",
               "\t</head>",
               "\t<body bgcolor=#ffffff>",
               "\t\t<div align=center>",
               "\t\t\t<div class=\"title\">Holiday</div>",
               "\t\t\t<div class=\"subtitle\">Summer 2003</div>",
               "\t\t\t<br><table summary=\"Thumbnail images\" bgcolor=\"#000000\" align=center border=0 cellpadding=1 cellspacing=1>",
               "\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>",
               "\t\t\t\t\t<td colspan=3>&nbsp;</td>",
               "\t\t\t\t</tr>",
               "    \t\t<tr bgcolor=\"#cccccc\" align=center>",
               "\t\t\t\t\t<td align=right colspan=3>3 of 3 images</td></td>",
               "\t\t\t\t</tr>",
               "\t\t\t</table>",
               "\t\t<font color=\"ffffff\">This Gallery was created with Tovi</font>",
               "\t\t</div>",
               "\t</body>",
               "</html>",
           });

    // Page 1 keeps the name given for the first page, default.asp; later ones are named by number
    // with the same extension. On page 4 Previous therefore leads to page3.asp and Next to
    // page5.asp. The current page stays a link and differs by its class alone.
    const QString nav4of5 = "<a class=navigation href=\"page3.asp\">&laquo; Previous</a>"
                            " | <a class=navigation href=\"default.asp\">1</a>"
                            " | <a class=navigation href=\"page2.asp\">2</a>"
                            " | <a class=navigation href=\"page3.asp\">3</a>"
                            " | <a class=nav_selected href=\"page4.asp\">4</a>"
                            " | <a class=navigation href=\"page5.asp\">5</a>"
                            " | <a class=navigation href=\"page5.asp\">Next &raquo;</a></td>";
    // The same navigation row is expected twice, before the cells and before the count. The empty
    // subtitle leaves no line behind, and 20 images on this page out of 95 give "20 of 95 images".
    QTest::newRow("page 4 of 5 goes to page4 with navigation on top and bottom")
        << "default.asp" << "Holiday" << "" << 5 << 4 << 5 << false << 20 << 95 << "page4.asp"
        << crlf(headLines("Holiday - page 4 of 5")
                + QStringList{"\t\t\t<div class=\"title\">Holiday</div>"} + tableStart
                + navigationRow("5>" + nav4of5) + navigationRow("5>" + nav4of5)
                + footLines("5>20 of 95 images"));

    // The page title falls back to "Tovi Gallery", but the heading on the page does not: its div
    // is still written, with nothing in it. An empty subtitle, in contrast, drops its whole line.
    QTest::newRow("empty title: default in the page title only")
        << "index.html" << "" << "" << 1 << 1 << 2 << false << 2 << 2 << "index.html"
        << crlf(headLines("Tovi Gallery - page 1 of 1")
                + QStringList{"\t\t\t<div class=\"title\"></div>"} + tableStart
                + navigationRow("2>&nbsp;") + footLines("2>2 of 2 images"));

    // Tags, the ampersand and the percent sign pass through unchanged. The last character of the
    // subtitle takes two UTF-16 units in a QString but must come out as one reference, 128512,
    // which is hexadecimal 1F600.
    QTest::newRow("markup in texts stays, non-ASCII as references")
        << "index.html" << u"<i>Blåbær</i> & 100%"_qs << u"Ærø \U0001F600"_qs << 1 << 1 << 4
        << false << 1 << 1 << "index.html"
        << crlf(headLines("<i>Bl&#229;b&#230;r</i> & 100% - page 1 of 1")
                + QStringList{"\t\t\t<div class=\"title\"><i>Bl&#229;b&#230;r</i> & 100%</div>",
                              "\t\t\t<div class=\"subtitle\">&#198;r&#248; &#128512;</div>"}
                + tableStart + navigationRow("4>&nbsp;") + footLines("4>1 of 1 images"));
}

// Writes the foot straight after the head, with no cells between, which is why the expected text
// goes from the navigation row directly to the foot lines.
void TestIndexPage::headAndFoot()
{
    // QFETCH looks the column up by the variable's name, so the name and type must be the same as
    // in addColumn.
    QFETCH(QString, firstPageName);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(int, pageCount);
    QFETCH(int, pageNo);
    QFETCH(int, columns);
    QFETCH(bool, password);
    QFETCH(int, imagesOnPage);
    QFETCH(int, imageCount);
    QFETCH(QString, pageName);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString pagePath = dir.filePath(pageName);
    const auto style = classicPageStyle();
    PageFile f;
    f.open(pagePath);
    // The braces fill the structs by position. Several neighbours are plain int, so swapping
    // pageCount and pageNo would still compile. Both calls get the same page facts, from which the
    // upper and lower navigation are made.
    style->openIndexPage(f, {firstPageName, title, subtitle, pageCount, pageNo, columns, password});
    style->writeFoot(f, {firstPageName, pageCount, pageNo, columns, imagesOnPage, imageCount});
    f.close();
    QCOMPARE(fileBytes(pagePath), expected);
}

// rowStart and imageHTML are not handed to the style as they are: thumbnailCell turns them into a
// position and a page name.
void TestIndexPage::thumbnailCell_data()
{
    QTest::addColumn<bool>("rowStart");
    QTest::addColumn<bool>("imageHTML");
    QTest::addColumn<QString>("indexPageName");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<QString>("thumbName");
    QTest::addColumn<QByteArray>("expected");

    // The image page takes the image's base name and the index page's extension, so photo_1.jpg
    // listed on index.html links to photo_1.html.
    QTest::newRow("row start, linked to its image page")
        << true << true << "index.html" << "photo_1.jpg" << "photo_1_tn.jpg"
        << crlf({
               "<tr>",
               "\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom align=center>",
               "\t\t\t\t\t\t<a href=\"photo_1.html\">",
               "\t\t\t\t\t\t      <img alt=\"photo_1.jpg\" hspace=5 vspace=5 border=0 src=\"photo_1_tn.jpg\"><br>photo_1.jpg",
               "           </a>",
               "                 <br>600x450",
               "\t\t\t\t\t</td>",
           });
    // Without an image page the lines that open and close the link disappear, while the image line
    // keeps its exact indentation.
    QTest::newRow("inside a row, thumbnails only")
        << false << false << "index.html" << "photo_1.jpg" << "photo_1_tn.jpg"
        << crlf({
               "\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom align=center>",
               "\t\t\t\t\t\t      <img alt=\"photo_1.jpg\" hspace=5 vspace=5 border=0 src=\"photo_1_tn.jpg\"><br>photo_1.jpg",
               "                 <br>600x450",
               "\t\t\t\t\t</td>",
           });
    // The same name is written in two ways. In links the ampersand, quote, percent, hash and
    // question mark become percent escapes, while blanks and angle brackets stay. In the alt text
    // and caption the ampersand, quotes and brackets become entities and the rest stays. The index
    // page's extension is encoded along with the link, so h%m ends up as h%25m.
    QTest::newRow("markup and link characters in names")
        << false << true << "index.h%m" << "tom & \"jerry\" <1> 100%#?.jpg"
        << "tn_tom & \"jerry\" <1> 100%#?.jpg"
        << crlf({
               "\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom align=center>",
               "\t\t\t\t\t\t<a href=\"tom %26 %22jerry%22 <1> 100%25%23%3F.h%25m\">",
               "\t\t\t\t\t\t      <img alt=\"tom &amp; &quot;jerry&quot; &lt;1&gt; 100%#?.jpg\" hspace=5 vspace=5 border=0 src=\"tn_tom %26 %22jerry%22 <1> 100%25%23%3F.jpg\"><br>tom &amp; &quot;jerry&quot; &lt;1&gt; 100%#?.jpg",
               "           </a>",
               "                 <br>600x450",
               "\t\t\t\t\t</td>",
           });
    // A letter such as å is two UTF-8 bytes in a link, %C3%A5, but one decimal reference, 229, in
    // text.
    QTest::newRow("non-ASCII names")
        << false << true << "default.asp" << u"blåbær.jpg"_qs << u"blåbær_tn.jpg"_qs
        << crlf({
               "\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom align=center>",
               "\t\t\t\t\t\t<a href=\"bl%C3%A5b%C3%A6r.asp\">",
               "\t\t\t\t\t\t      <img alt=\"bl&#229;b&#230;r.jpg\" hspace=5 vspace=5 border=0 src=\"bl%C3%A5b%C3%A6r_tn.jpg\"><br>bl&#229;b&#230;r.jpg",
               "           </a>",
               "                 <br>600x450",
               "\t\t\t\t\t</td>",
           });
}

void TestIndexPage::thumbnailCell()
{
    QFETCH(bool, rowStart);
    QFETCH(bool, imageHTML);
    QFETCH(QString, indexPageName);
    QFETCH(QString, imageName);
    QFETCH(QString, thumbName);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.html"));
    PageFile f;
    f.open(path);
    CellFacts cell;
    cell.imageName = imageName;
    cell.thumbName = thumbName;
    // An empty page name is how the style learns that there is no image page to link to.
    cell.pageName = imageHTML ? pageNameOf(imageName, indexPageName) : QString();
    cell.fullSize = QSize(600, 450);
    // Positions count from 0: with 5 columns, position 5 is the first cell of the second row and
    // gets the line that opens a row, while 6 is the cell after it and does not.
    cell.positionOnPage = rowStart ? 5 : 6;
    cell.columns = 5;
    classicPageStyle()->writeCell(f, cell);
    f.close();
    QCOMPARE(fileBytes(path), expected);
}

// The count is the number of empty cells needed to fill up the row. With 0 the row's end is still
// written, so closing a full row is not a call that does nothing.
void TestIndexPage::fillerCells_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");
    const QString filler = "\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=top align=center>&nbsp;</td>";
    QTest::newRow("a full row: its end alone") << 0 << crlf({"</tr>"});
    QTest::newRow("one cell") << 1 << crlf({filler, "</tr>"});
    QTest::newRow("three cells") << 3 << crlf({filler, filler, filler, "</tr>"});
}

void TestIndexPage::fillerCells()
{
    QFETCH(int, count);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.html"));
    PageFile f;
    f.open(path);
    // No cell or row start is written first, so the expected bytes begin with the filler or the
    // row's end itself.
    classicPageStyle()->closeRow(f, count);
    f.close();
    QCOMPARE(fileBytes(path), expected);
}

// This main creates no GUI application, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in a source file instead of a header.
QTEST_GUILESS_MAIN(TestIndexPage)
#include "tst_indexpage.moc"
