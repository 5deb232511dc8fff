#pragma once

#include "imaging/OverlayFont.h"

#include <QRgb>

// An overlay font with every field given, for test tables.
inline tovi::OverlayFont makeFont(const QString& face, int points, bool bold, bool italic,
                                  bool underline, bool strikeOut, QRgb color)
{
    tovi::OverlayFont font;
    font.face = face;
    font.points = points;
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    font.strikeOut = strikeOut;
    font.color = color;
    return font;
}
