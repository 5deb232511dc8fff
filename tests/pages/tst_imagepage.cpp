/*
 * Checks the HTML page that the classic page style writes for one image, byte for byte. A test
 * fills an ImagePageFacts through facts(), has writeImagePage() write it into a temporary folder,
 * reads the file back and compares it with the expected bytes. One test spells out a whole page;
 * the table-driven ones build their expectation from cell(), cells(), picture() and imagePage(),
 * so a change to the page layout has to be made in the literal page and in these helpers. The last
 * test checks the error raised when the folder does not exist.
 */
#include "common/Error.h"
#include "pages/PageStyle.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace tovi;

// Lets QTest carry the optional as a column type, so that a row can tell no comment from an empty
// one. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Expected navigation cell. The target comes in twice because its two places are escaped
// differently: script sits between apostrophes in the onclick, so a'b.html must be given there as
// a\'b.html, while href takes it without the backslash. side selects the outer cells, which carry
// the 33% width; the middle one has none.
QString cell(bool side, const QString& script, const QString& align, const QString& href,
             const QString& label)
{
    return QString(side ? "\t\t\t\t\t<td width=33% bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='"
                        : "\t\t\t\t\t<td bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='")
        + script
        + "'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" onMouseOut=\"this.style.backgroundColor='';\" align="
        + align + "><a class=nav_selected href=\"" + href + "\">" + label + "</a></td>";
}

// Builds the row left, Home, right. One string serves as both script and href of a cell, so this
// fits targets without an apostrophe or backslash; others need cell() called directly, as the
// escaped row in pages_data() does.
QStringList cells(const QString& left, const QString& leftLabel, const QString& index,
                  const QString& right, const QString& rightLabel)
{
    return {cell(true, left, "left", left, leftLabel), cell(false, index, "center", index, "Home"),
            cell(true, right, "right", right, rightLabel)};
}

// picture: the name line, the link line and the image line.
QByteArray imagePage(const QString& titleLine, const QStringList& navigation, int cellWidth,
                     const QStringList& picture, const QStringList& comment, const QString& count)
{
    // titleLine is the full line with its tabs and tags, already escaped, since nothing here
    // encodes text. The same holds for the lists passed in.
    QStringList lines = {
        "<html>",
        "<head>",
        "\t\t<meta name=\"generator\" content=\"Tovi - Vandrel\">",
        titleLine,
        "\t\t<style type=\"text/css\">",
        "\t\t\tbody,td,tr,div { font-family:arial,verdana,helvetica; font-size:10px }",
        "\t\t\ta { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:none}",
        "\t\t\ta:hover { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:underline overline}",
        "\t\t\ta.navigation { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:none}",
        "\t\t\ta.navigation:hover { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:underline overline}",
        "\t\t\ta.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:none}",
        "\t\t\t.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #000000; font-weight:bold; text-decoration:none}",
        "\t\t\ta.nav_selected:hover { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:underline overline}",
        "\t\t</style>",
        "\t</head>",
        "\t<body bgcolor=#ffffff>",
        "\t\t<div align=center>",
        "\t\t\t<table summary=\"Image\" bgcolor=\"#000000\" align=center border=0 cellpadding=5 cellspacing=1>",
        "\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>",
    };
    // The navigation row appears twice, above and below the picture. An empty comment list adds no
    // line at all, whereas a list holding one bare line does, and comments_data() relies on that
    // difference.
    lines << navigation << "\t\t\t\t</tr>" << "\t\t\t\t<tr>"
          << "\t\t\t\t\t<td width=" + QString::number(cellWidth)
                 + " colspan=3 bgcolor=\"#ffffff\" valign=top align=center>"
          << picture << comment << "\t\t\t\t\t</td>" << "\t\t\t\t</tr>"
          << "\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>" << navigation << "\t\t\t\t</tr>"
          << "\t\t\t</table>" << count
          << "\t\t<font color=\"ffffff\">This Gallery was created with Tovi</font>"
          << "\t\t</div>" << "\t</body>" << "</html>";
    return crlf(lines);
}

