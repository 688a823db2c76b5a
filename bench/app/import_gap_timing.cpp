// How long the window goes without answering during an import through it
// (offscreen): File > Import > Vector... (or Pairs...) with the file chosen
// in its dialog, until the command returns and the window has painted. A
// zero-interval timer fires at each turn of the event loop (the progress
// dialog's turns included); at each one the program reads the GUI thread's
// own processor time (CLOCK_THREAD_CPUTIME_ID), so the longest stretch is
// the work the thread did between two chances to answer, whatever else the
// machine runs. It prints that longest stretch and when it ended, the three
// longest, the time to the progress dialog (wall and the thread's processor
// time), the time to the end, the box the command ended with and the
// largest file in the temporary folder meanwhile.
//
//   app_import_gap_timing [CASE ...] [cancel SECONDS]
//
// Cases (files generated here, in a temporary folder of the program's own):
//   values6    ten million six-character numbers, a line each (V)
//   digits17   ten million distinct numbers of 17 digits (V)
//   pairs      five million pairs of six-character numbers (W)
//   labels95   an Excel 95 workbook of some 133 MB: 65,536 rows of one
//              label of 2,000 digits (V)
//   firstrow8  a workbook of about 250 KB whose cells all show one shared
//              string of 32,767 digits: a first row of 8.4 MB (V)
//   firstrow25 the same with a string of 32,767 CJK characters, a first row
//              of 25 MB of text; refused at its first field (V)
// Without a case, all of them, one after the other. With "cancel SECONDS",
// Cancel is clicked that long after the dialog shows, and the time from the
// click to the command's end is printed. Not a test: run by hand.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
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
#include "tests/app/long_text_workbook.h"

namespace {

using gap_timing::sixCharacters;
using gap_timing::threadSeconds;
using gap_timing::writeLines;

QString chosenFile;
QStringList boxTexts;

QByteArray seventeenDigits(int i)
{
    return QByteArray::number(1.0 + std::fmod(i * 0.6180339887498949, 999.0), 'g', 17);
}

// An Excel 95 workbook of one column of long labels, each a number of 2,000
// digits.
QByteArray longLabels95(unsigned rows)
{
    xls_test::Biff book;
    book.globals({}, 0x0500).eof().bof(0x10, 0x0500);
    for (unsigned row = 0; row < rows; ++row) {
        std::string text(2000, '0');
        const std::string number = std::to_string(row + 1);
        text.replace(text.size() - number.size(), number.size(), number);
        book.label5(row, 0, text);
    }
    book.eof();
    const xls_test::Bytes document = xls_test::workbook_document(book.bytes, "Book");
    return QByteArray(reinterpret_cast<const char *>(document.data()), static_cast<int>(document.size()));
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Watches the event loop's turns and the progress dialog.
class Watch : public QObject {
public:
    Watch()
    {
        turns.setInterval(0);
        connect(&turns, &QTimer::timeout, this, [this] { turn(); });
    }

    void start()
    {
        wall.start();
        last = threadSeconds();
        startCpu = last;
        lastWall = 0;
        turns.start();
    }
    void turn()
    {
        const double now = threadSeconds();
        const double gap = now - last;
        gaps.push_back({gap, lastWall, wall.nsecsElapsed() * 1e-9});
        last = now;
        lastWall = wall.nsecsElapsed() * 1e-9;
    }
    void stop()
    {
        turn();
        turns.stop();
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *dialog = qobject_cast<QProgressDialog *>(watched);
        if (dialog && e->type() == QEvent::Show && !shown) {
            shown = true;
            shownWall = wall.nsecsElapsed() * 1e-9;
            shownCpu = threadSeconds() - startCpu;
            if (cancelAfter >= 0)
                QTimer::singleShot(int(cancelAfter * 1000), dialog, [this, dialog] {
                    clickedWall = wall.nsecsElapsed() * 1e-9;
                    clicked = true;
                    QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
                });
        }
        return false;
    }

    struct Gap {
        double cpu, from, to;  // the thread's processor time; wall times from the command's start
    };
    QTimer turns;
    QElapsedTimer wall;
    double last = 0, lastWall = 0, startCpu = 0;
    std::vector<Gap> gaps;
    double cancelAfter = -1;
    bool shown = false, clicked = false;
    double shownWall = 0, shownCpu = 0, clickedWall = 0;
};

void run(MainUI &w, const QString &folder, const QString &temporary, const std::string &kind, double cancelAfter)
{
    bool paired = false;
    QString name = QStringLiteral("values.csv");
    bool written = false;
    if (kind == "values6") {
        written = writeLines(folder + "/" + name, 10000000, sixCharacters);
    } else if (kind == "digits17") {
        written = writeLines(folder + "/" + name, 10000000, seventeenDigits);
    } else if (kind == "pairs") {
        paired = true;
        written = writeLines(folder + "/" + name, 5000000,
                             [](int i) { return sixCharacters(i) + ',' + sixCharacters(i + 1); });
    } else if (kind == "labels95") {
        name = QStringLiteral("labels.xls");
        written = writeBytes(folder + "/" + name, longLabels95(65536));
    } else if (kind == "firstrow8") {
        name = QStringLiteral("firstrow.xls");
        written = writeBytes(folder + "/" + name, sameTextEverywhere(70, 256, std::string(32766, '0') + "1"));
    } else if (kind == "firstrow25") {
        name = QStringLiteral("firstrow.xls");
        std::u16string text(32767, u'\u6F22');
        xls_test::Biff book;
        book.globals().sst({xls_test::wide(text)}).eof().bof();
        for (unsigned row = 0; row < 50; ++row) {
            book.row(row, 0, 256);
            for (unsigned column = 0; column < 256; ++column)
                book.labelsst(row, column, 0);
        }
        book.eof();
        const xls_test::Bytes document = xls_test::workbook_document(book.bytes);
        written = writeBytes(folder + "/" + name,
                             QByteArray(reinterpret_cast<const char *>(document.data()), int(document.size())));
    } else {
        std::fprintf(stderr, "no case %s\n", kind.c_str());
        return;
    }
    chosenFile = folder + "/" + name;
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(chosenFile));
        return;
    }
    const double megabytes = double(QFile(chosenFile).size()) / 1e6;

