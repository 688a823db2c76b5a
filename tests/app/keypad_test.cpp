// The main and basic keypads: what each key writes into the current line,
// the signs, the memory keys, DEL and AC, and the keys' shortcuts typed on a
// shown result.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>

#include "widgets/buttongroupbox.h"

namespace {

struct KeyCase {
    const char *name;
    bool basic;              // keys of the basic keypad (buttonGroup8)
    std::vector<int> keys;   // ids clicked in turn on an empty Graphic line
    const char *text;        // the line afterwards
    int cursor;              // the cursor afterwards (-1: at the end)
};

class Keys : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, WriteIntoTheLine)
{
    const KeyCase &c = GetParam();
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    ButtonGroupBox *keypad = c.basic ? w.buttonGroup8 : w.buttonGroup5;
    for (int id : c.keys) {
        QAbstractButton *key = keypad->find(id);
        ASSERT_NE(key, nullptr) << id;
        if (key->isVisible())
            QTest::mouseClick(key, Qt::LeftButton);
        else
            key->click();
    }
    EXPECT_EQ(line->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(line->cursorPosition(), c.cursor < 0 ? line->text().size() : c.cursor);
}

const KeyCase keyCases[] = {
    {"digits_and_plus", false, {25, 38, 26}, "1 + 2", -1},
    {"leading_minus_is_a_sign", false, {28, 25}, "-1", -1},
    {"exponent_sign", false, {25, 37, 35, 36, 28, 27}, "1.0e-3", -1},
    {"minus_after_operator", false, {25, 18, 28, 26}, "1 * -2", -1},
    {"sine_in_brackets", false, {32}, "sin()", 4},
    {"logarithm_in_brackets", false, {34, 25}, "log(1)", 5},
    {"brackets", false, {2, 25}, "(1)", 2},
    {"square_and_inverse", false, {16, 33, 14, 13}, "5^2^-1!", -1},
    {"root", false, {23, 15}, "√4", -1},
    {"assignment_and_comma", false, {25, 3, 26, 4, 27}, "1 = 2, 3", -1},
    {"division", false, {5, 8, 6}, "7 / 8", -1},
    {"basic_operators", true, {14, 23, 15, 11, 16, 5, 2}, "1 + 2 * 3 / 7", -1},
    {"basic_leading_minus", true, {17, 20}, "-0", -1},
    {"basic_brackets_and_root", true, {6, 12, 8}, "(√4)", 3},
    {"basic_point_and_exponent", true, {9, 22, 10, 21, 17, 3}, "5.6e-8", -1},
};

INSTANTIATE_TEST_SUITE_P(Table, Keys, ::testing::ValuesIn(keyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, TrigonometricKeysTakeInvAndHyp)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    w.checkBox1->setChecked(true);
    w.checkBox2->setChecked(true);
    w.buttonGroup5->find(22)->click();
    EXPECT_EQ(line->text(), "acosh()");
    EXPECT_FALSE(w.checkBox1->isChecked());
    EXPECT_FALSE(w.checkBox2->isChecked());
}

TEST_F(WindowTest, SquareKeyWritesTwoInBinary)
{
    MainUI &w = open();
    w.radioButton4->click();  // Bin
    QLineEdit *line = lineOf(MainUI::graphicTab);
    w.buttonGroup5->find(25)->click();
    w.buttonGroup5->find(33)->click();
    EXPECT_EQ(line->text(), "1^10");
}

// An operator on a shown result continues from it; a digit starts afresh;
// EXE and DEL on a result only clear or do nothing.
TEST_F(WindowTest, KeysOnAShownResult)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "6*7");
    w.buttonGroup5->find(38)->click();
    EXPECT_EQ(line->text(), "42. + ");
    w.pushButton4->click();  // AC
    EXPECT_TRUE(line->text().isEmpty());

    enter(MainUI::graphicTab, "6*7");
    w.pushButton3->click();  // DEL leaves a result alone
    EXPECT_EQ(line->text(), "42.");
    w.buttonGroup5->find(40)->click();  // EXE only clears it
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_EQ(w.histories[0].entries.size(), 2u);

    enter(MainUI::graphicTab, "6*7");
    w.buttonGroup5->find(6)->click();
    EXPECT_EQ(line->text(), "8");
    w.pushButton3->click();
    EXPECT_TRUE(line->text().isEmpty());
}

