// Statistics built-ins over a vector of values or a vector of [x, y] pairs.
// Everything is computed with the value arithmetic, so elements of any number
// kind mix, and an error text among the elements travels into the result.
#include "engine/arithmetic.h"
#include "engine/callbacks.h"
#include "engine/evaluator.h"

using zelk::normed;
using rows = zelk::vector<zelk::normed>;

namespace {

normed real(double x)
{
    return normed(floating(x));
}

normed count(const normed& v)
{
    return real(static_cast<double>(v.elements().size()));
}

bool all_pairs(const normed& v)
{
    if (!v.is_vector())
        return false;
    for (const normed& row : v.elements())
        if (!row.is_vector() || row.elements().size() != 2)
            return false;
    return true;
}

const normed& x_of(const normed& row)
{
    return row.elements()[0];
}

const normed& y_of(const normed& row)
{
    return row.elements()[1];
}

struct sums {
    normed sx = real(0), sy = real(0), sxx = real(0), sxy = real(0), syy = real(0);
};

// False when the watch stopped the work.
bool accumulate(const normed& pairs, sums& s)
{
    step_watch watch;
    for (const normed& row : pairs.elements()) {
        if (watch.step())
            return false;
        const normed& x = x_of(row);
        const normed& y = y_of(row);
        s.sx = zelk::value_add(s.sx, x);
        s.sy = zelk::value_add(s.sy, y);
        s.sxx = zelk::value_add(s.sxx, zelk::value_multiply(x, x));
        s.sxy = zelk::value_add(s.sxy, zelk::value_multiply(x, y));
        s.syy = zelk::value_add(s.syy, zelk::value_multiply(y, y));
    }
    return true;
}

// Deviations from the mean are worked out relative to an origin c, the
// first value: e − mean = (e − c) − m with m = Σ (e − c) / n. Values equal to
// the first then deviate by exactly zero, where the rounded mean itself would
// leave noise in every deviation (three times −471.3 had a variance of
// 3.5e-125). For other data the shift changes nothing but the last bits.
//
// Σ (e − c) / n for the elements e of values, or cancelled.
normed shifted_mean(const rows& values, const normed& c)
{
    step_watch watch;
    normed s = real(0);
    for (const normed& e : values) {
        if (watch.step())
            return normed(zelk::cancelled);
        s = zelk::value_add(s, zelk::value_subtract(e, c));
    }
    return zelk::value_divide(s, real(static_cast<double>(values.size())));
}

// Σ (e − mean)², each deviation formed as above.
normed squared_deviations(const normed& v)
{
    const rows& values = v.elements();
    const normed c = values.empty() ? real(0) : values.front();
    const normed m = shifted_mean(values, c);
    if (m.is_text())
        return m;
    step_watch watch;
    normed s = real(0);
    for (const normed& e : values) {
        if (watch.step())
            return normed(zelk::cancelled);
        const normed d = zelk::value_subtract(zelk::value_subtract(e, c), m);
        s = zelk::value_add(s, zelk::value_multiply(d, d));
    }
    return s;
}

// start op e0 op e1 ... over the elements of v. An error text passes; any
// other value that is not a vector is "Invalid Type".
normed fold(const normed& v, double start, normed (*op)(const normed&, const normed&))
{
    if (v.is_text())
        return v;
    if (!v.is_vector())
        return normed(zelk::invalidType);
    step_watch watch;
    normed s = real(start);
    for (const normed& e : v.elements()) {
        if (watch.step())
            return normed(zelk::cancelled);
        s = op(s, e);
    }
    return s;
}

} // namespace

normed builtin_sum(const normed& v)
{
    return fold(v, 0, zelk::value_add);
}

normed builtin_product(const normed& v)
{
    return fold(v, 1, zelk::value_multiply);
}

normed builtin_mean(const normed& v)
{
    const normed s = builtin_sum(v);
    if (!v.is_vector())
        return s;
    return zelk::value_divide(s, count(v));
}

normed builtin_median(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector() || v.elements().empty())
        return normed(zelk::invalidType);
    const normed sorted = builtin_sort(v);
    if (sorted.is_text())
        return sorted;
    const rows& e = sorted.elements();
    const std::size_t n = e.size();
    if (n % 2 == 1)
        return e[n / 2];
    // The real 2: two integer middle values must not be halved in integers.
    return zelk::value_divide(zelk::value_add(e[n / 2 - 1], e[n / 2]), real(2));
}

normed builtin_variance(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector() || v.elements().empty())
        return normed(zelk::invalidType);
    const normed s = squared_deviations(v);
    return zelk::value_divide(s, real(static_cast<double>(v.elements().size()) - 1.0));
}

