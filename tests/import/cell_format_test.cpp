// Cell text formatting: the number forms by format index, plain text in
// UTF-8 from 8-bit code pages and from UTF-16, Boolean and error texts, and
// the date arithmetic.
#include "import/cell_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using xls::TextView;

// Wraps a string's bytes in a TextView without copying them, so the string must outlive the view.
// Width 0 or 1 marks 8-bit text and 2 marks UTF-16 with the low byte first, as the markup case
// below shows.
TextView view(const std::string& s, std::uint8_t width = 0) {
    TextView v;
    v.bytes = s.data();
    v.length = s.size();
    v.width = width;
    return v;
}

// Fixes '$' as the currency sign that every currency and accounting case expects. The view carries
// no code page, so only the number text and the format index decide the result.
std::string number(const std::string& text, unsigned format, bool date1904 = false) {
    std::string out;
    xls::format_number_cell(out, view(text), format, date1904, '$');
    return out;
}

// One row of the table below; name becomes the suffix of the generated test name, so each must be
// unique and made only of letters, digits and underscores.
struct NumberCase {
    const char* name;
    const char* text;
    unsigned format;
    bool date1904;
    const char* expected;
};

class NumberForms : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberForms, WritesTheField) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(number(c.text, c.format, c.date1904), c.expected);
}

