// The 2D trace cursor: where it starts, how it steps and wraps past values
// outside the view, when it blinks, and that it is drawn only where it can be.
//
// A 468 x 240 widget over [-100, 100]^2: column(x) = 2x + 234, one column is
// half a unit of x, and the plot's columns run from 34 to 434.

#include "graph/graphui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

int samples = 0;
double offset = 0;

double line(double x) {
  ++samples;
  return x + offset;
}
double parabola(double x) { return x * x - 50; }
double huge(double x) {
  ++samples;
  return x < 1e9 ? 1e300 : -1e300;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphResizing = false;
    samples = 0;
    offset = 0;
    view.resize(468, 240);
    view.settings.z.grid = false;
  }

  QColor grabbed(int x, int y) { return view.grab().toImage().pixelColor(x, y); }

  GraphUI view;
};

TEST_F(TraceTest, StartsAtTheYAxis) {
  view.plotY(line, true);
  ASSERT_TRUE(view.setTraceMode(true));
  EXPECT_EQ(view.traceColumn, 234);
  EXPECT_EQ(view.trace2D[0], 0);
  EXPECT_EQ(view.trace2D[1], 0);
  EXPECT_TRUE(view.traceVisible);
  EXPECT_TRUE(view.timer->isActive());
  EXPECT_EQ(view.timer->interval(), 530);

  EXPECT_TRUE(view.setTraceMode(false));
  EXPECT_FALSE(view.traceVisible);
  EXPECT_FALSE(view.timer->isActive());
}

// At these widths the column of the y axis came out as x = 1.4e-14
// instead of 0.
TEST_F(TraceTest, ACursorOnZeroReadsZero) {
  for (int width : {224, 146, 156, 468}) {
    SCOPED_TRACE(width);
    view.resize(width, 240);
    view.plotY(line, true);
    ASSERT_TRUE(view.setTraceMode(true));
    ASSERT_TRUE(view.moveTrace(5, 0));
    ASSERT_TRUE(view.moveTrace(-5, 0));
    EXPECT_EQ(view.trace2D[0], 0);
    EXPECT_EQ(view.trace2D[1], 0);
    view.setTraceMode(false);
  }
}

TEST_F(TraceTest, StartSearchesRightAndWraps) {
  offset = 150;  // in range from x = -100 to x = -50 only
  view.plotY(line, true);
  ASSERT_TRUE(view.setTraceMode(true));
  EXPECT_EQ(view.traceColumn, 34);
  EXPECT_EQ(view.trace2D[0], -100);
}

TEST_F(TraceTest, NoPointInRange) {
  offset = 1000;
  view.plotY(line, true);
  samples = 0;
  EXPECT_FALSE(view.setTraceMode(true));
  EXPECT_FALSE(view.traceVisible);
  EXPECT_FALSE(view.timer->isActive());
  EXPECT_EQ(samples, view.plotWidth);  // one try per column, then it gives up
}

TEST_F(TraceTest, NothingToTraceYet) {
  EXPECT_FALSE(view.setTraceMode(true));  // a new view has no curve
  EXPECT_FALSE(view.moveTrace(1, 0));
  view.clearGraph();
  EXPECT_FALSE(view.moveTrace(1, 0));
  EXPECT_FALSE(view.traceVisible);
}

TEST_F(TraceTest, StepsPastValuesOutOfRange) {
  view.plotY(parabola, true);
  ASSERT_TRUE(view.setTraceMode(true));
  EXPECT_EQ(view.trace2D[0], 0);
  EXPECT_EQ(view.trace2D[1], -50);
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(view.moveTrace(1, 0));
  EXPECT_EQ(view.trace2D[0], 12);
  EXPECT_EQ(view.trace2D[1], 94);
  // x = 12.5 gives 106.25: the cursor runs on to the right edge, wraps to the
  // left one and stops at the first column in range from there.
  ASSERT_TRUE(view.moveTrace(1, 0));
  EXPECT_EQ(view.trace2D[0], -12);
  EXPECT_EQ(view.traceColumn, 210);
  ASSERT_TRUE(view.moveTrace(-1, 0));
  EXPECT_EQ(view.trace2D[0], 12);
}

TEST_F(TraceTest, WrapsAtTheEdges) {
  view.plotY(line, true);
  ASSERT_TRUE(view.setTraceMode(true));
  struct Case {
    const char *name;
    int from, dx, to;
  } cases[] = {
      {"right at the right edge", 434, 1, 34},
      {"left at the left edge", 34, -1, 434},
      {"a long step past the right edge", 300, 1000, 34},
      {"inside", 100, 2, 102},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.traceColumn = c.from;
    ASSERT_TRUE(view.moveTrace(c.dx, 0));
    EXPECT_EQ(view.traceColumn, c.to);
    EXPECT_DOUBLE_EQ(view.trace2D[0], (c.to - 234) / 2.0);
  }
}

TEST_F(TraceTest, StandingStillReevaluatesOnce) {
  view.plotY(line, true);
  ASSERT_TRUE(view.setTraceMode(true));
  view.traceVisible = false;
  samples = 0;
  EXPECT_TRUE(view.moveTrace(0, 0));
  EXPECT_EQ(samples, 1);
  EXPECT_TRUE(view.traceVisible);
  EXPECT_EQ(view.traceColumn, 234);

  // Standing still on a point now out of range: still one evaluation, not
  // one per column.
  view.curve = huge;
  samples = 0;
  EXPECT_TRUE(view.moveTrace(0, 0));
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(view.traceColumn, 234);
  EXPECT_EQ(view.trace2D[1], 1e300);
}

