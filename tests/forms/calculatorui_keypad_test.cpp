// The panel and the keypads of the main window form: every key's place, id,
// caption, picture and shortcut, the initial states, the group semantics
// (exclusive or not, nested history group, SD/LR switch), and the keyboard
// shortcuts of each keypad page as a user presses them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <map>
#include <memory>
#include <vector>

#include "forms/calculatorui.h"
#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

namespace {

// One expected key: its object name, its caption, an index for CalculatorUI::loadFormImage, and a
// shortcut string parsed by QKeySequence.
struct Key {
  const char *name;
  const char *caption;   // nullptr: none
  int image;             // -1: none
  const char *shortcut;  // nullptr: none
};

// buttonGroup5, row by row as seen.
const Key mainKeypad[] = {
    {"pushButton1_1", "MC", -1, "F5"},        {"pushButton1_5", "( )", -1, "("},
    {"pushButton1_9", "=", -1, "="},          {"pushButton1_13", nullptr, 9, nullptr},
    {"pushButton1_17", "7", -1, "7"},         {"pushButton1_21", "8", -1, "8"},
    {"pushButton1_25", "9", -1, "9"},         {"pushButton1_29", "/", -1, "/"},
    {"pushButton1_33", "A", -1, "A"},         {"pushButton1_37", "B", -1, "B"},
    {"pushButton1_2", "MR", -1, "F6"},        {"pushButton1_6", "tan", -1, nullptr},
    {"pushButton1_10", nullptr, 12, "!"},     {"pushButton1_14", nullptr, 8, nullptr},
    {"pushButton1_18", "4", -1, "4"},         {"pushButton1_22", "5", -1, "5"},
    {"pushButton1_26", "6", -1, "6"},         {"pushButton1_30", "*", -1, "*"},
    {"pushButton1_34", "C", -1, "C"},         {"pushButton1_38", "D", -1, "D"},
    {"pushButton1_3", "M-", -1, "F7"},        {"pushButton1_7", "cos", -1, nullptr},
    {"pushButton1_11", nullptr, 10, "Alt+S"}, {"pushButton1_15", "ln", -1, nullptr},
    {"pushButton1_19", "1", -1, "1"},         {"pushButton1_23", "2", -1, "2"},
    {"pushButton1_27", "3", -1, "3"},         {"pushButton1_31", "-", -1, "-"},
    {"pushButton1_35", "E", -1, "E"},         {"pushButton1_39", "F", -1, "F"},
    {"pushButton1_4", "M+", -1, "F8"},        {"pushButton1_8", "sin", -1, nullptr},
    {"pushButton1_12", nullptr, 11, nullptr}, {"pushButton1_16", "log", -1, nullptr},
    {"pushButton1_20", "0", -1, "0"},         {"pushButton1_24", "EXP", -1, nullptr},
    {"pushButton1_28", ".", -1, "."},         {"pushButton1_32", "+", -1, "+"},
    {"pushButton1_36", "Ans", -1, "F9"},      {"pushButton1_40", "EXE", -1, nullptr},
};

// buttonGroup6, row by row as seen.
const Key functionKeypad[] = {
    {"pushButton2_1", "° '", -1, "Alt+Q"},    {"pushButton2_5", "[ ]", -1, "["},
    {"pushButton2_9", nullptr, 16, "Alt+C"},  {"pushButton2_13", nullptr, 17, "Alt+D"},
    {"pushButton2_33", "xnor", -1, nullptr},  {"pushButton2_37", "<<", -1, "<"},
    {"pushButton2_2", "° ' \"", -1, "Alt+W"}, {"pushButton2_6", "atan2", -1, nullptr},
    {"pushButton2_10", nullptr, 13, "|"},     {"pushButton2_14", nullptr, 15, "Alt+P"},
    {"pushButton2_34", "xor", -1, nullptr},   {"pushButton2_38", ">>", -1, ">"},
    {"pushButton2_3", "d:c", -1, ":"},        {"pushButton2_7", "ran", -1, nullptr},
    {"pushButton2_11", nullptr, 20, nullptr}, {"pushButton2_15", nullptr, 14, "Alt+E"},
    {"pushButton2_35", "or", -1, nullptr},    {"pushButton2_39", "not", -1, nullptr},
    {"pushButton2_4", "a:b:c", -1, "Alt+R"},  {"pushButton2_8", "floor", -1, nullptr},
    {"pushButton2_12", nullptr, 18, "^"},     {"pushButton2_16", nullptr, 19, nullptr},
    {"pushButton2_36", "and", -1, nullptr},   {"pushButton2_40", "mod", -1, nullptr},
};

// buttonGroup6_1, row by row as seen.
const Key statisticsKeys[] = {
    {"pushButton2_41", "nPr", -1, nullptr},   {"pushButton2_44", "nCr", -1, nullptr},
    {"pushButton2_47", nullptr, 27, nullptr}, {"pushButton2_50", nullptr, 29, nullptr},
    {"pushButton2_42", nullptr, 28, nullptr}, {"pushButton2_45", nullptr, 26, nullptr},
    {"pushButton2_48", nullptr, 24, nullptr}, {"pushButton2_51", nullptr, 30, nullptr},
    {"pushButton2_43", nullptr, 25, nullptr}, {"pushButton2_46", nullptr, 22, nullptr},
    {"pushButton2_49", nullptr, 23, nullptr}, {"pushButton2_52", nullptr, 21, nullptr},
};

// buttonGroup6_2, row by row as seen.
const Key regressionKeys[] = {
    {"pushButton2_53", nullptr, 32, nullptr}, {"pushButton2_56", nullptr, 35, nullptr},
    {"pushButton2_59", nullptr, 31, nullptr}, {"pushButton2_62", nullptr, 33, nullptr},
    {"pushButton2_54", nullptr, 28, nullptr}, {"pushButton2_57", nullptr, 26, nullptr},
    {"pushButton2_60", nullptr, 24, nullptr}, {"pushButton2_63", nullptr, 30, nullptr},
    {"pushButton2_55", nullptr, 34, nullptr}, {"pushButton2_58", "α", -1, "Alt+A"},
    {"pushButton2_61", "β", -1, "Alt+B"},     {"pushButton2_64", "γ", -1, "Alt+G"},
};

// buttonGroup7, row by row as seen.
const Key letterKeypad[] = {
    {"pushButton1_2_2_2_4", nullptr, -1, nullptr},
    {"pushButton3_5", "A", -1, "A"},
    {"pushButton3_9", "B", -1, "B"},
    {"pushButton3_13", "C", -1, "C"},
    {"pushButton3_17", "D", -1, "D"},
    {"pushButton3_21", "E", -1, "E"},
    {"pushButton3_25", "F", -1, "F"},
    {"pushButton3_29", "G", -1, "G"},
    {"pushButton3_33", "H", -1, "H"},
    {"pushButton3_36", "I", -1, "I"},
    {"pushButton1_3_2_2_4", nullptr, -1, nullptr},
    {"pushButton3_6", "J", -1, "J"},
    {"pushButton3_10", "K", -1, "K"},
    {"pushButton3_14", "L", -1, "L"},
    {"pushButton3_18", "M", -1, "M"},
    {"pushButton3_22", "N", -1, "N"},
    {"pushButton3_26", "O", -1, "O"},
    {"pushButton3_30", "P", -1, "P"},
    {"pushButton3_34", "Q", -1, "Q"},
    {"pushButton3_37", "R", -1, "R"},
    {"pushButton1_4_2_2_4", nullptr, -1, nullptr},
    {"pushButton3_7", "S", -1, "S"},
    {"pushButton3_11", "T", -1, "T"},
    {"pushButton3_15", "U", -1, "U"},
    {"pushButton3_19", "V", -1, "V"},
    {"pushButton3_23", "W", -1, "W"},
    {"pushButton3_27", "X", -1, "X"},
    {"pushButton3_31", "Y", -1, "Y"},
    {"pushButton3_35", "Z", -1, "Z"},
    {"pushButton3_38", "SPACE", -1, "Space"},
    {"pushButton1_5_2_2_4", nullptr, -1, nullptr},
    {"pushButton1_4_6_4_2", nullptr, -1, nullptr},
    {"pushButton1_4_7_4_2", nullptr, -1, nullptr},
    {"pushButton1_4_8_4_2", nullptr, -1, nullptr},
    {"pushButton1_4_9_4_2", nullptr, -1, nullptr},
    {"pushButton1_4_10_4_2", nullptr, -1, nullptr},
    {"pushButton1_4_11_4_2", nullptr, -1, nullptr},
    {"pushButton1_5_6_4_2", nullptr, -1, nullptr},
    {"pushButton1_5_7_4_3", nullptr, -1, nullptr},
    {"pushButton1_5_7_4_2_2", nullptr, -1, nullptr},
};

// buttonGroup8, row by row as seen.
const Key basicKeypad[] = {
    {"pushButton4_1", "MC", -1, "F5"},      {"pushButton4_5", "7", -1, "7"},
    {"pushButton4_9", "8", -1, "8"},        {"pushButton4_13", "9", -1, "9"},
    {"pushButton4_17", "/", -1, "/"},       {"pushButton4_21", "( )", -1, "("},
    {"pushButton4_2", "MR", -1, "F6"},      {"pushButton4_6", "4", -1, "4"},
    {"pushButton4_10", "5", -1, "5"},       {"pushButton4_14", "6", -1, "6"},
    {"pushButton4_18", "*", -1, "*"},       {"pushButton4_22", nullptr, 10, "Alt+S"},
    {"pushButton4_3", "M-", -1, "F7"},      {"pushButton4_7", "1", -1, "1"},
    {"pushButton4_11", "2", -1, "2"},       {"pushButton4_15", "3", -1, "3"},
    {"pushButton4_19", "-", -1, "-"},       {"pushButton4_23", nullptr, 8, nullptr},
    {"pushButton4_4", "M+", -1, "F8"},      {"pushButton4_8", "0", -1, "0"},
    {"pushButton4_12", "EXP", -1, nullptr}, {"pushButton4_16", ".", -1, "."},
    {"pushButton4_20", "+", -1, "+"},       {"pushButton4_24", "EXE", -1, nullptr},
};
// Keys lie row by row, with count = rows × keysPerRow. gridColumns skips grid columns left empty
// between key blocks. For example, the main keypad uses 0, 2…4 and 6…11. columnSlots gives each
// key column its id offset within a row.
struct Pad {
  const char *group;
  const Key *keys;
  int count;
  int keysPerRow;
  std::vector<int> gridColumns;  // grid column of each key column
  std::vector<int> columnSlots;  // id within the row of each key column
  int idsPerRow;
};

// Ids follow the key's place: the slot of its column plus ten (six on the
// basic keypad, four on the statistics pages) per row.
const Pad pads[] = {
    {"buttonGroup5",
     mainKeypad,
     40,
     10,
     {0, 2, 3, 4, 6, 7, 8, 9, 10, 11},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     10},
    {"buttonGroup6", functionKeypad, 24, 6, {0, 2, 3, 4, 6, 7}, {1, 2, 3, 4, 9, 10}, 10},
    {"buttonGroup6_1", statisticsKeys, 12, 4, {0, 1, 2, 3}, {1, 2, 3, 4}, 4},
    {"buttonGroup6_2", regressionKeys, 12, 4, {0, 1, 2, 3}, {1, 2, 3, 4}, 4},
    {"buttonGroup7",
     letterKeypad,
     40,
     10,
     {0, 2, 3, 4, 6, 7, 8, 9, 10, 11},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     10},
    {"buttonGroup8", basicKeypad, 24, 6, {0, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 6},
};

// Both sides are converted to ARGB32, so icons compare pixel by pixel whatever format each pixmap
// is stored in.
QImage pixels(const QPixmap &p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

class KeypadTest : public ::testing::Test {
 protected:
  void SetUp() override { form = std::make_unique<CalculatorUI>(); }
  // The object name is searched among all descendants of the form. The result is nullptr when no
  // child of that name has the requested type.
  template <class T = QWidget>
  T *find(const char *name) const {
    return form->findChild<T *>(QString::fromLatin1(name));
  }
  // Shows the window, active, so that shortcuts reach it.
  void showActive() {
    // Shortcuts are dispatched only to the active window, so the test waits until the window
    // system reports it active. The ASSERT here returns from this helper only.
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  std::unique_ptr<CalculatorUI> form;
};

TEST_F(KeypadTest, KeysByPage) {
  for (const Pad &pad : pads) {
    SCOPED_TRACE(pad.group);
    ButtonGroupBox *group = find<ButtonGroupBox>(pad.group);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->count(), pad.count);
    // The first QGridLayout under the group is taken as the keypad's grid.
    auto *grid = qobject_cast<QGridLayout *>(group->findChild<QGridLayout *>());
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < pad.count; ++i) {
      const Key &k = pad.keys[i];
      SCOPED_TRACE(k.name);
      // For example, pushButton1_10 is index 12 of the main keypad, giving row 1, column 2. That
      // is grid column 3 and id 10·1 + 3 = 13. On the function keypad, pushButton2_34 is index 10,
      // at row 1 and column 4. That is grid column 6 and id 10 + 9 = 19.
      const int row = i / pad.keysPerRow, column = i % pad.keysPerRow;
      QPushButton *key = find<QPushButton>(k.name);
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->parentWidget(), group);
      int r = -1, c = -1, rs = 0, cs = 0;
      grid->getItemPosition(grid->indexOf(key), &r, &c, &rs, &cs);
      EXPECT_EQ(r, row);
      EXPECT_EQ(c, pad.gridColumns[column]);
      // A span product of 1 means the key fills exactly one grid cell.
      EXPECT_EQ(rs * cs, 1);
      EXPECT_EQ(group->id(key), pad.idsPerRow * row + pad.columnSlots[column]);
      // Looking the id up again must return the same key, so no two keys of a group share an id.
      EXPECT_EQ(group->find(group->id(key)), key);
      // A nullptr caption or shortcut in the table means the key's text or key sequence must be
      // empty.
      EXPECT_EQ(key->text(), k.caption ? QString::fromUtf8(k.caption) : QString());
      EXPECT_EQ(key->shortcut(),
                k.shortcut ? QKeySequence(QString::fromLatin1(k.shortcut)) : QKeySequence());
      // A key with a picture must show exactly the form image of that index at the icon's size. A
      // key without one must carry no icon.
      if (k.image >= 0)
        EXPECT_EQ(pixels(key->icon().pixmap(key->iconSize())),
                  pixels(CalculatorUI::loadFormImage(k.image)));
      else
        EXPECT_TRUE(key->icon().isNull());
      // Every keypad key is fixed at 40×28, takes no focus, does not toggle and has no tooltip.
      EXPECT_EQ(key->minimumSize(), QSize(40, 28));
      EXPECT_EQ(key->maximumSize(), QSize(40, 28));
      EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
      EXPECT_FALSE(key->isCheckable());
      EXPECT_TRUE(key->toolTip().isEmpty());
    }
  }
}

TEST_F(KeypadTest, InitialStates) {
  // The memory keys, the hexadecimal digits of the main keypad and the blank
  // letter keys start disabled; the bold ones are the two EXE keys and the
  // basic keypad's inverse key.
  QSet<QString> disabled = {"pushButton1_1",  "pushButton1_2",  "pushButton1_3",  "pushButton1_4",
                            "pushButton1_33", "pushButton1_37", "pushButton1_34", "pushButton1_38",
                            "pushButton1_35", "pushButton1_39", "pushButton4_1",  "pushButton4_2",
                            "pushButton4_3",  "pushButton4_4"};
  // The loop bound of 40 is the letter keypad's length. Every caption-less letter key is added to
  // the disabled set.
  for (int i = 0; i < 40; ++i)
    if (!letterKeypad[i].caption) disabled << QLatin1String(letterKeypad[i].name);
  // There are 14 named keys plus 13 blank letter keys, so this fails if the letter table gains or
  // loses a blank.
  EXPECT_EQ(disabled.size(), 27);
  const QSet<QString> bold = {"pushButton1_40", "pushButton4_23", "pushButton4_24"};
  // All six keypads are checked against the two sets: a key is enabled exactly when it is not
  // listed as disabled, and bold exactly when it is listed as bold.
  for (const Pad &pad : pads)
    for (int i = 0; i < pad.count; ++i) {
      QPushButton *key = find<QPushButton>(pad.keys[i].name);
      EXPECT_EQ(key->isEnabled(), !disabled.contains(key->objectName())) << pad.keys[i].name;
      EXPECT_EQ(key->font().bold(), bold.contains(key->objectName())) << pad.keys[i].name;
    }
  // At start, Inv and Hyp are off, Dec and Deg are chosen (ids 1 and 0 in their groups), Shift and
  // Alpha are checkable but off, and SD is checked rather than LR.
  EXPECT_FALSE(form->checkBox1->isChecked());
  EXPECT_FALSE(form->checkBox2->isChecked());
  EXPECT_TRUE(form->radioButton2->isChecked());
  EXPECT_TRUE(form->radioButton5->isChecked());
  EXPECT_EQ(form->buttonGroup2->selectedId(), 1);
  EXPECT_EQ(form->buttonGroup3->selectedId(), 0);
  EXPECT_TRUE(form->pushButton1->isCheckable());
  EXPECT_FALSE(form->pushButton1->isChecked());
  EXPECT_TRUE(form->pushButton2->isCheckable());
  EXPECT_FALSE(form->pushButton2->isChecked());
  EXPECT_TRUE(form->pushButton5->isChecked());
  EXPECT_FALSE(form->pushButton6->isChecked());
}

TEST_F(KeypadTest, Groups) {
  struct Row {
    const char *group;
    bool exclusive, framed;
    int count;
  };
  // Only buttonGroup6_3, the SD/LR pair, is exclusive. Only the first three groups are framed, and
  // no group has a title.
  const Row rows[] = {
      {"buttonGroup1", false, true, 2},     {"buttonGroup2", false, true, 4},
      {"buttonGroup3", false, true, 3},     {"buttonGroup4", false, false, 2},
      {"buttonGroup10", false, false, 4},   {"buttonGroup11", false, false, 2},
      {"buttonGroup9", false, false, 2},    {"buttonGroup5", false, false, 40},
      {"buttonGroup6", false, false, 24},   {"buttonGroup6_1", false, false, 12},
      {"buttonGroup6_2", false, false, 12}, {"buttonGroup6_3", true, false, 2},
      {"buttonGroup7", false, false, 40},   {"buttonGroup8", false, false, 24},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.group);
    ButtonGroupBox *group = find<ButtonGroupBox>(row.group);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->isExclusive(), row.exclusive);
    EXPECT_EQ(group->frameShape() == QFrame::NoFrame, !row.framed);
    EXPECT_EQ(group->count(), row.count);
    EXPECT_TRUE(group->title().isEmpty());
  }
  // Panel ids: the mode numbers, and the history keys by place.
  const std::vector<std::pair<QAbstractButton *, int>> ids = {
      {form->checkBox1, 0},      {form->checkBox2, 1},      {form->radioButton1, 0},
      {form->radioButton4, 3},   {form->radioButton5, 0},   {form->radioButton7, 2},
      {form->pushButton1, 0},    {form->pushButton2, 1},    {form->pushButton10_1, 0},
      {form->pushButton10_2, 1}, {form->pushButton10_5, 2}, {form->pushButton10_6, 3},
      {form->pushButton11_1, 4}, {form->pushButton11_2, 5}, {form->pushButton3, 0},
      {form->pushButton4, 1},    {form->pushButton5, 0},    {form->pushButton6, 1},
  };
  // Each panel button's parent widget must be a ButtonGroupBox that gives it the listed id. The
  // history keys are numbered by place, 0…3 for pushButton10_x and 4, 5 for pushButton11_x.
  for (const auto &[button, id] : ids) {
    ButtonGroupBox *group = qobject_cast<ButtonGroupBox *>(button->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->id(button), id) << button->objectName().toStdString();
  }
  // pushButton11_1 has id 4 in its own group but no id in buttonGroup10, which encloses that
  // group. The nested up/down pair therefore belongs only to buttonGroup11.
  EXPECT_EQ(form->buttonGroup10->id(form->pushButton11_1), -1);
  // Keypad pages under the ids the controller raises.
  const char *pages[] = {"WStackPage12", "WStackPage13", "WStackPage16", "WStackPage17"};
  // The ids 0…3 passed to raiseWidget elsewhere in these tests select these four keypad pages in
  // this order.
  for (int id = 0; id < 4; ++id) EXPECT_EQ(form->widgetStack1->widget(id), find(pages[id]));
  // The statistics stack's page 0 is the SD page and page 1 is the LR page, which StatisticsSwitch
  // relies on.
  EXPECT_EQ(form->widgetStack6_1->widget(0), form->WStackPage14);
  EXPECT_EQ(form->widgetStack6_1->widget(1), form->WStackPage15);
  EXPECT_EQ(form->widgetStack1->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form->widgetStack6_1->focusPolicy(), Qt::NoFocus);
}

