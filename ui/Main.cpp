#include "ui/Main.h"

#include "common/Error.h"
#include "common/Program.h"
#include "engine/GalleryBuilder.h"
#include "pages/PageTexts.h"
#include "ui/Dialogs.h"
#include "ui/ImageText.h"
#include "ui/OptionBinder.h"
#include "ui/ProgramIcon.h"
#include "ui/SourceBrowser.h"
#include "ui/WindowHost.h"
#include "ui_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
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
    setDesignedLook();
    connectHandlers();
    connectKeys();
    watchForQuit();
    FormCreate();
    watchOptionChanges();
}

Main::~Main()
{
    // The browser filters the form's events; it goes before the form it points into.
    delete m_browser;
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
    connect(ui->edHTMLTitle, &QLineEdit::textChanged, this, &Main::edHTMLTitleChange);
    connect(ui->btnCreate, &QPushButton::clicked, this, &Main::btnCreateClick);
    connect(ui->btnStop, &QPushButton::clicked, this, &Main::btnStopClick);

    // A radio button's handler acts only when it becomes checked.
    const auto whenChecked = [this](QRadioButton* button, void (Main::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    connect(ui->tBarQualityThumb, &QSlider::valueChanged, this, &Main::tBarQualityThumbChange);
    connect(ui->tBarQualityFull, &QSlider::valueChanged, this, &Main::tBarQualityFullChange);
    connect(ui->edQualityThumb, &QLineEdit::textChanged, this, &Main::edQualityThumbChange);
    connect(ui->edQualityFull, &QLineEdit::textChanged, this, &Main::edQualityFullChange);
    whenChecked(ui->rbtnKeepSize, &Main::rbtnResizeFullClick);
    whenChecked(ui->rbtnResizeFull, &Main::rbtnResizeFullClick);
    connect(ui->btnResizeDefaults, &QPushButton::clicked, this, &Main::btnResizeDefaultsClick);
    connect(ui->sbtnOverlayInsertCopy, &QToolButton::clicked, this, &Main::sbtnOverlayInsertCopyClick);
    connect(ui->sbtnOverlayInsertDate, &QToolButton::clicked, this, &Main::sbtnOverlayInsertDateClick);
    connect(ui->btnOverlayFont, &QPushButton::clicked, this, &Main::btnOverlayFontClick);
    connect(ui->btnTextOverlayFontColor, &QPushButton::clicked, this, &Main::btnTextOverlayBorderColorClick);
    connect(ui->btnTextOverlayBorderColor, &QPushButton::clicked, this, &Main::btnTextOverlayBorderColorClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &Main::BitBtn1Click);
    connect(ui->chkHTMLPages, &QCheckBox::toggled, this, &Main::chkHTMLPagesClick);
    whenChecked(ui->rbtnThumbPageName1, &Main::updateIndexNameChoice);
    whenChecked(ui->rbtnThumbPageName2, &Main::updateIndexNameChoice);
    whenChecked(ui->rbtnThumbPageName3, &Main::updateIndexNameChoice);
    connect(ui->edThumbpageName, &QLineEdit::textChanged, this, &Main::updateIndexNameChoice);
    connect(ui->edPassword, &QLineEdit::textChanged, this, &Main::updateIndexNameChoice);
    connect(ui->chkPasswordProtected, &QCheckBox::toggled, this, &Main::chkPasswordProtectedClick);
    whenChecked(ui->rbtnHTMLForFullImages, &Main::rbtnHTMLForFullImagesClick);
    whenChecked(ui->rbtnNoFullsize, &Main::rbtnHTMLForFullImagesClick);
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

    // Esc stops a run; between runs it is left to the controls (an in-place rename).
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopKey->setEnabled(false);
    connect(m_stopKey, &QShortcut::activated, this, &Main::btnStopClick);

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
    if (m_running) {
        // A run is stopped, never cut off: the window closes once it has stopped, from
        // btnCreateClick. The session's end asks nothing and does not wait for the rest.
        event->ignore();
        if (m_closeRequested)
            return;
        if (!m_quitting) {
            if (!m_dialogs.askYesNo(this, QStringLiteral("A gallery is being created. Stop it and close?"),
                                    QStringLiteral("Tovi"), QMessageBox::Question))
                return;
            // Saved when the close is agreed to; the close after the stop saves nothing more.
            FormClose();
        }
        m_closeRequested = true;
        requestStop();
        return;
    }
    // The session's end saves only what changed since the last save.
    if (m_quitting)
        saveChangedOptions();
    else if (!m_formClosed)
        FormClose();
    m_saveTimer->stop();
    m_formClosed = false;
    event->accept();
}

bool Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lblAboutWebadress && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton
            && ui->lblAboutWebadress->rect().contains(release->position().toPoint()))
            lblAboutWebadressClick();
        return false;
    }
    // The link is reached with Tab or Alt+H and followed with Enter or Space.
    if (watched == ui->lblAboutWebadress && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            lblAboutWebadressClick();
            return true;
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Main::edHTMLTitleChange()
{
    m_titleUsed = false;
}

void Main::btnCreateClick()
{
    if (m_running)
        return;
    saveChangedOptions();
    m_running = true;
    m_stopRequested = false;
    ui->btnStop->setEnabled(true);
    m_stopKey->setEnabled(true);
    m_runViewShown = QDateTime();
    QString failure;
    try {
        WindowHost host(*this);
        GalleryBuilder(host).run();
    } catch (const Error& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    m_running = false;
    m_saveTimer->start();
    showRunView(true);
    ui->btnStop->setEnabled(false);
    m_stopKey->setEnabled(false);
    // The run has taken its closing steps and enabled Create again before this box.
    if (!failure.isEmpty())
        m_dialogs.showError(this, failure);
    if (m_closeRequested)
        close();
}

void Main::btnStopClick()
{
    if (m_running)
        requestStop();
}

void Main::requestStop()
{
    m_stopRequested = true;
    // Asked once; the run answers at its next safe point with its stop line.
    ui->btnStop->setEnabled(false);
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

void Main::setCreateEnabled(bool enabled)
{
    // A run that ends may not enable Create while "Other:" is left without a name.
    ui->btnCreate->setEnabled(enabled && createAllowed());
}

void Main::showLog()
{
    ui->pgctrlMain->setCurrentWidget(ui->tabLog);
}

void Main::appendLogLine(const QString& line)
{
    m_pendingLog << line;
    if (!m_running)
        showRunView(true);
}

void Main::showRunView(bool now)
{
    const QDateTime time = this->now();
    if (!now && m_runViewShown.isValid() && m_runViewShown.msecsTo(time) >= 0
        && m_runViewShown.msecsTo(time) < RunViewInterval)
        return;
    m_runViewShown = time;
    if (!m_pendingLog.isEmpty()) {
        // One edit of the memo for all the lines since the last time.
        QPlainTextEdit* log = ui->memLog;
        log->appendPlainText(m_pendingLog.join(QLatin1Char('\n')));
        m_pendingLog.clear();
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
    }
    // Painted with the log when the run next lets the window work.
    ui->pBarResize->setUpdatesEnabled(true);
}

// During a run the bar takes every step at once but would also repaint itself at
// once; it is painted when the log is shown instead.
void Main::setProgressMaximum(int maximum)
{
    ui->pBarResize->setUpdatesEnabled(!m_running);
    ui->pBarResize->setMaximum(maximum);
}

void Main::setProgressPosition(int position)
{
    ui->pBarResize->setUpdatesEnabled(!m_running);
    ui->pBarResize->setValue(position);
}

void Main::stepProgress()
{
    QProgressBar* bar = ui->pBarResize;
    bar->setUpdatesEnabled(!m_running);
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

ImageComment Main::askImageComment(const CommentQuestion& question)
{
    if (!m_imageText)
        return ImageComment();
    return m_dialogs.askImageComment(*m_imageText, question);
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
