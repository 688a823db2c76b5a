// Statistics built-ins over a vector of values or a vector of [x, y] pairs.
// Everything is computed with the value arithmetic, so elements of any number
// kind mix, and an error text among the elements travels into the result;
// data of reals alone takes a shorter road to the same digits. Spreads, the
// least-squares line and the correlation are worked out from deviations, not
// from sums of squares, and a sum whose way would leave the range of a real
// is taken with a power of two taken out of every term. An intercept far
// below the terms it is the difference of is worked out exactly, in GMP's
// rationals.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <type_traits>

#include <gmp.h>

#include "engine/arithmetic.h"
#include "engine/callbacks.h"
#include "engine/evaluator.h"
#include "engine/floating_kernels.h"
#include "engine/library_memory.h"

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

const normed& x_of(const normed& row)
{
    return row.elements()[0];
}

const normed& y_of(const normed& row)
{
    return row.elements()[1];
}

// What the statistics of pairs find in a value: pairs of reals, pairs of
// any values, something else, or nothing yet, the watch having stopped the
// walk over millions of rows.
enum class pair_rows { reals, values, invalid, stopped };

pair_rows classify_pairs(const normed& v)
{
    if (!v.is_vector())
        return pair_rows::invalid;
    step_watch watch;
    bool reals = true;
    for (const normed& row : v.elements()) {
        if (watch.step())
            return pair_rows::stopped;
        if (!row.is_vector() || row.elements().size() != 2)
            return pair_rows::invalid;
        reals = reals && x_of(row).is_real() && y_of(row).is_real();
    }
    return reals ? pair_rows::reals : pair_rows::values;
}

// The statistics work on plain reals when every element is one, and on
// values of any kind otherwise. Each operation below gives two reals the
// same result in both forms, bit for bit: the value arithmetic hands them to
// add, subtract, multiply and divide, which run these same kernels (or the
// plain double operations while `fastDouble` is set), and a square goes to
// the squaring kernel in both. The plain form saves the boxing of every
// intermediate and the call of every operation.
floating plus(const floating& a, const floating& b)
{
    return fastDouble ? floating(a.x0 + b.x0) : add_quad(a, b);
}
floating minus(const floating& a, const floating& b)
{
    return fastDouble ? floating(a.x0 - b.x0) : subtract_quad(a, b);
}
floating times(const floating& a, const floating& b)
{
    return fastDouble ? floating(a.x0 * b.x0) : multiply_quad(a, b);
}
floating over(const floating& a, const floating& b)
{
    return divide(a, b);
}
floating squared(const floating& a)
{
    return fastDouble ? floating(a.x0 * a.x0) : square_quad(a);
}
floating root(const floating& a)
{
    return builtin_sqrt(a);
}
normed plus(const normed& a, const normed& b)
{
    return zelk::value_add(a, b);
}
normed minus(const normed& a, const normed& b)
{
    return zelk::value_subtract(a, b);
}
normed times(const normed& a, const normed& b)
{
    return zelk::value_multiply(a, b);
}
normed over(const normed& a, const normed& b)
{
    return zelk::value_divide(a, b);
}
normed squared(const normed& a)
{
    return a.is_real() ? normed(squared(a.real())) : zelk::value_multiply(a, a);
}
normed root(const normed& a)
{
    return zelk::apply_sqrt(a);
}

template <class T>
T constant(double x)
{
    return T(floating(x));
}

normed as_value(const floating& x)
{
    return normed(x);
}
const normed& as_value(const normed& x)
{
    return x;
}

// The size of a number, for choosing a scale: every number among the data
// counts, whatever its kind, since a fraction beside a tiny real is as large
// as the scaled data must stay in range for.
double magnitude(const floating& x)
{
    return std::fabs(x.x0);
}
double magnitude(const normed& x)
{
    if (x.is_real())
        return std::fabs(x.real().x0);
    if (x.is_integer())
        return std::fabs(static_cast<double>(x.integer()));
    if (x.is_fraction())
        return std::fabs(x.fraction().numerator.x0 / x.fraction().denominator.x0);
    return 0.0;
}

// Whether x is a real, the only kind whose arithmetic can leave the range.
bool is_real(const floating&)
{
    return true;
}
bool is_real(const normed& x)
{
    return x.is_real();
}

bool finite(const floating& x)
{
    return isfinite(x);
}
bool finite(const normed& x)
{
    return !x.is_real() || isfinite(x.real());
}

// Whether x lies well inside the normal range, where none of its lower parts
// is lost; values other than numbers count as inside.
bool normal(const floating& x)
{
    const double size = std::fabs(x.x0);
    return size > 0x1p-900 && size < 0x1p900;
}
bool normal(const normed& x)
{
    return !x.is_number() || normal(zelk::to_floating(x));
}

// A number that is exactly zero (an error text is not).
bool is_zero(const floating& x)
{
    return x.x0 == 0.0;
}
bool is_zero(const normed& x)
{
    return x.is_number() && zelk::to_floating(x).x0 == 0.0;
}

// x·2^k, in steps of a power of two that a double holds: exact for reals
// unless a part leaves the range.
template <class T>
T times_power_of_two(T x, int k)
{
    while (k != 0) {
        const int step = std::max(-1000, std::min(1000, k));
        x = times(x, constant<T>(std::ldexp(1.0, step)));
        k -= step;
    }
    return x;
}

// Data whose largest value lies within this band keeps the squares and
// products of its deviations, their sums and the product of two such sums
// (the correlation's) in the normal range, with room for the lower parts.
constexpr double unscaledAbove = 0x1p100;
constexpr double unscaledBelow = 0x1p-100;

