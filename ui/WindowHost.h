#pragma once

#include "engine/Host.h"

namespace tovi {

class WindowRun;

// The run's host on the window: options read afresh from the controls at every call,
// the log on the Log tab, boxes and the comment dialog through the window's dialogs.
class WindowHost : public Host {
public:
    explicit WindowHost(WindowRun& run) : m_run(run) {}

    GallerySettings settings(ReadMoment moment) override;

    void setCreateEnabled(bool enabled) override;
    void showLog() override;
    void appendLogLine(const QString& line) override;

    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void stepProgress() override;

    bool titleUsed() override;
    void setTitleUsed(bool used) override;

    bool askYesNo(const QString& text, const QString& caption) override;
    void showMessage(const QString& text) override;
    ImageComment askImageComment(const CommentQuestion& question) override;

    void processPendingMessages() override;
    void beep() override;
    void openFile(const QString& path) override;
    QDateTime now() override;
    bool stopRequested() override;
    void runCompleted(const RunSummary& summary) override;

private:
    WindowRun& m_run;
};

} // namespace tovi
