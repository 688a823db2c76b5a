// The grid's structure: inserting, removing and swapping rows and columns,
// hidden rows and columns, explicit sizes, moving sections, and sorting.

#include "tests/widgets/grid_fixture.h"
#include "tests/widgets/mouse.h"
#include "tests/widgets/qt_print.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <functional>
#include <string>

namespace {

// The texts of one column, "|"-separated.
std::string column(const MatrixUI &g, int col) {
  std::string s;
  for (int r = 0; r < g.numRows(); ++r) {
    // The separator goes before every row but the first, so a grid with no rows gives "" and three
    // empty rows give "||".
    if (r) s += "|";
    s += g.text(r, col).toStdString();
  }
  return s;
}

using StructTest = GridTest;

TEST_F(StructTest, InsertRows) {
  // Two empty rows go in at index 1 of the five fixture rows, so old rows 1 to 4 slide down to 3
  // to 6 and the grid has seven rows.
  grid.insertRows(1, 2);
  EXPECT_EQ(column(grid, 0), "0,0|||1,0|2,0|3,0|4,0");
  // An index equal to the row count appends, taking seven rows to eight.
  grid.insertRows(grid.numRows(), 1);
  EXPECT_EQ(grid.numRows(), 8);
  // An index one past the end is refused, and so are a negative index other than -1 and a count of
  // zero, so the count stays at eight.
  grid.insertRows(grid.numRows() + 1, 1);
  EXPECT_EQ(grid.numRows(), 8);
  grid.insertRows(-2, 1);
  grid.insertRows(0, 0);
  EXPECT_EQ(grid.numRows(), 8);
}

TEST_F(StructTest, InsertRowsMovesTheCurrentRowOutOfTheNewBlock) {
  QSignalSpy current(&grid, &MatrixUI::currentChanged);
  grid.setCurrentCell(1, 1);
  // Clears the signal that setCurrentCell itself raised, so only the insertion's signal is
  // counted.
  current.clear();
  // The block goes in at the current row, so current row 1 is pushed down past both new rows to
  // row 3 and currentChanged reports (3, 1) once.
  grid.insertRows(1, 2);
  EXPECT_EQ(grid.currentRow(), 3);
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current[0], (QList<QVariant>{3, 1}));
  current.clear();
  // Row 5 is below current row 3, so the current cell stays put and no signal is sent.
  grid.insertRows(5, 1);
  EXPECT_EQ(grid.currentRow(), 3);
  EXPECT_EQ(current.count(), 0);
}

TEST_F(StructTest, FirstRowOfAnEmptyGridBecomesCurrent) {
  grid.setNumRows(0);
  QSignalSpy current(&grid, &MatrixUI::currentChanged);
  // With no rows, -1 is accepted and yields one row, and that first row becomes current at (0, 0)
  // with a single signal.
  grid.insertRows(-1, 1);
  EXPECT_EQ(grid.numRows(), 1);
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current[0], (QList<QVariant>{0, 0}));
}

TEST_F(StructTest, InsertColumns) {
  // Old column 0 moves to index 1 with its texts, and the new column is empty and gets the width
  // of 100 that the other columns have.
  grid.insertColumns(0, 1);
  EXPECT_EQ(grid.numCols(), 4);
  EXPECT_EQ(grid.text(2, 0), "");
  EXPECT_EQ(grid.text(2, 1), "2,0");
  EXPECT_EQ(grid.columnWidth(0), 100);
}

TEST_F(StructTest, InsertColumnsMovesTheCurrentColumnOutOfTheNewBlock) {
  QSignalSpy current(&grid, &MatrixUI::currentChanged);
  grid.setCurrentCell(1, 1);
  current.clear();
  // Mirrors the row case: current column 1 is pushed past the two new columns to 3, keeping its
  // text "1,1".
  grid.insertColumns(1, 2);
  EXPECT_EQ(grid.currentColumn(), 3);
  EXPECT_EQ(grid.text(1, 3), "1,1");
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current[0], (QList<QVariant>{1, 3}));
  current.clear();
  grid.insertColumns(4, 1);
  EXPECT_EQ(grid.currentColumn(), 3);
  EXPECT_EQ(current.count(), 0);
  // As with rows, one past the end, -2 and a count of zero are all refused: 3 + 2 + 1 leaves six
  // columns.
  grid.insertColumns(grid.numCols() + 1, 1);
  grid.insertColumns(-2, 1);
  grid.insertColumns(0, 0);
  EXPECT_EQ(grid.numCols(), 6);

  grid.setNumCols(0);
  current.clear();
  // On a grid with no columns, -1 makes one column and sets (0, 0) current.
  grid.insertColumns(-1, 1);
  EXPECT_EQ(grid.numCols(), 1);
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current[0], (QList<QVariant>{0, 0}));
}

