/*
 * Builds an engine number list straight from an imported literal, without parsing it. The QString
 * overload narrows the text after the letter and " = " to bytes and passes the first character as
 * the letter. The byte overload walks the elements to count values and nodes. importedStatement
 * wraps the result in a one-statement assignment. The scan skips separators by fixed counts, so it
 * relies on the exact layout the writer produces.
 */
#include "app/import_literal.h"

#include <memory>
#include <utility>

namespace {

bool endsNumber(char c)
{
    return c == ',' || c == ' ' || c == ']';
}

}  // namespace

ImportedLiteral importedLiteral(const QString &assignment)
{
    const int begin = 4;  // after "V = "
    // The checked numbers and what joins them are ASCII: a byte each.
    std::string text(static_cast<std::size_t>(assignment.size() - begin), '\0');
    const QChar *from = assignment.constData() + begin;
    for (char &c : text)
        c = static_cast<char>((from++)->unicode());
    return importedLiteral(static_cast<char>(assignment.at(0).unicode()), std::move(text));
}

ImportedLiteral importedLiteral(char letter, std::string bytes, const std::function<bool()> &stop)
{
    ImportedLiteral literal;
    literal.letter = letter;
    auto text = std::make_shared<std::string>(std::move(bytes));

    zelk::number_list list;
    // A 'W' literal holds pairs, so each element has two numbers.
    list.width = literal.letter == 'W' ? 2 : 1;
    const char *at = text->c_str() + 1;  // after '['
    const char *const end = text->c_str() + text->size() - 1;  // the last ']'
    std::size_t negatives = 0;
    const auto number = [&] {
        // A number is negative exactly when it begins with '-'. Each one adds a negation node.
        negatives += *at == '-' ? 1 : 0;
        while (!endsNumber(*at))
            ++at;
    };
    while (at < end) {
        // This test also holds at zero elements, so stop is asked before the first element. An
        // early return leaves `node` null.
        if (stop && list.elements % 4096 == 0 && stop())
            return literal;
        std::size_t copies = 1;
        const std::size_t before = negatives;
        if (list.width == 2) {
            ++at;  // '['
            number();
            ++at;  // ','
            number();
            ++at;  // ']'
        } else {
            number();
            // A single number may carry a repeat count. "5 {3}" gives copies 3, so steps grows by
            // 3×1 and size by 3, while elements grows by 1.
            if (at[0] == ' ' && at[1] == '{') {
                copies = 0;
                for (at += 2; *at != '}'; ++at)
                    copies = copies * 10 + static_cast<std::size_t>(*at - '0');
                ++at;
            }
        }
        // An element's nodes: its numbers, a negation each for the negative
        // ones, and for a pair the pair itself.
        const std::size_t nodes = static_cast<std::size_t>(list.width) + (negatives - before) + (list.width > 1 ? 1 : 0);
        // For the pair "[-1,2]", nodes is 2 numbers, plus 1 negation, plus 1 pair, which makes 4.
        list.steps += copies * nodes;
        list.size += copies;
        ++list.elements;
        // The last element is followed by the closing ']', not by ", ", so nothing is skipped
        // there.
        if (at < end)
            at += 2;  // ", "
    }
    list.text = std::move(text);
    // The definition is built from the same shared text the list holds, so no second copy is made.
    literal.definition = zelk::definition_text(list.text);
    literal.node = zelk::make_number_list(std::move(list));
    return literal;
}

zelk::node_ptr importedStatement(ImportedLiteral literal)
{
    zelk::statement_list statements;
    statements.push_back({zelk::make_assignment(literal.letter, std::move(literal.node), std::move(literal.definition)), 1});
    return zelk::make_statements(std::move(statements));
}