// All dates here use the 1900 system unless date1904 is set. Index 12 writes fractions with
// one-digit denominators and 13 with two: for 0.71, 49/69 is off by about 0.00015. In
// FractionRoundsUp the 0.99 rounds to 1/1 but the whole part stays 2. For Date1904, the same
// serial lands four years and one day later, the 1462-day gap between the two systems. LeapDay
// keeps the 1900 system's 29 February at serial 60. Times round to the shown unit: 0.999 × 1440 =
// 1438.56 minutes becomes 23:59. 0.2973263888888889 × 86400 = 25689 s gives 7:08:09. 0.999999 ×
// 86400 = 86399.9 s rounds to a whole day and wraps to 0:00:00.
const NumberCase number_cases[] = {
    {"General", "2.5", 0, false, "2.5"},
    {"GeneralDropsLeadingSpace", " 42", 0, false, "42"},
    {"GeneralFullPrecision", "0.1", 0, false, "0.1"},
    {"Whole", "2.5", 1, false, "2"},
    {"TwoPlaces", "1234.5678", 2, false, "1234.57"},
    {"NotANumberReadsZero", "INT", 2, false, "0.00"},
    {"Grouped", "1234", 3, false, "1,234"},
    {"GroupedSmall", "999", 3, false, "999"},
    {"GroupedMillions", "-1234567.891", 4, false, "-1,234,567.89"},
    {"GroupedCurrency", "1234", 5, false, "$1,234"},
    {"CurrencyCents", "1234.5", 7, false, "$1,234.50"},
    {"CurrencyNegative", "-1234.5", 7, false, "$-1,234.50"},
    {"CurrencySmall", "5", 7, false, "$5.00"},
    {"CurrencySmallNegative", "-5", 8, false, "$-5.00"},
    {"AccountingPositive", "1234.5", 44, false, "$ 1,234.50"},
    {"AccountingNegative", "-1234.5", 44, false, "$ (1,234.50)"},
    {"AccountingSmallNegative", "-5", 44, false, "$ (5.00)"},
    {"Percent", "0.123", 9, false, "12%"},
    {"PercentPlaces", "0.123", 10, false, "12.30%"},
    {"Scientific", "12345", 11, false, "1.23E+04"},
    {"FractionQuarter", "3.25", 12, false, "3 1/4"},
    {"FractionWhole", "3", 12, false, "3 "},
    // A numeric cell is never an empty or blank field: its 0 is written.
    {"FractionZero", "0", 12, false, "0"},
    {"FractionZeroTwoDigits", "0", 13, false, "0"},
    {"FractionNegativeZero", "-0", 12, false, "0"},
    {"FractionRoundsToZero", "0.04", 12, false, "0"},
    {"FractionNegativeRoundsToZero", "-0.004", 13, false, "0"},
    {"FractionRoundsUp", "2.99", 12, false, "2 1/1"},
    {"FractionNegative", "-0.5", 12, false, "-1/2"},
    {"FractionSmallestDenominator", "0.3333", 13, false, "1/3"},
    {"FractionTwoDigits", "0.71", 13, false, "49/69"},
    {"DateNumeric", "39000", 14, false, "10-10-06"},
    {"DateMonthName", "39000", 15, false, "10-Oct-06"},
    {"DayMonth", "39000", 16, false, "10-Oct"},
    {"MonthYear", "39000", 17, false, "Oct-06"},
    {"Date1904", "39000", 14, true, "10-10-10"},
    {"DateIgnoresFraction", "39000.75", 14, false, "10-10-06"},
    {"LeapDay", "60", 14, false, "2-29-00"},
    {"JuneFourLetters", "170", 16, false, "18-June"},
    {"Noon", "0.5", 18, false, "12:00 PM"},
    {"Midnight", "0", 18, false, "12:00 AM"},
    {"Evening", "0.75", 18, false, "6:00 PM"},
    {"Morning", "0.25", 18, false, "6:00 AM"},
    {"TimeSeconds12", "39000.75", 19, false, "6:00:00 PM"},
    {"TimeRoundsToMinute", "0.999", 20, false, "23:59"},
    {"TimeSeconds", "0.2973263888888889", 21, false, "7:08:09"},
    {"TimeZero", "0", 21, false, "0:00:00"},
    {"TimeWholeDays", "3", 21, false, "0:00:00"},
    {"TimeRoundsToWholeDay", "0.999999", 21, false, "0:00:00"},
    {"MinutesSeconds", "0.0034722222", 45, false, "05:00"},
    {"ElapsedWithoutHours", "0", 46, false, "00:00"},
    {"ElapsedWithHours", "0.5", 46, false, "12:00:00"},
    {"Tenths", "0.00000578703", 47, false, "00:00.5"},
    {"ShortGeneral", "0.1234567", 49, false, "0.123457"},
    // "m/d/yy h:mm": the date as index 14 writes it, the time as 20.
    {"DateTimeWholeDay", "45366", 22, false, "3-15-24 0:00"},
    {"DateTimeWithPoint", "45366.5", 22, false, "3-15-24 12:00"},
    {"DateTimeRoundsToTheMinute", "45366.9993", 22, false, "3-15-24 23:59"},
    {"DateTimeRoundsToTheNextDay", "45366.99999", 22, false, "3-16-24 0:00"},
    // Built-in indexes without a form of their own (dates and times that
    // other spreadsheet programs define there) keep every digit.
    {"LastOfFirstRunWhole", "1234", 36, false, "1234"},
    {"LastOfFirstRunFraction", "1234.5", 36, false, "1234.5"},
    {"BetweenTimesWhole", "45291", 48, false, "45291"},
    {"BetweenTimesFraction", "0.125", 48, false, "0.125"},
    {"SecondRunWhole", "45366", 50, false, "45366"},
    {"SecondRunFraction", "45366.25", 50, false, "45366.25"},
    {"LastBuiltInWhole", "123456789012345", 163, false, "123456789012345"},
    {"LastBuiltInFraction", "3.14159265358979", 163, false, "3.14159265358979"},
    {"CustomFullPrecision", "1234", 164, false, "1234"},
    {"CustomFractionDigits", "1234.56789012345", 200, false, "1234.56789012345"},
    // Values no date, time or fraction can show fall back to the number.
    {"InfiniteTime", "inf", 18, false, "inf"},
    {"NaNFraction", "nan", 12, false, "nan"},
    {"HugeTime", "1e300", 21, false, "0:00:00"},
    {"HugeFraction", "1e20", 12, false, "100000000000000000000 "},
};