// The elements of a vector as the single-variable statistics read them, and
// the x and the y of a pair; T is the form the statistics work in.
template <class T>
const T& element(const normed& e);
template <>
const floating& element<floating>(const normed& e)
{
    return e.real();
}
template <>
const normed& element<normed>(const normed& e)
{
    return e;
}
template <class T>
const T& x_coordinate(const normed& row)
{
    return element<T>(x_of(row));
}
template <class T>
const T& y_coordinate(const normed& row)
{
    return element<T>(y_of(row));
}

// An integer origin is taken as a real, so that the differences from it are
// reals too and cannot wrap around as 64-bit integers would.
floating origin_of(const floating& x)
{
    return x;
}
normed origin_of(const normed& x)
{
    return x.is_integer() ? normed(zelk::integer_to_floating(x.integer())) : x;
}

// One coordinate of the data (the values, or the x or the y of pairs) as
// deviations from its mean: the spreads, the line and the correlation are
// sums over them, which keep the digits that sums of squares such as
// Σ x² − n·x̄² lose to cancellation for data far from 0. Values that all
// equal the first value c have exactly c as their mean and deviate by
// exactly zero, where a rounded mean would leave noise in every deviation
// (three times −471.3 had a variance of 3.5e-125) and a slope where none
// exists. Reals alone have the mean Σ e / n, or c when all are equal; values
// of other kinds have the mean c + Σ (e − c) / n, which does the same for
// each element of vectors (the columns of a matrix) and keeps fractions
// exact.
//
// Where the values leave the band above, or their sum overflows, every value
// is scaled by 2^-k first. That is exact, so the sums come out as the
// unscaled ones would in a wider range, and the statistics take the power of
// two back at the end.
template <class T>
class coordinate {
public:
    using pick = const T& (*)(const normed& row);

    coordinate(const rows& data, pick get)
        : data_(data), get_(get), origin_(data.empty() ? constant<T>(0) : origin_of(get(data.front())))
    {
    }

    // Takes in the row that comes next: call it for every row in order.
    void take(const normed& row)
    {
        const T& e = get_(row);
        if constexpr (plain) {
            sum_ = plus(sum_, e);
            allSame_ = allSame_ && e.x0 == origin_.x0 && e.x1 == origin_.x1 && e.x2 == origin_.x2 && e.x3 == origin_.x3;
        } else {
            sum_ = plus(sum_, minus(e, origin_));
        }
        largest_ = std::fmax(largest_, magnitude(e));
        anyReal_ = anyReal_ || is_real(e);
        allFinite_ = allFinite_ && finite(e);
    }

    // Works out the mean once every row is taken; false when the watch
    // stopped the work.
    bool finish(step_watch& watch)
    {
        const T n = constant<T>(static_cast<double>(data_.size()));
        if constexpr (plain) {
            if (allSame_ && !data_.empty()) {
                mean_ = origin_;
                return true;
            }
        }
        // Infinite or undefined data gives no range to scale into. Data
        // without a real (integers and fractions) keeps in range, and exact.
        const bool inside =
            !anyReal_ || (largest_ <= unscaledAbove && (largest_ >= unscaledBelow || largest_ == 0.0));
        if (!allFinite_ || (inside && finite(sum_))) {
            mean_ = plain ? over(sum_, n) : plus(origin_, over(sum_, n));
            return true;
        }
        std::frexp(largest_, &k_);
        const T origin = plain ? constant<T>(0) : times_power_of_two(origin_, -k_);
        T s = constant<T>(0);
        for (const normed& row : data_) {
            if (watch.step())
                return false;
            s = plus(s, minus(times_power_of_two(get_(row), -k_), origin));
        }
        mean_ = plus(origin, over(s, n));
        return true;
    }

    // take and finish over all rows.
    bool measure(step_watch& watch)
    {
        for (const normed& row : data_) {
            if (watch.step())
                return false;
            take(row);
        }
        return finish(watch);
    }

    // The deviation of this row's value from the mean, times 2^-k.
    T deviation(const normed& row) const
    {
        return k_ == 0 ? minus(get_(row), mean_) : minus(times_power_of_two(get_(row), -k_), mean_);
    }
    // The mean of the values.
    T mean() const { return times_power_of_two(mean_, k_); }
    // The mean times 2^-k: NaN for no values, or an error text among them.
    const T& scaled_mean() const { return mean_; }
    int power() const { return k_; }
    // The largest magnitude among the values, times 2^-k.
    double scaled_largest() const { return std::ldexp(largest_, -k_); }

private:
    static constexpr bool plain = std::is_same_v<T, floating>;

    const rows& data_;
    pick get_;
    T origin_;
    T sum_ = constant<T>(0);
    double largest_ = 0.0;
    bool allFinite_ = true, allSame_ = true, anyReal_ = false;
    T mean_ = constant<T>(0);
    int k_ = 0;
};

// Whether every element is a real; false also when the watch stopped the
// walk, which watch then says.
bool all_real(const normed& v, step_watch& watch)
{
    for (const normed& e : v.elements()) {
        if (watch.step())
            return false;
        if (!e.is_real())
            return false;
    }
    return true;
}

// Σ (e − mean)² / divisor for the values of v, a vector.
template <class T>
normed spread(const normed& v, double divisor)
{
    coordinate<T> values(v.elements(), element<T>);
    step_watch watch;
    if (!values.measure(watch))
        return normed(zelk::cancelled);
    if constexpr (std::is_same_v<T, normed>)
        if (values.scaled_mean().is_text())
            return values.scaled_mean();
    T s = constant<T>(0);
    for (const normed& e : v.elements()) {
        if (watch.step())
            return normed(zelk::cancelled);
        const T d = values.deviation(e);
        s = plus(s, times(d, d));
    }
    return as_value(times_power_of_two(over(s, constant<T>(divisor)), 2 * values.power()));
}