normed builtin_variancemle(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector())
        return normed(zelk::invalidType);
    return zelk::value_divide(squared_deviations(v), count(v));
}

normed builtin_covariance(const normed& pairs)
{
    if (pairs.is_text())
        return pairs;
    if (!all_pairs(pairs))
        return normed(zelk::invalidType);
    // Deviations from the means relative to the first pair, as for the
    // variance: equal coordinates deviate by exactly zero.
    const rows& values = pairs.elements();
    const normed cx = values.empty() ? real(0) : x_of(values.front());
    const normed cy = values.empty() ? real(0) : y_of(values.front());
    const normed n = count(pairs);
    step_watch watch;
    normed sx = real(0), sy = real(0);
    for (const normed& row : values) {
        if (watch.step())
            return normed(zelk::cancelled);
        sx = zelk::value_add(sx, zelk::value_subtract(x_of(row), cx));
        sy = zelk::value_add(sy, zelk::value_subtract(y_of(row), cy));
    }
    const normed mx = zelk::value_divide(sx, n);
    const normed my = zelk::value_divide(sy, n);
    normed s = real(0);
    for (const normed& row : values) {
        if (watch.step())
            return normed(zelk::cancelled);
        const normed dx = zelk::value_subtract(zelk::value_subtract(x_of(row), cx), mx);
        const normed dy = zelk::value_subtract(zelk::value_subtract(y_of(row), cy), my);
        s = zelk::value_add(s, zelk::value_multiply(dx, dy));
    }
    return zelk::value_divide(s, real(static_cast<double>(pairs.elements().size()) - 1.0));
}

normed builtin_sumxy(const normed& pairs)
{
    if (pairs.is_text())
        return pairs;
    if (!all_pairs(pairs))
        return normed(zelk::invalidType);
    step_watch watch;
    normed s = real(0);
    for (const normed& row : pairs.elements()) {
        if (watch.step())
            return normed(zelk::cancelled);
        s = zelk::value_add(s, zelk::value_multiply(x_of(row), y_of(row)));
    }
    return s;
}

normed builtin_alpha(const normed& pairs)
{
    using namespace zelk;
    if (pairs.is_text())
        return pairs;
    if (!all_pairs(pairs))
        return normed(invalidType);
    sums s;
    if (!accumulate(pairs, s))
        return normed(cancelled);
    const normed n = count(pairs);
    const normed mx = value_divide(s.sx, n);
    const normed my = value_divide(s.sy, n);
    return value_divide(value_subtract(value_multiply(my, s.sxx), value_multiply(mx, s.sxy)),
                        value_subtract(s.sxx, value_multiply(value_multiply(mx, mx), n)));
}

normed builtin_beta(const normed& pairs)
{
    using namespace zelk;
    if (pairs.is_text())
        return pairs;
    if (!all_pairs(pairs))
        return normed(invalidType);
    sums s;
    if (!accumulate(pairs, s))
        return normed(cancelled);
    const normed n = count(pairs);
    const normed mx = value_divide(s.sx, n);
    const normed my = value_divide(s.sy, n);
    return value_divide(value_subtract(s.sxy, value_multiply(value_multiply(mx, my), n)),
                        value_subtract(s.sxx, value_multiply(value_multiply(mx, mx), n)));
}

normed builtin_correlation(const normed& pairs)
{
    using namespace zelk;
    if (pairs.is_text())
        return pairs;
    if (!all_pairs(pairs))
        return normed(invalidType);
    sums s;
    if (!accumulate(pairs, s))
        return normed(cancelled);
    const normed n = count(pairs);
    const normed numerator = value_subtract(value_multiply(s.sxy, n), value_multiply(s.sx, s.sy));
    const normed spread_x = value_subtract(value_multiply(s.sxx, n), value_multiply(s.sx, s.sx));
    const normed spread_y = value_subtract(value_multiply(s.syy, n), value_multiply(s.sy, s.sy));
    return value_divide(numerator, apply_sqrt(value_multiply(spread_x, spread_y)));
}

namespace {

normed column(const normed& pairs, std::size_t which)
{
    if (pairs.is_text())
        return pairs;
    const normed t = builtin_transpose(pairs);
    if (!t.is_vector() || t.elements().size() != 2)
        return normed(zelk::invalidType);
    return t.elements()[which];
}

} // namespace

normed builtin_colx(const normed& pairs)
{
    return column(pairs, 0);
}

normed builtin_coly(const normed& pairs)
{
    return column(pairs, 1);
}
