// Binding X and Y around graph drawings, and the plot callbacks.
#include "app/plot_binding.h"

#include <QApplication>
#include <QCursor>
#include <limits>
#include <memory>
#include <vector>

#include "app/mainui.h"
#include "app/process_state.h"
#include "engine/callbacks.h"
#include "engine/evaluator.h"
#include "engine/real_program.h"

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The fresh nodes of the bindings in force, innermost last, per variable:
// the record of which node a callback may write into.
std::vector<const zelk::type *> &freshNodes(char letter)
{
    static std::vector<const zelk::type *> x;
    static std::vector<const zelk::type *> y;
    return letter == 'y' || letter == 'Y' ? y : x;
}

// Writes v into the variable's node when that is the fresh node of its
// innermost binding.
bool setBoundValue(char letter, double v)
{
    if (!isBound(letter))
        return false;
    auto *holder = zelk::holder_cast<floating>(variableNode(letter).get());
    if (!holder)
        return false;
    holder->payload = floating(v);
    return true;
}

int currentAngle()
{
    MainUI *window = mainWindow;
    return window ? window->selectedAngle() : angleDegrees;
}

double evaluateFor(char letter)
{
    const int angle = currentAngle();
    const zelk::node_ptr node = variableNode(letter);
    if (!node)
        return notANumber;
    zelk::normed result;
    eval_node(result, *node, angle, false, 0);
    return zelk::to_floating(result).x0;
}

// The compiled form of the curve or surface being drawn. The handle keeps
// its node, so that the node's address cannot pass to another tree while
// the program answers for it.
struct CompiledCurve {
    zelk::node_ptr node{nullptr};
    std::unique_ptr<zelk::real_program> program;
};

CompiledCurve &compiledCurve(char letter)
{
    static CompiledCurve y;
    static CompiledCurve z;
    return letter == 'z' || letter == 'Z' ? z : y;
}

// Compiles the variable's expression for the samples of one draw; the curve
// compiled before (a draw within a draw) is back after.
class CurveProgram {
public:
    explicit CurveProgram(char letter) : saved_(std::move(compiledCurve(letter))), letter_(letter)
    {
        CompiledCurve &current = compiledCurve(letter);
        current = CompiledCurve();
        const bool surface = letter == 'z' || letter == 'Z';
        if (!surface && letter != 'y' && letter != 'Y')
            return;
        const zelk::node_ptr &node = variableNode(letter);
        if (!node)
            return;
        current.program = zelk::real_program::compile(*node, currentAngle(), 'x', surface ? 'y' : 0);
        if (current.program)
            current.node = node;
    }
    ~CurveProgram() { compiledCurve(letter_) = std::move(saved_); }
    CurveProgram(const CurveProgram &) = delete;
    CurveProgram &operator=(const CurveProgram &) = delete;

private:
    CompiledCurve saved_;
    char letter_;
};

// The sample from the compiled program when there is one for the
// variable's expression as it is now, else from the evaluator. The angle
// unit is the one the program was compiled with: a draw takes it once, and
// the window takes no clicks while it draws.
double sample(char letter, double x, double y)
{
    const CompiledCurve &compiled = compiledCurve(letter);
    if (compiled.program && compiled.node == variableNode(letter)) {
        double value;
        if (compiled.program->run(x, y, value))
            return value;
    }
    return evaluateFor(letter);
}

}  // namespace

std::list<zelk::node_ptr> &saveStack(char letter)
{
    return plotLists[letter == 'y' || letter == 'Y' ? 3 : 2];
}

void bindVariable(char letter)
{
    zelk::node_ptr &node = variableNode(letter);
    saveStack(letter).push_front(node);
    node = zelk::make_real(0.0);
    freshNodes(letter).push_back(node.get());
}

