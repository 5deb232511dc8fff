/*
 * Builds whole galleries from small trees of photos and checks the log, the files made and the
 * links between pages; three smaller tests call compareNaturally(), parseAlbumFile() and
 * isRecordableName() directly. init() sets up folders and switches albums on. A gallery test then
 * lays out the source with makeFiles(), sets m_host.options, runs a GalleryBuilder and looks at
 * m_host's log and at the files under m_dest. Where a second run must find the photos unchanged,
 * the test first waits with fileClockPastTree(), since a photo changed in the same clock tick as
 * the run would be made again.
 */
#include "common/FileState.h"
#include "engine/Albums.h"
#include "engine/GalleryBuilder.h"
#include "engine/GalleryRecord.h"
#include "support/GalleryFixture.h"
#include "support/MetadataFixtures.h"
#include "support/PageLinks.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace tovi;

namespace {

// The line of 46 signs that opens the header in the log. trees() and depthIsBounded() take what
// stands before it as the messages about the source folders.
const QString Rule = QString(46, QLatin1Char('='));

// Makes the files of a row under folder: "PATH" a photo, "PATH=TEXT" a text file (\n for a
// line end), "PATH>TARGET" a link. A photo's path may be followed by "~YYYY-MM-DD" (its Exif
// date taken, at 10:00), "@YEAR" (last changed in that year), "^" (taller than wide).
void makeFiles(const QString& folder, const QStringList& files)
{
    // Counts the photos of one call, not the links or text files, so neighbouring photos differ in
    // picture and size.
    int seed = 0;
    for (const QString& entry : files) {
        // The forms are tried in a fixed order: link, text file, photo. The text of a text file
        // can therefore hold "=" but not ">", which would turn the entry into a link.
        if (const qsizetype at = entry.indexOf(QLatin1Char('>')); at > 0) {
            const QString path = folder + entry.left(at);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            // The target is stored as written, so a relative one counts from the folder of the
            // link: "sub/also>../real" leads from sub/also to real.
            QVERIFY(QFile::link(entry.mid(at + 1), path));
            continue;
        }
        if (const qsizetype at = entry.indexOf(QLatin1Char('=')); at > 0) {
            const QString path = folder + entry.left(at);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            writeFileBytes(path, entry.mid(at + 1).replace(QStringLiteral("\\n"), QStringLiteral("\n")).toUtf8());
            continue;
        }
        // The additions must come in this order. "a/x.jpg~2023-03-04@2019" gives the path a/x.jpg,
        // the date 2023-03-04, the year 2019 and no "^".
        static const QRegularExpression form(QStringLiteral("^([^~@^]+)(?:~([-0-9]+))?(?:@(\\d+))?(\\^)?$"));
        const QRegularExpressionMatch match = form.match(entry);
        QVERIFY2(match.hasMatch(), qPrintable(entry));
        const QString path = folder + match.captured(1);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const bool tall = !match.captured(4).isEmpty();
        // Wide photos are 40 to 42 by 30, tall ones 30 by 40 to 42: the photo with seed 4 is 41 by
        // 30. The choice of covers depends on which side is longer.
        writePhoto(path, tall ? 30 : 40 + seed % 3, tall ? 40 + seed % 3 : 30, seed);
        ++seed;
        if (const QString taken = match.captured(2); !taken.isEmpty()) {
            // The photo just written is read back and written again with the date in the form Exif
            // uses: 2023-03-04 becomes "2023:03:04 10:00:00". The copy of taken is needed because
            // replace() changes its string.
            writeFileBytes(path, fixtures::withExiv2(fileBytes(path), [&](Exiv2::Image& image) {
                               image.exifData()["Exif.Photo.DateTimeOriginal"] =
                                   QString(taken).replace('-', ':').append(" 10:00:00").toStdString();
                           }));
        }
        // The file time comes last, as writing the date taken would set it anew. The first of June
        // at noon is why the pages are expected to show dates such as 2019-06-01.
        if (const QString year = match.captured(3); !year.isEmpty()) {
            QFile file(path);
            // The time can be set only on an open file, and opening it this way keeps its
            // contents.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime(QDate(year.toInt(), 6, 1), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
        }
    }
}

QStringList albumLines(const QStringList& log)
{
    // The blank after "Album" keeps out the summary line, which begins with "Albums:".
    return log.filter(QRegularExpression(QStringLiteral("^Album ")));
}

// Paths from dir of what changed between two snapshots.
QStringList changed(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    // The names of both sides are gone through, so that added and removed files count as well as
    // altered ones. A name that is on both sides comes up twice and is kept once.
    QStringList names;
    for (const QString& name : after.keys() + before.keys())
        if (after.value(name) != before.value(name) && !names.contains(name))
            names << name;
    names.sort();
    return names;
}

// True once the file system's clock has moved past every change under dir, as it has for
// photos a user took before a run: one changed in the run's own tick is made again next time.
bool fileClockPastTree(const QString& dir)
{
    // The latest change of any file the walk meets; with no files it stays 0.
    qint64 newest = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        newest = std::max(newest, entryStampOf(it.next()).changed);
    // Equal is not enough, since a change in the current tick could still be followed by another
    // with the same time. The tests repeat this call through QTRY_VERIFY until it holds.
    return fileClockNow() > newest;
}

} // namespace

