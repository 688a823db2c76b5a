// The 2D drawing of GraphUI: the plot layout, grid, axes with arrow heads,
// bars, scatter points, the sampled curve and the scale numbers.
//
// The plot area starts 34 pixels from the left and 20 from the top and leaves
// 34 on the right and 20 at the bottom for the arrow heads and numbers. Every
// loop here steps through values of a view, so each is bounded by the pixels
// it can fill: a step lost in rounding then ends in bounded time.

#include "graph/graphui.h"

#include "graph/labelspace.h"
#include "graph/seriesdrawing.h"
#include "graph/viewmath.h"

#include <QCache>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QLine>
#include <QPainterPath>
#include <QPainter>
#include <QPolygon>
#include <QVector>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>

using viewmath::forEachMultiple;
using viewmath::roundedLabel;

namespace {

constexpr int leftMargin = 34;
constexpr int topMargin = 20;

// Far beyond any drawing surface, yet safe to convert and to subtract.
constexpr double pixelLimit = 1.0e6;

int toPixel(double v) { return viewmath::toPixel(v, pixelLimit); }

// A scale number with a one-pixel white outline, so that it reads over a grid
// line or a curve: the text in white at the eight pixels around it, then in
// the pen's colour on top.
void drawOutlinedTextDirectly(QPainter *painter, const QPoint &at, const QString &text) {
  const QPen pen = painter->pen();
  painter->setPen(Qt::white);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) painter->drawText(at + QPoint(dx, dy), text);
  painter->setPen(pen);
  painter->drawText(at, text);
}

// The same, as nine texts cost nine times one: on a raster picture the
// outlined text is drawn once into a small image kept for its text, font,
// colour and scale, and that image is put down each time after. Other
// devices (a printer, a recording), scales of a fraction (1.5) and transforms
// that would put the text between device pixels get the texts themselves.
void drawOutlinedText(QPainter *painter, const QPoint &at, const QString &text) {
  const QTransform t = painter->deviceTransform();
  const QPaintEngine *engine = painter->paintEngine();
  const QPointF device = t.map(QPointF(at));
  const qreal ratio = t.m11();
  if (!engine || engine->type() != QPaintEngine::Raster || t.type() > QTransform::TxScale || ratio != t.m22() ||
      !(ratio >= 1 && ratio <= 4) || ratio != std::round(ratio) || device != QPointF(device.toPoint())) {
    drawOutlinedTextDirectly(painter, at, text);
    return;
  }
  const QFont font = painter->font();
  const QColor color = painter->pen().color();
  const int dpiX = painter->device()->logicalDpiX(), dpiY = painter->device()->logicalDpiY();
  const QString key = text + QLatin1Char('\n') + font.key() + QLatin1Char('\n') + QString::number(color.rgba()) +
                      QLatin1Char(' ') + QString::number(ratio) + QLatin1Char(' ') + QString::number(dpiX) +
                      QLatin1Char(' ') + QString::number(dpiY) + QLatin1Char(' ') +
                      QString::number(static_cast<int>(painter->renderHints()));
  // The image, and where its top left stands from the text's baseline origin.
  struct Stamp {
    QImage image;
    QPoint corner;
  };
  thread_local QCache<QString, Stamp> stamps(300);
  Stamp *stamp = stamps.object(key);
  if (!stamp) {
    constexpr int margin = 3;
    const QRect box = painter->fontMetrics().boundingRect(text).adjusted(-margin, -margin, margin, margin);
    const QSize size(static_cast<int>(std::ceil(box.width() * ratio)), static_cast<int>(std::ceil(box.height() * ratio)));
    stamp = new Stamp{QImage(size, QImage::Format_ARGB32_Premultiplied), box.topLeft()};
    QImage &image = stamp->image;
    image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY / 0.0254));
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHints(painter->renderHints());
      p.setFont(font);
      p.setPen(color);
      drawOutlinedTextDirectly(&p, -box.topLeft(), text);
    }
    stamps.insert(key, stamp);
  }
  painter->drawImage(at + stamp->corner, stamp->image);
}

// The pixel mapping of GraphUI::column and GraphUI::row, inline for the
// curve loop, which maps every sample of every curve.
inline int columnOf(double x, double xmin, double perPixel) {
  return toPixel((x - xmin) / perPixel + leftMargin);
}
inline int rowOf(double y, double ymax, double perPixel) {
  return toPixel(topMargin - (y - ymax) / perPixel);
}

// The pixel mapping of a picture with `scale` device pixels per pixel, in
// device pixels: the curve is sampled and drawn at the device's pixels.
inline int deviceRowOf(double y, double ymax, double perPixel, double scale) {
  return toPixel((topMargin - (y - ymax) / perPixel) * scale);
}

// deviceRowOf of the samples in [ymin, ymax], `outside` for the others.
// Written without branches, the clamps of toPixel as minimum and maximum, so
// that the compiler can convert several samples at a time.
void rowsOf(const double *y, std::size_t n, double ymin, double ymax, double perPixel, double scale,
            int outside, int *rows) {
  for (std::size_t i = 0; i < n; ++i) {
    const double v = y[i];
    double t = (topMargin - (v - ymax) / perPixel) * scale;
    t = t > -pixelLimit ? t : -pixelLimit;  // NaN too, as in toPixel
    t = t > pixelLimit ? pixelLimit : t;
    t += t >= 0 ? 1e-7 : -1e-7;
    const int r = static_cast<int>(t);
    rows[i] = v >= ymin && v <= ymax ? r : outside;
  }
}

