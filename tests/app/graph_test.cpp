// Graph control through the window: what typing Y, Z, V and W draws, the
// fitting of the ranges, zoom, wheel, drag and resize redraws, clearing, and
// the Range dialog.
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QPainter>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/long_work.h"
#include "forms/rangeui.h"
#include "graph/glwidget.h"
#include "tests/graph/recorder.h"
#include "widgets/spinboxui.h"

namespace {

TEST_F(GraphTest, StartupDrawsTheCurveOfY)
{
    GraphProbe &w = openProbe();
    ASSERT_EQ(w.refreshes.size(), 1u);
    EXPECT_FALSE(w.refreshes[0].rescale);
    EXPECT_EQ(graph().mode, 1);
    // Y is 0: its curve lies under the x axis.
    EXPECT_GT(pixelsOf(Qt::black), 500);
    EXPECT_TRUE(w.toolsTrace_ModeAction->isEnabled());
}

TEST_F(GraphTest, TypedCurveIsDrawnWithoutTouchingX)
{
    openProbe();
    calculate("X=5");
    const Variables before = variables();
    graph().settings.rescale = false;
    calculate("Y=sin(X)*50");
    expectUnchanged({before.x, variableNode('y').get(), before.xText, valueTexts['y']}, "Y=sin(X)*50");
    EXPECT_EQ(plotVariable, 0);
    EXPECT_EQ(graph().mode, 1);
    EXPECT_EQ(graph().stat, 0);
    // In degrees: 50 at x = 90, -50 at x = -90, 0 at the origin.
    EXPECT_TRUE(curveNear(90, 50));
    EXPECT_TRUE(curveNear(-90, -50));
    EXPECT_TRUE(curveNear(0, 0));
    EXPECT_FALSE(curveNear(90, -50));
    calculate("X");
    EXPECT_EQ(window->lineEdit1_1->text(), "5.");
}

TEST_F(GraphTest, RescaleFitsTheYRangeToTheCurve)
{
    openProbe();
    ASSERT_TRUE(graph().settings.rescale);
    calculate("Y=X^2/50");
    const GraphRange &range = graph().settings.range;
    EXPECT_NEAR(range.min[1], 0, 0.01);
    EXPECT_DOUBLE_EQ(range.max[1], 200);
    EXPECT_NEAR(range.scl[1], 25, 0.01);
    EXPECT_EQ(graph().view2D.max[1], range.max[1]);

    // Without the setting the range stays.
    graph().settings.rescale = false;
    calculate("Y=X^2/10");
    EXPECT_DOUBLE_EQ(range.max[1], 200);
}

// The fit samples the whole range, whatever part of it the zoom shows.
TEST_F(GraphTest, RescaleAfterAZoomSamplesTheRange)
{
    for (const bool out : {true, false}) {
        GraphProbe &w = openProbe();
        (out ? w.toolsZoom25Action : w.toolsZoom400Action)->trigger();
        QApplication::processEvents();
        calculate("Y=X^2/50");
        EXPECT_DOUBLE_EQ(graph().settings.range.max[1], 200) << (out ? "zoomed out" : "zoomed in");
    }
}

// Each element of a vector literal is a curve of its own, the first one
// clearing the picture; a Y that only names such a variable has no curve.
TEST_F(GraphTest, VectorLiteralDrawsOneCurvePerElement)
{
    openProbe();
    const GraphRange before = graph().settings.range;
    calculate("Y=[X/2,-X/2,50]");
    EXPECT_TRUE(curveNear(60, 30));
    EXPECT_TRUE(curveNear(60, -30));
    EXPECT_TRUE(curveNear(-60, 50));
    // Rescaling fits y to the samples of all the curves.
    EXPECT_DOUBLE_EQ(graph().settings.range.min[1], before.min[0] / 2);
    EXPECT_DOUBLE_EQ(graph().settings.range.max[1], 50);
    EXPECT_TRUE(zelk::is<zelk::vector_literal>(*variableNode('y')));

    // A variable that holds a vector is no vector literal: Y's value is no
    // number, nothing is drawn and the range stays.
    const GraphRange fitted = graph().settings.range;
    calculate("A=[X/2,-X/2,50]");
    calculate("Y=A");
    EXPECT_EQ(curvePixels(), 0);
    EXPECT_EQ(graph().settings.range.max[1], fitted.max[1]);
    EXPECT_EQ(graph().settings.range.min[1], fitted.min[1]);
}

// The curves of a fitted vector Y are drawn from the samples the fit took,
// where they serve: the picture is the one its curves give when sampled
// afresh in the fitted range, zoomed or not.
TEST_F(GraphTest, FittedVectorDrawsAsItsCurvesSampledAfresh)
{
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed in" : "not zoomed");
        GraphProbe &w = openProbe();
        if (zoomed) {
            w.toolsZoom400Action->trigger();
            QApplication::processEvents();
        }
        calculate("Y=[X/2,30*sin(5*X),5*sqrt(X),X^2/200-20]");
        const QImage fitted = picture();
        graph().settings.rescale = false;
        w.slotPlotY(true);
        EXPECT_EQ(picture(), fitted);
        EXPECT_GT(curvePixels(), 300);
    }
}

TEST_F(GraphTest, BarChartOfV)
{
    GraphProbe &w = openProbe();
    calculate("V=[1,2,2,3]");
    EXPECT_EQ(graph().stat, 1);
    EXPECT_EQ(graph().mode, 1);
    const GraphRange &range = graph().settings.range;
    EXPECT_DOUBLE_EQ(range.min[0], 0.5);
    EXPECT_DOUBLE_EQ(range.max[0], 3.5);
    EXPECT_DOUBLE_EQ(range.scl[0], 1);
    EXPECT_DOUBLE_EQ(range.max[1], 2);
    EXPECT_DOUBLE_EQ(range.scl[1], 1);
    EXPECT_GT(pixelsOf(curveColor(graph().settings.statistic_color).lighter(110)), 100);

    // The action fits as typing does.
    graph().settings.range = GraphRange();
    w.toolsBar_ChartAction->trigger();
    EXPECT_DOUBLE_EQ(range.max[0], 3.5);

    // A V that is no vector holds no values: the chart shows none, no
    // longer the bars of the V before, and the kind stays.
    calculate("V=5");
    EXPECT_EQ(pixelsOf(curveColor(graph().settings.statistic_color).lighter(110)), 0);
    EXPECT_TRUE(graph().statValues(0).empty());
    EXPECT_EQ(graph().stat, 1);
}

