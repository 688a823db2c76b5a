// The schoolbook whole numbers (limbs, Knuth's long division, Hensel's exact
// division, binary gcd) that the fraction arithmetic used before it moved to
// GMP's low-level layer, kept unchanged but for the names as the reference
// of the differential test of engine/exact_integer.
#pragma once

#include <cstdint>

#include "engine/floating.h"

namespace reference {

// A whole number below 2^126 as the nearest double and what it leaves over.
inline floating wide_to_floating(__int128 v)
{
    const double high = static_cast<double>(v);
    v -= static_cast<__int128>(high);
    const double middle = static_cast<double>(v);
    v -= static_cast<__int128>(middle);
    return floating(high, middle, static_cast<double>(v), 0.0);
}

class schoolbook_integer {
public:
    // Room for 768 bits; every operation below stays within it for operands
    // of the sizes named above.
    static constexpr int capacity = 12;
    // The widest whole number a `floating` is sure to hold: any whole number
    // of up to 212 bits is four doubles of 53.
    static constexpr int floatingBits = 212;

    schoolbook_integer() = default;
    explicit schoolbook_integer(unsigned __int128 magnitude, bool negative = false);

    // x as a whole number, when x is finite, each of its parts is whole and
    // |x| < 2^212; false otherwise.
    static bool from_floating(const floating& x, schoolbook_integer& out);

    bool is_zero() const { return size_ == 0; }
    bool is_negative() const { return negative_; }
    bool is_one() const { return size_ == 1 && limb_[0] == 1 && !negative_; }
    // The number of bits of the magnitude (0 for zero).
    int bit_length() const;

    // The nearest `floating`: exact for magnitudes of up to 212 bits (four
    // doubles, each the nearest to what the ones before leave over).
    floating to_floating() const;

    schoolbook_integer operator-() const;
    friend schoolbook_integer operator+(const schoolbook_integer& a, const schoolbook_integer& b);
    friend schoolbook_integer operator-(const schoolbook_integer& a, const schoolbook_integer& b);
    // The operands' bit lengths must add up to at most 768.
    friend schoolbook_integer operator*(const schoolbook_integer& a, const schoolbook_integer& b);

    // The greatest common divisor of the magnitudes, positive unless both are
    // zero.
    friend schoolbook_integer gcd(const schoolbook_integer& a, const schoolbook_integer& b);
    // a ÷ b for a b that divides a (b not zero).
    friend schoolbook_integer divide_exactly(const schoolbook_integer& a, const schoolbook_integer& b);
    // a ÷ b rounded toward minus infinity (b not zero).
    friend schoolbook_integer floor_quotient(const schoolbook_integer& a, const schoolbook_integer& b);
    // a ÷ b rounded to the nearest real of 212 significant bits (ties to even),
    // held exactly in the `floating` returned. a and b are not zero, and b has
    // at most 554 bits (the quotient is worked out 214 bits beyond b).
    friend floating nearest_quotient(const schoolbook_integer& a, const schoolbook_integer& b);

private:
    void trim();
    int trailing_zeros() const;
    void shift_left(int bits);
    void shift_right(int bits);
    bool bit(int index) const;
    // The magnitude's bits from `from` up, at most 64 of them.
    std::uint64_t bits_from(int from, int count) const;
    bool any_bit_below(int index) const;
    double nearest_double() const;
    static schoolbook_integer of_double(double whole);
    static int compare_magnitudes(const schoolbook_integer& a, const schoolbook_integer& b);
    static schoolbook_integer add_magnitudes(const schoolbook_integer& a, const schoolbook_integer& b);
    // a − b for |a| >= |b|.
    static schoolbook_integer subtract_magnitudes(const schoolbook_integer& a, const schoolbook_integer& b);
    // Quotient and remainder of the magnitudes (d not zero).
    static void divide_magnitudes(const schoolbook_integer& n, const schoolbook_integer& d, schoolbook_integer& quotient,
                                  schoolbook_integer& remainder);

    std::uint64_t limb_[capacity] = {};
    // Limbs in use, the top one non-zero; zero has none.
    int size_ = 0;
    bool negative_ = false;
};

// Greatest common divisors of machine words (binary, from the odd parts).
inline std::uint64_t word_gcd(std::uint64_t a, std::uint64_t b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    const int shift = __builtin_ctzll(a | b);
    a >>= __builtin_ctzll(a);
    do {
        b >>= __builtin_ctzll(b);
        if (a > b) {
            const std::uint64_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    } while (b != 0);
    return a << shift;
}

unsigned __int128 word_gcd(unsigned __int128 a, unsigned __int128 b);

} // namespace reference
