// Editing in place with the keys and the mouse, and the order of the
// signals: an edit reports valueChanged while the edited cell is still
// current, before any currentChanged.

#include "tests/widgets/grid_fixture.h"
#include "tests/widgets/mouse.h"
#include "tests/widgets/qt_print.h"
#include "widgets/matrixitem.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace {

// Both signal slots write into events in the order the grid emits, so one vector comparison checks
// which signals were sent and also their order.
class EditTest : public GridTest {
 protected:
  // Each valueChanged entry also records the current cell at the moment of emission. An entry such
  // as "value 1,1 at 1,1" is how the tests show that an edit was reported before the current cell
  // moved. The grid is the context object, so the connections end with it.
  void SetUp() override {
    GridTest::SetUp();
    QObject::connect(&grid, &MatrixUI::valueChanged, &grid, [this](int r, int c) {
      events.push_back("value " + std::to_string(r) + "," + std::to_string(c) + " at " +
                       std::to_string(grid.currentRow()) + "," +
                       std::to_string(grid.currentColumn()));
    });
    QObject::connect(&grid, &MatrixUI::currentChanged, &grid, [this](int r, int c) {
      events.push_back("current " + std::to_string(r) + "," + std::to_string(c));
    });
    grid.activateWindow();
    grid.setFocus();
  }

  // Returns null when the cell at currEditRow/currEditCol holds no QLineEdit, which is how the
  // tests detect that no editor is open.
  QLineEdit *editor() { return qobject_cast<QLineEdit *>(grid.cellWidget(grid.currEditRow(), grid.currEditCol())); }
  // Sends the key to the open editor if there is one, otherwise to the grid, so a test need not
  // track which widget holds the keys.
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *target = editor() ? static_cast<QWidget *>(editor()) : &grid;
    QTest::keyClick(target, Qt::Key(k), mods);
  }
  // Chooses its target the same way key does, so text typed while an editor is open goes into that
  // editor.
  void type(const char *text) {
    QWidget *target = editor() ? static_cast<QWidget *>(editor()) : &grid;
    QTest::keyClicks(target, text);
  }
  // Return on the grid posts F2, which the event loop delivers.
  void returnOnGrid() {
    // The Return click only posts the F2, so without processEvents no editor would be open yet
    // when the caller checks.
    QTest::keyClick(&grid, Qt::Key_Return);
    QApplication::processEvents();
  }

  // Filled by the two lambdas in SetUp; tests clear it just before the step whose signals they
  // check.
  std::vector<std::string> events;
};

// The editor opens on "0" with all of it selected, so typing "5" replaces it instead of giving
// "05". Return then commits and moves down one row, and the signals show the value change while
// 1,1 is still current. A second Return opens the editor on the new row 2.
TEST_F(EditTest, ReturnEditsTypingReplacesAZeroReturnCommitsAndMovesDown) {
  grid.setText(1, 1, "0");
  grid.setCurrentCell(1, 1);
  events.clear();
  returnOnGrid();
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), "0");
  EXPECT_EQ(editor()->selectedText(), "0");
  type("5");
  key(Qt::Key_Return);
  EXPECT_EQ(grid.text(1, 1), "5");
  EXPECT_FALSE(grid.isEditing());
  EXPECT_EQ(grid.currentRow(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"value 1,1 at 1,1", "current 2,1"}));
  returnOnGrid();
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(grid.currEditRow(), 2);
}

// Focus given back to the grid goes on to the cell editor that is open.
TEST_F(EditTest, TheOpenEditorGetsTheFocusBackWithTheGrid) {
  // A WhenCurrent item gets its widget once its cell becomes current. The checks after clearFocus
  // make sure the widget and the edit survived losing the focus, so the final check tests only the
  // handing back of focus.
  grid.setItem(1, 1, new MatrixItem(&grid, MatrixItem::WhenCurrent, "w"));
  grid.setCurrentCell(1, 1);
  QWidget *open = grid.cellWidget(1, 1);
  ASSERT_NE(open, nullptr);
  open->clearFocus();
  ASSERT_EQ(grid.cellWidget(1, 1), open);
  ASSERT_TRUE(grid.isEditing());
  grid.setFocus();
  EXPECT_TRUE(open->hasFocus());
}