QPen framePen(const QColor &color, double width) {
  return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Curves and dots are drawn anti-aliased, shifted half a pixel so that a
// line through a pixel stays on that pixel instead of smearing over two;
// axes, grid and ticks stay crisp.
template <typename Draw>
void smoothly(QPainter *painter, Draw draw) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->translate(0.5, 0.5);
  draw();
  painter->restore();
}


// One scale number as it is drawn: its text, the start of its baseline and
// the box of its ink there.
struct PlacedNumber {
  double tick = 0;  // the multiple of the scale step it numbers
  QString text;
  QPoint at;
  QRect ink;
};

// Numbers keep clear of each other on their ink, not on their line boxes:
// side by side by 6 pixels (numbers in a row closer than that read as one
// long number), one above the other by 3.
constexpr int inkSideGap = 6;
constexpr int inkStackGap = 3;

bool apart(const QRect &a, const QRect &b, int side, int stack) {
  return !a.adjusted(-side, -stack, side, stack).intersects(b);
}

// The line and ink boxes of the texts of one drawing, each measured once: the
// search for the numbers' spacing places many of them more than once.
//
// The height of the ink follows the logical font, not the screen: the
// font's glyphs are made for the device pixels, and the ink of a digit of
// the same font rounds out to 8 pixels at scale 1 and to 9 or 10 at 1.5 and
// 2, which spaced one view's numbers differently at each scale. Its top and
// bottom are measured once at eight times the size, where the rounding of
// the glyphs' outlines is lost, and rounded to whole pixels of the view.
// Widths come out alike at every scale and are taken as they are.
class TextBoxes {
 public:
  TextBoxes(const QFontMetrics &metrics, const QFont &font, QPaintDevice *device)
      : metrics_(metrics), font_(enlarged(font)), device_(device),
        fontKey_(font.key() + QLatin1Char(' ') + QString::number(device->logicalDpiY()) + QLatin1Char('\n')) {}
  QRect line(const QString &text) { return lookup(text).line; }
  QRect ink(const QString &text) { return lookup(text).ink; }
  // The smallest ink of a digit: every number holds one.
  QSize leastDigitInk() {
    QSize least(INT_MAX, INT_MAX);
    for (char d = '0'; d <= '9'; ++d) {
      const QRect box = ink(QString(QLatin1Char(d)));
      least = least.boundedTo(QSize(std::max(box.width(), 1), std::max(box.height(), 1)));
    }
    return least;
  }

 private:
  struct Boxes {
    QRect line, ink;
  };
  static constexpr int enlargement = 8;
  static QFont enlarged(QFont font) {
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * enlargement);
    else if (font.pixelSize() > 0)
      font.setPixelSize(font.pixelSize() * enlargement);
    return font;
  }
  const Boxes &lookup(const QString &text) {
    auto it = boxes_.find(text);
    if (it == boxes_.end()) {
      QRect ink = metrics_.tightBoundingRect(text);
      if (!ink.isEmpty()) {
        // Kept from one drawing to the next: a redraw numbers the same.
        struct Rows {
          int top, bottom;
        };
        thread_local QCache<QString, Rows> fineRows(2000);
        const QString key = fontKey_ + text;
        Rows *rows = fineRows.object(key);
        if (!rows) {
          if (!large_) large_.reset(new QFontMetricsF(font_, device_));
          const QRectF fine = large_->tightBoundingRect(text);
          const int top = static_cast<int>(std::lround(fine.top() / enlargement));
          const int bottom = static_cast<int>(std::lround(fine.bottom() / enlargement));
          rows = fine.isEmpty() ? new Rows{ink.top(), ink.bottom()} : new Rows{top, std::max(top, bottom - 1)};
          fineRows.insert(key, rows);
        }
        ink.setTop(rows->top);
        ink.setBottom(rows->bottom);
      }
      it = boxes_.insert(text, Boxes{metrics_.boundingRect(text), ink});
    }
    return *it;
  }
  QFontMetrics metrics_;
  QFont font_;
  QPaintDevice *device_;
  QString fontKey_;
  std::unique_ptr<QFontMetricsF> large_;
  QHash<QString, Boxes> boxes_;
};

using AxisNumbers = EveryKth<PlacedNumber>;

// Whether any number of one list comes too near one of the other.
bool crowded(const std::vector<PlacedNumber> &a, const std::vector<PlacedNumber> &b) {
  for (const PlacedNumber &p : a)
    for (const PlacedNumber &q : b)
      if (!apart(p.ink, q.ink, inkSideGap, inkStackGap)) return true;
  return false;
}

}  // namespace

namespace {

// The pixel offset of v from `from` on an axis `width` wide over `pixels`
// pixels, for a view only a few units of the least double wide (values of
// 1e-320): its width a pixel is no double (0) or a coarse one. The distance
// from the end, exact between such values, and the width are scaled by a
// power of two first, which is exact too.
double tinyOffset(double v, double from, double width, int pixels) {
  constexpr int up = 1000;
  return std::ldexp(v - from, up) / (std::ldexp(width, up) / pixels);
}

}  // namespace

int GraphUI::column(double x) const {
  if (perPixel2D[0] >= DBL_MIN) return columnOf(x, view2D.min[0], perPixel2D[0]);
  return toPixel(tinyOffset(x, view2D.min[0], view2D.max[0] - view2D.min[0], plotWidth) + leftMargin);
}

int GraphUI::row(double y) const {
  if (perPixel2D[1] >= DBL_MIN) return rowOf(y, view2D.max[1], perPixel2D[1]);
  return toPixel(topMargin - tinyOffset(y, view2D.max[1], view2D.max[1] - view2D.min[1], plotHeight));
}

