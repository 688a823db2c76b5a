// Builds the expression trees of one parse.
//
// The grammar actions hold nodes by plain pointer on the parser stacks (see
// semantic_value.h), so the builder keeps a handle to every node it makes
// until the parser object goes away. A parse that is refused halfway thus
// leaks nothing, and the handles are let go newest first, parents before
// children, so that even a deep tree is freed without deep recursion.
//
// It also bounds what a tree can cost. Text written out element by element
// costs no more than its own length, but a repetition count («[x{3}]»)
// multiplies the work of evaluating and showing what it repeats, and nested
// repetitions multiply again. So the elements that repetitions make are
// counted: one literal may make at most limits().perLiteral node evaluations
// by repetition (a million: «[1{1000000}]» is the largest repetition of a
// number, «[[1,2]{500000}]» of a pair) and one parse at most
// limits().perParse (ten million). Elements written out, a million numbers
// or pairs of an imported data set among them, are not limited. And a
// tree may be at most maximumDepth nodes deep: left-associative chains
// («1+1+1...») grow without deepening the parser stacks, and a tree that
// an assignment stores is released recursively when the variable changes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/callbacks.h"
#include "engine/floating.h"
#include "engine/nodes.h"
#include "language/semantic_value.h"

class TreeBuilder {
public:
    static constexpr int maximumDepth = 10000;

    struct ExpansionLimits {
        std::size_t perLiteral = 1000000;
        std::size_t perParse = 10000000;
    };
    // Process-wide; the fuzz target lowers them so that no single input runs
    // for seconds under its instrumentation.
    static ExpansionLimits &limits();

    TreeBuilder() = default;
    ~TreeBuilder();
    TreeBuilder(const TreeBuilder &) = delete;
    TreeBuilder &operator=(const TreeBuilder &) = delete;

    // A handle to a node this builder made.
    static zelk::node_ptr handle(zelk::type *node) { return zelk::node_ptr(node); }

    // Whether some node went beyond maximumDepth; the parse must then fail.
    bool too_deep() const { return too_deep_; }
    // Node evaluations that repetitions in this parse made.
    std::size_t repeated() const { return parse_repeated_; }

    zelk::type *statement_list(zelk::type *statement, int line);
    void append_statement(zelk::type *list, zelk::type *statement, int line);

    zelk::type *variable(char letter);
    zelk::type *integer(long long value);
    zelk::type *real(const floating &value);
    zelk::type *fraction(const floating &numerator, const floating &denominator);
    // whole:numerator:denominator
    zelk::type *mixed_fraction(const floating &whole, const floating &numerator,
                               const floating &denominator);
    zelk::type *degrees(const floating &degrees, const floating &minutes);
    zelk::type *degrees(const floating &degrees, const floating &minutes, const floating &seconds);

    // Vector literals. The append operations answer false when what the
    // literal or the parse makes by repetition would grow beyond its bound.
    zelk::type *vector_literal();
    bool append_element(zelk::type *vector, zelk::type *element);
    bool append_repeated(zelk::type *vector, zelk::type *element, const floating &count);
    // A trailing comma repeats the last element; after an empty repetition
    // («[x{0},]») there is none, and nothing is appended.
    bool repeat_last(zelk::type *vector);

    // definition: the right-hand side's text as written.
    zelk::type *assignment(char letter, zelk::type *expression, std::u16string definition);
    // «x++», «x--»: x takes the value of x ± 1, computed once.
    zelk::type *increment(char letter, binary_real step);
    zelk::type *cached(zelk::type *expression);

    zelk::type *add(zelk::type *left, zelk::type *right);
    zelk::type *subtract(zelk::type *left, zelk::type *right);
    zelk::type *multiply(zelk::type *left, zelk::type *right);
    zelk::type *divide(zelk::type *left, zelk::type *right);
    zelk::type *power(zelk::type *base, zelk::type *exponent);
    zelk::type *root(zelk::type *operand);
    zelk::type *negate(zelk::type *operand);
    zelk::type *absolute(zelk::type *operand);
    zelk::type *factorial(zelk::type *operand);
    zelk::type *dot(zelk::type *left, zelk::type *right);
    zelk::type *cross(zelk::type *left, zelk::type *right);

    // Function and operator nodes; the callback's kind picks the node kind.
    zelk::type *call(nullary_real f);
    zelk::type *call(unary_real f, zelk::type *operand);
    zelk::type *call(binary_real f, zelk::type *left, zelk::type *right);
    zelk::type *call(ternary_real f, zelk::type *first, zelk::type *second, zelk::type *third);
    zelk::type *call(unary_integer f, zelk::type *operand);
    zelk::type *call(binary_integer f, zelk::type *left, zelk::type *right);
    zelk::type *call(unary_vector f, zelk::type *operand);
    zelk::type *call(binary_vector f, zelk::type *left, zelk::type *right);

private:
    struct Cost {
        // Node evaluations the node stands for: 1 for a leaf, 1 more than its
        // children's for an operator or function, the sum of its elements'
        // (repetitions counted) for a vector literal.
        std::size_t weight;
        int depth;           // levels of nodes, itself included
        // Of the weight, what repetitions made: a repetition's count times
        // the weight it repeats, and a trailing comma's one more copy.
        std::size_t repeated = 0;
    };

    // Keeps a new node whose children are given, and works out its cost.
    zelk::type *keep(zelk::node_ptr node, std::initializer_list<const zelk::type *> children = {});
    Cost cost(const zelk::type *node) const;
    // A fraction literal: the fraction, or the real when its parts are too
    // wide to be held exactly.
    zelk::type *exact(const zelk::fraction_result &value);
    void set_cost(const zelk::type *node, Cost cost);
    // A list or vector that gained a child moves to the newest place of
    // made_, so that made_ always lists a node after all of its children.
    void renew(const zelk::type *container);
    bool grow(zelk::type *vector, zelk::type *element, std::size_t copies, bool written);

    std::vector<zelk::node_ptr> made_;
    std::unordered_map<const zelk::type *, Cost> costs_;
    std::unordered_map<const zelk::type *, std::size_t> container_slots_;
    std::size_t parse_repeated_ = 0;
    bool too_deep_ = false;
};
