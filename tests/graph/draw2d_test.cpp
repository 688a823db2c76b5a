// The 2D drawing: plot layout, sampling, curve clipping, bars, scatter points,
// axes, grid, and views that cannot be stepped through. The scale numbers
// are in draw2d_numbers_test.cpp.

#include "graph/graphui.h"
#include "tests/graph/draw2d_fixture.h"
#include "tests/graph/bars_in_plot.h"
#include "tests/graph/recorder.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

namespace {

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
  EXPECT_EQ(view.statValues(0), (std::vector<double>{1, 1, 2}));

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

// On a narrow view far from 0 each line of the curve joins a sample to the
// next one a device pixel to its right, at every screen scale, for a curve
// alone and for the curves of a series: x there is rounded to a small part
// of a pixel, and the column of a sample worked out from its x fell into the
// column before for about one sample in three (a wiggle along the whole
// curve, and a dotted underline under a level one).
TEST_F(Draw2DTest, CurvesOnANarrowViewFarFromZeroStepOneColumnASample) {
  static double shift;
  auto sine = [](double x) { return 50 * std::sin((x - 1000000) * 5000) + shift; };
  auto level = [](double) { return 50 + shift; };
  auto fartherSine = [](double x) { return 50 * std::sin((x - 1e9) * 5000) + shift; };
  struct Case {
    const char *name;
    double x0, x1;
    CurveCallback f;
  } cases[] = {
      {"a sine on 1000000 .. 1000000.001", 1000000, 1000000.001, sine},
      {"a level on -1000000.001 .. -1000000", -1000000.001, -1000000, level},
      {"a sine on 1e9 .. 1e9 + 0.001, x a 21st of a pixel", 1e9, 1e9 + 0.001, fartherSine},
  };
  auto twoCurves = [&](const std::function<void(bool)> &draw) {
    shift = 0;
    draw(true);
    shift = 10;  // never on a line of the first
    draw(false);
    shift = 0;
  };
  view.settings.x.numbers = view.settings.y.numbers = false;
  for (const Case &c : cases) {
    for (const double scale : {1.0, 1.5, 2.0}) {
      for (const bool series : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale) + (series ? ", a series" : ""));
        setView(c.x0, c.x1, (c.x1 - c.x0) / 4, -100, 100, 25);
        shift = 0;
        view.plotY(c.f, true);
        RecordingDevice device(view.width(), view.height());
        {
          QPainter painter(&device);
          painter.scale(scale, scale);
          if (series)
            view.drawSeries2D(&painter, view.width(), view.height(), twoCurves);
          else
            view.draw2D(&painter, view.width(), view.height(), true);
        }
        const std::vector<QLineF> lines = device.recording.linesIn(lighter(0));
        const int perCurve = static_cast<int>(400 * scale), first = static_cast<int>(34 * scale);
        ASSERT_EQ(static_cast<int>(lines.size()), (series ? 2 : 1) * perCurve);
        int wrong = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
          const int column = first + static_cast<int>(i) % perCurve;
          wrong += lines[i].x1() != column || lines[i].x2() != column + 1;
        }
        EXPECT_EQ(wrong, 0) << "of " << lines.size() << " lines";
      }
    }
  }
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

// Ten million values that come finite and sorted are still two passes to
// check: the chart asks to go on between blocks of them, and a chart told
// to stop there leaves the graph as it was.
namespace barchecks {
int asked = 0;
int stopAt = 0;
bool stop() { return ++asked == stopAt || (stopAt > 0 && asked > stopAt); }
}  // namespace barchecks

