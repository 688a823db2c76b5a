// Text of one cell in the CSV file: numbers in the form their number-format
// index selects (decimals, percentages, grouped currency, fractions, dates,
// times), other cells as plain text in UTF-8 (8-bit bytes through their
// code page, 16-bit units as UTF-16), written as they are.
//
// Numbers are written and read without the C library's locale, so a decimal
// comma locale never changes the output.
#pragma once

#include "import/code_page.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace xls {

// A cell's stored text: `width` 0 or 1 for 8-bit characters, 2 for 16-bit
// little-endian units; `length` counts bytes. The bytes of an 8-bit text
// stand for the characters of `code_page` (Latin-1 when there is none).
struct TextView {
    const char* bytes = nullptr;
    std::size_t length = 0;
    std::uint8_t width = 0;
    const CodePage* code_page = nullptr;
};

// Custom number formats start at this index; their cells are written with
// full precision, as are the built-in indexes without a form of their own.
constexpr unsigned first_custom_format = 164;

// Whether a number-format index shows dates or times: 14 to 22 and 45 to
// 47, which format_number_cell writes as such.
bool is_date_or_time_format(unsigned format_index);

// What a number format's code shows of its day count.
enum class DateTimeShown : std::uint8_t { none, date, time, date_and_time, elapsed_time };

// Reads a number format's code (a FORMAT record's text, in UTF-8) as the
// established readers do: a date or time code (y, m, d, h, s, e, g, AM/PM,
// A/P) outside quoted text, backslash escapes, `_` and `*` and their
// characters, and [brackets] (colours, conditions, locales) makes it a date
// or a time; [h], [mm] and [ss] are elapsed times. An "m" is minutes after
// an hour or before a second, else a month. General under any of its names
// ("General", and "G/通用格式", "G/標準", "G/표준" as the East Asian
// editions write it), exponents ("E+", "e-") and every other character are
// no date.
DateTimeShown date_time_shown(const char* code, std::size_t length);

// Writes a day count that a custom format shows as a date or a time, in
// one form whatever the format's own: "yyyy-mm-dd", "hh:mm:ss", both with
// a space between, or elapsed hours "hh:mm:ss" (more hours and a sign as
// needed), to the nearest second. A day count that no date can show
// (negative, past 9999-12-31, not finite) is written "#####", as the
// spreadsheets show it. Never a text that reads as a number.
void write_date_time(std::string& out, double days, DateTimeShown shown, bool date1904);

// A number as the General format writes it: 15 significant digits
// ("%.15g"), more (at most 17, which read back exactly) only where 15 would
// round past the largest double.
void append_general_value(std::string& out, double value);

// Writes the field of a numeric cell by its number-format index.
void format_number_cell(std::string& out, const TextView& text, unsigned format_index, bool date1904,
                        char currency);

// Writes a text as plain text in UTF-8.
void write_cell_text(std::string& out, const TextView& text);

// The text of a Boolean (is_error 0) or error value; `destination` holds at
// least 8 bytes. Returns `destination`.
char* error_cell_text(char* destination, unsigned code, unsigned is_error);

struct Date {
    int month = 0;
    int day = 0;
    int year = 0;  // two digits
};
Date serial_to_date(long long serial, bool date1904);

struct Time {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int tenths = 0;
};
enum class TimeRounding { minutes, seconds, tenths };
// False when the value is not finite (no time can be shown).
bool day_fraction_to_time(double days, TimeRounding rounding, Time& time);

// The printf-like forms a grouped number is written in.
enum class GroupedForm { whole, cents, spaced_cents, bracketed_cents };
void write_grouped_number(std::string& out, GroupedForm form, bool with_currency, double value, char currency);

// `digits` is 1 (denominators up to 9) or 2 (up to 99). A value whose
// fraction rounds to nothing is written as its whole part, "0" below 1.
void write_fraction(std::string& out, double value, int digits);

// One character in UTF-8; a surrogate or a value past U+10FFFF is written
// as U+FFFD, the replacement character.
void write_utf8_char(std::string& out, char32_t character);

// Locale-independent number texts, as printf would write them in the "C"
// locale: "%.<precision>g", "%.<precision>f", "%.<precision>E".
void append_general(std::string& out, double value, int precision);
void append_fixed(std::string& out, double value, int precision);
void append_scientific(std::string& out, double value, int precision);
void append_integer(std::string& out, long long value);

// The cell text read as a number (leading white space allowed; 0 when it
// does not begin with one), and as a whole number (its integer digits).
double text_to_double(const TextView& text);
long long text_to_integer(const TextView& text);

}  // namespace xls
