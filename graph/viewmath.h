#pragma once
// Small numeric helpers shared by the 2D and the 3D view: value to pixel
// conversion, the axes' crossing, the scale multiples of an axis and their
// labels, and the cursor's column arithmetic. Every loop that steps through
// the values of a view is bounded by a count, so that a step lost in rounding
// (a tiny view far from zero) still ends.

#include <algorithm>
#include <climits>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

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

// The distances at which an axis marks the multiples of its scale step scl:
// every k-th multiple, k from a ladder. k = 1 (the step itself) comes first;
// beyond it, where some whole number of steps is 1, 2, 2.5 or 5 x 10^n (a
// step of 0.01, 25, 4 or 0.0125), only those: numbers then read 0.05 0.1
// 0.15, never 0.42 0.84 1.26; where those lie far apart (0.08, then 2),
// the step's own multiples fill the gap (0.16, 0.4). A step that allows none (0.7, 3) marks every
// 1, 2, 5, 10, 20, 50 ... steps, its own multiples. The ladder is worked out
// from the step's shortest decimal, so it is the same on every screen and
// at every view: each distance is c x 10^h (or scl x c x 10^h), never a
// product of a count and the step that grows past the digits of a double.
class Ladder {
 public:
  explicit Ladder(double scl) : scl_(scl) {
    if (!(scl > 0) || !std::isfinite(scl)) return;
    // The step as a whole number of at most 17 digits times 10^exponent,
    // from its shortest decimal.
    char text[40];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, scl, std::chars_format::scientific);
    if (written.ec != std::errc()) return;
    *written.ptr = '\0';
    unsigned long long whole = 0;
    int fraction = 0;
    bool point = false;
    const char *c = text;
    for (; *c && *c != 'e'; ++c) {
      if (*c == '.') point = true;
      if (*c >= '0' && *c <= '9') {
        whole = whole * 10 + static_cast<unsigned>(*c - '0');
        fraction += point;
      }
    }
    exponent_ = (*c == 'e' ? std::atoi(c + 1) : 0) - fraction;
    while (whole % 10 == 0 && whole > 0) {
      whole /= 10;
      ++exponent_;
    }
    while (whole % 2 == 0) {
      whole /= 2;
      ++twos_;
    }
    while (whole % 5 == 0 && whole > 0) {
      whole /= 5;
      ++fives_;
    }
    round_ = whole == 1;
  }

  // Whether the step allows distances of 1, 2, 2.5 or 5 x 10^n.
  bool round() const { return round_; }

  // The smallest distance of the ladder that is at least d (the step itself
  // for any d up to it); not finite where none is.
  double atLeast(double d) const {
    if (!(scl_ > 0) || !std::isfinite(scl_) || std::isnan(d)) return INFINITY;
    if (!(d > scl_ * (1 + 1e-12))) return scl_;
    if (!std::isfinite(d)) return INFINITY;
    double best = INFINITY;
    const double plain = plainAtLeast(d);
    if (round_) {
      // c x 10^g / (2^twos x 5^fives) whole: g from the least that divides.
      static const struct { double c; int twos, fives; } cs[] = {{1, 0, 0}, {2, 1, 0}, {5, 0, 1}, {25, 0, 2}};
      for (const auto &c : cs) {
        const int least = std::max({0, twos_ - c.twos, fives_ - c.fives});
        int h = std::max(least + exponent_, static_cast<int>(std::floor(std::log10(d / c.c))) - 1);
        for (int i = 0; i < 4; ++i, ++h) {
          const double v = decimal(c.c, h);
          if (v >= d * (1 - 1e-12)) {
            best = std::min(best, v);
            break;
          }
        }
      }
      // Where the next round distance lies more than 2.5 times past the
      // step's own 1, 2, 5 x 10^n multiple, that multiple comes first: 0.08
      // is numbered 0.16 or 0.4 apart before 2, which over -2..2 left the
      // axis numbered at its ends alone.
      if (best > 2.5 * plain * (1 + 1e-9)) best = plain;
    } else {
      best = plain;
    }
    return std::isfinite(best) ? best : INFINITY;
  }

  // The least of the step's multiples 1, 2, 5, 10, 20, 50 ... that is at
  // least d (above the step).
  double plainAtLeast(double d) const {
    double best = INFINITY;
    for (const double c : {1.0, 2.0, 5.0}) {
      int h = std::max(0, static_cast<int>(std::floor(std::log10(d / (scl_ * c)))) - 1);
      for (int i = 0; i < 4; ++i, ++h) {
        const double v = scl_ * decimal(c, h);
        if (v >= d * (1 - 1e-12)) {
          best = std::min(best, v);
          break;
        }
      }
    }
    return best;
  }

  // The next distance of the ladder after d.
  double after(double d) const { return atLeast(d * (1 + 1e-9)); }

  // The smallest distance of the ladder from d on that is a whole multiple
  // of `of` (itself a distance of the ladder), so that the multiples marked
  // at the wider distance are among those marked at `of`.
  double multipleAtLeast(double d, double of) const {
    double v = atLeast(std::max(d, of));
    for (int i = 0; i < 64 && std::isfinite(v); ++i, v = after(v))
      if (wholeMultiple(v, of)) return v;
    return INFINITY;
  }

  static bool wholeMultiple(double a, double b) {
    const double q = a / b, r = std::round(q);
    return r >= 1 && std::fabs(q - r) <= 1e-6 * r;
  }

 private:
  // c x 10^h, the double nearest the decimal.
  static double decimal(double c, int h) { return h < 0 ? c / std::pow(10.0, -h) : c * std::pow(10.0, h); }

  double scl_;
  int exponent_ = 0, twos_ = 0, fives_ = 0;
  bool round_ = false;
};

