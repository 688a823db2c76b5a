// The quad-double elementary functions: square root, powers, exponential and
// logarithms, circular and hyperbolic functions and their inverses.
//
// Most start from the double-precision result and refine it with Newton
// steps, each of which doubles the number of correct bits (53, 106, 212);
// the exponential and the sine series work on strongly reduced arguments so
// that the series stay short.
//
// The square root, the exponential and the sine series are built whole
// (flatten): the compiler would otherwise call the larger inline kernels
// out of line, through memory, in their loops. Inlining changes neither
// the operations nor their order, so not the results either.
#include "engine/floating_functions.h"

#include <cmath>

#include "engine/floating_kernels.h"

namespace {

// Beyond this magnitude 1 + a^2 == a^2 to well below the last part, and a^2
// itself would overflow near 1.34e154.
constexpr double hugeArgument = 0x1p120;

// a^N for an integral double N >= 0 of any size, by binary powering.
floating power_by_double(const floating& a, double N)
{
    floating result(1.0);
    floating factor = a;
    while (N > 0.0) {
        double half = std::floor(N * 0.5);
        if (N != 2.0 * half)
            result = multiply_quad(result, factor);
        N = half;
        if (N > 0.0) {
            factor = square_quad(factor);
            if (!std::isfinite(factor.x0))
                return factor;  // it will be multiplied in: overflow
        }
        if (!std::isfinite(result.x0))
            break;
    }
    return result;
}

// The kernels turn an overflow into NaN parts; a power of a finite base
// that overflowed is infinite (negative for a negative base and odd count).
floating overflowed_power(const floating& a, const floating& result, bool odd)
{
    if (std::isfinite(result.x0) || !std::isfinite(a.x0) || a.x0 == 0.0)
        return result;
    return a.x0 < 0.0 && odd ? negate_quad(floatingInf) : floatingInf;
}

// 1/p for p a power of a: 1/infinity is 0 and the reciprocal of a power
// that underflowed is infinite (the quotient kernel would give NaN for
// both); zero itself to a negative power stays NaN.
floating reciprocal_power(const floating& a, const floating& p)
{
    if (isinf(p))
        return floating();
    if (p.x0 == 0.0 && a.x0 != 0.0)
        return floatingInf;
    return divide_quad(floating(1.0), p);
}

// Below the normal range every part is a multiple of the smallest double,
// 2^-1074: a result there holds few bits, and the display shows only the
// digits those bits give (floating::heldDigits).
constexpr double smallestStep = 0x1p-1074;
constexpr double smallestNormal = 0x1p-1022;
// Above this every part of a real, down to the 212th bit, is a normal
// double, with a margin for the products and sums on the way to it.
constexpr double fullPartsAbove = 0x1p-800;

// x * 2^-k with k taken into e, so that |x.x0| lies in [1/2, 1): exact.
void renormalise(floating& x, long long& e)
{
    int k;
    std::frexp(x.x0, &k);
    x = scaled_quad(x, -k);
    e += k;
}

// 10^340 * 2^-1074, about 4.94e16: a value of the bottom of the range times
// it is the value times 10^340, whose digits are the value's and can be
// written in the normal range.
floating decimal_shift()
{
    const floating half = scaled_quad(npwr(floating(10.0), 170), -537);
    return multiply_quad(half, half);
}

// Whether the multiple `steps` of 2^-1074 shows, with the digits the display
// gives it (heldDigits), the digits of the exact value `exact` (also in units
// of 2^-1074): both rounded at the place of the last digit shown of exact.
bool shows_right_digits(double steps, const floating& exact)
{
    static const floating shift = decimal_shift();
    const int digits = floating(steps * smallestStep).heldDigits();
    const floating held = multiply_quad_double(shift, steps);
    const floating wanted = multiply_quad(shift, exact);
    // Both lie near 1e16 to 1e32, and digits is at most 14.
    const int place = static_cast<int>(std::floor(std::log10(wanted.x0))) - (digits - 1);
    const auto rounded = [place](const floating& x) {
        return place >= 0 ? nint(divide_quad(x, npwr(floating(10.0), place)))
                          : nint(multiply_quad(x, npwr(floating(10.0), -place)));
    };
    return rounded(held) == rounded(wanted);
}

// What the type holds for t = m * 2^e below the normal range, where only
// multiples of 2^-1074 are held. Of the two multiples around t the nearer is
// taken when it shows t's digits, else the other one when it does; when
// neither shows t's first digit (a rounding by up to half a step moved it,
// as it does for most values below about 1e-322), t cannot be held with a
// right digit and the result is 0, as beyond the bottom of the range.
floating held_below_normal(const floating& m, long long e)
{
    int k;
    std::frexp(m.x0, &k);
    if (e + k + 1074 < -8)
        return floating();  // below 2^-1082: nearer 0 than any digit of 2^-1074
    const bool negative = m.x0 < 0.0;
    // t in units of 2^-1074, below 2^52: the scaling is exact.
    const floating steps = scaled_quad(abs_quad(m), static_cast<int>(e + 1074));
    const double nearest = nint(steps).x0;
    const double other = steps > floating(nearest) ? nearest + 1.0 : nearest - 1.0;
    for (const double candidate : {nearest, other}) {
        if (candidate >= 1.0 && shows_right_digits(candidate, steps))
            return floating((negative ? -candidate : candidate) * smallestStep);
    }
    return floating();
}

// a^n where a^n or a power on the way to it leaves the double range: the
// binary powering of npwr on a mantissa near 1 with the power of two kept
// apart, so that 2^-1074 is not the reciprocal of an overflowed 2^1074.
floating power_beyond_range(const floating& a, int n)
{
    floating factor = a;
    long long factorExponent = 0;
    renormalise(factor, factorExponent);
    floating result(1.0);
    long long exponent = 0;
    unsigned N = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    for (;;) {
        if (N & 1u) {
            result = multiply_quad(result, factor);
            exponent += factorExponent;
            renormalise(result, exponent);
        }
        N /= 2;
        if (N == 0)
            break;
        factor = square_quad(factor);
        factorExponent *= 2;
        renormalise(factor, factorExponent);
    }
    if (n < 0) {
        result = divide_quad(floating(1.0), result);
        exponent = -exponent;
        renormalise(result, exponent);
    }
    // |result| is in [1/2, 1) now.
    if (exponent > 1024)
        return result.x0 < 0.0 ? negate_quad(floatingInf) : floatingInf;
    if (exponent > -1022)
        return scaled_quad(result, static_cast<int>(exponent));
    return held_below_normal(result, exponent);
}

// Terms of a series that lie far below its sum need only double-double
// precision: their rounding errors fall below the sum's last part. These
// few operations carry such a term as a pair (hi, lo).
struct pair_term {
    double hi;
    double lo;
};

// Below this fraction of the sum a term is carried as a pair.
constexpr double pairTermLimit = 0x1p-120;

pair_term pair_times(const pair_term& p, const floating& r)
{
    double e;
    double h = quad_detail::two_prod(p.hi, r.x0, e);
    e += p.hi * r.x1 + p.lo * r.x0;
    h = quad_detail::quick_two_sum(h, e, e);
    return {h, e};
}

pair_term pair_divided(const pair_term& p, double k)
{
    double q = p.hi / k;
    double e;
    double t = quad_detail::two_prod(q, k, e);
    double c = (((p.hi - t) - e) + p.lo) / k;
    q = quad_detail::quick_two_sum(q, c, c);
    return {q, c};
}

} // namespace