    Watch watch;
    watch.cancelAfter = cancelAfter;
    qApp->installEventFilter(&watch);
    boxTexts.clear();
    documentSaved = true;
    LargestFile largestFile(temporary);
    QApplication::processEvents();
    watch.start();
    QAction *action = paired ? w.fileImportPaired_VariablesAction : w.fileImportSingle_VariablesAction;
    action->trigger();
    const double end = watch.wall.nsecsElapsed() * 1e-9;
    // What the window does next, its painting included.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    watch.stop();
    qApp->removeEventFilter(&watch);
    const long long largest = largestFile.stop();

    std::vector<Watch::Gap> gaps = watch.gaps;
    std::sort(gaps.begin(), gaps.end(), [](const Watch::Gap &a, const Watch::Gap &b) { return a.cpu > b.cpu; });
    std::printf("%s, %.1f MB file%s:\n", kind.c_str(), megabytes, cancelAfter >= 0 ? ", Cancel clicked" : "");
    std::printf("  event-loop turns          %zu\n", watch.gaps.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(3, gaps.size()); ++i)
        std::printf("  %s %6.3f s of GUI-thread CPU, from %.2f s to %.2f s\n", i == 0 ? "longest stretch" : "  next         ",
                    gaps[i].cpu, gaps[i].from, gaps[i].to);
    if (watch.shown)
        std::printf("  dialog after              %6.2f s (%.2f s of GUI-thread CPU)\n", watch.shownWall, watch.shownCpu);
    else
        std::printf("  dialog after                never\n");
    std::printf("  command ended after       %6.2f s\n", end);
    if (watch.clicked)
        std::printf("  Cancel answered           %6.3f s after the click\n", end - watch.clickedWall);
    std::printf("  largest temporary file    %6.1f MB\n", double(largest) / 1e6);
    QString box = boxTexts.isEmpty() ? QStringLiteral("(no box)") : boxTexts.join(QStringLiteral(" | "));
    box.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("  box: %s\n", qPrintable(box.left(160)));
    std::fflush(stdout);
    QFile::remove(chosenFile);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTemporaryDir data;
    QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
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
    MainUI w(nullptr, "Tallyon");
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::fprintf(stderr, "the window was not shown\n");
    QApplication::processEvents();

    std::vector<std::string> kinds;
    double cancelAfter = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "cancel" && i + 1 < argc)
            cancelAfter = std::stod(argv[++i]);
        else
            kinds.push_back(argv[i]);
    }
    if (kinds.empty())
        kinds = {"values6", "digits17", "pairs", "labels95", "firstrow8", "firstrow25"};
    for (const std::string &kind : kinds)
        run(w, data.path(), temporary.path(), kind, cancelAfter);
    return 0;
}
