// Reference arithmetic for the tests of `floating`: conversions to and from
// libqd's qd_real and MPFR, error measures, and random quad-doubles with a
// chosen spread of exponents.
#pragma once

#include <mpfr.h>
#include <qd/qd_real.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/floating.h"
#include "engine/floating_kernels.h"

namespace reference {

inline qd_real toQd(const floating& a)
{
    return qd_real(a.x0, a.x1, a.x2, a.x3);
}

inline floating fromQd(const qd_real& q)
{
    return floating(q[0], q[1], q[2], q[3]);
}

inline std::uint64_t bitsOf(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// Bit-for-bit equality of all four parts (NaNs of the same pattern agree).
inline bool identical(const floating& a, const floating& b)
{
    return bitsOf(a.x0) == bitsOf(b.x0) && bitsOf(a.x1) == bitsOf(b.x1) &&
           bitsOf(a.x2) == bitsOf(b.x2) && bitsOf(a.x3) == bitsOf(b.x3);
}

inline std::string show(const floating& a)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(%a, %a, %a, %a)", a.x0, a.x1, a.x2, a.x3);
    return buffer;
}

// An MPFR number of 400 bits (more for exact sums of parts).
class Mp {
public:
    explicit Mp(mpfr_prec_t bits = 400) { mpfr_init2(value_, bits); mpfr_set_zero(value_, 1); }
    explicit Mp(const floating& a, mpfr_prec_t bits = 2200)
    {
        // Wide enough that the sum of the four parts is exact.
        mpfr_init2(value_, bits);
        mpfr_set_d(value_, a.x0, MPFR_RNDN);
        mpfr_add_d(value_, value_, a.x1, MPFR_RNDN);
        mpfr_add_d(value_, value_, a.x2, MPFR_RNDN);
        mpfr_add_d(value_, value_, a.x3, MPFR_RNDN);
    }
    ~Mp() { mpfr_clear(value_); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

private:
    mpfr_t value_;
};

// The quad-double nearest to v, part by part: each part is the double
// nearest to what the parts before it leave (ties to even, subnormals on the
// grid of 2^-1074, as a double's own rounding). A value that the type holds
// comes back exactly.
inline floating nearestFloating(mpfr_srcptr v)
{
    mpfr_t rest;
    mpfr_init2(rest, std::max<mpfr_prec_t>(mpfr_get_prec(v), 2200));
    mpfr_set(rest, v, MPFR_RNDN);
    double parts[4];
    for (double& part : parts) {
        part = mpfr_get_d(rest, MPFR_RNDN);
        if (std::isfinite(part))
            mpfr_sub_d(rest, rest, part, MPFR_RNDN);
        else
            mpfr_set_zero(rest, 1);
    }
    mpfr_clear(rest);
    return floating(parts[0], parts[1], parts[2], parts[3]);
}

// log2 of the error of got against exact; relative unless absolute is
// asked for. -inf when exact.
inline double errorLog2(const floating& got, const Mp& exact, bool absolute = false)
{
    if (!std::isfinite(got.x0))
        return INFINITY;
    Mp g(got);
    Mp diff(2200);
    mpfr_sub(diff.get(), g.get(), exact.get(), MPFR_RNDN);
    if (!absolute && !mpfr_zero_p(exact.get()))
        mpfr_div(diff.get(), diff.get(), exact.get(), MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    if (mpfr_zero_p(diff.get()))
        return -INFINITY;
    mpfr_log2(diff.get(), diff.get(), MPFR_RNDN);
    return mpfr_get_d(diff.get(), MPFR_RNDN);
}

// A normalised quad-double with leading part in [1, 2) * 2^exponent and
// lower parts filled with random bits.
inline floating randomFloating(std::mt19937_64& rng, int exponent, bool randomSign = true)
{
    std::uniform_real_distribution<double> unit(1.0, 2.0);
    std::uniform_real_distribution<double> lower(-1.0, 1.0);
    double x0 = std::ldexp(unit(rng), exponent);
    if (randomSign && (rng() & 1))
        x0 = -x0;
    double x1 = std::ldexp(x0, -53) * lower(rng);
    double x2 = std::ldexp(x1, -53) * lower(rng);
    double x3 = std::ldexp(x2, -53) * lower(rng);
    return normalize_terms(x0, x1, x2, x3);
}

// A random quad-double in [lo, hi] (0 < lo < hi), uniform in the
// logarithm when the range spans more than a factor of 16, else uniform.
inline floating randomIn(std::mt19937_64& rng, double lo, double hi)
{
    double x0;
    if (lo > 0.0 && hi / lo > 16.0) {
        std::uniform_real_distribution<double> l(std::log(lo), std::log(hi));
        x0 = std::exp(l(rng));
    } else {
        std::uniform_real_distribution<double> u(lo, hi);
        x0 = u(rng);
    }
    if (x0 < lo) x0 = lo;
    if (x0 > hi) x0 = hi;
    std::uniform_real_distribution<double> lower(-1.0, 1.0);
    double x1 = std::ldexp(x0, -54) * lower(rng);
    double x2 = std::ldexp(x1, -54) * lower(rng);
    double x3 = std::ldexp(x2, -54) * lower(rng);
    return normalize_terms(x0, x1, x2, x3);
}

} // namespace reference
