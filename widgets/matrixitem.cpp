// Cell items: content, size hint, painting, spans and editors.

#include "widgets/matrixitem.h"

#include "widgets/matrixui.h"
#include "widgets/matrixui_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <limits>
#include <QPainter>
#include <QPalette>
#include <QValidator>

#include <algorithm>

// Makes an item with no text and no pixmap; like every constructor, it leaves the item unplaced
// (row and column -1, span 1 by 1) until the grid puts it into a cell.
MatrixItem::MatrixItem(MatrixUI *table, EditType et) : MatrixItem(table, et, QString(), QPixmap()) {}

MatrixItem::MatrixItem(MatrixUI *table, EditType et, const QString &text)
    : MatrixItem(table, et, text, QPixmap()) {}

MatrixItem::MatrixItem(MatrixUI *table, EditType et, const QString &text, const QPixmap &p)
    : itemText(text),
      itemPixmap(p),
      owner(table),
      editType_(et),
      wordWrap_(false),
      replaceable_(true),
      enabled_(true) {}

// When the grid is set, takeItem clears every cell the item covers and drops its permanent editor,
// so no slot keeps a dangling pointer; the grid's own destructor nulls the owner first so that
// this call is skipped.
MatrixItem::~MatrixItem() {
  if (owner) owner->takeItem(this);
}

QPixmap MatrixItem::pixmap() const { return itemPixmap; }

QString MatrixItem::text() const {
  // For an Always item that stands in a cell, the permanent line edit holds the live text, so it
  // is copied into the mutable cache before returning; typing shows up here before any commit.
  if (editType_ == Always && owner && originRow >= 0) {
    if (auto *le = qobject_cast<QLineEdit *>(owner->cellWidget(originRow, originCol)))
      itemText = le->text();
  }
  return itemText;
}

void MatrixItem::setPixmap(const QPixmap &p) { itemPixmap = p; }
void MatrixItem::setText(const QString &t) { itemText = t; }

