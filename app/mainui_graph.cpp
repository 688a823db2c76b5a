// MainUI: graph control. What to draw after Y, Z, V or W was assigned, the
// ranges the graph view draws (the user's range, the zoom level and the
// optional fitting to the data), and the zoom, wheel, drag and resize
// redraws; also the Range dialog, whose values are checked here on OK.
//
// Every drawing binds X (and for surfaces Y) to values of their own around
// the sampling, so that the callbacks never write into the user's
// definitions (app/plot_binding.h).
#include "app/mainui.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <vector>

#include "app/graph_fit.h"
#include "app/graph_snapshot.h"
#include "app/long_work.h"
#include "app/modal.h"
#include "app/plot_binding.h"
#include "engine/evaluator.h"
#include "forms/rangeui.h"
#include "graph/graphui.h"
#include "graph/largearray.h"
#include "widgets/spinboxui.h"

namespace {

// The zoom levels, from 2 (25 %) down to -2 (400 %), in the order of the
// actions' list.
constexpr int zoomLevels[] = {2, 1, 0, -1, -2};

// Moves an axis of the range by a drag's shift, up to the largest double at
// either end, as far as zoom goes: an end moved past it was infinite, and
// the view of the range no number.
void draggedAxis(double &min, double &max, double shift)
{
    const double largest = std::numeric_limits<double>::max();
    if (!std::isfinite(shift) || !std::isfinite(min) || !std::isfinite(max) || !(min < max))
        return;
    if (shift > 0)
        shift = std::min(shift, largest - max);
    else if (shift < 0)
        shift = std::max(shift, -largest - min);
    double newMin = min + shift;
    double newMax = max + shift;
    // An axis the largest double wide keeps that width at the end it met.
    if (!std::isfinite(newMax - newMin)) {
        if (shift > 0)
            newMin = newMax - largest;
        else
            newMax = newMin + largest;
    }
    if (!(newMin < newMax) || !std::isfinite(newMax - newMin))
        return;
    min = newMin;
    max = newMax;
}

double leading(const zelk::normed &value)
{
    return zelk::to_floating(value).x0;
}

// The samples that fit the range are kept, curve after curve, for the
// drawing that follows: it samples the same columns, and each curve of a
// long vector Y is then evaluated once per column instead of twice. At most
// this many are kept; the curves beyond are sampled again.
constexpr std::size_t keptSamplesCap = std::size_t(1) << 24;

}  // namespace

void MainUI::installGraphSeries()
{
    // Surfaces are sampled when the 3D view paints, which may come after the
    // plot slot has returned: the binding of X and Y travels with the
    // sampling itself.
    graphUI1_1->surfaceSeries = [](const std::function<void(bool)> &draw) {
        DrawingGuard fast(false);
        VariableBinding x('x');
        VariableBinding y('y');
        forEachElement('z', draw);
    };
    graphUI1_1->curveSeries = [](const std::function<void(bool)> &draw) { forEachElement('y', draw); };
    graphUI1_1->stopPoll = &LongWork::poll;
}

void MainUI::slotRefresh()
{
    slotRefresh(true);
}

void MainUI::slotRefresh(bool rescale)
{
    // The kind to draw; the graph takes it on once the drawing has begun,
    // so that a cancelled drawing puts back the kind it had before.
    const GraphUI *graph = graphUI1_1;
    int mode = graph->mode;
    int stat = graph->stat;
    switch (plotVariable) {
    case 'v': stat = 1; mode = 1; break;
    case 'w': stat = 2; mode = 1; break;
    case 'y': stat = 0; mode = 1; break;
    case 'z': stat = 0; mode = 2; break;
    default: break;
    }
    plotVariable = 0;
    if (stat == 2)
        slotScatterPlot(rescale);
    else if (stat == 1)
        slotBarChart(rescale);
    else if (mode == 1)
        slotPlotY(rescale);
    else if (mode == 2)
        slotPlotZ(rescale);
}

