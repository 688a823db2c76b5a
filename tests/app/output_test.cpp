// The graph as output through the window: Page Setup for printing and for
// the picture, its paper preview, Print (to a PDF file behind the print
// dialog's seam) and Send To (the program's start behind its seam).
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/launch.h"
#include "app/print_dialog.h"
#include "forms/setupui.h"
#include "widgets/buttongroupbox.h"

namespace {

// What the seams were asked, for the one test that runs at a time.
QString pdfPath;
// False makes answerPrintDialog cancel the print dialog.
bool printAnswer = true;
int printDialogs = 0;
// startedProgram and startedArguments hold the last start only, while startedFiles gathers the
// arguments of every start so that TearDown can delete the pictures.
QString startedProgram;
QStringList startedArguments;
QStringList startedFiles;
// What recordStart reports; false acts like a program that fails to start.
bool startAnswer = true;

// Answers the print dialog instead of the user: it counts the call, and on acceptance it turns the
// printer into a PDF writer at pdfPath, so the test can read what was printed.
bool answerPrintDialog(QPrinter *printer)
{
    ++printDialogs;
    if (!printAnswer)
        return false;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    return true;
}

bool recordStart(const ProgramRequest &request)
{
    // Records the request instead of starting a program, and returns startAnswer as the result of
    // the start.
    startedProgram = request.program;
    startedArguments = request.arguments;
    startedFiles += request.arguments;
    return startAnswer;
}

// Output tests on top of the graph window; SetUp resets the shared globals above, because one
// test's answers must not carry into the next.
class OutputTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        ASSERT_TRUE(outputDir.isValid());
        pdfPath = outputDir.filePath("graph.pdf");
        printAnswer = true;
        printDialogs = 0;
        startedProgram.clear();
        startedArguments.clear();
        startAnswer = true;
        // The previous answerers are kept so TearDown can put them back; otherwise later tests
        // would keep calling this file's functions.
        previousPrintAnswerer = setPrintDialogAnswerer(answerPrintDialog);
        previousStarter = setProgramStarter(recordStart);
    }

    void TearDown() override
    {
        // The exported pictures are written to the system temp directory, not to outputDir, so
        // they are removed one by one.
        for (const QString &file : startedFiles)
            QFile::remove(file);
        startedFiles.clear();
        setPrintDialogAnswerer(previousPrintAnswerer);
        setProgramStarter(previousStarter);
        GraphTest::TearDown();
    }

    // The titles of the pages the dialog kept.
    static QStringList pages(SetupUI *d)
    {
        // Object names, not captions, so the check does not depend on the language.
        QStringList names;
        for (int i = 0; i < d->tabWidget1->count(); ++i)
            names << d->tabWidget1->widget(i)->objectName();
        return names;
    }

    static QStringList inchTexts(SetupUI *d)
    {
        // The first two fields are the graph's width and height; lineEdit3_3 holds the left margin
        // and lineEdit3_6 the bottom one, in inches.
        return {d->lineEdit3_1->text(), d->lineEdit3_2->text(), d->lineEdit3_3->text(),
                d->lineEdit3_4->text(), d->lineEdit3_5->text(), d->lineEdit3_6->text()};
    }

    static QImage preview(SetupUI *d) { return d->pixmapLabel4_1->pixmap(Qt::ReturnByValue).toImage(); }

    // The white inside of the preview's page.
    static QRect pageArea(SetupUI *d)
    {
        const QImage image = preview(d);
        // The bounding rectangle of every pure white pixel, so any white outside the page would
        // widen it.
        QRect area;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    area |= QRect(x, y, 1, 1);
        return area;
    }

    // The graph on the page: the only solid black lines inside it (the
    // margins are dotted and the graph's filling a pattern).
    static QRect graphArea(SetupUI *d)
    {
        const QImage image = preview(d);
        const QRect page = pageArea(d);
        QRect area;
        for (int y = page.top(); y <= page.bottom(); ++y) {
            // Length of the current run of black pixels in this row.
            int run = 0;
            // The loop goes one step past the right edge, so a run that reaches the edge is still
            // closed and counted.
            for (int x = page.left(); x <= page.right() + 1; ++x) {
                if (x <= page.right() && image.pixel(x, y) == qRgb(0, 0, 0)) {
                    ++run;
                    continue;
                }
                // Only runs of four or more pixels count, which leaves out the dots of the margins
                // and the specks of the fill pattern; a run of 6 that ends before x = 20 adds
                // QRect(14, y, 6, 1).
                if (run >= 4)
                    area |= QRect(x - run, y, run, 1);
                run = 0;
            }
        }
        return area;
    }

    QTemporaryDir outputDir;
    PrintDialogAnswerer previousPrintAnswerer;
    ProgramStarter previousStarter;
};

