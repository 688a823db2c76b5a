// Arithmetic on 64-bit limbs through GMP's low-level layer (mpn), which
// works on the limbs in place, without allocation. The fraction arithmetic
// takes this path only for parts beyond 62 bits, and matrix elimination only
// once its whole numbers outgrow 128 bits; there the exact division, one for
// every element of every elimination step, is what costs most.
#include "engine/exact_integer.h"

#include <algorithm>
#include <cmath>

#include <gmp.h>

namespace zelk {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// limbs() hands the limb array to GMP by a reinterpret cast, which is only sound while a GMP limb
// and a 64-bit word have the same size; this stops the build otherwise.
static_assert(sizeof(mp_limb_t) == sizeof(u64), "GMP's limbs are 64 bits");

} // namespace

// Binary gcd on the odd parts, taking the 64-bit version when both operands fit in one word.
// Example gcd(12, 18): shift is 1, a becomes 3, b becomes 9 then 6 then 3 then 0, giving 3 << 1 =
// 6.
unsigned __int128 word_gcd(unsigned __int128 a, unsigned __int128 b)
{
    if ((a >> 64) == 0 && (b >> 64) == 0)
        return word_gcd(static_cast<u64>(a), static_cast<u64>(b));
    // Trailing zero bits of a 128-bit value; it is undefined for zero, so it is only called once
    // both operands are known to be nonzero.
    auto zeros = [](u128 x) {
        const u64 low = static_cast<u64>(x);
        return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<u64>(x >> 64));
    };
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    const int shift = std::min(zeros(a), zeros(b));
    a >>= zeros(a);
    // a stays odd throughout; b is made odd, so b − a is even and the next shift removes at least
    // one bit.
    do {
        b >>= zeros(b);
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

// Both limbs are stored and then trimmed, so a magnitude of 5 ends with one limb, and a zero
// magnitude ends non-negative whatever sign was asked for.
exact_integer::exact_integer(unsigned __int128 magnitude, bool negative)
{
    limb_[0] = static_cast<u64>(magnitude);
    limb_[1] = static_cast<u64>(magnitude >> 64);
    size_ = 2;
    negative_ = negative;
    trim();
}

// Keeps the invariant that the top limb in use is nonzero and that zero is never negative;
// compare_magnitudes and the sign handling in operator+ rely on both.
void exact_integer::trim()
{
    while (size_ > 0 && limb_[size_ - 1] == 0)
        --size_;
    if (size_ == 0)
        negative_ = false;
}

int exact_integer::bit_length() const
{
    // Example: two limbs with the top one equal to 1 gives 64 + 64 − 63 = 65 bits.
    return size_ == 0 ? 0 : 64 * (size_ - 1) + 64 - __builtin_clzll(limb_[size_ - 1]);
}

int exact_integer::trailing_zeros() const
{
    int i = 0;
    while (i < size_ && limb_[i] == 0)
        ++i;
    // Zero, with no set bit, reports 0 trailing zeros.
    return i == size_ ? 0 : 64 * i + __builtin_ctzll(limb_[i]);
}

bool exact_integer::bit(int index) const
{
    const int i = index / 64;
    return i < size_ && ((limb_[i] >> (index % 64)) & 1) != 0;
}

// Reads the limb holding bit `from` and, when the start is not limb-aligned, the next limb's low
// bits; limbs past size_ read as zero. The mask is skipped at 64 because shifting a 64-bit word by
// 64 is undefined.
std::uint64_t exact_integer::bits_from(int from, int count) const
{
    const int i = from / 64;
    const int rest = from % 64;
    u64 result = i < size_ ? limb_[i] >> rest : 0;
    if (rest != 0 && i + 1 < size_)
        result |= limb_[i + 1] << (64 - rest);
    return count >= 64 ? result : result & ((u64(1) << count) - 1);
}

bool exact_integer::any_bit_below(int index) const
{
    const int whole_limbs = index / 64;
    for (int i = 0; i < std::min(whole_limbs, size_); ++i)
        if (limb_[i] != 0)
            return true;
    const int rest = index % 64;
    return rest != 0 && whole_limbs < size_ && (limb_[whole_limbs] & ((u64(1) << rest) - 1)) != 0;
}

// Works from the top limb down so that each source limb is read before it is overwritten in place.
// One limb is added for the bits carried out of the old top; anything that would pass capacity is
// dropped, and trim removes an empty top limb.
void exact_integer::shift_left(int bits)
{
    if (size_ == 0 || bits == 0)
        return;
    const int limbs = bits / 64;
    const int rest = bits % 64;
    const int top = std::min(size_ + limbs + 1, capacity);
    for (int i = top - 1; i >= 0; --i) {
        const int from = i - limbs;
        u64 value = from >= 0 && from < size_ ? limb_[from] << rest : 0;
        if (rest != 0 && from - 1 >= 0 && from - 1 < size_)
            value |= limb_[from - 1] >> (64 - rest);
        limb_[i] = value;
    }
    size_ = top;
    trim();
}

// Works upward in place; limbs whose source lies past size_ become zero and are trimmed away.
void exact_integer::shift_right(int bits)
{
    if (size_ == 0 || bits == 0)
        return;
    const int limbs = bits / 64;
    const int rest = bits % 64;
    for (int i = 0; i < size_; ++i) {
        const int from = i + limbs;
        u64 value = from < size_ ? limb_[from] >> rest : 0;
        if (rest != 0 && from + 1 < size_)
            value |= limb_[from + 1] << (64 - rest);
        limb_[i] = value;
    }
    trim();
}

// frexp gives a mantissa in [0.5, 1), so scaling it by 2^53 gives an exact 53-bit whole number.
// Example 12: mantissa 0.75, exponent 4, so 0.75·2^53 = 3·2^51 shifted right by 49 gives 12.
exact_integer exact_integer::of_double(double whole)
{
    exact_integer result;
    if (whole == 0.0)
        return result;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(whole), &exponent);
    result = exact_integer(static_cast<u128>(std::ldexp(mantissa, 53)));
    if (exponent >= 53)
        result.shift_left(exponent - 53);
    else
        result.shift_right(53 - exponent);
    result.negative_ = whole < 0.0;
    return result;
}

