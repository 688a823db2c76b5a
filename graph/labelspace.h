#pragma once
// The room the scale numbers of one picture take. A number is drawn only
// where its box keeps clear of every number drawn before it, so that numbers
// never run together, whatever the zoom or the scale; the grid lines and
// ticks of the numbers left out stay.

#include <QRect>

#include <vector>

class LabelSpace {
 public:
  // Takes the box and answers true when it keeps clear of every box taken
  // so far, by `sideGap` pixels side by side (numbers in a row a single pixel
  // apart read as one long number) and by `stackGap` pixels one above the
  // other; otherwise takes nothing and answers false.
  bool claim(const QRect &box) {
    const QRect around = box.adjusted(-sideGap, -stackGap, sideGap, stackGap);
    for (const QRect &taken : boxes_)
      if (around.intersects(taken)) return false;
    boxes_.push_back(box);
    return true;
  }
  const std::vector<QRect> &boxes() const { return boxes_; }

  static constexpr int sideGap = 6;
  static constexpr int stackGap = 1;

 private:
  std::vector<QRect> boxes_;
};
