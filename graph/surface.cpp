// The geometry of the 3D surface view (see graph/surface.h) and the parts of
// GraphUI's 3D half that need no OpenGL: the layout, the pixel projection and
// the trace cursor's search and lines.
//
// Every loop here steps through the values of a view by index, bounded by
// the pixels the view covers, so a step lost in rounding (a tiny view far
// from zero) still ends.

#include "graph/surface.h"

#include "graph/graphui.h"
#include "graph/labelspace.h"
#include "graph/viewmath.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

using viewmath::addClamped;
using viewmath::crossing;
using viewmath::forEachMultiple;
using viewmath::scaled;
using viewmath::stepSign;

namespace {

// Pixel coordinates are kept within this range so that they convert to int
// and can be subtracted from each other safely.
constexpr double pixelLimit = 1.0e8;

int toPixel(double v) { return viewmath::toPixel(v, pixelLimit); }

struct Vec {
  double x = 0, y = 0, z = 0;
  bool finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

Vec operator-(const Vec &a, const Vec &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec cross(const Vec &a, const Vec &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The unit normal of a cell, or not a number when the cell has none (a
// sample that is not finite, or a product that overflows).
Vec unitNormal(const Vec &a, const Vec &b, const Vec &c, const Vec &e) {
  Vec n = cross(a - b, c - e);
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(length > 0) || !std::isfinite(length)) return {notANumber, notANumber, notANumber};
  return {n.x / length, n.y / length, n.z / length};
}

const Vec flatNormal{-1.0, -1.0, -1.0};

// The sampling grid of one axis: the fewest equal steps from min to max
// that are no longer than the sampling step, which fits `fit` times into
// the axis's pixels. Sample i lies at min for 0 and at max for `steps`; -1
// and steps + 1 lie one step beyond the ends.
struct Grid {
  Grid(double min, double max, double fit)
      : min(min), max(max), steps(std::max(1, static_cast<int>(std::ceil(fit - 1e-9)))) {}
  double at(int i) const {
    if (i == steps) return max;
    // i x width overflows past the largest double for a view wider than a
    // hundredth of it: the width is divided first there.
    return min + viewmath::scaled(static_cast<double>(i), max - min, steps);
  }
  double min, max;
  int steps;
};

// The mean direction of the cells' normals around a vertex, of unit length.
// Cells without a normal are left out, so that one bad sample does not
// blacken its neighbours.
Vec meanNormal(const Vec *const cells[4]) {
  Vec sum;
  const Vec *first = nullptr;
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    if (!cells[i]->finite()) continue;
    if (!first) first = cells[i];
    sum.x += cells[i]->x;
    sum.y += cells[i]->y;
    sum.z += cells[i]->z;
    ++count;
  }
  if (count == 0) return flatNormal;
  const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  // Opposite cells (a sharp ridge) cancel out: the vertex takes the first.
  if (!(length > 1e-12)) return *first;
  return {sum.x / length, sum.y / length, sum.z / length};
}

}  // namespace

bool SurfaceLayout::make(const ViewRange3D &view, int w, int h, SurfaceLayout *out) {
  if (w <= 20 || h <= 20 || !viewIsDrawable(view)) return false;
  SurfaceLayout l;
  l.view = view;
  l.width = w;
  l.height = h;
  l.depth = 2 * h / 5;
  l.front = w - l.depth;
  l.rise = 3 * h / 5;
  // A widget narrower than its depth has no front face to draw on.
  if (l.front <= 0 || l.depth <= 0 || l.rise <= 0) return false;
  l.perPixel[0] = (view.max[0] - view.min[0]) / l.front;
  l.perPixel[1] = (view.max[1] - view.min[1]) / l.depth;
  l.perPixel[2] = (view.max[2] - view.min[2]) / l.rise;
  for (int i = 0; i < 3; ++i) {
    if (!(l.perPixel[i] > 0) || !std::isfinite(l.perPixel[i])) return false;
    l.cross[i] = crossing(view.min[i], view.max[i]);
  }
  *out = l;
  return true;
}

SurfaceLayout SurfaceLayout::of(const GraphUI &graph) {
  SurfaceLayout l;
  l.view = graph.view3D;
  l.width = graph.widgetWidth;
  l.height = graph.widgetHeight;
  l.front = graph.plotWidth;
  l.depth = graph.plotHeight;
  l.rise = 3 * graph.widgetHeight / 5;
  for (int i = 0; i < 3; ++i) {
    l.perPixel[i] = graph.perPixel3D[i];
    l.cross[i] = graph.cross3D[i];
  }
  return l;
}

double SurfaceLayout::columnAt(double x, double y) const {
  return depth + (x - view.min[0]) / perPixel[0] + (y - view.max[1]) / perPixel[1];
}

double SurfaceLayout::rowAt(double y, double z) const {
  return rise - ((y - view.max[1]) / perPixel[1] + (z - view.min[2]) / perPixel[2]);
}

QPoint SurfaceLayout::pixel(double x, double y, double z) const {
  return QPoint(toPixel(columnAt(x, y)), toPixel(rowAt(y, z)));
}

QPointF SurfaceLayout::windowAt(double x, double y, double z) const {
  auto clamped = [](double c) { return c > pixelLimit ? pixelLimit : c > -pixelLimit ? c : -pixelLimit; };
  const QPointF p = window(u(x), v(y), this->s(z));
  return QPointF(clamped(p.x()), clamped(p.y()));
}

SurfaceLayout::Projection SurfaceLayout::projection() const {
  const double P = front, D = depth;
  // The box spans 1 + D/P across and 1.67 up; the margins are shares of the
  // picture's pixels left over.
  const double across = 1 + D / P, up = 1.67;
  // A head further out reaches as far past the right (x, depth) or the top
  // (height, depth) of the box as its gap.
  const int right = marginRight + (headOut(0) || headOut(1) ? headGap[0] : 0);
  const int top = marginTop + (headOut(2) || headOut(1) ? headGap[2] : 0);
  const double perPixelAcross = across / std::max(width - marginLeft - right, 1);
  const double perPixelUp = up / std::max(height - marginBottom - top, 1);
  return {-marginLeft * perPixelAcross, across + right * perPixelAcross, -marginBottom * perPixelUp,
          up + top * perPixelUp, 1 + (10 + (headOut(1) ? headGap[1] : 0)) / D};
}

QPointF SurfaceLayout::window(double u, double v, double s) const {
  const Projection p = projection();
  const double across = u + static_cast<double>(depth) / front * v, up = 0.67 * v + s;
  return QPointF((across - p.left) / (p.right - p.left) * width,
                 height - (up - p.bottom) / (p.top - p.bottom) * height);
}

int SurfaceLayout::traceColumnOf(double x) const { return toPixel(columnAt(x, 0.0)); }

int SurfaceLayout::traceRowOf(double y) const { return toPixel(rowAt(y, 0.0)); }

// The pixels from the view's edge, then the value from them, each as
// min + i * (max - min) / n: a cursor on 0 reads 0.
double SurfaceLayout::traceX(int column) const {
  const double along = column - depth + scaled(view.max[1], depth, view.max[1] - view.min[1]);
  return view.min[0] + scaled(along, view.max[0] - view.min[0], front);
}

double SurfaceLayout::traceY(int row) const {
  const double back = rise - row + scaled(view.min[2], rise, view.max[2] - view.min[2]);
  return view.max[1] + scaled(back, view.max[1] - view.min[1], depth);
}

SurfaceSteps surfaceSteps(bool resizing, int drawTime) {
  SurfaceSteps steps;
  if (resizing) steps.grid = std::max(drawTime, 0) / 300.0 + 4;
  steps.sample = 2 * steps.grid;
  return steps;
}

SurfaceMesh sampleSurface(const SurfaceLayout &layout, const SurfaceFunction &f,
                          const SurfaceSteps &steps, bool smooth) {
  SurfaceMesh mesh;
  if (layout.front <= 0 || layout.depth <= 0 || !f) return mesh;
  const ViewRange3D &view = layout.view;
  // The view is cut into whole steps of at most the sampling step, so that
  // the first and the last sample lie on its edges: steps of exactly the
  // sampling step from one edge stopped short of the other by up to a step.
  // A sample's coordinate is the edge plus i steps worked out as
  // i * width / n, so that a sample on a round value, 0 among them, is that
  // value to the last bit.
  const Grid along(view.min[0], view.max[0], layout.front / steps.sample);
  const Grid back(view.min[1], view.max[1], layout.depth / steps.grid);
  // One row and one column beyond each edge, so that the edge vertices have
  // cells on every side for their normals.
  mesh.rows = back.steps + 3;
  mesh.columns = along.steps + 3;
  const int columns = mesh.columns;

  // Points of rows r, r - 1 and r - 2; cell normals of the cell rows ending
  // at r and r - 1 (cell c lies between columns c - 1 and c); vertex normals
  // of the vertex rows r - 1 and r - 2 (vertex c at index c).
  std::vector<Vec> points[3] = {std::vector<Vec>(columns), std::vector<Vec>(columns),
                                std::vector<Vec>(columns)};
  std::vector<Vec> cells[2] = {std::vector<Vec>(columns), std::vector<Vec>(columns)};
  std::vector<Vec> normals[2] = {std::vector<Vec>(columns), std::vector<Vec>(columns)};

  auto vertex = [&](const Vec &p, const Vec &n) {
    const double s = std::isnan(p.z) ? p.z : std::clamp(layout.s(p.z), -100.0, 100.0);
    return SurfaceVertex{layout.u(p.x), layout.v(p.y), s, n.x, n.y, n.z};
  };
  auto usable = [](const SurfaceVertex &v) {
    return std::isfinite(v.u) && std::isfinite(v.v) && std::isfinite(v.s) &&
           std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz);
  };

