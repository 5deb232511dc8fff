#include "engine/GalleryBuilder.h"
#include "engine/GalleryRecord.h"
#include "engine/GalleryPlan.h"
#include "engine/GalleryUpdate.h"
#include "engine/Options.h"
#include "engine/OutputNames.h"
#include "engine/WriteJournal.h"
#include "support/FakeHost.h"
#include "support/GalleryEdits.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace tovi;

using Comments = QList<tovi::ImageComment>;
using Given = QMap<QString, QString>;
using MaybeText = std::optional<QString>;
Q_DECLARE_METATYPE(Comments)
Q_DECLARE_METATYPE(Given)
Q_DECLARE_METATYPE(MaybeText)

namespace {

using Files = QMap<QString, QByteArray>;

// Every file of a destination but the record.
Files galleryFiles(const QString& dir)
{
    Files files = folderSnapshot(dir);
    files.remove(RecordName);
    return files;
}

// A value of the option other than current.
OptionValue otherValue(const Option& option, const OptionValue& current)
{
    switch (option.kind) {
    case OptionKind::Flag:
        return !std::get<bool>(current);
    case OptionKind::Integer: {
        const int value = std::get<int>(current);
        return option.hasRange() && value == option.max ? option.min : value + 1;
    }
    case OptionKind::Choice:
        return option.choices.front().value == std::get<int>(current) ? option.choices.back().value
                                                                     : option.choices.front().value;
    case OptionKind::Text:
        break;
    }
    const QString text = std::get<QString>(current);
    return text.isEmpty() ? QStringLiteral("x %1").arg(QLatin1String(option.name)) : text + u'x';
}

ImageComment given(const QString& text)
{
    ImageComment comment;
    comment.accepted = true;
    comment.comment = text;
    return comment;
}

} // namespace

// Runs that keep the record: what they remake, remember, remove and log.
class TestGalleryUpdate : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyOptionShapesWhatItsRowSays_data();
    void everyOptionShapesWhatItsRowSays();
    void unchangedRerunReadsNoPhotoAndWritesNothing();
    void modernPagesRerunAndStyleChange();
    void largeBoxChangeRemakesOnlyLargeImages();
    void bothOptionsOffKeepNoRecord();
    void commentsAreRemembered();
    void commentsAreNeverLost_data();
    void commentsAreNeverLost();
    void cleaningKeepsAnOutputAPhotoIsReadThrough();
    void photoNotThereForARunKeepsItsFiles_data();
    void photoNotThereForARunKeepsItsFiles();
    void identityIsOfThePhotoRead();
    void stoppedRunLeavesATrueRecord();
    void unusableRecords_data();
    void unusableRecords();
    void recordNameIsRefusedAsAnOutput();
    void recordCopiedIntoAnotherFolderRemovesNothing();
    void copyOfAnOutputIsNotRemoved();
    void journalOfARunCutShort_data();
    void journalOfARunCutShort();
    void optionsFingerprintIgnoresWhatChangesNothing();

private:
    FakeHost hostFor(const GallerySettings& settings, const QString& dest) const;
    RunOutcome runInto(const GallerySettings& settings, const QString& dest, FakeHost* used = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_dest;
    GallerySettings m_base;
    QStringList m_changedOutside;
};

void TestGalleryUpdate::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = m_dir->filePath("photos/");
    m_dest = m_dir->filePath("web/");
    QVERIFY(QDir().mkpath(m_source));
    QVERIFY(QDir().mkpath(m_dest));
    edits::writePhotos(m_source);
    QTRY_VERIFY(edits::fileClockPast(m_source));
    m_base = GallerySettings();
    m_base.sourceFolder = m_source;
    m_base.title = QStringLiteral("T");
    m_base.fullWidth = m_base.fullHeight = 60;
    m_base.thumbWidth = m_base.thumbHeight = 40;
    m_base.openIndexAfterRun = false;
    m_base.onlyRedoChanged = m_base.removeOldFiles = true;
}

void TestGalleryUpdate::cleanup()
{
    QCOMPARE(m_changedOutside, QStringList());
    m_changedOutside.clear();
}

FakeHost TestGalleryUpdate::hostFor(const GallerySettings& settings, const QString& dest) const
{
    FakeHost host;
    host.options = settings;
    host.options.destinationFolder = dest;
    host.watched = m_dir->path();
    host.destination = dest;
    return host;
}

RunOutcome TestGalleryUpdate::runInto(const GallerySettings& settings, const QString& dest, FakeHost* used)
{
    QDir().mkpath(dest);
    FakeHost own = hostFor(settings, dest);
    FakeHost& host = used ? *used : own;
    if (used) {
        host.options = settings;
        host.options.destinationFolder = dest;
    }
    const RunOutcome outcome = GalleryBuilder(host).run();
    m_changedOutside += host.changedOutside;
    return outcome;
}

void TestGalleryUpdate::everyOptionShapesWhatItsRowSays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modern"); // with large images beside the full-size ones
    for (const Option& option : optionTable()) {
        QTest::newRow(option.name) << QString::fromLatin1(option.name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, modern").arg(QLatin1String(option.name))))
            << QString::fromLatin1(option.name) << true;
    }
}

