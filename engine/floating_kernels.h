// The quad-double arithmetic kernels of `floating`: error-free transforms on
// doubles, renormalisation, sum, product, quotient and square.
//
// Everything here relies on each double operation being rounded to a 53-bit
// significand, ties to even, with no fused multiply-add formed in its place
// (the build compiles with -ffp-contract=off). The kernels never check their
// operands: infinities and NaNs come out as NaN parts and are recognised
// afterwards with isnan(floating). They are inline because they sit in the
// inner loops of every function and of the value arithmetic.
//
// Outside the number type, prefer the public operations of engine/floating.h,
// which honour the fast-path switch.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/floating.h"

namespace quad_detail {

// Dekker's splitter, 2^27 + 1.
constexpr double splitter = 134217729.0;
// Above this magnitude splitter * a would overflow; such values are scaled by
// 2^-28 for the split and back afterwards (exact: only the exponent moves).
constexpr double splitThreshold = 0x1p996;

// The four error-free sums are templates so that the matrix product can run
// them on pairs of doubles, lane by lane, with exactly these steps.

// s + e == a + b exactly, for |a| >= |b| or a == 0.
template <class T>
inline T quick_two_sum(T a, T b, T& e)
{
    T s = a + b;
    e = b - (s - a);
    return s;
}

// s + e == a + b exactly, any magnitudes (Knuth).
template <class T>
inline T two_sum(T a, T b, T& e)
{
    T s = a + b;
    T v = s - a;
    e = (a - (s - v)) + (b - v);
    return s;
}

// hi + lo == a exactly, each half short enough for exact products.
inline void split(double a, double& hi, double& lo)
{
    if (a > splitThreshold || a < -splitThreshold) {
        a *= 0x1p-28;
        double t = splitter * a;
        hi = t - (t - a);
        lo = a - hi;
        hi *= 0x1p28;
        lo *= 0x1p28;
    } else {
        double t = splitter * a;
        hi = t - (t - a);
        lo = a - hi;
    }
}

// p + e == a * b exactly (Dekker). Near the largest double a part can
// overflow while the product does not (a high half rounds up to 2^1024, or
// ah * bh passes the largest double): the products below check their result
// once and work such operands out moved down 2^60.
inline double two_prod(double a, double b, double& e)
{
    double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return p;
}

inline double two_sqr(double a, double& e)
{
    double p = a * a;
    double h, l;
    split(a, h, l);
    e = ((h * h - p) + 2.0 * h * l) + l * l;
    return p;
}

// Sums three terms into a (leading), b, c without loss.
template <class T>
inline void three_sum(T& a, T& b, T& c)
{
    T t1, t2, t3;
    t1 = two_sum(a, b, t2);
    a = two_sum(c, t1, t3);
    b = two_sum(t2, t3, c);
}

// As three_sum, but the last two terms are folded into b.
template <class T>
inline void three_sum2(T& a, T& b, T& c)
{
    T t1, t2, t3;
    t1 = two_sum(a, b, t2);
    a = two_sum(c, t1, t3);
    b = t2 + t3;
}

} // namespace quad_detail

// Renormalisation: four overlapping terms, largest first, into a normalised
// quad-double. No guard for infinities or NaNs.
inline floating normalize_terms(double c0, double c1, double c2, double c3)
{
    using quad_detail::quick_two_sum;
    double s0, s1, s2 = 0.0, s3 = 0.0;
    double s = quick_two_sum(c2, c3, c3);
    s = quick_two_sum(c1, s, c2);
    c0 = quick_two_sum(c0, s, c1);

    s0 = c0;
    s1 = c1;
    if (s1 != 0.0) {
        s1 = quick_two_sum(s1, c2, s2);
        if (s2 != 0.0)
            s2 = quick_two_sum(s2, c3, s3);
        else
            s1 = quick_two_sum(s1, c3, s2);
    } else {
        s0 = quick_two_sum(s0, c2, s1);
        if (s1 != 0.0)
            s1 = quick_two_sum(s1, c3, s2);
        else
            s0 = quick_two_sum(s0, c3, s1);
    }
    return floating(s0, s1, s2, s3);
}

