// The built-in function library: scalar callbacks, integer operators, vector
// and matrix functions and statistics, each with its error cases.
#include <climits>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/evaluator_support.h"

using namespace engine_test;

namespace {

double real_of(const floating& x)
{
    return x.x0 + x.x1;
}

// The cases run from 0! = 1 upward. Non-integers and negatives give NaN. 170! is the largest
// factorial still finite in a double; from 171 upward, and for infinity itself, the result is
// infinity.
TEST(ScalarFunctions, Factorial)
{
    EXPECT_EQ(builtin_factorial(floating(5.0)).x0, 120.0);
    EXPECT_EQ(builtin_factorial(floating(0.0)).x0, 1.0);
    EXPECT_EQ(builtin_factorial(floating(1.0)).x0, 1.0);
    EXPECT_TRUE(isnan(builtin_factorial(floating(1.5))));
    EXPECT_TRUE(isnan(builtin_factorial(floating(-3.0))));
    EXPECT_FALSE(isinf(builtin_factorial(floating(170.0))));
    EXPECT_TRUE(isinf(builtin_factorial(floating(171.0))));
    EXPECT_TRUE(isinf(builtin_factorial(floating(1e300))));
    EXPECT_TRUE(isinf(builtin_factorial(floatingInf)));
}

// Regression: counting functions multiply instead of dividing factorials,
// so large arguments stay finite and exact.
TEST(ScalarFunctions, PermutationAndCombination)
{
    // Each case follows from n!/(n-k)! and n!/(k!(n-k)!), e.g. P(5,2) = 5·4 = 20 and C(5,2) = 20/2
    // = 10. A k larger than n, a non-integer or a negative argument gives NaN.
    EXPECT_EQ(builtin_permutation(floating(5.0), floating(2.0)).x0, 20.0);
    EXPECT_EQ(builtin_combination(floating(5.0), floating(2.0)).x0, 10.0);
    EXPECT_EQ(builtin_combination(floating(5.0), floating(0.0)).x0, 1.0);
    EXPECT_TRUE(isnan(builtin_combination(floating(5.0), floating(7.0))));
    EXPECT_TRUE(isnan(builtin_permutation(floating(5.5), floating(2.0))));
    EXPECT_TRUE(isnan(builtin_permutation(floating(5.0), floating(-1.0))));
    // C(200, 100) = 90548514656103281165404177077484163874504589675413336841320
    const floating c = builtin_combination(floating(200.0), floating(100.0));
    // The result is compared as a ratio, to within 1e-15, so only its relative error is checked.
    EXPECT_NEAR(c.x0 / 9.054851465610328e58, 1.0, 1e-15);
    // The whole floating values are compared, both parts, so the result must be exact and not
    // merely close.
    EXPECT_EQ(builtin_combination(floating(60.0), floating(30.0)), floating(118264581564861424.0));
    // Arguments too large to count give infinity, not NaN.
    EXPECT_TRUE(isinf(builtin_permutation(floating(1e300), floating(1e299))));
    EXPECT_TRUE(isinf(builtin_combination(floating(1e300), floating(1e299))));
}

TEST(ScalarFunctions, RandomIsAMultipleOfAThousandth)
{
    for (int i = 0; i < 50; ++i) {
        // Each draw must lie in [0, 0.999], and r·1000 must be a whole number to within 1e-9.
        const double r = builtin_ran().x0;
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 0.999);
        EXPECT_NEAR(r * 1000.0, std::round(r * 1000.0), 1e-9);
    }
}

// Seeding again on every call would restart the sequence from the same
// millisecond, so calls in quick succession would repeat one value.
TEST(ScalarFunctions, RandomIsSeededOnce)
{
    // There are only 1000 possible values, so 50 independent draws repeat about 1.2 times on
    // average (50·49/2/1000). Requiring more than 25 distinct values tolerates that, but fails if
    // most draws repeat.
    std::set<double> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(builtin_ran().x0);
    EXPECT_GT(seen.size(), 25u);
}