// For every option: a change of it alters no kind of output its row does not name, and an
// update run after the change leaves what a fresh run of the changed options makes.
void TestGalleryUpdate::everyOptionShapesWhatItsRowSays()
{
    QFETCH(QString, name);
    QFETCH(bool, modern);
    const Option& option = optionNamed(name);
    if (option.name == QLatin1String("sourceFolder") || option.name == QLatin1String("destinationFolder"))
        QSKIP("where a gallery is made, not what it holds");

    // Every option shows: stamps, comments, password, two index pages.
    const QString red = m_dir->filePath("red.gif");
    const QString blue = m_dir->filePath("blue.gif");
    edits::writePicture(red, qRgb(255, 0, 0));
    edits::writePicture(blue, qRgb(0, 0, 255));
    GallerySettings base = m_base;
    base.stampText = true;
    base.overlayText = QStringLiteral("Tovi");
    base.stampPicture = true;
    base.overlayPicture = red;
    base.indexPageName = DefaultAspName;
    base.passwordProtect = true;
    base.password = QStringLiteral("pw");
    base.imageComments = true;
    base.columns = 2;
    base.rows = 1;
    if (modern) {
        // A box that reduces the largest photo, and leaves the next one as it is.
        base.pageStyle = PageStyleChoice::Modern;
        base.largeWidth = base.largeHeight = 80;
    }
    GallerySettings changed = base;
    option.field.set(changed, name == QLatin1String("overlayPicture") ? OptionValue(blue)
                                                                    : otherValue(option, option.field.get(base)));
    const QList<ImageComment> comments = {given("A"), given("B"), given("C")};

    const QString before = m_dir->filePath("before/");
    const QString after = m_dir->filePath("after/");
    FakeHost host = hostFor(base, before);
    host.comments = comments;
    QCOMPARE(runInto(base, before, &host), RunOutcome::Completed);
    const Files made = galleryFiles(before);
    host = hostFor(changed, after);
    host.comments = comments;
    QCOMPARE(runInto(changed, after, &host), RunOutcome::Completed);
    const Files fresh = galleryFiles(after);

    // Which kinds of file differ, photo by photo for the images.
    bool fullSizeDiffers = false;
    bool thumbnailsDiffer = false;
    bool largeDiffers = false; // where both runs made one: whether one is made is the pages'
    Files pagesBefore = made;
    Files pagesAfter = fresh;
    for (const QString photo : {"a.jpg", "b.jpg", "c.jpg"}) {
        const QString fullBefore = base.imagePages ? photo : QString();
        const QString fullAfter = changed.imagePages ? photo : QString();
        const QString thumbBefore = thumbNameOf(photo, base.thumbPrefix, base.thumbSuffix);
        const QString thumbAfter = thumbNameOf(photo, changed.thumbPrefix, changed.thumbSuffix);
        if (!fullBefore.isEmpty() && !fullAfter.isEmpty() && made.value(fullBefore) != fresh.value(fullAfter))
            fullSizeDiffers = true;
        if (made.value(thumbBefore) != fresh.value(thumbAfter))
            thumbnailsDiffer = true;
        const QString large = largeName(photo);
        if (made.contains(large) && fresh.contains(large) && made.value(large) != fresh.value(large))
            largeDiffers = true;
        for (const QString& image : {fullBefore, thumbBefore, large})
            pagesBefore.remove(image);
        for (const QString& image : {fullAfter, thumbAfter, large})
            pagesAfter.remove(image);
    }
    if (modern)
        QVERIFY(made.contains(largeName("a.jpg")));
    QVERIFY2(!fullSizeDiffers || option.shapes.fullSize, "it shapes full-size images");
    QVERIFY2(!thumbnailsDiffer || option.shapes.thumbnails, "it shapes thumbnails");
    QVERIFY2(!largeDiffers || option.shapes.large, "it shapes large images");
    QVERIFY2(pagesBefore == pagesAfter || option.shapes.pages, "it shapes pages");

    // The update run, where the first one left its gallery.
    GallerySettings update = changed;
    update.onlyRedoChanged = update.removeOldFiles = true;
    host = hostFor(update, before);
    host.comments = comments;
    QCOMPARE(runInto(update, before, &host), RunOutcome::Completed);
    const Files updated = galleryFiles(before);
    QCOMPARE(updated.keys(), fresh.keys());
    for (const QString& file : fresh.keys())
        QVERIFY2(updated.value(file) == fresh.value(file), qPrintable(file));
}

// The run that matters most: nothing changed, so no photo is read and no file written,
// the record included.
void TestGalleryUpdate::unchangedRerunReadsNoPhotoAndWritesNothing()
{
    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);
    const QMap<QString, FileStamp> first = edits::stampsOf(m_dest);
    QVERIFY(first.contains(RecordName));

    FakeHost host = hostFor(m_base, m_dest);
    GalleryBuilder builder(host);
    QCOMPARE(builder.run(), RunOutcome::Completed);
    m_changedOutside += host.changedOutside;
    QCOMPARE(builder.decodeCount(), 0);
    QCOMPARE(edits::stampsOf(m_dest), first);

    QStringList log = host.messagesLogged();
    log.removeAt(1); // the start time
    QCOMPARE(log.mid(0, 8), (QStringList{
        QString(46, '='), "Sourcepath: " + m_source, "Destinationpath: " + m_dest, "Title: \"T\"",
        "3 files to parse.", "1 page(s) will be created.", QString(40, '-'),
        "Creating page 1 of 1 (" + m_dest + "index.html)"}));
    QCOMPARE(log.mid(8, 4), (QStringList{
        "Up to date: \"a.jpg\" (90 x 70)", "Up to date: \"b.jpg\" (80 x 60)",
        "Up to date: \"c.jpg\" (30 x 20)", "Left in place, unchanged: index.html"}));
    QVERIFY2(log[12].startsWith("0 files made, 10 left as they were, 0 removed, in "), qPrintable(log[12]));
    QVERIFY(log[13].startsWith("Creation of gallery finished @ "));
    QCOMPARE(host.progressPosition, 6);
}

