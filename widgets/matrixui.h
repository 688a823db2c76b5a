#pragma once
// MatrixUI: the spreadsheet grid. A scrollable table of cells with a row
// header on the left and a column header on top, each carrying two small
// buttons that append or remove the last row or column. A cell holds a
// MatrixItem or nothing and may carry a widget (the in-place editor is one).
// The grid keeps a current cell, rectangular selections, read-only rows and
// columns and hidden rows and columns, and reports edits through
// valueChanged(row, col) while the edited cell is still current, and moves of
// the current cell through currentChanged(row, col).
//
// The code is split by concern: cells and geometry (matrixui.cpp), painting
// (matrixui_paint.cpp), selections and the current cell
// (matrixui_select.cpp), editing, keys and mouse (matrixui_edit.cpp), and
// counts, sizes and structure (matrixui_struct.cpp).

#include "widgets/matrixheader.h"
#include "widgets/matrixitem.h"
#include "widgets/matrixselection.h"
#include "widgets/scrollview.h"

#include <QHash>
#include <QList>
#include <QPalette>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>

class QTimer;
struct MatrixUIPrivate;

class MatrixUI : public ScrollView {
  Q_OBJECT
  Q_PROPERTY(int numRows READ numRows WRITE setNumRows)
  Q_PROPERTY(int numCols READ numCols WRITE setNumCols)
  Q_PROPERTY(bool showGrid READ showGrid WRITE setShowGrid)
  Q_PROPERTY(bool rowMovingEnabled READ rowMovingEnabled WRITE setRowMovingEnabled)
  Q_PROPERTY(bool columnMovingEnabled READ columnMovingEnabled WRITE setColumnMovingEnabled)
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(bool sorting READ sorting WRITE setSorting)
  Q_PROPERTY(SelectionMode selectionMode READ selectionMode WRITE setSelectionMode)
  Q_PROPERTY(FocusStyle focusStyle READ focusStyle WRITE setFocusStyle)
  Q_PROPERTY(int numSelections READ numSelections)

 public:
  enum SelectionMode { Single = 0, Multi = 1, SingleRow = 2, MultiRow = 3, NoSelection = 4 };
  Q_ENUM(SelectionMode)
  enum FocusStyle { FollowStyle = 0, SpreadSheet = 1 };
  Q_ENUM(FocusStyle)
  enum EditMode { NotEditing = 0, Editing = 1, Replacing = 2 };

  // Carries a cell widget across a change of the row or column count.
  struct TableWidget {
    QWidget *wid;
    int row;
    int col;
  };

  explicit MatrixUI(QWidget *parent = nullptr, const char *name = nullptr);
  ~MatrixUI() override;

  MatrixUI(const MatrixUI &) = delete;
  MatrixUI &operator=(const MatrixUI &) = delete;

  MatrixHeader *horizontalHeader() const { return columnHeader; }
  MatrixHeader *verticalHeader() const { return rowHeader; }

  // Cell items.
  virtual void setSelectionMode(SelectionMode mode);
  SelectionMode selectionMode() const { return selMode; }
  virtual void setItem(int row, int col, MatrixItem *item);
  virtual void setText(int row, int col, const QString &text);
  virtual void setPixmap(int row, int col, const QPixmap &pix);
  virtual MatrixItem *item(int row, int col) const;
  virtual QString text(int row, int col) const;
  virtual QPixmap pixmap(int row, int col) const;
  virtual void clearCell(int row, int col);

  // Geometry, in contents coordinates.
  virtual QRect cellGeometry(int row, int col) const;
  virtual int columnWidth(int col) const;
  virtual int rowHeight(int row) const;
  virtual int columnPos(int col) const;
  virtual int rowPos(int row) const;
  virtual int columnAt(int x) const;
  virtual int rowAt(int y) const;

  virtual int numRows() const;
  virtual int numCols() const;

