// Exact determinants and inverses when the memory runs out inside GMP or
// FLINT: each case runs in a child process whose address space is held to
// what it uses plus a headroom stepped across the band where the work runs
// out. Every run ends with the whole result or with std::bad_alloc ("Not
// enough memory." in the window), never with the process, and a calculation
// in the libraries after it, under the same cap, works.
#include <gtest/gtest.h>

#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <random>
#include <signal.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <string>
#include <vector>

#include <gmp.h>

#include "engine/library_memory.h"
#include "engine/matrix.h"
#include "tests/capped_child.h"
#include "tests/engine/evaluator_support.h"
#include "tests/sanitizers.h"

using namespace engine_test;

#if defined(__SANITIZE_ADDRESS__)
#define CALC_ASAN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALC_ASAN_ALLOCATOR 1
#endif
#endif
#ifdef CALC_ASAN_ALLOCATOR
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes of the blocks the process holds, as its allocator counts them.
long long heldBytes()
{
#ifdef CALC_ASAN_ALLOCATOR
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// Random whole numbers of `digits` digits, over random ones of
// `denominator_digits` digits when that is not 0: reals (typed whole
// numbers) or fractions.
normed wide_matrix(std::size_t n, int digits, int denominator_digits)
{
    std::mt19937_64 rng(n * 100 + static_cast<std::size_t>(digits));
    std::uniform_int_distribution<int> digit(0, 9);
    auto number = [&](int count) {
        floating x(static_cast<double>(1 + digit(rng) % 9));
        for (int k = 1; k < count; ++k)
            x = add(multiply(x, floating(10.0)), floating(static_cast<double>(digit(rng))));
        return x;
    };
    zelk::vector<normed> rows;
    for (std::size_t i = 0; i < n; ++i) {
        zelk::vector<normed> row;
        for (std::size_t j = 0; j < n; ++j) {
            const floating x = digit(rng) < 5 ? negate(number(digits)) : number(digits);
            row.push_back(denominator_digits == 0 ? normed(x) : normed(zelk::fraction(x, number(denominator_digits))));
        }
        rows.push_back(normed(std::move(row)));
    }
    return normed(std::move(rows));
}

// The process's peak address space in bytes.
long long peakAddressSpace()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 7, "VmPeak:") == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

TEST(ExactMemory, EveryCapEndsWholeOrOutOfMemory)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    const normed small = wide_matrix(3, 60, 0);
    const std::string next = show(zelk::determinant(small));
    const struct {
        const char* name;
        std::size_t n;
        int digits, denominator_digits;
        bool inverse;
    } cases[] = {
        {"40 x 40 fractions of 20-digit parts, inverse", 40, 20, 20, true},
        {"40 x 40 fractions of 20-digit parts, determinant", 40, 20, 20, false},
        {"99 x 99 15-digit whole numbers, inverse", 99, 15, 0, true},
        {"47 x 47 fractions of 12-digit parts, inverse", 47, 12, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        normed m;
        const auto prepare = [&] {
            m = wide_matrix(c.n, c.digits, c.denominator_digits);
            ::malloc_trim(0);
        };
        const auto work = [&] { return c.inverse ? zelk::inverse(m) : zelk::determinant(m); };
        // The whole result and the address space it took. Giving back every
        // block a failed work took is sound only while the libraries keep
        // none of the blocks of a whole one.
        const std::string whole = inChild([&] {
            prepare();
            const long long before = addressSpace();
            const std::string shown = show(work());
            if (zelk::library_memory::blocks_kept() != 0)
                return std::string("blocks kept by the libraries");
            return std::to_string(peakAddressSpace() - before) + " " + shown;
        });
        const std::size_t space = whole.find(' ');
        ASSERT_NE(space, std::string::npos) << whole;
        const long long needed = std::stoll(whole.substr(0, space));
        const std::string result = whole.substr(space + 1);
        ASSERT_EQ(result.find("Invalid"), std::string::npos);
        int outOfMemory = 0;
        const int steps = 6;
        for (int k = 0; k <= steps; ++k) {
            const long long headroom = needed * k / steps + (k == steps ? (4 << 20) : 0);
            const std::string report = inCappedChild(prepare, headroom, [&] {
                std::string first;
                try {
                    first = show(work()) == result ? "whole" : "a different result";
                } catch (const std::bad_alloc&) {
                    first = "out of memory";
                }
                return first + ", then " + show(zelk::determinant(small));
            });
            SCOPED_TRACE("headroom " + std::to_string(headroom));
            EXPECT_TRUE(report == "whole, then " + next || report == "out of memory, then " + next) << report;
            outOfMemory += report.compare(0, 13, "out of memory") == 0;
            if (k == steps) {
                EXPECT_EQ(report, "whole, then " + next);
            }
        }
        EXPECT_GT(outOfMemory, 0) << "the sweep never reached the band where the work runs out";
    }
}

