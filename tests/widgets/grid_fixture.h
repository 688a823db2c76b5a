#pragma once
// A small shown grid for widget tests: 5 rows of 20 pixels and 3 columns of
// 100 pixels, every cell holding "r,c", in a 400 x 300 widget.

#include "widgets/matrixui.h"

#include <QTest>

#include <gtest/gtest.h>

// Every cell's item names a cell of its own span, and at its origin the span
// lies inside the grid and holds the item in every cell. Fatal on the first
// fault (check HasFatalFailure()).
inline void checkItems(const MatrixUI &g) {
  for (int r = 0; r < g.numRows(); ++r) {
    for (int c = 0; c < g.numCols(); ++c) {
      MatrixItem *i = g.item(r, c);
      if (!i) continue;
      ASSERT_EQ(i->table(), &g);
      ASSERT_LE(i->row(), r);
      ASSERT_LE(i->col(), c);
      ASSERT_GT(i->row() + i->rowSpan(), r);
      ASSERT_GT(i->col() + i->colSpan(), c);
      if (i->row() != r || i->col() != c) continue;
      // At its origin: the span lies inside the grid and holds the item in
      // every cell, so that no cell of it can take another item.
      ASSERT_LE(r + i->rowSpan(), g.numRows());
      ASSERT_LE(c + i->colSpan(), g.numCols());
      for (int sr = r; sr < r + i->rowSpan(); ++sr)
        for (int sc = c; sc < c + i->colSpan(); ++sc) ASSERT_EQ(g.item(sr, sc), i) << sr << "," << sc;
    }
  }
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(400, 300);
    grid.setNumRows(5);
    grid.setNumCols(3);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) grid.setText(r, c, QString("%1,%2").arg(r).arg(c));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // The centre of a cell in viewport coordinates.
  QPoint cellCentre(int row, int col) const {
    return grid.contentsToViewport(grid.cellGeometry(row, col).center());
  }

  QImage shot() { return grid.viewport()->grab().toImage(); }

  MatrixUI grid;
};