namespace {

QString writtenNumber(double v, int digits) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(digits);
  out << v;
  return QString::fromStdString(out.str());
}

}  // namespace

QString GraphUI::numberText(double v) { return writtenNumber(v, 6); }

QString GraphUI::scaleNumberText(double t, double step) {
  const double r = roundedLabel(t, step);
  return writtenNumber(r, viewmath::labelDigits(r, step));
}

bool GraphUI::layout2D(int w, int h) {
  ++layoutSerial;
  widgetWidth = w;
  widgetHeight = h;
  plotWidth = w - 2 * leftMargin;
  plotHeight = h - 2 * topMargin;
  if (plotWidth <= 0 || plotHeight <= 0) return false;
  if (!viewIsDrawable(view2D)) return false;
  sampleStep = graphResizing ? drawTime / 900.0 + 2 : 1.0;

  const double xmin = view2D.min[0], xmax = view2D.max[0];
  const double ymin = view2D.min[1], ymax = view2D.max[1];
  double xpp = (xmax - xmin) / plotWidth;
  double ypp = (ymax - ymin) / plotHeight;
  // 0 where the view is a few units of the least double wide: column() and
  // row() then map it scaled.
  if (!(xpp >= 0) || !(ypp >= 0)) return false;
  perPixel2D[0] = xpp;
  perPixel2D[1] = ypp;

  const double crossY = viewmath::crossing(ymin, ymax);
  const double crossX = viewmath::crossing(xmin, xmax);
  cross2D[0] = crossX;
  cross2D[1] = crossY;

  rightColumn = column(xmax);
  xAxisRow = row(crossY);
  yAxisColumn = column(crossX);
  topRow = row(ymax);
  return true;
}

GraphUI::PointList GraphUI::clipPolyline(const PointList &points, double limit, bool upper) {
  PointList out;
  const size_t n = points.size();
  out.reserve(n + 2);
  for (size_t i = 0; i < n; ++i) {
    const QPointF &p = points[i];
    const QPointF &q = points[(i + 1) % n];
    bool outside = upper ? p.y() > limit : p.y() < limit;
    if (!outside) out.push_back(p);
    // q lies beyond the limit as seen from p; a division by zero gives an
    // infinity or NaN, which fails the test.
    if ((q.y() - p.y()) / (limit - p.y()) > 1) {
      out.emplace_back(p.x() + (limit - p.y()) * (q.x() - p.x()) / (q.y() - p.y()), limit);
    }
  }
  return out;
}

void GraphUI::drawGrid(QPainter *painter) {
  painter->setPen(framePen(curveColor(settings.z.color), 1.0));
  const int bottom = row(view2D.min[1]);
  forEachMultiple(view2D.min[1], view2D.max[1], view2D.scl[1], perPixel2D[1], plotHeight,
                  [&](double t) {
                    int r = row(t);
                    painter->drawLine(leftMargin, r, rightColumn, r);
                  });
  forEachMultiple(view2D.min[0], view2D.max[0], view2D.scl[0], perPixel2D[0], plotWidth, [&](double t) {
    int c = column(t);
    painter->drawLine(c, topMargin, c, bottom);
  });
}

void GraphUI::drawAxes(QPainter *painter) {
  painter->setPen(framePen(Qt::black, 2.0));
  painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
  axisShown2D[0] = settings.x.axis || cross2D[1] == 0;
  if (axisShown2D[0]) {
    const int r = xAxisRow, c = rightColumn;
    painter->drawLine(leftMargin, r, c + 10, r);
    QPolygon head;
    head << QPoint(c + 10, r - 4) << QPoint(c + 20, r - 1) << QPoint(c + 20, r)
         << QPoint(c + 10, r + 3);
    painter->drawPolygon(head);
  }
  axisShown2D[1] = settings.y.axis || cross2D[0] == 0;
  if (axisShown2D[1]) {
    const int c = yAxisColumn, r = topRow;
    painter->drawLine(c, row(view2D.min[1]), c, r - 10);
    QPolygon head;
    head << QPoint(c - 4, r - 10) << QPoint(c - 1, r - 20) << QPoint(c, r - 20)
         << QPoint(c + 3, r - 10);
    painter->drawPolygon(head);
  }
}

// Calls f(value, count) for each run of equal values of the sorted bar values,
// until stopped() answers true; false then.
template <typename F, typename Stop>
static bool forEachBar(const std::vector<double> &values, F f, Stop stopped) {
  auto it = values.begin();
  while (it != values.end()) {
    if (stopped()) return false;
    const double v = *it;
    auto end = std::upper_bound(it, values.end(), v);
    if (end == it) ++end;  // v is not ordered against the rest: one bar for it
    f(v, static_cast<double>(end - it));
    it = end;
  }
  return true;
}

