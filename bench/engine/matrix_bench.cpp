// The 300 × 300 product of two matrices of reals, against libqd's qd_real in
// a plain triple loop over the same numbers (target: ratio at most 0.9, on
// one thread), and against the product that goes through the value
// arithmetic one boxed element at a time, as every product did before
// matrices of reals got a kernel of their own. The same product split over
// all the machine's cores is measured beside the one-thread figure. The
// inverse of a matrix of whole numbers (random, from -9 to 9) is measured at
// 8 × 8, where it is worked out exactly in 128-bit integers, and at 40 × 40,
// where its exact integers outgrow 128 bits and are worked out modulo primes;
// so are the determinant and the inverse of 40 × 40 matrices of 60-digit
// whole numbers and of fractions whose parts have 20 digits.
#include <benchmark/benchmark.h>
#include <qd/qd_real.h>

#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "engine/arithmetic.h"
#include "engine/floating_kernels.h"
#include "engine/matrix.h"
#include "engine/real_product.h"

namespace {

constexpr std::size_t size = 300;

struct Factors {
    zelk::normed a, b;
    std::vector<qd_real> qa, qb;

    Factors()
    {
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> u(-2.0, 2.0), lower(-1.0, 1.0);
        auto make = [&]() {
            const double x0 = u(rng);
            const double x1 = std::ldexp(x0, -53) * lower(rng);
            const double x2 = std::ldexp(x1, -53) * lower(rng);
            const double x3 = std::ldexp(x2, -53) * lower(rng);
            return normalize_terms(x0, x1, x2, x3);
        };
        auto matrix = [&](std::vector<qd_real>& flat) {
            zelk::vector<zelk::normed> rows;
            for (std::size_t i = 0; i < size; ++i) {
                zelk::vector<zelk::normed> row;
                for (std::size_t j = 0; j < size; ++j) {
                    const floating x = make();
                    row.push_back(zelk::normed(x));
                    flat.push_back(qd_real(x.x0, x.x1, x.x2, x.x3));
                }
                rows.push_back(zelk::normed(std::move(row)));
            }
            return zelk::normed(std::move(rows));
        };
        a = matrix(qa);
        b = matrix(qb);
    }
};

const Factors& factors()
{
    static const Factors f;
    return f;
}

// state.range(0) threads; 0 for one per core.
void floatingProduct(benchmark::State& state)
{
    const Factors& f = factors();
    zelk::realProductThreads = static_cast<unsigned>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::matrix_product(f.a, f.b));
    zelk::realProductThreads = 0;
}

