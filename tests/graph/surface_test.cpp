// The geometry of the 3D surface view, without OpenGL: the oblique layout and
// its limits, the pixel projection, the sampling steps, the sampled strips
// with their clamping, cuts and normals, the frame and its numbers, the
// surfaces of a vector-valued Z, and the 3D trace cursor's walk.
//
// Most cases use a 500 x 300 widget over [-100, 100]^3: depth D = 120, front
// width P = 380, height F = 180, so xpp = 10/19, ypp = 5/3 and zpp = 10/9.

#include "graph/glwidget.h"
#include "graph/graphui.h"
#include "graph/labelspace.h"
#include "graph/surface.h"
#include "tests/graph/number_distances.h"
#include "tests/graph/recorder.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

int samples = 0;
double constantZ = 0;
double slopeX = 1, slopeY = 1, shift = 0;

double plane(double x, double y) {
  ++samples;
  return slopeX * x + slopeY * y + shift;
}
double level(double, double) {
  ++samples;
  return constantZ;
}

SurfaceLayout layoutFor(int w, int h, const ViewRange3D &view = ViewRange3D()) {
  SurfaceLayout l;
  EXPECT_TRUE(SurfaceLayout::make(view, w, h, &l)) << w << " x " << h;
  return l;
}

size_t vertexCount(const SurfaceMesh &mesh) {
  size_t n = 0;
  for (const SurfaceStrip &s : mesh.strips) n += s.size();
  return n;
}

