// Painting the grid: the exposed cells with their grid lines, the focus frame
// of the current cell, the empty area beyond the cells and the corner
// between the headers; and the single-cell repaints.

#include "widgets/matrixui.h"

#include "widgets/matrixui_p.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <algorithm>

namespace {
// True when the style asks item views to draw their highlight differently once focus is gone;
// drawContents and paintCell use it to pick the Inactive colour group for an unfocused grid.
bool changesHighlightOnFocus(const QWidget *w) {
  return w->style()->styleHint(QStyle::SH_ItemView_ChangeHighlightOnFocus, nullptr, w) != 0;
}
}  // namespace

// Arguments are a rectangle in contents coordinates; when its top-left corner lies beyond the last
// row or column, rowAt or columnAt gives -1 and the whole rectangle is painted as empty area.
void MatrixUI::drawContents(QPainter *p, int cx, int cy, int cw, int ch) {
  const int colfirst = columnAt(cx);
  const int rowfirst = rowAt(cy);
  if (rowfirst == -1 || colfirst == -1) {
    paintEmptyArea(p, cx, cy, cw, ch);
    return;
  }

  QWidget *fw = QApplication::focusWidget();
  // Selections keep the active look while the grid, its viewport or a widget inside the viewport
  // has the focus, while the focus went to a menu, or when the style never dims highlights.
  selectionActiveLook = hasFocus() || viewport()->hasFocus() || d->focusLostToMenu ||
                        (fw && viewport()->isAncestorOf(fw)) || !changesHighlightOnFocus(this);

  int collast = columnAt(cx + cw);
  int rowlast = rowAt(cy + ch);
  // An exposed edge past the last cell gives -1, which is read as the last row or column.
  if (collast < 0) collast = numCols() - 1;
  if (rowlast < 0) rowlast = numRows() - 1;

  // Set only when the first active selection holding the current cell covers more than one cell;
  // in SpreadSheet style a lone selected current cell is then painted unhighlighted and only its
  // focus frame marks it.
  bool currentInSelection = false;
  for (MatrixSelection *s : qAsConst(selectionList)) {
    if (s->isActive() && s->contains(curRow, curCol)) {
      currentInSelection = s->top() != s->bottom() || s->left() != s->right();
      break;
    }
  }

  for (int r = rowfirst; r <= rowlast; ++r) {
    const int rowh0 = rowHeight(r);
    for (int c = colfirst; c <= collast; ++c) {
      int rowp = rowPos(r);
      int rowh = rowh0;
      int colp = columnPos(c);
      int colw = columnWidth(c);
      int pr = r;
      int pc = c;
      MatrixItem *itm = item(r, c);
      if (itm && (itm->rowSpan() > 1 || itm->colSpan() > 1)) {
        // A span is painted once, at the first of its cells that this paint
        // reaches, whichever part of it is exposed.
        if (r != std::max(itm->row(), rowfirst) || c != std::max(itm->col(), colfirst)) continue;
        // Example: a 2 by 2 span at row 3, column 2, exposed from row 4 down, is painted at row 4
        // but with the geometry of its origin, so its top half is drawn above the exposed area.
        pr = itm->row();
        pc = itm->col();
        const QRect g = cellGeometry(pr, pc);
        rowp = g.y();
        rowh = g.height();
        colp = g.x();
        colw = g.width();
      } else if (rowh == 0 || colw == 0) {
        continue;
      }
      bool selected = isSelected(pr, pc, true);
      if (focusStyle_ == SpreadSheet && pr == curRow && pc == curCol && !currentInSelection)
        selected = false;
      // paintCell draws with the cell's top-left corner at the painter origin; the overload below
      // takes only the width and height of the rectangle for the fill and the grid lines.
      p->translate(colp, rowp);
      paintCell(p, pr, pc, QRect(colp, rowp, colw, rowh), selected);
      p->translate(-colp, -rowp);
      // A cell widget is moved and resized only when its viewport position or size differs from
      // the painted cell, so an unchanged widget gets no move or resize.
      if (QWidget *w = cellWidget(pr, pc)) {
        const QPoint vp = contentsToViewport(QPoint(colp, rowp));
        if (w->pos() != vp || w->width() != colw || w->height() != rowh) {
          moveChild(w, colp, rowp);
          w->resize(colw, rowh);
        }
      }
    }
  }
  // columnWidthChanged and rowHeightChanged reposition cell widgets only up to these indexes.
  d->lastVisibleRow = rowlast;
  d->lastVisibleCol = collast;

  // The focus frame comes after every cell, so that no neighbouring cell paints over the part of
  // it that reaches outside the current cell.
  if (inGrid(curRow, curCol)) {
    const QRect focusRect = cellGeometry(curRow, curCol);
    p->translate(focusRect.x(), focusRect.y());
    paintFocus(p, focusRect);
    p->translate(-focusRect.x(), -focusRect.y());
  }
  paintEmptyArea(p, cx, cy, cw, ch);
  // Outside a paint pass the flag is true, so a paintCell made from anywhere else picks the Active
  // colours.
  selectionActiveLook = true;
}

void MatrixUI::paintCell(QPainter *p, int row, int col, const QRect &cr, bool selected) {
  QPalette pal = palette();
  // A disabled item overrides either choice below with the Disabled group.
  pal.setCurrentColorGroup(selectionActiveLook || !changesHighlightOnFocus(this)
                               ? QPalette::Active
                               : QPalette::Inactive);
  MatrixItem *itm = item(row, col);
  if (itm && !itm->isEnabled()) pal.setCurrentColorGroup(QPalette::Disabled);
  paintCell(p, row, col, cr, selected, pal);
}

