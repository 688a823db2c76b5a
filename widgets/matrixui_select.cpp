// Selections and the current cell: moving the current cell with its side
// effects, scrolling a cell into view, adding and removing selections, the
// header states that mirror them, and the reactions to focus and window
// activation.

#include "widgets/matrixui.h"

#include "widgets/matrixui_p.h"

#include <QApplication>
#include <QFocusEvent>
#include <QRegion>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// Updates the selections and scrolls the new cell into view.
void MatrixUI::setCurrentCell(int row, int col) { setCurrentCell(row, col, true, true); }

void MatrixUI::setCurrentCell(int row, int col, bool updateSelections, bool ensureVisible) {
  MatrixItem *oldItem = item(curRow, curCol);
  // Indexes are clamped only from above; with no rows or columns the clamp gives -1.
  if (row > numRows() - 1) row = numRows() - 1;
  if (col > numCols() - 1) col = numCols() - 1;
  // Making the same cell current again returns here, so currentChanged is not emitted.
  if (curRow == row && curCol == col) return;
  // An editor open on the old cell commits before the move, so that its
  // valueChanged comes while that cell is still current; an empty cell's
  // editor too, which would otherwise commit only when it loses the focus.
  const bool editedHere = isEditing() && editingRow == curRow && editingCol == curCol;
  if ((oldItem && (oldItem->editType() == MatrixItem::OnTyping ||
                   oldItem->editType() == MatrixItem::WhenCurrent)) ||
      (!oldItem && editedHere))
    endEdit(curRow, curCol, true, false);

  const int oldRow = curRow;
  const int oldCol = curCol;
  curRow = row;
  curCol = col;
  // Both cells are repainted because the focus frame and the SpreadSheet highlight move with the
  // current cell.
  updateCell(oldRow, oldCol);
  updateCell(curRow, curCol);
  if (ensureVisible) ensureCellVisible(curRow, curCol);
  emit currentChanged(curRow, curCol);

  // A slot of currentChanged may have changed the grid's shape or moved the
  // current cell again (the name lists refill the element grids): nothing
  // read before the signal is trusted after it.
  if (curCol != oldCol) {
    // The old column keeps Bold or Selected while a selection still touches it; the new one is
    // Selected when fully selected and Bold otherwise, Bold marking the current column.
    if (!isColumnSelected(oldCol)) columnHeader->setSectionState(oldCol, MatrixHeader::Normal);
    columnHeader->setSectionState(
        curCol, isColumnSelected(curCol, true) ? MatrixHeader::Selected : MatrixHeader::Bold);
  }
  if (curRow != oldRow) {
    if (!isRowSelected(oldRow)) rowHeader->setSectionState(oldRow, MatrixHeader::Normal);
    rowHeader->setSectionState(
        curRow, isRowSelected(curRow, true) ? MatrixHeader::Selected : MatrixHeader::Bold);
  }

  if (QWidget *ow = cellWidget(oldRow, oldCol)) {
    // Focus held by the old cell's widget goes back to the viewport, so keys reach the grid rather
    // than a cell that is no longer current.
    if (ow->hasFocus()) viewport()->setFocus();
  }

  if (MatrixItem *itm = item(curRow, curCol)) {
    if (itm->editType() == MatrixItem::WhenCurrent) {
      // Editing starts at the item's origin, so a span is edited there whichever of its cells
      // became current.
      if (beginEdit(itm->row(), itm->col(), false)) setEditMode(Editing, itm->row(), itm->col());
    } else if (itm->editType() == MatrixItem::Always) {
      // The permanent editor may not have been made yet.
      if (QWidget *w = cellWidget(itm->row(), itm->col())) w->setFocus();
    }
  }

  // In the row selection modes the new current row is selected unless it already is; SingleRow
  // first clears, so one row stays selected. No selectionChanged is emitted here.
  if (updateSelections && isRowSelection() && inGrid(curRow, curCol) &&
      !isSelected(curRow, curCol, false)) {
    if (selMode == SingleRow) clearSelection();
    appendRowSelection(curRow, false);
  }
}

void MatrixUI::appendRowSelection(int row, bool signal) {
  if (!inGrid(row, 0)) return;
  // The new selection covers the whole row, becomes the active one and is repainted alone, with no
  // old selection to compare.
  auto *s = new MatrixSelection;
  s->init(row, 0);
  s->expandTo(row, numCols() - 1);
  selectionList.append(s);
  activeSelection = s;
  repaintSelections(nullptr, s);
  if (signal) emit selectionChanged();
}

