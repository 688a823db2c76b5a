// The Options dialog at a screen scale (QT_SCALE_FACTOR, from the argument
// --scale-factor=F that the test's registration gives), offscreen: the
// sunken lines beside the section headings show their dark line above the
// light one at every scale. At 1.5 the light line, drawn a pixel of the
// dialog below the dark one, covered it wholly, and only the white was left.

#include "forms/optionui.h"
#include "tests/test_fonts.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The rows of the dialog's picture over a line frame, top to bottom, that
// are one colour over the middle of the frame's width.
std::vector<QRgb> solidRows(const QImage &picture, const QRect &frame, double ratio) {
  const int left = static_cast<int>(std::ceil((frame.left() + frame.width() / 10) * ratio));
  const int right = static_cast<int>(std::floor((frame.right() - frame.width() / 10) * ratio));
  const int top = static_cast<int>(std::floor(frame.top() * ratio));
  const int bottom = static_cast<int>(std::ceil((frame.bottom() + 1) * ratio));
  std::vector<QRgb> rows;
  for (int y = top; y < bottom; ++y) {
    const QRgb first = picture.pixel(left, y);
    bool solid = true;
    for (int x = left; x <= right && solid; ++x) solid = picture.pixel(x, y) == first;
    if (solid) rows.push_back(first);
  }
  return rows;
}

TEST(OptionScaleTest, SectionLinesShowDarkAboveLight) {
  OptionUI dialog;
  dialog.show();
  QApplication::processEvents();
  const double ratio = dialog.devicePixelRatioF();
  struct Case {
    const char *name;
    QWidget *page;
    QFrame *line;
  } cases[] = {
      {"Format", dialog.tab, dialog.line5},
      {"System", dialog.TabPage, dialog.line5_2},
      {"Startup", dialog.TabPage, dialog.line5_3},
  };
  const QRgb dark = dialog.palette().color(QPalette::Dark).rgb();
  const QRgb light = dialog.palette().color(QPalette::Light).rgb();
  ASSERT_NE(dark, light);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dialog.tabWidget3->setCurrentWidget(c.page);
    QApplication::processEvents();
    ASSERT_TRUE(c.line->isVisible());
    // The whole dialog, where each line stands at its place among the
    // device pixels.
    const QImage picture = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), dialog.size() * ratio);
    const QRect frame(c.line->mapTo(&dialog, QPoint(0, 0)), c.line->size());
    const std::vector<QRgb> rows = solidRows(picture, frame, ratio);
    auto at = [&](QRgb colour) { return std::find(rows.begin(), rows.end(), colour) - rows.begin(); };
    ASSERT_LT(at(dark), static_cast<long>(rows.size())) << "no dark line";
    ASSERT_LT(at(light), static_cast<long>(rows.size())) << "no light line";
    EXPECT_LT(at(dark), at(light));
  }
}

}  // namespace

int main(int argc, char **argv) {
  const QByteArray option("--scale-factor=");
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith(option))
      qputenv("QT_SCALE_FACTOR", QByteArray(argv[i]).mid(option.size()));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  useTestFonts();
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
