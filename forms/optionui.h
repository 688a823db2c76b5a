#pragma once
// OptionUI: the calculator's Options dialog (display format on the General
// page, the picture program and the start-up switches on the Advanced page).
// The controller fills and reads the widgets; the dialog's own slots enable
// Apply on any change and let the user pick the picture program.

#include "ui_optionui.h"

#include <QDialog>

class OptionUI : public QDialog, public Ui::OptionUI {
  Q_OBJECT

 public:
  explicit OptionUI(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});
  ~OptionUI() override;

  OptionUI(const OptionUI &) = delete;
  OptionUI &operator=(const OptionUI &) = delete;

  // What the "..." file dialog lists: every file, since programs here carry
  // no extension.
  static const char *const executableFilter;

 protected slots:
  virtual void languageChange();
  virtual void slotOptionsChanged();
  virtual void slotExecutable();

 protected:
  void changeEvent(QEvent *e) override;
};