TEST_F(OutputTest, PrintPageSetupShowsInchesAndThePrintersPaper)
{
    MainUI &w = open();
    // At 96 dots per inch: 5, 2.5 and 1.
    const int dpi = w.printer->logicalDpiX();
    ASSERT_EQ(w.printer->logicalDpiY(), dpi);
    // Six significant digits, so 480 dots at 96 dpi show as "5" and 240 dots as "2.5".
    auto inches = [dpi](double dots) { return QString::number(dots / dpi, 'g', 6); };
    QStringList shown;
    QStringList tabs;
    int size = -1, source = -1, orientation = -1, sizes = 0, sources = 0;
    whenShown<SetupUI>([&](SetupUI *d) {
        shown = inchTexts(d);
        tabs = pages(d);
        size = d->comboBox4_1->currentIndex();
        source = d->comboBox4_2->currentIndex();
        sizes = d->comboBox4_1->count();
        sources = d->comboBox4_2->count();
        orientation = d->buttonGroup4_1->selectedId();
        // A letter is refused by the inch fields.
        QTest::keyClicks(d->lineEdit3_3, "x");
        d->buttonOk->click();
    });
    w.filePage_SetupAction->trigger();
    // The fields are expected to hold 480 by 240 dots with 96-dot margins, as inches at the
    // printer's own dpi.
    EXPECT_EQ(shown, (QStringList{inches(480), inches(240), inches(96), inches(96), inches(96), inches(96)}));
    // Printing gets three pages; the picture's setup at 1041 keeps two.
    EXPECT_EQ(tabs, (QStringList{"tab", "TabPage", "TabPage1"}));
    EXPECT_EQ(sizes, 30);
    EXPECT_EQ(sources, 13);
    EXPECT_EQ(size, 2);    // Letter
    EXPECT_EQ(source, 6);  // Auto Select
    EXPECT_EQ(orientation, 0);
    const PageLayout &layout = graph().settings.report2;
    EXPECT_EQ(layout.width, 480);
    EXPECT_EQ(layout.height, 240);
    for (double margin : {layout.left, layout.right, layout.top, layout.bottom})
        EXPECT_EQ(margin, 96);
    EXPECT_TRUE(layout.hcenter);
    // Accepting the setup puts the printer into full-page mode, which a cancel leaves off (see
    // 952).
    EXPECT_TRUE(w.printer->fullPage());
}

TEST_F(OutputTest, PrintPageSetupSetsThePaperAndTheLayout)
{
    MainUI &w = open();
    whenShown<SetupUI>([](SetupUI *d) {
        d->checkBox1_1->setChecked(false);
        d->lineEdit1_2->setText("Waves");
        d->lineEdit1_4->setText("s");
        d->lineEdit3_1->setText("2");
        d->lineEdit3_3->setText(".5");
        d->lineEdit3_6->setText("");
        d->comboBox4_1->setCurrentIndex(1);   // B5, the JIS sheet
        d->comboBox4_2->setCurrentIndex(3);   // Manual
        // Button 1 is landscape, as 932 shows.
        d->buttonGroup4_1->setButton(1);
        d->checkBox4_2->setChecked(false);
        d->buttonOk->click();
    });
    w.filePage_SetupAction->trigger();
    const GraphSettings &s = graph().settings;
    EXPECT_FALSE(s.header);
    EXPECT_EQ(s.title, "Waves");
    EXPECT_EQ(s.x.unit, "s");
    const int dpi = w.printer->logicalDpiX();
    // Inches typed in are stored as dots: 2 inches at the printer's dpi.
    EXPECT_EQ(s.report2.width, 2 * dpi);
    EXPECT_EQ(s.report2.left, 0.5 * dpi);
    // An empty inch field gives 0.
    EXPECT_EQ(s.report2.bottom, 0);
    // Unchecking checkBox4_2 turns off vertical centring.
    EXPECT_FALSE(s.report2.vcenter);
    EXPECT_EQ(w.printer->pageLayout().pageSize().id(), QPageSize::JisB5);
    EXPECT_EQ(w.printer->pageLayout().orientation(), QPageLayout::Landscape);
    // Fonts travel as their text form and come back whole.
    EXPECT_EQ(s.title_font.pointSize(), 16);
    EXPECT_TRUE(s.title_font.underline());
}

