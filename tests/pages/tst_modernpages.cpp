/*
 * Checks what modernPageStyle() produces: index pages, thumbnail items, image pages, the files
 * delivered with them, and the plain text that attributeText makes for attributes. Small helpers
 * build the expected lines for head, navigation and foot, and table rows combine them with the
 * lines that matter to the case. Most tests write a page into a temporary directory, close it and
 * compare all its bytes; the tests for captions, the viewer and large images mainly look for the
 * one fragment concerned. The viewer tests ask for the style with an extra flag, and one of them
 * uses the style without it as the reference for image pages.
 */
#include "common/Error.h"
#include "pages/ModernPages.h"
#include "pages/PageStyle.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

using namespace tovi;

// Qt Test accepts a type as a table column just when it is known to the meta-type system. The
// macro specialises a Qt template, so it stands outside the unnamed namespace and before the first
// use of the type.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// From the doctype to </head>; the password include line comes first when asked for.
QStringList head(const QString& title, bool password = false, const QString& prefetch = {})
{
    // The title and the prefetch target are inserted unchanged, so callers pass them already
    // escaped or encoded.
    QStringList lines;
    if (password)
        lines << "<!--#include file=_include.asp-->";
    lines << "<!DOCTYPE html>"
          << "<html lang=\"en\">"
          << "<head>"
          << "<meta charset=\"utf-8\">"
          << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
          << "<meta name=\"generator\" content=\"Tovi - Vandrel\">"
          << "<title>" + title + "</title>"
          << "<link rel=\"stylesheet\" href=\"tovi.css\">";
    // An empty target means no prefetch line. When there is one, its place is between the style
    // sheet and the script, and the comparison depends on that order.
    if (!prefetch.isEmpty())
        lines << "<link rel=\"prefetch\" href=\"" + prefetch + "\">";
    lines << "<script src=\"tovi.js\" defer></script>"
          << "</head>";
    return lines;
}

// Begins inside the footer: the opening tag, and on index pages the lower navigation and the
// count, are added by the rows before this list.
const QStringList foot = {
    "<p>This Gallery was created with Tovi</p>",
    "</footer>",
    "</body>",
    "</html>",
};

// The label tells several navigation blocks apart for assistive technology: an index page has
// "Pages" on top and "Pages, again" at the bottom, an image page has "Pictures".
QStringList navigation(const QString& label, const QStringList& items)
{
    return QStringList{"<nav aria-label=\"" + label + "\">", "<ul>"} + items
        + QStringList{"</ul>", "</nav>"};
}

// The target must already be encoded for a link, such as page2.h%25m. The current page remains a
// link and is marked by aria-current.
QString pageLink(const QString& target, int k, bool current = false)
{
    return "<li><a href=\"" + target + "\"" + (current ? " aria-current=\"page\"" : "")
        + "><span class=\"unseen\">Page </span>" + QString::number(k) + "</a></li>";
}

// The arrows are hidden from screen readers, which then read just the word.
const QString previousWords = "<span aria-hidden=\"true\">&laquo;</span> Previous";
const QString nextWords = "Next <span aria-hidden=\"true\">&raquo;</span>";

// For a link to a real previous page. The first picture's link to the index shares the ArrowLeft
// key but has no rel attribute, so its row spells that link out instead of calling this.
QString previousLink(const QString& target)
{
    return "<li><a href=\"" + target + "\" rel=\"prev\" data-key=\"ArrowLeft\">" + previousWords
        + "</a></li>";
}

// The counterpart for the other direction; the last picture's link back to the index is likewise
// written out in its row, without rel.
QString nextLink(const QString& target)
{
    return "<li><a href=\"" + target + "\" rel=\"next\" data-key=\"ArrowRight\">" + nextWords
        + "</a></li>";
}

// Uses the style without the viewer, which makes the result a reference for viewer(). The file is
// closed before it is read back, and the caller's temporary directory must still exist.
QByteArray writtenPage(const QString& path, const ImagePageFacts& facts)
{
    PageFile f;
    f.open(path);
    modernPageStyle()->writeImagePage(f, facts);
    f.close();
    return fileBytes(path);
}

