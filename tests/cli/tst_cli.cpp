/*
 * Starts tovi-cli as a child process on photos written into a temporary folder, then judges it by
 * its exit code, its two output streams and the files it leaves in the destination. init() gives a
 * test row new source and destination folders, and the test fills the source and starts the
 * program through run(), runAfterMount() or a QProcess of its own. A snapshot of the surroundings
 * is taken before a run by startWatching() and compared after it by stopWatching(), which collects
 * differing names in m_changedOutside. cleanup() then fails the row if that list holds a name. A
 * test that handles its own QProcess has to place this pair of calls itself, the second once the
 * child has ended.
 */
#include "common/Program.h"
#include "imaging/JpegImage.h"
#include "support/FolderSnapshot.h"
#include "support/GalleryEdits.h"
#include "support/ImageFixtures.h"
#include "support/PageLinks.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// tovi-cli run as a user runs it, on photos made here.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void makesACompleteGallery();
    void exitStatus_data();
    void exitStatus();
    void keepsThePasswordOffTheTerminal();
    void findsEachCommentsPhoto_data();
    void findsEachCommentsPhoto();
    void commentsNameAlbumPaths();
    void splitsThumbnailsOverPages();
    void stampsBothOverlays();
    void linksSurviveAwkwardNames_data();
    void linksSurviveAwkwardNames();
    void saysWhenTheDiskIsFull();
    void refusesTheSourceByAnotherRoute();
    void takesNamesAsLongAsTheirThumbnailsAllow();
    void neverWritesThroughWhatStandsThere_data();
    void neverWritesThroughWhatStandsThere();
    void stopsOnASignal_data();
    void stopsOnASignal();
    void leavesAnIgnoredHangupIgnored();
    void goesOnWhenTheLogReaderLeaves();
    void keepsTheLogOutOfPagesWhenStartedWithoutDescriptors_data();
    void keepsTheLogOutOfPagesWhenStartedWithoutDescriptors();
    void keepsItsArgumentsFromQt_data();
    void keepsItsArgumentsFromQt();
    void updateRedoesOnlyWhatChanged_data();
    void updateRedoesOnlyWhatChanged();
    void cleanRemovesLeftoverIndexPages();
    void saysWhenNothingCanOpenTheGallery_data();
    void saysWhenNothingCanOpenTheGallery();

private:
    // The default exit code of -1 lies outside the 0 to 255 a process can return, so a run that
    // timed out or crashed cannot pass for an expected status.
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList& arguments, const QProcessEnvironment& environment = {});
    // tovi-cli --title T SOURCE DEST after mount (sh; "$1" the source, "$2" the destination)
    // in a mount namespace of its own; nothing when this machine refuses the mount.
    std::optional<Result> runAfterMount(const QString& mount);

    // Every run checks that nothing outside the destination changed, the photos included.
    void startWatching() { m_outside = folderSnapshot(m_dir->path(), m_dest); }
    void stopWatching();

    // Replaced by init() for each test row. Dropping the old object deletes its folder, so a row
    // meets no files from the one before.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The files around the destination as they were just before the run in progress.
    // startWatching() overwrites it, so two watched runs must not overlap.
    QMap<QString, QByteArray> m_outside;
    // Collects over all runs of one test row, since a test may call run() several times while
    // cleanup() compares once at the end.
    QStringList m_changedOutside;
    QString m_source;
    // The folder that the snapshots leave out. A test may point it elsewhere between runs, and
    // from then on the earlier destination counts as outside and must not change.
    QString m_dest;
};

// The names of both snapshots are walked, because a file that vanished is found only in m_outside
// and a new one only in now. A name in both comes up twice, and the contains() test keeps it from
// being listed again.
void TestCli::stopWatching()
{
    const QMap<QString, QByteArray> now = folderSnapshot(m_dir->path(), m_dest);
    for (const QString& name : now.keys() + m_outside.keys())
        if (now.value(name) != m_outside.value(name) && !m_changedOutside.contains(name))
            m_changedOutside << name;
}

// Qt Test calls this after every test function and data row. The comparison sits here because a
// failing QCOMPARE returns just from the function it stands in: inside stopWatching(), which also
// runs from scope guards, it could not end the test.
void TestCli::cleanup()
{
    QCOMPARE(m_changedOutside, QStringList());
    m_changedOutside.clear();
}

