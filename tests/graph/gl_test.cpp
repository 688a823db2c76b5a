// The 3D surface view drawn by OpenGL (Mesa's software renderer under an X
// server): the widget initialises, known surfaces come out in the expected
// colours, a repaint reuses the sampled surface, a vector-valued Z draws one
// surface per element, the printed picture has its axes and numbers, the
// trace cursor shows over the picture, where OpenGL puts its point, and moves
// over the surface, a drawing told to stop draws no more triangles, and a
// widget too small draws nothing.
//
// A 500 x 300 graph over [-100, 100]^3: depth D = 120, front width P = 380.

#include "graph/glwidget.h"
#include "graph/graphui.h"
#include "graph/surface.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

int samples = 0;
double constantZ = 0;

double plane(double x, double y) {
  ++samples;
  return x + y;
}
double saddle(double x, double y) {
  ++samples;
  return x * y / 100;
}
double level(double, double) {
  ++samples;
  return constantZ;
}

// The red component of the lit material for a surface normal n (in the
// view box, which here has the proportions of value units): the scene's
// ambient 0.2 and the light's ambient 0.1, plus the diffuse light from
// (-1, -1, -1) on the normal as the model matrix carries it to the eye,
// made unit length again.
int litRed(double nx, double ny, double nz, double depthOverFront) {
  const double ex = nx, ey = nz, ez = depthOverFront * nx - ny + 0.67 * nz;
  const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
  const double diffuse = std::max(0.0, -(ex + ey + ez) / length / std::sqrt(3.0));
  const double material = 255.0 / 384;
  return static_cast<int>(std::lround(std::min(1.0, material * (0.3 + diffuse)) * 255));
}

bool isSurface(const QColor &c) { return c.green() == 0 && c.blue() == 0 && c.red() > 0; }

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphResizing = false;
    samples = 0;
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  void TearDown() override {
    view.setTraceMode(false);
    graphResizing = false;
  }

  // Plots a surface and waits until the view is on the screen: the first
  // drawing happens when its window is mapped.
  void plot(SurfaceCallback f) {
    view.plotZ(f, true);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return view.glWidget->testAttribute(Qt::WA_Mapped); }, 5000))
        << "the surface view was never mapped";
    QApplication::processEvents();
  }

  // The picture as the screen shows it, drawn and read back before it is
  // swapped to the window (which other test processes may cover).
  QImage shown() {
    view.glWidget->makeCurrent();
    view.glWidget->paintGL();
    return view.glWidget->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
  }

  // Where OpenGL puts a point of the view.
  QPoint at(double x, double y, double z) {
    const SurfaceLayout l = SurfaceLayout::of(view);
    return l.window(l.u(x), l.v(y), l.s(z)).toPoint();
  }

  // True when a pixel within one of p has the colour.
  static bool near(const QImage &image, QPoint p, const QColor &color) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (image.pixelColor(p + QPoint(dx, dy)) == color) return true;
    return false;
  }

  GraphUI view;
};

TEST_F(GLTest, Initialises) {
  EXPECT_EQ(view.glWidget, nullptr);  // until a surface is plotted
  plot(plane);
  ASSERT_NE(view.glWidget, nullptr);
  EXPECT_TRUE(view.glWidget->isValid());
  EXPECT_TRUE(view.glWidget->format().depth());
  EXPECT_FALSE(view.glWidget->isHidden());
  EXPECT_EQ(view.glWidget->size(), view.size());
  EXPECT_EQ(view.glWidget->width, 500);
  EXPECT_EQ(view.glWidget->height, 300);
  EXPECT_EQ(view.mode, 2);
  EXPECT_EQ(view.plotWidth, 380);
  EXPECT_GT(samples, 0);
  // A 2D graph hides it again.
  view.clearGraph();
  EXPECT_TRUE(view.glWidget->isHidden());
}

