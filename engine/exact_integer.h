// Whole numbers wider than `floating` holds, for exact fraction arithmetic:
// the parts of a fraction are whole numbers below 2^212, their products and
// sums need up to 427 bits, and rounding a quotient of those to a `floating`
// needs a numerator of up to 641 bits. Sign and magnitude, the magnitude in
// 64-bit limbs, worked on by GMP's low-level layer; no allocation.
#pragma once

#include <cstdint>

#include "engine/floating.h"

namespace zelk {

// A whole number below 2^126 as the nearest double and what it leaves over.
inline floating wide_to_floating(__int128 v)
{
    const double high = static_cast<double>(v);
    v -= static_cast<__int128>(high);
    const double middle = static_cast<double>(v);
    v -= static_cast<__int128>(middle);
    return floating(high, middle, static_cast<double>(v), 0.0);
}

class exact_integer {
public:
    // Room for 768 bits; every operation below stays within it for operands
    // of the sizes named above.
    static constexpr int capacity = 12;
    // The widest whole number a `floating` is sure to hold: any whole number
    // of up to 212 bits is four doubles of 53.
    static constexpr int floatingBits = 212;

    exact_integer() = default;
    explicit exact_integer(unsigned __int128 magnitude, bool negative = false);

    // x as a whole number, when x is finite, each of its parts is whole and
    // |x| < 2^212; false otherwise.
    static bool from_floating(const floating& x, exact_integer& out);

    bool is_zero() const { return size_ == 0; }
    bool is_negative() const { return negative_; }
    bool is_one() const { return size_ == 1 && limb_[0] == 1 && !negative_; }
    // The number of bits of the magnitude (0 for zero).
    int bit_length() const;

    // The nearest `floating`: exact for magnitudes of up to 212 bits (four
    // doubles, each the nearest to what the ones before leave over).
    floating to_floating() const;

    exact_integer operator-() const;
    friend exact_integer operator+(const exact_integer& a, const exact_integer& b);
    friend exact_integer operator-(const exact_integer& a, const exact_integer& b);
    // The operands' bit lengths must add up to at most 768.
    friend exact_integer operator*(const exact_integer& a, const exact_integer& b);

    // The greatest common divisor of the magnitudes, positive unless both are
    // zero.
    friend exact_integer gcd(const exact_integer& a, const exact_integer& b);
    // a ÷ b for a b that divides a (b not zero).
    friend exact_integer divide_exactly(const exact_integer& a, const exact_integer& b);
    // a ÷ b rounded toward minus infinity (b not zero).
    friend exact_integer floor_quotient(const exact_integer& a, const exact_integer& b);
    // a ÷ b rounded to the nearest real of 212 significant bits (ties to even),
    // held exactly in the `floating` returned. a and b are not zero, and b has
    // at most 554 bits (the quotient is worked out 214 bits beyond b).
    friend floating nearest_quotient(const exact_integer& a, const exact_integer& b);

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
    static exact_integer of_double(double whole);
    static int compare_magnitudes(const exact_integer& a, const exact_integer& b);
    static exact_integer add_magnitudes(const exact_integer& a, const exact_integer& b);
    // a − b for |a| >= |b|.
    static exact_integer subtract_magnitudes(const exact_integer& a, const exact_integer& b);
    // Quotient and remainder of the magnitudes (d not zero).
    static void divide_magnitudes(const exact_integer& n, const exact_integer& d, exact_integer& quotient,
                                  exact_integer& remainder);

    // The limbs as GMP's low-level layer takes them.
    static unsigned long* limbs(exact_integer& x) { return reinterpret_cast<unsigned long*>(x.limb_); }
    static const unsigned long* limbs(const exact_integer& x)
    {
        return reinterpret_cast<const unsigned long*>(x.limb_);
    }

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

} // namespace zelk