// Sub-folders that become albums: what is listed, made, linked, kept up to date and cleaned.
class TestAlbums : public QObject, private GalleryFixture {
    Q_OBJECT
private slots:
    void init();
    void naturalOrder_data();
    void naturalOrder();
    void albumFiles_data();
    void albumFiles();
    void recordableNames_data();
    void recordableNames();
    void trees_data();
    void trees();
    void modernPagesOfATree();
    void depthIsBounded();
    void updateOverATree();
    void datesTakenAreRecorded_data();
    void datesTakenAreRecorded();
    void cleanOverATree();
    void commentsPerAlbum();
};

void TestAlbums::init()
{
    // The name of the source folder is also the name of the top album, which the pages show first
    // in their trail of links.
    makeFolders(QStringLiteral("Library"));
    m_host.options.albums = true;
}

void TestAlbums::naturalOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("2 before 10") << "2" << "10" << -1;
    QTest::newRow("numbers inside names") << "Day 9" << "Day 10" << -1;
    // 0 means equal in order, not equal as text: 007 and 7 have the same number, and the row below
    // differs only in case.
    QTest::newRow("leading zeros count as the number") << "007" << "7" << 0;
    QTest::newRow("case ignored") << "lisbon" << "Lisbon" << 0;
    QTest::newRow("letters") << "b" << "a" << 1;
    QTest::newRow("a prefix first") << "Day" << "Day 1" << -1;
}

void TestAlbums::naturalOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(compareNaturally(a, b), order);
    // Swapping the names must turn the sign round, or a sort would depend on the order it started
    // from.
    QCOMPARE(compareNaturally(b, a), -order);
}

void TestAlbums::albumFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("problems");
    // The text begins with a UTF-8 byte order mark, which must not hide the comment sign after it.
    // The row also has a CR LF line end, an empty line, a key with a capital letter and blanks
    // round a value, which are dropped.
    QTest::newRow("every key, blanks and comments")
        << QByteArray("\xef\xbb\xbf# a note\ntitle: Lisbon, 2024\r\n\nDescription:  Two days by the sea \ncover: Day 2/c.jpg\norder: date-reverse\n")
        << "Lisbon, 2024" << "Two days by the sea" << "Day 2/c.jpg" << int(AlbumOrder::DateReverse) << QStringList();
    // Problems are listed in file order with lines counted from 1. The unknown order leaves the
    // album ordered by name, and a line with nothing before its colon counts as no "key: value"
    // line.
    QTest::newRow("bad lines named, the rest read")
        << QByteArray("title: T\ncolour: red\njust words\norder: sideways\n: nothing\n")
        << "T" << "" << "" << int(AlbumOrder::Name)
        << QStringList{"x/album.txt, line 2: unknown key \"colour\", left out (title, description, cover, order)",
                       "x/album.txt, line 3: not a \"key: value\" line, left out",
                       "x/album.txt, line 4: unknown order \"sideways\", left out (name, name-reverse, date, date-reverse)",
                       "x/album.txt, line 5: not a \"key: value\" line, left out"};
    QTest::newRow("utf-8 title") << QByteArray("title: S\xc3\xa3o Jo\xc3\xa3o") << QString::fromUtf8("São João")
                                 << "" << "" << int(AlbumOrder::Name) << QStringList();
}