TEST_F(GLTest, PlaneInItsColours) {
  plot(plane);
  const QImage image = shown();
  ASSERT_EQ(image.size(), QSize(500, 300));
  const double n = 1 / std::sqrt(3.0);
  const int red = litRed(n, n, -n, 120.0 / 380);
  struct Case {
    const char *name;
    QPoint pixel;
    QColor color;
  } cases[] = {
      {"background", {3, 3}, Qt::white},
      {"surface in front", at(50, -50, 0), QColor(red, 0, 0)},
      {"surface at the back", at(-20, 80, 60), QColor(red, 0, 0)},
      {"x axis in front of the surface", at(-90, 0, 0), Qt::black},
      {"floor grid where the surface is cut away", at(-75, -80, -100), curveColors[7]},
      {"above the cut at z = 100", at(100, 100, 100) + QPoint(-30, -5), Qt::white},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QColor got = image.pixelColor(c.pixel);
    if (c.color.red() == red && c.color.green() == 0) {
      EXPECT_EQ(got.green(), 0);
      EXPECT_EQ(got.blue(), 0);
      EXPECT_NEAR(got.red(), red, 2);
    } else {
      EXPECT_TRUE(near(image, c.pixel, c.color)) << got.name().toStdString();
    }
  }
}

TEST_F(GLTest, LightningOffGivesOneShade) {
  struct Case {
    bool lightning;
    int minShades, maxShades;
  } cases[] = {{false, 1, 1}, {true, 10, 1000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lightning);
    view.settings.lightning = c.lightning;
    // Numbers drawn over the surface would add their blended edges.
    view.settings.x.numbers = view.settings.y.numbers = view.settings.z.numbers = false;
    plot(saddle);
    const QImage image = shown();
    QSet<QRgb> shades;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (isSurface(image.pixelColor(x, y))) shades.insert(image.pixel(x, y));
    EXPECT_GE(shades.size(), c.minShades);
    EXPECT_LE(shades.size(), c.maxShades);
  }
}

double waves(double x, double y) { return std::sin(x / 20) * std::cos(y / 20); }
double steepSaddle(double x, double y) { return x * x - y * y; }

// The shading shows the shape whatever the z range: the red of the lit
// surface spreads widely, and only the sides turned from the light (or seen
// from below) are dark, with no side clipped at full red.
TEST_F(GLTest, ShadingShowsTheShape) {
  struct Case {
    const char *name;
    SurfaceCallback f;
    double zRange;
    double darkShare;  // at most, of the surface's pixels
  } cases[] = {
      // Flat in value units, it came out one flat shade.
      {"gentle waves over a flat z range", waves, 1, 0.3},
      // Steep in value units, a quarter of it came out nearly black.
      {"a steep saddle over a tall z range", steepSaddle, 10000, 0.15},
  };
  view.settings.x.numbers = view.settings.y.numbers = view.settings.z.numbers = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.view3D.min[2] = -c.zRange;
    view.view3D.max[2] = c.zRange;
    view.view3D.scl[2] = c.zRange / 4;
    plot(c.f);
    const QImage image = shown();
    double sum = 0, squares = 0;
    int n = 0, dark = 0, clipped = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        if (!isSurface(p)) continue;
        sum += p.red();
        squares += p.red() * p.red();
        ++n;
        dark += p.red() < 60;
        clipped += p.red() > 250;
      }
    ASSERT_GT(n, 10000);
    const double mean = sum / n;
    const double spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
    EXPECT_GT(spread, 25) << "mean " << mean;
    EXPECT_LT(dark, c.darkShare * n);
    EXPECT_LT(clipped, n / 20);
  }
}

TEST_F(GLTest, ExposingReusesTheSampledSurface) {
  plot(plane);
  const int once = samples;
  ASSERT_EQ(once, 33 * 51);
  const QImage first = shown();
  view.glWidget->hide();
  view.glWidget->show();
  view.glWidget->repaint();
  QApplication::processEvents();
  EXPECT_EQ(shown(), first);
  EXPECT_EQ(samples, once);  // regression: every repaint evaluated every point
  // A new plot samples again.
  plot(plane);
  EXPECT_EQ(samples, 2 * once);
}

TEST_F(GLTest, CoarseWhileResizing) {
  graphResizing = true;
  view.drawTime = 1200;
  plot(plane);
  EXPECT_EQ(samples, 18 * 27);  // 8-pixel rows and 16-pixel columns
  EXPECT_EQ(view.gridStep, 8);
  EXPECT_EQ(view.drawTime, 1200);  // a coarse drawing keeps the full one's time
  graphResizing = false;
  shown();
  EXPECT_EQ(samples, 18 * 27);
  plot(plane);
  EXPECT_EQ(samples, 18 * 27 + 33 * 51);
  EXPECT_EQ(view.gridStep, 4);
}

