// The Graphic tab as the X server shows it (under Xvfb, with Mesa's software
// OpenGL for the surface) after typing a curve, a bar chart, a scatter plot
// and a surface; each picture is written to app_graph_<kind>.png in the
// build folder, where a person looked at them. What stays checked: each
// graph shows in its colour on the screen, and the surface, which the 3D
// view samples when it paints, leaves X and Y as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/mainui.h"
#include "app/print_dialog.h"
#include "app/startup.h"
#include "forms/formfonts.h"
#include "engine/evaluator.h"
#include "graph/glwidget.h"
#include "graph/graphui.h"
#include "tests/test_fonts.h"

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


// The typical graphs a person draws, each saved as app_graph_<case>.png, and
// a printed page as app_graph_print.pdf, for looking at them side by side.
// What stays checked: each picture shows something besides the background.
TEST_F(GraphScreenshot, TypicalGraphsToLookAt)
{
    GraphUI *graph = window->graphUI1_1;
    GraphSettings &settings = graph->settings;
    auto inked = [](const QImage &image) { return image.width() * image.height() - countColour(image, Qt::white, 0); };
    struct Case {
        const char *name;
        const char *calculation;
        bool rescale;
        double zMin, zMax, zScale;
        QAction *zoom;
        // A typed x and y range, where xScale is not 0.
        double xMin = 0, xMax = 0, xScale = 0, yMin = 0, yMax = 0, yScale = 0;
    } cases[] = {
        {"sin", "Y=80*sin(5*X)", false, 0, 0, 0, nullptr},
        {"square", "Y=X^2", true, 0, 0, 0, nullptr},
        {"reciprocal", "Y=1/X", false, 0, 0, 0, nullptr},
        {"tan", "Y=tan(X)", false, 0, 0, 0, nullptr},
        {"vector_y", "Y=[X,-X/2,X^2/100-50]", false, 0, 0, 0, nullptr},
        {"zoom25", "Y=80*sin(5*X)", false, 0, 0, 0, window->toolsZoom25Action},
        {"zoom400", "Y=80*sin(5*X)", false, 0, 0, 0, window->toolsZoom400Action},
        {"bar_chart_outlier", "V=[3,4,1234.5,6]", true, 0, 0, 0, window->toolsZoom100Action},
        {"bar_chart_counts", "V=[1,2,2,3,3,3,4,4,5]", true, 0, 0, 0, nullptr},
        {"scatter", "W=[[10,20],[40,90],[70,30],[90,60],[130,110],[131,112],[20,25]]", true, 0, 0, 0, nullptr},
        {"surface_sincos", "Z=sin(2.865*X)*cos(2.865*Y)", false, -1, 1, 0.25, nullptr},
        {"surface_saddle", "Z=X^2-Y^2", false, -10000, 10000, 2500, nullptr},
        {"surface_product", "Z=X*Y/100", false, -100, 100, 25, nullptr},
        {"bar_chart_wide", "V=[1,2,1e20]", true, 0, 0, 0, nullptr},
        {"bar_chart_spread", "V=[2,3,3,4,1234.5]", true, 0, 0, 0, nullptr},
        {"spread_then_sin", "Y=sin(X)*50", true, 0, 0, 0, nullptr, 1.5, 1235, 1, -100, 100, 25},
        {"step_0.01", "Y=X", false, 0, 0, 0, nullptr, -2, 2, 0.01, -2, 2, 0.01},
        {"step_0.7", "Y=X", false, 0, 0, 0, nullptr, -10, 10, 0.7, -10, 10, 0.7},
        {"low_end", "Y=X", false, 0, 0, 0, nullptr, -6, -5.3, 0.1, -1, 1, 0.5},
        {"cube_edge", "Y=X^3", false, 0, 0, 0, nullptr, 1, 10, 1, -1000, 1000, 250},
        {"far_narrow", "Y=0.5", false, 0, 0, 0, nullptr, 1e6, 1e6 + 1e-3, 1e-4, -1, 1, 0.25},
        {"digits16", "Y=0.5", false, 0, 0, 0, nullptr, 1e11, 1e11 + 1e-3, 1e-4, -1, 1, 0.25},
        {"digits17", "Y=0.5", false, 0, 0, 0, nullptr, 1e15, 1e15 + 10, 1, -1, 1, 0.25},
        {"exp_fitted", "Y=exp(X)", true, 0, 0, 0, nullptr, 0, 20, 2, -100, 100, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.range = GraphRange();
        settings.rescale = c.rescale;
        settings.adjust = c.rescale;
        if (c.xScale > 0) {
            const double typed[2][3] = {{c.xMin, c.xMax, c.xScale}, {c.yMin, c.yMax, c.yScale}};
            for (int axis = 0; axis < 2; ++axis) {
                settings.range.min[axis] = typed[axis][0];
                settings.range.max[axis] = typed[axis][1];
                settings.range.scl[axis] = typed[axis][2];
            }
        }
        if (c.zScale > 0) {
            settings.range.min[2] = c.zMin;
            settings.range.max[2] = c.zMax;
            settings.range.scl[2] = c.zScale;
        }
        if (c.zoom) {
            c.zoom->setChecked(true);
            window->slotZoom(c.zoom);
        }
        calculate(c.calculation);
        window->slotRefresh(false);
        EXPECT_GT(inked(shoot(c.name)), 500);
        if (c.zoom) {
            window->toolsZoom100Action->setChecked(true);
            window->slotZoom(window->toolsZoom100Action);
        }
    }

    // The cursor over the last surface and over a curve.
    window->toolsTrace_ModeAction->trigger();
    ASSERT_TRUE(window->toolsTrace_ModeAction->isChecked());
    graph->moveTrace(30, 10);
    EXPECT_GT(inked(shoot("trace_surface")), 500);
    window->toolsTrace_ModeAction->trigger();
    settings.range = GraphRange();
    calculate("Y=80*sin(5*X)");
    window->toolsTrace_ModeAction->trigger();
    graph->moveTrace(60, 0);
    EXPECT_GT(inked(shoot("trace_curve")), 500);
    window->toolsTrace_ModeAction->trigger();

    // A printed page, behind the print dialog's seam.
    const QString pdf = QStringLiteral(SCREENSHOT_DIR "/app_graph_print.pdf");
    QFile::remove(pdf);
    const PrintDialogAnswerer previous = setPrintDialogAnswerer([&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    window->filePrintAction->trigger();
    setPrintDialogAnswerer(previous);
    EXPECT_TRUE(QFile::exists(pdf));
}

}  // namespace

int main(int argc, char **argv)
{
    // Without an X server the test skips instead of failing to connect.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTestFonts();
    // The program's attributes and fonts, as its start sets them up.
    prepareApplication();
    QApplication application(argc, argv);
    substituteFormFonts();
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return RUN_ALL_TESTS();
}
