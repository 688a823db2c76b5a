// Trace mode through the window: Ctrl+T enters it over the drawn curve or
// surface, the arrow keys walk the cursor, the coordinates follow the number
// base, Escape leaves it, and X and Y get their own nodes back whatever
// happened meanwhile.
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "graph/glwidget.h"
#include "tests/app/file_dialogs.h"
#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

namespace {

class TraceTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        MainUI &w = open();
        graph().settings.rescale = false;
        calculate("X=5");
        calculate("Y=3");
        before = variables();
        (void)w;
    }

    // A key as the keyboard gives it: to the widget that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key, modifiers);
    }

    bool tracing() const { return window->toolsTrace_ModeAction->isChecked(); }

    // The mode bar and the keypads rest while tracing, and the coordinate
    // lines stand where the input line was.
    void expectTracing(bool on, const char *what) const
    {
        MainUI &w = *window;
        EXPECT_EQ(tracing(), on) << what;
        for (QWidget *part : {static_cast<QWidget *>(w.frame1), static_cast<QWidget *>(w.buttonGroup4),
                              static_cast<QWidget *>(w.buttonGroup9), static_cast<QWidget *>(w.widgetStack1)})
            EXPECT_EQ(part->isEnabled(), !on) << what << " " << part->objectName().toStdString();
        EXPECT_EQ(w.widgetStack1_1->id(w.widgetStack1_1->visibleWidget()), on ? 1 : 0) << what;
    }

    // The defining variables as they were before the graph was drawn.
    Variables before{};
};

TEST_F(TraceTest, WalksTheCurveAndLeavesOnEscape)
{
    MainUI &w = *window;
    calculate("Y=X/2");
    const Variables drawn = variables();
    press(Qt::Key_T, Qt::ControlModifier);
    expectTracing(true, "entered");
    EXPECT_TRUE(w.lineEdit1_4->isHidden());
    EXPECT_TRUE(w.lineEdit1_2->text().startsWith("X = "));
    EXPECT_TRUE(w.lineEdit1_3->text().startsWith("Y = "));
    EXPECT_NE(variableNode('x').get(), drawn.x);
    EXPECT_EQ(saveStack('x').size(), 1u);

    const double x0 = graph().trace2D[0];
    EXPECT_NEAR(x0, 0, graph().perPixel2D[0]);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_NEAR(graph().trace2D[0], x0 + 2 * graph().perPixel2D[0], 1e-9);
    EXPECT_DOUBLE_EQ(graph().trace2D[1], graph().trace2D[0] / 2);
    // The last coordinate shown is the last result.
    EXPECT_EQ(zelk::to_floating(w.lastResult).x0, graph().trace2D[1]);
    press(Qt::Key_Left);
    EXPECT_NEAR(graph().trace2D[0], x0 + graph().perPixel2D[0], 1e-9);
    // Ctrl steps two samples: two columns after a full-quality drawing.
    ASSERT_EQ(graph().sampleStep, 1.0);
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(graph().trace2D[0], x0 + 3 * graph().perPixel2D[0], 1e-9);

    press(Qt::Key_Escape);
    expectTracing(false, "left");
    EXPECT_EQ(QApplication::focusWidget(), w.lineEdit1_1);
    expectUnchanged(drawn, "after the trace");
    calculate("X");
    EXPECT_EQ(w.lineEdit1_1->text(), "5.");
}

// A coordinate line clicked to copy a coordinate (or reached with Tab) takes
// the focus; the arrow keys still walk the cursor instead of the line's text
// cursor.
TEST_F(TraceTest, ArrowsWalkFromAClickedCoordinateLine)
{
    MainUI &w = *window;
    calculate("Y=X/2");
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(tracing());
    for (QLineEdit *line : {w.lineEdit1_2, w.lineEdit1_3}) {
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, line->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), line) << line->objectName().toStdString();
        const double x0 = graph().trace2D[0];
        press(Qt::Key_Right);
        EXPECT_NEAR(graph().trace2D[0], x0 + graph().perPixel2D[0], 1e-9) << line->objectName().toStdString();
        press(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_NEAR(graph().trace2D[0], x0 + 3 * graph().perPixel2D[0], 1e-9) << line->objectName().toStdString();
        press(Qt::Key_Left);
        EXPECT_NEAR(graph().trace2D[0], x0 + 2 * graph().perPixel2D[0], 1e-9) << line->objectName().toStdString();
        EXPECT_EQ(w.lineEdit1_2->text(), "X = " + QString::number(graph().trace2D[0], 'g', 12));
    }
    press(Qt::Key_Escape);
    expectTracing(false, "left from a coordinate line");
}