void MainUI::leaveTraceForOtherKind(int traceKind, GraphWork &work)
{
    // The trace cursor of one kind cannot walk a graph of the other: a
    // surface would have the cursor write into a Y that entering the curve's
    // trace left unbound.
    if (toolsTrace_ModeAction->isChecked() && traceBinding != 0 && traceBinding != traceKind) {
        const int kind = traceBinding;
        const HeldBinding x = innermostBinding('x');
        const HeldBinding y = kind == surfaceTrace ? innermostBinding('y') : HeldBinding();
        toolsTrace_ModeAction->setChecked(false);
        slotTrace();
        work.onCancel([this, kind, x, y] { resumeTrace(kind, x, y); });
    }
}

void MainUI::slotPlotY()
{
    slotPlotY(true);
}

void MainUI::slotPlotY(bool rescale)
{
    GraphWork work(this, *graphUI1_1);
    leaveTraceForOtherKind(curveTrace, work);
    GraphUI *graph = graphUI1_1;
    {
        DrawingGuard drawing;
        VariableBinding x('x');
        GraphRange &range = graph->settings.range;
        LargeArray<double> keptValues;
        KeptCurveSamples kept;
        if (rescale && graph->settings.rescale) {
            for (int i = 0; i < 2; ++i) {
                graph->view2D.min[i] = range.min[i];
                graph->view2D.max[i] = range.max[i];
            }
            if (!graph->layout2D(graph->width(), graph->height()))
                return;
            // One sample per pixel column, counted so that rounding cannot
            // add a column or loop for ever; a vector of curves is fitted to
            // the samples of all its curves, each sampled on its own.
            const double step = graph->perPixel2D[0];
            const double from = graph->view2D.min[0];
            const double to = graph->view2D.max[0];
            const double columns = std::floor((to - from) / step + 1e-9);
            const std::size_t count = static_cast<std::size_t>(std::min(columns, 1e6)) + 1;
            const zelk::vector_literal *curves = vectorLiteralOf('y');
            std::size_t keptCurves = std::min(curves ? curves->size() : 1, keptSamplesCap / count);
            // Every kept sample is written before it is read. Without the
            // memory, the drawing samples again.
            keptValues = LargeArray<double>(keptCurves * count);
            if (keptValues.empty())
                keptCurves = 0;
            kept = {from, step, count, keptCurves, keptValues.data()};
            bool any = false;
            double smallest = 0;
            double largest = 0;
            std::size_t curve = 0;
            forEachElement('y', [&](bool) {
                double *const out = curve < keptCurves ? keptValues.data() + curve * count : nullptr;
                ++curve;
                for (std::size_t k = 0; k < count; ++k) {
                    const double v = plotYCallback(from + static_cast<double>(k) * step);
                    if (out)
                        out[k] = v;
                    if (!std::isfinite(v))
                        continue;
                    smallest = any ? std::min(smallest, v) : v;
                    largest = any ? std::max(largest, v) : v;
                    any = true;
                }
            });
            std::vector<double> samples;
            if (any)
                samples = {smallest, largest};
            fitCurveRange(range, samples);
        }
        zoomedView(range, zoom, graph->view2D);
        plotVariable = 0;
        // The drawing evaluates nothing where it draws from the kept
        // samples, so Cancel is looked for once a curve as well.
        graph->plotCurves(
            plotYCallback,
            [](const std::function<void(bool)> &draw) {
                forEachElement('y', [&](bool clearFirst) {
                    if (!LongWork::poll())
                        draw(clearFirst);
                });
            },
            kept);
    }
    slotScientific(false);
}

void MainUI::slotPlotZ()
{
    slotPlotZ(true);
}

void MainUI::slotPlotZ(bool)
{
    GraphWork work(this, *graphUI1_1);
    leaveTraceForOtherKind(surfaceTrace, work);
    GraphUI *graph = graphUI1_1;
    {
        DrawingGuard drawing;
        zoomedView(graph->settings.range, zoom, graph->view3D);
        plotVariable = 0;
        graph->plotZ(plotZCallback, true);
    }
    slotScientific(false);
}

