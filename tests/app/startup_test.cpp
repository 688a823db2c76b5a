// Start-up steps without the main window: the command line and the splash
// wait.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <vector>

#include "app/startup.h"

namespace {

struct ArgumentCase {
    const char *name;
    std::vector<const char *> arguments;  // after the program name
    const char *document;
};

class CommandLine : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLine, NamesTheDocument)
{
    const ArgumentCase &c = GetParam();
    std::vector<char *> argv{const_cast<char *>("calculator")};
    for (const char *argument : c.arguments)
        argv.push_back(const_cast<char *>(argument));
    argv.push_back(nullptr);
    EXPECT_EQ(startupDocument(static_cast<int>(argv.size()) - 1, argv.data()), QString::fromUtf8(c.document));
}

// An absolute path begins with "/" and is a document; switches begin with
// "-"; only the first argument counts.
const ArgumentCase argumentCases[] = {
    {"none", {}, ""},
    {"absolute_path", {"/home/user/sums.wdq"}, "/home/user/sums.wdq"},
    {"relative_path", {"sums.wdq"}, "sums.wdq"},
    {"switch", {"-x"}, ""},
    {"switch_before_document", {"--style", "sums.wdq"}, ""},
    {"second_ignored", {"a.wdq", "b.wdq"}, "a.wdq"},
    {"empty", {""}, ""},
    {"utf8_name", {"/tmp/r\xc3\xa9sum\xc3\xa9.wdq"}, "/tmp/résumé.wdq"},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(argumentCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The wait is wall time, and events go on being delivered meanwhile.
TEST(SplashWait, WaitsWallTimeWhileProcessingEvents)
{
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    waitWithSplash(nullptr, 150);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_TRUE(fired);
}

TEST(SplashWait, ZeroReturnsAfterPendingEvents)
{
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    waitWithSplash(nullptr, 0);
    EXPECT_TRUE(delivered);
}

}  // namespace
