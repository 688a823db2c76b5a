// The 2D drawing: plot layout, sampling, curve clipping, bars, scatter points,
// axes, grid, scale numbers, and views that cannot be stepped through.
//
// Most cases use a 468 x 240 widget over [-100, 100]^2 with scale 25: the plot
// is 400 x 200 pixels, column(x) = 2x + 234 and row(y) = 120 - y.

#include "graph/graphui.h"
#include "tests/graph/recorder.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

int samples = 0;
double constantY = 40;

double countedConstant(double) {
  ++samples;
  return constantY;
}
double identity(double x) { return x; }
double nanAtZero(double x) { return x == 0 ? nan : 40; }
double stepAcross(double x) { return x < 0 ? -1000 : 1000; }
double onLowerLimitThenBelow(double x) { return x < 0 ? -100 : -1000; }
double hugeAlternating(double x) { return std::fmod(std::fabs(x), 2.0) < 1 ? 1e300 : -1e300; }

class Draw2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphResizing = false;
    samples = 0;
    constantY = 40;
    view.resize(468, 240);
    setView(-100, 100, 25, -100, 100, 25);
  }
  void TearDown() override { graphResizing = false; }

  void setView(double x0, double x1, double xs, double y0, double y1, double ys) {
    view.view2D.min[0] = x0;
    view.view2D.max[0] = x1;
    view.view2D.scl[0] = xs;
    view.view2D.min[1] = y0;
    view.view2D.max[1] = y1;
    view.view2D.scl[1] = ys;
  }

  // Draws the current graph again, with clearing, into a recording device.
  Recording record() {
    RecordingDevice device(view.width(), view.height());
    {
      QPainter painter(&device);
      view.draw2D(&painter, view.width(), view.height(), true);
    }
    return device.recording;
  }

  QColor pixel(int x, int y) const { return view.backBuffer->toImage().pixelColor(x, y); }

  // As a pixel holds it: 8-bit RGB.
  static QColor lighter(int index) { return QColor(curveColors[index].lighter(110).rgb()); }

  GraphUI view;
};

TEST_F(Draw2DTest, Layout) {
  struct Case {
    const char *name;
    int w, h;
    double x0, x1, y0, y1;
    bool ok;
    int plotWidth, plotHeight, rightColumn, xAxisRow, yAxisColumn;
  } cases[] = {
      {"centred axes", 468, 240, -100, 100, -100, 100, true, 400, 200, 434, 120, 234},
      {"smallest plot", 69, 41, -100, 100, -100, 100, true, 1, 1, 35, 20, 34},
      {"too narrow", 68, 100, -100, 100, -100, 100, false, 0, 60, 0, 0, 0},
      {"too low", 100, 40, -100, 100, -100, 100, false, 32, 0, 0, 0, 0},
      {"y above zero: x axis at the bottom", 468, 240, -10, 10, 5, 15, true, 400, 200, 434, 220, 234},
      {"x above zero: y axis at the left", 468, 240, 2, 12, -100, 100, true, 400, 200, 434, 120, 34},
      {"all negative: axes at the maxima", 468, 240, -12, -2, -15, -5, true, 400, 200, 434, 20, 434},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setView(c.x0, c.x1, 1, c.y0, c.y1, 1);
    ASSERT_EQ(view.layout2D(c.w, c.h), c.ok);
    EXPECT_EQ(view.widgetWidth, c.w);
    EXPECT_EQ(view.widgetHeight, c.h);
    EXPECT_EQ(view.plotWidth, c.w - 68);
    EXPECT_EQ(view.plotHeight, c.h - 40);
    if (!c.ok) continue;
    EXPECT_EQ(view.rightColumn, c.rightColumn);
    EXPECT_EQ(view.xAxisRow, c.xAxisRow);
    EXPECT_EQ(view.yAxisColumn, c.yAxisColumn);
    EXPECT_EQ(view.topRow, 20);
    EXPECT_EQ(view.row(c.y0), 20 + c.plotHeight);
    EXPECT_DOUBLE_EQ(view.perPixel2D[0], (c.x1 - c.x0) / c.plotWidth);
  }
}

TEST_F(Draw2DTest, SamplesPerWidth) {
  struct Case {
    const char *name;
    int w;
    bool resizing;
    int drawTime;
    int samples;
  } cases[] = {
      {"full quality: one per pixel", 468, false, 450, 401},
      {"resizing after 450 ms: every 2.5 pixels", 468, true, 450, 161},
      {"resizing after 900 ms: every third pixel", 468, true, 900, 134},
      {"resizing after a fast drawing: every other pixel", 468, true, 0, 201},
      {"one-pixel plot", 69, false, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.resize(c.w, 240);
    view.drawTime = c.drawTime;
    graphResizing = c.resizing;
    samples = 0;
    view.plotY(countedConstant, true);
    EXPECT_EQ(samples, c.samples);
    // A coarse drawing keeps the time of the last full-quality one.
    if (c.resizing) {
      EXPECT_EQ(view.drawTime, c.drawTime);
    }
    graphResizing = false;
  }
}

TEST_F(Draw2DTest, CurvePixels) {
  view.plotY(countedConstant, true);
  EXPECT_EQ(view.mode, 1);
  EXPECT_EQ(view.stat, 0);
  ASSERT_EQ(view.backBuffer->size(), view.size());
  for (double x : {-100.0, -60.0, 0.0, 33.5, 100.0})
    EXPECT_EQ(pixel(view.column(x), 80), lighter(0)) << "x = " << x;
  for (double x : {-99.5, -60.0, 33.5, 99.5})
    EXPECT_EQ(pixel(view.column(x), 78), QColor(Qt::white)) << "x = " << x;
  EXPECT_EQ(pixel(view.column(100) + 1, 80), QColor(Qt::white));

  // A colour index outside the table is brought into it.
  view.settings.scientific_color = 99;
  view.plotY(countedConstant, true);
  EXPECT_EQ(pixel(view.column(-60), 80), lighter(15));
}

// The curve and the dots are smoothed; the frame keeps exact colours on
// whole pixels.
TEST_F(Draw2DTest, SmoothCurvesOnACrispFrame) {
  view.settings.x.numbers = view.settings.y.numbers = false;
  const QColor curve = lighter(0), dots = lighter(8);
  view.scatterPlot({-50, 10, 60}, {20, -30, 70}, identity);
  const QImage image = view.backBuffer->toImage();
  QSet<QRgb> blends;
  int stray = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == QColor(Qt::white) || c == QColor(Qt::black) || c == curveColors[7] ||
          c == curve || c == dots)
        continue;
      // Near the curve y = x or a dot: a blend of its colour.
      const double vx = view.perPixel2D[0] * (x - 34) + view.view2D.min[0];
      const double vy = view.view2D.max[1] - view.perPixel2D[1] * (y - 20);
      const bool nearCurve = std::fabs(vx - vy) < 3;
      bool nearDot = false;
      for (const QPoint d : {QPoint(-50, 20), QPoint(10, -30), QPoint(60, 70)})
        nearDot = nearDot || (std::abs(x - view.column(d.x())) <= 3 &&
                              std::abs(y - view.row(d.y())) <= 3);
      if (nearCurve || nearDot)
        blends.insert(c.rgb());
      else
        ++stray;
    }
  EXPECT_GT(blends.size(), 10);
  EXPECT_EQ(stray, 0);
}

