// The calculator's real number: a quad-double, the unevaluated sum of four
// non-overlapping doubles (leading part first), good for about 2^-212
// relative precision over the exponent range of a double.
//
// The rest of the program computes through the public operations below
// (add, multiply, sqrt, sin, ...). Each of them looks at the process-wide
// switch `fastDouble`: while it is set they work on the leading double alone,
// which is what graph sampling wants. The compound assignments and the
// comparisons always work on the whole quad-double.
//
// The kernels behind the operations (add_quad, multiply_quad, ...) are in
// engine/floating_kernels.h, the quad-double elementary functions
// (sqrt_quad, exp_quad, ...) in engine/floating_functions.h.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <string>

#include "engine/display_flags.h"

class floating {
public:
    // The value is exactly x0 + x1 + x2 + x3. Every kernel leaves the parts
    // ordered by magnitude, each at most half an ulp of the one before.
    double x0;
    double x1;
    double x2;
    double x3;

    constexpr floating() : x0(0.0), x1(0.0), x2(0.0), x3(0.0) {}
    constexpr explicit floating(double d) : x0(d), x1(0.0), x2(0.0), x3(0.0) {}
    // Stored as given, not renormalised: for constants and tables.
    constexpr floating(double a0, double a1, double a2, double a3) : x0(a0), x1(a1), x2(a2), x3(a3) {}

    // Always quad-double, whatever `fastDouble` says.
    floating& operator+=(const floating& b);
    floating& operator-=(const floating& b);
    floating& operator*=(double b);
    floating& operator*=(const floating& b);
    floating& operator/=(const floating& b);

    // Exactly (1, 0, 0, 0).
    bool is_one() const { return x0 == 1.0 && x1 == 0.0 && x2 == 0.0 && x3 == 0.0; }
    bool is_positive() const { return x0 > 0.0; }

    // Parses a decimal literal («-12.5e3», «.5», leading blanks, text after a
    // blank or after the exponent ignored). Returns 0 and sets a on success,
    // -1 with a unchanged on failure. The empty text gives zero. Throws
    // std::bad_alloc, a unchanged, when the memory to read a long text (or
    // a power of ten far from 1) exactly cannot be had.
    static int read(const char* s, floating& a);

    // Lays the value out for display with the given precision and the
    // showpoint, exponent, magnitude and imperial bits of the flags. NaN and
    // both infinities give "NAN".
    std::string write(int precision, displayFlags flags) const;

    // The significant decimal digits the value holds, when that is fewer
    // than a display shows (60); INT_MAX otherwise. Every part is a whole
    // multiple of the smallest double, 2^-1074, so below about 1e-260 the
    // value holds fewer bits the smaller it is: 1e-320 holds eleven.
    int heldDigits() const;
};

// Classification looks at the leading part only.
inline bool isnan(const floating& a) { return a.x0 != a.x0; }
inline bool isinf(const floating& a) { return a.x0 != 0.0 && a.x0 == 2.0 * a.x0; }
inline bool isfinite(const floating& a) { return std::isfinite(a.x0); }

// Component-wise equality; lexicographic ordering over the four parts. A NaN
// makes == false and != true, and every ordering false.
bool operator==(const floating& a, const floating& b);
bool operator!=(const floating& a, const floating& b);
bool operator<(const floating& a, const floating& b);
bool operator>(const floating& a, const floating& b);
bool operator<=(const floating& a, const floating& b);
bool operator>=(const floating& a, const floating& b);

// Reads one blank-delimited word and parses it with floating::read; a word
// that does not parse leaves a unchanged.
std::istream& operator>>(std::istream& in, floating& a);
// Writes floating::write with the stream's precision and the display flags
// the stream carries (setDisplayFlags in engine/display_flags.h); with
// showpoint, no more digits than the value holds (heldDigits).
std::ostream& operator<<(std::ostream& out, const floating& x);

