// The printed and exported graph: the current graph painted into a picture at
// the size of one of the two page layouts, with the axis units at the axis
// ends and the title above, and a 10-pixel white border around everything.

#include "graph/graphui.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// Larger layouts cannot be allocated as one picture.
constexpr double maxPictureSide = 32767;

// The rectangle the text occupies when placed at p with the given alignment.
QRect placedText(const QFont &font, const QPoint &p, int flags, const QString &text) {
  return QFontMetrics(font).boundingRect(QRect(p, QSize(0, 0)), flags, text);
}

}  // namespace

void GraphUI::renderGraph(QPixmap *target, int layoutIndex) {
  if (!target) return;
  const PageLayout &layout = layoutIndex == 0 ? settings.report1 : settings.report2;
  if (!(layout.width >= 1 && layout.width <= maxPictureSide && layout.height >= 1 &&
        layout.height <= maxPictureSide))
    return;
  const int W = static_cast<int>(std::trunc(layout.width));
  const int H = static_cast<int>(std::trunc(layout.height));
  QRect bounds(QPoint(0, 0), QPoint(W - 1, H - 1));

  // Units in axis order (x, y, z) and the title, each with its rectangle.
  QRect unitRect[3];
  int unitCount = 0;
  QRect titleRect;
  const QString units[3] = {settings.x.unit, settings.y.unit, settings.z.unit};
  const int titleX = static_cast<int>(std::trunc(layout.width * 0.5));

  if (mode == 1 || stat != 0) {
    if (!layout2D(W, H)) return;
    unitCount = 2;
    if (settings.legend) {
      unitRect[0] = placedText(settings.unit_font, QPoint(rightColumn + 28, xAxisRow - 4),
                               Qt::AlignLeft | Qt::AlignVCenter, units[0]);
      unitRect[1] = placedText(settings.unit_font, QPoint(yAxisColumn, topRow - 28),
                               Qt::AlignHCenter | Qt::AlignBottom, units[1]);
      bounds = bounds.united(unitRect[0]).united(unitRect[1]);
    }
  } else if (mode == 2) {
    if (!layout3D(W, H)) return;
    unitCount = 3;
    if (settings.legend) {
      const int *e = axisEnds3D;
      unitRect[0] = placedText(settings.unit_font, QPoint(e[0] + 28, e[1] + 4),
                               Qt::AlignLeft | Qt::AlignVCenter, units[0]);
      unitRect[1] = placedText(settings.unit_font, QPoint(e[2] + 28, e[3] - 20),
                               Qt::AlignLeft | Qt::AlignBottom, units[1]);
      unitRect[2] = placedText(settings.unit_font, QPoint(e[4] - 4, e[5] - 28),
                               Qt::AlignHCenter | Qt::AlignBottom, units[2]);
      bounds = bounds.united(unitRect[0]).united(unitRect[1]).united(unitRect[2]);
    }
  } else {
    return;
  }
  if (settings.header) {
    // Above the last unit: y's in 2D, z's in 3D.
    const int above = settings.legend ? unitRect[unitCount - 1].top() : 0;
    titleRect = placedText(settings.title_font, QPoint(titleX, above - 44),
                           Qt::AlignHCenter | Qt::AlignBottom, settings.title);
    bounds = bounds.united(titleRect);
  }

  bounds.adjust(-10, -10, 10, 10);
  QPixmap picture(bounds.size());
  if (picture.isNull()) return;
  picture.fill(palette().color(backgroundRole()));

  {
    QPainter painter(&picture);
    painter.translate(bounds.left() < 0 ? -bounds.left() : 0,
                      bounds.top() < 0 ? -bounds.top() : 0);
    if (mode == 2) {
      painter.drawPixmap(0, 0, renderSurface(W, H, picture.devicePixelRatioF()));
    } else if (curveSeries) {
      drawSeries2D(&painter, W, H, curveSeries);
    } else {
      draw2D(&painter, W, H, true);
    }

    painter.setPen(Qt::black);
    if (settings.legend) {
      painter.setFont(settings.unit_font);
      for (int i = 0; i < unitCount; ++i)
        painter.drawText(unitRect[i].bottomLeft(), units[i]);
    }
    if (settings.header) {
      painter.setFont(settings.title_font);
      painter.drawText(titleRect.bottomLeft(), settings.title);
    }
  }
  *target = picture;
}
