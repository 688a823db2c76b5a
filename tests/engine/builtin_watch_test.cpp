// The watch inside long built-ins: one call over a large vector or matrix is
// stopped between its own steps, ends as "Cancelled" with nothing of its
// work left in the result, and gives the same value as ever when not stopped.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/arithmetic.h"
#include "engine/matrix.h"
#include "tests/engine/evaluator_support.h"

using namespace engine_test;

namespace {

using rows = zelk::vector<normed>;

normed square(std::size_t n, const std::function<normed(std::size_t, std::size_t)>& element)
{
    rows m;
    for (std::size_t i = 0; i < n; ++i) {
        rows row;
        for (std::size_t j = 0; j < n; ++j)
            row.push_back(element(i, j));
        m.push_back(normed(std::move(row)));
    }
    return normed(std::move(m));
}

// Elimination of a lower triangle keeps its exact parts small.
normed lower_triangle(std::size_t n, const normed& diagonal)
{
    return square(n, [&](std::size_t i, std::size_t j) { return i == j ? diagonal : i > j ? I(1) : I(0); });
}

normed values(std::size_t n)
{
    rows v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(R(static_cast<double>((i * 7919) % n) / 8 - 300));
    return normed(std::move(v));
}

// Close to 1, so that their product stays finite.
normed near_one(std::size_t n)
{
    rows v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(R(1 + static_cast<double>((i * 7919) % n) / 1e6 - 0.005));
    return normed(std::move(v));
}

normed pairs(std::size_t n)
{
    const normed v = values(n + 1);
    rows p;
    for (std::size_t i = 0; i < n; ++i)
        p.push_back(V({v.elements()[i], v.elements()[i + 1]}));
    return normed(std::move(p));
}

class BuiltinWatch : public ::testing::Test {
protected:
    void TearDown() override { setEvaluationWatch(nullptr); }

    // A watch that stops the work at its stop_at-th turn (never for 0).
    void watch(int stop_at)
    {
        asked = 0;
        setEvaluationWatch([this, stop_at] { return ++asked == stop_at; });
    }

