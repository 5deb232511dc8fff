/*
 * Runs whole galleries through the real main window: init() writes three photos and fills in the
 * window, a test changes options, and create() clicks the button and returns when the run is over.
 * The window works on events during a run, so tests act in the middle of one through
 * afterFirstImage() or the box handler of ScriptedDialogs. Results are judged by the files in the
 * destination, the log's messages and the recorded boxes. Around each run create() also compares
 * everything outside the destination, so m_dest must name the folder in use.
 */
#include "WindowFixture.h"
#include "support/ExifFixtures.h"
#include "support/FolderSnapshot.h"
#include "support/GalleryEdits.h"
#include "support/MetadataFixtures.h"
#include "support/Photos.h"
#include "support/TestFiles.h"
#include "ui/ImageText.h"
#include "ui/Main.h"
#include "engine/GalleryRecord.h"
#include <QLabel>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using tovi::Main;

// Galleries made through the real window, its boxes answered by ScriptedDialogs.
class TestWindowHost : public WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sameGalleryAsTheCli_data();
    void sameGalleryAsTheCli();
    void readingMoments_data();
    void readingMoments();
    void destinationOfOtherFiles_data();
    void destinationOfOtherFiles();
    void titleQuestionOnASecondRun();
    void errorShownAfterTheClosingSteps();
    void stopDuringARun_data();
    void stopDuringARun();
    void closeDuringARun_data();
    void closeDuringARun();
    void noProgramToOpenTheIndex();
    void logShownWhileRunning();
    void commentsTypedInTheDialog();
    void noCommentIsLost_data();
    void noCommentIsLost();
    void runEndsWithASummary();
    void lastRunLogKept();
    void updateRunsRedoOnlyWhatChanged_data();
    void updateRunsRedoOnlyWhatChanged();

private:
    void browseTo(const QString& folder);
    // Each run must leave everything outside the destination as it was, the photos above all.
    void create()
    {
        // The destination is left out of the snapshot, so only changes elsewhere in the test's
        // folder count: photos altered, or files written beside them.
        const QMap<QString, QByteArray> before = folderSnapshot(m_dir->path(), m_dest);
        // The click returns only when the run has ended, so callers can look at the results at
        // once.
        child<QAbstractButton>("btnCreate")->click();
        // A failed QVERIFY here would only leave this helper. The difference is kept in a flag
        // instead, which cleanup() checks after the test whichever of its runs made it.
        if (folderSnapshot(m_dir->path(), m_dest) != before)
            m_changedOutside = true;
    }
    bool m_changedOutside = false;
    // Runs action once the run has finished its first image.
    void afterFirstImage(const std::function<void()>& action);
    QStringList logMessages() const;
    // Selects the photo listed as name in the file list; the comment box shows its comment.
    void selectPhoto(const QString& name);
    // Types text into the comment box instead of what it holds, then leaves the box.
    void typeComment(const QString& text);

    QString m_source;
    // A test that sends the gallery elsewhere must change this as well as the edit box, or
    // create() takes the new output for a change outside the destination.
    QString m_dest;
};

// Qt Test calls this before each test function and, for those with a table, before each row. Every
// row thus starts with a new window, three photos and an empty destination.
void TestWindowHost::init()
{
    resetFixture();
    m_source = m_dir->filePath("photos");
    m_dest = m_dir->filePath("web");
    QVERIFY(QDir().mkpath(m_source));
    QVERIFY(QDir().mkpath(m_dest));
    writePhoto(m_source + "/b.jpg", 200, 150, 1);
    // The upper-case name is on purpose: its outputs are lower case, a.html and a_tn.jpg, and it
    // comes first in the run, before b and c.
    writePhoto(m_source + "/A.JPG", 150, 200, 2);
    writePhoto(m_source + "/c.jpg", 210, 140, 3);

    openWindow();
    browseTo(m_source);
    child<QLineEdit>("edDestPath")->setText(m_dest);
    child<QLineEdit>("edHTMLTitle")->setText("Trip");
    // Otherwise each finished run would try to open its index page, and the tests that expect
    // nothing to be opened would fail.
    child<QAbstractButton>("chkLoadIndex")->setChecked(false);
}

void TestWindowHost::cleanup()
{
    // The window goes first, while the folders its widgets point at still exist.
    m_main.reset();
    QVERIFY(!m_changedOutside);
    m_changedOutside = false;
}

void TestWindowHost::browseTo(const QString& folder)
{
    // The leading :: picks the free function that takes a window. Without it the name would mean
    // this member, which hides the other.
    QVERIFY(::browseTo(*m_main, folder));
    QCOMPARE(child<QLineEdit>("txtPath")->text(), folder);
}

// Hooks into the progress bar, whose signal arrives inside the run, so action happens while
// create() is still waiting for its click to return. Whatever action refers to must live until
// that run is over.
void TestWindowHost::afterFirstImage(const std::function<void()>& action)
{
    auto* bar = child<QProgressBar>("pBarResize");
    // The connection outlives this call and sees later runs pass the same value. The shared flag
    // lets action happen once only, so the third run in stopDuringARun() is not stopped again.
    auto done = std::make_shared<bool>(false);
    connect(bar, &QProgressBar::valueChanged, this, [done, action](int value) {
        if (value == 2 && !*done) {
            *done = true;
            action();
        }
    });
}

// The log's messages: time stamps and the times inside the start and end lines masked.
static QStringList withoutTimes(const QStringList& lines)
{
    // The first group keeps the fixed start of the line, and the rest becomes a mark: "Total time
    // elapsed: " and whatever follows turns into "Total time elapsed: <time>". Both spellings of
    // gallery occur, a capital in the start line and a small letter in the finish line.
    static const QRegularExpression times(
        QStringLiteral("^(Creation of [Gg]allery (started|finished) @ |Total time elapsed: ).*$"));
    QStringList result;
    for (const QString& line : lines) {
        // A line is a time stamp, " ; " and the message. Lines without the separator, such as
        // blank ones, are kept whole.
        const qsizetype at = line.indexOf(QLatin1String(" ; "));
        QString message = at < 0 ? line : line.mid(at + 3);
        message.replace(times, QStringLiteral("\\1<time>"));
        result << message;
    }
    return result;
}

