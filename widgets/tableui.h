#pragma once
// TableUI: a plain list view with fixed header sections, no selection, no
// sorting and no horizontal scroll bar, and a hidden read-only line edit on
// its viewport. The main window keeps one on a page that no tab shows.

#include <QTreeWidget>

class QLineEdit;

class TableUI : public QTreeWidget {
 public:
  explicit TableUI(QWidget *parent = nullptr, const char *name = nullptr);
  ~TableUI() override;

  TableUI(const TableUI &) = delete;
  TableUI &operator=(const TableUI &) = delete;

  QLineEdit *const cellEditor;
};
