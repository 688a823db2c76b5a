// The parsers' calling contract: the result codes of yyparse, the message
// stream, the start condition and the ownership of the tree.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/nodes.h"
#include "language/parser.h"
#include "tests/language/repeat.h"

namespace {

struct ParseCase {
    const char *name;
    std::string text;
    bool reversePolish;
    int base;
    int status;            // what yyparse answers
    const char *messages;  // what the message stream holds afterwards
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

template <class Parser>
std::pair<int, std::string> run(const ParseCase &c)
{
    Parser parser;
    std::istringstream in(c.text);
    std::ostringstream messages;
    parser.switch_streams(&in, &messages);
    parser.yy_start = start_condition_for_base(c.base);
    const int status = parser.yyparse();
    EXPECT_EQ(status == 0, parser.parse_result.payload.get() != nullptr);
    return {status, messages.str()};
}

TEST_P(Parse, AnswersAndReports)
{
    const ParseCase &c = GetParam();
    const auto [status, messages] = c.reversePolish ? run<CalculatorParserRPN>(c) : run<CalculatorParser>(c);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(messages, c.messages);
}

const ParseCase parseCases[] = {
    {"accepted", "1+2", false, 1, 0, ""},
    {"accepted_with_line_feeds", "1+\n2\n", false, 1, 0, "\n\n"},
    {"syntax_error", "1+", false, 1, 1, "Invalid Statement"},
    {"line_feed_before_error", "1\n+", false, 1, 1, "\nInvalid Statement"},
    {"rejected_implicit_product", "2 3", false, 1, 1, "Invalid Statement"},
    {"stack_overflow", std::string(20000, '(') + "1", false, 1, 2, "Invalid Statement"},
    {"tree_too_deep", "1" + repeat("+1", 10001), false, 1, 1, "Invalid Statement"},
    {"empty", "", false, 1, 1, "Invalid Statement"},
    {"reverse_polish_accepted", "1 2 +", true, 1, 0, ""},
    {"reverse_polish_syntax_error", "1 +", true, 1, 1, "Invalid Statement"},
    {"reverse_polish_stack_overflow", repeat("1 ", 20000), true, 1, 2, "Invalid Statement"},
    {"hexadecimal_start_condition", "ff", false, 0, 0, ""},
    {"decimal_start_condition", "1.5", false, 1, 0, ""},
    {"hexadecimal_has_no_point", "1.5", false, 0, 1, "Invalid Statement"},
    {"octal_start_condition", "9", false, 2, 1, "Invalid Statement"},
    {"binary_start_condition", "101", false, 3, 0, ""},
    {"unknown_base_is_decimal", "1.5", false, 7, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, Parse, ::testing::ValuesIn(parseCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A huge text is read under the evaluation watch: a watch that answers stop
// ends the parse with no tree and no message, one that lets it go on changes
// nothing, and a short text never asks.
TEST(Parser, HugeTextAsksTheEvaluationWatch)
{
    struct Case {
        const char *name;
        std::string text;
        bool reversePolish;
        bool stop;
        int status;
        bool asked;
    };
    const std::string vector = "[" + repeat("1,", 20000) + "1]";
    const std::string statements = repeat("1 2 +;", 20000);
    const Case cases[] = {
        {"infix_stopped", vector, false, true, ParserBase::stoppedStatus, true},
        {"reverse_polish_stopped", statements, true, true, ParserBase::stoppedStatus, true},
        {"infix_let_through", vector, false, false, 0, true},
        {"reverse_polish_let_through", statements, true, false, 0, true},
        {"short_text", "[1, 2, 3]", false, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        setEvaluationWatch([&asked, &c] {
            ++asked;
            return c.stop;
        });
        const ParseCase parse{c.name, c.text, c.reversePolish, 1, c.status, ""};
        const auto [status, messages] = c.reversePolish ? run<CalculatorParserRPN>(parse) : run<CalculatorParser>(parse);
        setEvaluationWatch(nullptr);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(messages, "");
        EXPECT_EQ(asked > 0, c.asked);
        if (c.stop && c.asked) {
            EXPECT_EQ(asked, 1);
        }
    }
}

// Without a start condition the scanner reads decimal literals.
TEST(Parser, StartsInDecimalWhenNoConditionIsSet)
{
    CalculatorParser parser;
    std::istringstream in("1.5");
    std::ostringstream messages;
    parser.switch_streams(&in, &messages);
    EXPECT_EQ(parser.yyparse(), 0);
}

// The parser owns its tree: the root outlives it only through other handles.
TEST(Parser, ReleasesItsTreeWithItself)
{
    zelk::node_ptr root(nullptr);
    {
        CalculatorParser parser;
        std::istringstream in("[1, 2{3}] + sin(4); 5");
        std::ostringstream messages;
        parser.switch_streams(&in, &messages);
        ASSERT_EQ(parser.yyparse(), 0);
        root = parser.parse_result.payload;
        EXPECT_GT(root->count, 1);
    }
    EXPECT_EQ(root->count, 1);
    ASSERT_TRUE(zelk::is<zelk::statement_list>(*root));
    EXPECT_EQ(zelk::payload_of<zelk::statement_list>(*root).size(), 2u);
}

// The root is a statement list whose statements are the trees.
TEST(Parser, BuildsTheStatementTrees)
{
    CalculatorParser parser;
    std::istringstream in("x = 3 + 4*5; {1; 2;}");
    std::ostringstream messages;
    parser.switch_streams(&in, &messages);
    ASSERT_EQ(parser.yyparse(), 0);
    const auto &statements = zelk::payload_of<zelk::statement_list>(*parser.parse_result.payload);
    ASSERT_EQ(statements.size(), 2u);
    const zelk::type &assignment = *statements.front().first;
    ASSERT_TRUE(zelk::is<zelk::assignment>(assignment));
    const auto &node = static_cast<const zelk::type_t<zelk::assignment> &>(assignment);
    EXPECT_EQ(node.payload.first, 'x');
    EXPECT_EQ(node.definition, u"3 + 4*5");
    const auto &sum = zelk::payload_of<zelk::binary_real_node>(*node.payload.second);
    EXPECT_EQ(sum.first, &builtin_add);
    EXPECT_EQ(zelk::payload_of<zelk::binary_real_node>(*sum.third).first, &builtin_multiply);
    EXPECT_EQ(statements.front().second, 1);
    EXPECT_TRUE(zelk::is<zelk::statement_list>(*statements.back().first));
}

// Each assignment keeps the text of its own right-hand side, however far
// into the input it stands and whatever the scanner's buffer held since.
TEST(Parser, AssignmentsKeepTheirDefinitionTexts)
{
    const std::string longNumber(100000, '7');
    const struct {
        const char *name;
        std::string text;
        std::u16string outer, inner;  // the last assignment's text, and the one nested in it
    } cases[] = {
        {"second statement", "A=1; B=A*2", u"A*2", u""},
        {"blanks around", "B =  A * 2 ", u"A * 2", u""},
        {"nested", "Y=(X=3)*X", u"(X=3)*X", u"3"},
        {"special symbols", "Y=\x83(2)\x84\x80", u"\u221A(2)\u00D7\u03C0", u""},
        {"after a long number", longNumber + "; C = (D = 4/5)+1", u"(D = 4/5)+1", u"4/5"},
    };
    for (const auto &c : cases) {
        CalculatorParser parser;
        std::istringstream in(c.text);
        std::ostringstream messages;
        parser.switch_streams(&in, &messages);
        parser.yy_start = start_condition_for_base(1);
        ASSERT_EQ(parser.yyparse(), 0) << c.name;
        std::vector<const zelk::type_t<zelk::assignment> *> assignments;
        for (const auto &statement : zelk::payload_of<zelk::statement_list>(*parser.parse_result.payload))
            if (zelk::is<zelk::assignment>(*statement.first))
                assignments.push_back(static_cast<const zelk::type_t<zelk::assignment> *>(statement.first.get()));
        ASSERT_FALSE(assignments.empty()) << c.name;
        const auto &last = *assignments.back();
        EXPECT_EQ(last.definition, c.outer) << c.name;
        if (c.inner.empty())
            continue;
        // The nested assignment is the left operand of the outer expression.
        const auto &product = zelk::payload_of<zelk::binary_real_node>(*last.payload.second);
        ASSERT_TRUE(zelk::is<zelk::assignment>(*product.second)) << c.name;
        EXPECT_EQ(static_cast<const zelk::type_t<zelk::assignment> &>(*product.second).definition, c.inner) << c.name;
    }
}

}  // namespace
