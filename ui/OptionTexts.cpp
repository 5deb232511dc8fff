/*
 * Turns texts and caret positions into what the option controls show or hold, without touching a
 * widget.
 */
#include "ui/OptionTexts.h"

#include "engine/GallerySettings.h"

#include <algorithm>

namespace tovi {

QString overlayFontStyleText(const OverlayFont& font)
{
    QString style;
    if (font.bold)
        style += QLatin1String("Bold ");
    if (font.italic)
        style += QLatin1String("Italic ");
    if (font.underline)
        style += QLatin1String("Underline ");
    if (font.strikeOut)
        style += QLatin1String("StrikeOut ");
    return style.isEmpty() ? QStringLiteral("Normal") : style;
}

int readQualityText(const QString& displayText)
{
    QString text = displayText;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // "150" gives 100, and an empty text gives 0.
    return std::clamp(readIntegerText(text, 0), QualityMin, QualityMax);
}

TextInsertion insertBeforeSelection(const QString& text, int selectionStart, int caret,
                                    const QString& inserted)
{
    // With "abcd", a selection starting at 1 and "X" inserted, the text becomes "aXbcd" and the
    // caret 2. The clamp keeps a position outside the text within it.
    const int at = std::clamp(selectionStart >= 0 ? selectionStart : caret, 0,
                              static_cast<int>(text.size()));
    TextInsertion result;
    result.text = text;
    result.text.insert(at, inserted);
    result.caret = at + static_cast<int>(inserted.size());
    return result;
}

} // namespace tovi
