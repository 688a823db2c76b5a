// The grid's headers: selecting rows and columns by press and drag in each
// selection mode, section states, fitting on a double click, labels that
// widen the margin, and stretchable sections.

#include "tests/widgets/grid_fixture.h"
#include "tests/widgets/mouse.h"
#include "tests/widgets/qt_print.h"

#include <QScreen>
#include <QSignalSpy>

namespace {

// Helpers for the fixture grid's two headers. guideLineShown() looks for a visible viewport child
// named "qt_line1", the line drawn while an edge is dragged. full() holds only when a selection is
// active and covers exactly the given rows and columns.
class HeaderTest : public GridTest {
 protected:
  MatrixHeader *rows() { return grid.verticalHeader(); }
  MatrixHeader *cols() { return grid.horizontalHeader(); }
  QPoint rowPoint(int row) { return rows()->sectionRect(row).center(); }
  QPoint colPoint(int col) { return cols()->sectionRect(col).center(); }
  bool guideLineShown() {
    for (QWidget *w : grid.viewport()->findChildren<QWidget *>("qt_line1"))
      if (w->isVisible()) return true;
    return false;
  }
  bool full(const MatrixSelection &s, int top, int left, int bottom, int right) {
    return s.isActive() && s.top() == top && s.left() == left && s.bottom() == bottom &&
           s.right() == right;
  }
};

TEST_F(HeaderTest, SingleRowPressMakesTheRowCurrentAndDragMovesIt) {
  grid.setSelectionMode(MatrixUI::SingleRow);
  grid.setCurrentCell(0, 2);
  QSignalSpy current(&grid, &MatrixUI::currentChanged);
  // In SingleRow mode a press on a row header moves the current cell to that row and keeps its
  // column, 2. The selection spans the whole row, columns 0..2.
  testmouse::press(rows(), rowPoint(3));
  EXPECT_EQ(grid.currentRow(), 3);
  EXPECT_EQ(grid.currentColumn(), 2);
  ASSERT_EQ(grid.numSelections(), 1);
  EXPECT_TRUE(full(grid.selection(0), 3, 0, 3, 2));
  testmouse::drag(rows(), rowPoint(4));
  testmouse::release(rows(), rowPoint(4));
  ASSERT_EQ(grid.numSelections(), 1);
  EXPECT_TRUE(full(grid.selection(0), 4, 0, 4, 2));
  // currentChanged fires twice: once on the press at row 3 and once when the drag reaches row 4.
  EXPECT_EQ(current.count(), 2);
}

TEST_F(HeaderTest, RowModesIgnoreTheColumnHeader) {
  grid.setSelectionMode(MatrixUI::MultiRow);
  grid.setCurrentCell(1, 1);
  const int before = grid.numSelections();
  // In a row mode the column header changes neither the selections nor the current cell, and its
  // sections keep the Normal state.
  testmouse::press(cols(), colPoint(2));
  testmouse::release(cols(), colPoint(2));
  EXPECT_EQ(grid.numSelections(), before);
  EXPECT_EQ(grid.currentColumn(), 1);
  EXPECT_EQ(cols()->sectionState(1), MatrixHeader::Normal);
}

TEST_F(HeaderTest, MultiModeDragSelectsColumns) {
  // Six columns take 600 pixels. A 700-pixel grid keeps them all in the viewport, so colPoint()
  // hits every column.
  grid.setNumCols(6);
  grid.resize(700, 300);
  QSignalSpy changed(&grid, &MatrixUI::selectionChanged);
  QSignalSpy current(&grid, &MatrixUI::currentChanged);
  testmouse::press(cols(), colPoint(2));
  // The press emits selectionChanged once, and each drag onto a new column emits it again: 1 + 2 =
  // 3.
  EXPECT_EQ(changed.count(), 1);
  testmouse::drag(cols(), colPoint(3));
  testmouse::drag(cols(), colPoint(4));
  testmouse::release(cols(), colPoint(4));
  EXPECT_EQ(changed.count(), 3);
  ASSERT_EQ(grid.numSelections(), 1);
  // A column selection covers every row, 0..4, and columns 2..4 from the pressed column to the
  // dragged one. The current cell goes to row 0 of the pressed column.
  EXPECT_TRUE(full(grid.selection(0), 0, 2, 4, 4));
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(cols()->sectionState(c),
              c >= 2 && c <= 4 ? MatrixHeader::Selected : MatrixHeader::Normal)
        << "column " << c;
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_EQ(grid.currentColumn(), 2);
  ASSERT_GE(current.count(), 1);
  EXPECT_EQ(current[0], (QList<QVariant>{0, 2}));
  // A row touched by the selection is bold, not selected.
  EXPECT_EQ(rows()->sectionState(1), MatrixHeader::Bold);

  // Shift continues the header selection; Control adds one.
  testmouse::press(cols(), colPoint(0), Qt::ShiftModifier);
  testmouse::release(cols(), colPoint(0), Qt::ShiftModifier);
  // Shift-click at column 0 stretches the selection from its anchor, column 2, giving columns
  // 0..2.
  EXPECT_TRUE(full(grid.selection(0), 0, 0, 4, 2));
  testmouse::press(cols(), colPoint(5), Qt::ControlModifier);
  testmouse::release(cols(), colPoint(5), Qt::ControlModifier);
  EXPECT_EQ(grid.numSelections(), 2);
}

TEST_F(HeaderTest, DoubleClickOnTheFirstEdgeFitsTheFirstColumn) {
  const QString wide = "a text wider than a hundred pixels";
  grid.setText(3, 0, wide);
  // The header's pixel for column 0's right edge is the column's width less the header's scroll
  // offset.
  testmouse::doubleClick(cols(), QPoint(grid.columnWidth(0) - cols()->offset(), 5));
  // The fitted width is the text's advance plus 9, the same padding as an item's size hint.
  EXPECT_EQ(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(wide) + 9);
  EXPECT_EQ(grid.columnPos(1), grid.columnWidth(0));
}

TEST_F(HeaderTest, DoubleClickOnTheLastEdgeFitsTheLastColumn) {
  const QString wide = "a text wider than a hundred pixels";
  grid.setText(2, 2, wide);
  const int edge = grid.columnPos(2) + grid.columnWidth(2) - cols()->offset();
  // One pixel past the last column's edge still counts as that edge, so the last column can be
  // fitted.
  testmouse::doubleClick(cols(), QPoint(edge + 1, 5));
  EXPECT_EQ(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(wide) + 9);
  // On a section's middle it fits nothing.
  const int before = grid.columnWidth(0);
  testmouse::doubleClick(cols(), colPoint(0));
  EXPECT_EQ(grid.columnWidth(0), before);
}

TEST_F(HeaderTest, DraggingAnEdgeResizesOnRelease) {
  QSignalSpy moved(&grid, &MatrixUI::currentChanged);
  // Column 0's right edge lies at contents x = 100.
  const int edge = 100 - cols()->offset();
  testmouse::press(cols(), QPoint(edge, 5));
  testmouse::drag(cols(), QPoint(edge + 30, 5));
  // While the button is down the cells keep their layout.
  EXPECT_EQ(grid.columnPos(1), 100);
  EXPECT_TRUE(guideLineShown());
  testmouse::release(cols(), QPoint(edge + 30, 5));
  // Only on release does the column take its width, 100 + 30 = 130, and column 1 moves to 130. The
  // current cell does not change.
  EXPECT_EQ(grid.columnWidth(0), 130);
  EXPECT_EQ(grid.columnPos(1), 130);
  EXPECT_FALSE(guideLineShown());
  EXPECT_EQ(moved.count(), 0);
}

// A row's edge dragged in the row header moves every row below it on the
// screen: the cells under the dragged row stood painted where they were.
TEST_F(HeaderTest, DraggingARowEdgeRepaintsTheRowsBelow) {
  // The first paint must happen before the edge is dragged, so that the screen holds the old
  // layout.
  QApplication::processEvents();
  const int edge = grid.rowPos(1) + grid.rowHeight(1) - rows()->offset();
  testmouse::press(rows(), QPoint(5, edge));
  testmouse::drag(rows(), QPoint(5, edge + 30));
  testmouse::release(rows(), QPoint(5, edge + 30));
  // Row 1 was 20 pixels high and the edge moved 30 pixels down, giving 50.
  EXPECT_EQ(grid.rowHeight(1), 50);
  QApplication::processEvents();
  // Pending repaints are handled before the screen is grabbed, so that any pixel left over from
  // the old layout shows as stale.
  QApplication::processEvents();
  // What the screen shows of the cells, and the cells drawn afresh.
  QWidget *cells = grid.viewport();
  const QPoint at = cells->mapTo(&grid, QPoint(0, 0));
  // The grab reads back what the window shows. shot() renders the viewport afresh, and both are
  // turned into RGB32 so that pixels compare directly.
  const QImage screen = grid.screen()
                            ->grabWindow(grid.winId(), at.x(), at.y(), cells->width(), cells->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  const QImage fresh = shot().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(screen.size(), fresh.size());
  int stale = 0;
  for (int y = 0; y < fresh.height(); ++y)
    for (int x = 0; x < fresh.width(); ++x) stale += screen.pixel(x, y) != fresh.pixel(x, y);
  EXPECT_EQ(stale, 0);
}

// A double click on a row's lower edge fits the row to its tallest cell,
// one of three lines too.
TEST_F(HeaderTest, DoubleClickOnARowEdgeFitsItsTallestCell) {
  grid.setText(2, 1, "one\ntwo\nthree");
  // A three-line cell's size hint is taller than two font lines, so the fitted row must follow
  // this cell and not the header.
  const int lines = grid.item(2, 1)->sizeHint().height();
  EXPECT_GT(lines, 2 * grid.fontMetrics().height());
  const int edge = grid.rowPos(2) + grid.rowHeight(2) - rows()->offset();
  testmouse::doubleClick(rows(), QPoint(5, edge));
  EXPECT_EQ(grid.rowHeight(2), lines);
  EXPECT_EQ(grid.rowPos(3), grid.rowPos(2) + lines);
  // A row of one-line cells comes back to the header's height.
  grid.setRowHeight(0, 60);
  testmouse::doubleClick(rows(), QPoint(5, grid.rowPos(0) + 60 - rows()->offset()));
  EXPECT_LT(grid.rowHeight(0), 2 * grid.fontMetrics().height());
}

TEST_F(HeaderTest, LabelsWidenANonZeroMargin) {
  grid.setRowLabels({"a rather long row label"});
  // A long label widens the left margin to the row header's size hint, which here is more than the
  // default 30.
  EXPECT_EQ(grid.leftMargin(), rows()->sizeHint().width());
  EXPECT_GT(grid.leftMargin(), 30);

  MatrixUI flat;
  flat.setNumRows(2);
  flat.setNumCols(1);
  // A left margin set to 0 stays 0 even with labels. Row 1 received no label and shows its number,
  // 2.
  flat.setLeftMargin(0);
  flat.setRowLabels({"a rather long row label"});
  EXPECT_EQ(flat.leftMargin(), 0);
  EXPECT_EQ(flat.verticalHeader()->label(1), "2");
}

TEST_F(HeaderTest, StretchableColumnsShareTheFreeWidth) {
  grid.setColumnStretchable(1, true);
  grid.setColumnStretchable(2, true);
  cols()->updateStretches();
  const int len = cols()->width();
  // The three columns take 300 pixels, and columns 1 and 2 had 200 of them. The header's width
  // less the fixed 100 is therefore split in two. For a 370-pixel header each gets 135, and column
  // 2 ends exactly at the header's width.
  const int share = (len - 300 + 200) / 2;
  EXPECT_EQ(grid.columnWidth(0), 100);
  EXPECT_EQ(grid.columnWidth(1), std::max(20, share));
  EXPECT_EQ(grid.columnPos(2) + grid.columnWidth(2), len);

  // Too little room: none below 20 pixels.
  grid.setColumnWidth(0, len);
  cols()->updateStretches();
  EXPECT_EQ(grid.columnWidth(1), 20);
  EXPECT_EQ(grid.columnWidth(2), 20);
}

TEST_F(HeaderTest, ClearingSelectionsLeavesTheCurrentSectionsBold) {
  // The current cell (2, 1) makes row 2 and column 1 Bold. Clearing the selection takes only the
  // Selected state away.
  grid.setCurrentCell(2, 1);
  grid.selectRow(0);
  EXPECT_EQ(rows()->sectionState(0), MatrixHeader::Selected);
  grid.clearSelection();
  EXPECT_EQ(rows()->sectionState(0), MatrixHeader::Normal);
  EXPECT_EQ(rows()->sectionState(2), MatrixHeader::Bold);
  EXPECT_EQ(cols()->sectionState(1), MatrixHeader::Bold);
}

}  // namespace

namespace {

// Dark pixels of a section's picture: a bold label has more of them.
int ink(MatrixHeader *h, int section) {
  // Counts pixels with a grey value below 100 inside the section's rectangle, so that sections
  // with the same label can be compared.
  const QImage img = h->grab(h->sectionRect(section)).toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 100) ++n;
  return n;
}

TEST_F(HeaderTest, BoldAndSelectedSectionsArePaintedBold) {
  grid.setCurrentCell(0, 0);
  // Rows 2 and 3 both get "W", so that any difference in ink comes only from the font weight.
  rows()->setLabel(2, "W");
  rows()->setLabel(3, "W");
  grid.setCurrentCell(2, 0);
  EXPECT_EQ(rows()->sectionState(2), MatrixHeader::Bold);
  EXPECT_GT(ink(rows(), 2), ink(rows(), 3));
  grid.selectRow(3);
  EXPECT_EQ(rows()->sectionState(3), MatrixHeader::Selected);
  // A selected section is painted with the same bold as a current one.
  EXPECT_EQ(ink(rows(), 2), ink(rows(), 3));

  // The column header of a row-mode grid shows no states.
  cols()->setLabel(0, "W");
  grid.setCurrentCell(2, 1);
  grid.clearSelection();
  // The current cell is in column 1, so column 0 is plain. Once the current cell moves to column
  // 0, that column is painted bold.
  const int plain = ink(cols(), 0);
  grid.setCurrentCell(2, 0);
  EXPECT_GT(ink(cols(), 0), plain);
  // In MultiRow mode the column header drops its states and column 0 is plain again.
  grid.setSelectionMode(MatrixUI::MultiRow);
  EXPECT_EQ(ink(cols(), 0), plain);
}

}  // namespace
