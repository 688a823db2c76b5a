// Fraction normalisation and arithmetic. Products and sums use the public
// `floating` operations (so the fast path applies); the reduction divides in
// place at quad-double precision.
#include "engine/fraction.h"

#include "engine/value.h"

namespace zelk {

namespace {

// Euclid on reals needs about as many steps as the parts have bits; anything
// still running after this many steps has no exact common measure.
constexpr int gcdStepLimit = 4096;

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

fraction operator+(const fraction& a, const fraction& b)
{
    return fraction(add(multiply(a.numerator, b.denominator), multiply(b.numerator, a.denominator)),
                    multiply(a.denominator, b.denominator));
}

fraction operator-(const fraction& a, const fraction& b)
{
    return fraction(subtract(multiply(a.numerator, b.denominator), multiply(b.numerator, a.denominator)),
                    multiply(a.denominator, b.denominator));
}

fraction operator*(const fraction& a, const fraction& b)
{
    return fraction(multiply(a.numerator, b.numerator), multiply(a.denominator, b.denominator));
}

fraction operator/(const fraction& a, const fraction& b)
{
    // The divisor's sign moves into the numerator.
    if (b.numerator.x0 > 0.0)
        return fraction(multiply(a.numerator, b.denominator), multiply(a.denominator, b.numerator));
    return fraction(multiply(negate(a.numerator), b.denominator), multiply(a.denominator, abs(b.numerator)));
}

} // namespace zelk
