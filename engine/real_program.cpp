// Compiling a real expression into a flat list of calls, and running it.
//
// Each step below mirrors what the evaluator and the value arithmetic do for
// the same node when its operands are reals (engine/evaluator.cpp,
// engine/arithmetic.cpp): the same callbacks in the same order, with the
// same conversions of integer and fraction operands. Where the value
// arithmetic would leave the reals (a fraction meeting a whole number stays
// exact), the run hands the sample back to the evaluator.
#include "engine/real_program.h"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <limits>

#include "engine/arithmetic.h"
#include "engine/evaluator.h"

namespace zelk {

enum class real_program::opcode : unsigned char {
    load_first,
    load_second,
    load_constant,
    negate,
    sine,
    cosine,
    unary,
    sine_in_unit,    // of an angle in degrees or grads
    cosine_in_unit,
    tangent_in_unit,
    from_radians,    // an angle in radians to the angle unit
    add,
    subtract,
    multiply,
    divide,
    power,
    binary,
    ternary,
};

struct real_program::instruction {
    opcode op = opcode::unary;
    // Set on the four arithmetic operators when one operand is an exact
    // fraction: the other one, a real, must not be whole.
    bool guard = false;
    // Operands: an index into the constants, or -1 for the next one on the
    // stack (in order, the first operand deepest).
    int operand[3] = {-1, -1, -1};
    unary_real unary = nullptr;
    binary_real binary = nullptr;
    ternary_real ternary = nullptr;
    // The half turn of the functions in a unit; the factor of from_radians
    // is a constant.
    double half_turn = 0.0;
};

real_program::real_program() = default;
real_program::~real_program() = default;

namespace {

int slot(char letter)
{
    const int c = static_cast<unsigned char>(letter) & 0x7F;
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Node visits one compile may take, inlined definitions counted each time:
// past this the tree is no plain expression worth compiling.
constexpr long visitLimit = 1L << 20;

// A compiled subtree: either code already emitted that leaves its value on
// the stack, or a subtree that does not depend on the sampled variables,
// still to be evaluated by the evaluator where an operator needs its value.
struct operand {
    bool constant = false;
    const type* node = nullptr;
    long steps = 0;
};

bool is_trigonometric(unary_real f)
{
    return f == builtin_sin || f == builtin_cos || f == builtin_tan;
}

bool is_inverse_trigonometric(unary_real f)
{
    return f == builtin_asin || f == builtin_acos || f == builtin_atan;
}

// Whether f is asin, acos or atan with its angle in degrees or grads.
bool is_inverse_in_unit(unary_real f)
{
    for (const int angle : {angleDegrees, angleGrads})
        for (const unary_real g : {builtin_asin, builtin_acos, builtin_atan})
            if (f == inverse_in_unit(g, angle))
                return true;
    return false;
}

// Whether, under the fast-path switch, the instruction's result is the real
// of one double computed from the leading doubles of its operands alone.
// While every instruction is, every value on the stack is such a real, and
// the program can run on the doubles themselves.
bool on_doubles(const real_program::instruction& in)
{
    using opcode = real_program::opcode;
    switch (in.op) {
    case opcode::unary: {
        const unary_real f = in.unary;
        return f == builtin_sqrt || f == builtin_sin || f == builtin_cos || f == builtin_tan || f == builtin_asin
               || f == builtin_acos || f == builtin_atan || f == builtin_abs || f == builtin_negate
               || f == builtin_sinh || f == builtin_cosh || f == builtin_tanh || f == builtin_asinh
               || f == builtin_acosh || f == builtin_atanh || f == builtin_ln || f == builtin_log
               || f == builtin_exp || f == builtin_floor || is_inverse_in_unit(f);
    }
    case opcode::binary:
        return in.binary == builtin_atan2 || in.binary == atan2_in_angle_unit(angleDegrees)
               || in.binary == atan2_in_angle_unit(angleGrads);
    case opcode::ternary:
        return false;
    default:
        return true;
    }
}

} // namespace

class real_program_builder {
public:
    real_program_builder(real_program& program, int angle, char first, char second)
        : program_(program), angle_(angle), first_(slot(first)), second_(second ? slot(second) : -1)
    {
    }

