// libFuzzer target over the whole road of a calculation: bytes in, shown
// text out. The first byte picks the modes and display options; the rest is
// the calculation, read as Latin-1 except that 0x80 to 0x89 stand for the
// special symbols, so that every byte value reaches the scanner as itself.
#include <cstddef>
#include <cstdint>

#include "engine/evaluator.h"
#include "language/calculation.h"
#include "language/tree_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned modes_byte = data[0];
    CalculationModes modes;
    modes.notation = modes_byte & 1 ? Notation::reversePolish : Notation::infix;
    modes.base = static_cast<int>(modes_byte >> 1 & 3);
    modes.angle = static_cast<int>(modes_byte >> 3 & 3);  // 3 is no unit: "Internal Fault"
    DisplayOptions options;
    options.precision = 1 + static_cast<int>(modes_byte * 7 % 60);
    options.trim = modes_byte & 0x20;
    options.exponent = modes_byte & 0x40;
    options.magnitude = modes_byte & 0x80;
    options.imperial = modes_byte & 0x10;
    options.mixed = modes_byte & 0x04;
    options.sexagesimal = modes_byte & 0x08;

    // A literal of a million elements takes half a minute to show in this
    // instrumented build; the bounds themselves are the unit tests' business.
    TreeBuilder::limits() = {1000, 10000};
    // Likewise a statement's evaluation budget: 2^24 evaluations would exceed
    // the fuzzer's per-input time limit here.
    evaluationBudget = 1L << 16;
    resetVariables();
    QString text;
    text.reserve(static_cast<int>(size - 1));
    for (std::size_t i = 1; i < size; ++i) {
        const char byte = static_cast<char>(data[i]);
        if (data[i] >= 0x80 && data[i] <= 0x89)
            text += fromLexerText(std::string(1, byte));
        else
            text += QChar(data[i]);
    }
    calculate(text, modes, options);
    return 0;
}
