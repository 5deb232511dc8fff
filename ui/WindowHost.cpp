#include "ui/WindowHost.h"

#include "engine/Messages.h"
#include "engine/RunLog.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"

#include <QCoreApplication>

namespace tovi {

GallerySettings WindowHost::settings(ReadMoment)
{
    return m_main.settingsForRun();
}

void WindowHost::setCreateEnabled(bool enabled)
{
    // The run's end shows its last lines at once.
    if (enabled)
        m_main.showRunView(true);
    m_main.setCreateEnabled(enabled);
}

void WindowHost::showLog()
{
    m_main.showLog();
}

void WindowHost::appendLogLine(const QString& line)
{
    m_main.appendLogLine(line);
}

void WindowHost::setProgressMaximum(int maximum)
{
    m_main.setProgressMaximum(maximum);
}

void WindowHost::setProgressPosition(int position)
{
    m_main.setProgressPosition(position);
}

void WindowHost::stepProgress()
{
    m_main.stepProgress();
}

bool WindowHost::titleUsed()
{
    return m_main.titleUsed();
}

void WindowHost::setTitleUsed(bool used)
{
    m_main.setTitleUsed(used);
}

// What the run has logged so far is on screen before any box or dialog asks the user.
bool WindowHost::askYesNo(const QString& text, const QString& caption)
{
    m_main.showRunView(true);
    return m_main.dialogs().askYesNo(&m_main, text, caption, QMessageBox::Warning);
}

void WindowHost::showMessage(const QString& text)
{
    m_main.showRunView(true);
    // No parent: the box is centred on the screen.
    m_main.dialogs().showMessage(nullptr, text, QStringLiteral("Tovi"), QMessageBox::NoIcon);
}

ImageComment WindowHost::askImageComment(const CommentQuestion& question)
{
    m_main.showRunView(true);
    return m_main.askImageComment(question);
}

void WindowHost::processPendingMessages()
{
    m_main.showRunView(false);
    QCoreApplication::processEvents();
}

void WindowHost::beep()
{
    m_main.dialogs().beep();
}

void WindowHost::openFile(const QString& path)
{
    // The run does not look at the result; the user learns from the log, shown at the
    // run's end, why no browser came up. An opener that starts and then fails is not seen.
    const QUrl address = QUrl::fromLocalFile(path);
    if (m_main.dialogs().openUrl(address))
        return;
    RunLog log(*this);
    log.addLogLine(msg::NoOpener.arg(QString::fromLatin1(address.toEncoded())));
    log.addLogLine(QString());
}

QDateTime WindowHost::now()
{
    return m_main.now();
}

bool WindowHost::stopRequested()
{
    return m_main.stopRequested();
}

} // namespace tovi
