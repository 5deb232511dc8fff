#include "common/Error.h"
#include "engine/DestinationLock.h"
#include "engine/GalleryBuilder.h"
#include "engine/GalleryPlan.h"
#include "engine/RunLog.h"
#include "imaging/JpegImage.h"
#include "imaging/Orientation.h"
#include "imaging/PixelMemory.h"
#include "pages/PageStyle.h"
#include "support/ExifFixtures.h"
#include "support/FakeHost.h"
#include "support/GalleryFixture.h"
#include "support/ImageFixtures.h"
#include "support/PageLinks.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <QTest>
#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovi;

// Lets the type be a column of a test table, read back with QFETCH. The macro has to stand outside
// every namespace, hence the full name.
Q_DECLARE_METATYPE(tovi::ReductionChoice)

namespace {

// Lines ending in "*" match any line that starts with the rest.
void compareLog(const QStringList& actual, const QStringList& expected)
{
    // Compared first because the loop below indexes both lists by the expected length. A failing
    // QCOMPARE leaves only this helper; the calling test goes on with its next line.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // "Total time elapsed: *" is cut by one character to "Total time elapsed: " and accepts
        // any line that starts so. This is how lines that hold a clock time are compared; the
        // others must be equal to the last character.
        if (expected[i].endsWith(QLatin1Char('*')))
            QVERIFY2(actual[i].startsWith(expected[i].chopped(1)), qPrintable(actual[i]));
        else
            QCOMPARE(actual[i], expected[i]);
    }
}

// The picture in JPEG bytes as a browser shows it: turned by its orientation tag.
QImage shown(const QByteArray& bytes)
{
    // The buffer is not opened here: QImageReader opens a closed device for reading by itself.
    // Bytes that cannot be read give a null image, whose size then fails the comparisons of the
    // callers.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    // QImageReader leaves the orientation tag unused unless asked, so without this line a photo
    // tagged 6 would come back lying on its side, as stored.
    reader.setAutoTransform(true);
    return reader.read();
}

using Outputs = QMap<QString, QByteArray>;

// What a row does to the folders or the options before its run.
struct Setup {
    // A function wrapped in a named type, so that it can be declared as a metatype and stand in a
    // table column. The rows' functions capture the test object and run inside the test, when the
    // row's folders exist.
    std::function<void()> apply;
};

// The first name clash in the plan of a gallery of images.
QString clashIn(const QList<SourceImage>& images, const GallerySettings& settings)
{
    // The plan takes the names of the style files as well, since a photo's page can clash with
    // them: with an index page named "index.css", the page of tovi.jpg is "tovi.css". An empty
    // result means that no two files clash.
    QStringList styleFiles;
    const auto style = settings.pageStyle == PageStyleChoice::Modern ? modernPageStyle() : classicPageStyle();
    for (const StyleFile& file : style->styleFiles())
        styleFiles << file.name;
    return findNameClash(planGallery(images, settings, styleFiles), settings);
}

// The result carries colours and no size, so the pictures compared may differ in size: a 64 x 32
// photo is held against its own 16 x 8 thumbnail.
QList<QRgb> quartersOf(const QImage& image)
{
    return fixtures::quarterColours([&](int x, int y) { return image.pixel(x, y); }, image.width(),
                                    image.height());
}

// Four coloured quarters, 64 x 32 as stored, with an orientation tag (none for 0) and
// the given ICC profile markers.
QByteArray storedPhoto(const QString& scratch, int orientation, const QByteArray& profileMarkers = {})
{
    // The encoder writes to a path, so the bytes take the way through a scratch file. It is
    // deleted again at once, which lets one test use the same scratch path for several photos.
    // Callers keep it outside the source folder.
    JpegImage image;
    image.setQuality(95);
    image.assign(fixtures::quarters(64, 32));
    image.saveToFile(scratch);
    const QByteArray plain = fileBytes(scratch);
    QFile::remove(scratch);
    // Orientation 0 gives an empty segment, so the photo has no tag at all, which is another case
    // than a tag that says 1. The tag goes in front of the profile markers.
    const QByteArray tag = orientation > 0 ? fixtures::exifSegment(fixtures::exifTiff(orientation)) : QByteArray();
    return fixtures::withSegments(plain, tag + profileMarkers);
}

} // namespace

// Stands after the unnamed namespace is closed, because the macro works only at global scope.
Q_DECLARE_METATYPE(Setup)

class TestGalleryBuilder : public QObject, private GalleryFixture {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, except init, cleanup and those ending in _data. A
    // _data function runs once, before the first init of its rows, so it cannot use the folders a
    // row will get. init and cleanup then run around each single row.
    void init();
    void cleanup();
    void checksEndTheRun_data();
    void checksEndTheRun();
    void overlayCheckAnsweredYesGoesOn();
    void completeRunLogsEveryStep();
    void secondRunAsksAboutTheTitle();
    void listsImagesInNameOrder();
    void takesThePhotosOfTheSourceFolder_data();
    void takesThePhotosOfTheSourceFolder();
    void findsNameClashes_data();
    void findsNameClashes();
    void plansLargeImages_data();
    void plansLargeImages();
    void removesWhatAnEarlierRunLeft();
    void lockNeedsReadPermission();
    void modernPagesNeedTheirFileNames();
    void leavesStyleFilesTheUserWrote_data();
    void leavesStyleFilesTheUserWrote();
    void keepSizeCopiesBytes();
    void turnsTaggedPhotosUpright_data();
    void turnsTaggedPhotosUpright();
    void byteCopiedTaggedPhotoShowsUpright_data();
    void byteCopiedTaggedPhotoShowsUpright();
    void carriesColourProfiles();
    void optionsOffGiveTodaysBytes();
    void readsEachOptionAtItsMoment_data();
    void readsEachOptionAtItsMoment();
    void decodesEachImageOnce();
    void decodeScaleServesTheLargestPicture_data();
    void decodeScaleServesTheLargestPicture();
    void decodingAheadChangesNothing_data();
    void decodingAheadChangesNothing();
    void errorEndsTheRunAfterItsClosingSteps_data();
    void errorEndsTheRunAfterItsClosingSteps();
    void stopsAtTheNextSafePoint_data();
    void stopsAtTheNextSafePoint();
    void timeTexts();

private:
    // Not a slot, so Qt Test does not take it for a test.
    void keepOverlayPictureInDestination(const QString& name);

    // A member rather than a local of the row's setup function: the lock has to be held while the
    // run under test tries to take it, long after the setup function has returned.
    DestinationLock m_otherRun; // another run's lock on the destination
};

void TestGalleryBuilder::cleanup()
{
    // Done after each row, also those that never took the lock, so a lock cannot reach into the
    // next row. It comes before the check below, since a failing QCOMPARE returns at once and
    // would skip it.
    m_otherRun.release();
    QCOMPARE(m_host.changedOutside, QStringList()); // the photos above all
}

// New folders for each row, so no row sees the files of another. "Holiday" is the title that comes
// back in the log and in the question about a title already used.
void TestGalleryBuilder::init()
{
    makeFolders(QStringLiteral("Holiday"));
}

