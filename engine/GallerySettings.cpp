#include "engine/GallerySettings.h"

#include <QRegularExpression>
#include <algorithm>

namespace tovi {

int readIntegerText(const QString& text, int fallback)
{
    // Blanks may lead, nothing may follow the digits.
    static const QRegularExpression integer(QStringLiteral("^ *([+-]?[0-9]+)$"));
    const QRegularExpressionMatch match = integer.match(text);
    bool ok = false;
    const int value = match.hasMatch() ? match.captured(1).toInt(&ok, 10) : 0;
    return ok ? value : fallback;
}

bool isBlankText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

QString withTrailingDelimiter(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace tovi