// Named constants; the sum of the parts is within 2^-214 of the true value.
inline constexpr floating floatingNaN(std::numeric_limits<double>::quiet_NaN());
inline constexpr floating floatingInf(std::numeric_limits<double>::infinity());
inline constexpr floating floatingTwoPi(6.283185307179586, 2.4492935982947064e-16, -5.989539619436679e-33, 2.2249084417267306e-49);
inline constexpr floating floatingPi(3.141592653589793, 1.2246467991473532e-16, -2.9947698097183397e-33, 1.1124542208633653e-49);
inline constexpr floating floatingHalfPi(1.5707963267948966, 6.123233995736766e-17, -1.4973849048591698e-33, 5.562271104316826e-50);
inline constexpr floating floatingQuarterPi(0.7853981633974483, 3.061616997868383e-17, -7.486924524295849e-34, 2.781135552158413e-50);
inline constexpr floating floatingThreeQuarterPi(2.356194490192345, 9.184850993605148e-17, 3.9168984647504e-33, -2.586798163270486e-49);
inline constexpr floating floatingE(2.718281828459045, 1.4456468917292502e-16, -2.1277171080381768e-33, 1.515630159841219e-49);
inline constexpr floating floatingLn2(0.6931471805599453, 2.3190468138462996e-17, 5.707708438416212e-34, -3.5824322106018114e-50);
inline constexpr floating floatingLn10(2.302585092994046, -2.1707562233822494e-16, -9.984262454465777e-33, -4.023357454450206e-49);
inline constexpr floating floatingPiOver1024(0.0030679615757712823, 1.195944139792337e-19, -2.924579892303066e-36, 1.0863810750618802e-52);

// The stopping threshold of the series: 2^-212 * (1 + 7 * 2^-52).
inline constexpr double floatingEps = 0x1.0000000000007p-212;

// The fast-path switch: while set, the public operations below compute with
// the leading double of their operands and return (d, 0, 0, 0). False at
// start; the controller sets it only while it samples, prints or exports a
// graph.
extern bool fastDouble;

// The quad-double side of the inline operations below. The parts are passed
// as separate doubles so that the caller's values can stay in registers on
// the fast path. All but sqrt (whose double square root may set errno) look
// at nothing but their arguments; saying so lets the compiler keep a loop's
// operands in registers across the call and read `fastDouble` once for the
// whole loop instead of once per operation.
namespace floating_detail {
[[gnu::const]] floating negate(double, double, double, double);
[[gnu::const]] floating add(double, double, double, double, double, double, double, double);
[[gnu::const]] floating subtract(double, double, double, double, double, double, double, double);
[[gnu::const]] floating multiply(double, double, double, double, double, double, double, double);
[[gnu::const]] floating divide(double, double, double, double, double, double, double, double);
[[gnu::const]] floating abs(double, double, double, double);
[[gnu::const]] floating floor(double, double, double, double);
floating sqrt(double, double, double, double);
// The quad-double elementary functions, out of line.
floating exp(const floating&);
floating log(const floating&);
floating log10(const floating&);
floating pow(const floating&, const floating&);
floating fmod(const floating&, const floating&);
floating sin(const floating&);
floating cos(const floating&);
floating tan(const floating&);
floating asin(const floating&);
floating acos(const floating&);
floating atan(const floating&);
floating atan2(const floating&, const floating&);
floating sinh(const floating&);
floating cosh(const floating&);
floating tanh(const floating&);
}

#define FLOATING_PARTS(a) a.x0, a.x1, a.x2, a.x3

