#pragma once
// RangeUI: the Range dialog: minimum, maximum and scale factor of the three
// axes in a grid of real-valued spin boxes (spinBoxUI1-3 the minima of X, Y,
// Z, 4-6 the maxima, 7-9 the scale factors). The controller fills the boxes,
// keeps each axis's three consistent while they change, and reads them on
// OK; the dialog's own slot puts the default ranges in.

#include "ui_rangeui.h"

#include <QDialog>

class RangeUI : public QDialog, public Ui::RangeUI {
  Q_OBJECT

 public:
  explicit RangeUI(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                   Qt::WindowFlags fl = {});
  ~RangeUI() override;

  RangeUI(const RangeUI &) = delete;
  RangeUI &operator=(const RangeUI &) = delete;

  // The default range of every axis.
  static constexpr double defaultMinimum = -100;
  static constexpr double defaultMaximum = 100;
  static constexpr double defaultScale = 25;

 protected slots:
  virtual void languageChange();
  virtual void slotRangeChanged();
  virtual void slotDefaults();

 protected:
  void changeEvent(QEvent *e) override;
};
