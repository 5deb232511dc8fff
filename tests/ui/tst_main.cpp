/*
 * Exercises the application's main window the way a user would and checks what shows: captions,
 * enabled state, hints, focus, the photo list, the information panel, the preview and the message
 * boxes. Each test gets a window opened by init() and destroyed by cleanup(), finds controls by
 * object name, acts on them with setters or synthetic events, and compares the outcome. Results
 * that come later, such as a folder's listing, are awaited with the QTRY_ macros. Table-driven
 * tests take their rows from the matching _data function, and several use the row's name as the
 * object name of the control to test.
 */
#include "WindowFixture.h"
#include "common/Program.h"
#include "settings/StoredOptions.h"
#include "support/Photos.h"
#include "support/TestFiles.h"
#include "ui/ImageText.h"
#include "ui/Main.h"
#include "ui/PictureView.h"
#include "ui/SourceBrowser.h"
#include "ui/UpDown.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

using tovi::Main;

// The real window driven by object name; its boxes answered by ScriptedDialogs.
class TestMain : public WindowFixture {
    Q_OBJECT
private slots:
    // Qt Test calls these two around each test function, and around each row of a table-driven
    // one, so a row may change the window freely without disturbing the next.
    void init();
    void cleanup();

    // Qt Test runs these slots as tests in the order declared. A slot ending in _data is not a
    // test itself; it fills the table for the slot of the same name. Helpers therefore stay out of
    // the slots section, or they would be run as tests too.
    void startUp();
    void controls_data();
    void controls();
    void hintFollowsTheMouse();
    void readAs_data();
    void readAs();

    void fileFilter_data();
    void fileFilter();
    void enterInSourcePathBrowsesThere();
    void opensOnAFolderGiven();
    void missingSourceFolderChangesNothing();
    void mistypedSourceFolderConfirmed();
    void renamingTheSelectedFolder();
    void destinationQuestion_data();
    void destinationQuestion();
    void destinationNoAsksAgain();
    void pressLeavingDestinationDoesNotAct();
    void destinationDialog();
    void sourceDialog();
    void logTakesNoTyping();
    void panelFollowsTheFolder();
    void panelCountsAlbums();
    void albumCountOutlivesTheWindow();
    void focusShows_data();
    void focusShows();
    void preview();
    void clickOnSelectedFileRenamesNothing();
    void keys_data();
    void keys();
    void smallScreen();

private:
    // Types folder into the source path edit and presses Enter; waits for the panel.
    QStringList listedNames() const;
    void leaveDestination();

};

void TestMain::init()
{
    resetFixture();
    openWindow();
}

void TestMain::cleanup()
{
    // albumCountOutlivesTheWindow() has destroyed the window by itself already; resetting the
    // empty pointer a second time does nothing.
    m_main.reset();
}

// Reads the names through the view's own model and root index, so the result is what the list
// shows in its present order, not what is on disk. While a folder is still being listed the result
// may be short, which is why several callers repeat the call inside QTRY_COMPARE.
QStringList TestMain::listedNames() const
{
    auto* view = child<QTreeView>("fileView");
    QStringList names;
    // The root index has to be passed to both rowCount() and index(): the model is a tree, and
    // without it these calls would read the model's top level instead of the folder shown.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    return names;
}

// Moves the focus to the gallery title, so the edit that held it gets a focus-out event with the
// Tab reason. That event is what sets off the destination check. The helper acts on whichever
// control has the focus, so a test must focus the edit first; missingSourceFolderChangesNothing()
// uses it to leave the source path instead.
void TestMain::leaveDestination()
{
    child<QLineEdit>("edHTMLTitle")->setFocus(Qt::TabFocusReason);
}

void TestMain::startUp()
{
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Tovi - Vandrel"));
    QCOMPARE(m_main->objectName(), QStringLiteral("frmMain"));
    QVERIFY(!m_main->findChild<QMenuBar*>());
    auto* tabs = child<QTabWidget>("pgctrlMain");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    // This order matters beyond this test: others select tabs by number, for instance 3 for Html
    // and 5 for About. Adding or moving a tab means going through those numbers, the tab column of
    // keys_data() included.
    QCOMPARE(captions, QStringList({"Browse Source", "Resize", "Overlay", "Html", "Log", "About"}));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->widget(4)->objectName(), QStringLiteral("tabLog"));
    // QFontInfo describes the font really matched on this machine, whereas QFont holds just the
    // request, so asking the QFont would not show that a fixed-pitch font was found.
    QVERIFY(QFontInfo(child<QPlainTextEdit>("memLog")->font()).fixedPitch());
    QVERIFY(child<QLabel>("lblAboutTitle")->font().bold());
    QCOMPARE(child<QLabel>("lblAboutTitle")->font().pointSize(), 11);
    QCOMPARE(child<QAbstractButton>("sbtnOverlayInsertCopy")->font().pointSize(), 14);
    // Qt spells the mask "###; " without its default blank.
    QCOMPARE(child<QLineEdit>("edQualityThumb")->inputMask(), QStringLiteral("###"));
    // displayText() includes the blanks the input mask fills in, so the two digits of 80 in a
    // three-place mask come out as "80 ". text() leaves the fill out, and controls_data()
    // accordingly expects "80" for the same edit.
    QCOMPARE(child<QLineEdit>("edQualityThumb")->displayText(), QStringLiteral("80 "));

    // The comment dialog is made with the window, hidden, and handed to it.
    QVERIFY(m_main->imageText());
    // With the window as its parent the dialog is also deleted along with it.
    QCOMPARE(m_main->imageText()->parentWidget(), m_main.get());
    QVERIFY(!m_main->imageText()->isVisible());

    // The tree starts at the home folder, and the panel counts it once listed.
    QCOMPARE(child<QLineEdit>("txtPath")->text(), QDir::homePath());
    // The count arrives only after the home folder has been listed, hence the wait. Just the start
    // of the text is compared, because the number depends on the machine the test runs on.
    QTRY_VERIFY(child<QPlainTextEdit>("memInfo")->toPlainText().startsWith(
        QStringLiteral("Total number of images in source folder: ")));
}

