// The elementary functions and constants of `floating` against MPFR at 400
// bits, and their special values.
//
// Relative bounds hold only where every part of a result is a normal double:
// below about 1e-250 the lower parts underflow, so the ranges stop there.
#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <random>
#include <string>

#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "tests/engine/floating_reference.h"

using reference::errorLog2;
using reference::identical;
using reference::Mp;
using reference::show;

namespace {

using MpUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Chooses how an error is judged. Relative is used where the result stays away from zero. Absolute
// is used where the result crosses zero inside the range, as sin and cos do and log does at 1.
enum class Measure {
    relative,
    absolute,
    // For the tangent: the error divided by 1 + tan^2, i.e. the error of the
    // argument it corresponds to, which stays bounded near the poles.
    argument
};

// One row of the MPFR comparison. f is checked against mp on magnitudes drawn from [lo, hi],
// negated on odd draws when bothSigns is set. The worst error, in log2 under measure, must not
// exceed boundLog2, so -200 allows at most 2^-200.
struct FunctionCase {
    const char* name;
    floating (*f)(const floating&);
    MpUnary mp;
    double lo, hi;  // magnitudes
    bool bothSigns;
    Measure measure;
    double boundLog2;
};

// GoogleTest calls this to print a parameter in messages, so a failure names the case and its
// range instead of dumping the struct's bytes.
void PrintTo(const FunctionCase& c, std::ostream* os)
{
    *os << c.name << " on [" << c.lo << ", " << c.hi << "]";
}

class FunctionAgainstMpfr : public testing::TestWithParam<FunctionCase> {};

// Draws 150 arguments and computes each function value in MPFR at 400 bits, rounded to nearest. It
// keeps the largest error and the argument that caused it, which the failure message shows. Every
// row uses the same seed, 2024.
TEST_P(FunctionAgainstMpfr, WithinBound)
{
    const FunctionCase& c = GetParam();
    std::mt19937_64 rng(2024);
    // Starting at minus infinity guarantees that the first error replaces it.
    double worst = -INFINITY;
    floating worstArgument;
    for (int i = 0; i < 150; ++i) {
        floating a = reference::randomIn(rng, c.lo, c.hi);
        // Odd draws are negated, so half the 150 arguments are negative while both signs share one
        // magnitude distribution.
        if (c.bothSigns && (i & 1))
            a = negate_quad(a);
        floating got = c.f(a);
        Mp arg(a);
        Mp exact(400);
        c.mp(exact.get(), arg.get(), MPFR_RNDN);
        double err;
        // Divides the absolute error by 1 + tan², done as a subtraction of log2 values. Near a
        // pole with tan = 1e10 the divisor is about 2^66.4, so an absolute error of 2^-139 counts
        // as about 2^-205.4.
        if (c.measure == Measure::argument) {
            Mp scale(400);
            mpfr_sqr(scale.get(), exact.get(), MPFR_RNDN);
            mpfr_add_ui(scale.get(), scale.get(), 1, MPFR_RNDN);
            err = errorLog2(got, exact, true) - std::log2(mpfr_get_d(scale.get(), MPFR_RNDN));
        } else {
            err = errorLog2(got, exact, c.measure == Measure::absolute);
        }
        if (err > worst) {
            worst = err;
            worstArgument = a;
        }
    }
    EXPECT_LE(worst, c.boundLog2) << c.name << " worst at " << show(worstArgument);
}

// Gives log10_quad the plain function-pointer shape that the tables store.
floating log10Mp(const floating& a) { return log10_quad(a); }

// The lambda names each instance after its case. GoogleTest requires such names to be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Functions, FunctionAgainstMpfr,
    testing::Values(
        FunctionCase{"sqrt", sqrt_quad, mpfr_sqrt, 1e-250, 1e300, false, Measure::relative, -208},
        FunctionCase{"sqrt_tiny_and_huge", sqrt_quad, mpfr_sqrt, 1e-320, 1.7e308, false, Measure::relative, -150},
        FunctionCase{"exp", exp_quad, mpfr_exp, 1e-6, 575, true, Measure::relative, -200},
        FunctionCase{"exp_large", exp_quad, mpfr_exp, 575, 700, false, Measure::relative, -200},
        FunctionCase{"exp_near_overflow", exp_quad, mpfr_exp, 709.0, 709.78, false, Measure::relative, -200},
        FunctionCase{"log_below_half", log_quad, mpfr_log, 1e-250, 0.5, false, Measure::relative, -200},
        FunctionCase{"log_near_one", log_quad, mpfr_log, 0.5, 2.0, false, Measure::absolute, -200},
        FunctionCase{"log_above_two", log_quad, mpfr_log, 2.0, 1e300, false, Measure::relative, -200},
        FunctionCase{"log10", log10Mp, mpfr_log10, 2.0, 1e300, false, Measure::relative, -200},
        FunctionCase{"sin", sin_quad, mpfr_sin, 1e-3, 1000, true, Measure::absolute, -205},
        FunctionCase{"sin_small", sin_quad, mpfr_sin, 1e-200, 1e-3, true, Measure::relative, -205},
        FunctionCase{"cos", cos_quad, mpfr_cos, 1e-3, 1000, true, Measure::absolute, -205},
        FunctionCase{"tan", tan_quad, mpfr_tan, 1e-3, 1000, true, Measure::argument, -205},
        // Beyond 1000 the reduction is exact.
        FunctionCase{"sin_large", sin_quad, mpfr_sin, 1e3, 1e300, true, Measure::absolute, -200},
        FunctionCase{"cos_large", cos_quad, mpfr_cos, 1e3, 1e300, true, Measure::absolute, -200},
        FunctionCase{"tan_large", tan_quad, mpfr_tan, 1e3, 1e300, true, Measure::relative, -195},
        FunctionCase{"sin_beyond_1e300", sin_quad, mpfr_sin, 1e300, 1.7e308, true, Measure::absolute, -200},
        FunctionCase{"cos_just_above_1000", cos_quad, mpfr_cos, 1e3, 1.1e3, true, Measure::absolute, -200},
        FunctionCase{"atan", atan_quad, mpfr_atan, 1e-250, 1e300, true, Measure::relative, -195},
        FunctionCase{"asin", asin_quad, mpfr_asin, 1e-3, 0.999, true, Measure::relative, -195},
        FunctionCase{"acos", acos_quad, mpfr_acos, 1e-3, 0.999, true, Measure::relative, -195},
        FunctionCase{"sinh", sinh_quad, mpfr_sinh, 0.01, 710, true, Measure::relative, -195},
        FunctionCase{"sinh_small", sinh_quad, mpfr_sinh, 1e-200, 0.05, true, Measure::relative, -195},
        FunctionCase{"cosh", cosh_quad, mpfr_cosh, 1e-6, 710, true, Measure::relative, -195},
        FunctionCase{"tanh", tanh_quad, mpfr_tanh, 1e-6, 80, true, Measure::relative, -195},
        FunctionCase{"asinh", asinh_quad, mpfr_asinh, 0.1, 1e300, true, Measure::relative, -195},
        // Next to the zero, relative to the result.
        FunctionCase{"asinh_small", asinh_quad, mpfr_asinh, 1e-250, 1e-2, true, Measure::relative, -195},
        FunctionCase{"asinh_around_series_limit", asinh_quad, mpfr_asinh, 1e-2, 0.1, true, Measure::relative, -195},
        FunctionCase{"atanh_small", atanh_quad, mpfr_atanh, 1e-250, 1e-2, true, Measure::relative, -195},
        FunctionCase{"atanh_around_series_limit", atanh_quad, mpfr_atanh, 1e-2, 0.05, true, Measure::relative, -195},
        FunctionCase{"acosh", acosh_quad, mpfr_acosh, 1.5, 1e300, false, Measure::relative, -195},
        FunctionCase{"atanh", atanh_quad, mpfr_atanh, 0.05, 0.95, true, Measure::relative, -195}),
    [](const testing::TestParamInfo<FunctionCase>& info) { return std::string(info.param.name); });