TEST_F(StructTest, RemoveRows) {
  grid.setCurrentCell(4, 0);
  // Removing the last row while it is current moves the current cell to the new last row, 3.
  grid.removeRow(4);
  EXPECT_EQ(grid.currentRow(), 3);
  grid.removeRow(1);
  EXPECT_EQ(column(grid, 0), "0,0|2,0|3,0");
  // Row 7 is outside the three remaining rows and is ignored.
  grid.removeRow(7);
  EXPECT_EQ(grid.numRows(), 3);
}

TEST_F(StructTest, RemoveRowsTakesAnyListOfIndexes) {
  struct Case {
    const char *name;
    QVector<int> rows;
    std::string left;
  } cases[] = {
      {"ascending", {1, 3}, "0,0|2,0|4,0"},
      {"unsorted with duplicates", {3, 1, 3}, "0,0|2,0|4,0"},
      {"outside the grid", {-1, 4, 9}, "0,0|1,0|2,0|3,0"},
      {"none", {}, "0,0|1,0|2,0|3,0|4,0"},
      {"all", {4, 3, 2, 1, 0}, ""},
  };
  for (const Case &c : cases) {
    // Each case starts from five rows with fresh texts in column 0, because the previous case
    // removed rows and their texts.
    grid.setNumRows(5);
    for (int r = 0; r < 5; ++r) grid.setText(r, 0, QString("%1,0").arg(r));
    // The list may be in any order and hold duplicates or indexes outside the grid: each row
    // inside the grid is removed at most once, and the rest are ignored.
    grid.removeRows(c.rows);
    EXPECT_EQ(column(grid, 0), c.left) << c.name;
  }
  grid.setNumRows(5);
  for (int c = 0; c < 3; ++c) grid.setText(0, c, QString::number(c));
  // Columns 0 and 2 go once each and 7 is ignored, so only the column whose text is "1" is left.
  grid.removeColumns({2, 0, 2, 7});
  EXPECT_EQ(grid.numCols(), 1);
  EXPECT_EQ(grid.text(0, 0), "1");
}

TEST_F(StructTest, HiddenRowsStayHiddenWhereTheyGo) {
  grid.hideRow(3);
  // A hidden row reports a height of 0.
  EXPECT_EQ(grid.rowHeight(3), 0);
  // The hidden flag moves with the row's cells: after an insert at 0, the hidden row and its text
  // "3,0" are at index 4.
  grid.insertRows(0, 1);
  EXPECT_TRUE(grid.isRowHidden(4));
  EXPECT_FALSE(grid.isRowHidden(3));
  EXPECT_EQ(grid.rowHeight(4), 0);
  EXPECT_EQ(grid.text(4, 0), "3,0");
  grid.removeRow(0);
  EXPECT_TRUE(grid.isRowHidden(3));
  EXPECT_FALSE(grid.isRowHidden(4));
  // The swap carries the hidden state with the row, from index 3 to index 1.
  grid.swapRows(3, 1, true);
  EXPECT_TRUE(grid.isRowHidden(1));
  EXPECT_FALSE(grid.isRowHidden(3));
  grid.showRow(1);
  // A shown row gets the height of 20 that the other rows have.
  EXPECT_EQ(grid.rowHeight(1), 20);
  // A removed hidden row takes its record with it.
  grid.hideColumn(1);
  grid.removeColumn(1);
  // The column that slides into index 1 is visible at the usual width of 100.
  EXPECT_FALSE(grid.isColumnHidden(1));
  EXPECT_EQ(grid.columnWidth(1), 100);
}