// Each row is named after the object it describes, and controls() looks the widget up by that
// name. An empty cell is compared like any other: it says that controls() must find nothing to
// report there. For example, udHTMLColumns has no text, the position "5" and the range "1..100".
void TestMain::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");   // caption or text
    QTest::addColumn<QString>("value");  // check state, number, or position
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("hint");

    const QString home = QDir::homePath();
    // The preview labels start out with twenty blanks rather than empty; preview() relies on the
    // same string to tell that no photo has been shown yet.
    const QString blanks(20, QLatin1Char(' '));
    // The return type must be written as a reference. Plain deduction would drop it and try to
    // copy the QTestData, which cannot be copied, and the cells have to be streamed into the row
    // Qt Test keeps.
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    row("lblSourceFolder") << "QLabel" << "      &Source Folder:" << "" << "" << true << "";
    row("txtPath") << "QLineEdit" << home << "" << "" << true << "";
    row("sbtnBrowseSource") << "QToolButton" << "..." << "" << "" << true << "Choose the folder of the photos (Alt+Down in the path)";
    row("lblDestinationFolder") << "QLabel" << " &Destination Folder:" << "" << "" << true << "";
    // The expected path is asked of the program instead of being written out, so the row holds
    // whatever the home folder of the account running the test is.
    row("edDestPath") << "QLineEdit" << tovi::firstStartDestination() << "" << "" << true << "";
    row("sbtnBrowseDestination") << "QToolButton" << "..." << "" << "" << true
                                  << "Choose the folder the gallery goes into (Alt+Down in the path)";
    row("pBarResize") << "QProgressBar" << "" << "0" << "0..100" << true << "";
    row("btnStop") << "QPushButton" << "Stop" << "" << "" << false
        << "Stops the gallery being created after the current step (Esc)";
    row("StatusBar1") << "QStatusBar" << "" << "" << "" << true << "";
    row("dirView") << "QTreeView" << "" << "" << "" << true << "";
    row("fileView") << "QTreeView" << "" << "" << "" << true << "";
    row("chkJpegFiles") << "QCheckBox" << "Also take .&jpeg files" << "checked" << "" << true
                        << "Lists and takes photos named *.jpeg too, not only those named *.jpg";
    row("txtImageName") << "QLabel" << blanks << "" << "" << true << "";
    row("txtImageSize") << "QLabel" << blanks << "" << "" << true << "";
    row("Image1") << "tovi::PictureView" << "" << "" << "" << true << "";
    row("pbarImage") << "QProgressBar" << "" << "0" << "0..100" << true << "";
    row("lblPhotoComment") << "QLabel" << "Co&mment on the selected photo:" << "" << "" << true << "";
    row("memPhotoComment") << "QPlainTextEdit" << "" << "" << "" << false
        << "Shown under the photo on its page when comments are on; kept with the gallery in the destination folder";
    row("lblPhotoCommentState") << "QLabel" << "Select a photo in the list to see or give its comment."
        << "" << "" << true << "";

    row("grpThumb") << "QGroupBox" << "Thumbnail Images" << "" << "" << true << "";
    row("edPrefixThumb") << "QLineEdit" << "" << "" << "" << true << "";
    row("edSuffixThumb") << "QLineEdit" << "_tn" << "" << "" << true << "";
    row("edWidthThumb") << "QSpinBox" << "120" << "120" << "1..1000" << true << "";
    row("edHeightThumb") << "QSpinBox" << "120" << "120" << "1..1000" << true << "";
    row("chkNoThumbEnlarge") << "QCheckBox" << "&Never enlarge if smaller" << "checked" << "" << true
        << "If Original is smaller then preffered thumb, don't enlarge it";
    row("tBarQualityThumb") << "QSlider" << "" << "80" << "0..100" << true << "";
    row("edQualityThumb") << "QLineEdit" << "80" << "" << "" << true << "";
    row("grpFull") << "QGroupBox" << "Fullsize Images" << "" << "" << true << "";
    row("rbtnKeepSize") << "QRadioButton" << "&Keep original size" << "checked" << "" << true << "";
    row("rbtnResizeFull") << "QRadioButton" << "&Resize to:" << "unchecked" << "" << true << "";
    // The two size boxes are enabled in a new window even though rbtnKeepSize is the checked
    // choice. The keys() row "Alt+K keep size" finds the width box disabled after switching to
    // resizing and back.
    row("edWidthFull") << "QSpinBox" << "500" << "500" << "1..10000" << true << "";
    row("edHeightFull") << "QSpinBox" << "500" << "500" << "1..10000" << true << "";
    row("chkNoFullEnlarge") << "QCheckBox" << "Never en&large if smaller" << "checked" << "" << true
        << "Never enlarge image if original is smaller then requested";
    row("tBarQualityFull") << "QSlider" << "" << "100" << "0..100" << true << "";
    row("edQualityFull") << "QLineEdit" << "100" << "" << "" << true << "";
    row("chkUpright") << "QCheckBox" << "Turn photos &upright" << "checked" << "" << true
        << "Turns each photo the way the camera's orientation tag says, so portraits stand upright";
    row("chkColourProfiles") << "QCheckBox" << "Keep c&olour profiles" << "checked" << "" << true
        << "Keeps each photo's colour profile in the images made from it, so browsers show its true colours";
    row("rbtnReductionClassic") << "QRadioButton" << "Cl&assic" << "checked" << "" << true
        << "Reduces from four pixels of the whole photo for each pixel made; fine lines may break into dots";
    row("rbtnReductionSmooth") << "QRadioButton" << "S&mooth" << "unchecked" << "" << true
        << "Reduces with a filter that turns detail too fine for the image into its average, so no moire shows";
    row("rbtnReductionFast") << "QRadioButton" << "Fas&t" << "unchecked" << "" << true
        << "Smooth, from a decode at a fraction of the photo's size: much faster, nearly as sharp";
    row("btnResizeDefaults") << "QPushButton" << "Reset to De&fault" << "" << "" << true
        << "Sets the sizes, qualities and enlarging of both image kinds and the overlay font back to their "
           "defaults, and switches the text overlay off";
    row("btnUndoReset") << "QPushButton" << "Undo reset" << "" << "" << false
        << "Puts back what Reset to Default changed (Alt+Z)";
    row("lblResetDone") << "QLabel" << "" << "" << "" << true << "";

    row("grpTextOverlay") << "QGroupBox" << "Textoverlay" << "" << "" << true << "";
    row("chkTextOverlay") << "QCheckBox" << "Enable &textoverlay" << "unchecked" << "" << true << "";
    // The escape sits in a narrow literal and is decoded as UTF-8 when it becomes a QString, so
    // the compiler's execution character set has to be UTF-8 for this row to match.
    row("sbtnOverlayInsertCopy") << "QToolButton" << "\u00a9" << "" << "" << true
        << "Insert \u00a9 in TextOverlay";
    row("sbtnOverlayInsertDate") << "QToolButton" << "Dat&e" << "" << "" << true
        << "Insert today's date in TextOverlay";
    row("lblTextOverlay") << "QLabel" << "Te&xt:" << "" << "" << true << "";
    row("edTextOverlay") << "QLineEdit" << "" << "" << "" << true << "";
    row("grpOverlayFont") << "QGroupBox" << "Font" << "" << "" << true << "";
    row("txtOverlayFontName") << "QLabel" << "Arial" << "" << "" << true << "";
    row("txtOverlayFontSize") << "QLabel" << "14" << "" << "" << true << "";
    row("txtOverlayFontStyle") << "QLabel" << "Normal" << "" << "" << true << "";
    row("btnOverlayFont") << "QPushButton" << "&Font settings.." << "" << "" << true << "";
    // The value of a coloured label is its text colour, then its background, both taken from the
    // palette by controls().
    row("pnTextOverlayFontColor") << "QLabel" << "Font" << "#ffffff on #000000" << "" << true << "";
    row("btnTextOverlayFontColor") << "QPushButton" << "Font Co&lor..   " << "" << "" << true << "";
    row("pnTextOverlayBorderColor") << "QLabel" << "Border" << "#000000 on #ffffff" << "" << true << "";
    row("btnTextOverlayBorderColor") << "QPushButton" << "&Border Color.." << "" << "" << true << "";
    row("grpImageOverlay") << "QGroupBox" << "Imageoverlay" << "" << "" << true << "";
    row("chkImageOverlay") << "QCheckBox" << "Enable &imageoverlay (*.gif)" << "unchecked" << "" << true << "";
    row("edOverlayPicture") << "QLineEdit" << "" << "" << "" << true << "";
    row("BitBtn1") << "QPushButton" << "Select I&mage.." << "" << "" << true << "";
    row("grpOverlayPreview") << "QGroupBox" << "Preview of overlayimage" << "" << "" << true << "";
    row("Image2") << "tovi::PictureView" << "" << "" << "" << true << "";

    row("grpTitles") << "QGroupBox" << "Titles" << "" << "" << true << "";
    row("edHTMLTitle") << "QLineEdit" << "" << "" << "" << true
        << "The title of the gallery. I.e title of the HTML pages";
    row("edHTMLSubtitle") << "QLineEdit" << "" << "" << "" << true
        << "The subtitle of the gallery. Viewable in indexpage(s)";
    row("grpTableLayout") << "QGroupBox" << "Thumbnail Table Layout" << "" << "" << true << "";
    row("edHTMLColumns") << "QLineEdit" << "5" << "" << "" << true << "";
    row("udHTMLColumns") << "tovi::UpDown" << "" << "5" << "1..100" << true << "";
    row("chkHTMLPages") << "QCheckBox" << "Use m&ultiple pages" << "unchecked" << "" << true << "";
    // The rows edit and its stepper are disabled as long as chkHTMLPages is unchecked. In keys()
    // the row for Alt+R therefore presses Alt+U first to switch multiple pages on.
    row("edHTMLRows") << "QLineEdit" << "6" << "" << "" << false << "";
    row("udHTMLRows") << "tovi::UpDown" << "" << "6" << "1..100" << false << "";
    row("grpIndexName") << "QGroupBox" << "Name on indexpage" << "" << "" << true << "";
    row("rbtnThumbPageName1") << "QRadioButton" << "&index.html" << "checked" << "" << true << "";
    row("rbtnThumbPageName2") << "QRadioButton" << "def&ault.asp" << "unchecked" << "" << true << "";
    // Disabled while index.html is the chosen page name. The keys() row for Alt+P selects
    // default.asp first, after which the box can be checked.
    row("chkPasswordProtected") << "QCheckBox" << "&Passwordprotection" << "unchecked" << "" << false
        << "Adds an includefile for passwordcheck";
    row("edPassword") << "QLineEdit" << "" << "" << "" << false << "The password that should be used";
    row("rbtnThumbPageName3") << "QRadioButton" << "&Other:" << "unchecked" << "" << true << "";
    // Takes input only once "Other:" is chosen; the keys() row for Alt+O checks that the edit
    // becomes enabled.
    row("edThumbpageName") << "QLineEdit" << "" << "" << "" << false << "";
    row("grpFullPages") << "QGroupBox" << "Fullsize images" << "" << "" << true << "";
    row("rbtnHTMLForFullImages") << "QRadioButton" << "Create &HTML page for each image" << "checked"
        << "" << true << "Creates a HTML page for each fullsize image, used for browsing";
    row("chkImageCountInTitle") << "QCheckBox" << "Show imagecou&nt in title" << "unchecked" << ""
        << true << "Shows imagecount in title";
    row("chkImageText") << "QCheckBox" << "&Enable comments on each image" << "unchecked" << "" << true
        << "Enables you to comment each fullsize image, can be aborted";
    row("rbtnNoFullsize") << "QRadioButton" << "Only create thumbnailpa&ge(s)" << "unchecked" << ""
        << true << "Only thumbanil pages(s) are created, skips fullsize image";
    row("chkLoadIndex") << "QCheckBox" << "Load inde&xpage after creation" << "checked" << "" << true
        << "Loads the created gallery after creation is finished";
    row("btnCreate") << "QPushButton" << "&Create Gallery" << "" << "" << true
        << "Create the Gallery with current settings";
    row("memInfo") << "QPlainTextEdit" << "" << "read-only" << "" << true << "";

    row("grpLog") << "QGroupBox" << "&Log" << "" << "" << true << "";
    row("memLog") << "QPlainTextEdit" << "" << "read-only" << "" << true << "";
    row("lblRunSummary") << "QLabel" << "" << "" << "" << true << "";
    row("btnOpenGallery") << "QPushButton" << "&Open gallery" << "" << "" << false
        << "Opens the gallery the last run made in the web browser";
    row("lblGalleryAddress") << "QLabel" << "Gallery &address:" << "" << "" << true << "";
    row("edGalleryAddress") << "QLineEdit" << "" << "" << "" << true
        << "The address of the gallery the last run made, to copy into a web browser";
    row("lblLastRunLog") << "QLabel" << "" << "" << "" << true << "";
    row("lblAboutTitle") << "QLabel" << "Tovi - Vandrel" << "" << "" << true << "";
    // Built from the program's own version constant, so raising the version needs no change here.
    row("lblAboutVersion") << "QLabel" << QStringLiteral("Version %1").arg(QLatin1String(tovi::Version)) << ""
        << "" << true << "";
    row("lblAboutHomepage") << "QLabel" << "&Homepage: " << "" << "" << true << "";
    // Only the first colour is read from the label. The "#000000" after it is a fixed text that
    // controls() adds for a label that does not fill its own background.
    row("lblAboutWebadress") << "QLabel" << QString::fromLatin1(tovi::HomepageAddress) << "#0000ff on #000000"
        << "" << true << "";
}

