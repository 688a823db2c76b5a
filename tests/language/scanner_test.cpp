// Tokens of the scanner in each number base: keywords, numbers, the special
// bytes, comments, line feeds and the end of the input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "language/scanner.h"
#include "language/tokens.h"
#include "tests/language/repeat.h"
#include "tests/language/token_dump.h"

namespace {

// One row of the token table: a case name, the input text, the number base to scan it in, and the
// dump that the scan must give.
struct TokenCase {
    const char *name;
    std::string text;
    int base;  // 0 hexadecimal, 1 decimal, 2 octal, 3 binary
    // Tokens are separated by blanks, and END follows each statement, so "1;2" gives two ENDs. A
    // byte with no rule shows as its signed value, so "\xff" shows as -1.
    const char *tokens;
};

// The fixture has no state of its own; each row of tokenCases runs as a separate test.
class ScannerTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ScannerTokens, GivesTheTokens)
{
    const TokenCase &c = GetParam();
    // The whole dump is compared as one string, so a failure shows the full token sequence and not
    // just the first token that differs.
    EXPECT_EQ(scanTokens(c.text, c.base), c.tokens);
}

// Worked examples from the rows below. "atan3" is too long for the keyword atan, so it splits into
// FN1:atan and INTDEC:3. In base 0, eighteen f's split into a run of 16, which wraps to -1, and
// "ff", which gives 255. In octal, 1 followed by 21 zeros is 8^21 = 2^63, which wraps to the most
// negative 64-bit value.
const TokenCase tokenCases[] = {
    // Keywords match in any case and are tokens of their own.
    {"keyword", "sin(x)", 1, "FN1:sin '(' LETTER:x ')' END"},
    {"keyword_upper", "SIN(x)", 1, "FN1:sin '(' LETTER:x ')' END"},
    {"keyword_mixed", "Sin(X)", 1, "FN1:sin '(' LETTER:X ')' END"},
    {"keyword_then_letter", "sinx", 1, "FN1:sin LETTER:x END"},
    {"pi_then_letter", "pie", 1, "PI LETTER:e END"},
    {"longest_keyword", "atan2 atan3 sinh asinh", 1,
     "FN2:atan2 FN1:atan INTDEC:3. FN1:sinh FN1:asinh END"},
    {"letters", "ab", 1, "LETTER:a LETTER:b END"},
    {"real_functions", "sqrt cos tan asin acos acosh atanh cosh tanh ln log exp floor", 1,
     "FN1:sqrt FN1:cos FN1:tan FN1:asin FN1:acos FN1:acosh FN1:atanh FN1:cosh FN1:tanh "
     "FN1:ln FN1:log FN1:exp FN1:floor END"},
    {"two_argument_functions", "permutation combination", 1, "FN2:permutation FN2:combination END"},
    {"vector_functions",
     "length sort sum product mean median variance variancemle covariance sumxy colx coly "
     "transpose alpha beta correlation polar rectangular part merge",
     1,
     "VFN1:length VFN1:sort VFN1:sum VFN1:product VFN1:mean VFN1:median VFN1:variance "
     "VFN1:variancemle VFN1:covariance VFN1:sumxy VFN1:colx VFN1:coly VFN1:transpose "
     "VFN1:alpha VFN1:beta VFN1:correlation VFN1:polar VFN1:rectangular VFN2:part VFN2:merge END"},
    {"other_keywords", "ran dot cross todegrees result nan", 1,
     "FN0:ran DOT:dot CROSS:cross TODEG:todegrees RESULT FLOAT:NAN END"},
    {"integer_operators", "not and or xor xnor mod << >>", 1,
     "NOT:not AND:and OR:or XOR:xor XOR:xnor MOD:mod SHIFT:<< SHIFT:>> END"},
    {"comparisons", "== < > != <> <= >=", 1, "CMP:== CMP:< CMP:> CMP:!= CMP:!= CMP:<= CMP:>= END"},
    {"not_equal_beats_factorial", "5!=120", 1, "INTDEC:5. CMP:!= INTDEC:120. END"},
    {"factorial_alone", "5!", 1, "INTDEC:5. '!' END"},
    {"increment_decrement", "x++ --x", 1, "LETTER:x INCDEC:add INCDEC:subtract LETTER:x END"},
    {"double_minus_is_decrement", "2--3", 1, "INTDEC:2. INCDEC:subtract INTDEC:3. END"},
    // Numbers: the longest match, backing up to it.
    {"exponent", "2e3", 1, "FLOAT:2000. END"},
    {"signed_exponent", "2e+3 2E-3", 1, "FLOAT:2000. FLOAT:0.002 END"},
    {"letter_after_digits", "2e", 1, "INTDEC:2. LETTER:e END"},
    {"backs_up_to_digits", "2e+", 1, "INTDEC:2. LETTER:e '+' END"},
    {"points", "1..2", 1, "FLOAT:1. FLOAT:0.2 END"},
    {"point_forms", "1. 1.5 .5 .5E2 1.5e-3", 1,
     "FLOAT:1. FLOAT:1.5 FLOAT:0.5 FLOAT:50. FLOAT:0.0015 END"},
    {"lone_point", ".", 1, "'.' END"},
    {"long_digit_run_read_whole", repeat("1234567890", 30), 1,
     "INTDEC:1.2345678901234567890123456789e299 END"},
    // The special-symbol bytes; those without a rule end the input.
    {"special_bytes_decimal", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89", 1,
     "PI ECONST -126 ROOT CROSSOP DOTOP DEGREE VFN1:alpha VFN1:beta VFN1:correlation END"},
    {"special_bytes_hex", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89", 0,
     "-128 -127 -126 ROOT -124 -123 -122 -121 -120 -119 END"},
    {"high_bytes_are_negative", "\xff\xa0", 1, "-1 -96 END"},
    {"nul_byte", std::string("x\0y", 3), 1, "LETTER:x 0 LETTER:y END"},
    // Skipped text.
    {"comment", "x # note", 1, "LETTER:x END"},
    {"comment_holds_nul", std::string("#a\0b\nx", 6), 1, "LETTER:x END"},
    {"blanks_and_tabs", " \t x\t", 1, "LETTER:x END"},
    {"carriage_return", "\r", 1, "13 END"},
    {"empty_text", "", 1, "END"},
    {"statement_end", "1;2", 1, "INTDEC:1. END INTDEC:2. END"},
    // Hexadecimal: digit runs of at most 16, keywords when longer.
    {"hex_digits", "ff FF", 0, "INTBASE:255 INTBASE:255 END"},
    {"hex_not_a_digit", "x", 0, "'x' END"},
    {"hex_run_split", "ffffffffffffffffff", 0, "INTBASE:-1 INTBASE:255 END"},
    {"hex_keyword", "a and b", 0, "INTBASE:10 AND:and INTBASE:11 END"},
    {"hex_shorter_than_keyword", "an", 0, "INTBASE:10 'n' END"},
    {"hex_digits_not_keyword", "add", 0, "INTBASE:2781 END"},
    {"hex_no_functions", "sin", 0, "'s' 'i' 'n' END"},
    {"hex_operators", "not 1 xnor 2 mod 3 << 1 <> 4 ++", 0,
     "NOT:not INTBASE:1 XOR:xnor INTBASE:2 MOD:mod INTBASE:3 SHIFT:<< INTBASE:1 CMP:!= INTBASE:4 "
     "INCDEC:add END"},
    // Octal and binary.
    {"octal_not_a_digit", "8", 2, "'8' END"},
    {"octal_digits", "777", 2, "INTBASE:511 END"},
    {"octal_keeps_low_64_bits", std::string(22, '7'), 2, "INTBASE:-1 END"},
    {"octal_top_bit", "1" + std::string(21, '0'), 2, "INTBASE:-9223372036854775808 END"},
    {"binary_not_a_digit", "2", 3, "'2' END"},
    {"binary_all_ones", std::string(64, '1'), 3, "INTBASE:-1 END"},
    {"binary_top_bit", "1" + std::string(63, '0'), 3, "INTBASE:-9223372036854775808 END"},
    {"binary_run_split", std::string(65, '1'), 3, "INTBASE:-1 INTBASE:1 END"},
    {"binary_letters", "x", 3, "'x' END"},
};