// Public operations. Angles are radians. Those whose fast path is one double
// operation or one call of the C library are inline, so that the fast path
// costs about what the double operation costs.
inline floating negate(const floating& x)
{
    return fastDouble ? floating(-x.x0) : floating_detail::negate(FLOATING_PARTS(x));
}
inline floating add(const floating& x, const floating& y)
{
    return fastDouble ? floating(x.x0 + y.x0) : floating_detail::add(FLOATING_PARTS(x), FLOATING_PARTS(y));
}
inline floating subtract(const floating& x, const floating& y)
{
    return fastDouble ? floating(x.x0 - y.x0) : floating_detail::subtract(FLOATING_PARTS(x), FLOATING_PARTS(y));
}
inline floating multiply(const floating& x, const floating& y)
{
    return fastDouble ? floating(x.x0 * y.x0) : floating_detail::multiply(FLOATING_PARTS(x), FLOATING_PARTS(y));
}
inline floating divide(const floating& x, const floating& y)
{
    return fastDouble ? floating(x.x0 / y.x0) : floating_detail::divide(FLOATING_PARTS(x), FLOATING_PARTS(y));
}
inline floating abs(const floating& x)
{
    return fastDouble ? floating(std::fabs(x.x0)) : floating_detail::abs(FLOATING_PARTS(x));
}
inline floating floor(const floating& x)
{
    return fastDouble ? floating(std::floor(x.x0)) : floating_detail::floor(FLOATING_PARTS(x));
}
inline floating sqrt(const floating& x)
{
    return fastDouble ? floating(std::sqrt(x.x0)) : floating_detail::sqrt(FLOATING_PARTS(x));
}

#undef FLOATING_PARTS

// Whether x is a whole number, by the public floor above.
inline bool is_integral(const floating& x)
{
    return floor(x) == x;
}

inline floating exp(const floating& x)
{
    return fastDouble ? floating(std::exp(x.x0)) : floating_detail::exp(x);
}
inline floating log(const floating& x)
{
    return fastDouble ? floating(std::log(x.x0)) : floating_detail::log(x);
}
inline floating log10(const floating& x)
{
    return fastDouble ? floating(std::log10(x.x0)) : floating_detail::log10(x);
}
inline floating pow(const floating& x, const floating& y)
{
    return fastDouble ? floating(std::pow(x.x0, y.x0)) : floating_detail::pow(x, y);
}
// Quad-double: x - nint(x/y)*y (may differ in sign from x, |r| <= |y|/2).
// Fast path: the truncating remainder of the C library (sign of x).
inline floating fmod(const floating& x, const floating& y)
{
    return fastDouble ? floating(std::fmod(x.x0, y.x0)) : floating_detail::fmod(x, y);
}
inline floating sin(const floating& x)
{
    return fastDouble ? floating(std::sin(x.x0)) : floating_detail::sin(x);
}
inline floating cos(const floating& x)
{
    return fastDouble ? floating(std::cos(x.x0)) : floating_detail::cos(x);
}
inline floating tan(const floating& x)
{
    return fastDouble ? floating(std::tan(x.x0)) : floating_detail::tan(x);
}
inline floating asin(const floating& x)
{
    return fastDouble ? floating(std::asin(x.x0)) : floating_detail::asin(x);
}
inline floating acos(const floating& x)
{
    return fastDouble ? floating(std::acos(x.x0)) : floating_detail::acos(x);
}
inline floating atan(const floating& x)
{
    return fastDouble ? floating(std::atan2(x.x0, 1.0)) : floating_detail::atan(x);
}
inline floating atan2(const floating& y, const floating& x)
{
    return fastDouble ? floating(std::atan2(y.x0, x.x0)) : floating_detail::atan2(y, x);
}
inline floating sinh(const floating& x)
{
    return fastDouble ? floating(std::sinh(x.x0)) : floating_detail::sinh(x);
}
inline floating cosh(const floating& x)
{
    return fastDouble ? floating(std::cosh(x.x0)) : floating_detail::cosh(x);
}
inline floating tanh(const floating& x)
{
    return fastDouble ? floating(std::tanh(x.x0)) : floating_detail::tanh(x);
}

