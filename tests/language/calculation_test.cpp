// Calculations from typed text to shown text: tokens, precedence, implicit
// products, literals, statements, the number bases, reverse Polish notation,
// the error texts and the display options. Each row is one calculation in a
// fresh set of variables; the shown texts of its statements are joined by
// " | ".
#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "engine/evaluator.h"
#include "language/calculation.h"

namespace {

// Runs each table row through one parameterized test. A row is a Case holding typed text, the
// shown text it expects, and the modes and display options it uses. The fixture clears all
// variables before and after each row, and each array of rows is instantiated as its own suite
// whose test names come from the rows. The small helpers build modes and display options so rows
// stay short. The plain tests further down build long matrices in loops, read worked-example
// tables from Markdown pages, and check the evaluation watch, stored definitions and lexer bytes.
// Having no fixture, they call resetVariables themselves.
struct Case {
    // Becomes the test's name through caseName, so it may hold only letters, digits and
    // underscores and must be unique within its array. "factorial" appears in both the Tokens and
    // ReversePolish arrays without a clash because each array gets its own suite prefix.
    const char *name;
    const char *text;  // UTF-8
    // Holds each statement's shown line joined by " | ". When the whole text is rejected it holds
    // one error line instead, as in rejection_ends_everything, where a valid first statement still
    // shows nothing.
    const char *shown;
    // Rows that leave this unset get a brace-initialised CalculationModes. infix() instead spells
    // out base 1 and angle 1.
    CalculationModes modes = {};
    // Aggregate order means a row that sets options must also give modes, which is why the display
    // rows write infix() before their options.
    DisplayOptions options = {};
};

// Base 1 and angle 1 are the defaults here. The helpers below show base 0 for hexadecimal, 2 for
// octal and 3 for binary. The statement rows show angle 0 giving sin(90) = 1 and angle 2 giving
// sin(100) = 1.
CalculationModes infix(int base = 1, int angle = 1) { return {Notation::infix, base, angle}; }
// Uses the same base and angle codes as infix, but operators follow their operands, so "3 4 + 5 *"
// is (3 + 4) × 5 = 35 with no brackets needed.
CalculationModes rpn(int base = 1, int angle = 1) { return {Notation::reversePolish, base, angle}; }
// These integer-base helpers keep angle 1. The base rows show functions and variables rejected in
// these bases, so the angle has no effect there.
CalculationModes hex() { return infix(0); }
CalculationModes oct() { return infix(2); }
CalculationModes bin() { return infix(3); }

// Changes only the number of significant digits and leaves every other field at DisplayOptions'
// own initial value. At 5, 2/3 shows as 0.66667; at 1, as 0.7.
DisplayOptions digits(int precision)
{
    DisplayOptions o;
    o.precision = precision;
    return o;
}

// Variables live in state outside each calculation, which resetVariables clears. Clearing both
// before and after a row keeps an assignment such as x = 2 from reaching the next row or the plain
// tests that follow.
class Calculation : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { resetVariables(); }
    void TearDown() override { resetVariables(); }
};

// Every instantiated row runs this one body, so a row fails unless all of its shown lines match at
// once.
TEST_P(Calculation, ShowsTheText)
{
    const Case &c = GetParam();
    // Rows are written in UTF-8 so that symbols such as π, √ and ° can be typed literally in the
    // tables.
    const Shown shown = calculate(QString::fromUtf8(c.text), c.modes, c.options);
    // Comparing std::string rather than QString lets gtest print both texts readably when they
    // differ.
    EXPECT_EQ(shown.lines.join(" | ").toStdString(), QString::fromUtf8(c.shown).toStdString());
}

// The suite prefix and this name together give test names such as
// Tokens/Calculation.ShowsTheText/factorial, which can be selected with a gtest filter.
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// A rejected text shows only this one line, however many statements before the fault were well
// formed.
const char *const invalid = "ERROR: Invalid Statement";

// Traced examples: in "e=2; pie", π is followed by the variable e, giving 2π. In "e=3; 2e" a
// letter after digits is a product, 6, while "2e+3" is a signed exponent. "5!=120" compares rather
// than taking a factorial and shows 1. A line feed is skipped between tokens but kept inside the
// error text of line_feed_before_error.
const Case tokenCases[] = {
    {"keyword_needs_bracket", "sinx", invalid},
    {"keyword_then_letter", "x=0.5; sin x", invalid},
    {"pi_then_letter", "e=2; pie", "2. | 6.28318530717958647692528676656"},
    {"signed_exponent", "2e+3", "2000."},
    {"letter_after_digits", "e=3; 2e", "3. | 6."},
    {"not_equal_not_factorial", "5!=120", "1."},
    {"factorial", "5!", "120."},
    {"pi_byte", "π", "3.14159265358979323846264338328"},
    {"e_byte", "е", "2.71828182845904523536028747135"},
    {"division_slash_ends_input", "6∕3", invalid},
    {"root_byte", "√9", "3."},
    {"cross_byte", "[1,2,3]×[4,5,6]", "[-3., 6., -3.]"},
    {"dot_byte", "[1,2]∙[3,4]", "11."},
    {"degree_byte", "1°30'", "1.5"},
    {"alpha_byte", "α([[1,3],[2,5],[3,7]])", "1."},
    {"beta_byte", "β([[1,3],[2,5],[3,7]])", "2."},
    {"gamma_byte", "γ([[1,3],[2,5],[3,8]]) == correlation([[1,3],[2,5],[3,8]])", "1."},
    {"special_bytes_in_hex", "ff×1", invalid, hex()},
    {"root_byte_in_hex", "√10", "4", hex()},
    {"character_beyond_latin1", "2€", invalid},
    {"comment", "2+3 # five", "5."},
    {"line_feed_skipped", "2\n+3", "5."},
    {"line_feed_before_error", "2\n+", "ERROR: \nInvalid Statement"},
    {"carriage_return", "2\r", invalid},
    {"keywords_any_case", "SQRT(16) + Sqrt(9)", "7."},
};
// Only the rows are parameters; the body and the fixture are shared by every suite below.
INSTANTIATE_TEST_SUITE_P(Tokens, Calculation, ::testing::ValuesIn(tokenCases), caseName);

