// The row and column buttons: where they stand, what they add and remove,
// what they report, and the scrolling room kept for them.

#include "tests/widgets/grid_fixture.h"
#include "tests/widgets/qt_print.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

class ButtonsTest : public GridTest {
 protected:
  // Finds a tool button among the grid's descendants by its tool tip. It gives nullptr when no tip
  // matches, and the first test asserts that all four buttons exist.
  QToolButton *button(const char *tip) {
    for (QToolButton *b : grid.findChildren<QToolButton *>())
      if (b->toolTip() == tip) return b;
    return nullptr;
  }
  QToolButton *addRow() { return button("Add a new row"); }
  QToolButton *removeRow() { return button("Remove last row"); }
  QToolButton *addColumn() { return button("Add a new column"); }
  QToolButton *removeColumn() { return button("Remove last column"); }
  // Events are processed after the click so that what the click sets off has finished before the
  // test checks it.
  void press(QToolButton *b) {
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Copies each recorded emission into a vector, so that the whole sequence can be compared in one
  // expectation.
  std::vector<QVariantList> changes(QSignalSpy &spy) {
    std::vector<QVariantList> v;
    for (const QVariantList &l : spy) v.push_back(l);
    return v;
  }
};

TEST_F(ButtonsTest, StandAtTheEndOfTheirHeaders) {
  ASSERT_TRUE(addRow() && removeRow() && addColumn() && removeColumn());
  EXPECT_EQ(removeColumn()->parentWidget(), grid.horizontalHeader());
  EXPECT_EQ(removeRow()->parentWidget(), grid.verticalHeader());
  // The column buttons follow the last column's end, 3 x 100 = 300, and add-column sits 22 further
  // on. The row buttons are centred in the 30-pixel margin, (30 - 22) / 2 = 4, below the five
  // 20-pixel rows at y = 100.
  EXPECT_EQ(removeColumn()->pos(), QPoint(300, 0));
  EXPECT_EQ(addColumn()->pos(), QPoint(322, 0));
  EXPECT_EQ(removeRow()->pos(), QPoint((30 - 22) / 2, 100));
  EXPECT_EQ(addRow()->pos(), QPoint((30 - 22) / 2, 100 + removeRow()->height()));
  EXPECT_EQ(removeColumn()->width(), 22);
  // The pictures come from the collection, which the grid registers itself.
  for (QToolButton *button : {addRow(), removeRow(), addColumn(), removeColumn()})
    EXPECT_FALSE(button->icon().pixmap(16, 16).isNull()) << button->toolTip().toStdString();
  // Widening column 0 by 30 moves the buttons along to 330.
  grid.setColumnWidth(0, 130);
  QApplication::processEvents();
  EXPECT_EQ(removeColumn()->pos(), QPoint(330, 0));
}

TEST_F(ButtonsTest, AddRowFillsZerosAndOnesUnderFrequency) {
  // The column labelled "Frequency" gets "1" in the new row, and every other column gets "0".
  grid.setColumnLabels({"x", "Frequency"});
  QSignalSpy changed(&grid, &MatrixUI::valueChanged);
  press(addRow());
  EXPECT_EQ(grid.numRows(), 6);
  EXPECT_EQ(grid.text(5, 0), "0");
  EXPECT_EQ(grid.text(5, 1), "1");
  EXPECT_EQ(grid.text(5, 2), "0");
  // The row button reports a single change at the new row, column 0: (5, 0).
  EXPECT_EQ(changes(changed), (std::vector<QVariantList>{{5, 0}}));
}

TEST_F(ButtonsTest, AddColumnFillsZeros) {
  QSignalSpy changed(&grid, &MatrixUI::valueChanged);
  press(addColumn());
  EXPECT_EQ(grid.numCols(), 4);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(grid.text(r, 3), "0");
  // The column button reports a single change at row 0 of the new column: (0, 3).
  EXPECT_EQ(changes(changed), (std::vector<QVariantList>{{0, 3}}));
}

TEST_F(ButtonsTest, RemoveButtonsCutTheLastRowOrColumn) {
  QSignalSpy changed(&grid, &MatrixUI::valueChanged);
  press(removeRow());
  press(removeColumn());
  EXPECT_EQ(grid.numRows(), 4);
  EXPECT_EQ(grid.numCols(), 2);
  // Each removal reports the new last index: row 4 - 1 = 3 with column 0, then column 2 - 1 = 1
  // with row 0.
  EXPECT_EQ(changes(changed), (std::vector<QVariantList>{{3, 0}, {0, 1}}));

  MatrixUI empty;
  empty.show();
  QSignalSpy emptyChanged(&empty, &MatrixUI::valueChanged);
  for (QToolButton *b : empty.findChildren<QToolButton *>())
    if (b->toolTip().startsWith("Remove")) QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(empty.numRows(), 0);
  EXPECT_EQ(empty.numCols(), 0);
  std::vector<QVariantList> got;
  for (const QVariantList &l : emptyChanged) got.push_back(l);
  // findChildren does not fix the order of the buttons, so the reports are sorted before they are
  // compared.
  std::sort(got.begin(), got.end(), [](const QVariantList &a, const QVariantList &b) {
    return a[0].toInt() < b[0].toInt();
  });
  EXPECT_EQ(got, (std::vector<QVariantList>{{-1, 0}, {0, -1}}));
}

TEST_F(ButtonsTest, AnEditIsCommittedBeforeTheButtonActs) {
  std::vector<std::string> events;
  QObject::connect(&grid, &MatrixUI::valueChanged, &grid, [&](int r, int c) {
    events.push_back(std::to_string(r) + "," + std::to_string(c));
  });
  grid.setFocus();
  grid.setCurrentCell(1, 1);
  // Typing a letter into the current cell opens an editor for it.
  QTest::keyClick(&grid, Qt::Key_Z);
  ASSERT_TRUE(grid.isEditing());
  press(addRow());
  EXPECT_EQ(grid.text(1, 1), "z");
  // The pending edit "z" is committed, and reported as (1, 1), before the new row is added and
  // reported as (5, 0).
  EXPECT_EQ(events, (std::vector<std::string>{"1,1", "5,0"}));
}

TEST_F(ButtonsTest, MarginAndControlsShowAndHideThem) {
  // A left margin of 0 hides the row buttons, and showVControls() brings them back.
  grid.setLeftMargin(0);
  EXPECT_TRUE(addRow()->isHidden());
  EXPECT_TRUE(removeRow()->isHidden());
  grid.showVControls();
  EXPECT_FALSE(addRow()->isHidden());
  grid.showHControls(false);
  EXPECT_TRUE(addColumn()->isHidden());
  EXPECT_TRUE(removeColumn()->isHidden());
}

TEST_F(ButtonsTest, TheContentsLeaveRoomToScrollToTheButtons) {
  grid.resize(200, 300);
  QApplication::processEvents();
  // The contents reach 44 pixels past the columns, two 22-pixel buttons. The rows likewise reach
  // two button heights past their 100 pixels. At 200 pixels wide the scroll bar can reach all 344.
  EXPECT_EQ(grid.contentsWidth(), 300 + 44);
  EXPECT_EQ(grid.contentsHeight(), 100 + 2 * removeRow()->height());
  EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 344 - grid.visibleWidth());
  // Kept by every resize of the contents, not only by a show event.
  grid.setColumnWidth(0, 150);
  // The extra room follows every change of size: 350 + 44 after widening column 0, and 7 x 20 =
  // 140 rows plus the buttons.
  EXPECT_EQ(grid.contentsWidth(), 350 + 44);
  grid.setNumRows(7);
  EXPECT_EQ(grid.contentsHeight(), 140 + 2 * removeRow()->height());
  grid.showHControls(false);
  // With the column buttons hidden, no room is added beyond the 300 pixels of columns.
  grid.setColumnWidth(0, 100);
  EXPECT_EQ(grid.contentsWidth(), 300);
}

