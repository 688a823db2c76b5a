// The grid's cells: geometry, size hint, counts, items and their ownership,
// spans, cell widgets, and how cells are painted.

#include "tests/widgets/grid_fixture.h"
#include "tests/widgets/qt_print.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <cstdlib>
#include <memory>

namespace {

// Counts its deletions, so that double and missing deletions show.
struct CountedItem : MatrixItem {
  // A static counter shared by all tests, so each test resets it before counting.
  static int deleted;
  CountedItem(MatrixUI *t, const QString &s) : MatrixItem(t, OnTyping, s) {}
  ~CountedItem() override { ++deleted; }
};
int CountedItem::deleted = 0;

// Paints its whole span in one colour, so that a test can see where.
struct RedItem : MatrixItem {
  explicit RedItem(MatrixUI *t) : MatrixItem(t, OnTyping, QString()) {}
  // Fills from the painter's origin over the whole width and height it is given, leaving no text
  // that would hide which pixels it drew.
  void paint(QPainter *p, const QPalette &, const QRect &cr, bool) override {
    p->fillRect(0, 0, cr.width(), cr.height(), Qt::red);
  }
};

TEST_F(GridTest, SectionGeometry) {
  // Columns are 100 pixels wide and rows 20 high, so column 2 starts at 200 and row 3 at 60. A
  // section index outside the grid gives -1.
  EXPECT_EQ(grid.columnPos(2), 200);
  EXPECT_EQ(grid.rowPos(3), 60);
  EXPECT_EQ(grid.columnWidth(1), 100);
  EXPECT_EQ(grid.rowHeight(4), 20);
  EXPECT_EQ(grid.columnWidth(-1), -1);
  EXPECT_EQ(grid.rowHeight(5), -1);
  struct Case {
    int at, column, row;
  } cases[] = {{-1, -1, -1}, {0, 0, 0}, {99, 0, 4}, {100, 1, 5 < 5 ? 5 : -1}, {299, 2, -1},
               {300, -1, -1}};
  // Only the column field is checked here, so x = 299 is column 2's last pixel and 300 lies past
  // the end.
  for (const Case &c : cases) EXPECT_EQ(grid.columnAt(c.at), c.column) << "x " << c.at;
  EXPECT_EQ(grid.rowAt(0), 0);
  // Row 4 covers 80..99, so 99 is still in it and 100 lies past the grid.
  EXPECT_EQ(grid.rowAt(99), 4);
  EXPECT_EQ(grid.rowAt(100), -1);
  // cellGeometry() is in contents coordinates, while cellRect() is the same size placed at the
  // origin.
  EXPECT_EQ(grid.cellGeometry(1, 2), QRect(200, 20, 100, 20));
  EXPECT_EQ(grid.cellRect(1, 2), QRect(0, 0, 100, 20));
}

TEST_F(GridTest, HeadersStandInTheMargins) {
  const QRect vp = grid.viewport()->geometry();
  EXPECT_EQ(grid.leftMargin(), 30);
  EXPECT_EQ(grid.topMargin(), grid.fontMetrics().height() + 4);
  // The row header fills the 30-pixel left margin beside the viewport. The column header fills the
  // top margin, which is one font line plus 4.
  EXPECT_EQ(grid.verticalHeader()->geometry(), QRect(vp.x() - 30, vp.y(), 30, vp.height()));
  EXPECT_EQ(grid.horizontalHeader()->geometry(),
            QRect(vp.x(), vp.y() - grid.topMargin(), vp.width(), grid.topMargin()));
  EXPECT_EQ(grid.verticalHeader()->objectName(), "left table header");
  EXPECT_EQ(grid.horizontalHeader()->objectName(), "right table header");
}

TEST_F(GridTest, SizeHintOfSmallAndEmptyTables) {
  // The hint adds 5 to the cells plus the margins: 300 + 30 + 5 wide and 100 + top margin + 5
  // high.
  EXPECT_EQ(grid.sizeHint(), QSize(300 + 30 + 5, 100 + grid.topMargin() + 5));
  MatrixUI empty;
  // Its table size counts as (-2, -2).
  EXPECT_EQ(empty.sizeHint(), QSize(empty.leftMargin() + 3, empty.topMargin() + 3));
  EXPECT_EQ(empty.numRows(), 0);
  EXPECT_EQ(empty.numCols(), 0);
  EXPECT_EQ(empty.focusStyle(), MatrixUI::SpreadSheet);
  EXPECT_EQ(empty.selectionMode(), MatrixUI::Multi);
}

TEST_F(GridTest, TextOfEmptyOrOutsideCellsIsEmpty) {
  grid.clearCell(1, 1);
  EXPECT_EQ(grid.text(1, 1), "");
  EXPECT_EQ(grid.item(1, 1), nullptr);
  EXPECT_EQ(grid.text(-1, 0), "");
  EXPECT_EQ(grid.text(5, 0), "");
  EXPECT_EQ(grid.item(0, 3), nullptr);
  EXPECT_TRUE(grid.pixmap(1, 1).isNull());
  // setText() on a cell outside the grid stores nothing.
  grid.setText(9, 9, "outside");
  EXPECT_EQ(grid.text(9, 9), "");
}

TEST_F(GridTest, CountChangesKeepWhatStillFits) {
  grid.setNumRows(8);
  grid.setNumCols(4);
  // Growing keeps the old texts, and new rows and columns get 20 and 100 pixels.
  EXPECT_EQ(grid.text(4, 2), "4,2");
  EXPECT_EQ(grid.rowHeight(7), 20);
  EXPECT_EQ(grid.columnWidth(3), 100);
  EXPECT_EQ(grid.text(7, 3), "");
  grid.setNumCols(2);
  grid.setNumRows(3);
  EXPECT_EQ(grid.text(2, 1), "2,1");
  grid.setNumCols(3);
  grid.setNumRows(5);
  // Cells dropped by shrinking do not come back when the grid grows again.
  EXPECT_EQ(grid.text(4, 2), "");
  EXPECT_EQ(grid.text(2, 2), "");
  // A negative row count is ignored. A count of 0 leaves no current cell.
  grid.setNumRows(-1);
  EXPECT_EQ(grid.numRows(), 5);
  grid.setNumRows(0);
  EXPECT_EQ(grid.currentRow(), -1);
  EXPECT_EQ(grid.currentColumn(), -1);
}

TEST_F(GridTest, CountChangesDeleteEachDroppedItemOnce) {
  CountedItem::deleted = 0;
  grid.setItem(3, 0, new CountedItem(&grid, "a"));
  grid.setItem(0, 2, new CountedItem(&grid, "b"));
  auto *span = new CountedItem(&grid, "span");
  grid.setItem(3, 1, span);
  span->setSpan(2, 2);
  // Cutting to 3 rows drops "a" at (3, 0) and the span, which starts at (3, 1) and covers rows
  // 3..4. The span counts once although it fills four cells.
  grid.setNumRows(3);
  EXPECT_EQ(CountedItem::deleted, 2);
  // Cutting to 2 columns drops "b" at (0, 2).
  grid.setNumCols(2);
  EXPECT_EQ(CountedItem::deleted, 3);
}

TEST_F(GridTest, SetItemWhereItAlreadyStandsKeepsIt) {
  CountedItem::deleted = 0;
  auto *i = new CountedItem(&grid, "kept");
  grid.setItem(1, 1, i);
  // Setting an item into the cell it already holds must not delete it. The one deletion comes from
  // clearCell().
  grid.setItem(1, 1, i);
  EXPECT_EQ(CountedItem::deleted, 0);
  EXPECT_EQ(grid.item(1, 1), i);
  EXPECT_EQ(grid.text(1, 1), "kept");
  grid.clearCell(1, 1);
  EXPECT_EQ(CountedItem::deleted, 1);
}

TEST_F(GridTest, SetItemTakesAnItemFromWhereItStood) {
  CountedItem::deleted = 0;
  auto *i = new CountedItem(&grid, "moving");
  grid.setItem(0, 0, i);
  // Moving an item leaves its old cell empty and updates its row and column.
  grid.setItem(2, 2, i);
  EXPECT_EQ(grid.item(0, 0), nullptr);
  EXPECT_EQ(grid.item(2, 2), i);
  EXPECT_EQ(i->row(), 2);
  EXPECT_EQ(i->col(), 2);

  MatrixUI other;
  other.setNumRows(2);
  other.setNumCols(2);
  // The item moves to the other grid with its ownership. The first grid's cut to 0 rows does not
  // delete it, and only the other grid's clearCell() does.
  other.setItem(1, 1, i);
  EXPECT_EQ(grid.item(2, 2), nullptr);
  EXPECT_EQ(other.item(1, 1), i);
  EXPECT_EQ(i->table(), &other);
  grid.setNumRows(0);
  EXPECT_EQ(CountedItem::deleted, 0);
  other.clearCell(1, 1);
  EXPECT_EQ(CountedItem::deleted, 1);
}

TEST_F(GridTest, TakeItemHandsItBack) {
  MatrixItem *i = grid.item(1, 2);
  // takeItem() hands the item to the caller, so the unique_ptr deletes it. The item keeps its text
  // but no longer names a row or a grid.
  grid.takeItem(i);
  std::unique_ptr<MatrixItem> owned(i);
  EXPECT_EQ(grid.item(1, 2), nullptr);
  EXPECT_EQ(i->row(), -1);
  EXPECT_EQ(i->table(), nullptr);
  EXPECT_EQ(i->text(), "1,2");
}

TEST_F(GridTest, SpanCoversCellsAndDeletesTheirItems) {
  CountedItem::deleted = 0;
  grid.setItem(1, 1, new CountedItem(&grid, "covered"));
  grid.setItem(2, 2, new CountedItem(&grid, "covered too"));
  auto *span = new CountedItem(&grid, "span");
  // Setting the span's item over (1, 1) deletes "covered". Spanning 2 x 2 then takes in (2, 2) and
  // deletes "covered too".
  grid.setItem(1, 1, span);
  EXPECT_EQ(CountedItem::deleted, 1);
  span->setSpan(2, 2);
  EXPECT_EQ(CountedItem::deleted, 2);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(grid.item(r, c), span) << r << "," << c;
  // A covered cell reports the whole span: from (100, 20), 2 x 100 wide and 2 x 20 high.
  EXPECT_EQ(grid.cellGeometry(2, 2), QRect(100, 20, 200, 40));
  EXPECT_FALSE(span->isReplaceable());
  // A span leaving the grid is refused.
  span->setSpan(5, 1);
  EXPECT_EQ(span->rowSpan(), 2);
  // Clearing any covered cell removes the span's one item and frees all four cells.
  grid.clearCell(2, 2);
  EXPECT_EQ(CountedItem::deleted, 3);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(grid.item(r, c), nullptr);
}

TEST_F(GridTest, ItemSizeHint) {
  const QFontMetrics fm = grid.fontMetrics();
  // An item's hint is its text's advance plus 9 wide and one font line high.
  EXPECT_EQ(grid.item(0, 0)->sizeHint(), QSize(fm.horizontalAdvance("0,0") + 9, fm.height()));
  grid.adjustColumn(1);
  EXPECT_EQ(grid.columnWidth(1), 20 > fm.horizontalAdvance("0,1") + 9
                                     ? 20
                                     : std::max(fm.horizontalAdvance("0,1") + 9,
                                                grid.horizontalHeader()
                                                    ->sectionSizeHint(1, grid.font())
                                                    .width()));
  grid.setText(3, 1, "a much longer text than the column holds");
  grid.adjustColumn(1);
  // The column fits its widest cell, the long text plus 9, and column 2 moves along with it.
  EXPECT_EQ(grid.columnWidth(1), fm.horizontalAdvance("a much longer text than the column holds") + 9);
  EXPECT_EQ(grid.columnPos(2), grid.columnWidth(1) + 100);
}

TEST_F(GridTest, CellWidgetsFollowTheirCell) {
  auto *w = new QLineEdit;
  grid.setCellWidget(1, 1, w);
  EXPECT_EQ(grid.cellWidget(1, 1), w);
  // A cell widget is parented to the viewport and placed over its cell. It moves when the columns
  // before it change width.
  EXPECT_EQ(w->parentWidget(), grid.viewport());
  EXPECT_EQ(w->geometry(), QRect(grid.contentsToViewport(QPoint(100, 20)), QSize(100, 20)));
  grid.setColumnWidth(0, 150);
  EXPECT_EQ(w->pos(), grid.contentsToViewport(QPoint(150, 20)));
  // Clearing the widget hides it, and cellWidget() then gives nullptr.
  grid.clearCellWidget(1, 1);
  EXPECT_EQ(grid.cellWidget(1, 1), nullptr);
  EXPECT_TRUE(w->isHidden());
  EXPECT_EQ(grid.cellWidget(9, 9), nullptr);
}

// The leftmost dark pixel of a cell's text, relative to the cell.
int textLeft(const QImage &img, const QRect &cell) {
  // Scans the cell column by column from the left and skips two pixel rows at the top and bottom.
  // It returns the first x whose grey value is below 128, or -1 when the cell has no dark pixel.
  for (int x = cell.left(); x <= cell.right(); ++x)
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
      if (qGray(img.pixel(x, y)) < 128) return x - cell.left();
  return -1;
}

TEST_F(GridTest, ReadOnlyColumnsAreCentred) {
  grid.setColumnReadOnly(0, true);
  // The current cell is moved to (4, 2), away from row 0, which is sampled below.
  grid.setCurrentCell(4, 2);
  const QImage img = shot();
  const QRect c0(grid.contentsToViewport(QPoint(0, 0)), QSize(99, 19));
  const QRect c1(grid.contentsToViewport(QPoint(100, 0)), QSize(99, 19));
  // Centred text in a 99-pixel cell starts more than 25 pixels in, while left-aligned text starts
  // within 6.
  EXPECT_GT(textLeft(img, c0), 25);
  EXPECT_LT(textLeft(img, c1), 6);
  EXPECT_EQ(grid.item(0, 0)->alignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
  EXPECT_EQ(grid.item(0, 1)->alignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST_F(GridTest, SpanIsPaintedWhenOnlyItsLowerRightIsExposed) {
  // The span of 2 x 2 covers contents 0..199 x 0..39. Scrolled to (150, 30), only its lower-right
  // cell shows, so the span must be painted from a cell other than its origin.
  grid.setNumRows(60);
  grid.setNumCols(10);
  auto *red = new RedItem(&grid);
  grid.setItem(0, 0, red);
  red->setSpan(2, 2);
  grid.setContentsPos(150, 30);
  QApplication::processEvents();
  ASSERT_EQ(grid.contentsX(), 150);
  ASSERT_EQ(grid.contentsY(), 30);
  const QImage img = shot();
  // Contents (160, 35) lies in cell (1, 1), the span's lower-right cell.
  EXPECT_EQ(QColor(img.pixel(10, 5)), QColor(Qt::red));
}

TEST_F(GridTest, SpreadSheetFocusFrameAroundALoneCurrentCell) {
  grid.setFocus();
  ASSERT_TRUE(grid.hasFocus());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(2, 1));
  ASSERT_EQ(grid.currentRow(), 2);
  const QImage img = shot();
  const QRect r(grid.contentsToViewport(QPoint(100, 40)), QSize(100, 20));
  // In the SpreadSheet style the lone current cell keeps the base colour inside. It gets a black
  // frame on its top and right pixels and one pixel outside them.
  EXPECT_EQ(QColor(img.pixel(r.left() + 50, r.top() + 3)), grid.palette().color(QPalette::Base));
  for (QPoint p : {QPoint(r.left() + 50, r.top()), QPoint(r.left() + 50, r.top() - 1),
                   QPoint(r.right(), r.top() + 10), QPoint(r.right() + 1, r.top() + 10)})
    EXPECT_EQ(QColor(img.pixel(p)), QColor(Qt::black)) << p.x() << "," << p.y();

  grid.setFocusStyle(MatrixUI::FollowStyle);
  const QImage follow = shot();
  // The style's focus frame may tint the highlight a little.
  const QColor seen(follow.pixel(r.right() - 20, r.center().y()));
  const QColor highlight = grid.palette().color(QPalette::Highlight);
  EXPECT_LE(std::abs(seen.red() - highlight.red()) + std::abs(seen.green() - highlight.green()) +
                std::abs(seen.blue() - highlight.blue()),
            12);
}

// The sample points sit on the last pixel of a column or a row: x = 99 and 199, and y = 39, 59 and
// 79.
TEST_F(GridTest, GridLinesOnlyWithShowGrid) {
  // Rows 2 and 3 without items: their cells are painted by the grid alone.
  for (int r : {2, 3})
    for (int c = 0; c < 3; ++c) grid.clearCell(r, c);
  const struct {
    const char *name;
    QPoint at;  // in contents coordinates
  } lines[] = {
      {"between the columns", {99, 50}},
      {"between the columns of empty rows", {199, 70}},
      {"below a row of items", {50, 39}},
      {"between empty rows", {150, 59}},
      {"below the last empty row", {250, 79}},
  };
  const QColor base = grid.palette().color(QPalette::Base);
  const QImage with = shot();
  grid.setShowGrid(false);
  const QImage without = shot();
  for (const auto &l : lines) {
    SCOPED_TRACE(l.name);
    const QPoint at = grid.contentsToViewport(l.at);
    EXPECT_NE(QColor(with.pixel(at)), base);
    EXPECT_EQ(QColor(without.pixel(at)), base);
  }
}

TEST_F(GridTest, EmptyAreaShowsTheViewportBackground) {
  QPalette pal = grid.viewport()->palette();
  pal.setColor(QPalette::Base, QColor(10, 200, 10));
  grid.viewport()->setPalette(pal);
  const QImage img = shot();
  // x = 320 lies right of the 300 pixels of columns, and y = 150 lies below the 100 pixels of
  // rows. Both show the viewport's own base colour.
  EXPECT_EQ(QColor(img.pixel(grid.contentsToViewport(QPoint(320, 50)))), QColor(10, 200, 10));
  EXPECT_EQ(QColor(img.pixel(grid.contentsToViewport(QPoint(50, 150)))), QColor(10, 200, 10));
}

TEST_F(GridTest, CreateEditorOnAnEmptyGridGivesTheInputLine) {
  MatrixUI empty;
  // Even on a grid with no cells, an editor is created: an empty, frameless line edit in the
  // viewport, not registered as a cell widget.
  QWidget *e = empty.createEditor(0, 1, false);
  auto *le = qobject_cast<QLineEdit *>(e);
  ASSERT_NE(le, nullptr);
  EXPECT_EQ(le->objectName(), "qt_lineeditor");
  EXPECT_EQ(le->parentWidget(), empty.viewport());
  EXPECT_TRUE(le->text().isEmpty());
  EXPECT_FALSE(le->hasFrame());
  EXPECT_EQ(empty.cellWidget(0, 1), nullptr);

  grid.setColumnReadOnly(0, true);
  // A read-only column gets no editor. With a third argument of true, the editor starts from the
  // cell's text.
  EXPECT_EQ(grid.createEditor(0, 0, false), nullptr);
  std::unique_ptr<QWidget> fromCell(grid.createEditor(1, 1, true));
  ASSERT_TRUE(qobject_cast<QLineEdit *>(fromCell.get()));
  EXPECT_EQ(qobject_cast<QLineEdit *>(fromCell.get())->text(), "1,1");
  EXPECT_EQ(fromCell->objectName(), "qt_tableeditor");
}

TEST_F(GridTest, GeometryUpdatesOfOneGridDoNotBlockAnother) {
  MatrixUI other;
  other.resize(300, 200);
  other.show();
  // Scrolled into the room beyond the last column, so that the next
  // geometry update scrolls back and reports it.
  grid.setNumCols(8);
  // With 8 columns scrolled to their end, changing the top margin makes the grid's geometry update
  // scroll back and emit valueChanged.
  grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
  QObject::connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, &other,
                   [&other] { other.setTopMargin(40); });
  const int before = grid.horizontalScrollBar()->value();
  grid.setTopMargin(30);
  EXPECT_LT(grid.horizontalScrollBar()->value(), before);
  EXPECT_EQ(other.topMargin(), 40);
  EXPECT_EQ(other.horizontalHeader()->height(), 40);
}

}  // namespace