void TestGalleryBuilder::checksEndTheRun_data()
{
    // The rows only store functions and texts. Paths are not yet known at this point, so the
    // functions work them out when called, and the expected texts write SRC/ and DST/ where
    // checksEndTheRun puts the real folders in. An expected log ends with an empty line, which a
    // refused run writes too.
    QTest::addColumn<Setup>("setup"); // after a.jpg is written
    QTest::addColumn<QStringList>("shown"); // questions as "caption|text", or messages
    QTest::addColumn<QStringList>("logged");

    QTest::newRow("overlay picture missing, No")
        << Setup{[this] {
            m_host.options.stampPicture = true;
            m_host.options.overlayPicture = m_dir->filePath(QStringLiteral("missing.gif"));
        }}
        << QStringList{"Image not found|Overlayimage not found!\r\nThe image will not be used.\r\n"
                       "Do you still wish to continue?"}
        << QStringList{"Overlayimage not found!", ""};
    QTest::newRow("destination missing") << Setup{[this] {
            m_host.options.destinationFolder = m_dir->filePath(QStringLiteral("nowhere/"));
        }}
        << QStringList{"Destination directory does not exist"} << QStringList{""};
    // The destination is "link/" and the source "photos/", so the two texts differ although both
    // lead to the same folder. The refusal therefore has to come from where the paths lead, not
    // from how they are written.
    QTest::newRow("destination is the source through a link") << Setup{[this] {
            QFile::link(m_dir->filePath(QStringLiteral("photos")), m_dir->filePath(QStringLiteral("link")));
            m_host.options.destinationFolder = m_dir->filePath(QStringLiteral("link/"));
        }}
        << QStringList{"Destination directory must not be the source directory"} << QStringList{""};
    // Spaces and a tab count as blank, not just an empty title.
    QTest::newRow("blank title, No") << Setup{[this] {
            m_host.options.title = QStringLiteral(" \t ");
        }}
        << QStringList{"Gallery title blank|Gallery title is blank, continue anyway?"}
        << QStringList{"User aborted on blank Gallery Title", ""};
    QTest::newRow("title used, No") << Setup{[this] {
            m_host.used = true;
        }}
        << QStringList{"Gallery title not changed|A gallery with this name \"Holiday\" was "
                       "recently created, continue anyway?"}
        << QStringList{"User aborted on Gallery Title", ""};
    // The photo that the test wrote is taken away, so only things that are named as photos but are
    // no plain files remain. A pipe matters here because opening one for reading waits for a
    // writer: a run that tried to load it would stand still.
    QTest::newRow("no images: a folder and a pipe named .jpg") << Setup{[this] {
            QFile::remove(m_source + QStringLiteral("a.jpg"));
            QDir().mkpath(m_source + QStringLiteral("folder.jpg"));
            QVERIFY(mkfifo(QFile::encodeName(m_source + QStringLiteral("pipe.jpg")).constData(), 0600) == 0);
        }}
        << QStringList{"No images found in Sourcepath!"}
        << QStringList{"Left out \"folder.jpg\": a folder. Its gallery files and comment are kept for when it is back",
                       "Left out \"pipe.jpg\": no plain file. Its gallery files and comment are kept for when it is back",
                       ""};
    // Names in the gallery are lower-cased, so "A.jpg" and "a.jpg" both ask for "a.jpg". Needs a
    // file system that tells the two source names apart.
    QTest::newRow("two photos differ only in case") << Setup{[this] {
            writePhoto(m_source + QStringLiteral("A.jpg"), 35, 39);
        }}
        << QStringList{"Two files of the gallery would both be named \"a.jpg\": the full-size image of "
                       "\"A.jpg\" and the full-size image of \"a.jpg\". Rename one of the photos."}
        << QStringList{""};
    // Lower-casing and turning the space into "_" make "strand_tag.jpg" of the first name, which
    // the second already has.
    QTest::newRow("two photos normalize alike") << Setup{[this] {
            writePhoto(m_source + QStringLiteral("Strand Tag.jpg"), 35, 39);
            writePhoto(m_source + QStringLiteral("strand_tag.jpg"), 35, 39);
        }}
        << QStringList{"Two files of the gallery would both be named \"strand_tag.jpg\": the full-size image of "
                       "\"Strand Tag.jpg\" and the full-size image of \"strand_tag.jpg\". Rename one of the photos."}
        << QStringList{""};
    // The thumbnail of a.jpg takes the suffix "_tn" before its ending and so becomes "a_tn.jpg",
    // the very name of the second photo's full-size image.
    QTest::newRow("a photo named as another's thumbnail") << Setup{[this] {
            writePhoto(m_source + QStringLiteral("a_tn.jpg"), 35, 39);
        }}
        << QStringList{"Two files of the gallery would both be named \"a_tn.jpg\": the thumbnail of "
                       "\"a.jpg\" and the full-size image of \"a_tn.jpg\". Rename one of the photos."}
        << QStringList{""};
    QTest::newRow("a thumbnail prefix leading out of the destination") << Setup{[this] {
            m_host.options.thumbPrefix = QStringLiteral("../");
        }}
        << QStringList{"\"../\" holds a \"/\", but every file of the gallery is written straight into "
                       "the destination folder. Remove the \"/\"."}
        << QStringList{""};
    // Byte 0xE5 is "å" in Latin-1, while in UTF-8 it opens a sequence that ".jpg" cannot continue.
    // QFile would encode a QString as UTF-8 and so cannot make this name; fopen takes the raw
    // bytes. AutoCloseHandle makes QFile close the handle it was given.
    QTest::newRow("a name that is not UTF-8") << Setup{[this] {
            const QByteArray name = QFile::encodeName(m_source) + "Ume\xe5.jpg";
            QFile latin1;
            QVERIFY(latin1.open(::fopen(name.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        }}
        << QStringList{"The name of the photo \"Ume\u00e5.jpg\" is not valid UTF-8, so it cannot be opened "
                       "by its name. Rename the photo."}
        << QStringList{""};
    // The page of "Index.jpg" is "index.html" after lower-casing, the name of the first index
    // page.
    QTest::newRow("an image page would replace the index page") << Setup{[this] {
            writePhoto(m_source + QStringLiteral("Index.jpg"), 35, 39);
        }}
        << QStringList{"Two files of the gallery would both be named \"index.html\": index page 1 "
                       "and the image page of \"Index.jpg\". Rename the photo or choose another index page name."}
        << QStringList{""};
    // The lock is taken by a second DestinationLock in the same process and must still turn the
    // run away. The hidden file has the form of name that removesWhatAnEarlierRunLeft expects a
    // run to clear away, so the refusal has to come before any such cleaning: the file belongs to
    // the run at work.
    QTest::newRow("another run is writing into the destination") << Setup{[this] {
            QCOMPARE(m_otherRun.take(m_dest), DestinationLock::Result::Taken);
            writeFileBytes(m_dest + QStringLiteral(".tovi-0123456789abcdef"), "the other run's file in progress");
        }}
        << QStringList{"Another run is writing a gallery into the destination directory. Wait until it "
                       "has finished, or choose another destination directory."}
        << QStringList{""};
    // The photo itself lies in the destination and the source only links to it. Writing the
    // full-size "b.jpg" would put a gallery file in place of the original.
    QTest::newRow("a photo kept in the destination, linked from the source") << Setup{[this] {
            writePhoto(m_dest + QStringLiteral("b.jpg"), 35, 39);
            QVERIFY(QFile::link(m_dest + QStringLiteral("b.jpg"), m_source + QStringLiteral("b.jpg")));
        }}
        << QStringList{"Writing the gallery file \"b.jpg\" (the full-size image of \"b.jpg\") would replace "
                       "\"SRC/b.jpg\", which the gallery is made from. Choose another destination folder."}
        << QStringList{""};
    QTest::newRow("the overlay picture kept in the destination as its index page") << Setup{[this] {
            keepOverlayPictureInDestination(QStringLiteral("index.html"));
        }}
        << QStringList{"Writing the gallery file \"index.html\" (index page 1) would replace "
                       "\"DST/index.html\", which the gallery is made from. Choose another destination folder."}
        << QStringList{""};
    // The page style has to be Modern here, since "tovi.css" belongs to the gallery only then.
    // With classic pages the picture would be in nobody's way.
    QTest::newRow("the overlay picture kept in the destination as the modern style sheet") << Setup{[this] {
            keepOverlayPictureInDestination(QStringLiteral("tovi.css"));
            m_host.options.pageStyle = PageStyleChoice::Modern;
        }}
        << QStringList{"Writing the gallery file \"tovi.css\" (the modern pages' style) would replace "
                       "\"DST/tovi.css\", which the gallery is made from. Choose another destination folder."}
        << QStringList{""};
    QTest::newRow("a folder at the record's name") << Setup{[this] {
            m_host.options.onlyRedoChanged = true;
            QVERIFY(QDir().mkpath(m_dest + QStringLiteral(".tovi-gallery")));
        }}
        << QStringList{"A folder named \".tovi-gallery\" stands in the destination folder where the gallery "
                       "writes the record of what Tovi wrote. Move it away or choose another destination folder."}
        << QStringList{""};
    QTest::newRow("a folder at the journal's name") << Setup{[this] {
            m_host.options.removeOldFiles = true;
            QVERIFY(QDir().mkpath(m_dest + QStringLiteral(".tovi-gallery.journal")));
        }}
        << QStringList{"A folder named \".tovi-gallery.journal\" stands in the destination folder where the "
                       "gallery writes the journal of the files Tovi puts in place. Move it away or choose "
                       "another destination folder."}
        << QStringList{""};
    QTest::newRow("a folder at a thumbnail's name") << Setup{[this] {
            QVERIFY(QDir().mkpath(m_dest + QStringLiteral("a_tn.jpg")));
        }}
        << QStringList{"A folder named \"a_tn.jpg\" stands in the destination folder where the gallery "
                       "writes the thumbnail of \"a.jpg\". Move it away or choose another destination folder."}
        << QStringList{""};
    // 249 bytes and ".jpg" make 253, a name the source folder takes. The thumbnail adds "_tn" and
    // comes to 256, one more than the 255 allowed. The setup function builds the name again
    // instead of using this variable, because it runs after this function has returned.
    const QString longest = QString(249, QLatin1Char('p'));
    QTest::newRow("a thumbnail name longer than the file system takes") << Setup{[this] {
            writePhoto(m_source + QString(249, QLatin1Char('p')) + QStringLiteral(".jpg"), 35, 39);
        }}
        << QStringList{"The gallery file \"" + longest + "_tn.jpg\" (the thumbnail of \"" + longest
                       + ".jpg\") would have a name of 256 bytes, more than the 255 the destination folder "
                         "takes. Rename the photo or choose shorter names."}
        << QStringList{""};
    // The photo's own name has 84 x 2 + 4 = 172 bytes, but lower-cased it has 84 x 3 + 4 = 256. A
    // check of the source name's length alone would let it through.
    const QString grows = QString(84, QChar(0x23A)); // 2 bytes each, 3 lower-cased
    QTest::newRow("a name that lower-casing makes too long") << Setup{[this] {
            writePhoto(m_source + QString(84, QChar(0x23A)) + QStringLiteral(".jpg"), 35, 39);
        }}
        << QStringList{"The gallery file \"" + grows.toLower() + ".jpg\" (the full-size image of \"" + grows
                       + ".jpg\") would have a name of 256 bytes, more than the 255 the destination folder "
                         "takes. Rename the photo or choose shorter names."}
        << QStringList{""};
}

void TestGalleryBuilder::checksEndTheRun()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, logged);

    // Written before the row's setup, so that a row can delete it, as the one without images does,
    // or add a photo that clashes with it.
    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39);
    setup.apply();
    // Answers No to the question of a row that asks one. Rows that end with a message ask nothing
    // and leave the answer unused.
    m_host.answers = {false};
    // The real folders are known only now, after init. Rows without SRC/ or DST/ stay as they are.
    shown.replaceInStrings(QStringLiteral("SRC/"), m_source);
    shown.replaceInStrings(QStringLiteral("DST/"), m_dest);
    // Taken after the setup, so whatever the row put into the destination, such as a folder, a
    // picture or the other run's file, counts as something the refused run must leave alone.
    const QMap<QString, QByteArray> destination = folderSnapshot(m_dest);
    // One row sets this to true itself, so the value to compare with later is the one before the
    // run, not simply false.
    const bool titleUsed = m_host.used;

    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Aborted);
    // A row ends the run either by a question answered No or by a message, and its column holds
    // whichever applies. A message shown in addition to a question would not be noticed here.
    QCOMPARE(m_host.questions.isEmpty() ? m_host.messages : m_host.questions, shown);
    QCOMPARE(m_host.messagesLogged(), logged);
    // A refused run has to give the window back as well: "enabled" must follow "disabled", or the
    // user could do nothing more.
    QCOMPARE(m_host.events, (QStringList{"disabled", "showLog", "enabled", "beep"}));
    // A run that made no gallery must not mark the title as used, or the next try would ask about
    // a gallery that was never created.
    QCOMPARE(m_host.used, titleUsed);
    QVERIFY(m_host.opened.isEmpty());
    QVERIFY(m_host.summaries.isEmpty());
    QCOMPARE(folderSnapshot(m_dest), destination);
}

// A GIF overlay picture kept in the destination under name, which the gallery would write.
void TestGalleryBuilder::keepOverlayPictureInDestination(const QString& name)
{
    const QString kept = m_dest + name;
    // A real GIF of 3 x 4 pixels with one frame over the whole area. The picture has to exist: a
    // missing one would raise the question about the overlay picture first, and the No waiting in
    // the answers would end the run before the refusal the row is about.
    fixtures::Gif logo{3, 4, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, {}};
    logo.frames.push_back(fixtures::GifFrame(QRect(0, 0, 3, 4)));
    QVERIFY(fixtures::writeGif(kept, logo));
    m_host.options.stampPicture = true;
    m_host.options.overlayPicture = kept;
}

// The counterpart of the first row of checksEndTheRun: the same question answered Yes. The run
// then completes without the picture, so the log opens with the warning, ahead of the header, and
// has no line about a stamped picture.
void TestGalleryBuilder::overlayCheckAnsweredYesGoesOn()
{
    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39);
    m_host.options.stampPicture = true;
    m_host.answers = {true};
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    const QStringList lines = m_host.messagesLogged();
    QCOMPARE(lines.first(), QStringLiteral("Overlayimage not found!"));
    QVERIFY(!lines.contains(QStringLiteral("Added overlayimage to image")));
}

