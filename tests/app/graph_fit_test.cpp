// The ranges the graph is drawn in: the zoomed view and the fitting of the
// user's range to a curve, a bar chart and a scatter plot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/graph_fit.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

GraphRange rangeOf(double minX, double maxX, double sclX, double minY = -100, double maxY = 100,
                   double sclY = 25)
{
    GraphRange r;
    r.min[0] = minX;
    r.max[0] = maxX;
    r.scl[0] = sclX;
    r.min[1] = minY;
    r.max[1] = maxY;
    r.scl[1] = sclY;
    return r;
}

void expectAxis(const GraphRange &r, int axis, double min, double max, double scl, const char *name)
{
    EXPECT_DOUBLE_EQ(r.min[axis], min) << name << " axis " << axis;
    EXPECT_DOUBLE_EQ(r.max[axis], max) << name << " axis " << axis;
    EXPECT_DOUBLE_EQ(r.scl[axis], scl) << name << " axis " << axis;
}

TEST(GraphFit, ZoomKeepsTheCentreAndTheScale)
{
    struct Case {
        int zoom;
        double min, max;  // of the range 0 .. 10
    } cases[] = {{2, -15, 25}, {1, -5, 15}, {0, 0, 10}, {-1, 2.5, 7.5}, {-2, 3.75, 6.25}};
    for (const Case &c : cases) {
        ViewRange3D view;
        GraphRange range = rangeOf(0, 10, 2, 0, 10, 3);
        range.min[2] = 0;
        range.max[2] = 10;
        range.scl[2] = 4;
        zoomedView(range, c.zoom, view);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_DOUBLE_EQ(view.min[axis], c.min) << c.zoom;
            EXPECT_DOUBLE_EQ(view.max[axis], c.max) << c.zoom;
        }
        EXPECT_EQ(view.scl[0], 2);
        EXPECT_EQ(view.scl[1], 3);
        EXPECT_EQ(view.scl[2], 4);
    }
    // 25 % of the default range.
    ViewRange2D view;
    zoomedView(GraphRange(), 2, view);
    EXPECT_EQ(view.min[0], -400);
    EXPECT_EQ(view.max[1], 400);
}

// A range, or a zoomed view, wider than the largest double is worked out
// about its centre in halves, and the view is at most the largest double
// wide: -1e308 .. 1e308 (kept from before) gave a view of NaN, drawn as
// nothing.
TEST(GraphFit, ViewsWiderThanTheLargestDoubleAreDrawable)
{
    const double largest = std::numeric_limits<double>::max();
    struct Case {
        const char *name;
        double min, max;
        int zoom;
        double viewMin, viewMax;
    } cases[] = {
        {"zoomed in, exactly", -1e308, 1e308, -2, -2.5e307, 2.5e307},
        {"as it is, cut to the widest", -1e308, 1e308, 0, -largest / 2, largest / 2},
        {"zoomed out", -5e307, 5e307, 2, -largest / 2, largest / 2},
        {"off centre, cut at the top", 1e308, 1.7e308, 2, (1e308 / 2 + 1.7e308 / 2) - largest / 2, largest},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GraphRange r = rangeOf(c.min, c.max, 1e307);
        ViewRange2D view;
        zoomedView(r, c.zoom, view);
        EXPECT_TRUE(std::isfinite(view.max[0] - view.min[0]));
        EXPECT_LT(view.min[0], view.max[0]);
        EXPECT_EQ(view.min[0], c.viewMin);
        EXPECT_EQ(view.max[0], c.viewMax);
        EXPECT_EQ(view.scl[0], 1e307);
    }
}

TEST(GraphFit, CurveTakesTheFiniteSamples)
{
    struct Case {
        const char *name;
        std::vector<double> samples;
        bool fitted;
        double min, max, scl;
    } cases[] = {
        {"gaps first and between", {nan, 3, -1, nan, 2}, true, -1, 3, 4.0 / 200 * 25},
        // 0.125 is numbered on the nearest round step.
        {"infinite samples are gaps", {inf, 1, -inf, 2}, true, 1, 2, 0.1},
        // exp(X) over 0..20 spans 4.85e8: numbered every 5e7, not 6.06e7.
        {"a round step", {1, 4.85165195e8}, true, 1, 4.85165195e8, 5e7},
        {"all gaps", {nan, nan}, false, -100, 100, 25},
        {"one value is no range", {2, 2, nan, 2}, false, -100, 100, 25},
        {"no samples", {}, false, -100, 100, 25},
    };
    for (const Case &c : cases) {
        GraphRange r = rangeOf(-100, 100, 25);
        EXPECT_EQ(fitCurveRange(r, c.samples), c.fitted) << c.name;
        expectAxis(r, 1, c.min, c.max, c.scl, c.name);
        expectAxis(r, 0, -100, 100, 25, c.name);
    }
}