TestCli::Result TestCli::run(const QStringList& arguments, const QProcessEnvironment& environment)
{
    startWatching();
    // The guard is declared before the process, so it is destroyed after it. On a timeout the
    // QProcess destructor first kills the child and waits for it, and the second snapshot then
    // sees a folder nobody is writing to.
    const auto watched = qScopeGuard([this] { stopWatching(); });
    QProcess process;
    // With no environment set, QProcess hands on the test's own. An empty argument therefore means
    // inherit, not start with no variables.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(TOVI_CLI_PATH));
    process.setArguments(arguments);
    process.start();
    // The child reads end of file at once instead of waiting for an answer that will not come. Its
    // standard input is a closed pipe and no terminal, which is what the rows of exitStatus that
    // expect the answer "no" rely on.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {};
    // A child ended by a signal has no meaningful exit code, so it is reported as -1. The outputs
    // are read after the process has finished and are therefore complete.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// unshare -r maps the user to root inside a new user namespace, which is what permits the mount,
// and -m keeps that mount invisible to the test and gone when the child ends. The shell receives
// the program as $0 and the folders as $1 and $2, so no path needs quoting inside the script, and
// exec makes the program's exit code the one reported here.
std::optional<TestCli::Result> TestCli::runAfterMount(const QString& mount)
{
    startWatching();
    const auto watched = qScopeGuard([this] { stopWatching(); });
    QProcess process;
    process.start(QStringLiteral("unshare"), {"-rm", "sh", "-c", mount + " || exit 99; exec \"$0\" --title T \"$1\" \"$2\"",
                                              QStringLiteral(TOVI_CLI_PATH), m_source, m_dest});
    process.closeWriteChannel();
    // A timeout, or a machine without unshare, gives a Result with exit code -1 and not an empty
    // optional: the caller's checks then fail instead of skipping the test.
    if (!process.waitForFinished(60000))
        return Result{};
    Result result{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    // 99 is the script's own mark for a refused mount, chosen apart from the codes expected of
    // tovi-cli. A message beginning with "unshare:" means the namespace itself was refused, before
    // the script ran.
    if (result.exitCode == 99 || result.err.startsWith("unshare:"))
        return std::nullopt;
    return result;
}

// Qt Test calls this before every test function and data row. Both folders exist from the start,
// so a test about a missing destination has to name one below m_dest.
void TestCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = m_dir->filePath(QStringLiteral("photos"));
    m_dest = m_dir->filePath(QStringLiteral("web"));
    QDir().mkpath(m_source);
    QDir().mkpath(m_dest);
}

// The expected names show the renaming of outputs: lower case, a space turned into "_", "ö" into
// "o" and "å" into "aa", so "Båt.JPG" becomes baat.jpg with baat_tn.jpg beside it. The log prints
// the name in lower case but keeps its space and its letters.
void TestCli::makesACompleteGallery()
{
    writePhoto(m_source + "/Holiday Öland 1.jpg", 640, 480, 1);
    writePhoto(m_source + "/Båt.JPG", 480, 640, 2);
    writePhoto(m_source + "/small.jpg", 100, 80, 3);

    const QStringList arguments = {"--title", "Holiday", "--keep-size", m_source, m_dest};
    const Result r = run(arguments);
    QCOMPARE(r.exitCode, 0);
    // Standard error holds one line that sums the run up and says what to open.
    static const QRegularExpression summary(QStringLiteral("^Gallery made: 3 photos on 1 index page in \\d+:\\d\\d\\. Open (\\S+)\n$"));
    const QRegularExpressionMatch summed = summary.match(QString::fromUtf8(r.err));
    QVERIFY2(summed.hasMatch(), r.err.constData());
    // The summary gives a URL, in which special characters of the path may be escaped. Turning it
    // back into a local path makes the comparison independent of how they were.
    QCOMPARE(QUrl(summed.captured(1)).toLocalFile(), m_dest + "/index.html");

    // Standard output holds the log alone: stamped lines and empty lines.
    const QStringList lines = QString::fromUtf8(r.out).split('\n');
    QCOMPARE(lines.last(), QString()); // the text ends with a line break
    QCOMPARE(lines[lines.size() - 2], QString()); // the run's closing empty line
    static const QRegularExpression stamped(QStringLiteral("^\\S.* ; \\S"));
    // Splitting at line breaks leaves one empty entry after the last break. Output such as "x ;
    // a\n\n" gives "x ; a", "" and "", so stopping two short checks entry 0 alone and leaves out
    // the two empty ones tested above.
    for (qsizetype i = 0; i < lines.size() - 2; ++i)
        QVERIFY2(stamped.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    QVERIFY(r.out.contains(" ; 3 files to parse.\n"));
    QVERIFY(r.out.contains(QStringLiteral(" ; Processing \"holiday öland 1.jpg\" (640 x 480)\n").toUtf8()));
    QVERIFY(r.out.contains(" ; Destinationpath: " + QFile::encodeName(m_dest) + "/\n"));

    // Keep original size and no overlays: every full-size image is the source's bytes.
    QCOMPARE(fileBytes(m_dest + "/holiday_oland_1.jpg"), fileBytes(m_source + "/Holiday Öland 1.jpg"));
    QCOMPARE(fileBytes(m_dest + "/baat.jpg"), fileBytes(m_source + "/Båt.JPG"));
    tovi::JpegImage thumb;
    thumb.loadFromFile(m_dest + "/baat_tn.jpg");
    // The photo is 480 x 640 and its thumbnail 200 high: the factor 200 / 640 = 0.3125 makes the
    // width 480 * 0.3125 = 150, so the proportions are kept.
    QCOMPARE(QSize(thumb.width(), thumb.height()), QSize(150, 200));
    QCOMPARE(brokenPageLinks(m_dest), QStringList());
    QVERIFY(QFile::exists(m_dest + "/index.html"));

    // Quiet: nothing on either stream.
    const Result quiet = run(QStringList{"--quiet"} + arguments);
    // This run writes into the destination the first one filled, so the status also shows that
    // existing output files do not stop a run.
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.out, QByteArray());
    QCOMPARE(quiet.err, QByteArray());
}

// The codes expected below fall into groups. 0 is a gallery made, or help or version printed; 1 is
// a run refused before photos are made, such as a question answered No, no images or a locked
// destination; 2 is arguments or option files that cannot be used; 3 is a run that began and was
// ended by a photo it could not read.
void TestCli::exitStatus_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHolds");
    QTest::addColumn<QString>("stdoutHolds");

    QTest::newRow("blank title answered No without a terminal")
        << "" << QStringList{"SRC", "DST"} << 1 << "Gallery title blank: Gallery title is blank"
        << " ; User aborted on blank Gallery Title\n\n";
    QTest::newRow("--yes answers the blank-title question")
        << "" << QStringList{"--yes", "SRC", "DST"} << 0 << "yes (--yes)" << "1 files to parse.";
    QTest::newRow("missing destination answered No without a terminal")
        << "" << QStringList{"--title", "T", "SRC", "DST/none"} << 1
        << "Error!: Error! No such directory!\nDST/none/\nDo you wish to create it? [y/N] no (standard "
           "input is not a terminal)\ntovi-cli: Destination directory does not exist (DST/none/)\n"
        << "";
    QTest::newRow("--yes makes a missing destination with its parents")
        << "" << QStringList{"--yes", "--title", "T", "SRC", "DST/new/web"} << 0
        << "DST/new/web/\nDo you wish to create it? [y/N] yes (--yes)\nGallery made: 1 photo on 1 index page in "
        << "1 files to parse.";
    QTest::newRow("a destination that cannot be made")
        << "file" << QStringList{"--yes", "--title", "T", "SRC", "DST/file.txt/web"} << 1
        << "[y/N] yes (--yes)\ntovi-cli: Could not create directory:\nDST/file.txt/web/\n"
           "tovi-cli: Destination directory does not exist (DST/file.txt/web/)\n"
        << "";
    QTest::newRow("no images names the source folder")
        << "" << QStringList{"--title", "T", "SRC/none", "DST"} << 1
        << "tovi-cli: No images found in Sourcepath! (SRC/none/)\n" << "";
    QTest::newRow("bad usage") << "" << QStringList{"--thumb-size", "big", "SRC", "DST"} << 2
        << "tovi-cli: --thumb-size takes WxH" << "";
    // The two bytes in the message are the first of the file's text "not a JPEG": 0x6e is "n" and
    // 0x6f is "o". The log still has to reach its closing "Total time elapsed" after the error.
    QTest::newRow("a broken photo ends the run") << "broken" << QStringList{"--title", "T", "SRC", "DST"} << 3
        << "/photos/b.jpg\": JPEG error #53 (Not a JPEG file: starts with 0x6e 0x6f)\n" << "Total time elapsed";
    // 65500 * 65500 is about 4290 megapixels, far above the limit of 300. The size has to be
    // refused from the header, since the file itself is no longer than that of a 35 x 39 photo.
    QTest::newRow("a header declaring 65500 x 65500 pixels") << "huge" << QStringList{"--title", "T", "SRC", "DST"} << 3
        << "/photos/b.jpg\": 65500 x 65500 pixels is more than the 300 megapixels Tovi reads\n"
        << "Total time elapsed";
    QTest::newRow("another run is writing into the destination") << "locked"
        << QStringList{"--title", "T", "SRC", "DST"} << 1 << "tovi-cli: Another run is writing a gallery" << "";
    QTest::newRow("a photo padded past 512 MiB") << "padded" << QStringList{"--title", "T", "SRC", "DST"} << 3
        << "/photos/b.jpg\". The file is larger than 512 MiB, more than Tovi reads\n" << "Total time elapsed";
    // The device delivers bytes without end and without a line break, so the program has to give
    // up at a limit of its own. No title is given either, yet the expected code is 2 and not the 1
    // of an unanswered title question: option files are read before that question comes up.
    QTest::newRow("a password file without a line break")
        << "" << QStringList{"--index-name", "default.asp", "--password-file", "/dev/zero", "SRC", "DST"} << 2
        << "tovi-cli: \"/dev/zero\" is no password file: its first line runs past 64 KiB\n" << "";
    QTest::newRow("an endless comments file")
        << "" << QStringList{"--comments", "/dev/urandom", "SRC", "DST"} << 2
        << "tovi-cli: \"/dev/urandom\" is no comments file: it holds more than 16 MiB\n" << "";
    QTest::newRow("help") << "" << QStringList{"--help"} << 0 << "" << "Usage: tovi-cli";
    QTest::newRow("version") << "" << QStringList{"--version"} << 0 << ""
        << QStringLiteral("tovi-cli %1\n").arg(QLatin1String(tovi::Version));
}

