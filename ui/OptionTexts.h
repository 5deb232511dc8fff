#pragma once

#include "imaging/OverlayFont.h"

#include <QString>

namespace tovi {

// The style line shown under the overlay font's name: "Normal" without a style, else
// "Bold ", "Italic ", "Underline ", "StrikeOut " in that order, each with its blank.
QString overlayFontStyleText(const OverlayFont& font);

// A quality edit's number: its text as the edit shows it (displayText(), so a blank
// between digits stays and "1 5" is not 15), without the mask's trailing blanks, read
// as a decimal integer, 0 when it is not one, limited to 0..100.
int readQualityText(const QString& displayText);

// A text inserted before the selection's start (the caret without a selection); the
// selected characters are kept and follow it.
struct TextInsertion {
    QString text;
    int caret = 0; // just after the inserted text, nothing selected
};
// selectionStart is -1 without a selection, as QLineEdit gives it.
TextInsertion insertBeforeSelection(const QString& text, int selectionStart, int caret,
                                    const QString& inserted);

} // namespace tovi
