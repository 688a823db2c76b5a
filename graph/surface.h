#pragma once
// The geometry of the 3D surface view, kept apart from OpenGL so that it can
// be checked without a display: the oblique layout for a widget size, the
// pixel projection used by the trace cursor's walk and the printed unit
// labels, the OpenGL projection used by the numbers and the cursor, the
// sampled surface as triangle strips with normals, and the frame (grid
// planes, axes, arrow heads, ticks and the places of the scale numbers).
//
// The view is cabinet-like: x runs to the right, y diagonally back and up,
// z straight up. Vertices handed to OpenGL are normalised so that the view
// box is the unit cube: u = (x - xmin)/(xmax - xmin), v and s likewise.

#include "graph/graphsettings.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

class QFontMetrics;
class GraphUI;

// The oblique view of a widget of width x height pixels.
struct SurfaceLayout {
  ViewRange3D view;
  int width = 0;
  int height = 0;
  int front = 0;  // width of the front face, w - depth
  int depth = 0;  // 2h/5: the back edge stands this far right of and above the front
  int rise = 0;   // 3h/5: the row of the back edge's floor
  double perPixel[3] = {1.0, 1.0, 1.0};  // value units per pixel along x, depth, up
  double cross[3] = {0.0, 0.0, 0.0};     // where the axes cross, clamped into the view

  // Fills out for the view and size; false when nothing can be drawn: a side
  // of 20 pixels or less, no room for the front face, the depth or the height,
  // or a view that cannot be stepped through.
  static bool make(const ViewRange3D &view, int w, int h, SurfaceLayout *out);
  // The layout a GraphUI holds after its last layout3D.
  static SurfaceLayout of(const GraphUI &graph);

  // The pixel (column, row) of a point, unrounded and truncated toward zero.
  // Values far outside the view give coordinates clamped to a range that
  // converts to int safely.
  double columnAt(double x, double y) const;
  double rowAt(double y, double z) const;
  QPoint pixel(double x, double y, double z) const;

  // Normalised coordinates.
  double u(double x) const { return (x - view.min[0]) / (view.max[0] - view.min[0]); }
  double v(double y) const { return (y - view.min[1]) / (view.max[1] - view.min[1]); }
  double s(double z) const { return (z - view.min[2]) / (view.max[2] - view.min[2]); }

  // The orthographic projection of the OpenGL view, in the coordinates of
  // its model matrix (x' = u + (depth/front) v, y' = 0.67 v + s, z' = -v):
  // the view box with a margin of whole pixels on every side, wide enough
  // for the axes, their arrow heads and ticks where they run along the box's
  // edges (a range that starts or ends at 0), and a far plane behind the
  // tip of the depth axis's arrow head.
  struct Projection {
    double left, right, bottom, top, far;
  };
  static constexpr int marginLeft = 6, marginRight = 14, marginBottom = 6, marginTop = 14;
  // Whether an axis ends where the others cross it (its view ends at 0 or
  // below it): its arrow head then stands further out by headGap pixels,
  // clear of the others' lines and heads, and the margins beside it grow
  // by as much.
  bool headOut(int axis) const { return cross[axis] == view.max[axis]; }
  static constexpr int headGap[3] = {10, 12, 10};
  Projection projection() const;
  // Where the OpenGL projection puts a normalised point in the picture, from
  // its top-left corner. It differs from pixel() by the projection's margins.
  QPointF window(double u, double v, double s) const;
  // The same for a point in value units, clamped like pixel() (not a number
  // gives the lower limit): where the trace cursor and its lines are drawn.
  QPointF windowAt(double x, double y, double z) const;

  // The trace cursor's pixel column on the floor line y = 0 and its row on
  // the line z = 0, and back.
  int traceColumnOf(double x) const;
  int traceRowOf(double y) const;
  double traceX(int column) const;
  double traceY(int row) const;
};

// Sampling steps in pixels: rows at most 4 pixels apart and columns at most
// 8, coarser while the widget is being resized, after the time of the last
// full drawing. Each axis is cut into equal steps no longer than these, so
// that the samples reach both edges of the view.
struct SurfaceSteps {
  double grid = 4.0;    // along the depth
  double sample = 8.0;  // along x
};
SurfaceSteps surfaceSteps(bool resizing, int drawTime);

struct SurfaceVertex {
  double u, v, s;     // normalised, s clamped to [-100, 100]
  double nx, ny, nz;  // the vertex normal
};
using SurfaceStrip = std::vector<SurfaceVertex>;

// One surface: rows of samples from one row beyond ymax down to one beyond
// ymin, columns from one beyond xmin to one beyond xmax; the strips join
// neighbouring rows of the interior samples, which run from edge to edge of
// the view. A strip is cut where a sample
// is not a number, leaving out the triangles that touch it.
struct SurfaceMesh {
  int rows = 0;
  int columns = 0;
  std::vector<SurfaceStrip> strips;
};

using SurfaceFunction = std::function<double(double x, double y)>;

// Samples f over the layout. With smooth set a vertex normal is the mean
// direction of the unit normals of the cells around it, taken in the view
// box (u, v, s) in which the surface is drawn; otherwise every vertex has the
// normal (-1, -1, -1), giving one shade per facing.
SurfaceMesh sampleSurface(const SurfaceLayout &layout, const SurfaceFunction &f,
                          const SurfaceSteps &steps, bool smooth);

struct Point3 {
  double x, y, z;
};

// One element of the frame, in normalised coordinates, in drawing order.
struct FramePart {
  enum Kind { Line, Head, Label };
  Kind kind;
  Point3 p[4];     // Line: p[0]-p[1]; Head: a filled quadrilateral; Label: p[0]
  QColor color;    // Line and Head
  double width;    // Line
  QString text;    // Label: its text, drawn with its baseline at p[0]
  int axis = -1;   // Label: the axis it numbers, 0 to 2
};

struct SurfaceFrame {
  std::vector<FramePart> parts;
  bool axisShown[3] = {false, false, false};
};

// The grid planes of the axes whose grid is on, then each axis whose axis
// flag is on with its arrow head and, with its numbers on, its ticks and
// labels. Labels are placed after their size in the given font metrics.
SurfaceFrame surfaceFrame(const SurfaceLayout &layout, const GraphSettings &settings,
                          const QFontMetrics &metrics);

// The material colour of a surface: a third darker than the table colour,
// so that the light brings it back.
void surfaceMaterial(const QColor &color, float rgba[4]);
