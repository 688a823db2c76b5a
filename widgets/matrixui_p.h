#pragma once
// The grid's private record: span flags, hidden sizes, the geometry timer,
// the row and column buttons and the guards that keep work from re-entering
// itself. Each grid has its own guards, so that one grid's update never
// blocks another's.

#include <QHash>
#include <QPoint>

class QTimer;
class QToolButton;

struct MatrixUIPrivate {
  bool anyRowSpan = false;
  bool anyColSpan = false;
  bool focusLostToMenu = false;
  bool forwardMouseRelease = false;
  QHash<int, int> hiddenRowSizes;
  QHash<int, int> hiddenColSizes;
  QTimer *geometryTimer = nullptr;
  int lastVisibleRow = 0;
  int lastVisibleCol = 0;
  QToolButton *removeColumnButton = nullptr;
  QToolButton *addColumnButton = nullptr;
  QToolButton *removeRowButton = nullptr;
  QToolButton *addRowButton = nullptr;
  // Where the pointer was last seen while dragging a selection, in viewport
  // coordinates.
  QPoint dragPointerPos;

  bool updatingGeometries = false;
  bool updatingCell = false;
  // While an item is spread over the cells of its span, its permanent
  // editor must not follow it into each of them.
  bool spanning = false;
};