TEST_F(Draw2DTest, CurveSegments) {
  struct Case {
    const char *name;
    CurveCallback f;
    int segments;
  } cases[] = {
      {"NaN loses the two segments touching it", nanAtZero, 398},
      {"a jump across the view is one segment", stepAcross, 1},
      {"a sample on the limit with the next beyond draws nothing", onLowerLimitThenBelow, 199},
      {"huge values are clipped", hugeAlternating, 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.plotY(c.f, true);
    Recording r = record();
    std::vector<QLineF> lines = r.linesIn(lighter(0));
    EXPECT_EQ(static_cast<int>(lines.size()), c.segments);
    for (const QLineF &l : lines) {
      EXPECT_GE(std::min(l.y1(), l.y2()), 20);
      EXPECT_LE(std::max(l.y1(), l.y2()), 220);
    }
  }
  view.plotY(stepAcross, true);
  std::vector<QLineF> jump = record().linesIn(lighter(0));
  ASSERT_EQ(jump.size(), 1u);
  EXPECT_EQ(jump[0], QLineF(view.column(-0.5), 220, view.column(-0.5), 20));
}

// Each line joins two neighbouring samples' pixels as column() and row()
// give them, also where a row lies a hair's breadth below a whole pixel.
TEST_F(Draw2DTest, CurveLinesJoinTheSamplesPixels) {
  const CurveCallback curves[] = {
      identity,
      [](double) { return 70 + 3e-8; },
      [](double x) { return 0.37 * x - 11.3; },
  };
  for (CurveCallback f : curves) {
    view.plotY(f, true);
    const std::vector<QLineF> lines = record().linesIn(lighter(0));
    ASSERT_EQ(lines.size(), 400u);
    for (int i = 0; i < 400; ++i) {
      const double x0 = -100 + i * 0.5, x1 = x0 + 0.5;
      ASSERT_EQ(lines[i], QLineF(view.column(x0), view.row(f(x0)), view.column(x1), view.row(f(x1))))
          << "line " << i;
    }
  }
}

TEST_F(Draw2DTest, ClipPolyline) {
  using P = QPointF;
  struct Case {
    const char *name;
    GraphUI::PointList points;
    double limit;
    bool upper;
    GraphUI::PointList expected;
  } cases[] = {
      {"both inside", {P(0, 1), P(1, 2)}, 0, false, {P(0, 1), P(1, 2)}},
      {"first below", {P(0, -1), P(1, 1)}, 0, false, {P(0.5, 0), P(1, 1), P(0.5, 0)}},
      {"second above", {P(0, 0), P(2, 4)}, 2, true, {P(0, 0), P(1, 2), P(1, 2)}},
      {"both below", {P(0, -1), P(1, -2)}, 0, false, {}},
      {"along the limit", {P(0, 0), P(1, 0)}, 0, false, {P(0, 0), P(1, 0)}},
      // The one-point result that a drawing must not read two points from.
      {"on the limit, other end beyond", {P(0, 0), P(1, -5)}, 0, false, {P(0, 0)}},
      {"empty", {}, 0, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GraphUI::clipPolyline(c.points, c.limit, c.upper), c.expected);
  }
}

TEST_F(Draw2DTest, BarChart) {
  setView(-10, 10, 1, 0, 5, 1);
  view.settings.z.grid = false;
  view.barChart({1, 1, 2, nan, inf, -inf}, nullptr);
  EXPECT_EQ(view.mode, 1);
  EXPECT_EQ(view.stat, 1);
  EXPECT_EQ(view.statData[0], (std::vector<double>{1, 1, 2}));

  Recording r = record();
  std::vector<QRectF> bars;
  for (const auto &rect : r.rects)
    if (rect.second == lighter(8)) bars.push_back(rect.first);
  ASSERT_EQ(bars.size(), 2u);
  // Two equal values make a bar two high; each stands on the x axis, centred
  // on its value, two thirds of a scale step wide.
  struct Bar {
    double value;
    int count;
  } expected[] = {{1, 2}, {2, 1}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bars[i].top(), view.row(expected[i].count));
    EXPECT_EQ(bars[i].bottom(), view.xAxisRow);
    EXPECT_NEAR(bars[i].center().x(), view.column(expected[i].value), 1.0);
    EXPECT_NEAR(bars[i].width(), 2.0 / 3 / view.perPixel2D[0], 1.5);
  }
  EXPECT_EQ(pixel(view.column(1), view.row(1.5)), lighter(8));
  EXPECT_EQ(pixel(view.column(1.5), view.row(0.5)), QColor(Qt::white));
}

TEST_F(Draw2DTest, ChartsWithMoreBarsThanColumnsKeepTheirWideBars) {
  // The same bars in view, once alone and once with more bars far outside
  // it than the plot has columns: the picture is the same.
  struct Case {
    const char *name;
    double x0, x1, xs;
    std::vector<double> shown;
  } cases[] = {
      {"apart", -10, 10, 1, {1, 1, 2, -5, -5, -5, 9}},
      {"at both ends of the view", -10, 10, 1, {-10, 10, 10}},
      {"over the widget's edge", -3, 3, 1, {-3.2, 3.1, 3.1}},
  };
  view.settings.z.grid = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setView(c.x0, c.x1, c.xs, 0, 5, 1);
    view.barChart(c.shown, nullptr);
    const QImage alone = view.backBuffer->toImage();
    std::vector<double> values = c.shown;
    for (int i = 0; i < 1000; ++i) values.push_back(1e6 + i);
    view.barChart(values, nullptr);
    EXPECT_EQ(view.backBuffer->toImage(), alone);
  }
}