// Arguments 1 + d and 1 - d for d from 1e-30 to 1e-2 (and around the end of
// the series at 2^-5), where the result is about d and must be right
// relative to it.
TEST(FunctionAgainstMpfr, NearOneRelativeToTheResult)
{
    // d is the distance from 1. For log and log10, a is both 1 + d and 1 - d; for acosh it is only
    // 1 + d, since acosh has no real value below 1.
    struct NearOne {
        const char* name;
        floating (*f)(const floating&);
        MpUnary mp;
        double lo, hi;  // of d
        bool below;     // also 1 - d
    };
    const NearOne cases[] = {
        {"log", log_quad, mpfr_log, 1e-30, 1e-2, true},
        {"log around the series limit", log_quad, mpfr_log, 1e-2, 0.1, true},
        {"log10", log10Mp, mpfr_log10, 1e-30, 1e-2, true},
        {"acosh", acosh_quad, mpfr_acosh, 1e-30, 1e-2, false},
        {"acosh around the series limit", acosh_quad, mpfr_acosh, 1e-2, 0.5, false},
    };
    for (const NearOne& c : cases) {
        // Reseeded for every row, so each row sees the same draws whatever the order of the table.
        std::mt19937_64 rng(1);
        double worst = -INFINITY;
        floating worstArgument;
        for (int i = 0; i < 150; ++i) {
            floating d = reference::randomIn(rng, c.lo, c.hi);
            // add_quad_double adds 1 to the quad-double d, so the small offset survives below the
            // leading part. For d = 1e-30 the leading part is exactly 1.
            floating a = add_quad_double(c.below && (i & 1) ? negate_quad(d) : d, 1.0);
            Mp arg(a), exact(400);
            c.mp(exact.get(), arg.get(), MPFR_RNDN);
            // log(1 + d) ≈ d and acosh(1 + d) ≈ sqrt(2d) are far smaller than the argument, so the
            // bound of 2^-195 holds against a small result, not against a value near 1.
            double err = errorLog2(c.f(a), exact);
            if (err > worst) {
                worst = err;
                worstArgument = a;
            }
        }
        EXPECT_LE(worst, -195) << c.name << " worst at " << show(worstArgument);
    }
}