int MatrixItem::alignment() const {
  // Cells of read-only columns are centred; all others are left-aligned.
  if (owner && originCol >= 0 && owner->isColumnReadOnly(originCol))
    return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

void MatrixItem::setWordWrap(bool b) { wordWrap_ = b; }

QWidget *MatrixItem::createEditor() const {
  auto *e = new QLineEdit(owner ? owner->viewport() : nullptr);
  e->setObjectName(QStringLiteral("qt_tableeditor"));
  e->setFrame(false);
  // A line edit keeps 32767 characters unless told otherwise; a cell's text
  // (a long definition) would be cut, and committing it would store the cut.
  e->setMaxLength(std::numeric_limits<int>::max());
  e->setText(text());
  return e;
}

// Only a line edit is read; any other widget leaves the text unchanged. A validator's fixup
// normalises the text before it is stored.
void MatrixItem::setContentFromEditor(QWidget *w) {
  auto *le = qobject_cast<QLineEdit *>(w);
  if (!le) return;
  QString t = le->text();
  if (le->validator()) le->validator()->fixup(t);
  setText(t);
}

void MatrixItem::setReplaceable(bool b) { replaceable_ = b; }

bool MatrixItem::isReplaceable() const {
  // A spanning item is never replaceable, whatever its flag says.
  if (rowSpan_ > 1 || colSpan_ > 1) return false;
  return replaceable_;
}

QString MatrixItem::key() const { return text(); }

// An Always item with a live editor takes the editor's hint; otherwise the width is pixmap plus 2,
// text advance and 10 of padding. For a 16-pixel pixmap and 40-pixel text that is 18 + 40 + 10 =
// 68; with no pixmap the width starts at -1, giving 49.
QSize MatrixItem::sizeHint() const {
  const QSize strut = QApplication::globalStrut();
  if (editType_ == Always && owner && originRow >= 0) {
    if (QWidget *w = owner->cellWidget(originRow, originCol))
      return w->sizeHint().expandedTo(strut);
  }
  QSize s;
  int x = 0;
  QPixmap pix = pixmap();
  if (!pix.isNull()) {
    s = QSize(pix.width() + 2, pix.height());
    x = pix.width() + 2;
  } else {
    s.setWidth(-1);
  }
  const QFontMetrics fm = owner ? owner->fontMetrics() : QFontMetrics(QApplication::font());
  const QString t = text();
  if (!wordWrap_ && t.indexOf(QLatin1Char('\n')) == -1) {
    return QSize(s.width() + fm.horizontalAdvance(t) + 10, std::max(s.height(), fm.height()))
        .expandedTo(strut);
  }
  // Wrapped or multi-line text is measured inside the column, less the pixmap and 2 pixels of
  // inset on each side; the result is never narrower than the column.
  const int colWidth = owner ? owner->columnWidth(originCol) : 0;
  const QRect r = fm.boundingRect(x + 2, 0, colWidth - x - 4, 0,
                                  (wordWrap_ ? Qt::TextWordWrap : 0) | alignment(), t);
  return QSize(std::max(r.width() + 10, colWidth), std::max(s.height(), r.height()))
      .expandedTo(strut);
}

// The grid's span flags are raised before validation. A span past the grid's edge is ignored:
// origin (2,3) with span 2 by 2 fits a 4 by 5 grid (2+2=4, 3+2=5) and also covers (2,4), (3,3) and
// (3,4).
void MatrixItem::setSpan(int rs, int cs) {
  if (rs == rowSpan_ && cs == colSpan_) return;
  if (owner) {
    if (rs > 1) owner->d->anyRowSpan = true;
    if (cs > 1) owner->d->anyColSpan = true;
  }
  if (rs < 1 || cs < 1 || !owner || originRow < 0 || originCol < 0) return;
  if (originRow + rs > owner->numRows() || originCol + cs > owner->numCols()) return;
  MatrixUI *t = owner;
  const int r = originRow;
  const int c = originCol;
  if (rowSpan_ > 1 || colSpan_ > 1) {
    // Shrink to the origin cell first, so that cells the new span leaves
    // out no longer point at the item.
    t->takeItem(this);
    t->placeItem(r, c, this);
  }
  rowSpan_ = rs;
  colSpan_ = cs;
  t->d->spanning = true;
  for (int i = 0; i < rs; ++i) {
    for (int j = 0; j < cs; ++j) {
      if (i == 0 && j == 0) continue;
      t->placeItem(r + i, c + j, this);
      // placeItem sets the item's row and column to the cell just filled, so they are put back to
      // the origin after each placement.
      originRow = r;
      originCol = c;
    }
  }
  t->d->spanning = false;
  t->updateCell(r, c);
  // A cell widget is resized to cover the whole span.
  if (QWidget *w = t->cellWidget(r, c)) w->resize(t->cellGeometry(r, c).size());
}

void MatrixItem::setRow(int r) { originRow = r; }
void MatrixItem::setCol(int c) { originCol = c; }

void MatrixItem::paint(QPainter *p, const QPalette &pal, const QRect &cr, bool selected) {
  const int w = cr.width();
  const int h = cr.height();
  p->fillRect(0, 0, w, h, selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
  int x = 0;
  const QPixmap pix = pixmap();
  if (!pix.isNull()) {
    p->drawPixmap(0, (h - pix.height()) / 2, pix);
    x = pix.width() + 2;
  }
  p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
  p->drawText(x + 2, 0, w - x - 4, h, (wordWrap_ ? Qt::TextWordWrap : 0) | alignment(), text());
}

void MatrixItem::setEnabled(bool b) {
  if (b == enabled_) return;
  enabled_ = b;
  if (owner && originRow >= 0) owner->updateCell(originRow, originCol);
}

int MatrixItem::rtti() const { return 0; }

// Only Always items keep a permanent editor. The widget at the old cell is removed, and a new
// editor is made at the current origin; an item taken out of the grid (origin -1) only loses its
// old editor.
void MatrixItem::updateEditor(int oldRow, int oldCol) {
  if (editType_ != Always || !owner) return;
  if (oldRow != -1 && oldCol != -1) owner->clearCellWidget(oldRow, oldCol);
  if (originRow != -1 && originCol != -1)
    owner->setCellWidget(originRow, originCol, createEditor());
}
