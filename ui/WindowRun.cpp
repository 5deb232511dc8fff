#include "ui/WindowRun.h"

#include "common/Error.h"
#include "engine/GalleryBuilder.h"
#include "ui/Dialogs.h"
#include "ui/WindowHost.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>

namespace tovi {

WindowRun::WindowRun(QWidget& window, Dialogs& dialogs, RunControls controls,
                     std::function<GallerySettings()> options, std::function<bool()> createAllowed)
    : QObject(&window), m_window(window), m_dialogs(dialogs), m_controls(controls),
      m_options(std::move(options)), m_createAllowed(std::move(createAllowed))
{
    connect(m_controls.stop, &QPushButton::clicked, this, [this] {
        if (m_running)
            requestStop();
    });
    // Esc stops a run; between runs it is left to the controls (an in-place rename).
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), &m_window);
    m_stopKey->setEnabled(false);
    connect(m_stopKey, &QShortcut::activated, this, [this] {
        if (m_running)
            requestStop();
    });
    connect(m_controls.title, &QLineEdit::textChanged, this, [this] { m_titleUsed = false; });
}

QString WindowRun::run()
{
    m_running = true;
    m_stopRequested = false;
    m_controls.stop->setEnabled(true);
    m_stopKey->setEnabled(true);
    m_runViewShown = QDateTime();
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
    showRunView(true);
    m_controls.stop->setEnabled(false);
    m_stopKey->setEnabled(false);
    return failure;
}

void WindowRun::requestStop()
{
    m_stopRequested = true;
    // Asked once; the run answers at its next safe point with its stop line.
    m_controls.stop->setEnabled(false);
}

void WindowRun::updateCreateEnabled()
{
    m_controls.create->setEnabled(!m_running && m_createAllowed());
}

void WindowRun::setCreateEnabled(bool enabled)
{
    // A run that ends may not enable Create while the window does not allow it.
    m_controls.create->setEnabled(enabled && m_createAllowed());
}

void WindowRun::showLog()
{
    m_controls.tabs->setCurrentWidget(m_controls.logTab);
}

void WindowRun::appendLogLine(const QString& line)
{
    m_pendingLog << line;
    if (!m_running)
        showRunView(true);
}

void WindowRun::showRunView(bool now)
{
    const QDateTime time = this->now();
    if (!now && m_runViewShown.isValid() && m_runViewShown.msecsTo(time) >= 0
        && m_runViewShown.msecsTo(time) < RunViewInterval)
        return;
    m_runViewShown = time;
    if (!m_pendingLog.isEmpty()) {
        // One edit of the memo for all the lines since the last time.
        QPlainTextEdit* log = m_controls.log;
        log->appendPlainText(m_pendingLog.join(QLatin1Char('\n')));
        m_pendingLog.clear();
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
    }
    // Painted with the log when the run next lets the window work.
    m_controls.progress->setUpdatesEnabled(true);
}

// During a run the bar takes every step at once but would also repaint itself at
// once; it is painted when the log is shown instead.
void WindowRun::setProgressMaximum(int maximum)
{
    m_controls.progress->setUpdatesEnabled(!m_running);
    m_controls.progress->setMaximum(maximum);
}

void WindowRun::setProgressPosition(int position)
{
    m_controls.progress->setUpdatesEnabled(!m_running);
    m_controls.progress->setValue(position);
}

void WindowRun::stepProgress()
{
    QProgressBar* bar = m_controls.progress;
    bar->setUpdatesEnabled(!m_running);
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

ImageComment WindowRun::askImageComment(const CommentQuestion& question)
{
    if (!m_imageText)
        return ImageComment();
    return m_dialogs.askImageComment(*m_imageText, question);
}

} // namespace tovi