// A zoom (or a resize, or a drag) while tracing lays the view out anew; the
// next step goes on from the point where the cursor stands, not from the
// pixel column it had in the old layout.
TEST_F(TraceTest, AStepAfterAZoomGoesOnFromTheCursor)
{
    MainUI &w = *window;
    calculate("Y=X/2");
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(tracing());
    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Right);
    const double x0 = graph().trace2D[0];
    ASSERT_GT(x0, 5.0);
    w.toolsZoom_InAction->trigger();
    QApplication::processEvents();
    const double step = graph().perPixel2D[0];
    ASSERT_LT(step, 0.3);
    press(Qt::Key_Right);
    EXPECT_NEAR(graph().trace2D[0], x0 + step, step);
    EXPECT_DOUBLE_EQ(graph().trace2D[1], graph().trace2D[0] / 2);
    press(Qt::Key_Escape);
}

TEST_F(TraceTest, AStepAfterAZoomGoesOnFromTheSurfaceCursor)
{
    MainUI &w = *window;
    calculate("Z=X+Y");
    graph().glWidget->sample(graph().width(), graph().height());
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(tracing());
    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Right);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Up);
    const double x0 = graph().trace3D[0], y0 = graph().trace3D[1];
    // Still in sight after zooming in to 200 %.
    ASSERT_LT(std::abs(x0 + y0), 40.0);
    w.toolsZoom_InAction->trigger();
    QApplication::processEvents();
    graph().glWidget->sample(graph().width(), graph().height());
    const double dx = graph().perPixel3D[0], dy = graph().perPixel3D[1];
    press(Qt::Key_Right);
    EXPECT_NEAR(graph().trace3D[0], x0 + dx, 2 * dx);
    EXPECT_NEAR(graph().trace3D[1], y0, 2 * dy);
    press(Qt::Key_Up);
    EXPECT_NEAR(graph().trace3D[1], y0 + dy, 2 * dy);
    EXPECT_DOUBLE_EQ(graph().trace3D[2], graph().trace3D[0] + graph().trace3D[1]);
    press(Qt::Key_Escape);
}

TEST_F(TraceTest, NoVisiblePointLeavesItOff)
{
    calculate("Y=1000");
    const Variables drawn = variables();
    press(Qt::Key_T, Qt::ControlModifier);
    expectTracing(false, "curve out of sight");
    expectUnchanged(drawn, "curve out of sight");
}

TEST_F(TraceTest, CoordinatesFollowTheNumberBase)
{
    MainUI &w = *window;
    calculate("Y=X+10");
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(tracing());
    const QString decimal = w.lineEdit1_3->text();
    w.viewHexadecimalAction->trigger();
    const QString hex = w.lineEdit1_3->text();
    EXPECT_NE(hex, decimal);
    EXPECT_TRUE(hex.startsWith("Y = "));
    w.viewDecimalAction->trigger();
    EXPECT_EQ(w.lineEdit1_3->text(), decimal);
    press(Qt::Key_Escape);
}

// Clearing, or drawing again, while tracing does not change what leaving
// gives back.
TEST_F(TraceTest, ClearAndRedrawsDuringTheTrace)
{
    MainUI &w = *window;
    calculate("Y=X");
    const Variables drawn = variables();
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(tracing());
    w.toolsZoom_OutAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(saveStack('x').size(), 1u);
    w.toolsClearAction->trigger();
    press(Qt::Key_Escape);
    expectTracing(false, "cleared");
    expectUnchanged(drawn, "cleared");
}

