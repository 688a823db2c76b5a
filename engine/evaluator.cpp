// The evaluator: one recursive function over the node kinds, the variable
// tables, assignment with roll-back, angle conversions and the percent rule.
//
// Each level of nesting costs one eval_node frame plus the frame of one node
// handler. The handlers are kept out of line and hold only the operand values
// they need, so that the 1000 levels the depth limit allows fit comfortably in
// the stack of the thread that evaluates.
#include "engine/evaluator.h"

#include <algorithm>
#include <cmath>
#include <cinttypes>
#include <climits>
#include <cstring>
#include <cstdio>
#include <utility>

#include "engine/arithmetic.h"
#include "engine/library_memory.h"

using zelk::normed;
using zelk::type;

zelk::mutable_ptr<zelk::type> valueStore[128];
zelk::definition_text valueTexts[128] = {};
bool documentSaved = true;
char plotVariable = 0;
std::function<void(zelk::normed&&)> printResult;
const zelk::type* shownStatement = nullptr;
std::list<zelk::mutable_ptr<zelk::type>> plotLists[6];

// Node evaluations one statement may take. Variables are evaluated anew at
// every use, so definitions that use their predecessors several times each
// («B = A+A+A», «C = B+B+B», ...) multiply; beyond this many evaluations the
// statement fails with "Too Many Steps" instead of running for years. The
// largest literal the program takes in, an import of ten million values,
// costs up to 25 million: each value a node and a negation when it is
// negative, and five million pairs a node each beside their numbers.
long evaluationBudget = 30000000;
bool keepDefinitionsOnError = false;