// Texts whose value is zero start fully selected; "00x", "1" and the empty text do not. Escape
// closes each editor so that the next F2 opens a new one.
TEST_F(EditTest, ZeroTextsStartSelected) {
  struct Case {
    const char *text;
    bool selected;
  } cases[] = {{"0", true}, {"0.0", true}, {"-0", true}, {"00x", false}, {"1", false}, {"", false}};
  for (const Case &c : cases) {
    grid.setText(0, 0, c.text);
    grid.setCurrentCell(0, 0);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr) << c.text;
    EXPECT_EQ(editor()->hasSelectedText(), c.selected) << c.text;
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid.isEditing());
  }
}

// A printable key on the grid opens a Replacing editor holding just that character. Escape
// discards it, the fixture text "2,0" comes back, and no signal is sent.
TEST_F(EditTest, TypingReplacesAndEscapeRestores) {
  grid.setCurrentCell(2, 0);
  events.clear();
  QTest::keyClick(&grid, Qt::Key_Q);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(grid.currentEditMode(), MatrixUI::Replacing);
  EXPECT_EQ(editor()->text(), "q");
  key(Qt::Key_Escape);
  EXPECT_EQ(grid.cellWidget(2, 0), nullptr);
  EXPECT_EQ(grid.text(2, 0), "2,0");
  EXPECT_TRUE(events.empty());
}

// Committing text that did not change emits no valueChanged, only the move.
TEST_F(EditTest, UnchangedTextReportsNothing) {
  grid.setCurrentCell(3, 2);
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_NE(editor(), nullptr);
  events.clear();
  key(Qt::Key_Return);
  EXPECT_EQ(events, (std::vector<std::string>{"current 4,2"}));
}

// With row 0 and column 0 hidden, Return from the last visible cell 4,2 wraps to the first visible
// cell 1,1. Return from 4,1, the bottom of column 1, goes to the top of column 2.
TEST_F(EditTest, ReturnOnTheLastCellWrapsToTheFirst) {
  grid.hideRow(0);
  grid.hideColumn(0);
  grid.setCurrentCell(4, 2);
  QTest::keyClick(&grid, Qt::Key_F2);
  key(Qt::Key_Return);
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.currentColumn(), 1);
  // The next column after the bottom of a column.
  grid.setCurrentCell(4, 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  key(Qt::Key_Return);
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.currentColumn(), 2);
}

// The second click lands on another cell, so the edit commits before the cell moves, with the
// value first as in the other tests.
TEST_F(EditTest, PressInsideTheEditedCellKeepsTheEditor) {
  grid.setCurrentCell(1, 0);
  QTest::keyClick(&grid, Qt::Key_X);
  ASSERT_NE(editor(), nullptr);
  // The editor covers its cell: a press there is the editor's.
  QTest::mouseClick(editor(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), "x");
  events.clear();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 2));
  EXPECT_EQ(grid.text(1, 0), "x");
  EXPECT_EQ(events, (std::vector<std::string>{"value 1,0 at 1,0", "current 3,2"}));
}

// An edit started by typing is committed by an arrow key, which also moves the current cell.
TEST_F(EditTest, NavigationKeysCommitAReplacingEdit) {
  grid.setCurrentCell(1, 1);
  QTest::keyClick(&grid, Qt::Key_7);
  events.clear();
  key(Qt::Key_Down);
  EXPECT_EQ(grid.text(1, 1), "7");
  EXPECT_EQ(grid.currentRow(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"value 1,1 at 1,1", "current 2,1"}));
}