// Every block malloc can still give, from large to small, chained through
// their first words, but for a hole of hole bytes given back at the end
// (none for 0): after it, an allocation that the hole does not serve fails.
class filled_memory {
public:
    explicit filled_memory(std::size_t hole = 0)
    {
        void* const kept = hole != 0 ? std::malloc(hole) : nullptr;
        // Every small size as well: blocks kept aside for one size serve
        // only that size.
        for (std::size_t size = std::size_t(1) << 26; size > 2048; size /= 2)
            take(size);
        for (std::size_t size = 2048; size >= sizeof(void*); size -= sizeof(void*))
            take(size);
        std::free(kept);
    }
    ~filled_memory() { release(); }
    filled_memory(const filled_memory&) = delete;
    filled_memory& operator=(const filled_memory&) = delete;
    void release()
    {
        while (head_ != nullptr) {
            void* next = *static_cast<void**>(head_);
            std::free(head_);
            head_ = next;
        }
    }

private:
    void take(std::size_t size)
    {
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = head_;
            head_ = block;
        }
    }

    void* head_ = nullptr;
};

// Long numbers and powers of ten far from 1 are read exactly in GMP's whole
// numbers. With no memory left the reading ends by std::bad_alloc ("Not
// enough memory." for the calculation that reads it), not the process,
// whether or not exact work has run before it, and once memory is back the
// same text reads right. A hole of a few bytes left in the full memory
// serves the reader's own text, so that the allocation that fails is GMP's.
TEST(ExactMemory, ReadingANumberWithNoMemoryLeftIsOutOfMemory)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    const normed small = wide_matrix(3, 60, 0);
    std::vector<std::size_t> holes;
    for (std::size_t hole = 0; hole <= 64; hole += 8)
        holes.push_back(hole);
    for (const std::size_t hole : {128, 256, 1024, 4096})
        holes.push_back(hole);
    for (const char* text : {"12345678901234567890", "1e300", "3e-100", "0.1234567890123456"}) {
        floating expected;
        floating::read(text, expected);
        for (const bool afterExactWork : {false, true}) {
            SCOPED_TRACE(std::string(text) + (afterExactWork ? " after exact work" : " first"));
            int outOfMemory = 0;
            for (const std::size_t hole : holes) {
                const std::string report = inCappedChild(
                    [&] {
                        if (afterExactWork)
                            show(zelk::determinant(small));
                    },
                    0, [&] {
                        std::string first;
                        {
                            filled_memory full(hole);
                            try {
                                floating x;
                                floating::read(text, x);
                                first = x == expected ? "read" : "another number";
                            } catch (const std::bad_alloc&) {
                                first = "out of memory";
                            }
                        }
                        floating x;
                        floating::read(text, x);
                        return first + ", then " + (x == expected ? "the same number" : "another number");
                    });
                EXPECT_TRUE(report == "out of memory, then the same number" || report == "read, then the same number")
                    << "hole " << hole << ": " << report;
                outOfMemory += report.compare(0, 13, "out of memory") == 0;
            }
            EXPECT_GT(outOfMemory, 0);
        }
    }
}

// The lowest address of the main thread's stack as it is mapped now.
std::uintptr_t stackBottom()
{
    std::ifstream in("/proc/self/maps");
    for (std::string line; std::getline(in, line);)
        if (line.size() > 7 && line.compare(line.size() - 7, 7, "[stack]") == 0)
            return std::stoull(line.substr(0, line.find('-')), nullptr, 16);
    return 0;
}