// Modern pages state every picture's size, which an unread photo's run must know too; the
// style's own files go when the classic style takes over.
void TestGalleryUpdate::modernPagesRerunAndStyleChange()
{
    GallerySettings modern = m_base;
    modern.pageStyle = PageStyleChoice::Modern;
    QCOMPARE(runInto(modern, m_dest), RunOutcome::Completed);
    const QMap<QString, FileStamp> first = edits::stampsOf(m_dest);
    QVERIFY(first.contains("tovi.css") && first.contains("tovi.js"));

    FakeHost host = hostFor(modern, m_dest);
    GalleryBuilder builder(host);
    QCOMPARE(builder.run(), RunOutcome::Completed);
    m_changedOutside += host.changedOutside;
    QCOMPARE(builder.decodeCount(), 0);
    QCOMPARE(edits::stampsOf(m_dest), first);

    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);
    const QString fresh = m_dir->filePath("fresh/");
    GallerySettings once = m_base;
    once.onlyRedoChanged = once.removeOldFiles = false;
    QCOMPARE(runInto(once, fresh), RunOutcome::Completed);
    QCOMPARE(galleryFiles(m_dest), galleryFiles(fresh));
}

// A new box for large images reads the photos again, and writes only the large images
// that came out otherwise; switched off, they go.
void TestGalleryUpdate::largeBoxChangeRemakesOnlyLargeImages()
{
    GallerySettings modern = m_base;
    modern.pageStyle = PageStyleChoice::Modern;
    modern.largeWidth = modern.largeHeight = 80;
    QCOMPARE(runInto(modern, m_dest), RunOutcome::Completed);
    const QMap<QString, FileStamp> first = edits::stampsOf(m_dest);
    // c.jpg, 30 x 20, is no larger than its full-size image.
    QVERIFY(first.contains("a_large.jpg") && first.contains("b_large.jpg") && !first.contains("c_large.jpg"));

    modern.largeWidth = modern.largeHeight = 70;
    QCOMPARE(runInto(modern, m_dest), RunOutcome::Completed);
    const QMap<QString, FileStamp> second = edits::stampsOf(m_dest);
    QStringList rewritten;
    for (auto it = first.constBegin(); it != first.constEnd(); ++it) {
        if (it.key().endsWith(".jpg") && second.value(it.key()) != it.value())
            rewritten << it.key();
    }
    QCOMPARE(rewritten, (QStringList{"a_large.jpg", "b_large.jpg"}));

    modern.largeImages = false;
    QCOMPARE(runInto(modern, m_dest), RunOutcome::Completed);
    const QString fresh = m_dir->filePath("fresh/");
    GallerySettings once = modern;
    once.onlyRedoChanged = once.removeOldFiles = false;
    QCOMPARE(runInto(once, fresh), RunOutcome::Completed);
    QCOMPARE(galleryFiles(m_dest), galleryFiles(fresh));
    QVERIFY(!galleryFiles(m_dest).contains("a_large.jpg"));
}

void TestGalleryUpdate::bothOptionsOffKeepNoRecord()
{
    GallerySettings classic = m_base;
    classic.onlyRedoChanged = classic.removeOldFiles = false;
    FakeHost host = hostFor(classic, m_dest);
    QCOMPARE(runInto(classic, m_dest, &host), RunOutcome::Completed);
    QVERIFY(!QFileInfo::exists(m_dest + RecordName));
    for (const QString& line : host.messagesLogged())
        QVERIFY2(!line.contains("files made") && !line.contains("Up to date"), qPrintable(line));

    // The remove option alone keeps the record and writes every file as always.
    GallerySettings clean = classic;
    clean.removeOldFiles = true;
    const QMap<QString, FileStamp> before = edits::stampsOf(m_dest);
    QTRY_VERIFY(edits::fileClockPast(m_dest));
    QCOMPARE(runInto(clean, m_dest), RunOutcome::Completed);
    QVERIFY(QFileInfo::exists(m_dest + RecordName));
    const QMap<QString, FileStamp> after = edits::stampsOf(m_dest);
    for (const QString& name : before.keys())
        QVERIFY2(after.value(name).inode != before.value(name).inode, qPrintable(name));
}

