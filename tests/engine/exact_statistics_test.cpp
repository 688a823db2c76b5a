// The statistics of pairs where they are worked out exactly (sums of
// products that cancel, deviations at the last digit, an intercept far below
// its terms) against GMP's rationals, reduced at every step: the value as a
// real is the exact quotient truncated part by part, a double at a time, and
// a correlation whose square is 1 is exactly ±1.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gmp.h>
#include <gtest/gtest.h>

#include "engine/arithmetic.h"
#include "engine/callbacks.h"
#include "engine/floating_kernels.h"

namespace {

using zelk::normed;
using rows = zelk::vector<normed>;

normed R(double x)
{
    return normed(floating(x));
}

// A whole number of about `bits` bits (at most a real's 212), exactly.
floating whole(std::mt19937_64& random, int bits)
{
    floating r;
    for (int left = bits; left > 0; left -= 50) {
        const int take = std::min(left, 50);
        r = multiply_quad(r, floating(std::ldexp(1.0, take)));
        r = add_quad_double(r, static_cast<double>(random() >> (64 - take)));
    }
    return r.x0 == 0.0 ? floating(1.0) : r;
}

normed fraction(std::mt19937_64& random, int numerator_bits, int denominator_bits)
{
    floating n = whole(random, numerator_bits);
    if (random() % 2)
        n = negate(n);
    return normed(zelk::fraction(n, whole(random, denominator_bits)));
}

// Each x twice, with y = x and with y = δ − x: Σ dx·dy is Σ dx·δ, far below
// its terms, so that every statistic takes the exact road.
normed cancelling(const std::vector<std::pair<normed, normed>>& x_and_delta)
{
    rows pairs;
    for (const auto& [x, delta] : x_and_delta) {
        pairs.push_back(normed(rows{x, x}));
        pairs.push_back(normed(rows{x, zelk::value_subtract(delta, x)}));
    }
    return normed(std::move(pairs));
}

class Q {
public:
    Q() { mpq_init(q); }
    ~Q() { mpq_clear(q); }
    Q(const Q&) = delete;
    Q& operator=(const Q&) = delete;
    mpq_t q;
};

void exactly(mpq_t q, const floating& x)
{
    Q part;
    mpq_set_d(q, x.x0);
    for (const double d : {x.x1, x.x2, x.x3}) {
        mpq_set_d(part.q, d);
        mpq_add(q, q, part.q);
    }
}

void exactly(mpq_t q, const normed& x)
{
    if (x.is_integer()) {
        mpq_set_si(q, x.integer(), 1);
    } else if (x.is_fraction()) {
        Q d;
        exactly(q, x.fraction().numerator);
        exactly(d.q, x.fraction().denominator);
        mpq_div(q, q, d.q);
    } else {
        exactly(q, x.real());
    }
}

// The statistics of the pairs in reduced rationals: n·Σxy − Σx·Σy and the
// like, each quotient reduced by GMP.
struct reference {
    explicit reference(const normed& pairs)
    {
        Q x, y, t, sx, sy, sxx, sxy, syy, n;
        for (const normed& row : pairs.elements()) {
            exactly(x.q, row.elements()[0]);
            exactly(y.q, row.elements()[1]);
            mpq_add(sx.q, sx.q, x.q);
            mpq_add(sy.q, sy.q, y.q);
            mpq_mul(t.q, x.q, x.q);
            mpq_add(sxx.q, sxx.q, t.q);
            mpq_mul(t.q, x.q, y.q);
            mpq_add(sxy.q, sxy.q, t.q);
            mpq_mul(t.q, y.q, y.q);
            mpq_add(syy.q, syy.q, t.q);
        }
        const unsigned long count = pairs.elements().size();
        mpq_set_ui(n.q, count, 1);
        const auto centred = [&](mpq_t into, mpq_t ab, mpq_t a, mpq_t b) {
            mpq_mul(into, n.q, ab);
            mpq_mul(t.q, a, b);
            mpq_sub(into, into, t.q);
        };
        centred(cxy.q, sxy.q, sx.q, sy.q);
        centred(cxx.q, sxx.q, sx.q, sx.q);
        centred(cyy.q, syy.q, sy.q, sy.q);
        mpq_set_ui(t.q, count * (count - 1), 1);
        mpq_div(covariance.q, cxy.q, t.q);
        if (mpq_sgn(cxx.q) != 0) {
            mpq_div(beta.q, cxy.q, cxx.q);
            mpq_mul(alpha.q, sy.q, sxx.q);
            mpq_mul(t.q, sx.q, sxy.q);
            mpq_sub(alpha.q, alpha.q, t.q);
            mpq_div(alpha.q, alpha.q, cxx.q);
        }
        if (mpq_sgn(cxx.q) != 0 && mpq_sgn(cyy.q) != 0) {
            mpq_mul(t.q, cxx.q, cyy.q);
            mpq_mul(square.q, cxy.q, cxy.q);
            mpq_div(square.q, square.q, t.q);
        }
    }
    Q cxy, cxx, cyy, covariance, beta, alpha, square;
};

// v truncated to a real: its leading 53 bits, those of what is left, and so
// on.
floating truncated(const mpq_t v)
{
    Q rest, part;
    mpq_set(rest.q, v);
    floating r;
    for (int k = 0; k < 4; ++k) {
        const double d = mpq_get_d(rest.q);
        if (d == 0.0)
            break;
        r = add_quad_double(r, d);
        mpq_set_d(part.q, d);
        mpq_sub(rest.q, rest.q, part.q);
    }
    return r;
}

std::string parts(const floating& r)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%a %a %a %a", r.x0, r.x1, r.x2, r.x3);
    return buffer;
}

