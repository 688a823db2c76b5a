// Cell text formatting for the CSV writer.
//
// Every value here comes from a workbook and may be huge, infinite or NaN,
// so nothing is converted to an int without a range check and no text is
// composed in a fixed buffer that a long number could overrun.
#include "import/cell_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace xls {

namespace {

const char* const month_names[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "June",
                                     "July", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr long long days_per_century = 36525;

constexpr char32_t replacement_character = 0xFFFD;

constexpr double round_half_minute = 0.00034722222222222224;
constexpr double round_half_second = 5.787037037037037e-6;
constexpr double round_half_tenth = 5.787037037037037e-7;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Appends a double through std::to_chars, which writes exactly what printf
// writes in the "C" locale. The largest fixed text (DBL_MAX with 2 places)
// has 312 characters.
void append_chars(std::string& out, double value, std::chars_format format, int precision) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
}

void append_int(std::string& out, int value) {
    append_integer(out, value);
}

void append_two_digits(std::string& out, int value) {
    if (value >= 0 && value < 10)
        out += '0';
    append_int(out, value);
}

void write_time_12(std::string& out, const Time& t, bool seconds) {
    int hours = t.hours;
    const char* suffix = " AM";
    if (hours == 0) {
        hours = 12;
    } else if (hours == 12) {
        suffix = " PM";
    } else if (hours >= 13 && hours <= 23) {
        hours -= 12;
        suffix = " PM";
    }
    append_int(out, hours);
    out += ':';
    append_two_digits(out, t.minutes);
    if (seconds) {
        out += ':';
        append_two_digits(out, t.seconds);
    }
    out += suffix;
}

}  // namespace

void append_general(std::string& out, double value, int precision) {
    append_chars(out, value, std::chars_format::general, precision);
}

void append_fixed(std::string& out, double value, int precision) {
    append_chars(out, value, std::chars_format::fixed, precision);
}

void append_scientific(std::string& out, double value, int precision) {
    const std::size_t start = out.size();
    append_chars(out, value, std::chars_format::scientific, precision);
    for (std::size_t i = start; i < out.size(); ++i)
        out[i] = char(std::toupper(static_cast<unsigned char>(out[i])));
}

