// The wide whole numbers of the fraction arithmetic (GMP's low-level layer)
// against the schoolbook limbs they replaced, operation by operation, on
// random operands of every width the fractions use, signs and zeros
// included.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/exact_integer.h"
#include "engine/floating_kernels.h"
#include "tests/engine/schoolbook_integer.h"

namespace {

using New = zelk::exact_integer;
using Old = reference::schoolbook_integer;

// The value as a sign and digits of 2^52, read through the public
// operations alone, so that both kinds are read alike.
template <class Integer>
std::string digitsOf(const Integer& x)
{
    const Integer base(static_cast<unsigned __int128>(1) << 52);
    std::string text = x.is_negative() ? "-" : "+";
    Integer rest = x.is_negative() ? -x : x;
    do {
        const Integer high = floor_quotient(rest, base);
        const Integer low = rest - high * base;
        text += std::to_string(static_cast<long long>(low.to_floating().x0)) + ".";
        rest = high;
    } while (!rest.is_zero());
    return text + " bits " + std::to_string(x.bit_length());
}

// A random whole number of about `bits` bits, built the same way in both
// kinds from 96-bit chunks.
struct Pair {
    New fresh;
    Old old;
};

Pair randomPair(std::mt19937_64& rng, int bits)
{
    Pair p;
    const unsigned __int128 chunkBase = static_cast<unsigned __int128>(1) << 96;
    // The top chunk first, so that the whole has `bits` bits at most.
    for (int left = bits; left > 0;) {
        unsigned __int128 chunk = (static_cast<unsigned __int128>(rng()) << 32) ^ rng();
        const int take = (left - 1) % 96 + 1;
        left -= take;
        chunk &= (static_cast<unsigned __int128>(1) << take) - 1;
        // Runs of ones and zeros, where carries and borrows travel.
        if (rng() % 5 == 0)
            chunk = rng() & 1 ? (static_cast<unsigned __int128>(1) << take) - 1 : 0;
        p.fresh = p.fresh * New(chunkBase) + New(chunk);
        p.old = p.old * Old(chunkBase) + Old(chunk);
    }
    if (rng() & 1) {
        p.fresh = -p.fresh;
        p.old = -p.old;
    }
    return p;
}

TEST(ExactInteger, AgreesWithTheSchoolbookLimbs)
{
    std::mt19937_64 rng(4581);
    std::uniform_int_distribution<int> width(0, 214);
    int failures = 0, checked = 0;
    auto same = [&](const std::string& what, const New& a, const Old& b) {
        ++checked;
        const std::string got = digitsOf(a), expected = digitsOf(b);
        if (got != expected && ++failures <= 10)
            ADD_FAILURE() << what << ": " << got << " against " << expected;
    };
    auto sameFloating = [&](const std::string& what, const floating& a, const floating& b) {
        ++checked;
        if (!(a == b) && ++failures <= 10)
            ADD_FAILURE() << what << ": (" << a.x0 << ", " << a.x1 << ", " << a.x2 << ", " << a.x3 << ") against ("
                          << b.x0 << ", " << b.x1 << ", " << b.x2 << ", " << b.x3 << ")";
    };
    for (int i = 0; i < 3000; ++i) {
        const Pair a = randomPair(rng, width(rng)), b = randomPair(rng, width(rng));
        const std::string name = "#" + std::to_string(i);
        same(name + " a", a.fresh, a.old);
        same(name + " a + b", a.fresh + b.fresh, a.old + b.old);
        same(name + " a - b", a.fresh - b.fresh, a.old - b.old);
        same(name + " a - a", a.fresh - a.fresh, a.old - a.old);
        const New product = a.fresh * b.fresh;
        const Old oldProduct = a.old * b.old;
        same(name + " a * b", product, oldProduct);
        same(name + " gcd(a, b)", gcd(a.fresh, b.fresh), gcd(a.old, b.old));
        same(name + " gcd(a b, b)", gcd(product, b.fresh), gcd(oldProduct, b.old));
        // Products of three, up to 642 bits, as the rounding of quotients
        // needs.
        const Pair c = randomPair(rng, width(rng));
        same(name + " a b c", product * c.fresh, oldProduct * c.old);
        if (!b.fresh.is_zero()) {
            same(name + " (a b) / b", divide_exactly(product, b.fresh), divide_exactly(oldProduct, b.old));
            same(name + " floor(a / b)", floor_quotient(a.fresh, b.fresh), floor_quotient(a.old, b.old));
            same(name + " floor(a b c / b)", floor_quotient(product * c.fresh, b.fresh),
                 floor_quotient(oldProduct * c.old, b.old));
            if (!a.fresh.is_zero()) {
                sameFloating(name + " nearest(a / b)", nearest_quotient(a.fresh, b.fresh),
                             nearest_quotient(a.old, b.old));
                sameFloating(name + " nearest(a b / c b)", nearest_quotient(product, b.fresh * (c.fresh.is_zero() ? b.fresh : c.fresh)),
                             nearest_quotient(oldProduct, b.old * (c.old.is_zero() ? b.old : c.old)));
            }
        }
        sameFloating(name + " to_floating(a b)", product.to_floating(), oldProduct.to_floating());
        ++checked;
        if ((a.fresh.is_one() != a.old.is_one() || a.fresh.is_negative() != a.old.is_negative()) && ++failures <= 10)
            ADD_FAILURE() << name << " predicates differ";
    }
    // Whole floatings of up to 212 bits, and ones that are not whole.
    std::uniform_real_distribution<double> unit(1.0, 2.0), lower(-1.0, 1.0);
    for (int i = 0; i < 500; ++i) {
        const double x0 = std::ldexp(unit(rng), static_cast<int>(rng() % 212)) * (rng() & 1 ? -1.0 : 1.0);
        const double x1 = std::ldexp(x0, -53) * lower(rng), x2 = std::ldexp(x1, -53) * lower(rng);
        floating x = nint(normalize_terms(x0, x1, x2, std::ldexp(x2, -53) * lower(rng)));
        if (i % 7 == 0)
            x = add_quad_double(x, 0.5);
        New fresh;
        Old old;
        const bool took = New::from_floating(x, fresh), oldTook = Old::from_floating(x, old);
        ++checked;
        if (took != oldTook && ++failures <= 10)
            ADD_FAILURE() << "from_floating of " << x.x0 << " accepted by one kind only";
        if (took && oldTook)
            same("from_floating #" + std::to_string(i), fresh, old);
    }
    EXPECT_EQ(failures, 0) << "of " << checked;
}

} // namespace
