// Calculations typed into each tab's input line and entered with Return:
// where the value, the error of a statement and the error of the whole
// calculation are shown.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"
#include "widgets/widgetstack.h"
#include "widgets/worksheetui.h"

namespace {

struct LineCase {
    const char *name;
    int tab;
    const char *typed;
    const char *shown;  // in the tab's input line afterwards
    bool console;       // an "ERROR: " box titled "Console" instead
};

class TypedLine : public WindowTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TypedLine, ShowsWhereTheTabShowsIt)
{
    const LineCase &c = GetParam();
    open();
    QLineEdit *line = enter(c.tab, QString::fromUtf8(c.typed));
    EXPECT_EQ(line->text(), QString::fromUtf8(c.shown));
    if (c.console) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Console");
        EXPECT_EQ(boxes[0].text, "ERROR: Invalid Statement");
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
}

const LineCase lineCases[] = {
    {"graphic_sum", MainUI::graphicTab, "2+3", "5.", false},
    {"graphic_syntax_error", MainUI::graphicTab, "2+", "ERROR: Invalid Statement", false},
    {"graphic_statement_error", MainUI::graphicTab, "[1,2]+[1]", "ERROR: Invalid Type", false},
    {"graphic_last_statement_stays", MainUI::graphicTab, "1; 2; 3", "3.", false},
    {"graphic_braced_group", MainUI::graphicTab, "{1;2;}", "2.", false},
    {"graphic_plot_assignment", MainUI::graphicTab, "Y=X^2", "0.", false},
    // Only the assignment gives way to the graph, not what follows it.
    {"graphic_after_plot_assignment", MainUI::graphicTab, "Y=X^2; 7", "7.", false},
    {"graphic_error_after_plot_assignment", MainUI::graphicTab, "Y=X; [1,2]+[1]", "ERROR: Invalid Type", false},
    {"graphic_symbols", MainUI::graphicTab, "√16", "4.", false},
    {"variables_value", MainUI::variablesTab, "6*7", "42.", false},
    {"variables_syntax_error", MainUI::variablesTab, "6*", "6*", true},
    {"variables_statement_error", MainUI::variablesTab, "[1,2]+[1]", "ERROR: Invalid Type", false},
    {"vectors_syntax_error", MainUI::vectorsTab, ")", ")", true},
    {"matrices_value", MainUI::matricesTab, "2^10", "1,024.", false},
    {"matrices_syntax_error", MainUI::matricesTab, "1 1", "1 1", true},
    {"spreadsheet_number", MainUI::spreadsheetTab, "1:3+1:6", "1:2", false},
    {"spreadsheet_vector", MainUI::spreadsheetTab, "[1,2]", "0.", false},
    {"spreadsheet_syntax_error", MainUI::spreadsheetTab, "(", "ERROR: Invalid Statement", false},
};

INSTANTIATE_TEST_SUITE_P(Table, TypedLine, ::testing::ValuesIn(lineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// U+0084 shares its code with the byte of the multiplication sign; pasted
// into a line it is no symbol.
TEST_F(WindowTest, PastedControlCharacterIsNoSymbol)
{
    MainUI &w = open();
    QApplication::clipboard()->setText(QStringLiteral("2") + QChar(0x84) + QStringLiteral("3"));
    QLineEdit *line = lineOf(MainUI::graphicTab);
    w.slotPaste();
    EXPECT_EQ(line->text().size(), 3);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), "ERROR: Invalid Statement");
}

// A pending plot letter left by an earlier calculation hides nothing.
TEST_F(WindowTest, PendingPlotHidesNoLaterResult)
{
    open();
    EXPECT_EQ(enter(MainUI::graphicTab, "Y=2*X")->text(), "0.");
    // Enter draws the graph at once; a grid's assignment leaves it pending.
    EXPECT_EQ(plotVariable, 0);
    plotVariable = 'y';
    EXPECT_EQ(enter(MainUI::graphicTab, "4+4")->text(), "8.");
    EXPECT_EQ(enter(MainUI::graphicTab, "4+")->text(), "ERROR: Invalid Statement");
    EXPECT_EQ(window->lastResult.text(), "ERROR: Invalid Statement");
}

