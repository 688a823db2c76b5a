// The grid's row and column headers: section states, selecting whole rows or
// columns with the mouse, guide lines while resizing, fitting on a double
// click, replaying moves as swaps, stretching and the size cache.

#include "widgets/matrixheader.h"

#include "widgets/matrixui.h"
#include "widgets/matrixui_p.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>

#include <algorithm>

// Both per-section arrays start with one entry per section (Normal state, not stretchable);
// addLabel, addSections, removeLabel and removeSections keep them the same length as the bar.
MatrixHeader::MatrixHeader(int count, MatrixUI *table, QWidget *parent, const char *name)
    : HeaderBar(count, Qt::Horizontal, parent, name),
      sectionStates(count, Normal),
      stretchFlags(count, false),
      grid(table) {
  // Single-shot timer for auto-scrolling during a drag selection: doAutoScroll restarts it every
  // 100 ms, and mouseReleaseEvent stops it.
  headerScrollTimer = new QTimer(this);
  headerScrollTimer->setSingleShot(true);
  connect(headerScrollTimer, &QTimer::timeout, this, &MatrixHeader::doAutoScroll);

  // The two guide lines belong to the grid's viewport, not to the header, so they can be drawn
  // across the cells; they stay hidden until sectionWidthChanged places them.
  guideLine1 = new QWidget(grid->viewport());
  guideLine1->setObjectName(QStringLiteral("qt_line1"));
  guideLine2 = new QWidget(grid->viewport());
  guideLine2->setObjectName(QStringLiteral("qt_line2"));
  for (QWidget *line : {guideLine1, guideLine2}) {
    line->setAutoFillBackground(true);
    // With auto-fill and the Text role, each one-pixel-thick widget appears as a solid line in the
    // text colour.
    line->setBackgroundRole(QPalette::Text);
    line->hide();
    grid->addChild(line, 0, 0);
  }

  // Resizing a section shows the guide lines, and a drag-move is replayed as swaps, because the
  // bar itself only reports moves.
  connect(this, &HeaderBar::sizeChange, this, &MatrixHeader::sectionWidthChanged);
  connect(this, &HeaderBar::indexChange, this, &MatrixHeader::indexChanged);

  // resizeEvent starts this timer with 0 ms so the stretch runs once, after the resize has been
  // processed; updateStretches then starts the widget timer with 100 ms.
  stretchLayoutTimer = new QTimer(this);
  stretchLayoutTimer->setSingleShot(true);
  connect(stretchLayoutTimer, &QTimer::timeout, this, &MatrixHeader::updateStretches);
  widgetLayoutTimer = new QTimer(this);
  widgetLayoutTimer->setSingleShot(true);
  connect(widgetLayoutTimer, &QTimer::timeout, this, &MatrixHeader::updateWidgetStretches);
}

MatrixHeader::~MatrixHeader() = default;

// True for a column header while the grid selects whole rows; such a header ignores section
// states, bold fonts and the selected look.
bool MatrixHeader::inRowModeColumnHeader() const {
  const auto m = grid->selectionMode();
  return orientation() == Qt::Horizontal && (m == MatrixUI::SingleRow || m == MatrixUI::MultiRow);
}

// Hidden state comes from the grid, read by row or by column according to the orientation.
bool MatrixHeader::isSectionHidden(int section) const {
  return orientation() == Qt::Horizontal ? grid->isColumnHidden(section)
                                         : grid->isRowHidden(section);
}

// ---------------------------------------------------------------------------
// Sections and labels

void MatrixHeader::addLabel(const QString &s, int size) {
  // The base appends the section first; resizeArrays then grows the state arrays to match the new
  // count.
  HeaderBar::addLabel(s, size);
  resizeArrays(count());
}

void MatrixHeader::addSections(int n, int size) {
  appendSections(n, size);
  resizeArrays(count());
}

