#pragma once
// The room the scale numbers of one picture take. Each axis numbers every
// k-th multiple of its scale step counted from 0, k the smallest at which the
// numbers keep clear of each other, so that they stand evenly spaced; a
// number is drawn only where its box keeps clear of every number drawn
// before it, so that numbers never run together, whatever the zoom or the
// scale. The grid lines and ticks of the numbers left out stay.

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
// and that k.
template <typename Number>
struct EveryKth {
  std::vector<Number> numbers;
  double k = 1;
};

// The numbers of every k-th multiple of the scale step scl in [min, max],
// counted from 0, for the smallest k from `k` on at which each keeps clear of
// the others (clear(a, b) tells). place(t, &number) places the number of the
// multiple t and answers false to leave it out (it cannot stand whole in the
// picture), which does not change k. Once a step of k reaches past the
// axis's `pixels`, one number at most is left, so the search ends. k grows
// by one at a time first, then by a thirty-second, which bounds the search
// where steps are far below a pixel; the smallest k between the last that
// failed and the first that did not is then found by halving.
template <typename Number, typename Clear, typename Place>
EveryKth<Number> everyKth(double min, double max, double scl, double k, int pixels, Clear clear, Place place) {
  EveryKth<Number> out;
  const double high = std::floor(max / scl), low = std::ceil(min / scl);
  if (!std::isfinite(high) || !std::isfinite(low) || high < low) return out;
  const long long cap = static_cast<long long>(std::max(pixels, 0)) + 8;
  std::vector<Number> numbers;
  auto fits = [&](double every) {
    numbers.clear();
    const double first = std::floor(high / every) * every;
    long long count = 0;
    for (double n = first; n >= low && count < cap; n -= every, ++count) {
      const double t = n * scl;
      Number number;
      if (t >= min && t <= max && place(t, &number)) {
        for (const Number &other : numbers)
          if (!clear(other, number)) return false;
        numbers.push_back(number);
      }
      if (n - every == n) break;  // the step is lost in rounding
    }
    return true;
  };
  k = std::ceil(std::max(k, 1.0));
  double failed = k - 1;
  for (int tries = 0;; ++tries) {
    if (tries == 1000 || !std::isfinite(k)) return out;
    if (fits(k)) break;
    failed = k;
    k += std::max(1.0, std::floor(k / 32));
  }
  out.numbers = numbers;
  out.k = k;
  while (k - failed > 1) {
    const double middle = std::floor((failed + k) / 2);
    if (fits(middle)) {
      k = middle;
      out.numbers = numbers;
      out.k = k;
    } else {
      failed = middle;
    }
  }
  return out;
}
