// The built-in functions and operators that the scanner binds to keywords and
// operator symbols and that expression nodes carry.
//
// Every callback is a plain function with exactly one address. The evaluator
// and the value arithmetic recognise some of them by comparing the pointer a
// node holds (sine and cosine take angle conversions, the four arithmetic
// operators keep integers and fractions exact, and so on), so a callback must
// never be wrapped or copied into another function.
#pragma once

#include "engine/floating.h"
#include "engine/value.h"

// Callback kinds. The kind also tells the evaluator which node it is in.
using nullary_real = floating (*)();
using unary_real = floating (*)(const floating&);
using binary_real = floating (*)(const floating&, const floating&);
using ternary_real = floating (*)(const floating&, const floating&, const floating&);
using unary_integer = long long (*)(const long long&);
using binary_integer = long long (*)(const long long&, const long long&);
using unary_vector = zelk::normed (*)(const zelk::normed&);
using binary_vector = zelk::normed (*)(const zelk::normed&, const zelk::normed&);
using dot_product = zelk::normed (*)(const zelk::vector<zelk::normed>&, const zelk::vector<zelk::normed>&);
using cross_product = zelk::vector<zelk::normed> (*)(const zelk::vector<zelk::normed>&,
                                                     const zelk::vector<zelk::normed>&);

// Scalar built-ins (engine/scalar_functions.cpp).
floating builtin_ran();

floating builtin_sqrt(const floating& a);
floating builtin_sin(const floating& a);
floating builtin_cos(const floating& a);
floating builtin_tan(const floating& a);
floating builtin_asin(const floating& a);
floating builtin_acos(const floating& a);
floating builtin_atan(const floating& a);
floating builtin_abs(const floating& a);
floating builtin_negate(const floating& a);
floating builtin_factorial(const floating& a);
floating builtin_sinh(const floating& a);
floating builtin_cosh(const floating& a);
floating builtin_tanh(const floating& a);
floating builtin_asinh(const floating& a);
floating builtin_acosh(const floating& a);
floating builtin_atanh(const floating& a);
floating builtin_ln(const floating& a);
floating builtin_log(const floating& a);
floating builtin_exp(const floating& a);
floating builtin_floor(const floating& a);

floating builtin_add(const floating& a, const floating& b);
floating builtin_subtract(const floating& a, const floating& b);
floating builtin_multiply(const floating& a, const floating& b);
floating builtin_divide(const floating& a, const floating& b);
floating builtin_pow(const floating& a, const floating& b);
floating builtin_atan2(const floating& a, const floating& b);
floating builtin_permutation(const floating& a, const floating& b);
floating builtin_combination(const floating& a, const floating& b);

// Degrees, minutes and seconds to degrees: d + m/60 + s/3600.
floating builtin_todegrees(const floating& d, const floating& m, const floating& s);

// Comparisons: 1 when the relation holds, else 0 (a NaN makes every
// relation false except "not equal").
floating builtin_equal(const floating& a, const floating& b);
floating builtin_not_equal(const floating& a, const floating& b);
floating builtin_less(const floating& a, const floating& b);
floating builtin_greater(const floating& a, const floating& b);
floating builtin_less_equal(const floating& a, const floating& b);
floating builtin_greater_equal(const floating& a, const floating& b);

// Integer operators (engine/integer_operators.cpp). They compute on unsigned
// 64-bit words where signed arithmetic could overflow.
long long builtin_not(const long long& a);
long long builtin_and(const long long& a, const long long& b);
long long builtin_or(const long long& a, const long long& b);
long long builtin_xor(const long long& a, const long long& b);
long long builtin_xnor(const long long& a, const long long& b);
// Truncating remainder; a divisor of 0 gives 0 here and an error through the
// value arithmetic, the smallest integer modulo -1 gives 0.
long long builtin_mod(const long long& a, const long long& b);
// Shift counts are the low 8 bits of b; 64 and more shift everything out.
long long builtin_shift_left(const long long& a, const long long& b);
long long builtin_shift_right(const long long& a, const long long& b);

// Vector and matrix functions (engine/vector_functions.cpp).
zelk::normed builtin_dot(const zelk::vector<zelk::normed>& a, const zelk::vector<zelk::normed>& b);
zelk::vector<zelk::normed> builtin_cross(const zelk::vector<zelk::normed>& a, const zelk::vector<zelk::normed>& b);
zelk::normed builtin_polar(const zelk::normed& v);
zelk::normed builtin_rectangular(const zelk::normed& v);
zelk::normed builtin_sort(const zelk::normed& v);
// The elements that builtin_sort would put at places n/2 - 1 (lower; only
// for an even count) and n/2 (upper) of the non-empty vector v, found
// without sorting the rest or copying any element. False when the watch
// stopped the work.
bool sorted_middle(const zelk::vector<zelk::normed>& v, const zelk::normed*& lower, const zelk::normed*& upper);
zelk::normed builtin_transpose(const zelk::normed& m);
zelk::normed builtin_length(const zelk::normed& v);
zelk::normed builtin_merge(const zelk::normed& a, const zelk::normed& b);
zelk::normed builtin_part(const zelk::normed& n, const zelk::normed& v);

// Statistics (engine/statistics.cpp). Single-variable functions take a
// vector of values, the others a vector of [x, y] pairs.
zelk::normed builtin_sum(const zelk::normed& v);
zelk::normed builtin_product(const zelk::normed& v);
zelk::normed builtin_mean(const zelk::normed& v);
zelk::normed builtin_median(const zelk::normed& v);
zelk::normed builtin_variance(const zelk::normed& v);
zelk::normed builtin_variancemle(const zelk::normed& v);
zelk::normed builtin_covariance(const zelk::normed& pairs);
zelk::normed builtin_sumxy(const zelk::normed& pairs);
zelk::normed builtin_alpha(const zelk::normed& pairs);
zelk::normed builtin_beta(const zelk::normed& pairs);
zelk::normed builtin_correlation(const zelk::normed& pairs);
zelk::normed builtin_colx(const zelk::normed& pairs);
zelk::normed builtin_coly(const zelk::normed& pairs);
