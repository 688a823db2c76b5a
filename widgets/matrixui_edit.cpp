// Editing in place and the grid's keyboard and mouse handling. An editor is
// the cell widget of the edited cell; committing it copies its text into the
// cell and reports the change with valueChanged(row, col) while the edited
// cell is still the current one, which the owners of the grids rely on.

#include "widgets/matrixui.h"

#include "widgets/matrixui_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <limits>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {
// Keys that move the current cell. keyPressEvent sends them through navigate, and eventFilter
// passes them from editors and other cell widgets back to the grid.
bool isNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// Editors

QWidget *MatrixUI::createEditor(int row, int col, bool initFromCell) const {
  // A read-only grid, row or column gives no editor at all, so beginEdit and the callers outside
  // the grid get nullptr.
  if (isReadOnly() || isRowReadOnly(row) || isColumnReadOnly(col)) return nullptr;
  // No test of the cell's place: the main window asks for the editors of
  // empty grids and uses them as its input lines.
  MatrixItem *i = item(row, col);
  // An item supplies its own editor when the edit starts from its content, or when it cannot be
  // replaced. Otherwise a fresh line edit is used. For example, typing over a replaceable item
  // passes initFromCell false, so the line edit starts empty instead of holding the old text.
  if (i && (initFromCell || !i->isReplaceable())) {
    if (i->editType() == MatrixItem::Never) return nullptr;
    return i->createEditor();
  }
  // The line edit is parented to the viewport. Once beginEdit installs it with setCellWidget, it
  // lives in the cell's widget slot until clearCellWidget removes it.
  auto *e = new QLineEdit(viewport());
  e->setFrame(false);
  e->setObjectName(QStringLiteral("qt_lineeditor"));
  // Lifts QLineEdit's default length limit of 32767 characters, so long cell texts are not cut
  // when they are edited.
  e->setMaxLength(std::numeric_limits<int>::max());
  return e;
}

// The checks run from cheapest to most specific. A cell that already carries a widget, such as an
// open editor or any other cell widget, is never given a second one.
QWidget *MatrixUI::beginEdit(int row, int col, bool replace) {
  if (isReadOnly() || isRowReadOnly(row) || isColumnReadOnly(col)) return nullptr;
  if (!inGrid(row, col)) return nullptr;
  MatrixItem *itm = item(row, col);
  if (itm && !itm->isEnabled()) return nullptr;
  if (cellWidget(row, col)) return nullptr;
  // The cell is scrolled into view before the editor is made and placed, so the editor appears
  // where the user can see it.
  ensureCellVisible(row, col);
  // replace is inverted here: a replacing edit must not start from the cell's content.
  QWidget *e = createEditor(row, col, !replace);
  if (!e) return nullptr;
  setCellWidget(row, col, e);
  e->activateWindow();
  e->setFocus();
  updateCell(row, col);
  e->show();
  // Worked cases: text "0" parses as int 0 and is selected; "0.0" fails the int parse, parses as
  // double 0, and is selected; "abc" and the empty string fail both parses and leave the text
  // unselected.
  if (auto *le = qobject_cast<QLineEdit *>(e)) {
    // A zero is there to be replaced: the first typed character does so.
    bool ok = false;
    const int i = le->text().toInt(&ok);
    bool zero = ok && i == 0;
    if (!ok) {
      const double v = le->text().toDouble(&ok);
      zero = ok && v == 0;
    }
    if (zero) le->selectAll();
  }
  return e;
}

