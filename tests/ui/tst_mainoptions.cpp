/*
 * Drives the option controls of a real Main window and checks where each action shows up: in other
 * widgets, in the settings a run would take and, in two tests, in the files a run writes. A fresh
 * window is opened for each test row and destroyed after it, so rows share no state. Slots ending
 * in _data supply the rows for the slot of the same name. Answers for a dialog have to be queued
 * in m_dialogs before the click that opens it; the values the dialog was opened with are recorded
 * there and compared afterwards. The last test repeats the window's run through the command-line
 * program and compares the two outputs byte for byte.
 */
#include "support/Fonts.h"
#include "WindowFixture.h"
#include "pages/PageTexts.h"
#include "support/FolderSnapshot.h"
#include "support/ImageFixtures.h"
#include "support/Photos.h"
#include "support/TestFiles.h"
#include "ui/Main.h"
#include "ui/PictureView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using tovi::Main;
using tovi::OverlayFont;

// Lets addColumn and QFETCH carry an OverlayFont through the test table of fontDialog. The macro
// has to stand outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(tovi::OverlayFont)

namespace {

// Reads the palette, not rendered pixels. QWidget::palette() selects the colour group that fits
// the widget's present state, so a disabled widget answers with its disabled colour.
QColor background(const QWidget* widget)
{
    return widget->palette().color(QPalette::Window);
}

// The two overlay samples cross over: the font colour is the background of pnTextOverlayFontColor
// and the caption of pnTextOverlayBorderColor, and the border colour is the reverse. Tests
// therefore need both helpers to follow one colour.
QColor caption(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

// The option controls of the real window, driven by object name; its dialogs answered
// by ScriptedDialogs.
class TestMainOptions : public WindowFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each data row, not just around each slot, so
    // clicks made for one row cannot leak into the next.
    void init();
    void cleanup();

    void qualityMirrors_data();
    void qualityMirrors();
    void enablingRules_data();
    void enablingRules();
    void createButton_data();
    void createButton();
    void createStaysOffWhenARunLeftOtherBlank();
    void resetToDefault();
    void undoReset_data();
    void undoReset();

    void fontDialog_data();
    void fontDialog();
    void fontDialogCancelled();
    void colorButtons_data();
    void colorButtons();
    void insertIntoTextOverlay_data();
    void insertIntoTextOverlay();
    void pictureDialog();
    void damagedPictureKeepsThePreview();
    void pictureDialogCancelled();
    void pictureEditRefusesTyping();
    void passwordEchoesOnlyWhileEdited();
    void aboutLinkOpensTheHomepage();

    void runStampsWhatTheCliStamps();

private:
    // Returns the settings by value, so a result kept in a variable stays as it was while the
    // controls move on. undoReset relies on this to compare the state before a reset with the
    // state after its undoing.
    tovi::GallerySettings settings() const
    {
        return m_main->settingsForRun();
    }
    QString writeGif(const QString& name, int width, int height) const;

};

void TestMainOptions::init()
{
    resetFixture();
    openWindow();
}

// Qt Test also runs this after a failed check, so the window is destroyed even when a test
// returned early.
void TestMainOptions::cleanup()
{
    m_main.reset();
}

// Gives back the full path, ready to be queued as a picture answer. Failure aborts the program
// through qFatal, because QVERIFY leaves with a plain return and so cannot be used in a function
// that returns a string.
QString TestMainOptions::writeGif(const QString& name, int width, int height) const
{
    const QString path = m_dir->filePath(name);
    auto gif = fixtures::twoColourGif(width, height);
    if (!fixtures::writeGif(path, gif))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Six rows for each of the two bar and edit pairs, twelve in all. Each row names the action on one
// control and the state expected of both.
void TestMainOptions::qualityMirrors_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("action"); // "type", "set" (the edit's text) or "drag" (the bar)
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    const QList<std::pair<QString, QString>> pairs = {{"tBarQualityThumb", "edQualityThumb"},
                                                      {"tBarQualityFull", "edQualityFull"}};
    for (const auto& [bar, edit] : pairs) {
        // Keeps the row names of the two pairs apart, as in "250 typed of edQualityThumb".
        const QByteArray of = " of " + edit.toLatin1();
        // A value beyond the range is not refused but brought back to the limit: 250 has to end as
        // 100 on the bar and as "100" in the edit.
        QTest::newRow(("250 typed" + of).constData()) << bar << edit << "type" << "250" << 100 << "100";
        // Empty input stands for deleting the selected digits with Backspace. The edit must then
        // show "0", not stay blank.
        QTest::newRow(("digits deleted" + of).constData()) << bar << edit << "type" << "" << 0 << "0";
        // Set in one step so that the edit receives "-5" whole. Typed key by key it would first
        // hold a lone sign, which is a case of its own in the next row.
        QTest::newRow(("-5" + of).constData()) << bar << edit << "set" << "-5" << 0 << "0";
        QTest::newRow(("a lone sign" + of).constData()) << bar << edit << "set" << "+" << 0 << "0";
        QTest::newRow(("digits typed" + of).constData()) << bar << edit << "type" << "42" << 42 << "42";
        QTest::newRow(("bar dragged to 35" + of).constData()) << bar << edit << "drag" << "35" << 35 << "35";
    }
}

void TestMainOptions::qualityMirrors()
{
    QFETCH(QString, bar);
    QFETCH(QString, edit);
    QFETCH(QString, action);
    QFETCH(QString, input);
    auto* slider = child<QSlider>(bar.toLatin1().constData());
    auto* line = child<QLineEdit>(edit.toLatin1().constData());
    // Focus given to a widget on a hidden tab page waits until the page is shown, so the tab is
    // switched before setFocus().
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(1);
    if (action == QLatin1String("type")) {
        line->setFocus();
        // With the old digits selected, typed input replaces them, and a single Backspace empties
        // the edit. Without this, "42" would be added to the starting value.
        line->selectAll();
        if (input.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            QTest::keyClicks(line, input);
    } else if (action == QLatin1String("set")) {
        line->setText(input);
    } else {
        slider->setValue(input.toInt());
    }
    // Both controls are checked whichever one was operated, so a link that works in one direction
    // fails here.
    QTEST(slider->value(), "position");
    QTEST(line->text(), "text");
}

void TestMainOptions::enablingRules_data()
{
    // Clicks in order; then the states expected, in controlState's notation.
    QTest::addColumn<QStringList>("clicks");
    // "name:enabled=..." asks whether a control can be used, "name=..." whether it is checked. The
    // two are separate because a disabled box may keep its mark.
    QTest::addColumn<QStringList>("expected");
    // Holds a palette role as a number: Base for boxes that can be edited, Window for boxes that
    // should blend into the panel.
    QTest::addColumn<int>("sizeBackground"); // the full-size boxes' base colour, -1 unchecked
    QTest::addColumn<QString>("infoLine");   // the panel's page line, "" unchecked
    QTest::newRow("resize to")
        << QStringList{"rbtnResizeFull"}
        << QStringList{"edWidthFull:enabled=enabled", "edHeightFull:enabled=enabled"}
        << int(QPalette::Base) << "";
    // The first click is needed to make the second a real change: it enables the boxes so that
    // going back has to disable them again.
    QTest::newRow("keep original size")
        << QStringList{"rbtnResizeFull", "rbtnKeepSize"}
        << QStringList{"edWidthFull:enabled=disabled", "edHeightFull:enabled=disabled"}
        << int(QPalette::Window) << "";
    // The leading count is dropped before comparing, so the 0 here is a placeholder; the columns
    // and rows are what is checked.
    QTest::newRow("multiple pages")
        << QStringList{"chkHTMLPages"}
        << QStringList{"edHTMLRows:enabled=enabled", "udHTMLRows:enabled=enabled"} << -1
        << "0 pages, each with 5 columns and 6 rows";
    // The second click takes the mark off again. The row count shown must fall to 0, not stay at
    // the 6 of the split layout.
    QTest::newRow("one page again")
        << QStringList{"chkHTMLPages", "chkHTMLPages"}
        << QStringList{"edHTMLRows:enabled=disabled", "udHTMLRows:enabled=disabled"} << -1
        << "1 page with 5 columns and 0 rows";
    // Choosing this name makes the password box available, but the edit stays disabled until the
    // box is checked.
    QTest::newRow("default.asp")
        << QStringList{"rbtnThumbPageName2"}
        << QStringList{"chkPasswordProtected:enabled=enabled", "edPassword:enabled=disabled",
                       "edThumbpageName:enabled=disabled"} << -1 << "";
    QTest::newRow("password checked")
        << QStringList{"rbtnThumbPageName2", "chkPasswordProtected"}
        << QStringList{"chkPasswordProtected=checked", "edPassword:enabled=enabled"} << -1 << "";
    // The password edit follows the check mark, not the page name. Going back to index.html
    // disables the box yet leaves it checked, so the edit stays enabled.
    QTest::newRow("password kept under index.html")
        << QStringList{"rbtnThumbPageName2", "chkPasswordProtected", "rbtnThumbPageName1"}
        << QStringList{"chkPasswordProtected:enabled=disabled", "chkPasswordProtected=checked",
                       "edPassword:enabled=enabled", "edThumbpageName:enabled=disabled"}
        << -1 << "";
    QTest::newRow("other name")
        << QStringList{"rbtnThumbPageName3"}
        << QStringList{"edThumbpageName:enabled=enabled", "chkPasswordProtected:enabled=disabled"}
        << -1 << "";
    QTest::newRow("password unchecked")
        << QStringList{"rbtnThumbPageName2", "chkPasswordProtected", "chkPasswordProtected"}
        << QStringList{"edPassword:enabled=disabled"} << -1 << "";
    // Disabling the image text box must not clear its mark, so that the choice is still there when
    // image pages are chosen again, as the next row checks.
    QTest::newRow("thumbnail pages only")
        << QStringList{"chkImageText", "rbtnNoFullsize"}
        << QStringList{"chkImageText:enabled=disabled", "chkImageText=checked",
                       "chkImageCountInTitle:enabled=enabled"} << -1 << "";
    QTest::newRow("image pages again")
        << QStringList{"chkImageText", "rbtnNoFullsize", "rbtnHTMLForFullImages"}
        << QStringList{"chkImageText:enabled=enabled", "chkImageText=checked",
                       "chkImageCountInTitle:enabled=enabled"} << -1 << "";
    // No clicks: this is the state in which the window opens, with the viewer box checked but not
    // available.
    QTest::newRow("classic pages have no viewer")
        << QStringList{} << QStringList{"chkPhotoViewer:enabled=disabled", "chkPhotoViewer=checked"} << -1 << "";
    QTest::newRow("modern pages: the viewer can be chosen")
        << QStringList{"rbtnPageStyleModern"} << QStringList{"chkPhotoViewer:enabled=enabled"} << -1 << "";
    // The box starts checked, so one click takes the mark off. Switching back to classic must
    // disable it without restoring the mark.
    QTest::newRow("back to classic")
        << QStringList{"rbtnPageStyleModern", "chkPhotoViewer", "rbtnPageStyleClassic"}
        << QStringList{"chkPhotoViewer:enabled=disabled", "chkPhotoViewer=unchecked"} << -1 << "";
    QTest::newRow("classic pages have no large images")
        << QStringList{} << QStringList{"chkLargeImages:enabled=disabled", "chkLargeImages=checked",
                                        "edWidthLarge:enabled=disabled", "edHeightLarge:enabled=disabled"}
        << -1 << "";
    // The size boxes need both conditions: modern pages and a checked chkLargeImages. This row
    // meets both; the rows around it each lack one.
    QTest::newRow("modern pages: large images and their box")
        << QStringList{"rbtnPageStyleModern"}
        << QStringList{"chkLargeImages:enabled=enabled", "edWidthLarge:enabled=enabled",
                       "edHeightLarge:enabled=enabled"} << -1 << "";
    QTest::newRow("no large images: no box")
        << QStringList{"rbtnPageStyleModern", "chkLargeImages"}
        << QStringList{"chkLargeImages=unchecked", "edWidthLarge:enabled=disabled", "edHeightLarge:enabled=disabled"}
        << -1 << "";
}

void TestMainOptions::enablingRules()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, expected);
    QFETCH(int, sizeBackground);
    QFETCH(QString, infoLine);
    // click() does nothing on a disabled button, so the order of the names matters:
    // chkPasswordProtected reacts only after rbtnThumbPageName2 has enabled it.
    for (const QString& name : clicks)
        child<QAbstractButton>(name.toLatin1().constData())->click();
    for (const QString& state : expected) {
        // Cuts the question out of the expectation: "edPassword:enabled=disabled" gives
        // "edPassword:enabled". The name is then put back in front of the answer, so that a
        // failure prints which control was wrong.
        const QString what = state.section(QLatin1Char('='), 0, 0);
        QCOMPARE(what + QLatin1Char('=') + controlState(*m_main, what), state);
    }
    if (sizeBackground >= 0) {
        // The expected colour comes from the window's active group, while the boxes answer with
        // the group of their own state. A disabled box therefore has to show the plain Window
        // colour in its disabled group as well.
        const QColor expectedColor = m_main->palette().color(QPalette::Active, QPalette::ColorRole(sizeBackground));
        QCOMPARE(child("edWidthFull")->palette().color(QPalette::Base), expectedColor);
        QCOMPARE(child("edHeightFull")->palette().color(QPalette::Base), expectedColor);
    }
    if (!infoLine.isEmpty()) {
        // The panel counts the home folder's photos; only its layout is of interest here.
        const QStringList lines = child<QPlainTextEdit>("memInfo")->toPlainText().split(QLatin1Char('\n'));
        // Must come before lines[3] is read: a mismatch ends the test here instead of reading past
        // the end of the list.
        QCOMPARE(lines.size(), 5);
        // Compares from the first blank on: "0 pages, each with 5 columns and 6 rows" becomes "
        // pages, each with 5 columns and 6 rows", which holds for whatever number of photos was
        // counted.
        QVERIFY2(lines[3].contains(infoLine.mid(infoLine.indexOf(QLatin1Char(' ')))), qPrintable(lines[3]));
    }
}