void qdProduct(benchmark::State& state)
{
    const Factors& f = factors();
    std::vector<qd_real> c(size * size);
    for (auto _ : state) {
        for (std::size_t i = 0; i < size; ++i)
            for (std::size_t j = 0; j < size; ++j) {
                qd_real sum = 0.0;
                for (std::size_t k = 0; k < size; ++k)
                    sum += f.qa[i * size + k] * f.qb[k * size + j];
                c[i * size + j] = sum;
            }
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
}

void boxedProduct(benchmark::State& state)
{
    const Factors& f = factors();
    for (auto _ : state) {
        zelk::vector<zelk::normed> result;
        for (const zelk::normed& row : f.a.elements()) {
            zelk::vector<zelk::normed> r;
            for (std::size_t j = 0; j < size; ++j) {
                zelk::normed sum(0LL);
                for (std::size_t k = 0; k < size; ++k)
                    sum = zelk::value_add(sum, zelk::value_multiply(row.elements()[k], f.b.elements()[k].elements()[j]));
                r.push_back(std::move(sum));
            }
            result.push_back(zelk::normed(std::move(r)));
        }
        benchmark::DoNotOptimize(result);
    }
}

zelk::normed whole_matrix(std::size_t n)
{
    std::mt19937_64 rng(n);
    std::uniform_int_distribution<int> digit(-9, 9);
    zelk::vector<zelk::normed> rows;
    for (std::size_t i = 0; i < n; ++i) {
        zelk::vector<zelk::normed> row;
        for (std::size_t j = 0; j < n; ++j)
            row.push_back(zelk::normed(floating(static_cast<double>(digit(rng)))));
        rows.push_back(zelk::normed(std::move(row)));
    }
    return zelk::normed(std::move(rows));
}

// Random whole numbers of `digits` digits, over random ones of
// `denominator_digits` digits when that is not 0: as reals (whole numbers
// below 2^212 are held exactly) or as fractions.
zelk::normed wide_matrix(std::size_t n, int digits, int denominator_digits)
{
    std::mt19937_64 rng(n * 100 + static_cast<std::size_t>(digits));
    std::uniform_int_distribution<int> digit(0, 9);
    auto number = [&](int count) {
        floating x(static_cast<double>(1 + digit(rng) % 9));
        for (int k = 1; k < count; ++k)
            x = add(multiply(x, floating(10.0)), floating(static_cast<double>(digit(rng))));
        return x;
    };
    zelk::vector<zelk::normed> rows;
    for (std::size_t i = 0; i < n; ++i) {
        zelk::vector<zelk::normed> row;
        for (std::size_t j = 0; j < n; ++j) {
            const floating x = digit(rng) < 5 ? negate(number(digits)) : number(digits);
            row.push_back(denominator_digits == 0 ? zelk::normed(x)
                                                  : zelk::normed(zelk::fraction(x, number(denominator_digits))));
        }
        rows.push_back(zelk::normed(std::move(row)));
    }
    return zelk::normed(std::move(rows));
}

void wideDeterminant(benchmark::State& state)
{
    const zelk::normed m = wide_matrix(40, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::determinant(m));
}

void wideInverse(benchmark::State& state)
{
    const zelk::normed m = wide_matrix(40, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::inverse(m));
}

void wholeInverse(benchmark::State& state)
{
    const zelk::normed m = whole_matrix(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::inverse(m));
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
            {
                milliseconds[run.run_name.str()] = run.GetAdjustedRealTime();
                cpu[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
    // The split product's is the time of all its threads.
    std::map<std::string, double> cpu;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("product/floating", floatingProduct)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("product/floating/cores", floatingProduct)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark("product/libqd", qdProduct)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("product/boxed", boxedProduct)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("inverse/whole", wholeInverse)->Arg(8)->Arg(40)->Unit(benchmark::kMicrosecond);
    // 40 × 40: 60-digit whole numbers, and fractions of 20-digit parts.
    benchmark::RegisterBenchmark("determinant/wide", wideDeterminant)
        ->Args({60, 0})
        ->Args({20, 20})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("inverse/wide", wideInverse)
        ->Args({60, 0})
        ->Args({20, 20})
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto& t = collector.milliseconds;
    auto ratio = [&](const char* ours, const char* theirs) {
        const auto a = t.find(ours), b = t.find(theirs);
        return a == t.end() || b == t.end() ? 0.0 : a->second / b->second;
    };
    std::printf("\n300 x 300 product, one thread\nfloating / libqd: %.2f (target: at most 0.9)\n"
                "boxed / libqd:    %.2f\n",
                ratio("product/floating/1", "product/libqd"), ratio("product/boxed", "product/libqd"));
    // On a busy machine the threads get fewer cores than there are; the
    // time of all threads against one thread's tells what the split costs.
    const char* split = "product/floating/cores/0/process_time/real_time";
    const auto c = collector.cpu;
    const auto split_cpu = c.find(split), one_cpu = c.find("product/floating/1");
    std::printf("\nsplit over %u cores\nfloating / libqd:       %.2f\nfloating / one thread:  %.2f\n"
                "all threads' time / one thread's: %.2f\n",
                std::thread::hardware_concurrency(), ratio(split, "product/libqd"), ratio(split, "product/floating/1"),
                split_cpu == c.end() || one_cpu == c.end() ? 0.0 : split_cpu->second / one_cpu->second);
    benchmark::Shutdown();
    return 0;
}
