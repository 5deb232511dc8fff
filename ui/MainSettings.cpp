// The options kept between starts: loaded into the controls as the window is built,
// saved from them soon after they change and at every close.
#include "ui/Main.h"

#include "settings/SettingsStore.h"
#include "ui/Dialogs.h"
#include "ui/OptionBinder.h"
#include "ui/SourceBrowser.h"
#include "ui/WindowRun.h"
#include "ui_Main.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <utility>

namespace tovi {

namespace {

// The program never asks the application to quit; the desktop's session manager does at
// log-off, and Qt then closes every window.
class QuitWatcher : public QObject {
public:
    QuitWatcher(QObject* parent, bool& quitting) : QObject(parent), m_quitting(quitting)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            m_quitting = true;
        return false;
    }

private:
    bool& m_quitting;
};

} // namespace

void Main::watchForQuit()
{
    new QuitWatcher(this, m_quitting);
}

void Main::watchOptionChanges()
{
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(OptionsSaveDelay);
    connect(m_saveTimer, &QTimer::timeout, this, &Main::saveChangedOptions);
    m_savedOptions = settingsToStore();
    // Every control that may hold a kept option, and every button, as the dialogs behind
    // them change the font and the folders: a change starts the wait again, unless the
    // first change not yet saved is OptionsSaveDelayMax ms old. The save compares, so a
    // control that holds no kept option costs a comparison, not a write. Scroll bars are
    // left out: the folder tree scrolls for long while it lists a large folder.
    const auto changed = [this] {
        dropUndoReset();
        if (m_settingsPath.isEmpty())
            return;
        if (!m_saveTimer->isActive())
            m_firstUnsavedChange.start();
        else if (m_firstUnsavedChange.elapsed() >= OptionsSaveDelayMax - OptionsSaveDelay)
            return;
        m_saveTimer->start();
    };
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        connect(button, &QAbstractButton::toggled, this, changed);
        connect(button, &QAbstractButton::clicked, this, changed);
    }
    for (QSlider* slider : findChildren<QSlider*>())
        connect(slider, &QSlider::valueChanged, this, changed);
    for (QSpinBox* spinBox : findChildren<QSpinBox*>())
        connect(spinBox, &QSpinBox::valueChanged, this, changed);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QComboBox* box : findChildren<QComboBox*>())
        connect(box, &QComboBox::currentIndexChanged, this, changed);
}

void Main::saveChangedOptions()
{
    m_saveTimer->stop();
    // A run reads the controls; the options it leaves changed are saved after it.
    if (m_settingsPath.isEmpty() || m_formClosed || m_run->isRunning())
        return;
    const GallerySettings options = settingsToStore();
    if (options == m_savedOptions)
        return;
    const SaveResult saved = SettingsStore(m_settingsPath).save(options);
    if (saved.saved)
        m_savedOptions = options;
    else
        // No box at every change: the close tries again and shows it.
        statusBar()->showMessage(saved.message);
}

void Main::loadOptions()
{
    // The tree's and the destination's changes while loading are not the user's choice.
    m_browser->setLoading(true);
    if (m_settingsPath.isEmpty()) {
        m_browser->dirViewGoTo(QDir::homePath());
        m_browser->setLoading(false);
        return;
    }
    const LoadResult loaded = SettingsStore(m_settingsPath).load();
    const GallerySettings& o = loaded.settings;
    QStringList message;
    if (!loaded.message.isEmpty())
        message << loaded.message;
    m_missingSourceDir = loaded.missingSourceDir;
    m_missingDestinationDir = loaded.missingDestinationDir;

    // Each value goes in through the control's own setter, so its handlers run as they
    // would for the user's change. The tree stays on the home folder when the stored
    // one is not there.
    QString cannotShow;
    if (o.sourceFolder.isEmpty() || !m_browser->dirViewGoTo(userPath(o.sourceFolder), &cannotShow))
        m_browser->dirViewGoTo(QDir::homePath());
    if (!cannotShow.isEmpty()) {
        // A folder the tree does not list (a hidden one written into the file) is kept
        // like a missing one.
        m_missingSourceDir = o.sourceFolder;
        message << cannotShow;
    }
    if (!o.destinationFolder.isEmpty())
        ui->edDestPath->setText(o.destinationFolder);
    m_options->loadStored(o);
    // Only the face and the size are kept; the style and colour start as designed.
    m_overlayFont.face = o.overlayFont.face;
    m_overlayFont.points = o.overlayFont.points;

    showOverlayFont();
    // A control set to the value it already holds signals nothing, so every dependent
    // state is brought in line once more.
    enableResizeSizes();
    enableRows();
    updateIndexNameChoice();
    enablePassword();
    enableImagePageOptions();
    enableViewerOption();
    showThumbQuality();
    showFullQuality();
    m_browser->UpdateGalleryInfo();

    if (!loaded.statusText.isEmpty())
        statusBar()->showMessage(loaded.statusText);
    m_loadMessage = message.join(QStringLiteral("\n\n"));
    m_browser->setLoading(false);
}

