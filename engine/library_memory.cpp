// GMP's and FLINT's allocation functions: the C library's, with a record of
// the blocks got inside a scope on the calling thread and a jump out of the
// library when none can be had there. Outside a scope a failure ends the
// program as before (GMP's message, or FLINT's own: it is told by a null
// block). The blocks are the C library's, with no header of ours, so that a
// block got through the functions set before ours, or freed through those
// set after, is the same kind of block. And the stack, and the window's room
// and margin, of the work in a scope.
#include "engine/library_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <flint/flint.h>
#include <gmp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zelk {

namespace {

thread_local library_memory* current = nullptr;
thread_local long kept = 0;
std::atomic<long> strayCount{0};

// The stack a scope makes sure of below itself: GMP's scratch of a call
// (its temporary space goes on the stack up to some 32 KB a piece, a few
// pieces deep) and the frames of the work between the scope and the
// library, with room to spare.
constexpr std::size_t stackNeed = std::size_t(256) << 10;
constexpr std::size_t pageBytes = 4096;

// The room kept for the window: a backing store of a large window, a box
// and what the window system's libraries take to paint them, many times
// over.
constexpr std::size_t roomBytes = std::size_t(16) << 20;

// The margin long work leaves beside the room, for the threads that run
// beside it: the reader of the X connection takes a block for every event
// and reply, and the C library's heap grows by a mebibyte at a time once
// its own break cannot move. Looked for at each run and after every
// marginLook bytes the libraries take, so that the work's growth in
// between comes out of the margin's spare part.
constexpr std::size_t marginBytes = library_memory::margin;
constexpr std::size_t marginLook = std::size_t(256) << 10;

thread_local bool roomWanted = false;
thread_local int roomScopes = 0;
thread_local void* room = nullptr;

// The lowest address of this thread's stack known to be there (null before
// the first look).
thread_local char* stackReady = nullptr;

// Where a failure goes: the scope's jump, or nowhere outside a run.
bool failing(std::size_t)
{
    if (current != nullptr)
        current->fail();
    return false;
}

bool strictFromEnvironment();
const bool strict = strictFromEnvironment();

// An allocation outside a run: counted, and an end with a message in the
// strict mode.
void stray(std::size_t size)
{
    strayCount.fetch_add(1, std::memory_order_relaxed);
    if (strict) {
        std::fprintf(stderr, "GMP or FLINT allocated %zu bytes outside a library_memory run\n", size);
        std::abort();
    }
}

void* allocate(std::size_t size, bool zeroed)
{
    library_memory* const scope = current;
    if (scope == nullptr || !scope->running())
        stray(size);
    if (scope != nullptr && (!scope->reserve() || !scope->leaves_margin(size)))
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
    if (scope == nullptr || !scope->running())
        stray(size);
    if (scope != nullptr && (!scope->reserve() || !scope->leaves_margin(size)))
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

bool strictFromEnvironment()
{
    const char* const value = std::getenv("LIBRARY_MEMORY_STRICT");
    if (value == nullptr || *value == '\0')
        return false;
    own_allocation();
    return true;
}

// The address space this process may still map under its limit: the limit
// less what is mapped now (the size the kernel holds against the limit),
// read without mapping anything. False when there is no limit or the size
// cannot be read.
bool space_left(std::size_t& left)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char text[128];
    const ssize_t length = ::read(file, text, sizeof text - 1);
    ::close(file);
    std::size_t pages = 0;
    ssize_t at = 0;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at)
        pages = pages * 10 + static_cast<std::size_t>(text[at] - '0');
    if (at == 0 || at == length || text[at] != ' ')
        return false;
    // The kernel holds the limit in whole pages.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t limited = static_cast<std::size_t>(limit.rlim_cur / page) * page;
    const std::size_t mapped = pages * page;
    left = limited > mapped ? limited - mapped : 0;
    return true;
}

// Whether the address space has room for bytes more. Under a limit, read
// off what is left: a trial mapping of the size would take it away from the
// process's other threads while it stands, and the reader of the X
// connection, which takes a page for every event beside the work, failed in
// that moment when the bytes were all that was left. Without a limit (or a
// size to read) a mapping of the size that takes no memory, tried and
// given back.
bool space_for(std::size_t bytes)
{
    std::size_t left = 0;
    if (space_left(left))
        return left >= bytes;
    void* const trial = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (trial == MAP_FAILED)
        return false;
    ::munmap(trial, bytes);
    return true;
}

