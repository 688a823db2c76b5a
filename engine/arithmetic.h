// Value arithmetic: applies a real or integer callback to values of any kind.
//
// Error texts pass through unchanged (the left one first), callbacks map over
// vectors and matrices, integer +, -, *, / stay integers (wrapping modulo
// 2^64), fractions stay exact while their parts fit (a result too wide for
// a fraction is the real nearest to it), and everything else is converted to the callback's number type. Division by an exact zero
// (integer or fraction) is "Out of Range"; real division gives NaN or an
// infinity as `floating` does.
#pragma once

#include "engine/callbacks.h"
#include "engine/value.h"

namespace zelk {

// The four arithmetic operators: they keep integers and fractions exact
// here, and the evaluator's percent rule applies to them.
inline bool is_arithmetic(binary_real f)
{
    return f == builtin_add || f == builtin_subtract || f == builtin_multiply || f == builtin_divide;
}

normed apply_binary(binary_real f, const normed& a, const normed& b);
normed apply_binary_integer(binary_integer f, const normed& a, const normed& b);
normed apply_unary(unary_real f, const normed& a);
normed apply_unary_integer(unary_integer f, const normed& a);
normed apply_sqrt(const normed& a);
// Texts pass; numbers go to the callback as reals; a vector is "Invalid Type".
normed apply_ternary(ternary_real f, const normed& a, const normed& b, const normed& c);

normed value_add(const normed& a, const normed& b);
normed value_subtract(const normed& a, const normed& b);
normed value_multiply(const normed& a, const normed& b);
normed value_divide(const normed& a, const normed& b);

} // namespace zelk