TEST_F(StructTest, HidingAndShowing) {
  grid.setCurrentCell(2, 1);
  grid.hideRow(2);
  // Hiding the current row moves the current cell down to the next row, 3.
  EXPECT_EQ(grid.currentRow(), 3);
  grid.setCurrentCell(4, 1);
  grid.hideRow(4);
  // Hiding the last row, which is current, moves the current cell up to 3, the nearest visible
  // row, since row 2 is hidden.
  EXPECT_EQ(grid.currentRow(), 3);
  grid.hideColumn(1);
  grid.setColumnWidth(1, 60);
  // A width set on a hidden column is kept but reads as 0 until the column is shown, when 60 comes
  // back.
  EXPECT_EQ(grid.columnWidth(1), 0);
  grid.showColumn(1);
  EXPECT_EQ(grid.columnWidth(1), 60);
  grid.setColumnWidth(2, 0);
  grid.showColumn(2);
  // Showing a column whose width was set to 0 gives it a width of 20.
  EXPECT_EQ(grid.columnWidth(2), 20);
}

TEST_F(StructTest, CountChangeDiscardsAnOpenEditor) {
  grid.setFocus();
  grid.setCurrentCell(1, 1);
  // Typing a letter into the focused current cell opens its editor.
  QTest::keyClick(&grid, Qt::Key_K);
  ASSERT_TRUE(grid.isEditing());
  QSignalSpy changed(&grid, &MatrixUI::valueChanged);
  // A change in the row count closes the editor without committing the typed "k": the cell keeps
  // "1,1" and valueChanged is never sent.
  grid.setNumRows(4);
  EXPECT_FALSE(grid.isEditing());
  EXPECT_EQ(grid.text(1, 1), "1,1");
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(StructTest, SwapsMoveCellsAndWidgets) {
  auto *w = new QLineEdit;
  grid.setCellWidget(0, 0, w);
  grid.setColumnWidth(0, 150);
  grid.horizontalHeader()->setLabel(0, "first");
  // The swap moves texts, the cell widget, the width and the label together.
  grid.swapColumns(0, 2, true);
  EXPECT_EQ(grid.text(1, 2), "1,0");
  EXPECT_EQ(grid.text(1, 0), "1,2");
  EXPECT_EQ(grid.cellWidget(0, 2), w);
  EXPECT_EQ(grid.columnWidth(2), 150);
  EXPECT_EQ(grid.horizontalHeader()->label(2), "first");
  // A column without a label of its own shows its 1-based position, so column 0 shows "1" after
  // receiving the unlabelled column.
  EXPECT_EQ(grid.horizontalHeader()->label(0), "1");
  // The widget is placed at the new column's contents x: columns 0 and 1 are 100 wide each, so
  // column 2 starts at 200.
  EXPECT_EQ(w->pos(), grid.contentsToViewport(QPoint(200, 0)));
  // (1, 0) held "1,2" after the column swap, and it trades places with (3, 1).
  grid.swapCells(1, 0, 3, 1);
  EXPECT_EQ(grid.text(1, 0), "3,1");
  EXPECT_EQ(grid.text(3, 1), "1,2");
  // The moved item reports its new row and column.
  EXPECT_EQ(grid.item(3, 1)->row(), 3);
  EXPECT_EQ(grid.item(3, 1)->col(), 1);
}

TEST_F(StructTest, MovingAColumnSectionReplaysItAsSwaps) {
  grid.setColumnMovingEnabled(true);
  grid.horizontalHeader()->setLabels({"a", "b", "c"});
  grid.setColumnWidth(0, 120);
  MatrixHeader *h = grid.horizontalHeader();
  const QPoint from = h->sectionRect(0).center();
  const QPoint to = h->sectionRect(2).center();
  // A Control-held press, a short first move, then a move onto the centre of section 2 and the
  // release there.
  testmouse::press(h, from, Qt::ControlModifier);
  testmouse::drag(h, from + QPoint(10, 0), Qt::ControlModifier);
  testmouse::drag(h, to, Qt::ControlModifier);
  testmouse::release(h, to, Qt::ControlModifier);
  // Section 0 ends up last and the others shift left, as if section 0 were swapped step by step to
  // the end: "abc" becomes "bca".
  EXPECT_EQ(h->label(0), "b");
  EXPECT_EQ(h->label(1), "c");
  EXPECT_EQ(h->label(2), "a");
  // The width of 120 travels with the moved column, and column 0 now holds the former column 1 at
  // 100.
  EXPECT_EQ(grid.columnWidth(2), 120);
  EXPECT_EQ(grid.columnWidth(0), 100);
  EXPECT_EQ(grid.text(2, 0), "2,1");
  EXPECT_EQ(grid.text(2, 1), "2,2");
  EXPECT_EQ(grid.text(2, 2), "2,0");
}

TEST_F(StructTest, SortingAColumn) {
  grid.setText(0, 1, "beta");
  grid.setText(1, 1, "alpha");
  // A cleared cell sorts after every text in both directions.
  grid.clearCell(2, 1);
  grid.setText(3, 1, "gamma");
  grid.setText(4, 1, "delta");
  grid.sortColumn(1, false);
  EXPECT_EQ(column(grid, 1), "gamma|delta|beta|alpha|");
  // Without the third argument only the cells of column 1 move, so column 0 keeps its order.
  EXPECT_EQ(column(grid, 0), "0,0|1,0|2,0|3,0|4,0");
  grid.sortColumn(1, true, true);
  EXPECT_EQ(column(grid, 1), "alpha|beta|delta|gamma|");
  // Whole rows travel.
  EXPECT_EQ(column(grid, 0), "3,0|2,0|1,0|0,0|4,0");
}

TEST_F(StructTest, ClickingTheSortedColumnReversesIt) {
  // (r * 3) % 5 for r = 0..4 gives 0, 3, 1, 4, 2, which is unsorted.
  for (int r = 0; r < 5; ++r) grid.setText(r, 2, QString::number((r * 3) % 5));
  QSignalSpy clicked(grid.horizontalHeader(), &HeaderBar::sectionClicked);
  const QPoint p = grid.horizontalHeader()->sectionRect(2).center();
  testmouse::click(grid.horizontalHeader(), p);
  // Before setSorting(true) a click is signalled but does not reorder the column.
  EXPECT_EQ(column(grid, 2), "0|3|1|4|2");
  grid.setSorting(true);
  // The first click sorts ascending, and a second click on the same section reverses it and sets
  // the indicator to descending.
  testmouse::click(grid.horizontalHeader(), p);
  EXPECT_EQ(column(grid, 2), "0|1|2|3|4");
  testmouse::click(grid.horizontalHeader(), p);
  EXPECT_EQ(column(grid, 2), "4|3|2|1|0");
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 2);
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  // sectionClicked is counted for all three clicks, including the one that did not sort.
  EXPECT_EQ(clicked.count(), 3);
}

}  // namespace

