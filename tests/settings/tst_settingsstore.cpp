/*
 * Runs SettingsStore on real files. load returns options together with messages for the user, and
 * save merges options into whatever the path holds at that moment, putting a damaged file aside
 * first. init gives each test an empty temporary folder, and a test then places a file, folder,
 * pipe or link at m_path before it calls the store. The name load announces for a damaged file
 * must be the one save uses. Environment, process limits and permissions are put back before
 * results are checked, since a failed check leaves the method at once.
 */
#include "RegFiles.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tovi;

// The store on real files in a temporary folder; the user's own file is never touched.
class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void standardPathFollowsXdg();
    void firstStartWritesNothing();
    void firstCloseWritesEveryValue();
    void changedOptionsSurvive();
    void closeKeepsWhatWasWrittenSince();
    void damagedFileKeptAside_data();
    void damagedFileKeptAside();
    void unreadableFileMovedAside();
    void failedSaveLeavesFileWhole_data();
    void failedSaveLeavesFileWhole();
    void missingFolders();
    void namedPipeIsNeitherWaitedOnNorWrittenThrough();
    void symbolicLinks_data();
    void symbolicLinks();

private:
    // Held by pointer so that init can replace it; destroying the old QTemporaryDir deletes its
    // folder and what is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lies in a subfolder that init does not create. A test that puts something at this path makes
    // the subfolder first; otherwise save has to create it.
    QString m_path;
};

namespace {

const QString thumbKey = "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Thumb]";

// Gives the fields it sets values other than those of a first start, because an option that was
// never written or read would otherwise still compare equal.
GallerySettings changedOptions(const QString& source, const QString& destination)
{
    GallerySettings o = storedFirstStart();
    o.sourceFolder = source;
    o.destinationFolder = destination;
    o.thumbWidth = 150;
    o.thumbHeight = 90;
    o.thumbPrefix = "t_";
    o.thumbSuffix = "";
    o.thumbQuality = 55;
    o.neverEnlargeThumbs = false;
    o.resizeFull = false;
    o.fullWidth = 1024;
    o.fullHeight = 768;
    o.neverEnlargeFull = false;
    o.fullQuality = 95;
    o.stampText = true;
    // Quotes, backslash and © try out escaping and UTF-8, and the line break forces the text into
    // its byte list form.
    o.overlayText = "© 2026 \"Ana\" \\ C:\\\nline two";
    o.overlayFont.face = "DejaVu Sans";
    o.overlayFont.points = 22;
    o.imagePages = false;
    o.imageComments = true;
    o.splitPages = false;
    o.openIndexAfterRun = false;
    o.columns = 3;
    o.rows = 9;
    o.indexChoice = IndexChoice::Other;
    o.otherIndexName = "start.htm";
    o.countInTitle = false;
    o.turnUpright = false;
    o.keepColourProfiles = false;
    o.reduction = ReductionChoice::Fast;
    o.pageStyle = PageStyleChoice::Modern;
    return o;
}

} // namespace

// Qt Test calls this before each test method and each data row, so no row sees the files of
// another.
void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("Norvane/Tovi.reg");
}

void TestSettingsStore::standardPathFollowsXdg()
{
    // The path is taken and the variable set back before the comparison, because a failed QCOMPARE
    // returns at once and would leave later tests with the changed environment.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
    const QString path = SettingsStore::standardPath();
    qputenv("XDG_CONFIG_HOME", old);
    QCOMPARE(path, m_dir->path() + "/Norvane/Tovi.reg");
}

void TestSettingsStore::firstStartWritesNothing()
{
    // No file is the normal case at a first start, so load gives the first-start values with
    // neither a message nor a status text.
    const LoadResult loaded = SettingsStore(m_path).load();
    QVERIFY(loaded.settings == storedFirstStart());
    QCOMPARE(loaded.settings.thumbWidth, 200);
    QCOMPARE(loaded.settings.sourceFolder, QDir::homePath());
    // A folder of its own, not there yet and not missed.
    QCOMPARE(loaded.settings.destinationFolder, firstStartDestination());
    QVERIFY(firstStartDestination().endsWith("/Tovi Gallery"));
    QVERIFY(firstStartDestination() != QDir::homePath());
    QCOMPARE(loaded.message, QString());
    QCOMPARE(loaded.statusText, QString());
    // Loading must not create the folder; that is left to the first save.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Norvane")));
}