TEST(SurfaceLayoutTest, SizesOfTheObliqueView) {
  struct Case {
    int w, h;
    bool ok;
    int front, depth, rise;
  } cases[] = {
      {500, 300, true, 380, 120, 180},
      {21, 21, true, 13, 8, 12},        // the smallest widget drawn
      {41, 100, true, 1, 40, 60},       // a front face of one pixel
      {20, 300, false, 0, 0, 0},        // too narrow
      {300, 20, false, 0, 0, 0},        // too low
      {40, 100, false, 0, 0, 0},        // no front face: used to loop forever
      {30, 100, false, 0, 0, 0},        // narrower than the depth
      {-5, -5, false, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    SurfaceLayout l;
    ASSERT_EQ(SurfaceLayout::make(ViewRange3D(), c.w, c.h, &l), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(l.front, c.front);
    EXPECT_EQ(l.depth, c.depth);
    EXPECT_EQ(l.rise, c.rise);
    EXPECT_DOUBLE_EQ(l.perPixel[0], 200.0 / c.front);
    EXPECT_DOUBLE_EQ(l.perPixel[1], 200.0 / c.depth);
    EXPECT_DOUBLE_EQ(l.perPixel[2], 200.0 / c.rise);
  }
}

TEST(SurfaceLayoutTest, RefusesViewsItCannotStepThrough) {
  struct Case {
    const char *name;
    int axis;
    double min, max, scl;
  } cases[] = {
      {"empty x", 0, 5, 5, 1},     {"reversed y", 1, 5, -5, 1}, {"zero scale", 2, -1, 1, 0},
      {"negative scale", 0, -1, 1, -1}, {"NaN", 1, nan, 1, 1}, {"infinite", 2, -inf, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ViewRange3D view;
    view.min[c.axis] = c.min;
    view.max[c.axis] = c.max;
    view.scl[c.axis] = c.scl;
    SurfaceLayout l;
    EXPECT_FALSE(SurfaceLayout::make(view, 500, 300, &l));
  }
}

TEST(SurfaceLayoutTest, PixelProjection) {
  const SurfaceLayout l = layoutFor(500, 300);
  struct Case {
    const char *name;
    double x, y, z;
    QPoint pixel;
  } cases[] = {
      {"front floor corner", -100, -100, -100, {0, 300}},
      {"back floor corner", -100, 100, -100, {120, 180}},
      {"back top corner", 100, 100, 100, {500, 0}},
      {"origin", 0, 0, 0, {250, 150}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(l.pixel(c.x, c.y, c.z), c.pixel);
  }
  // Far outside the view, or not a number, still converts safely.
  for (double v : {1e300, -1e300, inf, nan}) {
    QPoint p = l.pixel(v, v, v);
    EXPECT_LE(std::abs(p.x()), 100000000);
    EXPECT_LE(std::abs(p.y()), 100000000);
  }
}

TEST(SurfaceLayoutTest, GraphKeepsTheLayout) {
  GraphUI view;
  view.view3D.min[0] = 50;
  view.view3D.max[0] = 150;
  ASSERT_TRUE(view.layout3D(500, 300));
  EXPECT_EQ(view.widgetWidth, 500);
  EXPECT_EQ(view.plotWidth, 380);
  EXPECT_EQ(view.plotHeight, 120);
  // x lies wholly above 0: its crossing clamps to the minimum.
  EXPECT_EQ(view.cross3D[0], 50);
  EXPECT_EQ(view.cross3D[1], 0);
  EXPECT_EQ(view.cross3D[2], 0);
  // The ends of the x, y and z axes.
  const int ends[6] = {440, 150, 120, 90, 60, 60};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(view.axisEnds3D[i], ends[i]) << i;
  // The back top corner, where OpenGL puts it: 14 pixels in from the right
  // edge and the top, the margin the arrow heads take there.
  EXPECT_EQ(view.project3D(150, 100, 100), QPoint(486, 14));

  EXPECT_FALSE(view.layout3D(40, 100));
  EXPECT_EQ(view.widgetWidth, 40);
}

TEST(SurfaceStepsTest, CoarserWhileResizing) {
  struct Case {
    bool resizing;
    int drawTime;
    double grid, sample;
  } cases[] = {
      {false, 5000, 4, 8},   {true, 0, 4, 8},
      {true, 450, 5.5, 11},  // in double: not truncated to whole pixels
      {true, 1200, 8, 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.drawTime);
    SurfaceSteps s = surfaceSteps(c.resizing, c.drawTime);
    EXPECT_DOUBLE_EQ(s.grid, c.grid);
    EXPECT_DOUBLE_EQ(s.sample, c.sample);
  }
}

TEST(SurfaceSamplingTest, GridSizeForTheWidget) {
  struct Case {
    int w, h;
    bool resizing;
    int drawTime;
    int rows, columns;
  } cases[] = {
      // The fewest steps of at most 4 pixels back and 8 across, and one
      // sample beyond each edge.
      {500, 300, false, 0, 33, 51},
      {500, 300, true, 1200, 18, 27},
      {1280, 1024, false, 0, 106, 112},
      {21, 21, false, 0, 5, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " resizing " << c.resizing);
    samples = 0;
    SurfaceMesh mesh = sampleSurface(layoutFor(c.w, c.h), plane,
                                     surfaceSteps(c.resizing, c.drawTime), true);
    EXPECT_EQ(mesh.rows, c.rows);
    EXPECT_EQ(mesh.columns, c.columns);
    EXPECT_EQ(samples, c.rows * c.columns);  // once per sample
    // One strip per pair of neighbouring interior rows, two vertices per
    // interior column.
    ASSERT_EQ(mesh.strips.size(), static_cast<size_t>(c.rows - 3));
    for (const SurfaceStrip &s : mesh.strips)
      EXPECT_EQ(s.size(), static_cast<size_t>(2 * (c.columns - 2)));
  }
}

TEST(SurfaceSamplingTest, StripsSpanTheView) {
  slopeX = slopeY = 1;
  shift = 0;
  SurfaceMesh mesh = sampleSurface(layoutFor(500, 300), plane, SurfaceSteps(), true);
  ASSERT_FALSE(mesh.strips.empty());
  // The first vertex is the back left corner of the view, the strips run
  // forward row by row and the last row lies on the front edge.
  const SurfaceVertex &first = mesh.strips.front().front();
  EXPECT_NEAR(first.u, 0, 1e-12);
  EXPECT_NEAR(first.v, 1, 1e-12);
  EXPECT_NEAR(first.s, 0.5, 1e-12);  // z = -100 + 100
  EXPECT_NEAR(mesh.strips.front()[1].v, 1 - 4.0 / 120, 1e-12);
  EXPECT_NEAR(mesh.strips.back().back().v, 0, 1e-12);
  for (const SurfaceStrip &s : mesh.strips)
    for (const SurfaceVertex &v : s) {
      ASSERT_GE(v.u, -1e-12);
      ASSERT_LE(v.u, 1 + 1e-12);
    }
}

// The strips reach every edge of the view, with no step longer than the
// sampling step, whether or not the steps fit the plot's pixels: steps of
// exactly 8 and 4 pixels from the back left corner stopped up to a step
// short of the right and the front edge (the plane z = 0.95 over x and y
// from 0 to 3 at 574 x 266 ended 4 pixels left of x = 3 and 2 before
// y = 0).
TEST(SurfaceSamplingTest, StripsReachTheEdgesOfTheView) {
  ViewRange3D unit;
  for (int i = 0; i < 2; ++i) {
    unit.min[i] = 0;
    unit.max[i] = 3;
    unit.scl[i] = 1;
  }
  unit.min[2] = -1;
  unit.max[2] = 1;
  struct Case {
    const char *name;
    int w, h;
    ViewRange3D view;
    bool resizing;
  } cases[] = {
      {"steps that fit", 500, 300, ViewRange3D(), false},
      {"steps that do not fit", 574, 266, unit, false},
      {"coarse while resizing", 574, 266, unit, true},
      {"a large view", 1280, 1024, ViewRange3D(), false},
      {"the smallest view", 21, 21, unit, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    constantZ = 0.95;
    const SurfaceLayout l = layoutFor(c.w, c.h, c.view);
    const SurfaceSteps steps = surfaceSteps(c.resizing, 1200);
    const SurfaceMesh mesh = sampleSurface(l, level, steps, true);
    ASSERT_FALSE(mesh.strips.empty());
    double uMin = 1, uMax = 0, vMin = 1, vMax = 0;
    for (const SurfaceStrip &s : mesh.strips) {
      for (const SurfaceVertex &v : s) {
        uMin = std::min(uMin, v.u);
        uMax = std::max(uMax, v.u);
        vMin = std::min(vMin, v.v);
        vMax = std::max(vMax, v.v);
      }
      // Vertices go back row, front row, column by column.
      for (size_t i = 2; i < s.size(); ++i)
        ASSERT_LE(s[i].u - s[i - 2].u, steps.sample / l.front + 1e-12);
      ASSERT_LE(s[0].v - s[1].v, steps.grid / l.depth + 1e-12);
    }
    EXPECT_EQ(uMin, 0);
    EXPECT_EQ(uMax, 1);
    EXPECT_EQ(vMin, 0);
    EXPECT_EQ(vMax, 1);
  }
}

TEST(SurfaceSamplingTest, HeightClampedForTheClipPlanes) {
  struct Case {
    double z, s;
  } cases[] = {{1e6, 100}, {-1e6, -100}, {inf, 100}, {-inf, -100}, {150, 1.25}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.z);
    constantZ = c.z;
    SurfaceMesh mesh = sampleSurface(layoutFor(500, 300), level, SurfaceSteps(), false);
    ASSERT_EQ(mesh.strips.size(), 30u);
    for (const SurfaceStrip &s : mesh.strips)
      for (const SurfaceVertex &v : s) ASSERT_DOUBLE_EQ(v.s, c.s);
  }
}

// Not a number at one sample near the middle of the view.
double holed(double x, double y) {
  if (std::fabs(x - 1) < 2 && std::fabs(y) < 1) return nan;
  return x - y;
}

TEST(SurfaceSamplingTest, NotANumberCutsTheStrips) {
  const SurfaceLayout l = layoutFor(500, 300);
  SurfaceMesh clean = sampleSurface(l, plane, SurfaceSteps(), true);
  SurfaceMesh mesh = sampleSurface(l, holed, SurfaceSteps(), true);
  // The sample is a vertex of two strips, and each is cut in two around it.
  EXPECT_EQ(mesh.strips.size(), clean.strips.size() + 2);
  EXPECT_EQ(vertexCount(mesh), vertexCount(clean) - 4);
  for (const SurfaceStrip &s : mesh.strips) {
    EXPECT_GE(s.size(), 4u);
    for (const SurfaceVertex &v : s) {
      ASSERT_TRUE(std::isfinite(v.s));
      ASSERT_TRUE(std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz));
    }
  }
}

TEST(SurfaceSamplingTest, Normals) {
  slopeX = 0.5;
  slopeY = -0.25;
  shift = 10;
  const double length = std::sqrt(0.25 + 0.0625 + 1);
  // Over a z range ten times as tall, the plane is drawn ten times flatter.
  const double flatter = std::sqrt(0.0025 + 0.000625 + 1);
  struct Case {
    const char *name;
    bool smooth;
    double zRange;
    double nx, ny, nz;
  } cases[] = {
      {"the plane's unit normal", true, 100, 0.5 / length, -0.25 / length, -1 / length},
      {"as drawn in the view box", true, 1000, 0.05 / flatter, -0.025 / flatter, -1 / flatter},
      {"one shade per facing", false, 100, -1, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ViewRange3D view;
    view.min[2] = -c.zRange;
    view.max[2] = c.zRange;
    SurfaceMesh mesh = sampleSurface(layoutFor(500, 300, view), plane, SurfaceSteps(), c.smooth);
    ASSERT_FALSE(mesh.strips.empty());
    for (const SurfaceStrip &s : mesh.strips)
      for (const SurfaceVertex &v : s) {
        ASSERT_NEAR(v.nx, c.nx, 1e-9);
        ASSERT_NEAR(v.ny, c.ny, 1e-9);
        ASSERT_NEAR(v.nz, c.nz, 1e-9);
      }
  }
  slopeX = slopeY = 1;
  shift = 0;
}

std::vector<const FramePart *> labelParts(const SurfaceFrame &frame) {
  std::vector<const FramePart *> out;
  for (const FramePart &p : frame.parts)
    if (p.kind == FramePart::Label) out.push_back(&p);
  return out;
}

std::vector<QString> labels(const SurfaceFrame &frame) {
  std::vector<QString> out;
  for (const FramePart *p : labelParts(frame)) out.push_back(p->text);
  return out;
}

TEST(SurfaceFrameTest, NumbersRoundedToTheirOwnAxis) {
  GraphSettings settings;
  settings.y.numbers = settings.z.numbers = false;
  ViewRange3D view;
  view.min[0] = -1000;
  view.max[0] = 1000;
  view.scl[0] = 250;
  view.min[2] = -1;
  view.max[2] = 1;
  view.scl[2] = 0.5;
  // Wide enough for every number to have room.
  SurfaceFrame frame = surfaceFrame(layoutFor(800, 300, view), settings, QFontMetrics(QFont()));
  const std::vector<QString> expected = {"1000", "750",  "500",  "250",  "0",
                                         "-250", "-500", "-750", "-1000"};
  EXPECT_EQ(labels(frame), expected);
}

TEST(SurfaceFrameTest, AxesByTheirOwnFlags) {
  GraphSettings settings;
  settings.z.axis = false;  // even though 0 lies inside the z range
  settings.z.grid = false;
  const SurfaceLayout l = layoutFor(500, 300);
  SurfaceFrame frame = surfaceFrame(l, settings, QFontMetrics(QFont()));
  EXPECT_TRUE(frame.axisShown[0]);
  EXPECT_TRUE(frame.axisShown[1]);
  EXPECT_FALSE(frame.axisShown[2]);
  int heads = 0, vertical = 0;
  for (const FramePart &p : frame.parts) {
    if (p.kind == FramePart::Head) ++heads;
    if (p.kind == FramePart::Line && p.p[0].x == p.p[1].x && p.p[0].y == p.p[1].y &&
        p.p[1].z - p.p[0].z > 0.5)
      ++vertical;
  }
  EXPECT_EQ(heads, 2);
  EXPECT_EQ(vertical, 0);  // no z axis
  // Nine x numbers in front of and below their axis, then the y numbers
  // that find room beside theirs (the axes cross at the middle of the view):
  // behind the crossing right of the axis, in front of it left of it.
  const std::vector<const FramePart *> parts = labelParts(frame);
  ASSERT_GT(parts.size(), 10u);
  ASSERT_LE(parts.size(), 18u);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i < 9) {
      EXPECT_LT(parts[i]->p[0].y, 0.5);
      EXPECT_LT(parts[i]->p[0].z, 0.5);
    } else {
      EXPECT_EQ(parts[i]->axis, 1);
      if (parts[i]->p[0].y > 0.5) {
        EXPECT_GT(parts[i]->p[0].x, 0.5);
      } else {
        EXPECT_LT(parts[i]->p[0].x, 0.5);
      }
    }
  }
}

// No number's box on the screen touches another's, on any axis, for the
// surfaces a person typically draws.
// Each axis ends in a head along it, 8 pixels wide where the axis ends and
// 2 pixels at its far end, centred on the axis: the x axis's head runs 10
// pixels across, the z axis's rises 10 pixels, the y axis's runs 8 pixels
// deep.
TEST(SurfaceFrameTest, ArrowHeadsAlongTheirAxes) {
  GraphSettings settings;
  const SurfaceLayout l = layoutFor(500, 300);
  SurfaceFrame frame = surfaceFrame(l, settings, QFontMetrics(QFont()));
  std::vector<const FramePart *> heads;
  for (const FramePart &p : frame.parts)
    if (p.kind == FramePart::Head) heads.push_back(&p);
  ASSERT_EQ(heads.size(), 3u);
  const double uc = l.u(l.cross[0]), vc = l.v(l.cross[1]);
  // In pixels: u across the front, s up.
  const auto across = [&](double u) { return u * l.front; };
  const auto up = [&](double s) { return s * l.rise; };
  const FramePart &z = *heads[2];
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(z.p[i].y, vc) << i;
  EXPECT_DOUBLE_EQ(z.p[0].z, 1.0);
  EXPECT_DOUBLE_EQ(z.p[1].z, 1.0);
  EXPECT_NEAR(up(z.p[2].z - 1.0), 10.0, 1e-9);
  EXPECT_NEAR(up(z.p[3].z - 1.0), 10.0, 1e-9);
  EXPECT_NEAR(across(z.p[1].x - z.p[0].x), 8.0, 1e-9);
  EXPECT_NEAR(across(z.p[2].x - z.p[3].x), 2.0, 1e-9);
  EXPECT_NEAR(across((z.p[0].x + z.p[1].x) / 2 - uc), 0.0, 1e-9);
  EXPECT_NEAR(across((z.p[2].x + z.p[3].x) / 2 - uc), 0.0, 1e-9);
  const double sc = l.s(l.cross[2]);
  const FramePart &x = *heads[0];
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(x.p[i].y, vc) << i;
  EXPECT_DOUBLE_EQ(x.p[0].x, 1.0);
  EXPECT_DOUBLE_EQ(x.p[1].x, 1.0);
  EXPECT_NEAR(across(x.p[2].x - 1.0), 10.0, 1e-9);
  EXPECT_NEAR(across(x.p[3].x - 1.0), 10.0, 1e-9);
  EXPECT_NEAR(up(x.p[1].z - x.p[0].z), 8.0, 1e-9);
  EXPECT_NEAR(up(x.p[2].z - x.p[3].z), 2.0, 1e-9);
  EXPECT_NEAR(up((x.p[0].z + x.p[1].z) / 2 - sc), 0.0, 1e-9);
  EXPECT_NEAR(up((x.p[2].z + x.p[3].z) / 2 - sc), 0.0, 1e-9);
  const FramePart &y = *heads[1];
  EXPECT_DOUBLE_EQ(y.p[0].y, 1.0);
  EXPECT_DOUBLE_EQ(y.p[1].y, 1.0);
  EXPECT_NEAR((y.p[2].y - 1.0) * l.depth, 8.0, 1e-9);
  EXPECT_NEAR((y.p[3].y - 1.0) * l.depth, 8.0, 1e-9);
  EXPECT_NEAR(across(y.p[1].x - y.p[0].x), 8.0, 1e-9);
  EXPECT_NEAR(across(y.p[2].x - y.p[3].x), 2.0, 1e-9);
}

TEST(SurfaceFrameTest, NumbersNeverTouch) {
  struct Case {
    const char *name;
    int w, h;
    double zMin, zMax, zScale;
  } cases[] = {
      {"the default cube", 575, 255, -100, 100, 25},
      {"gentle waves: z from -1 to 1", 575, 255, -1, 1, 0.25},
      {"a tall saddle: z to 10000", 575, 255, -10000, 10000, 2500},
      {"a small window", 300, 200, -100, 100, 25},
  };
  GraphSettings settings;
  const QFontMetrics metrics{QFont()};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ViewRange3D view;
    view.min[2] = c.zMin;
    view.max[2] = c.zMax;
    view.scl[2] = c.zScale;
    const SurfaceLayout l = layoutFor(c.w, c.h, view);
    const SurfaceFrame frame = surfaceFrame(l, settings, metrics);
    std::vector<QRect> boxes;
    std::vector<QString> texts;
    for (const FramePart *p : labelParts(frame)) {
      const QPoint at = l.window(p->p[0].x, p->p[0].y, p->p[0].z).toPoint();
      boxes.push_back(metrics.boundingRect(p->text).translated(at));
      texts.push_back(p->text);
    }
    // A small window keeps its x numbers and two z: the depth's, which
    // would stand on the lines of the others, give way; its depth holds two
    // numbers a round distance apart.
    ASSERT_GE(boxes.size(), c.w < 400 ? 7u : 8u);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(boxes[i].intersects(boxes[j]))
            << texts[i].toStdString() << " and " << texts[j].toStdString();
  }
}

// The numbers of a frame with one axis's numbers only.
std::vector<QString> axisLabels(const SurfaceLayout &l, GraphSettings settings, int axis,
                                const QFontMetrics &metrics) {
  AxisSettings *axes[3] = {&settings.x, &settings.y, &settings.z};
  for (int i = 0; i < 3; ++i) axes[i]->numbers = i == axis;
  return labels(surfaceFrame(l, settings, metrics));
}

// A view of the frame tests: a window's size and each axis's range and step.
struct FrameCase {
  const char *name;
  int w, h;
  double min[3], max[3], scl[3];

  ViewRange3D view() const {
    ViewRange3D v;
    for (int i = 0; i < 3; ++i) {
      v.min[i] = min[i];
      v.max[i] = max[i];
      v.scl[i] = scl[i];
    }
    return v;
  }
};

// Each axis numbers every k-th multiple of its scale step counted from 0,
// each reading its tick's value: the steps between its numbers are even and
// round, and k is the smallest such at which they keep clear of each other. With all three
// axes numbered they stay evenly spaced.
TEST(SurfaceFrameTest, NumbersEvenlySpaced) {
  const FrameCase cases[] = {
      {"the default cube", 575, 255, {-100, -100, -100}, {100, 100, 100}, {25, 25, 25}},
      {"a bowl: z from 0 to 100", 575, 255, {-100, -100, 0}, {100, 100, 100}, {10, 10, 10}},
      {"gentle waves: z from -1 to 1", 575, 255, {-100, -100, -1}, {100, 100, 1}, {25, 25, 0.25}},
      {"a tall saddle: z to 10000", 575, 255, {-100, -100, -10000}, {100, 100, 10000}, {25, 25, 2500}},
      {"a fine unit scale", 575, 255, {-10, -10, -10}, {10, 10, 10}, {1, 1, 1}},
      {"a large window", 1000, 490, {-100, -100, -100}, {100, 100, 100}, {10, 10, 10}},
      {"a small window", 300, 200, {-100, -100, 0}, {100, 100, 100}, {10, 10, 10}},
      {"far from 0, a fine scale", 575, 255, {-1000, -1000, 12345}, {-999, -999, 12346}, {0.1, 0.1, 0.1}},
  };
  GraphSettings settings;
  const QFontMetrics metrics{QFont()};
  for (const FrameCase &c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceLayout l = layoutFor(c.w, c.h, c.view());
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(axis);
      const std::vector<QString> alone = axisLabels(l, settings, axis, metrics);
      std::vector<double> values;
      for (const QString &label : alone) {
        const double v = label.toDouble();
        const double tick = std::round(v / c.scl[axis]) * c.scl[axis];
        EXPECT_NEAR(v, tick, 1e-9 * c.scl[axis]) << label.toStdString();
        values.push_back(tick);
      }
      std::sort(values.begin(), values.end());
      // The depth, whose numbers step up and aside at once, holds two
      // numbers a round distance apart at least (100 and 0 in a small
      // window); every other axis three.
      ASSERT_GE(values.size(), axis == 1 ? 2u : 3u);
      const double step = values[1] - values[0];
      const double k = std::round(step / c.scl[axis]);
      for (size_t i = 1; i < values.size(); ++i)
        EXPECT_NEAR(values[i] - values[i - 1], step, 1e-9 * step) << values[i - 1] << " to " << values[i];
      // Every k-th multiple from 0.
      EXPECT_NEAR(std::remainder(values[0] / c.scl[axis], k), 0, 1e-6);
      // A round distance apart (or the step's own), on ticks; the next
      // narrower such distance would not give the numbers along x or z
      // their room.
      EXPECT_TRUE(numberDistance(step, c.scl[axis])) << step;
      const double tick = viewmath::markStep(c.scl[axis], l.perPixel[axis]);
      EXPECT_TRUE(wholeRatio(step, tick)) << step << " on ticks " << tick;
      const double narrower = narrowerDistance(step, c.scl[axis], tick);
      if (narrower > 0 && axis != 1) {
        int widest = 0;
        for (const QString &label : alone) {
          const QRect box = metrics.boundingRect(label);
          widest = std::max(widest, axis == 0 ? box.width() : box.height());
        }
        // The narrower distance on the screen, where OpenGL puts the
        // multiples.
        const QPointF from = l.window(l.u(0), l.v(0), l.s(0));
        const QPointF to = l.window(l.u(axis == 0 ? narrower : 0), l.v(0), l.s(axis == 2 ? narrower : 0));
        const double pixels = std::hypot(to.x() - from.x(), to.y() - from.y());
        EXPECT_LT(pixels, widest + (axis == 0 ? LabelSpace::sideGap : LabelSpace::stackGap) + 1);
      }
    }
    // All axes numbered: each number stands by its tick, and the numbers of
    // each axis stay evenly spaced, but for the one at the axes' crossing,
    // which gives way to the numbers of the others; where others would meet,
    // an axis is spaced wider.
    const SurfaceFrame frame = surfaceFrame(l, settings, metrics);
    std::vector<double> values[3];
    for (const FramePart *p : labelParts(frame)) {
      const QRect box = metrics.boundingRect(p->text).translated(l.window(p->p[0].x, p->p[0].y, p->p[0].z).toPoint());
      const double v = p->text.toDouble();
      int found = -1;
      for (int axis = 0; axis < 3 && found < 0; ++axis) {
        const double tick = std::round(v / c.scl[axis]) * c.scl[axis];
        if (std::fabs(v - tick) > 1e-9 * c.scl[axis]) continue;
        const double u = axis == 0 ? l.u(tick) : l.u(l.cross[0]);
        const double vv = axis == 1 ? l.v(tick) : l.v(l.cross[1]);
        const double ss = axis == 2 ? l.s(tick) : l.s(l.cross[2]);
        const QPoint at = l.window(u, vv, ss).toPoint();
        const bool by = axis == 0 ? at.x() >= box.left() - 1 && at.x() <= box.right() + 1 &&
                                        std::abs(box.center().y() - at.y()) < 2 * box.height()
                                  : at.y() >= box.top() - 1 && at.y() <= box.bottom() + 1 &&
                                        std::min(std::abs(box.right() - at.x()), std::abs(box.left() - at.x())) < 10;
        if (by) {
          found = axis;
          values[axis].push_back(tick);
        }
      }
      EXPECT_GE(found, 0) << p->text.toStdString() << " stands by no tick of its value";
    }
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(axis);
      std::vector<double> &v = values[axis];
      std::sort(v.begin(), v.end());
      // The depth's numbers, numbered last, may all give way in a small
      // window; those along x and up z stay.
      if (axis != 1) {
        ASSERT_GE(v.size(), 2u);
      }
      if (v.size() < 2) continue;
      double step = v[1] - v[0];
      for (size_t i = 2; i < v.size(); ++i) step = std::min(step, v[i] - v[i - 1]);
      for (size_t i = 1; i < v.size(); ++i) {
        const double gap = v[i] - v[i - 1];
        const bool acrossTheCrossing = std::fabs(gap - 2 * step) < 1e-9 * step &&
                                       std::fabs(v[i - 1] + step - l.cross[axis]) < 1e-9 * step;
        EXPECT_TRUE(std::fabs(gap - step) < 1e-9 * step || acrossTheCrossing) << v[i - 1] << " to " << v[i];
      }
    }
  }
}

