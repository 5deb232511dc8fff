/*
 * Drives the real main window through its controls and checks what is read from and written to the
 * settings file. A test typically prepares a store, opens the window, compares control states,
 * changes something, closes, and then parses the file or opens a second window on it. The path in
 * m_path ties these steps together, so a store has to be written before the window is built.
 * Questions, warnings and the font, colour and picture dialogs are answered from queues in
 * m_dialogs, which must be filled before the click that raises them. The home folder is a
 * temporary one shared by the whole run, while the settings path is set anew for each test.
 */
#include "WindowFixture.h"
#include "settings/RegFiles.h"
#include "settings/SettingsStore.h"
#include "settings/StoredOptions.h"
#include "support/FolderSnapshot.h"
#include "support/ImageFixtures.h"
#include "support/Photos.h"
#include "support/TestFiles.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QDir>
#include <QScopeGuard>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using tovi::Main;

namespace {

// Key lines as they stand in the file, brackets included. They serve both as input for
// writeStore() and as expected output, so a change of the key path has to be made here and in the
// few key lines spelled out in the tests.
const QString mainKey = "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi]";
const QString thumbKey = "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Thumb]";
const QString fullKey = "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Full]";
const QString htmlKey = "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\HTML]";

} // namespace

// The options kept between starts, through the real window: loaded as it is built,
// saved soon after a change and at its close into a file in a temporary folder. Boxes
// answered by ScriptedDialogs.
class TestMainSettings : public WindowFixture {
    Q_OBJECT
private slots:
    // Qt Test calls these three by name: initTestCase() once before the tests, init() and
    // cleanup() around each test, and around each row of a test with data.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the test of the same name. It runs once, before
    // init() of the first row, so it can't use paths in the test's own folder; such rows hold
    // placeholders that the test replaces.
    void firstStart_data();
    void firstStart();
    void firstRunMakesItsOwnFolder_data();
    void firstRunMakesItsOwnFolder();
    void firstCloseWritesEveryValue();
    void windowPlaceAndTabKept();
    void changedOptionsSurvive();
    void changesSavedWithoutAClose_data();
    void changesSavedWithoutAClose();
    void notStoredStartAsDesigned();
    void storedValues_data();
    void storedValues();
    void messages_data();
    void messages();
    void missingFolders_data();
    void missingFolders();
    void foldersTypedFromTheHomeFolder();
    void closeDuringARunSavesAtOnce_data();
    void closeDuringARunSavesAtOnce();
    void failedSaveStillCloses();
    // Last: the application's quit leaves it unable to run event loops.
    void sessionEndSavesOnlyWhatChanged();

private:
    // An empty path opens the window without an options file, which shows the designed values and
    // keeps nothing.
    void open(const QString& settingsPath) { openWindow(settingsPath); }
    void open() { openWindow(m_path); }
    // Closes the window as a user would and then destroys it, so that the next open() has to take
    // its values from the file.
    void closeWindow();
    // "Section|Name" of the written file: a text as it is, a DWORD in decimal.
    QString written(const QString& what) const;
    // Has to be called before open(), because the options are loaded while the window is built.
    void writeStore(const QStringList& lines);

    // One home folder for the whole run. A test that puts something in it must remove it again, or
    // later tests and rows would find it.
    QTemporaryDir m_home;
    // The settings file of the current test. init() sets it, and written(), writeStore() and
    // open() without an argument use it.
    QString m_path;
};

void TestMainSettings::initTestCase()
{
    // Belt and braces: nothing here may reach the user's own settings.
    QVERIFY(m_home.isValid());
    // The folder is made although it should stay empty: cleanup() looks into it after each test to
    // see that nothing was saved in the default place.
    QVERIFY(QDir().mkpath(m_home.filePath("config")));
    // Set before a window exists, since the default source and destination folders are derived
    // from the home folder. The final comparison proves that Qt really takes the home folder from
    // this variable.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
    QCOMPARE(QDir::homePath(), m_home.path());
}

void TestMainSettings::init()
{
    // The reset comes first because the path below is built from the fixture's folder. The folders
    // config/Norvane are deliberately not made here: firstStart() checks that loading doesn't
    // create them, and writeStore() makes them when a test needs a file.
    resetFixture();
    m_path = m_dir->filePath("config/Norvane/Tovi.reg");
}

void TestMainSettings::cleanup()
{
    // The window goes before the check, so that anything written while it is destroyed is noticed
    // as well.
    m_main.reset();
    // The store of each test stays in its own folder.
    QVERIFY(QDir(m_home.filePath("config")).isEmpty());
}

void TestMainSettings::closeWindow()
{
    // close() returns false when the window refuses. A failed check leaves only this helper,
    // before the reset; it marks the test as failed, but the calling test goes on.
    QVERIFY(m_main->close());
    QVERIFY(!m_main->isVisible());
    m_main.reset();
}

QString TestMainSettings::written(const QString& what) const
{
    // The section may be empty, which means the main key itself: "|SourceDir" reads SourceDir
    // there, while "Resize\Thumb|Width" reads Width two keys further down.
    const QStringList parts = what.split('|');
    // The file is read and parsed anew at each call, so a test can poll this method until a
    // delayed save has arrived.
    const tovi::ParsedRegistryFile file = tovi::parseRegistryFile(fileBytes(m_path));
    const QString path = parts[0].isEmpty() ? tovi::MainKeyPath : tovi::MainKeyPath + '\\' + parts[0];
    const tovi::RegistryKey* key = file.tree.findKey(path);
    const tovi::RegistryValue* value = key ? key->value(parts[1]) : nullptr;
    if (!value)
        return "<none>";
    // The number is tried first and given in decimal, so dword:00000050 comes back as "80". A text
    // "80" gives the same result, which means that this method alone can't tell the two kinds
    // apart.
    if (const auto number = value->dwordData())
        return QString::number(*number);
    return value->textData().value_or("<other kind>");
}

void TestMainSettings::writeStore(const QStringList& lines)
{
    // init() leaves the folder of the settings file unmade, so it is created here before the file
    // can be written.
    QVERIFY(QDir().mkpath(QFileInfo(m_path).path()));
    writeFileBytes(m_path, regFile(lines));
}

