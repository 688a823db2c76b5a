// The 2D drawing's scale numbers: their texts and places, their spacing
// along each axis, the ticks they read, and their room beside the grid and
// within the picture.

#include "graph/graphui.h"
#include "tests/graph/draw2d_fixture.h"
#include "tests/graph/number_distances.h"
#include "tests/graph/numbered_views.h"
#include "tests/graph/recorder.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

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

// The significant digits of a number's text.
int significantDigits(const QString &text) {
  int digits = 0;
  bool leading = true;
  for (const QChar c : text) {
    if (c == QLatin1Char('e')) break;
    if (!c.isDigit()) continue;
    leading = leading && c == QLatin1Char('0');
    digits += !leading;
  }
  return digits;
}

// A number past the digits a double holds for sure reads its multiple's
// decimal, the fewest digits that read back: the multiple 123456789.123455
// of 1e-6 read "123456789.12345499", its product of doubles to 17 digits,
// and the multiple 100000000000.0008 of 0.0001 "100000000000.00081".
TEST_F(Draw2DTest, ScaleNumbersAreTheShortestTextOfTheirMultiples) {
  const struct {
    double min, max, step;
  } views[] = {{123456789.12345, 123456789.12346, 1e-6}, {1e11, 1e11 + 0.001, 1e-4}, {1e11, 1e11 + 0.01, 1e-3}};
  for (const auto &v : views) {
    SCOPED_TRACE(v.step);
    view.settings.y.numbers = false;
    view.settings.y.axis = false;
    view.resize(900, 240);
    setView(v.min, v.max, v.step, -100, 100, 25);
    view.plotY(nullptr, true);
    const std::vector<RecordedText> texts = record().textsIn(Qt::black);
    ASSERT_GE(texts.size(), 2u);
    for (const RecordedText &t : texts) {
      SCOPED_TRACE(t.text.toStdString());
      EXPECT_LE(significantDigits(t.text), 16);
      const double multiple = std::round(t.text.toDouble() / v.step) * v.step;
      EXPECT_NEAR(t.text.toDouble(), multiple, v.step / 4);
      // The text is the multiple's own decimal: no digit past the step's.
      const int point = t.text.indexOf(QLatin1Char('.'));
      const int decimals = point < 0 ? 0 : t.text.size() - point - 1;
      EXPECT_LE(decimals, static_cast<int>(std::lround(-std::log10(v.step))));
    }
  }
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
    EXPECT_EQ(t.baseline.y(), view.xAxisRow + box.height() + 4);
    // The y axis would strike "0" through: it stands left of it.
    if (t.text == "0") {
      const QRect ink = QFontMetrics(t.font).tightBoundingRect(t.text).translated(t.baseline.toPoint());
      EXPECT_EQ(ink.right(), view.yAxisColumn - 3);
      continue;
    }
    EXPECT_NEAR(t.baseline.x(), view.column(100 - 25.0 * i) - box.width() / 2, 1) << i;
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
      // The origin's "0" stands in its corner where the numbers beside it
      // leave it room (they stand a round distance apart: 100 and 200 at
      // 25%), and gives way to them where they take it.
      {"zoom 25%", -400, 400, 25, -400, 400, 25, {}, 1},
      {"zoom 100%", -100, 100, 25, -100, 100, 25, {}, 1},
      {"zoom 400%", -25, 25, 25, -25, 25, 25, {}, 1},
      {"a unit scale over a wide range", -1000, 1000, 1, -1000, 1000, 1, {}, 1},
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
    if (c.zeros >= 0) {
      EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("0")), c.zeros);
    }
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

