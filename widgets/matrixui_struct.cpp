// The grid's shape: row and column counts, insertion, removal and swapping of
// rows, columns and cells, explicit, fitted, hidden and stretchable sizes,
// and sorting by a column.

#include "widgets/matrixui.h"

#include "widgets/matrixui_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
// Sizes of new sections.
constexpr int newRowHeight = 20;
constexpr int newColumnWidth = 100;

// Exchanges two entries of a hidden-size record, so that a hidden row or
// column stays hidden where it goes.
void swapHidden(QHash<int, int> &hidden, int a, int b) {
  // Example: a hidden with size 30 and b shown become b hidden with size 30 and a shown.
  const bool ha = hidden.contains(a);
  const bool hb = hidden.contains(b);
  if (!ha && !hb) return;
  const int va = hidden.value(a);
  const int vb = hidden.value(b);
  hidden.remove(a);
  hidden.remove(b);
  if (ha) hidden.insert(b, va);
  if (hb) hidden.insert(a, vb);
}
}  // namespace

// ---------------------------------------------------------------------------
// Counts

void MatrixUI::setNumRows(int r) { setNumRowsOrCols(r, true); }
void MatrixUI::setNumCols(int c) { setNumRowsOrCols(c, false); }

// Each item is collected once, at its origin slot row * cols + col; widget slot keys are decoded
// by the current column count, so this must run before the count changes. Example: key 7 with 3
// columns is row 2, column 1.
void MatrixUI::saveContents(QVector<MatrixItem *> &items, QVector<TableWidget> &widgets) {
  const int cols = numCols();
  for (int s = 0; s < cellItems.size(); ++s) {
    MatrixItem *i = cellItems[s];
    if (i && cols > 0 && i->row() * cols + i->col() == s) items.append(i);
  }
  for (auto it = cellWidgets.cbegin(); it != cellWidgets.cend(); ++it) {
    if (cols > 0) widgets.append(TableWidget{it.value(), it.key() / cols, it.key() % cols});
  }
}

// Items and widgets are laid out again by the new counts; those falling outside are deleted, an
// item with its owner cleared first and a widget after its event filter is removed.
void MatrixUI::restoreContents(const QVector<MatrixItem *> &items,
                               const QVector<TableWidget> &widgets) {
  const int rows = numRows();
  const int cols = numCols();
  for (MatrixItem *i : items) {
    if (i->row() < rows && i->col() < cols) {
      const int bottom = std::min(rows, i->row() + i->rowSpan());
      const int right = std::min(cols, i->col() + i->colSpan());
      // A span cut by the new count ends at the grid's edge (see above).
      i->rowSpan_ = bottom - i->row();
      i->colSpan_ = right - i->col();
      for (int r = i->row(); r < bottom; ++r)
        for (int c = i->col(); c < right; ++c) cellItems[r * cols + c] = i;
    } else {
      i->owner = nullptr;
      delete i;
    }
  }
  for (const TableWidget &w : widgets) {
    if (w.row < rows && w.col < cols) {
      cellWidgets.insert(w.row * cols + w.col, w.wid);
    } else {
      w.wid->removeEventFilter(this);
      delete w.wid;
    }
  }
}