void TestGalleryBuilder::completeRunLogsEveryStep()
{
    // Two photos that take different paths. The 640 x 480 one is reduced to 600 x 450 and 200 x
    // 150. The 100 x 80 one fits both boxes and is copied. It comes first although written second,
    // since images go by their lower-cased names and "b" sorts before "h".
    writePhoto(m_source + QStringLiteral("Holiday Öland 1.jpg"), 640, 480, 1);
    writePhoto(m_source + QStringLiteral("b.jpg"), 100, 80, 2);
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);

    // For b.jpg the log gives a thumbnail of 200 x 160 although the file stays 100 x 80: that is
    // the size scaled up to fill the 200 box, while the file is a plain copy. The log keeps the
    // "ö" of the photo's name, the file names turn it into "o" and the spaces into "_".
    compareLog(m_host.messagesLogged(), {
        QString(46, QLatin1Char('=')),
        "Creation of Gallery started @ *",
        "Sourcepath: " + m_source,
        "Destinationpath: " + m_dest,
        "Title: \"Holiday\"",
        "2 files to parse.",
        "1 page(s) will be created.",
        QString(40, QLatin1Char('-')),
        "Creating page 1 of 1 (" + m_dest + "index.html)",
        "Processing \"b.jpg\" (100 x 80)",
        "No Fullresize, original image too small, Copied file to destination",
        "No thumbresize, Original image too small",
        "Saved thumb: \"b_tn.jpg\" (200 x 160)",
        "Processing \"holiday öland 1.jpg\" (640 x 480)",
        "Resized fullimage: holiday_oland_1.jpg (600 x 450)",
        "Saved thumb: \"holiday_oland_1_tn.jpg\" (200 x 150)",
        "Creation of gallery finished @ *",
        "Total time elapsed: *",
        QString(46, QLatin1Char('=')),
        "",
    });
    QVERIFY(m_host.messagesLogged()[16].endsWith(QLatin1Char(' ')));
    QCOMPARE(m_host.events, (QStringList{"disabled", "showLog", "enabled", "beep"}));
    // Two photos give 4 steps, and the position has to end at the maximum, so the bar is full when
    // the run is over.
    QCOMPARE(m_host.progressMaximum, 4);
    QCOMPARE(m_host.progressPosition, 4);
    QVERIFY(m_host.used);
    QCOMPARE(m_host.opened, QStringList{m_dest + "index.html"});
    QCOMPARE(m_host.summaries.size(), 1);
    const RunSummary summary = m_host.summaries.first();
    QCOMPARE(summary.photos, 2);
    QCOMPARE(summary.indexPages, 1);
    QCOMPARE(summary.indexPage, m_dest + "index.html");
    // The summary and the log have to show the same measured time. Measuring twice could give two
    // different texts.
    QCOMPARE("Total time elapsed: " + elapsedText(summary.elapsedMs), m_host.messagesLogged()[17]);

    // Too small to resize: both copies are the source's bytes.
    QCOMPARE(fileBytes(m_dest + "b.jpg"), fileBytes(m_source + "b.jpg"));
    // The thumbnail is a copy too, despite the 200 x 160 in the log.
    QCOMPARE(fileBytes(m_dest + "b_tn.jpg"), fileBytes(m_source + "b.jpg"));
    JpegImage full, thumb;
    full.loadFromFile(m_dest + "holiday_oland_1.jpg");
    thumb.loadFromFile(m_dest + "holiday_oland_1_tn.jpg");
    QCOMPARE(QSize(full.width(), full.height()), QSize(600, 450));
    QCOMPARE(QSize(thumb.width(), thumb.height()), QSize(200, 150));
    for (const char* page : {"index.html", "b.html", "holiday_oland_1.html"})
        QVERIFY2(QFile::exists(m_dest + page), page);
}

void TestGalleryBuilder::secondRunAsksAboutTheTitle()
{
    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39);
    // One builder and one host serve both runs. The first completes and thereby marks the title as
    // used, so the second asks. The host adds up its questions over both runs, so a count of 1
    // shows that the first run asked none.
    GalleryBuilder builder(m_host);
    QCOMPARE(builder.run(), RunOutcome::Completed);
    QVERIFY(m_host.questions.isEmpty());
    m_host.answers = {false};
    QCOMPARE(builder.run(), RunOutcome::Aborted);
    QCOMPARE(m_host.questions.size(), 1);
    QVERIFY(m_host.questions[0].startsWith(QLatin1String("Gallery title not changed|")));
}

void TestGalleryBuilder::listsImagesInNameOrder()
{
    // The files are empty, since the list is made without decoding a photo. "c.jpeg" is left out
    // because the second argument below is false, and "d.JPG.txt" because of its ending.
    for (const char* name : {"image9.jpg", "b.jpg", "A.JPG", "image10.jpg", ".hidden.jpg", "c.jpeg", "d.JPG.txt"})
        QFile(m_source + name).open(QIODevice::WriteOnly);
    // A link to a photo is listed under the link's own name; a link that leads nowhere is left
    // out.
    QFile::link(m_source + "b.jpg", m_source + "link.jpg");
    QFile::link(m_source + "gone", m_source + "dangling.jpg");

    QStringList found, listed;
    for (const SourceImage& image : listSourceImages(m_source, false, m_dest).images) {
        found << image.foundName;
        listed << image.listedName;
    }
    // Names sort character by character, so "image10.jpg" comes before "image9.jpg": "1" is less
    // than "9". The hidden file counts as a photo like the others.
    QCOMPARE(listed, (QStringList{".hidden.jpg", "a.jpg", "b.jpg", "image10.jpg", "image9.jpg", "link.jpg"}));
    // The lists run in parallel: "a.jpg" is how the photo is shown, while the name as found,
    // "A.JPG", has to be kept, because only that one opens the file on a file system that minds
    // case.
    QCOMPARE(found[1], QStringLiteral("A.JPG"));
}

void TestGalleryBuilder::takesThePhotosOfTheSourceFolder_data()
{
    // Under the source folder, which holds the destination "web/"; "mac:" marks a
    // file a Mac leaves beside photos (AppleDouble), "shortN:" one cut to N bytes, the rest
    // are photos or text.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("jpegFiles");
    QTest::addColumn<QStringList>("taken");  // as the log names them, in order
    QTest::addColumn<QStringList>("logged"); // before the header, or before the refusal's empty line
    QTest::addColumn<QString>("refusal");    // the message that ends the run, "" for none
    QTest::addColumn<QString>("error");      // part of the error that ends it, "" for none

    const QStringList endings = {"a.jpg", "B.JPG", "c.jpeg", "D.JPEG"};
    const QString macSkipped =
        "Skipped \"._a.jpg\": a file a Mac leaves beside photos (AppleDouble), not a photo";
    const QString foldersLeftOut =
        "%1 sub-folder(s) with photos left out: a gallery takes only the photos of the source folder itself";
    // Six of these top folders hold a photo somewhere below them, yet the rows expect three
    // counted when .jpeg is taken and two when it is not. jpegs/, whose one photo ends in .jpeg,
    // makes the difference. web/ is the destination itself.
    const QStringList folders = {"a.jpg", "sub/b.jpg", "two/three/four/five/c.JPG", "jpegs/d.jpeg",
                                 "empty/readme.txt", ".hidden/e.jpg", "web/f.jpg", "deep/1/2/3/4/g.jpg",
                                 "folder.jpg/h.txt"};

    QTest::newRow("jpg and jpeg in any case")
        << endings << true << QStringList{"a.jpg", "b.jpg", "c.jpeg", "d.jpeg"} << QStringList() << "" << "";
    QTest::newRow("jpg only") << endings << false << QStringList{"a.jpg", "b.jpg"} << QStringList() << "" << "";
    // The full-size images "a.jpg" and "a.jpeg" would not clash, nor would the thumbnails, which
    // keep the ending too. Only the pages lose the ending and meet at "a.html".
    QTest::newRow("a.jpg and a.jpeg refused")
        << QStringList{"a.jpg", "a.jpeg"} << true << QStringList() << QStringList()
        << "Two photos, \"a.jpeg\" and \"a.jpg\", would be named alike in the gallery but for their "
           "endings: both of their pages would be \"a.html\". Rename one of the photos."
        << "";
    QTest::newRow("names alike once normalized, but for their endings")
        << QStringList{"a b.JPEG", "A_B.jpg"} << true << QStringList() << QStringList()
        << "Two photos, \"a b.JPEG\" and \"A_B.jpg\", would be named alike in the gallery but for their "
           "endings: both of their pages would be \"a_b.html\". Rename one of the photos."
        << "";
    QTest::newRow("jpg only leaves a.jpeg out, so nothing clashes")
        << QStringList{"a.jpg", "a.jpeg"} << false << QStringList{"a.jpg"} << QStringList() << "" << "";
    QTest::newRow("a Mac's file skipped and logged")
        << QStringList{"b.jpg", "mac:._a.jpg"} << true << QStringList{"b.jpg"} << QStringList{macSkipped}
        << "" << "";
    QTest::newRow("only a Mac's file: no images")
        << QStringList{"mac:._a.jpg"} << true << QStringList() << QStringList{macSkipped}
        << "No images found in Sourcepath!" << "";
    // Cut short before the Mac's magic number: no photo either.
    for (const int size : {0, 3})
        QTest::addRow("a Mac's file of %d bytes skipped", size)
            << QStringList{"b.jpg", QStringLiteral("short%1:._a.jpg").arg(size)} << true << QStringList{"b.jpg"}
            << QStringList{macSkipped} << "" << "";
    // The name alone does not make a file a Mac's. This one holds a real JPEG, so it is taken, and
    // its files are "._a.jpg", "._a_tn.jpg" and "._a.html".
    QTest::newRow("a photo named ._ is a photo") << QStringList{"._a.jpg"} << true
        << QStringList{"._a.jpg"} << QStringList() << "" << "";
    // The bytes alone do not either. Without the "._" in front the file counts as a photo, and
    // loading it fails on its first two bytes, 0x00 0x05.
    QTest::newRow("a Mac's bytes under a photo's name end the run as before")
        << QStringList{"mac:a.jpg"} << true << QStringList() << QStringList() << ""
        << "a.jpg\": JPEG error #53 (Not a JPEG file: starts with 0x00 0x05)";
    // A folder named as a photo is named too.
    const QString folderLeftOut =
        "Left out \"folder.jpg\": a folder. Its gallery files and comment are kept for when it is back";
    QTest::newRow("sub-folders with photos counted")
        << folders << true << QStringList{"a.jpg"} << QStringList{folderLeftOut, foldersLeftOut.arg(3)} << "" << "";
    QTest::newRow("sub-folders with jpg photos counted")
        << folders << false << QStringList{"a.jpg"} << QStringList{folderLeftOut, foldersLeftOut.arg(2)} << "" << "";
    QTest::newRow("photos only in a sub-folder: no images, and it is counted")
        << QStringList{"sub/a.jpg"} << true << QStringList() << QStringList{foldersLeftOut.arg(1)}
        << "No images found in Sourcepath!" << "";
}

void TestGalleryBuilder::takesThePhotosOfTheSourceFolder()
{
    QFETCH(QStringList, files);
    QFETCH(bool, jpegFiles);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, logged);
    QFETCH(QString, refusal);
    QFETCH(QString, error);

    // The destination lies inside the source here, so its own pictures must neither be taken as
    // photos nor be reported as left out.
    const QString dest = m_source + "web/";
    QVERIFY(QDir().mkpath(dest));
    for (QString file : files) {
        // Both marks are read before the prefix is removed. In "short3:._a.jpg" the digit at
        // position 5 is the length; -1 means no such mark, because 0 is a length that a row uses.
        const bool mac = file.startsWith("mac:");
        const int shortSize = file.startsWith("short") ? file.mid(5, 1).toInt() : -1;
        file.remove(QRegularExpression("^(mac|short\\d):"));
        const QString path = m_source + file;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The length is passed along because the first byte is zero, which would otherwise end the
        // text and give an empty array.
        if (shortSize >= 0)
            writeFileBytes(path, QByteArray("\x00\x05\x16", shortSize));
        else if (mac)
            writeFileBytes(path, QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        ", 24));
        else if (file.endsWith(".txt"))
            writeFileBytes(path, "text");
        else
            writePhoto(path, 35, 39);
    }
    // What stood there before the run. In the rows with sub-folders this is "f.jpg", which the
    // gallery must leave in place and which therefore belongs to the files expected at the end.
    const QStringList before = QDir(dest).entryList(QDir::Files | QDir::Hidden);
    m_host.destination = dest;
    m_host.options.destinationFolder = dest;
    m_host.options.takeJpegEnding = jpegFiles;

    if (!error.isEmpty()) {
        // Only the end of the message is compared, since it starts with the path of a temporary
        // folder.
        const QString thrown = errorOf([&] { GalleryBuilder(m_host).run(); });
        QVERIFY2(thrown.endsWith(error), qPrintable(thrown));
        return;
    }
    const RunOutcome outcome = GalleryBuilder(m_host).run();
    const QStringList lines = m_host.messagesLogged();
    if (!refusal.isEmpty()) {
        QCOMPARE(outcome, RunOutcome::Aborted);
        QCOMPARE(m_host.messages, QStringList{refusal});
        // The notes on skipped files come before the refusal, so they are in the log although no
        // gallery was made.
        QCOMPARE(lines, logged + QStringList{""});
        QCOMPARE(QDir(dest).entryList(QDir::Files | QDir::Hidden), before);
        return;
    }
    QCOMPARE(outcome, RunOutcome::Completed);
    // Cuts the log at the first line of 46 "=", which opens the header, so that only the notes
    // written before it remain.
    QCOMPARE(lines.mid(0, lines.indexOf(QString(46, QLatin1Char('=')))), logged);
    QStringList processed;
    // In a line such as Processing "a.jpg" (35 x 39) the part between the first two quotes is the
    // name, and the order of the lines is the order of the work.
    for (const QString& line : lines.filter(QRegularExpression("^Processing \"")))
        processed << line.section('"', 1, 1);
    QCOMPARE(processed, taken);

    // A photo's files keep its ending, and every link leads to one of them.
    QStringList made = before + QStringList{"index.html"};
    // "c.jpeg" gives "c.jpeg", "c_tn.jpeg" and "c.html". The names in the log can serve as file
    // names here because none of these photos has a character that is turned into another.
    for (const QString& name : taken) {
        const QString stem = name.section('.', 0, -2);
        const QString ending = name.section('.', -1);
        made << name << stem + "_tn." + ending << stem + ".html";
    }
    // Both lists are sorted by the same rule before they are compared, since QDir has a sort order
    // of its own.
    made.sort();
    QStringList written = QDir(dest).entryList(QDir::Files | QDir::Hidden);
    written.sort();
    QCOMPARE(written, made);
    QCOMPARE(brokenPageLinks(dest), QStringList());
}

