// The form dialogs at a screen scale (QT_SCALE_FACTOR, from the argument
// --scale-factor=F that the test's registration gives), offscreen: the
// sunken lines beside the section headings show their dark line above the
// light one at every scale. At 1.5 the light line, drawn a pixel of the
// dialog below the dark one, covered it wholly wherever the line stood at an
// odd row, and only the white was left.

#include "forms/graphicui.h"
#include "forms/optionui.h"
#include "forms/setupui.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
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

template <class Dialog>
std::unique_ptr<QDialog> make() {
  return std::make_unique<Dialog>();
}

// A section line: the dialog, its tab page and the line frame, by object name.
struct SectionLine {
  const char *name;
  std::unique_ptr<QDialog> (*dialog)();
  const char *page;
  const char *line;
};

const SectionLine sectionLines[] = {
    {"Options_Format", make<OptionUI>, "tab", "line5"},
    {"Options_System", make<OptionUI>, "TabPage", "line5_2"},
    {"Options_Startup", make<OptionUI>, "TabPage", "line5_3"},
    {"Graph_Properties", make<GraphicUI>, "tab", "line5_2"},
    {"Graph_Statistics", make<GraphicUI>, "tab", "line5_2_2"},
    {"Graph_XAxisLayout", make<GraphicUI>, "tab1", "line5_3"},
    {"Graph_YAxisLayout", make<GraphicUI>, "TabPage", "line5_3_3"},
    {"Graph_ZAxisLayout", make<GraphicUI>, "TabPage1", "line5_3_5"},
    {"PageSetup_ScalingNumbers", make<SetupUI>, "tab", "line5"},
    {"PageSetup_Titles", make<SetupUI>, "tab", "line5_2"},
    {"PageSetup_GraphPixels", make<SetupUI>, "tab1", "line5_3"},
    {"PageSetup_GraphInches", make<SetupUI>, "TabPage", "line5_3_3"},
    {"PageSetup_MarginInches", make<SetupUI>, "TabPage", "line5_3_2_2"},
};

void PrintTo(const SectionLine &c, std::ostream *os) { *os << c.name; }

class SectionLineTest : public ::testing::TestWithParam<SectionLine> {};

TEST_P(SectionLineTest, ShowsDarkAboveLight) {
  const SectionLine &c = GetParam();
  const std::unique_ptr<QDialog> dialog = c.dialog();
  auto *page = dialog->findChild<QWidget *>(QString::fromLatin1(c.page));
  auto *line = dialog->findChild<QFrame *>(QString::fromLatin1(c.line));
  ASSERT_TRUE(page && line);
  auto *tabs = dialog->findChild<QTabWidget *>();
  ASSERT_TRUE(tabs && tabs->indexOf(page) >= 0);
  tabs->setCurrentWidget(page);
  dialog->show();
  QApplication::processEvents();
  ASSERT_TRUE(line->isVisible());
  const double ratio = dialog->devicePixelRatioF();
  const QRgb dark = dialog->palette().color(QPalette::Dark).rgb();
  const QRgb light = dialog->palette().color(QPalette::Light).rgb();
  ASSERT_NE(dark, light);
  // Where a line falls among the device pixels depends on the fonts and the
  // dialog's size, so the dialog is drawn as it stands and a row lower.
  for (int shift : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "shifted " << shift);
    QPixmap picture((dialog->size() + QSize(0, shift)) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    dialog->render(&picture, QPoint(0, shift));
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QRect frame(line->mapTo(dialog.get(), QPoint(0, shift)), line->size());
    const std::vector<QRgb> rows = solidRows(image, frame, ratio);
    auto at = [&](QRgb colour) { return std::find(rows.begin(), rows.end(), colour) - rows.begin(); };
    ASSERT_LT(at(dark), static_cast<long>(rows.size())) << "no dark line";
    ASSERT_LT(at(light), static_cast<long>(rows.size())) << "no light line";
    EXPECT_LT(at(dark), at(light));
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SectionLineTest, ::testing::ValuesIn(sectionLines),
                         [](const ::testing::TestParamInfo<SectionLine> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
