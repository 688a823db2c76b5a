// The evaluator: node kinds, evaluation order, variables and assignment,
// angle units, the percent rule, the recursion limit and the result hook.
#include <pthread.h>

#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/real_product.h"
#include "tests/engine/evaluator_support.h"

using namespace engine_test;

namespace {

class Evaluator : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetVariables();
        documentSaved = true;
        plotVariable = 0;
        printResult = [this](const normed& v) { printed.push_back(show(v)); };
    }
    void TearDown() override
    {
        printResult = nullptr;
        resetVariables();
    }

    std::vector<std::string> printed;
};

TEST_F(Evaluator, StatementListHandsEachValueToTheHook)
{
    EXPECT_EQ(eval_show(stmts({n(1), n(2)})), "");
    EXPECT_EQ(printed, (std::vector<std::string>{"r1", "r2"}));
    // A failing statement does not stop the list.
    printed.clear();
    EXPECT_EQ(eval_show(stmts({fn(builtin_part, n(5), vec({n(1)})), n(3)})), "");
    EXPECT_EQ(printed, (std::vector<std::string>{"Out of Range", "r3"}));
}

TEST_F(Evaluator, WithoutHookStatementsAreDropped)
{
    printResult = nullptr;
    EXPECT_EQ(eval_show(stmts({n(1)})), "");
}

TEST_F(Evaluator, RightOperandFirstExceptDotAndCross)
{
    // The right operand assigns A, so the left one already sees it.
    EXPECT_EQ(eval_show(fn(builtin_add, var('a'), assign('a', n(5)))), "r10");
    resetVariables();
    EXPECT_EQ(eval_show(fn(builtin_mod, var('a'), assign('a', ni(7)))), "i0");
    resetVariables();
    EXPECT_EQ(eval_show(fn(builtin_merge, var('a'), assign('a', vec({n(1)})))), "[r1, r1]");
    resetVariables();
    // Dot and cross products read left to right.
    EXPECT_EQ(eval_show(fn(builtin_dot, vec({assign('a', n(2))}), vec({var('a')}))), "r4");
}

TEST_F(Evaluator, VariablesAreEvaluatedAtEachUse)
{
    eval_show(assign('Y', fn(builtin_multiply, var('X'), n(2))));
    eval_show(assign('x', n(3)));
    EXPECT_EQ(eval_show(var('y')), "r6");
    eval_show(assign('X', n(4)));
    EXPECT_EQ(eval_show(var('Y')), "r8");
    EXPECT_EQ(eval_show(*&valueStore['y'] == variableNode('Y') ? var('y') : n(0)), "r8");
}

TEST_F(Evaluator, FailingAssignmentKeepsTheOldDefinition)
{
    eval_show(assign('A', n(5), u"5"));
    documentSaved = true;
    EXPECT_EQ(eval_show(assign('a', fn(builtin_add, var('A'), n(1)))), "Recursive Expression");
    EXPECT_EQ(eval_show(var('a')), "r5");
    EXPECT_EQ(valueTexts['a'], u"5");
    EXPECT_TRUE(documentSaved);
}

// Regression: a variable that refers to itself twice fails at the first
// recursion error instead of evaluating both branches at every level.
TEST_F(Evaluator, DoubleSelfReferenceFailsFast)
{
    const node_ptr cases[] = {
        fn(builtin_pow, var('x'), var('x')),
        vec({var('x'), var('x')}),
        fn(builtin_merge, var('x'), var('x')),
        fn(builtin_or, var('x'), var('x')),
        fn(builtin_todegrees, var('x'), var('x'), var('x')),
        fn(builtin_dot, var('x'), var('x')),
    };
    for (const node_ptr& expression : cases) {
        EXPECT_EQ(eval_show(assign('x', expression)), "Recursive Expression");
        EXPECT_EQ(eval_show(var('x')), "r0");
    }
    EXPECT_EQ(eval_show(fn(builtin_add, assign('x', fn(builtin_add, var('x'), var('x'))), n(1)), angleRadians, true),
              "Recursive Expression");
}

