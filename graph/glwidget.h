#pragma once
// GLWidgetUI: the OpenGL child of the graph view that shows surfaces
// z(x, y). It covers the graph widget while the graph mode is 2 and draws
// with the fixed-function pipeline: one directional light, two clip planes
// that cut the surface at the bottom and top of the view, an orthographic
// projection and an oblique model matrix. The graph widget keeps the layout,
// the view and the settings; this widget keeps the sampled surfaces, so that
// a repaint which only exposes it draws them again without evaluating the
// surface anew.

#include "graph/surface.h"

#include <QGLWidget>

#include <vector>

class GraphUI;
class QPainter;

class GLWidgetUI : public QGLWidget {
 public:
  explicit GLWidgetUI(GraphUI *parent);

  GLWidgetUI(const GLWidgetUI &) = delete;
  GLWidgetUI &operator=(const GLWidgetUI &) = delete;

  // Makes the next paint sample the surface again (a new graph, a new view).
  void resample() { stale = true; }
  // Samples the surfaces of the graph for a w x h picture, once per element
  // of a vector-valued Z through the graph's surfaceSeries, with no OpenGL
  // call; paintGL does this when the surfaces are stale.
  void sample(int w, int h);

  // The picture's size in logical pixels, in which the layout, the scale
  // numbers and the trace cursor are placed, and its device pixels per
  // logical pixel, after the last resizeGL (which is given device pixels).
  int width = 0;
  int height = 0;
  double ratio = 1.0;

  // The surfaces of the current picture, one per element of a vector-valued
  // Z, in normalised coordinates, and the frame drawn after the first.
  std::vector<SurfaceMesh> meshes;
  SurfaceFrame frame;
  bool layoutOk = false;  // the last sampling found a layout

  // Draws the picture into the current buffer; public so that the picture
  // can be drawn and read back without being swapped to the screen.
  void paintGL() override;

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;

 private:
  friend class GraphUI;

  // What the sampled surfaces depend on besides the graph itself.
  struct SampledFor {
    int width = 0, height = 0;
    ViewRange3D view;
    bool smooth = true;
    SurfaceCallback surface = nullptr;
  };
  SampledFor current() const;
  static bool same(const SampledFor &a, const SampledFor &b);

  void setUpState();
  // The projection planes and the shear of a layout, for loadMatrices.
  void takeProjection(const SurfaceLayout &layout);
  void loadMatrices();
  // False when the drawing was stopped before the mesh was done.
  bool drawMesh(const SurfaceMesh &mesh);
  void drawFrame(const SurfaceFrame &frame);
  void drawOverlay();
  static void drawLabels(QPainter *painter, const SurfaceFrame &frame, const SurfaceLayout &layout);

  GraphUI *graph;
  bool stale = true;
  bool printing = false;
  SampledFor sampledFor;
  // The projection's left, right, bottom, top and far planes and the model
  // matrix's shear of the depth to the right, for the last size with a
  // layout.
  double ortho[5] = {0.0, 1.0, 0.0, 1.0, 1.0};
  double shear = 0.0;
  // The viewport: the picture in device pixels.
  int deviceWidth = 0;
  int deviceHeight = 0;
};