TEST_F(Draw2DTest, BarsNarrowerThanAPixelShowTheHighestCountPerColumn) {
  // Bars 0.2 wide, 0.4 of a pixel, one every 0.1: the counts 1, 3 and 2 on
  // three stretches of 20, and nothing beyond; and two stretches where the
  // counts of neighbouring bars take turns, so that every column covers bars
  // of each height, the highest among them neither the first nor the last.
  setView(-100, 100, 0.3, 0, 5, 1);
  view.settings.z.grid = false;
  view.settings.x.numbers = false;
  view.settings.y.numbers = false;
  struct Stretch {
    double from, to;
    std::vector<int> counts;  // of the bars in turn
    int count;                // the highest of them
  } stretches[] = {{0, 20, {1}, 1},           {20, 40, {3}, 3},           {40, 60, {2}, 2},
                   {-80, -60, {1, 3, 2}, 3}, {-50, -30, {2, 1, 4, 3}, 4}};
  std::vector<double> values;
  for (const Stretch &s : stretches)
    for (int k = 0; k < 200; ++k)
      for (int n = 0; n < s.counts[static_cast<size_t>(k) % s.counts.size()]; ++n)
        values.push_back(s.from + 0.1 * k);
  view.barChart(values, nullptr);
  const QColor fill = lighter(8);
  for (const Stretch &s : stretches) {
    SCOPED_TRACE(s.count);
    // Over each column: white, the black top at the count, the fill below.
    int wrong = 0;
    for (double x = s.from + 1; x < s.to - 1; x += 0.5) {
      const int c = view.column(x);
      wrong += pixel(c, view.row(s.count) - 1) != QColor(Qt::white) ||
               pixel(c, view.row(s.count)) != QColor(Qt::black) ||
               pixel(c, view.row(s.count - 0.5)) != fill;
    }
    EXPECT_EQ(wrong, 0);
  }
  // The steps between stretches and the ends are outlined down to the axis.
  int stepColumns = 0;
  for (int c = view.column(20) - 2; c <= view.column(20) + 2; ++c)
    stepColumns += pixel(c, view.row(2)) == QColor(Qt::black);
  EXPECT_EQ(stepColumns, 1);
  EXPECT_EQ(pixel(view.column(0) - 2, view.row(0.5)), QColor(Qt::white));
  EXPECT_EQ(pixel(view.column(60) + 2, view.row(0.5)), QColor(Qt::white));

  // Fills and outline cost the columns, not the 1200 values.
  const Recording r = record();
  EXPECT_LE(r.rects.size(), static_cast<size_t>(view.width()));
}

TEST_F(Draw2DTest, ScatterDotsAreDrawnOncePerPixel) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 1000; ++i) {
    xs.push_back(10 + (i % 3) * 0.1);  // three values within one pixel column
    ys.push_back(i % 2 ? 20 : -30);
  }
  view.scatterPlot({10, 10, -30}, {20, -30, 40}, nullptr);
  const QImage few = view.backBuffer->toImage();
  xs.push_back(-30);
  ys.push_back(40);
  view.scatterPlot(xs, ys, nullptr);
  EXPECT_EQ(view.backBuffer->toImage(), few);
  EXPECT_EQ(record().ellipses.size(), 3u);
}

TEST_F(Draw2DTest, CurvesOfASeries) {
  // Three curves drawn as one series: the same picture as the curves drawn
  // one over the other, with the scale numbers drawn once, over them all.
  static double level;
  auto flat = [](double) { return level; };
  const double levels[] = {40, -20, 80};
  auto series = [&](const std::function<void(bool)> &draw) {
    for (int i = 0; i < 3; ++i) {
      level = levels[i];
      draw(i == 0);
    }
  };
  view.settings.x.numbers = false;
  view.settings.y.numbers = false;
  for (int i = 0; i < 3; ++i) {
    level = levels[i];
    view.plotY(flat, i == 0);
  }
  const QImage oneByOne = view.backBuffer->toImage();
  view.plotCurves(flat, series);
  EXPECT_EQ(view.backBuffer->toImage(), oneByOne);
  EXPECT_EQ(view.stat, 0);

  view.settings.x.numbers = true;
  view.settings.y.numbers = true;
  RecordingDevice device(view.width(), view.height());
  {
    QPainter painter(&device);
    view.drawSeries2D(&painter, view.width(), view.height(), series);
  }
  const Recording &r = device.recording;
  level = levels[0];
  view.plotY(flat, true);
  EXPECT_EQ(r.textList(), record().textList());
  EXPECT_EQ(r.linesIn(lighter(0)).size(), 3u * 400);
  // The numbers come after the last curve.
  EXPECT_EQ(r.lines.back().second, QColor(Qt::black));
}

// Curves of a series that lie on top of each other, as the elements of a
// long vector mostly do, draw their shared lines once: a line stroked again
// over itself would only darken its smoothed edge, at the cost of a stroke.
TEST_F(Draw2DTest, CurvesOfASeriesDrawSharedLinesOnce) {
  static std::vector<CurveCallback> curves;
  static size_t current;
  auto element = [](double x) { return curves[current](x); };
  auto series = [](const std::function<void(bool)> &draw) {
    for (current = 0; current < curves.size(); ++current) draw(current == 0);
  };
  auto halfIdentity = [](double x) { return x < 0 ? x : 0.0; };
  auto low = [](double) { return -20.0; };
  auto negated = [](double x) { return -x; };
  struct Case {
    const char *name;
    std::vector<CurveCallback> curves;
    size_t lines;
    std::vector<CurveCallback> alone;  // drawn one by one: the same picture
  } cases[] = {
      {"the same sloping curve three times", {identity, identity, identity}, 400, {identity}},
      {"curves apart", {countedConstant, low}, 800, {countedConstant, low}},
      {"curves that part halfway", {identity, halfIdentity}, 600, {}},
      {"curves that cross at a sample", {identity, negated, identity}, 800, {identity, negated}},
  };
  view.settings.x.numbers = false;
  view.settings.y.numbers = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    curves = c.curves;
    view.plotCurves(element, series);
    const QImage together = view.backBuffer->toImage();
    RecordingDevice device(view.width(), view.height());
    {
      QPainter painter(&device);
      view.drawSeries2D(&painter, view.width(), view.height(), series);
    }
    EXPECT_EQ(device.recording.linesIn(lighter(0)).size(), c.lines);
    if (c.alone.empty()) continue;
    for (size_t i = 0; i < c.alone.size(); ++i) view.plotY(c.alone[i], i == 0);
    EXPECT_EQ(together, view.backBuffer->toImage());
  }
  // The next drawing starts afresh: a single curve is drawn whole again.
  view.plotY(identity, true);
  const QImage single = view.backBuffer->toImage();
  curves = {identity};
  view.plotCurves(element, series);
  EXPECT_EQ(view.backBuffer->toImage(), single);
}