void MatrixUI::ensureCellVisible(int row, int col) {
  // Skipped while updates are off, as during sorting and inserting.
  if (!updatesEnabled() || !viewport()->updatesEnabled()) return;
  const int cw = columnWidth(col);
  const int rh = rowHeight(row);
  // Example: a 300-pixel column in a 200-pixel view cannot be shown whole, so only its left edge
  // is brought in; a narrower column is shown whole by asking for its centre with half-size
  // margins.
  if (cw < visibleWidth())
    ensureVisible(columnPos(col) + cw / 2, rowPos(row) + rh / 2, cw / 2, rh / 2);
  else
    ensureVisible(columnPos(col), rowPos(row) + rh / 2, 0, rh / 2);
}

// ---------------------------------------------------------------------------
// Queries

bool MatrixUI::isSelected(int row, int col, bool includeCurrent) const {
  for (const MatrixSelection *s : selectionList)
    if (s->contains(row, col)) return true;
  // The current cell counts as selected only while at least one selection exists, and only when
  // the caller asks for it.
  return includeCurrent && !selectionList.isEmpty() && row == curRow && col == curCol;
}

// Partial: the row touches an active selection, or is the current row while any selection exists.
// Full: an active selection crosses the row from column 0 to the last column.
bool MatrixUI::isRowSelected(int row, bool full) const {
  if (!full) {
    for (const MatrixSelection *s : selectionList)
      if (s->isActive() && row >= s->top() && row <= s->bottom()) return true;
    return !selectionList.isEmpty() && row == curRow;
  }
  for (const MatrixSelection *s : selectionList)
    if (s->isActive() && row >= s->top() && row <= s->bottom() && s->left() == 0 &&
        s->right() == numCols() - 1)
      return true;
  return false;
}

// As isRowSelected, with columns: full means an active selection crosses the column from row 0 to
// the last row.
bool MatrixUI::isColumnSelected(int col, bool full) const {
  if (!full) {
    for (const MatrixSelection *s : selectionList)
      if (s->isActive() && col >= s->left() && col <= s->right()) return true;
    return !selectionList.isEmpty() && col == curCol;
  }
  for (const MatrixSelection *s : selectionList)
    if (s->isActive() && col >= s->left() && col <= s->right() && s->top() == 0 &&
        s->bottom() == numRows() - 1)
      return true;
  return false;
}

int MatrixUI::currentSelection() const {
  // -1 when no selection is active.
  return activeSelection ? selectionList.indexOf(activeSelection) : -1;
}

MatrixSelection MatrixUI::selection(int num) const {
  // An out-of-range index gives a default-constructed selection; otherwise a copy of the stored
  // one.
  if (num < 0 || num >= selectionList.size()) return MatrixSelection();
  return *selectionList[num];
}

// ---------------------------------------------------------------------------
// Adding and removing

int MatrixUI::addSelection(const MatrixSelection &s) {
  if (!s.isActive()) return -1;
  const int maxr = numRows() - 1;
  const int maxc = numCols() - 1;
  // A grid without cells has nothing to select.
  if (maxr < 0 || maxc < 0) return -1;
  auto *sel = new MatrixSelection;
  // Anchor and far corner are clamped to the last row and column. Example: rows 0 to 50 asked of a
  // 10-row grid give rows 0 to 9.
  sel->init(std::min(s.anchorRowIndex(), maxr), std::min(s.anchorColIndex(), maxc));
  sel->expandTo(std::min(s.bottom(), maxr), std::min(s.right(), maxc));
  selectionList.append(sel);
  activeSelection = sel;
  repaintSelections(nullptr, sel);
  emit selectionChanged();
  // The new selection is always the last in the list.
  return selectionList.size() - 1;
}

void MatrixUI::removeSelection(int num) {
  if (num < 0 || num >= selectionList.size()) return;
  // takeAt removes the entry before it is deleted, so the list never holds a dangling pointer; the
  // whole contents are then repainted.
  MatrixSelection *s = selectionList.takeAt(num);
  if (s == activeSelection) activeSelection = nullptr;
  delete s;
  updateContents();
}

void MatrixUI::removeSelection(const MatrixSelection &s) {
  // i is not advanced after a removal, because the next entry has moved into slot i. Every
  // selection equal to s is removed, and selectionChanged is emitted even when none matched.
  for (int i = 0; i < selectionList.size();) {
    MatrixSelection *sel = selectionList[i];
    if (*sel != s) {
      ++i;
      continue;
    }
    selectionList.removeAt(i);
    repaintSelections(sel, nullptr);
    if (sel == activeSelection) activeSelection = nullptr;
    delete sel;
  }
  emit selectionChanged();
}

