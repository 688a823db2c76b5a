// Stand-ins for the 3D half of GraphUI, used only while the build has no
// OpenGL surface view (GRAPH_HAS_GL_VIEW is defined once graph/glwidget.h
// exists): a surface then draws nothing and cannot be traced or printed.
// The surface code defines the real ones.

#ifndef GRAPH_HAS_GL_VIEW

#include "graph/graphui.h"

#include <QPixmap>
#include <QPoint>

void GraphUI::plotZ(SurfaceCallback f, bool) {
  surface = f;
  mode = 2;
  stat = 0;
}

bool GraphUI::layout3D(int w, int h) {
  widgetWidth = w;
  widgetHeight = h;
  return false;
}

void GraphUI::drawSurface(QPainter *, int, int, bool) {}

QPoint GraphUI::project3D(double, double, double) const { return QPoint(); }

bool GraphUI::startTrace3D() { return false; }

void GraphUI::moveTrace3D(int, int) {}

void GraphUI::drawTraceLines3D(QPainter *) {}

QPixmap GraphUI::renderSurface(int, int) { return QPixmap(); }

#endif