TEST_F(GraphTest, ScatterPlotOfW)
{
    openProbe();
    calculate("W=[[0,0],[250,40]]");
    EXPECT_EQ(graph().stat, 2);
    const GraphRange &range = graph().settings.range;
    // Round steps: 50 and 5, not 30 and 4.
    EXPECT_DOUBLE_EQ(range.min[0], 0);
    EXPECT_DOUBLE_EQ(range.max[0], 250);
    EXPECT_DOUBLE_EQ(range.scl[0], 50);
    EXPECT_DOUBLE_EQ(range.min[1], 0);
    EXPECT_DOUBLE_EQ(range.max[1], 40);
    EXPECT_DOUBLE_EQ(range.scl[1], 5);

    // An element that is no pair is a point at (0, 0).
    calculate("W=[[10,10],5,[30,20]]");
    EXPECT_EQ(graph().statValues(0), (std::vector<double>{10, 0, 30}));
    EXPECT_EQ(graph().statValues(1), (std::vector<double>{10, 0, 20}));
}

// Data whose span, or whose fitted range with its margins, passes the
// largest double fit no range the graph can draw: the axis stays as it was
// and a box says why nothing of them shows (the chart was drawn empty
// without a word). Data near the largest double on one side fit, the range
// ending at it where a margin or a whole step would pass it.
TEST_F(GraphTest, ChartsOfDataTooFarApartSaySo)
{
    openProbe();
    const QString values = QStringLiteral("The values of V lie too far apart to be drawn.\n\n");
    const QString pairs = QStringLiteral("The pairs of W lie too far apart to be drawn.\n\n");
    const struct {
        const char *text;
        QString box;   // empty: none, and x fitted from low to high
        int axis;      // the axis that cannot be fitted
        double low, high;
    } cases[] = {
        {"V=[1e308,-1e308]", values, 0, 0, 0},
        {"V=[1.7e308,-1e308,0,0]", values, 0, 0, 0},
        {"W=[[1e308,1],[-1e308,2]]", pairs, 0, 0, 0},
        {"W=[[1,1.7e308],[2,-1.7e308]]", pairs, 1, 0, 0},
        {"V=[1e308,5e307]", QString(), 0, 5e307, 1e308},
        {"V=[-1.5e308,-1.4e308]", QString(), 0, -1.5e308, -1.4e308},
        {"W=[[1e308,1e308],[9e307,-5]]", QString(), 0, 9e307, 1e308},
        // A margin or a whole step past the largest double stops at it;
        // where both ends would pass it, the data's own ends are the range.
        {"V=[8e307,-8e307]", QString(), 0, -8e307, 8e307},
        {"V=[-1.7e308,-1e308,-1e308]", QString(), 0, -1.7e308, -1e308},
        {"V=[1.7976931348623157e308,1e308]", QString(), 0, 1e308, 1.7976931348623157e308},
        {"W=[[1.7976931348623157e308,1],[-5,2]]", QString(), 0, -5, 1.7976931348623157e308},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        calculate("V=[1,2,3]");
        const GraphRange before = graph().settings.range;
        boxes.clear();
        calculate(QString::fromLatin1(c.text));
        const GraphRange &range = graph().settings.range;
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_LE(range.min[0], c.low);
            EXPECT_GE(range.max[0], c.high);
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(std::isfinite(range.max[i] - range.min[i])) << i;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
        EXPECT_EQ(boxes[0].text, c.box);
        // Neither axis changes (the y of W's pairs was fitted all the same).
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(range.min[i], before.min[i]) << i;
            EXPECT_EQ(range.max[i], before.max[i]) << i;
            EXPECT_EQ(range.scl[i], before.scl[i]) << i;
        }
    }
}