// Samples taken before the drawing (by the fitting of a range) are drawn
// where they lie on the drawing's own sample x, each curve from its own;
// any other x, and curves beyond the kept ones, are sampled as before.
TEST_F(Draw2DTest, CurvesOfASeriesDrawnFromKeptSamples) {
  static std::vector<CurveCallback> curves;
  static size_t current;
  static int calls;
  auto element = [](double x) {
    ++calls;
    return curves[current](x);
  };
  auto series = [](const std::function<void(bool)> &draw) {
    for (current = 0; current < curves.size(); ++current) draw(current == 0);
  };
  auto wave = [](double x) { return 90 * std::sin(x / 7); };
  auto low = [](double) { return -20.0; };
  curves = {identity, wave, stepAcross};
  view.settings.x.numbers = false;
  view.settings.y.numbers = false;
  view.plotCurves(element, series);
  const QImage sampled = view.backBuffer->toImage();

  // The plot's 401 samples, -100 to 100 in steps of 0.5, of the first two
  // curves, as a fit takes them; `other` holds the flat low curve instead.
  std::vector<double> values, other;
  for (CurveCallback f : {curves[0], curves[1]})
    for (int i = 0; i <= 400; ++i) {
      values.push_back(f(-100 + i * 0.5));
      other.push_back(low(-100 + i * 0.5));
    }
  struct Case {
    const char *name;
    KeptCurveSamples kept;
    int calls;
    std::vector<CurveCallback> drawn;  // what the picture shows
  } cases[] = {
      {"two of three curves kept", {-100, 0.5, 401, 2, values.data()}, 401, curves},
      {"each curve its own samples", {-100, 0.5, 401, 2, other.data()}, 401, {low, low, stepAcross}},
      {"fewer samples than the plot", {-100, 0.5, 201, 1, values.data()}, 200 + 2 * 401, curves},
      {"samples of another view", {-200, 1, 401, 2, values.data()}, 3 * 401, curves},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    calls = 0;
    view.plotCurves(element, series, c.kept);
    EXPECT_EQ(calls, c.calls);
    const QImage kept = view.backBuffer->toImage();
    if (c.drawn == curves) {
      EXPECT_EQ(kept, sampled);
    }
    curves.swap(c.drawn);
    view.plotCurves(element, series);
    curves.swap(c.drawn);
    EXPECT_EQ(kept, view.backBuffer->toImage());
  }
}

TEST_F(Draw2DTest, SeriesWithoutCurvesLeavesThePicture) {
  view.plotY(countedConstant, true);
  const QImage shown = view.backBuffer->toImage();
  view.plotCurves(countedConstant, [](const std::function<void(bool)> &) {});
  EXPECT_EQ(view.backBuffer->toImage(), shown);
}

TEST_F(Draw2DTest, BarValuesAreFiniteAndSorted) {
  EXPECT_EQ(GraphUI::barValues({3, nan, 1, inf, -inf, 2, 1}), (std::vector<double>{1, 1, 2, 3}));
  EXPECT_TRUE(GraphUI::barValues({nan, nan}).empty());
}

TEST_F(Draw2DTest, HugeBarsAreClamped) {
  view.barChart({-1e300, 1e300, 1e300}, nullptr);
  Recording r = record();
  int bars = 0;
  for (const auto &rect : r.rects) {
    if (rect.second != lighter(8)) continue;
    ++bars;
    EXPECT_LE(std::fabs(rect.first.left()), 2e6);
    EXPECT_LE(std::fabs(rect.first.width()), 2e6);
  }
  EXPECT_EQ(bars, 2);
}

TEST_F(Draw2DTest, ScatterPlot) {
  view.scatterPlot({10, 20, 300, nan, 40}, {10, nan, 5}, nullptr);
  EXPECT_EQ(view.stat, 2);
  Recording r = record();
  // Only pairs present in both lists, inside the view and not NaN.
  ASSERT_EQ(r.ellipses.size(), 1u);
  EXPECT_EQ(r.ellipses[0], QRectF(QRect(QPoint(view.column(10) - 2, view.row(10) - 2),
                                        QPoint(view.column(10) + 1, view.row(10) + 1))));
  EXPECT_EQ(pixel(view.column(10), view.row(10)), lighter(8));
}

TEST_F(Draw2DTest, AxesAndArrowHeads) {
  struct Case {
    const char *name;
    double x0, x1, y0, y1;
    bool xAxis, yAxis;
    bool shownX, shownY;
    int row, column;  // where the shown axes stand
    size_t numbers;   // one per scale step on each shown axis
  } cases[] = {
      {"zero inside both: one 0 at the origin", -10, 10, -10, 10, false, false, true, true, 120, 234, 15},
      {"y above zero, x axis off", -10, 10, 5, 15, false, true, false, true, 0, 234, 3},
      // The number at the crossing of an axis at the plot's edge, which that
      // axis would strike through, is left out: y's 5, x's 2.
      {"y above zero, x axis on: at the bottom", -10, 10, 5, 15, true, true, true, true, 220, 234, 13},
      {"x above zero, y axis off", 2, 12, -10, 10, true, false, true, false, 120, 0, 6},
      {"x above zero, y axis on: at the left", 2, 12, -10, 10, true, true, true, true, 120, 34, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Numbers 40 pixels apart or more, all with room to be drawn.
    setView(c.x0, c.x1, 2, c.y0, c.y1, 5);
    view.settings.x.axis = c.xAxis;
    view.settings.y.axis = c.yAxis;
    view.settings.z.grid = false;
    view.plotY(nullptr, true);
    Recording r = record();
    EXPECT_EQ(view.axisShown2D[0], c.shownX);
    EXPECT_EQ(view.axisShown2D[1], c.shownY);
    EXPECT_EQ(static_cast<int>(r.polygons.size()), c.shownX + c.shownY);
    std::vector<QLineF> black = r.linesIn(Qt::black);
    auto has = [&](const QLineF &l) {
      for (const QLineF &b : black)
        if (b == l) return true;
      return false;
    };
    if (c.shownX) {
      EXPECT_TRUE(has(QLineF(34, c.row, 444, c.row)));
      EXPECT_TRUE(r.polygons.front().contains(QPointF(454, c.row)));
    }
    if (c.shownY) {
      EXPECT_TRUE(has(QLineF(c.column, view.row(c.y0), c.column, 10)));
      EXPECT_TRUE(r.polygons.back().contains(QPointF(c.column, 0)));
    }
    // Without its axis an axis has no numbers either.
    EXPECT_EQ(r.textsIn(Qt::black).size(), c.numbers);
  }
}

TEST_F(Draw2DTest, Grid) {
  view.settings.z.color = -3;  // brought into the table: red
  view.plotY(nullptr, true);
  std::vector<QLineF> grid = record().linesIn(curveColors[0]);
  ASSERT_EQ(grid.size(), 18u);  // 9 rows and 9 columns at multiples of 25
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(grid[i], QLineF(34, view.row(100 - 25 * i), 434, view.row(100 - 25 * i)));
    EXPECT_EQ(grid[9 + i], QLineF(view.column(100 - 25 * i), 20, view.column(100 - 25 * i), 220));
  }
  view.settings.z.grid = false;
  EXPECT_TRUE(record().linesIn(curveColors[0]).empty());
}