void TestMainSettings::firstStart_data()
{
    QTest::addColumn<QString>("control");
    // "designed" is the state of a window opened without an options file, "firstStart" the state
    // of one given a path where no file exists yet.
    QTest::addColumn<QString>("designed");
    QTest::addColumn<QString>("firstStart");
    // A name with ":enabled" asks state() whether the control is enabled, not what it holds. The
    // plain name and the suffixed one are therefore separate rows.
    const QList<std::array<QString, 3>> rows = {
        // Where the store's defaults differ from the designed values.
        {"edWidthThumb", "120", "200"},
        {"edHeightThumb", "120", "200"},
        {"rbtnResizeFull", "unchecked", "checked"},
        {"rbtnKeepSize", "checked", "unchecked"},
        {"edWidthFull", "500", "600"},
        {"edHeightFull", "500", "600"},
        {"edWidthFull:enabled", "enabled", "enabled"},
        {"edHeightFull:enabled", "enabled", "enabled"},
        {"tBarQualityFull", "100", "80"},
        {"edQualityFull", "100", "80"},
        {"chkHTMLPages", "unchecked", "checked"},
        {"edHTMLRows:enabled", "disabled", "enabled"},
        {"udHTMLRows:enabled", "disabled", "enabled"},
        {"chkImageCountInTitle", "unchecked", "checked"},
        // Where they are the same.
        {"edPrefixThumb", "", ""},
        {"edSuffixThumb", "_tn", "_tn"},
        {"tBarQualityThumb", "80", "80"},
        {"edQualityThumb", "80", "80"},
        {"chkNoThumbEnlarge", "checked", "checked"},
        {"chkNoFullEnlarge", "checked", "checked"},
        {"chkUpright", "checked", "checked"},
        {"chkColourProfiles", "checked", "checked"},
        {"rbtnReductionClassic", "checked", "checked"},
        {"chkTextOverlay", "unchecked", "unchecked"},
        {"edTextOverlay", "", ""},
        {"txtOverlayFontName", "Arial", "Arial"},
        {"txtOverlayFontSize", "14", "14"},
        {"txtOverlayFontStyle", "Normal", "Normal"},
        {"rbtnHTMLForFullImages", "checked", "checked"},
        {"chkImageText", "unchecked", "unchecked"},
        {"chkImageText:enabled", "enabled", "enabled"},
        {"edHTMLColumns", "5", "5"},
        {"edHTMLRows", "6", "6"},
        {"rbtnThumbPageName1", "checked", "checked"},
        {"edThumbpageName", "", ""},
        {"edThumbpageName:enabled", "disabled", "disabled"},
        {"chkPasswordProtected:enabled", "disabled", "disabled"},
        {"chkLoadIndex", "checked", "checked"},
        {"rbtnPageStyleClassic", "checked", "checked"},
        {"btnCreate:enabled", "enabled", "enabled"},
        {"txtPath", QDir::homePath(), QDir::homePath()},
        // Never the home folder itself.
        {"edDestPath", QDir::homePath() + "/Pictures/Tovi Gallery", QDir::homePath() + "/Pictures/Tovi Gallery"},
    };
    // The control's name doubles as the row's name, so a failure names the control directly.
    for (const auto& [control, designed, firstStart] : rows)
        QTest::newRow(control.toLatin1().constData()) << control << designed << firstStart;
}

void TestMainSettings::firstStart()
{
    QFETCH(QString, control);
    // An empty path first: the store's defaults must not show here. For edWidthThumb this start
    // expects 120 and the next one 200.
    open(QString());
    QTEST(state(control), "designed");
    m_main.reset();

    // Now with a path but no file, which is what a user's first start looks like.
    open();
    QTEST(state(control), "firstStart");
    QVERIFY(m_dialogs.boxes.isEmpty());
    // The default gallery folder doesn't exist yet, but it was never stored, so the status bar
    // must not report it as a missing stored folder.
    QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(), QString());
    // Loading writes nothing: the file appears at the first close.
    QVERIFY(!QFileInfo::exists(QFileInfo(m_path).path()));
}

void TestMainSettings::firstRunMakesItsOwnFolder_data()
{
    QTest::addColumn<bool>("yes"); // the answer to making the folder
    QTest::newRow("Yes makes it and runs") << true;
    QTest::newRow("No runs nothing") << false;
}

void TestMainSettings::firstRunMakesItsOwnFolder()
{
    QFETCH(bool, yes);
    // Runs on each way out, a failed check included. The home folder outlives the row, and a
    // gallery left by the Yes row would break the check in the No row that it doesn't exist yet.
    const auto removeMade = qScopeGuard([] {
        QDir(QDir::homePath() + "/Pictures").removeRecursively();
        QFile::remove(QDir::homePath() + "/a.jpg");
    });
    const QString gallery = QDir::homePath() + "/Pictures/Tovi Gallery";
    // On a first start the source is the home folder, so a photo placed there is what the run
    // works on.
    writePhoto(QDir::homePath() + "/a.jpg", 60, 40, 1);
    open();
    QCOMPARE(state("edDestPath"), gallery);
    QVERIFY(!QFileInfo::exists(gallery));
    child<QLineEdit>("edHTMLTitle")->setText("First");
    // Queued before the click: the question comes up while click() is still running, and the
    // checks below expect the run to be over when it returns.
    m_dialogs.answers = {yes};
    child<QAbstractButton>("btnCreate")->click();
    QStringList texts;
    for (const ScriptedDialogs::Box& box : m_dialogs.boxes)
        texts << box.text;
    // The whole list is compared, so a second box, such as an error from the run itself, fails the
    // test too.
    QCOMPARE(texts, QStringList{"Error! No such directory!\r\n" + gallery + "\r\nDo you wish to create it?"});
    QCOMPARE(QFileInfo::exists(gallery + "/index.html"), yes);
    // With No the folder must not be left behind empty, and the log checked next must stay empty
    // because no run was started.
    QCOMPARE(QFileInfo::exists(gallery), yes);
    QCOMPARE(child<QPlainTextEdit>("memLog")->toPlainText().isEmpty(), !yes);
    closeWindow();
}

void TestMainSettings::windowPlaceAndTabKept()
{
    open();
    // Taken before the resize, to be compared at the end with a window that has no options file.
    const QSize designed = m_main->size();
    m_main->resize(660, 500);
    // The window system may apply a new size later, so the check waits for it. Closing earlier
    // could store the old size.
    QTRY_COMPARE(m_main->size(), QSize(660, 500));
    child<QTabWidget>("pgctrlMain")->setCurrentIndex(3);
    closeWindow();
    // Beside the options, not in them.
    QVERIFY(QFileInfo::exists(QFileInfo(m_path).dir().filePath("Tovi-window.ini")));
    // Looks at the raw text without regard to case, so a geometry entry is found under whatever
    // key or spelling it might be written.
    QVERIFY(!QString::fromUtf8(fileBytes(m_path)).contains("geometry", Qt::CaseInsensitive));

    open();
    QCOMPARE(m_main->size(), QSize(660, 500));
    QCOMPARE(child<QTabWidget>("pgctrlMain")->currentIndex(), 3);
    closeWindow();

    // Without an options file nothing is kept.
    open(QString());
    // The file with the kept size still exists at this point. Designed size and first tab
    // therefore show that a window with no options path doesn't look for it.
    QCOMPARE(m_main->size(), designed);
    QCOMPARE(child<QTabWidget>("pgctrlMain")->currentIndex(), 0);
}

