/*
 * Checks the text shown about a photo, first through plain functions and then in finished
 * galleries. The line and exposure tables feed photoDetailsLine() and exposureText() directly; the
 * gallery tests write photos into m_source, set options on m_host, call runGallery() and read the
 * pages back from m_dest. Options and recorded questions stay in m_host between the runs of one
 * test, so the order of steps inside a test matters. DetailedLine and DetailedMarkup hold the
 * expected text for the sample photo and are shared by several tests.
 */
#include "engine/GalleryBuilder.h"
#include "engine/PhotoDetails.h"
#include "support/FolderSnapshot.h"
#include "support/GalleryEdits.h"
#include "support/GalleryFixture.h"
#include "support/MetadataFixtures.h"
#include "support/TestFiles.h"

#include <QTest>
#include <QTimeZone>
#include <optional>

using namespace tovi;

// Makes the struct known to Qt's meta-type system, through which QtTest stores the metadata column
// of line_data(). The macro belongs outside any namespace, hence the full name.
Q_DECLARE_METATYPE(tovi::PhotoMetadata)

namespace {

const QString Dot = QStringLiteral(" \u00b7 ");

// Starts from a default PhotoMetadata and lets the callback fill in fields, so a table row names
// only what matters to it.
PhotoMetadata described(const std::function<void(PhotoMetadata&)>& set)
{
    PhotoMetadata m;
    set(m);
    return m;
}

// Takes the clock time from the text and labels it with the given offset, or with UTC, without
// converting it: 23:59 with an offset of -5 * 3600 is still 23:59 on the same day.
QDateTime at(const char* text, std::optional<int> offsetSeconds = std::nullopt)
{
    const QDateTime read = QDateTime::fromString(QLatin1String(text), Qt::ISODate);
    return offsetSeconds ? QDateTime(read.date(), read.time(), QTimeZone(*offsetSeconds))
                         : QDateTime(read.date(), read.time(), Qt::UTC);
}

// A photo that records the details a visitor may read, besides its location.
QByteArray detailedPhoto()
{
    return fixtures::withExiv2(fixtures::plainJpeg(), [](Exiv2::Image& image) {
        Exiv2::ExifData& exif = image.exifData();
        exif["Exif.Image.Make"] = "FUJIFILM";
        exif["Exif.Image.Model"] = "X-T30";
        exif["Exif.Photo.DateTimeOriginal"] = "2024:06:14 18:32:05";
        // Despite this offset the details line has to say 18:32, the camera's own clock, and not
        // 16:32 in UTC.
        exif["Exif.Photo.OffsetTimeOriginal"] = "+02:00";
        exif["Exif.Photo.LensModel"] = "XF 35mm F1.4";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
        exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
        exif["Exif.Photo.FocalLength"] = Exiv2::URational(35, 1);
        // DetailedLine has no part for the location, so the exact comparison in readFromThePhoto()
        // fails if any of it slips into the text.
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        exif["Exif.GPSInfo.GPSLatitude"] = "52/1 31/1 12/1";
    });
}

// The expected line for both detailedPhoto() and the "everything" row. The seconds and the make
// are left out, the make because a model is known. DetailedMarkup is built from this constant when
// the program starts, so it has to stay below it.
const QString DetailedLine = QStringLiteral(
    "14 June 2024 18:32 \u00b7 X-T30 \u00b7 XF 35mm F1.4 \u00b7 1/250 s \u00b7 f/2.8 \u00b7 ISO 400 \u00b7 35 mm");
// As pages write it: pure ASCII.
const QString DetailedMarkup = QString(DetailedLine).replace(QStringLiteral("\u00b7"), QStringLiteral("&#183;"));

// Every file of the gallery but the images, by name.
QMap<QString, QByteArray> pagesOf(const QString& dest)
{
    QMap<QString, QByteArray> pages;
    const QMap<QString, QByteArray> all = folderSnapshot(dest);
    for (auto it = all.begin(); it != all.end(); ++it) {
        // Names that start with a dot are skipped too, so a change in such a file does not count
        // as a changed page.
        if (!it.key().endsWith(QLatin1String(".jpg")) && !it.key().startsWith(QLatin1Char('.')))
            pages.insert(it.key(), it.value());
    }
    return pages;
}

} // namespace