// Traced examples: 2^3^2 is 2^9 = 512, and -2^2 is (-2)^2 = 4. "not 1 + 1" is not 2 = -3, and "1
// or 2 xor 3" is 1 or 1 = 1. "6 and 3 < 5" is 6 and 1 = 0. In "5 or b = 2", b becomes 2 first,
// then 5 or 2 = 7.
const Case precedenceCases[] = {
    {"product_before_sum", "3+4*5", "23."},
    {"sum_left_to_right", "10-4+3", "9."},
    {"quotient_left_to_right", "8/2/2", "2."},
    {"power_right_to_left", "2^3^2", "512."},
    {"assignment_right_to_left", "x = y = 3; x; y", "3. | 3. | 3."},
    {"assignment_in_or", "b = 1; 5 or b = 2; b", "1. | 7. | 2."},
    {"or_in_assignment", "a = 4 or 1; a", "5. | 5."},
    {"xor_before_or", "1 or 2 xor 3", "1."},
    {"comparison_before_and", "6 and 3 < 5", "0."},
    {"shift_before_comparison", "1 < 1 << 1", "1."},
    {"not_takes_a_sum", "not 1 + 1", "-3."},
    {"not_before_and", "not 0 and 1", "1."},
    {"minus_binds_before_power", "-2^2", "4."},
    {"negative_exponent", "2^-2", "0.25"},
    {"negative_implicit_product", "x = 3; -2x", "3. | -6."},
    {"implicit_product_before_difference", "x = 10; y = 3; x - 2y", "10. | 3. | 4."},
    {"root_takes_a_power", "x = -3; √x^2", "-3. | 3."},
    {"mod_left_to_right", "7 mod 4 * 2", "6."},
    {"product_then_mod", "2*7 mod 4", "2."},
    {"unary_plus", "+-+2", "-2."},
    {"absolute_value", "|3-5|", "2."},
    {"brackets", "(1+2)*3", "9."},
};
INSTANTIATE_TEST_SUITE_P(Precedence, Calculation, ::testing::ValuesIn(precedenceCases), caseName);

// A second factor may be a letter, pi or a root. A bracket, function, number, vector, bars or
// fraction in second place is rejected. Traced examples: 2x^2y with x = 2 and y = 3 is 2·4·3 = 24;
// 2x! with x = 3 is 2·6 = 12; x++ y with x = 2 is 3·3 = 9.
const Case implicitProductCases[] = {
    {"number_letter", "x = 2; 2x", "2. | 4."},
    {"number_pi", "2 pi", "6.28318530717958647692528676656"},
    {"powers_of_factors", "x = 2; y = 3; 2x^2y", "2. | 3. | 24."},
    {"number_root", "2√9", "6."},
    {"letters", "x = 2; y = 3; x y", "2. | 3. | 6."},
    {"letters_left_to_right", "a = 2; b = 3; c = 4; d = 5; a b c d", "2. | 3. | 4. | 5. | 120."},
    {"bracket_first", "x = 2; (2)x", "2. | 4."},
    {"function_first", "y = 3; sin(0) y", "3. | 0."},
    {"increment_factor", "x = 2; y = 3; x++ y", "2. | 3. | 9."},
    {"factorial_factor", "x = 3; 2x!", "3. | 12."},
    {"root_with_bracket", "2√(9)", "6."},
    {"bracket_second", "2(3)", invalid},
    {"function_second", "x = 1; 2 sin(x)", invalid},
    {"number_second", "x = 1; x 2", invalid},
    {"two_numbers", "2 3", invalid},
    {"random_second", "2 ran()", invalid},
    {"vector_second", "x = 1; x [1,2]", invalid},
    {"bars_second", "x = 1; 2|x|", invalid},
    {"fraction_second", "x = 1; x 1:2", invalid},
    {"decrement_then_number", "x = 1; x--3", invalid},
    {"increment_of_number", "2++", invalid},
    {"prefix_decrement", "--x", invalid},
    {"rejection_ends_everything", "1; 2 3; 4", invalid},
};
INSTANTIATE_TEST_SUITE_P(ImplicitProducts, Calculation, ::testing::ValuesIn(implicitProductCases), caseName);

// Traced examples: 1:2:3 is 1 + 2/3 = 5:3, 1°30'36" is 1 + 0.5 + 0.01 = 1.51, and 1°90' is 2.5. A
// trailing comma repeats the last element, but adds nothing after a list emptied by {0}.
// Repetitions are capped at 1000000 elements in total, so 600000 + 400001 and 1000 × 1001 both
// fail. A repeated expression passes at {500000} and fails at {500001}.
const Case literalCases[] = {
    {"fraction", "1:2", "1:2"},
    {"fraction_reduced", "6:4", "3:2"},
    {"mixed_fraction", "1:2:3", "5:3"},
    {"negative_fraction", "-1:2", "-1:2"},
    {"fraction_of_reals", "1:2.5", invalid},
    // Just above half the smallest subnormal double: the nearest double is
    // that subnormal, not 0.
    {"just_above_half_the_smallest_subnormal", "2.4703282292062328e-324 == 4.9406564584124654e-324", "1."},
    {"fraction_zero_denominator", "1:0", "1:0"},
    // A fraction is exact only while its parts are below 2^212; a wider
    // literal or result is the real nearest to it, every digit right.
    {"fraction_sum_within_212_bits", "1:1000000000000000000000000000001+1:1000000000000000000000000000003",
     "2000000000000000000000000000004:1000000000000000000000000000004000000000000000000000000000003"},
    {"fraction_sum_past_212_bits", "1:1000000000000000000000000000000001+1:1000000000000000000000000000000003",
     "1.999999999999999999999999999999996e-33", infix(), digits(60)},
    {"fraction_product_past_212_bits", "1:10000000000000000000000000000000001*1:10000000000000000000000000000000003",
     "9.999999999999999999999999999999996e-69", infix(), digits(60)},
    {"fraction_literal_past_212_bits", "100000000000000000000000000000000000000000000000000000000000000000001:3",
     "3.33333333333333333333333333333e67"},
    {"degrees_minutes", "1°30'", "1.5"},
    {"degrees_minutes_seconds", "1°30'36\"", "1.51"},
    {"real_seconds", "1°30'36.5\"", "1.51013888888888888888888888889"},
    {"minutes_unbounded", "1°90'", "2.5"},
    {"degrees_alone", "30°", invalid},
    {"number_after_minutes", "1°30' 2", invalid},
    {"nan", "nan", "NAN"},
    {"vector", "[1,2,3]", "[1., 2., 3.]"},
    {"matrix", "[[1,2],[3,4]]", "[[1., 2.], [3., 4.]]"},
    {"trailing_comma", "[1,2,]", "[1., 2., 2.]"},
    {"repetition", "x = 1; [x{3}]", "1. | [1., 1., 1.]"},
    {"empty_repetition", "[x{0}]", "[]"},
    {"repetitions", "[1{2},2{2}]", "[1., 1., 2., 2.]"},
    {"trailing_comma_after_empty_repetition", "[1{0},]", "[]"},
    {"trailing_comma_after_emptied_list", "[1{0},2{0},]", "[]"},
    {"repetition_at_bound", "length([1{1000000}])", "1000000."},
    {"repetition_beyond_bound", "[1{1000001}]", invalid},
    {"repetitions_beyond_bound", "[1{600000}, 2{400001}]", invalid},
    {"huge_repetition", "[1{99999999999999999999999999999999}]", invalid},
    {"nested_repetition_beyond_bound", "[[1{1000}]{1001}]", invalid},
    {"repeated_expression_beyond_bound", "[sqrt(4){500001}]", invalid},
    {"repeated_expression_at_bound", "length([sqrt(4){500000}])", "500000."},
    {"empty_vector", "[]", invalid},
    {"leading_comma", "[,1]", invalid},
};
INSTANTIATE_TEST_SUITE_P(Literals, Calculation, ::testing::ValuesIn(literalCases), caseName);

