// libFuzzer target over the document reader: bytes in, 26 definitions or a
// refusal out. A document that reads is written again as Save writes it, and
// that file must read back to the same 26 definitions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/document_file.h"
#include "engine/evaluator.h"
#include "language/calculation.h"
#include "language/tree_builder.h"

namespace {

bool evaluateLine(const QString &line)
{
    return evaluate(line, CalculationModes(), [](const std::string &) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Bounds low enough for this instrumented build; the bounds themselves
    // are the unit tests' business.
    TreeBuilder::limits() = {1000, 10000};
    evaluationBudget = 1L << 16;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    if (!readDocument(bytes, evaluateLine))
        return 0;
    std::u16string read[128];
    for (char letter = 'a'; letter <= 'z'; ++letter)
        read[static_cast<unsigned char>(letter)] = valueTexts[static_cast<unsigned char>(letter)];

    if (!readDocument(documentBytes(read), evaluateLine))
        std::abort();
    for (char letter = 'a'; letter <= 'z'; ++letter)
        if (valueTexts[static_cast<unsigned char>(letter)] != read[static_cast<unsigned char>(letter)])
            std::abort();
    return 0;
}