void TestMain::controls()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, range);
    QFETCH(bool, enabled);
    QFETCH(QString, hint);

    // The row's name serves as the object name, so renaming an object in the window means renaming
    // its row as well.
    QWidget* widget = child(QTest::currentDataTag());
    QVERIFY(widget);
    // The meta-object gives the exact class with its namespace, as in "tovi::PictureView", so
    // replacing a control by a subclass that has its own Q_OBJECT makes its row fail even if it
    // behaves the same.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->isEnabled(), enabled);
    QCOMPARE(widget->statusTip(), hint);
    // Hints belong in the status bar, through the status tip; none of the controls in the table
    // may have a tool tip.
    QCOMPARE(widget->toolTip(), QString());

    // Each kind of widget fills in those of the three strings that make sense for it. One that
    // matches no branch below, such as a tree view or the status bar, leaves them empty, and its
    // row has empty cells to match.
    QString shownText, shownValue, shownRange;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        shownText = button->text();
        // Check boxes and radio buttons are checkable and report their state; push buttons and
        // tool buttons that are not leave the value empty.
        if (button->isCheckable())
            shownValue = button->isChecked() ? "checked" : "unchecked";
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        shownText = label->text();
        // Colours are reported just for labels that paint their own background and for the web
        // address, so the rows of ordinary labels do not depend on the palette of the desktop.
        if (label->autoFillBackground() || label->objectName() == "lblAboutWebadress")
            shownValue = label->palette().color(QPalette::WindowText).name() + " on "
                + (label->autoFillBackground() ? label->palette().color(QPalette::Window).name()
                                               : QStringLiteral("#000000"));
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        shownText = spin->text();
        shownValue = QString::number(spin->value());
        shownRange = QStringLiteral("%1..%2").arg(spin->minimum()).arg(spin->maximum());
        // With this mode an entry below the range ends at the nearest limit instead of going back
        // to the previous number: 0 typed into a box of 1..1000 becomes 1.
        QCOMPARE(spin->correctionMode(), QAbstractSpinBox::CorrectToNearestValue);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        shownText = edit->text();
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        shownValue = QString::number(slider->value());
        shownRange = QStringLiteral("%1..%2").arg(slider->minimum()).arg(slider->maximum());
        QCOMPARE(slider->tickInterval(), 5);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        // A progress bar that has not been given a value yet stands one below its minimum, at -1
        // for 0..100. That is reported as 0, so the rows need not tell a fresh bar from one set to
        // zero.
        shownValue = QString::number(bar->value() < bar->minimum() ? 0 : bar->value());
        shownRange = QStringLiteral("%1..%2").arg(bar->minimum()).arg(bar->maximum());
        QVERIFY(!bar->isTextVisible());
    } else if (auto* upDown = qobject_cast<tovi::UpDown*>(widget)) {
        shownValue = QString::number(upDown->position());
        shownRange = QStringLiteral("%1..%2").arg(upDown->minimum()).arg(upDown->maximum());
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        shownText = box->title();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        // The text of a memo is deliberately not part of the comparison: memInfo fills in once the
        // start folder is counted, so its content at this moment is not fixed.
        if (memo->isReadOnly())
            shownValue = "read-only";
    }
    QCOMPARE(shownText, text);
    QCOMPARE(shownValue, value);
    QCOMPARE(shownRange, range);
}

void TestMain::hintFollowsTheMouse()
{
    auto* create = child<QWidget>("btnCreate");
    auto* bar = child<QStatusBar>("StatusBar1");
    // The enter and leave events are sent straight to the button, so the real mouse pointer plays
    // no part. sendEvent() delivers them before it returns, and the status bar can be checked at
    // once without waiting.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(create, &enter);
    QCOMPARE(bar->currentMessage(), QStringLiteral("Create the Gallery with current settings"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(create, &leave);
    QCOMPARE(bar->currentMessage(), QString());
}

// Rows are named after the object to query. The names expected here are the captions without their
// "&" markers: "&Create Gallery" is read as "Create Gallery".
void TestMain::readAs_data()
{
    QTest::addColumn<QString>("name"); // what a screen reader says the control is
    QTest::newRow("grpOverlayFont") << "Font";
    QTest::newRow("grpOverlayPreview") << "Preview of overlayimage";
    QTest::newRow("grpTextOverlay") << "Textoverlay";
    QTest::newRow("lblPrefixThumb") << "Prefix";
    QTest::newRow("btnCreate") << "Create Gallery";
    QTest::newRow("btnStop") << "Stop";
    // The button's caption is just "...", which says nothing when read aloud, so it needs an
    // accessible name of its own.
    QTest::newRow("sbtnBrowseSource") << "Browse source folder";
}

void TestMain::readAs()
{
    QFETCH(QString, name);
    // The interface belongs to Qt's accessibility cache and must not be deleted here. It is null
    // for an object Qt has no interface for, which the next check catches.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(child(QTest::currentDataTag()));
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Name), name);
}

void TestMain::fileFilter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("jpegFiles");
    QTest::addColumn<bool>("listed");
    QTest::newRow("lower case") << "/p/a.jpg" << true << true;
    QTest::newRow("upper case") << "/p/photo.JPG" << true << true;
    QTest::newRow("jpeg") << "/p/photo.jpeg" << true << true;
    QTest::newRow("JPEG") << "/p/photo.JPEG" << true << true;
    // Switching .jpeg files off narrows the extension, not the case: "Jpg" is still taken.
    QTest::newRow("jpg only: jpg") << "/p/photo.Jpg" << false << true;
    QTest::newRow("jpg only: no jpeg") << "/p/photo.jpeg" << false << false;
    // The last extension decides, so a .jpg in the middle of the name does not count.
    QTest::newRow("jpg then txt") << "/p/photo.jpg.txt" << true << false;
    QTest::newRow("jpe") << "/p/photo.jpe" << true << false;
    QTest::newRow("no extension") << "/p/photo" << true << false;
    // These last two rows guard against looking for the dot in the whole path: in "/p.jpg/photo"
    // the last dot belongs to the folder, and the file itself has no extension.
    QTest::newRow("dot in a folder name only") << "/p.jpg/photo" << true << false;
    QTest::newRow("jpeg in a folder name only") << "/p.jpeg/photo" << true << false;
}