QString Main::windowStatePath() const
{
    if (m_settingsPath.isEmpty())
        return QString();
    return QFileInfo(m_settingsPath).dir().filePath(QStringLiteral("Tovi-window.ini"));
}

void Main::restoreWindowState()
{
    const QString path = windowStatePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QSettings state(path, QSettings::IniFormat);
    const QRect normal = state.value(QStringLiteral("geometry")).toRect();
    // A place on a screen no longer there, or a size larger than the screen, is not taken.
    if (const QScreen* screen = QGuiApplication::screenAt(normal.center()); screen && normal.isValid()) {
        const QRect area = screen->availableGeometry();
        resize(normal.size().boundedTo(area.size()));
        move(normal.topLeft());
    }
    if (state.value(QStringLiteral("maximized"), false).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
    const int tab = state.value(QStringLiteral("tab"), 0).toInt();
    if (tab >= 0 && tab < ui->pgctrlMain->count())
        ui->pgctrlMain->setCurrentIndex(tab);
}

QString Main::placeAndTab() const
{
    const QRect normal = normalGeometry();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(normal.x())
        .arg(normal.y())
        .arg(normal.width())
        .arg(normal.height())
        .arg(isMaximized())
        .arg(ui->pgctrlMain->currentIndex());
}

void Main::saveWindowState()
{
    const QString path = windowStatePath();
    if (path.isEmpty() || placeAndTab() == m_keptWindowState || !QDir().mkpath(QFileInfo(path).path()))
        return;
    // Not worth a box: at worst the next start opens as designed.
    QSettings state(path, QSettings::IniFormat);
    state.setValue(QStringLiteral("geometry"), normalGeometry());
    state.setValue(QStringLiteral("maximized"), isMaximized());
    state.setValue(QStringLiteral("tab"), ui->pgctrlMain->currentIndex());
    state.sync();
    if (state.status() == QSettings::NoError)
        m_keptWindowState = placeAndTab();
}

void Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Where the desktop put the window is no change of the user's.
    if (!m_shownOnce)
        QMetaObject::invokeMethod(this, [this] { m_keptWindowState = placeAndTab(); }, Qt::QueuedConnection);
    m_shownOnce = true;
    if (m_loadMessage.isEmpty())
        return;
    // After the window is up, never while it is being built or shown.
    QMetaObject::invokeMethod(
        this,
        [this, text = std::exchange(m_loadMessage, QString())] {
            m_dialogs.showMessage(this, text, QStringLiteral("Tovi"), QMessageBox::Warning);
        },
        Qt::QueuedConnection);
}

GallerySettings Main::settingsToStore() const
{
    GallerySettings s;
    m_options->read(s, OptionBinder::Purpose::Store);
    // A folder that was missing at the start (an unplugged drive) is not forgotten
    // because the window had to show another.
    s.sourceFolder = !m_missingSourceDir.isEmpty() && !m_browser->sourceChosen() ? m_missingSourceDir
                                                                             : m_browser->selectedFolder();
    s.destinationFolder = !m_missingDestinationDir.isEmpty() && !m_browser->destinationChanged()
        ? m_missingDestinationDir
        : ui->edDestPath->text();
    s.overlayFont = m_overlayFont;
    return s;
}

void Main::saveOptionsAtClose()
{
    m_formClosed = true;
    m_saveTimer->stop();
    if (m_settingsPath.isEmpty())
        return;
    const GallerySettings options = settingsToStore();
    const SaveResult saved = SettingsStore(m_settingsPath).save(options);
    // The window closes all the same; the previous file is left whole.
    if (saved.saved)
        m_savedOptions = options;
    else
        m_dialogs.showError(this, saved.message);
}

} // namespace tovi
