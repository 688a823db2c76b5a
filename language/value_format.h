// The text form of values under the display options.
//
// writeValue writes any value by its kind: texts as they are, integers in the
// selected base, fractions as «7:2» or «3:1:2», reals through the `floating`
// printer or as degrees, minutes and seconds, vectors and matrices in
// brackets. The display flags travel with the output stream (setDisplayFlags)
// and the precision as the stream's precision; every call puts both back as
// it found them. Numbers never go through the global locale.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/display_flags.h"
#include "engine/fraction.h"
#include "engine/value.h"

// Fractions as mixed numbers («3:1:2»): the one flag beyond 16 bits.
inline constexpr std::uint32_t mixedFlag = 0x100000;

// The display options of the options dialog and the mode panel.
struct DisplayOptions {
    int precision = 30;  // significant digits, 1 to 60
    bool trim = false;
    bool exponent = false;
    bool magnitude = false;
    bool imperial = false;
    bool mixed = false;
    bool sexagesimal = false;
};

// What the printer receives for a number base (0 hexadecimal, 1 decimal,
// 2 octal, 3 binary; any other is decimal).
struct DisplayFormat {
    displayFlags flags;
    int precision;
};

// The stream's precision before anyone sets it; the base displays keep it.
inline constexpr int defaultStreamPrecision = 6;

DisplayFormat displayFormat(int base, const DisplayOptions &options);

std::ostream &writeValue(std::ostream &out, const zelk::type &value);
std::ostream &writeFraction(std::ostream &out, const zelk::fraction &value);
std::ostream &writeTuple(std::ostream &out, const zelk::vector<zelk::normed> &elements);

// The 64-bit two's complement pattern in that base, without prefix or
// leading zeros; hexadecimal digits in upper case.
std::string formatBinary(long long value);
std::string formatOctal(long long value);
std::string formatHexadecimal(long long value);

// writeValue into a fresh stream in the "C" locale, as 8-bit text (the
// degree sign is the byte 0xB0).
std::string formatValue(const zelk::type &value, DisplayFormat format);
// The beginning of formatValue's text, for a place that keeps no more than
// `length` characters of it: the text may end anywhere after its first
// `length` characters, which are always formatValue's own. A vector stops
// being written once that many are out, so that a long one costs the
// characters shown, not those of all its elements.
std::string formatValueStart(const zelk::type &value, DisplayFormat format, std::size_t length);