// Regression: definitions that each use the previous one many times would
// take 10^25 evaluations; the statement fails instead, and the next one runs.
TEST_F(Evaluator, MultiplyingDefinitionsAreBounded)
{
    valueStore['a'] = n(1);
    for (char letter = 'b'; letter <= 'z'; ++letter) {
        node_ptr sum = var(letter - 1);
        for (int i = 1; i < 10; ++i)
            sum = fn(builtin_add, sum, var(letter - 1));
        valueStore[static_cast<int>(letter)] = sum;
    }
    EXPECT_EQ(eval_show(var('e')), "r10000");
    EXPECT_EQ(eval_show(stmts({var('z'), var('d')})), "");
    EXPECT_EQ(printed, (std::vector<std::string>{"Too Many Steps", "r1000"}));
    EXPECT_EQ(eval_show(vec({n(1), var('z')})), "Too Many Steps");
}

TEST_F(Evaluator, AssignmentSetsPlotVariableAndDocumentFlag)
{
    eval_show(assign('Y', fn(builtin_sin, var('X')), u"sin(X)"));
    EXPECT_EQ(plotVariable, 'y');
    EXPECT_FALSE(documentSaved);
    EXPECT_EQ(valueTexts['y'], u"sin(X)");
    eval_show(assign('X', n(3)));
    EXPECT_EQ(plotVariable, 'y');
}

// A stored tree that assigns again later («Y=(X=3)*X» drawn, traced or
// evaluated) writes the text its own assignment was written with.
TEST_F(Evaluator, DefinitionTextTravelsWithTheAssignment)
{
    eval_show(assign('Y', fn(builtin_multiply, assign('X', n(3), u"3"), var('X')), u"(X=3)*X"));
    eval_show(assign('X', n(5), u"5"));
    EXPECT_EQ(valueTexts['x'], u"5");
    eval_show(var('Y'));
    EXPECT_EQ(valueTexts['x'], u"3");
    EXPECT_EQ(valueTexts['y'], u"(X=3)*X");
    // A node made without its text stands for its value.
    eval_show(assign('B', ni(7)));
    EXPECT_EQ(valueTexts['b'], u"7");
}

// Regression: «x++» stores a definition that reloads to the same value, and
// «result(e)» on its own is e's value.
TEST_F(Evaluator, CachedValues)
{
    eval_show(assign('X', n(5)));
    const node_ptr increment = assign('x', zelk::make_cached(fn(builtin_add, var('x'), n(1))));
    EXPECT_EQ(eval_show(increment), "r6");
    EXPECT_EQ(eval_show(var('X')), "r6");
    EXPECT_EQ(valueTexts['x'].str().substr(0, 2), u"6.");
    // A real that is no short decimal reloads to the same quad-double.
    eval_show(assign('T', zelk::make_cached(fn(builtin_divide, n(1), n(3)))));
    const std::u16string thirdText = valueTexts['t'];
    const std::string third(thirdText.begin(), thirdText.end());
    floating reloaded;
    ASSERT_EQ(floating::read(third.c_str(), reloaded), 0) << third;
    EXPECT_EQ(reloaded, divide(floating(1.0), floating(3.0))) << third;
    EXPECT_EQ(eval_show(zelk::make_cached(fn(builtin_multiply, n(3), n(4)))), "r12");
    // One increment node used three times counts on from its own result.
    EXPECT_EQ(eval_show(vec({increment, increment, increment})), "[r7, r8, r9]");

    eval_show(assign('F', zelk::make_cached(nf(1, 3))));
    EXPECT_EQ(valueTexts['f'], u"1:3");
    eval_show(assign('V', zelk::make_cached(vec({ni(-2), n(0.5)}))));
    EXPECT_EQ(valueTexts['v'].str().substr(0, 6), u"[-2, 5");
}

