#pragma once
// SetupUI: the Page Setup dialog: titles, unit labels and their fonts on the
// General page, the exported picture's size in pixels, the printed graph's
// size and margins in inches, and the paper with its preview. The controller
// removes the pages a use does not need, fills the widgets and reads them
// back on OK. Fonts travel as QFont::toString() texts in three labels; the
// dialog's slots let the user change them with the font dialog.
//
// The paper combo boxes are filled by the controller from the tables of
// forms/papertables.h.

#include "ui_setupui.h"

#include <QDialog>

class QLabel;

class SetupUI : public QDialog, public Ui::SetupUI {
  Q_OBJECT

 public:
  explicit SetupUI(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                   Qt::WindowFlags fl = {});
  ~SetupUI() override;

  SetupUI(const SetupUI &) = delete;
  SetupUI &operator=(const SetupUI &) = delete;

 public slots:
  virtual void slotScaleFont();
  virtual void slotUnitFont();
  virtual void slotTitleFont();

 protected slots:
  virtual void languageChange();

 protected:
  void changeEvent(QEvent *e) override;

 private:
  void chooseFont(QLabel *description);
};
