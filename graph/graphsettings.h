#pragma once
// The graph views' persistent settings, the ranges they draw, the 16-colour
// table and the process-wide switches shared by the 2D and 3D views.
//
// The controller writes these records directly; the drawing code only reads
// them. Nothing here depends on a widget.

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

// y = f(x) and z = f(x, y), sampled by the views. They may return any double,
// NaN and infinities included.
using CurveCallback = double (*)(double x);
using SurfaceCallback = double (*)(double x, double y);

// The user's ranges, indexed x, y, z. `scl` is the spacing of grid lines,
// ticks and scale numbers along that axis.
struct GraphRange {
  double min[3] = {-100.0, -100.0, -100.0};
  double max[3] = {100.0, 100.0, 100.0};
  double scl[3] = {25.0, 25.0, 25.0};
};

// The ranges actually drawn after zooming and rescaling. The drawing code
// checks them before use (see viewIsDrawable) and draws nothing for a view
// it cannot step through.
struct ViewRange2D {
  double min[2] = {-100.0, -100.0};
  double max[2] = {100.0, 100.0};
  double scl[2] = {25.0, 25.0};
};

struct ViewRange3D {
  double min[3] = {-100.0, -100.0, -100.0};
  double max[3] = {100.0, 100.0, 100.0};
  double scl[3] = {25.0, 25.0, 25.0};
};

// Size and placement of the exported picture (`report1`, screen pixels) or
// of the printout (`report2`, printer dots). The renderer uses only width and
// height; margins and centring place the picture on the page.
struct PageLayout {
  bool hcenter = false;
  bool vcenter = false;
  double width = 0.0;
  double height = 0.0;
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
};

// One per axis, x, y and z in that order.
struct AxisSettings {
  int color = 7;        // curveColors index of this axis's grid lines
  QString unit;         // drawn at the axis end of a printed graph
  bool axis = true;     // draw the axis even when 0 lies outside the view
  bool numbers = true;  // scale numbers
  bool grid = false;    // grid of the plane perpendicular to this axis
  bool trace = true;    // the trace cursor's line along this axis
};

struct GraphSettings {
  GraphSettings();

  GraphRange range;
  bool header;
  bool legend;
  QFont title_font;
  QFont unit_font;
  QFont scale_font;
  PageLayout report1;
  PageLayout report2;
  int scientific_color;  // curves and surfaces
  int statistic_color;   // bars and scatter points
  int precision;         // kept for the settings store; no drawing reads it
  QString title;
  bool grid;             // kept for the settings store; no drawing reads it
  bool lightning;        // smooth vertex normals on the 3D surface
  bool adjust;           // fit the ranges to the data of a chart
  bool rescale;          // fit the y range before plotting y(x)
  AxisSettings x;
  AxisSettings y;
  AxisSettings z;
};

constexpr int curveColorCount = 16;

// The colours offered for curves, charts and grids, fully opaque.
extern const std::array<QColor, curveColorCount> curveColors;

// An index clamped into the table: settings can hold anything.
int clampColorIndex(int index);
QColor curveColor(int index);

// Set by the controller around the immediate redraw after a resize: the views
// then sample coarsely and keep the time of their last full-quality drawing.
extern bool graphResizing;

// True when every axis of the view has finite ends, min < max and a positive
// finite scale: the only views the drawing loops can step through.
bool viewIsDrawable(const ViewRange2D &view);
bool viewIsDrawable(const ViewRange3D &view);