normed spread_of(const normed& v, double divisor)
{
    step_watch watch;
    const bool real = all_real(v, watch);
    if (watch.stopped())
        return normed(zelk::cancelled);
    return real ? spread<floating>(v, divisor) : spread<normed>(v, divisor);
}

// The two coordinates of pairs with the sums of products of their
// deviations: sxx = Σ dx², sxy = Σ dx·dy and syy = Σ dy², each times the
// powers of two that the coordinates took out.
template <class T>
struct deviation_sums {
    coordinate<T> x, y;
    T sxx = constant<T>(0), sxy = constant<T>(0), syy = constant<T>(0);
    // Σ |dx·dy|, and the largest |dx| and |dy|: against sxy and the values
    // they tell whether the sums kept their digits.
    double xyTerms = 0.0, dxLargest = 0.0, dyLargest = 0.0;

    explicit deviation_sums(const rows& pairs) : x(pairs, x_coordinate<T>), y(pairs, y_coordinate<T>) {}
};

enum class products { xy, xx_xy, all };

// False when the watch stopped the work.
template <class T>
bool accumulate(const rows& pairs, deviation_sums<T>& s, products which)
{
    step_watch watch;
    for (const normed& row : pairs) {
        if (watch.step())
            return false;
        s.x.take(row);
        s.y.take(row);
    }
    if (!s.x.finish(watch) || !s.y.finish(watch))
        return false;
    for (const normed& row : pairs) {
        if (watch.step())
            return false;
        const T dx = s.x.deviation(row);
        const T dy = s.y.deviation(row);
        const T p = times(dx, dy);
        s.sxy = plus(s.sxy, p);
        s.xyTerms += magnitude(p);
        s.dxLargest = std::fmax(s.dxLargest, magnitude(dx));
        s.dyLargest = std::fmax(s.dyLargest, magnitude(dy));
        if (which != products::xy)
            s.sxx = plus(s.sxx, squared(dx));
        if (which == products::all)
            s.syy = plus(s.syy, squared(dy));
    }
    return true;
}

// A number of any width, of a library_memory scope: GMP's work runs inside
// the scope, so that where GMP runs out of memory the work ends by
// std::bad_alloc and the scope takes back what GMP held; the number is
// cleared only where no allocation failed.
template <class Number, void (*Init)(Number), void (*Clear)(Number)>
class scoped {
public:
    explicit scoped(zelk::library_memory& memory) : memory_(memory)
    {
        memory.run([&] { Init(value_); });
    }
    ~scoped()
    {
        if (!memory_.failed())
            Clear(value_);
    }
    scoped(const scoped&) = delete;
    scoped& operator=(const scoped&) = delete;
    Number get() { return value_; }

private:
    zelk::library_memory& memory_;
    typename std::remove_pointer<Number>::type value_[1];
};
using rational = scoped<mpq_ptr, mpq_init, mpq_clear>;
using integer = scoped<mpz_ptr, mpz_init, mpz_clear>;

// The limbs of integers: the work of GMP's operations on them grows with
// them.
template <class... Integers>
long limbs(Integers... z)
{
    return (1L + ... + static_cast<long>(mpz_size(z)));
}

// A real exactly: the sum of its parts, each double a rational. GMP calls
// only, for a library_memory run.
void set_exact(mpq_ptr q, const floating& x, mpq_ptr part)
{
    mpq_set_d(q, x.x0);
    for (const double d : {x.x1, x.x2, x.x3}) {
        if (d == 0.0)
            continue;
        mpq_set_d(part, d);
        mpq_add(q, q, part);
    }
}

// A number of any kind exactly, the same way.
void set_exact(mpq_ptr q, const normed& x, mpq_ptr part, mpq_ptr denominator)
{
    if (x.is_integer()) {
        mpq_set_si(q, x.integer(), 1);
    } else if (x.is_fraction()) {
        set_exact(q, x.fraction().numerator, part);
        set_exact(denominator, x.fraction().denominator, part);
        mpq_div(q, q, denominator);
    } else {
        set_exact(q, x.real(), part);
    }
}

// numerator/denominator · 2^power as a real, to the digits a real holds, of
// any numerator and denominator, reduced or not: the quotient truncated to
// a double, what is left of it truncated to the next, and so on for the
// four parts of a real, each rounded once to the range of a double as it is
// scaled into place (so that past the range it is no number); past 2^4000
// infinite, below 2^-4000 zero. The quotient of the integers is taken to
// some 240 bits (a short division, however wide they are), and further
// where a part would fall below them while a remainder is left: the parts
// are those of the value, not of the integers that stand for it. GMP calls
// and plain arithmetic only, for a library_memory run.
floating quotient(mpz_srcptr numerator, mpz_srcptr denominator, long power = 0)
{
    if (mpz_sgn(numerator) == 0)
        return floating();
    const bool negative = (mpz_sgn(numerator) < 0) != (mpz_sgn(denominator) < 0);
    // numerator·2^taken / denominator, whose whole part has 240 or 241
    // bits, stands for the value times 2^shift.
    long taken = 240 - static_cast<long>(mpz_sizeinbase(numerator, 2)) +
                 static_cast<long>(mpz_sizeinbase(denominator, 2));
    long shift = taken - power;
    if (shift > 4000 || shift < -4000) {
        const floating r = shift > 0 ? floating() : floatingInf;
        return negative ? negate(r) : r;
    }
    mpz_t q, rest;
    mpz_inits(q, rest, nullptr);
    floating r;
    for (;;) {
        bool inexact;
        if (taken >= 0) {
            mpz_mul_2exp(q, numerator, static_cast<mp_bitcnt_t>(taken));
            inexact = false;
        } else {
            mpz_tdiv_q_2exp(q, numerator, static_cast<mp_bitcnt_t>(-taken));
            inexact = mpz_scan1(numerator, 0) < static_cast<mp_bitcnt_t>(-taken);
        }
        mpz_tdiv_qr(q, rest, q, denominator);
        inexact = inexact || mpz_sgn(rest) != 0;
        mpz_abs(q, q);
        // A part truncated from q is the value's own while q keeps 53 bits
        // or more, or holds the value whole; a part of less than 2^-1100
        // scales to zero whatever it is.
        const auto short_of_bits = [&] { return inexact && mpz_sizeinbase(q, 2) < 53 && shift <= 1152; };
        r = floating();
        bool wider = false;
        for (int k = 0; k < 4 && !wider; ++k) {
            if (short_of_bits()) {
                wider = true;
            } else if (mpz_sgn(q) != 0) {
                long exponent;
                const double d = mpz_get_d_2exp(&exponent, q);  // toward zero, in [0.5, 1)
                if (exponent <= 53) {
                    mpz_set_d(rest, std::ldexp(d, static_cast<int>(exponent)));
                } else {
                    mpz_set_d(rest, std::ldexp(d, 53));
                    mpz_mul_2exp(rest, rest, static_cast<mp_bitcnt_t>(exponent - 53));
                }
                mpz_sub(q, q, rest);
                r = add_quad_double(r, std::ldexp(negative ? -d : d, static_cast<int>(exponent - shift)));
            }
        }
        if (!wider)
            break;
        taken += 256;
        shift += 256;
    }
    mpz_clears(q, rest, nullptr);
    return r;
}