// A comment given once is not asked for again, also after Cancel All; new photos are
// asked as always, and a comment given before the run takes the place of a remembered one.
void TestGalleryUpdate::commentsAreRemembered()
{
    GallerySettings s = m_base;
    s.imageComments = true;
    FakeHost first = hostFor(s, m_dest);
    ImageComment cancel;
    first.comments = {given("Alpha"), cancel, given("Gamma")};
    QCOMPARE(runInto(s, m_dest, &first), RunOutcome::Completed);
    QCOMPARE(first.commentQuestions, (QStringList{"a.jpg 1/3", "b.jpg 2/3", "c.jpg 3/3"}));

    writePhoto(m_source + "d.jpg", 50, 40, 9);
    writePhoto(m_source + "e.jpg", 50, 40, 10);
    QTRY_VERIFY(edits::fileClockPast(m_source));
    FakeHost second = hostFor(s, m_dest);
    ImageComment cancelAll;
    cancelAll.cancelAll = true;
    second.comments = {given("Beta"), cancelAll};
    second.given.insert("c.jpg", "Gamma, again");
    QCOMPARE(runInto(s, m_dest, &second), RunOutcome::Completed);
    QCOMPARE(second.commentQuestions, (QStringList{"b.jpg 2/5", "d.jpg 4/5"}));

    // The same pages as a fresh run whose dialog gave these comments.
    const QString fresh = m_dir->filePath("fresh/");
    GallerySettings classic = s;
    classic.onlyRedoChanged = classic.removeOldFiles = false;
    FakeHost freshHost = hostFor(classic, fresh);
    freshHost.comments = {given("Alpha"), given("Beta"), given("Gamma, again"), cancelAll};
    QCOMPARE(runInto(classic, fresh, &freshHost), RunOutcome::Completed);
    QCOMPARE(galleryFiles(m_dest), galleryFiles(fresh));

    const RecordRead record = readGalleryRecord(m_dest);
    QCOMPARE(record.state, RecordRead::Read);
    QCOMPARE(record.record.photos.value("a.jpg").comment, std::optional<QString>("Alpha"));
    QCOMPARE(record.record.photos.value("c.jpg").comment, std::optional<QString>("Gamma, again"));
    QCOMPARE(record.record.photos.value("e.jpg").comment, std::nullopt);
}

// A comment typed once is the photographer's: whatever the next run, with or without
// "Only redo what changed", and whatever is answered, it stays until replaced or cleared.
void TestGalleryUpdate::commentsAreNeverLost_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<Comments>("answers"); // to the second run's questions, in turn
    QTest::addColumn<Given>("commentsFile");
    QTest::addColumn<QStringList>("asked"); // "name: starting text"
    QTest::addColumn<MaybeText>("shown");   // on a.jpg's page, and remembered after

    ImageComment cancel;
    ImageComment cancelAll;
    cancelAll.cancelAll = true;
    const QStringList all = {"a.jpg: Hello", "b.jpg: ", "c.jpg: "};
    QTest::newRow("rerun: asked again, starting with it") << false << Comments{given("Hello again")}
        << Given{} << all << MaybeText("Hello again");
    QTest::newRow("rerun, Cancel: it stays") << false << Comments{cancel} << Given{} << all << MaybeText("Hello");
    QTest::newRow("rerun, Cancel All: it stays") << false << Comments{cancelAll} << Given{}
        << QStringList{"a.jpg: Hello"} << MaybeText("Hello");
    QTest::newRow("update run: not asked again") << true << Comments{} << Given{} << QStringList{"b.jpg: ", "c.jpg: "}
        << MaybeText("Hello");
    QTest::newRow("a comments file's line replaces it") << false << Comments{} << Given{{"a.jpg", "Bye"}}
        << QStringList{"b.jpg: ", "c.jpg: "} << MaybeText("Bye");
    QTest::newRow("a blank line clears it") << false << Comments{} << Given{{"a.jpg", " "}}
        << QStringList{"b.jpg: ", "c.jpg: "} << MaybeText();
    QTest::newRow("a blank line clears it in an update run too") << true << Comments{} << Given{{"a.jpg", ""}}
        << QStringList{"b.jpg: ", "c.jpg: "} << MaybeText();
    QTest::newRow("no line for it: it stays") << true << Comments{} << Given{{"b.jpg", "B"}}
        << QStringList{"c.jpg: "} << MaybeText("Hello");
}

void TestGalleryUpdate::commentsAreNeverLost()
{
    QFETCH(bool, update);
    QFETCH(Comments, answers);
    QFETCH(Given, commentsFile);
    QFETCH(QStringList, asked);
    QFETCH(MaybeText, shown);

    // Comments alone keep the record: no update option is needed for them to be remembered.
    GallerySettings s = m_base;
    s.imageComments = true;
    s.onlyRedoChanged = s.removeOldFiles = false;
    FakeHost first = hostFor(s, m_dest);
    first.comments = {given("Hello")};
    QCOMPARE(runInto(s, m_dest, &first), RunOutcome::Completed);

    s.onlyRedoChanged = update;
    FakeHost second = hostFor(s, m_dest);
    second.used = false;
    second.comments = answers;
    second.given = commentsFile;
    QCOMPARE(runInto(s, m_dest, &second), RunOutcome::Completed);
    QStringList questions;
    for (qsizetype i = 0; i < second.commentQuestions.size(); ++i)
        questions << second.commentQuestions[i].section(' ', 0, 0) + ": " + second.startingTexts[i].value_or("");
    QCOMPARE(questions, asked);
    const QByteArray page = fileBytes(m_dest + "a.html");
    if (shown)
        QVERIFY2(page.contains("\r\n           <br>" + shown->toUtf8() + "\r\n"), page.constData());
    else
        QVERIFY2(!page.contains("\r\n           <br>"), page.constData());
    QCOMPARE(readGalleryRecord(m_dest).record.photos.value("a.jpg").comment, shown);
}

