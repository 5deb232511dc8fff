#pragma once

#include "cli/CliOptions.h"
#include "engine/Host.h"

#include <QElapsedTimer>
#include <QIODevice>

namespace tovi {

// The run's host on a terminal: log lines on standard output, questions, messages
// and the progress bar on standard error, answers from standard input.
class ConsoleHost : public Host {
public:
    struct Streams {
        QIODevice* out = nullptr;
        QIODevice* err = nullptr;
        QIODevice* in = nullptr;
        bool inIsTerminal = false;
        bool errIsTerminal = false;
    };

    ConsoleHost(const CliOptions& options, const Streams& streams);

    GallerySettings settings(ReadMoment) override { return m_options.settings; }
    void setCreateEnabled(bool enabled) override;
    void showLog() override {}
    void appendLogLine(const QString& line) override;

    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void stepProgress() override;

    bool titleUsed() override { return m_titleUsed; }
    void setTitleUsed(bool used) override { m_titleUsed = used; }

    bool askYesNo(const QString& text, const QString& caption) override;
    void showMessage(const QString& text) override;
    ImageComment askImageComment(const CommentQuestion& question) override;
    std::optional<QString> commentGiven(const QString& imageName) override;

    void processPendingMessages() override {}
    void beep() override;
    void openFile(const QString& path) override;
    QDateTime now() override { return QDateTime::currentDateTime(); }
    bool stopRequested() override;
    void runCompleted(const RunSummary& summary) override;

private:
    bool showsProgress() const { return !m_options.quiet && m_streams.errIsTerminal; }
    void writeErr(const QString& text);
    void drawProgress();
    void clearProgress();

    CliOptions m_options;
    Streams m_streams;
    bool m_titleUsed = false;
    int m_progressMaximum = 0;
    int m_progressPosition = 0;
    bool m_progressShown = false;
    QElapsedTimer m_progressClock; // from the progress bar's start
};

// Before a run: a folder that is not there is offered to be made, as the window offers
// when its destination edit is left. Yes makes it with its parents; a folder that cannot
// be made is told. Whatever the answer, the run's own check follows.
void offerMissingFolder(Host& host, const QString& folder);

// The progress bar's line: position steps of maximum, ProgressStepsPerPhoto to a photo,
// and the time left as the elapsed time for the steps made foretells it, once one is
// made: "[#######.......................] 25%  1/2 photos  0:03 left".
QString progressText(int position, int maximum, qint64 elapsedMs);

// A duration in whole seconds as "0:07", "12:34" or "1:02:03".
QString durationText(qint64 seconds);

// The line that sums up a completed run, with the first index page as a file:// URL.
QString summaryText(const RunSummary& summary);

} // namespace tovi
