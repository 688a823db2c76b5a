// The value printers: each value kind under the display flags and precision,
// built from values made in code (the calculation tests cover the same
// printers end to end).
#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <sstream>
#include <limits>
#include <string>

#include "engine/fraction.h"
#include "engine/value.h"
#include "language/value_format.h"

namespace {

using zelk::normed;

// These are short names for the display flag bits, so that each table row fits on a line. Rows
// combine them with |.
constexpr std::uint32_t point = displayFlags::showpoint;
constexpr std::uint32_t trim = displayFlags::trim;
constexpr std::uint32_t hex = displayFlags::hexadecimal;
constexpr std::uint32_t oct = displayFlags::octal;
constexpr std::uint32_t bin = displayFlags::binary;
constexpr std::uint32_t sexagesimal = displayFlags::sexagesimal;
constexpr std::uint32_t exponent = displayFlags::exponent;
constexpr std::uint32_t magnitude = displayFlags::magnitude;
constexpr std::uint32_t imperial = displayFlags::imperial;

// These helpers wrap a double, a numerator and denominator pair, or a list of elements in normed,
// which formatValue reads through get().
normed real(double x) { return normed(floating(x)); }
normed fraction(double n, double d) { return normed(zelk::fraction(floating(n), floating(d))); }
normed vec(std::initializer_list<normed> elements) { return normed(zelk::vector<normed>(elements)); }

// One table row holds its test name, the value, the raw flag word, the precision and the exact
// text expected.
struct FormatCase {
    const char *name;
    normed value;
    std::uint32_t flags;
    int precision;
    std::string text;
};

class ValueText : public ::testing::TestWithParam<FormatCase> {};

// Each row is formatted once with a DisplayFormat built from its flag word and precision, and it
// must match byte for byte.
TEST_P(ValueText, IsWritten)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(formatValue(c.value.get(), {displayFlags(c.flags), c.precision}), c.text);
}

// nan and smallest feed the edge rows. NaN prints "NAN" in decimal and sexagesimal, but in a base
// it gives the same bit pattern as smallest.
const double nan = std::numeric_limits<double>::quiet_NaN();
const long long smallest = std::numeric_limits<long long>::min();

