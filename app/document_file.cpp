#include "app/document_file.h"

#include <QTextCodec>

#include "engine/evaluator.h"

QByteArray documentBytes(const std::u16string *definitions)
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
        for (char16_t unit : definitions[static_cast<unsigned char>(letter)])
            put(unit == u'\n' || unit == u'\r' ? u' ' : unit);
        put(u'\n');
    }
    return bytes;
}

QStringList documentLines(const QByteArray &bytes)
{
    const QString text = QTextCodec::codecForName("UTF-16")->toUnicode(bytes);
    QStringList lines;
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            line += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        lines.append(line);
        line.clear();
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

bool readDocument(const QByteArray &bytes, const std::function<bool(const QString &)> &evaluateLine)
{
    const QStringList lines = documentLines(bytes);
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
