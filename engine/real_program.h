// A plain real expression compiled for the graph's sampling loop.
//
// The evaluator spends most of a sample's time on boxing, kind dispatch and
// the walk over the tree, not on the arithmetic. A real_program is the same
// expression taken apart once: the parts that do not depend on the sampled
// variables are evaluated then, with the evaluator itself, and the rest
// becomes a flat list of calls of the very functions the evaluator would
// call, on unboxed reals. Running it gives, bit for bit, the leading double
// of what evaluating the tree gives at that sample (with the angle unit and
// the fast-path switch in force when it was compiled); an error, a text or a
// vector there gives NaN, as the graph reads it.
//
// Only expressions whose value is sure to be the same that way compile:
// real operators and functions over the sampled variables, numbers, and
// other variables whose definitions are such expressions in turn. Anything
// else (assignments, random numbers, integer operators on a sampled value,
// a vector, a text, a reference back to itself, nesting or work beyond the
// evaluator's limits) makes compile fail, and the caller evaluates the tree.
#pragma once

#include <memory>
#include <vector>

#include "engine/nodes.h"

namespace zelk {

class real_program {
public:
    // Compiles node, a variable's expression, for sampling with the variable
    // first (and second, unless 0) given at each sample. Null when the
    // expression is not one that compiles. Other variables' definitions are
    // read now: the program is only good while they stay as they are.
    static std::unique_ptr<real_program> compile(const type& node, int angle, char first, char second = 0);
    ~real_program();
    real_program(const real_program&) = delete;
    real_program& operator=(const real_program&) = delete;

    // The value at one sample into value, true; or false when this sample is
    // one that only the evaluator gives right (an exact fraction meeting a
    // whole number, the fast-path switch turned since compiling, a budget
    // lowered below the expression's steps), with value untouched. Each run
    // counts the evaluation steps the tree would have taken towards the
    // evaluation watch, so that Cancel stops a long plot as it did; once the
    // watch has stopped the work, the value is NaN.
    bool run(double first, double second, double& value) const;

    // Node evaluations one sample of the tree takes.
    long steps() const { return steps_; }

    enum class opcode : unsigned char;
    struct instruction;

private:
    friend class real_program_builder;
    real_program();
    bool run_on_reals(double first, double second, double& value) const;
    bool run_on_doubles(double first, double second, double& value) const;

    std::vector<instruction> code_;
    std::vector<floating> constants_;
    std::vector<double> leading_; // the constants' leading doubles
    mutable std::vector<floating> stack_;
    mutable std::vector<double> doubles_;
    long steps_ = 0;
    bool fast_ = false;
    bool on_doubles_ = false;
};

} // namespace zelk