// The state arrays are shortened only where they hold that index, so a shorter array is never
// indexed past its end.
void MatrixHeader::removeLabel(int section) {
  if (section < 0 || section >= count()) return;
  HeaderBar::removeLabel(section);
  if (section < sectionStates.size()) sectionStates.remove(section);
  if (section < stretchFlags.size()) stretchFlags.remove(section);
}

// The count is clamped at zero: with 5 sections and n = 8, truncate(0) removes them all.
void MatrixHeader::removeSections(int n) {
  truncate(std::max(0, count() - n));
  resizeArrays(count());
}

// Growing fills the new entries with Normal and not stretchable; shrinking drops the trailing
// entries.
void MatrixHeader::resizeArrays(int n) {
  const int old = sectionStates.size();
  sectionStates.resize(n);
  stretchFlags.resize(n);
  for (int i = old; i < n; ++i) {
    sectionStates[i] = Normal;
    stretchFlags[i] = false;
  }
}

// A new label can change the header's size hint, so listeners are told and the grid margin is
// checked again.
void MatrixHeader::setLabel(int section, const QString &s, int size) {
  HeaderBar::setLabel(section, s, size);
  emit sectionSizeChanged(section);
  compareMargin();
}

void MatrixHeader::setLabel(int section, const QIcon &icon, const QString &s, int size) {
  HeaderBar::setLabel(section, icon, s, size);
  emit sectionSizeChanged(section);
  compareMargin();
}

// The margin is only ever grown, and only while it is non-zero and smaller than the header's size
// hint.
void MatrixHeader::compareMargin() {
  if (orientation() == Qt::Horizontal) {
    const int h = sizeHint().height();
    if (h != height() && grid->topMargin() != 0 && grid->topMargin() < h) grid->setTopMargin(h);
  } else {
    const int w = sizeHint().width();
    const int m =
        grid->layoutDirection() == Qt::RightToLeft ? grid->rightMargin() : grid->leftMargin();
    if (w != width() && m != 0 && m < w) grid->setLeftMargin(w);
  }
}

// Only the first min(count, labels.size()) sections get labels: with 3 sections and 5 labels, n =
// 3.
void MatrixHeader::setLabels(const QStringList &labels) {
  const int n = std::min(count(), static_cast<int>(labels.size()));
  if (n == 0) return;
  const bool upd = updatesEnabled();
  if (upd) setUpdatesEnabled(false);
  // All labels except the last go through the base class with painting off; the last one goes
  // through the overriding setLabel, so compareMargin runs once for the whole batch.
  for (int i = 0; i < n - 1; ++i) {
    HeaderBar::setLabel(i, labels[i]);
    emit sectionSizeChanged(i);
  }
  if (upd) setUpdatesEnabled(true);
  setLabel(n - 1, labels[n - 1]);
}

void MatrixHeader::swapSections(int section1, int section2, bool swapTable) {
  if (section1 < 0 || section2 < 0 || section1 >= count() || section2 >= count()) return;
  // The grid refuses to split a spanning item; the labels and sizes then
  // stay with their cells.
  const bool rows = orientation() == Qt::Vertical;
  if (swapTable && grid->swapSplitsSpan(section1, section2, rows)) return;
  // Raw labels, so that a section without a label of its own keeps showing
  // its own number where it goes.
  const QString l1 = rawLabel(section1);
  const QString l2 = rawLabel(section2);
  const QIcon i1 = iconSet(section1);
  const QIcon i2 = iconSet(section2);
  // Labels and icons are exchanged only if at least one of the two sections has a raw label or an
  // icon.
  if (!l1.isNull() || !l2.isNull() || !i1.isNull() || !i2.isNull()) {
    setRawLabel(section1, l2, i2);
    setRawLabel(section2, l1, i1);
  }
  const int s1 = sectionSize(section1);
  const int s2 = sectionSize(section2);
  // Sizes are exchanged only when they differ; resizing shifts the later positions, so the cache
  // is reloaded.
  if (s1 != s2) {
    resizeSection(section1, s2);
    resizeSection(section2, s1);
    if (cacheOn) refreshCache();
  }
  // Only with swapTable are the grid's cells exchanged too; otherwise just the header's labels and
  // sizes move.
  if (swapTable) {
    if (rows)
      grid->swapRows(section1, section2);
    else
      grid->swapColumns(section1, section2);
  }
}