TEST_F(Evaluator, AngleUnits)
{
    const struct {
        int angle;
        node_ptr node;
        double expected;
    } cases[] = {
        {angleDegrees, fn(builtin_sin, n(90)), 1.0},
        {angleRadians, fn(builtin_sin, fn(builtin_divide, zelk::make_real(floatingPi), n(2))), 1.0},
        {angleGrads, fn(builtin_sin, n(100)), 1.0},
        {angleDegrees, fn(builtin_cos, ni(60)), 0.5},
        {angleDegrees, fn(builtin_asin, n(1)), 90.0},
        {angleRadians, fn(builtin_asin, n(1)), 1.5707963267948966},
        {angleGrads, fn(builtin_asin, n(1)), 100.0},
        {angleDegrees, fn(builtin_atan2, n(1), n(1)), 45.0},
        {angleRadians, fn(builtin_atan2, n(1), n(-1)), 2.356194490192345},
        {angleDegrees, fn(builtin_atan, n(1)), 45.0},
    };
    for (const auto& c : cases) {
        const normed v = eval_node(*c.node, c.angle);
        ASSERT_TRUE(v.is_real()) << show(v);
        EXPECT_NEAR(v.real().x0, c.expected, 1e-15 * std::fabs(c.expected)) << show(v);
    }
    EXPECT_EQ(eval_show(fn(builtin_sin, n(1)), 3), "Internal Fault");
    EXPECT_EQ(eval_show(fn(builtin_add, n(1), n(1)), 3), "r2");
    EXPECT_EQ(eval_show(fn(builtin_sinh, n(0)), 3), "r0");
}

TEST_F(Evaluator, PolarAndRectangularConvertTheAngle)
{
    EXPECT_EQ(eval_show(fn(builtin_polar, vec({n(0), n(1)})), angleDegrees), "[r1, r90]");
    // Regression: the quadrant of the point is kept.
    EXPECT_EQ(eval_show(fn(builtin_polar, vec({n(-1), n(0)})), angleDegrees), "[r1, r180]");
    EXPECT_EQ(eval_show(fn(builtin_polar, vec({n(1), n(1)})), angleGrads), "[r1.4142135623731, r50]");
    const normed r = eval_node(*fn(builtin_rectangular, vec({n(2), n(90)})), angleDegrees);
    ASSERT_EQ(r.elements().size(), 2u);
    EXPECT_NEAR(r.elements()[0].real().x0, 0.0, 1e-30);
    EXPECT_EQ(show(r.elements()[1]), "r2");
    EXPECT_EQ(eval_show(fn(builtin_polar, vec({n(1), n(2), n(3)})), angleDegrees), "Invalid Type");
    EXPECT_EQ(eval_show(fn(builtin_rectangular, n(5)), angleDegrees), "Invalid Type");
}

TEST_F(Evaluator, PercentRule)
{
    const struct {
        binary_real f;
        const char* expected;
    } cases[] = {{builtin_add, "r55"}, {builtin_subtract, "r45"}, {builtin_multiply, "r250"}, {builtin_divide, "r10"}};
    for (const auto& c : cases)
        EXPECT_EQ(eval_show(fn(c.f, n(50), n(10)), angleRadians, true), c.expected);
    EXPECT_EQ(eval_show(fn(builtin_pow, n(2), n(3)), angleRadians, true), "r8");
    // The left operand goes first under the percent rule.
    EXPECT_EQ(eval_show(fn(builtin_add, assign('a', n(50)), var('a')), angleRadians, true), "r75");
    // The share of a matrix is the product in the written order, A·B, not B·A.
    const auto a = [] { return vec({vec({n(100), n(200)}), vec({n(300), n(400)})}); };
    const auto swap = [] { return vec({vec({n(0), n(1)}), vec({n(1), n(0)})}); };
    EXPECT_EQ(eval_show(fn(builtin_add, a(), swap()), angleRadians, true), "[[r102, r201], [r304, r403]]");
}

