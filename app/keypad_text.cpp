/*
 * Spacing and sign rules for keypad keys, plus KeyBrackets, which lets a hand-typed closing
 * bracket step over one a key wrote. insertTemplate inserts the key's text and reports its
 * trailing brackets to the line's KeyBrackets child through wrote(), which stores each by its
 * distance from the text's end. Every cursor move or text change runs prune(), and the key filter
 * consumes a typed ")" or "]" only when it matches a stored bracket right under the cursor.
 */
#include "app/keypad_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegExp>
#include <algorithm>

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
    // The two characters before the cursor, such as "5e" after "1.5e", mark the sign as an
    // exponent's.
    if (p >= 2 && t.mid(p - 2, 2).contains(QRegExp(QStringLiteral("([0-9]|\\.)e"))))
        return false;  // the sign of an exponent, as in 1.5e-3
    // Both searches run backwards from the character before the cursor; the sign is an operator
    // only when the nearest non-blank also ends an operand, as the "3" in "3 " does.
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
    // Only a direct child is looked for; a line without one just gets the insertion.
    if (auto *brackets = line->findChild<KeyBrackets *>(QString(), Qt::FindDirectChildrenOnly))
        brackets->wrote(text, back);
}

namespace {

bool isClosing(QChar c)
{
    return c == QLatin1Char(')') || c == QLatin1Char(']');
}

}  // namespace

KeyBrackets::KeyBrackets(QLineEdit *line) : QObject(line), line(line)
{
    line->installEventFilter(this);
    connect(line, &QLineEdit::cursorPositionChanged, this, [this] { prune(); });
    connect(line, &QLineEdit::textChanged, this, [this] { prune(); });
}

void KeyBrackets::wrote(const QString &text, int back)
{
    const int size = line->text().size();
    const int cursor = line->cursorPosition();
    // The last `back` characters of text now lie after the cursor. Inserting "sin()" with back 1
    // into an empty line gives size 5 and cursor 4, so the ")" at index 4 is stored as 1.
    back = std::min(back, static_cast<int>(text.size()));
    for (int i = 0; i < back && cursor + i < size; ++i)
        if (isClosing(text.at(text.size() - back + i)))
            fromEnd.push_back(size - (cursor + i));
}

void KeyBrackets::prune()
{
    const QString text = line->text();
    const int cursor = line->cursorPosition();
    fromEnd.erase(std::remove_if(fromEnd.begin(), fromEnd.end(),
                                 [&](int distance) {
                                     const int at = text.size() - distance;
                                     return at < cursor || !isClosing(text.at(at));
                                 }),
                  fromEnd.end());
}

bool KeyBrackets::eventFilter(QObject *watched, QEvent *e)
{
    // Only plain presses count; a selection or a modifier leaves the key to the line.
    if (watched != line || e->type() != QEvent::KeyPress || line->isReadOnly() || line->hasSelectedText())
        return false;
    const auto *key = static_cast<QKeyEvent *>(e);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = key->text();
    const QString text = line->text();
    const int cursor = line->cursorPosition();
    if (typed.size() != 1 || cursor >= text.size() || text.at(cursor) != typed.at(0) || !isClosing(typed.at(0)))
        return false;
    // A bracket under the cursor is a key's only when its distance from the end was stored.
    const auto bracket = std::find(fromEnd.begin(), fromEnd.end(), text.size() - cursor);
    if (bracket == fromEnd.end())
        return false;
    fromEnd.erase(bracket);
    line->cursorForward(false);
    // Consuming the key keeps a second bracket from being written.
    return true;
}

}  // namespace keypad
