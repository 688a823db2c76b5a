// The program's start as main does it, with its own entry: the application
// attributes come before the application object, which then builds the
// window from the command line. The splash wait is shortened.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <vector>

#include "app/app.h"
#include "app/mainui.h"
#include "app/modal.h"
#include "app/process_state.h"
#include "engine/evaluator.h"
#include "tests/test_fonts.h"

namespace {

App *app = nullptr;
QString documentPath;
qint64 startMilliseconds = 0;

TEST(ProgramStart, HighDpiScalingIsOnBeforeTheApplication)
{
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));
}

TEST(ProgramStart, WindowTakesTheDocumentArgument)
{
    ASSERT_NE(app->mainWindow, nullptr);
    EXPECT_EQ(mainWindow, app->mainWindow);
    EXPECT_EQ(app->mainWindow->objectName(), "Tallyon");
    EXPECT_EQ(app->mainWindow->documentName, documentPath);
    EXPECT_TRUE(app->mainWindow->openAtStart);
    // The start-up event opened it.
    EXPECT_EQ(valueTexts['s'], u"6*7");
    EXPECT_EQ(app->mainWindow->windowTitle(), "Oblarn Tallyon 5.1 - [sums.wdq]");
    EXPECT_TRUE(app->mainWindow->isVisible());
    EXPECT_FALSE(app->mainWindow->statusBar()->isSizeGripEnabled());
    EXPECT_EQ(QApplication::font().pointSize(), 8);
}

// The splash screen was shown for the wait and is gone with the window up.
TEST(ProgramStart, SplashScreenWaitedAndClosed)
{
    EXPECT_GE(startMilliseconds, 200);
    ASSERT_NE(app->splash, nullptr);
    EXPECT_FALSE(app->splash->pixmap().isNull());
    QTRY_VERIFY(!app->splash->isVisible());
}

// A save past the file-size limit fails as a save does on a full disk: the
// box, the document still modified, the file as it was. The signal of the
// limit is at its default in this process until the program's start-up
// ignores it; otherwise the write would end the process.
TEST(ProgramStart, SavePastTheFileSizeLimitSaysSo)
{
    MainUI &w = *app->mainWindow;
    QFile file(documentPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(w.evaluate(QStringLiteral("A = 8")));
    ASSERT_FALSE(documentSaved);

    std::vector<BoxRequest> boxes;
    const BoxAnswerer previous = setBoxAnswerer([&boxes](const BoxRequest &request) {
        boxes.push_back(request);
        return QMessageBox::Ok;
    });
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    w.fileSaveAction->trigger();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    setBoxAnswerer(previous);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Unexpected error saving file.\n\n");
    EXPECT_FALSE(documentSaved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(QFileInfo(documentPath).path()).entryList(QDir::Files | QDir::Hidden), QStringList("sums.wdq"));
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTestFonts();
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    // The program's own arguments: the path of a document in a folder whose
    // name has a character beyond ASCII, in the local 8-bit encoding (UTF-8
    // here).
    QTemporaryDir files;
    QDir(files.path()).mkdir(QString::fromUtf8("données"));
    documentPath = files.filePath(QString::fromUtf8("données/sums.wdq"));
    {
        QFile file(documentPath);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray("\xFF\xFES\0 \0=\0 \0" "6\0*\0" "7\0\n\0", 18));
    }
    QByteArray document = documentPath.toLocal8Bit();
    int programArgc = 2;
    char program[] = "calculator";
    char *programArgv[] = {program, document.data(), nullptr};

    // As the program is started: with the file-size limit's signal at its
    // default, whatever the test runner left it at.
    std::signal(SIGXFSZ, SIG_DFL);
    prepareApplication();
    QElapsedTimer clock;
    clock.start();
    App application(programArgc, programArgv, 200);
    startMilliseconds = clock.elapsed();
    app = &application;
    QApplication::processEvents();
    return RUN_ALL_TESTS();
}