// A quotient against its exact value: part for part where it lies in the
// normal range; within the least subnormal of it below; no number above.
void expect_value(const normed& shown, const mpq_t v)
{
    ASSERT_TRUE(shown.is_real());
    const floating& r = shown.real();
    const double magnitude = std::fabs(mpq_get_d(v));
    if (std::isinf(magnitude)) {
        // Beyond the range of a real: no number, as on the road of reals.
        EXPECT_FALSE(std::isfinite(r.x0)) << parts(r);
        return;
    }
    ASSERT_TRUE(std::isfinite(r.x0)) << parts(r);
    if (magnitude >= 0x1p-900) {
        EXPECT_EQ(parts(r), parts(truncated(v)));
        return;
    }
    Q difference, least;
    exactly(difference.q, r);
    mpq_sub(difference.q, difference.q, v);
    mpq_abs(difference.q, difference.q);
    mpq_set_d(least.q, 0x1p-1074);
    EXPECT_LE(mpq_cmp(difference.q, least.q), 0) << parts(r);
}

// The correlation: ±1 exactly where its square is 1; otherwise a real whose
// square is the exact square to some 200 bits.
void expect_correlation(const normed& shown, const reference& exact)
{
    ASSERT_TRUE(shown.is_real());
    const floating& r = shown.real();
    if (mpq_sgn(exact.cxx.q) == 0 || mpq_sgn(exact.cyy.q) == 0) {
        EXPECT_TRUE(std::isnan(r.x0));
        return;
    }
    const int sign = mpq_sgn(exact.cxy.q);
    if (mpq_cmp_ui(exact.square.q, 1, 1) == 0) {
        EXPECT_TRUE(r.x0 == sign && r.x1 == 0.0 && r.x2 == 0.0 && r.x3 == 0.0) << parts(r);
        return;
    }
    ASSERT_TRUE(std::isfinite(r.x0)) << parts(r);
    EXPECT_EQ(r.x0 < 0 ? -1 : r.x0 > 0 ? 1 : 0, sign);
    Q square, bound;
    exactly(square.q, r);
    mpq_mul(square.q, square.q, square.q);
    mpq_sub(square.q, square.q, exact.square.q);
    mpq_abs(square.q, square.q);
    mpq_set_d(bound.q, 0x1p-200);
    mpq_mul(bound.q, bound.q, exact.square.q);
    EXPECT_LE(mpq_cmp(square.q, bound.q), 0) << parts(r);
}

enum statistic { alpha = 1, beta = 2, covariance = 4, correlation = 8, all = 15 };

struct data_set {
    const char* name;
    normed pairs;
    int statistics;
};

