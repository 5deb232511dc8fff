/*
 * Keeps a picture as one block of padded rows and hands out row pointers, single colours and a
 * QImage view of it. The sizing constructor and reset() go through resetForOverwrite(), which sets
 * the width, height, stride and format by which scanLine(), pixel() and wrap() then address the
 * block. Resizing leaves the palette alone, so whoever fills an 8-bit bitmap sets the palette too.
 */
#include "imaging/Bitmap.h"

#include "common/Error.h"

#include <algorithm>
#include <cstring>

namespace tovi {

Bitmap::Bitmap(int width, int height, Format format)
{
    reset(width, height, format);
}

Bitmap::Bitmap(const Bitmap& other)
    : m_width(other.m_width),
      m_height(other.m_height),
      m_stride(other.m_stride),
      m_format(other.m_format),
      m_pixels(static_cast<size_t>(other.m_stride) * other.m_height),
      m_palette(other.m_palette)
{
    if (m_pixels.data())
        std::memcpy(m_pixels.data(), other.m_pixels.data(), static_cast<size_t>(m_stride) * m_height);
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    // The copy is made in full before it is moved in, so if copying throws, this bitmap keeps its
    // old contents.
    if (this != &other)
        *this = Bitmap(other);
    return *this;
}

void Bitmap::reset(int width, int height, Format format)
{
    resetForOverwrite(width, height, format);
    if (m_pixels.data())
        std::memset(m_pixels.data(), 0, static_cast<size_t>(m_stride) * m_height);
}

void Bitmap::resetForOverwrite(int width, int height, Format format)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_format = format;
    const int bytesPerPixel = format == Format::Bgr24 ? 3 : 1;
    // Rounds the row up to a multiple of 4 bytes: 41 pixels take 123 bytes and a stride of 124 in
    // 24-bit, 41 bytes and a stride of 44 in 8-bit.
    m_stride = (m_width * bytesPerPixel + 3) & ~3;
    const size_t size = static_cast<size_t>(m_stride) * m_height;
    // A block that is large enough stays, old pixels included; a zero size replaces it with an
    // empty one.
    if (size > m_pixels.capacity() || size == 0)
        m_pixels = PixelBlock(size);
    // Padding stays zero, so copies and encodes never see stale bytes.
    const int padding = m_stride - m_width * bytesPerPixel;
    if (padding > 0) {
        for (int y = 0; y < m_height; ++y)
            std::memset(m_pixels.data() + static_cast<size_t>(y) * m_stride + m_stride - padding, 0,
                        static_cast<size_t>(padding));
    }
}

uint8_t* Bitmap::scanLine(int row)
{
    if (row < 0 || row >= m_height)
        throw Error(QString::fromLatin1(ScanLineOutOfRange));
    return m_pixels.data() + static_cast<size_t>(row) * m_stride;
}

const uint8_t* Bitmap::scanLine(int row) const
{
    return const_cast<Bitmap*>(this)->scanLine(row);
}

void Bitmap::convertTo24()
{
    if (m_format == Format::Bgr24)
        return;
    Bitmap converted;
    converted.resetForOverwrite(m_width, m_height, Format::Bgr24);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* in = scanLine(y);
        uint8_t* out = converted.scanLine(y);
        for (int x = 0; x < m_width; ++x) {
            // An index past the end of the palette counts as black, as in pixel().
            const QRgb c = in[x] < m_palette.size() ? m_palette[in[x]] : qRgb(0, 0, 0);
            out[3 * x] = static_cast<uint8_t>(qBlue(c));
            out[3 * x + 1] = static_cast<uint8_t>(qGreen(c));
            out[3 * x + 2] = static_cast<uint8_t>(qRed(c));
        }
    }
    *this = std::move(converted);
}

QRgb Bitmap::pixel(int x, int y) const
{
    // Only the row is checked here; x has to be within 0..width-1.
    const uint8_t* row = scanLine(y);
    if (m_format == Format::Indexed8)
        return row[x] < m_palette.size() ? m_palette[row[x]] : qRgb(0, 0, 0);
    return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
}

QImage Bitmap::wrap()
{
    if (m_format == Format::Bgr24)
        return QImage(m_pixels.data(), m_width, m_height, m_stride, QImage::Format_BGR888);
    QImage image(m_pixels.data(), m_width, m_height, m_stride, QImage::Format_Indexed8);
    image.setColorTable(m_palette);
    return image;
}

} // namespace tovi