TEST_F(Draw2DTest, ScaleNumberTexts) {
  struct Case {
    const char *name;
    double min, max, scl;
    std::vector<std::string> labels;
  } cases[] = {
      {"rounded to tens", -1000, 1000, 250,
       {"1000", "750", "500", "250", "0", "-250", "-500", "-750", "-1000"}},
      {"maximum zero", -100, 0, 25, {"0", "-25", "-50", "-75", "-100"}},
      {"all negative", -0.5, -0.1, 0.1, {"-0.1", "-0.2", "-0.3", "-0.4", "-0.5"}},
      {"tiny", 0, 1e-6, 2.5e-7, {"1e-06", "7.5e-07", "5e-07", "2.5e-07", "0"}},
      {"between two multiples", 0.3, 2.7, 1, {"2", "1"}},
      // Each number to its own tick, not to three digits of the maximum.
      {"steps of 1250", 0, 10000, 1250,
       {"10000", "8750", "7500", "6250", "5000", "3750", "2500", "1250", "0"}},
      {"tenths far from 0", 12345, 12346, 0.1,
       {"12346", "12345.8", "12345.6", "12345.4", "12345.2", "12345"}},
      {"tenths across 0", -0.35, 0.35, 0.1, {"0.3", "0.2", "0.1", "0", "-0.1", "-0.2", "-0.3"}},
  };
  view.settings.y.numbers = false;
  // No y axis at the x axis's end, where it would strike the last number.
  view.settings.y.axis = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setView(c.min, c.max, c.scl, -100, 100, 25);
    view.plotY(nullptr, true);
    Recording r = record();
    std::vector<std::string> texts;
    for (const RecordedText &t : r.textsIn(Qt::black)) texts.push_back(t.text.toStdString());
    EXPECT_EQ(texts, c.labels);
  }
  // The same rule, down the y axis.
  view.settings.y.numbers = true;
  view.settings.x.numbers = false;
  setView(-100, 100, 25, -100, 0, 25);
  view.plotY(nullptr, true);
  std::vector<std::string> texts;
  for (const RecordedText &t : record().textsIn(Qt::black)) texts.push_back(t.text.toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "-25", "-50", "-75", "-100"}));
}

TEST_F(Draw2DTest, ScaleNumberPlaces) {
  view.settings.y.numbers = false;
  view.plotY(nullptr, true);
  Recording r = record();
  const std::vector<RecordedText> numbers = r.textsIn(Qt::black);
  ASSERT_EQ(numbers.size(), 9u);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const RecordedText &t = numbers[i];
    const QRect box = QFontMetrics(t.font).boundingRect(t.text);
    EXPECT_NEAR(t.baseline.x(), view.column(100 - 25.0 * i) - box.width() / 2, 1) << i;
    EXPECT_EQ(t.baseline.y(), view.xAxisRow + box.height() + 4);
  }
}

// The ink of a drawn text on the picture.
QRect inkOf(const RecordedText &t) {
  return QFontMetrics(t.font).tightBoundingRect(t.text).translated(t.baseline.toPoint());
}

// The boxes the drawn scale numbers' ink takes on the picture.
std::vector<QRect> numberBoxes(const Recording &r) {
  std::vector<QRect> boxes;
  for (const RecordedText &t : r.textsIn(Qt::black)) boxes.push_back(inkOf(t));
  return boxes;
}

TEST_F(Draw2DTest, ScaleNumbersNeverTouch) {
  struct Case {
    const char *name;
    double x0, x1, xs, y0, y1, ys;
    std::vector<double> bars;
    int zeros;  // "0" drawn how often (-1: not checked)
  } cases[] = {
      // Where the numbers beside the origin take its corner, its "0" gives
      // way to them.
      {"zoom 25%", -400, 400, 25, -400, 400, 25, {}, 0},
      {"zoom 100%", -100, 100, 25, -100, 100, 25, {}, 1},
      {"zoom 400%", -25, 25, 25, -25, 25, 25, {}, 1},
      {"a unit scale over a wide range", -1000, 1000, 1, -1000, 1000, 1, {}, 0},
      // The chart of 3, 4, 1234.5 and 6 as the window fits it; its axes meet
      // away from the origin, where y's 0 and x's 3 (rounded to tens) both
      // read "0" and compete for the corner.
      {"bar chart with an outlier", 2.5, 1235, 1, 0, 1, 1, {3, 4, 1234.5, 6}, -1},
  };
  view.resize(575, 255);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setView(c.x0, c.x1, c.xs, c.y0, c.y1, c.ys);
    if (c.bars.empty())
      view.plotY(nullptr, true);
    else
      view.barChart(c.bars, nullptr);
    const Recording r = record();
    const std::vector<QRect> boxes = numberBoxes(r);
    const std::vector<RecordedText> numbers = r.textsIn(Qt::black);
    ASSERT_GE(boxes.size(), 4u);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(boxes[i].intersects(boxes[j]))
            << numbers[i].text.toStdString() << " and " << numbers[j].text.toStdString();
    std::vector<QString> texts;
    for (const RecordedText &t : numbers) texts.push_back(t.text);
    if (c.zeros >= 0) EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("0")), c.zeros);
  }
}

