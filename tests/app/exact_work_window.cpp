// Exact work that fills the address space, with the program on the X
// server's screen: the work lets the window's events through while it runs
// (its dialog, its painting), and the reader of the X connection takes in
// events beside it all the time; where they found no room, the window hung
// with "Calculating..." up or lost its display ("The X11 connection
// broke"). Each run is a process of its own (exact_work_window_run.cpp),
// started as the program is, under a cap, with the document open and the
// pointer moving over the window, at caps across the band where the exact
// inverse runs out, found from what it takes here; every run ends with the
// inverse or the one box, and the window then paints and answers the next
// calculation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <vector>

#include "tests/sanitizers.h"

namespace {

// The run's report, or how its process ended. The run's temporary files
// (its settings) go in a folder of the test's, removed after it however the
// run ended: a run held at its cap may end before it cleans up.
std::string run(const std::string &argument)
{
    char folder[] = "/tmp/exact-work-window-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return "no folder";
    const std::string command = "TMPDIR=" + std::string(folder) + " " + EXACT_WORK_WINDOW_RUN + " " + argument + " 2>/dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    std::error_code ignored;
    if (pipe == nullptr) {
        std::filesystem::remove_all(folder, ignored);
        return "no process";
    }
    std::string report;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        report += buffer;
    const int status = ::pclose(pipe);
    std::filesystem::remove_all(folder, ignored);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the process ended (status " + std::to_string(status) + ")";
    while (!report.empty() && report.back() == '\n')
        report.pop_back();
    return report;
}

// The band: from where the work's largest block no longer fits (about a
// mebibyte and a half below the least headroom at which the inverse comes
// whole) to where it all fits, in steps of a sixteenth of a mebibyte (an
// eighth with events at every turn). The least headroom is found by
// halving, between half the work's peak and 8 MB above it (not as much as
// 64 MB, where a thread could take a heap of its own); the peak leaves out
// the margin the work keeps free for the window.
TEST(ExactWorkWindow, FillingTheMemoryLeavesTheWindowAnswering)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    struct Timing {
        const char *name;
        const char *argument;
        int stepsPerMebibyte;
    };
    for (const Timing timing : {Timing{"the program's own timings", "", 16}, Timing{"events at every turn", " eager", 8}}) {
        SCOPED_TRACE(timing.name);
        const std::string whole = run(std::string("measure") + timing.argument);
        const std::size_t space = whole.find(' ');
        ASSERT_NE(space, std::string::npos) << whole;
        ASSERT_EQ(whole.substr(space + 1), "inverse");
        const long long peak = std::stoll(whole.substr(0, space));
        const long long mebibyte = 1 << 20;
        const long long step = mebibyte / timing.stepsPerMebibyte;
        int outOfMemory = 0;
        const auto expectSound = [&](long long headroom) {
            SCOPED_TRACE("headroom " + std::to_string(headroom) + ", peak " + std::to_string(peak));
            const std::string report = run(std::to_string(headroom) + timing.argument);
            EXPECT_TRUE(report == "inverse" || report == "out of memory") << report;
            outOfMemory += report == "out of memory";
            return report;
        };
        long long fails = peak / 2;
        long long fits = peak + 8 * mebibyte;
        ASSERT_EQ(expectSound(fits), "inverse");
        while (fits - fails > step) {
            const long long middle = fails + (fits - fails) / 2 / step * step;
            (expectSound(middle) == "inverse" ? fits : fails) = middle;
        }
        for (long long headroom = fits - 3 * mebibyte / 2; headroom <= fits + mebibyte / 4; headroom += step)
            expectSound(headroom);
        EXPECT_GT(outOfMemory, 0) << "the sweep never reached the band where the work runs out";
    }
}

} // namespace