// The memo keeps the lines of earlier runs in the same window, so tests of a later run look at the
// end of this list. Its last entry is the empty piece after the final line.
QStringList TestWindowHost::logMessages() const
{
    return withoutTimes(child<QPlainTextEdit>("memLog")->toPlainText().split('\n'));
}

// Lists files with paths relative to folder, so that two galleries in different places can be
// compared. Sorting is needed because QDirIterator promises no order, and hidden files are
// included so that a stray one shows up as a difference.
static QStringList filesUnder(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// Each reduction, its button in the window and its flag in tovi-cli (--smooth the
// earlier name of --reduction smooth); Fast decodes these photos at 5/8 of their size.
// Each page style the same way, and a tree of albums in both.
void TestWindowHost::sameGalleryAsTheCli_data()
{
    QTest::addColumn<QString>("button");
    // These flags are added to a command line that otherwise repeats the settings made in the
    // window, so a row must name the same choice in button, style, albums and told as in its
    // flags.
    QTest::addColumn<QStringList>("flag");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("albums");
    QTest::addColumn<QString>("told"); // the check box of what the pages tell of photos
    QTest::newRow("classic") << "rbtnReductionClassic" << QStringList() << "classic" << false << "";
    QTest::newRow("smooth") << "rbtnReductionSmooth" << QStringList{"--smooth"} << "classic" << false << "";
    QTest::newRow("fast") << "rbtnReductionFast" << QStringList{"--reduction", "fast"} << "classic" << false
                          << "";
    QTest::newRow("modern pages") << "rbtnReductionClassic" << QStringList{"--page-style", "modern"}
                                  << "modern" << false << "";
    QTest::newRow("modern pages without large images")
        << "rbtnReductionClassic" << QStringList{"--page-style", "modern", "--no-large"} << "modern" << false << "";
    QTest::newRow("albums") << "rbtnReductionClassic" << QStringList{"--albums"} << "classic" << true << "";
    QTest::newRow("albums, modern pages")
        << "rbtnReductionClassic" << QStringList{"--albums", "--page-style", "modern"} << "modern" << true << "";
    QTest::newRow("photo details") << "rbtnReductionClassic" << QStringList{"--details"} << "classic" << false
                                   << "chkPhotoDetails";
    QTest::newRow("photo details, modern pages") << "rbtnReductionClassic"
                                                 << QStringList{"--details", "--page-style", "modern"} << "modern"
                                                 << false << "chkPhotoDetails";
    QTest::newRow("captions from photos") << "rbtnReductionClassic" << QStringList{"--captions-from-photos"}
                                          << "classic" << false << "chkPhotoCaptions";
}

// Makes one gallery in the window and one with tovi-cli from the same photos and settings, then
// expects the same log, the same file names and the same bytes. A setting changed on one side only
// makes all rows fail, so the widget values and the command line must be edited together.
void TestWindowHost::sameGalleryAsTheCli()
{
    QFETCH(QString, button);
    QFETCH(QStringList, flag);
    QFETCH(QString, style);
    QFETCH(bool, albums);
    QFETCH(QString, told);
    // Two levels of folders: 2024 with a photo and an album.txt, and Day 2 inside it. The cover
    // named in album.txt lies in the deeper folder.
    if (albums) {
        child<QAbstractButton>("chkAlbums")->setChecked(true);
        QVERIFY(QDir().mkpath(m_source + "/2024/Day 2"));
        writePhoto(m_source + "/2024/e.jpg", 120, 90, 5);
        writePhoto(m_source + "/2024/Day 2/f.jpg", 90, 120, 6);
        writeFileBytes(m_source + "/2024/album.txt", "title: Twenty\ncover: Day 2/f.jpg\n");
    }
    // Classic pages are what both start with.
    if (style == "modern")
        child<QAbstractButton>("rbtnPageStyleModern")->setChecked(true);
    // Modern pages come with large images in tovi-cli unless --no-large is given. The window's box
    // is set to match, and the same value later tells whether d_large.jpg must exist.
    const bool large = style == "modern" && !flag.contains("--no-large");
    child<QAbstractButton>("chkLargeImages")->setChecked(large);
    child<QSpinBox>("edWidthLarge")->setValue(100);
    child<QSpinBox>("edHeightLarge")->setValue(90);
    // Markup characters in the title and blanks around the subtitle would show any difference in
    // how the two programs escape or trim text.
    child<QLineEdit>("edHTMLTitle")->setText("Window & CLI <1>");
    child<QLineEdit>("edHTMLSubtitle")->setText("  both ways ");
    child<QSpinBox>("edWidthThumb")->setValue(90);
    child<QSpinBox>("edHeightThumb")->setValue(70);
    child<QLineEdit>("edPrefixThumb")->setText("t_");
    child<QLineEdit>("edSuffixThumb")->setText("_s");
    child<QSlider>("tBarQualityThumb")->setValue(65);
    child<QAbstractButton>("rbtnResizeFull")->setChecked(true);
    child<QSpinBox>("edWidthFull")->setValue(50);
    child<QSpinBox>("edHeightFull")->setValue(40);
    child<QSlider>("tBarQualityFull")->setValue(70);
    // The box says not to enlarge, so clearing it corresponds to --full-enlarge below.
    child<QAbstractButton>("chkNoFullEnlarge")->setChecked(false);
    child<QAbstractButton>("chkTextOverlay")->setChecked(true);
    child<QLineEdit>("edTextOverlay")->setText("\u00a9 Tovi");
    child<QLineEdit>("edHTMLColumns")->setText("2");
    child<QAbstractButton>("chkHTMLPages")->setChecked(true);
    child<QLineEdit>("edHTMLRows")->setText("1");
    // No flag below stands for this box, so the galleries can only match if tovi-cli counts the
    // images in the title by itself.
    child<QAbstractButton>("chkImageCountInTitle")->setChecked(true);
    child<QAbstractButton>("chkUpright")->setChecked(false);
    child<QAbstractButton>("chkColourProfiles")->setChecked(false);
    child<QAbstractButton>(qPrintable(button))->setChecked(true);
    // On its side and with a colour profile, so that each of the three options shows.
    writePhoto(m_source + "/d.jpg", 160, 120, 4);
    writeFileBytes(m_source + "/d.jpg",
                   fixtures::withSegments(fileBytes(m_source + "/d.jpg"),
                                          fixtures::exifSegment(fixtures::exifTiff(6))
                                              + fixtures::iccSegments(fixtures::iccProfile(400), 1)));
    if (!told.isEmpty()) {
        child<QAbstractButton>(qPrintable(told))->setChecked(true);
        // The same metadata is written for both boxes, details and captions, so each row also
        // shows that the half it did not ask for stays off the page.
        writeFileBytes(m_source + "/d.jpg",
                       fixtures::withExiv2(fileBytes(m_source + "/d.jpg"), [](Exiv2::Image& image) {
                           image.exifData()["Exif.Image.Model"] = "C-30";
                           image.exifData()["Exif.Photo.DateTimeOriginal"] = "2024:06:14 18:32:05";
                           image.exifData()["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 3);
                           image.exifData()["Exif.Image.ImageDescription"] = "Fish & <chips>";
                       }));
    }
    create();
    QCOMPARE(m_dialogs.boxes.size(), 0);
    const QStringList windowLog = logMessages();
    // With 2 columns and 1 row a page holds two photos, so a, b, c and d fill 2 pages. The album
    // folders bring the number to 5.
    QVERIFY(windowLog.contains(albums ? "5 page(s) will be created." : "2 page(s) will be created."));
    const QString windowDest = m_dir->filePath("web-window");
    // The window's gallery is moved away so that tovi-cli can write to the very same path. Any
    // path in the log is then equal too, and the second gallery also starts in an empty folder.
    QVERIFY(QDir().rename(m_dest, windowDest));
    QVERIFY(QDir().mkpath(m_dest));

    QProcess cli;
    cli.start(QStringLiteral(TOVI_CLI_PATH),
              QStringList{"--title", "Window & CLI <1>", "--subtitle", "  both ways ", "--thumb-size", "90x70",
                          "--thumb-prefix", "t_", "--thumb-suffix", "_s", "--thumb-quality", "65",
                          "--full-size", "50x40", "--full-quality", "70", "--full-enlarge", "--text",
                          "\u00a9 Tovi", "--columns", "2", "--rows", "1", "--no-upright",
                          "--no-colour-profile", "--large-size", "100x90"}
                  + flag + QStringList{m_source, m_dest});
    // With its input closed, the program meets the end of input if it asks something, rather than
    // waiting for an answer until the time runs out.
    cli.closeWriteChannel();
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QStringList cliLines = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
    // The output ends with a line break, so the split leaves an empty last piece that is no line
    // of the log.
    QCOMPARE(cliLines.takeLast(), QString());

    QCOMPARE(windowLog, withoutTimes(cliLines));
    const QStringList files = filesUnder(windowDest);
    // The equal name lists make the loop at the end sufficient: it goes through one list only and
    // would miss a file that just tovi-cli made.
    QCOMPARE(files, filesUnder(m_dest));
    // Prefix and suffix go around the lower-case base name: A.JPG becomes t_a_s.jpg.
    QVERIFY(files.contains("t_a_s.jpg"));
    QCOMPARE(files.contains("2024/Day 2/t_f_s.jpg"), albums);
    QCOMPARE(files.contains("tovi.css"), style == "modern");
    const QByteArray page = fileBytes(windowDest + "/d.html");
    // The date is spelled out and loses its seconds: 2024:06:14 18:32:05 becomes 14 June 2024
    // 18:32. The comparison works both ways, so without the box the text must be absent.
    QCOMPARE(page.contains("14 June 2024 18:32 &#183; C-30 &#183; 1/3 s"), told == "chkPhotoDetails");
    QCOMPARE(page.contains("Fish &amp; &lt;chips&gt;"), told == "chkPhotoCaptions");
    QCOMPARE(files.contains("d_large.jpg"), large);
    for (const QString& name : files)
        QVERIFY2(fileBytes(windowDest + "/" + name) == fileBytes(m_dest + "/" + name), qPrintable(name));
}

// The options whose time of reading is tested. A run does not take all its options at the start,
// and each value here stands for one that is changed after the click on Create.
enum class Moment { ThumbWidth, Columns, LoadIndex, Password };

void TestWindowHost::readingMoments_data()
{
    // Stored as an int because the enum is not declared as a metatype. The test casts it back.
    QTest::addColumn<int>("moment");
    QTest::newRow("thumbnail width counts from the next image") << int(Moment::ThumbWidth);
    QTest::newRow("columns changed during the run do not count") << int(Moment::Columns);
    QTest::newRow("load index read at the end") << int(Moment::LoadIndex);
    QTest::newRow("password read after the header") << int(Moment::Password);
}

// The first switch arranges a change that happens during the run, the second checks which value
// the run used. A new Moment needs a case in both.
void TestWindowHost::readingMoments()
{
    QFETCH(int, moment);
    switch (Moment(moment)) {
    case Moment::ThumbWidth:
        afterFirstImage([this] { child<QSpinBox>("edWidthThumb")->setValue(60); });
        break;
    case Moment::Columns:
        afterFirstImage([this] { child<QLineEdit>("edHTMLColumns")->setText("1"); });
        break;
    case Moment::LoadIndex:
        afterFirstImage([this] { child<QAbstractButton>("chkLoadIndex")->setChecked(true); });
        break;
    case Moment::Password:
        child<QAbstractButton>("rbtnThumbPageName2")->setChecked(true);
        child<QAbstractButton>("chkPasswordProtected")->setChecked(true);
        child<QLineEdit>("edPassword")->setText("early");
        // The blank title's question comes before the header.
        child<QLineEdit>("edHTMLTitle")->setText(" ");
        // The run waits in this box for its answer, so the password is changed after the start but
        // before the header is written.
        m_dialogs.onBox = [this](const ScriptedDialogs::Box&) {
            child<QLineEdit>("edPassword")->setText("late");
        };
        break;
    }
    create();
    QVERIFY(logMessages().contains("Creation of gallery finished @ <time>"));

    switch (Moment(moment)) {
    case Moment::ThumbWidth:
        // The first photo, 150x200, was already reduced to 90x120. The next ones follow the new
        // width of 60: 200x150 becomes 60x45 and 210x140 becomes 60x40.
        QCOMPARE(QImageReader(m_dest + "/a_tn.jpg").size(), QSize(90, 120));
        QCOMPARE(QImageReader(m_dest + "/b_tn.jpg").size(), QSize(60, 45));
        QCOMPARE(QImageReader(m_dest + "/c_tn.jpg").size(), QSize(60, 40));
        break;
    case Moment::Columns:
        // Three photos in a single table row: the number of columns set at the start still holds.
        // With the 1 set during the run, each photo would have a row of its own.
        QCOMPARE(fileBytes(m_dest + "/index.html").count("<tr>\r\n"), 1);
        break;
    case Moment::LoadIndex:
        // The box was ticked only after the first image, and the page is opened all the same.
        QCOMPARE(m_dialogs.opened, QList<QUrl>({QUrl::fromLocalFile(m_dest + "/index.html")}));
        break;
    case Moment::Password:
        QCOMPARE(m_dialogs.captions(), QStringList({"Gallery title blank"}));
        QVERIFY(fileBytes(m_dest + "/_include.asp").contains("late"));
        QVERIFY(!fileBytes(m_dest + "/_include.asp").contains("early"));
        break;
    }
}

void TestWindowHost::destinationOfOtherFiles_data()
{
    QTest::addColumn<QString>("found");     // what the destination holds before the first run
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("made");
    QTest::newRow("nothing") << "" << QList<bool>() << false << true;
    QTest::newRow("other files, Yes") << "notes.txt" << QList<bool>{true} << true << true;
    QTest::newRow("other files, No") << "notes.txt" << QList<bool>{false} << true << false;
    // An index page or a record marks the folder as a gallery's, so the old.css beside it raises
    // no question either.
    QTest::newRow("an earlier gallery's index page") << "index.html" << QList<bool>() << false << true;
    QTest::newRow("an earlier gallery's record") << ".tovi-gallery" << QList<bool>() << false << true;
}

// Puts files into the destination before the first run and checks whether the window asks before
// using the folder. Whatever the answer, the files found there must stay as they were.
void TestWindowHost::destinationOfOtherFiles()
{
    QFETCH(QString, found);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, made);
    if (!found.isEmpty()) {
        writeFileBytes(m_dest + "/" + found, "kept");
        writeFileBytes(m_dest + "/old.css", "kept");
    }
    m_dialogs.answers = answers;
    // Only this question is counted, because the second run can also bring up the one about the
    // unchanged title.
    const auto questions = [this] {
        QStringList texts;
        for (const ScriptedDialogs::Box& box : m_dialogs.boxes) {
            if (box.text.contains("that are not a gallery's"))
                texts << box.text;
        }
        return texts;
    };
    create();
    // The two files are the one named in the row and old.css.
    QCOMPARE(questions(), asked ? QStringList{m_dest + " holds 2 files that are not a gallery's. Make the gallery "
                                                     "there anyway?"}
                              : QStringList());
    QCOMPARE(QFileInfo::exists(m_dest + "/index.html"), made);
    // After No the log is still empty, so the question comes before the run writes its first line.
    QCOMPARE(child<QPlainTextEdit>("memLog")->toPlainText().isEmpty(), !made);
    if (!found.isEmpty())
        QCOMPARE(fileBytes(m_dest + "/old.css"), QByteArray("kept"));

    // Asked once: the next run goes ahead.
    m_dialogs.boxes.clear();
    create();
    // After Yes the folder holds a gallery and is no longer in doubt. After No nothing was made
    // there, so the same question comes again.
    QCOMPARE(questions().size(), made ? 0 : 1);
}

void TestWindowHost::titleQuestionOnASecondRun()
{
    create();
    QCOMPARE(m_dialogs.boxes.size(), 0);
    // The answer No to the question the second run is going to ask.
    m_dialogs.answers = {false};
    create();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    const ScriptedDialogs::Box question = m_dialogs.boxes.at(0);
    QCOMPARE(question.caption, QStringLiteral("Gallery title not changed"));
    QCOMPARE(question.text,
             QStringLiteral("A gallery with this name \"Trip\" was recently created, continue anyway?"));
    QCOMPARE(question.icon, QMessageBox::Warning);
    QVERIFY(question.question);
    // The refusal is the last message, followed by the empty end of the log: no finish line and no
    // elapsed time.
    QCOMPARE(logMessages().mid(logMessages().size() - 2),
             QStringList({"User aborted on Gallery Title", ""}));

    // Any edit of the title, even back to the same text, clears the flag.
    child<QLineEdit>("edHTMLTitle")->setText("Trip 2");
    child<QLineEdit>("edHTMLTitle")->setText("Trip");
    create();
    // Still the one box from the second run, so the third did not ask.
    QCOMPARE(m_dialogs.boxes.size(), 1);
    // Three runs were started and three beeps counted, with the refused run in between.
    QCOMPARE(m_dialogs.beeps, 3);
}

// A file that is no photo ends the run with an error box. The handler notes the state of the
// window at the moment the box appears, which shows that the run had already been closed properly
// by then.
void TestWindowHost::errorShownAfterTheClosingSteps()
{
    writeFileBytes(m_source + "/d.jpg", "not a photo");
    bool enabledThen = false;
    QString logThen;
    m_dialogs.onBox = [&](const ScriptedDialogs::Box&) {
        enabledThen = child<QAbstractButton>("btnCreate")->isEnabled();
        logThen = child<QPlainTextEdit>("memLog")->toPlainText();
    };
    create();
    QCOMPARE(m_dialogs.captions(), QStringList({"Tovi"}));
    QCOMPARE(m_dialogs.boxes.at(0).icon, QMessageBox::Critical);
    // The two bytes in the message are the n and the o that the file's text starts with.
    QCOMPARE(m_dialogs.boxes.at(0).text,
             "Cannot read \"" + m_source + "/d.jpg\": JPEG error #53 (Not a JPEG file: starts with 0x6e 0x6f)");
    QVERIFY(enabledThen);
    QVERIFY(logThen.contains("Total time elapsed: "));
    QCOMPARE(m_dialogs.beeps, 1);
    QVERIFY(m_dialogs.opened.isEmpty());
}

void TestWindowHost::stopDuringARun_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Stop") << false;
    QTest::newRow("Esc") << true;
}