    bool build(const type& root)
    {
        const operand top = node(root, 0);
        if (failed_)
            return false;
        if (top.constant) {
            real_program::instruction load;
            load.op = real_program::opcode::load_constant;
            load.operand[0] = fold(top, nullptr);
            emit(load, 0);
        }
        if (failed_ || top.steps > evaluationBudget)
            return false;
        program_.steps_ = top.steps;
        program_.stack_.resize(static_cast<std::size_t>(deepest_));
        program_.doubles_.resize(static_cast<std::size_t>(deepest_));
        program_.on_doubles_ = program_.fast_;
        for (const instruction& in : program_.code_)
            program_.on_doubles_ = program_.on_doubles_ && on_doubles(in);
        for (const floating& k : program_.constants_)
            program_.leading_.push_back(k.x0);
        return true;
    }

private:
    using opcode = real_program::opcode;
    using instruction = real_program::instruction;

    operand fail()
    {
        failed_ = true;
        return operand();
    }

    static operand constant(const type& node, long steps)
    {
        operand o;
        o.constant = true;
        o.node = &node;
        o.steps = steps;
        return o;
    }

    operand runtime(long steps)
    {
        operand o;
        o.steps = steps;
        return o;
    }

    // Pushes the instruction, which takes pops values off the stack and
    // leaves one.
    void emit(const instruction& in, int pops)
    {
        program_.code_.push_back(in);
        height_ += 1 - pops;
        deepest_ = std::max(deepest_, height_);
    }

    // The constant's value as a real, once, by the evaluator; whether it is
    // an exact fraction goes to fraction. Texts and vectors do not compile.
    int fold(const operand& o, bool* fraction)
    {
        normed value;
        eval_node(value, *o.node, angle_, false, 0);
        if (fraction)
            *fraction = value.is_fraction();
        if (!value.is_number()) {
            failed_ = true;
            return -1;
        }
        program_.constants_.push_back(to_floating(value));
        return static_cast<int>(program_.constants_.size()) - 1;
    }

    operand child(const node_ptr& handle, int depth)
    {
        if (!handle)
            return fail();
        return node(*handle, depth);
    }

    operand node(const type& n, int depth)
    {
        if (failed_ || depth > maximumDepth || ++visits_ > visitLimit)
            return fail();
        if (is<floating>(n) || is<long long>(n) || is<fraction>(n))
            return constant(n, 1);
        if (is<variable_reference>(n))
            return variable(n, payload_of<variable_reference>(n), depth);
        if (is<unary_real_node>(n))
            return unary(n, payload_of<unary_real_node>(n), depth);
        if (is<binary_real_node>(n))
            return binary(n, payload_of<binary_real_node>(n), depth);
        if (is<ternary_real_node>(n))
            return ternary(n, payload_of<ternary_real_node>(n), depth);
        if (is<unary_integer_node>(n))
            return constant_only(n, depth, {&payload_of<unary_integer_node>(n).second});
        if (is<binary_integer_node>(n)) {
            const auto& p = payload_of<binary_integer_node>(n);
            return constant_only(n, depth, {&p.second, &p.third});
        }
        if (is<unary_vector_node>(n))
            return constant_only(n, depth, {&payload_of<unary_vector_node>(n).second});
        if (is<binary_vector_node>(n)) {
            const auto& p = payload_of<binary_vector_node>(n);
            return constant_only(n, depth, {&p.second, &p.third});
        }
        if (is<dot_product_node>(n)) {
            const auto& p = payload_of<dot_product_node>(n);
            return constant_only(n, depth, {&p.second, &p.third});
        }
        if (is<cross_product_node>(n)) {
            const auto& p = payload_of<cross_product_node>(n);
            return constant_only(n, depth, {&p.second, &p.third});
        }
        if (is<vector_literal>(n)) {
            long steps = 1;
            for (const node_ptr& element : payload_of<vector_literal>(n)) {
                const operand e = child(element, depth + 1);
                if (failed_ || !e.constant)
                    return fail();
                steps += e.steps;
            }
            return constant(n, steps);
        }
        // Assignments, increments, statement lists, random numbers and
        // whatever else changes state or per call.
        return fail();
    }