TEST_F(Draw2DTest, BarChecksAskToGoOn) {
  std::vector<double> sorted(300000);
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<double>(i / 1000);
  view.barChart({1, 2, 2, 3}, nullptr);
  const QImage shown = view.backBuffer->toImage();
  const std::vector<double> before = view.statValues(0);
  view.stopPoll = &barchecks::stop;
  barchecks::asked = 0;
  barchecks::stopAt = 2;
  view.barChart(sorted, nullptr);
  EXPECT_GE(barchecks::asked, 2);
  EXPECT_EQ(view.statValues(0), before);
  EXPECT_EQ(view.backBuffer->toImage(), shown);
  barchecks::asked = 0;
  barchecks::stopAt = 0;
  EXPECT_EQ(GraphUI::barValues(sorted, &barchecks::stop), sorted);
  EXPECT_GE(barchecks::asked, 4);
  view.stopPoll = nullptr;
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

// A bar whose edge lies past the largest double (a value next to it, bars
// as wide as the values' distance) stands where its value is: its left edge
// as an infinity was clamped far left and took the whole bar out of view.
TEST_F(Draw2DTest, BarsNextToTheLargestDoubleStandOnTheirValues) {
  const double largest = std::numeric_limits<double>::max();
  struct Case {
    const char *name;
    double x0, x1, xs;
    std::vector<double> values;
    double inside;  // a value inside the lone bar, away from its edges
  } cases[] = {
      {"left edge past the bottom", -largest, -6.5e307, 7e307, {-1.7e308, -1e308, -1e308}, -1.6e308},
      {"right edge past the top", 1.6e308, largest, 7e306, {1.75e308, 1.7e308, 1.7e308}, 1.76e308},
  };
  view.settings.z.grid = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setView(c.x0, c.x1, c.xs, 0, 3, 1);
    view.barChart(c.values, nullptr);
    record();
    EXPECT_EQ(pixel(view.column(c.inside), view.row(0.5)), lighter(8));
    EXPECT_EQ(pixel(view.column(c.inside), view.row(1.5)), QColor(Qt::white));
  }
}

// A bar the view holds only in part is cut at the plot's edges on the
// screen, in export and in print: the bars as wide as the largest double
// painted the whole picture, a zoomed bar ran over the title, bars left of
// the view into the margin.
TEST_F(Draw2DTest, BarsStayInsideThePlot) {
  for (const PartBarsCase &c : partBarsCases) {
    SCOPED_TRACE(c.name);
    const PartBarsInk ink = partBarsInk(view, c);
    EXPECT_EQ(ink.screen, 0);
    EXPECT_EQ(ink.exported, 0);
    EXPECT_EQ(ink.printed, 0);
    EXPECT_GT(ink.inside, 500);
  }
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
    // Each head is 7 pixels wide where its axis ends, narrows to 1 pixel
    // over its 10 pixels of length, and sits on its axis.
    if (c.shownX) {
      EXPECT_TRUE(has(QLineF(34, c.row, 444, c.row)));
      EXPECT_TRUE(r.polygons.front().contains(QPointF(454, c.row)));
      EXPECT_EQ(r.polygons.front(), QPolygonF({QPointF(444, c.row - 4), QPointF(454, c.row - 1),
                                               QPointF(454, c.row), QPointF(444, c.row + 3)}));
    }
    if (c.shownY) {
      EXPECT_TRUE(has(QLineF(c.column, view.row(c.y0), c.column, 10)));
      EXPECT_TRUE(r.polygons.back().contains(QPointF(c.column, 0)));
      EXPECT_EQ(r.polygons.back(), QPolygonF({QPointF(c.column - 4, 10), QPointF(c.column - 1, 0),
                                              QPointF(c.column, 0), QPointF(c.column + 3, 10)}));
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

// Grid lines keep at least five pixels between them: a step of 4.5 or 4.8
// pixels is marked every second step instead.
TEST_F(Draw2DTest, GridLinesStandFivePixelsApart) {
  view.settings.z.color = -3;
  for (const double scl : {1.5, 2.25, 2.4, 2.5}) {
    SCOPED_TRACE(scl);
    setView(-100, 100, scl, -100, 100, 25);  // two pixels a unit of x
    view.plotY(nullptr, true);
    std::vector<double> columns;
    for (const QLineF &l : record().linesIn(curveColors[0]))
      if (l.x1() == l.x2()) columns.push_back(l.x1());
    std::sort(columns.begin(), columns.end());
    ASSERT_GT(columns.size(), 10u);
    for (size_t i = 1; i < columns.size(); ++i) EXPECT_GE(columns[i] - columns[i - 1], 5) << columns[i];
  }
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
