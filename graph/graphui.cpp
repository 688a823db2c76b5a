// GraphUI: construction, the 2D entry points and the paint handler. The
// drawing itself is in graph/draw2d.cpp, the trace cursor in graph/trace.cpp
// and the printed picture in graph/render.cpp.

#include "graph/graphui.h"

#include "graph/glwidget.h"
#include "graph/seriesdrawing.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

GraphUI::GraphUI(QWidget *parent, const char *name)
    : QWidget(parent), timer(new QTimer(this)), backBuffer(new QPixmap()) {
  if (name) setObjectName(QString::fromLatin1(name));
  QPalette p = palette();
  p.setColor(backgroundRole(), Qt::white);
  setPalette(p);
  setAutoFillBackground(true);
  hide3D();
  connect(timer, &QTimer::timeout, this, &GraphUI::timeout);
}

GraphUI::~GraphUI() { delete backBuffer; }

void GraphUI::hide3D() {
  if (glWidget) glWidget->hide();
}

// Clears the back buffer to the widget's size when asked, then draws the
// current 2D graph over it and times the drawing for the coarse redraws.
void GraphUI::startDrawing(bool clearFirst) {
  if (clearFirst) clearBackBuffer();
  if (!backBuffer->isNull()) {
    QElapsedTimer clock;
    clock.start();
    {
      QPainter painter(backBuffer);
      draw2D(&painter, width(), height(), clearFirst);
    }
    keepDrawTime(clock.elapsed());
  }
  update();
}

void GraphUI::clearBackBuffer() {
  hide3D();
  *backBuffer = blankPicture();
}

// The picture is drawn in the widget's pixels over the screen's device
// pixels, sharp at any screen scale, every line and number where it stands
// at scale 1.
QPixmap GraphUI::blankPicture() const {
  const qreal ratio = devicePixelRatioF();
  QPixmap picture(size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(palette().color(backgroundRole()));
  return picture;
}

QSize GraphUI::pictureSize(const QPixmap &picture) {
  const qreal ratio = picture.devicePixelRatioF();
  return QSize(qRound(picture.width() / ratio), qRound(picture.height() / ratio));
}

void GraphUI::keepDrawTime(qint64 ms) {
  if (!graphResizing) drawTime = static_cast<int>(std::min<qint64>(ms, INT_MAX));
}

void GraphUI::plotY(CurveCallback f, bool clearFirst) {
  mode = 1;
  stat = 0;
  curve = f;
  startDrawing(clearFirst);
}

void GraphUI::plotCurves(CurveCallback f, const DrawSeries &series, const KeptCurveSamples &kept) {
  if (!series) {
    plotY(f, true);
    return;
  }
  mode = 1;
  stat = 0;
  curve = f;
  // One painter for all curves; the picture is cleared when the first curve
  // comes, so that a series without curves leaves it as it was. Each curve
  // is timed as a drawing of its own.
  std::unique_ptr<QPainter> painter;
  bool laidOut = false;
  SeriesDrawing drawing;
  drawing.kept = kept;
  bool first = true;
  series([&](bool clearFirst) {
    if (!first) ++drawing.curve;
    first = false;
    if (clearFirst) {
      painter.reset();
      clearBackBuffer();
      drawing.restart();
    }
    if (backBuffer->isNull()) return;
    if (!painter) painter = std::make_unique<QPainter>(backBuffer);
    QElapsedTimer clock;
    clock.start();
    series_ = &drawing;
    draw2D(painter.get(), width(), height(), clearFirst, false);
    series_ = nullptr;
    if (clearFirst) laidOut = hasLayout2D();
    keepDrawTime(clock.elapsed());
  });
  if (painter && laidOut && hasLayout2D()) drawScaleNumbers(painter.get());
  painter.reset();
  update();
}

void GraphUI::barChart(std::vector<double> values, CurveCallback f, bool) {
  // The values most often come ready (finite and sorted, as the window
  // gathers them), but ten million of them are still two passes to check:
  // they ask to go on as the drawing does, and a chart told to stop leaves
  // the graph as it was.
  values = barValues(std::move(values), stopPoll);
  if (stopPoll && stopPoll()) return;
  mode = 1;
  stat = 1;
  curve = f;
  statData[0] = std::make_shared<const std::vector<double>>(std::move(values));
  statData[1].reset();
  startDrawing(true);
}

void GraphUI::scatterPlot(std::vector<double> xs, std::vector<double> ys,
                          CurveCallback f, bool) {
  mode = 1;
  stat = 2;
  curve = f;
  statData[0] = std::make_shared<const std::vector<double>>(std::move(xs));
  statData[1] = std::make_shared<const std::vector<double>>(std::move(ys));
  startDrawing(true);
}

const std::vector<double> &GraphUI::statValues(int i) const {
  static const std::vector<double> none;
  return statData[i] ? *statData[i] : none;
}

void GraphUI::clearGraph() {
  mode = 0;
  stat = 0;
  hide3D();
  *backBuffer = blankPicture();
  update();
}

std::vector<double> GraphUI::barValues(std::vector<double> values, bool (*stop)()) {
  // Both checks go a block at a time, asking between blocks whether to go
  // on; values that are finite and sorted already are returned as they are.
  bool finite = true, sorted = true;
  const std::size_t block = 65536;
  for (std::size_t begin = 0; begin < values.size(); begin += block) {
    if (begin > 0 && stop && stop()) {
      values.clear();
      return values;
    }
    const std::size_t end = std::min(values.size(), begin + block);
    for (std::size_t i = begin; i < end; ++i) {
      finite = finite && std::isfinite(values[i]);
      sorted = sorted && (i == 0 || !(values[i] < values[i - 1]));
    }
  }
  if (!finite) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
                 values.end());
    sorted = std::is_sorted(values.begin(), values.end());
  }
  // A run of equal values is found by binary search, which needs the order.
  if (sorted) return values;
  if (!stop) {
    std::sort(values.begin(), values.end());
    return values;
  }
  // Ten million values take a second to sort: the sort asks now and then
  // whether to go on, and leaves by an exception of its own when not.
  struct Stopped {};
  unsigned comparisons = 0;
  try {
    std::sort(values.begin(), values.end(), [&](double a, double b) {
      if (++comparisons % 65536 == 0 && stop()) throw Stopped();
      return a < b;
    });
  } catch (const Stopped &) {
    values.clear();
  }
  return values;
}

bool GraphUI::pollDrawing() {
  itemsSincePoll = 0;
  return stopPoll && stopPoll();
}

void GraphUI::timeout() {
  traceVisible = !traceVisible;
  update();
  // In 3D the cursor blinks over the surface view that covers this widget.
  if (mode == 2 && glWidget) glWidget->update();
}

void GraphUI::paintEvent(QPaintEvent *event) {
  if (!backBuffer->isNull() && pictureSize(*backBuffer) == size()) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, *backBuffer);
  }
  if (traceVisible) {
    if (mode == 1) {
      drawTraceCursor(traceCursorColumn(), row(trace2D[1]));
    } else if (mode == 2) {
      QPoint p = project3D(trace3D[0], trace3D[1], trace3D[2]);
      drawTraceCursor(p.x(), p.y());
    }
  }
  QWidget::paintEvent(event);
}