// A run stopped halfway leaves a record that is true for every file it names; the next
// run then finishes the gallery as a fresh run makes it.
// A photo may be a link to a file of the gallery; removing that file would lose the photo.
void TestGalleryUpdate::cleaningKeepsAnOutputAPhotoIsReadThrough()
{
    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);
    const QByteArray kept = fileBytes(m_dest + "a.jpg");
    QVERIFY(QFile::remove(m_source + "a.jpg"));
    QVERIFY(QFile::link(m_dest + "a.jpg", m_source + "z.jpg"));

    FakeHost host = hostFor(m_base, m_dest);
    QCOMPARE(runInto(m_base, m_dest, &host), RunOutcome::Completed);
    QCOMPARE(fileBytes(m_dest + "a.jpg"), kept);
    QVERIFY(host.messagesLogged().contains("Left a.jpg in place: the photo " + m_source + "z.jpg is read through it"));
    QVERIFY(!QFileInfo::exists(m_dest + "a.html"));
    QVERIFY(QFileInfo::exists(m_dest + "z.jpg"));
}

void TestGalleryUpdate::photoNotThereForARunKeepsItsFiles_data()
{
    QTest::addColumn<QString>("standIn"); // what stands at the photo's name for a run
    QTest::addColumn<QString>("why");
    QTest::newRow("a link to a drive not plugged in") << "link" << "a link that leads nowhere";
    QTest::newRow("a folder") << "folder" << "a folder";
    QTest::newRow("a pipe") << "pipe" << "no plain file";
}

// A photo on a drive not plugged in for one run: its files and its comment wait for it.
void TestGalleryUpdate::photoNotThereForARunKeepsItsFiles()
{
    QFETCH(QString, standIn);
    QFETCH(QString, why);

    GallerySettings s = m_base;
    s.imageComments = true;
    const QString photo = m_source + "a.jpg";
    const QString drive = m_dir->filePath("drive/a.jpg");
    QVERIFY(QDir().mkpath(m_dir->filePath("drive")));
    QVERIFY(QFile::rename(photo, drive));
    QVERIFY(QFile::link(drive, photo));
    FakeHost first = hostFor(s, m_dest);
    first.comments = {given("Hello")};
    QCOMPARE(runInto(s, m_dest, &first), RunOutcome::Completed);
    const Files made = galleryFiles(m_dest);
    const RecordedPhoto remembered = readGalleryRecord(m_dest).record.photos.value("a.jpg");
    QCOMPARE(remembered.comment, MaybeText("Hello"));

    QVERIFY(QFile::rename(drive, drive + ".away"));
    if (standIn != "link") {
        QVERIFY(QFile::remove(photo));
        if (standIn == "folder")
            QVERIFY(QDir().mkpath(photo));
        else
            QCOMPARE(mkfifo(QFile::encodeName(photo).constData(), 0600), 0);
    }
    FakeHost away = hostFor(s, m_dest);
    QCOMPARE(runInto(s, m_dest, &away), RunOutcome::Completed);
    const QString logged = "Left out \"a.jpg\": " + why + ". Its gallery files and comment are kept for when it is back";
    QVERIFY2(away.messagesLogged().contains(logged), qPrintable(away.messagesLogged().join('\n')));
    for (const char* name : {"a.jpg", "a_tn.jpg", "a.html"})
        QCOMPARE(galleryFiles(m_dest).value(name), made.value(name));
    QCOMPARE(readGalleryRecord(m_dest).record.photos.value("a.jpg"), remembered);

    // Back: its page shows the comment given before.
    if (standIn != "link") {
        QVERIFY(standIn == "folder" ? QDir(photo).removeRecursively() : QFile::remove(photo));
        QVERIFY(QFile::link(drive, photo));
    }
    QVERIFY(QFile::rename(drive + ".away", drive));
    FakeHost back = hostFor(s, m_dest);
    QCOMPARE(runInto(s, m_dest, &back), RunOutcome::Completed);
    for (const QString& question : back.commentQuestions)
        QVERIFY2(!question.startsWith("a.jpg"), qPrintable(question));
    QVERIFY(fileBytes(m_dest + "a.html").contains("<br>Hello\r\n"));
    QCOMPARE(readGalleryRecord(m_dest).record.photos.value("a.jpg").comment, MaybeText("Hello"));
}

// A photo that is a link retargeted after the run looked at it: its images are recorded
// as made of the photo read, so that a later run does not take them for the other's.
void TestGalleryUpdate::identityIsOfThePhotoRead()
{
    const QString x = m_dir->filePath("x.jpg");
    const QString y = m_dir->filePath("y.jpg");
    QVERIFY(QFile::rename(m_source + "a.jpg", x));
    QVERIFY(QFile::copy(m_source + "b.jpg", y));
    QVERIFY(QFile::link(x, m_source + "a.jpg"));
    QTRY_VERIFY(edits::fileClockPast(m_dir->path()));
    const auto leadTo = [&](const QString& target) {
        QVERIFY(QFile::remove(m_source + "a.jpg"));
        QVERIFY(QFile::link(target, m_source + "a.jpg"));
    };
    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);

    // Thumbnails made again, the full-size image standing; the link turns to y after the
    // run looked at the photos, before any was read.
    GallerySettings s = m_base;
    s.thumbQuality = 50;
    FakeHost turned = hostFor(s, m_dest);
    turned.watched.clear();
    turned.onSettingsRead = [&](ReadMoment moment, int, GallerySettings&) {
        if (moment == ReadMoment::AfterHeader)
            leadTo(y);
    };
    QCOMPARE(runInto(s, m_dest, &turned), RunOutcome::Completed);
    QVERIFY(turned.messagesLogged().contains("Left in place, unchanged: a.jpg"));

    // Back to x: the thumbnail of y is not "Up to date".
    leadTo(x);
    QCOMPARE(runInto(s, m_dest), RunOutcome::Completed);
    const QString fresh = m_dir->filePath("fresh/");
    GallerySettings once = s;
    once.onlyRedoChanged = once.removeOldFiles = false;
    QCOMPARE(runInto(once, fresh), RunOutcome::Completed);
    for (const char* name : {"a.jpg", "a_tn.jpg", "a.html", "index.html"})
        QCOMPARE(fileBytes(m_dest + name), fileBytes(fresh + name));
}