// The same for five terms; the fifth only needs to be roughly in order.
inline floating normalize_terms(double c0, double c1, double c2, double c3, double c4)
{
    using quad_detail::quick_two_sum;
    double s0, s1, s2 = 0.0, s3 = 0.0;
    double s = quick_two_sum(c3, c4, c4);
    s = quick_two_sum(c2, s, c3);
    s = quick_two_sum(c1, s, c2);
    c0 = quick_two_sum(c0, s, c1);

    s0 = quick_two_sum(c0, c1, s1);
    if (s1 != 0.0) {
        s1 = quick_two_sum(s1, c2, s2);
        if (s2 != 0.0) {
            s2 = quick_two_sum(s2, c3, s3);
            if (s3 != 0.0)
                s3 += c4;
            else
                s2 += c4;
        } else {
            s1 = quick_two_sum(s1, c3, s2);
            if (s2 != 0.0)
                s2 = quick_two_sum(s2, c4, s3);
            else
                s1 = quick_two_sum(s1, c4, s2);
        }
    } else {
        s0 = quick_two_sum(s0, c2, s1);
        if (s1 != 0.0) {
            s1 = quick_two_sum(s1, c3, s2);
            if (s2 != 0.0)
                s2 = quick_two_sum(s2, c4, s3);
            else
                s1 = quick_two_sum(s1, c4, s2);
        } else {
            s0 = quick_two_sum(s0, c3, s1);
            if (s1 != 0.0)
                s1 = quick_two_sum(s1, c4, s2);
            else
                s0 = quick_two_sum(s0, c4, s1);
        }
    }
    return floating(s0, s1, s2, s3);
}

inline floating add_quad_double_terms(const floating& a, double b)
{
    using quad_detail::two_sum;
    double e;
    double c0 = two_sum(a.x0, b, e);
    double c1 = two_sum(a.x1, e, e);
    double c2 = two_sum(a.x2, e, e);
    double c3 = two_sum(a.x3, e, e);
    return normalize_terms(c0, c1, c2, c3, e);
}

// a + (h + l), h + l a double-double.
inline floating add_quad_pair(const floating& a, double h, double l)
{
    using quad_detail::two_sum;
    double t0, t1;
    double s0 = two_sum(a.x0, h, t0);
    double s1 = two_sum(a.x1, l, t1);
    s1 = two_sum(s1, t0, t0);
    double s2 = a.x2;
    quad_detail::three_sum(s2, t0, t1);
    double s3 = two_sum(t0, a.x3, t0);
    t0 += t1;
    return normalize_terms(s0, s1, s2, s3, t0);
}

// The pairwise ("sloppy") sum: fast, with a relative error bound that holds
// unless the operands nearly cancel.
inline floating add_quad_terms(const floating& a, const floating& b)
{
    using quad_detail::two_sum;
    double t0, t1, t2, t3;
    double s0 = two_sum(a.x0, b.x0, t0);
    double s1 = two_sum(a.x1, b.x1, t1);
    double s2 = two_sum(a.x2, b.x2, t2);
    double s3 = two_sum(a.x3, b.x3, t3);

    s1 = two_sum(s1, t0, t0);
    quad_detail::three_sum(s2, t0, t1);
    quad_detail::three_sum2(s3, t0, t2);
    t0 = (t0 + t1) + t3;
    return normalize_terms(s0, s1, s2, s3, t0);
}

// Sums whose second operand lies beyond 2^1022: Knuth's two-sum of the
// leading parts forms a + b - a, about b, which can round past the largest
// double while the sum does not (engine/floating.cpp). With b below 2^1022
// no step of the sum comes near the largest double, whatever a is. The
// operand is tested rather than the result: a test of the result keeps both
// operands alive across the sum, which costs more than the test. The parts
// are passed in registers, so that the common path does not lay the
// operands out in memory for the call it does not make.
[[gnu::cold, gnu::noinline]] floating add_near_largest(double a0, double a1, double a2, double a3, double b0,
                                                      double b1, double b2, double b3);
[[gnu::cold, gnu::noinline]] floating add_double_near_largest(double a0, double a1, double a2, double a3, double b);
constexpr double largeSummand = 0x1p1022;

inline floating add_quad_double(const floating& a, double b)
{
    if (__builtin_expect(std::fabs(b) > largeSummand, 0))
        return add_double_near_largest(a.x0, a.x1, a.x2, a.x3, b);
    return add_quad_double_terms(a, b);
}

inline floating add_quad(const floating& a, const floating& b)
{
    if (__builtin_expect(std::fabs(b.x0) > largeSummand, 0))
        return add_near_largest(a.x0, a.x1, a.x2, a.x3, b.x0, b.x1, b.x2, b.x3);
    return add_quad_terms(a, b);
}

inline floating negate_quad(const floating& a)
{
    return floating(-a.x0, -a.x1, -a.x2, -a.x3);
}

inline floating subtract_quad(const floating& a, const floating& b)
{
    return add_quad(a, negate_quad(b));
}

inline floating abs_quad(const floating& a)
{
    return a.x0 < 0.0 ? negate_quad(a) : a;
}