// Stops a second run after its first image and checks that the pages of the first run survive. A
// third run then shows that the request to stop does not carry over.
void TestWindowHost::stopDuringARun()
{
    QFETCH(bool, byKey);
    auto* stop = child<QAbstractButton>("btnStop");
    QVERIFY(!stop->isEnabled());
    create();
    // Kept to be compared byte for byte after the stopped run.
    const QByteArray oldIndex = fileBytes(m_dest + "/index.html");
    QVERIFY(oldIndex.contains("a_tn.jpg"));

    // A second run, with other thumbnails, stopped after its first image.
    child<QLineEdit>("edHTMLTitle")->setText("Trip again");
    // The new suffix tells the second run's thumbnails from those of the first. The changed title
    // above avoids the question about an unchanged one, which would add a box.
    child<QLineEdit>("edSuffixThumb")->setText("_small");
    bool enabledThen = false;
    afterFirstImage([&] {
        enabledThen = stop->isEnabled();
        // Sent to whichever widget has the focus, so Esc must work without the Stop button being
        // focused.
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(stop, Qt::LeftButton);
        // The button goes dead at the first request, while the run is still winding up.
        QVERIFY(!stop->isEnabled());
    });
    create();
    QVERIFY(enabledThen);
    QVERIFY(!m_main->isRunning());
    QVERIFY(!stop->isEnabled());
    QVERIFY(child<QAbstractButton>("btnCreate")->isEnabled());
    QCOMPARE(fileBytes(m_dest + "/index.html"), oldIndex);
    QVERIFY(QFileInfo::exists(m_dest + "/a_small.jpg"));
    // The last photo was not reached before the run stopped.
    QVERIFY(!QFileInfo::exists(m_dest + "/c_small.jpg"));
    const QStringList log = logMessages();
    // A stopped run still writes its closing lines, just as a complete one does.
    QCOMPARE(log.mid(log.size() - 5),
             QStringList({"Creation of gallery stopped by the user; unfinished pages keep their old version",
                          "Creation of gallery finished @ <time>", "Total time elapsed: <time>",
                          QString(46, '='), ""}));
    QCOMPARE(m_dialogs.beeps, 2);
    QVERIFY(m_dialogs.boxes.isEmpty());

    // The next run is not stopped by the last one's request.
    child<QLineEdit>("edHTMLTitle")->setText("Trip once more");
    create();
    QVERIFY(QFileInfo::exists(m_dest + "/c_small.jpg"));
    QVERIFY(fileBytes(m_dest + "/index.html").contains("c_small.jpg"));
}

