// A surface over ranges far wider than a hundredth of the largest double,
// on the X server's screen through OpenGL: it covers its floor as the same
// surface over narrow ranges does (the samples past a few columns lay at
// infinity, and the surface covered a strip of its floor).
#include <gtest/gtest.h>

#include <QApplication>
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

// The pixels of the lit surface on the screen: shades of red.
int surfacePixels(MainUI &window)
{
    GraphUI *graph = window.graphUI1_1;
    const QPoint at = graph->mapTo(&window, QPoint(0, 0));
    const QImage shot =
        window.screen()->grabWindow(window.winId(), at.x(), at.y(), graph->width(), graph->height()).toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 40 && c.green() < 10 && c.blue() < 10 ? 1 : 0;
        }
    return red;
}

TEST(WideSurface, CoversItsFloor)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    resetVariables();
    MainUI window(nullptr, "Tallyon");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GraphUI *graph = window.graphUI1_1;
    int pixels[2] = {0, 0};
    const double halfWidths[2] = {10, 1e307};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(halfWidths[k]);
        GraphRange &range = graph->settings.range;
        for (int axis = 0; axis < 2; ++axis) {
            range.min[axis] = -halfWidths[k];
            range.max[axis] = halfWidths[k];
            range.scl[axis] = halfWidths[k] / 4;
        }
        QLineEdit *line = window.lineEdit1_1;
        line->setFocus();
        if (MainUI::inResultState(line))
            window.resetInput(false, true);
        QTest::keyClicks(line, "Z=5+0*X+0*Y");
        QTest::keyClick(line, Qt::Key_Return);
        ASSERT_NE(graph->glWidget, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return graph->glWidget->testAttribute(Qt::WA_Mapped); }, 5000));
        // The picture on the screen comes with the view's next paint.
        QTest::qWait(300);
        ASSERT_TRUE(graph->glWidget->layoutOk);
        pixels[k] = surfacePixels(window);
        if (!qEnvironmentVariableIsEmpty("WIDE_SURFACE_PICTURES"))
            window.screen()
                ->grabWindow(window.winId())
                .save(qEnvironmentVariable("WIDE_SURFACE_PICTURES") + QStringLiteral("/surface%1.png").arg(k));
    }
    EXPECT_GT(pixels[0], 5000);
    EXPECT_GT(pixels[1], pixels[0] * 9 / 10) << "the wide surface covers a part of its floor";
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
