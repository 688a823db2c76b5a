// The scroll view: contents coordinates through the scroll bars, margins
// around the viewport, scrolling a point into view, painting, mouse, drag
// and drop events in contents coordinates, and child widgets that move with
// the contents.

#include "widgets/scrollview.h"
#include "tests/widgets/mouse.h"
#include "tests/widgets/qt_print.h"

#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records, in contents coordinates, what the scroll view hands to its overridable contents
// handlers.
class Recorder : public ScrollView {
 public:
  std::vector<QRect> exposed;
  std::vector<QPoint> presses;
  std::vector<QPoint> moves;
  std::vector<QPoint> drags;  // entering, moving and dropping
  // What the viewport hands on, without a drag under way in the window system.
  using ScrollView::viewportEvent;

 protected:
  // Records each exposed rectangle in contents coordinates before filling it.
  void drawContents(QPainter *p, int cx, int cy, int cw, int ch) override {
    exposed.emplace_back(cx, cy, cw, ch);
    p->fillRect(cx, cy, cw, ch, Qt::white);
  }
  void contentsMousePressEvent(QMouseEvent *e) override { presses.push_back(e->pos()); }
  void contentsMouseMoveEvent(QMouseEvent *e) override { moves.push_back(e->pos()); }
  void contentsDragEnterEvent(QDragEnterEvent *e) override { answer(e); }
  void contentsDragMoveEvent(QDragMoveEvent *e) override { answer(e); }
  void contentsDropEvent(QDropEvent *e) override { answer(e); }

 private:
  // Takes a copy at an even contents x and leaves one at an odd x alone.
  void answer(QDropEvent *e) {
    drags.push_back(e->pos());
    // An odd x leaves the event unanswered, so its accepted state shows what the scroll view does
    // with an ignored event.
    if (e->pos().x() % 2 != 0) return;
    e->setDropAction(Qt::CopyAction);
    e->accept();
  }
};

class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a frame or scroll bars, the 30 by 20 margins leave a 200 x 200 viewport in the 230 x
    // 220 view.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setMargins(30, 20, 0, 0);
    view.resize(230, 220);
    // Contents of 1000 x 2000 over a 200 x 200 viewport give scroll maxima of 800 and 1800.
    view.resizeContents(1000, 2000);
    view.show();
    // Waits for the window to be exposed so geometry and painting are real when each test starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  Recorder view;
};

TEST_F(ScrollViewTest, MarginsLeaveRoomAroundTheViewport) {
  EXPECT_EQ(view.viewport()->geometry(), QRect(30, 20, 200, 200));
  EXPECT_EQ(view.visibleWidth(), 200);
  EXPECT_EQ(view.visibleHeight(), 200);
  EXPECT_EQ(view.leftMargin(), 30);
  EXPECT_EQ(view.topMargin(), 20);
}

TEST_F(ScrollViewTest, ScrollBarsHoldTheContentsPosition) {
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 800);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 1800);
  view.setContentsPos(120, 340);
  EXPECT_EQ(view.contentsX(), 120);
  EXPECT_EQ(view.contentsY(), 340);
  // Contents map to the viewport by subtracting the contents position: 130 - 120 = 10 and 350 -
  // 340 = 10.
  EXPECT_EQ(view.contentsToViewport(QPoint(130, 350)), QPoint(10, 10));
  EXPECT_EQ(view.viewportToContents(QPoint(10, 10)), QPoint(130, 350));
  // Positions are clamped to the scroll range, so 5000 becomes 800 and -3 becomes 0.
  view.setContentsPos(5000, -3);
  EXPECT_EQ(view.contentsX(), 800);
  EXPECT_EQ(view.contentsY(), 0);
}

TEST_F(ScrollViewTest, EnsureVisibleScrollsAsLittleAsNeeded) {
  struct Case {
    const char *name;
    QPoint from, point, margins, expected;
  } cases[] = {
      {"already visible", {0, 0}, {100, 100}, {50, 50}, {0, 0}},
      {"right of the view", {0, 0}, {500, 100}, {50, 50}, {350, 0}},
      {"below the view", {0, 0}, {100, 700}, {20, 20}, {0, 520}},
      {"above the view", {0, 800}, {100, 700}, {20, 20}, {0, 680}},
      {"margins larger than the view are halved", {0, 0}, {500, 100}, {300, 0}, {400, 0}},
      {"clamped at the end", {0, 0}, {990, 1990}, {50, 50}, {800, 1800}},
  };
  for (const Case &c : cases) {
    view.setContentsPos(c.from.x(), c.from.y());
    view.ensureVisible(c.point.x(), c.point.y(), c.margins.x(), c.margins.y());
    EXPECT_EQ(QPoint(view.contentsX(), view.contentsY()), c.expected) << c.name;
  }
}

