// Exact quotients of two `floating` parts, kept reduced by their greatest
// common divisor. The sign travels in the numerator unless a negative
// denominator was given; a zero denominator with numerator ±1 is a possible
// state (a literal 1:0), which the value arithmetic refuses to divide by.
//
// A fraction is exact only while its parts are whole numbers a `floating`
// holds exactly, that is below 2^212. The arithmetic works the parts out as
// wider whole numbers; a result whose reduced parts would not fit becomes the
// real nearest to it instead of a fraction with wrong digits.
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
    // gives 0/1. Whole parts below 2^212 are reduced exactly; other parts by
    // gcd on reals.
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

// The result of fraction arithmetic: the reduced fraction when both of its
// parts are whole numbers below 2^212, otherwise a real.
struct fraction_result {
    bool exact = true;
    fraction value; // when exact
    floating real;  // when not
};

// Sums, differences, products and quotients. Operands whose parts are whole
// numbers below 2^212 are combined exactly, and a result too wide to be a
// fraction is the exact quotient rounded once to 212 bits. Operands with other
// parts (not whole, wider, infinite or NaN) give the real operation on their
// values. Dividing by a zero fraction gives ±1/0; the value arithmetic checks
// first.
fraction_result exact_sum(const fraction& a, const fraction& b);
fraction_result exact_difference(const fraction& a, const fraction& b);
fraction_result exact_product(const fraction& a, const fraction& b);
fraction_result exact_quotient(const fraction& a, const fraction& b);
// The fraction n/d reduced, or their real quotient when either part is not a
// whole number below 2^212 (a literal typed with more digits than that).
fraction_result exact_fraction(const floating& n, const floating& d);

} // namespace zelk
