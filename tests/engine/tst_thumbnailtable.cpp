/*
 * Builds whole galleries against a fake host and reads the written pages back, with one test that
 * drives ThumbnailTable directly. The tests put photos into m_source, set options on m_host, run a
 * GalleryBuilder and then look at the files in m_dest and at the host's log. An index page is
 * boiled down to a string of tokens, and row() and rows() build the expected string in the same
 * form, so a table's layout is compared in one step. The last test runs the same photos in both
 * page styles and holds the results against each other.
 */
#include "common/Error.h"
#include "engine/GalleryBuilder.h"
#include "engine/ThumbnailTable.h"
#include "support/FakeHost.h"
#include "support/GalleryFixture.h"
#include "support/PageLinks.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tovi;

// The index pages and image pages a whole run writes.
class TestThumbnailTable : public QObject, private GalleryFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void announcesEachPageBeforeMakingIt();
    void splitsTheTable_data();
    void splitsTheTable();
    void thumbsOnlyCellsHaveNoLinks();
    void asksForComments();
    void writesThePasswordIncludeOnlyWhenProtected();
    void modernPagesGiveTheSavedSizes_data();
    void modernPagesGiveTheSavedSizes();

private:
    void writePhotos(int count);
    QString page(const QString& name) const;

};

namespace {

// The table body of an index page as tokens: "<tr>", "c" (a cell), "f" (a filler),
// "</tr>", and the count row's text, e.g. "7 of 7".
QString tableTokens(const QString& page)
{
    // Photo cells and filler cells differ only in valign, bottom against top, and every pattern
    // counts on five leading tabs. Lines that match nothing are dropped, so a change to this
    // markup shows up as missing tokens. For the count row, the text after the first ">" is cut at
    // " images", which turns "7 of 7 images" into "7 of 7".
    QStringList tokens;
    for (const QString& line : page.split(QStringLiteral("\r\n"))) {
        if (line == QLatin1String("<tr>") || line == QLatin1String("</tr>"))
            tokens << line;
        else if (line.startsWith(QLatin1String("\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=bottom")))
            tokens << QStringLiteral("c");
        else if (line.startsWith(QLatin1String("\t\t\t\t\t<td bgcolor=\"#ffffff\" valign=top")))
            tokens << QStringLiteral("f");
        else if (line.startsWith(QLatin1String("\t\t\t\t\t<td align=right colspan=")))
            tokens << line.section(QLatin1Char('>'), 1).section(QLatin1String(" images"), 0, 0);
    }
    return tokens.join(QLatin1Char(' '));
}

// One table row in the form tableTokens() gives: row(2, 3) is "<tr> c c f f f </tr>".
QString row(int cells, int fillers = 0)
{
    QStringList tokens{QStringLiteral("<tr>")};
    for (int i = 0; i < cells; ++i)
        tokens << QStringLiteral("c");
    for (int i = 0; i < fillers; ++i)
        tokens << QStringLiteral("f");
    tokens << QStringLiteral("</tr>");
    return tokens.join(QLatin1Char(' '));
}

// Full rows without fillers, joined by single spaces and with none at the end, so callers put a
// space before whatever follows.
QString rows(int count, int cells)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << row(cells);
    return result.join(QLatin1Char(' '));
}

} // namespace

// Qt Test calls this after each data row too, so every run in this class is also held to an empty
// list of outside changes, whatever else it checks.
void TestThumbnailTable::cleanup()
{
    QCOMPARE(m_host.changedOutside, QStringList()); // the photos above all
}

void TestThumbnailTable::init()
{
    makeFolders(QStringLiteral("T"));
}

// The numbers are padded to two digits, so p02.jpg sorts before p10.jpg and name order is number
// order up to 99 photos.
void TestThumbnailTable::writePhotos(int count)
{
    for (int i = 1; i <= count; ++i)
        writePhoto(m_source + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 9, 7, i);
}

