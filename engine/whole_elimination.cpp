// Fraction-free elimination, twice: in 128-bit integers for reals and
// integers, where it is quick, and in exact_integer once those overflow or
// the matrix holds fractions. Bareiss's rule keeps every element of the
// elimination a minor of the scaled matrix, so its whole numbers grow with
// the determinant, not with the number of steps; the wide kind holds them
// while every product of two stays within 768 bits (a 28 × 28 Hilbert matrix,
// a 40 × 40 matrix of digits).
#include "engine/whole_elimination.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/exact_integer.h"
#include "engine/fraction.h"

namespace zelk {

namespace {

template <class T>
using grid = std::vector<std::vector<T>>;

using rows = vector<normed>;

// The least k >= 0 for which x times 2^k is whole, or -1 when there is none
// up to maxShift.
constexpr int maxShift = 64;

int whole_shift(const floating& x)
{
    int shift = 0;
    for (double part : {x.x0, x.x1, x.x2, x.x3}) {
        if (!std::isfinite(part))
            return -1;
        if (part == 0.0)
            continue;
        int exponent = 0;
        const double mantissa = std::frexp(part, &exponent);
        const auto bits = static_cast<std::uint64_t>(std::fabs(std::ldexp(mantissa, 53)));
        const int lowest = exponent - 53 + __builtin_ctzll(bits);
        if (-lowest > shift)
            shift = -lowest;
    }
    return shift <= maxShift ? shift : -1;
}

floating scaled(const floating& x, int shift)
{
    return floating(std::ldexp(x.x0, shift), std::ldexp(x.x1, shift), std::ldexp(x.x2, shift),
                    std::ldexp(x.x3, shift));
}

// ---- 128-bit integers: reals and integers, each row scaled by a power of
// two, every element below 2^62.

using wide = __int128;

// -2^127, whose quotient by -1 would overflow.
constexpr wide smallestWide = -(wide(1) << 126) - (wide(1) << 126);

// wide_to_floating needs room to round the leading part up.
constexpr wide narrowLimit = wide(1) << 120;

// One fraction-free step: row r loses its element in column c through the
// pivot row c, every division by the previous pivot exact. False when a
// product or difference would outgrow 128 bits.
bool eliminate(grid<wide>& g, std::size_t r, std::size_t c, wide previous)
{
    for (std::size_t k = c + 1; k < g[r].size(); ++k) {
        wide a = 0;
        wide b = 0;
        wide d = 0;
        if (__builtin_mul_overflow(g[r][k], g[c][c], &a) || __builtin_mul_overflow(g[r][c], g[c][k], &b) ||
            __builtin_sub_overflow(a, b, &d) || d == smallestWide)
            return false;
        g[r][k] = d / previous;
    }
    g[r][c] = 0;
    return true;
}

// x times 2^shift as a 128-bit integer below 2^62; false when it is larger.
bool scaled_whole(const floating& x, int shift, wide& out)
{
    if (!(std::fabs(std::ldexp(x.x0, shift)) < 0x1p62))
        return false;
    out = 0;
    for (double part : {x.x0, x.x1, x.x2, x.x3})
        out += static_cast<wide>(std::ldexp(part, shift));
    return true;
}

// The matrix as whole numbers, each row scaled by 2^shifts[row]; false when
// some element will not do.
bool narrow_grid(const normed& m, grid<wide>& g, std::vector<int>& shifts)
{
    for (const normed& row : m.elements()) {
        std::vector<floating> reals;
        int shift = 0;
        for (const normed& e : row.elements()) {
            if (!e.is_number())
                return false;
            reals.push_back(to_floating(e));
            const int s = whole_shift(reals.back());
            if (s < 0)
                return false;
            shift = std::max(shift, s);
        }
        g.emplace_back();
        for (const floating& x : reals) {
            wide w = 0;
            if (!scaled_whole(x, shift, w))
                return false;
            g.back().push_back(w);
        }
        shifts.push_back(shift);
    }
    return true;
}

exactness narrow_determinant(const normed& m, floating& det, step_watch& watch)
{
    grid<wide> g;
    std::vector<int> shifts;
    if (!narrow_grid(m, g, shifts))
        return exactness::unknown;
    int shift = 0;
    for (int s : shifts)
        shift += s;
    const std::size_t n = g.size();
    bool negative = false;
    wide previous = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        while (p < n && g[p][c] == 0)
            ++p;
        if (p == n) {
            det = floating(0.0);
            return exactness::zero;
        }
        if (p != c) {
            std::swap(g[p], g[c]);
            negative = !negative;
        }
        for (std::size_t r = c + 1; r < n; ++r) {
            // A 128-bit step costs a fraction of a value's.
            if (watch.step((n - c) / 8))
                return exactness::unknown;
            if (!eliminate(g, r, c, previous))
                return exactness::unknown;
        }
        previous = g[c][c];
    }
    const wide whole = negative ? -g[n - 1][n - 1] : g[n - 1][n - 1];
    if (whole > narrowLimit || whole < -narrowLimit)
        return exactness::unknown;
    const floating x = wide_to_floating(whole);
    det = floating(std::ldexp(x.x0, -shift), std::ldexp(x.x1, -shift), std::ldexp(x.x2, -shift), 0.0);
    return whole == 0 ? exactness::zero : exactness::nonzero;
}

// Gauss-Jordan on [g | I] by the same fraction-free rule leaves d·I on the
// left and d times the inverse, an integer matrix (the adjugate, up to the
// sign of d), on the right. Scaling row i by 2^s scales column i of the
// inverse by 2^-s, which is undone exactly.
exactness narrow_inverse(const normed& m, grid<floating>& inv, step_watch& watch)
{
    grid<wide> g;
    std::vector<int> shifts;
    if (!narrow_grid(m, g, shifts))
        return exactness::unknown;
    const std::size_t n = g.size();
    for (std::size_t i = 0; i < n; ++i) {
        g[i].resize(2 * n, 0);
        g[i][n + i] = 1;
    }
    wide previous = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        while (p < n && g[p][c] == 0)
            ++p;
        if (p == n)
            return exactness::zero;
        std::swap(g[p], g[c]);
        for (std::size_t r = 0; r < n; ++r) {
            if (watch.step((2 * n - c) / 8))
                return exactness::unknown;
            if (r == c)
                continue;
            // Columns left of c hold only the diagonal, which ends as d.
            if (!eliminate(g, r, c, previous))
                return exactness::unknown;
        }
        previous = g[c][c];
    }
    if (previous > narrowLimit || previous < -narrowLimit)
        return exactness::unknown;
    const floating d = wide_to_floating(previous);
    inv.assign(n, std::vector<floating>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const wide a = g[i][n + j];
            if (a > narrowLimit || a < -narrowLimit)
                return exactness::unknown;
            inv[i][j] = scaled(divide(wide_to_floating(a), d), shifts[j]);
        }
    return exactness::nonzero;
}

