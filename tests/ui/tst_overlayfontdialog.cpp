/*
 * Drives the real font dialog, putting an overlay font in and reading it back after nothing, a new
 * family, a colour answer or a key press has happened. The chooser inside and the colour button
 * are reached through the dialog's accessor and by object name, so renaming those widgets breaks
 * the tests. The colour question is answered by a function handed to the dialog, which keeps a
 * modal box from blocking the run. The fonts used come from makeFont().
 */
#include "support/Fonts.h"
#include "ui/OverlayFontDialog.h"

#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace tovi;

// QFETCH carries column values in a QVariant, which needs the type declared here.
Q_DECLARE_METATYPE(tovi::OverlayFont)

namespace {

} // namespace

// The overlay font's dialog: what it is opened on comes back unless the user changes it.
class TestOverlayFontDialog : public QObject {
    Q_OBJECT
private slots:
    void keepsWhatItWasOpenedOn_data();
    void keepsWhatItWasOpenedOn();
    void showsAnAliasAsTheFaceItResolvesTo();
    void anotherFamilyReplacesTheAlias();
    void colorButton_data();
    void colorButton();
    void keysInTheChooserEndTheDialog_data();
    void keysInTheChooserEndTheDialog();
};

void TestOverlayFontDialog::keepsWhatItWasOpenedOn_data()
{
    QTest::addColumn<OverlayFont>("font");
    QTest::newRow("designed Arial 14")
        << makeFont("Arial", 14, false, false, false, false, qRgb(0, 0, 0));
    QTest::newRow("bold italic underline strike-out, red")
        << makeFont("Arial", 20, true, true, true, true, qRgb(255, 0, 0));
    QTest::newRow("a listed family") << makeFont("DejaVu Serif", 9, true, false, false, false, qRgb(1, 2, 3));
    // This row and the next hold the ends of the tested size range, 1 and 512, which must come
    // back without being clamped or rounded.
    QTest::newRow("smallest size") << makeFont("Liberation Sans", 1, false, true, false, false, qRgb(0, 0, 255));
    QTest::newRow("largest size") << makeFont("Liberation Sans", 512, false, false, true, false, qRgb(9, 9, 9));
}

void TestOverlayFontDialog::keepsWhatItWasOpenedOn()
{
    QFETCH(OverlayFont, font);
    OverlayFontDialog dialog;
    dialog.setOverlayFont(font);
    // The whole font is compared, so the face must come back as the name given, Arial, even where
    // the system resolves that name to another family.
    QCOMPARE(dialog.overlayFont(), font);
}

void TestOverlayFontDialog::showsAnAliasAsTheFaceItResolvesTo()
{
    OverlayFontDialog dialog;
    dialog.setOverlayFont(makeFont("Arial", 14, true, false, false, false, 0));
    // Qt's chooser alone shows "Sans Serif" for a face it does not list.
    QCOMPARE(dialog.fontChooser()->currentFont().family(), QFontInfo(QFont("Arial")).family());
    QVERIFY(dialog.fontChooser()->currentFont().bold());
    QCOMPARE(dialog.fontChooser()->currentFont().pointSize(), 14);
}

void TestOverlayFontDialog::anotherFamilyReplacesTheAlias()
{
    OverlayFontDialog dialog;
    dialog.setOverlayFont(makeFont("Arial", 14, false, false, false, false, 0));
    // Setting the chooser's font stands for a pick in its list. From then on the chooser's family
    // counts, and the name kept from setOverlayFont() must no longer be returned.
    dialog.fontChooser()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    QCOMPARE(dialog.overlayFont().face, QStringLiteral("DejaVu Serif"));
}

void TestOverlayFontDialog::colorButton_data()
{
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("a colour chosen") << QColor(Qt::red) << qRgb(255, 0, 0);
    // An invalid colour is what Qt's colour dialog returns on Cancel. The font must then keep the
    // 0, 0, 128 it was opened with.
    QTest::newRow("cancelled") << QColor() << qRgb(0, 0, 128);
}

void TestOverlayFontDialog::colorButton()
{
    QFETCH(QColor, answer);
    OverlayFontDialog dialog;
    dialog.setOverlayFont(makeFont("Arial", 14, false, false, false, false, qRgb(0, 0, 128)));
    QColor asked;
    // The lambda is called inside click() below, so the local variables it refers to are still
    // alive.
    dialog.setColorChooser([&](QWidget*, const QColor& initial) {
        asked = initial;
        return answer;
    });
    dialog.findChild<QPushButton*>(QStringLiteral("btnColor"))->click();
    QCOMPARE(asked, QColor(0, 0, 128));
    QTEST(dialog.overlayFont().color, "color");
    // The sample panel must show the colour that the dialog will return, after a cancelled
    // question as well.
    QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("pnColor"))->palette().color(QPalette::Window).rgb(),
             dialog.overlayFont().color);
}

QTEST_MAIN(TestOverlayFontDialog)
void TestOverlayFontDialog::keysInTheChooserEndTheDialog_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("Enter takes the font") << int(Qt::Key_Return) << int(QDialog::Accepted);
}

// Escape or Enter in the family list closes the whole dialog, which shows the chooser whole when
// opened again.
void TestOverlayFontDialog::keysInTheChooserEndTheDialog()
{
    QFETCH(int, key);
    QFETCH(int, result);
    OverlayFontDialog dialog;
    dialog.setOverlayFont(makeFont("DejaVu Serif", 9, false, false, false, false, 0));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // This list is an inner widget of Qt's chooser. A key pressed there reaches the chooser first,
    // which is a dialog itself and by Qt's default would close alone on Escape, leaving the outer
    // dialog open and empty.
    QWidget* list = dialog.fontChooser()->findChild<QListView*>();
    QVERIFY(list);
    list->setFocus();
    QTest::keyClick(list, Qt::Key(key));
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    // With the dialog closed, isVisible() is false for its children in either case. Only
    // isHidden() tells whether the chooser itself was hidden.
    QVERIFY(!dialog.fontChooser()->isHidden());
    QCOMPARE(dialog.overlayFont().face, QStringLiteral("DejaVu Serif"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.fontChooser()->isVisible());
}

#include "tst_overlayfontdialog.moc"