void TestMainOptions::createButton_data()
{
    // Steps: a control name is clicked; "name=text" sets the name edit's text,
    // "password=text" the password's.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("other with an empty name") << QStringList{"rbtnThumbPageName3"} << false;
    // A space, a tab and a space: blanks alone do not count as a name.
    QTest::newRow("other with blanks") << QStringList{"rbtnThumbPageName3", "name= \t "} << false;
    // One visible character is enough, even after a blank.
    QTest::newRow("a letter typed") << QStringList{"rbtnThumbPageName3", "name= a"} << true;
    QTest::newRow("the name emptied again")
        << QStringList{"rbtnThumbPageName3", "name=a", "name="} << false;
    // The name edit is still empty here. It matters only while the third choice is active, so the
    // fixed names leave the button enabled.
    QTest::newRow("index.html whatever the name") << QStringList{"rbtnThumbPageName3", "rbtnThumbPageName1"}
                                                  << true;
    QTest::newRow("default.asp whatever the name")
        << QStringList{"rbtnThumbPageName3", "name=  ", "rbtnThumbPageName2"} << true;
    QTest::newRow("a password does not make a name")
        << QStringList{"rbtnThumbPageName3", "password=secret"} << false;
}

void TestMainOptions::createButton()
{
    QFETCH(QStringList, steps);
    for (const QString& step : steps) {
        // The offsets are the lengths of the prefixes, 5 for "name=" and 9 for "password=". A bare
        // "name=" leaves nothing after it and so empties the edit.
        if (step.startsWith(QLatin1String("name=")))
            child<QLineEdit>("edThumbpageName")->setText(step.mid(5));
        else if (step.startsWith(QLatin1String("password=")))
            child<QLineEdit>("edPassword")->setText(step.mid(9));
        else
            child<QAbstractButton>(step.toLatin1().constData())->click();
    }
    QTEST(child("btnCreate")->isEnabled(), "enabled");
}

