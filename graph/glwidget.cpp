// The OpenGL half of the 3D surface view: GLWidgetUI's state, projection and
// painting, and GraphUI's entry points that reach it (plotZ, drawSurface and
// the picture for printing). The geometry comes from graph/surface.cpp.
// Sampling happens only when the graph or its size changed; every paint
// draws the sampled surfaces, so that exposing the widget costs no
// evaluation of the surface.
//
// The picture is the unit cube seen obliquely: the model matrix takes a
// normalised vertex (u, v, s) to (u + (D/P) v, 0.67 v + s, -v), and the
// orthographic projection shows [0, D/P + 1] x [0, 1.67] with a margin of a
// few pixels on every side (SurfaceLayout::projection), P being the front
// width and D the depth in pixels.

#include "graph/glwidget.h"

#include "graph/graphui.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QPixmap>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

GLWidgetUI::GLWidgetUI(GraphUI *parent) : QGLWidget(static_cast<QWidget *>(nullptr)), graph(parent) {
  // The view's native window is a child of the top-level window alone,
  // placed there from the view's own place. Made inside the graph widget,
  // the view gave the graph widget and its ancestors native windows too,
  // each put at its own rounded place: at a screen scale of 1.5 these added
  // up to a device pixel, and the row and column between the view and the
  // graph's edges kept what had been drawn there before (the tip of a 2D
  // axis as a dash at the top). A QGLWidget makes its window as it is
  // constructed, so it is made without a parent and put in its place after.
  setAttribute(Qt::WA_DontCreateNativeAncestors);
  setParent(parent);
  // Moved, so that showing it places its window and does not only size it.
  move(0, 0);
  // A painter opened over the picture (the trace cursor, the scale numbers)
  // would otherwise clear it first.
  setAutoFillBackground(false);
}

GLWidgetUI::SampledFor GLWidgetUI::current() const {
  SampledFor f;
  f.width = width;
  f.height = height;
  f.view = graph->view3D;
  f.smooth = graph->settings.lightning;
  f.surface = graph->surface;
  return f;
}

bool GLWidgetUI::same(const SampledFor &a, const SampledFor &b) {
  for (int i = 0; i < 3; ++i)
    if (a.view.min[i] != b.view.min[i] || a.view.max[i] != b.view.max[i] ||
        a.view.scl[i] != b.view.scl[i])
      return false;
  return a.width == b.width && a.height == b.height && a.smooth == b.smooth &&
         a.surface == b.surface;
}

