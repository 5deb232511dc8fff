/*
 * Paints text and GIF frames onto a bitmap that the canvas refers to but does not own. drawText()
 * and draw() first work out what goes where, then pass a lambda to paint(), which runs it on the
 * bitmap itself or on a 24-bit copy that takeChanges() maps back to palette indices. The lambdas
 * can therefore count on three bytes a pixel. textExtent() and drawText() build their font in the
 * same qtFont(), so measured and drawn text agree.
 */
#include "imaging/Canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace tovi {

namespace {

constexpr int screenDpi = 96;

QRgb paletteColor(const QVector<QRgb>& palette, uint8_t index)
{
    // Full alpha is forced because takeChanges() compares the result with a qRgb() value, which is
    // always opaque.
    return index < palette.size() ? palette[index] | 0xff000000u : qRgb(0, 0, 0);
}

uint8_t nearestIndex(const QVector<QRgb>& palette, QRgb color)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(color);
        const int dg = qGreen(palette[i]) - qGreen(color);
        const int db = qBlue(palette[i]) - qBlue(color);
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near colours.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

// Every pixel whose colour the drawing changed takes the nearest palette colour;
// the others keep their index.
void takeChanges(const Bitmap& drawn, Bitmap& target)
{
    const QVector<QRgb>& palette = target.palette();
    if (palette.isEmpty())
        return;
    // Remembers the answer for each changed colour, so the palette is searched once per distinct
    // colour and not once per pixel.
    std::unordered_map<QRgb, uint8_t> nearest;
    for (int y = 0; y < target.height(); ++y) {
        const uint8_t* in = drawn.scanLine(y);
        uint8_t* out = target.scanLine(y);
        for (int x = 0; x < target.width(); ++x) {
            const QRgb color = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            // Comparing colours and not indices keeps the original index where the palette holds a
            // colour twice. An index outside the palette is black here and in convertTo24(), so it
            // too counts as unchanged.
            if (color == paletteColor(palette, out[x]))
                continue;
            auto found = nearest.find(color);
            if (found == nearest.end())
                found = nearest.emplace(color, nearestIndex(palette, color)).first;
            out[x] = found->second;
        }
    }
}

} // namespace

Canvas::Canvas(Bitmap& bitmap) : m_bitmap(bitmap) {}

int Canvas::pixelHeight(int points)
{
    // 10 points give 13.33 and so 13 pixels. The lower bound is there because QFont takes only
    // pixel sizes above zero.
    return std::max(1, static_cast<int>(std::lround(points * double(screenDpi) / 72.0)));
}

void Canvas::setFont(const OverlayFont& font)
{
    m_font = font;
}

void Canvas::setFontColor(QRgb color)
{
    m_font.color = color;
}

QFont Canvas::qtFont() const
{
    QFont font(m_font.face);
    font.setPixelSize(pixelHeight(m_font.points));
    font.setBold(m_font.bold);
    font.setItalic(m_font.italic);
    font.setUnderline(m_font.underline);
    font.setStrikeOut(m_font.strikeOut);
    // Whole-pixel advances, each glyph's own, whatever hinting the desktop asks for.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QSize Canvas::textExtent(const QString& text) const
{
    const QFontMetrics metrics(qtFont());
    return QSize(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
}

void Canvas::drawText(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    const QFont font = qtFont();
    QPainterPath path;
    path.addText(x, y + QFontMetrics(font).ascent(), font, text);
    const QColor color(m_font.color);
    paint([&](Bitmap& bitmap) {
        // The image borrows the bitmap's pixels. The painter is declared after it and so ends
        // first, and both are gone before paint() reads the result.
        QImage image = bitmap.wrap();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, color);
    });
}

void Canvas::draw(int x, int y, const GifPicture& picture)
{
    if (!picture.hasFrame())
        return;
    const GifPicture::Frame& frame = picture.firstFrame();
    const QRect placed = frame.kept.translated(x, y);
    // This clip keeps the loops inside both the bitmap and frame.pixels. With a kept part 9 wide
    // at left 3 and x = -5, placed starts at -2 and visible at 0, so each row is read from its
    // third index on.
    const QRect visible = placed.intersected(QRect(0, 0, m_bitmap.width(), m_bitmap.height()));
    if (visible.isEmpty())
        return;
    paint([&](Bitmap& bitmap) {
        for (int row = visible.top(); row <= visible.bottom(); ++row) {
            const uint8_t* in = frame.pixels.data()
                + static_cast<size_t>(row - placed.top()) * frame.kept.width();
            uint8_t* out = bitmap.scanLine(row);
            for (int column = visible.left(); column <= visible.right(); ++column) {
                const uint8_t index = in[column - placed.left()];
                // Without a transparent colour transparentIndex is -1, which no 8-bit index
                // equals.
                if (index == frame.transparentIndex)
                    continue;
                const QRgb color = paletteColor(frame.palette, index);
                out[3 * column] = static_cast<uint8_t>(qBlue(color));
                out[3 * column + 1] = static_cast<uint8_t>(qGreen(color));
                out[3 * column + 2] = static_cast<uint8_t>(qRed(color));
            }
        }
    });
}

// The template can be defined here, after its uses and outside the header, because it is private
// and instantiated only in this file.
template <typename Paint>
void Canvas::paint(Paint&& paintOn24)
{
    if (m_bitmap.format() == Bitmap::Format::Bgr24) {
        paintOn24(m_bitmap);
        return;
    }
    // The drawing goes to a copy because takeChanges() needs the untouched indices to tell which
    // pixels changed.
    Bitmap drawn = m_bitmap;
    drawn.convertTo24();
    paintOn24(drawn);
    takeChanges(drawn, m_bitmap);
}

} // namespace tovi