TEST_F(OutputTest, CancelledPageSetupChangesNothing)
{
    MainUI &w = open();
    const QPageSize paper = w.printer->pageLayout().pageSize();
    whenShown<SetupUI>([](SetupUI *d) {
        d->lineEdit1_2->setText("Lost");
        d->lineEdit3_1->setText("9");
        d->comboBox4_1->setCurrentIndex(0);
        d->buttonCancel->click();
    });
    w.filePage_SetupAction->trigger();
    // "<Untitled>" and 480 are the values a fresh graph starts with.
    EXPECT_EQ(graph().settings.title, "<Untitled>");
    EXPECT_EQ(graph().settings.report2.width, 480);
    EXPECT_TRUE(w.printer->pageLayout().pageSize().isEquivalentTo(paper));
    EXPECT_FALSE(w.printer->fullPage());
    // The dialog's pointer is cleared once it closes.
    EXPECT_EQ(w.setupDialog, nullptr);
}

TEST_F(OutputTest, ZUnitAndScaleFontOnlyWhereTheyCount)
{
    MainUI &w = open();
    bool zUnitShown = true;
    whenShown<SetupUI>([&](SetupUI *d) {
        // isHidden rather than isVisible, since the check runs while the dialog is shown.
        zUnitShown = !d->lineEdit1_6->isHidden();
        d->buttonCancel->click();
    });
    w.filePage_SetupAction->trigger();
    EXPECT_FALSE(zUnitShown) << "a curve has no z unit";

    calculate("Z=X*Y");
    // With the numbers off on all three axes, the scale font has nothing to set, and its group is
    // disabled.
    for (AxisSettings *axis : {&graph().settings.x, &graph().settings.y, &graph().settings.z})
        axis->numbers = false;
    bool fontEnabled = true;
    whenShown<SetupUI>([&](SetupUI *d) {
        zUnitShown = !d->lineEdit1_6->isHidden();
        fontEnabled = d->groupBox1_1->isEnabled();
        d->buttonCancel->click();
    });
    w.filePage_SetupAction->trigger();
    EXPECT_TRUE(zUnitShown);
    EXPECT_FALSE(fontEnabled);
}

TEST_F(OutputTest, PreviewFollowsThePaper)
{
    MainUI &w = open();
    struct Look {
        QRect page;
        QRect graph;
    };
    std::vector<Look> looks;
    whenShown<SetupUI>([&](SetupUI *d) {
        auto look = [&] {
            looks.push_back({pageArea(d), graphArea(d)});
        };
        look();                                 // Letter, portrait, centred
        d->buttonGroup4_1->find(1)->click();    // landscape
        look();
        d->buttonGroup4_1->find(0)->click();
        // setCurrentIndex alone does not emit activated, which in Qt fires only on user
        // interaction, so it is emitted by hand to update the preview.
        d->comboBox4_1->setCurrentIndex(28);    // Ledger, wider than tall
        emit d->comboBox4_1->activated(28);
        look();
        d->comboBox4_1->setCurrentIndex(2);
        emit d->comboBox4_1->activated(2);
        // One click each on the two centring boxes, which start checked, leaves both off.
        d->checkBox4_1->click();                // neither centred
        d->checkBox4_2->click();
        look();
        d->buttonCancel->click();
    });
    w.filePage_SetupAction->trigger();
    ASSERT_EQ(looks.size(), 4u);
    const QRect portrait = looks[0].page, landscape = looks[1].page, ledger = looks[2].page;
    EXPECT_LT(portrait.width(), portrait.height());
    EXPECT_GT(landscape.width(), landscape.height());
    EXPECT_GT(ledger.width(), ledger.height());
    // The page's longer side is the available height (130 - 8).
    EXPECT_NEAR(portrait.height(), 122, 2);
    EXPECT_NEAR(landscape.width(), 122, 2);
    // Centred, the graph sits in the middle of the page; otherwise at the
    // margins' top-left corner (one inch of 8.5 by 11).
    const QRect centred = looks[0].graph, corner = looks[3].graph;
    EXPECT_NEAR(centred.center().x(), portrait.center().x(), 2);
    EXPECT_NEAR(centred.center().y(), portrait.center().y(), 2);
    // With one-inch margins on a page 8.5 inches wide, the graph's corner lies width / 8.5 pixels
    // in from the page's left edge.
    EXPECT_NEAR(corner.left() - portrait.left(), portrait.width() / 8.5, 2);
    EXPECT_NEAR(corner.top() - portrait.top(), portrait.height() / 11.0, 2);
    // Five inches of 8.5.
    EXPECT_NEAR(corner.width(), portrait.width() * 5 / 8.5, 2);
}

