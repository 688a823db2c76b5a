// The schoolbook whole numbers (limbs, Knuth's long division, Hensel's exact
// division, binary gcd) that the fraction arithmetic used before it moved to
// GMP's low-level layer, kept unchanged but for the names as the reference
// of the differential test of engine/exact_integer.
#include "tests/engine/schoolbook_integer.h"

#include <algorithm>
#include <cmath>

namespace reference {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

} // namespace

// Binary gcd of two 128-bit words. Inputs that both fit 64 bits go to the 64-bit overload.
// Otherwise the common power of two is set aside in shift, and both numbers are kept odd while the
// smaller is subtracted from the larger. For example, 12 and 18 give shift 1 and a = 3. Then b
// becomes 9, 6 and then 3, and 0 ends the loop. The result is 3 << 1 = 6.
unsigned __int128 word_gcd(unsigned __int128 a, unsigned __int128 b)
{
    if ((a >> 64) == 0 && (b >> 64) == 0)
        return word_gcd(static_cast<u64>(a), static_cast<u64>(b));
    // Counts the trailing zeros of a 128-bit word, taking the high half when the low half is zero.
    // __builtin_ctzll is undefined for zero, so this is only called on nonzero values. The zero
    // checks below and the loop condition b != 0 ensure that.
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
    do {
        b >>= zeros(b);
        // Keeping a <= b makes b - a nonnegative and even, so the next pass can strip its zeros
        // and a stays the smaller odd number.
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

// Splits the 128-bit magnitude into two limbs, then trims. A zero magnitude ends with no limbs and
// is not negative, and a magnitude below 2^64 keeps one limb.
schoolbook_integer::schoolbook_integer(unsigned __int128 magnitude, bool negative)
{
    limb_[0] = static_cast<u64>(magnitude);
    limb_[1] = static_cast<u64>(magnitude >> 64);
    size_ = 2;
    negative_ = negative;
    trim();
}

// Every operation ends here so that the top limb is nonzero and zero is never negative.
// compare_magnitudes relies on this when it orders numbers by limb count first.
void schoolbook_integer::trim()
{
    while (size_ > 0 && limb_[size_ - 1] == 0)
        --size_;
    if (size_ == 0)
        negative_ = false;
}

int schoolbook_integer::bit_length() const
{
    // For example, the value 1 has one limb with 63 leading zeros, so its length is 0 + 64 - 63 =
    // 1.
    return size_ == 0 ? 0 : 64 * (size_ - 1) + 64 - __builtin_clzll(limb_[size_ - 1]);
}

int schoolbook_integer::trailing_zeros() const
{
    int i = 0;
    while (i < size_ && limb_[i] == 0)
        ++i;
    // A zero value has no set bit and reports 0 rather than running past its limbs.
    return i == size_ ? 0 : 64 * i + __builtin_ctzll(limb_[i]);
}

bool schoolbook_integer::bit(int index) const
{
    const int i = index / 64;
    // Indices past the stored limbs read as zero bits.
    return i < size_ && ((limb_[i] >> (index % 64)) & 1) != 0;
}

std::uint64_t schoolbook_integer::bits_from(int from, int count) const
{
    const int i = from / 64;
    const int rest = from % 64;
    // Joins the low part of the next limb above, so a field that straddles two limbs comes out
    // whole. A count of 64 or more returns all gathered bits, and a count of 0 returns 0.
    u64 result = i < size_ ? limb_[i] >> rest : 0;
    if (rest != 0 && i + 1 < size_)
        result |= limb_[i + 1] << (64 - rest);
    return count >= 64 ? result : result & ((u64(1) << count) - 1);
}

bool schoolbook_integer::any_bit_below(int index) const
{
    const int whole_limbs = index / 64;
    for (int i = 0; i < std::min(whole_limbs, size_); ++i)
        if (limb_[i] != 0)
            return true;
    const int rest = index % 64;
    // The partial limb is masked to its bits below index. Those bits are the sticky bits when
    // rounding.
    return rest != 0 && whole_limbs < size_ && (limb_[whole_limbs] & ((u64(1) << rest) - 1)) != 0;
}

void schoolbook_integer::shift_left(int bits)
{
    if (size_ == 0 || bits == 0)
        return;
    const int limbs = bits / 64;
    const int rest = bits % 64;
    // The result may grow by limbs + 1 limbs but never past capacity. Bits shifted beyond the last
    // limb are lost.
    const int top = std::min(size_ + limbs + 1, capacity);
    // Goes from the top down, since every source index is at or below the index written. This way
    // no limb is overwritten before it is read.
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

void schoolbook_integer::shift_right(int bits)
{
    if (size_ == 0 || bits == 0)
        return;
    const int limbs = bits / 64;
    const int rest = bits % 64;
    // Goes from the bottom up, since sources lie at or above the index written. Limbs whose
    // sources run off the top become zero, and trim removes them.
    for (int i = 0; i < size_; ++i) {
        const int from = i + limbs;
        u64 value = from < size_ ? limb_[from] >> rest : 0;
        if (rest != 0 && from + 1 < size_)
            value |= limb_[from + 1] << (64 - rest);
        limb_[i] = value;
    }
    trim();
}

schoolbook_integer schoolbook_integer::of_double(double whole)
{
    schoolbook_integer result;
    if (whole == 0.0)
        return result;
    int exponent = 0;
    // frexp gives a mantissa in [0.5, 1), and 2^53 times it is an exact 53-bit whole number. For
    // 6.0 the mantissa is 0.75 and the exponent 3, so 3·2^51 is shifted right by 50 to give 6. Any
    // bits below the unit are dropped by the right shift.
    const double mantissa = std::frexp(std::fabs(whole), &exponent);
    result = schoolbook_integer(static_cast<u128>(std::ldexp(mantissa, 53)));
    if (exponent >= 53)
        result.shift_left(exponent - 53);
    else
        result.shift_right(53 - exponent);
    result.negative_ = whole < 0.0;
    return result;
}

bool schoolbook_integer::from_floating(const floating& x, schoolbook_integer& out)
{
    out = schoolbook_integer();
    // Each of the four parts must be finite, below 2^213 in magnitude, and whole. NaN fails the
    // negated comparison. The parts are summed exactly, and the sum must fit floatingBits bits.
    for (double part : {x.x0, x.x1, x.x2, x.x3}) {
        if (!(std::fabs(part) < 0x1p213) || std::floor(part) != part)
            return false;
        out = out + of_double(part);
    }
    return out.bit_length() <= floatingBits;
}

double schoolbook_integer::nearest_double() const
{
    const int length = bit_length();
    double magnitude = 0.0;
    // Up to 53 bits fit one limb and convert exactly.
    if (length <= 53) {
        magnitude = static_cast<double>(size_ == 0 ? 0 : limb_[0]);
    } else {
        const int below = length - 53;
        u64 top = bits_from(below, 53);
        // Rounds to nearest, ties to even. The bit just below the kept 53 decides, and a tie is
        // broken by the sticky bits or by the parity of top. A carry out to 2^53 is still exactly
        // representable, and ldexp moves the value back into place.
        if (bit(below - 1) && (any_bit_below(below - 1) || (top & 1) != 0))
            ++top;
        magnitude = std::ldexp(static_cast<double>(top), below);
    }
    return negative_ ? -magnitude : magnitude;
}

floating schoolbook_integer::to_floating() const
{
    double parts[4] = {};
    schoolbook_integer rest = *this;
    // Builds the four-part value greedily: each part is the nearest double to what is left, and it
    // is subtracted exactly before the next part is taken.
    for (double& part : parts) {
        part = rest.nearest_double();
        rest = rest - of_double(part);
    }
    return floating(parts[0], parts[1], parts[2], parts[3]);
}

schoolbook_integer schoolbook_integer::operator-() const
{
    schoolbook_integer result = *this;
    // Negating zero leaves it nonnegative.
    result.negative_ = size_ != 0 && !negative_;
    return result;
}

int schoolbook_integer::compare_magnitudes(const schoolbook_integer& a, const schoolbook_integer& b)
{
    if (a.size_ != b.size_)
        return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i)
        if (a.limb_[i] != b.limb_[i])
            return a.limb_[i] < b.limb_[i] ? -1 : 1;
    return 0;
}

schoolbook_integer schoolbook_integer::add_magnitudes(const schoolbook_integer& a, const schoolbook_integer& b)
{
    schoolbook_integer result;
    const int n = std::max(a.size_, b.size_);
    u64 carry = 0;
    for (int i = 0; i < n; ++i) {
        // The 128-bit sum holds two limbs plus a carry without overflow. A carry out of the top is
        // kept only while there is room below capacity.
        const u128 sum = u128(i < a.size_ ? a.limb_[i] : 0) + (i < b.size_ ? b.limb_[i] : 0) + carry;
        result.limb_[i] = static_cast<u64>(sum);
        carry = static_cast<u64>(sum >> 64);
    }
    result.size_ = n;
    if (carry != 0 && n < capacity)
        result.limb_[result.size_++] = carry;
    result.trim();
    return result;
}

// Needs |a| >= |b|, so the result has at most a's limbs and no borrow remains at the end. Signs
// are ignored.
schoolbook_integer schoolbook_integer::subtract_magnitudes(const schoolbook_integer& a, const schoolbook_integer& b)
{
    schoolbook_integer result;
    u64 borrow = 0;
    for (int i = 0; i < a.size_; ++i) {
        const u64 y = i < b.size_ ? b.limb_[i] : 0;
        const u64 d = a.limb_[i] - y - borrow;
        // A borrow goes out when a's limb is less than y, or equal to y with a borrow coming in.
        // If a's limb exceeds y, subtracting y and the borrow stays nonnegative.
        borrow = (a.limb_[i] < y || (a.limb_[i] == y && borrow != 0)) ? 1 : 0;
        result.limb_[i] = d;
    }
    result.size_ = a.size_;
    result.trim();
    return result;
}

schoolbook_integer operator+(const schoolbook_integer& a, const schoolbook_integer& b)
{
    schoolbook_integer result;
    if (a.negative_ == b.negative_) {
        result = schoolbook_integer::add_magnitudes(a, b);
        result.negative_ = a.negative_ && !result.is_zero();
    } else if (schoolbook_integer::compare_magnitudes(a, b) >= 0) {
        result = schoolbook_integer::subtract_magnitudes(a, b);
        result.negative_ = a.negative_ && !result.is_zero();
    } else {
        result = schoolbook_integer::subtract_magnitudes(b, a);
        result.negative_ = b.negative_;
    }
    return result;
}

schoolbook_integer operator-(const schoolbook_integer& a, const schoolbook_integer& b)
{
    return a + -b;
}

schoolbook_integer operator*(const schoolbook_integer& a, const schoolbook_integer& b)
{
    schoolbook_integer result;
    if (a.is_zero() || b.is_zero())
        return result;
    // Adds each row of partial products into the result at offset i. Limbs at or beyond capacity
    // are dropped.
    for (int i = 0; i < a.size_; ++i) {
        u64 carry = 0;
        for (int j = 0; j < b.size_ && i + j < schoolbook_integer::capacity; ++j) {
            const u128 t = u128(a.limb_[i]) * b.limb_[j] + result.limb_[i + j] + carry;
            result.limb_[i + j] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        // No earlier row has written limb i + b.size_, so the final carry is assigned rather than
        // added.
        if (i + b.size_ < schoolbook_integer::capacity)
            result.limb_[i + b.size_] = carry;
    }
    result.size_ = std::min(a.size_ + b.size_, schoolbook_integer::capacity);
    result.negative_ = a.negative_ != b.negative_;
    result.trim();
    return result;
}

// Divides magnitudes only. Both quotient and remainder come out nonnegative, and a numerator
// smaller than the divisor leaves a zero quotient with |n| as the remainder.
void schoolbook_integer::divide_magnitudes(const schoolbook_integer& n, const schoolbook_integer& d, schoolbook_integer& quotient,
                                      schoolbook_integer& remainder)
{
    quotient = schoolbook_integer();
    remainder = n;
    remainder.negative_ = false;
    if (compare_magnitudes(n, d) < 0)
        return;
    if (d.size_ == 1) {
        // One limb: divide limb by limb from the top.
        const u64 divisor = d.limb_[0];
        u64 rest = 0;
        for (int i = n.size_ - 1; i >= 0; --i) {
            const u128 part = (u128(rest) << 64) | n.limb_[i];
            quotient.limb_[i] = static_cast<u64>(part / divisor);
            rest = static_cast<u64>(part % divisor);
        }
        quotient.size_ = n.size_;
        quotient.trim();
        remainder = schoolbook_integer(rest);
        return;
    }
    // Knuth's long division, a limb of the quotient at a time: with the
    // divisor shifted until its top bit is set, the estimate from the top two
    // limbs of what is left, checked against the divisor's second limb, is
    // at most one too large, which the add-back mends.
    const int m = d.size_;
    // s is the shift that sets the divisor's top bit. u gets one extra top limb to catch the bits
    // shifted out of n.
    const int s = __builtin_clzll(d.limb_[m - 1]);
    u64 v[capacity] = {};
    u64 u[capacity + 1] = {};
    for (int i = m - 1; i >= 0; --i)
        v[i] = (d.limb_[i] << s) | (s != 0 && i > 0 ? d.limb_[i - 1] >> (64 - s) : 0);
    u[n.size_] = s != 0 ? n.limb_[n.size_ - 1] >> (64 - s) : 0;
    for (int i = n.size_ - 1; i >= 0; --i)
        u[i] = (n.limb_[i] << s) | (s != 0 && i > 0 ? n.limb_[i - 1] >> (64 - s) : 0);
    const u128 base = u128(1) << 64;
    for (int j = n.size_ - m; j >= 0; --j) {
        const u128 top = (u128(u[j + m]) << 64) | u[j + m - 1];
        u128 estimate = top / v[m - 1];
        u128 rest = top - estimate * v[m - 1];
        // Once rest no longer fits 64 bits, rest << 64 exceeds any product the test compares it
        // with, so the loop stops there.
        while (estimate >= base || estimate * v[m - 2] > ((rest << 64) | u[j + m - 2])) {
            --estimate;
            rest += v[m - 1];
            if (rest >= base)
                break;
        }
        u64 borrow = 0;
        for (int i = 0; i < m; ++i) {
            const u128 product = estimate * v[i] + borrow;
            const u64 part = static_cast<u64>(product);
            const u64 x = u[i + j];
            u[i + j] = x - part;
            borrow = static_cast<u64>(product >> 64) + (x < part ? 1 : 0);
        }
        const u64 x = u[j + m];
        u[j + m] = x - borrow;
        // A borrow out of the top limb means the estimate was one too large, so the divisor is
        // added back once and the quotient limb lowered by one.
        if (x < borrow) {
            --estimate;
            u64 carry = 0;
            for (int i = 0; i < m; ++i) {
                const u128 sum = u128(u[i + j]) + v[i] + carry;
                u[i + j] = static_cast<u64>(sum);
                carry = static_cast<u64>(sum >> 64);
            }
            u[j + m] += carry;
        }
        quotient.limb_[j] = static_cast<u64>(estimate);
    }
    quotient.size_ = n.size_ - m + 1;
    quotient.trim();
    remainder = schoolbook_integer();
    // The remainder is what is left in u's low m limbs, shifted back right by s to undo the
    // normalization.
    for (int i = 0; i < m; ++i)
        remainder.limb_[i] = (u[i] >> s) | (s != 0 ? u[i + 1] << (64 - s) : 0);
    remainder.size_ = m;
    remainder.trim();
}

// Returns a nonnegative gcd. A zero operand gives the magnitude of the other. Both working values
// are odd at the top of the loop, so subtracting one from the other yields an even difference that
// is stripped back to odd.
schoolbook_integer gcd(const schoolbook_integer& a, const schoolbook_integer& b)
{
    schoolbook_integer x = a;
    schoolbook_integer y = b;
    x.negative_ = false;
    y.negative_ = false;
    if (x.is_zero())
        return y;
    if (y.is_zero())
        return x;
    // Binary gcd on the odd parts; once both fit 128 bits, or one fits 64,
    // the rest is done in machine words.
    const int shift = std::min(x.trailing_zeros(), y.trailing_zeros());
    x.shift_right(x.trailing_zeros());
    y.shift_right(y.trailing_zeros());
    schoolbook_integer result;
    for (;;) {
        if (x.size_ <= 2 && y.size_ <= 2) {
            auto wide = [](const schoolbook_integer& v) { return (u128(v.size_ > 1 ? v.limb_[1] : 0) << 64) | v.limb_[0]; };
            result = schoolbook_integer(word_gcd(wide(x), wide(y)));
            break;
        }
        if (x.size_ == 1 || y.size_ == 1) {
            const schoolbook_integer& small = x.size_ == 1 ? x : y;
            const schoolbook_integer& large = x.size_ == 1 ? y : x;
            schoolbook_integer quotient;
            schoolbook_integer rest;
            schoolbook_integer::divide_magnitudes(large, small, quotient, rest);
            // With one single-limb operand, the larger is first reduced modulo the smaller, since
            // gcd(large, small) equals gcd(small, large mod small), and then machine words finish
            // the work.
            result = schoolbook_integer(word_gcd(small.limb_[0], rest.is_zero() ? u64(0) : rest.limb_[0]));
            break;
        }
        const int order = schoolbook_integer::compare_magnitudes(x, y);
        if (order == 0) {
            result = x;
            break;
        }
        if (order > 0)
            std::swap(x, y);
        y = schoolbook_integer::subtract_magnitudes(y, x);
        y.shift_right(y.trailing_zeros());
    }
    // Restores the power of two that both inputs shared.
    result.shift_left(shift);
    return result;
}

// Needs b nonzero and dividing a. The quotient is negative only when it is nonzero and the signs
// differ.
schoolbook_integer divide_exactly(const schoolbook_integer& a, const schoolbook_integer& b)
{
    // Hensel's division from the low end: with b made odd, each limb of the
    // quotient is the lowest limb of what is left times the inverse of b's
    // lowest limb modulo 2^64, and b dividing a leaves nothing behind. Only
    // the limbs below the quotient's length are ever looked at.
    schoolbook_integer quotient;
    if (a.is_zero())
        return quotient;
    const int zeros = b.trailing_zeros();
    schoolbook_integer rest = a;
    schoolbook_integer divisor = b;
    // Because b divides a, a has at least b's trailing zeros, so removing them from both leaves
    // the quotient unchanged and makes the divisor odd.
    rest.shift_right(zeros);
    divisor.shift_right(zeros);
    const u64 low = divisor.limb_[0];
    // Newton's step doubles the correct low bits; an odd number is its own
    // inverse modulo 8.
    u64 inverse = low;
    // Each step doubles the bits that are right, starting from 3: 3, 6, 12, 24, 48 and then 96.
    // Five steps therefore cover all 64 bits.
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - low * inverse;
    // A dividend shorter than the divisor gives a negative length, and the quotient comes out
    // zero.
    const int length = rest.size_ - divisor.size_ + 1;
    for (int i = 0; i < length; ++i) {
        const u64 digit = rest.limb_[i] * inverse;
        quotient.limb_[i] = digit;
        u64 carry = 0;
        for (int j = 0; i + j < length; ++j) {
            const u128 product = u128(digit) * (j < divisor.size_ ? divisor.limb_[j] : 0) + carry;
            const u64 part = static_cast<u64>(product);
            const u64 x = rest.limb_[i + j];
            rest.limb_[i + j] = x - part;
            carry = static_cast<u64>(product >> 64) + (x < part ? 1 : 0);
        }
    }
    quotient.size_ = std::max(length, 0);
    quotient.trim();
    quotient.negative_ = !quotient.is_zero() && a.negative_ != b.negative_;
    return quotient;
}

// Rounds toward negative infinity. For -7 / 2 the magnitudes give 3 remainder 1, and because the
// signs differ with a nonzero remainder, the result is -3 - 1 = -4.
schoolbook_integer floor_quotient(const schoolbook_integer& a, const schoolbook_integer& b)
{
    schoolbook_integer quotient;
    schoolbook_integer remainder;
    schoolbook_integer::divide_magnitudes(a, b, quotient, remainder);
    if (a.negative_ == b.negative_)
        return quotient;
    quotient.negative_ = !quotient.is_zero();
    return remainder.is_zero() ? quotient : quotient - schoolbook_integer(1);
}

floating nearest_quotient(const schoolbook_integer& a, const schoolbook_integer& b)
{
    // Scale so that the quotient has 214 or 215 bits: two or three beyond
    // the 212 kept, to round by.
    const int scale = 214 - (a.bit_length() - b.bit_length());
    schoolbook_integer n = a;
    schoolbook_integer d = b;
    n.negative_ = false;
    d.negative_ = false;
    if (scale >= 0)
        n.shift_left(scale);
    else
        d.shift_left(-scale);
    schoolbook_integer q;
    schoolbook_integer r;
    schoolbook_integer::divide_magnitudes(n, d, q, r);
    const int extra = q.bit_length() - schoolbook_integer::floatingBits;
    const u64 dropped = q.bits_from(0, extra);
    const u64 half = u64(1) << (extra - 1);
    q.shift_right(extra);
    // Rounds half to even: above half rounds up, and exactly half rounds up when the remainder
    // shows more below or when the kept value is odd.
    if (dropped > half || (dropped == half && (!r.is_zero() || q.bit(0))))
        q = schoolbook_integer::add_magnitudes(q, schoolbook_integer(1));
    const floating whole = q.to_floating();
    // The kept bits stand for the quotient divided by 2^extra and multiplied by 2^scale, so each
    // part is scaled by 2^(extra - scale). The sign is applied afterwards.
    const int exponent = extra - scale;
    const double sign = a.negative_ != b.negative_ ? -1.0 : 1.0;
    return floating(sign * std::ldexp(whole.x0, exponent), sign * std::ldexp(whole.x1, exponent),
                    sign * std::ldexp(whole.x2, exponent), sign * std::ldexp(whole.x3, exponent));
}

} // namespace reference
