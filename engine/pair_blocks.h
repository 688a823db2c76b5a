// Storage for the elements of vectors, and a store of blocks for the size a
// vector of two values needs.
//
// A pair, such as a row of W or a point, is the commonest small vector, and
// its two elements take 112 bytes, which malloc hands out as a chunk of 128:
// ten million values of W as pairs spent 80 MB on those headers. Blocks of
// exactly that size are carved here from slabs of a mebibyte, with nothing
// beside them; a slab goes back to the system once its last block is freed
// (one empty slab is kept for the next pair). Every other size of storage
// comes from the global operator new as before.
//
// In a build with the address sanitizer the store is not used, so that the
// sanitizer sees every pair's storage as its own allocation.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zelk {

namespace pair_blocks {

// The size of a block: two values (two `normed`).
constexpr std::size_t block_size = 112;

// A block of block_size bytes aligned to 16; throws std::bad_alloc when no
// slab can be had.
void* allocate();
// Gives back a block that allocate() handed out.
void release(void* block) noexcept;

// The slabs held now, an empty one kept for reuse included.
std::size_t slabs();

#if defined(__SANITIZE_ADDRESS__)
constexpr bool in_use = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool in_use = false;
#else
constexpr bool in_use = true;
#endif
#else
constexpr bool in_use = true;
#endif

} // namespace pair_blocks

// The allocator of the calculator's vectors: storage of exactly a block's
// size from the store of blocks, any other from the global operator new.
template <class T>
struct element_allocator {
    using value_type = T;

    element_allocator() noexcept = default;
    template <class U>
    element_allocator(const element_allocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (from_blocks(n))
            return static_cast<T*>(pair_blocks::allocate());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* storage, std::size_t n) noexcept
    {
        if (from_blocks(n))
            pair_blocks::release(storage);
        else
            std::allocator<T>().deallocate(storage, n);
    }

    static constexpr bool from_blocks(std::size_t n)
    {
        return pair_blocks::in_use && alignof(T) <= 16 && n * sizeof(T) == pair_blocks::block_size;
    }

    friend bool operator==(const element_allocator&, const element_allocator&) noexcept { return true; }
    friend bool operator!=(const element_allocator&, const element_allocator&) noexcept { return false; }
};

// The contiguous sequence used for vector values and vector-literal nodes.
template <class T>
using vector = std::vector<T, element_allocator<T>>;

} // namespace zelk
