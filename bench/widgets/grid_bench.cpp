// The grid with 100,000 rows of 3 text cells: filling it, both with the row
// count set first and row by row as the controller appends a vector's
// elements, painting one visible page, and scrolling by a page (the scroll
// and the paint of the page it uncovers).

#include "widgets/matrixui.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 100,000 rows by 3 columns gives 300,000 cells, each holding its own index r * cols + c, so cell
// texts run from 0 to 299999.
constexpr int rows = 100000;
constexpr int cols = 3;

// Columns and the full row count are set before any text, so the grid is sized once rather than
// growing row by row.
void fill(MatrixUI &g) {
  g.setNumCols(cols);
  g.setNumRows(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.setText(r, c, QString::number(r * cols + c));
}

// Building and destroying the grid happen with the timer paused, so only fill() is measured.
void BM_FillGrid(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<MatrixUI>();
    state.ResumeTiming();
    fill(*g);
    benchmark::DoNotOptimize(g->numRows());
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = rows * cols;
}

// Each row is inserted at the current end (numRows()) just before its three cells are set, so the
// cost of growing by one row at a time is measured; setting columns is untimed.
void BM_FillGridByAppending(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<MatrixUI>();
    g->setNumCols(cols);
    state.ResumeTiming();
    for (int r = 0; r < rows; ++r) {
      g->insertRows(g->numRows());
      for (int c = 0; c < cols; ++c) g->setText(r, c, QString::number(r * cols + c));
    }
    benchmark::DoNotOptimize(g->numRows());
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}

// Fills, sizes to 640x480, shows, and drains the event queue so the first layout and paint are
// done before a benchmark times anything.
struct ShownGrid {
  MatrixUI g;
  ShownGrid() {
    fill(g);
    g.resize(640, 480);
    g.show();
    QApplication::processEvents();
  }
};

void BM_PaintPage(benchmark::State &state) {
  ShownGrid s;
  // rows * 10 is 1,000,000; a QScrollBar clamps a value beyond its maximum, so this moves to the
  // end if the range is smaller.
  s.g.verticalScrollBar()->setValue(rows * 10);
  QApplication::processEvents();
  // repaint() paints the viewport at once rather than queuing an update, so each iteration times
  // one full paint of the page.
  for (auto _ : state) s.g.viewport()->repaint();
  state.counters["visible_rows"] = s.g.visibleHeight() / 20;
}

void BM_ScrollPage(benchmark::State &state) {
  ShownGrid s;
  QScrollBar *bar = s.g.verticalScrollBar();
  for (auto _ : state) {
    // Stepping past the maximum wraps to the top, so every iteration scrolls to a new position;
    // the events processed next include the paint of the uncovered page.
    int next = bar->value() + bar->pageStep();
    if (next > bar->maximum()) next = 0;
    bar->setValue(next);
    QApplication::processEvents();
  }
}

// The fill benchmarks run exactly 3 times each, since every run fills 300,000 cells.
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillGridByAppending)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  // The offscreen platform is chosen only when none is set, and before QApplication is built, so
  // the widgets can run without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Arguments the benchmark library does not recognise end the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
