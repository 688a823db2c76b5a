// The compiled form of a graph's expression: bit for bit what the evaluator
// gives the graph at every sample (the leading double; errors, texts and
// vectors NaN), or no program at all.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/real_program.h"
#include "tests/engine/evaluator_support.h"

using namespace engine_test;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::uint64_t bits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

node_ptr x() { return var('x'); }
node_ptr y() { return var('Y'); }
template <class F, class... A>
node_ptr f(F g, A... args) { return fn(g, args...); }

// Sampled variables as the graph binds them: fresh reals written at each
// sample; other letters hold definitions of their own.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetVariables();
        fastBefore = fastDouble;
        budgetBefore = evaluationBudget;
        variableNode('x') = zelk::make_real(0.0);
        variableNode('y') = zelk::make_real(0.0);
        variableNode('a') = f(builtin_multiply, ni(2), x());           // depends on X
        variableNode('b') = f(builtin_add, var('a'), nf(1, 4));         // through A
        variableNode('c') = ni(3);                                      // constants
        variableNode('d') = nf(2, 3);
        variableNode('e') = f(builtin_add, var('e'), x());              // itself
        variableNode('g') = var('h');
        variableNode('h') = f(builtin_multiply, var('g'), x());         // each other
        variableNode('k') = vec({n(1), n(2)});
    }
    void TearDown() override
    {
        fastDouble = fastBefore;
        evaluationBudget = budgetBefore;
        setEvaluationWatch(nullptr);
        resetVariables();
    }

    // What the graph's callback gives today.
    static double general(const zelk::type& root, int angle, double at, double at2)
    {
        zelk::holder_cast<floating>(variableNode('x').get())->payload = floating(at);
        zelk::holder_cast<floating>(variableNode('y').get())->payload = floating(at2);
        normed result;
        eval_node(result, root, angle, false, 0);
        return zelk::to_floating(result).x0;
    }

    // The compiled value, or the evaluator's where the program hands the
    // sample back, as the graph's callback does.
    static double compiled(const zelk::real_program& program, const zelk::type& root, int angle, double at,
                           double at2)
    {
        double value = 0.0;
        if (program.run(at, at2, value))
            return value;
        return general(root, angle, at, at2);
    }

    bool fastBefore = false;
    long budgetBefore = 0;
};

const double samples[] = {-inf, -1e300, -1e15, -720, -450, -400, -360, -300, -270, -200, -180, -100, -90, -45,
                          -3, -2, -1, -0.75, -0.5, -1e-310, -0.0, 0.0, 1e-310, 0.1, 0.25, 0.5, 2.0 / 3, 1, 1.5,
                          2, 3, 30, 45, 60, 90, 100, 150, 180, 200, 270, 300, 360, 400, 720, 1e15, 1e300, inf, nan};

struct Case {
    const char* name;
    std::function<node_ptr()> tree;
};

