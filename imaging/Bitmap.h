#pragma once

#include "imaging/PixelMemory.h"

#include <QImage>
#include <QVector>
#include <cstdint>

namespace tovi {

inline constexpr char ScanLineOutOfRange[] = "Scan line index out of range";

// A picture in memory: 24 bits a pixel stored blue, green, red, or 8 bits a pixel
// with a palette. Rows are top-down and start on 4-byte boundaries, so a 24-bit
// bitmap can be handed to QPainter as a QImage without copying.
class Bitmap {
public:
    enum class Format { Bgr24, Indexed8 };

    Bitmap() = default;
    Bitmap(int width, int height, Format format = Format::Bgr24);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Format format() const { return m_format; }
    bool isEmpty() const { return m_width <= 0 || m_height <= 0; }
    int bytesPerLine() const { return m_stride; }

    // Reallocates to the given size and format; the pixels start black (index 0).
    void reset(int width, int height, Format format = Format::Bgr24);
    // The same for a writer that fills every pixel (the decoder): the memory already
    // held is reused when large enough and nothing is cleared but each row's padding.
    void resetForOverwrite(int width, int height, Format format);

    // Throws Error("Scan line index out of range") outside 0..height-1.
    uint8_t* scanLine(int row);
    const uint8_t* scanLine(int row) const;

    // Only meaningful for Indexed8: up to 256 colours.
    const QVector<QRgb>& palette() const { return m_palette; }
    void setPalette(const QVector<QRgb>& palette) { m_palette = palette; }

    // Keeps every pixel's colour; a 24-bit bitmap stays as it is.
    void convertTo24();

    // The colour at (x, y), whatever the format; for tests and previews.
    QRgb pixel(int x, int y) const;

    // A QImage over this bitmap's own pixels (Format_BGR888 or Format_Indexed8).
    // Valid while the bitmap is neither reset nor converted.
    QImage wrap();

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    Format m_format = Format::Bgr24;
    PixelBlock m_pixels;
    QVector<QRgb> m_palette;
};

} // namespace tovi
