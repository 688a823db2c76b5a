// How long the exact statistics of pairs go without a turn of the
// evaluation watch, where the window answers its events: W is PAIRS pairs
// x = y = (k + 1)/(10^18 + 2k + 1), k = 0, 1, ..., fractions of 19-digit
// denominators whose exact sums run to millions of bits, and its intercept,
// 0, is the difference of terms far larger, so that alpha takes the exact
// road (beta, covariance and correlation hold in reals). At each turn the
// program reads the thread's own processor time (CLOCK_THREAD_CPUTIME_ID),
// so the longest stretch is the work done between two chances to answer,
// whatever else the machine runs. With "alternating", y = (-1)^k x
// instead: the sums of products cancel, so that beta, covariance and
// correlation take the exact road too.
//
//   engine_exact_statistics_gap_timing [PAIRS] [alternating] [STATISTIC ...]
//
// PAIRS: 20,000 unless given. STATISTIC: alpha, beta, covariance or
// correlation; all four unless given. Not a test: run by hand on a quiet
// machine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/arithmetic.h"
#include "engine/callbacks.h"
#include "engine/evaluator.h"
#include "engine/floating_kernels.h"

namespace {

double thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct turns {
    double last = 0, longest = 0;
    long count = 0;
    void start()
    {
        last = thread_seconds();
        longest = 0;
        count = 0;
    }
    void turn()
    {
        const double now = thread_seconds();
        longest = std::max(longest, now - last);
        last = now;
        ++count;
    }
};

std::string shown(const zelk::normed& v)
{
    if (v.is_text())
        return v.text();
    if (!v.is_real())
        return "(not a real)";
    char buffer[128];
    const floating& r = v.real();
    std::snprintf(buffer, sizeof buffer, "%.17g %+.17g %+.17g %+.17g", r.x0, r.x1, r.x2, r.x3);
    return buffer;
}

} // namespace

int main(int argc, char** argv)
{
    long pairs = 20000;
    bool alternating = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strspn(argv[i], "0123456789") == std::strlen(argv[i]))
            pairs = std::atol(argv[i]);
        else if (std::strcmp(argv[i], "alternating") == 0)
            alternating = true;
        else
            names.emplace_back(argv[i]);
    }
    if (names.empty())
        names = {"alpha", "beta", "covariance", "correlation"};

    zelk::vector<zelk::normed> rows;
    for (long k = 0; k < pairs; ++k) {
        const floating denominator = add_quad_double(floating(1e18), static_cast<double>(2 * k + 1));
        const zelk::normed x(zelk::fraction(floating(static_cast<double>(k + 1)), denominator));
        const zelk::normed y = alternating && k % 2 == 1 ? zelk::value_subtract(zelk::normed(0LL), x) : x;
        rows.push_back(zelk::normed(zelk::vector<zelk::normed>{x, y}));
    }
    const zelk::normed w(std::move(rows));

    turns t;
    setEvaluationWatch([&t] {
        t.turn();
        return false;
    });
    for (const std::string& name : names) {
        zelk::normed (*statistic)(const zelk::normed&) = name == "alpha"        ? builtin_alpha
                                                          : name == "beta"       ? builtin_beta
                                                          : name == "covariance" ? builtin_covariance
                                                          : name == "correlation" ? builtin_correlation
                                                                                  : nullptr;
        if (!statistic) {
            std::fprintf(stderr, "unknown statistic %s\n", name.c_str());
            return 1;
        }
        const double begun = thread_seconds();
        t.start();
        const zelk::normed r = statistic(w);
        t.turn();
        std::printf("%-12s of %ld pairs%s: longest stretch %.3f s, %ld turns, %.2f s in all; %s\n", name.c_str(), pairs, alternating ? " (alternating)" : "",
                    t.longest, t.count - 1, thread_seconds() - begun, shown(r).c_str());
        std::fflush(stdout);
    }
    setEvaluationWatch(nullptr);
    return 0;
}
