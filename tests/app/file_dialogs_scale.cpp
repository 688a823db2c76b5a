// The program's file dialogs at a screen scale (QT_SCALE_FACTOR, from the
// argument --scale-factor=F of the test's registration): Open, Save As,
// Import Vector and Matrix, and the print dialog's output file open within
// the available area of the screen, never below their minimum size. Run
// offscreen (a screen of 800 x 600) and under Xvfb on a screen of 1366 x 768,
// where at scale 2 (683 x 384 to the widgets) Qt's file dialog opened 630 x
// 415 and its file type box and Cancel lay below the screen. Each dialog's
// picture is written to the build folder for a person to look at.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "tests/app/window_fixture.h"

namespace {

// Runs act on the first modal window of type T once it shows, from inside
// its event loop.
template <class T>
void whenModal(std::function<void(T *)> act)
{
    auto *poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        if (auto *shown = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(shown);
        } else if (++*tries > 500) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal window of the expected kind showed";
        }
    });
    poll->start(10);
}

struct Opened {
    bool seen = false;
    QRect frame, room;
    QSize size, minimum;
};

// Looks at the file dialog that shows next, keeps its picture and cancels it.
void cancelNextFileDialog(Opened &opened, const char *name)
{
    whenModal<QFileDialog>([&opened, name](QFileDialog *dialog) {
        QApplication::processEvents();
        opened.seen = true;
        opened.frame = dialog->frameGeometry();
        opened.room = dialog->screen()->availableGeometry();
        opened.size = dialog->size();
        opened.minimum = dialog->minimumSizeHint();
        const QString picture = QStringLiteral(SCREENSHOT_DIR "/app_file_dialog_%1_%2_scale%3.png")
                                    .arg(QLatin1String(name), QGuiApplication::platformName(),
                                         QString::fromLatin1(qgetenv("QT_SCALE_FACTOR")));
        dialog->grab().save(picture);
        dialog->reject();
    });
}

class FileDialogsTest : public WindowTest {};

TEST_F(FileDialogsTest, OpenWithinTheScreensAvailableArea)
{
    // Run on a screen of a known size, the test makes sure it has it.
    // (A screen of 1366 pixels is 911 wide at scale 1.5, rounded.)
    const QStringList expected = QString::fromLatin1(qgetenv("FILE_DIALOGS_SCREEN")).split(QLatin1Char('x'));
    if (expected.size() == 2) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSizeF pixels = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
        ASSERT_NEAR(pixels.width(), expected[0].toDouble(), screen->devicePixelRatio());
        ASSERT_NEAR(pixels.height(), expected[1].toDouble(), screen->devicePixelRatio());
    }
    MainUI &w = open();
    enter(MainUI::graphicTab, QStringLiteral("Y=X"));
    const struct {
        const char *name;
        QAction *action;
    } commands[] = {
        {"open", w.fileOpenAction},
        {"save_as", w.fileSave_AsAction},
        {"import_vector", w.fileImportSingle_VariablesAction},
        {"import_matrix", w.fileImportPaired_VariablesAction},
        {"print_output_file", w.filePrintAction},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.name);
        // No question about unsaved changes before the dialog.
        documentSaved = true;
        Opened opened;
        if (command.action == w.filePrintAction) {
            // The print dialog's "..." beside its output file, with the
            // printer that writes a file chosen.
            whenModal<QPrintDialog>([&opened](QPrintDialog *print) {
                for (QComboBox *printers : print->findChildren<QComboBox *>(QStringLiteral("printers")))
                    printers->setCurrentIndex(printers->count() - 1);
                cancelNextFileDialog(opened, "print_output_file");
                auto *browse = print->findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
                if (browse && browse->isEnabled())
                    browse->click();
                else
                    ADD_FAILURE() << "the print dialog has no output file to choose";
                print->reject();
            });
        } else {
            cancelNextFileDialog(opened, command.name);
        }
        command.action->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(opened.seen);
        std::printf("%s: screen area %dx%d at scale %s, dialog %dx%d (frame %dx%d at %d,%d), minimum %dx%d\n",
                    command.name, opened.room.width(), opened.room.height(), qgetenv("QT_SCALE_FACTOR").constData(),
                    opened.size.width(), opened.size.height(), opened.frame.width(), opened.frame.height(),
                    opened.frame.x(), opened.frame.y(), opened.minimum.width(), opened.minimum.height());
        EXPECT_TRUE(opened.room.contains(opened.frame))
            << "frame " << opened.frame.x() << ',' << opened.frame.y() << ' ' << opened.frame.width() << 'x'
            << opened.frame.height() << " on a screen area of " << opened.room.width() << 'x'
            << opened.room.height();
        EXPECT_GE(opened.size.width(), opened.minimum.width());
        EXPECT_GE(opened.size.height(), opened.minimum.height());
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