    int asked = 0;
};

TEST_F(BuiltinWatch, StopsOneLongCallBetweenItsSteps)
{
    const normed v = values(10000);
    const normed p = pairs(10000);
    const normed integers = square(24, [](std::size_t i, std::size_t j) { return I((i * 5 + j * 3) % 7 - 3); });
    const normed mixed = square(24, [](std::size_t i, std::size_t j) {
        return (i + j) % 2 ? I(static_cast<long long>(i) - 4) : F(static_cast<double>(j) + 1, 3);
    });
    const normed halves = lower_triangle(40, F(1, 2));
    const normed twos = lower_triangle(80, R(2));
    // Whole numbers past 2^100 and fractions of parts past 2^90, which only
    // the elimination modulo primes works out exactly.
    const normed wide = square(24, [](std::size_t i, std::size_t j) {
        return i == j ? R(1) : i > j ? R(std::ldexp(static_cast<double>((i * 7 + j * 13) % 23) + 1, 100)) : R(0);
    });
    const normed wide_fractions = square(12, [](std::size_t i, std::size_t j) {
        const floating denominator(std::ldexp(1.0, 90), static_cast<double>(2 * (i + j) + 1), 0.0, 0.0);
        return normed(zelk::fraction(floating(static_cast<double>((i * 7 + j * 13) % 23) + 1), denominator));
    });
    const normed reals = square(40, [](std::size_t i, std::size_t j) { return R(1.0 / (1 + i + j) + (i == j)); });
    // Elements that are matrices: their products are the elements' own work.
    const normed nested = V({I(1), integers});
    struct Case {
        const char* name;
        std::function<normed()> call;
    };
    const Case cases[] = {
        {"sum", [&] { return builtin_sum(v); }},
        {"product", [&] { return builtin_product(near_one(10000)); }},
        {"variance", [&] { return builtin_variance(v); }},
        {"median", [&] { return builtin_median(v); }},
        {"sort", [&] { return builtin_sort(v); }},
        {"dot product", [&] { return builtin_dot(v.elements(), v.elements()); }},
        {"merge", [&] { return builtin_merge(v, v); }},
        {"transpose", [&] { return builtin_transpose(p); }},
        {"covariance", [&] { return builtin_covariance(p); }},
        {"sum of x times y", [&] { return builtin_sumxy(p); }},
        {"correlation", [&] { return builtin_correlation(p); }},
        {"length of a vector", [&] { return zelk::apply_unary(builtin_abs, v); }},
        {"function of each element", [&] { return zelk::apply_unary(builtin_sin, v); }},
        {"integer function of each element", [&] { return zelk::apply_unary_integer(builtin_not, v); }},
        {"element by element", [&] { return zelk::apply_binary(builtin_subtract, v, v); }},
        {"product of integer matrices", [&] { return zelk::matrix_product(integers, integers); }},
        {"product of mixed matrices", [&] { return zelk::matrix_product(mixed, integers); }},
        // Ten thousand rows times a 2 x 2: too small to be split over
        // threads, its laying out is the work.
        {"product of real matrices", [&] { return zelk::matrix_product(p, V({V({R(2), R(0)}), V({R(0), R(3)})})); }},
        {"power of a vector", [&] { return zelk::matrix_power(v, floating(2.0)); }},
        {"first power of a vector", [&] { return zelk::matrix_power(v, floating(1.0)); }},
        {"power of a matrix", [&] { return zelk::matrix_power(integers, floating(3.0)); }},
        {"exact determinant", [&] { return zelk::determinant(halves); }},
        {"whole determinant", [&] { return zelk::determinant(twos); }},
        {"real determinant", [&] { return zelk::determinant(reals); }},
        {"exact inverse", [&] { return zelk::inverse(lower_triangle(24, F(1, 2))); }},
        {"wide exact determinant", [&] { return zelk::determinant(wide); }},
        {"wide exact inverse", [&] { return zelk::inverse(wide); }},
        {"wide exact inverse of fractions", [&] { return zelk::inverse(wide_fractions); }},
        {"real inverse", [&] { return zelk::inverse(square(20, [](std::size_t i, std::size_t j) {
                                       return R(1.0 / (1 + i + j) + (i == j));
                                   })); }},
        {"adjugate", [&] { return zelk::adjugate(lower_triangle(12, I(2))); }},
        {"vector of matrices by element", [&] { return zelk::apply_binary(builtin_multiply, nested, nested); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setEvaluationWatch(nullptr);
        const std::string whole = show(c.call());
        ASSERT_EQ(whole.find("Cancelled"), std::string::npos) << whole;

        watch(0);
        EXPECT_EQ(show(c.call()), whole);
        EXPECT_GE(asked, 2) << "too small to be stopped within the call";

        watch(2);
        EXPECT_EQ(show(c.call()), "Cancelled");
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(evaluationStopped());
    }
}

// Sorting passes over the elements three times at least (their keys, the
// sort in runs, the copy into the result) besides its merges: each pass is
// watched as it goes, so the watch turns at least once in every 4096
// elements of each, and a stop in the first pass ends the call like any
// other.
TEST_F(BuiltinWatch, EveryPassOfASortIsWatched)
{
    const std::size_t n = 100000;
    const normed v = values(n);
    watch(0);
    const std::string whole = show(builtin_sort(v));
    EXPECT_GE(asked, static_cast<int>(3 * n / watchInterval));
    watch(2);
    EXPECT_EQ(show(builtin_sort(v)), "Cancelled");
    EXPECT_EQ(asked, 2);
    watch(0);
    EXPECT_EQ(show(builtin_sort(v)), whole);
}

// The median is picked from the sorted order without sorting: the same
// element as the sort puts in the middle, equal values of other kinds
// (integers, fractions, reals) and values that are no numbers included, and
// the watch stops it like the sort.
TEST_F(BuiltinWatch, MedianIsTheMiddleOfTheSort)
{
    const auto by_sort = [](const normed& v) {
        const normed sorted = builtin_sort(v);
        const rows& e = sorted.elements();
        const std::size_t n = e.size();
        return n % 2 == 1 ? e[n / 2]
                          : zelk::value_divide(zelk::value_add(e[n / 2 - 1], e[n / 2]), normed(floating(2.0)));
    };
    rows ties;
    for (int i = 0; i < 41; ++i)
        ties.push_back(i % 3 == 0 ? I(i % 5) : i % 3 == 1 ? F(2.0 * (i % 5), 2) : R(static_cast<double>(i % 5)));
    rows with_texts = ties;
    with_texts.push_back(T("text"));
    with_texts.push_back(V({I(1)}));
    const normed cases[] = {V({I(3)}), V({I(3), I(4)}), V({I(4), I(3), I(4), I(3)}), normed(ties), normed(with_texts),
                            values(9999), values(10000)};
    for (const normed& v : cases) {
        SCOPED_TRACE(show(v).substr(0, 60));
        EXPECT_EQ(show(builtin_median(v)), show(by_sort(v)));
        EXPECT_EQ(builtin_median(v).which(), by_sort(v).which());
    }
    watch(2);
    EXPECT_EQ(show(builtin_median(values(100000))), "Cancelled");
}

// The statistics of pairs walk the pairs once to see what they hold before
// their two passes over the deviations: all three are watched, so the watch
// turns at least once in every 4096 pairs of each.
TEST_F(BuiltinWatch, EveryPassOverPairsIsWatched)
{
    const std::size_t n = 100000;
    const normed p = pairs(n);
    for (normed (*statistic)(const normed&) : {builtin_alpha, builtin_beta, builtin_covariance, builtin_correlation}) {
        watch(0);
        const std::string whole = show(statistic(p));
        EXPECT_GE(asked, static_cast<int>(3 * n / watchInterval) - 2) << whole;
        watch(1);
        EXPECT_EQ(show(statistic(p)), "Cancelled");
    }
}

// The exact sums of fractions with wide denominators grow with every pair,
// to hundreds of thousands of bits for a few hundred pairs: the watch
// counts the limbs the sums hold, so that it turns while they grow, not
// once in thousands of pairs, and a stop there ends the call like any other.
TEST_F(BuiltinWatch, ExactSumsAreWatchedByTheirSize)
{
    rows data;
    for (int k = 0; k < 300; ++k) {
        // k + 1 over 2^90 + 2k + 1, on the line y = x: its intercept, 0,
        // is the difference of terms far larger, worked out exactly.
        const floating denominator(std::ldexp(1.0, 90), static_cast<double>(2 * k + 1), 0.0, 0.0);
        const normed x(zelk::fraction(floating(static_cast<double>(k + 1)), denominator));
        data.push_back(V({x, x}));
    }
    const normed p(std::move(data));
    watch(0);
    const std::string whole = show(builtin_alpha(p));
    EXPECT_GE(asked, 20) << whole;
    watch(asked / 2);
    EXPECT_EQ(show(builtin_alpha(p)), "Cancelled");
    watch(0);
    EXPECT_EQ(show(builtin_alpha(p)), whole);
}

// After the exact sums, the statistics multiply them with each other: sums
// of millions of bits for thousands of pairs, each product a while. Each
// product is a step of its own, the watch asked after it, so that the
// correlation, which multiplies the sums five times more than the
// covariance, turns as many times more over the same pairs, and a stop
// at its last turn, after the products, ends it like any other.
TEST_F(BuiltinWatch, ProductsOfExactSumsAreWatched)
{
    rows data;
    for (int k = 0; k < 1000; ++k) {
        // (k + 1)/(2^200 + 2k + 1) and y = ±x: Σ dx·dy cancels, so that
        // every statistic is worked out exactly, over sums of some 5000
        // limbs.
        const floating denominator(std::ldexp(1.0, 200), static_cast<double>(2 * k + 1), 0.0, 0.0);
        const normed x(zelk::fraction(floating(static_cast<double>(k + 1)), denominator));
        data.push_back(V({x, k % 2 ? zelk::value_subtract(I(0), x) : x}));
    }
    const normed p(std::move(data));
    const auto turns = [&](normed (*statistic)(const normed&)) {
        watch(0);
        const std::string whole = show(statistic(p));
        EXPECT_NE(whole, "Cancelled");
        return asked;
    };
    const int covariance = turns(builtin_covariance);
    EXPECT_GE(turns(builtin_beta), covariance + 2);
    EXPECT_GE(turns(builtin_alpha), covariance + 2);
    const int correlation = turns(builtin_correlation);
    EXPECT_GE(correlation, covariance + 4);
    watch(correlation);
    EXPECT_EQ(show(builtin_correlation(p)), "Cancelled");
}

} // namespace

// The length of a vector sums its squares in quad precision, a second for
// ten million: the sum is watched as it goes, besides the look at the
// elements' kinds, their gathering and the search for the largest before
// it, and a stop in the sum ends the call like any other.
TEST_F(BuiltinWatch, TheSumOfSquaresIsWatched)
{
    const std::size_t n = 100000;
    const normed v = values(n);
    watch(0);
    const std::string whole = show(zelk::apply_unary(builtin_abs, v));
    const int turns = asked;
    EXPECT_GE(turns, static_cast<int>(4 * n / watchInterval) - 2);
    watch(turns - 2);
    EXPECT_EQ(show(zelk::apply_unary(builtin_abs, v)), "Cancelled");
    EXPECT_TRUE(evaluationStopped());
}

// A value of millions of elements freed while long work watches goes a
// block at a time, the watch asked between blocks (not from inside its own
// turn, where it may free values too); without a watch it goes whole. A
// stop there stops the evaluations after it, as at any other turn.
TEST_F(BuiltinWatch, LargeValuesAreFreedBetweenTurns)
{
    const std::size_t n = 4 * zelk::releaseBlock + 10;
    std::optional<normed> p(pairs(3 * zelk::releaseBlock));
    asked = 0;
    setEvaluationWatch([this] {
        ++asked;
        // Freed inside the turn: no turn of its own.
        normed inner = values(3 * zelk::releaseBlock);
        return false;
    });
    { normed v = values(n); }
    EXPECT_EQ(asked, 5);
    // A block of elements that are pairs frees their pairs too.
    asked = 0;
    p.reset();
    EXPECT_EQ(asked, 3);
    setEvaluationWatch(nullptr);
    asked = 0;
    { normed v = values(n); }
    EXPECT_EQ(asked, 0);
    watch(2);
    { normed v = values(n); }
    EXPECT_TRUE(evaluationStopped());
    EXPECT_EQ(asked, 2);
}
