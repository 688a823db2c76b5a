// The store of blocks that holds the two elements of a pair: what a pair
// costs, that freed pairs give their memory back, and that threads making
// and dropping pairs at once share the store safely.
#include "engine/pair_blocks.h"
#include "engine/value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

#include "tests/capped_child.h"
#include "tests/engine/evaluator_support.h"
#include "tests/sanitizers.h"

namespace {

using engine_test::normed;
using engine_test::show;
namespace pair_blocks = zelk::pair_blocks;

// The resident bytes of this process.
long long residentBytes()
{
    long long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

// n pairs of distinct reals, as an import of W holds them.
zelk::vector<normed> pairs(std::size_t n)
{
    zelk::vector<normed> made;
    made.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        zelk::vector<normed> pair;
        pair.reserve(2);
        pair.emplace_back(floating(static_cast<double>(i) + 0.25));
        pair.emplace_back(floating(static_cast<double>(i) + 0.5));
        made.emplace_back(std::move(pair));
    }
    return made;
}

// A pair costs its two values and its place in W, 168 bytes: its elements
// had a chunk of malloc's 128 bytes for their 112, and W of ten million
// values came out at 128.2 bytes a value in all.
TEST(PairBlocks, AMillionPairsTakeTheirValuesAndNoMore)
{
    if (addressSanitizer)
        GTEST_SKIP() << "pairs are allocated one by one under AddressSanitizer";
    const std::string report = inChild([] {
        const std::size_t n = 1000000;
        const long long before = residentBytes();
        const zelk::vector<normed> w = pairs(n);
        const double perPair = static_cast<double>(residentBytes() - before) / static_cast<double>(n);
        std::string report;
        if (perPair > 2 * sizeof(normed) + sizeof(normed) + 4)
            report += "a pair took " + std::to_string(perPair) + " bytes; ";
        if (show(w[n - 1]) != show(normed(zelk::vector<normed>{normed(floating(999999.25)),
                                                                normed(floating(999999.5))})))
            report += "the last pair reads " + show(w[n - 1]) + "; ";
        return report;
    });
    EXPECT_EQ(report, "");
}

// Pairs freed give their slabs back to the system, whatever order they go
// in, for anything to use after them: malloc kept a million pairs' 128 MB
// on its lists of small chunks.
TEST(PairBlocks, FreedPairsGoBackToTheSystem)
{
    if (addressSanitizer)
        GTEST_SKIP() << "pairs are allocated one by one under AddressSanitizer";
    const std::string report = inChild([] {
        std::string report;
        const long long start = residentBytes();
        {
            zelk::vector<normed> w = pairs(1000000);
            if (pair_blocks::slabs() < 100)
                report += "only " + std::to_string(pair_blocks::slabs()) + " slabs for a million pairs; ";
            // Every other pair first, then the rest from the end.
            for (std::size_t i = 0; i < w.size(); i += 2)
                w[i] = normed(0LL);
            while (!w.empty())
                w.pop_back();
        }
        if (pair_blocks::slabs() > 1)
            report += std::to_string(pair_blocks::slabs()) + " slabs kept; ";
        const long long kept = residentBytes() - start;
        if (kept > 8LL << 20)
            report += std::to_string(kept) + " bytes kept; ";
        // And a new W is made as well as the first.
        const zelk::vector<normed> again = pairs(1000);
        if (show(again[999]) != show(normed(zelk::vector<normed>{normed(floating(999.25)),
                                                                  normed(floating(999.5))})))
            report += "a new pair reads " + show(again[999]) + "; ";
        return report;
    });
    EXPECT_EQ(report, "");
}

// Pairs made on one thread are dropped on another while both make more.
TEST(PairBlocks, ThreadsMakeAndDropPairsAtOnce)
{
    const int threads = 4;
    const std::size_t each = 200000;
    std::vector<zelk::vector<normed>> made(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&made, t, each] { made[t] = pairs(each); });
    for (std::thread& thread : running)
        thread.join();
    running.clear();
    std::atomic<int> wrong{0};
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&made, &wrong, t, each] {
            // The pairs another thread made go here, as new ones are made.
            zelk::vector<normed> theirs = std::move(made[(t + 1) % threads]);
            zelk::vector<normed> mine = pairs(each);
            for (std::size_t i = 0; i < each; ++i) {
                if (theirs[i].elements()[1].real() != mine[i].elements()[1].real())
                    ++wrong;
                theirs[i] = normed(0LL);
            }
        });
    for (std::thread& thread : running)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    if (!addressSanitizer) {
        EXPECT_LE(pair_blocks::slabs(), 1u) << "slabs kept after every pair was freed";
    }
}

} // namespace