void TestAlbums::albumFiles()
{
    QFETCH(QByteArray, text);
    // The second argument is put before the file name in the problems, hence "x/album.txt" in the
    // table.
    const AlbumFile file = parseAlbumFile(text, QStringLiteral("x/"));
    // QTEST fetches the expected value from the named column, so it needs no QFETCH.
    QTEST(file.title, "title");
    QTEST(file.description, "description");
    QTEST(file.cover, "cover");
    // The column holds an int, so the enum is converted on both sides.
    QTEST(int(file.order), "order");
    QTEST(file.problems, "problems");
}

void TestAlbums::recordableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("recordable");
    QTest::newRow("plain") << "a.jpg" << true;
    QTest::newRow("in a sub-folder") << "2024/Lisbon/a.jpg" << true;
    QTest::newRow("a folder") << "2024/Lisbon" << true;
    QTest::newRow("up") << "../a.jpg" << false;
    // Going up is refused wherever it stands in the path: this one enters a, leaves it and then
    // leaves the starting folder too.
    QTest::newRow("up inside") << "a/../../b.jpg" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty part") << "a//b.jpg" << false;
    QTest::newRow("trailing slash") << "a/" << false;
    QTest::newRow("dot part") << "a/./b" << false;
    // The record cannot list itself.
    QTest::newRow("the record") << ".tovi-gallery" << false;
}

void TestAlbums::recordableNames()
{
    QFETCH(QString, name);
    QTEST(isRecordableName(name), "recordable");
}