// Values a few units of the least double apart are drawn, each bar on its
// value, without a box: the fit found the inverse of their width infinite
// and called them too far apart, and a view whose width a pixel is no
// double drew nothing.
TEST_F(GraphTest, ChartsOfTinyValuesAreDrawn)
{
    openProbe();
    const QRgb rgb = curveColor(graph().settings.statistic_color).lighter(110).rgb();
    const struct {
        const char *text;
        double values[2];
    } cases[] = {
        {"V=[2.5e-320,5e-320]", {2.5e-320, 5e-320}},
        {"V=[-1e-320,1e-320]", {-1e-320, 1e-320}},
        {"V=[5e-324,1e-323]", {5e-324, 1e-323}},
        {"V=[1e-310,2e-310]", {1e-310, 2e-310}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        graph().settings.range = GraphRange();
        boxes.clear();
        calculate(QString::fromLatin1(c.text));
        EXPECT_TRUE(boxes.empty());
        const GraphUI &g = graph();
        const QImage image = picture();
        int bars = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                bars += image.pixel(x, y) == rgb;
        EXPECT_GT(bars, 1000);
        // Each value's column is covered, white between the two bars.
        const int middle = (g.xAxisRow + g.row(1)) / 2;
        const int first = g.column(c.values[0]), second = g.column(c.values[1]);
        EXPECT_LT(first, second);
        EXPECT_EQ(image.pixel(first + 1, middle), rgb);
        EXPECT_EQ(image.pixel(second + 1, middle), rgb);
        EXPECT_NE(image.pixel((first + second) / 2, middle), rgb);
    }
}

// A curve of values a few units of the least double (Y = X * 1e-320, whose
// fitted view is a few thousand units of it high) is drawn with both axes,
// the numbers of the y axis and the horizontal grid lines, as any curve is.
TEST_F(GraphTest, CurveOfTinyValuesHasItsAxesNumbersAndGrid)
{
    openProbe();
    calculate("Y=X*1e-320");
    EXPECT_TRUE(boxes.empty());
    const GraphUI &g = graph();
    ASSERT_LT(g.perPixel2D[1], DBL_MIN);
    EXPECT_TRUE(curveNear(50, 50e-320));
    EXPECT_TRUE(curveNear(-50, -50e-320));
    // The plot stands in the middle of the picture; the view is fitted
    // about 0 both ways.
    const QImage image = picture();
    const int top = (g.widgetHeight - g.plotHeight) / 2, bottom = top + g.plotHeight;
    const int left = (g.widgetWidth - g.plotWidth) / 2, right = left + g.plotWidth;
    const QRgb black = qRgb(0, 0, 0), grid = curveColor(g.settings.z.color).rgb();
    // Rows and columns of the plot of a colour most of the way across.
    const auto rowsOf = [&](QRgb colour, int share) {
        std::vector<int> rows;
        for (int y = top; y <= bottom; ++y) {
            int n = 0;
            for (int x = left; x <= right; ++x)
                n += image.pixel(x, y) == colour;
            if (n * 10 > (right - left) * share)
                rows.push_back(y);
        }
        return rows;
    };
    std::vector<int> axisColumns;
    for (int x = left; x <= right; ++x) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            n += image.pixel(x, y) == black;
        if (n * 10 > (bottom - top) * 9)
            axisColumns.push_back(x);
    }
    // The axes through 0.
    const std::vector<int> axisRows = rowsOf(black, 9);
    ASSERT_FALSE(axisRows.empty()) << "no x axis";
    ASSERT_FALSE(axisColumns.empty()) << "no y axis";
    EXPECT_LE(std::abs(axisRows.front() - (top + bottom) / 2), 2);
    EXPECT_LE(std::abs(axisColumns.front() - g.column(0)), 2);
    // The horizontal grid lines.
    EXPECT_GE(rowsOf(grid, 5).size(), 4u);
    // The numbers of the y axis stand left of it, away from the x axis.
    int ink = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = std::max(axisColumns.front() - 90, 0); x < axisColumns.front() - 5; ++x)
            ink += std::abs(y - axisRows.front()) > 8 && qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(ink, 100);
}