std::vector<data_set> data_sets()
{
    std::mt19937_64 random(49);
    std::vector<data_set> sets;
    const auto add = [&](const char* name, int count, int statistics,
                         const std::function<std::pair<normed, normed>(int)>& x_and_delta) {
        std::vector<std::pair<normed, normed>> pairs;
        for (int k = 0; k < count; ++k)
            pairs.push_back(x_and_delta(k));
        sets.push_back({name, cancelling(pairs), statistics});
    };
    // Fractions of parts up to 150 bits, and differences of some 40 bits
    // less.
    for (int i = 0; i < 6; ++i)
        add("wide fractions", 20 + 7 * i, all, [&](int) {
            return std::make_pair(fraction(random, 100, 150), fraction(random, 60, 150));
        });
    // (k + 1)/(10^18 + 2k + 1), fractions of 19-digit denominators.
    add("19-digit denominators", 300, all, [](int k) {
        const floating denominator = add_quad_double(floating(1e18), 2.0 * k + 1);
        return std::make_pair(normed(zelk::fraction(floating(k + 1.0), denominator)),
                              normed(zelk::fraction(floating(1.0), add_quad_double(denominator, 2.0))));
    });
    // Reals near the top and the bottom of the range, and whole numbers
    // past 2^53 beside reals.
    add("huge reals", 40, all, [&](int k) {
        return std::make_pair(R(std::ldexp(1.0 + k / 64.0 + std::ldexp(double(random() % 1000), -40), 1000)),
                              R(std::ldexp(1.0 + double(random() % 1000), 950)));
    });
    add("tiny reals", 40, all, [&](int k) {
        return std::make_pair(R(std::ldexp(1.0 + k / 64.0 + std::ldexp(double(random() % 1000), -40), -1000)),
                              R(std::ldexp(1.0 + double(random() % 1000), -1040)));
    });
    add("wide integers", 30, all, [&](int) {
        return std::make_pair(normed(static_cast<long long>(random() >> 2) - (1LL << 61)),
                              R(0.5 + static_cast<double>(random() % 1000)));
    });
    rows on_line, on_falling_line, near_line, intercept, tail, equal_x;
    for (int k = 0; k < 12; ++k) {
        // x a few units of the last digit apart: y = x, y = −3x and one point
        // 2^-200 off the line.
        const floating x = add_quad_double(floating(0.3), std::ldexp(double(k * k), -54));
        on_line.push_back(normed(rows{normed(x), normed(x)}));
        on_falling_line.push_back(normed(rows{normed(x), normed(multiply_quad(x, floating(-3.0)))}));
        near_line.push_back(
            normed(rows{normed(x), normed(k == 5 ? add_quad_double(x, std::ldexp(1.0, -200)) : x)}));
        // y = 7x + 3/(2^40 + 1), x near 10^18: the intercept is far below
        // 7·x̄.
        const normed big = R(1e18 + 128.0 * k * k);
        intercept.push_back(normed(rows{
            big, zelk::value_add(zelk::value_multiply(big, R(7)),
                                 normed(zelk::fraction(floating(3.0), floating(std::ldexp(1.0, 40) + 1))))}));
        // y = 7x + 1 + 2^-230: a value whose last part lies far below the
        // others.
        tail.push_back(normed(rows{big, zelk::value_add(zelk::value_multiply(big, R(7)),
                                                         normed(floating(1.0, std::ldexp(1.0, -230), 0.0, 0.0)))}));
        equal_x.push_back(normed(rows{normed(zelk::fraction(floating(5.0), floating(7.0))), fraction(random, 40, 90)}));
    }
    sets.push_back({"on a line", normed(on_line), correlation});
    sets.push_back({"on a falling line", normed(on_falling_line), correlation});
    sets.push_back({"just off a line", normed(near_line), correlation});
    sets.push_back({"intercept far below its terms", normed(intercept), alpha});
    sets.push_back({"intercept with a far last part", normed(tail), alpha});
    sets.push_back({"all x equal", normed(equal_x), alpha | beta | correlation});
    return sets;
}

TEST(ExactStatistics, AgreeWithReducedRationals)
{
    for (const data_set& set : data_sets()) {
        SCOPED_TRACE(std::string(set.name) + ", " + std::to_string(set.pairs.elements().size()) + " pairs");
        const reference exact(set.pairs);
        if (set.statistics & alpha) {
            SCOPED_TRACE("alpha");
            if (mpq_sgn(exact.cxx.q) == 0)
                EXPECT_TRUE(std::isnan(builtin_alpha(set.pairs).real().x0));
            else
                expect_value(builtin_alpha(set.pairs), exact.alpha.q);
        }
        if (set.statistics & beta) {
            SCOPED_TRACE("beta");
            if (mpq_sgn(exact.cxx.q) == 0)
                EXPECT_TRUE(std::isnan(builtin_beta(set.pairs).real().x0));
            else
                expect_value(builtin_beta(set.pairs), exact.beta.q);
        }
        if (set.statistics & covariance) {
            SCOPED_TRACE("covariance");
            expect_value(builtin_covariance(set.pairs), exact.covariance.q);
        }
        if (set.statistics & correlation) {
            SCOPED_TRACE("correlation");
            expect_correlation(builtin_correlation(set.pairs), exact);
        }
    }
}

} // namespace
