// The formatter over many values at every display precision and in every
// layout: each text is well formed, the layouts agree, and the digits are
// the correctly rounded (half up) digits of the exact quad-double sum as
// MPFR gives them. The values crowd where the digit generation is fragile:
// around powers of ten from both sides, lower parts that carry or borrow
// across the leading part, rounding boundaries, and values read from long
// digit texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/display_flags.h"
#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "tests/engine/floating_reference.h"

using reference::Mp;
using reference::show;

namespace {

// ---------------------------------------------------------------------------
// Reading a text back by the rules of its layout.

enum class Grouping { none, imperial, metric };

struct Layout {
    std::string name;
    displayFlags flags;
    Grouping grouping;
    bool showpoint;
    bool scientific;
};

// Plain, imperial and metric, each with and without showpoint and with and
// without the exponent flag.
std::vector<Layout> allLayouts()
{
    std::vector<Layout> layouts;
    const struct {
        const char* name;
        std::uint32_t bits;
        Grouping grouping;
    } groupings[] = {
        {"plain", 0, Grouping::none},
        {"imperial", displayFlags::magnitude | displayFlags::imperial, Grouping::imperial},
        {"metric", displayFlags::magnitude, Grouping::metric},
    };
    for (const auto& g : groupings) {
        for (bool showpoint : {true, false}) {
            for (bool scientific : {false, true}) {
                std::uint32_t bits = g.bits;
                std::string name = g.name;
                if (showpoint)
                    bits |= displayFlags::showpoint;
                else
                    name += " integer";
                if (scientific) {
                    bits |= displayFlags::exponent;
                    name += " exponent";
                }
                layouts.push_back({name, displayFlags(bits), g.grouping, showpoint, scientific});
            }
        }
    }
    return layouts;
}

// A text taken apart: the significant digits (no trailing zeros), the power
// of ten of the first one, and how it was laid out.
struct Shown {
    std::string fault;  // empty when well formed
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool exponentForm = false;
};

bool allDigits(const std::string& s)
{
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Groups of three split by sep; the first (leading) or last (trailing)
// group may be shorter.
bool splitGroups(const std::string& s, char sep, bool shortFirst, std::string& digits)
{
    std::vector<std::string> groups;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type at = s.find(sep, start);
        groups.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    digits.clear();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& g = groups[i];
        bool mayBeShort = shortFirst ? i == 0 : i + 1 == groups.size();
        if (!allDigits(g) || g.empty() || g.size() > 3 || (g.size() < 3 && !mayBeShort))
            return false;
        digits += g;
    }
    return true;
}

Shown takeApart(const std::string& text, const Layout& layout)
{
    Shown s;
    std::string t = text;
    if (!t.empty() && t[0] == '-') {
        s.negative = true;
        t.erase(0, 1);
    }
    std::string::size_type ePos = t.find('e');
    s.exponentForm = ePos != std::string::npos;
    int power = 0;
    if (s.exponentForm) {
        std::string ex = t.substr(ePos + 1);
        t.erase(ePos);
        std::string mag = !ex.empty() && ex[0] == '-' ? ex.substr(1) : ex;
        if (mag.empty() || !allDigits(mag) || (mag[0] == '0' && (mag.size() > 1 || ex[0] == '-')))
            return s.fault = "malformed exponent", s;
        power = std::stoi(ex);
    }

    const char mark = layout.grouping == Grouping::metric ? ',' : '.';
    std::string::size_type markPos = t.find(mark);
    const bool hasMark = markPos != std::string::npos;
    std::string whole = hasMark ? t.substr(0, markPos) : t;
    std::string fraction = hasMark ? t.substr(markPos + 1) : "";

    std::string intDigits, fracDigits;
    switch (layout.grouping) {
    case Grouping::none:
        if (!allDigits(whole) || !allDigits(fraction))
            return s.fault = "stray character", s;
        intDigits = whole;
        fracDigits = fraction;
        break;
    case Grouping::imperial:
        if (!splitGroups(whole, ',', true, intDigits) || !allDigits(fraction))
            return s.fault = "bad grouping", s;
        fracDigits = fraction;
        break;
    case Grouping::metric:
        if (!splitGroups(whole, ' ', true, intDigits) ||
            (hasMark && !splitGroups(fraction, ' ', false, fracDigits)))
            return s.fault = "bad grouping", s;
        break;
    }
    if (intDigits.empty())
        return s.fault = "no integer digits", s;
    if (intDigits.size() > 1 && intDigits[0] == '0')
        return s.fault = "leading zero", s;
    if (!fracDigits.empty() && fracDigits.back() == '0')
        return s.fault = "fraction ends in 0", s;
    if (s.exponentForm && (intDigits.size() != 1 || intDigits[0] == '0'))
        return s.fault = "exponent form without one leading digit 1-9", s;
    if (layout.grouping == Grouping::metric) {
        if (hasMark && fracDigits.empty())
            return s.fault = "decimal comma without digits", s;
    } else if (hasMark != (s.exponentForm || layout.showpoint)) {
        return s.fault = "decimal point present or missing", s;
    }
    if (!layout.showpoint && !s.exponentForm && !fracDigits.empty())
        return s.fault = "fraction in the integer layout", s;

    std::string all = intDigits + fracDigits;
    std::string::size_type first = all.find_first_not_of('0');
    if (first == std::string::npos)
        return s.fault = "no non-zero digit", s;
    s.exponent = power + static_cast<int>(intDigits.size()) - 1 - static_cast<int>(first);
    s.digits = all.substr(first);
    s.digits.erase(s.digits.find_last_not_of('0') + 1);
    return s;
}

// ---------------------------------------------------------------------------
// The reference digits.

// The exact sum of the parts, truncated to enough decimal digits that every
// precision up to 60 rounds from a prefix.
struct Exact {
    std::string digits;  // truncated toward zero
    int exponent = 0;    // power of ten of the first digit
};

Exact exactDigits(const floating& x)
{
    Mp v(x);
    mpfr_abs(v.get(), v.get(), MPFR_RNDN);
    mpfr_exp_t exp;
    char* s = mpfr_get_str(nullptr, &exp, 10, 70, v.get(), MPFR_RNDZ);
    Exact e;
    e.digits = s;
    e.exponent = static_cast<int>(exp) - 1;
    mpfr_free_str(s);
    return e;
}

// The first n digits rounded up or down, trailing zeros dropped; the power
// of the first digit moves on a carry out of the first place.
void rounded(const Exact& x, int n, bool up, std::string& digits, int& exponent)
{
    digits = x.digits.substr(0, n);
    exponent = x.exponent;
    if (up) {
        int i = n - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i < 0) {
            digits = "1";
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
}

// Whether the exact value is within 2^-204 of itself from the midpoint
// between two n-digit neighbours, where the scaling by a power of ten
// cannot decide the last digit (the writer counts values within 2^-206
// below a midpoint as on it, and its scaling is good to about 2^-211).
bool onBoundary(const floating& x, int exponent, int n)
{
    Mp v(x);
    mpfr_abs(v.get(), v.get(), MPFR_RNDN);
    Mp scale(2200);
    mpfr_set_ui(scale.get(), 10, MPFR_RNDN);
    mpfr_pow_si(scale.get(), scale.get(), n - 1 - exponent, MPFR_RNDN);
    mpfr_mul(v.get(), v.get(), scale.get(), MPFR_RNDN);
    Mp distance(2200);
    mpfr_frac(distance.get(), v.get(), MPFR_RNDN);
    mpfr_sub_d(distance.get(), distance.get(), 0.5, MPFR_RNDN);
    mpfr_abs(distance.get(), distance.get(), MPFR_RNDN);
    mpfr_div(distance.get(), distance.get(), v.get(), MPFR_RNDN);
    return mpfr_cmp_d(distance.get(), std::ldexp(1.0, -204)) < 0;
}

// ---------------------------------------------------------------------------
// The check of one value.

struct Sweep {
    std::vector<Layout> layouts = allLayouts();
    int checked = 0;
    int failures = 0;

    void fail(const floating& x, const Layout& layout, int precision, const std::string& text,
              const std::string& what)
    {
        if (++failures <= 25) {
            ADD_FAILURE() << what << ": " << show(x) << " at precision " << precision << ", " << layout.name
                          << ", gives «" << text << "»";
        }
    }

    // Digits and exponent as shown against the half-up rounding to n digits,
    // or the other neighbour on a boundary.
    bool digitsAgree(const floating& x, const Exact& exact, int n, const Shown& s)
    {
        bool up = exact.digits[n] >= '5';
        std::string digits;
        int exponent;
        rounded(exact, n, up, digits, exponent);
        if (s.digits == digits && s.exponent == exponent)
            return true;
        rounded(exact, n, !up, digits, exponent);
        return s.digits == digits && s.exponent == exponent && onBoundary(x, exact.exponent, n);
    }

    void check(const floating& x)
    {
        if (x.x0 == 0.0 || !std::isfinite(x.x0))
            return;
        ++checked;
        const Exact exact = exactDigits(x);
        const bool negative = x.x0 < 0.0;
        for (const Layout& layout : layouts) {
            if (layout.showpoint) {
                for (int p = 1; p <= 60; ++p)
                    checkShowpoint(x, exact, negative, layout, p);
            } else {
                checkInteger(x, exact, negative, layout);
            }
        }
    }

    void checkShowpoint(const floating& x, const Exact& exact, bool negative, const Layout& layout, int p)
    {
        const std::string text = x.write(p, layout.flags);
        const Shown s = takeApart(text, layout);
        if (!s.fault.empty())
            return fail(x, layout, p, text, s.fault);
        if (s.negative != negative)
            return fail(x, layout, p, text, "sign");
        if (!digitsAgree(x, exact, p, s))
            return fail(x, layout, p, text, "digits differ from the exact value's");
        const bool exponentForm = layout.scientific || s.exponent < -3 || s.exponent >= p;
        if (s.exponentForm != exponentForm)
            return fail(x, layout, p, text, "wrong form");
    }

    // Without showpoint the value is rounded to an integer. Beyond 10^60
    // its digits are more than a quad-double holds; only the form counts.
    void checkInteger(const floating& x, const Exact& exact, bool negative, const Layout& layout)
    {
        for (int p : {1, 60}) {
            const std::string text = x.write(p, layout.flags);
            if (exact.exponent < 0) {
                bool half = exact.exponent == -1 && exact.digits[0] >= '5';
                const char* expected = !half ? "0" : (negative ? "-1" : "1");
                if (text != expected)
                    fail(x, layout, p, text, std::string("expected ") + expected);
                continue;
            }
            const Shown s = takeApart(text, layout);
            if (!s.fault.empty())
                return fail(x, layout, p, text, s.fault);
            if (s.negative != negative)
                return fail(x, layout, p, text, "sign");
            const int n = exact.exponent + 1;
            if (n > 60) {
                // Past 60 digits the integer shows what the parts add up to
                // after the scaling; its first 60 have to be the value's.
                if (static_cast<int>(s.digits.size()) > s.exponent + 1)
                    return fail(x, layout, p, text, "digits past the units");
                Exact shown{s.digits + std::string(61, '0'), s.exponent};
                Shown leading = s;
                rounded(shown, 60, shown.digits[60] >= '5', leading.digits, leading.exponent);
                if (!digitsAgree(x, exact, 60, leading))
                    return fail(x, layout, p, text, "leading digits differ from the exact value's");
                if (s.exponentForm && !layout.scientific && s.digits != "1")
                    return fail(x, layout, p, text, "wrong form");
                continue;
            }
            if (!digitsAgree(x, exact, n, s))
                return fail(x, layout, p, text, "not the rounded integer");
            // A carry into a new place moves the value to the exponent form.
            if (s.exponentForm != (layout.scientific || s.exponent >= n))
                return fail(x, layout, p, text, "wrong form");
        }
    }
};

// ---------------------------------------------------------------------------
// The values.

// The quad-double nearest to an MPFR number: each part the nearest double to
// what the parts before leave.
floating nearestFloating(mpfr_srcptr v)
{
    Mp rest(2200);
    mpfr_set(rest.get(), v, MPFR_RNDN);
    double p[4];
    for (double& part : p) {
        part = mpfr_get_d(rest.get(), MPFR_RNDN);
        mpfr_sub_d(rest.get(), rest.get(), part, MPFR_RNDN);
    }
    return floating(p[0], p[1], p[2], p[3]);
}

// 10^k * (1 + sign * 2^-j), exactly and then to the nearest quad-double.
floating nearPowerOfTen(int k, int j, int sign)
{
    Mp v(2200);
    mpfr_set_ui(v.get(), 10, MPFR_RNDN);
    mpfr_pow_si(v.get(), v.get(), k, MPFR_RNDN);
    Mp factor(2200);
    mpfr_set_si_2exp(factor.get(), sign, -j, MPFR_RNDN);
    mpfr_add_ui(factor.get(), factor.get(), 1, MPFR_RNDN);
    mpfr_mul(v.get(), v.get(), factor.get(), MPFR_RNDN);
    return nearestFloating(v.get());
}

floating readText(const std::string& text)
{
    floating a;
    EXPECT_EQ(floating::read(text.c_str(), a), 0) << text;
    return a;
}

std::string randomDigits(std::mt19937_64& rng, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('0' + rng() % 10);
    return s;
}

class WriteSweep : public testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(sweep.failures, 0) << "of " << sweep.checked << " values";
    }
    Sweep sweep;
    std::mt19937_64 rng{20261214};
};