void append_integer(std::string& out, long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void append_general_value(std::string& out, double value) {
    const std::size_t start = out.size();
    for (int precision = 15;; ++precision) {
        append_general(out, value, precision);
        double read = 0;
        if (precision == 17 || !std::isfinite(value) ||
            std::from_chars(out.data() + start, out.data() + out.size(), read).ec == std::errc())
            return;
        out.resize(start);  // out of range: rounded past the largest double
    }
}

bool is_date_or_time_format(unsigned format_index) {
    return (format_index >= 14 && format_index <= 22) || (format_index >= 45 && format_index <= 47);
}

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether `word` (lower case) stands at `at`, in any case.
bool word_at(const char* code, std::size_t length, std::size_t at, const char* word) {
    const std::size_t n = std::strlen(word);
    if (length - at < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (lower(code[at + i]) != word[i])
            return false;
    return true;
}

// The length of General's name at `at`, 0 when there is none: "General"
// in any case, or "G/" and the local name that the Chinese, Japanese and
// Korean editions of Excel write (G/通用格式, G/標準, G/표준), which is
// all beyond ASCII. No date code is a "g" followed by a slash and such a
// character.
std::size_t general_name_length(const char* code, std::size_t length, std::size_t at) {
    if (word_at(code, length, at, "general"))
        return 7;
    std::size_t end = at + 2;
    if (length - at < 3 || code[at + 1] != '/')
        return 0;
    while (end < length && static_cast<unsigned char>(code[end]) >= 0x80)
        ++end;
    return end > at + 2 ? end - at : 0;
}

}  // namespace

DateTimeShown date_time_shown(const char* code, std::size_t length) {
    bool date = false, time = false, elapsed = false;
    // The code before: 'h' an hour, 's' a second, 'd' a date code; an "m"
    // after no hour waits for the next code to say whether it is a month.
    char previous = 0;
    bool m_waiting = false;
    auto settle_m = [&](bool minutes) {
        if (m_waiting)
            (minutes ? time : date) = true;
        m_waiting = false;
    };
    for (std::size_t i = 0; i < length; ++i) {
        const char c = lower(code[i]);
        switch (c) {
        case '"': {
            const void* close = std::memchr(code + i + 1, '"', length - i - 1);
            i = close ? std::size_t(static_cast<const char*>(close) - code) : length;
            break;
        }
        case '\\': case '_': case '*':
            ++i;  // an escaped character, a space as wide as one, a fill
            break;
        case '[': {
            const void* close = std::memchr(code + i + 1, ']', length - i - 1);
            const std::size_t end = close ? std::size_t(static_cast<const char*>(close) - code) : length;
            // [h], [mm], [ss]: elapsed time; anything else in brackets is
            // a colour, a condition or a locale.
            const char first = end > i + 1 ? lower(code[i + 1]) : 0;
            bool same = first == 'h' || first == 'm' || first == 's';
            for (std::size_t k = i + 1; same && k < end; ++k)
                same = lower(code[k]) == first;
            if (same) {
                settle_m(first == 's');
                elapsed = true;
                previous = first == 'h' ? 'h' : 's';
            }
            i = end;
            break;
        }
        case 'y': case 'd':
            settle_m(false);
            date = true;
            previous = 'd';
            break;
        case 'g':
            if (const std::size_t name = general_name_length(code, length, i); name > 0) {
                i += name - 1;
                break;
            }
            settle_m(false);
            date = true;  // the era of an East Asian date
            previous = 'd';
            break;
        case 'e':
            if (i + 1 < length && (code[i + 1] == '+' || code[i + 1] == '-')) {
                ++i;  // an exponent
                break;
            }
            settle_m(false);
            date = true;  // the year of an East Asian date
            previous = 'd';
            break;
        case 'h':
            settle_m(false);
            time = true;
            previous = 'h';
            break;
        case 's':
            settle_m(true);
            time = true;
            previous = 's';
            break;
        case 'a':
            if (word_at(code, length, i, "am/pm") || word_at(code, length, i, "a/p")) {
                settle_m(false);
                time = true;
                i += code[i + 1] == '/' ? 2 : 4;
            }
            break;
        case 'm':
            while (i + 1 < length && lower(code[i + 1]) == 'm')
                ++i;
            settle_m(false);
            if (previous == 'h') {
                time = true;
                previous = 's';
            } else {
                m_waiting = true;
                previous = 'd';
            }
            break;
        default:
            break;
        }
    }
    settle_m(false);
    if (date)
        return time || elapsed ? DateTimeShown::date_and_time : DateTimeShown::date;
    if (elapsed)
        return DateTimeShown::elapsed_time;
    return time ? DateTimeShown::time : DateTimeShown::none;
}

namespace {

// The civil date of a count of days from 1970-01-01 (proleptic
// Gregorian).
void civil_date(long long days, long long& year, int& month, int& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long of_era = days - era * 146097;
    const long long year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const long long of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long shifted_month = (5 * of_year + 2) / 153;
    day = int(of_year - (153 * shifted_month + 2) / 5 + 1);
    month = int(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

void append_padded(std::string& out, long long value, int width) {
    std::string digits;
    append_integer(digits, value);
    if (int(digits.size()) < width)
        out.append(std::size_t(width) - digits.size(), '0');
    out += digits;
}

// A serial day of either date system as "yyyy-mm-dd". The 1900 system
// counts a 29 February 1900 that never was (day 60) and a day 0, 1900-01-00,
// as the spreadsheets show them.
void append_serial_date(std::string& out, long long serial, bool date1904) {
    long long year = 1900;
    int month = 1, day = 0;
    if (date1904)
        civil_date(serial - 24107, year, month, day);
    else if (serial == 60)
        month = 2, day = 29;
    else if (serial > 60)
        civil_date(serial - 25569, year, month, day);
    else if (serial > 0)
        civil_date(serial - 25568, year, month, day);
    append_padded(out, year, 4);
    out += '-';
    append_padded(out, month, 2);
    out += '-';
    append_padded(out, day, 2);
}

void append_clock(std::string& out, long long hours, long long seconds_of_hour) {
    append_padded(out, hours, 2);
    out += ':';
    append_padded(out, seconds_of_hour / 60, 2);
    out += ':';
    append_padded(out, seconds_of_hour % 60, 2);
}

}  // namespace

void write_date_time(std::string& out, double days, DateTimeShown shown, bool date1904) {
    constexpr double seconds_per_day = 86400;
    const char* const no_date = "#####";
    if (!std::isfinite(days) || shown == DateTimeShown::none) {
        out += no_date;
        return;
    }
    if (shown == DateTimeShown::elapsed_time) {
        // Up to a thousand million days, whose seconds a long long holds.
        if (std::fabs(days) >= 1e9) {
            out += no_date;
            return;
        }
        const long long seconds = std::llround(std::fabs(days) * seconds_per_day);
        if (days < 0 && seconds > 0)
            out += '-';
        append_clock(out, seconds / 3600, seconds % 3600);
        return;
    }
    // Day 2958465 is 9999-12-31 in the 1900 system, 2957003 in the 1904 one.
    const long long end = date1904 ? 2957004 : 2958466;
    if (days < 0 || days >= double(end)) {
        out += no_date;
        return;
    }
    // A date alone shows the day the count is in; with a time, the day and
    // the time are rounded together to the second.
    long long serial = static_cast<long long>(days);
    long long seconds = 0;
    if (shown != DateTimeShown::date) {
        const long long total = std::llround(days * seconds_per_day);
        serial = total / 86400;
        seconds = total % 86400;
        if (serial >= end) {
            out += no_date;
            return;
        }
    }
    if (shown != DateTimeShown::time)
        append_serial_date(out, serial, date1904);
    if (shown == DateTimeShown::date_and_time)
        out += ' ';
    if (shown != DateTimeShown::date)
        append_clock(out, seconds / 3600, seconds % 3600);
}

double text_to_double(const TextView& text) {
    const char* p = text.bytes;
    const char* end = p + text.length;
    if (!p)
        return 0;
    while (p < end && is_blank(*p))
        ++p;
    double value = 0;
    const auto result = std::from_chars(p, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; strtod would give
        // the infinity or zero that the text is nearest to.
        return (p < end && *p == '-') ? -HUGE_VAL : HUGE_VAL;
    }
    return result.ec == std::errc() ? value : 0;
}

long long text_to_integer(const TextView& text) {
    const char* p = text.bytes;
    const char* end = p + text.length;
    if (!p)
        return 0;
    while (p < end && is_blank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (value < 100000000000000000LL)
            value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

char* error_cell_text(char* destination, unsigned code, unsigned is_error) {
    const char* text;
    if (is_error) {
        switch (code) {
        case 0: text = "#NULL!"; break;
        case 7: text = "#DIV/0!"; break;
        case 15: text = "#VALUE!"; break;
        case 23: text = "#REF!"; break;
        case 29: text = "#NAME?"; break;
        case 36: text = "#NUM!"; break;
        case 42: text = "#N/A"; break;
        default: text = "#ERR"; break;
        }
    } else {
        text = code == 1 ? "TRUE" : "FALSE";
    }
    std::strcpy(destination, text);
    return destination;
}

Date serial_to_date(long long serial, bool date1904) {
    long long s = serial % days_per_century;
    int year = 0;
    while (s > (year % 4 == 0 ? 366 : 365)) {
        s -= year % 4 == 0 ? 366 : 365;
        ++year;
    }
    const bool leap = year % 4 == 0;
    int month = 0;
    while (month < 12) {
        const int length = month == 1 && leap ? 29 : month_lengths[month];
        if (s <= length)
            break;
        s -= length;
        ++month;
    }
    Date date;
    date.month = month + 1;
    date.day = s == 0 ? 1 : int(s);
    date.year = (year + (date1904 ? 4 : 0)) % 100;
    return date;
}

bool day_fraction_to_time(double days, TimeRounding rounding, Time& time) {
    if (!std::isfinite(days))
        return false;
    switch (rounding) {
    case TimeRounding::minutes: days += round_half_minute; break;
    case TimeRounding::seconds: days += round_half_second; break;
    case TimeRounding::tenths: days += round_half_tenth; break;
    }
    const double t = days * 24;
    if (!std::isfinite(t))
        return false;
    const double hours = std::trunc(t);
    const double minutes = (t - hours) * 60;
    const double seconds = (minutes - std::trunc(minutes)) * 60;
    const double tenths = (seconds - std::trunc(seconds)) * 10;
    // Each part is below 60 in magnitude, the hours are reduced modulo 24,
    // so the int conversions are in range.
    time.hours = int(std::fmod(hours, 24.0));
    time.minutes = int(minutes);
    time.seconds = int(seconds);
    time.tenths = int(tenths);
    return true;
}

void write_grouped_number(std::string& out, GroupedForm form, bool with_currency, double value, char currency) {
    const int places = form == GroupedForm::whole ? 0 : 2;
    const char* prefix = form == GroupedForm::spaced_cents ? " " : form == GroupedForm::bracketed_cents ? " (" : "";
    const char* suffix = form == GroupedForm::bracketed_cents ? ")" : "";

    std::string magnitude = prefix;
    append_fixed(magnitude, std::fabs(value), places);
    magnitude += suffix;

    const std::size_t point = std::min(magnitude.find('.'), magnitude.size());
    std::size_t first_digit = 0;
    while (first_digit < point && !(magnitude[first_digit] >= '0' && magnitude[first_digit] <= '9'))
        ++first_digit;
    const std::size_t digits = point - first_digit;

    if (with_currency)
        out += currency;
    if (digits <= 3) {
        out += prefix;
        append_fixed(out, value, places);
        out += suffix;
        return;
    }
    if (value < 0)
        out += '-';
    out.append(magnitude, 0, first_digit);
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0)
            out += ',';
        out += magnitude[first_digit + i];
    }
    out.append(magnitude, point, std::string::npos);
}

void write_fraction(std::string& out, double value, int digits) {
    const std::size_t start = out.size();
    if (value < 0)
        out += '-';
    const double a = std::fabs(value);
    double fraction = a;
    if (a >= 1) {
        const double whole = std::floor(a);
        append_fixed(out, whole, 0);
        out += ' ';
        fraction = a - whole;
    }
    const int largest = digits == 1 ? 9 : 99;
    double best_error = 1.0;
    int best_numerator = 1;
    int best_denominator = 1;
    for (int d = largest; d >= 1; --d) {
        for (int n = largest; n >= 0; --n) {
            const double error = std::fabs(double(n) / d - fraction);
            if (error <= best_error) {
                best_error = error;
                best_numerator = n;
                best_denominator = d;
            }
        }
    }
    if (best_numerator == 0) {
        // A value that rounds to no fraction is its whole part, and one
        // below a whole one is 0, never an empty field.
        if (a < 1) {
            out.resize(start);
            out += '0';
        }
        return;
    }
    append_int(out, best_numerator);
    out += '/';
    append_int(out, best_denominator);
}

void write_utf8_char(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = replacement_character;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void write_cell_text(std::string& out, const TextView& text) {
    if (text.width < 2) {
        if (!text.bytes || text.length == 0)
            return;
        bool only_spaces = true;
        for (std::size_t i = 0; i < text.length && only_spaces; ++i)
            only_spaces = text.bytes[i] == ' ';
        if (only_spaces)
            return;
        (text.code_page ? *text.code_page : latin1_code_page()).append_utf8(out, text.bytes, text.length);
        return;
    }
    if (text.length == 0 || !text.bytes) {
        out += ' ';
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.bytes);
    if (text.length == 2 && bytes[0] == 0x26 && bytes[1] == 0x20) {
        out += "...";
        return;
    }
    // UTF-16: a high surrogate followed by a low one is one character; a
    // surrogate without its partner has no character and is replaced.
    const std::size_t units = text.length / 2;
    auto unit = [bytes](std::size_t i) { return char32_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t next = unit(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                write_utf8_char(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        write_utf8_char(out, u);
    }
}

void format_number_cell(std::string& out, const TextView& text, unsigned format_index, bool date1904,
                        char currency) {
    const double v = text_to_double(text);
    Time time;
    if (format_index >= first_custom_format) {
        append_general(out, v, 15);
        return;
    }
    switch (format_index) {
    case 0: append_general(out, v, 15); return;
    case 1: append_fixed(out, v, 0); return;
    case 2: append_fixed(out, v, 2); return;
    case 3: case 37: case 38: write_grouped_number(out, GroupedForm::whole, false, v, currency); return;
    case 4: case 39: case 40: case 41: case 43:
        write_grouped_number(out, GroupedForm::cents, false, v, currency);
        return;
    case 5: case 6: case 42: write_grouped_number(out, GroupedForm::whole, true, v, currency); return;
    case 7: case 8: write_grouped_number(out, GroupedForm::cents, true, v, currency); return;
    case 9: append_fixed(out, v * 100, 0); out += '%'; return;
    case 10: append_fixed(out, v * 100, 2); out += '%'; return;
    case 11: append_scientific(out, v, 2); return;
    case 12: case 13:
        if (!std::isfinite(v))
            break;
        write_fraction(out, v, format_index == 12 ? 1 : 2);
        return;
    case 14: case 15: case 16: case 17: {
        const Date date = serial_to_date(text_to_integer(text), date1904);
        if (format_index == 14) {
            append_int(out, date.month);
            out += '-';
            append_int(out, date.day);
            out += '-';
            append_two_digits(out, date.year);
        } else if (format_index == 15) {
            append_int(out, date.day);
            out += '-';
            out += month_names[date.month];
            out += '-';
            append_two_digits(out, date.year);
        } else if (format_index == 16) {
            append_int(out, date.day);
            out += '-';
            out += month_names[date.month];
        } else {
            out += month_names[date.month];
            out += '-';
            append_two_digits(out, date.year);
        }
        return;
    }
    case 22: {
        // "m/d/yy h:mm": the date as index 14 writes it, the time as 20.
        if (!day_fraction_to_time(v, TimeRounding::minutes, time))
            break;
        // A time rounded up to midnight is the next day's.
        const double day = std::floor(v + round_half_minute);
        const Date date =
            serial_to_date(std::fabs(day) < 1e15 ? static_cast<long long>(day) : text_to_integer(text), date1904);
        append_int(out, date.month);
        out += '-';
        append_int(out, date.day);
        out += '-';
        append_two_digits(out, date.year);
        out += ' ';
        append_int(out, time.hours);
        out += ':';
        append_two_digits(out, time.minutes);
        return;
    }
    case 18: case 20:
        if (!day_fraction_to_time(v, TimeRounding::minutes, time))
            break;
        if (format_index == 18) {
            write_time_12(out, time, false);
        } else {
            append_int(out, time.hours);
            out += ':';
            append_two_digits(out, time.minutes);
        }
        return;
    case 19:
        if (!day_fraction_to_time(v, TimeRounding::seconds, time))
            break;
        write_time_12(out, time, true);
        return;
    case 21: case 45: case 46:
        if (!day_fraction_to_time(v, TimeRounding::seconds, time))
            break;
        if (format_index == 21 || (format_index == 46 && time.hours != 0)) {
            append_int(out, time.hours);
            out += ':';
        }
        append_two_digits(out, time.minutes);
        out += ':';
        append_two_digits(out, time.seconds);
        return;
    case 44:
        if (v < 0)
            write_grouped_number(out, GroupedForm::bracketed_cents, true, std::fabs(v), currency);
        else
            write_grouped_number(out, GroupedForm::spaced_cents, true, v, currency);
        return;
    case 47:
        if (!day_fraction_to_time(v, TimeRounding::tenths, time))
            break;
        append_two_digits(out, time.minutes);
        out += ':';
        append_two_digits(out, time.seconds);
        out += '.';
        append_int(out, time.tenths);
        return;
    case 49: append_general(out, v, 6); return;
    default:
        // The other built-in indexes are mostly dates and times whose form
        // the workbook defines for itself; their value is kept whole.
        append_general(out, v, 15);
        return;
    }
    // A value that no date, time or fraction can show.
    append_general(out, v, 15);
}

}  // namespace xls
