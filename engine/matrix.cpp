// Matrix kernels. Shapes are checked before any element is touched, so rows
// of unequal length are refused instead of read past their end.
#include "engine/matrix.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/arithmetic.h"
#include "engine/evaluator.h"
#include "engine/real_product.h"
#include "engine/whole_elimination.h"

namespace zelk {

namespace {

using rows = vector<normed>;

// Whether m is a vector of n rows that are all vectors of n elements.
bool is_square(const normed& m)
{
    if (!m.is_vector())
        return false;
    const std::size_t n = m.elements().size();
    for (const normed& row : m.elements())
        if (!row.is_vector() || row.elements().size() != n)
            return false;
    return true;
}

enum class element_kinds { exact, real, text, nested };

// What elimination can do with the elements of a square matrix: exact
// fractions, reals, or nothing (an error text to pass on, or a vector).
element_kinds classify(const normed& m, const normed** first_text, bool* any_fraction)
{
    bool real = false;
    *any_fraction = false;
    for (const normed& row : m.elements())
        for (const normed& e : row.elements()) {
            if (e.is_text()) {
                *first_text = &e;
                return element_kinds::text;
            }
            if (e.is_vector())
                return element_kinds::nested;
            real = real || e.is_real();
            *any_fraction = *any_fraction || e.is_fraction();
        }
    return real ? element_kinds::real : element_kinds::exact;
}

template <class T>
using grid = std::vector<std::vector<T>>;

// The elements of m for elimination, each converted by convert.
template <class T>
grid<T> grid_of(const normed& m, T (*convert)(const normed&))
{
    grid<T> g;
    for (const normed& row : m.elements()) {
        g.emplace_back();
        for (const normed& e : row.elements())
            g.back().push_back(convert(e));
    }
    return g;
}

// Exact elimination steps, spelled like the real ones. A step whose result
// is too wide to be a fraction gives an infinite numerator, which
// `representable` below refuses.
fraction exact_step(const fraction_result& r)
{
    if (r.exact)
        return r.value;
    fraction wide;
    wide.numerator = floatingInf;
    return wide;
}

bool is_zero(const fraction& x) { return x.is_zero(); }
bool is_zero(const floating& x) { return x.x0 == 0.0; }
fraction one(const fraction&) { return fraction(floating(1.0), floating(1.0)); }
fraction times(const fraction& a, const fraction& b) { return exact_step(exact_product(a, b)); }
fraction minus(const fraction& a, const fraction& b) { return exact_step(exact_difference(a, b)); }
fraction over(const fraction& a, const fraction& b) { return exact_step(exact_quotient(a, b)); }
fraction flip(const fraction& a) { return -a; }

// Exact elimination takes the first non-zero pivot.
std::size_t pivot_row(const grid<fraction>& g, std::size_t c)
{
    for (std::size_t r = c; r < g.size(); ++r)
        if (!is_zero(g[r][c]))
            return r;
    return g.size();
}

// Exact elimination is only exact while every product of two parts fits the
// 212 bits of `floating`; beyond that the reals do as well, much faster.
constexpr double exactLimit = 0x1p100;

bool representable(const fraction& x)
{
    return std::fabs(x.numerator.x0) < exactLimit && std::fabs(x.denominator.x0) < exactLimit;
}

// The determinant by exact elimination; false when its parts grew too large
// or the watch stopped the work.
bool eliminate_determinant(grid<fraction> g, fraction& det, step_watch& watch)
{
    const std::size_t n = g.size();
    det = one(fraction());
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t p = pivot_row(g, c);
        if (p == n) {
            det = fraction();
            return true;
        }
        if (p != c) {
            std::swap(g[p], g[c]);
            det = flip(det);
        }
        det = times(det, g[c][c]);
        if (!representable(det))
            return false;
        for (std::size_t r = c + 1; r < n; ++r) {
            if (watch.step(n - c))
                return false;
            if (is_zero(g[r][c]))
                continue;
            const fraction factor = over(g[r][c], g[c][c]);
            if (!representable(factor))
                return false;
            for (std::size_t k = c; k < n; ++k) {
                g[r][k] = minus(g[r][k], times(factor, g[c][k]));
                if (!representable(g[r][k]))
                    return false;
            }
        }
    }
    return true;
}

enum class inversion { done, singular, too_large, stopped };

// Gauss-Jordan on [g | I], exactly.
inversion eliminate_inverse(grid<fraction> g, grid<fraction>& inv, step_watch& watch)
{
    const std::size_t n = g.size();
    inv.assign(n, std::vector<fraction>(n, fraction()));
    for (std::size_t i = 0; i < n; ++i)
        inv[i][i] = one(fraction());
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t p = pivot_row(g, c);
        if (p == n)
            return inversion::singular;
        std::swap(g[p], g[c]);
        std::swap(inv[p], inv[c]);
        const fraction pivot = g[c][c];
        for (std::size_t k = 0; k < n; ++k) {
            g[c][k] = over(g[c][k], pivot);
            inv[c][k] = over(inv[c][k], pivot);
            if (!representable(g[c][k]) || !representable(inv[c][k]))
                return inversion::too_large;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (watch.step(n))
                return inversion::stopped;
            if (r == c || is_zero(g[r][c]))
                continue;
            const fraction factor = g[r][c];
            for (std::size_t k = 0; k < n; ++k) {
                g[r][k] = minus(g[r][k], times(factor, g[c][k]));
                inv[r][k] = minus(inv[r][k], times(factor, inv[c][k]));
                if (!representable(g[r][k]) || !representable(inv[r][k]))
                    return inversion::too_large;
            }
        }
    }
    return inversion::done;
}

