#pragma once
// What the curve drawing keeps while it draws the curves of one series: the
// x and pixel column of every sample, which depend only on the layout and
// are therefore worked out once for all the curves, the lines the earlier
// curves drew (see LineSet), the samples taken before the drawing, and the
// buffers that each curve reuses.

#include "graph/graphui.h"
#include "graph/lineset.h"

#include <QLine>

#include <climits>
#include <cstddef>
#include <vector>

struct SeriesDrawing {
  // The sample grid of one layout: x[i] = min(xmin + i * dx, xmax) for
  // i = 0 .. steps, and column[i] its column in the device pixels of a
  // picture of `scale` device pixels per pixel, i sampling steps right of
  // the plot's left edge (not the column x maps to, which rounding may put
  // one before). `exact` counts the leading
  // samples that the maximum did not cut short, which lie exactly at
  // xmin + i * dx.
  struct Grid {
    double xmin = 0, xmax = 0, dx = 0, perPixel = 0, scale = 1;
    int steps = -1;
    std::size_t exact = 0;
    std::vector<double> x;
    std::vector<int> column;

    bool fits(double xmin_, double xmax_, double dx_, double perPixel_, int steps_, double scale_) const {
      return steps == steps_ && xmin == xmin_ && xmax == xmax_ && dx == dx_ && perPixel == perPixel_ &&
             scale == scale_;
    }
  };

  // The next curve draws over a fresh picture.
  void restart() {
    drawn = LineSet();
    previousRows.clear();
  }

  Grid grid;
  LineSet drawn;
  KeptCurveSamples kept;
  std::size_t curve = 0;  // the index of the curve being drawn
  std::vector<QLine> lines;
  std::vector<double> samples;  // where they are not all kept
  // The pixel row of each sample of the curve being drawn and of the one
  // before it on the same grid, or `outside` where the sample is not in the
  // view. A line between two samples whose rows are those of the previous
  // curve is one that curve drew or found drawn: neighbouring curves of a
  // long vector share most of their lines, and this finds them without a
  // look into the line set.
  static constexpr int outside = INT_MIN;
  std::vector<int> rows;
  std::vector<int> previousRows;
};