void TestGalleryBuilder::findsNameClashes_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("indexPageName");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<bool>("imagePages");
    QTest::addColumn<QString>("clashingName"); // "" for none

    // Image pages are named after their photo with the ending of the index page, so index.jpg
    // gives "index.html". The later rows use the same rule with other endings.
    QTest::newRow("image page over the index page") << QStringList{"a.jpg", "index.jpg"} << "index.html" << 1 << true << "index.html";
    // The second index page is named "page2.html". With one index page that name stays free, as
    // the next row shows.
    QTest::newRow("image page over a later index page") << QStringList{"page2.jpg", "z.jpg"} << "index.html" << 2 << true << "page2.html";
    QTest::newRow("no second index page, no clash") << QStringList{"page2.jpg"} << "index.html" << 1 << true << "";
    // An index page named "x.jpg" gives the image pages the ending .jpg, so the page of a.jpg
    // would be written over its full-size image.
    QTest::newRow("index pages named .jpg: pages over images") << QStringList{"a.jpg"} << "x.jpg" << 1 << true << "a.jpg";
    QTest::newRow("index page over a thumbnail") << QStringList{"a.jpg"} << "a_tn.jpg" << 1 << false << "a_tn.jpg";
    // A protected gallery writes the file "_include.asp", and a photo named "_include.jpg" has its
    // image page there. The index page name "default.asp" is what makes the test switch protection
    // on.
    QTest::newRow("the password include") << QStringList{"_include.jpg"} << "default.asp" << 1 << true << "_include.asp";
    QTest::newRow("thumbnails only write no image pages") << QStringList{"index.jpg"} << "index.html" << 1 << false << "";
    QTest::newRow("sources that normalize alike") << QStringList{"a b.jpg", "a_b.jpg"} << "index.html" << 1 << true << "a_b.jpg";
    // Without image pages there are no full-size images either, so the first pair of files to meet
    // is the thumbnails. With image pages the same photos clash at "a_b.jpg".
    QTest::newRow("sources that normalize alike, thumbnails only") << QStringList{"a b.jpg", "a_b.jpg"} << "index.html" << 1 << false << "a_b_tn.jpg";
    QTest::newRow("names that differ only in case") << QStringList{"IMG_1.JPG", "img_1.jpg"} << "index.html" << 1 << true << "img_1.jpg";
    QTest::newRow("a thumbnail over another photo's full-size image") << QStringList{"a.jpg", "a_tn.jpg"} << "index.html" << 1 << true << "a_tn.jpg";
    QTest::newRow("thumbnails only: no full-size image to replace") << QStringList{"a.jpg", "a_tn.jpg"} << "index.html" << 1 << false << "";
}

void TestGalleryBuilder::findsNameClashes()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, indexPageName);
    QFETCH(int, pageCount);
    QFETCH(bool, imagePages);
    QFETCH(QString, clashingName);

    QList<SourceImage> images;
    // A name as found and the same name lower-cased, the pair that listSourceImages makes for a
    // file. Nothing is read from disk in this test.
    for (const QString& name : sources)
        images.append({name, name.toLower()});
    GallerySettings settings;
    settings.indexPageName = indexPageName;
    settings.imagePages = imagePages;
    settings.passwordProtect = indexPageName == QLatin1String("default.asp");
    settings.columns = 1;
    // Divides rounding up, so that one column yields the wanted number of index pages: two photos
    // on two pages give (2 + 2 - 1) / 2 = 1 row a page, two photos on one page give 2 rows.
    settings.rows = (static_cast<int>(images.size()) + pageCount - 1) / pageCount;
    const QString message = clashIn(images, settings);
    if (clashingName.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.contains("named \"" + clashingName + "\""), qPrintable(message));

    // Without the suffix a.jpg is the name of both the thumbnail and the full-size image of the
    // same photo. Only rows that had no clash are tried again, since the others would go on
    // reporting theirs.
    settings.thumbSuffix.clear(); // a thumbnail replacing its own full-size image is allowed
    if (clashingName.isEmpty())
        QCOMPARE(clashIn(images, settings), QString());
}

void TestGalleryBuilder::plansLargeImages_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("options"); // "classic", "no-large", "keep-size", "thumbs-only", "suffix"
    QTest::addColumn<QStringList>("large");   // the large images planned
    QTest::addColumn<QString>("clashingName"); // "" for none

    // The suffix goes on after lower-casing and replacing the space, so "B c.JPG" becomes
    // "b_c_large.jpg".
    QTest::newRow("one beside each full-size image") << QStringList{"a.jpg", "B c.JPG"} << QStringList{}
                                                     << QStringList{"a_large.jpg", "b_c_large.jpg"} << "";
    // The large image of a.jpg gets the name of the other photo's full-size image. The plan still
    // lists both large images; the clash is found in a separate step.
    QTest::newRow("over another photo's full-size image") << QStringList{"a.jpg", "a_large.jpg"} << QStringList{}
                                                          << QStringList{"a_large.jpg", "a_large_large.jpg"}
                                                          << "a_large.jpg";
    // A thumbnail may share the name of its own full-size image, but not that of its own large
    // image.
    QTest::newRow("a thumbnail over its own large image") << QStringList{"a.jpg"} << QStringList{"suffix"}
                                                          << QStringList{"a_large.jpg"} << "a_large.jpg";
    // "a_large.jpg" among the sources would clash if a large image were planned for a.jpg, so the
    // missing clash confirms that there is none.
    QTest::newRow("classic pages: none") << QStringList{"a.jpg", "a_large.jpg"} << QStringList{"classic"}
                                         << QStringList{} << "";
    QTest::newRow("switched off: none") << QStringList{"a.jpg", "a_large.jpg"} << QStringList{"no-large"}
                                        << QStringList{} << "";
    QTest::newRow("full-size images kept at their size: none") << QStringList{"a.jpg"} << QStringList{"keep-size"}
                                                               << QStringList{} << "";
    QTest::newRow("no image pages: none") << QStringList{"a.jpg"} << QStringList{"thumbs-only"} << QStringList{}
                                          << "";
}

void TestGalleryBuilder::plansLargeImages()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, options);
    QFETCH(QStringList, large);
    QFETCH(QString, clashingName);

    QList<SourceImage> images;
    for (const QString& name : sources)
        images.append({name, name.toLower()});
    GallerySettings settings;
    // Large images need all four of these together: modern pages, the option itself, full-size
    // images that are reduced, and image pages. Each row that expects none takes away one of them.
    settings.pageStyle = options.contains("classic") ? PageStyleChoice::Classic : PageStyleChoice::Modern;
    settings.largeImages = !options.contains("no-large");
    settings.resizeFull = !options.contains("keep-size");
    settings.imagePages = !options.contains("thumbs-only");
    if (options.contains("suffix"))
        settings.thumbSuffix = "_large";
    QStringList planned;
    // The plan is made without style files because only the large images are read from it. clashIn
    // below plans again with them.
    for (const PlannedFile& file : planGallery(images, settings, {}).files) {
        if (file.role == FileRole::Large)
            planned << file.name;
    }
    QCOMPARE(planned, large);
    const QString message = clashIn(images, settings);
    if (clashingName.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.contains("named \"" + clashingName + "\"") && message.contains("large image"),
                 qPrintable(message));
}

void TestGalleryBuilder::removesWhatAnEarlierRunLeft()
{
    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39);
    // The two forms an unfinished file can have: ".tovi-" or a dot, a file name and ".tovi-", each
    // followed by exactly 16 hexadecimal digits.
    const QStringList leftovers = {".tovi-0123456789abcdef", ".index.html.tovi-fedcba9876543210"};
    // Near misses that must stay: "g" is no hexadecimal digit, 17 digits are one too many, one
    // name has no leading dot, one has no file name between its dots, and the last two have no
    // digits at all.
    const QStringList others = {".tovi-0123456789abcdeg", ".tovi-0123456789abcdef0", "x.tovi-0123456789abcdef",
                                "..tovi-0123456789abcdef", ".notes.txt", ".tovi-gallery"};
    for (const QString& name : leftovers + others)
        writeFileBytes(m_dest + name, "bytes");
    // A folder and a link whose names fit the form. Both have to stay, since only plain files are
    // removed; the link in particular leads to a photo.
    QVERIFY(QDir().mkpath(m_dest + ".tovi-1111111111111111"));
    QVERIFY(QFile::link(m_source + "a.jpg", m_dest + ".tovi-2222222222222222"));

    GalleryBuilder builder(m_host);
    QCOMPARE(builder.run(), RunOutcome::Completed);
    QCOMPARE(m_host.messagesLogged()[5],
             QStringLiteral("Removed 2 unfinished file(s) that an earlier run left in the destination"));
    // The filter takes only names with a leading dot, which is why "x.tovi-…" is checked by itself
    // below. Hidden and System are needed for dot files and special entries to be listed.
    QCOMPARE(QDir(m_dest).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{"..tovi-0123456789abcdef", ".notes.txt", ".tovi-0123456789abcdef0", ".tovi-0123456789abcdeg",
                          ".tovi-1111111111111111", ".tovi-2222222222222222", ".tovi-gallery"}));
    QVERIFY(QFile::exists(m_dest + "x.tovi-0123456789abcdef"));

    // The lock went with the run: the next one takes it, and finds nothing left to remove.
    m_host.used = false;
    m_host.log.clear();
    QCOMPARE(builder.run(), RunOutcome::Completed);
    QVERIFY(!m_host.messagesLogged()[5].startsWith(QLatin1String("Removed")));
}