TEST_F(ButtonsTest, AGridSizedToItsColumnsNeedsNoScrollBar) {
  grid.setFrameShape(QFrame::NoFrame);
  grid.showHControls(false);
  grid.showVControls(false);
  grid.setNumRows(3);
  // With no frame and no buttons, the grid is sized to exactly its margins plus 300 x 60 pixels of
  // cells, so the columns fill the viewport with nothing to scroll.
  grid.resize(grid.leftMargin() + 300, grid.topMargin() + 60);
  QApplication::processEvents();
  EXPECT_EQ(grid.visibleWidth(), 300);
  EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
}

TEST_F(ButtonsTest, ManyRowsWidenTheMarginAndKeepTheRowButtons) {
  grid.setNumRows(100000);
  // The margin is as wide as the largest row number, 100000, plus one "W". The row buttons stay
  // shown and are centred in that margin.
  const int wanted = grid.fontMetrics().horizontalAdvance("100000W");
  EXPECT_EQ(grid.leftMargin(), wanted);
  EXPECT_FALSE(addRow()->isHidden());
  EXPECT_FALSE(removeRow()->isHidden());
  EXPECT_EQ(removeRow()->x(), (wanted - 22) / 2);

  // A margin of 0 stays 0.
  MatrixUI names;
  names.setLeftMargin(0);
  names.setNumCols(1);
  names.setNumRows(100000);
  EXPECT_EQ(names.leftMargin(), 0);
}

}  // namespace