// In a base, integers print their 64-bit two's-complement pattern: -1 gives 16 hex digits, 22
// octal digits or 64 ones. Reals are first truncated toward zero, so -2.9 becomes -2 and then
// ...FE. NaN, 1e30 and minus infinity all give the pattern of smallest. A fraction prints its
// truncated quotient, so 7:2 gives 3, and a vector gives 0. In decimal, a whole fraction prints
// with no point ("3"). Mixed form applies only to a positive improper fraction, so 7:2 becomes
// 3:1:2 while -7:2 is left as it is.
const FormatCase formatCases[] = {
    {"text", normed(std::string("Invalid Type")), point, 30, "Invalid Type"},
    // Integers: a point after the decimal digits; the bare pattern in a base.
    {"integer_zero", normed(0LL), point, 30, "0."},
    {"integer_negative", normed(-7LL), point, 30, "-7."},
    {"integer_smallest", normed(smallest), point, 30, "-9223372036854775808."},
    {"hex_minus_one", normed(-1LL), hex, 6, "FFFFFFFFFFFFFFFF"},
    {"hex_255", normed(255LL), hex, 6, "FF"},
    {"octal_8", normed(8LL), oct, 6, "10"},
    {"octal_minus_one", normed(-1LL), oct, 6, "1777777777777777777777"},
    {"binary_zero", normed(0LL), bin, 6, "0"},
    {"binary_one", normed(1LL), bin, 6, "1"},
    {"binary_six", normed(6LL), bin, 6, "110"},
    {"binary_minus_one", normed(-1LL), bin, 6, std::string(64, '1')},
    {"binary_smallest", normed(smallest), bin, 6, "1" + std::string(63, '0')},
    // Reals and fractions in a base: the truncated value.
    {"hex_real_truncated", real(2.9), hex, 6, "2"},
    {"hex_negative_real_truncated", real(-2.9), hex, 6, "FFFFFFFFFFFFFFFE"},
    {"hex_nan_checked", real(nan), hex, 6, "8000000000000000"},
    {"hex_huge_real_checked", real(1e30), hex, 6, "8000000000000000"},
    {"binary_infinite_real_checked", real(-1.0 / 0.0), bin, 6, "1" + std::string(63, '0')},
    {"hex_fraction_quotient", fraction(7, 2), hex, 6, "3"},
    {"hex_vector", vec({normed(1LL), normed(2LL)}), hex, 6, "0"},
    // Fractions.
    {"fraction_zero", fraction(0, 5), point, 30, "0"},
    {"fraction_zero_exponent", fraction(0, 1), point | exponent, 30,
     "0.000000000000000000000000000000e+00"},
    {"fraction_zero_exponent_trimmed", fraction(0, 1), point | exponent | trim, 30,
     "0.000000000000000e+00"},
    {"fraction_whole", fraction(3, 1), point, 30, "3"},
    {"fraction_half", fraction(1, 2), point, 30, "1:2"},
    {"fraction_half_mixed", fraction(1, 2), point | mixedFlag, 30, "1:2"},
    {"fraction_improper", fraction(7, 2), point, 30, "7:2"},
    {"fraction_mixed", fraction(7, 2), point | mixedFlag, 30, "3:1:2"},
    {"fraction_negative_not_mixed", fraction(-7, 2), point | mixedFlag, 30, "-7:2"},
    {"fraction_grouped", fraction(1234567, 2), point | magnitude | imperial, 30, "1,234,567:2"},
    // Reals through the number printer.
    {"real", real(2.5), point, 30, "2.5"},
    {"real_integral", real(2), point, 30, "2."},
    {"real_exponent", real(2), point | exponent, 30, "2.e0"},
    {"real_imperial", real(1234567.5), point | magnitude | imperial, 30, "1,234,567.5"},
    {"real_metric", real(1234567.5), point | magnitude, 30, "1 234 567,5"},
    {"real_precision", real(2.0 / 3.0), point, 5, "0.66667"},
    {"real_nan", real(nan), point, 30, "NAN"},
    // Degrees, minutes and seconds.
    {"sexagesimal_no_seconds", real(1.5), point | sexagesimal, 30, "1\xB0 30'"},
    // A negative angle: the sign, then the magnitude as for a positive one.
    {"sexagesimal_negative", real(-1.5), point | sexagesimal, 30, "-1\xB0 30'"},
    {"sexagesimal_negative_below_one_degree", real(-0.25), point | sexagesimal, 30, "-0\xB0 15'"},
    {"sexagesimal_negative_seconds", real(-1.015625), point | sexagesimal, 30, "-1\xB0 0' 56.25\""},
    {"sexagesimal_negative_seconds_carry", real(-(1 - 1e-12)), point | sexagesimal, 6, "-1\xB0 0' 0.\""},
    {"sexagesimal_seconds", real(1.015625), point | sexagesimal, 30, "1\xB0 0' 56.25\""},
    {"sexagesimal_seconds_precision", real(1.015625), point | sexagesimal, 9, "1\xB0 0' 56.25\""},
    {"sexagesimal_seconds_trimmed", real(1.015625), point | sexagesimal | trim, 9, "1\xB0 0' 56.3\""},
    {"sexagesimal_seconds_beyond_precision", real(1000.015625), point | sexagesimal, 2, "1000\xB0 0'"},
    // 56.25" shown to one digit is 60": it carries into the minutes.
    {"sexagesimal_seconds_within_precision", real(1000.015625), point | sexagesimal, 3, "1000\xB0 1' 0.\""},
    {"sexagesimal_seconds_carry_into_degrees", real(1 - 1e-12), point | sexagesimal, 6, "1\xB0 0' 0.\""},
    {"sexagesimal_seconds_carry_trimmed", real(2 - 1e-15), point | sexagesimal | trim, 30, "2\xB0 0' 0.\""},
    {"sexagesimal_seconds_below_sixty", real(1 - 1e-12), point | sexagesimal, 30, "0\xB0 59' 59.999999996400079638192437\""},
    {"sexagesimal_nan", real(nan), point | sexagesimal, 30, "NAN"},
    {"sexagesimal_infinite", real(std::numeric_limits<double>::infinity()), point | sexagesimal, 30, "NAN"},
    {"sexagesimal_negative_infinite", real(-std::numeric_limits<double>::infinity()), point | sexagesimal, 30, "NAN"},
    // Vectors and matrices.
    {"vector", vec({normed(1LL), normed(2LL)}), point, 30, "[1., 2.]"},
    {"vector_grouped_separator", vec({normed(1LL), normed(2LL)}), point | magnitude, 30, "[1.; 2.]"},
    {"matrix", vec({vec({normed(1LL), normed(2LL)}), vec({normed(3LL), normed(4LL)})}), point, 30,
     "[[1., 2.], [3., 4.]]"},
    {"empty_vector", vec({}), point, 30, "[]"},
    {"vector_trimmed", vec({real(2.0 / 3.0), real(1), real(2), real(3)}), point | trim, 30,
     "[0.6666667, 1., 2., 3.]"},
    {"vector_of_errors", vec({normed(std::string("Out of Range")), fraction(1, 2)}), point, 30,
     "[Out of Range, 1:2]"},
};