TEST(ScalarFunctions, ForwardersAndComparisons)
{
    const floating two(2.0), three(3.0);
    EXPECT_EQ(builtin_add(two, three).x0, 5.0);
    EXPECT_EQ(builtin_subtract(two, three).x0, -1.0);
    EXPECT_EQ(builtin_multiply(two, three).x0, 6.0);
    EXPECT_EQ(builtin_pow(two, three).x0, 8.0);
    EXPECT_EQ(builtin_floor(floating(-1.5)).x0, -2.0);
    EXPECT_EQ(builtin_log(floating(1000.0)).x0, 3.0);
    EXPECT_NEAR(real_of(builtin_ln(floatingE)), 1.0, 1e-30);
    EXPECT_NEAR(real_of(builtin_exp(floating(0.0))), 1.0, 0.0);
    EXPECT_EQ(builtin_sinh(floating(0.0)).x0, 0.0);
    EXPECT_NEAR(builtin_atanh(floating(0.5)).x0, 0.5493061443340548, 1e-15);
    // Each row holds the expected 0/1 result for a < b, a == b, a > b and for a NaN first
    // argument. A NaN makes every relation false except not-equal, which gives 1.
    const struct {
        binary_real f;
        double lt, eq, gt, nan;
    } relations[] = {
        {builtin_less, 1, 0, 0, 0},         {builtin_less_equal, 1, 1, 0, 0}, {builtin_greater, 0, 0, 1, 0},
        {builtin_greater_equal, 0, 1, 1, 0}, {builtin_equal, 0, 1, 0, 0},     {builtin_not_equal, 1, 0, 1, 1},
    };
    for (const auto& r : relations) {
        EXPECT_EQ(r.f(two, three).x0, r.lt);
        EXPECT_EQ(r.f(two, two).x0, r.eq);
        EXPECT_EQ(r.f(three, two).x0, r.gt);
        EXPECT_EQ(r.f(floatingNaN, two).x0, r.nan);
    }
}

// Each case is (name, function, a, b, expected). The names tie each expected value to the rule it
// checks.
TEST(IntegerOperators, BitwiseShiftsAndRemainder)
{
    // The shift cases show that only the low byte of the count is used. A count of 256 acts as 0
    // and a count of -1 acts as 255. Counts from 64 to 255 clear the value, except that a right
    // shift of a negative value fills with -1. mod takes the sign of a, a zero divisor gives 0,
    // and LLONG_MIN mod -1 gives 0.
    const struct {
        const char* name;
        binary_integer f;
        long long a, b, expected;
    } cases[] = {
        {"and", builtin_and, 12, 10, 8},
        {"or", builtin_or, 12, 10, 14},
        {"xor", builtin_xor, 12, 10, 6},
        {"xnor", builtin_xnor, 12, 10, ~6LL},
        {"mod sign of a", builtin_mod, -7, 3, -1},
        {"mod", builtin_mod, 7, -3, 1},
        {"mod by zero", builtin_mod, 7, 0, 0},
        {"smallest mod -1", builtin_mod, LLONG_MIN, -1, 0},
        {"shl", builtin_shift_left, 1, 3, 8},
        {"shl 64", builtin_shift_left, 1, 64, 0},
        {"shl 256 is 0", builtin_shift_left, 1, 256, 1},
        {"shl into sign", builtin_shift_left, 1, 63, LLONG_MIN},
        {"shl negative", builtin_shift_left, -1, 4, -16},
        {"shr", builtin_shift_right, -8, 1, -4},
        {"shr 70 negative", builtin_shift_right, -8, 70, -1},
        {"shr 70", builtin_shift_right, 8, 70, 0},
        {"shr smallest", builtin_shift_right, LLONG_MIN, 63, -1},
        {"shr count -1 is 255", builtin_shift_right, 1024, -1, 0},
    };
    // The name is streamed into the failure message, so a failing row can be identified among the
    // cases.
    for (const auto& c : cases)
        EXPECT_EQ(c.f(c.a, c.b), c.expected) << c.name;
    EXPECT_EQ(builtin_not(0), -1);
    // not is bitwise complement: ~0 = -1 and ~LLONG_MIN = LLONG_MAX.
    EXPECT_EQ(builtin_not(LLONG_MIN), LLONG_MAX);
}