// A variable keeps its definition rather than a value: b = a*2 follows a to 10. result(a+1) fixes
// b at 2 when assigned. In "3; )" the stray bracket is dropped and only 3 is shown.
const Case statementCases[] = {
    {"two_statements", "1;2", "1. | 2."},
    {"braced_list", "{1;2;}", "1. | 2."},
    {"empty_braces", "{}", invalid},
    {"ignores_what_cannot_begin_a_statement", "3; )", "3."},
    {"empty_text", "", invalid},
    {"lone_end", ";", invalid},
    {"unfinished", "1+", invalid},
    {"unbalanced", "(1", invalid},
    {"assignment_value", "a = 5", "5."},
    {"variables_reevaluated", "a = 1; b = a*2; a = 5; b", "1. | 2. | 5. | 10."},
    {"letters_any_case", "a = 7; A", "7. | 7."},
    {"increment", "x = 5; x++; x", "5. | 6. | 6."},
    {"decrement", "x = 5; x--; x", "5. | 4. | 4."},
    {"result_alone", "result(2+3)", "5."},
    {"result_keeps_value", "a = 1; b = result(a+1); a = 10; b", "1. | 2. | 10. | 2."},
    {"self_reference", "a = a + 1", "ERROR: Recursive Expression"},
    {"functions", "atan2(1, 2)", "0.463647609000806116214256231461", infix(1, 1)},
    {"three_arguments", "todegrees(1, 30, 36)", "1.51"},
    {"vector_functions", "sum([1,2,3]); merge([1],[2])", "6. | [1., 2.]"},
    {"dot_and_cross", "dot([1,2],[3,4]); cross([1,0,0],[0,1,0])", "11. | [0., 0., 1.]"},
    {"degrees", "sin(90); asin(1)", "1. | 90.", infix(1, 0)},
    {"grads", "sin(100)", "1.", infix(1, 2)},
};
INSTANTIATE_TEST_SUITE_P(Statements, Calculation, ::testing::ValuesIn(statementCases), caseName);

// Values are 64-bit two's complement integers. Traced examples: 10/3 in hexadecimal is 16/3,
// truncated to 5. "a and b" reads a and b as digits, 10 and 11 = 10, shown as A. "1 << 3f" shifts
// by 63. Twenty-two octal 7s are 2^66 − 1, which wraps to 2^64 − 1 and shows as
// 1777777777777777777777.
const Case baseCases[] = {
    {"hex_sum", "ff+1", "100", hex()},
    {"hex_digits_any_case", "FF-ff", "0", hex()},
    {"hex_sixteen_digits", "ffffffffffffffff", "FFFFFFFFFFFFFFFF", hex()},
    {"hex_longer_run_is_two_numbers", "ffffffffffffffffff", invalid, hex()},
    {"hex_wraps_around", "7fffffffffffffff+1", "8000000000000000", hex()},
    {"hex_twos_complement", "0-1", "FFFFFFFFFFFFFFFF", hex()},
    {"hex_integer_division", "10/3", "5", hex()},
    {"hex_division_by_zero", "1/0", "ERROR: Out of Range", hex()},
    {"hex_keyword", "a and b", "A", hex()},
    {"hex_not", "not 0", "FFFFFFFFFFFFFFFF", hex()},
    {"hex_xnor", "1 xnor 2", "FFFFFFFFFFFFFFFC", hex()},
    {"hex_shift", "1 << 3f", "8000000000000000", hex()},
    {"hex_no_functions", "sin(1)", invalid, hex()},
    {"hex_no_variables", "x", invalid, hex()},
    {"octal_sum", "777+1", "1000", oct()},
    {"octal_not_a_digit", "8", invalid, oct()},
    {"octal_all_ones", "1777777777777777777777", "1777777777777777777777", oct()},
    {"octal_wraps_22_digits", "7777777777777777777777", "1777777777777777777777", oct()},
    {"binary_product", "101*11", "1111", bin()},
    {"binary_not_a_digit", "2", invalid, bin()},
    {"binary_minus_one", "0-1", "1111111111111111111111111111111111111111111111111111111111111111", bin()},
    {"binary_smallest", "1000000000000000000000000000000000000000000000000000000000000000",
     "1000000000000000000000000000000000000000000000000000000000000000", bin()},
    {"binary_comparison", "101 > 11", "1", bin()},
};
INSTANTIATE_TEST_SUITE_P(Bases, Calculation, ::testing::ValuesIn(baseCases), caseName);

// Traced example: "6 3 and 1 or not" gives 6 and 3 = 2, then 2 or 1 = 3, then not 3 = -4. "1:2:3 2
// *" is 5:3 × 2 = 10:3. A fresh x is 0, so x++ shows 1. Assignment, brackets, vectors, commas and
// product signs are all rejected here, and ~ changes sign in place of unary minus.
const Case reversePolishCases[] = {
    {"difference", "2 3 -", "-1.", rpn()},
    {"order_fixes_the_tree", "3 4 + 5 *", "35.", rpn()},
    {"power", "2 3 ^", "8.", rpn()},
    {"change_of_sign", "3 ~", "-3.", rpn()},
    {"no_unary_minus", "-3", invalid, rpn()},
    {"operand_left_over", "3 4 + 5", invalid, rpn()},
    {"operator_short_of_operands", "3 +", invalid, rpn()},
    {"root", "9 √", "3.", rpn()},
    {"factorial", "5 !", "120.", rpn()},
    {"random_without_brackets", "ran 0 *", "0.", rpn()},
    {"argument_order", "1 2 atan2", "0.463647609000806116214256231461", rpn()},
    {"three_arguments", "1 30 36 todegrees", "1.51", rpn()},
    {"increment", "x++", "1.", rpn()},
    {"increment_then_product", "x ++ 2 *", "2.", rpn()},
    {"dot_and_cross_keywords", "a b dot", "ERROR: Invalid Type", rpn()},
    {"fraction", "1:2:3 2 *", "10:3", rpn()},
    {"degrees_minutes", "1°30'", "1.5", rpn()},
    {"two_statements", "3 4 +; 5 6 *", "7. | 30.", rpn()},
    {"braced_list", "{ 1; 2; }", "1. | 2.", rpn()},
    {"ignores_what_cannot_begin_a_statement", "1; )", "1.", rpn()},
    {"empty_text", "", invalid, rpn()},
    {"lone_end", ";", invalid, rpn()},
    {"no_assignment", "x 2 =", invalid, rpn()},
    {"no_brackets", "(3)", invalid, rpn()},
    {"no_vectors", "[1]", invalid, rpn()},
    {"no_comma", "1 2 , 3", invalid, rpn()},
    {"no_product_signs", "1 2 ×", invalid, rpn()},
    {"integer_operators", "6 3 and 1 or not", "-4.", rpn()},
    {"comparison", "1 2 <", "1.", rpn()},
    {"hexadecimal", "ff 1 +", "100", rpn(0)},
};
INSTANTIATE_TEST_SUITE_P(ReversePolish, Calculation, ::testing::ValuesIn(reversePolishCases), caseName);

