#pragma once
// Small numeric helpers shared by the 2D and the 3D view: value to pixel
// conversion, the axes' crossing, the scale multiples of an axis and their
// labels, and the cursor's column arithmetic. Every loop that steps through
// the values of a view is bounded by a count, so that a step lost in rounding
// (a tiny view far from zero) still ends.

#include <algorithm>
#include <climits>
#include <cmath>

namespace viewmath {

// Truncation toward zero, after a nudge that absorbs the rounding of the
// per-pixel division (the view's maximum or the crossing at 0 lands on its
// own pixel, not one before), clamped to [-limit, limit] so that huge values
// and NaN convert to int safely and can be subtracted from each other.
inline int toPixel(double v, double limit) {
  if (!(v > -limit)) return static_cast<int>(-limit);
  if (v > limit) return static_cast<int>(limit);
  v += v >= 0 ? 1e-7 : -1e-7;
  return static_cast<int>(std::trunc(v));
}

// Where an axis crosses the others: 0 when it lies in the view, else the
// nearer end.
inline double crossing(double min, double max) { return min > 0 ? min : max < 0 ? max : 0.0; }

// Calls f(t) for the multiples t of scl from the largest one not above max
// down to min. Where the multiples lie closer than one pixel (perPixel value
// units), only about one per pixel is visited: they would draw on the same
// pixels. The walk thus covers the whole axis in at most about two calls per
// pixel; the cap on the count bites only where steps are lost in rounding.
template <typename F>
void forEachMultiple(double min, double max, double scl, double perPixel, int pixels, F f) {
  const double start = std::floor(max / scl) * scl;
  if (!std::isfinite(start) || !(scl > 0)) return;
  double stride = perPixel > scl ? std::floor(perPixel / scl) : 1.0;
  if (!std::isfinite(stride) || stride < 1) stride = 1.0;
  const double step = stride * scl;
  const long long cap = 4LL * std::max(pixels, 0) + 8;
  for (long long k = 0; k < cap; ++k) {
    const double t = start - static_cast<double>(k) * step;
    if (!(t >= min)) break;
    f(t);
  }
}

// The unit a scale number is rounded to: the third significant digit of the
// axis's maximum (of its minimum when the maximum is 0, where the logarithm
// gives no unit); 0 where there is none.
inline double labelUnit(double max, double min) {
  const double ref = max != 0 ? std::fabs(max) : std::fabs(min);
  if (!(ref > 0) || !std::isfinite(ref)) return 0;
  const double unit = std::pow(10.0, std::floor(std::log10(ref)) - 2);
  return unit > 0 && std::isfinite(unit) ? unit : 0;
}

// A scale number rounded to three significant digits of the axis's maximum.
inline double roundedLabel(double t, double max, double min) {
  const double unit = labelUnit(max, min);
  if (!(unit > 0)) return t;
  const double r = std::floor(t / unit + 0.5) * unit;
  return std::isfinite(r) ? r : t;
}

inline int stepSign(int d) { return (d > 0) - (d < 0); }

// A cursor position moved by a key's step, kept well inside int so that a
// further step cannot overflow.
inline int addClamped(int a, int b) {
  const long long s = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(s, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace viewmath
