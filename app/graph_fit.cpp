// The view ranges and the fitting of the user's range to a graph's data.
#include "app/graph_fit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

template <class View>
void zoomAxes(const GraphRange &range, int zoom, View &view, int axes)
{
    const double factor = std::ldexp(1.0, zoom);
    const double largest = std::numeric_limits<double>::max();
    for (int i = 0; i < axes; ++i) {
        const double min = range.min[i], max = range.max[i];
        const double r = max - min;
        const double d = (r - factor * r) / 2;
        view.min[i] = min + d;
        view.max[i] = max - d;
        view.scl[i] = range.scl[i];
        // A range or a zoomed view wider than the largest double (a range
        // kept from before, a zoom out of a very wide one) is worked out in
        // halves about its centre, and the view is no wider than the
        // largest double: its width is a double when it is drawn.
        const bool drawable =
            std::isfinite(view.min[i]) && std::isfinite(view.max[i]) && std::isfinite(view.max[i] - view.min[i]);
        if (!drawable && std::isfinite(min) && std::isfinite(max) && min < max) {
            const double centre = min / 2 + max / 2;
            const double half = std::min(factor * (max / 2 - min / 2), largest / 2);
            view.min[i] = std::max(centre - half, -largest);
            view.max[i] = std::min(centre + half, largest);
        }
        // Zoomed in, a view can fall between two multiples of the range's
        // scale (0 .. 3e-302 numbered every 3e-302, at 400 %): its axes
        // then had no number and no grid line. Such a view is numbered by
        // the scale zoomed with it.
        const double zoomedScale = range.scl[i] * factor;
        if (zoom < 0 && zoomedScale > 0 && std::floor(view.max[i] / range.scl[i]) < std::ceil(view.min[i] / range.scl[i]))
            view.scl[i] = zoomedScale;
        // A zoom into a range a few units of the least double wide has ends
        // that meet, a view of no width: the range's own instead, the
        // narrowest view that draws there.
        if (!(view.min[i] < view.max[i]) && std::isfinite(min) && std::isfinite(max) && min < max) {
            view.min[i] = min;
            view.max[i] = max;
        }
    }
}

bool finite(double a, double b, double c)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// An axis the graph can draw: finite ends in order, a finite width between
// them and a positive finite scale.
bool drawableAxis(double min, double max, double scl)
{
    return finite(min, max, scl) && std::isfinite(max - min) && min < max && scl > 0;
}

// An end of a fitted axis that a margin or a whole step carried past the
// largest double stops at it: data next to the largest double are still
// drawn, short of the margin the fit would give them. Only data that lie
// more than the largest double apart fit no range at all.
double clampedEnd(double end)
{
    const double largest = std::numeric_limits<double>::max();
    return std::isinf(end) ? std::copysign(largest, end) : end;
}