  for (int r = 0; r < mesh.rows; ++r) {
    std::swap(points[2], points[1]);
    std::swap(points[1], points[0]);
    std::swap(cells[1], cells[0]);
    std::swap(normals[1], normals[0]);
    // Rows from one beyond ymax forward, columns from one beyond xmin.
    const double y = back.at(back.steps + 1 - r);
    for (int c = 0; c < columns; ++c) {
      const double x = along.at(c - 1);
      points[0][c] = {x, y, f(x, y)};
    }
    if (r == 0) continue;
    // The normals follow the surface as it is drawn, in the view box, not in
    // value units: with x and y spanning 200 and z spanning 2 every normal in
    // value units points nearly straight down and the shading shows no shape.
    auto drawn = [&](const Vec &p) { return Vec{layout.u(p.x), layout.v(p.y), layout.s(p.z)}; };
    for (int c = 1; c < columns; ++c)
      cells[0][c] = unitNormal(drawn(points[0][c - 1]), drawn(points[1][c]),
                               drawn(points[1][c - 1]), drawn(points[0][c]));
    // Vertex c - 1 of row r - 1; column 0 and row 0 have no cells on their
    // outer side and are never drawn.
    for (int c = 2; c < columns; ++c) {
      const Vec *const around[4] = {&cells[0][c - 1], &cells[0][c], &cells[1][c - 1],
                                    &cells[1][c]};
      normals[0][c - 1] = smooth ? meanNormal(around) : flatNormal;
    }
    if (r <= 2) continue;
    // The strip between vertex rows r - 2 and r - 1, cut at unusable pairs.
    SurfaceStrip strip;
    auto flush = [&] {
      if (strip.size() >= 4) mesh.strips.push_back(std::move(strip));
      strip.clear();
    };
    for (int c = 2; c < columns; ++c) {
      const SurfaceVertex back = vertex(points[2][c - 1], normals[1][c - 1]);
      const SurfaceVertex near = vertex(points[1][c - 1], normals[0][c - 1]);
      if (usable(back) && usable(near)) {
        strip.push_back(back);
        strip.push_back(near);
      } else {
        flush();
      }
    }
    flush();
  }
  return mesh;
}

SurfaceFrame surfaceFrame(const SurfaceLayout &l, const GraphSettings &settings,
                          const QFontMetrics &metrics) {
  SurfaceFrame frame;
  if (l.front <= 0 || l.depth <= 0 || l.rise <= 0) return frame;
  const ViewRange3D &view = l.view;
  const AxisSettings *axes[3] = {&settings.x, &settings.y, &settings.z};
  const int pixels[3] = {l.front, l.depth, l.rise};

  auto line = [&](Point3 a, Point3 b, const QColor &color, double width) {
    FramePart part{FramePart::Line, {a, b, {}, {}}, color, width, QString()};
    frame.parts.push_back(part);
  };
  auto head = [&](Point3 a, Point3 b, Point3 c, Point3 d) {
    frame.parts.push_back({FramePart::Head, {a, b, c, d}, QColor(Qt::black), 2.0, QString()});
  };
  // Each axis numbers every k-th multiple of its step from 0, the smallest k
  // at which its numbers' boxes on the screen keep clear of each other, so
  // that they stand evenly spaced; no number touches one of another axis
  // (the numbers of the three axes meet near the origin). A number lies
  // whole inside the picture, its one-pixel outline too, or is left out: a
  // number cut by the edge would read as another. Where its place runs over
  // an edge it takes its place on the other side of its axis (`other`), and
  // either place may move inward by up to half the number's size, where it
  // still stands by its tick.
  LabelSpace space;
  const QRect picture(0, 0, l.width, l.height);
  const SurfaceLayout::Projection projection = l.projection();
  const double acrossPerPixel = (projection.right - projection.left) / l.width;
  const double upPerPixel = (projection.top - projection.bottom) / l.height;
  auto inside = [&](Point3 *at, const QRect &box) {
    const QPointF p = l.window(at->x, at->y, at->z);
    if (!(std::fabs(p.x()) < 1e6 && std::fabs(p.y()) < 1e6)) return false;
    const QRect placed = box.translated(p.toPoint()).adjusted(-1, -1, 1, 1);
    if (placed.width() > picture.width() || placed.height() > picture.height()) return false;
    const int dx = std::max(0, picture.left() - placed.left()) -
                   std::max(0, placed.right() - picture.right());
    const int dy = std::max(0, picture.top() - placed.top()) -
                   std::max(0, placed.bottom() - picture.bottom());
    if (2 * std::abs(dx) > placed.width() || 2 * std::abs(dy) > placed.height()) return false;
    at->x += dx * acrossPerPixel;
    at->z -= dy * upPerPixel;
    return true;
  };
  // A number as placed: where its baseline starts, its text and its box on
  // the screen.
  struct Placed {
    double tick;
    Point3 at;
    QString text;
    QRect box;
  };
  // The axes' lines and heads on the screen, which no number of another
  // axis may touch.
  struct Drawn {
    int axis;
    QPolygonF shape;  // a line's two ends, or a head's corners
  };
  std::vector<Drawn> drawnAxes;
  auto onScreen = [&](std::initializer_list<Point3> points) {
    QPolygonF shape;
    for (const Point3 &p : points) shape << l.window(p.x, p.y, p.z);
    return shape;
  };
  // Whether another axis's line or head runs through a number's box, its
  // one-pixel outline included, where that axis or the number's ends at the
  // crossing: the x number "-5.3" at the corner of an all negative view
  // stood on the height's and the depth's lines, under their heads, and a
  // depth number there on the x axis. (Inside the view the numbers keep
  // their places beside the axes, and the one at the crossing gives way to
  // the others' numbers, below.)
  int numbering = 0;
  auto struck = [&](double t, const QRect &box) {
    const bool corner = l.headOut(numbering) && std::fabs(t - l.cross[numbering]) < 0.5 * l.perPixel[numbering];
    const QRectF around = QRectF(box.adjusted(-1, -1, 1, 1));
    for (const Drawn &d : drawnAxes) {
      if (d.axis == numbering || !(corner || l.headOut(d.axis))) continue;
      if (d.shape.size() == 2) {
        // The line's two pixels wide: a box it passes within a pixel of.
        const QRectF near = around.adjusted(-1, -1, 1, 1);
        QPointF a = d.shape[0], b = d.shape[1];
        double from = 0, to = 1;
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {a.x() - near.left(), near.right() - a.x(), a.y() - near.top(), near.bottom() - a.y()};
        bool misses = false;
        for (int i = 0; i < 4 && !misses; ++i) {
          if (p[i] == 0) {
            misses = q[i] < 0;
          } else {
            const double r = q[i] / p[i];
            if (p[i] < 0) from = std::max(from, r);
            else to = std::min(to, r);
            misses = from > to;
          }
        }
        if (!misses) return true;
      } else if (d.shape.intersects(QPolygonF(around))) {
        return true;
      }
    }
    return false;
  };
  auto place = [&](double t, Point3 at, Point3 other, const QString &text, const QRect &box, Placed *out) {
    auto fits = [&](Point3 *p) {
      return inside(p, box) && !struck(t, box.translated(l.window(p->x, p->y, p->z).toPoint()));
    };
    if (!fits(&at)) {
      at = other;
      if (!fits(&at)) return false;
    }
    *out = {t, at, text, box.translated(l.window(at.x, at.y, at.z).toPoint())};
    return true;
  };
  auto apart = [](const Placed &a, const Placed &b) {
    return !a.box.adjusted(-LabelSpace::sideGap, -LabelSpace::stackGap, LabelSpace::sideGap, LabelSpace::stackGap)
                .intersects(b.box);
  };
  // Numbers of different axes keep further apart than those of one axis:
  // side by side on one line, as far as two lines are high (20 pixels
  // between the height's "20" and the depth's "4" read as "20  4"), one
  // above the other by 3 pixels.
  const int sideReach = 2 * metrics.height(), stackReach = 3;
  auto reach = [&](const QRect &box) {
    const int side = std::max(sideReach - LabelSpace::sideGap, 0);
    const int stack = std::max(stackReach - LabelSpace::stackGap, 0);
    return box.adjusted(-side, -stack, side, stack);
  };
  // The least room a number takes: every number holds a digit.
  QSize digit(INT_MAX, INT_MAX);
  for (char d = '0'; d <= '9'; ++d)
    digit = digit.boundedTo(metrics.boundingRect(QString(QLatin1Char(d))).size().expandedTo(QSize(1, 1)));
  auto multiples = [&](int axis, auto f) {
    forEachMultiple(view.min[axis], view.max[axis], view.scl[axis], l.perPixel[axis], pixels[axis],
                    f);
  };

  // Grid planes: x's at x = xmin, y's at y = ymax, z's at z = zmin.
  if (settings.x.grid) {
    const QColor c = curveColor(settings.x.color);
    multiples(1, [&](double t) { line({0, l.v(t), 0}, {0, l.v(t), 1}, c, 1.0); });
    multiples(2, [&](double t) { line({0, 0, l.s(t)}, {0, 1, l.s(t)}, c, 1.0); });
  }
  if (settings.y.grid) {
    const QColor c = curveColor(settings.y.color);
    multiples(0, [&](double t) { line({l.u(t), 1, 0}, {l.u(t), 1, 1}, c, 1.0); });
    multiples(2, [&](double t) { line({0, 1, l.s(t)}, {1, 1, l.s(t)}, c, 1.0); });
  }
  if (settings.z.grid) {
    const QColor c = curveColor(settings.z.color);
    multiples(1, [&](double t) { line({0, l.v(t), 0}, {1, l.v(t), 0}, c, 1.0); });
    multiples(0, [&](double t) { line({l.u(t), 0, 0}, {l.u(t), 1, 0}, c, 1.0); });
  }

  // Axes through the crossing, each with its arrow head, ticks and numbers.
  const double J = 1.0 / l.front, K = 1.0 / l.depth, L = 1.0 / l.rise;
  const double uc = l.u(l.cross[0]), vc = l.v(l.cross[1]), sc = l.s(l.cross[2]);
  const QColor black(Qt::black);
  // Where an axis ends at the crossing, the heads of all that end there
  // started at one point and ran into one black blot: such an axis goes on
  // past its end by its gap, and its head stands beyond.
  const double gx = l.headOut(0) ? SurfaceLayout::headGap[0] * J : 0.0;
  const double gy = l.headOut(1) ? SurfaceLayout::headGap[1] * K : 0.0;
  const double gz = l.headOut(2) ? SurfaceLayout::headGap[2] * L : 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    frame.axisShown[axis] = axes[axis]->axis;
    if (!axes[axis]->axis) continue;
    Point3 ends[2], corners[4];
    switch (axis) {
      case 0:
        ends[0] = {0, vc, sc};
        ends[1] = {1 + gx, vc, sc};
        corners[0] = {1 + gx, vc, sc - 4 * L};
        corners[1] = {1 + gx, vc, sc + 4 * L};
        corners[2] = {1 + gx + 10 * J, vc, sc + L};
        corners[3] = {1 + gx + 10 * J, vc, sc - L};
        break;
      case 1:
        ends[0] = {uc, 0, sc};
        ends[1] = {uc, 1 + gy, sc};
        corners[0] = {uc - 4 * J, 1 + gy, sc};
        corners[1] = {uc + 4 * J, 1 + gy, sc};
        corners[2] = {uc + J, 1 + gy + 8 * K, sc};
        corners[3] = {uc - J, 1 + gy + 8 * K, sc};
        break;
      default:
        ends[0] = {uc, vc, 0};
        ends[1] = {uc, vc, 1 + gz};
        corners[0] = {uc - 4 * J, vc, 1 + gz};
        corners[1] = {uc + 4 * J, vc, 1 + gz};
        corners[2] = {uc + J, vc, 1 + gz + 10 * L};
        corners[3] = {uc - J, vc, 1 + gz + 10 * L};
        break;
    }
    line(ends[0], ends[1], black, 2.0);
    head(corners[0], corners[1], corners[2], corners[3]);
    drawnAxes.push_back({axis, onScreen({ends[0], ends[1]})});
    drawnAxes.push_back({axis, onScreen({corners[0], corners[1], corners[2], corners[3]})});
    if (!axes[axis]->numbers) continue;
    multiples(axis, [&](double t) {
      switch (axis) {
        case 0: line({l.u(t), vc, sc - 2 * L}, {l.u(t), vc, sc + 2 * L}, black, 2.0); break;
        case 1: line({uc - 2 * J, l.v(t), sc}, {uc + 2 * J, l.v(t), sc}, black, 2.0); break;
        default: line({uc - 2 * J, vc, l.s(t)}, {uc + 2 * J, vc, l.s(t)}, black, 2.0); break;
      }
    });
  }

