/*
 * Checks how the command line's password and comment files are read: what is accepted, where
 * reading stops at a bound and what the error text names. Apart from the last test, each test is a
 * pair, a _data function that fills a table and a function that Qt Test calls once per row. Rows
 * with an empty path write their own file into the temporary folder that the rows share, under the
 * same name each time; rows with a path read a device or a folder of the system instead.
 */
#include "cli/OptionFiles.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tovi;

class TestOptionFiles : public QObject {
    Q_OBJECT
private slots:
    void readsThePasswordsLineOnly_data();
    void readsThePasswordsLineOnly();
    void boundsTheCommentsFile_data();
    void boundsTheCommentsFile();
    void matchesPhotosBySourceOrOutputName_data();
    void matchesPhotosBySourceOrOutputName();
    void reportsLinesThatNameNoPhoto();

private:
    QTemporaryDir m_dir;
};

void TestOptionFiles::readsThePasswordsLineOnly_data()
{
    QTest::addColumn<QString>("path"); // a file holding content when empty
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("password"); // expected; "!" for refused
    // Exactly at the bound, so the rows below can stand on either side of it: this many bytes are
    // read, one more is refused.
    const QByteArray longest(PasswordLineMax, 'x');
    // The two bytes c3 a4 are UTF-8 for one letter, so this row also checks the decoding; the
    // blank and the quotes stay part of the password.
    QTest::newRow("first line, CR LF dropped") << "" << QByteArray("p\xc3\xa4ss \"1\"\r\nsecond\n") << u"päss \"1\""_qs;
    QTest::newRow("no line break at all") << "" << QByteArray("pass") << "pass";
    // The bound is on the first line, not on the file: what follows the line break is twice the
    // bound and must not matter.
    QTest::newRow("the longest line, then more than the bound") << "" << longest + "\r\n" + QByteArray(PasswordLineMax * 2, 'y')
                                                      << QString(longest);
    QTest::newRow("one byte past the bound") << "" << longest + "x\n" << "!";
    QTest::newRow("one byte past the bound, no line break") << "" << longest + "x" << "!";
    // Reading up to a line break without a bound would never return here.
    QTest::newRow("an endless device without line breaks") << "/dev/zero" << QByteArray() << "!";
    QTest::newRow("a folder") << "/" << QByteArray() << "!";
}

void TestOptionFiles::readsThePasswordsLineOnly()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    if (path.isEmpty()) {
        path = m_dir.filePath("password");
        writeFileBytes(path, content);
    }
    QString error;
    const std::optional<QString> read = readPasswordFile(path, error);
    // The refusal mark is compared as text, so no row can expect "!" as a real password.
    if (password == QLatin1String("!")) {
        QVERIFY(!read);
        QVERIFY2(error.contains('"' + path + '"'), qPrintable(error));
    } else {
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(*read, password);
    }
}

void TestOptionFiles::boundsTheCommentsFile_data()
{
    QTest::addColumn<QString>("path"); // a file of size bytes when empty
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("as large as allowed") << "" << CommentsFileMax << true;
    // One byte decides, so the bound itself is still allowed.
    QTest::newRow("one byte more") << "" << CommentsFileMax + 1 << false;
    QTest::newRow("an endless device") << "/dev/urandom" << qsizetype(0) << false;
}

void TestOptionFiles::boundsTheCommentsFile()
{
    QFETCH(QString, path);
    QFETCH(qsizetype, size);
    QFETCH(bool, read);
    if (path.isEmpty()) {
        path = m_dir.filePath("comments.txt");
        // This first line takes 12 bytes and the filler the remaining size - 12, so the file has
        // exactly the size of the row. The filler holds no tab and so is no comment line.
        QByteArray text = "a.jpg\tfirst\n";
        text += QByteArray(size - text.size(), 'c');
        writeFileBytes(path, text);
    }
    QString error;
    const std::optional<QList<CommentLine>> lines = readCommentsFile(path, error);
    QCOMPARE(bool(lines), read);
    if (read) {
        QCOMPARE(lines->first().comment, QStringLiteral("first"));
    } else {
        QVERIFY2(error.contains('"' + path + '"'), qPrintable(error));
        // The bound is spelled out in the message, so this text has to follow a change of
        // CommentsFileMax.
        QVERIFY2(error.contains("16 MiB"), qPrintable(error));
    }
}

void TestOptionFiles::matchesPhotosBySourceOrOutputName_data()
{
    QTest::addColumn<QString>("name");      // as the line gives it
    QTest::addColumn<QString>("imageName"); // the output name it finds
    QTest::newRow("output name") << "img_0001.jpg" << "img_0001.jpg";
    QTest::newRow("source name") << "IMG 0001.JPG" << "img_0001.jpg";
    QTest::newRow("source name lower-cased") << "img 0001.jpg" << "img_0001.jpg";
    QTest::newRow("letters the output name spells out") << u"Båt ö.jpg"_qs << "baat_o.jpg";
}

void TestOptionFiles::matchesPhotosBySourceOrOutputName()
{
    QFETCH(QString, name);
    QFETCH(QString, imageName);
    // The line holds a backslash and an n, not a line break; the comment read from it must hold CR
    // LF in their place.
    const QHash<QString, QString> comments =
        commentsByImageName(parseComments(name + QStringLiteral("\tHello\\nthere\n")));
    // Comparing the whole key list also shows that one line gives one entry, not one for each
    // spelling of the name.
    QCOMPARE(comments.keys(), QStringList{imageName});
    QCOMPARE(comments.value(imageName), QStringLiteral("Hello\r\nthere"));
}

void TestOptionFiles::reportsLinesThatNameNoPhoto()
{
    const QList<CommentLine> lines = parseComments(QStringLiteral(
        "IMG 0001.JPG\tby source name\r\n"
        "no tab, not a comment line\n"
        "img_0002.jpg\tby output name\n"
        "IMG_0003.jpg\tno such photo\n"
        "\n"
        "IMG 0002.JPG\tthe later line for a photo counts\n"));
    QList<SourceImage> images;
    for (const char* name : {"IMG 0001.JPG", "IMG 0002.JPG"})
        images.append({QString::fromLatin1(name), QString::fromLatin1(name).toLower(), true});

    QCOMPARE(unmatchedComments("c.txt", lines, images),
             QStringList{"line 4 of \"c.txt\" names no photo: \"IMG_0003.jpg\""});
    QCOMPARE(commentsByImageName(lines).value("img_0002.jpg"), QStringLiteral("the later line for a photo counts"));
    // Without photos the run itself says there are none.
    QCOMPARE(unmatchedComments("c.txt", lines, {}), QStringList());
}

QTEST_GUILESS_MAIN(TestOptionFiles)
#include "tst_optionfiles.moc"
