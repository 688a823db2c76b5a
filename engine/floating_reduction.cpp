// Exact argument reduction for the circular functions of large arguments
// (Payne and Hanek's method).
//
// Reducing a by a rounded 2pi leaves an absolute error of about |a| times the
// rounding of 2pi, so beyond a few thousand the remainder loses bits and
// beyond about 1e60 it has none left. Here a * 2/pi is formed modulo 4 in
// fixed point instead, from just the bits of 2/pi that matter for each part
// of a: those whose product with the part is a multiple of 4 are skipped,
// which is what makes the reduction exact for every finite argument.
#include <cmath>
#include <cstdint>

#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"

// The first 1344 bits of 2/pi after the binary point. A part m * 2^e of an
// argument (m an integer below 2^53) needs bits up to e + 318, and e is at
// most 971 for a finite double.
const std::uint64_t twoOverPiBits[twoOverPiWords] = {
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484,
    0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f,
    0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d, 0x7527bac7ebe5f17b,
    0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d,
    0xa9e391615ee61b08,
};

namespace {

// The fixed-point number of quarter turns, modulo 4: limb 0 holds the two
// integral bits on top and then 62 bits of the fraction, each further limb
// 64 more, so the last bit weighs 2^-318. The parts' products are truncated
// at that bit, an error below 2^53 * 2^-318 each: far under 2^-212.
constexpr int limbs = 5;
constexpr int fractionBits = 62 + 64 * (limbs - 1);

using fixed = std::uint64_t[limbs];

// Bits first .. first + 63 of 2/pi (bit 1 is the first after the point) as
// one word, the first bit on top; bits before the point and beyond the
// table are zero.
std::uint64_t window(int first)
{
    int i = first - 1;
    if (i <= -64)
        return 0;
    if (i < 0)
        return twoOverPiBits[0] >> -i;
    int word = i / 64;
    int shift = i % 64;
    if (word >= twoOverPiWords)
        return 0;
    std::uint64_t w = twoOverPiBits[word] << shift;
    if (shift != 0 && word + 1 < twoOverPiWords)
        w |= twoOverPiBits[word + 1] >> (64 - shift);
    return w;
}

// acc += x * 2/pi (mod 4) for one double x.
void accumulate(fixed& acc, double x)
{
    if (x == 0.0)
        return;
    int k;
    const double f = std::frexp(x, &k);
    // x = m * 2^e with m an integer of at most 53 bits.
    const std::uint64_t m = static_cast<std::uint64_t>(std::fabs(std::ldexp(f, 53)));
    const int e = k - 53;
    // x * 2/pi * 2^fractionBits = m * floor(2^E * 2/pi) + (under m), and the
    // floor is wanted modulo 2^(64 limbs) only: limb j (j = 0 on top) holds
    // the bits from E - 64 limbs + 1 + 64 j on.
    const int E = e + fractionBits;
    if (E <= 0)
        return;  // below the last bit
    fixed product;
    unsigned __int128 carry = 0;
    for (int j = limbs - 1; j >= 0; --j) {
        carry += static_cast<unsigned __int128>(m) * window(E - 64 * limbs + 1 + 64 * j);
        product[j] = static_cast<std::uint64_t>(carry);
        carry >>= 64;
    }
    // Add or subtract modulo 2^(64 limbs), that is modulo 4 quarter turns.
    if (x > 0.0) {
        unsigned c = 0;
        for (int j = limbs - 1; j >= 0; --j) {
            std::uint64_t s = acc[j] + product[j];
            unsigned c1 = s < acc[j];
            std::uint64_t t = s + c;
            unsigned c2 = t < s;
            acc[j] = t;
            c = c1 | c2;
        }
    } else {
        unsigned b = 0;
        for (int j = limbs - 1; j >= 0; --j) {
            std::uint64_t d = acc[j] - product[j];
            unsigned b1 = acc[j] < product[j];
            std::uint64_t t = d - b;
            unsigned b2 = d < b;
            acc[j] = t;
            b = b1 | b2;
        }
    }
}

} // namespace

void reduce_quarter_turns(const floating& a, int& quadrant, floating& t)
{
    fixed acc = {};
    accumulate(acc, a.x0);
    accumulate(acc, a.x1);
    accumulate(acc, a.x2);
    accumulate(acc, a.x3);

    // The nearest whole number of quarter turns, and the rest in [-1/2, 1/2)
    // as a signed fixed-point number (limb 0 read as two's complement).
    const std::uint64_t q = ((acc[0] >> 61) + 1) >> 1;
    quadrant = static_cast<int>(q & 3);
    acc[0] -= q << 62;
    const bool negative = static_cast<std::int64_t>(acc[0]) < 0;
    if (negative) {
        unsigned c = 1;
        for (int j = limbs - 1; j >= 0; --j) {
            acc[j] = ~acc[j] + c;
            c = c && acc[j] == 0;
        }
    }

    // To floating, 32 bits at a time (each exactly a double), largest
    // first; the parts do not overlap, so the sum keeps all it can hold.
    floating g;
    for (int j = 0; j < limbs; ++j) {
        const int weight = -fractionBits + 64 * (limbs - 1 - j);
        if (acc[j] >> 32)
            g = add_quad_double(g, std::ldexp(static_cast<double>(acc[j] >> 32), weight + 32));
        if (acc[j] & 0xffffffffu)
            g = add_quad_double(g, std::ldexp(static_cast<double>(acc[j] & 0xffffffffu), weight));
    }
    t = multiply_quad(negative ? negate_quad(g) : g, floatingHalfPi);
}
