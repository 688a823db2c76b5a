// Value arithmetic and the matrix kernels: kind promotion, element-wise
// application, matrix products and powers, determinants and inverses, and the
// integer corner cases that must never trap.
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/matrix.h"
#include "engine/real_product.h"
#include "tests/engine/evaluator_support.h"

using namespace engine_test;
using zelk::normed;

namespace {

// One row of the parameterised table: the name doubles as the test's name, f is the real function
// apply_binary spreads over the operands, and expected is the show text, whose prefix (i, f, r)
// carries the result's kind, so a right value of the wrong kind fails.
struct binary_case {
    const char* name;
    binary_real f;
    normed a;
    normed b;
    const char* expected;
};

// Googletest prints a failing parameter through this overload, found by argument lookup, so a
// failure names the case instead of dumping the operands' bytes.
void PrintTo(const binary_case& c, std::ostream* os) { *os << c.name; }

class BinaryArithmetic : public ::testing::TestWithParam<binary_case> {};

TEST_P(BinaryArithmetic, GivesExpectedValueAndKind)
{
    const binary_case& c = GetParam();
    // The show text holds both value and kind, so one comparison checks promotion as well as
    // arithmetic, e.g. 1/3 plus the real 2 must come back as the fraction 7/3, not as r2.333….
    EXPECT_EQ(show(zelk::apply_binary(c.f, c.a, c.b)), c.expected);
}

// Shared operands: [[1,2],[3,4]] has determinant 1·4 − 2·3 = −2, which sets the quotient and
// inverse rows below; M2x3 is not square, so its product with itself (3 columns against 2 rows)
// and any quotient by it are refused.
const normed M12_34 = V({V({I(1), I(2)}), V({I(3), I(4)})});
const normed M56_78 = V({V({I(5), I(6)}), V({I(7), I(8)})});
const normed M2x3 = V({V({I(1), I(2), I(3)}), V({I(4), I(5), I(6)})});

// The last argument makes each case's name its test name, so names must be unique identifiers.
// Worked rows: 2^62·4 = 2^64 wraps to 0; LLONG_MIN / −1 gives LLONG_MIN instead of trapping;
// [[1,2],[3,4]]^−1 is the adjugate [[4,−2],[−3,1]] over −2, i.e. [[−2,1],[1.5,−0.5]]; an integer
// exponent works element by element while a real one takes the matrix power; a shorter left vector
// sets the result's length.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BinaryArithmetic,
    ::testing::Values(
        binary_case{"IntegerSumStaysInteger", builtin_add, I(1), I(2), "i3"},
        binary_case{"IntegerProductWraps", builtin_multiply, I(1LL << 62), I(4), "i0"},
        binary_case{"LargestPlusOneWraps", builtin_add, I(LLONG_MAX), I(1), "i-9223372036854775808"},
        binary_case{"IntegerQuotientTruncates", builtin_divide, I(7), I(-2), "i-3"},
        binary_case{"NegativeQuotientTruncates", builtin_divide, I(-7), I(2), "i-3"},
        binary_case{"IntegerDivisionByZero", builtin_divide, I(7), I(0), "Out of Range"},
        binary_case{"SmallestByMinusOne", builtin_divide, I(LLONG_MIN), I(-1), "i-9223372036854775808"},
        binary_case{"IntegerPowerIsReal", builtin_pow, I(2), I(10), "r1024"},
        binary_case{"FractionSum", builtin_add, F(1, 2), F(1, 3), "f5/6"},
        binary_case{"FractionTimesInteger", builtin_multiply, F(1, 2), I(4), "f2/1"},
        binary_case{"FractionPlusNonIntegralReal", builtin_add, F(1, 2), R(0.25), "r0.75"},
        binary_case{"FractionPlusIntegralReal", builtin_add, F(1, 3), R(2), "f7/3"},
        binary_case{"IntegralRealPlusFraction", builtin_add, R(2), F(1, 3), "f7/3"},
        binary_case{"FractionByNegativeFraction", builtin_divide, F(1, 2), F(-1, 3), "f-3/2"},
        binary_case{"FractionByZeroFraction", builtin_divide, F(1, 2), F(0, 1), "Out of Range"},
        binary_case{"FractionByIntegralZero", builtin_divide, F(1, 2), R(0), "Out of Range"},
        binary_case{"IntegerMeetsReal", builtin_add, I(1), R(0.5), "r1.5"},
        binary_case{"VectorPlusScalar", builtin_add, V({I(1), I(2), I(3)}), I(10), "[i11, i12, i13]"},
        binary_case{"ScalarMinusVector", builtin_subtract, I(10), V({I(1), I(2)}), "[i9, i8]"},
        binary_case{"ShorterLeftVector", builtin_add, V({I(1), I(2)}), V({I(10), I(20), I(30)}), "[i11, i22]"},
        // Regression: a shorter right operand must not be read past its end.
        binary_case{"ShorterRightVector", builtin_add, V({I(1), I(2), I(3)}), V({I(10)}), "Invalid Type"},
        binary_case{"EmptyVectorOperand", builtin_add, V({}), V({I(1)}), "Invalid Type"},
        binary_case{"EmptyVectorPlusScalar", builtin_add, V({}), I(1), "[]"},
        binary_case{"LeftTextWins", builtin_subtract, T("Invalid Type"), T("Out of Range"), "Invalid Type"},
        binary_case{"RightTextPasses", builtin_add, I(1), T("Out of Range"), "Out of Range"},
        binary_case{"ErrorStaysInElement", builtin_add, V({I(1), T("Out of Range")}), I(1), "[i2, Out of Range]"},
        binary_case{"MatrixProduct", builtin_multiply, M12_34, M56_78, "[[i19, i22], [i43, i50]]"},
        binary_case{"MismatchedProduct", builtin_multiply, M2x3, M2x3, "Invalid Type"},
        binary_case{"MatrixPowerZero", builtin_pow, M12_34, R(0), "[[i1, i0], [i0, i1]]"},
        binary_case{"MatrixPowerOne", builtin_pow, M12_34, R(1), "[[i1, i2], [i3, i4]]"},
        binary_case{"MatrixPowerTwo", builtin_pow, M12_34, R(2), "[[i7, i10], [i15, i22]]"},
        binary_case{"MatrixPowerFive", builtin_pow, M12_34, R(5), "[[i1069, i1558], [i2337, i3406]]"},
        binary_case{"MatrixPowerHalf", builtin_pow, M12_34, R(1.5), "Invalid Type"},
        binary_case{"MatrixPowerMinusTwo", builtin_pow, M12_34, R(-2), "Invalid Type"},
        binary_case{"MatrixPowerMinusOne", builtin_pow, M12_34, R(-1), "[[r-2, r1], [r1.5, r-0.5]]"},
        binary_case{"PlainVectorPower", builtin_pow, V({I(2), I(3)}), R(3), "[i8, i27]"},
        binary_case{"PlainVectorPowerZero", builtin_pow, V({I(2), I(3)}), R(0), "[i1, i1]"},
        binary_case{"IntegerExponentIsElementwise", builtin_pow, M12_34, I(2), "[[r1, r4], [r9, r16]]"},
        // Regression: a matrix quotient is A times the inverse of B.
        binary_case{"MatrixQuotient", builtin_divide, M12_34, M12_34, "[[r1, r0], [r0, r1]]"},
        binary_case{"QuotientByNonSquare", builtin_divide, M12_34, M2x3, "Invalid Type"},
        binary_case{"QuotientBySingular", builtin_divide, M12_34, V({V({I(1), I(2)}), V({I(2), I(4)})}),
                    "Invalid Type"}),
    [](const ::testing::TestParamInfo<binary_case>& info) { return std::string(info.param.name); });