TEST_F(OutputTest, PicturePageSetupKeepsToPixels)
{
    MainUI &w = open();
    const QPageSize paper = w.printer->pageLayout().pageSize();
    QStringList tabs;
    int width = 0, height = 0;
    whenShown<SetupUI>([&](SetupUI *d) {
        tabs = pages(d);
        width = d->spinBox2_1->value();
        height = d->spinBox2_2->value();
        d->spinBox2_1->setValue(640);
        d->buttonOk->click();
    });
    // The false argument opens the picture's setup rather than the print setup, and Ok makes the
    // call return true.
    EXPECT_TRUE(w.slotSetup(false));
    EXPECT_EQ(tabs, (QStringList{"tab", "tab1"}));
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 250);
    EXPECT_EQ(graph().settings.report1.width, 640);
    // Only the width was changed, so the height stays at 250.
    EXPECT_EQ(graph().settings.report1.height, 250);
    EXPECT_FALSE(w.printer->fullPage());
    EXPECT_TRUE(w.printer->pageLayout().pageSize().isEquivalentTo(paper));
}

// Every kind of graph prints and exports with X and Y as they were.
TEST_F(OutputTest, PrintAndSendToLeaveTheVariables)
{
    MainUI &w = open();
    calculate("X=2");
    calculate("Y=3");
    const char *const graphs[] = {"Y=X/2", "Y=[X,-X]", "V=[1,2,2,3]", "W=[[1,2],[3,4]]", "Z=X*Y/100"};
    for (const char *drawn : graphs) {
        calculate(drawn);
        // Snapshot of the variables, so that printing and exporting can be shown to leave them as
        // they were.
        const Variables before = variables();
        // Removed first, so the checks read this pass's PDF and not the one from the previous
        // graph.
        QFile::remove(pdfPath);
        w.filePrintAction->trigger();
        expectUnchanged(before, drawn);
        QFile pdf(pdfPath);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << drawn;
        const QByteArray printed = pdf.readAll();
        EXPECT_TRUE(printed.startsWith("%PDF")) << drawn;
        // Lossless: a JPEG blurs the thin curve and the small numbers.
        EXPECT_FALSE(printed.contains("/DCTDecode")) << drawn;

        whenShown<SetupUI>([](SetupUI *d) { d->buttonOk->click(); });
        w.fileSend_ToMicrosoft_PaintAction->trigger();
        expectUnchanged(before, drawn);
    }
}

// The printout and the picture are laid out at their own sizes; the graph on
// the screen keeps its layout, so that the trace cursor stays where it is
// drawn and walks on from there.
TEST_F(OutputTest, PrintAndSendToLeaveTheScreensLayout)
{
    MainUI &w = open();
    calculate("Y=X/2");
    const GraphUI &g = graph();
    auto layout = [&g] {
        // Every value that places the graph on the screen, so the screen's layout can be compared
        // before and after output.
        return std::vector<double>{double(g.widgetWidth), double(g.rightColumn), double(g.xAxisRow),
                                   double(g.yAxisColumn), double(g.topRow),      g.perPixel2D[0],
                                   g.perPixel2D[1]};
    };
    w.toolsTrace_ModeAction->trigger();
    ASSERT_TRUE(w.toolsTrace_ModeAction->isChecked());
    const std::vector<double> before = layout();
    // The trace cursor's pixel position, so the test can show that it is still drawn at the same
    // place.
    const QPoint cursor(g.column(g.trace2D[0]), g.row(g.trace2D[1]));
    w.filePrintAction->trigger();
    EXPECT_EQ(layout(), before);
    whenShown<SetupUI>([](SetupUI *d) { d->buttonOk->click(); });
    w.fileSend_ToMicrosoft_PaintAction->trigger();
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(QPoint(g.column(g.trace2D[0]), g.row(g.trace2D[1])), cursor);
    // One Right key moves the trace by exactly one column from where it was, which would fail if
    // printing had left the print layout in place.
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_EQ(g.column(g.trace2D[0]), cursor.x() + 1);
}