void TestGalleryUpdate::stoppedRunLeavesATrueRecord()
{
    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);
    GallerySettings changed = m_base;
    changed.thumbQuality = 50;
    changed.title = QStringLiteral("U");
    FakeHost stopped = hostFor(changed, m_dest);
    stopped.stopAt = 5; // after the first photo
    QCOMPARE(runInto(changed, m_dest, &stopped), RunOutcome::Stopped);
    QVERIFY(stopped.messagesLogged().contains("Creation of gallery stopped by the user; unfinished pages keep "
                                              "their old version"));

    const RecordRead record = readGalleryRecord(m_dest);
    QCOMPARE(record.state, RecordRead::Read);
    for (auto it = record.record.outputs.constBegin(); it != record.record.outputs.constEnd(); ++it)
        QVERIFY2(contentHash(fileBytes(m_dest + it.key())) == it->hash, qPrintable(it.key()));

    QCOMPARE(runInto(changed, m_dest), RunOutcome::Completed);
    const QString fresh = m_dir->filePath("fresh/");
    GallerySettings classic = changed;
    classic.onlyRedoChanged = classic.removeOldFiles = false;
    QCOMPARE(runInto(classic, fresh), RunOutcome::Completed);
    QCOMPARE(galleryFiles(m_dest), galleryFiles(fresh));
}

void TestGalleryUpdate::unusableRecords_data()
{
    QTest::addColumn<QByteArray>("content"); // "" for a special entry
    QTest::addColumn<QString>("entry");      // what stands at the record's name
    QTest::addColumn<QString>("reason");

    QTest::newRow("not JSON") << QByteArray("a file of somebody else's") << "file" << "it is damaged";
    QTest::newRow("another program's") << QByteArray(R"({"program": "other", "record": 1})") << "file"
                                       << "it is not a record that Tovi wrote";
    QTest::newRow("another form") << QByteArray(R"({"program": "Tovi", "record": 2})") << "file"
                                  << "it was written by another version of Tovi";
    QTest::newRow("a name leading out of the destination")
        << QByteArray(R"({"program": "Tovi", "record": 1, "photos": {}, "outputs": {"../x.jpg": {"kind": "page", )"
                      R"("file": "1 2 3 4", "sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}}})")
        << "file" << "it is damaged";
    QTest::newRow("tied to no folder") << QByteArray() << "unbound"
        << "it was written by an earlier version of Tovi, which did not tie it to its folder";
    QTest::newRow("a symbolic link") << QByteArray() << "link" << "it is not a regular file";
    QTest::newRow("a named pipe") << QByteArray() << "fifo" << "it is not a regular file";
}

// A record that cannot be used makes every photo again, removes nothing and says so;
// nothing is read through the entry at its name.
void TestGalleryUpdate::unusableRecords()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, entry);
    QFETCH(QString, reason);

    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);
    const QString record = m_dest + RecordName;
    if (entry == "unbound") {
        // As a record stood before it named its folder.
        QJsonObject root = QJsonDocument::fromJson(fileBytes(record)).object();
        QVERIFY(root.contains("folder") && root.contains("gallery"));
        root.remove("folder");
        root.remove("gallery");
        content = QJsonDocument(root).toJson();
        entry = "file";
    }
    QVERIFY(QFile::remove(record));
    writeFileBytes(m_dir->filePath("x.jpg"), "outside");
    if (entry == "file") {
        writeFileBytes(record, content);
    } else if (entry == "link") {
        QVERIFY(QFile::link(m_dir->filePath("x.jpg"), record));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
    }
    QVERIFY(QFile::remove(m_source + "b.jpg"));

    FakeHost host = hostFor(m_base, m_dest);
    QCOMPARE(runInto(m_base, m_dest, &host), RunOutcome::Completed);
    const QStringList log = host.messagesLogged();
    QVERIFY2(log.contains("The record of an earlier run in the destination cannot be used (" + reason
                          + "): every photo is made again"),
             qPrintable(log.join('\n')));
    QCOMPARE(log.filter("Processing").size(), 2);
    QVERIFY(QFileInfo::exists(m_dest + "b_tn.jpg"));
    QCOMPARE(fileBytes(m_dir->filePath("x.jpg")), QByteArray("outside"));
    // Replaced by a record of this run.
    QCOMPARE(readGalleryRecord(m_dest).state, RecordRead::Read);
}

