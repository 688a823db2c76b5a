#pragma once
// Bar charts whose view holds their bars only in part, and a count of the
// bars' ink outside the plot of a picture: on the screen (the back buffer),
// in the exported picture (layout 0) and in the printed one (layout 1). Each
// test program of the 2D view includes it once.

#include "graph/graphui.h"

#include <QImage>
#include <QPixmap>
#include <QRect>

#include <vector>

namespace {

struct PartBarsCase {
  const char *name;
  std::vector<double> values;
  double x0, x1, xs, y0, y1, ys;
};

// As the window drew them: V=[8e307,-8e307] fitted (its bars as wide as the
// largest double), V=[1,2,3] zoomed to 400 %, V=[0] and V=[-3] fitted from
// 0 (half and more of the bar left of the plot).
const PartBarsCase partBarsCases[] = {
    {"bars as wide as the largest double", {-8e307, 8e307}, -8e307, 8e307, 1.6e308, 0, 1, 1},
    {"zoomed to 400 %", {1, 2, 3}, 1.625, 2.375, 1, 0.375, 0.625, 1},
    {"a bar at the view's left edge", {0}, 0, 12.5, 25, 0, 1, 1},
    {"a bar left of the view", {-3}, 0, 9.5, 25, 0, 1, 1},
};

// The bars' ink in `image` (at `ratio` device pixels a pixel) outside the
// plot of the view's last layout, the plot standing `offset` pixels from
// the picture's corner. The outline's pixel on the plot's edge counts as
// inside.
inline int barInkOutsidePlot(const GraphUI &view, const QImage &image, double ratio, int offset) {
  const QRgb fill = curveColors[view.settings.statistic_color].lighter(110).rgb();
  const QRect plot(QPoint(34 + offset, view.topRow + offset),
                   QPoint(view.rightColumn + offset, view.row(view.view2D.min[1]) + offset));
  const QRect device(QPoint(static_cast<int>((plot.left() - 1) * ratio), static_cast<int>((plot.top() - 1) * ratio)),
                     QPoint(static_cast<int>((plot.right() + 2) * ratio), static_cast<int>((plot.bottom() + 2) * ratio)));
  int outside = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) outside += image.pixel(x, y) == fill && !device.contains(x, y);
  return outside;
}

// The chart of a case on `view`, and the bars' ink outside the plot on the
// screen, in the exported and in the printed picture (without units and
// title, so that the plot stands 10 pixels from the corner).
struct PartBarsInk {
  int screen, exported, printed, inside;
};
inline PartBarsInk partBarsInk(GraphUI &view, const PartBarsCase &c) {
  ViewRange2D &v = view.view2D;
  v.min[0] = c.x0;
  v.max[0] = c.x1;
  v.scl[0] = c.xs;
  v.min[1] = c.y0;
  v.max[1] = c.y1;
  v.scl[1] = c.ys;
  view.settings.legend = view.settings.header = false;
  view.barChart(c.values, nullptr);
  PartBarsInk ink{};
  const QImage screen = view.backBuffer->toImage();
  const double ratio = view.backBuffer->devicePixelRatioF();
  ink.screen = barInkOutsidePlot(view, screen, ratio, 0);
  const QRgb fill = curveColors[view.settings.statistic_color].lighter(110).rgb();
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) ink.inside += screen.pixel(x, y) == fill;
  ink.inside -= ink.screen;
  for (int layout = 0; layout < 2; ++layout) {
    QPixmap picture;
    view.renderGraph(&picture, layout);
    (layout == 0 ? ink.exported : ink.printed) =
        barInkOutsidePlot(view, picture.toImage(), picture.devicePixelRatioF(), 10);
  }
  return ink;
}

}  // namespace