// Typed fast on a shown result: the first character is a keypad key's
// shortcut, and the characters after it must not overtake it.
TEST_F(WindowTest, TypedShortcutKeyKeepsItsPlace)
{
    open();
    QLineEdit *line = enter(MainUI::graphicTab, "1");
    type(line, "23*2");
    EXPECT_EQ(line->text(), "23*2");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), "46.");
}

// A calculation typed on a shown result is taken as typed: its opening
// bracket must not come from the "( )" key, which adds the closing half that
// the user then types again.
TEST_F(WindowTest, TypedLineAfterAResultKeepsItsBrackets)
{
    open();
    for (const int tab : {MainUI::graphicTab, MainUI::spreadsheetTab}) {
        for (const char *typed : {"(1+2)*3", "((1))", "-(2)"}) {
            QLineEdit *line = enter(tab, "1");
            ASSERT_EQ(line->text().toStdString(), "1.");
            type(line, QLatin1String(typed));
            EXPECT_EQ(line->text().toStdString(), typed) << "tab " << tab;
            QTest::keyClick(line, Qt::Key_Return);
        }
    }
    // "(" comes with Shift held on most keyboards.
    QLineEdit *line = enter(MainUI::spreadsheetTab, "1");
    QTest::keyClick(line, '(', Qt::ShiftModifier);
    type(line, "2+3)*4");
    EXPECT_EQ(line->text(), "(2+3)*4");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), "20.");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, MemoryKeys)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "6*7");
    w.buttonGroup5->find(31)->click();  // M+
    EXPECT_EQ(line->text(), "42.");      // the result stays
    EXPECT_EQ(w.textLabel1_1->text(), "M");
    EXPECT_EQ(w.textLabel7_1->text(), "M");
    EXPECT_TRUE(w.buttonGroup5->find(11)->isEnabled());
    w.buttonGroup5->find(31)->click();
    enter(MainUI::graphicTab, "4");
    w.buttonGroup5->find(21)->click();  // M-
    w.pushButton4->click();
    w.buttonGroup5->find(11)->click();  // MR
    EXPECT_EQ(line->text(), "80.");
    w.buttonGroup5->find(1)->click();   // MC
    EXPECT_TRUE(w.textLabel1_1->text().isEmpty());
    EXPECT_FALSE(w.buttonGroup5->find(1)->isEnabled());
    EXPECT_FALSE(w.buttonGroup5->find(11)->isEnabled());
    EXPECT_FALSE(w.buttonGroup8->find(7)->isEnabled());
}

// M+ or M- pressed while an error is shown keeps what the memory held: an
// error is no number to add, and the stored value must not be lost to it.
TEST_F(WindowTest, MemoryKeysOnAnErrorKeepTheMemory)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "6*7");
    QTest::mouseClick(w.pushButton1_4, Qt::LeftButton);  // M+
    for (QPushButton *key : {w.pushButton1_4, w.pushButton1_3}) {  // M+, M-
        enter(MainUI::graphicTab, "1+*");
        ASSERT_TRUE(line->text().startsWith("ERROR"));
        QTest::mouseClick(key, Qt::LeftButton);
        EXPECT_EQ(w.textLabel1_1->text(), "M");
        QTest::keyClick(line, Qt::Key_Return);                   // empties the line
        QTest::mouseClick(w.pushButton1_2, Qt::LeftButton);      // MR
        EXPECT_EQ(line->text(), "42.");
        line->clear();
    }
}

}  // namespace