// The least-squares line and the correlation exactly (every real is a sum
// of doubles, so a rational), for data whose deviations or sums of products
// lose more digits than a real holds to spare: an intercept far below the
// terms it is the difference of, a sum of products that cancels (1e-70
// beside 0.3), two x a few units of the last digit apart, whose correlation
// must still be exactly ±1.
//
// The sums of fractions of wide denominators run to millions of bits for
// thousands of pairs, and GMP's rationals spend most of their time on the
// greatest common divisors that reduce them, each one call that cannot be
// interrupted. So the sums are kept as integers over common denominators
// instead: Σx = A/c, Σx² = A2/c², Σy = B/d, Σy² = B2/d², Σxy = AB/(c·d),
// where c and d are common multiples of the denominators of x and of y
// (taken with the gcd of a wide and a narrow number, which is quick), and
// every statistic is a quotient of products of them, in which the common
// denominators mostly cancel: n·Σxy − Σx·Σy = (n·AB − A·B)/(c·d), and so
// on. Each product is a call of its own, the watch asked between them, and
// only the quotient at the end is taken to the digits of a real. Where GMP
// runs out of memory, each ends by std::bad_alloc.
class exact_line {
public:
    exact_line()
    {
        memory_.run([&] {
            for (mpz_ptr c : {cx_.get(), cy_.get(), cxx_.get(), cyy_.get(), cd_.get()})
                mpz_set_ui(c, 1);
        });
    }

    // False when the watch stopped the work.
    bool measure(const rows& pairs)
    {
        rational x(memory_), y(memory_), part(memory_), denominator(memory_);
        integer g(memory_), t(memory_), u(memory_);
        // One coordinate's term: its denominator made a divisor of the
        // common one, then its terms added.
        const auto take = [&](mpq_ptr v, mpz_ptr c, mpz_ptr c2, mpz_ptr sum, mpz_ptr squares) {
            mpz_srcptr a = mpq_numref(v), b = mpq_denref(v);
            if (mpz_cmp_ui(b, 1) != 0) {
                mpz_gcd(g.get(), c, b);
                if (mpz_cmp(g.get(), b) != 0) {
                    // c becomes the least common multiple of c and b: c
                    // times f = b/gcd(c, b), and every sum over it with it.
                    mpz_divexact(g.get(), b, g.get());
                    mpz_mul(c, c, g.get());
                    mpz_mul(cd_.get(), cd_.get(), g.get());
                    mpz_mul(sum, sum, g.get());
                    mpz_mul(sxy_.get(), sxy_.get(), g.get());
                    mpz_mul(g.get(), g.get(), g.get());
                    mpz_mul(c2, c2, g.get());
                    mpz_mul(squares, squares, g.get());
                }
            }
            mpz_divexact(u.get(), c, b);
            mpz_addmul(sum, u.get(), a);
            mpz_mul(t.get(), b, b);
            mpz_divexact(u.get(), c2, t.get());
            mpz_mul(t.get(), a, a);
            mpz_addmul(squares, u.get(), t.get());
        };
        // The watch counts the limbs the sums hold, not the pairs: sums of
        // fractions of wide denominators grow with every pair, to millions
        // of bits for thousands of pairs, and one pair's work with them.
        long work = 1;
        for (const normed& row : pairs) {
            if (watch_.step(work))
                return false;
            memory_.run([&] {
                set_exact(x.get(), x_of(row), part.get(), denominator.get());
                set_exact(y.get(), y_of(row), part.get(), denominator.get());
                take(x.get(), cx_.get(), cxx_.get(), sx_.get(), sxx_.get());
                take(y.get(), cy_.get(), cyy_.get(), sy_.get(), syy_.get());
                mpz_mul(t.get(), mpq_denref(x.get()), mpq_denref(y.get()));
                mpz_divexact(u.get(), cd_.get(), t.get());
                mpz_mul(t.get(), mpq_numref(x.get()), mpq_numref(y.get()));
                mpz_addmul(sxy_.get(), u.get(), t.get());
            });
            work = limbs(sx_.get(), sy_.get(), sxx_.get(), sxy_.get(), syy_.get(), cx_.get(), cy_.get(), cxx_.get(),
                         cyy_.get(), cd_.get());
        }
        n_ = static_cast<unsigned long>(pairs.size());
        return true;
    }

