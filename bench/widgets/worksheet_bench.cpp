// The worksheet showing a long result: the text of a vector of n elements
// (as the Worksheet tab shows [1{n}]) moved into the history of a shown
// worksheet, until it is laid out and painted.

#include "widgets/worksheetui.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

QString vectorText(int n) {
  QString text = QStringLiteral("[");
  text.reserve(4 * n + 2);
  for (int i = 0; i < n; ++i) {
    if (i) text += QStringLiteral(", ");
    text += QStringLiteral("1.");
  }
  return text + QLatin1Char(']');
}

void BM_ShowLongResult(benchmark::State &state) {
  const QString text = vectorText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    WorksheetUI w;
    w.resize(800, 500);
    w.show();
    QApplication::processEvents();
    w.inputLine->setText(QStringLiteral("[1{n}]"));
    state.ResumeTiming();
    w.setText(text);
    w.repaint();
    QApplication::processEvents();
  }
  state.counters["chars"] = text.size();
}

}  // namespace

BENCHMARK(BM_ShowLongResult)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
