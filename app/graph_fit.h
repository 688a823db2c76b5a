// The ranges the main window gives the graph: the visible view from the
// user's range and the zoom level, and the automatic fitting of the user's
// range to the data (a curve's samples, a bar chart's values, a scatter
// plot's pairs). Plain functions over the range records, with no widget.
//
// The fitting changes the user's range itself, which the settings keep: a
// fit that could only give a range nothing can be drawn in (no finite data,
// one value of no width) leaves the range drawable instead.
#pragma once

#include <vector>

#include "graph/graphsettings.h"

// The visible width of every axis is the range's width times 2^zoom, about
// the range's centre; the scale stays the user's, except where a zoomed-in
// view holds none of its multiples: that view is numbered by the scale
// times 2^zoom. A view whose ends would meet (a range a few units of the
// least double wide, zoomed in) is the range's own.
void zoomedView(const GraphRange &range, int zoom, ViewRange2D &view);
void zoomedView(const GraphRange &range, int zoom, ViewRange3D &view);

// The y range from the samples of a curve taken over the x range: the
// smallest and the largest finite sample, with a y scale that keeps the
// ratio of scale to width of the x axis, rounded to the nearest 1, 2, 2.5
// or 5 x 10^n. False, and the range unchanged, when the samples span no
// range.
bool fitCurveRange(GraphRange &range, const std::vector<double> &samples);

// x from the first two distinct values (the bar width is their distance)
// to half a bar past the last (one value: from 0, or half a bar before it,
// to half a bar past it, with the old scale where that is at least a
// hundredth of the value, else a power of ten near the value), y from 0 to
// the largest count rounded up to
// a whole y scale, itself one of 1, 2, 5, 10, 20, 25, 50 ... . Values that
// are no finite numbers are not counted, as the chart does not draw them;
// without any, the range stays as it is. Values already finite and
// ascending (as the chart keeps them) are read as they are, not copied.
// False, and the range unchanged, when the values lie too far apart for any
// range the graph can draw (its ends and its width are doubles). stop, when
// given, is asked now and then whether to go on; once it says no, the fit
// ends with the range unchanged (and true).
bool fitBarRange(GraphRange &range, const std::vector<double> &values, bool (*stop)() = nullptr);

// x and y from the pairs, each widened to whole multiples of a scale of one
// tenth of its decade (at least of 10; for pairs far below 1 that would
// stand on one row, their own) times 1, 2, 5, 10, 20 ... . Point i is (xs[i], ys[i]); pairs[i] is false for an
// element of W that is no pair of numbers, which is drawn at (0, 0) but not
// fitted. Without a pair of finite numbers the range stays as it is. False,
// and the range unchanged, when an axis cannot be fitted to a range the
// graph can draw.
bool fitScatterRange(GraphRange &range, const std::vector<double> &xs, const std::vector<double> &ys,
                     const std::vector<bool> &pairs);