// From both sides of a power of ten, as the nearest quad-double and as the
// library's own product of the power and the factor.
TEST_F(WriteSweep, NearPowersOfTen)
{
    std::uniform_int_distribution<int> power(-300, 300);
    std::uniform_int_distribution<int> bit(1, 210);
    const int edgeBits[] = {1, 2, 52, 53, 54, 105, 106, 107, 158, 159, 160, 200, 205, 208, 209, 210};
    for (int i = 0; i < 700; ++i) {
        int k = i < 40 ? (i % 2 ? -1 : 1) * (i / 2) * 15 : power(rng);
        int j = i < 400 ? edgeBits[i % (sizeof edgeBits / sizeof edgeBits[0])] : bit(rng);
        int sign = i % 3 == 0 ? 1 : -1;
        sweep.check(nearPowerOfTen(k, j, sign));
        floating factor = add_quad_double(floating(std::ldexp(sign, -j)), 1.0);
        sweep.check(multiply_quad(npwr(floating(10.0), k), factor));
    }
    // Exact integers at and around 10^k (up to 10^62) from the parts.
    for (int k = 1; k <= 62; ++k) {
        floating ten = npwr(floating(10.0), k);
        for (double delta : {-1.0, -0.5, 0.5, 1.0})
            sweep.check(add_quad_double(ten, delta));
    }
}