TEST(GraphFit, BarChartFromRunsOfValues)
{
    struct Case {
        const char *name;
        std::vector<double> values;
        double minX, maxX, sclX, maxY, sclY;
    } cases[] = {
        {"runs of equal values", {1, 2, 2, 3}, 0.5, 3.5, 1, 2, 1},
        {"unsorted", {3, 2, 1, 2}, 0.5, 3.5, 1, 2, 1},
        {"negative values", {-10, -5}, -12.5, -2.5, 5, 1, 1},
        // One value keeps the scale, and the range holds its whole bar and
        // 0: 0 .. 17.5 cut the bar of 5, and the bar of 0 (0 .. 12.5) or of
        // -3 (0 .. 9.5) stood on the range's edge or left of it.
        {"one value keeps the scale", {5, 5}, -7.5, 17.5, 25, 2, 2},
        {"one value 0", {0}, -12.5, 12.5, 25, 1, 1},
        {"one value just below 0", {-3}, -15.5, 9.5, 25, 1, 1},
        {"one value far from 0", {50}, 0, 62.5, 25, 1, 1},
        {"one negative value", {-50}, -62.5, 0, 25, 1, 1},
        // Values a few units of the least double apart: the inverse of their
        // width overflows, the ratio of the widths does not.
        {"values next to 0", {2.5e-320, 5e-320}, 1.25e-320, 6.25e-320, 2.5e-320, 1, 1},
        {"values about 0", {-1e-320, 1e-320}, -2e-320, 2e-320, 2e-320, 1, 1},
        {"values below the least normal", {1e-310, 2e-310}, 5e-311, 2.5e-310, 1e-310, 1, 1},
        {"values that are no numbers", {nan, 1, inf, 3}, 0, 4, 2, 1, 1},
    };
    for (const Case &c : cases) {
        GraphRange r = rangeOf(-100, 100, 25);
        EXPECT_TRUE(fitBarRange(r, c.values)) << c.name;
        expectAxis(r, 0, c.minX, c.maxX, c.sclX, c.name);
        expectAxis(r, 1, 0, c.maxY, c.sclY, c.name);
        EXPECT_LT(r.min[0], r.max[0]) << c.name;
    }
    for (const std::vector<double> &nothing : {std::vector<double>{}, std::vector<double>{nan, -inf}}) {
        GraphRange r = rangeOf(-100, 100, 25);
        EXPECT_TRUE(fitBarRange(r, nothing));
        expectAxis(r, 0, -100, 100, 25, "nothing to chart");
        expectAxis(r, 1, -100, 100, 25, "nothing to chart");
    }
}

TEST(GraphFit, ScatterPlotOnDecadeSteps)
{
    struct Point {
        double x, y;
        bool pair;
    };
    struct Case {
        const char *name;
        std::vector<Point> points;
        double minX, maxX, sclX, minY, maxY, sclY;
    } cases[] = {
        // Three and four tenths of a decade are numbered by five.
        {"two pairs", {{0, 0, true}, {250, 40, true}}, 0, 250, 50, 0, 40, 5},
        // Not counted, though drawn at (0, 0); nor is the old range, which
        // an undefined first pair let into the fit.
        {"first element no pair", {{0, 0, false}, {250, 40, true}}, 240, 260, 10, 39, 41, 1},
        {"first pair undefined", {{nan, 1, true}, {5, 2, true}, {6, 3, true}}, 5, 6, 1, 2, 3, 1},
        {"later element no pair", {{10, 10, true}, {0, 0, false}, {30, 20, true}}, 10, 30, 2, 10, 20, 1},
        {"one shared x", {{5, 1, true}, {5, 2, true}}, 4, 6, 1, 1, 2, 1},
        {"negative largest values", {{-250, -40, true}, {-10, -5, true}}, -250, 0, 25, -40, -5, 5},
        {"a pair that is no number", {{1, 1, true}, {nan, 5, true}, {2, 2, true}}, 1, 2, 1, 1, 2, 1},
    };
    for (const Case &c : cases) {
        std::vector<double> xs, ys;
        std::vector<bool> pairs;
        for (const Point &p : c.points) {
            xs.push_back(p.x);
            ys.push_back(p.y);
            pairs.push_back(p.pair);
        }
        GraphRange r = rangeOf(-100, 100, 25);
        EXPECT_TRUE(fitScatterRange(r, xs, ys, pairs)) << c.name;
        expectAxis(r, 0, c.minX, c.maxX, c.sclX, c.name);
        expectAxis(r, 1, c.minY, c.maxY, c.sclY, c.name);
    }
}