// The permanent editor of an Always item is a cell widget but not the open
// editor: the navigation keys typed in it go to the grid, which moves the
// current cell; with Control held they are the line edit's own.
TEST_F(EditTest, NavigationKeysInAPermanentEditorMoveTheCurrentCell) {
  // Plain navigation keys leave the cursor at 3 and move the cell from 2,1. Home goes to row 0 in
  // the same column. Control+Left stays in the line edit, moving its cursor to 0 and leaving the
  // cell at 2,1.
  grid.setItem(2, 1, new MatrixItem(&grid, MatrixItem::Always, "always"));
  auto *line = qobject_cast<QLineEdit *>(grid.cellWidget(2, 1));
  ASSERT_NE(line, nullptr);
  const struct {
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    int row, col, cursor;
  } cases[] = {
      {"down", Qt::Key_Down, Qt::NoModifier, 3, 1, 3},
      {"left", Qt::Key_Left, Qt::NoModifier, 2, 0, 3},
      {"right", Qt::Key_Right, Qt::NoModifier, 2, 2, 3},
      {"home", Qt::Key_Home, Qt::NoModifier, 0, 1, 3},
      {"control+left", Qt::Key_Left, Qt::ControlModifier, 2, 1, 0},
  };
  for (const auto &c : cases) {
    // Making 2,1 current again gives the line its focus back for every case, and the cursor is set
    // to 3 so any move by the line edit shows.
    grid.setCurrentCell(2, 1);
    ASSERT_TRUE(line->hasFocus()) << c.name;
    line->setCursorPosition(3);
    QTest::keyClick(line, Qt::Key(c.key), c.mods);
    EXPECT_FALSE(grid.isEditing()) << c.name;
    EXPECT_EQ(grid.currentRow(), c.row) << c.name;
    EXPECT_EQ(grid.currentColumn(), c.col) << c.name;
    EXPECT_EQ(line->cursorPosition(), c.cursor) << c.name;
    // The permanent widget is the same object after every key; navigation never rebuilds it.
    EXPECT_EQ(grid.cellWidget(2, 1), line) << c.name;
  }
}

// The cell is cleared first, so the editor commits into an empty cell. The second half moves the
// cell with setCurrentCell instead of a key and expects the same order: the commit first, then the
// move.
TEST_F(EditTest, AnEditorOnAnEmptyCellCommitsBeforeTheCellMoves) {
  grid.clearCell(1, 1);
  grid.setCurrentCell(1, 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_NE(editor(), nullptr);
  type("8");
  events.clear();
  // Up is not the line edit's: it reaches the grid, which moves.
  key(Qt::Key_Up);
  EXPECT_EQ(grid.text(1, 1), "8");
  EXPECT_EQ(events, (std::vector<std::string>{"value 1,1 at 1,1", "current 0,1"}));

  grid.clearCell(2, 2);
  grid.setCurrentCell(2, 2);
  QTest::keyClick(&grid, Qt::Key_F2);
  type("9");
  events.clear();
  grid.setCurrentCell(4, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"value 2,2 at 2,2", "current 4,0"}));
}

// In every case "t" is committed into the starting cell, and the editor reopens at the target
// column. Where no editable column lies in the direction of travel, the cell stays put and the
// editor reopens there. Shift+Tab acts like Backtab.
TEST_F(EditTest, TabInTheEditorWalksEditableColumns) {
  struct Case {
    const char *name;
    std::vector<int> readOnly;
    int from;
    int key;
    Qt::KeyboardModifiers mods;
    int to;
  } cases[] = {
      {"tab", {}, 0, Qt::Key_Tab, Qt::NoModifier, 1},
      {"tab over a read-only column", {1}, 0, Qt::Key_Tab, Qt::NoModifier, 2},
      {"tab with nothing editable right of it", {1, 2}, 0, Qt::Key_Tab, Qt::NoModifier, 0},
      {"tab in the last column", {}, 2, Qt::Key_Tab, Qt::NoModifier, 2},
      {"backtab", {}, 2, Qt::Key_Backtab, Qt::NoModifier, 1},
      {"shift+tab", {}, 2, Qt::Key_Tab, Qt::ShiftModifier, 1},
      {"backtab with nothing editable left of it", {0, 1}, 2, Qt::Key_Backtab, Qt::NoModifier, 2},
      {"backtab in the first column", {}, 0, Qt::Key_Backtab, Qt::NoModifier, 0},
  };
  for (const Case &c : cases) {
    // Read-only flags persist between cases, so all three columns are made writable again before
    // this case's set is applied.
    for (int col = 0; col < 3; ++col) grid.setColumnReadOnly(col, false);
    for (int col : c.readOnly) grid.setColumnReadOnly(col, true);
    grid.setCurrentCell(2, c.from);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr) << c.name;
    type("t");
    key(c.key, c.mods);
    EXPECT_EQ(grid.currentColumn(), c.to) << c.name;
    EXPECT_EQ(grid.text(2, c.from), "2," + QString::number(c.from) + "t") << c.name;
    EXPECT_TRUE(grid.isEditing()) << c.name;
    EXPECT_EQ(grid.currEditCol(), c.to) << c.name;
    // Escape closes the editor that was reopened at the target. setText then restores the starting
    // cell, so the next case's expected "2,<col>t" holds.
    key(Qt::Key_Escape);
    grid.setText(2, c.from, "2," + QString::number(c.from));
  }
}

