/*
 * Ties the folder tree, the file list, both path edits, the preview and the information panel
 * together. The tree's current folder is the source: a typed or chosen folder goes through
 * dirViewGoTo(), and dirViewChange() then moves the path edit and the list. Listings arrive in the
 * background, so the panel waits for fileListLoaded() and later follows the list's changes through
 * a timer. With albums its numbers come from a count in a pool thread, cached until a watched
 * folder changes.
 */
#include "ui/SourceBrowser.h"

#include "common/Error.h"
#include "engine/GallerySettings.h"
#include "engine/Messages.h"
#include "engine/SourceImages.h"
#include "settings/StoredOptions.h"
#include "ui/Dialogs.h"
#include "ui/GalleryInfo.h"
#include "ui_Main.h"

#include <QApplication>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>

namespace tovi {

bool RenamingFileSystemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Read before the base class acts on the rename, so the signal can name the file as it was. An
    // edit that leaves the name unchanged is not reported.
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
    // Compared as text with the model's filePath(), so it has to be spelled as the model spells
    // it; dirViewChange() passes the model's own path for that reason.
    m_folder = folder;
    invalidateFilter();
}

bool FileListFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_folder.isEmpty())
        return false;
    // Rows of any other folder pass. With "/home/a" listed, "home" and "a" must be accepted, or
    // mapFromSource() would find no index to use as the list's root.
    if (m_files->filePath(sourceParent) != m_folder)
        return true;
    const QModelIndex index = m_files->index(sourceRow, 0, sourceParent);
    return !m_files->isDir(index) && m_accept(m_files->filePath(index));
}

QString trimmedText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Every code up to 32 counts as a blank, so tabs and line breaks go too, while blanks inside
    // stay: " /a b\n" gives "/a b". Text of blanks alone gives an empty string.
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