// A part that is NaN fails the first test as well as an infinite or too-large one. The parts are
// summed exactly, then the total must fit floatingBits.
bool exact_integer::from_floating(const floating& x, exact_integer& out)
{
    out = exact_integer();
    for (double part : {x.x0, x.x1, x.x2, x.x3}) {
        if (!(std::fabs(part) < 0x1p213) || std::floor(part) != part)
            return false;
        out = out + of_double(part);
    }
    return out.bit_length() <= floatingBits;
}

// Rounds to nearest, ties to even: bit below−1 is the half bit, the bits under it act as a sticky
// bit, and the lowest kept bit breaks a tie. A carry up to 2^53 is still exact as a double.
double exact_integer::nearest_double() const
{
    const int length = bit_length();
    double magnitude = 0.0;
    if (length <= 53) {
        magnitude = static_cast<double>(size_ == 0 ? 0 : limb_[0]);
    } else {
        const int below = length - 53;
        u64 top = bits_from(below, 53);
        if (bit(below - 1) && (any_bit_below(below - 1) || (top & 1) != 0))
            ++top;
        magnitude = std::ldexp(static_cast<double>(top), below);
    }
    return negative_ ? -magnitude : magnitude;
}

// Each part is the nearest double to what the earlier parts leave over, and the exact subtraction
// makes the next remainder exact.
floating exact_integer::to_floating() const
{
    double parts[4] = {};
    exact_integer rest = *this;
    for (double& part : parts) {
        part = rest.nearest_double();
        rest = rest - of_double(part);
    }
    return floating(parts[0], parts[1], parts[2], parts[3]);
}

// Negating zero keeps it non-negative.
exact_integer exact_integer::operator-() const
{
    exact_integer result = *this;
    result.negative_ = size_ != 0 && !negative_;
    return result;
}

int exact_integer::compare_magnitudes(const exact_integer& a, const exact_integer& b)
{
    if (a.size_ != b.size_)
        return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i)
        if (a.limb_[i] != b.limb_[i])
            return a.limb_[i] < b.limb_[i] ? -1 : 1;
    return 0;
}