void TestCli::exitStatus()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHolds);
    QFETCH(QString, stdoutHolds);

    writePhoto(m_source + "/a.jpg", 35, 39);
    int lock = -1; // another process's lock on the destination
    // Runs at every way out, failed checks included, and closing the descriptor releases the lock.
    // It captures by reference because lock receives its value later, and the test against 0
    // covers the setups that take none.
    const auto unlock = qScopeGuard([&] { if (lock >= 0) ::close(lock); });
    if (setup == QLatin1String("broken")) {
        QFile broken(m_source + "/b.jpg");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a JPEG");
    } else if (setup == QLatin1String("locked")) {
        lock = ::open(QFile::encodeName(m_dest).constData(), O_RDONLY | O_DIRECTORY);
        // LOCK_NB makes the call fail at once if the lock is held already, where a plain request
        // would leave the test waiting.
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
    } else if (setup == QLatin1String("padded")) {
        // Sparse: a 3 GB file of a few kilobytes on disk reads as 3 GB.
        QVERIFY(QFile::copy(m_source + "/a.jpg", m_source + "/b.jpg"));
        // 3 << 30 is 3221225472, which does not fit a 32-bit int, hence the qint64. It is six
        // times the limit of 512 MiB the row expects to be named.
        QVERIFY(QFile(m_source + "/b.jpg").resize(qint64(3) << 30));
    } else if (setup == QLatin1String("huge")) {
        // A few patched bytes of a real file's frame header.
        QByteArray bytes = fileBytes(m_source + "/a.jpg");
        // FF C0 opens the frame header of a baseline JPEG, the kind this setup needs writePhoto to
        // produce. After the two marker bytes come two of length and one of precision, so height
        // and width start at offset 5 with two bytes each, high byte first. FF DC is 65500.
        const qsizetype frame = bytes.indexOf("\xFF\xC0");
        bytes.replace(frame + 5, 4, QByteArray("\xFF\xDC\xFF\xDC", 4));
        writeFileBytes(m_source + "/b.jpg", bytes);
    } else if (setup == QLatin1String("file")) {
        writeFileBytes(m_dest + "/file.txt", "text");
    }
    // The pattern is anchored, so SRC and DST are replaced at the start of an argument only, as in
    // "DST/none". In the expected message they are replaced wherever they occur, while stdoutHolds
    // is compared as written in the row.
    arguments.replaceInStrings(QRegularExpression("^SRC"), m_source);
    arguments.replaceInStrings(QRegularExpression("^DST"), m_dest);
    stderrHolds.replace("SRC", m_source).replace("DST", m_dest);
    const Result r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(stderrHolds.toUtf8()), r.err.constData());
    QVERIFY2(r.out.contains(stdoutHolds.toUtf8()), r.out.constData());
}

// The password comes from the first line of the file, without its line break. An index name ending
// in .asp gives the photo pages that ending too, so a.jpg gets a.asp. The password itself goes
// into _include.asp, and the pages checked here pull that in as their very first line.
void TestCli::keepsThePasswordOffTheTerminal()
{
    writePhoto(m_source + "/a.jpg", 35, 39);
    QFile password(m_dir->filePath("password"));
    QVERIFY(password.open(QIODevice::WriteOnly));
    password.write("Secret-42\n");
    // Closing writes out what QFile still buffers. The child would otherwise find an empty file.
    password.close();
    const Result r = run({"--title", "T", "--index-name", "default.asp", "--password-file",
                          password.fileName(), m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!r.out.contains("Secret-42") && !r.err.contains("Secret-42"));
    QVERIFY(fileBytes(m_dest + "/_include.asp").contains("sPassword = \"Secret-42\"\r\n"));
    QVERIFY(fileBytes(m_dest + "/default.asp").startsWith("<!--#include file=_include.asp-->\r\n"));
    QVERIFY(fileBytes(m_dest + "/a.asp").startsWith("<!--#include file=_include.asp-->\r\n"));
}

// The two styles place a comment in different markup, so each row gives the exact bytes around it.
// A NUL in a comment is expected as &#65533;, the Unicode replacement character, because a page
// must not hold the NUL itself.
void TestCli::findsEachCommentsPhoto_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("bySourceName"); // on img_0001.html
    QTest::addColumn<QByteArray>("withNul");      // on b.html

    QTest::newRow("classic pages") << "classic" << QByteArray("\r\n           <br>By its source name\r\n")
                                   << QByteArray("<br>A&#65533;B\r\n");
    QTest::newRow("modern pages") << "modern" << QByteArray("<figcaption>By its source name</figcaption>")
                                  << QByteArray("<figcaption>A&#65533;B</figcaption>");
}