void TestMain::fileFilter()
{
    QFETCH(QString, path);
    QFETCH(bool, jpegFiles);
    QFETCH(bool, listed);
    // The answer is expected from the path's text alone; no row creates a file, and the function
    // is called without going through the window.
    QCOMPARE(tovi::SourceBrowser::fileViewAddFolder(path, jpegFiles), listed);
}

void TestMain::opensOnAFolderGiven()
{
    const QString folder = m_dir->filePath("given");
    QVERIFY(QDir().mkpath(folder));
    // One byte that is no picture will do, since the list and the count go by the file's name and
    // do not need it to be readable.
    writeFileBytes(folder + "/a.jpg", "x");

    QVERIFY(m_main->openSourceFolder(folder));
    QCOMPARE(child<QLineEdit>("txtPath")->text(), folder);
    QTRY_COMPARE(listedNames(), QStringList({"a.jpg"}));
    // section('\n', 0, 0) cuts out the first line of the panel, the one with the count; the lines
    // below it depend on the page layout.
    QTRY_COMPARE(child<QPlainTextEdit>("memInfo")->toPlainText().section('\n', 0, 0),
                 QStringLiteral("Total number of images in source folder: 1"));
    QVERIFY(m_dialogs.boxes.isEmpty());
}

void TestMain::enterInSourcePathBrowsesThere()
{
    const QString folder = m_dir->filePath("photos");
    // A folder whose name ends in .jpg must not turn up among the photos. Together with the .png
    // and the hidden file below, it leaves three names to be listed.
    QVERIFY(QDir().mkpath(folder + "/sub.jpg"));
    for (const char* name : {"a.jpg", "B.JPG", "c.jpeg", "d.png", ".hidden.jpg"})
        writeFileBytes(folder + "/" + name, "x");
    // Starting from the Html tab makes the later check for tab 0 mean something: browsing has to
    // bring the Browse Source tab to the front by itself.
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(3);
    QTRY_VERIFY(!child<QPlainTextEdit>("memInfo")->toPlainText().isEmpty());

    QVERIFY(browseTo(*m_main, folder));
    QCOMPARE(child<QTabWidget>("pgctrlMain")->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), child("dirView"));
    QCOMPARE(child<QLineEdit>("txtPath")->text(), folder);
    const auto infoCount = [&] { return child<QPlainTextEdit>("memInfo")->toPlainText().section('\n', 0, 0); };
    // The order disregards case: compared by character code, the capital of "B.JPG" would put it
    // before "a.jpg".
    QCOMPARE(listedNames(), QStringList({"a.jpg", "B.JPG", "c.jpeg"}));
    QCOMPARE(infoCount(), QStringLiteral("Total number of images in source folder: 3"));

    // The list and the panel follow "Also take .jpeg files", both ways.
    auto* jpegFiles = child<QCheckBox>("chkJpegFiles");
    // The comparisons after each change do not wait, so both the list and the panel must have been
    // updated by the time setChecked() returns.
    jpegFiles->setChecked(false);
    QCOMPARE(listedNames(), QStringList({"a.jpg", "B.JPG"}));
    QCOMPARE(infoCount(), QStringLiteral("Total number of images in source folder: 2"));
    jpegFiles->setChecked(true);
    QCOMPARE(listedNames(), QStringList({"a.jpg", "B.JPG", "c.jpeg"}));
    QCOMPARE(infoCount(), QStringLiteral("Total number of images in source folder: 3"));
    // Leaves two photos listed, a.jpg and B.JPG, which the layout worked out below is based on.
    jpegFiles->setChecked(false);

    // The columns edit rewrites the panel, typed or stepped.
    child<tovi::UpDown>("udHTMLColumns")->stepBy(-3);
    // The default of 5 columns less 3 steps gives 2, and the edit has to follow its stepper.
    QCOMPARE(child<QLineEdit>("edHTMLColumns")->text(), QStringLiteral("2"));
    // From the fourth line on, the panel describes the layout: two photos in 2 columns fill one
    // row on one page, and 2 columns of the default thumbnail width of 120 make 240.
    QCOMPARE(child<QPlainTextEdit>("memInfo")->toPlainText().section('\n', 3),
             QStringLiteral("1 page with 2 columns and 1 rows\n"
                            "Total width of thumnailpage will be approximately: 240"));
    QVERIFY(m_dialogs.boxes.isEmpty());

    // A rename the file system refuses is reported with both names.
    auto* view = child<QTreeView>("fileView");
    // setData() uses the edit role by default, as an in-place editor does, so this is a real
    // attempt to rename the file in row 0, a.jpg. It has to fail because B.JPG is already there.
    QVERIFY(!view->model()->setData(view->model()->index(0, 0, view->rootIndex()), "B.JPG"));
    QCOMPARE(m_dialogs.captions(), QStringList({"Tovi"}));
    QCOMPARE(m_dialogs.boxes.at(0).text, QStringLiteral("Cannot rename \"a.jpg\" to \"B.JPG\"."));
    QVERIFY(QFileInfo::exists(folder + "/a.jpg"));
}

// Leaving the source path without pressing Enter is not a request to browse: the text stays as
// typed, the tree stays where it was and no box appears. Pressing Enter on such a path is covered
// by mistypedSourceFolderConfirmed().
void TestMain::missingSourceFolderChangesNothing()
{
    QVERIFY(browseTo(*m_main, m_dir->path()));
    auto* path = child<QLineEdit>("txtPath");
    const QString missing = m_dir->filePath("missing");
    path->setFocus();
    // The leading blanks show that the text is left entirely alone; an edit that tidied its path
    // on losing the focus would fail here.
    path->setText("  " + missing);
    leaveDestination();
    QCOMPARE(path->text(), "  " + missing);
    // The tree's current item tells which folder is really selected, whatever the edit may say.
    QCOMPARE(child<QTreeView>("dirView")->currentIndex().data(QFileSystemModel::FilePathRole).toString(),
             m_dir->path());
    QVERIFY(m_dialogs.boxes.isEmpty());
}

void TestMain::renamingTheSelectedFolder()
{
    QVERIFY(QDir().mkpath(m_dir->filePath("old")));
    QVERIFY(browseTo(*m_main, m_dir->filePath("old")));
    auto* tree = child<QTreeView>("dirView");
    // Renames the folder on disk through the tree's model. The current item then stands for the
    // new name, and the path edit must follow without any waiting.
    QVERIFY(tree->model()->setData(tree->currentIndex(), "new"));
    QCOMPARE(child<QLineEdit>("txtPath")->text(), m_dir->filePath("new"));
    QVERIFY(QFileInfo(m_dir->filePath("new")).isDir());
}

void TestMain::destinationQuestion_data()
{
    QTest::addColumn<QString>("folder"); // under the temporary folder
    QTest::addColumn<bool>("created");
    // Neither "web" nor "web/new" exists yet, so agreeing must create the missing parent as well.
    QTest::newRow("parents made") << "web/new" << true;
    // A folder cannot be made below a plain file, which gives a failure that does not depend on
    // access rights.
    QTest::newRow("under a file") << "file.txt/new" << false;
}

// No answer is scripted, and the first row shows that the question then counts as answered with
// yes. Agreeing either creates the folder, with one box in total, or fails, with a second box that
// reports the failure.
void TestMain::destinationQuestion()
{
    QFETCH(QString, folder);
    QFETCH(bool, created);
    writeFileBytes(m_dir->filePath("file.txt"), "x");
    const QString target = m_dir->filePath(folder);
    auto* dest = child<QLineEdit>("edDestPath");
    dest->setFocus();
    // Blanks and a tab around the path test two things: the messages and the new folder use the
    // trimmed path, while the edit keeps the text exactly as typed.
    dest->setText("  " + target + "\t ");
    leaveDestination();

    QCOMPARE(m_dialogs.boxes.size(), created ? 1 : 2);
    const ScriptedDialogs::Box question = m_dialogs.boxes.at(0);
    QCOMPARE(question.caption, QStringLiteral("Error!"));
    QCOMPARE(question.text, "Error! No such directory!\r\n" + target + "\r\nDo you wish to create it?");
    QCOMPARE(question.icon, QMessageBox::Critical);
    QVERIFY(question.question);
    QCOMPARE(QFileInfo(target).isDir(), created);
    QCOMPARE(dest->text(), "  " + target + "\t ");
    if (!created) {
        const ScriptedDialogs::Box failure = m_dialogs.boxes.at(1);
        QCOMPARE(failure.caption, QStringLiteral("Error creating directory"));
        QCOMPARE(failure.text, "Could not create directory:\r\n" + target);
        QCOMPARE(failure.icon, QMessageBox::Critical);
        QVERIFY(!failure.question);
        // After a failure the focus goes back to the edit, so the path can be corrected. Accepting
        // the question and succeeding has no such check, as the focus may then move on.
        QCOMPARE(QApplication::focusWidget(), dest);
    }
}