void GraphUI::drawBars(QPainter *painter) {
  const QPen outline = framePen(Qt::black, 1.0);
  const QBrush fill(curveColor(settings.statistic_color).lighter(110), Qt::SolidPattern);
  const std::vector<double> &values = statValues(0);
  const double xsc = view2D.scl[0];
  // Each bar covers the columns left to left + width and the rows from its
  // count's row to the x axis, outline included.
  // A bar's edge past the largest double (a value next to it, a bar as wide
  // as the values' distance) is mapped in halves, which stay finite: as an
  // infinity it was clamped far outside the picture and took the bar along.
  auto edgeColumn = [&](double v, double offset) {
    const double x = v + offset;
    if (std::isfinite(x)) return column(x);
    return toPixel(((v / 2 + offset / 2) - view2D.min[0] / 2) / (perPixel2D[0] / 2) + leftMargin);
  };
  // On a view a few units of the least double wide a third of the scale is
  // no double: the edges are mapped scaled, as column() maps such a view.
  const bool tiny = !(perPixel2D[0] >= DBL_MIN);
  auto tinyColumn = [&](double v, double thirds) {
    constexpr int up = 1000;
    const double width = std::ldexp(view2D.max[0] - view2D.min[0], up);
    return toPixel((std::ldexp(v - view2D.min[0], up) + thirds * std::ldexp(xsc, up) / 3) / (width / plotWidth) +
                   leftMargin);
  };
  auto barColumns = [&](double v, int *left, int *width) {
    if (tiny) {
      *left = tinyColumn(v, -1);
      *width = tinyColumn(v, 2) - tinyColumn(v, 0) + 1;
      return;
    }
    *left = edgeColumn(v, -xsc / 3);
    *width = edgeColumn(v, 2 * xsc / 3) - column(v) + 1;
  };

  auto stopped = [this] { return drawingStopped(); };
  size_t bars = 0;
  if (!forEachBar(values, [&](double, double) { ++bars; }, stopped)) return;
  if (bars <= static_cast<size_t>(plotWidth) + 1) {
    painter->setPen(outline);
    painter->setBrush(fill);
    forEachBar(
        values,
        [&](double v, double n) {
          int left, width;
          barColumns(v, &left, &width);
          const int top = row(n);
          painter->drawRect(left, top, width, xAxisRow - top);
        },
        stopped);
    return;
  }

  // More bars than the plot has columns: each pixel column shows the highest
  // bar that covers it, so that the drawing costs the width of the picture
  // and not the number of values. Columns are kept over three widths of the
  // widget, enough for a printed picture's borders. No bar is kept: its
  // columns are the union of two runs whose length is the same power of
  // two, and each length keeps the highest top (smallest row) of the runs
  // that start at each column; the longer runs are then handed down to the
  // shorter, down to single columns. The memory is that of the picture's
  // width, whether the values are ten or ten million.
  constexpr int none = INT_MAX;
  const int first = -widgetWidth, last = 2 * widgetWidth;
  const size_t columns = static_cast<size_t>(last - first + 1);
  size_t levels = 1;
  while ((size_t{1} << levels) <= columns) ++levels;
  std::vector<int> runTops(levels * columns, none);
  auto lower = [&](size_t level, size_t start, int top) {
    int &kept = runTops[level * columns + start];
    kept = std::min(kept, top);
  };
  const bool whole = forEachBar(
      values,
      [&](double v, double n) {
        int left, width;
        barColumns(v, &left, &width);
        const long long begin = std::max<long long>(left, first);
        const long long end = std::min<long long>(static_cast<long long>(left) + std::max(width, 0), last);
        if (begin > end) return;
        const size_t length = static_cast<size_t>(end - begin + 1);
        size_t level = 0;
        while ((size_t{2} << level) <= length) ++level;
        const int top = row(n);
        lower(level, static_cast<size_t>(begin - first), top);
        lower(level, static_cast<size_t>(end - first) + 1 - (size_t{1} << level), top);
      },
      stopped);
  if (!whole) return;
  for (size_t level = levels - 1; level > 0; --level) {
    const size_t half = size_t{1} << (level - 1);
    for (size_t start = 0; start + 2 * half <= columns; ++start) {
      const int top = runTops[level * columns + start];
      if (top == none) continue;
      lower(level - 1, start, top);
      lower(level - 1, start + half, top);
    }
  }
  const std::vector<int> &tops = runTops;  // its first row: single columns
  auto topAt = [&](int c) { return tops[static_cast<size_t>(c - first)]; };

  // The columns filled without a pen, a run of equal height at a time, and
  // the outline of each stretch of covered columns as one path: a step
  // between two heights stands in the higher column.
  QVector<QRect> runs;
  QPainterPath path;
  const int axis = xAxisRow;
  int c = first;
  while (c <= last) {
    if (topAt(c) == none) {
      ++c;
      continue;
    }
    path.moveTo(c, axis);
    path.lineTo(c, topAt(c));
    for (;;) {
      int end = c;
      while (end < last && topAt(end + 1) == topAt(c)) ++end;
      const int top = topAt(c);
      runs.append(QRect(QPoint(c, std::min(top, axis)), QPoint(end, std::max(top, axis))));
      if (end == last || topAt(end + 1) == none) {
        path.lineTo(end, top);
        path.lineTo(end, axis);
        path.closeSubpath();
        c = end + 1;
        break;
      }
      const int nextTop = topAt(end + 1);
      if (nextTop < top) {
        path.lineTo(end + 1, top);
        path.lineTo(end + 1, nextTop);
      } else {
        path.lineTo(end, top);
        path.lineTo(end, nextTop);
      }
      c = end + 1;
    }
  }
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawRects(runs);
  painter->setPen(outline);
  painter->setBrush(Qt::NoBrush);
  painter->drawPath(path);
}