// Every fitted range holds what the chart draws: each bar whole inside the
// plot (that of a single 0 or -3 stood half or wholly left of it), each
// pair of a scatter plot whose first pair is undefined (the old range was
// kept in the fit), each seen on the picture.
TEST_F(GraphTest, FittedRangesHoldTheirData)
{
    openProbe();
    const QColor colour = curveColor(graph().settings.statistic_color).lighter(110);
    const QRgb rgb = colour.rgb();
    const struct {
        const char *text;
        std::vector<double> xs, ys;  // bars: no ys
    } cases[] = {
        {"V=[-3]", {-3}, {}},
        {"V=[0]", {0}, {}},
        {"V=[5,5]", {5}, {}},
        {"V=[-50]", {-50}, {}},
        {"V=[1,2,2,3]", {1, 2, 3}, {}},
        {"W=[[acos(2),1],[5,2],[6,3],[5.5,2.5]]", {5, 6, 5.5}, {2, 3, 2.5}},
        {"W=[[5,2],[acos(2),1],[6,3],[5.5,2.5]]", {5, 6, 5.5}, {2, 3, 2.5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Bars from the default range (scale 25); pairs after a chart's fit.
        graph().settings.range = GraphRange();
        if (!c.ys.empty())
            calculate("V=[1,2,2,3]");
        calculate(QString::fromLatin1(c.text));
        const QImage image = picture();
        const GraphUI &g = graph();
        const int left = g.column(g.view2D.min[0]), right = g.rightColumn;
        const int top = g.row(g.view2D.max[1]), bottom = g.row(g.view2D.min[1]);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const double x = c.xs[i];
            EXPECT_LE(g.view2D.min[0], x);
            EXPECT_GE(g.view2D.max[0], x);
            if (c.ys.empty()) {
                const double third = g.view2D.scl[0] / 3;
                EXPECT_GE(g.column(x - third), left) << x;
                EXPECT_LE(g.column(x + third), right) << x;
                EXPECT_EQ(image.pixel(g.column(x - third / 2), (g.xAxisRow + g.row(1)) / 2), rgb) << x;
            } else {
                const double y = c.ys[i];
                EXPECT_LE(g.view2D.min[1], y);
                EXPECT_GE(g.view2D.max[1], y);
                // One on the plot's corner lies under the axes and numbers.
                if (x == g.view2D.min[0] || x == g.view2D.max[0] || y == g.view2D.min[1] || y == g.view2D.max[1])
                    continue;
                bool seen = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        seen = seen || image.pixel(g.column(x) + dx, g.row(y) + dy) == rgb;
                EXPECT_TRUE(seen) << x << ", " << y;
            }
        }
        if (!c.ys.empty()) {
            EXPECT_EQ(g.view2D.min[0], 5);
            EXPECT_EQ(g.view2D.max[0], 6);
            EXPECT_EQ(g.view2D.min[1], 2);
            EXPECT_EQ(g.view2D.max[1], 3);
        }
        // Nothing of the chart beyond the plot.
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                outside += image.pixel(x, y) == rgb && (x < left - 2 || x > right + 2 || y < top - 2 || y > bottom + 2);
        EXPECT_EQ(outside, 0);
    }
}

// A chart drawn right after the assignment of its V or W takes the value
// the assignment gave, where evaluating the variable again could give no
// other; where it could (a definition that reads a variable, X among them,
// or a statement that only contains the assignment), the chart shows the
// variable's value as it is now.
TEST_F(GraphTest, ChartAfterItsAssignmentEvaluatesTheVariableOnce)
{
    openProbe();
    // Node evaluations, in turns of the evaluation watch (one per
    // watchInterval of them). Work around the window's own keeps the watch:
    // only the outermost work sets one.
    const int delay = std::exchange(LongWork::showDelay, std::numeric_limits<int>::max());
    const LongWork around(window.get(), QString());
    long turns = 0;
    setEvaluationWatch([&turns] {
        ++turns;
        return false;
    });
    const auto cost = [&](const QString &text) {
        turns = 0;
        calculate(text);
        return turns;
    };
    const std::vector<double> many = [] {
        std::vector<double> values(40000, -1.5);
        values.resize(80000, 2);
        return values;
    }();
    const struct {
        const char *text;
        const char *alone;  // the same evaluation with no chart, or none
        char letter;
        std::vector<double> xs;
        std::vector<double> ys;
    } cases[] = {
        {"V=[2 {40000}, -1.5 {40000}]", "A=[2 {40000}, -1.5 {40000}]", 'v', many, {}},
        {"W=[[2,-3] {80000}]", "A=[[2,-3] {80000}]", 'w', std::vector<double>(80000, 2),
         std::vector<double>(80000, -3)},
        {"A=1; V=[A {3}, 5]; A=2", nullptr, 'v', {2, 2, 2, 5}, {}},
        {"X=5; V=[X, 1]", nullptr, 'v', {0, 1}, {}},
        {"sum(V=[1, 2, 3])", nullptr, 'v', {1, 2, 3}, {}},
        {"W=[[1,2]]; W=[[3,4]]+[[1,1]]", nullptr, 'w', {4}, {5}},
        {"(W=[[1,2]]) + [[1,1]]", nullptr, 'w', {1}, {2}},
    };
    for (const auto &c : cases) {
        const long once = c.alone ? cost(QString::fromLatin1(c.alone)) : 0;
        const long charted = cost(QString::fromLatin1(c.text));
        if (c.alone) {
            EXPECT_GT(once, 10) << c.text;
            EXPECT_LE(charted, once + 2) << c.text;
        }
        EXPECT_EQ(graph().stat, c.letter == 'v' ? 1 : 2) << c.text;
        EXPECT_EQ(graph().statValues(0), c.xs) << c.text;
        EXPECT_EQ(graph().statValues(1), c.ys) << c.text;
    }
    setEvaluationWatch(nullptr);
    LongWork::showDelay = delay;
}

TEST_F(GraphTest, SurfaceOfZBindsXAndYWhereverItIsSampled)
{
    openProbe();
    calculate("X=7");
    calculate("Y=3");
    const Variables before = variables();
    calculate("Z=X*Y/100");
    EXPECT_EQ(graph().mode, 2);
    EXPECT_TRUE(graph().glWidget->isVisibleTo(&graph()));
    EXPECT_EQ(graph().view3D.max[2], 100);
    // The 3D view samples when it paints, after the slot; every sampling
    // binds X and Y for itself.
    graph().glWidget->sample(400, 200);
    ASSERT_EQ(graph().glWidget->meshes.size(), 1u);
    EXPECT_FALSE(graph().glWidget->meshes[0].strips.empty());
    expectUnchanged(before, "surface");

    // A vector literal gives a surface per element.
    calculate("Z=[X,Y,0]");
    graph().glWidget->sample(400, 200);
    EXPECT_EQ(graph().glWidget->meshes.size(), 3u);
    expectUnchanged(before, "surfaces");
}

// A bar chart or a scatter plot drawn after a surface, typed or from the
// Tools menu, is a 2D graph again: the surface view goes, and printing or
// saving draws the chart.
TEST_F(GraphTest, ChartsAfterASurfaceAreDrawnIn2D)
{
    GraphProbe &w = openProbe();
    calculate("V=[1,2,2,3]");
    calculate("W=[[1,2],[3,4]]");
    const struct {
        const char *name;
        std::function<void()> draw;
        int stat;
    } charts[] = {
        {"typed W", [&] { calculate("W=[[1,2],[3,4]]"); }, 2},
        {"typed V", [&] { calculate("V=[1,2,2,3]"); }, 1},
        {"Tools > Scatter Plot", [&] { w.toolsScatter_PlotAction->trigger(); }, 2},
        {"Tools > Bar Chart", [&] { w.toolsBar_ChartAction->trigger(); }, 1},
    };
    for (const auto &chart : charts) {
        calculate("Z=X*Y/100");
        ASSERT_EQ(graph().mode, 2) << chart.name;
        chart.draw();
        EXPECT_EQ(graph().mode, 1) << chart.name;
        EXPECT_EQ(graph().stat, chart.stat) << chart.name;
        EXPECT_FALSE(graph().glWidget->isVisibleTo(&graph())) << chart.name;
    }
}

TEST_F(GraphTest, ZoomLevels)
{
    GraphProbe &w = openProbe();
    w.toolsZoom25Action->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.zoom, 2);
    EXPECT_EQ(graph().view2D.min[0], -400);
    EXPECT_EQ(graph().view2D.max[0], 400);
    ASSERT_FALSE(w.refreshes.empty());
    EXPECT_TRUE(w.refreshes.back().coarse);

    // Zoom out at 25 % and zoom in at 400 % do nothing at all.
    w.refreshes.clear();
    w.toolsZoom_OutAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.zoom, 2);
    EXPECT_TRUE(w.refreshes.empty());
    w.toolsZoom400Action->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.zoom, -2);
    w.refreshes.clear();
    w.toolsZoom_InAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.zoom, -2);
    EXPECT_TRUE(w.refreshes.empty());

    const int levels[] = {-1, 0, 1, 2};
    QAction *const checked[] = {w.toolsZoom200Action, w.toolsZoom100Action, w.toolsZoom50Action,
                                w.toolsZoom25Action};
    for (int i = 0; i < 4; ++i) {
        w.toolsZoom_OutAction->trigger();
        EXPECT_EQ(w.zoom, levels[i]);
        EXPECT_TRUE(checked[i]->isChecked()) << i;
    }
    QApplication::processEvents();
    EXPECT_EQ(graph().view2D.max[1], 400);
}