void MatrixUI::setNumRowsOrCols(int n, bool rows) {
  if (n < 0) return;
  MatrixHeader *h = rows ? rowHeader : columnHeader;
  QHash<int, int> &hidden = rows ? d->hiddenRowSizes : d->hiddenColSizes;
  const int old = h->count();
  if (n < old) {
    // Hidden sizes of sections that are being removed are dropped, so a section added later at
    // that index starts shown.
    for (auto it = hidden.begin(); it != hidden.end();) {
      if (it.key() >= n)
        it = hidden.erase(it);
      else
        ++it;
    }
  }
  cachedSizeHint = QSize();
  // The editor is closed before any slot moves under it.
  if (isEditing()) endEdit(editingRow, editingCol, false, editMode != Editing);

  const int cols = numCols();
  // Row-major slots keep their indexes when only the row count changes, so
  // the cells need not be collected and put back one by one: appending rows
  // one at a time stays cheap however long the grid is.
  const bool keepSlots = rows && cols > 0;
  QVector<MatrixItem *> savedItems;
  QVector<TableWidget> savedWidgets;
  if (keepSlots) {
    if (n < old) {
      // cut is the first slot of the first removed row; the loop after it reads that row, where
      // any item reaching in from above is found. Example: an item at row 3 spanning 4 rows with n
      // = 5 keeps a span of 2.
      const int cut = n * cols;
      // An item reaching past the last row kept ends there: a span claiming
      // rows it does not stand in would take them over when they come back.
      for (int s = cut; s < cut + cols; ++s) {
        MatrixItem *i = cellItems[s];
        if (i && i->row() < n) i->rowSpan_ = n - i->row();
      }
      // An item is deleted once, at its origin: the first of its slots.
      QVector<MatrixItem *> dropped;
      for (int s = cut; s < cellItems.size(); ++s) {
        MatrixItem *i = cellItems[s];
        if (!i) continue;
        if (i->row() * cols + i->col() == s) dropped.append(i);
        // Every removed slot is cleared; an item whose origin stays has only been shortened, not
        // deleted.
        cellItems[s] = nullptr;
      }
      for (MatrixItem *i : qAsConst(dropped)) {
        i->owner = nullptr;
        delete i;
      }
      for (auto it = cellWidgets.begin(); it != cellWidgets.end();) {
        if (it.key() >= cut) {
          it.value()->removeEventFilter(this);
          delete it.value();
          it = cellWidgets.erase(it);
        } else {
          ++it;
        }
      }
    }
  } else {
    // Any other change of count moves slot indexes, because a slot's index depends on the column
    // count.
    saveContents(savedItems, savedWidgets);
  }

  const bool upd = h->updatesEnabled();
  if (upd) h->setUpdatesEnabled(false);
  if (n > old) {
    // Old selections may name sections that no longer exist; they are cleared without a repaint,
    // as the whole contents are repainted below.
    clearSelection(false);
    h->addSections(n - old, rows ? newRowHeight : newColumnWidth);
  } else if (n < old) {
    clearSelection(false);
    h->removeSections(old - n);
  }
  if (keepSlots) {
    cellItems.resize(numRows() * numCols());
  } else {
    // Slots are emptied before resizing and filled again by restoreContents; in the row-only path
    // resizing adds empty slots or drops the tail.
    cellItems.fill(nullptr);
    cellItems.resize(numRows() * numCols());
    cellWidgets.clear();
  }
  h->updateStretchCount();

  if (rows) {
    // Room for the row numbers. The row buttons stay where they are: a
    // long grid needs them as much as a short one.
    const int w = fontMetrics().horizontalAdvance(QString::number(n) + QLatin1Char('W'));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int m = rtl ? rightMargin() : leftMargin();
    if (m > 0 && m < w) {
      if (rtl)
        setMargins(leftMargin(), topMargin(), w, bottomMargin());
      else
        setMargins(w, topMargin(), rightMargin(), bottomMargin());
    }
  }

  if (!keepSlots) restoreContents(savedItems, savedWidgets);

  finishContentsResize();
  updateGeometries();
  updateContents();
  if (isRowSelection()) {
    const int r = curRow;
    // -1 makes setCurrentCell pass its no-change check, so the current row is selected again after
    // clearSelection dropped it.
    curRow = -1;
    setCurrentCell(r, curCol);
  }

  if (upd) h->setUpdatesEnabled(true);
  h->update();
  h->refreshCache();

  // The current index is clamped to the new count; an empty grid sets both current indexes to -1.
  if (rows) {
    if (curRow >= numRows()) {
      curRow = numRows() - 1;
      if (curRow < 0)
        curCol = -1;
      else
        updateCell(curRow, curCol);
    }
  } else if (curCol >= numCols()) {
    curCol = numCols() - 1;
    if (curCol < 0)
      curRow = -1;
    else
      updateCell(curRow, curCol);
  }
}