TEST_F(TraceTest, MoveWithoutPointInRangeEndsOnTheLastTry) {
  view.plotY(line, true);
  ASSERT_TRUE(view.setTraceMode(true));
  view.curve = huge;  // the curve changed under the cursor
  samples = 0;
  EXPECT_TRUE(view.moveTrace(1, 0));
  EXPECT_EQ(samples, view.plotWidth);
  EXPECT_EQ(view.trace2D[1], 1e300);
  // Its pixel position lies far off the widget but converts safely.
  EXPECT_LT(view.row(view.trace2D[1]), -1000);
  EXPECT_LT(view.row(-view.trace2D[1]) - view.row(view.trace2D[1]), 1e7);
  view.grab();
}

// On a narrow view far from 0 the cursor is drawn on its own column, and a
// drawing of the same view does not move it: the column of its x, worked
// out from the column, was the one before for about one column in three.
TEST_F(TraceTest, CursorOnANarrowViewFarFromZeroStandsOnItsColumn) {
  view.view2D.min[0] = 1000000;
  view.view2D.max[0] = 1000000.001;
  view.view2D.scl[0] = 0.00025;
  view.settings.x.numbers = view.settings.y.numbers = false;
  auto level = [](double) { return 40.0; };
  view.plotY(level, true);
  ASSERT_TRUE(view.setTraceMode(true));
  view.timer->stop();
  ASSERT_TRUE(view.moveTrace(5, 0));  // clear of the y axis at the left edge
  int misplaced = 0, moved = 0;
  for (int step = 0; step < 60; ++step) {
    ASSERT_TRUE(view.moveTrace(1, 0));
    const int c = view.traceColumn;
    // The cross's upper arm, three pixels wide, on columns c - 1 to c + 1.
    const QImage shown = view.grab().toImage();
    const int y = view.row(40) - 10;
    const bool onColumn = shown.pixelColor(c - 2, y) == QColor(Qt::white) &&
                          shown.pixelColor(c - 1, y) == QColor(Qt::black) &&
                          shown.pixelColor(c + 1, y) == QColor(Qt::black) &&
                          shown.pixelColor(c + 2, y) == QColor(Qt::white);
    misplaced += !onColumn;
    view.plotY(level, true);
    ASSERT_TRUE(view.moveTrace(0, 0));
    moved += view.traceColumn != c;
  }
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(moved, 0);
}

// A view nearly as wide as the largest double: i columns from the left edge
// the cursor reads min + i * (max - min) / n, though i * (max - min) passes
// the largest double from the second column on.
TEST_F(TraceTest, CursorOnAViewAsWideAsTheLargestDoubleReadsItsColumn) {
  view.view2D.min[0] = -8e307;
  view.view2D.max[0] = 8e307;
  view.view2D.scl[0] = 1e307;
  view.settings.x.numbers = view.settings.y.numbers = false;
  auto level = [](double) { return 40.0; };
  view.plotY(level, true);
  ASSERT_TRUE(view.setTraceMode(true));
  view.timer->stop();
  ASSERT_GT(view.plotWidth, 0);
  const int left = 34;
  int seen = 0;
  for (int step = 0; step < view.plotWidth + 4; ++step) {
    ASSERT_TRUE(view.moveTrace(1, 0));
    const int i = view.traceColumn - left;
    const double expected = -8e307 + i * (1.6e308 / view.plotWidth);
    EXPECT_NEAR(view.trace2D[0], expected, 1e-9 * 8e307) << "column " << view.traceColumn;
    seen += i >= 2;
  }
  EXPECT_GT(seen, view.plotWidth / 2);
}

TEST_F(TraceTest, CursorIsDrawnAndBlinks) {
  offset = -50;
  view.plotY(line, true);
  const QPoint arm(234 + 10, 170);  // on the right arm of the cross at (0, -50)
  EXPECT_EQ(grabbed(arm.x(), arm.y()), QColor(Qt::white));
  ASSERT_TRUE(view.setTraceMode(true));
  EXPECT_EQ(grabbed(arm.x(), arm.y()), QColor(Qt::black));
  view.timeout();
  EXPECT_FALSE(view.traceVisible);
  EXPECT_EQ(grabbed(arm.x(), arm.y()), QColor(Qt::white));
  view.timeout();
  EXPECT_EQ(grabbed(arm.x(), arm.y()), QColor(Qt::black));
}

// A step shows the cursor at its new place at once, not only when the blink
// timer next fires half a second later.
TEST_F(TraceTest, StepRepaintsAtOnce) {
  view.plotY(line, true);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(view.setTraceMode(true));
  QCoreApplication::processEvents();
  view.timer->stop();  // no blink may stand in for the step's own repaint
  PaintCounter counter;
  view.installEventFilter(&counter);
  for (const int dx : {1, -1}) {
    counter.paints = 0;
    ASSERT_TRUE(view.moveTrace(dx, 0));
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1) << "step " << dx;
  }
  view.removeEventFilter(&counter);
}

TEST_F(TraceTest, NoCursorInAClearedGraph) {
  offset = -50;
  view.plotY(line, true);
  ASSERT_TRUE(view.setTraceMode(true));
  view.clearGraph();
  view.traceVisible = true;  // the blink timer may still toggle it
  EXPECT_EQ(grabbed(244, 170), QColor(Qt::white));
  EXPECT_FALSE(view.moveTrace(1, 0));
}

}  // namespace
