// Graph sampling cost: Y = sin(X)·exp(−X/10) + X²/7 evaluated for 1000 values
// of X through the evaluator, with the fast path of `floating` on and off,
// and through its compiled form (zelk::real_program), against the same
// function written directly in C++ double. The same for one element of a
// vector Y, sin(X) + 3/7 in degrees, through the evaluator and compiled.
// After the run the cost per sample of each evaluator variant is printed as
// a multiple of the direct cost, the compiled forms' gain over the
// evaluator, and the cost of the long-work watch as a multiple of the
// unwatched fast path. Exact fraction arithmetic is measured too: a small
// calculation of fractions through the evaluator, and the sums of 1/k for k
// up to 30 (parts within 53 bits) and up to 100 (parts of about 140 bits).
// And pairs, made and dropped by a calculation and by the sum of two W.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/arithmetic.h"
#include "engine/evaluator.h"
#include "engine/real_program.h"

namespace {

constexpr int samples = 1000;

double sample_x(int i)
{
    return -10.0 + 20.0 * i / (samples - 1);
}

// The tree the infix parser builds for «Y = sin(X) exp(-X/10) + X^2/7».
zelk::node_ptr curve()
{
    using zelk::make_function;
    const auto x = [] { return zelk::make_variable('X'); };
    const zelk::node_ptr damped = make_function(
        builtin_multiply, make_function(builtin_sin, x()),
        make_function(builtin_exp, make_function(builtin_divide, make_function(builtin_negate, x()),
                                                 zelk::make_real(10.0))));
    const zelk::node_ptr parabola = make_function(
        builtin_divide, make_function(builtin_pow, x(), zelk::make_real(2.0)), zelk::make_real(7.0));
    return make_function(builtin_add, damped, parabola);
}

// What the controller's curve callback does for one sample: write x into the
// value object X holds and evaluate the stored expression of Y.
double plot_y(zelk::type_t<floating>& x_value, const zelk::type& y, double x)
{
    x_value.payload = floating(x);
    zelk::normed result;
    eval_node(result, y, angleRadians, false, 0);
    return zelk::to_floating(result).x0;
}

void evaluate(benchmark::State& state, bool fast)
{
    auto* x_value = new zelk::type_t<floating>(floating());
    variableNode('x') = zelk::mutable_ptr<zelk::type>(x_value);
    variableNode('y') = curve();
    const zelk::type& y = *variableNode('y');
    fastDouble = fast;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < samples; ++i)
            sum += plot_y(*x_value, y, sample_x(i));
        benchmark::DoNotOptimize(sum);
    }
    fastDouble = false;
    state.SetItemsProcessed(state.iterations() * samples);
}

// The tree of «sin(X) + 3/7»: an element of the vector Y «[sin(x)+0/7, ...]».
zelk::node_ptr element()
{
    using zelk::make_function;
    return make_function(builtin_add, make_function(builtin_sin, zelk::make_variable('X')),
                         make_function(builtin_divide, zelk::make_real(3.0), zelk::make_real(7.0)));
}

void evaluate_tree(benchmark::State& state, const zelk::node_ptr& tree, int angle)
{
    auto* x_value = new zelk::type_t<floating>(floating());
    variableNode('x') = zelk::mutable_ptr<zelk::type>(x_value);
    fastDouble = true;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < samples; ++i) {
            x_value->payload = floating(sample_x(i));
            zelk::normed result;
            eval_node(result, *tree, angle, false, 0);
            sum += zelk::to_floating(result).x0;
        }
        benchmark::DoNotOptimize(sum);
    }
    fastDouble = false;
    state.SetItemsProcessed(state.iterations() * samples);
}

void run_compiled(benchmark::State& state, const zelk::node_ptr& tree, int angle)
{
    variableNode('x') = zelk::make_real(0.0);
    fastDouble = true;
    const auto program = zelk::real_program::compile(*tree, angle, 'x');
    if (!program) {
        fastDouble = false;
        state.SkipWithError("no program");
        return;
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < samples; ++i) {
            double value = 0.0;
            if (program->run(sample_x(i), 0.0, value))
                sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    fastDouble = false;
    state.SetItemsProcessed(state.iterations() * samples);
}

void BM_EvaluatorFastPath(benchmark::State& state)
{
    evaluate(state, true);
}

void BM_CompiledFastPath(benchmark::State& state)
{
    run_compiled(state, curve(), angleRadians);
}

void BM_ElementEvaluated(benchmark::State& state)
{
    evaluate_tree(state, element(), angleDegrees);
}

void BM_ElementCompiled(benchmark::State& state)
{
    run_compiled(state, element(), angleDegrees);
}

void BM_EvaluatorQuadDouble(benchmark::State& state)
{
    evaluate(state, false);
}

// The fast path with the watch of long work set: at each of its turns it
// reads a monotonic clock, as the window's watch does before its dialog shows.
void BM_EvaluatorFastPathWatched(benchmark::State& state)
{
    setEvaluationWatch([] { return std::chrono::steady_clock::now().time_since_epoch().count() < 0; });
    evaluate(state, true);
    setEvaluationWatch(nullptr);
}

void BM_DirectDouble(benchmark::State& state)
{
    std::vector<double> xs(samples);
    for (int i = 0; i < samples; ++i)
        xs[i] = sample_x(i);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < samples; ++i) {
            double x = xs[i];
            benchmark::DoNotOptimize(x);
            sum += std::sin(x) * std::exp(-x / 10.0) + x * x / 7.0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}

// The tree of «1:3 + 5:7 * 2:9 - 3:11 / 4:13», evaluated 1000 times.
zelk::node_ptr fractions()
{
    using zelk::make_function;
    const auto f = [](double n, double d) { return zelk::make_fraction(zelk::fraction(floating(n), floating(d))); };
    return make_function(builtin_subtract,
                         make_function(builtin_add, f(1, 3), make_function(builtin_multiply, f(5, 7), f(2, 9))),
                         make_function(builtin_divide, f(3, 11), f(4, 13)));
}

void BM_FractionCalculation(benchmark::State& state)
{
    const zelk::node_ptr tree = fractions();
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            zelk::normed result;
            eval_node(result, *tree, angleRadians, false, 0);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * samples);
}