TEST_F(GLTest, VectorValuedZDrawsEverySurface) {
  int frames = 0;
  view.surfaceSeries = [&](const std::function<void(bool)> &draw) {
    bool first = true;
    for (double z : {50.0, -50.0}) {
      constantZ = z;
      draw(first);
      first = false;
    }
    ++frames;
  };
  plot(level);
  EXPECT_EQ(frames, 1);
  ASSERT_EQ(view.glWidget->meshes.size(), 2u);
  const QImage image = shown();
  EXPECT_EQ(frames, 1);  // the repaint did not sample again
  EXPECT_TRUE(isSurface(image.pixelColor(at(50, -50, 50))));
  EXPECT_TRUE(isSurface(image.pixelColor(at(50, -50, -50))));
  EXPECT_FALSE(isSurface(image.pixelColor(at(50, -100, -80))));  // below both
}

// The view counts the vertices it draws and asks whether to stop every few
// thousand; told to stop, it draws no more triangles.
TEST_F(GLTest, DrawingStopsWhenAsked) {
  view.surfaceSeries = [&](const std::function<void(bool)> &draw) {
    bool first = true;
    for (double z : {75.0, 25.0, -25.0, -75.0}) {
      constantZ = z;
      draw(first);
      first = false;
    }
  };
  plot(level);
  auto surfacePixels = [](const QImage &image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += isSurface(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  };
  const int whole = surfacePixels(shown());
  static int asked = 0;
  view.stopPoll = [] {
    ++asked;
    return true;
  };
  const int stopped = surfacePixels(shown());
  view.stopPoll = nullptr;
  EXPECT_EQ(asked, 1);
  EXPECT_GT(whole, 0);
  EXPECT_LT(stopped, whole * 2 / 3);
  EXPECT_EQ(surfacePixels(shown()), whole);
}

// Pixels that are neither white nor the surface: axes, ticks and numbers.
int inked(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c != QColor(Qt::white) && !isSurface(c) && c != curveColors[7]) ++n;
    }
  return n;
}

TEST_F(GLTest, PrintedPicture) {
  plot(plane);
  const int screen = samples;
  view.settings.header = false;
  view.settings.legend = false;

  QPixmap picture;
  view.renderGraph(&picture, 0);
  ASSERT_EQ(picture.size(), QSize(520, 270));
  QImage image = picture.toImage();
  // The graph at the picture's size stands 10 pixels in.
  SurfaceLayout l;
  ASSERT_TRUE(SurfaceLayout::make(view.view3D, 500, 250, &l));
  const QPoint p = l.window(l.u(50), l.v(-50), l.s(0)).toPoint() + QPoint(10, 10);
  EXPECT_TRUE(isSurface(image.pixelColor(p)));
  const int withNumbers = inked(image);

  view.settings.x.numbers = view.settings.y.numbers = view.settings.z.numbers = false;
  view.renderGraph(&picture, 0);
  const int withoutNumbers = inked(picture.toImage());
  EXPECT_GT(withoutNumbers, 500);               // the axes and arrow heads
  EXPECT_GT(withNumbers, withoutNumbers + 500);  // and the scale numbers

  // At the printer's size, and the screen keeps its own surface.
  const QPixmap printed = view.renderSurface(480, 240);
  EXPECT_EQ(printed.size(), QSize(480, 240));
  const int beforeRepaint = samples;
  EXPECT_GT(beforeRepaint, screen);
  const QImage after = shown();
  EXPECT_EQ(samples, beforeRepaint);
  EXPECT_EQ(view.plotWidth, 380);
  EXPECT_TRUE(isSurface(after.pixelColor(at(50, -50, 0))));
}

TEST_F(GLTest, PrintedUnitsAndTitle) {
  plot(plane);
  QPixmap plain, labelled;
  view.settings.header = view.settings.legend = false;
  view.renderGraph(&plain, 0);
  view.settings.header = view.settings.legend = true;
  view.renderGraph(&labelled, 0);
  // The title stands above the z unit, which stands above the z axis.
  EXPECT_EQ(labelled.width(), plain.width());
  EXPECT_GT(labelled.height(), plain.height() + 44);
}

