// Large data through the real window (offscreen, the graph about 1000 x 490
// pixels), each against a reference measured in the same run:
//
// - ImportValues/N: N distinct values imported into V with File > Import
//   until the bar chart is drawn, against ParseAndEvaluateValues/N, the same
//   assignment parsed and evaluated alone (target: at most 2 x);
// - ImportPairs/N: N pairs into W until the scatter plot is drawn, against
//   ParseAndEvaluatePairs/N (target: at most 2 x);
// - PlotVectorY/N: Y as a vector of N curves plotted with its range fitted
//   (target: 1 s for 10^4), against PlotVectorY/1, one curve of the same kind
//   (target: per curve at most 3 x that one);
// - WorksheetResult/N: [1.25 {N}] typed on the Worksheet tab, from Return
//   until its whole result is in the history, against GraphicResult/N, the
//   same on the Graphic tab, whose line shows only the result's start;
// - SpreadsheetResult/N: V of N distinct values typed on the Spreadsheet
//   tab, until its result grid holds a row for each.
//
// The ratios are printed after the run. An import the program refuses is
// reported as an error, not timed.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "app/import_text.h"
#include "app/mainui.h"
#include "app/modal.h"
#include "app/startup.h"
#include "engine/evaluator.h"
#include "forms/dialogseams.h"
#include "forms/formfonts.h"
#include "graph/graphui.h"
#include "language/calculation.h"
#include "widgets/matrixui.h"
#include "widgets/worksheetui.h"

namespace {

QTemporaryDir *files = nullptr;
QString chosenFile;
bool boxShown = false;

// Seconds per iteration, by what was measured and its N, for the ratios.
std::map<std::string, double> seconds;

std::string key(const char *what, long n) { return std::string(what) + "/" + std::to_string(n); }

QString answerOpenFile(QWidget *, const QString &, const QString &, const QString &, const QString &)
{
    return chosenFile;
}

// N distinct values in an order that the chart has to sort: a permutation
// of 0 .. N-1 (7919 is prime and no factor of a power of ten), with a
// fraction so that no value is an integer.
QByteArray valuesText(long n)
{
    QByteArray text;
    text.reserve(static_cast<int>(n * 12));
    for (long i = 0; i < n; ++i) {
        text += QByteArray::number(static_cast<qlonglong>((i * 7919) % n));
        text += ".25\n";
    }
    return text;
}

QByteArray pairsText(long n)
{
    QByteArray text;
    text.reserve(static_cast<int>(n * 20));
    for (long i = 0; i < n; ++i) {
        text += QByteArray::number(static_cast<qlonglong>((i * 7919) % n));
        text += ".5,";
        text += QByteArray::number(static_cast<qlonglong>((i * 104729) % 1000003));
        text += ".75\n";
    }
    return text;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(files->filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return file.fileName();
}

// The window, shown, with its graph view brought to about 1000 x 490.
MainUI &window()
{
    static MainUI *shown = nullptr;
    if (shown)
        return *shown;
    shown = new MainUI(nullptr, "Tallyon");
    shown->show();
    if (!QTest::qWaitForWindowExposed(shown))
        std::fprintf(stderr, "the window was not shown\n");
    QApplication::setActiveWindow(shown);
    shown->tabBar->setCurrentIndex(MainUI::graphicTab);
    QApplication::processEvents();
    for (int pass = 0; pass < 3; ++pass) {
        const QSize graph = shown->graphUI1_1->size();
        shown->resize(shown->size() + QSize(1000 - graph.width(), 490 - graph.height()));
        QApplication::processEvents();
    }
    return *shown;
}

void counters(benchmark::State &state)
{
    const QSize graph = window().graphUI1_1->size();
    state.counters["graph_w"] = graph.width();
    state.counters["graph_h"] = graph.height();
}

double elapsed(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void import(benchmark::State &state, bool paired)
{
    const long n = state.range(0);
    MainUI &w = window();
    chosenFile = writeFile(paired ? QStringLiteral("pairs.txt") : QStringLiteral("values.txt"),
                           paired ? pairsText(n) : valuesText(n));
    GraphUI *graph = w.graphUI1_1;
    double total = 0;
    for (auto _ : state) {
        documentSaved = true;
        boxShown = false;
        graph->clearGraph();
        // The full redraw that follows a resize by two seconds (the window's
        // own, or the last chart's) belongs to neither import.
        state.PauseTiming();
        while (w.refreshTimerId != 0)
            QTest::qWait(20);
        QApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        (paired ? w.fileImportPaired_VariablesAction : w.fileImportSingle_VariablesAction)->trigger();
        QApplication::processEvents();
        total += elapsed(start);
        if (boxShown || graph->stat != (paired ? 2 : 1)) {
            state.SkipWithError("the import was refused or drew no chart");
            return;
        }
    }
    seconds[key(paired ? "import pairs" : "import values", n)] = total / static_cast<double>(state.iterations());
    counters(state);
}

void parseAndEvaluate(benchmark::State &state, bool paired)
{
    const long n = state.range(0);
    QString assignment, problem;
    if (!importAssignment(decodeUserText(paired ? pairsText(n) : valuesText(n)), paired, &assignment, &problem)) {
        state.SkipWithError("no assignment");
        return;
    }
    const CalculationModes modes{Notation::infix, 1, 1};
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    double total = 0;
    bool failed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!evaluate(assignment, modes, [&](const std::string &) { failed = true; }))
            failed = true;
        total += elapsed(start);
    }
    printResult = std::move(saved);
    if (failed)
        state.SkipWithError("the assignment did not evaluate");
    seconds[key(paired ? "evaluate pairs" : "evaluate values", n)] = total / static_cast<double>(state.iterations());
}

void BM_ImportValues(benchmark::State &state) { import(state, false); }
void BM_ParseAndEvaluateValues(benchmark::State &state) { parseAndEvaluate(state, false); }
void BM_ImportPairs(benchmark::State &state) { import(state, true); }
void BM_ParseAndEvaluatePairs(benchmark::State &state) { parseAndEvaluate(state, true); }

// Y as n curves sin(x) + k/n, k = 0 .. n-1, fitted and drawn.
void BM_PlotVectorY(benchmark::State &state)
{
    const long n = state.range(0);
    MainUI &w = window();
    QString text = QStringLiteral("Y = [");
    for (long k = 0; k < n; ++k) {
        if (k > 0)
            text += QStringLiteral(", ");
        text += QStringLiteral("sin(x)+%1/%2").arg(k).arg(n);
    }
    text += QLatin1Char(']');
    const CalculationModes modes{Notation::infix, 1, 1};
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    const bool defined = evaluate(text, modes, [](const std::string &) {});
    printResult = std::move(saved);
    if (!defined) {
        state.SkipWithError("Y was not defined");
        return;
    }
    plotVariable = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.slotPlotY(true);
        QApplication::processEvents();
        total += elapsed(start);
    }
    seconds[key("vector y", n)] = total / static_cast<double>(state.iterations());
    counters(state);
}