[[gnu::flatten]] floating sqrt_quad(const floating& a)
{
    if (a.x0 == 0.0 && a.x1 == 0.0 && a.x2 == 0.0 && a.x3 == 0.0)
        return floating();

    // sqr(r) below is about 1/a: keep it inside the double range by taking
    // an even power of two out first.
    if (std::isfinite(a.x0) && (std::fabs(a.x0) > 0x1p600 || std::fabs(a.x0) < 0x1p-600)) {
        int k;
        std::frexp(a.x0, &k);
        k &= ~1;
        return scaled_quad(sqrt_quad(scaled_quad(a, -k)), k / 2);
    }

    // Newton on 1/sqrt(a): r = r + (1/2 - h r^2) r with h = a/2. Each step
    // doubles the correct bits (53, 106, 212), so the first one is taken at
    // double-double precision, the others in quad-double.
    const double r0 = 1.0 / std::sqrt(a.x0);
    double e;
    const double p = quad_detail::two_sqr(r0, e);
    double f;
    const double hp = quad_detail::two_prod(a.x0 * 0.5, p, f);
    f += (a.x0 * 0.5) * e + (a.x1 * 0.5) * p;
    const double d = (0.5 - hp) - f;  // 0.5 - hp is exact: hp is close to 1/2
    double r1;
    const double rh = quad_detail::quick_two_sum(r0, d * r0, r1);
    floating r(rh, r1, 0.0, 0.0);

    floating h = multiply_quad_double(a, 0.5);
    for (int i = 0; i < 2; ++i) {
        floating t = negate_quad(multiply_quad(h, square_quad(r)));
        r = add_quad(r, multiply_quad(add_quad_double(t, 0.5), r));
    }
    return multiply_quad(r, a);
}

floating npwr(const floating& a, int n)
{
    if (n == 0)
        return floating(1.0);

    // The magnitude as unsigned, so that the most negative n is no special
    // case.
    unsigned N = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    const bool odd = (N & 1u) != 0;
    floating result(1.0);
    if (N <= 1) {
        result = a;
    } else {
        floating factor = a;
        for (;;) {
            if (N & 1u)
                result = multiply_quad(result, factor);
            N /= 2;
            if (N == 0)
                break;
            factor = square_quad(factor);
        }
    }
    result = overflowed_power(a, result, odd);
    // The reciprocal of a power below fullPartsAbove carries up the digits
    // its lower parts lost among the subnormals (1e-15^-20 is 1e300 less
    // 3e-276); such a power too is built again.
    const bool partsLost = n < 0 && std::fabs(result.x0) < fullPartsAbove;
    if (n < 0)
        result = reciprocal_power(a, result);
    // A power that overflowed on the way, or that came out below the normal
    // range, is built again with its power of two kept apart.
    if (a.x0 != 0.0 && std::isfinite(a.x0)
        && (partsLost || !(std::fabs(result.x0) >= smallestNormal && std::isfinite(result.x0))))
        return power_beyond_range(a, n);
    return result;
}

