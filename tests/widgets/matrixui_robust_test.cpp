// A long, repeatable sequence of mixed operations, keys and clicks on a grid,
// some with indexes outside it: nothing crashes, and every cell's item still
// names a cell of its own span.

#include "tests/widgets/grid_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVector>

#include <random>

namespace {

void checkItems(const MatrixUI &g) {
  for (int r = 0; r < g.numRows(); ++r) {
    for (int c = 0; c < g.numCols(); ++c) {
      MatrixItem *i = g.item(r, c);
      if (!i) continue;
      ASSERT_EQ(i->table(), &g);
      ASSERT_LE(i->row(), r);
      ASSERT_LE(i->col(), c);
      ASSERT_GT(i->row() + i->rowSpan(), r);
      ASSERT_GT(i->col() + i->colSpan(), c);
    }
  }
}

TEST_F(GridTest, MixedOperationsKeepTheGridConsistent) {
  std::mt19937 rng(20261214);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const MatrixUI::SelectionMode modes[] = {MatrixUI::Single, MatrixUI::Multi, MatrixUI::SingleRow,
                                           MatrixUI::MultiRow, MatrixUI::NoSelection};
  const int keys[] = {Qt::Key_Left,  Qt::Key_Right,    Qt::Key_Up,  Qt::Key_Down,
                      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                      Qt::Key_F2,    Qt::Key_Return,   Qt::Key_Escape, Qt::Key_A,
                      Qt::Key_Tab,   Qt::Key_Backtab};
  grid.setFocus();
  for (int step = 0; step < 3000; ++step) {
    const int r = pick(-2, grid.numRows() + 1);
    const int c = pick(-2, grid.numCols() + 1);
    switch (pick(0, 24)) {
      case 0: grid.setNumRows(pick(-1, 12)); break;
      case 1: grid.setNumCols(pick(-1, 6)); break;
      case 2: grid.setText(r, c, QString::number(step)); break;
      case 3: grid.clearCell(r, c); break;
      case 4: grid.insertRows(r, pick(-1, 3)); break;
      case 5: grid.insertColumns(c, pick(-1, 2)); break;
      case 6: grid.removeRow(r); break;
      case 7: grid.removeRows({r, pick(-1, 8), r}); break;
      case 8: grid.removeColumn(c); break;
      case 9: grid.swapRows(r, pick(-1, 8), pick(0, 1)); break;
      case 10: grid.swapColumns(c, pick(-1, 4), pick(0, 1)); break;
      case 11: grid.swapCells(r, c, pick(-1, 8), pick(-1, 4)); break;
      case 12: (pick(0, 1) ? grid.hideRow(r) : grid.showRow(r)); break;
      case 13: (pick(0, 1) ? grid.hideColumn(c) : grid.showColumn(c)); break;
      case 14: grid.setSelectionMode(modes[pick(0, 4)]); break;
      case 15: grid.setCurrentCell(r, c); break;
      case 16: grid.selectRow(r); break;
      case 17: grid.addSelection(MatrixSelection(r, c, pick(-1, 9), pick(-1, 5))); break;
      case 18:
        if (MatrixItem *i = grid.item(r, c)) i->setSpan(pick(0, 3), pick(0, 3));
        break;
      case 19: grid.sortColumn(c, pick(0, 1), pick(0, 1)); break;
      case 20: {
        const Qt::KeyboardModifiers mods =
            pick(0, 3) == 0 ? Qt::ShiftModifier : pick(0, 3) == 0 ? Qt::ControlModifier : Qt::NoModifier;
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClick(target, Qt::Key(keys[pick(0, 13)]), mods);
        break;
      }
      case 21: {
        const QPoint p(pick(-10, 400), pick(-10, 300));
        const Qt::KeyboardModifiers mods = pick(0, 2) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, p);
        break;
      }
      case 22: grid.setColumnReadOnly(c, pick(0, 1)); break;
      case 23: grid.setColumnWidth(c, pick(-5, 150)); break;
      default: QApplication::processEvents(); break;
    }
    checkItems(grid);
    if (HasFatalFailure()) {
      ADD_FAILURE() << "after step " << step;
      return;
    }
    if (step % 100 == 0) grid.viewport()->grab();
  }
}

}  // namespace
