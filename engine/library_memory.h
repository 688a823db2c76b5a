// The memory of GMP and FLINT, the C libraries under the exact arithmetic.
// Both end the program when an allocation fails (GMP's own functions, or
// those another library loaded into the process has set, abort; FLINT
// aborts), and neither can be left half-way by an exception: their C frames
// have no unwinding, and a number being grown holds a block it has already
// given back. So their work runs in a scope of ours: while it lives, every
// block the libraries get on its thread is recorded; a failed allocation
// jumps back out of the library to the call that entered it, the scope takes
// back every block it recorded, and the work ends by std::bad_alloc, with
// nothing of the libraries' own state touched: the work uses no part of
// them that keeps memory of its own from call to call (FLINT's fmpz keeps a
// pool of GMP numbers, MPFR a cache of them and of its constants), only
// GMP's mpz and mpn and FLINT's word-sized residues.
//
// Every call of ours into the libraries that may allocate runs in a scope:
// the reader of long decimal texts as the exact matrix and statistics work.
// An allocation through our functions outside a run is counted (strays());
// with the environment variable LIBRARY_MEMORY_STRICT set, as the tests run,
// our functions are set at the start and such an allocation ends the process
// with a message naming it, so that a call that escaped its scope shows.
// Without it the count is all: another library loaded into the process may
// use GMP for itself (GnuTLS through Nettle), before or after our functions
// are set, and its allocations are no fault.
//
// The libraries also take scratch space on the stack (GMP up to some tens
// of kilobytes a call, beyond its heap blocks), and a stack that has to grow
// when the address space is full ends the process. So a scope makes sure the
// stack below it exists before the work starts, and ends by std::bad_alloc
// when it cannot.
//
// Long work that lets the window's events through while it runs (the
// evaluation watch, engine/evaluator.h) keeps room for them: its scopes hold
// a block of address space unused, so that the work runs out of memory that
// much before the process does; the watch gives the block back while the
// events run, and the work's next run takes it again, or ends by
// std::bad_alloc when it cannot. Otherwise the work could fill the address
// space to its last page in between, and the painting and the event reading
// that run at the watch's turn would fail inside the window system's
// libraries, where nothing ends cleanly. The window's other threads run
// beside the work, not only at its turns (the reader of the X connection
// takes a block for every event and reply that comes), and share the
// address space with it: so long work also leaves a margin beside the
// block, which it looks for as it goes (at each run, and after every few
// hundred kilobytes its libraries take) and ends by std::bad_alloc when it
// is gone.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <new>

namespace zelk {

class library_memory {
public:
    // A brief scope's work is small (a number read); long work may take
    // all the memory there is, and keeps room for the window.
    enum work_kind { brief, long_work };

    // Makes GMP's and FLINT's allocation functions ours, whatever set them
    // before (a library loaded later may have set its own), makes sure of
    // the stack the work needs, and starts the record. Throws std::bad_alloc
    // when the stack cannot be had.
    explicit library_memory(work_kind kind);
    // After a failure, gives back every recorded block.
    ~library_memory();
    library_memory(const library_memory&) = delete;
    library_memory& operator=(const library_memory&) = delete;

    // Runs calls, which may call GMP and FLINT and do plain arithmetic, but
    // must hold no object with a destructor, throw nothing and run no other
    // code (no watch): when a block cannot be had, they are left where they
    // are. Throws std::bad_alloc then, and at once after any earlier
    // failure in this scope.
    template <class Calls>
    void run(Calls&& calls)
    {
        if (failed_)
            throw std::bad_alloc();
        if (keeps_room_)
            keep_room_and_margin();
        if (sigsetjmp(jump_, 0) != 0) {
            armed_ = false;
            failed_ = true;
            throw std::bad_alloc();
        }
        armed_ = true;
        calls();
        armed_ = false;
    }

    // Before a large block of the work's own (outside the libraries, which
    // the run's look does not see): ends by std::bad_alloc when taking it
    // would leave less than the margin beside the room.
    void expect(std::size_t bytes);

    // True once an allocation failed: the numbers made in this scope may be
    // half-way through a change and must not be cleared; the scope gives
    // their memory back.
    bool failed() const { return failed_; }

    // The blocks a scope on this thread ended with still recorded although
    // its work was whole: what a library kept for itself. The scope's
    // soundness rests on this staying 0.
    static long blocks_kept();

    // The allocations the libraries made through our functions outside a
    // run, on any thread: calls of ours that escaped their scope, or
    // another library's own use of GMP.
    static long strays();

    // Whether long work keeps room for the window: set while a watch lets
    // the window's events through (on the thread that runs the work).
    static void keep_room(bool keep);
    // Gives the room back for the events of a watch's turn; the next run
    // takes it again.
    static void give_room();
    // The address space long work leaves free beside the room, for the
    // threads that run beside it.
    static constexpr std::size_t margin = std::size_t(4) << 20;

    // The hooks, for library_memory.cpp.
    void fail();
    bool reserve();
    bool leaves_margin(std::size_t size);
    void record(void* block);
    bool forget(void* block);
    bool running() const { return armed_; }

private:
    // Takes the room back when a turn gave it away, and looks for the
    // margin beside it; throws std::bad_alloc when either cannot be had.
    void keep_room_and_margin();

    sigjmp_buf jump_;
    bool armed_ = false;
    bool failed_ = false;
    bool keeps_room_ = false;
    // The bytes the libraries took since the margin was last looked for.
    std::size_t taken_ = 0;
    library_memory* outer_ = nullptr;
    // An open-addressed set of the recorded blocks: in the scope itself for
    // the few blocks of brief work, in memory of its own beyond them.
    static constexpr std::size_t ownSlots = 16;
    void* own_[ownSlots] = {};
    void** slots_ = own_;
    std::size_t capacity_ = ownSlots;
    std::size_t count_ = 0;
};

} // namespace zelk
