#pragma once
// The room the scale numbers of one picture take. Each axis numbers every
// k-th multiple of its scale step counted from 0, k the smallest of its
// ladder at which the numbers keep clear of each other, so that they stand
// evenly spaced, a round distance apart; a number is drawn only where its
// box keeps clear of every number drawn before it, so that numbers never run
// together, whatever the zoom or the scale. The grid lines and ticks of the
// numbers left out stay.

#include "graph/viewmath.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

class LabelSpace {
 public:
  // Takes the box and answers true when it keeps clear of every box taken
  // so far, by `sideGap` pixels side by side (numbers in a row a single pixel
  // apart read as one long number) and by `stackGap` pixels one above the
  // other; otherwise takes nothing and answers false.
  bool claim(const QRect &box) {
    if (!clear(box)) return false;
    boxes_.push_back(box);
    return true;
  }
  // Whether the box keeps clear of every box taken so far.
  bool clear(const QRect &box) const {
    const QRect around = box.adjusted(-sideGap, -stackGap, sideGap, stackGap);
    for (const QRect &taken : boxes_)
      if (around.intersects(taken)) return false;
    return true;
  }
  const std::vector<QRect> &boxes() const { return boxes_; }

  static constexpr int sideGap = 6;
  static constexpr int stackGap = 1;

 private:
  std::vector<QRect> boxes_;
};

// The numbers of one axis, those of every k-th multiple of its scale step,
// and that k; infinite where no distance of the ladder keeps them apart.
template <typename Number>
struct EveryKth {
  std::vector<Number> numbers;
  double k = 1;
};

// The numbers of every k-th multiple of the scale step scl in [min, max],
// counted from 0, for the smallest k of the axis's ladder (viewmath::Ladder)
// from `k` on at which each keeps clear of the others (clear(a, b) tells),
// k·scl a whole multiple of the distance between the axis's ticks, so that
// every number stands on a tick. The multiples are those of
// viewmath::forEachMark, worked out the same way as the ticks'. place(t,
// distance, &number) places the number of the multiple t, the numbers being
// `distance` apart, and answers false to leave it out (it cannot stand whole
// in the picture), which does not change k. Each distance of the ladder is
// at least a quarter wider than the one before, and once one reaches past
// the axis one number at most is left, so the search ends after a few
// dozen tries whatever the view.
template <typename Number, typename Clear, typename Place>
EveryKth<Number> everyKth(double min, double max, double scl, double k, int pixels, Clear clear, Place place) {
  EveryKth<Number> out;
  out.k = INFINITY;
  if (!(pixels > 0) || !(scl > 0)) return out;
  const viewmath::Ladder ladder(scl);
  const double mark = viewmath::markStep(scl, (max - min) / pixels);
  const double high = std::floor(max / mark + 1e-9), low = std::ceil(min / mark - 1e-9);
  if (!std::isfinite(high) || !std::isfinite(low) || high < low) return out;
  const long long cap = static_cast<long long>(pixels) + 8;
  std::vector<Number> numbers;
  auto fits = [&](double distance) {
    numbers.clear();
    const double every = std::round(distance / mark);
    const double first = std::floor(high / every) * every;
    long long count = 0;
    for (double i = first; i >= low && count < cap; i -= every, ++count) {
      Number number;
      if (place(i * mark, distance, &number)) {
        for (const Number &other : numbers)
          if (!clear(other, number)) return false;
        numbers.push_back(number);
      }
      if (i - every == i) break;  // the step is lost in rounding
    }
    return true;
  };
  double distance = ladder.multipleAtLeast(std::max(k, 1.0) * scl, mark);
  for (int tries = 0; tries < 64 && std::isfinite(distance); ++tries) {
    if (fits(distance)) {
      out.numbers = numbers;
      out.k = distance / scl;
      return out;
    }
    distance = ladder.multipleAtLeast(ladder.after(distance), mark);
  }
  return out;
}
