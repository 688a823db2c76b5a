// The product of two matrices whose elements are all reals, on plain numbers
// instead of one boxed value per multiply-add.
#pragma once

#include <cstddef>

#include "engine/value.h"

namespace zelk {

// a·b for an m × n matrix a and an n × p matrix b, every element a real and
// every row of the right length (the caller checks). Each element is the sum
// over k of a[i][k]·b[k][j], added from k = 0 on and starting from 0, with
// the same operations as the value arithmetic, so it has the same digits.
//
// A product of more than realProductSplit multiply-adds (of the fast path,
// eight times as many) is split by rows over up to realProductThreads
// threads (0: one per core), the calling thread among them; every element
// comes out the same whatever the split. The calling thread asks the
// evaluation watch between its rows, and a stop ends the product with the
// text "Cancelled".
normed real_matrix_product(const vector<normed>& a, const vector<normed>& b);

// About 130,000, where the threads start paying for themselves; a test may
// lower it to split small products.
extern std::size_t realProductSplit;
extern unsigned realProductThreads;

} // namespace zelk
