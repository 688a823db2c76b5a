// The 2D graph at a screen scale above 1 (QT_SCALE_FACTOR, from the argument
// --scale-factor=F that the test's registration gives), offscreen: the back
// buffer holds the screen's device pixels and the widget shows it sharp, with
// every line and number where it stands at scale 1. The reference is the
// same graph drawn into a picture at scale 1 in the same process.

#include "graph/graphui.h"
#include "tests/graph/bars_in_plot.h"
#include "tests/graph/numbered_views.h"
#include "tests/graph/recorder.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

double wave(double x) { return 60 * std::sin(x / 15) + x / 4; }

// Darkness (0 white, 1 black) of a pixel.
double dark(QRgb p) { return (255 - qGray(p)) / 255.0; }

// Whether a pixel has colour: the curve's, not the black and grey of the
// frame and the numbers.
bool coloured(QRgb p) {
  return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) >= 40;
}

class Draw2DScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphResizing = false;
    view.resize(500, 300);
    view.view2D.min[0] = view.view2D.min[1] = -100;
    view.view2D.max[0] = view.view2D.max[1] = 100;
    view.view2D.scl[0] = view.view2D.scl[1] = 20;
    ratio = view.devicePixelRatioF();
    ASSERT_GT(ratio, 1.0) << "runs at a screen scale above 1";
    view.plotY(wave, true);
    shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The same graph at scale 1, and what it drew.
    reference = QImage(view.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
      QPainter painter(&reference);
      view.draw2D(&painter, view.width(), view.height(), true);
    }
    RecordingDevice device(view.width(), view.height());
    {
      QPainter painter(&device);
      view.draw2D(&painter, view.width(), view.height(), true);
    }
    recording = device.recording;
  }

  // The mean darkness of the shown picture over the device pixels of a
  // logical pixel.
  double shownDark(int x, int y) const {
    const int x0 = static_cast<int>(std::floor(x * ratio)), x1 = static_cast<int>(std::ceil((x + 1) * ratio));
    const int y0 = static_cast<int>(std::floor(y * ratio)), y1 = static_cast<int>(std::ceil((y + 1) * ratio));
    double sum = 0;
    int n = 0;
    for (int yy = y0; yy < y1 && yy < shown.height(); ++yy)
      for (int xx = x0; xx < x1 && xx < shown.width(); ++xx, ++n) sum += dark(shown.pixel(xx, yy));
    return n ? sum / n : 0;
  }

  GraphUI view;
  qreal ratio = 1;
  QImage shown, reference;
  Recording recording;
};

TEST_F(Draw2DScaleTest, TheBackBufferHoldsTheDevicePixels) {
  EXPECT_DOUBLE_EQ(view.backBuffer->devicePixelRatioF(), ratio);
  EXPECT_EQ(view.backBuffer->size(), view.size() * ratio);
  EXPECT_EQ(shown.size(), view.size() * ratio);
}

// Stretched from scale 1, every 2 x 2 block of device pixels would be one
// colour; drawn at the device pixels, the curve's and the numbers' edges
// fall within blocks.
TEST_F(Draw2DScaleTest, EdgesAreSharpToTheDevicePixel) {
  if (ratio != 2.0) GTEST_SKIP() << "blocks of whole device pixels at scale 2";
  int inked = 0, mixed = 0;
  for (int y = 0; y + 1 < shown.height(); y += 2)
    for (int x = 0; x + 1 < shown.width(); x += 2) {
      const QRgb a = shown.pixel(x, y), b = shown.pixel(x + 1, y), c = shown.pixel(x, y + 1),
                 d = shown.pixel(x + 1, y + 1);
      if (a == 0xffffffff && b == a && c == a && d == a) continue;
      ++inked;
      mixed += !(a == b && a == c && a == d);
    }
  ASSERT_GT(inked, 500);
  EXPECT_GT(mixed, inked / 10);
}