// ---- 768-bit whole numbers: any integers, fractions whose parts are whole
// numbers below 2^212, and reals that are whole below 2^212 after a power of
// two.

// A product of two elements must leave a bit for the difference of two.
constexpr int productBits = 64 * exact_integer::capacity - 1;

// The denominators nearest_quotient takes.
constexpr int quotientBits = 64 * exact_integer::capacity - 214;

bool fits_product(const exact_integer& a, const exact_integer& b)
{
    return a.bit_length() + b.bit_length() <= productBits;
}

exact_integer of_integer(long long v)
{
    const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                               : static_cast<unsigned long long>(v);
    return exact_integer(magnitude, v < 0);
}

// An element as n/d exactly, d positive; false when it is no such quotient.
// shift is k when d is 2^k from an integer or a real, -1 for a fraction.
bool exact_parts(const normed& e, exact_integer& n, exact_integer& d, int& shift)
{
    d = exact_integer(1);
    shift = 0;
    if (e.is_integer()) {
        n = of_integer(e.integer());
        return true;
    }
    if (e.is_fraction()) {
        shift = -1;
        const fraction& f = e.fraction();
        if (!exact_integer::from_floating(f.numerator, n) || !exact_integer::from_floating(f.denominator, d) ||
            d.is_zero())
            return false;
        if (d.is_negative()) {
            n = -n;
            d = -d;
        }
        return true;
    }
    if (!e.is_real())
        return false;
    shift = whole_shift(e.real());
    if (shift < 0 || !exact_integer::from_floating(scaled(e.real(), shift), n))
        return false;
    d = exact_integer(static_cast<unsigned __int128>(1) << shift);
    return true;
}

exact_integer power_of_two(int k)
{
    return exact_integer(static_cast<unsigned __int128>(1) << k);
}

struct whole_rows {
    grid<exact_integer> g;
    // Row i of g is row i of the matrix times scales[i], which is 2^shifts[i]
    // for a row of integers and reals; shifts[i] is -1 for a row with
    // fractions.
    std::vector<exact_integer> scales;
    std::vector<int> shifts;
};