TEST(IntegerArithmetic, OperatorsOnMixedKindsAndErrors)
{
    // The real 10.9 is cut to 10 before the operator: 1100 & 1010 = 1000, which is 8.
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_and, I(12), R(10.9))), "i8");
    // The fraction 7/2 is cut to 3, and 3 | 4 = 7.
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_or, F(7, 2), I(4))), "i7");
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_xor, V({I(1), I(2)}), I(3))), "[i2, i1]");
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_shift_left, I(1), V({I(1), I(2)}))), "[i2, i4]");
    // A shorter right vector is refused, as with apply_binary, rather than read past its end.
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_and, V({I(1), I(2)}), V({I(3)}))), "Invalid Type");
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_mod, I(7), I(0))), "Out of Range");
    // The quotient LLONG_MIN / −1 would not fit 64 bits; the remainder comes back as 0 without a
    // trap.
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_mod, I(LLONG_MIN), I(-1))), "i0");
    // A text operand is handed through as the result.
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_mod, T("Internal Fault"), I(1))), "Internal Fault");
    // A real whose whole part does not fit 64 bits, or that is undefined,
    // is no 64-bit integer; one just inside the range is taken whole.
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_or, R(1e300), I(0))), "Out of Range");
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_or, R(NAN), I(0))), "Out of Range");
    // 2^63 is one past LLONG_MAX and so is refused, while −2^63 on the next line is exactly
    // LLONG_MIN and is taken whole.
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_or, I(0), R(0x1p63))), "Out of Range");
    EXPECT_EQ(show(zelk::apply_binary_integer(builtin_or, R(-0x1p63), I(0))), "i-9223372036854775808");
    // The fraction 1/0 is infinite and so has no integer.
    EXPECT_EQ(show(zelk::apply_unary_integer(builtin_not, F(1, 0))), "Out of Range");
    // not is the bitwise complement: ~0 = −1 and ~−1 = 0, the real −1 taken as an integer first.
    EXPECT_EQ(show(zelk::apply_unary_integer(builtin_not, V({I(0), R(-1)}))), "[i-1, i0]");
}