// Each integer operator through the evaluator, with operands whose order
// shows; the operands are truncated to 64-bit integers, and vectors are
// taken element by element.
const Case integerOperatorCases[] = {
    {"not", "not 5", "-6."},
    {"and", "12 and 10", "8."},
    {"or", "12 or 10", "14."},
    {"xor", "12 xor 10", "6."},
    {"xnor", "12 xnor 10", "-7."},
    {"mod", "17 mod 5", "2."},
    {"mod_by_zero", "7 mod 0", "ERROR: Out of Range"},
    {"shift_left", "3 << 4", "48."},
    {"shift_right_keeps_the_sign", "-64 >> 3", "-8."},
    {"real_operand_truncated", "7.9 and 3", "3."},
    {"fraction_operand_truncated", "7:2 or 8", "11."},
    {"not_of_a_vector", "not [0, 5]", "[-1., -6.]"},
    {"vector_and_number", "[12, 3] and 10", "[8., 2.]"},
    {"error_operand_passes", "not dot(1, 2)", "ERROR: Invalid Type"},
    {"reverse_polish", "17 5 mod 3 << not", "-17.", rpn()},
    {"hexadecimal", "f0 xor ff", "F", hex()},
};
// Traced examples: 12 xnor 10 is not (12 xor 10) = not 6 = -7. "7:2 or 8" truncates 7:2 to 3, and
// 3 or 8 = 11. "17 5 mod 3 << not" is not (2 << 3) = not 16 = -17.
INSTANTIATE_TEST_SUITE_P(IntegerOperators, Calculation, ::testing::ValuesIn(integerOperatorCases), caseName);

// An error belongs to its statement: later statements still show values. Inside a vector, the
// element shows its error text without the ERROR: prefix while its siblings keep their values.
// Angle 3 gives Internal Fault for sin.
const Case errorCases[] = {
    {"invalid_statement", "1+*2", invalid},
    {"invalid_type", "dot(1, 2)", "ERROR: Invalid Type"},
    {"out_of_range", "part(5, [1,2])", "ERROR: Out of Range"},
    {"recursive_expression", "a = a + 1", "ERROR: Recursive Expression"},
    {"internal_fault", "sin(1)", "ERROR: Internal Fault", infix(1, 3)},
    {"error_then_value", "dot(1, 2); 3", "ERROR: Invalid Type | 3."},
    {"error_inside_vector", "[1, dot(1, 2)]", "[1., Invalid Type]"},
    // Products of vectors whose right operand is not a vector of the left's length.
    {"cross_of_unequal_lengths", "cross([1,0,0],[0,1])", "ERROR: Invalid Type"},
    {"cross_with_a_number", "cross([1,0,0],5)", "ERROR: Invalid Type"},
    {"dot_of_unequal_lengths", "dot([1,2],[1,2,3]); dot([1,2],5)", "ERROR: Invalid Type | ERROR: Invalid Type"},
};
INSTANTIATE_TEST_SUITE_P(Errors, Calculation, ::testing::ValuesIn(errorCases), caseName);

// Singular matrices of whole numbers are singular however their pivots round:
// the determinant is 0 and the inverse an error, never rounding noise
// divided into numbers near 1e64. Regular matrices keep every digit.
const char *const invalidType = "ERROR: Invalid Type";