// A folder that cannot be read cannot be locked: said so, never taken for one that takes no
// lock. Tried as another user when the tests run as root, which reads every folder.
void TestGalleryBuilder::lockNeedsReadPermission()
{
    // A temporary folder is open to its owner only. Other users need the right to pass through it,
    // or the child below could not reach the folder it is to test.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const QString dest = m_dir->filePath(QStringLiteral("unreadable"));
    QVERIFY(QDir().mkpath(dest));
    // Writing and entering are allowed, reading is not, so reading is the one right that the lock
    // can miss.
    QCOMPARE(::chmod(QFile::encodeName(dest).constData(), 0333), 0);
    // Done in a child process because giving up root cannot be undone: in this process the later
    // tests would run as the other user.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The group goes first, since a process that is no longer root may not change it. Exit
        // code 100 marks a failed change of user and makes the comparison below fail, instead of
        // testing as root.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        // The result travels to the parent as the exit code. _exit ends the child at once, without
        // running the exit handlers and stream flushing it inherited from the test program.
        DestinationLock lock;
        ::_exit(static_cast<int>(lock.take(dest)));
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The rights are given back before the results are judged, because a failing check returns at
    // once and would leave a folder that cannot be listed for removal.
    QCOMPARE(::chmod(QFile::encodeName(dest).constData(), 0755), 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), static_cast<int>(DestinationLock::Result::Unreadable));
}

void TestGalleryBuilder::modernPagesNeedTheirFileNames()
{
    const QList<SourceImage> images = {{"tovi.jpg", "tovi.jpg"}};
    GallerySettings settings;
    // This ending makes the page of tovi.jpg "tovi.css". With classic pages the name is free, so
    // there is no clash until the page style is changed below.
    settings.indexPageName = QStringLiteral("index.css");
    QCOMPARE(clashIn(images, settings), QString());
    settings.pageStyle = PageStyleChoice::Modern;
    QVERIFY(clashIn(images, settings).contains("named \"tovi.css\": the modern pages' style"));
    settings.indexPageName = QStringLiteral("tovi.js");
    QVERIFY(clashIn(images, settings).contains("named \"tovi.js\""));
}

void TestGalleryBuilder::leavesStyleFilesTheUserWrote_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("standing"); // "" for none; "link:" + the bytes of a file it leads to
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("left"); // left as it was, and logged

    // Passed as the content of the user's file. What decides is the first line of the file that
    // stands there: the row with Tovi's own older file starts with Tovi's comment and is replaced.
    const QByteArray css = "/* my css */\n";
    QTest::newRow("the user's style sheet") << "tovi.css" << css << false << true;
    QTest::newRow("the user's style sheet, update runs") << "tovi.css" << css << true << true;
    QTest::newRow("the user's script, update runs") << "tovi.js" << QByteArray("alert(1)") << true << true;
    // Has the same empty bytes as the last row but expects the file to be left. That difference is
    // what tells the test to write an empty file here and none there.
    QTest::newRow("an empty file of the user's") << "tovi.css" << QByteArray() << true << true;
    QTest::newRow("a link to the user's style sheet") << "tovi.css" << "link:" + css << true << true;
    // Tovi's own, of another version: its first line is Tovi's.
    QTest::newRow("Tovi's older style sheet")
        << "tovi.css" << QByteArray("/* Tovi's modern pages: the index pages and the picture pages. */\r\nold\r\n")
        << false << false;
    QTest::newRow("none") << "tovi.css" << QByteArray() << false << false;
}

void TestGalleryBuilder::leavesStyleFilesTheUserWrote()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, standing);
    QFETCH(bool, update);
    QFETCH(bool, left);

    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39);
    const QString path = m_dest + name;
    // The linked file lies outside the destination, so writing through the link would change a
    // file of the user's in another place.
    if (standing.startsWith("link:")) {
        writeFileBytes(m_dir->filePath(QStringLiteral("mine.css")), standing.mid(5));
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("mine.css")), path));
    } else if (left || !standing.isEmpty()) {
        // Reached with empty bytes only when the row expects the file to be left, that is for the
        // empty file of the user's.
        writeFileBytes(path, standing);
    }
    const QMap<QString, QByteArray> before = folderSnapshot(m_dest);
    const QString target = QFileInfo(path).symLinkTarget();
    m_host.options.pageStyle = PageStyleChoice::Modern;
    // The update rows switch on both the reuse of unchanged files and the removal of old ones,
    // since each of them could mistake the user's file for one of Tovi's.
    m_host.options.onlyRedoChanged = update;
    m_host.options.removeOldFiles = update;
    const QString logged = "Left " + name + " in place: Tovi did not write it, so the pages use it as it is";
    // Every update run leaves it too, and no cleaning takes it for Tovi's.
    for (int run = 0; run < (update ? 2 : 1); ++run) {
        // Without this the second run would find the title used, and the log line of the first run
        // would hide that the second wrote none.
        m_host.used = false;
        m_host.log.clear();
        QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
        QCOMPARE(m_host.messagesLogged().contains(logged), left);
        if (left) {
            // The same bytes are not enough for a link: replacing it by a copy would pass here, so
            // the next line also asks where it leads.
            QCOMPARE(folderSnapshot(m_dest).value(name), before.value(name));
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        } else {
            QVERIFY(fileBytes(path).startsWith("/* Tovi's modern pages"));
            // The older style sheet starts with the same words as the current one, so the
            // beginning alone would not show that it was replaced.
            QVERIFY(fileBytes(path) != standing);
        }
    }
    // Classic pages have no use for the style files, so an update run may clear away Tovi's own.
    // The user's has to survive this too. A link counts as being there even if its target is gone,
    // since exists() follows links.
    if (update) {
        m_host.options.pageStyle = PageStyleChoice::Classic;
        QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), left);
    }
}

void TestGalleryBuilder::keepSizeCopiesBytes()
{
    // The thumbnail fits a box of 20 x 20: the width goes from 41 to 20, and 33 x 20 / 41 gives
    // 16. The full-size image is larger than that box and must still be the source's bytes.
    writePhoto(m_source + QStringLiteral("a.jpg"), 41, 33);
    m_host.options.resizeFull = false;
    m_host.options.thumbWidth = 20;
    m_host.options.thumbHeight = 20;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    QVERIFY(m_host.messagesLogged().contains(QStringLiteral("Copied original file to destination")));
    QCOMPARE(fileBytes(m_dest + "a.jpg"), fileBytes(m_source + "a.jpg"));
    JpegImage thumb;
    thumb.loadFromFile(m_dest + "a_tn.jpg");
    QCOMPARE(QSize(thumb.width(), thumb.height()), QSize(20, 16));
}

void TestGalleryBuilder::turnsTaggedPhotosUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<ReductionChoice>("reduction");
    QTest::addColumn<int>("fullBox");
    // The eight values of the tag: 1 is upright, 5 to 8 swap width and height, and the rest turn
    // or mirror the picture within its shape.
    for (int o = 1; o <= 8; ++o)
        QTest::addRow("%d", o) << o << ReductionChoice::Classic << 48;
    QTest::newRow("6, smooth reduction") << 6 << ReductionChoice::Smooth << 48;
    // Decoded at 6/8, 48 x 24 as stored, before it is turned.
    QTest::newRow("6, fast reduction") << 6 << ReductionChoice::Fast << 24;
    // As above, but without swapped sides: 24 x 12 is wanted, and 64 x 6/8 = 48 is just twice its
    // width.
    QTest::newRow("3, fast reduction") << 3 << ReductionChoice::Fast << 24;
}

void TestGalleryBuilder::turnsTaggedPhotosUpright()
{
    QFETCH(int, orientation);
    QFETCH(ReductionChoice, reduction);
    QFETCH(int, fullBox);
    const QByteArray source = storedPhoto(m_dir->filePath("scratch.jpg"), orientation);
    writeFileBytes(m_source + "a.jpg", source);
    GallerySettings& o = m_host.options;
    o.fullWidth = o.fullHeight = fullBox;
    o.thumbWidth = o.thumbHeight = 16;
    o.reduction = reduction;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);

    // For orientations 5 to 8 the stored 64 x 32 is seen as 32 x 64. The longer side fills the
    // box, so a box of 48 gives 24 x 48 standing and 48 x 24 lying.
    const bool standing = orientation >= 5;
    const QSize upright = standing ? QSize(32, 64) : QSize(64, 32);
    const QSize full = standing ? QSize(fullBox / 2, fullBox) : QSize(fullBox, fullBox / 2);
    const QSize thumb = standing ? QSize(8, 16) : QSize(16, 8);
    const QStringList logged = m_host.messagesLogged();
    QVERIFY(logged.contains(QStringLiteral("Processing \"a.jpg\" (%1 x %2)").arg(upright.width()).arg(upright.height())));
    QVERIFY(logged.contains(QStringLiteral("Resized fullimage: a.jpg (%1 x %2)").arg(full.width()).arg(full.height())));
    QVERIFY(logged.contains(QStringLiteral("Saved thumb: \"a_tn.jpg\" (%1 x %2)").arg(thumb.width()).arg(thumb.height())));
    QVERIFY(fileBytes(m_dest + "index.html").contains(QStringLiteral("<br>%1x%2").arg(full.width()).arg(full.height()).toUtf8()));

    // The measure is the source as Qt turns it by its tag, so the expected colours do not depend
    // on the turning code under test.
    const QList<QRgb> meant = quartersOf(shown(source));
    for (const auto& [name, size] : {std::pair{"a.jpg", full}, std::pair{"a_tn.jpg", thumb}}) {
        const QByteArray bytes = fileBytes(m_dest + name);
        // The pixels are turned already. If the output still carried the source's tag, a browser
        // would turn the picture a second time.
        QCOMPARE(exifOrientation(bytes), 1);
        const QImage image = shown(bytes);
        QCOMPARE(image.size(), size);
        QCOMPARE(quartersOf(image), meant);
    }
}

void TestGalleryBuilder::byteCopiedTaggedPhotoShowsUpright_data()
{
    QTest::addColumn<bool>("keepSize");
    QTest::addColumn<int>("thumbBox");
    QTest::newRow("original size kept, thumbnail made") << true << 16;
    // The upright 32 x 64 photo fits both the full-size box and a thumbnail box of 100, so neither
    // picture is made anew and both files are copies with their tag.
    QTest::newRow("too small for both boxes") << false << 100;
}

// A copy keeps its tag, which browsers turn by; the sizes given are the upright ones.
void TestGalleryBuilder::byteCopiedTaggedPhotoShowsUpright()
{
    QFETCH(bool, keepSize);
    QFETCH(int, thumbBox);
    const QByteArray source = storedPhoto(m_dir->filePath("scratch.jpg"), 6);
    writeFileBytes(m_source + "a.jpg", source);
    GallerySettings& o = m_host.options;
    o.resizeFull = !keepSize;
    o.thumbWidth = o.thumbHeight = thumbBox;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);

    QCOMPARE(fileBytes(m_dest + "a.jpg"), source);
    // In the second row the size given is the box's: 32 x 64 scaled up to a height of 100 is 50 x
    // 100. The same scaling gives 300 x 600 for the full-size image on the index page.
    const QSize thumb = keepSize ? QSize(8, 16) : QSize(50, 100);
    QVERIFY(m_host.messagesLogged().contains(QStringLiteral("Processing \"a.jpg\" (32 x 64)")));
    QVERIFY(m_host.messagesLogged().contains(
        QStringLiteral("Saved thumb: \"a_tn.jpg\" (%1 x %2)").arg(thumb.width()).arg(thumb.height())));
    QVERIFY(fileBytes(m_dest + "index.html").contains(keepSize ? "<br>32x64" : "<br>300x600"));
    if (keepSize)
        QVERIFY(fileBytes(m_dest + "a.html").contains("<td width=47 "));
    const QList<QRgb> meant = quartersOf(shown(source));
    const QImage thumbShown = shown(fileBytes(m_dest + "a_tn.jpg"));
    // The copied thumbnail itself is still 32 x 64 when shown. Only the size written on the page
    // and in the log is larger.
    QCOMPARE(thumbShown.size(), keepSize ? thumb : QSize(32, 64));
    QCOMPARE(quartersOf(thumbShown), meant);
    if (!keepSize)
        QCOMPARE(fileBytes(m_dest + "a_tn.jpg"), source);
}