TEST_F(KeypadTest, PanelCaptionsAndShortcuts) {
  struct Row {
    QAbstractButton *button;
    const char *caption, *shortcut;
  };
  const Row rows[] = {
      {form->checkBox1, "Inv", ""},          {form->checkBox2, "Hyp", ""},
      {form->radioButton1, "Hex", "Alt+1"},  {form->radioButton2, "Dec", "Alt+2"},
      {form->radioButton3, "Oct", "Alt+3"},  {form->radioButton4, "Bin", "Alt+4"},
      {form->radioButton5, "Deg", "Alt+5"},  {form->radioButton6, "Rad", "Alt+6"},
      {form->radioButton7, "Grad", "Alt+7"}, {form->pushButton1, "Shift", "Alt+Z"},
      {form->pushButton2, "Alpha", "Alt+X"}, {form->pushButton3, "DEL", "Alt+N"},
      {form->pushButton4, "AC", "Alt+M"},    {form->pushButton5, "SD", "Alt+S"},
      {form->pushButton6, "LR", "Alt+L"},    {form->pushButton10_1, "", ""},
      {form->pushButton11_1, "", ""},        {form->pushButton10_6, "", ""},
  };
  // An empty shortcut string parses to an empty QKeySequence, so "" means the button has no
  // shortcut.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.button->objectName().toStdString());
    EXPECT_EQ(row.button->text(), QLatin1String(row.caption));
    EXPECT_EQ(row.button->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
    EXPECT_EQ(row.button->focusPolicy(), Qt::NoFocus);
  }
  // The six history arrows are fixed at 20×14 and show form images 2…7, in the order of their ids.
  const std::vector<std::pair<QPushButton *, int>> arrows = {
      {form->pushButton10_1, 2}, {form->pushButton10_2, 3}, {form->pushButton11_1, 4},
      {form->pushButton11_2, 5}, {form->pushButton10_5, 6}, {form->pushButton10_6, 7}};
  for (const auto &[key, image] : arrows) {
    EXPECT_EQ(key->minimumSize(), QSize(20, 14));
    EXPECT_EQ(key->maximumSize(), QSize(20, 14));
    EXPECT_EQ(pixels(key->icon().pixmap(key->iconSize())),
              pixels(CalculatorUI::loadFormImage(image)));
  }
}

