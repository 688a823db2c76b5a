// The cost of one full-quality 2D drawing of a curve 1000 pixels wide (a
// 1068 x 540 view), with callbacks so cheap that the drawing dominates:
// a smooth curve inside the view, and one that crosses both limits between
// most samples, so that nearly every segment is clipped; and the same smooth
// curve drawn 1000 times over as one series.

#include "graph/graphui.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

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

void BM_DrawSmoothCurve(benchmark::State &state) { drawCurve(state, smooth); }
void BM_DrawClippedCurve(benchmark::State &state) { drawCurve(state, steep); }

BENCHMARK(BM_DrawSmoothCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawClippedCurve)->Unit(benchmark::kMicrosecond);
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