[[gnu::flatten]] floating exp_quad(const floating& a)
{
    if (isnan(a))
        return floatingNaN;
    if (a.x0 <= -11335.0)
        return floating();
    if (a.x0 >= 11335.0)
        return floatingInf;
    if (a.x0 == 0.0)
        return floating(1.0);
    if (a.is_one())
        return floatingE;

    // |a| < 11335 keeps m well inside int.
    int m = static_cast<int>(nint_quotient(a, floatingLn2).x0);
    // The division by 256 is exact: only the exponents move.
    floating r = scaled_quad(subtract_quad(a, multiply_quad_double(floatingLn2, m)), -8);

    floating p = divide_quad_double(square_quad(r), 2.0);
    floating s = add_quad(add_quad_double(r, 1.0), p);
    double k = 2.0;
    do {
        k += 1.0;
        p = multiply_quad(p, r);
        p = divide_quad_double(p, k);
        s = add_quad(s, p);
    } while (std::fabs(p.x0) > floatingEps && std::fabs(p.x0) > pairTermLimit);
    // s is about 1 here; the 256th power below multiplies the relative error
    // by 256, which the pair terms' errors (below 2^-224) can afford.
    pair_term q{p.x0, p.x1};
    while (std::fabs(q.hi) > floatingEps) {
        k += 1.0;
        q = pair_divided(pair_times(q, r), k);
        s = add_quad_pair(s, q.hi, q.lo);
    }

    s = npwr(s, 256);
    // Scale each part by 2^m directly: 2^m itself is no double for m = 1024,
    // where the result still is.
    floating result = scaled_quad(s, m);
    if (std::isinf(result.x0))
        return floatingInf;
    if (result.x0 < smallestNormal)
        return held_below_normal(s, m);
    return result;
}

namespace {

// Below this magnitude ln(1 + u), atanh and their relatives are summed as
// the series of atanh, whose terms fall by 2^-10 or more each; the Newton
// steps on e^x would leave an absolute error of about 2^-212 there, which
// is a large relative error of a small result.
constexpr double nearZeroLimit = 0x1p-5;

// atanh z = z + z^3/3 + z^5/5 + ...: right relative to z, however small.
[[gnu::flatten]] floating atanh_series(const floating& z)
{
    const double threshold = std::fabs(z.x0) * floatingEps;
    const double pairThreshold = std::fabs(z.x0) * pairTermLimit;
    const floating x = square_quad(z);
    floating s = z;
    floating power = z;
    floating term;
    double k = 1.0;
    do {
        power = multiply_quad(power, x);
        k += 2.0;
        term = divide_quad_double(power, k);
        s = add_quad(s, term);
    } while (std::fabs(term.x0) > threshold && std::fabs(term.x0) > pairThreshold);
    pair_term p{power.x0, power.x1};
    pair_term t{term.x0, term.x1};
    while (std::fabs(t.hi) > threshold) {
        p = pair_times(p, x);
        k += 2.0;
        t = pair_divided(p, k);
        s = add_quad_pair(s, t.hi, t.lo);
    }
    return s;
}

// ln(1 + u) for u > -1, right relative to the result also for small u: as
// 2 atanh(u / (2 + u)) there, else the logarithm of 1 + u, which is then
// far enough from 1 for an absolute error to be a relative one.
floating log1p_quad(const floating& u)
{
    if (std::fabs(u.x0) < nearZeroLimit)
        return scaled_quad(atanh_series(divide_quad(u, add_quad_double(u, 2.0))), 1);
    return log_quad(add_quad_double(u, 1.0));
}

} // namespace

floating log_quad(const floating& a)
{
    if (a.is_one())
        return floating();
    if (a.x0 <= 0.0)
        return floatingNaN;

    // Near 1 through a - 1, which is exact there (the leading parts differ
    // by less than a factor of two).
    if (std::fabs(a.x0 - 1.0) < nearZeroLimit)
        return log1p_quad(add_quad_double(a, -1.0));

    // Far from 1, e^-x below would leave the range where all four parts
    // are normal doubles; take the power of two out (log a = log m + k ln 2).
    if (std::isfinite(a.x0) && (a.x0 > 0x1p100 || a.x0 < 0x1p-100)) {
        int k;
        std::frexp(a.x0, &k);
        return add_quad(log_quad(scaled_quad(a, -k)), multiply_quad_double(floatingLn2, k));
    }

    floating x(std::log(a.x0));
    for (int i = 0; i < 3; ++i)
        x = add_quad_double(add_quad(x, multiply_quad(a, exp_quad(negate_quad(x)))), -1.0);
    return x;
}

floating log10_quad(const floating& a)
{
    return divide_quad(log_quad(a), floatingLn10);
}

