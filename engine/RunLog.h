#pragma once

#include "engine/Host.h"

#include <QDateTime>
#include <QString>

namespace tovi {

// The run log: each message becomes "<date-time> ; <message>" on the host's log;
// an empty message becomes an empty line.
class RunLog {
public:
    explicit RunLog(Host& host) : m_host(host) {}
    void addLogLine(const QString& message);

private:
    Host& m_host;
};

// The locale's short date, a blank and its long time; the time is left out at
// midnight to the second. Time zones are not shown.
QString dateTimeText(const QDateTime& when);

// A duration shown as a time of day in the locale's long time format.
QString elapsedText(qint64 milliseconds);

} // namespace tovi