// GoogleTest uses the row's name as the test name, so each name must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ScannerTokens, ::testing::ValuesIn(tokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The end of the input answers END on every further call.
TEST(Scanner, KeepsAnsweringEndAfterTheInput)
{
    std::istringstream in("x");
    std::ostringstream out;
    ExpressionScanner scanner;
    // The scanner reads only from the streams passed here, so this call comes before the first
    // yylex.
    scanner.switch_streams(&in, &out);
    EXPECT_EQ(scanner.yylex(), token::LETTER);
    // Five further calls after the input is used up show that END repeats rather than failing or
    // blocking.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scanner.yylex(), token::END);
}

// A line feed reaches no parser; the scanner copies it to the messages.
TEST(Scanner, CopiesLineFeedsToTheOutput)
{
    std::istringstream in("2\n\n3");
    std::ostringstream out;
    ExpressionScanner scanner;
    scanner.switch_streams(&in, &out);
    // The two line feeds between 2 and 3 produce no token, so the second call already gives the 3.
    EXPECT_EQ(scanner.yylex(), token::INTDEC);
    EXPECT_EQ(scanner.yylex(), token::INTDEC);
    EXPECT_EQ(scanner.yylex(), token::END);
    // Both line feeds reach the output stream in order, and nothing else is written there.
    EXPECT_EQ(out.str(), "\n\n");
}

