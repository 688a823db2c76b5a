#pragma once
// SpinBoxUI: a spin box for a double value with an accelerating step. The
// longer the user keeps stepping (buttons held, keys repeated, wheel turned)
// without a pause of 250 ms, the larger the step; values from 10^6 upward
// also step in proportion to their magnitude.
//
// The value is `realValue`, kept within [`realMinimum`, `realMaximum`] by
// stepping and `setValue`; typed values stay as typed. The integer value of
// the Q3SpinBox base is only a proxy that disables the up button at the
// maximum and the down button at the minimum.
//
// Every display update emits valueChanged(real), also when the value did not
// change. A bound change that leaves the value alone only refreshes the
// buttons and emits nothing. A value changed by a receiver of valueChanged
// (a consistency rule between boxes) is shown and announced in turn.
//
// The class has three signals named valueChanged; connect to this one with
// QOverload<real>::of(&SpinBoxUI::valueChanged) or SIGNAL(valueChanged(real)).

#include "widgets/q3spinbox.h"

class QTimer;

typedef double real;

class SpinBoxUI : public Q3SpinBox {
  Q_OBJECT

 public:
  explicit SpinBoxUI(QWidget *parent = nullptr, const char *name = nullptr);
  ~SpinBoxUI() override;

  // The value, after reading a text the user typed and has not confirmed.
  double value();

  // Non-finite bounds are refused. A bound that the value violates moves the
  // value to it (which emits); otherwise only the buttons are refreshed.
  void setMinValue(double m);
  void setMaxValue(double m);

  // The pause after the last step that starts the acceleration over (ms).
  static constexpr int pauseInterval = 250;

  double realValue = 0;
  double realMinimum;
  double realMaximum;

 signals:
  void valueChanged(real value);

 public slots:
  // Stores v clamped to the bounds and shows it; a non-finite v is refused.
  virtual void setValue(real v);
  void stepUp() override;
  void stepDown() override;

 protected slots:
  void interpretText() override;
  void slotTimeout();

 protected:
  void updateDisplay() override;

 private:
  void step(int direction);
  // Writes the value into the editor and sets the proxy and the buttons,
  // without emitting.
  void showValue();
  void refreshButtons();
  int proxyValue() const;

  bool updating = false;
  bool showing = false;
  bool redisplay = false;
  int pressCount = 0;
  QTimer *pauseTimer;
};
