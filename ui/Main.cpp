#include "ui/Main.h"

#include "common/Error.h"
#include "common/Program.h"
#include "engine/Destination.h"
#include "engine/Messages.h"
#include "pages/PageTexts.h"
#include "ui/Dialogs.h"
#include "ui/ImageText.h"
#include "ui/OptionBinder.h"
#include "ui/PhotoComment.h"
#include "ui/ProgramIcon.h"
#include "ui/SourceBrowser.h"
#include "ui/WindowRun.h"
#include "ui_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace tovi {

Main::Main(Dialogs& dialogs, QString settingsPath, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), m_dialogs(dialogs),
      m_settingsPath(std::move(settingsPath))
{
    ui->setupUi(this);
    m_options = std::make_unique<OptionBinder>(this);
    m_browser = new SourceBrowser(*ui, dialogs, this);
    RunControls controls;
    controls.create = ui->btnCreate;
    controls.stop = ui->btnStop;
    controls.progress = ui->pBarResize;
    controls.log = ui->memLog;
    controls.tabs = ui->pgctrlMain;
    controls.logTab = ui->tabLog;
    controls.title = ui->edHTMLTitle;
    controls.summary = ui->lblRunSummary;
    controls.openGallery = ui->btnOpenGallery;
    controls.address = ui->edGalleryAddress;
    controls.logFile = ui->lblLastRunLog;
    m_run = new WindowRun(*this, dialogs, controls, [this] { return settingsForRun(); },
                          [this] { return createAllowed(); });
    // Beside the options file; none kept when nothing is.
    m_run->setLogFile(m_settingsPath.isEmpty()
                          ? QString()
                          : QFileInfo(m_settingsPath).dir().filePath(QStringLiteral("Tovi-last-run.log")));
    m_photoComment = new PhotoComment(ui->memPhotoComment, ui->lblPhotoCommentState,
                                      [this] { return settingsForRun(); }, this);
    connect(ui->fileView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                m_photoComment->showPhoto(current.isValid() ? current.data(QFileSystemModel::FilePathRole).toString()
                                                            : QString());
            });
    connect(ui->edDestPath, &QLineEdit::textChanged, m_photoComment, &PhotoComment::destinationEdited);
    setDesignedLook();
    connectHandlers();
    connectKeys();
    watchForQuit();
    loadOptions();
    watchOptionChanges();
    restoreWindowState();
}

Main::~Main()
{
    // The browser filters the form's events; it goes before the form it points into.
    delete m_browser;
}

void Main::setImageText(ImageText* imageText)
{
    m_run->setImageText(imageText);
}

ImageText* Main::imageText() const
{
    return m_run->imageText();
}

bool Main::isRunning() const
{
    return m_run->isRunning();
}

void Main::setClock(std::function<QDateTime()> clock)
{
    m_run->setClock(std::move(clock));
}

bool Main::openSourceFolder(const QString& folder)
{
    return m_browser->dirViewGoTo(folder);
}

