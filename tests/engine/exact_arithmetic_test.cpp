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

#include <gtest/gtest.h>

#include "engine/arithmetic.h"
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

// The exact inverse by Gauss-Jordan on rationals; empty when singular.
std::vector<std::vector<mpq_class>> exact_inverse(const whole_rows& rows)
{
    const std::size_t n = rows.size();
    std::vector<std::vector<mpq_class>> a(n, std::vector<mpq_class>(2 * n, 0));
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
    std::vector<std::vector<mpq_class>> inverse(n);
    for (std::size_t i = 0; i < n; ++i)
        inverse[i].assign(a[i].begin() + n, a[i].end());
    return inverse;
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

// Whole numbers whose exact integers outgrow 128 bits are inverted by real
// elimination as before.
TEST(ExactInverse, WideMatricesFallBackToElimination)
{
    std::mt19937 random(30);
    whole_rows rows(30, std::vector<long>(30));
    for (auto& row : rows)
        for (long& x : row)
            x = static_cast<long>(random() % 19) - 9;
    const normed m = matrix_of(rows);
    const normed inv = zelk::inverse(m);
    ASSERT_TRUE(inv.is_vector());
    const normed product = zelk::apply_binary(builtin_multiply, m, inv);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows.size(); ++j)
            EXPECT_NEAR(product.elements()[i].elements()[j].real().x0, i == j ? 1.0 : 0.0, 1e-40);
}

} // namespace
