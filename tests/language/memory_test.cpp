// The scanner and the parsers when memory runs out: a buffer, a token or a
// larger parser stack that cannot be had ends the parse with std::bad_alloc,
// as every other failed allocation ends, never the process. Each case runs
// in a child process whose address space is held to what it uses plus a
// little.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <new>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "language/parser.h"
#include "tests/sanitizers.h"

namespace {

long long addressSpace()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 7, "VmSize:") == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

// Runs command in a child process, with the address space held to its size
// plus headroom bytes once prepare has run; command's text comes back, or
// how the child ended when it did not come back.
std::string inChild(const std::function<void()> &prepare, long long headroom, const std::function<std::string()> &command)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        try {
            prepare();
            ::malloc_trim(0);
            const rlim_t limit = static_cast<rlim_t>(addressSpace() + headroom);
            const rlimit held{limit, limit};
            ::setrlimit(RLIMIT_AS, &held);
            const std::string report = command();
            (void)!::write(pipe[1], report.data(), report.size());
        } catch (...) {
            ::_exit(134);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the process ended (status " + std::to_string(status) + ")";
    return report;
}

struct Parse {
    CalculatorParser parser;
    std::istringstream in;
    std::ostringstream messages;
};

// What a parse of text came to, the streams switched before the cap when
// switchFirst is set, else under it.
std::string parsed(Parse &parse, bool switchFirst)
{
    try {
        if (!switchFirst)
            parse.parser.switch_streams(&parse.in, &parse.messages);
        const int status = parse.parser.yyparse();
        return "status " + std::to_string(status) + " " + parse.messages.str();
    } catch (const std::bad_alloc &) {
        return "out of memory";
    }
}

TEST(ParseMemory, FailedAllocationsEndTheParseAsAnyOther)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    const struct {
        const char *name;
        std::string text;
        bool switchFirst;
        long long headroom;
    } cases[] = {
        // The scanner takes a buffer as large as the whole text, here 16 MB
        // where 4 MB are left; flex ended the process for it.
        {"scanner's buffer", std::string(16 << 20, '1'), false, 4 << 20},
        // 3000 brackets deep, the driver's stacks double from 200 entries
        // several times; a larger stack that could not be had failed the
        // parse as though the text were wrong ("memory exhausted").
        {"parser's stacks", std::string(3000, '(') + "1" + std::string(3000, ')'), true, 64 << 10},
    };
    for (const auto &c : cases) {
        Parse parse;
        const std::string report = inChild(
            [&] {
                parse.in.str(c.text);
                if (c.switchFirst)
                    parse.parser.switch_streams(&parse.in, &parse.messages);
                // Large blocks of their own, so that a stack that doubles
                // needs address space it is refused.
                ::mallopt(M_MMAP_THRESHOLD, 16 << 10);
            },
            c.headroom, [&] { return parsed(parse, c.switchFirst); });
        EXPECT_EQ(report, "out of memory") << c.name;
    }
    // With the memory there, both parse.
    for (const auto &c : cases) {
        Parse parse;
        parse.in.str(c.text);
        EXPECT_EQ(parsed(parse, false), "status 0 ") << c.name;
    }
}

}  // namespace