// Works only while the cell holds a widget, so a second call for the same cell does nothing. The
// edit mode is reset only when this cell is the one being edited.
void MatrixUI::endEdit(int row, int col, bool accept, bool replace) {
  QWidget *editor = cellWidget(row, col);
  if (!editor) return;
  if (!accept) {
    if (row == editingRow && col == editingCol) setEditMode(NotEditing, -1, -1);
    clearCellWidget(row, col);
    updateCell(row, col);
    viewport()->setFocus();
    updateCell(row, col);
    return;
  }
  Q_UNUSED(replace);
  MatrixItem *i = item(row, col);
  const QString oldContent = i ? i->text() : QString();
  // The item copies from the editor itself. Without an item, setCellContentFromEditor handles line
  // edits only.
  if (i)
    i->setContentFromEditor(editor);
  else
    setCellContentFromEditor(row, col);
  // The edit mode is cleared before valueChanged is sent. Handlers therefore see isEditing()
  // false, while the current cell is unchanged and the editor is still in the cell.
  if (row == editingRow && col == editingCol) setEditMode(NotEditing, -1, -1);
  viewport()->setFocus();
  updateCell(row, col);
  // Fetched again because the copy above may have placed or replaced the cell's item.
  i = item(row, col);
  // Worked case: old text "5" with "5" in the editor sends nothing; "6" sends valueChanged. When
  // the cell has no item after the copy, the change is reported anyway.
  if (!i || i->text() != oldContent) emit valueChanged(row, col);
  // The editor is removed only after the signal, as the file's opening comment requires.
  clearCellWidget(row, col);
}

// Editors other than line edits leave an item-less cell unchanged here.
void MatrixUI::setCellContentFromEditor(int row, int col) {
  auto *le = qobject_cast<QLineEdit *>(cellWidget(row, col));
  if (!le) return;
  const QString t = le->text();
  setText(row, col, t);
}

// Cells outside the grid are ignored. The edit mode is set only when beginEdit actually opened an
// editor.
void MatrixUI::editCell(int row, int col, bool replace) {
  if (!inGrid(row, col)) return;
  if (beginEdit(row, col, replace)) setEditMode(Editing, row, col);
}

void MatrixUI::setEditMode(EditMode mode, int row, int col) {
  editMode = mode;
  editingRow = row;
  editingCol = col;
}

// Reports editingRow and editingCol as they stand at the moment of the call, which is (-1, -1)
// once setEditMode(NotEditing) has run.
void MatrixUI::doValueChanged() { emit valueChanged(editingRow, editingCol); }

// Moves down the column and wraps to the top of the next visible column, and from the last column
// back to the first. Example: in a 3×2 grid with nothing hidden, (2,0) goes to (0,1) and (2,1)
// goes to (0,0). With curRow -1 the next cell is row 0.
void MatrixUI::activateNextCell() {
  int firstRow = 0;
  while (firstRow < numRows() && isRowHidden(firstRow)) ++firstRow;
  int firstCol = 0;
  while (firstCol < numCols() && isColumnHidden(firstCol)) ++firstCol;
  int nextRow = curRow + 1;
  int nextCol = curCol;
  while (nextRow < numRows() && isRowHidden(nextRow)) ++nextRow;
  if (nextRow >= numRows()) {
    nextRow = firstRow;
    ++nextCol;
    while (nextCol < numCols() && isColumnHidden(nextCol)) ++nextCol;
    if (nextCol >= numCols()) nextCol = firstCol;
  }
  clearSelection();
  setCurrentCell(nextRow, nextCol);
}

// The next column for Tab (forward) or Backtab that is visible, editable and
// not disabled in the current row; the column itself when none is.
int MatrixUI::nextTabColumn(int col, bool forward) const {
  const int step = forward ? 1 : -1;
  // Example with five columns where column 1 is read-only: Tab from column 0 skips 1 and returns
  // 2. Backtab from column 2 skips 1 and returns 0.
  for (int c = col + step; c >= 0 && c < numCols(); c += step) {
    if (isColumnHidden(c) || isColumnReadOnly(c)) continue;
    MatrixItem *i = item(curRow, c);
    if (i && !i->isEnabled()) continue;
    return c;
  }
  return col;
}

// ---------------------------------------------------------------------------
// Keys

