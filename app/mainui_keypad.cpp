// MainUI: the main and the basic keypad, and the DEL and AC keys. Every key
// edits the current tab's input line; only EXE evaluates it.
#include "app/mainui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/keypad_text.h"
#include "engine/arithmetic.h"
#include "widgets/buttongroupbox.h"

using keypad::leftSeparator;
using keypad::rightSeparator;
using keypad::signIsOperator;

// Handles the memory keys of either keypad, given that keypad's ids for clear, subtract and add
// (the main keypad passes 1, 21, 31 and the basic one 1, 13, 19). It returns true when the id was
// one of them, so the caller stops there. Recall is not handled here but in each keypad's own
// switch.
bool MainUI::memoryKey(int id, int clear, int subtract, int add)
{
    if (id == clear) {
        // Clearing resets the memory to zero, empties both M labels and greys the keys that use
        // the memory.
        memoryValue = zelk::normed(floating(0.0));
        textLabel1_1->clear();
        textLabel7_1->clear();
        setMemoryRecallEnabled(false);
        return true;
    }
    if (id == subtract || id == add) {
        // The memory is the left operand: subtract stores the memory minus the last result, not
        // the reverse.
        zelk::normed sum = id == add ? zelk::value_add(memoryValue, lastResult)
                                     : zelk::value_subtract(memoryValue, lastResult);
        // An error shown (or one the sum gives) is no number: the memory
        // keeps what it held rather than lose it to the error's text.
        if (sum.is_text())
            return true;
        // Only a numeric sum is stored; then both labels show M and the memory keys work again.
        memoryValue = sum;
        textLabel1_1->setText(QStringLiteral("M"));
        textLabel7_1->setText(QStringLiteral("M"));
        setMemoryRecallEnabled(true);
        return true;
    }
    return false;
}

// Switches keys 1 and 11 of the main keypad and keys 1 and 7 of the basic one, which are each
// keypad's clear and recall keys; an id with no button is skipped.
void MainUI::setMemoryRecallEnabled(bool on)
{
    for (QAbstractButton *key : {buttonGroup5->find(1), buttonGroup5->find(11), buttonGroup8->find(1),
                                 buttonGroup8->find(7)})
        if (key)
            key->setEnabled(on);
}

void MainUI::enterTypedLine(QLineEdit *line)
{
    // EXE does nothing without a line, on an empty line or on a line that shows a result, so a
    // shown result is not evaluated a second time.
    if (line && !inResultState(line) && !line->text().isEmpty())
        slotEnter();
}

