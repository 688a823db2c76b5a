// The statistics built-ins on ordinary data: 1000 values, or 1000 pairs,
// typed with a few decimals (as a user's measurements are), so that each
// element is a full quad-double and no sum nears the ends of the range. The
// length of a vector of the same reals, and of a vector mixing in fractions,
// is measured beside them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "engine/arithmetic.h"
#include "engine/callbacks.h"

namespace {

using zelk::normed;
using rows = zelk::vector<normed>;

constexpr int count = 1000;

// A value such as 471.38 or -3.07: up to four digits before the point and two after.
floating measurement(std::mt19937_64& rng)
{
    std::uniform_int_distribution<int> cents(-999999, 999999);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", cents(rng) / 100.0);
    floating x;
    floating::read(text, x);
    return x;
}

struct Data {
    normed values, pairs, mixed;

    Data()
    {
        std::mt19937_64 rng(7);
        rows v, p, m;
        for (int i = 0; i < count; ++i) {
            const floating x = measurement(rng);
            const floating y = measurement(rng);
            v.push_back(normed(x));
            p.push_back(normed(rows{normed(x), normed(y)}));
            m.push_back(i % 2 == 0 ? normed(x) : normed(zelk::fraction(floating(i % 7 + 1), floating(3.0))));
        }
        values = normed(std::move(v));
        pairs = normed(std::move(p));
        mixed = normed(std::move(m));
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

void run(benchmark::State& state, normed (*f)(const normed&), const normed& argument)
{
    for (auto _ : state) {
        normed result = f(argument);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

normed length(const normed& v)
{
    return zelk::apply_unary(builtin_abs, v);
}

void BM_Mean(benchmark::State& state) { run(state, builtin_mean, data().values); }
void BM_Variance(benchmark::State& state) { run(state, builtin_variance, data().values); }
void BM_VarianceMle(benchmark::State& state) { run(state, builtin_variancemle, data().values); }
void BM_Covariance(benchmark::State& state) { run(state, builtin_covariance, data().pairs); }
void BM_Alpha(benchmark::State& state) { run(state, builtin_alpha, data().pairs); }
void BM_Beta(benchmark::State& state) { run(state, builtin_beta, data().pairs); }
void BM_Correlation(benchmark::State& state) { run(state, builtin_correlation, data().pairs); }
void BM_LengthOfReals(benchmark::State& state) { run(state, length, data().values); }
void BM_LengthWithFractions(benchmark::State& state) { run(state, length, data().mixed); }

} // namespace

BENCHMARK(BM_Mean);
BENCHMARK(BM_Variance);
BENCHMARK(BM_VarianceMle);
BENCHMARK(BM_Covariance);
BENCHMARK(BM_Alpha);
BENCHMARK(BM_Beta);
BENCHMARK(BM_Correlation);
BENCHMARK(BM_LengthOfReals);
BENCHMARK(BM_LengthWithFractions);

BENCHMARK_MAIN();
