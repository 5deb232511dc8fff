/*
 * Scales 24-bit bitmaps, either by blending four neighbouring source pixels in 16.16 fixed point
 * or, for Resampling::Smooth, through smoothResampleBitmap. Both public entry points bring their
 * pictures to 24 bits and then call resample, which takes the scale from the two bitmaps' sizes.
 * mulDiv supplies the rounded step between source positions.
 */
#include "imaging/Resampler.h"

#include "common/Error.h"
#include "imaging/SmoothReducer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tovi {

// Computes a * b / c through a 64-bit product, rounding halves away from zero: 5 * 3 / 2 gives 8,
// and -5 * 3 / 2 gives -8. It returns -1 when c is zero or the result does not fit an int, which a
// caller cannot tell from a true result of -1.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
    const uint64_t divisor = static_cast<uint64_t>(std::llabs(c));
    uint64_t quotient = magnitude / divisor;
    if (2 * (magnitude % divisor) >= divisor)
        ++quotient;
    const bool negative = (product < 0) != (c < 0);
    // The negative side reaches one further, so that the lowest int is still a valid result.
    const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{std::numeric_limits<int>::max()};
    if (quotient > limit)
        return -1;
    return static_cast<int>(negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient));
}

namespace {

// mulDiv(fraction, weight, 65536) for the resampler's non-negative operands.
inline uint32_t scaleWeight(uint32_t fraction, uint32_t weight)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(fraction) * weight + 32768) >> 16);
}

// The resampling itself, from a 24-bit source into a 24-bit destination.
void resample(const Bitmap& source, Bitmap& destination, Resampling resampling = Resampling::FourTap)
{
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    const int width = destination.width();
    const int height = destination.height();
    // Equal sizes are settled first, so two empty bitmaps copy without an error; an empty source
    // throws only when there are pixels to fill.
    if (sourceWidth == width && sourceHeight == height) {
        destination = source;
        return;
    }
    if (width == 0 || height == 0)
        return;
    if (source.isEmpty())
        throw Error(QString::fromLatin1(ScanLineOutOfRange));
    if (resampling == Resampling::Smooth) {
        smoothResampleBitmap(source, destination);
        return;
    }

    // Source columns per output column, with 16 fraction bits: from 101 columns to 50 the step is
    // 100 * 65536 / 50 = 131072, exactly 2, so columns 0, 2, 4 up to 98 are sampled.
    const int32_t xstep = mulDiv(sourceWidth - 1, 65536, width);
    const int32_t ystep = mulDiv(sourceHeight - 1, 65536, height);
    const uint32_t lastColumn = static_cast<uint32_t>(sourceWidth - 1);
    const uint32_t lastRow = static_cast<uint32_t>(sourceHeight - 1);

    uint32_t sy = 0;
    for (int y = 0; y < height; ++y) {
        // The clamps only matter for enlargements beyond 65536 times, where the
        // rounded step would otherwise walk past the last column or row.
        const uint32_t y0 = std::min(sy >> 16, lastRow);
        const uint32_t fy = sy & 65535;
        const uint32_t y1 = y0 < lastRow ? y0 + 1 : y0;
        const uint32_t upperWeight = 65536 - fy;
        // The two row weights add up to 65537, not 65536. Flat areas still come out exact, since v
        // * 65537 >> 16 is v for any byte: 255 gives 16711935 >> 16 = 255.
        const uint32_t lowerWeight = fy + 1;
        const uint8_t* upper = source.scanLine(static_cast<int>(y0));
        const uint8_t* lower = source.scanLine(static_cast<int>(y1));
        uint8_t* out = destination.scanLine(y);

        uint32_t sx = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t x0 = std::min(sx >> 16, lastColumn);
            const uint32_t fx = sx & 65535;
            const uint32_t x1 = x0 < lastColumn ? x0 + 1 : x0;
            const uint32_t upperRight = scaleWeight(fx, upperWeight);
            // The left pixel takes what the rounded right share leaves, so each row's pair adds up
            // to exactly that row's weight.
            const uint32_t upperLeft = upperWeight - upperRight;
            const uint32_t lowerRight = scaleWeight(fx, lowerWeight);
            const uint32_t lowerLeft = lowerWeight - lowerRight;
            const uint8_t* ul = upper + 3 * x0;
            const uint8_t* ur = upper + 3 * x1;
            const uint8_t* ll = lower + 3 * x0;
            const uint8_t* lr = lower + 3 * x1;
            for (int channel = 0; channel < 3; ++channel) {
                out[channel] = static_cast<uint8_t>(
                    (upperLeft * ul[channel] + upperRight * ur[channel] + lowerLeft * ll[channel]
                     + lowerRight * lr[channel]) >> 16);
            }
            out += 3;
            sx += static_cast<uint32_t>(xstep);
        }
        sy += static_cast<uint32_t>(ystep);
    }
}

} // namespace

// Converts both bitmaps in place, so the caller's source is 24-bit afterwards too. Always uses the
// four-tap blend.
void resampleBitmap(Bitmap& source, Bitmap& destination)
{
    source.convertTo24();
    destination.convertTo24();
    resample(source, destination);
}

void resizeImage(int width, int height, JpegImage& image, Resampling resampling)
{
    Bitmap destination(width, height);
    // Reads the image's own decoded picture; only an 8-bit one needs a 24-bit copy.
    const Bitmap& held = image.decodedBitmap();
    if (held.format() == Bitmap::Format::Bgr24) {
        resample(held, destination, resampling);
    } else {
        Bitmap source = held;
        source.convertTo24();
        resample(source, destination, resampling);
    }
    // Must come last: held refers to the image's own picture, which is read until the resampling
    // is done. If that throws, the image is not assigned.
    image.assign(std::move(destination));
}

} // namespace tovi
