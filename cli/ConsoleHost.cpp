/*
 * Carries a run's log, questions, messages and progress to the terminal, and turns durations,
 * progress and results into text. Log lines go to standard output; everything else goes through
 * writeErr to standard error. The two streams may share one screen, so the state that matters is
 * m_progressShown: drawProgress sets it, and log lines, questions and messages call clearProgress
 * before they write. A log line puts the bar back itself, while after a question or message the
 * next progress call does.
 */
#include "cli/ConsoleHost.h"

#include "cli/StopSignals.h"
#include "engine/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <algorithm>

namespace tovi {

namespace {

const int BarWidth = 30;

// Only CR LF pairs change; a lone CR or LF passes through.
QString forTerminal(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// One log entry, one line: control characters and line separators in file names
// become C-style escapes.
QString oneLine(const QString& line)
{
    QString result;
    result.reserve(line.size());
    for (const QChar c : line) {
        if (c == QLatin1Char('\n'))
            result += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            result += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            result += QLatin1String("\\t");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
                 || c == QChar::ParagraphSeparator)
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

} // namespace

// The options are copied, but the streams are plain pointers that the host does not own: the
// devices must outlive it.
ConsoleHost::ConsoleHost(const CliOptions& options, const Streams& streams)
    : m_options(options), m_streams(streams)
{
}

void ConsoleHost::writeErr(const QString& text)
{
    m_streams.err->write(text.toUtf8());
}

void ConsoleHost::setCreateEnabled(bool enabled)
{
    // Enabled again means the run is over: leave the terminal line clean.
    if (enabled)
        clearProgress();
}

void ConsoleHost::appendLogLine(const QString& line)
{
    if (m_options.quiet)
        return;
    // Noted before clearProgress, which resets the flag; read afterwards it would be false and the
    // bar would stay away until the next step.
    const bool redraw = m_progressShown;
    clearProgress();
    m_streams.out->write(oneLine(line).toUtf8() + '\n');
    if (redraw)
        drawProgress();
}

void ConsoleHost::setProgressMaximum(int maximum)
{
    m_progressMaximum = maximum;
    drawProgress();
}

void ConsoleHost::setProgressPosition(int position)
{
    m_progressPosition = position;
    // Position 0 marks the start of the work, and the time left is reckoned from this moment.
    if (position == 0)
        m_progressClock.start();
    drawProgress();
}

void ConsoleHost::stepProgress()
{
    // Surplus steps stop at the maximum, so the stored position cannot run past it.
    m_progressPosition = std::min(m_progressPosition + 1, m_progressMaximum);
    drawProgress();
}

void ConsoleHost::drawProgress()
{
    // With no maximum progressText returns an empty line, which must not be marked as shown.
    if (!showsProgress() || m_progressMaximum <= 0)
        return;
    // The line may come out shorter than the one it replaces: clear what is left of that.
    writeErr(QStringLiteral("\r") + progressText(m_progressPosition, m_progressMaximum,
                                                 m_progressClock.elapsed())
             + QStringLiteral("\x1b[K"));
    m_progressShown = true;
}

void ConsoleHost::clearProgress()
{
    // The flag is set only after showsProgress() has held, so this test also keeps escape
    // sequences out of a redirected or quiet standard error.
    if (!m_progressShown)
        return;
    writeErr(QStringLiteral("\r\x1b[K"));
    m_progressShown = false;
}

// Yes comes only from --yes or a typed "y" or "yes", in any case and with blanks around it. An
// empty line or the end of input means No.
bool ConsoleHost::askYesNo(const QString& text, const QString& caption)
{
    clearProgress();
    writeErr(QStringLiteral("%1: %2 [y/N] ").arg(caption, forTerminal(text)));
    bool answer = false;
    if (m_options.yes) {
        writeErr(QStringLiteral("yes (--yes)\n"));
        answer = true;
    } else if (!m_streams.inIsTerminal) {
        writeErr(QStringLiteral("no (standard input is not a terminal)\n"));
    } else {
        // Lives until the end of this branch, so it covers the blocking read. With SA_RESTART a
        // signal alone would not end that read.
        const StopSignals::AwaitingAnswer awaiting;
        const QString reply = QString::fromUtf8(m_streams.in->readLine()).trimmed().toLower();
        answer = reply == QLatin1String("y") || reply == QLatin1String("yes");
    }
    return answer;
}

void ConsoleHost::showMessage(const QString& text)
{
    clearProgress();
    // A box in the window stands beside the folder it is about; here the message names it.
    QString folder;
    if (text == msg::DestinationMissing || text == msg::DestinationIsSource)
        folder = m_options.settings.destinationFolder;
    else if (text == msg::NoImages)
        folder = m_options.settings.sourceFolder;
    const QString named = folder.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, folder);
    writeErr(QStringLiteral("tovi-cli: %1\n").arg(forTerminal(named)));
}

ImageComment ConsoleHost::askImageComment(const CommentQuestion& question)
{
    ImageComment answer;
    // Album and image name are joined without a separator, so an album has to bring its own
    // trailing "/" to match a key. A blank comment counts as none here, though commentGiven
    // returns it as it stands.
    if (const std::optional<QString> comment = commentGiven(question.album + question.imageName);
        comment && !isBlankText(*comment)) {
        answer.accepted = true;
        answer.comment = *comment;
    }
    return answer;
}

std::optional<QString> ConsoleHost::commentGiven(const QString& imageName)
{
    const auto found = m_options.comments.constFind(imageName);
    if (found == m_options.comments.constEnd())
        return std::nullopt;
    return *found;
}

bool ConsoleHost::stopRequested()
{
    // The received signal is never reset, so once this is true it stays true.
    return StopSignals::received() != 0;
}

void ConsoleHost::runCompleted(const RunSummary& summary)
{
    if (!m_options.quiet)
        writeErr(summaryText(summary) + QLatin1Char('\n'));
}

void offerMissingFolder(Host& host, const QString& folder)
{
    if (QFileInfo::exists(folder))
        return;
    // The folder is made only after a Yes, and the message appears only when making it failed.
    if (host.askYesNo(msg::NoSuchFolderQuestion.arg(folder), msg::NoSuchFolderCaption)
        && !QDir().mkpath(folder))
        host.showMessage(msg::FolderNotMade.arg(folder));
}

QString durationText(qint64 seconds)
{
    // Pads to two digits. For 3723 seconds: 3723 / 3600 = 1, 3723 / 60 % 60 = 2 and 3723 % 60 = 3,
    // giving "1:02:03". Under an hour the minutes stay unpadded.
    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(twoDigits(seconds / 60 % 60),
                                                             twoDigits(seconds % 60));
}

QString progressText(int position, int maximum, qint64 elapsedMs)
{
    if (maximum <= 0)
        return QString();
    position = std::clamp(position, 0, maximum);
    // Multiplied in 64 bits, since position times 100 could overflow an int, and rounded down, so
    // a full bar and 100% appear only at the maximum. Position 1 of 4 fills 30 / 4 = 7 cells and
    // shows 25%.
    const int filled = static_cast<int>(qint64(position) * BarWidth / maximum);
    const int percent = static_cast<int>(qint64(position) * 100 / maximum);
    QString text = QStringLiteral("[%1%2] %3%  %4/%5 photos")
                       .arg(QString(filled, QLatin1Char('#')), QString(BarWidth - filled, QLatin1Char('.')))
                       .arg(percent)
                       .arg(position / ProgressStepsPerPhoto)
                       .arg(maximum / ProgressStepsPerPhoto);
    // Position 0 would divide by zero below, and at the maximum nothing is left to foretell. After
    // 1000 ms at 1 of 4, 1000 * 3 / 1 = 3000 ms remain, shown as "0:03".
    if (position > 0 && position < maximum) {
        // Rounded up: a run never says "0:00 left" while it still works.
        const qint64 leftMs = elapsedMs * (maximum - position) / position;
        text += QStringLiteral("  %1 left").arg(durationText((leftMs + 999) / 1000));
    }
    return text;
}

QString summaryText(const RunSummary& summary)
{
    const auto counted = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    // Elapsed time is rounded to the nearest second: 1500 ms gives 2, 1499 ms gives 1. One arg
    // call fills all four places in a single pass, so percent escapes in the URL are not taken for
    // place markers.
    return QStringLiteral("Gallery made: %1 on %2 in %3. Open %4")
        .arg(counted(summary.photos, "photo", "photos"),
             counted(summary.indexPages, "index page", "index pages"),
             durationText((summary.elapsedMs + 500) / 1000),
             QString::fromLatin1(QUrl::fromLocalFile(summary.indexPage).toEncoded()));
}

void ConsoleHost::beep()
{
    // Tied to the bar's condition, so no bell character lands in a redirected standard error.
    if (showsProgress())
        writeErr(QStringLiteral("\a"));
}

void ConsoleHost::openFile(const QString& path)
{
    // The desktop's default program; the path goes as one argument, never through a shell.
    // An opener that starts and then fails is not seen here.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {path}))
        return;
    showMessage(msg::NoOpener.arg(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())));
}

} // namespace tovi