// QObject has to stay the first base class, as moc requires.
class TestPhotoDetails : public QObject, private GalleryFixture {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and again for each data row, so only the runs
    // inside one row share their folders.
    void init() { makeFolders(QStringLiteral("Details")); }
    void line_data();
    void line();
    void exposure_data();
    void exposure();
    void readFromThePhoto();
    void pagesShowTheLine_data();
    void pagesShowTheLine();
    void offLeavesEveryPageAsItWas_data();
    void offLeavesEveryPageAsItWas();
    void updateRunReadsStandingPhotos();
    void captionComment_data();
    void captionComment();
    void captionsAsComments_data();
    void captionsAsComments();
    void rememberedCommentWinsOverTheCaption();

private:
    // Clears the log so that messages checked afterwards come from the latest run. The builder is
    // new each time; what passes from one run to the next is m_host and the files on disk. It is
    // not a slot, so QtTest does not take it for a test.
    void runGallery()
    {
        m_host.log.clear();
        QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    }
};

void TestPhotoDetails::line_data()
{
    QTest::addColumn<PhotoMetadata>("metadata");
    QTest::addColumn<QString>("expected");
    const auto all = [](PhotoMetadata& m) {
        m.dateTaken = at("2024-06-14T18:32:05");
        m.make = "FUJIFILM";
        m.model = "X-T30";
        m.lens = "XF 35mm F1.4";
        m.exposureNumerator = 1;
        m.exposureDenominator = 250;
        m.fNumber = 2.8;
        m.iso = 400;
        m.focalLength = 35;
    };
    QTest::newRow("everything") << described(all) << DetailedLine;
    QTest::newRow("nothing known") << PhotoMetadata() << "";
    QTest::newRow("a location alone tells nothing") << described([](PhotoMetadata& m) { m.hasLocation = true; })
                                                     << "";
    QTest::newRow("only the date")
        << described([](PhotoMetadata& m) { m.dateTaken = at("2024-01-02T07:05:00"); }) << "2 January 2024 07:05";
    // Seconds are cut, not rounded: 07:05:59 gives 07:05. Converted to UTC, the line would say
    // 22:05 on 1 January.
    QTest::newRow("zone recorded: the clock as read there")
        << described([](PhotoMetadata& m) { m.dateTaken = at("2024-01-02T07:05:59", 9 * 3600); })
        << "2 January 2024 07:05";
    // In UTC this moment is 04:59 on 1 January 2024, so a conversion would change day, month and
    // year.
    QTest::newRow("zone west of UTC: not moved into the next year")
        << described([](PhotoMetadata& m) { m.dateTaken = at("2023-12-31T23:59:00", -5 * 3600); })
        << "31 December 2023 23:59";
    QTest::newRow("make repeated in the model")
        << described([](PhotoMetadata& m) {
               m.make = "Canon";
               m.model = "Canon EOS R5";
           })
        << "Canon EOS R5";
    QTest::newRow("make without a model") << described([](PhotoMetadata& m) { m.make = " Camco "; }) << "Camco";
    // A model of blanks counts as missing; otherwise it would hide the make and leave an empty
    // part in the line.
    QTest::newRow("blank model: the make")
        << described([](PhotoMetadata& m) {
               m.make = "Camco";
               m.model = "   ";
           })
        << "Camco";
    QTest::newRow("missing camera and lens")
        << described([](PhotoMetadata& m) {
               m.exposureNumerator = 1;
               m.exposureDenominator = 60;
               m.fNumber = 11;
               m.iso = 100;
           })
        << "1/60 s" + Dot + "f/11" + Dot + "ISO 100";
    // Runs of blanks inside a name shrink to one. 4.25 is exact in binary, so this is a true tie,
    // and it has to go up to 4.3.
    QTest::newRow("lens and a fractional focal length")
        << described([](PhotoMetadata& m) {
               m.lens = "Kit  zoom";
               m.focalLength = 4.25;
           })
        << "Kit zoom" + Dot + "4.3 mm";
    // A zero denominator drops the exposure together with its separator, so the line starts at the
    // ISO value.
    QTest::newRow("unknown exposure left out")
        << described([](PhotoMetadata& m) {
               m.exposureNumerator = 1;
               m.exposureDenominator = 0;
               m.iso = 200;
           })
        << "ISO 200";
}