// The last argument names each instance after its case, so a failure reads as
// Format/NumberForms.WritesTheField/<name>.
INSTANTIATE_TEST_SUITE_P(Format, NumberForms, ::testing::ValuesIn(number_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// 1e300 is checked only at its ends and by its separator count, since its middle digits are those
// of the nearest double, not a 1 followed by zeros.
TEST(GroupedNumbers, HugeValuesDoNotOverrunAndKeepEveryDigit) {
    const std::string out = number("1e300", 7);
    ASSERT_EQ(out.substr(0, 6), "$1,000");
    EXPECT_EQ(out.substr(out.size() - 3), ".00");
    // 301 digits in groups of three: 100 separators.
    EXPECT_EQ(std::count(out.begin(), out.end(), ','), 100);
    // An infinity passes through the grouped form as its plain text, with no separators or
    // decimals added.
    EXPECT_EQ(number("-inf", 4), "-inf");
}

// Fields after name map onto view() and the conversion; code_page is last so most rows can leave
// it out.
struct TextCase {
    const char* name;
    std::string bytes;
    std::uint8_t width;
    std::string expected;
    unsigned code_page = 0;  // 0: Latin-1
};

// The rows show that an empty 16-bit string becomes a single space and a 16-bit run of spaces is
// kept. An 8-bit run of width 0 made only of spaces becomes empty. Bytes a code page leaves
// undefined become the replacement character, as does every byte of an unknown code page. Unpaired
// surrogates also become the replacement character, one for each.
TEST(PlainText, EightAndSixteenBitTextsBecomeUtf8) {
    const TextCase cases[] = {
        {"8-bit kept as is", "<a", 0, "<a"},
        {"16-bit markup characters as they are", std::string("\"\0&\0<\0>\0", 8), 2, "\"&<>"},
        {"16-bit two-byte UTF-8", std::string("\xE9\0", 2), 2, "\xC3\xA9"},
        {"16-bit three-byte UTF-8", std::string("\xAC\x20", 2), 2, "\xE2\x82\xAC"},
        {"16-bit surrogate pair is one character", std::string("\x34\xD8\x1E\xDD", 4), 2, "\xF0\x9D\x84\x9E"},
        {"16-bit lone high surrogate", std::string("\x34\xD8" "a\0", 4), 2, "\xEF\xBF\xBD" "a"},
        {"16-bit lone low surrogate", std::string("\x1E\xDD\x34\xD8", 4), 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"8-bit Latin-1", "na\xEFve \xA0", 1, "na\xC3\xAFve \xC2\xA0"},
        {"8-bit code page 1252", "\x80\x93x\x94", 1, "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D", 1252},
        {"8-bit code page 1251", "\xCF\xF0\xE8\xE2\xE5\xF2", 1,
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1251},
        {"8-bit undefined byte", "a\x81", 1, "a\xEF\xBF\xBD", 1252},
        {"8-bit unknown code page", "\x93\x8C", 1, "\xEF\xBF\xBD\xEF\xBF\xBD", 1200},
        {"8-bit double-byte code page", "\x93\x8C a", 1, "\xE6\x9D\xB1 a", 932},
        {"8-bit spaces only", "   ", 0, ""},
        {"16-bit spaces kept", std::string(" \0 \0 \0", 6), 2, "   "},
        {"16-bit empty is a space", "", 2, " "},
        {"16-bit ellipsis", std::string("\x26\x20", 2), 2, "..."},
        {"16-bit comma is the writer's to quote", std::string("a\0,\0b\0", 6), 2, "a,b"},
    };
    for (const TextCase& c : cases) {
        std::string out;
        TextView text = view(c.bytes, c.width);
        // Rows with code page 0 keep the view's default, which TextCase documents as Latin-1.
        if (c.code_page != 0)
            text.code_page = &xls::code_page(c.code_page);
        // Appends to out; each row starts from an empty string so earlier output cannot leak into
        // the comparison.
        xls::write_cell_text(out, text);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// With is_error set, each known code has its own text and any other code gives "#ERR". Without it,
// the value is a Boolean: 1 is TRUE and both 0 and 7 are FALSE.
TEST(ErrorTexts, BooleansAndErrorCodes) {
    const struct {
        unsigned code, is_error;
        const char* text;
    } cases[] = {{0, 1, "#NULL!"}, {7, 1, "#DIV/0!"}, {15, 1, "#VALUE!"}, {23, 1, "#REF!"},
                 {29, 1, "#NAME?"}, {36, 1, "#NUM!"}, {42, 1, "#N/A"},  {99, 1, "#ERR"},
                 {1, 0, "TRUE"},    {0, 0, "FALSE"},   {7, 0, "FALSE"}};
    for (const auto& c : cases) {
        // Eight bytes are just enough for the longest texts, "#DIV/0!" and "#VALUE!": seven
        // characters plus the terminator. The returned pointer is compared as a C string, so it
        // may point into buffer or elsewhere.
        char buffer[8];
        EXPECT_STREQ(xls::error_cell_text(buffer, c.code, c.is_error), c.text);
    }
}

// The year comes back as a count of years within its century, so 2000 reads as 0. 36525 + 61 lands
// on 1 March again, a century after serial 61. 366 + 365 reaches 31 December 1901 because 1900 is
// counted with 366 days. Serial 0 gives the same date as serial 1.
TEST(Dates, SerialDaysRepeatEachCentury) {
    const struct {
        long long serial;
        int month, day, year;
    } cases[] = {{1, 1, 1, 0}, {0, 1, 1, 0}, {60, 2, 29, 0}, {61, 3, 1, 0}, {39000, 10, 10, 6},
                 {36525 + 61, 3, 1, 0}, {366 + 365, 12, 31, 1}};
    for (const auto& c : cases) {
        const xls::Date d = xls::serial_to_date(c.serial, false);
        EXPECT_EQ(d.month, c.month) << c.serial;
        EXPECT_EQ(d.day, c.day) << c.serial;
        EXPECT_EQ(d.year, c.year) << c.serial;
    }
}

// Conversion fails for NaN, infinity and 1e308 but succeeds for 1e300. A successful huge value
// still yields hours within one day, 0 to 23.
TEST(Times, NonFiniteValuesGiveNoTime) {
    xls::Time t;
    EXPECT_FALSE(xls::day_fraction_to_time(NAN, xls::TimeRounding::seconds, t));
    EXPECT_FALSE(xls::day_fraction_to_time(INFINITY, xls::TimeRounding::minutes, t));
    EXPECT_FALSE(xls::day_fraction_to_time(1e308, xls::TimeRounding::minutes, t));
    ASSERT_TRUE(xls::day_fraction_to_time(1e300, xls::TimeRounding::minutes, t));
    EXPECT_GE(t.hours, 0);
    EXPECT_LT(t.hours, 24);
}

// Number-format codes as the writers store them: LibreOffice escapes its
// literal characters, Gnumeric and openpyxl quote them or write them bare.
TEST(FormatCodes, DatesAndTimesAreFoundOutsideLiteralText) {
    using xls::DateTimeShown;
    // Quoted text, backslash-escaped characters, bracketed colours and locales, "_x" spacing and
    // "*x" fills are skipped before date and time letters are sought. So "\\d\\a\\y\\s", "0_m" and
    // "*s0" count as no date. An unclosed quote, bracket or trailing backslash ends the scan with
    // nothing found.
    const struct {
        const char* code;
        DateTimeShown shown;
    } cases[] = {
        // Dates, of every writer.
        {"yyyy-mm-dd", DateTimeShown::date},
        {"yyyy\\-mm\\-dd", DateTimeShown::date},
        {"YYYY-MM-DD", DateTimeShown::date},
        {"d\\-mmm\\-yy", DateTimeShown::date},
        {"d\". \"mmmm yyyy", DateTimeShown::date},
        {"m/d/yy", DateTimeShown::date},
        {"mmm-yy", DateTimeShown::date},
        {"mmmm", DateTimeShown::date},
        {"[$-409]mmmm d, yyyy;@", DateTimeShown::date},
        {"[NatNum1][$-411]ge.m.d", DateTimeShown::date},
        {"[Red]dd/mm/yyyy", DateTimeShown::date},
        {"ggge\"\u5e74\"m\"\u6708\"d\"\u65e5\"", DateTimeShown::date},
        {"g/e/m/d", DateTimeShown::date},
        // Times; "m" after an hour or before a second is minutes.
        {"hh:mm", DateTimeShown::time},
        {"h:mm\\ AM/PM", DateTimeShown::time},
        {"h:mm am/pm", DateTimeShown::time},
        {"h AM/PM", DateTimeShown::time},
        {"mm:ss", DateTimeShown::time},
        {"mm:ss.0", DateTimeShown::time},
        {"h A/P", DateTimeShown::time},
        {"yyyy-mm-dd hh:mm", DateTimeShown::date_and_time},
        {"yyyy\\-mm\\-dd\\ hh:mm:ss", DateTimeShown::date_and_time},
        {"m/d/yy h:mm", DateTimeShown::date_and_time},
        // Months after the minutes of a time.
        {"h:mm mmm", DateTimeShown::date_and_time},
        {"h:mm AM/PM mmm", DateTimeShown::date_and_time},
        {"hh:mm dd mmm", DateTimeShown::date_and_time},
        // Elapsed time in brackets.
        {"[h]:mm", DateTimeShown::elapsed_time},
        {"[hh]:mm:ss", DateTimeShown::elapsed_time},
        {"[mm]:ss", DateTimeShown::elapsed_time},
        {"[ss]", DateTimeShown::elapsed_time},
        {"[H]:MM:SS", DateTimeShown::elapsed_time},
        // Numbers with literal text, colours, conditions, exponents, fills.
        {"General", DateTimeShown::none},
        {"general", DateTimeShown::none},
        // General under the names of the East Asian editions, with text.
        {"G/\u901a\u7528\u683c\u5f0f", DateTimeShown::none},
        {"G/\u901a\u7528\u683c\u5f0f\"\u5143\"", DateTimeShown::none},
        {"G/\u6a19\u6e96", DateTimeShown::none},
        {"\"\u00a5\"G/\u6a19\u6e96", DateTimeShown::none},
        {"G/\ud45c\uc900\"\uc6d0\"", DateTimeShown::none},
        {"[\u7ea2\u8272]G/\u901a\u7528\u683c\u5f0f;G/\u901a\u7528\u683c\u5f0f", DateTimeShown::none},
        {"General\" kg\"", DateTimeShown::none},
        {"0.0\" days\"", DateTimeShown::none},
        {"0.0 \"days\"", DateTimeShown::none},
        {"0.00\" h\";[RED]\\-0.00\" h\"", DateTimeShown::none},
        {"0.00 \"h\";[Red]-0.00 \"h\"", DateTimeShown::none},
        {"[>1000]#,##0\" ms\";0.000", DateTimeShown::none},
        {"[>1000]#,##0 \"ms\";0.000", DateTimeShown::none},
        {"0.000E+00", DateTimeShown::none},
        {"##0.0e-0", DateTimeShown::none},
        {"[$$]#,##0.00;[RED]\\-[$$]#,##0.00", DateTimeShown::none},
        {"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", DateTimeShown::none},
        {"#,##0\\ \\d\\a\\y\\s", DateTimeShown::none},
        {"0_m", DateTimeShown::none},
        {"*s0", DateTimeShown::none},
        {"[Blue][<=100]0;[Magenta]0", DateTimeShown::none},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", DateTimeShown::none},
        {"@", DateTimeShown::none},
        {"# ?/?", DateTimeShown::none},
        {"0%", DateTimeShown::none},
        {"", DateTimeShown::none},
        // Unclosed quotes and brackets end the code.
        {"0\"d", DateTimeShown::none},
        {"0[d", DateTimeShown::none},
        {"0\\", DateTimeShown::none},
    };
    // The enum values are compared as ints so a mismatch prints readably, with the offending code
    // beside it.
    for (const auto& c : cases)
        EXPECT_EQ(int(xls::date_time_shown(c.code, std::strlen(c.code))), int(c.shown)) << c.code;
}

// A day count shown by a date or time format of the workbook's own, in
// both date systems, at the ends of the range and past them.
TEST(FormatCodes, DayCountsAreWrittenAsDatesAndTimes) {
    using xls::DateTimeShown;
    // Dates are written as year-month-day and times on a 24-hour clock. A date alone drops the
    // fraction: 45306.9999999 stays 2024-01-15. With a time it rounds to the second and rolls over
    // to 2024-01-16 00:00:00. The last valid day is serial 2958465 in the 1900 system and 2957003
    // in 1904. The next day, or 2958465.99999999 rounded up with its time, gives "#####". Serial 0
    // in the 1900 system is written as day 00 of January.
    const struct {
        double days;
        DateTimeShown shown;
        bool date1904;
        const char* text;
    } cases[] = {
        {45306, DateTimeShown::date, false, "2024-01-15"},
        {45310.75, DateTimeShown::date, false, "2024-01-19"},
        {45306.9999999, DateTimeShown::date, false, "2024-01-15"},
        {0, DateTimeShown::date, false, "1900-01-00"},
        {1, DateTimeShown::date, false, "1900-01-01"},
        {59, DateTimeShown::date, false, "1900-02-28"},
        {60, DateTimeShown::date, false, "1900-02-29"},
        {61, DateTimeShown::date, false, "1900-03-01"},
        {36526, DateTimeShown::date, false, "2000-01-01"},
        {2958465, DateTimeShown::date, false, "9999-12-31"},
        {0, DateTimeShown::date, true, "1904-01-01"},
        {43844, DateTimeShown::date, true, "2024-01-15"},
        {2957003, DateTimeShown::date, true, "9999-12-31"},
        {45306.520833333336, DateTimeShown::date_and_time, false, "2024-01-15 12:30:00"},
        {45306.9999999, DateTimeShown::date_and_time, false, "2024-01-16 00:00:00"},
        {0.3368055555555556, DateTimeShown::time, false, "08:05:00"},
        {45306.75, DateTimeShown::time, false, "18:00:00"},
        {0.99999999, DateTimeShown::time, false, "00:00:00"},
        {1.5, DateTimeShown::elapsed_time, false, "36:00:00"},
        {4.1875, DateTimeShown::elapsed_time, false, "100:30:00"},
        {-0.03125, DateTimeShown::elapsed_time, false, "-00:45:00"},
        {0, DateTimeShown::elapsed_time, false, "00:00:00"},
        // What no date can show.
        {-1, DateTimeShown::date, false, "#####"},
        {-0.5, DateTimeShown::time, false, "#####"},
        {2958466, DateTimeShown::date, false, "#####"},
        {2958465.99999999, DateTimeShown::date_and_time, false, "#####"},
        {2957004, DateTimeShown::date, true, "#####"},
        {1e300, DateTimeShown::date, false, "#####"},
        {1e300, DateTimeShown::elapsed_time, false, "#####"},
        {INFINITY, DateTimeShown::time, false, "#####"},
        {NAN, DateTimeShown::date, false, "#####"},
    };
    // Elapsed time counts whole hours past 24: 4.1875 × 24 = 100.5 hours is 100:30:00. It alone
    // accepts negative counts, so -0.03125 days is -00:45:00 while a negative time of day gives
    // "#####".
    for (const auto& c : cases) {
        std::string out;
        // Appends to a fresh string per case; the message prints all three inputs so a failing row
        // can be found.
        xls::write_date_time(out, c.days, c.shown, c.date1904);
        EXPECT_EQ(out, c.text) << c.days << " " << int(c.shown) << " " << c.date1904;
    }
}

}  // namespace
