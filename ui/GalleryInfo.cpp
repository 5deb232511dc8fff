#include "ui/GalleryInfo.h"

#include "engine/GallerySettings.h"

namespace tovi {

namespace {

// The panel reads a text that is not a number as 1, unlike the run's 4 and 6 columns and rows.
const int InfoFallback = 1;

} // namespace

qint64 ceilingQuotient(qint64 a, qint64 b)
{
    if (b == 0)
        b = 1;
    qint64 quotient = a / b;
    if (a % b != 0 && ((a < 0) == (b < 0)))
        ++quotient;
    return quotient;
}

QString galleryInfoText(qint64 count, const QString& columnsText, const QString& rowsText,
                        const QString& widthText, bool multiPages)
{
    const qint64 columns = readIntegerText(columnsText, InfoFallback);
    const qint64 rows = readIntegerText(rowsText, InfoFallback);
    const qint64 width = readIntegerText(widthText, InfoFallback);
    const QString layout = multiPages
        ? QStringLiteral("%1 pages, each with %2 columns and %3 rows")
              .arg(ceilingQuotient(count, columns * rows))
              .arg(columns)
              .arg(rows)
        : QStringLiteral("1 page with %1 columns and %2 rows")
              .arg(columns)
              .arg(ceilingQuotient(count, columns));
    return QStringLiteral("Total number of images in source folder: %1\n"
                          "\n"
                          "Current settings will create a gallery with:\n"
                          "%2\n"
                          "Total width of thumnailpage will be approximately: %3")
        .arg(QString::number(count), layout, QString::number(width * columns));
}

} // namespace tovi