void TestPhotoDetails::line()
{
    QFETCH(PhotoMetadata, metadata);
    QFETCH(QString, expected);
    QCOMPARE(photoDetailsLine(metadata), expected);
}

void TestPhotoDetails::exposure_data()
{
    QTest::addColumn<uint>("numerator");
    QTest::addColumn<uint>("denominator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1/250") << 1u << 250u << "1/250 s";
    QTest::newRow("1/250 as 10/2500") << 10u << 2500u << "1/250 s";
    QTest::newRow("1/8000") << 1u << 8000u << "1/8000 s";
    QTest::newRow("1/3") << 1u << 3u << "1/3 s";
    // The fraction comes from the rounded reciprocal: 1000 / 333 is 3.003, which gives 1/3. In the
    // next row 1000 / 33 is 30.3, about 1% off 30, and still gives 1/30.
    QTest::newRow("1/3 as 333/1000") << 333u << 1000u << "1/3 s";
    QTest::newRow("1/30 as 33/1000") << 33u << 1000u << "1/30 s";
    QTest::newRow("1/2") << 1u << 2u << "1/2 s";
    // The reciprocal is 3.33, about 11% away from 3, so 1/3 would misstate the time and the
    // decimal form is used. The same goes for 0.6 s, with a reciprocal of 1.67.
    QTest::newRow("0.3 s") << 3u << 10u << "0.3 s";
    QTest::newRow("0.6 s") << 6u << 10u << "0.6 s";
    QTest::newRow("1 s") << 1u << 1u << "1 s";
    QTest::newRow("1.3 s") << 13u << 10u << "1.3 s";
    QTest::newRow("2.5 s") << 5u << 2u << "2.5 s";
    QTest::newRow("30 s") << 30u << 1u << "30 s";
    QTest::newRow("30 s as 300/10") << 300u << 10u << "30 s";
    QTest::newRow("unknown: 0/0") << 0u << 0u << "";
    QTest::newRow("unknown: 0/1") << 0u << 1u << "";
    QTest::newRow("unknown: 1/0") << 1u << 0u << "";
}

void TestPhotoDetails::exposure()
{
    QFETCH(uint, numerator);
    QFETCH(uint, denominator);
    QFETCH(QString, expected);
    QCOMPARE(exposureText(numerator, denominator), expected);
}

void TestPhotoDetails::readFromThePhoto()
{
    QCOMPARE(photoDetailsLine(readPhotoMetadata(detailedPhoto())), DetailedLine);
    QCOMPARE(readPhotoMetadata(fixtures::fullyTaggedPhoto()).caption, QStringLiteral("Sunset over the bay"));
    // All of it, and never where it was taken.
    QCOMPARE(photoDetailsLine(readPhotoMetadata(fixtures::fullyTaggedPhoto())),
             "14 June 2024 18:32" + Dot + "C-30" + Dot + "CL 35mm F1.4" + Dot + "1/250 s" + Dot + "f/2.8" + Dot
                 + "ISO 400" + Dot + "35 mm");
}

