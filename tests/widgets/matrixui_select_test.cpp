// The current cell and the selections: signals, clamping, each selection
// mode with Shift and Control on the mouse and the keys, the programmatic
// operations, and the header states that mirror them.

#include "tests/widgets/grid_fixture.h"
#include "tests/widgets/mouse.h"
#include "tests/widgets/qt_print.h"

#include <QPaintEvent>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace {

// The selections as text, "top,left-bottom,right" each, for compact checks.
std::string selections(const MatrixUI &g) {
  // Output such as "1,1-4,2 anchor 0,0" separates entries with single spaces, in the grid's
  // selection order.
  std::string s;
  for (int i = 0; i < g.numSelections(); ++i) {
    const MatrixSelection sel = g.selection(i);
    if (!s.empty()) s += " ";
    // A selection that has only its anchor, as a plain click leaves one, has no range, so it is
    // printed by its anchor.
    if (!sel.isActive()) {
      s += "anchor " + std::to_string(sel.anchorRowIndex()) + "," +
           std::to_string(sel.anchorColIndex());
      continue;
    }
    s += std::to_string(sel.top()) + "," + std::to_string(sel.left()) + "-" +
         std::to_string(sel.bottom()) + "," + std::to_string(sel.right());
  }
  return s;
}

// The region that paint events on the watched widget covered.
class PaintSpy : public QObject {
 public:
  // Adds the region of every paint event and returns false, so the viewport still paints normally.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint) region |= static_cast<QPaintEvent *>(e)->region();
    return false;
  }
  QRegion region;
};

// Unlike EditTest, key always targets the grid, and clicks go to cell centres on the viewport.
class SelectTest : public GridTest {
 protected:
  void clickCell(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    testmouse::click(grid.viewport(), cellCentre(row, col), mods);
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&grid, Qt::Key(k), mods);
  }
};

// Setting the same cell twice emits once. Setting 99,99 clamps to the last cell 4,2. The current
// row and column headers show Bold, and row 2 returns to Normal.
TEST_F(SelectTest, CurrentCellMovesAndClamps) {
  QSignalSpy current(&grid, &MatrixUI::currentChanged);
  grid.setCurrentCell(2, 1);
  grid.setCurrentCell(2, 1);
  grid.setCurrentCell(99, 99);
  ASSERT_EQ(current.count(), 2);
  EXPECT_EQ(current[0], (QList<QVariant>{2, 1}));
  EXPECT_EQ(current[1], (QList<QVariant>{4, 2}));
  EXPECT_EQ(grid.verticalHeader()->sectionState(4), MatrixHeader::Bold);
  EXPECT_EQ(grid.verticalHeader()->sectionState(2), MatrixHeader::Normal);
  EXPECT_EQ(grid.horizontalHeader()->sectionState(2), MatrixHeader::Bold);
}

// clearSelection with nothing selected emits nothing. A selection holding only an anchor is
// refused with -1. Out-of-range corners clamp, and the new selection's index 0 becomes the current
// selection.
TEST_F(SelectTest, ProgrammaticSelections) {
  QSignalSpy changed(&grid, &MatrixUI::selectionChanged);
  grid.clearSelection();
  EXPECT_EQ(changed.count(), 0);
  EXPECT_FALSE(grid.isSelected(grid.currentRow(), grid.currentColumn()));

  MatrixSelection anchorOnly;
  anchorOnly.init(2, 1);
  EXPECT_EQ(grid.addSelection(anchorOnly), -1);
  EXPECT_EQ(grid.addSelection(MatrixSelection(1, 1, 99, 99)), 0);
  EXPECT_EQ(selections(grid), "1,1-4,2");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(grid.currentSelection(), 0);

  // selectRow(9) clamps to row 4. Whole selected rows and columns show Selected in their headers.
  grid.selectColumn(0);
  grid.selectRow(9);
  EXPECT_EQ(selections(grid), "1,1-4,2 0,0-4,0 4,0-4,2");
  EXPECT_EQ(grid.horizontalHeader()->sectionState(0), MatrixHeader::Selected);
  EXPECT_EQ(grid.verticalHeader()->sectionState(4), MatrixHeader::Selected);
  EXPECT_EQ(grid.verticalHeader()->sectionState(2), MatrixHeader::Bold);
  // An out-of-range row or index changes nothing, so three selections remain. removeSelection by
  // value drops the one that matches.
  grid.selectRow(-1);
  grid.removeSelection(7);
  EXPECT_EQ(grid.numSelections(), 3);
  grid.removeSelection(MatrixSelection(0, 0, 4, 0));
  EXPECT_EQ(selections(grid), "1,1-4,2 4,0-4,2");
  changed.clear();
  grid.clearSelection();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(grid.numSelections(), 0);
  EXPECT_EQ(grid.verticalHeader()->sectionState(4), MatrixHeader::Normal);
}

