// The evaluator: turns an expression tree into a value, and owns the
// calculator's 26 variables.
//
// A variable holds its expression, not its value, so it is evaluated anew at
// every use (graph sampling relies on this). The only call from the engine
// into the controller is the result hook `printResult`, which the controller
// installs; without it, statement values are simply dropped.
#pragma once

#include <functional>
#include <list>
#include <string>

#include "engine/nodes.h"
#include "engine/value.h"

// Angle units as the mode buttons number them.
enum angle_unit : int { angleDegrees = 0, angleRadians = 1, angleGrads = 2 };

// Nesting deeper than this many levels below the root is refused with
// "Recursive Expression".
constexpr int maximumDepth = 1000;

// Expression nodes of the variables, indexed by character code; a letter of
// either case selects the entry of its lower-case form. Each starts as the
// real 0.
extern zelk::mutable_ptr<zelk::type> valueStore[128];
// Definition texts of the variables as the user wrote them (UTF-16, like the
// calculation text, or an import's literal in bytes), same index; each
// starts as "0".
extern zelk::definition_text valueTexts[128];
// Cleared by every successful assignment; the controller sets it when a
// document is created, opened or saved.
extern bool documentSaved;
// The lower-case letter of the last of V, W, Y, Z successfully assigned (a
// pending plot), or 0; the controller reads and clears it.
extern char plotVariable;
// Called once per statement of a statement list with the statement's value,
// which the hook may take over: it is dropped after the call.
extern std::function<void(zelk::normed&&)> printResult;
// The statement whose value printResult is being handed, while the call
// lasts (null otherwise): the hook can tell a plain assignment, whose value
// is the variable's value, from a statement that only contains one.
extern const zelk::type* shownStatement;
// Six process-wide lists of saved value handles; entry 2 saves X and entry 3
// saves Y while a graph is drawn.
extern std::list<zelk::mutable_ptr<zelk::type>> plotLists[6];

// Sets all 26 variables back to the real 0 with the text "0".
void resetVariables();

// The handle of the variable named by letter (either case).
zelk::mutable_ptr<zelk::type>& variableNode(char letter);

// Node evaluations one statement may take (30 million, room for the largest
// import); a test harness may lower it.
extern long evaluationBudget;

// Long work's way out. While a watch is set, it is asked every
// watchInterval node evaluations whether the work is to stop, so that one
// huge expression can be stopped as well as a loop of small ones. Once it
// answers true, the evaluation in progress and every later one fail at once
// with "Cancelled", as a statement out of budget fails, until a watch is set
// again (an empty one ends the watching). The watch runs on the evaluating
// thread and must not evaluate.
constexpr long watchInterval = 4096;
void setEvaluationWatch(std::function<bool()> watch);
// Asks the watch now, for long loops outside evaluation (a parse, a file's
// lines); true when the work is to stop. Without a watch, false.
bool checkEvaluationWatch();
// Whether the watch has stopped the work.
bool evaluationStopped();
// Counts steps node evaluations made on the evaluator's behalf (a compiled
// expression standing for a tree) towards the watch's next turn, asking the
// watch when the turn comes within them. True when the work is to stop.
bool countEvaluationSteps(long steps);

// The watch inside one long built-in: counts its inner steps (an element, a
// multiply-add) towards the watch's next turn, a batch at a time so that the
// counting costs next to nothing. Once step answers true the work is stopped,
// and the built-in ends with "Cancelled", handing back nothing it built.
class step_watch {
public:
    bool step(long steps = 1)
    {
        pending_ += steps;
        return pending_ >= batch && turn();
    }
    bool stopped() const { return stopped_; }

private:
    bool turn();
    static constexpr long batch = 256;
    long pending_ = 0;
    bool stopped_ = false;
};

// While set, an assignment keeps its definition even when evaluating it gives
// an error: a document's definitions were taken when they were typed, maybe
// in another order or before they cost as many steps as they do now, so
// reading them back must not depend on their values.
extern bool keepDefinitionsOnError;

// Evaluates node into result and returns result. Every failure is an error
// text in result; nothing is thrown for a bad expression. depth is 0 for
// the root. Nesting deeper than maximumDepth gives "Recursive Expression";
// a statement that would take more than evaluationBudget node evaluations
// (definitions that multiply each other's uses) gives "Too Many Steps".
zelk::normed& eval_node(zelk::normed& result, const zelk::type& node, int angle, bool percent, int depth);
zelk::normed eval_node(const zelk::type& node, int angle, bool percent = false, int depth = 0);

// Angle conversions with the value arithmetic, so that any value converts;
// an unknown unit gives "Internal Fault".
zelk::normed to_radians(const zelk::normed& value, int angle);
zelk::normed from_radians(const zelk::normed& value, int angle);
// asin, acos or atan (f) and atan2 with the angle in degrees or grads,
// exact for the angles of closed-form sines and tangents; null in radians.
unary_real inverse_in_unit(unary_real f, int angle);
binary_real atan2_in_angle_unit(int angle);