void MatrixUI::keyPressEvent(QKeyEvent *e) {
  // While an OnTyping item is being edited, keys that reach the grid are dropped. The editor
  // receives them first through eventFilter.
  if (isEditing()) {
    MatrixItem *ei = item(editingRow, editingCol);
    if (ei && ei->editType() == MatrixItem::OnTyping) return;
  }
  // tmpRow and tmpCol are the target cell; arrow keys clamp it to the grid. Example: Left with
  // curCol -1 gives max(0, -2) = 0.
  int tmpRow = curRow;
  int tmpCol = curCol;
  const int key = e->key();
  switch (key) {
    case Qt::Key_Left:
      tmpCol = std::max(0, curCol - 1);
      break;
    case Qt::Key_Right:
      tmpCol = std::min(numCols() - 1, curCol + 1);
      break;
    case Qt::Key_Up:
      tmpRow = std::max(0, curRow - 1);
      break;
    case Qt::Key_Down:
      tmpRow = std::min(numRows() - 1, curRow + 1);
      break;
    case Qt::Key_PageUp: {
      // Takes the row one viewport height above the current row's top. A point above the contents
      // (-1) is clamped to row 0, and the grid only ever moves up unless there is no current row.
      const int r = std::max(0, rowAt(rowPos(curRow) - visibleHeight()));
      if (r < curRow || curRow < 0) tmpRow = r;
      break;
    }
    case Qt::Key_PageDown: {
      // A point below the contents means the last row. When the row found is not past the current
      // one, for instance because the current row is taller than the view, the grid jumps to the
      // last row.
      int r = rowAt(rowPos(curRow) + visibleHeight());
      if (r < 0) r = numRows() - 1;
      r = std::min(numRows() - 1, r);
      tmpRow = r > curRow ? r : numRows() - 1;
      break;
    }
    case Qt::Key_Home:
      tmpRow = 0;
      break;
    case Qt::Key_End:
      tmpRow = numRows() - 1;
      break;
    case Qt::Key_F2:
      // F2 edits the current cell starting from its content. It is not a navigation key, so the
      // setCurrentCell at the end leaves the current cell where it is.
      if (beginEdit(tmpRow, tmpCol, false)) setEditMode(Editing, tmpRow, tmpCol);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // F2 from the event loop opens the editor: Return edits, it does not
      // move.
      QCoreApplication::postEvent(this,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
      // Nothing else happens now; the posted F2 comes back through keyPressEvent after this event
      // has finished.
      return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      // Tab with Shift counts as backward, the same as Backtab. At the first or last column the
      // key does nothing.
      const bool forward = key == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
      if (forward ? curCol >= numCols() - 1 : curCol <= 0) return;
      tmpCol = nextTabColumn(curCol, forward);
      break;
    }
    case Qt::Key_Escape:
      // An ignored Escape propagates to the parent widget, so a surrounding dialog can react to
      // it.
      e->ignore();
      return;
    default: {
      const QString t = e->text();
      // A printable key starts an edit on an empty cell or an OnTyping item, replacing unless the
      // item refuses. The same key event is then sent to the editor, so the typed character
      // becomes its first input. Any other key is ignored and goes to the parent.
      if (!t.isEmpty() && t[0].isPrint()) {
        MatrixItem *itm = item(tmpRow, tmpCol);
        if (!itm || itm->editType() == MatrixItem::OnTyping) {
          const bool replace = itm ? itm->isReplaceable() : true;
          if (QWidget *w = beginEdit(tmpRow, tmpCol, replace)) {
            setEditMode(replace ? Replacing : Editing, tmpRow, tmpCol);
            QApplication::sendEvent(w, e);
            return;
          }
        }
      }
      e->ignore();
      return;
    }
  }
  // Only navigation keys move or update selections; Tab and F2 just set the current cell.
  if (isNavigationKey(key))
    navigate(e, tmpRow, tmpCol);
  else
    setCurrentCell(tmpRow, tmpCol, false, true);
}