// With any keypad page on show, no key sequence belongs to two visible
// buttons or to a button and a menu entry: it would be ambiguous and click
// nothing.
TEST_F(KeypadTest, NoAmbiguousShortcutOnAnyPage) {
  showActive();
  // This covers 6 tab pages × 4 keypad pages, with both statistics pages tried only on keypad page
  // 1, where that stack shows: 30 combinations.
  for (int tab = 0; tab < 6; ++tab) {
    for (int page = 0; page < 4; ++page) {
      for (int statistics = 0; statistics < (page == 1 ? 2 : 1); ++statistics) {
        SCOPED_TRACE(testing::Message() << "tab page " << tab << ", keypad page " << page
                                        << ", statistics page " << statistics);
        form->widgetStack10->raiseWidget(tab);
        form->widgetStack1->raiseWidget(page);
        form->widgetStack6_1->raiseWidget(statistics);
        std::map<QString, QString> owners;
        int visibleKeys = 0;
        // Sequences are compared by their text, and empty ones are skipped. A second owner fails
        // the check and names both owners. The message, owners[text] included, is only built on
        // failure, when the entry already exists.
        auto claim = [&](const QKeySequence &sequence, const QString &owner) {
          if (sequence.isEmpty()) return;
          const QString text = sequence.toString();
          EXPECT_EQ(owners.count(text), 0u) << text.toStdString() << " on "
                                            << owner.toStdString() << " and "
                                            << owners[text].toStdString();
          owners[text] = owner;
        };
        // Keys on hidden stack pages are not visible, so they are skipped. This is how the same
        // shortcut can sit on keys of different pages. Alt+S, for example, is on the main keypad,
        // the basic keypad and SD.
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
          if (!button->isVisible()) continue;
          ++visibleKeys;
          claim(button->shortcut(), button->objectName());
        }
        // A QShortcut counts only while its parent widget shows and it is enabled.
        for (QShortcut *shortcut : form->findChildren<QShortcut *>())
          if (shortcut->parentWidget()->isVisible() && shortcut->isEnabled())
            claim(shortcut->key(), shortcut->objectName());
        // Actions attached to any visible widget are claimed, except those of the menu bar.
        for (QWidget *w : form->findChildren<QWidget *>())
          if (w->isVisible() && !qobject_cast<QMenuBar *>(w))
            for (QAction *action : w->actions()) claim(action->shortcut(), action->objectName());
        // The form's own actions count once they are attached to at least one widget.
        for (QAction *action :
             form->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
          if (!action->associatedWidgets().isEmpty()) claim(action->shortcut(), action->objectName());
        // More than 20 visible buttons guards against the check passing only because nothing is
        // shown.
        EXPECT_GT(visibleKeys, 20);
      }
    }
  }
}