// Light and clip planes are given under the identity model matrix, so that
// they stay fixed in the eye's frame. They are set again on every paint:
// painting text with a QPainter in between may change the state.
void GLWidgetUI::setUpState() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
  const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat position[] = {-1.0f, -1.0f, -1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  // With the model matrix these keep exactly 0 <= s <= 1.
  const GLdouble bottom[] = {0.0, -1.0, -0.67, 1.0};
  const GLdouble top[] = {0.0, 1.0, 0.67, 0.0};
  glClipPlane(GL_CLIP_PLANE0, bottom);
  glClipPlane(GL_CLIP_PLANE1, top);
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void GLWidgetUI::initializeGL() { setUpState(); }

// Given device pixels. The layout is made in logical pixels, as at a screen
// scale of 1, and OpenGL draws it over the device pixels, so that the
// picture is sharp and every number stands where it stands at scale 1. A
// printed picture comes with its own ratio.
void GLWidgetUI::resizeGL(int w, int h) {
  if (!printing) ratio = devicePixelRatioF();
  if (!(ratio > 0)) ratio = 1.0;
  deviceWidth = w;
  deviceHeight = h;
  // Kept even when too small, so that the next paint finds no layout and
  // draws nothing rather than the old picture at the old size.
  width = static_cast<int>(std::lround(w / ratio));
  height = static_cast<int>(std::lround(h / ratio));
  if (!graph->layout3D(width, height)) return;
  takeProjection(SurfaceLayout::of(*graph));
  loadMatrices();
}

void GLWidgetUI::takeProjection(const SurfaceLayout &layout) {
  const SurfaceLayout::Projection p = layout.projection();
  ortho[0] = p.left;
  ortho[1] = p.right;
  ortho[2] = p.bottom;
  ortho[3] = p.top;
  ortho[4] = p.far;
  shear = static_cast<double>(layout.depth) / layout.front;
}

void GLWidgetUI::loadMatrices() {
  glViewport(0, 0, deviceWidth, deviceHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(ortho[0], ortho[1], ortho[2], ortho[3], 0, ortho[4]);
  glMatrixMode(GL_MODELVIEW);
  const GLdouble model[16] = {1, 0, 0, 0, shear, 0.67, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  glLoadMatrixd(model);
}

void GLWidgetUI::sample(int w, int h) {
  meshes.clear();
  frame = SurfaceFrame();
  layoutOk = false;
  {
    // The painter only measures the scale numbers.
    QPainter painter;
    QPainter *measure = nullptr;
    if (!graph->backBuffer->isNull() && painter.begin(graph->backBuffer)) measure = &painter;
    auto draw = [&](bool clearFirst) { graph->drawSurface(measure, w, h, clearFirst); };
    if (graph->surfaceSeries)
      graph->surfaceSeries(draw);
    else
      draw(true);
  }
  stale = false;
  sampledFor = current();
  sampledFor.width = w;
  sampledFor.height = h;
}

void GLWidgetUI::paintGL() {
  setUpState();
  loadMatrices();
  QElapsedTimer clock;
  clock.start();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const bool sampling = stale || !same(sampledFor, current());
  if (sampling) sample(width, height);
  // A range changed since the last resize may stand the arrow heads
  // elsewhere, and the margins go with them: the projection is the view's
  // own, as the numbers' places are.
  if (sampling && layoutOk) {
    takeProjection(SurfaceLayout::of(*graph));
    loadMatrices();
  }
  if (layoutOk) {
    // The frame once, after the first surface.
    for (size_t i = 0; i < meshes.size(); ++i) {
      if (!drawMesh(meshes[i])) break;
      if (i == 0) drawFrame(frame);
    }
    if (meshes.empty()) drawFrame(frame);
  }
  drawOverlay();
  // Only a full-quality drawing of the screen rules the coarse steps.
  if (sampling && !graphResizing && !printing) {
    const qint64 ms = clock.elapsed();
    graph->drawTime = static_cast<int>(std::min<qint64>(ms, INT_MAX));
  }
}

bool GLWidgetUI::drawMesh(const SurfaceMesh &mesh) {
  glEnable(GL_CLIP_PLANE0);
  glEnable(GL_CLIP_PLANE1);
  GLfloat material[4];
  surfaceMaterial(curveColor(graph->settings.scientific_color), material);
  glMaterialfv(GL_FRONT, GL_AMBIENT, material);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
  glLineWidth(static_cast<GLfloat>(ratio));
  glEnable(GL_LIGHTING);
  // The oblique model matrix stretches the normals; lit unstretched, one
  // side of a steep surface goes black and the other clips at full colour.
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  for (const SurfaceStrip &strip : mesh.strips) {
    if (graph->drawingStopped(strip.size())) return false;
    glBegin(GL_TRIANGLE_STRIP);
    for (const SurfaceVertex &v : strip) {
      glNormal3d(v.nx, v.ny, v.nz);
      glVertex3d(v.u, v.v, v.s);
    }
    glEnd();
  }
  return true;
}

void GLWidgetUI::drawFrame(const SurfaceFrame &f) {
  glDisable(GL_CLIP_PLANE0);
  glDisable(GL_CLIP_PLANE1);
  glDisable(GL_LIGHTING);
  for (const FramePart &part : f.parts) {
    glColor3ub(part.color.red(), part.color.green(), part.color.blue());
    switch (part.kind) {
      case FramePart::Line:
        glLineWidth(static_cast<GLfloat>(part.width * ratio));
        glBegin(GL_LINES);
        glVertex3d(part.p[0].x, part.p[0].y, part.p[0].z);
        glVertex3d(part.p[1].x, part.p[1].y, part.p[1].z);
        glEnd();
        break;
      case FramePart::Head:
        glBegin(GL_QUADS);
        for (const Point3 &p : part.p) glVertex3d(p.x, p.y, p.z);
        glEnd();
        break;
      case FramePart::Label:
        break;  // painted over the picture by drawOverlay
    }
  }
}

// The scale numbers and the trace cursor, painted over the finished picture
// with the projection of the OpenGL matrices. The cursor is drawn here, where
// it can be seen: the graph widget under this one never shows. The printed
// picture gets its numbers in renderSurface and no cursor.
void GLWidgetUI::drawOverlay() {
  if (printing) return;
  const bool cursor = graph->traceVisible && graph->mode == 2;
  if (!layoutOk && !cursor) return;
  QPainter painter(this);
  if (layoutOk) drawLabels(&painter, frame, SurfaceLayout::of(*graph));
  if (!cursor) return;
  const QPoint p = graph->project3D(graph->trace3D[0], graph->trace3D[1], graph->trace3D[2]);
  graph->drawTraceCursor(&painter, p.x(), p.y());
}

// Each number with its baseline starting where OpenGL puts its point, in the
// application's font in which it was measured. A one-pixel white outline
// keeps it readable where it stands over the dark red of the surface.
void GLWidgetUI::drawLabels(QPainter *painter, const SurfaceFrame &f, const SurfaceLayout &layout) {
  painter->setFont(QFont());
  for (const FramePart &part : f.parts) {
    if (part.kind != FramePart::Label) continue;
    const QPointF p = layout.window(part.p[0].x, part.p[0].y, part.p[0].z);
    painter->setPen(Qt::white);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) painter->drawText(p + QPointF(dx, dy), part.text);
    painter->setPen(Qt::black);
    painter->drawText(p, part.text);
  }
}

// GraphUI's entry points into the 3D view.

GLWidgetUI *GraphUI::surfaceView() {
  if (!glWidget) {
    glWidget = new GLWidgetUI(this);
    glWidget->hide();
  }
  return glWidget;
}

void GraphUI::plotZ(SurfaceCallback f, bool) {
  surface = f;
  mode = 2;
  stat = 0;
  surfaceView()->resize(size());
  *backBuffer = QPixmap(size());
  backBuffer->fill(palette().color(backgroundRole()));
  glWidget->resample();
  glWidget->show();
  glWidget->updateGL();
}

// Samples one surface for the picture and, for the first, lays out the view
// and the frame; GLWidgetUI draws them. The painter only measures the scale
// numbers.
void GraphUI::drawSurface(QPainter *painter, int w, int h, bool clearFirst) {
  GLWidgetUI *gl = glWidget;
  if (clearFirst) {
    gl->meshes.clear();
    gl->frame = SurfaceFrame();
    gl->layoutOk = layout3D(w, h);
  }
  if (!gl->layoutOk) return;

  const SurfaceSteps steps = surfaceSteps(graphResizing, drawTime);
  gridStep = steps.grid;
  sampleStep = steps.sample;
  const SurfaceLayout layout = SurfaceLayout::of(*this);
  SurfaceMesh mesh;
  if (surface) mesh = sampleSurface(layout, surface, steps, settings.lightning);
  gl->meshes.push_back(std::move(mesh));

  if (clearFirst) {
    const QFontMetrics metrics = painter ? painter->fontMetrics() : QFontMetrics(QFont());
    gl->frame = surfaceFrame(layout, settings, metrics);
    for (int i = 0; i < 3; ++i) axisShown3D[i] = gl->frame.axisShown[i];
  }
}

QPixmap GraphUI::renderSurface(int w, int h, double ratio) {
  GLWidgetUI *gl = glWidget;
  if (!gl || !gl->isValid()) return QPixmap();
  if (!(ratio > 0 && ratio <= 4)) ratio = 1.0;
  const QSize device(static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio)));
  // The screen's surfaces, size and layout outlive the picture.
  std::vector<SurfaceMesh> meshes = std::move(gl->meshes);
  SurfaceFrame frame = std::move(gl->frame);
  const auto sampledFor = gl->sampledFor;
  const bool stale = gl->stale, layoutOk = gl->layoutOk;
  const int width = gl->width, height = gl->height;
  const int deviceWidth = gl->deviceWidth, deviceHeight = gl->deviceHeight;
  const double screenRatio = gl->ratio;
  double ortho[5];
  std::copy(gl->ortho, gl->ortho + 5, ortho);
  const double shear = gl->shear;

  // Drawn into a framebuffer object of the widget's own context: the screen
  // keeps its context set up, unlike with renderPixmap, after which the next
  // repaint could draw into a framebuffer that no longer exists.
  QPixmap picture;
  gl->makeCurrent();
  {
    QOpenGLFramebufferObject target(device, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (target.isValid() && target.bind()) {
      gl->stale = true;
      gl->printing = true;
      gl->ratio = ratio;
      gl->initializeGL();
      gl->resizeGL(device.width(), device.height());
      gl->paintGL();
      gl->printing = false;
      QImage image = target.toImage().convertToFormat(QImage::Format_RGB32);
      image.setDevicePixelRatio(ratio);
      target.release();
      if (gl->layoutOk) {
        QPainter painter(&image);
        GLWidgetUI::drawLabels(&painter, gl->frame, SurfaceLayout::of(*this));
      }
      picture = QPixmap::fromImage(image);
    }
  }

  gl->meshes = std::move(meshes);
  gl->frame = std::move(frame);
  gl->sampledFor = sampledFor;
  gl->stale = stale;
  gl->layoutOk = layoutOk;
  gl->width = width;
  gl->height = height;
  gl->deviceWidth = deviceWidth;
  gl->deviceHeight = deviceHeight;
  gl->ratio = screenRatio;
  std::copy(ortho, ortho + 5, gl->ortho);
  gl->shear = shear;
  if (width > 0 && height > 0) layout3D(width, height);
  return picture;
}
