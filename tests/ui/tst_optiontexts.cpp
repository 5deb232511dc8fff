/*
 * Table-driven checks of three small conversions behind the option controls: a font's style flags
 * to words, a typed quality to a number, and a string put into a text ahead of its selection. Each
 * _data slot fills the rows, and Qt Test then runs the slot of the same name once per row,
 * fetching inputs by column name. QTEST compares a result with the named column of the current
 * row. No widget is made, so the program starts without the GUI.
 */
#include "ui/OptionTexts.h"

#include <QTest>

using namespace tovi;

// The texts the option controls show and read.
class TestOptionTexts : public QObject {
    Q_OBJECT
private slots:
    void fontStyleText_data();
    void fontStyleText();
    void qualityText_data();
    void qualityText();
    void insertion_data();
    void insertion();
};

void TestOptionTexts::fontStyleText_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<QString>("text");
    // Normal has no trailing blank, while each style word brings its own, even the last one.
    QTest::newRow("no style") << false << false << false << false << "Normal";
    QTest::newRow("bold underline") << true << false << true << false << "Bold Underline ";
    QTest::newRow("bold italic") << true << true << false << false << "Bold Italic ";
    QTest::newRow("strike-out alone") << false << false << false << true << "StrikeOut ";
    QTest::newRow("all four in order") << true << true << true << true
                                       << "Bold Italic Underline StrikeOut ";
}

void TestOptionTexts::fontStyleText()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    OverlayFont font;
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    font.strikeOut = strikeOut;
    QTEST(overlayFontStyleText(font), "text");
}

void TestOptionTexts::qualityText_data()
{
    QTest::addColumn<QString>("displayText");
    QTest::addColumn<int>("quality");
    QTest::newRow("digits") << "35 " << 35;
    // Numbers outside 0 to 100 go to the nearer end: 250 reads as 100 and -5 as 0.
    QTest::newRow("above the range") << "250" << 100;
    QTest::newRow("all blanks") << "   " << 0;
    QTest::newRow("negative") << "-5 " << 0;
    // Text that is no number reads as 0 too, so a sign without digits gives the same result as
    // blanks.
    QTest::newRow("a lone sign") << "-  " << 0;
    QTest::newRow("plus sign") << "+7 " << 7;
    QTest::newRow("a leading blank") << " 42" << 42;
    QTest::newRow("a blank between digits is no number") << "1 5" << 0;
}

void TestOptionTexts::qualityText()
{
    QFETCH(QString, displayText);
    QTEST(readQualityText(displayText), "quality");
}

void TestOptionTexts::insertion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultCaret");
    const QString copy = QStringLiteral("\u00a9");
    QTest::newRow("caret at the start") << "2004" << -1 << 0 << copy + "2004" << 1;
    QTest::newRow("caret in the middle") << "2004" << -1 << 2 << "20" + copy + "04" << 3;
    QTest::newRow("caret at the end") << "2004" << -1 << 4 << "2004" + copy << 5;
    // A selectionStart of -1 means no selection, and the caret decides. Here the selection starts
    // at 3 with the caret at 5: the sign goes in at 3, and the caret ends right after it, at 4.
    QTest::newRow("before a selection that stays") << "by me" << 3 << 5 << "by " + copy + "me" << 4;
    QTest::newRow("empty text") << "" << -1 << 0 << copy << 1;
}

void TestOptionTexts::insertion()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, caret);
    const TextInsertion done = insertBeforeSelection(text, selectionStart, caret, QStringLiteral("\u00a9"));
    QTEST(done.text, "result");
    QTEST(done.caret, "resultCaret");
}

QTEST_GUILESS_MAIN(TestOptionTexts)
#include "tst_optiontexts.moc"