void MatrixUI::navigate(QKeyEvent *e, int tmpRow, int tmpCol) {
  const int key = e->key();
  const int oldRow = curRow;
  const int oldCol = curCol;
  // Off hidden rows and columns, in the key's direction.
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    const int step = key == Qt::Key_Left ? -1 : 1;
    int c = tmpCol;
    while (c >= 0 && c < numCols() && isColumnHidden(c)) c += step;
    tmpCol = (c >= 0 && c < numCols()) ? c : curCol;
  } else {
    const int step = (key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home) ? -1 : 1;
    int r = tmpRow;
    while (r >= 0 && r < numRows() && isRowHidden(r)) r += step;
    tmpRow = (r >= 0 && r < numRows()) ? r : curRow;
  }

  // Shift extends from an anchor at the old current cell. MultiRow anchors at column 0 and always
  // expands to the last column, so whole rows are covered.
  if ((e->modifiers() & Qt::ShiftModifier) && selMode != NoSelection && selMode != SingleRow &&
      inGrid(tmpRow, tmpCol)) {
    setCurrentCell(tmpRow, tmpCol, false, true);
    bool justCreated = false;
    if (!activeSelection) {
      justCreated = true;
      activeSelection = new MatrixSelection;
      selectionList.append(activeSelection);
      if (selMode == MultiRow)
        activeSelection->init(oldRow < 0 ? 0 : oldRow, 0);
      else
        activeSelection->init(oldRow, oldCol);
    }
    MatrixSelection oldSel = *activeSelection;
    activeSelection->expandTo(tmpRow, selMode == MultiRow ? numCols() - 1 : tmpCol);
    // A selection created just now has no earlier state to compare the repaint against.
    repaintSelections(justCreated ? nullptr : &oldSel, activeSelection);
    emit selectionChanged();
    return;
  }

  setCurrentCell(tmpRow, tmpCol, false, true);
  // Outside row selection modes, a plain move drops every selection.
  if (!isRowSelection()) {
    clearSelection();
    return;
  }
  // Staying in a row that is already selected changes nothing.
  if (tmpRow == oldRow && isSelected(tmpRow, tmpCol, false)) return;
  MatrixSelection oldSelection;
  bool hasOld = false;
  // MultiRow clears all rows with signals blocked, so only the single selectionChanged at the end
  // is sent. SingleRow removes just the old active row and resets that row's header section.
  if (selMode == MultiRow) {
    const bool b = blockSignals(true);
    clearSelection();
    blockSignals(b);
  } else if (activeSelection) {
    oldSelection = *activeSelection;
    hasOld = true;
    selectionList.removeOne(activeSelection);
    delete activeSelection;
    activeSelection = nullptr;
    rowHeader->setSectionState(oldSelection.top(), MatrixHeader::Normal);
  }
  // Guards against an empty grid or a current row of -1.
  if (!inGrid(tmpRow, 0)) return;
  activeSelection = new MatrixSelection;
  selectionList.append(activeSelection);
  activeSelection->init(tmpRow, 0);
  activeSelection->expandTo(tmpRow, numCols() - 1);
  // When an old row existed, the vertical header is left out of the repaint, and only the new
  // row's section is set by setSectionStates.
  repaintSelections(hasOld ? &oldSelection : nullptr, activeSelection, !hasOld);
  if (hasOld) setSectionStates(tmpRow, tmpRow, 0, -1, true, false);
  emit selectionChanged();
}