void MatrixUI::selectRow(int row) {
  row = std::min(row, numRows() - 1);
  if (row < 0) return;
  // In SingleRow mode selection goes through setCurrentCell, which selects the new current row
  // itself.
  if (selMode == SingleRow) {
    // Making the current row current again changes nothing, so an
    // unselected current row is selected here.
    if (row == curRow && !isRowSelected(row, true)) {
      clearSelection();
      appendRowSelection(row, true);
    } else {
      setCurrentCell(row, curCol);
    }
  } else {
    // Other modes add the whole row as a new selection next to those already there.
    addSelection(MatrixSelection(row, 0, row, numCols() - 1));
  }
}

void MatrixUI::selectColumn(int col) {
  col = std::min(col, numCols() - 1);
  if (col < 0) return;
  addSelection(MatrixSelection(0, col, numRows() - 1, col));
}

void MatrixUI::clearSelection(bool repaint) {
  // An empty list returns before anything is reset, so no selectionChanged is emitted then.
  if (selectionList.isEmpty()) return;
  QRect r;
  // The repaint area is gathered before the selections are deleted, as rangeGeometry needs their
  // bounds.
  for (MatrixSelection *s : qAsConst(selectionList)) {
    bool b;
    r |= rangeGeometry(s->top(), s->left(), s->bottom(), s->right(), b);
  }
  activeSelection = nullptr;
  qDeleteAll(selectionList);
  selectionList.clear();
  if (repaint) updateContents(r);
  rowHeader->setSectionStateToAll(MatrixHeader::Normal);
  rowHeader->update();
  // In the row selection modes the column header states are left untouched.
  if (!isRowSelection()) {
    columnHeader->setSectionStateToAll(MatrixHeader::Normal);
    columnHeader->update();
  }
  // The current row and column stay bold after every selection is gone.
  columnHeader->setSectionState(curCol, MatrixHeader::Bold);
  rowHeader->setSectionState(curRow, MatrixHeader::Bold);
  emit selectionChanged();
}

void MatrixUI::setSelectionMode(SelectionMode mode) {
  if (mode == selMode) return;
  selMode = mode;
  clearSelection();
  // In the row selection modes the current row is selected at once.
  if (isRowSelection() && inGrid(curRow, 0) && numCols() > 0) appendRowSelection(curRow, false);
}

void MatrixUI::setFocusStyle(FocusStyle fs) {
  focusStyle_ = fs;
  // Only the current cell is drawn differently between the focus styles, so only it is repainted.
  updateCell(curRow, curCol);
}

// ---------------------------------------------------------------------------
// Repainting a change of selection

QRect MatrixUI::rangeGeometry(int top, int left, int bottom, int right, bool &optimize) const {
  optimize = true;
  // rowAt and columnAt give -1 beyond the cells, read here as the first or last visible section;
  // the range is clipped to the visible part and an empty rectangle is returned when nothing of it
  // shows.
  int visTop = rowAt(contentsY());
  if (visTop == -1) visTop = 0;
  int visBot = rowAt(contentsY() + visibleHeight());
  if (visBot == -1) visBot = numRows() - 1;
  int visLeft = columnAt(contentsX());
  if (visLeft == -1) visLeft = 0;
  int visRight = columnAt(contentsX() + visibleWidth());
  if (visRight == -1) visRight = numCols() - 1;
  top = std::max(top, visTop);
  left = std::max(left, visLeft);
  bottom = std::min(bottom, visBot);
  right = std::min(right, visRight);
  if (top > bottom || left > right) return QRect();
  QRect rect(QPoint(columnPos(left), rowPos(top)),
             QPoint(columnPos(right) + columnWidth(right) - 1,
                    rowPos(bottom) + rowHeight(bottom) - 1));
  // A spanned item inside the visible range widens the rectangle by its whole geometry, which may
  // reach outside the range, and turns off the difference-based repaint.
  if (d->anyRowSpan || d->anyColSpan) {
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        MatrixItem *i = item(r, c);
        if (i && (i->rowSpan() > 1 || i->colSpan() > 1)) {
          optimize = false;
          rect |= cellGeometry(r, c);
        }
      }
    }
  }
  return rect;
}