void TestPhotoDetails::pagesShowTheLine_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("expected"); // a line of a.html
    QTest::newRow("classic") << int(PageStyleChoice::Classic) << ("           <br>" + DetailedMarkup).toLatin1();
    QTest::newRow("modern") << int(PageStyleChoice::Modern)
                            << ("<p class=\"details\">" + DetailedMarkup + "</p>").toLatin1();
}

void TestPhotoDetails::pagesShowTheLine()
{
    QFETCH(int, style);
    QFETCH(QByteArray, expected);
    writeFileBytes(m_source + "a.jpg", detailedPhoto());
    writeFileBytes(m_source + "b.jpg", fixtures::plainJpeg(40, 30));
    m_host.options.pageStyle = PageStyleChoice(style);
    m_host.options.photoDetails = true;
    runGallery();
    // Splitting at \n leaves a \r at the end of a line where there is one, so the check below
    // accepts both line endings. The rest of the line has to match in full, leading blanks
    // included.
    const QList<QByteArray> lines = fileBytes(m_dest + "a.html").split('\n');
    QVERIFY2(lines.contains(expected + '\r') || lines.contains(expected), fileBytes(m_dest + "a.html").constData());
    // A photo that tells nothing gets no line.
    QVERIFY(!fileBytes(m_dest + "b.html").contains("details"));
    // The classic line carries no details class, so on that page the separator is the only mark to
    // look for.
    QVERIFY(!fileBytes(m_dest + "b.html").contains("&#183;"));
    if (PageStyleChoice(style) == PageStyleChoice::Modern)
        QVERIFY(fileBytes(m_dest + "tovi.css").contains(".details {"));
    // The photo viewer over the modern index page shows it too.
    const QByteArray index = fileBytes(m_dest + "index.html");
    // Two photos but one attribute: b.jpg gets none at all rather than an empty one.
    QCOMPARE(index.count("data-details=\""), PageStyleChoice(style) == PageStyleChoice::Modern ? 1 : 0);
    if (PageStyleChoice(style) == PageStyleChoice::Modern)
        QVERIFY(index.contains("data-details=\"" + DetailedMarkup.toLatin1() + '"'));

    // Thumbnail pages alone show no details, and read none.
    m_host.options.imagePages = false;
    runGallery();
    // The photoDetails option is still on here, so it is the lack of image pages that keeps the
    // details out.
    QVERIFY(!fileBytes(m_dest + "index.html").contains("&#183;"));
}

void TestPhotoDetails::offLeavesEveryPageAsItWas_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("classic") << int(PageStyleChoice::Classic);
    QTest::newRow("modern") << int(PageStyleChoice::Modern);
}