// A run must neither enable the button halfway nor do so at its end without looking at the name
// again, as the name can change while it works.
void TestMainOptions::createStaysOffWhenARunLeftOtherBlank()
{
    const QString source = m_dir->filePath(QStringLiteral("photos"));
    const QString dest = m_dir->filePath(QStringLiteral("web"));
    QVERIFY(QDir().mkpath(source) && QDir().mkpath(dest));
    writePhoto(source + QStringLiteral("/a.jpg"), 61, 47);
    QVERIFY(browseTo(*m_main, source));
    child<QLineEdit>("edDestPath")->setText(dest);
    child<QLineEdit>("edHTMLTitle")->setText(QStringLiteral("Trip"));
    child<QCheckBox>("chkLoadIndex")->setChecked(false);
    child<QAbstractButton>("rbtnThumbPageName3")->click();
    auto* name = child<QLineEdit>("edThumbpageName");
    name->setText(QStringLiteral("gallery.html"));

    // The user empties the name while the run lets events through.
    bool enabledDuringRun = true;
    // Queued before the click, so it fires when the run first lets events through; the click
    // returns after the run has ended. The window is the context object, which drops the call if
    // the window goes first, since the lambda refers to local variables.
    QTimer::singleShot(0, m_main.get(), [&] {
        name->clear();
        enabledDuringRun = child("btnCreate")->isEnabled();
    });
    // Taken before the run and compared after it to show that the source folder was left as it
    // was.
    const QMap<QString, QByteArray> photos = folderSnapshot(source);
    child<QPushButton>("btnCreate")->click();
    QVERIFY(!m_main->isRunning());
    QCOMPARE(folderSnapshot(source), photos);
    // The run goes on with the name it started with, although the edit was emptied in the
    // meantime.
    QVERIFY(QFileInfo::exists(dest + QStringLiteral("/gallery.html")));
    // The flag starts as true, so this also fails if the timer never fired during the run.
    QVERIFY(!enabledDuringRun);
    QVERIFY(!child("btnCreate")->isEnabled());
    // Shows that the button was held back by the blank name alone and not left disabled by the
    // run.
    name->setText(QStringLiteral("b"));
    QVERIFY(child("btnCreate")->isEnabled());
}