[[gnu::flatten]] void sin_cos_series(const floating& t, floating& sn, floating& cs)
{
    if (t.x0 == 0.0) {
        sn = floating();
        cs = floating(1.0);
        return;
    }

    double threshold = std::fabs(t.x0) * floatingEps;
    floating x = negate_quad(square_quad(t));
    floating s = t;
    floating term = t;
    double m = 1.0;
    const double pairThreshold = std::fabs(t.x0) * pairTermLimit;
    do {
        term = multiply_quad(term, x);
        m += 2.0;
        term = divide_quad_double(term, m * (m - 1.0));
        s = add_quad(s, term);
    } while (std::fabs(term.x0) > threshold && std::fabs(term.x0) > pairThreshold);
    pair_term q{term.x0, term.x1};
    while (std::fabs(q.hi) > threshold) {
        q = pair_times(q, x);
        m += 2.0;
        q = pair_divided(q, m * (m - 1.0));
        s = add_quad_pair(s, q.hi, q.lo);
    }

    sn = s;
    cs = sqrt_quad(add_quad_double(negate_quad(square_quad(s)), 1.0));
}

namespace {

// An argument reduced to j*pi/2 + k*pi/1024 + t, with the sine and cosine of
// the small t.
struct Reduced {
    int j;
    int k;
    floating st;
    floating ct;
};

// Up to this magnitude the argument is reduced by the quad-double 2pi, which
// leaves an error of about |a| * 2^-214; beyond it the reduction is exact.
constexpr double exactReductionLimit = 1000.0;

// Reduces a to j*pi/2 + t (j in -2..2, modulo a whole turn) with |t| at
// most pi/4, and gives the sine and cosine of what t leaves below pi/1024.
// False for NaN and infinite arguments.
bool reduce(const floating& a, Reduced& out)
{
    floating t;
    double jd;
    if (std::fabs(a.x0) <= exactReductionLimit) {
        floating r = drem_quad(a, floatingTwoPi);
        jd = divrem_quad(r, floatingHalfPi, t).x0;
    } else {
        if (!isfinite(a))
            return false;
        int quadrant;
        reduce_quarter_turns(a, quadrant, t);
        jd = quadrant == 3 ? -1.0 : quadrant;
    }
    double kd = divrem_quad(t, floatingPiOver1024, t).x0;
    if (!(std::fabs(jd) <= 2.0) || !(std::fabs(kd) <= 256.0) || !isfinite(t))
        return false;
    out.j = static_cast<int>(jd);
    out.k = static_cast<int>(kd);
    sin_cos_series(t, out.st, out.ct);
    return true;
}

// The sine and the cosine of k*pi/1024 + t, each from the tables and the
// series by the addition theorem. Apart, so that sin and cos form only the
// one they return.
floating reducedSine(const Reduced& a)
{
    if (a.k == 0)
        return a.st;
    const floating& u = cosTable[std::abs(a.k) - 1];
    const floating& v = sinTable[std::abs(a.k) - 1];
    if (a.k > 0)
        return add_quad(multiply_quad(u, a.st), multiply_quad(v, a.ct));
    return subtract_quad(multiply_quad(u, a.st), multiply_quad(v, a.ct));
}

floating reducedCosine(const Reduced& a)
{
    if (a.k == 0)
        return a.ct;
    const floating& u = cosTable[std::abs(a.k) - 1];
    const floating& v = sinTable[std::abs(a.k) - 1];
    if (a.k > 0)
        return subtract_quad(multiply_quad(u, a.ct), multiply_quad(v, a.st));
    return add_quad(multiply_quad(u, a.ct), multiply_quad(v, a.st));
}

} // namespace

floating sin_quad(const floating& a)
{
    if (a.x0 == 0.0)
        return floating();
    Reduced r;
    if (!reduce(a, r))
        return floatingNaN;
    switch (r.j) {
    case 0: return reducedSine(r);
    case 1: return reducedCosine(r);
    case -1: return negate_quad(reducedCosine(r));
    default: return negate_quad(reducedSine(r));
    }
}

floating cos_quad(const floating& a)
{
    if (a.x0 == 0.0)
        return floating(1.0);
    Reduced r;
    if (!reduce(a, r))
        return floatingNaN;
    switch (r.j) {
    case 0: return reducedCosine(r);
    case 1: return negate_quad(reducedSine(r));
    case -1: return reducedSine(r);
    default: return negate_quad(reducedCosine(r));
    }
}

void sincos_quad(const floating& a, floating& sn, floating& cs)
{
    if (a.x0 == 0.0) {
        sn = floating();
        cs = floating(1.0);
        return;
    }
    Reduced r;
    if (!reduce(a, r)) {
        sn = floatingNaN;
        cs = floatingNaN;
        return;
    }
    const floating sv = reducedSine(r);
    const floating cv = reducedCosine(r);
    switch (r.j) {
    case 0: sn = sv; cs = cv; break;
    case 1: sn = cv; cs = negate_quad(sv); break;
    case -1: sn = negate_quad(cv); cs = sv; break;
    default: sn = negate_quad(sv); cs = negate_quad(cv); break;
    }
}

floating tan_quad(const floating& a)
{
    floating sn, cs;
    sincos_quad(a, sn, cs);
    return divide_quad(sn, cs);
}

