#include "imaging/SmoothReducer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tovi {

namespace lanczos {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int Lobes = 3;

// sin(pi x) by reduction to |r| <= 1/2 and a Taylor series that is exact to double
// precision there; only additions, multiplications and divisions, which IEEE
// arithmetic rounds alike everywhere.
double sinPi(double x)
{
    const double k = std::floor(x + 0.5);
    const double t = Pi * (x - k);
    const double t2 = t * t;
    double sum = 0.0;
    for (int n = 23; n >= 3; n -= 2)
        sum = (sum + 1.0) * (-t2 / (n * (n - 1)));
    const double s = t * (1.0 + sum);
    return std::fmod(k, 2.0) == 0.0 ? s : -s;
}

} // namespace

double kernel(double x)
{
    if (x == 0.0)
        return 1.0;
    if (x <= -Lobes || x >= Lobes)
        return 0.0;
    return Lobes * sinPi(x) * sinPi(x / Lobes) / (Pi * Pi * x * x);
}

} // namespace lanczos

namespace {

using lanczos::WeightOne;

// Fractional bits kept between the two passes: a column sum of 8-bit values with
// weights whose magnitudes add up to at most about 1.3 then fits a 16-bit integer.
constexpr int MiddleBits = 6;
constexpr int FirstShift = lanczos::WeightBits - MiddleBits;
constexpr int SecondShift = lanczos::WeightBits + MiddleBits;

// The source pixels that make one destination pixel along one axis, and their weights.
struct Taps {
    int first = 0;
    int count = 0;
    int weightsAt = 0; // index of the first weight in Axis::weights
};

struct Axis {
    std::vector<Taps> taps;
    std::vector<int32_t> weights;
};

// Where a tap beyond the edge reads: the picture mirrored about its first and last
// pixels, which carries a pattern on across the edge (lines one pixel apart stay one
// pixel apart) instead of cutting it off.
int mirrored(int n, int size)
{
    if (size == 1)
        return 0;
    while (n < 0 || n >= size)
        n = n < 0 ? -n : 2 * (size - 1) - n;
    return n;
}

// Destination pixel i is centred on source position (i + 1/2) * scale - 1/2. When
// reducing, the filter is widened by the scale, so every source pixel counts and the
// result is band-limited to what the destination can hold.
Axis axisFor(int sourceSize, int destinationSize)
{
    Axis axis;
    axis.taps.resize(static_cast<size_t>(destinationSize));
    const double scale = static_cast<double>(sourceSize) / destinationSize;
    const double widen = std::max(scale, 1.0);
    const double radius = 3.0 * widen;
    std::vector<double> exact;
    std::vector<int32_t> rounded;
    for (int i = 0; i < destinationSize; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = static_cast<int>(std::floor(centre - radius)) + 1;
        const int last = static_cast<int>(std::ceil(centre + radius)) - 1;
        int low = sourceSize;
        int high = -1;
        for (int n = first; n <= last; ++n) {
            low = std::min(low, mirrored(n, sourceSize));
            high = std::max(high, mirrored(n, sourceSize));
        }
        exact.assign(static_cast<size_t>(high - low + 1), 0.0);
        double sum = 0.0;
        for (int n = first; n <= last; ++n) {
            const double w = lanczos::kernel((n - centre) / widen);
            exact[static_cast<size_t>(mirrored(n, sourceSize) - low)] += w;
            sum += w;
        }
        rounded.clear();
        int32_t total = 0;
        size_t largest = 0;
        for (size_t k = 0; k < exact.size(); ++k) {
            rounded.push_back(static_cast<int32_t>(std::floor(exact[k] / sum * WeightOne + 0.5)));
            total += rounded.back();
            if (rounded[k] > rounded[largest])
                largest = k;
        }
        // Rounding may leave the sum a little off a whole; the largest weight takes it up.
        rounded[largest] += WeightOne - total;
        size_t begin = 0;
        size_t end = rounded.size();
        while (rounded[begin] == 0)
            ++begin;
        while (rounded[end - 1] == 0)
            --end;
        Taps& taps = axis.taps[static_cast<size_t>(i)];
        taps.first = low + static_cast<int>(begin);
        taps.count = static_cast<int>(end - begin);
        taps.weightsAt = static_cast<int>(axis.weights.size());
        axis.weights.insert(axis.weights.end(), rounded.begin() + static_cast<std::ptrdiff_t>(begin),
                            rounded.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return axis;
}

inline uint8_t toByte(int32_t sum)
{
    return static_cast<uint8_t>(std::clamp((sum + (1 << (SecondShift - 1))) >> SecondShift, 0, 255));
}

inline int16_t toMiddle(int32_t sum)
{
    return static_cast<int16_t>(std::clamp((sum + (1 << (FirstShift - 1))) >> FirstShift, -32768, 32767));
}

// A pair of 16-bit weights in one 32-bit word, the first in the low half, as the
// multiply-add of pairs takes them.
inline int32_t weightPair(int32_t first, int32_t second)
{
    return static_cast<int32_t>((static_cast<uint32_t>(second) << 16) | (static_cast<uint32_t>(first) & 0xFFFF));
}

#if defined(__x86_64__) || defined(__i386__)
// The loop below on 32 values at a time, for processors that have AVX2; returns how
// many values it did.
__attribute__((target("avx2"))) size_t sumColumnsAvx2(const uint8_t* const* rows, const int32_t* weights,
                                                       int count, int16_t* middle, size_t values)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32(1 << (FirstShift - 1));
    size_t c = 0;
    for (; c + 32 <= values; c += 32) {
        __m256i sums[4] = {zero, zero, zero, zero};
        for (int k = 0; k < count; k += 2) {
            const bool pair = k + 1 < count;
            const __m256i w = _mm256_set1_epi32(weightPair(weights[k], pair ? weights[k + 1] : 0));
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + c));
            const __m256i b = pair ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + c)) : zero;
            // Within each 128-bit half, as the SSE2 loop does.
            const __m256i low = _mm256_unpacklo_epi8(a, b);
            const __m256i high = _mm256_unpackhi_epi8(a, b);
            sums[0] = _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), w));
            sums[1] = _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), w));
            sums[2] = _mm256_add_epi32(sums[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), w));
            sums[3] = _mm256_add_epi32(sums[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), w));
        }
        for (__m256i& sum : sums)
            sum = _mm256_srai_epi32(_mm256_add_epi32(sum, half), FirstShift);
        // Values 0-7 and 16-23, then 8-15 and 24-31: put back in order.
        const __m256i first = _mm256_packs_epi32(sums[0], sums[1]);
        const __m256i second = _mm256_packs_epi32(sums[2], sums[3]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(middle + c), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(middle + c + 16),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
    return c;
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

// One destination row down the columns: every value of the source rows under it,
// weighted, into 16-bit values with MiddleBits fractional bits. The vector and the
// plain loops add the same integer products, so they give the same values.
void sumColumns(const uint8_t* const* rows, const int32_t* weights, int count, int16_t* middle, size_t values)
{
    size_t c = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2)
        c = sumColumnsAvx2(rows, weights, count, middle, values);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (FirstShift - 1));
    for (; c + 16 <= values; c += 16) {
        __m128i sums[4] = {zero, zero, zero, zero};
        for (int k = 0; k < count; k += 2) {
            const bool pair = k + 1 < count;
            const __m128i w = _mm_set1_epi32(weightPair(weights[k], pair ? weights[k + 1] : 0));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + c));
            const __m128i b = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + c)) : zero;
            const __m128i low = _mm_unpacklo_epi8(a, b);
            const __m128i high = _mm_unpackhi_epi8(a, b);
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), w));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), w));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), w));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), w));
        }
        for (__m128i& sum : sums)
            sum = _mm_srai_epi32(_mm_add_epi32(sum, half), FirstShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(middle + c), _mm_packs_epi32(sums[0], sums[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(middle + c + 8), _mm_packs_epi32(sums[2], sums[3]));
    }
#endif
    for (; c < values; ++c) {
        int32_t sum = 0;
        for (int k = 0; k < count; ++k)
            sum += weights[k] * rows[k][c];
        middle[c] = toMiddle(sum);
    }
}