// The sum of the fractions 1/k for k = 1 … state.range(0).
void BM_HarmonicSum(benchmark::State& state)
{
    const long long n = state.range(0);
    for (auto _ : state) {
        zelk::normed sum(zelk::fraction(floating(0.0), floating(1.0)));
        for (long long k = 1; k <= n; ++k)
            sum = zelk::value_add(sum, zelk::normed(zelk::fraction(floating(1.0), floating(static_cast<double>(k)))));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Pairs made and dropped: the tree of «[X, X^2]·2 + [1, 3]» for every
// sample (five pairs a sample), and W + W for a W of 100,000 pairs.
zelk::node_ptr pair_tree()
{
    using zelk::make_function;
    const auto x = [] { return zelk::make_variable('X'); };
    const zelk::node_ptr point = zelk::make_vector(
        zelk::vector<zelk::node_ptr>{x(), make_function(builtin_pow, x(), zelk::make_real(2.0))});
    const zelk::node_ptr offset =
        zelk::make_vector(zelk::vector<zelk::node_ptr>{zelk::make_real(1.0), zelk::make_real(3.0)});
    return make_function(builtin_add, make_function(builtin_multiply, point, zelk::make_real(2.0)), offset);
}

void BM_PairCalculation(benchmark::State& state)
{
    const zelk::node_ptr tree = pair_tree();
    auto* x_value = new zelk::type_t<floating>(floating());
    variableNode('x') = zelk::mutable_ptr<zelk::type>(x_value);
    fastDouble = true;
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            x_value->payload = floating(sample_x(i));
            zelk::normed result;
            eval_node(result, *tree, angleRadians, false, 0);
            benchmark::DoNotOptimize(result);
        }
    }
    fastDouble = false;
    state.SetItemsProcessed(state.iterations() * samples);
}

void BM_PairsAdded(benchmark::State& state)
{
    const std::size_t n = 100000;
    zelk::vector<zelk::normed> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        rows.emplace_back(zelk::vector<zelk::normed>{zelk::normed(floating(i + 0.25)), zelk::normed(floating(i * 3.0))});
    const zelk::normed w(std::move(rows));
    for (auto _ : state) {
        zelk::normed sum = zelk::value_add(w, w);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_DirectDouble);
BENCHMARK(BM_EvaluatorFastPath);
BENCHMARK(BM_EvaluatorQuadDouble);
BENCHMARK(BM_EvaluatorFastPathWatched);
BENCHMARK(BM_CompiledFastPath);
BENCHMARK(BM_ElementEvaluated);
BENCHMARK(BM_ElementCompiled);
BENCHMARK(BM_FractionCalculation);
BENCHMARK(BM_HarmonicSum)->Arg(30)->Arg(100);
BENCHMARK(BM_PairCalculation);
BENCHMARK(BM_PairsAdded)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each benchmark for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        const auto direct = times_.find("BM_DirectDouble");
        if (direct == times_.end() || direct->second <= 0.0)
            return;
        for (const char* name : {"BM_EvaluatorFastPath", "BM_EvaluatorQuadDouble", "BM_CompiledFastPath"}) {
            const auto t = times_.find(name);
            if (t != times_.end())
                std::printf("%-24s %8.1f x direct C++ per sample\n", name, t->second / direct->second);
        }
        gain("curve", "BM_EvaluatorFastPath", "BM_CompiledFastPath");
        gain("vector Y element", "BM_ElementEvaluated", "BM_ElementCompiled");
        const auto fast = times_.find("BM_EvaluatorFastPath");
        const auto watched = times_.find("BM_EvaluatorFastPathWatched");
        if (fast != times_.end() && watched != times_.end() && fast->second > 0.0)
            std::printf("%-24s %8.3f x unwatched\n", "watched fast path", watched->second / fast->second);
    }

private:
    void gain(const char* what, const char* evaluated, const char* compiled) const
    {
        const auto e = times_.find(evaluated);
        const auto c = times_.find(compiled);
        if (e != times_.end() && c != times_.end() && c->second > 0.0)
            std::printf("%-24s %8.1f x faster compiled\n", what, e->second / c->second);
    }

    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