// The one name appears in two encodings: shownName is escaped as HTML text, source as a link
// target. For å.jpg these are "&#229;.jpg" and "%C3%A5.jpg". link is where a click on the picture
// leads, the next page or the index.
QStringList picture(const QString& shownName, const QString& link, const QString& source)
{
    return {shownName + "<br>", "\t\t\t\t\t\t<a href=\"" + link + "\">",
            "           <img vspace=1 border=0 src=\"" + source + "\"></a>"};
}

// Writes the page of facts into folder under pageName.
void writeImagePage(const QString& folder, const QString& pageName, const ImagePageFacts& facts)
{
    // folder must end with a slash, because the page name is appended directly. The file is closed
    // before the caller reads it back. An Error from opening or writing is not caught here, which
    // missingFolder() depends on.
    PageFile f;
    f.open(folder + pageName);
    classicPageStyle()->writeImagePage(f, facts);
    f.close();
}

// An empty previousName or nextName stands for no neighbour on that side. The height is derived as
// three quarters of the width in whole numbers, so 800 gives 600 and 35 gives 26; the tests vary
// the width alone, as the expected cell width follows from it.
ImagePageFacts facts(const QString& title, const QString& indexPageName, const QString& previousName,
                     const QString& imageName, const QString& nextName, int imageWidth, int imageNo,
                     int imageCount, bool passwordProtect, bool countInTitle)
{
    ImagePageFacts page;
    page.title = title;
    page.indexPageName = indexPageName;
    page.previousName = previousName;
    page.imageName = imageName;
    page.nextName = nextName;
    page.fittedSize = QSize(imageWidth, imageWidth * 3 / 4);
    page.imageNo = imageNo;
    page.imageCount = imageCount;
    page.passwordProtect = passwordProtect;
    // The count is part of the title before the page style sees it: "Holiday" with image 3 of 12
    // becomes "Holiday (3/12)". The count line under the table comes from imageNo and imageCount
    // and does not depend on this flag.
    if (countInTitle) // as the run titles it
        page.title += QStringLiteral(" (%1/%2)").arg(imageNo).arg(imageCount);
    return page;
}

} // namespace

// Each test writes into its own QTemporaryDir, which is deleted when the slot returns, so no page
// left by one row can satisfy another.
class TestImagePage : public QObject {
    Q_OBJECT

private slots:
    void wholePage();
    void pages_data();
    void pages();
    void comments_data();
    void comments();
    void missingFolder();
};