// |M| is the determinant and M^-1 the inverse, and a singular matrix's inverse shows Invalid Type.
// Traced: [[4,7],[2,6]] has determinant 24 − 14 = 10, so its inverse is [[6,-7],[-2,4]] / 10. A/B
// is A times the inverse of B. Inverting [[5,6],[7,8]] gives [[-4,3],[3.5,-2.5]], and [1,2] times
// that is [3,-2], the first row of quotient.
const Case matrixCases[] = {
    {"proportional_rows_inverse", "[[9,-6],[18,-12]]^-1", invalidType},
    {"proportional_rows_determinant", "|[[2,9],[-12,-54]]|", "0."},
    {"three_by_three_inverse", "[[1,2,3],[4,5,6],[7,8,9]]^-1", invalidType},
    {"three_by_three_determinant", "|[[1,2,3],[4,5,6],[7,8,9]]|", "0."},
    {"halves_inverse", "[[1.5,2],[3,4]]^-1", invalidType},
    {"decimal_rows_inverse", "[[0.1,0.2],[0.3,0.6]]^-1", invalidType},
    {"decimal_rows_determinant", "|[[0.1,0.2],[0.3,0.6]]|", "0."},
    {"singular_2x2_determinant", "|[[3,-6],[-1,2]]|", "0."},
    {"singular_2x2_inverse", "[[3,-6],[-1,2]]^-1", invalidType},
    {"singular_3x3_determinant", "|[[43,36,-38],[5,-2,-8],[-4,-6,2]]|", "0."},
    {"singular_3x3_inverse", "[[43,36,-38],[5,-2,-8],[-4,-6,2]]^-1", invalidType},
    {"singular_4x4_determinant", "|[[-1,-4,3,-4],[-2,-9,-3,4],[16,52,-39,55],[3,8,-6,9]]|", "0."},
    {"singular_4x4_inverse", "[[-1,-4,3,-4],[-2,-9,-3,4],[16,52,-39,55],[3,8,-6,9]]^-1", invalidType},
    {"singular_5x5_determinant", "|[[-3,8,-3,-4,-3],[-5,-5,-9,-9,-3],[3,0,-9,2,4],[-36,-15,36,-41,-37],[-3,-4,-4,0,1]]|", "0."},
    {"singular_5x5_inverse", "[[-3,8,-3,-4,-3],[-5,-5,-9,-9,-3],[3,0,-9,2,4],[-36,-15,36,-41,-37],[-3,-4,-4,0,1]]^-1", invalidType},
    {"singular_6x6_determinant", "|[[6,6,-4,-8,-1,-9],[-18,-63,90,-62,59,7],[2,3,-9,8,4,2],[1,0,9,-9,1,-7],[0,2,0,6,1,-4],[3,9,-9,5,-8,-4]]|", "0."},
    {"singular_6x6_inverse", "[[6,6,-4,-8,-1,-9],[-18,-63,90,-62,59,7],[2,3,-9,8,4,2],[1,0,9,-9,1,-7],[0,2,0,6,1,-4],[3,9,-9,5,-8,-4]]^-1", invalidType},
    {"singular_7x7_determinant", "|[[1,7,2,-5,1,-1,8],[0,6,-4,-8,-7,8,3],[9,2,0,-8,4,-7,-3],[-7,0,1,0,-4,-7,-5],[62,35,-8,28,-38,-13,17],[-8,-2,2,-1,5,4,-5],[2,7,2,7,-1,5,-6]]|", "0."},
    {"singular_7x7_inverse", "[[1,7,2,-5,1,-1,8],[0,6,-4,-8,-7,8,3],[9,2,0,-8,4,-7,-3],[-7,0,1,0,-4,-7,-5],[62,35,-8,28,-38,-13,17],[-8,-2,2,-1,5,4,-5],[2,7,2,7,-1,5,-6]]^-1", invalidType},
    {"singular_8x8_determinant", "|[[-5,9,-5,4,-6,-4,4,2],[-8,27,-22,40,-81,51,-30,-50],[-5,-8,4,0,-5,5,-4,7],[-5,-6,3,8,-4,6,1,-4],[-1,0,1,-4,9,-9,6,8],[2,9,-8,0,2,8,-1,6],[5,6,1,6,-1,0,6,3],[-7,6,-1,7,8,7,2,-7]]|", "0."},
    {"singular_8x8_inverse", "[[-5,9,-5,4,-6,-4,4,2],[-8,27,-22,40,-81,51,-30,-50],[-5,-8,4,0,-5,5,-4,7],[-5,-6,3,8,-4,6,1,-4],[-1,0,1,-4,9,-9,6,8],[2,9,-8,0,2,8,-1,6],[5,6,1,6,-1,0,6,3],[-7,6,-1,7,8,7,2,-7]]^-1", invalidType},
    {"regular_inverse", "[[4,7],[2,6]]^-1", "[[0.6, -0.7], [-0.2, 0.4]]"},
    {"regular_4x4_determinant", "|[[5,-3,2,7],[1,8,-4,2],[6,2,9,-1],[3,3,3,10]]|", "4016."},
    {"regular_3x3_inverse", "[[3,8,1],[4,6,2],[9,5,7]]^-1",
     "[[-1.77777777777777777777777777778, 2.83333333333333333333333333333, -0.555555555555555555555555555556], "
     "[0.555555555555555555555555555556, -0.666666666666666666666666666667, 0.111111111111111111111111111111], "
     "[1.88888888888888888888888888889, -3.16666666666666666666666666667, 0.777777777777777777777777777778]]"},
    {"regular_decimal_inverse", "[[1.1,2.3,0.7],[4.2,0.5,6.1],[7.3,8.9,0.4]]^-1",
     "[[-0.863133706735602470199626597731, 0.0847335918425965819330748240701, 0.21829671118770644836995547896], "
     "[0.683772958654475242152967271451, -0.0745208802080839995531938659901, -0.0601592544720506805814862686901], "
     "[0.538241817862670943239663618811, 0.111701533502481369779947979, -0.14537156717251503981361801267]]"},
    {"tiny_row_inverse", "[[1e-70,0],[0,1]]^-1", "[[1.e70, 0.], [0., 1.]]"},
    // Whole numbers are inverted exactly and each element rounded once: an
    // exact 0 is 0, not noise.
    {"whole_inverse_exact_zero", "[[2,0,1],[1,3,2],[1,1,2]]^-1",
     "[[0.666666666666666666666666666667, 0.166666666666666666666666666667, -0.5], [0., 0.5, -0.5], "
     "[-0.333333333333333333333333333333, -0.333333333333333333333333333333, 1.]]"},
    {"whole_times_inverse", "[[2,0,1],[1,3,2],[1,1,2]]*[[2,0,1],[1,3,2],[1,1,2]]^-1",
     "[[1., 0., 0.], [0., 1., 0.], [0., 0., 1.]]"},
    {"quotient", "[[1,2],[3,4]]/[[5,6],[7,8]]", "[[3., -2.], [2., -1.]]"},
    // Whole numbers past 128 bits are still eliminated exactly.
    {"whole_reals_past_64_bits_determinant",
     "|[[100000000000000000001, 100000000000000000000], [100000000000000000000, 99999999999999999999]]|", "-1."},
    {"ten_billions_inverse_exact_zero",
     "[[20000000000,0,10000000000],[10000000000,30000000000,20000000000],[10000000000,10000000000,20000000000]]^-1",
     "[[6.66666666666666666666666666667e-11, 1.66666666666666666666666666667e-11, -5.e-11], [0., 5.e-11, -5.e-11], "
     "[-3.33333333333333333333333333333e-11, -3.33333333333333333333333333333e-11, 1.e-10]]"},
    // Fractions with wide parts stay fractions; a real beside them makes the
    // result real, as in the arithmetic.
    {"wide_fractions_determinant", "|[[100000000000000000001:3, 1:1],[1:1, 1:100000000000000000003]]|",
     "-200000000000000000008:300000000000000000009"},
    {"wide_fraction_beside_reals_determinant", "|[[100000000000000000001:3, 1],[1, 1:100000000000000000003]]|",
     "-0.666666666666666666673333333333"},
    {"fraction_beside_reals_inverse", "[[1:2, 2],[3, 4]]^-1", "[[-1., 0.5], [0.75, -0.125]]"},
    // Whole numbers of 60 digits: a determinant 60 orders below the
    // products of the elements, which showed as 0 (and the inverse as an
    // error) while the exact elimination stopped at 768 bits.
    {"sixty_digits_determinant", "|[[735371632421722208450873739424579191568067893453839868153774,386928783120220354753591636757810608063984459835750499998415,114853068852642685360598590987063416709751212770120912069635],[-211206506019417925270931718288319249282890485857380049441964,-712855816177697634797940489549598740791914942287485720938748,-662759947369875571740792084737842192872888058617545849667699],[524165126402304283179942021136259942285177407596459818711805,-325927033057477280044348852791788132727930482451735220940326,-547906878517232886380193493750778776163136845847424937598060]]|", "2.34468787670695419670183440138e120"},
    {"sixty_digits_inverse", "part(0,part(0,[[735371632421722208450873739424579191568067893453839868153774,386928783120220354753591636757810608063984459835750499998415,114853068852642685360598590987063416709751212770120912069635],[-211206506019417925270931718288319249282890485857380049441964,-712855816177697634797940489549598740791914942287485720938748,-662759947369875571740792084737842192872888058617545849667699],[524165126402304283179942021136259942285177407596459818711805,-325927033057477280044348852791788132727930482451735220940326,-547906878517232886380193493750778776163136845847424937598060]]^-1))", "0.074452221779027541348685859875"},
    // An exact result past the range of reals is NAN.
    {"determinant_past_the_range", "|[[2^700,1],[-1,2^700]]|", "NAN"},
    // Decimals singular as typed stay singular, though the reals that hold
    // them are not exactly.
    {"decimal_2x2_determinant", "|[[0.1,0.3],[0.7,2.1]]|", "0."},
    {"decimal_2x2_inverse", "[[0.1,0.3],[0.7,2.1]]^-1", invalidType},
    {"decimal_3x3_determinant", "|[[1.1,2.2,3.3],[4.4,5.5,6.6],[7.7,8.8,9.9]]|", "0."},
    {"decimal_3x3_inverse", "[[1.1,2.2,3.3],[4.4,5.5,6.6],[7.7,8.8,9.9]]^-1", invalidType},
};
INSTANTIATE_TEST_SUITE_P(Matrices, Calculation, ::testing::ValuesIn(matrixCases), caseName);

