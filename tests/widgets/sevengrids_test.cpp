// The seven grids as the main window builds and configures them.

#include "tests/widgets/seven_grids.h"
#include "tests/widgets/qt_print.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The row and column buttons a grid shows, as (remove row, add row, remove
// column, add column).
std::vector<bool> buttonsShown(MatrixUI *t) {
  // Finds the header button by its tooltip; a header without such a button counts as not shown.
  auto shown = [](MatrixHeader *h, const char *tip) {
    for (QToolButton *b : h->findChildren<QToolButton *>())
      if (b->toolTip() == tip) return !b->isHidden();
    return false;
  };
  return {shown(t->verticalHeader(), "Remove last row"), shown(t->verticalHeader(), "Add a new row"),
          shown(t->horizontalHeader(), "Remove last column"),
          shown(t->horizontalHeader(), "Add a new column")};
}

// Each grid is compared with one row of the table below, in the order that all returns.
TEST(SevenGridsTest, BuiltAsTheMainWindowBuildsThem) {
  SevenGrids g;
  struct Expect {
    const char *name;
    int rows, cols;
    MatrixUI::SelectionMode mode;
    bool readOnly, rowButtons, columnButtons;
  } expected[] = {
      {"table4_1", 26, 2, MatrixUI::SingleRow, false, false, false},
      {"table5_1", 26, 1, MatrixUI::SingleRow, false, false, false},
      {"table5_2", 0, 2, MatrixUI::Multi, false, true, false},
      {"table6_1", 26, 1, MatrixUI::SingleRow, false, false, false},
      {"table6_2", 0, 0, MatrixUI::Multi, false, true, true},
      {"table7_1", 0, 2, MatrixUI::Multi, true, false, false},
      {"table7_2", 0, 0, MatrixUI::Multi, true, false, false},
  };
  // The index order has to match both expected and SevenGrids::all, or every row would be checked
  // against the wrong grid.
  for (int i = 0; i < 7; ++i) {
    MatrixUI *t = g.all(i);
    const Expect &e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(t->objectName(), e.name);
    EXPECT_EQ(t->numRows(), e.rows);
    EXPECT_EQ(t->numCols(), e.cols);
    EXPECT_EQ(t->selectionMode(), e.mode);
    EXPECT_EQ(t->isReadOnly(), e.readOnly);
    EXPECT_EQ(t->focusStyle(), MatrixUI::FollowStyle);
    EXPECT_EQ(t->frameShape(), QFrame::NoFrame);
    // The add and remove buttons of an axis are expected to be shown or hidden together, so one
    // flag covers both.
    EXPECT_EQ(buttonsShown(t), (std::vector<bool>{e.rowButtons, e.rowButtons, e.columnButtons,
                                                  e.columnButtons}));
    // Only table7_2 keeps header resizing, because the loop that turns it off leaves that grid
    // out.
    EXPECT_EQ(t->horizontalHeader()->isResizeEnabled(), t == g.table7_2);
  }
  EXPECT_EQ(g.table7_1->focusPolicy(), Qt::NoFocus);
}

TEST(SevenGridsTest, NameListsHoldTheLettersReadOnly) {
  SevenGrids g;
  for (MatrixUI *t : {g.table4_1, g.table5_1, g.table6_1}) {
    SCOPED_TRACE(t->objectName().toStdString());
    EXPECT_EQ(t->text(0, 0), "A");
    EXPECT_EQ(t->text(25, 0), "Z");
    EXPECT_EQ(t->leftMargin(), 0);
    EXPECT_TRUE(t->isColumnReadOnly(0));
    // Asking for an editor on the read-only letter column yields none, even with the initial-text
    // flag set.
    EXPECT_EQ(t->createEditor(3, 0, true), nullptr);
    // The letters are expected centred both ways.
    EXPECT_EQ(t->item(3, 0)->alignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
  }
  EXPECT_EQ(g.table5_2->topMargin(), g.table5_1->topMargin());
  EXPECT_EQ(g.table7_1->topMargin(), g.table5_1->topMargin());
  EXPECT_EQ(g.table6_2->topMargin(), g.table6_1->topMargin());
  EXPECT_EQ(g.table7_2->topMargin(), g.table6_1->topMargin());
}

// Rows 21 and 22 are V and W. table4_1 is never given a row, so it keeps the current cell at row 0
// with one selection there.
TEST(SevenGridsTest, VectorAndMatrixNamesStartSelected) {
  SevenGrids g;
  EXPECT_EQ(g.table5_1->currentRow(), 21);
  EXPECT_EQ(g.table6_1->currentRow(), 22);
  ASSERT_EQ(g.table5_1->numSelections(), 1);
  const MatrixSelection s = g.table5_1->selection(0);
  EXPECT_EQ(s.top(), 21);
  EXPECT_EQ(s.bottom(), 21);
  ASSERT_EQ(g.table6_1->numSelections(), 1);
  EXPECT_EQ(g.table6_1->selection(0).top(), 22);
  EXPECT_EQ(g.table4_1->currentRow(), 0);
  ASSERT_EQ(g.table4_1->numSelections(), 1);
  EXPECT_EQ(g.table4_1->selection(0).top(), 0);
}

// Each editor exists, is named as the grid's line editor and starts empty.
TEST(SevenGridsTest, EditorsServeAsInputLines) {
  SevenGrids g;
  for (QLineEdit *e : {g.variablesInput, g.vectorsInput, g.matricesInput}) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->objectName(), "qt_lineeditor");
    EXPECT_TRUE(e->text().isEmpty());
  }
  // The editors live in the viewport of the grid that made them, though no cell holds them.
  EXPECT_EQ(g.variablesInput->parentWidget(), g.table4_1->viewport());
  EXPECT_EQ(g.vectorsInput->parentWidget(), g.table5_2->viewport());
  EXPECT_EQ(g.matricesInput->parentWidget(), g.table6_2->viewport());
  // Not placed as cell widgets.
  EXPECT_EQ(g.table4_1->cellWidget(0, 1), nullptr);
}

// Every page is shown and grabbed, so each of them gets painted at least once.
TEST(SevenGridsTest, ShownWithoutTrouble) {
  SevenGrids g;
  for (int page = 0; page < 4; ++page) {
    g.window.setCurrentIndex(page);
    g.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
    g.window.grab();
  }
  g.table5_1->ensureCellVisible(21, 0);
  // A positive scroll offset shows that row 21 lies below what the window can show without
  // scrolling.
  EXPECT_GT(g.table5_1->contentsY(), 0);
}

}  // namespace
