// The OpenGL stack is loaded when the first surface is drawn, not with the
// window: under an X server with Mesa, with the program's application
// attributes, the shown window has no surface view
// and no OpenGL driver (nor Mesa's LLVM) mapped into the process; Z = X*Y
// makes the view, loads the driver and shows the shaded surface. One test in
// a process of its own, since nothing unloads the driver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/mainui.h"
#include "app/startup.h"
#include "engine/evaluator.h"
#include "graph/glwidget.h"
#include "graph/graphui.h"

namespace {

bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(SurfaceViewLoad, OpenGLLoadedWithTheFirstSurface)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    resetVariables();
    MainUI window(nullptr, "Tallyon");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    GraphUI *graph = window.graphUI1_1;
    EXPECT_EQ(graph->glWidget, nullptr);
    EXPECT_FALSE(mapped("libLLVM"));
    EXPECT_FALSE(mapped("_dri.so"));

    QLineEdit *line = window.lineEdit1_1;
    line->setFocus();
    QTest::keyClicks(line, "Z=X*Y");
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_NE(graph->glWidget, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->glWidget->testAttribute(Qt::WA_Mapped); }, 5000));
    QTest::qWait(300);
    EXPECT_TRUE(graph->glWidget->isValid());
    EXPECT_TRUE(mapped("_dri.so"));
    EXPECT_TRUE(graph->glWidget->layoutOk);
    EXPECT_FALSE(graph->glWidget->meshes.empty());

    // The surface on the screen, lit: shades of red.
    const QPoint at = graph->mapTo(&window, QPoint(0, 0));
    const QImage shot =
        window.screen()->grabWindow(window.winId(), at.x(), at.y(), graph->width(), graph->height()).toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 40 && c.green() < 10 && c.blue() < 10 ? 1 : 0;
        }
    EXPECT_GT(red, 5000);
    resetVariables();
}

}  // namespace

int main(int argc, char **argv)
{
    // Without an X server the test skips instead of failing to connect.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareApplication();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return RUN_ALL_TESTS();
}