// The pixels of the ticks of one axis (columns along x, rows along y),
// ascending: the black lines 4 pixels long across it.
std::vector<int> ticksOf(const GraphUI &view, const Recording &r, int axis) {
  std::vector<int> out;
  for (const QLineF &l : r.linesIn(Qt::black)) {
    if (l.length() != 4) continue;
    if (axis == 0 && l.x1() == l.x2() && std::abs(l.center().y() - view.xAxisRow) <= 1) out.push_back(l.x1());
    if (axis == 1 && l.y1() == l.y2() && std::abs(l.center().x() - view.yAxisColumn) <= 1) out.push_back(l.y1());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The distance between ticks, in value units: the narrowest of the number
// distances for the axis's step that lies as far apart as the ticks do.
double tickDistance(const GraphUI &view, const Recording &r, int axis) {
  const std::vector<int> ticks = ticksOf(view, r, axis);
  if (ticks.size() < 2) return 0;
  const double spacing = static_cast<double>(ticks.back() - ticks.front()) / (ticks.size() - 1);
  const double scl = view.view2D.scl[axis], pp = view.perPixel2D[axis];
  for (double d : numberDistances(scl, 1e300))
    if (std::abs(d / pp - spacing) < 0.5) return d;
  return 0;
}

// The numbers of each axis stand at every k-th multiple of the scale step,
// counted from 0: evenly spaced, none missing beside the origin, each on a
// tick, k·step 1, 2, 2.5 or 5 x 10^n where the step allows it. Alone on its
// axis k is the smallest such at which the numbers keep clear of each other;
// with both axes' numbers it may grow where they would meet at the origin.
// The ticks of all multiples of the tick distance stay.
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
        // A round distance apart, or the step's own; alone, the next
        // narrower distance that stands on ticks would not give the widest
        // number its room.
        EXPECT_TRUE(numberDistance(step, scales[axis])) << step;
        const double tick = tickDistance(view, r, axis);
        EXPECT_TRUE(wholeRatio(step, tick)) << step << " on ticks " << tick;
        if (alone == axis) {
          const double narrower = narrowerDistance(step, scales[axis], tick);
          if (narrower > 0) EXPECT_LT(narrower / view.perPixel2D[axis], found.widest[axis] + (axis == 0 ? 6 : 3) + 1);
        }
      }
      if (alone >= 0) continue;
      // Every multiple of the tick distance has its tick, and none else.
      for (int axis = 0; axis < 2; ++axis) {
        const double tick = tickDistance(view, r, axis);
        EXPECT_EQ(static_cast<double>(ticksOf(view, r, axis).size()),
                  std::floor(maxs[axis] / tick + 1e-9) - std::ceil(mins[axis] / tick - 1e-9) + 1);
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
  std::vector<int> grid;
  for (const QLineF &l : r.linesIn(curveColors[0]))
    if (l.x1() == l.x2()) grid.push_back(static_cast<int>(l.x1()));
  std::sort(grid.begin(), grid.end());
  ASSERT_GE(grid.size(), 10u);
  int least = INT_MAX, most = 0;
  for (size_t i = 1; i < grid.size(); ++i) {
    least = std::min(least, grid[i] - grid[i - 1]);
    most = std::max(most, grid[i] - grid[i - 1]);
  }
  // Evenly spaced, a few pixels apart, from one end to the other.
  EXPECT_GE(least, 4);
  EXPECT_LE(most - least, 1);
  EXPECT_LE(grid.front() - view.column(2.5), most);
  EXPECT_LE(view.column(1235) - grid.back(), most);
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

}  // namespace

namespace {

double cube(double x) { return x * x * x; }
double wave50(double x) { return std::sin(x) * 50; }

// What a person reads off a graph at a glance: grid lines and ticks a few
// pixels apart (never a grey block), numbers a round distance apart (or
// the step's own, for a step that allows none), each on its tick and
// distinct from the others, none struck through by an axis. The views are
// those users drew: a bar chart of widely spread values and the curve drawn
// after it in its range, a typed step of 0.01 over -2..2, a number at the
// low end of a range, an axis standing at the picture's edge, and ticks that
// need 16 or 17 digits.
TEST_F(Draw2DTest, ScaleMarksReadAtAGlance) {
  struct Case {
    const char *name;
    double x0, x1, xs, y0, y1, ys;
    CurveCallback curve;
    std::vector<double> bars;
    std::vector<std::string> shown;  // among the numbers drawn
  } cases[] = {
      {"V=[2,3,3,4,1234.5]", 1.5, 1235, 1, 0, 2, 1, nullptr, {2, 3, 3, 4, 1234.5}, {}},
      {"then Y=sin(X)*50", 1.5, 1235, 1, -49.99999, 49.99999, 0.1, wave50, {}, {}},
      {"a typed step of 0.01 on -2..2", -2, 2, 0.01, -2, 2, 0.01, identity, {}, {"0.5", "-0.5"}},
      {"0.001..1000", 0.001, 1000, 0.001, 0.001, 1000, 0.001, identity, {}, {"500", "1000"}},
      {"a typed step of 0.7", -10, 10, 0.7, -10, 10, 0.7, identity, {}, {"-7", "7"}},
      {"-6 at the low end", -6, -5.3, 0.1, -1, 1, 0.5, identity, {}, {"-6", "-5.5"}},
      {"Y=X^3 with the y axis at the edge", 1, 10, 1, -1000, 1000, 250, cube, {}, {"0", "1000", "-1000"}},
      {"a narrow range far from 0", 1e6, 1e6 + 1e-3, 1e-4, -1, 1, 0.25, identity, {}, {"0"}},
      {"16 digits", 1e11, 1e11 + 0.001, 1e-4, -1, 1, 0.25, identity, {}, {"100000000000.001"}},
      {"17 digits", 1e15, 1e15 + 10, 1, -1, 1, 0.25, identity, {}, {"1000000000000010"}},
  };
  view.resize(575, 255);
  view.settings.z.color = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setView(c.x0, c.x1, c.xs, c.y0, c.y1, c.ys);
    if (c.bars.empty())
      view.plotY(c.curve, true);
    else
      view.barChart(c.bars, c.curve);
    const Recording r = record();
    const double scales[2] = {c.xs, c.ys};

    // Grid lines and ticks, each axis's 4 pixels apart at least.
    std::vector<int> grid[2];
    for (const QLineF &l : r.linesIn(curveColors[0])) {
      if (l.x1() == l.x2()) grid[0].push_back(static_cast<int>(l.x1()));
      if (l.y1() == l.y2()) grid[1].push_back(static_cast<int>(l.y1()));
    }
    for (int axis = 0; axis < 2; ++axis) {
      SCOPED_TRACE(axis == 0 ? "x" : "y");
      for (std::vector<int> marks : {grid[axis], ticksOf(view, r, axis)}) {
        std::sort(marks.begin(), marks.end());
        ASSERT_GE(marks.size(), 2u);
        for (size_t i = 1; i < marks.size(); ++i) EXPECT_GE(marks[i] - marks[i - 1], 4) << marks[i];
      }
    }

    // The numbers of each axis, each on a tick of its own and clear of both
    // axis lines; the "0" that stands in the corner at a crossing is read
    // apart.
    const std::vector<int> xTicks = ticksOf(view, r, 0), yTicks = ticksOf(view, r, 1);
    const QRect xAxis(QPoint(34, view.xAxisRow - 1), QPoint(view.rightColumn + 20, view.xAxisRow + 1));
    const QRect yAxis(QPoint(view.yAxisColumn - 1, 0), QPoint(view.yAxisColumn + 1, view.row(view.view2D.min[1])));
    std::vector<double> values[2];
    std::vector<std::string> texts[2], all;
    for (const RecordedText &t : r.textsIn(Qt::black)) {
      const QRect ink = inkOf(t);
      all.push_back(t.text.toStdString());
      EXPECT_FALSE(ink.intersects(xAxis)) << t.text.toStdString() << " struck by the x axis";
      EXPECT_FALSE(ink.intersects(yAxis)) << t.text.toStdString() << " struck by the y axis";
      const bool below = ink.top() > view.xAxisRow || ink.bottom() < view.xAxisRow;
      const bool beside = ink.right() < view.yAxisColumn || ink.left() > view.yAxisColumn;
      // (A number moved into the picture at its end may stand off centre.)
      const bool onX = below && std::any_of(xTicks.begin(), xTicks.end(), [&](int c) {
        return c >= ink.left() - 1 && c <= ink.right() + 1;
      });
      const bool onY = beside && std::any_of(yTicks.begin(), yTicks.end(), [&](int row) {
        return row >= ink.top() - 1 && row <= ink.bottom() + 1;
      });
      if (onX && (!onY || std::abs(ink.center().y() - view.xAxisRow) < std::abs(ink.center().x() - view.yAxisColumn))) {
        values[0].push_back(t.text.toDouble());
        texts[0].push_back(t.text.toStdString());
      } else if (onY) {
        values[1].push_back(t.text.toDouble());
        texts[1].push_back(t.text.toStdString());
      } else {
        EXPECT_EQ(t.text, "0") << "a number at no tick";
      }
    }
    for (int axis = 0; axis < 2; ++axis) {
      SCOPED_TRACE(axis == 0 ? "x" : "y");
      std::vector<std::string> distinct = texts[axis];
      std::sort(distinct.begin(), distinct.end());
      EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "numbers that read alike";
      std::vector<double> &v = values[axis];
      std::sort(v.begin(), v.end());
      for (size_t i = 1; i < v.size(); ++i) {
        // Within 5 %: far from 0 the difference of two numbers read back
        // carries the rounding of both.
        const double d = v[i] - v[i - 1];
        bool round = false;
        for (const double e : numberDistances(scales[axis], 2.2 * d))
          round = round || std::fabs(e - d) <= 0.05 * d || std::fabs(2 * e - d) <= 0.05 * d;
        // Neighbours a round distance apart (or twice that, where one gave
        // way at the crossing).
        EXPECT_TRUE(round) << texts[axis][0] << ": " << v[i - 1] << " to " << v[i];
      }
    }
    for (const std::string &text : c.shown)
      EXPECT_NE(std::find(all.begin(), all.end(), text), all.end()) << text << " among " << ::testing::PrintToString(all);
  }
}

// The views of tests/graph/numbered_views.h read their numbers at scale 1;
// the screen-scale test holds them to the same at 1.5 and 2.
TEST_F(Draw2DTest, ViewsNumberedAsAtEveryScale) { expectNumberedAsListed(view, 1); }

}  // namespace