// The editor's keys come here before the editor sees them. Escape is always consumed, even when
// the edit is not ended. Return commits and moves down through activateNextCell. Tab commits,
// moves and reopens an editor. Navigation keys commit and move when replacing or when the item is
// WhenCurrent.
bool MatrixUI::eventFilter(QObject *o, QEvent *e) {
  QWidget *editorWidget = isEditing() ? cellWidget(editingRow, editingCol) : nullptr;
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto *ke = static_cast<QKeyEvent *>(e);
      const int key = ke->key();
      if (editorWidget && o == editorWidget) {
        MatrixItem *itm = item(curRow, curCol);
        const bool commits = !itm || itm->editType() == MatrixItem::OnTyping;
        if (key == Qt::Key_Escape) {
          if (commits) endEdit(editingRow, editingCol, false, editMode != Editing);
          return true;
        }
        const Qt::KeyboardModifiers mods = ke->modifiers();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (mods == Qt::NoModifier || mods == Qt::KeypadModifier)) {
          if (commits) endEdit(editingRow, editingCol, true, editMode != Editing);
          activateNextCell();
          return true;
        }
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & Qt::ControlModifier)) {
          if (commits) endEdit(editingRow, editingCol, true, editMode != Editing);
          const bool forward = key == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
          // At an edge column the cell stays the same, so the editor reopens on the cell just
          // committed.
          if (forward ? curCol < numCols() - 1 : curCol > 0)
            setCurrentCell(curRow, nextTabColumn(curCol, forward), false, true);
          if (beginEdit(curRow, curCol, false)) setEditMode(Editing, curRow, curCol);
          return true;
        }
        if (isNavigationKey(key) &&
            (editMode == Replacing || (itm && itm->editType() == MatrixItem::WhenCurrent))) {
          if (commits) endEdit(editingRow, editingCol, true, editMode != Editing);
          keyPressEvent(ke);
          return true;
        }
      } else if (o != this && o != viewport()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && viewport()->isAncestorOf(w) && isNavigationKey(key) &&
            !(ke->modifiers() & Qt::ControlModifier)) {
          keyPressEvent(ke);
          return true;
        }
      }
      break;
    }
    case QEvent::FocusOut: {
      auto *fe = static_cast<QFocusEvent *>(e);
      // Focus going to a popup, such as a combo box's list, keeps the edit open, and so does focus
      // moving to a child of the editor. Any other loss of focus commits OnTyping or item-less
      // edits and is consumed.
      if (editorWidget && o == editorWidget && fe->reason() != Qt::PopupFocusReason) {
        QWidget *fw = QApplication::focusWidget();
        if (!fw || !editorWidget->isAncestorOf(fw)) {
          MatrixItem *itm = item(curRow, curCol);
          if (!itm || itm->editType() == MatrixItem::OnTyping)
            endEdit(editingRow, editingCol, true, editMode != Editing);
          return true;
        }
      }
      break;
    }
    default:
      break;
  }
  return ScrollView::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// Mouse

// The wheel moves the contents by its own delta, on the grid and on its
// viewport alike.
void MatrixUI::wheelEvent(QWheelEvent *e) {
  // One standard wheel notch (angleDelta 120) scrolls 120 pixels toward the top of the contents.
  scrollBy(0, -e->angleDelta().y());
  e->accept();
}

void MatrixUI::fixRow(int &row, int y) const {
  // rowAt gives -1 outside the rows. A point above the rows maps to the first row and any other
  // such point maps to the last one. Example with 10 rows: y = -5 gives 0, and y past the last row
  // gives 9. With no rows the result stays -1.
  if (row == -1) row = y < 0 ? 0 : numRows() - 1;
}

void MatrixUI::fixCol(int &col, int x) const {
  if (col == -1) col = x < 0 ? 0 : numCols() - 1;
}

void MatrixUI::anchorSelection(int row, int col) {
  if (isRowSelection()) {
    // The row's selection is added without a signal; the callers send selectionChanged themselves.
    appendRowSelection(row, false);
    return;
  }
  activeSelection = new MatrixSelection;
  selectionList.append(activeSelection);
  activeSelection->init(row, col);
}