    // Each false when the watch stopped the work.
    bool covariance(floating& r)
    {
        // (n·AB − A·B)/(c·d) / (n·(n − 1)).
        if (!centred(xy_, sxy_.get(), sx_.get(), sy_.get()))
            return false;
        if (n_ < 2) {
            r = floatingNaN;
            return true;
        }
        integer d(memory_);
        return step(d.get(), [&] {
            mpz_mul_ui(d.get(), cd_.get(), n_);
            mpz_mul_ui(d.get(), d.get(), n_ - 1);
        }) && ratio(r, xy_->get(), d.get());
    }
    // (n·AB − A·B)/(c·d) / ((n·A2 − A²)/c²); no line exists when all x are
    // equal.
    bool beta(floating& r)
    {
        if (!centred(xx_, sxx_.get(), sx_.get(), sx_.get()))
            return false;
        if (mpz_sgn(xx_->get()) == 0) {
            r = floatingNaN;
            return true;
        }
        if (!centred(xy_, sxy_.get(), sx_.get(), sy_.get()))
            return false;
        integer a(memory_), b(memory_);
        return step(a.get(), [&] { mpz_mul(a.get(), xy_->get(), cx_.get()); }) &&
               step(b.get(), [&] { mpz_mul(b.get(), xx_->get(), cy_.get()); }) && ratio(r, a.get(), b.get());
    }
    // (Σy·Σx² − Σx·Σxy) / (n·Σx² − (Σx)²) = (B·A2 − A·AB) / (d·(n·A2 − A²)).
    bool alpha(floating& r)
    {
        if (!centred(xx_, sxx_.get(), sx_.get(), sx_.get()))
            return false;
        if (mpz_sgn(xx_->get()) == 0) {
            r = floatingNaN;
            return true;
        }
        integer a(memory_), t(memory_), b(memory_);
        return step(a.get(), [&] { mpz_mul(a.get(), sy_.get(), sxx_.get()); }) &&
               step(t.get(), [&] { mpz_mul(t.get(), sx_.get(), sxy_.get()); }) &&
               step(a.get(), [&] { mpz_sub(a.get(), a.get(), t.get()); }) &&
               step(b.get(), [&] { mpz_mul(b.get(), xx_->get(), cy_.get()); }) && ratio(r, a.get(), b.get());
    }
    // (n·Σxy − Σx·Σy) / √((n·Σx² − (Σx)²)·(n·Σy² − (Σy)²)), in which the
    // common denominators cancel: its square is taken exactly, so that a
    // square of 1 gives exactly ±1.
    bool correlation(floating& r)
    {
        if (!centred(xx_, sxx_.get(), sx_.get(), sx_.get()) || !centred(yy_, syy_.get(), sy_.get(), sy_.get()))
            return false;
        if (mpz_sgn(xx_->get()) == 0 || mpz_sgn(yy_->get()) == 0) {
            r = floatingNaN;
            return true;
        }
        if (!centred(xy_, sxy_.get(), sx_.get(), sy_.get()))
            return false;
        const int sign = mpz_sgn(xy_->get());
        if (sign == 0) {
            r = floating();
            return true;
        }
        integer a(memory_), b(memory_);
        if (!step(a.get(), [&] { mpz_mul(a.get(), xy_->get(), xy_->get()); }) ||
            !step(b.get(), [&] { mpz_mul(b.get(), xx_->get(), yy_->get()); }))
            return false;
        if (mpz_cmp(a.get(), b.get()) >= 0) {
            r = floating(1.0);
        } else {
            // The square of a correlation near 1e-148 lies where a real's
            // lower parts are lost: the root is taken of it times 4^m, near
            // 1, and divided by 2^m again, exactly.
            const long m = (static_cast<long>(mpz_sizeinbase(b.get(), 2)) -
                            static_cast<long>(mpz_sizeinbase(a.get(), 2))) / 2;
            floating square;
            if (!step(a.get(), [&] { square = quotient(a.get(), b.get(), 2 * m); }))
                return false;
            r = times_power_of_two(root(square), -static_cast<int>(std::min(m, 100000L)));
        }
        if (sign < 0)
            r = negate(r);
        return true;
    }

private:
    // One step of GMP calls, then the watch asked with the limbs of the
    // integer it made: false when the watch stopped the work.
    template <class Calls>
    bool step(mpz_srcptr made, Calls&& calls)
    {
        memory_.run(calls);
        return !watch_.step(limbs(made));
    }

    // n·Σab − Σa·Σb over the common denominators, once: n·ab − a·b.
    bool centred(std::optional<integer>& into, mpz_ptr ab, mpz_ptr a, mpz_ptr b)
    {
        if (into)
            return true;
        into.emplace(memory_);
        mpz_ptr c = into->get();
        if (!step(c, [&] { mpz_mul(c, a, b); }) || !step(c, [&] {
                mpz_neg(c, c);
                mpz_addmul_ui(c, ab, n_);
            })) {
            into.reset();
            return false;
        }
        return true;
    }

    // a / b as a real, b not 0.
    bool ratio(floating& r, mpz_ptr a, mpz_ptr b)
    {
        return step(a, [&] { r = quotient(a, b); });
    }

    // First, so that it outlives the numbers of the scope.
    zelk::library_memory memory_{zelk::library_memory::long_work};
    step_watch watch_;
    unsigned long n_ = 0;
    // The common denominators of x and of y, their squares and their
    // product, and the sums over them.
    integer cx_{memory_}, cy_{memory_}, cxx_{memory_}, cyy_{memory_}, cd_{memory_};
    integer sx_{memory_}, sy_{memory_}, sxx_{memory_}, syy_{memory_}, sxy_{memory_};
    // The centred sums over the same denominators, as a statistic needs them.
    std::optional<integer> xy_, xx_, yy_;
};

