#pragma once
// MatrixSelection: one rectangle of selected cells of a grid, grown from an
// anchor cell. A selection becomes active when it is first expanded; until
// then it only remembers where it will start. Selections are values: two are
// equal when they cover the same rectangle in the same state, whatever their
// anchors.

class MatrixSelection {
 public:
  MatrixSelection() = default;
  MatrixSelection(int startRow, int startCol, int endRow, int endCol) {
    init(startRow, startCol);
    expandTo(endRow, endCol);
  }

  void init(int row, int col) {
    active = false;
    anchored = true;
    anchorRow = topRow = bottomRow = row;
    anchorCol = leftCol = rightCol = col;
  }

  void expandTo(int row, int col) {
    if (!anchored) return;
    active = true;
    topRow = anchorRow < row ? anchorRow : row;
    bottomRow = anchorRow < row ? row : anchorRow;
    leftCol = anchorCol < col ? anchorCol : col;
    rightCol = anchorCol < col ? col : anchorCol;
  }

  bool operator==(const MatrixSelection &s) const {
    return s.active == active && s.topRow == topRow && s.bottomRow == bottomRow &&
           s.leftCol == leftCol && s.rightCol == rightCol;
  }
  bool operator!=(const MatrixSelection &s) const { return !(*this == s); }

  bool isActive() const { return active; }
  bool isAnchored() const { return anchored; }

  int top() const { return topRow; }
  int left() const { return leftCol; }
  int bottom() const { return bottomRow; }
  int right() const { return rightCol; }
  int anchorRowIndex() const { return anchorRow; }
  int anchorColIndex() const { return anchorCol; }

  bool contains(int row, int col) const {
    return active && row >= topRow && row <= bottomRow && col >= leftCol && col <= rightCol;
  }

 private:
  bool active = false;
  bool anchored = false;
  int topRow = -1;
  int leftCol = -1;
  int bottomRow = -1;
  int rightCol = -1;
  int anchorRow = -1;
  int anchorCol = -1;
};