TEST_F(GraphTest, WheelZooms)
{
    GraphProbe &w = openProbe();
    const QPointF at(50, 50);
    struct Turn {
        int delta;
        int zoom;
    } turns[] = {{120, -1}, {120, -2}, {-120, -1}, {0, 0}};
    for (const Turn &turn : turns) {
        QWheelEvent wheel(at, graph().mapToGlobal(at.toPoint()), QPoint(), QPoint(0, turn.delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&graph(), &wheel);
        EXPECT_EQ(w.zoom, turn.zoom) << turn.delta;
    }
    QApplication::processEvents();
    EXPECT_EQ(graph().view2D.max[0], 100);
}

class DragTest : public GraphTest {
protected:
    // Presses at (100, 100), moves to (110, 95) with the button held and
    // releases there.
    void drag()
    {
        GraphUI &g = graph();
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        const QPoint to(110, 95);
        QMouseEvent move(QEvent::MouseMove, to, g.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &move);
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
};

TEST_F(DragTest, CurveFollowsThePointer)
{
    GraphProbe &w = openProbe();
    w.refreshes.clear();
    const double xpp = graph().perPixel2D[0], ypp = graph().perPixel2D[1];
    drag();
    const GraphRange &range = graph().settings.range;
    EXPECT_DOUBLE_EQ(range.min[0], -100 - 10 * xpp);
    EXPECT_DOUBLE_EQ(range.max[0], 100 - 10 * xpp);
    EXPECT_DOUBLE_EQ(range.min[1], -100 - 5 * ypp);
    EXPECT_DOUBLE_EQ(range.max[1], 100 - 5 * ypp);
    EXPECT_EQ(w.lastMouseX, graph().mapToGlobal(QPoint(110, 95)).x());
    ASSERT_FALSE(w.refreshes.empty());
    EXPECT_TRUE(w.refreshes.back().coarse);
}

TEST_F(DragTest, ChartsStayButAreRedrawn)
{
    for (const char *chart : {"V=[1,2,2,3]", "W=[[1,2],[3,4]]"}) {
        GraphProbe &w = openProbe();
        calculate(chart);
        const GraphRange before = graph().settings.range;
        w.refreshes.clear();
        drag();
        EXPECT_EQ(graph().settings.range.min[0], before.min[0]) << chart;
        EXPECT_EQ(graph().settings.range.max[1], before.max[1]) << chart;
        EXPECT_FALSE(w.refreshes.empty()) << chart;
    }
}

// Resizes draw coarsely at the next turn of the event loop, once for all of
// them (never inside a resize, which comes from inside Qt's layouts), and
// once more at full quality when the timer of the last resize fires.
TEST_F(GraphTest, ResizesRedrawCoarselyThenInFull)
{
    GraphProbe &w = openProbe();
    w.refreshes.clear();
    for (int i = 1; i <= 3; ++i) {
        QResizeEvent resize(graph().size(), graph().size());
        QApplication::sendEvent(&graph(), &resize);
    }
    EXPECT_TRUE(w.refreshes.empty());
    QApplication::processEvents();
    ASSERT_EQ(w.refreshes.size(), 1u);
    EXPECT_TRUE(w.refreshes[0].coarse);
    EXPECT_FALSE(w.refreshes[0].rescale);
    QApplication::processEvents();
    ASSERT_EQ(w.refreshes.size(), 1u);
    EXPECT_FALSE(graphResizing);
    ASSERT_NE(w.refreshTimerId, 0);
    QTimerEvent timer(w.refreshTimerId);
    QApplication::sendEvent(&w, &timer);
    ASSERT_EQ(w.refreshes.size(), 2u);
    EXPECT_FALSE(w.refreshes.back().coarse);
    EXPECT_EQ(w.refreshTimerId, 0);
}

TEST_F(GraphTest, ResizesBeforeTheStartupEventDrawNothing)
{
    auto *probe = new GraphProbe(nullptr, "Tallyon");
    window.reset(probe);
    QResizeEvent resize(QSize(300, 200), QSize(200, 100));
    QApplication::sendEvent(probe->graphUI1_1, &resize);
    probe->show();
    EXPECT_TRUE(probe->refreshes.empty());
    EXPECT_EQ(probe->refreshTimerId, 0);
    QApplication::processEvents();
    ASSERT_EQ(probe->refreshes.size(), 1u);
    EXPECT_FALSE(probe->refreshes[0].coarse);
}

TEST_F(GraphTest, ClearedGraphStaysClearThroughResizes)
{
    GraphProbe &w = openProbe();
    calculate("Y=X");
    w.toolsClearAction->trigger();
    EXPECT_EQ(graph().mode, 0);
    EXPECT_EQ(curvePixels(), 0);
    for (QAction *action : {w.toolsClearAction, w.toolsTrace_ModeAction, w.toolsZoom_InAction, w.toolsZoom25Action})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    QResizeEvent resize(graph().size(), graph().size());
    QApplication::sendEvent(&graph(), &resize);
    QApplication::processEvents();
    EXPECT_EQ(graph().mode, 0);
    EXPECT_EQ(curvePixels(), 0);
    // A new assignment draws again.
    calculate("Y=X");
    EXPECT_EQ(graph().mode, 1);
    EXPECT_TRUE(w.toolsClearAction->isEnabled());
}

TEST_F(GraphTest, PanelFramesArePaintedOnlyWhenBothAreWide)
{
    MainUI &w = open();
    QPaintEvent paint(QRect(0, 0, 1, 1));
    w.frame11->resize(10, 10);
    w.frame12->resize(10, 10);
    EXPECT_FALSE(w.eventFilter(w.frame11, &paint));
    w.frame12->resize(1, 10);
    EXPECT_TRUE(w.eventFilter(w.frame11, &paint));
    EXPECT_TRUE(w.eventFilter(w.frame12, &paint));
}

// Ends the process when the work it watches has not finished in time: a
// hang fails the test at once instead of holding it until CTest's limit.
class HangGuard {
public:
    HangGuard(const char *what, std::chrono::seconds limit)
        : thread_([this, what, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "%s did not end within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::_Exit(3);
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// Bar charts whose values span past 10^17 are drawn at once, whatever the
// range their fit gives (the search for the numbers' spacing once ran on
// for ever where halving a count of steps past 2^53 no longer moved it).
TEST_F(GraphTest, WideBarChartsAreDrawnInBoundedTime)
{
    openProbe();
    ASSERT_TRUE(graph().settings.adjust);
    for (const char *typed : {"V=[1e18]", "V=[1,2,1e20]", "V=[1,2,3,1e17]", "V=[1.5,1e299,0.3]", "V=[-1e300]",
                              "V=[1,1e18]", "V=[1,2,1e16]"}) {
        SCOPED_TRACE(typed);
        {
            HangGuard guard(typed, std::chrono::seconds(60));
            calculate(typed);
        }
        EXPECT_EQ(graph().stat, 1);
        // Bars, axes and numbers in black.
        EXPECT_GT(pixelsOf(Qt::black), 100);
    }
}

class RangeTest : public GraphTest {
protected:
    static SpinBoxUI *box(RangeUI *d, int axis, int which)
    {
        SpinBoxUI *const boxes[3][3] = {{d->spinBoxUI1, d->spinBoxUI4, d->spinBoxUI7},
                                        {d->spinBoxUI2, d->spinBoxUI5, d->spinBoxUI8},
                                        {d->spinBoxUI3, d->spinBoxUI6, d->spinBoxUI9}};
        return boxes[axis][which];
    }

    // Types a number into a box and leaves it with Tab.
    static void type(RangeUI *d, int axis, int which, const char *text)
    {
        QLineEdit *editor = box(d, axis, which)->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
    }

    // The numbers of the picture as drawn now, those of the x axis (on one
    // row) and those of the y axis (one a row), the "0"s left out.
    struct AxisNumbers {
        int x = 0, y = 0;
        std::vector<std::string> texts;
    };
    AxisNumbers numbersDrawn() const
    {
        GraphUI &g = graph();
        RecordingDevice device(g.width(), g.height());
        {
            QPainter painter(&device);
            g.draw2D(&painter, g.width(), g.height(), true);
        }
        AxisNumbers out;
        std::map<double, int> rows;
        for (const RecordedText &t : device.recording.textsIn(Qt::black)) {
            out.texts.push_back(t.text.toStdString());
            if (t.text != QLatin1String("0"))
                ++rows[t.baseline.y()];
        }
        for (const auto &row : rows)
            out.x = std::max(out.x, row.second);
        out.y = static_cast<int>(rows.size()) - (out.x > 1 ? 1 : 0);
        return out;
    }

    // Opens the dialog, keeps what its nine boxes show and presses OK.
    void openAndOk(double (&shown)[3][3])
    {
        whenShown<RangeUI>([&shown](RangeUI *d) {
            for (int axis = 0; axis < 3; ++axis)
                for (int which = 0; which < 3; ++which)
                    shown[axis][which] = box(d, axis, which)->realValue;
            d->buttonOk->click();
        });
        window->settingsRangeAction->trigger();
    }
};

// The boxes show the ranges as they are, also a minimum above 0, and OK
// without edits gives them back unchanged.
TEST_F(RangeTest, ShowsTheRangesAndKeepsThemOnOk)
{
    GraphProbe &w = openProbe();
    GraphRange &range = graph().settings.range;
    const double values[3][3] = {{5, 50, 5}, {-3, -1, 0.5}, {100, 1000, 100}};
    for (int axis = 0; axis < 3; ++axis) {
        range.min[axis] = values[axis][0];
        range.max[axis] = values[axis][1];
        range.scl[axis] = values[axis][2];
    }
    w.refreshes.clear();
    double shown[3][3] = {};
    openAndOk(shown);
    for (int axis = 0; axis < 3; ++axis) {
        for (int which = 0; which < 3; ++which)
            EXPECT_EQ(shown[axis][which], values[axis][which]) << axis << which;
        EXPECT_EQ(range.min[axis], values[axis][0]);
        EXPECT_EQ(range.max[axis], values[axis][1]);
        EXPECT_EQ(range.scl[axis], values[axis][2]);
    }
    ASSERT_EQ(w.refreshes.size(), 1u);
    EXPECT_FALSE(w.refreshes[0].rescale);
    EXPECT_EQ(w.rangeDialog, nullptr);
}

// The boxes take the values in the order they are typed: a minimum typed
// above the maximum about to be typed is not cut against it (1 .. 10 typed
// over -6 .. -5.3 gave -5.30001 .. 10), nor a maximum typed below the
// minimum about to be typed. OK draws the range entered, not fitted.
TEST_F(RangeTest, ValuesAreTakenInTheOrderTyped)
{
    GraphProbe &w = openProbe();
    calculate("Y=X^2/50");
    ASSERT_TRUE(graph().settings.rescale);
    GraphRange &range = graph().settings.range;
    range.min[0] = -6;
    range.max[0] = -5.3;
    range.scl[0] = 0.1;
    range.min[1] = 5;
    range.max[1] = 50;
    range.scl[1] = 5;
    whenShown<RangeUI>([](RangeUI *d) {
        type(d, 0, 0, "1");
        type(d, 0, 1, "10");
        type(d, 0, 2, "1");
        type(d, 1, 1, "-1");
        type(d, 1, 0, "-10");
        type(d, 1, 2, "1");
        EXPECT_EQ(box(d, 0, 0)->realValue, 1);
        EXPECT_EQ(box(d, 1, 1)->realValue, -1);
        d->buttonOk->click();
    });
    w.refreshes.clear();
    w.settingsRangeAction->trigger();
    EXPECT_TRUE(boxes.empty());
    const double entered[2][3] = {{1, 10, 1}, {-10, -1, 1}};
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_EQ(range.min[axis], entered[axis][0]) << axis;
        EXPECT_EQ(range.max[axis], entered[axis][1]) << axis;
        EXPECT_EQ(range.scl[axis], entered[axis][2]) << axis;
        EXPECT_EQ(graph().view2D.min[axis], entered[axis][0]) << axis;
        EXPECT_EQ(graph().view2D.max[axis], entered[axis][1]) << axis;
    }
    ASSERT_EQ(w.refreshes.size(), 1u);
}

// A range the graph cannot draw is refused on OK with a word, and the dialog
// stays open: it drew a white picture (x maximum 0 then minimum 0, the
// minimum kept a relative 10^-5 below a maximum of 0) or no axes (0 ..
// 5e-323, no pixel of it a double).
TEST_F(RangeTest, OkRefusesARangeItCannotDraw)
{
    const struct {
        const char *typed[3];  // minimum, maximum, scale of x, typed in the order maximum, minimum, scale
        const char *word;
    } cases[] = {
        {{"0", "0", "25"}, "The minimum of the X Axis must lie below its maximum."},
        {{"3", "2", "0.5"}, "The minimum of the X Axis must lie below its maximum."},
        {{"0", "5e-323", "1e-323"}, "The range of the X Axis is too narrow to be drawn"},
        {{"1", "1.000000001", "1e-10"}, "The range of the X Axis is too narrow to be drawn"},
    };
    GraphProbe &w = openProbe();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed[1]);
        boxes.clear();
        w.refreshes.clear();
        const GraphRange before = graph().settings.range;
        bool stayedOpen = false;
        whenShown<RangeUI>([&c, &stayedOpen](RangeUI *d) {
            type(d, 0, 1, c.typed[1]);
            type(d, 0, 0, c.typed[0]);
            type(d, 0, 2, c.typed[2]);
            d->buttonOk->click();
            stayedOpen = d->isVisible() && d->result() != QDialog::Accepted;
            d->buttonCancel->click();
        });
        w.settingsRangeAction->trigger();
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromLatin1(c.word))) << boxes[0].text.toStdString();
        EXPECT_EQ(graph().settings.range.min[0], before.min[0]);
        EXPECT_EQ(graph().settings.range.max[0], before.max[0]);
        EXPECT_TRUE(w.refreshes.empty());
    }
}