// Leading parts on a decimal value and lower parts that carry or borrow
// across it: exact half ulps, quarter ulps, and runs of opposite signs.
TEST_F(WriteSweep, LowerPartsThatCarry)
{
    std::uniform_int_distribution<int> power(-290, 290);
    std::uniform_int_distribution<int> length(1, 17);
    const double fractions[] = {0.5, -0.5, 0.25, -0.25, 0.5 - 0x1p-40, -0.5 + 0x1p-40};
    for (int i = 0; i < 900; ++i) {
        // The leading digit first, then the rest: one statement each, as the
        // operands of + may be evaluated in either order.
        const std::string lead = std::to_string(1 + rng() % 9);
        std::string digits = lead + randomDigits(rng, length(rng) - 1);
        if (i % 4 == 0)
            digits = std::string(length(rng), '9');
        double x0 = std::stod(digits + "e" + std::to_string(power(rng)));
        double u0 = std::nextafter(x0, INFINITY) - x0;
        double x1 = u0 * fractions[rng() % 6];
        double u1 = std::fabs(x1) * 0x1p-52;
        double x2 = u1 * fractions[rng() % 6];
        double u2 = std::fabs(x2) * 0x1p-52;
        double x3 = i % 2 ? u2 * fractions[rng() % 6] : 0.0;
        if (x0 < 1e-290)
            continue;
        sweep.check(floating(x0, x1, x2, x3));
        sweep.check(floating(-x0, -x1, -x2, -x3));
    }
}

