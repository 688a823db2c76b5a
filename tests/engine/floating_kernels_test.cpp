// The quad-double kernels against libqd, bit for bit, and the edge cases of
// the core: special values, comparisons, rounding and remainders.
//
// libqd is built here without QD_IEEE_ADD (so its sum is sloppy_add) and is
// asked for accurate_mul and accurate_div explicitly. One deliberate
// difference: in the five-term renormalisation, when the fourth part comes
// out zero our last step adds the fifth term into the third part plainly
// where libqd keeps the rounding error as a new fourth part. Results that
// pass through that branch agree in the first three parts and differ only in
// a fourth part below half an ulp of the third; quotients, whose remainders
// pass through several sums, may then differ in the fourth part by less than
// 2^-210 of the value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "tests/engine/floating_reference.h"

using reference::errorLog2;
using reference::Mp;
using reference::fromQd;
using reference::identical;
using reference::show;
using reference::toQd;

namespace {

// Equal bit for bit, or different only by the documented renormalisation
// branch (fourth part dropped into the third).
bool agreesWithQd(const floating& ours, const floating& qd, bool chained)
{
    if (identical(ours, qd))
        return true;
    if (ours.x0 != qd.x0 || ours.x1 != qd.x1 || ours.x2 != qd.x2)
        return false;
    if (chained) {
        // The quotients pass their remainders through several sums, so the
        // branch can move the last quotient term, within the quotient's own
        // error bound.
        return std::fabs(ours.x3 - qd.x3) <= std::ldexp(std::fabs(qd.x0), -210);
    }
    return ours.x3 == 0.0 && qd.x3 != 0.0 && std::fabs(qd.x3) <= std::ldexp(std::fabs(qd.x2), -52);
}

// Pairs of operands whose exponents are apart by 0 to 400 bits in either
// direction, with random signs and with near cancellation.
std::vector<std::pair<floating, floating>> operandPairs(unsigned seed, int count)
{
    std::mt19937_64 rng(seed);
    const int gaps[] = {0, 1, -1, 2, 27, -30, 52, 53, -54, 106, -107, 160, 212, -213, 300, -400};
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::vector<std::pair<floating, floating>> pairs;
    for (int i = 0; i < count; ++i) {
        int e = exponent(rng);
        int gap = gaps[i % (sizeof gaps / sizeof gaps[0])];
        floating a = reference::randomFloating(rng, e);
        floating b = reference::randomFloating(rng, std::max(-1000, std::min(1000, e + gap)));
        if (i % 7 == 3) {
            // Near cancellation: b is -a disturbed in a lower part.
            b = add_quad_double(negate_quad(a), std::ldexp(a.x0, -60 - static_cast<int>(i % 150)));
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

struct BinaryKernel {
    const char* name;
    floating (*ours)(const floating&, const floating&);
    qd_real (*theirs)(const qd_real&, const qd_real&);
    bool chained = false;  // see agreesWithQd
};

void PrintTo(const BinaryKernel& k, std::ostream* os)
{
    *os << k.name;
}

floating oursAddDouble(const floating& a, const floating& b) { return add_quad_double(a, b.x0); }
qd_real qdAddDouble(const qd_real& a, const qd_real& b) { return a + b[0]; }
qd_real qdAdd(const qd_real& a, const qd_real& b) { return a + b; }
floating oursMulDouble(const floating& a, const floating& b) { return multiply_quad_double(a, b.x0); }
qd_real qdMulDouble(const qd_real& a, const qd_real& b) { return a * b[0]; }
qd_real qdMul(const qd_real& a, const qd_real& b) { return qd_real::accurate_mul(a, b); }
floating oursDivDouble(const floating& a, const floating& b) { return divide_quad_double(a, b.x0); }
qd_real qdDivDouble(const qd_real& a, const qd_real& b) { return a / b[0]; }
qd_real qdDiv(const qd_real& a, const qd_real& b) { return qd_real::accurate_div(a, b); }
floating oursSquare(const floating& a, const floating&) { return square_quad(a); }
qd_real qdSquare(const qd_real& a, const qd_real&) { return sqr(a); }
floating oursPair(const floating& a, const floating& b) { return add_quad_pair(a, b.x0, b.x1); }
qd_real qdPair(const qd_real& a, const qd_real& b) { return a + dd_real(b[0], b[1]); }
floating oursNint(const floating& a, const floating&) { return nint(a); }
qd_real qdNint(const qd_real& a, const qd_real&) { return nint(a); }
floating oursFloor(const floating& a, const floating&) { return floor_quad(a); }
qd_real qdFloor(const qd_real& a, const qd_real&) { return floor(a); }
// The public operations inline their kernels; with the fast path off they
// must still give the kernels' results bit for bit.
floating publicAdd(const floating& a, const floating& b) { return add(a, b); }
floating publicSubtract(const floating& a, const floating& b) { return subtract(a, b); }
qd_real qdSubtract(const qd_real& a, const qd_real& b) { return a - b; }
floating publicMultiply(const floating& a, const floating& b) { return multiply(a, b); }
floating publicDivide(const floating& a, const floating& b) { return divide(a, b); }

class KernelAgainstQd : public testing::TestWithParam<BinaryKernel> {};

TEST_P(KernelAgainstQd, AgreesBitForBit)
{
    const BinaryKernel& k = GetParam();
    int branchDifferences = 0;
    for (const auto& [a, b] : operandPairs(12345, 4000)) {
        floating ours = k.ours(a, b);
        floating qd = fromQd(k.theirs(toQd(a), toQd(b)));
        ASSERT_TRUE(agreesWithQd(ours, qd, k.chained)) << k.name << " of " << show(a) << " and " << show(b)
                                            << "\n ours " << show(ours) << "\n qd   " << show(qd);
        if (!identical(ours, qd))
            ++branchDifferences;
    }
    // The documented difference is a rare branch, not the rule.
    EXPECT_LT(branchDifferences, 100) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelAgainstQd,
                         testing::Values(BinaryKernel{"add_quad", add_quad, qdAdd},
                                         BinaryKernel{"add_quad_double", oursAddDouble, qdAddDouble},
                                         BinaryKernel{"add_quad_pair", oursPair, qdPair},
                                         BinaryKernel{"multiply_quad", multiply_quad, qdMul},
                                         BinaryKernel{"multiply_quad_double", oursMulDouble, qdMulDouble},
                                         BinaryKernel{"square_quad", oursSquare, qdSquare},
                                         BinaryKernel{"divide_quad", divide_quad, qdDiv, true},
                                         BinaryKernel{"divide_quad_double", oursDivDouble, qdDivDouble, true},
                                         BinaryKernel{"nint", oursNint, qdNint},
                                         BinaryKernel{"floor_quad", oursFloor, qdFloor},
                                         BinaryKernel{"public_add", publicAdd, qdAdd},
                                         BinaryKernel{"public_subtract", publicSubtract, qdSubtract},
                                         BinaryKernel{"public_multiply", publicMultiply, qdMul},
                                         BinaryKernel{"public_divide", publicDivide, qdDiv, true}),
                         [](const testing::TestParamInfo<BinaryKernel>& info) { return std::string(info.param.name); });

// nint and floor where it matters: values on and near integers and halves.
TEST(KernelAgainstQd, RoundingNearIntegersAndHalves)
{
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> whole(-1000000, 1000000);
    std::uniform_int_distribution<int> shift(54, 200);
    for (int i = 0; i < 3000; ++i) {
        double base = whole(rng) + ((i & 1) ? 0.5 : 0.0);
        double tail = std::ldexp((i & 2) ? 1.0 : -1.0, -shift(rng));
        floating a = (i % 5 == 0) ? floating(base) : normalize_terms(base, tail, tail * 0x1p-60, 0.0);
        ASSERT_TRUE(identical(nint(a), fromQd(nint(toQd(a))))) << show(a);
        ASSERT_TRUE(identical(floor_quad(a), fromQd(floor(toQd(a))))) << show(a);
    }
}

TEST(ErrorFreeTransforms, AgreeWithQd)
{
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<int> exponent(-1000, 1020);
    for (int i = 0; i < 5000; ++i) {
        double a = reference::randomFloating(rng, exponent(rng)).x0;
        double b = reference::randomFloating(rng, (i & 1) ? exponent(rng) : 0).x0;
        double e1, e2;
        EXPECT_EQ(quad_detail::two_sum(a, b, e1), qd::two_sum(a, b, e2));
        EXPECT_EQ(e1, e2);
        double big = std::fabs(a) >= std::fabs(b) ? a : b, small = std::fabs(a) >= std::fabs(b) ? b : a;
        EXPECT_EQ(quad_detail::quick_two_sum(big, small, e1), qd::quick_two_sum(big, small, e2));
        EXPECT_EQ(e1, e2);
        if (std::isfinite(a * b)) {
            EXPECT_EQ(quad_detail::two_prod(a, b, e1), qd::two_prod(a, b, e2));
            EXPECT_EQ(e1, e2);
        }
        if (std::isfinite(a * a)) {
            EXPECT_EQ(quad_detail::two_sqr(a, e1), qd::two_sqr(a, e2));
            EXPECT_EQ(e1, e2);
        }
        double h1, l1, h2, l2;
        quad_detail::split(a, h1, l1);
        qd::split(a, h2, l2);
        EXPECT_EQ(h1, h2);
        EXPECT_EQ(l1, l2);
        EXPECT_EQ(h1 + l1, a);
    }
}

TEST(Renormalisation, FourTermsAgreeWithQd)
{
    std::mt19937_64 rng(3);
    for (int i = 0; i < 3000; ++i) {
        floating a = reference::randomFloating(rng, i % 600 - 300);
        // Overlapping terms: each part shifted up so that neighbours overlap.
        double c[4] = {a.x0, std::ldexp(a.x1, 30), std::ldexp(a.x2, 40), std::ldexp(a.x3, 20)};
        if (i % 4 == 1)
            c[1] = 0.0;
        if (i % 4 == 2)
            c[2] = 0.0;
        double d[4] = {c[0], c[1], c[2], c[3]};
        qd::renorm(d[0], d[1], d[2], d[3]);
        ASSERT_TRUE(identical(normalize_terms(c[0], c[1], c[2], c[3]), floating(d[0], d[1], d[2], d[3])))
            << show(a);
    }
}

TEST(Renormalisation, FiveTermsKeepTheDocumentedBranch)
{
    // 2^-120 + 2^-121 is exact, so the fourth part is zero when the fifth
    // term (2^-200) arrives: it joins the third part without an error term.
    floating ours = normalize_terms(1.0, 0x1p-60, 0x1p-120, 0x1p-121, 0x1p-200);
    EXPECT_TRUE(identical(ours, floating(1.0, 0x1p-60, 0x1.8p-120, 0.0))) << show(ours);
    double d[5] = {1.0, 0x1p-60, 0x1p-120, 0x1p-121, 0x1p-200};
    qd::renorm(d[0], d[1], d[2], d[3], d[4]);
    EXPECT_EQ(d[3], 0x1p-200);  // libqd keeps it as a fourth part
}

// Edge cases of the core, as a table of expectations.
struct CoreCase {
    const char* name;
    floating value;
    floating expected;  // compared part by part (signed zeros alike)
};

TEST(Core, EdgeCases)
{
    const double tiny = 0x1p-60;
    floating third = divide_quad(floating(1.0), floating(3.0));
    const CoreCase cases[] = {
        {"1 + 2^-200", add_quad_double(floating(1.0), 0x1p-200), floating(1.0, 0x1p-200, 0.0, 0.0)},
        {"(1 + 2^-200) - 1", subtract_quad(add_quad_double(floating(1.0), 0x1p-200), floating(1.0)), floating(0x1p-200)},
        {"0 / 5", divide_quad(floating(0.0), floating(5.0)), floating(0.0)},
        {"nint((3, -2^-60))", nint(floating(3.0, -tiny, 0, 0)), floating(3.0)},
        {"nint((2.5, -2^-60))", nint(floating(2.5, -tiny, 0, 0)), floating(2.0)},
        {"nint(2.5)", nint(floating(2.5)), floating(3.0)},
        {"nint(-2.5)", nint(floating(-2.5)), floating(-2.0)},
        {"floor((3, -2^-60))", floor_quad(floating(3.0, -tiny, 0, 0)), floating(2.0)},
        {"floor(-0.5)", floor_quad(floating(-0.5)), floating(-1.0)},
        {"drem(7, 2)", drem_quad(floating(7.0), floating(2.0)), floating(-1.0)},
        {"drem(5, 2)", drem_quad(floating(5.0), floating(2.0)), floating(-1.0)},
        {"drem(-5, 2)", drem_quad(floating(-5.0), floating(2.0)), floating(-1.0)},
        {"drem(6, 4)", drem_quad(floating(6.0), floating(4.0)), floating(-2.0)},
        {"1.5e300 * 1", multiply_quad(floating(1.5e300), floating(1.0)), floating(1.5e300)},
        {"1.5e300 * 1 (double)", multiply_quad_double(floating(1.5e300), 1.0), floating(1.5e300)},
        {"(1e300)^2 / 1e300", divide_quad(floating(1e300), floating(1e300)), floating(1.0)},
        {"abs(-1, 2^-60)", abs_quad(floating(-1.0, tiny, 0, 0)), floating(1.0, -tiny, 0, 0)},
    };
    for (const CoreCase& c : cases)
        EXPECT_TRUE(c.value == c.expected) << c.name << ": " << show(c.value);

    // One third times three is one to 2^-209.
    floating one = multiply_quad(third, floating(3.0));
    reference::Mp exactOne(floating(1.0));
    EXPECT_LT(reference::errorLog2(one, exactOne), -209);

    floating r;
    floating n = divrem_quad(floating(7.0), floating(2.0), r);
    EXPECT_TRUE(identical(n, floating(4.0)));
    EXPECT_TRUE(identical(r, floating(-1.0)));
}

// Products and quotients whose operand or result lies near the largest
// double: Dekker's halves of such a number round up to 2^1024, or the
// product of the high halves passes the largest double, and the result was
// NaN (1.79769313486231e308 * 1, the largest double * 0.5). Each against
// MPFR wherever the exact result is finite.
TEST(Core, ProductsAndQuotientsNearTheLargestDouble)
{
    const double largest = std::numeric_limits<double>::max();
    floating typed;
    ASSERT_EQ(floating::read("1.79769313486231e308", typed), 0);
    const floating third = divide_quad(floating(1.0), floating(3.0));
    const floating bigs[] = {floating(largest), negate_quad(floating(largest)), typed,
                             floating(std::nextafter(largest, 0.0)), floating(0x1.8p1023),
                             divide_quad(floating(largest), floating(1.0000001))};
    const floating others[] = {floating(1.0), floating(0.5), floating(-0.75), third, floating(0.9999999),
                               floating(1e-300), floating(0x1p-1074), floating(3.0), floating(-1.0)};
    const floating largestValue(largest);
    Mp limit(largestValue);
    int checked = 0;
    for (const floating& a : bigs) {
        for (const floating& b : others) {
            struct {
                const char* name;
                floating got;
                int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
                bool doubleOperand;
            } results[] = {
                {"a * b", multiply_quad(a, b), mpfr_mul, false},
                {"b * a", multiply_quad(b, a), nullptr, false},
                {"a * b (double)", multiply_quad_double(a, b.x0), mpfr_mul, true},
                {"a / b", divide_quad(a, b), mpfr_div, false},
                {"a / b (double)", divide_quad_double(a, b.x0), mpfr_div, true},
            };
            for (const auto& r : results) {
                Mp x(a), y(r.doubleOperand ? floating(b.x0) : b), exact(2400);
                (r.exact ? r.exact : mpfr_mul)(exact.get(), x.get(), y.get(), MPFR_RNDN);
                if (mpfr_cmpabs(exact.get(), limit.get()) > 0)
                    continue;  // overflows: not a finite result
                ++checked;
                EXPECT_LT(errorLog2(r.got, exact), -209) << r.name << " of " << show(a) << " and " << show(b)
                                                        << ": " << show(r.got);
            }
        }
    }
    EXPECT_GT(checked, 150);
}

TEST(Core, NaNAndInfinity)
{
    const floating nans[] = {
        divide_quad(floating(1.0), floating(0.0)),
        divide_quad(floating(0.0), floating(0.0)),
        add_quad_double(floatingInf, 1.0),
        floatingNaN,
        // Past the checks for operands near the largest double, which
        // must not take an infinity for one.
        divide_quad(floatingInf, floating(2.0)),
        divide_quad_double(negate_quad(floatingInf), 2.0),
        divide_quad(floatingNaN, floating(2.0)),
        multiply_quad(floatingInf, floating(0.5)),
        multiply_quad_double(floatingNaN, 2.0),
        square_quad(floatingInf),
    };
    for (const floating& v : nans)
        EXPECT_TRUE(isnan(v)) << show(v);

    EXPECT_TRUE(isinf(floating(-INFINITY, 0, 0, 0)));
    EXPECT_TRUE(isinf(floatingInf));
    EXPECT_FALSE(isinf(floatingNaN));
    EXPECT_FALSE(isnan(floatingInf));
    EXPECT_FALSE(isinf(floating(1e308)));
}

TEST(Core, Comparisons)
{
    const floating one(1.0);
    const floating above(1.0, 0x1p-60, 0, 0);
    const floating below(1.0, -0x1p-60, 0, 0);
    EXPECT_TRUE(above > one);
    EXPECT_TRUE(below < one);
    EXPECT_TRUE(below <= one);
    EXPECT_TRUE(one >= one);
    EXPECT_TRUE(one <= one);
    EXPECT_FALSE(above <= one);
    EXPECT_FALSE(one < one);
    EXPECT_TRUE(floating(1, 0, 0, 0x1p-200) > one);
    EXPECT_TRUE(one != above);
    EXPECT_TRUE(one == floating(1.0));

    const floating nan = floatingNaN;
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < nan);
    EXPECT_FALSE(nan > nan);
    EXPECT_FALSE(nan <= nan);
    EXPECT_FALSE(nan >= nan);
    EXPECT_FALSE(nan < one);
    EXPECT_FALSE(one >= nan);

    EXPECT_TRUE(one.is_one());
    EXPECT_FALSE(above.is_one());
    EXPECT_FALSE(floating(1.0, 0x1p-80, 0, 0).is_one());
    EXPECT_TRUE(one.is_positive());
    EXPECT_FALSE(floating(-1.0).is_positive());
    EXPECT_FALSE(floating(0.0).is_positive());
}

TEST(Core, CompoundAssignmentsIgnoreTheFastPath)
{
    fastDouble = true;
    floating a(1.0, 0x1p-60, 0, 0);
    a += floating(1.0);
    floating b(3.0);
    b /= floating(7.0);
    b *= floating(7.0);
    floating c(1.0, 0x1p-60, 0, 0);
    c *= 2.0;
    floating d(2.0, 0x1p-70, 0, 0);
    d -= floating(1.0);
    fastDouble = false;
    EXPECT_TRUE(identical(a, floating(2.0, 0x1p-60, 0, 0)));
    EXPECT_NE(b.x1, 0.0);
    EXPECT_TRUE(identical(c, floating(2.0, 0x1p-59, 0, 0)));
    EXPECT_TRUE(identical(d, floating(1.0, 0x1p-70, 0, 0)));
}

} // namespace