namespace {

TEST_F(StructTest, RowSelectionsFollowStructureChanges) {
  grid.setSelectionMode(MatrixUI::SingleRow);
  grid.setCurrentCell(3, 1);
  grid.insertRows(1, 1);
  EXPECT_EQ(grid.currentRow(), 3);
  ASSERT_EQ(grid.numSelections(), 1);
  EXPECT_EQ(grid.selection(0).top(), 3);
  EXPECT_EQ(grid.selection(0).bottom(), 3);
  // Removing a row above it moves the current row up with its cells.
  grid.removeRow(0);
  EXPECT_EQ(grid.currentRow(), 2);
  ASSERT_EQ(grid.numSelections(), 1);
  EXPECT_EQ(grid.selection(0).top(), 2);

  grid.setSelectionMode(MatrixUI::Multi);
  grid.addSelection(MatrixSelection(0, 0, 2, 2));
  // Hiding a row inside the selected block leaves one selection.
  grid.hideRow(1);
  EXPECT_EQ(grid.numSelections(), 1);
  // A change in the column count clears every selection.
  grid.setNumCols(4);
  EXPECT_EQ(grid.numSelections(), 0);
}

}  // namespace

namespace {

// Structure changes through an item spanning several cells, on a 3 x 3 grid
// with labelled headers. A change that would carry part of the span away is
// refused whole, headers included; one that moves whole rows or columns
// carries the span along; inserting inside a span widens it, removing part of
// it narrows it, removing its origin removes the item.
struct SpanCase {
  const char *name;
  int row, col, rowSpan, colSpan;  // the spanning item, at the cell's own text
  // The structure change to apply to the grid once the span is set.
  std::function<void(MatrixUI &)> change;
  const char *cells;  // rows "|"-separated, cells " "-separated, "." empty
  // The column labels run together with no separator, so each must be one character; an unlabelled
  // column shows its 1-based position, as in "a2bc".
  const char *columnLabels;
  const char *rowLabels;
};

// A cell covered by a span has an item that shows the spanning item's text, as in "0,0 0,0 0,2",
// and a cell with no item shows ".".
std::string layout(const MatrixUI &g) {
  std::string s;
  for (int r = 0; r < g.numRows(); ++r) {
    if (r) s += "|";
    for (int c = 0; c < g.numCols(); ++c) {
      if (c) s += " ";
      s += g.item(r, c) ? g.text(r, c).toStdString() : ".";
    }
  }
  return s;
}

std::string labels(MatrixHeader *h) {
  std::string s;
  // The labels are run together, so they read back uniquely only while each is one character.
  for (int i = 0; i < h->count(); ++i) s += h->label(i).toStdString();
  return s;
}

// Drags a header section onto another.
void moveSection(MatrixHeader *h, int from, int to) {
  const QPoint a = h->sectionRect(from).center();
  const QPoint b = h->sectionRect(to).center();
  // The first move is a 10-pixel step along the header's orientation, toward the target, before
  // the move onto the target section.
  const QPoint step = h->orientation() == Qt::Horizontal ? QPoint(10, 0) : QPoint(0, 10);
  testmouse::press(h, a, Qt::ControlModifier);
  testmouse::drag(h, a + (from < to ? step : -step), Qt::ControlModifier);
  testmouse::drag(h, b, Qt::ControlModifier);
  testmouse::release(h, b, Qt::ControlModifier);
}

// Lets gtest print a case by its name rather than dumping the struct's bytes.
void PrintTo(const SpanCase &k, std::ostream *os) { *os << k.name; }

class SpanStructTest : public GridTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(SpanStructTest, ChangesKeepEverySpanWhole) {
  const SpanCase &k = GetParam();
  // Three rows with the fixture's three columns make the 3 x 3 grid that the cells strings
  // describe.
  grid.setNumRows(3);
  grid.setColumnMovingEnabled(true);
  grid.setRowMovingEnabled(true);
  grid.horizontalHeader()->setLabels({"a", "b", "c"});
  grid.verticalHeader()->setLabels({"p", "q", "r"});
  grid.item(k.row, k.col)->setSpan(k.rowSpan, k.colSpan);
  checkItems(grid);
  // A fatal failure inside a helper only returns from that helper, so the test checks for one here
  // and stops before the change is applied.
  ASSERT_FALSE(HasFatalFailure());
  k.change(grid);
  checkItems(grid);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(layout(grid), k.cells);
  EXPECT_EQ(labels(grid.horizontalHeader()), k.columnLabels);
  EXPECT_EQ(labels(grid.verticalHeader()), k.rowLabels);
}

// Traced for InsertColumnInsideWidens: a new column at 1 lies inside the span over columns 0 and
// 1, so the span grows to three columns, the new column is empty below row 0 and is labelled "2".
const SpanCase spanCases[] = {
    // The item at (0,0) spans columns 0 and 1.
    {"SwapColumnOutOfSpanRefused", 0, 0, 1, 2, [](MatrixUI &g) { g.swapColumns(1, 2, true); },
     "0,0 0,0 0,2|1,0 1,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
    {"SwapOriginColumnOutRefused", 0, 0, 1, 2, [](MatrixUI &g) { g.swapColumns(2, 0, true); },
     "0,0 0,0 0,2|1,0 1,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
    {"SwapColumnsInsideSpan", 0, 0, 1, 2, [](MatrixUI &g) { g.swapColumns(1, 0, true); },
     "0,0 0,0 0,2|1,1 1,0 1,2|2,1 2,0 2,2", "bac", "pqr"},
    {"SwapRowsCarriesTheSpan", 0, 0, 1, 2, [](MatrixUI &g) { g.swapRows(0, 2, true); },
     "2,0 2,1 2,2|1,0 1,1 1,2|0,0 0,0 0,2", "abc", "rqp"},
    {"SwapCellOfSpanRefused", 0, 0, 1, 2, [](MatrixUI &g) { g.swapCells(0, 1, 2, 2); },
     "0,0 0,0 0,2|1,0 1,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
    {"InsertColumnInsideWidens", 0, 0, 1, 2, [](MatrixUI &g) { g.insertColumns(1); },
     "0,0 0,0 0,0 0,2|1,0 . 1,1 1,2|2,0 . 2,1 2,2", "a2bc", "pqr"},
    {"InsertColumnBeforeMoves", 0, 0, 1, 2, [](MatrixUI &g) { g.insertColumns(0); },
     ". 0,0 0,0 0,2|. 1,0 1,1 1,2|. 2,0 2,1 2,2", "1abc", "pqr"},
    {"RemoveColumnInsideNarrows", 0, 0, 1, 2, [](MatrixUI &g) { g.removeColumn(1); },
     "0,0 0,2|1,0 1,2|2,0 2,2", "ac", "pqr"},
    {"RemoveOriginColumnRemovesItem", 0, 0, 1, 2, [](MatrixUI &g) { g.removeColumn(0); },
     ". 0,2|1,1 1,2|2,1 2,2", "bc", "pqr"},
    {"FewerColumnsClipTheSpan", 0, 0, 1, 2,
     [](MatrixUI &g) {
       // Shrinking to one column clips the span to column 0.
       g.setNumCols(1);
       // Growing back does not re-extend the span: the new columns are empty and show their
       // positions, "2" and "3".
       g.setNumCols(3);
     },
     "0,0 . .|1,0 . .|2,0 . .", "a23", "pqr"},
    {"DraggingAColumnOutOfSpanRefused", 0, 0, 1, 2,
     [](MatrixUI &g) { moveSection(g.horizontalHeader(), 2, 0); },
     "0,0 0,0 0,2|1,0 1,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
    {"DraggingAColumnInsideSpan", 0, 0, 1, 2,
     [](MatrixUI &g) { moveSection(g.horizontalHeader(), 1, 0); },
     "0,0 0,0 0,2|1,1 1,0 1,2|2,1 2,0 2,2", "bac", "pqr"},
    {"SortingCellsThroughSpanRefused", 0, 0, 1, 2, [](MatrixUI &g) { g.sortColumn(1, false); },
     "0,0 0,0 0,2|1,0 1,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
    // The item at (0,1) spans rows 0 and 1.
    {"SwapRowOutOfSpanRefused", 0, 1, 2, 1, [](MatrixUI &g) { g.swapRows(1, 2, true); },
     "0,0 0,1 0,2|1,0 0,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
    {"SwapRowsInsideSpan", 0, 1, 2, 1, [](MatrixUI &g) { g.swapRows(0, 1, true); },
     "1,0 0,1 1,2|0,0 0,1 0,2|2,0 2,1 2,2", "abc", "qpr"},
    {"SwapColumnsCarriesTheSpan", 0, 1, 2, 1, [](MatrixUI &g) { g.swapColumns(1, 2); },
     "0,0 0,2 0,1|1,0 1,2 0,1|2,0 2,2 2,1", "abc", "pqr"},
    {"DraggingAColumnCarriesTheSpan", 0, 1, 2, 1,
     [](MatrixUI &g) { moveSection(g.horizontalHeader(), 2, 0); },
     "0,2 0,0 0,1|1,2 1,0 0,1|2,2 2,0 2,1", "cab", "pqr"},
    {"InsertRowInsideWidens", 0, 1, 2, 1, [](MatrixUI &g) { g.insertRows(1); },
     "0,0 0,1 0,2|. 0,1 .|1,0 0,1 1,2|2,0 2,1 2,2", "abc", "p2qr"},
    {"RemoveRowInsideNarrows", 0, 1, 2, 1, [](MatrixUI &g) { g.removeRow(1); },
     "0,0 0,1 0,2|2,0 2,1 2,2", "abc", "pr"},
    {"RemoveOriginRowRemovesItem", 0, 1, 2, 1, [](MatrixUI &g) { g.removeRows({0, 2}); },
     "1,0 . 1,2", "abc", "q"},
    {"FewerRowsClipTheSpan", 0, 1, 2, 1,
     [](MatrixUI &g) {
       // Shrinking to one row clips the span over rows 0 and 1 to row 0.
       g.setNumRows(1);
       // The row added back is empty and labelled "2".
       g.setNumRows(2);
     },
     "0,0 0,1 0,2|. . .", "abc", "p2"},
    {"DraggingARowOutOfSpanRefused", 0, 1, 2, 1,
     [](MatrixUI &g) { moveSection(g.verticalHeader(), 2, 1); },
     "0,0 0,1 0,2|1,0 0,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
    {"SortingWholeRowsThroughSpanRefused", 0, 1, 2, 1,
     [](MatrixUI &g) { g.sortColumn(0, false, true); },
     "0,0 0,1 0,2|1,0 0,1 1,2|2,0 2,1 2,2", "abc", "pqr"},
};

INSTANTIATE_TEST_SUITE_P(Spans, SpanStructTest, ::testing::ValuesIn(spanCases),
                         [](const ::testing::TestParamInfo<SpanCase> &i) {
                           // gtest needs each parameter name to be unique and made only of
                           // letters, digits and underscores, which the case names are.
                           return std::string(i.param.name);
                         });

}  // namespace
