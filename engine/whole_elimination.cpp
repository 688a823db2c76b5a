// Exact elimination, twice: fraction-free in 128-bit integers for reals and
// integers, where it is quick (Bareiss's rule keeps every element of the
// elimination a minor of the scaled matrix, so its whole numbers grow with
// the determinant, not with the number of steps), and modulo primes with
// FLINT's whole numbers of any width once those overflow or the matrix holds
// fractions.
#include "engine/whole_elimination.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>
#include <flint/ulong_extras.h>
#include <mpfr.h>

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

// ---- Whole numbers of any width: any integers, fractions of whole parts,
// and reals that are whole after a power of two. Each row is scaled by the
// least common multiple of its denominators, and the scaled matrix s is
// worked out modulo primes of 62 bits, one prime a step, until their product
// passes twice the Hadamard bound of s, which bounds its determinant and
// every minor; the residues then give the determinant and the adjugate
// exactly. The work grows with the product of the bound's bits and the
// elements' count; past wholeBudget bits the real elimination takes over.

// Whole numbers, results and residues take about this many bits at most.
constexpr double wholeBudget = 0x1p30;

// One step of the watch is worth about eight word operations here.
constexpr long wordsPerStep = 8;

// An fmpz of its own.
struct whole {
    whole() { fmpz_init(v); }
    ~whole() { fmpz_clear(v); }
    whole(const whole&) = delete;
    whole& operator=(const whole&) = delete;
    fmpz_t v;
};

struct whole_matrix {
    explicit whole_matrix(slong n) : n(n), scales(static_cast<std::size_t>(n))
    {
        fmpz_mat_init(s, n, n);
    }
    ~whole_matrix() { fmpz_mat_clear(s); }
    whole_matrix(const whole_matrix&) = delete;
    whole_matrix& operator=(const whole_matrix&) = delete;

    slong n;
    // Row i of s is row i of the matrix times scales[i].
    fmpz_mat_t s;
    std::vector<whole> scales;
};

// x as the whole number it is; false when a part is not whole.
bool whole_of(const floating& x, int shift, fmpz_t out)
{
    whole part;
    fmpz_zero(out);
    for (double p : {x.x0, x.x1, x.x2, x.x3}) {
        if (!std::isfinite(p))
            return false;
        if (p == 0.0)
            continue;
        fmpz_set_d_2exp(part.v, p, shift);
        fmpz_add(out, out, part.v);
    }
    return true;
}

// An element as n/d exactly, d positive; false when it is no such quotient
// (a decimal real, a text, a fraction of zero denominator).
bool exact_parts(const normed& e, fmpz_t n, fmpz_t d)
{
    fmpz_one(d);
    if (e.is_integer()) {
        fmpz_set_si(n, e.integer());
        return true;
    }
    if (e.is_fraction()) {
        const fraction& f = e.fraction();
        if (whole_shift(f.numerator) != 0 || whole_shift(f.denominator) != 0 || !whole_of(f.numerator, 0, n)
            || !whole_of(f.denominator, 0, d) || fmpz_is_zero(d))
            return false;
        if (fmpz_sgn(d) < 0) {
            fmpz_neg(n, n);
            fmpz_neg(d, d);
        }
        return true;
    }
    if (!e.is_real())
        return false;
    const int shift = whole_shift(e.real());
    if (shift < 0 || !whole_of(e.real(), shift, n))
        return false;
    fmpz_one(d);
    fmpz_mul_2exp(d, d, static_cast<ulong>(shift));
    return true;
}

// The scaled matrix; false when an element is not exact or the whole
// numbers pass the budget.
bool scaled_matrix(const normed& m, whole_matrix& w)
{
    const slong n = w.n;
    std::vector<whole> numerators(static_cast<std::size_t>(n));
    std::vector<whole> denominators(static_cast<std::size_t>(n));
    whole factor;
    // The bits of the Hadamard bound, as the rows come.
    double bound = 0.0;
    for (slong i = 0; i < n; ++i) {
        const vector<normed>& row = m.elements()[static_cast<std::size_t>(i)].elements();
        fmpz* scale = w.scales[static_cast<std::size_t>(i)].v;
        fmpz_one(scale);
        for (slong j = 0; j < n; ++j) {
            const auto k = static_cast<std::size_t>(j);
            if (!exact_parts(row[k], numerators[k].v, denominators[k].v))
                return false;
            fmpz_lcm(scale, scale, denominators[k].v);
        }
        flint_bitcnt_t widest = 0;
        for (slong j = 0; j < n; ++j) {
            const auto k = static_cast<std::size_t>(j);
            fmpz_divexact(factor.v, scale, denominators[k].v);
            fmpz_mul(fmpz_mat_entry(w.s, i, j), numerators[k].v, factor.v);
            widest = std::max(widest, fmpz_bits(fmpz_mat_entry(w.s, i, j)));
        }
        bound += static_cast<double>(widest) + 0.5 * std::log2(static_cast<double>(n));
        if (bound * static_cast<double>(n) * static_cast<double>(n) > wholeBudget)
            return false;
    }
    return true;
}