// An image with neighbours on both sides, with password protection and the count switched on.
// Protection accounts for the include line ahead of the html tag; the other tests leave it off.
void TestImagePage::wholePage()
{
    QTemporaryDir dir;
    const QString destination = dir.path() + '/';
    writeImagePage(destination, "photo_3.asp",
                   facts("Holiday", "default.asp", "photo_2.jpg", "photo_3.jpg", "photo_4.jpg", 800, 3,
                         12, true, true));
    // Spelled out in full instead of built with imagePage(), so a mistake in the helpers cannot
    // hide here. The neighbours' pages take their extension from the index page: photo_4.jpg with
    // default.asp leads to photo_4.asp, while the picture itself keeps .jpg. The cell is 15 wider
    // than the image, 800 giving 815.
    QCOMPARE(fileBytes(destination + "photo_3.asp"),
             crlf({
                 "<!--#include file=_include.asp-->",
                 "<html>",
                 "<head>",
                 "\t\t<meta name=\"generator\" content=\"Tovi - Vandrel\">",
                 "\t\t<title>Holiday (3/12)</title>",
                 "\t\t<style type=\"text/css\">",
                 "\t\t\tbody,td,tr,div { font-family:arial,verdana,helvetica; font-size:10px }",
                 "\t\t\ta { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:none}",
                 "\t\t\ta:hover { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:underline overline}",
                 "\t\t\ta.navigation { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:none}",
                 "\t\t\ta.navigation:hover { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:underline overline}",
                 "\t\t\ta.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:none}",
                 "\t\t\t.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #000000; font-weight:bold; text-decoration:none}",
                 "\t\t\ta.nav_selected:hover { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:underline overline}",
                 "\t\t</style>",
                 "\t</head>",
                 "\t<body bgcolor=#ffffff>",
                 "\t\t<div align=center>",
                 "\t\t\t<table summary=\"Image\" bgcolor=\"#000000\" align=center border=0 cellpadding=5 cellspacing=1>",
                 "\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>",
                 "\t\t\t\t\t<td width=33% bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='photo_2.asp'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" onMouseOut=\"this.style.backgroundColor='';\" align=left><a class=nav_selected href=\"photo_2.asp\">&laquo; Previous</a></td>",
                 "\t\t\t\t\t<td bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='default.asp'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" onMouseOut=\"this.style.backgroundColor='';\" align=center><a class=nav_selected href=\"default.asp\">Home</a></td>",
                 "\t\t\t\t\t<td width=33% bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='photo_4.asp'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" onMouseOut=\"this.style.backgroundColor='';\" align=right><a class=nav_selected href=\"photo_4.asp\">Next &raquo;</a></td>",
                 "\t\t\t\t</tr>",
                 "\t\t\t\t<tr>",
                 "\t\t\t\t\t<td width=815 colspan=3 bgcolor=\"#ffffff\" valign=top align=center>",
                 "photo_3.jpg<br>",
                 "\t\t\t\t\t\t<a href=\"photo_4.asp\">",
                 "           <img vspace=1 border=0 src=\"photo_3.jpg\"></a>",
                 "\t\t\t\t\t</td>",
                 "\t\t\t\t</tr>",
                 "\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>",
                 "\t\t\t\t\t<td width=33% bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='photo_2.asp'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" onMouseOut=\"this.style.backgroundColor='';\" align=left><a class=nav_selected href=\"photo_2.asp\">&laquo; Previous</a></td>",
                 "\t\t\t\t\t<td bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='default.asp'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" onMouseOut=\"this.style.backgroundColor='';\" align=center><a class=nav_selected href=\"default.asp\">Home</a></td>",
                 "\t\t\t\t\t<td width=33% bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location='photo_4.asp'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" onMouseOut=\"this.style.backgroundColor='';\" align=right><a class=nav_selected href=\"photo_4.asp\">Next &raquo;</a></td>",
                 "\t\t\t\t</tr>",
                 "\t\t\t</table>",
                 "3 of 12<br>",
                 "\t\t<font color=\"ffffff\">This Gallery was created with Tovi</font>",
                 "\t\t</div>",
                 "\t</body>",
                 "</html>",
             }));
}