// ---------------------------------------------------------------------------
// Inserting and removing

void MatrixUI::insertRows(int row, int count) { insertRowsOrCols(row, count, true); }
void MatrixUI::insertColumns(int col, int count) { insertRowsOrCols(col, count, false); }

void MatrixUI::insertRowsOrCols(int at, int count, bool rows) {
  MatrixHeader *h = rows ? rowHeader : columnHeader;
  int &cur = rows ? curRow : curCol;
  // -1 on a grid with no current section inserts at 0; any other negative index inserts nothing.
  if (at == -1 && cur < 0)
    at = 0;
  else if (at < 0)
    return;
  if (count <= 0) return;
  if (cur >= at && cur < at + count) cur = at + count;
  // Inserting more than one past the last section is refused.
  if (at - 1 >= h->count()) return;

  const bool updGrid = updatesEnabled();
  const bool updHeader = h->updatesEnabled();
  // Updates stay off while the sections are added and swapped, so no half-done state is painted.
  if (updGrid) setUpdatesEnabled(false);
  if (updHeader) h->setUpdatesEnabled(false);
  const int oldLeft = leftMargin();

  // The swaps carry the current row or column along with its cells; it is
  // placed by the rule below instead.
  const int kept = cur;
  // Rows inserted inside an item's span widen it; one after it moves down
  // whole.
  const QVector<LiftedSpan> lifted = liftSpans();
  if (rows)
    setNumRows(numRows() + count);
  else
    setNumCols(numCols() + count);
  // New sections are added at the end; swapping from the back moves each section from at onwards
  // up by count. Example: 5 rows, 2 inserted at 1: swaps 4-6, 3-5, 2-4, 1-3 leave rows 1 and 2
  // empty.
  for (int i = h->count() - count - 1; i >= at; --i) h->swapSections(i, i + count);
  relaySpans(lifted, rows, [at, count](int start, int span) {
    // Example: a span from 2 over 3 rows with 2 rows inserted at 4 spans 5; inserting at its start
    // moves it whole.
    return start < at && at < start + span ? span + count : span;
  });
  if (cur >= 0) cur = std::min(kept, h->count() - 1);

  if (updHeader) h->setUpdatesEnabled(true);
  if (updGrid) setUpdatesEnabled(true);

  const int cr = std::max(0, curRow);
  const int cc = std::max(0, curCol);
  // When cur lies past at it is lowered, so it differs from cr and setCurrentCell below runs in
  // full, with repaint, headers and signal, instead of returning early.
  if (cur > at) cur -= count;
  setCurrentCell(cr, cc, true, false);

  if (rows) {
    // The repaint runs from the insertion point to the end; a changed row-number margin or any
    // span takes the whole header, since spans reach above the point.
    const int from = (leftMargin() != oldLeft || d->anyRowSpan) ? 0 : rowPos(at);
    h->update(QRect(0, from - h->offset(), h->width(), h->height()));
    updateContents(contentsX(), rowPos(at), visibleWidth(), contentsHeight());
  } else {
    const int from = d->anyColSpan ? 0 : columnPos(at);
    h->update(QRect(from - h->offset(), 0, h->width(), h->height()));
    updateContents(columnPos(at), contentsY(), contentsWidth(), visibleHeight());
  }
}

void MatrixUI::removeRow(int row) { removeRowsOrCols({row}, true); }
void MatrixUI::removeColumn(int col) { removeRowsOrCols({col}, false); }
void MatrixUI::removeRows(const QVector<int> &rows) { removeRowsOrCols(rows, true); }
void MatrixUI::removeColumns(const QVector<int> &cols) { removeRowsOrCols(cols, false); }

namespace {
// The indexes inside [0, n), ascending, each once.
QVector<int> cleanIndexes(QVector<int> v, int n) {
  v.erase(std::remove_if(v.begin(), v.end(), [n](int i) { return i < 0 || i >= n; }), v.end());
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}
}  // namespace

