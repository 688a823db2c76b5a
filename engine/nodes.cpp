// Node makers for the parsers and for trees built in code.
#include "engine/nodes.h"

namespace zelk {

// Wraps each literal, variable letter, list, assignment or callback with its operands in a freshly
// allocated node, mostly through make_node, so the payload type chosen here is the holder class by
// which the evaluator later recognises the node; operand handles are moved into the payload, which
// then owns them.
node_ptr make_integer(long long value)
{
    return make_node<long long>(value);
}

node_ptr make_real(const floating& value)
{
    return make_node<floating>(value);
}

node_ptr make_real(double value)
{
    // Converted to floating first, so this node has the same holder class as one from the floating
    // overload.
    return make_node<floating>(floating(value));
}

node_ptr make_fraction(const fraction& value)
{
    return make_node<fraction>(value);
}

node_ptr make_variable(char letter)
{
    return make_node<variable_reference>(letter);
}

node_ptr make_vector(vector<node_ptr> elements)
{
    return make_node<vector_literal>(std::move(elements));
}

node_ptr make_number_list(number_list numbers)
{
    return make_node<number_list>(std::move(numbers));
}

node_ptr make_statements(statement_list statements)
{
    return make_node<statement_list>(std::move(statements));
}

node_ptr make_cached(node_ptr expression)
{
    // Starts with an empty normed and the filled flag at its default false, so until an assignment
    // fills it the node stands for its expression.
    return make_node<cached_value>(cached_value(normed(), std::move(expression)));
}

node_ptr make_assignment(char letter, node_ptr expression, definition_text definition)
{
    // Built directly rather than through make_node, because the definition text lives in the
    // holder's extra field, which a payload alone cannot set.
    auto* node = new type_t<assignment>(assignment(letter, std::move(expression)));
    node->definition = std::move(definition);
    return node_ptr(node);
}

node_ptr make_function(nullary_real f)
{
    // The payload is the callback itself, with no tuple, since there are no operands.
    return make_node<nullary_real_node>(f);
}

node_ptr make_function(unary_real f, node_ptr operand)
{
    return make_node<unary_real_node>(unary_real_node(f, std::move(operand)));
}

node_ptr make_function(binary_real f, node_ptr left, node_ptr right)
{
    return make_node<binary_real_node>(binary_real_node(f, std::move(left), std::move(right)));
}

node_ptr make_function(ternary_real f, node_ptr first, node_ptr second, node_ptr third)
{
    return make_node<ternary_real_node>(ternary_real_node(f, std::move(first), std::move(second), std::move(third)));
}

node_ptr make_function(unary_integer f, node_ptr operand)
{
    return make_node<unary_integer_node>(unary_integer_node(f, std::move(operand)));
}

node_ptr make_function(binary_integer f, node_ptr left, node_ptr right)
{
    return make_node<binary_integer_node>(binary_integer_node(f, std::move(left), std::move(right)));
}

node_ptr make_function(unary_vector f, node_ptr operand)
{
    return make_node<unary_vector_node>(unary_vector_node(f, std::move(operand)));
}

node_ptr make_function(binary_vector f, node_ptr left, node_ptr right)
{
    return make_node<binary_vector_node>(binary_vector_node(f, std::move(left), std::move(right)));
}

// Dot and cross products have callback types of their own, so overload resolution gives them
// holders distinct from binary_vector's.
node_ptr make_function(dot_product f, node_ptr left, node_ptr right)
{
    return make_node<dot_product_node>(dot_product_node(f, std::move(left), std::move(right)));
}

node_ptr make_function(cross_product f, node_ptr left, node_ptr right)
{
    return make_node<cross_product_node>(cross_product_node(f, std::move(left), std::move(right)));
}

} // namespace zelk