void TestAlbums::trees_data()
{
    // What makeFiles() lays out under SOURCE.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("destInside"); // DEST is SOURCE/web/
    QTest::addColumn<QStringList>("albums");  // the log's album lines: each after those below it
    QTest::addColumn<QStringList>("logged");  // before the header
    QTest::addColumn<QStringList>("made");    // in DEST
    QTest::addColumn<QStringList>("notMade");
    // "PAGE|TEXT": the page in DEST holds TEXT; "PAGE|A…B": A, then B further on.
    QTest::addColumn<QStringList>("pageSays");

    // The top page gives 3 photos for 2024, which are b, c and d from the albums below it. The
    // page of b says 1/1 because a photo is counted within its own album. Day 2 lies three folders
    // down, so its trail climbs by ../../../ to the top, and the page of the photo c also links
    // its own album by a plain index.html.
    QTest::newRow("nested albums, one with photos and sub-albums")
        << QStringList{"a.jpg", "2024/Lisbon/b.jpg", "2024/Lisbon/Day 2/c.jpg", "2024/Porto/d.jpg"} << false
        << QStringList{"Album 2024/Lisbon/Day 2: 1 photo, 0 sub-albums", "Album 2024/Lisbon: 1 photo, 1 sub-album",
                       "Album 2024/Porto: 1 photo, 0 sub-albums", "Album 2024: 0 photos, 2 sub-albums",
                       "Album (top): 1 photo, 1 sub-album"}
        << QStringList()
        << QStringList{"index.html", "a.jpg", "2024/index.html", "2024/Lisbon/b.jpg", "2024/Lisbon/b.html",
                       "2024/Lisbon/Day 2/c_tn.jpg", "2024/Lisbon/Day 2/index.html", "2024/Porto/d.html"}
        << QStringList{"2024/a.jpg", "2024/Lisbon/c.jpg"}
        << QStringList{"index.html|href=\"2024/index.html\"", "index.html|3 photos",
                       "2024/index.html|src=\"Lisbon/b_tn.jpg\"", "2024/Lisbon/index.html|href=\"Day%202/index.html\"",
                       "2024/Lisbon/b.html|1/1",
                       "2024/Lisbon/Day 2/index.html|<a href=\"../../../index.html\">Library</a> &gt; "
                       "<a href=\"../../index.html\">2024</a> &gt; <a href=\"../index.html\">Lisbon</a> &gt; Day 2</div>",
                       "2024/Lisbon/Day 2/c.html|<a href=\"../index.html\">Lisbon</a> &gt; <a href=\"index.html\">Day 2</a>"};
    // A folder becomes an album only if a photo lies in it or below it, so deep goes together with
    // deep/er. The hidden folder is passed over although it holds a photo.
    QTest::newRow("empty and hidden folders left out")
        << QStringList{"a.jpg", "empty/readme.txt=x", ".hidden/e.jpg", "deep/er/notes.txt=x"} << false
        << QStringList{"Album (top): 1 photo, 0 sub-albums"} << QStringList() << QStringList{"a.jpg"}
        << QStringList{"empty", ".hidden", "deep"} << QStringList();
    // real comes before sub in order and is taken first. The link sub/also leads to the same
    // folder and is not taken again, which leaves sub without photos, so it is no album.
    QTest::newRow("a folder link is followed, each folder once")
        << QStringList{"a.jpg", "real/b.jpg", "sub/also>../real"} << false
        << QStringList{"Album real: 1 photo, 0 sub-albums", "Album (top): 1 photo, 1 sub-album"}
        << QStringList() << QStringList{"real/b.jpg"} << QStringList{"sub"} << QStringList();
    // The link leads back to SOURCE, which is already an album. Following it would go down through
    // sub/up/sub/up and on.
    QTest::newRow("a link back up the tree ends nothing")
        << QStringList{"a.jpg", "sub/b.jpg", "sub/up>.."} << false
        << QStringList{"Album sub: 1 photo, 0 sub-albums", "Album (top): 1 photo, 1 sub-album"}
        << QStringList() << QStringList{"sub/b.jpg"} << QStringList{"sub/up"} << QStringList();
    // The photo in web would make it an album if DEST were not left out of the walk.
    QTest::newRow("DEST inside SOURCE is no album")
        << QStringList{"a.jpg", "sub/b.jpg", "web/old.jpg"} << true
        << QStringList{"Album sub: 1 photo, 0 sub-albums", "Album (top): 1 photo, 1 sub-album"}
        << QStringList() << QStringList{"sub/b.jpg"} << QStringList{"web"} << QStringList();
    // The reverse order puts y before x in the log. The title takes the place of the folder's name
    // in the pages, while paths keep x. Of its photos a and z, z is the second, hence 2/2, and the
    // album file makes it the cover where a would have been chosen.
    QTest::newRow("album file: title, description, cover, order")
        << QStringList{"a.jpg", "album.txt=order: name-reverse", "x/a.jpg", "x/z.jpg",
                       "x/album.txt=title: Summer\\ndescription: By the sea\\ncover: z.jpg", "y/b.jpg"}
        << false
        << QStringList{"Album y: 1 photo, 0 sub-albums", "Album x: 2 photos, 0 sub-albums",
                       "Album (top): 1 photo, 2 sub-albums"}
        << QStringList() << QStringList{"x/z.jpg"} << QStringList{"album.txt", "x/album.txt"}
        << QStringList{"index.html|Summer", "index.html|src=\"x/z_tn.jpg\"", "x/index.html|By the sea",
                       "x/z.html|<title>Summer (2/2)"};
    // The messages stand before the header and the run still completes. With the named cover
    // missing, b is the photo left to choose.
    QTest::newRow("album file: bad lines and a missing cover logged, the run goes on")
        << QStringList{"a.jpg", "x/b.jpg", "x/album.txt=colour: red\\njust words\\ncover: nothere.jpg"} << false
        << QStringList{"Album x: 1 photo, 0 sub-albums", "Album (top): 1 photo, 1 sub-album"}
        << QStringList{"x/album.txt, line 1: unknown key \"colour\", left out (title, description, cover, order)",
                       "x/album.txt, line 2: not a \"key: value\" line, left out",
                       "x: the cover \"nothere.jpg\" is no photo of the album or below it; another is chosen"}
        << QStringList{"x/b.jpg"} << QStringList() << QStringList{"index.html|src=\"x/b_tn.jpg\""};
    // The path of a cover counts from the folder of its album file. The top page shows x by the
    // cover named there, c, while the page of x shows y by y's own choice, its first photo b.
    QTest::newRow("a cover below the album")
        << QStringList{"x/y/b.jpg", "x/y/c.jpg", "x/album.txt=cover: y/c.jpg"} << false
        << QStringList{"Album x/y: 2 photos, 0 sub-albums", "Album x: 0 photos, 1 sub-album",
                       "Album (top): 0 photos, 1 sub-album"}
        << QStringList() << QStringList{"x/y/c.jpg", "x/index.html"} << QStringList()
        << QStringList{"index.html|src=\"x/y/c_tn.jpg\"", "x/index.html|src=\"y/b_tn.jpg\""};
    // Sorted as text, 10 would come before 2.
    QTest::newRow("natural order")
        << QStringList{"10/a.jpg", "2/b.jpg", "1/c.jpg"} << false
        << QStringList{"Album 1: 1 photo, 0 sub-albums", "Album 2: 1 photo, 0 sub-albums",
                       "Album 10: 1 photo, 0 sub-albums", "Album (top): 0 photos, 3 sub-albums"}
        << QStringList() << QStringList{"10/a.jpg"} << QStringList()
        << QStringList{"index.html|\"1/index.html\"…\"2/index.html\"…\"10/index.html\""};
    // The file times give 2023 for b, 2021 for c and 2019 for a. The index page follows them, but
    // the log keeps the order a, b, c.
    QTest::newRow("order by date, newest first")
        << QStringList{"album.txt=order: date-reverse", "a/x.jpg@2019", "b/x.jpg@2023", "c/x.jpg@2021"} << false
        << QStringList{"Album a: 1 photo, 0 sub-albums", "Album b: 1 photo, 0 sub-albums",
                       "Album c: 1 photo, 0 sub-albums", "Album (top): 0 photos, 3 sub-albums"}
        << QStringList() << QStringList() << QStringList()
        << QStringList{"index.html|\"b/index.html\"…\"c/index.html\"…\"a/index.html\"",
                       "index.html|2023-06-01", "index.html|1 photo, 2019-06-01"};
    // The date taken wins over the file time: a counts as 2023 although its file is of 2019. b has
    // no date taken and counts as June 2021. c counts from its earliest photo, January 2020, so
    // the order is c, b, a.
    QTest::newRow("order by date taken, else by file time")
        << QStringList{"album.txt=order: date", "a/x.jpg~2023-03-04@2019", "b/x.jpg@2021", "c/x.jpg~2020-01-02@2024",
                       "c/y.jpg~2020-02-03"}
        << false
        << QStringList{"Album a: 1 photo, 0 sub-albums", "Album b: 1 photo, 0 sub-albums",
                       "Album c: 2 photos, 0 sub-albums", "Album (top): 0 photos, 3 sub-albums"}
        << QStringList() << QStringList() << QStringList()
        << QStringList{"index.html|\"c/index.html\"…\"b/index.html\"…\"a/index.html\"",
                       "index.html|1 photo, 2023-03-04", "index.html|2 photos, 2020-01-02 to 2020-02-03"};
    // An album's dates span its own photos and those below it. On the top page x reaches from the
    // photo in y, 2019, to the one in z, 2022; on the page of x, y has two photos and the same
    // span.
    QTest::newRow("dates of the albums below")
        << QStringList{"x/a.jpg~2021-05-06", "x/y/b.jpg~2019-07-08", "x/y/z/c.jpg~2022-01-01"} << false
        << QStringList{"Album x/y/z: 1 photo, 0 sub-albums", "Album x/y: 1 photo, 1 sub-album",
                       "Album x: 1 photo, 1 sub-album", "Album (top): 0 photos, 1 sub-album"}
        << QStringList() << QStringList() << QStringList()
        << QStringList{"index.html|3 photos, 2019-07-08 to 2022-01-01", "x/index.html|2 photos, 2019-07-08 to 2022-01-01"};
    // In x the tall photo a is passed over for b. In y both are tall, so the first is taken. z has
    // no photos of its own, and the same rule is applied to those below it.
    QTest::newRow("cover: the first landscape photo, else the first photo")
        << QStringList{"x/a.jpg^", "x/b.jpg", "x/c.jpg", "y/a.jpg^", "y/b.jpg^", "z/w/a.jpg^", "z/w/b.jpg"} << false
        << QStringList{"Album x: 3 photos, 0 sub-albums", "Album y: 2 photos, 0 sub-albums",
                       "Album z/w: 2 photos, 0 sub-albums", "Album z: 0 photos, 1 sub-album",
                       "Album (top): 0 photos, 3 sub-albums"}
        << QStringList() << QStringList() << QStringList()
        << QStringList{"index.html|src=\"x/b_tn.jpg\"", "index.html|src=\"y/a_tn.jpg\"",
                       "index.html|src=\"z/w/b_tn.jpg\""};
    // Output names have to be unique within an album, not across the gallery, so both photos keep
    // the name a.jpg. "A b.jpg" becomes a_b.jpg.
    QTest::newRow("two albums whose photos share names")
        << QStringList{"x/a.jpg", "y/a.jpg", "y/A b.jpg"} << false
        << QStringList{"Album x: 1 photo, 0 sub-albums", "Album y: 2 photos, 0 sub-albums",
                       "Album (top): 0 photos, 2 sub-albums"}
        << QStringList() << QStringList{"x/a.jpg", "x/a_tn.jpg", "y/a.jpg", "y/a_b.jpg", "y/a_b.html"}
        << QStringList() << QStringList();
}

