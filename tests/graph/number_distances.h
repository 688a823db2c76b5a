#pragma once
// The distances scale numbers may stand apart for an axis of scale step scl,
// worked out on their own for the tests: the step itself, then the whole
// multiples of it that are 1, 2, 2.5 or 5 x 10^n, and 1, 2, 5, 10 ... steps
// where the next of those lies far; for a step that has none (0.7), 1, 2, 5,
// 10, 20, 50 ... steps.

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Whether a is a whole multiple of b, for ratios up to 10^7.
bool wholeRatio(double a, double b) {
  const double q = a / b;
  return q <= 1e7 && std::round(q) >= 1 && std::fabs(q - std::round(q)) <= 1e-6;
}

// Ascending, up to `upTo`.
std::vector<double> numberDistances(double scl, double upTo) {
  std::vector<double> out;
  if (scl <= upTo) out.push_back(scl);
  bool round = false;
  for (int n = -30; n <= 30; ++n)
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
      const double v = n < 0 ? m / std::pow(10.0, -n) : m * std::pow(10.0, n);
      if (!wholeRatio(v, scl)) continue;
      round = true;
      if (v > scl * (1 + 1e-9) && v <= upTo) out.push_back(v);
    }
  // The step's own multiples; for a round step only those more than 2.5
  // times below the next round distance (0.16 and 0.4 for 0.08, whose next
  // round distance is 2).
  std::sort(out.begin(), out.end());
  for (int n = 0; n <= 30; ++n)
    for (double m : {1.0, 2.0, 5.0}) {
      const double v = scl * m * std::pow(10.0, n);
      if (!(v > scl * (1 + 1e-9) && v <= upTo)) continue;
      if (round) {
        // The next round distance, which may lie past `upTo`.
        double next = INFINITY;
        for (int k = -30; k <= 30; ++k)
          for (double c : {1.0, 2.0, 2.5, 5.0}) {
            const double r = k < 0 ? c / std::pow(10.0, -k) : c * std::pow(10.0, k);
            if (r >= v * (1 - 1e-9) && wholeRatio(r, scl)) next = std::min(next, r);
          }
        if (!(next > 2.5 * v * (1 + 1e-9))) continue;
      }
      out.push_back(v);
    }
  std::sort(out.begin(), out.end());
  return out;
}

// Whether d is one of the distances for the step scl.
bool numberDistance(double d, double scl) {
  for (double v : numberDistances(scl, d * 2))
    if (std::fabs(v - d) <= 1e-9 * d) return true;
  return false;
}

// The widest of the distances below d that are whole multiples of `tick`
// (numbers stand on ticks); 0 where there is none.
double narrowerDistance(double d, double scl, double tick) {
  double best = 0;
  for (double v : numberDistances(scl, d * (1 - 1e-9)))
    if (wholeRatio(v, tick)) best = v;
  return best;
}

}  // namespace