// Data that only a range wider than the largest double could hold: false,
// and the axis as it was (the other axis of a scatter plot still fitted).
TEST(GraphFit, DataTooFarApartLeaveTheAxis)
{
    const double largest = std::numeric_limits<double>::max();
    GraphRange bars = rangeOf(-100, 100, 25);
    EXPECT_FALSE(fitBarRange(bars, {-1e308, 1e308}));
    expectAxis(bars, 0, -100, 100, 25, "bars");
    expectAxis(bars, 1, -100, 100, 25, "bars");

    // A refused scatter fit changes neither axis (x was fitted all the same).
    GraphRange points = rangeOf(-100, 100, 25);
    EXPECT_FALSE(fitScatterRange(points, {1, 2}, {-1e308, 1e308}, {true, true}));
    expectAxis(points, 0, -100, 100, 25, "points");
    expectAxis(points, 1, -100, 100, 25, "points");
    EXPECT_FALSE(fitScatterRange(points, {-9e307, 9e307}, {1, 2}, {true, true}));
    expectAxis(points, 0, -100, 100, 25, "points 1.8e308 apart");
    expectAxis(points, 1, -100, 100, 25, "points 1.8e308 apart");
    // Nothing to fit: the range stays.
    EXPECT_TRUE(fitScatterRange(points, {nan, 1}, {1, inf}, {true, true}));
    expectAxis(points, 0, -100, 100, 25, "no pair of numbers");
    expectAxis(points, 1, -100, 100, 25, "no pair of numbers");

    // An end that a margin or a step would carry past the largest double
    // stops at it; where both would, the data's own ends are the range.
    GraphRange edge = rangeOf(-100, 100, 25);
    EXPECT_TRUE(fitBarRange(edge, {-1.7e308, -1e308}));
    const double width = -1e308 - -1.7e308;
    expectAxis(edge, 0, -largest, (-1e308 + width) - width / 2, width, "bars next to the largest");
    EXPECT_TRUE(fitBarRange(edge, {-8e307, 8e307}));
    expectAxis(edge, 0, -8e307, 8e307, 1.6e308, "bars whose margins pass it");
    EXPECT_TRUE(fitScatterRange(edge, {1, 2}, {5, largest}, {true, true}));
    expectAxis(edge, 1, 0, largest, 2e307, "points next to the largest");
    EXPECT_TRUE(fitScatterRange(edge, {1, 2}, {-5, largest}, {true, true}));
    expectAxis(edge, 1, -5, largest, 2e307, "points whose steps pass it");
}

}  // namespace

// Ten million values take tens of milliseconds a pass: the bar chart's fit
// asks its stop between pieces of every pass (the check of the order, the
// copy of values not yet in order, its sort, the runs), and a fit told to
// stop leaves the range as it was.
namespace barfit {
int asks = 0;
int stopAt = 0;
bool stop()
{
    return ++asks == stopAt;
}
}  // namespace barfit

TEST(GraphFit, BarFitAsksToGoOnAndStopsWithTheRangeAsItWas)
{
    const std::size_t count = 1 << 20;
    std::vector<double> sorted(count), unsorted(count);
    for (std::size_t i = 0; i < count; ++i) {
        sorted[i] = static_cast<double>(i / 3);
        unsorted[i] = static_cast<double>((i * 7919) % count / 3);
    }
    for (const std::vector<double> *values : {&sorted, &unsorted}) {
        const char *name = values == &sorted ? "in order" : "not in order";
        GraphRange whole = rangeOf(-100, 100, 25);
        barfit::asks = 0;
        barfit::stopAt = 0;
        EXPECT_TRUE(fitBarRange(whole, *values, barfit::stop)) << name;
        const int asked = barfit::asks;
        // At least once every 65,536 values of each of the two passes of
        // values in order.
        EXPECT_GE(asked, 2 * static_cast<int>(count >> 16) - 2) << name;
        GraphRange plain = rangeOf(-100, 100, 25);
        EXPECT_TRUE(fitBarRange(plain, *values)) << name;
        for (int i = 0; i < 2; ++i)
            expectAxis(whole, i, plain.min[i], plain.max[i], plain.scl[i], name);
        for (const int at : {1, asked / 2, asked}) {
            GraphRange r = rangeOf(-100, 100, 25);
            barfit::asks = 0;
            barfit::stopAt = at;
            EXPECT_TRUE(fitBarRange(r, *values, barfit::stop)) << name << ", stopped at ask " << at;
            for (int i = 0; i < 2; ++i)
                expectAxis(r, i, -100, 100, 25, name);
        }
    }
}