// Grid lines and ticks stand at least this many pixels apart (so never
// closer than 4 whole pixels after rounding).
constexpr double markGap = 5;

// The distance between the marked multiples (grid lines, ticks) of an axis
// with perPixel value units a pixel: the step itself where its multiples
// stand markGap pixels apart, else the least distance of its ladder that
// keeps them so and whose next distance is a whole multiple of it (0.05, not
// 0.02, which 0.025 and 0.05 are not), so that the numbers, which stand on
// ticks, keep a choice of round distances.
inline double markStep(double scl, double perPixel) {
  const Ladder ladder(scl);
  double v = ladder.atLeast(markGap * perPixel);
  for (int i = 0; i < 8 && std::isfinite(v) && v != scl; ++i) {
    const double next = ladder.after(v);
    if (Ladder::wholeMultiple(next, v)) break;
    v = next;
  }
  return v;
}

// The marked multiples i x step of one axis in [min, max], i from the largest
// down. Multiples within a billionth of a step outside the view count as on
// its end (-6 = -60 x 0.1 lies a last bit below -6). Grid lines, ticks and
// numbers all take their places from here, so a number stands on its tick.
// The count is capped for views whose steps are lost in rounding.
template <typename F>
void forEachMark(double min, double max, double step, int pixels, F f) {
  if (!(step > 0) || !std::isfinite(step)) return;
  const double high = std::floor(max / step + 1e-9), low = std::ceil(min / step - 1e-9);
  if (!std::isfinite(high) || !std::isfinite(low)) return;
  const long long cap = std::max(pixels, 0) + 8LL;
  double last = NAN;
  long long count = 0;
  for (double i = high; i >= low && count < cap; i -= 1, ++count) {
    const double t = i * step;
    if (t != last) f(t);
    last = t;
    if (i - 1 == i) break;  // past 2^53 the index no longer moves
  }
}

// Calls f(t) for the multiples of scl an axis marks with grid lines and
// ticks (see markStep), from the largest down to min.
template <typename F>
void forEachMultiple(double min, double max, double scl, double perPixel, int pixels, F f) {
  forEachMark(min, max, markStep(scl, perPixel), pixels, f);
}

// The power of ten a scale number is rounded to: a hundredth of that of the
// distance between the numbers, so that each number reads the value of its
// own multiple wherever the view lies (1250, 2500, 3750; 12345.1), while
// what the multiplication leaves over (5.55e-17 for 0) is lost. The exponent
// is held too: the number is written to that place. `exponent` is 0 and the
// unit 0 where the distance gives none.
struct LabelUnit {
  double unit = 0;
  int exponent = 0;
};
inline LabelUnit labelUnit(double step) {
  if (!(step > 0) || !std::isfinite(step)) return {};
  const int exponent = static_cast<int>(std::floor(std::log10(step))) - 2;
  const double unit = std::pow(10.0, exponent);
  if (!(unit > 0) || !std::isfinite(unit) || !std::isfinite(1 / unit)) return {};
  return {unit, exponent};
}

