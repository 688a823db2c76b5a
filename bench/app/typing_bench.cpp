// A 40-character calculation typed into the Graphic tab's input line, key by
// key, and Return until its result text is in the line: the key handling of
// the window, the history, the parse and evaluation, the display. Target:
// 2 ms (the headless calculation alone takes about 20 us; see
// language_calculation_bench).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/mainui.h"
#include "app/startup.h"
#include "forms/formfonts.h"

namespace {

const char calculation[] = "1234567.25 * 3.5 + (987654.125 - 42) / 7";
static_assert(sizeof calculation - 1 == 40, "a calculation of 40 characters");

void BM_TypeAndEnter(benchmark::State &state)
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
    QLineEdit *line = window.lineEdit1_1;
    line->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        // The first key on the shown result clears it, as a user's would.
        QTest::keyClicks(line, QLatin1String(calculation));
        QTest::keyClick(line, Qt::Key_Return);
        benchmark::DoNotOptimize(line->text());
    }
    if (line->text() != QLatin1String("4,462,072.82142857142857142857143"))
        state.SkipWithError(qPrintable(QStringLiteral("unexpected result ") + line->text()));
    // The pressed look of EXE ends on a timer; let it run out.
    QTest::qWait(150);
}
BENCHMARK(BM_TypeAndEnter)->Unit(benchmark::kMicrosecond);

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