  // The numbers, x's first, then the height's, then the depth's, which run
  // diagonally through the others near the origin.
  for (const int axis : {0, 2, 1}) {
    if (!axes[axis]->axis || !axes[axis]->numbers) continue;
    numbering = axis;
    auto placeNumber = [&](double t, double step, Placed *out) {
      const QString text = GraphUI::scaleNumberText(t, step);
      const QRect box = metrics.boundingRect(text);
      const int W = box.width(), H = box.height();
      switch (axis) {
        // Below the x axis, or above it; left of the others, or right.
        case 0:
          return place(t, {l.u(t) - (W / 2) * J, vc - 4 * K, sc - (H - 2) * L},
                       {l.u(t) - (W / 2) * J, vc - 4 * K, sc + (box.bottom() + 4) * L}, text, box, out);
        case 1: {
          // Beside the depth axis on its side away from the height axis,
          // whose numbers stand left of it: from the crossing back right of
          // the tick and hanging below it (at the crossing, below the x
          // axis, where it gives way to the x numbers), in front of it left
          // of the tick and above it, so that the axis, running up to the
          // right through the tick, passes the number's corner by.
          const Point3 right{uc + 6 * acrossPerPixel, l.v(t), sc - (1 - box.top()) * upPerPixel};
          const Point3 left{uc - (W + 6) * acrossPerPixel, l.v(t), sc + (1 + box.bottom()) * upPerPixel};
          return t >= l.cross[1] ? place(t, right, left, text, box, out) : place(t, left, right, text, box, out);
        }
        default:
          return place(t, {uc - (W + 6) * J, vc, l.s(t) - (H / 2 - 2) * L},
                       {uc + 6 * J, vc, l.s(t) - (H / 2 - 2) * L}, text, box, out);
      }
    };
    // Numbers along x stand side by side, those up z one above the other;
    // along the depth each step moves a number as far up as right, so that
    // either keeps them apart.
    const double stepPixels = view.scl[axis] / l.perPixel[axis];
    const double room = axis == 0   ? digit.width() + LabelSpace::sideGap
                        : axis == 2 ? digit.height() + LabelSpace::stackGap
                                    : std::min(digit.width() + LabelSpace::sideGap, digit.height() + LabelSpace::stackGap);
    auto from = [&](double k) {
      return everyKth<Placed>(view.min[axis], view.max[axis], view.scl[axis], k, pixels[axis], apart, placeNumber);
    };
    // Where numbers of this axis would touch those of an axis numbered
    // before, the number at the axes' crossing gives way, as the origin's
    // "0" of the 2D view does; where others still would, this axis's numbers
    // are spaced wider, by the first of the next few spacings that parts
    // them and still leaves two numbers, and only where none does, the
    // numbers in the way give way.
    auto yieldAtCrossing = [&](EveryKth<Placed> n) {
      std::vector<Placed> &v = n.numbers;
      v.erase(std::remove_if(v.begin(), v.end(),
                             [&](const Placed &p) {
                               return std::fabs(p.tick - l.cross[axis]) < 0.5 * l.perPixel[axis] &&
                                      !space.clear(reach(p.box));
                             }),
              v.end());
      return n;
    };
    auto parted = [&](const EveryKth<Placed> &n) {
      return std::all_of(n.numbers.begin(), n.numbers.end(),
                         [&](const Placed &p) { return space.clear(reach(p.box)); });
    };
    const EveryKth<Placed> first = from(room / stepPixels);
    EveryKth<Placed> numbers = yieldAtCrossing(first);
    if (!parted(numbers)) {
      constexpr int spacings = 8;
      EveryKth<Placed> wider = first;
      bool found = false;
      for (int i = 1; i < spacings && !found; ++i) {
        wider = from(std::max(wider.k + 1, std::ceil(first.k * (1 + i / 4.0))));
        EveryKth<Placed> settled = yieldAtCrossing(wider);
        if (settled.numbers.size() >= 2 && parted(settled)) {
          numbers = std::move(settled);
          found = true;
        }
      }
    }
    // Those that keep clear of the other axes' numbers, then taken together.
    std::vector<const Placed *> kept;
    for (const Placed &n : numbers.numbers)
      if (space.clear(reach(n.box))) kept.push_back(&n);
    for (const Placed *n : kept)
      if (space.claim(n->box))
        frame.parts.push_back({FramePart::Label, {n->at, {}, {}, {}}, QColor(Qt::black), 0.0, n->text, axis});
  }
  return frame;
}

