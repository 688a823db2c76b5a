// The digits a user sees where the exact result is a whole number, a
// closed form or the value of data far from where a double keeps its digits:
// exact angles in degrees and grads, the integer operators on integers past
// 2^53, products through an underflow, negative powers of small numbers and
// the statistics of data at the edges. Each expected text is the exact value
// of the typed calculation (mpmath at 1000 bits, Python's integers and
// fractions) in the calculator's layout.
#include "tests/language/shown_digits_case.h"

namespace {

using Case = DigitsCase;
class RightDigits : public DigitsTest {};

TEST_P(RightDigits, AsReference)
{
    EXPECT_EQ(shownFor(GetParam()), std::string(GetParam().shown));
}

// In degrees and grads the angles of closed-form sines and tangents (the
// multiples of 15 degrees: sin 30 = 1/2, tan 60 = √3) are exact both ways: the
// inverse functions give the whole angle, not a value just below it, for
// arguments that are the closed form to within their last bits, and the
// forward functions give the closed form. Arguments near such a value, but
// not at it, keep their own angle; radians are as they were. References:
// mpmath at 1000 bits.
const Case exactAnglesCases[] = {
    {"floors_of_exact_angles_degrees",
     "floor(asin(1)); floor(atan(1)); floor(acos(-1)); floor(acos(0.5)); floor(asin(-0.5))",
     "90. | 45. | 180. | 60. | -30.", 0, 30},
    {"floors_of_exact_angles_grads",
     "floor(asin(1)); floor(atan(1)); floor(acos(-1)); floor(acos(0.5)); floor(atan(-1))",
     "100. | 50. | 200. | 66. | -50.", 2, 30},
    {"inverse_at_exact_angles_degrees",
     "asin(1) - 90; atan2(1, 1) - 45; acos(-0.5) - 120; atan(-1) + 45",
     "0. | 0. | 0. | 0.", 0, 60},
    {"inverse_at_closed_forms_degrees",
     "asin(sqrt(2)/2); acos(sqrt(3)/2); atan(sqrt(3)); atan(1/sqrt(3)); acos(-sqrt(2)/2); "
     "asin((sqrt(6)-sqrt(2))/4); atan(2+sqrt(3))",
     "45. | 30. | 60. | 30. | 135. | 15. | 75.", 0, 60},
    {"atan2_in_every_quadrant_degrees",
     "atan2(-1, -sqrt(3)); atan2(sqrt(3), -1); atan2(-sqrt(3), 1); atan2(1, sqrt(3)); atan2(-2, 0); "
     "atan2(0, -3)",
     "-150. | 120. | -60. | 30. | -90. | 180.", 0, 60},
    {"inverse_at_closed_forms_grads",
     "asin(sqrt(2)/2) - 50; atan(sqrt(3)) - 200/3; acos(-0.5) - 400/3; atan2(-1, -1) + 150",
     "0. | 0. | 0. | 0.", 2, 60},
    {"polar_at_closed_forms",
     "polar([1, sqrt(3)]); polar([-1, 1])",
     "[2., 60.] | [1.41421356237309504880168872421, 135.]", 0, 30},
    {"rectangular_at_closed_forms_degrees",
     "rectangular([2, 60]) - [1, 0]; rectangular([2, 210]) + [0, 1]",
     "[0., 1.73205080756887729352744634151] | [-1.73205080756887729352744634151, 0.]", 0, 30},
    {"rectangular_at_closed_forms_grads",
     "rectangular([2, 200/3]) - [1, 0]; rectangular([4, -50])",
     "[0., 1.73205080756887729352744634151] | "
     "[2.82842712474619009760337744842, -2.82842712474619009760337744842]", 2, 30},
    {"compared_with_exact_angles_degrees",
     "asin(1) == 90; atan2(1, 1) == 45; sin(30) == 0.5; cos(60) == 0.5; sin(-210) == 0.5; "
     "cos(240) == -0.5; asin(sin(45)) == 45; atan(tan(60)) == 60; acos(cos(165)) == 165",
     "1. | 1. | 1. | 1. | 1. | 1. | 1. | 1. | 1.", 0, 30},
    {"compared_with_exact_angles_grads",
     "asin(1) == 100; atan2(1, -1) == 150; sin(100/3) == 0.5; cos(200/3) == 0.5; asin(0.5) == 100/3; "
     "atan(tan(50/3)) == 50/3",
     "1. | 1. | 1. | 1. | 1. | 1.", 2, 30},
    {"near_exact_angles_degrees",
     "asin(0.5 + 1e-40); atan(1 + 2^(-150)); asin(sqrt(3)/2 - 1e-50)",
     "30.0000000000000000000000000000000000000066159467450615045941 | "
     "45.0000000000000000000000000000000000000000000200721219609939 | "
     "59.9999999999999999999999999999999999999999999999988540844097", 0, 60},
    {"near_exact_angles_grads",
     "acos(1 - 1e-60); asin(-1 + 1e-40); atan2(1, 1 + 1e-30)",
     "9.00316316157106069555199191007e-29 | -99.9999999999999999990996836838 | 50.", 2, 30},
    {"closed_forms_in_degrees_at_60",
     "sin(45); cos(30); tan(60); tan(-15); sin(75)",
     "0.70710678118654752440084436210484903928483593768847403658834 | "
     "0.866025403784438646763723170752936183471402626905190314027903 | "
     "1.73205080756887729352744634150587236694280525381038062805581 | "
     "-0.267949192431122706472553658494127633057194746189619371944193 | "
     "0.965925826289068286749743199728897367633904839008404550402343", 0, 60},
    {"radians_unchanged",
     "4*atan(1) - pi; asin(1)*2 - pi; atan2(1, -1); acos(0.5)",
     "0. | 0. | 2.35619449019234492884698253745962716314787704953132936573121 | "
     "1.04719755119659774615421446109316762806572313312503527365831", 1, 60},
};
INSTANTIATE_TEST_SUITE_P(ExactAngles, RightDigits,
                         ::testing::ValuesIn(exactAnglesCases), digitsCaseName);

// The integer operators take the whole integer a real or a fraction holds,
// every part of it, not its leading double; one outside the 64-bit range (or
// undefined, or over 0) is "Out of Range". References: Python's integers.
const Case wholeIntegerOperandsCases[] = {
    {"integer_operators_past_2_to_the_53",
     "123456789012345678 mod 1000; 123456789012345678 or 0; 9007199254740993 mod 2; "
     "9223372036854775807 mod 10; not 123456789012345678",
     "678. | 123456789012345678. | 1. | 7. | -123456789012345679.", 1, 30},
    {"integer_operators_of_fractions_and_halves",
     "123456789012345678:1 mod 1000; 246913578024691357:2 mod 1000; -123456789012345678.5 mod 1000; "
     "9007199254740993 xor 1; 9007199254740993 and 255",
     "678. | 678. | -678. | 9007199254740992. | 1.", 1, 30},
    {"shifts_of_wide_integers",
     "4611686018427387905 << 1; -9223372036854775807 >> 1; [123456789012345678, 9007199254740993] mod 1000",
     "-9223372036854775806. | -4611686018427387904. | [678., 993.]", 1, 30},
    {"smallest_integer_fits",
     "-9223372036854775808 or 0",
     "-9223372036854775808.", 1, 30},
    {"out_of_range_largest_plus_one",
     "9223372036854775808 or 0",
     "ERROR: Out of Range", 1, 30},
    {"out_of_range_below_the_smallest",
     "-9223372036854775809 and 1",
     "ERROR: Out of Range", 1, 30},
    {"out_of_range_huge",
     "1e300 or 0",
     "ERROR: Out of Range", 1, 30},
    {"out_of_range_undefined",
     "not acos(2)",
     "ERROR: Out of Range", 1, 30},
    {"out_of_range_over_zero",
     "1:0 xor 0",
     "ERROR: Out of Range", 1, 30},
    {"out_of_range_shift_of_huge",
     "1 << 2^64",
     "ERROR: Out of Range", 1, 30},
};
INSTANTIATE_TEST_SUITE_P(WholeIntegerOperands, RightDigits,
                         ::testing::ValuesIn(wholeIntegerOperandsCases), digitsCaseName);

// A product whose running value passes below the reals that hold all their
// digits and comes back (a fraction or integer after the underflow turned the
// real 0 into an exact 0) is taken again with an exponent of its own, for
// each column of vectors too. References: Python's fractions.
const Case productsThroughAnUnderflowCases[] = {
    {"product_through_an_underflow_with_a_fraction",
     "product([1e-200, 1e-200, 1e300, 1:2])",
     "5.e-101", 1, 30},
    {"product_through_an_underflow_with_an_integer",
     "product([1e-200, 3, 1e-200, 1e300])",
     "3.e-100", 1, 30},
    {"product_through_an_underflow_at_60",
     "product([3e-160, 7:3, 2e-160, 1e300, 5])",
     "7.e-19", 1, 60},
    {"column_products_through_an_underflow",
     "product([[1e-200, 1], [1e-200, 2], [1e300, 3]]); product([[3e-160, 1:2], [2e-160, 2], [1e300, 3:4]])",
     "[1.e-100, 6.] | [6.e-20, 3:4]", 1, 30},
    {"nested_column_products_through_an_underflow",
     "product([[1e-200, [1e-200, 1]], [1e-200, [1e-200, 2]], [1e300, [1e300, 3]]])",
     "[1.e-100, [1.e-100, 6.]]", 1, 30},
};
INSTANTIATE_TEST_SUITE_P(ProductsThroughAnUnderflow, RightDigits,
                         ::testing::ValuesIn(productsThroughAnUnderflowCases), digitsCaseName);

// The reciprocal of a power below the reals that hold all their digits
// carried its lost digits up: such negative powers are built with their power
// of two kept apart. References: mpmath at 1000 bits.
const Case negativePowersOfSmallNumbersCases[] = {
    {"negative_powers_of_small_numbers",
     "1e-15^(-20); (1:1000000000000000)^(-20); (-3e-14)^(-21); 2e-9^(-30)",
     "1.e300 | 1.e300 | -9.55990663597480437774085743747e283 | 9.31322574615478515625e260", 1, 30},
    {"negative_powers_of_small_numbers_at_60",
     "1e-13^(-20); 7e-12^(-25); (1:3)^(-600); 1e-5^(-50)",
     "1.e260 | 7.45673998583735883760911972734185348885333910157953358481279e278 | "
     "1.87392770388479398867540199203581234243084690309927815579669e286 | 1.e250", 1, 60},
};
INSTANTIATE_TEST_SUITE_P(NegativePowersOfSmallNumbers, RightDigits,
                         ::testing::ValuesIn(negativePowersOfSmallNumbersCases), digitsCaseName);

// The correlation of data near the bottom of the range, whose square lies
// among the subnormals, and the intercept of data whose whole slope times a
// fraction mean is a fraction beside a real: every shown digit is the exact
// value of the data held (Python's fractions and mpmath; the first case's data
// holds fewer digits than typed, and its reference is of the data held).
const Case statisticsAtTheEdgesCases[] = {
    {"correlation_near_the_bottom_of_the_range",
     "correlation([[4.210e-162, 5.986e-162], [-2.868e-162, -6.34e-307], [8.295e-300, 9.424e-310], "
     "[3.379e-315, 4.883e-315], [7.418e-310, -1:3], [8.905e-320, 7.781e-300], [-7.270e-307, 6.584e-200], "
     "[2.31e-320, 1:3]])",
     "-1.03418723891008650624746217527e-148", 1, 30},
    {"correlation_of_powers_of_two_near_the_bottom",
     "correlation([[2^(-540), 1:3], [2^(-540), -1:3], [3*2^(-540), 5*2^(-540)], "
     "[-4*2^(-540), 7*2^(-540)]])",
     "-1.82333592038272549112842292692e-162", 1, 30},
    {"correlation_of_powers_of_two_near_the_bottom_at_60",
     "correlation([[2^(-540), 1:3], [2^(-540), -1:3], [3*2^(-540), 5*2^(-540)], "
     "[-4*2^(-540), 7*2^(-540)]])",
     "-1.82333592038272549112842292691700841003561384573290042942144e-162", 1, 60},
    {"alpha_of_a_whole_slope_and_fractions_at_60",
     "alpha([[891:30, 17575.3], [2.222e18, 1286538000000000000379.0]]); alpha([[-278:70, 34283:70], "
     "[9.457e6, -576876752.5]])",
     "379. | 247.5", 1, 60},
    {"alpha_of_a_whole_slope_and_a_third_at_60",
     "alpha([[1:3, 1.25], [2000000000000000000, 6000000000000000000.25]])",
     "0.25", 1, 60},
};
INSTANTIATE_TEST_SUITE_P(StatisticsAtTheEdges, RightDigits,
                         ::testing::ValuesIn(statisticsAtTheEdgesCases), digitsCaseName);

} // namespace
