// One run of the program for exact_work_window.cpp, in a process of its own
// (the X connection is the process's), started as the user starts it: the
// program's application object with a document whose M is a 40 x 40 matrix
// of fractions with 20-digit parts, opened at the start. Then, with the
// address space held to what the program uses then plus the headroom given
// (none for "measure"), M^-1 typed, with the dialog and the events at the
// program's own times (or, with a second argument "eager", a dialog at once
// and events at every turn of the work), while the pointer moves over the
// window. The boxes are the program's own, on the screen, closed as they
// come. Prints what came (the inverse or the box), whether the window then
// paints and answers 2+3, and for "measure" the address space the inverse
// took. A hang ends by SIGALRM, a lost display by the process's end.
//
// The process runs under a cap from its start, as the program under
// prlimit: its threads find no room for heaps of their own (the C library
// reserves 64 MB of address space for each), and take every block they
// need, the reader of the X connection one for each event and reply, by a
// mapping of its own, out of the address space the work fills.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/app.h"
#include "app/document_file.h"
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

// A process of its own, with its own X connection, that moves the pointer
// to and fro over the top left of the screen, where the window stands, until
// the run ends: each move is an event that the run's X reader takes in
// while the work runs.
pid_t movePointer()
{
    const pid_t mover = ::fork();
    if (mover != 0)
        return mover;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        ::_exit(0);
    const Window root = DefaultRootWindow(display);
    for (int k = 0;; ++k) {
        XWarpPointer(display, None, root, 0, 0, 0, 0, 60 + k % 400, 60 + (k * 7) % 400);
        XSync(display, False);
        ::usleep(500);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    // Less room than a thread's heap takes, from the start; the program
    // starts in less. The work is measured in as much room.
    const long long startRoom = 60 << 20;
    const rlimit startCap{static_cast<rlim_t>(status("VmSize:") + startRoom), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &startCap);
    // "eager": the dialog at once and events at every turn.
    const bool eager = argc == 3 && std::strcmp(argv[2], "eager") == 0;
    const bool measure = std::strcmp(argv[1], "measure") == 0;
    const long long headroom = measure ? 0 : std::atoll(argv[1]);
    useTestFonts();
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    const QString documentPath = QDir(folder.path()).filePath(QStringLiteral("wide.wdq"));
    {
        std::u16string definitions[128];
        for (char letter = 'a'; letter <= 'z'; ++letter)
            definitions[static_cast<unsigned char>(letter)] = u"0";
        const QString matrix = wideFractionMatrix().section(QLatin1Char('='), 1).trimmed();
        definitions[static_cast<unsigned char>('m')] = matrix.toStdU16String();
        QFile file(documentPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(documentBytes(definitions)) < 0)
            return 5;
    }
    const pid_t mover = movePointer();
    QByteArray document = documentPath.toLocal8Bit();
    int programArgc = 2;
    char program[] = "calculator";
    char *programArgv[] = {program, document.data(), nullptr};
    prepareApplication();
    App application(programArgc, programArgv, 0);
    MainUI &window = *application.mainWindow;
    // A loaded machine may take its time to start; a program that does not
    // start at all ends here.
    const int startWait = 60000;
    if (!QTest::qWaitForWindowExposed(&window, startWait))
        return 3;
    // The document opens at the start-up event, which closes the splash.
    if (!QTest::qWaitFor([&] { return !application.splash->isVisible(); }, startWait))
        return 4;
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    QLineEdit *line = window.lineEdit1_1;
    line->clear();
    QApplication::processEvents();
    if (eager) {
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
    const long long cap = before + (measure ? startRoom : headroom);
    const rlimit held{static_cast<rlim_t>(cap), static_cast<rlim_t>(cap)};
    ::setrlimit(RLIMIT_AS, &held);
    // Far beyond what the work takes on a busy machine.
    ::alarm(600);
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
    ::kill(mover, SIGKILL);
    ::_exit(0);
}
