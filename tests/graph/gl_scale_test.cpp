// The 3D surface view at a screen scale above 1 (QT_SCALE_FACTOR, from the
// argument --scale-factor=F that the test's registration gives): the picture on the screen and the rendered picture
// are drawn over the device pixels, with every scale number where it stands
// at scale 1. The reference is the same view rendered at scale 1 in the same
// process; the numbers' places come from the layout of a 500 x 300 view.
//
// The surface lies above the view, so that the picture is the frame alone:
// axes, ticks, grid planes and the numbers.

#include "graph/glwidget.h"
#include "graph/graphui.h"
#include "graph/surface.h"
#include "tests/scale_factor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double above(double, double) { return 1000; }

// The ink (darkness, in logical pixels) within a box given in logical
// pixels, of a picture of `ratio` device pixels per logical pixel.
double inkIn(const QImage &image, const QRectF &box, double ratio) {
  const QRect device(static_cast<int>(std::floor(box.left() * ratio)),
                     static_cast<int>(std::floor(box.top() * ratio)),
                     static_cast<int>(std::ceil(box.width() * ratio)),
                     static_cast<int>(std::ceil(box.height() * ratio)));
  double sum = 0;
  const QRect inside = device.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      sum += (255 - qGray(image.pixel(x, y))) / 255.0;
  return sum / (ratio * ratio);
}

class GLScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphResizing = false;
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.plotZ(above, true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.glWidget->testAttribute(Qt::WA_Mapped); }, 5000));
    QApplication::processEvents();
    ratio = view.devicePixelRatioF();
  }

  QImage shown() {
    view.glWidget->makeCurrent();
    view.glWidget->paintGL();
    return view.glWidget->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
  }

  // The numbers of a 500 x 300 view, each with the box its text takes.
  struct Number {
    QString text;
    QRectF box;
  };
  std::vector<Number> numbers() const {
    SurfaceLayout l;
    EXPECT_TRUE(SurfaceLayout::make(view.view3D, 500, 300, &l));
    const QFontMetrics metrics{QFont()};
    std::vector<Number> out;
    for (const FramePart &part : surfaceFrame(l, view.settings, metrics).parts) {
      if (part.kind != FramePart::Label) continue;
      const QPointF at = l.window(part.p[0].x, part.p[0].y, part.p[0].z);
      out.push_back({part.text, QRectF(metrics.boundingRect(part.text)).translated(at)});
    }
    return out;
  }

  // Each number has as much ink in the picture as at scale 1.
  void expectNumbersAsAtScale1(const QImage &picture, double pictureRatio) {
    const QImage reference = view.renderSurface(500, 300, 1.0).toImage();
    ASSERT_EQ(reference.size(), QSize(500, 300));
    const std::vector<Number> all = numbers();
    ASSERT_GE(all.size(), 10u);
    for (const Number &n : all) {
      SCOPED_TRACE(n.text.toStdString());
      const double expected = inkIn(reference, n.box, 1.0);
      const double got = inkIn(picture, n.box, pictureRatio);
      ASSERT_GT(expected, 5);
      EXPECT_GT(got, 0.6 * expected);
      EXPECT_LT(got, 1.6 * expected);
    }
  }

  GraphUI view;
  double ratio = 1;
};

TEST_F(GLScaleTest, LaidOutAsAtScale1) {
  ASSERT_GT(ratio, 1.0) << "run with QT_SCALE_FACTOR above 1";
  EXPECT_EQ(view.glWidget->width, 500);
  EXPECT_EQ(view.glWidget->height, 300);
  EXPECT_EQ(view.plotWidth, 380);
  EXPECT_EQ(view.plotHeight, 120);
}

TEST_F(GLScaleTest, ScreenNumbersWhereTheyAreAtScale1) {
  const QImage image = shown();
  ASSERT_EQ(image.size(), QSize(static_cast<int>(std::lround(500 * ratio)),
                                static_cast<int>(std::lround(300 * ratio))));
  expectNumbersAsAtScale1(image, ratio);
}

// The rendered picture comes at the ratio asked for, every device pixel
// drawn: at 2, a picture drawn at 1 and stretched has each 2 x 2 block of
// pixels in one colour.
TEST_F(GLScaleTest, RenderedPictureSharpAtTheRatio) {
  const QPixmap picture = view.renderSurface(500, 300, ratio);
  ASSERT_EQ(picture.size(), QSize(static_cast<int>(std::lround(500 * ratio)),
                                  static_cast<int>(std::lround(300 * ratio))));
  EXPECT_EQ(picture.devicePixelRatioF(), ratio);
  const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
  expectNumbersAsAtScale1(image, ratio);
  int inked = 0, mixed = 0;
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb a = image.pixel(x, y);
      const bool uniform = image.pixel(x + 1, y) == a && image.pixel(x, y + 1) == a &&
                           image.pixel(x + 1, y + 1) == a;
      if (uniform && a == qRgb(255, 255, 255)) continue;
      ++inked;
      mixed += uniform ? 0 : 1;
    }
  ASSERT_GT(inked, 1000);
  EXPECT_GT(mixed, inked / 10);
}

// The graph view inside other widgets, each a pixel in from its parent's
// corner, as in the main window: the screen shows the surface view's
// picture over the graph's whole place, device pixel for device pixel. With
// a native window for each of them, each placed at its own rounded place,
// the view stood a device pixel right of and below the graph's place at
// scale 1.5, and the row above it kept the 2D picture drawn before (the y
// axis's tip, a black dash at the top).
TEST(GLPlaceTest, TheViewCoversTheGraphWhereverItStands) {
  graphResizing = false;
  QWidget top;
  top.resize(520, 340);
  QWidget middle(&top);
  middle.setGeometry(1, 1, 510, 320);
  GraphUI view(&middle);
  view.setGeometry(1, 1, 500, 300);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  const double ratio = top.devicePixelRatioF();
  view.plotY([](double x) { return x; }, true);
  QTest::qWait(200);
  view.plotZ(above, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.glWidget->testAttribute(Qt::WA_Mapped); }, 5000));
  QTest::qWait(300);

  view.glWidget->makeCurrent();
  view.glWidget->paintGL();
  const QImage picture = view.glWidget->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
  view.glWidget->swapBuffers();
  QTest::qWait(300);
  const QImage screen = top.screen()->grabWindow(top.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at(static_cast<int>(std::lround(2 * ratio)), static_cast<int>(std::lround(2 * ratio)));
  ASSERT_EQ(picture.size(), view.size() * ratio);
  ASSERT_GE(screen.width(), at.x() + picture.width());
  ASSERT_GE(screen.height(), at.y() + picture.height());
  int differ = 0, inked = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      inked += p != qRgb(255, 255, 255);
      differ += screen.pixel(at.x() + x, at.y() + y) != p;
    }
  ASSERT_GT(inked, 1000);
  EXPECT_LE(differ, picture.width() * picture.height() / 1000) << "of " << inked << " inked";
  // The graph's top row, where the 2D picture had the y axis's tip.
  for (int x = 0; x < picture.width(); ++x)
    ASSERT_EQ(screen.pixel(at.x() + x, at.y()), picture.pixel(x, 0)) << "column " << x;
}

}  // namespace

int main(int argc, char **argv) {
  useScaleFactorArgument(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