// ---------------------------------------------------------------------------
// Section states and painting

void MatrixHeader::setSectionState(int s, SectionState state) {
  // Ignored in a row-mode column header, for an index out of range or an unchanged state;
  // otherwise only that section's rectangle is repainted.
  if (inRowModeColumnHeader()) return;
  if (s < 0 || s >= sectionStates.size() || sectionStates[s] == state) return;
  sectionStates[s] = state;
  if (updatesEnabled()) update(sectionRect(s));
}

void MatrixHeader::setSectionStateToAll(SectionState state) {
  if (inRowModeColumnHeader()) return;
  // States are stored as ints. Nothing is repainted here, so the caller must call update.
  std::fill(sectionStates.begin(), sectionStates.end(), int(state));
}

MatrixHeader::SectionState MatrixHeader::sectionState(int s) const {
  // An index out of range reads as Normal.
  if (s < 0 || s >= sectionStates.size()) return Normal;
  return SectionState(sectionStates[s]);
}

// This snapshot lets updateSelections restore the sections that fall outside the dragged range.
void MatrixHeader::saveStates() { savedStates = sectionStates; }

void MatrixHeader::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::ButtonText));
  const QRect r = e->rect();
  const bool horizontal = orientation() == Qt::Horizontal;
  // The exposed rectangle is turned into section coordinates by adding the scroll offset.
  const int start = (horizontal ? r.left() : r.top()) + offset();
  const int stop = (horizontal ? r.right() : r.bottom()) + offset();
  int s = sectionAt(start);
  if (s < 0) {
    // A start before the first section begins painting at section 0; a start past the last
    // section, or an empty bar, paints nothing.
    if (start >= 0 || count() == 0) return;
    s = 0;
  }
  const bool noBold = inRowModeColumnHeader();
  const QFont normal = font();
  QFont bold = normal;
  bold.setBold(true);
  // Painting stops at the first section that begins after the exposed end. Bold and Selected
  // sections use a bold font, except in a row-mode column header.
  for (; s < count() && sectionPos(s) <= stop; ++s) {
    const SectionState st = sectionState(s);
    p.setFont(!noBold && (st == Bold || st == Selected) ? bold : normal);
    paintSection(&p, s, sectionRect(s));
  }
}

void MatrixHeader::paintSection(QPainter *p, int index, const QRect &fr) {
  // Zero-size sections are skipped altogether.
  if (sectionSize(index) <= 0) return;
  if (sectionState(index) != Selected || inRowModeColumnHeader()) {
    HeaderBar::paintSection(p, index, fr);
    return;
  }
  // Selected sections are drawn here with their own style state: sunken when clicks are enabled,
  // and also On while no button is held, so the section looks pressed; raised when clicks are
  // disabled.
  QStyleOptionHeader opt;
  initSectionOption(&opt, index, fr);
  opt.state |= QStyle::State_Off;
  if (isClickEnabled()) {
    opt.state |= QStyle::State_Sunken;
    if (!buttonDown) opt.state |= QStyle::State_On;
  } else {
    opt.state |= QStyle::State_Raised;
  }
  style()->drawControl(QStyle::CE_Header, &opt, p, this);
}

// ---------------------------------------------------------------------------
// Selecting rows or columns