TEST_F(Evaluator, ProductsCheckTheirOperands)
{
    EXPECT_EQ(eval_show(fn(builtin_dot, vec({n(1), n(2)}), vec({n(3)}))), "Invalid Type");
    EXPECT_EQ(eval_show(fn(builtin_dot, vec({n(1), n(2), n(3)}), vec({n(4), n(5), n(6)}))), "r32");
    EXPECT_EQ(eval_show(fn(builtin_dot, n(1), vec({n(3)}))), "Invalid Type");
    EXPECT_EQ(eval_show(fn(builtin_cross, vec({n(1), n(2)}), vec({n(3), n(4)}))), "Invalid Type");
    EXPECT_EQ(eval_show(fn(builtin_cross, vec({n(1), n(0), n(0)}), vec({n(0), n(1), n(0)}))), "[r0, r0, r1]");
    // Regression: an operand's own error reaches the user unchanged.
    EXPECT_EQ(eval_show(fn(builtin_dot, fn(builtin_part, n(9), vec({n(1)})), vec({n(3)}))), "Out of Range");
    EXPECT_EQ(eval_show(fn(builtin_cross, vec({n(1)}), fn(builtin_part, n(9), vec({n(1)})))), "Out of Range");
}

TEST_F(Evaluator, LiteralsAndVectorLiterals)
{
    EXPECT_EQ(eval_show(ni(-3)), "i-3");
    EXPECT_EQ(eval_show(nf(2, 4)), "f1/2");
    EXPECT_EQ(eval_show(vec({n(1), fn(builtin_part, n(4), vec({n(1)})), ni(2)})), "[r1, Out of Range, i2]");
    EXPECT_EQ(eval_show(fn(builtin_ran)).substr(0, 1), "r");
}

TEST_F(Evaluator, NodesWithoutRulesAreZeroAndEvaluateNothing)
{
    const node_ptr side_effect = assign('q', n(9));
    const node_ptr nodes[] = {
        zelk::make_node(zelk::if_node(side_effect, side_effect, node_ptr(nullptr))),
        zelk::make_node(zelk::loop_node(side_effect, side_effect, side_effect, side_effect)),
        zelk::make_node(zelk::letter_integer_node('a', 3)),
        node_ptr(new zelk::type_t<void>()),
    };
    for (const node_ptr& node : nodes)
        EXPECT_EQ(eval_show(node), "r0");
    EXPECT_EQ(eval_show(var('q')), "r0");
}

// Regression: todegrees(d, m, s) is the angle in degrees, not 0.
TEST_F(Evaluator, ThreeArgumentFunction)
{
    EXPECT_EQ(eval_show(fn(builtin_todegrees, n(10), n(30), n(36))), "r10.51");
    EXPECT_EQ(eval_show(fn(builtin_todegrees, n(1), fn(builtin_part, n(2), vec({n(1)})), n(0))), "Out of Range");
    EXPECT_EQ(eval_show(fn(builtin_todegrees, n(1), vec({n(1)}), n(0))), "Invalid Type");
}

// While the fast path is on, graph sampling computes in plain doubles.
TEST_F(Evaluator, FastPathComputesWithDoubles)
{
    valueStore['x'] = n(0.7);
    const node_ptr curve = fn(builtin_add, fn(builtin_multiply, fn(builtin_sin, var('x')),
                                             fn(builtin_exp, fn(builtin_divide, fn(builtin_negate, var('x')), n(10)))),
                              fn(builtin_divide, fn(builtin_pow, var('x'), n(2)), n(7)));
    fastDouble = true;
    const normed fast = eval_node(*curve, angleRadians);
    fastDouble = false;
    const normed quad = eval_node(*curve, angleRadians);
    const double direct = std::sin(0.7) * std::exp(-0.7 / 10) + std::pow(0.7, 2) / 7;
    ASSERT_TRUE(fast.is_real());
    EXPECT_EQ(fast.real().x1, 0.0);
    EXPECT_NEAR(fast.real().x0, direct, 1e-15);
    EXPECT_NE(quad.real().x1, 0.0);
    EXPECT_NEAR(quad.real().x0, direct, 1e-15);
}