void TestMainSettings::firstCloseWritesEveryValue()
{
    // Nothing is changed between open and close: an ordinary first close writes the file anyway.
    // When the application quits, an unchanged window writes none, see
    // sessionEndSavesOnlyWhatChanged().
    open();
    closeWindow();
    // Line by line, so a difference shows where it is.
    const auto lines = [](const QByteArray& bytes) { return QString::fromUtf8(bytes).split("\r\n"); };
    // The order of keys and values is checked along with their contents. Numbers are hexadecimal,
    // so c8 is the 200 and 258 the 600 that firstStart() expects in the size edits, 50 is quality
    // 80 and 0e is font size 14. A new option has to be added here at the place where it is
    // written.
    QCOMPARE(lines(fileBytes(m_path)), lines(regFile({
        mainKey,
        "\"SourceDir\"=\"" + QDir::homePath() + "\"",
        "\"DestinationDir\"=\"" + QDir::homePath() + "/Pictures/Tovi Gallery\"",
        "\"bJpegFiles\"=dword:00000001",
        "\"bAlbums\"=dword:00000000",
        "",
        thumbKey,
        "\"Width\"=dword:000000c8",
        "\"Height\"=dword:000000c8",
        "\"Prefix\"=\"\"",
        "\"Suffix\"=\"_tn\"",
        "\"Quality\"=dword:00000050",
        "\"NoThumbEnlarge\"=dword:00000001",
        "",
        fullKey,
        "\"bResize\"=dword:00000001",
        "\"Width\"=dword:00000258",
        "\"Height\"=dword:00000258",
        "\"NoFullEnlarge\"=dword:00000001",
        "\"Quality\"=dword:00000050",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\TextOverlay]",
        "\"Enabled_Full\"=dword:00000000",
        "\"Text\"=\"\"",
        "\"FontName\"=\"Arial\"",
        "\"FontSize\"=dword:0000000e",
        "",
        htmlKey,
        "\"bImageHTML\"=dword:00000001",
        "\"bComments\"=dword:00000000",
        "\"bImageCountInTitle\"=dword:00000001",
        "\"bMultiPages\"=dword:00000001",
        "\"bLoadIndex\"=dword:00000001",
        "\"bUpdate\"=dword:00000000",
        "\"bClean\"=dword:00000000",
        "\"Columns\"=dword:00000005",
        "\"Rows\"=dword:00000006",
        "\"IndexType\"=dword:00000001",
        "\"ThumbIndexName\"=\"\"",
        "\"PageStyle\"=dword:00000000",
        "\"bPhotoViewer\"=dword:00000001",
        "\"bPhotoDetails\"=dword:00000000",
        "\"bPhotoCaptions\"=dword:00000000",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Large]",
        "\"bLarge\"=dword:00000001",
        "\"Width\"=dword:00000800",
        "\"Height\"=dword:00000800",
        "",
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize]",
        "\"bUpright\"=dword:00000001",
        "\"bColourProfiles\"=dword:00000001",
        "\"bPrivateData\"=dword:00000000",
        "\"Reduction\"=dword:00000000",
        "",
    })));
    QVERIFY(m_dialogs.boxes.isEmpty());
}