// columns: the room to keep in each row, for the inverse's right half.
bool wide_grid(const normed& m, std::size_t columns, whole_rows& w)
{
    std::vector<exact_integer> numerators;
    std::vector<exact_integer> denominators;
    std::vector<int> shifts;
    numerators.reserve(m.elements().size());
    denominators.reserve(m.elements().size());
    shifts.reserve(m.elements().size());
    w.g.reserve(m.elements().size());
    for (const normed& row : m.elements()) {
        numerators.clear();
        denominators.clear();
        shifts.clear();
        // A power of two needs no common multiple: the largest one is it.
        int row_shift = 0;
        for (const normed& e : row.elements()) {
            numerators.emplace_back();
            denominators.emplace_back();
            shifts.push_back(0);
            if (!exact_parts(e, numerators.back(), denominators.back(), shifts.back()))
                return false;
            row_shift = shifts.back() < 0 || row_shift < 0 ? -1 : std::max(row_shift, shifts.back());
        }
        exact_integer scale(1);
        if (row_shift >= 0) {
            scale = power_of_two(row_shift);
        } else {
            for (const exact_integer& d : denominators) {
                if (d.is_one())
                    continue;
                const exact_integer factor = divide_exactly(d, gcd(scale, d));
                if (!fits_product(scale, factor))
                    return false;
                scale = scale * factor;
            }
        }
        w.g.emplace_back();
        w.g.back().reserve(columns);
        for (std::size_t k = 0; k < numerators.size(); ++k) {
            if (scale.is_one()) {
                w.g.back().push_back(numerators[k]);
                continue;
            }
            const exact_integer factor =
                row_shift >= 0 ? power_of_two(row_shift - shifts[k]) : divide_exactly(scale, denominators[k]);
            if (!fits_product(numerators[k], factor))
                return false;
            w.g.back().push_back(numerators[k] * factor);
        }
        w.scales.push_back(scale);
        w.shifts.push_back(row_shift);
    }
    return true;
}

// The fraction-free step in wide whole numbers; false when a product would
// not fit.
bool eliminate(grid<exact_integer>& g, std::size_t r, std::size_t c, const exact_integer& previous)
{
    const exact_integer& pivot = g[c][c];
    const exact_integer lead = g[r][c];
    for (std::size_t k = c + 1; k < g[r].size(); ++k) {
        exact_integer& x = g[r][k];
        const exact_integer& y = g[c][k];
        if (!fits_product(x, pivot) || !fits_product(lead, y))
            return false;
        if (y.is_zero()) {
            if (!x.is_zero())
                x = previous.is_one() ? x * pivot : divide_exactly(x * pivot, previous);
        } else {
            const exact_integer difference = x * pivot - lead * y;
            x = previous.is_one() ? difference : divide_exactly(difference, previous);
        }
    }
    g[r][c] = exact_integer();
    return true;
}

// n/d as a value: a fraction when keep_fraction and its reduced parts fit,
// else the nearest real. d is positive; false when it is too wide to divide
// by.
bool quotient_value(exact_integer n, exact_integer d, bool keep_fraction, normed& out)
{
    if (n.is_zero()) {
        out = keep_fraction ? normed(fraction()) : normed(floating(0.0));
        return true;
    }
    if (keep_fraction) {
        const exact_integer common = gcd(n, d);
        if (!common.is_one()) {
            n = divide_exactly(n, common);
            d = divide_exactly(d, common);
        }
        if (n.bit_length() <= exact_integer::floatingBits && d.bit_length() <= exact_integer::floatingBits) {
            out = normed(fraction(n.to_floating(), d.to_floating()));
            return true;
        }
    }
    if (d.bit_length() > quotientBits)
        return false;
    out = normed(nearest_quotient(n, d));
    return true;
}

// n (not zero) over the product of the scales. Without fractions every
// scale is a power of two, which the real takes exactly. Otherwise the
// quotient is reduced as it goes; the product can pass what the division
// takes (a Hilbert matrix's row scales multiply to thousands of bits), and
// the scales beyond that divide the real one by one.
bool determinant_value(exact_integer n, const whole_rows& w, bool keep_fraction, normed& out)
{
    if (!keep_fraction && std::none_of(w.shifts.begin(), w.shifts.end(), [](int s) { return s < 0; })) {
        int shift = 0;
        for (int s : w.shifts)
            shift += s;
        out = normed(scaled(nearest_quotient(n, exact_integer(1)), -shift));
        return true;
    }
    const std::vector<exact_integer>& scales = w.scales;
    exact_integer d(1);
    floating rest(1.0);
    bool exact = true;
    for (const exact_integer& scale : scales) {
        if (scale.is_one())
            continue;
        exact_integer s = scale;
        if (!n.is_zero()) {
            const exact_integer common = gcd(n, s);
            if (!common.is_one()) {
                n = divide_exactly(n, common);
                s = divide_exactly(s, common);
            }
        }
        if (d.bit_length() + s.bit_length() <= quotientBits) {
            d = d * s;
        } else {
            rest = multiply(rest, s.to_floating());
            exact = false;
        }
    }
    if (!quotient_value(n, d, keep_fraction && exact, out))
        return false;
    if (!exact)
        out = normed(divide(out.real(), rest));
    return true;
}

