// Fraction normalisation and arithmetic. Parts that are whole numbers are
// combined exactly: in 128-bit words when every part is below 2^62 (the
// common case, a few nanoseconds), else in exact_integer. Other parts keep
// the reduction by gcd on reals.
#include "engine/fraction.h"

#include <cmath>

#include "engine/exact_integer.h"
#include "engine/value.h"

namespace zelk {

namespace {

// Euclid on reals needs about as many steps as the parts have bits; anything
// still running after this many steps has no exact common measure.
constexpr int gcdStepLimit = 4096;

using wide = __int128;
using uwide = unsigned __int128;

// A part held in its leading double as a whole number below 2^62: a product
// of two such parts, and a sum of two products, fit a wide word.
bool small_part(const floating& x, long long& out)
{
    if (x.x1 != 0.0 || x.x2 != 0.0 || x.x3 != 0.0 || !(std::fabs(x.x0) < 0x1p62) || std::floor(x.x0) != x.x0)
        return false;
    out = static_cast<long long>(x.x0);
    return true;
}

uwide magnitude(wide v)
{
    return v < 0 ? -static_cast<uwide>(v) : static_cast<uwide>(v);
}

// n/d reduced; always exact, the parts being below 2^126.
fraction_result reduced(wide n, wide d)
{
    fraction_result r;
    if (n == 0)
        return r;
    const wide g = static_cast<wide>(word_gcd(magnitude(n), magnitude(d)));
    if (g != 1) {
        n /= g;
        d /= g;
    }
    r.value.numerator = wide_to_floating(n);
    r.value.denominator = wide_to_floating(d);
    return r;
}

fraction_result reduced(exact_integer n, exact_integer d)
{
    fraction_result r;
    if (n.is_zero())
        return r;
    const exact_integer g = gcd(n, d);
    if (!g.is_one()) {
        n = divide_exactly(n, g);
        d = divide_exactly(d, g);
    }
    if (n.bit_length() <= exact_integer::floatingBits && d.bit_length() <= exact_integer::floatingBits) {
        r.value.numerator = n.to_floating();
        r.value.denominator = d.to_floating();
        return r;
    }
    r.exact = false;
    r.real = nearest_quotient(n, d);
    return r;
}

// exact(p, q, r, s, n, d) sets n/d from p/q and r/s, for both kinds of whole
// number; real gives the result for parts that are not whole numbers.
template <class Exact, class Real>
fraction_result combine(const fraction& a, const fraction& b, Exact exact, Real real)
{
    long long p = 0;
    long long q = 0;
    long long r = 0;
    long long s = 0;
    if (small_part(a.numerator, p) && small_part(a.denominator, q) && small_part(b.numerator, r)
        && small_part(b.denominator, s)) {
        wide n = 0;
        wide d = 0;
        exact(wide(p), wide(q), wide(r), wide(s), n, d);
        return reduced(n, d);
    }
    exact_integer wp;
    exact_integer wq;
    exact_integer wr;
    exact_integer ws;
    if (exact_integer::from_floating(a.numerator, wp) && exact_integer::from_floating(a.denominator, wq)
        && exact_integer::from_floating(b.numerator, wr) && exact_integer::from_floating(b.denominator, ws)) {
        exact_integer n;
        exact_integer d;
        exact(wp, wq, wr, ws, n, d);
        return reduced(n, d);
    }
    fraction_result result;
    result.exact = false;
    result.real = real(a.to_floating(), b.to_floating());
    return result;
}

} // namespace

floating gcd(const floating& a, const floating& b)
{
    if (!isfinite(a) || !isfinite(b))
        return floating(1.0);
    floating x = a;
    floating y = b;
    for (int step = 0; step < gcdStepLimit; ++step) {
        if (x.x0 == 0.0)
            return y.x0 == 0.0 ? floating(1.0) : y;
        const floating t = abs(fmod(y, x));
        if (!isfinite(t))
            return floating(1.0);
        if (t.x0 == 0.0)
            return x;
        y = x;
        x = t;
    }
    return floating(1.0);
}

fraction::fraction(const floating& n, const floating& d)
{
    *this = normalize(n, d);
}

fraction fraction::normalize(const floating& n, const floating& d)
{
    fraction f;
    if (n.x0 == 0.0) {
        f.numerator = floating(0.0);
        f.denominator = floating(1.0);
        return f;
    }
    long long p = 0;
    long long q = 0;
    if (small_part(n, p) && small_part(d, q))
        return reduced(wide(p), wide(q)).value;
    exact_integer wp;
    exact_integer wq;
    // Whole parts below 2^212 reduce to whole parts below 2^212: exact.
    if (exact_integer::from_floating(n, wp) && exact_integer::from_floating(d, wq))
        return reduced(wp, wq).value;
    f.numerator = n;
    f.denominator = d;
    // gcd answers 1, never zero or a non-finite value, where there is no
    // common measure to divide by.
    const floating g = gcd(abs(n), abs(d));
    if (!g.is_one()) {
        f.numerator /= g;
        f.denominator /= g;
    }
    return f;
}

long long fraction::to_integer() const
{
    const long long n = truncate_to_integer(numerator.x0);
    const long long d = truncate_to_integer(denominator.x0);
    if (d == 0)
        return smallestInteger;
    if (n == smallestInteger && d == -1)
        return smallestInteger;
    return n / d;
}

floating fraction::to_floating() const
{
    return divide(numerator, denominator);
}

fraction operator-(const fraction& a)
{
    return fraction(negate(a.numerator), a.denominator);
}

fraction_result exact_sum(const fraction& a, const fraction& b)
{
    return combine(
        a, b, [](const auto& p, const auto& q, const auto& r, const auto& s, auto& n, auto& d) {
            n = p * s + r * q;
            d = q * s;
        },
        [](const floating& x, const floating& y) { return add(x, y); });
}

fraction_result exact_difference(const fraction& a, const fraction& b)
{
    return combine(
        a, b, [](const auto& p, const auto& q, const auto& r, const auto& s, auto& n, auto& d) {
            n = p * s - r * q;
            d = q * s;
        },
        [](const floating& x, const floating& y) { return subtract(x, y); });
}

fraction_result exact_product(const fraction& a, const fraction& b)
{
    return combine(
        a, b, [](const auto& p, const auto& q, const auto& r, const auto& s, auto& n, auto& d) {
            n = p * r;
            d = q * s;
        },
        [](const floating& x, const floating& y) { return multiply(x, y); });
}

fraction_result exact_quotient(const fraction& a, const fraction& b)
{
    // The divisor's sign moves into the numerator.
    const bool positive = b.numerator.x0 > 0.0;
    return combine(
        a, b, [positive](const auto& p, const auto& q, const auto& r, const auto& s, auto& n, auto& d) {
            n = positive ? p * s : -p * s;
            d = positive ? q * r : -(q * r);
        },
        [](const floating& x, const floating& y) { return divide(x, y); });
}

fraction_result exact_fraction(const floating& n, const floating& d)
{
    exact_integer wn;
    exact_integer wd;
    fraction_result result;
    if (exact_integer::from_floating(n, wn) && exact_integer::from_floating(d, wd)) {
        result.value = fraction(n, d);
        return result;
    }
    result.exact = false;
    result.real = divide(n, d);
    return result;
}

} // namespace zelk
