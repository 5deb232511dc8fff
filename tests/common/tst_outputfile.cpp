/*
 * Checks two limits at their edges: the size up to which readInputFile() takes a file, and the
 * longest file name OutputFile can write. The first runs over a table of sizes and bounds, the
 * second follows the temporary file from its creation to the commit.
 */
#include "common/OutputFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tovi;

// Reading inputs within bounds; writing outputs is tested through the page file.
class TestOutputFile : public QObject {
    Q_OBJECT
private slots:
    void readsInputsWithinTheBound_data();
    void readsInputsWithinTheBound();
    void writesNamesAsLongAsTheFileSystemTakes();

private:
    QTemporaryDir m_dir;
};

void TestOutputFile::readsInputsWithinTheBound_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<QString>("refusal"); // "" when read
    QTest::newRow("as large as the bound") << qint64(1000) << qint64(1000) << "";
    // The message gives a small bound in bytes and the photo bound, below, in MiB.
    QTest::newRow("one byte more") << qint64(1001) << qint64(1000)
                                   << "The file is larger than 1000 bytes, more than Tovi reads";
    QTest::newRow("sparse zeros past the photo bound") << MaxInputBytes + 1 << MaxInputBytes
                                                       << "The file is larger than 512 MiB, more than Tovi reads";
}

void TestOutputFile::readsInputsWithinTheBound()
{
    QFETCH(qint64, size);
    QFETCH(qint64, bound);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath("input");
    {
        // The inner block closes the file before it is read.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8");
        QVERIFY(file.resize(size)); // sparse: no disk space taken
    }
    QByteArray bytes;
    // errorOf() gives the text of a failure, or an empty string when there was none; bytes is
    // filled through the reference.
    const QString error = errorOf([&] { bytes = readInputFile(path, bound); });
    if (refusal.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(bytes.size(), size);
    } else {
        QCOMPARE(error, QStringLiteral("Cannot open file \"%1\". %2").arg(path, refusal));
    }
}

void TestOutputFile::writesNamesAsLongAsTheFileSystemTakes()
{
    QTemporaryDir dir;
    // 255 is the longest name common file systems take, so a temporary name made by adding to the
    // target's would not fit.
    const QString path = dir.filePath(QString(255, QLatin1Char('x')));
    OutputFile file(path);
    // The temporary name is short, whatever the target's.
    const QStringList temporary = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The temporary file is there as soon as the object is, in the target's folder.
    QCOMPARE(temporary.size(), 1);
    QCOMPARE(temporary[0].size(), 22);
    file.write("bytes");
    file.commit();
    QCOMPARE(fileBytes(path), QByteArray("bytes"));
    // One file again, now under the target's name: the commit leaves no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