void MainUI::slotBarChart()
{
    slotBarChart(true);
}

// Data that no range the graph can draw holds (their span or the fitted
// range's ends past the largest double) leave the range as it was, and the
// box says why nothing of them shows, once the drawing's work has ended.
void MainUI::slotBarChart(bool rescale)
{
    if (!drawBarChart(rescale))
        showFileError(QStringLiteral("The values of V lie too far apart to be drawn.\n\n"));
}

bool MainUI::drawBarChart(bool rescale)
{
    bool fitted = true;
    GraphWork work(this, *graphUI1_1);
    leaveTraceForOtherKind(curveTrace, work);
    GraphUI *graph = graphUI1_1;
    {
        DrawingGuard drawing;
        VariableBinding x('x');
        zelk::normed evaluated;
        const zelk::normed *assigned = assignedPlotValue('v');
        const zelk::normed &value =
            assigned ? *assigned : eval_node(evaluated, *variableNode('v'), selectedAngle(), false, 0);
        std::vector<double> values;
        // Ten million values take seconds to gather and sort: Cancel is
        // answered on the way, and the graph stays as it was. A V that is
        // no vector holds no values: the chart shows none, not the bars of
        // the V before.
        bool stopped = false;
        if (value.is_vector()) {
            values.reserve(value.elements().size());
            for (const zelk::normed &element : value.elements()) {
                if (values.size() % 4096 == 0 && LongWork::poll()) {
                    stopped = true;
                    break;
                }
                values.push_back(leading(element));
            }
        }
        if (!stopped) {
            // Made finite and sorted once, for the fit and the chart alike:
            // ten million values are held once beside V's value.
            values = GraphUI::barValues(std::move(values), [] { return LongWork::poll(); });
            stopped = LongWork::poll();
        }
        if (!stopped && rescale && graph->settings.adjust) {
            fitted = fitBarRange(graph->settings.range, values, [] { return LongWork::poll(); });
            stopped = LongWork::poll();
        }
        if (!stopped) {
            zoomedView(graph->settings.range, zoom, graph->view2D);
            plotVariable = 0;
            graph->barChart(std::move(values), plotYCallback, true);
        }
    }
    slotScientific(false);
    return fitted;
}

void MainUI::slotScatterPlot()
{
    slotScatterPlot(true);
}

void MainUI::slotScatterPlot(bool rescale)
{
    if (!drawScatterPlot(rescale))
        showFileError(QStringLiteral("The pairs of W lie too far apart to be drawn.\n\n"));
}

bool MainUI::drawScatterPlot(bool rescale)
{
    bool fitted = true;
    GraphWork work(this, *graphUI1_1);
    leaveTraceForOtherKind(curveTrace, work);
    GraphUI *graph = graphUI1_1;
    {
        DrawingGuard drawing;
        VariableBinding x('x');
        zelk::normed evaluated;
        const zelk::normed *assigned = assignedPlotValue('w');
        const zelk::normed &value =
            assigned ? *assigned : eval_node(evaluated, *variableNode('w'), selectedAngle(), false, 0);
        {
            // The chart takes the coordinates over: a pair costs it no more
            // than its two doubles and a bit. They are written as they are
            // gathered, Cancel answered on the way: ten million pairs are
            // 160 MB to write. A W that is no vector holds no pairs: the
            // plot shows none, not the points of the W before.
            const std::size_t size = value.is_vector() ? value.elements().size() : 0;
            std::vector<double> xs;
            std::vector<double> ys;
            std::vector<bool> pairs;
            xs.reserve(size);
            ys.reserve(size);
            pairs.reserve(size);
            bool stopped = false;
            for (std::size_t i = 0; i < size; ++i) {
                if (i % 4096 == 0 && LongWork::poll()) {
                    stopped = true;
                    break;
                }
                const zelk::normed &element = value.elements()[i];
                const bool pair = element.is_vector() && element.elements().size() == 2;
                xs.push_back(pair ? leading(element.elements()[0]) : 0.0);
                ys.push_back(pair ? leading(element.elements()[1]) : 0.0);
                pairs.push_back(pair);
            }
            if (!stopped) {
                if (rescale && graph->settings.adjust)
                    fitted = fitScatterRange(graph->settings.range, xs, ys, pairs);
                zoomedView(graph->settings.range, zoom, graph->view2D);
                plotVariable = 0;
                graph->scatterPlot(std::move(xs), std::move(ys), plotYCallback, true);
            }
        }
    }
    slotScientific(false);
    return fitted;
}