TEST_F(OutputTest, CancelledPrintDialogPrintsNothing)
{
    MainUI &w = open();
    // The print dialog is refused, so no PDF may appear.
    printAnswer = false;
    w.filePrintAction->trigger();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_FALSE(QFile::exists(pdfPath));
}

TEST_F(OutputTest, SendToStartsThePictureProgramOnABitmap)
{
    MainUI &w = open();
    w.utilityProgram = "picture-viewer";
    graph().settings.rescale = false;
    // The exported picture, with the pixels of the curves' colour counted.
    auto sendTo = [&](const char *curves) {
        calculate(curves);
        whenShown<SetupUI>([](SetupUI *d) { d->buttonOk->click(); });
        w.fileSend_ToMicrosoft_PaintAction->trigger();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(startedProgram, "picture-viewer");
        EXPECT_EQ(startedArguments.size(), 1);
        const QFileInfo file(startedArguments.value(0));
        // Both sides are made absolute, so the comparison does not depend on how the temp path is
        // spelled.
        EXPECT_EQ(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(file.fileName().startsWith("tallyq-graphic"));
        EXPECT_EQ(file.suffix(), "bmp");
        QImage picture;
        EXPECT_TRUE(picture.load(file.absoluteFilePath(), "BMP")) << curves;
        // The picture's plot area is the layout's, with room around it.
        EXPECT_GE(picture.width(), 500);
        EXPECT_GE(picture.height(), 250);
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += picture.pixel(x, y) == curveColour().rgb() ? 1 : 0;
        return n;
    };
    const int one = sendTo("Y=X/2");
    EXPECT_GT(one, 300);
    // Each element of a vector literal is a curve of the picture too.
    const int two = sendTo("Y=[X/2,-X/2]");
    // Two mirrored lines give about twice the pixels of one, within a fifth: with one = 400, the
    // check accepts 720 to 880.
    EXPECT_NEAR(two, 2 * one, one / 5);
}

TEST_F(OutputTest, SendToFailures)
{
    MainUI &w = open();
    w.utilityProgram = "no-such-viewer";

    // A cancelled Page Setup ends it quietly.
    whenShown<SetupUI>([](SetupUI *d) { d->buttonCancel->click(); });
    w.fileSend_ToMicrosoft_PaintAction->trigger();
    EXPECT_TRUE(startedProgram.isEmpty());
    EXPECT_TRUE(boxes.empty());

    // A program that does not start: the message names it and the file,
    // which is gone.
    startAnswer = false;
    whenShown<SetupUI>([](SetupUI *d) { d->buttonOk->click(); });
    w.fileSend_ToMicrosoft_PaintAction->trigger();
    ASSERT_EQ(startedArguments.size(), 1);
    const QString file = startedArguments[0];
    // A failed start removes the exported file.
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, "Unexpected error starting 'no-such-viewer " + file + "'.\n\n");

    // A cleared graph has no picture to hand over.
    boxes.clear();
    startedArguments.clear();
    w.toolsClearAction->trigger();
    whenShown<SetupUI>([](SetupUI *d) { d->buttonOk->click(); });
    w.fileSend_ToMicrosoft_PaintAction->trigger();
    EXPECT_TRUE(startedArguments.isEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    const QString prefix = "Unexpected error starting 'no-such-viewer ";
    ASSERT_TRUE(boxes[0].text.startsWith(prefix));
    ASSERT_TRUE(boxes[0].text.endsWith("'.\n\n"));
    // chopped(4) removes the closing "'.\n\n", which leaves the path that the message names.
    const QString named = boxes[0].text.mid(prefix.size()).chopped(4);
    EXPECT_TRUE(QFileInfo(named).fileName().startsWith("tallyq-graphic"));
    // Even with no picture, the message names a file in the usual form, and nothing is left at
    // that path.
    EXPECT_FALSE(QFile::exists(named));
}

}  // namespace