void surfaceMaterial(const QColor &color, float rgba[4]) {
  rgba[0] = color.red() / 384.0f;
  rgba[1] = color.green() / 384.0f;
  rgba[2] = color.blue() / 384.0f;
  rgba[3] = 1.0f;
}

// GraphUI's 3D layout and trace cursor.

bool GraphUI::layout3D(int w, int h) {
  ++layoutSerial;
  widgetWidth = w;
  widgetHeight = h;
  SurfaceLayout l;
  if (!SurfaceLayout::make(view3D, w, h, &l)) return false;
  plotWidth = l.front;
  plotHeight = l.depth;
  for (int i = 0; i < 3; ++i) {
    perPixel3D[i] = l.perPixel[i];
    cross3D[i] = l.cross[i];
  }
  const QPoint ends[3] = {l.pixel(view3D.max[0], l.cross[1], l.cross[2]),
                          l.pixel(l.cross[0], view3D.max[1], l.cross[2]),
                          l.pixel(l.cross[0], l.cross[1], view3D.max[2])};
  for (int i = 0; i < 3; ++i) {
    axisEnds3D[2 * i] = ends[i].x();
    axisEnds3D[2 * i + 1] = ends[i].y();
  }
  return true;
}

QPoint GraphUI::project3D(double x, double y, double z) const {
  return SurfaceLayout::of(*this).windowAt(x, y, z).toPoint();
}

