// The program's start with a document that does not exist, with its own
// entry as main has it: the splash screen is gone before the start-up work
// tells that the document cannot be read. It stayed on top until the box
// was answered, over the box's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/app.h"
#include "app/mainui.h"
#include "app/modal.h"
#include "tests/test_fonts.h"

namespace {

App *app = nullptr;
int boxes = 0;
QString boxText;
bool splashShownWithTheBox = false;

bool splashShown()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QSplashScreen *>(top) && top->isVisible())
            return true;
    return false;
}

TEST(MissingDocumentStart, SplashScreenGoneBeforeTheErrorBox)
{
    ASSERT_NE(app, nullptr);
    QTRY_COMPARE(boxes, 1);
    EXPECT_TRUE(boxText.startsWith(QStringLiteral("Unexpected error opening file."))) << boxText.toStdString();
    EXPECT_FALSE(splashShownWithTheBox);
    EXPECT_FALSE(app->splash->isVisible());
    EXPECT_TRUE(app->mainWindow->isVisible());
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTestFonts();
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QByteArray document = folder.filePath(QStringLiteral("missing.wdq")).toLocal8Bit();
    setBoxAnswerer([](const BoxRequest &request) {
        ++boxes;
        boxText = request.text;
        splashShownWithTheBox = splashShownWithTheBox || splashShown();
        return QMessageBox::Ok;
    });
    int programArgc = 2;
    char program[] = "calculator";
    char *programArgv[] = {program, document.data(), nullptr};
    prepareApplication();
    App application(programArgc, programArgv, 1);
    app = &application;
    QApplication::processEvents();
    return RUN_ALL_TESTS();
}