// Expressions that compile: every real operator and function, constants of
// each number kind on either side, definitions that depend on X.
std::vector<Case> compiling()
{
    const floating pi = floatingPi;
    return {
        {"sin x + 1:3", [] { return f(builtin_add, f(builtin_sin, x()), nf(1, 3)); }},
        {"1:3 - x", [] { return f(builtin_subtract, nf(1, 3), x()); }},
        {"x * 2:3", [] { return f(builtin_multiply, x(), nf(2, 3)); }},
        {"x / 1:2", [] { return f(builtin_divide, x(), nf(1, 2)); }},
        {"x / (1:3 - 1:3)", [] { return f(builtin_divide, x(), f(builtin_subtract, nf(1, 3), nf(1, 3))); }},
        {"x + 7/2 integers", [] { return f(builtin_add, x(), f(builtin_divide, ni(7), ni(2))); }},
        {"x / 0", [] { return f(builtin_divide, x(), ni(0)); }},
        {"0 / x", [] { return f(builtin_divide, ni(0), x()); }},
        {"x + 2^53+1", [] { return f(builtin_add, x(), ni(9007199254740993LL)); }},
        {"x * pi", [pi] { return f(builtin_multiply, x(), zelk::make_real(pi)); }},
        {"x^2", [] { return f(builtin_pow, x(), ni(2)); }},
        {"x^0.5", [] { return f(builtin_pow, x(), n(0.5)); }},
        {"x^(1:3)", [] { return f(builtin_pow, x(), nf(1, 3)); }},
        {"2^x", [] { return f(builtin_pow, ni(2), x()); }},
        {"x^-1", [] { return f(builtin_pow, x(), f(builtin_negate, ni(1))); }},
        {"sqrt x", [] { return f(builtin_sqrt, x()); }},
        {"sqrt(x - 1)", [] { return f(builtin_sqrt, f(builtin_subtract, x(), ni(1))); }},
        {"ln x", [] { return f(builtin_ln, x()); }},
        {"log x", [] { return f(builtin_log, x()); }},
        {"exp x", [] { return f(builtin_exp, x()); }},
        {"1 / x", [] { return f(builtin_divide, ni(1), x()); }},
        {"sin x", [] { return f(builtin_sin, x()); }},
        {"cos x", [] { return f(builtin_cos, x()); }},
        {"tan x", [] { return f(builtin_tan, x()); }},
        {"asin(x/100)", [] { return f(builtin_asin, f(builtin_divide, x(), ni(100))); }},
        {"asin 2x", [] { return f(builtin_asin, var('a')); }},
        {"acos(x/100)", [] { return f(builtin_acos, f(builtin_divide, x(), ni(100))); }},
        {"atan x", [] { return f(builtin_atan, x()); }},
        {"atan2(x, 3)", [] { return f(builtin_atan2, x(), ni(3)); }},
        {"atan2(1, x)", [] { return f(builtin_atan2, n(1), x()); }},
        {"sinh cosh tanh", [] {
             return f(builtin_add, f(builtin_sinh, x()), f(builtin_multiply, f(builtin_cosh, x()), f(builtin_tanh, x())));
         }},
        {"asinh x", [] { return f(builtin_asinh, x()); }},
        {"acosh x", [] { return f(builtin_acosh, x()); }},
        {"atanh(x/100)", [] { return f(builtin_atanh, f(builtin_divide, x(), ni(100))); }},
        {"abs floor -x", [] { return f(builtin_abs, f(builtin_floor, f(builtin_negate, x()))); }},
        {"x!", [] { return f(builtin_factorial, x()); }},
        {"x! + 1:2", [] { return f(builtin_add, f(builtin_factorial, x()), nf(1, 2)); }},
        {"permutation(x, 2)", [] { return f(builtin_permutation, x(), ni(2)); }},
        {"combination(10, x)", [] { return f(builtin_combination, ni(10), x()); }},
        {"comparisons", [] {
             return f(builtin_add, f(builtin_less, x(), ni(3)),
                      f(builtin_add, f(builtin_equal, x(), ni(0)), f(builtin_greater_equal, x(), nf(1, 2))));
         }},
        {"todegrees(x, 30, 1:2)", [] { return f(builtin_todegrees, x(), ni(30), nf(1, 2)); }},
        {"todegrees(1, x, x)", [] { return f(builtin_todegrees, ni(1), x(), x()); }},
        {"sin(sin(30)) + x", [] { return f(builtin_add, f(builtin_sin, f(builtin_sin, ni(30))), x()); }},
        {"B = 2x + 1:4, B - C", [] { return f(builtin_subtract, var('b'), var('c')); }},
        {"x + D", [] { return f(builtin_add, x(), var('d')); }},
        {"x + (7 mod 3)", [] { return f(builtin_add, x(), f(builtin_mod, ni(7), ni(3))); }},
        {"x * sum K", [] { return f(builtin_multiply, x(), f(builtin_sum, var('k'))); }},
        {"x * dot(K, K)", [] { return f(builtin_multiply, x(), f(builtin_dot, var('k'), var('k'))); }},
        {"constant 5", [] { return ni(5); }},
        {"constant 1:3", [] { return nf(1, 3); }},
        {"x + x", [] { return f(builtin_add, x(), x()); }},
        {"x * y", [] { return f(builtin_multiply, x(), y()); }},
        {"sin x cos y", [] { return f(builtin_multiply, f(builtin_sin, x()), f(builtin_cos, y())); }},
        {"atan2(y, x)", [] { return f(builtin_atan2, y(), x()); }},
        {"y / x + 1:3", [] { return f(builtin_add, f(builtin_divide, y(), x()), nf(1, 3)); }},
    };
}

// Expressions the evaluator alone gives right: state changes, random
// numbers, values that are no reals, references back to themselves.
std::vector<Case> refusing()
{
    return {
        {"(x = 3) * x", [] { return f(builtin_multiply, assign('x', n(3)), x()); }},
        {"ran + x", [] { return f(builtin_add, zelk::make_function(builtin_ran), x()); }},
        {"[x, 1]", [] { return vec({x(), n(1)}); }},
        {"x mod 2", [] { return f(builtin_mod, x(), ni(2)); }},
        {"x + K", [] { return f(builtin_add, x(), var('k')); }},
        {"x + 1/0", [] { return f(builtin_add, x(), f(builtin_divide, ni(1), ni(0))); }},
        {"x + text", [] { return f(builtin_add, x(), text_node("a")); }},
        {"E = E + x", [] { return var('e'); }},
        {"G = H, H = G x", [] { return f(builtin_add, var('g'), x()); }},
        {"statements", [] { return stmts({x()}); }},
        {"cached", [] { return zelk::make_cached(x()); }},
        {"sum [x, 1]", [] { return f(builtin_sum, vec({x(), n(1)})); }},
    };
}

TEST_F(RealProgram, GivesWhatTheEvaluatorGivesBitForBit)
{
    for (const bool fast : {true, false}) {
        fastDouble = fast;
        for (const int angle : {angleDegrees, angleRadians, angleGrads}) {
            for (const Case& c : compiling()) {
                const node_ptr root = c.tree();
                const auto program = zelk::real_program::compile(*root, angle, 'x', 'y');
                ASSERT_TRUE(program) << c.name;
                for (const double at : samples) {
                    for (const double at2 : {0.5, -3.0, 90.0}) {
                        const double want = general(*root, angle, at, at2);
                        const double got = compiled(*program, *root, angle, at, at2);
                        ASSERT_EQ(bits(got), bits(want)) << c.name << " at " << at << ", " << at2 << " angle "
                                                         << angle << " fast " << fast << ": " << got << " against "
                                                         << want;
                    }
                }
            }
        }
    }
}

