#include "engine/pair_blocks.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace zelk {
namespace pair_blocks {

namespace {

// A slab is a mebibyte aligned to its size, so that a block's slab is its
// address with the low bits cleared. Its header comes first; blocks follow.
constexpr std::size_t slab_size = std::size_t(1) << 20;
constexpr std::size_t header_size = 64;
constexpr std::size_t blocks_per_slab = (slab_size - header_size) / block_size;

struct slab {
    slab* previous;  // in the list of slabs with room
    slab* next;
    void* freed;          // blocks given back, each holding the next one's address
    std::size_t used;     // blocks handed out
    std::size_t fresh;    // blocks from here on were never handed out
    bool with_room;       // in the list of slabs with room
};
static_assert(sizeof(slab) <= header_size, "a slab's header fits before its blocks");
static_assert(header_size % 16 == 0 && block_size % 16 == 0, "blocks aligned to 16");

struct store {
    std::mutex lock;
    slab* room = nullptr;   // slabs with a free block
    slab* spare = nullptr;  // an empty slab kept for reuse
    std::size_t count = 0;  // slabs mapped
};

store& the_store()
{
    // Never destroyed: vectors of static objects may give blocks back after
    // the end of main.
    static store* const held = new store;
    return *held;
}

slab* map_slab()
{
    // Twice the size is mapped and the ends trimmed to one aligned slab;
    // pages are only made resident as blocks are used.
    void* start = ::mmap(nullptr, 2 * slab_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (first + slab_size - 1) & ~(slab_size - 1);
    if (aligned > first)
        ::munmap(start, aligned - first);
    const std::uintptr_t end = first + 2 * slab_size;
    if (end > aligned + slab_size)
        ::munmap(reinterpret_cast<void*>(aligned + slab_size), end - (aligned + slab_size));
    slab* made = reinterpret_cast<slab*>(aligned);
    *made = slab{nullptr, nullptr, nullptr, 0, 0, false};
    return made;
}

void link(store& s, slab* at)
{
    at->previous = nullptr;
    at->next = s.room;
    if (s.room)
        s.room->previous = at;
    s.room = at;
    at->with_room = true;
}

void unlink(store& s, slab* at)
{
    if (at->previous)
        at->previous->next = at->next;
    else
        s.room = at->next;
    if (at->next)
        at->next->previous = at->previous;
    at->previous = at->next = nullptr;
    at->with_room = false;
}

} // namespace

void* allocate()
{
    store& s = the_store();
    std::lock_guard<std::mutex> hold(s.lock);
    slab* at = s.room;
    if (!at) {
        if (s.spare) {
            at = s.spare;
            s.spare = nullptr;
        } else {
            at = map_slab();
            ++s.count;
        }
        link(s, at);
    }
    void* block;
    if (at->freed) {
        block = at->freed;
        at->freed = *static_cast<void**>(block);
    } else {
        block = reinterpret_cast<char*>(at) + header_size + at->fresh * block_size;
        ++at->fresh;
    }
    if (++at->used == blocks_per_slab)
        unlink(s, at);
    return block;
}

void release(void* block) noexcept
{
    if (!block)
        return;
    slab* at = reinterpret_cast<slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(slab_size - 1));
    store& s = the_store();
    std::lock_guard<std::mutex> hold(s.lock);
    *static_cast<void**>(block) = at->freed;
    at->freed = block;
    if (!at->with_room)
        link(s, at);
    if (--at->used > 0)
        return;
    unlink(s, at);
    if (!s.spare) {
        // Kept, its blocks all fresh again: a pair made and dropped over
        // and over maps nothing.
        at->freed = nullptr;
        at->fresh = 0;
        s.spare = at;
        return;
    }
    ::munmap(at, slab_size);
    --s.count;
}

std::size_t slabs()
{
    store& s = the_store();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.count;
}

} // namespace pair_blocks
} // namespace zelk
