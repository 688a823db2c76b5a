// Node construction for the grammar actions, with the bounds on what a tree
// may cost (see tree_builder.h).
#include "language/tree_builder.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/fraction.h"

namespace {

// Clamps at the largest size_t instead of wrapping, so a cost that overflows stays above every
// limit and is still refused.
std::size_t saturating_add(std::size_t a, std::size_t b)
{
    return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max()
                                                            : a + b;
}

// The a != 0 test keeps the division from being by zero; any product above the largest size_t
// comes back as that maximum.
std::size_t saturating_multiply(std::size_t a, std::size_t b)
{
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a)
        return std::numeric_limits<std::size_t>::max();
    return a * b;
}

}  // namespace

TreeBuilder::ExpansionLimits &TreeBuilder::limits()
{
    // One instance, made on the first call, is shared by every builder in the process, so lowering
    // a limit affects all later parses.
    static ExpansionLimits limits;
    return limits;
}

TreeBuilder::~TreeBuilder()
{
    // Newest first. made_ lists every node after its children, so when a
    // node's last handle goes, each of its children still has the handle
    // kept here: no release ever cascades down the tree.
    while (!made_.empty())
        made_.pop_back();
}

TreeBuilder::Cost TreeBuilder::cost(const zelk::type *node) const
{
    // Nodes with no entry are leaves: weight 1, depth 1, nothing repeated.
    auto found = costs_.find(node);
    return found == costs_.end() ? Cost{1, 1, 0} : found->second;
}

void TreeBuilder::set_cost(const zelk::type *node, Cost cost)
{
    // too_deep_ is never cleared, so one over-deep node fails the whole parse even if later nodes
    // are shallow.
    if (cost.depth > maximumDepth)
        too_deep_ = true;
    // A leaf's cost is left out of the map because cost() already answers {1, 1, 0} for any node
    // it does not find.
    if (cost.weight > 1 || cost.depth > 1 || cost.repeated > 0)
        costs_[node] = cost;
}

zelk::type *TreeBuilder::keep(zelk::node_ptr node, std::initializer_list<const zelk::type *> children)
{
    made_.push_back(std::move(node));
    zelk::type *kept = made_.back().get();
    // A node built with no listed children gets no entry and costs as a leaf.
    if (children.size() != 0) {
        // Weight starts at 1 for the node itself. For example, adding two leaves gives weight
        // 1+1+1 = 3, depth max(1,1)+1 = 2, repeated 0.
        Cost total{1, 0, 0};
        for (const zelk::type *child : children) {
            const Cost c = cost(child);
            total.weight = saturating_add(total.weight, c.weight);
            total.depth = std::max(total.depth, c.depth);
            total.repeated = saturating_add(total.repeated, c.repeated);
        }
        total.depth += 1;
        set_cost(kept, total);
    }
    return kept;
}

void TreeBuilder::renew(const zelk::type *container)
{
    // container_slots_ holds the container's current index in made_. A handle that is already last
    // needs no move.
    std::size_t &slot = container_slots_[container];
    if (slot + 1 == made_.size())
        return;
    // made_ grows by one on each move. The destructor walks from the back, so the container must
    // come after the children it just gained.
    zelk::node_ptr moved = std::move(made_[slot]);  // leaves an empty handle behind
    made_.push_back(std::move(moved));
    slot = made_.size() - 1;
}

zelk::type *TreeBuilder::statement_list(zelk::type *statement, int line)
{
    zelk::statement_list list;
    list.emplace_back(handle(statement), line);
    zelk::type *node = keep(zelk::make_statements(std::move(list)), {statement});
    // The new list is the last entry of made_, and renew() starts from this slot.
    container_slots_[node] = made_.size() - 1;
    return node;
}

void TreeBuilder::append_statement(zelk::type *list, zelk::type *statement, int line)
{
    static_cast<zelk::type_t<zelk::statement_list> *>(list)->payload.emplace_back(handle(statement), line);
    const Cost before = cost(list);
    const Cost added = cost(statement);
    // The list's depth is one more than its deepest statement, and its weight and repeated counts
    // are added to those of the statement.
    set_cost(list, {saturating_add(before.weight, added.weight), std::max(before.depth, added.depth + 1),
                    saturating_add(before.repeated, added.repeated)});
    renew(list);
}