// One parameter row: a unary vector function, its argument, and the expected text from show.
struct unary_case {
    const char* name;
    unary_vector f;
    normed argument;
    std::string expected;
};

// GoogleTest calls this to print a parameter, so a failure names the case rather than dumping a
// 20,000-element argument.
void PrintTo(const unary_case& c, std::ostream* os) { *os << c.name; }

class VectorFunction : public ::testing::TestWithParam<unary_case> {};

TEST_P(VectorFunction, GivesExpectedValue)
{
    const std::string shown = show(GetParam().f(GetParam().argument));
    const std::string& expected = GetParam().expected;
    // Short expectations are compared directly. The long sort results run to tens of thousands of
    // characters, so they take the path below.
    if (expected.size() < 1000) {
        EXPECT_EQ(shown, expected);
        return;
    }
    // Long texts are compared without printing them whole.
    std::size_t at = 0;
    // at becomes the index of the first differing character, or the shorter length if one text is
    // a prefix of the other.
    while (at < shown.size() && at < expected.size() && shown[at] == expected[at])
        ++at;
    // Only 60 characters from the point of divergence are printed from each side.
    EXPECT_TRUE(shown == expected) << "from character " << at << ": " << shown.substr(at, 60) << "\nexpected: "
                                   << expected.substr(at, 60);
}

// The points (0,1), (1,3) and (2,5) lie exactly on y = 1 + 2x. So alpha is 1, beta is 2 and
// correlation is 1 in the cases that use them.
const normed pairs = V({V({R(0), R(1)}), V({R(1), R(3)}), V({R(2), R(5)})});

// Vectors of 20,000 elements and more, over three of the sort's runs of
// 4096, so that the last merges take the right run in pieces. Each key from
// 0 to 4999 comes four times, as integer, real, integer, real: sorted, each
// key shows its four in that order, as a stable sort keeps them.
constexpr int longKeys = 5000;

// The keys in a scrambled order, four times over.
normed long_scrambled()
{
    // The four copies give 20,000 elements.
    zelk::vector<normed> v;
    for (int copy = 0; copy < 4; ++copy)
        for (int i = 0; i < longKeys; ++i) {
            // 7919 is prime and shares no factor with 5000, so i → i·7919 mod 5000 is a
            // permutation. Each copy therefore holds every key exactly once. For example, i = 1
            // gives 2919.
            const int key = (i * 7919) % longKeys;
            // Even copies are integers and odd copies are reals, so each key's four appear as i,
            // r, i, r in input order.
            v.push_back(copy % 2 ? R(key) : I(key));
        }
    return normed(std::move(v));
}

// Descending, the four of each key side by side: every merge's right run
// goes wholly before its left run.
normed long_descending()
{
    // Keys run from 4999 down to 0, each followed immediately by its other three copies.
    zelk::vector<normed> v;
    for (int key = longKeys - 1; key >= 0; --key)
        for (int copy = 0; copy < 4; ++copy)
            v.push_back(copy % 2 ? R(key) : I(key));
    return normed(std::move(v));
}

// This builds the expected text for both long inputs: keys ascending, each as "iK, rK, iK, rK".
std::string long_sorted()
{
    std::string s = "[";
    for (int key = 0; key < longKeys; ++key) {
        const std::string k = std::to_string(key);
        // The comma separator is omitted only before key 0.
        s += (key ? ", i" : "i") + k + ", r" + k + ", i" + k + ", r" + k;
    }
    return s + "]";
}