void TestGalleryBuilder::carriesColourProfiles()
{
    // 3000 bytes, split over two markers in the source photo. The check below looks for them in
    // one piece, so the run has to join them in the right order.
    const QByteArray profile = fixtures::iccProfile(3000);
    writeFileBytes(m_source + "a.jpg", storedPhoto(m_dir->filePath("scratch.jpg"), 0,
                                                   fixtures::iccSegments(profile, 2)));
    writeFileBytes(m_source + "b.jpg", storedPhoto(m_dir->filePath("scratch.jpg"), 0));
    // Not a profile at all: a marker chain of other bytes, which would be copied into every file.
    writeFileBytes(m_source + "c.jpg", storedPhoto(m_dir->filePath("scratch.jpg"), 0,
                                                   fixtures::iccSegments(QByteArray(200000, 'j'), 4)));
    // Both boxes are smaller than the 64 x 32 photos, so all pictures are encoded anew. A copied
    // file would keep its markers whatever the options say.
    m_host.options.fullWidth = m_host.options.fullHeight = 48;
    m_host.options.thumbWidth = m_host.options.thumbHeight = 16;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);
    // 14 bytes stand before the data of an ICC marker: the name with its closing zero is 12, then
    // come the marker's number and the count, 1 of 1. The length is given because of the zero
    // inside.
    for (const char* name : {"a.jpg", "a_tn.jpg"})
        QVERIFY2(fileBytes(m_dest + name).contains(QByteArray("ICC_PROFILE\0\1\1", 14) + profile), name);
    for (const char* name : {"b.jpg", "b_tn.jpg", "c.jpg", "c_tn.jpg"})
        QVERIFY2(!fileBytes(m_dest + name).contains("ICC_PROFILE"), name);
    // The 200000 bytes of c.jpg are far below the limit, so the content is what rules them out.
    // The line comes once although two files are made, and b.jpg, which never had a profile, is
    // not mentioned.
    const QStringList leftOut = m_host.messagesLogged().filter(QStringLiteral("colour profile"));
    QCOMPARE(leftOut, QStringList{"Left out the colour profile of \"c.jpg\": it is no ICC profile of at most 1 MiB"});
}

// With the three options off, a tag and a profile change nothing; with them on, photos
// that have neither come out as they always did.
void TestGalleryBuilder::optionsOffGiveTodaysBytes()
{
    const QString scratch = m_dir->filePath("scratch.jpg");
    const QByteArray profile = fixtures::iccSegments(fixtures::iccProfile(500), 1);
    // Makes a gallery from two photos with or without marks and returns its files and log. a.jpg
    // gets orientation 6 and a profile, b.jpg orientation 3. A run that does not complete returns
    // nothing, which the count below catches for the first call.
    const auto run = [&](bool marked, bool options) {
        // Both folders are emptied, so no output can be left from the call before. They keep their
        // names because the log holds the paths and is compared as well.
        QDir(m_source).removeRecursively();
        QDir(m_dest).removeRecursively();
        QDir().mkpath(m_source);
        QDir().mkpath(m_dest);
        writeFileBytes(m_source + "a.jpg", storedPhoto(scratch, marked ? 6 : 0, marked ? profile : QByteArray()));
        writeFileBytes(m_source + "b.jpg", storedPhoto(scratch, marked ? 3 : 0));
        // Each call works on a copy of the host, so a log or a used title does not carry over to
        // the next one.
        FakeHost host = m_host;
        GallerySettings& o = host.options;
        o.fullWidth = o.fullHeight = 40;
        o.thumbWidth = o.thumbHeight = 20;
        o.stampText = true;
        o.overlayText = QStringLiteral("Tovi");
        o.turnUpright = o.keepColourProfiles = options;
        o.reduction = ReductionChoice::Classic;
        if (GalleryBuilder(host).run() != RunOutcome::Completed)
            return Outputs();
        Outputs outputs;
        for (const QString& name : QDir(m_dest).entryList(QDir::Files))
            outputs[name] = fileBytes(m_dest + name);
        QStringList log = host.messagesLogged();
        log.removeAt(1); // the start time
        outputs[QStringLiteral("log")] = log.join('\n').toUtf8();
        return outputs;
    };
    const Outputs today = run(false, false);
    // A full-size image, a thumbnail and a page for each of the two photos, the index page and the
    // log: 2 x 3 + 2 = 8. It also makes sure that two empty results are not compared with each
    // other.
    QCOMPARE(today.size(), 8);
    QCOMPARE(run(true, false), today);
    QCOMPARE(run(false, true), today);
}

