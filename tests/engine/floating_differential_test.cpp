// Every kernel and function of `floating` against MPFR, on operands drawn
// where they are hard: beside the halves of each reduction's constant (the
// rounded quotient is one or the other integer), next to the largest double
// with either operand the large one, subnormals and the small normals whose
// lower parts are cut off, signed zeros, and quad-doubles whose four parts
// are all non-zero. The seeds are fixed.
//
// Each result is held against the exact value (or MPFR's at 600 bits) with
// a bound of the operation's own kind: relative to the result for products,
// quotients and functions, relative to the larger operand for sums (the
// pairwise sum keeps no relative bound through cancellation), absolute for
// the sine and cosine; near the bottom of the range a few units of 2^-1074
// more, since no part can hold less.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "tests/engine/floating_reference.h"

using reference::Mp;
using reference::nearestFloating;
using reference::show;

namespace {

constexpr double largest = DBL_MAX;
constexpr double smallest = std::numeric_limits<double>::denorm_min();

// ---------------------------------------------------------------------------
// Operands.

// A quad-double with every part non-zero, leading part of magnitude in
// [1, 2) * 2^exponent.
floating fullQuad(std::mt19937_64& rng, int exponent)
{
    for (;;) {
        const floating a = reference::randomFloating(rng, exponent);
        if (a.x1 != 0.0 && a.x2 != 0.0 && a.x3 != 0.0)
            return a;
    }
}

// Values next to the largest double, with and without lower parts.
std::vector<floating> nearLargest(std::mt19937_64& rng)
{
    std::vector<floating> v = {floating(largest), floating(-largest), floating(std::nextafter(largest, 0.0)),
                               floating(0x1.8p1023), floating(0x1p1023),
                               // Below the largest double by less than an ulp.
                               floating(largest, -0x1p969, 0x1p915, -0x1p861),
                               floating(largest, 0x1p968, -0x1p914, 0.0)};
    for (int i = 0; i < 6; ++i)
        v.push_back(fullQuad(rng, 1020 + i % 4 - (i & 1 ? 0 : 1)));
    return v;
}

// What the large values are multiplied, divided and summed with: products
// that stay finite and products that overflow.
std::vector<floating> partnersOfLargest(std::mt19937_64& rng)
{
    std::vector<floating> v = {floating(1.0),  floating(0.5),       floating(-0.75),     floating(0.9999999),
                               floating(3.0),  floating(-1.0),      floating(1e-300),    floating(smallest),
                               divide_quad(floating(1.0), floating(3.0)),
                               floating(1.0, -0x1p-60, 0x1p-120, -0x1p-180)};
    for (int i = 0; i < 4; ++i)
        v.push_back(fullQuad(rng, -2 + i));
    return v;
}

// Subnormal doubles and small normals whose lower parts fall below 2^-1074.
std::vector<floating> nearBottom(std::mt19937_64& rng)
{
    std::vector<floating> v = {floating(smallest), floating(-3 * smallest), floating(0x1p-1022),
                               floating(-0x1.fffffffffffffp-1023)};
    std::uniform_int_distribution<std::uint64_t> mantissa(1, (1ULL << 52) - 1);
    for (int i = 0; i < 4; ++i)
        v.push_back(floating(static_cast<double>(mantissa(rng)) * smallest * (i & 1 ? -1.0 : 1.0)));
    for (int e = -1021; e <= -900; e += 40)
        v.push_back(reference::randomFloating(rng, e));
    return v;
}

// Ordinary values with every part non-zero, exponents a few dozen apart.
std::vector<floating> ordinary(std::mt19937_64& rng, int count)
{
    std::uniform_int_distribution<int> exponent(-60, 60);
    std::vector<floating> v;
    for (int i = 0; i < count; ++i)
        v.push_back(fullQuad(rng, exponent(rng)));
    return v;
}

const floating zeros[] = {floating(0.0), floating(-0.0)};

// ---------------------------------------------------------------------------
// Checks.

// The smallest value whose nearest double is infinite: 2^1024 - 2^970.
bool overflows(const Mp& exact)
{
    Mp limit(64);
    mpfr_set_ui_2exp(limit.get(), 1, 1024, MPFR_RNDN);
    mpfr_sub(limit.get(), limit.get(), Mp(floating(0x1p970), 64).get(), MPFR_RNDN);
    return mpfr_cmpabs(exact.get(), limit.get()) >= 0;
}

// got within 2^boundLog2 * scale + slack units of 2^-1074 of exact; a result
// the double range cannot hold may be infinite or NaN, a NaN exact value
// must come out NaN. The failure text names the case.
::testing::AssertionResult close(const floating& got, const Mp& exact, const Mp& scale, double boundLog2,
                                 double slackUnits = 4.0)
{
    if (mpfr_nan_p(exact.get())) {
        if (isnan(got))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected NaN, got " << show(got);
    }
    if (!std::isfinite(got.x0)) {
        if (mpfr_inf_p(exact.get()) || overflows(exact))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << show(got) << " for the finite "
                                             << mpfr_get_d(exact.get(), MPFR_RNDN);
    }
    if (mpfr_inf_p(exact.get()))
        return ::testing::AssertionFailure() << "got " << show(got) << " for an infinite result";
    Mp g(got), error(2600), allowed(64);
    mpfr_sub(error.get(), g.get(), exact.get(), MPFR_RNDN);
    mpfr_abs(error.get(), error.get(), MPFR_RNDN);
    mpfr_abs(allowed.get(), scale.get(), MPFR_RNDU);
    mpfr_mul_2si(allowed.get(), allowed.get(), static_cast<long>(boundLog2), MPFR_RNDU);
    Mp slack(64);
    mpfr_set_d(slack.get(), slackUnits * smallest, MPFR_RNDU);
    mpfr_add(allowed.get(), allowed.get(), slack.get(), MPFR_RNDU);
    if (mpfr_cmp(error.get(), allowed.get()) <= 0)
        return ::testing::AssertionSuccess();
    mpfr_div(error.get(), error.get(), scale.get(), MPFR_RNDN);
    mpfr_abs(error.get(), error.get(), MPFR_RNDN);
    mpfr_log2(error.get(), error.get(), MPFR_RNDN);
    return ::testing::AssertionFailure() << "got " << show(got) << ", exact " << mpfr_get_d(exact.get(), MPFR_RNDN)
                                         << ", error 2^" << mpfr_get_d(error.get(), MPFR_RNDN)
                                         << " of the scale, bound 2^" << boundLog2;
}

// ---------------------------------------------------------------------------
// The arithmetic kernels, their public operations and compound assignments.

using MpBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

enum class Scale { result, operands };

struct BinaryOperation {
    const char* name;
    std::function<floating(const floating&, const floating&)> ours;
    MpBinary exact;
    bool doubleOperand;  // the second operand is its leading part alone
    Scale scale;
    double boundLog2;
    bool divides;  // a zero divisor gives NaN
};

int mpSquare(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr, mpfr_rnd_t rnd)
{
    return mpfr_sqr(r, a, rnd);
}

const BinaryOperation binaryOperations[] = {
    {"add_quad", add_quad, mpfr_add, false, Scale::operands, -208, false},
    {"subtract_quad", subtract_quad, mpfr_sub, false, Scale::operands, -208, false},
    {"add_quad_double", [](const floating& a, const floating& b) { return add_quad_double(a, b.x0); }, mpfr_add, true,
     Scale::operands, -208, false},
    {"multiply_quad", multiply_quad, mpfr_mul, false, Scale::result, -208, false},
    {"multiply_quad_double", [](const floating& a, const floating& b) { return multiply_quad_double(a, b.x0); },
     mpfr_mul, true, Scale::result, -208, false},
    {"square_quad", [](const floating& a, const floating&) { return square_quad(a); }, mpSquare, false,
     Scale::result, -208, false},
    {"divide_quad", divide_quad, mpfr_div, false, Scale::result, -207, true},
    {"divide_quad_double", [](const floating& a, const floating& b) { return divide_quad_double(a, b.x0); },
     mpfr_div, true, Scale::result, -207, true},
    {"add", [](const floating& a, const floating& b) { return add(a, b); }, mpfr_add, false, Scale::operands, -208,
     false},
    {"subtract", [](const floating& a, const floating& b) { return subtract(a, b); }, mpfr_sub, false,
     Scale::operands, -208, false},
    {"multiply", [](const floating& a, const floating& b) { return multiply(a, b); }, mpfr_mul, false,
     Scale::result, -208, false},
    {"divide", [](const floating& a, const floating& b) { return divide(a, b); }, mpfr_div, false, Scale::result,
     -207, true},
    {"operator+=", [](floating a, const floating& b) { return a += b; }, mpfr_add, false, Scale::operands, -208,
     false},
    {"operator-=", [](floating a, const floating& b) { return a -= b; }, mpfr_sub, false, Scale::operands, -208,
     false},
    {"operator*=(double)", [](floating a, const floating& b) { return a *= b.x0; }, mpfr_mul, true, Scale::result,
     -208, false},
    {"operator*=", [](floating a, const floating& b) { return a *= b; }, mpfr_mul, false, Scale::result, -208,
     false},
    {"operator/=", [](floating a, const floating& b) { return a /= b; }, mpfr_div, false, Scale::result, -207,
     true},
};

void PrintTo(const BinaryOperation& op, std::ostream* os)
{
    *os << op.name;
}

// Every pair of operands a kernel is run on.
std::vector<std::pair<floating, floating>> binaryOperands()
{
    std::mt19937_64 rng(4501);
    std::vector<std::pair<floating, floating>> pairs;
    const std::vector<floating> large = nearLargest(rng), partners = partnersOfLargest(rng),
                                bottom = nearBottom(rng), plain = ordinary(rng, 24);
    // Next to the largest double, the large value first and second.
    for (const floating& a : large) {
        for (const floating& b : partners) {
            pairs.emplace_back(a, b);
            pairs.emplace_back(b, a);
        }
        pairs.emplace_back(a, large[static_cast<std::size_t>(rng() % large.size())]);
    }
    // Near the bottom of the range, with each other and with ordinary values.
    for (const floating& a : bottom) {
        for (const floating& b : bottom)
            pairs.emplace_back(a, b);
        for (int i = 0; i < 3; ++i) {
            const floating& b = plain[static_cast<std::size_t>(rng() % plain.size())];
            pairs.emplace_back(a, b);
            pairs.emplace_back(b, a);
        }
    }
    // Signed zeros against everything.
    for (const floating& z : zeros) {
        for (const std::vector<floating>* pool : {&large, &partners, &bottom, &plain}) {
            for (const floating& b : *pool) {
                pairs.emplace_back(z, b);
                pairs.emplace_back(b, z);
            }
        }
        pairs.emplace_back(z, zeros[0]);
        pairs.emplace_back(z, zeros[1]);
    }
    // Ordinary values, and near cancellation: b = -a moved in its last parts.
    for (const floating& a : plain) {
        for (const floating& b : plain)
            pairs.emplace_back(a, b);
        pairs.emplace_back(a, negate_quad(add_quad_double(a, std::ldexp(a.x0, -150))));
    }
    return pairs;
}

class ArithmeticAgainstMpfr : public testing::TestWithParam<BinaryOperation> {};

TEST_P(ArithmeticAgainstMpfr, EveryHardOperand)
{
    const BinaryOperation& op = GetParam();
    int failures = 0;
    for (const auto& [a, b0] : binaryOperands()) {
        const floating b = op.doubleOperand ? floating(b0.x0) : b0;
        const floating got = op.ours(a, b);
        Mp x(a), y(b), exact(2600);
        op.exact(exact.get(), x.get(), y.get(), MPFR_RNDN);
        if (op.divides && b.x0 == 0.0) {
            // No quotient: the correction of the zero divisor is NaN.
            EXPECT_TRUE(isnan(got)) << op.name << " of " << show(a) << " by zero gives " << show(got);
            continue;
        }
        Mp scale(64);
        if (op.scale == Scale::result) {
            mpfr_set(scale.get(), exact.get(), MPFR_RNDN);
        } else {
            mpfr_abs(scale.get(), x.get(), MPFR_RNDN);
            if (mpfr_cmpabs(y.get(), scale.get()) > 0)
                mpfr_abs(scale.get(), y.get(), MPFR_RNDN);
        }
        const auto verdict = close(got, exact, scale, op.boundLog2);
        if (!verdict && ++failures <= 5)
            ADD_FAILURE() << op.name << " of " << show(a) << " and " << show(b) << ": " << verdict.message();
    }
    EXPECT_EQ(failures, 0) << op.name;
}

INSTANTIATE_TEST_SUITE_P(Kernels, ArithmeticAgainstMpfr, testing::ValuesIn(binaryOperations),
                         [](const testing::TestParamInfo<BinaryOperation>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

// ---------------------------------------------------------------------------
// Rounding and the remainders, beside the halves of each reduction's
// constant: a = (n + 1/2) b, moved by 2^-k of itself for k from 52 to 200
// either way, and exactly on the half where the type holds it.

struct Divisor {
    const char* name;
    floating value;
};

const Divisor divisors[] = {
    {"1", floating(1.0)},
    {"2pi", floatingTwoPi},
    {"pi/2", floatingHalfPi},
    {"pi/1024", floatingPiOver1024},
    {"ln2", floatingLn2},
    {"90", floating(90.0)},
    {"100", floating(100.0)},
    {"360", floating(360.0)},
    {"1/3", divide_quad(floating(1.0), floating(3.0))},
    {"-7.25", floating(-7.25)},
};

// (n + 1/2) b (1 + side 2^-k), the quad-double nearest to it; k = 0 for the
// half itself.
floating besideHalf(const floating& b, long long n, int side, int k)
{
    Mp value(b, 2600);
    mpfr_mul_d(value.get(), value.get(), static_cast<double>(n) + 0.5, MPFR_RNDN);
    if (k != 0) {
        Mp offset(2600);
        mpfr_mul_2si(offset.get(), value.get(), -k, MPFR_RNDN);
        if (side < 0)
            mpfr_neg(offset.get(), offset.get(), MPFR_RNDN);
        mpfr_add(value.get(), value.get(), offset.get(), MPFR_RNDN);
    }
    return nearestFloating(value.get());
}

TEST(RoundingAgainstMpfr, QuotientsBesideHalves)
{
    std::mt19937_64 rng(4503);
    std::uniform_int_distribution<long long> small(-1000, 1000), wide(-(1LL << 40), 1LL << 40);
    std::uniform_int_distribution<int> shift(52, 200);
    int failures = 0, checked = 0;
    for (const Divisor& d : divisors) {
        for (int i = 0; i < 60; ++i) {
            const long long n = i % 6 == 5 ? wide(rng) : small(rng);
            const int k = i % 10 == 0 ? 0 : shift(rng);
            const floating a = besideHalf(d.value, n, i & 1 ? 1 : -1, k);
            const floating& b = d.value;
            Mp x(a), y(b), q(2600);
            mpfr_div(q.get(), x.get(), y.get(), MPFR_RNDN);
            // The integers a/b may round to: the nearest one, or, for a
            // quotient within the quotient's own error of a half (the exact
            // halves), the other one too.
            Mp lower(2600), upper(2600), half(2600);
            mpfr_floor(lower.get(), q.get());
            mpfr_add_ui(upper.get(), lower.get(), 1, MPFR_RNDN);
            mpfr_sub(half.get(), q.get(), lower.get(), MPFR_RNDN);
            mpfr_sub_d(half.get(), half.get(), 0.5, MPFR_RNDN);
            Mp tolerance(64);
            mpfr_abs(tolerance.get(), q.get(), MPFR_RNDN);
            mpfr_mul_2si(tolerance.get(), tolerance.get(), -200, MPFR_RNDN);
            const bool eitherWay = mpfr_cmpabs(half.get(), tolerance.get()) <= 0;
            const bool upward = mpfr_sgn(half.get()) > 0;

            floating r;
            const floating results[] = {nint_quotient(a, b), divrem_quad(a, b, r)};
            const floating remainder = drem_quad(a, b);
            const floating rounded = nint(divide_quad(a, b));
            ++checked;
            bool right = true;
            std::string what;
            for (const floating& n : results) {
                Mp got(n);
                const bool isLower = mpfr_equal_p(got.get(), lower.get()) != 0;
                const bool isUpper = mpfr_equal_p(got.get(), upper.get()) != 0;
                if (!(eitherWay ? isLower || isUpper : (upward ? isUpper : isLower))) {
                    right = false;
                    what = "quotient rounded to " + show(n);
                }
            }
            if (!(rounded == results[0]) && !eitherWay) {
                right = false;
                what = "nint_quotient " + show(results[0]) + " where nint of the quotient is " + show(rounded);
            }
            // The remainder: a - n b for the n given, at most |b|/2 (and a
            // hair for the error of the exact halves).
            Mp exactRemainder(2600), nb(2600), bound(2600);
            Mp nGot(results[1]);
            mpfr_mul(nb.get(), nGot.get(), y.get(), MPFR_RNDN);
            mpfr_sub(exactRemainder.get(), x.get(), nb.get(), MPFR_RNDN);
            Mp scale(64);
            mpfr_abs(scale.get(), x.get(), MPFR_RNDN);
            if (mpfr_cmpabs(y.get(), scale.get()) > 0)
                mpfr_abs(scale.get(), y.get(), MPFR_RNDN);
            for (const floating& rest : {r, remainder, fmod(a, b)}) {
                const auto verdict = close(rest, exactRemainder, scale, -200);
                if (!verdict) {
                    right = false;
                    what = std::string("remainder ") + verdict.message();
                }
                Mp g(rest);
                mpfr_abs(bound.get(), y.get(), MPFR_RNDN);
                mpfr_div_2ui(bound.get(), bound.get(), 1, MPFR_RNDN);
                mpfr_add(bound.get(), bound.get(), tolerance.get(), MPFR_RNDN);
                if (mpfr_cmpabs(g.get(), bound.get()) > 0) {
                    right = false;
                    what = "remainder " + show(rest) + " beyond half the divisor";
                }
            }
            if (!right && ++failures <= 8)
                ADD_FAILURE() << "a = " << show(a) << " (n = " << n << ", k = " << k << ") by " << d.name << ": "
                              << what;
        }
    }
    EXPECT_EQ(failures, 0) << "of " << checked;
}

// The named cases: 2.5 - 1e-30 lies below the half, and the product of a
// value and a double near the largest double is that product.
TEST(RoundingAgainstMpfr, NamedCases)
{
    const floating below = subtract_quad(floating(2.5), floating(1e-30));
    EXPECT_TRUE(nint_quotient(below, floating(1.0)) == floating(2.0)) << show(nint_quotient(below, floating(1.0)));
    const floating rest = drem_quad(below, floating(1.0));
    EXPECT_TRUE(rest.x0 == 0.5 && rest.x1 < 0.0) << show(rest);
    floating half(0.5);
    half *= largest;
    EXPECT_TRUE(half == floating(0.5 * largest)) << show(half);
    EXPECT_TRUE(multiply_quad_double(divide_quad(floating(1.0), floating(3.0)), largest).x0 == largest / 3.0);
}

TEST(RoundingAgainstMpfr, NintAndFloor)
{
    std::mt19937_64 rng(4504);
    std::uniform_int_distribution<long long> whole(-(1LL << 50), 1LL << 50);
    std::uniform_int_distribution<int> shift(52, 300);
    std::vector<floating> values(std::begin(zeros), std::end(zeros));
    for (int i = 0; i < 400; ++i) {
        const long long n = i & 4 ? whole(rng) : whole(rng) % 1000;
        const floating b = floating(static_cast<double>(n) + (i & 1 ? 0.5 : 0.0));
        const double tail = std::ldexp(i & 2 ? 1.0 : -1.0, -shift(rng)) * (i & 8 ? 1.0 : std::fabs(b.x0) + 1.0);
        values.push_back(i % 7 == 0 ? b : add_quad_double(add_quad_double(b, tail), tail * 0x1p-70));
    }
    std::mt19937_64 more(4505);
    for (const floating& a : nearBottom(more))
        values.push_back(a);
    for (const floating& a : nearLargest(more))
        values.push_back(a);
    int failures = 0;
    for (const floating& a : values) {
        Mp x(a), expectedNint(2600), expectedFloor(2600);
        mpfr_add_d(expectedNint.get(), x.get(), 0.5, MPFR_RNDN);
        mpfr_floor(expectedNint.get(), expectedNint.get());
        mpfr_floor(expectedFloor.get(), x.get());
        const floating n = nint(a), f = floor_quad(a), g = floor(a);
        if ((!mpfr_equal_p(Mp(n).get(), expectedNint.get()) || !mpfr_equal_p(Mp(f).get(), expectedFloor.get()) ||
             !mpfr_equal_p(Mp(g).get(), expectedFloor.get())) &&
            ++failures <= 5)
            ADD_FAILURE() << show(a) << ": nint " << show(n) << ", floor " << show(f);
    }
    EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------
// The functions.

using MpUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

enum class Measure {
    relative,
    absolute,
    // The error divided by 1 + f^2: the tangent's error as an error of its
    // argument, bounded next to the poles.
    argument
};

struct FunctionCase {
    const char* name;
    std::function<floating(const floating&)> ours;
    std::function<void(mpfr_ptr, mpfr_srcptr)> exact;
    std::function<std::vector<floating>(std::mt19937_64&)> arguments;
    Measure measure;
    double boundLog2;
};

void PrintTo(const FunctionCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<void(mpfr_ptr, mpfr_srcptr)> mp(MpUnary f)
{
    return [f](mpfr_ptr r, mpfr_srcptr a) { f(r, a, MPFR_RNDN); };
}

// Beside the halves of m c for each constant: a = (m + 1/2) c (1 +- 2^-k),
// m from -range to range, and the halves themselves.
std::function<std::vector<floating>(std::mt19937_64&)> besideHalvesOf(std::vector<floating> constants, long long range)
{
    return [constants, range](std::mt19937_64& rng) {
        std::uniform_int_distribution<long long> m(-range, range - 1);
        std::uniform_int_distribution<int> shift(52, 200);
        std::vector<floating> v;
        for (const floating& c : constants) {
            for (int i = 0; i < 12; ++i)
                v.push_back(besideHalf(c, m(rng), i & 1 ? 1 : -1, i % 4 == 0 ? 0 : shift(rng)));
        }
        return v;
    };
}

// Values with every part non-zero spread over [lo, hi] (log-uniform), both
// signs when asked, and the ends themselves.
std::function<std::vector<floating>(std::mt19937_64&)> spread(double lo, double hi, bool bothSigns, int count = 24)
{
    return [=](std::mt19937_64& rng) {
        std::vector<floating> v = {floating(lo), floating(hi)};
        for (int i = 0; i < count; ++i) {
            floating a = reference::randomIn(rng, lo, hi);
            if (bothSigns && (i & 1))
                a = negate_quad(a);
            v.push_back(a);
        }
        return v;
    };
}

std::function<std::vector<floating>(std::mt19937_64&)> both(std::function<std::vector<floating>(std::mt19937_64&)> f,
                                                           std::function<std::vector<floating>(std::mt19937_64&)> g)
{
    return [f, g](std::mt19937_64& rng) {
        std::vector<floating> v = f(rng), w = g(rng);
        v.insert(v.end(), w.begin(), w.end());
        return v;
    };
}

std::function<std::vector<floating>(std::mt19937_64&)> these(std::vector<floating> values)
{
    return [values](std::mt19937_64&) { return values; };
}

const floating two(2.0);
const floating piOver1024(floatingPiOver1024);

// An angle in degrees or grads, converted exactly as MPFR sees it: the
// remainder of the whole turn first, then the product by pi / halfTurn.
std::function<void(mpfr_ptr, mpfr_srcptr)> inUnit(MpUnary f, double halfTurn)
{
    return [f, halfTurn](mpfr_ptr r, mpfr_srcptr a) {
        Mp turn(64), rest(2600), pi(700);
        mpfr_set_d(turn.get(), 2 * halfTurn, MPFR_RNDN);
        mpfr_fmod(rest.get(), a, turn.get(), MPFR_RNDN);
        mpfr_const_pi(pi.get(), MPFR_RNDN);
        mpfr_mul(rest.get(), rest.get(), pi.get(), MPFR_RNDN);
        mpfr_div_d(rest.get(), rest.get(), halfTurn, MPFR_RNDN);
        f(r, rest.get(), MPFR_RNDN);
    };
}

const FunctionCase functionCases[] = {
    {"sqrt", sqrt_quad, mp(mpfr_sqrt),
     both(spread(1e-300, 1e300, false), both(these({floating(largest), floating(smallest), floating(0x1p-1022),
                                                    floating(0.0), floating(-0.0)}),
                                              [](std::mt19937_64& rng) { return nearBottom(rng); })),
     Measure::relative, -200},
    {"exp", exp_quad, mp(mpfr_exp),
     both(besideHalvesOf({floatingLn2}, 1000),
          both(spread(1e-20, 709.7, true), these({floating(709.78), floating(-744.4), floating(-708.4), floating(0.0),
                                                   floating(-0.0), floating(smallest), floating(0x1p-1022)}))),
     Measure::relative, -200},
    {"log", log_quad, mp(mpfr_log),
     both(spread(1e-300, 1e300, false),
          these({floating(largest), floating(smallest), floating(0x1p-1022), floating(1.0, 0x1p-60, -0x1p-120, 0x1p-180),
                 floating(1.0, -0x1p-100, 0, 0)})),
     Measure::relative, -200},
    {"log10", log10_quad, mp(mpfr_log10), both(spread(2.0, 1e300, false), these({floating(largest)})),
     Measure::relative, -200},
    // The circular functions beside every reduction's halves: of the whole
    // turn, of the right angle and of the table's step.
    {"sin", sin_quad, mp(mpfr_sin),
     both(besideHalvesOf({floatingTwoPi, floatingHalfPi, piOver1024}, 150),
          both(spread(1e-3, 1e300, true), these({floating(largest), floating(-largest), floating(0.0), floating(-0.0)}))),
     Measure::absolute, -200},
    {"cos", cos_quad, mp(mpfr_cos),
     both(besideHalvesOf({floatingTwoPi, floatingHalfPi, piOver1024}, 150),
          both(spread(1e-3, 1e300, true), these({floating(largest), floating(0.0), floating(-0.0)}))),
     Measure::absolute, -200},
    {"sincos (sine)",
     [](const floating& a) {
         floating s, c;
         sincos_quad(a, s, c);
         return s;
     },
     mp(mpfr_sin), besideHalvesOf({floatingHalfPi, piOver1024}, 150), Measure::absolute, -200},
    {"sincos (cosine)",
     [](const floating& a) {
         floating s, c;
         sincos_quad(a, s, c);
         return c;
     },
     mp(mpfr_cos), besideHalvesOf({floatingHalfPi, piOver1024}, 150), Measure::absolute, -200},
    {"tan", tan_quad, mp(mpfr_tan),
     both(besideHalvesOf({floatingTwoPi, piOver1024}, 150), spread(1e-3, 1e300, true)), Measure::argument, -195},
    {"sin in degrees", [](const floating& a) { return sin_in_unit_quad(a, 180.0); }, inUnit(mpfr_sin, 180.0),
     both(besideHalvesOf({floating(90.0), floating(360.0)}, 1000), spread(1e-3, 1e300, true)), Measure::absolute, -200},
    {"cos in grads", [](const floating& a) { return cos_in_unit_quad(a, 200.0); }, inUnit(mpfr_cos, 200.0),
     both(besideHalvesOf({floating(100.0), floating(400.0)}, 1000), spread(1e-3, 1e300, true)), Measure::absolute, -200},
    {"tan in degrees", [](const floating& a) { return tan_in_unit_quad(a, 180.0); }, inUnit(mpfr_tan, 180.0),
     besideHalvesOf({floating(45.0)}, 1000), Measure::argument, -195},
    {"atan", atan_quad, mp(mpfr_atan),
     both(spread(1e-250, 1e300, true), these({floating(largest), floating(-largest), floating(0.0), floating(-0.0)})),
     Measure::relative, -195},
    {"asin", asin_quad, mp(mpfr_asin),
     both(spread(1e-250, 0.999, true), these({floating(1.0, -0x1p-60, 0x1p-120, 0x1p-180), floating(0.0), floating(-0.0)})),
     Measure::relative, -190},
    {"acos", acos_quad, mp(mpfr_acos),
     both(spread(1e-250, 0.999, true), these({floating(-1.0, 0x1p-60, 0x1p-120, 0x1p-180), floating(0.0)})),
     Measure::relative, -190},
    {"sinh", sinh_quad, mp(mpfr_sinh), both(spread(1e-200, 710, true), these({floating(0.0), floating(-0.0)})),
     Measure::relative, -195},
    {"cosh", cosh_quad, mp(mpfr_cosh), both(spread(1e-6, 710, true), these({floating(0.0)})), Measure::relative, -195},
    {"tanh", tanh_quad, mp(mpfr_tanh), both(spread(1e-200, 80, true), these({floating(0.0)})), Measure::relative, -195},
    {"asinh", asinh_quad, mp(mpfr_asinh),
     both(spread(1e-250, 1e300, true), these({floating(largest), floating(-largest), floating(0.0)})), Measure::relative,
     -195},
    {"acosh", acosh_quad, mp(mpfr_acosh),
     both(spread(1.5, 1e300, false), these({floating(largest), floating(1.0, 0x1p-200, 0, 0)})), Measure::relative,
     -195},
    {"atanh", atanh_quad, mp(mpfr_atanh),
     both(spread(1e-250, 0.95, true), these({floating(0.0), floating(1.0, -0x1p-60, 0, 0)})), Measure::relative, -190},
};

class FunctionsAgainstMpfr : public testing::TestWithParam<FunctionCase> {};

// The error of got against exact by the case's measure.
::testing::AssertionResult withinMeasure(const FunctionCase& c, const floating& got, const Mp& exact)
{
    Mp scale(64);
    if (c.measure == Measure::relative) {
        mpfr_set(scale.get(), exact.get(), MPFR_RNDN);
    } else if (c.measure == Measure::absolute) {
        mpfr_set_ui(scale.get(), 1, MPFR_RNDN);
    } else {
        mpfr_sqr(scale.get(), exact.get(), MPFR_RNDN);
        mpfr_add_ui(scale.get(), scale.get(), 1, MPFR_RNDN);
    }
    return close(got, exact, scale, c.boundLog2);
}

TEST_P(FunctionsAgainstMpfr, EveryHardArgument)
{
    const FunctionCase& c = GetParam();
    std::mt19937_64 rng(4506);
    int failures = 0;
    for (const floating& a : c.arguments(rng)) {
        const floating got = c.ours(a);
        Mp x(a), exact(600);
        c.exact(exact.get(), x.get());
        const auto verdict = withinMeasure(c, got, exact);
        if (!verdict && ++failures <= 5)
            ADD_FAILURE() << c.name << " of " << show(a) << ": " << verdict.message();
    }
    EXPECT_EQ(failures, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Functions, FunctionsAgainstMpfr, testing::ValuesIn(functionCases),
                         [](const testing::TestParamInfo<FunctionCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The functions of two arguments and of an integer power, next to the
// largest double and the bottom of the range.
TEST(FunctionsAgainstMpfr, PowersAndAngles)
{
    std::mt19937_64 rng(4507);
    int failures = 0;
    auto check = [&](const char* name, const floating& a, const floating& b, const floating& got, const Mp& exact,
                     double boundLog2) {
        const auto verdict = close(got, exact, exact, boundLog2);
        if (!verdict && ++failures <= 8)
            ADD_FAILURE() << name << " of " << show(a) << " and " << show(b) << ": " << verdict.message();
    };
    // npwr and pow: integral powers whose results come near the largest
    // double or the smallest normal one, and fractional powers.
    const struct {
        floating base;
        int n;
    } powers[] = {{floating(2.0), 1023}, {floating(2.0), -1022}, {floating(10.0), 308}, {floating(10.0), -307},
                  {floating(0x1.fffffffffffffp511), 2}, {floating(1.0000001), 7000000}, {floating(-3.0), 645},
                  {floating(0.5), 1022}, {fullQuad(rng, 0), 300}, {fullQuad(rng, 3), -300}, {fullQuad(rng, -1), 999}};
    for (const auto& p : powers) {
        Mp x(p.base), exact(600);
        mpfr_pow_si(exact.get(), x.get(), p.n, MPFR_RNDN);
        // Each squaring doubles the relative error: a few bits for 2^23.
        check("npwr", p.base, floating(p.n), npwr(p.base, p.n), exact, -190);
        check("pow", p.base, floating(p.n), pow_quad(p.base, floating(p.n)), exact, -190);
        check("public pow", p.base, floating(p.n), pow(p.base, floating(p.n)), exact, -190);
    }
    for (int i = 0; i < 24; ++i) {
        const floating a = reference::randomIn(rng, 1e-3, 1e3);
        const floating b = reference::randomIn(rng, 0.01, 90.0);
        Mp x(a), y(b), exact(600);
        mpfr_pow(exact.get(), x.get(), y.get(), MPFR_RNDN);
        check("pow", a, b, pow_quad(a, b), exact, -190);
    }
    // atan2 in every quadrant and scale, the large coordinates included.
    const floating coordinates[] = {floating(largest), floating(-largest), floating(1e300), floating(smallest),
                                    floating(-3 * smallest), fullQuad(rng, 0), negate_quad(fullQuad(rng, 5)),
                                    fullQuad(rng, -40)};
    for (const floating& y : coordinates) {
        for (const floating& x : coordinates) {
            Mp my(y), mx(x), exact(600);
            mpfr_atan2(exact.get(), my.get(), mx.get(), MPFR_RNDN);
            check("atan2", y, x, atan2_quad(y, x), exact, -195);
            check("public atan2", y, x, atan2(y, x), exact, -195);
        }
    }
    // The length of values that overflow or underflow when squared.
    const floating lengths[][2] = {{floating(largest), floating(0.0)},
                                   {floating(0x1p1020), floating(0x1.8p1020)},
                                   {floating(3 * smallest), floating(-4 * smallest)},
                                   {fullQuad(rng, 700), fullQuad(rng, 699)},
                                   {fullQuad(rng, -700), fullQuad(rng, -702)}};
    for (const auto& pair : lengths) {
        Mp x(pair[0]), y(pair[1]), exact(600);
        mpfr_hypot(exact.get(), x.get(), y.get(), MPFR_RNDN);
        check("hypot", pair[0], pair[1], hypot(pair, 2), exact, -200);
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