// Case names become test names through the lambda at the end, so each must be a valid, unique
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Library, VectorFunction,
    ::testing::Values(
        unary_case{"SortAscending", builtin_sort, V({I(3), R(1), F(5, 2)}), "[r1, f5/2, i3]"},
        // Regression: NaN and texts sort last, in a total order.
        unary_case{"SortNanLast", builtin_sort, V({R(NAN), I(2), T("Out of Range"), I(1)}),
                   "[i1, i2, rnan, Out of Range]"},
        unary_case{"SortLongScrambled", builtin_sort, long_scrambled(), long_sorted()},
        unary_case{"SortLongDescending", builtin_sort, long_descending(), long_sorted()},
        unary_case{"SortNotVector", builtin_sort, R(1), "Invalid Type"},
        unary_case{"SortPassesError", builtin_sort, T("Out of Range"), "Out of Range"},
        unary_case{"Transpose", builtin_transpose, V({V({I(1), I(2), I(3)}), V({I(4), I(5), I(6)})}),
                   "[[i1, i4], [i2, i5], [i3, i6]]"},
        unary_case{"TransposeEmpty", builtin_transpose, V({}), "[]"},
        unary_case{"TransposePlainVector", builtin_transpose, V({I(1), I(2)}), "Invalid Type"},
        unary_case{"TransposeRagged", builtin_transpose, V({V({I(1), I(2)}), V({I(3)})}), "Invalid Type"},
        unary_case{"Length", builtin_length, V({I(7), I(8)}), "r2"},
        unary_case{"LengthEmpty", builtin_length, V({}), "Invalid Type"},
        unary_case{"LengthScalar", builtin_length, I(7), "Invalid Type"},
        unary_case{"PolarRadians", builtin_polar, V({I(1), I(0)}), "[r1, r0]"},
        unary_case{"RectangularRadians", builtin_rectangular, V({I(2), I(0)}), "[r2, r0]"},
        unary_case{"Sum", builtin_sum, V({I(1), I(2), I(3)}), "r6"},
        unary_case{"SumEmpty", builtin_sum, V({}), "r0"},
        unary_case{"Product", builtin_product, V({I(1), I(2), I(3)}), "r6"},
        unary_case{"ProductEmpty", builtin_product, V({}), "r1"},
        unary_case{"Mean", builtin_mean, V({I(1), I(2), I(3)}), "r2"},
        unary_case{"MeanEmpty", builtin_mean, V({}), "rnan"},
        unary_case{"MeanCarriesElementError", builtin_mean, V({I(1), T("Out of Range")}), "Out of Range"},
        unary_case{"MeanNotVector", builtin_mean, I(1), "Invalid Type"},
        unary_case{"MedianOdd", builtin_median, V({I(3), I(1), I(2)}), "i2"},
        // Regression: two integer middle values are averaged as reals.
        unary_case{"MedianEven", builtin_median, V({I(4), I(1), I(3), I(2)}), "r2.5"},
        unary_case{"MedianOne", builtin_median, V({I(7)}), "i7"},
        unary_case{"MedianEmpty", builtin_median, V({}), "Invalid Type"},
        unary_case{"Variance", builtin_variance, V({I(1), I(2), I(3), I(4)}), "r1.66666666666667"},
        unary_case{"VarianceOne", builtin_variance, V({I(5)}), "rnan"},
        unary_case{"VarianceEmpty", builtin_variance, V({}), "Invalid Type"},
        unary_case{"VarianceMle", builtin_variancemle, V({I(1), I(2), I(3), I(4)}), "r1.25"},
        unary_case{"VarianceMleEmpty", builtin_variancemle, V({}), "rnan"},
        unary_case{"SumXY", builtin_sumxy, V({V({I(1), I(2)}), V({I(3), I(4)})}), "r14"},
        unary_case{"SumXYBadRow", builtin_sumxy, V({V({I(1), I(2)}), V({I(3)})}), "Invalid Type"},
        unary_case{"Alpha", builtin_alpha, pairs, "r1"},
        unary_case{"Beta", builtin_beta, pairs, "r2"},
        unary_case{"Correlation", builtin_correlation, pairs, "r1"},
        unary_case{"NegativeCorrelation", builtin_correlation, V({V({I(1), I(2)}), V({I(2), I(1)})}), "r-1"},
        unary_case{"AlphaBadRow", builtin_alpha, V({V({I(1)})}), "Invalid Type"},
        // Regression: covariance is the sample covariance of the pairs.
        unary_case{"Covariance", builtin_covariance, V({V({I(1), I(2)}), V({I(2), I(4)}), V({I(3), I(9)})}),
                   "r3.5"},
        unary_case{"CovarianceBadRow", builtin_covariance, V({I(1), I(2)}), "Invalid Type"},
        unary_case{"ColX", builtin_colx, V({V({I(1), I(2)}), V({I(3), I(4)}), V({I(5), I(6)})}), "[i1, i3, i5]"},
        unary_case{"ColY", builtin_coly, V({V({I(1), I(2)}), V({I(3), I(4)}), V({I(5), I(6)})}), "[i2, i4, i6]"},
        unary_case{"ColXWide", builtin_colx, V({V({I(1), I(2), I(3)})}), "Invalid Type"},
        unary_case{"ColXEmpty", builtin_colx, V({}), "Invalid Type"},
        unary_case{"ColYPassesError", builtin_coly, T("Recursive Expression"), "Recursive Expression"}),
    [](const ::testing::TestParamInfo<unary_case>& info) { return std::string(info.param.name); });

