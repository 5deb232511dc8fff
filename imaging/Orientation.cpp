/*
 * Turns a picture upright by copying its pixels into a new bitmap. applyOrientation sizes the
 * target, walkFor reduces the orientation to a start address and two byte steps, and turn follows
 * those steps with the same loop for all orientations. No state is kept between calls.
 */
#include "imaging/Orientation.h"

#include "imaging/PhotoMetadata.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tovi {

int exifOrientation(const QByteArray& jpeg)
{
    return readPhotoMetadata(jpeg).orientation;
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

// The steps are signed because mirrored directions walk backwards through memory. For orientation
// 6 on a 3 x 2 picture of 8-bit pixels with stride 4, start is first + 4, perX is -4 and perY is
// 1: target (1, 0), the top right corner, reads first + 0, the stored top left pixel.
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
                // Each tile row recomputes its source address from the target coordinates, so
                // tiles do not depend on the order they are visited in.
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
    // An empty bitmap must leave here, since walkFor takes the address of row 0 and subtracts 1
    // from both sizes.
    if (orientation < 2 || orientation > 8 || bitmap.isEmpty())
        return;
    const QSize size = orientedSize(QSize(bitmap.width(), bitmap.height()), orientation);
    Bitmap turned;
    // The old contents need no clearing: the tiles cover the whole target, edge remainders
    // included.
    turned.resetForOverwrite(size.width(), size.height(), bitmap.format());
    if (bitmap.format() == Bitmap::Format::Bgr24) {
        turn<3>(bitmap, turned, orientation);
    } else {
        turn<1>(bitmap, turned, orientation);
        // 8-bit pixels are copied as palette indices, so they keep their colours only with the
        // same palette.
        turned.setPalette(bitmap.palette());
    }
    bitmap = std::move(turned);
}

} // namespace tovi
