/*
 * Drives a gallery run from the window, in the thread that calls run(). run() resets the state and
 * hands a WindowHost to GalleryBuilder; the host calls back here for options, log lines, progress
 * and questions. Log lines and bar steps gather until showRunView() puts them on screen, and Stop
 * or Esc, delivered while the host processes events, sets a flag that is read through
 * stopRequested(). After the run its log goes to the log file, and a completed gallery stays ready
 * to open.
 */
#include "ui/WindowRun.h"

#include "common/Error.h"
#include "common/OutputFile.h"
#include "engine/GalleryBuilder.h"
#include "ui/Dialogs.h"
#include "ui/WindowHost.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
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
    // textChanged also fires for text set by code, so that too makes the title new again.
    connect(m_controls.title, &QLineEdit::textChanged, this, [this] { m_titleUsed = false; });
    connect(m_controls.openGallery, &QPushButton::clicked, this, &WindowRun::openGallery);
    m_controls.openGallery->setEnabled(false);
    m_controls.address->setReadOnly(true);
    m_controls.logFile->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString runSummaryLine(const RunSummary& summary)
{
    const auto counted = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    // Rounded to the nearest second before the hour test: 65,400 ms gives 65 and "1:05", while
    // 3,599,500 ms gives 3600 and "1:00:00".
    const qint64 seconds = (summary.elapsedMs + 500) / 1000;
    const QString time = seconds < 3600
        ? QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'))
        : QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Gallery made: %1 on %2 in %3.")
        .arg(counted(summary.photos, "photo", "photos"), counted(summary.indexPages, "index page", "index pages"),
             time);
}

void WindowRun::setLogFile(const QString& path)
{
    m_logFile = path;
    // The file must exist for the label to name it, so a path set before anything was kept there
    // shows nothing.
    m_controls.logFile->setText(!path.isEmpty() && QFileInfo::exists(path)
                                    ? QStringLiteral("The last run's log is kept in %1").arg(QDir::toNativeSeparators(path))
                                    : QString());
}

void WindowRun::runCompleted(const RunSummary& summary)
{
    // Held after the run ends, so the gallery can be opened until the next run() resets it.
    m_completed = summary;
    showRunEnd();
}

void WindowRun::showRunEnd()
{
    if (!m_completed) {
        m_controls.summary->clear();
        m_controls.address->clear();
        m_controls.openGallery->setEnabled(false);
        return;
    }
    m_controls.summary->setText(runSummaryLine(*m_completed));
    // The encoded URL is plain ASCII, so fromLatin1() loses nothing; a space shows as %20.
    m_controls.address->setText(QString::fromLatin1(QUrl::fromLocalFile(m_completed->indexPage).toEncoded()));
    m_controls.address->setCursorPosition(0);
    m_controls.openGallery->setEnabled(true);
}

void WindowRun::openGallery()
{
    if (!m_completed)
        return;
    const QUrl address = QUrl::fromLocalFile(m_completed->indexPage);
    if (m_dialogs.openUrl(address))
        return;
    m_dialogs.showMessage(&m_window,
                          QStringLiteral("No program could be started to open the gallery. Open this address in "
                                         "a web browser:\n\n%1")
                              .arg(QString::fromLatin1(address.toEncoded())),
                          QStringLiteral("Tovi"), QMessageBox::Information);
}

void WindowRun::keepRunLog()
{
    if (m_logFile.isEmpty())
        return;
    try {
        QDir().mkpath(QFileInfo(m_logFile).path());
        writeOutputFile(m_logFile, (m_runLog.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        // Called again now that the file is written, so the label names it.
        setLogFile(m_logFile);
    } catch (const Error& error) {
        m_controls.logFile->setText(QStringLiteral("The last run's log could not be kept: %1").arg(error.message()));
    }
    m_runLog.clear();
}

QString WindowRun::run()
{
    m_running = true;
    m_stopRequested = false;
    m_controls.stop->setEnabled(true);
    m_stopKey->setEnabled(true);
    // An invalid time lets the run's first showRunView(false) through without waiting.
    m_runViewShown = QDateTime();
    m_runLog.clear();
    m_completed.reset();
    showRunEnd();
    QString failure;
    // Both kinds of exception become text, so the steps below that end the run are still taken:
    // without them Stop and Esc would stay enabled and isRunning() would stay true.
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
    // Goes to the log file and the return value, not to the Log tab.
    if (!failure.isEmpty())
        m_runLog << failure;
    keepRunLog();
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
    // Two lists with different lives: m_pendingLog empties whenever it is shown, while m_runLog
    // holds the whole run for keepRunLog().
    m_pendingLog << line;
    if (m_running)
        m_runLog << line;
    // Between runs no later showing can be counted on, so the line goes to the screen at once.
    if (!m_running)
        showRunView(true);
}

void WindowRun::showRunView(bool now)
{
    const QDateTime time = this->now();
    // With the last showing at 0 ms, calls at 40 and 99 return and one at 100 goes on. A clock set
    // back gives a negative gap, which shows at once; without that test the log could stand still
    // until the clock caught up.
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
    // Further steps on a full bar leave it full: at 12 of 12, the smaller of 13 and 12 is set.
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

ImageComment WindowRun::askImageComment(const CommentQuestion& question)
{
    // With no dialog set, the run gets a default ImageComment and the user is not asked.
    if (!m_imageText)
        return ImageComment();
    return m_dialogs.askImageComment(*m_imageText, question);
}

} // namespace tovi