TEST(UnaryArithmetic, NegateKeepsKindAndAbsMeasuresVectors)
{
    // Negation wraps like the other integer operations: LLONG_MIN stays itself.
    EXPECT_EQ(show(zelk::apply_unary(builtin_negate, I(LLONG_MIN))), "i-9223372036854775808");
    EXPECT_EQ(show(zelk::apply_unary(builtin_negate, I(5))), "i-5");
    EXPECT_EQ(show(zelk::apply_unary(builtin_negate, F(1, 2))), "f-1/2");
    EXPECT_EQ(show(zelk::apply_unary(builtin_sqrt, I(16))), "r4");
    // The length of [3,4] is √(9+16) = 5, always a real.
    EXPECT_EQ(show(zelk::apply_unary(builtin_abs, V({I(3), I(4)}))), "r5");
    // On a square matrix abs gives the determinant, here −2.
    EXPECT_EQ(show(zelk::apply_unary(builtin_abs, M12_34)), "r-2");
    EXPECT_EQ(show(zelk::apply_unary(builtin_abs, V({}))), "r0");
    // sqrt runs element by element; the text element stays where it was while the others are
    // worked out.
    EXPECT_EQ(show(zelk::apply_unary(builtin_sqrt, V({I(4), T("Out of Range")}))), "[r2, Out of Range]");
}

// An integer becomes a sum of doubles so no bit is lost: LLONG_MAX = 2^63 − 1 is held as x0 = 2^63
// and x1 = −1.
TEST(IntegerToReal, KeepsAllSixtyFourBits)
{
    const floating x = zelk::to_floating(I(LLONG_MAX));
    EXPECT_EQ(x.x0, 9223372036854775808.0);
    EXPECT_EQ(x.x1, -1.0);
    // 2^53 + 1 is past a double's 53 bits: x0 takes 2^53 and x1 the remaining 1.
    const floating y = zelk::to_floating(I((1LL << 53) + 1));
    EXPECT_EQ(y.x0 + 0.0, 9007199254740992.0);
    EXPECT_EQ(y.x1, 1.0);
}