// Off, the pages of photos full of metadata are those of the same photos without any.
void TestPhotoDetails::offLeavesEveryPageAsItWas()
{
    QFETCH(int, style);
    m_host.options.pageStyle = PageStyleChoice(style);
    writeFileBytes(m_source + "a.jpg", fixtures::plainJpeg());
    writeFileBytes(m_source + "b.jpg", fixtures::plainJpeg(48, 64));
    runGallery();
    const QMap<QString, QByteArray> plain = pagesOf(m_dest);
    // Guards the comparison below, which would also pass if both runs had produced no pages; on
    // failure it lists the names found.
    QVERIFY2(plain.contains("a.html"), qPrintable(QStringList(plain.keys()).join(QLatin1Char(' '))));

    // The pictures are the same as before and only metadata is added, so any difference in the
    // pages must come from that metadata.
    writeFileBytes(m_source + "a.jpg", detailedPhoto());
    writeFileBytes(m_source + "b.jpg", fixtures::withExiv2(fixtures::plainJpeg(48, 64), [](Exiv2::Image& image) {
                       image.exifData()["Exif.Image.Model"] = "C-30";
                       image.exifData()["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 3);
                   }));
    runGallery();
    QCOMPARE(pagesOf(m_dest), plain);

    // The counterpart to the check above: with the option on the same photos do change the pages,
    // which proves that their metadata was there to be read.
    m_host.options.photoDetails = true;
    runGallery();
    const QMap<QString, QByteArray> detailed = pagesOf(m_dest);
    QVERIFY(detailed["a.html"] != plain["a.html"]);
    QVERIFY(detailed["b.html"].contains("C-30 &#183; 1/3 s"));
}

// Images that stand are not remade for the details: the photo's metadata alone is read.
void TestPhotoDetails::updateRunReadsStandingPhotos()
{
    writeFileBytes(m_source + "a.jpg", detailedPhoto());
    // Polls until fileClockPast() holds and fails the test at the time limit. It comes after the
    // photo is written and before the first run that relies on onlyRedoChanged.
    QTRY_VERIFY(edits::fileClockPast(m_source));
    m_host.options.onlyRedoChanged = true;
    runGallery();
    const QMap<QString, QByteArray> before = folderSnapshot(m_dest);

    m_host.options.photoDetails = true;
    runGallery();
    // The log holds the second run only, so this shows that the image was kept although the page
    // had to change.
    QVERIFY2(m_host.messagesLogged().contains("Up to date: \"a.jpg\" (64 x 48)"), qPrintable(m_host.log.join('\n')));
    QVERIFY(fileBytes(m_dest + "a.html").contains(DetailedMarkup.toLatin1()));
    const QMap<QString, QByteArray> after = folderSnapshot(m_dest);
    // A missing key yields an empty value, and two missing images would compare equal, hence the
    // test for emptiness first.
    for (const QString& image : {QStringLiteral("a.jpg"), QStringLiteral("a_tn.jpg")})
        QVERIFY(!after.value(image).isEmpty() && after.value(image) == before.value(image));

    // And again: the page already says it.
    runGallery();
    QVERIFY(fileBytes(m_dest + "a.html").contains(DetailedMarkup.toLatin1()));
}

void TestPhotoDetails::captionComment_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected"); // "-" for none
    QTest::newRow("plain") << "Sunset over the bay" << "Sunset over the bay";
    QTest::newRow("markup is text") << "Fish & <chips> <script>x</script>"
                                    << "Fish &amp; &lt;chips&gt; &lt;script&gt;x&lt;/script&gt;";
    QTest::newRow("one line") << "  two\n lines\t " << "two lines";
    QTest::newRow("blank") << " \n " << "-";
    QTest::newRow("none") << "" << "-";
}

void TestPhotoDetails::captionComment()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    // The tovi:: prefix is needed because inside this class the bare name means the test slot
    // itself. The "-" keeps "no comment" apart from an empty comment, which would come out as ""
    // and fail the blank row.
    QCOMPARE(tovi::captionComment(caption).value_or("-"), expected);
}

namespace {

const QString CaptionMarkup = QStringLiteral("Fish &amp; &lt;chips&gt;");

QByteArray captionedPhoto()
{
    return fixtures::withExiv2(fixtures::plainJpeg(), [](Exiv2::Image& image) {
        image.exifData()["Exif.Image.ImageDescription"] = "Fish & <chips>";
    });
}

// The comment line of a classic image page; "-" for none.
QString classicComment(const QString& page)
{
    const QList<QByteArray> lines = fileBytes(page).split('\n');
    // A comment is recognised by its place, directly below the image's line, and the loop stops
    // one line early because it reads that next line. Trimming also removes a trailing \r. Details
    // lines on classic pages begin with the same prefix, and the tests that call this function do
    // not switch photoDetails on.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].contains("<img vspace=1") && lines[i + 1].startsWith("           <br>"))
            return QString::fromLatin1(lines[i + 1].mid(15).trimmed());
    }
    return QStringLiteral("-");
}

} // namespace