// Real elimination keeps, beside each element, a bound on the size of the
// terms that were summed into it. Cancellation leaves rounding noise of
// about 2^-212 of that bound, so an element within noiseScale * n of it is
// taken for zero: a singular matrix then stays singular instead of dividing
// by its noise (which showed entries near 1e64), while a matrix whose rows
// are merely small keeps its pivots, since the bound scales with each row.
constexpr double noiseScale = 0x1p-200;

struct real_grid {
    grid<floating> values;
    grid<double> bounds;
    double noise = 0.0;
};

real_grid real_grid_of(const normed& m, bool with_tolerance)
{
    real_grid g;
    g.values = grid_of<floating>(m, to_floating);
    for (const auto& row : g.values) {
        g.bounds.emplace_back();
        for (const floating& x : row)
            g.bounds.back().push_back(std::fabs(x.x0));
    }
    g.noise = with_tolerance ? noiseScale * static_cast<double>(g.values.size()) : 0.0;
    return g;
}

bool vanished(const real_grid& g, std::size_t r, std::size_t c)
{
    return std::fabs(g.values[r][c].x0) <= g.noise * g.bounds[r][c];
}

// Partial pivoting: the largest element that is not noise, to keep the
// rounding small.
std::size_t pivot_row(const real_grid& g, std::size_t c)
{
    const std::size_t n = g.values.size();
    std::size_t best = n;
    floating size(0.0);
    for (std::size_t r = c; r < n; ++r) {
        if (vanished(g, r, c))
            continue;
        const floating a = abs(g.values[r][c]);
        if (best == n || a > size || isnan(a)) {
            best = r;
            size = a;
        }
    }
    return best;
}

// Row r less factor times row c, from column `from` on, with their bounds.
void subtract_row(real_grid& g, std::size_t r, std::size_t c, const floating& factor, std::size_t from)
{
    const double f = std::fabs(factor.x0);
    for (std::size_t k = from; k < g.values.size(); ++k) {
        g.values[r][k] = subtract(g.values[r][k], multiply(factor, g.values[c][k]));
        g.bounds[r][k] += f * g.bounds[c][k];
    }
}

// The determinant by real elimination; NaN once the watch stopped the work.
floating eliminate_determinant(real_grid g, step_watch& watch)
{
    const std::size_t n = g.values.size();
    floating det(1.0);
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t p = pivot_row(g, c);
        if (p == n)
            return floating(0.0);
        if (p != c) {
            std::swap(g.values[p], g.values[c]);
            std::swap(g.bounds[p], g.bounds[c]);
            det = negate(det);
        }
        det = multiply(det, g.values[c][c]);
        for (std::size_t r = c + 1; r < n; ++r) {
            if (watch.step(n - c))
                return floating();
            if (!is_zero(g.values[r][c]))
                subtract_row(g, r, c, divide(g.values[r][c], g.values[c][c]), c);
        }
    }
    return det;
}

