// Node construction for the grammar actions, with the bounds on vector
// literals (see tree_builder.h).
#include "language/tree_builder.h"

#include <limits>
#include <utility>

#include "engine/fraction.h"

namespace {

std::size_t saturating_add(std::size_t a, std::size_t b)
{
    return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max()
                                                            : a + b;
}

std::size_t saturating_multiply(std::size_t a, std::size_t b)
{
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a)
        return std::numeric_limits<std::size_t>::max();
    return a * b;
}

}  // namespace

TreeBuilder::~TreeBuilder()
{
    // Newest first: a parent goes before its children, so releasing a node
    // only ever drops its children's counts to the builder's own handles.
    while (!made_.empty())
        made_.pop_back();
}

zelk::type *TreeBuilder::keep(zelk::node_ptr node)
{
    made_.push_back(std::move(node));
    return made_.back().get();
}

zelk::type *TreeBuilder::keep_weighted(zelk::node_ptr node, std::size_t weight)
{
    zelk::type *kept = keep(std::move(node));
    if (weight > 1)
        weights_[kept] = weight;
    return kept;
}

std::size_t TreeBuilder::weight(const zelk::type *node) const
{
    auto found = weights_.find(node);
    return found == weights_.end() ? 1 : found->second;
}

zelk::type *TreeBuilder::statement_list(zelk::type *statement, int line)
{
    zelk::statement_list list;
    list.emplace_back(handle(statement), line);
    return keep(zelk::make_statements(std::move(list)));
}

void TreeBuilder::append_statement(zelk::type *list, zelk::type *statement, int line)
{
    static_cast<zelk::type_t<zelk::statement_list> *>(list)->payload.emplace_back(handle(statement), line);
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
    return keep(zelk::make_fraction(zelk::fraction(numerator, denominator)));
}

zelk::type *TreeBuilder::mixed_fraction(const floating &whole, const floating &numerator,
                                        const floating &denominator)
{
    return fraction(::add(::multiply(whole, denominator), numerator), denominator);
}

zelk::type *TreeBuilder::degrees(const floating &degrees, const floating &minutes)
{
    return real(::add(degrees, ::divide(minutes, floating(60.0))));
}

zelk::type *TreeBuilder::degrees(const floating &degrees, const floating &minutes, const floating &seconds)
{
    return real(::add(::add(degrees, ::divide(minutes, floating(60.0))), ::divide(seconds, floating(3600.0))));
}

zelk::type *TreeBuilder::vector_literal()
{
    return keep(zelk::make_vector({}));
}

bool TreeBuilder::grow(zelk::type *vector, zelk::type *element, std::size_t copies)
{
    if (copies == 0)
        return true;
    auto &elements = static_cast<zelk::type_t<zelk::vector_literal> *>(vector)->payload;
    // An empty literal weighs 1 like any node; its elements replace that.
    const std::size_t before = elements.empty() ? 0 : weight(vector);
    const std::size_t added = saturating_multiply(copies, weight(element));
    const std::size_t total = saturating_add(before, added);
    const std::size_t parse_total = saturating_add(parse_elements_, added);
    if (total > maximumElements || parse_total > maximumParseElements)
        return false;
    weights_[vector] = total;
    parse_elements_ = parse_total;
    elements.insert(elements.end(), copies, handle(element));
    return true;
}

bool TreeBuilder::append_element(zelk::type *vector, zelk::type *element)
{
    return grow(vector, element, 1);
}

bool TreeBuilder::append_repeated(zelk::type *vector, zelk::type *element, const floating &count)
{
    // The count is a digit run, so its leading part is integral; a count too
    // large for a double is infinite and refused like any other that is too
    // large.
    if (!(count.x0 > 0.0))
        return true;
    if (count.x0 > static_cast<double>(maximumElements))
        return false;
    return grow(vector, element, static_cast<std::size_t>(count.x0));
}

bool TreeBuilder::repeat_last(zelk::type *vector)
{
    const auto &elements = static_cast<zelk::type_t<zelk::vector_literal> *>(vector)->payload;
    if (elements.empty())
        return true;
    return grow(vector, elements.back().get(), 1);
}

zelk::type *TreeBuilder::assignment(char letter, zelk::type *expression, source_span definition)
{
    const auto length = definition.end - definition.begin;
    const bool representable = definition.end <= static_cast<std::size_t>(std::numeric_limits<int>::max());
    return keep_weighted(zelk::make_assignment(letter, handle(expression),
                                               representable ? static_cast<int>(definition.begin) : -1,
                                               representable ? static_cast<int>(length) : -1),
                         weight(expression));
}

zelk::type *TreeBuilder::increment(char letter, binary_real step)
{
    zelk::node_ptr sum = zelk::make_function(step, zelk::make_variable(letter), zelk::make_real(1.0));
    return keep(zelk::make_assignment(letter, zelk::make_cached(std::move(sum))));
}

zelk::type *TreeBuilder::cached(zelk::type *expression)
{
    return keep_weighted(zelk::make_cached(handle(expression)), weight(expression));
}

zelk::type *TreeBuilder::add(zelk::type *left, zelk::type *right)
{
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
    return keep_weighted(zelk::make_function(builtin_dot, handle(left), handle(right)),
                         saturating_add(weight(left), weight(right)));
}

zelk::type *TreeBuilder::cross(zelk::type *left, zelk::type *right)
{
    return keep_weighted(zelk::make_function(builtin_cross, handle(left), handle(right)),
                         saturating_add(weight(left), weight(right)));
}

zelk::type *TreeBuilder::call(nullary_real f)
{
    return keep(zelk::make_function(f));
}

zelk::type *TreeBuilder::call(unary_real f, zelk::type *operand)
{
    return keep_weighted(zelk::make_function(f, handle(operand)), weight(operand));
}

zelk::type *TreeBuilder::call(binary_real f, zelk::type *left, zelk::type *right)
{
    return keep_weighted(zelk::make_function(f, handle(left), handle(right)),
                         saturating_add(weight(left), weight(right)));
}

zelk::type *TreeBuilder::call(ternary_real f, zelk::type *first, zelk::type *second, zelk::type *third)
{
    return keep_weighted(zelk::make_function(f, handle(first), handle(second), handle(third)),
                         saturating_add(saturating_add(weight(first), weight(second)), weight(third)));
}

zelk::type *TreeBuilder::call(unary_integer f, zelk::type *operand)
{
    return keep_weighted(zelk::make_function(f, handle(operand)), weight(operand));
}

zelk::type *TreeBuilder::call(binary_integer f, zelk::type *left, zelk::type *right)
{
    return keep_weighted(zelk::make_function(f, handle(left), handle(right)),
                         saturating_add(weight(left), weight(right)));
}

zelk::type *TreeBuilder::call(unary_vector f, zelk::type *operand)
{
    return keep_weighted(zelk::make_function(f, handle(operand)), weight(operand));
}

zelk::type *TreeBuilder::call(binary_vector f, zelk::type *left, zelk::type *right)
{
    return keep_weighted(zelk::make_function(f, handle(left), handle(right)),
                         saturating_add(weight(left), weight(right)));
}