namespace {

// One option each, named for the rows of readsEachOptionAtItsMoment, since a row cannot hold the
// change itself as plain data.
enum class Change { Password, FullQuality, ThumbSize, FontSize, Upright, ColourProfiles, Smooth,
                    Columns, Title, LoadIndex };

// Each new value has to differ from the one the test starts with, such as quality 20 against 100
// or one column against two. Otherwise both comparison runs give the same files and the row fails
// with "does not show the change".
void applyChange(Change change, GallerySettings& o)
{
    switch (change) {
    case Change::Password: o.password = QStringLiteral("changed"); break;
    case Change::FullQuality: o.fullQuality = 20; break;
    case Change::ThumbSize: o.thumbWidth = o.thumbHeight = 40; break;
    case Change::FontSize: o.overlayFont.points = 30; break;
    case Change::Upright: o.turnUpright = false; break;
    case Change::ColourProfiles: o.keepColourProfiles = false; break;
    case Change::Smooth: o.reduction = ReductionChoice::Smooth; break;
    case Change::Columns: o.columns = 1; break;
    case Change::Title: o.title = QStringLiteral("Changed"); break;
    case Change::LoadIndex: o.openIndexAfterRun = false; break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(tovi::ReadMoment)

// Outputs: every output file's bytes, and what the run opened under the key "opened".

void TestGalleryBuilder::readsEachOptionAtItsMoment_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<ReadMoment>("moment");
    // Which read of that moment makes the change, counted from 1. Two photos give two reads before
    // an image, so 2 there means after a.jpg is finished and before b.jpg.
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("changed"); // outputs as if the change had been made at the start
    QTest::addColumn<QStringList>("unchanged"); // outputs as if it had never been made

    const ReadMoment after = ReadMoment::AfterHeader;
    const ReadMoment image = ReadMoment::BeforeImage;
    QTest::newRow("password after the header")
        << Change::Password << after << 1 << QStringList{"_include.asp"} << QStringList{};
    QTest::newRow("full-size quality after the header")
        << Change::FullQuality << after << 1 << QStringList{"a.jpg", "b.jpg"} << QStringList{};
    // The change comes between the two photos: a_tn.jpg has been made with the old size and
    // b_tn.jpg has to take the new one. The other rows with the second image work alike.
    QTest::newRow("thumbnail size from the next image")
        << Change::ThumbSize << image << 2 << QStringList{"b_tn.jpg"} << QStringList{"a_tn.jpg"};
    QTest::newRow("overlay font from the next image")
        << Change::FontSize << image << 2 << QStringList{"b.jpg"} << QStringList{"a.jpg"};
    QTest::newRow("upright from the next image")
        << Change::Upright << image << 2 << QStringList{"b.jpg", "b_tn.jpg"} << QStringList{"a.jpg", "a_tn.jpg"};
    QTest::newRow("colour profiles from the next image")
        << Change::ColourProfiles << image << 2 << QStringList{"b.jpg", "b_tn.jpg"} << QStringList{"a.jpg", "a_tn.jpg"};
    QTest::newRow("smooth reduction from the next image")
        << Change::Smooth << image << 2 << QStringList{"b.jpg", "b_tn.jpg"} << QStringList{"a.jpg", "a_tn.jpg"};
    // The layout of the index page is fixed at the start, so a change before the first image must
    // leave the page as if nothing had happened. The title row below expects the same of the
    // title.
    QTest::newRow("columns during the run do not count")
        << Change::Columns << image << 1 << QStringList{} << QStringList{"default.asp"};
    QTest::newRow("title during the run does not count")
        << Change::Title << after << 1 << QStringList{} << QStringList{"default.asp", "a.asp"};
    // Read only at the very end, when it decides whether the index page is opened. No file shows
    // it, hence the extra key "opened".
    QTest::newRow("load index when the run has finished")
        << Change::LoadIndex << ReadMoment::RunEnd << 1 << QStringList{"opened"} << QStringList{};
}

void TestGalleryBuilder::readsEachOptionAtItsMoment()
{
    QFETCH(Change, change);
    QFETCH(ReadMoment, moment);
    QFETCH(int, nth);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, unchanged);

    writePhoto(m_source + QStringLiteral("a.jpg"), 80, 60);
    writePhoto(m_source + QStringLiteral("b.jpg"), 80, 60, 1);
    // Upside down, with a colour profile, so that every per-image option shows.
    for (const char* name : {"a.jpg", "b.jpg"}) {
        // The marks are put into the finished files, so both photos keep their picture data and
        // gain orientation 3 and a small profile.
        const QByteArray marks = fixtures::exifSegment(fixtures::exifTiff(3))
            + fixtures::iccSegments(fixtures::iccProfile(300), 1);
        writeFileBytes(m_source + name, fixtures::withSegments(fileBytes(m_source + name), marks));
    }
    GallerySettings base = m_host.options;
    base.indexPageName = QStringLiteral("default.asp");
    base.passwordProtect = true;
    base.password = QStringLiteral("start");
    base.fullQuality = 100;
    // The 80 x 60 photos are larger than this box and are therefore encoded anew. Copied files
    // would show neither the quality nor the text nor the turning.
    base.fullWidth = base.fullHeight = 70;
    base.stampText = true;
    base.overlayText = QStringLiteral("Tovi");
    base.columns = 2;

    // Runs into a fresh folder; the change is made at its read (never, or from the first read).
    int runNo = 0;
    // Makes one gallery with the change applied at one chosen read, or at none when no moment is
    // given. A run that does not complete returns an empty map.
    const auto run = [&](std::optional<ReadMoment> at, int atNth) {
        FakeHost host;
        host.options = base;
        host.options.destinationFolder = m_dir->filePath(QStringLiteral("web%1/").arg(++runNo));
        QDir().mkpath(host.options.destinationFolder);
        // The run calls this each time it reads the options and hands them over by reference, so
        // the change arrives just as if the user had made it in the window at that moment.
        host.onSettingsRead = [&](ReadMoment m, int n, GallerySettings& o) {
            if (at && m == *at && n == atNth)
                applyChange(change, o);
        };
        if (GalleryBuilder(host).run() != RunOutcome::Completed)
            return Outputs();
        Outputs outputs;
        const QDir dest(host.options.destinationFolder);
        for (const QString& name : dest.entryList(QDir::Files))
            outputs[name] = fileBytes(dest.filePath(name));
        outputs[QStringLiteral("opened")] = host.opened.join(QLatin1Char('|')).toUtf8();
        return outputs;
    };
    // Two limits and the case to judge between them: no change at all, the change from the first
    // read on, and the change at the row's moment.
    const Outputs never = run(std::nullopt, 0);
    const Outputs fromStart = run(ReadMoment::RunStart, 1);
    const Outputs midRun = run(moment, nth);
    QVERIFY(!never.isEmpty() && !midRun.isEmpty());

    for (const QString& name : changed) {
        // Checked first: if the option made no difference to this file, the next line would hold
        // for any moment and prove nothing. Reading a missing file from a const map gives empty
        // bytes, so a misspelt name fails here as well.
        QVERIFY2(never[name] != fromStart[name], qPrintable(name + " does not show the change"));
        QVERIFY2(midRun[name] == fromStart[name], qPrintable(name + " missed the change"));
    }
    for (const QString& name : unchanged) {
        QVERIFY2(never[name] != fromStart[name], qPrintable(name + " does not show the change"));
        QVERIFY2(midRun[name] == never[name], qPrintable(name + " took the change too early"));
    }
}

void TestGalleryBuilder::decodesEachImageOnce()
{
    // Each 300 x 200 photo is reduced twice, to 150 x 100 and to 60 x 40. Both pictures have to
    // come from the same decoded photo, so three photos count three decodes and not six.
    for (int i = 0; i < 3; ++i)
        writePhoto(m_source + QStringLiteral("p%1.jpg").arg(i), 300, 200, i);
    m_host.options.fullWidth = 150;
    m_host.options.fullHeight = 150;
    m_host.options.thumbWidth = 60;
    m_host.options.thumbHeight = 60;
    GalleryBuilder builder(m_host);
    QCOMPARE(builder.run(), RunOutcome::Completed);
    QCOMPARE(builder.decodeCount(), 3);
}

// Which pictures a run makes of each photo and whether text is drawn on them. This decides how
// large the photo must be decoded.
enum class Pictures { Full, ThumbsOnly, KeepSize, KeepSizeStamped, FullStamped };
Q_DECLARE_METATYPE(Pictures)

void TestGalleryBuilder::decodeScaleServesTheLargestPicture_data()
{
    QTest::addColumn<ReductionChoice>("reduction");
    QTest::addColumn<QSize>("source"); // upright
    QTest::addColumn<Pictures>("pictures");
    // The size to decode at, in eighths of the photo's own. The rows show the rule for the fast
    // reduction: the smallest step that still gives at least twice the largest picture made from
    // it on both sides, and 8 when there is none.
    QTest::addColumn<int>("eighths");
    const auto fast = ReductionChoice::Fast;
    // Boxes 600 x 600 and 200 x 200: 600 x 450 needs 1200 x 900, 1500 x 1125 at 3/8.
    QTest::newRow("classic") << ReductionChoice::Classic << QSize(4000, 3000) << Pictures::Full << 8;
    QTest::newRow("smooth") << ReductionChoice::Smooth << QSize(4000, 3000) << Pictures::Full << 8;
    QTest::newRow("fast, 4000 x 3000") << fast << QSize(4000, 3000) << Pictures::Full << 3;
    // The same photo standing: 450 x 600 needs 900 x 1200, and 3/8 gives 1125 x 1500, while 2/8
    // would give only 750 x 1000.
    QTest::newRow("fast, standing") << fast << QSize(3000, 4000) << Pictures::Full << 3;
    QTest::newRow("fast, stamped") << fast << QSize(4000, 3000) << Pictures::FullStamped << 3;
    // 600 x 440 needs 1200 x 880. At 6/8 the width is 1125, too little; at 7/8 it is 1313.
    QTest::newRow("fast, 1500 x 1100") << fast << QSize(1500, 1100) << Pictures::Full << 7;
    // Twice the box would be 1200 wide, more than the photo has, so it is decoded whole.
    QTest::newRow("fast, under twice the box") << fast << QSize(1100, 800) << Pictures::Full << 8;
    // 200 x 150 needs 400 x 300: 500 x 375 at 1/8.
    QTest::newRow("fast, thumbnails only") << fast << QSize(4000, 3000) << Pictures::ThumbsOnly << 1;
    // A copied full-size image needs no decoding, so the thumbnail alone sets the scale, as in the
    // row above.
    QTest::newRow("fast, copied full-size image") << fast << QSize(4000, 3000) << Pictures::KeepSize << 1;
    // Text is drawn on the full 4000 x 3000 pixels here, so none of them can be left out.
    QTest::newRow("fast, stamped at its own size") << fast << QSize(4000, 3000) << Pictures::KeepSizeStamped << 8;
    // Never enlarged, so only the thumbnail, 200 x 160, is made: 438 x 350 at 7/8.
    QTest::newRow("fast, smaller than the full-size box") << fast << QSize(500, 400) << Pictures::Full << 7;
    // The thumbnail would not be smaller than the photo, so there is nothing to gain by decoding
    // less than all of it.
    QTest::newRow("fast, smaller than the thumbnail") << fast << QSize(150, 100) << Pictures::ThumbsOnly << 8;
}

void TestGalleryBuilder::decodeScaleServesTheLargestPicture()
{
    QFETCH(ReductionChoice, reduction);
    QFETCH(QSize, source);
    QFETCH(Pictures, pictures);
    QFETCH(int, eighths);
    // The boxes keep their defaults, 600 x 600 and 200 x 200, which the numbers in the table rest
    // on.
    GallerySettings o;
    o.reduction = reduction;
    o.imagePages = pictures != Pictures::ThumbsOnly;
    o.resizeFull = pictures != Pictures::KeepSize && pictures != Pictures::KeepSizeStamped;
    o.stampText = pictures == Pictures::KeepSizeStamped || pictures == Pictures::FullStamped;
    o.overlayText = QStringLiteral("Tovi");
    // Asks for the scale from the options and the size alone. No photo is written and no run is
    // made, so sizes such as 4000 x 3000 cost nothing.
    QCOMPARE(ImageSteps::from(o).decodeScale(source.width(), source.height()), eighths);
}

namespace {

// A progressive JPEG whose header reads well but whose second scan names a component
// the frame lacks, so the error comes at decoding, not loading.
QByteArray badSecondScan(int width, int height)
{
    Bitmap bitmap(width, height);
    JpegImage image;
    // A progressive file holds several scans, and the second one is what the damage needs. Its
    // beginning stays whole, so the file passes a check of the header.
    image.setProgressive(true);
    image.assign(bitmap);
    QTemporaryDir dir;
    image.saveToFile(dir.filePath(QStringLiteral("p.jpg")));
    QByteArray bytes = fileBytes(dir.filePath(QStringLiteral("p.jpg")));
    // Finds the second start-of-scan marker, searching on from just behind the first. After the 2
    // marker bytes come 2 for the length and 1 for the number of components, so the first selector
    // is at offset 5.
    const qsizetype second = bytes.indexOf("\xFF\xDA", bytes.indexOf("\xFF\xDA") + 2);
    bytes[second + 5] = char(9); // the first component selector
    return bytes;
}

void writeEncoded(const QString& path, int width, int height, bool progressive, bool greyscale)
{
    Bitmap bitmap(width, height);
    // Runs over the bytes of a row, three to a pixel, and lets the values wrap at 256. The pattern
    // is uneven and the same on each call, so swapped rows or wrong pixels would show when two
    // runs are compared.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            bitmap.scanLine(y)[x] = static_cast<uint8_t>(x * 7 + y * 3 + (x * y) % 11);
    JpegImage image;
    image.setProgressive(progressive);
    image.setGreyscale(greyscale);
    image.assign(bitmap);
    image.saveToFile(path);
}

// A host whose window is closed at the given pending-messages call.
struct ClosingHost : FakeHost {
    // -1 matches no call, as the count starts at 1, so such a host never closes.
    int closeAt = -1;
    int calls = 0;
    void processPendingMessages() override
    {
        // Thrown from inside a call the run makes, so it leaves run() in the middle of the work,
        // when photos may be being decoded ahead.
        if (++calls == closeAt)
            throw Error(QStringLiteral("The window was closed"));
    }
};

// All a run shows, writes and asks, for comparing two runs.
struct RunRecord {
    // "completed", "aborted" or the text of the error that ended the run, with a note added if
    // photo memory was not given back.
    QString ending;
    QStringList log, questions, messages, events, commentQuestions, opened;
    QList<ReadMoment> reads;
    int progress = 0;
    Outputs files;
    int decodes = 0;
};

} // namespace

void TestGalleryBuilder::decodingAheadChangesNothing_data()
{
    // The name of the ending is also the switch: the test picks the options and the broken file by
    // it. The two rows that start with "complete, " are treated as "complete" once their option is
    // set.
    QTest::addColumn<QString>("ending");
    QTest::newRow("complete") << "complete";
    // The large photo decoded at 7/8, the grey one at full size for its thumbnail.
    QTest::newRow("complete, fast reduction") << "complete, fast";
    // Text drawn on the workers' threads as on the run's.
    QTest::newRow("complete, stamped with a text") << "complete, text";
    QTest::newRow("a No answer") << "no";
    QTest::newRow("a photo that cannot be loaded") << "load";
    QTest::newRow("a photo that cannot be decoded for its full-size copy") << "decode";
    QTest::newRow("a photo that cannot be decoded for its thumbnail") << "thumb";
    QTest::newRow("the window closed") << "closed";
}

void TestGalleryBuilder::decodingAheadChangesNothing()
{
    QFETCH(QString, ending);
    // Remembered before the name is shortened to "complete", because the check for the byte copy
    // further down does not hold when text is drawn on the photos.
    const bool stamped = ending == QLatin1String("complete, text");
    if (ending == QLatin1String("complete, fast")) {
        m_host.options.reduction = ReductionChoice::Fast;
        ending = QStringLiteral("complete");
    } else if (ending == QLatin1String("complete, text")) {
        m_host.options.stampText = true;
        m_host.options.overlayText = QStringLiteral("© 2026 <Tovi> ÅÄÖ");
        ending = QStringLiteral("complete");
    }

    writePhoto(m_source + QStringLiteral("a.jpg"), 640, 480, 1);
    const QByteArray whole = fileBytes(m_source + QStringLiteral("a.jpg"));
    // Cut short: the codec warns and fills the rest, and the run goes on.
    writeFileBytes(m_source + QStringLiteral("b damaged.jpg"), whole.left(whole.size() * 2 / 3));
    // This photo and the next fit the 600 box but not the 200 one, so their full-size image is a
    // copy and they are decoded for the thumbnail only. They also bring a grey and a progressive
    // file to the decoder.
    writeEncoded(m_source + QStringLiteral("c grey.jpg"), 300, 410, false, true);
    writeEncoded(m_source + QStringLiteral("d progressive.jpg"), 500, 300, true, false);
    // Fits both boxes, so with plain options it is copied twice and not decoded at all.
    writePhoto(m_source + QStringLiteral("e copied.jpg"), 100, 80, 2);
    // Larger than the rest, and large enough for the kept decode memory.
    writePhoto(m_source + QStringLiteral("f large.jpg"), 1500, 1100, 3);
    writePhoto(m_source + QStringLiteral("g.jpg"), 480, 640, 4);
    // Stored on their sides: the workers turn what they decode, the run turns the rest.
    writePhoto(m_source + QStringLiteral("h tagged.jpg"), 640, 480, 5);
    for (const auto& [name, orientation] : {std::pair{"e copied.jpg", 8}, std::pair{"h tagged.jpg", 6}})
        writeFileBytes(m_source + name, fixtures::withOrientation(fileBytes(m_source + name), orientation));
    // Makes the run ask the host for comments between the photos, so that the order of such
    // questions is compared between the runs as well.
    m_host.options.imageComments = true;
    if (ending == QLatin1String("no")) {
        m_host.options.stampPicture = true;
        m_host.options.overlayPicture = m_dir->filePath(QStringLiteral("missing.gif"));
        m_host.answers = {false};
    } else if (ending == QLatin1String("load")) {
        // The name sorts after "d progressive.jpg" and before "e copied.jpg". The fault thus comes
        // in the middle, with photos done before it and others, perhaps already decoded ahead,
        // after it.
        writeFileBytes(m_source + QStringLiteral("d2 broken.jpg"), "not a JPEG file");
    } else if (ending == QLatin1String("decode")) {
        // Larger than the 600 box on both sides, so the error comes when the photo is decoded for
        // its full-size image.
        writeFileBytes(m_source + QStringLiteral("d2 broken.jpg"), badSecondScan(900, 700));
    } else if (ending == QLatin1String("thumb")) {
        // Too small for the full-size box, so kept as it is and first decoded for its thumbnail.
        writeFileBytes(m_source + QStringLiteral("d2 broken.jpg"), badSecondScan(300, 200));
    }

    // Each run starts from an empty destination of the same name.
    const auto record = [&](DecodeAhead ahead) {
        ClosingHost host;
        // Copies only the FakeHost part, so closeAt and the count of calls stay those of this new
        // host.
        static_cast<FakeHost&>(host) = m_host;
        host.closeAt = ending == QLatin1String("closed") ? 5 : -1;
        QDir(m_dest).removeRecursively();
        QDir().mkpath(m_dest);
        host.comments = {{true, QStringLiteral("first")}, {true, QStringLiteral("second")}};
        RunRecord result;
        // Compared again after the run, while the builder still exists: run() itself has to give
        // the memory back, also when it ends by an error.
        const int blocksBefore = SpareBlocks::mappedCount();
        GalleryBuilder builder(host, ahead);
        // Errors are turned into a text, so that runs which fail can be compared like those which
        // complete.
        try {
            result.ending = builder.run() == RunOutcome::Completed
                ? QStringLiteral("completed") : QStringLiteral("aborted");
        } catch (const Error& error) {
            result.ending = error.message();
        }
        // Nothing is left running or holding memory once run() has returned.
        result.decodes = builder.decodeCount();
        if (SpareBlocks::mappedCount() != blocksBefore)
            result.ending += QStringLiteral(" with photo memory left");
        result.log = host.log;
        result.questions = host.questions;
        result.messages = host.messages;
        result.events = host.events;
        result.commentQuestions = host.commentQuestions;
        result.opened = host.opened;
        result.reads = host.reads;
        result.progress = host.progressPosition;
        const QDir dest(host.options.destinationFolder);
        for (const QString& name : dest.entryList(QDir::Files))
            result.files[name] = fileBytes(dest.filePath(name));
        return result;
    };

    // The record that the others are measured by. The same photos and answers are used for all of
    // them; only the DecodeAhead values differ.
    const RunRecord alone = record(DecodeAhead{0, 1});
    const QMap<QString, QString> expectedEnding = {
        {"complete", "completed"},
        {"no", "aborted"},
        {"closed", "The window was closed"},
    };
    // Judges the first record by itself. Otherwise two runs that went wrong in the same way would
    // agree and pass. The rows with a broken photo have no entry in the map and must end with a
    // JPEG error.
    if (expectedEnding.contains(ending))
        QCOMPARE(alone.ending, expectedEnding[ending]);
    else
        QVERIFY2(alone.ending.startsWith(QLatin1String("Cannot read \"")) && alone.ending.contains(": JPEG error #"), qPrintable(alone.ending));
    // The copy of the broken photo is there, which shows that the error came later, when the
    // thumbnail was made.
    if (ending == QLatin1String("thumb"))
        QVERIFY(alone.files.contains(QStringLiteral("d2_broken.jpg")));
    if (ending == QLatin1String("complete") && !stamped) {
        QCOMPARE(alone.files.value(QStringLiteral("e_copied.jpg")),
                 fileBytes(m_source + QStringLiteral("e copied.jpg")));
        QCOMPARE(alone.decodes, 7); // every photo but the copied one
        QVERIFY(alone.log.join('\n').contains(QLatin1String("Processing \"h tagged.jpg\" (480 x 640)")));
    }

    // Two other settings of decoding ahead. The user must not be able to tell them from the first:
    // same log, same questions in the same order, same files.
    for (const DecodeAhead ahead : {DecodeAhead{2, 1}, DecodeAhead{3, 4}}) {
        const RunRecord together = record(ahead);
        QCOMPARE(together.ending, alone.ending);
        QCOMPARE(together.log, alone.log);
        QCOMPARE(together.questions, alone.questions);
        QCOMPARE(together.messages, alone.messages);
        QCOMPARE(together.events, alone.events);
        QCOMPARE(together.commentQuestions, alone.commentQuestions);
        QCOMPARE(together.opened, alone.opened);
        // The options must be read at the same moments too; otherwise a change the user makes
        // during a run would take effect at another photo.
        QCOMPARE(together.reads, alone.reads);
        QCOMPARE(together.progress, alone.progress);
        // The names are compared before the contents, so the loop over the first record's files
        // leaves out no file of the other.
        QCOMPARE(together.files.keys(), alone.files.keys());
        for (auto it = alone.files.cbegin(); it != alone.files.cend(); ++it)
            QVERIFY2(together.files.value(it.key()) == it.value(), qPrintable(it.key()));
        // The other rows end in the middle of the photos. By then some that the run never reached
        // may have been decoded ahead, so the counts may rightly differ.
        if (ending == QLatin1String("complete") || ending == QLatin1String("no"))
            QCOMPARE(together.decodes, alone.decodes);
    }
}

void TestGalleryBuilder::errorEndsTheRunAfterItsClosingSteps_data()
{
    // The first photo is sound in both rows, so there is finished work that the error must not
    // undo.
    QTest::addColumn<QString>("fault"); // of the second photo
    QTest::addColumn<QString>("message"); // %1 the source folder
    // 0x6e and 0x6f are "n" and "o", the start of the text "not a JPEG file" that stands in place
    // of the photo.
    QTest::newRow("not a JPEG file") << "broken" << "Cannot read \"%1b.jpg\": JPEG error #53 (Not a JPEG file: "
                                                   "starts with 0x6e 0x6f)";
    QTest::newRow("out of memory names the photo at hand") << "memory"
        << "Not enough memory to make the gallery files of \"%1b.jpg\"";
}

void TestGalleryBuilder::errorEndsTheRunAfterItsClosingSteps()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39);
    if (fault == QLatin1String("broken")) {
        writeFileBytes(m_source + QStringLiteral("b.jpg"), "not a JPEG file");
    } else {
        writePhoto(m_source + QStringLiteral("b.jpg"), 35, 39);
        // Throws from the second read before an image, so the memory runs out while b.jpg is at
        // hand. The run has to turn this into an Error that names the photo.
        m_host.onSettingsRead = [](ReadMoment moment, int nth, GallerySettings&) {
            if (moment == ReadMoment::BeforeImage && nth == 2)
                throw std::bad_alloc();
        };
    }
    // Smaller than the 35 x 39 photos, so their full-size images are made anew and not copied.
    m_host.options.fullWidth = 20;
    m_host.options.fullHeight = 20;

    GalleryBuilder builder(m_host);
    // Only Error is caught. A bad_alloc that came through unchanged would not end here and would
    // fail the test.
    try {
        builder.run();
        QFAIL("the run should have failed");
    } catch (const Error& e) {
        QCOMPARE(e.message(), message.arg(m_source));
    }
    const QStringList lines = m_host.messagesLogged();
    // The first photo was finished before the error. 35 x 39 scaled to a height of 200 is 179
    // wide, the size shown for a copied thumbnail.
    QVERIFY(lines.contains(QStringLiteral("Saved thumb: \"a_tn.jpg\" (179 x 200)")));
    // The four closing lines are the finishing time, the elapsed time, a row of "=" and an empty
    // line. They have to come after an error too.
    QVERIFY(lines[lines.size() - 4].startsWith(QLatin1String("Creation of gallery finished @ ")));
    QCOMPARE(lines.last(), QString());
    // Leaves out the first two events, those of the start, and looks at the closing ones: the
    // window is given back and the beep sounds despite the error.
    QCOMPARE(m_host.events.mid(2), (QStringList{"enabled", "beep"}));
    QVERIFY(m_host.opened.isEmpty());
    QVERIFY(QFile::exists(m_dest + "a_tn.jpg"));
    // The unfinished index page is closed with what it had.
    QVERIFY(fileBytes(m_dest + "index.html").contains("a_tn.jpg"));
}

