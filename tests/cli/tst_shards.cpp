/*
 * Runs tovi-cli as child processes and compares the folders they leave. init() gives each row a
 * new source with 14 photos and an empty destination. The usual path is one or more runs with
 * --shard K/N, then a run with the same options but without --shard, which takes in what the
 * shards made and makes the rest. Its printed counts are checked first, then galleryOf(m_dest)
 * against oneRunGallery(), which makes the same source in a folder of its own. The options must
 * match between these steps, since images made with other options are not taken in.
 */
#include "support/FolderSnapshot.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

// Galleries made in shards by separate tovi-cli processes, then completed by an update
// run, against the same gallery made by one run.
class TestShards : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each row of a table, so no row sees
    // the files of another.
    void init();
    void shardsMakeTheOneRunsGallery_data();
    void shardsMakeTheOneRunsGallery();
    void lastStepMakesWhatNoShardMade_data();
    void lastStepMakesWhatNoShardMade();
    void shardKilledAndRunAgainFinishes();
    void optionsTravelInAFile();
    void refusesBadShards_data();
    void refusesBadShards();

private:
    // What one process left behind. An exit code of -1 stands for a process that crashed or did
    // not end in time, so it meets neither the 0 nor the 2 the tests expect.
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Result run(const QStringList& arguments);
    // The shards of count, all at once, each its own process.
    void runShards(int count, const QStringList& options);
    // Writes photos numbered from up to but not including to.
    void addPhotos(int from, int to);
    // The gallery one run makes of the source with options.
    QMap<QString, QByteArray> oneRunGallery(const QStringList& options);
    static QMap<QString, QByteArray> galleryOf(const QString& dest);

    // Held by pointer so that init() can put a new folder in its place; the old one is deleted
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_dest;
};

// Both sizes are below the 160 by 120 pixels of the smallest photo, so no photo fits them as it
// stands. With --update, a run keeps what is already made, which the last step after the shards
// relies on.
const QStringList Options = {"--title", "Shards", "--update", "--thumb-size", "60x60", "--full-size", "120x120"};

TestShards::Result TestShards::run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TOVI_CLI_PATH), arguments);
    // The child sees the end of its input at once and cannot wait for an answer that nobody gives.
    process.closeWriteChannel();
    // After two minutes the empty result is returned, and the destructor of process kills a child
    // that still runs.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

void TestShards::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = m_dir->filePath(QStringLiteral("photos"));
    m_dest = m_dir->filePath(QStringLiteral("web"));
    QDir().mkpath(m_source);
    QDir().mkpath(m_dest);
    // The counts expected in lastStepMakesWhatNoShardMade() rest on these 14 photos.
    addPhotos(0, 14);
}

void TestShards::addPhotos(int from, int to)
{
    // The number also sets the width and the seed: photo 3 is 163 by 120.
    for (int i = from; i < to; ++i)
        writePhoto(m_source + QStringLiteral("/photo %1.jpg").arg(i), 160 + i, 120, i);
}

void TestShards::runShards(int count, const QStringList& options)
{
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> shards;
    // All are started before the first is waited for, so they work in the same destination at the
    // same time. K counts from 0, so 3 shards are 0/3, 1/3 and 2/3.
    for (int k = 0; k < count; ++k) {
        shards.push_back(std::make_unique<QProcess>());
        shards.back()->start(QStringLiteral(TOVI_CLI_PATH),
                             options + QStringList{"--shard", QStringLiteral("%1/%2").arg(k).arg(count), m_source, m_dest});
        shards.back()->closeWriteChannel();
    }
    // A failed check returns from this helper only; the test that called it goes on, already
    // counted as failed. Leaving early also ends the shards still running, as their QProcess
    // objects are destroyed.
    for (const auto& shard : shards) {
        QVERIFY(shard->waitForFinished(120000));
        QVERIFY2(shard->exitStatus() == QProcess::NormalExit && shard->exitCode() == 0,
                 shard->readAllStandardError().constData());
    }
}

