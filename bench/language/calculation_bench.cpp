// What one typed calculation costs: parsing and evaluating a typical
// 40-character calculation (with and without showing its value), the parse
// alone, and building the two parser objects that every calculation makes.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/evaluator.h"
#include "language/calculation.h"
#include "language/parser.h"

namespace {

// About 40 characters: an assignment with functions, powers and an implicit
// product, and the same in reverse Polish notation.
const char *const typical = "y = 3.5*sin(x)^2 + sqrt(2)/7 - 2x*ln(4)";
const char *const typicalReversePolish = "3.5 x sin 2 ^ * 2 sqrt 7 / + 2 x * 4 ln * -";

void setVariables()
{
    resetVariables();
    calculate("x = 0.75", {});
}

void BM_CalculateTypical(benchmark::State &state)
{
    setVariables();
    const QString text = QString::fromLatin1(typical);
    const CalculationModes modes{Notation::infix, 1, 1};
    if (calculate(text, modes).last() != QLatin1String("-0.251201135687873871077215929497"))
        state.SkipWithError("the typical calculation does not give its value");
    for (auto _ : state)
        benchmark::DoNotOptimize(calculate(text, modes));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("calculations");
    resetVariables();
}
BENCHMARK(BM_CalculateTypical);

void BM_EvaluateTypical(benchmark::State &state)
{
    setVariables();
    const QString text = QString::fromLatin1(typical);
    const CalculationModes modes{Notation::infix, 1, 1};
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluate(text, modes, [](const std::string &) {}));
    printResult = std::move(saved);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("calculations, value not shown");
    resetVariables();
}
BENCHMARK(BM_EvaluateTypical);

void BM_ParseTypical(benchmark::State &state)
{
    const std::string bytes = toLexerText(QString::fromLatin1(typical));
    for (auto _ : state) {
        CalculatorParser parser;
        std::istringstream in(bytes);
        std::ostringstream messages;
        parser.switch_streams(&in, &messages);
        parser.yy_start = start_condition_for_base(1);
        if (parser.yyparse() != 0)
            state.SkipWithError("the typical calculation does not parse");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("parses");
}
BENCHMARK(BM_ParseTypical);

void BM_ParseTypicalReversePolish(benchmark::State &state)
{
    const std::string bytes = typicalReversePolish;
    for (auto _ : state) {
        CalculatorParserRPN parser;
        std::istringstream in(bytes);
        std::ostringstream messages;
        parser.switch_streams(&in, &messages);
        if (parser.yyparse() != 0)
            state.SkipWithError("the typical calculation does not parse");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("parses");
}
BENCHMARK(BM_ParseTypicalReversePolish);

// Every calculation builds both parsers; this is what that costs by itself.
void BM_BuildBothParsers(benchmark::State &state)
{
    for (auto _ : state) {
        CalculatorParser infix;
        CalculatorParserRPN reversePolish;
        benchmark::DoNotOptimize(&infix);
        benchmark::DoNotOptimize(&reversePolish);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("parser pairs");
}
BENCHMARK(BM_BuildBothParsers);

// The same with the input buffers that switch_streams makes for them.
void BM_BuildBothParsersWithStreams(benchmark::State &state)
{
    const std::string bytes = toLexerText(QString::fromLatin1(typical));
    for (auto _ : state) {
        CalculatorParser infix;
        CalculatorParserRPN reversePolish;
        std::istringstream in(bytes);
        std::ostringstream messages;
        infix.switch_streams(&in, &messages);
        benchmark::DoNotOptimize(&infix);
        benchmark::DoNotOptimize(&reversePolish);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("parser pairs");
}
BENCHMARK(BM_BuildBothParsersWithStreams);

}  // namespace

BENCHMARK_MAIN();
