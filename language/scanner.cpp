// The parts of the scanner that are not generated: construction, the input
// it keeps, its byte encoding, the literal converters and the choice of start
// condition.
#include "language/scanner.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/evaluator.h"

namespace {

struct SpecialSymbol {
    char16_t character;
    unsigned char byte;
};

// The characters the keypad and the menus insert, in byte order.
constexpr SpecialSymbol specialSymbols[] = {
    {0x03C0, 0x80},  // pi
    {0x0435, 0x81},  // the constant e
    {0x2215, 0x82},  // division slash
    {0x221A, 0x83},  // square root
    {0x00D7, 0x84},  // cross product
    {0x2219, 0x85},  // dot product
    {0x00B0, 0x86},  // degree sign
    {0x03B1, 0x87},  // alpha
    {0x03B2, 0x88},  // beta
    {0x03B3, 0x89},  // gamma (correlation)
};

}  // namespace

char toLexerByte(char16_t unit)
{
    for (const SpecialSymbol &symbol : specialSymbols)
        if (symbol.character == unit)
            return static_cast<char>(symbol.byte);
    // The control characters U+0080 to U+0089 would otherwise arrive as the
    // symbols' bytes: a pasted control character must not turn into pi.
    if (unit >= 0x80 && unit <= 0x89)
        return '\0';
    return unit < 0x100 ? static_cast<char>(static_cast<unsigned char>(unit)) : '\0';
}

char16_t fromLexerByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x89)
        return specialSymbols[byte - 0x80].character;
    return byte;
}

ExpressionScanner::ExpressionScanner() : lexerFlexLexer(nullptr, nullptr) {}

ExpressionScanner::~ExpressionScanner() = default;

int ExpressionScanner::LexerInput(char *buf, int max_size)
{
    // One token of millions of digits is scanned between two refills, so
    // the refills come in parts: each as large as all that was read before
    // it, since a token that spans a refill is scanned again from its start,
    // and parts that double keep those rescans to a small multiple of the
    // token's length.
    constexpr std::size_t firstPart = std::size_t(1) << 20;
    if (read_.size() >= firstPart && checkEvaluationWatch()) {
        input_stopped_ = true;
        return 0;
    }
    const std::size_t part = std::max(firstPart, read_.size());
    if (static_cast<std::size_t>(max_size) > part)
        max_size = static_cast<int>(part);
    const int count = lexerFlexLexer::LexerInput(buf, max_size);
    if (count > 0)
        read_.append(buf, static_cast<std::size_t>(count));
    return count;
}

void scanner_fault(const char *message)
{
    const std::string text = message ? message : "";
    if (text.find("out of dynamic memory") != std::string::npos || text.find("out of memory") != std::string::npos ||
        text.find("buffer overflow") != std::string::npos)
        throw std::bad_alloc();
    throw scanner_failure(text);
}

std::u16string ExpressionScanner::source_text(source_span span) const
{
    std::u16string text;
    if (span.begin >= span.end || span.begin >= read_.size())
        return text;
    const std::size_t end = span.end < read_.size() ? span.end : read_.size();
    text.resize(end - span.begin);
    for (std::size_t i = span.begin; i < end; ++i)
        text[i - span.begin] = fromLexerByte(static_cast<unsigned char>(read_[i]));
    return text;
}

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
