// The graph after the commands that change what it should show: what the
// window shows of it once the work has ended (taken from the screen, not
// from the picture the graph keeps), after an import, a Range OK and a
// resize of a large chart, a resize during long work, a V or W that is no
// longer a vector, a single value after tiny ones, and views at the ends of
// the doubles that a drag or a zoom makes.
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <limits>
#include <map>

#include "app/long_work.h"
#include "forms/rangeui.h"
#include "tests/app/file_dialogs.h"
#include "widgets/spinboxui.h"

namespace {

class ChartShownTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        ASSERT_TRUE(files.isValid());
        // Events at every look of the work at the clock: what a slow
        // machine or a busy display gives now and then, every time.
        LongWork::eventsInterval = 0;
        // No Save question before an import or an Open.
        answer = QMessageBox::No;
    }

    void TearDown() override
    {
        LongWork::eventsInterval = 50;
        GraphTest::TearDown();
    }

    GraphProbe &openWindow()
    {
        GraphProbe &w = openProbe();
        w.resize(800, 600);
        QApplication::processEvents();
        return w;
    }

    // The graph as the window shows it on the screen.
    QImage shown() const
    {
        const QPoint at = graph().mapTo(window.get(), QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), graph().width(), graph().height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The graph's picture as it is drawn now.
    QImage drawn() const { return graph().backBuffer->toImage().convertToFormat(QImage::Format_RGB32); }

    // The events that follow the end of a command, and nothing that waits
    // for a timer.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The screen shows the graph's picture, drawn for the graph's size.
    void expectShownAsDrawn(const char *what) const
    {
        EXPECT_EQ(drawn().size(), graph().size() * graph().devicePixelRatioF()) << what;
        EXPECT_TRUE(shown() == drawn()) << what << ": the screen shows another picture";
    }

    static int countOf(const QImage &image, const QColor &colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour.rgb() ? 1 : 0;
        return n;
    }
    QColor barColour() const { return curveColor(graph().settings.statistic_color).lighter(110); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir files;
    FileDialogAnswers dialogs;
};

// The import's work frees the last result and the copy of V the chart read
// after the chart was drawn: the repaint the chart asked for came in the
// middle, while the graph still showed its picture from before.
TEST_F(ChartShownTest, ImportAfterAResultShowsTheNewChart)
{
    // Enough values that freeing them takes turns of the event loop.
    const int n = 200000;
    QByteArray values, pairs;
    for (int i = 0; i < n; ++i) {
        values += QByteArray::number(i % 1000) + '\n';
        pairs += QByteArray::number(i % 1000) + ',' + QByteArray::number(i % 77) + '\n';
    }
    const QString valuesFile = writeFile("values.txt", values), pairsFile = writeFile("pairs.csv", pairs);
    const struct {
        const char *name;
        const char *before;
        bool paired;
    } cases[] = {
        {"V after a chart", "V=[1,2]", false},
        {"V after a number", "1+1", false},
        {"V after a curve", "Y=X", false},
        {"W after a number", "1+1", true},
        {"W after a chart", "V=[1,2]", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GraphProbe &w = openWindow();
        calculate(QString::fromLatin1(c.before));
        settle();
        const QImage before = shown();
        FileDialogAnswers::path() = c.paired ? pairsFile : valuesFile;
        (c.paired ? w.fileImportPaired_VariablesAction : w.fileImportSingle_VariablesAction)->trigger();
        settle();
        ASSERT_EQ(graph().stat, c.paired ? 2 : 1);
        ASSERT_EQ(graph().statValues(0).size(), std::size_t(n));
        expectShownAsDrawn(c.name);
        EXPECT_FALSE(shown() == before);
        EXPECT_GT(countOf(shown(), barColour()), 100);
        window.reset();
        resetVariables();
        documentSaved = true;
    }
}

// A million values: the Range dialog's OK and a resize each draw the chart
// anew, and the screen shows it once the drawing has ended.
TEST_F(ChartShownTest, RangeOkAndResizeShowTheNewPicture)
{
    GraphProbe &w = openWindow();
    calculate(QStringLiteral("V=[7 {1000000}]"));
    settle();
    ASSERT_EQ(graph().statValues(0).size(), 1000000u);
    expectShownAsDrawn("the chart");

    whenShown<RangeUI>([](RangeUI *d) {
        const struct {
            SpinBoxUI *box;
            const char *text;
        } typed[] = {{d->spinBoxUI2, "0"}, {d->spinBoxUI5, "3e6"}, {d->spinBoxUI8, "1e6"}};
        for (const auto &t : typed) {
            QLineEdit *editor = t.box->editor();
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, QString::fromLatin1(t.text));
            QTest::keyClick(editor, Qt::Key_Tab);
        }
        QTest::mouseClick(d->buttonOk, Qt::LeftButton);
    });
    w.settingsRangeAction->trigger();
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(graph().view2D.max[1], 3e6);
    expectShownAsDrawn("after Range OK");

    for (const QSize size : {QSize(900, 700), QSize(760, 560)}) {
        w.resize(size);
        settle();
        EXPECT_EQ(w.size(), size);
        expectShownAsDrawn("after a resize");
    }
}

// The window resized while a calculation runs: the graph is drawn for its
// new size as soon as the calculation has ended, not 2 s later.
TEST_F(ChartShownTest, ResizeDuringLongWorkDrawsAfterIt)
{
    GraphProbe &w = openWindow();
    calculate(QStringLiteral("V=[1,2,2,3]"));
    settle();
    expectShownAsDrawn("the chart");
    calculate(QStringLiteral("A=[3 {300000}]"));
    settle();
    bool resized = false;
    QTimer::singleShot(0, &w, [&] {
        resized = LongWork::running();
        w.resize(900, 700);
    });
    calculate(QStringLiteral("sort(A)"));
    ASSERT_TRUE(resized) << "the resize came after the calculation";
    settle();
    EXPECT_EQ(w.size(), QSize(900, 700));
    expectShownAsDrawn("after the calculation");
    EXPECT_GT(countOf(shown(), barColour()), 100);
}

// V or W assigned something that is no vector: the chart no longer shows
// the values of before.
TEST_F(ChartShownTest, NoChartOfDataTheVariableNoLongerHolds)
{
    QByteArray document("\xFF\xFE", 2);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        for (const QChar c : QString(QLatin1Char(letter)) + QStringLiteral(" = 0\n"))
            document.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    const QString documentFile = writeFile("zeros.tal", document);
    const struct {
        const char *name;
        const char *chart;
        const char *then;  // null: Open of a document whose V and W are 0
    } cases[] = {
        {"V=5 after a bar chart", "V=[1,2,2,3]", "V=5"},
        {"W=7 after a scatter plot", "W=[[1,2],[3,4],[5,5]]", "W=7"},
        {"Open after a bar chart", "V=[1,2,2,3]", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GraphProbe &w = openWindow();
        calculate(QString::fromLatin1(c.chart));
        settle();
        ASSERT_GT(countOf(shown(), barColour()), 5);
        if (c.then) {
            calculate(QString::fromLatin1(c.then));
        } else {
            FileDialogAnswers::path() = documentFile;
            documentSaved = true;
            w.fileOpenAction->trigger();
        }
        settle();
        expectShownAsDrawn(c.name);
        EXPECT_EQ(countOf(shown(), barColour()), 0) << "the old data still shows";
        EXPECT_TRUE(graph().statValues(0).empty());
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? QString() : boxes[0].text).toStdString();
        window.reset();
        resetVariables();
        documentSaved = true;
    }
}

// A single value after values a tiny distance apart: its bar shows,
// whatever scale the chart before had; and tiny pairs are drawn apart (the
// first stands on the corner of the axes).
TEST_F(ChartShownTest, SingleValueAfterTinyValuesShowsItsBar)
{
    const struct {
        const char *before, *single;
    } cases[] = {
        {"V=[1e-6,2e-6]", "V=[-3]"},
        {"V=[5e-324,1e-323]", "V=[-3]"},
        {"V=[1e-310,2e-310]", "V=[5]"},
        {"V=[1e-310,2e-310]", "V=[0]"},
        {"V=[1e300,2e300]", "V=[5]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.single);
        openWindow();
        calculate(QString::fromLatin1(c.before));
        calculate(QString::fromLatin1(c.single));
        settle();
        EXPECT_TRUE(boxes.empty());
        expectShownAsDrawn(c.single);
        EXPECT_GT(countOf(shown(), barColour()), 100) << "no bar";
        window.reset();
        resetVariables();
    }

    openWindow();
    calculate(QStringLiteral("W=[[1,1e-320],[2,2e-320],[3,3e-320]]"));
    settle();
    EXPECT_TRUE(boxes.empty());
    expectShownAsDrawn("tiny pairs");
    const int rows[] = {graph().row(1e-320), graph().row(2e-320), graph().row(3e-320)};
    EXPECT_GT(rows[0] - rows[1], 10);
    EXPECT_GT(rows[1] - rows[2], 10);
    // The dots are drawn smoothly: their pixels are shades of the colour.
    const auto reddish = [](const QColor &c) { return c.red() > 100 && c.green() < 60 && c.blue() < 60; };
    const QImage image = shown();
    for (int k = 1; k < 3; ++k) {
        int dots = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                dots += reddish(image.pixelColor(graph().column(k + 1) + dx, rows[k] + dy)) ? 1 : 0;
        EXPECT_GT(dots, 0) << "point " << k + 1;
    }
}

// Three drags of 200 pixels of a curve on an x range as wide as the doubles allow: the
// range stops at the largest double, and every picture shows the curve.
TEST_F(ChartShownTest, DragStopsAtTheLargestDouble)
{
    GraphProbe &w = openWindow();
    GraphRange &range = graph().settings.range;
    const double largest = std::numeric_limits<double>::max();
    range.min[0] = 1e308 - largest;
    range.max[0] = 1e308;
    range.scl[0] = 1e307;
    calculate(QStringLiteral("Y=X"));
    settle();
    GraphUI &g = graph();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        const QPoint to(200, 300);
        QMouseEvent move(QEvent::MouseMove, to, g.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &move);
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, to);
        settle();
        EXPECT_TRUE(range.min[0] < range.max[0]) << range.min[0] << " .. " << range.max[0];
        EXPECT_LE(range.max[0], largest);
        EXPECT_TRUE(std::isfinite(range.max[0] - range.min[0]));
        EXPECT_TRUE(g.view2D.min[0] < g.view2D.max[0]) << g.view2D.min[0] << " .. " << g.view2D.max[0];
        expectShownAsDrawn("after the drag");
        EXPECT_GT(countOf(shown(), curveColour()), 50) << "no curve";
    }
    EXPECT_EQ(range.max[0], largest);
    (void)w;
}

