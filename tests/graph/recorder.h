#pragma once
// A paint device that records what is drawn on it instead of rasterising:
// lines, rectangles, ellipses, polygons and texts with the pen colour, brush
// colour and font in effect, so that tests can check what a drawing put where.

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

struct RecordedText {
  QPointF baseline;
  QString text;
  QFont font;
  QColor color;  // the pen's, as RGB
};

struct Recording {
  std::vector<std::pair<QLineF, QColor>> lines;  // with the pen colour, as RGB
  std::vector<std::pair<QRectF, QColor>> rects;  // with the brush colour, as RGB
  std::vector<QRectF> ellipses;
  std::vector<QPolygonF> polygons;
  std::vector<RecordedText> texts;

  std::vector<QLineF> linesIn(const QColor &color) const {
    std::vector<QLineF> out;
    for (const auto &l : lines)
      if (l.second == QColor::fromRgba(color.rgba())) out.push_back(l.first);
    return out;
  }
  std::vector<QString> textList() const {
    std::vector<QString> out;
    for (const auto &t : texts) out.push_back(t.text);
    return out;
  }
  std::vector<RecordedText> textsIn(const QColor &color) const {
    std::vector<RecordedText> out;
    for (const auto &t : texts)
      if (t.color == QColor::fromRgba(color.rgba())) out.push_back(t);
    return out;
  }
};

class RecordingEngine : public QPaintEngine {
 public:
  explicit RecordingEngine(Recording *out) : QPaintEngine(AllFeatures), out_(out) {}

  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }
  void updateState(const QPaintEngineState &state) override {
    if (state.state() & DirtyPen) pen_ = state.pen();
    if (state.state() & DirtyBrush) brush_ = state.brush();
    if (state.state() & DirtyFont) font_ = state.font();
  }
  void drawLines(const QLineF *lines, int n) override {
    for (int i = 0; i < n; ++i) out_->lines.emplace_back(lines[i], rgb(pen_.color()));
  }
  void drawRects(const QRectF *rects, int n) override {
    for (int i = 0; i < n; ++i) out_->rects.emplace_back(rects[i], rgb(brush_.color()));
  }
  void drawEllipse(const QRectF &r) override { out_->ellipses.push_back(r); }
  void drawPolygon(const QPointF *points, int n, PolygonDrawMode) override {
    out_->polygons.emplace_back(QPolygonF(QVector<QPointF>(points, points + n)));
  }
  void drawPoints(const QPointF *, int) override {}
  void drawPath(const QPainterPath &) override {}
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  void drawTextItem(const QPointF &p, const QTextItem &item) override {
    out_->texts.push_back({p, item.text(), item.font(), rgb(pen_.color())});
  }

 private:
  // Colours as 8-bit RGB, whatever colour model they were made in.
  static QColor rgb(const QColor &c) { return QColor::fromRgba(c.rgba()); }

  Recording *out_;
  QPen pen_;
  QBrush brush_;
  QFont font_;
};

class RecordingDevice : public QPaintDevice {
 public:
  // At `dpi` dots an inch and `ratio` device pixels a pixel, to record what
  // a picture of that resolution and scale gets (the back buffer's).
  RecordingDevice(int w, int h, int dpi = 96, qreal ratio = 1)
      : w_(w), h_(h), dpi_(dpi), ratio_(ratio), engine_(new RecordingEngine(&recording)) {}
  ~RecordingDevice() override = default;

  QPaintEngine *paintEngine() const override { return engine_.get(); }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return w_;
      case PdmHeight: return h_;
      case PdmWidthMM: return w_ * 254 / 960;
      case PdmHeightMM: return h_ * 254 / 960;
      case PdmNumColors: return 0x7fffffff;
      case PdmDepth: return 32;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi_;
      case PdmDevicePixelRatio: return static_cast<int>(ratio_);
      case PdmDevicePixelRatioScaled: return static_cast<int>(ratio_ * QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

  Recording recording;

 private:
  int w_, h_, dpi_;
  qreal ratio_;
  std::unique_ptr<RecordingEngine> engine_;
};
