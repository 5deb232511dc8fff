#include "imaging/Orientation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tovi {

namespace {

// Bounds-checked reads inside one block of bytes.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, bool bigEndian = true)
        : m_data(data), m_size(size), m_bigEndian(bigEndian)
    {
    }

    bool has(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }
    const uint8_t* at(size_t offset) const { return m_data + offset; }

    // False when the value would reach past the end.
    bool u16(size_t offset, uint32_t& value) const
    {
        if (!has(offset, 2))
            return false;
        const uint8_t* p = m_data + offset;
        value = m_bigEndian ? (uint32_t{p[0]} << 8 | p[1]) : (uint32_t{p[1]} << 8 | p[0]);
        return true;
    }
    bool u32(size_t offset, uint32_t& value) const
    {
        uint32_t first = 0;
        uint32_t second = 0;
        if (!u16(offset, first) || !u16(offset + 2, second))
            return false;
        value = m_bigEndian ? (first << 16 | second) : (second << 16 | first);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_bigEndian;
};

constexpr uint32_t OrientationTag = 0x0112;
constexpr uint32_t ShortType = 3;

// The orientation in a TIFF structure (the Exif block after its "Exif\0\0"); 1 when absent.
int tiffOrientation(const uint8_t* data, size_t size)
{
    if (size < 8)
        return UnturnedOrientation;
    bool bigEndian = false;
    if (data[0] == 'M' && data[1] == 'M')
        bigEndian = true;
    else if (!(data[0] == 'I' && data[1] == 'I'))
        return UnturnedOrientation;
    const Reader tiff(data, size, bigEndian);
    uint32_t magic = 0;
    uint32_t ifd = 0;
    uint32_t entries = 0;
    if (!tiff.u16(2, magic) || magic != 42 || !tiff.u32(4, ifd) || !tiff.u16(ifd, entries))
        return UnturnedOrientation;
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t entry = size_t{ifd} + 2 + size_t{i} * 12;
        uint32_t tag = 0;
        uint32_t type = 0;
        uint32_t count = 0;
        uint32_t value = 0;
        if (!tiff.u16(entry, tag) || !tiff.u16(entry + 2, type) || !tiff.u32(entry + 4, count)
            || !tiff.u16(entry + 8, value))
            return UnturnedOrientation;
        if (tag == OrientationTag) {
            if (type != ShortType || count != 1 || value < 1 || value > 8)
                return UnturnedOrientation;
            return static_cast<int>(value);
        }
    }
    return UnturnedOrientation;
}

} // namespace

int exifOrientation(const QByteArray& jpeg)
{
    const Reader file(reinterpret_cast<const uint8_t*>(jpeg.constData()), static_cast<size_t>(jpeg.size()));
    uint32_t start = 0;
    if (!file.u16(0, start) || start != 0xFFD8)
        return UnturnedOrientation;
    size_t at = 2;
    // The Exif block comes among the segments before the first scan.
    for (;;) {
        if (!file.has(at, 2) || *file.at(at) != 0xFF)
            return UnturnedOrientation;
        while (file.has(at + 1, 1) && *file.at(at + 1) == 0xFF)
            ++at; // fill bytes
        if (!file.has(at + 1, 1))
            return UnturnedOrientation;
        const uint8_t marker = *file.at(at + 1);
        at += 2;
        if (marker == 0xDA || marker == 0xD9) // start of scan, end of image
            return UnturnedOrientation;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        uint32_t length = 0;
        if (!file.u16(at, length) || length < 2 || !file.has(at, length))
            return UnturnedOrientation;
        static constexpr char ExifName[] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xE1 && length >= 2 + sizeof ExifName
            && std::memcmp(file.at(at + 2), ExifName, sizeof ExifName) == 0)
            return tiffOrientation(file.at(at + 2 + sizeof ExifName), length - 2 - sizeof ExifName);
        at += length;
    }
}

QSize orientedSize(QSize stored, int orientation)
{
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

int inverseOrientation(int orientation)
{
    // The quarter turns undo each other; every other orientation undoes itself.
    if (orientation == 6)
        return 8;
    if (orientation == 8)
        return 6;
    return orientation;
}

namespace {

// Where the stored pixel of target (x, y) lies: start plus x and y times these steps.
struct Walk {
    const uint8_t* start;
    ptrdiff_t perX;
    ptrdiff_t perY;
};

Walk walkFor(const Bitmap& source, int orientation, int pixelSize)
{
    const uint8_t* first = source.scanLine(0);
    const ptrdiff_t stride = source.bytesPerLine();
    const ptrdiff_t pixel = pixelSize;
    const ptrdiff_t right = pixel * (source.width() - 1);
    const ptrdiff_t bottom = stride * (source.height() - 1);
    switch (orientation) {
    case 2: return {first + right, -pixel, stride};
    case 3: return {first + bottom + right, -pixel, -stride};
    case 4: return {first + bottom, pixel, -stride};
    case 5: return {first, stride, pixel};
    case 6: return {first + bottom, -stride, pixel};
    case 7: return {first + bottom + right, -stride, -pixel};
    case 8: return {first + right, stride, -pixel};
    default: return {first, pixel, stride};
    }
}

template <int PixelSize>
void turn(const Bitmap& source, Bitmap& target, int orientation)
{
    const Walk walk = walkFor(source, orientation, PixelSize);
    const int width = target.width();
    const int height = target.height();
    // Tiles keep the quarter turns, which read the source down its columns, in cache.
    constexpr int Tile = 64;
    for (int top = 0; top < height; top += Tile) {
        const int bottom = std::min(top + Tile, height);
        for (int left = 0; left < width; left += Tile) {
            const int right = std::min(left + Tile, width);
            for (int y = top; y < bottom; ++y) {
                uint8_t* out = target.scanLine(y) + PixelSize * left;
                const uint8_t* in = walk.start + walk.perY * y + walk.perX * left;
                for (int x = left; x < right; ++x) {
                    std::memcpy(out, in, PixelSize);
                    out += PixelSize;
                    in += walk.perX;
                }
            }
        }
    }
}

} // namespace

void applyOrientation(Bitmap& bitmap, int orientation)
{
    if (orientation < 2 || orientation > 8 || bitmap.isEmpty())
        return;
    const QSize size = orientedSize(QSize(bitmap.width(), bitmap.height()), orientation);
    Bitmap turned;
    turned.resetForOverwrite(size.width(), size.height(), bitmap.format());
    if (bitmap.format() == Bitmap::Format::Bgr24) {
        turn<3>(bitmap, turned, orientation);
    } else {
        turn<1>(bitmap, turned, orientation);
        turned.setPalette(bitmap.palette());
    }
    bitmap = std::move(turned);
}

} // namespace tovi