// The scale numbers of a drawing by axis: each belongs to the axis at whose
// multiple it stands, sorted by value, with the widest ink along its axis;
// the origin's "0" stands in the corner, at neither, and is left out.
struct AxisValues {
  std::vector<double> values[2];
  int widest[2] = {0, 0};
  int strays = 0;  // numbers at no multiple
};
AxisValues axisValues(const GraphUI &view, const Recording &r) {
  AxisValues out;
  for (const RecordedText &t : r.textsIn(Qt::black)) {
    const double v = t.text.toDouble();
    const QRect ink = inkOf(t);
    if (std::abs(ink.center().x() - view.column(v)) <= 3 && ink.top() > view.xAxisRow) {
      out.values[0].push_back(v);
      out.widest[0] = std::max(out.widest[0], ink.width());
    } else if (std::abs(ink.center().y() - view.row(v)) <= 3 && ink.right() < view.yAxisColumn) {
      out.values[1].push_back(v);
      out.widest[1] = std::max(out.widest[1], ink.height());
    } else if (t.text != "0") {
      ++out.strays;
    }
  }
  for (std::vector<double> &v : out.values) std::sort(v.begin(), v.end());
  return out;
}

// The numbers of each axis stand at every k-th multiple of the scale step,
// counted from 0: evenly spaced, none missing beside the origin. Alone on
// its axis k is the smallest at which the numbers keep clear of each other;
// with both axes' numbers it may grow where they would meet at the origin.
// The ticks of all multiples stay.
TEST_F(Draw2DTest, ScaleNumbersAreEvenlySpaced) {
  struct Case {
    const char *name;
    int w, h;
    double x0, x1, xs, y0, y1, ys;
  } cases[] = {
      {"Y=X on +-100, scale 10", 1000, 490, -100, 100, 10, -100, 100, 10},
      {"the same in a small window", 575, 255, -100, 100, 10, -100, 100, 10},
      {"zoom 25%", 1000, 490, -400, 400, 10, -400, 400, 10},
      {"zoom 25% in a small window", 575, 255, -400, 400, 10, -400, 400, 10},
      {"zoom 25% of a unit scale", 575, 255, -40, 40, 1, -40, 40, 1},
      {"zoom 400%", 1000, 490, -25, 25, 10, -25, 25, 10},
      {"a unit scale over a wide range", 575, 255, -1000, 1000, 1, -1000, 1000, 1},
      {"uneven ends", 700, 300, -73, 121, 7, -0.37, 1.93, 0.05},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.resize(c.w, c.h);
    setView(c.x0, c.x1, c.xs, c.y0, c.y1, c.ys);
    const double mins[2] = {c.x0, c.y0}, maxs[2] = {c.x1, c.y1}, scales[2] = {c.xs, c.ys};
    // Both axes' numbers, then each axis's alone.
    for (int alone = -1; alone < 2; ++alone) {
      SCOPED_TRACE(alone < 0 ? "both axes" : alone == 0 ? "x alone" : "y alone");
      view.settings.x.numbers = alone != 1;
      view.settings.y.numbers = alone != 0;
      view.plotY(identity, true);
      const Recording r = record();
      AxisValues found = axisValues(view, r);
      EXPECT_EQ(found.strays, 0);
      for (int axis = 0; axis < 2; ++axis) {
        if (alone >= 0 && axis != alone) continue;
        SCOPED_TRACE(axis == 0 ? "x" : "y");
        std::vector<double> &v = found.values[axis];
        v.erase(std::remove(v.begin(), v.end(), 0.0), v.end());
        ASSERT_GE(v.size(), 3u);
        double step = v[1] - v[0];
        for (size_t i = 2; i < v.size(); ++i) step = std::min(step, v[i] - v[i - 1]);
        const double k = std::round(step / scales[axis]);
        EXPECT_NEAR(step, k * scales[axis], 1e-9 * step);
        // All multiples of k steps in the view, but the origin's 0.
        std::vector<double> expected;
        for (double n = std::ceil(mins[axis] / step - 1e-9); n * step <= maxs[axis] + 1e-9 * step; ++n)
          if (n != 0) expected.push_back(n * step);
        ASSERT_EQ(v.size(), expected.size());
        for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], expected[i], 1e-9 * step) << i;
        // Alone, a spacing one step narrower would not give the widest
        // number its room.
        if (alone == axis && k > 1) {
          const double pixels = (k - 1) * scales[axis] / view.perPixel2D[axis];
          EXPECT_LT(pixels, found.widest[axis] + (axis == 0 ? 6 : 3) + 1);
        }
      }
      if (alone >= 0) continue;
      // Every multiple keeps its tick, where they are a pixel apart or more.
      int ticks = 0;
      for (const QLineF &l : r.linesIn(Qt::black))
        ticks += (l.x1() == l.x2() && l.length() == 4) || (l.y1() == l.y2() && l.length() == 4);
      if (c.xs / view.perPixel2D[0] >= 1 && c.ys / view.perPixel2D[1] >= 1) {
        EXPECT_EQ(ticks, static_cast<int>(std::floor(c.x1 / c.xs) - std::ceil(c.x0 / c.xs) + 1 +
                                           std::floor(c.y1 / c.ys) - std::ceil(c.y0 / c.ys) + 1));
      }
    }
  }
}

// The scale numbers of a drawing by axis: each must read the value of the
// multiple of the scale step whose tick its ink covers, beside its axis.
struct TickNumbers {
  std::vector<double> values[2];
  std::vector<std::string> strays;  // numbers at no tick of their value, as written
};
TickNumbers tickNumbers(const GraphUI &view, const Recording &r) {
  TickNumbers out;
  for (const RecordedText &t : r.textsIn(Qt::black)) {
    bool ok = false;
    const double v = t.text.toDouble(&ok);
    const QRect ink = inkOf(t);
    bool placed = false;
    for (int axis = 0; ok && axis < 2 && !placed; ++axis) {
      const double scl = view.view2D.scl[axis];
      const double tick = std::round(v / scl) * scl;
      if (std::fabs(v - tick) > 1e-9 * scl + 1e-12 * std::fabs(v)) continue;
      const int at = axis == 0 ? view.column(tick) : view.row(tick);
      const int from = axis == 0 ? ink.left() : ink.top(), to = axis == 0 ? ink.right() : ink.bottom();
      // Beside its own axis, not the other's.
      const bool beside = axis == 0 ? std::abs(ink.center().y() - view.xAxisRow) < 2 * ink.height() + 6
                                     : std::abs(ink.center().x() - view.yAxisColumn) < ink.width() / 2 + 10;
      if (beside && at >= from - 1 && at <= to + 1) {
        out.values[axis].push_back(tick);
        placed = true;
      }
    }
    if (!placed && t.text != "0") out.strays.push_back(t.text.toStdString());
  }
  for (std::vector<double> &v : out.values) std::sort(v.begin(), v.end());
  return out;
}

