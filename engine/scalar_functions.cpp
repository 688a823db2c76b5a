// Scalar built-ins: thin wrappers over the public `floating` operations (so the
// fast-path switch takes effect), the random number, the factorial and the
// counting functions.
#include <chrono>
#include <cstdlib>

#include "engine/callbacks.h"

namespace {

// Shared by every call of builtin_ran: it starts true, so the first call seeds the C generator,
// and later calls continue that one sequence.
bool randomUnseeded = true;

} // namespace

floating builtin_ran()
{
    if (randomUnseeded) {
        randomUnseeded = false;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        // The seed is the milliseconds since the epoch modulo 1000, so it lies between 0 and 999;
        // a clock ending in 4321 ms seeds 321.
        std::srand(static_cast<unsigned>(ms % 1000));
    }
    // The result is one of 0.000, 0.001 … 0.999. A draw of 12345 gives 345 / 1000 = 0.345. It goes
    // through divide, so the fast-path switch applies here too.
    return divide(floating(static_cast<double>(std::rand() % 1000)), floating(1000.0));
}

floating builtin_sqrt(const floating& a) { return sqrt(a); }
floating builtin_sin(const floating& a) { return sin(a); }
floating builtin_cos(const floating& a) { return cos(a); }
floating builtin_tan(const floating& a) { return tan(a); }
floating builtin_asin(const floating& a) { return asin(a); }
floating builtin_acos(const floating& a) { return acos(a); }
floating builtin_atan(const floating& a) { return atan(a); }
floating builtin_abs(const floating& a) { return abs(a); }
floating builtin_negate(const floating& a) { return negate(a); }
floating builtin_sinh(const floating& a) { return sinh(a); }
floating builtin_cosh(const floating& a) { return cosh(a); }
floating builtin_tanh(const floating& a) { return tanh(a); }
floating builtin_asinh(const floating& a) { return asinh(a); }
floating builtin_acosh(const floating& a) { return acosh(a); }
floating builtin_atanh(const floating& a) { return atanh(a); }
// ln is the natural logarithm and log the base-10 one.
floating builtin_ln(const floating& a) { return log(a); }
floating builtin_log(const floating& a) { return log10(a); }
floating builtin_exp(const floating& a) { return exp(a); }
floating builtin_floor(const floating& a) { return floor(a); }

floating builtin_add(const floating& a, const floating& b) { return add(a, b); }
floating builtin_subtract(const floating& a, const floating& b) { return subtract(a, b); }
floating builtin_multiply(const floating& a, const floating& b) { return multiply(a, b); }
floating builtin_divide(const floating& a, const floating& b) { return divide(a, b); }
floating builtin_pow(const floating& a, const floating& b) { return pow(a, b); }
floating builtin_atan2(const floating& a, const floating& b) { return atan2(a, b); }

floating builtin_factorial(const floating& a)
{
    // Infinities and NaN come back as they are, before the sign check, so −inf stays −inf.
    if (isinf(a) || isnan(a))
        return a;
    // A negative or non-whole argument such as 2.5 gives NaN.
    if (a < floating(0.0) || !is_integral(a))
        return floatingNaN;
    // This covers 0 and 1, whose factorial is 1.
    if (a < floating(2.0))
        return floating(1.0);
    // The product overflows at 171!, so the loop ends long before s nears a
    // huge argument.
    floating r(1.0);
    // This multiplies 2·3·…·a; for a = 5, r goes 2, 6, 24, 120.
    for (floating s(2.0); s <= a; s += floating(1.0)) {
        r *= s;
        if (!isfinite(r))
            return floatingInf;
    }
    return r;
}

namespace {

// The product (a - b + 1)·…·a, b ≥ 0 integral, b ≤ a. Stops at overflow.
floating falling_product(const floating& a, const floating& b)
{
    floating r(1.0);
    // term starts at a − b + 1 and the loop runs b times. For a = 5, b = 2, r goes 4, then 4·5 =
    // 20. For b = 0 the loop does not run and the result is 1.
    floating term = add(subtract(a, b), floating(1.0));
    for (floating i(0.0); i < b; i = add(i, floating(1.0))) {
        r = multiply(r, term);
        if (!isfinite(r))
            return floatingInf;
        term = add(term, floating(1.0));
    }
    return r;
}

// Whether (a, b) is a valid pair of counts: integers with 0 ≤ b ≤ a.
bool counts(const floating& a, const floating& b)
{
    // (5, 2) passes, while (2, 5), (5, −1), (5, 2.5) and any infinite or NaN operand fail.
    return isfinite(a) && isfinite(b) && is_integral(a) && is_integral(b) && !(b < floating(0.0)) && !(a < b);
}

} // namespace

floating builtin_permutation(const floating& a, const floating& b)
{
    if (!counts(a, b))
        return floatingNaN;
    return falling_product(a, b);
}

floating builtin_combination(const floating& a, const floating& b)
{
    if (!counts(a, b))
        return floatingNaN;
    // C(a, b) = C(a, a - b): take the shorter product. Each partial result
    // C(a - k + i, i) is an integer, so every division is exact.
    floating k = subtract(a, b);
    // k = min(b, a − b), so C(10, 8) runs only k = 2 steps.
    if (b < k)
        k = b;
    floating r(1.0);
    floating top = add(subtract(a, k), floating(1.0));
    for (floating i(1.0); i <= k; i = add(i, floating(1.0))) {
        // The product is multiplied before dividing so each step stays whole. For C(5, 2), top
        // starts at 4: i = 1 gives r = 4, i = 2 gives r = 4·5/2 = 10.
        r = divide(multiply(r, top), i);
        if (!isfinite(r))
            return floatingInf;
        top = add(top, floating(1.0));
    }
    return r;
}

floating builtin_todegrees(const floating& d, const floating& m, const floating& s)
{
    // This is degrees plus minutes/60 plus seconds/3600; 10, 30, 36 gives 10 + 0.5 + 0.01 = 10.51.
    return add(add(d, divide(m, floating(60.0))), divide(s, floating(3600.0)));
}

// Each comparison gives the real 1.0 for true and 0.0 for false.
floating builtin_equal(const floating& a, const floating& b) { return floating(a == b ? 1.0 : 0.0); }
floating builtin_not_equal(const floating& a, const floating& b) { return floating(a != b ? 1.0 : 0.0); }
floating builtin_less(const floating& a, const floating& b) { return floating(a < b ? 1.0 : 0.0); }
floating builtin_greater(const floating& a, const floating& b) { return floating(a > b ? 1.0 : 0.0); }
floating builtin_less_equal(const floating& a, const floating& b) { return floating(a <= b ? 1.0 : 0.0); }
floating builtin_greater_equal(const floating& a, const floating& b) { return floating(a >= b ? 1.0 : 0.0); }
