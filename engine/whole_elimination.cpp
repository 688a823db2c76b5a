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

#include <gmp.h>
#include <flint/nmod_mat.h>
#include <flint/ulong_extras.h>

#include "engine/exact_integer.h"
#include "engine/fraction.h"
#include "engine/library_memory.h"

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
// exactly. The work has no bound of its own: Cancel stops it, and where the
// memory runs out (inside GMP or FLINT too) it ends by std::bad_alloc with
// every block it took given back. Its numbers are GMP's, its residues
// FLINT's word-sized ones, all inside one library_memory scope.

// One step of the watch is worth about eight word operations here.
constexpr long wordsPerStep = 8;

// Whole numbers of the scope's, cleared with it unless it failed, when the
// scope takes their memory back itself.
class numbers {
public:
    numbers(library_memory& memory, std::size_t count) : memory_(memory), v_(count)
    {
        memory.run([&] {
            for (__mpz_struct& x : v_)
                mpz_init(&x);
        });
    }
    ~numbers()
    {
        if (!memory_.failed())
            for (__mpz_struct& x : v_)
                mpz_clear(&x);
    }
    numbers(const numbers&) = delete;
    numbers& operator=(const numbers&) = delete;
    mpz_ptr operator[](std::size_t i) { return &v_[i]; }
    std::size_t size() const { return v_.size(); }

private:
    library_memory& memory_;
    std::vector<__mpz_struct> v_;
};

// A square matrix of residues modulo p, the same way.
struct residue_matrix {
    residue_matrix(library_memory& memory, slong n, mp_limb_t p) : memory_(memory)
    {
        memory.run([&] { nmod_mat_init(a, n, n, p); });
    }
    ~residue_matrix()
    {
        if (!memory_.failed())
            nmod_mat_clear(a);
    }
    residue_matrix(const residue_matrix&) = delete;
    residue_matrix& operator=(const residue_matrix&) = delete;
    library_memory& memory_;
    nmod_mat_t a;
};

struct scaled_rows {
    scaled_rows(library_memory& memory, std::size_t n) : n(n), s(memory, n * n), scales(memory, n) {}
    std::size_t n;
    // Row i of s (s[i * n + j]) is row i of the matrix times scales[i].
    numbers s;
    numbers scales;
};

// x · 2^shift as the whole number it is into out, part by part; false when
// a part is not whole. GMP calls only: for a library_memory run.
bool whole_of(const floating& x, int shift, mpz_ptr out, mpz_ptr part)
{
    mpz_set_ui(out, 0);
    for (double p : {x.x0, x.x1, x.x2, x.x3}) {
        if (!std::isfinite(p))
            return false;
        if (p == 0.0)
            continue;
        int exponent = 0;
        auto mantissa = static_cast<std::int64_t>(std::ldexp(std::frexp(p, &exponent), 53));
        long power = static_cast<long>(exponent) - 53 + shift;
        while (power < 0 && mantissa % 2 == 0) {
            mantissa /= 2;
            ++power;
        }
        if (power < 0)
            return false;
        mpz_set_si(part, static_cast<long>(mantissa));
        mpz_mul_2exp(part, part, static_cast<mp_bitcnt_t>(power));
        mpz_add(out, out, part);
    }
    return true;
}

// An element as n/d exactly, d positive; false when it is no such quotient
// (a decimal real, a text, a fraction of zero denominator).
bool exact_parts(const normed& e, mpz_ptr n, mpz_ptr d, mpz_ptr part)
{
    mpz_set_ui(d, 1);
    if (e.is_integer()) {
        mpz_set_si(n, static_cast<long>(e.integer()));
        return true;
    }
    if (e.is_fraction()) {
        const fraction& f = e.fraction();
        if (whole_shift(f.numerator) != 0 || whole_shift(f.denominator) != 0 || !whole_of(f.numerator, 0, n, part)
            || !whole_of(f.denominator, 0, d, part) || mpz_sgn(d) == 0)
            return false;
        if (mpz_sgn(d) < 0) {
            mpz_neg(n, n);
            mpz_neg(d, d);
        }
        return true;
    }
    if (!e.is_real())
        return false;
    const int shift = whole_shift(e.real());
    if (shift < 0 || !whole_of(e.real(), shift, n, part))
        return false;
    mpz_mul_2exp(d, d, static_cast<mp_bitcnt_t>(shift));
    return true;
}