void MatrixUI::contentsMousePressEvent(QMouseEvent *e) {
  clearOnRelease = false;
  if (isEditing()) {
    // A press on the edited cell is left to the editor. A press anywhere else commits the edit
    // first.
    if (cellGeometry(editingRow, editingCol).contains(e->pos())) {
      e->ignore();
      return;
    }
    endEdit(editingRow, editingCol, true, editMode != Editing);
  }
  d->forwardMouseRelease = false;
  int tmpRow = rowAt(e->pos().y());
  int tmpCol = columnAt(e->pos().x());
  fixRow(tmpRow, e->pos().y());
  fixCol(tmpCol, e->pos().x());
  pressRow = tmpRow;
  pressCol = tmpCol;

  // A drag can start only from a selected cell or the current cell; contentsMouseMoveEvent checks
  // this origin.
  if (isSelected(tmpRow, tmpCol, false) || (tmpRow == curRow && tmpCol == curCol)) {
    dragOriginRow = tmpRow;
    dragOriginCol = tmpCol;
    dragOriginPos = e->pos();
  } else {
    dragOriginRow = -1;
    dragOriginCol = -1;
  }

  MatrixItem *itm = item(tmpRow, tmpCol);
  // A disabled item changes neither the current cell nor the selection, but pressed is still sent.
  if (!itm || itm->isEnabled()) {
    const int oldRow = curRow;
    const int oldCol = curCol;
    if (e->modifiers() & Qt::ShiftModifier) {
      // Selections are updated through setCurrentCell only in SingleRow mode, which this Shift
      // branch does not extend.
      setCurrentCell(tmpRow, tmpCol, selMode == SingleRow, true);
      if (selMode != NoSelection && selMode != SingleRow && inGrid(tmpRow, tmpCol)) {
        bool justCreated = false;
        if (!activeSelection) {
          justCreated = true;
          activeSelection = new MatrixSelection;
          selectionList.append(activeSelection);
          if (isRowSelection())
            activeSelection->init(oldRow < 0 ? 0 : oldRow, 0);
          else
            activeSelection->init(oldRow, oldCol);
        }
        MatrixSelection oldSel = *activeSelection;
        activeSelection->expandTo(tmpRow, isRowSelection() ? numCols() - 1 : tmpCol);
        repaintSelections(justCreated ? nullptr : &oldSel, activeSelection);
        emit selectionChanged();
      }
    } else if (e->modifiers() & Qt::ControlModifier) {
      setCurrentCell(tmpRow, tmpCol, false, true);
      if (selMode != NoSelection) {
        const bool wasSelected = isSelected(tmpRow, tmpCol, false);
        // Single mode keeps one selection. In SingleRow mode, Ctrl on an unselected row replaces
        // the selection, while Ctrl on an already selected row leaves it alone.
        if (selMode == Single || (selMode == SingleRow && !wasSelected)) clearSelection();
        if (!(selMode == SingleRow && wasSelected) && inGrid(tmpRow, tmpCol)) {
          if (isRowSelection())
            appendRowSelection(tmpRow, true);
          else
            addSelection(MatrixSelection(tmpRow, tmpCol, tmpRow, tmpCol));
        }
      }
    } else {
      setCurrentCell(tmpRow, tmpCol, false, true);
      QWidget *w = cellWidget(tmpRow, tmpCol);
      // A combo box or button in a WhenCurrent cell gets the press mapped into its own
      // coordinates. The matching release is forwarded later, in contentsMouseReleaseEvent.
      if (itm && itm->editType() == MatrixItem::WhenCurrent && w &&
          (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w))) {
        QMouseEvent ev(e->type(), w->mapFrom(viewport(), contentsToViewport(e->pos())),
                       e->button(), e->buttons(), e->modifiers());
        QApplication::sendEvent(w, &ev);
        d->forwardMouseRelease = true;
      }
      if (isSelected(tmpRow, tmpCol, false)) {
        // A press inside the selection defers clearing to the release or the first move, so a drag
        // can start from the selection.
        clearOnRelease = true;
      } else {
        const bool b = signalsBlocked();
        // The clear is silent so that one selectionChanged follows the new anchor. In NoSelection
        // mode clearSelection may send its own.
        if (selMode != NoSelection) blockSignals(true);
        clearSelection();
        blockSignals(b);
        if (selMode != NoSelection && inGrid(tmpRow, tmpCol)) {
          anchorSelection(tmpRow, tmpCol);
          emit selectionChanged();
        }
      }
    }
  }
  emit pressed(tmpRow, tmpCol, e->button(), e->pos());
}

void MatrixUI::contentsMouseMoveEvent(QMouseEvent *e) {
  // Moves with no button held are hover and are ignored.
  if (!(e->buttons() & (Qt::LeftButton | Qt::MiddleButton | Qt::RightButton))) return;
  int tmpRow = rowAt(e->pos().y());
  int tmpCol = columnAt(e->pos().x());
  fixRow(tmpRow, e->pos().y());
  fixCol(tmpCol, e->pos().x());
  // While a drag origin is set, the selection is never changed. startDrag does nothing here unless
  // a subclass overrides it.
  if (dragEnabled_ && dragOriginRow != -1 && dragOriginCol != -1) {
    if ((e->pos() - dragOriginPos).manhattanLength() > QApplication::startDragDistance())
      startDrag();
    return;
  }
  if (selMode == MultiRow && (e->modifiers() & Qt::ControlModifier)) clearOnRelease = false;
  // A drag that starts inside the old selection replaces it with a new one anchored at the cell
  // under the pointer.
  if (clearOnRelease) {
    clearSelection();
    if (selMode != NoSelection && inGrid(tmpRow, tmpCol)) {
      activeSelection = new MatrixSelection;
      selectionList.append(activeSelection);
      activeSelection->init(tmpRow, isRowSelection() ? 0 : tmpCol);
      emit selectionChanged();
    }
    clearOnRelease = false;
  }
  // The pointer is kept in viewport coordinates for doAutoScroll, which runs once now and then on
  // the timer.
  d->dragPointerPos = contentsToViewport(e->pos());
  dragScrollTimer->stop();
  doAutoScroll();
}