void MatrixUI::repaintSelections(MatrixSelection *oldSel, MatrixSelection *newSel,
                                 bool updateVertical, bool updateHorizontal) {
  if (!oldSel && !newSel) return;
  // Two equal selections, or none at all, need no repaint.
  if (oldSel && newSel && *oldSel == *newSel) return;
  if (oldSel && !oldSel->isActive()) oldSel = nullptr;

  bool optimizeOld = false;
  bool optimizeNew = false;
  QRect old;
  if (oldSel)
    old = rangeGeometry(oldSel->top(), oldSel->left(), oldSel->bottom(), oldSel->right(),
                        optimizeOld);
  QRect cur;
  if (newSel)
    cur = rangeGeometry(newSel->top(), newSel->left(), newSel->bottom(), newSel->right(),
                        optimizeNew);
  // The region difference below is used only when every side of both rectangles is at most 32767.
  const bool small = old.width() <= 32767 && old.height() <= 32767 && cur.width() <= 32767 &&
                     cur.height() <= 32767;
  // Only the cells whose state changed are repainted. Example: rows 0 to 4 grown to rows 0 to 5
  // repaint only row 5.
  if (oldSel && newSel && optimizeOld && optimizeNew && small) {
    const QRegion o(old);
    const QRegion c(cur);
    for (const QRect &r : o.subtracted(c)) updateContents(r);
    for (const QRect &r : c.subtracted(o)) updateContents(r);
  } else {
    updateContents(old | cur);
  }

  const int lastRow = numRows() - 1;
  const int lastCol = numCols() - 1;
  // The header range is the union of both selections' bounds; a missing selection adds nothing,
  // through the last index for a minimum and 0 for a maximum.
  const int top = std::min(oldSel ? oldSel->top() : lastRow, newSel ? newSel->top() : lastRow);
  const int bottom = std::max(oldSel ? oldSel->bottom() : 0, newSel ? newSel->bottom() : 0);
  const int left = std::min(oldSel ? oldSel->left() : lastCol, newSel ? newSel->left() : lastCol);
  const int right = std::max(oldSel ? oldSel->right() : 0, newSel ? newSel->right() : 0);
  setSectionStates(top, bottom, left, right, updateVertical, updateHorizontal);
}

void MatrixUI::setSectionStates(int fromRow, int toRow, int fromCol, int toCol, bool vertical,
                                bool horizontal) {
  // Bounds are clipped to the header's count; column headers keep their states in the row
  // selection modes.
  if (horizontal && !isRowSelection() && numCols() > 0) {
    for (int c = std::max(0, fromCol); c <= std::min(toCol, numCols() - 1); ++c) {
      columnHeader->setSectionState(c, isColumnSelected(c, true) ? MatrixHeader::Selected
                                       : isColumnSelected(c)     ? MatrixHeader::Bold
                                                                 : MatrixHeader::Normal);
    }
    columnHeader->update();
  }
  if (vertical && numRows() > 0) {
    for (int r = std::max(0, fromRow); r <= std::min(toRow, numRows() - 1); ++r) {
      rowHeader->setSectionState(r, isRowSelected(r, true) ? MatrixHeader::Selected
                                    : isRowSelected(r)     ? MatrixHeader::Bold
                                                           : MatrixHeader::Normal);
    }
    rowHeader->update();
  }
}

void MatrixUI::repaintAllSelections() {
  QRect r;
  for (MatrixSelection *s : qAsConst(selectionList)) {
    bool b;
    r |= rangeGeometry(s->top(), s->left(), s->bottom(), s->right(), b);
  }
  updateContents(r);
}

// ---------------------------------------------------------------------------
// Focus and activation

void MatrixUI::focusInEvent(QFocusEvent *) {
  // Clearing the menu flag makes the next paint judge focus afresh; the current cell is repainted
  // for its focus frame, and an open editor gets the focus back.
  d->focusLostToMenu = false;
  updateCell(curRow, curCol);
  if (style()->styleHint(QStyle::SH_ItemView_ChangeHighlightOnFocus, nullptr, this))
    repaintAllSelections();
  if (isEditing()) {
    if (QWidget *w = cellWidget(editingRow, editingCol)) w->setFocus();
  }
}

void MatrixUI::focusOutEvent(QFocusEvent *e) {
  updateCell(curRow, curCol);
  if (style()->styleHint(QStyle::SH_ItemView_ChangeHighlightOnFocus, nullptr, this)) {
    QWidget *fw = QApplication::focusWidget();
    // Focus lost to a popup or the menu bar keeps the selections in their active colours, read by
    // drawContents, so they are not repainted then.
    d->focusLostToMenu =
        e->reason() == Qt::PopupFocusReason || (fw && fw->inherits("QMenuBar"));
    if (!d->focusLostToMenu) repaintAllSelections();
  }
}

void MatrixUI::changeEvent(QEvent *e) {
  if (e->type() == QEvent::ActivationChange) {
    // Losing activation stops the drag-scroll timer; the contents are repainted only when active
    // and inactive colours differ, as otherwise nothing looks different.
    if (!isActiveWindow()) dragScrollTimer->stop();
    if (isVisible() && !palette().isEqual(QPalette::Active, QPalette::Inactive)) updateContents();
  }
  ScrollView::changeEvent(e);
}