// The scaled matrix; false when an element is not exact.
bool scale_rows(const normed& m, scaled_rows& w, library_memory& memory)
{
    const std::size_t n = w.n;
    numbers numerators(memory, n);
    numbers denominators(memory, n);
    numbers factor(memory, 2);
    bool exact = true;
    for (std::size_t i = 0; i < n && exact; ++i) {
        const vector<normed>& row = m.elements()[i].elements();
        memory.run([&] {
            mpz_ptr scale = w.scales[i];
            mpz_set_ui(scale, 1);
            for (std::size_t j = 0; j < n && exact; ++j) {
                exact = exact_parts(row[j], numerators[j], denominators[j], factor[1]);
                if (exact)
                    mpz_lcm(scale, scale, denominators[j]);
            }
            for (std::size_t j = 0; j < n && exact; ++j) {
                mpz_divexact(factor[0], scale, denominators[j]);
                mpz_mul(w.s[i * n + j], numerators[j], factor[0]);
            }
        });
    }
    return exact;
}

// x mod p, at once for a number of one limb.
mp_limb_t residue(mpz_srcptr x, mp_limb_t p)
{
    if (mpz_size(x) > 1)
        return mpz_fdiv_ui(x, p);
    const mp_limb_t r = mpz_getlimbn(x, 0) % p;
    return mpz_sgn(x) < 0 && r != 0 ? p - r : r;
}

mp_limb_t mulmod(mp_limb_t a, mp_limb_t b, mp_limb_t p)
{
    return static_cast<mp_limb_t>(static_cast<unsigned __int128>(a) * b % p);
}

// x ≡ x (mod modulus) and ≡ r (mod p), in the symmetric range of modulus·p;
// modulus becomes modulus·p.
void join_residue(mpz_ptr x, mpz_ptr modulus, mp_limb_t r, mp_limb_t p, mpz_ptr step)
{
    const mp_limb_t have = mpz_fdiv_ui(x, p);
    const mp_limb_t c = mulmod((r + p - have) % p, n_invmod(mpz_fdiv_ui(modulus, p), p), p);
    mpz_mul_ui(step, modulus, c);
    mpz_add(x, x, step);
    mpz_mul_ui(modulus, modulus, p);
    mpz_mul_2exp(step, x, 1);
    if (mpz_cmp(step, modulus) > 0)
        mpz_sub(x, x, modulus);
}