// A step typed below 2 % of its range is raised to 2 % in its box before
// OK takes it, with a word: typed 0.01 over -2..2 it became 0.08 without
// one. The axes of the picture are then numbered inside their ends (at 0.08
// the next round distance, 2, numbered "-2" and "2" alone).
TEST_F(RangeTest, AStepBelowTheFloorIsShownRaisedBeforeOk)
{
    GraphProbe &w = openProbe();
    calculate("Y=X");
    bool stayedOpen = false;
    double shown[2] = {};
    whenShown<RangeUI>([&](RangeUI *d) {
        for (int axis = 0; axis < 2; ++axis) {
            type(d, axis, 0, "-2");
            type(d, axis, 1, "2");
            type(d, axis, 2, "0.01");
        }
        d->buttonOk->click();
        stayedOpen = d->isVisible() && d->result() != QDialog::Accepted;
        for (int axis = 0; axis < 2; ++axis)
            shown[axis] = box(d, axis, 2)->realValue;
        d->buttonOk->click();
    });
    w.refreshes.clear();
    w.settingsRangeAction->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_DOUBLE_EQ(shown[0], 0.08);
    EXPECT_DOUBLE_EQ(shown[1], 0.08);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("X Axis"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("0.08"))) << boxes[0].text.toStdString();
    EXPECT_DOUBLE_EQ(graph().settings.range.scl[0], 0.08);
    EXPECT_EQ(graph().view2D.min[0], -2);
    ASSERT_EQ(w.refreshes.size(), 1u);
    const AxisNumbers numbers = numbersDrawn();
    EXPECT_GE(numbers.x, 4) << ::testing::PrintToString(numbers.texts);
    EXPECT_GE(numbers.y, 4) << ::testing::PrintToString(numbers.texts);
    EXPECT_GT(curvePixels(), 100);
}

