// The scanner that both parsers are built on.
//
// lexerFlexLexer is flex's C++ scanner class (prefix "lexer"). The generated
// automaton lives in ExpressionScanner::yylex, which writes each token's value
// into yylval and its byte span into yylloc; the parsers read them through
// their token hook. One object scans one calculation.
#pragma once

#ifndef __FLEX_LEXER_H
#define yyFlexLexer lexerFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include <cstddef>

#include "language/semantic_value.h"

// Start conditions as the automaton numbers them (1 + 2 x condition).
enum start_condition : int {
    START_HEX = 3,
    START_DECIMAL = 1,
    START_OCT = 5,
    START_BIN = 7,
};

// The start condition that selects the literals of a number base
// (0 hexadecimal, 1 decimal, 2 octal, 3 binary); 0 for any other base,
// which the first yylex turns into the decimal condition.
int start_condition_for_base(int base);

class ExpressionScanner : public lexerFlexLexer {
public:
    ExpressionScanner();
    ~ExpressionScanner() override;
    ExpressionScanner(const ExpressionScanner &) = delete;
    ExpressionScanner &operator=(const ExpressionScanner &) = delete;

    int yylex() override;

    // The caller stores the start condition of its number base here after
    // switch_streams and before the first token.
    using lexerFlexLexer::yy_start;

    semantic_value yylval;
    source_span yylloc{};

protected:
    std::size_t offset_ = 0;  // bytes of the input consumed so far
};

// The literal converters the number rules use.
floating decimal_to_floating(const char *text);
long long binary_to_integer(const char *text);
long long octal_to_integer(const char *text);
long long hex_to_integer(const char *text);