// The determinant of w.s, and with adjugate its adjugate's residues modulo
// the primes it keeps in primes (the adjugate is det times the inverse, so
// only primes that do not divide det serve). False when the watch stopped
// the work.
bool modular_elimination(scaled_rows& w, mpz_ptr det, std::vector<mp_limb_t>* primes,
                         std::vector<mp_limb_t>* adjugate, step_watch& watch, library_memory& memory)
{
    const auto n = static_cast<slong>(w.n);
    const std::size_t count = w.n * w.n;
    numbers t(memory, 4);
    mpz_ptr target = t[0], modulus = t[1], adjugate_modulus = t[2], step = t[3];
    std::size_t width = 0;
    // Hadamard's bound: the product of the rows' lengths, each rounded up.
    memory.run([&] {
        mpz_set_ui(target, 1);
        for (std::size_t i = 0; i < w.n; ++i) {
            mpz_set_ui(modulus, 0);
            for (std::size_t j = 0; j < w.n; ++j) {
                mpz_addmul(modulus, w.s[i * w.n + j], w.s[i * w.n + j]);
                width = std::max(width, mpz_sizeinbase(w.s[i * w.n + j], 2));
            }
            mpz_sqrtrem(modulus, step, modulus);
            if (mpz_sgn(step) != 0)
                mpz_add_ui(modulus, modulus, 1);
            mpz_mul(target, target, modulus);
        }
        mpz_mul_2exp(target, target, 1);
        mpz_set_ui(modulus, 1);
        mpz_set_ui(adjugate_modulus, 1);
        mpz_set_ui(det, 0);
    });
    // The cost of one prime: the residues of the elements, then an
    // elimination (two with the inverse).
    const long cost = (n * n * (static_cast<long>(width) / 64 + 1) + n * n * n * (adjugate ? 1 : 0) + n * n * n / 3)
                          / wordsPerStep
                      + 1;
    if (adjugate) {
        // One prime of 62 bits for every 61 of the bound, and a few spare.
        const auto expected = mpz_sizeinbase(target, 2) / 61 + 4;
        memory.expect((expected + expected * count) * sizeof(mp_limb_t));
        primes->reserve(expected);
        adjugate->reserve(expected * count);
    }
    mp_limb_t p = UWORD(1) << 62;
    while (mpz_cmp(modulus, target) <= 0
           || (adjugate && mpz_sgn(det) != 0 && mpz_cmp(adjugate_modulus, target) <= 0)) {
        if (watch.step(cost))
            return false;
        memory.run([&] { p = n_nextprime(p, 1); });
        residue_matrix a(memory, n, p);
        mp_limb_t r = 0;
        memory.run([&] {
            for (slong i = 0; i < n; ++i)
                for (slong j = 0; j < n; ++j)
                    nmod_mat_entry(a.a, i, j) = residue(w.s[static_cast<std::size_t>(i * n + j)], p);
            r = nmod_mat_det(a.a);
            if (mpz_cmp(modulus, target) <= 0)
                join_residue(det, modulus, r, p, step);
        });
        if (!adjugate || r == 0 || mpz_cmp(adjugate_modulus, target) > 0)
            continue;
        residue_matrix inverse(memory, n, p);
        int regular = 0;
        memory.run([&] {
            regular = nmod_mat_inv(inverse.a, a.a);
            if (regular)
                nmod_mat_scalar_mul(inverse.a, inverse.a, r);
        });
        if (!regular)
            continue;
        primes->push_back(p);
        for (slong i = 0; i < n; ++i)
            for (slong j = 0; j < n; ++j)
                adjugate->push_back(nmod_mat_entry(inverse.a, i, j));
        memory.run([&] { mpz_mul_ui(adjugate_modulus, adjugate_modulus, p); });
    }
    return true;
}

// The nearest double to x · 2^e, ties to even (subnormals rounded once, at
// their own last bit); infinite past the range. part is scratch.
double nearest_double(mpz_srcptr x, long e, mpz_ptr part)
{
    if (mpz_sgn(x) == 0)
        return 0.0;
    const bool negative = mpz_sgn(x) < 0;
    mpz_abs(part, x);
    const auto bits = static_cast<long>(mpz_sizeinbase(part, 2));
    const long top = bits + e; // |x| · 2^e lies in [2^(top-1), 2^top)
    if (top > 1024)
        return negative ? -HUGE_VAL : HUGE_VAL;
    // The bits a double keeps there: 53, fewer among the subnormals.
    const long kept = std::min(53L, top + 1074);
    if (kept < 0)
        return negative ? -0.0 : 0.0;
    const long dropped = bits - kept;
    double magnitude = 0;
    if (dropped <= 0) {
        magnitude = std::ldexp(static_cast<double>(mpz_get_ui(part)), static_cast<int>(e));
    } else {
        // Half to even on the first dropped bit and the ones below it.
        const bool half = mpz_tstbit(part, static_cast<mp_bitcnt_t>(dropped - 1)) != 0;
        const bool below = half && mpz_scan1(part, 0) < static_cast<mp_bitcnt_t>(dropped - 1);
        mpz_tdiv_q_2exp(part, part, static_cast<mp_bitcnt_t>(dropped));
        std::uint64_t m = mpz_get_ui(part);
        if (half && (below || (m & 1) != 0))
            ++m;
        magnitude = std::ldexp(static_cast<double>(m), static_cast<int>(e + dropped));
    }
    return negative ? -magnitude : magnitude;
}

