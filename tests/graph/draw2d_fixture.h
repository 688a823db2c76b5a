#pragma once
// The fixture of the 2D drawing tests: a 468 x 240 view over [-100, 100]^2
// with scale 25, so the plot is 400 x 200 pixels, column(x) = 2x + 234 and
// row(y) = 120 - y; and the curves the cases draw, with a sample counter.
//
// Each test program includes it once. The unnamed namespace keeps these its
// own, and keeps `nan` clear of the C library's function of that name.

#include "graph/graphui.h"
#include "tests/graph/recorder.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

int samples = 0;
double constantY = 40;

inline double countedConstant(double) {
  ++samples;
  return constantY;
}
inline double identity(double x) { return x; }
inline double nanAtZero(double x) { return x == 0 ? nan : 40; }
inline double stepAcross(double x) { return x < 0 ? -1000 : 1000; }
inline double onLowerLimitThenBelow(double x) { return x < 0 ? -100 : -1000; }
inline double hugeAlternating(double x) { return std::fmod(std::fabs(x), 2.0) < 1 ? 1e300 : -1e300; }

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

}  // namespace
