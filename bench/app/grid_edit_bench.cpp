// One cell of a 100,000-element vector edited on the Vectors tab, and of a
// 300 x 300 matrix on the Matrices tab, committed with Return through the
// window: the double click that opens the cell's editor, the typed text and
// the commit. Target: 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/mainui.h"
#include "app/startup.h"
#include "engine/evaluator.h"
#include "forms/formfonts.h"
#include "widgets/matrixui.h"

namespace {

constexpr int elements = 100000;
constexpr int side = 300;

void click(MatrixUI *grid, int row, int column, bool twice)
{
    grid->ensureCellVisible(row, column);
    const QPoint at = grid->contentsToViewport(grid->cellGeometry(row, column).center());
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The window with definition assigned, its tab entered and the variable of
// nameRow selected, which fills the grid (fill_ms); null (with the benchmark
// skipped) when the grid does not show cells cells.
std::unique_ptr<MainUI> openGrid(benchmark::State &state, const QString &definition, int tab, int nameRow,
                                 MatrixUI *MainUI::*names, MatrixUI *MainUI::*grid, long cells)
{
    auto window = std::make_unique<MainUI>(nullptr, "Tallyon");
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        state.SkipWithError("the window was not shown");
        return nullptr;
    }
    QApplication::setActiveWindow(window.get());
    window->evaluate(definition);
    QTest::mouseClick(window->tabBar, Qt::LeftButton, Qt::NoModifier, window->tabBar->tabRect(tab).center());
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    click((*window).*names, nameRow, 0, false);
    QApplication::processEvents();
    state.counters["fill_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    MatrixUI *shown = (*window).*grid;
    if (static_cast<long>(shown->numRows()) * shown->numCols() != cells) {
        state.SkipWithError("the value is not in the grid");
        return nullptr;
    }
    return window;
}

// Edits the cells one by one with the keys, each committed with Return.
// The first commit after the grid is filled writes the whole literal, the
// later ones one element: counters give both apart, in milliseconds.
void commitCells(benchmark::State &state, MatrixUI *grid, int rows, int columns)
{
    int row = rows / 2;
    int column = columns / 2;
    int value = 0;
    double first = 0;
    double later = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        click(grid, row, column, false);
        click(grid, row, column, true);
        auto *editor = qobject_cast<QLineEdit *>(grid->cellWidget(row, column));
        if (!editor) {
            state.SkipWithError("no cell editor");
            break;
        }
        editor->selectAll();
        QTest::keyClicks(editor, QString::number(-(++value)));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        (value == 1 ? first : later) += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        row = (row + 7919) % rows;
        column = (column + 131) % columns;
    }
    state.counters["first_ms"] = first;
    state.counters["later_ms"] = value > 1 ? later / (value - 1) : 0.0;
}

void BM_CommitOneCell(benchmark::State &state)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QString definition = QStringLiteral("A = [");
    for (int i = 0; i < elements; ++i)
        definition += QString::number(i) + (i + 1 < elements ? QStringLiteral(",") : QStringLiteral("]"));
    const auto window =
        openGrid(state, definition, MainUI::vectorsTab, 0, &MainUI::table5_1, &MainUI::table5_2, 2L * elements);
    if (!window)
        return;
    commitCells(state, window->table5_2, elements, 1);
    const QString text = QString::fromStdU16String(valueTexts[static_cast<unsigned char>('a')]);
    if (!text.contains(QStringLiteral(", -%1").arg(state.iterations())))
        state.SkipWithError("the edit did not reach the definition");
}
BENCHMARK(BM_CommitOneCell)->Unit(benchmark::kMillisecond)->Iterations(20);

// One cell of a 300 x 300 matrix on the Matrices tab.
void BM_CommitOneMatrixCell(benchmark::State &state)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QStringList rows;
    for (int r = 0; r < side; ++r) {
        QStringList row;
        for (int c = 0; c < side; ++c)
            row.append(QString::number(r * side + c));
        rows.append(QLatin1Char('[') + row.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    const QString definition = QStringLiteral("C = [") + rows.join(QLatin1Char(',')) + QLatin1Char(']');
    const auto window = openGrid(state, definition, MainUI::matricesTab, 2, &MainUI::table6_1, &MainUI::table6_2,
                                 static_cast<long>(side) * side);
    if (!window)
        return;
    commitCells(state, window->table6_2, side, side);
    const QString text = QString::fromStdU16String(valueTexts[static_cast<unsigned char>('c')]);
    if (!text.contains(QStringLiteral("-%1").arg(state.iterations())))
        state.SkipWithError("the edit did not reach the definition");
}
BENCHMARK(BM_CommitOneMatrixCell)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareApplication();
    QApplication application(argc, argv);
    substituteFormFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
