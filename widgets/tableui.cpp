// TableUI: see tableui.h.

#include "widgets/tableui.h"

#include <QHeaderView>
#include <QLineEdit>

TableUI::TableUI(QWidget *parent, const char *name)
    : QTreeWidget(parent), cellEditor(new QLineEdit(viewport())) {
  if (name) setObjectName(QString::fromLatin1(name));
  cellEditor->hide();
  cellEditor->setReadOnly(true);
  // Focus given to the editor goes to the table itself instead, so the hidden line edit never
  // takes the keyboard.
  cellEditor->setFocusProxy(this);

  setSortingEnabled(false);
  header()->setSectionsMovable(false);
  // Fixed sections keep the widths set in code, and the user cannot drag them.
  header()->setSectionResizeMode(QHeaderView::Fixed);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setAllColumnsShowFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TableUI::~TableUI() = default;