QMap<QString, QByteArray> TestShards::galleryOf(const QString& dest)
{
    // The gallery's record is taken out, so the comparison covers the other files: pages, images
    // and whatever else a run leaves behind, such as a shard's record.
    QMap<QString, QByteArray> files = folderSnapshot(dest);
    files.remove(QStringLiteral(".tovi-gallery"));
    return files;
}

QMap<QString, QByteArray> TestShards::oneRunGallery(const QStringList& options)
{
    const QString dest = m_dir->filePath(QStringLiteral("one-run"));
    // Emptied first, so that --update finds nothing to keep and the run makes the whole gallery.
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    const Result r = run(options + QStringList{m_source, dest});
    // A failed run is printed here and does not end the test; the caller's comparison of the files
    // decides.
    if (r.exitCode != 0)
        qWarning("%s", qPrintable(r.err));
    return galleryOf(dest);
}

void TestShards::shardsMakeTheOneRunsGallery_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("albums");
    // One shard is the smallest split: 0/1 has all the photos to itself.
    QTest::newRow("1 shard") << 1 << "classic" << false;
    QTest::newRow("3 shards") << 3 << "modern" << false;
    QTest::newRow("7 shards") << 7 << "classic" << false;
    QTest::newRow("3 shards, a tree of albums") << 3 << "modern" << true;
    QTest::newRow("4 shards, a tree of albums, classic") << 4 << "classic" << true;
}

void TestShards::shardsMakeTheOneRunsGallery()
{
    QFETCH(int, count);
    QFETCH(QString, style);
    QFETCH(bool, albums);
    QStringList options = Options + QStringList{"--page-style", style};
    if (albums) {
        options << "--albums";
        // Starts past the seeds 0 to 13 that init() used and counts on across the albums, so the
        // twelve photos added here get 20 to 31.
        int seed = 20;
        // The folder 2024 gets no photos of its own, so the tree also has an album made only of
        // sub-albums.
        for (const char* album : {"2024/Lisbon", "2024/Lisbon/Day 2", "2024/Porto", "Misc"}) {
            QDir().mkpath(m_source + "/" + album);
            for (int i = 0; i < 3; ++i, ++seed)
                writePhoto(m_source + QStringLiteral("/%1/photo %2.jpg").arg(album).arg(i), 150 + seed, 110, seed);
        }
    }
    runShards(count, options);
    // Shards write images and their records, nothing else.
    QDirIterator written(m_dest, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Hidden files are listed too, since the names of the shard records begin with a dot.
    while (written.hasNext()) {
        const QString name = QFileInfo(written.next()).fileName();
        QVERIFY2(name.endsWith(".jpg") || name.startsWith(".tovi-gallery.shard-"), qPrintable(name));
    }

    // The same options without --shard: this run takes in the images and writes the pages.
    const Result last = run(options + QStringList{m_source, m_dest});
    QCOMPARE(last.exitCode, 0);
    QVERIFY2(last.out.contains(QStringLiteral("Took in the images that %1 shard run(s) made").arg(count)),
             qPrintable(last.out));
    QVERIFY(last.out.contains("Made the images of 0 photo(s) that no shard run had made"));
    QVERIFY2(!last.out.contains("Processing"), "the last step decodes nothing");
    QCOMPARE(galleryOf(m_dest), oneRunGallery(options));
    // The shard records and their locks are gone after the last step. The pattern asks for a
    // second dot, so the gallery's own record, .tovi-gallery, does not match it and may stay.
    QCOMPARE(QDir(m_dest).entryList({".tovi-gallery.*"}, QDir::Files | QDir::Hidden), QStringList());

    // Run again, a shard makes nothing.
    const QMap<QString, QByteArray> before = folderSnapshot(m_dest);
    // The gallery is complete by now, so the shard must find its share made before, although its
    // own record was taken in and removed.
    const Result again = run(options + QStringList{"--shard", QStringLiteral("0/%1").arg(count), m_source, m_dest});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.contains(QStringLiteral("Shard 0 of %1 done: 0 photo(s) made").arg(count)), qPrintable(again.out));
    // The shard run leaves its record and lock again. Apart from these two the folder must be as
    // it was, the gallery's own record included, which is why this compares folderSnapshot() and
    // not galleryOf().
    QMap<QString, QByteArray> after = folderSnapshot(m_dest);
    after.remove(QStringLiteral(".tovi-gallery.shard-0-of-%1").arg(count));
    after.remove(QStringLiteral(".tovi-gallery.shard-0-of-%1.lock").arg(count));
    QCOMPARE(after, before);
}

