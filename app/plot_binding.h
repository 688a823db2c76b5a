// The graph's side of the variables: binding X and Y to values of their own
// while a graph samples them, and the two plain callbacks that the graph view
// calls once per sample.
//
// Binding a variable pushes its node on its save stack (`plotLists` entry 2
// for X, 3 for Y) and puts a fresh real 0 in its place; the callbacks write
// each sample into that fresh node, so the user's definition is never
// touched. Unbinding puts the saved node back. Bindings nest (a redraw during
// trace mode binds X again on top of the trace's binding); the callbacks only
// ever write into the node of the innermost binding, and give NaN when the
// variable is not bound at all, rather than write into a node that is the
// user's own.
#pragma once

#include <functional>

#include "engine/nodes.h"

// The save stack of X or Y in `plotLists`.
std::list<zelk::node_ptr> &saveStack(char letter);

void bindVariable(char letter);
// Puts the innermost saved node back, unless the variable was given a new
// definition meanwhile; does nothing when none is saved.
void unbindVariable(char letter);

// The variable's node is the fresh node of its innermost binding.
bool isBound(char letter);

// The innermost binding of a variable as it stands: its fresh node, with the
// value the callbacks last wrote, and the node it saved. Taken before an
// unbinding, it binds the variable again as it was.
struct HeldBinding {
    zelk::node_ptr bound;
    zelk::node_ptr saved;
};
HeldBinding innermostBinding(char letter);
void rebind(char letter, const HeldBinding &held);

// Binds a variable for the life of the object.
class VariableBinding {
public:
    explicit VariableBinding(char letter, bool on = true);
    ~VariableBinding();
    VariableBinding(const VariableBinding &) = delete;
    VariableBinding &operator=(const VariableBinding &) = delete;

private:
    char letter_;
    bool on_;
};

// The fast-path switch and the wait cursor for the life of the object; both
// are put back as they were, so that the guards nest.
class DrawingGuard {
public:
    explicit DrawingGuard(bool waitCursor = true);
    ~DrawingGuard();
    DrawingGuard(const DrawingGuard &) = delete;
    DrawingGuard &operator=(const DrawingGuard &) = delete;

private:
    bool fastBefore_;
    bool cursor_;
};

// The elements of a vector literal when the variable's own node is one (the
// node the parser builds for «[a, b, c]»), else null. A variable that holds
// another variable is no literal, even when that one holds a literal.
const zelk::vector_literal *vectorLiteralOf(char letter);

// Whether node is a literal of numbers: numbers as written, negated
// numbers, and vector literals of these, nested. Such a literal gives the
// same value at every evaluation, whatever the variables hold and whatever
// X is bound to, and the same leading doubles at either precision of the
// fast path, so a value it gave can stand for evaluating it again.
bool numbersLiteral(const zelk::type &node);

// Runs draw once per curve of the variable: with the variable set to each
// element of its vector literal in turn (clearFirst for the first only), or
// once with clearFirst when it is no literal. The variable gets its own node
// back after. While draw runs, the callbacks below answer for a Y or Z
// curve from its compiled form (engine/real_program.h) where it has one.
void forEachElement(char letter, const std::function<void(bool clearFirst)> &draw);

// The graph view's callbacks: Y at x, and Z at (x, y), as doubles; an error,
// a text or a vector gives NaN, which the view leaves as a gap. They evaluate
// in the main window's angle unit.
double plotYCallback(double x);
double plotZCallback(double x, double y);