void TestMainOptions::resetToDefault()
{
    // Every control the button touches differs from what it puts back.
    child<QSpinBox>("edWidthThumb")->setValue(300);
    // Width and height get different values so that a mix-up of the two would show.
    child<QSpinBox>("edHeightThumb")->setValue(301);
    child<QLineEdit>("edPrefixThumb")->setText(QStringLiteral("p_"));
    child<QLineEdit>("edSuffixThumb")->setText(QStringLiteral("_s"));
    // Only the bar is moved; the edit follows it, as qualityMirrors checks, and both are compared
    // after the reset.
    child<QSlider>("tBarQualityThumb")->setValue(10);
    child<QCheckBox>("chkNoThumbEnlarge")->setChecked(false);
    child<QAbstractButton>("rbtnResizeFull")->click();
    child<QSpinBox>("edWidthFull")->setValue(700);
    child<QSpinBox>("edHeightFull")->setValue(701);
    child<QCheckBox>("chkNoFullEnlarge")->setChecked(false);
    child<QSlider>("tBarQualityFull")->setValue(20);
    child<QCheckBox>("chkTextOverlay")->setChecked(true);
    const QRgb blue = qRgb(0, 0, 255);
    // The blue matters later: the reset puts back face, size and styles but has to leave the
    // colour.
    m_dialogs.fontAnswers << makeFont(QStringLiteral("DejaVu Serif"), 30, true, true, true, true, blue);
    child<QAbstractButton>("btnOverlayFont")->click();
    // ...and those it must leave alone hold something of their own.
    child<QLineEdit>("edTextOverlay")->setText(QStringLiteral("hello"));
    child<QCheckBox>("chkImageOverlay")->setChecked(true);
    const QString gif = writeGif(QStringLiteral("logo.gif"), 9, 7);
    m_dialogs.pictureAnswers << gif;
    child<QAbstractButton>("BitBtn1")->click();
    // Green differs from the white the border colour starts with, so a reset that touched it would
    // be noticed.
    m_dialogs.colorAnswers << QColor(Qt::green);
    child<QAbstractButton>("btnTextOverlayBorderColor")->click();
    child<QLineEdit>("edHTMLTitle")->setText(QStringLiteral("Title"));
    child<QLineEdit>("edHTMLColumns")->setText(QStringLiteral("7"));
    child<QAbstractButton>("chkHTMLPages")->click();
    child<QAbstractButton>("rbtnThumbPageName2")->click();
    child<QAbstractButton>("chkPasswordProtected")->click();
    child<QAbstractButton>("rbtnNoFullsize")->click();
    child<QCheckBox>("chkUpright")->setChecked(false);
    child<QCheckBox>("chkColourProfiles")->setChecked(false);
    child<QAbstractButton>("rbtnReductionFast")->setChecked(true);

    child<QAbstractButton>("btnResizeDefaults")->click();

    // Read once after the reset. Checks on s cover what a run would get, those on controls what
    // the user sees; the two can go wrong independently.
    const tovi::GallerySettings s = settings();
    QCOMPARE(child<QSpinBox>("edWidthThumb")->text(), QStringLiteral("120"));
    QCOMPARE(child<QSpinBox>("edHeightThumb")->text(), QStringLiteral("120"));
    // The prefix goes back to empty while the suffix goes back to "_tn".
    QCOMPARE(s.thumbPrefix, QString());
    QCOMPARE(s.thumbSuffix, QStringLiteral("_tn"));
    QCOMPARE(child<QSlider>("tBarQualityThumb")->value(), 80);
    QCOMPARE(child<QLineEdit>("edQualityThumb")->text(), QStringLiteral("80"));
    QVERIFY(s.neverEnlargeThumbs);
    QVERIFY(child<QAbstractButton>("rbtnKeepSize")->isChecked());
    // Keeping the original size disables the boxes, yet they still have to be put back to 500 for
    // the next time they are used.
    QVERIFY(!child("edWidthFull")->isEnabled());
    QVERIFY(!child("edHeightFull")->isEnabled());
    QCOMPARE(child<QSpinBox>("edWidthFull")->text(), QStringLiteral("500"));
    QCOMPARE(child<QSpinBox>("edHeightFull")->text(), QStringLiteral("500"));
    QVERIFY(s.neverEnlargeFull);
    QCOMPARE(child<QSlider>("tBarQualityFull")->value(), 100);
    QCOMPARE(child<QLineEdit>("edQualityFull")->text(), QStringLiteral("100"));
    // The overlay is switched off, but its text stays in place, as the check on overlayText below
    // shows.
    QVERIFY(!s.stampText);
    // Arial 14 without styles, but still blue instead of the black of a default OverlayFont.
    QCOMPARE(s.overlayFont, makeFont(QStringLiteral("Arial"), 14, false, false, false, false, blue));
    QCOMPARE(child<QLabel>("txtOverlayFontName")->text(), QStringLiteral("Arial"));
    QCOMPARE(child<QLabel>("txtOverlayFontSize")->text(), QStringLiteral("14"));
    QCOMPARE(child<QLabel>("txtOverlayFontStyle")->text(), QStringLiteral("Normal"));
    QCOMPARE(background(child("pnTextOverlayFontColor")), QColor(blue));

    QCOMPARE(s.overlayText, QStringLiteral("hello"));
    QVERIFY(s.stampPicture);
    QCOMPARE(s.overlayPicture, gif);
    QCOMPARE(child<QLineEdit>("edOverlayPicture")->text(), gif);
    QCOMPARE(background(child("pnTextOverlayBorderColor")), QColor(Qt::green));
    // The border colour also serves as the caption of the font sample, so both places have to keep
    // the green.
    QCOMPARE(caption(child("pnTextOverlayFontColor")), QColor(Qt::green));
    QCOMPARE(s.title, QStringLiteral("Title"));
    QCOMPARE(s.columns, 7);
    QVERIFY(s.splitPages);
    QVERIFY(s.passwordProtect);
    QVERIFY(!s.imagePages);
    // Enabled states are checked too, because they follow from choices the reset has to leave
    // alone: split pages keep the rows enabled, and pages without full images keep the image text
    // disabled.
    QVERIFY(child("edHTMLRows")->isEnabled());
    QVERIFY(!child("chkImageText")->isEnabled());
    // None of the three has the value the test began with, so the reset must not have touched
    // them.
    QVERIFY(!s.turnUpright && !s.keepColourProfiles && s.reduction == tovi::ReductionChoice::Fast);
}

