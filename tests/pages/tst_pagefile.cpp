#include "common/Error.h"
#include "pages/PageFile.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tovi;

class TestPageFile : public QObject {
    Q_OBJECT

private slots:
    void replacesOldFileWithCrLfLines();
    void destructionKeepsWhatWasWritten();
    void failures_data();
    void failures();
};

void TestPageFile::replacesOldFileWithCrLfLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(300, 'x'));
    }
    PageFile f;
    f.open(path);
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
        PageFile f;
        f.open(path);
        f.writeLine(QStringLiteral("<html>"));
    }
    QCOMPARE(fileBytes(path), QByteArray("<html>\r\n"));
}

void TestPageFile::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "/nonexistent-tovi-folder/index.html"
                                    << "Cannot create file \"/nonexistent-tovi-folder/index.html\". ";
    QTest::newRow("full disk") << "/dev/full" << "Cannot write file \"/dev/full\". ";
}

void TestPageFile::failures()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    PageFile f;
    try {
        f.open(path);
        f.writeLine(QStringLiteral("<html>"));
        f.close();
        QFAIL("no error");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        QVERIFY(e.message().size() > message.size()); // the system's reason follows
    }
    QVERIFY(!f.isOpen());
}

QTEST_GUILESS_MAIN(TestPageFile)
#include "tst_pagefile.moc"
