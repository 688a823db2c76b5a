#pragma once
// GraphUI: the graph view of the Graphic page. It draws curves y(x),
// frequency bar charts and scatter plots into a back-buffer picture that its
// paint handler only copies to the screen, blinks a trace cursor over it, and
// paints the picture for printing and export. Surfaces z(x, y) are drawn by
// the OpenGL child `glWidget`, which covers the widget while `mode` is 2 and
// is made when the first surface is plotted.
//
// The controller writes `settings`, `view2D`, `view3D`, `mode` and `stat`
// directly and reads `trace2D` and `trace3D`; everything else belongs to the
// drawing code. The view knows nothing of the calculator: it samples plain
// callbacks.

#include "graph/graphsettings.h"

#include <QPointF>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class GLWidgetUI;
struct SeriesDrawing;
class QPainter;
class QPaintEvent;
class QPixmap;
class QTimer;

// Samples of the first `curves` curves of a series, taken before the
// drawing (as the fitting of a range takes them anyway): curve k at
// x = from + i * step is values[k * perCurve + i]. The drawing takes a
// sample from here wherever it samples that very x, and calls the
// callback for any other x and for the curves beyond.
struct KeptCurveSamples {
  double from = 0;
  double step = 0;
  std::size_t perCurve = 0;
  std::size_t curves = 0;
  const double *values = nullptr;
};

class GraphUI : public QWidget {
  Q_OBJECT

 public:
  // Calls draw once per curve (or surface) of the graph, with clearFirst set
  // for the first only. The controller installs one to bind Y (or Z) to each
  // element of a vector-valued definition in turn and to restore it after;
  // when none is set, the stored callback is drawn once.
  using DrawSeries = std::function<void(const std::function<void(bool clearFirst)> &draw)>;

  // A sequence of (x, y) points in value units.
  using PointList = std::vector<QPointF>;

  explicit GraphUI(QWidget *parent = nullptr, const char *name = nullptr);
  ~GraphUI() override;

  GraphUI(const GraphUI &) = delete;
  GraphUI &operator=(const GraphUI &) = delete;

  // 2D entry points: each draws into the back buffer and schedules a repaint.
  void plotY(CurveCallback f, bool clearFirst);
  // The curves of a series (see DrawSeries) with f, in one drawing: the
  // frame with the first, the scale numbers once over the last.
  void plotCurves(CurveCallback f, const DrawSeries &series, const KeptCurveSamples &kept = KeptCurveSamples());
  // The values (for a scatter plot the lists of x and of y) are taken over:
  // a chart of ten million keeps one copy of them.
  void barChart(std::vector<double> values, CurveCallback f, bool = true);
  void scatterPlot(std::vector<double> xs, std::vector<double> ys,
                   CurveCallback f, bool = true);
  void clearGraph();

  bool layout2D(int w, int h);
  // Draws the graph (with its layout and frame when clearFirst) and, unless
  // numbers is false, the scale numbers over it.
  void draw2D(QPainter *painter, int w, int h, bool clearFirst, bool numbers = true);
  // One draw2D per call of the series' draw, the scale numbers once after.
  void drawSeries2D(QPainter *painter, int w, int h, const DrawSeries &series);
  static PointList clipPolyline(const PointList &points, double limit, bool upper);
  static QString numberText(double v);
  // The scale number of the multiple t, the numbers standing `step` apart:
  // t rounded to a hundredth of the step's power of ten and written to that
  // place.
  static QString scaleNumberText(double t, double step);

  // The values a bar chart can show: finite, ascending; sorted in place.
  // stop, when given, is asked every 65,536 comparisons of the sort; when
  // it answers true the values come back empty.
  static std::vector<double> barValues(std::vector<double> values, bool (*stop)() = nullptr);

  // Pixel mapping of the last 2D layout, clamped to a range that converts to
  // int safely whatever the value.
  int column(double x) const;
  int row(double y) const;

  // Trace cursor.
  bool setTraceMode(bool on);
  // The cursor on again at the trace point it had, with no search: for a
  // drawing that ended trace mode and was then cancelled.
  void resumeTrace();
  bool moveTrace(int dx, int dy);
  // The cross at (x, y) and, in mode 2, its lines along the axes; the first
  // paints this widget, the second any painter (the 3D view's overlay).
  void drawTraceCursor(int x, int y);
  void drawTraceCursor(QPainter *painter, int x, int y);

  // Printing and export: layoutIndex 0 is `report1`, 1 is `report2`.
  void renderGraph(QPixmap *target, int layoutIndex);

  // The loops that draw without evaluating (bars, dots, lines of kept
  // samples, a surface's triangles) count their items here and ask stopPoll
  // every few thousand; true ends the drawing where it is, and whoever
  // started it treats it as cancelled. Unset, nothing stops a drawing.
  bool (*stopPoll)() = nullptr;
  bool drawingStopped(std::size_t items = 1) {
    itemsSincePoll += items;
    return itemsSincePoll >= pollInterval && pollDrawing();
  }