void TestMainSettings::changedOptionsSurvive()
{
    // Both folders have to exist, since a stored folder that can't be found is replaced by a
    // default at the next start.
    const QString photos = m_dir->filePath("photos");
    const QString web = m_dir->filePath("web");
    QVERIFY(QDir().mkpath(photos));
    QVERIFY(QDir().mkpath(web));
    writePhoto(photos + "/a.jpg", 40, 30);

    open();
    QVERIFY(browseTo(*m_main, photos));
    child<QLineEdit>("edDestPath")->setText(web);
    child<QSpinBox>("edWidthThumb")->setValue(150);
    child<QSpinBox>("edHeightThumb")->setValue(90);
    child<QLineEdit>("edPrefixThumb")->setText("t_");
    child<QLineEdit>("edSuffixThumb")->setText("");
    // Only the slider is moved; after the restart both it and its edit must show 55. The full-size
    // quality goes the other way: 95 is typed into the edit and the slider has to follow.
    child<QSlider>("tBarQualityThumb")->setValue(55);
    child<QAbstractButton>("chkNoThumbEnlarge")->setChecked(false);
    // Keeping the size disables the full-size edits, yet the values set next must be saved. The
    // second window expects 1024 and 768 in edits that are disabled.
    child<QAbstractButton>("rbtnKeepSize")->setChecked(true);
    child<QSpinBox>("edWidthFull")->setValue(1024);
    child<QSpinBox>("edHeightFull")->setValue(768);
    child<QAbstractButton>("chkNoFullEnlarge")->setChecked(false);
    child<QLineEdit>("edQualityFull")->setText("95");
    child<QAbstractButton>("chkUpright")->setChecked(false);
    child<QAbstractButton>("chkColourProfiles")->setChecked(false);
    child<QAbstractButton>("rbtnReductionSmooth")->setChecked(true);
    child<QAbstractButton>("chkTextOverlay")->setChecked(true);
    // Quotes and a backslash have to be escaped in the file and the sign is outside ASCII, so this
    // text tests quoting and encoding in both directions.
    child<QLineEdit>("edTextOverlay")->setText("© \"Ana\" \\ 2026");
    tovi::OverlayFont font;
    font.face = "DejaVu Serif";
    font.points = 22;
    // Bold and red are chosen although they aren't stored: the second window must show neither,
    // while face and size come back.
    font.bold = true;
    font.color = qRgb(255, 0, 0);
    m_dialogs.fontAnswers << font;
    child<QAbstractButton>("btnOverlayFont")->click();
    QCOMPARE(state("txtOverlayFontStyle"), "Bold ");
    // With no full-size pages the image text option is disabled. It is checked after that all the
    // same, to show that a disabled option keeps its value over a restart.
    child<QAbstractButton>("rbtnNoFullsize")->setChecked(true);
    child<QAbstractButton>("chkImageText")->setChecked(true);
    child<QAbstractButton>("chkHTMLPages")->setChecked(false);
    child<QAbstractButton>("chkLoadIndex")->setChecked(false);
    child<QLineEdit>("edHTMLColumns")->setText("3");
    child<QLineEdit>("edHTMLRows")->setText("9");
    child<QAbstractButton>("rbtnThumbPageName3")->setChecked(true);
    child<QLineEdit>("edThumbpageName")->setText("start.htm");
    child<QAbstractButton>("chkImageCountInTitle")->setChecked(false);
    closeWindow();

    open();
    // Each entry is "control=state" and is cut at the first equals sign. The name is used to ask
    // the new window, and the answer is put together in the same form.
    const QStringList expected = {
        "txtPath=" + photos, "edDestPath=" + web, "edWidthThumb=150", "edHeightThumb=90",
        "edPrefixThumb=t_", "edSuffixThumb=", "tBarQualityThumb=55", "edQualityThumb=55",
        "chkNoThumbEnlarge=unchecked", "rbtnKeepSize=checked", "edWidthFull:enabled=disabled",
        "edWidthFull=1024", "edHeightFull=768", "chkNoFullEnlarge=unchecked", "tBarQualityFull=95",
        "edQualityFull=95", "chkUpright=unchecked", "chkColourProfiles=unchecked",
        "rbtnReductionSmooth=checked", "chkTextOverlay=checked", "edTextOverlay=© \"Ana\" \\ 2026",
        "txtOverlayFontName=DejaVu Serif", "txtOverlayFontSize=22", "rbtnNoFullsize=checked",
        "chkImageText:enabled=disabled", "chkImageText=checked", "chkHTMLPages=unchecked",
        "edHTMLRows:enabled=disabled", "chkLoadIndex=unchecked", "edHTMLColumns=3", "edHTMLRows=9",
        "rbtnThumbPageName3=checked", "edThumbpageName:enabled=enabled", "edThumbpageName=start.htm",
        "chkImageCountInTitle=unchecked",
        // The font's style and colour are not kept: regular, in the designed black.
        "txtOverlayFontStyle=Normal",
    };
    QStringList actual;
    for (const QString& line : expected)
        actual << line.section('=', 0, 0) + '=' + state(line.section('=', 0, 0));
    // One comparison of both lists, so a failure names the control in the first entry that
    // differs.
    QCOMPARE(actual, expected);
    // The font was chosen in red above, so black here shows that the colour was dropped and not
    // carried over.
    QCOMPARE(child("pnTextOverlayFontColor")->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(child("pnTextOverlayBorderColor")->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The panel counts the stored folder's photo once its listing has arrived.
    QTRY_VERIFY(child<QPlainTextEdit>("memInfo")->toPlainText().startsWith(
        "Total number of images in source folder: 1\n"));
    QVERIFY(m_dialogs.boxes.isEmpty());
}

void TestMainSettings::changesSavedWithoutAClose_data()
{
    // The rows cover one control of each sort, since each sort reports its changes in its own way
    // and any of them could fail to start the delayed save.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");   // "checked", a number, a text; %photos the photos' folder
    QTest::addColumn<QString>("saved"); // "Section|Name=value" as written() gives it
    QTest::newRow("a spin box") << "edWidthThumb" << "150" << "Resize\\Thumb|Width=150";
    QTest::newRow("a check box") << "chkNoThumbEnlarge" << "unchecked" << "Resize\\Thumb|NoThumbEnlarge=0";
    QTest::newRow("a radio button") << "rbtnKeepSize" << "checked" << "Resize\\Full|bResize=0";
    QTest::newRow("a choice of radio buttons") << "rbtnPageStyleModern" << "checked" << "HTML|PageStyle=1";
    QTest::newRow("a track bar") << "tBarQualityThumb" << "55" << "Resize\\Thumb|Quality=55";
    QTest::newRow("a typed text") << "edPrefixThumb" << "t_" << "Resize\\Thumb|Prefix=t_";
    QTest::newRow("an up-down's edit") << "edHTMLColumns" << "3" << "HTML|Columns=3";
    // The value is the face that the font dialog will answer, as the button itself has no value to
    // set.
    QTest::newRow("the font dialog") << "btnOverlayFont" << "DejaVu Serif" << "TextOverlay|FontName=DejaVu Serif";
    QTest::newRow("the source folder") << "txtPath" << "%photos" << "|SourceDir=%photos";
    QTest::newRow("the destination") << "edDestPath" << "%photos" << "|DestinationDir=%photos";
}

void TestMainSettings::changesSavedWithoutAClose()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, saved);
    const QString photos = m_dir->filePath("photos");
    QVERIFY(QDir().mkpath(photos));
    // The table was filled before this row's folder was known, so the placeholder is replaced
    // here, in the input and in the expected value.
    value.replace("%photos", photos);
    saved.replace("%photos", photos);

    open();
    QWidget* widget = child(control.toLatin1().constData());
    // The kind of widget decides how it is changed. txtPath is picked out by name ahead of the
    // line edits, because its folder goes through browseTo(). A button that can't be checked falls
    // through to the last branch.
    if (auto* spinBox = qobject_cast<QSpinBox*>(widget)) {
        spinBox->setValue(value.toInt());
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setValue(value.toInt());
    } else if (control == "txtPath") {
        QVERIFY(browseTo(*m_main, value));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable()) {
        button->setChecked(value == "checked");
    } else {
        // Only the font button is left for this branch. A new row with another plain button would
        // need a branch of its own.
        tovi::OverlayFont font;
        font.face = value;
        m_dialogs.fontAnswers << font;
        QTest::mouseClick(widget, Qt::LeftButton);
        // An empty queue proves that the click opened the dialog and took the answer.
        QVERIFY(m_dialogs.fontAnswers.isEmpty());
    }
    // Saved once the change has rested, with no close: a session's end that sends SIGTERM
    // loses nothing older.
    QTRY_COMPARE_WITH_TIMEOUT(written(saved.section('=', 0, 0)), saved.section('=', 1), 10000);
    // The window is still open, so the value in the file can't have come from the save at the
    // close.
    QVERIFY(m_main->isVisible());
    QVERIFY(m_dialogs.boxes.isEmpty());
    // Every other value is written with it, at its first-start value.
    QCOMPARE(written("Resize\\Full|Width"), "600");
}

