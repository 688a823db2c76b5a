// The digits a user sees for functions where a careless evaluation loses
// them: circular functions of large arguments, whole multiples of a right
// angle in degrees and grads, functions next to their zeros, powers at the
// bottom of the range, lengths of huge and tiny vectors, the spread of
// equal values, the least-squares line and sums that overflow on their way. Each expected text is the exact value (MPFR at 400 bits, or
// mpmath) of the function of the number that `floating` holds for the typed
// literal, in the calculator's layout.
#include "tests/language/shown_digits_case.h"

namespace {

using Case = DigitsCase;
class ShownDigits : public DigitsTest {};

TEST_P(ShownDigits, AsMpfr)
{
    EXPECT_EQ(shownFor(GetParam()), std::string(GetParam().shown));
}

const Case cases[] = {
    // The reduction by a rounded 2pi left nothing of these.
    // 1e300 is held as the quad-double nearest to it.
    {"sin_1e300", "sin(1e300)", "-0.657042997349480893400200922252", 1, 30},
    {"sin_1e300_at_60", "sin(1e300)", "-0.657042997349480893400200922251751784286091348168199463404414", 1, 60},
    // Degrees and grads are reduced by whole and quarter turns in their own
    // unit: a whole right angle gives the exact value.
    {"cos_270_degrees", "cos(270)", "0.", 0, 30},
    {"sin_180_degrees", "sin(180)", "0.", 0, 30},
    {"cos_90_degrees", "cos(90)", "0.", 0, 60},
    {"tan_45_degrees", "tan(45); tan(225); tan(-135)", "1. | 1. | 1.", 0, 60},
    {"right_angles_of_a_vector", "cos([90, 270, 450]); sin([180, -180, 1:1])", "[0., 0., 0.] | [0., 0., 0.0174524064372835128194189785163]", 0, 30},
    // rectangular takes whole turns off its angle before the conversion too.
    {"rectangular_1e22_degrees", "rectangular([2, 1e22])",
     "[0.347296355333860697703433253539, -1.96961550602441611873348604918]", 0, 30},
    {"rectangular_1e22_grads", "rectangular([2, 1e22])", "[2., 0.]", 2, 30},
    // A whole odd right angle is a pole of the tangent: no value.
    {"tan_90_degrees", "tan(90); tan(-270)", "NAN | NAN", 0, 30},
    {"cos_100_grads", "cos(100); sin(200); tan(50)", "0. | 0. | 1.", 2, 30},
    // 1e22 is 280 modulo 360.
    {"sin_1e22_degrees", "sin(1e22)", "-0.98480775301220805936674302459", 0, 30},
    // Below the normal range a value holds fewer digits, and only those show.
    {"product_below_the_normal_range", "1e-160*1e-160", "1.e-320", 1, 30},
    {"quotient_near_the_bottom", "1e-300/7; 1e-310/7", "1.4285714285714285714e-301 | 1.428571429e-311", 1, 60},
    // Next to their zeros the functions are right relative to the result.
    {"ln_near_1_at_60", "ln(1.000000000001)", "9.99999999999500000000000333333333333083333333333533340414074e-13", 1, 60},
    {"log_near_1_at_60", "log(1.000000000001)", "4.34294481903034680410177437767606818810307633163099578205304e-13", 1, 60},
    {"asinh_small_at_60", "asinh(1e-17)", "9.99999999999999999999999999999999983333333333333333333333333e-18", 1, 60},
    {"atanh_small_at_60", "atanh(1e-20)", "1.00000000000000000000000000000000000000003333333333333333333e-20", 1, 60},
    {"acosh_near_1_at_60", "acosh(1.00000000000000000001)", "1.4142135623730950488005102129077204993623397864238708184659e-10", 1, 60},
};

INSTANTIATE_TEST_SUITE_P(Functions, ShownDigits, ::testing::ValuesIn(cases), digitsCaseName);

// Powers and exponentials at the bottom of the range. A power whose way
// passes the top of the range still gives what the type holds; a result
// below the normal range is a multiple of 2^-1074 and shows only the digits
// it holds, or is 0 where no held value shows its first digit (3.4993e-324
// lies between 0 and 4.94e-324, 9.0e-324 between 4.94e-324 and 9.88e-324).
const Case bottomCases[] = {
    {"power_of_two_at_the_bottom", "2^(-1074)", "5.e-324", 1, 30},
    {"power_of_two_above_the_bottom", "2^(-1073); (-2)^(-1073)", "1.e-323 | -1.e-323", 1, 30},
    {"power_of_ten_at_the_bottom", "10^(-323)", "1.e-323", 1, 30},
    {"power_of_ten_below_normal", "10^(-310)", "1.e-310", 1, 30},
    {"power_of_seven_below_normal", "7^(-380)", "7.e-322", 1, 30},
    {"power_of_two_with_two_digits", "2^(-1060)", "8.1e-320", 1, 30},
    {"power_of_a_half", "0.5^1030", "8.6916947598e-311", 1, 30},
    {"power_just_below_normal", "1.5^(-1750)", "6.923036997833e-309", 1, 30},
    {"power_of_a_negative_base", "(-3)^(-645)", "-1.806303426697e-308", 1, 30},
    {"power_between_the_two_smallest", "0.9^7060", "0.", 1, 30},
    {"exp_between_zero_and_the_smallest", "exp(-744.785)", "0.", 1, 30},
    {"exp_at_the_smallest", "exp(-744.44)", "5.e-324", 1, 30},
    {"exp_near_the_bottom", "exp(-740)", "4.e-322", 1, 30},
    {"root_between_zero_and_the_smallest", "2^(-1074.5)", "0.", 1, 30},
};
INSTANTIATE_TEST_SUITE_P(BottomOfTheRange, ShownDigits, ::testing::ValuesIn(bottomCases), digitsCaseName);

// The length of a vector and the polar radius of huge or tiny coordinates,
// whose squares leave the range of a double.
const Case lengthCases[] = {
    {"length_huge", "|[3e200, 4e200]|", "5.e200", 0, 30},
    {"length_tiny", "|[3e-200, 4e-200]|", "5.e-200", 0, 30},
    {"length_near_the_top", "|[1e308, 1e308]|", "1.41421356237309504880168872421e308", 0, 30},
    {"length_of_three", "|[-3e200, 4e200, 12e200]|", "1.3e201", 0, 30},
    // Squares near 1e-300 have lost their lower parts to the bottom of the range.
    {"length_tiny_at_60", "|[1e-150, 2e-150]|", "2.2360679774997896964091736687312762354406183596115257242709e-150", 0, 60},
    {"polar_huge", "polar([3e200, 4e200])", "[5.e200, 53.1301023541559787031443874409]", 0, 30},
    {"polar_tiny", "polar([6.2e-271, 0])", "[6.2e-271, 0.]", 0, 30},
    {"polar_tiny_at_60", "polar([1e-170, -1e-170])",
     "[1.41421356237309504880168872420969807856967187537694807317668e-170, -45.]", 0, 60},
};
INSTANTIATE_TEST_SUITE_P(Lengths, ShownDigits, ::testing::ValuesIn(lengthCases), digitsCaseName);

// Values that are all equal deviate from their mean by nothing: their spread
// is exactly zero, not the noise of a rounded mean.
const Case equalValueCases[] = {
    {"variance_of_equal_values", "variance([-471.3, -471.3, -471.3])", "0.", 1, 30},
    {"variancemle_of_equal_values", "variancemle([-471.3, -471.3, -471.3])", "0.", 1, 30},
    {"variance_of_equal_huge_values", "variance([1e300/7, 1e300/7, 1e300/7])", "0.", 1, 30},
    {"variance_of_equal_columns", "variance([[-471.3, 0.3], [-471.3, 0.3], [-471.3, 0.3]])", "[0., 0.]", 1, 30},
    {"covariance_of_equal_pairs", "covariance([[-471.3, -471.3], [-471.3, -471.3], [-471.3, -471.3]])", "0.", 1, 30},
    {"covariance_of_a_level_line", "covariance([[1, -471.3], [2, -471.3], [4, -471.3]])", "0.", 1, 30},
    {"variance_of_unequal_values", "variance([-471.3, -471.3, -471.2])", "0.00333333333333333333333333333333", 1, 30},
};
INSTANTIATE_TEST_SUITE_P(EqualValues, ShownDigits, ::testing::ValuesIn(equalValueCases), digitsCaseName);

// The least-squares line and the correlation, worked out from deviations:
// undefined where all x (or, for the correlation, all y) are equal, within
// [-1, 1], and keeping the digits of data far from 0. The 60-digit rows are
// ordinary data whose last dozen digits the sums of squares lost.
const Case lineCases[] = {
    {"beta_of_equal_x", "beta([[0.3, 1], [0.3, 2], [0.3, 4], [0.3, 3]])", "NAN", 1, 30},
    {"alpha_of_equal_x", "alpha([[3.0e-9, 5], [3.0e-9, 5], [3.0e-9, 5], [3.0e-9, 5], [3.0e-9, 5]])", "NAN", 1, 30},
    {"correlation_of_eleven_equal_points",
     "correlation([[-471.3, 0.7], [-471.3, 0.7], [-471.3, 0.7], [-471.3, 0.7], [-471.3, 0.7], [-471.3, 0.7], "
     "[-471.3, 0.7], [-471.3, 0.7], [-471.3, 0.7], [-471.3, 0.7], [-471.3, 0.7]])",
     "NAN", 1, 30},
    {"correlation_of_five_equal_points", "correlation([[1.1, 2.2], [1.1, 2.2], [1.1, 2.2], [1.1, 2.2], [1.1, 2.2]])",
     "NAN", 1, 30},
    {"correlation_of_equal_x", "correlation([[-471.3, 1], [-471.3, 2], [-471.3, 4]])", "NAN", 1, 30},
    {"beta_far_from_zero",
     "beta([[100000000000000000000.1, 1], [100000000000000000000.2, 2], [100000000000000000000.3, 4]])", "15.", 1, 30},
    {"alpha_far_from_zero",
     "alpha([[100000000000000000000.1, 1], [100000000000000000000.2, 2], [100000000000000000000.3, 4]])",
     "-1500000000000000000000.66666667", 1, 30},
    {"correlation_far_from_zero",
     "correlation([[100000000000000000000.1, 1], [100000000000000000000.2, 2], [100000000000000000000.3, 4]])",
     "0.98198050606196571569743868437", 1, 30},
    {"beta_at_60", "beta([[107.558, -70.518], [107.57, -75.4847]])",
     "-413.891666666666666666666666666666666666666666666666666666667", 1, 60},
    {"alpha_at_60", "alpha([[107.558, -70.518], [107.57, -75.4847]])",
     "44446.8418833333333333333333333333333333333333333333333333333", 1, 60},
    {"correlation_at_60", "correlation([[291.01, -461.568], [291, -498.95], [290.996, -343.5], [291.005, -400]])",
     "-0.445125069136226373823358534668052493507623897327827796030567", 1, 60},
    {"correlation_of_two_points_at_60", "correlation([[99.4, -248.2], [99.265, -248.14]])", "-1.", 1, 60},
    {"correlation_not_below_minus_one", "correlation([[99.4, -248.2], [99.265, -248.14]]) >= -1", "1.", 1, 30},
};
INSTANTIATE_TEST_SUITE_P(LeastSquaresLine, ShownDigits, ::testing::ValuesIn(lineCases), digitsCaseName);

// Sums that leave the range of a double on their way to a result that it
// holds, and differences of 64-bit integers that would wrap around.
const Case wayCases[] = {
    {"mean_of_two_huge", "mean([1e308, 1e308])", "1.e308", 1, 30},
    {"mean_of_three_huge", "mean([1e308, 1e308, -1e308])", "3.33333333333333333333333333333e307", 1, 30},
    {"sum_near_the_top", "sum([1e308, 1e308, -1e308])", "1.e308", 1, 30},
    {"variancemle_near_the_top", "variancemle([0, 2e154])", "1.e308", 1, 30},
    {"variance_near_the_top", "variance([0, 2e154, 1e154])", "1.e308", 1, 30},
    {"covariance_near_the_top", "covariance([[0, 0], [2e154, 2e154], [1e154, 1e154]])", "1.e308", 1, 30},
    {"correlation_of_huge_x", "correlation([[1e200, 1], [2e200, 2], [4e200, 3]])", "0.98198050606196571569743868437",
     1, 30},
    {"beta_of_tiny_x", "beta([[1e-200, 1], [2e-200, 2], [4e-200, 3]])", "6.42857142857142857142857142857e199", 1, 30},
    {"alpha_of_tiny_x", "alpha([[1e-200, 1], [2e-200, 2], [4e-200, 3]])", "0.5", 1, 30},
    {"length_huge_with_a_fraction", "|[3e200, 4e200, 1:2]|", "5.e200", 0, 30},
    {"length_tiny_with_a_fraction", "|[3e-200, 4e-200, 0:5]|", "5.e-200", 0, 30},
    {"variance_of_wide_integers", "variance([(9000000000000000000 or 0), (-9000000000000000000 or 0)])", "1.62e38", 1,
     30},
    {"covariance_of_wide_integers", "covariance([[(9000000000000000000 or 0), 1], [(-9000000000000000000 or 0), -1]])",
     "18000000000000000000.", 1, 30},
    {"length_of_wide_integers", "|[(3037000500 or 0), 0]|", "3037000500.", 0, 30},
};
INSTANTIATE_TEST_SUITE_P(SumsOnTheirWay, ShownDigits, ::testing::ValuesIn(wayCases), digitsCaseName);

// Data of mixed kinds, data at either end of the range and products on
// their way out of it: the power of two that scales the data is chosen from
// every value, whatever its kind; the line's intercept is worked out on the
// scaled data; products and sums of products keep an exponent of their own
// where a real's range ends; each column of nested data is scaled by itself.
const Case endsCases[] = {
    {"variance_of_a_tiny_real_and_a_fraction", "variance([1e-200, 1:2])", "0.125", 1, 30},
    {"variancemle_of_a_tiny_real_and_fractions", "variancemle([1e-250, 1:3, 2])", "0.765432098765432098765432098765", 1, 30},
    {"beta_of_a_tiny_real_and_a_fraction", "beta([[1e-200, 1], [1:2, 2]])", "2.", 1, 30},
    {"alpha_of_a_tiny_real_and_a_fraction", "alpha([[1e-200, 1], [1:2, 2], [3, 1:3]])", "1.53763440860215053763440860215", 1, 30},
    {"covariance_of_tiny_reals_and_fractions", "covariance([[1e-300, 1e-300], [1:2, 1:3]])", "0.0833333333333333333333333333333", 1, 30},
    {"correlation_of_tiny_reals_and_fractions", "correlation([[1e-300, 2], [1:2, 1:3], [2, 1e-250]])", "-0.797016770218748633272047790343", 1, 30},
    {"alpha_of_subnormal_x", "alpha([[1e-310, 1], [2e-310, 3], [4e-310, 4]])", "0.5", 1, 30},
    {"alpha_of_subnormal_x_unevenly", "alpha([[1e-310, 1], [3e-310, 3], [7e-310, 4]])", "0.964285714285714285714285714286", 1, 30},
    {"alpha_of_a_huge_and_a_small_x", "alpha([[5, 0.125], [8.9e307, 2]])", "0.125", 1, 30},
    // An intercept far below the terms it is the difference of, exact.
    {"alpha_of_a_huge_point_and_a_small_one", "alpha([[1.7e308, 1.7e308], [5, 2]])", "-3.", 1, 30},
    {"alpha_far_from_zero_at_60",
     "alpha([[100000000000000000000.1, 1], [100000000000000000000.2, 2], [100000000000000000000.3, 4]])",
     "-1500000000000000000000.66666666666666666666666666698027105932", 1, 60},
    {"alpha_of_exactly_held_data_far_from_zero_at_60",
     "alpha([[100000000000000000001, 3], [100000000000000000002, 5], [100000000000000000004, 4], "
     "[100000000000000000000.5, 1.75]])",
     "-56956521739130434780.2391304347826086956521739130434782608696", 1, 60},
    {"alpha_of_a_line_through_near_the_origin_at_60",
     "alpha([[100000000000000000000, 100000000000000000000.5], [100000000010000000000, 100000000010000000000], "
     "[100000000030000000000, 100000000030000000000.25]])",
     "535714286.035714285714285714285714285714285714285714285714286", 1, 60},
    {"alpha_of_quarters_far_from_zero_at_60",
     "alpha([[100000000000000000000.25, 0.125], [100000000000000000001.5, -2.5], [100000000000000000003, 2.25]])",
     "-85164835164835164836.5549450549450549450549450549450549450549", 1, 60},
    {"alpha_far_from_zero_of_mixed_kinds", "alpha([[-5, -3:5], [999e200, 720e120], [48:39, 602], [-168, 384e10], [257, -16:45]])",
     "960000000150.261111111111111111", 1, 30},
    {"alpha_of_huge_y_and_mixed_kinds", "alpha([[11:23, 121e-300], [135, 43:19], [624e120, 984e250], [36:10, 22:28]])",
     "-7.31052396878483835005574136009e131", 1, 30},
    {"alpha_of_huge_x_and_small_y", "alpha([[1e300, 1], [3e300, 2], [2e300, 4]])", "1.33333333333333333333333333333", 1, 30},
    {"product_over_the_top_on_its_way", "product([1e200, 1e200, 1e-200])", "1.e200", 1, 30},
    {"product_under_the_bottom_on_its_way", "product([1e-200, 1e-200, 1e200])", "1.e-200", 1, 30},
    {"product_with_a_fraction_over_the_top", "product([1e250, 1:3, 1e250, 1e-250])", "3.33333333333333333333333333333e249", 1, 30},
    {"sumxy_over_the_top_on_its_way", "sumxy([[1e200, 1e200], [1e200, -1e200], [1, 1]])", "1.", 1, 30},
    {"sumxy_of_huge_products", "sumxy([[1e200, 3e200], [2e-200, 1e-100], [1e200, -3e200], [7, 1:2]])", "3.5", 1, 30},
    {"mean_of_huge_columns", "mean([[1e308, 1], [1e308, 2]])", "[1.e308, 1.5]", 1, 30},
    {"sum_of_columns_over_the_top_on_its_way", "sum([[1e308, 1], [1e308, 2], [-1e308, 1:2]])", "[1.e308, 7:2]", 1, 30},
    {"variance_of_huge_columns", "variance([[1e200, 1], [3e200, 2], [2e200, 4]])", "[NAN, 2.33333333333333333333333333333]", 1, 30},
    {"variancemle_of_columns_near_the_top", "variancemle([[1e154, 1], [-1e154, 2]])", "[1.e308, 0.25]", 1, 30},
    {"product_of_huge_columns", "product([[1e200, 1], [1e200, 2], [1e-200, 3]])", "[1.e200, 6.]", 1, 30},
    // Products and quotients of numbers next to the largest double, whose
    // halves in the exact product passed it.
    {"products_next_to_the_largest_double",
     "1.79769313486231e308*1; 1.7976931348623157e308*0.5; -1.7976931348623157e308*(1:3); 1.79769313486231e308^1",
     "1.79769313486231e308 | 8.9884656743115785e307 | -5.99231044954105233333333333333e307 | 1.79769313486231e308", 1,
     30},
    {"quotients_next_to_the_largest_double",
     "1.7976931348623157e308/3; 1.79769313486231e308/1; -1.7976931348623157e308/1.5; mean([1.7e308, 1.7e308])",
     "5.99231044954105233333333333333e307 | 1.79769313486231e308 | -1.19846208990821046666666666667e308 | 1.7e308", 1,
     30},
};
INSTANTIATE_TEST_SUITE_P(MixedKindsAndTheEnds, ShownDigits, ::testing::ValuesIn(endsCases), digitsCaseName);

// Sums of products that cancel down to far below their terms (1e-70 beside
// 0.3), deviations a few units of the last digit of their values, and
// products whose way passes below the reals that hold all their digits: the
// statistics of such data are exact values of the data held, worked out in
// rationals (Python's fractions as the reference).
const Case cancelCases[] = {
    {"beta_of_a_sum_that_cancels", "beta([[0.3, 0], [-0.1, 0], [0, -1], [1e-70, 1]])",
     "1.11111111111111111111111111111e-69", 1, 30},
    {"beta_of_a_sum_that_cancels_at_60", "beta([[0.3, 0], [-0.1, 0], [0, -1], [1e-70, 1]])",
     "1.11111111111111111111111111111111111111111111111111111111111e-69", 1, 60},
    {"alpha_of_a_sum_that_cancels", "alpha([[0.3, 0], [-0.1, 0], [0, -1], [1e-70, 1]])",
     "-5.55555555555555555555555555556e-71", 1, 30},
    {"covariance_of_a_sum_that_cancels", "covariance([[0.3, 0], [-0.1, 0], [0, -1], [1e-70, 1]])",
     "3.33333333333333333333333333333e-71", 1, 30},
    {"correlation_of_a_sum_that_cancels", "correlation([[0.3, 0], [-0.1, 0], [0, -1], [1e-70, 1]])",
     "2.35702260395515841466948120702e-70", 1, 30},
    {"statistics_of_a_fraction_and_a_sum_that_cancels",
     "beta([[3:10, 0], [-0.1, 0], [0, -1], [1e-70, 1]]); covariance([[3:10, 0], [-0.1, 0], [0, -1], [1e-70, 1]])",
     "1.11111111111111111111111111111e-69 | 3.33333333333333333333333333333e-71", 1, 30},
    // Two distinct points lie on a line.
    {"correlation_of_two_close_points",
     "correlation([[0.3000000000000000000000000000000000000000000000000000000001404, 62.59], [0.3, -209]])", "1.", 1, 60},
    {"correlation_of_two_close_points_falling",
     "correlation([[0.3000000000000000000000000000000000000000000000000000000001404, -62.59], [0.3, 209]])", "-1.", 1,
     60},
    {"correlation_of_two_close_y",
     "correlation([[62.59, 0.3000000000000000000000000000000000000000000000000000000001404], [-209, 0.3]])", "1.", 1, 60},
    {"product_through_the_subnormals", "product([3e-160, 2e-160, 1e300])", "6.e-20", 1, 60},
    {"product_through_the_subnormals_reordered", "product([1e300, 3e-160, 2e-160]); product([2e-160, 1e300, 3e-160])",
     "6.e-20 | 6.e-20", 1, 60},
};
INSTANTIATE_TEST_SUITE_P(SumsThatCancel, ShownDigits, ::testing::ValuesIn(cancelCases), digitsCaseName);

// An undefined argument gives an undefined angle, on the axes too.
const Case undefinedCases[] = {
    {"atan2_undefined_y", "atan2(acos(2), 0)", "NAN", 0, 30},
    {"atan2_undefined_x", "atan2(0, acos(2))", "NAN", 0, 30},
    {"atan2_undefined_x_radians", "atan2(-1, acos(2))", "NAN", 1, 30},
    {"atan2_both_undefined", "atan2(acos(2), acos(2))", "NAN", 0, 30},
    {"polar_undefined_x", "polar([acos(2), 0])", "[NAN, NAN]", 0, 30},
    {"polar_undefined_y", "polar([0, acos(2)])", "[NAN, NAN]", 0, 30},
};
INSTANTIATE_TEST_SUITE_P(UndefinedArguments, ShownDigits, ::testing::ValuesIn(undefinedCases), digitsCaseName);

} // namespace
