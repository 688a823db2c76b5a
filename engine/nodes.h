// Expression-tree nodes. A node is a zelk::type_t<P> whose payload P says what
// it is: literals are plain values, operators and functions carry a callback
// and handles to their operands in a zelk::tuple, and a statement list, a
// vector literal, an assignment, a variable reference and a cached value have
// payloads of their own. Every handle in a payload owns its node; a variable
// is referred to by its letter only, so trees stay acyclic.
//
// The parsers build trees with the make_* helpers below (or by constructing
// the holders directly); the evaluator recognises each node by its exact
// holder class.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "engine/callbacks.h"
#include "engine/definition_text.h"
#include "engine/value.h"

namespace zelk {

using node_ptr = mutable_ptr<type>;

// A record of up to eight fields; unused parameters are void. The nodes use
// at most four, named first to fourth in parameter order.
template <class T0 = void, class T1 = void, class T2 = void, class T3 = void,
          class T4 = void, class T5 = void, class T6 = void, class T7 = void>
struct tuple;

template <class T0>
struct tuple<T0> {
    tuple() = default;
    explicit tuple(T0 a) : first(std::move(a)) {}
    T0 first;
};

template <class T0, class T1>
struct tuple<T0, T1> {
    tuple() = default;
    tuple(T0 a, T1 b) : first(std::move(a)), second(std::move(b)) {}
    T0 first;
    T1 second;
};

template <class T0, class T1, class T2>
struct tuple<T0, T1, T2> {
    tuple() = default;
    tuple(T0 a, T1 b, T2 c) : first(std::move(a)), second(std::move(b)), third(std::move(c)) {}
    T0 first;
    T1 second;
    T2 third;
};

template <class T0, class T1, class T2, class T3>
struct tuple<T0, T1, T2, T3> {
    tuple() = default;
    tuple(T0 a, T1 b, T2 c, T3 d)
        : first(std::move(a)), second(std::move(b)), third(std::move(c)), fourth(std::move(d)) {}
    T0 first;
    T1 second;
    T2 third;
    T3 fourth;
};

// Payloads of the node kinds.
using statement_list = std::list<tuple<node_ptr, int>>;   // statement, line
using variable_reference = char;                          // the letter as written
using vector_literal = vector<node_ptr>;
using cached_value = tuple<normed, node_ptr>;             // cached value, expression
using assignment = tuple<char, node_ptr>;                 // letter, expression
using unary_vector_node = tuple<unary_vector, node_ptr>;
using binary_vector_node = tuple<binary_vector, node_ptr, node_ptr>;
using unary_integer_node = tuple<unary_integer, node_ptr>;
using binary_integer_node = tuple<binary_integer, node_ptr, node_ptr>;
using nullary_real_node = nullary_real;
using unary_real_node = tuple<unary_real, node_ptr>;
using binary_real_node = tuple<binary_real, node_ptr, node_ptr>;
using dot_product_node = tuple<dot_product, node_ptr, node_ptr>;
using cross_product_node = tuple<cross_product, node_ptr, node_ptr>;
using ternary_real_node = tuple<ternary_real, node_ptr, node_ptr, node_ptr>;
using if_node = tuple<node_ptr, node_ptr, node_ptr>;      // condition, then, else (may be null)
using loop_node = tuple<node_ptr, node_ptr, node_ptr, node_ptr>; // while and for
using letter_integer_node = tuple<char, long long>;

// A vector literal of plain decimal numbers, as a data import writes it: a
// vector of numbers, each maybe repeated («[1.5, -2 {3}]»), or of pairs
// («[[1,2], [3,4]]»). It keeps the literal's text, one byte a character,
// where the parsed literal keeps a node of some seventy bytes a number, and
// reads the numbers from the text again at each evaluation: to the same
// value, at the cost of the same steps, as the parse of the text. The same
// bytes are the assignment's definition text.
struct number_list {
    // The literal, "[" to "]": numbers as the scanner reads them (an
    // optional '-', digits with an optional point, an optional exponent),
    // joined by ", "; for width 1 each maybe followed by " {" count "}"
    // (count copies of the number, 0 for none), for width 2 two numbers
    // joined by "," in "[" "]".
    std::shared_ptr<const std::string> text;
    int width = 1;                      // 1 for numbers, 2 for pairs
    std::size_t elements = 0;           // numbers (width 1) or pairs (width 2) written
    std::size_t size = 0;               // the value's elements, copies counted
    // Node evaluations the literal's elements would take, copies counted.
    std::size_t steps = 0;
};
using parse_result = node_ptr;                            // the parsers' result holder

// The text of an assignment's right-hand side as it was written, which
// becomes the variable's definition text. It travels with the node, since a
// stored tree may assign again long after its own calculation (a graph
// evaluating «Y=(X=3)*X» assigns X at every sample).
template <>
struct holder_extra<assignment> {
    definition_text definition;
};

// Whether an assignment has computed the cached value; until it has, the
// node stands for its expression (so «result(e)» alone is e's value).
template <>
struct holder_extra<cached_value> {
    bool filled = false;
};

// Node makers. Each returns a new node held by a fresh handle.
template <class P>
inline node_ptr make_node(P payload)
{
    return node_ptr(new type_t<P>(std::move(payload)));
}

node_ptr make_integer(long long value);
node_ptr make_real(const floating& value);
node_ptr make_real(double value);
node_ptr make_fraction(const fraction& value);
node_ptr make_variable(char letter);
node_ptr make_vector(vector<node_ptr> elements);
node_ptr make_statements(statement_list statements);
node_ptr make_number_list(number_list numbers);
node_ptr make_cached(node_ptr expression);
// definition: the right-hand side's text (empty when there is none).
node_ptr make_assignment(char letter, node_ptr expression, definition_text definition = {});
node_ptr make_function(nullary_real f);
node_ptr make_function(unary_real f, node_ptr operand);
node_ptr make_function(binary_real f, node_ptr left, node_ptr right);
node_ptr make_function(ternary_real f, node_ptr first, node_ptr second, node_ptr third);
node_ptr make_function(unary_integer f, node_ptr operand);
node_ptr make_function(binary_integer f, node_ptr left, node_ptr right);
node_ptr make_function(unary_vector f, node_ptr operand);
node_ptr make_function(binary_vector f, node_ptr left, node_ptr right);
node_ptr make_function(dot_product f, node_ptr left, node_ptr right);
node_ptr make_function(cross_product f, node_ptr left, node_ptr right);

} // namespace zelk