// Every number drawn lies whole inside the picture, its one-pixel outline
// too: a number cut by the edge would show another value. Ranges that end at
// an axis put numbers at the picture's edges.
TEST(SurfaceFrameTest, NumbersWholeInsideThePicture) {
  const FrameCase cases[] = {
      {"the default cube", 575, 255, {-100, -100, -100}, {100, 100, 100}, {25, 25, 25}},
      {"z from 0", 575, 255, {-100, -100, 0}, {100, 100, 100}, {25, 25, 25}},
      {"z from 0 to 1", 575, 255, {-10, -10, 0}, {10, 10, 1}, {2, 2, 0.25}},
      {"x and y from 0", 575, 255, {0, 0, -100}, {100, 100, 100}, {25, 25, 25}},
      {"all from 0", 575, 255, {0, 0, 0}, {100, 100, 100}, {25, 25, 25}},
      {"all up to 0", 575, 255, {-1000, -1000, -1000}, {0, 0, 0}, {250, 250, 250}},
      {"a small window, z from 0", 300, 200, {-100, -100, 0}, {100, 100, 100}, {25, 25, 25}},
  };
  GraphSettings settings;
  const QFontMetrics metrics{QFont()};
  for (const FrameCase &c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceLayout l = layoutFor(c.w, c.h, c.view());
    const QRect picture(0, 0, c.w, c.h);
    const SurfaceFrame frame = surfaceFrame(l, settings, metrics);
    const std::vector<const FramePart *> labels = labelParts(frame);
    // All up to 0 keeps eight: the axes meet in a corner, where the depth's
    // numbers would stand on the lines of the others.
    EXPECT_GE(labels.size(), 8u);
    for (const FramePart *p : labels) {
      const QPointF at = l.window(p->p[0].x, p->p[0].y, p->p[0].z);
      const QRect box = metrics.boundingRect(p->text).translated(at.toPoint()).adjusted(-1, -1, 1, 1);
      EXPECT_TRUE(picture.contains(box)) << p->text.toStdString() << " at " << box.x() << ", "
                                         << box.y() << " size " << box.width() << " x "
                                         << box.height();
    }
  }
}