namespace {

struct ModeCase {
    const char *name;
    int base;
    bool rpn;
    std::vector<int> enabled, disabled;  // main keypad ids
    bool angles;                         // the angle buttons and Alpha
};

class ModeKeys : public WindowTest, public ::testing::WithParamInterface<ModeCase> {};

// The keys that fit the base and the notation, and only those, are enabled.
TEST_P(ModeKeys, FitTheMode)
{
    const ModeCase &c = GetParam();
    MainUI &w = open();
    w.toolsReverse_Polish_NotationAction->setChecked(c.rpn);
    w.slotRPN(true);
    w.buttonGroup2->find(c.base)->click();
    for (int id : c.enabled)
        EXPECT_TRUE(w.buttonGroup5->find(id)->isEnabled()) << id;
    for (int id : c.disabled)
        EXPECT_FALSE(w.buttonGroup5->find(id)->isEnabled()) << id;
    EXPECT_EQ(w.buttonGroup3->isEnabled(), c.angles);
    EXPECT_EQ(w.pushButton2->isEnabled(), c.angles);
}

const ModeCase modeCases[] = {
    {"hexadecimal", 0, false, {9, 10, 19, 20, 29, 30, 5, 6, 7, 26, 35}, {12, 22, 32, 36, 37}, false},
    {"decimal", 1, false, {5, 6, 7, 12, 36, 37, 2, 3, 4, 14, 33}, {9, 10, 29, 30}, true},
    {"octal", 2, false, {5, 15, 26}, {6, 7, 9, 36}, false},
    {"binary", 3, false, {25, 35, 33}, {26, 27, 15, 16, 17, 5, 6, 7}, false},
    {"decimal_rpn", 1, true, {12, 37}, {2, 3, 4, 14, 33}, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ModeKeys, ::testing::ValuesIn(modeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The captions' colours: red for the mode keys, DEL and AC, blue for the
// memory keys and digits, magenta for the functions, dark red for the
// statistics keys, green for the integer operators; the basic keypad keeps
// the style's colour. Each run of keys is checked at its ends.
TEST_F(WindowTest, KeyCaptionsCarryTheirColours)
{
    const QColor red(255, 0, 0), blue(0, 0, 255), magenta(255, 0, 255), darkRed(170, 0, 0), green(0, 85, 0);
    MainUI &w = open();
    const QColor plain = QApplication::palette(w.pushButton4_5).color(QPalette::Active, QPalette::ButtonText);
    const struct {
        const char *key;
        QColor colour;
    } rows[] = {
        {"pushButton1", red},         {"pushButton6", red},          {"pushButton1_40", red},
        {"pushButton1_1", blue},      {"pushButton1_4", blue},       {"pushButton1_17", blue},
        {"pushButton1_28", blue},     {"pushButton1_36", blue},      {"pushButton2_1", blue},
        {"pushButton2_4", blue},      {"pushButton1_5", magenta},    {"pushButton1_16", magenta},
        {"pushButton2_5", magenta},   {"pushButton2_16", magenta},   {"pushButton1_29", darkRed},
        {"pushButton1_32", darkRed},  {"pushButton2_41", darkRed},   {"pushButton2_64", darkRed},
        {"pushButton1_33", green},    {"pushButton1_35", green},     {"pushButton1_37", green},
        {"pushButton1_39", green},    {"pushButton2_33", green},     {"pushButton2_40", green},
        {"pushButton4_5", plain},     {"pushButton4_1", plain},
    };
    for (const auto &row : rows) {
        const QPushButton *key = w.findChild<QPushButton *>(QLatin1String(row.key));
        ASSERT_NE(key, nullptr) << row.key;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(key->palette().color(group, QPalette::ButtonText), row.colour) << row.key << " " << group;
    }
}

// A shown result is written again in the new base.
TEST_F(WindowTest, BaseChangeRewritesTheShownResult)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "255");
    w.radioButton1->click();
    EXPECT_EQ(line->text(), "FF");
    w.viewOctalAction->trigger();
    EXPECT_EQ(line->text(), "377");
    EXPECT_EQ(w.buttonGroup2->selectedId(), 2);
    w.pushButton4->click();
    w.radioButton2->click();  // typing: nothing to rewrite
    EXPECT_TRUE(line->text().isEmpty());
}

}  // namespace