void TestAlbums::trees()
{
    QFETCH(QStringList, files);
    QFETCH(bool, destInside);
    QFETCH(QStringList, albums);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, made);
    QFETCH(QStringList, notMade);
    QFETCH(QStringList, pageSays);

    makeFiles(m_source, files);
    // Moves DEST from where init() put it. The fixture's path, the host's destination and the
    // option must all name the same folder.
    if (destInside) {
        m_dest = m_source + QStringLiteral("web/");
        QVERIFY(QDir().mkpath(m_dest));
        m_host.destination = m_dest;
        m_host.options.destinationFolder = m_dest;
    }
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    const QStringList lines = m_host.messagesLogged();
    // Without a header indexOf() gives -1 and mid() then gives the whole log, so the comparison
    // fails instead of passing by chance.
    QCOMPARE(lines.mid(0, lines.indexOf(Rule)), logged);
    QCOMPARE(albumLines(lines), albums);
    // The photo total is compared with the number of "Processing" lines, so the summary has to
    // agree with the work logged.
    QVERIFY2(lines.contains(QStringLiteral("Albums: %1, photos: %2").arg(albums.size()).arg(lines.filter(QRegularExpression("^Processing ")).size())),
             qPrintable(lines.join('\n')));
    for (const QString& name : made)
        QVERIFY2(QFileInfo::exists(m_dest + name), qPrintable(name));
    for (const QString& name : notMade)
        QVERIFY2(!QFileInfo::exists(m_dest + name), qPrintable(name));
    for (const QString& says : pageSays) {
        // The page is what stands before the first "|"; the rest, further "|" signs included, is
        // the text to find.
        const QByteArray page = fileBytes(m_dest + says.section('|', 0, 0));
        qsizetype from = 0;
        for (const QString& text : says.section('|', 1).split(QStringLiteral("…"))) {
            // Each search starts where the last text was found, so the texts must stand on the
            // page in the order given.
            from = page.indexOf(text.toUtf8(), from);
            QVERIFY2(from >= 0, qPrintable(says));
        }
    }
    // Goes through the pages of the whole tree, not just those the row names.
    QCOMPARE(brokenTreeLinks(m_dest), QStringList());
    QCOMPARE(m_host.changedOutside, QStringList());
    // The end of the progress was set before the albums were made, so a photo or page counted
    // wrongly in any album shows here.
    QCOMPARE(m_host.progressPosition, m_host.progressMaximum);
}

