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

// The power of ten a scale number is rounded to: a hundredth of the scale
// step's, so that each number reads the value of its own multiple of the
// step wherever the view lies (1250, 2500, 3750; 12345.1), while what the
// multiplication leaves over (5.55e-17 for 0) is lost. The exponent is held
// too: the number is written to that place. `exponent` is 0 and the unit 0
// where the step gives none.
struct LabelUnit {
  double unit = 0;
  int exponent = 0;
};
inline LabelUnit labelUnit(double scl) {
  if (!(scl > 0) || !std::isfinite(scl)) return {};
  const int exponent = static_cast<int>(std::floor(std::log10(scl))) - 2;
  const double unit = std::pow(10.0, exponent);
  if (!(unit > 0) || !std::isfinite(unit) || !std::isfinite(1 / unit)) return {};
  return {unit, exponent};
}

// A multiple t of the scale step scl, rounded to the unit of labelUnit. Below
// 1 the rounded count of units is divided by the unit's inverse, a whole
// power of ten, so that the result is the double nearest the decimal.
inline double roundedLabel(double t, double scl) {
  const LabelUnit u = labelUnit(scl);
  if (!(u.unit > 0)) return t;
  const double count = std::floor(t / u.unit + 0.5);
  const double r = u.exponent < 0 ? count / std::pow(10.0, -u.exponent) : count * u.unit;
  return std::isfinite(r) ? r : t;
}

// The significant digits that write a rounded scale number r to the place of
// its unit: at least the six a number is written with anyway, at most the
// fifteen a double holds for sure.
inline int labelDigits(double r, double scl) {
  const LabelUnit u = labelUnit(scl);
  if (!(u.unit > 0) || !(r != 0) || !std::isfinite(r)) return 6;
  const double digits = std::floor(std::log10(std::fabs(r))) - u.exponent + 1;
  return static_cast<int>(std::clamp(digits, 6.0, 15.0));
}

// a * b / c, exact wherever a * b is and the exact result is a double: a
// cursor's coordinate worked out as min + i * (max - min) / n is then 0 to
// the last bit where it lies on 0, where min + i * perPixel was off by a few
// units of the last place. Where a * b would overflow, a * (b / c).
inline double scaled(double a, double b, double c) {
  const double product = a * b;
  return std::isfinite(product) ? product / c : a * (b / c);
}

inline int stepSign(int d) { return (d > 0) - (d < 0); }

// A cursor position moved by a key's step, kept well inside int so that a
// further step cannot overflow.
inline int addClamped(int a, int b) {
  const long long s = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(s, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace viewmath
