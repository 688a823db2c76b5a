// Work in blocks spread over the machine's cores.
#pragma once

#include <cstddef>
#include <functional>

namespace zelk {

// Runs work(block) once for every block in [0, blocks), on the calling
// thread and on up to threads - 1 others, each thread taking the next block
// when it is done with one. The calling thread asks stop (when given) before
// each block it takes; true ends the work, the other threads ending after the
// block they are in. False when stop ended it. What work throws on any
// thread goes on from here, once every thread has ended.
bool split_work(std::size_t blocks, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<bool()>& stop = nullptr);

} // namespace zelk
