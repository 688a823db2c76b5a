// The public operations of `floating` and the fast-path switch: with the
// switch set every operation is the C library's double operation on the
// leading parts, bit for bit; with it clear, the quad-double kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "tests/engine/floating_reference.h"

using reference::identical;
using reference::show;

namespace {

// Sets the switch for one test and always clears it again.
class FastPath : public testing::Test {
protected:
    // fastDouble is a global shared by every test in this program, so TearDown must clear it even
    // after a failed assertion. Tests outside this fixture, such as
    // QuadDoubleWhenTheSwitchIsClear, assert that it is clear.
    void SetUp() override { fastDouble = true; }
    void TearDown() override { fastDouble = false; }
};

// Each row pairs a public unary operation with the double function it must equal when applied to
// the leading part alone. Several ranges reach outside the domain (sqrt from -10, log from -1,
// asin from -1.5), so NaN results are compared as well.
struct UnaryOperation {
    const char* name;
    floating (*op)(const floating&);
    double (*library)(double);
    double lo, hi;  // argument range of the leading part
};

// The expected fast asinh is this expression, not std::asinh, and the test demands bit equality,
// so the fast path must take the same steps in the same order. The sign is split off so the
// logarithm always sees |a|: for a = -3, sqrt(10) + 3 ≈ 6.1623, its log ≈ 1.8184, and s makes it
// -1.8184.
double asinhFormula(double a)
{
    double s = a < 0.0 ? -1.0 : 1.0;
    return s * std::log(std::sqrt(a * a + 1.0) + std::fabs(a));
}
// For a below 1 the square root gets a negative argument and gives NaN, which the range starting
// at 0.5 exercises. a * a overflows near 1.34e154, far above the range's end of 1e10.
double acoshFormula(double a) { return std::log(a + std::sqrt(a * a - 1.0)); }
double atanhFormula(double a) { return std::log(std::sqrt((a + 1.0) / (1.0 - a))); }
// The fast atan is expected to equal atan2(a, 1.0) bit for bit, so std::atan is not the reference
// here.
double atanLibrary(double a) { return std::atan2(a, 1.0); }
double negateLibrary(double a) { return -a; }
double absLibrary(double a) { return std::fabs(a); }
double floorLibrary(double a) { return std::floor(a); }
double sqrtLibrary(double a) { return std::sqrt(a); }
double expLibrary(double a) { return std::exp(a); }
double logLibrary(double a) { return std::log(a); }
double log10Library(double a) { return std::log10(a); }
double sinLibrary(double a) { return std::sin(a); }
double cosLibrary(double a) { return std::cos(a); }
double tanLibrary(double a) { return std::tan(a); }
double asinLibrary(double a) { return std::asin(a); }
double acosLibrary(double a) { return std::acos(a); }
double sinhLibrary(double a) { return std::sinh(a); }
double coshLibrary(double a) { return std::cosh(a); }
double tanhLibrary(double a) { return std::tanh(a); }

floating negateOp(const floating& x) { return negate(x); }
floating absOp(const floating& x) { return abs(x); }
floating floorOp(const floating& x) { return floor(x); }
floating sqrtOp(const floating& x) { return sqrt(x); }
floating expOp(const floating& x) { return exp(x); }
floating logOp(const floating& x) { return log(x); }
floating log10Op(const floating& x) { return log10(x); }
floating sinOp(const floating& x) { return sin(x); }
floating cosOp(const floating& x) { return cos(x); }
floating tanOp(const floating& x) { return tan(x); }
floating asinOp(const floating& x) { return asin(x); }
floating acosOp(const floating& x) { return acos(x); }
floating atanOp(const floating& x) { return atan(x); }
floating sinhOp(const floating& x) { return sinh(x); }
floating coshOp(const floating& x) { return cosh(x); }
floating tanhOp(const floating& x) { return tanh(x); }
floating asinhOp(const floating& x) { return asinh(x); }
floating acoshOp(const floating& x) { return acosh(x); }
floating atanhOp(const floating& x) { return atanh(x); }

const UnaryOperation unaryOperations[] = {
    {"negate", negateOp, negateLibrary, -1e300, 1e300},
    {"abs", absOp, absLibrary, -1e300, 1e300},
    {"floor", floorOp, floorLibrary, -1e6, 1e6},
    {"sqrt", sqrtOp, sqrtLibrary, -10, 1e300},
    {"exp", expOp, expLibrary, -800, 800},
    {"log", logOp, logLibrary, -1, 1e300},
    {"log10", log10Op, log10Library, -1, 1e300},
    {"sin", sinOp, sinLibrary, -1e4, 1e4},
    {"cos", cosOp, cosLibrary, -1e4, 1e4},
    {"tan", tanOp, tanLibrary, -1e4, 1e4},
    {"asin", asinOp, asinLibrary, -1.5, 1.5},
    {"acos", acosOp, acosLibrary, -1.5, 1.5},
    {"atan", atanOp, atanLibrary, -1e10, 1e10},
    {"sinh", sinhOp, sinhLibrary, -720, 720},
    {"cosh", coshOp, coshLibrary, -720, 720},
    {"tanh", tanhOp, tanhLibrary, -30, 30},
    {"asinh", asinhOp, asinhFormula, -1e10, 1e10},
    {"acosh", acoshOp, acoshFormula, 0.5, 1e10},  // the formulas hold up to 1e150
    {"atanh", atanhOp, atanhFormula, -1.5, 1.5},
};

// Compares bit patterns, so +0 and -0 count as different, while any two NaNs count as the same
// whatever their sign or payload.
bool sameDouble(double a, double b)
{
    return reference::bitsOf(a) == reference::bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

TEST_F(FastPath, UnaryOperationsAreTheDoubleFunctions)
{
    // The fixed seed makes the 500 arguments per row reproducible. One generator serves all rows,
    // so reordering or adding rows changes the arguments of every later row.
    std::mt19937_64 rng(5);
    for (const UnaryOperation& u : unaryOperations) {
        std::uniform_real_distribution<double> arg(u.lo, u.hi);
        for (int i = 0; i < 500; ++i) {
            double d = arg(rng);
            // Lower parts are ignored by the fast path.
            floating x(d, d * 0x1p-60, 0, 0);
            floating r = u.op(x);
            // Only the leading part d reaches the library function; the d * 2^-60 lower part must
            // make no difference to the result.
            ASSERT_TRUE(sameDouble(r.x0, u.library(d))) << u.name << "(" << d << ") = " << r.x0;
            // The fast result carries nothing below its leading part: all three lower parts must
            // be exactly zero.
            ASSERT_TRUE(r.x1 == 0.0 && r.x2 == 0.0 && r.x3 == 0.0) << u.name;
        }
    }
}

// The binary counterpart of UnaryOperation: library receives both operands' leading parts.
struct BinaryOperation {
    const char* name;
    floating (*op)(const floating&, const floating&);
    double (*library)(double, double);
};

floating addOp(const floating& x, const floating& y) { return add(x, y); }
floating subtractOp(const floating& x, const floating& y) { return subtract(x, y); }
floating multiplyOp(const floating& x, const floating& y) { return multiply(x, y); }
floating divideOp(const floating& x, const floating& y) { return divide(x, y); }
floating powOp(const floating& x, const floating& y) { return pow(x, y); }
floating fmodOp(const floating& x, const floating& y) { return fmod(x, y); }
floating atan2Op(const floating& x, const floating& y) { return atan2(x, y); }

const BinaryOperation binaryOperations[] = {
    {"add", addOp, [](double a, double b) { return a + b; }},
    {"subtract", subtractOp, [](double a, double b) { return a - b; }},
    {"multiply", multiplyOp, [](double a, double b) { return a * b; }},
    {"divide", divideOp, [](double a, double b) { return a / b; }},
    {"pow", powOp, [](double a, double b) { return std::pow(a, b); }},
    {"fmod", fmodOp, [](double a, double b) { return std::fmod(a, b); }},
    {"atan2", atan2Op, [](double a, double b) { return std::atan2(a, b); }},
};

TEST_F(FastPath, BinaryOperationsAreTheDoubleOperations)
{
    std::mt19937_64 rng(6);
    std::uniform_real_distribution<double> arg(-50, 50);
    for (const BinaryOperation& b : binaryOperations) {
        for (int i = 0; i < 500; ++i) {
            // On every tenth iteration (i = 0, 10, 20, ...) the second operand is exactly zero.
            // Then divide yields an infinity, fmod a NaN, atan2 ±pi/2 and pow 1, and the fast path
            // must produce the same bits.
            double x = arg(rng), y = (i % 10 == 0) ? 0.0 : arg(rng);
            // The two operands get different tails, 2^-60 and 2^-70 of themselves, so a leak from
            // either tail into the result would show.
            floating r = b.op(floating(x, x * 0x1p-60, 0, 0), floating(y, y * 0x1p-70, 0, 0));
            ASSERT_TRUE(sameDouble(r.x0, b.library(x, y))) << b.name << "(" << x << ", " << y << ")";
            ASSERT_TRUE(r.x1 == 0.0 && r.x2 == 0.0 && r.x3 == 0.0) << b.name;
        }
    }
}

// This still runs on the fast path. Past the overflow of a * a the plain formula gives infinity,
// so the expected value is the asymptote. For 1e300 that is about 690.776 + 0.693 = 691.469,
// checked to a relative 1e-15.
TEST_F(FastPath, InverseHyperbolicOfHugeArguments)
{
    // The square in the formulas overflows near 1.34e154; beyond that the
    // result is ln|x| + ln 2.
    const double huge[] = {1e160, 1e300, 1.7e308};
    for (double d : huge) {
        const double expected = std::log(d) + std::log(2.0);
        EXPECT_NEAR(asinh(floating(d)).x0, expected, expected * 1e-15) << d;
        EXPECT_NEAR(asinh(floating(-d)).x0, -expected, expected * 1e-15) << d;
        EXPECT_NEAR(acosh(floating(d)).x0, expected, expected * 1e-15) << d;
    }
}

TEST_F(FastPath, LowerPartsAreDropped)
{
    // 1 + 2^-60 fits in two parts but not in one double.
    const floating above(1.0, 0x1p-60, 0, 0);
    // On the fast path the 2^-60 is lost: the sum is exactly 2 with zero lower parts.
    EXPECT_TRUE(identical(add(above, floating(1.0)), floating(2.0)));
    EXPECT_TRUE(identical(negate(above), floating(-1.0)));
    // The fast fmod follows the C library and truncates the quotient: 5 - 2·2 = 1, 7 - 3·2 = 1 and
    // 5 - 1·3 = 2. FailureHandlingOfBothPaths expects -1 from the quad-double path for (5, 2) and
    // (5, 3).
    EXPECT_TRUE(fmod(floating(5.0), floating(2.0)) == floating(1.0));
    EXPECT_TRUE(fmod(floating(7.0), floating(2.0)) == floating(1.0));
    EXPECT_TRUE(fmod(floating(5.0), floating(3.0)) == floating(2.0));

    // Clearing the switch makes the next calculation quad-double again.
    fastDouble = false;
    // The quad-double sum keeps the tail: 1 + 2^-60 + 1 = 2 + 2^-60, held as leading part 2 and
    // second part 2^-60.
    EXPECT_TRUE(identical(add(above, floating(1.0)), floating(2.0, 0x1p-60, 0, 0)));
}

// The two paths differ where IEEE arithmetic and the quad-double kernels
// treat undefined and overflowing results differently.
struct FailureCase {
    const char* name;
    floating (*compute)();
    const char* quad;  // "nan", "inf", "0" or "nan" leading part
    // This is the expectation for the fast path, in the same notation as quad and read by matches.
    const char* fast;
};

// "nan" tests the whole value with isnan, and "inf" and "-inf" test an infinite leading part and
// its sign. Any other string is parsed by std::stod and compared with the leading part only, so
// "-1" accepts any lower parts. A string that stod cannot parse throws std::invalid_argument.
bool matches(const floating& r, const std::string& what)
{
    if (what == "nan")
        return isnan(r);
    if (what == "inf")
        return std::isinf(r.x0) && r.x0 > 0;
    if (what == "-inf")
        return std::isinf(r.x0) && r.x0 < 0;
    return r.x0 == std::stod(what);
}

// This is a plain TEST rather than FastPath because each case must run on both paths.
TEST(PublicOperations, FailureHandlingOfBothPaths)
{
    const FailureCase cases[] = {
        {"divide(1, 0)", [] { return divide(floating(1.0), floating(0.0)); }, "nan", "inf"},
        {"log(0)", [] { return log(floating(0.0)); }, "nan", "-inf"},
        {"atanh(1)", [] { return atanh(floating(1.0)); }, "nan", "inf"},
        {"exp(1000)", [] { return exp(floating(1000.0)); }, "inf", "inf"},
        {"pow(0, 0.5)", [] { return pow(floating(0.0), floating(0.5)); }, "nan", "0"},
        {"sqrt(-1)", [] { return sqrt(floating(-1.0)); }, "nan", "nan"},
        {"log(-1)", [] { return log(floating(-1.0)); }, "nan", "nan"},
        {"asin(2)", [] { return asin(floating(2.0)); }, "nan", "nan"},
        {"fmod(5, 2)", [] { return fmod(floating(5.0), floating(2.0)); }, "-1", "1"},
        {"fmod(5, 3)", [] { return fmod(floating(5.0), floating(3.0)); }, "-1", "2"},
    };
    for (const FailureCase& c : cases) {
        // Quad-double runs first, then fast, and the switch is cleared again before the checks, so
        // every iteration ends with it clear whatever the results.
        fastDouble = false;
        floating quad = c.compute();
        fastDouble = true;
        floating fast = c.compute();
        fastDouble = false;
        EXPECT_TRUE(matches(quad, c.quad)) << c.name << " quad-double: " << show(quad);
        EXPECT_TRUE(matches(fast, c.fast)) << c.name << " fast path: " << show(fast);
    }
}

TEST(PublicOperations, QuadDoubleWhenTheSwitchIsClear)
{
    // This relies on every earlier test having cleared the switch. With it clear, each public
    // operation must match its quad-double kernel bit for bit.
    ASSERT_FALSE(fastDouble);
    // Both arguments have lower parts, so a path that dropped them would not match.
    const floating a(0.75, 0x1p-60, 0, 0), b(1.25, -0x1p-70, 0, 0);
    EXPECT_TRUE(identical(add(a, b), add_quad(a, b)));
    EXPECT_TRUE(identical(subtract(a, b), subtract_quad(a, b)));
    EXPECT_TRUE(identical(multiply(a, b), multiply_quad(a, b)));
    EXPECT_TRUE(identical(divide(a, b), divide_quad(a, b)));
    EXPECT_TRUE(identical(negate(a), negate_quad(a)));
    // abs is checked through negate: abs(-a) must give back a exactly, lower part included.
    EXPECT_TRUE(identical(abs(negate(a)), a));
    EXPECT_TRUE(identical(floor(b), floor_quad(b)));
    EXPECT_TRUE(identical(sqrt(a), sqrt_quad(a)));
    EXPECT_TRUE(identical(exp(a), exp_quad(a)));
    EXPECT_TRUE(identical(log(a), log_quad(a)));
    EXPECT_TRUE(identical(log10(a), log10_quad(a)));
    EXPECT_TRUE(identical(pow(a, b), pow_quad(a, b)));
    // The quad-double counterpart of fmod is drem_quad.
    EXPECT_TRUE(identical(fmod(b, a), drem_quad(b, a)));
    EXPECT_TRUE(identical(sin(a), sin_quad(a)));
    EXPECT_TRUE(identical(cos(a), cos_quad(a)));
    EXPECT_TRUE(identical(tan(a), tan_quad(a)));
    EXPECT_TRUE(identical(asin(a), asin_quad(a)));
    EXPECT_TRUE(identical(acos(a), acos_quad(a)));
    EXPECT_TRUE(identical(atan(a), atan_quad(a)));
    EXPECT_TRUE(identical(atan2(a, b), atan2_quad(a, b)));
    EXPECT_TRUE(identical(asinh(a), asinh_quad(a)));
    EXPECT_TRUE(identical(acosh(b), acosh_quad(b)));
    EXPECT_TRUE(identical(atanh(a), atanh_quad(a)));
    // Hyperbolic functions in quad-double too, not the double ones.
    EXPECT_TRUE(identical(sinh(a), sinh_quad(a)));
    EXPECT_TRUE(identical(cosh(a), cosh_quad(a)));
    EXPECT_TRUE(identical(tanh(a), tanh_quad(a)));
    // sinh(1) is irrational and cannot fit in one double, while the fast path zeroes lower parts.
    // A non-zero second part therefore shows that the quad-double kernel ran.
    EXPECT_NE(sinh(floating(1.0)).x1, 0.0);
}

} // namespace