// The absolute value of a vector, its Euclidean length.
normed length(const normed& v)
{
    // The cases expect abs of a vector to be its Euclidean length, e.g. [3, 4] gives r5.
    return zelk::apply_unary(builtin_abs, v);
}

// The statistics and the length over elements of other kinds than reals:
// fractions stay exact, equal fraction coordinates leave no line (not a
// division error), and differences or squares of wide 64-bit integers do
// not wrap around.
const normed equalFractionX = V({V({F(1, 2), I(1)}), V({F(1, 2), I(2)})});
// ±9e18 are near LLONG_MAX (about 9.22e18), so their difference, 1.8e19, does not fit in 64 bits.
// The sample variance has mean 0, so it is (9e18² + 9e18²)/(2 − 1) = 1.62e38.
const normed wideIntegers = V({I(9000000000000000000LL), I(-9000000000000000000LL)});

// Worked values: mean(1/2, 1/3) = 5/12. Beta of (1/2,1) and (1/3,2) is the slope Δy/Δx = 1/(−1/6)
// = −6. The covariance of (±9e18, ±1) is (9e18 + 9e18)/1 = 1.8e19. 3037000500² exceeds LLONG_MAX,
// so the length must not square in integers.
INSTANTIATE_TEST_SUITE_P(
    StatisticsOfOtherKinds, VectorFunction,
    ::testing::Values(
        unary_case{"MeanOfFractions", builtin_mean, V({F(1, 2), F(1, 3)}), "f5/12"},
        unary_case{"VarianceOfFractions", builtin_variance, V({F(1, 2), F(1, 3), F(1, 3)}), "f1/108"},
        unary_case{"BetaOfFractions", builtin_beta, V({V({F(1, 2), I(1)}), V({F(1, 3), I(2)})}), "r-6"},
        unary_case{"BetaOfEqualFractionX", builtin_beta, equalFractionX, "rnan"},
        unary_case{"AlphaOfEqualFractionX", builtin_alpha, equalFractionX, "rnan"},
        unary_case{"CorrelationOfEqualFractionX", builtin_correlation, equalFractionX, "rnan"},
        unary_case{"CorrelationOfEqualFractionY", builtin_correlation, V({V({I(1), F(1, 3)}), V({I(2), F(1, 3)})}),
                   "rnan"},
        unary_case{"VarianceOfWideIntegers", builtin_variance, wideIntegers, "r1.62e+38"},
        unary_case{"CovarianceOfWideIntegers", builtin_covariance,
                   V({V({I(9000000000000000000LL), I(1)}), V({I(-9000000000000000000LL), I(-1)})}), "r1.8e+19"},
        unary_case{"LengthOfWideIntegers", length, V({I(3037000500LL), I(0)}), "r3037000500"},
        unary_case{"LengthOfSmallIntegers", length, V({I(3), I(4)}), "r5"},
        unary_case{"LengthWithAFraction", length, V({F(1, 2), I(0), R(0)}), "r0.5"}),
    [](const ::testing::TestParamInfo<unary_case>& info) { return std::string(info.param.name); });

