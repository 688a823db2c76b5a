// Value arithmetic: kind dispatch for the real and integer callbacks.
#include "engine/arithmetic.h"

#include <cstdint>

#include "engine/evaluator.h"
#include "engine/matrix.h"

namespace zelk {

namespace {

// f is one of the four arithmetic operators. A result whose parts outgrow
// what a fraction holds exactly is a real.
normed fraction_arithmetic(binary_real f, const fraction& a, const fraction& b)
{
    // exact_sum, exact_difference, exact_product and exact_quotient each give a result with an
    // exact flag, the fraction value, and the real value used when the flag is false.
    fraction_result r;
    if (f == builtin_add) {
        r = exact_sum(a, b);
    } else if (f == builtin_subtract) {
        r = exact_difference(a, b);
    } else if (f == builtin_multiply) {
        r = exact_product(a, b);
    } else {
        // Any f other than add, subtract and multiply is treated as divide, so the zero check only
        // guards the quotient.
        if (b.is_zero())
            return normed(outOfRange);
        r = exact_quotient(a, b);
    }
    return r.exact ? normed(r.value) : normed(r.real);
}

// As in fraction_arithmetic, every f other than add, subtract and multiply is taken as divide.
normed integer_arithmetic(binary_real f, long long a, long long b)
{
    // Wrapping arithmetic on the unsigned word: no signed overflow.
    const std::uint64_t x = static_cast<std::uint64_t>(a);
    const std::uint64_t y = static_cast<std::uint64_t>(b);
    if (f == builtin_add)
        return normed(static_cast<long long>(x + y));
    if (f == builtin_subtract)
        return normed(static_cast<long long>(x - y));
    if (f == builtin_multiply)
        return normed(static_cast<long long>(x * y));
    if (b == 0)
        return normed(outOfRange);
    // smallestInteger / -1 overflows a signed word, so it is answered with the wrapped value
    // smallestInteger, matching the wrapping + and *.
    if (a == smallestInteger && b == -1)
        return normed(smallestInteger);
    // Integer division truncates toward zero: -7 / 2 gives -3.
    return normed(a / b);
}

bool is_cancelled(const normed& x)
{
    // A stop travels as the text value cancelled, so it is recognised by comparing the text.
    return x.is_text() && x.text() == cancelled;
}

// The vector of each(e) over the elements e of the vector v. A stop, by the
// watch here or inside an element (a product of matrices), is the whole
// result.
template <class F>
normed map_elements(const normed& v, F each)
{
    // A fresh watch is made for each mapping and stepped once per element.
    step_watch watch;
    vector<normed> result;
    result.reserve(v.elements().size());
    for (const normed& e : v.elements()) {
        result.push_back(each(e));
        // The check follows the push so that a cancelled element ends the whole mapping instead of
        // being stored inside the vector.
        if (watch.step() || is_cancelled(result.back()))
            return normed(cancelled);
    }
    return normed(std::move(result));
}

// The vector of each(x[i], y[i]) over the elements of the vector a; the
// vector b has at least as many. Stops as map_elements does.
template <class F>
normed zip_elements(const normed& a, const normed& b, F each)
{
    const vector<normed>& x = a.elements();
    const vector<normed>& y = b.elements();
    step_watch watch;
    vector<normed> result;
    result.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Extra elements of b are ignored: [1, 2] + [10, 20, 30] gives [11, 22].
        result.push_back(each(x[i], y[i]));
        if (watch.step() || is_cancelled(result.back()))
            return normed(cancelled);
    }
    return normed(std::move(result));
}

// Callbacks other than the four arithmetic operators always go to floating. A fraction stays exact
// only against an integer, a fraction or an integral real: 1/3 + 2.0 is exact, 1/3 + 0.5 is a
// real.
normed numbers(binary_real f, const normed& a, const normed& b)
{
    if (is_arithmetic(f)) {
        if (a.is_integer() && b.is_integer())
            return integer_arithmetic(f, a.integer(), b.integer());
        // A fraction meets an integer, another fraction or an integral real.
        if ((a.is_fraction() || b.is_fraction()) && (!a.is_real() || is_integral(a.real()))
            && (!b.is_real() || is_integral(b.real())))
            return fraction_arithmetic(f, to_fraction(a), to_fraction(b));
    }
    return normed(f(to_floating(a), to_floating(b)));
}

} // namespace

