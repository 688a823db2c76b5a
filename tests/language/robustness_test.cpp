// Hostile input: deep nesting, a 1 MB line, many statements and random bytes
// all end in a value or an error text, never in a crash or an exhausted
// stack.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/evaluator.h"
#include "language/calculation.h"
#include "tests/language/repeat.h"

namespace {

QString text(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

struct HostileCase {
    const char *name;
    std::string input;
    CalculationModes modes;
    const char *shown;
};

class Hostile : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { resetVariables(); }
    void TearDown() override { resetVariables(); }
};

TEST_P(Hostile, EndsInAValueOrAnError)
{
    const HostileCase &c = GetParam();
    EXPECT_EQ(calculate(text(c.input), c.modes).last().toStdString(), c.shown);
}

const CalculationModes infix{Notation::infix, 1, 1};
const CalculationModes rpn{Notation::reversePolish, 1, 1};
const int megabyte = 1 << 20;

const HostileCase hostileCases[] = {
    // The parser stacks stop at 10000 entries.
    {"nested_brackets_100000", repeat("(", 100000) + "1" + repeat(")", 100000), infix,
     "ERROR: Invalid Statement"},
    {"nested_brackets_2000", repeat("(", 2000) + "1" + repeat(")", 2000), infix, "1."},
    {"nested_signs_100000", repeat("- ", 100000) + "1", infix, "ERROR: Invalid Statement"},
    {"nested_vectors_100000", repeat("[", 100000) + "1" + repeat("]", 100000), infix,
     "ERROR: Invalid Statement"},
    {"nested_powers_100000", repeat("2^", 100000) + "1", infix, "ERROR: Invalid Statement"},
    {"operands_100000", repeat("1 ", 100000) + repeat("+ ", 99999) + ";", rpn,
     "ERROR: Invalid Statement"},
    // The evaluator stops at 1000 levels; the parser refuses trees of more
    // than 10000.
    {"nested_signs_3000", repeat("- ", 3000) + "1", infix, "ERROR: Recursive Expression"},
    {"nested_brackets_with_signs", repeat("-(", 3000) + "1" + repeat(")", 3000), infix,
     "ERROR: Recursive Expression"},
    // A 1 MB line.
    {"sum_9000", "1" + repeat("+1", 9000), infix, "ERROR: Recursive Expression"},
    // 10000 levels deep, and one more for the statement list, made at the
    // parse's last step.
    {"sum_9999", "1" + repeat("+1", 9999), infix, "ERROR: Invalid Statement"},
    {"megabyte_sum", "1" + repeat("+1", megabyte / 2), infix, "ERROR: Invalid Statement"},
    {"megabyte_number", repeat("1", megabyte), infix, "NAN"},
    {"megabyte_implicit_product", "x=1;" + repeat("x ", megabyte / 2), infix,
     "ERROR: Invalid Statement"},
    {"megabyte_comment", "#" + repeat("a", megabyte), infix, "ERROR: Invalid Statement"},
    {"megabyte_vector", "length([" + repeat("1,", megabyte / 2) + "1])", infix, "524289."},
    {"megabyte_reverse_polish", "1" + repeat(" 1 +", megabyte / 4), rpn,
     "ERROR: Invalid Statement"},
    {"megabyte_of_repetitions", "[" + repeat("[1{999}]{999},", megabyte / 16) + "]", infix,
     "ERROR: Invalid Statement"},
    // Many statements.
    {"statements_100000", repeat("1;", 100000), infix, "1."},
    {"increments_100000", repeat("x++;", 100000) + "x", infix, "100000."},
};

INSTANTIATE_TEST_SUITE_P(Table, Hostile, ::testing::ValuesIn(hostileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Hostile, ShowsEveryOneOfManyStatements)
{
    resetVariables();
    EXPECT_EQ(calculate(text(repeat("1;", 100000)), {}).lines.size(), 100000);
}

// A deep tree that an assignment stored is released with the variable.
TEST(Hostile, ReleasesADeepStoredTree)
{
    resetVariables();
    const std::string deep = "x = [" + repeat("1+", 9990) + "1]";
    const QString shown = calculate(text(deep), {}).last();
    EXPECT_TRUE(shown == "[Recursive Expression]" || shown == "ERROR: Recursive Expression") << shown.toStdString();
    EXPECT_EQ(calculate("x = 7; x", {}).last().toStdString(), "7.");
    resetVariables();
}

// Found by fuzzing: a variable that refers to itself on both sides of an
// operator («x = x^x») once evaluated two failing subtrees at each of the
// 1000 levels, 2^1000 evaluations in all.
TEST(Hostile, SelfReferenceOnBothSidesOfAnOperator)
{
    resetVariables();
    EXPECT_EQ(calculate("x = x^x; q", {}).lines.join(" | ").toStdString(),
              "ERROR: Recursive Expression | 0.");
    EXPECT_EQ(calculate("p = p = p p", {}).last().toStdString(), "ERROR: Recursive Expression");
    resetVariables();
}

// Random bytes in every base and both notations.
TEST(Hostile, SurvivesRandomBytes)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 120);
    // Bytes that the language uses, so that longer statements occur.
    const std::string alphabet = "0123456789abcfxyz+-*/^!:;,()[]{}|=<>~'\" .\x80\x83\x84\x85\x86";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 3000; ++i) {
        resetVariables();
        std::string bytes;
        const int n = length(random);
        for (int k = 0; k < n; ++k)
            bytes.push_back(i % 2 ? static_cast<char>(byte(random)) : alphabet[pick(random)]);
        const CalculationModes modes{i % 3 ? Notation::infix : Notation::reversePolish, i % 4, i % 3};
        const Shown shown = calculate(text(bytes), modes);
        if (!shown.succeeded) {
            EXPECT_TRUE(shown.last().startsWith("ERROR: ")) << bytes;
        }
    }
    resetVariables();
}

}  // namespace