void MatrixHeader::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) {
    HeaderBar::mousePressEvent(e);
    return;
  }
  // The base handler runs first, so isResizing then tells whether the press landed on a resize
  // handle.
  HeaderBar::mousePressEvent(e);
  buttonDown = true;
  pressPosition = along(e->pos());
  // The drag anchor is kept only for a Shift-press while the grid has a current selection, so
  // Shift extends from the old start.
  if (!(e->modifiers() & Qt::ShiftModifier) || grid->currentSelection() == -1) dragStartPos = -1;
  // The size cache stays on from press to release.
  setCacheEnabled(true);
  lastResizedSection = -1;
  pressedOnHandle = isResizing();
  // Selection starts only for a press on a section that is not on a resize handle.
  if (!pressedOnHandle && sectionAt(pressPosition + offset()) != -1) trackSelection(e);
}

void MatrixHeader::mouseMoveEvent(QMouseEvent *e) {
  const bool movingAllowed = orientation() == Qt::Vertical ? grid->rowMovingEnabled()
                                                           : grid->columnMovingEnabled();
  // Tracking needs the left button alone and no resize in progress; Ctrl is left to the base
  // handler when moving is allowed. trackSelection returns true on every path, so while tracking
  // the base move handler is skipped.
  if (buttonDown && e->buttons() == Qt::LeftButton && !isResizing() &&
      !((e->modifiers() & Qt::ControlModifier) && movingAllowed)) {
    if (trackSelection(e)) return;
  }
  HeaderBar::mouseMoveEvent(e);
}

bool MatrixHeader::trackSelection(QMouseEvent *e) {
  // p is in section coordinates, whereas along alone gives bar coordinates.
  const int p = along(e->pos()) + offset();
  const MatrixUI::SelectionMode m = grid->selectionMode();
  const bool vertical = orientation() == Qt::Vertical;
  // In row modes a column header does nothing, and SingleRow on a row header only moves the
  // current cell; MultiRow on a row header goes on like the other modes.
  if (m == MatrixUI::SingleRow || m == MatrixUI::MultiRow) {
    if (!vertical) return true;
    if (m == MatrixUI::SingleRow) {
      const int s = sectionAt(p);
      if (s != -1) grid->setCurrentCell(s, grid->currentColumn());
      return true;
    }
  }

  // dragStartPos of -1 marks the first tracked event of a drag.
  if (dragStartPos == -1) {
    const bool extend = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Without Shift or Ctrl, or in a single mode, the old selection is cleared with the grid's
    // signals blocked, so the clearing emits nothing.
    if (!extend || m == MatrixUI::Single || m == MatrixUI::SingleRow) {
      const bool blocked = grid->blockSignals(true);
      grid->clearSelection();
      grid->blockSignals(blocked);
      dragStartPos = p;
    }
    saveStates();
    const int s = sectionAt(p);
    if (m != MatrixUI::NoSelection && s != -1) {
      dragStartPos = p;
      // A row or column that is already fully selected gets no new selection.
      const bool full = vertical ? grid->isRowSelected(s, true) : grid->isColumnSelected(s, true);
      MatrixSelection *sel = nullptr;
      if (!full) {
        // The new selection spans the whole row or column; the grid's selection list holds it, and
        // it becomes the active one.
        sel = new MatrixSelection;
        if (vertical) {
          sel->init(s, 0);
          sel->expandTo(s, grid->numCols() - 1);
        } else {
          sel->init(0, s);
          sel->expandTo(grid->numRows() - 1, s);
        }
        grid->selectionList.append(sel);
        grid->activeSelection = sel;
        emit grid->selectionChanged();
      }
      if (vertical)
        grid->setCurrentCell(s, 0, false, true);
      else
        grid->setCurrentCell(0, s, false, true);
      if (vertical ? grid->isRowSelected(s, true) : grid->isColumnSelected(s, true))
        setSectionState(s, Selected);
      if (sel) grid->repaintSelections(nullptr, sel, !vertical, vertical);
    }
    // The drag end moves only while the pointer is over a section, so it always names a real
    // section.
    if (sectionAt(p) != -1) dragEndPos = p;
    return true;
  }

  if (sectionAt(p) != -1) dragEndPos = p;
  if (m == MatrixUI::NoSelection) return true;
  updateSelections();
  const int a = along(e->pos());
  // Auto-scroll starts when the pointer leaves the bar along its own axis.
  if (a < 0 || a > length()) {
    doAutoScroll();
  }
  return true;
}