TEST_F(WindowTest, AssignmentStillBecomesTheLastResult)
{
    open();
    enter(MainUI::graphicTab, "Y=[1,2]");
    EXPECT_TRUE(window->lastResult.is_vector());
}

TEST_F(WindowTest, ResultStateAndEnterOnAResult)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "2+3");
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    EXPECT_TRUE(w.pushButton1_3->isEnabled());  // M-
    // Enter on a shown result empties the line and evaluates nothing.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_FALSE(line->isReadOnly());
    EXPECT_TRUE(line->alignment() & Qt::AlignLeft);
    EXPECT_FALSE(w.pushButton1_3->isEnabled());
    EXPECT_EQ(w.histories[0].entries.size(), 2u);
    // Enter on an empty line does nothing either.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(w.histories[0].entries.size(), 2u);
    // A character typed on a result starts a new line.
    enter(MainUI::graphicTab, "1+1");
    QTest::keyClicks(line, "7");
    EXPECT_EQ(line->text(), "7");
    EXPECT_FALSE(line->isReadOnly());
}

// A real keyboard types a capital letter with Shift; on a shown result it
// starts the new line like any other character.
TEST_F(WindowTest, ShiftedCharacterOnAResult)
{
    open();
    struct Case {
        MainUI::Tab tab;
        Qt::Key key;
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {MainUI::graphicTab, Qt::Key_Y, "Y", "Y"},
        {MainUI::spreadsheetTab, Qt::Key_W, "W", "W"},
    };
    for (const Case &c : cases) {
        QLineEdit *line = enter(c.tab, "1+1");
        ASSERT_TRUE(MainUI::inResultState(line));
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), c.key, QString::fromLatin1(c.text),
                            Qt::ShiftModifier);
        EXPECT_EQ(line->text(), QString::fromLatin1(c.expected)) << c.text;
        EXPECT_FALSE(line->isReadOnly()) << c.text;
        window->resetInput(false, true);
    }
}

// Paragraphs of the worksheet with their text, colour and style.
struct Paragraph {
    QString text;
    QColor colour;
    bool bold, italic;
};

std::vector<Paragraph> paragraphs(WorksheetUI *sheet)
{
    std::vector<Paragraph> all;
    for (QTextBlock block = sheet->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat format = cursor.charFormat();
        all.push_back({block.text(), format.foreground().color(), format.fontWeight() >= QFont::Bold,
                       format.fontItalic()});
    }
    return all;
}

TEST_F(WindowTest, WorksheetLinesInBlackAndRed)
{
    MainUI &w = open();
    enter(MainUI::worksheetTab, "2+3");
    enter(MainUI::worksheetTab, "2+");
    QLineEdit *line = enter(MainUI::worksheetTab, "1; 2");
    const std::vector<Paragraph> shown = paragraphs(w.worksheetUI2_1);
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0].text, "2+3");
    EXPECT_TRUE(shown[0].bold);
    EXPECT_EQ(shown[1].text, "\t5.");
    EXPECT_TRUE(shown[1].italic);
    EXPECT_EQ(shown[1].colour, QColor(Qt::black));
    EXPECT_EQ(shown[2].text, "2+");
    EXPECT_EQ(shown[3].text, "\tERROR: Invalid Statement");
    EXPECT_EQ(shown[3].colour, QColor(Qt::red));
    // Each statement gets a line; the second has no typed text left.
    EXPECT_EQ(shown[4].text, "1; 2");
    EXPECT_EQ(shown[5].text, "\t1.");
    EXPECT_EQ(shown[5].colour, QColor(Qt::black));
    EXPECT_EQ(shown[6].text, "\t2.");
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(boxes.empty());
}

// An error value of a statement goes to the worksheet's input line, not into
// the worksheet.
TEST_F(WindowTest, WorksheetStatementErrorStaysInItsLine)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::worksheetTab, "[1,2]+[1]");
    EXPECT_EQ(line->text(), "ERROR: Invalid Type");
    EXPECT_TRUE(paragraphs(w.worksheetUI2_1).empty());
}

