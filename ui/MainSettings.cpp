// The options kept between starts: loaded into the controls as the window is built,
// saved from them at every close.
#include "ui/Main.h"

#include "engine/GallerySettings.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "ui/Dialogs.h"
#include "ui_Main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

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

void Main::FormCreate()
{
    // The flag tells the tree's and the destination's handlers that the user chose nothing.
    m_loading = true;
    if (m_settingsPath.isEmpty()) {
        dirViewGoTo(QDir::homePath());
        m_loading = false;
        return;
    }
    LoadResult loaded = SettingsStore(m_settingsPath).load();
    StoredOptions& o = loaded.options;
    QStringList message;
    if (!loaded.message.isEmpty())
        message << loaded.message;
    // Folders are looked for as the path edits take them: "~" and a relative path from
    // the home folder, never from the working folder.
    QStringList notFound;
    for (auto [folder, missing] : {std::pair{&o.SourceDir, &loaded.missingSourceDir},
                                   std::pair{&o.DestinationDir, &loaded.missingDestinationDir}}) {
        const QString stored = missing->isEmpty() ? *folder : *missing;
        if (stored.isEmpty())
            continue;
        const bool there = QFileInfo(userPath(stored)).isDir();
        *folder = there ? stored : QString();
        *missing = there ? QString() : stored;
        if (!there)
            notFound << stored;
    }
    m_missingSourceDir = loaded.missingSourceDir;
    m_missingDestinationDir = loaded.missingDestinationDir;
    const QString statusText = notFound.size() == 2 ? msg::FoldersNotFound.arg(notFound[0], notFound[1])
        : notFound.size() == 1                      ? msg::FolderNotFound.arg(notFound[0])
                                                    : QString();

    // Each value goes in through the control's own setter, so its handlers run as they
    // would for the user's change. The tree stays on the home folder when the stored
    // one is not there.
    QString cannotShow;
    if (o.SourceDir.isEmpty() || !dirViewGoTo(userPath(o.SourceDir), &cannotShow))
        dirViewGoTo(QDir::homePath());
    if (!cannotShow.isEmpty()) {
        // A folder the tree does not list (a hidden one written into the file) is kept
        // like a missing one.
        m_missingSourceDir = o.SourceDir;
        message << cannotShow;
    }
    if (!o.DestinationDir.isEmpty())
        ui->edDestPath->setText(o.DestinationDir);

    ui->edWidthThumb->setValue(o.ThumbWidth);
    ui->edHeightThumb->setValue(o.ThumbHeight);
    ui->edPrefixThumb->setText(o.ThumbPrefix);
    ui->edSuffixThumb->setText(o.ThumbSuffix);
    ui->tBarQualityThumb->setValue(o.ThumbQuality);
    ui->chkNoThumbEnlarge->setChecked(o.NoThumbEnlarge);

    (o.bResize ? ui->rbtnResizeFull : ui->rbtnKeepSize)->setChecked(true);
    ui->edWidthFull->setValue(o.FullWidth);
    ui->edHeightFull->setValue(o.FullHeight);
    ui->chkNoFullEnlarge->setChecked(o.NoFullEnlarge);
    ui->tBarQualityFull->setValue(o.FullQuality);
    ui->chkUpright->setChecked(o.bUpright);
    ui->chkColourProfiles->setChecked(o.bColourProfiles);
    ui->chkSmoothReduction->setChecked(o.bSmoothReduction);

    ui->chkTextOverlay->setChecked(o.bTextOverlay);
    ui->edTextOverlay->setText(o.OverlayText);
    // Only the face and the size are kept; the style and colour start as designed.
    m_overlayFont.face = o.FontName;
    m_overlayFont.points = o.FontSize;

    (o.bImageHTML ? ui->rbtnHTMLForFullImages : ui->rbtnNoFullsize)->setChecked(true);
    ui->chkImageText->setChecked(o.bComments);
    ui->chkHTMLPages->setChecked(o.bMultiPages);
    ui->chkLoadIndex->setChecked(o.bLoadIndex);
    ui->udHTMLColumns->setPosition(o.Columns);
    ui->edHTMLColumns->setText(QString::number(ui->udHTMLColumns->position()));
    ui->udHTMLRows->setPosition(o.Rows);
    ui->edHTMLRows->setText(QString::number(ui->udHTMLRows->position()));
    m_indexType = o.IndexType;
    (m_indexType == 1   ? ui->rbtnThumbPageName1
     : m_indexType == 2 ? ui->rbtnThumbPageName2
                        : ui->rbtnThumbPageName3)
        ->setChecked(true);
    ui->edThumbpageName->setText(o.ThumbIndexName);
    ui->chkImageCountInTitle->setChecked(o.bImageCountInTitle);

    ShowOverlayFontInfo();
    // A control set to the value it already holds signals nothing, so every dependent
    // state is brought in line once more.
    rbtnResizeFullClick();
    chkHTMLPagesClick();
    rbtnThumbPageName1Click();
    chkPasswordProtectedClick();
    rbtnHTMLForFullImagesClick();
    tBarQualityThumbChange();
    tBarQualityFullChange();
    UpdateGalleryInfo();

    if (!statusText.isEmpty())
        statusBar()->showMessage(statusText);
    m_loadMessage = message.join(QStringLiteral("\n\n"));
    m_loading = false;
}

void Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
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

StoredOptions Main::storedOptions() const
{
    StoredOptions o;
    // A folder that was missing at the start (an unplugged drive) is not forgotten
    // because the window had to show another.
    o.SourceDir = !m_missingSourceDir.isEmpty() && !m_sourceChosen ? m_missingSourceDir : selectedFolder();
    o.DestinationDir = !m_missingDestinationDir.isEmpty() && !m_destinationChanged
        ? m_missingDestinationDir
        : ui->edDestPath->text();

    o.ThumbWidth = readIntegerText(ui->edWidthThumb->text(), defaults::SideFallback);
    o.ThumbHeight = readIntegerText(ui->edHeightThumb->text(), defaults::SideFallback);
    o.ThumbPrefix = ui->edPrefixThumb->text();
    o.ThumbSuffix = ui->edSuffixThumb->text();
    o.ThumbQuality = ui->tBarQualityThumb->value();
    o.NoThumbEnlarge = ui->chkNoThumbEnlarge->isChecked();

    o.bResize = ui->rbtnResizeFull->isChecked();
    o.FullWidth = readIntegerText(ui->edWidthFull->text(), defaults::SideFallback);
    o.FullHeight = readIntegerText(ui->edHeightFull->text(), defaults::SideFallback);
    o.NoFullEnlarge = ui->chkNoFullEnlarge->isChecked();
    o.FullQuality = ui->tBarQualityFull->value();
    o.bUpright = ui->chkUpright->isChecked();
    o.bColourProfiles = ui->chkColourProfiles->isChecked();
    o.bSmoothReduction = ui->chkSmoothReduction->isChecked();

    o.bTextOverlay = ui->chkTextOverlay->isChecked();
    o.OverlayText = ui->edTextOverlay->text();
    o.FontName = m_overlayFont.face;
    o.FontSize = m_overlayFont.points;

    o.bImageHTML = ui->rbtnHTMLForFullImages->isChecked();
    o.bComments = ui->chkImageText->isChecked();
    o.bMultiPages = ui->chkHTMLPages->isChecked();
    o.bLoadIndex = ui->chkLoadIndex->isChecked();
    // Not the run's fallbacks: a text that is no number is kept as the first-start value.
    o.Columns = readIntegerText(ui->edHTMLColumns->text(), defaults::Columns);
    o.Rows = readIntegerText(ui->edHTMLRows->text(), defaults::Rows);
    o.IndexType = m_indexType;
    o.ThumbIndexName = ui->edThumbpageName->text();
    o.bImageCountInTitle = ui->chkImageCountInTitle->isChecked();
    return o;
}

void Main::FormClose()
{
    m_formClosed = true;
    if (m_settingsPath.isEmpty())
        return;
    const SaveResult saved = SettingsStore(m_settingsPath).save(storedOptions());
    // The window closes all the same; the previous file is left whole.
    if (!saved.saved)
        m_dialogs.showError(this, saved.message);
}

} // namespace tovi
