// A hostile workbook imported through the window (offscreen), File > Import
// > Vector...: rows of three cells that each show one shared string of
// 32,767 characters, so that a file of a few megabytes stands for gigabytes
// of sheet text. For each workbook the program prints the time from the
// command to its progress dialog, the time to the command's end and the box
// it ended with, and the largest file that appeared in the temporary folder
// meanwhile (a thread looks every 5 ms, so it sees the folder while the
// window is busy). With "cancel", Cancel is pressed a second after the
// dialog shows, and the time from the click to the end is printed too.
//
//   app_workbook_import_timing [ROWS [text|digits [cancel]]]
//
// Without arguments: 15,000 rows (a workbook of about 1 MB) and 65,536 rows
// (about 4 MB), each with a text that is no number ("xxx...") and with one
// that reads as a number ("000...01"), run to the end. Not a test: run by
// hand on a quiet machine.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/mainui.h"
#include "app/modal.h"
#include "app/startup.h"
#include "engine/evaluator.h"
#include "forms/dialogseams.h"
#include "forms/formfonts.h"
#include "tests/app/long_text_workbook.h"

namespace {

using Clock = std::chrono::steady_clock;

QString chosenFile;
QStringList boxTexts;

QString answerOpenFile(QWidget *, const QString &, const QString &, const QString &, const QString &)
{
    return chosenFile;
}

double since(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double>(end - start).count();
}

// Rows of three cells that show one string of 32,767 letters or digits.
QByteArray hostileWorkbook(unsigned rows, bool digits)
{
    return sameTextEverywhere(rows, 3, digits ? std::string(32766, '0') + "1" : std::string(32767, 'x'));
}

// Notes when a progress dialog shows, and presses its Cancel a second later
// when asked to.
class DialogWatch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *dialog = qobject_cast<QProgressDialog *>(watched);
        if (dialog && e->type() == QEvent::Show && !shown) {
            shown = true;
            shownAt = Clock::now();
            if (cancel)
                QTimer::singleShot(1000, dialog, [this, dialog] {
                    clickedAt = Clock::now();
                    clicked = true;
                    QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
                });
        }
        return false;
    }
    bool cancel = false;
    bool shown = false;
    bool clicked = false;
    Clock::time_point shownAt, clickedAt;
};

void run(MainUI &w, const QString &folder, const QString &temporary, unsigned rows, bool digits, bool cancel)
{
    chosenFile = folder + QStringLiteral("/hostile.xls");
    {
        QFile file(chosenFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(hostileWorkbook(rows, digits)) < 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(chosenFile));
    }
    const double megabytes = double(QFile(chosenFile).size()) / 1e6;
    DialogWatch dialogs;
    dialogs.cancel = cancel;
    qApp->installEventFilter(&dialogs);
    boxTexts.clear();
    documentSaved = true;
    LargestFile watch(temporary);
    const Clock::time_point start = Clock::now();
    w.fileImportSingle_VariablesAction->trigger();
    const Clock::time_point end = Clock::now();
    const long long largest = watch.stop();
    qApp->removeEventFilter(&dialogs);
    QApplication::processEvents();
    const int left = QDir(temporary).entryList(QDir::Files | QDir::Hidden).size();

    std::printf("%u rows, %s, %.2f MB workbook%s:\n", rows, digits ? "digits" : "text", megabytes,
                cancel ? ", Cancel after 1 s" : "");
    if (dialogs.shown)
        std::printf("  dialog after      %8.2f s\n", since(start, dialogs.shownAt));
    else
        std::printf("  dialog after         never\n");
    std::printf("  end after         %8.2f s\n", since(start, end));
    if (dialogs.clicked)
        std::printf("  Cancel answered   %8.3f s after the click\n", since(dialogs.clickedAt, end));
    std::printf("  largest temporary %8.1f MB, %d file(s) left\n", double(largest) / 1e6, left);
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
    // A temporary folder of the program's own, to see what it leaves there.
    QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    prepareApplication();
    QApplication application(argc, argv);
    substituteFormFonts();
    dialogseams::openFile = answerOpenFile;
    setBoxAnswerer([](const BoxRequest &request) {
        boxTexts << request.text;
        return QMessageBox::Ok;
    });
    MainUI w(nullptr, "Tallyon");
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::fprintf(stderr, "the window was not shown\n");
    QApplication::processEvents();

    if (argc > 1) {
        const unsigned rows = unsigned(std::stoul(argv[1]));
        const bool digits = argc > 2 && std::string(argv[2]) == "digits";
        const bool cancel = argc > 3 && std::string(argv[3]) == "cancel";
        run(w, data.path(), temporary.path(), rows, digits, cancel);
        return 0;
    }
    for (const unsigned rows : {15000u, 65536u})
        for (const bool digits : {false, true})
            run(w, data.path(), temporary.path(), rows, digits, false);
    return 0;
}