// Describes the picture b.jpg as number 2 of 3, whatever its neighbours are. An empty previousName
// or nextName makes it the first or last for the links, yet the page still says "2 of 3", so the
// rows for those cases expect that as well.
ImagePageFacts imagePageFacts(const QString& title, const QString& indexPageName, const QString& previousName,
                              const QString& nextName, bool passwordProtect, bool countInTitle)
{
    ImagePageFacts page;
    page.title = title;
    page.indexPageName = indexPageName;
    page.previousName = previousName;
    page.imageName = "b.jpg";
    page.nextName = nextName;
    page.savedSize = QSize(35, 39);
    page.imageNo = 2;
    page.imageCount = 3;
    page.passwordProtect = passwordProtect;
    // The style prints the title as it gets it, so the count has to be part of the text
    // beforehand: "Holiday" becomes "Holiday (2/3)".
    if (countInTitle) // as the run titles it
        page.title += QStringLiteral(" (%1/%2)").arg(page.imageNo).arg(page.imageCount);
    return page;
}

} // namespace

// Tests whose input is a table come in pairs, with the _data slot filling the rows for the one
// named like it. pageFiles, viewer and largeImages have fixed input and run once. Nothing is kept
// in fields between them.
class TestModernPages : public QObject {
    Q_OBJECT

private slots:
    void indexPage_data();
    void indexPage();
    void thumbnail_data();
    void thumbnail();
    void imagePage_data();
    void imagePage();
    void comments_data();
    void comments();
    void pageFiles();
    void viewer();
    void largeImages();
    void attributeText_data();
    void attributeText();
};