void TestPhotoDetails::captionsAsComments_data()
{
    QTest::addColumn<bool>("captions");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<QString>("given");    // a comments file's line for a.jpg; "-" for none
    QTest::addColumn<QString>("answer");   // to the question; "-" leaves it
    // Empty and "-" differ here: "" means that a.jpg brings up no question, "-" that the question
    // comes with no starting text.
    QTest::addColumn<QString>("starting"); // what the question on a.jpg starts with; "-" none; "" not asked
    QTest::addColumn<QString>("expected"); // a.jpg's comment; "-" for none
    QTest::newRow("comments off: the caption") << true << false << "-" << "-" << "" << CaptionMarkup;
    QTest::newRow("captions off: nothing") << false << false << "-" << "-" << "" << "-";
    QTest::newRow("captions off, comments on: an empty question")
        << false << true << "-" << "-" << "-" << "-";
    QTest::newRow("the question starts with the caption") << true << true << "-" << "Typed" << CaptionMarkup
                                                           << "Typed";
    QTest::newRow("left question: the caption") << true << true << "-" << "-" << CaptionMarkup << CaptionMarkup;
    // The line from the file keeps its <b> tags, while a caption from a photo is escaped. It also
    // settles the comment, so no question follows for a.jpg.
    QTest::newRow("a comments file line wins") << true << true << "From <b>file</b>" << "-" << ""
                                               << "From <b>file</b>";
    // A blank line still counts as given: it suppresses both the caption and the question instead
    // of falling back to them.
    QTest::newRow("a blank line clears it") << true << true << " " << "-" << "" << "-";
}

void TestPhotoDetails::captionsAsComments()
{
    QFETCH(bool, captions);
    QFETCH(bool, comments);
    QFETCH(QString, given);
    QFETCH(QString, answer);
    QFETCH(QString, starting);
    QFETCH(QString, expected);
    writeFileBytes(m_source + "a.jpg", captionedPhoto());
    writeFileBytes(m_source + "b.jpg", fixtures::plainJpeg(40, 30));
    m_host.options.captionsFromPhotos = captions;
    m_host.options.imageComments = comments;
    if (given != "-")
        m_host.given.insert("a.jpg", given);
    if (answer != "-")
        m_host.comments << ImageComment{true, answer, false};
    runGallery();
    QCOMPARE(classicComment(m_dest + "a.html"), expected);
    // At most one answer is queued and a.jpg takes it, so b.jpg stays without a comment in every
    // row.
    QCOMPARE(classicComment(m_dest + "b.html"), QStringLiteral("-"));
    QStringList startedWith;
    for (const std::optional<QString>& text : m_host.startingTexts)
        startedWith << text.value_or("-");
    // b.jpg has no caption: its question, when asked, starts empty.
    const QStringList expectedStarts = !comments ? QStringList()
        : starting.isEmpty()                     ? QStringList{"-"}
                                                 : QStringList{starting, "-"};
    // Questions come in file order, a.jpg before b.jpg. With a line given for a.jpg only the "-"
    // of b.jpg is left; with a caption and no such line the list is CaptionMarkup, then "-".
    QCOMPARE(startedWith, expectedStarts);
}

// A comment the user gave is remembered and wins over the caption in later runs.
void TestPhotoDetails::rememberedCommentWinsOverTheCaption()
{
    writeFileBytes(m_source + "a.jpg", captionedPhoto());
    QTRY_VERIFY(edits::fileClockPast(m_source));
    m_host.options.captionsFromPhotos = true;
    m_host.options.imageComments = true;
    m_host.options.onlyRedoChanged = true;
    m_host.comments << ImageComment{true, "Mine", false};
    runGallery();
    QCOMPARE(classicComment(m_dest + "a.html"), QStringLiteral("Mine"));

    runGallery();
    // The list is not cleared between runs, so a size of 1 means that the first run asked and the
    // second did not.
    QCOMPARE(m_host.startingTexts.size(), 1); // not asked again
    QCOMPARE(classicComment(m_dest + "a.html"), QStringLiteral("Mine"));
}

QTEST_GUILESS_MAIN(TestPhotoDetails)
#include "tst_photodetails.moc"