void TestShards::lastStepMakesWhatNoShardMade_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a shard missing") << "missing";
    QTest::newRow("shards of other options") << "options";
    QTest::newRow("a photo added after the shards") << "added";
    QTest::newRow("a corrupt photo") << "corrupt";
}

void TestShards::lastStepMakesWhatNoShardMade()
{
    QFETCH(QString, change);
    // How many photos are left for the last step to make.
    int expected = 0;
    if (change == "missing") {
        // Only the second of two shards runs. How the photos are split is not assumed: the number
        // made is read from its output, so 6 made would leave 14 - 6 = 8. If the line is not
        // found, the number is 0, expected becomes 14 and the check below fails.
        const Result shard = run(Options + QStringList{"--shard", "1/2", m_source, m_dest});
        QCOMPARE(shard.exitCode, 0);
        static const QRegularExpression made(QStringLiteral("Shard 1 of 2 done: (\\d+) photo"));
        expected = 14 - made.match(shard.out).captured(1).toInt();
        QVERIFY(expected > 0 && expected < 14);
    } else if (change == "options") {
        // The last step runs with Options alone, so images made at another thumbnail quality must
        // not be taken in, and all 14 photos are made again.
        runShards(2, Options + QStringList{"--thumb-quality", "50"});
        expected = 14;
    } else if (change == "added") {
        runShards(2, Options);
        // Adds one photo, number 14, that no shard has seen.
        addPhotos(14, 15);
        expected = 1;
    } else {
        // One photo of the 14 becomes plain text. The shard names it, makes the other 13 and still
        // exits with 0.
        writeFileBytes(m_source + "/photo 3.jpg", "no picture here");
        const Result shard = run(Options + QStringList{"--shard", "0/1", m_source, m_dest});
        QCOMPARE(shard.exitCode, 0);
        QVERIFY2(shard.out.contains("Could not make the images of \"photo 3.jpg\""), qPrintable(shard.out));
        QVERIFY(shard.out.contains("Shard 0 of 1 done: 13 photo(s) made, 0 made before, 1 could not be made"));
        // The last step meets it as a whole run does.
        const Result last = run(Options + QStringList{m_source, m_dest});
        QDir().mkpath(m_dir->filePath("one-run"));
        const Result oneRun = run(Options + QStringList{m_source, m_dir->filePath("one-run")});
        // The exit code and error text are held against a plain run instead of fixed values, so
        // both ways must treat the corrupt photo alike. The row ends here, as the checks below
        // expect success.
        QCOMPARE(last.exitCode, oneRun.exitCode);
        QCOMPARE(last.err, oneRun.err);
        return;
    }
    const Result last = run(Options + QStringList{m_source, m_dest});
    QCOMPARE(last.exitCode, 0);
    QVERIFY2(last.out.contains(QStringLiteral("Made the images of %1 photo(s) that no shard run had made").arg(expected)),
             qPrintable(last.out));
    QCOMPARE(galleryOf(m_dest), oneRunGallery(Options));
}