// The inverse of the 28 × 28 Hilbert matrix typed as fractions is whole
// numbers up to 2^132, each shown exactly (the first was 783.99...).
TEST(Matrices, HilbertInverseIsWhole)
{
    // Row i holds 1:i, 1:(i+1), up to 1:(i+27), so element (i, j) counted from 1 is 1/(i+j−1).
    // Every row after the first is preceded by a comma.
    QString text = "[";
    for (int i = 1; i <= 28; ++i) {
        text += i > 1 ? ",[" : "[";
        for (int j = 0; j < 28; ++j)
            text += QString(j > 0 ? ",1:%1" : "1:%1").arg(i + j);
        text += "]";
    }
    text += "]^-1";
    // A plain TEST has no fixture, so variables are cleared by hand before and after.
    resetVariables();
    // The text is a single statement, so its last shown line is the whole result.
    const std::string shown = calculate(text, infix()).last().toStdString();
    // 784 is 28², the known top-left element of the inverse of the order-28 Hilbert matrix. The
    // prefix runs to the opening of the second row, so it checks every element of the first row.
    const std::string firstRow =
        "[[784, -306936, 39901680, -2576983500, 98956166400, -2503591009920, 44587763700480, -585214398568800, "
        "5852143985688000, -45711746910429600, 284243953515762240, -1427679857431442160, 5857148133052070400, "
        "-19792011548500128000, 55417632335800358400, -129076901982135001440, 250561045024144414560, "
        "-405319337539057141200, 545166360432649956000, -606856238060555082600, 554839989083936075520, "
        "-411926658562316177280, 244225291637736864000, -112821466245693660000, 39111441631840468800, "
        "-9567260337634822368, 1471886205789972672, -107081668410646160], [";
    EXPECT_EQ(shown.substr(0, firstRow.size()), firstRow);
    // Whole fractions are shown without a point, reals with one.
    EXPECT_EQ(shown.find('.'), std::string::npos) << shown.substr(0, 300);
    resetVariables();
}

// The 40 × 40 one's inverse is exact as well: 1600 first (it showed
// 1599.99999865... once its elimination outgrew 768 bits), whole numbers all.
TEST(Matrices, FortyByFortyHilbertInverseIsWhole)
{
    // Same construction as above with 40 rows and columns, so element (i, j) is again 1/(i+j−1).
    QString text = "[";
    for (int i = 1; i <= 40; ++i) {
        text += i > 1 ? ",[" : "[";
        for (int j = 0; j < 40; ++j)
            text += QString(j > 0 ? ",1:%1" : "1:%1").arg(i + j);
        text += "]";
    }
    text += "]^-1";
    resetVariables();
    const std::string shown = calculate(text, infix()).last().toStdString();
    // 1600 is 40², and the first sixteen characters cover the first two elements exactly.
    EXPECT_EQ(shown.substr(0, 16), "[[1600, -1279200");
    EXPECT_EQ(shown.find('.'), std::string::npos) << shown.substr(0, 300);
    resetVariables();
}

// Takes a plain function pointer, so the rows pass captureless lambdas, which convert to one. A
// lambda with captures would not compile here.
DisplayOptions with(void (*change)(DisplayOptions &))
{
    DisplayOptions o;
    change(o);
    return o;
}