// Zoomed views draw: zoomed in twice, the chart of two values next to 0
// (a view whose ends met drew a white graph), and 400 % of the narrowest
// range the dialog takes, numbered every width of the range (a view
// between two multiples had axes without a number).
TEST_F(ChartShownTest, ZoomedViewsDraw)
{
    GraphProbe &w = openWindow();
    w.toolsZoom_InAction->trigger();
    w.toolsZoom_InAction->trigger();
    settle();
    calculate(QStringLiteral("V=[5e-324,1e-323]"));
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(graph().view2D.min[0] < graph().view2D.max[0])
        << graph().view2D.min[0] << " .. " << graph().view2D.max[0];
    expectShownAsDrawn("zoomed in");
    EXPECT_GT(countOf(shown(), barColour()), 100) << "no bar";

    GraphRange &range = graph().settings.range;
    range.min[0] = 0;
    range.max[0] = 3e-302;
    range.scl[0] = 3e-302;
    calculate(QStringLiteral("Y=X"));
    settle();
    expectShownAsDrawn("zoomed into the narrowest range");
    // The numbers stand below the x axis, which stands at the bottom.
    const QImage image = shown();
    int ink = 0;
    for (int y = graph().xAxisRow + 5; y < std::min(image.height(), graph().xAxisRow + 20); ++y)
        for (int x = 40; x < graph().rightColumn; ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 10) << "no x number";
}

// 1000 .. 1000.01 is as wide as the box names the least width, though the
// doubles nearest its ends lie a little less apart.
TEST_F(ChartShownTest, RangeAsNarrowAsTheBoxSays)
{
    GraphProbe &w = openWindow();
    whenShown<RangeUI>([](RangeUI *d) {
        const struct {
            SpinBoxUI *box;
            const char *text;
        } typed[] = {{d->spinBoxUI4, "1000.01"}, {d->spinBoxUI1, "1000"}, {d->spinBoxUI7, "0.001"}};
        for (const auto &t : typed) {
            QLineEdit *editor = t.box->editor();
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, QString::fromLatin1(t.text));
            QTest::keyClick(editor, Qt::Key_Tab);
        }
        QTest::mouseClick(d->buttonOk, Qt::LeftButton);
        // Refused, the dialog stays open with its word.
        if (d->isVisible())
            d->reject();
    });
    w.settingsRangeAction->trigger();
    settle();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? QString() : boxes[0].text).toStdString();
    EXPECT_EQ(graph().settings.range.min[0], 1000);
    EXPECT_EQ(graph().settings.range.max[0], 1000.01);
}

}  // namespace
