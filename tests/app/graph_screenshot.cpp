// The Graphic tab as the X server shows it (under Xvfb, with Mesa's software
// OpenGL for the surface) after typing a curve, a bar chart, a scatter plot
// and a surface; each picture is written to app_graph_<kind>.png in the
// build folder, where a person looked at them. What stays checked: each
// graph shows in its colour on the screen, and the surface, which the 3D
// view samples when it paints, leaves X and Y as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/mainui.h"
#include "engine/evaluator.h"
#include "graph/glwidget.h"
#include "graph/graphui.h"

namespace {

int countColour(const QImage &image, const QColor &colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                         std::abs(c.blue() - colour.blue()) <= tolerance
                     ? 1
                     : 0;
        }
    return n;
}

// The surface is lit: its pixels are shades with no green or blue.
int shadedRed(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 40 && c.green() < 10 && c.blue() < 10 ? 1 : 0;
        }
    return n;
}

class GraphScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        resetVariables();
        window = std::make_unique<MainUI>(nullptr, "Tallyon");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        resetVariables();
    }

    void calculate(const char *text)
    {
        QLineEdit *line = window->lineEdit1_1;
        line->setFocus();
        if (MainUI::inResultState(line))
            window->resetInput(false, true);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    // The graph's part of the screen, once the window has settled, saved
    // under the kind's name.
    QImage shoot(const char *kind)
    {
        QTest::qWait(300);
        GraphUI *graph = window->graphUI1_1;
        const QPoint at = graph->mapTo(window.get(), QPoint(0, 0));
        const QImage shot = window->screen()->grabWindow(window->winId(), at.x(), at.y(), graph->width(),
                                                         graph->height()).toImage();
        shot.save(QStringLiteral(SCREENSHOT_DIR "/app_graph_%1.png").arg(QLatin1String(kind)));
        return shot;
    }

    std::unique_ptr<MainUI> window;
};

TEST_F(GraphScreenshot, CurveBarChartScatterPlotAndSurface)
{
    GraphSettings &settings = window->graphUI1_1->settings;
    calculate("Y=sin(X)");
    QImage shot = shoot("curve");
    EXPECT_GT(countColour(shot, curveColor(settings.scientific_color).lighter(110), 0), 300);

    // Trace mode, with the whole window: the coordinate lines stand where
    // the input line was.
    // (The keys themselves are tested headless; here the window may not
    // have the X server's focus while other tests run beside it.)
    window->toolsTrace_ModeAction->trigger();
    ASSERT_TRUE(window->toolsTrace_ModeAction->isChecked());
    window->graphUI1_1->moveTrace(60, 0);
    window->showTraceCoordinates();
    QTest::qWait(300);
    window->screen()->grabWindow(window->winId()).save(QStringLiteral(SCREENSHOT_DIR "/app_graph_trace.png"));
    EXPECT_TRUE(window->lineEdit1_2->isVisible());
    EXPECT_TRUE(window->lineEdit1_3->text().startsWith("Y = 0."));
    window->toolsTrace_ModeAction->trigger();
    EXPECT_TRUE(window->lineEdit1_1->isVisible());

    calculate("V=[1,2,2,3,3,3,4,4,5]");
    shot = shoot("bar_chart");
    EXPECT_GT(countColour(shot, curveColor(settings.statistic_color).lighter(110), 0), 2000);

    calculate("W=[[10,20],[40,90],[70,30],[90,60],[130,110]]");
    shot = shoot("scatter_plot");
    EXPECT_GT(countColour(shot, curveColor(settings.statistic_color).lighter(110), 0), 20);

    // The charts fitted the range to their data; the surface gets the
    // default one back.
    settings.range = GraphRange();
    calculate("X=7");
    calculate("Y=3");
    const zelk::type *x = variableNode('x').get();
    const zelk::type *y = variableNode('y').get();
    calculate("Z=X*Y/100");
    ASSERT_TRUE(window->graphUI1_1->glWidget->isValid());
    shot = shoot("surface");
    EXPECT_GT(shadedRed(shot), 5000);
    EXPECT_EQ(variableNode('x').get(), x);
    EXPECT_EQ(variableNode('y').get(), y);
    EXPECT_TRUE(plotLists[2].empty());
    EXPECT_TRUE(plotLists[3].empty());
    EXPECT_FALSE(fastDouble);
}

}  // namespace

int main(int argc, char **argv)
{
    // Without an X server the test skips instead of failing to connect.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return RUN_ALL_TESTS();
}