TEST(MatrixKernels, DeterminantAdjugateInverse)
{
    EXPECT_EQ(show(zelk::determinant(M12_34)), "r-2");
    // A 1×1 determinant keeps its element's integer kind, while the 2×2 above comes back real.
    EXPECT_EQ(show(zelk::determinant(V({V({I(5)})}))), "i5");
    EXPECT_EQ(show(zelk::determinant(V({}))), "r0");
    EXPECT_EQ(show(zelk::determinant(M2x3)), "Invalid Type");
    // The product of a diagonal of fractions stays exact: 1/2 · 1/3 = 1/6.
    EXPECT_EQ(show(zelk::determinant(V({V({F(1, 2), I(0)}), V({I(0), F(1, 3)})}))), "f1/6");
    EXPECT_EQ(show(zelk::determinant(V({V({R(2), R(1)}), V({R(1), R(3)})}))), "r5");
    EXPECT_EQ(show(zelk::determinant(V({V({I(1), T("Out of Range")}), V({I(1), I(1)})}))), "Out of Range");
    // Rows of unequal length are refused, never read past their end.
    EXPECT_EQ(show(zelk::determinant(V({V({I(1), I(2)}), V({I(3)})}))), "Invalid Type");
    // For [[a,b],[c,d]] the adjugate is [[d,−b],[−c,a]], kept integer; the inverse below divides
    // it by −2 and is real.
    EXPECT_EQ(show(zelk::adjugate(M12_34)), "[[i4, i-2], [i-3, i1]]");
    EXPECT_EQ(show(zelk::inverse(M12_34)), "[[r-2, r1], [r1.5, r-0.5]]");
    EXPECT_EQ(show(zelk::inverse(V({V({I(1), I(2)}), V({I(2), I(4)})}))), "Invalid Type");
    EXPECT_EQ(show(zelk::inverse(M2x3)), "Invalid Type");
    // The inverse of [[1/2]] stays a fraction, 2/1.
    EXPECT_EQ(show(zelk::inverse(V({V({F(1, 2)})}))), "[[f2/1]]");
    EXPECT_EQ(show(zelk::euclidean_norm(V({I(3), I(4)}))), "r5");
    // Row 0 and column 1 of [[1,2,3],[4,5,6]] are left out, leaving [[4,6]].
    EXPECT_EQ(show(zelk::matrix_minor(M2x3, 0, 1)), "[[i4, i6]]");
}

// Regression: the 1×1 inverse and adjugate are not [[0]].
TEST(MatrixKernels, OneByOneInverse)
{
    // A −1 power of a 1×1 is its inverse: 1/2.
    EXPECT_EQ(show(zelk::apply_binary(builtin_pow, V({V({I(2)})}), R(-1))), "[[r0.5]]");
    EXPECT_EQ(show(zelk::adjugate(V({V({I(2)})}))), "[[i1]]");
}

// Large matrices answer in polynomial time, and huge exponents are either
// computed by squaring or refused, never looped over one by one.
TEST(MatrixKernels, LargeSizesAndExponents)
{
    // 40×40 reals: 2 on the diagonal plus 1/(1+i+j) everywhere else, invertible, so the product
    // with the inverse can be checked against the identity.
    zelk::vector<normed> rows;
    for (int i = 0; i < 40; ++i) {
        zelk::vector<normed> row;
        for (int j = 0; j < 40; ++j)
            row.push_back(R(i == j ? 2.0 : 1.0 / (1 + i + j)));
        rows.push_back(normed(row));
    }
    const normed big(rows);
    EXPECT_TRUE(zelk::determinant(big).is_real());
    const normed inv = zelk::inverse(big);
    ASSERT_TRUE(inv.is_vector());
    const normed identity = zelk::apply_binary(builtin_multiply, big, inv);
    // Two entries of big × inverse are checked within 1e-12: one on the diagonal (near 1), one
    // next to it (near 0).
    EXPECT_NEAR(identity.elements()[7].elements()[7].real().x0, 1.0, 1e-12);
    EXPECT_NEAR(identity.elements()[7].elements()[8].real().x0, 0.0, 1e-12);

    // Integer elements whose exact elimination would outgrow the precision
    // fall back to reals instead of overflowing into NaN.
    std::minstd_rand random(1);
    // The fixed seed above makes this the same 60×60 matrix of integers in [−500, 499] on every
    // run.
    zelk::vector<normed> integers;
    for (int i = 0; i < 60; ++i) {
        zelk::vector<normed> row;
        for (int j = 0; j < 60; ++j)
            row.push_back(I(static_cast<long long>(random() % 1000) - 500));
        integers.push_back(normed(row));
    }
    const normed d = zelk::determinant(normed(integers));
    ASSERT_TRUE(d.is_real());
    // A determinant of NaN or infinity is what the fallback to reals keeps away.
    EXPECT_FALSE(isnan(d.real()) || isinf(d.real()));
    EXPECT_TRUE(zelk::inverse(normed(integers)).is_vector());

    const normed identity2 = V({V({I(1), I(0)}), V({I(0), I(1)})});
    // Reaching 1e18 one multiplication at a time would never end; squaring gets there in about 60
    // steps, and the identity stays integer.
    EXPECT_EQ(show(zelk::apply_binary(builtin_pow, identity2, R(1e18))), "[[i1, i0], [i0, i1]]");
    EXPECT_EQ(show(zelk::apply_binary(builtin_pow, identity2, R(1e300))), "Out of Range");
}