void TestMainSettings::notStoredStartAsDesigned()
{
    const QString gif = m_dir->filePath("logo.gif");
    QVERIFY(fixtures::writeGif(gif, fixtures::twoColourGif(4, 4)));
    open();
    child<QLineEdit>("edHTMLTitle")->setText("Trip");
    child<QLineEdit>("edHTMLSubtitle")->setText("Summer");
    // The password box is enabled only with this page name, so the name is chosen before the box
    // is checked.
    child<QAbstractButton>("rbtnThumbPageName2")->setChecked(true);
    child<QAbstractButton>("chkPasswordProtected")->setChecked(true);
    child<QLineEdit>("edPassword")->setText("secret");
    child<QAbstractButton>("chkImageOverlay")->setChecked(true);
    m_dialogs.pictureAnswers << gif;
    // The click takes the picture queued above; the check of edOverlayPicture further down proves
    // that it arrived before the window is closed.
    child<QAbstractButton>("BitBtn1")->click();
    m_dialogs.colorAnswers << QColor(Qt::green);
    child<QAbstractButton>("btnTextOverlayBorderColor")->click();
    QCOMPARE(state("edOverlayPicture"), gif);
    closeWindow();
    const QByteArray file = fileBytes(m_path);
    // The raw bytes are searched, so these texts are found under any key, even one that nobody
    // reads back.
    QVERIFY(!file.contains("Trip") && !file.contains("Summer") && !file.contains("secret"));
    QVERIFY(!file.contains("logo.gif"));

    open();
    // The page name is the one choice here that does come back, as it is stored in IndexType. It
    // also enables the password box, so the unchecked state shows that the password option itself
    // wasn't kept.
    const QStringList expected = {"edHTMLTitle=",          "edHTMLSubtitle=",
                                  "rbtnThumbPageName2=checked", "chkPasswordProtected=unchecked",
                                  "edPassword=",           "edPassword:enabled=disabled",
                                  "chkImageOverlay=unchecked", "edOverlayPicture="};
    QStringList actual;
    for (const QString& line : expected)
        actual << line.section('=', 0, 0) + '=' + state(line.section('=', 0, 0));
    QCOMPARE(actual, expected);
    // Green was chosen before the close; white is the designed colour.
    QCOMPARE(child("pnTextOverlayBorderColor")->palette().color(QPalette::Window), QColor(Qt::white));
    // The picture dialog starts afresh too.
    m_dialogs.pictureRequests.clear();
    child<QAbstractButton>("BitBtn1")->click();
    // The list holds exactly one request with an empty text. An empty list would mean that the
    // dialog was never asked for.
    QCOMPARE(m_dialogs.pictureRequests, QStringList() << QString());
}

void TestMainSettings::storedValues_data()
{
    QTest::addColumn<QStringList>("stored");  // the file's lines
    // Entries are applied after the start has been checked, so "shown" describes the stored values
    // and "written" the result of the typing.
    QTest::addColumn<QStringList>("typed");   // "control=text" set before the close
    QTest::addColumn<QStringList>("shown");   // "control=state" after the start
    QTest::addColumn<QStringList>("written"); // "Section|Name=value" after the close

    // A number above 3 counts as the third choice and is brought back into range at the close: 7
    // is read, the third button is checked and 3 is written.
    QTest::newRow("IndexType 7 is \"Other:\", written as 3")
        << QStringList{htmlKey, "\"IndexType\"=dword:00000007", "\"ThumbIndexName\"=\"start.htm\""}
        << QStringList{}
        << QStringList{"rbtnThumbPageName3=checked", "edThumbpageName:enabled=enabled",
                       "edThumbpageName=start.htm", "btnCreate:enabled=enabled"}
        << QStringList{"HTML|IndexType=3", "HTML|ThumbIndexName=start.htm"};
    // There is no Reduction value here, so the earlier flag decides: bSmoothReduction 1 selects
    // smooth and is written as Reduction 1. The flag stays in the file, and the absent
    // bColourProfiles takes its default of 1.
    QTest::newRow("the photo options under Resize")
        << QStringList{"[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize]", "\"bUpright\"=dword:00000000",
                       "\"bSmoothReduction\"=dword:00000001"}
        << QStringList{}
        << QStringList{"chkUpright=unchecked", "chkColourProfiles=checked", "rbtnReductionSmooth=checked"}
        << QStringList{"Resize|bUpright=0", "Resize|bColourProfiles=1", "Resize|Reduction=1",
                       "Resize|bSmoothReduction=1"};
    // With both present Reduction wins: 2 selects fast although the flag asks for smooth.
    QTest::newRow("Reduction over the earlier flag")
        << QStringList{"[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize]", "\"Reduction\"=dword:00000002",
                       "\"bSmoothReduction\"=dword:00000001"}
        << QStringList{}
        << QStringList{"rbtnReductionFast=checked", "rbtnReductionSmooth=unchecked"}
        << QStringList{"Resize|Reduction=2"};
    QTest::newRow("IndexType 2 is \"default.asp\"")
        << QStringList{htmlKey, "\"IndexType\"=dword:00000002"} << QStringList{}
        << QStringList{"rbtnThumbPageName2=checked", "chkPasswordProtected:enabled=enabled",
                       "chkPasswordProtected=unchecked", "edPassword:enabled=disabled"}
        << QStringList{"HTML|IndexType=2"};
    // The state is still stored as 3 at the close. Only the Create button is held back until a
    // name is given.
    QTest::newRow("\"Other:\" stored without a name keeps Create off")
        << QStringList{htmlKey, "\"IndexType\"=dword:00000003"} << QStringList{}
        << QStringList{"rbtnThumbPageName3=checked", "btnCreate:enabled=disabled"}
        << QStringList{"HTML|IndexType=3"};
    // Text that is no number falls back to the defaults 5 and 6, not to the 3 and 4 that were
    // loaded.
    QTest::newRow("columns text abc written as 5")
        << QStringList{htmlKey, "\"Columns\"=dword:00000003", "\"Rows\"=dword:00000004"}
        << QStringList{"edHTMLColumns=abc", "edHTMLRows=x"}
        << QStringList{"edHTMLColumns=3", "edHTMLRows=4"}
        << QStringList{"HTML|Columns=5", "HTML|Rows=6"};
    // An emptied size is written as 1. It returns neither to the first-start value, 200 or 600,
    // nor to the value shown before.
    QTest::newRow("sizes that are no number written as 1")
        << QStringList{} << QStringList{"edWidthThumb=", "edHeightFull="} << QStringList{}
        << QStringList{"Resize\\Thumb|Width=1", "Resize\\Full|Height=1"};
    // Disabling an option doesn't clear it: bComments stays 1 in the control and in the file while
    // its box can't be used.
    QTest::newRow("bImageHTML 0 disables the comments")
        << QStringList{htmlKey, "\"bImageHTML\"=dword:00000000", "\"bComments\"=dword:00000001"}
        << QStringList{}
        << QStringList{"rbtnNoFullsize=checked", "chkImageText=checked", "chkImageText:enabled=disabled",
                       "chkImageCountInTitle:enabled=enabled"}
        << QStringList{"HTML|bImageHTML=0", "HTML|bComments=1"};
    // Hexadecimal 320 is 800, shown in the disabled edit and written back unchanged.
    QTest::newRow("bResize 0 disables the full-size edits")
        << QStringList{fullKey, "\"bResize\"=dword:00000000", "\"Width\"=dword:00000320"}
        << QStringList{}
        << QStringList{"rbtnKeepSize=checked", "edWidthFull:enabled=disabled",
                       "edHeightFull:enabled=disabled", "edWidthFull=800"}
        << QStringList{"Resize\\Full|bResize=0", "Resize\\Full|Width=800"};
    QTest::newRow("single page disables the rows")
        << QStringList{htmlKey, "\"bMultiPages\"=dword:00000000"} << QStringList{}
        << QStringList{"chkHTMLPages=unchecked", "edHTMLRows:enabled=disabled", "udHTMLRows:enabled=disabled"}
        << QStringList{"HTML|bMultiPages=0"};
    // The first quality is a number, hexadecimal 23 for 35. The second is stored as a text and
    // read as decimal 64.
    QTest::newRow("qualities shown in their edits")
        << QStringList{thumbKey, "\"Quality\"=dword:00000023", fullKey, "\"Quality\"=\"64\""}
        << QStringList{}
        << QStringList{"tBarQualityThumb=35", "edQualityThumb=35", "tBarQualityFull=64", "edQualityFull=64"}
        << QStringList{"Resize\\Thumb|Quality=35", "Resize\\Full|Quality=64"};
    // The key differs from the usual one in the case of one letter. The two spellings in the last
    // column must find the same key, so storedValues() also looks at the raw bytes to see that the
    // file keeps its own.
    QTest::newRow("Textoverlay read and written under its own name")
        << QStringList{"[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Textoverlay]",
                       "\"Enabled_Full\"=dword:00000001", "\"Text\"=\"hi\"", "\"FontName\"=\"DejaVu Sans\"",
                       "\"FontSize\"=dword:00000009"}
        << QStringList{}
        << QStringList{"chkTextOverlay=checked", "edTextOverlay=hi", "txtOverlayFontName=DejaVu Sans",
                       "txtOverlayFontSize=9"}
        << QStringList{"Textoverlay|Text=hi", "TextOverlay|FontSize=9"};
}

