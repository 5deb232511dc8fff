#pragma once

#include "engine/GallerySettings.h"
#include "engine/Host.h"
#include "engine/ImageComment.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTabWidget;
class QWidget;

namespace tovi {

class Dialogs;
class ImageText;

// The window's controls a run works with.
struct RunControls {
    QPushButton* create = nullptr;
    QPushButton* stop = nullptr;
    QProgressBar* progress = nullptr;
    QPlainTextEdit* log = nullptr;
    QTabWidget* tabs = nullptr;
    QWidget* logTab = nullptr;
    // Its edits make the title new again: the next run asks about it no more.
    QLineEdit* title = nullptr;
    // Under the log: what the last completed run made, its gallery's address to open or
    // copy, and where the last run's log is kept.
    QLabel* summary = nullptr;
    QPushButton* openGallery = nullptr;
    QLineEdit* address = nullptr;
    QLabel* logFile = nullptr;
};

// A gallery run from the window: its host, its state (running, stop asked), its log on the
// Log tab and its progress bar. The options are read afresh through options() at every
// call of the run; createAllowed() says whether the window lets a run start now.
class WindowRun : public QObject {
    Q_OBJECT

public:
    WindowRun(QWidget& window, Dialogs& dialogs, RunControls controls,
              std::function<GallerySettings()> options, std::function<bool()> createAllowed);

    // Runs a gallery to its end; the error that ended it, "" when none. The run has
    // taken its closing steps and enabled Create again before it returns.
    QString run();
    bool isRunning() const { return m_running; }
    // Asks the run under way to stop at its next safe point (Stop, Esc, or a close).
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }

    // The comment dialog, kept hidden until a run asks.
    void setImageText(ImageText* imageText) { m_imageText = imageText; }
    ImageText* imageText() const { return m_imageText; }

    // For today's date in the overlay text, the run's time stamps and how often the
    // run's log is shown.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    // Each run's log lines are kept in this file, replacing the last run's; "" keeps none.
    void setLogFile(const QString& path);
    // What the run made once it completed, before its gallery is opened.
    void runCompleted(const RunSummary& summary);
    // Opens the last completed gallery; when no program can, a box gives its address.
    void openGallery();

    // Create is enabled when no run is under way and the window allows it.
    void updateCreateEnabled();

    // What the run's host asks.
    GallerySettings options() const { return m_options(); }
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
    QWidget& window() const { return m_window; }
    ImageComment askImageComment(const CommentQuestion& question);

private:
    QWidget& m_window;
    Dialogs& m_dialogs;
    RunControls m_controls;
    std::function<GallerySettings()> m_options;
    std::function<bool()> m_createAllowed;
    ImageText* m_imageText = nullptr;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };

    bool m_running = false;
    bool m_stopRequested = false;
    // Kept with the title: a run used it and it was not edited since.
    bool m_titleUsed = false;
    QShortcut* m_stopKey = nullptr;
    // Appending and painting every log line and every step of the bar made a run through
    // the window a sixth slower than tovi-cli's.
    static constexpr int RunViewInterval = 100;
    QStringList m_pendingLog;
    QDateTime m_runViewShown;
    QStringList m_runLog; // this run's lines, for the log file
    QString m_logFile;
    std::optional<RunSummary> m_completed;
    void keepRunLog();
    void showRunEnd();
};

// "Gallery made: 3 photos on 1 index page in 0:01." for a completed run.
QString runSummaryLine(const RunSummary& summary);

} // namespace tovi