// merge concatenates two vectors. A non-vector argument gives Invalid Type, and an error text
// argument is passed through.
TEST(VectorFunctions, TwoArgumentFunctions)
{
    EXPECT_EQ(show(builtin_merge(V({I(1)}), V({I(2), I(3)}))), "[i1, i2, i3]");
    EXPECT_EQ(show(builtin_merge(I(1), V({I(2)}))), "Invalid Type");
    EXPECT_EQ(show(builtin_merge(V({}), T("Out of Range"))), "Out of Range");
    // part(index, vector) counts from 0. An index past either end, or on an empty vector, gives
    // Out of Range.
    EXPECT_EQ(show(builtin_part(R(0), V({I(7), I(8)}))), "i7");
    EXPECT_EQ(show(builtin_part(R(2), V({I(7), I(8)}))), "Out of Range");
    EXPECT_EQ(show(builtin_part(R(-1), V({I(7), I(8)}))), "Out of Range");
    EXPECT_EQ(show(builtin_part(R(0), V({}))), "Out of Range");
    EXPECT_EQ(show(builtin_part(R(1e300), V({I(7)}))), "Out of Range");
    // The index must be a whole real. NaN, 0.5, an integer-kind 0 and the fraction 1/1 are all
    // rejected as Invalid Type.
    EXPECT_EQ(show(builtin_part(R(NAN), V({I(7)}))), "Invalid Type");
    EXPECT_EQ(show(builtin_part(R(0.5), V({I(7), I(8)}))), "Invalid Type");
    EXPECT_EQ(show(builtin_part(I(0), V({I(7), I(8)}))), "Invalid Type");
    EXPECT_EQ(show(builtin_part(F(1, 1), V({I(7), I(8)}))), "Invalid Type");
    // The dot product of two empty vectors is the empty sum, r0.
    EXPECT_EQ(show(builtin_dot(V({}).elements(), V({}).elements())), "r0");
    // Each component is worked out: [1,2,3]×[4,5,6] = (2·6−3·5, 3·4−1·6, 1·5−2·4) = (−3, 6, −3).
    EXPECT_EQ(show(normed(builtin_cross(V({I(1), I(2), I(3)}).elements(), V({I(4), I(5), I(6)}).elements()))),
              "[r-3, r6, r-3]");
}

TEST(VectorFunctions, PolarKeepsTheQuadrant)
{
    // Element 0 is the radius and element 1 the angle. For (−1,−1), atan(y/x) alone would give
    // π/4. The expected −3π/4 ≈ −2.356 shows that the quadrant is taken from the signs of both
    // coordinates.
    const normed p = builtin_polar(V({I(-1), I(-1)}));
    ASSERT_TRUE(p.is_vector());
    EXPECT_NEAR(p.elements()[1].real().x0, -2.356194490192345, 1e-15);
    EXPECT_NEAR(p.elements()[0].real().x0, std::sqrt(2.0), 1e-15);
}

} // namespace
