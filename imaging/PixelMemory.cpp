/*
 * Hands out pixel memory in two ways, chosen by size: malloc below 4 MiB, otherwise anonymous
 * mappings aligned to 2 MiB. A large request first searches the process-wide pool for a spare and
 * maps fresh memory when none fits. On release, a mapping becomes a spare while at least one
 * SpareBlocks object lives and is unmapped otherwise. The pool's mutex guards the keeper count,
 * the mapping count and the spares.
 */
#include "imaging/PixelMemory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace tovi {

namespace {

// Smaller blocks (thumbnails, resized copies) stay with malloc, which reuses them anyway.
constexpr size_t LargeBlock = size_t{4} << 20;
constexpr size_t HugePage = size_t{2} << 20;

struct Pool {
    std::mutex mutex;
    int keepers = 0;
    // Large mappings in existence, spares included, so moving a block into or out of the spares
    // leaves it unchanged.
    int mapped = 0;
    std::vector<std::pair<uint8_t*, size_t>> spares;
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

void unmap(uint8_t* data, size_t capacity)
{
    munmap(data, capacity);
}

// A block aligned to 2 MiB, so that the whole of it can be backed by huge pages.
uint8_t* map(size_t capacity)
{
    // The extra 2 MiB guarantees an aligned start somewhere inside. If the mapping starts 1 MiB
    // past a boundary, 1 MiB is cut off in front and 1 MiB behind; if it is already aligned, the
    // whole surplus goes from the end.
    const size_t length = capacity + HugePage;
    void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const uintptr_t end = start + length;
    if (end > aligned + capacity)
        munmap(reinterpret_cast<void*>(aligned + capacity), end - aligned - capacity);
    auto* data = reinterpret_cast<uint8_t*>(aligned);
    // Only a hint: the result is ignored, since the block works just as well on ordinary pages.
    madvise(data, capacity, MADV_HUGEPAGE);
    return data;
}

} // namespace

PixelBlock::PixelBlock(size_t size)
{
    if (size == 0)
        return;
    if (size < LargeBlock) {
        m_data = static_cast<uint8_t*>(std::malloc(size));
        if (!m_data)
            throw std::bad_alloc();
        m_capacity = size;
        return;
    }
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        // The smallest spare that fits; else a spare too small for photos this size is
        // given back, so a run keeps no more blocks than it has in use at once.
        auto best = p.spares.end();
        auto smaller = p.spares.end();
        for (auto it = p.spares.begin(); it != p.spares.end(); ++it) {
            if (it->second >= size && (best == p.spares.end() || it->second < best->second))
                best = it;
            if (it->second < size && (smaller == p.spares.end() || it->second > smaller->second))
                smaller = it;
        }
        if (best != p.spares.end()) {
            // The block keeps the spare's full capacity, which may exceed size, so it goes back to
            // the pool at its true length.
            std::tie(m_data, m_capacity) = *best;
            p.spares.erase(best);
            m_mapped = true;
            return;
        }
        if (smaller != p.spares.end()) {
            unmap(smaller->first, smaller->second);
            p.spares.erase(smaller);
            --p.mapped;
        }
    }
    // Rounded up to whole 2 MiB units: 5,000,000 bytes become 6,291,456. The mapping is made
    // outside the lock and counted only once it has succeeded.
    const size_t capacity = (size + HugePage - 1) & ~(HugePage - 1);
    m_data = map(capacity);
    m_capacity = capacity;
    m_mapped = true;
    std::lock_guard lock(p.mutex);
    ++p.mapped;
}

PixelBlock::~PixelBlock()
{
    release();
}

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_mapped(std::exchange(other.m_mapped, false))
{
}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept
{
    // Without this test, a self-move would free the block and then take over its own cleared
    // fields.
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

void PixelBlock::release()
{
    if (!m_data)
        return;
    if (!m_mapped) {
        std::free(m_data);
    } else {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (p.keepers > 0) {
            p.spares.emplace_back(m_data, m_capacity);
        } else {
            unmap(m_data, m_capacity);
            --p.mapped;
        }
    }
    m_data = nullptr;
    m_capacity = 0;
    m_mapped = false;
}

SpareBlocks::SpareBlocks()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    ++p.keepers;
}

SpareBlocks::~SpareBlocks()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    // Keepers may overlap; only the last one empties the pool. Blocks still in use then are
    // unmapped by their own release.
    if (--p.keepers > 0)
        return;
    for (const auto& [data, capacity] : p.spares)
        unmap(data, capacity);
    p.mapped -= static_cast<int>(p.spares.size());
    p.spares.clear();
}

int SpareBlocks::spareCount()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return static_cast<int>(p.spares.size());
}

int SpareBlocks::mappedCount()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.mapped;
}

} // namespace tovi