// One key press: the keypad page and statistics page to raise, the key and its modifiers, and the
// group expected to report the click with its id.
struct Press {
  int page;
  int statistics;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char *group;
  int id;  // -1: no key of any keypad answers
};

TEST_F(KeypadTest, ShortcutsReachTheKeyOnShow) {
  // Alt+S reaches a different key depending on the page. On page 0 it is main keypad id 23. On
  // page 1, which has no Alt+S key, it is SD (id 0). On page 3 it is basic keypad id 12. Disabled
  // keys and keys on a hidden statistics page must reach no group.
  const Press presses[] = {
      {0, 0, Qt::Key_S, Qt::AltModifier, "buttonGroup5", 23},
      {1, 0, Qt::Key_S, Qt::AltModifier, "buttonGroup6_3", 0},
      {3, 0, Qt::Key_S, Qt::AltModifier, "buttonGroup8", 12},
      {0, 0, Qt::Key_7, Qt::NoModifier, "buttonGroup5", 5},
      {3, 0, Qt::Key_7, Qt::NoModifier, "buttonGroup8", 2},
      {2, 0, Qt::Key_G, Qt::NoModifier, "buttonGroup7", 8},
      {2, 0, Qt::Key_A, Qt::NoModifier, "buttonGroup7", 2},
      {0, 0, Qt::Key_A, Qt::NoModifier, "buttonGroup5", -1},   // hexadecimal digit, disabled
      {0, 0, Qt::Key_F5, Qt::NoModifier, "buttonGroup5", -1},  // memory key, disabled
      {0, 0, Qt::Key_F9, Qt::NoModifier, "buttonGroup5", 39},
      {1, 0, Qt::Key_Bar, Qt::NoModifier, "buttonGroup6", 13},
      {1, 0, Qt::Key_Q, Qt::AltModifier, "buttonGroup6", 1},
      {1, 1, Qt::Key_A, Qt::AltModifier, "buttonGroup6_2", 10},
      {1, 0, Qt::Key_A, Qt::AltModifier, "buttonGroup6_2", -1},  // regression keys hidden
      {1, 0, Qt::Key_L, Qt::AltModifier, "buttonGroup6_3", 1},
      {0, 0, Qt::Key_3, Qt::AltModifier, "buttonGroup2", 2},
      {2, 0, Qt::Key_7, Qt::AltModifier, "buttonGroup3", 2},
      {0, 0, Qt::Key_Z, Qt::AltModifier, "buttonGroup4", 0},
      {0, 0, Qt::Key_N, Qt::AltModifier, "buttonGroup9", 0},
      {3, 0, Qt::Key_M, Qt::AltModifier, "buttonGroup9", 1},
  };
  showActive();
  for (const Press &p : presses) {
    SCOPED_TRACE(testing::Message() << "page " << p.page << " key "
                                    << QKeySequence(p.key | p.modifiers).toString().toStdString());
    form->widgetStack1->raiseWidget(p.page);
    form->widgetStack6_1->raiseWidget(p.statistics);
    ButtonGroupBox *group = find<ButtonGroupBox>(p.group);
    // The expected group's spy checks the click. The spies on every group, panel groups included,
    // prove that a press with id -1 clicks nothing anywhere.
    QSignalSpy spy(group, &ButtonGroupBox::clicked);
    std::vector<std::unique_ptr<QSignalSpy>> keypads;
    for (ButtonGroupBox *g : form->findChildren<ButtonGroupBox *>())
      keypads.push_back(std::make_unique<QSignalSpy>(g, &ButtonGroupBox::clicked));
    QTest::keyClick(form.get(), static_cast<Qt::Key>(p.key), p.modifiers);
    if (p.id >= 0) {
      // The click may arrive only once events are processed, so the test waits up to a second for
      // it. Then there must be exactly one click, carrying the expected id.
      ASSERT_TRUE(spy.count() > 0 || spy.wait(1000));
      EXPECT_EQ(spy.count(), 1);
      EXPECT_EQ(spy.at(0).at(0).toInt(), p.id);
    } else {
      // A missing click cannot be waited for, so 250 ms of event processing pass before every spy
      // must still be empty.
      QTest::qWait(250);
      for (const auto &s : keypads) EXPECT_EQ(s->count(), 0);
    }
    // Pending events are processed for 20 ms before the next press raises other pages.
    QTest::qWait(20);
  }
}

