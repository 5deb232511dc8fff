#pragma once

#include <cstddef>
#include <cstdint>

namespace tovi {

// Memory for a bitmap's pixels, contents unspecified when new. Blocks of a decoded
// photo's size come straight from the system; without care each photo maps, faults
// and zero-fills some ten thousand fresh pages and gives them back when done. While a
// SpareBlocks object lives, freed large blocks are kept and handed to the next bitmap
// that fits, so a run of photos pays for its pages once. Safe to use from any thread.
class PixelBlock {
public:
    PixelBlock() = default;
    explicit PixelBlock(size_t size);
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    uint8_t* data() const { return m_data; }
    size_t capacity() const { return m_capacity; }

private:
    void release();

    uint8_t* m_data = nullptr;
    size_t m_capacity = 0;
    bool m_mapped = false;
};

// Keeps freed large blocks for reuse from its creation until the last one is destroyed,
// which gives them back to the system.
class SpareBlocks {
public:
    SpareBlocks();
    ~SpareBlocks();
    SpareBlocks(const SpareBlocks&) = delete;
    SpareBlocks& operator=(const SpareBlocks&) = delete;

    // Blocks kept now and in use now; for tests and benchmarks.
    static int spareCount();
    static int mappedCount();
};

} // namespace tovi
