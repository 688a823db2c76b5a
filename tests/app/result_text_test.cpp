// The text of shown and inserted values, and which statement of a
// calculation assigned a graph variable.
#include <gtest/gtest.h>

#include <QStringList>
#include <limits>

#include "app/result_text.h"
#include "engine/evaluator.h"
#include "language/calculation.h"

namespace {

using zelk::normed;

normed real(double x) { return normed(floating(x)); }

DisplayOptions grouped()
{
    DisplayOptions options;
    options.precision = 30;
    options.trim = options.magnitude = options.imperial = options.mixed = true;
    return options;
}

struct TextCase {
    const char *name;
    normed value;
    int base;
    const char *shown;
};

class Shown : public ::testing::TestWithParam<TextCase> {};

TEST_P(Shown, InTheBase)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(resultText(c.value, c.base, grouped()), QString::fromUtf8(c.shown));
}

const double infinity = std::numeric_limits<double>::infinity();

// The base displays of values that do not fit 64 bits show the smallest
// integer's pattern instead of converting out of range.
const TextCase textCases[] = {
    {"decimal_integer", normed(-7LL), 1, "-7."},
    {"grouped_real", real(1234567.5), 1, "1,234,567.5"},
    {"error_text", normed(std::string("Invalid Type")), 1, "Invalid Type"},
    {"hex_minus_one", normed(-1LL), 0, "FFFFFFFFFFFFFFFF"},
    {"hex_real_truncated", real(-2.9), 0, "FFFFFFFFFFFFFFFE"},
    {"hex_huge_real", real(1e300), 0, "8000000000000000"},
    {"hex_negative_huge_real", real(-1e300), 0, "8000000000000000"},
    {"hex_infinite", real(infinity), 0, "8000000000000000"},
    {"octal_nan", real(std::numeric_limits<double>::quiet_NaN()), 2, "1000000000000000000000"},
    {"hex_huge_fraction", normed(zelk::fraction(floating(1e300), floating(7.0))), 0, "EDB6DB6DB6DB6DB7"},
    {"binary_vector", normed(zelk::vector<normed>({real(1)})), 3, "0"},
    {"sexagesimal_degree_sign", real(1.5), 1, "1.5"},
};

INSTANTIATE_TEST_SUITE_P(Table, Shown, ::testing::ValuesIn(textCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ResultText, DegreeSignIsLatin1)
{
    DisplayOptions options = grouped();
    options.sexagesimal = true;
    EXPECT_EQ(resultText(real(1.5), 1, options), QString::fromUtf8("1° 30'"));
}

// Inserted text goes back into a calculation: no group separators, whatever
// the options.
TEST(InsertionText, HasNoDigitGroups)
{
    EXPECT_EQ(insertionText(real(1234567.5), 1, grouped()), "1234567.5");
    DisplayOptions metric = grouped();
    metric.imperial = false;
    EXPECT_EQ(insertionText(real(1234567.5), 1, metric), "1234567.5");
    EXPECT_EQ(resultText(real(1234567.5), 1, metric), "1 234 567,5");
    EXPECT_EQ(insertionText(normed(255LL), 0, grouped()), "FF");
}

// Many values written over several threads give each value the text one
// thread gives it, in order: numbers of each kind, texts and vectors, in the
// bases and with the options that change the writing.
TEST(InsertionText, ManyOverThreadsAsOneByOne)
{
    std::vector<normed> values;
    for (int i = 0; i < 3000; ++i) {
        switch (i % 5) {
        case 0: values.push_back(real(i / 7.0)); break;
        case 1: values.push_back(normed(static_cast<long long>(i) * 1000003LL)); break;
        case 2: values.push_back(normed(zelk::fraction(floating(i), floating(13.0)))); break;
        case 3: values.push_back(normed(std::string("Invalid Type"))); break;
        default: {
            zelk::vector<normed> pair(2);
            pair[0] = real(i);
            pair[1] = real(-1.0 / i);
            values.push_back(normed(std::move(pair)));
        }
        }
    }
    std::vector<const normed *> pointers;
    for (const normed &v : values)
        pointers.push_back(&v);
    DisplayOptions metric = grouped();
    metric.imperial = false;
    for (int base : {0, 1, 2, 3}) {
        for (const DisplayOptions &options : {grouped(), metric}) {
            std::vector<QString> one;
            for (const normed &v : values)
                one.push_back(insertionText(v, base, options));
            for (unsigned threads : {1u, 2u, 5u, 16u})
                EXPECT_EQ(insertionTexts(pointers, base, options, threads), one) << base << " " << threads;
        }
    }
    EXPECT_TRUE(insertionTexts({}, 1, grouped()).empty());
}

// Runs a calculation, asking after each shown statement whether it assigned
// a graph variable.
QStringList assignments(const QString &text)
{
    QStringList seen;
    PlotAssignments plots;
    const auto saved = printResult;
    printResult = [&](const normed &) { seen << (plots.assignedByStatement() ? "plot" : "-"); };
    evaluate(text, CalculationModes(), [](const std::string &) {});
    printResult = saved;
    return seen;
}

TEST(PlotAssignments, OnlyTheAssigningStatementCounts)
{
    resetVariables();
    plotVariable = 0;
    EXPECT_EQ(assignments("Y=X^2; 5; A=3; W=[1,2]; 7"), QStringList({"plot", "-", "-", "plot", "-"}));
    EXPECT_EQ(plotVariable, 'w');  // pending after the calculation: the last assigned

    // A letter left pending by an earlier calculation stays pending, and
    // does not count for the statements of this one.
    plotVariable = 'y';
    EXPECT_EQ(assignments("1; 2"), QStringList({"-", "-"}));
    EXPECT_EQ(plotVariable, 'y');

    // X is no graph variable.
    plotVariable = 0;
    EXPECT_EQ(assignments("X=3"), QStringList({"-"}));
    EXPECT_EQ(plotVariable, 0);
    resetVariables();
}

}  // namespace