void MatrixUI::doAutoScroll() {
  const QPoint pos = d->dragPointerPos;
  const bool outside =
      pos.x() < 0 || pos.x() > visibleWidth() || pos.y() < 0 || pos.y() > visibleHeight();
  const QPoint cp = viewportToContents(pos);
  int tmpRow = curRow;
  int tmpCol = curCol;
  // Outside the view the target steps one cell per tick toward the pointer. Example: pointer below
  // the view with curRow 7 gives 8, then 9 on the next tick, and so on until the last row, where
  // the clamp below holds it.
  if (pos.y() < 0)
    --tmpRow;
  else if (pos.y() > visibleHeight())
    ++tmpRow;
  else {
    tmpRow = rowAt(cp.y());
    fixRow(tmpRow, cp.y());
  }
  if (pos.x() < 0)
    --tmpCol;
  else if (pos.x() > visibleWidth())
    ++tmpCol;
  else {
    tmpCol = columnAt(cp.x());
    fixCol(tmpCol, cp.x());
  }
  if (tmpRow < 0 || tmpRow >= numRows()) tmpRow = curRow;
  if (tmpCol < 0 || tmpCol >= numCols()) tmpCol = curCol;
  ensureCellVisible(tmpRow, tmpCol);

  if (activeSelection && selMode != NoSelection) {
    const MatrixSelection oldSel = *activeSelection;
    bool useOld = true;
    // SingleRow expands only within the current selected row; moving to another row replaces the
    // selection with that row.
    if (selMode != SingleRow) {
      activeSelection->expandTo(tmpRow, selMode == MultiRow ? numCols() - 1 : tmpCol);
    } else if (tmpRow == curRow && isSelected(tmpRow, tmpCol, false)) {
      activeSelection->expandTo(tmpRow, numCols() - 1);
    } else {
      clearSelection();
      useOld = false;
      appendRowSelection(tmpRow, false);
    }
    setCurrentCell(tmpRow, tmpCol, false, true);
    // selectionChanged is sent only when the selection really differs.
    if (activeSelection && (!useOld || oldSel != *activeSelection)) {
      if (useOld) repaintSelections(const_cast<MatrixSelection *>(&oldSel), activeSelection);
      emit selectionChanged();
    }
  } else {
    setCurrentCell(tmpRow, tmpCol, false, true);
  }
  // The timer keeps scrolling every 100 ms for as long as the pointer stays outside the view.
  if (outside) dragScrollTimer->start(100);
}

void MatrixUI::contentsMouseReleaseEvent(QMouseEvent *e) {
  // clicked is sent for any button, but only when the current cell is still the pressed one.
  if (pressRow == curRow && pressCol == curCol)
    emit clicked(curRow, curCol, e->button(), e->pos());
  if (e->button() != Qt::LeftButton) return;
  // A press inside the selection followed by no drag replaces the selection with one anchored at
  // the release cell.
  if (clearOnRelease) {
    clearSelection();
    if (selMode != NoSelection) {
      int r = rowAt(e->pos().y());
      int c = columnAt(e->pos().x());
      fixRow(r, e->pos().y());
      fixCol(c, e->pos().x());
      if (inGrid(r, c)) anchorSelection(r, c);
    }
    emit selectionChanged();
    clearOnRelease = false;
  }
  dragScrollTimer->stop();
  if (d->forwardMouseRelease) {
    d->forwardMouseRelease = false;
    int r = rowAt(e->pos().y());
    int c = columnAt(e->pos().x());
    MatrixItem *itm = item(r, c);
    QWidget *w = cellWidget(r, c);
    if (r == pressRow && c == pressCol && itm && itm->editType() == MatrixItem::WhenCurrent && w) {
      QMouseEvent ev(e->type(), w->mapFrom(viewport(), contentsToViewport(e->pos())), e->button(),
                     e->buttons(), e->modifiers());
      // WA_NoMousePropagation stops the widget from passing the forwarded release up to the grid
      // again.
      w->setAttribute(Qt::WA_NoMousePropagation, true);
      QApplication::sendEvent(w, &ev);
      w->setAttribute(Qt::WA_NoMousePropagation, false);
    }
  }
}

void MatrixUI::contentsMouseDoubleClickEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  // Row selections survive a double click; other selections are cleared.
  if (!isRowSelection()) clearSelection();
  const int tmpRow = rowAt(e->pos().y());
  const int tmpCol = columnAt(e->pos().x());
  MatrixItem *itm = item(tmpRow, tmpCol);
  if (itm && !itm->isEnabled()) return;
  if (tmpRow != -1 && tmpCol != -1) {
    // A double click edits starting from the cell's content. doubleClicked is sent even for -1
    // positions outside the cells.
    if (beginEdit(tmpRow, tmpCol, false)) setEditMode(Editing, tmpRow, tmpCol);
  }
  emit doubleClicked(tmpRow, tmpCol, e->button(), e->pos());
}

void MatrixUI::contentsContextMenuEvent(QContextMenuEvent *e) {
  // With no receiver connected, the event is ignored so that default or parent handling applies.
  if (!isSignalConnected(QMetaMethod::fromSignal(&MatrixUI::contextMenuRequested))) {
    e->ignore();
    return;
  }
  if (e->reason() == QContextMenuEvent::Keyboard) {
    // A keyboard request places the menu at the centre of the current cell in global coordinates.
    // A mouse request uses the cell under the pointer, which can be -1.
    const QRect r = cellGeometry(curRow, curCol);
    const QPoint centre = contentsToViewport(r.center());
    emit contextMenuRequested(curRow, curCol, viewport()->mapToGlobal(centre));
  } else {
    emit contextMenuRequested(rowAt(e->pos().y()), columnAt(e->pos().x()), e->globalPos());
  }
}

// ---------------------------------------------------------------------------
// Drag and drop

void MatrixUI::contentsDragEnterEvent(QDragEnterEvent *e) {
  // The current cell follows the pointer during a drag as feedback, and is restored on leave or
  // drop.
  savedCurrentRow = curRow;
  savedCurrentCol = curCol;
  contentsDragMoveEvent(e);
}

void MatrixUI::contentsDragMoveEvent(QDragMoveEvent *e) {
  int tmpRow = rowAt(e->pos().y());
  int tmpCol = columnAt(e->pos().x());
  fixRow(tmpRow, e->pos().y());
  fixCol(tmpCol, e->pos().x());
  // When the drag comes from the current cell's own widget, the current cell is kept still. Every
  // drag is accepted.
  if (e->source() != cellWidget(curRow, curCol)) setCurrentCell(tmpRow, tmpCol, false, true);
  e->accept();
}

void MatrixUI::contentsDragLeaveEvent(QDragLeaveEvent *) {
  setCurrentCell(savedCurrentRow, savedCurrentCol, false, true);
}

void MatrixUI::contentsDropEvent(QDropEvent *e) {
  // The current cell is restored before the signal; receivers read the drop position from e.
  setCurrentCell(savedCurrentRow, savedCurrentCol, false, true);
  emit dropped(e);
}

QVariant MatrixUI::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Gives the current cell in widget coordinates: the contents position, less the scroll offset,
  // plus the header margins.
  if (query == Qt::ImCursorRectangle) {
    return QRect(columnPos(curCol) - contentsX() + leftMargin(),
                 rowPos(curRow) - contentsY() + topMargin(), columnWidth(curCol),
                 rowHeight(curRow));
  }
  return ScrollView::inputMethodQuery(query);
}
