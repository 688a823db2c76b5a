// One calculation from typed text to shown text, without a window.
//
// evaluate is the road of a calculation: the text becomes the scanner's
// 8-bit text, a fresh infix and a fresh reverse Polish parser are built, the
// one for the chosen notation parses in the chosen number base, and the tree
// is evaluated in the chosen angle unit; the evaluator hands each statement's
// value to the engine's result hook (printResult). calculate wraps it for
// callers that want the texts a user would see, one per statement shown.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "engine/nodes.h"
#include "engine/value.h"
#include "language/value_format.h"

enum class Notation { infix, reversePolish };

// The modes a calculation runs in; the numbers are the mode buttons' ids.
struct CalculationModes {
    Notation notation = Notation::infix;
    int base = 1;   // 0 hexadecimal, 1 decimal, 2 octal, 3 binary
    int angle = 0;  // 0 degrees, 1 radians, 2 grads
    // The evaluator's percent flag: with it set, the right operand of +, -,
    // * and / is read as a percentage of the left one. The window hands on
    // its own flag, which nothing in the program sets.
    bool percent = false;
};

// The scanner's text of a calculation, one byte per UTF-16 code unit
// (toLexerByte in scanner.h).
std::string toLexerText(const QString &text);
// The inverse for text that came from toLexerText (up to its first 0 byte).
QString fromLexerText(const std::string &bytes);

// Parses and evaluates text. An error that stops the calculation (the
// parser's message, "Cancelled" when the evaluation watch stopped the parse,
// or an error text as the evaluator's own result) goes to
// displayError without the "ERROR: " prefix, and the result is false; true
// otherwise, also when a failed parse left no message.
bool evaluate(const QString &text, const CalculationModes &modes,
              const std::function<void(const std::string &)> &displayError);

// Evaluates a statement tree built without a parse (an import's
// assignment) as evaluate evaluates a parsed one; the notation and base of
// modes are not used.
bool evaluateTree(const zelk::type &tree, const CalculationModes &modes,
                  const std::function<void(const std::string &)> &displayError);

// The tree of text as one infix expression in the given number base, parsed
// but not evaluated; null when it does not parse, holds more than one
// statement or, unless repetitions are taken, makes elements by repetition.
zelk::node_ptr parseExpression(const QString &text, int base, bool repetitions = false);

// What a calculation shows: the text of each statement's value in turn, an
// error as "ERROR: " and its text.
struct Shown {
    bool succeeded = true;
    QStringList lines;

    // The last text shown, which stays in a single input line.
    QString last() const { return lines.isEmpty() ? QString() : lines.last(); }
};

// The text form of one statement value as the result hook shows it: nothing
// for the empty text, "ERROR: " and the text for an error, the value under
// the display options otherwise (8-bit text read as Latin-1).
QString shownText(const zelk::normed &value, int base, const DisplayOptions &options);

// evaluate, with the engine's result hook collecting the shown texts for the
// duration of the call.
Shown calculate(const QString &text, const CalculationModes &modes,
                const DisplayOptions &options = DisplayOptions());
