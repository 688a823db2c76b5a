// The second keypad pages (function, letter, statistics and regression
// keys), reached as a user reaches them with Shift, Alpha, SD and LR, and
// the template actions: what each writes into the current line and where
// the cursor ends, in each input mode.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

namespace {

enum class Page { function, letters, statistics, regression };

// A line's text with its cursor written as "_".
QString withCursor(const QLineEdit *line)
{
    QString text = line->text();
    return text.insert(line->cursorPosition(), QLatin1Char('_'));
}

void setWithCursor(QLineEdit *line, const QString &marked)
{
    const int cursor = marked.indexOf(QLatin1Char('_'));
    QString text = marked;
    if (cursor >= 0)
        text.remove(cursor, 1);
    line->setText(text);
    line->setCursorPosition(cursor < 0 ? text.size() : cursor);
}

ButtonGroupBox *groupOf(MainUI &w, Page page)
{
    switch (page) {
    case Page::function: return w.buttonGroup6;
    case Page::letters: return w.buttonGroup7;
    case Page::statistics: return w.buttonGroup6_1;
    case Page::regression: return w.buttonGroup6_2;
    }
    return nullptr;
}

// Clicks the toggles that show the key's page, then the key itself.
void clickKey(MainUI &w, Page page, int id)
{
    QTest::mouseClick(page == Page::letters ? w.pushButton2 : w.pushButton1, Qt::LeftButton);
    if (page == Page::statistics)
        QTest::mouseClick(w.pushButton5, Qt::LeftButton);
    if (page == Page::regression)
        QTest::mouseClick(w.pushButton6, Qt::LeftButton);
    QAbstractButton *key = groupOf(w, page)->find(id);
    ASSERT_NE(key, nullptr) << id;
    ASSERT_TRUE(key->isVisible()) << id;
    ASSERT_TRUE(key->isEnabled()) << id;
    QTest::mouseClick(key, Qt::LeftButton);
}

struct PageKeyCase {
    const char *name;
    Page page;
    int id;
    const char *before;  // the line before the click, "_" for the cursor
    const char *after;   // the line after it
    bool rpn = false;
    int base = 1;
    bool brackets = true;
};

class PageKeys : public WindowTest, public ::testing::WithParamInterface<PageKeyCase> {};

TEST_P(PageKeys, WriteIntoTheLineAndReturnToTheMainPage)
{
    const PageKeyCase &c = GetParam();
    MainUI &w = open();
    w.brackets = c.brackets;
    if (c.rpn)
        w.toolsReverse_Polish_NotationAction->trigger();
    QTest::mouseClick(w.buttonGroup2->find(c.base), Qt::LeftButton);
    QLineEdit *line = lineOf(MainUI::graphicTab);
    setWithCursor(line, QString::fromUtf8(c.before));

    clickKey(w, c.page, c.id);
    EXPECT_EQ(withCursor(line), QString::fromUtf8(c.after));
    EXPECT_EQ(w.widgetStack1->id(w.widgetStack1->visibleWidget()), 0);
    EXPECT_FALSE(w.pushButton1->isChecked());
    EXPECT_FALSE(w.pushButton2->isChecked());
}

const PageKeyCase pageKeyCases[] = {
    // Function keypad, infix input.
    {"degrees", Page::function, 1, "30_", "30° _'"},
    {"square_brackets", Page::function, 2, "_", "[_]"},
    {"square_bracket_alone", Page::function, 2, "_", "[_", false, 1, false},
    {"cross_product", Page::function, 3, "u_", "u × _"},
    {"dot_product_beside_a_blank", Page::function, 4, "u _", "u ∙ _"},
    {"xnor", Page::function, 9, "1_", "1 xnor _"},
    {"shift_left_before_a_blank", Page::function, 10, "1_ 2", "1 <<_ 2"},
    {"degrees_minutes_seconds", Page::function, 11, "_", "° _' \""},
    {"atan2", Page::function, 12, "_", "atan2(_, )"},
    {"absolute_value", Page::function, 13, "_", "|_|"},
    {"pi", Page::function, 14, "2_", "2π_"},
    {"xor", Page::function, 19, "a_", "a xor _"},
    {"shift_right", Page::function, 20, "a_", "a >> _"},
    {"fraction_colon", Page::function, 21, "1_", "1:_"},
    {"random_keeps_the_cursor_after", Page::function, 22, "_", "ran()_"},
    {"yth_root", Page::function, 23, "8_", "8^(1/_)"},
    {"exponential", Page::function, 24, "_", "exp(_)"},
    {"or_at_the_start", Page::function, 29, "_1", "or _1"},
    {"not", Page::function, 30, "_", "not _"},
    {"mixed_fraction", Page::function, 31, "1_", "1:_:"},
    {"floor", Page::function, 32, "_", "floor(_)"},
    {"power", Page::function, 33, "2_", "2^_"},
    {"ten_to_the", Page::function, 34, "_", "10^_"},
    {"and", Page::function, 39, "1_", "1 and _"},
    {"mod", Page::function, 40, "7_", "7 mod _"},
    // Function keypad, reverse Polish input: bare names, no blanks.
    {"rpn_degrees", Page::function, 1, "_", "° '_", true},
    {"rpn_degrees_minutes_seconds", Page::function, 11, "_", "° ' \"_", true},
    {"rpn_atan2", Page::function, 12, "_", "atan2_", true},
    {"rpn_random", Page::function, 22, "_", "ran_", true},
    {"rpn_exponential", Page::function, 24, "_", "exp_", true},
    {"rpn_floor", Page::function, 32, "_", "floor_", true},
    {"rpn_xnor", Page::function, 9, "1 2_", "1 2xnor_", true},
    {"rpn_not", Page::function, 30, "_", "not_", true},
    {"rpn_mixed_fraction", Page::function, 31, "1_", "1:_:", true},
    // Hexadecimal: the operators that fit the base.
    {"hex_and", Page::function, 39, "F_", "F and _", false, 0},
    // Letters.
    {"letter_a", Page::letters, 2, "_", "A_"},
    {"letter_g", Page::letters, 8, "1 + _", "1 + G_"},
    {"letter_z", Page::letters, 29, "_", "Z_"},
    {"space", Page::letters, 30, "A_", "A _"},
    // Statistics keys, whose brackets stay in reverse Polish input.
    {"permutation", Page::statistics, 1, "_", "permutation(_, )"},
    {"combination", Page::statistics, 2, "_", "combination(_, )"},
    {"polar", Page::statistics, 3, "_", "polar(_)"},
    {"rectangular", Page::statistics, 4, "_", "rectangular(_)"},
    {"mean", Page::statistics, 5, "_", "mean(_)"},
    {"median", Page::statistics, 6, "_", "median(_)"},
    {"population_deviation", Page::statistics, 7, "_", "√variancemle(_)"},
    {"sample_deviation", Page::statistics, 8, "_", "√variance(_)"},
    {"sum", Page::statistics, 9, "_", "sum(_)"},
    {"sum_of_squares", Page::statistics, 10, "_", "sum(_^2)"},
    {"length", Page::statistics, 11, "_", "length(_)"},
    {"product", Page::statistics, 12, "_", "product(_)"},
    // Regression keys.
    {"mean_of_y", Page::regression, 1, "_", "mean(coly(_))"},
    {"median_of_y", Page::regression, 2, "_", "median(coly(_))"},
    {"population_deviation_of_y", Page::regression, 3, "_", "√variancemle(coly(_))"},
    {"sample_deviation_of_y", Page::regression, 4, "_", "√variance(coly(_))"},
    {"mean_of_x", Page::regression, 5, "_", "mean(colx(_))"},
    {"median_of_x", Page::regression, 6, "_", "median(colx(_))"},
    {"population_deviation_of_x", Page::regression, 7, "_", "√variancemle(colx(_))"},
    {"sample_deviation_of_x", Page::regression, 8, "_", "√variance(colx(_))"},
    {"sum_of_products", Page::regression, 9, "_", "sumxy(_)"},
    {"alpha", Page::regression, 10, "_", "α(_)"},
    {"beta", Page::regression, 11, "_", "β(_)"},
    {"gamma", Page::regression, 12, "_", "γ(_)"},
};

INSTANTIATE_TEST_SUITE_P(Table, PageKeys, ::testing::ValuesIn(pageKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct MainKeyCase {
    const char *name;
    int id;              // main keypad
    const char *before;  // "_" for the cursor
    const char *after;
    bool rpn = false;
    bool inverse = false;
    bool hyperbolic = false;
};

class MainKeysByMode : public WindowTest, public ::testing::WithParamInterface<MainKeyCase> {};

// The trigonometric keys with the Inv and Hyp toggles, the operators in
// either notation and the signs beside the characters they follow.
TEST_P(MainKeysByMode, WriteIntoTheLine)
{
    const MainKeyCase &c = GetParam();
    MainUI &w = open();
    if (c.rpn)
        w.toolsReverse_Polish_NotationAction->trigger();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    setWithCursor(line, QString::fromUtf8(c.before));
    if (c.inverse)
        QTest::mouseClick(w.checkBox1, Qt::LeftButton, Qt::NoModifier, QPoint(6, w.checkBox1->height() / 2));
    if (c.hyperbolic)
        QTest::mouseClick(w.checkBox2, Qt::LeftButton, Qt::NoModifier, QPoint(6, w.checkBox2->height() / 2));
    ASSERT_EQ(w.checkBox1->isChecked(), c.inverse);
    ASSERT_EQ(w.checkBox2->isChecked(), c.hyperbolic);
    QTest::mouseClick(w.buttonGroup5->find(c.id), Qt::LeftButton);
    EXPECT_EQ(withCursor(line), QString::fromUtf8(c.after));
    EXPECT_FALSE(w.checkBox1->isChecked());
    EXPECT_FALSE(w.checkBox2->isChecked());
}

const MainKeyCase mainKeyCases[] = {
    {"sin", 32, "_", "sin(_)"},
    {"asin", 32, "_", "asin(_)", false, true},
    {"sinh", 32, "_", "sinh(_)", false, false, true},
    {"asinh", 32, "_", "asinh(_)", false, true, true},
    {"cos", 22, "2_", "2cos(_)"},
    {"acos", 22, "_", "acos(_)", false, true},
    {"cosh", 22, "_", "cosh(_)", false, false, true},
    {"tan", 12, "_", "tan(_)"},
    {"atan", 12, "_", "atan(_)", false, true},
    {"tanh", 12, "_", "tanh(_)", false, false, true},
    {"atanh", 12, "_", "atanh(_)", false, true, true},
    {"rpn_sin", 32, "_", "sin_", true},
    {"rpn_acosh", 22, "2 _", "2 acosh_", true, true, true},
    {"rpn_times", 18, "7 8_", "7 8*_", true},
    {"rpn_minus_is_bare", 28, "7 8_", "7 8-_", true},
    {"rpn_log", 34, "_", "log_", true},
    {"times_beside_a_blank", 18, "7 _8", "7 * _8"},
    {"minus_at_the_start", 28, "_", "-_"},
    {"minus_after_a_number", 28, "2_", "2 - _"},
    {"minus_in_an_exponent", 28, "1.5e_", "1.5e-_"},
    {"minus_after_a_bracket", 28, "(_", "(-_"},
    {"minus_after_an_absolute_value", 28, "|x|_", "|x| - _"},
    {"minus_after_an_opening_bar", 28, "|_", "|-_"},
    {"plus_after_pi", 38, "π_", "π + _"},
    {"plus_after_a_blank_operator", 38, "2 * _", "2 * +_"},
};

INSTANTIATE_TEST_SUITE_P(Table, MainKeysByMode, ::testing::ValuesIn(mainKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });


struct ResultKeyCase {
    const char *name;
    Page page;
    int id;
    const char *after;
};

class KeysOnAResult : public WindowTest, public ::testing::WithParamInterface<ResultKeyCase> {};

// On a shown result an operator continues the calculation from it; any
// other key starts a new line.
TEST_P(KeysOnAResult, ContinueOrStartAfresh)
{
    const ResultKeyCase &c = GetParam();
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "6*7");
    ASSERT_EQ(line->text(), "42.");
    clickKey(w, c.page, c.id);
    EXPECT_EQ(withCursor(line), QString::fromUtf8(c.after));
    EXPECT_FALSE(MainUI::inResultState(line));
    EXPECT_FALSE(line->isReadOnly());
}

const ResultKeyCase resultKeyCases[] = {
    {"xnor", Page::function, 9, "42. xnor _"},
    {"shift_left", Page::function, 10, "42. << _"},
    {"xor", Page::function, 19, "42. xor _"},
    {"shift_right", Page::function, 20, "42. >> _"},
    {"yth_root", Page::function, 23, "42.^(1/_)"},
    {"or", Page::function, 29, "42. or _"},
    {"power", Page::function, 33, "42.^_"},
    {"and", Page::function, 39, "42. and _"},
    {"mod", Page::function, 40, "42. mod _"},
    {"pi_starts_afresh", Page::function, 14, "π_"},
    {"floor_starts_afresh", Page::function, 32, "floor(_)"},
    {"letter_starts_afresh", Page::letters, 2, "A_"},
    {"statistics_start_afresh", Page::statistics, 5, "mean(_)"},
    {"regression_starts_afresh", Page::regression, 10, "α(_)"},
};

INSTANTIATE_TEST_SUITE_P(Table, KeysOnAResult, ::testing::ValuesIn(resultKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The template actions of the Tools catalogue, and the two templates no
// action reaches.
TEST_F(WindowTest, TemplateActionsInsertAtTheCursor)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    const std::pair<QAction *, const char *> actions[] = {
        {w.toolsInsertsortAction, "1 + sort(_)"},
        {w.toolsInsertpartAction, "1 + part(_, )"},
        {w.toolsInsertmergeAction, "1 + merge(_, )"},
        {w.toolsInsertcolxAction, "1 + colx(_)"},
        {w.toolsInsertcolyAction, "1 + coly(_)"},
        {w.toolsInserttransposeAction, "1 + transpose(_)"},
        {w.toolsInsertresultAction, "1 + result(_)"},
    };
    for (const auto &action : actions) {
        setWithCursor(line, "1 + _");
        ASSERT_TRUE(action.first->isEnabled());
        action.first->trigger();
        EXPECT_EQ(withCursor(line), QString::fromUtf8(action.second));
    }
    setWithCursor(line, "_");
    w.slotInsertFunction1stClicked();
    EXPECT_EQ(withCursor(line), "function1st(_)");
    setWithCursor(line, "_");
    w.slotInsertFunction2ndClicked();
    EXPECT_EQ(withCursor(line), "function2nd(_, )");

    // A shown result gives way to the template.
    enter(MainUI::graphicTab, "2");
    w.toolsInsertsortAction->trigger();
    EXPECT_EQ(withCursor(line), "sort(_)");
}

// Ids that name no key write nothing: the gaps of the function grid, the
// blank letter keys and ids beyond the side keys.
TEST_F(WindowTest, IdsWithoutAKeyWriteNothing)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    setWithCursor(line, "1 + _");
    for (int id : {0, 5, 8, 15, 41, -1})
        w.group6clicked(id);
    for (int id : {0, 41})
        w.group7clicked(id);
    for (int id : {0, 13, -3}) {
        w.group6_1clicked(id);
        w.group6_2clicked(id);
    }
    EXPECT_EQ(withCursor(line), "1 + _");
    for (int id : {1, 11, 21, 31, 35, 40}) {
        EXPECT_FALSE(w.buttonGroup7->find(id)->isEnabled()) << id;
        EXPECT_TRUE(w.buttonGroup7->find(id)->text().isEmpty()) << id;
    }
}

// Keys write into the line of whichever tab is current.
TEST_F(WindowTest, PageKeysWriteIntoTheCurrentTab)
{
    MainUI &w = open();
    for (int tab : {MainUI::variablesTab, MainUI::worksheetTab, MainUI::matricesTab, MainUI::spreadsheetTab}) {
        QLineEdit *line = lineOf(tab);
        clickKey(w, Page::function, 14);
        clickKey(w, Page::letters, 2);
        EXPECT_EQ(line->text(), "πA") << tab;
        EXPECT_TRUE(w.histories[MainUI::graphicTab].line->text().isEmpty());
    }
}

// Typed into an editable line, every character is the line's own. On a
// shown result the line takes no key, and the characters whose keys live on
// the function page find them there.
TEST_F(WindowTest, TypedFunctionPageCharactersOnAResultReachTheirKeys)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    type(line, "2^10:3<");
    EXPECT_EQ(line->text(), "2^10:3<");
    EXPECT_EQ(w.widgetStack1->id(w.widgetStack1->visibleWidget()), 0);
    for (int i = 0; i < 3; ++i)
        w.pushButton3->click();  // DEL
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), "1,024.");

    type(line, "<");
    EXPECT_EQ(line->text(), "1024. << ");
    EXPECT_EQ(w.widgetStack1->id(w.widgetStack1->visibleWidget()), 0);
    EXPECT_FALSE(w.pushButton1->isChecked());
    w.pushButton4->click();
    enter(MainUI::graphicTab, "2");

    // An opening bracket on a result begins the line as typed, so the
    // closing half the user types next is not doubled by the key's pair.
    type(line, "[");
    EXPECT_EQ(withCursor(line), "[_");
    type(line, "1,2]");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), "[1.; 2.]");
    type(line, "|");
    EXPECT_EQ(withCursor(line), "|_");
    EXPECT_EQ(w.widgetStack1->id(w.widgetStack1->visibleWidget()), 0);
}

