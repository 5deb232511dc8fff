/*
 * Checks how Canvas measures text: point sizes become pixels at 96 dpi, and the width of a string
 * is the plain sum of the widths of its characters.
 */
#include "imaging/Canvas.h"

#include <QTest>

using namespace tovi;

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    void pixelHeight_data();
    void pixelHeight();
    void textExtentSumsAdvances_data();
    void textExtentSumsAdvances();
};

void TestCanvas::pixelHeight_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    // Pixels are points * 96 / 72, rounded to the nearest: 14 gives 18.67, so 19; 10 gives 13.33,
    // so 13; 8 gives 10.67, so 11. A result of 0 is raised to 1.
    QTest::newRow("14 points at 96 dpi") << 14 << 19;
    QTest::newRow("a third rounds down") << 10 << 13;
    QTest::newRow("two thirds round up") << 8 << 11;
    QTest::newRow("never below one pixel") << 0 << 1;
}

void TestCanvas::pixelHeight()
{
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(Canvas::pixelHeight(points), pixels);
}

void TestCanvas::textExtentSumsAdvances_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("no kerning: AV") << QStringLiteral("AVAV") << QStringList{"A", "V", "A", "V"};
    QTest::newRow("no ligature: fi") << QStringLiteral("fifi") << QStringList{"f", "i", "f", "i"};
    QTest::newRow("spaces have width") << QStringLiteral("W  W") << QStringList{"W", " ", " ", "W"};
}

void TestCanvas::textExtentSumsAdvances()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    Bitmap bitmap;
    Canvas canvas(bitmap);
    OverlayFont italic;
    italic.italic = true;
    for (const OverlayFont& font : {OverlayFont(), italic}) {
        canvas.setFont(font);
        int sum = 0;
        // Each character is measured alone, so kerning or a ligature in the whole string would
        // make its width differ from this sum.
        for (const QString& piece : pieces)
            sum += canvas.textExtent(piece).width();
        QCOMPARE(canvas.textExtent(text).width(), sum);
        // The height depends on the font and not on the text, so an empty string has it too.
        QCOMPARE(canvas.textExtent(text).height(), canvas.textExtent(QString()).height());
        QVERIFY(canvas.textExtent(text).height() >= Canvas::pixelHeight(font.points));
    }
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