// A double-click on an enabled cell opens the editor and emits doubleClicked once. On a disabled
// item it does neither, so the count stays at 1.
TEST_F(EditTest, DoubleClickEditsEnabledCellsOnly) {
  QSignalSpy doubled(&grid, &MatrixUI::doubleClicked);
  testmouse::doubleClick(grid.viewport(), cellCentre(3, 1));
  EXPECT_TRUE(grid.isEditing());
  EXPECT_EQ(grid.currEditRow(), 3);
  EXPECT_EQ(doubled.count(), 1);
  key(Qt::Key_Escape);

  grid.item(1, 2)->setEnabled(false);
  testmouse::doubleClick(grid.viewport(), cellCentre(1, 2));
  EXPECT_FALSE(grid.isEditing());
  EXPECT_EQ(doubled.count(), 1);
}

// In a read-only column neither F2 nor typing opens an editor, and once the whole grid is
// read-only even editCell opens none.
TEST_F(EditTest, ReadOnlyCellsGetNoEditor) {
  grid.setColumnReadOnly(1, true);
  grid.setCurrentCell(0, 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::keyClick(&grid, Qt::Key_A);
  EXPECT_FALSE(grid.isEditing());
  grid.setReadOnly(true);
  grid.editCell(0, 0);
  EXPECT_FALSE(grid.isEditing());
}

// The pressed arguments are row then column.
TEST_F(EditTest, ClickedAndPressedReportTheCell) {
  QSignalSpy pressed(&grid, &MatrixUI::pressed);
  QSignalSpy clicked(&grid, &MatrixUI::clicked);
  testmouse::click(grid.viewport(), cellCentre(2, 2));
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 2);
  EXPECT_EQ(pressed[0][1].toInt(), 2);
  ASSERT_EQ(clicked.count(), 1);
  // Below the last row stands for the last row.
  testmouse::click(grid.viewport(), grid.contentsToViewport(QPoint(150, 200)));
  EXPECT_EQ(pressed[1][0].toInt(), 4);
  EXPECT_EQ(pressed[1][1].toInt(), 1);
}

// With 100 rows the grid can scroll. The angle delta of -120 is one notch downward, which is
// expected to move contentsY by 120 pixels.
TEST_F(EditTest, WheelScrollsVertically) {
  grid.setNumRows(100);
  QWheelEvent wheel(QPointF(50, 50), QPointF(grid.viewport()->mapToGlobal(QPoint(50, 50))), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &wheel);
  EXPECT_EQ(grid.contentsY(), 120);
}

}  // namespace

namespace {

// On the grid itself, Tab and Backtab skip the read-only column 1 and stay put when nothing
// editable lies ahead. They only move the current cell and never open an editor.
TEST_F(EditTest, TabOnTheGridWalksEditableColumns) {
  grid.setColumnReadOnly(1, true);
  grid.setCurrentCell(2, 0);
  QTest::keyClick(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.currentColumn(), 2);
  QTest::keyClick(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.currentColumn(), 2);
  QTest::keyClick(&grid, Qt::Key_Backtab);
  EXPECT_EQ(grid.currentColumn(), 0);
  grid.setColumnReadOnly(0, true);
  grid.setCurrentCell(2, 2);
  QTest::keyClick(&grid, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(grid.currentColumn(), 2);
  EXPECT_FALSE(grid.isEditing());
}

}  // namespace