// mpn_add needs the first operand at least as long as the second, hence the ordering; an empty
// shorter operand is copied rather than handed to it. A carry out of the top limb is kept only
// while there is room below capacity.
exact_integer exact_integer::add_magnitudes(const exact_integer& a, const exact_integer& b)
{
    const exact_integer& longer = a.size_ >= b.size_ ? a : b;
    const exact_integer& shorter = a.size_ >= b.size_ ? b : a;
    exact_integer result;
    if (longer.size_ == 0)
        return result;
    u64 carry = 0;
    if (shorter.size_ == 0)
        std::copy(longer.limb_, longer.limb_ + longer.size_, result.limb_);
    else
        carry = mpn_add(limbs(result), limbs(longer), longer.size_, limbs(shorter), shorter.size_);
    result.size_ = longer.size_;
    if (carry != 0 && result.size_ < capacity)
        result.limb_[result.size_++] = carry;
    result.trim();
    return result;
}

// With |a| >= |b| there is no borrow out of the top limb, so mpn_sub's return value is not needed.
exact_integer exact_integer::subtract_magnitudes(const exact_integer& a, const exact_integer& b)
{
    exact_integer result;
    if (a.size_ == 0)
        return result;
    if (b.size_ == 0)
        std::copy(a.limb_, a.limb_ + a.size_, result.limb_);
    else
        mpn_sub(limbs(result), limbs(a), a.size_, limbs(b), b.size_);
    result.size_ = a.size_;
    result.trim();
    return result;
}

// With unlike signs the smaller magnitude is taken from the larger and the larger one's sign is
// kept. Example −5 + 3: 5 − 3 = 2, signed as a, giving −2. In the last branch |b| > |a|, so the
// result is never zero.
exact_integer operator+(const exact_integer& a, const exact_integer& b)
{
    exact_integer result;
    if (a.negative_ == b.negative_) {
        result = exact_integer::add_magnitudes(a, b);
        result.negative_ = a.negative_ && !result.is_zero();
    } else if (exact_integer::compare_magnitudes(a, b) >= 0) {
        result = exact_integer::subtract_magnitudes(a, b);
        result.negative_ = a.negative_ && !result.is_zero();
    } else {
        result = exact_integer::subtract_magnitudes(b, a);
        result.negative_ = b.negative_;
    }
    return result;
}

exact_integer operator-(const exact_integer& a, const exact_integer& b)
{
    return a + -b;
}

// The full product goes into a buffer of twice the capacity, and only capacity limbs are copied
// back. mpn_mul needs its first operand to be the longer one.
exact_integer operator*(const exact_integer& a, const exact_integer& b)
{
    exact_integer result;
    if (a.is_zero() || b.is_zero())
        return result;
    const exact_integer& longer = a.size_ >= b.size_ ? a : b;
    const exact_integer& shorter = a.size_ >= b.size_ ? b : a;
    mp_limb_t product[2 * exact_integer::capacity];
    mpn_mul(product, exact_integer::limbs(longer), longer.size_, exact_integer::limbs(shorter), shorter.size_);
    result.size_ = std::min(a.size_ + b.size_, exact_integer::capacity);
    std::copy(product, product + result.size_, result.limb_);
    result.negative_ = a.negative_ != b.negative_;
    result.trim();
    return result;
}

// When |n| < |d| the quotient is 0 and the remainder is |n|. Otherwise n has at least as many
// limbs as d, and d's top limb is nonzero by trim, as mpn_tdiv_qr requires; the quotient has nn −
// dn + 1 limbs and the remainder dn.
void exact_integer::divide_magnitudes(const exact_integer& n, const exact_integer& d, exact_integer& quotient,
                                      exact_integer& remainder)
{
    quotient = exact_integer();
    remainder = n;
    remainder.negative_ = false;
    if (compare_magnitudes(n, d) < 0)
        return;
    remainder = exact_integer();
    mpn_tdiv_qr(limbs(quotient), limbs(remainder), 0, limbs(n), n.size_, limbs(d), d.size_);
    quotient.size_ = n.size_ - d.size_ + 1;
    quotient.trim();
    remainder.size_ = d.size_;
    remainder.trim();
}

