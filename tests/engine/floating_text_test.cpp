// Decimal text and `floating`: the layouts of the formatter, the parser,
// the stream operators, and digits against MPFR's correctly rounded strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/display_flags.h"
#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "tests/engine/floating_reference.h"

using reference::errorLog2;
using reference::identical;
using reference::Mp;
using reference::show;

namespace {

floating parse(const char* text)
{
    floating a;
    EXPECT_EQ(floating::read(text, a), 0) << text;
    return a;
}

const displayFlags plain(displayFlags::showpoint);
const displayFlags imperial(displayFlags::showpoint | displayFlags::magnitude | displayFlags::imperial);
const displayFlags metric(displayFlags::showpoint | displayFlags::magnitude);
const displayFlags scientific(displayFlags::showpoint | displayFlags::exponent);

struct LayoutCase {
    const char* value;  // parsed, so that decimal values are exact
    const char* plain;
    const char* imperial;
    const char* metric;
    const char* scientific;
};

// With showpoint and precision 30.
const LayoutCase layoutCases[] = {
    {"3.14159", "3.14159", "3.14159", "3,141 59", "3.14159e0"},
    {"2", "2.", "2.", "2", "2.e0"},
    {"0.5", "0.5", "0.5", "0,5", "5.e-1"},
    {"0.001", "0.001", "0.001", "0,001", "1.e-3"},
    {"0.0001", "1.e-4", "1.e-4", "1e-4", "1.e-4"},
    {"1234567.5", "1234567.5", "1,234,567.5", "1 234 567,5", "1.2345675e6"},
    {"1000000", "1000000.", "1,000,000.", "1 000 000", "1.e6"},
    {"-2.5", "-2.5", "-2.5", "-2,5", "-2.5e0"},
    {"1e30", "1.e30", "1.e30", "1e30", "1.e30"},
    {"0", "0.", "0.", "0.", "0."},
    {"nan", "NAN", "NAN", "NAN", "NAN"},
    {"inf", "NAN", "NAN", "NAN", "NAN"},
    {"-inf", "NAN", "NAN", "NAN", "NAN"},
    {"2000", "2000.", "2,000.", "2 000", "2.e3"},
    {"12000", "12000.", "12,000.", "12 000", "1.2e4"},
    {"123000", "123000.", "123,000.", "123 000", "1.23e5"},
    {"1e29", "100000000000000000000000000000.", "100,000,000,000,000,000,000,000,000,000.",
     "100 000 000 000 000 000 000 000 000 000", "1.e29"},
    // Just below a power of ten: the leading part is 1, the rest negative.
    {"1-1e-20", "0.99999999999999999999", "0.99999999999999999999", "0,999 999 999 999 999 999 99",
     "9.9999999999999999999e-1"},
};

floating layoutValue(const char* text)
{
    std::string t = text;
    if (t == "nan")
        return floatingNaN;
    if (t == "inf")
        return floatingInf;
    if (t == "-inf")
        return negate_quad(floatingInf);
    if (t == "1-1e-20")
        return subtract_quad(floating(1.0), parse("1e-20"));
    return parse(text);
}

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.value;
}

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, AllFourLayouts)
{
    const LayoutCase& c = GetParam();
    floating x = layoutValue(c.value);
    EXPECT_EQ(x.write(30, plain), c.plain);
    EXPECT_EQ(x.write(30, imperial), c.imperial);
    EXPECT_EQ(x.write(30, metric), c.metric);
    EXPECT_EQ(x.write(30, scientific), c.scientific);
}