SourceBrowser::SourceBrowser(Ui::TfrmMain& form, Dialogs& dialogs, QWidget* window)
    : QObject(window), ui(form), m_dialogs(dialogs), m_window(window)
{
    // The source starts at the user's home folder; the destination is never that folder
    // itself.
    ui.txtPath->setText(QDir::homePath());
    // Set before textChanged is connected below, so this first text does not count as the user's
    // change.
    ui.edDestPath->setText(firstStartDestination());
    const QIcon folderIcon = window->style()->standardIcon(QStyle::SP_DirOpenIcon);
    ui.sbtnBrowseSource->setIcon(folderIcon);
    ui.sbtnBrowseDestination->setIcon(folderIcon);
    // Hints, like every control's, on the status bar.
    ui.sbtnBrowseSource->setStatusTip(QStringLiteral("Choose the folder of the photos (Alt+Down in the path)"));
    ui.sbtnBrowseDestination->setStatusTip(
        QStringLiteral("Choose the folder the gallery goes into (Alt+Down in the path)"));
    QPalette infoPalette = ui.memInfo->palette();
    infoPalette.setColor(QPalette::Base, infoPalette.color(QPalette::Button));
    ui.memInfo->setPalette(infoPalette);
    // Lines break between words only, and the panel is never narrower than its longest
    // word, so no word is cut in two however small the window.
    ui.memInfo->setWordWrapMode(QTextOption::WordWrap);
    const QFontMetrics infoFont = ui.memInfo->fontMetrics();
    // Frame and document margin count on both sides. The scroll bar's width is included even while
    // it is hidden, so that its appearing does not squeeze the text below the longest word.
    ui.memInfo->setMinimumWidth(infoFont.horizontalAdvance(QStringLiteral("approximately: 99999"))
                                + 2 * ui.memInfo->frameWidth()
                                + qCeil(2 * ui.memInfo->document()->documentMargin())
                                + ui.memInfo->verticalScrollBar()->sizeHint().width());

    // The folder tree: folders only, from the root down, renamed in place.
    m_dirModel = new RenamingFileSystemModel(this);
    m_dirModel->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_dirModel->setReadOnly(false);
    m_dirModel->setRootPath(QStringLiteral("/"));
    ui.dirView->setModel(m_dirModel);
    // Column 0 holds the name; the model's other columns are of no use in a folder tree.
    for (int column = 1; column < m_dirModel->columnCount(); ++column)
        ui.dirView->hideColumn(column);
    ui.dirView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui.dirView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

    // The file list: the selected folder's visible files, by name, JPEGs only.
    m_fileModel = new RenamingFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_fileModel->setReadOnly(false);
    // The filter reads the check box at each call, so a change of the box needs only refilter(),
    // not a new filter.
    m_fileList = new FileListFilter(
        m_fileModel,
        [this](const QString& path) { return fileViewAddFolder(path, ui.chkJpegFiles->isChecked()); },
        this);
    m_fileList->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_fileList->sort(0, Qt::AscendingOrder);
    ui.fileView->setModel(m_fileList);
    ui.fileView->header()->resizeSection(0, 180);
    QPalette list = ui.fileView->palette();
    // The chosen file stays as easy to see when the window is not the active one.
    list.setColor(QPalette::Inactive, QPalette::Highlight, list.color(QPalette::Active, QPalette::Highlight));
    list.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  list.color(QPalette::Active, QPalette::HighlightedText));
    ui.fileView->setPalette(list);

    ui.splitterPreview->setStretchFactor(0, 1);
    ui.splitterPreview->setStretchFactor(1, 1);
    ui.splitterBrowse->setStretchFactor(0, 1);
    ui.splitterBrowse->setStretchFactor(1, 1);

    ui.txtPath->installEventFilter(this);
    ui.edDestPath->installEventFilter(this);
    ui.fileView->installEventFilter(this);
    // A view's mouse events go to its viewport and its key events to the view itself, so the list
    // needs the filter on both.
    ui.fileView->viewport()->installEventFilter(this);
    ui.dirView->viewport()->installEventFilter(this);

    connect(ui.sbtnBrowseSource, &QToolButton::clicked, this, &SourceBrowser::chooseSourceFolder);
    connect(ui.sbtnBrowseDestination, &QToolButton::clicked, this,
            &SourceBrowser::sbtnBrowseDestinationClick);
    connect(ui.dirView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SourceBrowser::dirViewChange);
    connect(ui.dirView, &QWidget::customContextMenuRequested, this, &SourceBrowser::dirViewContextMenu);
    // Renaming the selected folder does not make another item current, so the path edit and the
    // list are brought to the new path from here.
    connect(m_dirModel, &QFileSystemModel::fileRenamed, this,
            [this](const QString& folder, const QString&, const QString& newName) {
                if (QDir(folder).filePath(newName) == selectedFolder())
                    dirViewChange();
            });
    // Folders are listed and sorted in the background: keep the selected one in view as
    // they arrive, until the user scrolls the tree.
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, &SourceBrowser::scrollToSelectedFolder);
    connect(m_dirModel, &QAbstractItemModel::layoutChanged, this, &SourceBrowser::scrollToSelectedFolder);
    // The bar sends actionTriggered for the user's scrolling, not when scrollTo() moves it, so the
    // centring does not cancel itself.
    connect(ui.dirView->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_scrollPending = false; });
    connect(m_dirModel, &RenamingFileSystemModel::renameRefused, this, &SourceBrowser::renameRefused);
    connect(m_fileModel, &RenamingFileSystemModel::renameRefused, this, &SourceBrowser::renameRefused);
    connect(m_fileModel, &QFileSystemModel::directoryLoaded, this, &SourceBrowser::fileListLoaded);
    // The bar under the preview shows the loading of either picture view.
    for (PictureView* view : {ui.Image1, ui.Image2})
        connect(view, &PictureView::progress, ui.pbarImage, &QProgressBar::setValue);

    // The list follows the folder's changes as the file system reports them; the panel
    // follows the list once a burst of changes (a card copied in) has settled.
    m_infoTimer = new QTimer(this);
    m_infoTimer->setSingleShot(true);
    m_infoTimer->setInterval(InfoSettleMs);
    // While a listing is awaited the timer leaves the panel alone: a folder listed by half would
    // give too low a count, and fileListLoaded() writes the panel anyway.
    connect(m_infoTimer, &QTimer::timeout, this, [this] {
        if (m_infoPendingFolder.isEmpty())
            UpdateGalleryInfo();
    });
    // Only rows directly in the listed folder matter. Each batch starts the wait of 250 ms again,
    // so a long copy gives one update after its last files.
    const auto listChanged = [this](const QModelIndex& parent) {
        if (parent == ui.fileView->rootIndex() && m_infoPendingFolder.isEmpty())
            m_infoTimer->start();
    };
    connect(m_fileList, &QAbstractItemModel::rowsInserted, this, listChanged);
    connect(m_fileList, &QAbstractItemModel::rowsRemoved, this, listChanged);

    m_treeWatcher = new QFileSystemWatcher(this);
    m_treeChangedTimer = new QTimer(this);
    m_treeChangedTimer->setSingleShot(true);
    m_treeChangedTimer->setInterval(InfoSettleMs);
    // The overload without arguments is picked, so the changed folder's path is dropped and each
    // change starts the wait again.
    connect(m_treeWatcher, &QFileSystemWatcher::directoryChanged, m_treeChangedTimer, qOverload<>(&QTimer::start));
    connect(m_treeChangedTimer, &QTimer::timeout, this, [this] {
        // Which tree changed is not known here, so all counts go, and the watches with them. The
        // next albumsCounted() watches the folders of its own count.
        m_albumCounts.clear();
        if (!m_treeWatcher->directories().isEmpty())
            m_treeWatcher->removePaths(m_treeWatcher->directories());
        if (ui.chkAlbums->isChecked())
            UpdateGalleryInfo();
    });
    connect(ui.chkAlbums, &QCheckBox::toggled, this, &SourceBrowser::UpdateGalleryInfo);

    connect(ui.chkJpegFiles, &QCheckBox::toggled, this, [this] {
        // Comes before the update, which counts the rows that the filter lets through.
        m_fileList->refilter();
        UpdateGalleryInfo();
    });
    for (QCheckBox* box : {ui.chkTextOverlay, ui.chkImageOverlay})
        connect(box, &QCheckBox::toggled, this, &SourceBrowser::UpdateGalleryInfo);
    for (QLineEdit* edit : {ui.edHTMLColumns, ui.edHTMLRows})
        connect(edit, &QLineEdit::textChanged, this, &SourceBrowser::UpdateGalleryInfo);
    connect(ui.edDestPath, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            m_destinationChanged = true;
    });
}