// A plain click leaves only an anchor, and Shift extends from it. Control adds a one-cell
// selection at 4,2, and the next Shift-click extends that newest selection from 4,2 to 3,0. A
// plain click replaces everything with a new anchor.
TEST_F(SelectTest, MultiModeMouse) {
  clickCell(0, 0);
  EXPECT_EQ(selections(grid), "anchor 0,0");
  clickCell(2, 1, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "0,0-2,1");
  EXPECT_EQ(grid.currentRow(), 2);
  clickCell(4, 2, Qt::ControlModifier);
  EXPECT_EQ(selections(grid), "0,0-2,1 4,2-4,2");
  clickCell(3, 0, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "0,0-2,1 3,0-4,2");
  clickCell(1, 2);
  EXPECT_EQ(selections(grid), "anchor 1,2");
}

// The press sets the anchor and the drag extends to 3,1, with two selectionChanged signals
// expected over the whole gesture.
TEST_F(SelectTest, MultiModeDragExtends) {
  QSignalSpy changed(&grid, &MatrixUI::selectionChanged);
  testmouse::press(grid.viewport(), cellCentre(1, 0));
  testmouse::drag(grid.viewport(), cellCentre(3, 1));
  testmouse::release(grid.viewport(), cellCentre(3, 1));
  EXPECT_EQ(selections(grid), "1,0-3,1");
  EXPECT_EQ(grid.currentRow(), 3);
  EXPECT_EQ(grid.currentColumn(), 1);
  EXPECT_EQ(changed.count(), 2);
}

// In Single mode Control does not add a second selection; the new one replaces the old.
TEST_F(SelectTest, SingleModeControlReplaces) {
  grid.setSelectionMode(MatrixUI::Single);
  clickCell(0, 0, Qt::ControlModifier);
  clickCell(2, 2, Qt::ControlModifier);
  EXPECT_EQ(selections(grid), "2,2-2,2");
}

// Switching to SingleRow selects the current row at once. Shift and Control clicks do not extend
// or add; the selection is always just the current row. A row selection leaves the column headers
// Normal.
TEST_F(SelectTest, SingleRowModeKeepsExactlyTheCurrentRow) {
  QSignalSpy changed(&grid, &MatrixUI::selectionChanged);
  grid.setSelectionMode(MatrixUI::SingleRow);
  EXPECT_EQ(selections(grid), "0,0-0,2");
  clickCell(3, 1);
  EXPECT_EQ(selections(grid), "3,0-3,2");
  clickCell(1, 1, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "1,0-1,2");
  clickCell(4, 0, Qt::ControlModifier);
  EXPECT_EQ(selections(grid), "4,0-4,2");
  EXPECT_EQ(grid.horizontalHeader()->sectionState(0), MatrixHeader::Normal);

  grid.setFocus();
  changed.clear();
  // Up moves the row selection along with the current cell and emits one selectionChanged.
  // Shift+Up also only moves it.
  key(Qt::Key_Up);
  EXPECT_EQ(selections(grid), "3,0-3,2");
  EXPECT_EQ(changed.count(), 1);
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "2,0-2,2");
  EXPECT_EQ(grid.verticalHeader()->sectionState(2), MatrixHeader::Selected);
  EXPECT_EQ(grid.verticalHeader()->sectionState(3), MatrixHeader::Normal);
}

