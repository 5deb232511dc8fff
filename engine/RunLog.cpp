/*
 * Writes times and durations in the user's locale and puts the time before each log line, with the
 * host supplying the clock and taking the text.
 */
#include "engine/RunLog.h"

#include <QLocale>

namespace tovi {

namespace {

// The locale's long time format without its time-zone field: the log shows local
// time, as the window's clock does.
QString longTimeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        // Quoted parts of a format are literal text, so a t inside them is kept.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            result += c;
    }
    // Closes the gap the zone leaves: "HH:mm:ss t" becomes "HH:mm:ss".
    return result.simplified();
}

} // namespace

void RunLog::addLogLine(const QString& message)
{
    if (message.isEmpty())
        m_host.appendLogLine(QString());
    else
        m_host.appendLogLine(dateTimeText(m_host.now()) + QStringLiteral(" ; ") + message);
}

QString dateTimeText(const QDateTime& when)
{
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += QLatin1Char(' ') + locale.toString(time, longTimeFormat());
    return text;
}

QString elapsedText(qint64 milliseconds)
{
    const qint64 day = 24LL * 60 * 60 * 1000;
    // Wraps into one day, below zero too: 90000000 ms (25 hours) shows as 1 o'clock, -1000 ms as
    // 23:59:59.
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(((milliseconds % day) + day) % day));
    return QLocale().toString(time, longTimeFormat());
}

} // namespace tovi
