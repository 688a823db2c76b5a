// One cell of a 100,000-element vector edited on the Vectors tab and
// committed with Return, through the window: the double click that opens the
// cell's editor, the typed text and the commit that assigns the vector anew.
// Target: 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/mainui.h"
#include "app/startup.h"
#include "engine/evaluator.h"
#include "forms/formfonts.h"
#include "widgets/matrixui.h"

namespace {

constexpr int elements = 100000;

void click(MatrixUI *grid, int row, int column, bool twice)
{
    grid->ensureCellVisible(row, column);
    const QPoint at = grid->contentsToViewport(grid->cellGeometry(row, column).center());
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void BM_CommitOneCell(benchmark::State &state)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    MainUI window(nullptr, "Tallyon");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    QApplication::setActiveWindow(&window);
    QString definition = QStringLiteral("A = [");
    for (int i = 0; i < elements; ++i)
        definition += QString::number(i) + (i + 1 < elements ? QStringLiteral(",") : QStringLiteral("]"));
    window.evaluate(definition);
    QTest::mouseClick(window.tabBar, Qt::LeftButton, Qt::NoModifier,
                      window.tabBar->tabRect(MainUI::vectorsTab).center());
    QApplication::processEvents();
    click(window.table5_1, 0, 0, false);
    QApplication::processEvents();
    MatrixUI *grid = window.table5_2;
    if (grid->numRows() != elements) {
        state.SkipWithError("the vector is not in the grid");
        return;
    }
    int row = elements / 2;
    int value = 0;
    for (auto _ : state) {
        click(grid, row, 0, false);
        click(grid, row, 0, true);
        auto *editor = qobject_cast<QLineEdit *>(grid->cellWidget(row, 0));
        if (!editor) {
            state.SkipWithError("no cell editor");
            break;
        }
        editor->selectAll();
        QTest::keyClicks(editor, QString::number(-(++value)));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        row = (row + 7919) % elements;
    }
    const QString text = QString::fromStdU16String(valueTexts[static_cast<unsigned char>('a')]);
    if (!text.contains(QStringLiteral(", -%1").arg(value)))
        state.SkipWithError("the edit did not reach the definition");
}
BENCHMARK(BM_CommitOneCell)->Unit(benchmark::kMillisecond)->Iterations(20);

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