TEST_F(SelectTest, SingleRowSelectRow) {
  grid.setSelectionMode(MatrixUI::SingleRow);
  QSignalSpy current(&grid, &MatrixUI::currentChanged);
  QSignalSpy changed(&grid, &MatrixUI::selectionChanged);
  grid.setCurrentCell(0, 2);
  current.clear();
  // selectRow moves the current cell to row 3 and keeps column 2. Selecting the same row again
  // emits nothing.
  grid.selectRow(3);
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current[0], (QList<QVariant>{3, 2}));
  EXPECT_EQ(selections(grid), "3,0-3,2");
  current.clear();
  changed.clear();
  grid.selectRow(3);
  EXPECT_EQ(current.count(), 0);
  EXPECT_EQ(changed.count(), 0);
  // The current row, unselected: selecting it must select it.
  grid.clearSelection();
  grid.selectRow(3);
  EXPECT_EQ(selections(grid), "3,0-3,2");
  EXPECT_EQ(current.count(), 0);
}

// Rows are always selected across all columns. A plain Down from row 0 replaces the selections
// with row 1, and two Shift+Down keys extend that to row 3.
TEST_F(SelectTest, MultiRowMode) {
  grid.setSelectionMode(MatrixUI::MultiRow);
  clickCell(1, 1);
  clickCell(3, 2, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "1,0-3,2");
  clickCell(0, 0, Qt::ControlModifier);
  EXPECT_EQ(selections(grid), "1,0-3,2 0,0-0,2");
  grid.setFocus();
  key(Qt::Key_Down);
  EXPECT_EQ(selections(grid), "1,0-1,2");
  key(Qt::Key_Down, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "1,0-3,2");
}

// With no current cell yet, Shift+click selects from the first row.
TEST_F(SelectTest, MultiRowShiftClickWithoutCurrentCellStartsAtTheTop) {
  // Emptying and refilling the rows leaves no current cell, which the assert confirms before the
  // Shift-click.
  grid.setNumRows(0);
  grid.setNumRows(5);
  ASSERT_EQ(grid.currentRow(), -1);
  grid.setSelectionMode(MatrixUI::MultiRow);
  clickCell(2, 1, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "0,0-2,2");
}

// The cells a shrinking Shift+arrow selection leaves are painted again, so
// they no longer show as selected.
TEST_F(SelectTest, ShrinkingSelectionRepaintsTheCellsItLeaves) {
  // The pending paints are processed before the spy is installed, so it records only what the
  // shrinking step repaints. The expected rectangle is cell 1,2 converted from contents to
  // viewport coordinates.
  grid.setFocus();
  grid.setCurrentCell(1, 0);
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(selections(grid), "1,0-2,2");
  QApplication::processEvents();
  PaintSpy painted;
  grid.viewport()->installEventFilter(&painted);
  key(Qt::Key_Left, Qt::ShiftModifier);
  QApplication::processEvents();
  ASSERT_EQ(selections(grid), "1,0-2,1");
  const QRect left(grid.contentsToViewport(grid.cellGeometry(1, 2).topLeft()), grid.cellGeometry(1, 2).size());
  EXPECT_EQ(painted.region.intersected(left), QRegion(left));
}

// With NoSelection no selection is ever made, yet the current cell still follows every click.
TEST_F(SelectTest, NoSelectionModeSelectsNothing) {
  grid.setSelectionMode(MatrixUI::NoSelection);
  clickCell(1, 1);
  clickCell(3, 2, Qt::ShiftModifier);
  clickCell(4, 0, Qt::ControlModifier);
  EXPECT_EQ(grid.numSelections(), 0);
  EXPECT_EQ(grid.currentRow(), 4);
}

TEST_F(SelectTest, KeysInMultiMode) {
  grid.setFocus();
  grid.setCurrentCell(1, 1);
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selections(grid), "1,1-2,2");
  // A plain arrow key drops the selection.
  key(Qt::Key_Left);
  EXPECT_EQ(grid.numSelections(), 0);
  EXPECT_EQ(grid.currentColumn(), 1);
  struct Case {
    int key;
    int row, col;
  } moves[] = {{Qt::Key_Up, 1, 1},       {Qt::Key_Left, 1, 0},   {Qt::Key_Left, 1, 0},
               {Qt::Key_End, 4, 0},      {Qt::Key_Down, 4, 0},   {Qt::Key_Home, 0, 0},
               {Qt::Key_PageDown, 4, 0}, {Qt::Key_PageUp, 0, 0}, {Qt::Key_Right, 0, 1}};
  grid.setCurrentCell(2, 1);
  for (const Case &m : moves) {
    key(m.key);
    EXPECT_EQ(grid.currentRow(), m.row) << "key " << std::hex << m.key;
    EXPECT_EQ(grid.currentColumn(), m.col) << "key " << std::hex << m.key;
  }
}