floating turn_remainder_quad(const floating& a, double halfTurn)
{
    const double turn = 2.0 * halfTurn;
    floating r(std::fmod(a.x0, turn));
    r = add_quad_double(r, std::fmod(a.x1, turn));
    r = add_quad_double(r, std::fmod(a.x2, turn));
    r = add_quad_double(r, std::fmod(a.x3, turn));
    return add_quad_double(r, -turn * nint(r.x0 / turn));
}

namespace {

// An angle in degrees or grads as q quarter turns (q in -2..2) and a rest s
// with |s| at most an eighth of a turn, both exact: quarter turns are small
// integers, so their removal from the remainder of the turn is exact as
// well. False for NaN and infinity.
bool reduce_in_unit(const floating& a, double halfTurn, int& q, floating& s)
{
    if (!isfinite(a))
        return false;
    const floating r = turn_remainder_quad(a, halfTurn);
    const double quarter = 0.5 * halfTurn;
    const double n = nint(r.x0 / quarter);
    q = static_cast<int>(n);
    s = add_quad_double(r, -quarter * n);
    return true;
}

// The rest in radians, converted as the angle units always were: the product
// by pi, then the quotient by the half turn.
floating unit_to_radians(const floating& s, double halfTurn)
{
    return divide_quad(multiply_quad(s, floatingPi), floating(halfTurn));
}

// The angles k·15 degrees, k = 0 to 6, have sines and tangents of closed
// form: 0, (√6 − √2)/4, 1/2, √2/2, √3/2, (√6 + √2)/4, 1 and 0, 2 − √3, √3/3,
// 1, √3, 2 + √3. Each is held here as the nearest `floating`: every part the
// double nearest to what the parts before it leave over.
const floating exactSines[7] = {
    floating(0.0),
    floating(0x1.0907dc1930690p-2, 0x1.a5ec4dc53f528p-56, 0x1.54ba97b258f75p-110, -0x1.1874c6bf89a1bp-165),
    floating(0.5),
    floating(0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55, 0x1.57d3e3adec175p-109, 0x1.2775099da2f59p-165),
    floating(0x1.bb67ae8584caap-1, 0x1.cec95d0b5c1e3p-55, -0x1.f11db689f2ccfp-111, 0x1.3da4798c720a6p-165),
    floating(0x1.ee8dd4748bf15p-1, -0x1.d5ba34b10d383p-56, 0x1.1897c38c497c0p-116, 0x1.e0085bc32a7cap-170),
    floating(1.0),
};
const floating exactTangents[6] = {
    floating(0.0),
    floating(0x1.126145e9ecd56p-2, 0x1.89b517a51f0e9p-57, -0x1.dc492ec1a662ap-115, 0x1.2dc339c6facdcp-171),
    floating(0x1.279a74590331cp-1, 0x1.34863e0792bedp-55, -0x1.a82f9e6c53222p-109, -0x1.cb0f41134253ap-163),
    floating(1.0),
    floating(0x1.bb67ae8584caap+0, 0x1.cec95d0b5c1e3p-54, -0x1.f11db689f2ccfp-110, 0x1.3da4798c720a6p-164),
    floating(0x1.ddb3d742c2655p+1, 0x1.cec95d0b5c1e3p-54, -0x1.f11db689f2ccfp-110, 0x1.3da4798c720a6p-164),
};

// An angle within this fraction of itself of k·15 degrees is that angle:
// the arguments' own rounding, and that of every conversion, is of this
// size. Forward, the sine, cosine or tangent of an angle so close to k·15
// degrees differs from the closed form by less than its own rounding;
// backward, an argument within the corresponding distance of a closed form
// (the distance times the derivative) has its exact angle there.
constexpr double exactAngleTolerance = 0x1p-209;

floating signed_value(const floating& x, bool negative)
{
    return negative ? negate_quad(x) : x;
}

// k·halfTurn/12 in the unit: exact in degrees (15k), the nearest in grads.
floating twelfths(int k, double halfTurn)
{
    return divide_quad_double(floating(k * halfTurn), 12.0);
}

// Whether the rest s (at most an eighth of a turn) is k·15 degrees for k in
// -3..3, not 0, up to the tolerance.
bool exact_rest(const floating& s, double halfTurn, int& k)
{
    const double step = halfTurn / 12.0;
    const double n = nint(s.x0 / step);
    if (n == 0.0 || !(std::fabs(n) <= 3.0) || std::fabs(s.x0 - n * step) > 0x1p-40 * step)
        return false;
    const floating target = twelfths(static_cast<int>(n), halfTurn);
    if (!(std::fabs(subtract_quad(s, target).x0) <= exactAngleTolerance * std::fabs(target.x0)))
        return false;
    k = static_cast<int>(n);
    return true;
}

// Whether |a| is, up to the angle tolerance, the closed form values[k] of the
// angle k·15 degrees for k in 0..count-1; slope(k) is the derivative of the
// function at that angle, in radians, so that the tolerance of the argument
// is the angle's tolerance times the slope. A slope of 0 (the sine at 90
// degrees) asks for the value itself.
template <class Slope>
bool exact_value(const floating& a, const floating* values, int count, Slope slope, int& k)
{
    const floating b = abs_quad(a);
    for (int i = 0; i < count; ++i) {
        if (std::fabs(b.x0 - values[i].x0) > 0x1p-40)
            continue;
        const double angle = i * (floatingPi.x0 / 12.0);
        const double tolerance = exactAngleTolerance * angle * slope(i);
        const floating d = subtract_quad(b, values[i]);
        if (d.x0 == 0.0 || std::fabs(d.x0) <= tolerance) {
            k = i;
            return true;
        }
        return false;
    }
    return false;
}

// An angle in radians in the unit, as the angle units always converted: the
// product by the half turn, then the quotient by pi.
floating radians_to_unit(const floating& r, double halfTurn)
{
    return divide_quad(multiply_quad(r, floating(halfTurn)), floatingPi);
}

} // namespace

