#include "engine/PhotoDetails.h"

#include <QStringList>
#include <cmath>

namespace tovi {

namespace {

const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

// A number with at most one decimal, without a trailing ".0".
QString shortNumber(double value)
{
    const double rounded = std::round(value * 10) / 10;
    return rounded == std::floor(rounded) ? QString::number(static_cast<qint64>(rounded))
                                          : QString::number(rounded, 'f', 1);
}

// The clock as the camera read it where the photo was taken: a recorded zone is neither
// shown nor converted, so the time is the one the photographer saw.
QString dateText(const QDateTime& taken)
{
    const QDate date = taken.date();
    const QTime time = taken.time();
    return QStringLiteral("%1 %2 %3 %4:%5")
        .arg(date.day())
        .arg(QLatin1String(MonthNames[date.month() - 1]))
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// The camera by its model, which names it; the make only when the model is unknown.
QString cameraText(const PhotoMetadata& m)
{
    const QString model = m.model.simplified();
    return model.isEmpty() ? m.make.simplified() : model;
}

} // namespace

QString exposureText(uint32_t numerator, uint32_t denominator)
{
    if (numerator == 0 || denominator == 0)
        return QString();
    const double seconds = double(numerator) / denominator;
    if (seconds < 1) {
        // 1/250, and 10/2500 or 333/1000 written for it: a fraction of one over a whole
        // number when it is one within 2%; else a decimal ("0.3 s").
        const double parts = std::round(1 / seconds);
        if (std::abs(seconds * parts - 1) <= 0.02)
            return QStringLiteral("1/%1 s").arg(static_cast<qint64>(parts));
        if (seconds < 0.1)
            return QStringLiteral("%1 s").arg(QString::number(seconds, 'g', 2));
    }
    return shortNumber(seconds) + QStringLiteral(" s");
}

std::optional<QString> captionComment(const QString& caption)
{
    QString line = caption.simplified();
    if (line.isEmpty())
        return std::nullopt;
    line.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    line.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    line.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return line;
}

QString photoDetailsLine(const PhotoMetadata& m)
{
    QStringList parts;
    if (m.dateTaken.isValid())
        parts << dateText(m.dateTaken);
    parts << cameraText(m) << m.lens.simplified()
          << exposureText(m.exposureNumerator, m.exposureDenominator);
    if (m.fNumber > 0)
        parts << QStringLiteral("f/") + shortNumber(m.fNumber);
    if (m.iso > 0)
        parts << QStringLiteral("ISO %1").arg(m.iso);
    if (m.focalLength > 0)
        parts << shortNumber(m.focalLength) + QStringLiteral(" mm");
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace tovi