  // Selections.
  virtual int addSelection(const MatrixSelection &s);
  virtual void removeSelection(int num);
  virtual void removeSelection(const MatrixSelection &s);
  virtual int currentSelection() const;
  virtual void selectRow(int row);
  virtual void selectColumn(int col);
  int numSelections() const { return selectionList.size(); }
  // The selection at an index of the list (an empty one outside it).
  MatrixSelection selection(int num) const;

  virtual void sortColumn(int col, bool ascending = true, bool wholeRows = false);
  virtual void takeItem(MatrixItem *item);

  // Cell widgets.
  virtual void setCellWidget(int row, int col, QWidget *e);
  virtual QWidget *cellWidget(int row, int col) const;
  virtual void clearCellWidget(int row, int col);
  virtual QRect cellRect(int row, int col) const;

  // Painting.
  virtual void paintCell(QPainter *p, int row, int col, const QRect &cr, bool selected,
                         const QPalette &pal);
  virtual void paintCell(QPainter *p, int row, int col, const QRect &cr, bool selected);
  virtual void paintFocus(QPainter *p, const QRect &r);
  virtual void setFocusStyle(FocusStyle fs);
  FocusStyle focusStyle() const { return focusStyle_; }

  QSize sizeHint() const override;
  bool eventFilter(QObject *o, QEvent *e) override;

  int currentRow() const { return curRow; }
  int currentColumn() const { return curCol; }
  void setCurrentCell(int row, int col, bool updateSelections, bool ensureVisible);
  void ensureCellVisible(int row, int col);

  bool isSelected(int row, int col) const { return isSelected(row, col, true); }
  bool isRowSelected(int row, bool full = false) const;
  bool isColumnSelected(int col, bool full = false) const;

  bool showGrid() const { return showGrid_; }
  bool rowMovingEnabled() const { return rowMovingEnabled_; }
  bool columnMovingEnabled() const { return columnMovingEnabled_; }
  bool isReadOnly() const { return readOnly_; }
  bool isRowReadOnly(int row) const { return readOnlyRows.contains(row); }
  bool isColumnReadOnly(int col) const { return readOnlyCols.contains(col); }
  bool isRowHidden(int row) const;
  bool isColumnHidden(int col) const;
  bool isRowStretchable(int row) const;
  bool isColumnStretchable(int col) const;
  bool sorting() const { return sorting_; }
  bool dragEnabled() const { return dragEnabled_; }
  bool isEditing() const { return editMode != NotEditing; }
  EditMode currentEditMode() const { return editMode; }
  int currEditRow() const { return editingRow; }
  int currEditCol() const { return editingCol; }

  virtual QWidget *createEditor(int row, int col, bool initFromCell) const;

  // Repaints one cell later (updateCell) or at once (repaintCell).
  void updateCell(int row, int col);
  void repaintCell(int row, int col);

 public slots:
  virtual void setNumRows(int r);
  virtual void setNumCols(int r);
  virtual void setShowGrid(bool b);
  virtual void hideRow(int row);
  virtual void hideColumn(int col);
  virtual void showRow(int row);
  virtual void showColumn(int col);
  virtual void setColumnWidth(int col, int w);
  virtual void setRowHeight(int row, int h);
  virtual void adjustColumn(int col);
  virtual void adjustRow(int row);
  virtual void setColumnStretchable(int col, bool stretch);
  virtual void setRowStretchable(int row, bool stretch);
  virtual void setSorting(bool b);
  virtual void swapRows(int row1, int row2, bool swapHeader = false);
  virtual void swapColumns(int col1, int col2, bool swapHeader = false);
  virtual void swapCells(int row1, int col1, int row2, int col2);
  virtual void setLeftMargin(int m);
  virtual void setTopMargin(int m);
  virtual void setCurrentCell(int row, int col);
  void clearSelection(bool repaint = true);
  virtual void setColumnMovingEnabled(bool b);
  virtual void setRowMovingEnabled(bool b);
  virtual void setReadOnly(bool b);
  virtual void setRowReadOnly(int row, bool ro);
  virtual void setColumnReadOnly(int col, bool ro);
  virtual void setDragEnabled(bool b);
  virtual void insertRows(int row, int count = 1);
  virtual void insertColumns(int col, int count = 1);
  virtual void removeRow(int row);
  virtual void removeRows(const QVector<int> &rows);
  virtual void removeColumn(int col);
  virtual void removeColumns(const QVector<int> &cols);
  virtual void editCell(int row, int col, bool replace = false);
  void setRowLabels(const QStringList &labels);
  void setColumnLabels(const QStringList &labels);
  void showHControls(bool show = true);
  void showVControls(bool show = true);