// The product of real matrices is summed element by element through the
// value arithmetic, k from 0 on; that sum is the reference for its digits.
normed summed_product(const normed& a, const normed& b)
{
    zelk::vector<normed> rows;
    for (const normed& row : a.elements()) {
        zelk::vector<normed> r;
        // Columns are counted on b's first row, so b must have at least one row; every case's n is
        // at least 1.
        for (std::size_t j = 0; j < b.elements().front().elements().size(); ++j) {
            // The sum starts at integer 0 and grows through value_add, the same arithmetic any
            // single sum of the evaluator uses.
            normed sum(0LL);
            for (std::size_t k = 0; k < row.elements().size(); ++k)
                sum = zelk::value_add(sum, zelk::value_multiply(row.elements()[k], b.elements()[k].elements()[j]));
            r.push_back(sum);
        }
        rows.push_back(normed(r));
    }
    return normed(rows);
}

// Elements with all four parts in use, whole numbers (whose lower parts are
// zero and cancel), magnitudes where Dekker's split must scale, tiny ones,
// zeros of both signs, and infinities.
floating product_element(std::mt19937_64& random, int mix)
{
    // Draws are in [−2, 2); each of the three lower parts is put about 53 bits below the part
    // before it, so all four carry digits.
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    // One draw a statement: the order in which a call's arguments are
    // evaluated is unspecified, and one seed must be one sequence everywhere.
    const double x0 = u(random);
    const double f1 = u(random);
    const double f2 = u(random);
    const double f3 = u(random);
    const floating full(x0, std::ldexp(x0, -53) * f1 / 2, std::ldexp(x0, -106) * f2 / 4,
                        std::ldexp(x0, -159) * f3 / 8);
    // mix 0 gives full elements, 1 whole numbers round(10·x0) in [−20, 20], 2 full elements scaled
    // by 2^1000, 3 two parts scaled by 2^−900; anything else mixes zeros, negative zeros,
    // infinities of either sign and full elements.
    switch (mix) {
    case 0:
        return full;
    case 1:
        return floating(std::round(x0 * 10));
    case 2:
        return floating(std::ldexp(full.x0, 1000), std::ldexp(full.x1, 1000), std::ldexp(full.x2, 1000),
                        std::ldexp(full.x3, 1000));
    case 3:
        return floating(std::ldexp(full.x0, -900), std::ldexp(full.x1, -900), 0.0, 0.0);
    default:
        // This draw takes from the same engine, so every element after it depends on which branch
        // was taken.
        switch (random() % 5) {
        case 0:
            return floating(0.0);
        case 1:
            return floating(-0.0);
        case 2:
            return floating(random() % 2 ? INFINITY : -INFINITY);
        default:
            return full;
        }
    }
}

// Vectors match when their kinds, lengths and elements match in turn; scalars compare their four
// parts bit for bit, so +0 and −0 differ, while any NaN matches any NaN whatever its bits.
bool same_bits(const normed& a, const normed& b)
{
    if (a.which() != b.which())
        return false;
    if (a.is_vector()) {
        if (a.elements().size() != b.elements().size())
            return false;
        for (std::size_t i = 0; i < a.elements().size(); ++i)
            if (!same_bits(a.elements()[i], b.elements()[i]))
                return false;
        return true;
    }
    const floating x = a.real();
    const floating y = b.real();
    if (isnan(x) || isnan(y))
        return isnan(x) && isnan(y);
    // memcmp covers all four parts of the floating, so a lower part that differs in its last bit
    // fails the case.
    return std::memcmp(&x, &y, sizeof x) == 0;
}

