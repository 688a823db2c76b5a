// From the program's entry to its main window shown, with the splash wait
// set to 0: the application object, the font substitutions, the splash
// screen, the whole construction of the window with its settings, and the
// first exposure. Each iteration is a start of its own, application object
// included. Target: 0.3 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/app.h"
#include "app/mainui.h"
#include "app/process_state.h"
#include "widgets/pictures.h"

namespace {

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