namespace {

// Every variable starts with the definition "0".
struct initial_texts {
    initial_texts()
    {
        for (zelk::definition_text& text : valueTexts)
            text = u"0";
    }
} initialTexts;

int slot(char letter)
{
    const int c = static_cast<unsigned char>(letter) & 0x7F;
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

enum class node_kind {
    statements,
    variable,
    integer,
    real,
    fraction,
    vector_literal,
    number_list,
    cached,
    assignment,
    unary_vector,
    binary_vector,
    unary_integer,
    binary_integer,
    nullary_real,
    unary_real,
    binary_real,
    dot,
    cross,
    ternary,
    other
};

template <class P>
bool is_kind(const void* id)
{
    return id == &zelk::holder_tag<P>::id;
}

node_kind classify(const type& node)
{
    using namespace zelk;
    const void* id = node.holder_id();
    // Each node is exactly one holder class, so the order of the tests only
    // matters for speed: the kinds of graph expressions come first.
    if (is_kind<binary_real_node>(id))
        return node_kind::binary_real;
    if (is_kind<variable_reference>(id))
        return node_kind::variable;
    if (is_kind<floating>(id))
        return node_kind::real;
    if (is_kind<unary_real_node>(id))
        return node_kind::unary_real;
    if (is_kind<statement_list>(id))
        return node_kind::statements;
    if (is_kind<long long>(id))
        return node_kind::integer;
    if (is_kind<fraction>(id))
        return node_kind::fraction;
    if (is_kind<vector_literal>(id))
        return node_kind::vector_literal;
    if (is_kind<number_list>(id))
        return node_kind::number_list;
    if (is_kind<cached_value>(id))
        return node_kind::cached;
    if (is_kind<assignment>(id))
        return node_kind::assignment;
    if (is_kind<unary_vector_node>(id))
        return node_kind::unary_vector;
    if (is_kind<binary_vector_node>(id))
        return node_kind::binary_vector;
    if (is_kind<unary_integer_node>(id))
        return node_kind::unary_integer;
    if (is_kind<binary_integer_node>(id))
        return node_kind::binary_integer;
    if (is_kind<nullary_real_node>(id))
        return node_kind::nullary_real;
    if (is_kind<dot_product_node>(id))
        return node_kind::dot;
    if (is_kind<cross_product_node>(id))
        return node_kind::cross;
    if (is_kind<ternary_real_node>(id))
        return node_kind::ternary;
    return node_kind::other;
}

template <class P>
const P& payload(const type& node)
{
    return zelk::payload_of<P>(node);
}

// Keeps a handler's frame out of eval_node's (see the top of the file).
#define NOINLINE __attribute__((noinline))

void set_text(normed& result, const std::string& text);

// A child handle may be null only in a malformed tree.
inline void eval_child(normed& result, const zelk::node_ptr& child, int angle, bool percent, int depth)
{
    if (!child) {
        set_text(result, zelk::internalFault);
        return;
    }
    eval_node(result, *child, angle, percent, depth);
}

long evaluationsLeft = evaluationBudget;

// Counts down to the watch's next turn across evaluations, so that a loop of
// small evaluations is watched as often as one large one.
long stepsUntilWatch = watchInterval;
std::function<bool()> watch;
bool stopped = false;

// Whether a value is the failure of the depth limit, of the budget or of a
// stop. Once an operand fails that way, the node fails the same way without
// evaluating its other operands: a variable that refers to itself twice
// («x = x^x», «x = [x, x]») would otherwise take 2^1000 evaluations to fail.
inline bool too_deep(const normed& value)
{
    return value.is_text() && (value.text() == zelk::recursiveExpression || value.text() == zelk::tooManySteps ||
                               value.text() == zelk::cancelled);
}

// The rare turns of eval_node's entry: the depth limit, the budget, and the
// watch. The error text that ends the evaluation, or null to go on.
NOINLINE const std::string* refusal(int depth)
{
    if (depth > maximumDepth)
        return &zelk::recursiveExpression;
    if (evaluationsLeft < 0)
        return &zelk::tooManySteps;
    stepsUntilWatch = watchInterval;
    // A stopped watch leaves no steps until its next turn: every later entry
    // comes back here and fails at once.
    if (checkEvaluationWatch())
        return &zelk::cancelled;
    return nullptr;
}

NOINLINE void eval_statements(normed& result, const type& node, int angle, bool percent, int depth)
{
    for (const auto& statement : payload<zelk::statement_list>(node)) {
        evaluationsLeft = evaluationBudget;
        normed value;
        eval_child(value, statement.first, angle, percent, depth + 1);
        if (printResult) {
            // Statement groups nest, and so do their hook calls.
            const type* outer = std::exchange(shownStatement, statement.first.get());
            try {
                printResult(std::move(value));
            } catch (...) {
                shownStatement = outer;
                throw;
            }
            shownStatement = outer;
        }
    }
    result = normed(std::string());
}

NOINLINE void eval_vector_literal(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& elements = payload<zelk::vector_literal>(node);
    zelk::vector<normed> values(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        eval_child(values[i], elements[i], angle, percent, depth + 1);
        if (too_deep(values[i])) {
            set_text(result, values[i].text());
            return;
        }
    }
    result = normed(std::move(values));
}

// A number of a number list as the parsed literal has it: the scanner's
// reading of its digits, always in full precision (the literal was read
// before any drawing), and the negation evaluated now. text is at the
// number and goes past it; digits is room for the number alone, which the
// scanner reads up to its end.
normed listed_number(const char*& text, std::string& digits)
{
    const char* const begin = text;
    while (*text != ',' && *text != ']' && *text != ' ')
        ++text;
    const bool negative = *begin == '-';
    digits.assign(begin + negative, text);
    // Set back also when the reading runs out of memory.
    struct full_precision {
        bool fast = std::exchange(fastDouble, false);
        ~full_precision() { fastDouble = fast; }
    };
    floating value;
    {
        const full_precision reading;
        if (floating::read(digits.c_str(), value) != 0)
            value = floating();
    }
    return negative ? zelk::apply_unary(builtin_negate, normed(value)) : normed(value);
}

// The literal's elements run out of budget together, or are cancelled a
// batch of them at a time, as their nodes would be one by one.
NOINLINE void eval_number_list(normed& result, const type& node)
{
    const auto& list = payload<zelk::number_list>(node);
    if (evaluationsLeft < static_cast<long>(std::min<std::size_t>(list.steps, LONG_MAX))) {
        evaluationsLeft = -1;
        set_text(result, zelk::tooManySteps);
        return;
    }
    evaluationsLeft -= static_cast<long>(list.steps);
    zelk::vector<normed> values;
    values.reserve(list.size);
    const char* text = list.text->c_str() + 1;  // after '['
    std::string digits;
    step_watch watch;
    for (std::size_t i = 0; i < list.elements; ++i) {
        const char* const elementText = text;
        normed element;
        std::size_t copies = 1;
        if (list.width == 1) {
            element = listed_number(text, digits);
            if (text[0] == ' ' && text[1] == '{') {
                copies = 0;
                for (text += 2; *text != '}'; ++text)
                    copies = copies * 10 + static_cast<std::size_t>(*text - '0');
                ++text;
            }
        } else {
            zelk::vector<normed> row;
            row.reserve(static_cast<std::size_t>(list.width));
            for (int k = 0; k < list.width; ++k) {
                ++text;  // '[' before the first number, ',' before the others
                row.push_back(listed_number(text, digits));
            }
            ++text;  // ']'
            element = normed(std::move(row));
        }
        text += 2;  // ", ", or the last ']' and the end
        // A number of thousands of digits takes as long to read as dozens
        // of short ones: the watch counts its characters too.
        if (watch.step(static_cast<long>(text - elementText) / 64)) {
            set_text(result, zelk::cancelled);
            return;
        }
        if (watch.step(static_cast<long>(std::min<std::size_t>(copies, 1u << 20)) * (list.width + 1))) {
            set_text(result, zelk::cancelled);
            return;
        }
        for (std::size_t c = 1; c < copies; ++c)
            values.push_back(element);
        if (copies > 0)
            values.push_back(std::move(element));
    }
    result = normed(std::move(values));
}

NOINLINE void eval_cached(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& holder = static_cast<const zelk::type_t<zelk::cached_value>&>(node);
    if (holder.filled)
        result = holder.payload.first;
    else
        eval_child(result, holder.payload.second, angle, percent, depth + 1);
}

// The text of a value as a literal that evaluates to the same value, for the
// definition of a cached result («x++»). Empty when there is none, or when
// the watch stopped the work: each real element takes dozens of digits, and a
// vector of a million takes seconds.
std::string literal_text(const normed& value, step_watch& watch)
{
    char buffer[64];
    switch (value.which()) {
    case normed::kind::integer:
        std::snprintf(buffer, sizeof buffer, "%" PRId64, static_cast<std::int64_t>(value.integer()));
        return buffer;
    case normed::kind::real: {
        const displayFlags flags(displayFlags::showpoint | displayFlags::exponent | displayFlags::imperial);
        return value.real().write(66, flags);
    }
    case normed::kind::fraction: {
        const zelk::fraction& f = value.fraction();
        const double n = f.numerator.x0;
        const double d = f.denominator.x0;
        const double limit = 9007199254740992.0; // 2^53
        if (f.numerator.x1 == 0.0 && f.denominator.x1 == 0.0 && std::floor(n) == n && std::floor(d) == d
            && std::fabs(n) < limit && d >= 0.0 && d < limit) {
            std::snprintf(buffer, sizeof buffer, "%.0f:%.0f", n, d);
            return buffer;
        }
        const std::string a = literal_text(normed(f.numerator), watch);
        const std::string b = literal_text(normed(f.denominator), watch);
        return a.empty() || b.empty() ? std::string() : "(" + a + ")/(" + b + ")";
    }
    case normed::kind::vector: {
        if (value.elements().empty())
            return "[0{0}]";
        std::string text = "[";
        for (const normed& e : value.elements()) {
            if (watch.step())
                return std::string();
            const std::string element = literal_text(e, watch);
            if (element.empty())
                return std::string();
            if (text.size() > 1)
                text += ", ";
            text += element;
        }
        return text + "]";
    }
    case normed::kind::text:
        break;
    }
    return std::string();
}

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The definition text of an assignment: the source text of its right-hand
// side, or for a cached result («x++») and a node made without its text, a
// literal of the value.
zelk::definition_text recorded_definition(const zelk::type_t<zelk::assignment>& node, const normed& value,
                                          step_watch& watch)
{
    const type* expression = node.payload.second.get();
    const bool cached = expression && zelk::is<zelk::cached_value>(*expression);
    if (!cached && !node.definition.empty())
        return node.definition;
    const std::string literal = literal_text(value, watch);
    if (!literal.empty())
        return widen(literal);
    return node.definition;
}

// False when the watch stopped the work before the definition was written;
// nothing is recorded then.
NOINLINE bool record_assignment(const zelk::type_t<zelk::assignment>& holder, const normed& value)
{
    step_watch watch;
    zelk::definition_text text = recorded_definition(holder, value, watch);
    if (watch.stopped())
        return false;
    documentSaved = false;
    const int letter = slot(holder.payload.first);
    if (letter == 'v' || letter == 'w' || letter == 'y' || letter == 'z')
        plotVariable = static_cast<char>(letter);
    valueTexts[letter] = std::move(text);
    return true;
}

// A cached result is computed once, from the definitions before the
// assignment that stores it.
NOINLINE void fill_cache(zelk::type_t<zelk::cached_value>& cached, int angle, bool percent, int depth)
{
    // Into a local first: the expression may read this very cache (the
    // variable's previous definition can be this node, as in «[x++{3}]»).
    normed value;
    eval_child(value, cached.payload.second, angle, percent, depth + 1);
    cached.payload.first = std::move(value);
    cached.filled = true;
}

NOINLINE void eval_assignment(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& holder = static_cast<const zelk::type_t<zelk::assignment>&>(node);
    const char letter = holder.payload.first;
    const zelk::node_ptr& expression = holder.payload.second;
    if (!expression) {
        result = normed(zelk::internalFault);
        return;
    }
    if (auto* cached = zelk::holder_cast<zelk::cached_value>(expression.get()))
        fill_cache(*cached, angle, percent, depth);
    zelk::mutable_ptr<type>& store = valueStore[slot(letter)];
    const zelk::mutable_ptr<type> saved = store;
    store = expression;
    try {
        eval_node(result, *expression, angle, percent, depth + 1);
        // An increment («x++») that meets an error has no value to store as
        // the variable's definition: it keeps the one it had, also while a
        // document is read, or the variable would be saved with no
        // definition at all.
        const bool increment = zelk::is<zelk::cached_value>(*expression);
        if (result.is_error() && (!keepDefinitionsOnError || increment || result.text() == zelk::cancelled)) {
            store = saved;
            return;
        }
        if (!record_assignment(holder, result)) {
            store = saved;
            set_text(result, zelk::cancelled);
        }
    } catch (...) {
        // Out of memory for the value or its definition: the variable
        // keeps what it had.
        store = saved;
        throw;
    }
}

bool is_trigonometric(unary_real f)
{
    return f == builtin_sin || f == builtin_cos || f == builtin_tan;
}

// The circular functions in degrees and grads. The angle is reduced in its
// own unit before it becomes radians (sin_in_unit), so whole multiples of a
// right angle give exact results and large angles keep their digits.
floating sin_degrees(const floating& a) { return sin_in_unit(a, 180.0); }
floating cos_degrees(const floating& a) { return cos_in_unit(a, 180.0); }
floating tan_degrees(const floating& a) { return tan_in_unit(a, 180.0); }
floating sin_grads(const floating& a) { return sin_in_unit(a, 200.0); }
floating cos_grads(const floating& a) { return cos_in_unit(a, 200.0); }
floating tan_grads(const floating& a) { return tan_in_unit(a, 200.0); }

// f, one of the three circular functions, applied to value in the angle
// unit.
normed apply_trigonometric(unary_real f, const normed& value, int angle)
{
    if (angle == angleDegrees) {
        return zelk::apply_unary(f == builtin_sin ? sin_degrees : f == builtin_cos ? cos_degrees : tan_degrees,
                                 value);
    }
    if (angle == angleGrads)
        return zelk::apply_unary(f == builtin_sin ? sin_grads : f == builtin_cos ? cos_grads : tan_grads, value);
    return zelk::apply_unary(f, to_radians(value, angle));
}

bool is_inverse_trigonometric(unary_real f)
{
    return f == builtin_asin || f == builtin_acos || f == builtin_atan;
}

// The inverse circular functions with their angle in degrees and grads:
// angles of closed-form sines and tangents (asin 1 is 90, atan 1 is 45) come
// out exactly, where the conversion of the angle in radians fell just short.
floating asin_degrees(const floating& a) { return asin_in_unit(a, 180.0); }
floating acos_degrees(const floating& a) { return acos_in_unit(a, 180.0); }
floating atan_degrees(const floating& a) { return atan_in_unit(a, 180.0); }
floating atan2_degrees(const floating& y, const floating& x) { return atan2_in_unit(y, x, 180.0); }
floating asin_grads(const floating& a) { return asin_in_unit(a, 200.0); }
floating acos_grads(const floating& a) { return acos_in_unit(a, 200.0); }
floating atan_grads(const floating& a) { return atan_in_unit(a, 200.0); }
floating atan2_grads(const floating& y, const floating& x) { return atan2_in_unit(y, x, 200.0); }

} // namespace

unary_real inverse_in_unit(unary_real f, int angle)
{
    if (angle == angleDegrees)
        return f == builtin_asin ? asin_degrees : f == builtin_acos ? acos_degrees : atan_degrees;
    if (angle == angleGrads)
        return f == builtin_asin ? asin_grads : f == builtin_acos ? acos_grads : atan_grads;
    return nullptr;
}

binary_real atan2_in_angle_unit(int angle)
{
    return angle == angleDegrees ? atan2_degrees : angle == angleGrads ? atan2_grads : nullptr;
}

namespace {

// The handlers below evaluate one operand into result itself and keep at
// most the others in locals; the work after the operands is done in separate
// functions, whose temporaries are then not on the stack while the operands
// nest.

NOINLINE void set_text(normed& result, const std::string& text)
{
    result = normed(text);
}

// The half turn of degrees and grads, 180 and 200; 0 in radians.
double half_turn(int angle)
{
    return angle == angleDegrees ? 180.0 : angle == angleGrads ? 200.0 : 0.0;
}

NOINLINE void finish_unary_vector(normed& result, unary_vector f, int angle)
{
    const double halfTurn = half_turn(angle);
    if (f == builtin_rectangular && halfTurn != 0.0 && result.is_vector() && result.elements().size() == 2) {
        // The cosine and sine in the unit, as cos and sin give them: whole
        // and quarter turns and the angles of closed-form sines exact.
        const floating r = zelk::to_floating(result.elements()[0]);
        const floating theta = zelk::to_floating(result.elements()[1]);
        result = normed(zelk::vector<normed>{normed(multiply(r, cos_in_unit(theta, halfTurn))),
                                             normed(multiply(r, sin_in_unit(theta, halfTurn)))});
        return;
    }
    if (f == builtin_rectangular && result.is_vector() && result.elements().size() == 2)
        result.elements()[1] = to_radians(result.elements()[1], angle);
    if (f == builtin_polar && halfTurn != 0.0 && result.is_vector() && result.elements().size() == 2) {
        // The angle of the point in the unit, exact where it is one of
        // closed form, as atan2 gives it.
        const floating x = zelk::to_floating(result.elements()[0]);
        const floating y = zelk::to_floating(result.elements()[1]);
        result = f(result);
        if (result.is_vector() && result.elements().size() == 2)
            result.elements()[1] = normed(atan2_in_unit(y, x, halfTurn));
        return;
    }
    result = f(result);
    if (f == builtin_polar && result.is_vector() && result.elements().size() == 2)
        result.elements()[1] = from_radians(result.elements()[1], angle);
}

NOINLINE void eval_unary_vector(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::unary_vector_node>(node);
    eval_child(result, p.second, angle, percent, depth + 1);
    finish_unary_vector(result, p.first, angle);
}

NOINLINE void finish_binary_vector(normed& result, binary_vector f, const normed& left)
{
    result = f(left, result);
}

NOINLINE void eval_binary_vector(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::binary_vector_node>(node);
    eval_child(result, p.third, angle, percent, depth + 1);
    if (too_deep(result))
        return;
    normed left;
    eval_child(left, p.second, angle, percent, depth + 1);
    finish_binary_vector(result, p.first, left);
}

NOINLINE void finish_unary_integer(normed& result, unary_integer f)
{
    result = zelk::apply_unary_integer(f, result);
}

NOINLINE void eval_unary_integer(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::unary_integer_node>(node);
    eval_child(result, p.second, angle, percent, depth + 1);
    finish_unary_integer(result, p.first);
}

NOINLINE void finish_binary_integer(normed& result, binary_integer f, const normed& left)
{
    result = zelk::apply_binary_integer(f, left, result);
}

NOINLINE void eval_binary_integer(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::binary_integer_node>(node);
    eval_child(result, p.third, angle, percent, depth + 1);
    if (too_deep(result))
        return;
    normed left;
    eval_child(left, p.second, angle, percent, depth + 1);
    finish_binary_integer(result, p.first, left);
}

NOINLINE void finish_unary_real(normed& result, unary_real f, int angle)
{
    if (is_trigonometric(f))
        result = apply_trigonometric(f, result, angle);
    else if (is_inverse_trigonometric(f) && inverse_in_unit(f, angle) != nullptr)
        result = zelk::apply_unary(inverse_in_unit(f, angle), result);
    else if (is_inverse_trigonometric(f))
        result = from_radians(zelk::apply_unary(f, result), angle);
    else
        result = zelk::apply_unary(f, result);
}

NOINLINE void eval_unary_real(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::unary_real_node>(node);
    eval_child(result, p.second, angle, percent, depth + 1);
    finish_unary_real(result, p.first, angle);
}

NOINLINE void finish_binary_real(normed& result, binary_real f, const normed& left, int angle)
{
    if (f == builtin_atan2 && atan2_in_angle_unit(angle) != nullptr)
        result = zelk::apply_binary(atan2_in_angle_unit(angle), left, result);
    else if (f == builtin_atan2)
        result = from_radians(zelk::apply_binary(f, left, result), angle);
    else
        result = zelk::apply_binary(f, left, result);
}

NOINLINE void finish_percent(normed& result, binary_real f, const normed& left)
{
    const normed share = zelk::value_divide(zelk::value_multiply(left, result), normed(100LL));
    result = zelk::apply_binary(f, left, share);
}

// The right operand is read as a percentage of the left one, which is
// evaluated first.
NOINLINE void eval_percent(normed& result, const zelk::binary_real_node& p, int angle, int depth)
{
    normed left;
    eval_child(left, p.second, angle, true, depth + 1);
    if (too_deep(left)) {
        result = left;
        return;
    }
    eval_child(result, p.third, angle, true, depth + 1);
    finish_percent(result, p.first, left);
}

NOINLINE void eval_binary_real(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::binary_real_node>(node);
    if (percent && zelk::is_arithmetic(p.first)) {
        eval_percent(result, p, angle, depth);
        return;
    }
    eval_child(result, p.third, angle, percent, depth + 1);
    if (too_deep(result))
        return;
    normed left;
    eval_child(left, p.second, angle, percent, depth + 1);
    finish_binary_real(result, p.first, left, angle);
}

// Dot and cross products evaluate the left operand first. An operand's own
// error text is passed on; a non-vector or a length mismatch is "Invalid
// Type". On success the right operand is in result.
template <class P>
bool eval_product_operands(normed& result, normed& left, const P& p, int angle, bool percent, int depth)
{
    eval_child(left, p.second, angle, percent, depth + 1);
    if (left.is_text()) {
        result = left;
        return false;
    }
    if (!left.is_vector()) {
        set_text(result, zelk::invalidType);
        return false;
    }
    eval_child(result, p.third, angle, percent, depth + 1);
    if (result.is_text())
        return false;
    if (!result.is_vector() || result.elements().size() != left.elements().size()) {
        set_text(result, zelk::invalidType);
        return false;
    }
    return true;
}

NOINLINE void finish_dot(normed& result, dot_product f, const normed& left)
{
    result = f(left.elements(), result.elements());
}

NOINLINE void finish_cross(normed& result, cross_product f, const normed& left)
{
    if (f == builtin_cross && left.elements().size() != 3)
        result = normed(zelk::invalidType);
    else
        result = normed(f(left.elements(), result.elements()));
}

NOINLINE void eval_dot(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::dot_product_node>(node);
    normed left;
    if (eval_product_operands(result, left, p, angle, percent, depth))
        finish_dot(result, p.first, left);
}

NOINLINE void eval_cross(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::cross_product_node>(node);
    normed left;
    if (eval_product_operands(result, left, p, angle, percent, depth))
        finish_cross(result, p.first, left);
}

NOINLINE void finish_ternary(normed& result, ternary_real f, const normed& first, const normed& second)
{
    result = zelk::apply_ternary(f, first, second, result);
}

NOINLINE void eval_ternary(normed& result, const type& node, int angle, bool percent, int depth)
{
    const auto& p = payload<zelk::ternary_real_node>(node);
    eval_child(result, p.fourth, angle, percent, depth + 1);
    if (too_deep(result))
        return;
    normed second;
    eval_child(second, p.third, angle, percent, depth + 1);
    if (too_deep(second)) {
        result = second;
        return;
    }
    normed first;
    eval_child(first, p.second, angle, percent, depth + 1);
    finish_ternary(result, p.first, first, second);
}

NOINLINE void eval_nullary(normed& result, const type& node)
{
    result = normed(payload<zelk::nullary_real_node>(node)());
}

NOINLINE void set_zero(normed& result)
{
    result = normed(floating(0.0));
}

NOINLINE void eval_variable(normed& result, const type& node, int angle, bool percent, int depth)
{
    // Hold the node: evaluating it may reassign the variable.
    const zelk::mutable_ptr<type> keep = valueStore[slot(payload<zelk::variable_reference>(node))];
    eval_child(result, keep, angle, percent, depth + 1);
}

} // namespace

void resetVariables()
{
    for (int c = 'a'; c <= 'z'; ++c) {
        valueStore[c] = zelk::mutable_ptr<type>();
        valueTexts[c] = u"0";
    }
}

zelk::mutable_ptr<zelk::type>& variableNode(char letter)
{
    return valueStore[slot(letter)];
}

void setEvaluationWatch(std::function<bool()> hook)
{
    watch = std::move(hook);
    // Exact work leaves the window room for the events the watch lets
    // through.
    zelk::library_memory::keep_room(static_cast<bool>(watch));
    stopped = false;
    stepsUntilWatch = watchInterval;
    // A large value freed while the watch is set lets it turn between the
    // pieces; a Cancel there stops the work as at any other turn.
    zelk::releaseTurn = nullptr;
    if (watch)
        zelk::releaseTurn = [] { checkEvaluationWatch(); };
}

bool checkEvaluationWatch()
{
    if (!stopped && watch) {
        zelk::library_memory::give_room();
        stopped = watch();
    }
    // Every evaluation from here on fails at once, also when the watch was
    // asked from outside evaluation (between a result's pieces).
    if (stopped)
        stepsUntilWatch = 0;
    return stopped;
}

bool evaluationStopped()
{
    return stopped;
}

bool countEvaluationSteps(long steps)
{
    stepsUntilWatch -= steps;
    if (stepsUntilWatch >= 0)
        return false;
    // As if the steps had been taken one by one: the turn comes at the step
    // that crosses zero, and the steps after it count towards the next.
    stepsUntilWatch = std::max(0L, watchInterval + stepsUntilWatch + 1);
    return checkEvaluationWatch();
}

bool step_watch::turn()
{
    stopped_ = countEvaluationSteps(pending_) || stopped_;
    pending_ = 0;
    return stopped_;
}

zelk::normed& eval_node(zelk::normed& result, const zelk::type& node, int angle, bool percent, int depth)
{
    if (depth == 0)
        evaluationsLeft = evaluationBudget;
    if (depth > maximumDepth || --evaluationsLeft < 0 || --stepsUntilWatch < 0) {
        if (const std::string* error = refusal(depth)) {
            set_text(result, *error);
            return result;
        }
    }
    switch (classify(node)) {
    case node_kind::statements:
        // Each statement has shown its own value or failure.
        eval_statements(result, node, angle, percent, depth);
        return result;
    case node_kind::variable:
        eval_variable(result, node, angle, percent, depth);
        break;
    case node_kind::real:
        result = payload<floating>(node);
        break;
    case node_kind::integer:
    case node_kind::fraction:
        result = node;
        break;
    case node_kind::vector_literal:
        eval_vector_literal(result, node, angle, percent, depth);
        break;
    case node_kind::number_list:
        eval_number_list(result, node);
        break;
    case node_kind::cached:
        eval_cached(result, node, angle, percent, depth);
        break;
    case node_kind::assignment:
        eval_assignment(result, node, angle, percent, depth);
        break;
    case node_kind::unary_vector:
        eval_unary_vector(result, node, angle, percent, depth);
        break;
    case node_kind::binary_vector:
        eval_binary_vector(result, node, angle, percent, depth);
        break;
    case node_kind::unary_integer:
        eval_unary_integer(result, node, angle, percent, depth);
        break;
    case node_kind::binary_integer:
        eval_binary_integer(result, node, angle, percent, depth);
        break;
    case node_kind::nullary_real:
        eval_nullary(result, node);
        break;
    case node_kind::unary_real:
        eval_unary_real(result, node, angle, percent, depth);
        break;
    case node_kind::binary_real:
        eval_binary_real(result, node, angle, percent, depth);
        break;
    case node_kind::dot:
        eval_dot(result, node, angle, percent, depth);
        break;
    case node_kind::cross:
        eval_cross(result, node, angle, percent, depth);
        break;
    case node_kind::ternary:
        eval_ternary(result, node, angle, percent, depth);
        break;
    case node_kind::other:
        set_zero(result);
        break;
    }
    // A stop that came while the node freed a large value of its own (its
    // operand goes a block at a time, the watch turning between) fails the
    // node, as a stop at its entry would: a cancelled statement assigns
    // nothing.
    if (stopped && !too_deep(result))
        set_text(result, zelk::cancelled);
    return result;
}

zelk::normed eval_node(const zelk::type& node, int angle, bool percent, int depth)
{
    normed result;
    eval_node(result, node, angle, percent, depth);
    return result;
}

namespace {

floating degrees_within_turn(const floating& a) { return turn_remainder(a, 180.0); }
floating grads_within_turn(const floating& a) { return turn_remainder(a, 200.0); }

} // namespace

// Whole turns are taken off exactly before the conversion: multiplied by a
// rounded pi they would leave an error of the size of the turns' count.
zelk::normed to_radians(const zelk::normed& value, int angle)
{
    switch (angle) {
    case angleDegrees:
        return zelk::value_divide(
            zelk::value_multiply(zelk::apply_unary(degrees_within_turn, value), normed(floatingPi)), normed(180LL));
    case angleRadians:
        return value;
    case angleGrads:
        return zelk::value_divide(
            zelk::value_multiply(zelk::apply_unary(grads_within_turn, value), normed(floatingPi)), normed(200LL));
    default:
        return normed(zelk::internalFault);
    }
}

zelk::normed from_radians(const zelk::normed& value, int angle)
{
    switch (angle) {
    case angleDegrees:
        return zelk::value_divide(zelk::value_multiply(value, normed(180LL)), normed(floatingPi));
    case angleRadians:
        return value;
    case angleGrads:
        return zelk::value_divide(zelk::value_multiply(value, normed(200LL)), normed(floatingPi));
    default:
        return normed(zelk::internalFault);
    }
}