void MatrixUI::paintCell(QPainter *p, int row, int col, const QRect &cr, bool selected,
                         const QPalette &pal) {
  // While the grid has the focus, the SpreadSheet style never highlights the current cell itself;
  // the frame from paintFocus marks it instead.
  if (focusStyle_ == SpreadSheet && row == curRow && col == curCol &&
      (hasFocus() || viewport()->hasFocus()))
    selected = false;
  const int w = cr.width();
  const int h = cr.height();
  if (MatrixItem *itm = item(row, col)) {
    // save and restore keep pens, brushes or clipping set by the item from reaching the next cell.
    p->save();
    itm->paint(p, pal, cr, selected);
    p->restore();
  } else {
    p->fillRect(0, 0, w, h, selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
  }
  // Only the right and bottom edges are drawn, so two neighbouring cells share one line. The
  // Disabled group keeps Mid; otherwise the style's grid colour is used unless its hint is -1.
  if (showGrid_) {
    QColor line = pal.color(QPalette::Mid);
    if (pal.currentColorGroup() != QPalette::Disabled) {
      QStyleOption opt;
      opt.initFrom(this);
      const int gridHint = style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, this);
      if (gridHint != -1) line = QColor::fromRgba(static_cast<QRgb>(gridHint));
    }
    const QPen old = p->pen();
    p->setPen(line);
    p->drawLine(w - 1, 0, w - 1, h - 1);
    p->drawLine(0, h - 1, w - 1, h - 1);
    p->setPen(old);
  }
}

void MatrixUI::paintFocus(QPainter *p, const QRect &cr) {
  if (!hasFocus() && !viewport()->hasFocus()) return;
  const int w = cr.width();
  const int h = cr.height();
  if (focusStyle_ == SpreadSheet) {
    p->save();
    // The two rectangles give a frame two pixels wide: the inner one on the cell's outermost
    // pixels, the outer one a pixel outside them, from -1 to w.
    p->setPen(QPen(Qt::black, 1));
    p->setBrush(Qt::NoBrush);
    p->drawRect(0, 0, w - 1, h - 1);
    p->drawRect(-1, -1, w + 1, h + 1);
    p->restore();
    return;
  }
  QStyleOptionFocusRect opt;
  opt.initFrom(this);
  opt.rect = QRect(0, 0, w, h);
  opt.palette = palette();
  opt.state |= QStyle::State_KeyboardFocusChange;
  // The style frame is told whether the current cell is selected, so it can contrast with the
  // Highlight or Base background under it.
  const bool sel = isSelected(curRow, curCol, false);
  if (sel) opt.state |= QStyle::State_Selected;
  opt.backgroundColor = palette().color(sel ? QPalette::Highlight : QPalette::Base);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, p, this);
}

void MatrixUI::paintEmptyArea(QPainter *p, int cx, int cy, int cw, int ch) {
  // Worked out in viewport coordinates, where the numbers stay small; the
  // cells are wherever the scroll position puts them.
  const QSize ts = tableSize();
  const QPoint origin = contentsToViewport(QPoint(0, 0));
  QRegion reg(QRect(contentsToViewport(QPoint(cx, cy)), QSize(cw, ch)));
  // A negative table size is treated as 0, so an empty grid leaves the whole exposed area to be
  // filled.
  QRect cells(origin, QSize(std::max(0, ts.width()), std::max(0, ts.height())));
  cells &= QRect(QPoint(0, 0), viewport()->size());
  reg -= cells;
  const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
  // Each remaining rectangle is mapped back to contents coordinates, where the painter works.
  for (const QRect &r : reg) p->fillRect(QRect(viewportToContents(r.topLeft()), r.size()), brush);
}

void MatrixUI::paintEvent(QPaintEvent *e) {
  const int f = frameWidth();
  // The corner between the two headers is the top margin over the row-header margin, on the right
  // in a right-to-left layout; it is filled on the widget itself before the scroll view paints the
  // rest.
  QRect corner = layoutDirection() == Qt::RightToLeft
                     ? QRect(width() - f - rightMargin(), f, rightMargin(), topMargin())
                     : QRect(f, f, leftMargin(), topMargin());
  corner &= e->rect();
  if (!corner.isEmpty()) {
    QPainter p(this);
    p.fillRect(corner, palette().brush(backgroundRole()));
  }
  ScrollView::paintEvent(e);
}

void MatrixUI::updateCell(int row, int col) {
  // The guard drops an updateCell that starts while another is running; a row or column of -1, as
  // with no current cell, does nothing.
  if (d->updatingCell || row < 0 || col < 0) return;
  d->updatingCell = true;
  // The two-pixel margin covers the SpreadSheet focus frame, which reaches one pixel outside the
  // cell.
  updateContents(cellGeometry(row, col).adjusted(-2, -2, 2, 2));
  d->updatingCell = false;
}

void MatrixUI::repaintCell(int row, int col) {
  if (row == -1 || col == -1) return;
  // Uses the same margin as updateCell but through repaintContents, without the re-entry guard,
  // and rejects only -1.
  repaintContents(cellGeometry(row, col).adjusted(-2, -2, 2, 2));
}

void MatrixUI::setShowGrid(bool b) {
  // Nothing is repainted when the setting does not change.
  if (showGrid_ == b) return;
  showGrid_ = b;
  updateContents();
}
