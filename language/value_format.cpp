// Value printers: one function per value kind, all driven by the display
// flags and precision that the output stream carries.
#include "language/value_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/exact_integer.h"
#include "engine/floating.h"

namespace {

// Saves the stream's display flags and precision and puts them back when the
// writer is done, so that nested writers start from their caller's setting.
class FormatGuard {
public:
    explicit FormatGuard(std::ostream &out)
        : out_(out), flags_(displayFlagsOf(out)), precision_(out.precision())
    {
    }
    ~FormatGuard()
    {
        setDisplayFlags(out_, flags_);
        out_.precision(precision_);
    }
    FormatGuard(const FormatGuard &) = delete;
    FormatGuard &operator=(const FormatGuard &) = delete;

private:
    std::ostream &out_;
    displayFlags flags_;
    std::streamsize precision_;
};

// Where a stream may stop writing vector elements (formatValueStart); 0
// writes them all.
int lengthSlot()
{
    static const int slot = std::ios_base::xalloc();
    return slot;
}

bool longEnough(std::ostream &out)
{
    const long length = out.iword(lengthSlot());
    return length > 0 && static_cast<long>(out.tellp()) > length;
}

int precisionOf(const std::ostream &out)
{
    const std::streamsize p = out.precision();
    return p > 1000 ? 1000 : static_cast<int>(p);
}

// The base display of an integer, or an empty text when no base flag is set.
std::string baseText(displayFlags flags, long long value)
{
    if (flags.has(displayFlags::binary))
        return formatBinary(value);
    if (flags.has(displayFlags::octal))
        return formatOctal(value);
    return formatHexadecimal(value);
}

bool inBase(displayFlags flags)
{
    return flags.has(displayFlags::binary) || flags.has(displayFlags::octal) ||
           flags.has(displayFlags::hexadecimal);
}

std::string decimalInteger(long long value)
{
    // Built by hand: the digits of a negative value come from its unsigned
    // magnitude, which exists even for the smallest integer.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// The 64-bit two's complement pattern, bitsPerDigit bits to a digit from the
// least significant end, without leading zeros.
std::string patternDigits(long long value, int bitsPerDigit)
{
    static const char digitChars[] = "0123456789ABCDEF";
    const unsigned long long mask = (1ULL << bitsPerDigit) - 1;
    auto bits = static_cast<unsigned long long>(value);
    std::string digits;
    do {
        digits.push_back(digitChars[bits & mask]);
        bits >>= bitsPerDigit;
    } while (bits != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// Zero as the stream's standard number output writes the double 0: "0", or
// in scientific form with the stream's precision.
void writeZero(std::ostream &out)
{
    if (!displayFlagsOf(out).has(displayFlags::exponent)) {
        out << '0';
        return;
    }
    const int p = precisionOf(out);
    if (p > 0)
        out << "0." << std::string(static_cast<std::size_t>(p), '0') << "e+00";
    else
        out << "0e+00";
}

// Degrees, minutes and seconds of a finite x ≥ 0: «1° 30'», «0° 0' 36"».
// All three come from one split of x: the whole degrees, then the whole
// minutes of what is left, then the seconds of what is left of that. Each
// part is taken from the remainder of the one before, so a value a hair
// below a whole degree is 81° 59' 59.99…", never a minute more; where a
// rounded remainder reaches 60 the whole part above takes it over.
void writeSexagesimalMagnitude(std::ostream &out, const floating &x)
{
    const displayFlags flags = displayFlagsOf(out);
    const floating sixty(60.0);
    const floating one(1.0);
    floating wholeDegrees = floor(x);
    // x less its whole degrees is exact, and below 1; far beyond the digits
    // a quad-double holds it is 0 (no minutes, no seconds).
    floating fraction = subtract(x, wholeDegrees);
    if (!(fraction >= floating() && fraction < one))
        fraction = floating();
    const floating minutes = multiply(fraction, sixty);
    floating wholeMinutes = floor(minutes);
    floating s = multiply(subtract(minutes, wholeMinutes), sixty);
    // Minutes that reach 60 pass on into the degrees: 0° 59' 60" is
    // 1° 0' 0", never 0° 60'.
    const auto carryMinutes = [&] {
        if (wholeMinutes >= sixty) {
            wholeMinutes = subtract(wholeMinutes, sixty);
            wholeDegrees = add(wholeDegrees, one);
        }
    };
    carryMinutes();
    // Seconds whose leading part rounded to 60 are a whole minute.
    if (s.x0 >= 60.0) {
        s = floating();
        wholeMinutes = add(wholeMinutes, one);
        carryMinutes();
    }

    const bool trim = flags.has(displayFlags::trim);
    const int p = precisionOf(out);

    // Seconds only while the precision reaches them; zero has no logarithm,
    // so a whole number of minutes (or 0 itself) shows none.
    const double reach = floor(log10(x)).x0 - floor(log10(s)).x0;
    const bool withSeconds = static_cast<double>(p) > reach;
    const int secondsPrecision = trim ? std::max(p / 3, 1) : std::max(p - 4, 1);
    if (withSeconds) {
        // Seconds that round up to 60 at the shown precision carry into the
        // minutes (and on into the degrees), as 59.99" would otherwise show
        // as 60".
        floating shown;
        const std::string text = s.write(secondsPrecision, displayFlags(displayFlags::showpoint));
        if (floating::read(text.c_str(), shown) == 0 && shown >= sixty) {
            s = floating();
            wholeMinutes = add(wholeMinutes, floating(1.0));
            carryMinutes();
        }
    }

    setDisplayFlags(out, flags.without(displayFlags::showpoint));
    if (trim)
        out.precision(std::max(p / 3, 1));
    out << wholeDegrees << "\xB0 " << wholeMinutes << '\'';

    if (withSeconds) {
        setDisplayFlags(out, flags.with(displayFlags::showpoint));
        out.precision(secondsPrecision);
        out << ' ' << s << '"';
    }
}

// A negative angle is its sign before the magnitude, «-1° 30'»: minutes
// counted up from the floor of the degrees would show -1.5 as «-2° 30'»,
// which every reader takes for -2.5.
void writeSexagesimal(std::ostream &out, const floating &x)
{
    // A value without a finite leading part has no degrees: it reads as the
    // number printer writes it.
    if (!std::isfinite(x.x0)) {
        setDisplayFlags(out, displayFlagsOf(out).without(displayFlags::showpoint));
        out << x;
        return;
    }
    if (x.x0 < 0.0) {
        out << '-';
        writeSexagesimalMagnitude(out, negate(x));
        return;
    }
    writeSexagesimalMagnitude(out, x);
}

}  // namespace

DisplayFormat displayFormat(int base, const DisplayOptions &options)
{
    switch (base) {
    case 0:
        return {displayFlags(displayFlags::hexadecimal), defaultStreamPrecision};
    case 2:
        return {displayFlags(displayFlags::octal), defaultStreamPrecision};
    case 3:
        return {displayFlags(displayFlags::binary), defaultStreamPrecision};
    default:
        break;
    }
    displayFlags flags(displayFlags::showpoint);
    if (options.trim)
        flags.set(displayFlags::trim);
    if (options.sexagesimal)
        flags.set(displayFlags::sexagesimal);
    if (options.mixed)
        flags.set(mixedFlag);
    if (options.magnitude)
        flags.set(displayFlags::magnitude);
    if (options.imperial)
        flags.set(displayFlags::imperial);
    if (options.exponent)
        flags.set(displayFlags::exponent);
    // The options dialog offers 1 to 60 digits; anything else is brought
    // into that range rather than handed to the printer.
    return {flags, std::clamp(options.precision, 1, 60)};
}

std::ostream &writeValue(std::ostream &out, const zelk::type &value)
{
    FormatGuard guard(out);
    const displayFlags flags = displayFlagsOf(out);
    const int p = precisionOf(out);

    if (zelk::is<std::string>(value)) {
        out << zelk::payload_of<std::string>(value);
    } else if (zelk::is<long long>(value)) {
        const long long n = zelk::payload_of<long long>(value);
        if (inBase(flags))
            out << baseText(flags, n);
        else
            out << decimalInteger(n) << '.';
    } else if (zelk::is<zelk::fraction>(value)) {
        const zelk::fraction &f = zelk::payload_of<zelk::fraction>(value);
        if (inBase(flags)) {
            out << baseText(flags, f.to_integer());
        } else {
            if (flags.has(displayFlags::trim))
                out.precision(std::max(p / 2, 1));
            setDisplayFlags(out, flags.without(displayFlags::showpoint));
            writeFraction(out, f);
        }
    } else if (zelk::is<floating>(value)) {
        const floating &x = zelk::payload_of<floating>(value);
        if (inBase(flags))
            out << baseText(flags, zelk::truncate_to_integer(x.x0));
        else if (flags.has(displayFlags::sexagesimal))
            writeSexagesimal(out, x);
        else
            out << x;
    } else if (zelk::is<zelk::vector<zelk::normed>>(value)) {
        const auto &elements = zelk::payload_of<zelk::vector<zelk::normed>>(value);
        if (inBase(flags)) {
            out << baseText(flags, 0);
        } else {
            if (flags.has(displayFlags::trim)) {
                const int n = elements.size() > 1000000 ? 1000000 : static_cast<int>(elements.size());
                out.precision(std::max(p / std::max(n, 1), 1));
            }
            writeTuple(out, elements);
        }
    }
    return out;
}

std::ostream &writeFraction(std::ostream &out, const zelk::fraction &value)
{
    const floating &a = value.numerator;
    const floating &b = value.denominator;
    if (a.x0 == 0.0) {
        writeZero(out);
    } else if (b.x0 == 1.0) {
        out << a;
    } else if (displayFlagsOf(out).has(mixedFlag) && a > b) {
        // Whole parts divide exactly: a rounded quotient of parts near 2^212
        // can land on the next whole number and leave a negative remainder.
        zelk::exact_integer n;
        zelk::exact_integer d;
        if (zelk::exact_integer::from_floating(a, n) && zelk::exact_integer::from_floating(b, d) && !d.is_zero()) {
            const zelk::exact_integer whole = floor_quotient(n, d);
            out << whole.to_floating() << ':' << (n - whole * d).to_floating() << ':' << b;
        } else {
            const floating whole = floor(divide(a, b));
            out << whole << ':' << subtract(a, multiply(whole, b)) << ':' << b;
        }
    } else {
        out << a << ':' << b;
    }
    return out;
}

std::ostream &writeTuple(std::ostream &out, const zelk::vector<zelk::normed> &elements)
{
    const char *separator = displayFlagsOf(out).has(displayFlags::magnitude) ? "; " : ", ";
    out << '[';
    bool first = true;
    for (const zelk::normed &element : elements) {
        if (!first)
            out << separator;
        first = false;
        writeValue(out, element.get());
        if (longEnough(out))
            return out;
    }
    out << ']';
    return out;
}

std::string formatBinary(long long value)
{
    return patternDigits(value, 1);
}

std::string formatOctal(long long value)
{
    return patternDigits(value, 3);
}

std::string formatHexadecimal(long long value)
{
    return patternDigits(value, 4);
}

namespace {

// length: as for formatValueStart; 0 writes the whole text.
std::string formatText(const zelk::type &value, DisplayFormat format, long length)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(format.precision);
    setDisplayFlags(out, format.flags);
    out.iword(lengthSlot()) = length;
    writeValue(out, value);
    return out.str();
}

}  // namespace

std::string formatValue(const zelk::type &value, DisplayFormat format)
{
    return formatText(value, format, 0);
}

std::string formatValueStart(const zelk::type &value, DisplayFormat format, std::size_t length)
{
    return formatText(value, format, static_cast<long>(std::clamp<std::size_t>(length, 1, LONG_MAX)));
}