QString TestThumbnailTable::page(const QString& name) const
{
    // A file that can't be opened reads as an empty string: a comparison with expected tokens then
    // fails, but a check that some text is absent passes. The file is opened without text mode,
    // which keeps the "\r\n" that tableTokens() splits on.
    QFile file(m_dest + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The log says which page is made before its file is, so a failure names it.
void TestThumbnailTable::announcesEachPageBeforeMakingIt()
{
    // Two images on two pages of one row: the single addCell() below fills the first page, which
    // makes the next page due at the second openPageIfDue().
    TableLayout layout;
    layout.folder = m_dest;
    layout.firstPageName = QStringLiteral("index.html");
    layout.pageCount = 2;
    layout.rows = 1;
    layout.imageCount = 2;
    const auto style = classicPageStyle();
    QStringList log;
    bool existedWhenLogged = false;
    // The path is what follows the first "(", less the closing bracket. The flag stays set once it
    // is true, so a file that was already there at either line fails the test.
    ThumbnailTable table(*style, layout, {}, [&](const QString& line) {
        log << line;
        existedWhenLogged = existedWhenLogged || QFile::exists(line.section('(', 1).chopped(1));
    });
    table.openPageIfDue();
    table.addCell({});
    table.openPageIfDue();
    QCOMPARE(log, (QStringList{"Creating page 1 of 2 (" + m_dest + "index.html)",
                               "Creating page 2 of 2 (" + m_dest + "page2.html)"}));
    QVERIFY(!existedWhenLogged);
    QVERIFY(QFile::exists(m_dest + "index.html"));

    // With no such folder the page can't be created and openPageIfDue() throws. The log must hold
    // its one line all the same, which proves that the line comes before the attempt.
    layout.folder = m_dest + "missing/";
    log.clear();
    ThumbnailTable nowhere(*style, layout, {}, [&](const QString& line) { log << line; });
    QVERIFY_THROWS_EXCEPTION(Error, nowhere.openPageIfDue());
    QCOMPARE(log, QStringList{"Creating page 1 of 2 (" + m_dest + "missing/index.html)"});
}

void TestThumbnailTable::splitsTheTable_data()
{
    // The columns are text because the test reads them with readIntegerText(), as a typed setting.
    // The number of rows is left at the option's default, and the expected pages count on that
    // being 6.
    QTest::addColumn<int>("images");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("multiPages");
    QTest::addColumn<QStringList>("pages"); // tokens of index.html, page2.html, ...
    QTest::addColumn<QString>("pagesLine");

    // 7 = 5 + 2, so the second row has two photos and needs 5 - 2 = 3 fillers.
    QTest::newRow("7 in 5 columns: filler cells close the last row")
        << 7 << "5" << true << QStringList{row(5) + " " + row(2, 3) + " 7 of 7"} << "1 page(s)";
    QTest::newRow("10 in 5 columns: no filler")
        << 10 << "5" << true << QStringList{rows(2, 5) + " 10 of 10"} << "1 page(s)";
    // With fewer photos than columns the table narrows to 3, so the row is full and has no
    // fillers.
    QTest::newRow("3 in 5 columns: the columns come down to 3")
        << 3 << "5" << true << QStringList{row(3) + " 3 of 3"} << "1 page(s)";
    QTest::newRow("30 in 5 x 6 fit one page")
        << 30 << "5" << true << QStringList{rows(6, 5) + " 30 of 30"} << "1 page(s)";
    // The count row gives the photos on this page out of all of them: 30 of 31, then 1 of 31.
    QTest::newRow("31 in 5 x 6: the second page gets one and its fillers")
        << 31 << "5" << true << QStringList{rows(6, 5) + " 30 of 31", row(1, 4) + " 1 of 31"}
        << "2 page(s)";
    // An exact multiple: both pages are full, and splitsTheTable() also checks that no empty
    // page3.html follows.
    QTest::newRow("60 in 5 x 6: both feet inside the loop")
        << 60 << "5" << true << QStringList{rows(6, 5) + " 30 of 60", rows(6, 5) + " 30 of 60"}
        << "2 page(s)";
    QTest::newRow("31 on a single page")
        << 31 << "5" << false << QStringList{rows(6, 5) + " " + row(1, 4) + " 31 of 31"}
        << "1 page(s)";
    // Two photos in one column make two rows of one cell each.
    QTest::newRow("0 columns are taken as 1")
        << 2 << "0" << true << QStringList{rows(2, 1) + " 2 of 2"} << "1 page(s)";
}

void TestThumbnailTable::splitsTheTable()
{
    QFETCH(int, images);
    QFETCH(QString, columns);
    QFETCH(bool, multiPages);
    QFETCH(QStringList, pages);
    QFETCH(QString, pagesLine);

    writePhotos(images);
    // The fallback is dereferenced, so the "columns" option must have one.
    m_host.options.columns = readIntegerText(columns, *optionNamed(u"columns").textFallback);
    m_host.options.splitPages = multiPages;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);

    for (int i = 0; i < pages.size(); ++i) {
        const QString name = i == 0 ? QStringLiteral("index.html") : QStringLiteral("page%1.html").arg(i + 1);
        QCOMPARE(tableTokens(page(name)), pages[i]);
    }
    // The page after the last expected one must not exist, such as page2.html when one page is
    // expected.
    QVERIFY(!QFile::exists(m_dest + QStringLiteral("page%1.html").arg(pages.size() + 1)));
    QVERIFY(m_host.messagesLogged().contains(pagesLine + QStringLiteral(" will be created.")));
    // The column count the table really uses: at least 1 and at most one per photo, so "0" gives
    // 1, and "5" with 3 photos gives 3. std::clamp needs its upper bound to be no less than the
    // lower, so a data row must have at least one image.
    const int usedColumns = std::clamp(readIntegerText(columns, *optionNamed(u"columns").textFallback), 1, images);
    QVERIFY(page("index.html").contains(QStringLiteral("<td colspan=%1>").arg(usedColumns)));
}

void TestThumbnailTable::thumbsOnlyCellsHaveNoLinks()
{
    // 1600 x 1200 comes down by 3/8 to the 600x450 that the cell prints.
    writePhoto(m_source + QStringLiteral("a.jpg"), 1600, 1200);
    m_host.options.imagePages = false;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    const QString index = page("index.html");
    QVERIFY(!index.contains(QLatin1String("<a href")));
    QVERIFY(index.contains(QLatin1String("\r\n                 <br>600x450\r\n")));
    // The full listing shows that neither an image page nor a full-size a.jpg is written when
    // image pages are off.
    QCOMPARE(QDir(m_dest).entryList(QDir::Files), (QStringList{"a_tn.jpg", "index.html"}));
}

void TestThumbnailTable::asksForComments()
{
    writePhotos(10);
    m_host.options.imageComments = true;
    // Four answers for ten photos: a comment of two lines, two refusals, and a last one whose
    // final flag is Cancel All. The questions must therefore stop at p04.jpg.
    m_host.comments = {{true, QStringLiteral("Sunset\r\nover the bay"), false},
                       {false, QString(), false},
                       {false, QString(), false},
                       {false, QString(), true}};
    GalleryBuilder builder(m_host);
    QCOMPARE(builder.run(), RunOutcome::Completed);
    QCOMPARE(m_host.commentQuestions,
             (QStringList{"p01.jpg 1/10", "p02.jpg 2/10", "p03.jpg 3/10", "p04.jpg 4/10"}));
    QVERIFY(page("p01.html").contains(QLatin1String("\r\n           <br>Sunset\r\nover the bay\r\n")));
    // The three ways to end up without a comment: refused (p02), cancelled (p04) and not asked at
    // all (p05).
    for (const char* name : {"p02.html", "p04.html", "p05.html"})
        QVERIFY2(!page(name).contains(QLatin1String("           <br>")), name);

    // Cancel All holds for its run only.
    m_host.commentQuestions.clear();
    // The same builder runs again, so a Cancel All remembered inside it would show as fewer than
    // ten questions.
    QCOMPARE(builder.run(), RunOutcome::Completed);
    QCOMPARE(m_host.commentQuestions.size(), 10);
}

void TestThumbnailTable::writesThePasswordIncludeOnlyWhenProtected()
{
    writePhotos(1);
    // A file planted beforehand shows that a run without protected pages neither overwrites nor
    // removes an existing _include.asp.
    QFile old(m_dest + QStringLiteral("_include.asp"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("left from an earlier run");
    old.close();
    m_host.options.passwordProtect = true; // but the index page is index.html
    m_host.options.password = QStringLiteral("secret");
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    QCOMPARE(page("_include.asp"), QStringLiteral("left from an earlier run"));
    QVERIFY(!page("index.html").startsWith(QLatin1String("<!--#include")));

    // The ending of the index page's name decides: with .asp the image pages become .asp too, and
    // each page checked here must have the include as its very first text.
    m_host.options.indexPageName = QStringLiteral("default.asp");
    m_host.used = false;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    QVERIFY(page("_include.asp").contains(QLatin1String("sPassword = \"secret\"\r\n")));
    QVERIFY(page("default.asp").startsWith(QLatin1String("<!--#include file=_include.asp-->\r\n")));
    QVERIFY(page("p01.asp").startsWith(QLatin1String("<!--#include file=_include.asp-->\r\n")));
    // The password belongs in the include file, so the log must not repeat it.
    QVERIFY(!m_host.log.join('\n').contains(QLatin1String("secret")));
}

QTEST_MAIN(TestThumbnailTable)
#include "tst_thumbnailtable.moc"

void TestThumbnailTable::modernPagesGiveTheSavedSizes_data()
{
    QTest::addColumn<bool>("imagePages");
    QTest::newRow("with image pages") << true;
    QTest::newRow("thumbnails only") << false;
}

// The same run in both styles: the same images and log, and pages whose every picture
// carries the size of the file it shows, also where a photo was too small to enlarge.
void TestThumbnailTable::modernPagesGiveTheSavedSizes()
{
    QFETCH(bool, imagePages);
    // A photo smaller than its image boxes, one lying and one standing. With two columns and one
    // row, a and b fill index.html and c goes to page2.html.
    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39, 1);
    writePhoto(m_source + QStringLiteral("b.jpg"), 900, 500, 2);
    writePhoto(m_source + QStringLiteral("c.jpg"), 300, 700, 3);
    GallerySettings& o = m_host.options;
    o.imagePages = imagePages;
    o.columns = 2;
    o.rows = 1;
    o.imageComments = true;
    // Runs one style from the same starting point. The destination is emptied so that no file of
    // the other style is counted, and the clock is set back so that dates agree. The log is stored
    // as an extra entry named "log" beside the files, which puts it in both key lists. A run that
    // fails gives an empty map.
    const auto run = [&](PageStyleChoice style) {
        QDir(m_dest).removeRecursively();
        QDir().mkpath(m_dest);
        m_host.log.clear();
        m_host.clock = QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30));
        m_host.comments = {{true, QStringLiteral("A <b>red</b> boat"), false}};
        o.pageStyle = style;
        QMap<QString, QByteArray> files;
        if (GalleryBuilder(m_host).run() != RunOutcome::Completed)
            return files;
        for (const QString& name : QDir(m_dest).entryList(QDir::Files))
            files.insert(name, fileBytes(m_dest + name));
        files.insert(QStringLiteral("log"), m_host.log.join(QLatin1Char('\n')).toUtf8());
        return files;
    };
    const QMap<QString, QByteArray> classic = run(PageStyleChoice::Classic);
    const QMap<QString, QByteArray> modern = run(PageStyleChoice::Modern);
    QVERIFY(!classic.isEmpty());
    // With image pages, the photo viewer's two files too, and large images of the photos
    // larger than their full-size images, which the log names.
    QStringList files = classic.keys() + QStringList{"tovi.css", "tovi.js"};
    // Only b and c get large images: a, at 35 x 39, is not larger than its full-size image.
    if (imagePages)
        files += QStringList{"photoswipe.css", "photoswipe.js", "b_large.jpg", "c_large.jpg"};
    files.sort();
    QCOMPARE(modern.keys(), files);
    // The log's lines without the times, which the lines about large images move on.
    const auto logLines = [](const QByteArray& log) {
        QStringList lines = QString::fromUtf8(log).split(QLatin1Char('\n'));
        // Keeps what stands between the first " ; " and the first " @ ", so "X ; Y @ Z" becomes
        // "Y".
        for (QString& line : lines)
            line = line.section(QStringLiteral(" ; "), 1).section(QStringLiteral(" @ "), 0, 0);
        lines.removeIf([](const QString& line) { return line.startsWith("Total time elapsed: "); });
        return lines;
    };
    QStringList modernLog = logLines(modern.value("log"));
    // removeIf() takes the lines out and also returns how many there were. It has to run before
    // the logs are compared, since the classic log has no such lines.
    QCOMPARE(modernLog.removeIf([](const QString& line) { return line.startsWith("Saved large image: "); }),
             imagePages ? 2 : 0);
    QCOMPARE(modernLog, logLines(classic.value("log")));
    // Everything but the pages and the log, so each classic image, must be byte for byte the same
    // in the modern run.
    for (const QString& name : classic.keys()) {
        if (!name.endsWith(QLatin1String(".html")) && name != "log")
            QVERIFY2(modern.value(name) == classic.value(name), qPrintable(name));
    }
    QCOMPARE(brokenPageLinks(m_dest), QStringList());

    // The attributes must come in exactly this order. A picture without a size does not match, and
    // is then missed in the comparison of the whole list below.
    static const QRegularExpression picture(
        QStringLiteral("<img src=\"([^\"]*)\" width=\"(\\d+)\" height=\"(\\d+)\" alt=\"([^\"]*)\""));
    QStringList shown;
    for (const QString& page : QDir(m_dest).entryList({QStringLiteral("*.html")})) {
        for (const QRegularExpressionMatch& m : picture.globalMatch(QString::fromUtf8(modern.value(page)))) {
            // The size in the page is held against the one in the header of the file it names.
            const QSize size(m.captured(2).toInt(), m.captured(3).toInt());
            QCOMPARE(QImageReader(m_dest + m.captured(1)).size(), size);
            shown << page + QLatin1Char(' ') + m.captured(1) + QLatin1Char(' ') + m.captured(4);
        }
    }
    // Named as found, without the ending.
    QStringList expected = {"index.html a_tn.jpg A red boat", "index.html b_tn.jpg b",
                            "page2.html c_tn.jpg c"};
    // The comment's tags are gone from the alternative text: "A <b>red</b> boat" reads "A red
    // boat". Without image pages the comment is not used, and the first thumbnail falls back to
    // its name, "a".
    if (imagePages)
        expected += QStringList{"a.html a.jpg A red boat", "b.html b.jpg b", "c.html c.jpg c"};
    else
        expected.replace(0, QStringLiteral("index.html a_tn.jpg a"));
    shown.sort();
    expected.sort();
    QCOMPARE(shown, expected);
}