void TestSettingsStore::firstCloseWritesEveryValue()
{
    GallerySettings options;
    options.sourceFolder = "/photos/2026";
    // The trailing space must survive, as a folder's name may end in one.
    options.destinationFolder = "/web/gallery ";
    // Numbers are stored in hex: the sizes 200, 600 and 2048 appear as c8, 258 and 800, quality 80
    // as 50 and font size 14 as 0e. Values still at their defaults and empty texts are written
    // too.
    const SaveResult saved = SettingsStore(m_path).save(options);
    QVERIFY(saved.saved);
    QCOMPARE(saved.message, QString());
    QCOMPARE(saved.keptAs, QString());
    // 4, 6, 5, 4, 10 and 3 values by section, in the order of saving; the folder was created.
    QCOMPARE(fileBytes(m_path), regFile({
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi]",
        "\"SourceDir\"=\"/photos/2026\"",
        "\"DestinationDir\"=\"/web/gallery \"",
        "\"bJpegFiles\"=dword:00000001",
        "\"bAlbums\"=dword:00000000",
        "",
        thumbKey,
        "\"Width\"=dword:000000c8",
        "\"Height\"=dword:000000c8",
        "\"Prefix\"=\"\"",
        "\"Suffix\"=\"_tn\"",
        "\"Quality\"=dword:00000050",
        "\"NoThumbEnlarge\"=dword:00000001",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Full]",
        "\"bResize\"=dword:00000001",
        "\"Width\"=dword:00000258",
        "\"Height\"=dword:00000258",
        "\"NoFullEnlarge\"=dword:00000001",
        "\"Quality\"=dword:00000050",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\TextOverlay]",
        "\"Enabled_Full\"=dword:00000000",
        "\"Text\"=\"\"",
        "\"FontName\"=\"Arial\"",
        "\"FontSize\"=dword:0000000e",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\HTML]",
        "\"bImageHTML\"=dword:00000001",
        "\"bComments\"=dword:00000000",
        "\"bImageCountInTitle\"=dword:00000001",
        "\"bMultiPages\"=dword:00000001",
        "\"bLoadIndex\"=dword:00000001",
        "\"bUpdate\"=dword:00000000",
        "\"bClean\"=dword:00000000",
        "\"Columns\"=dword:00000005",
        "\"Rows\"=dword:00000006",
        "\"IndexType\"=dword:00000001",
        "\"ThumbIndexName\"=\"\"",
        "\"PageStyle\"=dword:00000000",
        "\"bPhotoViewer\"=dword:00000001",
        "\"bPhotoDetails\"=dword:00000000",
        "\"bPhotoCaptions\"=dword:00000000",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Large]",
        "\"bLarge\"=dword:00000001",
        "\"Width\"=dword:00000800",
        "\"Height\"=dword:00000800",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize]",
        "\"bUpright\"=dword:00000001",
        "\"bColourProfiles\"=dword:00000001",
        "\"bPrivateData\"=dword:00000000",
        "\"Reduction\"=dword:00000000",
        "",
    }));
}

void TestSettingsStore::changedOptionsSurvive()
{
    // Both folders must exist, because load empties a folder setting whose folder it cannot find,
    // and the options would no longer compare equal.
    QVERIFY(QDir(m_dir->path()).mkpath("src") && QDir(m_dir->path()).mkpath("dest"));
    const GallerySettings options = changedOptions(m_dir->filePath("src"), m_dir->filePath("dest"));
    QVERIFY(SettingsStore(m_path).save(options).saved);
    const LoadResult loaded = SettingsStore(m_path).load();
    QCOMPARE(loaded.message, QString());
    QCOMPARE(loaded.statusText, QString());
    QVERIFY(loaded.settings == options);
}

void TestSettingsStore::closeKeepsWhatWasWrittenSince()
{
    // The same store saves twice. A tree remembered from the first save would lose the changes
    // made in between, so the second save has to start from the file as it then is.
    const SettingsStore store(m_path);
    GallerySettings first;
    first.thumbWidth = 111;
    QVERIFY(store.save(first).saved);

    // A second copy of the program, or a hand, writes while this one runs.
    ParsedRegistryFile other = parseRegistryFile(fileBytes(m_path));
    // Theme and Later are unknown to the program and must outlive the save. Width is one of its
    // own values, so the last save, 222, wins over the 999 written in between.
    other.tree.createKey(MainKeyPath + "\\HTML").setValue(RegistryValue::text("Theme", "dark"));
    other.tree.createKey(MainKeyPath + "\\Later").setValue(RegistryValue::dword("Version", 2));
    other.tree.createKey(MainKeyPath + "\\Resize\\Thumb").setValue(RegistryValue::dword("Width", 999));
    writeFileBytes(m_path, writeRegistryFile(other.tree));

    GallerySettings last;
    last.thumbWidth = 222;
    QVERIFY(store.save(last).saved);
    const ParsedRegistryFile written = parseRegistryFile(fileBytes(m_path));
    QCOMPARE(written.problemCount, 0);
    QVERIFY(readStoredOptions(written.tree) == last);
    QCOMPARE(written.tree.findKey(MainKeyPath + "\\HTML")->value("Theme")->textData().value_or(""), "dark");
    QCOMPARE(written.tree.findKey(MainKeyPath + "\\Later")->value("Version")->dwordData().value_or(0), 2);
}