void TestMain::destinationNoAsksAgain()
{
    auto* dest = child<QLineEdit>("edDestPath");
    const QString target = m_dir->filePath("later");
    dest->setFocus();
    dest->setText(target);
    // One refusal for each of the two times the edit is left below.
    m_dialogs.answers = {false, false};
    leaveDestination();
    // The focus being back in the edit is also what lets the next leaveDestination() count as
    // leaving it again; otherwise no second question could come.
    QCOMPARE(QApplication::focusWidget(), dest);
    leaveDestination();
    QCOMPARE(QApplication::focusWidget(), dest);
    QCOMPARE(m_dialogs.captions(), QStringList({"Error!", "Error!"}));
    QVERIFY(!QFileInfo::exists(target));

    // Switching to another window is not leaving the edit.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // A focus-out event whose reason is a change of active window must not raise the question.
    // Sending it directly avoids needing a second window, and the number of boxes stays at two.
    QApplication::sendEvent(dest, &away);
    QCOMPARE(m_dialogs.boxes.size(), 2);
}

void TestMain::pressLeavingDestinationDoesNotAct()
{
    QVERIFY(browseTo(*m_main, m_dir->path()));
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(3);
    child<QLineEdit>("edHTMLTitle")->setText("Title");
    auto* create = child<QAbstractButton>("btnCreate");
    auto* dest = child<QLineEdit>("edDestPath");
    dest->setFocus();
    dest->setText(m_dir->filePath("not-yet"));
    m_dialogs.answers = {false};
    // The press takes the focus from the destination, so the question comes up in the middle of
    // the click. Answered with no, the click must come to nothing: the button is not left down, no
    // run writes to the log and the focus is back in the edit.
    QTest::mouseClick(create, Qt::LeftButton);

    QCOMPARE(m_dialogs.captions(), QStringList({"Error!"}));
    QVERIFY(!create->isDown());
    QVERIFY(create->isEnabled());
    QCOMPARE(child<QPlainTextEdit>("memLog")->toPlainText(), QString());
    QCOMPARE(QApplication::focusWidget(), dest);

    // Once the destination exists, the same click starts a run.
    QVERIFY(QDir().mkpath(m_dir->filePath("not-yet")));
    QTest::mouseClick(create, Qt::LeftButton);
    // The second box comes from the run itself, which finds no photos in the temporary folder. Its
    // appearance is the proof that this click did get through.
    QCOMPARE(m_dialogs.captions(), QStringList({"Error!", "Tovi"}));
    QCOMPARE(m_dialogs.boxes.last().text, QStringLiteral("No images found in Sourcepath!"));
    // The run's OK box: no icon, centred on the screen.
    QCOMPARE(m_dialogs.boxes.last().icon, QMessageBox::NoIcon);
    QVERIFY(!m_dialogs.boxes.last().parented);
}

void TestMain::destinationDialog()
{
    auto* dest = child<QLineEdit>("edDestPath");
    // setText() does not move the focus, so the destination check is not involved in this test.
    dest->setText(m_dir->path());
    auto* browse = child<QAbstractButton>("sbtnBrowseDestination");
    // A single answer for two clicks: the first click chooses this folder, the second finds no
    // answer left and counts as cancelled, so the text must stay.
    m_dialogs.folderAnswers = {m_dir->filePath("chosen")};
    browse->click();
    QCOMPARE(dest->text(), m_dir->filePath("chosen"));
    dest->setText("~/missing-folder-of-a-test");
    browse->click();
    // Each request is recorded as the caption, a bar and the folder the dialog starts in. The
    // second starts in none, because the path then in the edit names a folder that does not exist.
    QCOMPARE(m_dialogs.folderRequests,
             QStringList({"Select destination|" + m_dir->path(), "Select destination|"}));
    QCOMPARE(dest->text(), QStringLiteral("~/missing-folder-of-a-test"));
    // How a typed path is understood: "~" stands for the home folder, a relative path is also
    // taken from the home folder rather than the working directory, and an absolute one is left as
    // it is.
    QCOMPARE(tovi::userPath("~/x"), QDir::homePath() + "/x");
    QCOMPARE(tovi::userPath("web/x"), QDir::homePath() + "/web/x");
    QCOMPARE(tovi::userPath("/web/x"), QStringLiteral("/web/x"));
}

void TestMain::sourceDialog()
{
    const QString chosen = m_dir->filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    QVERIFY(browseTo(*m_main, m_dir->path()));
    auto* browse = child<QAbstractButton>("sbtnBrowseSource");
    // Cancelled: nothing moves.
    browse->click();
    QCOMPARE(child<QLineEdit>("txtPath")->text(), m_dir->path());
    m_dialogs.folderAnswers = {chosen};
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(3);
    browse->click();
    // Both dialogs start in the present source folder; cancelling the first one did not change it.
    QCOMPARE(m_dialogs.folderRequests, QStringList({"Select source|" + m_dir->path(), "Select source|" + m_dir->path()}));
    QCOMPARE(child<QLineEdit>("txtPath")->text(), chosen);
    // A run gets its source folder with a slash at the end, whereas the edit shows it without one.
    QCOMPARE(m_main->settingsForRun().sourceFolder, chosen + "/");
    QCOMPARE(child<QTabWidget>("pgctrlMain")->currentIndex(), 0);
}

void TestMain::logTakesNoTyping()
{
    auto* log = child<QPlainTextEdit>("memLog");
    child<QTabWidget>("pgctrlMain")->setCurrentWidget(child("tabLog"));
    log->setFocus();
    // Typing is tried only once the log has the focus, so that the keys cannot be lost merely
    // because it was not ready for them.
    QTRY_VERIFY(log->hasFocus());
    QTest::keyClicks(log, "typed");
    QCOMPARE(log->toPlainText(), QString());
    QVERIFY(log->isReadOnly());
}