void TestModernPages::indexPage_data()
{
    QTest::addColumn<QString>("firstPageName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("pageNo");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QByteArray>("expected");

    // The 4 columns here, and the "7 of 9 images" in the rows below, repeat values fixed in
    // indexPage(). Changing one side means changing the other.
    const QStringList list = {"<main>", "<ul class=\"thumbs\" style=\"--columns:4\">"};
    const QStringList listEnd = {"</ul>", "</main>", "<footer>"};

    // With a single page both navigation blocks are left out entirely, where the classic style
    // writes a row with a blank.
    QTest::newRow("one page with password and subtitle: no navigation")
        << "default.asp" << "Holiday" << "Summer 2003" << 1 << 1 << true << "default.asp"
        << crlf(head("Holiday - page 1 of 1", true) + QStringList{"<body>", "<header>", "<h1>Holiday</h1>",
                                                                   "<p class=\"subtitle\">Summer 2003</p>", "</header>"}
                + list + listEnd + QStringList{"<p>7 of 9 images</p>"} + foot);

    // Page 1 is linked by the name of the first page, not by a number, so on page 2 the Previous
    // link and the link numbered 1 have the same target, index.html.
    const QStringList pages2of3 = {
        previousLink("index.html"),
        pageLink("index.html", 1),
        pageLink("page2.html", 2, true),
        pageLink("page3.html", 3),
        nextLink("page3.html"),
    };
    QTest::newRow("page 2 of 3: previous, numbers, next, on top and at the bottom")
        << "index.html" << "Holiday" << "" << 3 << 2 << false << "page2.html"
        << crlf(head("Holiday - page 2 of 3") + QStringList{"<body>", "<header>", "<h1>Holiday</h1>", "</header>"}
                + navigation("Pages", pages2of3) + list + listEnd
                + navigation("Pages, again", pages2of3) + QStringList{"<p>7 of 9 images</p>"} + foot);

    // A first page named without extension gives numbered pages without one: "gallery" is followed
    // by "page2". The ends of the range drop the link that would lead outside it.
    const QStringList first = {pageLink("gallery", 1, true), pageLink("page2", 2), nextLink("page2")};
    const QStringList last = {previousLink("gallery"), pageLink("gallery", 1), pageLink("page2", 2, true)};
    // An empty title removes the header element from the body, while the page title in the head
    // falls back to "Tovi Gallery".
    QTest::newRow("first page: no previous; no title, no header")
        << "gallery" << "" << "" << 2 << 1 << false << "gallery"
        << crlf(head("Tovi Gallery - page 1 of 2") + QStringList{"<body>"} + navigation("Pages", first)
                + list + listEnd + navigation("Pages, again", first) + QStringList{"<p>7 of 9 images</p>"}
                + foot);
    QTest::newRow("last page: no next; names without extension")
        << "gallery" << "T" << "" << 2 << 2 << false << "page2"
        << crlf(head("T - page 2 of 2") + QStringList{"<body>", "<header>", "<h1>T</h1>", "</header>"}
                + navigation("Pages", last) + list + listEnd + navigation("Pages, again", last)
                + QStringList{"<p>7 of 9 images</p>"} + foot);

    // In the links the hash becomes %23 and the percent sign %25, while the apostrophe stays. The
    // file itself is opened under the plain name, and page 2 takes over the odd extension.
    const QStringList escaped = {pageLink("bob's%231.h%25m", 1, true), pageLink("page2.h%25m", 2),
                                 nextLink("page2.h%25m")};
    // Title and subtitle may hold markup, so their tags and the bare ampersand are kept and just
    // the non-ASCII letters are replaced.
    QTest::newRow("markup in texts stays, names encoded in links")
        << "bob's#1.h%m" << u"<i>Blåbær</i> & 100%"_qs << u"Ærø"_qs << 2 << 1 << false
        << "bob's#1.h%m"
        << crlf(head("<i>Bl&#229;b&#230;r</i> & 100% - page 1 of 2")
                + QStringList{"<body>", "<header>", "<h1><i>Bl&#229;b&#230;r</i> & 100%</h1>",
                              "<p class=\"subtitle\">&#198;r&#248;</p>", "</header>"}
                + navigation("Pages", escaped) + list + listEnd + navigation("Pages, again", escaped)
                + QStringList{"<p>7 of 9 images</p>"} + foot);
}

void TestModernPages::indexPage()
{
    QFETCH(QString, firstPageName);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(int, pageCount);
    QFETCH(int, pageNo);
    QFETCH(bool, password);
    QFETCH(QString, pageName);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString pagePath = dir.filePath(pageName);
    const auto style = modernPageStyle();
    PageFile f;
    f.open(pagePath);
    // Filled by position: after the page number come the 4 columns and the password flag. The
    // photo total that viewer() passes as a last value is left to its default. No cell follows, so
    // the expected list is empty.
    style->openIndexPage(f, {firstPageName, title, subtitle, pageCount, pageNo, 4, password});
    style->writeFoot(f, {firstPageName, pageCount, pageNo, 4, 7, 9});
    f.close();
    QCOMPARE(fileBytes(pagePath), expected);
}

void TestModernPages::thumbnail_data()
{
    QTest::addColumn<bool>("imagePages");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<int>("photoNo");
    QTest::addColumn<QStringList>("expected");

    // The shown name replaces the file name in the alt text and the caption, but links and image
    // source still use the file name. Photo number 31 gives the id photo-31, the form of anchor
    // that image pages link to.
    QTest::newRow("the name as found and an id for links to the thumbnail")
        << true << "photo0007_ana's_hill.jpg" << "" << 0 << "photo0007 Ana's hill" << 31
        << QStringList{"<li id=\"photo-31\">",
                       "<a href=\"photo0007_ana's_hill.html\"><img src=\"photo0007_ana's_hill_tn.jpg\" "
                       "width=\"35\" height=\"39\" alt=\"photo0007 Ana's hill\"></a>",
                       "<span class=\"name\">photo0007 Ana's hill</span>", "<span class=\"size\">350x390</span>",
                       "</li>"};
    // With 3 columns, positions 3 to 5 are the second row, so 5 is the last picture without lazy
    // loading. An empty shown name falls back to the file name, and photo number 0 leaves the id
    // out.
    QTest::newRow("first rows load at once")
        << true << "a.jpg" << "" << 5 << "" << 0
        << QStringList{"<li>",
                       "<a href=\"a.html\"><img src=\"a_tn.jpg\" width=\"35\" height=\"39\" alt=\"a.jpg\"></a>",
                       "<span class=\"name\">a.jpg</span>", "<span class=\"size\">350x390</span>", "</li>"};
    // Position 6 opens the third row and is the first to get lazy loading. The comment feeds the
    // alt text alone: its tags go, the line break becomes a blank and the quotes are escaped,
    // while the visible caption stays the file name.
    QTest::newRow("later rows load when near; the comment as alt text")
        << true << "a.jpg" << "A <b>red</b> boat &amp; \"us\"<br>at sea" << 6 << "" << 0
        << QStringList{"<li>",
                       "<a href=\"a.html\"><img src=\"a_tn.jpg\" width=\"35\" height=\"39\" "
                       "alt=\"A red boat &amp; &quot;us&quot; at sea\" loading=\"lazy\"></a>",
                       "<span class=\"name\">a.jpg</span>", "<span class=\"size\">350x390</span>", "</li>"};
    // Without an image page the image stands by itself, with the same size and alt text.
    QTest::newRow("thumbnails only: no link")
        << false << "a.jpg" << "" << 0 << "" << 0
        << QStringList{"<li>", "<img src=\"a_tn.jpg\" width=\"35\" height=\"39\" alt=\"a.jpg\">",
                       "<span class=\"name\">a.jpg</span>", "<span class=\"size\">350x390</span>", "</li>"};
    // In links the percent, hash, ampersand and quote are percent-encoded and é becomes its two
    // UTF-8 bytes. In text the percent and hash stay, the ampersand and quotes become entities and
    // é becomes 233. Blanks and the apostrophe are left alone in both.
    QTest::newRow("names: encoded in links, escaped in text")
        << true << u"50% #1 & bob's \"é\".jpg"_qs << "" << 0 << "" << 0
        << QStringList{"<li>",
                       "<a href=\"50%25 %231 %26 bob's %22%C3%A9%22.html\"><img src=\"50%25 %231 %26 bob's "
                       "%22%C3%A9%22_tn.jpg\" width=\"35\" height=\"39\" alt=\"50% #1 &amp; bob's "
                       "&quot;&#233;&quot;.jpg\"></a>",
                       "<span class=\"name\">50% #1 &amp; bob's &quot;&#233;&quot;.jpg</span>",
                       "<span class=\"size\">350x390</span>", "</li>"};
}

void TestModernPages::thumbnail()
{
    QFETCH(bool, imagePages);
    QFETCH(QString, imageName);
    QFETCH(QString, comment);
    QFETCH(int, position);
    QFETCH(QString, shownName);
    QFETCH(int, photoNo);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("index.html");
    PageFile f;
    f.open(path);
    // chopped(4) cuts off ".jpg", so image names in the table need an extension of three letters:
    // a.jpg gives a.html and a_tn.jpg. An empty page name asks for a cell without a link.
    const QString pageName = imagePages ? imageName.chopped(4) + ".html" : QString();
    const QString thumbName = imageName.chopped(4) + "_tn.jpg";
    // The two sizes are of the same type and told apart by position alone: the first, 35 by 39,
    // goes into the width and height attributes, the second, 350 by 390, into the visible size
    // text.
    modernPageStyle()->writeCell(f, {imageName, thumbName, pageName, QSize(35, 39), QSize(350, 390),
                                     comment, position, 3, shownName, photoNo});
    f.close();
    QCOMPARE(fileBytes(path), crlf(expected));
}

void TestModernPages::imagePage_data()
{
    QTest::addColumn<QString>("indexPageName");
    QTest::addColumn<QString>("prevName");
    QTest::addColumn<QString>("nextName");
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("countInTitle");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("listingPageName");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QByteArray>("expected");

    // Builds a whole expected page from what differs between rows. Despite its name, pageName is
    // the escaped name shown in the heading and the alt text, not a file name; the picture's
    // source is b.jpg throughout. The links must be passed in the order left, home, right.
    const auto page = [](const QString& pageName, const QString& title, bool password,
                         const QString& prefetch, const QStringList& links, const QString& pictureLink) {
        return crlf(head(title, password, prefetch)
                    + QStringList{"<body class=\"picture\">", "<header>"} + navigation("Pictures", links)
                    + QStringList{"</header>", "<main>", "<h1>" + pageName + "</h1>", "<figure>",
                                  "<a href=\"" + pictureLink
                                      + "\"><img src=\"b.jpg\" width=\"35\" height=\"39\" alt=\"" + pageName + "\" "
                                        "style=\"--w:35;--h:39\"></a>",
                                  "</figure>", "<p class=\"count\">2 of 3</p>", "</main>", "<footer>"}
                    + foot);
    };
    // The fragment photo-2 comes from the picture's number, 2, so that going home lands on its own
    // thumbnail.
    const QString home = "<li><a href=\"default.asp#photo-2\" data-key=\"Escape\">Home</a></li>";
    // The neighbours are given as image names and linked as pages with the index page's extension:
    // c.jpg becomes c.asp. What is fetched ahead is the picture c.jpg itself, while a click on the
    // current picture opens the page c.asp.
    QTest::newRow("between two: previous and next, the next picture fetched ahead")
        << "default.asp" << "a.jpg" << "c.jpg" << true << true << "b.asp" << "" << ""
        << page("b.jpg", "Holiday (2/3)", true, "c.jpg", {previousLink("a.asp"), home, nextLink("c.asp")},
                "c.asp");
    const QString homeHtml = "<li><a href=\"index.html#photo-2\" data-key=\"Escape\">Home</a></li>";
    // No previous name: the left arrow key now leads to the index, to the same target as the Home
    // link, which keeps its place and its Escape key.
    QTest::newRow("first: the left link goes to the index")
        << "index.html" << "" << "c.jpg" << false << false << "b.html" << "" << ""
        << page("b.jpg", "Holiday", false, "c.jpg",
                {"<li><a href=\"index.html#photo-2\" data-key=\"ArrowLeft\"><span "
                 "aria-hidden=\"true\">&laquo;</span> Index</a></li>",
                 homeHtml, nextLink("c.html")},
                "c.html");
    // No next name: head() gets an empty prefetch target and leaves that line out, and the picture
    // links back to its thumbnail on the index.
    QTest::newRow("last: the right link and the picture go to the index, nothing fetched")
        << "index.html" << "a.jpg" << "" << false << false << "b.html" << "" << ""
        << page("b.jpg", "Holiday", false, "",
                {previousLink("a.html"), homeHtml,
                 "<li><a href=\"index.html#photo-2\" data-key=\"ArrowRight\">Index <span "
                 "aria-hidden=\"true\">&raquo;</span></a></li>"},
                "index.html#photo-2");
    // When a listing page is named it replaces the index page in the home link. The other rows
    // leave it empty and get the index page.
    const QString homePage2 = "<li><a href=\"page2.html#photo-2\" data-key=\"Escape\">Home</a></li>";
    // The shown name is escaped as text, apostrophe excepted, and affects the heading and alt
    // text; the neighbours' links are still made from file names.
    QTest::newRow("listed on page 2, named as found: the index links go to its thumbnail there")
        << "index.html" << "a.jpg" << "c.jpg" << false << false << "b.html" << "page2.html"
        << u"Bø's hill & \"sea\""_qs
        << page("B&#248;'s hill &amp; &quot;sea&quot;", "Holiday", false, "c.jpg",
                {previousLink("a.html"), homePage2, nextLink("c.html")}, "c.html");
}

void TestModernPages::imagePage()
{
    QFETCH(QString, indexPageName);
    QFETCH(QString, prevName);
    QFETCH(QString, nextName);
    QFETCH(bool, password);
    QFETCH(bool, countInTitle);
    QFETCH(QString, pageName);
    QFETCH(QString, listingPageName);
    QFETCH(QString, shownName);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    ImagePageFacts facts = imagePageFacts("Holiday", indexPageName, prevName, nextName, password, countInTitle);
    // These two are set after the helper has run because it does not take them. In rows that leave
    // them empty the page falls back to the index page and the file name.
    facts.listingPageName = listingPageName;
    facts.shownName = shownName;
    QCOMPARE(writtenPage(dir.filePath(pageName), facts), expected);
}

void TestModernPages::comments_data()
{
    // The column is optional because a comment can be text, given but empty, or not given at all,
    // and each state has its row.
    QTest::addColumn<std::optional<QString>>("comment");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QStringList>("caption");

    // The comment's own CR LF stays inside the caption, whereas the alt text turns it into a
    // single blank and drops the tags.
    QTest::newRow("given: the caption keeps markup and line breaks, the alt text is plain")
        << std::optional<QString>(u"<i>Nice</i>\r\nday å"_qs) << "Nice day &#229;"
        << QStringList{"<figcaption><i>Nice</i>\r\nday &#229;</figcaption>"};
    // An empty comment must give the same page as none: no caption, and the file name as alt text.
    QTest::newRow("given empty: no caption") << std::optional<QString>(QString()) << "b.jpg" << QStringList{};
    QTest::newRow("none: no caption") << std::optional<QString>() << "b.jpg" << QStringList{};
}

void TestModernPages::comments()
{
    QFETCH(std::optional<QString>, comment);
    QFETCH(QString, alt);
    QFETCH(QStringList, caption);

    QTemporaryDir dir;
    ImagePageFacts facts = imagePageFacts("T", "index.html", "", "", false, false);
    facts.comment = comment;
    const QByteArray page = writtenPage(dir.filePath("b.html"), facts);
    // Looks for one stretch, from the end of the link's opening tag to the end of the figure. As
    // it is unbroken, an unexpected caption makes the search fail. An empty caption list adds
    // nothing between the two fixed parts.
    QVERIFY(page.contains(("\"><img src=\"b.jpg\" width=\"35\" height=\"39\" alt=\"" + alt
                           + "\" style=\"--w:35;--h:39\"></a>\r\n" + crlf(caption) + "</figure>\r\n")
                              .toUtf8()));
}

void TestModernPages::pageFiles()
{
    const QList<StyleFile> files = modernPageStyle()->styleFiles();
    QCOMPARE(files.size(), 2);
    for (const StyleFile& file : files) {
        // The sources are read from the Qt resources built into the program, and the style's file
        // names must match the names there.
        QFile source(":/pages/modern/" + file.name);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Line ends are first brought to LF and then to CRLF. Without the first step a source that
        // already has CRLF would come out with a doubled CR.
        QByteArray lines = source.readAll().replace("\r\n", "\n");
        // Guards the comparison below: an empty resource and an empty result would otherwise count
        // as equal.
        QVERIFY(lines.size() > 100);
        QCOMPARE(file.bytes, lines.replace("\n", "\r\n"));
    }
    // The classic style writes its rules into the head of the page and so has no files to deliver.
    QVERIFY(classicPageStyle()->styleFiles().isEmpty());
}

// With the viewer, index pages bring its style sheet, name its script for tovi.js to load
// when a photo is opened, and give each photo's full-size image and size; image pages
// stay as they are.
void TestModernPages::viewer()
{
    const auto style = modernPageStyle(true);
    const QList<StyleFile> files = style->styleFiles();
    // The viewer adds two files, its script and its style sheet, to the two of the plain modern
    // style.
    QCOMPARE(files.size(), 4);
    // Each pair holds the name the gallery uses and the name of the resource it comes from. They
    // differ for the script.
    for (const auto& [name, resource] : {std::pair{"photoswipe.js", "photoswipe.umd.min.js"},
                                         std::pair{"photoswipe.css", "photoswipe.css"}}) {
        const auto file = std::find_if(files.begin(), files.end(),
                                       [&](const StyleFile& f) { return f.name == name; });
        // QVERIFY leaves the test when it fails, so the end iterator is not dereferenced further
        // down.
        QVERIFY(file != files.end());
        QFile vendored(QStringLiteral(":/pages/viewer/") + resource);
        QVERIFY(vendored.open(QIODevice::ReadOnly));
        // The viewer's files must be passed on unchanged, without the line-end conversion that the
        // style's own files get.
        QCOMPARE(file->bytes, vendored.readAll());
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("page2.html");
    PageFile f;
    f.open(path);
    // The last value, 40, is the number of photos in the whole gallery and turns up as
    // data-photos, though this page holds a single one.
    style->openIndexPage(f, {"index.html", "T", "", 2, 2, 3, false, 40});
    // The size at the end, 351 by 391, differs by one from the 350 by 390 before it, so the check
    // on the viewer's attributes shows which of the two was used.
    style->writeCell(f, {"b.jpg", "b_tn.jpg", "b.html", QSize(35, 39), QSize(350, 390), "", 0, 3, "B", 31,
                         QSize(351, 391)});
    style->writeFoot(f, {"index.html", 2, 2, 3, 1, 40});
    f.close();
    const QByteArray page = fileBytes(path);
    // The viewer's style sheet comes first, so where rules have equal weight those in tovi.css
    // win. The fragment runs on to the end of the head, which leaves no room for a script tag for
    // the viewer after tovi.js.
    QVERIFY(page.contains("<link rel=\"stylesheet\" href=\"photoswipe.css\">\r\n"
                          "<link rel=\"stylesheet\" href=\"tovi.css\">\r\n"
                          "<script src=\"tovi.js\" defer></script>\r\n</head>"));
    QVERIFY(page.contains("<ul class=\"thumbs\" style=\"--columns:3\" data-viewer=\"photoswipe.js\" "
                          "data-photos=\"40\">\r\n"));
    // The link still points to the image page; the viewer's source and size are added beside it as
    // data attributes.
    QVERIFY(page.contains("<li id=\"photo-31\">\r\n<a href=\"b.html\" data-pswp-src=\"b.jpg\" "
                          "data-pswp-width=\"351\" data-pswp-height=\"391\"><img src=\"b_tn.jpg\""));

    // The same facts are written once with the viewer style and once, through writtenPage, without
    // it. The second file has another name so that both exist side by side.
    ImagePageFacts facts = imagePageFacts("T", "index.html", "a.jpg", "c.jpg", false, false);
    PageFile imagePage;
    imagePage.open(dir.filePath("b.html"));
    style->writeImagePage(imagePage, facts);
    imagePage.close();
    QCOMPARE(fileBytes(dir.filePath("b.html")), writtenPage(dir.filePath("b2.html"), facts));
}

// A large image is offered beside the full-size one: the browser picks by the width the
// picture page shows it at, the viewer by the screen's, and zooms to the large one.
void TestModernPages::largeImages()
{
    const auto style = modernPageStyle(true);
    QTemporaryDir dir;
    PageFile f;
    f.open(dir.filePath("index.html"));
    style->openIndexPage(f, {"index.html", "T", "", 1, 1, 3, false, 2});
    // The name starts with a comma and holds a percent sign because a comma also separates the
    // entries of a srcset. There it has to become %2C, while in the link and the plain source it
    // can stay.
    CellFacts cell{",b%.jpg", ",b%_tn.jpg", ",b%.html", QSize(40, 30), QSize(600, 450), "", 0, 3, "B", 1,
                   QSize(600, 450)};
    cell.largeName = ",b%_large.jpg";
    cell.largeSize = QSize(2048, 1536);
    style->writeCell(f, cell);
    style->writeFoot(f, {"index.html", 1, 1, 3, 1, 1});
    f.close();
    // The viewer's source and size are those of the large image, and the srcset lists both files
    // by their widths, 600 and 2048.
    QVERIFY(fileBytes(dir.filePath("index.html"))
                .contains("<a href=\",b%25.html\" data-pswp-src=\",b%25_large.jpg\" data-pswp-width=\"2048\" "
                          "data-pswp-height=\"1536\" data-pswp-srcset=\"%2Cb%25.jpg 600w, %2Cb%25_large.jpg 2048w\">"));

    ImagePageFacts facts = imagePageFacts("T", "index.html", "a.jpg", "c.jpg", false, false);
    // Replaces the helper's 35 by 39 with the same 4 to 3 shape as the large image.
    facts.savedSize = QSize(600, 450);
    facts.largeName = "b_large.jpg";
    facts.largeSize = QSize(2048, 1536);
    PageFile page;
    page.open(dir.filePath("b.html"));
    style->writeImagePage(page, facts);
    page.close();
    // The width and height attributes come from the saved image, the style variables from the
    // large one. 1.3333 is 2048 divided by 1536 and turns the free height into a width. In a
    // window 1600 by 900 pixels with a rem of 16, the limits are 2048, 1568 and (900 - 160) *
    // 1.3333, about 987, so 987 applies. Windows up to 32rem high take off 1rem instead of 10.
    QVERIFY(fileBytes(dir.filePath("b.html"))
                .contains("<img src=\"b.jpg\" width=\"600\" height=\"450\" alt=\"b.jpg\" "
                          "srcset=\"b.jpg 600w, b_large.jpg 2048w\" sizes=\"(max-height: 32rem) min(2048px, "
                          "100vw - 2rem, (100vh - 1rem) * 1.3333), min(2048px, 100vw - 2rem, (100vh - 10rem) * "
                          "1.3333)\" style=\"--w:2048;--h:1536\">"));
}

void TestModernPages::attributeText_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    // Blanks at the start and end are dropped, so a comment of white space alone counts as empty
    // text.
    QTest::newRow("blank") << " \r\n " << "";
    // Most tags vanish without a trace, but a line break must leave a blank, or "boat" and "at"
    // would run together.
    QTest::newRow("tags dropped, a line break is a blank")
        << "<b>Big</b> boat<br/>at <i>sea</i>" << "Big boat at sea";
    QTest::newRow("white space run together") << "  two\r\nlines\tand  more " << "two lines and more";
    // Named, decimal and hexadecimal references pass through, so text that is already escaped is
    // not escaped twice. An ampersand that starts no complete reference, as in "& co" or "&x",
    // becomes an entity.
    QTest::newRow("references kept, a bare ampersand escaped")
        << "Tom &amp; Jerry &#229; &#xE5; & co &x" << "Tom &amp; Jerry &#229; &#xE5; &amp; co &amp;x";
    // A bracket followed by a blank does not open a tag, so "< b >" is kept as text and escaped,
    // not removed.
    QTest::newRow("quotes and stray brackets escaped") << "\"a\" < b >" << "&quot;a&quot; &lt; b &gt;";
    // The emoji is a surrogate pair in the QString and must give one reference, not two.
    QTest::newRow("non-ASCII as references") << u"Ærø 😀"_qs << "&#198;r&#248; &#128512;";
}

void TestModernPages::attributeText()
{
    QFETCH(QString, markup);
    QFETCH(QString, expected);
    // Called directly, without a page: the thumbnail and comment tests above check the same kind
    // of text where it is used.
    QCOMPARE(tovi::attributeText(markup), expected);
}

// Runs without a GUI application, as the pages are plain files. The moc include that follows is
// needed because the test class is defined in this source file.
QTEST_GUILESS_MAIN(TestModernPages)
#include "tst_modernpages.moc"