TEST_F(KeypadTest, Clicks) {
  showActive();
  struct Click {
    int page;
    QPushButton *key;
    ButtonGroupBox *group;
    int id;
  };
  form->widgetStack1->raiseWidget(2);
  QSignalSpy letters(form->buttonGroup7, &ButtonGroupBox::clicked);
  // The G key is letter keypad index 7, at row 0 and column 7, so its id is 8.
  QTest::mouseClick(form->pushButton3_29, Qt::LeftButton);  // "G"
  ASSERT_EQ(letters.count(), 1);
  EXPECT_EQ(letters.at(0).at(0).toInt(), 8);
  // Blank letter keys are disabled, so a click on one adds no signal.
  QTest::mouseClick(find<QPushButton>("pushButton1_4_6_4_2"), Qt::LeftButton);  // blank
  EXPECT_EQ(letters.count(), 1);

  QSignalSpy bases(form->buttonGroup2, &ButtonGroupBox::clicked);
  // The base group is not exclusive, yet clicking Bin (id 3) unchecks Dec. Radio buttons are
  // exclusive among siblings with the same parent.
  QTest::mouseClick(form->radioButton4, Qt::LeftButton);
  ASSERT_EQ(bases.count(), 1);
  EXPECT_EQ(bases.at(0).at(0).toInt(), 3);
  EXPECT_TRUE(form->radioButton4->isChecked());
  EXPECT_FALSE(form->radioButton2->isChecked());
  QSignalSpy angles(form->buttonGroup3, &ButtonGroupBox::clicked);
  QTest::mouseClick(form->radioButton7, Qt::LeftButton);
  ASSERT_EQ(angles.count(), 1);
  EXPECT_EQ(angles.at(0).at(0).toInt(), 2);
  // Choosing Grad in the angle group leaves the base group's choice alone, because the two sets of
  // radio buttons have different parents.
  EXPECT_TRUE(form->radioButton4->isChecked());  // the other group keeps its choice

  // Inv and Hyp, Shift and Alpha check independently.
  QTest::mouseClick(form->checkBox1, Qt::LeftButton);
  QTest::mouseClick(form->checkBox2, Qt::LeftButton);
  EXPECT_TRUE(form->checkBox1->isChecked());
  EXPECT_TRUE(form->checkBox2->isChecked());
  // Shift and Alpha are checkable push buttons in a non-exclusive group, so each toggles on its
  // own click only.
  QTest::mouseClick(form->pushButton1, Qt::LeftButton);
  QTest::mouseClick(form->pushButton2, Qt::LeftButton);
  EXPECT_TRUE(form->pushButton1->isChecked());
  EXPECT_TRUE(form->pushButton2->isChecked());
  QTest::mouseClick(form->pushButton1, Qt::LeftButton);
  EXPECT_FALSE(form->pushButton1->isChecked());
  EXPECT_TRUE(form->pushButton2->isChecked());

  // Up and down answer through their own group.
  QSignalSpy history(form->buttonGroup10, &ButtonGroupBox::clicked);
  QSignalSpy upDown(form->buttonGroup11, &ButtonGroupBox::clicked);
  QTest::mouseClick(form->pushButton11_1, Qt::LeftButton);
  QTest::mouseClick(form->pushButton11_2, Qt::LeftButton);
  QTest::mouseClick(form->pushButton10_6, Qt::LeftButton);
  ASSERT_EQ(upDown.count(), 2);
  EXPECT_EQ(upDown.at(0).at(0).toInt(), 4);
  EXPECT_EQ(upDown.at(1).at(0).toInt(), 5);
  ASSERT_EQ(history.count(), 1);
  EXPECT_EQ(history.at(0).at(0).toInt(), 3);
}

