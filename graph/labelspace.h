#pragma once
// The room the scale numbers of one picture take. A number is drawn only
// where its box keeps clear of every number drawn before it, so that numbers
// never run together, whatever the zoom or the scale; the grid lines and
// ticks of the numbers left out stay.

#include <QRect>

#include <vector>

class LabelSpace {
 public:
  // Takes the box and answers true when it keeps at least `gap` pixels from
  // every box taken so far; otherwise takes nothing and answers false.
  bool claim(const QRect &box) {
    const QRect around = box.adjusted(-gap, -gap, gap, gap);
    for (const QRect &taken : boxes_)
      if (around.intersects(taken)) return false;
    boxes_.push_back(box);
    return true;
  }
  const std::vector<QRect> &boxes() const { return boxes_; }

  static constexpr int gap = 1;

 private:
  std::vector<QRect> boxes_;
};