void MainUI::slotClear()
{
    graphUI1_1->clearGraph();
    slotScientific(false);
}

void MainUI::slotZoom(QAction *action)
{
    const QList<QAction *> actions = zoomActions->actions();
    const int index = actions.indexOf(action);
    if (index >= 0 && index < static_cast<int>(std::size(zoomLevels)))
        zoom = zoomLevels[index];
    postGraphResize();
}

void MainUI::slotZoomIn()
{
    if (zoom == -2)
        return;
    --zoom;
    checkZoomAction();
    postGraphResize();
}

void MainUI::slotZoomOut()
{
    if (zoom == 2)
        return;
    ++zoom;
    checkZoomAction();
    postGraphResize();
}

void MainUI::checkZoomAction()
{
    const QList<QAction *> actions = zoomActions->actions();
    for (int i = 0; i < actions.size() && i < static_cast<int>(std::size(zoomLevels)); ++i)
        if (zoomLevels[i] == zoom)
            actions[i]->setChecked(true);
}

void MainUI::postGraphResize()
{
    if (resizeDrawingQueued)
        return;
    resizeDrawingQueued = true;
    QMetaObject::invokeMethod(this, [this] { drawAfterResize(); }, Qt::QueuedConnection);
}

void MainUI::drawAfterResize()
{
    resizeDrawingQueued = false;
    if (!graphStarted)
        return;
    // Inside other work the drawing waits for its end, as a resize then
    // does.
    if (LongWork::running()) {
        postGraphResizeAfterWork();
        return;
    }
    graphResizing = true;
    if (refreshTimerId != 0)
        killTimer(refreshTimerId);
    refreshTimerId = 0;
    slotRefresh(false);
    graphResizing = false;
    refreshTimerId = startTimer(2000);
}

void MainUI::postGraphResizeAfterWork()
{
    if (drawingAfterWorkQueued)
        return;
    drawingAfterWorkQueued = true;
    const QPointer<MainUI> self(this);
    LongWork::afterWork([self] {
        if (!self)
            return;
        self->drawingAfterWorkQueued = false;
        self->postGraphResize();
    });
}

