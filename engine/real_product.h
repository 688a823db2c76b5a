// The product of two matrices whose elements are all reals, on plain numbers
// instead of one boxed value per multiply-add.
#pragma once

#include "engine/value.h"

namespace zelk {

// a·b for an m × n matrix a and an n × p matrix b, every element a real and
// every row of the right length (the caller checks). Each element is the sum
// over k of a[i][k]·b[k][j], added from k = 0 on and starting from 0, with
// the same operations as the value arithmetic, so it has the same digits.
normed real_matrix_product(const vector<normed>& a, const vector<normed>& b);

} // namespace zelk