// Traced examples: metric grouping uses spaces and a decimal comma, while imperial uses commas and
// then separates vector elements with ";". 7:2 in mixed form is 3:1:2, but -7:2 stays improper.
// 0°20' × 3 is 60', carried to 1° 0'; 113°20' × 9 is 1017° + 180' = 1020°. In hexadecimal, 10/4 is
// 16/4 = 4.
const Case displayCases[] = {
    {"precision_1", "2/3", "0.7", infix(), digits(1)},
    {"precision_5", "2/3", "0.66667", infix(), digits(5)},
    {"precision_60", "2/3", "0.666666666666666666666666666666666666666666666666666666666667", infix(),
     digits(60)},
    {"integer_real", "2", "2."},
    {"exponent", "1234567.5", "1.2345675e6", infix(),
     with([](DisplayOptions &o) { o.exponent = true; })},
    {"small_value_in_exponent_form", "0.0001", "1.e-4"},
    {"imperial_grouping", "1234567.5", "1,234,567.5", infix(),
     with([](DisplayOptions &o) { o.magnitude = o.imperial = true; })},
    {"metric_grouping", "1234567.5", "1 234 567,5", infix(),
     with([](DisplayOptions &o) { o.magnitude = true; })},
    {"grouped_vector_separator", "[1000, 2]", "[1,000.; 2.]", infix(),
     with([](DisplayOptions &o) { o.magnitude = o.imperial = true; })},
    {"fraction", "7:2", "7:2"},
    {"mixed_fraction", "7:2", "3:1:2", infix(), with([](DisplayOptions &o) { o.mixed = true; })},
    {"mixed_keeps_negative", "-7:2", "-7:2", infix(), with([](DisplayOptions &o) { o.mixed = true; })},
    {"sexagesimal", "1.5", "1° 30'", infix(), with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_seconds", "1°30'36\"", "1° 30' 36.\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_negative", "-1.5", "-1° 30'", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_negative_seconds", "-18°43'59\"", "-18° 43' 59.\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    // Minutes a hair below 60 carry into the degrees, like seconds into the
    // minutes.
    {"sexagesimal_minutes_carry", "0°20'*3", "1° 0'", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_minutes_carry_large", "113°20'*9", "1020° 0'", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_minutes_carry_negative", "-0°20'*3", "-1° 0'", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_seconds_carry_on", "2°59'59.9999999999999999999999999999999999\"", "3° 0'", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_minutes_carry_trimmed", "179°40'*3", "539° 0'", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"trim_vector", "[2/3, 1, 2, 3]", "[0.6666667, 1., 2., 3.]", infix(),
     with([](DisplayOptions &o) { o.trim = true; })},
    {"trim_sexagesimal_seconds", "1°30'36.123456789\"", "1° 30' 36.12345679\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"untrimmed_sexagesimal_seconds", "1°30'36.123456789\"", "1° 30' 36.123456789\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    // Degrees, minutes and seconds of a value a hair below a whole degree
    // or minute, against the exact split of the typed value: never a minute
    // too much, and seconds rounding up to 60 carry on into the degrees.
    {"sexagesimal_below_whole_degree", "82-1e-17", "81° 59' 59.999999999999964\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_below_whole_degree_trimmed", "1-2e-17", "1° 0' 0.\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"sexagesimal_typed_seconds_below_minute", "10°59'59.99999999999999\"", "10° 59' 59.99999999999999\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_split_0", "107-1e-14", "106° 59' 59.999999999964\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_split_1", "13°13'-1e-12", "13° 13' 0.\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"sexagesimal_split_2", "202°46'59.9999999999\"", "202° 46' 59.9999999999\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_split_3", "330-1e-13", "330° 0' 0.\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"sexagesimal_split_4", "346°23'-1e-16", "346° 22' 59.99999999999964\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_split_5", "91°52'59.999999999999\"", "91° 53' 0.\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"sexagesimal_split_6", "345-1e-11", "344° 59' 59.999999964\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_split_7", "187°1'-1e-11", "187° 0' 59.99999996\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"sexagesimal_split_8", "217°22'59.9999999999\"", "217° 22' 59.9999999999\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_split_9", "200-1e-15", "200° 0' 0.\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"sexagesimal_split_10", "153°18'-1e-16", "153° 17' 59.99999999999964\"", infix(),
     with([](DisplayOptions &o) { o.sexagesimal = true; })},
    {"sexagesimal_split_11", "34°29'59.999999999999\"", "34° 30' 0.\"", infix(),
     with([](DisplayOptions &o) { o.trim = o.sexagesimal = true; })},
    {"real_in_hex", "10/4", "4", infix(0)},
    {"vector_in_binary", "[1, 10]", "0", infix(3)},
};
INSTANTIATE_TEST_SUITE_P(Display, Calculation, ::testing::ValuesIn(displayCases), caseName);

// The results README.md and docs/user-guide.md show, as a fresh window shows
// them: 30 digits, reduced precision for vectors, digit grouping in the
// imperial style, mixed fractions, degrees.
DisplayOptions windowDefaults()
{
    // Sets no angle: every caller pairs these options with infix(1, 0), the degree mode of the
    // statement rows.
    DisplayOptions o;
    o.trim = o.magnitude = o.imperial = o.mixed = true;
    return o;
}

// Traced examples: in degrees, sin(30) is 0.5 and polar([1,1]) is [√2; 45]. Letters of any case
// multiply, so "ab" with A = 2 and B = 3 is 6. "ans" is a·n·s = 2·3·5 = 30, and "3 m" with M = 2
// is 6.
const Case readmeCases[] = {
    {"power", "2^10", "1,024.", infix(1, 0), windowDefaults()},
    {"factorial", "10!", "3,628,800.", infix(1, 0), windowDefaults()},
    {"fraction_sum", "1:3+1:6", "1:2", infix(1, 0), windowDefaults()},
    {"polar", "polar([1,1])", "[1.4142135623731; 45.]", infix(1, 0), windowDefaults()},
    {"inverse", "[[1,2],[3,4]]^-1", "[[-2.; 1.]; [1.5; -0.5]]", infix(1, 0), windowDefaults()},
    {"inverse_three_digits", "[[2,0,1],[1,3,2],[1,1,2]]^-1",
     "[[0.667; 0.167; -0.5]; [0.; 0.5; -0.5]; [-0.333; -0.333; 1.]]", infix(1, 0), windowDefaults()},
    {"determinant", "|[[1,2],[3,4]]|", "-2.", infix(1, 0), windowDefaults()},
    {"standard_deviation", "\u221avariancemle([2,4,4,4,5,5,7,9])", "2.", infix(1, 0), windowDefaults()},
    {"slope", "beta([[1,3],[2,5],[3,7]])", "2.", infix(1, 0), windowDefaults()},
    {"sine_in_degrees", "sin(30)", "0.5", infix(1, 0), windowDefaults()},
    {"decimal_remainder", "0.1+0.2-0.3", "-4.74778387287989937373662113478e-66", infix(1, 0), windowDefaults()},
    {"nearly_singular", "|[[1.1,1],[1,0.9090909090909090909090909090909091]]|",
     "9.99999999999999999999999999998e-36", infix(1, 0), windowDefaults()},
    {"logarithm_of_tiny", "log(1e-300)", "-300.000000000000000000000000744", infix(1, 0), windowDefaults()},
    {"product_with_tiny", "1e-300*1e300", "0.999999999999999999999998286981", infix(1, 0), windowDefaults()},
    {"exact_tenths", "1:10+2:10-3:10", "0", infix(1, 0), windowDefaults()},
    {"letters_multiplied", "A=2; B=3; ab", "2. | 3. | 6.", infix(1, 0), windowDefaults()},
    {"sexagesimal_carried", "82-1e-17", "82\u00b0 0' 0.\"", infix(1, 0),
     with([](DisplayOptions &o) { o = windowDefaults(); o.sexagesimal = true; })},    // 1e300 as stored is an exact multiple of 360.
    {"sine_of_1e300_in_degrees", "sin(1e300)", "0.", infix(1, 0), windowDefaults()},
    {"sine_of_1e300_in_radians", "sin(1e300)", "-0.657042997349480893400200922252", infix(1, 1), windowDefaults()},
    // What newcomers try first and the program does not have.
    {"no_percent", "50%", invalid, infix(1, 0), windowDefaults()},
    {"remainder_of_whole_numbers", "10 mod 3; 10.5 mod 3", "1. | 1.", infix(1, 0), windowDefaults()},
    {"no_round", "round(2.5)", invalid, infix(1, 0), windowDefaults()},
    {"floor", "floor(2.7); floor(2.5+0.5)", "2. | 3.", infix(1, 0), windowDefaults()},
    {"no_complex_numbers", "sqrt(-1); i", "NAN | 0.", infix(1, 0), windowDefaults()},
    {"no_units", "M=2; 3 m", "2. | 6.", infix(1, 0), windowDefaults()},
    {"no_solver", "solve(X^2-2)", invalid, infix(1, 0), windowDefaults()},
    {"no_ans", "A=2; N=3; S=5; ans", "2. | 3. | 5. | 30.", infix(1, 0), windowDefaults()},
};
INSTANTIATE_TEST_SUITE_P(Readme, Calculation, ::testing::ValuesIn(readmeCases), caseName);

// Every row of a "| typed | shown |" table in README.md and the pages under
// docs/ is what a fresh window shows for it, so a table edited on a page is
// checked as it stands.
TEST(PageTables, ShowWhatAFreshWindowShows)
{
    // SOURCE_ROOT is supplied by the build as a path string. The pages read are README.md and the
    // .md files directly inside docs, since entryList does not descend into subfolders.
    const QDir root(QStringLiteral(SOURCE_ROOT));
    QStringList pages{QStringLiteral("README.md")};
    for (const QString &name : QDir(root.filePath(QStringLiteral("docs"))).entryList({QStringLiteral("*.md")}))
        pages << QStringLiteral("docs/") + name;
    // The header must have exactly the two cells typed and shown, with any spacing. The patterns
    // are static, so each compiles once.
    static const QRegularExpression header(QStringLiteral("^\\|\\s*typed\\s*\\|\\s*shown\\s*\\|\\s*$"));
    // Both cells must be wrapped in backticks. The trailing \s* also accepts a carriage return
    // left by a CRLF page.
    static const QRegularExpression row(QStringLiteral("^\\|\\s*`(.+)`\\s*\\|\\s*`(.+)`\\s*\\|\\s*$"));
    int rows = 0;
    for (const QString &page : pages) {
        QFile file(root.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        // Splitting on line feed alone keeps any carriage return at the end of each line, which
        // both patterns tolerate.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (!header.match(lines[i]).hasMatch())
                continue;
            // i += 2 skips the header and the alignment row beneath it. The table ends at the
            // first line not starting with |. The outer ++i then steps past that line, which
            // cannot be a header since it lacks the leading |.
            for (i += 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
                const QRegularExpressionMatch m = row.match(lines[i]);
                // A row without backticked cells stops this page at once, reporting the 1-based
                // line number.
                ASSERT_TRUE(m.hasMatch()) << page.toStdString() << ':' << i + 1 << ": " << lines[i].toStdString();
                // A | inside a Markdown table cell must be written \|, so the escape is undone
                // before calculating. A determinant such as |[[1,2],[3,4]]| appears escaped on a
                // page.
                const QString typed = m.captured(1).replace(QStringLiteral("\\|"), QStringLiteral("|"));
                const QString expected = m.captured(2).replace(QStringLiteral("\\|"), QStringLiteral("|"));
                // Each row starts from fresh variables with the same mode and options as
                // readmeCases, so a row may assign letters freely.
                resetVariables();
                const Shown shown = calculate(typed, infix(1, 0), windowDefaults());
                EXPECT_EQ(shown.lines.join(" | ").toStdString(), expected.toStdString())
                    << page.toStdString() << ':' << i + 1 << ": " << typed.toStdString();
                ++rows;
            }
        }
    }
    resetVariables();
    // The lower bound catches a renamed header or a moved page, which would otherwise let the test
    // pass with nothing checked.
    EXPECT_GE(rows, 9) << "the tables of worked examples were not found";
}

// Leaves precision and grouping at their initial values, so the wide parts below show every digit
// without separators.
DisplayOptions mixed()
{
    return with([](DisplayOptions &o) { o.mixed = true; });
}

// The whole part and the remainder of a mixed fraction are exact for parts
// up to 2^212, where a rounded quotient showed one more whole and a negative
// remainder.
const Case mixedCases[] = {
    {"near_2_212_remainder_b_minus_1",
     "6582018229284824168619876730229402018200045270830882594729367007:472807918665092487974953296",
     "13921125195762877170680411483439626597:472807918665092487974953295:472807918665092487974953296", infix(),
     mixed()},
    {"near_2_212_remainder_b_minus_2",
     "2419956226875080712931946451331901365914191393944298697068773655:317922788259213665130162377",
     "7611773412423663787690756875377970640:317922788259213665130162375:317922788259213665130162377", infix(),
     mixed()},
    {"near_2_212_wide_whole_part",
     "5754367825295618687488539421679601845301940552089971385349041750:375858805167638798303",
     "15309918900873114521900807740149261796270216:375858805167638798302:375858805167638798303", infix(), mixed()},
    {"near_2_212_102_bit_denominator",
     "5181736012750672616642105971437080932149950342449089700014654875:1536460265835386172852354743772",
     "3372515468164951097389049662073232:1536460265835386172852354743771:1536460265835386172852354743772", infix(),
     mixed()},
    {"largest_part_over_two", "6582018229284824168619876730229402019930943462534319453394436095:2",
     "3291009114642412084309938365114701009965471731267159726697218047:1:2", infix(), mixed()},
    {"remainder_one_near_2_212",
     "6582018229284824168619876730219088261465238170622978152967913330:835399906767814941539507585021",
     "7878883126466739130175584049321349:1:835399906767814941539507585021", infix(), mixed()},
};
// Traced example: largest_part_over_two has an odd numerator N over 2, which shows as (N−1)/2
// wholes with remainder 1 over 2. Each remainder stays below its denominator and never goes
// negative, as in remainder_b_minus_1.
INSTANTIATE_TEST_SUITE_P(MixedForm, Calculation, ::testing::ValuesIn(mixedCases), caseName);

// A failed parse counts as a failed calculation, and so does one that a
// stopped watch cancels; errors of statements do not.
TEST(Evaluate, ReportsWhetherItShowedAnError)
{
    // The expected text comes after succeeded, so each case shows both the flag and the lines it
    // implies.
    const struct {
        const char *text;
        bool stopped;  // the evaluation watch has stopped the work already
        bool succeeded;
        const char *shown;
    } cases[] = {
        {"1+", false, false, invalid},
        {"dot(1, 2)", false, true, "ERROR: Invalid Type"},
        {"1; 2", false, true, "1. | 2."},
        {"1; 2", true, false, "ERROR: Cancelled"},
        {"a = 2", true, false, "ERROR: Cancelled"},
    };
    for (const auto &c : cases) {
        resetVariables();
        if (c.stopped) {
            // The watch callback answers true, and checkEvaluationWatch is called once so the stop
            // is already in effect when calculate starts. Both a plain list and an assignment then
            // show only Cancelled.
            setEvaluationWatch([] { return true; });
            checkEvaluationWatch();
        }
        // {} gives brace-initialised modes and default display options, as in the Case defaults.
        const Shown shown = calculate(c.text, {});
        // Cleared straight after calculate and before any expectation, so a failing check cannot
        // leave a stopped watch for the next case or later tests.
        setEvaluationWatch(nullptr);
        // Only a rejected parse or a cancellation gives false. An error value such as Invalid Type
        // still counts as success.
        EXPECT_EQ(shown.succeeded, c.succeeded) << c.text << (c.stopped ? " stopped" : "");
        EXPECT_EQ(shown.lines.join(" | ").toStdString(), c.shown) << c.text << (c.stopped ? " stopped" : "");
    }
    resetVariables();
}

// The definition of an assignment is its own right-hand side, as typed.
TEST(Evaluate, StoresEachAssignmentsOwnDefinition)
{
    resetVariables();
    // Definitions are keyed by lowercase letter though A, B and C were typed. B's text loses the
    // spaces around it but keeps those inside it, and × stays as typed.
    calculate(QString::fromUtf8("A=1; B =  A*2 ;C=[1,2,3]×[3,4,5]"), {});
    EXPECT_EQ(valueTexts['a'], u"1");
    EXPECT_EQ(valueTexts['b'], u"A*2");
    EXPECT_EQ(valueTexts['c'], u"[1,2,3]×[3,4,5]");
    // In a chain, x's definition is everything right of its own =, including the assignment to y.
    calculate("x = y = 2 + 3", {});
    EXPECT_EQ(valueTexts['x'], u"y = 2 + 3");
    EXPECT_EQ(valueTexts['y'], u"2 + 3");
    resetVariables();
}

// The special symbols travel as the bytes 0x80 to 0x89 and come back.
TEST(LexerText, MapsTheSpecialSymbols)
{
    const QString symbols = QString::fromUtf8("π\u0435∕√×∙°αβγ");
    EXPECT_EQ(toLexerText(symbols), "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89");
    EXPECT_EQ(fromLexerText(toLexerText(symbols)), symbols);
    // Latin-1 characters pass as their own byte, é as 0xE9, while € becomes 0. The length 3 is
    // given because the const char* constructor would stop at the embedded 0.
    EXPECT_EQ(toLexerText(QString::fromUtf8("aé€")), std::string("a\xe9\0", 3));
    // A character outside the Basic Multilingual Plane is two UTF-16 units in a QString, and each
    // unit becomes its own 0 byte.
    EXPECT_EQ(toLexerText(QString::fromUtf8("\U0001F600")), std::string(2, '\0'));
}

// The control characters U+0080 to U+0089 share their codes with the symbols'
// bytes; pasted into a line they end the input instead of becoming symbols.
TEST(LexerText, ControlCharactersAreNoSymbols)
{
    // Each of these control characters becomes 0 rather than its symbol byte, so nothing after it
    // is read as part of the calculation.
    for (char16_t unit = 0x80; unit <= 0x89; ++unit) {
        const QString text = QStringLiteral("2") + QChar(unit) + QStringLiteral("3");
        // The literal is split as "2\0" "3" so the 3 is not read as part of an octal escape \03.
        EXPECT_EQ(toLexerText(text), std::string("2\0" "3", 3)) << int(unit);
    }
    // 0x8A, just past the symbol range, passes through as its own byte.
    EXPECT_EQ(toLexerText(QString(QChar(0x8A))), "\x8A");
    // «2×3» with U+0084 in place of the multiplication sign is no calculation.
    EXPECT_EQ(calculate(QStringLiteral("2") + QChar(0x84) + QStringLiteral("3"), {}).last(),
              "ERROR: Invalid Statement");
}

}  // namespace
