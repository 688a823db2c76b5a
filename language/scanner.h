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
#include <stdexcept>
#include <string>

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

    // As flex's, and a text in memory (a string stream) longer than flex's
    // buffer gets a buffer that holds all of it.
    using lexerFlexLexer::switch_streams;
    void switch_streams(std::istream &in, std::ostream &out) override;

    // A huge text is read in parts, and before each part after the first
    // the evaluation watch (engine/evaluator.h) is asked; when it stops the
    // work, the input ends there, maybe in the middle of a token, and this
    // answers true.
    bool input_stopped() const { return input_stopped_; }

    // The caller stores the start condition of its number base here after
    // switch_streams and before the first token.
    using lexerFlexLexer::yy_start;

    semantic_value yylval;
    source_span yylloc{};

    // The text of a span of the input read so far, in UTF-16 as the user
    // wrote it (the special symbols' bytes back to their characters).
    std::u16string source_text(source_span span) const;

protected:
    // Reads as flex does and keeps what was read, so that the text of a
    // span stays at hand after the scanner's buffer has moved on.
    int LexerInput(char *buf, int max_size) override;

    std::size_t offset_ = 0;  // bytes of the input consumed so far

private:
    std::string read_;  // every byte read from the input
    bool input_stopped_ = false;
};

// The scanner's 8-bit text: one byte per UTF-16 code unit. The ten special
// symbols become 0x80 to 0x89, other code units below 0x100 keep their
// value, except U+0080 to U+0089, which would pass for the symbols; every
// other one becomes 0 (where the parsers see the end of the input).
char toLexerByte(char16_t unit);
// The inverse, for a byte other than 0.
char16_t fromLexerByte(unsigned char byte);

// What the generated scanner does where flex would end the process: throws
// std::bad_alloc when message names a failed allocation (flex's "out of
// dynamic memory" and "out of memory", and its buffer that cannot grow),
// and scanner_failure for any other fault of the automaton.
struct scanner_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void scanner_fault(const char *message);

// The literal converters the number rules use.
floating decimal_to_floating(const char *text);
long long binary_to_integer(const char *text);
long long octal_to_integer(const char *text);
long long hex_to_integer(const char *text);