// The views of the next tests: ranges that put an axis on an edge of the
// view box, or all three in a corner, and surfaces people draw.
const FrameCase edgeCases[] = {
    {"the default cube", 575, 255, {-100, -100, -100}, {100, 100, 100}, {25, 25, 25}},
    {"all from 0", 575, 255, {0, 0, 0}, {100, 100, 100}, {25, 25, 25}},
    {"all up to 0", 575, 255, {-100, -100, -100}, {0, 0, 0}, {25, 25, 25}},
    {"x and y from 0", 575, 255, {0, 0, -100}, {100, 100, 100}, {25, 25, 25}},
    {"x up to 0, y from 0, z up to 0", 575, 255, {-100, 0, -100}, {0, 100, 0}, {25, 25, 25}},
    {"a bowl: x and y to 7, z from 0", 575, 255, {-7, -7, 0}, {7, 7, 100}, {1, 1, 10}},
    {"a bowl, coarser", 575, 255, {-7, -7, 0}, {7, 7, 100}, {2, 2, 20}},
    {"z from 1e6 to 1e6 + 1", 575, 255, {-10, -10, 1000000}, {10, 10, 1000001}, {2, 2, 0.1}},
    {"a small window, all from 0", 300, 200, {0, 0, 0}, {100, 100, 100}, {25, 25, 25}},
    {"a large window, all up to 0", 1000, 490, {-100, -100, -100}, {0, 0, 0}, {25, 25, 25}},
};