void GraphUI::drawScatter(QPainter *painter) {
  const QColor color = curveColor(settings.statistic_color).lighter(110);
  painter->setPen(QPen(color));
  painter->setBrush(QBrush(color, Qt::SolidPattern));
  const std::vector<double> &xs = statValues(0), &ys = statValues(1);
  const size_t n = std::min(xs.size(), ys.size());
  // Points in the view fall on the plot's pixels; a dot already drawn at a
  // pixel is not drawn again, so that the cost is bounded by the plot's area.
  const int columns = plotWidth + 1, rows = plotHeight + 1;
  std::vector<bool> drawn(static_cast<size_t>(columns) * static_cast<size_t>(rows), false);
  for (size_t i = 0; i < n; ++i) {
    if (drawingStopped()) return;
    const double x = xs[i], y = ys[i];
    if (!(x >= view2D.min[0] && x <= view2D.max[0] && y >= view2D.min[1] && y <= view2D.max[1]))
      continue;
    const int c = column(x), r = row(y);
    const int dc = c - leftMargin, dr = r - topRow;
    if (dc >= 0 && dc < columns && dr >= 0 && dr < rows) {
      const size_t at = static_cast<size_t>(dr) * static_cast<size_t>(columns) + static_cast<size_t>(dc);
      if (drawn[at]) continue;
      drawn[at] = true;
    }
    painter->drawEllipse(QRect(QPoint(c - 2, r - 2), QPoint(c + 1, r + 1)));
  }
}

namespace {

// The device pixels per pixel of the painter's picture where it can be
// sampled by them (a plain scale, the same both ways, up to 4); 1 elsewhere.
double curveScale(const QPainter *painter) {
  const QTransform t = painter->deviceTransform();
  const double scale = t.m11();
  if (t.type() > QTransform::TxScale || scale != t.m22() || !(scale > 1 && scale <= 4)) return 1.0;
  return scale;
}

}  // namespace

// Sampled once per device pixel at full quality: at a screen scale of 2 a
// shallow line climbs by one device pixel at a time, where samples a whole
// pixel apart drew it in steps of two beside the sharp numbers.
void GraphUI::drawCurve(QPainter *painter) {
  if (!curve) return;
  const double scale = curveScale(painter);
  QPen pen(curveColor(settings.scientific_color).lighter(110));
  const double xmin = view2D.min[0], xmax = view2D.max[0];
  const double ymin = view2D.min[1], ymax = view2D.max[1];
  const double xpp = perPixel2D[0], ypp = perPixel2D[1];
  // The sampling step in pixels and in x.
  const double step = sampleStep / scale;
  const double dx = step * xpp;
  // The samples at whole steps across the plot width, the last at most xmax.
  const int steps = static_cast<int>(std::floor(plotWidth / step + 1e-9));

  SeriesDrawing single;
  SeriesDrawing &drawing = series_ ? *series_ : single;
  SeriesDrawing::Grid &grid = drawing.grid;
  const std::size_t n = static_cast<std::size_t>(std::max(steps, 0)) + 1;
  // Sample i stands `sampleStep` device pixels right of sample i - 1, at
  // the device column of its index. Its x, mapped back to a column, may fall
  // into the column before: on a narrow view far from 0 (x from 1000000 to
  // 1000000.001) x is rounded to a 1/20000 of a pixel, and a curve drawn by
  // the columns of its x wiggled along its whole length.
  const double firstColumn = leftMargin * scale;
  auto position = [&](std::size_t i) { return firstColumn + static_cast<double>(i) * sampleStep; };
  if (!grid.fits(xmin, xmax, dx, xpp, steps, scale)) {
    grid = SeriesDrawing::Grid{xmin, xmax, dx, xpp, scale, steps, 0, {}, {}};
    grid.x.resize(n);
    grid.column.resize(n);
    grid.exact = n;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = i == 0 ? xmin : xmin + static_cast<int>(i) * dx;
      if (i > 0 && !(x <= xmax) && grid.exact == n) grid.exact = i;
      grid.x[i] = std::min(x, xmax);
      grid.column[i] = toPixel(position(i));
    }
    drawing.previousRows.clear();
  }

  // This curve's samples taken before (one a pixel), where they lie on this
  // grid: each sample at scale 1, every second at scale 2, where the grid's
  // x of sample 2k is the kept x of sample k to the last bit.
  const KeptCurveSamples &kept = drawing.kept;
  const double *given = nullptr;
  std::size_t stride = 0, givenCount = 0;
  if (kept.values && drawing.curve < kept.curves && kept.from == xmin) {
    for (std::size_t k = 1; k <= 4 && !stride; ++k)
      if (kept.step == dx * static_cast<double>(k)) stride = k;
  }
  if (stride) {
    given = kept.values + drawing.curve * kept.perCurve;
    givenCount = std::min(kept.perCurve, (grid.exact + stride - 1) / stride);
  }
  const double *y = given;
  if (stride != 1 || givenCount < n) {
    std::vector<double> &sampled = drawing.samples;
    sampled.resize(n);
    std::size_t from = 0;
    if (stride == 1) {
      std::copy(given, given + givenCount, sampled.begin());
      from = givenCount;
    }
    for (std::size_t i = from; i < n; ++i) {
      const std::size_t k = stride > 1 && i % stride == 0 ? i / stride : givenCount;
      sampled[i] = k < givenCount ? given[k] : curve(grid.x[i]);
    }
    y = sampled.data();
  }

  // The row of each sample in the view, in a loop of its own; the lines are
  // then found from the rows.
  std::vector<int> &rows = drawing.rows;
  rows.resize(n);
  const int outside = SeriesDrawing::outside;
  rowsOf(y, n, ymin, ymax, ypp, scale, outside, rows.data());

  // A line between two samples in the view whose rows are those of the
  // previous curve is known drawn, where the line set can hold every such
  // line: any other is drawn again by each curve. The rows in the view lie
  // between those of its limits.
  const bool series = series_ != nullptr;
  auto packs = [](int v) { return v >= -32768 && v < 32767; };
  const bool insidePacks = packs(grid.column.front()) && packs(grid.column.back()) &&
                           packs(deviceRowOf(ymax, ymax, ypp, scale)) && packs(deviceRowOf(ymin, ymax, ypp, scale));
  const int *previous = series && insidePacks && drawing.previousRows.size() == n && drawing.drawn.keepsAll()
                            ? drawing.previousRows.data()
                            : nullptr;
  std::vector<QLine> &lines = drawing.lines;
  lines.clear();
  for (std::size_t i = 1; i < n; ++i) {
    const int rp = rows[i - 1], r = rows[i];
    if (rp != outside && r != outside) {
      if (!(previous && previous[i - 1] == rp && previous[i] == r))
        lines.emplace_back(grid.column[i - 1], rp, grid.column[i], r);
      continue;
    }
    const double yp = y[i - 1], yi = y[i];
    if (std::isnan(yp) || std::isnan(yi) || (yp < ymin && yi < ymin) || (yp > ymax && yi > ymax)) continue;
    // Clipped between the samples' device columns, which x maps to linearly.
    PointList segment = {QPointF(position(i - 1), yp), QPointF(position(i), yi)};
    segment = clipPolyline(clipPolyline(segment, ymin, false), ymax, true);
    // A sample exactly on a limit with the other beyond it clips to a
    // single point: nothing of the segment is visible.
    if (segment.size() >= 2) {
      lines.emplace_back(toPixel(segment[0].x()), deviceRowOf(segment[0].y(), ymax, ypp, scale),
                         toPixel(segment[1].x()), deviceRowOf(segment[1].y(), ymax, ypp, scale));
    }
  }
  if (series) {
    // Lines an earlier curve drew are left out; those of this curve are all
    // drawn, even one that this curve draws twice.
    LineSet &drawn = drawing.drawn;
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const QLine &line) { return drawn.contains(line); }),
                lines.end());
    for (const QLine &line : lines) drawn.insert(line);
    drawing.previousRows.swap(rows);
  }
  // In device pixels, one pixel of the view wide: the half-pixel shift of
  // the smooth drawing then lays the line over whole device pixels.
  if (scale != 1.0) {
    painter->save();
    painter->scale(1 / scale, 1 / scale);
    pen.setWidthF(scale);
  }
  painter->setPen(pen);
  painter->drawLines(lines.data(), static_cast<int>(lines.size()));
  if (scale != 1.0) painter->restore();
}

