// The spacing rules the keypads share: the blanks written around an operator
// depend on the characters beside the cursor, and a sign key writes either a
// two-operand operator or a unary sign depending on what stands before it.
#pragma once

#include <QString>

class QLineEdit;

namespace keypad {

// Blanks around a two-operand operator: none next to a blank or at the start
// of the line, one otherwise; reverse Polish input has none at all.
QString leftSeparator(const QLineEdit *line, bool rpn);
QString rightSeparator(const QLineEdit *line, bool rpn);

// The characters that end an operand, for the main keypad (with the bar of
// an absolute value) and for the basic keypad (without it).
extern const QString mainOperand;
extern const QString basicOperand;

// Whether a sign typed at the cursor is a two-operand operator (spaced) or a
// unary sign (written plainly). With bars, a "|" before the cursor ends an
// operand only when an earlier bar opened it.
bool signIsOperator(const QLineEdit *line, const QString &operandClass, bool bars);

// Inserts text at the cursor and moves the cursor back by `back` characters,
// into the brackets or between the separators of the text.
void insertTemplate(QLineEdit *line, const QString &text, int back);

}  // namespace keypad