// The lambda turns each row's name into the test name, so names must be unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, ValueText, ::testing::ValuesIn(formatCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Far beyond the digits a quad-double holds, or where 3600 x overflows, the
// minutes and seconds are noise: the degrees are shown with 0 minutes.
TEST(Sexagesimal, HugeValuesShowWholeDegrees)
{
    // The values run from far beyond the printed digits to near the largest double, both signs,
    // each at three precisions. Every result must end in whole degrees with 0 minutes, never print
    // NAN, and keep the sign.
    for (const double x : {1e20, 1e64, -1e64, 1e300, -1e300, 1e306, -1e306, 1.7e308}) {
        for (const int p : {3, 30, 60}) {
            const std::string text = formatValue(real(x).get(), {displayFlags(point | sexagesimal), p});
            // The last four bytes are compared: the degree byte, a space, '0' and the minute mark.
            EXPECT_EQ(text.substr(text.size() - 4), "\xB0 0'") << x << " at " << p << ": " << text;
            EXPECT_EQ(text.find("NAN"), std::string::npos) << x << " at " << p << ": " << text;
            EXPECT_EQ(text[0] == '-', x < 0) << x;
        }
    }
}

// The flag word and precision that the display options give.
TEST(DisplayFormat, FollowsTheOptions)
{
    // Only the fields used here are set, and the rest keep their defaults. Base 1 takes its flags
    // and its precision from the options.
    DisplayOptions options;
    options.precision = 30;
    options.trim = true;
    options.magnitude = true;
    options.imperial = true;
    DisplayFormat decimal = displayFormat(1, options);
    EXPECT_EQ(decimal.flags.bits(), 0xC050u);
    EXPECT_EQ(decimal.precision, 30);

    options.mixed = true;
    options.sexagesimal = true;
    options.exponent = true;
    EXPECT_EQ(displayFormat(1, options).flags.bits(), 0x10D150u);

    // Bases 0, 2 and 3 each give one fixed flag and defaultStreamPrecision whatever the options
    // say, so the trim, grouping, mixed, sexagesimal and exponent choices are all dropped.
    for (int base : {0, 2, 3}) {
        const DisplayFormat f = displayFormat(base, options);
        EXPECT_EQ(f.flags.bits(), base == 0 ? 0x800u : base == 2 ? 0x400u : 0x80u);
        EXPECT_EQ(f.precision, defaultStreamPrecision);
    }

    // The precision is clamped to the range 1 to 60: 0 gives 1 and 500 gives 60.
    options.precision = 0;
    EXPECT_EQ(displayFormat(1, options).precision, 1);
    options.precision = 500;
    EXPECT_EQ(displayFormat(1, options).precision, 60);
}

