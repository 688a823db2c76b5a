// The Variables, Vectors and Matrices tabs through the window: entering a
// tab, selecting a name and editing cells with the mouse and keys, each edit
// becoming an assignment.
#include "tests/app/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QToolButton>
#include <tuple>

#include "language/calculation.h"
#include "tests/app/file_dialogs.h"
#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"
#include "widgets/widgetstack.h"

namespace {

class GridTest : public WindowTest {
protected:
    static QString definition(char letter)
    {
        return QString::fromStdU16String(valueTexts[static_cast<unsigned char>(letter)]);
    }

    // Opens a cell's editor with a double click, types over its text and
    // presses Return. (Typed on the grid itself, keys are the keypad's.)
    static void editCell(MatrixUI *grid, int row, int column, const QString &text)
    {
        clickCell(grid, row, column);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->contentsToViewport(grid->cellGeometry(row, column).center()));
        auto *editor = qobject_cast<QLineEdit *>(grid->cellWidget(row, column));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    static void clickGridButton(MatrixUI *grid, const char *tip)
    {
        for (QToolButton *button : grid->findChildren<QToolButton *>())
            if (button->toolTip() == QLatin1String(tip)) {
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no button " << tip;
    }

    static std::vector<std::vector<QString>> cells(const MatrixUI *grid)
    {
        std::vector<std::vector<QString>> all;
        for (int r = 0; r < grid->numRows(); ++r) {
            all.emplace_back();
            for (int c = 0; c < grid->numCols(); ++c)
                all.back().push_back(grid->text(r, c));
        }
        return all;
    }
};

using Cells = std::vector<std::vector<QString>>;

// Where two long texts part, with a little of each, or nothing when equal.
std::string difference(const QString &a, const QString &b)
{
    int i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return std::string();
    return QStringLiteral("at %1: \"%2\" against \"%3\"").arg(i).arg(a.mid(i, 30), b.mid(i, 30)).toStdString();
}

TEST_F(GridTest, VariablesTabShowsTheDefinitions)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "Y = 2*X");
    clickTab(MainUI::variablesTab);
    EXPECT_EQ(w.table4_1->text(24, 0), "Y");
    EXPECT_EQ(w.table4_1->text(24, 1), "2*X");
    EXPECT_EQ(w.table4_1->text(0, 1), "0");
    EXPECT_EQ(w.table4_1->columnWidth(1), w.widgetStack10->width() - w.table4_1->verticalScrollBar()->width() -
                                              w.table4_1->columnWidth(0) - 2);
    EXPECT_EQ(QApplication::focusWidget(), w.histories[MainUI::variablesTab].line);
}

TEST_F(GridTest, EditedDefinitionIsAssigned)
{
    MainUI &w = open();
    clickTab(MainUI::variablesTab);
    plotVariable = 0;
    editCell(w.table4_1, 1, 1, "6*7");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('b'), "6*7");
    EXPECT_FALSE(documentSaved);
    EXPECT_EQ(plotVariable, 0);
    // A graph variable waits for the next refresh.
    editCell(w.table4_1, 24, 1, "X/2");
    EXPECT_EQ(definition('y'), "X/2");
    EXPECT_EQ(plotVariable, 'y');

    // A definition that does not parse is shown in the "Console" box; the
    // variable keeps its own, and the cell the typed text until the tab is
    // entered again.
    editCell(w.table4_1, 1, 1, "6*(");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Console");
    EXPECT_TRUE(boxes[0].text.startsWith("ERROR: "));
    EXPECT_EQ(definition('b'), "6*7");
    EXPECT_EQ(w.table4_1->text(1, 1), "6*(");
    clickTab(MainUI::graphicTab);
    EXPECT_EQ(enter(MainUI::graphicTab, "B")->text(), "42.");
    clickTab(MainUI::variablesTab);
    EXPECT_EQ(w.table4_1->text(1, 1), "6*7");
}

// A definition longer than a line edit's usual limit of 32767 characters
// opens whole in its cell's editor, and an edit at its end is assigned with
// every character before it.
TEST_F(GridTest, LongDefinitionEditsWhole)
{
    MainUI &w = open();
    QStringList numbers;
    for (int i = 1; i <= 8000; ++i)
        numbers << QString::number(i);
    const QString list = "[" + numbers.join(", ") + "]";  // 38,894 characters
    w.evaluate("B = " + list);
    ASSERT_TRUE(definition('b') == list);
    clickTab(MainUI::variablesTab);
    MatrixUI *grid = w.table4_1;
    clickCell(grid, 1, 1);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->contentsToViewport(grid->cellGeometry(1, 1).center()));
    auto *editor = qobject_cast<QLineEdit *>(grid->cellWidget(1, 1));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().size(), list.size());
    editor->end(false);
    QTest::keyClicks(editor, "+1");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(definition('b') == list + "+1") << definition('b').size() << " characters";
}