zelk::type *TreeBuilder::variable(char letter)
{
    return keep(zelk::make_variable(letter));
}

zelk::type *TreeBuilder::integer(long long value)
{
    return keep(zelk::make_integer(value));
}

zelk::type *TreeBuilder::real(const floating &value)
{
    return keep(zelk::make_real(value));
}

zelk::type *TreeBuilder::fraction(const floating &numerator, const floating &denominator)
{
    return exact(zelk::exact_fraction(numerator, denominator));
}

zelk::type *TreeBuilder::mixed_fraction(const floating &whole, const floating &numerator,
                                        const floating &denominator)
{
    // whole + numerator/denominator worked out exactly.
    return exact(zelk::exact_sum(zelk::fraction(whole, floating(1.0)), zelk::fraction(numerator, denominator)));
}

zelk::type *TreeBuilder::exact(const zelk::fraction_result &value)
{
    return value.exact ? keep(zelk::make_fraction(value.value)) : real(value.real);
}

zelk::type *TreeBuilder::degrees(const floating &degrees, const floating &minutes)
{
    // For example, 1 and 30 give 1 + 30/60 = 1.5.
    return real(::add(degrees, ::divide(minutes, floating(60.0))));
}

zelk::type *TreeBuilder::degrees(const floating &degrees, const floating &minutes, const floating &seconds)
{
    // For example, 0, 0 and 36 give 36/3600 = 0.01.
    return real(::add(::add(degrees, ::divide(minutes, floating(60.0))), ::divide(seconds, floating(3600.0))));
}

zelk::type *TreeBuilder::vector_literal()
{
    zelk::type *node = keep(zelk::make_vector({}));
    container_slots_[node] = made_.size() - 1;
    return node;
}

bool TreeBuilder::grow(zelk::type *vector, zelk::type *element, std::size_t copies, bool written)
{
    // «x{0}» appends nothing and is never refused.
    if (copies == 0)
        return true;
    auto &elements = static_cast<zelk::type_t<zelk::vector_literal> *>(vector)->payload;
    // An empty literal costs 1 like any node; its elements replace that.
    const Cost before = elements.empty() ? Cost{0, 1, 0} : cost(vector);
    // A written element adds only its own repetitions to the parse count, because they were
    // already added to parse_repeated_ when that element was built. Counting them again would
    // refuse them twice.
    const Cost child = cost(element);
    const std::size_t added = saturating_multiply(copies, child.weight);
    // An element written out brings what its own repetitions made; copies
    // of it count whole, since a copy is evaluated and shown in full.
    const std::size_t made = written ? child.repeated : added;
    const std::size_t repeated = saturating_add(before.repeated, made);
    const std::size_t parse_repeated = written ? parse_repeated_ : saturating_add(parse_repeated_, made);
    // Both bounds are checked before anything changes, so a refused append leaves the vector, its
    // cost and the parse count as they were. For example, «[[1{600000}],[1{600000}]]»: each inner
    // literal has repeated 600000, so the outer literal reaches 1200000 on its second element and
    // is refused at the default perLiteral of 1000000.
    if (repeated > limits().perLiteral || parse_repeated > limits().perParse)
        return false;
    parse_repeated_ = parse_repeated;
    elements.insert(elements.end(), copies, handle(element));
    set_cost(vector, {saturating_add(before.weight, added), std::max(before.depth, child.depth + 1), repeated});
    renew(vector);
    return true;
}

bool TreeBuilder::append_element(zelk::type *vector, zelk::type *element)
{
    return grow(vector, element, 1, true);
}

bool TreeBuilder::append_repeated(zelk::type *vector, zelk::type *element, const floating &count)
{
    // The count is a digit run, so its leading part is integral; a count too
    // large for a double is infinite and refused like any other that is too
    // large.
    if (!(count.x0 > 0.0))
        return true;
    // The count is compared as a double before it is converted, so the conversion only ever sees
    // values up to perLiteral, and an infinite count is refused here.
    if (count.x0 > static_cast<double>(limits().perLiteral))
        return false;
    return grow(vector, element, static_cast<std::size_t>(count.x0), false);
}

