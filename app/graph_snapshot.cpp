#include "app/graph_snapshot.h"

#include <algorithm>

#include "graph/glwidget.h"
#include "graph/graphui.h"

namespace {

GraphWork *innermost = nullptr;

template <class T, std::size_t N>
void copyArray(T (&to)[N], const T (&from)[N])
{
    std::copy(from, from + N, to);
}

}  // namespace

GraphSnapshot::GraphSnapshot(const GraphUI &g)
    : picture_(*g.backBuffer), mode_(g.mode), stat_(g.stat), range_(g.settings.range),
      rightColumn_(g.rightColumn), xAxisRow_(g.xAxisRow), yAxisColumn_(g.yAxisColumn), topRow_(g.topRow),
      view2D_(g.view2D), curve_(g.curve), view3D_(g.view3D), surface_(g.surface), drawTime_(g.drawTime),
      traceColumn_(g.traceColumn), traceRow_(g.traceRow), layoutSerial_(g.layoutSerial),
      traceLayout_(g.traceLayout), widgetWidth_(g.widgetWidth), widgetHeight_(g.widgetHeight),
      plotWidth_(g.plotWidth), plotHeight_(g.plotHeight), sampleStep_(g.sampleStep), gridStep_(g.gridStep)
{
    // The surface view exists once a surface has been plotted.
    if (g.glWidget) {
        meshes_ = g.glWidget->meshes;
        frame_ = g.glWidget->frame;
        layoutOk_ = g.glWidget->layoutOk;
    }
    copyArray(axisShown2D_, g.axisShown2D);
    copyArray(trace2D_, g.trace2D);
    copyArray(cross2D_, g.cross2D);
    copyArray(perPixel2D_, g.perPixel2D);
    copyArray(statData_, g.statData);
    copyArray(axisShown3D_, g.axisShown3D);
    copyArray(axisEnds3D_, g.axisEnds3D);
    copyArray(trace3D_, g.trace3D);
    copyArray(cross3D_, g.cross3D);
    copyArray(perPixel3D_, g.perPixel3D);
}

void GraphSnapshot::restore(GraphUI &g) const
{
    *g.backBuffer = picture_;
    g.mode = mode_;
    g.stat = stat_;
    g.settings.range = range_;
    copyArray(g.axisShown2D, axisShown2D_);
    g.rightColumn = rightColumn_;
    g.xAxisRow = xAxisRow_;
    g.yAxisColumn = yAxisColumn_;
    g.topRow = topRow_;
    copyArray(g.trace2D, trace2D_);
    copyArray(g.cross2D, cross2D_);
    g.view2D = view2D_;
    copyArray(g.perPixel2D, perPixel2D_);
    g.curve = curve_;
    copyArray(g.statData, statData_);
    copyArray(g.axisShown3D, axisShown3D_);
    copyArray(g.axisEnds3D, axisEnds3D_);
    copyArray(g.trace3D, trace3D_);
    copyArray(g.cross3D, cross3D_);
    g.view3D = view3D_;
    copyArray(g.perPixel3D, perPixel3D_);
    g.surface = surface_;
    g.drawTime = drawTime_;
    g.traceColumn = traceColumn_;
    g.traceRow = traceRow_;
    g.layoutSerial = layoutSerial_;
    g.traceLayout = traceLayout_;
    g.widgetWidth = widgetWidth_;
    g.widgetHeight = widgetHeight_;
    g.plotWidth = plotWidth_;
    g.plotHeight = plotHeight_;
    g.sampleStep = sampleStep_;
    g.gridStep = gridStep_;
    g.update();
    if (!g.glWidget)
        return;
    g.glWidget->meshes = meshes_;
    g.glWidget->frame = frame_;
    g.glWidget->layoutOk = layoutOk_;
    // The surface view covers the graph exactly while the mode is 2.
    g.glWidget->setVisible(mode_ == 2);
    if (mode_ == 2)
        g.glWidget->update();
}

GraphWork::GraphWork(QWidget *window, GraphUI &graph, const QString &label)
    : work_(window, label), graph_(graph), before_(graph), outer_(innermost)
{
    innermost = this;
}

GraphWork::~GraphWork()
{
    innermost = outer_;
    const bool cancelled = work_.cancelled();
    if (cancelled || keep_)
        before_.restore(graph_);
    if (cancelled && undo_)
        undo_();
    // Until the outermost drawing ends the graph paints the picture from
    // before, whatever it is asked to paint: a repaint that a drawing asked
    // for and that the work's turns let through (a large value freed in
    // pieces after the chart was drawn) went to the old picture, and the
    // graph kept it. The picture as it is now is painted once more.
    if (!outer_)
        graph_.update();
}

const QPixmap *GraphWork::shownPicture()
{
    // The outermost drawing's picture is the one the user saw last.
    const GraphWork *work = innermost;
    while (work && work->outer_)
        work = work->outer_;
    return work ? &work->before_.picture() : nullptr;
}