// Touches the stack from here down by bytes, so that the pages exist;
// gives the lowest address touched. Out of line, so that the block is
// below the caller's frame.
[[gnu::noinline]] std::uintptr_t touch_stack(std::size_t bytes)
{
    auto* const block = static_cast<volatile char*>(__builtin_alloca(bytes));
    for (std::size_t at = bytes; at > 0; at -= std::min(at, pageBytes))
        block[at - 1] = 0;
    block[0] = 0;
    return reinterpret_cast<std::uintptr_t>(block);
}

// The main thread's stack grows as it is touched, and only while the
// address space has room; another thread's is mapped whole when it starts.
// A stack that has to grow is tried on a mapping of the size first, so that
// where the address space is full the work ends by std::bad_alloc instead
// of the process by a fault in the middle of the library.
void prepare_stack()
{
    char* const here = static_cast<char*>(__builtin_frame_address(0));
    if (stackReady != nullptr && here - stackNeed >= stackReady)
        return;
    const auto top = reinterpret_cast<std::uintptr_t>(here) & ~(pageBytes - 1);
    const std::uintptr_t bottom = top - stackNeed;
    // Mapped already (as far as the stack has ever been), or no stack to
    // grow.
    unsigned char resident[stackNeed / pageBytes];
    if (::mincore(reinterpret_cast<void*>(bottom), stackNeed, resident) == 0 ||
        ::syscall(SYS_gettid) != ::getpid()) {
        stackReady = reinterpret_cast<char*>(bottom);
        return;
    }
    if (!space_for(stackNeed + pageBytes))
        throw std::bad_alloc();
    stackReady = reinterpret_cast<char*>(std::min(bottom, touch_stack(stackNeed)));
}

// Takes the room when a turn gave it away, only when the margin is left
// beside it (never held with less: the threads beside the work would find
// nothing while the work unwinds), and looks for the margin when it is
// held.
bool hold_room_and_margin()
{
    if (room != nullptr)
        return space_for(marginBytes);
    if (!space_for(roomBytes + marginBytes))
        return false;
    void* const block = ::mmap(nullptr, roomBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return false;
    room = block;
    return true;
}

std::size_t slot_of(const void* block, std::size_t capacity)
{
    const auto key = reinterpret_cast<std::uintptr_t>(block) >> 4;
    return static_cast<std::size_t>(key * UINT64_C(0x9E3779B97F4A7C15) >> 17) & (capacity - 1);
}

} // namespace

library_memory::library_memory(work_kind kind) : outer_(current)
{
    prepare_stack();
    own_allocation();
    keeps_room_ = kind == long_work && roomWanted;
    if (keeps_room_)
        ++roomScopes;
    current = this;
}

library_memory::~library_memory()
{
    current = outer_;
    if (keeps_room_ && --roomScopes == 0)
        give_room();
    for (std::size_t i = 0; i < capacity_; ++i)
        if (slots_[i] != nullptr) {
            if (failed_)
                std::free(slots_[i]);
            else
                ++kept;
        }
    if (slots_ != own_)
        std::free(slots_);
}

long library_memory::blocks_kept()
{
    return kept;
}

long library_memory::strays()
{
    return strayCount.load(std::memory_order_relaxed);
}

void library_memory::keep_room(bool keep)
{
    roomWanted = keep;
}

void library_memory::give_room()
{
    if (room != nullptr) {
        ::munmap(room, roomBytes);
        room = nullptr;
    }
}

void library_memory::keep_room_and_margin()
{
    // What the work did between its runs (its own blocks, outside the
    // libraries) counts too.
    taken_ = 0;
    if (!hold_room_and_margin()) {
        // As after a failed allocation: what follows has the room at once.
        give_room();
        throw std::bad_alloc();
    }
}

void library_memory::expect(std::size_t bytes)
{
    if (keeps_room_ && !space_for(marginBytes + bytes)) {
        give_room();
        throw std::bad_alloc();
    }
}

bool library_memory::leaves_margin(std::size_t size)
{
    if (!keeps_room_)
        return true;
    taken_ += size;
    if (taken_ < marginLook)
        return true;
    taken_ = 0;
    return space_for(marginBytes + size);
}

void library_memory::fail()
{
    // The room goes back at once: what follows the failure (the unwinding,
    // the box) has it even before the work's blocks are given back.
    give_room();
    if (armed_)
        siglongjmp(jump_, 1);
}

// Room for one more block, so that a block got is always recorded.
bool library_memory::reserve()
{
    if (2 * (count_ + 1) <= capacity_)
        return true;
    const std::size_t capacity = 2 * capacity_;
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
    if (slots_ != own_)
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
