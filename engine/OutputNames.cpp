/*
 * Derives output names and sizes from the values passed in alone, without touching the disk. The
 * name functions work as a chain: a normalized image name is what the thumbnail name is then built
 * from.
 */
#include "engine/OutputNames.h"

#include "pages/PageNames.h"

#include <cmath>

namespace tovi {

QString normalizedFileName(const QString& name)
{
    QString result = name;
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    result.replace(QChar(0xE5), QStringLiteral("aa"));
    result.replace(QChar(0xE4), QLatin1Char('a'));
    result.replace(QChar(0xF6), QLatin1Char('o'));
    return result;
}

QString thumbNameOf(const QString& imageName, const QString& prefix, const QString& suffix)
{
    const QString extension = extensionOf(imageName);
    return prefix + imageName.left(imageName.size() - extension.size()) + suffix + extension;
}

QSize fitToBox(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight)
{
    // The source height must not be zero. A 3000x2000 source has ratio 1.5: a 100x80 box keeps
    // height 80 and gives 120x80, while a 100x100 box keeps the width and gives 100x67.
    const double ratio = static_cast<double>(sourceWidth) / sourceHeight;
    // nearbyint rounds halves to even in the default rounding mode.
    const auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    int width = boxWidth;
    int height = boxHeight;
    if (boxHeight < boxWidth || (boxHeight == boxWidth && ratio <= 1.0))
        width = round(boxHeight * ratio);
    else
        height = round(boxWidth / ratio);
    // A very narrow source can round to nothing: 10x3000 in a 100x100 box gives width 0.33, so 0,
    // raised here to 1.
    return QSize(std::max(width, 1), std::max(height, 1));
}

} // namespace tovi