// Runs work with its frames margin bytes above the bottom of the stack as
// mapped (bottom, read beforehand, at least margin below the caller): what
// the work takes below that has to grow the stack into the address space.
template <class Work>
[[gnu::noinline]] std::string nearStackBottom(std::uintptr_t bottom, std::size_t margin, Work work)
{
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    char* const gap = static_cast<char*>(__builtin_alloca(here - bottom - margin));
    asm volatile("" : : "r"(gap) : "memory");
    return work();
}

// The exact intercept of 3000 fraction pairs with 19-digit denominators,
// whose sums run to thousands of digits, run where the stack below it has
// to grow, under caps stepped across the band where the address space runs
// out: GMP takes tens of kilobytes of scratch on the stack, and a stack
// that could not grow in the middle of it ended the process by SIGSEGV
// inside GMP. Now the work makes sure of its stack first and ends out of
// memory when it cannot; with the address space back, the same work gives
// the intercept.
TEST(ExactMemory, ExactStatisticsWithNoRoomForTheStackAreOutOfMemory)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    std::mt19937_64 rng(19);
    std::uniform_int_distribution<std::uint64_t> denominator(1000000000000000000ULL, 9999999999999999999ULL);
    zelk::vector<normed> rows;
    for (int i = 1; i <= 3000; ++i) {
        const floating d(static_cast<double>(denominator(rng) | 1));
        const floating x = add(multiply(floating(static_cast<double>(denominator(rng) >> 11)), floating(2048.0)),
                               floating(static_cast<double>(i)));
        rows.push_back(normed(zelk::vector<normed>{normed(zelk::fraction(x, d)),
                                                   normed(zelk::fraction(multiply(x, floating(3.0)), d))}));
    }
    const normed pairs(std::move(rows));
    const std::string expected = inChild([&] { return show(builtin_alpha(pairs)); });
    ASSERT_EQ(expected, "r0");
    int outOfMemory = 0;
    std::vector<long long> headrooms;
    for (long long headroom = 0; headroom <= (1 << 20); headroom += 64 << 10)
        headrooms.push_back(headroom);
    headrooms.push_back(8 << 20);
    for (const long long headroom : headrooms) {
        SCOPED_TRACE("headroom " + std::to_string(headroom));
        const std::string report = inChild([&] {
            growStack(std::size_t(1) << 20);
            const std::uintptr_t bottom = stackBottom();
            rlimit held{static_cast<rlim_t>(addressSpace() + headroom), RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &held);
            const std::string first = nearStackBottom(bottom, 16 << 10, [&] {
                try {
                    return show(builtin_alpha(pairs)) == expected ? std::string("whole") : std::string("another");
                } catch (const std::bad_alloc&) {
                    return std::string("out of memory");
                }
            });
            held.rlim_cur = RLIM_INFINITY;
            ::setrlimit(RLIMIT_AS, &held);
            return first + ", then " + show(builtin_alpha(pairs));
        });
        EXPECT_TRUE(report == "out of memory, then " + expected || report == "whole, then " + expected) << report;
        outOfMemory += report.compare(0, 13, "out of memory") == 0;
        if (headroom == headrooms.back()) {
            EXPECT_EQ(report, "whole, then " + expected);
        }
    }
    EXPECT_GT(outOfMemory, 0);
}

// Long work under the window's watch looks, as it goes, for the margin it
// leaves the window's other threads (the reader of the X connection takes a
// page for every event beside the work). The look itself must take nothing
// from them: where it tried a mapping of the margin's size, the margin was
// gone for that moment, and an event read then ended the program with "The
// X11 connection broke". Here the address space is held to exactly the
// margin beside the room, and a timer's signal takes a page and gives it
// back, at any moment of the work's looks, as the reader does beside them.
std::atomic<int> pagesRefused{0};

void takeAPage(int)
{
    void* const page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        pagesRefused.fetch_add(1);
    else
        ::munmap(page, 4096);
}