bool TreeBuilder::repeat_last(zelk::type *vector)
{
    const auto &elements = static_cast<zelk::type_t<zelk::vector_literal> *>(vector)->payload;
    if (elements.empty())
        return true;
    // The copy counts as a repetition (written is false), so it adds to both the literal's bound
    // and the parse's bound.
    return grow(vector, elements.back().get(), 1, false);
}

zelk::type *TreeBuilder::assignment(char letter, zelk::type *expression, std::u16string definition)
{
    return keep(zelk::make_assignment(letter, handle(expression), std::move(definition)), {expression});
}

zelk::type *TreeBuilder::increment(char letter, binary_real step)
{
    // Only the assignment is kept in made_. The function and its two operands live inside it, and
    // because no children are listed, the assignment costs as a leaf.
    zelk::node_ptr sum = zelk::make_function(step, zelk::make_variable(letter), zelk::make_real(1.0));
    return keep(zelk::make_assignment(letter, zelk::make_cached(std::move(sum))));
}

zelk::type *TreeBuilder::cached(zelk::type *expression)
{
    return keep(zelk::make_cached(handle(expression)), {expression});
}

zelk::type *TreeBuilder::add(zelk::type *left, zelk::type *right)
{
    // The arithmetic helpers go through the call overloads, which are chosen by the callback type
    // of the builtin.
    return call(builtin_add, left, right);
}

zelk::type *TreeBuilder::subtract(zelk::type *left, zelk::type *right)
{
    return call(builtin_subtract, left, right);
}

zelk::type *TreeBuilder::multiply(zelk::type *left, zelk::type *right)
{
    return call(builtin_multiply, left, right);
}

zelk::type *TreeBuilder::divide(zelk::type *left, zelk::type *right)
{
    return call(builtin_divide, left, right);
}

zelk::type *TreeBuilder::power(zelk::type *base, zelk::type *exponent)
{
    return call(builtin_pow, base, exponent);
}

zelk::type *TreeBuilder::root(zelk::type *operand)
{
    return call(builtin_sqrt, operand);
}

zelk::type *TreeBuilder::negate(zelk::type *operand)
{
    return call(builtin_negate, operand);
}

zelk::type *TreeBuilder::absolute(zelk::type *operand)
{
    return call(builtin_abs, operand);
}

zelk::type *TreeBuilder::factorial(zelk::type *operand)
{
    return call(builtin_factorial, operand);
}

zelk::type *TreeBuilder::dot(zelk::type *left, zelk::type *right)
{
    // dot and cross build their nodes directly and list both operands as children, so the result's
    // cost includes them.
    return keep(zelk::make_function(builtin_dot, handle(left), handle(right)), {left, right});
}

zelk::type *TreeBuilder::cross(zelk::type *left, zelk::type *right)
{
    return keep(zelk::make_function(builtin_cross, handle(left), handle(right)), {left, right});
}

// A nullary function has no children, so it costs as a leaf.
zelk::type *TreeBuilder::call(nullary_real f)
{
    return keep(zelk::make_function(f));
}

zelk::type *TreeBuilder::call(unary_real f, zelk::type *operand)
{
    return keep(zelk::make_function(f, handle(operand)), {operand});
}

zelk::type *TreeBuilder::call(binary_real f, zelk::type *left, zelk::type *right)
{
    return keep(zelk::make_function(f, handle(left), handle(right)), {left, right});
}

zelk::type *TreeBuilder::call(ternary_real f, zelk::type *first, zelk::type *second, zelk::type *third)
{
    // Each overload lists every operand as a child, so the node's weight and depth include all of
    // them.
    return keep(zelk::make_function(f, handle(first), handle(second), handle(third)), {first, second, third});
}

zelk::type *TreeBuilder::call(unary_integer f, zelk::type *operand)
{
    return keep(zelk::make_function(f, handle(operand)), {operand});
}

zelk::type *TreeBuilder::call(binary_integer f, zelk::type *left, zelk::type *right)
{
    return keep(zelk::make_function(f, handle(left), handle(right)), {left, right});
}

zelk::type *TreeBuilder::call(unary_vector f, zelk::type *operand)
{
    return keep(zelk::make_function(f, handle(operand)), {operand});
}

zelk::type *TreeBuilder::call(binary_vector f, zelk::type *left, zelk::type *right)
{
    return keep(zelk::make_function(f, handle(left), handle(right)), {left, right});
}