// A statistic of the pairs worked out exactly, where every x and y is a
// finite number; plain where one is not. Cancelled where the watch stopped
// the walk, the sums or the products after them.
template <class Statistic>
normed exactly(const rows& pairs, const normed& plain, Statistic statistic)
{
    step_watch watch;
    for (const normed& row : pairs) {
        if (watch.step())
            return normed(zelk::cancelled);
        for (const normed& e : row.elements())
            if (!e.is_number() || !finite(e))
                return plain;
    }
    exact_line exact;
    floating r;
    return exact.measure(pairs) && statistic(exact, r) ? normed(r) : normed(zelk::cancelled);
}

// Whether Σ dx·dy kept few of the digits of its terms, which then lie far
// apart from each other or from a real's digits (1e-70 beside 0.3): the
// statistics of it are worked out exactly instead. Never while drawing,
// where a real computes with one double.
template <class T>
bool cancelled(const deviation_sums<T>& s)
{
    return !fastDouble && magnitude(s.sxy) < s.xyTerms * 0x1p-8;
}

template <class T>
normed covariance(const normed& pairs)
{
    deviation_sums<T> s(pairs.elements());
    if (!accumulate(pairs.elements(), s, products::xy))
        return normed(zelk::cancelled);
    const T c = over(s.sxy, constant<T>(static_cast<double>(pairs.elements().size()) - 1.0));
    const normed plain = as_value(times_power_of_two(c, s.x.power() + s.y.power()));
    if (plain.is_real() && cancelled(s))
        return exactly(pairs.elements(), plain, [](exact_line& exact, floating& r) { return exact.covariance(r); });
    return plain;
}

// The slope Σ dx·dy / Σ dx² of the scaled data; no slope exists when all x
// are equal.
template <class T>
T scaled_slope(const deviation_sums<T>& s)
{
    if (is_zero(s.sxx))
        return constant<T>(floatingNaN.x0);
    return over(s.sxy, s.sxx);
}

template <class T>
T slope(const deviation_sums<T>& s)
{
    return times_power_of_two(scaled_slope(s), s.y.power() - s.x.power());
}

template <class T>
normed beta(const normed& pairs)
{
    deviation_sums<T> s(pairs.elements());
    if (!accumulate(pairs.elements(), s, products::xx_xy))
        return normed(zelk::cancelled);
    const normed plain = as_value(slope(s));
    if (plain.is_real() && cancelled(s))
        return exactly(pairs.elements(), plain, [](exact_line& exact, floating& r) { return exact.beta(r); });
    return plain;
}

// The line passes through the point of the means: α = ȳ − β·x̄. It is
// worked out on the scaled data and scaled back once, as the slope of data
// at either end of the range (tiny x, or huge x with small y) may itself lie
// beyond the range or among the subnormals, where its product with x̄ does
// not.
template <class T>
normed alpha(const normed& pairs)
{
    deviation_sums<T> s(pairs.elements());
    if (!accumulate(pairs.elements(), s, products::xx_xy))
        return normed(zelk::cancelled);
    const T along = times(scaled_slope(s), s.x.scaled_mean());
    const T scaled = minus(s.y.scaled_mean(), along);
    // Where the difference lost more than a few of the digits its terms
    // held, the intercept is worked out exactly.
    // The slope times x̄ is a fraction where the slope is whole and x̄ a
    // fraction, beside a real ȳ.
    const normed& a = as_value(along);
    const normed& d = as_value(scaled);
    const bool numbers = a.is_number() && d.is_real();
    const bool lost =
        numbers && (std::fabs(d.real().x0) < std::fabs(zelk::to_floating(a).x0) * 0x1p-8 || cancelled(s));
    const normed plain = as_value(times_power_of_two(scaled, s.y.power()));
    if (!fastDouble && numbers && isfinite(d.real()) && lost)
        return exactly(pairs.elements(), plain, [](exact_line& exact, floating& r) { return exact.alpha(r); });
    return plain;
}

// Σ dx·dy / √(Σ dx² · Σ dy²), which the scale of either coordinate does not
// change. It is undefined when all x or all y are equal, and rounding may
// not carry it out of [−1, 1].
template <class T>
normed correlation(const normed& pairs)
{
    deviation_sums<T> s(pairs.elements());
    if (!accumulate(pairs.elements(), s, products::all))
        return normed(zelk::cancelled);
    if (is_zero(s.sxx) || is_zero(s.syy))
        return normed(floatingNaN);
    // The two sums of squares of data at the edge of the band can have a
    // product beyond the range; their roots multiplied are nearly as good.
    const T product = times(s.sxx, s.syy);
    const T denominator = normal(product) ? root(product) : times(root(s.sxx), root(s.syy));
    const normed r = as_value(over(s.sxy, denominator));
    // Deviations a few units of the last digit of their values lose the
    // digits that keep two points exactly on a line.
    const bool close = (s.dxLargest < s.x.scaled_largest() * 0x1p-8) || (s.dyLargest < s.y.scaled_largest() * 0x1p-8);
    normed plain = r;
    if (r.is_number()) {
        const floating f = zelk::to_floating(r);
        if (f > floating(1.0))
            plain = normed(floating(1.0));
        else if (f < floating(-1.0))
            plain = normed(floating(-1.0));
    }
    if (r.is_real() && (cancelled(s) || (close && !fastDouble)))
        return exactly(pairs.elements(), plain, [](exact_line& exact, floating& r) { return exact.correlation(r); });
    return plain;
}