 signals:
  void currentChanged(int row, int col);
  void clicked(int row, int col, int button, const QPoint &mousePos);
  void doubleClicked(int row, int col, int button, const QPoint &mousePos);
  void pressed(int row, int col, int button, const QPoint &mousePos);
  void selectionChanged();
  void valueChanged(int row, int col);
  void contextMenuRequested(int row, int col, const QPoint &pos);
  void dropped(QDropEvent *e);

 protected:
  void drawContents(QPainter *p, int cx, int cy, int cw, int ch) override;
  void contentsMousePressEvent(QMouseEvent *e) override;
  void contentsMouseMoveEvent(QMouseEvent *e) override;
  void contentsMouseDoubleClickEvent(QMouseEvent *e) override;
  void contentsMouseReleaseEvent(QMouseEvent *e) override;
  void contentsContextMenuEvent(QContextMenuEvent *e) override;
  void contentsDragEnterEvent(QDragEnterEvent *e) override;
  void contentsDragMoveEvent(QDragMoveEvent *e) override;
  void contentsDragLeaveEvent(QDragLeaveEvent *e) override;
  void contentsDropEvent(QDropEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void viewportResizeEvent(QResizeEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void changeEvent(QEvent *e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  virtual void paintEmptyArea(QPainter *p, int cx, int cy, int cw, int ch);
  virtual void activateNextCell();
  virtual QWidget *beginEdit(int row, int col, bool replace);
  virtual void endEdit(int row, int col, bool accept, bool replace);
  virtual void setCellContentFromEditor(int row, int col);
  virtual void setEditMode(EditMode mode, int row, int col);
  virtual void resizeData(int len);
  virtual void insertWidget(int row, int col, QWidget *w);
  virtual void startDrag() {}

 protected slots:
  virtual void columnWidthChanged(int col);
  virtual void rowHeightChanged(int row);
  virtual void columnIndexChanged(int section, int fromIndex, int toIndex);
  virtual void rowIndexChanged(int section, int fromIndex, int toIndex);
  virtual void columnClicked(int col);

 private slots:
  void slotAddRow();
  void slotRemoveRow();
  void slotAddColumn();
  void slotRemoveColumn();
  void setHOffset(int x);
  void setVOffset(int y);
  void doAutoScroll();
  void doValueChanged();
  void updateGeometriesSlot();

 private:
  friend class MatrixHeader;
  friend class MatrixItem;

  bool isSelected(int row, int col, bool includeCurrent) const;
  bool isRowSelection() const { return selMode == SingleRow || selMode == MultiRow; }
  int slotOf(int row, int col) const { return row * numCols() + col; }
  bool inGrid(int row, int col) const {
    return row >= 0 && col >= 0 && row < numRows() && col < numCols();
  }
  void ensureSlots();
  QSize tableSize() const;
  void updateGeometries();
  void placeButtons();
  void updateRowWidgets(int row);
  void updateColWidgets(int col);
  void repaintSelections(MatrixSelection *oldSel, MatrixSelection *newSel,
                         bool updateVertical = true, bool updateHorizontal = true);
  void repaintAllSelections();
  QRect rangeGeometry(int top, int left, int bottom, int right, bool &optimize) const;
  void setSectionStates(int fromRow, int toRow, int fromCol, int toCol, bool vertical,
                        bool horizontal);
  void appendRowSelection(int row, bool signal);
  // Starts a selection where the pointer pressed: the whole row, shown at
  // once, in a row-selection grid, else an anchor that a drag or Shift
  // expands.
  void anchorSelection(int row, int col);
  void fixRow(int &row, int y) const;
  void fixCol(int &col, int x) const;
  // Sizes the contents to the cells plus the room for the buttons.
  void finishContentsResize();
  void placeItem(int row, int col, MatrixItem *item);
  void setNumRowsOrCols(int n, bool rows);
  // Whether exchanging rows (or columns) a and b would split an item
  // spanning several of them: one that covers exactly one of the two.
  bool swapSplitsSpan(int a, int b, bool rows) const;
  // Whether moving a section within [lo, hi] (the sections between shift by
  // one) would split a span: one that covers part of the range only.
  bool moveSplitsSpan(int lo, int hi, bool rows) const;
  // An item's span, recorded while the grid's shape changes.
  struct LiftedSpan {
    MatrixItem *item;
    int row;
    int col;
    int rowSpan;
    int colSpan;
  };
  // Shrinks every spanning item to its origin cell for a change of shape, so
  // that every exchange inside it moves whole items.
  QVector<LiftedSpan> liftSpans();
  // Spreads the lifted items that are still in the grid over their spans
  // again, along `rows` sized by `newSpan`(old start, old span) (the other
  // direction keeps its span), clipped to the grid.
  void relaySpans(const QVector<LiftedSpan> &lifted, bool rows,
                  const std::function<int(int, int)> &newSpan);
  void insertRowsOrCols(int at, int count, bool rows);
  void removeRowsOrCols(const QVector<int> &list, bool rows);
  void hideRowOrCol(int i, bool rows);
  // Exchanges the items and widgets of two slots; the items' own row and
  // column are the caller's to set.
  void exchangeSlots(int s1, int s2);
  void readOnlyChanged(bool ro);
  void saveContents(QVector<MatrixItem *> &items, QVector<TableWidget> &widgets);
  void restoreContents(const QVector<MatrixItem *> &items, const QVector<TableWidget> &widgets);
  int nextTabColumn(int col, bool forward) const;
  void navigate(QKeyEvent *e, int tmpRow, int tmpCol);
  void endEditOnButton();

  QVector<MatrixItem *> cellItems;
  QHash<int, QWidget *> cellWidgets;  // by slot; cell widgets are few
  int curRow = -1;
  int curCol = -1;
  MatrixHeader *rowHeader = nullptr;
  MatrixHeader *columnHeader = nullptr;
  EditMode editMode = NotEditing;
  int editingCol = -1;
  int editingRow = -1;
  QList<MatrixSelection *> selectionList;
  MatrixSelection *activeSelection = nullptr;
  QTimer *dragScrollTimer = nullptr;
  int sortedColumn = -1;
  bool showGrid_ = true;
  bool rowMovingEnabled_ = false;
  bool columnMovingEnabled_ = false;
  bool sortAscending = true;
  bool sorting_ = false;
  bool readOnly_ = false;
  bool clearOnRelease = false;
  bool dragEnabled_ = false;
  bool selectionActiveLook = true;
  SelectionMode selMode = Multi;
  int pressRow = -1;
  int pressCol = -1;
  MatrixUIPrivate *d;
  QSet<int> readOnlyRows;
  QSet<int> readOnlyCols;
  int dragOriginRow = -1;
  int dragOriginCol = -1;
  QPoint dragOriginPos;
  int savedCurrentRow = -1;
  int savedCurrentCol = -1;
  FocusStyle focusStyle_ = SpreadSheet;
  mutable QSize cachedSizeHint;
};
