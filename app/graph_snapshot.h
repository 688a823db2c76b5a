// What a cancelled drawing puts back: the graph view's picture and
// everything its trace cursor, printing and redraws read from it, taken
// before the drawing starts.
#pragma once

#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/long_work.h"
#include "graph/graphsettings.h"
#include "graph/surface.h"

class GraphUI;

class GraphSnapshot {
public:
    explicit GraphSnapshot(const GraphUI &graph);
    GraphSnapshot(const GraphSnapshot &) = delete;
    GraphSnapshot &operator=(const GraphSnapshot &) = delete;

    // Puts it all back and shows the picture again.
    void restore(GraphUI &graph) const;

    // The picture as it was, for the graph to show while it is drawn anew.
    const QPixmap &picture() const { return picture_; }

private:
    QPixmap picture_;
    int mode_, stat_;
    GraphRange range_;
    bool axisShown2D_[2];
    int rightColumn_, xAxisRow_, yAxisColumn_, topRow_;
    double trace2D_[2], cross2D_[2];
    ViewRange2D view2D_;
    double perPixel2D_[2];
    CurveCallback curve_;
    std::shared_ptr<const std::vector<double>> statData_[2];  // shared, not copied
    bool axisShown3D_[3];
    int axisEnds3D_[6];
    double trace3D_[3], cross3D_[3];
    ViewRange3D view3D_;
    double perPixel3D_[3];
    SurfaceCallback surface_;
    int drawTime_, traceColumn_, traceRow_, layoutSerial_, traceLayout_;
    int widgetWidth_, widgetHeight_, plotWidth_, plotHeight_;
    double sampleStep_, gridStep_;
    std::vector<SurfaceMesh> meshes_;
    SurfaceFrame frame_;
    bool layoutOk_ = false;
};

// A drawing as long work: cancelled, it leaves the graph as it was, and
// until it ends the graph shows the picture it had. Printing and export draw
// the graph anew at the output's size under one too, with their own label.
class GraphWork {
public:
    GraphWork(QWidget *window, GraphUI &graph, const QString &label = QStringLiteral("Drawing the graph..."));
    ~GraphWork();
    GraphWork(const GraphWork &) = delete;
    GraphWork &operator=(const GraphWork &) = delete;

    bool cancelled() const { return work_.cancelled(); }
    // What else to put back when the drawing is cancelled, after the graph.
    void onCancel(std::function<void()> undo) { undo_ = std::move(undo); }
    // The graph is put back however the work ends: output is laid out at
    // its own size, and the screen's graph must keep its own layout.
    void keepGraph() { keep_ = true; }

    // The picture to show for the graph while a drawing runs, or null.
    static const QPixmap *shownPicture();

private:
    LongWork work_;
    GraphUI &graph_;
    GraphSnapshot before_;
    GraphWork *outer_;
    std::function<void()> undo_;
    bool keep_ = false;
};
