/*
 * Runs numbered blocks on the calling thread and on helper threads, each thread taking the next
 * index from one shared atomic counter until the indices run out. A shared ended flag stops every
 * loop before its next block. The first exception thrown by work sets it, and so does the crew's
 * destructor when the calling thread leaves its scope. The crew joins every helper before failure
 * is read, so the exception is rethrown only once no thread runs.
 */
#include "engine/split_work.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace zelk {

bool split_work(std::size_t blocks, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<bool()>& stop)
{
    // With no blocks, stop is never asked and the result is true.
    if (blocks == 0)
        return true;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ended{false};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto helper = [&] {
        try {
            for (;;) {
                if (ended.load(std::memory_order_relaxed))
                    return;
                // fetch_add gives each index to exactly one thread. The counter may pass blocks,
                // which only ends that thread's loop.
                const std::size_t block = next.fetch_add(1, std::memory_order_relaxed);
                if (block >= blocks)
                    return;
                work(block);
            }
        } catch (...) {
            // The first failure goes on from the calling thread.
            if (!failed.exchange(true))
                failure = std::current_exception();
            // The other threads then finish the block they are in and take no more.
            ended.store(true, std::memory_order_relaxed);
        }
    };

    // Joins the helpers however the calling thread leaves, a throwing stop
    // or block included.
    struct crew {
        std::atomic<bool>& ended;
        std::vector<std::thread> workers;
        ~crew()
        {
            ended.store(true, std::memory_order_relaxed);
            for (std::thread& t : workers)
                t.join();
        }
    };
    bool stopped = false;
    {
        // The crew is built before any thread starts, so its destructor joins whatever was
        // started, even if emplace_back, stop or work throws.
        crew helpers{ended, {}};
        // The calling thread counts as one. For example, threads 8 and blocks 3 give 2 helpers,
        // and threads 0 gives none.
        const std::size_t count = std::min<std::size_t>(std::max(threads, 1u), blocks) - 1;
        helpers.workers.reserve(count);
        for (std::size_t t = 0; t < count; ++t) {
            try {
                helpers.workers.emplace_back(helper);
            } catch (const std::system_error&) {
                // No more threads to be had: the ones running do the rest.
                break;
            }
        }
        for (;;) {
            if (ended.load(std::memory_order_relaxed))
                break;
            if (stop && stop()) {
                stopped = true;
                break;
            }
            const std::size_t block = next.fetch_add(1, std::memory_order_relaxed);
            if (block >= blocks)
                break;
            work(block);
        }
    }
    // Every helper has been joined by here, so failure is no longer written.
    if (failure)
        std::rethrow_exception(failure);
    return !stopped;
}

} // namespace zelk
