// Exact results against GMP's rationals: fraction arithmetic stays a fraction
// exactly while both reduced parts are whole numbers below 2^212 and becomes
// the correctly rounded real beyond; the inverse of a matrix of whole numbers
// is each exact element rounded once.
#include <gmpxx.h>
#include <mpfr.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <gtest/gtest.h>

#include "engine/arithmetic.h"
#include "engine/exact_integer.h"
#include "engine/matrix.h"

using zelk::normed;

namespace {

// A whole number below 2^212 as the `floating` that holds it exactly: each
// part the nearest double to what the parts before leave over.
floating held(mpz_class z)
{
    double parts[4] = {};
    mpfr_t x;
    mpfr_init2(x, 53);
    for (double& part : parts) {
        mpfr_set_z(x, z.get_mpz_t(), MPFR_RNDN);
        part = mpfr_get_d(x, MPFR_RNDN);
        z -= mpz_class(part);
    }
    mpfr_clear(x);
    EXPECT_EQ(z, 0) << "not held by four doubles";
    return floating(parts[0], parts[1], parts[2], parts[3]);
}

// The exact value of a `floating`, each part a binary fraction.
mpq_class value_of(const floating& x)
{
    mpq_class sum = 0;
    for (double part : {x.x0, x.x1, x.x2, x.x3})
        sum += mpq_class(part);
    return sum;
}

// q rounded to 212 significant bits, ties to even.
mpq_class rounded(const mpq_class& q)
{
    mpfr_t x;
    mpfr_init2(x, 212);
    mpfr_set_q(x, q.get_mpq_t(), MPFR_RNDN);
    mpq_class result;
    mpfr_get_q(result.get_mpq_t(), x);
    mpfr_clear(x);
    return result;
}

const mpz_class limit = mpz_class(1) << 212;

zelk::fraction fraction_of(const mpz_class& n, const mpz_class& d)
{
    return zelk::fraction(held(n), held(d));
}

// What the arithmetic must give for the exact result q: the reduced fraction
// while both its parts are below 2^212, the nearest real of 212 bits beyond.
void expect_result(const normed& got, const mpq_class& q, const std::string& what)
{
    if (abs(q.get_num()) < limit && q.get_den() < limit) {
        ASSERT_TRUE(got.is_fraction()) << what << ": an exact fraction expected";
        const mpq_class n = value_of(got.fraction().numerator);
        const mpq_class d = value_of(got.fraction().denominator);
        ASSERT_EQ(n.get_den(), 1) << what;
        ASSERT_EQ(d.get_den(), 1) << what;
        EXPECT_EQ(abs(n.get_num()), abs(q.get_num())) << what << ": numerator";
        EXPECT_EQ(abs(d.get_num()), q.get_den()) << what << ": denominator";
        EXPECT_EQ(sgn(n) * sgn(d), sgn(q)) << what << ": sign";
    } else {
        ASSERT_TRUE(got.is_real()) << what << ": a real expected";
        EXPECT_EQ(value_of(got.real()), rounded(q)) << what << ": not the nearest real";
    }
}

mpz_class power(long base, unsigned long exponent)
{
    mpz_class z;
    mpz_ui_pow_ui(z.get_mpz_t(), base, exponent);
    return z;
}

struct fraction_case {
    const char* name;
    char op;
    mpz_class a, b, c, d; // a/b op c/d
};

binary_real callback(char op)
{
    switch (op) {
    case '+':
        return builtin_add;
    case '-':
        return builtin_subtract;
    case '*':
        return builtin_multiply;
    default:
        return builtin_divide;
    }
}

mpq_class exact(char op, const mpq_class& x, const mpq_class& y)
{
    switch (op) {
    case '+':
        return x + y;
    case '-':
        return x - y;
    case '*':
        return x * y;
    default:
        return x / y;
    }
}

void check(const fraction_case& c)
{
    const normed x(fraction_of(c.a, c.b));
    const normed y(fraction_of(c.c, c.d));
    const normed got = zelk::apply_binary(callback(c.op), x, y);
    mpq_class p(c.a, c.b);
    mpq_class q(c.c, c.d);
    p.canonicalize();
    q.canonicalize();
    expect_result(got, exact(c.op, p, q), c.name);
}

TEST(ExactFractions, WideResultsAreRealsAndNarrowOnesStayExact)
{
    const mpz_class e33 = power(10, 33);
    const mpz_class e34 = power(10, 34);
    const mpz_class top = limit - 1;
    const fraction_case cases[] = {
        // The sum and product shown with wrong digits, the sum's difference,
        // whose parts cancel down to 2e-66, and quotients of wide parts.
        {"sum_of_two_wide_denominators", '+', 1, e33 + 1, 1, e33 + 3},
        {"product_of_two_wide_denominators", '*', 1, e34 + 1, 1, e34 + 3},
        {"difference_that_cancels", '-', 1, e33 + 1, 1, e33 + 3},
        {"quotient_of_wide_fractions", '/', e33 + 1, e33 + 3, e33 + 7, e33 + 9},
        {"quotient_by_a_negative", '/', 1, e33 + 1, -(e33 + 3), 7},
        {"negative_sum", '+', -1, e33 + 1, -1, e33 + 3},
        // Whole numbers at the edge: 2^212 - 1 is held, 2^212 is not a
        // fraction any more (its real is exact, though).
        {"sum_reaching_the_largest_part", '+', top - 1, 1, 1, 1},
        {"sum_past_the_largest_part", '+', top, 1, 1, 1},
        {"product_past_the_largest_part", '*', top, 1, 2, 1},
        // Parts that only reduce below 2^212 after the exact product.
        {"product_reducing_below_the_limit", '*', mpz_class(1) << 150, power(3, 50), power(3, 50),
         (mpz_class(1) << 150) + 1},
        {"sum_reducing_below_the_limit", '+', 1, power(7, 70), -1, power(7, 70) + power(7, 69)},
        // Ordinary fractions stay exact.
        {"small_sum", '+', 1, 2, 1, 3},
        {"small_difference_to_zero", '-', 5, 6, 10, 12},
        {"small_quotient", '/', 1, 2, -1, 3},
        {"product_of_62_bit_parts", '*', (mpz_class(1) << 61) + 1, 3, (mpz_class(1) << 61) - 1, 5},
        {"sum_of_100_bit_parts", '+', (mpz_class(1) << 100) + 1, (mpz_class(1) << 99) + 3, 7,
         (mpz_class(1) << 101) - 1},
    };
    for (const fraction_case& c : cases)
        check(c);
}

// Random parts of 95 to 115 bits: sums and products of two such fractions
// have parts on both sides of 2^212, before and after reduction.
TEST(ExactFractions, RandomPartsNearTheLimit)
{
    gmp_randclass random(gmp_randinit_mt);
    random.seed(212);
    std::mt19937 pick(212);
    int exact_results = 0;
    int real_results = 0;
    const char ops[] = {'+', '-', '*', '/'};
    for (int i = 0; i < 2000; ++i) {
        auto part = [&] {
            const mpz_class z = random.get_z_bits(95 + pick() % 21) + 1;
            return pick() % 8 == 0 ? z * power(3, 5) : z;
        };
        fraction_case c{"random", ops[i % 4], part(), part(), part(), part()};
        if (pick() % 2)
            c.a = -c.a;
        const std::string name = "random " + std::to_string(i) + " " + c.a.get_str() + "/" + c.b.get_str() + " " +
                                 c.op + " " + c.c.get_str() + "/" + c.d.get_str();
        c.name = name.c_str();
        check(c);
        const normed got = zelk::apply_binary(callback(c.op), normed(fraction_of(c.a, c.b)),
                                              normed(fraction_of(c.c, c.d)));
        (got.is_fraction() ? exact_results : real_results) += 1;
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(exact_results, 200);
    EXPECT_GT(real_results, 200);
}

// Parts typed wider than 2^212 hold no exact fraction: the literal and a
// whole real of that size meeting a fraction give reals.
TEST(ExactFractions, WideOperandsGiveRealsAndZeroDenominatorsStay)
{
    const zelk::fraction_result literal = zelk::exact_fraction(floating(0x1p230), floating(3.0));
    EXPECT_FALSE(literal.exact);
    const mpq_class third(mpz_class(1) << 230, 3);
    EXPECT_LT(abs((value_of(literal.real) - third) / third), mpq_class(1, mpz_class(1) << 208));
    const zelk::fraction_result narrow = zelk::exact_fraction(floating(6.0), floating(4.0));
    ASSERT_TRUE(narrow.exact);
    EXPECT_EQ(narrow.value.numerator.x0, 3.0);
    EXPECT_EQ(narrow.value.denominator.x0, 2.0);

    const normed sum = zelk::apply_binary(builtin_add, normed(zelk::fraction(floating(1.0), floating(3.0))),
                                          normed(floating(1e300)));
    ASSERT_TRUE(sum.is_real());
    EXPECT_EQ(sum.real().x0, 1e300);

    // A zero denominator (a literal 1:0) stays as it was.
    const normed infinite = zelk::apply_binary(builtin_add, normed(zelk::fraction(floating(1.0), floating(0.0))),
                                               normed(zelk::fraction(floating(1.0), floating(3.0))));
    ASSERT_TRUE(infinite.is_fraction());
    EXPECT_EQ(infinite.fraction().numerator.x0, 1.0);
    EXPECT_EQ(infinite.fraction().denominator.x0, 0.0);
}

zelk::exact_integer wide_of(const mpz_class& z)
{
    const zelk::exact_integer limb_base(static_cast<unsigned __int128>(1) << 64);
    zelk::exact_integer result;
    const std::size_t limbs = mpz_size(z.get_mpz_t());
    for (std::size_t i = limbs; i-- > 0;)
        result = result * limb_base + zelk::exact_integer(mpz_getlimbn(z.get_mpz_t(), static_cast<mp_size_t>(i)));
    return sgn(z) < 0 ? -result : result;
}

// The long divisions of the wide whole numbers against GMP's: exact
// quotients (the matrix elimination's), quotients rounded down (the mixed
// fraction form's) and quotients rounded to 212 bits, for operands of every
// size up to the 768 bits, of both signs, with low zero bits and with top
// limbs that make the quotient's estimate too large.
TEST(ExactIntegers, DivisionsAgreeWithGmp)
{
    gmp_randclass random(gmp_randinit_mt);
    random.seed(768);
    std::mt19937 pick(768);
    // A whole number of at most `bits` bits, not zero.
    auto number = [&](unsigned bits) {
        mpz_class z = random.get_z_bits(bits);
        const unsigned shape = pick() % 6;
        if (shape == 0) {
            // Low zero bits.
            const unsigned zeros = pick() % bits;
            z >>= zeros;
            z = (z | 1) << zeros;
        } else if (shape == 1) {
            // All ones at the top: where an estimated limb is one too large.
            z >>= bits - bits / 2;
            z = (mpz_class(1) << bits) - 1 - z;
        }
        if (z == 0)
            z = 1;
        return pick() % 2 == 0 ? z : mpz_class(-z);
    };
    for (int i = 0; i < 3000; ++i) {
        const unsigned divisor_bits = 1 + pick() % 383;
        const mpz_class b = number(divisor_bits);
        const mpz_class q = number(1 + pick() % (766 - divisor_bits));
        const mpz_class a = q * b;
        const std::string what = std::to_string(i) + ": " + a.get_str(16) + " / " + b.get_str(16);
        EXPECT_TRUE((divide_exactly(wide_of(a), wide_of(b)) - wide_of(q)).is_zero()) << "exactly " << what;

        const mpz_class n = number(1 + pick() % 767);
        const mpz_class d = number(1 + pick() % 767);
        mpz_class floor;
        mpz_fdiv_q(floor.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
        EXPECT_TRUE((floor_quotient(wide_of(n), wide_of(d)) - wide_of(floor)).is_zero())
            << "floor " << n.get_str(16) << " / " << d.get_str(16);

        const mpz_class narrow = number(1 + pick() % 554);
        const floating nearest = nearest_quotient(wide_of(n), wide_of(narrow));
        mpq_class exact(n, narrow);
        exact.canonicalize();
        EXPECT_EQ(value_of(nearest), rounded(exact))
            << "nearest " << n.get_str(16) << " / " << narrow.get_str(16);
        if (::testing::Test::HasFailure())
            return;
    }
}

// A square matrix of whole numbers, row by row.
using whole_rows = std::vector<std::vector<long>>;

normed matrix_of(const whole_rows& rows, double scale = 1.0)
{
    zelk::vector<normed> m;
    for (const auto& row : rows) {
        zelk::vector<normed> r;
        for (long x : row)
            r.push_back(normed(floating(static_cast<double>(x) * scale)));
        m.push_back(normed(std::move(r)));
    }
    return normed(std::move(m));
}

using rational_rows = std::vector<std::vector<mpq_class>>;

// The exact inverse by Gauss-Jordan on rationals; empty when singular.
rational_rows rational_inverse(const rational_rows& rows)
{
    const std::size_t n = rows.size();
    rational_rows a(n, std::vector<mpq_class>(2 * n, 0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j)
            a[i][j] = rows[i][j];
        a[i][n + i] = 1;
    }
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        while (p < n && a[p][c] == 0)
            ++p;
        if (p == n)
            return {};
        std::swap(a[p], a[c]);
        const mpq_class pivot = a[c][c];
        for (auto& x : a[c])
            x /= pivot;
        for (std::size_t r = 0; r < n; ++r)
            if (r != c && a[r][c] != 0) {
                const mpq_class f = a[r][c];
                for (std::size_t k = 0; k < 2 * n; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    rational_rows inverse(n);
    for (std::size_t i = 0; i < n; ++i)
        inverse[i].assign(a[i].begin() + n, a[i].end());
    return inverse;
}

mpq_class rational_determinant(rational_rows a)
{
    const std::size_t n = a.size();
    mpq_class det = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        while (p < n && a[p][c] == 0)
            ++p;
        if (p == n)
            return 0;
        if (p != c) {
            std::swap(a[p], a[c]);
            det = -det;
        }
        det *= a[c][c];
        for (std::size_t r = c + 1; r < n; ++r)
            if (a[r][c] != 0) {
                const mpq_class f = a[r][c] / a[c][c];
                for (std::size_t k = c; k < n; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    return det;
}

rational_rows exact_inverse(const whole_rows& rows)
{
    rational_rows q;
    for (const auto& row : rows)
        q.emplace_back(row.begin(), row.end());
    return rational_inverse(q);
}

struct inverse_case {
    std::string name;
    whole_rows rows;
    double scale; // every element times this power of two
};

std::vector<inverse_case> inverse_cases()
{
    std::vector<inverse_case> cases = {
        {"zero_below_the_diagonal", {{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}, 1.0},
        {"two_by_two", {{1, 2}, {3, 4}}, 1.0},
        {"leading_zero_needs_a_swap", {{0, 1, 2}, {1, 0, 3}, {4, -3, 8}}, 1.0},
        {"halves_and_quarters", {{6, 1, 0}, {2, 12, 4}, {0, 3, 5}}, 0.25},
        {"large_elements", {{1000000007, 3}, {5, 998244353}}, 1.0},
    };
    // Random whole numbers from -9 to 9, 2 × 2 up to 8 × 8, two of each.
    std::mt19937 random(27);
    for (int n = 2; n <= 8; ++n)
        for (int copy = 0; copy < 2; ++copy) {
            whole_rows rows(n, std::vector<long>(n));
            for (auto& row : rows)
                for (long& x : row)
                    x = static_cast<long>(random() % 19) - 9;
            cases.push_back({"random_" + std::to_string(n) + "x" + std::to_string(n) + "_" + std::to_string(copy),
                             rows, 1.0});
        }
    return cases;
}

TEST(ExactInverse, WholeNumberMatricesRoundEachElementOnce)
{
    for (const inverse_case& c : inverse_cases()) {
        SCOPED_TRACE(c.name);
        const auto exact = exact_inverse(c.rows);
        ASSERT_FALSE(exact.empty()) << "singular";
        const normed got = zelk::inverse(matrix_of(c.rows, c.scale));
        ASSERT_TRUE(got.is_vector());
        const std::size_t n = c.rows.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                const normed& e = got.elements()[i].elements()[j];
                ASSERT_TRUE(e.is_real());
                const mpq_class want = exact[i][j] / c.scale;
                const mpq_class have = value_of(e.real());
                if (want == 0) {
                    EXPECT_EQ(have, 0) << "element " << i << ", " << j;
                } else {
                    // One rounding of an exact quotient: far within 2^-208.
                    const mpq_class error = abs((have - want) / want);
                    EXPECT_LT(error, mpq_class(1, mpz_class(1) << 208)) << "element " << i << ", " << j;
                }
            }
    }
}

// M·M⁻¹ is the identity exactly where the inverse is held exactly (a
// determinant of ±1 or a power of two); with the three-by-three whose zero
// was noise, the products off the diagonal cancel exactly and the diagonal is
// 1 within the last bits.
TEST(ExactInverse, ProductWithTheInverseIsTheIdentity)
{
    const struct {
        whole_rows rows;
        bool held;
    } cases[] = {
        {{{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}, false},
        {{{2, 1}, {1, 1}}, true},
        {{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}, true},
        {{{3, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 2}, {0, 0, 1, 4}}, true},
    };
    for (const auto& c : cases) {
        const normed m = matrix_of(c.rows);
        const normed product = zelk::apply_binary(builtin_multiply, m, zelk::inverse(m));
        ASSERT_TRUE(product.is_vector());
        const std::size_t n = c.rows.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                const mpq_class e = value_of(product.elements()[i].elements()[j].real());
                if (i != j || c.held)
                    EXPECT_EQ(e, i == j ? 1 : 0) << n << "x" << n << " element " << i << ", " << j;
                else
                    EXPECT_LT(abs(e - 1), mpq_class(1, mpz_class(1) << 208)) << n << "x" << n << " element " << i;
            }
    }
}

// Matrices whose exact elimination outgrows 128 bits: whole numbers past
// 2^62, fractions with wide parts, and determinants past 2^128. Each is
// eliminated exactly in wide whole numbers, so a determinant is the exact
// one rounded once, an exact 0 in an inverse is 0, and with fractions an
// element stays a fraction while its parts fit.
enum class element_kind { integer, fraction, real };

struct wide_case {
    std::string name;
    element_kind kind;
    rational_rows rows;
    // How close the determinant must be: 0 for the exact one rounded once, else
    // a relative error below 2^-bits.
    int determinant_bits = 0;
};

constexpr int unchecked = -1;

normed element(const mpq_class& q, element_kind kind)
{
    switch (kind) {
    case element_kind::integer:
        return normed(static_cast<long long>(q.get_num().get_si()));
    case element_kind::fraction:
        return normed(fraction_of(q.get_num(), q.get_den()));
    case element_kind::real:
        break;
    }
    // A whole number over a power of two.
    const floating whole = held(q.get_num());
    const int shift = -static_cast<int>(mpz_sizeinbase(q.get_den().get_mpz_t(), 2) - 1);
    return normed(floating(std::ldexp(whole.x0, shift), std::ldexp(whole.x1, shift), std::ldexp(whole.x2, shift),
                           std::ldexp(whole.x3, shift)));
}

normed matrix_of(const rational_rows& rows, element_kind kind)
{
    zelk::vector<normed> m;
    for (const auto& row : rows) {
        zelk::vector<normed> r;
        for (const mpq_class& x : row)
            r.push_back(element(x, kind));
        m.push_back(normed(std::move(r)));
    }
    return normed(std::move(m));
}

// With fractions, what the fraction arithmetic gives (the reduced fraction
// while its parts fit, else the nearest real); without, a real that is the
// exact value rounded once (or, where exact fractions gave it, within a
// rounding of their quotient), 0 only where the exact value is 0.
::testing::AssertionResult is_rounded(const normed& got, const mpq_class& q, element_kind kind)
{
    if (kind == element_kind::fraction && abs(q.get_num()) < limit && q.get_den() < limit) {
        if (!got.is_fraction())
            return ::testing::AssertionFailure() << "an exact fraction expected";
        const mpq_class n = value_of(got.fraction().numerator);
        const mpq_class d = value_of(got.fraction().denominator);
        if (n.get_den() != 1 || d.get_den() != 1 || sgn(d) <= 0 || n / d != q || gcd(n.get_num(), d.get_num()) != 1)
            return ::testing::AssertionFailure() << "got " << n << ":" << d << ", expected " << q;
        return ::testing::AssertionSuccess();
    }
    if (!got.is_real())
        return ::testing::AssertionFailure() << "a real expected";
    const mpq_class have = value_of(got.real());
    if (kind == element_kind::fraction ? have == rounded(q)
        : q == 0                       ? have == 0
                                       : abs((have - q) / q) < mpq_class(1, mpz_class(1) << 208))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.real().x0 << " (" << have << "), expected " << q;
}

rational_rows random_rows(std::size_t n, unsigned bits, bool fractions, unsigned seed)
{
    gmp_randclass random(gmp_randinit_mt);
    random.seed(seed);
    rational_rows rows(n, std::vector<mpq_class>(n));
    for (auto& row : rows)
        for (mpq_class& x : row) {
            const mpz_class magnitude = random.get_z_bits(bits);
            x = mpq_class(random.get_z_bits(1) == 0 ? magnitude : mpz_class(-magnitude),
                          fractions ? mpz_class(random.get_z_bits(bits) + 1) : mpz_class(1));
            x.canonicalize();
        }
    return rows;
}

std::vector<wide_case> wide_cases()
{
    const mpz_class e20 = power(10, 20);
    const mpz_class e10 = power(10, 10);
    std::vector<wide_case> cases = {
        // Reals typed with 21 digits: the determinant is -1.
        {"whole_reals_past_2^64", element_kind::real, {{e20 + 1, e20}, {e20, e20 - 1}}},
        // Reals typed with 11 digits, whose inverse has an exact 0, which
        // showed as -2.76e-76.
        {"whole_reals_of_ten_billions",
         element_kind::real,
         {{2 * e10, 0, e10}, {e10, 3 * e10, 2 * e10}, {e10, e10, 2 * e10}}},
        // Halves and quarters beside whole numbers past 2^128.
        {"binary_fractions_beside_wide_reals",
         element_kind::real,
         {{(mpz_class(1) << 150) + 1, mpq_class(1, 2), 3},
          {mpq_class(5, 4), (mpz_class(1) << 140) + 7, -1},
          {2, -3, (mpz_class(1) << 130) + mpq_class(3, 4)}}},
    };
    // Hilbert matrices typed as fractions. The 28 × 28 one's inverse is
    // whole numbers of up to 132 bits (784 first, which showed as
    // 783.99...); its determinant, near 1e-450, is below what a real holds.
    // The 16 × 16 one's determinant has a denominator of 472 bits: the
    // nearest real.
    auto hilbert = [](std::size_t n) {
        rational_rows rows(n, std::vector<mpq_class>(n));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                rows[i][j] = mpq_class(1, static_cast<unsigned long>(i + j + 1));
        return rows;
    };
    cases.push_back({"hilbert_28", element_kind::fraction, hilbert(28), unchecked});
    cases.push_back({"hilbert_16", element_kind::fraction, hilbert(16)});
    cases.push_back({"integers_of_60_bits", element_kind::integer, random_rows(6, 60, false, 1)});
    cases.push_back({"integers_of_ten_billions", element_kind::integer, cases[1].rows});
    // Each row of fractions is scaled by the product of its denominators,
    // which leaves room for a few rows of small denominators only.
    cases.push_back({"fractions_of_70_bit_parts", element_kind::fraction, random_rows(2, 70, true, 2)});
    cases.push_back({"fractions_of_40_bit_parts", element_kind::fraction, random_rows(3, 40, true, 3)});
    cases.push_back({"fractions_of_25_bit_parts", element_kind::fraction, random_rows(4, 25, true, 6)});
    cases.push_back({"digits_40x40", element_kind::integer, random_rows(40, 4, false, 4)});
    cases.push_back({"whole_reals_of_100_bits", element_kind::real, random_rows(5, 100, false, 5)});
    return cases;
}

void check(const wide_case& c)
{
    const normed m = matrix_of(c.rows, c.kind);
    const mpq_class det = rational_determinant(c.rows);
    ASSERT_NE(det, 0) << "singular";
    const normed got_det = zelk::determinant(m);
    if (c.determinant_bits == 0) {
        EXPECT_TRUE(is_rounded(got_det, det, c.kind)) << "determinant";
    } else if (c.determinant_bits != unchecked) {
        ASSERT_TRUE(got_det.is_real());
        const mpq_class error = abs((value_of(got_det.real()) - det) / det);
        EXPECT_LT(error, mpq_class(1, mpz_class(1) << c.determinant_bits)) << "determinant";
    }
    const rational_rows exact = rational_inverse(c.rows);
    const normed got = zelk::inverse(m);
    ASSERT_TRUE(got.is_vector()) << (got.is_text() ? got.text() : "");
    // The first few wrong elements tell enough.
    int wrong = 0;
    for (std::size_t i = 0; i < exact.size() && wrong < 3; ++i)
        for (std::size_t j = 0; j < exact.size() && wrong < 3; ++j) {
            const ::testing::AssertionResult element = is_rounded(got.elements()[i].elements()[j], exact[i][j], c.kind);
            EXPECT_TRUE(element) << "element " << i << ", " << j;
            wrong += element ? 0 : 1;
        }
}

TEST(ExactInverse, WideWholeNumbersStayExact)
{
    for (const wide_case& c : wide_cases()) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Singular matrices of wide whole numbers are singular, whatever their
// pivots would round to.
TEST(ExactInverse, WideSingularMatricesAreSingular)
{
    const mpz_class e25 = power(10, 25);
    const struct {
        const char* name;
        element_kind kind;
        rational_rows rows;
    } cases[] = {
        {"third_row_the_sum", element_kind::real,
         {{e25 + 3, 7 * e25 - 1, 11}, {5 * e25 + 1, -e25, e25 + 9}, {6 * e25 + 4, 6 * e25 - 1, e25 + 20}}},
        {"proportional_fraction_rows", element_kind::fraction,
         {{mpq_class(1, e25 + 1), mpq_class(2, e25 + 3)}, {mpq_class(3, e25 + 1), mpq_class(6, e25 + 3)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const normed m = matrix_of(c.rows, c.kind);
        const normed det = zelk::determinant(m);
        EXPECT_EQ(to_floating(det).x0, 0.0);
        const normed inv = zelk::inverse(m);
        ASSERT_TRUE(inv.is_text());
        EXPECT_EQ(inv.text(), "Invalid Type");
    }
}

// Whole numbers whose fraction-free elimination outgrows 768 bits: the
// matrix times its inverse is the identity.
TEST(ExactInverse, WiderMatricesTimesTheirInverse)
{
    const rational_rows rows = random_rows(5, 200, false, 30);
    const normed m = matrix_of(rows, element_kind::real);
    const normed inv = zelk::inverse(m);
    ASSERT_TRUE(inv.is_vector());
    const normed product = zelk::apply_binary(builtin_multiply, m, inv);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows.size(); ++j)
            EXPECT_NEAR(product.elements()[i].elements()[j].real().x0, i == j ? 1.0 : 0.0, 1e-40);
    const mpq_class det = rational_determinant(rows);
    const mpq_class error = abs((value_of(zelk::determinant(m).real()) - det) / det);
    EXPECT_LT(error, mpq_class(1, mpz_class(1) << 150));
}

} // namespace

// ---- Exact elimination without a width limit.

// The exact value q as the program must give it: a fraction when kind is
// fraction and q's reduced parts are below 2^212, else the real nearest to
// q (NaN past the range of reals), rounded once.
::testing::AssertionResult is_nearest(const normed& got, const mpq_class& q, element_kind kind)
{
    if (kind == element_kind::fraction && abs(q.get_num()) < limit && q.get_den() < limit)
        return is_rounded(got, q, kind);
    if (!got.is_real())
        return ::testing::AssertionFailure() << "a real expected";
    const mpq_class want = rounded(q);
    if (abs(want) >= mpq_class(mpz_class(1) << 1024)) {
        if (std::isnan(got.real().x0))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "NAN expected past the range, got " << got.real().x0;
    }
    const mpq_class have = value_of(got.real());
    // Below the normal range the lower parts cannot hold all of it: within
    // the smallest subnormal of it (0 for values below half of that).
    const mpq_class smallest(1, mpz_class(1) << 1074);
    if (have == want || (abs(want) < mpq_class(1, mpz_class(1) << 1022) && abs(have - q) <= smallest))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.real().x0 << " (" << have << "), expected " << want;
}

// L·U of unit triangles with random entries of the given bits: determinant 1.
rational_rows unimodular(std::size_t n, unsigned bits, unsigned seed)
{
    gmp_randclass random(gmp_randinit_mt);
    random.seed(seed);
    rational_rows lower(n, std::vector<mpq_class>(n, 0));
    rational_rows upper = lower;
    for (std::size_t i = 0; i < n; ++i) {
        lower[i][i] = upper[i][i] = 1;
        for (std::size_t j = 0; j < i; ++j) {
            const mpz_class a = random.get_z_bits(bits);
            const mpz_class b = random.get_z_bits(bits);
            lower[i][j] = random.get_z_bits(1) == 0 ? a : mpz_class(-a);
            upper[j][i] = random.get_z_bits(1) == 0 ? b : mpz_class(-b);
        }
    }
    rational_rows product(n, std::vector<mpq_class>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                product[i][j] += lower[i][k] * upper[k][j];
    return product;
}

mpz_class decimal(const char* digits)
{
    return mpz_class(digits, 10);
}

struct exact_case {
    std::string name;
    element_kind kind;
    rational_rows rows;
};

// The matrix's determinant and inverse against the exact ones: each the
// exact value rounded once, 0 and "Invalid Type" only where it is singular.
// Loosely: the inverse's reals may be within 2^-208 of it instead, as the
// quick elimination in 128 bits gives them.
void check_nearest(const exact_case& c, bool loosely = false)
{
    const normed m = matrix_of(c.rows, c.kind);
    const mpq_class det = rational_determinant(c.rows);
    const normed got_det = zelk::determinant(m);
    const normed got = zelk::inverse(m);
    if (det == 0) {
        EXPECT_EQ(to_floating(got_det).x0, 0.0) << "determinant";
        ASSERT_TRUE(got.is_text()) << "an inverse of a singular matrix";
        EXPECT_EQ(got.text(), "Invalid Type");
        return;
    }
    EXPECT_TRUE(is_nearest(got_det, det, c.kind)) << "determinant";
    const rational_rows exact = rational_inverse(c.rows);
    ASSERT_TRUE(got.is_vector()) << (got.is_text() ? got.text() : "");
    int wrong = 0;
    for (std::size_t i = 0; i < exact.size() && wrong < 3; ++i)
        for (std::size_t j = 0; j < exact.size() && wrong < 3; ++j) {
            const normed& e = got.elements()[i].elements()[j];
            const ::testing::AssertionResult element =
                loosely && c.kind != element_kind::fraction ? is_rounded(e, exact[i][j], c.kind)
                                                            : is_nearest(e, exact[i][j], c.kind);
            EXPECT_TRUE(element) << "element " << i << ", " << j;
            wrong += element ? 0 : 1;
        }
}

// Matrices whose fraction-free elimination needs more than 768 bits, which
// were found singular (a determinant of 0, an inverse "Invalid Type") or
// inverted by real elimination a few digits off.
TEST(ExactInverse, WholeNumbersOfAnyWidthStayExact)
{
    const rational_rows sixty_digits = {
        {decimal("735371632421722208450873739424579191568067893453839868153774"),
         decimal("386928783120220354753591636757810608063984459835750499998415"),
         decimal("114853068852642685360598590987063416709751212770120912069635")},
        {decimal("-211206506019417925270931718288319249282890485857380049441964"),
         decimal("-712855816177697634797940489549598740791914942287485720938748"),
         decimal("-662759947369875571740792084737842192872888058617545849667699")},
        {decimal("524165126402304283179942021136259942285177407596459818711805"),
         decimal("-325927033057477280044348852791788132727930482451735220940326"),
         decimal("-547906878517232886380193493750778776163136845847424937598060")},
    };
    rational_rows hilbert(40, std::vector<mpq_class>(40));
    for (std::size_t i = 0; i < 40; ++i)
        for (std::size_t j = 0; j < 40; ++j)
            hilbert[i][j] = mpq_class(1, static_cast<unsigned long>(i + j + 1));
    const exact_case cases[] = {
        // A determinant of 2.3e120, 60 orders below its terms.
        {"sixty_digits_3x3", element_kind::real, sixty_digits},
        {"sixty_digits_3x3_typed_n:1", element_kind::fraction, sixty_digits},
        // Determinant 1, entries up to about 1e39.
        {"determinant_one_8x8", element_kind::real, unimodular(8, 63, 8)},
        {"determinant_one_12x12", element_kind::real, unimodular(12, 40, 12)},
        {"determinant_one_20x20", element_kind::real, unimodular(20, 30, 20)},
        {"twenty_digits_20x20_typed_n:1", element_kind::fraction, random_rows(20, 66, false, 20)},
        {"twenty_digits_20x20", element_kind::real, random_rows(20, 66, false, 21)},
        // Its determinant, near 1e-932, is below every real: 0 rounded once.
        {"hilbert_40", element_kind::fraction, hilbert},
        {"fractions_of_20_digit_parts_6x6", element_kind::fraction, random_rows(6, 66, true, 22)},
        {"whole_reals_of_200_bits", element_kind::real, random_rows(5, 200, false, 30)},
    };
    for (const exact_case& c : cases) {
        SCOPED_TRACE(c.name);
        check_nearest(c);
    }
}

// Results past the range of reals are NAN; huge and tiny ones are the
// exact ones rounded once.
TEST(ExactInverse, ResultsAtTheEndsOfTheRange)
{
    // Whole numbers that reals hold exactly: 2^600 + 2^500 + 3^40 and the like.
    const mpz_class wide = (mpz_class(1) << 600) + (mpz_class(1) << 500) + power(3, 40);
    const mpz_class wider = (mpz_class(1) << 700) + power(3, 60);
    const exact_case cases[] = {
        {"determinant_past_the_range", element_kind::real, {{wider, 1}, {-1, wider}}},
        {"huge_determinant", element_kind::real, {{wide, 3}, {7, wide + 1}}},
        {"huge_and_tiny_inverse", element_kind::real, {{wide, 3}, {7, 1}}},
        {"inverse_past_the_range", element_kind::real, {{mpq_class(1, mpz_class(1) << 600), 0}, {0, 1}}},
        {"wide_fraction_determinant", element_kind::fraction,
         {{mpq_class(wide, wide + 1), mpq_class(1, 3)}, {mpq_class(2, wide - 1), mpq_class(wider + 1, 7)}}},
    };
    for (const exact_case& c : cases) {
        SCOPED_TRACE(c.name);
        check_nearest(c);
    }
}

// A table of random matrices of every kind the exact elimination takes,
// against Gauss-Jordan on GMP's rationals: integers, fractions and whole or
// binary reals from a few bits to past 128, regular and singular (the last
// row the sum of two others).
TEST(ExactInverse, RandomMatricesAgreeWithRationals)
{
    const struct {
        element_kind kind;
        unsigned bits;
        bool fractions;
    } kinds[] = {
        {element_kind::integer, 8, false},   {element_kind::integer, 62, false}, {element_kind::real, 30, false},
        {element_kind::real, 120, false},    {element_kind::real, 200, false},   {element_kind::fraction, 5, true},
        {element_kind::fraction, 30, true},  {element_kind::fraction, 90, false},
    };
    unsigned seed = 100;
    int count = 0;
    for (const auto& k : kinds)
        for (std::size_t n = 2; n <= 9; n += 1)
            for (bool singular : {false, true}) {
                rational_rows rows = random_rows(n, k.bits, k.fractions, ++seed);
                if (singular) {
                    if (k.kind == element_kind::integer && k.bits > 60)
                        continue;
                    for (std::size_t j = 0; j < n; ++j)
                        rows[n - 1][j] = rows[0][j] + rows[n / 2][j];
                }
                if (k.kind == element_kind::real)
                    for (auto& row : rows)
                        for (mpq_class& x : row)
                            x /= 1 << (seed % 5);
                SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(n) + "x" + std::to_string(n)
                             + ", " + std::to_string(k.bits) + " bits");
                check_nearest({"", k.kind, rows}, true);
                ++count;
                if (::testing::Test::HasFailure())
                    return;
            }
    EXPECT_GT(count, 100);
}

// The determinant exactly, by FLINT's own determinant of whole numbers: each
// row scaled by the least common multiple of its denominators.
mpq_class reference_determinant(const rational_rows& rows)
{
    const auto n = static_cast<slong>(rows.size());
    fmpz_mat_t a;
    fmpz_mat_init(a, n, n);
    mpz_class scale = 1;
    for (slong i = 0; i < n; ++i) {
        mpz_class row_scale = 1;
        for (const mpq_class& x : rows[static_cast<std::size_t>(i)])
            row_scale = lcm(row_scale, mpz_class(x.get_den()));
        for (slong j = 0; j < n; ++j) {
            const mpq_class& x = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            const mpz_class whole = x.get_num() * (row_scale / x.get_den());
            fmpz_set_mpz(fmpz_mat_entry(a, i, j), whole.get_mpz_t());
        }
        scale *= row_scale;
    }
    fmpz_t det;
    fmpz_init(det);
    fmpz_mat_det(det, a);
    mpz_class d;
    fmpz_get_mpz(d.get_mpz_t(), det);
    fmpz_clear(det);
    fmpz_mat_clear(a);
    return mpq_class(d, scale);
}

// Regular matrices of fractions past what the exact work once took on (the
// Hadamard bound's bits of the rows scaled to whole numbers, times the
// number of elements, above 2^30: rows of 180-bit denominators scale by
// some 9,000 bits), nearly singular: the last row is the first with its
// first element moved by about 2^-200 of itself. Real elimination called
// them singular (a determinant of 0); the exact work gives the determinant
// rounded once.
TEST(ExactInverse, NearlySingularMatricesPastTheFormerBoundStayExact)
{
    for (const std::size_t n : {50, 52}) {
        SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(n));
        rational_rows rows = random_rows(n, 180, true, static_cast<unsigned>(n));
        rows[n - 1] = rows[0];
        const mpq_class first = rows[0][0];
        const mpz_class shift = mpz_class(1) << (210 - mpz_sizeinbase(first.get_den().get_mpz_t(), 2));
        rows[n - 1][0] = mpq_class(first.get_num() * shift + 1, first.get_den() * shift);
        rows[n - 1][0].canonicalize();
        const normed m = matrix_of(rows, element_kind::fraction);
        const mpq_class det = reference_determinant(rows);
        ASSERT_NE(det, 0);
        EXPECT_TRUE(is_rounded(zelk::determinant(m), det, element_kind::fraction));
    }
}

// An inverse joined from about a thousand primes (24 x 24 fractions of
// 110-bit parts: rows scale by some 2,600 bits), each element against FLINT's
// own exact inverse: the exact fraction where its parts fit, else the value
// rounded once.
TEST(ExactInverse, ManyPrimesAgreeWithFlint)
{
    const std::size_t n = 24;
    const rational_rows rows = random_rows(n, 110, true, 2424);
    fmpq_mat_t a, inverse;
    fmpq_mat_init(a, static_cast<slong>(n), static_cast<slong>(n));
    fmpq_mat_init(inverse, static_cast<slong>(n), static_cast<slong>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            fmpq_set_mpq(fmpq_mat_entry(a, static_cast<slong>(i), static_cast<slong>(j)), rows[i][j].get_mpq_t());
    ASSERT_TRUE(fmpq_mat_inv(inverse, a));
    const normed got = zelk::inverse(matrix_of(rows, element_kind::fraction));
    ASSERT_TRUE(got.is_vector()) << (got.is_text() ? got.text() : "");
    int checked = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            mpq_class expected;
            fmpq_get_mpq(expected.get_mpq_t(), fmpq_mat_entry(inverse, static_cast<slong>(i), static_cast<slong>(j)));
            EXPECT_TRUE(is_rounded(got.elements()[i].elements()[j], expected, element_kind::fraction))
                << "element " << i << ", " << j;
            ++checked;
            if (::testing::Test::HasFailure())
                break;
        }
    fmpq_mat_clear(inverse);
    fmpq_mat_clear(a);
    EXPECT_EQ(checked, static_cast<int>(n * n));
}
