#include "app/result_text.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/evaluator.h"

namespace {

QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

}  // namespace

QString resultText(const zelk::normed &value, int base, const DisplayOptions &options)
{
    return latin1(formatValue(value.get(), displayFormat(base, options)));
}

QString resultTextStart(const zelk::normed &value, int base, const DisplayOptions &options, int length)
{
    return latin1(formatValueStart(value.get(), displayFormat(base, options), static_cast<std::size_t>(std::max(length, 0))));
}

QString insertionText(const zelk::normed &value, int base, const DisplayOptions &options)
{
    DisplayOptions plain = options;
    plain.magnitude = false;
    plain.imperial = false;
    return resultText(value, base, plain);
}

std::vector<QString> insertionTexts(const std::vector<const zelk::normed *> &values, int base,
                                    const DisplayOptions &options, unsigned threads)
{
    std::vector<QString> texts(values.size());
    // Values a thread takes at a time: a millisecond or so of writing.
    constexpr std::size_t share = 256;
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto work = [&] {
        try {
            for (;;) {
                if (failed.load(std::memory_order_relaxed))
                    return;
                const std::size_t first = next.fetch_add(share, std::memory_order_relaxed);
                if (first >= values.size())
                    return;
                const std::size_t last = std::min(first + share, values.size());
                for (std::size_t i = first; i < last; ++i)
                    texts[i] = insertionText(*values[i], base, options);
            }
        } catch (...) {
            // Memory ran out: the first failure goes on from this thread.
            if (!failed.exchange(true))
                failure = std::current_exception();
        }
    };
    if (threads == 0)
        threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    const std::size_t helpers =
        std::min<std::size_t>(threads - 1, (values.size() + share - 1) / share - (values.empty() ? 0 : 1));
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            // No more threads to be had: the ones running do the rest.
            break;
        }
    }
    work();
    for (std::thread &worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return texts;
}

PlotAssignments::PlotAssignments() : before_(std::exchange(plotVariable, 0)) {}

PlotAssignments::~PlotAssignments()
{
    plotVariable = assigned_ != 0 ? assigned_ : before_;
}

bool PlotAssignments::assignedByStatement()
{
    const char letter = std::exchange(plotVariable, 0);
    if (letter == 0)
        return false;
    assigned_ = letter;
    return true;
}
