// libFuzzer target over the document reader: bytes in, 26 definitions or a
// refusal out. A document that reads is written again as Save writes it, and
// that file must read again. (Its texts may differ: an increment stores the
// value it found, which a definition read later can change.)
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
    if (!readDocument(documentBytes(valueTexts), evaluateLine))
        std::abort();
    return 0;
}
