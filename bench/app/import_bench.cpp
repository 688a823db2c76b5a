// What reading a data file for the import costs beside evaluating what it
// becomes: a million values (with counts for V, as pairs for W) checked and
// built into the assignment, and that assignment of a million values parsed
// and evaluated. Reading should cost a small part of evaluating.
#include <benchmark/benchmark.h>

#include <utility>

#include "app/import_text.h"
#include "engine/evaluator.h"
#include "language/calculation.h"

namespace {

const int records = 1000000;

// Lines such as "12.5,3" (or "12.5" alone), as a spreadsheet writes them.
QString dataFile(bool withSecondField)
{
    QString text;
    text.reserve(records * 16);
    for (int i = 0; i < records; ++i) {
        text += QString::number(i % 1000 + 0.25 * (i % 4), 'g', 15);
        if (withSecondField)
            text += QLatin1Char(',') + QString::number(i % 7 + 1);
        text += QStringLiteral("\r\n");
    }
    return text;
}

void read(benchmark::State &state, bool withSecondField, bool paired)
{
    const QString text = dataFile(withSecondField);
    QString assignment;
    QString problem;
    for (auto _ : state) {
        if (!importAssignment(text, paired, &assignment, &problem))
            state.SkipWithError("the data file does not read");
        benchmark::DoNotOptimize(assignment.constData());
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
    state.SetLabel("records");
}

void BM_ReadValuesWithCounts(benchmark::State &state)
{
    read(state, true, false);
}
BENCHMARK(BM_ReadValuesWithCounts)->Unit(benchmark::kMillisecond);

void BM_ReadPairs(benchmark::State &state)
{
    read(state, true, true);
}
BENCHMARK(BM_ReadPairs)->Unit(benchmark::kMillisecond);

void BM_ReadValues(benchmark::State &state)
{
    read(state, false, false);
}
BENCHMARK(BM_ReadValues)->Unit(benchmark::kMillisecond);

// The evaluation of the values that BM_ReadValues builds, for scale.
void BM_EvaluateValues(benchmark::State &state)
{
    QString assignment;
    QString problem;
    importAssignment(dataFile(false), false, &assignment, &problem);
    const CalculationModes modes{Notation::infix, 1, 1};
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    for (auto _ : state) {
        if (!evaluate(assignment, modes, [](const std::string &) {}))
            state.SkipWithError("the assignment does not evaluate");
    }
    printResult = std::move(saved);
    resetVariables();
    state.SetItemsProcessed(state.iterations() * records);
    state.SetLabel("records");
}
BENCHMARK(BM_EvaluateValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