// The double nearest the decimal j x step, j the whole number nearest
// t / step and step read as its shortest decimal: the multiple worked out as
// a product of doubles may lie a unit of the last place off the decimal it
// stands for, and written to 17 digits it shows that (123456789.12345499 for
// the multiple 123456789.123455 of 1e-6). t where there is no such j.
inline double decimalMultiple(double t, double step) {
  const double j = std::round(t / step);
  if (!(step > 0) || !std::isfinite(step) || !(std::fabs(j) < 9007199254740992.0)) return t;
  char text[64];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, step, std::chars_format::scientific);
  if (written.ec != std::errc()) return t;
  long long whole = 0;
  int exponent = 0;
  for (const char *c = text; c != written.ptr; ++c) {
    if (*c >= '0' && *c <= '9') {
      whole = whole * 10 + (*c - '0');
      --exponent;
    } else if (*c == 'e') {
      exponent += std::atoi(c + 1) + 1;
      break;
    }
  }
  // At most 17 digits of the step times at most 2^53: within 128 bits.
  __int128 product = static_cast<__int128>(static_cast<long long>(j)) * whole;
  const bool negative = product < 0;
  if (negative) product = -product;
  char digits[64];
  char *end = digits + sizeof digits;
  char *p = end;
  *--p = '\0';
  do {
    *--p = static_cast<char>('0' + static_cast<int>(product % 10));
    product /= 10;
  } while (product > 0);
  if (negative) *--p = '-';
  const int n = std::snprintf(text, sizeof text, "%se%d", p, exponent);
  double r = t;
  if (n <= 0 || n >= static_cast<int>(sizeof text) || std::from_chars(text, text + n, r).ec != std::errc() ||
      !std::isfinite(r))
    return t;
  return r;
}

// A multiple t of the distance `step` between numbers, rounded to the unit
// of labelUnit. Below 1 the rounded count of units is divided by the unit's
// inverse, a whole power of ten, so that the result is the double nearest
// the decimal.
inline double roundedLabel(double t, double step) {
  const LabelUnit u = labelUnit(step);
  // Past 2^53 units the double itself is coarser than the unit: the count
  // of units would add its own rounding. The double nearest the multiple's
  // decimal instead.
  if (!(u.unit > 0) || !(std::fabs(t) / u.unit < 9007199254740992.0)) return decimalMultiple(t, step);
  const double count = std::floor(t / u.unit + 0.5);
  const double r = u.exponent < 0 ? count / std::pow(10.0, -u.exponent) : count * u.unit;
  return std::isfinite(r) ? r : t;
}

// The significant digits that write a rounded scale number r to the place of
// its unit: at least the six a number is written with anyway. Past fifteen,
// where the place lies beyond the digits a double holds for sure, the fewest
// of up to seventeen that read back as r: 100000000000.0001 and
// 1000000000000001 stay apart from their neighbours, and no digit of
// rounding noise is shown.
inline int labelDigits(double r, double step) {
  const LabelUnit u = labelUnit(step);
  if (!(u.unit > 0) || !(r != 0) || !std::isfinite(r)) return 6;
  const double digits = std::floor(std::log10(std::fabs(r))) - u.exponent + 1;
  if (digits <= 15) return static_cast<int>(std::max(digits, 6.0));
  // Enough digits for the whole part, where it has no more than 17, so
  // that 1000000000000010 is not written 1.00000000000001e+15 beside
  // 1000000000000005.
  const int whole = static_cast<int>(std::floor(std::log10(std::fabs(r)))) + 1;
  char text[40];
  for (int p = std::max(15, whole <= 17 ? whole : 0); p < 17; ++p) {
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, r, std::chars_format::general, p);
    double back = 0;
    if (written.ec == std::errc() && std::from_chars(text, written.ptr, back).ec == std::errc() && back == r) return p;
  }
  return 17;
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
