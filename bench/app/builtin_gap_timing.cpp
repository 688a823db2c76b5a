// How long the window goes without answering while a built-in works over
// ten million values (offscreen): V and W are imported through File >
// Import (ten million six-character values; pairs of them), then each
// calculation is typed into the input line and entered, until it has been
// shown and the window has painted. A zero-interval timer fires at each
// turn of the event loop (the progress dialog's turns included); at each
// one the program reads the GUI thread's own processor time
// (CLOCK_THREAD_CPUTIME_ID), so the longest stretch is the work the thread
// did between two chances to answer, whatever else the machine runs.
//
//   builtin_gap_timing [PAIRS] [CALCULATION ...]
//
// PAIRS: how many pairs W gets (5,000,000 unless given: ten million
// values). Without calculations, every statistics built-in, the vector
// built-ins that take one vector, a power of V and a product of W with a
// matrix. Not a test: run by hand.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/mainui.h"
#include "bench/app/gap_timing_support.h"
#include "app/modal.h"
#include "app/startup.h"
#include "engine/evaluator.h"
#include "forms/dialogseams.h"
#include "forms/formfonts.h"

namespace {

using gap_timing::sixCharacters;
using gap_timing::threadSeconds;
using gap_timing::writeLines;

QString chosenFile;
QStringList boxTexts;

class Turns : public QObject {
public:
    Turns()
    {
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this] { turn(); });
    }
    void start()
    {
        longest = 0;
        count = 0;
        last = threadSeconds();
        timer.start();
    }
    void turn()
    {
        const double now = threadSeconds();
        longest = std::max(longest, now - last);
        last = now;
        ++count;
    }
    void stop()
    {
        turn();
        timer.stop();
    }
    QTimer timer;
    double last = 0, longest = 0;
    long count = 0;
};

// Runs what into the window, turns watched, until it has ended and painted.
double watched(Turns &turns, const std::function<void()> &what)
{
    QApplication::processEvents();
    turns.start();
    QElapsedTimer wall;
    wall.start();
    what();
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    turns.stop();
    return double(wall.elapsed()) / 1000;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTemporaryDir data;
    prepareApplication();
    QApplication application(argc, argv);
    substituteFormFonts();
    dialogseams::openFile = [](QWidget *, const QString &, const QString &, const QString &, const QString &) {
        return chosenFile;
    };
    setBoxAnswerer([](const BoxRequest &request) {
        boxTexts << request.text;
        return QMessageBox::Ok;
    });
    int pairs = 5000000;
    QStringList calculations;
    for (int i = 1; i < argc; ++i) {
        bool number = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (number)
            pairs = n;
        else
            calculations << QString::fromLocal8Bit(argv[i]);
    }
    if (calculations.isEmpty())
        calculations = QStringList{"sum(V)",          "product(V)",      "mean(V)",        "median(V)",
                                   "variance(V)",     "variancemle(V)",  "sort(V)",        "length(V)",
                                   "|V|",             "V^2",             "merge(V,V)",     "part(9999999,V)",
                                   "dot(V,V)",        "transpose(W)",    "W*[[2,0],[0,3]]", "sumxy(W)",
                                   "alpha(W)",        "beta(W)",         "correlation(W)", "covariance(W)",
                                   "colx(W)",         "coly(W)"};

    MainUI w(nullptr, "Tallyon");
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::fprintf(stderr, "the window was not shown\n");
    QApplication::processEvents();
    Turns turns;
    for (const bool paired : {false, true}) {
        chosenFile = data.path() + (paired ? "/pairs.csv" : "/values.csv");
        const auto line = [paired](int i) {
            return paired ? sixCharacters(i) + ',' + sixCharacters(i + 1) : sixCharacters(i);
        };
        if (!writeLines(chosenFile, paired ? pairs : 10000000, line)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(chosenFile));
            return 1;
        }
        documentSaved = true;
        const double seconds = watched(turns, [&] {
            (paired ? w.fileImportPaired_VariablesAction : w.fileImportSingle_VariablesAction)->trigger();
        });
        std::printf("import into %s: longest stretch %.3f s of GUI-thread CPU, %ld turns, %.1f s %s\n",
                    paired ? "W" : "V", turns.longest, turns.count, seconds,
                    qPrintable(boxTexts.join(QStringLiteral(" | ")).simplified().left(60)));
        boxTexts.clear();
        QFile::remove(chosenFile);
    }
    QLineEdit *line = w.lineEdit1_1;
    for (const QString &calculation : calculations) {
        boxTexts.clear();
        const double seconds = watched(turns, [&] {
            // The first key on a shown result clears it, as a user's would.
            line->setFocus();
            QTest::keyClicks(line, calculation);
            QTest::keyClick(line, Qt::Key_Return);
        });
        QString shown = line->text().left(40);
        if (!boxTexts.isEmpty())
            shown = QStringLiteral("box: ") + boxTexts.join(QStringLiteral(" | ")).simplified().left(60);
        std::printf("%-16s longest stretch %.3f s of GUI-thread CPU, %5ld turns, %5.1f s  %s\n",
                    qPrintable(calculation), turns.longest, turns.count, seconds, qPrintable(shown));
        std::fflush(stdout);
    }
    return 0;
}