TEST(MatrixKernels, RealProductKeepsEveryDigit)
{
    const struct {
        const char* name;
        std::size_t m, n, p;
        int mix;
    } cases[] = {
        {"one by one", 1, 1, 1, 0},        {"odd column count", 3, 5, 7, 0}, {"column vector", 4, 4, 1, 0},
        {"outer product", 6, 1, 6, 0},    {"whole numbers", 9, 8, 9, 1},    {"huge", 5, 6, 5, 2},
        {"tiny", 5, 6, 5, 3},             {"zeros and infinities", 7, 7, 7, 4}, {"large", 40, 33, 41, 0},
    };
    // One engine serves all cases in order, so a case's numbers depend on the cases before it.
    std::mt19937_64 random(7);
    for (const auto& c : cases) {
        auto matrix = [&](std::size_t rows, std::size_t columns) {
            zelk::vector<normed> m;
            for (std::size_t i = 0; i < rows; ++i) {
                zelk::vector<normed> row;
                for (std::size_t j = 0; j < columns; ++j)
                    row.push_back(normed(product_element(random, c.mix)));
                m.push_back(normed(row));
            }
            return normed(m);
        };
        const normed a = matrix(c.m, c.n);
        const normed b = matrix(c.n, c.p);
        // The reference is worked out under the same fastDouble setting as the product it is
        // compared with; the setting goes back to false before the check, so that no later case or
        // test runs with it left on.
        for (bool fast : {false, true}) {
            fastDouble = fast;
            const normed expected = summed_product(a, b);
            const normed product = zelk::apply_binary(builtin_multiply, a, b);
            fastDouble = false;
            EXPECT_TRUE(same_bits(product, expected)) << c.name << (fast ? ", fast path" : "");
        }
    }
}

// Sets how real products split for one test and puts it back after.
struct product_split {
    product_split(std::size_t split, unsigned threads)
    {
        zelk::realProductSplit = split;
        zelk::realProductThreads = threads;
    }
    ~product_split()
    {
        zelk::realProductSplit = saved_split;
        zelk::realProductThreads = saved_threads;
    }
    const std::size_t saved_split = zelk::realProductSplit;
    const unsigned saved_threads = zelk::realProductThreads;
};

// Splitting rows over threads must not change a bit: 3 rows over 5 or 16 threads leaves threads
// with no rows, 37 rows fall into uneven blocks, and one column leaves a single element per row.
TEST(MatrixKernels, SplitProductKeepsEveryDigit)
{
    const struct {
        const char* name;
        std::size_t m, n, p;
        int mix;
    } cases[] = {
        {"fewer rows than threads", 3, 9, 7, 0},
        {"rows in uneven blocks", 37, 11, 13, 0},
        {"zeros and infinities", 29, 7, 9, 4},
        {"one column", 41, 6, 1, 0},
    };
    std::mt19937_64 random(11);
    for (const auto& c : cases) {
        auto matrix = [&](std::size_t rows, std::size_t columns) {
            zelk::vector<normed> m;
            for (std::size_t i = 0; i < rows; ++i) {
                zelk::vector<normed> row;
                for (std::size_t j = 0; j < columns; ++j)
                    row.push_back(normed(product_element(random, c.mix)));
                m.push_back(normed(row));
            }
            return normed(m);
        };
        const normed a = matrix(c.m, c.n);
        const normed b = matrix(c.n, c.p);
        for (bool fast : {false, true}) {
            fastDouble = fast;
            const normed expected = summed_product(a, b);
            for (unsigned threads : {1u, 2u, 5u, 16u}) {
                // No threshold: even these small products are split.
                const product_split split(0, threads);
                const normed product = zelk::apply_binary(builtin_multiply, a, b);
                EXPECT_TRUE(same_bits(product, expected))
                    << c.name << ", " << threads << " threads" << (fast ? ", fast path" : "");
            }
            // Reset only after all four thread counts, which share one reference.
            fastDouble = false;
        }
    }
}