void TestGalleryBuilder::stopsAtTheNextSafePoint_data()
{
    // Counted from 1. Each photo takes three questions, so for two photos 1 to 3 belong to a.jpg,
    // 4 to 6 to b.jpg, and 7 is the one before the table is closed.
    QTest::addColumn<int>("stopAt");        // which time the run asks
    QTest::addColumn<QStringList>("files"); // the destination afterwards

    // The run asks before each image, after its full-size image, before its thumbnail
    // and before closing the table.
    QTest::newRow("before the first image") << 1 << QStringList{"index.html"};
    QTest::newRow("after a full-size image") << 2 << QStringList{"a.jpg", "index.html"};
    // The third question comes before the thumbnail, when the full-size image and the page of
    // a.jpg stand already. "index.html" is in each row because the test puts an old one there
    // beforehand.
    QTest::newRow("after an image page") << 3 << QStringList{"a.html", "a.jpg", "index.html"};
    QTest::newRow("before the second image") << 4 << QStringList{"a.html", "a.jpg", "a_tn.jpg", "index.html"};
    QTest::newRow("before the table is closed")
        << 7 << QStringList{"a.html", "a.jpg", "a_tn.jpg", "b.html", "b.jpg", "b_tn.jpg", "index.html"};
}

void TestGalleryBuilder::stopsAtTheNextSafePoint()
{
    QFETCH(int, stopAt);
    QFETCH(QStringList, files);
    writePhoto(m_source + QStringLiteral("a.jpg"), 35, 39);
    writePhoto(m_source + QStringLiteral("b.jpg"), 35, 39);
    // Stands for the page of an earlier gallery that still works. A stopped run must not put its
    // half-finished index page in its place.
    writeFileBytes(m_dest + "index.html", "the working index page");
    m_host.stopAt = stopAt;

    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Stopped);
    // Hidden files are listed as well, so an unfinished file such as ".index.html.tovi-…" left
    // behind by the stop would show up here.
    QCOMPARE(QDir(m_dest).entryList(QDir::Files | QDir::Hidden | QDir::System), files);
    QCOMPARE(fileBytes(m_dest + "index.html"), QByteArray("the working index page"));
    const QStringList lines = m_host.messagesLogged();
    // Stands right before the four closing lines, hence the fifth from the end.
    QCOMPARE(lines[lines.size() - 5],
             QStringLiteral("Creation of gallery stopped by the user; unfinished pages keep their old version"));
    QVERIFY(lines[lines.size() - 4].startsWith(QLatin1String("Creation of gallery finished @ ")));
    QCOMPARE(lines.last(), QString());
    QCOMPARE(m_host.events.mid(2), (QStringList{"enabled", "beep"}));
    QVERIFY(m_host.opened.isEmpty());
}

void TestGalleryBuilder::timeTexts()
{
    // Chosen so that the time needs its zeros: 14:05:09 also shows the 24-hour form. The date
    // follows the computer's locale, so it is compared with what QLocale gives and not with a
    // fixed text.
    const QDateTime afternoon(QDate(2026, 12, 15), QTime(14, 5, 9));
    QVERIFY(dateTimeText(afternoon).startsWith(QLocale().toString(afternoon.date(), QLocale::ShortFormat) + ' '));
    QVERIFY(dateTimeText(afternoon).contains(QLatin1String("14:05:09")));
    // At exactly midnight the text is the date alone, without 00:00:00.
    const QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0, 0));
    QCOMPARE(dateTimeText(midnight), QLocale().toString(midnight.date(), QLocale::ShortFormat));
    // 3723000 ms are 3723 s: one hour of 3600, two minutes of 60 and 3 seconds.
    QVERIFY(elapsedText(3723000).contains(QLatin1String("1:02:03")));
}

// Supplies main(), which creates the application object before the tests run. The moc file below
// is needed because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestGalleryBuilder)
#include "tst_gallerybuilder.moc"
