// RangeControl: see rangecontrol.h. Steps are summed in 64 bits, so a step
// from near the ends of int clamps instead of overflowing.

#include "widgets/rangecontrol.h"

// Defaults to the range 0..99, a line step of 1, a page step of 10 and the value 0.
RangeControl::RangeControl() : RangeControl(0, 99, 1, 10, 0) {}

// A maximum below the minimum is raised to it, so RangeControl(10, 5, 1, 10, 7) gives the range
// 10..10 and the value 10; val and prevVal start equal.
RangeControl::RangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value)
    : minVal(minValue), maxVal(maxValue < minValue ? minValue : maxValue),
      line(lineStep), page(pageStep), val(0), prevVal(0) {
  val = prevVal = bound(value);
}

RangeControl::~RangeControl() = default;

// Taking long long lets moveBy pass a sum beyond int: with val 2147483640, maxVal INT_MAX and a
// line step of 100, the sum clamps to INT_MAX instead of wrapping.
int RangeControl::bound(long long value) const {
  if (value < minVal) return minVal;
  if (value > maxVal) return maxVal;
  return static_cast<int>(value);
}

void RangeControl::directSetValue(int value) {
  prevVal = val;
  val = bound(value);
}

void RangeControl::setValue(int value) {
  directSetValue(value);
  if (prevVal != val) valueChange();
}

void RangeControl::moveBy(long long delta) {
  int next = bound(static_cast<long long>(val) + delta);
  setValue(next);
}

void RangeControl::addLine() { moveBy(line); }
void RangeControl::subtractLine() { moveBy(-static_cast<long long>(line)); }
void RangeControl::addPage() { moveBy(page); }
void RangeControl::subtractPage() { moveBy(-static_cast<long long>(page)); }

void RangeControl::setRange(int minValue, int maxValue) {
  if (maxValue < minValue) maxValue = minValue;
  if (minValue == minVal && maxValue == maxVal) return;
  minVal = minValue;
  maxVal = maxValue;
  // rangeChange runs with the new range while the old value is still stored; valueChange follows
  // only when the clamp moved the value.
  int clamped = bound(val);
  rangeChange();
  if (clamped != val) {
    prevVal = val;
    val = clamped;
    valueChange();
  }
}

void RangeControl::setMinValue(int minValue) {
  setRange(minValue, maxVal < minValue ? minValue : maxVal);
}

void RangeControl::setMaxValue(int maxValue) {
  setRange(minVal > maxValue ? maxValue : minVal, maxValue);
}

void RangeControl::setSteps(int lineStep, int pageStep) {
  // Unchanged steps run no hook.
  if (lineStep == line && pageStep == page) return;
  line = lineStep;
  page = pageStep;
  stepChange();
}