// The frame's crisp lines (axes, grid, ticks) cover the same logical pixels
// as at scale 1, and each number's ink is that of scale 1 in its box. (The
// curve, sampled at the device pixels, passes through a number's box a
// little apart from where it passes at scale 1: such a number is left out.)
TEST_F(Draw2DScaleTest, EverythingStandsWhereItStandsAtScale1) {
  int frame = 0, missed = 0;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x) {
      const QRgb p = reference.pixel(x, y);
      // Black axes and ticks, and the grid's grey, both drawn without
      // smoothing.
      if (p != qRgb(0, 0, 0) && p != curveColors[7].rgb()) continue;
      ++frame;
      missed += shownDark(x, y) < dark(p) * 0.5;
    }
  ASSERT_GT(frame, 1000);
  EXPECT_LT(missed, frame / 50);

  const std::vector<RecordedText> numbers = recording.textsIn(Qt::black);
  ASSERT_GE(numbers.size(), 10u);
  int compared = 0;
  for (const RecordedText &t : numbers) {
    const QRect ink = QFontMetrics(t.font).tightBoundingRect(t.text).translated(t.baseline.toPoint());
    bool crossed = false;
    double at1 = 0, off = 0;
    for (int y = ink.top() - 1; y <= ink.bottom() + 1; ++y)
      for (int x = ink.left() - 1; x <= ink.right() + 1; ++x) {
        const double d = dark(reference.pixel(x, y));
        crossed = crossed || coloured(reference.pixel(x, y));
        at1 += d;
        off += std::fabs(shownDark(x, y) - d);
      }
    if (crossed) continue;
    ++compared;
    EXPECT_LT(off, 0.5 * at1) << t.text.toStdString();
  }
  EXPECT_GE(compared, 10);
}

// A shallow line, Y = 2X over x from 0 to 4.5e8, climbs one device pixel
// at a time: each device column shows the curve where the line lies there,
// to within a device pixel, as sharp as the numbers beside it. Sampled once
// a pixel of the view, it climbed in steps of a whole pixel of the view, and
// the curve lay up to two device pixels (at scale 2) from the line.
TEST_F(Draw2DScaleTest, AShallowLineClimbsByDevicePixels) {
  view.view2D.min[0] = 0;
  view.view2D.max[0] = 4.5e8;
  view.view2D.scl[0] = 1e8;
  view.view2D.min[1] = 0;
  view.view2D.max[1] = 4e9;
  view.view2D.scl[1] = 1e9;
  view.settings.x.numbers = view.settings.y.numbers = false;
  view.settings.z.grid = false;
  view.plotY([](double x) { return 2 * x; }, true);
  const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), view.size() * ratio);

  // The curve's colour, blended with the white picture by the smoothing;
  // black axes and grey have none of it.
  const QColor colour = curveColor(view.settings.scientific_color).lighter(110);
  const double full = colour.red() - colour.green();
  ASSERT_GT(full, 100);
  const double xpp = view.perPixel2D[0], ypp = view.perPixel2D[1];
  int columns = 0, off = 0;
  double worst = 0;
  // Away from the axes at the line's start and the arrow head at its end.
  const int first = static_cast<int>((34 + 10) * ratio), last = static_cast<int>((view.rightColumn - 10) * ratio);
  for (int x = first; x < last; ++x) {
    double weight = 0, sum = 0;
    for (int y = 0; y < image.height(); ++y) {
      const QRgb p = image.pixel(x, y);
      const double w = (qRed(p) - qGreen(p)) / full;
      if (w <= 0.1) continue;
      weight += w;
      sum += w * (y + 0.5);
    }
    ASSERT_GT(weight, 0.5) << "the curve in device column " << x;
    // The line at this column's centre, where the curve, a pixel of the
    // view wide, starts at the device row of its value.
    const double logical = (x + 0.5) / ratio - 0.5;
    const double value = 2 * ((logical - 34) * xpp);
    const double top = (20 - (value - view.view2D.max[1]) / ypp) * ratio;
    const double error = sum / weight - (top + ratio / 2);
    ++columns;
    // The row of a value is truncated: the curve lies up to a device pixel
    // above the line's exact place.
    if (error < -1.3 || error > 0.3) ++off;
    worst = std::max(worst, std::fabs(error + 0.5));
  }
  ASSERT_GT(columns, 500);
  EXPECT_LE(off, columns / 100) << "worst " << worst;
}

// The samples a fit took, one a pixel of the view, serve the drawing where
// it samples the same x: at scale 2 every second sample, so that only the
// samples between them are evaluated; at 1.5 none lies on them. The picture
// is the same either way.
TEST_F(Draw2DScaleTest, KeptSamplesServeTheSamplesOnThem) {
  static int calls;
  auto counted = [](double x) {
    ++calls;
    return wave(x);
  };
  auto once = [](const std::function<void(bool)> &draw) { draw(true); };
  view.plotCurves(counted, once);
  const QImage sampled = view.backBuffer->toImage();
  const int samples = calls;
  EXPECT_EQ(samples, static_cast<int>(std::floor(view.plotWidth * ratio + 1e-9)) + 1);

  const double from = view.view2D.min[0], step = view.perPixel2D[0];
  std::vector<double> values;
  for (int k = 0; k <= view.plotWidth; ++k) values.push_back(wave(from + k * step));
  calls = 0;
  view.plotCurves(counted, once, KeptCurveSamples{from, step, values.size(), 1, values.data()});
  EXPECT_EQ(calls, ratio == 2.0 ? samples - static_cast<int>(values.size()) : samples);
  EXPECT_EQ(view.backBuffer->toImage(), sampled);
}