TEST_F(WindowTest, SpreadsheetFillsTheResultGrids)
{
    MainUI &w = open();
    enter(MainUI::spreadsheetTab, "[1,1,2,3,3,3]");
    EXPECT_EQ(w.widgetStack7_1->id(w.widgetStack7_1->visibleWidget()), 0);
    ASSERT_EQ(w.table7_1->numRows(), 3);
    const char *const runs[3][2] = {{"1.", "2"}, {"2.", "1"}, {"3.", "3"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(w.table7_1->text(r, 0), runs[r][0]);
        EXPECT_EQ(w.table7_1->text(r, 1), runs[r][1]);
    }

    // "[" typed on a shown result is a key of the function keypad: AC first.
    w.pushButton4->click();
    QLineEdit *line = enter(MainUI::spreadsheetTab, "[[1,2],[3,4.5]]");
    EXPECT_EQ(line->text(), "0.");
    EXPECT_EQ(w.widgetStack7_1->id(w.widgetStack7_1->visibleWidget()), 1);
    ASSERT_EQ(w.table7_2->numRows(), 2);
    ASSERT_EQ(w.table7_2->numCols(), 2);
    EXPECT_EQ(w.table7_2->text(1, 1), "4.5");

    // An empty vector is a vector: the vector grid, emptied.
    w.pushButton4->click();
    line = enter(MainUI::spreadsheetTab, "[1 {0}]");
    EXPECT_EQ(line->text(), "0.");
    EXPECT_EQ(w.widgetStack7_1->id(w.widgetStack7_1->visibleWidget()), 0);
    EXPECT_EQ(w.table7_1->numRows(), 0);
}

// Grouped digits are for reading; inserted text has to read back.
TEST_F(WindowTest, InsertedValuesHaveNoDigitGroups)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "1234567*10");
    EXPECT_EQ(line->text(), "12,345,670.");
    w.resetInput(false, true);
    w.insertValueText(w.lastResult, line);
    EXPECT_EQ(line->text(), "12345670.");
}

// On the tabs that leave an error in their editable input line, what is
// typed or keyed next replaces the error instead of being appended to it,
// as the first character on a shown result does on the other tabs.
struct AfterErrorCase {
    const char *name;
    int tab;
    const char *typed;  // typed, then entered
    const char *key;    // or the object name of a main keypad key clicked
    const char *line;   // the line before Enter
};

class AfterError : public WindowTest, public ::testing::WithParamInterface<AfterErrorCase> {};

TEST_P(AfterError, ReplacesTheError)
{
    const AfterErrorCase &c = GetParam();
    MainUI &w = open();
    QLineEdit *line = enter(c.tab, "[1,2]+[1]");
    ASSERT_EQ(line->text(), "ERROR: Invalid Type");
    ASSERT_FALSE(line->isReadOnly());
    if (c.key) {
        auto *key = w.findChild<QPushButton *>(QLatin1String(c.key));
        ASSERT_NE(key, nullptr);
        QTest::mouseClick(key, Qt::LeftButton);
    }
    type(line, QString::fromUtf8(c.typed));
    EXPECT_EQ(line->text(), QString::fromUtf8(c.line));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(line->text().startsWith("ERROR")) << line->text().toStdString();
}

const AfterErrorCase afterErrorCases[] = {
    {"worksheet_digits", MainUI::worksheetTab, "6*7", nullptr, "6*7"},
    {"worksheet_letter", MainUI::worksheetTab, "A+1", nullptr, "A+1"},
    {"worksheet_key", MainUI::worksheetTab, "0", "pushButton1_8", "sin(0)"},
    {"variables_digits", MainUI::variablesTab, "6*7", nullptr, "6*7"},
    {"variables_key", MainUI::variablesTab, "2", "pushButton1_22", "52"},
    {"vectors_letter", MainUI::vectorsTab, "V", nullptr, "V"},
    {"matrices_digits", MainUI::matricesTab, "2+3", nullptr, "2+3"},
};

INSTANTIATE_TEST_SUITE_P(Table, AfterError, ::testing::ValuesIn(afterErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