TEST_F(RealProgram, RefusesWhatOnlyTheEvaluatorGivesRight)
{
    fastDouble = true;
    for (const Case& c : refusing()) {
        const node_ptr root = c.tree();
        EXPECT_FALSE(zelk::real_program::compile(*root, angleRadians, 'x', 'y')) << c.name;
    }
    // Y is no sampled variable of a curve: its own reference comes back.
    const node_ptr curve = f(builtin_add, y(), x());
    variableNode('y') = curve;
    EXPECT_FALSE(zelk::real_program::compile(*curve, angleRadians, 'x'));
    // An angle unit the evaluator does not know.
    EXPECT_FALSE(zelk::real_program::compile(*x(), 7, 'x'));
}

// A sample where an exact fraction meets a whole number stays exact in the
// value arithmetic; the program hands exactly those back.
TEST_F(RealProgram, HandsBackWholeNumbersMeetingFractions)
{
    fastDouble = true;
    const node_ptr root = f(builtin_add, f(builtin_sin, x()), nf(1, 3));
    const auto program = zelk::real_program::compile(*root, angleRadians, 'x');
    ASSERT_TRUE(program);
    double value = 0.0;
    EXPECT_FALSE(program->run(0.0, 0.0, value));
    EXPECT_TRUE(program->run(1.0, 0.0, value));
    EXPECT_EQ(value, std::sin(1.0) + 1.0 / 3.0);
}

TEST_F(RealProgram, KeepsTheEvaluatorsLimits)
{
    fastDouble = true;
    // X's own node is one level below the deepest negation.
    const auto chain = [](int length) {
        node_ptr node = x();
        for (int i = 0; i < length; ++i)
            node = f(builtin_negate, node);
        return node;
    };
    const node_ptr deepest = chain(maximumDepth - 1);
    const auto program = zelk::real_program::compile(*deepest, angleRadians, 'x');
    ASSERT_TRUE(program);
    EXPECT_EQ(bits(compiled(*program, *deepest, angleRadians, 2.0, 0.0)),
              bits(general(*deepest, angleRadians, 2.0, 0.0)));
    const node_ptr tooDeep = chain(maximumDepth);
    EXPECT_TRUE(std::isnan(general(*tooDeep, angleRadians, 2.0, 0.0)));
    EXPECT_FALSE(zelk::real_program::compile(*tooDeep, angleRadians, 'x'));

    // sin A + 1 with A = 2 X takes eight steps; a budget of seven refuses it.
    const node_ptr root = f(builtin_add, f(builtin_sin, var('a')), ni(1));
    const auto eight = zelk::real_program::compile(*root, angleRadians, 'x');
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->steps(), 8);
    evaluationBudget = 7;
    EXPECT_TRUE(std::isnan(general(*root, angleRadians, 2.0, 0.0)));
    double value = 0.0;
    EXPECT_FALSE(eight->run(2.0, 0.0, value));
    EXPECT_FALSE(zelk::real_program::compile(*root, angleRadians, 'x'));
    evaluationBudget = 8;
    EXPECT_TRUE(eight->run(2.0, 0.0, value));
    EXPECT_EQ(bits(value), bits(general(*root, angleRadians, 2.0, 0.0)));

    // A program compiled under one setting of the fast-path switch is not
    // run under the other.
    fastDouble = false;
    EXPECT_FALSE(eight->run(2.0, 0.0, value));
}

// The watch is asked after as many steps as the evaluator would have taken,
// and once it stops the work every sample is NaN, as a cancelled evaluation.
TEST_F(RealProgram, CancelStopsSamplingAsOften)
{
    fastDouble = true;
    const node_ptr root = f(builtin_add, f(builtin_sin, x()), nf(1, 3));
    const auto program = zelk::real_program::compile(*root, angleRadians, 'x');
    ASSERT_TRUE(program);
    // The sample at which the watch first stops the work, on each path.
    const auto firstStopped = [&](const std::function<double(double)>& sample) {
        int asked = 0;
        setEvaluationWatch([&asked] { return ++asked == 3; });
        int at = -1;
        for (int i = 0; i < 20000 && at < 0; ++i)
            if (std::isnan(sample(0.001 * i + 0.5)))
                at = i;
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(std::isnan(sample(0.5)));
        EXPECT_TRUE(evaluationStopped());
        setEvaluationWatch(nullptr);
        return at;
    };
    const int general_at = firstStopped([&](double at) { return general(*root, angleRadians, at, 0.0); });
    const int compiled_at = firstStopped([&](double at) { return compiled(*program, *root, angleRadians, at, 0.0); });
    EXPECT_GT(general_at, 0);
    EXPECT_EQ(compiled_at, general_at);
}

} // namespace