// The axes, their arrow heads and ticks stand whole inside the picture, a
// pixel from its edges at least, and in front of the projection's far plane:
// the axes of ranges that start or end at 0 ran along the picture's edges,
// half of each line and arrow head cut off, and the tip of the depth axis's
// arrow head lay behind the far plane.
TEST(SurfaceFrameTest, AxesAndArrowHeadsWholeInsideThePicture) {
  GraphSettings settings;
  settings.x.grid = settings.y.grid = settings.z.grid = false;
  const QFontMetrics metrics{QFont()};
  for (const FrameCase &c : edgeCases) {
    SCOPED_TRACE(c.name);
    const SurfaceLayout l = layoutFor(c.w, c.h, c.view());
    const SurfaceLayout::Projection projection = l.projection();
    const SurfaceFrame frame = surfaceFrame(l, settings, metrics);
    int heads = 0, cut = 0;
    for (const FramePart &part : frame.parts) {
      if (part.kind == FramePart::Label) continue;
      heads += part.kind == FramePart::Head;
      for (int i = 0; i < (part.kind == FramePart::Head ? 4 : 2); ++i) {
        const Point3 &p = part.p[i];
        const QPointF at = l.window(p.x, p.y, p.z);
        const bool inside = at.x() >= 1 && at.x() <= c.w - 1 && at.y() >= 1 && at.y() <= c.h - 1 && p.y >= 0 &&
                            p.y <= projection.far;
        if (!inside) {
          ++cut;
          ADD_FAILURE() << (part.kind == FramePart::Head ? "a head" : "a line") << " at " << at.x() << ", " << at.y()
                        << ", depth " << p.y;
        }
      }
    }
    EXPECT_EQ(heads, 3);
    EXPECT_EQ(cut, 0);
  }
}