// The slot empties and refills the grid while currentChanged is being emitted. The test expects
// the grid to survive this, leave no edit open for the WhenCurrent item, and show the refilled
// text.
TEST_F(SelectTest, SlotsOfCurrentChangedMayRestructureTheGrid) {
  auto *whenCurrent = new MatrixItem(&grid, MatrixItem::WhenCurrent, "w");
  grid.setItem(3, 1, whenCurrent);
  QObject::connect(&grid, &MatrixUI::currentChanged, &grid, [this](int row, int col) {
    // As the controller's fill functions do: empty the grid and refill it.
    grid.setNumRows(0);
    grid.setNumRows(5);
    for (int r = 0; r < 5; ++r) grid.setText(r, col, "refilled");
    (void)row;
  });
  grid.setSelectionMode(MatrixUI::SingleRow);
  grid.setCurrentCell(3, 1);
  EXPECT_FALSE(grid.isEditing());
  EXPECT_EQ(grid.text(3, 1), "refilled");
}

// Once the Always item's widget is removed, making its cell current still moves the current cell
// and leaves the focus on the grid.
TEST_F(SelectTest, AlwaysItemWithoutItsEditorYetTakesNoFocus) {
  grid.setFocus();
  grid.setItem(2, 2, new MatrixItem(&grid, MatrixItem::Always, "a"));
  ASSERT_NE(grid.cellWidget(2, 2), nullptr);
  grid.clearCellWidget(2, 2);
  grid.setCurrentCell(2, 2);
  EXPECT_EQ(grid.currentRow(), 2);
  EXPECT_TRUE(grid.hasFocus());
}

// The point at contents 180,50 is the spot the test samples inside the current cell; there, a cell
// that is current but not otherwise selected shows the Base colour.
TEST_F(SelectTest, SpreadSheetCurrentCellIsNotPaintedSelectedAlone) {
  grid.setFocus();
  clickCell(2, 1);
  const QImage img = shot();
  const QPoint inside = grid.contentsToViewport(QPoint(180, 50));
  EXPECT_EQ(QColor(img.pixel(inside)), grid.palette().color(QPalette::Base));
  // Inside a larger selection, and without the focus frame, it is painted
  // selected.
  clickCell(3, 2, Qt::ShiftModifier);
  grid.setCurrentCell(2, 1, false, false);
  grid.clearFocus();
  const QImage sel = shot();
  EXPECT_NE(QColor(sel.pixel(inside)), grid.palette().color(QPalette::Base));
}

}  // namespace

namespace {

// Holding the drag below the viewport is expected to keep scrolling and extending while the wait
// runs. After release, the second wait shows the movement has stopped. The single selection runs
// from the pressed row to the last current row.
TEST_F(SelectTest, DraggingBelowTheViewScrollsAndExtends) {
  grid.setNumRows(100);
  const int lastVisible = grid.rowAt(grid.visibleHeight() - 1);
  testmouse::press(grid.viewport(), cellCentre(lastVisible, 0));
  const QPoint below(50, grid.visibleHeight() + 20);
  testmouse::drag(grid.viewport(), below);
  const int first = grid.currentRow();
  QTest::qWait(350);
  EXPECT_GT(grid.currentRow(), first);
  EXPECT_GT(grid.contentsY(), 0);
  testmouse::release(grid.viewport(), below);
  const int last = grid.currentRow();
  QTest::qWait(250);
  EXPECT_EQ(grid.currentRow(), last);
  ASSERT_EQ(grid.numSelections(), 1);
  EXPECT_EQ(grid.selection(0).top(), lastVisible);
  EXPECT_EQ(grid.selection(0).bottom(), last);
}

}  // namespace