void GraphUI::drawScaleNumbers(QPainter *painter) {
  painter->setPen(framePen(Qt::black, 2.0));
  painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
  painter->setFont(settings.scale_font);
  const QFontMetrics metrics = painter->fontMetrics();
  TextBoxes boxes(metrics, painter->font(), painter->device());
  const QRect picture(0, 0, widgetWidth, widgetHeight);

  axisShown2D[0] = settings.x.axis || cross2D[1] == 0;
  axisShown2D[1] = settings.y.axis || cross2D[0] == 0;
  const bool xNumbers = axisShown2D[0] && settings.x.numbers;
  const bool yNumbers = axisShown2D[1] && settings.y.numbers;
  // Where both axes pass through the origin its "0" is drawn once, in the
  // corner just below the x axis and left of the y axis, where no axis
  // crosses it; it gives way to the numbers beside it.
  const bool origin = xNumbers && yNumbers && cross2D[0] == 0 && cross2D[1] == 0;

  // The ticks of every multiple, numbered or not.
  if (xNumbers) {
    forEachMultiple(view2D.min[0], view2D.max[0], view2D.scl[0], perPixel2D[0], plotWidth, [&](double t) {
      const int c = column(t);
      painter->drawLine(c, xAxisRow + 2, c, xAxisRow - 2);
    });
  }
  if (yNumbers) {
    forEachMultiple(view2D.min[1], view2D.max[1], view2D.scl[1], perPixel2D[1], plotHeight, [&](double t) {
      const int r = row(t);
      painter->drawLine(yAxisColumn - 2, r, yAxisColumn + 2, r);
    });
  }

  // A number moved into the picture along the axis; false when it cannot
  // stand there whole.
  auto inside = [&](PlacedNumber *n) {
    int dx = 0, dy = 0;
    if (n->ink.left() < picture.left()) dx = picture.left() - n->ink.left();
    if (n->ink.right() > picture.right()) dx = picture.right() - n->ink.right();
    if (n->ink.top() < picture.top()) dy = picture.top() - n->ink.top();
    if (n->ink.bottom() > picture.bottom()) dy = picture.bottom() - n->ink.bottom();
    n->at += QPoint(dx, dy);
    n->ink.translate(dx, dy);
    return picture.contains(n->ink);
  };

  // Whether an axis would strike a number of the other axis through: an
  // axis at an edge of the plot (its view holding no 0) any number near it,
  // an axis through 0 the number at its crossing. Such a number is left
  // out. (The "0" that an axis through 0 would strike then stands in the
  // corner, as the origin's does; see below.)
  const QRect xAxisLine(QPoint(leftMargin, xAxisRow - 1), QPoint(rightColumn + 20, xAxisRow + 1));
  const QRect yAxisLine(QPoint(yAxisColumn - 1, topRow - 20), QPoint(yAxisColumn + 1, row(view2D.min[1])));
  auto struck = [&](const QRect &ink, bool onXAxis, bool onYAxis) {
    return (axisShown2D[0] && (cross2D[1] != 0 || onXAxis) && ink.intersects(xAxisLine)) ||
           (axisShown2D[1] && (cross2D[0] != 0 || onYAxis) && ink.intersects(yAxisLine));
  };

  // Each axis's numbers from its k on; k starts where the numbers, each with
  // its gap, can be as far apart as the smallest ink of a digit needs. A
  // number is written to the place of the distance between the numbers.
  const double xmin = view2D.min[0], xmax = view2D.max[0];
  auto placeX = [&](double t, double step, PlacedNumber *n) {
    if (origin && roundedLabel(t, step) == 0) return false;
    n->tick = t;
    n->text = scaleNumberText(t, step);
    const QRect line = boxes.line(n->text), ink = boxes.ink(n->text);
    // Below the axis, or above it where the picture ends below.
    n->at = QPoint(column(t) - line.width() / 2, xAxisRow + line.height() + 4);
    if (n->at.y() + ink.bottom() > picture.bottom()) n->at.setY(xAxisRow - 5 - ink.bottom());
    n->ink = ink.translated(n->at);
    return inside(n) && !struck(n->ink, false, column(t) == yAxisColumn);
  };
  const double xStep = view2D.scl[0] / perPixel2D[0];
  const double xFirst = (boxes.leastDigitInk().width() + inkSideGap) / xStep;
  auto xFrom = [&](double k) {
    return everyKth<PlacedNumber>(xmin, xmax, view2D.scl[0], k, plotWidth,
                    [&](const PlacedNumber &a, const PlacedNumber &b) { return apart(a.ink, b.ink, inkSideGap, 0); },
                    placeX);
  };

  // Left of the axis; right of it, in the plot, where a number would run off
  // the picture's left edge (the y axis at the left edge of the plot).
  const double ymin = view2D.min[1], ymax = view2D.max[1];
  bool right = false, offLeft = false;
  auto placeY = [&](double t, double step, PlacedNumber *n) {
    if (origin && roundedLabel(t, step) == 0) return false;
    n->tick = t;
    n->text = scaleNumberText(t, step);
    const QRect line = boxes.line(n->text), ink = boxes.ink(n->text);
    const int y = row(t) + line.height() / 2 - 4;
    n->at = right ? QPoint(yAxisColumn + 6 - ink.left(), y) : QPoint(yAxisColumn - line.width() - 6, y);
    n->ink = ink.translated(n->at);
    if (!right && n->ink.left() < picture.left()) {
      offLeft = true;
      return false;
    }
    return inside(n) && !struck(n->ink, row(t) == xAxisRow, false);
  };
  const double yStep = view2D.scl[1] / perPixel2D[1];
  const double yFirst = (boxes.leastDigitInk().height() + inkStackGap) / yStep;
  auto yFrom = [&](double k) {
    return everyKth<PlacedNumber>(ymin, ymax, view2D.scl[1], k, plotHeight,
                    [&](const PlacedNumber &a, const PlacedNumber &b) { return apart(a.ink, b.ink, 0, inkStackGap); },
                    placeY);
  };

  AxisNumbers xa, ya;
  if (xNumbers) xa = xFrom(xFirst);
  if (yNumbers) {
    ya = yFrom(yFirst);
    if (offLeft) {
      right = true;
      ya = yFrom(yFirst);
    }
  }
  // Where an axis passes through 0 and the origin's "0" is not drawn (the
  // other axis at the plot's edge, or its numbers off), the "0" of the other
  // axis's numbers stands on that axis's line, which would strike it
  // through ("-0-"): it stands in the corner instead, below the x axis and
  // beside the y axis, as the origin's "0" does, where it keeps clear of
  // the numbers of its axis; the crossing rule below makes it give way to
  // the other axis's.
  auto cornerZero = [&](AxisNumbers *numbers, bool yAxis) {
    std::vector<PlacedNumber> &v = numbers->numbers;
    if (v.empty() || std::any_of(v.begin(), v.end(), [](const PlacedNumber &n) { return n.tick == 0; })) return;
    PlacedNumber zero;
    zero.text = numberText(0);
    const QRect line = boxes.line(zero.text), ink = boxes.ink(zero.text);
    int x = 0, y = 0;
    if (yAxis) {
      x = right ? yAxisColumn + 6 - ink.left() : yAxisColumn - line.width() - 6;
      y = xAxisRow + 2 - line.top();
    } else {
      // Left of the y axis, or right of it where the picture ends left; on
      // the row of the other x numbers.
      x = yAxisColumn - 3 - ink.right();
      if (x + ink.left() < picture.left()) x = yAxisColumn + 3 - ink.left();
      y = xAxisRow + line.height() + 4;
      if (y + ink.bottom() > picture.bottom()) y = xAxisRow - 5 - ink.bottom();
    }
    zero.at = QPoint(x, y);
    zero.ink = ink.translated(zero.at);
    if (!inside(&zero) || struck(zero.ink, true, true)) return;
    for (const PlacedNumber &n : v)
      if (!apart(n.ink, zero.ink, inkSideGap, inkStackGap)) return;
    // In the order of the others, from the largest down.
    v.insert(std::find_if(v.begin(), v.end(), [](const PlacedNumber &n) { return n.tick < 0; }), zero);
  };

  // Where the axes meet, an x and a y number may come too near each other.
  // A number at the axes' crossing stands in the corner of the other axis's
  // numbers, as the origin's "0" does, and gives way to them as it does: the
  // numbers beside it keep their spacing. Where others still meet, the
  // numbers of one axis or both are spaced wider, by the pair of the next few
  // spacings of each that leaves out the fewest numbers; where none parts
  // them, the y numbers in the way give way.
  auto yieldAtCrossing = [&](AxisNumbers *xs, AxisNumbers *ys) {
    if (!origin) {
      if (yNumbers && cross2D[1] == 0) cornerZero(ys, true);
      if (xNumbers && cross2D[0] == 0) cornerZero(xs, false);
    }
    auto drop = [](std::vector<PlacedNumber> *mine, const std::vector<PlacedNumber> &others, auto atCrossing) {
      mine->erase(std::remove_if(mine->begin(), mine->end(),
                                 [&](const PlacedNumber &n) { return atCrossing(n) && crowded({n}, others); }),
                  mine->end());
    };
    drop(&xs->numbers, ys->numbers, [&](const PlacedNumber &n) { return column(n.tick) == yAxisColumn; });
    drop(&ys->numbers, xs->numbers, [&](const PlacedNumber &n) { return row(n.tick) == xAxisRow; });
  };
  yieldAtCrossing(&xa, &ya);
  if (crowded(xa.numbers, ya.numbers)) {
    constexpr int spacings = 8;
    std::vector<AxisNumbers> wider[2] = {{xa}, {ya}};
    // Each a quarter of the first spacing wider than the one before, a step
    // at least: where the steps lie far below a pixel, one more step would
    // hardly move the numbers.
    auto next = [](const AxisNumbers &first, const AxisNumbers &last, int i) {
      return std::max(last.k + 1, std::ceil(first.k * (1 + i / 4.0)));
    };
    for (int i = 1; i < spacings; ++i) {
      wider[0].push_back(xFrom(next(xa, wider[0].back(), i)));
      wider[1].push_back(yFrom(next(ya, wider[1].back(), i)));
    }
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < spacings; ++i)
      for (int j = 0; j < spacings; ++j) pairs.emplace_back(i, j);
    auto thinning = [&](const std::pair<int, int> &p) {
      return wider[0][p.first].k / xa.k * wider[1][p.second].k / ya.k;
    };
    std::stable_sort(pairs.begin(), pairs.end(), [&](const std::pair<int, int> &a, const std::pair<int, int> &b) {
      return thinning(a) < thinning(b);
    });
    bool parted = false;
    for (const std::pair<int, int> &p : pairs) {
      AxisNumbers xs = wider[0][p.first], ys = wider[1][p.second];
      // A spacing past the last of the ladder numbers nothing: it parts
      // nothing, it leaves an axis bare.
      if (!std::isfinite(thinning(p))) continue;
      yieldAtCrossing(&xs, &ys);
      if (!crowded(xs.numbers, ys.numbers)) {
        xa = std::move(xs);
        ya = std::move(ys);
        parted = true;
        break;
      }
    }
    if (!parted) {
      std::vector<PlacedNumber> &ys = ya.numbers;
      ys.erase(std::remove_if(ys.begin(), ys.end(), [&](const PlacedNumber &n) { return crowded({n}, xa.numbers); }),
               ys.end());
    }
  }
  const std::vector<PlacedNumber> &xs = xa.numbers, &ys = ya.numbers;

  for (const PlacedNumber &n : xs) drawOutlinedText(painter, n.at, n.text);
  for (const PlacedNumber &n : ys) drawOutlinedText(painter, n.at, n.text);
  if (origin) {
    PlacedNumber zero;
    zero.text = numberText(0);
    const QRect line = boxes.line(zero.text);
    zero.at = QPoint(yAxisColumn - line.width() - 6, xAxisRow + 2 - line.top());
    zero.ink = boxes.ink(zero.text).translated(zero.at);
    if (inside(&zero) && !crowded({zero}, xs) && !crowded({zero}, ys)) drawOutlinedText(painter, zero.at, zero.text);
  }
}