// Fractions are reduced with the sign on the numerator: 6/4 → 3/2, −6/4 → −3/2, 1.5/2 → 3/4; any
// numerator over 0 becomes ±1/0, and 0 over anything, 0 included, becomes 0/1.
TEST(Fractions, NormalisationAndGcd)
{
    const struct {
        double n, d;
        const char* expected;
    } cases[] = {{6, 4, "f3/2"}, {0, 0, "f0/1"}, {0, 5, "f0/1"}, {3, 0, "f1/0"},
                 {-3, 0, "f-1/0"}, {1.5, 2, "f3/4"}, {-6, 4, "f-3/2"}};
    for (const auto& c : cases)
        EXPECT_EQ(show(F(c.n, c.d)), c.expected) << c.n << "/" << c.d;

    EXPECT_EQ(zelk::gcd(floating(12.0), floating(18.0)).x0, 6.0);
    EXPECT_EQ(zelk::gcd(floating(4.0), floating(6.0)).x0, 2.0);
    // The gcd also holds for multiples of a half: 1.5 = 3·0.5 and 2 = 4·0.5, so it is 0.5.
    EXPECT_EQ(zelk::gcd(floating(1.5), floating(2.0)).x0, 0.5);
    EXPECT_EQ(zelk::gcd(floating(5.0), floating(0.0)).x0, 5.0);
    // Infinite and NaN parts end at once instead of looping.
    EXPECT_EQ(zelk::gcd(floatingInf, floating(3.0)).x0, 1.0);
    EXPECT_EQ(zelk::gcd(floatingNaN, floating(3.0)).x0, 1.0);
    // With the gcd of an infinity at 1, infinity/3 is left as it is.
    EXPECT_EQ(show(F(INFINITY, 3)), "finf/3");
    // Huge over tiny must end, and end the same way twice.
    EXPECT_EQ(show(F(1e300, 1e-300)), show(F(1e300, 1e-300)));

    // to_integer truncates toward zero (7/2 → 3, −7/2 → −3); 1/0 gives LLONG_MIN.
    EXPECT_EQ(zelk::fraction(floating(7.0), floating(2.0)).to_integer(), 3);
    EXPECT_EQ(zelk::fraction(floating(-7.0), floating(2.0)).to_integer(), -3);
    EXPECT_EQ(zelk::fraction(floating(1.0), floating(0.0)).to_integer(), LLONG_MIN);
}

TEST(Handles, CountingAndSelfAssignment)
{
    // A default handle holds a floating of its own, with a count of 1.
    zelk::mutable_ptr<zelk::type> a;
    ASSERT_TRUE(a);
    EXPECT_TRUE(zelk::is<floating>(*a));
    EXPECT_EQ(a->count, 1);
    // Self-assignment must leave the count at 1, neither raised nor dropped to 0.
    a = a;
    EXPECT_EQ(a->count, 1);
    {
        zelk::mutable_ptr<zelk::type> b = a;
        EXPECT_EQ(a->count, 2);
    }
    EXPECT_EQ(a->count, 1);
    // A shared operand outlives the first owner.
    node_ptr shared = n(3);
    // The sum holds the operand twice, so its count goes to 3; dropping the sum takes it back to
    // 1.
    node_ptr sum = fn(builtin_add, shared, shared);
    EXPECT_EQ(shared->count, 3);
    sum = node_ptr(nullptr);
    EXPECT_EQ(shared->count, 1);
}

TEST(Normed, HoldsEveryKindByValue)
{
    normed v = V({I(1), F(1, 2), R(2.5), T("x"), V({I(3)})});
    normed copy = v;
    // Changing the copy's element leaves the original as it was: values are copied, not shared.
    copy.elements()[0] = I(9);
    EXPECT_EQ(show(v), "[i1, f1/2, r2.5, x, [i3]]");
    EXPECT_EQ(show(copy), "[i9, f1/2, r2.5, x, [i3]]");
    // Assigning an element of a value to the value itself.
    v = normed(v.elements()[4]);
    EXPECT_EQ(show(v), "[i3]");
    v = v.elements()[0];
    EXPECT_EQ(show(v), "i3");
    zelk::vector<normed> grown;
    // Grown slots hold integer 0.
    grown.resize(3);
    EXPECT_EQ(show(normed(grown)), "[i0, i0, i0]");
    EXPECT_EQ(show(normed(*zelk::make_real(2.0))), "r2");
}