// A zoomed-in view between two multiples of the range's scale is numbered by
// the scale zoomed with it; one whose ends would meet (a range a few units of
// the least double wide) is the range itself; any other keeps the scale.
TEST(GraphFit, ZoomedViewsThatDraw)
{
    struct Case {
        const char *name;
        double min, max, scl;
        int zoom;
        double viewMin, viewMax, viewScl;
    } cases[] = {
        {"a multiple in the view", 0, 100, 25, -2, 37.5, 62.5, 25},
        {"between two multiples", 0, 100, 100, -2, 37.5, 62.5, 25},
        {"between two multiples, 200 %", 0, 100, 100, -1, 25, 75, 50},
        {"the narrowest range the dialog takes", 0, 3e-302, 3e-302, -2, 1.125e-302, 1.875e-302, 7.5e-303},
        {"zoomed out", 0, 100, 100, 2, -150, 250, 100},
        {"ends that would meet", 5e-324, 1.5e-323, 5e-324, -2, 5e-324, 1.5e-323, 5e-324},
    };
    for (const Case &c : cases) {
        GraphRange range = rangeOf(c.min, c.max, c.scl);
        ViewRange2D view;
        zoomedView(range, c.zoom, view);
        EXPECT_DOUBLE_EQ(view.min[0], c.viewMin) << c.name;
        EXPECT_DOUBLE_EQ(view.max[0], c.viewMax) << c.name;
        EXPECT_DOUBLE_EQ(view.scl[0], c.viewScl) << c.name;
        EXPECT_LT(view.min[0], view.max[0]) << c.name;
    }
}

// One value after a chart whose scale was far smaller than the value: its
// bar is a power of ten near the value wide, where the old scale made it
// less than a pixel (or no double at all).
TEST(GraphFit, OneValueAfterATinyScale)
{
    struct Case {
        const char *name;
        double oldScale, value;
        double minX, maxX, sclX;
    } cases[] = {
        {"-3 after 1e-6", 1e-6, -3, -3.5, 0, 1},
        {"-3 after 5e-324", 5e-324, -3, -3.5, 0, 1},
        {"5 after 1e-310", 1e-310, 5, 0, 5.5, 1},
        {"250 after 0.1", 0.1, 250, 0, 300, 100},
        {"5 keeps 0.1", 0.1, 5, 0, 5.05, 0.1},
        {"0 keeps 1e-310", 1e-310, 0, -5e-311, 5e-311, 1e-310},
        {"5 keeps 1e300", 1e300, 5, -5e299, 5e299, 1e300},
    };
    for (const Case &c : cases) {
        GraphRange r = rangeOf(-100, 100, c.oldScale);
        EXPECT_TRUE(fitBarRange(r, {c.value})) << c.name;
        expectAxis(r, 0, c.minX, c.maxX, c.sclX, c.name);
    }
}

// Pairs far below 1 that the decade rule would put on one row of 0 .. 1 are
// fitted on their own decade; pairs that fill more of 0 .. 1 keep it.
TEST(GraphFit, TinyPairsDrawnApart)
{
    GraphRange r = rangeOf(-100, 100, 25);
    ASSERT_TRUE(fitScatterRange(r, {1, 2, 3}, {1e-320, 2e-320, 3e-320}, {true, true, true}));
    EXPECT_LE(r.min[1], 1e-320);
    EXPECT_GE(r.max[1], 3e-320);
    EXPECT_LT(r.max[1] - r.min[1], 1e-318);
    EXPECT_GT(r.scl[1], 0);
    expectAxis(r, 0, 1, 3, 1, "x of the tiny pairs");

    r = rangeOf(-100, 100, 25);
    ASSERT_TRUE(fitScatterRange(r, {1, 2}, {0.001, 0.003}, {true, true}));
    EXPECT_LE(r.min[1], 0.001);
    EXPECT_GE(r.max[1], 0.003);
    EXPECT_LT(r.max[1] - r.min[1], 0.01);

    r = rangeOf(-100, 100, 25);
    ASSERT_TRUE(fitScatterRange(r, {1, 2}, {0.1, 0.5}, {true, true}));
    expectAxis(r, 1, 0, 1, 1, "pairs that fill 0 .. 1");
}
