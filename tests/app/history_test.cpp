// The expression history of one tab: what is recorded and how the current
// entry moves.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "app/history.h"

namespace {

QStringList texts(const TabHistory &history)
{
    QStringList all;
    for (const HistoryEntry &entry : history.entries)
        all << entry.text;
    return all;
}

TEST(TabHistory, StartsWithThePlaceholderAlone)
{
    const TabHistory history(nullptr, 0, 2);
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_TRUE(history.entries.front().text.isEmpty());
    EXPECT_EQ(history.entries.front().basen, 0);
    EXPECT_EQ(history.entries.front().trigo, 2);
    EXPECT_TRUE(history.atFirst());
    EXPECT_TRUE(history.atLast());
}

struct RecordCase {
    const char *name;
    int basen, trigo;  // modes of the second entering of "1+2"
    bool recorded;
};

class Repeats : public ::testing::TestWithParam<RecordCase> {};

// The same line in the same base and angle unit is recorded once; a change
// of either mode records it again.
TEST_P(Repeats, RecordOnlyWhatDiffers)
{
    const RecordCase &c = GetParam();
    TabHistory history(nullptr, 1, 0);
    EXPECT_TRUE(history.record("1+2", 1, 0));  // the first line is always recorded
    EXPECT_EQ(history.record("1+2", c.basen, c.trigo), c.recorded);
    EXPECT_EQ(history.entries.size(), c.recorded ? 3u : 2u);
    EXPECT_TRUE(history.atLast());
    EXPECT_TRUE(history.entries.back().text.isEmpty());
    EXPECT_EQ(history.entries.back().basen, c.basen);
    EXPECT_EQ(history.entries.back().trigo, c.trigo);
}

const RecordCase recordCases[] = {
    {"same_modes", 1, 0, false},
    {"other_angle", 1, 1, true},
    {"other_base", 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Table, Repeats, ::testing::ValuesIn(recordCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the newest entry counts as a repeat: A, B, A records all three.
TEST(TabHistory, OlderEqualLinesAreRecordedAgain)
{
    TabHistory history;
    history.record("A", 1, 0);
    history.record("B", 1, 0);
    history.record("A", 1, 0);
    EXPECT_EQ(texts(history), QStringList({"A", "B", "A", ""}));
}

TEST(TabHistory, PreviousAndNextStopAtTheEnds)
{
    TabHistory history;
    EXPECT_FALSE(history.previous());  // a fresh history has nowhere to go
    for (const char *line : {"A", "B", "C"})
        history.record(line, 1, 0);

    QStringList shown;
    while (history.previous())
        shown << history.current->text;
    EXPECT_EQ(shown, QStringList({"C", "B", "A"}));
    EXPECT_TRUE(history.atFirst());
    EXPECT_FALSE(history.previous());
    EXPECT_EQ(history.current->text, "A");

    shown.clear();
    while (history.next())
        shown << history.current->text;
    EXPECT_EQ(shown, QStringList({"B", "C", ""}));
    EXPECT_TRUE(history.atLast());

    history.first();
    EXPECT_EQ(history.current->text, "A");
    history.last();
    EXPECT_TRUE(history.current->text.isEmpty());
}

// Entering a line after moving back makes the placeholder current again.
TEST(TabHistory, RecordingReturnsToThePlaceholder)
{
    TabHistory history;
    history.record("A", 1, 0);
    history.record("B", 1, 0);
    history.first();
    history.record("B", 1, 0);  // a repeat of the newest: not recorded
    EXPECT_TRUE(history.atLast());
    EXPECT_EQ(texts(history), QStringList({"A", "B", ""}));
}

// The window keeps one history per tab in a vector; copies made while it
// grows must keep their current entry in their own list.
TEST(TabHistory, CopiesKeepTheirPlace)
{
    TabHistory history;
    for (const char *line : {"A", "B", "C"})
        history.record(line, 1, 0);
    history.previous();
    history.previous();  // on B

    std::vector<TabHistory> histories(1, history);
    histories.resize(6);
    histories[0].previous();
    EXPECT_EQ(histories[0].current->text, "A");
    EXPECT_EQ(history.current->text, "B");

    TabHistory assigned;
    assigned = histories[0];
    EXPECT_EQ(assigned.current->text, "A");
    EXPECT_TRUE(assigned.next());
    EXPECT_EQ(assigned.current->text, "B");
    EXPECT_EQ(histories[0].current->text, "A");
}

}  // namespace
