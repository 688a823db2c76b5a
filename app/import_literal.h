// The node and the definition of an import's assignment, built straight
// from the assignment text that importAssignment wrote, so that the data
// set is never parsed: a parse costs some two hundred bytes a number, the
// number list the number's characters and no more.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "engine/nodes.h"

struct ImportedLiteral {
    char letter = 0;                    // 'V' or 'W'
    zelk::definition_text definition;   // the text after "V = ", as a parse records it
    zelk::node_ptr node{nullptr};       // a number list of the same value as the literal
};

// assignment as importAssignment writes it: "V = [" numbers, each maybe with
// " {" count "}", joined by ", " "]", or "W = [" "[" a "," b "]" ... "]".
// The definition and the number list share one copy of the literal's text,
// one byte a character.
ImportedLiteral importedLiteral(const QString &assignment);

// The same from the literal alone, "[" to "]", as ImportReader::finish gives
// it in bytes, which become the definition's own. stop, when given, is asked
// every few thousand elements; when it answers true the literal has no node.
ImportedLiteral importedLiteral(char letter, std::string literal, const std::function<bool()> &stop = nullptr);

// The statement that assigns the literal, as the parse of the assignment
// would give it.
zelk::node_ptr importedStatement(ImportedLiteral literal);