// A recording at `ratio` device pixels per pixel, as the screen's picture.
class ScaledRecordingDevice : public RecordingDevice {
 public:
  ScaledRecordingDevice(int w, int h, qreal ratio) : RecordingDevice(w * ratio, h * ratio), ratio_(ratio) {}
  int metric(PaintDeviceMetric m) const override {
    if (m == PdmDevicePixelRatio) return static_cast<int>(ratio_);
    if (m == PdmDevicePixelRatioScaled) return static_cast<int>(ratio_ * QPaintDevice::devicePixelRatioFScale());
    if (m == PdmWidth || m == PdmHeight) return static_cast<int>(RecordingDevice::metric(m) / ratio_);
    return RecordingDevice::metric(m);
  }

 private:
  qreal ratio_;
};

// The numbers of a graph at this screen scale are those of scale 1: the same
// multiples, the same texts, whatever the fonts' hinting at either scale.
TEST_F(Draw2DScaleTest, TheSameNumbersAsAtScale1) {
  struct Case {
    double x0, x1, xs, y0, y1, ys;
  } cases[] = {
      {-100, 100, 25, -100, 100, 25},   {-2, 2, 0.01, -2, 2, 0.01},     {0.001, 1000, 0.001, 0.001, 1000, 0.001},
      {-400, 400, 10, -400, 400, 10},   {-6, -5.3, 0.1, -1, 1, 0.5},    {1, 10, 1, -1000, 1000, 250},
      {0, 20, 2, 0, 4.85e8, 5e7},       {-10, 10, 0.7, -10, 10, 0.7},   {1.5, 1235, 1, -50, 50, 0.1},
      {1e11, 1e11 + 1e-3, 1e-4, -1, 1, 0.25},
  };
  auto numbers = [&](RecordingDevice &device) {
    {
      QPainter painter(&device);
      view.draw2D(&painter, view.width(), view.height(), true);
    }
    std::vector<std::string> texts;
    for (const RecordedText &t : device.recording.textsIn(Qt::black)) texts.push_back(t.text.toStdString());
    return texts;
  };
  for (const Case &c : cases) {
    view.view2D.min[0] = c.x0;
    view.view2D.max[0] = c.x1;
    view.view2D.scl[0] = c.xs;
    view.view2D.min[1] = c.y0;
    view.view2D.max[1] = c.y1;
    view.view2D.scl[1] = c.ys;
    view.plotY(wave, true);
    RecordingDevice one(view.width(), view.height());
    ScaledRecordingDevice scaled(view.width(), view.height(), ratio);
    const std::vector<std::string> atOne = numbers(one);
    EXPECT_GE(atOne.size(), 6u) << c.x0 << " to " << c.x1;
    EXPECT_EQ(numbers(scaled), atOne) << c.x0 << " to " << c.x1;
  }
}

// Bars the view holds in part are cut at the plot's edges at this scale too,
// on the screen, in export and in print.
TEST(Draw2DScaleBars, BarsStayInsideThePlot) {
  graphResizing = false;
  GraphUI view;
  view.resize(500, 300);
  ASSERT_GT(view.devicePixelRatioF(), 1.0);
  for (const PartBarsCase &c : partBarsCases) {
    SCOPED_TRACE(c.name);
    const PartBarsInk ink = partBarsInk(view, c);
    EXPECT_EQ(ink.screen, 0);
    EXPECT_EQ(ink.exported, 0);
    EXPECT_EQ(ink.printed, 0);
    EXPECT_GT(ink.inside, 500);
  }
}

// One view is numbered alike at every scale: the numbers of
// tests/graph/numbered_views.h, read at scale 1, are those of this scale,
// drawn at the resolution and the device pixels of the back buffer.
TEST_F(Draw2DScaleTest, ViewsNumberedAsAtScale1) { expectNumberedAsListed(view, ratio); }

}  // namespace