void TestSettingsStore::damagedFileKeptAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("thumbWidth");
    QTest::newRow("a bad line among good ones")
        << regFile({thumbKey, "\"Width\"=dword:000000fa", "\"Height\"=hex:zz", "\"Quality\"=dword:00000046"})
        << "line 5: bad hex" << 250;
    // The padding alone is as large as the limit, so the lines before it push the file past it.
    // Nothing is read then, and the width falls back to 200 although the file says 250.
    QByteArray large = regFile({thumbKey, "\"Width\"=dword:000000fa"});
    large += QByteArray(maxRegistryFileSize, ' ');
    QTest::newRow("a file above 1 MiB") << large << msg::TooLarge << 200;
}

void TestSettingsStore::damagedFileKeptAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, damage);
    QFETCH(int, thumbWidth);
    const SettingsStore store(m_path);
    QVERIFY(QDir().mkpath(m_dir->filePath("Norvane")));

    // The second time round, the first copy's name is taken.
    for (const QString& aside : {m_path + ".bad", m_path + ".bad.2"}) {
        // In the second round this overwrites the good file saved by the first, whose .bad copy
        // stays where it is.
        writeFileBytes(m_path, bytes);
        const LoadResult loaded = store.load();
        QCOMPARE(loaded.settings.thumbWidth, thumbWidth);
        // load tells the user the name the damaged file will get, and save below must report and
        // use that same name.
        QCOMPARE(loaded.message, msg::FileDamaged.arg(m_path) + '\n' + damage + '\n' + msg::KeptBeforeSave.arg(aside));

        const SaveResult saved = store.save(loaded.settings);
        QVERIFY(saved.saved);
        QCOMPARE(saved.keptAs, aside);
        QCOMPARE(fileBytes(aside), bytes);
        // With the damaged bytes aside, the new file is whole and loading it gives no message.
        QCOMPARE(store.load().message, QString());
    }
}

void TestSettingsStore::unreadableFileMovedAside()
{
    // A folder in the file's place cannot be read, even by root.
    QVERIFY(QDir().mkpath(m_path));
    // The file inside shows later that the folder was moved with its contents, not deleted or
    // replaced.
    writeFileBytes(m_path + "/inside", "kept");
    const SettingsStore store(m_path);
    const LoadResult loaded = store.load();
    QVERIFY(loaded.settings == storedFirstStart());
    // Just the part before the first colon is compared, because the reason after it depends on the
    // system.
    QVERIFY2(loaded.message.startsWith(msg::FileUnreadable.arg(m_path, "").section(':', 0, 0)),
             qPrintable(loaded.message));
    QVERIFY(loaded.message.endsWith('\n' + msg::KeptBeforeSave.arg(m_path + ".bad")));

    const SaveResult saved = store.save(loaded.settings);
    QVERIFY2(saved.saved, qPrintable(saved.message));
    QCOMPARE(saved.keptAs, m_path + ".bad");
    QCOMPARE(fileBytes(m_path + ".bad/inside"), QByteArray("kept"));
    QVERIFY(store.load().settings == storedFirstStart());
    QCOMPARE(store.load().message, QString());
}

void TestSettingsStore::failedSaveLeavesFileWhole_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("full disk") << "file size limit";
    QTest::newRow("no free name for the damaged file") << "names taken";
    QTest::newRow("folder cannot be created") << "file in the way";
}

