// Speed of `floating` against libqd's qd_real (its accurate product and
// quotient; the sum is the same pairwise variant in both), and of the fast
// path against plain double. Each operation runs over the same operands in
// both types; after the run a table gives the ratio per operation:
// floating / libqd (target: at most 1) and fast path / double (target: at
// most 1.5).
#include <benchmark/benchmark.h>
#include <qd/qd_real.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"

namespace {

constexpr int operandCount = 64;

struct Operands {
    std::vector<floating> a, b, positive, small, far, thousand, huge;
    std::vector<qd_real> qa, qb, qpositive, qsmall, qfar, qthousand;
    std::vector<double> da, db;

    Operands()
    {
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> u(0.5, 2.0), lower(-1.0, 1.0), angle(-100.0, 100.0),
            wide(-1000.0, 1000.0);
        std::uniform_int_distribution<int> hugeExponent(10, 1000);
        auto make = [&](double x0) {
            double x1 = std::ldexp(x0, -53) * lower(rng);
            double x2 = std::ldexp(x1, -53) * lower(rng);
            double x3 = std::ldexp(x2, -53) * lower(rng);
            return normalize_terms(x0, x1, x2, x3);
        };
        for (int i = 0; i < operandCount; ++i) {
            a.push_back(make((i & 1 ? -1 : 1) * u(rng)));
            b.push_back(make(u(rng)));
            positive.push_back(make(u(rng) * 100.0));
            small.push_back(make(angle(rng)));
            // Far from 1 both ways, where the writer scales by a large power of ten.
            far.push_back(make(std::ldexp(u(rng), i & 1 ? 500 : -500)));
            // The whole range where the sine keeps its old reduction.
            thousand.push_back(make(wide(rng)));
            // Beyond it, up to 2^1000: the exact reduction.
            huge.push_back(make((i & 1 ? -1 : 1) * std::ldexp(u(rng), hugeExponent(rng))));
        }
        auto toQd = [](const floating& f) { return qd_real(f.x0, f.x1, f.x2, f.x3); };
        for (int i = 0; i < operandCount; ++i) {
            qa.push_back(toQd(a[i]));
            qb.push_back(toQd(b[i]));
            qpositive.push_back(toQd(positive[i]));
            qsmall.push_back(toQd(small[i]));
            qfar.push_back(toQd(far[i]));
            qthousand.push_back(toQd(thousand[i]));
            da.push_back(a[i].x0);
            db.push_back(b[i].x0);
        }
    }
};

const Operands& operands()
{
    static const Operands o;
    return o;
}

template <typename F>
void loop(benchmark::State& state, F f)
{
    int i = 0;
    for (auto _ : state) {
        f(i);
        i = (i + 1) & (operandCount - 1);
    }
}

// floating
void floatingAdd(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(add(o.a[i], o.b[i])); }); }
void floatingMultiply(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(multiply(o.a[i], o.b[i])); }); }
void floatingDivide(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(divide(o.a[i], o.b[i])); }); }
void floatingSqrt(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(sqrt(o.positive[i])); }); }
void floatingExp(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(exp(o.small[i])); }); }
void floatingLog(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(log(o.positive[i])); }); }
void floatingSin(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(sin(o.small[i])); }); }
void floatingSin1000(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(sin(o.thousand[i])); }); }
void floatingCos1000(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(cos(o.thousand[i])); }); }
void floatingSinHuge(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(sin(o.huge[i])); }); }
// The exact reduction alone, which sin(huge) adds to the series and tables.
void floatingReduceHuge(benchmark::State& s)
{
    const auto& o = operands();
    loop(s, [&](int i) {
        int quadrant;
        floating t;
        reduce_quarter_turns(o.huge[i], quadrant, t);
        benchmark::DoNotOptimize(quadrant);
        benchmark::DoNotOptimize(t);
    });
}
void floatingWrite(benchmark::State& s)
{
    const auto& o = operands();
    const displayFlags flags(displayFlags::showpoint);
    loop(s, [&](int i) { benchmark::DoNotOptimize(o.positive[i].write(30, flags)); });
}
void floatingWriteFar(benchmark::State& s)
{
    const auto& o = operands();
    const displayFlags flags(displayFlags::showpoint);
    loop(s, [&](int i) { benchmark::DoNotOptimize(o.far[i].write(30, flags)); });
}

