// The value a token or a grammar symbol carries on the parser stacks, and the
// span of calculation text it covers.
//
// Both must stay trivially copyable: the generated parsers move their stacks
// with memcpy when they grow them (up to 10000 entries), and pop entries
// without destroying them. Nodes are therefore plain pointers here; the
// parser's tree builder owns every node it makes.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/callbacks.h"
#include "engine/floating.h"

namespace zelk {
class type;
}

// The callback a keyword or operator token carries; the token says which.
union callback_word {
    nullary_real nullary;
    unary_real unary;
    binary_real binary;
    ternary_real ternary;
    unary_integer int_unary;
    binary_integer int_binary;
    unary_vector vec_unary;
    binary_vector vec_binary;
    dot_product dot;
    cross_product cross;
};

struct semantic_value {
    long long integer = 0;   // INTBASE
    floating real;           // INTDEC, FLOAT
    char named_letter = 0;   // NAMEDINT, which no input produces
    long long named_integer = 0;
    union {
        char letter;             // LETTER
        callback_word callback;  // keyword and operator tokens
        zelk::type *node;        // what a grammar action built
    };
    semantic_value() : node(nullptr) {}
};

// Byte offsets into the calculation text: [begin, end).
struct source_span {
    std::size_t begin = 0;
    std::size_t end = 0;

    source_span() = default;
    constexpr source_span(std::size_t b, std::size_t e) : begin(b), end(e) {}
    // The generated parsers start their first location from line and column
    // numbers, which mean nothing here.
    constexpr source_span(int, int, int, int) {}
};

static_assert(std::is_trivially_copyable<semantic_value>::value,
              "the parser stacks are moved with memcpy");
static_assert(std::is_trivially_copyable<source_span>::value,
              "the parser stacks are moved with memcpy");