struct residue_matrix {
    residue_matrix(slong n, ulong p) { nmod_mat_init(a, n, n, p); }
    ~residue_matrix() { nmod_mat_clear(a); }
    residue_matrix(const residue_matrix&) = delete;
    residue_matrix& operator=(const residue_matrix&) = delete;
    nmod_mat_t a;
};

// The determinant of w.s, and with adjugate its adjugate's residues modulo
// the primes it keeps in primes (the adjugate is det times the inverse, so
// only primes that do not divide det serve). False when the watch stopped
// the work.
bool modular_elimination(const whole_matrix& w, fmpz_t det, std::vector<mp_limb_t>* primes,
                         std::vector<mp_limb_t>* adjugate, step_watch& watch)
{
    const slong n = w.n;
    whole target;
    fmpz_mat_det_bound(target.v, w.s);
    fmpz_mul_2exp(target.v, target.v, 1);
    whole modulus;
    whole adjugate_modulus;
    whole next;
    fmpz_one(modulus.v);
    fmpz_one(adjugate_modulus.v);
    fmpz_zero(det);
    // The cost of one prime: the residues of the elements, then an
    // elimination (two with the inverse).
    const long width = std::labs(fmpz_mat_max_bits(w.s));
    const long cost = (n * n * (width / 64 + 1) + n * n * n * (adjugate ? 1 : 0) + n * n * n / 3) / wordsPerStep + 1;
    if (adjugate) {
        // One prime of 62 bits for every 61 of the bound, and a few spare.
        const auto expected = static_cast<std::size_t>(fmpz_bits(target.v) / 61 + 4);
        primes->reserve(expected);
        adjugate->reserve(expected * static_cast<std::size_t>(n * n));
    }
    mp_limb_t p = UWORD(1) << 62;
    while (fmpz_cmp(modulus.v, target.v) <= 0
           || (adjugate && !fmpz_is_zero(det) && fmpz_cmp(adjugate_modulus.v, target.v) <= 0)) {
        if (watch.step(cost))
            return false;
        p = n_nextprime(p, 1);
        residue_matrix a(n, p);
        fmpz_mat_get_nmod_mat(a.a, w.s);
        const mp_limb_t r = nmod_mat_det(a.a);
        if (fmpz_cmp(modulus.v, target.v) <= 0) {
            fmpz_CRT_ui(next.v, det, modulus.v, r, p, 1);
            fmpz_swap(next.v, det);
            fmpz_mul_ui(modulus.v, modulus.v, p);
        }
        if (!adjugate || r == 0 || fmpz_cmp(adjugate_modulus.v, target.v) > 0)
            continue;
        residue_matrix inverse(n, p);
        if (!nmod_mat_inv(inverse.a, a.a))
            continue;
        nmod_mat_scalar_mul(inverse.a, inverse.a, r);
        primes->push_back(p);
        for (slong i = 0; i < n; ++i)
            for (slong j = 0; j < n; ++j)
                adjugate->push_back(nmod_mat_entry(inverse.a, i, j));
        fmpz_mul_ui(adjugate_modulus.v, adjugate_modulus.v, p);
    }
    return true;
}

// An exact real of at most 212 significant bits as the four doubles that hold
// it, each the nearest to what the ones before leave over; NaN past the range.
floating held_real(const mpfr_t x)
{
    if (mpfr_zero_p(x))
        return floating(0.0);
    double parts[4] = {};
    mpfr_t rest;
    mpfr_init2(rest, mpfr_get_prec(x));
    mpfr_set(rest, x, MPFR_RNDN);
    for (double& part : parts) {
        part = mpfr_get_d(rest, MPFR_RNDN);
        mpfr_sub_d(rest, rest, part, MPFR_RNDN);
    }
    mpfr_clear(rest);
    if (!std::isfinite(parts[0]))
        return floatingNaN;
    return floating(parts[0], parts[1], parts[2], parts[3]);
}

// n/d rounded once to the nearest real of 212 significant bits, ties to
// even; NaN past the range of reals. d is not zero.
floating nearest_real(const fmpz_t n, const fmpz_t d)
{
    if (fmpz_is_zero(n))
        return floating(0.0);
    mpfr_t a, b, q;
    mpfr_init2(a, static_cast<mpfr_prec_t>(std::max<flint_bitcnt_t>(fmpz_bits(n), 2)));
    mpfr_init2(b, static_cast<mpfr_prec_t>(std::max<flint_bitcnt_t>(fmpz_bits(d), 2)));
    mpfr_init2(q, exact_integer::floatingBits);
    fmpz_get_mpfr(a, n, MPFR_RNDN);
    fmpz_get_mpfr(b, d, MPFR_RNDN);
    mpfr_div(q, a, b, MPFR_RNDN);
    const floating x = held_real(q);
    mpfr_clears(a, b, q, static_cast<mpfr_ptr>(nullptr));
    return x;
}

