#include "ui/Main.h"

#include "common/Error.h"
#include "common/Program.h"
#include "engine/GalleryBuilder.h"
#include "pages/PageTexts.h"
#include "ui/Dialogs.h"
#include "ui/GalleryInfo.h"
#include "ui/ImageText.h"
#include "ui/WindowHost.h"
#include "ui_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace tovi {

bool RenamingFileSystemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QString oldName = fileName(index);
    if (QFileSystemModel::setData(index, value, role))
        return true;
    const QString newName = value.toString();
    if (role == Qt::EditRole && index.isValid() && newName != oldName)
        emit renameRefused(oldName, newName);
    return false;
}

FileListFilter::FileListFilter(QFileSystemModel* files, std::function<bool(const QString&)> accept,
                               QObject* parent)
    : QSortFilterProxyModel(parent), m_files(files), m_accept(std::move(accept))
{
    setSourceModel(files);
}

void FileListFilter::setFolder(const QString& folder)
{
    m_folder = folder;
    invalidateFilter();
}

bool FileListFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_folder.isEmpty())
        return false;
    if (m_files->filePath(sourceParent) != m_folder)
        return true;
    const QModelIndex index = m_files->index(sourceRow, 0, sourceParent);
    return !m_files->isDir(index) && m_accept(m_files->filePath(index));
}

Main::Main(Dialogs& dialogs, QString settingsPath, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), m_dialogs(dialogs),
      m_settingsPath(std::move(settingsPath))
{
    ui->setupUi(this);
    setDesignedLook();
    connectHandlers();
    watchForQuit();
    FormCreate();
}

Main::~Main() = default;