// A fraction is held in a holder of its own, not in the vector element: each
// copy owns its own, a move hands it over, and a fraction taken from the
// value it replaces survives the replacement.
TEST(Normed, FractionsKeepTheirOwnHolder)
{
    normed f = F(1, 2);
    EXPECT_TRUE(zelk::is<zelk::fraction>(f.get()));
    normed copy = f;
    // Each copy points to a holder of its own.
    EXPECT_NE(&copy.get(), &f.get());
    normed moved = std::move(copy);
    EXPECT_EQ(show(moved), "f1/2");
    // A value moved from can be assigned again.
    copy = F(2, 3);
    EXPECT_EQ(show(copy), "f2/3");
    f = f;
    EXPECT_EQ(show(f), "f1/2");
    f = R(1.5);
    EXPECT_EQ(show(f), "r1.5");
    normed v = V({F(1, 3), F(2, 3), V({F(3, 4), I(1)})});
    // The fraction is taken from the vector that the assignment replaces, and still shows.
    v = v.elements()[1];
    EXPECT_EQ(show(v), "f2/3");
    v = V({F(1, 3), V({F(3, 4), I(1)})});
    // Moving an element out of the value it replaces: first a vector, then a fraction.
    v = std::move(v.elements()[1]);
    EXPECT_EQ(show(v), "[f3/4, i1]");
    v = std::move(v.elements()[0]);
    EXPECT_EQ(show(v), "f3/4");
    // 1000 copies, then 2000 more of another fraction, each in its own holder.
    zelk::vector<normed> many(1000, F(5, 7));
    many.resize(3000, F(1, 9));
    EXPECT_EQ(show(many[999]) + show(many[2999]), "f5/7f1/9");
    // A fraction built by hand is reduced too: 4/6 becomes 2/3.
    EXPECT_EQ(show(normed(*zelk::make_fraction(zelk::fraction(floating(4.0), floating(6.0))))), "f2/3");
}

} // namespace

// Blocks the global operator new handed out and not yet got back, in every
// build: a block kept past its thread's end shows here, not only to a
// sanitized build's leak check. The array, sized, nothrow forms reach these
// two.
namespace {
// Relaxed order is enough: only the count matters, and it is read after the threads are joined,
// which orders their changes before the read.
std::atomic<long> liveBlocks{0};
}

[[gnu::noinline]] void* operator new(std::size_t size)
{
    // malloc(0) may give null, so at least one byte is asked for; a failure throws bad_alloc, as
    // operator new must.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    // Deleting null is a no-op and must not lower the count.
    if (!block)
        return;
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    // The sized form forwards here, so each block's decrement goes through one place.
    operator delete(block);
}

namespace {

// Fraction holders made and dropped on threads that then end, some copied
// from one this thread made: each goes back to the allocator, not into a
// store of free holders that ends with its thread.
TEST(Normed, FractionHoldersGoBackWhateverTheThread)
{
    normed made_here = F(1, 7);
    const auto work = [&made_here](int t) {
        // Each thread copies a fraction made on this thread 200 times, then shrinks to 10,
        // dropping 190 copies; F(t,9) is made and dropped there too.
        zelk::vector<normed> fractions(200, made_here);
        fractions.resize(10, F(t, 9));
    };
    // Once here first, so that whatever a first use sets up for good is
    // counted before.
    work(0);
    // Read only after the first use on this thread, so blocks set up once and kept for good are
    // counted before.
    const long before = liveBlocks.load();
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(work, t);
        // Joined before counting, so each thread and whatever it frees at its end is done.
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(liveBlocks.load(), before) << "blocks kept past their thread's end";
    // The original fraction is intact after all its copies on other threads went.
    EXPECT_EQ(show(made_here), "f1/7");
}

} // namespace
