// The core of `floating`: comparisons, rounding, remainders, the compound
// assignments and the public operations with their fast path.
#include "engine/floating.h"

#include <cmath>

#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"

floating multiply_near_largest(const floating& a, const floating& b)
{
    const floating computed = multiply_quad_terms(a, b);
    if (!std::isfinite(a.x0) || !std::isfinite(b.x0))
        return computed;
    const floating product = std::fabs(a.x0) >= std::fabs(b.x0) ? multiply_quad_terms(scaled_quad(a, -60), b)
                                                                 : multiply_quad_terms(a, scaled_quad(b, -60));
    const floating result = scaled_quad(product, 60);
    return std::isfinite(result.x0) ? result : computed;
}

floating multiply_double_near_largest(const floating& a, double b)
{
    const floating computed = multiply_quad_double_terms(a, b);
    if (!std::isfinite(a.x0) || !std::isfinite(b))
        return computed;
    const floating product = std::fabs(a.x0) >= std::fabs(b) ? multiply_quad_double_terms(scaled_quad(a, -60), b)
                                                             : multiply_quad_double_terms(a, b * 0x1p-60);
    const floating result = scaled_quad(product, 60);
    return std::isfinite(result.x0) ? result : computed;
}

floating square_near_largest(const floating& a)
{
    const floating computed = square_quad_terms(a);
    if (!std::isfinite(a.x0))
        return computed;
    const floating result = scaled_quad(square_quad_terms(scaled_quad(a, -30)), 60);
    return std::isfinite(result.x0) ? result : computed;
}

namespace {

// Both operands moved into [0.5, 1) by powers of two, the quotient formed
// there and moved back: exact but for the bits a quotient beyond the double
// range cannot hold.
int binary_exponent(double x)
{
    int k = 0;
    std::frexp(x, &k);
    return k;
}

// No quotient to scale: a zero divisor, or an infinite or NaN operand.
bool quotient_of_specials(double a, double b)
{
    return b == 0.0 || !std::isfinite(a) || !std::isfinite(b);
}

} // namespace

floating divide_scaled_quad_double(const floating& a, double b)
{
    if (quotient_of_specials(a.x0, b))
        return divide_quad_double_terms(a, b);
    const int ka = binary_exponent(a.x0), kb = binary_exponent(b);
    return scaled_quad(divide_quad_double_terms(scaled_quad(a, -ka), std::ldexp(b, -kb)), ka - kb);
}

floating divide_scaled_quad(const floating& a, const floating& b)
{
    if (quotient_of_specials(a.x0, b.x0))
        return divide_quad_terms(a, b);
    const int ka = binary_exponent(a.x0), kb = binary_exponent(b.x0);
    return scaled_quad(divide_quad_terms(scaled_quad(a, -ka), scaled_quad(b, -kb)), ka - kb);
}

// A sum whose second operand lies beyond 2^1022 and whose leading part came
// out infinite or NaN from finite operands: worked out halved and doubled
// again; halving loses only bits below 2^-1074, far under the last part of
// such a sum. A sum that truly overflows stays as computed.
floating add_near_largest(double a0, double a1, double a2, double a3, double b0, double b1, double b2, double b3)
{
    const floating a(a0, a1, a2, a3), b(b0, b1, b2, b3);
    const floating computed = add_quad_terms(a, b);
    if (!std::isfinite(a.x0) || !std::isfinite(b.x0))
        return computed;
    const floating result = scaled_quad(add_quad_terms(scaled_quad(a, -1), scaled_quad(b, -1)), 1);
    return std::isfinite(result.x0) ? result : computed;
}

floating add_double_near_largest(double a0, double a1, double a2, double a3, double b)
{
    const floating a(a0, a1, a2, a3);
    const floating computed = add_quad_double_terms(a, b);
    if (!std::isfinite(a.x0) || !std::isfinite(b))
        return computed;
    const floating result = scaled_quad(add_quad_double_terms(scaled_quad(a, -1), 0.5 * b), 1);
    return std::isfinite(result.x0) ? result : computed;
}

bool fastDouble = false;

floating& floating::operator+=(const floating& b)
{
    return *this = add_quad(*this, b);
}

floating& floating::operator-=(const floating& b)
{
    return *this = subtract_quad(*this, b);
}

floating& floating::operator*=(double b)
{
    return *this = multiply_quad_double(*this, b);
}

floating& floating::operator*=(const floating& b)
{
    return *this = multiply_quad(*this, b);
}

floating& floating::operator/=(const floating& b)
{
    return *this = divide_quad(*this, b);
}

bool operator==(const floating& a, const floating& b)
{
    return a.x0 == b.x0 && a.x1 == b.x1 && a.x2 == b.x2 && a.x3 == b.x3;
}

bool operator!=(const floating& a, const floating& b)
{
    return !(a == b);
}