// n/d (d not zero) reduced into p/q, q positive, when both reduced parts
// are below 2^212. Euclid's remainders from |d| and |n| stop as soon as one
// is below |d| / 2^212: the common divisor, which divides each of them, is
// then too small for the reduced denominator to fit. So a quotient of wide
// whole numbers costs at most a few hundred steps of long division, not a
// whole greatest common divisor.
bool narrow_fraction(const fmpz_t n, const fmpz_t d, fmpz_t p, fmpz_t q)
{
    whole a, b, r, limit;
    fmpz_abs(a.v, d);
    fmpz_sub_ui(limit.v, a.v, 1);
    fmpz_fdiv_q_2exp(limit.v, limit.v, exact_integer::floatingBits);
    fmpz_abs(b.v, n);
    while (!fmpz_is_zero(b.v)) {
        // b · 2^212 <= |d| - 1: the reduced denominator would be above 2^212.
        if (fmpz_cmp(b.v, limit.v) <= 0)
            return false;
        fmpz_fdiv_r(r.v, a.v, b.v);
        fmpz_swap(a.v, b.v);
        fmpz_swap(b.v, r.v);
    }
    fmpz_divexact(p, n, a.v);
    fmpz_divexact(q, d, a.v);
    if (fmpz_sgn(q) < 0) {
        fmpz_neg(p, p);
        fmpz_neg(q, q);
    }
    return fmpz_bits(p) <= exact_integer::floatingBits && fmpz_bits(q) <= exact_integer::floatingBits;
}

// n/d (d not zero) as a value: the reduced fraction when keep_fraction and
// its parts are whole numbers below 2^212, else the nearest real.
normed quotient_value(const fmpz_t n, const fmpz_t d, bool keep_fraction)
{
    if (fmpz_is_zero(n))
        return keep_fraction ? normed(fraction()) : normed(floating(0.0));
    whole p, q;
    if (keep_fraction && narrow_fraction(n, d, p.v, q.v)) {
        whole one;
        fmpz_one(one.v);
        return normed(fraction(nearest_real(p.v, one.v), nearest_real(q.v, one.v)));
    }
    return normed(nearest_real(n, d));
}

exactness wide_determinant(const normed& m, bool keep_fraction, normed& det, step_watch& watch)
{
    whole_matrix w(static_cast<slong>(m.elements().size()));
    whole d;
    if (!scaled_matrix(m, w) || !modular_elimination(w, d.v, nullptr, nullptr, watch))
        return exactness::unknown;
    if (fmpz_is_zero(d.v)) {
        det = keep_fraction ? normed(fraction()) : normed(floating(0.0));
        return exactness::zero;
    }
    whole scale;
    fmpz_one(scale.v);
    for (const whole& s : w.scales)
        fmpz_mul(scale.v, scale.v, s.v);
    det = quotient_value(d.v, scale.v, keep_fraction);
    return exactness::nonzero;
}

// The inverse is the adjugate of s over det(s), times the scale of row j in
// column j.
exactness wide_inverse(const normed& m, bool keep_fraction, normed& inv, step_watch& watch)
{
    const slong n = static_cast<slong>(m.elements().size());
    whole_matrix w(n);
    whole d;
    std::vector<mp_limb_t> primes;
    std::vector<mp_limb_t> residues;
    if (!scaled_matrix(m, w) || !modular_elimination(w, d.v, &primes, &residues, watch))
        return exactness::unknown;
    if (fmpz_is_zero(d.v))
        return exactness::zero;
    const auto count = static_cast<slong>(primes.size());
    const auto entries = static_cast<std::size_t>(n * n);
    fmpz_comb_t comb;
    fmpz_comb_temp_t temp;
    fmpz_comb_init(comb, primes.data(), count);
    fmpz_comb_temp_init(temp, comb);
    std::vector<mp_limb_t> own(primes.size());
    whole element;
    whole numerator;
    // Each element: its residues joined into a whole number of about count
    // limbs, then a quotient (and a common divisor) of two such numbers.
    const long cost = count * 16 / wordsPerStep + 1;
    rows result;
    result.reserve(static_cast<std::size_t>(n));
    bool stopped = false;
    for (slong i = 0; i < n && !stopped; ++i) {
        rows row;
        row.reserve(static_cast<std::size_t>(n));
        for (slong j = 0; j < n; ++j) {
            if (watch.step(cost)) {
                stopped = true;
                break;
            }
            const auto e = static_cast<std::size_t>(i * n + j);
            for (std::size_t k = 0; k < primes.size(); ++k)
                own[k] = residues[k * entries + e];
            fmpz_multi_CRT_ui(element.v, own.data(), comb, temp, 1);
            fmpz_mul(numerator.v, element.v, w.scales[static_cast<std::size_t>(j)].v);
            row.push_back(quotient_value(numerator.v, d.v, keep_fraction));
        }
        result.push_back(normed(std::move(row)));
    }
    fmpz_comb_temp_clear(temp);
    fmpz_comb_clear(comb);
    if (stopped)
        return exactness::unknown;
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
