#include "ui/Main.h"

#include "common/Error.h"
#include "common/Program.h"
#include "engine/GalleryBuilder.h"
#include "pages/PageTexts.h"
#include "ui/Dialogs.h"
#include "ui/ImageText.h"
#include "ui/OptionBinder.h"
#include "ui/SourceBrowser.h"
#include "ui/WindowHost.h"
#include "ui_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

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
    watchForQuit();
    FormCreate();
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

void Main::closeEvent(QCloseEvent* event)
{
    // A close asked for during a run saves at once; the close that ends the run does not
    // save again. The windows that the session's end closes save nothing.
    if (!m_formClosed && !m_quitting)
        FormClose();
    if (m_running) {
        // The run goes on to its end; btnCreateClick closes the window when it returns.
        m_closeRequested = true;
        event->ignore();
        return;
    }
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
    m_running = true;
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
    // The run has taken its closing steps and enabled Create again before this box.
    if (!failure.isEmpty())
        m_dialogs.showError(this, failure);
    if (m_closeRequested)
        close();
}

// Every call reads the controls as they are now; the run takes from each record only
// the fields of its moment, so a per-image change counts from the next image.
GallerySettings Main::settingsForRun() const
{
    GallerySettings s;
    m_options->read(s, OptionBinder::Purpose::Run);
    s.SourceDir = withTrailingDelimiter(m_browser->selectedFolder());
    s.DestinationDir = withTrailingDelimiter(userPath(ui->edDestPath->text()));
    s.overlayFont = m_overlayFont;
    s.OverlayPicture = m_overlayPicture;
    s.IndexPageName = indexPageNameOf(s.IndexType, s.ThumbIndexName);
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
    QPlainTextEdit* log = ui->memLog;
    log->appendPlainText(line);
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

void Main::setProgressMaximum(int maximum)
{
    ui->pBarResize->setMaximum(maximum);
}

void Main::setProgressPosition(int position)
{
    ui->pBarResize->setValue(position);
}

void Main::stepProgress()
{
    QProgressBar* bar = ui->pBarResize;
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

ImageComment Main::askImageComment(const QString& destinationDir, const QString& imageName,
                                   int imageNo, int imageCount)
{
    if (!m_imageText)
        return ImageComment();
    return m_dialogs.askImageComment(*m_imageText, destinationDir, imageName, imageNo, imageCount);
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
