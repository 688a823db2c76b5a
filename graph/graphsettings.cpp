// Defaults of the graph settings, the colour table and the view checks.

#include "graph/graphsettings.h"

#include <cmath>

// Entries are picked by the settings' colour fields through clampColorIndex; the defaults pick 0
// for curves, 8 for charts and 7 for every axis grid.
const std::array<QColor, curveColorCount> curveColors = {
    QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(0, 0, 255),
    QColor(0, 255, 255),   QColor(255, 0, 255),   QColor(255, 255, 0),
    QColor(255, 255, 255), QColor(192, 192, 192), QColor(128, 0, 0),
    QColor(0, 128, 0),     QColor(0, 0, 128),     QColor(0, 128, 128),
    QColor(128, 0, 128),   QColor(128, 128, 0),   QColor(128, 128, 128),
    QColor(0, 0, 0),
};

bool graphResizing = false;

// Out-of-range indices snap to the nearer end, so -3 gives 0 and 20 gives 15, and a bad stored
// setting still names a colour.
int clampColorIndex(int index) {
  if (index < 0) return 0;
  if (index >= curveColorCount) return curveColorCount - 1;
  return index;
}

QColor curveColor(int index) { return curveColors[clampColorIndex(index)]; }

GraphSettings::GraphSettings()
    : header(true),
      legend(true),
      title_font("Arial", 16, 75),
      unit_font("Arial", 8, 75),
      scale_font("Arial", 8),
      scientific_color(0),
      statistic_color(8),
      precision(10),
      title("<Untitled>"),
      grid(false),
      lightning(true),
      adjust(true),
      rescale(true) {
  title_font.setUnderline(true);
  report1.width = 500;
  report1.height = 250;
  report2.width = 480;
  report2.height = 240;
  report2.left = report2.right = report2.top = report2.bottom = 96;
  report2.hcenter = report2.vcenter = true;
  x.unit = "X";
  y.unit = "Y";
  z.unit = "Z";
  // Only z differs from the AxisSettings defaults: its plane grid is on and its trace line off.
  z.grid = true;
  z.trace = false;
}

namespace {

// The difference is checked too, because min = -1e308 and max = 1e308 are each finite but their
// span overflows to infinity; scl > 0 rules out a step that never advances.
bool axisIsDrawable(double min, double max, double scl) {
  return std::isfinite(min) && std::isfinite(max) && std::isfinite(scl) &&
         std::isfinite(max - min) && min < max && scl > 0;
}

}  // namespace

bool viewIsDrawable(const ViewRange2D &view) {
  for (int i = 0; i < 2; ++i)
    if (!axisIsDrawable(view.min[i], view.max[i], view.scl[i])) return false;
  return true;
}

bool viewIsDrawable(const ViewRange3D &view) {
  for (int i = 0; i < 3; ++i)
    if (!axisIsDrawable(view.min[i], view.max[i], view.scl[i])) return false;
  return true;
}
