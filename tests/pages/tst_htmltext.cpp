/*
 * Checks the four text helpers of the pages: text for HTML, names shown in HTML, link targets and
 * strings inside scripts. The tests are table-driven: Qt Test calls the slot ending in _data
 * first, then runs the slot of the same name once per row. A row is a label, an input and the
 * expected output, and the test slot compares the helper's result with the latter.
 */
#include "pages/HtmlText.h"

#include <QTest>

using namespace tovi;

class TestHtmlText : public QObject {
    Q_OBJECT

private slots:
    void htmlText_data();
    void htmlText();
    void htmlName_data();
    void htmlName();
    void linkTarget_data();
    void linkTarget();
    void scriptString_data();
    void scriptString();
};

// Both columns hold QString and must exist before the first newRow; QFETCH finds them by these
// exact names.
static void addColumns()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
}

void TestHtmlText::htmlText_data()
{
    addColumns();
    QTest::newRow("markup and percent stay") << "<b>A & B</b> 100% \"x\"" << "<b>A & B</b> 100% \"x\"";
    QTest::newRow("line breaks stay") << "one\r\ntwo" << "one\r\ntwo";
    QTest::newRow("non-ASCII as decimal references") << u"Blåbær"_qs << "Bl&#229;b&#230;r";
    // One code point but two UTF-16 units: the surrogate pair has to be joined before it is
    // written, giving 128512, which is 0x1F600.
    QTest::newRow("outside the BMP one reference") << u"a\U0001F600b"_qs << "a&#128512;b";
    // The explicit length 3 is needed, as the string would otherwise end at the NUL and arrive as
    // "a".
    QTest::newRow("NUL as the replacement character") << QString::fromUtf8("a\0b", 3) << "a&#65533;b";
}

void TestHtmlText::htmlText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(tovi::htmlText(input), expected);
}

void TestHtmlText::htmlName_data()
{
    addColumns();
    QTest::newRow("plain name unchanged") << "photo_1.jpg" << "photo_1.jpg";
    QTest::newRow("markup characters escaped") << "a&b<c>\"d\".jpg" << "a&amp;b&lt;c&gt;&quot;d&quot;.jpg";
    QTest::newRow("link characters stay") << "it's 100%#?\\.jpg" << "it's 100%#?\\.jpg";
    QTest::newRow("non-ASCII as references") << u"år \U0001F600.jpg"_qs << "&#229;r &#128512;.jpg";
}

void TestHtmlText::htmlName()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(tovi::htmlName(input), expected);
}

void TestHtmlText::linkTarget_data()
{
    addColumns();
    QTest::newRow("plain name unchanged") << "photo_1.jpg" << "photo_1.jpg";
    QTest::newRow("markup and apostrophe stay") << "b<c>'d f.jpg" << "b<c>'d f.jpg";
    // An entity in the input is plain text here: just its ampersand turns into %26, and "amp;"
    // stays.
    QTest::newRow("ampersand and backslash encoded") << "a&amp;b\\c.jpg" << "a%26amp;b%5Cc.jpg";
    QTest::newRow("control characters encoded") << "a\tb\x7f.jpg" << "a%09b%7F.jpg";
    QTest::newRow("percent hash question quote encoded") << "100%#1?\"x\".jpg" << "100%25%231%3F%22x%22.jpg";
    QTest::newRow("non-ASCII as UTF-8 bytes") << u"blåbær.jpg"_qs << "bl%C3%A5b%C3%A6r.jpg";
    QTest::newRow("outside the BMP as four bytes") << u"\U0001F600.jpg"_qs << "%F0%9F%98%80.jpg";
    QTest::newRow("folders stay") << "sub/a b.html" << "sub/a b.html";
    QTest::newRow("colon encoded, so no name reads as a scheme")
        << "javascript:alert(document.domain).html" << "javascript%3Aalert(document.domain).html";
}

void TestHtmlText::linkTarget()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(tovi::linkTarget(input), expected);
}

void TestHtmlText::scriptString_data()
{
    addColumns();
    QTest::newRow("apostrophe and backslash escaped") << "it's a\\b" << "it\\'s a\\\\b";
    // Percent signs pass through, so a target encoded by linkTarget can be escaped for a script
    // afterwards.
    QTest::newRow("encoded target stays") << "a%22b%25.html" << "a%22b%25.html";
}

void TestHtmlText::scriptString()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(tovi::scriptString(input), expected);
}

QTEST_GUILESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
