// The evaluator's limits seen through the calculation: the evaluation budget
// of each statement, the depth limit under the percent rule and inside a
// cached result («result(...)») that an assignment stores.
#include <gtest/gtest.h>

#include <string>

#include "engine/evaluator.h"
#include "language/calculation.h"
#include "tests/language/repeat.h"

namespace {

QString text(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

std::string shown(const std::string &input, const CalculationModes &modes = {})
{
    return calculate(text(input), modes).lines.join(" | ").toStdString();
}

class Limits : public ::testing::Test {
protected:
    void SetUp() override { resetVariables(); }
    void TearDown() override { resetVariables(); }
};

// Each definition uses the one before it ten times, so H takes more node
// evaluations than a statement may and fails with an error of its own, not
// the depth limit's; the statement after it has a budget of its own.
TEST_F(Limits, BudgetStartsAfreshAtEachStatement)
{
    std::string input = "a=1";
    for (char letter = 'b'; letter <= 'h'; ++letter) {
        input += std::string(";") + letter + "=" + static_cast<char>(letter - 1);
        input += repeat(std::string("+") + static_cast<char>(letter - 1), 9);
    }
    EXPECT_EQ(input.substr(input.size() - 21), "h=g+g+g+g+g+g+g+g+g+g");
    EXPECT_EQ(shown(input + ";1+1"),
              "1. | 10. | 100. | 1000. | 10000. | 100000. | 1000000. | ERROR: Too Many Steps | 2.");
    EXPECT_EQ(shown("h; 1+1"), "0. | 2.");
}

// A calculation whose parse the evaluation watch stopped ends as a cancelled
// one and assigns nothing. The budget is too small for the evaluation to
// reach the watch, so only the parse can have been stopped: between tokens,
// or in the middle of one number of millions of digits.
TEST_F(Limits, StoppedParseIsCancelled)
{
    struct Case {
        const char *name;
        std::string text;
        CalculationModes modes;
    };
    CalculationModes reversePolish;
    reversePolish.notation = Notation::reversePolish;
    const Case cases[] = {
        {"infix", "a=[" + repeat("1,", 20000) + "1]", {}},
        {"reverse_polish", "1 " + repeat("1 + ", 3000), reversePolish},
        {"one_long_number", "a=" + repeat("7", 3 << 20), {}},
    };
    const long budget = evaluationBudget;
    evaluationBudget = 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setEvaluationWatch([] { return true; });
        EXPECT_EQ(shown(c.text, c.modes), "ERROR: Cancelled");
        setEvaluationWatch(nullptr);
        EXPECT_EQ(shown("a"), "0.");
    }
    evaluationBudget = budget;
}

// The percent rule evaluates the left operand first, one level deeper like
// any operand: a chain of 1000 operations nests its first operand past the
// limit.
TEST_F(Limits, PercentOperandsCountTheirDepth)
{
    CalculationModes percent;
    percent.percent = true;
    const struct {
        const char *name;
        std::string input;
        const char *shown;
    } cases[] = {
        {"rule in force", "50+10; 50-10; 50*10; 50/10", "55. | 45. | 250. | 10."},
        {"chain at the limit", "1" + repeat("-0", 999), "1."},
        {"chain past the limit", "1" + repeat("-0", 1000), "ERROR: Recursive Expression"},
        {"deep left operand at the limit", "(" + repeat("- ", 998) + "1) + 1", "1.01"},
        {"deep left operand past the limit", "(" + repeat("- ", 999) + "1) + 1", "ERROR: Recursive Expression"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown(c.input, percent), c.shown) << c.name;
}

// A cached result is computed at the assignment, one level below it: an
// expression 999 levels deep reaches past the limit there, and the variable
// keeps its definition.
TEST_F(Limits, CachedResultInsideAnAssignmentMeetsTheLimit)
{
    EXPECT_EQ(shown("a = 5; a = result(" + repeat("- ", 998) + "1); a"), "5. | 1. | 1.");
    EXPECT_EQ(shown("a = 5; a = result(" + repeat("- ", 999) + "1); a"), "5. | ERROR: Recursive Expression | 5.");
    EXPECT_EQ(valueTexts['a'], u"5");
    // The same expression without the cache fails at the same depth.
    EXPECT_EQ(shown("a = " + repeat("- ", 999) + "1"), "ERROR: Recursive Expression");
}

// Elements written out cost their own text, however many: a data set of a
// million numbers or pairs parses and evaluates. What repetitions make is
// what stays bounded, per literal and per calculation.
TEST_F(Limits, RepetitionIsBoundedAndWrittenElementsAreNot)
{
    std::string numbers;
    std::string pairs;
    for (int i = 0; i < 1000000; ++i) {
        numbers += std::to_string(i) + ",";
        pairs += "[" + std::to_string(i) + "," + std::to_string(i + 1) + "],";
    }
    pairs.pop_back();
    const std::string invalid = "ERROR: Invalid Statement";
    const struct {
        const char *name;
        std::string input;
        std::string shown;
    } cases[] = {
        {"a million numbers and a repetition", "length([" + numbers + "7{3}])", "1000003."},
        {"a million pairs", "length([" + pairs + "])", "1000000."},
        {"a repetition beside written elements", "length([1{1000000}, 2, 3])", "1000002."},
        {"a repetition of pairs at the bound", "length([[1,2]{500000}])", "500000."},
        {"a repetition of pairs beyond the bound", "[[1,2]{500001}]", invalid},
        {"repetitions in one literal beyond the bound", "[1{999999}, 2{2}]", invalid},
        {"a nested repetition beyond the bound", "[[1{1000}]{1001}]", invalid},
        {"repetitions inside operators beyond the bound", "[-[1{600000}], -[1{600000}]]", invalid},
        {"trailing commas beyond the bound", "[[1{1000}]{999},,]", invalid},
        {"repetitions in one calculation beyond the bound", repeat("length([1{1000000}]);", 10) + "[2{1}]",
         invalid},
    };
    // Compared in part: a repetition let through shows megabytes. Every
    // expected text is shorter than the part, so the part equals it only
    // when the whole does.
    for (const auto &c : cases)
        EXPECT_EQ(shown(c.input).substr(0, 100), c.shown) << c.name;
}

// Storing a cached vector («x++») writes its definition out element by
// element, each real to dozens of digits; the watch stops that too, and the
// variable keeps the definition and the value it had.
TEST_F(Limits, StoppedStoringOfACachedVectorIsCancelled)
{
    calculate(text("x=[2.5{300000}]"), {});
    const std::u16string before = valueTexts['x'];
    // Stopped only once the cached value is computed and stored.
    const zelk::type *definition = variableNode('x').get();
    setEvaluationWatch([definition] { return variableNode('x').get() != definition; });
    // Compared in part or whole without printing: either side can be megabytes.
    EXPECT_EQ(shown("x++").substr(0, 40), "ERROR: Cancelled");
    setEvaluationWatch(nullptr);
    EXPECT_TRUE(valueTexts['x'] == before);
    EXPECT_EQ(shown("sum(x)"), "750000.");
}

}  // namespace
