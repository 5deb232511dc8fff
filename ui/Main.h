#pragma once

#include "imaging/OverlayFont.h"

#include <QColor>
#include <QDateTime>
#include <QFileSystemModel>
#include <QMainWindow>
#include <QSortFilterProxyModel>
#include <QString>
#include <functional>
#include <memory>

class QLineEdit;
class QSlider;

namespace Ui {
class TfrmMain;
}

namespace tovi {

class Dialogs;
class ImageText;
class WindowHost;
struct StoredOptions;

// A file-system model that reports a rename it refused (Qt's model refuses silently).
class RenamingFileSystemModel : public QFileSystemModel {
    Q_OBJECT

public:
    using QFileSystemModel::QFileSystemModel;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void renameRefused(const QString& oldName, const QString& newName);
};

// The file list's filter over the file model: in the listed folder only files that
// accept() takes; the folders above it pass, so the listed folder stays reachable.
class FileListFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    FileListFilter(QFileSystemModel* files, std::function<bool(const QString&)> accept,
                   QObject* parent);
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QFileSystemModel* m_files;
    std::function<bool(const QString&)> m_accept;
    QString m_folder;
};

// The main window, TfrmMain: the options live in its controls, each named as the
// program names it. It shows every box and dialog through dialogs, which must outlive it.
// The options kept between starts are loaded from the file settingsPath as the window is
// built and saved there at every close; with an empty path nothing is loaded or saved and
// the controls keep their designed values.
class Main : public QMainWindow {
    Q_OBJECT

public:
    Main(Dialogs& dialogs, QString settingsPath, QWidget* parent = nullptr);
    ~Main() override;

    // The comment dialog, made after the window and kept hidden until a run asks.
    void setImageText(ImageText* imageText) { m_imageText = imageText; }
    ImageText* imageText() const { return m_imageText; }

    bool isRunning() const { return m_running; }

    // Selects folder, an absolute path, in the tree as the source, as a user's click does;
    // false, and the error box, when the tree cannot show it.
    bool openSourceFolder(const QString& folder) { return dirViewGoTo(folder); }

    // The window's clock, for today's date in the overlay text and the run's time stamps.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    // The file list's filter: the path's extension is ".jpg" in any case.
    static bool fileViewAddFolder(const QString& path);

    // The typed text of a path edit as a path: a leading "~" is the home folder, and
    // a relative path is taken from the home folder, never from the working folder.
    static QString userPath(const QString& typed);
    // Text without the blanks and control characters at both ends.
    static QString trimmedText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class WindowHost;

    void connectHandlers();
    void setDesignedLook();
    void FormCreate();
    void FormClose();
    void watchForQuit();
    // The 26 kept options as the controls hold them now.
    StoredOptions storedOptions() const;

    // Browsing and preview.
    void dirViewChange();
    void fileViewDblClick();
    void Image1Progress(int percent);
    bool txtPathKeyPress(int key);
    void sbtnBrowseSourceClick();
    void txtSrcPathExit();
    void sbtnBrowseDestinationClick();
    bool txtPathExit();
    void dirViewContextMenu(const QPoint& at);
    void renameRefused(const QString& oldName, const QString& newName);
    void fileListLoaded(const QString& folder);

    // The information panel.
    void UpdateInfoChange();
    void UpdateGalleryInfo();

    // The run.
    void btnCreateClick();
    void edHTMLTitleChange();

    // The option controls.
    void tBarQualityThumbChange();
    void tBarQualityFullChange();
    void edQualityThumbChange();
    void edQualityFullChange();
    void rbtnResizeFullClick();
    void btnResizeDefaultsClick();
    void sbtnOverlayInsertCopyClick();
    void sbtnOverlayInsertDateClick();
    void btnOverlayFontClick();
    void ShowOverlayFontInfo();
    void btnTextOverlayBorderColorClick();
    void BitBtn1Click();
    void chkHTMLPagesClick();
    void rbtnThumbPageName1Click();
    void chkPasswordProtectedClick();
    void rbtnHTMLForFullImagesClick();
    void lblAboutWebadressClick();

    void showQuality(const QSlider* bar, QLineEdit* edit);
    void insertIntoTextOverlay(const QString& inserted);
    // False while "Other:" is chosen with a blank name: no run may start without a name.
    bool createAllowed() const;

    // Selects folder in the tree. When the tree cannot show it: false, and the error
    // box, or its text in cannotShow when that is given.
    bool dirViewGoTo(const QString& folder, QString* cannotShow = nullptr);
    void scrollToSelectedFolder();
    QString selectedFolder() const;
    void swallowNextPress();
    void stopSwallowing();

    std::unique_ptr<Ui::TfrmMain> ui;
    Dialogs& m_dialogs;
    ImageText* m_imageText = nullptr;

    RenamingFileSystemModel* m_dirModel = nullptr;
    RenamingFileSystemModel* m_fileModel = nullptr;
    FileListFilter* m_fileList = nullptr;
    QString m_infoPendingFolder; // the panel waits for this folder's listing
    bool m_scrollPending = false;
    bool m_swallowPress = false;

    // Kept with edHTMLTitle: a run used the title and it was not edited since.
    bool m_titleUsed = false;
    // Chosen in the font and picture dialogs.
    OverlayFont m_overlayFont;
    QString m_overlayPicture;
    // Last chosen in the colour dialog; it reaches only the two samples.
    QColor m_textOverlayColor = Qt::white;
    int m_indexType = 1; // 1 "index.html", 2 "default.asp", 3 "Other:"
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };

    bool m_running = false;
    bool m_closeRequested = false;
    bool m_formClosed = false;

    // The options file; "" keeps nothing.
    QString m_settingsPath;
    bool m_loading = false;
    // What loading could not use, shown once the window is up.
    QString m_loadMessage;
    // Stored folders that were not there at the start; the close writes them back
    // unless the user chose another source folder or changed the destination since.
    QString m_missingSourceDir;
    QString m_missingDestinationDir;
    bool m_sourceChosen = false;
    bool m_destinationChanged = false;
    // The application was told to quit: the desktop's session is ending, and a program
    // ended by the system saves nothing.
    bool m_quitting = false;
};

// The window as the program starts it: Main with its options file, then the comment
// dialog, parented to Main, hidden and handed to it.
std::unique_ptr<Main> createMainWindow(Dialogs& dialogs, const QString& settingsPath);

} // namespace tovi