void MatrixUI::removeRowsOrCols(const QVector<int> &list, bool rows) {
  MatrixHeader *h = rows ? rowHeader : columnHeader;
  QHash<int, int> &hidden = rows ? d->hiddenRowSizes : d->hiddenColSizes;
  // The indexes come sorted and unique, so the swap arithmetic below may rely on order.
  const QVector<int> gone = cleanIndexes(list, h->count());
  if (gone.isEmpty()) return;
  const int k = gone.size();
  for (int i = 0; i < k; ++i) hidden.remove(gone[i]);
  // An item loses the removed rows of its span; removing its origin's row
  // removes the item.
  const QVector<LiftedSpan> lifted = liftSpans();
  // Move the sections between the removed ones back past them, then the
  // sections after the last one; the removed ones end up at the end.
  for (int i = 0; i < k - 1; ++i)
    for (int j = gone[i] - i; j < gone[i + 1] - i - 1; ++j) h->swapSections(j, j + i + 1);
  for (int j = gone[k - 1] - (k - 1); j < h->count() - k; ++j) h->swapSections(j, j + k);
  if (rows)
    setNumRows(numRows() - k);
  else
    setNumCols(numCols() - k);
  relaySpans(lifted, rows, [&gone](int start, int span) {
    const auto first = std::lower_bound(gone.cbegin(), gone.cend(), start);
    const auto last = std::lower_bound(gone.cbegin(), gone.cend(), start + span);
    // The new span is the old one less the removed indexes inside it. Example: start 2, span 4,
    // removed {3, 7} gives 3.
    return span - static_cast<int>(last - first);
  });
}

// ---------------------------------------------------------------------------
// Spans across changes of shape

bool MatrixUI::swapSplitsSpan(int a, int b, bool rows) const {
  // True when, in some line across the axis, the two rows or columns hold different items and
  // either one spans more than one of them; an item found in both moves nowhere and is allowed.
  if (rows ? !d->anyRowSpan : !d->anyColSpan) return false;
  const int n = rows ? numCols() : numRows();
  for (int k = 0; k < n; ++k) {
    MatrixItem *ia = rows ? item(a, k) : item(k, a);
    MatrixItem *ib = rows ? item(b, k) : item(k, b);
    if (ia == ib) continue;
    for (MatrixItem *i : {ia, ib})
      if (i && (rows ? i->rowSpan() : i->colSpan()) > 1) return true;
  }
  return false;
}

bool MatrixUI::moveSplitsSpan(int lo, int hi, bool rows) const {
  // True when a multi-line item found in lo to hi does not cover that whole block, starting after
  // lo or ending before hi.
  if (rows ? !d->anyRowSpan : !d->anyColSpan) return false;
  const int n = rows ? numCols() : numRows();
  for (int k = 0; k < n; ++k) {
    for (int x = lo; x <= hi; ++x) {
      MatrixItem *i = rows ? item(x, k) : item(k, x);
      if (!i) continue;
      const int start = rows ? i->row() : i->col();
      const int span = rows ? i->rowSpan() : i->colSpan();
      if (span > 1 && (start > lo || start + span - 1 < hi)) return true;
    }
  }
  return false;
}

// Each spanned item is recorded once, at its origin, with its old position and spans; its other
// slots are emptied and its spans set to 1, so the shape change moves it as a single cell. The
// result is for relaySpans after the change.
QVector<MatrixUI::LiftedSpan> MatrixUI::liftSpans() {
  QVector<LiftedSpan> lifted;
  if (!d->anyRowSpan && !d->anyColSpan) return lifted;
  ensureSlots();
  // The origin is the first of an item's slots in row-major order, so the
  // spans are still whole when each slot is looked at.
  for (int s = 0; s < cellItems.size(); ++s) {
    MatrixItem *i = cellItems[s];
    if (!i || (i->rowSpan_ == 1 && i->colSpan_ == 1)) continue;
    if (slotOf(i->row(), i->col()) == s)
      lifted.append(LiftedSpan{i, i->row(), i->col(), i->rowSpan_, i->colSpan_});
    else
      cellItems[s] = nullptr;
  }
  for (const LiftedSpan &l : qAsConst(lifted)) {
    l.item->rowSpan_ = 1;
    l.item->colSpan_ = 1;
  }
  return lifted;
}

