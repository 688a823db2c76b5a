// The spacing rules the keypads share: the blanks written around an operator
// depend on the characters beside the cursor, and a sign key writes either a
// two-operand operator or a unary sign depending on what stands before it.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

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
// into the brackets or between the separators of the text. The closing
// brackets it leaves after the cursor are told to the line's KeyBrackets.
void insertTemplate(QLineEdit *line, const QString &text, int back);

// The closing brackets ")" and "]" that keys wrote after a line's cursor.
// Typed by hand right before one of them, the same bracket steps over it
// instead of writing a second one, so that "sin(" from its key followed by
// "0.5)" from the keyboard gives "sin(0.5)". Brackets typed by hand are the
// line's own and never stepped over. One is made per input line, as its
// child.
class KeyBrackets : public QObject {
    Q_OBJECT
public:
    explicit KeyBrackets(QLineEdit *line);

    // A key wrote `text` just before the cursor and `back` characters more
    // after it.
    void wrote(const QString &text, int back);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Drops the brackets the cursor has passed or the text no longer holds.
    void prune();

    QLineEdit *line;
    // Each bracket by its distance from the end of the text, which typing
    // before it leaves as it is.
    std::vector<int> fromEnd;
};

}  // namespace keypad