// The two-real shortcut comes before the text checks, and a left text is returned before a right
// one.
normed apply_binary(binary_real f, const normed& a, const normed& b)
{
    // Two reals, the common case of graph sampling, go straight through.
    if (a.is_real() && b.is_real())
        return normed(f(a.real(), b.real()));
    if (a.is_text())
        return a;
    if (b.is_text())
        return b;
    if (a.is_vector() && b.is_vector()) {
        const vector<normed>& x = a.elements();
        const vector<normed>& y = b.elements();
        // An empty vector on either side is Invalid Type even when the other side is not empty.
        if (x.empty() || y.empty())
            return normed(invalidType);
        // Only * and / between two matrices are matrix operations; every other operator on
        // matrices is applied element by element.
        if (is_matrix(a) && is_matrix(b)) {
            if (f == builtin_multiply)
                return matrix_product(a, b);
            if (f == builtin_divide)
                return matrix_quotient(a, b);
        }
        // The right operand must reach every element of the left one.
        if (y.size() < x.size())
            return normed(invalidType);
        return zip_elements(a, b, [f](const normed& p, const normed& q) { return apply_binary(f, p, q); });
    }
    if (a.is_vector()) {
        // Only a real exponent raises a vector to a matrix power; an integer or fraction exponent
        // maps ^ over the elements.
        if (b.is_real() && f == builtin_pow)
            return matrix_power(a, b.real());
        return map_elements(a, [f, &b](const normed& e) { return apply_binary(f, e, b); });
    }
    if (b.is_vector())
        return map_elements(b, [f, &a](const normed& e) { return apply_binary(f, a, e); });
    if (a.is_number() && b.is_number())
        return numbers(f, a, b);
    // Reached for operand kinds that are not text, vector or number.
    return normed(internalFault);
}

// Unlike apply_binary there is no shortcut for reals and no matrix product; vectors always combine
// element by element.
normed apply_binary_integer(binary_integer f, const normed& a, const normed& b)
{
    if (a.is_text())
        return a;
    if (b.is_text())
        return b;
    if (a.is_vector() && b.is_vector()) {
        const vector<normed>& x = a.elements();
        const vector<normed>& y = b.elements();
        if (x.empty() || y.empty() || y.size() < x.size())
            return normed(invalidType);
        return zip_elements(a, b, [f](const normed& p, const normed& q) { return apply_binary_integer(f, p, q); });
    }
    if (a.is_vector())
        return map_elements(a, [f, &b](const normed& e) { return apply_binary_integer(f, e, b); });
    if (b.is_vector())
        return map_elements(b, [f, &a](const normed& e) { return apply_binary_integer(f, a, e); });
    if (a.is_number() && b.is_number()) {
        long long x;
        long long y;
        // integer_operand must turn both operands into integers or the result is Out of Range; a
        // mod by 0 is caught here because builtin_mod itself would give 0.
        if (!integer_operand(a, x) || !integer_operand(b, y) || (f == builtin_mod && y == 0))
            return normed(outOfRange);
        return normed(f(x, y));
    }
    return normed(internalFault);
}

normed apply_unary(unary_real f, const normed& a)
{
    switch (a.which()) {
    case normed::kind::text:
        return a;
    case normed::kind::vector:
        // The magnitude of a matrix is its determinant; of any other vector, its Euclidean norm.
        if (f == builtin_abs)
            return is_matrix(a) ? determinant(a) : euclidean_norm(a);
        return map_elements(a, [f](const normed& e) { return apply_unary(f, e); });
    case normed::kind::integer:
        if (f == builtin_negate)
            return normed(static_cast<long long>(0 - static_cast<std::uint64_t>(a.integer())));
        // Every integer function other than negate works on the integer widened to floating, so
        // the result is a real.
        return normed(f(integer_to_floating(a.integer())));
    case normed::kind::fraction:
        if (f == builtin_negate)
            return normed(-a.fraction());
        return normed(f(a.fraction().to_floating()));
    case normed::kind::real:
        return normed(f(a.real()));
    }
    // Only reached if which() returns a kind outside the five cases; the result is a
    // default-constructed floating.
    return normed(floating());
}

normed apply_unary_integer(unary_integer f, const normed& a)
{
    if (a.is_text())
        return a;
    if (a.is_vector())
        return map_elements(a, [f](const normed& e) { return apply_unary_integer(f, e); });
    long long x;
    // A number that integer_operand cannot turn into an integer is Out of Range.
    if (!integer_operand(a, x))
        return normed(outOfRange);
    return normed(f(x));
}

normed apply_sqrt(const normed& a)
{
    return apply_unary(builtin_sqrt, a);
}

normed apply_ternary(ternary_real f, const normed& a, const normed& b, const normed& c)
{
    // The first text among a, b and c, in that order, is the result.
    for (const normed* v : {&a, &b, &c})
        if (v->is_text())
            return *v;
    for (const normed* v : {&a, &b, &c})
        if (!v->is_number())
            return normed(invalidType);
    return normed(f(to_floating(a), to_floating(b), to_floating(c)));
}

// Passing the builtin pointers themselves lets apply_binary recognise the operator by address and
// keep integers and fractions exact.
normed value_add(const normed& a, const normed& b)
{
    return apply_binary(builtin_add, a, b);
}

normed value_subtract(const normed& a, const normed& b)
{
    return apply_binary(builtin_subtract, a, b);
}

normed value_multiply(const normed& a, const normed& b)
{
    return apply_binary(builtin_multiply, a, b);
}

normed value_divide(const normed& a, const normed& b)
{
    return apply_binary(builtin_divide, a, b);
}

} // namespace zelk