// Numbers of different axes never read as one group: on one line they keep
// two lines' height apart, and they never touch. The depth axis's number
// "5" of the bowl stood 20 to 30 pixels right of the height's "20" on the
// same line, reading as "20  5".
TEST(SurfaceFrameTest, NumbersOfDifferentAxesStandApart) {
  GraphSettings settings;
  const QFontMetrics metrics{QFont()};
  const int apart = 2 * metrics.height();
  for (const FrameCase &c : edgeCases) {
    SCOPED_TRACE(c.name);
    const SurfaceLayout l = layoutFor(c.w, c.h, c.view());
    const SurfaceFrame frame = surfaceFrame(l, settings, metrics);
    const std::vector<const FramePart *> parts = labelParts(frame);
    std::vector<QRect> boxes;
    for (const FramePart *p : parts)
      boxes.push_back(metrics.boundingRect(p->text).translated(l.window(p->p[0].x, p->p[0].y, p->p[0].z).toPoint()));
    int axes[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
      ASSERT_TRUE(parts[i]->axis >= 0 && parts[i]->axis < 3);
      ++axes[parts[i]->axis];
      for (size_t j = i + 1; j < parts.size(); ++j) {
        if (parts[i]->axis == parts[j]->axis) continue;
        const QRect &a = boxes[i], &b = boxes[j];
        const bool oneLine = a.top() <= b.bottom() && b.top() <= a.bottom();
        const int gap = std::max(a.left() - b.right(), b.left() - a.right()) - 1;
        EXPECT_FALSE(a.intersects(b)) << parts[i]->text.toStdString() << " on " << parts[j]->text.toStdString();
        if (oneLine) {
          EXPECT_GE(gap, apart) << parts[i]->text.toStdString() << " and " << parts[j]->text.toStdString()
                                << " on one line";
        }
      }
    }
    // Numbers along x and up z stay.
    EXPECT_GE(axes[0], 2);
    EXPECT_GE(axes[2], 2);
  }
}

// Where the axes cross at their ends (views all below 0, or ending at 0),
// the heads stand apart, and no number stands on another axis's line: the
// three heads of the all negative corner ran into one blot, and its x
// number "-5.3" stood on the height's and the depth's lines.
TEST(SurfaceFrameTest, AxesEndingAtTheCrossingKeepApart) {
  const FrameCase cases[] = {
      {"all negative", 800, 290, {-6, -3.6, -1.8}, {-5.3, -2.4, -1.1}, {0.1, 0.1, 0.1}},
      {"all negative, small", 575, 255, {-6, -3.6, -1.8}, {-5.3, -2.4, -1.1}, {0.1, 0.1, 0.1}},
      {"all up to 0", 575, 255, {-1000, -1000, -1000}, {0, 0, 0}, {250, 250, 250}},
      {"x up to 0", 575, 255, {-100, -100, -100}, {0, 100, 100}, {25, 25, 25}},
      {"the default cube", 575, 255, {-100, -100, -100}, {100, 100, 100}, {25, 25, 25}},
  };
  GraphSettings settings;
  settings.x.grid = settings.y.grid = settings.z.grid = false;
  const QFontMetrics metrics{QFont()};
  for (const FrameCase &c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceLayout l = layoutFor(c.w, c.h, c.view());
    const SurfaceFrame frame = surfaceFrame(l, settings, metrics);
    auto screen = [&](const Point3 &p) { return l.window(p.x, p.y, p.z); };
    std::vector<QPolygonF> heads;
    std::vector<std::pair<int, QLineF>> axes;
    for (const FramePart &part : frame.parts) {
      if (part.kind == FramePart::Head) {
        QPolygonF head;
        for (const Point3 &p : part.p) head << screen(p);
        heads.push_back(head);
      }
      // The axes, not their ticks: each runs the whole of its view.
      if (part.kind == FramePart::Line && part.width == 2.0) {
        const double d[3] = {part.p[1].x - part.p[0].x, part.p[1].y - part.p[0].y, part.p[1].z - part.p[0].z};
        for (int axis = 0; axis < 3; ++axis)
          if (d[axis] >= 1) axes.emplace_back(axis, QLineF(screen(part.p[0]), screen(part.p[1])));
      }
    }
    ASSERT_EQ(heads.size(), 3u);
    ASSERT_EQ(axes.size(), 3u);
    // A pixel at least between any two heads.
    for (size_t i = 0; i < heads.size(); ++i)
      for (size_t j = i + 1; j < heads.size(); ++j) {
        const QRectF b = heads[j].boundingRect();
        QPolygonF grown;
        for (const QPointF &p : heads[j]) grown << p + (p - b.center()) * (1.5 / std::max(b.width(), b.height()));
        EXPECT_FALSE(heads[i].intersects(grown)) << "heads " << i << " and " << j;
      }
    for (const FramePart *p : labelParts(frame)) {
      const QRectF box = QRectF(metrics.boundingRect(p->text).translated(screen(p->p[0]).toPoint()))
                             .adjusted(-1, -1, 1, 1);
      for (const auto &axis : axes) {
        if (axis.first == p->axis) continue;
        // Sampled every tenth of a pixel along the line.
        const QLineF &line = axis.second;
        const int n = static_cast<int>(line.length() * 10) + 1;
        bool crosses = false;
        for (int i = 0; i <= n && !crosses; ++i) crosses = box.contains(line.pointAt(static_cast<double>(i) / n));
        EXPECT_FALSE(crosses && (l.cross[p->axis] == l.view.max[p->axis]) && p->text.toDouble() == c.max[p->axis])
            << p->text.toStdString() << " on the line of axis " << axis.first;
      }
    }
  }
}