// Gauss-Jordan on [g | I]; false when a pivot vanished or the watch stopped
// the work.
bool eliminate_inverse(real_grid g, grid<floating>& inv, step_watch& watch)
{
    const std::size_t n = g.values.size();
    inv.assign(n, std::vector<floating>(n, floating(0.0)));
    for (std::size_t i = 0; i < n; ++i)
        inv[i][i] = floating(1.0);
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t p = pivot_row(g, c);
        if (p == n)
            return false;
        std::swap(g.values[p], g.values[c]);
        std::swap(g.bounds[p], g.bounds[c]);
        std::swap(inv[p], inv[c]);
        const floating pivot = g.values[c][c];
        const double size = std::fabs(pivot.x0);
        for (std::size_t k = 0; k < n; ++k) {
            g.values[c][k] = divide(g.values[c][k], pivot);
            g.bounds[c][k] /= size;
            inv[c][k] = divide(inv[c][k], pivot);
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (watch.step(2 * n))
                return false;
            if (r == c || is_zero(g.values[r][c]))
                continue;
            const floating factor = g.values[r][c];
            subtract_row(g, r, c, factor, 0);
            for (std::size_t k = 0; k < n; ++k)
                inv[r][k] = subtract(inv[r][k], multiply(factor, inv[c][k]));
        }
    }
    return true;
}

normed as_value(const fraction& x, bool keep_fraction)
{
    return keep_fraction ? normed(x) : normed(x.to_floating());
}

normed as_value(const floating& x, bool)
{
    return normed(x);
}

template <class T>
normed grid_value(const grid<T>& g, bool keep_fraction)
{
    rows result;
    for (const auto& row : g) {
        rows r;
        for (const T& x : row)
            r.push_back(as_value(x, keep_fraction));
        result.push_back(normed(std::move(r)));
    }
    return normed(std::move(result));
}

// The identity pattern in the shape of a (rows may differ in length); a plain
// vector gives 1 for every element, as an element-wise power 0 would.
normed power_zero(const normed& a)
{
    std::size_t nested = 0;
    for (const normed& e : a.elements())
        nested += e.is_vector() ? 1 : 0;
    rows result;
    if (nested == 0) {
        result.assign(a.elements().size(), normed(1LL));
        return normed(std::move(result));
    }
    if (nested != a.elements().size())
        return normed(invalidType);
    for (std::size_t r = 0; r < a.elements().size(); ++r) {
        rows row;
        for (std::size_t c = 0; c < a.elements()[r].elements().size(); ++c)
            row.push_back(normed(c == r ? 1LL : 0LL));
        result.push_back(normed(std::move(row)));
    }
    return normed(std::move(result));
}

// An integral, non-negative real below 2^63 as an unsigned count; false when
// it does not fit.
bool exponent_count(const floating& e, std::uint64_t& n)
{
    if (!(e.x0 >= 0.0 && e.x0 < 9223372036854775808.0))
        return false;
    __int128 sum = 0;
    for (double part : {e.x0, e.x1, e.x2, e.x3}) {
        if (!(part > -9223372036854775808.0 && part < 9223372036854775808.0))
            return false;
        sum += static_cast<long long>(part);
    }
    if (sum < 0 || sum > static_cast<__int128>(INT64_MAX))
        return false;
    n = static_cast<std::uint64_t>(sum);
    return true;
}

// A copy of v, asking the watch by the element: a vector of millions.
normed copy_watched(const normed& v)
{
    if (!v.is_vector())
        return v;
    step_watch watch;
    rows copy;
    copy.reserve(v.elements().size());
    for (const normed& e : v.elements()) {
        if (watch.step())
            return normed(cancelled);
        copy.push_back(e);
    }
    return normed(std::move(copy));
}

} // namespace

normed make_matrix(std::size_t n, const normed& row)
{
    return normed(rows(n, row));
}

normed matrix_minor(const normed& m, std::size_t p, std::size_t q)
{
    if (!m.is_vector())
        return normed(invalidType);
    rows result;
    for (std::size_t i = 0; i < m.elements().size(); ++i) {
        const normed& row = m.elements()[i];
        if (!row.is_vector())
            return normed(invalidType);
        if (i == p)
            continue;
        rows r;
        for (std::size_t j = 0; j < row.elements().size(); ++j)
            if (j != q)
                r.push_back(row.elements()[j]);
        result.push_back(normed(std::move(r)));
    }
    return normed(std::move(result));
}