// The statements a grid builds are infix whatever the notation in force.
TEST_F(GridTest, GridStatementsAreInfixUnderReversePolish)
{
    MainUI &w = open();
    w.toolsReverse_Polish_NotationAction->trigger();
    ASSERT_TRUE(w.rpn);
    clickTab(MainUI::variablesTab);
    editCell(w.table4_1, 2, 1, "1+2");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('c'), "1+2");
    EXPECT_TRUE(w.rpn);
}

TEST_F(GridTest, VectorShowsRunsAndEditsBecomeRepetitions)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "A = [1,1,2,3,3,3]");
    clickTab(MainUI::vectorsTab);
    clickCell(w.table5_1, 0, 0);
    EXPECT_EQ(cells(w.table5_2), (Cells{{"1.", "2"}, {"2.", "1"}, {"3.", "3"}}));

    editCell(w.table5_2, 1, 1, "4");
    EXPECT_EQ(definition('a'), "[1. {2}, 2. {4}, 3. {3}]");
    // A count of exactly 1 writes no braces; any other text does.
    editCell(w.table5_2, 0, 1, "1");
    EXPECT_EQ(definition('a'), "[1., 2. {4}, 3. {3}]");
    editCell(w.table5_2, 0, 1, "01");
    EXPECT_EQ(definition('a'), "[1. {01}, 2. {4}, 3. {3}]");
    // Edits stay as typed until the grid is refilled.
    editCell(w.table5_2, 2, 0, "2");
    EXPECT_EQ(cells(w.table5_2), (Cells{{"1.", "01"}, {"2.", "4"}, {"2", "3"}}));
    clickTab(MainUI::graphicTab);
    clickTab(MainUI::vectorsTab);
    EXPECT_EQ(w.table5_1->currentRow(), 0);
    EXPECT_EQ(cells(w.table5_2), (Cells{{"1.", "1"}, {"2.", "7"}}));

    // Removing every row assigns 0.
    clickGridButton(w.table5_2, "Remove last row");
    clickGridButton(w.table5_2, "Remove last row");
    EXPECT_EQ(definition('a'), "0");
    EXPECT_TRUE(boxes.empty());
}