namespace {

// The trace cursor's walk over the floor grid of a layout: columns on the
// line y = 0 and rows on the line z = 0, each wrapping from one edge of the
// view to the other.
struct TraceWalk {
  const SurfaceLayout &l;

  double x(int *column) const {
    const int first = l.traceColumnOf(l.view.min[0]), last = l.traceColumnOf(l.view.max[0]);
    if (*column < first) *column = last;
    if (*column > last) *column = first;
    return std::clamp(l.traceX(*column), l.view.min[0], l.view.max[0]);
  }
  // Rows grow toward the front, where y is smaller.
  double y(int *row) const {
    const int back = l.traceRowOf(l.view.max[1]), front = l.traceRowOf(l.view.min[1]);
    if (*row < back) *row = front;
    if (*row > front) *row = back;
    return std::clamp(l.traceY(*row), l.view.min[1], l.view.max[1]);
  }
  bool inRange(double z) const { return z >= l.view.min[2] && z <= l.view.max[2]; }
};

bool traceable(const GraphUI &g) {
  return g.surface && g.plotWidth > 0 && g.plotHeight > 0 && viewIsDrawable(g.view3D);
}

}  // namespace

bool GraphUI::startTrace3D() {
  if (!traceable(*this)) return false;
  const SurfaceLayout l = SurfaceLayout::of(*this);
  const TraceWalk walk{l};
  traceColumn = l.traceColumnOf(cross3D[0]);
  traceRow = l.traceRowOf(cross3D[1]);
  double y = walk.y(&traceRow);
  for (int rows = 0; rows < l.depth; ++rows) {
    for (int columns = 0; columns < l.front; ++columns) {
      const double x = walk.x(&traceColumn);
      trace3D[0] = x;
      trace3D[1] = y;
      trace3D[2] = surface(x, y);
      if (walk.inRange(trace3D[2])) return true;
      traceColumn = addClamped(traceColumn, 1);
    }
    traceRow = addClamped(traceRow, -1);
    y = walk.y(&traceRow);
  }
  return false;
}

