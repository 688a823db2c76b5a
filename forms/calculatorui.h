#pragma once
// CalculatorUI: the main window form. It builds every widget, layout, action
// and menu of the main window and sets their texts, and holds no behaviour of
// its own: the controller derives from it, reaches each object through the
// record's members and makes the connections.

#include <QMainWindow>

#include "forms/calculatorui_record.h"

namespace Ui {
class CalculatorUI : public Ui_CalculatorUI {};
}  // namespace Ui

class CalculatorUI : public QMainWindow, public Ui::CalculatorUI {
  Q_OBJECT

 public:
  // Builds the form, then creates the status bar in which the actions'
  // status tips appear. A null name leaves the object name "CalculatorUI".
  explicit CalculatorUI(QWidget *parent = nullptr, const char *name = nullptr,
                        Qt::WindowFlags fl = Qt::Window);
  ~CalculatorUI() override;

 protected:
  // Passes a language change on to languageChange.
  void changeEvent(QEvent *event) override;

 protected slots:
  // Sets every text of the form again.
  virtual void languageChange();
};