bool MainUI::graphEventFilter(QObject *watched, QEvent *e)
{
    if (watched == frame11 || watched == frame12) {
        return e->type() == QEvent::Paint && (frame11->width() <= 1 || frame12->width() <= 1);
    }
    if (watched != graphUI1_1)
        return false;
    GraphUI *graph = graphUI1_1;
    switch (e->type()) {
    case QEvent::Resize:
        // Those before the start-up event come while the window is built and
        // shown (one or two, as the platform lays it out); the first drawing
        // is the start-up event's.
        if (!graphStarted)
            break;
        // A drawing in progress is not started again from inside, nor one
        // inside other work: the coarse drawing comes once the work has
        // ended (until then the graph shows its picture of the old size or
        // none), and the full one 2 s after it.
        if (LongWork::running()) {
            postGraphResizeAfterWork();
            break;
        }
        // A resize comes from inside Qt's layouts: the window's own layout
        // sets its central widget's geometry from the first step of an
        // animation (QWidgetAnimator's, deleted when it stops). The drawing
        // is long work and lets events through, the animation's timer, its
        // end and its deletion among them, which would take the animation
        // from under the layout that is still starting it. So the drawing
        // runs at the next turn of the event loop, once for all the resizes
        // until then, and ahead of the window's repaint.
        postGraphResize();
        break;
    case QEvent::Paint:
        if (const QPixmap *before = GraphWork::shownPicture()) {
            QPainter painter(graph);
            painter.drawPixmap(0, 0, *before);
            return true;
        }
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(e);
        const QPoint delta = wheel->angleDelta();
        if ((delta.y() != 0 ? delta.y() : delta.x()) > 0)
            slotZoomIn();
        else
            slotZoomOut();
        wheel->accept();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(e);
        const QPoint at = mouse->globalPos();
        const int dx = at.x() - lastMouseX;
        const int dy = at.y() - lastMouseY;
        lastMouseX = at.x();
        lastMouseY = at.y();
        if (e->type() == QEvent::MouseMove) {
            GraphRange &range = graph->settings.range;
            if (graph->stat == 0 && (graph->mode == 1 || graph->mode == 2)) {
                const double *perPixel = graph->mode == 1 ? graph->perPixel2D : graph->perPixel3D;
                draggedAxis(range.min[0], range.max[0], -dx * perPixel[0]);
                draggedAxis(range.min[1], range.max[1], dy * perPixel[1]);
            }
            postGraphResize();
        }
        mouse->accept();
        break;
    }
    default:
        break;
    }
    return false;
}

void MainUI::slotRange()
{
    RangeUI dialog(this, nullptr, false, {});
    rangeDialog = &dialog;
    GraphRange &range = graphUI1_1->settings.range;
    SpinBoxUI *const boxes[3][3] = {{dialog.spinBoxUI1, dialog.spinBoxUI4, dialog.spinBoxUI7},
                                    {dialog.spinBoxUI2, dialog.spinBoxUI5, dialog.spinBoxUI8},
                                    {dialog.spinBoxUI3, dialog.spinBoxUI6, dialog.spinBoxUI9}};
    for (int axis = 0; axis < 3; ++axis) {
        boxes[axis][0]->setValue(range.min[axis]);
        boxes[axis][1]->setValue(range.max[axis]);
        boxes[axis][2]->setValue(range.scl[axis]);
        for (int which = 0; which < 3; ++which)
            rangeOpened[axis][which] = boxes[axis][which]->realValue;
    }
    // The values are checked together when OK is pressed, not box by box
    // while they are typed: a minimum typed before its maximum was cut
    // against the maximum about to change (1 .. 10 typed over -6 .. -5.3
    // gave -5.30001 .. 10).
    disconnect(dialog.buttonOk, SIGNAL(clicked()), &dialog, SLOT(accept()));
    connect(dialog.buttonOk, &QPushButton::clicked, this, &MainUI::slotRangeChanged);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        for (int axis = 0; axis < 3; ++axis) {
            range.min[axis] = boxes[axis][0]->realValue;
            range.max[axis] = boxes[axis][1]->realValue;
            range.scl[axis] = boxes[axis][2]->realValue;
        }
    }
    rangeDialog = nullptr;
    if (accepted)
        slotRefresh(false);
}