// Rounding boundaries: the midpoint between two n-digit decimals, exactly
// where the quad-double has it and nudged by a few units of its last part.
TEST_F(WriteSweep, RoundingBoundaries)
{
    std::uniform_int_distribution<int> power(-280, 280);
    std::uniform_int_distribution<int> length(1, 60);
    for (int i = 0; i < 600; ++i) {
        int n = length(rng);
        const std::string lead = std::to_string(1 + rng() % 9);
        std::string digits = lead + randomDigits(rng, n - 1);
        if (i % 3 == 0)
            digits = std::string(n, '9');
        std::string text = digits + "5e" + std::to_string(power(rng));
        Mp exact(2200);
        mpfr_set_str(exact.get(), text.c_str(), 10, MPFR_RNDN);
        floating x = nearestFloating(exact.get());
        sweep.check(x);
        double nudge = std::ldexp(std::fabs(x.x3 != 0.0 ? x.x3 : x.x0 * 0x1p-159), -2) * (i % 2 ? 1 : -1);
        sweep.check(add_quad(x, floating(nudge)));
    }
    // Exact ties a quad-double holds: integers and short binary fractions.
    for (int n = 1; n <= 40; ++n) {
        floating five = npwr(floating(10.0), n);
        sweep.check(multiply_quad_double(five, 1.5));
        sweep.check(multiply_quad_double(five, 12.5));
        sweep.check(multiply_quad_double(five, 0.125));
        sweep.check(add_quad_double(floating(std::ldexp(1.0, -n)), 1.0));
    }
}

