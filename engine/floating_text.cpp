// Decimal text and `floating`: the parser of decimal literals, the
// formatter of the display (plain, grouped imperial and metric layouts,
// exponent form) and the stream operators built on them.
#include "engine/floating.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"

namespace {

// Digits beyond these add nothing a quad-double can hold; they only move the
// decimal exponent.
constexpr int significantDigitLimit = 80;
// Decimal exponents are clamped here: far beyond any finite or non-zero
// result, and far from overflowing the arithmetic on them.
constexpr long long exponentClamp = 1000000000;
// 10^300 and below are finite doubles, so a scale by a larger power of ten
// is made in steps of this size.
constexpr int scaleStep = 300;
// More digits than this carry nothing but noise; the limit only keeps an
// absurd precision from taking unbounded memory.
constexpr int digitLimit = 1000;
// Bits of a value near the bottom of the range that its digits do not count
// on (heldDigits).
constexpr int heldGuardBits = 6;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A signed decimal integer as "%d" would scan it (leading white space, an
// optional sign, digits), but clamped instead of overflowing.
bool scanExponent(const char* s, long long& value)
{
    while (isBlank(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    if (!isDigit(*s))
        return false;
    long long v = 0;
    for (; isDigit(*s); ++s) {
        if (v < exponentClamp)
            v = v * 10 + (*s - '0');
    }
    value = negative ? -v : v;
    return true;
}

// The powers of ten the reader and the writer scale by, built once by npwr
// (so every entry is exactly what npwr gives) instead of by a dozen
// products per call; larger exponents are built when needed.
constexpr int cachedPowerLimit = 340;

struct PowersOfTen {
    floating power[2 * cachedPowerLimit + 1];
    PowersOfTen()
    {
        for (int n = -cachedPowerLimit; n <= cachedPowerLimit; ++n)
            power[n + cachedPowerLimit] = npwr(floating(10.0), n);
    }
};

floating tenTo(int n)
{
    if (n < -cachedPowerLimit || n > cachedPowerLimit)
        return npwr(floating(10.0), n);
    static const PowersOfTen table;
    return table.power[n + cachedPowerLimit];
}

// 10^0 to 10^22 are exact doubles; the common display scales use them
// directly instead of building the power.
constexpr int exactPowerLimit = 22;
constexpr double exactPowers[exactPowerLimit + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Values whose decimal exponent lies below this are scaled up by 2^lift
// while they are worked out, out of the range where the parts of a
// quad-double lose bits.
constexpr double liftedBelow = -300.0;
constexpr int lift = 600;

// The double nearest to v·2^-lift, for a v of a few hundred bits lifted by
// 2^lift: below the smallest normal double the leading part alone, rounded
// to the coarser step there, misses a value just off halfway between two
// steps (2.4703282292062328e-324 lies above half the smallest step), so the
// lower parts decide which way the halfway case goes.
floating unlifted(const floating& v)
{
    if (std::fabs(v.x0) >= std::ldexp(std::numeric_limits<double>::min(), lift))
        return scaled_quad(v, -lift);
    const double t = std::ldexp(v.x0, -lift);
    // What the rounded leading part left out, in lifted units: within half a
    // step of 0 apart from the lower parts, so one step either way mends it.
    const floating rest = add_quad_double(v, -std::ldexp(t, lift));
    const floating half(std::ldexp(1.0, lift - 1075));
    const double step = std::numeric_limits<double>::denorm_min();
    if (rest > half)
        return floating(t + step);
    if (rest < negate_quad(half))
        return floating(t - step);
    return floating(t);
}

// r * 10^k for r >= 1 built from at most significantDigitLimit digits;
// results beyond the double range are 0 or infinity.
floating scaleByPowerOfTen(floating r, long long k)
{
    double magnitude = static_cast<double>(k) + std::log10(r.x0);
    if (magnitude > 309.0)
        return floatingInf;
    if (magnitude < -400.0)
        return floating();
    if (k >= 0) {
        // Near the top of the range the leading parts' product can round
        // past the largest double although the whole product does not:
        // multiply a quarter-million times smaller and scale back, which is
        // exact part by part.
        const int shift = magnitude > 307.0 ? 18 : 0;
        if (shift != 0)
            r = scaled_quad(r, -shift);
        r = multiply_quad(r, tenTo(static_cast<int>(k)));
        if (shift != 0)
            r = scaled_quad(r, shift);
        if (!std::isfinite(r.x0))
            return floatingInf;
        return r;
    }
    // Divide by the exact power (10^k is exact in a quad-double for the
    // powers that matter), so that «0.5» and «2.5» come out exact.
    const bool lifted = magnitude < liftedBelow;
    if (lifted)
        r = scaled_quad(r, lift);
    k = -k;
    while (k > scaleStep) {
        r = divide_quad(r, tenTo(scaleStep));
        k -= scaleStep;
    }
    r = divide_quad(r, tenTo(static_cast<int>(k)));
    return lifted ? unlifted(r) : r;
}

// Takes the digit in front of r (r in [0, 11) or so) and leaves ten times
// the rest in r. Each digit is the floor of the whole quad-double, not of
// its leading part: (10, -1e-70) has the leading part 10 but is below 10,
// and its digit is 9, the rest (1, -1e-70) going on to the next place. The
// rest thus stays in [0, 1) and no digit comes out negative.
//
// Built whole (flatten), so that the product by ten is specialised for its
// constant instead of called out of line once per digit.
[[gnu::flatten]] double nextDigit(floating& r)
{
    double t = std::floor(r.x0);
    floating rest = add_quad_double(r, -t);
    if (rest.x0 < 0.0) {
        t -= 1.0;
        rest = add_quad_double(rest, 1.0);
    }
    r = multiply_quad_double(rest, 10.0);
    return t;
}

} // namespace

int floating::read(const char* s, floating& a)
{
    while (*s == ' ')
        ++s;

    int sign = 0;
    long long point = -1;  // digits seen when the point came
    long long digits = 0;  // digits seen
    long long taken = 0;   // digits accumulated into r
    int significant = 0;
    long long e = 0;
    floating r;

    for (; *s != '\0'; ++s) {
        char c = *s;
        if (isDigit(c)) {
            int d = c - '0';
            if (significant < significantDigitLimit) {
                r = add_quad_double(multiply_quad_double(r, 10.0), d);
                ++taken;
                if (significant > 0 || d != 0)
                    ++significant;
            }
            ++digits;
        } else if (c == '.') {
            if (point >= 0)
                return -1;
            point = digits;
        } else if (c == '+' || c == '-') {
            if (sign != 0 || digits > 0)
                return -1;
            sign = c == '-' ? -1 : 1;
        } else if (c == 'E' || c == 'e') {
            if (!scanExponent(s + 1, e))
                return -1;
            break;
        } else if (c == ' ') {
            break;
        } else {
            return -1;
        }
    }

    // The value is r * 10^(e + digits before the point - digits taken).
    long long k = e + (point >= 0 ? point : digits) - taken;
    if (r.x0 != 0.0 && k != 0)
        r = scaleByPowerOfTen(r, k);

    a = sign == -1 ? negate_quad(r) : r;
    return 0;
}

std::string floating::write(int precision, displayFlags flags) const
{
    const bool showpoint = flags.has(displayFlags::showpoint);
    const bool scientific = flags.has(displayFlags::exponent);
    const bool magnitude = flags.has(displayFlags::magnitude);
    const bool imperial = flags.has(displayFlags::imperial);

    if (x0 == 0.0)
        return showpoint ? "0." : "0";
    if (!std::isfinite(x0))
        return "NAN";

    const bool negative = x0 < 0.0;
    floating r = negative ? negate_quad(*this) : *this;
    int e = static_cast<int>(std::floor(std::log10(r.x0)));

    if (showpoint && precision < 1)
        precision = 1;
    if (!showpoint && r < floating(1.0)) {
        // Rounded to an integer, a value below one is 0 or 1. The whole
        // value decides: the leading part of 1 - 1e-40 is 1.
        if (r < floating(0.5))
            return "0";
        return negative ? "-1" : "1";
    }

    // Scale into [1, 10), in two steps at the ends of the range: 10^-e is no
    // double below 1e-308, and near the largest double the quotient's error
    // terms would overflow.
    if (e < -scaleStep) {
        r = multiply_quad(r, tenTo(scaleStep));
        r = multiply_quad(r, tenTo(-e - scaleStep));
    } else if (e < -exactPowerLimit) {
        r = multiply_quad(r, tenTo(-e));
    } else if (e < 0) {
        r = multiply_quad_double(r, exactPowers[-e]);
    } else if (e > scaleStep) {
        r = divide_quad(r, tenTo(scaleStep));
        r = divide_quad(r, tenTo(e - scaleStep));
    } else if (e > exactPowerLimit) {
        r = divide_quad(r, tenTo(e));
    } else if (e > 0) {
        r = divide_quad_double(r, exactPowers[e]);
    }
    // The double logarithm may be one off near a power of ten; compare the
    // whole quad-double, so that a value just below a power of ten (leading
    // part on the power, the rest negative) starts with a nine.
    if (r >= floating(10.0)) {
        r = divide_quad_double(r, 10.0);
        ++e;
    } else if (r < floating(1.0)) {
        r = multiply_quad_double(r, 10.0);
        --e;
    }
    if (!std::isfinite(r.x0) || r.x0 < 0.5 || r.x0 > 10.5)
        return "NAN";

    // The integer layout ends at the units digit of the corrected exponent:
    // from the uncorrected one, a value just below 10^k would show a digit
    // past the units.
    int N = showpoint ? precision : e + (precision < 1 ? precision : 1);
    if (N > digitLimit)
        N = digitLimit;
    if (N < 1)
        N = 1;
    const int D = N + 1;

    // Display precisions fit the array on the stack; longer texts allocate.
    int small[72];
    std::vector<int> large;
    int* d = small;
    if (D > static_cast<int>(sizeof small / sizeof small[0])) {
        large.resize(D);
        d = large.data();
    }
    const double scaled = r.x0;
    for (int i = 0; i < D; ++i) {
        double t = nextDigit(r);
        if (!(t >= 0.0 && t <= 10.0))
            return "NAN";
        d[i] = static_cast<int>(t);
    }
    // r is now what follows the rounding digit, in units of a tenth of it;
    // after a shift below it no longer is.
    bool restFollows = true;
    // A rest a rounding below 1 can come back from the product by ten as 10:
    // carry it.
    for (int i = D - 1; i > 0; --i) {
        if (d[i] >= 10) {
            d[i] -= 10;
            d[i - 1] += 1;
        }
    }
    if (d[0] >= 10) {
        // The carry reached the first place: one more digit in front. The
        // last digit drops out; the rounding below only looks at the digit
        // after the shown ones, which is still there.
        restFollows = false;
        for (int i = D - 1; i > 1; --i)
            d[i] = d[i - 1];
        d[1] = d[0] - 10;
        d[0] = 1;
        ++e;
    }
    if (d[0] <= 0)
        return "NAN";

    // Round half up. The scaling by 10^-e is good to about 2^-211, so a
    // value on a rounding boundary, such as 13.5 or 1.5e50, may come out of
    // it just below: digits ...4999... Within 2^-206 of the boundary the
    // digits cannot tell, and the value counts as on it. Beyond about 60
    // digits the slack would swallow the digits themselves; there they are
    // noise anyway.
    bool up = d[D - 1] >= 5;
    if (!up && d[D - 1] == 4 && restFollows && D - 1 <= 60) {
        // The rest has to reach 10 - slack in units of the next digit; the
        // comparison is on the whole quad-double, since ...49999999999999999
        // has a leading part of 5.
        double slack = scaled * std::pow(10.0, D) * 0x1p-206;
        up = r >= add_quad_double(floating(10.0), -slack);
    }
    if (up) {
        d[D - 2] += 1;
        for (int i = D - 2; i > 0 && d[i] >= 10; --i) {
            d[i] -= 10;
            d[i - 1] += 1;
        }
        if (d[0] >= 10) {
            d[0] = 1;
            ++e;
        }
    }

    const bool exponentForm = scientific || e < -3 || e >= N;
    const int P = exponentForm ? 0 : e;
    int L = P;
    for (int k = 0; k < N; ++k) {
        if (d[k] != 0)
            L = P - k;
    }

    std::string text;
    if (negative)
        text += '-';
    const int top = P > 0 ? P : 0;
    const int bottom = L < 0 ? L : 0;
    for (int q = top; q >= bottom; --q) {
        if (magnitude && !imperial && q != top) {
            if (q == -1)
                text += ',';
            else if ((q + 1) % 3 == 0)
                text += ' ';
        }
        text += q > P ? '0' : static_cast<char>('0' + d[P - q]);
        if (!magnitude || imperial) {
            if (magnitude && q > 0 && q % 3 == 0)
                text += ',';
            else if (q == 0 && (exponentForm || showpoint))
                text += '.';
        }
    }
    if (exponentForm) {
        text += 'e';
        text += std::to_string(e);
    }
    return text;
}

std::istream& operator>>(std::istream& in, floating& a)
{
    std::string word;
    if (in >> word)
        floating::read(word.c_str(), a);
    return in;
}

int floating::heldDigits() const
{
    if (x0 == 0.0 || !std::isfinite(x0))
        return INT_MAX;
    // The bits from the leading one down to 2^-1074, less a few for the
    // rounding of the lower parts to that grid (a product or a quotient
    // there is off by up to a few units of 2^-1074), so that the last digit
    // shown is still right.
    const int bits = std::ilogb(x0) + 1075 - heldGuardBits;
    if (bits >= 212)
        return INT_MAX;
    const int digits = static_cast<int>(std::floor(bits * 0.30102999566398120));
    return digits < 1 ? 1 : digits;
}

std::ostream& operator<<(std::ostream& out, const floating& x)
{
    std::streamsize p = out.precision();
    int precision = p > INT_MAX ? INT_MAX : (p < INT_MIN ? INT_MIN : static_cast<int>(p));
    const displayFlags flags = displayFlagsOf(out);
    if (flags.has(displayFlags::showpoint))
        precision = std::min(precision, x.heldDigits());
    out << x.write(precision, flags);
    return out;
}
