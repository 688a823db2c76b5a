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

#include <gmp.h>

#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "engine/library_memory.h"

namespace {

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

// Reading: a text is the quad-double nearest to the decimal value it
// writes, part by part: the leading part is the double nearest to the
// value, each further part the double nearest to what the parts before it
// leave (ties to even, below the normal range on the grid of 2^-1074). A
// value the type holds comes back exactly, and the last part is within half
// of its own unit of the text's value, however many digits the text has.

// Every point where that rounding changes is a multiple of 2^-1075, and so
// of 10^-1075: digits below 10^-keptBelow only tell whether the value lies
// above such a multiple of 10^-keptBelow, which one more non-zero digit says
// as well.
constexpr int keptBelow = 1080;
// 10^309 and above are beyond the largest double and its lower parts; below
// 10^-325 lies under half the smallest step, 2^-1075.
constexpr long long aboveRange = 309;
constexpr long long belowRange = -325;

// The digits of a decimal text: value = digits * 10^exponent, digits without
// leading zeros (empty for zero).
struct DecimalValue {
    std::string digits;
    long long exponent = 0;
};

// 10^0 to 10^22 are exact doubles; the common display scales use them
// directly instead of building the power, and short texts read with them.
constexpr int exactPowerLimit = 22;
constexpr double exactPowers[exactPowerLimit + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Up to 15 digits with a power of ten that is a double: the error-free
// product, or long division whose remainders are exact (the remainder of a
// correctly rounded quotient is a double), so every part is the double
// nearest to what the parts before it leave.
bool readShort(const DecimalValue& v, floating& r)
{
    if (v.digits.size() > 15 || v.exponent > exactPowerLimit || v.exponent < -exactPowerLimit)
        return false;
    double d = 0.0;
    for (const char c : v.digits)
        d = d * 10.0 + (c - '0');
    if (v.exponent >= 0) {
        double e;
        const double p = quad_detail::two_prod(d, exactPowers[v.exponent], e);
        r = floating(p, e, 0.0, 0.0);
        return true;
    }
    const double power = exactPowers[-v.exponent];
    double parts[4];
    double rest = d;
    for (double& part : parts) {
        part = rest / power;
        double low;
        const double high = quad_detail::two_prod(part, power, low);
        rest = (rest - high) - low;
    }
    r = floating(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

// The double nearest to n / d units of 2^-1074 (n non-zero, d positive),
// q 2^shift units with q at most 2^53; n is left as what that part leaves,
// n - q 2^shift d, of either sign. q and divisor are room for the work.
double nearestPart(mpz_t n, const mpz_t d, mpz_t q, mpz_t divisor)
{
    const bool negative = mpz_sgn(n) < 0;
    mpz_abs(n, n);
    long shift = static_cast<long>(mpz_sizeinbase(n, 2)) - static_cast<long>(mpz_sizeinbase(d, 2)) - 53;
    if (shift < 0)
        shift = 0;
    for (;;) {
        mpz_mul_2exp(divisor, d, static_cast<mp_bitcnt_t>(shift));
        mpz_tdiv_qr(q, n, n, divisor);
        if (mpz_sizeinbase(q, 2) <= 53)
            break;
        // One place too low: undo and take the next.
        mpz_addmul(n, q, divisor);
        ++shift;
    }
    // n is now the rest below q: round half to even, by 2n against the
    // divisor.
    mpz_mul_2exp(n, n, 1);
    const int side = mpz_cmp(n, divisor);
    mpz_tdiv_q_2exp(n, n, 1);
    if (side > 0 || (side == 0 && mpz_odd_p(q))) {
        mpz_add_ui(q, q, 1);
        mpz_sub(n, n, divisor);
    }
    const double part = std::ldexp(mpz_get_d(q), static_cast<int>(shift) - 1074);
    if (negative)
        mpz_neg(n, n);
    return negative ? -part : part;
}

// Runs GMP in a scope of its own, as the exact work does: where the memory
// runs out, the reading ends by std::bad_alloc and the scope takes back the
// numbers' blocks, which are all local.
floating readExactly(const DecimalValue& v)
{
    zelk::library_memory memory(zelk::library_memory::brief);
    double parts[4] = {0.0, 0.0, 0.0, 0.0};
    // Room for every number's largest value at once: n, ten times the
    // digits and the power scaled by 2^1074, and the divisor a shift of d
    // as wide as it; one block each, none grown in the work.
    const double bitsPerDigit = 3.3219280948873623;
    const auto power = static_cast<double>(v.exponent < 0 ? -v.exponent : v.exponent);
    const auto wide = static_cast<mp_bitcnt_t>(
        (static_cast<double>(v.digits.size()) + (v.exponent > 0 ? power : 0.0)) * bitsPerDigit + 1074 + 128);
    const auto low = static_cast<mp_bitcnt_t>(power * bitsPerDigit + 128);
    memory.run([&] {
        mpz_t n, d, q, divisor;
        mpz_init2(n, wide);
        mpz_set_str(n, v.digits.c_str(), 10);
        mpz_init2(d, low);
        mpz_set_ui(d, 1);
        mpz_init2(q, low);
        mpz_init2(divisor, wide);
        if (v.exponent >= 0) {
            mpz_ui_pow_ui(q, 10, static_cast<unsigned long>(v.exponent));
            mpz_mul(n, n, q);
        } else {
            mpz_ui_pow_ui(d, 10, static_cast<unsigned long>(-v.exponent));
        }
        mpz_mul_2exp(n, n, 1074);
        for (double& part : parts) {
            if (mpz_sgn(n) == 0)
                break;
            part = nearestPart(n, d, q, divisor);
            if (!std::isfinite(part))
                break;
        }
        mpz_clears(n, d, q, divisor, nullptr);
    });
    if (!std::isfinite(parts[0]))
        return floatingInf;
    return floating(parts[0], parts[1], parts[2], parts[3]);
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
    long long point = -1;       // digits seen when the point came
    long long digits = 0;       // digits seen
    long long firstNonZero = -1; // index of the first non-zero digit
    const char* leading = nullptr;
    long long e = 0;

    for (; *s != '\0'; ++s) {
        char c = *s;
        if (isDigit(c)) {
            if (firstNonZero < 0 && c != '0') {
                firstNonZero = digits;
                leading = s;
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

    floating r;
    if (firstNonZero >= 0) {
        // The power of ten of the first non-zero digit.
        const long long top = (point >= 0 ? point : digits) - firstNonZero - 1 + e;
        if (top >= aboveRange) {
            r = floatingInf;
        } else if (top >= belowRange) {
            // The digits down to 10^-keptBelow, and one non-zero digit more
            // for any non-zero digit below them.
            const long long wanted = top + keptBelow + 1;
            DecimalValue v;
            const char* p = leading;
            for (; isDigit(*p) || *p == '.'; ++p) {
                if (*p == '.')
                    continue;
                if (static_cast<long long>(v.digits.size()) == wanted)
                    break;
                v.digits += *p;
            }
            for (; isDigit(*p) || *p == '.'; ++p) {
                if (*p != '.' && *p != '0') {
                    v.digits += '1';
                    break;
                }
            }
            v.exponent = top + 1 - static_cast<long long>(v.digits.size());
            while (v.digits.back() == '0') {
                v.digits.pop_back();
                ++v.exponent;
            }
            if (!readShort(v, r))
                r = readExactly(v);
        }
    }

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
