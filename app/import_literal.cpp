#include "app/import_literal.h"

#include <utility>

namespace {

bool endsNumber(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(' ') || c == QLatin1Char(']');
}

}  // namespace

ImportedLiteral importedLiteral(const QString &assignment)
{
    ImportedLiteral literal;
    literal.letter = static_cast<char>(assignment.at(0).unicode());
    const int begin = 4;  // after "V = "
    literal.definition.assign(reinterpret_cast<const char16_t *>(assignment.constData()) + begin,
                              static_cast<std::size_t>(assignment.size() - begin));
    zelk::number_list list;
    list.width = literal.letter == 'W' ? 2 : 1;
    // The numbers with their ends take a byte for each character of the
    // definition at most: room made once for millions of them.
    list.texts.reserve(literal.definition.size());
    const QChar *at = assignment.constData() + begin + 1;  // after '['
    const QChar *const end = assignment.constData() + assignment.size() - 1;  // the last ']'
    std::size_t negatives = 0;
    const auto number = [&] {
        negatives += *at == QLatin1Char('-') ? 1 : 0;
        while (!endsNumber(*at))
            list.texts.push_back(static_cast<char>((at++)->unicode()));
        list.texts.push_back('\0');
    };
    while (at < end) {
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
            if (*at == QLatin1Char(' ') && at[1] == QLatin1Char('{')) {
                at += 2;
                copies = 0;
                while (*at != QLatin1Char('}'))
                    copies = copies * 10 + static_cast<std::size_t>((at++)->unicode() - '0');
                ++at;
                list.counts.emplace_back(list.elements, copies);
            }
        }
        // An element's nodes: its numbers, a negation each for the negative
        // ones, and for a pair the pair itself.
        const std::size_t nodes = static_cast<std::size_t>(list.width) + (negatives - before) + (list.width > 1 ? 1 : 0);
        list.steps += copies * nodes;
        ++list.elements;
        if (at < end)
            at += 2;  // ", "
    }
    literal.node = zelk::make_number_list(std::move(list));
    return literal;
}

zelk::node_ptr importedStatement(ImportedLiteral literal)
{
    zelk::statement_list statements;
    statements.push_back({zelk::make_assignment(literal.letter, std::move(literal.node), std::move(literal.definition)), 1});
    return zelk::make_statements(std::move(statements));
}