// The sum of the elements of a vector with the power of two 2^k taken out
// of every element: k is 0 unless the plain sum overflowed on its way, and
// the largest element gives a k with which the sum does not.
normed sum_of(const rows& values, int& k, bool& stopped)
{
    k = 0;
    stopped = false;
    step_watch watch;
    normed s = real(0);
    for (const normed& e : values) {
        if (watch.step()) {
            stopped = true;
            return s;
        }
        s = zelk::value_add(s, e);
    }
    if (!s.is_real() || isfinite(s.real()))
        return s;
    double largest = 0.0;
    for (const normed& e : values) {
        if (!finite(e))
            return s;
        largest = std::fmax(largest, magnitude(e));
    }
    std::frexp(largest, &k);
    normed scaled = real(0);
    for (const normed& e : values) {
        if (watch.step()) {
            stopped = true;
            return scaled;
        }
        scaled = zelk::value_add(scaled, times_power_of_two(e, -k));
    }
    return scaled;
}

// Whether a value holds a real that is infinite or not a number, itself or
// among its elements at any depth.
bool holds_non_finite(const normed& v)
{
    if (v.is_vector()) {
        for (const normed& e : v.elements())
            if (holds_non_finite(e))
                return true;
        return false;
    }
    return v.is_real() && !isfinite(v.real());
}

// Whether every element is a vector of the first element's length.
bool all_vectors_alike(const rows& values)
{
    if (values.empty() || !values.front().is_vector())
        return false;
    const std::size_t width = values.front().elements().size();
    for (const normed& e : values)
        if (!e.is_vector() || e.elements().size() != width)
            return false;
    return true;
}

// The statistic of each column of data whose elements are vectors of one
// length (each column holds the i-th element of every vector), as a vector:
// what the value arithmetic gives element by element, but with each column
// scaled by a power of two of its own where its way leaves the range.
normed by_column(const rows& values, normed (*statistic)(const normed&))
{
    const std::size_t width = values.front().elements().size();
    rows result;
    result.reserve(width);
    for (std::size_t i = 0; i < width; ++i) {
        rows column;
        column.reserve(values.size());
        for (const normed& e : values)
            column.push_back(e.elements()[i]);
        result.push_back(statistic(normed(std::move(column))));
        if (result.back().is_text() && result.back().text() == zelk::cancelled)
            return result.back();
    }
    return normed(std::move(result));
}

// Whether the statistic of vectors came out beyond the range on its way
// although no element is, so that it is worked out again column by column.
bool columns_overflowed(const rows& values, const normed& plain)
{
    if (!plain.is_vector() || !holds_non_finite(plain) || !all_vectors_alike(values))
        return false;
    for (const normed& e : values)
        if (holds_non_finite(e))
            return false;
    return true;
}

// A real m·2^e with m in [0.5, 1) and an exponent of any size, for products
// and sums of products whose way leaves the range of a real although the
// result does not.
struct wide_real {
    floating m;
    long e = 0;

    explicit wide_real(const floating& x) : m(x)
    {
        int k = 0;
        if (x.x0 != 0.0 && std::isfinite(x.x0))
            std::frexp(x.x0, &k);
        m = scaled(x, -k);
        e = k;
    }

    // x·2^k part by part, exact while no part leaves the range.
    static floating scaled(const floating& x, int k)
    {
        return floating(std::ldexp(x.x0, k), std::ldexp(x.x1, k), std::ldexp(x.x2, k), std::ldexp(x.x3, k));
    }

    wide_real times(const wide_real& b) const
    {
        wide_real p(multiply(m, b.m));
        p.e += e + b.e;
        return p;
    }

    // The sum, in the frame of the larger term: a smaller term more than
    // some 1100 binary places below it is beyond the digits a real holds.
    wide_real plus(const wide_real& b) const
    {
        if (m.x0 == 0.0)
            return b;
        if (b.m.x0 == 0.0)
            return *this;
        const long top = std::max(e, b.e);
        const auto shift = [top](const wide_real& x) {
            return scaled(x.m, static_cast<int>(std::max(x.e - top, -1100L)));
        };
        wide_real s(add(shift(*this), shift(b)));
        s.e += top;
        return s;
    }

    // As a real: infinite or 0 only where the result itself leaves the range.
    floating value() const
    {
        const long k = std::max(-2200L, std::min(2200L, e));
        return times_power_of_two(m, static_cast<int>(k));
    }
};

// Whether every element (or x and y of every row) is a finite number.
bool finite_numbers(const rows& values)
{
    for (const normed& e : values)
        if (!e.is_number() || !finite(e))
            return false;
    return true;
}

} // namespace

normed builtin_sum(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector())
        return normed(zelk::invalidType);
    int k;
    bool stopped;
    const normed s = sum_of(v.elements(), k, stopped);
    if (stopped)
        return normed(zelk::cancelled);
    if (columns_overflowed(v.elements(), s))
        return by_column(v.elements(), builtin_sum);
    return times_power_of_two(s, k);
}

namespace {

// Below this a real's lower parts fall among the subnormals and lose digits.
constexpr double fullDigitsAbove = 0x1p-860;

// Whether a running product holds a real that has left the reals holding all
// their digits: beyond the range, 0, or below fullDigitsAbove, itself or
// among its elements at any depth. A 0 times a fraction is a fraction 0, so
// the product is looked at on its way, not only at its end.
bool lost_digits(const normed& p)
{
    if (p.is_vector()) {
        for (const normed& e : p.elements())
            if (lost_digits(e))
                return true;
        return false;
    }
    return p.is_real() && (!isfinite(p.real()) || std::fabs(p.real().x0) < fullDigitsAbove);
}

} // namespace

