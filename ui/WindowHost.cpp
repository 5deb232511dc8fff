#include "ui/WindowHost.h"

#include "engine/Messages.h"
#include "engine/RunLog.h"
#include "ui/Dialogs.h"
#include "ui/WindowRun.h"

#include <QCoreApplication>

namespace tovi {

GallerySettings WindowHost::settings(ReadMoment)
{
    return m_run.options();
}

void WindowHost::setCreateEnabled(bool enabled)
{
    // The run's end shows its last lines at once.
    if (enabled)
        m_run.showRunView(true);
    m_run.setCreateEnabled(enabled);
}

void WindowHost::showLog()
{
    m_run.showLog();
}

void WindowHost::appendLogLine(const QString& line)
{
    m_run.appendLogLine(line);
}

void WindowHost::setProgressMaximum(int maximum)
{
    m_run.setProgressMaximum(maximum);
}

void WindowHost::setProgressPosition(int position)
{
    m_run.setProgressPosition(position);
}

void WindowHost::stepProgress()
{
    m_run.stepProgress();
}

bool WindowHost::titleUsed()
{
    return m_run.titleUsed();
}

void WindowHost::setTitleUsed(bool used)
{
    m_run.setTitleUsed(used);
}

// What the run has logged so far is on screen before any box or dialog asks the user.
bool WindowHost::askYesNo(const QString& text, const QString& caption)
{
    m_run.showRunView(true);
    return m_run.dialogs().askYesNo(&m_run.window(), text, caption, QMessageBox::Warning);
}

void WindowHost::showMessage(const QString& text)
{
    m_run.showRunView(true);
    // No parent: the box is centred on the screen.
    m_run.dialogs().showMessage(nullptr, text, QStringLiteral("Tovi"), QMessageBox::NoIcon);
}

ImageComment WindowHost::askImageComment(const CommentQuestion& question)
{
    m_run.showRunView(true);
    return m_run.askImageComment(question);
}

void WindowHost::processPendingMessages()
{
    m_run.showRunView(false);
    QCoreApplication::processEvents();
}

void WindowHost::beep()
{
    m_run.dialogs().beep();
}

void WindowHost::openFile(const QString& path)
{
    // The run does not look at the result; the user learns from the log, shown at the
    // run's end, why no browser came up. An opener that starts and then fails is not seen.
    const QUrl address = QUrl::fromLocalFile(path);
    if (m_run.dialogs().openUrl(address))
        return;
    RunLog log(*this);
    log.addLogLine(msg::NoOpener.arg(QString::fromLatin1(address.toEncoded())));
    log.addLogLine(QString());
}

QDateTime WindowHost::now()
{
    return m_run.now();
}

void WindowHost::runCompleted(const RunSummary& summary)
{
    m_run.runCompleted(summary);
}

bool WindowHost::stopRequested()
{
    return m_run.stopRequested();
}

} // namespace tovi
