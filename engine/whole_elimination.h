// Exact determinants and inverses of matrices whose rows are whole numbers
// once scaled: each row is multiplied by the least number that makes all its
// elements whole (a power of two for reals such as 1.5, the least common
// multiple of the denominators for fractions), and the scaled matrix is
// eliminated exactly. A singular matrix is then known to be singular
// whatever its pivots, and each element of an inverse is one quotient of two
// exact whole numbers, rounded at most once.
#pragma once

#include "engine/evaluator.h"
#include "engine/value.h"

namespace zelk {

// Unknown: an element is not whole after scaling (a decimal real such as
// 0.1, a fraction 1:0), or the watch stopped the work. The work has no size
// limit of its own: where the memory runs out, inside GMP and FLINT too, it
// ends by std::bad_alloc with all it took given back.
enum class exactness { zero, nonzero, unknown };

// The determinant of a square matrix of numbers, at least 2 × 2. When known,
// det is a fraction if keep_fraction and its reduced parts are whole numbers
// below 2^212, else the real nearest to it (NaN past the range of reals).
// 128-bit integers are tried first, then whole numbers of any width;
// matrices with fractions, whose results are meant to stay fractions, go to
// the wide ones directly.
exactness whole_determinant(const normed& m, bool keep_fraction, normed& det, step_watch& watch);

// The inverse of a square matrix of numbers, the same way: when the matrix is
// regular, inv is the matrix of the inverse's elements, each a fraction or
// the nearest real as for the determinant.
exactness whole_inverse(const normed& m, bool keep_fraction, normed& inv, step_watch& watch);

// Whether the determinant is zero, as far as the quick elimination in 128-bit
// integers tells (reals and integers only; no fractions that are not binary).
exactness narrow_singularity(const normed& m, step_watch& watch);

} // namespace zelk