// Photos added to or removed from the listed folder reach the list and then the panel.
void TestMain::panelFollowsTheFolder()
{
    const QString folder = m_dir->filePath("card");
    QVERIFY(QDir().mkpath(folder));
    writePhoto(folder + "/a.jpg", 35, 39);
    writePhoto(folder + "/b.jpg", 35, 39);
    QVERIFY(browseTo(*m_main, folder));
    const auto infoCount = [&] { return child<QPlainTextEdit>("memInfo")->toPlainText().section('\n', 0, 0); };
    QCOMPARE(infoCount(), QStringLiteral("Total number of images in source folder: 2"));
    for (const char* name : {"/c.jpg", "/d.jpg", "/e.jpg"})
        writePhoto(folder + name, 35, 39);
    // A file of another kind must not be counted. With the three photos the count goes from 2 to
    // 5, and after a.jpg is removed it has to reach 4; counting the notes would make that 5.
    writeFileBytes(folder + "/notes.txt", "not a photo");
    // News of changes in a folder comes through the event loop some time after the write, so the
    // count is polled rather than compared at once.
    QTRY_COMPARE(infoCount(), QStringLiteral("Total number of images in source folder: 5"));
    QVERIFY(QFile::remove(folder + "/a.jpg"));
    QTRY_COMPARE(infoCount(), QStringLiteral("Total number of images in source folder: 4"));
    QTRY_COMPARE(listedNames(), QStringList({"b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
}

// With albums the panel counts the photos and albums of the whole tree, as a run lists
// them, without holding up the window, and follows changes deep in the tree.
void TestMain::panelCountsAlbums()
{
    const QString top = m_dir->filePath("library");
    // Neither a hidden folder nor one without photos makes an album. That leaves the top with 2
    // photos, 2024 with 1 and Day 2 with 2, which is 5 photos in 3 albums; .hidden/f.jpg is not
    // among them.
    for (const char* folder : {"/2024/Day 2", "/.hidden", "/empty"})
        QVERIFY(QDir().mkpath(top + folder));
    for (const char* photo : {"/a.jpg", "/b.jpg", "/2024/c.jpg", "/2024/Day 2/d.jpg", "/2024/Day 2/e.JPG",
                              "/.hidden/f.jpg"})
        writePhoto(top + photo, 35, 39);
    QVERIFY(browseTo(*m_main, top));
    auto* info = child<QPlainTextEdit>("memInfo");
    QCOMPARE(info->toPlainText().section('\n', 0, 0), QStringLiteral("Total number of images in source folder: 2"));

    // Two columns, so that the albums need different numbers of rows and the panel has to name the
    // largest.
    child<QLineEdit>("edHTMLColumns")->setText("2");
    child<QAbstractButton>("chkAlbums")->setChecked(true);
    // Counted away from the window's thread: nothing is known yet.
    QCOMPARE(info->toPlainText().section('\n', 0, 1),
             QStringLiteral("Total number of images in source folder and its albums: counting...\n"
                            "Albums: counting..."));
    // Pages per album: the top (1 sub-album, 2 photos), 2024 (1 and 1), Day 2 (2 photos).
    const QString counted = QStringLiteral("Total number of images in source folder and its albums: 5\n"
                                           "Albums: 3, the source folder's own included\n"
                                           "\n"
                                           "Current settings will create a gallery with:\n"
                                           "3 pages, one per album, with 2 columns and up to 2 rows\n"
                                           "Total width of thumnailpage will be approximately: 240");
    // The top page has 3 cells, its sub-album and 2 photos, which take 2 rows of 2 columns. The
    // other two pages have 2 cells and need 1 row each, hence "up to 2 rows". The width is 2
    // columns of 120, that is 240.
    QTRY_COMPARE(info->toPlainText(), counted);

    // A photo added two levels down.
    writePhoto(top + "/2024/Day 2/g.jpg", 35, 39);
    QTRY_COMPARE(info->toPlainText().section('\n', 0, 0),
                 QStringLiteral("Total number of images in source folder and its albums: 6"));
    // Off again: the folder's own photos, as before.
    child<QAbstractButton>("chkAlbums")->setChecked(false);
    QCOMPARE(info->toPlainText().section('\n', 0, 0), QStringLiteral("Total number of images in source folder: 2"));
    // On again: the count is known, nothing to wait for.
    child<QAbstractButton>("chkAlbums")->setChecked(true);
    QCOMPARE(info->toPlainText().section('\n', 0, 0),
             QStringLiteral("Total number of images in source folder and its albums: 6"));
}

// A count still under way when the window goes reaches nothing.
void TestMain::albumCountOutlivesTheWindow()
{
    const QString top = m_dir->filePath("library");
    // Forty folders give the count enough to do that it may well be still running when the window
    // is destroyed right after the box is checked.
    for (int i = 0; i < 40; ++i) {
        const QString folder = top + QStringLiteral("/album %1").arg(i);
        QVERIFY(QDir().mkpath(folder));
        writeFileBytes(folder + "/a.jpg", "not read while counting");
    }
    QVERIFY(browseTo(*m_main, top));
    child<QAbstractButton>("chkAlbums")->setChecked(true);
    m_main.reset();
    // The order matters: first the workers must finish, for at most 30 seconds, so that whatever
    // they post is in the queue. The two calls after it deliver those events, and a result
    // addressed to the destroyed window would do its harm there.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// The number is the tab that holds the control, which has to be in front before the control can be
// shown and take the focus.
void TestMain::focusShows_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("dirView") << 0;
    QTest::newRow("fileView") << 0;
    QTest::newRow("memInfo") << 3;
}

// The tree, the list and the information panel look different while they hold the focus.
void TestMain::focusShows()
{
    QFETCH(int, tab);
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(tab);
    QWidget* view = child(QTest::currentDataTag());
    // The source path is a place to park the focus that is available on every tab, so the first
    // picture shows the view without it.
    child("txtPath")->setFocus();
    QTRY_VERIFY(!view->hasFocus());
    const QImage without = view->grab().toImage();
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    const QImage with = view->grab().toImage();
    // Gaining the focus may change the colours but not the size, or the layout would shift as the
    // user moves about.
    QCOMPARE(with.size(), without.size());
    const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
    // The pixel halfway down the left edge lies in the view's frame, which must turn to the
    // highlight colour. The check after it makes sure the frame did not have that colour all
    // along.
    QCOMPARE(with.pixelColor(0, with.height() / 2), highlight);
    QVERIFY(without.pixelColor(0, without.height() / 2) != highlight);
}

void TestMain::preview()
{
    const QString folder = m_dir->filePath("preview");
    QVERIFY(QDir().mkpath(folder));
    writePhoto(folder + "/big.jpg", 3000, 2000);
    writeFileBytes(folder + "/broken.jpg", "not a picture at all");
    QVERIFY(browseTo(*m_main, folder));
    QTRY_COMPARE(listedNames(), QStringList({"big.jpg", "broken.jpg"}));

    auto* view = child<QTreeView>("fileView");
    auto* name = child<QLabel>("txtImageName");
    auto* size = child<QLabel>("txtImageSize");
    auto* image = child<tovi::PictureView>("Image1");

    // Nothing selected: nothing happens.
    view->clearSelection();
    // A point just above the lower left corner of the list is below its two rows, so the double
    // click hits no file and nothing must be previewed.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 5));
    QCOMPARE(name->text(), QString(20, QLatin1Char(' ')));
    QVERIFY(image->picture().isNull());

    view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    QCOMPARE(name->text(), QStringLiteral("big.jpg"));
    QCOMPARE(size->text(), QStringLiteral("3000 x 2000 pixels"));
    const QSize shown = image->picture().size();
    QVERIFY(shown.width() <= image->contentsRect().width());
    QVERIFY(shown.height() <= image->contentsRect().height());
    // Checks the proportions of 3000 x 2000 without dividing. One pixel of height is worth 3000
    // here, so the height may be off by no more than one: for 200 x 133 the difference is 400000 -
    // 399000 = 1000.
    QVERIFY(qAbs(shown.width() * 2000 - shown.height() * 3000) <= 3000);
    QCOMPARE(child<QProgressBar>("pbarImage")->value(), 100);
    QVERIFY(m_dialogs.boxes.isEmpty());

    // A damaged file: the error box, and the preview keeps what it showed.
    view->setCurrentIndex(view->model()->index(1, 0, view->rootIndex()));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    QCOMPARE(m_dialogs.captions(), QStringList({"Tovi"}));
    QCOMPARE(m_dialogs.boxes.at(0).icon, QMessageBox::Critical);
    QVERIFY(m_dialogs.boxes.at(0).text.contains("broken.jpg"));
    QCOMPARE(name->text(), QStringLiteral("big.jpg"));
    QCOMPARE(size->text(), QStringLiteral("3000 x 2000 pixels"));
    QCOMPARE(image->picture().size(), shown);
}

void TestMain::mistypedSourceFolderConfirmed()
{
    QVERIFY(browseTo(*m_main, m_dir->path()));
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(3);
    auto* path = child<QLineEdit>("txtPath");
    const QString missing = m_dir->filePath("misspelt");
    path->setFocus();
    // The blank at the end must not show up in the message, which quotes the path without it.
    path->setText(missing + " ");
    QTest::keyClick(path, Qt::Key_Return);

    QCOMPARE(m_dialogs.captions(), QStringList({"Tovi"}));
    QCOMPARE(m_dialogs.boxes.at(0).text, "The folder \"" + missing + "\" does not exist.");
    QCOMPARE(m_dialogs.boxes.at(0).icon, QMessageBox::Warning);
    QVERIFY(!m_dialogs.boxes.at(0).question);
    // The edit shows the tree's folder again, the one a run would take, ready to retype.
    QCOMPARE(path->text(), m_dir->path());
    QCOMPARE(child<QTreeView>("dirView")->currentIndex().data(QFileSystemModel::FilePathRole).toString(),
             m_dir->path());
    QCOMPARE(m_main->settingsForRun().sourceFolder, m_dir->path() + "/");
    QCOMPARE(QApplication::focusWidget(), path);
    // The whole text is selected, so typing replaces it without having to delete it first.
    QCOMPARE(path->selectedText(), m_dir->path());

    // Blanks around a folder that is there are no mistake.
    QVERIFY(QDir().mkpath(m_dir->filePath("there")));
    path->setText("  " + m_dir->filePath("there") + " ");
    QTest::keyClick(path, Qt::Key_Return);
    // Still the one box from the mistyped folder: the path with blanks around it raised none, and
    // the edit then shows it without them.
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(path->text(), m_dir->filePath("there"));
}

// The in-place editor is open on the list's current item.
static bool renaming(const QTreeView* view)
{
    // indexWidget() returns the open editor of an item as well as a widget placed on it, and null
    // if there is neither or no current item.
    return view->indexWidget(view->currentIndex()) != nullptr;
}

void TestMain::clickOnSelectedFileRenamesNothing()
{
    const QString folder = m_dir->filePath("photos");
    QVERIFY(QDir().mkpath(folder));
    writePhoto(folder + "/a.jpg", 35, 39);
    QVERIFY(browseTo(*m_main, folder));
    QTRY_COMPARE(listedNames(), QStringList({"a.jpg"}));
    auto* view = child<QTreeView>("fileView");
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));
    const QPoint at = view->visualRect(view->currentIndex()).center();
    // A second click on the selected file, slower than a double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The delay keeps the two clicks from being taken as a double click. A slow second click on a
    // selected item is a gesture that item views can take as a request to rename.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 100);
    // The expected result is that the wait runs out. A view opens an editor after such a click
    // only with a delay, so looking once straight after the click would prove nothing.
    QVERIFY(!QTest::qWaitFor([view] { return renaming(view); }, 3 * QApplication::doubleClickInterval()));
    // Renaming as such must still be possible; it is just the click that may not start it.
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(renaming(view));
    // The key goes to the editor, which now has the focus, and closes it without renaming the
    // file.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!renaming(view));
    QCOMPARE(listedNames(), QStringList({"a.jpg"}));
}

// Each row shows a tab, puts the focus on a control, presses keys and states one result. The same
// letter means different things on different tabs, Alt+T for instance, so the tab is part of the
// case. Besides the kinds of result listed below, keys() also knows "filled NAME", for a text that
// must not be empty, and "chooser CAPTION", for a folder dialog that was opened.
void TestMain::keys_data()
{
    QTest::addColumn<int>("tab");          // the tab shown first
    QTest::addColumn<QString>("from");     // the control with the focus
    QTest::addColumn<QString>("keys");     // pressed in turn, each where the focus then is
    // "focus NAME"; "tab N"; "state NAME=VALUE" (controlState); "preview NAME"; "editing";
    // "run" (a gallery made); "opened URL"
    QTest::addColumn<QString>("expected");

    const auto row = [](const char* name, int tab, const char* from, const char* keys, const char* expected) {
        QTest::newRow(name) << tab << QString::fromLatin1(from) << QString::fromLatin1(keys)
                            << QString::fromUtf8(expected);
    };
    row("Tab from the source path to its folder button", 0, "txtPath", "Tab", "focus sbtnBrowseSource");
    row("Tab from the destination to its folder button", 1, "edDestPath", "Tab", "focus sbtnBrowseDestination");
    row("Tab from the overlay check box to the sign", 2, "chkTextOverlay", "Tab", "focus sbtnOverlayInsertCopy");
    row("Tab from the sign to the date", 2, "sbtnOverlayInsertCopy", "Tab", "focus sbtnOverlayInsertDate");
    row("Tab from the date to the overlay text", 2, "sbtnOverlayInsertDate", "Tab", "focus edTextOverlay");
    row("Space on the sign inserts it", 2, "sbtnOverlayInsertCopy", "Space", "state edTextOverlay=\u00a9");
    row("Alt+S to the source path", 3, "edHTMLTitle", "Alt+S", "focus txtPath");
    row("Alt+D to the destination", 1, "edWidthThumb", "Alt+D", "focus edDestPath");

    row("Alt+P prefix", 1, "btnResizeDefaults", "Alt+P", "focus edPrefixThumb");
    row("Alt+X suffix", 1, "btnResizeDefaults", "Alt+X", "focus edSuffixThumb");
    row("Alt+W thumbnail width", 1, "btnResizeDefaults", "Alt+W", "focus edWidthThumb");
    row("Alt+H thumbnail height", 1, "btnResizeDefaults", "Alt+H", "focus edHeightThumb");
    row("Alt+Q thumbnail quality", 1, "btnResizeDefaults", "Alt+Q", "focus tBarQualityThumb");
    row("Alt+N thumbnail enlarging", 1, "btnResizeDefaults", "Alt+N", "state chkNoThumbEnlarge=unchecked");
    // Keys separated by a comma are pressed one after the other. Resizing is chosen first here,
    // and the size box is then reached by its own letter.
    row("Alt+R resize, Alt+I full-size width", 1, "btnResizeDefaults", "Alt+R, Alt+I", "focus edWidthFull");
    row("Alt+R resize, Alt+E full-size height", 1, "btnResizeDefaults", "Alt+R, Alt+E", "focus edHeightFull");
    row("Alt+K keep size", 1, "edPrefixThumb", "Alt+R, Alt+K", "state edWidthFull:enabled=disabled");
    row("Alt+Y full-size quality", 1, "btnResizeDefaults", "Alt+Y", "focus tBarQualityFull");
    row("Alt+L full-size enlarging", 1, "btnResizeDefaults", "Alt+L", "state chkNoFullEnlarge=unchecked");
    row("Alt+U upright", 1, "btnResizeDefaults", "Alt+U", "state chkUpright=unchecked");
    row("Alt+O colour profiles", 1, "btnResizeDefaults", "Alt+O", "state chkColourProfiles=unchecked");
    row("Alt+M smooth", 1, "btnResizeDefaults", "Alt+M", "state rbtnReductionSmooth=checked");
    row("Alt+T fast", 1, "btnResizeDefaults", "Alt+T", "state rbtnReductionFast=checked");
    // Classic is the default, so pressing Alt+A alone would pass even if the key did nothing;
    // Alt+T moves the choice away first. The index.html row below does the same with Alt+O.
    row("Alt+A classic", 1, "btnResizeDefaults", "Alt+T, Alt+A", "state rbtnReductionClassic=checked");
    // Up raises the width from 120 to 121, so finding 120 again shows that the reset did its work.
    row("Alt+F reset", 1, "edPrefixThumb", "Alt+W, Up, Alt+F", "state edWidthThumb=120");

    row("Alt+T text overlay", 2, "edTextOverlay", "Alt+T", "state chkTextOverlay=checked");
    row("Alt+I picture overlay", 2, "edTextOverlay", "Alt+I", "state chkImageOverlay=checked");

    row("Alt+T title", 3, "edHTMLSubtitle", "Alt+T", "focus edHTMLTitle");
    row("Alt+B subtitle", 3, "edHTMLTitle", "Alt+B", "focus edHTMLSubtitle");
    row("Alt+M columns", 3, "edHTMLTitle", "Alt+M", "focus edHTMLColumns");
    row("Alt+U pages, Alt+R rows", 3, "edHTMLTitle", "Alt+U, Alt+R", "focus edHTMLRows");
    row("Alt+A default.asp, Alt+P protection", 3, "edHTMLTitle", "Alt+A, Alt+P", "state chkPasswordProtected=checked");
    row("Alt+O other name", 3, "edHTMLTitle", "Alt+O", "state edThumbpageName:enabled=enabled");
    row("Alt+I index.html", 3, "edHTMLTitle", "Alt+O, Alt+I", "state rbtnThumbPageName1=checked");
    row("Alt+G thumbnail pages only", 3, "edHTMLTitle", "Alt+G", "state chkImageText:enabled=disabled");
    row("Alt+H page per image", 3, "edHTMLTitle", "Alt+G, Alt+H", "state chkImageText:enabled=enabled");
    row("Alt+N image count", 3, "edHTMLTitle", "Alt+N", "state chkImageCountInTitle=checked");
    row("Alt+E comments", 3, "edHTMLTitle", "Alt+E", "state chkImageText=checked");
    row("Alt+W photo details", 3, "edHTMLTitle", "Alt+W", "state chkPhotoDetails=checked");
    // The box is checked by default, but keys() clears it before pressing anything, so checked is
    // the result of the key.
    row("Alt+X load index", 3, "edHTMLTitle", "Alt+X", "state chkLoadIndex=checked");
    row("Alt+L log", 4, "txtPath", "Alt+L", "focus memLog");
    row("Alt+A gallery address", 4, "txtPath", "Alt+A", "focus edGalleryAddress");
    row("Alt+J .jpeg files", 0, "dirView", "Alt+J", "state chkJpegFiles=unchecked");
    row("Alt+A albums", 0, "dirView", "Alt+A", "state chkAlbums=checked");
    row("Alt+M comment on the photo", 0, "dirView", "Alt+M", "focus memPhotoComment");
    row("Alt+Down in the source path", 0, "txtPath", "Alt+Down", "chooser Select source");
    row("Alt+Down in the destination", 3, "edDestPath", "Alt+Down", "chooser Select destination");
    row("Alt+X overlay text", 2, "chkTextOverlay", "Alt+X", "focus edTextOverlay");
    row("Alt+O copyright sign", 2, "chkTextOverlay", "Alt+O", "state edTextOverlay=\u00a9");
    // The text inserted is today's date, so the row asks only that something is there.
    row("Alt+E date", 2, "chkTextOverlay", "Alt+E", "filled edTextOverlay");
    row("Alt+Y page style", 3, "edHTMLTitle", "Alt+Y", "focus rbtnPageStyleClassic");
    row("Alt+Y, Right: modern", 3, "edHTMLTitle", "Alt+Y, Right", "state rbtnPageStyleModern=checked");
    row("Alt+V photo viewer", 3, "edHTMLTitle", "Alt+Y, Right, Alt+V", "state chkPhotoViewer=unchecked");
    row("Alt+L only what changed", 3, "edHTMLTitle", "Alt+L", "state chkUpdate=checked");
    row("Alt+F remove files", 3, "edHTMLTitle", "Alt+F", "state chkClean=checked");
    // The address is joined in a temporary QByteArray that lives until the end of this statement;
    // the lambda copies it into a QString before then.
    row("Alt+H homepage, Enter", 5, "txtPath", "Alt+H, Return",
        QByteArray("opened ").append(tovi::HomepageAddress).constData());

    row("Alt+C on the Html tab", 3, "edHTMLTitle", "Alt+C", "run");
    row("Alt+C on the Browse Source tab", 0, "dirView", "Alt+C", "run");
    row("Alt+C on the Resize tab", 1, "edPrefixThumb", "Alt+C", "run");
    row("Alt+C on the About tab", 5, "txtPath", "Alt+C", "run");

    row("Ctrl+Tab from the tree", 0, "dirView", "Ctrl+Tab", "tab 1");
    row("Ctrl+Tab from the source path", 0, "txtPath", "Ctrl+Tab", "tab 1");
    row("Ctrl+Tab from the log", 4, "memLog", "Ctrl+Tab", "tab 5");
    // Qt reports Tab pressed with Shift as the separate key Backtab, so the sequence has to name
    // that one.
    row("Ctrl+Shift+Tab", 2, "edTextOverlay", "Ctrl+Shift+Backtab", "tab 1");
    row("Ctrl+PgDown from the file list", 0, "fileView", "Ctrl+PgDown", "tab 1");
    // Paging wraps around at both ends: from the last tab to the first here, and from the first to
    // the last in the next row.
    row("Ctrl+PgDown on the last tab", 5, "edDestPath", "Ctrl+PgDown", "tab 0");
    row("Ctrl+PgUp on the first tab", 0, "dirView", "Ctrl+PgUp", "tab 5");
    row("Ctrl+PgUp from the information panel", 3, "memInfo", "Ctrl+PgUp", "tab 2");

    // keys() makes a.jpg the current file beforehand, so one step down leads to b.jpg.
    row("Enter on a file previews it", 0, "fileView", "Down, Return", "preview b.jpg");
    row("Space on a file previews it", 0, "fileView", "Space", "preview a.jpg");
    row("F2 on a file renames it", 0, "fileView", "F2", "editing");
}

void TestMain::keys()
{
    QFETCH(int, tab);
    QFETCH(QString, from);
    QFETCH(QString, keys);
    QFETCH(QString, expected);

    const QString photos = m_dir->filePath("photos");
    // The destination folder is created as well, so leaving its edit or starting a run raises no
    // question about a missing folder.
    QVERIFY(QDir().mkpath(photos) && QDir().mkpath(m_dir->filePath("web")));
    // The two photos have their sides exchanged, 35 x 39 and 39 x 35, so the size shown tells
    // which of them was previewed.
    writePhoto(photos + "/a.jpg", 35, 39, 1);
    writePhoto(photos + "/b.jpg", 39, 35, 2);
    QVERIFY(browseTo(*m_main, photos));
    QTRY_COMPARE(listedNames(), QStringList({"a.jpg", "b.jpg"}));
    child<QLineEdit>("edDestPath")->setText(m_dir->filePath("web"));
    child<QLineEdit>("edHTMLTitle")->setText("Keys");
    // Keeps a run from going on to open the gallery it has made.
    child<QAbstractButton>("chkLoadIndex")->setChecked(false);
    auto* view = child<QTreeView>("fileView");
    view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));

    child<QTabWidget>("pgctrlMain")->setCurrentIndex(tab);
    child(from.toLatin1().constData())->setFocus(Qt::OtherFocusReason);
    // Confirms the starting point. A control that is disabled would not take the focus, and the
    // keys would then go to a different one than the row says.
    QCOMPARE(QApplication::focusWidget(), child(from.toLatin1().constData()));
    const QKeySequence sequence = QKeySequence::fromString(keys);
    // With an empty sequence no key would be pressed, and a row whose result already holds could
    // pass without testing anything.
    QVERIFY(!sequence.isEmpty());
    // A button's Alt key clicks it a moment later, as a pressed and released button.
    const auto buttonsUp = [this] {
        const QList<QAbstractButton*> buttons = m_main->findChildren<QAbstractButton*>();
        return std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
    };
    // The focus is looked up again for each key, because the one before may have moved it: in
    // "Alt+W, Up, Alt+F" the Up key goes to the width box reached by Alt+W. A key sequence holds
    // at most four keys, which limits how long a row can be.
    for (int i = 0; i < sequence.count(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), sequence[i].key(), sequence[i].keyboardModifiers());
        // Without this wait the next key, or the checks below, could come before the click had
        // taken effect.
        QTRY_VERIFY(buttonsUp());
    }

    // Splits at the first blank only, so the detail may contain blanks itself: "chooser Select
    // source" gives "chooser" and "Select source".
    const QString what = expected.section(' ', 0, 0);
    const QString detail = expected.section(' ', 1);
    if (what == "focus") {
        QCOMPARE(QApplication::focusWidget(), child(detail.toLatin1().constData()));
    } else if (what == "tab") {
        QCOMPARE(child<QTabWidget>("pgctrlMain")->currentIndex(), detail.toInt());
    } else if (what == "state") {
        // The part before the first "=" names the control and, after a colon, what to read of it:
        // "edWidthFull:enabled=disabled" asks for "edWidthFull:enabled" and expects "disabled".
        QCOMPARE(controlState(*m_main, detail.section('=', 0, 0)), detail.section('=', 1));
    } else if (what == "preview") {
        QCOMPARE(child<QLabel>("txtImageName")->text(), detail);
        QCOMPARE(child<QLabel>("txtImageSize")->text(), detail == "a.jpg" ? "35 x 39 pixels" : "39 x 35 pixels");
    } else if (what == "editing") {
        QVERIFY(renaming(view));
    } else if (what == "run") {
        QVERIFY(child<QPlainTextEdit>("memLog")->toPlainText().contains("Creation of gallery finished @ "));
        QVERIFY(QFileInfo::exists(m_dir->filePath("web/index.html")));
    } else if (what == "filled") {
        QVERIFY(!controlState(*m_main, detail).isEmpty());
    } else if (what == "chooser") {
        QCOMPARE(m_dialogs.folderRequests.size(), 1);
        QVERIFY(m_dialogs.folderRequests[0].startsWith(detail + "|"));
    } else if (what == "opened") {
        QCOMPARE(m_dialogs.opened, QList<QUrl>({QUrl(detail)}));
    } else {
        // A misspelt kind of result fails its row instead of letting it pass unchecked.
        QFAIL("unknown expectation");
    }
    // None of the rows may raise a message box, not even those that make a whole gallery.
    QVERIFY(m_dialogs.boxes.isEmpty());
}