// OK draws the range entered, whatever kind of graph is shown: the fitting
// that Rescale (curves) and Adjust (charts) do when a graph is drawn anew is
// no part of it.
TEST_F(RangeTest, OkKeepsTheEnteredRangeOfEveryKind)
{
    const struct {
        const char *name;
        const char *typed;
        int stat;
    } kinds[] = {
        {"curve", "Y=X^2/50", 0},
        {"bar chart", "V=[1,2,2,3]", 1},
        {"scatter plot", "W=[[0,0],[250,40]]", 2},
    };
    const double entered[2][3] = {{-10, 10.25, 1}, {-5, 500, 100}};
    GraphProbe &w = openProbe();
    graph().settings.rescale = true;
    graph().settings.adjust = true;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        calculate(kind.typed);
        ASSERT_EQ(graph().stat, kind.stat);
        whenShown<RangeUI>([&entered](RangeUI *d) {
            for (int axis = 0; axis < 2; ++axis)
                for (int which = 0; which < 3; ++which)
                    box(d, axis, which)->setValue(entered[axis][which]);
            d->buttonOk->click();
        });
        w.settingsRangeAction->trigger();
        const GraphRange &range = graph().settings.range;
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_EQ(range.min[axis], entered[axis][0]) << axis;
            EXPECT_EQ(range.max[axis], entered[axis][1]) << axis;
            EXPECT_EQ(range.scl[axis], entered[axis][2]) << axis;
            EXPECT_EQ(graph().view2D.min[axis], entered[axis][0]) << axis;
            EXPECT_EQ(graph().view2D.max[axis], entered[axis][1]) << axis;
        }
        EXPECT_EQ(graph().stat, kind.stat);
    }
}