void TestAlbums::modernPagesOfATree()
{
    makeFiles(m_source, {"a.jpg", "2024/Lisbon/b.jpg", "2024/Lisbon/Day 2/c.jpg"});
    m_host.options.pageStyle = PageStyleChoice::Modern;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    QCOMPARE(brokenTreeLinks(m_dest).join('\n'), QString());
    const QByteArray page = fileBytes(m_dest + "2024/Lisbon/Day 2/c.html");
    // The gallery has one style sheet, at the top, and a page three folders down has to climb to
    // it; no copy may lie in the folders between, as the last check shows for 2024.
    QVERIFY(page.contains("<link rel=\"stylesheet\" href=\"../../../tovi.css\">"));
    QVERIFY(page.contains("<li><a href=\"../../../index.html\">Library</a></li>"));
    // On a photo's page the album is a link, while on the album's own page, checked next, it is
    // the current place and plain text.
    QVERIFY(page.contains("<li><a href=\"index.html\">Day 2</a></li>"));
    QVERIFY(fileBytes(m_dest + "2024/Lisbon/Day 2/index.html").contains("<li><span aria-current=\"page\">Day 2</span></li>"));
    QVERIFY(fileBytes(m_dest + "index.html").contains("<li class=\"album\">"));
    QVERIFY(fileBytes(m_dest + "tovi.css").contains(".trail ol"));
    QVERIFY(!QFileInfo::exists(m_dest + "2024/tovi.css"));
}

