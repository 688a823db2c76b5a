// GMP's and FLINT's allocation functions: the C library's, with a record of
// the blocks got inside a scope on the calling thread and a jump out of the
// library when none can be had there. Outside a scope a failure ends the
// program as before (GMP's message, or FLINT's own: it is told by a null
// block). The blocks are the C library's, with no header of ours, so that a
// block got through the functions set before ours, or freed through those
// set after, is the same kind of block.
#include "engine/library_memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <flint/flint.h>
#include <gmp.h>

namespace zelk {

namespace {

thread_local library_memory* current = nullptr;
thread_local long kept = 0;

// Where a failure goes: the scope's jump, or nowhere outside a run.
bool failing(std::size_t)
{
    if (current != nullptr)
        current->fail();
    return false;
}

void* allocate(std::size_t size, bool zeroed)
{
    library_memory* const scope = current;
    if (scope != nullptr && !scope->reserve())
        failing(size);
    // A block of no bytes is still a block of its own.
    void* block = zeroed ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    if (block == nullptr) {
        failing(size);
        return nullptr;
    }
    if (scope != nullptr)
        scope->record(block);
    return block;
}

void* reallocate(void* block, std::size_t size)
{
    library_memory* const scope = current;
    if (block == nullptr)
        return allocate(size, false);
    if (scope != nullptr && !scope->reserve())
        failing(size);
    // On failure the old block stays as it was, and its number with it.
    void* moved = std::realloc(block, size ? size : 1);
    if (moved == nullptr) {
        failing(size);
        return nullptr;
    }
    if (scope != nullptr && scope->forget(block))
        scope->record(moved);
    return moved;
}

void release(void* block)
{
    if (block == nullptr)
        return;
    if (current != nullptr)
        current->forget(block);
    std::free(block);
}

[[noreturn]] void gmp_out_of_memory(std::size_t size)
{
    std::fprintf(stderr, "GNU MP: Cannot allocate memory (size=%zu)\n", size);
    std::abort();
}

void* gmp_allocate(std::size_t size)
{
    void* block = allocate(size, false);
    if (block == nullptr)
        gmp_out_of_memory(size);
    return block;
}

void* gmp_reallocate(void* block, std::size_t, std::size_t size)
{
    void* moved = reallocate(block, size);
    if (moved == nullptr)
        gmp_out_of_memory(size);
    return moved;
}

void gmp_free(void* block, std::size_t)
{
    release(block);
}

void* flint_allocate(std::size_t size)
{
    return allocate(size, false);
}

void* flint_zeroed(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size) {
        failing(SIZE_MAX);
        return nullptr;
    }
    return allocate(count * size, true);
}

void* flint_reallocate(void* block, std::size_t size)
{
    return reallocate(block, size);
}

void flint_release(void* block)
{
    release(block);
}

// Ours again, when anything has set other functions since the last look.
void own_allocation()
{
    void* (*a)(std::size_t) = nullptr;
    void* (*r)(void*, std::size_t, std::size_t) = nullptr;
    void (*f)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(&a, &r, &f);
    if (a != gmp_allocate || r != gmp_reallocate || f != gmp_free)
        mp_set_memory_functions(gmp_allocate, gmp_reallocate, gmp_free);
    void* (*fa)(std::size_t) = nullptr;
    void* (*fc)(std::size_t, std::size_t) = nullptr;
    void* (*fr)(void*, std::size_t) = nullptr;
    void (*ff)(void*) = nullptr;
    __flint_get_memory_functions(&fa, &fc, &fr, &ff);
    if (fa != flint_allocate || fc != flint_zeroed || fr != flint_reallocate || ff != flint_release)
        __flint_set_memory_functions(flint_allocate, flint_zeroed, flint_reallocate, flint_release);
}

std::size_t slot_of(const void* block, std::size_t capacity)
{
    const auto key = reinterpret_cast<std::uintptr_t>(block) >> 4;
    return static_cast<std::size_t>(key * UINT64_C(0x9E3779B97F4A7C15) >> 17) & (capacity - 1);
}

} // namespace

library_memory::library_memory() : outer_(current)
{
    own_allocation();
    current = this;
}

library_memory::~library_memory()
{
    current = outer_;
    for (std::size_t i = 0; i < capacity_; ++i)
        if (slots_[i] != nullptr) {
            if (failed_)
                std::free(slots_[i]);
            else
                ++kept;
        }
    std::free(slots_);
}

long library_memory::blocks_kept()
{
    return kept;
}

void library_memory::fail()
{
    if (armed_)
        siglongjmp(jump_, 1);
}

// Room for one more block, so that a block got is always recorded.
bool library_memory::reserve()
{
    if (2 * (count_ + 1) <= capacity_)
        return true;
    const std::size_t capacity = capacity_ == 0 ? 256 : 2 * capacity_;
    auto** slots = static_cast<void**>(std::calloc(capacity, sizeof(void*)));
    if (slots == nullptr)
        return false;
    for (std::size_t i = 0; i < capacity_; ++i)
        if (slots_[i] != nullptr) {
            std::size_t k = slot_of(slots_[i], capacity);
            while (slots[k] != nullptr)
                k = (k + 1) & (capacity - 1);
            slots[k] = slots_[i];
        }
    std::free(slots_);
    slots_ = slots;
    capacity_ = capacity;
    return true;
}

void library_memory::record(void* block)
{
    std::size_t k = slot_of(block, capacity_);
    while (slots_[k] != nullptr)
        k = (k + 1) & (capacity_ - 1);
    slots_[k] = block;
    ++count_;
}

// Linear probing with the later entries of a run moved back into the gap,
// so that no search ever stops short of a block.
bool library_memory::forget(void* block)
{
    if (count_ == 0)
        return false;
    const std::size_t mask = capacity_ - 1;
    std::size_t k = slot_of(block, capacity_);
    while (slots_[k] != block) {
        if (slots_[k] == nullptr)
            return false;
        k = (k + 1) & mask;
    }
    slots_[k] = nullptr;
    --count_;
    for (std::size_t next = (k + 1) & mask; slots_[next] != nullptr; next = (next + 1) & mask) {
        const std::size_t home = slot_of(slots_[next], capacity_);
        // The entry may move into the gap when its home is not within
        // (k, next], cyclically.
        const bool between = k < next ? (home > k && home <= next) : (home > k || home <= next);
        if (!between) {
            slots_[k] = slots_[next];
            slots_[next] = nullptr;
            k = next;
        }
    }
    return true;
}

} // namespace zelk