void Main::setDesignedLook()
{
    setWindowIcon(programIcon());
    ui->btnCreate->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(fixed).fixedPitch())
        fixed = QFont(QStringLiteral("Liberation Mono"), fixed.pointSize());
    fixed.setStyleHint(QFont::TypeWriter);
    ui->memLog->setFont(fixed);
    // The run's record: read and copied, never typed into.
    ui->memLog->setReadOnly(true);
    ui->memLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The folder tree, the file list and the information panel draw no focus of their own
    // that a keyboard user can see: a frame in the highlight colour shows it.
    for (QWidget* view : {static_cast<QWidget*>(ui->dirView), static_cast<QWidget*>(ui->fileView),
                          static_cast<QWidget*>(ui->memInfo)})
        view->setStyleSheet(QStringLiteral("%1:focus { border: 2px solid palette(highlight); }")
                                .arg(QString::fromLatin1(view->metaObject()->className())));

    QPalette fontSample = ui->pnTextOverlayFontColor->palette();
    fontSample.setColor(QPalette::Window, Qt::black);
    fontSample.setColor(QPalette::WindowText, Qt::white);
    ui->pnTextOverlayFontColor->setPalette(fontSample);
    QPalette borderSample = ui->pnTextOverlayBorderColor->palette();
    borderSample.setColor(QPalette::Window, Qt::white);
    borderSample.setColor(QPalette::WindowText, QColor::fromRgb(m_overlayFont.color));
    ui->pnTextOverlayBorderColor->setPalette(borderSample);

    ui->lblAboutVersion->setText(QStringLiteral("Version %1").arg(QLatin1String(Version)));
    ui->lblAboutWebadress->setText(QString::fromLatin1(HomepageAddress));
    QPalette link = ui->lblAboutWebadress->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    ui->lblAboutWebadress->setPalette(link);
    // A label draws no focus of its own; the link shows it when reached by keyboard.
    ui->lblAboutWebadress->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid transparent; } QLabel:focus { border: 1px dotted; }"));

    ui->udHTMLColumns->setBuddy(ui->edHTMLColumns);
    ui->udHTMLColumns->setStepperName(QStringLiteral("Columns stepper"));
    ui->udHTMLRows->setBuddy(ui->edHTMLRows);
    ui->udHTMLRows->setStepperName(QStringLiteral("Rows stepper"));

    // The tabs' contents scroll in a smaller window; it opens large enough to show every
    // tab whole, as far as the screen allows.
    const QList<QScrollArea*> scrolled = ui->pgctrlMain->findChildren<QScrollArea*>();
    for (QScrollArea* area : scrolled) {
        // A click on a button that takes no focus must leave it where it was, not in the
        // area; the control that gets the focus is scrolled into view.
        area->setFocusPolicy(Qt::NoFocus);
        area->setMinimumSize(area->widget()->minimumSizeHint());
    }
    const QSize whole = size().expandedTo(minimumSizeHint());
    // The pages of the tabs not shown pass no change of size on: each widget up to the
    // window is told, so the window's least size follows at once, not at the show.
    for (QScrollArea* area : scrolled) {
        area->setMinimumSize(0, 0);
        for (QWidget* widget = area; widget && widget != this; widget = widget->parentWidget()) {
            if (widget->layout())
                widget->layout()->invalidate();
            widget->updateGeometry();
        }
    }
    layout()->activate();
    resize(whole);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        resize(size().boundedTo(area.size()));
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Every event is bound here, after setupUi has set the designed values, so building the
// form runs no handler.
void Main::connectHandlers()
{
    connect(ui->btnCreate, &QPushButton::clicked, this, &Main::createGallery);

    // A radio button's handler acts only when it becomes checked.
    const auto whenChecked = [this](QRadioButton* button, void (Main::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    connect(ui->tBarQualityThumb, &QSlider::valueChanged, this, &Main::showThumbQuality);
    connect(ui->tBarQualityFull, &QSlider::valueChanged, this, &Main::showFullQuality);
    connect(ui->edQualityThumb, &QLineEdit::textChanged, this, &Main::takeThumbQualityText);
    connect(ui->edQualityFull, &QLineEdit::textChanged, this, &Main::takeFullQualityText);
    whenChecked(ui->rbtnKeepSize, &Main::enableResizeSizes);
    whenChecked(ui->rbtnResizeFull, &Main::enableResizeSizes);
    connect(ui->btnResizeDefaults, &QPushButton::clicked, this, &Main::resetResizeOptions);
    connect(ui->btnUndoReset, &QPushButton::clicked, this, &Main::undoReset);
    // The caption's letters are all taken on the Resize tab.
    ui->btnUndoReset->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Z));
    connect(ui->sbtnOverlayInsertCopy, &QToolButton::clicked, this, &Main::insertCopyrightSign);
    connect(ui->sbtnOverlayInsertDate, &QToolButton::clicked, this, &Main::insertToday);
    connect(ui->btnOverlayFont, &QPushButton::clicked, this, &Main::chooseOverlayFont);
    connect(ui->btnTextOverlayFontColor, &QPushButton::clicked, this, &Main::chooseOverlayColor);
    connect(ui->btnTextOverlayBorderColor, &QPushButton::clicked, this, &Main::chooseOverlayColor);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &Main::chooseOverlayPicture);
    connect(ui->chkHTMLPages, &QCheckBox::toggled, this, &Main::enableRows);
    whenChecked(ui->rbtnThumbPageName1, &Main::updateIndexNameChoice);
    whenChecked(ui->rbtnThumbPageName2, &Main::updateIndexNameChoice);
    whenChecked(ui->rbtnThumbPageName3, &Main::updateIndexNameChoice);
    connect(ui->edThumbpageName, &QLineEdit::textChanged, this, &Main::updateIndexNameChoice);
    connect(ui->edPassword, &QLineEdit::textChanged, this, &Main::updateIndexNameChoice);
    connect(ui->chkPasswordProtected, &QCheckBox::toggled, this, &Main::enablePassword);
    whenChecked(ui->rbtnHTMLForFullImages, &Main::enableImagePageOptions);
    whenChecked(ui->rbtnNoFullsize, &Main::enableImagePageOptions);
    whenChecked(ui->rbtnPageStyleClassic, &Main::enableViewerOption);
    whenChecked(ui->rbtnPageStyleModern, &Main::enableViewerOption);
    connect(ui->chkLargeImages, &QCheckBox::toggled, this, &Main::enableViewerOption);
    ui->lblAboutWebadress->installEventFilter(this);
}