TEST_F(TraceTest, OverASurfaceShowsThreeCoordinates)
{
    MainUI &w = *window;
    calculate("Z=X+Y");
    // As the 3D view's first paint would: sample and lay out.
    graph().glWidget->sample(graph().width(), graph().height());
    const Variables drawn = variables();
    press(Qt::Key_T, Qt::ControlModifier);
    expectTracing(true, "surface");
    EXPECT_FALSE(w.lineEdit1_4->isHidden());
    EXPECT_TRUE(w.lineEdit1_4->text().startsWith("Z = "));
    EXPECT_EQ(saveStack('x').size(), 1u);
    EXPECT_EQ(saveStack('y').size(), 1u);
    EXPECT_DOUBLE_EQ(graph().trace3D[2], graph().trace3D[0] + graph().trace3D[1]);
    press(Qt::Key_Escape);
    expectTracing(false, "surface left");
    expectUnchanged(drawn, "surface left");
}

// A definition given while the trace holds X is the one X keeps.
TEST_F(TraceTest, NewDocumentDuringTheTraceKeepsItsVariables)
{
    MainUI &w = *window;
    calculate("Y=X/2");
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(tracing());
    answer = QMessageBox::No;
    w.fileNewAction->trigger();
    press(Qt::Key_Escape);
    expectTracing(false, "after New");
    EXPECT_TRUE(saveStack('x').empty());
    EXPECT_EQ(valueTexts['x'], u"0");
    calculate("X");
    EXPECT_EQ(w.lineEdit1_1->text(), "0.");
}

// A surface plotted during a curve's trace would have the cursor write into
// Y, which the curve's trace left unbound: the trace ends first.
TEST_F(TraceTest, PlottingTheOtherKindEndsTheTrace)
{
    MainUI &w = *window;
    calculate("Y=X");
    const Variables drawn = variables();
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(tracing());
    w.toolsPlotZAction->trigger();
    expectTracing(false, "surface plotted");
    EXPECT_EQ(graph().mode, 2);
    expectUnchanged(drawn, "surface plotted");
}

// An import during a curve's trace draws the chart of what it imported,
// fitted, and the trace goes on over the curve drawn on it. The chart took
// the imported value from the last result, which the trace's coordinates
// had replaced by then: nothing was drawn, the old curve stayed.
TEST_F(TraceTest, ImportDrawsItsChart)
{
    MainUI &w = *window;
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    FileDialogAnswers dialogs;
    answer = QMessageBox::No;  // the question about saving the changes first
    const struct {
        QAction *action;
        const char *content;
        int stat;
        double minX, maxX, minY, maxY;
    } cases[] = {
        {w.fileImportSingle_VariablesAction, "1\n2\n2\n3\n", 1, 0.5, 3.5, 0, 2},
        {w.fileImportPaired_VariablesAction, "10,20\n40,90\n70,30\n", 2, 10, 70, 20, 90},
    };
    const QColor chart = curveColor(graph().settings.statistic_color).lighter(110);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        graph().settings.range = GraphRange();
        calculate("Y=X");
        press(Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(tracing());
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        const QImage curve = picture();
        EXPECT_EQ(pixelsOf(chart), 0);

        QFile file(files.filePath(QStringLiteral("data.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        FileDialogAnswers::path() = file.fileName();
        c.action->trigger();
        EXPECT_EQ(graph().stat, c.stat);
        const GraphRange &range = graph().settings.range;
        EXPECT_DOUBLE_EQ(range.min[0], c.minX);
        EXPECT_DOUBLE_EQ(range.max[0], c.maxX);
        EXPECT_DOUBLE_EQ(range.min[1], c.minY);
        EXPECT_DOUBLE_EQ(range.max[1], c.maxY);
        EXPECT_NE(picture(), curve);
        EXPECT_GT(pixelsOf(chart), c.stat == 1 ? 1000 : 5);
        EXPECT_TRUE(tracing());
        press(Qt::Key_Escape);
    }
}

}  // namespace