bool SourceBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Has to come first: the filter now sits on the application and sees presses meant for any of
    // its widgets. One press ends the swallowing and is dropped.
    if (m_swallowPress
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        stopSwallowing();
        return true;
    }
    if (event->type() == QEvent::FocusOut && (watched == ui.txtPath || watched == ui.edDestPath)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another program or opening a popup is not leaving the edit.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (watched == ui.txtPath) {
            txtSrcPathExit();
        } else if (confirmDestination() && reason == Qt::MouseFocusReason) {
            // The press that left the edit comes after the question; it must not act.
            swallowNextPress();
        }
        // The edit still has to handle its own loss of focus, so the event goes on to it whatever
        // was asked.
        return false;
    }
    // Alt+Down opens a folder edit's chooser, as it opens a combo box's list.
    if ((watched == ui.txtPath || watched == ui.edDestPath) && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so that the keypad's arrow works too; Alt together with
        // Shift or Ctrl does not match.
        if (press->key() == Qt::Key_Down && (press->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            if (watched == ui.txtPath)
                chooseSourceFolder();
            else
                sbtnBrowseDestinationClick();
            return true;
        }
    }
    if (watched == ui.txtPath && event->type() == QEvent::KeyPress)
        return txtPathKeyPress(static_cast<QKeyEvent*>(event)->key());
    // No return here: the tree still gets the click or the wheel turn, which only ends the
    // centring.
    if (watched == ui.dirView->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel))
        m_scrollPending = false;
    if (watched == ui.fileView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        fileViewDblClick();
        return true;
    }
    // From the keyboard, Enter or Space previews the file as a double click does.
    if (watched == ui.fileView && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            && (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            fileViewDblClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SourceBrowser::swallowNextPress()
{
    m_swallowPress = true;
    // Installed on the application because the press may be for any widget. The timer below takes
    // the filter off again if no press came, so that a later click is not lost.
    qApp->installEventFilter(this);
    // The press is delivered right after the focus change, before any posted event.
    QTimer::singleShot(0, this, &SourceBrowser::stopSwallowing);
}

void SourceBrowser::stopSwallowing()
{
    // Runs twice when a press was swallowed, once for the press and once for the timer; the second
    // call finds the flag down.
    if (!m_swallowPress)
        return;
    m_swallowPress = false;
    qApp->removeEventFilter(this);
}

bool SourceBrowser::fileViewAddFolder(const QString& path, bool jpegFiles)
{
    return isPhotoName(QFileInfo(path).fileName(), jpegFiles);
}

QString SourceBrowser::selectedFolder() const
{
    const QModelIndex current = ui.dirView->currentIndex();
    return current.isValid() ? m_dirModel->filePath(current) : QString();
}

bool SourceBrowser::dirViewGoTo(const QString& folder, QString* cannotShow)
{
    // The path is cleaned first, so "/a/b/" and "/a//b" both lead to "/a/b".
    const QModelIndex index = m_dirModel->index(QDir::cleanPath(folder));
    if (!index.isValid()) {
        const QString text = QStringLiteral("The folder tree cannot show \"%1\".").arg(folder);
        if (cannotShow)
            *cannotShow = text;
        else
            m_dialogs.showError(m_window, text);
        return false;
    }
    // Naming the folder already selected does not scroll the tree, so the user's own position in
    // it stays.
    if (index == ui.dirView->currentIndex())
        return true;
    // Sends currentChanged, which runs dirViewChange() at once: the path edit and the list have
    // followed before this method returns.
    ui.dirView->setCurrentIndex(index);
    // Parents are listed in the background; scroll again as they arrive.
    ui.dirView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_scrollPending = true;
    return true;
}

void SourceBrowser::scrollToSelectedFolder()
{
    // The flag stays up after a scroll, since several levels of folders may arrive one after
    // another and each can move the selected one.
    if (m_scrollPending && ui.dirView->currentIndex().isValid())
        ui.dirView->scrollTo(ui.dirView->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void SourceBrowser::dirViewChange()
{
    if (!m_loading)
        m_sourceChosen = true;
    const QString folder = selectedFolder();
    ui.txtPath->setText(folder);
    // The panel counts the new folder's files once its listing has arrived.
    if (!folder.isEmpty() && m_fileList->folder() == folder) {
        // The list is already on this folder, and setting the same root again would bring no new
        // listing to wait for.
        UpdateGalleryInfo();
        return;
    }
    // Set before the model gets its new root, so that row changes from the switch do not start the
    // panel's timer.
    m_infoPendingFolder = folder;
    // A file chosen in the folder left is no longer the list's.
    ui.fileView->selectionModel()->clear();
    // The order of these three steps matters. Going from "/a" to "/a/b", a filter still set to
    // "/a" would reject the folder "b", and mapFromSource() would give no index for the list's
    // root. The filter therefore takes the new folder, in the model's spelling, before the index
    // is mapped.
    const QModelIndex root = folder.isEmpty() ? QModelIndex() : m_fileModel->setRootPath(folder);
    m_fileList->setFolder(folder.isEmpty() ? QString() : m_fileModel->filePath(root));
    ui.fileView->setRootIndex(m_fileList->mapFromSource(root));
    // No listing will come for an empty folder, so nothing else would write the panel.
    if (folder.isEmpty())
        UpdateGalleryInfo();
}

void SourceBrowser::fileListLoaded(const QString& folder)
{
    // After a quick move from A to B, the late listing of A ends here; only B's clears the wait.
    // Later reloads of B find no wait and leave the panel to the timer.
    if (m_infoPendingFolder.isEmpty() || folder != m_fileList->folder())
        return;
    m_infoPendingFolder.clear();
    UpdateGalleryInfo();
}

void SourceBrowser::fileViewDblClick()
{
    const QModelIndexList rows = ui.fileView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The selection holds the filter's indexes, which the file model does not know, so they are
    // mapped back first.
    const QString path = m_fileModel->filePath(m_fileList->mapToSource(rows.first()));
    try {
        // Throws before the name and size are set, so these go on describing the picture that is
        // still shown.
        const QSize size = ui.Image1->loadFile(path);
        ui.txtImageName->setText(QFileInfo(path).fileName());
        ui.txtImageSize->setText(QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
    } catch (const Error& error) {
        m_dialogs.showError(m_window, error.message());
    }
}

bool SourceBrowser::txtPathKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    sbtnBrowseSourceClick();
    return true;
}

void SourceBrowser::sbtnBrowseSourceClick()
{
    ui.pgctrlMain->setCurrentWidget(ui.tabBrowseSource);
    // As typed, else without the blanks at its ends, as leaving the edit takes it.
    const QString typed = ui.txtPath->text();
    const QString trimmed = trimmedText(typed);
    // A folder's name may itself end in a blank, so the text is tried unchanged before it is
    // trimmed.
    if (!typed.isEmpty() && QFileInfo(userPath(typed)).isDir()) {
        dirViewGoTo(userPath(typed));
    } else if (!trimmed.isEmpty() && QFileInfo(userPath(trimmed)).isDir()) {
        dirViewGoTo(userPath(trimmed));
    } else if (!trimmed.isEmpty()) {
        // The edit must not show one folder while the tree, and so the run, holds another.
        m_dialogs.showMessage(m_window, QStringLiteral("The folder \"%1\" does not exist.").arg(trimmed),
                              QStringLiteral("Tovi"), QMessageBox::Warning);
        ui.txtPath->setText(selectedFolder());
        ui.txtPath->selectAll();
        ui.txtPath->setFocus();
        return;
    } else {
        // Blank text means no folder was asked for, so the edit goes back to the tree's without a
        // message.
        ui.txtPath->setText(selectedFolder());
    }
    ui.dirView->setFocus();
}

void SourceBrowser::chooseSourceFolder()
{
    const QString chosen = m_dialogs.chooseFolder(m_window, QStringLiteral("Select source"), selectedFolder());
    if (chosen.isEmpty())
        return;
    ui.pgctrlMain->setCurrentWidget(ui.tabBrowseSource);
    // The path edit is not set here: dirViewChange() does that when the tree moves.
    if (dirViewGoTo(chosen))
        ui.dirView->setFocus();
}

void SourceBrowser::txtSrcPathExit()
{
    // An empty text leaves the tree where it is.
    const QString folder = trimmedText(ui.txtPath->text());
    if (!folder.isEmpty() && QFileInfo(userPath(folder)).isDir())
        dirViewGoTo(userPath(folder));
}

void SourceBrowser::sbtnBrowseDestinationClick()
{
    const QString typed = ui.edDestPath->text();
    const QString start = !typed.isEmpty() && QFileInfo(userPath(typed)).isDir() ? userPath(typed)
                                                                                  : QString();
    const QString chosen = m_dialogs.chooseFolder(m_window, QStringLiteral("Select destination"), start);
    // Setting the text sends textChanged, so a chosen folder counts as a changed destination just
    // as a typed one does.
    if (!chosen.isEmpty())
        ui.edDestPath->setText(chosen);
}

bool SourceBrowser::confirmDestination()
{
    const QString folder = trimmedText(ui.edDestPath->text());
    if (folder.isEmpty() || QFileInfo(userPath(folder)).isDir())
        return false;
    if (m_dialogs.askYesNo(m_window, msg::NoSuchFolderQuestion.arg(folder), msg::NoSuchFolderCaption,
                           QMessageBox::Critical)) {
        // mkpath() makes the missing parents as well: for "/p/x/y" with only "/p" there, both "x"
        // and "y" are made.
        if (QDir().mkpath(userPath(folder)))
            return true;
        m_dialogs.showMessage(m_window, msg::FolderNotMade.arg(folder), msg::FolderNotMadeCaption,
                              QMessageBox::Critical);
    }
    // Reached after a No and after a failed attempt alike. The result is true in both, because it
    // tells that a box was shown, not that the folder exists; eventFilter() relies on that to drop
    // the pending press.
    ui.edDestPath->setFocus();
    return true;
}

void SourceBrowser::dirViewContextMenu(const QPoint& at)
{
    const QModelIndex index = ui.dirView->indexAt(at);
    if (!index.isValid())
        return;
    // Makes the folder under the pointer the source, as a left click would, even if the menu is
    // then closed without a choice.
    ui.dirView->setCurrentIndex(index);
    // Linux has no shell menu for folders; these two stand in for it.
    QMenu menu(m_window);
    QAction* open = menu.addAction(QStringLiteral("Open"));
    QAction* rename = menu.addAction(QStringLiteral("Rename"));
    QAction* chosen = menu.exec(ui.dirView->viewport()->mapToGlobal(at));
    // Closing the menu without a choice gives null, which matches neither action.
    if (chosen == open)
        m_dialogs.openUrl(QUrl::fromLocalFile(m_dirModel->filePath(index)));
    else if (chosen == rename)
        ui.dirView->edit(index);
}

void SourceBrowser::renameRefused(const QString& oldName, const QString& newName)
{
    m_dialogs.showError(m_window, QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(oldName, newName));
}

void SourceBrowser::UpdateGalleryInfo()
{
    // Without a folder there is no tree to count, so the plain text with a count of 0 is shown
    // even when albums are chosen.
    if (ui.chkAlbums->isChecked() && !m_fileList->folder().isEmpty()) {
        showAlbumsInfo();
        return;
    }
    // The filter's rows are counted, not the folder's, so the number is that of the files the list
    // shows.
    const qint64 count = m_fileList->folder().isEmpty() ? 0 : m_fileList->rowCount(ui.fileView->rootIndex());
    ui.memInfo->setPlainText(galleryInfoText(count, ui.edHTMLColumns->text(), ui.edHTMLRows->text(),
                                             ui.edWidthThumb->text(), ui.chkHTMLPages->isChecked()));
}

void SourceBrowser::showAlbumsInfo()
{
    const QString folder = m_fileList->folder();
    const bool jpegFiles = ui.chkJpegFiles->isChecked();
    const QString destination = userPath(trimmedText(ui.edDestPath->text()));
    // Folder "/p" with the box checked and destination "/g" gives "/p\n1\n/g". Changing any of the
    // three asks for a count of its own.
    const QString key = folder + QLatin1Char('\n') + QLatin1Char(jpegFiles ? '1' : '0') + QLatin1Char('\n') + destination;
    // Stays empty until a count is known; the panel is written at once in either case and again
    // from albumsCounted().
    std::optional<AlbumCount> count;
    if (const auto found = m_albumCounts.constFind(key); found != m_albumCounts.constEnd()) {
        count = *found;
    } else if (!m_countsUnderWay.contains(key)) {
        // Each keystroke in the layout edits comes through here, so the key is noted to keep a
        // second count of the same tree from starting.
        m_countsUnderWay.insert(key);
        // The count comes back through the application object, and reaches the browser
        // only while it is there.
        QPointer<SourceBrowser> browser(this);
        // The thread works on copies of the values read above, as controls may be used only from
        // the window's thread. The lambda is mutable so that it can move the pointer on.
        QThreadPool::globalInstance()->start([browser, key, folder, jpegFiles, destination]() mutable {
            AlbumCount counted = countAlbums(folder, jpegFiles, destination);
            QMetaObject::invokeMethod(
                qApp,
                [browser = std::move(browser), key, counted = std::move(counted)] {
                    // Tested in the application's thread, where the browser also lives, so it
                    // cannot be destroyed between the test and the call.
                    if (browser)
                        browser->albumsCounted(key, counted);
                },
                Qt::QueuedConnection);
        });
    }
    ui.memInfo->setPlainText(albumsInfoText(count, ui.edHTMLColumns->text(), ui.edHTMLRows->text(),
                                            ui.edWidthThumb->text(), ui.chkHTMLPages->isChecked()));
}

void SourceBrowser::albumsCounted(const QString& key, const AlbumCount& count)
{
    m_countsUnderWay.remove(key);
    // Stored even if the user has moved on meanwhile: the key tells which tree it belongs to, and
    // going back there finds it.
    m_albumCounts.insert(key, count);
    QStringList unwatched;
    const QStringList watchedList = m_treeWatcher->directories();
    // Counted trees may overlap, so only folders not watched yet are added; the set keeps that
    // test quick for large trees.
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    for (const QString& folder : count.folders) {
        if (!watched.contains(folder))
            unwatched << folder;
    }
    if (!unwatched.isEmpty())
        m_treeWatcher->addPaths(unwatched);
    // Shows the choice made now, which need not be the one just counted; if it has no count yet,
    // this starts one.
    if (ui.chkAlbums->isChecked())
        UpdateGalleryInfo();
}

} // namespace tovi