TEST_F(GLTest, TraceCursorMovesOverTheSurface) {
  plot(plane);
  ASSERT_TRUE(view.setTraceMode(true));
  ASSERT_TRUE(view.moveTrace(40, 0));  // x = 400/19, off the axes
  const QPoint first = view.project3D(view.trace3D[0], view.trace3D[1], view.trace3D[2]);
  const QPoint arm(10, 0), leg(0, -10);
  QImage image = shown();
  EXPECT_EQ(image.pixelColor(first + arm), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(first + leg), QColor(Qt::black));
  // A white outline on both sides keeps the cross readable over the dark
  // red.
  auto whiteAcross = [&](QPoint p, QPoint step) {
    int n = 0;
    for (int i = -3; i <= 3; ++i) n += image.pixelColor(p + i * step) == QColor(Qt::white);
    return n;
  };
  EXPECT_GE(whiteAcross(first + arm, QPoint(0, 1)), 2);
  EXPECT_GE(whiteAcross(first + leg, QPoint(1, 0)), 2);

  ASSERT_TRUE(view.moveTrace(0, 20));  // back, up the slope
  const QPoint second = view.project3D(view.trace3D[0], view.trace3D[1], view.trace3D[2]);
  EXPECT_NEAR(view.trace3D[2], view.trace3D[0] + view.trace3D[1], 1e-9);
  EXPECT_LT(second.y(), first.y() - 20);
  const int traced = samples;
  image = shown();
  EXPECT_EQ(image.pixelColor(second + leg), QColor(Qt::black));
  EXPECT_TRUE(isSurface(image.pixelColor(first + leg)));

  // It blinks, and leaves with trace mode.
  view.timeout();
  EXPECT_NE(shown().pixelColor(second + leg), QColor(Qt::black));
  view.timeout();
  EXPECT_EQ(shown().pixelColor(second + leg), QColor(Qt::black));
  view.setTraceMode(false);
  EXPECT_NE(shown().pixelColor(second + leg), QColor(Qt::black));
  EXPECT_EQ(samples, traced);  // the repaints did not sample again
}

// The cursor stands on the surface as OpenGL draws it: its cross is centred,
// within a pixel, where the matrices of the surface's drawing put the traced
// point, over the whole surface. (It was drawn by a pixel projection of its
// own, up to 10 pixels right and 14 up at the back top.)
TEST_F(GLTest, TraceCursorWhereOpenGLPutsThePoint) {
  plot(plane);
  ASSERT_TRUE(view.setTraceMode(true));
  struct Case {
    const char *name;
    double x, y;
  } cases[] = {
      {"right", 60, -10},
      {"back, near the top", 10, 80},
      {"back right, near the top", 50, 45},
      {"front left, near the bottom", -60, -35},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The walk goes on from the point after a new layout: here, from this.
    view.trace3D[0] = c.x;
    view.trace3D[1] = c.y;
    view.traceLayout = -1;
    ASSERT_TRUE(view.moveTrace(0, 0));
    ASSERT_NEAR(view.trace3D[0], c.x, 1);
    ASSERT_NEAR(view.trace3D[1], c.y, 2);
    const QImage image = shown();
    // The matrices as the paint loaded them for the surface.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    ASSERT_EQ(viewport[2], 500);
    const SurfaceLayout l = SurfaceLayout::of(view);
    const double in[4] = {l.u(view.trace3D[0]), l.v(view.trace3D[1]), l.s(view.trace3D[2]), 1};
    double eye[4], clip[4];
    for (int i = 0; i < 4; ++i)
      eye[i] = model[i] * in[0] + model[4 + i] * in[1] + model[8 + i] * in[2] + model[12 + i] * in[3];
    for (int i = 0; i < 4; ++i)
      clip[i] = projection[i] * eye[0] + projection[4 + i] * eye[1] + projection[8 + i] * eye[2] +
                projection[12 + i] * eye[3];
    const double x = viewport[0] + (clip[0] / clip[3] + 1) / 2 * viewport[2];
    const double y = viewport[3] - (viewport[1] + (clip[1] / clip[3] + 1) / 2 * viewport[3]);
    const QPoint p(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    ASSERT_TRUE(QRect(20, 20, 460, 260).contains(p)) << p.x() << ", " << p.y();
    for (const QPoint arm : {QPoint(10, 0), QPoint(-10, 0), QPoint(0, 10), QPoint(0, -10)})
      EXPECT_TRUE(near(image, p + arm, Qt::black)) << "arm " << arm.x() << ", " << arm.y();
    // The arms end 15 pixels out, with the square caps of the 3-pixel pen.
    for (const QPoint end : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      SCOPED_TRACE(testing::Message() << "end " << end.x() << ", " << end.y());
      EXPECT_EQ(image.pixelColor(p + 14 * end), QColor(Qt::black));
      EXPECT_NE(image.pixelColor(p + 18 * end), QColor(Qt::black));
    }
  }
}

TEST_F(GLTest, TooSmallDrawsNothing) {
  struct Case {
    int w, h;
  } cases[] = {{40, 100}, {30, 100}, {200, 20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    view.resize(c.w, c.h);
    samples = 0;
    plot(plane);
    EXPECT_EQ(samples, 0);
    const QImage image = shown();
    ASSERT_EQ(image.size(), QSize(c.w, c.h));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white));
    QPixmap picture;
    view.settings.report1.width = c.w;
    view.settings.report1.height = c.h;
    view.renderGraph(&picture, 0);
    EXPECT_TRUE(picture.isNull());
  }
}

}  // namespace