inline floating multiply_quad_double_terms(const floating& a, double b)
{
    using quad_detail::two_prod;
    double q0, q1, q2;
    double p0 = two_prod(a.x0, b, q0);
    double p1 = two_prod(a.x1, b, q1);
    double p2 = two_prod(a.x2, b, q2);
    double p3 = a.x3 * b;

    double s0 = p0;
    double s2;
    double s1 = quad_detail::two_sum(q0, p1, s2);
    quad_detail::three_sum(s2, q1, p2);
    quad_detail::three_sum2(q1, q2, p3);
    double s3 = q1;
    double s4 = q2 + p2;
    return normalize_terms(s0, s1, s2, s3, s4);
}

// The accurate product: the order-eps^3 cross products are kept exact.
inline floating multiply_quad_terms(const floating& a, const floating& b)
{
    using quad_detail::two_prod;
    using quad_detail::two_sum;
    using quad_detail::three_sum;
    double q0, q1, q2, q3, q4, q5;
    double p0 = two_prod(a.x0, b.x0, q0);
    double p1 = two_prod(a.x0, b.x1, q1);
    double p2 = two_prod(a.x1, b.x0, q2);
    double p3 = two_prod(a.x0, b.x2, q3);
    double p4 = two_prod(a.x1, b.x1, q4);
    double p5 = two_prod(a.x2, b.x0, q5);

    // order eps
    three_sum(p1, p2, q0);

    // order eps^2
    three_sum(p2, q1, q2);
    three_sum(p3, p4, p5);
    double t0, t1;
    double s0 = two_sum(p2, p3, t0);
    double s1 = two_sum(q1, p4, t1);
    double s2 = q2 + p5;
    s1 = two_sum(s1, t0, t0);
    s2 += (t0 + t1);

    // order eps^3
    double q6, q7, q8, q9;
    double p6 = two_prod(a.x0, b.x3, q6);
    double p7 = two_prod(a.x1, b.x2, q7);
    double p8 = two_prod(a.x2, b.x1, q8);
    double p9 = two_prod(a.x3, b.x0, q9);

    q0 = two_sum(q0, q3, q3);
    q4 = two_sum(q4, q5, q5);
    p6 = two_sum(p6, p7, p7);
    p8 = two_sum(p8, p9, p9);

    t0 = two_sum(q0, q4, t1);
    t1 += (q3 + q5);

    double r1;
    double r0 = two_sum(p6, p8, r1);
    r1 += (p7 + p9);

    q3 = two_sum(t0, r0, q4);
    q4 += (t1 + r1);

    t0 = two_sum(q3, s1, t1);
    t1 += q4;

    // order eps^4
    t1 += a.x1 * b.x3 + a.x2 * b.x2 + a.x3 * b.x1 + q6 + q7 + q8 + q9 + s2;

    return normalize_terms(p0, p1, s0, t0, t1);
}

inline floating square_quad_terms(const floating& a)
{
    using quad_detail::two_prod;
    using quad_detail::two_sqr;
    using quad_detail::two_sum;
    using quad_detail::quick_two_sum;
    double q0, q1, q2, q3;
    double p0 = two_sqr(a.x0, q0);
    double p1 = two_prod(2.0 * a.x0, a.x1, q1);
    double p2 = two_prod(2.0 * a.x0, a.x2, q2);
    double p3 = two_sqr(a.x1, q3);

    p1 = two_sum(q0, p1, q0);

    q0 = two_sum(q0, q1, q1);
    p2 = two_sum(p2, p3, p3);

    double t0, t1;
    double s0 = two_sum(q0, p2, t0);
    double s1 = two_sum(q1, p3, t1);

    s1 = two_sum(s1, t0, t0);
    t0 += t1;

    s1 = quick_two_sum(s1, t0, t0);
    p2 = quick_two_sum(s0, s1, t1);
    p3 = quick_two_sum(t1, t0, q0);

    double p4 = 2.0 * a.x0 * a.x3;
    double p5 = 2.0 * a.x1 * a.x2;

    p4 = two_sum(p4, p5, p5);
    q2 = two_sum(q2, q3, q3);

    t0 = two_sum(p4, q2, t1);
    t1 = t1 + p5 + q3;

    p3 = two_sum(p3, t0, p4);
    p4 = p4 + q0 + t1;

    return normalize_terms(p0, p1, p2, p3, p4);
}

// a * 2^k, part by part: exact unless a part leaves the double range.
inline floating scaled_quad(const floating& a, int k)
{
    return floating(std::ldexp(a.x0, k), std::ldexp(a.x1, k), std::ldexp(a.x2, k), std::ldexp(a.x3, k));
}

