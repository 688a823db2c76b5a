#pragma once
// Views whose numbers once depended on the screen scale, with the numbers
// each reads at every scale: the ink of a digit rounds out to 8 pixels at
// scale 1 and to 9 or 10 at 1.5 and 2, and the numbers' spacing was decided
// from it (-2..2 by 0.01 was numbered every 0.2 up y at scale 1 and every
// 0.5 at 1.5 and 2). And views whose axes were left without numbers inside
// their ends: a step of 0.08 whose next round distance is the whole range,
// and a range as wide as the largest double. Drawn as the back buffer gets
// them: at the resolution of a picture of the screen, at this process's
// screen scale.

#include "graph/graphui.h"
#include "tests/graph/recorder.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NumberedView {
  const char *name;
  double x0, x1, xs, y0, y1, ys;
  std::vector<std::string> numbers;  // x's from the right, y's from the top, then the origin's
};

inline const std::vector<NumberedView> &numberedViews() {
  // 1e308 less the largest double: the Range dialog's minimum for a typed
  // -1e308 .. 1e308.
  static constexpr double wideMin = 1e308 - 1.7976931348623157e308;
  static const std::vector<NumberedView> views = {
      {"-2..2 by 0.01", -2, 2, 0.01, -2, 2, 0.01,
       {"2", "1.5", "1", "0.5", "-0.5", "-1", "-1.5", "-2", "2", "1.8", "1.6", "1.4", "1.2", "1", "0.8", "0.6", "0.4",
        "0.2", "-0.2", "-0.4", "-0.6", "-0.8", "-1", "-1.2", "-1.4", "-1.6", "-1.8", "-2"}},
      {"x 0..4.5e8 by 5e7, y +-1e9 by 1e8", 0, 4.5e8, 5e7, -1e9, 1e9, 1e8,
       {"4e+08", "3e+08", "2e+08", "1e+08", "1e+09", "9e+08", "8e+08", "7e+08", "6e+08", "5e+08", "4e+08", "3e+08",
        "2e+08", "1e+08", "-1e+08", "-2e+08", "-3e+08", "-4e+08", "-5e+08", "-6e+08", "-7e+08", "-8e+08", "-9e+08",
        "-1e+09", "0"}},
      {"y -1000002.5..-999998.5 by 0.02", -10, 10, 1, -1000002.5, -999998.5, 0.02,
       {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9",
        "-10", "-999999", "-999999.5", "-1000000", "-1000000.5", "-1000001", "-1000001.5", "-1000002", "-1000002.5"}},
      {"-2..2 by 0.08", -2, 2, 0.08, -2, 2, 0.08,
       {"2", "1.6", "1.2", "0.8", "0.4", "-0.4", "-0.8", "-1.2", "-1.6", "-2", "2", "1.6", "1.2", "0.8", "0.4",
        "-0.4", "-0.8", "-1.2", "-1.6", "-2", "0"}},
      {"as wide as the largest double", wideMin, 1e308, 1e307, wideMin, 1e308, 1e307,
       {"1e+308", "5e+307", "-5e+307", "1e+308", "9e+307", "8e+307", "7e+307", "6e+307", "5e+307", "4e+307", "3e+307",
        "2e+307", "1e+307", "-1e+307", "-2e+307", "-3e+307", "-4e+307", "-5e+307", "-6e+307", "-7e+307"}},
  };
  return views;
}

inline double numberedViewIdentity(double x) { return x; }

// The black numbers of Y = X over the view, 574 x 266 as the window's graph.
inline std::vector<std::string> numbersOf(GraphUI &view, const NumberedView &v, qreal ratio) {
  view.resize(574, 266);
  view.view2D.min[0] = v.x0;
  view.view2D.max[0] = v.x1;
  view.view2D.scl[0] = v.xs;
  view.view2D.min[1] = v.y0;
  view.view2D.max[1] = v.y1;
  view.view2D.scl[1] = v.ys;
  view.plotY(numberedViewIdentity, true);
  RecordingDevice device(view.width(), view.height(), QPixmap(1, 1).logicalDpiY(), ratio);
  {
    QPainter painter(&device);
    view.draw2D(&painter, view.width(), view.height(), true);
  }
  std::vector<std::string> texts;
  for (const RecordedText &t : device.recording.textsIn(Qt::black)) texts.push_back(t.text.toStdString());
  return texts;
}

inline void expectNumberedAsListed(GraphUI &view, qreal ratio) {
  for (const NumberedView &v : numberedViews()) {
    const std::vector<std::string> texts = numbersOf(view, v, ratio);
    std::string all;
    for (const std::string &t : texts) all += "\"" + t + "\", ";
    EXPECT_EQ(texts, v.numbers) << v.name << " at scale " << ratio << ": " << all;
  }
}

}  // namespace
