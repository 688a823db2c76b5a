// The cost of one full-quality 2D drawing of a curve 1000 pixels wide (a
// 1068 x 540 view), with callbacks so cheap that the drawing dominates:
// a smooth curve inside the view, and one that crosses both limits between
// most samples, so that nearly every segment is clipped; and the same smooth
// curve drawn 1000 times over as one series. The smooth curve is also drawn
// into a picture at screen scales 1 and 2, where the curve is sampled at the
// picture's device pixels.

#include "graph/graphui.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

double smooth(double x) { return 80 * std::sin(x / 20); }
double steep(double x) { return std::fmod(std::fabs(x), 2.0) < 1 ? 500 : -500; }

void drawCurve(benchmark::State &state, CurveCallback f) {
  GraphUI view;
  view.resize(1068, 540);
  graphResizing = false;
  for (auto _ : state) {
    view.plotY(f, true);
    benchmark::DoNotOptimize(view.drawTime);
  }
  state.counters["samples"] = view.plotWidth + 1;
}

// A series of curves drawn as a vector Y is: the cost per curve, to set
// against one curve drawn alone (target: at most 3 x).
int seriesIndex = 0;
double shifted(double x) { return smooth(x) + seriesIndex * 0.01; }

void BM_DrawCurveSeries(benchmark::State &state) {
  GraphUI view;
  view.resize(1068, 540);
  graphResizing = false;
  const int curves = static_cast<int>(state.range(0));
  const auto series = [curves](const std::function<void(bool)> &draw) {
    for (seriesIndex = 0; seriesIndex < curves; ++seriesIndex) draw(seriesIndex == 0);
  };
  for (auto _ : state) {
    view.plotCurves(shifted, series);
    benchmark::DoNotOptimize(view.drawTime);
  }
  state.SetItemsProcessed(state.iterations() * curves);
  state.SetLabel("curves");
}

// The argument is the screen scale: the picture has that many device pixels
// per pixel of the view.
void BM_DrawSmoothCurveAtScale(benchmark::State &state) {
  GraphUI view;
  view.resize(1068, 540);
  graphResizing = false;
  view.plotY(smooth, true);
  const qreal ratio = static_cast<qreal>(state.range(0));
  QPixmap picture(view.size() * ratio);
  picture.setDevicePixelRatio(ratio);
  for (auto _ : state) {
    picture.fill(Qt::white);
    QPainter painter(&picture);
    view.draw2D(&painter, view.width(), view.height(), true);
  }
  state.SetLabel("scale " + std::to_string(state.range(0)));
}

void BM_DrawSmoothCurve(benchmark::State &state) { drawCurve(state, smooth); }
void BM_DrawClippedCurve(benchmark::State &state) { drawCurve(state, steep); }

BENCHMARK(BM_DrawSmoothCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawClippedCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSmoothCurveAtScale)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCurveSeries)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