void TestMainSettings::storedValues()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    // This local hides the method of the same name, which is why the method is called through
    // this-> below.
    QFETCH(QStringList, written);
    // A row without stored lines starts with no file at all, not with an empty one.
    if (!stored.isEmpty())
        writeStore(stored);
    open();
    QStringList actual;
    for (const QString& line : shown)
        actual << line.section('=', 0, 0) + '=' + state(line.section('=', 0, 0));
    QCOMPARE(actual, shown);

    for (const QString& line : typed) {
        const QByteArray name = line.section('=', 0, 0).toLatin1();
        // The lookup gives null when the control of that name is no spin box, and the text then
        // goes into a line edit.
        if (auto* box = m_main->findChild<QSpinBox*>(QLatin1String(name))) {
            box->setFocus();
            // A spin box can't be emptied through its value, so its text is selected and deleted
            // by key. This only ever produces an empty text, and the comparison below fails for a
            // row that asks a spin box for anything else.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), line.section('=', 1));
        } else {
            child<QLineEdit>(name.constData())->setText(line.section('=', 1));
        }
    }
    closeWindow();
    actual.clear();
    for (const QString& line : written)
        actual << line.section('=', 0, 0) + '=' + this->written(line.section('=', 0, 0));
    QCOMPARE(actual, written);
    // written() finds the key under either spelling, so only the bytes can show that no second key
    // in the usual spelling took its place.
    if (QTest::currentDataTag() == QByteArray("Textoverlay read and written under its own name"))
        QVERIFY(fileBytes(m_path).contains("\\Tovi\\Textoverlay]\r\n"));
}

void TestMainSettings::messages_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");   // "control=state" after the start
    // Placeholders stand for the two paths because the test's folder isn't known when the table is
    // filled.
    QTest::addColumn<QString>("message");     // the box's text, %1 the file, %2 the copy
    QTest::addColumn<QStringList>("written"); // after the close
    QTest::addColumn<bool>("keptAside");

    const QString notUsed = "Some stored options in %1 could not be used as they are:\n";
    // The binary value isn't converted to a number: the default 200 is used and written. The
    // Height beside it is sound and still counts, hexadecimal 64 being 100.
    QTest::newRow("wrong kind")
        << QStringList{thumbKey, "\"Width\"=hex:fa,00,00,00", "\"Height\"=dword:00000064"}
        << QStringList{"edWidthThumb=200", "edHeightThumb=100"}
        << notUsed + "Invalid data type for 'Width' in \"Resize\\Thumb\"; the default 200 is used."
        << QStringList{"Resize\\Thumb|Width=200", "Resize\\Thumb|Height=100"} << false;
    // Values out of range are moved to the nearest limit, not to the default: 0 columns become 1,
    // 500 rows become 100 and a font size of 100000 becomes 512. The message has an order of its
    // own, with FontSize first although its key stands last in the file.
    QTest::newRow("out of range")
        << QStringList{htmlKey, "\"Columns\"=dword:00000000", "\"Rows\"=dword:000001f4",
                       "\"IndexType\"=dword:00000007", "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\TextOverlay]",
                       "\"FontSize\"=dword:000186a0"}
        << QStringList{"edHTMLColumns=1", "edHTMLRows=100", "rbtnThumbPageName3=checked", "txtOverlayFontSize=512"}
        << notUsed + "'FontSize' in \"TextOverlay\" is 100000, outside 1..512; 512 is used.\n"
                     "'Columns' in \"HTML\" is 0, outside 1..100; 1 is used.\n"
                     "'Rows' in \"HTML\" is 500, outside 1..100; 100 is used.\n"
                     "'IndexType' in \"HTML\" is 7, not 1, 2 or 3; 3 (\"Other:\") is used."
        << QStringList{"HTML|Columns=1", "HTML|Rows=100", "HTML|IndexType=3", "TextOverlay|FontSize=512"}
        << false;
    QTest::newRow("damaged file")
        << QStringList{thumbKey, "\"Width\"=dword:000000fa", "this is no line", "\"Height\"=hex:zz"}
        << QStringList{"edWidthThumb=250", "edHeightThumb=200"}
        << "The settings file %1 is damaged; these lines could not be read:\n"
           "line 5: a line of no known form\nline 6: bad hex\n"
           "Before the settings are next saved, the file will be kept beside it as %2."
        << QStringList{"Resize\\Thumb|Width=250", "Resize\\Thumb|Height=200"} << true;
}

