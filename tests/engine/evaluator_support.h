// Shorthands for the engine tests: trees and values built in code, and a
// compact text for a value with its kind ("i3" integer, "r0.75" real,
// "f5/6" fraction, "[i1, r2]" vector, texts as they are).
#pragma once

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/arithmetic.h"
#include "engine/evaluator.h"
#include "engine/nodes.h"

namespace engine_test {

using zelk::node_ptr;
using zelk::normed;

// The kind prefix keeps values apart that print alike, e.g. i2 and r2. Vectors recurse through
// their elements.
inline std::string show(const normed& v)
{
    // All scalar forms are formatted into this fixed buffer with snprintf, which truncates rather
    // than overflowing.
    char buffer[64];
    switch (v.which()) {
    case normed::kind::text:
        return v.text();
    case normed::kind::integer:
        return "i" + std::to_string(v.integer());
    case normed::kind::real:
        // NaN is mapped to a fixed text because printf's spelling and sign for NaN can differ
        // between platforms.
        if (std::isnan(v.real().x0))
            return "rnan";
        // Both parts are added and shown to 15 significant digits. For example, a variance of 5/3
        // prints as r1.66666666666667.
        std::snprintf(buffer, sizeof buffer, "r%.15g", v.real().x0 + v.real().x1);
        return buffer;
    case normed::kind::fraction:
        // Only the x0 part of the numerator and of the denominator is printed.
        std::snprintf(buffer, sizeof buffer, "f%.15g/%.15g", v.fraction().numerator.x0,
                      v.fraction().denominator.x0);
        return buffer;
    case normed::kind::vector: {
        std::string s = "[";
        for (const normed& e : v.elements())
            s += (s.size() > 1 ? ", " : "") + show(e);
        return s + "]";
    }
    }
    // This is reached only for a kind value outside the listed cases.
    return "?";
}

// Values.
inline normed I(long long x) { return normed(x); }
inline normed R(double x) { return normed(floating(x)); }
inline normed F(double n, double d) { return normed(zelk::fraction(floating(n), floating(d))); }
inline normed T(const std::string& s) { return normed(s); }
inline normed V(std::initializer_list<normed> elements) { return normed(zelk::vector<normed>(elements)); }

// Nodes.
inline node_ptr n(double x) { return zelk::make_real(x); }
// These helpers build expression nodes, unlike the value builders above.
inline node_ptr ni(long long x) { return zelk::make_integer(x); }
inline node_ptr nf(double num, double den) { return zelk::make_fraction(zelk::fraction(floating(num), floating(den))); }
inline node_ptr var(char letter) { return zelk::make_variable(letter); }
inline node_ptr vec(std::initializer_list<node_ptr> elements) { return zelk::make_vector(zelk::vector<node_ptr>(elements)); }
inline node_ptr text_node(const std::string& s) { return zelk::make_node<std::string>(s); }
template <class F, class... A>
node_ptr fn(F f, A... args) { return zelk::make_function(f, args...); }
// The definition text defaults to empty.
inline node_ptr assign(char letter, node_ptr e, std::u16string definition = {})
{
    return zelk::make_assignment(letter, e, std::move(definition));
}
// Each statement is paired with the integer 1 before the list is wrapped in a statements node.
inline node_ptr stmts(std::initializer_list<node_ptr> list)
{
    zelk::statement_list l;
    for (const node_ptr& s : list)
        l.push_back(zelk::tuple<node_ptr, int>(s, 1));
    return zelk::make_statements(l);
}

// This evaluates in radians without percent by default, and passes 0 as the last argument.
inline std::string eval_show(const node_ptr& node, int angle = angleRadians, bool percent = false)
{
    return show(eval_node(*node, angle, percent, 0));
}

} // namespace engine_test
