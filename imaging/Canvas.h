#pragma once

#include "imaging/Bitmap.h"
#include "imaging/GifPicture.h"
#include "imaging/OverlayFont.h"

#include <QFont>
#include <QSize>
#include <QString>

namespace tovi {

// Draws text and GIF pictures into a bitmap, clipped to it; each call's drawing
// is complete in the bitmap when it returns. The brush is always clear: text
// is glyphs only, without a background box.
//
// On an 8-bit bitmap the drawing is done on a 24-bit copy and every pixel it
// changed takes the nearest colour of the bitmap's palette; the bitmap stays 8-bit.
//
// Only text needs a QGuiApplication (any platform, "offscreen" will do). Glyphs are
// fully hinted, so each advance is whole pixels, set without kerning or ligatures,
// and their outlines filled antialiased by QPainter itself: the same text comes
// out the same whatever the desktop's font settings.
class Canvas {
public:
    explicit Canvas(Bitmap& bitmap);

    // Face, size, style and colour; the default font until set.
    void setFont(const OverlayFont& font);
    void setFontColor(QRgb color);

    // Width: the sum of the glyphs' advances; height: ascent plus descent.
    QSize textExtent(const QString& text) const;

    // The top-left corner of the text's line box at (x, y); the baseline is at y + ascent.
    void drawText(int x, int y, const QString& text);

    // The first frame 1:1, with the picture's logical screen's top-left corner at (x, y).
    // Pixels of the transparent index leave the bitmap as it was.
    void draw(int x, int y, const GifPicture& picture);

    // Fonts are sized in points at 96 dpi, the same for every front end: 14 points are 19 pixels.
    static int pixelHeight(int points);

private:
    QFont qtFont() const;
    template <typename Paint>
    void paint(Paint&& paintOn24);

    Bitmap& m_bitmap;
    OverlayFont m_font;
};

} // namespace tovi