  // 3D: in the surface code (graph/glwidget.cpp, graph/surface.cpp). The
  // surface is drawn by `glWidget`, which the 2D entry points hide.
  void plotZ(SurfaceCallback f, bool = true);
  bool layout3D(int w, int h);
  void drawSurface(QPainter *painter, int w, int h, bool clearFirst);
  // Where OpenGL puts a 3D point in the surface view, to the nearest pixel:
  // where the cursor of `trace3D` is drawn.
  QPoint project3D(double x, double y, double z) const;
  // The 3D half of the trace cursor. startTrace3D is the search of
  // setTraceMode in mode 2: it places `traceColumn`, `traceRow` and `trace3D`
  // on the first point in range and answers false when there is none;
  // setTraceMode then calls moveTrace(0, 0) and starts the blink timer.
  // moveTrace3D is the column and row walk of moveTrace in mode 2 (moveTrace
  // itself shows the cursor and answers true). drawTraceLines3D draws the
  // cursor's lines along the axes, with the 1-pixel black pen set.
  bool startTrace3D();
  void moveTrace3D(int dx, int dy);
  void drawTraceLines3D(QPainter *painter);
  // The surface rendered into a picture of w x h pixels, for renderGraph,
  // drawn at `ratio` device pixels per pixel (the target's).
  QPixmap renderSurface(int w, int h, double ratio = 1.0);

 public slots:
  void timeout();
  void paintEvent(QPaintEvent *event) override;

 public:
  GraphSettings settings;
  int mode = 1;  // 0 cleared, 1 curve view (also under charts), 2 surface
  int stat = 0;  // 0 none, 1 bar chart, 2 scatter plot

  // 2D layout and state.
  bool axisShown2D[2] = {false, false};
  int rightColumn = 0;  // pixel column of the view's x maximum
  int xAxisRow = 0;     // pixel row of the x axis
  int yAxisColumn = 0;  // pixel column of the y axis
  int topRow = 20;      // pixel row of the view's y maximum
  double trace2D[2] = {0.0, 0.0};
  double cross2D[2] = {0.0, 0.0};  // x of the y axis, y of the x axis
  ViewRange2D view2D;
  double perPixel2D[2] = {1.0, 1.0};
  CurveCallback curve = nullptr;
  // The chart's values (bar values; scatter x and y), shared with what a
  // drawing keeps to put back on Cancel: a new chart replaces them, nothing
  // writes into them. Null reads as no values.
  std::shared_ptr<const std::vector<double>> statData[2];
  const std::vector<double> &statValues(int i) const;

  // 3D layout and state.
  bool axisShown3D[3] = {false, false, false};
  int axisEnds3D[6] = {0, 0, 0, 0, 0, 0};
  double trace3D[3] = {0.0, 0.0, 0.0};
  double cross3D[3] = {0.0, 0.0, 0.0};
  ViewRange3D view3D;
  double perPixel3D[3] = {1.0, 1.0, 1.0};
  SurfaceCallback surface = nullptr;

  bool traceVisible = false;
  int drawTime = 0;  // ms of the last full-quality drawing
  int traceColumn = 0;
  int traceRow = 0;  // 3D only
  // Counts the layouts (2D and 3D); traceLayout is the one in which the
  // cursor's column and row were last placed.
  int layoutSerial = 0;
  int traceLayout = 0;
  int widgetWidth = 0;
  int widgetHeight = 0;
  int plotWidth = 0;   // 3D: width of the front face
  int plotHeight = 0;  // 3D: the depth
  double sampleStep = 1.0;  // pixels along x
  double gridStep = 4.0;    // 3D: pixels along the depth
  QTimer *timer = nullptr;
  QPixmap *backBuffer = nullptr;
  // Made by surfaceView when a surface is first plotted: until then no
  // OpenGL context exists, and a session that draws no surface never loads
  // the OpenGL driver.
  GLWidgetUI *glWidget = nullptr;
  GLWidgetUI *surfaceView();

  // See DrawSeries: renderGraph runs its curves through curveSeries; the 3D
  // view runs its surfaces through surfaceSeries, which is also where the
  // controller binds X and Y around a surface drawing.
  DrawSeries curveSeries;
  DrawSeries surfaceSeries;

 private:
  void hide3D();
  void startDrawing(bool clearFirst);
  void clearBackBuffer();
  // A picture of the widget's size at its screen's pixel ratio, filled with
  // the background; the size of a picture in the widget's pixels.
  QPixmap blankPicture() const;
  static QSize pictureSize(const QPixmap &picture);
  void keepDrawTime(qint64 ms);
  bool hasLayout2D() const;
  double columnToX(int c) const;
  int traceCursorColumn() const;
  bool traceInRange(double v) const;
  bool walkTrace2D(int step);
  void drawBars(QPainter *painter);
  void drawScatter(QPainter *painter);
  void drawCurve(QPainter *painter);
  void drawGrid(QPainter *painter);
  void drawAxes(QPainter *painter);
  void drawScaleNumbers(QPainter *painter);

  // Set while the curves of a series are drawn.
  SeriesDrawing *series_ = nullptr;
  // A poll reads the clock and may let events through: too dear per item.
  static constexpr std::size_t pollInterval = 4096;
  std::size_t itemsSincePoll = 0;
  bool pollDrawing();
};