void TestSettingsStore::failedSaveLeavesFileWhole()
{
    // The blocker chooses the obstacle set up below. After that, old holds the bytes that must
    // remain and reason the exact text where the program words it itself; an empty reason means
    // that any non-empty text will do.
    QFETCH(QString, blocker);
    const QString folder = m_dir->filePath("Norvane");
    QVERIFY(QDir().mkpath(folder));
    QByteArray old = regFile({thumbKey, "\"Width\"=dword:000000fa"});
    QString reason;

    if (blocker == "read-only") {
        // Permissions do not stop root, so the save would succeed and the row would prove nothing.
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        writeFileBytes(m_path, old);
        // Reading and entering stay allowed, but nothing can be created or renamed in the folder.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else if (blocker == "file size limit") {
        writeFileBytes(m_path, old);
    } else if (blocker == "names taken") {
        // The extra line makes the file damaged, so save must put it aside before writing. With
        // .bad and .bad.2 to .bad.999 taken, there is no name left for it.
        old += "damage\r\n";
        writeFileBytes(m_path, old);
        writeFileBytes(m_path + ".bad", "");
        for (int n = 2; n <= 999; ++n)
            writeFileBytes(m_path + ".bad." + QString::number(n), "");
        reason = msg::NoFreeAsideName;
    } else {
        // A plain file takes the folder's name. Here old is the content of that file, and the
        // comparison at the end reads it instead of m_path.
        QVERIFY(QDir(folder).removeRecursively());
        writeFileBytes(folder, "a file where the folder goes");
        reason = msg::CannotCreateFolder.arg(folder);
        old = fileBytes(folder);
    }

    SaveResult saved;
    if (blocker == "file size limit") {
        // Writes past the limit fail as on a full disk, for root as well.
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit small = previous;
        // The settings take far more than 100 bytes, so writing them runs into this limit. Only
        // the soft limit is lowered, which lets the process raise it again.
        small.rlim_cur = 100;
        // By default SIGXFSZ ends the process. When it is ignored, the write fails with an error
        // that save can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        saved = SettingsStore(m_path).save(storedFirstStart());
        // The limit holds for the whole process, so it is lifted before the checks, whose output
        // may itself go to a file.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
    } else {
        saved = SettingsStore(m_path).save(storedFirstStart());
    }
    // Write permission must be back before a check can return, or QTemporaryDir could not delete
    // what is in the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!saved.saved);
    const QString prefix = "Could not save the settings to " + m_path + ": ";
    QVERIFY2(saved.message.startsWith(prefix) && saved.message.size() > prefix.size(),
             qPrintable(saved.message));
    if (!reason.isEmpty())
        QCOMPARE(saved.message, prefix + reason);
    QCOMPARE(fileBytes(blocker == "file in the way" ? folder : m_path), old);
    // An undamaged file must not end up aside because of a save that failed.
    QVERIFY(!QFileInfo::exists(m_path + ".bad") || blocker == "names taken");
    // The count catches a temporary file left behind. The settings file and the 999 taken names
    // make 1000; in the other rows a single file remains.
    QCOMPARE(QDir(QFileInfo(folder).isDir() ? folder : m_dir->path()).entryList(QDir::Files).size(),
             blocker == "names taken" ? 1000 : 1);
}

void TestSettingsStore::missingFolders()
{
    // One path does not exist and the other is a plain file; both count as missing folders.
    const QString gone = m_dir->filePath("unplugged/photos");
    const QString notAFolder = m_dir->filePath("file.txt");
    QVERIFY(QDir().mkpath(m_dir->filePath("Norvane")));
    writeFileBytes(notAFolder, "x");
    writeFileBytes(m_path, regFile({
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi]",
        "\"SourceDir\"=\"" + gone + "\"",
        "\"DestinationDir\"=\"" + notAFolder + "\"",
    }));
    LoadResult loaded = SettingsStore(m_path).load();
    // A missing folder is emptied in the settings, but its path is kept apart for the status text.
    // The message stays empty, because the settings file itself is not damaged.
    QCOMPARE(loaded.settings.sourceFolder, QString());
    QCOMPARE(loaded.settings.destinationFolder, QString());
    QCOMPARE(loaded.missingSourceDir, gone);
    QCOMPARE(loaded.missingDestinationDir, notAFolder);
    QCOMPARE(loaded.statusText, "Stored folders not found: " + gone + " and " + notAFolder);
    QCOMPARE(loaded.message, QString());

    // No folder stored is nothing missing.
    writeFileBytes(m_path, regFile({"[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi]", "\"SourceDir\"=\"\"",
                                    "\"DestinationDir\"=\"" + m_dir->path() + "\""}));
    loaded = SettingsStore(m_path).load();
    QCOMPARE(loaded.settings.sourceFolder, QString());
    QCOMPARE(loaded.settings.destinationFolder, m_dir->path());
    QCOMPARE(loaded.missingSourceDir, QString());
    QCOMPARE(loaded.statusText, QString());
}