void TestMainSettings::messages()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, message);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, written);
    QFETCH(bool, keptAside);
    writeStore(stored);
    // Kept to show that loading leaves the file alone and, for the damaged one, that the copy has
    // the same bytes.
    const QByteArray before = fileBytes(m_path);
    bool visibleThen = false;
    // Called while the box is up. The pointer is tested first, because a box raised during the
    // building of the window would come before m_main is set; that would leave the flag false and
    // fail the check below.
    m_dialogs.onBox = [&](const ScriptedDialogs::Box&) { visibleThen = m_main && m_main->isVisible(); };
    open();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    const ScriptedDialogs::Box box = m_dialogs.boxes.first();
    QCOMPARE(box.caption, "Tovi");
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(!box.question);
    // The warning must come over a window that is already visible, not before it.
    QVERIFY(visibleThen);
    const QString aside = m_path + ".bad";
    QCOMPARE(box.text, QString(message).replace("%1", m_path).replace("%2", aside));
    QStringList actual;
    for (const QString& line : shown)
        actual << line.section('=', 0, 0) + '=' + state(line.section('=', 0, 0));
    QCOMPARE(actual, shown);
    // Nothing is written or kept aside before the close.
    QCOMPARE(fileBytes(m_path), before);
    QVERIFY(!QFileInfo::exists(aside));

    closeWindow();
    // Still the one box from the start: the close corrects the file or puts it aside without
    // another message.
    QCOMPARE(m_dialogs.boxes.size(), 1);
    actual.clear();
    for (const QString& line : written)
        actual << line.section('=', 0, 0) + '=' + this->written(line.section('=', 0, 0));
    QCOMPARE(actual, written);
    QCOMPARE(QFileInfo::exists(aside), keptAside);
    if (keptAside)
        QCOMPARE(fileBytes(aside), before);

    // The next start has nothing to say.
    open();
    // The boxes are counted over the whole test, so 1 means that the second start added none. The
    // close has replaced the bad values with usable ones.
    QCOMPARE(m_dialogs.boxes.size(), 1);
}

void TestMainSettings::missingFolders_data()
{
    QTest::addColumn<QString>("action"); // what the user does before the close
    // Whether the missing stored path must still be in the file after the close. The two folders
    // are judged apart: choosing a new source doesn't give up the missing destination, and the
    // other way round.
    QTest::addColumn<bool>("sourceKept");
    QTest::addColumn<bool>("destinationKept");
    QTest::newRow("nothing chosen") << "" << true << true;
    QTest::newRow("another source in the tree") << "tree" << false << true;
    QTest::newRow("another source in the source edit") << "edit" << false << true;
    QTest::newRow("destination changed") << "destination" << true << false;
}

void TestMainSettings::missingFolders()
{
    QFETCH(QString, action);
    // The folder "unplugged" is never made, as with a drive that isn't connected at this start.
    const QString goneSource = m_dir->filePath("unplugged/photos");
    const QString goneDest = m_dir->filePath("unplugged/web");
    const QString other = m_dir->filePath("other");
    QVERIFY(QDir().mkpath(other));
    writeStore({mainKey, "\"SourceDir\"=\"" + goneSource + "\"", "\"DestinationDir\"=\"" + goneDest + "\""});
    open();
    QCOMPARE(state("txtPath"), QDir::homePath());
    QCOMPARE(state("edDestPath"), tovi::firstStartDestination());
    QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(),
             "Stored folders not found: " + goneSource + " and " + goneDest);
    QVERIFY(m_dialogs.boxes.isEmpty());

    // The tree and the source edit are two ways to the same choice, and each has to count as a
    // choice by the user.
    if (action == "tree") {
        auto* tree = child<QTreeView>("dirView");
        auto* model = static_cast<QFileSystemModel*>(tree->model());
        tree->setCurrentIndex(model->index(other));
    } else if (action == "edit") {
        QVERIFY(browseTo(*m_main, other));
    } else if (action == "destination") {
        child<QLineEdit>("edDestPath")->setText(other);
    }
    closeWindow();
    QFETCH(bool, sourceKept);
    QFETCH(bool, destinationKept);
    // A folder the user left alone keeps its stored path, so it is found again once the drive is
    // back. A folder the user changed is saved as chosen.
    QCOMPARE(written("|SourceDir"), sourceKept ? goneSource : other);
    QCOMPARE(written("|DestinationDir"), destinationKept ? goneDest : other);
}

void TestMainSettings::foldersTypedFromTheHomeFolder()
{
    // The path edits take "~" and paths relative to the home folder; stored so, they are found.
    QDir home(QDir::homePath());
    // Made in the shared home folder, because that is what the stored paths are relative to, and
    // removed again further down.
    QVERIFY(home.mkpath("typed/photos") && home.mkpath("typed/web"));
    writeStore({mainKey, "\"SourceDir\"=\"~/typed/photos\"", "\"DestinationDir\"=\"typed/web\""});
    open();
    // The two edits differ: the source is shown and written back as a full path, the destination
    // stays as it was typed.
    QCOMPARE(state("txtPath"), home.filePath("typed/photos"));
    QCOMPARE(state("edDestPath"), "typed/web");
    QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(), QString());
    closeWindow();
    QCOMPARE(written("|SourceDir"), home.filePath("typed/photos"));
    QCOMPARE(written("|DestinationDir"), "typed/web");
    QVERIFY(QDir(home.filePath("typed")).removeRecursively());

    // Never from the working folder.
    const QString workingFolder = QDir::currentPath();
    // The folder "only" exists below the working folder but not in the home folder. A relative
    // path looked up from the wrong place would therefore be found here and fail the test.
    QVERIFY(QDir().mkpath(m_dir->filePath("cwd/only")));
    QVERIFY(QDir::setCurrent(m_dir->filePath("cwd")));
    writeStore({mainKey, "\"DestinationDir\"=\"only\""});
    open();
    // Put back as soon as the window is built, before the checks, so that a failing check doesn't
    // leave later tests in another working folder.
    QVERIFY(QDir::setCurrent(workingFolder));
    QCOMPARE(state("edDestPath"), tovi::firstStartDestination());
    // One missing folder gives the singular wording; missingFolders() covers the text for two.
    QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(), "Stored folder not found: only");
}