// n/d rounded once to the nearest real of 212 significant bits, ties to
// even, held as the four doubles that are each the nearest to what the ones
// before leave over; NaN past the range of reals. d is not zero; q, rest
// and part are scratch.
floating nearest_real(mpz_srcptr n, mpz_srcptr d, mpz_ptr q, mpz_ptr rest, mpz_ptr part)
{
    if (mpz_sgn(n) == 0)
        return floating(0.0);
    constexpr long bits = exact_integer::floatingBits;
    // A quotient of bits + 2 or bits + 3 bits, the remainder's sign kept in
    // one more bit below them.
    const long shift = bits + 2 - static_cast<long>(mpz_sizeinbase(n, 2)) + static_cast<long>(mpz_sizeinbase(d, 2));
    mpz_abs(q, n);
    mpz_abs(part, d);
    if (shift >= 0)
        mpz_mul_2exp(q, q, static_cast<mp_bitcnt_t>(shift));
    else
        mpz_mul_2exp(part, part, static_cast<mp_bitcnt_t>(-shift));
    mpz_tdiv_qr(q, rest, q, part);
    mpz_mul_2exp(q, q, 1);
    if (mpz_sgn(rest) != 0)
        mpz_add_ui(q, q, 1);
    long e = -shift - 1;
    // To bits significant bits, half to even.
    const long over = static_cast<long>(mpz_sizeinbase(q, 2)) - bits;
    if (over > 0) {
        const bool half = mpz_tstbit(q, static_cast<mp_bitcnt_t>(over - 1)) != 0;
        const bool below = half && mpz_scan1(q, 0) < static_cast<mp_bitcnt_t>(over - 1);
        mpz_tdiv_q_2exp(q, q, static_cast<mp_bitcnt_t>(over));
        if (half && (below || mpz_odd_p(q)))
            mpz_add_ui(q, q, 1);
        e += over;
    }
    if ((mpz_sgn(n) < 0) != (mpz_sgn(d) < 0))
        mpz_neg(q, q);
    double parts[4] = {};
    for (double& x : parts) {
        x = nearest_double(q, e, part);
        if (!std::isfinite(x) || x == 0.0)
            break;
        // What the part leaves over, exactly: x is a whole multiple of 2^e.
        int exponent = 0;
        auto mantissa = static_cast<std::int64_t>(std::ldexp(std::frexp(x, &exponent), 53));
        long power = static_cast<long>(exponent) - 53 - e;
        mpz_set_si(part, static_cast<long>(mantissa));
        if (power >= 0)
            mpz_mul_2exp(part, part, static_cast<mp_bitcnt_t>(power));
        else
            mpz_tdiv_q_2exp(part, part, static_cast<mp_bitcnt_t>(-power));
        mpz_sub(q, q, part);
    }
    if (!std::isfinite(parts[0]))
        return floatingNaN;
    return floating(parts[0], parts[1], parts[2], parts[3]);
}

// n/d (d not zero) reduced into p/q, q positive, when both reduced parts
// are below 2^212. Euclid's remainders from |d| and |n| stop as soon as one
// is below |d| / 2^212: the common divisor, which divides each of them, is
// then too small for the reduced denominator to fit. So a quotient of wide
// whole numbers costs at most a few hundred steps of long division, not a
// whole greatest common divisor. s holds four numbers of scratch.
bool narrow_fraction(mpz_srcptr n, mpz_srcptr d, mpz_ptr p, mpz_ptr q, numbers& s)
{
    mpz_ptr a = s[0], b = s[1], r = s[2], limit = s[3];
    mpz_abs(a, d);
    mpz_sub_ui(limit, a, 1);
    mpz_fdiv_q_2exp(limit, limit, exact_integer::floatingBits);
    mpz_abs(b, n);
    while (mpz_sgn(b) != 0) {
        // b · 2^212 <= |d| - 1: the reduced denominator would be above 2^212.
        if (mpz_cmp(b, limit) <= 0)
            return false;
        mpz_fdiv_r(r, a, b);
        mpz_swap(a, b);
        mpz_swap(b, r);
    }
    mpz_divexact(p, n, a);
    mpz_divexact(q, d, a);
    if (mpz_sgn(q) < 0) {
        mpz_neg(p, p);
        mpz_neg(q, q);
    }
    return mpz_sizeinbase(p, 2) <= exact_integer::floatingBits && mpz_sizeinbase(q, 2) <= exact_integer::floatingBits;
}