TEST(FunctionAgainstMpfr, Atan2InAllQuadrantsAndScales)
{
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> exponent(-600, 600);
    std::uniform_int_distribution<int> spread(-60, 60);
    double worst = -INFINITY;
    for (int i = 0; i < 300; ++i) {
        // y is drawn at scale e and x at e plus up to ±60, so the two coordinates stay of related
        // size while e ranges from -600 to 600.
        int e = exponent(rng);
        floating y = reference::randomFloating(rng, e);
        floating x = reference::randomFloating(rng, e + spread(rng));
        floating got = atan2_quad(y, x);
        Mp my(y), mx(x), exact(400);
        mpfr_atan2(exact.get(), my.get(), mx.get(), MPFR_RNDN);
        double err = errorLog2(got, exact);
        worst = std::max(worst, err);
        // ASSERT stops at the first pair past 2^-195 and prints both coordinates.
        ASSERT_LE(err, -195) << show(y) << " " << show(x);
    }
}

// Named cases of the mended behaviours, each against MPFR.
struct AccuracyCase {
    const char* name;
    // value is computed when the array is built; exact holds the double argument that produced it.
    floating value;
    double exact;  // argument of the MPFR function below
    MpUnary mp;
    double boundLog2;
};

TEST(FunctionAgainstMpfr, MendedCases)
{
    const AccuracyCase cases[] = {
        // Newton on the sine when |x| > |y|: right to the last digit.
        {"atan(-1e20)", atan_quad(floating(-1e20)), -1e20, mpfr_atan, -210},
        {"atan(1e200)", atan_quad(floating(1e200)), 1e200, mpfr_atan, -210},
        {"asinh(1e300)", asinh_quad(floating(1e300)), 1e300, mpfr_asinh, -205},
        {"asinh(-1e300)", asinh_quad(floating(-1e300)), -1e300, mpfr_asinh, -205},
        {"asinh(-3)", asinh_quad(floating(-3.0)), -3.0, mpfr_asinh, -205},
        {"acosh(1e160)", acosh_quad(floating(1e160)), 1e160, mpfr_acosh, -205},
        {"exp(709.5)", exp_quad(floating(709.5)), 709.5, mpfr_exp, -200},
        {"exp(709.78)", exp_quad(floating(709.78)), 709.78, mpfr_exp, -200},
        {"sinh(1)", sinh_quad(floating(1.0)), 1.0, mpfr_sinh, -205},
        {"cosh(1)", cosh_quad(floating(1.0)), 1.0, mpfr_cosh, -205},
        {"tanh(1)", tanh_quad(floating(1.0)), 1.0, mpfr_tanh, -205},
        {"sinh(-710)", sinh_quad(floating(-710.0)), -710.0, mpfr_sinh, -195},
        // Next to their zeros these lost up to 150 bits.
        {"asinh(1e-17)", asinh_quad(floating(1e-17)), 1e-17, mpfr_asinh, -205},
        {"atanh(1e-20)", atanh_quad(floating(1e-20)), 1e-20, mpfr_atanh, -205},
        {"atanh(-1e-20)", atanh_quad(floating(-1e-20)), -1e-20, mpfr_atanh, -205},
    };
    for (const AccuracyCase& c : cases) {
        // The reference argument is rebuilt from floating(c.exact), so value must have been
        // computed from that same double.
        Mp arg(floating(c.exact)), exact(400);
        c.mp(exact.get(), arg.get(), MPFR_RNDN);
        EXPECT_LE(errorLog2(c.value, exact), c.boundLog2) << c.name << " = " << show(c.value);
    }
    // asinh is odd: asinh(-2.5) must be the exact negation of asinh(2.5), bit for bit.
    EXPECT_TRUE(identical(asinh_quad(floating(-2.5)), negate_quad(asinh_quad(floating(2.5)))));

    // Arguments with lower parts, next to 1.
    struct Held {
        const char* name;
        floating (*f)(const floating&);
        MpUnary mp;
        floating a;
    };
    // The literal is read as a floating rather than as a double, so it can carry digits beyond one
    // double. The test requires read to return 0.
    floating literal;
    ASSERT_EQ(floating::read("1.000000000001", literal), 0);
    // Each argument's distance from 1 sits partly or wholly below the leading part. For 1 + 2^-200
    // the leading part is exactly 1, where acosh is 0, while the true value is about sqrt(2 ·
    // 2^-200) = 2^-99.5.
    const Held held[] = {
        {"ln(1.000000000001)", log_quad, mpfr_log, literal},
        {"ln(1 - 2^-100)", log_quad, mpfr_log, floating(1.0, -0x1p-100, 0, 0)},
        {"acosh(1 + 1e-20)", acosh_quad, mpfr_acosh, add_quad_double(floating(1e-20), 1.0)},
        {"acosh(1 + 2^-200)", acosh_quad, mpfr_acosh, floating(1.0, 0x1p-200, 0, 0)},
    };
    for (const Held& c : held) {
        Mp arg(c.a), exact(400);
        c.mp(exact.get(), arg.get(), MPFR_RNDN);
        EXPECT_LE(errorLog2(c.f(c.a), exact), -205) << c.name << " = " << show(c.f(c.a));
    }

    // atan2 of huge coordinates, whose squares overflow.
    Mp y(floating(1e300)), x(floating(-2e300)), exact(400);
    // The coordinates 1e300 and -2e300 square to about 1e600 and 4e600, far past the largest
    // double. The expected angle, pi - atan(0.5), is about 2.678.
    mpfr_atan2(exact.get(), y.get(), x.get(), MPFR_RNDN);
    EXPECT_LE(errorLog2(atan2_quad(floating(1e300), floating(-2e300)), exact), -205);
}