// Sine, cosine and tangent of an angle in degrees (halfTurn 180) or grads
// (halfTurn 200). The angle is reduced by whole and quarter turns in its own
// unit, exactly, and only the rest goes to radians, so that whole multiples
// of a right angle give exact results (cos 90 degrees is 0, tan 45 is 1).
// Fast path: the double function of x0 * pi / halfTurn, converted as the
// evaluator converts other angles: the product by pi, then the quotient by
// the half turn.
namespace floating_detail {
floating sin_in_unit(const floating&, double);
floating cos_in_unit(const floating&, double);
floating tan_in_unit(const floating&, double);
}
inline floating sin_in_unit(const floating& x, double halfTurn)
{
    return fastDouble ? floating(std::sin(x.x0 * floatingPi.x0 / halfTurn))
                      : floating_detail::sin_in_unit(x, halfTurn);
}
inline floating cos_in_unit(const floating& x, double halfTurn)
{
    return fastDouble ? floating(std::cos(x.x0 * floatingPi.x0 / halfTurn))
                      : floating_detail::cos_in_unit(x, halfTurn);
}
inline floating tan_in_unit(const floating& x, double halfTurn)
{
    return fastDouble ? floating(std::tan(x.x0 * floatingPi.x0 / halfTurn))
                      : floating_detail::tan_in_unit(x, halfTurn);
}
// The inverse functions with the angle in degrees (halfTurn 180) or grads
// (halfTurn 200): the angles whose sines and tangents have a closed form
// (multiples of 15 degrees: asin 1/2 is 30, atan √3 is 60) exactly, other
// angles in radians converted as the evaluator converts them, the product by
// the half turn, then the quotient by pi. atan2 takes the ordinate first.
// Fast path: the double function's angle converted the same way.
namespace floating_detail {
floating asin_in_unit(const floating&, double);
floating acos_in_unit(const floating&, double);
floating atan_in_unit(const floating&, double);
floating atan2_in_unit(const floating&, const floating&, double);
}
inline floating asin_in_unit(const floating& x, double halfTurn)
{
    return fastDouble ? floating(std::asin(x.x0) * halfTurn / floatingPi.x0)
                      : floating_detail::asin_in_unit(x, halfTurn);
}
inline floating acos_in_unit(const floating& x, double halfTurn)
{
    return fastDouble ? floating(std::acos(x.x0) * halfTurn / floatingPi.x0)
                      : floating_detail::acos_in_unit(x, halfTurn);
}
inline floating atan_in_unit(const floating& x, double halfTurn)
{
    return fastDouble ? floating(std::atan2(x.x0, 1.0) * halfTurn / floatingPi.x0)
                      : floating_detail::atan_in_unit(x, halfTurn);
}
inline floating atan2_in_unit(const floating& y, const floating& x, double halfTurn)
{
    return fastDouble ? floating(std::atan2(y.x0, x.x0) * halfTurn / floatingPi.x0)
                      : floating_detail::atan2_in_unit(y, x, halfTurn);
}
// x less its whole turns of 2 halfTurn, exactly, in [-halfTurn, halfTurn],
// for converting other angles to radians. Fast path: x as it is.
floating turn_remainder(const floating& x, double halfTurn);

// The length of count values, the square root of the sum of their squares,
// by the public operations above. Where the largest value lies beyond 2^300
// or below 2^-300 the values are scaled by a power of two first, so that a
// length in range is not lost to squares that overflow or underflow; within
// that band the squares are summed as they are. A stop given is asked every
// hypotStopInterval values, in the search for the largest as in the sum; once
// it answers true, the work ends there and the length is NaN.
constexpr std::size_t hypotStopInterval = 4096;
floating hypot(const floating* values, std::size_t count, const std::function<bool()>& stop = {});
// That band: inside it the squares and their sum stay in the normal range,
// with room for the lower parts.
inline constexpr double hypotUnscaledAbove = 0x1p300;
inline constexpr double hypotUnscaledBelow = 0x1p-300;

// Out of line: their fast paths are more than one call.
floating asinh(const floating& x);
floating acosh(const floating& x);
floating atanh(const floating& x);