TEST_F(ScrollViewTest, PaintsAndReportsInContentsCoordinates) {
  view.setContentsPos(100, 300);
  // Lets the repaint from scrolling finish so that only the repaint below is recorded.
  QApplication::processEvents();
  view.exposed.clear();
  view.viewport()->repaint(QRect(10, 20, 30, 40));
  ASSERT_FALSE(view.exposed.empty());
  // The viewport rectangle at (10, 20) is reported shifted by the contents position (100, 300).
  EXPECT_EQ(view.exposed.back(), QRect(110, 320, 30, 40));

  testmouse::press(view.viewport(), QPoint(5, 7));
  ASSERT_EQ(view.presses.size(), 1u);
  EXPECT_EQ(view.presses[0], QPoint(105, 307));
  // A move to a point left of the viewport is still reported, at contents x 100 - 20 = 80.
  testmouse::drag(view.viewport(), QPoint(-20, 7));
  ASSERT_EQ(view.moves.size(), 1u);
  EXPECT_EQ(view.moves[0], QPoint(80, 307));
  testmouse::release(view.viewport(), QPoint(-20, 7));
}

TEST_F(ScrollViewTest, DragsAndDropsArriveInContentsCoordinatesAndAnswerBack) {
  view.setContentsPos(100, 300);
  QMimeData data;
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(QPoint(10, 10), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QDragMoveEvent move(QPoint(11, 20), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QDropEvent drop(QPointF(12, 30), offered, &data, Qt::LeftButton, Qt::NoModifier);
  for (QDropEvent *e : {static_cast<QDropEvent *>(&enter), static_cast<QDropEvent *>(&move),
                        &drop}) {
    // Each event starts accepted with a move action, so only the handler's answer changes it.
    e->setDropAction(Qt::MoveAction);
    e->accept();
    EXPECT_TRUE(view.viewportEvent(e));
  }
  // Viewport positions are offset by (100, 300); x 110 and 112 are even and get a copy, 111 is
  // odd.
  EXPECT_EQ(view.drags, (std::vector<QPoint>{{110, 310}, {111, 320}, {112, 330}}));
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  // The move was accepted beforehand, yet ends ignored after the handler left it alone at odd x
  // 111.
  EXPECT_FALSE(move.isAccepted()) << "the copy starts ignored";
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
}

TEST_F(ScrollViewTest, ChildrenMoveWithTheContents) {
  QWidget *child = new QWidget;
  view.addChild(child, 150, 250);
  // A child is placed on the viewport at its contents position, which at contents position (0, 0)
  // is also its widget position.
  EXPECT_EQ(child->parentWidget(), view.viewport());
  EXPECT_EQ(child->pos(), QPoint(150, 250));
  view.setContentsPos(100, 200);
  // Scrolling to (100, 200) moves the child to 150 - 100, 250 - 200, while childX and childY keep
  // its contents position.
  EXPECT_EQ(child->pos(), QPoint(50, 50));
  EXPECT_EQ(view.childX(child), 150);
  EXPECT_EQ(view.childY(child), 250);
  view.moveChild(child, 110, 220);
  // moveChild takes contents coordinates: 110 - 100 and 220 - 200.
  EXPECT_EQ(child->pos(), QPoint(10, 20));
}

TEST_F(ScrollViewTest, ShrinkingTheContentsShortensTheScrollRange) {
  view.setContentsPos(800, 1800);
  view.resizeContents(300, 100);
  // The maximum becomes 300 - 200 = 100, and 100 - 200 falls below 0 so the vertical maximum is 0;
  // the position is clamped to the new maxima.
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 100);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view.contentsX(), 100);
  EXPECT_EQ(view.contentsY(), 0);
}

}  // namespace
