// What reading a data file for the import costs beside evaluating what it
// becomes: a million values (with counts for V, as pairs for W) checked and
// built into the assignment, and that assignment of a million values parsed
// and evaluated. Reading should cost a small part of evaluating. And the
// memory an import of ten million values takes at its peak, a byte count
// per value, from the file to V's value as the window keeps it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "app/import_literal.h"
#include "app/import_text.h"
#include "app/user_file.h"
#include "engine/evaluator.h"
#include "language/calculation.h"
#include "language/tree_builder.h"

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

void read(benchmark::State &state, bool withSecondField, bool paired)
{
    const QString text = dataFile(withSecondField);
    QString assignment;
    QString problem;
    for (auto _ : state) {
        if (!importAssignment(text, paired, &assignment, &problem))
            state.SkipWithError("the data file does not read");
        benchmark::DoNotOptimize(assignment.constData());
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
    state.SetLabel("records");
}

void BM_ReadValuesWithCounts(benchmark::State &state)
{
    read(state, true, false);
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

// A file of count lines such as "123.25" (dyadic: every value a double) or
// "123.3" (decimal: most values need all four parts of a real).
QString writeValues(const QTemporaryDir &dir, int count, bool decimal)
{
    const QString path = dir.filePath(QStringLiteral("values.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray part;
    for (int i = 0; i < count; ++i) {
        part += QByteArray::number(i % 1000 + (decimal ? 0.1 * (i % 10) : 0.25 * (i % 4)), 'g', 15) + "\r\n";
        if (part.size() > (1 << 20)) {
            file.write(part);
            part.clear();
        }
    }
    file.write(part);
    return path;
}

// The import's steps as the window takes them (MainUI::importFile), in a
// child process of its own so that its peak is the import's alone: the file
// read, decoded, checked into the assignment text, V's tree built from it
// and evaluated, the value kept as the window keeps its last result.
void BM_ImportPeakMemory(benchmark::State &state)
{
    const int count = 10000000;
    QTemporaryDir dir;
    const QString path = writeValues(dir, count, state.range(0) != 0);
    for (auto _ : state) {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            const long before = statusKilobytes("VmRSS:");
            zelk::normed kept;
            printResult = [&kept](zelk::normed &&value) { kept = std::move(value); };
            bool assigned = false;
            {
                QString content = decodeUserText(*readUserFile(path, dataSizeLimit));
                QString assignment;
                QString problem;
                const bool read = importAssignment(content, false, &assignment, &problem,
                                                   TreeBuilder::limits().perLiteral);
                content = QString();
                if (read) {
                    const zelk::node_ptr statement = importedStatement(importedLiteral(assignment));
                    assignment = QString();
                    assigned = evaluateTree(*statement, CalculationModes(), [](const std::string &) {});
                }
            }
            const bool whole = assigned && kept.is_vector() && kept.elements().size() == std::size_t(count);
            const double perValue = whole ? (statusKilobytes("VmHWM:") - before) * 1024.0 / count : -1.0;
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
    state.SetLabel(state.range(0) ? "decimal values" : "dyadic values");
}
BENCHMARK(BM_ImportPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
