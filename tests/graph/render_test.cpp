// The printed and exported picture: its size for each page layout, where the
// graph, the units and the title land, curves drawn once per element, and the
// layouts it refuses.

#include "graph/graphui.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

double level = 40;
double constant(double) { return level; }

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphResizing = false;
    level = 40;
    view.resize(300, 200);
    view.plotY(constant, true);
  }

  // True when row y of the image has a pixel that is not white.
  static bool inked(const QImage &image, int y) {
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
  }

  GraphUI view;
};

TEST_F(RenderTest, PlainPictureHasATenPixelBorder) {
  view.settings.legend = false;
  view.settings.header = false;
  struct Case {
    int layout;
    int w, h;
  } cases[] = {{0, 500, 250}, {1, 480, 240}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layout);
    QPixmap picture;
    view.renderGraph(&picture, c.layout);
    ASSERT_EQ(picture.size(), QSize(c.w + 20, c.h + 20));
    // The layout is that of the picture: the curve at y = 40 and the x axis
    // stand at their rows shifted by the border.
    EXPECT_EQ(view.widgetWidth, c.w);
    QImage image = picture.toImage();
    const QColor curve(curveColors[0].lighter(110).rgb());
    EXPECT_EQ(image.pixelColor(10 + view.column(-60), 10 + view.row(40)), curve);
    EXPECT_EQ(image.pixelColor(10 + view.column(-60), 10 + view.xAxisRow), QColor(Qt::black));
    // The 2-pixel outline of the y arrow's tip reaches one row into it.
    for (int y = 0; y < 9; ++y) ASSERT_FALSE(inked(image, y)) << y;
    EXPECT_TRUE(inked(image, 10));
  }
}

TEST_F(RenderTest, TitleAndUnitsAboveTheGraph) {
  ASSERT_TRUE(view.settings.legend && view.settings.header);
  QPixmap picture;
  view.renderGraph(&picture, 0);
  ASSERT_FALSE(picture.isNull());

  // The y unit sits 28 pixels above the plot's top row, the title 44 above
  // that; the picture reaches 10 pixels beyond the title's rectangle.
  const QFontMetrics unit(view.settings.unit_font), title(view.settings.title_font);
  const int unitTop = view.topRow - 28 - unit.height();
  const int titleTop = unitTop - 44 - title.height();
  const int graphTop = picture.height() - 10 - 250;
  EXPECT_NEAR(graphTop, 10 - titleTop, 3);
  EXPECT_EQ(picture.width(), 520 + std::max(0, view.rightColumn + 28 +
                                                   unit.boundingRect("X").width() - 499));

  QImage image = picture.toImage();
  for (int y = 0; y < 10; ++y) ASSERT_FALSE(inked(image, y)) << y;
  bool titleInk = false;
  for (int y = 10; y < 10 + title.height(); ++y) titleInk = titleInk || inked(image, y);
  EXPECT_TRUE(titleInk);
  EXPECT_EQ(image.pixelColor(10 + view.column(-60), graphTop + view.xAxisRow),
            QColor(Qt::black));
}

TEST_F(RenderTest, EveryCurveOfASeries) {
  view.settings.legend = false;
  view.settings.header = false;
  std::vector<bool> clears;
  view.curveSeries = [&](const std::function<void(bool)> &draw) {
    const double levels[] = {40, -40};
    for (int i = 0; i < 2; ++i) {
      level = levels[i];
      clears.push_back(i == 0);
      draw(i == 0);
    }
    level = 40;
  };
  QPixmap picture;
  view.renderGraph(&picture, 0);
  EXPECT_EQ(clears, (std::vector<bool>{true, false}));
  QImage image = picture.toImage();
  const QColor curve(curveColors[0].lighter(110).rgb());
  EXPECT_EQ(image.pixelColor(10 + view.column(-60), 10 + view.row(40)), curve);
  EXPECT_EQ(image.pixelColor(10 + view.column(-60), 10 + view.row(-40)), curve);
}

TEST_F(RenderTest, BarChartIsPrinted) {
  view.settings.legend = false;
  view.settings.header = false;
  view.view2D.min[1] = 0;
  view.view2D.max[1] = 5;
  view.view2D.scl[1] = 1;
  view.barChart({10, 10, 10}, nullptr);
  QPixmap picture;
  view.renderGraph(&picture, 1);
  ASSERT_EQ(picture.size(), QSize(500, 260));
  const QColor bar(curveColors[8].lighter(110).rgb());
  EXPECT_EQ(picture.toImage().pixelColor(10 + view.column(10), 10 + view.row(1.5)), bar);
}

TEST_F(RenderTest, RefusedLayoutsLeaveThePictureAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    int mode;
    double width, height;
  } cases[] = {
      {"cleared graph", 0, 500, 250},
      {"missing width", 1, 0, 250},
      {"too small for a plot", 1, 68, 250},
      {"NaN height", 1, 500, nan},
      {"negative width", 1, -500, 250},
      {"larger than any picture", 1, 1e12, 250},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.mode = c.mode;
    view.settings.report1.width = c.width;
    view.settings.report1.height = c.height;
    QPixmap picture(7, 7);
    picture.fill(Qt::blue);
    view.renderGraph(&picture, 0);
    EXPECT_EQ(picture.size(), QSize(7, 7));
    EXPECT_EQ(picture.toImage().pixelColor(3, 3), QColor(Qt::blue));
  }
  view.renderGraph(nullptr, 0);
}

}  // namespace