TEST(ExactMemory, LookingForTheMarginTakesNothingFromOtherThreads)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    const std::string report = inChild([] {
        growStack(std::size_t(1) << 20);
        struct sigaction action = {};
        action.sa_handler = takeAPage;
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGALRM, &action, nullptr);
        zelk::library_memory::keep_room(true);
        zelk::library_memory memory(zelk::library_memory::long_work);
        // The first run takes the room.
        memory.run([] {});
        const rlimit held{static_cast<rlim_t>(addressSpace() + zelk::library_memory::margin), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &held);
        const itimerval often{{0, 50}, {0, 50}};
        ::setitimer(ITIMER_REAL, &often, nullptr);
        int looks = 0;
        try {
            for (; looks < 5000; ++looks)
                memory.run([] {});
        } catch (const std::bad_alloc&) {
        }
        const itimerval stop{};
        ::setitimer(ITIMER_REAL, &stop, nullptr);
        return std::to_string(looks) + " looks, " + std::to_string(pagesRefused.load()) + " pages refused";
    });
    EXPECT_EQ(report, "5000 looks, 0 pages refused");
}

// A call into GMP that escaped its scope, as the reader's did: counted, and
// under LIBRARY_MEMORY_STRICT (as the suite runs) the end of the process,
// with a message naming it, where a failed allocation there would have
// ended it by GMP's own abort.
TEST(ExactMemory, AnAllocationOutsideARunIsCaught)
{
    const bool strict = std::getenv("LIBRARY_MEMORY_STRICT") != nullptr;
    const std::string report = inChild([] {
        // Our functions are set by the first scope at the latest.
        floating x;
        floating::read("12345678901234567890", x);
        const long before = zelk::library_memory::strays();
        mpz_t n;
        mpz_init_set_str(n, "123456789012345678901234567890123456789012345678901234567890", 10);
        mpz_clear(n);
        return std::to_string(zelk::library_memory::strays() - before);
    });
    if (strict)
        EXPECT_EQ(report, "the process ended (status 6)");
    else
        EXPECT_NE(report.substr(0, 1), "0") << report;
}

// The statistics worked out exactly where their sums cancel run GMP in the
// same scope: a whole run leaves no block of GMP's behind, which is what
// makes giving back every recorded block after a failure sound. (Their
// rationals are of a few thousand bits, too small for a cap to catch them
// half-way.) x from 1e-300 to 1e300 make wide rationals, and every x comes
// with y = 1 and y = -1, so that the sum of products cancels to 0.
TEST(ExactMemory, CancellingStatisticsKeepNoBlockOfTheLibraries)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-300, 300);
    zelk::vector<normed> rows;
    for (int i = 0; i < 300; ++i) {
        const floating x(std::pow(10.0, exponent(rng)));
        for (const double y : {1.0, -1.0})
            rows.push_back(normed(zelk::vector<normed>{normed(x), normed(floating(y))}));
    }
    const normed pairs(std::move(rows));
    const std::string shown = inChild([&] {
        const std::string result = show(builtin_beta(pairs)) + " " + show(builtin_covariance(pairs)) + " " +
                                   show(builtin_correlation(pairs)) + " " + show(builtin_alpha(pairs));
        return zelk::library_memory::blocks_kept() != 0 ? std::string("blocks kept by the libraries") : result;
    });
    EXPECT_EQ(shown, "r0 r0 r0 r0");
}

// A scope records the blocks GMP gets in a table of its own, which doubles
// as they grow in number: each larger table takes the place of the one
// before, and the scope gives back the last. Ten scopes of 5000 numbers, each
// growing the table from 256 slots to 16384, hold no more memory after them
// than before (an outgrown table kept would be 126 KiB a scope).
TEST(ExactMemory, AScopeGivesBackItsSlotTables)
{
    std::vector<__mpz_struct> numbers(5000);
    const auto scope = [&numbers] {
        zelk::library_memory memory(zelk::library_memory::brief);
        memory.run([&numbers] {
            for (std::size_t i = 0; i < numbers.size(); ++i)
                mpz_init_set_ui(&numbers[i], i + 1);
        });
        memory.run([&numbers] {
            for (__mpz_struct& n : numbers)
                mpz_clear(&n);
        });
    };
    scope();
    const long long before = heldBytes();
    for (int i = 0; i < 10; ++i)
        scope();
    EXPECT_LT(heldBytes() - before, 16 * 1024);
    EXPECT_EQ(zelk::library_memory::blocks_kept(), 0);
}

} // namespace