// libqd
void qdAdd(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(qd_real::sloppy_add(o.qa[i], o.qb[i])); }); }
void qdMultiply(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(qd_real::accurate_mul(o.qa[i], o.qb[i])); }); }
void qdDivide(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(qd_real::accurate_div(o.qa[i], o.qb[i])); }); }
void qdSqrt(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(sqrt(o.qpositive[i])); }); }
void qdExp(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(exp(o.qsmall[i])); }); }
void qdLog(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(log(o.qpositive[i])); }); }
void qdSin(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(sin(o.qsmall[i])); }); }
void qdSin1000(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(sin(o.qthousand[i])); }); }
void qdCos1000(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(cos(o.qthousand[i])); }); }
void qdWrite(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(o.qpositive[i].to_string(30)); }); }
void qdWriteFar(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(o.qfar[i].to_string(30)); }); }

// The fast path and plain double. The arithmetic runs as a chain of
// dependent operations, as in the evaluation of a plotted expression, so
// that both sides are measured by their latency rather than by how fast a
// result can be stored. Each pass starts again from 1, but through the
// previous pass's result (0 * y is not folded away), so that passes cannot
// overlap: otherwise the side with the shorter loop body would run two
// chains at once and be timed by its throughput. Every part of the result
// is kept alive on its own, as the double is, so that it may stay in a
// register.
template <floating (*F)(const floating&, const floating&)>
void fastChain(benchmark::State& s, const std::vector<floating>& args)
{
    fastDouble = true;
    floating y(1.0);
    for (auto _ : s) {
        y = floating(1.0 + 0.0 * y.x0);
        for (int i = 0; i < operandCount; ++i)
            y = F(y, args[i]);
        benchmark::DoNotOptimize(y.x0);
        benchmark::DoNotOptimize(y.x1);
        benchmark::DoNotOptimize(y.x2);
        benchmark::DoNotOptimize(y.x3);
    }
    s.SetItemsProcessed(s.iterations() * operandCount);
    fastDouble = false;
}
template <typename F>
void doubleChain(benchmark::State& s, const std::vector<double>& args, F f)
{
    double y = 1.0;
    for (auto _ : s) {
        y = 1.0 + 0.0 * y;
        for (int i = 0; i < operandCount; ++i)
            y = f(y, args[i]);
        benchmark::DoNotOptimize(y);
    }
    s.SetItemsProcessed(s.iterations() * operandCount);
}
template <floating (*F)(const floating&)>
void fastUnary(benchmark::State& s, const std::vector<floating>& args)
{
    fastDouble = true;
    loop(s, [&](int i) { benchmark::DoNotOptimize(F(args[i])); });
    fastDouble = false;
}
floating addOp(const floating& x, const floating& y) { return add(x, y); }
floating multiplyOp(const floating& x, const floating& y) { return multiply(x, y); }
floating divideOp(const floating& x, const floating& y) { return divide(x, y); }
floating sqrtOp(const floating& x) { return sqrt(x); }
floating expOp(const floating& x) { return exp(x); }
floating logOp(const floating& x) { return log(x); }
floating sinOp(const floating& x) { return sin(x); }
void fastAdd(benchmark::State& s) { fastChain<addOp>(s, operands().a); }
void fastMultiply(benchmark::State& s) { fastChain<multiplyOp>(s, operands().b); }
void fastDivide(benchmark::State& s) { fastChain<divideOp>(s, operands().b); }
void fastSqrt(benchmark::State& s) { fastUnary<sqrtOp>(s, operands().positive); }
void fastExp(benchmark::State& s) { fastUnary<expOp>(s, operands().small); }
void fastLog(benchmark::State& s) { fastUnary<logOp>(s, operands().positive); }
void fastSin(benchmark::State& s) { fastUnary<sinOp>(s, operands().small); }