normed matrix_product(const normed& a, const normed& b)
{
    if (!is_matrix(a) || !is_matrix(b))
        return normed(invalidType);
    const rows& x = a.elements();
    const rows& y = b.elements();
    const std::size_t n = x.front().elements().size();
    const std::size_t p = y.front().elements().size();
    if (y.size() != n)
        return normed(invalidType);
    // One walk over the rows for their shape and their kinds, asking the
    // watch: a factor can have millions of rows.
    step_watch watch;
    bool real = true;
    for (const rows* m : {&x, &y}) {
        const std::size_t width = m == &x ? n : p;
        for (const normed& row : *m) {
            if (watch.step(static_cast<long>(width)))
                return normed(cancelled);
            if (!row.is_vector() || row.elements().size() != width)
                return normed(invalidType);
            for (const normed& e : row.elements())
                real = real && e.is_real();
        }
    }
    if (real)
        return real_matrix_product(x, y);
    rows result;
    result.reserve(x.size());
    for (const normed& row : x) {
        rows r;
        r.reserve(p);
        for (std::size_t j = 0; j < p; ++j) {
            normed sum(0LL);
            for (std::size_t k = 0; k < n; ++k)
                sum = value_add(sum, value_multiply(row.elements()[k], y[k].elements()[j]));
            // An element of a matrix is a matrix's own product, which may
            // have been stopped.
            if (watch.step(n) || (sum.is_text() && sum.text() == cancelled))
                return normed(cancelled);
            r.push_back(std::move(sum));
        }
        result.push_back(normed(std::move(r)));
    }
    return normed(std::move(result));
}

normed matrix_quotient(const normed& a, const normed& b)
{
    const normed inv = inverse(b);
    if (inv.is_text())
        return inv;
    return matrix_product(a, inv);
}

normed matrix_power(const normed& a, const floating& exponent)
{
    if (!a.is_vector())
        return normed(invalidType);
    if (!is_integral(exponent) || exponent < floating(-1.0))
        return normed(invalidType);
    if (exponent == floating(-1.0))
        return inverse(a);
    if (exponent.x0 == 0.0)
        return power_zero(a);
    std::uint64_t n = 0;
    if (!exponent_count(exponent, n))
        return normed(outOfRange);
    // Repeated squaring: powers of one matrix commute, so the order of the
    // products does not matter. The operand is read where it stands, and a
    // square is moved into the result where it is not needed again: a
    // vector of millions of elements is not copied.
    const normed* base = &a;
    normed square;
    const normed* first = nullptr;  // the product so far, until one is made
    normed result;
    while (n > 0) {
        if (n & 1) {
            if (first == nullptr && base == &a) {
                first = &a;
            } else {
                if (first != nullptr)
                    result = apply_binary(builtin_multiply, *first, *base);
                else if (n == 1)
                    result = std::move(square);
                else
                    result = square;
                if (result.is_text())
                    return result;
                first = &result;
            }
        }
        n >>= 1;
        if (n > 0) {
            square = apply_binary(builtin_multiply, *base, *base);
            if (square.is_text())
                return square;
            base = &square;
        }
    }
    if (first == &a)
        return copy_watched(a);
    return result;
}

normed determinant(const normed& m)
{
    if (!m.is_vector())
        return normed(invalidType);
    if (m.elements().empty())
        return normed(floating(0.0));
    if (!is_square(m))
        return normed(invalidType);
    if (m.elements().size() == 1)
        return m.elements().front().elements().front();
    const normed* text = nullptr;
    bool any_fraction = false;
    step_watch watch;
    // Results are fractions only where no real took part, as in the
    // arithmetic.
    bool keep_fraction = false;
    switch (classify(m, &text, &any_fraction)) {
    case element_kinds::text:
        return *text;
    case element_kinds::nested:
        return normed(invalidType);
    case element_kinds::exact: {
        keep_fraction = any_fraction;
        fraction det;
        if (eliminate_determinant(grid_of<fraction>(m, to_fraction), det, watch))
            return as_value(det, any_fraction);
        if (watch.stopped())
            return normed(cancelled);
        break;
    }
    case element_kinds::real:
        break;
    }
    normed exact;
    if (whole_determinant(m, keep_fraction, exact, watch) != exactness::unknown)
        return exact;
    if (watch.stopped())
        return normed(cancelled);
    const floating det = eliminate_determinant(real_grid_of(m, true), watch);
    return watch.stopped() ? normed(cancelled) : normed(det);
}

