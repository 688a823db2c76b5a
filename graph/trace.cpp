// The trace cursor of GraphUI: a blinking cross on the current curve that the
// arrow keys walk along it, skipping samples whose value lies outside the
// view. The cursor is held as a pixel column and the trace point follows from
// it; every search tries at most one plot width of columns. Surfaces have
// their own search (startTrace3D, moveTrace3D) in the surface code.

#include "graph/graphui.h"

#include "graph/glwidget.h"
#include "graph/viewmath.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

using viewmath::addClamped;
using viewmath::stepSign;

namespace {

constexpr int leftMargin = 34;

bool traceable(const GraphUI &g) {
  return g.curve && g.plotWidth > 0 && viewIsDrawable(g.view2D);
}

}  // namespace

// As min + i * (max - min) / n, so that the cursor on 0 reads 0.
double GraphUI::columnToX(int c) const {
  const double x = view2D.min[0] + viewmath::scaled(c - leftMargin, view2D.max[0] - view2D.min[0], plotWidth);
  return std::clamp(x, view2D.min[0], view2D.max[0]);
}

// The cursor's column where the layout still gives the cursor's x to its
// column; otherwise (a new layout) the column of its x. The column of the x
// worked out from a column may be the one before it (a narrow view far from
// 0 rounds x to a small part of a pixel), and the cursor would then stand
// beside its point and creep left with each drawing.
int GraphUI::traceCursorColumn() const {
  if (traceColumn >= leftMargin && traceColumn <= rightColumn && columnToX(traceColumn) == trace2D[0])
    return traceColumn;
  return column(trace2D[0]);
}

bool GraphUI::traceInRange(double v) const {
  return v >= view2D.min[1] && v <= view2D.max[1];
}

// The search shared by the start and the moves: from traceColumn, one plot
// width of tries at most, stepping by step and wrapping at the edges, until
// the value is in range. The cursor stays on the last try.
bool GraphUI::walkTrace2D(int step) {
  for (int tries = 0; tries < plotWidth; ++tries) {
    if (traceColumn < leftMargin) traceColumn = rightColumn;
    if (traceColumn > rightColumn) traceColumn = leftMargin;
    trace2D[0] = columnToX(traceColumn);
    trace2D[1] = curve(trace2D[0]);
    if (traceInRange(trace2D[1])) return true;
    // A step of 0 tries the same point again, which gives the same value.
    if (step == 0) return false;
    traceColumn += step;
  }
  return false;
}

bool GraphUI::setTraceMode(bool on) {
  update();
  // In 3D the cursor is drawn by the surface view that covers this widget.
  if (mode == 2 && glWidget) glWidget->update();
  traceVisible = on;
  if (!on) {
    timer->stop();
    return true;
  }

  bool found = true;
  if (mode == 1) {
    found = false;
    if (traceable(*this)) {
      traceColumn = column(cross2D[0]);
      found = walkTrace2D(1);
    }
  } else if (mode == 2) {
    found = startTrace3D();
  }

  if (!found) {
    traceVisible = false;
    timer->stop();
    return false;
  }
  traceLayout = layoutSerial;
  moveTrace(0, 0);
  timer->start(530);
  return true;
}

void GraphUI::resumeTrace() {
  traceVisible = true;
  timer->start(530);
  update();
  if (mode == 2 && glWidget) glWidget->update();
}

bool GraphUI::moveTrace(int dx, int dy) {
  update();
  if (mode == 1) {
    if (!traceable(*this)) return false;
    // A drawing since the last move (a resize, a zoom, a drag) may have laid
    // the view out anew, where the cursor's column stands for another x; the
    // cursor is drawn at its point, so the walk goes on from there.
    if (traceLayout != layoutSerial) traceColumn = traceCursorColumn();
    traceColumn = addClamped(traceColumn, dx);
    walkTrace2D(stepSign(dx));
  } else if (mode == 2) {
    moveTrace3D(dx, dy);
    if (glWidget) glWidget->update();
  } else {
    return false;
  }
  traceLayout = layoutSerial;
  traceVisible = true;
  return true;
}

void GraphUI::drawTraceCursor(int x, int y) {
  QPainter painter(this);
  drawTraceCursor(&painter, x, y);
}

void GraphUI::drawTraceCursor(QPainter *painter, int x, int y) {
  auto cross = [&](const QColor &color, double width) {
    painter->setPen(QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawPoint(x, y);
    painter->drawLine(x - 15, y, x - 5, y);
    painter->drawLine(x + 5, y, x + 15, y);
    painter->drawLine(x, y - 15, x, y - 5);
    painter->drawLine(x, y + 5, x, y + 15);
  };
  if (mode == 2) {
    // Over the surface's dark red a white outline keeps the cursor and its
    // lines readable.
    cross(Qt::white, 5.0);
    painter->setPen(QPen(QBrush(Qt::white), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    drawTraceLines3D(painter);
  }
  cross(Qt::black, 3.0);
  if (mode == 2) {
    painter->setPen(QPen(QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    drawTraceLines3D(painter);
  }
}