void GraphUI::draw2D(QPainter *painter, int w, int h, bool clearFirst, bool numbers) {
  if (clearFirst) {
    if (!layout2D(w, h)) return;
    if (settings.z.grid) drawGrid(painter);
    drawAxes(painter);
  } else if (!hasLayout2D()) {
    // No layout to draw over (or the view changed into one that cannot be
    // stepped through since).
    return;
  }
  if (stat == 1) {
    // A bar that the view holds only in part (a zoom, a value at the view's
    // edge, bars as wide as the values' distance next to the largest
    // double) is cut at the plot's edges, on the screen and in print: it
    // ran over the margins, the title and the whole picture.
    painter->save();
    painter->setClipRect(QRect(QPoint(leftMargin, topRow), QPoint(rightColumn, row(view2D.min[1]))),
                         Qt::IntersectClip);
    drawBars(painter);
    painter->restore();
  }
  if (stat == 2) smoothly(painter, [&] { drawScatter(painter); });
  if (mode == 1) smoothly(painter, [&] { drawCurve(painter); });
  if (numbers) drawScaleNumbers(painter);
}

bool GraphUI::hasLayout2D() const {
  return plotWidth > 0 && plotHeight > 0 && viewIsDrawable(view2D);
}

void GraphUI::drawSeries2D(QPainter *painter, int w, int h, const DrawSeries &series) {
  bool laidOut = false;
  SeriesDrawing drawing;
  series([&](bool clearFirst) {
    if (clearFirst) drawing.restart();
    series_ = &drawing;
    draw2D(painter, w, h, clearFirst, false);
    series_ = nullptr;
    if (clearFirst) laidOut = hasLayout2D();
  });
  if (laidOut && hasLayout2D()) drawScaleNumbers(painter);
}