normed adjugate(const normed& m)
{
    if (!is_square(m) || m.elements().empty())
        return normed(invalidType);
    const std::size_t n = m.elements().size();
    if (n == 1)
        return normed(rows{normed(rows{normed(1LL)})});
    rows result(n, normed(rows(n)));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            normed c = determinant(matrix_minor(m, i, j));
            if (c.is_text() && c.text() == cancelled)
                return c;
            if ((i + j) % 2 == 1)
                c = apply_unary(builtin_negate, c);
            result[j].elements()[i] = std::move(c);
        }
    return normed(std::move(result));
}

normed inverse(const normed& m)
{
    if (!is_square(m) || m.elements().empty())
        return normed(invalidType);
    const normed* text = nullptr;
    bool any_fraction = false;
    step_watch watch;
    bool keep_fraction = false;
    switch (classify(m, &text, &any_fraction)) {
    case element_kinds::text:
        return *text;
    case element_kinds::nested:
        return normed(invalidType);
    case element_kinds::exact: {
        keep_fraction = any_fraction;
        grid<fraction> inv;
        const inversion done = eliminate_inverse(grid_of<fraction>(m, to_fraction), inv, watch);
        if (done == inversion::stopped)
            return normed(cancelled);
        if (done == inversion::singular)
            return normed(invalidType);
        if (done == inversion::done)
            return grid_value(inv, any_fraction);
        break;
    }
    case element_kinds::real:
        break;
    }
    normed exact;
    const exactness whole = whole_inverse(m, keep_fraction, exact, watch);
    if (watch.stopped())
        return normed(cancelled);
    if (whole == exactness::zero)
        return normed(invalidType);
    if (whole == exactness::nonzero)
        return exact;
    const exactness known = narrow_singularity(m, watch);
    if (watch.stopped())
        return normed(cancelled);
    if (known == exactness::zero)
        return normed(invalidType);
    grid<floating> inv;
    const bool inverted = eliminate_inverse(real_grid_of(m, known == exactness::unknown), inv, watch);
    if (watch.stopped())
        return normed(cancelled);
    if (!inverted)
        return normed(invalidType);
    for (const auto& row : inv)
        for (const floating& x : row)
            if (!isfinite(x))
                return normed(invalidType);
    return grid_value(inv, false);
}

normed euclidean_norm(const normed& v)
{
    step_watch watch;
    // Reals and integers go through hypot, which scales huge and tiny ones
    // before their squares leave the range (an integer squared as an integer
    // would wrap). Fractions are squared exactly, unless the largest element
    // is a real that hypot would scale: then all go through hypot.
    bool realsAndIntegers = true, allNumbers = true;
    for (const normed& e : v.elements()) {
        if (watch.step())
            return normed(cancelled);
        realsAndIntegers = realsAndIntegers && (e.is_real() || e.is_integer());
        allNumbers = allNumbers && e.is_number();
    }
    // Integers and fractions lie within the band, so only a huge real, or a
    // tiny one beside nothing else, is the largest element outside it.
    bool scaled = false;
    if (!realsAndIntegers && allNumbers) {
        bool otherNonzero = false;
        double largestReal = 0.0;
        for (const normed& e : v.elements()) {
            if (watch.step())
                return normed(cancelled);
            if (e.is_real())
                largestReal = std::fmax(largestReal, std::fabs(e.real().x0));
            else
                otherNonzero = otherNonzero || (e.is_integer() ? e.integer() != 0 : !e.fraction().is_zero());
        }
        scaled = largestReal > hypotUnscaledAbove
                 || (largestReal != 0.0 && largestReal < hypotUnscaledBelow && !otherNonzero);
    }
    if (realsAndIntegers || (allNumbers && scaled)) {
        std::vector<floating> values;
        values.reserve(v.elements().size());
        for (const normed& e : v.elements()) {
            if (watch.step())
                return normed(cancelled);
            values.push_back(e.is_real() ? e.real() : to_floating(e));
        }
        // Ten million squares in quad precision take a second: the sum
        // counts them with the watch too.
        const floating length = hypot(values.data(), values.size(),
                                      [&watch] { return watch.step(static_cast<long>(hypotStopInterval)); });
        return watch.stopped() ? normed(cancelled) : normed(length);
    }
    normed sum{floating(0.0)};
    for (const normed& e : v.elements()) {
        if (watch.step())
            return normed(cancelled);
        if (e.is_integer()) {
            const floating x = integer_to_floating(e.integer());
            sum = value_add(sum, normed(multiply(x, x)));
        } else {
            sum = value_add(sum, value_multiply(e, e));
        }
    }
    return apply_sqrt(sum);
}

} // namespace zelk
