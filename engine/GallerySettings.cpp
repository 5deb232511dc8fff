#include "engine/GallerySettings.h"

namespace tovi {

int readIntegerText(const QString& text, int fallback)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const int value = text.mid(i).toInt(&ok, 10);
    return ok ? value : fallback;
}

QString withTrailingDelimiter(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace tovi