exact_integer gcd(const exact_integer& a, const exact_integer& b)
{
    exact_integer x = a;
    exact_integer y = b;
    x.negative_ = false;
    y.negative_ = false;
    if (x.is_zero())
        return y;
    if (y.is_zero())
        return x;
    // GMP's gcd wants an odd operand: the common power of two is taken out
    // first, and the larger operand goes first. Both are destroyed.
    const int shift = std::min(x.trailing_zeros(), y.trailing_zeros());
    x.shift_right(x.trailing_zeros());
    y.shift_right(y.trailing_zeros());
    if (exact_integer::compare_magnitudes(x, y) < 0)
        std::swap(x, y);
    exact_integer result;
    // A one-limb y goes to mpn_gcd_1, which takes it as a single limb. mpn_gcd returns the size of
    // its result. Example gcd(12, 18): shift 1, then x = 9 and y = 3 after the swap, giving 3,
    // then 6.
    if (y.size_ == 1) {
        result.limb_[0] = mpn_gcd_1(exact_integer::limbs(x), x.size_, y.limb_[0]);
        result.size_ = 1;
    } else {
        result.size_ = static_cast<int>(
            mpn_gcd(exact_integer::limbs(result), exact_integer::limbs(x), x.size_, exact_integer::limbs(y), y.size_));
    }
    result.trim();
    result.shift_left(shift);
    return result;
}

// A one-limb divisor uses the exact-division routine. A longer divisor uses a truncating division
// whose remainder, zero for an exact divisor, is thrown away.
exact_integer divide_exactly(const exact_integer& a, const exact_integer& b)
{
    exact_integer quotient;
    if (a.is_zero())
        return quotient;
    if (b.size_ == 1) {
        mpn_divexact_1(exact_integer::limbs(quotient), exact_integer::limbs(a), a.size_, b.limb_[0]);
        quotient.size_ = a.size_;
    } else {
        exact_integer remainder;
        mpn_tdiv_qr(exact_integer::limbs(quotient), exact_integer::limbs(remainder), 0, exact_integer::limbs(a),
                    a.size_, exact_integer::limbs(b), b.size_);
        quotient.size_ = a.size_ - b.size_ + 1;
    }
    quotient.trim();
    quotient.negative_ = !quotient.is_zero() && a.negative_ != b.negative_;
    return quotient;
}

// The magnitudes' truncated quotient is moved down by one when the signs differ and something is
// left over. Example −7 ÷ 2: q = 3, r = 1, so −3 becomes −4; and −1 ÷ 2 gives 0 − 1 = −1.
exact_integer floor_quotient(const exact_integer& a, const exact_integer& b)
{
    exact_integer quotient;
    exact_integer remainder;
    exact_integer::divide_magnitudes(a, b, quotient, remainder);
    if (a.negative_ == b.negative_)
        return quotient;
    quotient.negative_ = !quotient.is_zero();
    return remainder.is_zero() ? quotient : quotient - exact_integer(1);
}

floating nearest_quotient(const exact_integer& a, const exact_integer& b)
{
    // Scale so that the quotient has 214 or 215 bits: two or three beyond
    // the 212 kept, to round by.
    const int scale = 214 - (a.bit_length() - b.bit_length());
    exact_integer n = a;
    exact_integer d = b;
    n.negative_ = false;
    d.negative_ = false;
    if (scale >= 0)
        n.shift_left(scale);
    else
        d.shift_left(-scale);
    exact_integer q;
    exact_integer r;
    exact_integer::divide_magnitudes(n, d, q, r);
    // Two or three bits below the 212 kept are dropped, and half is the value of the highest
    // dropped bit.
    const int extra = q.bit_length() - exact_integer::floatingBits;
    const u64 dropped = q.bits_from(0, extra);
    const u64 half = u64(1) << (extra - 1);
    q.shift_right(extra);
    // Rounds up when the dropped bits exceed half, or equal it and either the division left a
    // remainder (so the true value lies above half) or the kept quotient is odd.
    if (dropped > half || (dropped == half && (!r.is_zero() || q.bit(0))))
        q = exact_integer::add_magnitudes(q, exact_integer(1));
    const floating whole = q.to_floating();
    // n/d was scaled by 2^scale and q was shifted down by extra bits, so the value is q·2^(extra −
    // scale).
    const int exponent = extra - scale;
    const double sign = a.negative_ != b.negative_ ? -1.0 : 1.0;
    return floating(sign * std::ldexp(whole.x0, exponent), sign * std::ldexp(whole.x1, exponent),
                    sign * std::ldexp(whole.x2, exponent), sign * std::ldexp(whole.x3, exponent));
}

} // namespace zelk
