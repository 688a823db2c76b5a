// Exact quotients of two `floating` parts, kept reduced by their greatest
// common divisor. The sign travels in the numerator unless a negative
// denominator was given; a zero denominator with numerator ±1 is a possible
// state (a literal 1:0), which the value arithmetic refuses to divide by.
#pragma once

#include "engine/floating.h"

namespace zelk {

// Greatest common divisor by Euclid's rule on reals. Iterative and bounded:
// parts that never reach an exact zero remainder (infinite, NaN, or without a
// common measure within the precision) give 1, which leaves a fraction
// unreduced instead of looping.
floating gcd(const floating& a, const floating& b);

class fraction {
public:
    // 0/1.
    fraction() : numerator(0.0), denominator(1.0) {}
    // The normalised quotient n/d.
    fraction(const floating& n, const floating& d);

    // Divides both parts by their greatest common divisor; a zero numerator
    // gives 0/1.
    static fraction normalize(const floating& n, const floating& d);

    // Leading parts truncated to 64 bits and divided as integers; a
    // denominator that truncates to 0 gives the smallest 64-bit integer.
    long long to_integer() const;
    floating to_floating() const;

    bool is_zero() const { return numerator.x0 == 0.0; }

    floating numerator;
    floating denominator;
};

fraction operator-(const fraction& a);
fraction operator+(const fraction& a, const fraction& b);
fraction operator-(const fraction& a, const fraction& b);
fraction operator*(const fraction& a, const fraction& b);
// Dividing by a zero fraction gives ±1/0; the value arithmetic checks first.
fraction operator/(const fraction& a, const fraction& b);

} // namespace zelk