void TestMainOptions::undoReset_data()
{
    QTest::addColumn<QString>("then"); // what follows the reset
    QTest::addColumn<bool>("undone");
    QTest::newRow("Undo reset") << "click" << true;
    QTest::newRow("Alt+Z") << "key" << true;
    QTest::newRow("another option changed first") << "title" << false;
}

// "Reset to Default" says what it did, above all that the text overlay went off, and
// can be undone in one step until another option changes.
void TestMainOptions::undoReset()
{
    QFETCH(QString, then);
    QFETCH(bool, undone);
    child<QSpinBox>("edWidthThumb")->setValue(300);
    child<QAbstractButton>("rbtnResizeFull")->click();
    child<QSlider>("tBarQualityFull")->setValue(20);
    child<QCheckBox>("chkTextOverlay")->setChecked(true);
    child<QLineEdit>("edTextOverlay")->setText(QStringLiteral("\u00a9 Me"));
    m_dialogs.fontAnswers << makeFont(QStringLiteral("DejaVu Serif"), 30, true, false, false, false, qRgb(0, 0, 255));
    child<QAbstractButton>("btnOverlayFont")->click();
    // Taken after the last change and right before the reset. This is the exact state that undoing
    // has to bring back.
    const tovi::GallerySettings before = settings();
    auto* undo = child<QAbstractButton>("btnUndoReset");
    // The many changes above are no reason to offer an undo; only a reset is.
    QVERIFY(!undo->isEnabled());

    child<QAbstractButton>("btnResizeDefaults")->click();
    QVERIFY(!settings().stampText);
    QCOMPARE(child<QLabel>("lblResetDone")->text(),
             QStringLiteral("Sizes and qualities are back to their defaults, and the text overlay on the "
                            "Overlay tab is off."));
    QVERIFY(undo->isEnabled());

    // Editing the title withdraws the offer and clears the message. Undoing later would otherwise
    // mix old settings with the new title, so nothing remains to be clicked in this row.
    if (then == "title") {
        child<QLineEdit>("edHTMLTitle")->setText(QStringLiteral("New"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(child<QLabel>("lblResetDone")->text(), QString());
        return;
    }
    if (then == "key") {
        // The key goes to the focused widget, so its page is shown first and the focus is
        // confirmed before Alt+Z is sent.
        child<QTabWidget>("pgctrlMain")->setCurrentWidget(child("tabResize"));
        child("edPrefixThumb")->setFocus();
        QCOMPARE(QApplication::focusWidget(), child("edPrefixThumb"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
        // Waits with the event loop running, since the effect of the shortcut may arrive after
        // keyClick has returned.
        QTRY_VERIFY(!undo->isEnabled());
    } else {
        undo->click();
    }
    // Compares the settings as a whole, so an option that the undo forgot is caught without being
    // named here.
    QCOMPARE(settings() == before, undone);
    // The settings could be right while the labels still show the Arial of the reset, so a label
    // is checked as well.
    QCOMPARE(child<QLabel>("txtOverlayFontName")->text(), QStringLiteral("DejaVu Serif"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(child<QLabel>("lblResetDone")->text(), QStringLiteral("The reset is undone."));
}

void TestMainOptions::fontDialog_data()
{
    QTest::addColumn<OverlayFont>("chosen");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("style");
    QTest::newRow("no style")
        << makeFont("DejaVu Sans", 9, false, false, false, false, qRgb(10, 20, 30)) << "9" << "Normal";
    // Each style name is followed by a blank, including the last one, so the expected text ends in
    // a blank. "Normal" has none.
    QTest::newRow("bold underline")
        << makeFont("Arial", 14, true, false, true, false, qRgb(255, 0, 0)) << "14" << "Bold Underline ";
    QTest::newRow("all four")
        << makeFont("Liberation Serif", 512, true, true, true, true, qRgb(0, 128, 0)) << "512"
        << "Bold Italic Underline StrikeOut ";
}

void TestMainOptions::fontDialog()
{
    QFETCH(OverlayFont, chosen);
    m_dialogs.fontAnswers << chosen;
    child<QAbstractButton>("btnOverlayFont")->click();
    // The first request has to be a default OverlayFont, as nothing has been chosen yet.
    QCOMPARE(m_dialogs.fontRequests, QList<OverlayFont>{OverlayFont()});
    QCOMPARE(child<QLabel>("txtOverlayFontName")->text(), chosen.face);
    QTEST(child<QLabel>("txtOverlayFontSize")->text(), "size");
    QTEST(child<QLabel>("txtOverlayFontStyle")->text(), "style");
    // One colour, two places: the background of the font sample and the caption of the border
    // sample.
    QCOMPARE(background(child("pnTextOverlayFontColor")), QColor(chosen.color));
    QCOMPARE(caption(child("pnTextOverlayBorderColor")), QColor(chosen.color));
    QCOMPARE(settings().overlayFont, chosen);

    // The next dialog opens on the chosen font.
    child<QAbstractButton>("btnOverlayFont")->click();
    // No answer is left for this second dialog, which counts as cancelled, but its request is
    // still recorded. value(1) gives a default font if the request is missing, so the check fails
    // instead of reading past the list.
    QCOMPARE(m_dialogs.fontRequests.value(1), chosen);
}

// Nothing is queued, so the dialog is cancelled. The request count proves that it was opened at
// all and that the unchanged state is not due to a dead button.
void TestMainOptions::fontDialogCancelled()
{
    child<QAbstractButton>("btnOverlayFont")->click();
    QCOMPARE(m_dialogs.fontRequests.size(), 1);
    QCOMPARE(settings().overlayFont, OverlayFont());
    QCOMPARE(child<QLabel>("txtOverlayFontName")->text(), QStringLiteral("Arial"));
    QCOMPARE(child<QLabel>("txtOverlayFontSize")->text(), QStringLiteral("14"));
    QCOMPARE(child<QLabel>("txtOverlayFontStyle")->text(), QStringLiteral("Normal"));
    QCOMPARE(background(child("pnTextOverlayFontColor")), QColor(Qt::black));
}

// Both buttons lead to the same colour, that of the border, so the two red rows share their
// expectations.
void TestMainOptions::colorButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("answer");
    QTest::newRow("font colour button") << "btnTextOverlayFontColor" << QColor(Qt::red);
    QTest::newRow("border colour button") << "btnTextOverlayBorderColor" << QColor(Qt::red);
    // An invalid QColor stands for a cancelled dialog, as with QColorDialog.
    QTest::newRow("cancelled") << "btnTextOverlayFontColor" << QColor();
}

void TestMainOptions::colorButtons()
{
    QFETCH(QString, button);
    QFETCH(QColor, answer);
    auto* fontSample = child("pnTextOverlayFontColor");
    auto* borderSample = child("pnTextOverlayBorderColor");
    // Read before the click because the captions are compared with their earlier state, not with a
    // fixed colour.
    const QColor fontCaption = caption(fontSample);
    const QColor borderCaption = caption(borderSample);
    m_dialogs.colorAnswers << answer;
    child<QAbstractButton>(button.toLatin1().constData())->click();

    // White is the colour the dialog starts from, whichever of the two buttons opened it.
    QCOMPARE(m_dialogs.colorRequests, QList<QColor>{QColor(Qt::white)});
    QCOMPARE(background(borderSample), answer.isValid() ? answer : QColor(Qt::white));
    QCOMPARE(caption(fontSample), answer.isValid() ? answer : fontCaption);
    // The font's colour is chosen in the font dialog only.
    QCOMPARE(background(fontSample), QColor(Qt::black));
    QCOMPARE(caption(borderSample), borderCaption);
    // The colour stored with the font stays at its default, even when the button pressed is the
    // font colour one.
    QCOMPARE(settings().overlayFont, OverlayFont());

    // The dialog opens on the colour last chosen in it.
    child<QAbstractButton>("btnTextOverlayBorderColor")->click();
    // After a cancelled dialog the next one still opens on white: an invalid answer must not be
    // remembered.
    QCOMPARE(m_dialogs.colorRequests.value(1), answer.isValid() ? answer : QColor(Qt::white));
}

void TestMainOptions::insertIntoTextOverlay_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart"); // -1: only the caret at caret
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultCaret");
    const QString copy = QStringLiteral("\u00a9");
    // Formatted with the default locale instead of written out, so the rows hold on machines with
    // other date formats. Its length varies too, hence the caret positions computed from
    // dateLength.
    const QString date = QLocale().toString(QDate(2004, 3, 7), QLocale::ShortFormat);
    const int dateLength = int(date.size());
    // The caret has to end behind what was inserted: one character put in at 0 leaves it at 1.
    QTest::newRow("sign at the start") << "sbtnOverlayInsertCopy" << "2004" << -1 << 0 << 0 << copy + "2004" << 1;
    QTest::newRow("sign in the middle") << "sbtnOverlayInsertCopy" << "2004" << -1 << 0 << 2
                                        << "20" + copy + "04" << 3;
    QTest::newRow("sign at the end") << "sbtnOverlayInsertCopy" << "2004" << -1 << 0 << 4 << "2004" + copy << 5;
    // Three characters from position 3 are selected, which is "Ann". The sign goes in at the start
    // of the selection, not at its end, and replaces nothing: "by ", the sign, "Ann", with the
    // caret at 4.
    QTest::newRow("sign before a selection that stays")
        << "sbtnOverlayInsertCopy" << "by Ann" << 3 << 3 << 0 << "by " + copy + "Ann" << 4;
    QTest::newRow("date in the middle") << "sbtnOverlayInsertDate" << "ab" << -1 << 0 << 1 << "a" + date + "b"
                                        << 1 + dateLength;
    // The selection "yz" starts at 2, so the caret ends at 2 plus the length of the date.
    QTest::newRow("date before a selection that stays")
        << "sbtnOverlayInsertDate" << "x yz" << 2 << 2 << 0 << "x " + date + "yz" << 2 + dateLength;
}

void TestMainOptions::insertIntoTextOverlay()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, caret);
    // Fixes the window's date to the 7 March 2004 that the rows were built from; with the real
    // clock the results would change daily.
    m_main->setClock([] { return QDateTime(QDate(2004, 3, 7), QTime(23, 59)); });
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(2);
    auto* edit = child<QLineEdit>("edTextOverlay");
    edit->setText(text);
    edit->setFocus();
    // Focus may arrive only after events have been handled, and the last check needs the edit to
    // have had it before the click.
    QTRY_VERIFY(edit->hasFocus());
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(caret);
    // A mouse click as a user gives it: the button takes no focus, the edit keeps its selection.
    QTest::mouseClick(child(button.toLatin1().constData()), Qt::LeftButton);
    QTEST(edit->text(), "result");
    QTEST(edit->cursorPosition(), "resultCaret");
    // The selected text stays in the edit, but it must no longer be selected, or the next key
    // typed would replace it.
    QVERIFY(!edit->hasSelectedText());
    QVERIFY(edit->hasFocus());
}

void TestMainOptions::pictureDialog()
{
    // Unequal sides, so that a preview with width and height swapped would be noticed.
    const QString gif = writeGif(QStringLiteral("logo.gif"), 23, 17);
    m_dialogs.pictureAnswers << gif;
    child<QAbstractButton>("BitBtn1")->click();
    // With no picture chosen yet, the dialog is opened with an empty path.
    QCOMPARE(m_dialogs.pictureRequests, QStringList{QString()});
    QCOMPARE(child<QLineEdit>("edOverlayPicture")->text(), gif);
    QCOMPARE(settings().overlayPicture, gif);
    QCOMPARE(child<tovi::PictureView>("Image2")->picture().size(), QSize(23, 17));
    QCOMPARE(child<QProgressBar>("pbarImage")->value(), 100);
    QVERIFY(m_dialogs.boxes.isEmpty());

    // The next dialog starts at the chosen file.
    child<QAbstractButton>("BitBtn1")->click();
    QCOMPARE(m_dialogs.pictureRequests.value(1), gif);
}

void TestMainOptions::damagedPictureKeepsThePreview()
{
    const QString gif = writeGif(QStringLiteral("logo.gif"), 23, 17);
    const QString damaged = m_dir->filePath(QStringLiteral("damaged.gif"));
    // The first 20 bytes keep a GIF's 13-byte header and screen descriptor but not a whole image,
    // so the file begins like a GIF and still cannot be loaded.
    writeFileBytes(damaged, fileBytes(gif).left(20));
    m_dialogs.pictureAnswers << gif << damaged;
    child<QAbstractButton>("BitBtn1")->click();
    // A QImage shares its pixels until one side changes, so this keeps the first picture for
    // comparison even after the view is given another.
    const QImage shown = child<tovi::PictureView>("Image2")->picture();
    child<QAbstractButton>("BitBtn1")->click();

    // Exactly one message box: the good picture caused none, and the damaged one is reported once.
    QCOMPARE(m_dialogs.captions(), QStringList{"Tovi"});
    QCOMPARE(m_dialogs.boxes.value(0).icon, QMessageBox::Critical);
    // The damaged file is still taken as the chosen picture, in the edit and in the settings; it
    // is the preview alone that stays with the old one.
    QCOMPARE(child<QLineEdit>("edOverlayPicture")->text(), damaged);
    QCOMPARE(settings().overlayPicture, damaged);
    QCOMPARE(child<tovi::PictureView>("Image2")->picture(), shown);
}

void TestMainOptions::pictureDialogCancelled()
{
    const QString gif = writeGif(QStringLiteral("logo.gif"), 23, 17);
    m_dialogs.pictureAnswers << gif;
    child<QAbstractButton>("BitBtn1")->click();
    // Loading leaves the bar at 100, so 40 serves as a marker: if a cancelled dialog touched the
    // bar, the value would change.
    child<QProgressBar>("pbarImage")->setValue(40);
    child<QAbstractButton>("BitBtn1")->click(); // no answer left: cancelled
    QCOMPARE(m_dialogs.pictureRequests.size(), 2);
    QCOMPARE(child<QLineEdit>("edOverlayPicture")->text(), gif);
    QCOMPARE(settings().overlayPicture, gif);
    QCOMPARE(child<tovi::PictureView>("Image2")->picture().size(), QSize(23, 17));
    QCOMPARE(child<QProgressBar>("pbarImage")->value(), 40);
}

void TestMainOptions::pictureEditRefusesTyping()
{
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(2);
    auto* edit = child<QLineEdit>("edOverlayPicture");
    edit->setFocus();
    // Neither letters nor Backspace may alter the edit, as its path is meant to come from the
    // picture dialog.
    QTest::keyClicks(edit, QStringLiteral("/tmp/other.gif"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(settings().overlayPicture, QString());
}

void TestMainOptions::passwordEchoesOnlyWhileEdited()
{
    auto* password = child<QLineEdit>("edPassword");
    QCOMPARE(password->echoMode(), QLineEdit::PasswordEchoOnEdit);
    password->setText(QStringLiteral("secret"));
    // Text set by the program is not being edited by the user, so this echo mode shows it masked.
    // The settings still receive the plain password.
    QVERIFY(!password->displayText().contains(QLatin1String("secret")));
    QCOMPARE(settings().password, QStringLiteral("secret"));
}

void TestMainOptions::aboutLinkOpensTheHomepage()
{
    // A mouse click needs a visible target, so the tab page with the link is shown first.
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(5);
    QTest::mouseClick(child("lblAboutWebadress"), Qt::LeftButton);
    QCOMPARE(m_dialogs.opened, QList<QUrl>{QUrl(QString::fromLatin1(tovi::HomepageAddress))});
}

// Sends the same photos and options through the window and through the command-line program into
// two folders. Any difference between the ways they turn options into a gallery shows as a
// differing file.
void TestMainOptions::runStampsWhatTheCliStamps()
{
    const QString source = m_dir->filePath(QStringLiteral("photos"));
    const QString viaWindow = m_dir->filePath(QStringLiteral("window"));
    const QString viaCli = m_dir->filePath(QStringLiteral("cli"));
    QVERIFY(QDir().mkpath(source) && QDir().mkpath(viaWindow) && QDir().mkpath(viaCli));
    writePhoto(source + QStringLiteral("/a.jpg"), 161, 117, 1);
    writePhoto(source + QStringLiteral("/b.jpg"), 93, 131, 2);
    const QString gif = writeGif(QStringLiteral("logo.gif"), 13, 11);
    const QString text = QStringLiteral("\u00a9 Tovi");

    QVERIFY(browseTo(*m_main, source));
    child<QLineEdit>("edDestPath")->setText(viaWindow);
    child<QLineEdit>("edHTMLTitle")->setText(QStringLiteral("Trip"));
    child<QCheckBox>("chkLoadIndex")->setChecked(false);
    child<QCheckBox>("chkTextOverlay")->setChecked(true);
    child<QLineEdit>("edTextOverlay")->setText(text);
    m_dialogs.fontAnswers << makeFont(QStringLiteral("Arial"), 20, true, false, false, false, qRgb(255, 0, 0));
    child<QAbstractButton>("btnOverlayFont")->click();
    child<QCheckBox>("chkImageOverlay")->setChecked(true);
    m_dialogs.pictureAnswers << gif;
    child<QAbstractButton>("BitBtn1")->click();
    // Covers the whole test folder except the output folder, which the run is expected to fill.
    // The equal snapshot afterwards shows that photos and logo were left unchanged.
    const QMap<QString, QByteArray> beforeWindow = folderSnapshot(m_dir->path(), viaWindow);
    child<QPushButton>("btnCreate")->click();
    QVERIFY(!m_main->isRunning());
    QCOMPARE(folderSnapshot(m_dir->path(), viaWindow), beforeWindow);
    // Prints the text of an error box, which says more than a missing file further down would.
    for (const ScriptedDialogs::Box& box : m_dialogs.boxes)
        QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));

    // Sizes, qualities, columns and title are handed on from the window's own settings, so the
    // comparison does not depend on the defaults of the command-line program. Overlay text, font
    // and picture are repeated by hand and have to match what was set above.
    const tovi::GallerySettings s = settings();
    QProcess cli;
    cli.setProgram(QStringLiteral(TOVI_CLI_PATH));
    cli.setArguments({QStringLiteral("--title"), s.title,
                      QStringLiteral("--thumb-size"), QStringLiteral("%1x%2").arg(s.thumbWidth).arg(s.thumbHeight),
                      QStringLiteral("--thumb-quality"), QString::number(s.thumbQuality),
                      QStringLiteral("--keep-size"),
                      QStringLiteral("--full-quality"), QString::number(s.fullQuality),
                      QStringLiteral("--text"), text,
                      QStringLiteral("--font"), QStringLiteral("Arial,20,bold,#ff0000"),
                      QStringLiteral("--picture"), gif,
                      QStringLiteral("--columns"), QString::number(s.columns),
                      QStringLiteral("--single-page"),
                      QStringLiteral("--no-count-in-title"),
                      QStringLiteral("--yes"), QStringLiteral("--quiet"),
                      source, viaCli});
    // These options are passed as fixed switches or left to the default, so the window has to
    // agree with them; otherwise the outputs would differ for a reason that is not under test.
    QVERIFY(!s.resizeFull && !s.splitPages && !s.countInTitle && s.indexPageName == QLatin1String("index.html"));
    // Taken after the window's run, so it includes that output too: the second run must not alter
    // the files it is about to be compared with.
    const QMap<QString, QByteArray> outside = folderSnapshot(m_dir->path(), viaCli);
    cli.start();
    // Allows up to 60 seconds for the process to end before the test fails.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(folderSnapshot(m_dir->path(), viaCli), outside);

    const QStringList files = QDir(viaCli).entryList(QDir::Files, QDir::Name);
    // Comparing the names first reports a missing or extra file as such; after that one list
    // serves for both folders.
    QCOMPARE(QDir(viaWindow).entryList(QDir::Files, QDir::Name), files);
    // Guards against two empty folders, which would otherwise count as equal.
    QVERIFY(files.contains(QStringLiteral("a.jpg")));
    for (const QString& file : files)
        QVERIFY2(fileBytes(viaWindow + QLatin1Char('/') + file) == fileBytes(viaCli + QLatin1Char('/') + file),
                 qPrintable(file));

    // Both stamped: a kept-size image is otherwise a byte-for-byte copy.
    QVERIFY(fileBytes(viaWindow + QStringLiteral("/a.jpg")) != fileBytes(source + QStringLiteral("/a.jpg")));
}

// Creates the QApplication the widgets need and runs the slots. The moc output has to be included
// below because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(TestMainOptions)
#include "tst_mainoptions.moc"
