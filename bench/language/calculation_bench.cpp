// What one typed calculation costs: parsing and evaluating a typical
// 40-character calculation (with and without showing its value), the parse
// alone, and building the two parser objects that every calculation makes;
// and what a line holding one very long number or a list of many values
// costs, which should grow in step with its length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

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

// A number of n digits (the repeated run 1234567890).
std::string longNumber(std::int64_t n)
{
    std::string digits;
    digits.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        digits.push_back(static_cast<char>('0' + (i + 1) % 10));
    return digits;
}

void BM_ParseLongNumber(benchmark::State &state)
{
    const std::string bytes = longNumber(state.range(0));
    for (auto _ : state) {
        CalculatorParser parser;
        std::istringstream in(bytes);
        std::ostringstream messages;
        parser.switch_streams(&in, &messages);
        parser.yy_start = start_condition_for_base(1);
        if (parser.yyparse() != 0)
            state.SkipWithError("the long number does not parse");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseLongNumber)->Arg(1 << 18)->Arg(1 << 20)->Arg(1 << 22)->Arg(25000000)->Unit(benchmark::kMillisecond);

// An imported list "[1.5, 1.5, ...]" of n values, read under an evaluation
// watch that never stops it, as long work reads it.
void BM_ParseLongList(benchmark::State &state)
{
    std::string bytes = "[1.5";
    for (std::int64_t i = 1; i < state.range(0); ++i)
        bytes += ", 1.5";
    bytes += "]";
    setEvaluationWatch([] { return false; });
    for (auto _ : state) {
        CalculatorParser parser;
        std::istringstream in(bytes);
        std::ostringstream messages;
        parser.switch_streams(&in, &messages);
        parser.yy_start = start_condition_for_base(1);
        if (parser.yyparse() != 0)
            state.SkipWithError("the long list does not parse");
    }
    setEvaluationWatch(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseLongList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The whole road of a document line "X = <n digits>": the conversion to the
// scanner's bytes, the parse and the stored definition.
void BM_CalculateLongLine(benchmark::State &state)
{
    const QString text = QStringLiteral("x = ") + QString::fromLatin1(longNumber(state.range(0)).c_str());
    const CalculationModes modes{Notation::infix, 1, 1};
    for (auto _ : state) {
        if (!calculate(text, modes).succeeded)
            state.SkipWithError("the long line does not calculate");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    resetVariables();
}
BENCHMARK(BM_CalculateLongLine)->Arg(1 << 20)->Arg(25000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