// Once the grid has written a vector's literal, an edit of one element
// replaces that element alone; the definition, the value and the line must
// read as if the whole literal had been assigned again: the line keeps only
// the start of a long vector's text, and the trimmed display gives each
// element the digits of a vector this long.
TEST_F(GridTest, EditedElementReadsAsTheWholeLiteralWould)
{
    MainUI &w = open();
    QString values = QStringLiteral("1, 1");
    QStringList rows = {QStringLiteral("1. {2}")};
    for (int i = 2; i < 6000; ++i) {
        values += QStringLiteral(", ") + QString::number(i);
        rows.append(QString::number(i) + QLatin1Char('.'));
    }
    w.evaluate(QStringLiteral("A = [") + values + QLatin1Char(']'));
    clickTab(MainUI::vectorsTab);
    clickCell(w.table5_1, 0, 0);
    ASSERT_EQ(w.table5_2->numRows(), 5999);
    QLineEdit *line = w.histories[MainUI::vectorsTab].line;
    const struct {
        const char *name;
        int row;
        int column;
        const char *text;
        bool trim;
    } edits[] = {
        {"first edit", 3, 0, "-7", true},
        {"one element", 4, 0, "2.5", true},
        {"a fraction", 5, 0, "3:4", true},
        {"the first element", 0, 0, "9", true},
        {"near where the line ends", 3275, 0, "-123456789", true},
        {"beyond where the line ends", 5000, 0, "44", true},
        {"the last element", 5998, 0, "-1", true},
        {"a count", 6, 1, "3", true},
        {"after a count", 7, 0, "8", true},
        {"an expression", 8, 0, "2*3", true},
        {"untrimmed", 9, 0, "1.25", false},
        {"untrimmed again", 10, 0, "-0.5", false},
    };
    for (const auto &e : edits) {
        w.trim = e.trim;
        editCell(w.table5_2, e.row, e.column, QString::fromLatin1(e.text));
        rows[e.row] = w.table5_2->text(e.row, 0) +
                      (w.table5_2->text(e.row, 1) == QLatin1String("1")
                           ? QString()
                           : QStringLiteral(" {") + w.table5_2->text(e.row, 1) + QLatin1Char('}'));
        const QString literal = QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
        EXPECT_EQ(definition('a'), literal) << e.name;
        DisplayOptions options = w.displayOptions();
        options.precision = w.precision;
        const Shown anew = calculate(literal, CalculationModes(), options);
        EXPECT_EQ(difference(line->text(), anew.last().left(line->maxLength())), "") << e.name;
        EXPECT_EQ(difference(shownText(w.lastResult, 1, options), anew.last()), "") << e.name;
        EXPECT_EQ(difference(shownText(eval_node(*variableNode('a'), angleRadians), 1, options), anew.last()), "")
            << e.name;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(documentSaved);
}

// The same for a matrix the grid wrote: an edit of one cell to a number
// changes that element in place, and the definition, the variable's value,
// the line and a saved document read as if the whole literal had been
// assigned again; anything else is assigned whole.
TEST_F(GridTest, EditedMatrixCellReadsAsTheWholeLiteralWould)
{
    MainUI &w = open();
    constexpr int rowCount = 4;
    constexpr int columnCount = 1500;
    QStringList rows;
    for (int r = 0; r < rowCount; ++r) {
        QStringList row;
        for (int c = 0; c < columnCount; ++c)
            row.append(QString::number(r * columnCount + c));
        rows.append(QLatin1Char('[') + row.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    w.evaluate(QStringLiteral("C = [") + rows.join(QLatin1Char(',')) + QLatin1Char(']'));
    clickTab(MainUI::matricesTab);
    clickCell(w.table6_1, 2, 0);
    ASSERT_EQ(w.table6_2->numRows(), rowCount);
    ASSERT_EQ(w.table6_2->numCols(), columnCount);
    QLineEdit *line = w.histories[MainUI::matricesTab].line;
    auto gridLiteral = [&] {
        QStringList all;
        for (const auto &row : cells(w.table6_2)) {
            all.append(QLatin1Char('[') + QStringList(row.begin(), row.end()).join(QStringLiteral(", ")) +
                       QLatin1Char(']'));
        }
        return QLatin1Char('[') + all.join(QStringLiteral(", ")) + QLatin1Char(']');
    };
    const struct {
        const char *name;
        const char *typed;  // into the tab's line first, when not null
        int row;
        int column;
        const char *text;
        bool trim;
        bool inPlace;
    } edits[] = {
        {"first edit", nullptr, 3, 7, "-7", true, false},
        {"a number", nullptr, 0, 5, "2.5", true, true},
        {"a fraction", nullptr, 1, 0, "3:4", true, true},
        {"the first cell", nullptr, 0, 0, "9", true, true},
        {"a row's last cell", nullptr, 2, 1499, "-0.25", true, true},
        {"where the line ends", nullptr, 3, 963, "-123456789", true, true},
        {"shorter before where it ends", nullptr, 3, 962, "1", true, true},
        {"beyond where the line ends", nullptr, 3, 1200, "44", true, true},
        {"the last cell", nullptr, 3, 1499, "-1", true, true},
        {"an expression", nullptr, 2, 2, "2*3", true, false},
        {"a variable", nullptr, 2, 3, "B", true, false},
        {"a number after them", nullptr, 2, 4, "5", true, true},
        {"untrimmed", nullptr, 1, 4, "1.25", false, false},
        {"untrimmed again", nullptr, 1, 5, "-0.5", false, true},
        {"a definition that is no literal", "C = C*1", 1, 6, "8", false, false},
        {"then a number", nullptr, 1, 7, "8", false, true},
    };
    for (const auto &e : edits) {
        w.trim = e.trim;
        if (e.typed) {
            lineOf(MainUI::matricesTab)->clear();
            enter(MainUI::matricesTab, QString::fromLatin1(e.typed));
        }
        const zelk::type *before = variableNode('c').get();
        editCell(w.table6_2, e.row, e.column, QString::fromLatin1(e.text));
        EXPECT_EQ(variableNode('c').get() == before, e.inPlace) << e.name;
        const QString literal = gridLiteral();
        EXPECT_EQ(difference(definition('c'), literal), "") << e.name;
        DisplayOptions options = w.displayOptions();
        options.precision = w.precision;
        const Shown anew = calculate(literal, CalculationModes(), options);
        EXPECT_EQ(difference(line->text(), anew.last().left(line->maxLength())), "") << e.name;
        EXPECT_EQ(difference(shownText(w.lastResult, 1, options), anew.last()), "") << e.name;
        EXPECT_EQ(difference(shownText(eval_node(*variableNode('c'), angleRadians), 1, options), anew.last()), "")
            << e.name;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(documentSaved);

    QTemporaryDir folder;
    auto saved = [&](const QString &name) {
        w.documentName = folder.filePath(name);
        w.fileSaveAction->trigger();
        QFile file(w.documentName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray edited = saved(QStringLiteral("edited.wdq"));
    w.evaluate(QStringLiteral("C = ") + gridLiteral());
    EXPECT_EQ(edited, saved(QStringLiteral("whole.wdq")));
}

TEST_F(GridTest, RealNumberShowsNoElementsAndAnAddedRowAssignsIt)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "B = 5");
    clickTab(MainUI::vectorsTab);
    clickCell(w.table5_1, 1, 0);
    EXPECT_EQ(w.table5_2->numRows(), 0);
    clickGridButton(w.table5_2, "Add a new row");
    EXPECT_EQ(definition('b'), "[0 {0}]");

    // An empty cell makes a literal that does not parse: nothing assigned.
    editCell(w.table5_2, 0, 1, "3");
    EXPECT_EQ(definition('b'), "[0 {3}]");
    w.table5_2->setText(0, 0, QString());
    editCell(w.table5_2, 0, 1, "2");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Console");
    EXPECT_EQ(definition('b'), "[0 {3}]");
}

// Entering the tab shows the selected name (V and W at first) in full, as
// the user sees the grid, not as it was sized while its page was hidden.
TEST_F(GridTest, EnteringATabScrollsTheSelectedNameIntoView)
{
    MainUI &w = open();
    const auto shown = [](const MatrixUI *grid, int row) {
        const QRect visible(grid->contentsX(), grid->contentsY(), grid->visibleWidth(), grid->visibleHeight());
        return visible.contains(grid->cellGeometry(row, 0));
    };
    for (const auto &[tab, grid, row] : {std::tuple{MainUI::vectorsTab, w.table5_1, 21},
                                         std::tuple{MainUI::matricesTab, w.table6_1, 22}}) {
        clickTab(tab);
        EXPECT_EQ(grid->currentRow(), row);
        EXPECT_TRUE(shown(grid, row)) << "tab " << tab << " scrolled to " << grid->contentsY();
        // Back at the top, another tab and back: the current name comes into view again.
        grid->setContentsPos(0, 0);
        clickTab(MainUI::graphicTab);
        clickTab(tab);
        EXPECT_TRUE(shown(grid, row)) << "tab " << tab << " scrolled to " << grid->contentsY();
    }
}

// A calculation typed into a grid tab's own line, a new or opened document
// and an import all change the variables while the tab shows them: the grid
// follows at once instead of showing the old values until the tab is
// Keys typed on a grid are the keypad's: they go on in the tab's input line,
// whatever the line holds, and only Return typed into the line itself runs
// it, on each of the three grid tabs.
TEST_F(GridTest, KeysTypedOnAGridGoOnInTheLine)
{
    MainUI &w = open();
    const struct {
        int tab;
        MatrixUI *grid;
    } tabs[] = {{MainUI::variablesTab, w.table4_1}, {MainUI::vectorsTab, w.table5_1}, {MainUI::matricesTab, w.table6_1}};
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.tab);
        clickTab(t.tab);
        QLineEdit *line = lineOf(t.tab);
        type(line, "2+");
        const std::size_t entries = w.histories[static_cast<std::size_t>(t.tab)].entries.size();
        clickCell(t.grid, 0, 0);
        ASSERT_TRUE(t.grid->hasFocus() || t.grid->viewport()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), '3');
        EXPECT_EQ(line->text(), "2+3");
        EXPECT_EQ(w.histories[static_cast<std::size_t>(t.tab)].entries.size(), entries);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(line->text(), "5.");
    }
    EXPECT_TRUE(boxes.empty());
}

// entered again.
TEST_F(GridTest, GridFollowsChangesMadeWhileItsTabShows)
{
    MainUI &w = open();
    clickTab(MainUI::variablesTab);
    enter(MainUI::variablesTab, "A=7");
    EXPECT_EQ(w.table4_1->text(0, 1), "7");

    clickTab(MainUI::vectorsTab);
    enter(MainUI::vectorsTab, "V=[1,2,2]");
    EXPECT_EQ(cells(w.table5_2), (Cells{{"1.", "1"}, {"2.", "2"}}));

    clickTab(MainUI::matricesTab);
    enter(MainUI::matricesTab, "W=[[1,2]]");
    EXPECT_EQ(cells(w.table6_2), (Cells{{"1.", "2."}}));

    answer = QMessageBox::No;
    QTest::keyClick(w.windowHandle(), Qt::Key_N, Qt::ControlModifier);  // File > New
    EXPECT_EQ(w.table6_2->numRows(), 0);

    QTemporaryDir dir;
    FileDialogAnswers dialogs;
    FileDialogAnswers::path() = dir.filePath(QStringLiteral("data.txt"));
    QFile data(FileDialogAnswers::path());
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("5\n6,2\n");
    data.close();
    clickTab(MainUI::vectorsTab);
    w.fileImportSingle_VariablesAction->trigger();
    EXPECT_EQ(cells(w.table5_2), (Cells{{"5.", "1"}, {"6.", "2"}}));

    clickTab(MainUI::variablesTab);
    FileDialogAnswers::path() = dir.filePath(QStringLiteral("doc.wdq"));
    w.fileSave_AsAction->trigger();
    w.histories[MainUI::variablesTab].line->clear();  // it still shows the value of A = 7
    enter(MainUI::variablesTab, "B=3");
    EXPECT_EQ(w.table4_1->text(1, 1), "3");
    w.fileOpenAction->trigger();
    EXPECT_EQ(w.table4_1->text(1, 1), "0");
    EXPECT_NE(definition('v'), "0");
    EXPECT_EQ(w.table4_1->text(21, 1), definition('v'));
}

// A cell left in the middle of its edit by a click on another tab is
// committed, and the tab entered shows the result.
TEST_F(GridTest, EditLeftForAnotherTabIsShownThere)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "W=[[1,2],[3,4]]");
    clickTab(MainUI::matricesTab);
    clickCell(w.table6_2, 0, 0);
    QTest::mouseDClick(w.table6_2->viewport(), Qt::LeftButton, Qt::NoModifier,
                       w.table6_2->contentsToViewport(w.table6_2->cellGeometry(0, 0).center()));
    auto *editor = qobject_cast<QLineEdit *>(w.table6_2->cellWidget(0, 0));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "9");
    clickTab(MainUI::variablesTab);
    EXPECT_EQ(definition('w'), "[[9, 2.], [3., 4.]]");
    EXPECT_EQ(w.table4_1->text(22, 1), definition('w'));

    // And the other way round: a definition left for the Vectors tab.
    clickCell(w.table4_1, 21, 1);
    QTest::mouseDClick(w.table4_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                       w.table4_1->contentsToViewport(w.table4_1->cellGeometry(21, 1).center()));
    editor = qobject_cast<QLineEdit *>(w.table4_1->cellWidget(21, 1));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "[4,4]");
    clickTab(MainUI::vectorsTab);
    EXPECT_EQ(definition('v'), "[4,4]");
    EXPECT_EQ(cells(w.table5_2), (Cells{{"4.", "2"}}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GridTest, MatrixShowsOnTheMatricesTabOnly)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "C = [[1,2],[3,4]]");
    clickTab(MainUI::vectorsTab);
    clickCell(w.table5_1, 2, 0);
    EXPECT_EQ(w.table5_2->numRows(), 0);

    clickTab(MainUI::matricesTab);
    clickCell(w.table6_1, 2, 0);
    EXPECT_EQ(cells(w.table6_2), (Cells{{"1.", "2."}, {"3.", "4."}}));
    editCell(w.table6_2, 0, 1, "9");
    EXPECT_EQ(definition('c'), "[[1., 9], [3., 4.]]");
    clickGridButton(w.table6_2, "Add a new column");
    EXPECT_EQ(definition('c'), "[[1., 9, 0], [3., 4., 0]]");
    clickGridButton(w.table6_2, "Remove last row");
    clickGridButton(w.table6_2, "Remove last row");
    EXPECT_EQ(definition('c'), "0");
    EXPECT_TRUE(boxes.empty());

    // The element texts follow the number base in force.
    enter(MainUI::graphicTab, "D = [[10,255]]");
    QTest::mouseClick(w.buttonGroup2->find(0), Qt::LeftButton);  // Hex
    clickTab(MainUI::matricesTab);
    clickCell(w.table6_1, 3, 0);
    EXPECT_EQ(cells(w.table6_2), (Cells{{"A", "FF"}}));
}

}  // namespace
