#pragma once
// A small shown grid for widget tests: 5 rows of 20 pixels and 3 columns of
// 100 pixels, every cell holding "r,c", in a 400 x 300 widget.

#include "widgets/matrixui.h"

#include <QTest>

#include <gtest/gtest.h>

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