void TestAlbums::depthIsBounded()
{
    // One folder more than allowed, so the photo at the bottom is out of reach.
    const QString deep = QString(QStringLiteral("d/")).repeated(MaxAlbumDepth + 1);
    makeFiles(m_source, {deep + QStringLiteral("deepest.jpg"), QStringLiteral("d/top.jpg")});
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    const QStringList lines = m_host.messagesLogged();
    // The message names the last folder that is still entered, 32 levels down. The number is
    // written out here, so it has to follow a change of MaxAlbumDepth.
    QCOMPARE(lines.mid(0, lines.indexOf(Rule)),
             QStringList{QStringLiteral("Left out the folders in \"%1\": albums go no more than 32 folders deep")
                             .arg(QString(QStringLiteral("d/")).repeated(MaxAlbumDepth))});
    // These are d, which holds top.jpg, and the top. The folders between d and the bound have no
    // photo within reach and make no albums.
    QCOMPARE(albumLines(lines).size(), 2);
    QVERIFY(QFileInfo::exists(m_dest + QStringLiteral("d/top.jpg")));
    QCOMPARE(brokenTreeLinks(m_dest), QStringList());
}

void TestAlbums::updateOverATree()
{
    makeFiles(m_source, {"a.jpg", "2024/Lisbon/b.jpg", "2024/Lisbon/Day 2/c.jpg", "2024/Porto/d.jpg"});
    m_host.options.onlyRedoChanged = true;
    m_host.options.removeOldFiles = true;
    // Without this wait the second run could make the photos again, and the check for no changes
    // would fail now and then.
    QTRY_VERIFY(fileClockPastTree(m_source));
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    // Both later comparisons are against this first state.
    const QMap<QString, QByteArray> first = folderSnapshot(m_dest);

    // Unchanged: nothing is written, the record included.
    m_host.log.clear();
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    // Joined to one text so that a failure shows the names of the files.
    QCOMPARE(changed(first, folderSnapshot(m_dest)).join(", "), QString());

    QVERIFY(m_host.messagesLogged().filter(QRegularExpression("^0 files made, ")).size() == 1);

    // A photo added deep down: its album, its own files and the index pages above it.
    makeFiles(m_source, {"2024/Lisbon/Day 2/e.jpg"});
    // The new photo needs the same wait as the first ones.
    QTRY_VERIFY(fileClockPastTree(m_source));
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    // The images of c stay, but its page changes, as c now has a neighbour in the album. The index
    // pages change all the way up. Nothing of b, Porto or a.jpg is touched beyond that. changed()
    // sorts its names, so this list must be in the same order.
    QCOMPARE(changed(first, folderSnapshot(m_dest)),
             (QStringList{".tovi-gallery", "2024/Lisbon/Day 2/c.html", "2024/Lisbon/Day 2/e.html",
                          "2024/Lisbon/Day 2/e.jpg", "2024/Lisbon/Day 2/e_tn.jpg", "2024/Lisbon/Day 2/index.html",
                          "2024/Lisbon/index.html", "2024/index.html", "index.html"}));
    QCOMPARE(brokenTreeLinks(m_dest), QStringList());
}

void TestAlbums::datesTakenAreRecorded_data()
{
    QTest::addColumn<QByteArray>("recordSays"); // in place of the date the first run recorded
    QTest::addColumn<QString>("shown");
    // This date is neither in the photo nor its file time, so a page that shows it can only have
    // it from the record.
    QTest::newRow("the recorded date, the photo not read") << QByteArray("\"taken\": \"2001-02-03T10:00:00\",")
                                                           << "1 photo, 2001-02-03";
    // The empty text takes the whole entry out of the record, its comma included, so that the rest
    // still reads.
    QTest::newRow("none recorded: read once, then recorded") << QByteArray() << "1 photo, 2023-03-04";
    QTest::newRow("one that does not read: read again") << QByteArray("\"taken\": \"June\",")
                                                        << "1 photo, 2023-03-04";
}