// Releasing a calculation's tree keeps only what the variables hold.
TEST_F(Evaluator, ReleasedTreeKeepsStoredDefinitions)
{
    const node_ptr expression = fn(builtin_add, n(1), n(2));
    node_ptr root = stmts({assign('k', expression), n(4)});
    eval_show(root);
    EXPECT_EQ(expression->count, 3);
    root = node_ptr(nullptr);
    EXPECT_EQ(expression->count, 2);
    valueStore['k'] = node_ptr(nullptr);
    EXPECT_EQ(expression->count, 1);
}

node_ptr chain(int levels)
{
    // levels nodes in a line: negations down to a literal.
    node_ptr node = n(1);
    for (int i = 1; i < levels; ++i)
        node = fn(builtin_negate, node);
    return node;
}

TEST_F(Evaluator, DepthLimit)
{
    // Below the statement list (depth 0) the deepest node may lie at depth 1000.
    eval_show(stmts({chain(1000)}));
    eval_show(stmts({chain(1001)}));
    EXPECT_EQ(printed, (std::vector<std::string>{"r-1", "Recursive Expression"}));
    EXPECT_EQ(eval_show(chain(1001)), "r1");
    EXPECT_EQ(eval_show(chain(1002)), "Recursive Expression");
}

// The limit's 1000 levels must fit a modest thread stack; the same tree on
// the main thread is covered above. 1000 binary nodes with vectors at the
// leaves and a variable between them exercise the largest frames.
TEST_F(Evaluator, DeepTreeFitsASmallStack)
{
    node_ptr lower = vec({n(1), n(2)});
    for (int i = 0; i < 250; ++i)
        lower = fn(builtin_add, n(1), lower);
    valueStore['d'] = lower;
    node_ptr root = var('d');
    for (int i = 0; i < 748; ++i)
        root = fn(i % 2 ? builtin_add : builtin_subtract, root, n(1));
    struct job {
        node_ptr root;
        std::string result;
    } work{root, ""};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1u << 20);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes,
                             [](void* p) -> void* {
                                 auto* w = static_cast<job*>(p);
                                 w->result = eval_show(w->root);
                                 return nullptr;
                             },
                             &work),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(work.result, "[r251, r252]");
}

} // namespace

// Long work's way out: the watch stops one huge expression as well as a loop
// of small ones, and the stop holds until the watch is set again.
class EvaluatorWatch : public Evaluator {
protected:
    void TearDown() override
    {
        setEvaluationWatch(nullptr);
        Evaluator::TearDown();
    }

    static node_ptr ones(int count)
    {
        zelk::vector<node_ptr> elements;
        for (int i = 0; i < count; ++i)
            elements.push_back(n(1));
        return zelk::make_vector(std::move(elements));
    }
};