void doubleAdd(benchmark::State& s) { doubleChain(s, operands().da, [](double y, double x) { return y + x; }); }
void doubleMultiply(benchmark::State& s) { doubleChain(s, operands().db, [](double y, double x) { return y * x; }); }
void doubleDivide(benchmark::State& s) { doubleChain(s, operands().db, [](double y, double x) { return y / x; }); }
void doubleSqrt(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(std::sqrt(o.positive[i].x0)); }); }
void doubleExp(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(std::exp(o.small[i].x0)); }); }
void doubleLog(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(std::log(o.positive[i].x0)); }); }
void doubleSin(benchmark::State& s) { const auto& o = operands(); loop(s, [&](int i) { benchmark::DoNotOptimize(std::sin(o.small[i].x0)); }); }

struct Pair {
    const char* operation;
    void (*ours)(benchmark::State&);
    void (*theirs)(benchmark::State&);
};

const Pair quadPairs[] = {
    {"add", floatingAdd, qdAdd},          {"multiply", floatingMultiply, qdMultiply},
    {"divide", floatingDivide, qdDivide}, {"sqrt", floatingSqrt, qdSqrt},
    {"exp", floatingExp, qdExp},          {"log", floatingLog, qdLog},
    {"sin", floatingSin, qdSin},          {"sin(1000)", floatingSin1000, qdSin1000},
    {"cos(1000)", floatingCos1000, qdCos1000}, {"write(30)", floatingWrite, qdWrite},
    {"write(30)e150", floatingWriteFar, qdWriteFar},
};

const Pair fastPairs[] = {
    {"add", fastAdd, doubleAdd},    {"multiply", fastMultiply, doubleMultiply},
    {"divide", fastDivide, doubleDivide}, {"sqrt", fastSqrt, doubleSqrt},
    {"exp", fastExp, doubleExp},    {"log", fastLog, doubleLog},
    {"sin", fastSin, doubleSin},
};

// Keeps the time per iteration of every benchmark for the ratio table: with
// repetitions the median (the machine may be busy with other work), else
// the single run.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                nanoseconds[name] = run.GetAdjustedRealTime();
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians.count(name)) {
                nanoseconds[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
    std::set<std::string> medians;
};

void printRatios(const Collector& c, const char* title, const char* ours, const char* theirs, const Pair* pairs,
                 std::size_t count, double target)
{
    std::printf("\n%s\n%-14s %12s %12s %8s\n", title, "operation", ours, theirs, "ratio");
    for (std::size_t i = 0; i < count; ++i) {
        auto a = c.nanoseconds.find(std::string(ours) + "/" + pairs[i].operation);
        auto b = c.nanoseconds.find(std::string(theirs) + "/" + pairs[i].operation);
        if (a == c.nanoseconds.end() || b == c.nanoseconds.end())
            continue;
        double ratio = a->second / b->second;
        std::printf("%-14s %10.1fns %10.1fns %8.2f%s\n", pairs[i].operation, a->second, b->second, ratio,
                    ratio > target ? "  above target" : "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const Pair& p : quadPairs) {
        benchmark::RegisterBenchmark((std::string("floating/") + p.operation).c_str(), p.ours);
        benchmark::RegisterBenchmark((std::string("libqd/") + p.operation).c_str(), p.theirs);
    }
    // libqd has no reduction that is exact for such arguments: no pair.
    benchmark::RegisterBenchmark("floating/sin(huge)", floatingSinHuge);
    benchmark::RegisterBenchmark("floating/reduce(huge)", floatingReduceHuge);
    for (const Pair& p : fastPairs) {
        benchmark::RegisterBenchmark((std::string("fast/") + p.operation).c_str(), p.ours);
        benchmark::RegisterBenchmark((std::string("double/") + p.operation).c_str(), p.theirs);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printRatios(collector, "floating against libqd (target: ratio at most 1)", "floating", "libqd", quadPairs,
                sizeof quadPairs / sizeof quadPairs[0], 1.0);
    printRatios(collector, "fast path against double (target: ratio at most 1.5)", "fast", "double", fastPairs,
                sizeof fastPairs / sizeof fastPairs[0], 1.5);
    benchmark::Shutdown();
    return 0;
}