void GraphUI::moveTrace3D(int dx, int dy) {
  if (!traceable(*this)) return;
  const SurfaceLayout l = SurfaceLayout::of(*this);
  const TraceWalk walk{l};
  // A step of 0 tries the same point again, which gives the same value:
  // one try is enough.
  const int columnStep = stepSign(dx), rowStep = stepSign(dy);
  double x = trace3D[0];
  double y = trace3D[1];
  // After a new layout the cursor's column and row are found again from its
  // point, as in 2D (GraphUI::moveTrace).
  if (traceLayout != layoutSerial) {
    traceColumn = l.traceColumnOf(x);
    traceRow = l.traceRowOf(y);
  }
  traceColumn = addClamped(traceColumn, dx);
  for (int tries = 0; tries < l.front; ++tries) {
    x = walk.x(&traceColumn);
    trace3D[0] = x;
    trace3D[2] = surface(x, y);
    if (walk.inRange(trace3D[2]) || columnStep == 0) break;
    traceColumn = addClamped(traceColumn, columnStep);
  }
  traceRow = addClamped(traceRow, -dy);
  for (int tries = 0; tries < l.depth; ++tries) {
    y = walk.y(&traceRow);
    trace3D[1] = y;
    trace3D[2] = surface(x, y);
    if (walk.inRange(trace3D[2]) || rowStep == 0) break;
    traceRow = addClamped(traceRow, -rowStep);
  }
}

// The lines end where OpenGL puts their points, as the cursor stands.
void GraphUI::drawTraceLines3D(QPainter *painter) {
  const SurfaceLayout l = SurfaceLayout::of(*this);
  const double xt = trace3D[0], yt = trace3D[1], zt = trace3D[2];
  const double cx = cross3D[0], cy = cross3D[1], cz = cross3D[2];
  auto at = [&](double x, double y, double z) { return l.windowAt(x, y, z).toPoint(); };
  if (settings.x.trace) painter->drawLine(at(cx, yt, cz), at(xt, yt, cz));
  if (settings.y.trace) painter->drawLine(at(xt, cy, cz), at(xt, yt, cz));
  if (settings.z.trace) painter->drawLine(at(xt, yt, cz), at(xt, yt, zt));
}
