#pragma once
// GraphicUI: the Graph options dialog. It shows the graph settings that the
// controller fills in and reads back; its one slot of its own enables Apply
// whenever the user (or the controller's filling) changes something.

#include "ui_graphicui.h"

#include <QDialog>

class GraphicUI : public QDialog, public Ui::GraphicUI {
  Q_OBJECT

 public:
  explicit GraphicUI(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                     Qt::WindowFlags fl = {});
  ~GraphicUI() override;

  GraphicUI(const GraphicUI &) = delete;
  GraphicUI &operator=(const GraphicUI &) = delete;

 protected slots:
  virtual void languageChange();
  virtual void slotOptionsChanged();

 protected:
  void changeEvent(QEvent *e) override;
};
