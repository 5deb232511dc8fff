/*
 * Pins down how integers are parsed from text, which texts count as blank, and how a path gets its
 * closing slash. The integer cases are table rows that Qt Test feeds one by one to a single check;
 * the other tests state theirs inline.
 */
#include "engine/GallerySettings.h"

#include <QTest>

using namespace tovi;

// How option texts are read, as the window reads its edits.
class TestGallerySettings : public QObject {
    Q_OBJECT
private slots:
    void readsIntegerText_data();
    void readsIntegerText();
    void blankText();
    void trailingDelimiter();
};

void TestGallerySettings::readsIntegerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "7" << 7;
    QTest::newRow("leading blanks") << "  12" << 12;
    QTest::newRow("a sign") << "-3" << -3;
    QTest::newRow("plus sign") << "+4" << 4;
    QTest::newRow("letters give the fallback") << "five" << 99;
    QTest::newRow("trailing blank gives the fallback") << "7 " << 99;
    QTest::newRow("hexadecimal is not decimal") << "0x10" << 99;
    QTest::newRow("empty") << "" << 99;
    // The largest 32-bit int is 2147483647, so this must fail rather than wrap to a negative
    // number.
    QTest::newRow("too large for 32 bits") << "3000000000" << 99;
}

void TestGallerySettings::readsIntegerText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // No row holds 99 as its text, so a result of 99 can only be the fallback.
    QCOMPARE(readIntegerText(text, 99), value);
}

void TestGallerySettings::blankText()
{
    QVERIFY(isBlankText(QString()));
    QVERIFY(isBlankText(QStringLiteral(" \t\r\n\x1f ")));
    QVERIFY(!isBlankText(QStringLiteral("  a ")));
    QVERIFY(!isBlankText(QStringLiteral("\u00a0"))); // a no-break space is not a control character
}

void TestGallerySettings::trailingDelimiter()
{
    QCOMPARE(withTrailingDelimiter(QStringLiteral("/photos")), QStringLiteral("/photos/"));
    // A path that already ends in the delimiter must not gain a second one.
    QCOMPARE(withTrailingDelimiter(QStringLiteral("/photos/")), QStringLiteral("/photos/"));
}

QTEST_GUILESS_MAIN(TestGallerySettings)
#include "tst_gallerysettings.moc"
