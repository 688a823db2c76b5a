// An import's literal built straight from the checked numbers: the same
// definition, the same value and the same cost as the parse of the
// assignment text; the files' limit of values; and files decoded a part at a
// time as they were decoded whole.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTextCodec>
#include <cstring>
#include <vector>

#include "app/document_file.h"
#include "app/import_literal.h"
#include "app/import_text.h"
#include "engine/evaluator.h"
#include "language/calculation.h"

namespace {

// Equal kinds and equal bits, down to the last part of each real.
bool same(const zelk::normed &a, const zelk::normed &b)
{
    if (a.which() != b.which())
        return false;
    switch (a.which()) {
    case zelk::normed::kind::real:
        return std::memcmp(&a.real(), &b.real(), sizeof(floating)) == 0;
    case zelk::normed::kind::vector:
        if (a.elements().size() != b.elements().size())
            return false;
        for (std::size_t i = 0; i < a.elements().size(); ++i)
            if (!same(a.elements()[i], b.elements()[i]))
                return false;
        return true;
    case zelk::normed::kind::text:
        return a.text() == b.text();
    default:
        return false;
    }
}

struct LiteralCase {
    const char *name;
    const char *file;
    bool paired;
};

class Literals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, SameAsTheParsedAssignment)
{
    const LiteralCase &c = GetParam();
    QString assignment;
    QString problem;
    ASSERT_TRUE(importAssignment(QString::fromUtf8(c.file), c.paired, &assignment, &problem)) << problem.toStdString();
    const ImportedLiteral literal = importedLiteral(assignment);
    EXPECT_EQ(literal.letter, c.paired ? 'W' : 'V');
    EXPECT_EQ(QString::fromStdU16String(literal.definition), assignment.mid(4));
    const zelk::node_ptr parsed = parseExpression(assignment.mid(4), 1, true);
    ASSERT_TRUE(parsed);
    ASSERT_TRUE(literal.node);

    // In full precision and in a drawing's double precision alike.
    for (const bool fast : {false, true}) {
        const bool before = std::exchange(fastDouble, fast);
        const zelk::normed built = eval_node(*literal.node, angleDegrees);
        const zelk::normed expected = eval_node(*parsed, angleDegrees);
        fastDouble = before;
        EXPECT_TRUE(expected.is_vector());
        EXPECT_TRUE(same(built, expected)) << "fast " << fast;
    }
    // Out of steps at the same budget.
    const long budget = evaluationBudget;
    int outOfSteps = 0;
    for (long steps = 0; steps < 40; ++steps) {
        evaluationBudget = steps;
        const zelk::normed built = eval_node(*literal.node, angleDegrees);
        const zelk::normed expected = eval_node(*parsed, angleDegrees);
        EXPECT_TRUE(same(built, expected)) << "budget " << steps;
        outOfSteps += built.is_error() ? 1 : 0;
    }
    evaluationBudget = budget;
    EXPECT_GT(outOfSteps, 0);
    EXPECT_LT(outOfSteps, 40);

    // As the window assigns it: the definition recorded, and the value.
    resetVariables();
    zelk::normed shown;
    const auto hook = std::exchange(printResult, [&shown](zelk::normed &&value) { shown = std::move(value); });
    EXPECT_TRUE(evaluateTree(*importedStatement(importedLiteral(assignment)), CalculationModes(),
                             [](const std::string &error) { ADD_FAILURE() << error; }));
    printResult = hook;
    EXPECT_EQ(QString::fromStdU16String(valueTexts[static_cast<unsigned char>(c.paired ? 'w' : 'v')]), assignment.mid(4));
    EXPECT_TRUE(same(shown, eval_node(*parsed, angleDegrees)));
    // Saved as the typed definition is.
    std::vector<std::u16string> typed(128, u"0");
    typed[c.paired ? 'w' : 'v'] = assignment.mid(4).toStdU16String();
    EXPECT_EQ(documentBytes(valueTexts), documentBytes(typed.data()));
    resetVariables();
}

const LiteralCase literalCases[] = {
    {"values_counts_signs", "1\n-2.5,3\n1e-3\n.5,0\n-0\n7.,1\n-4E2,2\n", false},
    {"tenths_need_every_part", "0.1\n-0.3,2\n2.7\n1e-7\n123456789.123456789123456789\n", false},
    {"extremes", "1.79769313486231e308\n-4.9e-324\n1e-400\n", false},
    {"largest_doubles", "1.7976931348623157e+308\n-1.7976931348623157e+308,2\n", false},
    {"grouped_and_quoted", "\"-1,234.5\",\"2\"\n\"1,000\",1\n", false},
    {"only_zero_counts", "1,0\n2,0\n", false},
    {"pairs", "1,-2\n-0.1,3e2\n.5,-.5\n0,0\n", true},
    {"seventeen_digits", "0.12345678901234567\n-98765.432109876543,2\n1.7976931348623149e308\n-2.2250738585072014E-308\n", false},
    {"just_above_half_the_smallest_subnormal", "2.4703282292062328e-324\n-2.4703282292062327e-324\n", false},
    {"pairs_of_seventeen_digits", "0.12345678901234567,-98765.432109876543\n-1.0000000000000002,4.9406564584124654e-324\n", true},
};