// Keys that work on every tab. Shortcuts of the window, not of a control: a control's
// own mnemonic only works while its tab is shown.
void Main::connectKeys()
{
    // "&Create Gallery" keeps its underlined C, but Alt+C is the window's, so it also
    // works from the other tabs.
    ui->btnCreate->setShortcut(QKeySequence());
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), this), &QShortcut::activated, this, [this] {
        if (ui->btnCreate->isEnabled())
            ui->btnCreate->click();
    });

    // The © button's caption has no letter to underline.
    ui->sbtnOverlayInsertCopy->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));

    // Qt's tab control switches on Ctrl+Tab only while it has the focus, and the lists and
    // the text boxes take Ctrl+PgUp and Ctrl+PgDn for themselves.
    const auto tabKeys = [this](std::initializer_list<QKeySequence> keys, int step) {
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, [this, step] { switchTab(step); });
    };
    tabKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    tabKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
             QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
            -1);
}

void Main::switchTab(int step)
{
    QTabWidget* tabs = ui->pgctrlMain;
    tabs->setCurrentIndex((tabs->currentIndex() + step + tabs->count()) % tabs->count());
}

void Main::closeEvent(QCloseEvent* event)
{
    if (m_run->isRunning()) {
        // A run is stopped, never cut off: the window closes once it has stopped, from
        // createGallery. The session's end asks nothing and does not wait for the rest.
        event->ignore();
        if (m_closeRequested)
            return;
        if (!m_quitting) {
            if (!m_dialogs.askYesNo(this, QStringLiteral("A gallery is being created. Stop it and close?"),
                                    QStringLiteral("Tovi"), QMessageBox::Question))
                return;
            // Saved when the close is agreed to; the close after the stop saves nothing more.
            saveOptionsAtClose();
        }
        m_closeRequested = true;
        m_run->requestStop();
        return;
    }
    m_photoComment->keep();
    // The session's end saves only what changed since the last save.
    if (m_quitting)
        saveChangedOptions();
    else if (!m_formClosed)
        saveOptionsAtClose();
    m_saveTimer->stop();
    m_formClosed = false;
    saveWindowState();
    event->accept();
}

bool Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lblAboutWebadress && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton
            && ui->lblAboutWebadress->rect().contains(release->position().toPoint()))
            openHomepage();
        return false;
    }
    // The link is reached with Tab or Alt+H and followed with Enter or Space.
    if (watched == ui->lblAboutWebadress && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            openHomepage();
            return true;
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Main::createGallery()
{
    if (m_run->isRunning() || !destinationAgreed())
        return;
    saveChangedOptions();
    m_photoComment->setRunning(true);
    const QString failure = m_run->run();
    m_photoComment->setRunning(false);
    m_saveTimer->start();
    if (!failure.isEmpty())
        m_dialogs.showError(this, failure);
    if (m_closeRequested)
        close();
}

bool Main::destinationAgreed()
{
    // A destination not yet there (the first start's) is made with the usual question.
    const QString folder = userPath(trimmedText(ui->edDestPath->text()));
    if (m_browser->confirmDestination() && !QFileInfo(folder).isDir())
        return false;
    const GallerySettings s = settingsForRun();
    if (m_agreedDestinations.contains(s.destinationFolder))
        return true;
    const qsizetype found = Destination::foreignEntries(s.destinationFolder, s.indexPageName);
    if (found == 0)
        return true;
    if (!m_dialogs.askYesNo(this, msg::ForeignFilesQuestion.arg(folder).arg(found), QStringLiteral("Tovi"),
                            QMessageBox::Question))
        return false;
    m_agreedDestinations.insert(s.destinationFolder);
    return true;
}

// Every call reads the controls as they are now; the run takes from each record only
// the fields of its moment, so a per-image change counts from the next image.
GallerySettings Main::settingsForRun() const
{
    GallerySettings s;
    m_options->read(s, OptionBinder::Purpose::Run);
    s.sourceFolder = withTrailingDelimiter(m_browser->selectedFolder());
    s.destinationFolder = withTrailingDelimiter(userPath(ui->edDestPath->text()));
    s.overlayFont = m_overlayFont;
    s.overlayPicture = m_overlayPicture;
    s.indexPageName = indexPageNameOf(s.indexChoice, s.otherIndexName);
    return s;
}

std::unique_ptr<Main> createMainWindow(Dialogs& dialogs, const QString& settingsPath)
{
    auto main = std::make_unique<Main>(dialogs, settingsPath);
    auto* imageText = new ImageText(main.get());
    imageText->hide();
    main->setImageText(imageText);
    return main;
}

} // namespace tovi
