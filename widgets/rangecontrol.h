#pragma once
// RangeControl: an integer value kept within a range, with a line step and a
// page step. Widgets derive from it and learn of changes through the two
// virtual hooks, which run after the change has been made.

class RangeControl {
 public:
  RangeControl();
  RangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value);
  virtual ~RangeControl();

  int value() const { return val; }
  // Stores the value clamped to the range; valueChange runs when it moved.
  void setValue(int value);
  void addLine();
  void subtractLine();
  void addPage();
  void subtractPage();

  int minValue() const { return minVal; }
  int maxValue() const { return maxVal; }
  // A minimum above the maximum raises the maximum to it (and the other way
  // round); a value outside the new range is moved into it.
  void setRange(int minValue, int maxValue);
  void setMinValue(int minValue);
  void setMaxValue(int maxValue);

  int lineStep() const { return line; }
  int pageStep() const { return page; }
  void setSteps(int lineStep, int pageStep);

  // The value clamped to the range.
  int bound(long long value) const;

 protected:
  int prevValue() const { return prevVal; }
  // Sets the value (clamped) without calling valueChange.
  void directSetValue(int value);

  virtual void valueChange() {}
  virtual void rangeChange() {}
  virtual void stepChange() {}

 private:
  void moveBy(long long delta);

  int minVal, maxVal;
  int line, page;
  int val, prevVal;
};
