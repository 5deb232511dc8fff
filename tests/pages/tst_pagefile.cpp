/*
 * Runs PageFile against real files in temporary folders, to pin down when a written page takes the
 * place of what stood at its path. Text goes in between open and close through writeLine and
 * write; close puts the page in place, discard drops it, and destruction without close keeps what
 * was written. Failures arrive as an Error whose message names the path.
 */
#include "common/Error.h"
#include "pages/PageFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovi;

class TestPageFile : public QObject {
    Q_OBJECT

private slots:
    void replacesOldFileWithCrLfLines();
    void destructionKeepsWhatWasWritten();
    void replacesWhatStandsThereWithoutWritingThroughIt_data();
    void replacesWhatStandsThereWithoutWritingThroughIt();
    void discardKeepsTheOldVersion();
    void failures_data();
    void failures();
};

void TestPageFile::replacesOldFileWithCrLfLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    {
        // The old file is 300 bytes, longer than the new page, so a leftover tail of it would show
        // in the comparison.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(300, 'x'));
    }
    PageFile f;
    f.open(path);
    // writeLine ends its text with CR LF, even an empty one, while write passes bytes through
    // unchanged, so "raw" keeps its bare line feed.
    f.writeLine(QStringLiteral("<html>"));
    f.writeLine(QString());
    f.write("raw\n");
    f.writeLine(QStringLiteral("\tend"));
    f.close();
    QVERIFY(!f.isOpen());
    QCOMPARE(fileBytes(path), QByteArray("<html>\r\n\r\nraw\n\tend\r\n"));
}

void TestPageFile::destructionKeepsWhatWasWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("partial.html"));
    {
        // The scope ends without a close, so the destructor has to finish the page.
        PageFile f;
        f.open(path);
        f.writeLine(QStringLiteral("<html>"));
    }
    QCOMPARE(fileBytes(path), QByteArray("<html>\r\n"));
}

void TestPageFile::replacesWhatStandsThereWithoutWritingThroughIt_data()
{
    QTest::addColumn<QString>("standing"); // what stands at the page's name
    QTest::newRow("a hard link to an original") << "hardlink";
    QTest::newRow("a symbolic link out of the folder") << "symlink";
    QTest::newRow("a dangling symbolic link") << "dangling";
    QTest::newRow("a named pipe, which would block an open") << "fifo";
}

void TestPageFile::replacesWhatStandsThereWithoutWritingThroughIt()
{
    QFETCH(QString, standing);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("web"));
    const QString original = dir.filePath("original.html");
    const QString path = dir.filePath("web/page.html");
    writeFileBytes(original, "original");
    // A hard link shares the original's data, so a write in place would change original.html too;
    // the symbolic links would lead a write to a place outside web.
    if (standing == "hardlink")
        QCOMPARE(::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()), 0);
    else if (standing == "symlink")
        QVERIFY(QFile::link(original, path));
    else if (standing == "dangling")
        QVERIFY(QFile::link(dir.filePath("nowhere/new.html"), path));
    else
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    PageFile f;
    f.open(path);
    f.writeLine(QStringLiteral("<html>"));
    // The pipe is left out because reading it would block without a writer, the dangling link
    // because there is nothing behind it to read.
    if (standing != "fifo" && standing != "dangling")
        QCOMPARE(fileBytes(path), QByteArray("original")); // nothing changes before close
    f.close();
    QCOMPARE(fileBytes(path), QByteArray("<html>\r\n"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(fileBytes(original), QByteArray("original"));
    QVERIFY(!QFile::exists(dir.filePath("nowhere")));
    // System makes the listing include pipes and broken links, and Hidden shows a temporary file
    // left behind under a dotted name.
    QCOMPARE(QDir(dir.filePath("web")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"page.html"});
}

void TestPageFile::discardKeepsTheOldVersion()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.html"));
    writeFileBytes(path, "old");
    PageFile f;
    f.open(path);
    f.write(QByteArray(100000, 'x')); // past the buffer, so a temporary file holds it
    f.discard();
    QVERIFY(!f.isOpen());
    QCOMPARE(fileBytes(path), QByteArray("old"));
    // Discarding must also remove the temporary file, hidden or not.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"index.html"});
}

void TestPageFile::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "/nonexistent-tovi-folder/index.html"
                                    << "Cannot create file \"/nonexistent-tovi-folder/index.html\". ";
    // This folder is not a QTemporaryDir, because that would be deleted when this method returns,
    // before the row is run.
    const QString folder = QDir::temp().filePath(QStringLiteral("tovi-folder-in-the-way"));
    QDir().mkpath(folder);
    QTest::newRow("a folder in the way") << folder << "Cannot create file \"" + folder + "\". ";
}

void TestPageFile::failures()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    PageFile f;
    try {
        // The error may come from any of these three calls; the test does not depend on which one
        // notices the failure.
        f.open(path);
        f.writeLine(QStringLiteral("<html>"));
        f.close();
        QFAIL("no error");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        QVERIFY(e.message().size() > message.size()); // the system's reason follows
    }
    // Whichever call threw, the object must not stay open.
    QVERIFY(!f.isOpen());
}

QTEST_GUILESS_MAIN(TestPageFile)
#include "tst_pagefile.moc"