void MatrixHeader::updateSelections() {
  if (grid->selectionMode() == MatrixUI::NoSelection || inRowModeColumnHeader()) return;
  // Dragging from section 5 back to section 2 marks sections 2 to 5 as Selected; the others take
  // back their saved state, or Normal when none was saved.
  const int a = sectionAt(dragStartPos);
  const int b = sectionAt(dragEndPos);
  if (a == -1 || b == -1) return;
  const int start = std::min(a, b);
  const int end = std::max(a, b);
  for (int i = 0; i < sectionStates.size(); ++i) {
    if (i >= start && i <= end)
      sectionStates[i] = Selected;
    else
      sectionStates[i] = i < savedStates.size() ? savedStates[i] : int(Normal);
  }
  update();
  MatrixSelection *act = grid->activeSelection;
  // An anchored active selection is expanded to the end section over its full width; the copy
  // taken before the change lets the grid repaint the difference.
  if (act && act->isAnchored()) {
    const MatrixSelection oldSel = *act;
    MatrixSelection old = oldSel;
    const bool vertical = orientation() == Qt::Vertical;
    if (vertical)
      act->expandTo(b, grid->numCols() - 1);
    else
      act->expandTo(grid->numRows() - 1, b);
    grid->repaintSelections(&old, act, !vertical, vertical);
    emit grid->selectionChanged();
  }
}

void MatrixHeader::doAutoScroll() {
  // The pointer position is read at timeout, since no mouse event comes with it.
  const QPoint pos = mapFromGlobal(QCursor::pos());
  const int p = along(pos) + offset();
  if (sectionAt(p) != -1) dragEndPos = p;
  if (orientation() == Qt::Horizontal)
    grid->ensureVisible(dragEndPos, grid->contentsY());
  else
    grid->ensureVisible(grid->contentsX(), dragEndPos);
  updateSelections();
  // The timer restarts itself every 100 ms until mouseReleaseEvent stops it.
  headerScrollTimer->start(100);
}

void MatrixHeader::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) {
    HeaderBar::mouseReleaseEvent(e);
    return;
  }
  // Stopping the timer first ends auto-scrolling before the drag state is cleared.
  headerScrollTimer->stop();
  buttonDown = false;
  setCacheEnabled(false);
  HeaderBar::mouseReleaseEvent(e);
  guideLine1->hide();
  guideLine2->hide();
  // A resize made during the press is reported once, here, for the last resized section, and the
  // stretches are laid out again.
  if (lastResizedSection != -1) {
    const int s = lastResizedSection;
    lastResizedSection = -1;
    emit sectionSizeChanged(s);
    updateStretches();
  }
  update();
}

// ---------------------------------------------------------------------------
// Resizing and fitting

void MatrixHeader::sectionWidthChanged(int col, int, int) {
  // The two lines mark the section's leading and trailing edges, one pixel before each: a column
  // at 100 with size 50 gets lines at x 99 and 149, spanning the visible height from contentsY.
  lastResizedSection = col;
  if (orientation() == Qt::Horizontal) {
    grid->moveChild(guideLine1, sectionPos(col) - 1, grid->contentsY());
    guideLine1->resize(1, grid->visibleHeight());
    grid->moveChild(guideLine2, sectionPos(col) + sectionSize(col) - 1, grid->contentsY());
    guideLine2->resize(1, grid->visibleHeight());
  } else {
    grid->moveChild(guideLine1, grid->contentsX(), sectionPos(col) - 1);
    guideLine1->resize(grid->visibleWidth(), 1);
    grid->moveChild(guideLine2, grid->contentsX(), sectionPos(col) + sectionSize(col) - 1);
    guideLine2->resize(grid->visibleWidth(), 1);
  }
  guideLine1->show();
  guideLine2->show();
  guideLine1->raise();
  guideLine2->raise();
}

