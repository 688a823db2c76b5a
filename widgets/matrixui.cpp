// The grid as a whole: construction, cell items and cell widgets, geometry,
// read-only rows and columns, margins and the placing of the headers and of
// the row and column buttons.

#include "widgets/matrixui.h"

#include "widgets/matrixui_p.h"

#include "widgets/pictures.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {
// Width of a row or column button.
constexpr int buttonWidth = 22;

// The tool button takes no keyboard focus, so clicking it leaves focus on the grid or its editor.
QToolButton *makeButton(QWidget *parent, const char *icon, const char *tip, int height) {
  auto *b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setIcon(QIcon(QString::fromLatin1(icon)));
  b->setToolTip(QString::fromLatin1(tip));
  b->setFocusPolicy(Qt::NoFocus);
  b->resize(buttonWidth, height);
  return b;
}
}  // namespace

// The headers are made before the buttons and the margins, because the buttons are their children
// and take the column header's height.
MatrixUI::MatrixUI(QWidget *parent, const char *name) : ScrollView(parent), d(new MatrixUIPrivate) {
  if (name) setObjectName(QString::fromLatin1(name));

  d->geometryTimer = new QTimer(this);
  d->geometryTimer->setSingleShot(true);
  connect(d->geometryTimer, &QTimer::timeout, this, &MatrixUI::updateGeometriesSlot);

  viewport()->setFocusProxy(this);
  viewport()->setFocusPolicy(Qt::WheelFocus);
  setFocusPolicy(Qt::WheelFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setBackgroundRole(QPalette::Window);

  rowHeader = new MatrixHeader(0, this, this, "left table header");
  rowHeader->setOrientation(Qt::Vertical);
  rowHeader->setTracking(true);
  rowHeader->setMovingEnabled(true);
  columnHeader = new MatrixHeader(0, this, this, "right table header");
  columnHeader->setOrientation(Qt::Horizontal);
  columnHeader->setTracking(true);
  columnHeader->setMovingEnabled(true);
  setSorting(false);

  // The top margin and the header height are one font line plus 4 pixels.
  const int top = fontMetrics().height() + 4;
  columnHeader->resize(columnHeader->width(), top);
  const int h = columnHeader->height();
  registerPictures();
  d->removeColumnButton = makeButton(columnHeader, ":/images/del_col.png", "Remove last column", h);
  d->addColumnButton = makeButton(columnHeader, ":/images/add_col.png", "Add a new column", h);
  d->removeRowButton = makeButton(rowHeader, ":/images/del_row.png", "Remove last row", h);
  d->addRowButton = makeButton(rowHeader, ":/images/add_row.png", "Add a new row", h);
  connect(d->removeColumnButton, &QToolButton::clicked, this, &MatrixUI::slotRemoveColumn);
  connect(d->addColumnButton, &QToolButton::clicked, this, &MatrixUI::slotAddColumn);
  connect(d->removeRowButton, &QToolButton::clicked, this, &MatrixUI::slotRemoveRow);
  connect(d->addRowButton, &QToolButton::clicked, this, &MatrixUI::slotAddRow);

  // The row header lives in a 30-pixel margin, on the right side under a right-to-left layout.
  if (layoutDirection() == Qt::RightToLeft)
    setMargins(0, top, 30, 0);
  else
    setMargins(30, top, 0, 0);

  // Scrolling moves each header's sections with the cells.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, columnHeader, &MatrixHeader::setOffset);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, rowHeader, &MatrixHeader::setOffset);
  connect(columnHeader, &MatrixHeader::sectionSizeChanged, this, &MatrixUI::columnWidthChanged);
  connect(columnHeader, &MatrixHeader::indexChange, this, &MatrixUI::columnIndexChanged);
  connect(columnHeader, &MatrixHeader::sectionClicked, this, &MatrixUI::columnClicked);
  connect(rowHeader, &MatrixHeader::sectionSizeChanged, this, &MatrixUI::rowHeightChanged);
  connect(rowHeader, &MatrixHeader::indexChange, this, &MatrixUI::rowIndexChanged);

  dragScrollTimer = new QTimer(this);
  dragScrollTimer->setSingleShot(true);
  connect(dragScrollTimer, &QTimer::timeout, this, &MatrixUI::doAutoScroll);

  curRow = 0;
  curCol = 0;
  installEventFilter(this);
  resize(640, 480);
  updateGeometries();
}

MatrixUI::~MatrixUI() {
  removeEventFilter(this);
  setUpdatesEnabled(false);
  // Every item once, however many cells it covers.
  QSet<MatrixItem *> items;
  // A spanning item sits in several slots, so collecting into a set deletes it only once.
  for (MatrixItem *i : qAsConst(cellItems))
    if (i) items.insert(i);
  cellItems.clear();
  for (MatrixItem *i : qAsConst(items)) {
    // With no owner, the item's destructor does not call takeItem back into a grid that is being
    // torn down.
    i->owner = nullptr;
    delete i;
  }
  const QList<QWidget *> widgets = cellWidgets.values();
  cellWidgets.clear();
  for (QWidget *w : widgets) {
    // The filter is removed before deletion so that no event from the dying widget reaches this
    // grid.
    w->removeEventFilter(this);
    delete w;
  }
  delete d;
  d = nullptr;
  qDeleteAll(selectionList);
  selectionList.clear();
  activeSelection = nullptr;
}

// ---------------------------------------------------------------------------
// Cell items

void MatrixUI::ensureSlots() {
  // There is one item slot per cell, so 3 rows by 4 columns need 12. The vector is resized lazily
  // whenever the product no longer matches.
  const int n = numRows() * numCols();
  if (cellItems.size() != n) resizeData(n);
}

void MatrixUI::resizeData(int len) {
  cellItems.resize(len);
  // Widget slots beyond the end are dropped with the vector's.
  for (auto it = cellWidgets.begin(); it != cellWidgets.end();) {
    if (it.key() >= len)
      it = cellWidgets.erase(it);
    else
      ++it;
  }
}

MatrixItem *MatrixUI::item(int row, int col) const {
  // Cells outside the grid, and slots not yet allocated, give no item.
  if (!inGrid(row, col)) return nullptr;
  const int s = slotOf(row, col);
  return s < cellItems.size() ? cellItems[s] : nullptr;
}

// A bare placement: no repaint and no editor update, and the item is not taken out of any other
// cell. setSpan uses it for covered cells. Any other item in the slot is deleted by clearCell.
void MatrixUI::placeItem(int row, int col, MatrixItem *itm) {
  if (!inGrid(row, col)) return;
  ensureSlots();
  const int s = slotOf(row, col);
  if (cellItems[s] == itm) return;
  clearCell(row, col);
  cellItems[s] = itm;
  itm->owner = this;
  itm->originRow = row;
  itm->originCol = col;
}

void MatrixUI::setItem(int row, int col, MatrixItem *itm) {
  // A null item or a cell outside the grid is ignored.
  if (!itm || !inGrid(row, col)) return;
  ensureSlots();
  const int s = slotOf(row, col);
  // Setting an item where it already stands changes nothing; deleting it
  // first would leave the cell pointing at freed memory.
  if (cellItems[s] == itm) {
    updateCell(row, col);
    return;
  }
  // The old origin is saved before takeItem resets it, so that updateEditor can remove the editor
  // left at the old cell.
  const int oldRow = itm->originRow;
  const int oldCol = itm->originCol;
  // An item standing elsewhere moves: it must not stay behind in its old
  // cells, or it would be deleted twice.
  if (itm->owner && oldRow >= 0 && oldCol >= 0) {
    MatrixUI *from = itm->owner;
    from->takeItem(itm);
  }
  clearCell(row, col);
  cellItems[s] = itm;
  itm->owner = this;
  itm->originRow = row;
  itm->originCol = col;
  updateCell(row, col);
  // While setSpan is filling cells, editors are not rebuilt.
  if (!d->spanning) itm->updateEditor(oldRow, oldCol);
  // An item that edits while current and lands on the current cell starts editing at once.
  if (row == curRow && col == curCol && itm->editType() == MatrixItem::WhenCurrent) {
    if (beginEdit(row, col, false)) setEditMode(Editing, row, col);
  }
}

void MatrixUI::setText(int row, int col, const QString &text) {
  if (!inGrid(row, col)) return;
  // An existing item keeps its edit type; updateEditor rebuilds an Always item's editor so that it
  // shows the new text. An empty cell gets a new OnTyping item.
  if (MatrixItem *itm = item(row, col)) {
    itm->setText(text);
    itm->updateEditor(row, col);
    updateCell(row, col);
  } else {
    setItem(row, col, new MatrixItem(this, MatrixItem::OnTyping, text, QPixmap()));
  }
}

void MatrixUI::setPixmap(int row, int col, const QPixmap &pix) {
  if (!inGrid(row, col)) return;
  if (MatrixItem *itm = item(row, col)) {
    itm->setPixmap(pix);
    updateCell(row, col);
  } else {
    setItem(row, col, new MatrixItem(this, MatrixItem::OnTyping, QString(), pix));
  }
}

QString MatrixUI::text(int row, int col) const {
  MatrixItem *itm = item(row, col);
  return itm ? itm->text() : QString();
}

QPixmap MatrixUI::pixmap(int row, int col) const {
  MatrixItem *itm = item(row, col);
  return itm ? itm->pixmap() : QPixmap();
}

void MatrixUI::clearCell(int row, int col) {
  if (!inGrid(row, col)) return;
  ensureSlots();
  // The cell widget is removed before the item, so the slot is left with neither.
  clearCellWidget(row, col);
  // The item's destructor takes it out of every cell it covers.
  delete cellItems[slotOf(row, col)];
}

void MatrixUI::takeItem(MatrixItem *itm) {
  if (!itm) return;
  if (itm->owner == this && itm->originRow >= 0 && itm->originCol >= 0) {
    // The area to repaint is taken before the slots are cleared, because cellGeometry looks up the
    // item to find its span and would only see a single cell afterwards.
    const QRect r = cellGeometry(itm->originRow, itm->originCol);
    // The span is clipped to the grid, and a slot is cleared only if it still points at this item.
    const int bottom = std::min(numRows(), itm->originRow + itm->rowSpan());
    const int right = std::min(numCols(), itm->originCol + itm->colSpan());
    for (int row = itm->originRow; row < bottom; ++row) {
      for (int col = itm->originCol; col < right; ++col) {
        const int s = slotOf(row, col);
        if (s < cellItems.size() && cellItems[s] == itm) cellItems[s] = nullptr;
      }
    }
    // The area is grown by one pixel on each side so that the border lines around the cell are
    // repainted too.
    updateContents(r.adjusted(-1, -1, 1, 1));
    const int oldRow = itm->originRow;
    const int oldCol = itm->originCol;
    // With the origin reset to -1, updateEditor only removes the old editor and opens no new one.
    itm->originRow = -1;
    itm->originCol = -1;
    itm->updateEditor(oldRow, oldCol);
  } else if (itm->owner && itm->owner != this) {
    itm->owner->takeItem(itm);
    return;
  }
  itm->owner = nullptr;
}

// ---------------------------------------------------------------------------
// Cell widgets

void MatrixUI::insertWidget(int row, int col, QWidget *w) {
  if (!inGrid(row, col)) return;
  ensureSlots();
  const int s = slotOf(row, col);
  // A null widget only drops the map entry; the widget itself is not deleted.
  if (w)
    cellWidgets.insert(s, w);
  else
    cellWidgets.remove(s);
}

QWidget *MatrixUI::cellWidget(int row, int col) const {
  if (!inGrid(row, col) || cellWidgets.isEmpty()) return nullptr;
  return cellWidgets.value(slotOf(row, col), nullptr);
}

void MatrixUI::setCellWidget(int row, int col, QWidget *e) {
  if (!e || !inGrid(row, col)) return;
  // Replacing the widget of the cell being edited ends that edit first.
  if (cellWidget(row, col) && row == editingRow && col == editingCol)
    endEdit(row, col, false, editMode != Editing);
  e->installEventFilter(this);
  clearCellWidget(row, col);
  if (e->parentWidget() != viewport()) e->setParent(viewport());
  // A covered cell of a spanning item sends the widget to the item's origin, where it is sized to
  // the whole span.
  if (MatrixItem *i = item(row, col)) {
    if (i->row() >= 0 && i->col() >= 0) {
      row = i->row();
      col = i->col();
    }
  }
  insertWidget(row, col, e);
  const QRect cr = cellGeometry(row, col);
  e->resize(cr.size());
  moveChild(e, cr.x(), cr.y());
  e->show();
}

// The widget is hidden at once, but deleted only later, from the event loop, so it stays valid
// while the current event is handled.
void MatrixUI::clearCellWidget(int row, int col) {
  if (!inGrid(row, col)) return;
  ensureSlots();
  QWidget *w = cellWidgets.take(slotOf(row, col));
  if (!w) return;
  w->removeEventFilter(this);
  w->hide();
  w->deleteLater();
}

// Each widget of the row is moved to its cell and made one pixel narrower and shorter than the
// cell; spans are not considered here.
void MatrixUI::updateRowWidgets(int row) {
  if (cellWidgets.isEmpty()) return;
  for (int c = 0; c < numCols(); ++c) {
    QWidget *w = cellWidget(row, c);
    if (!w) continue;
    moveChild(w, columnPos(c), rowPos(row));
    w->resize(columnWidth(c) - 1, rowHeight(row) - 1);
  }
}

void MatrixUI::updateColWidgets(int col) {
  if (cellWidgets.isEmpty()) return;
  for (int r = 0; r < numRows(); ++r) {
    QWidget *w = cellWidget(r, col);
    if (!w) continue;
    moveChild(w, columnPos(col), rowPos(r));
    w->resize(columnWidth(col) - 1, rowHeight(r) - 1);
  }
}

// ---------------------------------------------------------------------------
// Geometry

int MatrixUI::numRows() const { return rowHeader->count(); }
int MatrixUI::numCols() const { return columnHeader->count(); }

int MatrixUI::columnWidth(int col) const { return columnHeader->cachedSectionSize(col); }
int MatrixUI::rowHeight(int row) const { return rowHeader->cachedSectionSize(row); }
int MatrixUI::columnPos(int col) const { return columnHeader->cachedSectionPos(col); }
int MatrixUI::rowPos(int row) const { return rowHeader->cachedSectionPos(row); }
int MatrixUI::columnAt(int x) const { return columnHeader->cachedSectionAt(x); }
int MatrixUI::rowAt(int y) const { return rowHeader->cachedSectionAt(y); }

// An item spanning cells gets the rectangle from its origin to the last covered cell, clipped to
// the grid: origin (1,2) with span 2 by 3 covers rows 1 and 2 and columns 2 to 4. The two-point
// form is inclusive, hence the -1.
QRect MatrixUI::cellGeometry(int row, int col) const {
  MatrixItem *itm = item(row, col);
  if (!itm || (itm->rowSpan() == 1 && itm->colSpan() == 1))
    return QRect(columnPos(col), rowPos(row), columnWidth(col), rowHeight(row));
  const int r = itm->row();
  const int c = itm->col();
  const int lastRow = std::min(numRows(), r + itm->rowSpan()) - 1;
  const int lastCol = std::min(numCols(), c + itm->colSpan()) - 1;
  return QRect(QPoint(columnPos(c), rowPos(r)),
               QPoint(columnPos(lastCol) + columnWidth(lastCol) - 1,
                      rowPos(lastRow) + rowHeight(lastRow) - 1));
}

// The cell's size, placed at (0,0), which is the frame paint uses.
QRect MatrixUI::cellRect(int row, int col) const {
  return QRect(QPoint(0, 0), cellGeometry(row, col).size());
}

// The table ends where the last column and the last row end.
QSize MatrixUI::tableSize() const {
  const int lc = numCols() - 1;
  const int lr = numRows() - 1;
  return QSize(columnPos(lc) + columnWidth(lc), rowPos(lr) + rowHeight(lr));
}

// The hint is computed once and cached. A table under 500 pixels each way is fitted exactly: a 300
// by 200 table with a 30-pixel side margin and a 20-pixel top margin gives 335 by 225. Larger
// tables take the scroll view's hint plus the visible headers.
QSize MatrixUI::sizeHint() const {
  if (cachedSizeHint.isValid()) return cachedSizeHint;
  const QSize s = tableSize();
  QSize sh;
  if (s.width() < 500 && s.height() < 500) {
    const int side = layoutDirection() == Qt::RightToLeft ? rightMargin() : leftMargin();
    sh = QSize(s.width() + side + 5, s.height() + topMargin() + 5);
  } else {
    sh = ScrollView::sizeHint();
    if (!columnHeader->isHidden()) sh.setHeight(sh.height() + columnHeader->height());
    if (!rowHeader->isHidden()) sh.setWidth(sh.width() + rowHeader->width());
  }
  cachedSizeHint = sh;
  return sh;
}

// ---------------------------------------------------------------------------
// Read-only rows and columns

// The current cell's editor follows a change of its read-only state: an open
// one commits when the cell becomes read-only, and an item that edits while
// current opens its editor when the cell becomes writable.
void MatrixUI::readOnlyChanged(bool ro) {
  MatrixItem *i = item(curRow, curCol);
  if (ro && isEditing()) {
    endEdit(editingRow, editingCol, true, false);
  } else if (!ro && i &&
             (i->editType() == MatrixItem::WhenCurrent || i->editType() == MatrixItem::Always)) {
    editCell(curRow, curCol);
  }
}

void MatrixUI::setReadOnly(bool b) {
  readOnly_ = b;
  readOnlyChanged(b);
}

void MatrixUI::setRowReadOnly(int row, bool ro) {
  // The editor is only affected when the changed row holds the current cell.
  if (ro)
    readOnlyRows.insert(row);
  else
    readOnlyRows.remove(row);
  if (curRow != row) return;
  readOnlyChanged(ro);
}

void MatrixUI::setColumnReadOnly(int col, bool ro) {
  if (ro)
    readOnlyCols.insert(col);
  else
    readOnlyCols.remove(col);
  if (curCol != col) return;
  readOnlyChanged(ro);
}

// ---------------------------------------------------------------------------
// Flags and labels

void MatrixUI::setRowMovingEnabled(bool b) { rowMovingEnabled_ = b; }
void MatrixUI::setColumnMovingEnabled(bool b) { columnMovingEnabled_ = b; }
void MatrixUI::setDragEnabled(bool b) { dragEnabled_ = b; }
void MatrixUI::setRowLabels(const QStringList &labels) { rowHeader->setLabels(labels); }
void MatrixUI::setColumnLabels(const QStringList &labels) { columnHeader->setLabels(labels); }

// ---------------------------------------------------------------------------
// Margins, headers and buttons

void MatrixUI::setLeftMargin(int m) {
  // Setting this margin hides the row buttons. Under right-to-left the row header sits on the
  // right, so the right margin is the one set.
  showVControls(false);
  if (layoutDirection() == Qt::RightToLeft)
    setMargins(leftMargin(), topMargin(), m, bottomMargin());
  else
    setMargins(m, topMargin(), rightMargin(), bottomMargin());
  updateGeometries();
}

void MatrixUI::setTopMargin(int m) {
  setMargins(leftMargin(), m, rightMargin(), bottomMargin());
  updateGeometries();
}

void MatrixUI::showHControls(bool show) {
  d->removeColumnButton->setVisible(show);
  d->addColumnButton->setVisible(show);
}

void MatrixUI::showVControls(bool show) {
  d->removeRowButton->setVisible(show);
  d->addRowButton->setVisible(show);
}

void MatrixUI::updateGeometriesSlot() { updateGeometries(); }

// The guard stops re-entry, since moving scroll bars and setting header geometry can fire events
// that call back here.
void MatrixUI::updateGeometries() {
  if (d->updatingGeometries) return;
  d->updatingGeometries = true;
  const QSize ts = tableSize();
  // If the table shrank below the scrolled position, the view is pulled back: with a table 400
  // wide, a header 300 wide and an offset of 200, 400 < 500, so the offset becomes 100.
  if (columnHeader->offset() && ts.width() < columnHeader->offset() + columnHeader->width())
    horizontalScrollBar()->setValue(ts.width() - columnHeader->width());
  if (rowHeader->offset() && ts.height() < rowHeader->offset() + rowHeader->height())
    verticalScrollBar()->setValue(ts.height() - rowHeader->height());

  const QRect vp = viewport()->geometry();
  if (layoutDirection() == Qt::RightToLeft)
    rowHeader->setGeometry(vp.right() + 1, vp.y(), rightMargin(), vp.height());
  else
    rowHeader->setGeometry(vp.x() - leftMargin(), vp.y(), leftMargin(), vp.height());
  columnHeader->setGeometry(vp.x(), vp.y() - topMargin(), vp.width(), topMargin());
  // The scroll bars' containers are raised so that the headers placed in the margins do not cover
  // them.
  if (QWidget *h = horizontalScrollBar()->parentWidget()) h->raise();
  if (QWidget *v = verticalScrollBar()->parentWidget()) v->raise();
  rowHeader->updateStretches();
  columnHeader->updateStretches();
  placeButtons();
  d->updatingGeometries = false;
}

void MatrixUI::placeButtons() {
  // The column buttons sit just past the last column in header coordinates, so they scroll with
  // the sections; the row buttons sit below the last row, centred in the row header.
  const int lc = columnHeader->headerWidth() - columnHeader->offset();
  d->removeColumnButton->move(lc, 0);
  d->addColumnButton->move(lc + d->removeColumnButton->width(), 0);
  const int lr = rowHeader->headerWidth() - rowHeader->offset();
  const int x = (rowHeader->width() - d->removeRowButton->width()) / 2;
  d->removeRowButton->move(x, lr);
  d->addRowButton->move(x, lr + d->removeRowButton->height());
}

void MatrixUI::finishContentsResize() {
  // The contents end where the last cell does (one pixel beyond its right
  // and bottom edges), plus room to scroll the row and column buttons into
  // view; every resize keeps that room, so the buttons never become
  // unreachable between two show events. A grid sized to its columns then
  // needs no scroll bar.
  const int extraW = d->removeColumnButton->isVisibleTo(columnHeader)
                         ? 2 * d->removeColumnButton->width()
                         : 0;
  const int extraH =
      d->removeRowButton->isVisibleTo(rowHeader) ? 2 * d->removeRowButton->height() : 0;
  // An empty grid counts as zero size rather than a negative one.
  const QSize ts = tableSize();
  resizeContents(std::max(0, ts.width()) + extraW, std::max(0, ts.height()) + extraH);
}

void MatrixUI::showEvent(QShowEvent *e) {
  ScrollView::showEvent(e);
  finishContentsResize();
  updateGeometries();
}

void MatrixUI::viewportResizeEvent(QResizeEvent *) { updateGeometries(); }

// The buttons end any edit first, so that the edited value is committed and
// reported before the change of shape is.
void MatrixUI::endEditOnButton() {
  if (isEditing()) endEdit(editingRow, editingCol, true, false);
}

// Every cell of the new row is filled: columns labelled "Frequency" get 1, all others 0. The
// change is reported at column 0 of the new row.
void MatrixUI::slotAddRow() {
  endEditOnButton();
  setNumRows(numRows() + 1);
  const int last = numRows() - 1;
  for (int i = 0; i < numCols(); ++i)
    setText(last, i,
            columnHeader->label(i) == QLatin1String("Frequency") ? QStringLiteral("1")
                                                                  : QStringLiteral("0"));
  emit valueChanged(last, 0);
  // The posted show event runs showEvent from the event loop, which resizes the contents and the
  // headers after the click is handled.
  QCoreApplication::postEvent(this, new QShowEvent);
}

void MatrixUI::slotRemoveRow() {
  endEditOnButton();
  setNumRows(numRows() - 1);
  // The row reported is the new last row.
  emit valueChanged(numRows() - 1, 0);
  QCoreApplication::postEvent(this, new QShowEvent);
}

void MatrixUI::slotAddColumn() {
  endEditOnButton();
  setNumCols(numCols() + 1);
  const int last = numCols() - 1;
  for (int r = 0; r < numRows(); ++r) setText(r, last, QStringLiteral("0"));
  emit valueChanged(0, last);
  QCoreApplication::postEvent(this, new QShowEvent);
}

void MatrixUI::slotRemoveColumn() {
  endEditOnButton();
  setNumCols(numCols() - 1);
  emit valueChanged(0, numCols() - 1);
  QCoreApplication::postEvent(this, new QShowEvent);
}

// Repaints of the header are held off while it is narrowed to at most the sections' total width
// and its offset changes; the width is not restored here.
void MatrixUI::setHOffset(int x) {
  const bool upd = columnHeader->updatesEnabled();
  columnHeader->setUpdatesEnabled(false);
  columnHeader->resize(std::min(columnHeader->width(), columnHeader->headerWidth()),
                       columnHeader->height());
  columnHeader->setOffset(x);
  columnHeader->setUpdatesEnabled(upd);
}

void MatrixUI::setVOffset(int y) {
  const bool upd = rowHeader->updatesEnabled();
  rowHeader->setUpdatesEnabled(false);
  const int h = rowHeader->height();
  // Unlike the column header, the row header gets back its previous height after the offset is
  // applied.
  rowHeader->resize(rowHeader->width(), std::min(h, rowHeader->headerWidth()));
  rowHeader->setOffset(y);
  rowHeader->resize(rowHeader->width(), h);
  rowHeader->setUpdatesEnabled(upd);
}