floating sin_in_unit_quad(const floating& a, double halfTurn)
{
    int q;
    floating s;
    if (!reduce_in_unit(a, halfTurn, q, s))
        return floatingNaN;
    if (s.x0 == 0.0) {
        // A whole number of quarter turns: 0, 1, 0, -1 exactly.
        return floating(q == 1 ? 1.0 : q == -1 ? -1.0 : 0.0);
    }
    int k;
    if (exact_rest(s, halfTurn, k)) {
        const floating sn = signed_value(exactSines[std::abs(k)], k < 0);
        const floating& cs = exactSines[6 - std::abs(k)];
        return q == 0 ? sn : q == 1 ? cs : q == -1 ? negate_quad(cs) : negate_quad(sn);
    }
    const floating t = unit_to_radians(s, halfTurn);
    switch (q) {
    case 0: return sin_quad(t);
    case 1: return cos_quad(t);
    case -1: return negate_quad(cos_quad(t));
    default: return negate_quad(sin_quad(t));
    }
}

floating cos_in_unit_quad(const floating& a, double halfTurn)
{
    int q;
    floating s;
    if (!reduce_in_unit(a, halfTurn, q, s))
        return floatingNaN;
    if (s.x0 == 0.0)
        return floating(q == 0 ? 1.0 : q == 1 || q == -1 ? 0.0 : -1.0);
    int k;
    if (exact_rest(s, halfTurn, k)) {
        const floating sn = signed_value(exactSines[std::abs(k)], k < 0);
        const floating& cs = exactSines[6 - std::abs(k)];
        return q == 0 ? cs : q == 1 ? negate_quad(sn) : q == -1 ? sn : negate_quad(cs);
    }
    const floating t = unit_to_radians(s, halfTurn);
    switch (q) {
    case 0: return cos_quad(t);
    case 1: return negate_quad(sin_quad(t));
    case -1: return sin_quad(t);
    default: return negate_quad(cos_quad(t));
    }
}

floating tan_in_unit_quad(const floating& a, double halfTurn)
{
    int q;
    floating s;
    if (!reduce_in_unit(a, halfTurn, q, s))
        return floatingNaN;
    const bool odd = q == 1 || q == -1;
    if (s.x0 == 0.0)
        return odd ? floatingNaN : floating();  // a pole, or a zero
    if (std::fabs(s.x0) == 0.25 * halfTurn && s.x1 == 0.0) {
        // Half a right angle on either side of one: exactly 1 or -1.
        return floating((s.x0 > 0.0) != odd ? 1.0 : -1.0);
    }
    int k;
    if (exact_rest(s, halfTurn, k)) {
        // tan(s) for q even, -cot(s) = -tan(right angle - s) for q odd.
        const int i = odd ? 6 - std::abs(k) : std::abs(k);
        return signed_value(exactTangents[i], (k < 0) != odd);
    }
    floating sn, cs;
    sincos_quad(unit_to_radians(s, halfTurn), sn, cs);
    // tan(a) = tan(s) for q even, -cot(s) for q odd.
    return odd ? negate_quad(divide_quad(cs, sn)) : divide_quad(sn, cs);
}

floating asin_in_unit_quad(const floating& a, double halfTurn)
{
    int k;
    if (exact_value(a, exactSines, 7, [](int i) { return exactSines[6 - i].x0; }, k))
        return signed_value(twelfths(k, halfTurn), a.x0 < 0.0);
    return radians_to_unit(asin_quad(a), halfTurn);
}

floating acos_in_unit_quad(const floating& a, double halfTurn)
{
    // acos(±sin(k·15)) = (6 ∓ k)·15 degrees, where the slope is cos(k·15)
    // and the angle (6 ∓ k)·15.
    const floating b = abs_quad(a);
    for (int i = 0; i <= 6; ++i) {
        if (std::fabs(b.x0 - exactSines[i].x0) > 0x1p-40)
            continue;
        const int twelfth = a.x0 < 0.0 ? 6 + i : 6 - i;
        const double tolerance = exactAngleTolerance * twelfth * (floatingPi.x0 / 12.0) * exactSines[6 - i].x0;
        const floating d = subtract_quad(b, exactSines[i]);
        if (d.x0 == 0.0 || std::fabs(d.x0) <= tolerance)
            return twelfths(twelfth, halfTurn);
        break;
    }
    return radians_to_unit(acos_quad(a), halfTurn);
}