TEST(FunctionAgainstMpfr, IntegralPowersBeyondInt)
{
    // (1 + 2^-100)^(2^40) = e^(2^-60) to first order: a real value, not 1/a.
    floating base = add_quad_double(floating(1.0), 0x1p-100);
    // 2^40 is integral but beyond any 32-bit int. (1 + 2^-100)^(2^40) ≈ e^(2^-60) ≈ 1 + 2^-60.
    floating exponent(0x1p40);
    Mp mb(base), me(exponent), exact(400);
    mpfr_pow(exact.get(), mb.get(), me.get(), MPFR_RNDN);
    EXPECT_LE(errorLog2(pow_quad(base, exponent), exact), -200);

    // 2^31 is one more than INT_MAX, so it cannot be held in an int.
    floating big(2147483648.0);  // 2^31
    // Parity decides the sign: 2^31 is even, giving 1, and 2^31 + 1 is odd, giving -1.
    EXPECT_TRUE(pow_quad(floating(-1.0), big) == floating(1.0));
    EXPECT_TRUE(pow_quad(floating(-1.0), add_quad_double(big, 1.0)) == floating(-1.0));
    // 2^-(2^31) and 0.5^(2^40) lie far below the smallest double and must come out as exact zero.
    // 2^(2^31) must overflow to infinity.
    EXPECT_TRUE(pow_quad(floating(2.0), negate_quad(big)) == floating(0.0));
    EXPECT_TRUE(pow_quad(floating(0.5), floating(0x1p40)) == floating(0.0));
    EXPECT_TRUE(isinf(pow_quad(floating(2.0), big)));
    // One raised to any power, however large, stays exactly 1.
    EXPECT_TRUE(pow_quad(floating(1.0), floating(1e300)) == floating(1.0));
    // An exponent with a lower part: 2^(2^60 + 1) overflows.
    EXPECT_TRUE(isinf(pow_quad(floating(2.0), floating(0x1p60, 1.0, 0, 0))));
    // INT_MIN cannot be negated within an int. 2^INT_MIN must still give 0 and (-1)^INT_MIN, an
    // even power, must give 1, while INT_MAX is odd and gives -1.
    EXPECT_TRUE(npwr(floating(2.0), INT_MIN) == floating(0.0));
    EXPECT_TRUE(npwr(floating(-1.0), INT_MIN) == floating(1.0));
    EXPECT_TRUE(npwr(floating(-1.0), INT_MAX) == floating(-1.0));
    // 10^400 exceeds the largest double, about 1.8e308, and 10^-400 lies below the smallest
    // subnormal, about 4.9e-324. The results are therefore infinity and exact zero.
    EXPECT_TRUE(isinf(npwr(floating(10.0), 400)));
    EXPECT_TRUE(npwr(floating(10.0), -400) == floating(0.0));
}