// A product whose leading part came out infinite or NaN from finite
// operands: worked out again with the larger operand moved down 2^60 and
// the result moved back; a product that truly overflows stays as computed.
[[gnu::cold, gnu::noinline]] floating multiply_near_largest(const floating& a, const floating& b);
[[gnu::cold, gnu::noinline]] floating multiply_double_near_largest(const floating& a, double b);
[[gnu::cold, gnu::noinline]] floating square_near_largest(const floating& a);

inline floating multiply_quad_double(const floating& a, double b)
{
    floating r = multiply_quad_double_terms(a, b);
    if (__builtin_expect(!std::isfinite(r.x0), 0))
        r = multiply_double_near_largest(a, b);
    return r;
}

inline floating multiply_quad(const floating& a, const floating& b)
{
    floating r = multiply_quad_terms(a, b);
    if (__builtin_expect(!std::isfinite(r.x0), 0))
        r = multiply_near_largest(a, b);
    return r;
}

inline floating square_quad(const floating& a)
{
    floating r = square_quad_terms(a);
    if (__builtin_expect(!std::isfinite(r.x0), 0))
        r = square_near_largest(a);
    return r;
}

// Operands next to the largest double or near the bottom of the range: a
// quotient term times a divisor near the largest double rounds past it (1
// divided by the largest double gave NaN, the largest double / 3 too), and
// below about 2^-700 the remainders' error terms fall under the smallest
// normal double, so that the quotient of two subnormals kept a double's
// precision. Such operands are divided moved into [0.5, 1) by powers of two.
[[gnu::cold, gnu::noinline]] floating divide_scaled_quad_double(const floating& a, double b);
[[gnu::cold, gnu::noinline]] floating divide_scaled_quad(const floating& a, const floating& b);

// Whether |x| lies in [2^-700, 2^1000), where the long division stays clear
// of both ends of the range; one comparison on the exponent bits.
inline bool quotient_operand_in_range(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint64_t biased = (bits >> 52) & 0x7ff;
    return biased - (1023 - 700) < 1700;
}

// Long division by a double with three corrections.
inline floating divide_quad_double_terms(const floating& a, double b)
{
    using quad_detail::two_prod;
    double t0, t1;
    double q0 = a.x0 / b;
    t0 = two_prod(q0, b, t1);
    floating r = add_quad_pair(a, -t0, -t1);

    double q1 = r.x0 / b;
    t0 = two_prod(q1, b, t1);
    r = add_quad_pair(r, -t0, -t1);

    double q2 = r.x0 / b;
    t0 = two_prod(q2, b, t1);
    r = add_quad_pair(r, -t0, -t1);

    double q3 = r.x0 / b;
    return normalize_terms(q0, q1, q2, q3);
}

// The accurate quotient: five quotient terms.
inline floating divide_quad_terms(const floating& a, const floating& b)
{
    double q0 = a.x0 / b.x0;
    floating r = subtract_quad(a, multiply_quad_double(b, q0));

    double q1 = r.x0 / b.x0;
    r = subtract_quad(r, multiply_quad_double(b, q1));

    double q2 = r.x0 / b.x0;
    r = subtract_quad(r, multiply_quad_double(b, q2));

    double q3 = r.x0 / b.x0;
    r = subtract_quad(r, multiply_quad_double(b, q3));

    double q4 = r.x0 / b.x0;
    return normalize_terms(q0, q1, q2, q3, q4);
}

inline floating divide_quad_double(const floating& a, double b)
{
    if (__builtin_expect(!(quotient_operand_in_range(a.x0) & quotient_operand_in_range(b)), 0))
        return divide_scaled_quad_double(a, b);
    return divide_quad_double_terms(a, b);
}

inline floating divide_quad(const floating& a, const floating& b)
{
    if (__builtin_expect(!(quotient_operand_in_range(a.x0) & quotient_operand_in_range(b.x0)), 0))
        return divide_scaled_quad(a, b);
    return divide_quad_terms(a, b);
}

// Round to nearest; halves go toward plus infinity (2.5 -> 3, -2.5 -> -2).
inline double nint(double x)
{
    if (x == std::floor(x))
        return x;
    return std::floor(x + 0.5);
}

floating nint(const floating& a);
// nint(a / b), the same integer as rounding the whole quotient, but cheap
// when the leading parts decide it.
floating nint_quotient(const floating& a, const floating& b);
floating floor_quad(const floating& a);
// a - nint(a/b)*b: the remainder to the nearest multiple, |r| <= |b|/2.
floating drem_quad(const floating& a, const floating& b);
// Returns nint(a/b) and gives the remainder of drem_quad in r.
floating divrem_quad(const floating& a, const floating& b, floating& r);
