// The program's start as main does it, with its own entry: the application
// attributes come before the application object, which then builds the
// window from the command line. The splash wait is shortened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/app.h"
#include "app/mainui.h"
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

    prepareApplication();
    QElapsedTimer clock;
    clock.start();
    App application(programArgc, programArgv, 200);
    startMilliseconds = clock.elapsed();
    app = &application;
    QApplication::processEvents();
    return RUN_ALL_TESTS();
}