// Down to 640 x 480 the folders, the progress bar and Stop stay in the window on every
// tab; the tabs' contents scroll instead.
void TestMain::smallScreen()
{
    // The window cannot be made smaller than its layout allows, so if this hint grew past 640 x
    // 480 the resize below could not be fulfilled.
    QVERIFY(m_main->minimumSizeHint().width() <= 640);
    QVERIFY(m_main->minimumSizeHint().height() <= 480);
    m_main->resize(640, 480);
    QTRY_COMPARE(m_main->size(), QSize(640, 480));
    auto* tabs = child<QTabWidget>("pgctrlMain");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        // Lets the layout of the tab just shown settle before positions and sizes are read.
        QCoreApplication::processEvents();
        for (const char* name : {"txtPath", "sbtnBrowseSource", "edDestPath", "sbtnBrowseDestination",
                                 "pBarResize", "btnStop", "pgctrlMain"}) {
            QWidget* control = child(name);
            QVERIFY2(control->isVisible(), name);
            // The controls sit in different parents, so each position is converted to window
            // coordinates before it is compared with the window's area. isVisible() alone does not
            // suffice: it is also true for a control that lies outside the window.
            const QRect shown(control->mapTo(m_main.get(), QPoint(0, 0)), control->size());
            QVERIFY2(m_main->rect().contains(shown), name);
            // Being inside the window is not enough either; a control squeezed below its minimum
            // width would cut off its content.
            QVERIFY2(control->width() >= control->minimumSizeHint().width(), name);
        }
        // A tab's page never lies beyond the tab control.
        QWidget* page = tabs->currentWidget();
        QVERIFY(QRect(QPoint(0, 0), tabs->size()).contains(QRect(page->mapTo(tabs, QPoint(0, 0)), page->size())));
    }
    // What does not fit scrolls.
    tabs->setCurrentWidget(child("tabHtml"));
    // A visible scroll bar shows that the page really is taller than the space it has at this
    // size, so the checks above did not pass merely because everything fitted.
    QTRY_VERIFY(child<QScrollArea>("scrollHtml")->verticalScrollBar()->isVisible());
}

// Supplies main(), which creates the application object the widgets need and runs the tests. The
// .moc file is included below because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
