// What reading a data file for the import costs beside evaluating what it
// becomes: a million values (with counts for V, as pairs for W) checked and
// built into the assignment, and that assignment of a million values parsed
// and evaluated. Reading should cost a small part of evaluating. And the
// memory an import of up to ten million values takes at its peak through
// the window, a byte count per value, for numbers of one character to forty
// and for pairs.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "app/import_literal.h"
#include "app/import_text.h"
#include "app/mainui.h"
#include "app/modal.h"
#include "app/startup.h"
#include "engine/evaluator.h"
#include "forms/dialogseams.h"
#include "forms/formfonts.h"
#include "language/calculation.h"

namespace {

const int records = 1000000;

// Lines such as "12.5,3" (or "12.5" alone), as a spreadsheet writes them.
QString dataFile(bool withSecondField)
{
    QString text;
    text.reserve(records * 16);
    for (int i = 0; i < records; ++i) {
        text += QString::number(i % 1000 + 0.25 * (i % 4), 'g', 15);
        if (withSecondField)
            text += QLatin1Char(',') + QString::number(i % 7 + 1);
        text += QStringLiteral("\r\n");
    }
    return text;
}

// mostRepeated: the most elements V's counts may make (the window's limit
// unless given).
void read(benchmark::State &state, bool withSecondField, bool paired, std::size_t mostRepeated = 1000000)
{
    const QString text = dataFile(withSecondField);
    QString assignment;
    QString problem;
    for (auto _ : state) {
        if (!importAssignment(text, paired, &assignment, &problem, mostRepeated))
            state.SkipWithError("the data file does not read");
        benchmark::DoNotOptimize(assignment.constData());
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
    state.SetLabel("records");
}

// The counts of the million records (1 to 7) add up to four million
// elements, past what one literal may make in the window: the limit is
// raised here, as the reading costs the same.
void BM_ReadValuesWithCounts(benchmark::State &state)
{
    read(state, true, false, 7 * records);
}
BENCHMARK(BM_ReadValuesWithCounts)->Unit(benchmark::kMillisecond);

void BM_ReadPairs(benchmark::State &state)
{
    read(state, true, true);
}
BENCHMARK(BM_ReadPairs)->Unit(benchmark::kMillisecond);

void BM_ReadValues(benchmark::State &state)
{
    read(state, false, false);
}
BENCHMARK(BM_ReadValues)->Unit(benchmark::kMillisecond);

// The evaluation of the values that BM_ReadValues builds, for scale.
void BM_EvaluateValues(benchmark::State &state)
{
    QString assignment;
    QString problem;
    importAssignment(dataFile(false), false, &assignment, &problem);
    const CalculationModes modes{Notation::infix, 1, 1};
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    for (auto _ : state) {
        if (!evaluate(assignment, modes, [](const std::string &) {}))
            state.SkipWithError("the assignment does not evaluate");
    }
    printResult = std::move(saved);
    resetVariables();
    state.SetItemsProcessed(state.iterations() * records);
    state.SetLabel("records");
}
BENCHMARK(BM_EvaluateValues)->Unit(benchmark::kMillisecond);

// The same assignment as the import makes it: V's number list built from the
// assignment text and evaluated, with no parse.
void BM_AssignValues(benchmark::State &state)
{
    QString assignment;
    QString problem;
    importAssignment(dataFile(false), false, &assignment, &problem);
    const CalculationModes modes{Notation::infix, 1, 1};
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    for (auto _ : state) {
        const zelk::node_ptr statement = importedStatement(importedLiteral(assignment));
        if (!evaluateTree(*statement, modes, [](const std::string &) {}))
            state.SkipWithError("the assignment does not evaluate");
    }
    printResult = std::move(saved);
    resetVariables();
    state.SetItemsProcessed(state.iterations() * records);
    state.SetLabel("records");
}
BENCHMARK(BM_AssignValues)->Unit(benchmark::kMillisecond);

// A use of V once it holds the million values: its number list read again
// (argument 1, as imported) against its parsed literal (0, as typed).
void BM_UseValues(benchmark::State &state)
{
    QString assignment;
    QString problem;
    importAssignment(dataFile(false), false, &assignment, &problem);
    const CalculationModes modes{Notation::infix, 1, 1};
    auto saved = std::exchange(printResult, [](const zelk::normed &) {});
    if (state.range(0))
        evaluateTree(*importedStatement(importedLiteral(assignment)), modes, [](const std::string &) {});
    else
        evaluate(assignment, modes, [](const std::string &) {});
    const zelk::node_ptr use = parseExpression(QStringLiteral("V"), 1);
    for (auto _ : state) {
        const zelk::normed value = eval_node(*use, 1);
        if (!value.is_vector())
            state.SkipWithError("V is no vector");
    }
    printResult = std::move(saved);
    resetVariables();
    state.SetItemsProcessed(state.iterations() * records);
    state.SetLabel(state.range(0) ? "imported" : "typed");
}
BENCHMARK(BM_UseValues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in kB ("VmHWM:", the peak resident size).
long statusKilobytes(const char *key)
{
    std::ifstream in("/proc/self/status");
    const std::string wanted(key);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, wanted.size(), wanted) == 0)
            return std::stol(line.substr(wanted.size()));
    return -1;
}

// The data files of the peak measure: up to ten million values each, a
// line a value for V or a line a pair for W, in texts from the shortest to
// those a program writes when it keeps every digit of a double, and longer
// numbers as many as fit in the 256 MiB a data file may hold.
struct PeakFile {
    const char *label;
    bool paired;
    int values;
    QByteArray (*line)(int i);
    const char *lineEnd;
};

// A double written with the 17 digits that tell it from its neighbours;
// every line a value of its own.
QByteArray seventeenDigits(int i)
{
    return QByteArray::number(1.0 + std::fmod(i * 0.6180339887498949, 999.0), 'g', 17);
}

// "0." and digits, count of them, each line's own: a number of count + 2
// characters.
QByteArray fractionDigits(int i, int count)
{
    QByteArray digits = QByteArray::number(static_cast<qulonglong>(i) * 2654435761ULL % 10000000000000000000ULL);
    digits += QByteArray::number(i);
    while (digits.size() < count)
        digits += digits;
    return "0." + digits.left(count);
}

const PeakFile peakFiles[] = {
    {"\"1\"", false, 10000000, [](int) { return QByteArray("1"); }, "\r\n"},
    // Dyadic: every value a double.
    {"dyadic \"123.25\"", false, 10000000,
     [](int i) { return QByteArray::number(i % 1000 + 0.25 * (i % 4), 'g', 15); }, "\r\n"},
    // Decimal: most values need all four parts of a real.
    {"decimal \"123.3\"", false, 10000000,
     [](int i) { return QByteArray::number(i % 1000 + 0.1 * (i % 10), 'g', 15); }, "\r\n"},
    {"17 digits", false, 10000000, seventeenDigits, "\r\n"},
    {"W pairs \"1,2\"", true, 10000000, [](int) { return QByteArray("1,2"); }, "\r\n"},
    {"W pairs of 17 digits", true, 10000000, [](int i) { return seventeenDigits(i) + ',' + seventeenDigits(i + 1); },
     "\r\n"},
    // 40 characters a number, 6.5 million of them: 266 MB of file.
    {"40 characters", false, 6500000, [](int i) { return fractionDigits(i, 38); }, "\n"},
    {"W pairs of 22 characters", true, 10000000,
     [](int i) { return fractionDigits(i, 20) + ',' + fractionDigits(i + 1, 20); }, "\r\n"},
};

QString writePeakFile(const QTemporaryDir &dir, const PeakFile &kind)
{
    const QString path = dir.filePath(QStringLiteral("values.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray part;
    for (int i = 0; i < kind.values / (kind.paired ? 2 : 1); ++i) {
        part += kind.line(i) + kind.lineEnd;
        if (part.size() > (1 << 20)) {
            file.write(part);
            part.clear();
        }
    }
    file.write(part);
    return path;
}

QString peakPath;
bool peakBoxShown = false;

// The import as a person gives it, in a child process of its own: the
// window shown, File > Import > Single Variables (or Paired) with the file
// chosen in the dialog, until the chart is drawn. The whole process's peak
// resident size, from its start, divided by the values; or -1 when the
// window did not import them all.
double importPeakPerValue(bool paired, int values)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    prepareApplication();
    int argc = 1;
    char name[] = "app_import_bench";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    substituteFormFonts();
    dialogseams::openFile = [](QWidget *, const QString &, const QString &, const QString &, const QString &) {
        return peakPath;
    };
    setBoxAnswerer([](const BoxRequest &) {
        peakBoxShown = true;
        return QMessageBox::Ok;
    });
    MainUI window(nullptr, "Tallyon");
    window.show();
    QApplication::processEvents();
    (paired ? window.fileImportPaired_VariablesAction : window.fileImportSingle_VariablesAction)->trigger();
    QApplication::processEvents();
    const long peak = statusKilobytes("VmHWM:");
    const std::size_t elements = static_cast<std::size_t>(values / (paired ? 2 : 1));
    const bool whole = !peakBoxShown && window.lastResult.is_vector() && window.lastResult.elements().size() == elements;
    return whole ? peak * 1024.0 / values : -1.0;
}

// The peak resident memory of an import of up to ten million values, whole
// process, per value: the window with V's or W's value as it keeps it and
// its chart, and everything the import held on its way there.
void BM_ImportPeakMemory(benchmark::State &state)
{
    const PeakFile &kind = peakFiles[state.range(0)];
    QTemporaryDir dir;
    peakPath = writePeakFile(dir, kind);
    for (auto _ : state) {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            const double perValue = importPeakPerValue(kind.paired, kind.values);
            (void)!::write(pipe[1], &perValue, sizeof perValue);
            ::_exit(0);
        }
        ::close(pipe[1]);
        double perValue = -1.0;
        if (::read(pipe[0], &perValue, sizeof perValue) != sizeof perValue)
            perValue = -1.0;
        ::close(pipe[0]);
        ::waitpid(child, nullptr, 0);
        if (perValue < 0)
            state.SkipWithError("the import failed");
        state.counters["bytes_per_value"] = perValue;
    }
    state.SetLabel(kind.label);
}
BENCHMARK(BM_ImportPeakMemory)
    ->DenseRange(0, static_cast<int>(std::size(peakFiles)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
