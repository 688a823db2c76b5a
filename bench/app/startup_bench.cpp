// From the program's entry to its main window shown, with the splash wait
// set to 0: the application object, the font substitutions, the splash
// screen, the whole construction of the window with its settings, and the
// first exposure. Each iteration is a start of its own, application object
// included. Target: 0.3 s.
//
// And the memory the program holds at idle: resident memory (VmRSS) once
// the first window is shown and its events are done, and whether Mesa's
// LLVM is mapped by then. Run it first in a fresh process (it is registered
// first), under an X server with Mesa, where the OpenGL stack is what a
// surface view would load: the later starts of the same process would only
// find what the first left behind.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/app.h"
#include "app/mainui.h"
#include "app/process_state.h"
#include "widgets/pictures.h"

namespace {

// A line "Name: value kB" of /proc/self/status, in megabytes.
double statusMegabytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1000.0;
    return -1;
}

bool llvmMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libLLVM");
}

void BM_IdleResidentMemory(benchmark::State &state)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    char program[] = "calculator";
    char *argv[] = {program, nullptr};
    for (auto _ : state) {
        int argc = 1;
        registerPictures();
        prepareApplication();
        auto *app = new App(argc, argv, 0);
        if (!QTest::qWaitForWindowExposed(app->mainWindow))
            state.SkipWithError("the window was not shown");
        // A second of idle events: the first paints, the cursor's blink.
        QTest::qWait(1000);
        state.counters["rss_MB"] = statusMegabytes("VmRSS");
        state.counters["llvm_mapped"] = llvmMapped() ? 1 : 0;
        delete app;
    }
}
BENCHMARK(BM_IdleResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MainToWindowShown(benchmark::State &state)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    char program[] = "calculator";
    char *argv[] = {program, nullptr};
    for (auto _ : state) {
        int argc = 1;
        registerPictures();
        prepareApplication();
        auto *app = new App(argc, argv, 0);
        const bool exposed = QTest::qWaitForWindowExposed(app->mainWindow);
        state.PauseTiming();
        if (!exposed)
            state.SkipWithError("the window was not shown");
        QApplication::processEvents();
        delete app;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainToWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