// No fixed buffer: a long vector is written whole.
TEST(ValueText, HasNoLengthLimit)
{
    const normed third = real(1.0 / 3.0);
    // At precision 60, one third prints as the double's exact binary value, so the digits past
    // about the 17th are not threes.
    const std::string element = formatValue(third.get(), {displayFlags(point), 60});
    EXPECT_EQ(element, "0.333333333333333314829616256247390992939472198486328125");
    zelk::vector<normed> elements(5000, third);
    const std::string text = formatValue(normed(elements).get(), {displayFlags(point), 60});
    // The expected length is 2 brackets, plus 5000 copies of the element text, plus 4999
    // separators of two characters each (", ").
    EXPECT_EQ(text.size(), 2 + 5000 * element.size() + 4999 * 2);
}

// The beginning of a text for a line that keeps only so many characters:
// always the text's own first characters, and a long vector or matrix is
// not written to its end.
TEST(ValueText, StartIsTheTextsOwnBeginning)
{
    // formatValueStart must give a prefix of formatValue's own text. That prefix must be at least
    // the asked length, or the whole text when the text is shorter, and cut says whether it
    // stopped before the end.
    const normed third = real(1.0 / 3.0);
    const normed row = vec({third, fraction(7, 2), normed(-5LL)});
    const struct {
        const char *name;
        normed value;
        std::uint32_t flags;
        std::size_t length;
        bool cut;  // ends before the whole text
    } cases[] = {
        {"long_vector", normed(zelk::vector<normed>(5000, third)), point, 32767, true},
        {"trimmed_vector", normed(zelk::vector<normed>(5000, third)), point | trim, 100, true},
        {"grouped_vector", normed(zelk::vector<normed>(5000, real(12345678))), point | magnitude | imperial, 50,
         true},
        {"matrix", normed(zelk::vector<normed>(3000, row)), point, 1000, true},
        {"short_vector", vec({third, third}), point, 32767, false},
        {"length_within_an_element", vec({third, third}), point, 10, true},
        {"number", third, point, 5, false},
    };
    for (const auto &c : cases) {
        const DisplayFormat format{displayFlags(c.flags), 30};
        const std::string whole = formatValue(c.value.get(), format);
        const std::string start = formatValueStart(c.value.get(), format, c.length);
        // A start may run past the asked length, so only a lower bound is checked here.
        EXPECT_GE(start.size(), std::min(c.length, whole.size())) << c.name;
        EXPECT_EQ(whole.compare(0, start.size(), start), 0) << c.name;
        // For "number", a single value is written whole even though it is longer than 5, while
        // "length_within_an_element" stops before the whole text because the limit falls inside
        // the first element.
        EXPECT_EQ(start.size() < whole.size(), c.cut) << c.name;
    }
}

// Numbers come out the same whatever the global locale says: here one with a
// decimal comma and grouped digits.
TEST(ValueText, IgnoresTheGlobalLocale)
{
    // This facet writes a decimal comma, a dot between groups, and groups of three digits. It is
    // made global only around the three calls and restored before any check runs, so a failing
    // check cannot leave it installed.
    struct CommaPunctuation : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
    const std::string real_text = formatValue(real(1234.5).get(), {displayFlags(point | exponent), 30});
    const std::string integer_text = formatValue(normed(1234567LL).get(), {displayFlags(point), 30});
    // A zero fraction with exponent at precision 2 prints "0.00e+00", while the real above prints
    // "1.2345e3": the two printers write exponents differently.
    const std::string zero_text = formatValue(fraction(0, 1).get(), {displayFlags(exponent), 2});
    std::locale::global(previous);
    EXPECT_EQ(real_text, "1.2345e3");
    EXPECT_EQ(integer_text, "1234567.");
    EXPECT_EQ(zero_text, "0.00e+00");
}

// Each printer puts the stream's flags and precision back.
TEST(ValueText, RestoresTheStreamFormat)
{
    // The stream is preset to precision 30 with point and trim. Both must be the same after two
    // writes, and the values come out back to back with no separator between them.
    std::ostringstream out;
    out.precision(30);
    setDisplayFlags(out, displayFlags(point | trim));
    writeValue(out, fraction(1, 3).get());
    writeValue(out, vec({real(0.5), real(0.25)}).get());
    EXPECT_EQ(out.precision(), 30);
    EXPECT_EQ(displayFlagsOf(out).bits(), point | trim);
    EXPECT_EQ(out.str(), "1:3[0.5, 0.25]");
}

}  // namespace
