// The parts of the scanner that are not generated: construction, the literal
// converters and the choice of start condition.
#include "language/scanner.h"

#include <cstdint>

ExpressionScanner::ExpressionScanner() : lexerFlexLexer(nullptr, nullptr) {}

ExpressionScanner::~ExpressionScanner() = default;

int start_condition_for_base(int base)
{
    switch (base) {
    case 0:
        return START_HEX;
    case 1:
        return START_DECIMAL;
    case 2:
        return START_OCT;
    case 3:
        return START_BIN;
    default:
        return 0;
    }
}

floating decimal_to_floating(const char *text)
{
    // The whole digit run is read, however long: a word-at-a-time stream
    // extraction would stop at 255 characters and misread the rest. A text
    // that does not parse gives zero.
    floating value;
    if (floating::read(text, value) != 0)
        value = floating();
    return value;
}

namespace {

// Digits of the base, most significant first, in unsigned 64-bit arithmetic:
// the result wraps modulo 2^64 and is then read as a signed value, so a run
// of 64 binary ones is -1. At most max_digits characters are taken.
long long digits_to_integer(const char *text, unsigned base, int max_digits)
{
    std::uint64_t value = 0;
    for (int i = 0; i < max_digits && text[i] != '\0'; ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return static_cast<long long>(value);
}

}  // namespace

long long binary_to_integer(const char *text)
{
    return digits_to_integer(text, 2, 64);
}

long long octal_to_integer(const char *text)
{
    return digits_to_integer(text, 8, 22);
}

long long hex_to_integer(const char *text)
{
    return digits_to_integer(text, 16, 16);
}