void Main::setDesignedLook()
{
    // The designed folder of both path edits is the user's home folder.
    ui->txtPath->setText(QDir::homePath());
    ui->edDestPath->setText(QDir::homePath());

    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    ui->sbtnBrowseSource->setIcon(folderIcon);
    ui->sbtnBrowseDestination->setIcon(folderIcon);
    ui->btnCreate->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(fixed).fixedPitch())
        fixed = QFont(QStringLiteral("Liberation Mono"), fixed.pointSize());
    fixed.setStyleHint(QFont::TypeWriter);
    ui->memLog->setFont(fixed);
    QPalette infoPalette = ui->memInfo->palette();
    infoPalette.setColor(QPalette::Base, infoPalette.color(QPalette::Button));
    ui->memInfo->setPalette(infoPalette);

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

    // The folder tree: folders only, from the root down, renamed in place.
    m_dirModel = new RenamingFileSystemModel(this);
    m_dirModel->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_dirModel->setReadOnly(false);
    m_dirModel->setRootPath(QStringLiteral("/"));
    ui->dirView->setModel(m_dirModel);
    for (int column = 1; column < m_dirModel->columnCount(); ++column)
        ui->dirView->hideColumn(column);
    ui->dirView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->dirView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

    // The file list: the selected folder's visible files, by name, JPEGs only.
    m_fileModel = new RenamingFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_fileModel->setReadOnly(false);
    m_fileList = new FileListFilter(m_fileModel, &Main::fileViewAddFolder, this);
    m_fileList->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_fileList->sort(0, Qt::AscendingOrder);
    ui->fileView->setModel(m_fileList);
    ui->fileView->header()->resizeSection(0, 180);
    QPalette list = ui->fileView->palette();
    list.setColor(QPalette::Inactive, QPalette::Highlight, list.color(QPalette::Active, QPalette::Highlight));
    list.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  list.color(QPalette::Active, QPalette::HighlightedText));
    ui->fileView->setPalette(list);

    ui->splitterPreview->setStretchFactor(0, 1);
    ui->splitterPreview->setStretchFactor(1, 1);
    ui->splitterBrowse->setStretchFactor(0, 1);
    ui->splitterBrowse->setStretchFactor(1, 1);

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
    ui->txtPath->installEventFilter(this);
    ui->edDestPath->installEventFilter(this);
    ui->fileView->viewport()->installEventFilter(this);
    ui->dirView->viewport()->installEventFilter(this);

    connect(ui->sbtnBrowseSource, &QToolButton::clicked, this, &Main::sbtnBrowseSourceClick);
    connect(ui->sbtnBrowseDestination, &QToolButton::clicked, this, &Main::sbtnBrowseDestinationClick);
    connect(ui->dirView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Main::dirViewChange);
    connect(ui->dirView, &QWidget::customContextMenuRequested, this, &Main::dirViewContextMenu);
    connect(m_dirModel, &QFileSystemModel::fileRenamed, this,
            [this](const QString& folder, const QString&, const QString& newName) {
                if (QDir(folder).filePath(newName) == selectedFolder())
                    dirViewChange();
            });
    // Folders are listed and sorted in the background: keep the selected one in view as
    // they arrive, until the user scrolls the tree.
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, &Main::scrollToSelectedFolder);
    connect(m_dirModel, &QAbstractItemModel::layoutChanged, this, &Main::scrollToSelectedFolder);
    connect(ui->dirView->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_scrollPending = false; });
    connect(m_dirModel, &RenamingFileSystemModel::renameRefused, this, &Main::renameRefused);
    connect(m_fileModel, &RenamingFileSystemModel::renameRefused, this, &Main::renameRefused);
    connect(m_fileModel, &QFileSystemModel::directoryLoaded, this, &Main::fileListLoaded);
    connect(ui->Image1, &PictureView::progress, this, &Main::Image1Progress);
    connect(ui->Image2, &PictureView::progress, this, &Main::Image1Progress);

    connect(ui->chkTextOverlay, &QCheckBox::toggled, this, &Main::UpdateInfoChange);
    connect(ui->chkImageOverlay, &QCheckBox::toggled, this, &Main::UpdateInfoChange);
    connect(ui->edHTMLColumns, &QLineEdit::textChanged, this, &Main::UpdateInfoChange);
    connect(ui->edHTMLRows, &QLineEdit::textChanged, this, &Main::UpdateInfoChange);

    connect(ui->edHTMLTitle, &QLineEdit::textChanged, this, &Main::edHTMLTitleChange);
    connect(ui->edDestPath, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            m_destinationChanged = true;
    });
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
    whenChecked(ui->rbtnThumbPageName1, &Main::rbtnThumbPageName1Click);
    whenChecked(ui->rbtnThumbPageName2, &Main::rbtnThumbPageName1Click);
    whenChecked(ui->rbtnThumbPageName3, &Main::rbtnThumbPageName1Click);
    connect(ui->edThumbpageName, &QLineEdit::textChanged, this, &Main::rbtnThumbPageName1Click);
    connect(ui->edPassword, &QLineEdit::textChanged, this, &Main::rbtnThumbPageName1Click);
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
    if (m_swallowPress
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        stopSwallowing();
        return true;
    }
    if (event->type() == QEvent::FocusOut && (watched == ui->txtPath || watched == ui->edDestPath)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another program or opening a popup is not leaving the edit.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (watched == ui->txtPath) {
            txtSrcPathExit();
        } else if (txtPathExit() && reason == Qt::MouseFocusReason) {
            // The press that left the edit comes after the question; it must not act.
            swallowNextPress();
        }
        return false;
    }
    if (watched == ui->txtPath && event->type() == QEvent::KeyPress)
        return txtPathKeyPress(static_cast<QKeyEvent*>(event)->key());
    if (watched == ui->lblAboutWebadress && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton
            && ui->lblAboutWebadress->rect().contains(release->position().toPoint()))
            lblAboutWebadressClick();
        return false;
    }
    if (watched == ui->dirView->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel))
        m_scrollPending = false;
    if (watched == ui->fileView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        fileViewDblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Main::swallowNextPress()
{
    m_swallowPress = true;
    qApp->installEventFilter(this);
    // The press is delivered right after the focus change, before any posted event.
    QTimer::singleShot(0, this, &Main::stopSwallowing);
}

void Main::stopSwallowing()
{
    if (!m_swallowPress)
        return;
    m_swallowPress = false;
    qApp->removeEventFilter(this);
}

bool Main::fileViewAddFolder(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0;
}

QString Main::userPath(const QString& typed)
{
    if (typed.isEmpty())
        return typed;
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path))
        path = QDir::homePath() + QLatin1Char('/') + path;
    return path;
}

QString Main::trimmedText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString Main::selectedFolder() const
{
    const QModelIndex current = ui->dirView->currentIndex();
    return current.isValid() ? m_dirModel->filePath(current) : QString();
}

bool Main::dirViewGoTo(const QString& folder, QString* cannotShow)
{
    const QModelIndex index = m_dirModel->index(QDir::cleanPath(folder));
    if (!index.isValid()) {
        const QString text = QStringLiteral("The folder tree cannot show \"%1\".").arg(folder);
        if (cannotShow)
            *cannotShow = text;
        else
            m_dialogs.showError(this, text);
        return false;
    }
    if (index == ui->dirView->currentIndex())
        return true;
    ui->dirView->setCurrentIndex(index);
    // Parents are listed in the background; scroll again as they arrive.
    ui->dirView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_scrollPending = true;
    return true;
}