void unbindVariable(char letter)
{
    std::list<zelk::node_ptr> &stack = saveStack(letter);
    if (stack.empty())
        return;
    // A variable given a new definition while it was bound (New, Open or a
    // grid's edit during trace mode) keeps that one: the saved node is the
    // definition it replaced.
    std::vector<const zelk::type *> &fresh = freshNodes(letter);
    if (fresh.empty() || variableNode(letter).get() == fresh.back())
        variableNode(letter) = stack.front();
    stack.pop_front();
    if (!fresh.empty())
        fresh.pop_back();
}

bool isBound(char letter)
{
    const std::vector<const zelk::type *> &fresh = freshNodes(letter);
    return !fresh.empty() && variableNode(letter).get() == fresh.back();
}

HeldBinding innermostBinding(char letter)
{
    const std::list<zelk::node_ptr> &stack = saveStack(letter);
    return {variableNode(letter), stack.empty() ? zelk::node_ptr(nullptr) : stack.front()};
}

void rebind(char letter, const HeldBinding &held)
{
    saveStack(letter).push_front(held.saved);
    variableNode(letter) = held.bound;
    freshNodes(letter).push_back(held.bound.get());
}

VariableBinding::VariableBinding(char letter, bool on) : letter_(letter), on_(on)
{
    if (on_)
        bindVariable(letter_);
}

VariableBinding::~VariableBinding()
{
    if (on_)
        unbindVariable(letter_);
}

DrawingGuard::DrawingGuard(bool waitCursor) : fastBefore_(fastDouble), cursor_(waitCursor)
{
    fastDouble = true;
    if (cursor_)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

DrawingGuard::~DrawingGuard()
{
    fastDouble = fastBefore_;
    if (cursor_)
        QApplication::restoreOverrideCursor();
}

const zelk::vector_literal *vectorLiteralOf(char letter)
{
    const auto *literal = zelk::holder_cast<zelk::vector_literal>(variableNode(letter).get());
    return literal ? &literal->payload : nullptr;
}

namespace {

bool numbersLiteral(const zelk::type &node, int depth)
{
    // An import's number list is a literal of numbers in another form.
    if (zelk::is<floating>(node) || zelk::is<long long>(node) || zelk::is<zelk::fraction>(node) ||
        zelk::is<zelk::number_list>(node))
        return true;
    if (depth >= maximumDepth)
        return false;
    if (const auto *negated = zelk::holder_cast<zelk::unary_real_node>(&node))
        return negated->payload.first == builtin_negate && negated->payload.second &&
               numbersLiteral(*negated->payload.second, depth + 1);
    if (const auto *literal = zelk::holder_cast<zelk::vector_literal>(&node)) {
        // A repetition («x {n}») is the same element n times over.
        const zelk::type *checked = nullptr;
        for (const zelk::node_ptr &element : literal->payload) {
            if (!element)
                return false;
            if (element.get() == checked)
                continue;
            if (!numbersLiteral(*element, depth + 1))
                return false;
            checked = element.get();
        }
        return true;
    }
    return false;
}

}  // namespace

bool numbersLiteral(const zelk::type &node)
{
    return numbersLiteral(node, 0);
}

void forEachElement(char letter, const std::function<void(bool clearFirst)> &draw)
{
    const zelk::vector_literal *literal = vectorLiteralOf(letter);
    if (!literal) {
        const CurveProgram program(letter);
        draw(true);
        return;
    }
    // The saved handle keeps the literal, and with it its elements, alive
    // while the variable stands for each element in turn.
    const zelk::node_ptr saved = variableNode(letter);
    bool first = true;
    for (const zelk::node_ptr &element : *literal) {
        variableNode(letter) = element;
        const CurveProgram program(letter);
        draw(first);
        first = false;
    }
    variableNode(letter) = saved;
}

double plotYCallback(double x)
{
    if (!setBoundValue('x', x))
        return notANumber;
    return sample('y', x, 0.0);
}

double plotZCallback(double x, double y)
{
    if (!setBoundValue('x', x) || !setBoundValue('y', y))
        return notANumber;
    return sample('z', x, y);
}
