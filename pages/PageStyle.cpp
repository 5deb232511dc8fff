/*
 * Holds what page styles share: the password include, which a style may override, and the wording
 * of an album's photo count and dates.
 */
#include "pages/PageStyle.h"

#include "pages/PasswordInclude.h"

#include <QDateTime>

namespace tovi {

QByteArray PageStyle::passwordInclude(const QString& password) const
{
    return passwordIncludeText(password);
}

QString albumCountText(const AlbumCellFacts& album)
{
    QString text = album.photoCount == 1 ? QStringLiteral("1 photo")
                                         : QStringLiteral("%1 photos").arg(album.photoCount);
    if (album.firstTime == 0)
        return text;
    const auto day = [](qint64 time) {
        return QDateTime::fromMSecsSinceEpoch(time).date().toString(Qt::ISODate);
    };
    const QString first = day(album.firstTime);
    const QString last = day(album.lastTime);
    // The days are compared as text, so photos taken hours apart on one day show a single date,
    // not a range.
    return text + QStringLiteral(", ") + (first == last ? first : first + QStringLiteral(" to ") + last);
}

} // namespace tovi