void TestMainSettings::closeDuringARunSavesAtOnce_data()
{
    QTest::addColumn<bool>("yes"); // the answer to stopping the run and closing
    QTest::newRow("Yes saves at once") << true;
    QTest::newRow("No saves after the run") << false;
}

void TestMainSettings::closeDuringARunSavesAtOnce()
{
    QFETCH(bool, yes);
    const QString photos = m_dir->filePath("photos");
    const QString web = m_dir->filePath("web");
    QVERIFY(QDir().mkpath(photos));
    QVERIFY(QDir().mkpath(web));
    // Three photos, so that the run still has work left when it is interrupted. The last one's
    // thumbnail tells whether it was stopped.
    for (int i = 0; i < 3; ++i)
        writePhoto(photos + QStringLiteral("/p%1.jpg").arg(i), 60, 40, i);
    open();
    QVERIFY(browseTo(*m_main, photos));
    child<QLineEdit>("edDestPath")->setText(web);
    child<QLineEdit>("edHTMLTitle")->setText("Trip");
    child<QAbstractButton>("chkLoadIndex")->setChecked(false);
    // Three widths mark the moment of a save: 77 is set before the run, 66 during it just before
    // the close is asked for, and 88 right after that.
    child<QSpinBox>("edWidthThumb")->setValue(77);

    m_dialogs.answers = {yes};
    QString savedThen;
    // Starts as true, so that the later check for false can only pass if close() was called and
    // refused.
    bool closedThen = true;
    bool once = false;
    // The handler runs inside the run, as the progress bar moves, which is how the test gets to
    // act in the middle of the click on Create.
    connect(child<QProgressBar>("pBarResize"), &QProgressBar::valueChanged, this, [&](int value) {
        // Acts at one step only. The flag keeps it from asking to close a second time, for which
        // no answer is queued.
        if (value != 2 || once)
            return;
        once = true;
        // A change during the run is not saved while it works, but by an agreed close.
        child<QSpinBox>("edWidthThumb")->setValue(66);
        // Returns false for both answers, as the run is still under way. After Yes the window
        // closes once the run has stopped.
        closedThen = m_main->close();
        // Read from the file at this very moment, since a later look couldn't tell a save at the
        // answer from one at the end of the run.
        savedThen = written("Resize\\Thumb|Width");
        // Saved when the close was agreed to, not when the run has stopped.
        child<QSpinBox>("edWidthThumb")->setValue(88);
    });
    // The snapshot is compared after the run to show that nothing in the source folder was
    // changed, whether the run was stopped or finished.
    const QMap<QString, QByteArray> photosBefore = folderSnapshot(photos);
    // Returns only when the run has ended, so the checks below see its final state.
    child<QAbstractButton>("btnCreate")->click();
    QCOMPARE(folderSnapshot(photos), photosBefore);
    // Without this the test could pass although the handler never acted.
    QVERIFY(once);
    QVERIFY(!closedThen);
    QCOMPARE(m_dialogs.captions(), QStringList({"Tovi"}));
    QVERIFY(m_dialogs.boxes[0].question);
    // The run saved the options it started with.
    QCOMPARE(savedThen, yes ? "66" : "77");
    // Yes stops the run after its first image; No lets it finish.
    QCOMPARE(QFileInfo::exists(web + "/p2_tn.jpg"), !yes);
    QCOMPARE(m_main->isVisible(), !yes);
    if (!yes) {
        // The 88 set during the run has not rested yet, so the file still holds the value from the
        // start of the run.
        QCOMPARE(written("Resize\\Thumb|Width"), "77");
        // No run is active now, so the window closes without a question; the count of boxes at the
        // end stays at 1.
        QVERIFY(m_main->close());
    }
    // After Yes the 88 is lost, because it was set after the save that the answer caused. After No
    // the ordinary close writes it.
    QCOMPARE(written("Resize\\Thumb|Width"), yes ? "66" : "88");
    QCOMPARE(written("|SourceDir"), photos);
    QCOMPARE(m_dialogs.boxes.size(), 1);
}

void TestMainSettings::failedSaveStillCloses()
{
    // The settings folder cannot be made: a file stands where it should be.
    writeFileBytes(m_dir->filePath("config"), "not a folder");
    open();
    // The close is accepted although nothing could be saved. An unwritable folder must not trap
    // the user in the window.
    QVERIFY(m_main->close());
    QVERIFY(!m_main->isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].caption, "Tovi");
    // A failed save is reported as critical, while options that couldn't be read give a warning,
    // see messages().
    QCOMPARE(m_dialogs.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_dialogs.boxes[0].text, "Could not save the settings to " + m_path + ": the folder "
                                          + m_dir->filePath("config/Norvane") + " cannot be created");
    // The file standing in the way must not be removed or replaced in the attempt to make the
    // folder.
    QCOMPARE(fileBytes(m_dir->filePath("config")), QByteArray("not a folder"));
}

void TestMainSettings::sessionEndSavesOnlyWhatChanged()
{
    // Two windows on two files: one left as it started, one changed just before the end.
    const QString changedPath = m_dir->filePath("changed/Tovi.reg");
    // The second window gets its own dialogs, so that a box can be traced to its window. They are
    // declared before the window and thus outlive it.
    ScriptedDialogs changedDialogs;
    const std::unique_ptr<Main> changed = tovi::createMainWindow(changedDialogs, changedPath);
    changed->show();
    open();
    // child() looks in m_main, so the control of the second window is looked up in that window
    // directly.
    findControl<QSpinBox>(*changed, "edWidthThumb")->setValue(77);
    // What the session manager's "die" does at log-off: Qt closes every window, before
    // the change has rested.
    QEvent quit(QEvent::Quit);
    // Sent, not posted, so the windows have already been dealt with when this returns. The change
    // made just above is then still waiting for its delayed save, and only the close can write it.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    QVERIFY(!m_main->isVisible());
    QVERIFY(!changed->isVisible());
    // The window that was left alone must not create even its folder, unlike one closed by hand on
    // a first start.
    QVERIFY(!QFileInfo::exists(QFileInfo(m_path).path()));
    QVERIFY(m_dialogs.boxes.isEmpty());
    // written() reads the file named by m_path, so it is pointed at the second window's file.
    m_path = changedPath;
    QCOMPARE(written("Resize\\Thumb|Width"), "77");
    QVERIFY(changedDialogs.boxes.isEmpty());
}

// Supplies main() with an application object and runs the tests. The include after it is needed
// because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