// The dialog shows the range the picture is drawn in, fitted ones too (a
// scale of 1 over a bar chart 1233 wide, below the 2 % a typed scale may
// take), and OK without a change draws the same picture again.
TEST_F(RangeTest, OkWithoutAChangeDrawsTheSamePicture)
{
    openProbe();
    // The fitted W's x range is wider than the largest double: the rule
    // that keeps a typed range narrower opened it with x minimum 0, and OK
    // dropped the point (-5, 2).
    for (const char *typed : {"V=[2,3,3,4,1234.5]", "Y=sin(X)*50", "W=[[1.7976931348623157e308,1],[-5,2]]"}) {
        SCOPED_TRACE(typed);
        calculate(typed);
        const GraphRange before = graph().settings.range;
        const QImage picture = graph().backBuffer->toImage();
        double shown[3][3] = {};
        openAndOk(shown);
        const GraphRange &range = graph().settings.range;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(shown[axis][0], before.min[axis]) << axis;
            EXPECT_EQ(shown[axis][1], before.max[axis]) << axis;
            EXPECT_EQ(shown[axis][2], before.scl[axis]) << axis;
            EXPECT_EQ(range.min[axis], before.min[axis]) << axis;
            EXPECT_EQ(range.max[axis], before.max[axis]) << axis;
            EXPECT_EQ(range.scl[axis], before.scl[axis]) << axis;
        }
        EXPECT_TRUE(graph().backBuffer->toImage() == picture);
    }
}

// A number typed into a box is what OK takes.
TEST_F(RangeTest, TypedNumberCountsOnOk)
{
    GraphProbe &w = openProbe();
    whenShown<RangeUI>([](RangeUI *d) {
        QLineEdit *editor = box(d, 0, 1)->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, "42");
        d->buttonOk->click();
    });
    w.settingsRangeAction->trigger();
    EXPECT_EQ(graph().settings.range.max[0], 42);
    EXPECT_EQ(graph().view2D.max[0], 42);
}

// A scale changed alone leaves the range as the dialog opened it, also a
// fitted one wider than the largest double that a typed range could not be.
TEST_F(RangeTest, AScaleChangedAloneKeepsTheRange)
{
    GraphProbe &w = openProbe();
    calculate("W=[[1.7976931348623157e308,1],[-5,2]]");
    const GraphRange before = graph().settings.range;
    ASSERT_EQ(before.min[0], -5);
    whenShown<RangeUI>([](RangeUI *d) {
        type(d, 0, 2, "1e307");
        d->buttonOk->click();
    });
    w.settingsRangeAction->trigger();
    EXPECT_TRUE(boxes.empty());
    const GraphRange &range = graph().settings.range;
    EXPECT_EQ(range.min[0], -5);
    EXPECT_EQ(range.max[0], before.max[0]);
    EXPECT_EQ(range.scl[0], 1e307);
}

// A range is at most the largest double wide, the width the graph can
// draw: typed -1e308 .. 1e308, the minimum gives way to 1e308 less the
// largest double (the range was kept, and its view of NaN drew nothing),
// shown in its box with a word before OK takes it. Y = X is then drawn with
// numbers on both axes (x had none, and at scales 1.5 and 2 neither had).
TEST_F(RangeTest, NoWiderThanTheLargestDouble)
{
    GraphProbe &w = openProbe();
    calculate("Y=X");
    const double largest = std::numeric_limits<double>::max();
    double shown[2] = {};
    whenShown<RangeUI>([&shown](RangeUI *d) {
        for (int axis = 0; axis < 2; ++axis) {
            type(d, axis, 0, "-1e308");
            type(d, axis, 1, "1e308");
            type(d, axis, 2, "1e307");
        }
        d->buttonOk->click();
        for (int axis = 0; axis < 2; ++axis)
            shown[axis] = box(d, axis, 0)->realValue;
        d->buttonOk->click();
    });
    w.settingsRangeAction->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("-7.97693e+307"))) << boxes[0].text.toStdString();
    const GraphRange &range = graph().settings.range;
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_EQ(shown[axis], 1e308 - largest);
        EXPECT_EQ(range.max[axis], 1e308);
        EXPECT_EQ(range.min[axis], 1e308 - largest);
        EXPECT_EQ(graph().view2D.min[axis], 1e308 - largest);
        EXPECT_EQ(graph().view2D.max[axis], 1e308);
    }
    const AxisNumbers numbers = numbersDrawn();
    EXPECT_GE(numbers.x, 2) << ::testing::PrintToString(numbers.texts);
    EXPECT_GE(numbers.y, 2) << ::testing::PrintToString(numbers.texts);
    EXPECT_GT(curvePixels(), 100);
}

TEST_F(RangeTest, CancelChangesNothing)
{
    GraphProbe &w = openProbe();
    whenShown<RangeUI>([](RangeUI *d) {
        d->buttonDefaults->click();
        box(d, 2, 1)->setValue(7);
        d->buttonCancel->click();
    });
    w.refreshes.clear();
    w.settingsRangeAction->trigger();
    EXPECT_EQ(graph().settings.range.max[2], 100);
    EXPECT_TRUE(w.refreshes.empty());
}

}  // namespace