void TestGalleryUpdate::recordNameIsRefusedAsAnOutput()
{
    GallerySettings s = m_base;
    s.indexPageName = RecordName;
    FakeHost host = hostFor(s, m_dest);
    QCOMPARE(runInto(s, m_dest, &host), RunOutcome::Aborted);
    QCOMPARE(host.messages, (QStringList{"Two files of the gallery would both be named \".tovi-gallery\": index "
                                         "page 1 and the record of what Tovi wrote. Rename the photo or choose "
                                         "another index page name."}));
    s.onlyRedoChanged = s.removeOldFiles = false;
    QCOMPARE(runInto(s, m_dest), RunOutcome::Completed);
}

// A record copied from another gallery into a folder of the user's files that hold the
// same bytes as that gallery's: none of them is taken for Tovi's, and the comments stay.
void TestGalleryUpdate::recordCopiedIntoAnotherFolderRemovesNothing()
{
    GallerySettings s = m_base;
    s.imageComments = true;
    FakeHost first = hostFor(s, m_dest);
    first.comments = {given("Hello")};
    QCOMPARE(runInto(s, m_dest, &first), RunOutcome::Completed);

    const QString mine = m_dir->filePath("mine/");
    QVERIFY(QDir().mkpath(mine));
    const Files made = galleryFiles(m_dest);
    for (auto it = made.constBegin(); it != made.constEnd(); ++it)
        writeFileBytes(mine + it.key(), it.value());
    QVERIFY(QFile::copy(m_dest + RecordName, mine + RecordName));
    for (const char* gone : {"b.jpg", "c.jpg"})
        QVERIFY(QFile::remove(m_source + gone));

    FakeHost host = hostFor(s, mine);
    QCOMPARE(runInto(s, mine, &host), RunOutcome::Completed);
    const QStringList log = host.messagesLogged();
    QVERIFY2(log.contains("The record of an earlier run in the destination cannot be used (it was written "
                          "in another folder): every photo is made again"),
             qPrintable(log.join('\n')));
    QCOMPARE(log.filter(QRegularExpression("^Removed ")), QStringList());
    // c.jpg is a byte copy of the small photo, as its full-size image is.
    for (const char* kept : {"b.jpg", "b_tn.jpg", "b.html", "c.jpg", "c_tn.jpg", "c.html"})
        QCOMPARE(fileBytes(mine + kept), made.value(kept));
    // Now tied to this folder, under a gallery id of its own.
    const GalleryRecord there = readGalleryRecord(m_dest).record;
    const GalleryRecord here = readGalleryRecord(mine).record;
    QCOMPARE(here.folder, FolderIdentity::of(mine));
    QVERIFY(here.galleryId.size() == 32 && here.galleryId != there.galleryId);
    QCOMPARE(here.photos.value("a.jpg").comment, MaybeText("Hello"));
    QCOMPARE(there.photos.value("a.jpg").comment, MaybeText("Hello"));
}

// Cleaning removes the file the program wrote, not another holding the same bytes.
void TestGalleryUpdate::copyOfAnOutputIsNotRemoved()
{
    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);
    const QByteArray thumbnail = fileBytes(m_dest + "b_tn.jpg");
    writeFileBytes(m_dir->filePath("copy.jpg"), thumbnail);
    QVERIFY(::rename(QFile::encodeName(m_dir->filePath("copy.jpg")).constData(),
                     QFile::encodeName(m_dest + "b_tn.jpg").constData()) == 0);
    QVERIFY(QFile::remove(m_source + "b.jpg"));

    FakeHost host = hostFor(m_base, m_dest);
    QCOMPARE(runInto(m_base, m_dest, &host), RunOutcome::Completed);
    QVERIFY(host.messagesLogged().contains("Left b_tn.jpg in place: changed since Tovi wrote it"));
    QCOMPARE(fileBytes(m_dest + "b_tn.jpg"), thumbnail);
    QVERIFY(!QFileInfo::exists(m_dest + "b.jpg"));
}

void TestGalleryUpdate::journalOfARunCutShort_data()
{
    QTest::addColumn<QString>("entry");     // what stands at the journal's name: "file" or "link"
    QTest::addColumn<QByteArray>("header"); // "" for the one Tovi writes here
    QTest::addColumn<QByteArray>("notes");  // @I the inode, @H the hash of the file at b_tn.jpg
    QTest::addColumn<QString>("logged");    // the journal's line in the log, "" for none
    QTest::addColumn<bool>("taken");        // b_tn.jpg known as the program's, so removed

    const QByteArray note = R"({"name":"b_tn.jpg","kind":"thumbnail","inode":"@I","sha256":"@H",)"
                            R"("photo":"b.jpg","source":"1 2 3","options":"ab"})";
    const QString took = "Took in 1 file(s) that a run cut short had written, as Tovi's own";
    const QString damaged = "The journal of a run cut short cannot be used (it is damaged): the files it "
                            "wrote are left in place";
    QTest::newRow("noted, then put in place") << "file" << QByteArray() << note + "\n" << took << true;
    QTest::newRow("a page") << "file" << QByteArray()
                            << QByteArray(R"({"name":"b_tn.jpg","kind":"page","inode":"@I","sha256":"@H"})" "\n")
                            << took << true;
    QTest::newRow("noted, never put in place") << "file" << QByteArray()
                                               << QByteArray(note).replace("@I", "@J") + "\n" << QString() << false;
    QTest::newRow("cut short as it was noted") << "file" << QByteArray() << note << QString() << false;
    QTest::newRow("another file of the same bytes")
        << "file" << QByteArray() << QByteArray(note).replace("b_tn.jpg", "a_tn.jpg") + "\n" << QString() << false;
    QTest::newRow("a name leading out of the destination")
        << "file" << QByteArray() << QByteArray(note).replace("b_tn.jpg", "../x.jpg").replace("@", "@X") + "\n"
        << damaged << false;
    QTest::newRow("a name from the root") << "file" << QByteArray()
                                          << QByteArray(note).replace("b_tn.jpg", "@P").replace("@", "@X") + "\n"
                                          << damaged << false;
    QTest::newRow("a line that is no note") << "file" << QByteArray() << note + "\n{\"name\":\n" << damaged << false;
    QTest::newRow("no inode") << "file" << QByteArray() << QByteArray(note).replace("@I", "0") + "\n" << damaged
                              << false;
    QTest::newRow("another program's") << "file" << QByteArray(R"({"program":"other","journal":1})" "\n")
                                       << note + "\n"
                                       << "The journal of a run cut short cannot be used (it is not a record that "
                                          "Tovi wrote): the files it wrote are left in place"
                                       << false;
    QTest::newRow("written in another folder")
        << "file" << QByteArray(R"({"program":"Tovi","journal":1,"folder":"1 2"})" "\n") << note + "\n"
        << "The journal of a run cut short cannot be used (it was written in another folder): the files it wrote "
           "are left in place"
        << false;
    QTest::newRow("a symbolic link") << "link" << QByteArray() << QByteArray()
                                     << "The journal of a run cut short cannot be used (it is not a regular file): "
                                        "the files it wrote are left in place"
                                     << false;
}