// Every constant must lie within 2^-214 of its MPFR value at 400 bits. Each make lambda builds
// that value from MPFR's pi, log 2, exp or log.
TEST(FunctionAgainstMpfr, ConstantsAndTables)
{
    struct Constant {
        const char* name;
        floating value;
        void (*make)(mpfr_ptr);
    };
    const Constant constants[] = {
        {"pi", floatingPi, [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); }},
        {"2pi", floatingTwoPi, [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); mpfr_mul_ui(r, r, 2, MPFR_RNDN); }},
        {"pi/2", floatingHalfPi, [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); mpfr_div_ui(r, r, 2, MPFR_RNDN); }},
        {"pi/4", floatingQuarterPi, [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); mpfr_div_ui(r, r, 4, MPFR_RNDN); }},
        {"3pi/4", floatingThreeQuarterPi,
         [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); mpfr_mul_ui(r, r, 3, MPFR_RNDN); mpfr_div_ui(r, r, 4, MPFR_RNDN); }},
        {"pi/1024", floatingPiOver1024, [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); mpfr_div_ui(r, r, 1024, MPFR_RNDN); }},
        {"e", floatingE, [](mpfr_ptr r) { mpfr_set_ui(r, 1, MPFR_RNDN); mpfr_exp(r, r, MPFR_RNDN); }},
        {"ln2", floatingLn2, [](mpfr_ptr r) { mpfr_const_log2(r, MPFR_RNDN); }},
        {"ln10", floatingLn10, [](mpfr_ptr r) { mpfr_set_ui(r, 10, MPFR_RNDN); mpfr_log(r, r, MPFR_RNDN); }},
    };
    for (const Constant& c : constants) {
        Mp exact(400);
        c.make(exact.get());
        EXPECT_LE(errorLog2(c.value, exact), -214) << c.name;
    }
    // floatingEps must equal this one exact double, so any change to it fails here.
    EXPECT_EQ(floatingEps, std::ldexp(1.0 + 7 * 0x1p-52, -212));
    EXPECT_TRUE(isnan(floatingNaN));
    EXPECT_TRUE(isinf(floatingInf) && floatingInf.x0 > 0);

    // Entry i holds the sine and cosine of (i + 1)·pi/1024, so entry 0 is for pi/1024 and entry
    // 255 is for pi/4. Each value must be within 2^-212.
    for (int i = 0; i < 256; ++i) {
        Mp angle(400), s(400), c(400);
        mpfr_const_pi(angle.get(), MPFR_RNDN);
        mpfr_mul_ui(angle.get(), angle.get(), i + 1, MPFR_RNDN);
        mpfr_div_ui(angle.get(), angle.get(), 1024, MPFR_RNDN);
        mpfr_sin_cos(s.get(), c.get(), angle.get(), MPFR_RNDN);
        ASSERT_LE(errorLog2(sinTable[i], s), -212) << i;
        ASSERT_LE(errorLog2(cosTable[i], c), -212) << i;
    }
}