    // Integer operators, vectors and their functions: values that are not
    // reals, so they compile only where they do not depend on the samples.
    operand constant_only(const type& n, int depth, std::initializer_list<const node_ptr*> children)
    {
        long steps = 1;
        for (const node_ptr* c : children) {
            const operand o = child(*c, depth + 1);
            if (failed_ || !o.constant)
                return fail();
            steps += o.steps;
        }
        return constant(n, steps);
    }

    operand variable(const type& n, char letter, int depth)
    {
        // The variable's node is evaluated one level down; a sampled
        // variable's node is the fresh real its binding put there.
        const int s = slot(letter);
        if (s == first_ || s == second_) {
            if (depth + 1 > maximumDepth)
                return fail();
            instruction load;
            load.op = s == first_ ? opcode::load_first : opcode::load_second;
            emit(load, 0);
            return runtime(2);
        }
        // Another variable is evaluated anew at every use, and may depend on
        // the sampled ones: its definition is compiled in its place. One that
        // comes back to itself is the evaluator's to refuse.
        if (open_[static_cast<std::size_t>(s)])
            return fail();
        const node_ptr target = valueStore[s];
        open_[static_cast<std::size_t>(s)] = true;
        operand o = child(target, depth + 1);
        open_[static_cast<std::size_t>(s)] = false;
        if (failed_)
            return o;
        o.steps += 1;
        if (o.constant)
            o.node = &n;
        return o;
    }

    operand unary(const type& n, const unary_real_node& p, int depth)
    {
        const operand x = child(p.second, depth + 1);
        if (failed_ || x.constant)
            return failed_ ? x : constant(n, x.steps + 1);
        const unary_real f = p.first;
        instruction in;
        in.unary = f;
        if (is_trigonometric(f) && angle_ != angleRadians) {
            in.op = f == builtin_sin   ? opcode::sine_in_unit
                    : f == builtin_cos ? opcode::cosine_in_unit
                                       : opcode::tangent_in_unit;
            in.half_turn = angle_ == angleDegrees ? 180.0 : 200.0;
        } else if (is_inverse_trigonometric(f) && inverse_in_unit(f, angle_) != nullptr) {
            // The angle comes out in the unit, as the evaluator gives it.
            in.unary = inverse_in_unit(f, angle_);
            in.op = opcode::unary;
        } else if (f == builtin_negate) {
            in.op = opcode::negate;
        } else if (f == builtin_sin) {
            in.op = opcode::sine;
        } else if (f == builtin_cos) {
            in.op = opcode::cosine;
        } else {
            in.op = opcode::unary;
        }
        emit(in, 1);
        if (is_inverse_trigonometric(f) && in.unary == f)
            from_radians();
        return runtime(x.steps + 1);
    }

    // value * halfTurn / pi, as the evaluator converts: the half turn is an
    // integer operand of the value arithmetic.
    void from_radians()
    {
        if (angle_ == angleRadians)
            return;
        instruction in;
        in.op = opcode::from_radians;
        program_.constants_.push_back(integer_to_floating(angle_ == angleDegrees ? 180 : 200));
        in.operand[1] = static_cast<int>(program_.constants_.size()) - 1;
        emit(in, 1);
    }

