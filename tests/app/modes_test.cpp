// The modes and what they switch: the keypad pages chosen with Shift and
// Alpha, the keys of the function page that fit the base and the notation,
// the display modes rewriting a shown result, the status bar and the simple
// layout.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

namespace {

int shownPage(MainUI &w)
{
    return w.widgetStack1->id(w.widgetStack1->visibleWidget());
}

struct ToggleCase {
    const char *name;
    std::vector<int> toggles;  // 0 Shift, 1 Alpha, clicked in turn
    int page;
    bool shift, alpha;
};

class Toggles : public WindowTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggles, RaiseThePageOfTheRule)
{
    const ToggleCase &c = GetParam();
    MainUI &w = open();
    for (int id : c.toggles)
        QTest::mouseClick(w.buttonGroup4->find(id), Qt::LeftButton);
    EXPECT_EQ(shownPage(w), c.page);
    EXPECT_EQ(w.pushButton1->isChecked(), c.shift);
    EXPECT_EQ(w.pushButton2->isChecked(), c.alpha);
}

const ToggleCase toggleCases[] = {
    {"none", {}, 0, false, false},
    {"shift", {0}, 1, true, false},
    {"shift_twice", {0, 0}, 0, false, false},
    {"alpha", {1}, 2, false, true},
    {"alpha_twice", {1, 1}, 0, false, false},
    {"shift_then_alpha_locks_letters", {0, 1}, 2, true, true},
    {"alpha_then_shift", {1, 0}, 1, true, false},
    {"lock_released_by_alpha", {0, 1, 1}, 1, true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, Toggles, ::testing::ValuesIn(toggleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// With Shift and Alpha both on, the letter page stays for any number of
// letters; a lone Alpha gives one letter.
TEST_F(WindowTest, LetterLockKeepsTheLetterPage)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    QTest::mouseClick(w.pushButton1, Qt::LeftButton);
    QTest::mouseClick(w.pushButton2, Qt::LeftButton);
    for (int id : {2, 3, 30, 4})
        QTest::mouseClick(w.buttonGroup7->find(id), Qt::LeftButton);
    EXPECT_EQ(line->text(), "AB C");
    EXPECT_EQ(shownPage(w), 2);

    QTest::mouseClick(w.pushButton1, Qt::LeftButton);  // Shift off releases the lock
    EXPECT_EQ(shownPage(w), 0);
    EXPECT_FALSE(w.pushButton2->isChecked());
    QTest::mouseClick(w.pushButton2, Qt::LeftButton);
    QTest::mouseClick(w.buttonGroup7->find(5), Qt::LeftButton);
    EXPECT_EQ(line->text(), "AB CD");
    EXPECT_EQ(shownPage(w), 0);
    EXPECT_FALSE(w.pushButton2->isChecked());
}

// The SD and LR switch changes the side keys without leaving the page.
TEST_F(WindowTest, StatisticsSwitchStaysOnTheFunctionPage)
{
    MainUI &w = open();
    QTest::mouseClick(w.pushButton1, Qt::LeftButton);
    QTest::mouseClick(w.pushButton6, Qt::LeftButton);
    EXPECT_EQ(shownPage(w), 1);
    EXPECT_TRUE(w.buttonGroup6_2->isVisible());
    EXPECT_FALSE(w.buttonGroup6_1->isVisible());
    QTest::mouseClick(w.pushButton6, Qt::LeftButton);
    EXPECT_TRUE(w.pushButton6->isChecked());
    QTest::mouseClick(w.pushButton5, Qt::LeftButton);
    EXPECT_TRUE(w.buttonGroup6_1->isVisible());
    EXPECT_EQ(shownPage(w), 1);
    EXPECT_TRUE(w.pushButton1->isChecked());
}

struct FunctionModeCase {
    const char *name;
    int base;
    bool rpn;
    std::vector<int> enabled, disabled;  // function keypad ids
    bool statistics;                      // the SD/LR switch and the side keys
    bool inserts;                         // the template actions
};

class FunctionModeKeys : public WindowTest, public ::testing::WithParamInterface<FunctionModeCase> {};

TEST_P(FunctionModeKeys, FitTheMode)
{
    const FunctionModeCase &c = GetParam();
    MainUI &w = open();
    if (c.rpn)
        w.toolsReverse_Polish_NotationAction->trigger();
    QTest::mouseClick(w.buttonGroup2->find(c.base), Qt::LeftButton);
    for (int id : c.enabled)
        EXPECT_TRUE(w.buttonGroup6->find(id)->isEnabled()) << id;
    for (int id : c.disabled)
        EXPECT_FALSE(w.buttonGroup6->find(id)->isEnabled()) << id;
    EXPECT_EQ(w.buttonGroup6_3->isEnabled(), c.statistics);
    EXPECT_EQ(w.widgetStack6_1->isEnabled(), c.statistics);
    QTest::mouseClick(w.pushButton1, Qt::LeftButton);
    EXPECT_EQ(w.buttonGroup6_1->find(5)->isEnabled(), c.statistics);
    for (QAction *action : {w.toolsInsertsortAction, w.toolsInsertresultAction, w.toolsInsertfunction2ndAction,
                            w.toolsInsertifnullAction})
        EXPECT_EQ(action->isEnabled(), c.inserts) << action->objectName().toStdString();
    // The letter keys are not the base's to switch.
    EXPECT_TRUE(w.buttonGroup7->find(2)->isEnabled());
}

const std::vector<int> decimalOnly = {1, 11, 12, 14, 21, 22, 24, 31, 32};
const std::vector<int> infixDecimal = {2, 3, 4, 34};
const std::vector<int> infixOnly = {13, 23};
const std::vector<int> always = {9, 10, 19, 20, 29, 30, 33, 39, 40};

std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const FunctionModeCase functionModeCases[] = {
    {"decimal", 1, false, join({decimalOnly, infixDecimal, infixOnly, always}), {}, true, true},
    {"hexadecimal", 0, false, join({infixOnly, always}), join({decimalOnly, infixDecimal}), false, false},
    {"octal", 2, false, join({infixOnly, always}), join({decimalOnly, infixDecimal}), false, false},
    {"binary", 3, false, join({infixOnly, always}), join({decimalOnly, infixDecimal}), false, false},
    {"decimal_rpn", 1, true, join({decimalOnly, always}), join({infixDecimal, infixOnly}), false, true},
    {"hexadecimal_rpn", 0, true, always, join({decimalOnly, infixDecimal, infixOnly}), false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, FunctionModeKeys, ::testing::ValuesIn(functionModeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Leaving decimal takes Alpha away: the letter page gives way to the page
// the other toggle asks for.
TEST_F(WindowTest, NonDecimalBaseDropsTheLetterPage)
{
    MainUI &w = open();
    QTest::mouseClick(w.pushButton2, Qt::LeftButton);
    ASSERT_EQ(shownPage(w), 2);
    QTest::mouseClick(w.radioButton1, Qt::LeftButton);  // Hex
    EXPECT_FALSE(w.pushButton2->isChecked());
    EXPECT_FALSE(w.pushButton2->isEnabled());
    EXPECT_EQ(shownPage(w), 0);

    QTest::mouseClick(w.radioButton2, Qt::LeftButton);  // Dec
    QTest::mouseClick(w.pushButton1, Qt::LeftButton);
    QTest::mouseClick(w.pushButton2, Qt::LeftButton);
    ASSERT_EQ(shownPage(w), 2);
    w.viewBinaryAction->trigger();
    EXPECT_EQ(shownPage(w), 1);
    EXPECT_TRUE(w.pushButton1->isChecked());
    EXPECT_EQ(w.buttonGroup2->selectedId(), 3);
}

// Reverse Polish input switched on and off from its menu entry.
TEST_F(WindowTest, ReversePolishEntrySwitchesTheKeys)
{
    MainUI &w = open();
    w.toolsReverse_Polish_NotationAction->trigger();
    EXPECT_TRUE(w.rpn);
    EXPECT_FALSE(w.buttonGroup5->find(2)->isEnabled());
    QLineEdit *line = lineOf(MainUI::graphicTab);
    type(line, "3 4");
    w.buttonGroup5->find(18)->click();
    w.buttonGroup5->find(40)->click();
    EXPECT_EQ(line->text(), "12.");
    w.toolsReverse_Polish_NotationAction->trigger();
    EXPECT_FALSE(w.rpn);
    EXPECT_TRUE(w.buttonGroup5->find(2)->isEnabled());
    EXPECT_TRUE(w.buttonGroup6_3->isEnabled());
}

// Each angle face follows the other.
TEST_F(WindowTest, AngleButtonsAndEntriesAgree)
{
    MainUI &w = open();
    QTest::mouseClick(w.buttonGroup3->find(2), Qt::LeftButton);
    EXPECT_TRUE(w.viewGradsAction->isChecked());
    EXPECT_EQ(w.trigo, 2);
    w.viewRadiansAction->trigger();
    EXPECT_EQ(w.buttonGroup3->selectedId(), 1);
    EXPECT_EQ(w.trigo, 1);
    EXPECT_EQ(enter(MainUI::graphicTab, "cos(0)")->text(), "1.");
    w.viewDegreesAction->trigger();
    EXPECT_EQ(w.buttonGroup3->selectedId(), 0);
}

// The display modes write a shown result again; while typing, nothing.
TEST_F(WindowTest, DisplayModesRewriteTheShownResult)
{
    MainUI &w = open();
    ASSERT_TRUE(w.viewMixed_FractionAction->isChecked());
    QLineEdit *line = enter(MainUI::graphicTab, "7:2");
    EXPECT_EQ(line->text(), "3:1:2");
    w.viewMixed_FractionAction->trigger();
    EXPECT_FALSE(w.mixed);
    EXPECT_EQ(line->text(), "7:2");

    enter(MainUI::graphicTab, "1.5");
    const QString decimal = line->text();
    w.viewSexagesimal_NotationAction->trigger();
    EXPECT_TRUE(w.sexagesimal);
    EXPECT_NE(line->text(), decimal);
    EXPECT_TRUE(line->text().contains(QChar(0x00B0))) << line->text().toStdString();
    w.viewSexagesimal_NotationAction->trigger();
    EXPECT_EQ(line->text(), decimal);

    w.pushButton4->click();
    type(line, "12");
    w.viewMixed_FractionAction->trigger();
    EXPECT_EQ(line->text(), "12");
}

// The status bar holds the one help label whenever it is on.
TEST_F(WindowTest, StatusBarShowsOneHelpLabel)
{
    MainUI &w = open();
    for (int round = 0; round < 2; ++round) {
        w.viewStatus_BarAction->trigger();
        EXPECT_FALSE(w.statusBar()->isVisible());
        w.viewStatus_BarAction->trigger();
        ASSERT_TRUE(w.statusBar()->isVisible());
        const QList<QLabel *> labels = w.statusBar()->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), "For Help, press F1.");
        EXPECT_TRUE(labels[0]->isVisible());
    }
}

// With the status option off, no status bar shows from the start on.
TEST_F(WindowTest, StatusBarOffAtStart)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/status", false);
    }
    MainUI &w = open();
    EXPECT_FALSE(w.viewStatus_BarAction->isChecked());
    EXPECT_FALSE(w.statusBar()->isVisible());
    w.viewStatus_BarAction->trigger();
    EXPECT_TRUE(w.statusBar()->isVisible());
}

// The simple layout: the smallest window, fixed, with the graph, zoom,
// print, base, angle and insert entries off.
TEST_F(WindowTest, SimpleLayoutIsSmallFixedAndWithoutGraphEntries)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/scientific", false);
    }
    MainUI &w = open();
    EXPECT_EQ(shownPage(w), 3);
    EXPECT_FALSE(w.frame1->isVisible());
    EXPECT_FALSE(w.buttonGroup4->isVisible());
    // As small as its layout allows: lower than the scientific window's 564
    // pixels, and as wide as the tab captions need.
    EXPECT_EQ(w.size(), w.minimumSizeHint());
    EXPECT_LT(w.height(), 564);
    const QSize small = w.size();
    w.resize(small + QSize(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(w.size(), small);
    // Small, but not at the cost of the tab captions.
    for (int tab = 0; tab < w.tabBar->count(); ++tab)
        EXPECT_TRUE(w.tabBar->rect().contains(w.tabBar->tabRect(tab))) << w.tabBar->tabText(tab).toStdString();
    for (QAction *action : {w.filePage_SetupAction, w.filePrintAction, w.fileSend_ToMicrosoft_PaintAction,
                            w.filePrint_PreviewAction, w.settingsRangeAction, w.settingsGraphicAction,
                            w.toolsPlotYAction, w.toolsPlotZAction, w.toolsBar_ChartAction,
                            w.toolsScatter_PlotAction, w.toolsClearAction, w.toolsZoom100Action,
                            w.toolsZoom_InAction, w.toolsTrace_ModeAction, w.toolsInsertsortAction,
                            w.toolsInsertresultAction, w.viewHexadecimalAction, w.viewRadiansAction})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(w.settingsOptionsAction->isEnabled());

    // Without the status bar it is smaller still, and as fixed.
    w.viewStatus_BarAction->trigger();
    QApplication::processEvents();
    EXPECT_LT(w.height(), small.height());
    const QSize smaller = w.size();
    w.resize(smaller + QSize(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(w.size(), smaller);
}

// The simple layout fixes the window's size; the scientific layout set
// after it lets the user make the window larger again.
TEST_F(WindowTest, ScientificLayoutAfterTheSimpleOneGrowsAgain)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/scientific", false);
    }
    MainUI &w = open();
    w.viewScientific_CalculatorAction->setChecked(true);
    w.slotScientific();
    QApplication::processEvents();
    ASSERT_TRUE(w.scientific);
    const QSize before = w.size();
    w.resize(before + QSize(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(w.size(), before + QSize(100, 100));
}

// The simple layout shows its own keypad only. The characters whose keys
// live on the scientific layout's function page, typed on a shown result
// with or without the Shift a keyboard needs for them, begin the new line
// and leave that keypad in view.
TEST_F(WindowTest, SimpleLayoutKeepsItsKeypadForFunctionPageCharacters)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/scientific", false);
    }
    MainUI &w = open();
    struct Case {
        Qt::Key key;
        char text;
    };
    const Case cases[] = {{Qt::Key_Colon, ':'},       {Qt::Key_Less, '<'},        {Qt::Key_Greater, '>'},
                          {Qt::Key_BracketLeft, '['}, {Qt::Key_AsciiCircum, '^'}, {Qt::Key_Bar, '|'}};
    for (const MainUI::Tab tab : {MainUI::graphicTab, MainUI::spreadsheetTab}) {
        for (const Case &c : cases) {
            for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
                SCOPED_TRACE(testing::Message() << "tab " << tab << ", " << c.text << ", modifier " << modifier);
                QLineEdit *line = enter(tab, "2+3");
                ASSERT_TRUE(MainUI::inResultState(line));
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), c.key, QString(QChar(c.text)),
                                    modifier);
                EXPECT_EQ(shownPage(w), 3);
                EXPECT_TRUE(w.buttonGroup8->isVisible());
                EXPECT_FALSE(w.pushButton1->isChecked());
                EXPECT_EQ(line->text(), QString(QChar(c.text)));
                window->resetInput(false, true);
            }
        }
    }
}

}  // namespace