// Shift and Alpha each have their place in their row, Shift first: a click
// where Shift is shown presses Shift, and Alpha is not laid over it.
TEST_F(KeypadTest, ShiftAndAlphaSideBySide) {
  showActive();
  QPushButton *shift = form->pushButton1, *alpha = form->pushButton2;
  EXPECT_EQ(form->hboxLayout11->indexOf(shift), 0);
  EXPECT_EQ(form->hboxLayout11->indexOf(alpha), 1);
  EXPECT_EQ(shift->y(), alpha->y());
  EXPECT_LT(shift->geometry().right(), alpha->x());
  // The centre of Shift, mapped to form coordinates, must hit Shift itself, so no widget lies over
  // it. The click then goes through the window handle, as a real click does.
  const QPoint onShift = shift->mapTo(form.get(), shift->rect().center());
  EXPECT_EQ(form->childAt(onShift), shift);
  QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, onShift);
  EXPECT_TRUE(shift->isChecked());
  EXPECT_FALSE(alpha->isChecked());
}

TEST_F(KeypadTest, StatisticsSwitch) {
  showActive();
  // The statistics stack shows only on keypad page 1, and it starts on the SD page.
  form->widgetStack1->raiseWidget(1);
  EXPECT_EQ(form->widgetStack6_1->visibleWidget(), form->WStackPage14);
  QTest::mouseClick(form->pushButton6, Qt::LeftButton);
  EXPECT_EQ(form->widgetStack6_1->visibleWidget(), form->WStackPage15);
  EXPECT_TRUE(form->pushButton6->isChecked());
  EXPECT_FALSE(form->pushButton5->isChecked());
  // The pair is exclusive, so clicking the checked LR again keeps it checked and the page
  // unchanged. Clicking SD switches both back.
  QTest::mouseClick(form->pushButton6, Qt::LeftButton);
  EXPECT_TRUE(form->pushButton6->isChecked());
  EXPECT_EQ(form->widgetStack6_1->visibleWidget(), form->WStackPage15);
  QTest::mouseClick(form->pushButton5, Qt::LeftButton);
  EXPECT_EQ(form->widgetStack6_1->visibleWidget(), form->WStackPage14);
  EXPECT_TRUE(form->pushButton5->isChecked());
  EXPECT_FALSE(form->pushButton6->isChecked());
}

TEST_F(KeypadTest, KeysKeepTheirSizeWithTheWindow) {
  // The window is tried from larger to smaller sizes. On every keypad page, each key that shows
  // must stay 40×28, whatever room the layout has.
  for (QSize size : {QSize(576, 564), QSize(1100, 900), QSize(300, 300)}) {
    form->resize(size);
    form->show();
    for (int page = 0; page < 4; ++page) {
      form->widgetStack1->raiseWidget(page);
      // Events are processed after each raise, so the layout and visibility of the new page are in
      // place before sizes are read.
      QApplication::processEvents();
      for (const Pad &pad : pads)
        for (int i = 0; i < pad.count; ++i) {
          QWidget *key = find(pad.keys[i].name);
          if (key->isVisible()) {
            EXPECT_EQ(key->size(), QSize(40, 28)) << pad.keys[i].name;
          }
        }
    }
  }
}

}  // namespace