// n/d (d not zero) as a value: the reduced fraction when keep_fraction and
// its parts are whole numbers below 2^212, else the nearest real. s holds
// eight numbers of scratch.
normed quotient_value(mpz_srcptr n, mpz_srcptr d, bool keep_fraction, numbers& s, library_memory& memory)
{
    if (mpz_sgn(n) == 0)
        return keep_fraction ? normed(fraction()) : normed(floating(0.0));
    bool narrow = false;
    floating top, bottom;
    memory.run([&] {
        narrow = keep_fraction && narrow_fraction(n, d, s[4], s[5], s);
        if (narrow) {
            mpz_set_ui(s[6], 1);
            top = nearest_real(s[4], s[6], s[0], s[1], s[2]);
            bottom = nearest_real(s[5], s[6], s[0], s[1], s[2]);
        } else {
            top = nearest_real(n, d, s[0], s[1], s[2]);
        }
    });
    return narrow ? normed(fraction(top, bottom)) : normed(top);
}

exactness wide_determinant(const normed& m, bool keep_fraction, normed& det, step_watch& watch)
{
    library_memory memory(library_memory::long_work);
    scaled_rows w(memory, m.elements().size());
    numbers d(memory, 2);
    if (!scale_rows(m, w, memory) || !modular_elimination(w, d[0], nullptr, nullptr, watch, memory))
        return exactness::unknown;
    if (mpz_sgn(d[0]) == 0) {
        det = keep_fraction ? normed(fraction()) : normed(floating(0.0));
        return exactness::zero;
    }
    memory.run([&] {
        mpz_set_ui(d[1], 1);
        for (std::size_t i = 0; i < w.n; ++i)
            mpz_mul(d[1], d[1], w.scales[i]);
    });
    numbers scratch(memory, 8);
    det = quotient_value(d[0], d[1], keep_fraction, scratch, memory);
    return exactness::nonzero;
}

// The primes' product tree, for joining one element's residues at a time:
// level 0 holds the primes, each level above the products of pairs of the
// one below (an odd one out carried up), the last the product M of all.
class product_tree {
public:
    product_tree(library_memory& memory, const std::vector<mp_limb_t>& primes)
        : primes_(primes), nodes_(memory, node_count(primes.size())), values_(memory, nodes_.size()),
          weights_(primes.size())
    {
        for (std::size_t size = primes.size(), first = 0; size > 0; size = (size + 1) / 2) {
            starts_.push_back(first);
            sizes_.push_back(size);
            first += size;
            if (size == 1)
                break;
        }
        memory.run([&] {
            for (std::size_t k = 0; k < primes.size(); ++k)
                mpz_set_ui(nodes_[k], primes[k]);
            for (std::size_t level = 1; level < sizes_.size(); ++level)
                for (std::size_t i = 0; i < sizes_[level]; ++i)
                    pair(level, i, nodes_, [this](mpz_ptr to, mpz_ptr a, mpz_ptr b) { mpz_mul(to, a, b); });
            // weights_[k] = (M/p_k)^-1 mod p_k, from M mod p_k^2, taken
            // down the tree modulo each node's square.
            mpz_set(values_[top()], nodes_[top()]);
            for (std::size_t level = sizes_.size() - 1; level-- > 0;)
                for (std::size_t i = 0; i < sizes_[level]; ++i) {
                    // M mod the node's square, from M mod its parent's.
                    mpz_ptr here = values_[starts_[level] + i];
                    mpz_mul(here, nodes_[starts_[level] + i], nodes_[starts_[level] + i]);
                    mpz_fdiv_r(here, values_[starts_[level + 1] + i / 2], here);
                }
            for (std::size_t k = 0; k < primes.size(); ++k) {
                mpz_divexact_ui(values_[k], values_[k], primes[k]);
                weights_[k] = n_invmod(mpz_fdiv_ui(values_[k], primes[k]), primes[k]);
            }
        });
    }