void MainUI::group5clicked(int id)
{
    if (memoryKey(id, 1, 21, 31))
        return;
    // The flag to keyLine is true only for the keys that insert /, !, ^-1, *, -, a power and +; a
    // null line means the key does nothing.
    QLineEdit *line =
        keyLine(id == 8 || id == 13 || id == 14 || id == 18 || id == 28 || id == 33 || id == 38);
    if (!line)
        return;
    // The caption is read from the button itself, so digit, letter and function keys insert what
    // they show; an id without a button gives an empty text.
    const QString caption = buttonGroup5->find(id) ? buttonGroup5->find(id)->text() : QString();
    switch (id) {
    case 2:
        if (brackets)
            keypad::insertTemplate(line, QStringLiteral("()"), 1);
        else
            line->insert(QStringLiteral("("));
        break;
    case 3: line->insert(QStringLiteral(" = ")); break;
    case 4: line->insert(QStringLiteral(", ")); break;
    // Ids 9, 10, 19, 20, 29 and 30 are among these; updateModeControls enables them only while
    // basen is 0.
    case 5: case 6: case 7: case 9: case 10: case 15: case 16: case 17: case 19: case 20:
    case 25: case 26: case 27: case 29: case 30:
        line->insert(caption);
        break;
    case 8:
    case 18: {
        const QString op = id == 8 ? QStringLiteral("/") : QStringLiteral("*");
        // Division and multiplication take their spacing from leftSeparator and rightSeparator,
        // which also get the RPN flag.
        line->insert(leftSeparator(line, rpn) + op + rightSeparator(line, rpn));
        break;
    }
    case 11: insertValueText(memoryValue, line); break;
    case 12: case 22: case 32: {
        // Inverse puts a before the caption and hyperbolic puts h after it: with a caption of sin
        // and both boxes checked, infix inserts asinh() and RPN inserts asinh. Both boxes are
        // cleared afterwards, so each applies to one function key only.
        const bool inverse = checkBox1->isChecked();
        const bool hyperbolic = checkBox2->isChecked();
        QString text = (inverse ? QStringLiteral("a") : QString()) + caption +
                       (hyperbolic ? QStringLiteral("h") : QString());
        if (!rpn)
            text += QStringLiteral("()");
        // insertTemplate gets 1 for a text that ends in () and 0 for a bare name.
        keypad::insertTemplate(line, text, rpn ? 0 : 1);
        checkBox1->setChecked(false);
        checkBox2->setChecked(false);
        break;
    }
    case 13: line->insert(QStringLiteral("!")); break;
    case 14: line->insert(QStringLiteral("^-1")); break;
    case 23: line->insert(QString(QChar(0x221A))); break;
    case 24: case 34:
        keypad::insertTemplate(line, (id == 24 ? QStringLiteral("ln") : QStringLiteral("log")) +
                                         (rpn ? QString() : QStringLiteral("()")),
                               rpn ? 0 : 1);
        break;
    case 28: case 38: {
        const QString sign = id == 28 ? QStringLiteral("-") : QStringLiteral("+");
        // When signIsOperator takes the sign for an operator, it is spaced like / and *; otherwise
        // it goes in bare, as the sign of what follows.
        if (signIsOperator(line, keypad::mainOperand, true))
            line->insert(leftSeparator(line, rpn) + sign + rightSeparator(line, rpn));
        else
            line->insert(sign);
        break;
    }
    // The power key inserts ^10 when selectedBase() returns 3 and ^2 in every other case.
    case 33: line->insert(selectedBase() == 3 ? QStringLiteral("^10") : QStringLiteral("^2")); break;
    case 35: line->insert(QStringLiteral("0")); break;
    case 36: line->insert(QStringLiteral("e")); break;
    case 37: line->insert(QStringLiteral(".")); break;
    case 39: insertValueText(lastResult, line); break;
    case 40: enterTypedLine(line); break;
    default: break;
    }
}

void MainUI::group8clicked(int id)
{
    if (memoryKey(id, 1, 13, 19))
        return;
    QLineEdit *line = keyLine(id == 5 || id == 11 || id == 17 || id == 18 || id == 23);
    if (!line)
        return;
    switch (id) {
    case 2: case 3: case 4: case 8: case 9: case 10: case 14: case 15: case 16:
        if (QAbstractButton *key = buttonGroup8->find(id))
            line->insert(key->text());
        break;
    case 5: line->insert(QStringLiteral(" / ")); break;
    case 6: keypad::insertTemplate(line, QStringLiteral("()"), 1); break;
    case 7: insertValueText(memoryValue, line); break;
    case 11: line->insert(QStringLiteral(" * ")); break;
    case 12: line->insert(QString(QChar(0x221A))); break;
    case 17: case 23: {
        const QString sign = id == 17 ? QStringLiteral("-") : QStringLiteral("+");
        // Here the padding is always a single space whatever the RPN flag, and signIsOperator is
        // asked with basicOperand and false.
        line->insert(signIsOperator(line, keypad::basicOperand, false) ? QLatin1Char(' ') + sign + QLatin1Char(' ') : sign);
        break;
    }
    case 18: line->insert(QStringLiteral("^-1")); break;
    case 20: line->insert(QStringLiteral("0")); break;
    case 21: line->insert(QStringLiteral("e")); break;
    case 22: line->insert(QStringLiteral(".")); break;
    case 24: enterTypedLine(line); break;
    default: break;
    }
}

void MainUI::button3clicked()
{
    QLineEdit *line = currentLine();
    // DEL edits typed text only: a shown result is not shortened one character at a time.
    if (line && !inResultState(line))
        line->backspace();
}

void MainUI::button4clicked()
{
    resetInput(false, true);
}
