#include "app/document_file.h"

#include <QTextCodec>
#include <QTextDecoder>
#include <algorithm>
#include <memory>

#include "engine/evaluator.h"

namespace {

template <class F>
void eachUnit(const std::u16string &text, F f)
{
    for (const char16_t unit : text)
        f(unit);
}

// An import's definition of millions of numbers is written from its bytes,
// never held whole in UTF-16 beside them.
template <class F>
void eachUnit(const zelk::definition_text &text, F f)
{
    text.for_each(f);
}

template <class Definition>
QByteArray documentBytesOf(const Definition *definitions)
{
    QByteArray bytes;
    auto put = [&bytes](char16_t unit) {
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    };
    put(0xFEFF);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        put(static_cast<char16_t>(letter - 'a' + 'A'));
        for (char16_t unit : u" = ")
            if (unit)
                put(unit);
        // A definition pasted from several lines holds line breaks, which
        // would split its line of the document; to the scanner they are
        // blanks, as spaces are.
        eachUnit(definitions[static_cast<unsigned char>(letter)],
                 [&put](char16_t unit) { put(unit == u'\n' || unit == u'\r' ? u' ' : unit); });
        put(u'\n');
    }
    return bytes;
}

}  // namespace

QByteArray documentBytes(const zelk::definition_text *definitions)
{
    return documentBytesOf(definitions);
}

QByteArray documentBytes(const std::u16string *definitions)
{
    return documentBytesOf(definitions);
}

QStringList documentLines(const QByteArray &bytes, const std::function<bool()> &stop)
{
    // Decoded a part at a time, the lines growing as their characters come:
    // no copy of the whole text is ever held beside them.
    const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForName("UTF-16")->makeDecoder());
    QStringList lines;
    QString line;
    bool afterReturn = false;  // a part ended with CR, whose LF may begin the next
    const int part = 1 << 20;
    for (int at = 0; at < bytes.size(); at += part) {
        const QString text = decoder->toUnicode(bytes.constData() + at, std::min(part, bytes.size() - at));
        int i = 0;
        if (!text.isEmpty()) {
            if (afterReturn && text[0] == QLatin1Char('\n'))
                i = 1;
            afterReturn = false;
        }
        int run = i;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
            line.append(text.constData() + run, i - run);
            lines.append(line);
            line = QString();
            if (c == QLatin1Char('\r')) {
                if (i + 1 == text.size())
                    afterReturn = true;
                else if (text[i + 1] == QLatin1Char('\n'))
                    ++i;
            }
            run = i + 1;
        }
        line.append(text.constData() + run, text.size() - run);
        if (stop && stop())
            return QStringList();
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

bool readDocument(const QByteArray &bytes, const std::function<bool(const QString &)> &evaluateLine)
{
    return readDocument(documentLines(bytes), evaluateLine);
}

bool readDocument(const QStringList &lines, const std::function<bool(const QString &)> &evaluateLine)
{
    resetVariables();
    // A definition may fail now and not when it was typed: the document is
    // read in alphabetical order, not in the order of typing, and a chain of
    // definitions that use their predecessors twice may now need more steps
    // than a calculation may take.
    struct KeepDefinitions {
        KeepDefinitions() { keepDefinitionsOnError = true; }
        ~KeepDefinitions() { keepDefinitionsOnError = false; }
    } keep;
    for (const QString &line : lines)
        if (!evaluateLine(line))
            return false;
    return true;
}