// Values as the parser makes them from long digit texts, the way a literal
// of the user reaches the display.
TEST_F(WriteSweep, ReadFromLongTexts)
{
    std::uniform_int_distribution<int> length(60, 320);
    for (int n = 1; n <= 308; n += 7) {
        sweep.check(readText("1" + std::string(n, '0')));
        sweep.check(readText(std::string(n, '9')));
        sweep.check(readText("0." + std::string(n, '0') + "1"));
        sweep.check(readText("0." + std::string(n, '9')));
        sweep.check(readText(std::string(n > 60 ? 60 : n, '9') + "5e" + std::to_string(n - 150)));
    }
    for (int i = 0; i < 400; ++i) {
        int n = length(rng);
        const std::string lead = std::to_string(1 + rng() % 9);
        std::string digits = lead + randomDigits(rng, n - 1);
        std::string text = digits;
        switch (i % 4) {
        case 0:
            break;
        case 1:
            text.insert(rng() % n + 1, ".");
            break;
        case 2:
            text = "0." + std::string(rng() % 30, '0') + digits;
            break;
        case 3:
            text += "e-" + std::to_string(rng() % 600);
            break;
        }
        floating x = readText(text);
        sweep.check(x);
        sweep.check(negate_quad(x));
    }
}

// Results of the library's own arithmetic that should land on an integer or
// a power of ten and miss it in the last parts, and the ends of the range.
TEST_F(WriteSweep, ArithmeticAndExtremes)
{
    std::uniform_int_distribution<int> power(-150, 150);
    for (int i = 0; i < 150; ++i) {
        int k = power(rng);
        floating a = i % 2 ? npwr(floating(10.0), k) : floating(static_cast<double>(1 + rng() % 1000000));
        floating b = reference::randomFloating(rng, power(rng) / 4);
        sweep.check(divide_quad(multiply_quad(a, b), b));
        sweep.check(subtract_quad(add_quad(a, b), b));
        sweep.check(multiply_quad(divide_quad(a, b), b));
        sweep.check(square_quad(sqrt_quad(a)));
        sweep.check(divide_quad(floating(1.0), divide_quad(floating(1.0), a)));
        if (std::fabs(a.x0) < 1e200)
            sweep.check(exp_quad(log_quad(a)));
    }
    const double largest = std::numeric_limits<double>::max();
    const double smallestNormal = std::numeric_limits<double>::min();
    const floating extremes[] = {
        floating(largest),
        floating(largest, -0x1p970, 0.0, 0.0),
        floating(largest, 0x1p969, -0x1p915, 0.0),
        floating(9.999999999999999e307, 0x1p969, 0.0, 0.0),
        floating(1e308, -0x1p969, 0.0, 0.0),
        floating(smallestNormal),
        floating(smallestNormal, std::numeric_limits<double>::denorm_min(), 0.0, 0.0),
        floating(1e-308),
        floating(1e-300, -1e-317, 0.0, 0.0),
        floating(std::numeric_limits<double>::denorm_min()),
        floating(3 * std::numeric_limits<double>::denorm_min()),
        floating(1e-320),
        floating(9.999999999999999e-321),
    };
    for (const floating& x : extremes) {
        sweep.check(x);
        sweep.check(negate_quad(x));
    }
}

// A text of up to 55 significant digits, read and written at 60, comes back
// with its own digits: the reader's error (about 2^-208) stays far inside the
// five digits to spare. Below about 1e-250 the last parts of a quad-double
// are subnormal and hold fewer digits, so the exponents stop there.
TEST(WriteRoundTrip, ShortTextsComeBack)
{
    std::mt19937_64 rng(55);
    std::uniform_int_distribution<int> length(1, 55);
    std::uniform_int_distribution<int> exponent(-250, 300);
    const displayFlags scientific(displayFlags::showpoint | displayFlags::exponent);
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        int n = length(rng);
        const std::string lead = std::to_string(1 + rng() % 9);
        std::string digits = lead + randomDigits(rng, n - 1);
        if (i % 5 == 0)
            digits = std::string(n, '9');
        digits.erase(digits.find_last_not_of('0') + 1);
        int e = exponent(rng);
        std::string canonical = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(e);
        // As written, or as an integer of digits with the exponent moved.
        std::string text = i % 2 ? canonical : digits + "e" + std::to_string(e - static_cast<int>(digits.size()) + 1);
        std::string back = readText(text).write(60, scientific);
        if (back != canonical && ++failures <= 10)
            ADD_FAILURE() << "«" << text << "» comes back as «" << back << "»";
    }
    EXPECT_EQ(failures, 0);
}

// Random quad-doubles over the whole range, tiny ones included.
TEST_F(WriteSweep, RandomOverTheRange)
{
    std::uniform_int_distribution<int> exponent(-1070, 1023);
    for (int i = 0; i < 600; ++i)
        sweep.check(reference::randomFloating(rng, exponent(rng)));
}

} // namespace
