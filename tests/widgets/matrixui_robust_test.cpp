// A long, repeatable sequence of mixed operations, keys and clicks on a grid,
// some with indexes outside it: nothing crashes, every cell's item still
// names a cell of its own span, and every span holds its item throughout.

#include "tests/widgets/grid_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVector>

#include <random>

namespace {

TEST_F(GridTest, MixedOperationsKeepTheGridConsistent) {
  std::mt19937 rng(20261214);
  // Each pick is drawn into a variable of its own: the order in which a
  // call's arguments are evaluated is unspecified, and two picks in one
  // argument list would make one seed a different sequence on each compiler.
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
      case 9: {
        const int to = pick(-1, 8);
        const bool header = pick(0, 1);
        grid.swapRows(r, to, header);
        break;
      }
      case 10: {
        const int to = pick(-1, 4);
        const bool header = pick(0, 1);
        grid.swapColumns(c, to, header);
        break;
      }
      case 11: {
        const int r2 = pick(-1, 8);
        const int c2 = pick(-1, 4);
        grid.swapCells(r, c, r2, c2);
        break;
      }
      case 12: (pick(0, 1) ? grid.hideRow(r) : grid.showRow(r)); break;
      case 13: (pick(0, 1) ? grid.hideColumn(c) : grid.showColumn(c)); break;
      case 14: grid.setSelectionMode(modes[pick(0, 4)]); break;
      case 15: grid.setCurrentCell(r, c); break;
      case 16: grid.selectRow(r); break;
      case 17: {
        const int bottom = pick(-1, 9);
        const int right = pick(-1, 5);
        grid.addSelection(MatrixSelection(r, c, bottom, right));
        break;
      }
      case 18:
        if (MatrixItem *i = grid.item(r, c)) {
          const int rows = pick(0, 3);
          const int cols = pick(0, 3);
          i->setSpan(rows, cols);
        }
        break;
      case 19: {
        const bool ascending = pick(0, 1);
        const bool wholeRows = pick(0, 1);
        grid.sortColumn(c, ascending, wholeRows);
        break;
      }
      case 20: {
        const Qt::KeyboardModifiers mods =
            pick(0, 3) == 0 ? Qt::ShiftModifier : pick(0, 3) == 0 ? Qt::ControlModifier : Qt::NoModifier;
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClick(target, Qt::Key(keys[pick(0, 13)]), mods);
        break;
      }
      case 21: {
        const int x = pick(-10, 400);
        const int y = pick(-10, 300);
        const QPoint p(x, y);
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
