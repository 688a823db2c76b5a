// Matrix kernels behind the operators: products, powers, determinant,
// adjugate, inverse and the Euclidean norm. Determinants and inverses use
// elimination (exact over integers, fractions and reals that are whole after
// a power of two, partial pivoting over other reals), so
// large matrices answer in polynomial time and a singular matrix of whole
// numbers is always found singular.
#pragma once

#include "engine/value.h"

namespace zelk {

// A vector of n copies of row.
normed make_matrix(std::size_t n, const normed& row);
// The matrix without row p and column q.
normed matrix_minor(const normed& m, std::size_t p, std::size_t q);
// The matrix product a·b; "Invalid Type" when the shapes do not fit.
normed matrix_product(const normed& a, const normed& b);
// a·b⁻¹; "Invalid Type" when b is not square or not invertible.
normed matrix_quotient(const normed& a, const normed& b);
// a raised to an integral real exponent (-1 is the inverse, 0 the identity
// pattern), by repeated squaring.
normed matrix_power(const normed& a, const floating& exponent);
normed determinant(const normed& m);
normed adjugate(const normed& m);
normed inverse(const normed& m);
normed euclidean_norm(const normed& v);

} // namespace zelk