QString repeated(long n) { return QStringLiteral("[1.25 {%1}]").arg(n); }

// Seconds per iteration from Return on text in a tab's line until the window
// has shown the result; clear takes away what the last iteration showed.
double enterTimed(benchmark::State &state, int tab, QLineEdit *line, const QString &text,
                  const std::function<void()> &clear)
{
    MainUI &w = window();
    w.tabBar->setCurrentIndex(tab);
    QApplication::processEvents();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        w.resetInput(false, true);
        line->setText(text);
        QApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        total += elapsed(start);
    }
    return total / static_cast<double>(state.iterations());
}

// [1.25 {n}] typed on a tab of the window and Return pressed, until the
// result is shown.
void typedResult(benchmark::State &state, int tab)
{
    const long n = state.range(0);
    MainUI &w = window();
    WorksheetUI *sheet = w.worksheetUI2_1;
    QLineEdit *line = tab == MainUI::worksheetTab ? sheet->inputLine : w.lineEdit1_1;
    const double perIteration = enterTimed(state, tab, line, repeated(n), [sheet] {
        sheet->clear();
        sheet->show();
    });
    const bool shown = tab == MainUI::worksheetTab ? sheet->document()->characterCount() > 4 * n
                                                   : line->text().startsWith(QLatin1Char('['));
    if (!shown)
        state.SkipWithError(qPrintable(QStringLiteral("no result was shown: ") + line->text().left(40)));
    w.tabBar->setCurrentIndex(MainUI::graphicTab);
    seconds[key(tab == MainUI::worksheetTab ? "worksheet" : "graphic", n)] = perIteration;
}

// V of n distinct values (as imported), typed on the Spreadsheet tab until
// its result grid is filled: a row for each value.
void BM_SpreadsheetResult(benchmark::State &state)
{
    const long n = state.range(0);
    QString assignment, problem;
    if (!importAssignment(decodeUserText(valuesText(n)), false, &assignment, &problem)) {
        state.SkipWithError("no assignment");
        return;
    }
    MainUI &w = window();
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    evaluate(assignment, CalculationModes{Notation::infix, 1, 1}, [](const std::string &) {});
    printResult = std::move(saved);
    MatrixUI *grid = w.table7_1;
    const double perIteration =
        enterTimed(state, MainUI::spreadsheetTab, w.lineEdit7_1, QStringLiteral("V"), [grid] { grid->setNumRows(0); });
    if (grid->numRows() != n)
        state.SkipWithError("the grid does not show the vector");
    w.tabBar->setCurrentIndex(MainUI::graphicTab);
    seconds[key("spreadsheet", n)] = perIteration;
}

void BM_GraphicResult(benchmark::State &state) { typedResult(state, MainUI::graphicTab); }
void BM_WorksheetResult(benchmark::State &state) { typedResult(state, MainUI::worksheetTab); }

void ratio(const char *what, const std::string &a, const std::string &b, double per = 1)
{
    if (seconds.count(a) && seconds.count(b) && seconds[b] > 0)
        std::printf("%s: %.2f\n", what, seconds[a] / per / seconds[b]);
}

}  // namespace

BENCHMARK(BM_ParseAndEvaluateValues)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportValues)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParseAndEvaluatePairs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportPairs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlotVectorY)->Arg(1)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GraphicResult)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorksheetResult)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpreadsheetResult)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTemporaryDir data;
    files = &data;
    prepareApplication();
    QApplication application(argc, argv);
    substituteFormFonts();
    dialogseams::openFile = answerOpenFile;
    setBoxAnswerer([](const BoxRequest &) {
        boxShown = true;
        return QMessageBox::Ok;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (long n : {100000L, 1000000L}) {
        const std::string s = std::to_string(n);
        ratio(("values import / parse and evaluate, N = " + s).c_str(), key("import values", n),
              key("evaluate values", n));
        ratio(("pairs import / parse and evaluate, N = " + s).c_str(), key("import pairs", n),
              key("evaluate pairs", n));
    }
    ratio("vector Y per curve / one curve, N = 10000", key("vector y", 10000), key("vector y", 1), 10000);
    for (long n : {100000L, 1000000L})
        ratio(("worksheet / graphic, N = " + std::to_string(n)).c_str(), key("worksheet", n),
              key("graphic", n));
    return 0;
}
