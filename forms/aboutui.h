#pragma once
// AboutUI: the About box: the logo, the product line, a short description,
// two web links and OK. The controller puts in the logo and the full product
// title, and watches the two link labels for clicks; the box itself has no
// behaviour beyond its texts.

#include "ui_aboutui.h"

#include <QDialog>

class AboutUI : public QDialog, public Ui::AboutUI {
  Q_OBJECT

 public:
  explicit AboutUI(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                   Qt::WindowFlags fl = {});
  ~AboutUI() override;

  AboutUI(const AboutUI &) = delete;
  AboutUI &operator=(const AboutUI &) = delete;

 protected slots:
  virtual void languageChange();

 protected:
  void changeEvent(QEvent *e) override;
};