    // The element whose residue modulo primes[k] is residue(k), in the
    // symmetric range of M, into x. GMP calls only: for a run.
    template <class Residue>
    void join(mpz_ptr x, Residue residue)
    {
        for (std::size_t k = 0; k < primes_.size(); ++k)
            mpz_set_ui(values_[k], mulmod(residue(k), weights_[k], primes_[k]));
        // Each node: Σ v_k · (its product / p_k) over its primes.
        for (std::size_t level = 1; level < sizes_.size(); ++level)
            for (std::size_t i = 0; i < sizes_[level]; ++i)
                pair(level, i, values_, [this, level, i](mpz_ptr to, mpz_ptr a, mpz_ptr b) {
                    const std::size_t left = starts_[level - 1] + 2 * i;
                    mpz_mul(to, a, nodes_[left + 1]);
                    mpz_addmul(to, b, nodes_[left]);
                });
        mpz_fdiv_r(x, values_[top()], nodes_[top()]);
        mpz_mul_2exp(values_[0], x, 1);
        if (mpz_cmp(values_[0], nodes_[top()]) > 0)
            mpz_sub(x, x, nodes_[top()]);
    }

private:
    static std::size_t node_count(std::size_t leaves)
    {
        std::size_t total = 0;
        if (leaves == 0)
            return 0;
        for (std::size_t size = leaves;; size = (size + 1) / 2) {
            total += size;
            if (size == 1)
                return total;
        }
    }
    std::size_t top() const { return starts_.back(); }

    // Node i of level from its two children below (or its one).
    template <class Combine>
    void pair(std::size_t level, std::size_t i, numbers& at, Combine combine)
    {
        const std::size_t left = starts_[level - 1] + 2 * i;
        mpz_ptr to = at[starts_[level] + i];
        if (2 * i + 1 < sizes_[level - 1])
            combine(to, at[left], at[left + 1]);
        else
            mpz_set(to, at[left]);
    }

    const std::vector<mp_limb_t>& primes_;
    numbers nodes_;
    numbers values_;
    std::vector<mp_limb_t> weights_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> sizes_;
};

// The inverse is the adjugate of s over det(s), times the scale of row j in
// column j.
exactness wide_inverse(const normed& m, bool keep_fraction, normed& inv, step_watch& watch)
{
    library_memory memory(library_memory::long_work);
    const std::size_t n = m.elements().size();
    scaled_rows w(memory, n);
    numbers d(memory, 3);
    std::vector<mp_limb_t> primes;
    std::vector<mp_limb_t> residues;
    if (!scale_rows(m, w, memory) || !modular_elimination(w, d[0], &primes, &residues, watch, memory))
        return exactness::unknown;
    if (mpz_sgn(d[0]) == 0)
        return exactness::zero;
    const std::size_t entries = n * n;
    product_tree tree(memory, primes);
    numbers scratch(memory, 8);
    // Each element: its residues joined into a whole number of about as
    // many limbs as there are primes, then a quotient (and a common divisor)
    // of two such numbers.
    const long cost = static_cast<long>(primes.size()) * 16 / wordsPerStep + 1;
    rows result;
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        rows row;
        row.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
            if (watch.step(cost))
                return exactness::unknown;
            const std::size_t e = i * n + j;
            memory.run([&] {
                tree.join(d[1], [&](std::size_t k) { return residues[k * entries + e]; });
                mpz_mul(d[2], d[1], w.scales[j]);
            });
            row.push_back(quotient_value(d[2], d[0], keep_fraction, scratch, memory));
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