// Each scale number reads the value of its own tick, however the view's ends
// lie against the step, and both axes are numbered. With both axes' numbers
// each axis keeps those it shows alone: only a number at the axes' crossing
// gives way to the other axis's numbers, as the origin's "0" does.
TEST_F(Draw2DTest, ScaleNumbersReadTheirTicks) {
  struct Case {
    const char *name;
    int w, h;
    double x0, x1, xs, y0, y1, ys;
  } cases[] = {
      {"0 to 10000, scale 1250", 575, 255, 0, 10000, 1250, 0, 10000, 1250},
      {"0 to 10000, scale 1250, wide", 1000, 490, 0, 10000, 1250, 0, 10000, 1250},
      {"narrow views far from 0", 575, 255, -1000, -999, 0.1, 12345, 12346, 0.1},
      {"tenths", 575, 255, -0.5, 0.5, 0.1, -0.3, 0.7, 0.1},
      {"tenths of a million", 1000, 490, 1e6, 1e6 + 1, 0.1, -1e6 - 1, -1e6, 0.1},
      {"y below 0 at a fine scale", 575, 255, -3, 3, 1, -1e-3, -1e-4, 1e-4},
      {"y below 0 at a fine scale, wide", 1000, 490, -3, 3, 1, -1e-3, -1e-4, 1e-4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.resize(c.w, c.h);
    setView(c.x0, c.x1, c.xs, c.y0, c.y1, c.ys);
    TickNumbers alone[2];
    for (int axis = 0; axis < 2; ++axis) {
      view.settings.x.numbers = axis == 0;
      view.settings.y.numbers = axis == 1;
      view.plotY(identity, true);
      alone[axis] = tickNumbers(view, record());
    }
    view.settings.x.numbers = view.settings.y.numbers = true;
    view.plotY(identity, true);
    const TickNumbers both = tickNumbers(view, record());
    const TickNumbers *drawings[] = {&alone[0], &alone[1], &both};
    for (const TickNumbers *found : drawings) EXPECT_EQ(found->strays, std::vector<std::string>{});
    for (int axis = 0; axis < 2; ++axis) {
      SCOPED_TRACE(axis == 0 ? "x" : "y");
      std::vector<double> expected = alone[axis].values[axis];
      EXPECT_GE(expected.size(), 4u);
      const double crossing = view.cross2D[axis];
      const std::vector<double> &shown = both.values[axis];
      if (shown.size() + 1 == expected.size())
        expected.erase(std::remove(expected.begin(), expected.end(), crossing), expected.end());
      EXPECT_EQ(shown, expected);
    }
  }
}

// A number that would run off the picture is moved into it, or left out;
// none is cut. Where the y axis stands at the plot's left edge its numbers
// stand right of it.
TEST_F(Draw2DTest, ScaleNumbersStayWholeInThePicture) {
  auto exponential = [](double x) { return std::exp(x); };
  struct Case {
    const char *name;
    double x0, x1, xs, y0, y1, ys;
    int points;
    std::vector<std::string> shown;  // among the numbers drawn
  } cases[] = {
      {"y axis at the left edge", 1, 10, 1, -1000, 1000, 250, 8, {"-1000", "1000", "-500"}},
      {"exp(X) fitted on 0 to 20", 0, 20, 2, 0, 4.85165e8, 5e7, 8, {"4.5e+08", "5e+07"}},
      {"x axis at the bottom, large font", -1000, 1000, 250, 5, 15, 5, 24, {"-1000", "1000"}},
      {"x axis at the top, large font", -1000, 1000, 250, -15, -5, 5, 24, {"-1000", "1000"}},
      {"y axis at the right edge", -10, -1, 1, -1000, 1000, 250, 8, {"-1000", "1000"}},
  };
  view.resize(575, 255);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.settings.scale_font = QFont("Arial", c.points);
    setView(c.x0, c.x1, c.xs, c.y0, c.y1, c.ys);
    view.plotY(exponential, true);
    const Recording r = record();
    const QRect picture(0, 0, view.width(), view.height());
    std::vector<std::string> texts;
    for (const RecordedText &t : r.textsIn(Qt::black)) {
      texts.push_back(t.text.toStdString());
      EXPECT_TRUE(picture.contains(inkOf(t))) << t.text.toStdString();
    }
    for (const std::string &text : c.shown)
      EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // No two numbers touch, moved or not.
    const std::vector<QRect> boxes = numberBoxes(r);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersects(boxes[j])) << texts[i] << " and " << texts[j];
  }
}

// The grid and the numbers run from the axis maximum to its minimum, also
// where the scale steps are narrower than a pixel.
TEST_F(Draw2DTest, GridCoversTheAxis) {
  view.resize(575, 255);
  view.settings.z.color = 0;
  setView(2.5, 1235, 1, 0, 1, 1);
  view.barChart({3, 4, 1234.5, 6}, nullptr);
  const Recording r = record();
  int leftmost = INT_MAX, rightmost = INT_MIN;
  for (const QLineF &l : r.linesIn(curveColors[0]))
    if (l.x1() == l.x2()) {
      leftmost = std::min(leftmost, static_cast<int>(l.x1()));
      rightmost = std::max(rightmost, static_cast<int>(l.x1()));
    }
  EXPECT_LE(leftmost, view.column(3) + 1);
  EXPECT_EQ(rightmost, view.column(1235));
  // Numbers stand near both ends of the axis.
  std::vector<double> columns;
  for (const RecordedText &t : r.textsIn(Qt::black))
    if (t.baseline.y() > view.xAxisRow) columns.push_back(t.baseline.x());
  ASSERT_FALSE(columns.empty());
  EXPECT_LT(*std::min_element(columns.begin(), columns.end()), view.column(100));
  EXPECT_GT(*std::max_element(columns.begin(), columns.end()), view.column(1100));
}