void TestImagePage::pages_data()
{
    // The order of the columns is the order in which the rows stream their values, and the types
    // must match too. pageName is the file to write and is given by the row, so it has to be kept
    // in step with imageName and the index extension by hand.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("indexPageName");
    QTest::addColumn<QString>("prevName");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<QString>("nextName");
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<bool>("countInTitle");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QByteArray>("expected");

    // pages() passes image 2 of 3 for every row, hence "2 of 3" even here. What makes this the
    // first image is the empty previous name, not its number: the left cell then falls back to the
    // index and changes its label.
    QTest::newRow("first image: left cells go to the index")
        << "Holiday" << "index.html" << "" << "a.jpg" << "b.jpg" << 600 << true << "a.html"
        << imagePage("\t\t<title>Holiday (2/3)</title>",
                     cells("index.html", "&laquo; Index", "index.html", "b.html", "Next &raquo;"),
                     615, picture("a.jpg", "b.html", "a.jpg"), {}, "2 of 3<br>");
    // With no next name, the right cell and the link around the picture both fall back to the
    // index. The narrow image shows that the cell has no larger minimum width: 35 gives 50.
    QTest::newRow("last image: right cells and picture go to the index")
        << "Holiday" << "index.html" << "a.jpg" << "b.jpg" << "" << 35 << true << "b.html"
        << imagePage("\t\t<title>Holiday (2/3)</title>",
                     cells("a.html", "&laquo; Previous", "index.html", "index.html", "Index &raquo;"),
                     50, picture("b.jpg", "index.html", "b.jpg"), {}, "2 of 3<br>");
    // Both neighbours are missing, so both fallbacks apply together. The count is off for the
    // title, yet the line below the table remains.
    QTest::newRow("one image: everything goes to the index; count off")
        << "Holiday" << "index.html" << "" << "a.jpg" << "" << 600 << false << "a.html"
        << imagePage("\t\t<title>Holiday</title>",
                     cells("index.html", "&laquo; Index", "index.html", "index.html", "Index &raquo;"),
                     615, picture("a.jpg", "index.html", "a.jpg"), {}, "2 of 3<br>");
    // The blank before the bracket belongs to the appended count, so an empty title yields "
    // (2/3)" and it must not be trimmed.
    QTest::newRow("empty title with count keeps its blank")
        << "" << "index.html" << "" << "a.jpg" << "" << 600 << true << "a.html"
        << imagePage("\t\t<title> (2/3)</title>",
                     cells("index.html", "&laquo; Index", "index.html", "index.html", "Index &raquo;"),
                     615, picture("a.jpg", "index.html", "a.jpg"), {}, "2 of 3<br>");
    // An index name without a dot gives no extension to pass on, so the image page is named
    // my_photo. The image source keeps its own .jpg.
    QTest::newRow("index page name without extension")
        << "T" << "gallery" << "" << "my_photo.jpg" << "" << 600 << false << "my_photo"
        << imagePage("\t\t<title>T</title>",
                     cells("gallery", "&laquo; Index", "gallery", "gallery", "Index &raquo;"), 615,
                     picture("my_photo.jpg", "gallery", "my_photo.jpg"), {}, "2 of 3<br>");

    // Built cell by cell because script and href differ here. The previous image a'b.jpg takes the
    // index extension to become a'b.h%m, is encoded to a'b.h%25m, and for the script alone the
    // apostrophe gains a backslash. The backslash in the index name is already %5C by then, so it
    // is not doubled.
    QStringList escaped = {
        cell(true, "a\\'b.h%25m", "left", "a'b.h%25m", "&laquo; Previous"),
        cell(false, "bob\\'s%5C%231.h%25m", "center", "bob's%5C%231.h%25m", "Home"),
        cell(true, "bob\\'s%5C%231.h%25m", "right", "bob's%5C%231.h%25m", "Index &raquo;"),
    };
    // Three treatments meet in one page. The title keeps its markup and ampersand as given, the
    // name above the picture has them turned into entities, and the image source percent-encodes
    // quotes, backslash and ampersand but leaves blanks and angle brackets.
    QTest::newRow("apostrophe escaped in scripts only, backslash and ampersand encoded")
        << "<b>Tom & Jerry</b>" << "bob's\\#1.h%m" << "a'b.jpg" << "c\\d \"e\" & <f>.jpg" << ""
        << 600 << false << "c\\d \"e\" & <f>.h%m"
        << imagePage("\t\t<title><b>Tom & Jerry</b></title>", escaped, 615,
                     picture("c\\d &quot;e&quot; &amp; &lt;f&gt;.jpg", "bob's%5C%231.h%25m",
                             "c%5Cd %22e%22 %26 <f>.jpg"),
                     {}, "2 of 3<br>");
    // Text gets decimal references and links get UTF-8 bytes: ø in a target is %C3%B8, å in the
    // shown name is &#229;. Percent-encoded targets hold nothing a script must escape, so cells()
    // can be used.
    QTest::newRow("non-ASCII names and title")
        << u"Blåbær \U0001F600"_qs << u"sø.html"_qs << "" << u"å.jpg"_qs << u"ø.jpg"_qs << 600
        << false << u"å.html"_qs
        << imagePage("\t\t<title>Bl&#229;b&#230;r &#128512;</title>",
                     cells("s%C3%B8.html", "&laquo; Index", "s%C3%B8.html", "%C3%B8.html",
                           "Next &raquo;"),
                     615, picture("&#229;.jpg", "%C3%B8.html", "%C3%A5.jpg"), {}, "2 of 3<br>");
}