// The dot product of count 16-bit values and weights, count a multiple of 8.
inline int32_t dot(const int16_t* values, const int16_t* weights, int count)
{
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (int k = 0; k < count; k += 8) {
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + k))));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
#else
    int32_t sum = 0;
    for (int k = 0; k < count; ++k)
        sum += int32_t{weights[k]} * values[k];
    return sum;
#endif
}

} // namespace

void smoothResampleBitmap(const Bitmap& source, Bitmap& destination)
{
    const int width = destination.width();
    const int height = destination.height();
    const int sourceWidth = source.width();
    const Axis across = axisFor(sourceWidth, width);
    const Axis down = axisFor(source.height(), height);
    const size_t values = static_cast<size_t>(sourceWidth) * 3;

    // Along the rows each channel is filtered on its own plane, and every destination
    // pixel's weights are padded with zeros to a multiple of eight, so that the dot
    // products run on whole vectors; the planes are padded to match.
    constexpr int Lanes = 8;
    std::vector<int> padded(across.taps.size());
    std::vector<int> paddedAt(across.taps.size());
    std::vector<int16_t> acrossWeights;
    int reach = sourceWidth;
    for (size_t x = 0; x < across.taps.size(); ++x) {
        const Taps& taps = across.taps[x];
        padded[x] = (taps.count + Lanes - 1) / Lanes * Lanes;
        paddedAt[x] = static_cast<int>(acrossWeights.size());
        for (int k = 0; k < padded[x]; ++k)
            acrossWeights.push_back(static_cast<int16_t>(k < taps.count ? across.weights[static_cast<size_t>(taps.weightsAt + k)] : 0));
        reach = std::max(reach, taps.first + padded[x]);
    }

    std::vector<const uint8_t*> rows;
    std::vector<int16_t> middle(values);
    std::vector<int16_t> planes(3 * static_cast<size_t>(reach), 0);
    int16_t* plane[3] = {planes.data(), planes.data() + reach, planes.data() + 2 * static_cast<size_t>(reach)};
    for (int y = 0; y < height; ++y) {
        const Taps& column = down.taps[static_cast<size_t>(y)];
        rows.clear();
        for (int k = 0; k < column.count; ++k)
            rows.push_back(source.scanLine(column.first + k));
        sumColumns(rows.data(), down.weights.data() + column.weightsAt, column.count, middle.data(), values);
        for (int x = 0; x < sourceWidth; ++x) {
            plane[0][x] = middle[3 * static_cast<size_t>(x)];
            plane[1][x] = middle[3 * static_cast<size_t>(x) + 1];
            plane[2][x] = middle[3 * static_cast<size_t>(x) + 2];
        }
        uint8_t* out = destination.scanLine(y);
        for (size_t x = 0; x < across.taps.size(); ++x) {
            const int first = across.taps[x].first;
            const int16_t* w = acrossWeights.data() + paddedAt[x];
            for (int c = 0; c < 3; ++c)
                out[c] = toByte(dot(plane[c] + first, w, padded[x]));
            out += 3;
        }
    }
}

} // namespace tovi