// A grid line through a scale number stops a pixel short of the number's ink:
// each number has a white outline, also on a picture at twice the scale.
TEST_F(Draw2DTest, ScaleNumbersStandClearOfTheGrid) {
  view.settings.z.color = -3;  // a red grid
  view.settings.y.numbers = false;
  view.plotY(nullptr, true);
  const std::vector<RecordedText> numbers = record().textsIn(Qt::black);
  ASSERT_FALSE(numbers.empty());
  for (const int ratio : {1, 2}) {
    SCOPED_TRACE(ratio);
    auto picture = [&](bool grid) {
      view.settings.z.grid = grid;
      QImage image(view.width() * ratio, view.height() * ratio, QImage::Format_RGB32);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::white);
      QPainter painter(&image);
      view.draw2D(&painter, view.width(), view.height(), true);
      return image;
    };
    const QImage plain = picture(false), gridded = picture(true);
    int crossed = 0;
    for (const RecordedText &t : numbers) {
      const QRect ink = inkOf(t);
      const QRect box(ink.topLeft() * ratio - QPoint(2, 2), ink.bottomRight() * ratio + QPoint(3, 3));
      const int gridColumn = view.column(std::round((t.baseline.x() - view.column(0)) / 50.0) * 25) * ratio;
      auto dark = [&](int x, int y) { return qGray(plain.pixel(x, y)) < 40; };
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
          // A pixel beside the ink, white without the grid.
          if (qGray(plain.pixel(x, y)) < 250) continue;
          bool beside = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) beside = beside || dark(x + dx, y + dy);
          if (!beside) continue;
          if (x >= gridColumn && x < gridColumn + ratio) ++crossed;
          EXPECT_GE(qGreen(gridded.pixel(x, y)), 200) << t.text.toStdString() << " at " << x << "," << y;
        }
    }
    EXPECT_GT(crossed, 0);  // the grid passes through the numbers
  }
  view.settings.z.grid = true;
}

// The outlined numbers on a picture stand exactly where, and look exactly as,
// their texts drawn one by one (as a recorded picture plays them back).
TEST_F(Draw2DTest, OutlinedScaleNumbersMatchTheirTexts) {
  view.plotY(identity, true);
  QImage drawn(view.width(), view.height(), QImage::Format_RGB32), played = drawn;
  drawn.fill(Qt::white);
  played.fill(Qt::white);
  {
    QPainter painter(&drawn);
    view.draw2D(&painter, view.width(), view.height(), true);
  }
  QPicture picture;
  {
    QPainter painter(&picture);
    view.draw2D(&painter, view.width(), view.height(), true);
  }
  {
    QPainter painter(&played);
    painter.drawPicture(0, 0, picture);
  }
  int differing = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb a = drawn.pixel(x, y), b = played.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2)
        ++differing;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(Draw2DTest, ScaleFontIsUsedOnEveryDrawing) {
  view.settings.scale_font = QFont("DejaVu Serif", 13);
  view.plotY(identity, true);
  Recording first = record();
  ASSERT_FALSE(first.texts.empty());
  for (const RecordedText &t : first.texts) {
    EXPECT_EQ(t.font.family(), "DejaVu Serif");
    EXPECT_EQ(t.font.pointSize(), 13);
  }
  RecordingDevice device(468, 240);
  {
    QPainter painter(&device);
    view.draw2D(&painter, 468, 240, false);  // a second curve over the first
  }
  ASSERT_FALSE(device.recording.texts.empty());
  EXPECT_EQ(device.recording.texts.front().font.pointSize(), 13);
}

TEST_F(Draw2DTest, DegenerateViewsEndInBoundedTime) {
  struct Case {
    const char *name;
    double x0, x1, xs, y0, y1, ys;
    bool drawn;
  } cases[] = {
      {"empty x range", 5, 5, 1, -1, 1, 1, false},
      {"reversed y range", -1, 1, 1, 1, -1, 1, false},
      {"zero scale", -1, 1, 0, -1, 1, 1, false},
      {"negative scale", -1, 1, 1, -1, 1, -2, false},
      {"NaN bound", nan, 1, 1, -1, 1, 1, false},
      {"infinite bound", -1, inf, 1, -1, 1, 1, false},
      {"step lost in rounding", 1e20, 1e20 + 1e5, 25, 1e20, 1e20 + 1e5, 25, true},
      {"scale far below a pixel", -100, 100, 1e-12, -100, 100, 1e-12, true},
      {"scale above the range", -1, 1, 1e300, -1, 1, 1e300, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setView(c.x0, c.x1, c.xs, c.y0, c.y1, c.ys);
    view.settings.z.grid = true;
    samples = 0;
    constantY = c.y0;
    view.plotY(countedConstant, true);
    EXPECT_LE(samples, view.plotWidth + 1);
    EXPECT_EQ(samples > 0, c.drawn);
    Recording r = record();
    EXPECT_LE(r.lines.size(), 3u * (view.plotWidth + view.plotHeight) + 16);
    EXPECT_LE(r.texts.size(), static_cast<size_t>(view.plotWidth + view.plotHeight + 4));
    EXPECT_EQ(view.backBuffer->size(), view.size());
  }
}

TEST_F(Draw2DTest, ClearGraph) {
  view.plotY(countedConstant, true);
  view.clearGraph();
  EXPECT_EQ(view.mode, 0);
  EXPECT_EQ(view.stat, 0);
  QImage image = view.backBuffer->toImage();
  ASSERT_EQ(image.size(), view.size());
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7)
      ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white));
}

TEST_F(Draw2DTest, CurveOverAPictureOfAnotherSize) {
  view.plotY(countedConstant, true);
  view.resize(500, 300);
  constantY = -40;
  view.plotY(countedConstant, false);
  // Drawn into the old picture, which is not shown at the new size.
  EXPECT_EQ(view.backBuffer->size(), QSize(468, 240));
  EXPECT_EQ(pixel(view.column(-60), view.row(-40)), lighter(0));
  EXPECT_EQ(view.grab().toImage().pixelColor(view.column(-60), view.row(40)),
            QColor(Qt::white));
  view.plotY(countedConstant, true);
  EXPECT_EQ(view.backBuffer->size(), QSize(500, 300));
}

TEST_F(Draw2DTest, TooSmallWidgetKeepsTheFill) {
  view.resize(68, 40);
  samples = 0;
  view.plotY(countedConstant, true);
  EXPECT_EQ(samples, 0);
  QImage image = view.backBuffer->toImage();
  EXPECT_EQ(image.pixelColor(34, 20), QColor(Qt::white));
}

}  // namespace