void TestImagePage::pages()
{
    QFETCH(QString, title);
    QFETCH(QString, indexPageName);
    QFETCH(QString, prevName);
    QFETCH(QString, imageName);
    QFETCH(QString, nextName);
    QFETCH(int, imageWidth);
    QFETCH(bool, countInTitle);
    QFETCH(QString, pageName);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString destination = dir.path() + '/';
    // The fixed arguments are image 2 of 3 without password protection; the "2 of 3" in the
    // expected pages depends on them.
    writeImagePage(destination, pageName,
                   facts(title, indexPageName, prevName, imageName, nextName, imageWidth, 2, 3, false,
                         countInTitle));
    QCOMPARE(fileBytes(destination + pageName), expected);
}

void TestImagePage::comments_data()
{
    // The expectation is a list of lines rather than one string, so that a row can ask for no line
    // at all.
    QTest::addColumn<std::optional<QString>>("comment");
    QTest::addColumn<QStringList>("commentLines");

    // The break inside the comment stays within a single list entry and is already CR LF. The
    // blanks at both ends are kept as well.
    QTest::newRow("given: kept with its line break, non-ASCII as references")
        << std::optional<QString>(u" <i>Nice</i>\r\nday å "_qs)
        << QStringList{"           <br> <i>Nice</i>\r\nday &#229; "};
    // A null QString inside the optional still counts as a given comment, so the br line is
    // written with nothing after it.
    QTest::newRow("given empty: an empty line")
        << std::optional<QString>(QString()) << QStringList{"           <br>"};
    // An optional without a value leaves the line out altogether.
    QTest::newRow("none: no line") << std::optional<QString>() << QStringList{};
}

void TestImagePage::comments()
{
    QFETCH(std::optional<QString>, comment);
    QFETCH(QStringList, commentLines);

    QTemporaryDir dir;
    const QString destination = dir.path() + '/';
    // facts() does not set a comment, so it is added here. The image has a previous but no next
    // neighbour, which is why the expected right cell and picture link point to the index.
    ImagePageFacts page = facts("T", "index.html", "a.jpg", "b.jpg", "", 600, 2, 3, false, false);
    page.comment = comment;
    writeImagePage(destination, "b.html", page);
    QCOMPARE(fileBytes(destination + "b.html"),
             imagePage("\t\t<title>T</title>",
                       cells("a.html", "&laquo; Previous", "index.html", "index.html", "Index &raquo;"),
                       615, picture("b.jpg", "index.html", "b.jpg"), commentLines, "2 of 3<br>"));
}

void TestImagePage::missingFolder()
{
    QTemporaryDir dir;
    try {
        // The folder "missing" is not created beforehand, so the page cannot be created in it. The
        // trailing slash is needed for the join with the page name.
        writeImagePage(dir.filePath("missing/"), "b.html",
                       facts("T", "index.html", "", "b.jpg", "", 600, 1, 1, false, false));
        // Reached when nothing was thrown. QFAIL records the failure and leaves the slot, so the
        // handler below does not run for it.
        QFAIL("no error");
    } catch (const Error& e) {
        // Just the start of the message is compared, with the full path of the page; what follows
        // the full stop and blank is left open. The actual message is printed if the check fails.
        QVERIFY2(e.message().startsWith("Cannot create file \"" + dir.filePath("missing/b.html") + "\". "),
                 qPrintable(e.message()));
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImagePage)
#include "tst_imagepage.moc"