floating atan_in_unit_quad(const floating& a, double halfTurn)
{
    int k;
    if (exact_value(a, exactTangents, 6,
                    [](int i) { return 1.0 + exactTangents[i].x0 * exactTangents[i].x0; }, k))
        return signed_value(twelfths(k, halfTurn), a.x0 < 0.0);
    return radians_to_unit(atan_quad(a), halfTurn);
}

floating atan2_in_unit_quad(const floating& y, const floating& x, double halfTurn)
{
    if (isnan(x) || isnan(y) || !isfinite(x) || !isfinite(y))
        return radians_to_unit(atan2_quad(y, x), halfTurn);
    if (x.x0 == 0.0) {
        if (y.x0 == 0.0)
            return floatingNaN;
        return floating(y.x0 > 0.0 ? 0.5 * halfTurn : -0.5 * halfTurn);
    }
    if (y.x0 == 0.0)
        return floating(x.x0 > 0.0 ? 0.0 : halfTurn);
    // The angle of |y|/|x|, k·15 degrees, turned into the point's quadrant.
    int k;
    if (exact_value(divide_quad(abs_quad(y), abs_quad(x)), exactTangents, 6,
                    [](int i) { return 1.0 + exactTangents[i].x0 * exactTangents[i].x0; }, k)) {
        const floating angle = twelfths(x.x0 > 0.0 ? k : 12 - k, halfTurn);
        return signed_value(angle, y.x0 < 0.0);
    }
    return radians_to_unit(atan2_quad(y, x), halfTurn);
}

floating atan2_quad(const floating& y, const floating& x)
{
    // An undefined coordinate has no angle; the tests of the axes below would
    // each take NaN for one side.
    if (isnan(x) || isnan(y))
        return floatingNaN;
    if (x.x0 == 0.0) {
        if (y.x0 == 0.0)
            return floatingNaN;
        return y.x0 > 0.0 ? floatingHalfPi : negate_quad(floatingHalfPi);
    }
    if (y.x0 == 0.0)
        return x.x0 > 0.0 ? floating() : floatingPi;
    if (x == y)
        return y.x0 > 0.0 ? floatingQuarterPi : negate_quad(floatingThreeQuarterPi);
    if (x == negate_quad(y))
        return y.x0 > 0.0 ? floatingThreeQuarterPi : negate_quad(floatingQuarterPi);

    // The angle does not change when both coordinates are scaled alike;
    // bring the larger near 1 so that the squares neither overflow nor
    // underflow.
    int k = 0;
    if (std::isfinite(x.x0) && std::isfinite(y.x0))
        std::frexp(std::fmax(std::fabs(x.x0), std::fabs(y.x0)), &k);
    floating xs = scaled_quad(x, -k);
    floating ys = scaled_quad(y, -k);

    floating r = sqrt_quad(add_quad(square_quad(xs), square_quad(ys)));
    floating xx = divide_quad(xs, r);
    floating yy = divide_quad(ys, r);
    floating z(std::atan2(y.x0, x.x0));
    floating sz, cz;

    // Newton on whichever of sin z = yy, cos z = xx has the larger
    // derivative, so that the step never divides by a small number.
    if (std::fabs(xx.x0) > std::fabs(yy.x0)) {
        for (int i = 0; i < 3; ++i) {
            sincos_quad(z, sz, cz);
            z = add_quad(z, divide_quad(subtract_quad(yy, sz), cz));
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            sincos_quad(z, sz, cz);
            z = subtract_quad(z, divide_quad(subtract_quad(xx, cz), sz));
        }
    }
    return z;
}

floating atan_quad(const floating& a)
{
    return atan2_quad(a, floating(1.0));
}

floating asin_quad(const floating& a)
{
    floating b = abs_quad(a);
    if (b.x0 > 1.0 || (b.x0 == 1.0 && b.x1 > 0.0))
        return floatingNaN;
    if (b.is_one())
        return a.x0 > 0.0 ? floatingHalfPi : negate_quad(floatingHalfPi);
    return atan2_quad(a, sqrt_quad(add_quad_double(negate_quad(square_quad(a)), 1.0)));
}

floating acos_quad(const floating& a)
{
    floating b = abs_quad(a);
    if (b.x0 > 1.0 || (b.x0 == 1.0 && b.x1 > 0.0))
        return floatingNaN;
    if (b.is_one())
        return a.x0 > 0.0 ? floating() : floatingPi;
    return atan2_quad(sqrt_quad(add_quad_double(negate_quad(square_quad(a)), 1.0)), a);
}

namespace {

// sinh by its Taylor series, for small arguments where e^a - e^-a cancels.
floating sinh_series(const floating& a)
{
    floating x = square_quad(a);
    floating s = a;
    floating term = a;
    double threshold = std::fabs(a.x0) * floatingEps;
    double m = 1.0;
    do {
        term = multiply_quad(term, x);
        m += 2.0;
        term = divide_quad_double(term, m * (m - 1.0));
        s = add_quad(s, term);
    } while (std::fabs(term.x0) > threshold);
    return s;
}

// Below this the series is used for sinh; above, e^a - e^-a loses fewer
// than four bits.
constexpr double sinhSeriesLimit = 0.05;
// Above this e^-|a| is below the last part of e^|a|.
constexpr double hyperbolicOneSided = 120.0;

// e^|a| / 2, without overflowing where the half is still finite.
floating half_exp(const floating& b)
{
    return exp_quad(subtract_quad(b, floatingLn2));
}

} // namespace