INSTANTIATE_TEST_SUITE_P(Table, Literals, ::testing::ValuesIn(literalCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A file may hold as many numbers as one calculation: beyond them the
// reading stops at the first one too many and names the limit.
TEST(ImportLimit, MoreValuesThanACalculationHolds)
{
    const struct {
        const char *file;
        bool paired;
        const char *problem;  // empty: read
    } cases[] = {
        {"1\n2\n3\n", false, ""},
        {"1\n2\n\n3\n4\n", false, "Line 5: the file holds more than 3 values."},
        {"1,5\n2,5\n3,5\n", false, ""},
        {"1,2\n", true, ""},
        {"1,2\n3,4\n", true, "Line 2: the file holds more than 3 values."},
    };
    for (const auto &c : cases) {
        QString assignment;
        QString problem;
        const bool read = importAssignment(QString::fromUtf8(c.file), c.paired, &assignment, &problem, 1000000,
                                           ImportPlaces::fileLines, 3);
        EXPECT_EQ(read, *c.problem == '\0') << c.file;
        EXPECT_EQ(problem.toStdString(), c.problem) << c.file;
    }
    EXPECT_EQ(mostImportedValues, 10000000u);
}

// The evaluation of the largest imports fits in the steps one calculation
// may take, with every number negative (a negation each) and every pair a
// node of its own, beside the statement, the assignment and the list's own
// node: ten million values used to leave room for 6,777,216 negative ones,
// and five million pairs for 1,777,216.
TEST(ImportLimit, LargestImportsFitTheEvaluationBudget)
{
    const std::size_t pairs = mostImportedValues / 2;
    const QString values = QStringLiteral("V = [") + QStringLiteral("-1, ").repeated(int(mostImportedValues) - 1) +
                           QStringLiteral("-1]");
    const QString paired = QStringLiteral("W = [") + QStringLiteral("[-1,-1], ").repeated(int(pairs) - 1) +
                           QStringLiteral("[-1,-1]]");
    const QString repeated = QStringLiteral("V = [") + QStringLiteral("-1 {1000000}, ").repeated(9) +
                             QStringLiteral("-1 {1000000}]");
    for (const QString &assignment : {values, paired, repeated}) {
        const ImportedLiteral literal = importedLiteral(assignment);
        const auto &list = zelk::payload_of<zelk::number_list>(*literal.node);
        EXPECT_EQ(list.size, assignment.startsWith(QLatin1Char('W')) ? pairs : mostImportedValues);
        EXPECT_LE(list.steps + 3, std::size_t(evaluationBudget)) << assignment.left(20).toStdString();
    }
}

// Texts of a few mebibytes are decoded a part at a time: characters cut by
// a part's end, and one cut by the end of the file, come out as from a
// decoding of the whole.
TEST(PartDecoding, AsTheWholeIsDecoded)
{
    const QString text = QString::fromUtf8("é€𝄞x\n").repeated(300000);
    const QByteArray utf8 = text.toUtf8();
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTextCodec *const codecUtf8 = QTextCodec::codecForName("UTF-8");
    for (const QByteArray &bytes : {utf8, utf8.left(utf8.size() - 2), QByteArray("\xEF\xBB\xBF") + utf8.left(utf8.size() - 1),
                                    utf16, utf16.left(utf16.size() - 3)}) {
        const QString whole = QTextCodec::codecForUtfText(bytes, codecUtf8)->toUnicode(bytes);
        EXPECT_TRUE(decodeUserText(bytes) == whole) << bytes.size();
    }

    // A document's CR LF cut by a part's end is one line end.
    QByteArray document("\xFF\xFE", 2);
    const QString filler = QString(QLatin1Char('1')).repeated((1 << 19) - 2);
    for (const QString &line : {QStringLiteral("A = ") + filler.left(filler.size() - 4) + QLatin1Char('\r'),
                                QStringLiteral("\nB = 2\r\n")})
        document.append(reinterpret_cast<const char *>(line.utf16()), line.size() * 2);
    ASSERT_EQ(document.indexOf(QByteArray("\r\0\n\0", 4)), (1 << 20) - 2);
    const QStringList lines = documentLines(document);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "B = 2");
}

}  // namespace