void TestWindowHost::closeDuringARun_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes stops and closes") << true;
    QTest::newRow("No lets the run finish") << false;
}

// Tries to close the window from inside a run. The question is answered Yes or No by the row, and
// the run's outcome must follow: stopped without an index page, or finished as if nothing had
// happened.
void TestWindowHost::closeDuringARun()
{
    QFETCH(bool, yes);
    m_dialogs.answers = {yes};
    // Both start with the value the test rejects, so it fails if the action in the middle of the
    // run never takes place.
    bool closedThen = true;
    bool visibleThen = false;
    afterFirstImage([&] {
        // close() is refused even after Yes, as the code of the run is still active below this
        // call. The window closes by itself once the run has stopped, which the isVisible() check
        // after create() shows.
        closedThen = m_main->close();
        visibleThen = m_main->isVisible();
    });
    create();
    QVERIFY(!closedThen);
    QVERIFY(visibleThen);
    QCOMPARE(m_dialogs.captions(), QStringList({"Tovi"}));
    const ScriptedDialogs::Box question = m_dialogs.boxes.at(0);
    QCOMPARE(question.text, QStringLiteral("A gallery is being created. Stop it and close?"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QVERIFY(question.question && question.parented);
    QCOMPARE(logMessages().contains(
                 "Creation of gallery stopped by the user; unfinished pages keep their old version"),
             yes);
    QVERIFY(logMessages().contains("Creation of gallery finished @ <time>"));
    // With Yes the last photo's thumbnail and the index page are missing, with No both are there.
    QCOMPARE(QFileInfo::exists(m_dest + "/c_tn.jpg"), !yes);
    QCOMPARE(QFileInfo::exists(m_dest + "/index.html"), !yes);
    QCOMPARE(m_main->isVisible(), !yes);
    if (!yes) {
        // A close between runs asks nothing.
        QVERIFY(m_main->close());
        QCOMPARE(m_dialogs.boxes.size(), 1);
    }
}

void TestWindowHost::noProgramToOpenTheIndex()
{
    child<QAbstractButton>("chkLoadIndex")->setChecked(true);
    // The opener still records the address it was asked for but reports that no program started.
    m_dialogs.openerStarts = false;
    create();
    QCOMPARE(m_dialogs.opened, QList<QUrl>({QUrl::fromLocalFile(m_dest + "/index.html")}));
    // The log, shown at the run's end, says so and gives the address to open by hand.
    const QStringList log = logMessages();
    // The encoded form is what the log gives, so that it can be pasted into a browser even if the
    // path has blanks.
    const QString address = QUrl::fromLocalFile(m_dest + "/index.html").toEncoded();
    QCOMPARE(log.mid(log.size() - 4),
             QStringList({QString(46, '='), "",
                          "No program could be started to open the gallery (Tovi opens it with "
                          "xdg-open, from the package xdg-utils). Open " + address + " in a web browser.",
                          ""}));
    QCOMPARE(child<QTabWidget>("pgctrlMain")->currentWidget(), child("tabLog"));
    QVERIFY(m_dialogs.boxes.isEmpty());
}

// Watches the log box while a run is going on. The text must appear before the end, but in
// batches, as showing it again for each line would slow the run down.
void TestWindowHost::logShownWhileRunning()
{
    // More photos give a longer log, so that a difference between batches and single lines can be
    // measured.
    for (int i = 0; i < 5; ++i)
        writePhoto(m_source + QStringLiteral("/d%1.jpg").arg(i), 35, 39, i);
    // A clock that moves 60 ms at every reading, so the log is due to be shown again at
    // every step that lets the window work.
    const QDateTime start(QDate(2026, 3, 4), QTime(10, 0));
    qint64 elapsed = 0;
    m_main->setClock([&] { return start.addMSecs(elapsed += 60); });
    auto* log = child<QPlainTextEdit>("memLog");
    auto* bar = child<QProgressBar>("pBarResize");
    QList<int> shownWhileRunning; // the memo's line count at each change during the run
    connect(log, &QPlainTextEdit::textChanged, this, [&] {
        // A count equal to the last one is skipped, since the box can signal a change without
        // having gained a line.
        if (m_main->isRunning() && (shownWhileRunning.isEmpty() || shownWhileRunning.last() != log->blockCount()))
            shownWhileRunning << log->blockCount();
    });
    create();

    const qsizetype lines = log->toPlainText().split('\n').size();
    // Live: shown before the run ended, the last image not yet begun...
    QVERIFY(!shownWhileRunning.isEmpty());
    // The first showing lacks more than ten lines of the final log, so it was not just the closing
    // lines that were late.
    QVERIFY(shownWhileRunning.first() < lines - 10);
    // ...and not line by line.
    QVERIFY(shownWhileRunning.size() < lines / 2);
    QVERIFY(logMessages().contains("Creation of gallery finished @ <time>"));
    QCOMPARE(bar->value(), bar->maximum());
    // The bar must be left able to repaint itself, or it would look frozen from here on.
    QVERIFY(bar->updatesEnabled());
}

void TestWindowHost::commentsTypedInTheDialog()
{
    child<QAbstractButton>("chkImageText")->setChecked(true);
    // A comment for the first image, Cancel All at the second.
    tovi::ImageComment first;
    first.accepted = true;
    first.comment = "First line\r\nsecond";
    tovi::ImageComment cancelAll;
    cancelAll.cancelAll = true;
    // Answers are used in order, one for each question: the first photo gets the comment, the
    // second ends the asking.
    m_dialogs.commentAnswers = {first, cancelAll};
    create();

    // Each request reads name, position and number of photos. The third photo is missing because
    // Cancel All ends the questions, though not the run.
    QCOMPARE(m_dialogs.commentRequests, QStringList({"a.jpg|1|3", "b.jpg|2|3"}));
    QVERIFY(fileBytes(m_dest + "/a.html").contains("<br>First line\r\nsecond"));
    QVERIFY(!fileBytes(m_dest + "/b.html").contains("First line"));
    QVERIFY(!fileBytes(m_dest + "/c.html").contains("First line"));
    QVERIFY(logMessages().contains("Creation of gallery finished @ <time>"));
}

// Goes through the rows under the view's root index until one shows name, then makes it current as
// a click would. The comparison minds the case, so the name is the one on disk, A.JPG, not the
// lower-case one of the outputs.
void TestWindowHost::selectPhoto(const QString& name)
{
    auto* view = child<QTreeView>("fileView");
    QModelIndex found;
    // The list may still be filling up, so the search is repeated until the row turns up or the
    // time runs out.
    QTRY_VERIFY([&] {
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (index.data().toString() == name)
                found = index;
        }
        return found.isValid();
    }());
    view->setCurrentIndex(found);
}

// Uses key presses rather than setting the text, so that the box sees the same events as from a
// user.
void TestWindowHost::typeComment(const QString& text)
{
    auto* box = child<QPlainTextEdit>("memPhotoComment");
    QVERIFY(box->isEnabled());
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line breaks are typed with the Return key between the lines: "Edited\nin the panel" is
        // two lines with one Return.
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
    // Leaving the box has to be enough to keep the comment: noCommentIsLost() checks the label
    // that says so right after this call.
    child("edHTMLTitle")->setFocus();
}

void TestWindowHost::noCommentIsLost_data()
{
    QTest::addColumn<QString>("before");  // given before the first window run: "", "panel", "cli"
    QTest::addColumn<QString>("between"); // done in the panel before the second run
    QTest::addColumn<bool>("update");     // "Only redo what changed" for the second run
    QTest::addColumn<QString>("answer");  // to the second run's question for a.jpg
    // An empty text and "-" differ here: the first is a question that started empty, the second is
    // no question at all.
    QTest::addColumn<QString>("asked");   // that question's starting text; "-" when not asked
    QTest::addColumn<QString>("shown");   // on a.jpg's page at the end; "-" for none

    QTest::newRow("rerun, Cancel") << "" << "" << false << "cancel" << "Hello" << "Hello";
    // Cancelling the question, for one photo or for all, leaves the remembered comment in place.
    QTest::newRow("rerun, Cancel All") << "" << "" << false << "cancelAll" << "Hello" << "Hello";
    QTest::newRow("rerun, a new comment") << "" << "" << false << "Better" << "Hello" << "Better";
    // The update run has no need to ask about a photo that already has its comment, and the page
    // keeps it.
    QTest::newRow("update run") << "" << "" << true << "cancel" << "-" << "Hello";
    QTest::newRow("edited in the panel, rerun")
        << "" << "Edited\nin the panel" << false << "cancel" << "Edited\nin the panel" << "Edited\nin the panel";
    QTest::newRow("edited in the panel, update run")
        << "" << "Edited" << true << "cancel" << "-" << "Edited";
    // Clearing the box is the one way in this table to remove a comment. The question is asked
    // again and starts empty.
    QTest::newRow("cleared in the panel") << "" << "clear" << false << "cancel" << "" << "-";
    QTest::newRow("given in the panel before any run") << "panel" << "" << false << "cancel" << "Typed first"
                                                        << "Typed first";
    QTest::newRow("tovi-cli's comments file, then the window")
        << "cli" << "" << false << "cancelAll" << "From the file" << "From the file";
}

// Every way a comment is given, kept and asked again: what was typed is never lost, and
// the comment box on the Browse Source tab shows what the gallery remembers.
void TestWindowHost::noCommentIsLost()
{
    QFETCH(QString, before);
    QFETCH(QString, between);
    QFETCH(bool, update);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(QString, shown);
    // Questions, pages and the record use \r\n, while the box and the table use \n.
    const auto text = [](QString t) { return t.replace("\n", "\r\n"); };
    auto* box = child<QPlainTextEdit>("memPhotoComment");
    child<QAbstractButton>("chkImageText")->setChecked(true);

    if (before == "cli") {
        // The file names the photo as it is on disk. The record is later read under the lower-case
        // a.jpg, so the comment must find its way across.
        writeFileBytes(m_dir->filePath("comments.txt"), "A.JPG\tFrom the file\n");
        QProcess cli;
        cli.start(QStringLiteral(TOVI_CLI_PATH), {"--title", "Trip", "--comments", m_dir->filePath("comments.txt"),
                                                  m_source, m_dest});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        selectPhoto("A.JPG");
        // The box follows the selection with some delay, so the comparison is repeated until it
        // fits.
        QTRY_COMPARE(box->toPlainText(), QString("From the file"));
    } else if (before == "panel") {
        // No run has been made yet, and the box must be usable nevertheless, with nothing in it.
        selectPhoto("A.JPG");
        QTRY_VERIFY(box->isEnabled());
        QCOMPARE(box->toPlainText(), QString());
        typeComment("Typed first");
    } else {
        tovi::ImageComment hello;
        hello.accepted = true;
        hello.comment = "Hello";
        m_dialogs.commentAnswers = {hello};
        create();
        QVERIFY(fileBytes(m_dest + "/a.html").contains("<br>Hello\r\n"));
        selectPhoto("A.JPG");
        QTRY_COMPARE(box->toPlainText(), QString("Hello"));
    }

    if (between == "clear") {
        // Blanks alone count as no comment.
        typeComment("  ");
    } else if (!between.isEmpty()) {
        typeComment(between);
        QCOMPARE(child<QLabel>("lblPhotoCommentState")->text(), "Kept with the gallery in " + m_dest + ".");
    }
    // Forget the first run's questions, or the search for a.jpg below would find that one.
    m_dialogs.commentRequests.clear();
    m_dialogs.commentStartingTexts.clear();
    tovi::ImageComment reply;
    // A reply that is neither accepted nor cancelAll is a plain Cancel. Any other word in the
    // answer column is the new comment itself.
    reply.cancelAll = answer == "cancelAll";
    if (answer != "cancel" && answer != "cancelAll") {
        reply.accepted = true;
        reply.comment = answer;
    }
    m_dialogs.commentAnswers = {reply};
    child<QAbstractButton>("chkUpdate")->setChecked(update);
    create();
    QVERIFY(logMessages().contains("Creation of gallery finished @ <time>"));

    // The two lists run in step, so the position of the request also finds the text it started
    // with. It is -1 when a.jpg was not asked about, as in the update rows.
    const qsizetype question = m_dialogs.commentRequests.indexOf("a.jpg|1|3");
    QCOMPARE(question >= 0 ? m_dialogs.commentStartingTexts[question].value_or("") : QString("-"), text(asked));
    const QByteArray page = fileBytes(m_dest + "/a.html");
    if (shown == "-") {
        // The blanks before the tag belong to the line that holds the comment, so other line
        // breaks in the page do not count.
        QVERIFY2(!page.contains("           <br>"), page.constData());
    } else {
        QVERIFY2(page.contains("           <br>" + text(shown).toUtf8() + "\r\n"), page.constData());
    }
    // A photo or comment missing from the record gives no value and so "-". A cleared comment must
    // therefore be absent, not stored as an empty text.
    const std::optional<QString> kept = tovi::readGalleryRecord(m_dest + "/").record.photos.value("a.jpg").comment;
    QCOMPARE(kept.value_or("-"), text(shown));
    // After the run the box shows what the run left.
    QTRY_COMPARE(box->toPlainText(), shown == "-" ? QString() : shown);
}

// Under the log: what the run made, its address to copy and a button that opens it.
void TestWindowHost::runEndsWithASummary()
{
    const QDateTime start(QDate(2026, 3, 4), QTime(10, 0));
    // The clock stands still, so the run takes no time and the summary can be compared as a fixed
    // text ending in 0:00.
    m_main->setClock([start] { return start; });
    auto* open = child<QAbstractButton>("btnOpenGallery");
    QVERIFY(!open->isEnabled());
    create();
    QCOMPARE(child<QLabel>("lblRunSummary")->text(), QString("Gallery made: 3 photos on 1 index page in 0:00."));
    const QUrl address = QUrl::fromLocalFile(m_dest + "/index.html");
    QCOMPARE(child<QLineEdit>("edGalleryAddress")->text(), QString::fromLatin1(address.toEncoded()));
    QVERIFY(child<QLineEdit>("edGalleryAddress")->isReadOnly());
    QVERIFY(open->isEnabled());
    // The run itself opened nothing, so the address recorded after the click below comes from the
    // button.
    QVERIFY(m_dialogs.opened.isEmpty());
    open->click();
    QCOMPARE(m_dialogs.opened, QList<QUrl>({address}));
    QVERIFY(m_dialogs.boxes.isEmpty());

    // No program to open it: a box gives the address to copy.
    m_dialogs.openerStarts = false;
    open->click();
    QCOMPARE(m_dialogs.captions(), QStringList({"Tovi"}));
    // The address stands alone after an empty line at the end of the box, where it is easy to
    // select.
    QVERIFY(m_dialogs.boxes[0].text.endsWith("\n\n" + QString::fromLatin1(address.toEncoded())));

    // A run that does not complete leaves nothing to open.
    child<QLineEdit>("edHTMLTitle")->clear();
    m_dialogs.answers = {false}; // no gallery without a title
    create();
    // The first box is the one about the missing program, the second asks about the empty title.
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QVERIFY(!open->isEnabled());
    QCOMPARE(child<QLabel>("lblRunSummary")->text(), QString());
}

// The last run's log is kept beside the options, and the Log tab says where.
void TestWindowHost::lastRunLogKept()
{
    // Outside the test's folder, which no run may change but for the destination.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString settings = config.filePath("Tovi.reg");
    // The window from init() is replaced by one that keeps its options in the given file, so the
    // fields must be filled in again.
    m_main.reset();
    openWindow(settings);
    browseTo(m_source);
    child<QLineEdit>("edDestPath")->setText(m_dest);
    child<QLineEdit>("edHTMLTitle")->setText("Trip");
    child<QAbstractButton>("chkLoadIndex")->setChecked(false);
    auto* where = child<QLabel>("lblLastRunLog");
    QCOMPARE(where->text(), QString());
    create();
    // The memo now holds two runs of the same kind, while the file must hold one.
    create();
    const QString file = config.filePath("Tovi-last-run.log");
    QCOMPARE(where->text(), "The last run's log is kept in " + file);
    // The second run's lines only, as the Log tab shows them.
    const QStringList memo = child<QPlainTextEdit>("memLog")->toPlainText().split('\n');
    const QStringList kept = QString::fromUtf8(fileBytes(file)).split('\n');
    QCOMPARE(kept.last(), QString());
    // Two equal runs would make the file as long as the memo, so staying under two thirds of it
    // means that the first run is gone.
    QVERIFY(kept.size() - 1 < memo.size() * 2 / 3);
    // The file's lines must be the end of the memo. One is taken off because the split leaves an
    // empty piece after the last line break.
    QCOMPARE(memo.mid(memo.size() - (kept.size() - 1)), kept.mid(0, kept.size() - 1));
    QVERIFY(kept.join('\n').contains("Creation of Gallery started @ "));

    // Known at the next start.
    m_main.reset();
    // A new window with the same options file must find the log from before, without a run of its
    // own.
    openWindow(settings);
    QCOMPARE(child<QLabel>("lblLastRunLog")->text(), "The last run's log is kept in " + file);
}

Q_DECLARE_METATYPE(edits::Edit)

void TestWindowHost::updateRunsRedoOnlyWhatChanged_data()
{
    using edits::Edit;
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("written"); // by the second run, besides the record

    QTest::newRow("nothing") << Edit::Nothing << QStringList{};
    // Every image page says how many photos there are.
    QTest::newRow("a photo added")
        << Edit::AddPhoto << QStringList{"a.html", "b.html", "c.html", "d.html", "d.jpg", "d_tn.jpg", "index.html"};
    // The title appears on pages only, so no image is made again.
    QTest::newRow("an option of pages only") << Edit::PageOption << QStringList{"a.html", "b.html", "c.html", "index.html"};
    // Only the missing file comes back. The pages that show it have not changed and are not
    // touched.
    QTest::newRow("an output deleted by hand") << Edit::DeleteOutput << QStringList{"b_tn.jpg"};
}

// The two check boxes on the Html tab: a second run after an edit writes only what had to
// change and leaves what a fresh run makes.
void TestWindowHost::updateRunsRedoOnlyWhatChanged()
{
    using edits::Edit;
    QFETCH(Edit, edit);
    QFETCH(QStringList, written);

    child<QAbstractButton>("chkUpdate")->setChecked(true);
    child<QAbstractButton>("chkClean")->setChecked(true);
    // Rewritten files are recognised by their stamps, so the file clock must have moved on before
    // the next writes. Within one tick an old and a new file could look the same.
    QTRY_VERIFY(edits::fileClockPast(m_source));
    create();
    QVERIFY(QFileInfo(m_dest + "/.tovi-gallery").isFile());

    edits::apply(edit, m_source, m_dest, QString());
    // This edit is made in the window and not in a file, so it cannot be left to edits::apply().
    if (edit == Edit::PageOption)
        child<QLineEdit>("edHTMLTitle")->setText("Trip 2");
    QTRY_VERIFY(edits::fileClockPast(m_source));
    // Taken after the edit, so that what the edit itself did to the destination is not counted as
    // the second run's work.
    const QMap<QString, tovi::FileStamp> edited = edits::stampsOf(m_dest);
    create();
    // Running again with the same title is what updating is for: no question.
    QCOMPARE(m_dialogs.boxes.size(), 0);
    QVERIFY(logMessages().contains("Creation of gallery finished @ <time>"));
    QStringList writtenNow = edits::rewritten(edited, edits::stampsOf(m_dest));
    // The record is the run's own bookkeeping and is not part of the expected list.
    writtenNow.removeOne(".tovi-gallery");
    QCOMPARE(writtenNow, written);

    QMap<QString, QByteArray> updated = folderSnapshot(m_dest);
    // The fresh gallery has no record to compare with, so it is taken out. That it was there to
    // remove is checked as well.
    QVERIFY(updated.remove(".tovi-gallery"));
    // From here on create() guards the updated gallery too, since it now lies outside the
    // destination.
    m_dest = m_dir->filePath("fresh");
    QVERIFY(QDir().mkpath(m_dest));
    child<QAbstractButton>("chkUpdate")->setChecked(false);
    child<QAbstractButton>("chkClean")->setChecked(false);
    child<QLineEdit>("edDestPath")->setText(m_dest);
    create();
    // With both boxes cleared and no comments to remember, the run leaves no record.
    QVERIFY(!QFileInfo::exists(m_dest + "/.tovi-gallery"));
    // Names and contents must be equal, so a page left stale by the update or an output left over
    // from before would show here.
    QCOMPARE(updated, folderSnapshot(m_dest));
}

QTEST_MAIN(TestWindowHost)
#include "tst_windowhost.moc"
