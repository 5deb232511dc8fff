/*
 * Pins down how output files are named and sized: the clean-up of a source file name, the
 * thumbnail name made from an image name, and the size a picture gets for a given box. Each test
 * pairs a _data() table with a slot that QtTest runs once per row. QFETCH looks a column up by its
 * name and type, so a column and the variable that fetches it have to change together.
 */
#include "engine/OutputNames.h"

#include <QTest>

using namespace tovi;

class TestOutputNames : public QObject {
    Q_OBJECT
private slots:
    void normalizes_data();
    void normalizes();
    void thumbName_data();
    void thumbName();
    void fitsBox_data();
    void fitsBox();
};

void TestOutputNames::normalizes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("blanks and ö") << QStringLiteral("holiday öland 1.jpg") << QStringLiteral("holiday_oland_1.jpg");
    // Lower-case å grows to two letters, so a normalized name can be longer than its source:
    // båt.jpg has 7 characters, baat.jpg has 8.
    QTest::newRow("å becomes aa") << QStringLiteral("båt.jpg") << QStringLiteral("baat.jpg");
    QTest::newRow("ä becomes a") << QStringLiteral("ä ä.jpg") << QStringLiteral("a_a.jpg");
    QTest::newRow("capitals stay") << QStringLiteral("ÅÄÖ.jpg") << QStringLiteral("ÅÄÖ.jpg");
    QTest::newRow("other letters stay") << QStringLiteral("é ü.jpg") << QStringLiteral("é_ü.jpg");
    QTest::newRow("every blank") << QStringLiteral("  a  .jpg") << QStringLiteral("__a__.jpg");
}

void TestOutputNames::normalizes()
{
    QFETCH(QString, source);
    QFETCH(QString, normalized);
    QCOMPARE(normalizedFileName(source), normalized);
}

void TestOutputNames::thumbName_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("thumb");
    QTest::newRow("suffix before the extension") << "" << "_tn" << "holiday_oland_1.jpg" << "holiday_oland_1_tn.jpg";
    QTest::newRow("prefix") << "tn_" << "" << "a.jpg" << "tn_a.jpg";
    QTest::newRow("no affixes gives the image name") << "" << "" << "a.jpg" << "a.jpg";
    // The suffix goes before the last dot, so a.b.jpg splits into a.b and .jpg.
    QTest::newRow("last dot only") << "" << "_tn" << "a.b.jpg" << "a.b_tn.jpg";
}

void TestOutputNames::thumbName()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, image);
    QFETCH(QString, thumb);
    QCOMPARE(thumbNameOf(image, prefix, suffix), thumb);
}

void TestOutputNames::fitsBox_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("fitted");
    QTest::newRow("landscape in a square box") << QSize(1600, 1200) << QSize(200, 200) << QSize(200, 150);
    QTest::newRow("portrait in a square box") << QSize(1200, 1600) << QSize(200, 200) << QSize(150, 200);
    QTest::newRow("640x480 in 120") << QSize(640, 480) << QSize(120, 120) << QSize(120, 90);
    QTest::newRow("3000x2000 in 500") << QSize(3000, 2000) << QSize(500, 500) << QSize(500, 333);
    QTest::newRow("wide box keeps its height") << QSize(1600, 1200) << QSize(600, 400) << QSize(533, 400);
    QTest::newRow("tall box keeps its width") << QSize(1600, 1200) << QSize(400, 600) << QSize(400, 300);
    // A box wider than tall fixes the height alone: 400 rows give 2000 * 400 / 1000 = 800 columns,
    // past the box's 500.
    QTest::newRow("may come out wider") << QSize(2000, 1000) << QSize(500, 400) << QSize(800, 400);
    // 1500 * 75 / 1000 is 112.5, which has to become 112; rounding halves up would give 113.
    QTest::newRow("a half goes to even") << QSize(1500, 1000) << QSize(200, 75) << QSize(112, 75);
    QTest::newRow("square in square") << QSize(1000, 1000) << QSize(120, 120) << QSize(120, 120);
    QTest::newRow("a panorama keeps one row") << QSize(5000, 50) << QSize(120, 120) << QSize(120, 1);
    // 50 * 1 / 5000 is 0.01 and would round to 0, so the width is raised to 1.
    QTest::newRow("a side below 1 is 1") << QSize(50, 5000) << QSize(120, 1) << QSize(1, 1);
}

void TestOutputNames::fitsBox()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(QSize, fitted);
    QCOMPARE(fitToBox(source.width(), source.height(), box.width(), box.height()), fitted);
}

QTEST_GUILESS_MAIN(TestOutputNames)
#include "tst_outputnames.moc"