// Each token knows where it stands in the text, for assignment definitions.
TEST(Scanner, RecordsTokenSpans)
{
    std::istringstream in("ab  = sin(2)");
    std::ostringstream out;
    ExpressionScanner scanner;
    scanner.switch_streams(&in, &out);
    std::string spans;
    // The span of END is never recorded, because the loop stops before appending it.
    for (int code = scanner.yylex(); code != token::END; code = scanner.yylex())
        spans += std::to_string(scanner.yylloc.begin) + "-" + std::to_string(scanner.yylloc.end) + " ";
    // Each span is a begin offset and an end offset one past the token. "ab" gives two letters,
    // 0-1 and 1-2. The two blanks are skipped, so "=" stands at 4-5, and sin covers 6-9.
    EXPECT_EQ(spans, "0-1 1-2 4-5 6-9 9-10 10-11 11-12 ");
}

// A token longer than the scanner's 16 KB buffer is read whole.
TEST(Scanner, ReadsATokenLongerThanItsBuffer)
{
    const std::string digits = "1" + std::string(40000, '0');
    // 10^40000 is beyond a double, so it shows as NAN. The "+1" after the 40001-byte run checks
    // that scanning picks up correctly after the long token.
    EXPECT_EQ(scanTokens(digits + "+1", 1), "INTDEC:NAN '+' INTDEC:1. END");
    // Only the first token and the start of the next one are checked: a run of 40000 sevens gives
    // -1 and then at least one more INTBASE.
    EXPECT_EQ(scanTokens(repeat("7", 40000), 2).substr(0, 12), "INTBASE:-1 I");
}

// The literal converters wrap modulo 2^64 and read at most one run.
TEST(Scanner, ConvertsDigitRuns)
{
    // Sixteen hex digits with the top bit clear give the largest 64-bit value,
    // 9223372036854775807.
    EXPECT_EQ(hex_to_integer("7fffffffffffffff"), 9223372036854775807LL);
    // The expected value is written as -max-1 because 9223372036854775808 does not fit a long long
    // literal.
    EXPECT_EQ(hex_to_integer("8000000000000000"), -9223372036854775807LL - 1);
    EXPECT_EQ(hex_to_integer("ffffffffffffffff0"), -1);  // the 17th digit is not read
    // Octal 17 is 1*8 + 7 = 15.
    EXPECT_EQ(octal_to_integer("17"), 15);
    // Binary 110 is 4 + 2 = 6.
    EXPECT_EQ(binary_to_integer("110"), 6);
    // The start condition for each base is pinned here. The mapping does not follow the base's
    // order: bases 0, 1, 2, 3 give 3, 1, 5, 7.
    EXPECT_EQ(start_condition_for_base(0), 3);
    EXPECT_EQ(start_condition_for_base(1), 1);
    EXPECT_EQ(start_condition_for_base(2), 5);
    EXPECT_EQ(start_condition_for_base(3), 7);
}

}  // namespace