// Lexicographic over the parts; any NaN met on the way makes it false.
bool operator<(const floating& a, const floating& b)
{
    return a.x0 < b.x0 ||
           (a.x0 == b.x0 && (a.x1 < b.x1 ||
                             (a.x1 == b.x1 && (a.x2 < b.x2 || (a.x2 == b.x2 && a.x3 < b.x3)))));
}

bool operator>(const floating& a, const floating& b)
{
    return a.x0 > b.x0 ||
           (a.x0 == b.x0 && (a.x1 > b.x1 ||
                             (a.x1 == b.x1 && (a.x2 > b.x2 || (a.x2 == b.x2 && a.x3 > b.x3)))));
}

bool operator<=(const floating& a, const floating& b)
{
    return a.x0 < b.x0 ||
           (a.x0 == b.x0 && (a.x1 < b.x1 ||
                             (a.x1 == b.x1 && (a.x2 < b.x2 || (a.x2 == b.x2 && a.x3 <= b.x3)))));
}

bool operator>=(const floating& a, const floating& b)
{
    return a.x0 > b.x0 ||
           (a.x0 == b.x0 && (a.x1 > b.x1 ||
                             (a.x1 == b.x1 && (a.x2 > b.x2 || (a.x2 == b.x2 && a.x3 >= b.x3)))));
}

floating nint(const floating& a)
{
    double y0 = nint(a.x0);
    double y1 = 0.0, y2 = 0.0, y3 = 0.0;

    if (y0 == a.x0) {
        y1 = nint(a.x1);
        if (y1 == a.x1) {
            y2 = nint(a.x2);
            if (y2 == a.x2) {
                y3 = nint(a.x3);
            } else if (std::fabs(y2 - a.x2) == 0.5 && a.x3 < 0.0) {
                y2 -= 1.0;
            }
        } else if (std::fabs(y1 - a.x1) == 0.5 && a.x2 < 0.0) {
            y1 -= 1.0;
        }
    } else if (std::fabs(y0 - a.x0) == 0.5 && a.x1 < 0.0) {
        // The leading part sits on a half, but the rest pulls it below.
        y0 -= 1.0;
    }
    return normalize_terms(y0, y1, y2, y3);
}

floating floor_quad(const floating& a)
{
    double y0 = std::floor(a.x0);
    double y1 = 0.0, y2 = 0.0, y3 = 0.0;

    if (y0 == a.x0) {
        y1 = std::floor(a.x1);
        if (y1 == a.x1) {
            y2 = std::floor(a.x2);
            if (y2 == a.x2)
                y3 = std::floor(a.x3);
        }
        return normalize_terms(y0, y1, y2, y3);
    }
    return floating(y0);
}

// a0/b0 is within |a0/b0| * 2^-50 of a/b, so when it is farther than that
// from a half the rounding cannot change. Near a half, for huge quotients
// and for special values the whole quotient is formed.
floating nint_quotient(const floating& a, const floating& b)
{
    double q = a.x0 / b.x0;
    if (std::fabs(q) < 0x1p50) {
        double fraction = q - std::floor(q);
        if (std::fabs(fraction - 0.5) > std::fabs(q) * 0x1p-49 + 0x1p-60)
            return floating(nint(q));
    }
    return nint(divide_quad(a, b));
}

floating divrem_quad(const floating& a, const floating& b, floating& r)
{
    floating n = nint_quotient(a, b);
    r = subtract_quad(a, multiply_quad(n, b));
    return n;
}

floating drem_quad(const floating& a, const floating& b)
{
    floating r;
    divrem_quad(a, b, r);
    return r;
}

// Public operations: quad-double kernels, or the leading double alone while
// the fast path is on. The cheap ones are inline in the header.
//
// The product and the quotient are built whole into their entry points
// (flatten): left to itself the compiler calls the inline product-by-double
// and sum kernels out of line eight times per quotient, through memory, and
// splits the divisor's parts again at each step. The operations and their
// order are unchanged, so are the results.

namespace floating_detail {

floating negate(double a0, double a1, double a2, double a3)
{
    return negate_quad(floating(a0, a1, a2, a3));
}

floating add(double a0, double a1, double a2, double a3, double b0, double b1, double b2, double b3)
{
    return add_quad(floating(a0, a1, a2, a3), floating(b0, b1, b2, b3));
}

floating subtract(double a0, double a1, double a2, double a3, double b0, double b1, double b2, double b3)
{
    return subtract_quad(floating(a0, a1, a2, a3), floating(b0, b1, b2, b3));
}

[[gnu::flatten]] floating multiply(double a0, double a1, double a2, double a3, double b0, double b1, double b2, double b3)
{
    return multiply_quad(floating(a0, a1, a2, a3), floating(b0, b1, b2, b3));
}

[[gnu::flatten]] floating divide(double a0, double a1, double a2, double a3, double b0, double b1, double b2, double b3)
{
    return divide_quad(floating(a0, a1, a2, a3), floating(b0, b1, b2, b3));
}

floating abs(double a0, double a1, double a2, double a3)
{
    return abs_quad(floating(a0, a1, a2, a3));
}

floating floor(double a0, double a1, double a2, double a3)
{
    return floor_quad(floating(a0, a1, a2, a3));
}

floating sqrt(double a0, double a1, double a2, double a3)
{
    return sqrt_quad(floating(a0, a1, a2, a3));
}

} // namespace floating_detail