INSTANTIATE_TEST_SUITE_P(Examples, Layout, testing::ValuesIn(layoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             std::string name;
                             for (const char* p = info.param.value; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

struct FormatCase {
    const char* name;
    floating value;
    int precision;
    displayFlags flags;
    const char* expected;
};

TEST(Format, PrecisionRoundingAndIntegerLayout)
{
    const displayFlags integer;  // showpoint clear
    const displayFlags integerImperial(displayFlags::magnitude | displayFlags::imperial);
    const displayFlags integerMetric(displayFlags::magnitude);
    const FormatCase cases[] = {
        {"2/3 at 5", divide_quad(floating(2.0), floating(3.0)), 5, plain, "0.66667"},
        {"123456 at 5", floating(123456.0), 5, plain, "1.2346e5"},
        {"123456 at 5, metric", floating(123456.0), 5, metric, "1,234 6e5"},
        {"999999 at 5 carries", floating(999999.0), 5, plain, "1.e6"},
        {"12.5 rounds half up", floating(12.5), 6, integer, "13"},
        {"13.5 rounds half up", floating(13.5), 6, integer, "14"},
        {"1234567", floating(1234567.0), 6, integer, "1234567"},
        {"1234567 imperial", floating(1234567.0), 6, integerImperial, "1,234,567"},
        {"1234567 metric", floating(1234567.0), 6, integerMetric, "1 234 567"},
        {"999.5 carries into the exponent form", floating(999.5), 6, integer, "1.e3"},
        {"-7 as integer", floating(-7.0), 6, integer, "-7"},
        {"zero as integer", floating(0.0), 6, integer, "0"},
        {"0.4 as integer", floating(0.4), 6, integer, "0"},
        {"-0.7 as integer", floating(-0.7), 6, integer, "-1"},
        {"precision 0 with showpoint", floating(2.5), 0, plain, "3."},
        {"1 at precision 1", floating(1.0), 1, plain, "1."},
        {"10 at precision 1", floating(10.0), 1, plain, "1.e1"},
        {"exponent form below 1e-3", parse("0.00012"), 30, plain, "1.2e-4"},
        {"negative exponent form", floating(-3e-7), 3, plain, "-3.e-7"},
        {"-0 prints like zero", negate_quad(floating(0.0)), 30, plain, "0."},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.value.write(c.precision, c.flags), c.expected) << c.name;
}

// Regressions: values whose leading part sits on an integer (or a power of
// ten) while the lower parts take them below it, and values on a rounding
// boundary that the scaling moves a hair off it.
TEST(Format, LeadingPartOnTheBoundary)
{
    const displayFlags integer;
    const std::string tenTo299 = "1" + std::string(299, '0');
    const FormatCase cases[] = {
        // Digit 10 shown as ':'.
        {"10^299 from its 300 digits", parse(tenTo299.c_str()), 30, plain, "1.e299"},
        {"10^299 from its 300 digits, exponent", parse(tenTo299.c_str()), 30, scientific, "1.e299"},
        {"10 - 1e-40", floating(10.0, -1e-40, 0.0, 0.0), 30, plain, "10."},
        {"10 - 1e-40, exponent", floating(10.0, -1e-40, 0.0, 0.0), 30, scientific, "1.e1"},
        {"1 - 1e-40", floating(1.0, -1e-40, 0.0, 0.0), 30, plain, "1."},
        {"1 - 1e-40 at 1", floating(1.0, -1e-40, 0.0, 0.0), 1, plain, "1."},
        {"1 - 1e-40 as integer", floating(1.0, -1e-40, 0.0, 0.0), 6, integer, "1"},
        {"8 - 2^-60 at 10", floating(8.0, -0x1p-60, 0.0, 0.0), 10, plain, "8."},
        {"8 - 2^-60 at 60", floating(8.0, -0x1p-60, 0.0, 0.0), 60, plain,
         "7.99999999999999999913263826201159645279403775930404663085938"},
        // Integer layout: a digit past the units from the uncorrected
        // exponent.
        {"10^22 - 1000000.3", floating(1e22, -1000000.3, 0.0, 0.0), 6, integer, "9999999999999999000000"},
        {"99999999999999991611392.7", floating(9.999999999999999e22, 0.7, 0.0, 0.0), 6, integer,
         "99999999999999991611393"},
        // Rounding digit decided in double: 4.99999999999999999 taken as 5.
        {"2.4999999999999999917e283", floating(0x1.585041b2c477fp+941, -0x1.fffffffffcp+887, 0x1.fffffffffcp+833,
                                             0x1.fffffffff8p+780), 1, plain, "2.e283"},
        {"6.9999999999999998542e36", floating(0x1.5109a9589fcc6p+122, 0x1p+68, 0x1p+15, 0.0), 18, plain,
         "6.99999999999999985e36"},
        // Exact ties that the scaling puts just below: still half up.
        {"1.5e50 at 1", multiply_quad_double(npwr(floating(10.0), 50), 1.5), 1, plain, "2.e50"},
        {"1.25e21 at 2", floating(1.25e21), 2, plain, "1.3e21"},
        {"0.125 at 2", floating(0.125), 2, plain, "0.13"},
        {"1 + 2^-20 at 20", floating(1.0, 0x1p-20, 0.0, 0.0), 20, plain, "1.0000009536743164063"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.value.write(c.precision, c.flags), c.expected) << c.name;
}

// Correctly rounded significant digits of v from MPFR, as the writer lays
// them out in the exponent form.
std::string mpfrExponentForm(mpfr_srcptr v, int digits)
{
    mpfr_exp_t exp;
    char* s = mpfr_get_str(nullptr, &exp, 10, digits, v, MPFR_RNDN);
    std::string d = s;
    mpfr_free_str(s);
    std::string sign;
    if (d[0] == '-') {
        sign = "-";
        d.erase(0, 1);
    }
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    return sign + d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(exp - 1);
}

TEST(Format, DigitsOfConstantsAgainstMpfr)
{
    struct Constant {
        const char* name;
        floating value;
        void (*make)(mpfr_ptr);
    };
    const Constant constants[] = {
        {"pi", floatingPi, [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); }},
        {"e", floatingE, [](mpfr_ptr r) { mpfr_set_ui(r, 1, MPFR_RNDN); mpfr_exp(r, r, MPFR_RNDN); }},
        {"sqrt(2)", sqrt_quad(floating(2.0)), [](mpfr_ptr r) { mpfr_sqrt_ui(r, 2, MPFR_RNDN); }},
        {"1/7", divide_quad(floating(1.0), floating(7.0)),
         [](mpfr_ptr r) { mpfr_set_ui(r, 1, MPFR_RNDN); mpfr_div_ui(r, r, 7, MPFR_RNDN); }},
    };
    for (const Constant& c : constants) {
        Mp exact(400);
        c.make(exact.get());
        EXPECT_EQ(c.value.write(60, scientific), mpfrExponentForm(exact.get(), 60)) << c.name;
    }
    EXPECT_EQ(floatingPi.write(60, plain), "3.14159265358979323846264338327950288419716939937510582097494");
    EXPECT_EQ(divide_quad(floating(1.0), floating(7.0)).write(60, plain),
              "0.142857142857142857142857142857142857142857142857142857142857");
}

TEST(Format, TinyValuesScaleInTwoSteps)
{
    const double tiny[] = {1e-300, 2.2250738585072014e-308, 1e-310, 2.5e-320, 4.9406564584124654e-324};
    for (double d : tiny) {
        Mp exact{floating(d)};
        EXPECT_EQ(floating(d).write(17, scientific), mpfrExponentForm(exact.get(), 17)) << d;
        EXPECT_EQ(floating(-d).write(17, plain), "-" + mpfrExponentForm(exact.get(), 17)) << d;
    }
}

TEST(Format, TextsOfAnyLength)
{
    // 200 digits of a quad-double: all of them written, beyond 64 they are
    // whatever the parts add up to.
    std::string longPi = floatingPi.write(200, plain);
    EXPECT_GT(longPi.size(), 200u);
    EXPECT_EQ(longPi.substr(0, 40), "3.14159265358979323846264338327950288419");

    // The largest double as an integer: 309 digits, with grouping 411
    // characters.
    const double big = 1.7976931348623157e308;
    std::string digits = floating(big).write(6, displayFlags());
    EXPECT_EQ(digits.size(), 309u);
    EXPECT_EQ(digits.substr(0, 17), "17976931348623157");
    std::string grouped = floating(big).write(6, displayFlags(displayFlags::magnitude | displayFlags::imperial));
    EXPECT_EQ(grouped.size(), 309u + 102u);
    EXPECT_EQ(grouped.substr(0, 8), "179,769,");

    // A precision far beyond any buffer through the stream.
    std::ostringstream out;
    out << std::setprecision(300);
    setDisplayFlags(out, plain);
    out << floatingE;
    EXPECT_GT(out.str().size(), 200u);
    EXPECT_EQ(out.str().substr(0, 20), "2.718281828459045235");
}

struct ParseCase {
    const char* text;
    floating expected;
};

TEST(Parse, AcceptedTexts)
{
    const ParseCase cases[] = {
        {"  -3", floating(-3.0)},
        {"1 x", floating(1.0)},
        {"1e5x", floating(100000.0)},
        {"", floating(0.0)},
        {"12.5e-1", floating(1.25)},
        // Divided by the exact power of ten: exact, no stray lower part.
        {".5", floating(0.5)},
        {"0.5", floating(0.5)},
        {"2.5", floating(2.5)},
        {"0.25", floating(0.25)},
        {"5.", floating(5.0)},
        {"-.5", floating(-0.5)},
        {"+7", floating(7.0)},
        {"1E3", floating(1000.0)},
        {"1e+3", floating(1000.0)},
        {"1e 3", floating(1000.0)},
        {"0.0625", floating(0.0625)},
        {"1.5e-3", parse("0.0015")},
        {"1e-999999999999999", floating(0.0)},
        {"-1e-500", floating(-0.0)},
        {"0e999999", floating(0.0)},
    };
    for (const ParseCase& c : cases) {
        floating a(42.0);
        ASSERT_EQ(floating::read(c.text, a), 0) << c.text;
        EXPECT_TRUE(a == c.expected && std::signbit(a.x0) == std::signbit(c.expected.x0))
            << "«" << c.text << "» gives " << show(a);
    }

    floating minus;
    ASSERT_EQ(floating::read("-", minus), 0);
    EXPECT_TRUE(minus == floating(0.0) && std::signbit(minus.x0));
    EXPECT_EQ(minus.write(30, plain), "0.");
}

TEST(Parse, RangeLimits)
{
    // Far beyond the range: infinity or zero, never undefined behaviour.
    EXPECT_TRUE(isinf(parse("1e999999999999999")));
    EXPECT_TRUE(isinf(parse("1e400")));
    floating negative = parse("-1e400");
    EXPECT_TRUE(isinf(negative) && negative.x0 < 0);
    EXPECT_TRUE(isinf(parse(("1" + std::string(400, '0')).c_str())));
    // 1e-320 is a subnormal double, not NaN.
    EXPECT_EQ(parse("1e-320").x0, 1e-320);
    EXPECT_EQ(parse("4.9406564584124654e-324").x0, 4.9406564584124654e-324);
    EXPECT_EQ(parse("1e-330").x0, 0.0);
    EXPECT_EQ(parse("1.7976931348623157e308").x0, 1.7976931348623157e308);
}

// Below the smallest normal double a value is the double nearest to it,
// however close it lies to halfway between two steps: the digits beyond the
// leading part decide, as MPFR's correctly rounded double does.
TEST(Parse, NearestDoubleBelowTheNormalRange)
{
    const char* texts[] = {
        // Just above and just below half the smallest subnormal.
        "2.4703282292062328e-324",
        "2.470328229206232720882843964341106861825e-324",
        "2.4703282292062327e-324",
        // Just above and below halfway between the first and second step.
        "7.4109846876186982e-324",
        "7.4109846876186981e-324",
        // Halfway cases higher up the subnormal range, and near its top.
        "1.2351641146031164e-320",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "-2.4703282292062328e-324",
        "1e-320",
        "3e-310",
    };
    for (const char* text : texts) {
        Mp exact(2000);
        mpfr_set_str(exact.get(), text, 10, MPFR_RNDN);
        mpfr_subnormalize(exact.get(), 0, MPFR_RNDN);
        const double nearest = mpfr_get_d(exact.get(), MPFR_RNDN);
        EXPECT_EQ(parse(text).x0, nearest) << text;
    }
    // Twenty digits just above and just below random points halfway between
    // two neighbouring subnormals, and between the subnormals and the
    // smallest normal double.
    std::mt19937_64 rng(39);
    for (int i = 0; i < 200; ++i) {
        const unsigned long long below = i == 0 ? (1ULL << 52) - 1 : rng() >> (12 + rng() % 52);
        Mp halfway(80);
        mpfr_set_ui(halfway.get(), 2 * below + 1, MPFR_RNDN);
        mpfr_mul_2si(halfway.get(), halfway.get(), -1075, MPFR_RNDN);
        for (const mpfr_rnd_t side : {MPFR_RNDU, MPFR_RNDD}) {
            mpfr_exp_t exp;
            char* digits = mpfr_get_str(nullptr, &exp, 10, 20, halfway.get(), side);
            const std::string text = std::string("0.") + digits + "e" + std::to_string(exp);
            mpfr_free_str(digits);
            const double step = std::numeric_limits<double>::denorm_min();
            const double expected = static_cast<double>(below + (side == MPFR_RNDU ? 1 : 0)) * step;
            EXPECT_EQ(parse(text.c_str()).x0, expected) << text;
        }
    }
}

TEST(Parse, AccurateAgainstMpfr)
{
    const char* texts[] = {
        "0.1",
        "1e308",
        "1e-240",
        "123456789012345678901234567890.123456789012345678901234567890",
        "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798",
        // Long digit runs: digits beyond the precision only move the point.
        ("1" + std::string(300, '0') + "e-300").c_str(),
        ("0." + std::string(299, '0') + "1e300").c_str(),
        // Just below the largest double, where the leading parts' product
        // alone would round past it.
        "1.79769313486231499999e308",
        "0.000179769313486231499999e312",
        "1.7976931348623157e308",
        "-1.79769313486231570000000001e308",
    };
    std::string keep[2] = {"1" + std::string(300, '0') + "e-300", "0." + std::string(299, '0') + "1e300"};
    texts[5] = keep[0].c_str();
    texts[6] = keep[1].c_str();
    for (const char* text : texts) {
        Mp exact(400);
        mpfr_set_str(exact.get(), text, 10, MPFR_RNDN);
        EXPECT_LE(errorLog2(parse(text), exact), -208) << text;
    }
}

// The exact decimal digits of a value the type holds (a sum of doubles is a
// multiple of 2^-1074, whose decimal expansion ends), as "0.<digits>e<exp>".
std::string exactText(const floating& a)
{
    Mp v(a);
    mpfr_exp_t exp;
    char* digits = mpfr_get_str(nullptr, &exp, 10, 1500, v.get(), MPFR_RNDN);
    std::string d = digits;
    mpfr_free_str(digits);
    std::string sign;
    if (d[0] == '-') {
        sign = "-";
        d.erase(0, 1);
    }
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    return sign + "0." + d + "e" + std::to_string(exp);
}

// What the text should read as: the quad-double nearest to its value, part
// by part, from MPFR with room for every digit.
floating nearestOf(const std::string& text)
{
    Mp exact(static_cast<mpfr_prec_t>(4 * text.size() + 4000));
    mpfr_set_str(exact.get(), text.c_str(), 10, MPFR_RNDN);
    return reference::nearestFloating(exact.get());
}

// Every text reads as the quad-double nearest to its value, part by part:
// a value the type holds exactly comes back exactly, and a text next to a
// point halfway between two readings goes to the side it lies on, however
// many digits decide it.
TEST(Parse, NearestQuadDoubleOfAnyLength)
{
    // A double written out in full: no stray lower part.
    const floating exactDouble = parse("11969.91290557943284511566162109375");
    EXPECT_TRUE(identical(exactDouble, floating(11969.91290557943284511566162109375, 0.0, 0.0, 0.0)))
        << show(exactDouble);

    std::mt19937_64 rng(4531);
    std::uniform_int_distribution<int> exponent(-1060, 1020);
    int misses = 0, checked = 0;
    auto expectNearest = [&](const std::string& text, const char* what) {
        ++checked;
        floating got;
        ASSERT_EQ(floating::read(text.c_str(), got), 0) << text.substr(0, 80);
        const floating expected = nearestOf(text);
        // Part for part; a zero part may carry either sign.
        const bool same = got == expected && std::signbit(got.x0) == std::signbit(expected.x0);
        if (!same && ++misses <= 8)
            ADD_FAILURE() << what << " «" << (text.size() > 120 ? text.substr(0, 60) + "…" + text.substr(text.size() - 40) : text)
                          << "» (" << text.size() << " characters): " << show(got) << ", nearest " << show(expected);
    };
    for (int i = 0; i < 160; ++i) {
        // A quad-double with every part it can have, anywhere in the range;
        // its own exact digits read back as itself.
        const int e = i < 8 ? -1074 + 52 + i * 3 : exponent(rng);
        const floating held = nearestOf(exactText(reference::randomFloating(rng, e)));
        const std::string digits = exactText(held);
        expectNearest(digits, "held value");

        // Halfway between it and its neighbour above or below in the last
        // part: exactly there (to even), and 800 and 3000 digits long, a
        // last digit above or below it.
        if (held.x3 == 0.0 || !std::isfinite(held.x0))
            continue;
        const double unit = std::ldexp(1.0, std::ilogb(held.x3) - 52);
        Mp halfway(held, 2600);
        mpfr_add_d(halfway.get(), halfway.get(), (i & 1 ? 0.5 : -0.5) * unit, MPFR_RNDN);
        mpfr_exp_t exp;
        char* raw = mpfr_get_str(nullptr, &exp, 10, 1500, halfway.get(), MPFR_RNDN);
        std::string h = raw;
        mpfr_free_str(raw);
        std::string sign;
        if (h[0] == '-') {
            sign = "-";
            h.erase(0, 1);
        }
        while (h.back() == '0')
            h.pop_back();
        expectNearest(sign + "0." + h + "e" + std::to_string(exp), "halfway");
        for (const std::size_t length : {std::size_t{800}, std::size_t{3000}}) {
            if (h.size() >= length)
                continue;
            std::string above = h + std::string(length - h.size() - 1, '0') + "3";
            expectNearest(sign + "0." + above + "e" + std::to_string(exp), "just above halfway");
            // Just below: one less in the last digit of h, then nines.
            std::string below = h;
            std::size_t k = below.size() - 1;
            while (below[k] == '0')
                below[k--] = '9';
            below[k] -= 1;
            below += std::string(length - below.size(), '9');
            expectNearest(sign + "0." + below + "e" + std::to_string(exp), "just below halfway");
        }
    }
    // Short texts: the error-free path of up to 15 digits and a power of ten
    // that is a double, and the longer ones next to it.
    std::uniform_int_distribution<int> count(1, 40), power(-30, 30);
    for (int i = 0; i < 400; ++i) {
        std::string digits;
        const int n = i < 200 ? 1 + i % 15 : count(rng);
        for (int j = 0; j < n; ++j)
            digits += static_cast<char>('0' + (j == 0 ? 1 + rng() % 9 : rng() % 10));
        expectNearest(digits + "e" + std::to_string(power(rng)), "short");
    }
    const char* named[] = {"0.1", "3.14159", "1e22", "1e23", "123456789012345e-22", "999999999999999e22",
                           "0.3", "2.2250738585072011e-308", "4.9406564584124654e-324",
                           // Just above the largest double: it and a lower part.
                           "1.7976931348623158e308", "1.797693134862315807937289714053e308",
                           // Halfway between the largest double and 2^1024: infinite.
                           "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792"};
    for (const char* text : named)
        expectNearest(text, "named");
    // A tie decided by a digit twenty thousand places on.
    const std::string tie = "1.00000000000000011102230246251565404236316680908203125";
    expectNearest(tie, "tie");
    expectNearest(tie + std::string(20000, '0') + "1", "tie and a far digit");
    EXPECT_EQ(misses, 0) << "of " << checked;
}

TEST(Parse, RejectedTextsLeaveTheTarget)
{
    const char* rejected[] = {"1e", "1.2.3", "1-2", "+-1", "1x", "--1", "1e+", "1ex", "5-", "1..", "0x10"};
    for (const char* text : rejected) {
        floating a(42.0);
        EXPECT_EQ(floating::read(text, a), -1) << text;
        EXPECT_TRUE(identical(a, floating(42.0))) << text;
    }
}

TEST(Streams, ExtractionReadsOneWord)
{
    std::istringstream in("  12.5 junk 7");
    floating a, b(3.0), c;
    in >> a;
    EXPECT_TRUE(a == floating(12.5));
    in >> b;  // "junk" does not parse: b keeps its value
    EXPECT_TRUE(b == floating(3.0));
    in >> c;
    EXPECT_TRUE(c == floating(7.0));

    // A word longer than any buffer is read whole.
    std::istringstream longWord("1" + std::string(300, '0') + "e-299 next");
    floating ten;
    longWord >> ten;
    EXPECT_TRUE(ten == floating(10.0)) << show(ten);
    std::string rest;
    longWord >> rest;
    EXPECT_EQ(rest, "next");
}

TEST(Streams, InsertionUsesPrecisionAndDisplayFlags)
{
    std::ostringstream out;
    out << std::setprecision(5);
    setDisplayFlags(out, imperial);
    out << floating(1234567.5);
    EXPECT_EQ(out.str(), "1.2346e6");

    // The stream's own format flags mean nothing to the printer: octal or
    // scientific there change nothing.
    std::ostringstream flags;
    flags << std::oct << std::scientific << std::setprecision(30);
    setDisplayFlags(flags, plain);
    flags << floating(8.5);
    EXPECT_EQ(flags.str(), "8.5");
    EXPECT_EQ(displayFlagsOf(flags), plain);

    // Width and fill apply as to any text.
    std::ostringstream wide;
    wide << std::setprecision(30);
    setDisplayFlags(wide, plain);
    wide << std::setw(6) << std::setfill('*') << floating(2.0);
    EXPECT_EQ(wide.str(), "****2.");

    // A stream never given display flags prints integers.
    std::ostringstream bare;
    bare << floating(2.5);
    EXPECT_EQ(bare.str(), "3");
}

TEST(Streams, DisplayFlagWord)
{
    displayFlags f;
    EXPECT_EQ(f.bits(), 0u);
    f.set(displayFlags::showpoint).set(displayFlags::trim);
    EXPECT_TRUE(f.has(displayFlags::showpoint));
    EXPECT_TRUE(f.has(displayFlags::trim));
    f.clear(displayFlags::showpoint);
    EXPECT_FALSE(f.has(displayFlags::showpoint));
    EXPECT_EQ(f.with(displayFlags::imperial).bits(), 0x40u | 0x8000u);
    EXPECT_EQ(f.with(displayFlags::imperial).without(displayFlags::trim).bits(), 0x8000u);
    static_assert(sizeof(displayFlags) >= 4, "at least 32 bits");
}

} // namespace

// ---------------------------------------------------------------------------
// Near the bottom of the exponent range the parts of a quad-double cannot go
// below the smallest double, so a value there holds fewer bits the smaller
// it is. What the display shows of it (the stream operator with showpoint)
// is right in every digit, and no shorter than what is held needs.

namespace {

// A shown text as MPFR reads it, and the count of its significant digits.
struct ShownNumber {
    int digits = 0;
    bool parsed = false;
};

ShownNumber readShown(const std::string& text, mpfr_ptr into)
{
    ShownNumber n;
    std::string mantissa = text.substr(0, text.find('e'));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    mantissa.erase(0, mantissa.find_first_not_of("-0"));
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    n.digits = static_cast<int>(mantissa.size());
    n.parsed = mpfr_set_str(into, text.c_str(), 10, MPFR_RNDN) == 0;
    return n;
}

TEST(Format, ShowsOnlyTheDigitsAValueHolds)
{
    const char* const leading = "1.23456789123456789123456789123456789123456789123456789123456789e-";
    const char* const pi = "3.14159265358979323846264338327950288419716939937510582097494e-";
    const char* const e = "2.71828182845904523536028747135266249775724709369995957496697e-";
    const int exponents[] = {250, 262, 270, 280, 290, 300, 305, 307, 308, 310, 313, 316, 318, 320, 322, 323};

    struct Value {
        std::string name;
        floating value;
        Mp exact{2200};
    };
    std::vector<std::unique_ptr<Value>> values;
    auto add = [&](const std::string& name, const floating& value, auto&& setExact) {
        values.push_back(std::make_unique<Value>());
        values.back()->name = name;
        values.back()->value = value;
        setExact(values.back()->exact.get());
    };
    for (int k : exponents) {
        const std::string read = leading + std::to_string(k);
        add("read " + read, parse(read.c_str()),
            [&](mpfr_ptr v) { mpfr_set_str(v, read.c_str(), 10, MPFR_RNDN); });
        const std::string a = pi + std::to_string(k / 2), b = e + std::to_string(k - k / 2);
        add(a + " * " + b, multiply(parse(a.c_str()), parse(b.c_str())), [&](mpfr_ptr v) {
            Mp other(2200);
            mpfr_set_str(v, a.c_str(), 10, MPFR_RNDN);
            mpfr_set_str(other.get(), b.c_str(), 10, MPFR_RNDN);
            mpfr_mul(v, v, other.get(), MPFR_RNDN);
        });
        const std::string c = "1e-" + std::to_string(k - 1);
        add(c + " / 7", divide(parse(c.c_str()), floating(7.0)), [&](mpfr_ptr v) {
            mpfr_set_str(v, c.c_str(), 10, MPFR_RNDN);
            mpfr_div_ui(v, v, 7, MPFR_RNDN);
        });
    }
    add("1e-160 * 1e-160", multiply(parse("1e-160"), parse("1e-160")),
        [](mpfr_ptr v) { mpfr_set_str(v, "1e-320", 10, MPFR_RNDN); });

    for (const auto& v : values) {
        // The bits from the leading one down to 2^-1074.
        const long held = mpfr_get_exp(v->exact.get()) - 1 + 1075;
        for (const displayFlags flags : {plain, scientific}) {
            for (int p : {30, 60}) {
                std::ostringstream out;
                out.precision(p);
                setDisplayFlags(out, flags);
                out << v->value;
                const std::string text = out.str();
                Mp shown(2200);
                const ShownNumber n = readShown(text, shown.get());
                ASSERT_TRUE(n.parsed) << v->name << " gives «" << text << "»";
                // Every digit right: the text is the exact value rounded to
                // as many digits as it shows, or where the value's own error
                // (a few units of 2^-1074) straddles the midpoint between two
                // such texts, the other one.
                const std::string rounded = mpfrExponentForm(v->exact.get(), n.digits);
                Mp expected(2200);
                mpfr_set_str(expected.get(), rounded.c_str(), 10, MPFR_RNDN);
                if (mpfr_cmp(shown.get(), expected.get()) != 0) {
                    const long exponent = std::stol(text.substr(text.find('e') + 1));
                    Mp slack(2200), error(2200);
                    mpfr_set_str(slack.get(), ("5e" + std::to_string(exponent - n.digits)).c_str(), 10, MPFR_RNDN);
                    mpfr_add(slack.get(), slack.get(), Mp(floating(std::ldexp(1.0, -1072))).get(), MPFR_RNDN);
                    mpfr_sub(error.get(), shown.get(), v->exact.get(), MPFR_RNDN);
                    mpfr_abs(error.get(), error.get(), MPFR_RNDN);
                    Mp unit(2200);
                    mpfr_set_str(unit.get(), ("1e" + std::to_string(exponent - n.digits + 1)).c_str(), 10, MPFR_RNDN);
                    EXPECT_TRUE(mpfr_cmp(error.get(), slack.get()) <= 0 && mpfr_cmp(error.get(), unit.get()) < 0)
                        << v->name << " at precision " << p << " gives «" << text << "», rounded «" << rounded << "»";
                }
                // And not cut shorter than the bits held need.
                const int needed = std::min<long>(p, static_cast<long>(std::floor(held * 0.30103)) - 2);
                if (v->name.rfind("read", 0) == 0) {
                    EXPECT_GE(n.digits, needed) << v->name << " at precision " << p << " gives «" << text << "»";
                }
            }
        }
    }
}

}  // namespace