namespace {

// The first column from the right with anything drawn in it, -1 for none.
int rightmostInk(const QImage &image) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y) != QColor(Qt::white)) return x;
  return -1;
}

// The picture of a level surface over a view, in a graph laid out afresh
// over it, as a window opened over it: 500 x 300, with or without the
// scale numbers.
QImage freshPicture(const ViewRange3D &range, bool numbers) {
  GraphUI fresh;
  fresh.settings.x.numbers = fresh.settings.y.numbers = fresh.settings.z.numbers = numbers;
  fresh.view3D = range;
  fresh.resize(500, 300);
  fresh.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&fresh));
  constantZ = 0;
  fresh.plotZ(level, true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fresh.glWidget->testAttribute(Qt::WA_Mapped); }, 5000));
  QApplication::processEvents();
  fresh.glWidget->makeCurrent();
  fresh.glWidget->paintGL();
  return fresh.glWidget->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
}

// Views of x or y up to 0 (or both), whose arrow heads stand past the
// crossing, and the plain one.
ViewRange3D upToZero(bool x, bool y) {
  ViewRange3D range;
  if (x) range.max[0] = 0;
  if (y) range.max[1] = 0;
  return range;
}

// The picture keeps its right margin where an arrow head of x or y stands
// past the crossing (a view of x or y up to 0) as where none does: the
// head of x, at the right end of the box, stood 4 or 5 pixels from the
// picture's edge when only one of them did.
TEST_F(GLTest, ArrowHeadsPastTheCrossingKeepTheRightMargin) {
  const struct {
    const char *name;
    bool x, y;
  } cases[] = {
      {"no head past the crossing", false, false},
      {"x up to 0", true, false},
      {"y up to 0", false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceLayout l;
    ASSERT_TRUE(SurfaceLayout::make(upToZero(c.x, c.y), 500, 300, &l));
    EXPECT_EQ(l.headOut(0), c.x);
    EXPECT_EQ(l.headOut(1), c.y);
    const QImage image = freshPicture(upToZero(c.x, c.y), false);
    ASSERT_EQ(image.width(), 500);
    EXPECT_LT(rightmostInk(image), 500 - 10);
  }
}

// A range changed without a resize, from the Range dialog or a zoom, takes
// its own margins: the picture is that of a window opened over it. The
// surface and the axes kept the margins of the view before, where arrow
// heads stood elsewhere, while the numbers took the new ones and stood
// pixels off their ticks, until the window was resized.
TEST_F(GLTest, ARangeChangedWithoutAResizeTakesItsOwnMargins) {
  const struct {
    const char *name;
    bool x, y;
  } steps[] = {
      {"x up to 0", true, false},
      {"y up to 0", false, true},
      {"both up to 0", true, true},
      {"the plain view again", false, false},
  };
  plot(level);
  for (const auto &step : steps) {
    SCOPED_TRACE(step.name);
    view.view3D = upToZero(step.x, step.y);
    plot(level);
    const QImage image = shown();
    EXPECT_TRUE(image == freshPicture(view.view3D, true));
  }
}

}  // namespace