TEST_F(EvaluatorWatch, StopsOneHugeExpression)
{
    valueStore['q'] = n(7);
    const node_ptr big = ones(20000);
    struct Case {
        const char* name;
        node_ptr expression;
        std::string value;
    };
    const Case cases[] = {
        {"sum of a long literal", fn(builtin_sum, big), "r20000"},
        {"dot product", fn(builtin_dot, big, big), "r20000"},
        {"operand of an operator", fn(builtin_add, n(1), fn(builtin_sum, big)), "r20001"},
        {"three-argument function", fn(builtin_todegrees, fn(builtin_sum, big), n(0), n(0)), "r20000"},
        {"assignment", assign('q', fn(builtin_sum, big)), "r20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        valueStore['q'] = n(7);
        int asked = 0;
        setEvaluationWatch([&asked] { return ++asked > 1; });
        EXPECT_EQ(eval_show(c.expression), "Cancelled");
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(evaluationStopped());
        EXPECT_EQ(eval_show(var('q')), "Cancelled");
        setEvaluationWatch(nullptr);
        EXPECT_EQ(eval_show(var('q')), "r7");

        setEvaluationWatch([] { return false; });
        EXPECT_EQ(eval_show(c.expression), c.value);
        EXPECT_FALSE(evaluationStopped());
    }
}

TEST_F(EvaluatorWatch, StopsAProductSplitOverThreads)
{
    const struct restore {
        std::size_t split = zelk::realProductSplit;
        unsigned threads = zelk::realProductThreads;
        ~restore()
        {
            zelk::realProductSplit = split;
            zelk::realProductThreads = threads;
        }
    } saved;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    int asked = 0;
    auto watch = [&](int stop_at) {
        asked = 0;
        setEvaluationWatch([&, stop_at] {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            return ++asked == stop_at;
        });
    };

    // Through the evaluator: small enough to leave the evaluator's own turns
    // out, split all the same, and on this thread alone, so that the watch's
    // turns come between known rows.
    zelk::realProductSplit = 0;
    zelk::realProductThreads = 1;
    zelk::vector<node_ptr> rows;
    for (int i = 0; i < 12; ++i) {
        zelk::vector<node_ptr> row;
        for (int j = 0; j < 12; ++j)
            row.push_back(n(i == j ? 2.0 : 0.5));
        rows.push_back(zelk::make_vector(std::move(row)));
    }
    valueStore['a'] = zelk::make_vector(std::move(rows));
    const node_ptr product = fn(builtin_multiply, var('a'), var('a'));
    const std::string whole = eval_show(product);
    ASSERT_EQ(whole.rfind("[[r6.75, r4.5, ", 0), 0u) << whole;
    watch(2);
    EXPECT_EQ(eval_show(product), "Cancelled");
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(evaluationStopped());
    watch(0);
    EXPECT_EQ(eval_show(product), whole);

    // Large enough for the other threads to take rows while this one asks.
    zelk::realProductSplit = saved.split;
    zelk::realProductThreads = 4;
    zelk::vector<normed> large;
    for (int i = 0; i < 96; ++i) {
        zelk::vector<normed> row;
        for (int j = 0; j < 96; ++j)
            row.push_back(R(1.0 / (1 + i + j)));
        large.push_back(normed(std::move(row)));
    }
    const normed m(std::move(large));
    setEvaluationWatch(nullptr);
    const std::string unwatched = show(zelk::apply_binary(builtin_multiply, m, m));
    watch(0);
    EXPECT_EQ(show(zelk::apply_binary(builtin_multiply, m, m)), unwatched);
    watch(1);
    EXPECT_EQ(show(zelk::apply_binary(builtin_multiply, m, m)), "Cancelled");
    // Whether this thread comes to ask a second time depends on how fast the
    // others take the rows; if it does, the product stops there.
    watch(2);
    const std::string stopped = show(zelk::apply_binary(builtin_multiply, m, m));
    EXPECT_EQ(stopped == "Cancelled", asked == 2);
    if (asked < 2) {
        EXPECT_EQ(stopped, unwatched);
    }
    EXPECT_FALSE(elsewhere) << "the watch was asked on another thread";
}

TEST_F(EvaluatorWatch, StopsALoopOfSmallEvaluations)
{
    int asked = 0;
    setEvaluationWatch([&asked] { return ++asked == 3; });
    const node_ptr small = fn(builtin_add, n(1), n(1));
    long evaluations = 0;
    while (eval_show(small) == "r2" && evaluations < 100 * watchInterval)
        ++evaluations;
    // Three nodes each: the watch's third turn comes within 3 * (4096 + 1)
    // nodes, though no single evaluation reaches a turn of its own.
    EXPECT_GT(evaluations, 0);
    EXPECT_LE(evaluations, watchInterval + 1);
    EXPECT_EQ(asked, 3);

    EXPECT_EQ(eval_show(stmts({small, small})), "Cancelled");
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(checkEvaluationWatch());
    EXPECT_EQ(asked, 3);
}