namespace floating_detail {

floating exp(const floating& x)
{
    return exp_quad(x);
}

floating log(const floating& x)
{
    return log_quad(x);
}

floating log10(const floating& x)
{
    return log10_quad(x);
}

floating pow(const floating& x, const floating& y)
{
    return pow_quad(x, y);
}

floating fmod(const floating& x, const floating& y)
{
    return drem_quad(x, y);
}

floating sin(const floating& x)
{
    return sin_quad(x);
}

floating cos(const floating& x)
{
    return cos_quad(x);
}

floating tan(const floating& x)
{
    return tan_quad(x);
}

floating asin(const floating& x)
{
    return asin_quad(x);
}

floating acos(const floating& x)
{
    return acos_quad(x);
}

floating atan(const floating& x)
{
    return atan_quad(x);
}

floating atan2(const floating& y, const floating& x)
{
    return atan2_quad(y, x);
}

floating sinh(const floating& x)
{
    return sinh_quad(x);
}

floating cosh(const floating& x)
{
    return cosh_quad(x);
}

floating tanh(const floating& x)
{
    return tanh_quad(x);
}

} // namespace floating_detail

namespace floating_detail {

floating sin_in_unit(const floating& x, double halfTurn)
{
    return sin_in_unit_quad(x, halfTurn);
}

floating cos_in_unit(const floating& x, double halfTurn)
{
    return cos_in_unit_quad(x, halfTurn);
}

floating tan_in_unit(const floating& x, double halfTurn)
{
    return tan_in_unit_quad(x, halfTurn);
}

floating asin_in_unit(const floating& x, double halfTurn)
{
    return asin_in_unit_quad(x, halfTurn);
}

floating acos_in_unit(const floating& x, double halfTurn)
{
    return acos_in_unit_quad(x, halfTurn);
}

floating atan_in_unit(const floating& x, double halfTurn)
{
    return atan_in_unit_quad(x, halfTurn);
}

floating atan2_in_unit(const floating& y, const floating& x, double halfTurn)
{
    return atan2_in_unit_quad(y, x, halfTurn);
}

} // namespace floating_detail

floating turn_remainder(const floating& x, double halfTurn)
{
    return fastDouble ? x : turn_remainder_quad(x, halfTurn);
}

floating hypot(const floating* values, std::size_t count, const std::function<bool()>& stop)
{
    // Both passes ask stop as they go: ten million values take a tenth of
    // a second to scan.
    double largest = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (stop && i % hypotStopInterval == hypotStopInterval - 1 && stop())
            return floating(std::numeric_limits<double>::quiet_NaN());
        largest = std::fmax(largest, std::fabs(values[i].x0));
    }
    int k = 0;
    if (std::isfinite(largest) && largest != 0.0 && (largest > hypotUnscaledAbove || largest < hypotUnscaledBelow))
        std::frexp(largest, &k);
    floating sum;
    for (std::size_t i = 0; i < count; ++i) {
        if (stop && i % hypotStopInterval == hypotStopInterval - 1 && stop())
            return floating(std::numeric_limits<double>::quiet_NaN());
        const floating x = k == 0 ? values[i] : scaled_quad(values[i], -k);
        sum = add(sum, multiply(x, x));
    }
    const floating root = sqrt(sum);
    return k == 0 ? root : scaled_quad(root, k);
}

floating asinh(const floating& x)
{
    if (fastDouble) {
        double a = x.x0;
        double s = a < 0.0 ? -1.0 : 1.0;
        // Beyond 1e150 the square would overflow, and the 1 no longer counts.
        if (std::fabs(a) > 1e150)
            return floating(s * (std::log(std::fabs(a)) + floatingLn2.x0));
        return floating(s * std::log(std::sqrt(a * a + 1.0) + std::fabs(a)));
    }
    return asinh_quad(x);
}

floating acosh(const floating& x)
{
    if (fastDouble) {
        double a = x.x0;
        if (a > 1e150)
            return floating(std::log(a) + floatingLn2.x0);
        return floating(std::log(a + std::sqrt(a * a - 1.0)));
    }
    return acosh_quad(x);
}

floating atanh(const floating& x)
{
    if (fastDouble) {
        double a = x.x0;
        return floating(std::log(std::sqrt((a + 1.0) / (1.0 - a))));
    }
    return atanh_quad(x);
}
