#include "support/FolderSnapshot.h"
#include "support/Photos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <memory>

// Update runs and shard runs killed (SIGKILL) at several instants, then completed by an
// update run that cleans: every file is whole at every instant, and the next run knows the
// files the killed one wrote as the program's own.
class TestKilledRuns : public QObject {
    Q_OBJECT
private slots:
    void init();
    void killedRunLeavesNothingUnknown_data();
    void killedRunLeavesNothingUnknown();

private:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Result run(const QStringList& arguments);
    // Starts tovi-cli with arguments and kills it once lines of its output that contain one
    // of markers have been read; false when it ended before.
    static bool runKilled(const QStringList& arguments, const QByteArrayList& markers, int lines);
    // What a complete run of the source with options makes in a folder of its own.
    QMap<QString, QByteArray> freshGallery(const QStringList& options);
    static QMap<QString, QByteArray> galleryOf(const QString& dest);
    void addPhotos(const QString& folder, int from, int to);
    void removePhotos(const QString& folder, int from, int to);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_dest;
};

const QStringList Options = {"--title", "Killed", "--update", "--clean", "--thumb-size", "60x60",
                             "--full-size", "200x200"};

TestKilledRuns::Result TestKilledRuns::run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TOVI_CLI_PATH), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

bool TestKilledRuns::runKilled(const QStringList& arguments, const QByteArrayList& markers, int lines)
{
    QProcess process;
    process.start(QStringLiteral(TOVI_CLI_PATH), arguments);
    process.closeWriteChannel();
    int seen = 0;
    while (seen < lines) {
        if (!process.canReadLine() && !process.waitForReadyRead(60000))
            break;
        while (seen < lines && process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (std::any_of(markers.begin(), markers.end(), [&](const QByteArray& m) { return line.contains(m); }))
                ++seen;
        }
    }
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::CrashExit;
}

void TestKilledRuns::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = m_dir->filePath(QStringLiteral("photos"));
    m_dest = m_dir->filePath(QStringLiteral("web"));
    QDir().mkpath(m_source);
    QDir().mkpath(m_dest);
}

void TestKilledRuns::addPhotos(const QString& folder, int from, int to)
{
    QDir().mkpath(m_source + folder);
    for (int i = from; i < to; ++i)
        writePhoto(m_source + folder + QStringLiteral("/photo %1.jpg").arg(i), 600 + i, 400, i);
}

void TestKilledRuns::removePhotos(const QString& folder, int from, int to)
{
    for (int i = from; i < to; ++i)
        QFile::remove(m_source + folder + QStringLiteral("/photo %1.jpg").arg(i));
    QDir().rmdir(m_source + folder);
}

QMap<QString, QByteArray> TestKilledRuns::galleryOf(const QString& dest)
{
    QMap<QString, QByteArray> files = folderSnapshot(dest);
    files.remove(QStringLiteral(".tovi-gallery"));
    return files;
}

QMap<QString, QByteArray> TestKilledRuns::freshGallery(const QStringList& options)
{
    const QString dest = m_dir->filePath(QStringLiteral("fresh"));
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    const Result r = run(options + QStringList{m_source, dest});
    if (r.exitCode != 0)
        qWarning("%s", qPrintable(r.err));
    return galleryOf(dest);
}

void TestKilledRuns::killedRunLeavesNothingUnknown_data()
{
    QTest::addColumn<bool>("shard");
    QTest::addColumn<bool>("albums");
    QTest::addColumn<int>("lines"); // read before the kill
    QTest::newRow("update run, at its first file") << false << false << 1;
    QTest::newRow("update run, a few files in") << false << false << 6;
    QTest::newRow("update run, half way") << false << false << 16;
    QTest::newRow("update run, late") << false << false << 30;
    QTest::newRow("update run of albums, half way") << false << true << 14;
    QTest::newRow("shard run, at once") << true << false << 0;
    QTest::newRow("shard run, a few photos in") << true << false << 3;
    QTest::newRow("shard run, late") << true << false << 12;
}

void TestKilledRuns::killedRunLeavesNothingUnknown()
{
    QFETCH(bool, shard);
    QFETCH(bool, albums);
    QFETCH(int, lines);
    const QStringList options = Options + (albums ? QStringList{"--albums"} : QStringList{});
    // A gallery made whole, then photos added and its thumbnails asked for in another
    // quality: the killed run replaces files, and writes new ones.
    addPhotos(QString(), 0, 8);
    if (albums)
        addPhotos("/Trip", 0, 4);
    else
        addPhotos(QString(), 8, 12);
    const QStringList before = options + QStringList{"--thumb-quality", "70"};
    QCOMPARE(run(before + QStringList{m_source, m_dest}).exitCode, 0);
    const QMap<QString, QByteArray> old = galleryOf(m_dest);
    addPhotos(albums ? QStringLiteral("/New") : QString(), 12, 18);
    const QStringList after = options + QStringList{"--thumb-quality", "50"};
    const QMap<QString, QByteArray> made = freshGallery(after);

    const QStringList killed = after + (shard ? QStringList{"--shard", "0/1"} : QStringList{});
    const QByteArrayList markers = shard ? QByteArrayList{"Processing"} : QByteArrayList{"Wrote ", "Saved thumb"};
    if (!runKilled(killed + QStringList{m_source, m_dest}, markers, lines))
        qWarning("The run ended before it was killed");
    // Whole files only, each the old one or the new one; the run's own files aside.
    const QMap<QString, QByteArray> left = folderSnapshot(m_dest);
    for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
        if (QFileInfo(it.key()).fileName().startsWith(".tovi-"))
            continue;
        QVERIFY2((old.contains(it.key()) && old[it.key()] == *it) || (made.contains(it.key()) && made[it.key()] == *it),
                 qPrintable(it.key()));
    }

    // Photos gone, among them some the killed run made and some whose thumbnails it replaced.
    removePhotos(albums ? QStringLiteral("/New") : QString(), 12, 18);
    if (albums)
        removePhotos("/Trip", 2, 4);
    removePhotos(QString(), 6, albums ? 8 : 12);
    const Result completing = run(after + QStringList{m_source, m_dest});
    QCOMPARE(completing.exitCode, 0);
    QVERIFY2(!completing.out.contains("changed since Tovi wrote it"), qPrintable(completing.out));
    // Nothing orphaned, nothing of the run's own left: what a fresh run makes.
    QCOMPARE(galleryOf(m_dest), freshGallery(after));
    const Result again = run(after + QStringList{m_source, m_dest});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.contains(" 0 files made, ") && again.out.contains(", 0 removed"), qPrintable(again.out));
}

QTEST_GUILESS_MAIN(TestKilledRuns)
#include "tst_killedruns.moc"
