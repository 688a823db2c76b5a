// Graph control through the window: what typing Y, Z, V and W draws, the
// fitting of the ranges, zoom, wheel, drag and resize redraws, clearing, and
// the Range dialog.
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "app/long_work.h"
#include "forms/rangeui.h"
#include "graph/glwidget.h"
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

    // A V that is no vector draws nothing: the picture and the kind stay.
    const QImage shown = picture();
    calculate("V=5");
    EXPECT_EQ(picture(), shown);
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
        EXPECT_EQ(range.min[c.axis], before.min[c.axis]);
        EXPECT_EQ(range.max[c.axis], before.max[c.axis]);
        EXPECT_EQ(range.scl[c.axis], before.scl[c.axis]);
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

TEST_F(RangeTest, BoxesStayConsistentAndOkDrawsTheEnteredRange)
{
    GraphProbe &w = openProbe();
    calculate("Y=X^2/50");
    ASSERT_TRUE(graph().settings.rescale);
    whenShown<RangeUI>([](RangeUI *d) {
        // A maximum set below the minimum stops at it, the minimum gives way
        // by a relative 10^-5, and the scale fits the span that is left.
        box(d, 0, 1)->setValue(-200);
        EXPECT_EQ(box(d, 0, 1)->realValue, -100);
        EXPECT_NEAR(box(d, 0, 0)->realValue, -100.001, 1e-9);
        EXPECT_NEAR(box(d, 0, 0)->realMaximum, -100.001, 1e-9);
        EXPECT_NEAR(box(d, 0, 2)->realValue, 1e-3, 1e-9);
        // The maximum may not go below the minimum.
        box(d, 1, 1)->setValue(-1000);
        EXPECT_GT(box(d, 1, 1)->realValue, -1000);
        EXPECT_GE(box(d, 1, 1)->realValue, box(d, 1, 0)->realValue);
        box(d, 1, 1)->setValue(500);
        box(d, 1, 2)->setValue(400);
        d->buttonOk->click();
    });
    w.refreshes.clear();
    w.settingsRangeAction->trigger();
    const GraphRange &range = graph().settings.range;
    EXPECT_EQ(range.max[0], -100);
    EXPECT_NEAR(range.min[0], -100.001, 1e-9);
    // Drawn as entered, not fitted to the curve.
    EXPECT_EQ(range.max[1], 500);
    EXPECT_EQ(range.scl[1], 400);
    EXPECT_EQ(graph().view2D.max[1], 500);
    ASSERT_EQ(w.refreshes.size(), 1u);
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
    for (const char *typed : {"V=[2,3,3,4,1234.5]", "Y=sin(X)*50"}) {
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

// A range is at most the largest double wide, the width the graph can
// draw: typed -1e308 .. 1e308, the minimum gives way to 1e308 less the
// largest double (the range was kept, and its view of NaN drew nothing).
TEST_F(RangeTest, NoWiderThanTheLargestDouble)
{
    GraphProbe &w = openProbe();
    const double largest = std::numeric_limits<double>::max();
    whenShown<RangeUI>([](RangeUI *d) {
        for (const auto &typed : {std::make_pair(0, "-1e308"), std::make_pair(1, "1e308")}) {
            QLineEdit *editor = box(d, 0, typed.first)->editor();
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, typed.second);
            QTest::keyClick(editor, Qt::Key_Tab);
        }
        d->buttonOk->click();
    });
    w.settingsRangeAction->trigger();
    const GraphRange &range = graph().settings.range;
    EXPECT_EQ(range.max[0], 1e308);
    EXPECT_EQ(range.min[0], 1e308 - largest);
    EXPECT_EQ(graph().view2D.min[0], 1e308 - largest);
    EXPECT_EQ(graph().view2D.max[0], 1e308);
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