void TestShards::shardKilledAndRunAgainFinishes()
{
    // 60 photos in all, so that the shard still has work before it when the kill comes.
    addPhotos(14, 60);
    QProcess shard;
    shard.start(QStringLiteral(TOVI_CLI_PATH), Options + QStringList{"--shard", "0/1", m_source, m_dest});
    QByteArray out;
    // Waits for the first sign of work, so that the kill falls in the middle of it. The output is
    // gathered in out because one word can arrive in two reads. The loop also ends when the
    // process does or when 60 seconds pass without output.
    while (!out.contains("Processing") && shard.waitForReadyRead(60000))
        out += shard.readAllStandardOutput();
    ::kill(static_cast<pid_t>(shard.processId()), SIGKILL);
    // The killed process must be gone before the same shard starts again on the same folder.
    QVERIFY(shard.waitForFinished(60000));

    // The same command, over whatever the killed run left: half the work, its record and its lock.
    const Result again = run(Options + QStringList{"--shard", "0/1", m_source, m_dest});
    QCOMPARE(again.exitCode, 0);
    const Result last = run(Options + QStringList{m_source, m_dest});
    QCOMPARE(last.exitCode, 0);
    // No photo left over means that the second try finished the shard.
    QVERIFY(last.out.contains("Made the images of 0 photo(s) that no shard run had made"));
    QCOMPARE(galleryOf(m_dest), oneRunGallery(Options));
}

void TestShards::optionsTravelInAFile()
{
    // The title pair comes first because flags.mid(0, 2) below picks it out by position.
    const QStringList flags = {"--title", "From a file", "--thumb-quality", "55", "--page-style", "modern", "--update"};
    const Result printed = run(flags + QStringList{"--print-options"});
    QCOMPARE(printed.exitCode, 0);
    QVERIFY(printed.out.startsWith("Windows Registry Editor Version 5.00"));
    const QString file = m_dir->filePath("options.reg");
    writeFileBytes(file, printed.out.toUtf8());
    // The file gives what the flags give, and flags beside it change it.
    QCOMPARE(run({"--options-file", file, "--print-options"}).out, printed.out);
    // A flag beside the file wins over the file: quality 70 replaces 55, and the other options
    // stay.
    QCOMPARE(run({"--options-file", file, "--thumb-quality", "70", "--print-options"}).out,
             run(flags.mid(0, 2) + QStringList{"--thumb-quality", "70", "--page-style", "modern", "--update", "--print-options"}).out);

    // The shards run without a title, and the last step still takes in their images: the title is
    // no part of what makes an image.
    runShards(2, {"--options-file", file});
    // The window keeps no title: it is given with the file.
    const Result last = run({"--options-file", file, "--title", "From a file", m_source, m_dest});
    QCOMPARE(last.exitCode, 0);
    QVERIFY(last.out.contains("Made the images of 0 photo(s) that no shard run had made"));
    QCOMPARE(galleryOf(m_dest), oneRunGallery(flags));

    // A quality that is no number ends the run with exit code 2; it is not replaced by a default.
    writeFileBytes(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Thumb]\r\n\"Quality\"=\"many\"\r\n");
    const Result damaged = run({"--options-file", file, m_source, m_dest});
    QCOMPARE(damaged.exitCode, 2);
    QVERIFY2(damaged.err.contains("cannot be used as it stands"), qPrintable(damaged.err));
}

void TestShards::refusesBadShards_data()
{
    QTest::addColumn<QString>("shard");
    // K must be from 0 to N - 1, so 3/3 is one too many and 0/0 leaves no K at all. The other rows
    // lack the second number, hold no numbers or hold three parts.
    for (const char* shard : {"3/3", "-1/3", "0/0", "1", "a/b", "1/2/3"})
        QTest::newRow(shard) << shard;
}

void TestShards::refusesBadShards()
{
    QFETCH(QString, shard);
    const Result r = run({"--shard", shard, m_source, m_dest});
    // The same code as for a damaged options file.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains("--shard takes K/N"));
}

QTEST_GUILESS_MAIN(TestShards)
#include "tst_shards.moc"