// The product in order with the value arithmetic; where that leaves the
// range on its way although the product lies inside it (1e200·1e200·1e-200),
// or passes below the reals that hold all their digits (3e-160·2e-160·1e300,
// 1e-200·1e-200·1e300·(1:2)), the product of reals is taken again with an
// exponent of its own, column by column for vectors of one length.
normed builtin_product(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector())
        return normed(zelk::invalidType);
    step_watch first;
    normed p = real(1);
    bool lost = false;
    for (const normed& e : v.elements()) {
        if (first.step())
            return normed(zelk::cancelled);
        p = zelk::value_multiply(p, e);
        lost = lost || lost_digits(p);
    }
    const rows& values = v.elements();
    if (!lost)
        return p;
    if (p.is_vector())
        return all_vectors_alike(values) ? by_column(values, builtin_product) : p;
    if (!p.is_number() || !finite_numbers(values))
        return p;
    step_watch watch;
    wide_real product(floating(1.0));
    for (const normed& e : values) {
        if (watch.step())
            return normed(zelk::cancelled);
        if (is_zero(e))
            return p;
        product = product.times(wide_real(zelk::to_floating(e)));
    }
    return normed(product.value());
}

normed builtin_mean(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector())
        return normed(zelk::invalidType);
    int k;
    bool stopped;
    const normed s = sum_of(v.elements(), k, stopped);
    if (stopped)
        return normed(zelk::cancelled);
    if (columns_overflowed(v.elements(), s))
        return by_column(v.elements(), builtin_mean);
    return times_power_of_two(zelk::value_divide(s, count(v)), k);
}

normed builtin_median(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector() || v.elements().empty())
        return normed(zelk::invalidType);
    // The middle of the sorted order, found without sorting ten million
    // elements or copying them.
    const zelk::normed* lower = nullptr;
    const zelk::normed* upper = nullptr;
    if (!sorted_middle(v.elements(), lower, upper))
        return normed(zelk::cancelled);
    if (lower == nullptr)
        return *upper;
    return zelk::value_divide(zelk::value_add(*lower, *upper), real(2));
}

normed builtin_variance(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector() || v.elements().empty())
        return normed(zelk::invalidType);
    const normed spread = spread_of(v, static_cast<double>(v.elements().size()) - 1.0);
    return columns_overflowed(v.elements(), spread) ? by_column(v.elements(), builtin_variance) : spread;
}

normed builtin_variancemle(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector())
        return normed(zelk::invalidType);
    const normed spread = spread_of(v, static_cast<double>(v.elements().size()));
    return columns_overflowed(v.elements(), spread) ? by_column(v.elements(), builtin_variancemle) : spread;
}

normed builtin_covariance(const normed& pairs)
{
    if (pairs.is_text())
        return pairs;
    switch (classify_pairs(pairs)) {
    case pair_rows::reals:
        return covariance<floating>(pairs);
    case pair_rows::values:
        return covariance<normed>(pairs);
    case pair_rows::stopped:
        return normed(zelk::cancelled);
    default:
        return normed(zelk::invalidType);
    }
}

normed builtin_sumxy(const normed& pairs)
{
    if (pairs.is_text())
        return pairs;
    switch (classify_pairs(pairs)) {
    case pair_rows::stopped:
        return normed(zelk::cancelled);
    case pair_rows::invalid:
        return normed(zelk::invalidType);
    default:
        break;
    }
    step_watch watch;
    normed s = real(0);
    for (const normed& row : pairs.elements()) {
        if (watch.step())
            return normed(zelk::cancelled);
        s = zelk::value_add(s, zelk::value_multiply(x_of(row), y_of(row)));
    }
    // Products beyond the range on the way to a sum inside it
    // (1e200·1e200 − 1e200·1e200 + 1): the sum again, each product and the
    // running sum with an exponent of its own.
    if (!s.is_real() || isfinite(s.real()))
        return s;
    wide_real sum(floating(0.0));
    for (const normed& row : pairs.elements()) {
        if (watch.step())
            return normed(zelk::cancelled);
        if (!x_of(row).is_number() || !y_of(row).is_number() || !finite(x_of(row)) || !finite(y_of(row)))
            return s;
        sum = sum.plus(wide_real(zelk::to_floating(x_of(row))).times(wide_real(zelk::to_floating(y_of(row)))));
    }
    return normed(sum.value());
}

normed builtin_alpha(const normed& pairs)
{
    if (pairs.is_text())
        return pairs;
    switch (classify_pairs(pairs)) {
    case pair_rows::reals:
        return alpha<floating>(pairs);
    case pair_rows::values:
        return alpha<normed>(pairs);
    case pair_rows::stopped:
        return normed(zelk::cancelled);
    default:
        return normed(zelk::invalidType);
    }
}

normed builtin_beta(const normed& pairs)
{
    if (pairs.is_text())
        return pairs;
    switch (classify_pairs(pairs)) {
    case pair_rows::reals:
        return beta<floating>(pairs);
    case pair_rows::values:
        return beta<normed>(pairs);
    case pair_rows::stopped:
        return normed(zelk::cancelled);
    default:
        return normed(zelk::invalidType);
    }
}

normed builtin_correlation(const normed& pairs)
{
    if (pairs.is_text())
        return pairs;
    switch (classify_pairs(pairs)) {
    case pair_rows::reals:
        return correlation<floating>(pairs);
    case pair_rows::values:
        return correlation<normed>(pairs);
    case pair_rows::stopped:
        return normed(zelk::cancelled);
    default:
        return normed(zelk::invalidType);
    }
}

namespace {

normed column(const normed& pairs, std::size_t which)
{
    if (pairs.is_text())
        return pairs;
    normed t = builtin_transpose(pairs);
    if (!t.is_vector() || t.elements().size() != 2)
        return normed(zelk::invalidType);
    // Taken out, not copied: a column of millions of elements took a
    // second to copy without a look at events.
    return std::move(t.elements()[which]);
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