// Exact results and special values.
struct ExactCase {
    const char* name;
    // Computed when the array is built, so every call runs before any check.
    floating got;
    floating expected;  // NaN: expects a NaN leading part
};

TEST(Functions, SpecialValues)
{
    const floating nan = floatingNaN;
    const floating inf = floatingInf;
    const floating one(1.0);
    // a carries a lower part, so npwr(a, 1) must return it unchanged, tail included.
    const floating a(1.25, 0x1p-60, 0, 0);
    // sincos_quad delivers through out-parameters, so its results are computed here before the
    // table copies them.
    floating sn, cs;
    sincos_quad(nan, sn, cs);
    floating sn0, cs0;
    sincos_quad(floating(0.0), sn0, cs0);

    const ExactCase cases[] = {
        {"sqrt(4)", sqrt_quad(floating(4.0)), floating(2.0)},
        {"sqrt(0)", sqrt_quad(floating(0.0)), floating(0.0)},
        {"sqrt(-1)", sqrt_quad(floating(-1.0)), nan},
        {"sqrt(inf)", sqrt_quad(inf), nan},
        {"npwr(2, 10)", npwr(floating(2.0), 10), floating(1024.0)},
        {"npwr(2, -2)", npwr(floating(2.0), -2), floating(0.25)},
        {"npwr(0, 0)", npwr(floating(0.0), 0), one},
        {"npwr(NaN, 0)", npwr(nan, 0), one},
        {"npwr(a, 1)", npwr(a, 1), a},
        {"npwr(0, -1)", npwr(floating(0.0), -1), nan},
        {"exp(0)", exp_quad(floating(0.0)), one},
        {"exp(1)", exp_quad(one), floatingE},
        {"exp(-11335)", exp_quad(floating(-11335.0)), floating(0.0)},
        {"exp(11335)", exp_quad(floating(11335.0)), inf},
        {"exp(1000)", exp_quad(floating(1000.0)), inf},
        {"exp(709.79)", exp_quad(floating(709.79)), inf},
        {"exp(-inf)", exp_quad(negate_quad(inf)), floating(0.0)},
        {"exp(NaN)", exp_quad(nan), nan},
        {"log(1)", log_quad(one), floating(0.0)},
        {"log(0)", log_quad(floating(0.0)), nan},
        {"log(-1)", log_quad(floating(-1.0)), nan},
        {"log(NaN)", log_quad(nan), nan},
        {"sin(0)", sin_quad(floating(0.0)), floating(0.0)},
        {"cos(0)", cos_quad(floating(0.0)), one},
        {"sin(NaN)", sin_quad(nan), nan},
        {"cos(NaN)", cos_quad(nan), nan},
        {"sin(inf)", sin_quad(inf), nan},
        {"sin(-inf)", sin_quad(negate_quad(inf)), nan},
        {"cos(inf)", cos_quad(inf), nan},
        {"tan(inf)", tan_quad(inf), nan},
        {"sincos(NaN) sine", sn, nan},
        {"sincos(NaN) cosine", cs, nan},
        {"sincos(0) sine", sn0, floating(0.0)},
        {"sincos(0) cosine", cs0, one},
        {"atan2(1, 1)", atan2_quad(one, one), floatingQuarterPi},
        {"atan2(1, -1)", atan2_quad(one, floating(-1.0)), floatingThreeQuarterPi},
        {"atan2(-1, -1)", atan2_quad(floating(-1.0), floating(-1.0)), negate_quad(floatingThreeQuarterPi)},
        {"atan2(-1, 1)", atan2_quad(floating(-1.0), one), negate_quad(floatingQuarterPi)},
        {"atan2(0, -1)", atan2_quad(floating(0.0), floating(-1.0)), floatingPi},
        {"atan2(0, 1)", atan2_quad(floating(0.0), one), floating(0.0)},
        {"atan2(1, 0)", atan2_quad(one, floating(0.0)), floatingHalfPi},
        {"atan2(-1, 0)", atan2_quad(floating(-1.0), floating(0.0)), negate_quad(floatingHalfPi)},
        {"atan2(0, 0)", atan2_quad(floating(0.0), floating(0.0)), nan},
        {"atan2(NaN, 1)", atan2_quad(nan, one), nan},
        // An undefined coordinate on an axis still has no angle.
        {"atan2(NaN, 0)", atan2_quad(nan, floating(0.0)), nan},
        {"atan2(0, NaN)", atan2_quad(floating(0.0), nan), nan},
        {"atan2(1, NaN)", atan2_quad(one, nan), nan},
        {"atan2(NaN, NaN)", atan2_quad(nan, nan), nan},
        {"asin(1)", asin_quad(one), floatingHalfPi},
        {"asin(-1)", asin_quad(floating(-1.0)), negate_quad(floatingHalfPi)},
        {"acos(-1)", acos_quad(floating(-1.0)), floatingPi},
        {"acos(1)", acos_quad(one), floating(0.0)},
        {"asin(1 + 2^-60)", asin_quad(floating(1.0, 0x1p-60, 0, 0)), nan},
        {"acos(2)", acos_quad(floating(2.0)), nan},
        {"atanh(1)", atanh_quad(one), nan},
        {"atanh(-1)", atanh_quad(floating(-1.0)), nan},
        {"atanh(0)", atanh_quad(floating(0.0)), floating(0.0)},
        {"acosh(1)", acosh_quad(one), floating(0.0)},
        {"acosh(0.5)", acosh_quad(floating(0.5)), nan},
        {"acosh(1 - 2^-60)", acosh_quad(floating(1.0, -0x1p-60, 0, 0)), nan},
        {"sinh(0)", sinh_quad(floating(0.0)), floating(0.0)},
        {"cosh(0)", cosh_quad(floating(0.0)), one},
        {"tanh(100)", tanh_quad(floating(100.0)), one},
        {"tanh(-100)", tanh_quad(floating(-100.0)), floating(-1.0)},
        {"sinh(1000)", sinh_quad(floating(1000.0)), inf},
        {"sinh(-1000)", sinh_quad(floating(-1000.0)), negate_quad(inf)},
        {"cosh(-1000)", cosh_quad(floating(-1000.0)), inf},
        {"sinh(NaN)", sinh_quad(nan), nan},
        {"pow(2, 3)", pow_quad(floating(2.0), floating(3.0)), floating(8.0)},
        {"pow(-8, 3)", pow_quad(floating(-8.0), floating(3.0)), floating(-512.0)},
        {"pow(-8, 1/3)", pow_quad(floating(-8.0), divide_quad(one, floating(3.0))), nan},
        {"pow(0, 0)", pow_quad(floating(0.0), floating(0.0)), one},
        {"pow(0, 0.5)", pow_quad(floating(0.0), floating(0.5)), nan},
        {"pow(0, -2)", pow_quad(floating(0.0), floating(-2.0)), nan},
        {"pow(2, NaN)", pow_quad(floating(2.0), nan), nan},
        {"pow(2, inf)", pow_quad(floating(2.0), inf), nan},
    };
    // An expected NaN is checked with isnan, since only a NaN leading part is required; every
    // other case uses ==.
    for (const ExactCase& c : cases) {
        if (isnan(c.expected))
            EXPECT_TRUE(isnan(c.got)) << c.name << " = " << show(c.got);
        else
            EXPECT_TRUE(c.got == c.expected) << c.name << " = " << show(c.got);
    }
    EXPECT_TRUE(isinf(exp_quad(floating(1000.0))));
    // The overflow threshold ln(DBL_MAX) ≈ 709.7827 lies between 709.78, which must stay finite,
    // and 709.79, which the table expects to be infinite.
    EXPECT_TRUE(std::isfinite(exp_quad(floating(709.78)).x0));
}

} // namespace