exactness wide_determinant(const normed& m, bool keep_fraction, normed& det, step_watch& watch)
{
    whole_rows w;
    if (!wide_grid(m, m.elements().size(), w))
        return exactness::unknown;
    grid<exact_integer>& g = w.g;
    const std::size_t n = g.size();
    bool negative = false;
    exact_integer previous(1);
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        while (p < n && g[p][c].is_zero())
            ++p;
        if (p == n) {
            det = keep_fraction ? normed(fraction()) : normed(floating(0.0));
            return exactness::zero;
        }
        if (p != c) {
            std::swap(g[p], g[c]);
            negative = !negative;
        }
        for (std::size_t r = c + 1; r < n; ++r) {
            if (watch.step(n - c))
                return exactness::unknown;
            if (!eliminate(g, r, c, previous))
                return exactness::unknown;
        }
        previous = g[c][c];
    }
    if (!determinant_value(negative ? -previous : previous, w, keep_fraction, det))
        return exactness::unknown;
    return exactness::nonzero;
}

exactness wide_inverse(const normed& m, bool keep_fraction, normed& inv, step_watch& watch)
{
    whole_rows w;
    if (!wide_grid(m, 2 * m.elements().size(), w))
        return exactness::unknown;
    grid<exact_integer>& g = w.g;
    const std::size_t n = g.size();
    for (std::size_t i = 0; i < n; ++i) {
        g[i].resize(2 * n);
        g[i][n + i] = exact_integer(1);
    }
    exact_integer previous(1);
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        while (p < n && g[p][c].is_zero())
            ++p;
        if (p == n)
            return exactness::zero;
        std::swap(g[p], g[c]);
        for (std::size_t r = 0; r < n; ++r) {
            if (watch.step(2 * n - c))
                return exactness::unknown;
            if (r != c && !eliminate(g, r, c, previous))
                return exactness::unknown;
        }
        previous = g[c][c];
    }
    // Element (i, j) is g[i][n + j] times the scale of row j over d; d's sign
    // goes to the numerator.
    const bool negative = previous.is_negative();
    const exact_integer d = negative ? -previous : previous;
    rows result;
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        rows row;
        row.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
            exact_integer a = negative ? -g[i][n + j] : g[i][n + j];
            exact_integer below = d;
            const exact_integer& scale = w.scales[j];
            if (!keep_fraction && w.shifts[j] >= 0) {
                // A power of two scales the real exactly.
                normed x;
                if (!quotient_value(a, below, false, x))
                    return exactness::unknown;
                row.push_back(normed(scaled(x.real(), w.shifts[j])));
                continue;
            }
            if (!scale.is_one() && !a.is_zero()) {
                const exact_integer common = gcd(scale, d);
                const exact_integer factor = divide_exactly(scale, common);
                below = divide_exactly(d, common);
                if (!fits_product(a, factor))
                    return exactness::unknown;
                a = a * factor;
            }
            row.emplace_back();
            if (!quotient_value(a, below, keep_fraction, row.back()))
                return exactness::unknown;
        }
        result.push_back(normed(std::move(row)));
    }
    inv = normed(std::move(result));
    return exactness::nonzero;
}

template <class T>
normed real_matrix(const grid<T>& g)
{
    rows result;
    for (const auto& row : g) {
        rows r;
        for (const T& x : row)
            r.push_back(normed(x));
        result.push_back(normed(std::move(r)));
    }
    return normed(std::move(result));
}

} // namespace

exactness whole_determinant(const normed& m, bool keep_fraction, normed& det, step_watch& watch)
{
    if (!keep_fraction) {
        floating x;
        const exactness known = narrow_determinant(m, x, watch);
        if (known != exactness::unknown) {
            det = normed(x);
            return known;
        }
        if (watch.stopped())
            return known;
    }
    return wide_determinant(m, keep_fraction, det, watch);
}

exactness whole_inverse(const normed& m, bool keep_fraction, normed& inv, step_watch& watch)
{
    if (!keep_fraction) {
        grid<floating> g;
        const exactness known = narrow_inverse(m, g, watch);
        if (known == exactness::nonzero)
            inv = real_matrix(g);
        if (known != exactness::unknown || watch.stopped())
            return known;
    }
    return wide_inverse(m, keep_fraction, inv, watch);
}

exactness narrow_singularity(const normed& m, step_watch& watch)
{
    floating det;
    return narrow_determinant(m, det, watch);
}

} // namespace zelk