// A run killed after it put a new thumbnail of b.jpg in place leaves a journal; b.jpg is
// then gone. A note taken in makes the thumbnail the program's to remove; one that cannot
// be trusted leaves it where it stands, and nothing is ever read or removed through it.
void TestGalleryUpdate::journalOfARunCutShort()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, notes);
    QFETCH(QString, logged);
    QFETCH(bool, taken);

    QCOMPARE(runInto(m_base, m_dest), RunOutcome::Completed);
    const QString outside = m_dir->filePath("x.jpg");
    writeFileBytes(outside, "outside");
    const QString thumbnail = m_dest + "b_tn.jpg";
    writeFileBytes(m_dir->filePath("new.jpg"), "new thumbnail");
    QVERIFY(::rename(QFile::encodeName(m_dir->filePath("new.jpg")).constData(),
                     QFile::encodeName(thumbnail).constData()) == 0);
    const quint64 inode = entryStampOf(thumbnail).inode;
    notes.replace("@XI", QByteArray::number(entryStampOf(outside).inode))
        .replace("@XH", contentHash("outside"))
        .replace("@XP", QFile::encodeName(outside))
        .replace("@I", QByteArray::number(inode))
        .replace("@J", QByteArray::number(inode + 1))
        .replace("@H", contentHash("new thumbnail"));
    const QString journal = m_dest + RecordName + JournalEnding;
    if (entry == "link")
        QVERIFY(QFile::link(outside, journal));
    else
        writeFileBytes(journal, (header.isEmpty() ? journalHeader(FolderIdentity::of(m_dest)) : header) + notes);
    QVERIFY(QFile::remove(m_source + "b.jpg"));

    FakeHost host = hostFor(m_base, m_dest);
    QCOMPARE(runInto(m_base, m_dest, &host), RunOutcome::Completed);
    const QStringList log = host.messagesLogged();
    const QStringList told = log.filter(QRegularExpression("^(The journal|Took in)"));
    QCOMPARE(told, logged.isEmpty() ? QStringList() : QStringList{logged});
    QCOMPARE(!QFileInfo::exists(thumbnail), taken);
    QCOMPARE(log.contains("Left b_tn.jpg in place: changed since Tovi wrote it"), !taken);
    QVERIFY(!QFileInfo::exists(m_dest + "b.jpg") && QFileInfo::exists(m_dest + "a_tn.jpg"));
    QCOMPARE(fileBytes(outside), QByteArray("outside"));
    QVERIFY(!QFileInfo::exists(journal) && !QFileInfo(journal).isSymLink());
}

// Options at their first-start values, and options of other outputs, leave a fingerprint
// as it was: a new option or a changed title makes no image again.
void TestGalleryUpdate::optionsFingerprintIgnoresWhatChangesNothing()
{
    const GallerySettings first;
    GallerySettings other = first;
    other.title = QStringLiteral("Another");
    other.onlyRedoChanged = true;
    for (OutputKind kind : {OutputKind::FullSize, OutputKind::Thumbnail})
        QCOMPARE(optionsFingerprint(other, kind, ""), optionsFingerprint(first, kind, ""));
    other.thumbQuality = 50;
    QCOMPARE(optionsFingerprint(other, OutputKind::FullSize, ""), optionsFingerprint(first, OutputKind::FullSize, ""));
    QVERIFY(optionsFingerprint(other, OutputKind::Thumbnail, "") != optionsFingerprint(first, OutputKind::Thumbnail, ""));
    other = first;
    other.overlayFont.bold = true;
    QVERIFY(optionsFingerprint(other, OutputKind::FullSize, "") != optionsFingerprint(first, OutputKind::FullSize, ""));
    QVERIFY(optionsFingerprint(first, OutputKind::FullSize, "ab") != optionsFingerprint(first, OutputKind::FullSize, "cd"));
}

QTEST_MAIN(TestGalleryUpdate)
#include "tst_galleryupdate.moc"
