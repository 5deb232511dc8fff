#pragma once

#include <QString>

namespace tovi {

// The five lines of the information panel for count images and the texts of the
// columns, rows and thumbnail width edits (each 1 when not a whole integer), pages
// split or not. A zero divisor counts as 1, so the panel never divides by zero.
QString galleryInfoText(qint64 count, const QString& columnsText, const QString& rowsText,
                        const QString& widthText, bool multiPages);

// a / b rounded towards positive infinity, b taken as 1 when it is 0.
qint64 ceilingQuotient(qint64 a, qint64 b);

} // namespace tovi
