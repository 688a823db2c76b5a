// One run of the window for exact_work_window.cpp, in a process of its own
// (the X connection is the process's): the window on the screen, M a 40 x 40
// matrix of fractions with 20-digit parts, then, with the address space held
// to what it uses then plus the headroom given (none for "measure"), M^-1
// typed, with events at every turn of the work (or, with a second argument
// "paced", at the window's own times). The boxes are the program's
// own, on the screen, closed as they come. Prints what came (the inverse or
// the box), whether the window then paints and answers 2+3, and for
// "measure" the address space the inverse took. A hang ends by SIGALRM.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "app/long_work.h"
#include "app/mainui.h"
#include "engine/evaluator.h"
#include "tests/app/wide_fraction_matrix.h"
#include "tests/test_fonts.h"

namespace {

long long status(const char *field)
{
    std::ifstream in("/proc/self/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, length, field) == 0)
            return std::stoll(line.substr(length)) * 1024;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    // "paced": the dialog and the events at the window's own times.
    const bool paced = argc == 3 && std::strcmp(argv[2], "paced") == 0;
    const bool measure = std::strcmp(argv[1], "measure") == 0;
    const long long headroom = measure ? 0 : std::atoll(argv[1]);
    useTestFonts();
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    MainUI window(nullptr, "Tallyon");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    if (!window.evaluate(wideFractionMatrix()))
        return 4;
    QLineEdit *line = window.lineEdit1_1;
    line->clear();
    QApplication::processEvents();
    if (!paced) {
        LongWork::showDelay = 0;
        LongWork::eventsInterval = 0;
    }
    std::string boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes += box->text().trimmed().toStdString() + ";";
            box->accept();
        }
    });
    closer.start(20);
    ::malloc_trim(0);
    const long long before = status("VmSize:");
    if (!measure) {
        const rlimit held{static_cast<rlim_t>(before + headroom), static_cast<rlim_t>(before + headroom)};
        ::setrlimit(RLIMIT_AS, &held);
    }
    ::alarm(120);
    QTest::keyClicks(line, QStringLiteral("M^-1"));
    QTest::keyClick(line, Qt::Key_Return);
    const long long peak = status("VmPeak:");
    std::string report;
    if (boxes.empty() && window.lastResult.is_vector() && window.lastResult.elements().size() == 40)
        report = "inverse";
    else if (boxes == "Not enough memory.;")
        report = "out of memory";
    else
        report = "boxes: " + boxes;
    boxes.clear();
    if (window.grab().isNull())
        report += ", no picture";
    QTest::keyClicks(line, QStringLiteral("2+3"));
    QTest::keyClick(line, Qt::Key_Return);
    if (!boxes.empty() || !window.lastResult.is_number() || !(zelk::to_floating(window.lastResult) == floating(5.0)))
        report += ", 2+3 did not give 5";
    if (measure)
        report = std::to_string(peak - before) + " " + report;
    std::printf("%s\n", report.c_str());
    std::fflush(stdout);
    ::_exit(0);
}
