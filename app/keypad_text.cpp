#include "app/keypad_text.h"

#include <QLineEdit>
#include <QRegExp>

namespace keypad {

const QString mainOperand = QStringLiteral("[0-9a-zA-Z.!\\)\\]\\}\\|\\x0435\\x03C0]");
const QString basicOperand = QStringLiteral("[0-9a-zA-Z.!\\)\\]\\}\\x0435\\x03C0]");

QString leftSeparator(const QLineEdit *line, bool rpn)
{
    const int p = line->cursorPosition();
    if (rpn || p == 0 || line->text().at(p - 1) == QLatin1Char(' '))
        return QString();
    return QStringLiteral(" ");
}

QString rightSeparator(const QLineEdit *line, bool rpn)
{
    if (rpn)
        return QString();
    const QString text = line->text();
    const int p = line->cursorPosition();
    if (p < text.size() && text.at(p) == QLatin1Char(' '))
        return QString();
    return QStringLiteral(" ");
}

bool signIsOperator(const QLineEdit *line, const QString &operandClass, bool bars)
{
    const QString t = line->text();
    const int p = line->cursorPosition();
    if (p == 0)
        return false;
    if (p >= 2 && t.mid(p - 2, 2).contains(QRegExp(QStringLiteral("([0-9]|\\.)e"))))
        return false;  // the sign of an exponent, as in 1.5e-3
    const int a = t.lastIndexOf(QRegExp(QStringLiteral("\\S")), p - 1);
    const int b = t.lastIndexOf(QRegExp(operandClass), p - 1);
    if (a < 0 || a != b)
        return false;
    if (bars && t.at(a) == QLatin1Char('|'))
        return t.left(p - 1).contains(QLatin1Char('|'));  // the bar closes an absolute value
    return true;
}

void insertTemplate(QLineEdit *line, const QString &text, int back)
{
    line->insert(text);
    if (back > 0)
        line->cursorBackward(false, back);
}

}  // namespace keypad