floating sinh_quad(const floating& a)
{
    if (isnan(a))
        return floatingNaN;
    floating b = abs_quad(a);
    floating s;
    if (b.x0 == 0.0)
        return a;
    if (b.x0 < sinhSeriesLimit) {
        s = sinh_series(b);
    } else if (b.x0 > hyperbolicOneSided) {
        s = half_exp(b);
    } else {
        floating t = exp_quad(b);
        s = multiply_quad_double(subtract_quad(t, divide_quad(floating(1.0), t)), 0.5);
    }
    return a.x0 < 0.0 ? negate_quad(s) : s;
}

floating cosh_quad(const floating& a)
{
    if (isnan(a))
        return floatingNaN;
    floating b = abs_quad(a);
    if (b.x0 > hyperbolicOneSided)
        return half_exp(b);
    floating t = exp_quad(b);
    return multiply_quad_double(add_quad(t, divide_quad(floating(1.0), t)), 0.5);
}

floating tanh_quad(const floating& a)
{
    if (isnan(a))
        return floatingNaN;
    // 1 - tanh|a| is about 2e^-2|a|, below the last part beyond 75.
    if (a.x0 > 75.0)
        return floating(1.0);
    if (a.x0 < -75.0)
        return floating(-1.0);
    floating s = sinh_quad(a);
    return divide_quad(s, sqrt_quad(add_quad_double(square_quad(s), 1.0)));
}

floating asinh_quad(const floating& a)
{
    if (isnan(a))
        return floatingNaN;
    // Odd: work on |a|, where a + sqrt(a^2 + 1) does not cancel.
    floating b = abs_quad(a);
    floating r;
    if (b.x0 > hugeArgument) {
        r = add_quad(log_quad(b), floatingLn2);
    } else if (b.x0 < nearZeroLimit) {
        // b + sqrt(b^2 + 1) = 1 + u with u = b + b^2 / (1 + sqrt(b^2 + 1)),
        // formed without the 1 so that a small b keeps its digits.
        floating b2 = square_quad(b);
        floating u = add_quad(b, divide_quad(b2, add_quad_double(sqrt_quad(add_quad_double(b2, 1.0)), 1.0)));
        r = log1p_quad(u);
    } else {
        r = log_quad(add_quad(b, sqrt_quad(add_quad_double(square_quad(b), 1.0))));
    }
    return a.x0 < 0.0 ? negate_quad(r) : r;
}

floating acosh_quad(const floating& a)
{
    if (a.x0 < 1.0 || (a.x0 == 1.0 && a.x1 < 0.0))
        return floatingNaN;
    if (a.x0 > hugeArgument)
        return add_quad(log_quad(a), floatingLn2);
    if (a.x0 - 1.0 < nearZeroLimit) {
        // a = 1 + t with t exact: a + sqrt(a^2 - 1) = 1 + t + sqrt(t (t + 2)),
        // where a^2 - 1 would have cancelled the digits of a small t.
        floating t = add_quad_double(a, -1.0);
        return log1p_quad(add_quad(t, sqrt_quad(multiply_quad(t, add_quad_double(t, 2.0)))));
    }
    return log_quad(add_quad(a, sqrt_quad(add_quad_double(square_quad(a), -1.0))));
}

floating atanh_quad(const floating& a)
{
    floating b = abs_quad(a);
    if (b.x0 > 1.0 || (b.x0 == 1.0 && b.x1 >= 0.0))
        return floatingNaN;
    if (b.x0 < nearZeroLimit)
        return atanh_series(a);
    floating q = log_quad(divide_quad(add_quad_double(a, 1.0), add_quad_double(negate_quad(a), 1.0)));
    return scaled_quad(q, -1);
}

floating pow_quad(const floating& a, const floating& b)
{
    if (floor_quad(b) != b)
        return exp_quad(multiply_quad(b, log_quad(a)));

    if (std::fabs(b.x0) < 2147483648.0 && b.x1 == 0.0)
        return npwr(a, static_cast<int>(b.x0));

    // An integral exponent beyond int: every part of it is an integral
    // double, so a^b is the product of the powers by the parts.
    if (!isfinite(b))
        return floatingNaN;
    floating result(1.0);
    const double parts[4] = {b.x0, b.x1, b.x2, b.x3};
    for (double part : parts) {
        if (part == 0.0)
            continue;
        double magnitude = std::fabs(part);
        bool odd = std::fmod(magnitude, 2.0) == 1.0;
        floating p = overflowed_power(a, power_by_double(a, magnitude), odd);
        if (part < 0.0)
            p = reciprocal_power(a, p);
        if (isinf(p))
            return p;
        result = multiply_quad(result, p);
    }
    return result;
}
