#pragma once

#include "ui/GalleryInfo.h"

#include <QFileSystemModel>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <functional>

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace Ui {
class TfrmMain;
}

namespace tovi {

class Dialogs;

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
    // Filters again after accept() changed its mind.
    void refilter() { invalidateFilter(); }
    QString folder() const { return m_folder; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QFileSystemModel* m_files;
    std::function<bool(const QString&)> m_accept;
    QString m_folder;
};

// The window's source and destination: the folder tree and its file list, the two path
// edits and their folder buttons, the preview of a photo and the information panel. It
// works on the form's controls, which the window owns, and shows its boxes through dialogs.
class SourceBrowser : public QObject {
    Q_OBJECT

public:
    SourceBrowser(Ui::TfrmMain& ui, Dialogs& dialogs, QWidget* window);

    // The file list's filter: the path names a photo, as the run lists them.
    static bool fileViewAddFolder(const QString& path, bool jpegFiles);

    // The folder selected in the tree, "" when none.
    QString selectedFolder() const;
    // Selects folder in the tree. When the tree cannot show it: false, and the error
    // box, or its text in cannotShow when that is given.
    bool dirViewGoTo(const QString& folder, QString* cannotShow = nullptr);

    // While loading, changes of the tree and the destination are not the user's choice.
    void setLoading(bool loading) { m_loading = loading; }
    // The user chose a source folder, or edited the destination, since the start.
    bool sourceChosen() const { return m_sourceChosen; }
    bool destinationChanged() const { return m_destinationChanged; }

    // When the destination edit names a folder that is not there, offers to make it: true
    // when it asked. The focus goes back to the edit unless the folder was made.
    bool confirmDestination();

    // Rewrites the information panel for the listed folder and the layout options.
    void UpdateGalleryInfo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dirViewChange();
    void fileListLoaded(const QString& folder);
    void fileViewDblClick();
    bool txtPathKeyPress(int key);
    void sbtnBrowseSourceClick();
    void chooseSourceFolder();
    void txtSrcPathExit();
    void sbtnBrowseDestinationClick();
    void dirViewContextMenu(const QPoint& at);
    void renameRefused(const QString& oldName, const QString& newName);
    void scrollToSelectedFolder();
    // With albums the panel counts the whole tree, away from the window's thread.
    void showAlbumsInfo();
    void albumsCounted(const QString& key, const AlbumCount& count);
    void swallowNextPress();
    void stopSwallowing();

    Ui::TfrmMain& ui;
    Dialogs& m_dialogs;
    QWidget* m_window;

    RenamingFileSystemModel* m_dirModel = nullptr;
    RenamingFileSystemModel* m_fileModel = nullptr;
    FileListFilter* m_fileList = nullptr;
    QString m_infoPendingFolder; // the panel waits for this folder's listing
    QTimer* m_infoTimer = nullptr;
    // Counts of trees by folder, ".jpeg" choice and destination; dropped when a folder of
    // a counted tree changes.
    QHash<QString, AlbumCount> m_albumCounts;
    QSet<QString> m_countsUnderWay;
    QFileSystemWatcher* m_treeWatcher = nullptr;
    QTimer* m_treeChangedTimer = nullptr;
    static constexpr int InfoSettleMs = 250;
    bool m_scrollPending = false;
    bool m_swallowPress = false;
    bool m_loading = false;
    bool m_sourceChosen = false;
    bool m_destinationChanged = false;
};

// Text without the blanks and control characters at both ends.
QString trimmedText(const QString& text);

} // namespace tovi