void TestCli::findsEachCommentsPhoto()
{
    QFETCH(QString, style);
    QFETCH(QByteArray, bySourceName);
    QFETCH(QByteArray, withNul);
    writePhoto(m_source + "/IMG 0001.JPG", 35, 39);
    writePhoto(m_source + "/b.jpg", 35, 39);
    const QString comments = m_dir->filePath("comments.txt");
    // The length is given because the text holds a NUL, at which the constructor would otherwise
    // stop. The three lines are 32, 10 and 27 bytes long, 69 together; a change to the text has to
    // change this number as well.
    writeFileBytes(comments, QByteArray("IMG 0001.JPG\tBy its source name\n"
                                        "b.jpg\tA\0B\n"
                                        "IMG 0002.JPG\tNo such photo\n", 69));
    const Result r = run({"--title", "T", "--page-style", style, "--comments", comments, m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    // The one warning, then the closing summary.
    const QByteArray unmatched = "tovi-cli: line 3 of \"" + QFile::encodeName(comments) + "\" names no photo: \"IMG 0002.JPG\"\n";
    // startsWith with both texts joined proves that no other message comes before or between them,
    // so the lines that did find their photo raised no warning.
    QVERIFY2(r.err.startsWith(unmatched + "Gallery made: "), r.err.constData());
    QVERIFY(fileBytes(m_dest + "/img_0001.html").contains(bySourceName));
    const QByteArray page = fileBytes(m_dest + "/b.html");
    QVERIFY2(page.contains(withNul), page.constData());
    QVERIFY(!page.contains('\0'));
}

// Comments are matched by the path below the source folder, in the source's own spelling. Two
// photos are called a.jpg, one at the top and one in the album, and the comment for "a.jpg" may
// reach the first alone. Album folders keep their spelling in the destination, while "A b.JPG"
// becomes a_b.html.
void TestCli::commentsNameAlbumPaths()
{
    writePhoto(m_source + "/a.jpg", 35, 39);
    QVERIFY(QDir().mkpath(m_source + "/2024/Day 2"));
    writePhoto(m_source + "/2024/Day 2/A b.JPG", 35, 39, 1);
    writePhoto(m_source + "/2024/Day 2/a.jpg", 35, 39, 2);
    const QString comments = m_dir->filePath("comments.txt");
    writeFileBytes(comments, "a.jpg\tAt the top\n2024/Day 2/A b.JPG\tDeep down\n2024/Day 2/c.jpg\tNone\n");
    const Result r = run({"--title", "T", "--albums", "--comments", comments, m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    const QByteArray unmatched =
        "tovi-cli: line 3 of \"" + QFile::encodeName(comments) + "\" names no photo: \"2024/Day 2/c.jpg\"\n";
    QVERIFY2(r.err.startsWith(unmatched + "Gallery made: "), r.err.constData());
    QVERIFY(fileBytes(m_dest + "/a.html").contains("At the top"));
    QVERIFY(fileBytes(m_dest + "/2024/Day 2/a_b.html").contains("Deep down"));
    QVERIFY(!fileBytes(m_dest + "/2024/Day 2/a.html").contains("At the top"));
    QVERIFY(r.out.contains(" ; Album 2024/Day 2: 2 photos, 0 sub-albums\n"));
}

// 31 photos on exactly 2 pages means that a page of the default layout holds at least 16 and at
// most 30 thumbnails. A change of that default beyond this range has to change the number of
// photos here.
void TestCli::splitsThumbnailsOverPages()
{
    for (int i = 0; i < 31; ++i)
        writePhoto(m_source + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 23, 17, i);
    const QStringList lines = {"--title", "T", "--full-size", "20x20", "--thumb-size", "10x10", m_source, m_dest};
    const Result r = run(lines);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(" ; 2 page(s) will be created.\n"));
    QVERIFY(QFile::exists(m_dest + "/page2.html"));
    QCOMPARE(brokenPageLinks(m_dest), QStringList());
}

void TestCli::stampsBothOverlays()
{
    writePhoto(m_source + "/big.jpg", 640, 480);
    writePhoto(m_source + "/small.jpg", 100, 80);
    const QString logo = m_dir->filePath("logo.gif");
    fixtures::Gif red{30, 40, {qRgb(255, 0, 0), qRgb(255, 0, 0)}, {}};
    red.frames.push_back(fixtures::GifFrame(QRect(0, 0, 30, 40)));
    QVERIFY(fixtures::writeGif(logo, red));

    const Result r = run({"--title", "T", "--text", "© 2026 Ana", "--font", "Arial,14,bold,#202020",
                          "--picture", logo, m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    // One line per photo is expected, so the small photo is stamped as well. The order checked
    // below means that the text is drawn after the picture and lies over it where the two meet.
    QCOMPARE(r.out.count(" ; Added overlayimage to image\n"), 2);
    QCOMPARE(r.out.count(" ; Added overlaytext to image\n"), 2);
    QVERIFY(r.out.indexOf("Added overlayimage") < r.out.indexOf("Added overlaytext"));

    // The small photo is not resized, yet stamped: re-encoded at the same size.
    QVERIFY(fileBytes(m_dest + "/small.jpg") != fileBytes(m_source + "/small.jpg"));
    tovi::JpegImage stamped;
    stamped.loadFromFile(m_dest + "/small.jpg");
    QCOMPARE(QSize(stamped.width(), stamped.height()), QSize(100, 80));
    tovi::Bitmap pixels;
    stamped.copyToBitmap(pixels);
    // The logo's top, above the text: red, 2 pixels in from the right edge.
    const QRgb inLogo = pixels.pixel(100 - 2 - 5, 80 - 2 - 38);
    // The logo is 30 x 40 and ends 2 pixels from the right and bottom edges, so it covers x from
    // 68 to 97 and y from 38 to 77. The pixel tested is (93, 40), near its top. The bounds are
    // loose because JPEG does not keep colours exactly.
    QVERIFY2(qRed(inLogo) > 200 && qGreen(inLogo) < 60, qPrintable(QString::number(inLogo, 16)));
    // x is 100 - 2 - 35 = 63, left of the logo's first column at 68. A logo stretched or placed
    // too far left would turn this pixel red as well.
    const QRgb beside = pixels.pixel(100 - 2 - 35, 80 - 2 - 38);
    QVERIFY(qGreen(beside) > 60);

    // Without overlays the same photo is copied byte for byte.
    QDir(m_dest).removeRecursively();
    // The folder has to be there again before the run: for a missing destination the program asks
    // whether to create it, and without a terminal the answer is No.
    QDir().mkpath(m_dest);
    QCOMPARE(run({"--title", "T", m_source, m_dest}).exitCode, 0);
    QCOMPARE(fileBytes(m_dest + "/small.jpg"), fileBytes(m_source + "/small.jpg"));
}

void TestCli::linksSurviveAwkwardNames_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("classic pages") << "classic";
    QTest::newRow("modern pages") << "modern";
}

// The names hold characters with a meaning in URLs ("#", "?", "%"), in HTML ("&", quotes, "<") or
// in both kinds of path (the backslash). The two with a colon would read as an address with a
// scheme of its own if written unchanged as a relative link. Nine photos at three to a page give
// three index pages, so links between those are followed too.
void TestCli::linksSurviveAwkwardNames()
{
    QFETCH(QString, style);
    for (const char* name : {"Tom & Jerry's #1 100%.jpg", "what?.jpg", "a\\b.JPG", "\"quoted\".jpg",
                             "<b>.jpg", "blåbær.jpg", "&amp;.jpg", "javascript:alert(document.domain).jpg",
                             "Holiday:Day1.jpg"})
        writePhoto(m_source + "/" + QString::fromUtf8(name), 23, 17);
    const Result r = run({"--title", "Names", "--page-style", style, "--columns", "3", "--rows", "1", m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(brokenPageLinks(m_dest), QStringList());
    for (const QString& page : QDir(m_dest).entryList({"*.html"})) {
        QFile file(m_dest + "/" + page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Where char is signed, c > 0 holds for the bytes 1 to 127 only. Pages must then be plain
        // ASCII without a NUL, which makes them read the same whatever encoding a browser assumes.
        QVERIFY2(std::all_of(text.begin(), text.end(), [](char c) { return c > 0; }), qPrintable(page));
    }
}

// The small file system exists only in the child's namespace and disappears with it, so nothing of
// the output can be looked at afterwards. The test rests on the exit code, the system's own error
// text and a log that still reaches its closing lines.
void TestCli::saysWhenTheDiskIsFull()
{
    for (int i = 0; i < 3; ++i)
        writePhoto(m_source + QStringLiteral("/p%1.jpg").arg(i), 300, 200, i);
    // A 16 KB file system over the destination.
    const std::optional<Result> r = runAfterMount("mount -t tmpfs -o size=16k tmpfs \"$2\"");
    if (!r)
        QSKIP("this machine lets no test mount a small file system");
    QCOMPARE(r->exitCode, 3);
    QVERIFY2(r->err.contains("\". No space left on device\n"), r->err.constData());
    QVERIFY(r->out.contains(" ; Total time elapsed"));
}

// Through a bind mount one folder has two paths with no symbolic link between them, so neither
// comparing nor resolving paths shows that they are the same. At 1600 x 1200 the photo is above
// the default full size: a run that went ahead would write a smaller a.jpg over the original,
// which the snapshots would also report.
void TestCli::refusesTheSourceByAnotherRoute()
{
    writePhoto(m_source + "/a.jpg", 1600, 1200);
    // The photos bind-mounted at the destination, as container volumes do.
    const std::optional<Result> r = runAfterMount("mount --bind \"$1\" \"$2\"");
    if (!r)
        QSKIP("this machine lets no test bind-mount a folder");
    QCOMPARE(r->exitCode, 1);
    QVERIFY2(r->err.contains("tovi-cli: Destination directory must not be the source directory ("), r->err.constData());
}

// Names this long leave no room for additions: a temporary file called by the final name plus a
// suffix would pass the 255 bytes a name may have and could not be created.
void TestCli::takesNamesAsLongAsTheirThumbnailsAllow()
{
    // 250 bytes, and 252: its thumbnail's name, with "_tn", is the 255 a name may have.
    const QStringList names = {QString(246, 'n') + ".jpg", QString(248, 'm') + ".JPG"};
    for (const QString& name : names)
        writePhoto(m_source + "/" + name, 35, 39);
    const Result r = run({"--title", "Long names", m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    for (const QString& name : names) {
        const QString imageName = name.toLower();
        // Cuts the four characters of ".jpg". For the longer name 248 remain, so its page has a
        // name of 253 bytes and its thumbnail one of 255.
        const QString base = imageName.chopped(4);
        for (const QString& file : {imageName, base + ".html", base + "_tn.jpg"})
            QVERIFY2(QFile::exists(m_dest + "/" + file), qPrintable(file));
    }
    QVERIFY(fileBytes(m_dest + "/index.html").endsWith("</html>\r\n"));
    QCOMPARE(brokenPageLinks(m_dest), QStringList());
}

void TestCli::neverWritesThroughWhatStandsThere_data()
{
    QTest::addColumn<QString>("name");     // in the destination
    QTest::addColumn<QString>("standing"); // what stands there before the run

    QTest::newRow("a hard link to the original (cp -al)") << "a.jpg" << "hardlink";
    QTest::newRow("a hard link to the original as thumbnail") << "a_tn.jpg" << "hardlink";
    QTest::newRow("a symbolic link to the original") << "a.jpg" << "symlink";
    QTest::newRow("a symbolic link out of the destination") << "index.html" << "outside";
    QTest::newRow("a named pipe as the index page") << "index.html" << "fifo";
    QTest::newRow("a named pipe as the full-size image") << "a.jpg" << "fifo";
}

// Whatever stands at an output's name has to be replaced by a new file, not opened and written.
// The photo is large enough to be scaled down, so writing through a link would change the
// original's bytes, and cleanup() would name it.
void TestCli::neverWritesThroughWhatStandsThere()
{
    QFETCH(QString, name);
    QFETCH(QString, standing);
    writePhoto(m_source + "/a.jpg", 900, 700);
    const QByteArray target = QFile::encodeName(m_dest + "/" + name);
    const QByteArray original = QFile::encodeName(m_source + "/a.jpg");
    if (standing == "hardlink") {
        QCOMPARE(::link(original.constData(), target.constData()), 0);
    } else if (standing == "symlink") {
        QCOMPARE(::symlink(original.constData(), target.constData()), 0);
    } else if (standing == "outside") {
        writeFileBytes(m_dir->filePath("outside.html"), "outside");
        QCOMPARE(::symlink(QFile::encodeName(m_dir->filePath("outside.html")).constData(), target.constData()), 0);
    } else {
        // Opening a pipe for writing blocks until someone reads from it. A run that opened it
        // would hang until the time limit of run() and come back with exit code -1.
        QCOMPARE(mkfifo(target.constData(), 0600), 0);
    }

    // Outside the destination, the original above all, nothing may change.
    const Result r = run({"--title", "T", m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    // isFile() follows symbolic links, so it would also accept a link to a regular file. The
    // second test rules that out, and the first rules out the pipe.
    QVERIFY(QFileInfo(QFile::decodeName(target)).isFile() && !QFileInfo(QFile::decodeName(target)).isSymLink());
    tovi::JpegImage full;
    full.loadFromFile(m_dest + "/a.jpg");
    // The width goes from 900 to 600, and 700 * 600 / 900 = 466.7 is rounded to 467.
    QCOMPARE(QSize(full.width(), full.height()), QSize(600, 467));
    // Hidden and system entries are included so that a leftover temporary file, pipe or dangling
    // link would show up as an extra name.
    QCOMPARE(QDir(m_dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{"a.html", "a.jpg", "a_tn.jpg", "index.html"}));
}

void TestCli::stopsOnASignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("kill") << int(SIGTERM);
    QTest::newRow("hangup: the terminal closed") << int(SIGHUP);
}

// A first run fills the destination with a complete gallery, and a second with another title and
// other sizes is stopped part of the way. Any file the second run replaced therefore differs from
// the first, which tells old from new below.
void TestCli::stopsOnASignal()
{
    QFETCH(int, signal);
    for (int i = 0; i < 12; ++i)
        writePhoto(m_source + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 1200, 900, i);
    QCOMPARE(run({"--title", "First", "--full-size", "20x20", "--thumb-size", "10x10", m_source, m_dest}).exitCode, 0);
    const QMap<QString, QByteArray> first = folderSnapshot(m_dest);

    // Stopped as soon as the log shows the first photo: the log must arrive as it is made.
    startWatching();
    QProcess process;
    process.start(QStringLiteral(TOVI_CLI_PATH), {"--title", "Second", m_source, m_dest});
    process.closeWriteChannel();
    QByteArray out;
    // Output is gathered until the word has arrived, since one read may end in the middle of a
    // line. 30 seconds without output end the loop, and the check after it then fails with what
    // was received.
    while (!out.contains("Processing") && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    QVERIFY2(out.contains("Processing"), out.constData());
    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    stopWatching();
    out += process.readAllStandardOutput();

    // A process ended by the signal itself would be reported as CrashExit. NormalExit shows that
    // the program caught the signal, finished its log and returned by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The convention of shells: 130 for SIGINT (2), 143 for SIGTERM (15) and 129 for SIGHUP (1).
    QCOMPARE(process.exitCode(), 128 + signal);
    QVERIFY2(out.contains(" ; Creation of gallery stopped by the user"), out.constData());
    QVERIFY(out.endsWith(QString(46, '=').toUtf8() + "\n\n"));
    // The index page and every page not reached keep their old version; no temporary file stays.
    const QMap<QString, QByteArray> second = folderSnapshot(m_dest);
    QCOMPARE(second.keys(), first.keys());
    QCOMPARE(second.value("index.html"), first.value("index.html"));
    QCOMPARE(second.value("p11.html"), first.value("p11.html"));
    // The photo in work when the signal came is still brought to its new version, so the old files
    // above are kept by stopping between photos and not by undoing work.
    QVERIFY(second.value("p00.jpg") != first.value("p00.jpg"));
}

// The counterpart of the hangup row in stopsOnASignal: the same signal at the same moment, but the
// run goes to its end. Twelve large photos keep the program busy long enough for the signal to
// arrive while it works.
void TestCli::leavesAnIgnoredHangupIgnored()
{
    for (int i = 0; i < 12; ++i)
        writePhoto(m_source + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 1200, 900, i);
    startWatching();
    QProcess process;
    // The modifier runs in the child between fork and exec. An ignored signal stays ignored across
    // exec, so the program starts with it ignored and has to leave it so: setting a handler
    // regardless would end this run with code 129.
    process.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); }); // as nohup starts it
    process.start(QStringLiteral(TOVI_CLI_PATH), {"--title", "T", m_source, m_dest});
    process.closeWriteChannel();
    QByteArray out;
    while (!out.contains("Processing") && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    ::kill(static_cast<pid_t>(process.processId()), SIGHUP);
    QVERIFY(process.waitForFinished(60000));
    stopWatching();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestCli::goesOnWhenTheLogReaderLeaves()
{
    for (int i = 0; i < 3; ++i)
        writePhoto(m_source + QStringLiteral("/p%1.jpg").arg(i), 300, 200, i);
    // Standard output is a pipe whose reader is gone before the first line is written,
    // as after "tovi-cli ... | head -1"; the signal is at its default, as a shell leaves it.
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    const auto closeWriteEnd = qScopeGuard([&] { ::close(writeEnd); });
    startWatching();
    QProcess process;
    // Runs in the child after QProcess has set up its own pipes, so dup2 replaces the standard
    // output QProcess made. With SIGPIPE at its default, the first log line would kill a program
    // that does not take care of the signal itself, and the exit status below would be a crash.
    process.setChildProcessModifier([writeEnd] {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(writeEnd, STDOUT_FILENO);
    });
    process.start(QStringLiteral(TOVI_CLI_PATH), {"--title", "T", m_source, m_dest});
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    stopWatching();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(fileBytes(m_dest + "/index.html").endsWith("</html>\r\n"));
    // Looks for hidden files, among them temporary ones that a run cut short by a failed log write
    // could leave behind.
    QCOMPARE(QDir(m_dest).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestCli::keepsTheLogOutOfPagesWhenStartedWithoutDescriptors_data()
{
    QTest::addColumn<QString>("redirections");
    QTest::newRow("standard input and output closed") << "<&- >&-";
    QTest::newRow("all three closed") << "<&- >&- 2>&-";
}

// A newly opened file gets the lowest free descriptor. With 0 and 1 closed, the second file the
// program opens could become descriptor 1, and log lines meant for standard output would land
// inside it. The word "Sourcepath" from the log would then turn up in the page.
void TestCli::keepsTheLogOutOfPagesWhenStartedWithoutDescriptors()
{
    QFETCH(QString, redirections);
    writePhoto(m_source + "/a.jpg", 35, 39);
    startWatching();
    QProcess process;
    // QProcess connects the child's streams to pipes, so a shell is needed to close them. exec
    // with the redirections replaces the shell by the program, which starts with those descriptors
    // closed.
    process.start(QStringLiteral("sh"), {"-c", "exec \"$0\" --title T \"$1\" \"$2\" " + redirections,
                                         QStringLiteral(TOVI_CLI_PATH), m_source, m_dest});
    QVERIFY(process.waitForFinished(60000));
    stopWatching();
    QCOMPARE(process.exitCode(), 0);
    const QByteArray index = fileBytes(m_dest + "/index.html");
    QVERIFY2(index.startsWith("<html>\r\n") && !index.contains("Sourcepath"), index.constData());
    QCOMPARE(brokenPageLinks(m_dest), QStringList());
}

void TestCli::keepsItsArgumentsFromQt_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM as the desktop sets it
    QTest::addColumn<QString>("title");
    QTest::newRow("a desktop's platform, no display") << "xcb" << "My Title";
    QTest::newRow("a title Qt would read as its own option") << "offscreen" << "-reverse";
}

// The program has to work where Qt's graphical start would fail or interfere. With the xcb
// platform and no display a graphical application cannot start, and Qt takes "-reverse" for itself
// out of a graphical application's arguments, so the title would be lost. The title is looked for
// in both the log and the page.
void TestCli::keepsItsArgumentsFromQt()
{
    QFETCH(QString, platform);
    QFETCH(QString, title);
    writePhoto(m_source + "/a.jpg", 35, 39);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", platform);
    const Result r = run({"--title", title, "--yes", m_source, m_dest}, environment);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(" ; Title: \"" + title.toUtf8() + "\"\n"), r.out.constData());
    QVERIFY(fileBytes(m_dest + "/index.html").contains("<title>" + title.toUtf8() + " - page 1 of 1</title>"));
}

// Makes the enum a type that the columns of a test table can hold. It stands at global scope and
// ahead of the first addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(edits::Edit)

void TestCli::updateRedoesOnlyWhatChanged_data()
{
    using edits::Edit;
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("written");  // by the second run, besides the record
    QTest::addColumn<QStringList>("upToDate"); // photos the second run does not even read

    const QStringList all = {"a.jpg", "b.jpg", "c.jpg"};
    const QStringList notB = {"a.jpg", "c.jpg"};
    QTest::newRow("nothing") << Edit::Nothing << QStringList{} << all;
    // Every image page says how many photos there are.
    QTest::newRow("a photo added")
        << Edit::AddPhoto << QStringList{"a.html", "b.html", "c.html", "d.html", "d.jpg", "d_tn.jpg", "index.html"} << all;
    QTest::newRow("a photo removed") << Edit::RemovePhoto << QStringList{"a.html", "c.html", "index.html"} << notB;
    QTest::newRow("a photo renamed")
        << Edit::RenamePhoto << QStringList{"a.html", "bb.html", "bb.jpg", "bb_tn.jpg", "c.html", "index.html"}
        << notB;
    QTest::newRow("a photo replaced, new time") << Edit::ReplacePhoto << QStringList{"b.jpg", "b_tn.jpg"} << notB;
    // Size and modification time both look as before, so a run comparing just these two would miss
    // the change and leave the old image in place.
    QTest::newRow("a photo replaced, same size and old time put back")
        << Edit::ReplaceKeepingTime << QStringList{"b.jpg", "b_tn.jpg"} << notB;
    // The new time makes the program read b.jpg again, so it is not up to date, but the outputs
    // come out the same and are not rewritten.
    QTest::newRow("a photo touched, unchanged") << Edit::TouchPhoto << QStringList{} << notB;
    // An image option touches the photos as a whole, so none counts as up to date. The file of
    // c.jpg is missing from the list because it comes out as it already stands.
    QTest::newRow("an option of thumbnails only")
        << Edit::ThumbnailOption << QStringList{"a_tn.jpg", "b_tn.jpg"} << QStringList{};
    // Thumbnails are made again too, from the same pixels: they come out the same.
    QTest::newRow("an option of full-size images only")
        << Edit::FullSizeOption << QStringList{"a.jpg", "b.jpg"} << QStringList{};
    QTest::newRow("an option of pages only")
        << Edit::PageOption << QStringList{"a.html", "b.html", "c.html", "index.html"} << all;
    QTest::newRow("the overlay picture repainted")
        << Edit::RepaintPicture << QStringList{"a.jpg", "a_tn.jpg", "b.jpg", "b_tn.jpg", "c.jpg", "c_tn.jpg"}
        << QStringList{};
    QTest::newRow("an output deleted by hand") << Edit::DeleteOutput << QStringList{"b_tn.jpg"} << notB;
    QTest::newRow("an output edited by hand, size and time kept") << Edit::EditOutput << QStringList{"b.jpg"} << notB;
    QTest::newRow("a file of the user's own in the destination") << Edit::UserFile << QStringList{} << all;
    // Every photo is made again, and every file comes out as it stands.
    QTest::newRow("a damaged record") << Edit::DamageRecord << QStringList{} << QStringList{};
}

// Two runs with --update --clean and an edit between them: the destination then holds what
// a fresh run of the same photos and options makes, and only the files that had to change
// were written.
void TestCli::updateRedoesOnlyWhatChanged()
{
    using edits::Edit;
    QFETCH(Edit, edit);
    QFETCH(QStringList, written);
    QFETCH(QStringList, upToDate);

    edits::writePhotos(m_source);
    edits::prepare(edit, m_source);
    const QString picture = m_dir->filePath("logo.gif");
    edits::writePicture(picture, qRgb(255, 0, 0));
    // The title has to stay at index 1: the edit of a page option replaces the entry there by "U".
    QStringList options = {"--title", "T", "--full-size", "60x60", "--thumb-size", "40x40"};
    if (edit == Edit::RepaintPicture)
        options << "--picture" << picture;
    // File times advance in steps, so a change made right after another can carry the same time.
    // The wait, polled until it holds, keeps the run from falling into the same step as the
    // writing of the photos.
    QTRY_VERIFY(edits::fileClockPast(m_source));
    const Result first = run(QStringList{"--update", "--clean"} + options + QStringList{m_source, m_dest});
    QCOMPARE(first.exitCode, 0);
    QVERIFY(QFileInfo(m_dest + "/.tovi-gallery").isFile());

    edits::apply(edit, m_source, m_dest, picture);
    if (edit == Edit::ThumbnailOption)
        options << "--thumb-quality" << "50";
    else if (edit == Edit::FullSizeOption)
        options << "--full-quality" << "50";
    else if (edit == Edit::PageOption)
        options.replace(1, "U");
    QTRY_VERIFY(edits::fileClockPast(m_source));
    // Taken after the edit, so a change the edit itself made to the destination is not counted as
    // written by the second run, while an output it deleted counts once it is made again.
    const QMap<QString, tovi::FileStamp> edited = edits::stampsOf(m_dest);
    const Result second = run(QStringList{"--update", "--clean"} + options + QStringList{m_source, m_dest});
    QCOMPARE(second.exitCode, 0);

    QStringList writtenNow = edits::rewritten(edited, edits::stampsOf(m_dest));
    // The record may or may not have been rewritten. removeOne() does nothing when the name is
    // absent, so both cases pass.
    writtenNow.removeOne(".tovi-gallery");
    QCOMPARE(writtenNow, written);

    // As a fresh run makes it, the record and the user's file aside.
    const QString updatedDest = m_dest;
    // From here on the fresh folder is the destination that may change. The updated gallery falls
    // under the watch, so the fresh run must leave it alone too.
    m_dest = m_dir->filePath("fresh");
    QVERIFY(QDir().mkpath(m_dest));
    QCOMPARE(run(options + QStringList{m_source, m_dest}).exitCode, 0);
    QMap<QString, QByteArray> updated = folderSnapshot(updatedDest);
    // remove() returns the number of entries taken out, so this also checks that the record is
    // there. The fresh run had no --update, and its folder is expected to hold no record.
    QVERIFY(updated.remove(".tovi-gallery"));
    if (edit == Edit::UserFile)
        QCOMPARE(updated.take("notes.txt"), QByteArray("mine\n"));
    const QMap<QString, QByteArray> expected = folderSnapshot(m_dest);
    // The names are compared first, so that the loop over the expected names below covers the
    // updated folder as well and no extra file slips by.
    QCOMPARE(updated.keys(), expected.keys());
    for (const QString& name : expected.keys())
        QVERIFY2(updated.value(name) == expected.value(name), qPrintable(name));

    // Each photo's lines say what became of it.
    QStringList upToDateLogged;
    static const QRegularExpression line(QStringLiteral(" ; Up to date: \"([^\"]+)\" \\(\\d+ x \\d+\\)$"));
    for (const QString& text : QString::fromUtf8(second.out).split('\n'))
        if (const QRegularExpressionMatch match = line.match(text); match.hasMatch())
            upToDateLogged << match.captured(1);
    // Compared as lists, so the order of the log lines counts: photos are expected in the order of
    // their names.
    QCOMPARE(upToDateLogged, upToDate);
    QVERIFY(second.out.contains(" files made, "));
    // Compares two truth values, so the message has to appear for the damaged record and must be
    // missing for all other edits.
    QCOMPARE(second.out.contains("The record of an earlier run in the destination cannot be used (it is "
                                 "damaged): every photo is made again\n"),
             edit == Edit::DamageRecord);
}

// Going from 7 photos on 3 index pages to 3 on one removes the pages no longer made,
// but not a page the user edited since.
void TestCli::cleanRemovesLeftoverIndexPages()
{
    for (int i = 0; i < 7; ++i)
        writePhoto(m_source + QStringLiteral("/p%1.jpg").arg(i), 23, 17, i);
    // One column and three rows put three photos on a page: seven photos need index.html,
    // page2.html and page3.html, and the three that remain need index.html alone.
    const QStringList options = {"--title", "T", "--columns", "1", "--rows", "3", "--update", "--clean"};
    QCOMPARE(run(options + QStringList{m_source, m_dest}).exitCode, 0);
    QVERIFY(QFile::exists(m_dest + "/page3.html"));
    writeFileBytes(m_dest + "/page2.html", "edited by hand\n");
    for (int i = 3; i < 7; ++i)
        QVERIFY(QFile::remove(m_source + QStringLiteral("/p%1.jpg").arg(i)));

    const Result r = run(options + QStringList{m_source, m_dest});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!QFile::exists(m_dest + "/page3.html"));
    QCOMPARE(fileBytes(m_dest + "/page2.html"), QByteArray("edited by hand\n"));
    QVERIFY2(r.out.contains(" ; Removed page3.html: no longer part of the gallery\n"), r.out.constData());
    QVERIFY(r.out.contains(" ; Removed p6_tn.jpg: no longer part of the gallery\n"));
    QVERIFY(r.out.contains(" ; Left page2.html in place: changed since Tovi wrote it\n"));
    // Made are index.html and the pages of p0, p1 and p2, which name the new number of photos: 4.
    // Left are the images and thumbnails of those three: 6. Removed are the image, thumbnail and
    // page of p3 to p6, 12 files, and page3.html: 13. The edited page2.html is in none of the
    // counts.
    QVERIFY(r.out.contains(" ; 4 files made, 6 left as they were, 13 removed, in "));
    QCOMPARE(QDir(m_dest).entryList({"p*"}, QDir::Files),
             (QStringList{"p0.html", "p0.jpg", "p0_tn.jpg", "p1.html", "p1.jpg", "p1_tn.jpg", "p2.html",
                          "p2.jpg", "p2_tn.jpg", "page2.html"}));
}

void TestCli::saysWhenNothingCanOpenTheGallery_data()
{
    QTest::addColumn<bool>("opener"); // an xdg-open on the PATH
    QTest::addColumn<bool>("quiet");
    QTest::newRow("no opener: the address to open by hand") << false << false;
    QTest::newRow("no opener, --quiet: said all the same") << false << true;
    QTest::newRow("an opener gets the first index page") << true << false;
}

void TestCli::saysWhenNothingCanOpenTheGallery()
{
    QFETCH(bool, opener);
    QFETCH(bool, quiet);
    writePhoto(m_source + "/a.jpg", 41, 29, 1);
    // The PATH holds only this folder, with or without an xdg-open that notes what it got.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString opened = bin.filePath("opened");
    if (opener) {
        const QString script = bin.filePath("xdg-open");
        // The script names its shell by full path and uses nothing but printf, which common shells
        // have built in, because the PATH it inherits leads to no other programs. The argument is
        // written without a line break, so it can be compared byte for byte.
        writeFileBytes(script, "#!/bin/sh\nprintf '%s' \"$1\" >'" + QFile::encodeName(opened) + "'\n");
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin.path());
    QStringList arguments = {"--title", "T", "--open"};
    if (quiet)
        arguments << "--quiet";
    const Result r = run(arguments << m_source << m_dest, environment);
    // The gallery is made all the same.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(QFile::exists(m_dest + "/index.html"));
    if (opener) {
        QVERIFY2(!r.err.contains("No program"), r.err.constData());
        // Polled, since the opener may still be writing when tovi-cli has already ended. It is
        // handed the plain path, whereas the message for opening by hand gives a file URL.
        QTRY_COMPARE(fileBytes(opened), QFile::encodeName(m_dest + "/index.html"));
        return;
    }
    const QByteArray address = QUrl::fromLocalFile(m_dest + "/index.html").toEncoded();
    QVERIFY2(r.err.endsWith("tovi-cli: No program could be started to open the gallery (Tovi opens it "
                            "with xdg-open, from the package xdg-utils). Open " + address
                            + " in a web browser.\n"),
             r.err.constData());
    // The message about the missing opener is one line, and without --quiet the "Gallery made"
    // summary stands before it. Under --quiet the message has to be the sole line.
    QCOMPARE(r.err.count('\n'), quiet ? 1 : 2);
}

// Starts the tests with a QCoreApplication, so the test program itself needs no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
