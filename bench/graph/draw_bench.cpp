// The cost of one full-quality 2D drawing of a curve 1000 pixels wide (a
// 1068 x 540 view), with callbacks so cheap that the drawing dominates:
// a smooth curve inside the view, and one that crosses both limits between
// most samples, so that nearly every segment is clipped.

#include "graph/graphui.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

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

void BM_DrawSmoothCurve(benchmark::State &state) { drawCurve(state, smooth); }
void BM_DrawClippedCurve(benchmark::State &state) { drawCurve(state, steep); }

BENCHMARK(BM_DrawSmoothCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawClippedCurve)->Unit(benchmark::kMicrosecond);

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
