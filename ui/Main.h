#pragma once

#include "engine/GallerySettings.h"
#include "imaging/OverlayFont.h"
#include "engine/ImageComment.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;
class QShortcut;
class QSlider;
class QTimer;

namespace Ui {
class TfrmMain;
}

namespace tovi {

class Dialogs;
class ImageText;
class OptionBinder;
class SourceBrowser;

// The main window, TfrmMain: the form, its tabs and the run. The options live in its
// controls, each named as the program names it, and move between them and a record
// through the table of options. The source and destination are a SourceBrowser. It shows
// every box and dialog through dialogs, which must outlive it.
// The options kept between starts are loaded from the file settingsPath as the window is
// built, saved there OptionsSaveDelay ms after they last changed (OptionsSaveDelayMax after
// the first change at the latest; after a run, when they changed during it) and at every
// close; with an empty path nothing is loaded or saved and the controls keep their
// designed values.
class Main : public QMainWindow {
    Q_OBJECT

public:
    Main(Dialogs& dialogs, QString settingsPath, QWidget* parent = nullptr);
    ~Main() override;

    // The comment dialog, made after the window and kept hidden until a run asks.
    void setImageText(ImageText* imageText) { m_imageText = imageText; }
    ImageText* imageText() const { return m_imageText; }

    bool isRunning() const { return m_running; }
    // The user asked the run under way to stop (Stop, Esc, or Yes to closing); the run
    // stops at its next safe point.
    bool stopRequested() const { return m_stopRequested; }

    // Selects folder, an absolute path, in the tree as the source, as a user's click does;
    // false, and the error box, when the tree cannot show it.
    bool openSourceFolder(const QString& folder);

    // The window's clock, for today's date in the overlay text, the run's time stamps and
    // how often the run's log is shown.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    // What the run's host asks of the window.
    GallerySettings settingsForRun() const;
    void setCreateEnabled(bool enabled);
    void showLog();
    void appendLogLine(const QString& line);
    // During a run its log lines and progress reach the screen at most every
    // RunViewInterval ms, when the run lets the window work, and at once when now is set
    // (before a box or dialog, and at its end).
    void showRunView(bool now);
    void setProgressMaximum(int maximum);
    void setProgressPosition(int position);
    void stepProgress();
    bool titleUsed() const { return m_titleUsed; }
    void setTitleUsed(bool used) { m_titleUsed = used; }
    Dialogs& dialogs() const { return m_dialogs; }
    ImageComment askImageComment(const CommentQuestion& question);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectHandlers();
    void connectKeys();
    void setDesignedLook();
    void FormCreate();
    void FormClose();
    void watchForQuit();
    void watchOptionChanges();
    // Saves the kept options when they differ from those last loaded or saved.
    void saveChangedOptions();
    // The kept options as the controls hold them now.
    GallerySettings settingsToStore() const;

    // The run.
    void btnCreateClick();
    void btnStopClick();
    void requestStop();
    void switchTab(int step);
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
    void updateIndexNameChoice();
    void chkPasswordProtectedClick();
    void rbtnHTMLForFullImagesClick();
    void lblAboutWebadressClick();

    void showQuality(const QSlider* bar, QLineEdit* edit);
    void insertIntoTextOverlay(const QString& inserted);
    // False while "Other:" is chosen with a blank name: no run may start without a name.
    bool createAllowed() const;

    std::unique_ptr<Ui::TfrmMain> ui;
    Dialogs& m_dialogs;
    ImageText* m_imageText = nullptr;
    SourceBrowser* m_browser = nullptr;
    std::unique_ptr<OptionBinder> m_options;

    // Kept with edHTMLTitle: a run used the title and it was not edited since.
    bool m_titleUsed = false;
    // Chosen in the font and picture dialogs.
    OverlayFont m_overlayFont;
    QString m_overlayPicture;
    // Last chosen in the colour dialog; it reaches only the two samples.
    QColor m_textOverlayColor = Qt::white;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };

    bool m_running = false;
    bool m_stopRequested = false;
    QShortcut* m_stopKey = nullptr;
    // Closing was agreed to during a run: the window closes once the run has stopped.
    bool m_closeRequested = false;
    bool m_formClosed = false;
    // Appending and painting every log line and every step of the bar made a run through
    // the window a sixth slower than tovi-cli's.
    static constexpr int RunViewInterval = 100;
    QStringList m_pendingLog;
    QDateTime m_runViewShown;

    // The options file; "" keeps nothing.
    QString m_settingsPath;
    // What loading could not use, shown once the window is up.
    QString m_loadMessage;
    // Stored folders that were not there at the start; the close writes them back
    // unless the user chose another source folder or changed the destination since.
    QString m_missingSourceDir;
    QString m_missingDestinationDir;
    // The application was told to quit: the desktop's session is ending. The close that
    // follows saves only options changed since the last save.
    bool m_quitting = false;
    // Saved soon after a change, not only at the close: a session's end that sends
    // SIGTERM instead of closing the window loses nothing older.
    static constexpr int OptionsSaveDelay = 1000;
    // Changes that go on and on are saved at least this often.
    static constexpr int OptionsSaveDelayMax = 5000;
    QTimer* m_saveTimer = nullptr;
    QElapsedTimer m_firstUnsavedChange;
    GallerySettings m_savedOptions;
};

// The window as the program starts it: Main with its options file, then the comment
// dialog, parented to Main, hidden and handed to it.
std::unique_ptr<Main> createMainWindow(Dialogs& dialogs, const QString& settingsPath);

} // namespace tovi