void MatrixHeader::mouseDoubleClickEvent(QMouseEvent *e) {
  // Only a double click that began on a resize handle fits a section.
  if (e->button() != Qt::LeftButton || !pressedOnHandle) return;
  // The section whose trailing edge was double-clicked; past the last
  // section that is the last one.
  const int section = handleAt(e->pos());
  if (section < 0) return;
  const bool horizontal = orientation() == Qt::Horizontal;
  const int oldSize = sectionSize(section);
  if (horizontal)
    grid->adjustColumn(section);
  else
    grid->adjustRow(section);
  const int newSize = sectionSize(section);
  // sizeChange is emitted by hand so that a fitted size gets the same handling as a dragged one.
  if (oldSize != newSize) emit sizeChange(section, oldSize, newSize);
  // Every selected row or column with a non-zero size is fitted as well, the double-clicked one
  // again if it is selected.
  const int n = horizontal ? grid->numCols() : grid->numRows();
  for (int i = 0; i < n; ++i) {
    const bool touched = horizontal ? grid->isColumnSelected(i) : grid->isRowSelected(i);
    if (touched && sectionSize(i) != 0) {
      if (horizontal)
        grid->adjustColumn(i);
      else
        grid->adjustRow(i);
    }
  }
}

// ---------------------------------------------------------------------------
// Moving sections

void MatrixHeader::indexChanged(int, int oldIdx, int newIdx) {
  // The bar never reorders its sections itself; the move is carried out as
  // neighbour swaps, so that only labels, sizes and cells travel. A move
  // that would carry part of a spanning item away is not made at all.
  if (grid->moveSplitsSpan(std::min(oldIdx, newIdx), std::max(oldIdx, newIdx),
                           orientation() == Qt::Vertical))
    return;
  // A move from index 1 to 4 swaps (1,2), (2,3), (3,4): section 1's content ends at 4 and sections
  // 2 to 4 each shift back by one.
  if (newIdx > oldIdx) {
    for (int i = oldIdx; i < newIdx; ++i) swapSections(i, i + 1);
  } else {
    for (int i = oldIdx; i > newIdx; --i) swapSections(i, i - 1);
  }
  grid->updateContents();
}

// ---------------------------------------------------------------------------
// Stretching

void MatrixHeader::setSectionStretchable(int s, bool b) {
  if (s < 0 || s >= stretchFlags.size() || stretchFlags[s] == b) return;
  stretchFlags[s] = b;
  // anyStretchFlag is never cleared in this code, even when the last stretchable section is turned
  // off.
  if (b) anyStretchFlag = true;
  updateStretchCount();
}

bool MatrixHeader::isSectionStretchable(int s) const {
  return s >= 0 && s < stretchFlags.size() && stretchFlags[s];
}

void MatrixHeader::updateStretchCount() {
  numStretches = 0;
  // Counted on every change of the grid's shape: most grids have no
  // stretchable section at all, and a long one must not pay per row.
  if (!anyStretchFlag) return;
  // Hidden stretchable sections are not counted, so they get no share of the free space.
  for (int i = 0; i < stretchFlags.size(); ++i)
    if (stretchFlags[i] && !isSectionHidden(i)) ++numStretches;
}

void MatrixHeader::resizeEvent(QResizeEvent *e) {
  // Pending layouts are cancelled so that a run of resizes ends in a single stretch.
  stretchLayoutTimer->stop();
  widgetLayoutTimer->stop();
  HeaderBar::resizeEvent(e);
  if (numStretches) stretchLayoutTimer->start(0);
}

