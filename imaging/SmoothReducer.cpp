#include "imaging/SmoothReducer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tovi {

namespace {

// Which source pixels one destination pixel covers along one axis, and by how much.
// Positions are counted in units of 1/destinationSize of a source pixel, so the
// destination pixel i spans [i * sourceSize, (i + 1) * sourceSize) and the weights of
// one destination pixel add up to sourceSize.
struct Span {
    int first = 0;
    int weightsAt = 0; // index of the first weight in Axis::weights
    int count = 0;
};

struct Axis {
    std::vector<Span> spans;
    std::vector<uint32_t> weights;
};

Axis axisFor(int sourceSize, int destinationSize)
{
    Axis axis;
    axis.spans.resize(static_cast<size_t>(destinationSize));
    const uint64_t s = static_cast<uint64_t>(sourceSize);
    const uint64_t d = static_cast<uint64_t>(destinationSize);
    for (uint64_t i = 0; i < d; ++i) {
        const uint64_t start = i * s;
        const uint64_t end = start + s;
        Span& span = axis.spans[i];
        span.first = static_cast<int>(start / d);
        span.weightsAt = static_cast<int>(axis.weights.size());
        for (uint64_t j = start / d; j * d < end && j < s; ++j) {
            const uint64_t covered = std::min((j + 1) * d, end) - std::max(j * d, start);
            axis.weights.push_back(static_cast<uint32_t>(covered));
            ++span.count;
        }
    }
    return axis;
}

} // namespace

void SmoothResampleBitmap(const Bitmap& source, Bitmap& destination)
{
    const int width = destination.width();
    const int height = destination.height();
    const Axis across = axisFor(source.width(), width);
    const Axis down = axisFor(source.height(), height);
    const size_t channels = static_cast<size_t>(width) * 3;

    // A source row reduced across, each value weighted by sourceWidth; the last two are
    // kept, since neighbouring destination rows share the source row between them.
    std::vector<uint32_t> reduced[2] = {std::vector<uint32_t>(channels), std::vector<uint32_t>(channels)};
    int reducedRow[2] = {-1, -1};
    int oldest = 0;
    const auto reducedAcross = [&](int row) -> const std::vector<uint32_t>& {
        for (int k = 0; k < 2; ++k) {
            if (reducedRow[k] == row)
                return reduced[k];
        }
        const int k = oldest;
        oldest = 1 - oldest;
        const uint8_t* in = source.scanLine(row);
        uint32_t* out = reduced[k].data();
        for (const Span& span : across.spans) {
            const uint8_t* p = in + 3 * static_cast<size_t>(span.first);
            const uint32_t* w = across.weights.data() + span.weightsAt;
            uint32_t b = 0, g = 0, r = 0;
            for (int n = 0; n < span.count; ++n, p += 3) {
                b += w[n] * p[0];
                g += w[n] * p[1];
                r += w[n] * p[2];
            }
            out[0] = b;
            out[1] = g;
            out[2] = r;
            out += 3;
        }
        reducedRow[k] = row;
        return reduced[k];
    };

    const uint64_t divisor = static_cast<uint64_t>(source.width()) * static_cast<uint64_t>(source.height());
    std::vector<uint64_t> sums(channels);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const Span& span = down.spans[static_cast<size_t>(y)];
        for (int n = 0; n < span.count; ++n) {
            const uint64_t weight = down.weights[static_cast<size_t>(span.weightsAt + n)];
            const std::vector<uint32_t>& row = reducedAcross(span.first + n);
            for (size_t c = 0; c < channels; ++c)
                sums[c] += weight * row[c];
        }
        uint8_t* out = destination.scanLine(y);
        for (size_t c = 0; c < channels; ++c)
            out[c] = static_cast<uint8_t>((sums[c] + divisor / 2) / divisor);
    }
}

} // namespace tovi