void MatrixUI::relaySpans(const QVector<LiftedSpan> &lifted, bool rows,
                          const std::function<int(int, int)> &newSpan) {
  // The new span along the changed axis comes from newSpan with the old start and span, and is
  // kept between 1 and the sections left after the item's new position; only empty slots are
  // claimed, so another item's cells stay its own.
  if (lifted.isEmpty()) return;
  ensureSlots();
  // Items whose origin was cut off are deleted: only the ones still found in
  // a slot are touched.
  QSet<MatrixItem *> present;
  for (MatrixItem *i : qAsConst(cellItems))
    if (i) present.insert(i);
  for (const LiftedSpan &l : lifted) {
    MatrixItem *i = l.item;
    if (!present.contains(i)) continue;
    int rs = rows ? newSpan(l.row, l.rowSpan) : l.rowSpan;
    int cs = rows ? l.colSpan : newSpan(l.col, l.colSpan);
    rs = std::max(1, std::min(rs, numRows() - i->row()));
    cs = std::max(1, std::min(cs, numCols() - i->col()));
    i->rowSpan_ = rs;
    i->colSpan_ = cs;
    for (int r = i->row(); r < i->row() + rs; ++r) {
      for (int c = i->col(); c < i->col() + cs; ++c) {
        MatrixItem *&slot = cellItems[slotOf(r, c)];
        if (!slot) slot = i;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Swapping

namespace {
// Follows an index across the exchange of a and b.
void followSwap(int &index, int a, int b) {
  // Keeps a current or editing index on the same contents across a swap.
  if (index == a)
    index = b;
  else if (index == b)
    index = a;
}
}  // namespace

void MatrixUI::exchangeSlots(int s1, int s2) {
  std::swap(cellItems[s1], cellItems[s2]);
  // Widgets move by take and insert, so a cell without one gets no entry.
  if (cellWidgets.isEmpty()) return;
  QWidget *w1 = cellWidgets.take(s1);
  QWidget *w2 = cellWidgets.take(s2);
  if (w1) cellWidgets.insert(s2, w1);
  if (w2) cellWidgets.insert(s1, w2);
}

void MatrixUI::swapRows(int row1, int row2, bool swapHeader) {
  if (row1 < 0 || row2 < 0 || row1 >= numRows() || row2 >= numRows() || row1 == row2) return;
  // Half of a span cannot move: the swap is refused whole, header included.
  if (swapSplitsSpan(row1, row2, true)) return;
  if (swapHeader) rowHeader->swapSections(row1, row2, false);
  ensureSlots();
  swapHidden(d->hiddenRowSizes, row1, row2);
  for (int c = 0; c < numCols(); ++c) {
    const int s1 = slotOf(row1, c);
    const int s2 = slotOf(row2, c);
    // An item spanning both rows stays where it is.
    if (cellItems[s1] && cellItems[s1] == cellItems[s2]) continue;
    exchangeSlots(s1, s2);
    if (MatrixItem *i = cellItems[s2]) i->setRow(row2);
    if (MatrixItem *i = cellItems[s1]) i->setRow(row1);
  }
  updateRowWidgets(row1);
  updateRowWidgets(row2);
  // The current and editing rows follow their contents to the other index.
  followSwap(curRow, row1, row2);
  followSwap(editingRow, row1, row2);
}

void MatrixUI::swapColumns(int col1, int col2, bool swapHeader) {
  if (col1 < 0 || col2 < 0 || col1 >= numCols() || col2 >= numCols() || col1 == col2) return;
  if (swapSplitsSpan(col1, col2, false)) return;
  if (swapHeader) columnHeader->swapSections(col1, col2, false);
  ensureSlots();
  swapHidden(d->hiddenColSizes, col1, col2);
  for (int r = 0; r < numRows(); ++r) {
    const int s1 = slotOf(r, col1);
    const int s2 = slotOf(r, col2);
    if (cellItems[s1] && cellItems[s1] == cellItems[s2]) continue;
    exchangeSlots(s1, s2);
    if (MatrixItem *i = cellItems[s2]) i->setCol(col2);
    if (MatrixItem *i = cellItems[s1]) i->setCol(col1);
  }
  followSwap(curCol, col1, col2);
  followSwap(editingCol, col1, col2);
  // Both columns are treated as resized, which repaints them and repositions their widgets.
  columnWidthChanged(col1);
  columnWidthChanged(col2);
}

void MatrixUI::swapCells(int row1, int col1, int row2, int col2) {
  if (!inGrid(row1, col1) || !inGrid(row2, col2)) return;
  ensureSlots();
  const int s1 = slotOf(row1, col1);
  const int s2 = slotOf(row2, col2);
  // One cell of a span cannot leave it.
  for (MatrixItem *i : {cellItems[s1], cellItems[s2]})
    if (i && (i->rowSpan() > 1 || i->colSpan() > 1)) return;
  exchangeSlots(s1, s2);
  if (MatrixItem *i = cellItems[s2]) {
    i->setRow(row2);
    i->setCol(col2);
  }
  if (MatrixItem *i = cellItems[s1]) {
    i->setRow(row1);
    i->setCol(col1);
  }
  if (!cellWidgets.isEmpty()) {
    updateRowWidgets(row1);
    updateRowWidgets(row2);
    updateColWidgets(col1);
    updateColWidgets(col2);
  }
}

// ---------------------------------------------------------------------------
// Explicit and fitted sizes

void MatrixUI::setColumnWidth(int col, int w) {
  if (col < 0 || col >= numCols()) return;
  // A hidden column keeps width 0; the new width is stored for showColumn.
  if (d->hiddenColSizes.contains(col)) {
    d->hiddenColSizes.insert(col, w);
    return;
  }
  columnHeader->resizeSection(col, w);
  columnWidthChanged(col);
}

void MatrixUI::setRowHeight(int row, int h) {
  if (row < 0 || row >= numRows()) return;
  if (d->hiddenRowSizes.contains(row)) {
    d->hiddenRowSizes.insert(row, h);
    return;
  }
  rowHeader->resizeSection(row, h);
  rowHeightChanged(row);
}

void MatrixUI::columnWidthChanged(int col) {
  // Repaint runs from the column rightwards, or from the left edge when spans exist, since a span
  // starting further left may cover it.
  const int p = d->anyColSpan ? contentsX() : columnPos(col);
  updateContents(p, contentsY(), contentsWidth(), visibleHeight());
  finishContentsResize();
  if (!cellWidgets.isEmpty()) {
    // Widgets are repositioned up to the last column drawn, or all of them while the grid is
    // hidden.
    int last = isVisible() ? d->lastVisibleCol : numCols() - 1;
    if (last < 0) last = numCols() - 1;
    for (int c = col; c <= last && c < numCols(); ++c) updateColWidgets(c);
  }
  // The geometry update runs from the event loop; restarting the timer folds several changes into
  // one update.
  d->geometryTimer->start(0);
}

void MatrixUI::rowHeightChanged(int row) {
  const int p = d->anyRowSpan ? contentsY() : rowPos(row);
  updateContents(contentsX(), p, visibleWidth(), contentsHeight());
  finishContentsResize();
  // Recomputed here instead of waiting for the next paint, as the widget loop below needs it now.
  d->lastVisibleRow = rowAt(contentsY() + visibleHeight());
  if (d->lastVisibleRow < 0) d->lastVisibleRow = numRows() - 1;
  if (!cellWidgets.isEmpty()) {
    const int last = isVisible() ? d->lastVisibleRow : numRows() - 1;
    for (int r = row; r <= last && r < numRows(); ++r) updateRowWidgets(r);
  }
  d->geometryTimer->start(0);
}

void MatrixUI::adjustColumn(int col) {
  if (col < 0 || col >= numCols()) return;
  QFont f = font();
  // Bold for the current column, as its header draws it bold.
  if (col == curCol) f.setBold(true);
  int w = columnHeader->sectionSizeHint(col, f).width();
  w = std::max(w, 20);
  for (int r = 0; r < numRows(); ++r) {
    if (MatrixItem *itm = item(r, col)) {
      int iw = itm->sizeHint().width();
      // A span's width is shared out. Example: 300 pixels over 3 columns asks 100 of each.
      if (itm->colSpan() > 1) iw /= itm->colSpan();
      w = std::max(w, iw);
    } else if (QWidget *cw = cellWidget(r, col)) {
      // A cell widget is measured only where the cell has no item.
      w = std::max(w, cw->sizeHint().width());
    }
  }
  w = std::max(w, QApplication::globalStrut().width());
  setColumnWidth(col, w);
}

void MatrixUI::adjustRow(int row) {
  if (row < 0 || row >= numRows()) return;
  // At least 20 pixels, the header's own hint, and each item's share of its span.
  int h = rowHeader->sectionSizeHint(row, rowHeader->font()).height();
  h = std::max(h, 20);
  for (int c = 0; c < numCols(); ++c) {
    if (MatrixItem *itm = item(row, c)) {
      int ih = itm->sizeHint().height();
      if (itm->rowSpan() > 1) ih /= itm->rowSpan();
      h = std::max(h, ih);
    } else if (QWidget *cw = cellWidget(row, c)) {
      h = std::max(h, cw->sizeHint().height());
    }
  }
  h = std::max(h, QApplication::globalStrut().height());
  setRowHeight(row, h);
}

// ---------------------------------------------------------------------------
// Hiding and stretching

bool MatrixUI::isRowHidden(int row) const { return d->hiddenRowSizes.contains(row); }
bool MatrixUI::isColumnHidden(int col) const { return d->hiddenColSizes.contains(col); }
bool MatrixUI::isRowStretchable(int row) const { return rowHeader->isSectionStretchable(row); }
bool MatrixUI::isColumnStretchable(int col) const {
  return columnHeader->isSectionStretchable(col);
}

void MatrixUI::hideRow(int row) { hideRowOrCol(row, true); }
void MatrixUI::hideColumn(int col) { hideRowOrCol(col, false); }

void MatrixUI::hideRowOrCol(int i, bool rows) {
  MatrixHeader *h = rows ? rowHeader : columnHeader;
  QHash<int, int> &hidden = rows ? d->hiddenRowSizes : d->hiddenColSizes;
  const int n = h->count();
  if (i < 0 || i >= n || hidden.contains(i)) return;
  // The size is remembered before the section shrinks to 0 and stops being resizable.
  hidden.insert(i, rows ? rowHeight(i) : columnWidth(i));
  h->resizeSection(i, 0);
  h->setResizeEnabled(false, i);
  h->updateStretchCount();
  if (rows)
    rowHeightChanged(i);
  else
    columnWidthChanged(i);
  // The current cell moves off a hidden row or column to the next shown one
  // (from the last, to the one before); it stays when that way none is shown.
  if ((rows ? curRow : curCol) != i) return;
  // Example: hiding current row 4 of 5 looks upward, to row 3, then 2, past hidden rows.
  const int step = i == n - 1 ? -1 : 1;
  int to = i;
  while (to >= 0 && to < n && hidden.contains(to)) to += step;
  if (to < 0 || to >= n || to == i)
    updateCell(curRow, curCol);
  else if (rows)
    setCurrentCell(to, curCol);
  else
    setCurrentCell(curRow, to);
}

void MatrixUI::showRow(int row) {
  if (row < 0 || row >= numRows()) return;
  if (d->hiddenRowSizes.contains(row)) {
    // The hidden entry is taken out before setRowHeight, which would otherwise only store the
    // height again.
    const int h = d->hiddenRowSizes.take(row);
    rowHeader->updateStretchCount();
    setRowHeight(row, h);
  } else if (rowHeight(row) == 0) {
    // A row at height 0 with no stored height gets 20.
    setRowHeight(row, 20);
  }
  rowHeader->setResizeEnabled(true, row);
}

void MatrixUI::showColumn(int col) {
  if (col < 0 || col >= numCols()) return;
  // As showRow, for columns.
  if (d->hiddenColSizes.contains(col)) {
    const int w = d->hiddenColSizes.take(col);
    columnHeader->updateStretchCount();
    setColumnWidth(col, w);
  } else if (columnWidth(col) == 0) {
    setColumnWidth(col, 20);
  }
  columnHeader->setResizeEnabled(true, col);
}

void MatrixUI::setColumnStretchable(int col, bool stretch) {
  columnHeader->setSectionStretchable(col, stretch);
}

void MatrixUI::setRowStretchable(int row, bool stretch) {
  rowHeader->setSectionStretchable(row, stretch);
}

// ---------------------------------------------------------------------------
// Sorting

void MatrixUI::sortColumn(int col, bool ascending, bool wholeRows) {
  if (col < 0 || col >= numCols()) return;
  QVector<MatrixItem *> items;
  for (int r = 0; r < numRows(); ++r) {
    MatrixItem *i = item(r, col);
    if (!i) continue;
    // Rows cannot be reordered through an item spanning several of them,
    // nor cells through one spanning several cells: no sort then.
    if (i->rowSpan() > 1 || (!wholeRows && i->colSpan() > 1)) return;
    items.append(i);
  }
  if (items.isEmpty()) return;
  // A whole-row sort is refused by any item spanning rows anywhere in the grid.
  if (wholeRows && d->anyRowSpan) {
    for (int r = 0; r < numRows(); ++r)
      for (int c = 0; c < numCols(); ++c)
        if (MatrixItem *i = item(r, c); i && i->rowSpan() > 1) return;
  }
  // std::sort is not stable, so items with equal keys may come out in either order.
  std::sort(items.begin(), items.end(), [](const MatrixItem *a, const MatrixItem *b) {
    return QString::localeAwareCompare(a->key(), b->key()) < 0;
  });
  const bool upd = updatesEnabled();
  if (upd) setUpdatesEnabled(false);
  const int n = items.size();
  // Items are packed from row 0 whatever the direction. Example: c at 0, a at 2, b at 4 ascending
  // swaps 2-0, then 4-1, giving a, b, c and leaving rows 3 and 4 empty.
  for (int i = 0; i < n; ++i) {
    const int target = ascending ? i : n - 1 - i;
    MatrixItem *it = items[i];
    if (it->row() == target) continue;
    if (wholeRows)
      swapRows(it->row(), target);
    else
      swapCells(it->row(), col, target, col);
  }
  if (upd) setUpdatesEnabled(true);
  columnHeader->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  if (wholeRows)
    updateContents();
  else
    updateContents(columnPos(col), contentsY(), columnWidth(col), visibleHeight());
}

void MatrixUI::columnClicked(int col) {
  if (!sorting_) return;
  // Clicking the sorted column again reverses the order; another column starts ascending. Only
  // that column's cells move.
  if (col == sortedColumn) {
    sortAscending = !sortAscending;
  } else {
    sortedColumn = col;
    sortAscending = true;
  }
  sortColumn(sortedColumn, sortAscending, false);
}

void MatrixUI::setSorting(bool b) {
  sorting_ = b;
  // -1 hides the sort indicator.
  columnHeader->setSortIndicator(b ? sortedColumn : -1, Qt::AscendingOrder);
}

void MatrixUI::columnIndexChanged(int, int fromIndex, int toIndex) {
  // The sorted column follows its header section when the section moves.
  if (sorting_ && sortedColumn == fromIndex) {
    sortedColumn = toIndex;
    columnHeader->setSortIndicator(toIndex, columnHeader->sortIndicatorOrder());
  }
  updateContents();
}

void MatrixUI::rowIndexChanged(int, int, int) { updateContents(); }