void MatrixHeader::updateStretches() {
  const int n = count();
  if (numStretches == 0 || n == 0) return;
  const int len = length();
  // Nothing changes when the last section already ends exactly at the bar's length.
  if (sectionPos(n - 1) + sectionSize(n - 1) == len) return;
  // Signals are blocked so these resizes neither show guide lines nor mark a last resized section.
  const bool blocked = blockSignals(true);
  // Free space is the unused length plus the sizes of all visible stretchable sections, split
  // evenly: length 500, sections ending at 400, stretchables of 100 and 50 give (100 + 150) / 2 =
  // 125 each.
  int free = len - (sectionPos(n - 1) + sectionSize(n - 1));
  for (int i = 0; i < n; ++i)
    if (isSectionStretchable(i) && !isSectionHidden(i)) free += sectionSize(i);
  free /= numStretches;
  for (int i = 0; i < n; ++i) {
    if (!isSectionStretchable(i) || isSectionHidden(i)) continue;
    // A stretchable last section that would stop short of the end takes the rest, which absorbs
    // the remainder of the division; every other share is at least 20.
    if (i == n - 1 && sectionPos(i) + free < len)
      resizeSection(i, len - sectionPos(i));
    else
      resizeSection(i, std::max(20, free));
  }
  blockSignals(blocked);
  grid->updateContents();
  widgetLayoutTimer->start(100);
}

void MatrixHeader::updateWidgetStretches() {
  // Runs 100 ms after a stretch, so cell widgets are moved once, after the sizes have settled.
  grid->finishContentsResize();
  if (orientation() == Qt::Horizontal) {
    for (int i = 0; i < count(); ++i) grid->updateColWidgets(i);
  } else {
    for (int i = 0; i < count(); ++i) grid->updateRowWidgets(i);
  }
}

// ---------------------------------------------------------------------------
// Size cache

void MatrixHeader::setCacheEnabled(bool b) {
  // Enabling takes a fresh snapshot; disabling sends every cached lookup back to the live values.
  if (cacheOn == b) return;
  cacheOn = b;
  if (b) refreshCache();
}

void MatrixHeader::refreshCache() {
  if (!cacheOn) return;
  const int n = count();
  cachedSizes.resize(n);
  cachedPositions.resize(n);
  for (int i = 0; i < n; ++i) {
    cachedSizes[i] = sectionSize(i);
    cachedPositions[i] = sectionPos(i);
  }
}

int MatrixHeader::cachedSectionSize(int section) const {
  // An index out of range gives -1; outside the cache, or past its length, the live value is
  // returned.
  if (section < 0 || section >= count()) return -1;
  if (cacheOn && section < cachedSizes.size()) return cachedSizes[section];
  return sectionSize(section);
}

int MatrixHeader::cachedSectionPos(int section) const {
  if (section < 0 || section >= count()) return -1;
  if (cacheOn && section < cachedPositions.size()) return cachedPositions[section];
  return sectionPos(section);
}

int MatrixHeader::cachedSectionAt(int pos) const {
  // A cache whose length differs from the count is stale, so the live lookup is used.
  if (!cacheOn || cachedPositions.size() != count()) return sectionAt(pos);
  const int n = cachedPositions.size();
  if (n == 0 || pos > cachedPositions[n - 1] + cachedSizes[n - 1]) return -1;
  // upper_bound finds the first section that starts after pos. With starts 0, 30, 80 and sizes 30,
  // 50, 20, pos 50 gives i = 1. An end position counts as inside, so pos 30 gives 1 and pos 100
  // gives 2, and a negative pos gives -1.
  auto it = std::upper_bound(cachedPositions.cbegin(), cachedPositions.cend(), pos);
  const int i = int(it - cachedPositions.cbegin()) - 1;
  if (i < 0) return -1;
  return pos <= cachedPositions[i] + cachedSizes[i] ? i : -1;
}