void Main::scrollToSelectedFolder()
{
    if (m_scrollPending && ui->dirView->currentIndex().isValid())
        ui->dirView->scrollTo(ui->dirView->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void Main::dirViewChange()
{
    if (!m_loading)
        m_sourceChosen = true;
    const QString folder = selectedFolder();
    ui->txtPath->setText(folder);
    // The panel counts the new folder's files once its listing has arrived.
    if (!folder.isEmpty() && m_fileList->folder() == folder) {
        UpdateGalleryInfo();
        return;
    }
    m_infoPendingFolder = folder;
    const QModelIndex root = folder.isEmpty() ? QModelIndex() : m_fileModel->setRootPath(folder);
    m_fileList->setFolder(folder.isEmpty() ? QString() : m_fileModel->filePath(root));
    ui->fileView->setRootIndex(m_fileList->mapFromSource(root));
    if (folder.isEmpty())
        UpdateGalleryInfo();
}

void Main::fileListLoaded(const QString& folder)
{
    if (m_infoPendingFolder.isEmpty() || folder != m_fileList->folder())
        return;
    m_infoPendingFolder.clear();
    UpdateGalleryInfo();
}

void Main::fileViewDblClick()
{
    const QModelIndexList rows = ui->fileView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const QString path = m_fileModel->filePath(m_fileList->mapToSource(rows.first()));
    try {
        const QSize size = ui->Image1->loadFile(path);
        ui->txtImageName->setText(QFileInfo(path).fileName());
        ui->txtImageSize->setText(
            QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
    } catch (const Error& error) {
        m_dialogs.showError(this, error.message());
    }
}

void Main::Image1Progress(int percent)
{
    ui->pbarImage->setValue(percent);
}

bool Main::txtPathKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    sbtnBrowseSourceClick();
    return true;
}

void Main::sbtnBrowseSourceClick()
{
    ui->pgctrlMain->setCurrentWidget(ui->tabBrowseSource);
    const QString typed = ui->txtPath->text();
    if (!typed.isEmpty() && QFileInfo(userPath(typed)).isDir())
        dirViewGoTo(userPath(typed));
    ui->dirView->setFocus();
}

void Main::txtSrcPathExit()
{
    // An empty text leaves the tree where it is.
    const QString folder = trimmedText(ui->txtPath->text());
    if (!folder.isEmpty() && QFileInfo(userPath(folder)).isDir())
        dirViewGoTo(userPath(folder));
}

void Main::sbtnBrowseDestinationClick()
{
    const QString typed = ui->edDestPath->text();
    const QString start = !typed.isEmpty() && QFileInfo(userPath(typed)).isDir() ? userPath(typed)
                                                                                  : QString();
    const QString chosen = m_dialogs.chooseFolder(this, QStringLiteral("Select destination"), start);
    if (!chosen.isEmpty())
        ui->edDestPath->setText(chosen);
}

bool Main::txtPathExit()
{
    const QString folder = trimmedText(ui->edDestPath->text());
    if (folder.isEmpty() || QFileInfo(userPath(folder)).isDir())
        return false;
    if (m_dialogs.askYesNo(this,
                           QStringLiteral("Error! No such directory!\r\n") + folder
                               + QStringLiteral("\r\nDo you wish to create it?"),
                           QStringLiteral("Error!"), QMessageBox::Critical)) {
        if (QDir().mkpath(userPath(folder)))
            return true;
        m_dialogs.showMessage(this, QStringLiteral("Could not create directory:\r\n") + folder,
                              QStringLiteral("Error creating directory"), QMessageBox::Critical);
    }
    ui->edDestPath->setFocus();
    return true;
}

void Main::dirViewContextMenu(const QPoint& at)
{
    const QModelIndex index = ui->dirView->indexAt(at);
    if (!index.isValid())
        return;
    ui->dirView->setCurrentIndex(index);
    // Linux has no shell menu for folders; these two stand in for it.
    QMenu menu(this);
    QAction* open = menu.addAction(QStringLiteral("Open"));
    QAction* rename = menu.addAction(QStringLiteral("Rename"));
    QAction* chosen = menu.exec(ui->dirView->viewport()->mapToGlobal(at));
    if (chosen == open)
        m_dialogs.openUrl(QUrl::fromLocalFile(m_dirModel->filePath(index)));
    else if (chosen == rename)
        ui->dirView->edit(index);
}

void Main::renameRefused(const QString& oldName, const QString& newName)
{
    m_dialogs.showError(this, QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(oldName, newName));
}

void Main::UpdateInfoChange()
{
    UpdateGalleryInfo();
}

void Main::UpdateGalleryInfo()
{
    const qint64 count = m_fileList->folder().isEmpty()
        ? 0
        : m_fileList->rowCount(ui->fileView->rootIndex());
    ui->memInfo->setPlainText(galleryInfoText(count, ui->edHTMLColumns->text(), ui->edHTMLRows->text(),
                                              ui->edWidthThumb->text(), ui->chkHTMLPages->isChecked()));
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

std::unique_ptr<Main> createMainWindow(Dialogs& dialogs, const QString& settingsPath)
{
    auto main = std::make_unique<Main>(dialogs, settingsPath);
    auto* imageText = new ImageText(main.get());
    imageText->hide();
    main->setImageText(imageText);
    return main;
}

} // namespace tovi