void MainUI::slotRangeChanged()
{
    RangeUI *dialog = rangeDialog;
    if (!dialog)
        return;
    SpinBoxUI *const boxes[3][3] = {{dialog->spinBoxUI1, dialog->spinBoxUI4, dialog->spinBoxUI7},
                                    {dialog->spinBoxUI2, dialog->spinBoxUI5, dialog->spinBoxUI8},
                                    {dialog->spinBoxUI3, dialog->spinBoxUI6, dialog->spinBoxUI9}};
    static const char *const axisNames[3] = {"X Axis", "Y Axis", "Z Axis"};
    auto number = [](double v) { return QString::number(v, 'g', 6); };
    const double largest = std::numeric_limits<double>::max();
    // The narrowest range the graph draws: a 100,000th of its farther end
    // from 0, and wide enough that a pixel of any picture is a normal double
    // (0 .. 5e-323 had none, and the graph stayed white).
    const double narrowest = std::ldexp(std::numeric_limits<double>::min(), 20);

    // value() takes in a number typed but not yet confirmed, as when OK
    // follows the typing at once.
    double values[3][3];
    for (int axis = 0; axis < 3; ++axis)
        for (int which = 0; which < 3; ++which)
            values[axis][which] = boxes[axis][which]->value();

    QStringList refused, changed;
    SpinBoxUI *focus = nullptr;
    for (int axis = 0; axis < 3; ++axis) {
        double &min = values[axis][0], &max = values[axis][1], &scl = values[axis][2];
        const double *opened = rangeOpened[axis];
        // An axis as the dialog opened with it stays as it is, also where
        // the rules below would not allow it (a scale of 1 over a bar chart
        // 1233 wide, a fitted range wider than the largest double): OK
        // without a change draws the same picture again.
        if (min == opened[0] && max == opened[1] && scl == opened[2])
            continue;
        const QString name = QString::fromLatin1(axisNames[axis]);
        // The rules of the range hold for a range the user changed; a scale
        // changed alone keeps the range it was opened with.
        if (min != opened[0] || max != opened[1]) {
            if (!(min < max)) {
                refused << QStringLiteral("The minimum of the %1 must lie below its maximum.").arg(name);
                focus = focus ? focus : boxes[axis][0];
                continue;
            }
            // No wider than the largest double, the widest range the graph
            // draws: the minimum gives way.
            if (max - min > largest) {
                min = max - largest;
                changed << QStringLiteral("The %1 is at most the largest double wide: its minimum becomes %2.")
                               .arg(name, number(min));
                focus = focus ? focus : boxes[axis][0];
            }
            const double farther = std::max(std::fabs(min), std::fabs(max));
            const double least = std::max(narrowest, std::pow(10.0, std::floor(std::log10(farther)) - 5));
            // Compared as the box names it: 1000 .. 1000.01 is 0.01 wide,
            // though the doubles nearest to its ends lie 0.0099999999999909
            // apart.
            const double rounding = 4 * std::numeric_limits<double>::epsilon() * farther;
            if (!(max - min >= least - rounding)) {
                refused << QStringLiteral("The range of the %1 is too narrow to be drawn: it must be at least %2 "
                                          "wide.")
                               .arg(name, number(least));
                focus = focus ? focus : boxes[axis][0];
                continue;
            }
        }
        // The scale factor lies between 2 % of the range and the range,
        // worked out in halves for a range opened wider than the largest
        // double.
        const double half = max / 2 - min / 2;
        const double least = 0.04 * half, most = half <= largest / 2 ? 2 * half : largest;
        if (!(scl >= least) || !(scl <= most)) {
            scl = scl > most ? most : least;
            changed << QStringLiteral("The scale factor of the %1 lies between 2\u00a0% of its range and its "
                                      "range: it becomes %2.")
                           .arg(name, number(scl));
            focus = focus ? focus : boxes[axis][2];
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int which = 0; which < 3; ++which)
            if (boxes[axis][which]->realValue != values[axis][which])
                boxes[axis][which]->setValue(values[axis][which]);
    if (refused.isEmpty() && changed.isEmpty()) {
        dialog->accept();
        return;
    }
    // The dialog stays open with the values it will take shown in their
    // boxes; a second OK takes them.
    BoxRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Range");
    box.text = (refused + changed).join(QStringLiteral("\n\n"));
    box.buttons = QMessageBox::Ok;
    box.defaultButton = QMessageBox::Ok;
    showBox(dialog, box);
    if (focus) {
        focus->setFocus();
        focus->editor()->selectAll();
    }
}