TEST(SurfaceFrameTest, GridPlanes) {
  GraphSettings settings;
  settings.x.axis = settings.y.axis = settings.z.axis = false;
  struct Case {
    const char *name;
    bool x, y, z;
    size_t lines;
  } cases[] = {
      {"none", false, false, false, 0},
      {"floor", false, false, true, 18},  // nine multiples of 25 along y and x
      {"all three", true, true, true, 54},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    settings.x.grid = c.x;
    settings.y.grid = c.y;
    settings.z.grid = c.z;
    SurfaceFrame frame = surfaceFrame(layoutFor(500, 300), settings, QFontMetrics(QFont()));
    EXPECT_EQ(frame.parts.size(), c.lines);
    for (const FramePart &p : frame.parts) EXPECT_EQ(p.color, curveColors[7]);
  }
}

TEST(SurfaceFrameTest, TinyScaleIsBounded) {
  GraphSettings settings;
  ViewRange3D view;
  view.scl[0] = view.scl[1] = view.scl[2] = 1e-12;
  SurfaceFrame frame = surfaceFrame(layoutFor(500, 300, view), settings, QFontMetrics(QFont()));
  // At most one line, tick and number per pixel and axis.
  EXPECT_LT(frame.parts.size(), 4000u);
}

// The surfaces of a vector-valued Z: one per element, sampled through the
// series, with the layout and frame made once for the first.
TEST(SurfaceSeriesTest, OneSurfacePerElement) {
  GraphUI view;
  view.surface = level;
  std::vector<double> drawn;
  int frames = 0;
  view.surfaceSeries = [&](const std::function<void(bool)> &draw) {
    for (double z : {50.0, -50.0}) {
      constantZ = z;
      draw(drawn.empty());
      drawn.push_back(z);
      frames += view.glWidget->frame.parts.empty() ? 0 : 1;
    }
  };
  samples = 0;
  view.surfaceView()->sample(500, 300);
  ASSERT_TRUE(view.glWidget->layoutOk);
  ASSERT_EQ(view.glWidget->meshes.size(), 2u);
  EXPECT_EQ(samples, 2 * 33 * 51);
  EXPECT_DOUBLE_EQ(view.glWidget->meshes[0].strips[0][0].s, 0.75);
  EXPECT_DOUBLE_EQ(view.glWidget->meshes[1].strips[0][0].s, 0.25);
  EXPECT_EQ(frames, 2);  // the frame of the first, kept while the second is drawn
  EXPECT_EQ(view.plotWidth, 380);

  // Without a series the stored callback is drawn once.
  view.surfaceSeries = nullptr;
  view.glWidget->sample(500, 300);
  EXPECT_EQ(view.glWidget->meshes.size(), 1u);
  // Too small: nothing is sampled.
  samples = 0;
  view.glWidget->sample(30, 100);
  EXPECT_FALSE(view.glWidget->layoutOk);
  EXPECT_EQ(samples, 0);
}

class SurfaceTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphResizing = false;
    samples = 0;
    slopeX = slopeY = 1;
    shift = 0;
    view.surface = plane;
    view.mode = 2;
    view.stat = 0;
    ASSERT_TRUE(view.layout3D(500, 300));
  }
  void TearDown() override { view.setTraceMode(false); }

  GraphUI view;
};

TEST_F(SurfaceTraceTest, StartsWhereTheAxesCross) {
  ASSERT_TRUE(view.setTraceMode(true));
  EXPECT_EQ(view.traceColumn, 250);  // the column of x = 0 on the line y = 0
  EXPECT_EQ(view.traceRow, 150);     // the row of y = 0 on the line z = 0
  EXPECT_NEAR(view.trace3D[0], 0, 1e-9);
  EXPECT_NEAR(view.trace3D[1], 0, 1e-9);
  EXPECT_NEAR(view.trace3D[2], 0, 1e-9);
  EXPECT_TRUE(view.traceVisible);
  EXPECT_TRUE(view.timer->isActive());
}

// At these sizes the cursor's column (or row) on the axes' crossing came
// out as x (or y) = 1.4e-14 or -2.8e-14 instead of 0.
TEST_F(SurfaceTraceTest, ACursorOnZeroReadsZero) {
  struct Case {
    const char *name;
    int w, h;
  } cases[] = {
      {"y of the row", 500, 259},
      {"x of the column", 406, 253},
      {"both, after a move there and back", 500, 300},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(view.layout3D(c.w, c.h));
    ASSERT_TRUE(view.setTraceMode(true));
    ASSERT_TRUE(view.moveTrace(3, -2));
    ASSERT_TRUE(view.moveTrace(-3, 2));
    EXPECT_EQ(view.trace3D[0], 0);
    EXPECT_EQ(view.trace3D[1], 0);
    EXPECT_EQ(view.trace3D[2], 0);
    view.setTraceMode(false);
  }
}

TEST_F(SurfaceTraceTest, StartSearchesAlongTheRowAndWraps) {
  shift = 150;  // in range on the row y = 0 only for x <= -50
  ASSERT_TRUE(view.setTraceMode(true));
  EXPECT_NEAR(view.trace3D[0], -100, 1e-9);
  EXPECT_NEAR(view.trace3D[1], 0, 1e-9);
  EXPECT_NEAR(view.trace3D[2], 50, 1e-9);
}

TEST_F(SurfaceTraceTest, StartMovesBackWhenARowHasNoPoint) {
  slopeX = 0;
  shift = -150;  // z = y - 150: in range only for y >= 50
  ASSERT_TRUE(view.setTraceMode(true));
  EXPECT_GE(view.trace3D[1], 50 - 1e-9);
  EXPECT_LT(view.trace3D[1], 50 + 5.0 / 3);  // the first row in range
}

TEST_F(SurfaceTraceTest, NoPointInRange) {
  shift = 1000;
  samples = 0;
  EXPECT_FALSE(view.setTraceMode(true));
  EXPECT_FALSE(view.traceVisible);
  EXPECT_FALSE(view.timer->isActive());
  EXPECT_EQ(samples, 380 * 120);  // every column of every row, then it gives up
}

