// The scanner and the parsers when memory runs out: a buffer, a token or a
// larger parser stack that cannot be had ends the parse with std::bad_alloc,
// as every other failed allocation ends, never the process. Each case runs
// in a child process whose address space is held to what it uses plus a
// little.
#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <new>
#include <sstream>
#include <string>

#include "language/parser.h"
#include "tests/capped_child.h"
#include "tests/sanitizers.h"

namespace {

// Runs command in a child process under an address-space cap, with the
// heap trimmed after prepare so that the cap sits close to what is used.
std::string inChild(const std::function<void()> &prepare, long long headroom, const std::function<std::string()> &command)
{
    return inCappedChild(
        [&] {
            prepare();
            ::malloc_trim(0);
        },
        headroom, command);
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