// The round step (1, 2, 2.5 or 5 x 10^n) nearest to a fitted one, on a
// logarithmic scale, so that a fitted axis is numbered 0.05 0.1 0.15 or
// 5e+07 1e+08, not every 4.85e7; `whole` keeps to whole numbers (counts of
// a bar chart: 1, 2, 5, 10, 20, 25 ...) and takes the least at least the
// step. A step that is no positive finite number is left as it is.
double roundStep(double step, bool whole = false)
{
    if (!(step > 0) || !std::isfinite(step))
        return step;
    const int decade = static_cast<int>(std::floor(std::log10(step)));
    double best = step;
    double bestDistance = INFINITY;
    for (int e = decade - 1; e <= decade + 1; ++e) {
        const double power = e < 0 ? 1 / std::pow(10.0, -e) : std::pow(10.0, e);
        for (const double c : {1.0, 2.0, 2.5, 5.0}) {
            const double v = c * power;
            if (!std::isfinite(v) || !(v > 0))
                continue;
            if (whole && (v < 1 || v != std::floor(v) || v < step))
                continue;
            const double distance = whole ? v - step : std::fabs(std::log(v / step));
            if (distance < bestDistance) {
                best = v;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// 10^e for a whole e, the negative powers as the inverse of the exact
// positive ones while that is a normal double.
double powerOfTen(double e)
{
    return e < 0 && e > -308 ? 1 / std::pow(10.0, -e) : std::pow(10.0, e);
}

// The ends and scale of a scatter plot's axis from the decade e: a scale
// of one tenth of the decade times the span in whole decades rounded up to
// 1, 2, 5, 10 or 20, and the ends on multiples of it.
void roundedScatterAxis(double min, double max, double e, double *lowOut, double *highOut, double *stepOut)
{
    const double unit = powerOfTen(e - 1);
    const double decade = powerOfTen(e);
    double step = unit * roundStep(std::ceil((max - min) / decade), true);
    // Pairs that all share the value span nothing; one unit still shows them.
    if (!(step > 0))
        step = unit;
    double low = std::floor(min / step) * step;
    double high = std::ceil(max / step) * step;
    if (!(low < high)) {
        low -= step;
        high += step;
    }
    if (std::isfinite(min) && std::isfinite(max)) {
        low = clampedEnd(low);
        high = clampedEnd(high);
        // Whole steps on both sides can widen a span the data leave
        // finite past the largest double: the data's own ends instead.
        if (!std::isfinite(high - low) && min < max) {
            low = min;
            high = max;
        }
    }
    *lowOut = low;
    *highOut = high;
    *stepOut = step;
}

// One axis of a scatter plot: a scale of one tenth of the decade of the
// largest value (at least of 10), times the span in whole decades rounded up
// to 1, 2, 5, 10 or 20, and the ends on multiples of it, into axis i of the
// range; the axis is left as it was, and the answer is false, when no axis
// the graph can draw comes of it.
bool roundScatterAxis(double min, double max, GraphRange &range, int i)
{
    // The decade of a largest value that is 0 or negative has no logarithm;
    // it counts as below 1, like every small one.
    double e = max > 0 ? std::floor(std::log10(max)) : 1.0;
    const bool raised = e < 1;
    if (e < 1)
        e = 1;
    double low, high, step;
    roundedScatterAxis(min, max, e, &low, &high, &step);
    // Values all far below 1 (1e-320 to 3e-320) on an axis of 0 .. 1 stand
    // on one row: they are numbered on their own decade instead, where the
    // axis shows them apart.
    const double span = max - min;
    if (raised && span > 0 && (high - low) / 100 > span) {
        double tinyLow, tinyHigh, tinyStep;
        const double decade = std::floor(std::log10(std::max(std::fabs(min), std::fabs(max))));
        roundedScatterAxis(min, max, decade, &tinyLow, &tinyHigh, &tinyStep);
        if (drawableAxis(tinyLow, tinyHigh, tinyStep) && (tinyHigh - tinyLow) / 100 <= span) {
            low = tinyLow;
            high = tinyHigh;
            step = tinyStep;
        }
    }
    if (!drawableAxis(low, high, step))
        return false;
    range.min[i] = low;
    range.max[i] = high;
    range.scl[i] = step;
    return true;
}

}  // namespace

void zoomedView(const GraphRange &range, int zoom, ViewRange2D &view)
{
    zoomAxes(range, zoom, view, 2);
}

void zoomedView(const GraphRange &range, int zoom, ViewRange3D &view)
{
    zoomAxes(range, zoom, view, 3);
}

bool fitCurveRange(GraphRange &range, const std::vector<double> &samples)
{
    // Infinite samples are gaps like NaN: a range reaching to infinity could
    // not be drawn, and the settings would keep it.
    bool any = false;
    double smallest = 0;
    double largest = 0;
    for (double v : samples) {
        if (!std::isfinite(v))
            continue;
        if (!any) {
            smallest = largest = v;
            any = true;
        }
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    if (!any || !(smallest < largest))
        return false;
    const double scale = roundStep((largest - smallest) / (range.max[0] - range.min[0]) * range.scl[0]);
    if (!finite(largest - smallest, scale, 0) || !(scale > 0))
        return false;
    range.min[1] = smallest;
    range.max[1] = largest;
    range.scl[1] = scale;
    return true;
}

bool fitBarRange(GraphRange &range, const std::vector<double> &given, bool (*stop)())
{
    // Ten million values take tens of milliseconds a pass: every pass asks
    // between pieces whether to go on, and a stopped fit changes nothing.
    const std::size_t piece = 1 << 16;
    const auto stopped = [stop](std::size_t i) { return stop && i % piece == 0 && i > 0 && stop(); };
    bool ready = true;
    for (std::size_t i = 0; i < given.size() && ready; ++i) {
        if (stopped(i))
            return true;
        ready = std::isfinite(given[i]) && (i == 0 || !(given[i] < given[i - 1]));
    }
    std::vector<double> made;
    if (!ready) {
        made.reserve(given.size());
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (stopped(i))
                return true;
            if (std::isfinite(given[i]))
                made.push_back(given[i]);
        }
        // The sort leaves by an exception of its own when told to stop.
        struct Stopped {};
        std::size_t comparisons = 0;
        try {
            std::sort(made.begin(), made.end(), [&](double a, double b) {
                if (stopped(++comparisons))
                    throw Stopped();
                return a < b;
            });
        } catch (const Stopped &) {
            return true;
        }
    }
    const std::vector<double> &values = ready ? given : made;
    if (values.empty())
        return true;

    GraphRange fitted = range;
    fitted.min[0] = fitted.max[0] = fitted.min[1] = fitted.max[1] = 0;
    double &minX = fitted.min[0], &maxX = fitted.max[0], &sclX = fitted.scl[0];
    double &maxY = fitted.max[1], &sclY = fitted.scl[1];
    bool singleRun = true;
    std::size_t asked = 0;
    for (std::size_t i = 0; i < values.size();) {
        const double t = values[i];
        std::size_t next = i;
        while (next < values.size() && values[next] == t)
            ++next;
        if (next - asked >= piece) {
            asked = next;
            if (stopped(piece))
                return true;
        }
        const double count = static_cast<double>(next - i);
        if (i == 0 && next < values.size()) {
            const double width = std::fabs(values[next] - t);
            minX = t - width / 2;
            sclX = width;
            singleRun = false;
        }
        maxX = std::max(maxX, t + sclX) - sclX / 2;
        maxY = std::max(maxY, count);
        i = next;
    }
    // One value: from 0 to half a bar beyond it, and half a bar before it
    // where it lies near 0 or below, so that its bar stands whole in the
    // view (0 and -3 stood on the range's edge or left of it).
    if (singleRun) {
        const double t = values.front();
        // The bar is as wide as the old scale says, unless it would not
        // show next to the value's distance from 0 (a scale of 1e-6 kept
        // from the chart before, and the value -3): then a power of ten
        // near the value, or the value's size where that is no double.
        if (!(sclX > 0) || !std::isfinite(sclX) || sclX < std::fabs(t) / 100) {
            const double power = std::pow(10.0, std::floor(std::log10(std::fabs(t))));
            sclX = t == 0 ? 1.0 : power > 0 && power <= std::fabs(t) ? power : std::fabs(t);
        }
        minX = std::min(0.0, t - sclX / 2);
        maxX = std::max(0.0, t + sclX / 2);
    }
    if (std::isfinite(sclX)) {
        minX = clampedEnd(minX);
        maxX = clampedEnd(maxX);
        // Half a bar beyond each end can widen a span the values leave
        // finite past the largest double: the values' own ends instead.
        if (!std::isfinite(maxX - minX) && !singleRun) {
            minX = values.front();
            maxX = values.back();
        }
    }
    // Values a few units of the least double apart give a width whose
    // inverse overflows: the ratio of the two widths instead.
    double perStep = maxY / (maxX - minX) * sclX;
    if (!std::isfinite(perStep))
        perStep = maxY * (sclX / (maxX - minX));
    sclY = roundStep(std::ceil(perStep), true);
    maxY = std::ceil(maxY / sclY) * sclY;

    for (int i = 0; i < 2; ++i)
        if (!drawableAxis(fitted.min[i], fitted.max[i], fitted.scl[i]))
            return false;
    range = fitted;
    return true;
}

bool fitScatterRange(GraphRange &range, const std::vector<double> &xs, const std::vector<double> &ys,
                     const std::vector<bool> &pairs)
{
    // The pairs alone, from the first that counts: the old range kept in
    // the fit where the first pair was undefined.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    const std::size_t size = std::min({xs.size(), ys.size(), pairs.size()});
    for (std::size_t i = 0; i < size; ++i) {
        const double x = xs[i], y = ys[i];
        // A pair with a coordinate that is no finite number is drawn nowhere.
        if (!pairs[i] || !std::isfinite(x) || !std::isfinite(y))
            continue;
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            continue;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (!any)
        return true;
    // Both axes or neither: a refused fit leaves the range as it was.
    GraphRange fitted = range;
    if (!roundScatterAxis(minX, maxX, fitted, 0) || !roundScatterAxis(minY, maxY, fitted, 1))
        return false;
    range = fitted;
    return true;
}