    operand binary(const type& n, const binary_real_node& p, int depth)
    {
        const operand left = child(p.second, depth + 1);
        const operand right = child(p.third, depth + 1);
        if (failed_)
            return operand();
        const long steps = left.steps + right.steps + 1;
        if (left.constant && right.constant)
            return constant(n, steps);
        const binary_real f = p.first;
        instruction in;
        const bool angleInUnit = f == builtin_atan2 && atan2_in_angle_unit(angle_) != nullptr;
        in.binary = angleInUnit ? atan2_in_angle_unit(angle_) : f;
        in.op = f == builtin_add        ? opcode::add
                : f == builtin_subtract ? opcode::subtract
                : f == builtin_multiply ? opcode::multiply
                : f == builtin_divide   ? opcode::divide
                : f == builtin_pow      ? opcode::power
                                        : opcode::binary;
        bool fraction = false;
        if (left.constant)
            in.operand[0] = fold(left, &fraction);
        if (right.constant)
            in.operand[1] = fold(right, &fraction);
        in.guard = fraction && is_arithmetic(f);
        emit(in, left.constant || right.constant ? 1 : 2);
        if (f == builtin_atan2 && !angleInUnit)
            from_radians();
        return failed_ ? fail() : runtime(steps);
    }

    operand ternary(const type& n, const ternary_real_node& p, int depth)
    {
        const operand x[3] = {child(p.second, depth + 1), child(p.third, depth + 1), child(p.fourth, depth + 1)};
        if (failed_)
            return operand();
        const long steps = x[0].steps + x[1].steps + x[2].steps + 1;
        if (x[0].constant && x[1].constant && x[2].constant)
            return constant(n, steps);
        instruction in;
        in.op = opcode::ternary;
        in.ternary = p.first;
        int pops = 0;
        for (int i = 0; i < 3; ++i) {
            if (x[i].constant)
                in.operand[i] = fold(x[i], nullptr);
            else
                ++pops;
        }
        emit(in, pops);
        return failed_ ? fail() : runtime(steps);
    }

