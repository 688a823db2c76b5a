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
#pragma once

#include <csetjmp>
#include <cstddef>
#include <new>

namespace zelk {

class library_memory {
public:
    // Makes GMP's and FLINT's allocation functions ours, whatever set them
    // before (a library loaded later may have set its own), and starts the
    // record.
    library_memory();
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
        if (sigsetjmp(jump_, 0) != 0) {
            armed_ = false;
            failed_ = true;
            throw std::bad_alloc();
        }
        armed_ = true;
        calls();
        armed_ = false;
    }

    // True once an allocation failed: the numbers made in this scope may be
    // half-way through a change and must not be cleared; the scope gives
    // their memory back.
    bool failed() const { return failed_; }

    // The blocks a scope on this thread ended with still recorded although
    // its work was whole: what a library kept for itself. The scope's
    // soundness rests on this staying 0.
    static long blocks_kept();

    // The hooks, for library_memory.cpp.
    void fail();
    bool reserve();
    void record(void* block);
    bool forget(void* block);

private:
    void grow(std::size_t capacity);

    sigjmp_buf jump_;
    bool armed_ = false;
    bool failed_ = false;
    library_memory* outer_ = nullptr;
    // An open-addressed set of the recorded blocks, in memory of its own.
    void** slots_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
};

} // namespace zelk