// "^", ":", "<" and ">" need Shift on most keyboards; typed so on a result,
// they still reach the function keypad, whose keys continue from the result,
// instead of being swallowed by the rule for Shift.
TEST_F(WindowTest, ShiftedFunctionPageCharacterOnAResultRaisesItsKeypad)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "2+3");
    ASSERT_TRUE(MainUI::inResultState(line));
    ASSERT_EQ(w.widgetStack1->id(w.widgetStack1->visibleWidget()), 0);
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_AsciiCircum, Qt::ShiftModifier, QStringLiteral("^"));
    QApplication::sendEvent(&w, &override);
    EXPECT_TRUE(w.pushButton1->isChecked());
    EXPECT_EQ(w.widgetStack1->id(w.widgetStack1->visibleWidget()), 1);
}

// A closing bracket that a key wrote after the cursor is stepped over when
// the user types it there, instead of being doubled; a bracket typed by hand
// stays the line's own.
struct BracketCase {
    const char *name;
    std::vector<const char *> keys;  // main keypad keys clicked first, by name
    const char *before;              // the line before them, "_" for the cursor
    const char *typed;
    const char *after;
};

class TypedClosingBracket : public WindowTest, public ::testing::WithParamInterface<BracketCase> {};

TEST_P(TypedClosingBracket, StepsOverTheKeysBracket)
{
    const BracketCase &c = GetParam();
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    setWithCursor(line, QString::fromUtf8(c.before));
    for (const char *name : c.keys) {
        if (QLatin1String(name) == QLatin1String("brackets")) {
            clickKey(w, Page::function, 2);
            continue;
        }
        auto *key = w.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(key, nullptr) << name;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    type(line, QString::fromUtf8(c.typed));
    EXPECT_EQ(withCursor(line), QString::fromUtf8(c.after));
}

const BracketCase bracketCases[] = {
    {"sin", {"pushButton1_8"}, "_", "0.5)", "sin(0.5)_"},
    {"sin_then_more", {"pushButton1_8"}, "_", "0.5)*2", "sin(0.5)*2_"},
    {"second_bracket_is_typed", {"pushButton1_8"}, "_", "0.5))", "sin(0.5))_"},
    {"nested_keys", {"pushButton1_8", "pushButton1_7"}, "_", "1))", "sin(cos(1))_"},
    {"inside_text", {"pushButton1_15"}, "2*_+1", "4)", "2*ln(4)_+1"},
    {"bracket_key", {"pushButton1_5"}, "_", "2+3)", "(2+3)_"},
    {"square_brackets", {"brackets"}, "_", "1,2]", "[1,2]_"},
    {"hand_typed_bracket", {}, "f(_)", ")", "f()_)"},
};

INSTANTIATE_TEST_SUITE_P(Table, TypedClosingBracket, ::testing::ValuesIn(bracketCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