void TestAlbums::datesTakenAreRecorded()
{
    QFETCH(QByteArray, recordSays);
    QFETCH(QString, shown);
    makeFiles(m_source, {"x/a.jpg~2023-03-04", "y/b.jpg@2020"});
    // The second run has to keep the images, or the photos would be read anyway and the rows would
    // show nothing.
    m_host.options.onlyRedoChanged = true;
    QTRY_VERIFY(fileClockPastTree(m_source));
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    const QByteArray taken = "\"taken\": \"2023-03-04T10:00:00\",";
    QByteArray record = fileBytes(m_dest + RecordName);
    QVERIFY2(record.contains(taken), record.constData());
    QVERIFY(record.contains("\"taken\": \"\",")); // y/b.jpg tells none
    // Having no date taken is recorded as an empty one, and the page shows the file time instead.
    QVERIFY(fileBytes(m_dest + "index.html").contains("1 photo, 2020-06-01"));

    // Puts the row's text in place of the date, as if an earlier run had left it so.
    writeFileBytes(m_dest + RecordName, record.replace(taken, recordSays));
    m_host.log.clear();
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    QVERIFY2(fileBytes(m_dest + "index.html").contains(shown.toUtf8()), qPrintable(shown));
    // Reading a date again must not lead to making the images again.
    QCOMPARE(m_host.messagesLogged().filter(QRegularExpression("^Processing ")), QStringList());
    // A date that had to be read from the photo is back in the record for the next run.
    if (recordSays.isEmpty())
        QVERIFY(fileBytes(m_dest + RecordName).contains(taken));
}

void TestAlbums::cleanOverATree()
{
    makeFiles(m_source, {"a.jpg", "2024/Lisbon/b.jpg", "2024/Porto/d.jpg", "2024/Porto/Night/e.jpg", "2023/f.jpg"});
    m_host.options.onlyRedoChanged = true;
    m_host.options.removeOldFiles = true;
    // These two folders are there before the first run, so the program did not make them. 2023 is
    // then used for an album as well, while mine stays outside the gallery.
    QVERIFY(QDir().mkpath(m_dest + "mine"));
    QVERIFY(QDir().mkpath(m_dest + "2023"));
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    // Added between the runs, in a folder the program did make.
    writeFileBytes(m_dest + "2024/Porto/notes.txt", "the user's");

    // Two albums leave the source: Porto, with Night below it, and 2023. Only their places in DEST
    // tell what may go.
    QVERIFY(QDir(m_source + "2024/Porto").removeRecursively());
    QVERIFY(QDir(m_source + "2023").removeRecursively());
    m_host.log.clear();
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    const QStringList lines = m_host.messagesLogged();
    // Folders the program made go once empty; one holding the user's file stays, as does
    // one the program did not make.
    QVERIFY(!QFileInfo::exists(m_dest + "2024/Porto/Night"));
    QVERIFY(!QFileInfo::exists(m_dest + "2024/Porto/d.jpg"));
    // The photo's files are removed from Porto, but the folder stays for the sake of this one.
    QVERIFY(QFileInfo::exists(m_dest + "2024/Porto/notes.txt"));
    QVERIFY(QFileInfo::exists(m_dest + "mine"));
    QVERIFY(QFileInfo::exists(m_dest + "2023"));
    QVERIFY(!QFileInfo::exists(m_dest + "2023/f.jpg"));
    // Night lost its last file and was made by the program, so both conditions for removing a
    // folder are met.
    QVERIFY(lines.contains("Removed the folder 2024/Porto/Night: no longer part of the gallery"));
    QVERIFY(lines.contains("Removed 2024/Porto/d.jpg: no longer part of the gallery"));
    // The folder was there before the first run, so the log must not report it as removed, though
    // its photo is gone.
    QVERIFY(!lines.filter("Removed the folder 2023").size());
    QCOMPARE(brokenTreeLinks(m_dest), QStringList());
    // The record names no folder that is gone.
    QVERIFY(!fileBytes(m_dest + RecordName).contains("Porto"));
}

void TestAlbums::commentsPerAlbum()
{
    // Two photos of the same name, which only the album path tells apart.
    makeFiles(m_source, {"x/a.jpg", "y/a.jpg"});
    m_host.options.imageComments = true;
    // Comments are given under the path from SOURCE, not under the bare file name.
    m_host.given.insert(QStringLiteral("x/a.jpg"), QStringLiteral("In x"));
    m_host.given.insert(QStringLiteral("y/a.jpg"), QStringLiteral("In y"));
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    QVERIFY(fileBytes(m_dest + "x/a.html").contains("In x"));
    QVERIFY(fileBytes(m_dest + "y/a.html").contains("In y"));
    // Remembered per album path.
    m_host.given.clear();
    // Nothing is given any more, so the text on the page can only come from what the first run
    // kept.
    m_host.options.onlyRedoChanged = true;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    QVERIFY(fileBytes(m_dest + "y/a.html").contains("In y"));
    // A comment that is remembered must not be asked for again.
    QCOMPARE(m_host.commentQuestions, QStringList());
}

QTEST_GUILESS_MAIN(TestAlbums)
#include "tst_albums.moc"
