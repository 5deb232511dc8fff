/*
 * Checks the wording and numbers of galleryInfoText and the rounding of ceilingQuotient from
 * tables of rows. Columns, rows and width go in as the strings a user typed, so the rows include
 * blanks, a sign, letters and an empty field. The tests need no application object.
 */
#include "ui/GalleryInfo.h"

#include <QTest>

using tovi::galleryInfoText;

class TestGalleryInfo : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void roundsUp_data();
    void roundsUp();
};

void TestGalleryInfo::lines_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("multiPages");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("widthLine");

    // A page holds 5 * 6 = 30 images, and 47 / 30 rounds up to 2 pages. The width is 5 * 120 =
    // 600.
    QTest::newRow("47 images over pages") << qint64(47) << "5" << "6" << "120" << true
        << "2 pages, each with 5 columns and 6 rows" << "600";
    // On one page the typed 6 rows are not used: 47 / 5 rounds up to 10.
    QTest::newRow("47 images on one page") << qint64(47) << "5" << "6" << "120" << false
        << "1 page with 5 columns and 10 rows" << "600";
    QTest::newRow("a full page still says pages") << qint64(30) << "5" << "6" << "120" << true
        << "1 pages, each with 5 columns and 6 rows" << "600";
    QTest::newRow("empty folder over pages") << qint64(0) << "5" << "6" << "120" << true
        << "0 pages, each with 5 columns and 6 rows" << "600";
    // The single page is stated even with no images; the count shows in the rows, 0 / 5 = 0.
    QTest::newRow("empty folder on one page") << qint64(0) << "5" << "6" << "120" << false
        << "1 page with 5 columns and 0 rows" << "600";
    QTest::newRow("letters as columns count 1") << qint64(7) << "abc" << "6" << "120" << false
        << "1 page with 1 columns and 7 rows" << "120";
    // Both "x" and the empty width count 1, so a page holds 2 * 1 images, 7 / 2 rounds up to 4
    // pages, and the width is 2 * 1 = 2.
    QTest::newRow("letters as rows and width count 1") << qint64(7) << "2" << "x" << "" << true
        << "4 pages, each with 2 columns and 1 rows" << "2";
    QTest::newRow("leading blanks and a sign") << qint64(9) << "  +3" << "6" << "100" << false
        << "1 page with 3 columns and 3 rows" << "300";
    // A typed zero is kept, unlike letters: it shows as 0 columns and width 0, and only the
    // division takes 1 in its place.
    QTest::newRow("zero columns divide by 1") << qint64(7) << "0" << "6" << "120" << false
        << "1 page with 0 columns and 7 rows" << "0";
    // 5 * 0 images per page would divide by zero; with 1 instead, 7 images give 7 pages.
    QTest::newRow("zero rows divide by 1") << qint64(7) << "5" << "0" << "120" << true
        << "7 pages, each with 5 columns and 0 rows" << "600";
    // 10 / -12 is about -0.83, which rounds up to 0 rows.
    QTest::newRow("negative columns round towards plus infinity") << qint64(10) << "-12" << "1"
        << "1" << false << "1 page with -12 columns and 0 rows" << "-12";
    // 99999 * 99999 = 9999800001 does not fit in 32 bits, so both the images per page and the
    // width need 64-bit products.
    QTest::newRow("large typed values do not overflow") << qint64(5) << "99999" << "99999"
        << "99999" << true << "1 pages, each with 99999 columns and 99999 rows" << "9999800001";
}

void TestGalleryInfo::lines()
{
    QFETCH(qint64, count);
    QFETCH(QString, columns);
    QFETCH(QString, rows);
    QFETCH(QString, width);
    QFETCH(bool, multiPages);
    QFETCH(QString, layout);
    QFETCH(QString, widthLine);
    // The text is compared whole, so a change to its wording or line breaks must be made here as
    // well.
    const QString expected = QStringLiteral("Total number of images in source folder: %1\n"
                                            "\n"
                                            "Current settings will create a gallery with:\n"
                                            "%2\n"
                                            "Total width of thumnailpage will be approximately: %3")
                                 .arg(QString::number(count), layout, widthLine);
    QCOMPARE(galleryInfoText(count, columns, rows, width, multiPages), expected);
}

void TestGalleryInfo::roundsUp_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("quotient");
    QTest::newRow("47/30") << qint64(47) << qint64(30) << qint64(2);
    QTest::newRow("60/30") << qint64(60) << qint64(30) << qint64(2);
    QTest::newRow("0/30") << qint64(0) << qint64(30) << qint64(0);
    QTest::newRow("10/-12") << qint64(10) << qint64(-12) << qint64(0);
    // About 0.83, so it rounds up to 1, while the rows with one negative operand give about -0.83
    // and round up to 0.
    QTest::newRow("-10/-12") << qint64(-10) << qint64(-12) << qint64(1);
    QTest::newRow("-10/12") << qint64(-10) << qint64(12) << qint64(0);
    QTest::newRow("zero divisor is 1") << qint64(7) << qint64(0) << qint64(7);
}

void TestGalleryInfo::roundsUp()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, quotient);
    QCOMPARE(tovi::ceilingQuotient(a, b), quotient);
}

QTEST_APPLESS_MAIN(TestGalleryInfo)
#include "tst_galleryinfo.moc"