    real_program& program_;
    const int angle_;
    const int first_;
    const int second_;
    std::bitset<128> open_;
    long visits_ = 0;
    int height_ = 0;
    int deepest_ = 0;
    bool failed_ = false;
};

std::unique_ptr<real_program> real_program::compile(const type& node, int angle, char first, char second)
{
    if (angle != angleDegrees && angle != angleRadians && angle != angleGrads)
        return nullptr;
    std::unique_ptr<real_program> program(new real_program);
    program->fast_ = fastDouble;
    real_program_builder builder(*program, angle, first, second);
    if (!builder.build(node))
        return nullptr;
    return program;
}

bool real_program::run(double first, double second, double& value) const
{
    if (fastDouble != fast_ || steps_ > evaluationBudget)
        return false;
    if (countEvaluationSteps(steps_)) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return on_doubles_ ? run_on_doubles(first, second, value) : run_on_reals(first, second, value);
}

// The same steps as run_on_reals, each real held as its only double: the
// operations read nothing else of their operands (on_doubles), constants
// included.
bool real_program::run_on_doubles(double first, double second, double& value) const
{
    const double* k = leading_.data();
    double* top = doubles_.data(); // one past the topmost value
    for (const instruction& in : code_) {
        switch (in.op) {
        case opcode::load_first:
            *top++ = first;
            break;
        case opcode::load_second:
            *top++ = second;
            break;
        case opcode::load_constant:
            *top++ = k[in.operand[0]];
            break;
        case opcode::negate:
            top[-1] = ::negate(floating(top[-1])).x0;
            break;
        case opcode::sine:
            top[-1] = ::sin(floating(top[-1])).x0;
            break;
        case opcode::cosine:
            top[-1] = ::cos(floating(top[-1])).x0;
            break;
        case opcode::unary:
            top[-1] = in.unary(floating(top[-1])).x0;
            break;
        case opcode::sine_in_unit:
            top[-1] = ::sin_in_unit(floating(top[-1]), in.half_turn).x0;
            break;
        case opcode::cosine_in_unit:
            top[-1] = ::cos_in_unit(floating(top[-1]), in.half_turn).x0;
            break;
        case opcode::tangent_in_unit:
            top[-1] = ::tan_in_unit(floating(top[-1]), in.half_turn).x0;
            break;
        case opcode::from_radians:
            top[-1] = ::divide(::multiply(floating(top[-1]), floating(k[in.operand[1]])), floatingPi).x0;
            break;
        case opcode::add:
        case opcode::subtract:
        case opcode::multiply:
        case opcode::divide:
        case opcode::power:
        case opcode::binary: {
            const bool left = in.operand[0] < 0;
            const bool right = in.operand[1] < 0;
            double* base = top - (left + right);
            if (in.guard && is_integral(floating(*base)))
                return false;
            const floating a(left ? base[0] : k[in.operand[0]]);
            const floating b(right ? base[left] : k[in.operand[1]]);
            floating r;
            switch (in.op) {
            case opcode::add: r = ::add(a, b); break;
            case opcode::subtract: r = ::subtract(a, b); break;
            case opcode::multiply: r = ::multiply(a, b); break;
            case opcode::divide: r = ::divide(a, b); break;
            case opcode::power: r = ::pow(a, b); break;
            default: r = in.binary(a, b); break;
            }
            *base = r.x0;
            top = base + 1;
            break;
        }
        case opcode::ternary:
            return false;
        }
    }
    value = doubles_[0];
    return true;
}

bool real_program::run_on_reals(double first, double second, double& value) const
{
    const floating* k = constants_.data();
    floating* top = stack_.data(); // one past the topmost value
    for (const instruction& in : code_) {
        switch (in.op) {
        case opcode::load_first:
            *top++ = floating(first);
            break;
        case opcode::load_second:
            *top++ = floating(second);
            break;
        case opcode::load_constant:
            *top++ = k[in.operand[0]];
            break;
        case opcode::negate:
            top[-1] = ::negate(top[-1]);
            break;
        case opcode::sine:
            top[-1] = ::sin(top[-1]);
            break;
        case opcode::cosine:
            top[-1] = ::cos(top[-1]);
            break;
        case opcode::unary:
            top[-1] = in.unary(top[-1]);
            break;
        case opcode::sine_in_unit:
            top[-1] = ::sin_in_unit(top[-1], in.half_turn);
            break;
        case opcode::cosine_in_unit:
            top[-1] = ::cos_in_unit(top[-1], in.half_turn);
            break;
        case opcode::tangent_in_unit:
            top[-1] = ::tan_in_unit(top[-1], in.half_turn);
            break;
        case opcode::from_radians:
            top[-1] = builtin_divide(builtin_multiply(top[-1], k[in.operand[1]]), floatingPi);
            break;
        case opcode::add:
        case opcode::subtract:
        case opcode::multiply:
        case opcode::divide:
        case opcode::power:
        case opcode::binary: {
            const bool left = in.operand[0] < 0;
            const bool right = in.operand[1] < 0;
            floating* base = top - (left + right);
            if (in.guard && is_integral(*base))
                return false;
            const floating& a = left ? base[0] : k[in.operand[0]];
            const floating& b = right ? base[left] : k[in.operand[1]];
            floating r;
            switch (in.op) {
            case opcode::add: r = ::add(a, b); break;
            case opcode::subtract: r = ::subtract(a, b); break;
            case opcode::multiply: r = ::multiply(a, b); break;
            case opcode::divide: r = ::divide(a, b); break;
            case opcode::power: r = ::pow(a, b); break;
            default: r = in.binary(a, b); break;
            }
            *base = r;
            top = base + 1;
            break;
        }
        case opcode::ternary: {
            floating* base = top - ((in.operand[0] < 0) + (in.operand[1] < 0) + (in.operand[2] < 0));
            floating* next = base;
            const floating& a = in.operand[0] < 0 ? *next++ : k[in.operand[0]];
            const floating& b = in.operand[1] < 0 ? *next++ : k[in.operand[1]];
            const floating& c = in.operand[2] < 0 ? *next++ : k[in.operand[2]];
            const floating r = in.ternary(a, b, c);
            *base = r;
            top = base + 1;
            break;
        }
        }
    }
    value = stack_[0].x0;
    return true;
}

} // namespace zelk