TEST_F(SurfaceTraceTest, Moves) {
  ASSERT_TRUE(view.setTraceMode(true));
  struct Case {
    const char *name;
    int dx, dy;
    double x, y;
  } cases[] = {
      {"right", 1, 0, 10.0 / 19, 0},
      {"up, which is back", 0, 1, 10.0 / 19, 5.0 / 3},
      {"left twice", -2, 0, -10.0 / 19, 5.0 / 3},
      {"down twice", 0, -2, -10.0 / 19, -5.0 / 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(view.moveTrace(c.dx, c.dy));
    EXPECT_NEAR(view.trace3D[0], c.x, 1e-9);
    EXPECT_NEAR(view.trace3D[1], c.y, 1e-9);
    EXPECT_NEAR(view.trace3D[2], c.x + c.y, 1e-9);
  }
}

TEST_F(SurfaceTraceTest, WrapsAtTheEdges) {
  slopeX = slopeY = 0;  // everything in range
  ASSERT_TRUE(view.setTraceMode(true));
  const SurfaceLayout l = SurfaceLayout::of(view);
  struct Case {
    const char *name;
    int column, row, dx, dy;
    double x, y;
  } cases[] = {
      {"right at xmax", l.traceColumnOf(100), 150, 1, 0, -100, 0},
      {"left at xmin", l.traceColumnOf(-100), 150, -1, 0, 100, 0},
      {"back at ymax", 250, l.traceRowOf(100), 0, 1, 0, -100},
      {"forward at ymin", 250, l.traceRowOf(-100), 0, -1, 0, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.traceColumn = c.column;
    view.traceRow = c.row;
    view.trace3D[1] = l.traceY(c.row);
    ASSERT_TRUE(view.moveTrace(c.dx, c.dy));
    EXPECT_NEAR(view.trace3D[0], c.x, 1.0);
    EXPECT_NEAR(view.trace3D[1], c.y, 2.0);
  }
}

TEST_F(SurfaceTraceTest, StandingStillReevaluatesOnce) {
  ASSERT_TRUE(view.setTraceMode(true));
  shift = 1000;  // now out of range everywhere
  samples = 0;
  EXPECT_TRUE(view.moveTrace(0, 0));
  EXPECT_EQ(samples, 2);  // once for the column, once for the row
  EXPECT_EQ(view.traceColumn, 250);
  EXPECT_EQ(view.traceRow, 150);
}

TEST_F(SurfaceTraceTest, MoveWithoutPointInRangeEndsOnTheLastTry) {
  ASSERT_TRUE(view.setTraceMode(true));
  shift = 1000;
  samples = 0;
  EXPECT_TRUE(view.moveTrace(1, 1));
  EXPECT_EQ(samples, 380 + 120);
  EXPECT_TRUE(view.traceVisible);
}

TEST_F(SurfaceTraceTest, LinesAlongTheAxes) {
  ASSERT_TRUE(view.setTraceMode(true));
  view.trace3D[0] = 50;
  view.trace3D[1] = 20;
  view.trace3D[2] = 70;
  const SurfaceLayout l = SurfaceLayout::of(view);
  struct Case {
    bool x, y, z;
    std::vector<QLineF> lines;
  } cases[] = {
      {true, true, false,  // the defaults
       {QLineF(l.windowAt(0, 20, 0).toPoint(), l.windowAt(50, 20, 0).toPoint()),
        QLineF(l.windowAt(50, 0, 0).toPoint(), l.windowAt(50, 20, 0).toPoint())}},
      {false, false, true,
       {QLineF(l.windowAt(50, 20, 0).toPoint(), l.windowAt(50, 20, 70).toPoint())}},
  };
  for (const Case &c : cases) {
    view.settings.x.trace = c.x;
    view.settings.y.trace = c.y;
    view.settings.z.trace = c.z;
    RecordingDevice device(500, 300);
    {
      QPainter painter(&device);
      view.drawTraceLines3D(&painter);
    }
    std::vector<QLineF> drawn;
    for (const auto &line : device.recording.lines) drawn.push_back(line.first);
    EXPECT_EQ(drawn, c.lines);
  }
}

TEST_F(SurfaceTraceTest, NoSurfaceNoTrace) {
  view.surface = nullptr;
  EXPECT_FALSE(view.setTraceMode(true));
  EXPECT_TRUE(view.moveTrace(1, 0));  // mode 2 answers true, and nothing moves
}

}  // namespace

namespace {

// Every number of the frame stands on a tick of its axis: ticks and numbers
// take the same multiples, so "-6" at the low end of x from -6 to -5.3 by
// 0.1 has its tick (ticks found by repeated subtraction stopped a last bit
// short of it); and ticks stand 4 pixels apart at least.
TEST(SurfaceFrameTest, EveryNumberOnATick) {
  const FrameCase cases[] = {
      {"x at the low end", 575, 255, {-6, -1, -1}, {-5.3, 1, 1}, {0.1, 0.5, 0.5}},
      {"all three far from 0", 575, 255, {-6, 12345, 1e6}, {-5.3, 12346, 1e6 + 1e-3}, {0.1, 0.1, 1e-4}},
      {"fine steps", 575, 255, {-2, -2, -2}, {2, 2, 2}, {0.01, 0.01, 0.01}},
  };
  GraphSettings settings;
  const QFontMetrics metrics{QFont()};
  for (const FrameCase &c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceLayout l = layoutFor(c.w, c.h, c.view());
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(axis);
      AxisSettings *axes[3] = {&settings.x, &settings.y, &settings.z};
      for (int i = 0; i < 3; ++i) axes[i]->numbers = i == axis;
      const SurfaceFrame frame = surfaceFrame(l, settings, metrics);
      // The ticks: short black lines across the axis, at the axis's
      // coordinate of the unit cube.
      auto along = [axis](const Point3 &p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
      std::vector<double> ticks;
      for (const FramePart &p : frame.parts)
        if (p.kind == FramePart::Line && p.color == QColor(Qt::black) && p.width == 2.0 &&
            along(p.p[0]) == along(p.p[1])) {
          const double extent = std::fabs(p.p[0].x - p.p[1].x) + std::fabs(p.p[0].y - p.p[1].y) +
                                std::fabs(p.p[0].z - p.p[1].z);
          if (extent < 0.1) ticks.push_back(along(p.p[0]));
        }
      std::sort(ticks.begin(), ticks.end());
      const double perPixel = l.perPixel[axis], width = c.max[axis] - c.min[axis];
      for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE((ticks[i] - ticks[i - 1]) * width / perPixel, 4.0);
      const std::vector<QString> numbers = labels(frame);
      ASSERT_GE(numbers.size(), 2u);
      for (const QString &n : numbers) {
        const double v = n.toDouble();
        const double at = (v - c.min[axis]) / width;
        const bool onTick = std::any_of(ticks.begin(), ticks.end(),
                                        [&](double t) { return std::fabs(t - at) * width < 1e-6 * std::fabs(width); });
        EXPECT_TRUE(onTick) << n.toStdString();
      }
      if (axis == 0 && &c == &cases[0])
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), QString("-6")), numbers.end());
    }
  }
}

}  // namespace