void TestSettingsStore::namedPipeIsNeitherWaitedOnNorWrittenThrough()
{
    QVERIFY(QDir().mkpath(m_dir->filePath("Norvane")));
    const QByteArray pipe = QFile::encodeName(m_path);
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    // A reader stuck in open() is let go after two seconds, so the fault shows as a slow
    // start instead of a hung test.
    std::atomic<bool> loaded = false;
    // Opening the pipe for writing releases a reader blocked in open, and closing it at once gives
    // that reader end of file. With O_NONBLOCK the open fails when there is no reader, where it
    // would otherwise block this thread in turn.
    std::thread rescuer([&] {
        for (int waited = 0; waited < 2000 && !loaded; waited += 20)
            QThread::msleep(20);
        const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    QElapsedTimer timer;
    timer.start();
    const SettingsStore store(m_path);
    const LoadResult result = store.load();
    const qint64 took = timer.elapsed();
    // The flag ends the wait early. The join comes before the checks because a failed one returns,
    // and destroying a std::thread that is still joinable terminates the program.
    loaded = true;
    rescuer.join();
    // A load that had to be released takes about 2000 ms, so 1500 tells it apart from one that did
    // not wait.
    QVERIFY2(took < 1500, qPrintable(QString::number(took)));
    QVERIFY2(result.message.contains("Not a regular file"), qPrintable(result.message));
    QVERIFY(result.settings == storedFirstStart());

    // The close moves the pipe aside, unopened, and writes a file of its own.
    const SaveResult saved = store.save(storedFirstStart());
    QVERIFY2(saved.saved, qPrintable(saved.message));
    QCOMPARE(saved.keptAs, m_path + ".bad");
    QVERIFY(QFileInfo(m_path).isFile());
    // The pipe keeps its kind under the new name; a copy of its content would be a regular file.
    QVERIFY(!QFileInfo(m_path + ".bad").isFile());
    QCOMPARE(store.load().message, QString());
}

void TestSettingsStore::symbolicLinks_data()
{
    // The target is the content of the file the link leads to. Followed means that its settings
    // are read and a save goes through the link; keptAside means that load gives a message and
    // save leaves the old content under .bad.
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("followed");
    QTest::addColumn<bool>("keptAside");
    // Settings kept in a folder of dotfiles.
    QTest::newRow("to a settings file") << regFile({thumbKey, "\"Width\"=dword:000000fa"}) << true << false;
    QTest::newRow("to a damaged settings file")
        << regFile({thumbKey, "\"Width\"=dword:000000fa", "damage"}) << true << true;
    // Content that is no settings file gives no options and must not be replaced, so the width is
    // the default 200 and the link gives way to a new file.
    QTest::newRow("to another file") << QByteArray("root:x:0:0:root:/root:/bin/bash\n") << false << true;
    // An empty file holds nothing to keep, so the link is replaced without a message or a .bad.
    QTest::newRow("to an empty file") << QByteArray() << false << false;
}

void TestSettingsStore::symbolicLinks()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, followed);
    QFETCH(bool, keptAside);
    QVERIFY(QDir().mkpath(m_dir->filePath("Norvane")));
    QVERIFY(QDir().mkpath(m_dir->filePath("dotfiles")));
    const QString targetPath = m_dir->filePath("dotfiles/target");
    writeFileBytes(targetPath, target);
    QVERIFY(QFile::link(targetPath, m_path));

    const SettingsStore store(m_path);
    const LoadResult loaded = store.load();
    QCOMPARE(loaded.settings.thumbWidth, followed ? 250 : 200);
    QCOMPARE(loaded.message.isEmpty(), !keptAside);

    GallerySettings changed = storedFirstStart();
    changed.thumbWidth = 300;
    const SaveResult saved = store.save(changed);
    QVERIFY2(saved.saved, qPrintable(saved.message));
    QCOMPARE(saved.keptAs, keptAside ? m_path + ".bad" : QString());
    // In the damaged row the link stays at m_path, so .bad has to hold what its target contained
    // before the save.
    if (keptAside)
        QCOMPARE(fileBytes(m_path + ".bad"), target);
    // Followed, the link stays and what it leads to is replaced; otherwise the link itself is.
    QCOMPARE(QFileInfo(m_path).isSymLink(), followed);
    if (!followed)
        QCOMPARE(fileBytes(targetPath), target);
    // Whether through the kept link or from the new file, a fresh load must find the saved width
    // and no damage.
    QCOMPARE(store.load().settings.thumbWidth, 300);
    QCOMPARE(store.load().message, QString());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
