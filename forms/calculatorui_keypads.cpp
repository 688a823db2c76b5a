// The keypad stack of the main window: the main, function, letter and basic
// keypads, and on the function keypad the SD/LR switch over the statistics
// and regression keys. Each key is a fixed 40 x 28 button inserted into its
// group with an explicit id, which the group's clicked(int) carries.

#include <QBoxLayout>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

#include "forms/calculatorui_tables.h"
#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

namespace {

enum KeyFlag : unsigned { KeyDisabled = 1, KeyBold = 2 };

struct KeyRow {
  QPushButton *Ui_CalculatorUI::*member;
  const char *name;
  int row, column, id;
  const char *caption;   // UTF-8; nullptr for a picture key or a blank key
  const char *shortcut;  // nullptr: none set; "": the empty sequence set
  int image;             // the form image shown as icon, or -1
  unsigned flags;
};

#define KEY(member, ...) {&Ui_CalculatorUI::member, #member, __VA_ARGS__}

// Every table lists its keys column by column, in the order they are created.

// Main keypad: memory keys, functions, digits, operators, hexadecimal digits.
const KeyRow mainKeys[] = {
    KEY(pushButton1_1, 0, 0, 1, "MC", "F5", -1, KeyDisabled),
    KEY(pushButton1_2, 1, 0, 11, "MR", "F6", -1, KeyDisabled),
    KEY(pushButton1_3, 2, 0, 21, "M-", "F7", -1, KeyDisabled),
    KEY(pushButton1_4, 3, 0, 31, "M+", "F8", -1, KeyDisabled),
    KEY(pushButton1_5, 0, 2, 2, "( )", "(", -1, 0),
    KEY(pushButton1_6, 1, 2, 12, "tan", "", -1, 0),
    KEY(pushButton1_7, 2, 2, 22, "cos", "", -1, 0),
    KEY(pushButton1_8, 3, 2, 32, "sin", "", -1, 0),
    KEY(pushButton1_9, 0, 3, 3, "=", "=", -1, 0),
    KEY(pushButton1_10, 1, 3, 13, nullptr, "!", 12, 0),
    KEY(pushButton1_11, 2, 3, 23, nullptr, "Alt+S", 10, 0),
    KEY(pushButton1_12, 3, 3, 33, nullptr, "", 11, 0),
    KEY(pushButton1_13, 0, 4, 4, nullptr, "", 9, 0),
    KEY(pushButton1_14, 1, 4, 14, nullptr, "", 8, 0),
    KEY(pushButton1_15, 2, 4, 24, "ln", "", -1, 0),
    KEY(pushButton1_16, 3, 4, 34, "log", "", -1, 0),
    KEY(pushButton1_17, 0, 6, 5, "7", "7", -1, 0),
    KEY(pushButton1_18, 1, 6, 15, "4", "4", -1, 0),
    KEY(pushButton1_19, 2, 6, 25, "1", "1", -1, 0),
    KEY(pushButton1_20, 3, 6, 35, "0", "0", -1, 0),
    KEY(pushButton1_21, 0, 7, 6, "8", "8", -1, 0),
    KEY(pushButton1_22, 1, 7, 16, "5", "5", -1, 0),
    KEY(pushButton1_23, 2, 7, 26, "2", "2", -1, 0),
    KEY(pushButton1_24, 3, 7, 36, "EXP", nullptr, -1, 0),
    KEY(pushButton1_25, 0, 8, 7, "9", "9", -1, 0),
    KEY(pushButton1_26, 1, 8, 17, "6", "6", -1, 0),
    KEY(pushButton1_27, 2, 8, 27, "3", "3", -1, 0),
    KEY(pushButton1_28, 3, 8, 37, ".", ".", -1, 0),
    KEY(pushButton1_29, 0, 9, 8, "/", "/", -1, 0),
    KEY(pushButton1_30, 1, 9, 18, "*", "*", -1, 0),
    KEY(pushButton1_31, 2, 9, 28, "-", "-", -1, 0),
    KEY(pushButton1_32, 3, 9, 38, "+", "+", -1, 0),
    KEY(pushButton1_33, 0, 10, 9, "A", "A", -1, KeyDisabled),
    KEY(pushButton1_34, 1, 10, 19, "C", "C", -1, KeyDisabled),
    KEY(pushButton1_35, 2, 10, 29, "E", "E", -1, KeyDisabled),
    KEY(pushButton1_36, 3, 10, 39, "Ans", "F9", -1, 0),
    KEY(pushButton1_37, 0, 11, 10, "B", "B", -1, KeyDisabled),
    KEY(pushButton1_38, 1, 11, 20, "D", "D", -1, KeyDisabled),
    KEY(pushButton1_39, 2, 11, 30, "F", "F", -1, KeyDisabled),
    KEY(pushButton1_40, 3, 11, 40, "EXE", nullptr, -1, KeyBold),
};

// Function keypad, in three runs: the statistics stack is created after the
// first run and the SD/LR switch after the second.
const KeyRow functionKeys[] = {
    KEY(pushButton2_1, 0, 0, 1, "° '", "Alt+Q", -1, 0),
    KEY(pushButton2_2, 1, 0, 11, "° ' \"", "Alt+W", -1, 0),
    KEY(pushButton2_3, 2, 0, 21, "d:c", ":", -1, 0),
    KEY(pushButton2_4, 3, 0, 31, "a:b:c", "Alt+R", -1, 0),
    KEY(pushButton2_5, 0, 2, 2, "[ ]", "[", -1, 0),
    KEY(pushButton2_6, 1, 2, 12, "atan2", nullptr, -1, 0),
    KEY(pushButton2_7, 2, 2, 22, "ran", nullptr, -1, 0),
    KEY(pushButton2_8, 3, 2, 32, "floor", nullptr, -1, 0),
};
const KeyRow functionKeys2[] = {
    KEY(pushButton2_9, 0, 3, 3, nullptr, "Alt+C", 16, 0),
    KEY(pushButton2_10, 1, 3, 13, nullptr, "|", 13, 0),
    KEY(pushButton2_11, 2, 3, 23, nullptr, nullptr, 20, 0),
    KEY(pushButton2_12, 3, 3, 33, nullptr, "^", 18, 0),
    KEY(pushButton2_13, 0, 4, 4, nullptr, "Alt+D", 17, 0),
    KEY(pushButton2_14, 1, 4, 14, nullptr, "Alt+P", 15, 0),
    KEY(pushButton2_15, 2, 4, 24, nullptr, "Alt+E", 14, 0),
    KEY(pushButton2_16, 3, 4, 34, nullptr, nullptr, 19, 0),
    KEY(pushButton2_33, 0, 6, 9, "xnor", nullptr, -1, 0),
    KEY(pushButton2_34, 1, 6, 19, "xor", nullptr, -1, 0),
    KEY(pushButton2_35, 2, 6, 29, "or", nullptr, -1, 0),
    KEY(pushButton2_36, 3, 6, 39, "and", nullptr, -1, 0),
    KEY(pushButton2_37, 0, 7, 10, "<<", "<", -1, 0),
};
const KeyRow functionKeys3[] = {
    KEY(pushButton2_38, 1, 7, 20, ">>", ">", -1, 0),
    KEY(pushButton2_39, 2, 7, 30, "not", nullptr, -1, 0),
    KEY(pushButton2_40, 3, 7, 40, "mod", nullptr, -1, 0),
};

// Statistics keys (SD).
const KeyRow statisticsKeys[] = {
    KEY(pushButton2_41, 0, 0, 1, "nPr", nullptr, -1, 0),
    KEY(pushButton2_42, 1, 0, 5, nullptr, nullptr, 28, 0),
    KEY(pushButton2_43, 2, 0, 9, nullptr, nullptr, 25, 0),
    KEY(pushButton2_44, 0, 1, 2, "nCr", nullptr, -1, 0),
    KEY(pushButton2_45, 1, 1, 6, nullptr, nullptr, 26, 0),
    KEY(pushButton2_46, 2, 1, 10, nullptr, nullptr, 22, 0),
    KEY(pushButton2_47, 0, 2, 3, nullptr, nullptr, 27, 0),
    KEY(pushButton2_48, 1, 2, 7, nullptr, nullptr, 24, 0),
    KEY(pushButton2_49, 2, 2, 11, nullptr, nullptr, 23, 0),
    KEY(pushButton2_50, 0, 3, 4, nullptr, nullptr, 29, 0),
    KEY(pushButton2_51, 1, 3, 8, nullptr, nullptr, 30, 0),
    KEY(pushButton2_52, 2, 3, 12, nullptr, nullptr, 21, 0),
};

// Regression keys (LR).
const KeyRow regressionKeys[] = {
    KEY(pushButton2_53, 0, 0, 1, nullptr, "", 32, 0),
    KEY(pushButton2_54, 1, 0, 5, nullptr, "", 28, 0),
    KEY(pushButton2_55, 2, 0, 9, nullptr, "", 34, 0),
    KEY(pushButton2_56, 0, 1, 2, nullptr, "", 35, 0),
    KEY(pushButton2_57, 1, 1, 6, nullptr, "", 26, 0),
    KEY(pushButton2_58, 2, 1, 10, "α", "Alt+A", -1, 0),
    KEY(pushButton2_59, 0, 2, 3, nullptr, "", 31, 0),
    KEY(pushButton2_60, 1, 2, 7, nullptr, "", 24, 0),
    KEY(pushButton2_61, 2, 2, 11, "β", "Alt+B", -1, 0),
    KEY(pushButton2_62, 0, 3, 4, nullptr, "", 33, 0),
    KEY(pushButton2_63, 1, 3, 8, nullptr, "", 30, 0),
    KEY(pushButton2_64, 2, 3, 12, "γ", "Alt+G", -1, 0),
};

// Letter keypad; its first column and last row are blank, disabled keys.
const KeyRow letterKeys[] = {
    KEY(pushButton1_2_2_2_4, 0, 0, 1, nullptr, "", -1, KeyDisabled),
    KEY(pushButton1_3_2_2_4, 1, 0, 11, nullptr, "", -1, KeyDisabled),
    KEY(pushButton1_4_2_2_4, 2, 0, 21, nullptr, "", -1, KeyDisabled),
    KEY(pushButton1_5_2_2_4, 3, 0, 31, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_5, 0, 2, 2, "A", "A", -1, 0),
    KEY(pushButton3_6, 1, 2, 12, "J", "J", -1, 0),
    KEY(pushButton3_7, 2, 2, 22, "S", "S", -1, 0),
    KEY(pushButton1_4_6_4_2, 3, 2, 32, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_9, 0, 3, 3, "B", "B", -1, 0),
    KEY(pushButton3_10, 1, 3, 13, "K", "K", -1, 0),
    KEY(pushButton3_11, 2, 3, 23, "T", "T", -1, 0),
    KEY(pushButton1_4_7_4_2, 3, 3, 33, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_13, 0, 4, 4, "C", "C", -1, 0),
    KEY(pushButton3_14, 1, 4, 14, "L", "L", -1, 0),
    KEY(pushButton3_15, 2, 4, 24, "U", "U", -1, 0),
    KEY(pushButton1_4_8_4_2, 3, 4, 34, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_17, 0, 6, 5, "D", "D", -1, 0),
    KEY(pushButton3_18, 1, 6, 15, "M", "M", -1, 0),
    KEY(pushButton3_19, 2, 6, 25, "V", "V", -1, 0),
    KEY(pushButton1_4_9_4_2, 3, 6, 35, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_21, 0, 7, 6, "E", "E", -1, 0),
    KEY(pushButton3_22, 1, 7, 16, "N", "N", -1, 0),
    KEY(pushButton3_23, 2, 7, 26, "W", "W", -1, 0),
    KEY(pushButton1_4_10_4_2, 3, 7, 36, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_25, 0, 8, 7, "F", "F", -1, 0),
    KEY(pushButton3_26, 1, 8, 17, "O", "O", -1, 0),
    KEY(pushButton3_27, 2, 8, 27, "X", "X", -1, 0),
    KEY(pushButton1_4_11_4_2, 3, 8, 37, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_29, 0, 9, 8, "G", "G", -1, 0),
    KEY(pushButton3_30, 1, 9, 18, "P", "P", -1, 0),
    KEY(pushButton3_31, 2, 9, 28, "Y", "Y", -1, 0),
    KEY(pushButton1_5_6_4_2, 3, 9, 38, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_33, 0, 10, 9, "H", "H", -1, 0),
    KEY(pushButton3_34, 1, 10, 19, "Q", "Q", -1, 0),
    KEY(pushButton3_35, 2, 10, 29, "Z", "Z", -1, 0),
    KEY(pushButton1_5_7_4_3, 3, 10, 39, nullptr, "", -1, KeyDisabled),
    KEY(pushButton3_36, 0, 11, 10, "I", "I", -1, 0),
    KEY(pushButton3_37, 1, 11, 20, "R", "R", -1, 0),
    KEY(pushButton3_38, 2, 11, 30, "SPACE", "Space", -1, 0),
    KEY(pushButton1_5_7_4_2_2, 3, 11, 40, nullptr, "", -1, KeyDisabled),
};

// Basic keypad of the simple layout.
const KeyRow basicKeys[] = {
    KEY(pushButton4_1, 0, 0, 1, "MC", "F5", -1, KeyDisabled),
    KEY(pushButton4_2, 1, 0, 7, "MR", "F6", -1, KeyDisabled),
    KEY(pushButton4_3, 2, 0, 13, "M-", "F7", -1, KeyDisabled),
    KEY(pushButton4_4, 3, 0, 19, "M+", "F8", -1, KeyDisabled),
    KEY(pushButton4_5, 0, 2, 2, "7", "7", -1, 0),
    KEY(pushButton4_6, 1, 2, 8, "4", "4", -1, 0),
    KEY(pushButton4_7, 2, 2, 14, "1", "1", -1, 0),
    KEY(pushButton4_8, 3, 2, 20, "0", "0", -1, 0),
    KEY(pushButton4_9, 0, 3, 3, "8", "8", -1, 0),
    KEY(pushButton4_10, 1, 3, 9, "5", "5", -1, 0),
    KEY(pushButton4_11, 2, 3, 15, "2", "2", -1, 0),
    KEY(pushButton4_12, 3, 3, 21, "EXP", nullptr, -1, 0),
    KEY(pushButton4_13, 0, 4, 4, "9", "9", -1, 0),
    KEY(pushButton4_14, 1, 4, 10, "6", "6", -1, 0),
    KEY(pushButton4_15, 2, 4, 16, "3", "3", -1, 0),
    KEY(pushButton4_16, 3, 4, 22, ".", ".", -1, 0),
    KEY(pushButton4_17, 0, 5, 5, "/", "/", -1, 0),
    KEY(pushButton4_18, 1, 5, 11, "*", "*", -1, 0),
    KEY(pushButton4_19, 2, 5, 17, "-", "-", -1, 0),
    KEY(pushButton4_20, 3, 5, 23, "+", "+", -1, 0),
    KEY(pushButton4_21, 0, 6, 6, "( )", "(", -1, 0),
    KEY(pushButton4_22, 1, 6, 12, nullptr, "Alt+S", 10, 0),
    KEY(pushButton4_23, 2, 6, 18, nullptr, nullptr, 8, KeyBold),
    KEY(pushButton4_24, 3, 6, 24, "EXE", nullptr, -1, KeyBold),
};

#undef KEY

using calculatorui::boldFont;

// A keypad group: no frame, an empty title, a Qt 3 column layout with spacing
// 2 and no margins, and an inner layout added to it at the top. The grids
// take their spacing from that layout. Keypad groups are not exclusive.
template <class Inner>
ButtonGroupBox *keypadGroup(QWidget *parent, const char *name, Inner *&inner,
                            const char *innerName) {
  ButtonGroupBox *group = new ButtonGroupBox(parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setFrameShape(QFrame::NoFrame);
  group->setColumnLayout(0, Qt::Vertical);
  group->layout()->setSpacing(2);
  group->layout()->setContentsMargins(0, 0, 0, 0);
  inner = new Inner();
  inner->setObjectName(QString::fromLatin1(innerName));
  if (QBoxLayout *box = qobject_cast<QBoxLayout *>(group->layout())) box->addLayout(inner);
  inner->setAlignment(Qt::AlignTop);
  return group;
}

// A page of a widget stack with its box layout (spacing 0, no margins).
template <class Box>
QWidget *stackPage(QWidget *stack, const char *name, Box *&layout, const char *layoutName) {
  QWidget *page = new QWidget(stack);
  page->setObjectName(QString::fromLatin1(name));
  layout = new Box(page);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setObjectName(QString::fromLatin1(layoutName));
  return page;
}

// A keypad stack keeps its pages' size, so that the panel keeps its height,
// and takes no focus.
WidgetStack *keypadStack(QWidget *parent, const char *name, QSizePolicy::Policy horizontal) {
  WidgetStack *stack = calculatorui::fittedStack(parent, name, horizontal);
  stack->setFocusPolicy(Qt::NoFocus);
  return stack;
}

// A key of the SD/LR switch: two keys wide, bold and checkable.
QPushButton *switchKey(ButtonGroupBox *group, const char *name) {
  QPushButton *key = new QPushButton(group);
  key->setObjectName(QString::fromLatin1(name));
  key->setMinimumSize(QSize(82, 28));
  key->setFont(boldFont());
  key->setFocusPolicy(Qt::NoFocus);
  key->setCheckable(true);
  return key;
}

QSpacerItem *spacer(int w, int h, QSizePolicy::Policy hp, QSizePolicy::Policy vp) {
  return new QSpacerItem(w, h, hp, vp);
}

// Creates the keys of one table: name, disabled state, fixed size, font, focus
// policy, icon, id, and place in the grid, in that order.
void createKeys(Ui_CalculatorUI *ui, const KeyRow *rows, std::size_t count, ButtonGroupBox *group,
                QGridLayout *grid) {
  for (std::size_t i = 0; i < count; ++i) {
    const KeyRow &row = rows[i];
    QPushButton *key = new QPushButton(group);
    key->setObjectName(QString::fromLatin1(row.name));
    if (row.flags & KeyDisabled) key->setEnabled(false);
    key->setMinimumSize(QSize(40, 28));
    key->setMaximumSize(QSize(40, 28));
    if (row.flags & KeyBold) key->setFont(boldFont());
    key->setFocusPolicy(Qt::NoFocus);
    if (row.image >= 0) {
      // Shown at its own size: the glyphs are drawn for it, and the
      // default icon size would shrink the wider ones.
      const QPixmap image = Ui_CalculatorUI::loadFormImage(row.image);
      key->setIcon(Ui_CalculatorUI::loadKeyIcon(row.image));
      key->setIconSize(image.size());
    }
    group->insert(key, row.id);
    grid->addWidget(key, row.row, row.column, 1, 1);
    ui->*row.member = key;
  }
}

template <std::size_t N>
void createKeys(Ui_CalculatorUI *ui, const KeyRow (&rows)[N], ButtonGroupBox *group,
                QGridLayout *grid) {
  createKeys(ui, rows, N, group, grid);
}

}  // namespace

void Ui_CalculatorUI::setupKeypads() {
  widgetStack1 = keypadStack(frame10, "widgetStack1", QSizePolicy::Preferred);

  // Page 0: the main keypad.
  WStackPage12 = stackPage(widgetStack1, "WStackPage12", vboxLayout13, "vboxLayout13");
  buttonGroup5 = keypadGroup(WStackPage12, "buttonGroup5", gridLayout, "gridLayout");
  createKeys(this, mainKeys, buttonGroup5, gridLayout);
  spacerItem3 = spacer(30, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
  gridLayout->addItem(spacerItem3, 1, 1, 2, 1);
  spacerItem4 = spacer(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  gridLayout->addItem(spacerItem4, 1, 5, 2, 1);
  vboxLayout13->addWidget(buttonGroup5);
  widgetStack1->addWidget(WStackPage12, 0);

  // Page 1: the function keypad, with the statistics stack and its switch in
  // the last column.
  WStackPage13 = stackPage(widgetStack1, "WStackPage13", vboxLayout14, "vboxLayout14");
  buttonGroup6 = keypadGroup(WStackPage13, "buttonGroup6", gridLayout1, "gridLayout1");
  createKeys(this, functionKeys, buttonGroup6, gridLayout1);

  widgetStack6_1 = keypadStack(buttonGroup6, "widgetStack6_1", QSizePolicy::Maximum);
  WStackPage14 = stackPage(widgetStack6_1, "WStackPage14", vboxLayout15, "vboxLayout15");
  buttonGroup6_1 = keypadGroup(WStackPage14, "buttonGroup6_1", gridLayout2, "gridLayout2");
  createKeys(this, statisticsKeys, buttonGroup6_1, gridLayout2);
  vboxLayout15->addWidget(buttonGroup6_1);
  widgetStack6_1->addWidget(WStackPage14, 0);
  WStackPage15 = stackPage(widgetStack6_1, "WStackPage15", vboxLayout16, "vboxLayout16");
  buttonGroup6_2 = keypadGroup(WStackPage15, "buttonGroup6_2", gridLayout3, "gridLayout3");
  createKeys(this, regressionKeys, buttonGroup6_2, gridLayout3);
  vboxLayout16->addWidget(buttonGroup6_2);
  widgetStack6_1->addWidget(WStackPage15, 1);
  gridLayout1->addWidget(widgetStack6_1, 1, 8, 3, 1);

  createKeys(this, functionKeys2, buttonGroup6, gridLayout1);

  // The switch numbers its two keys itself, 0 and 1 in creation order; it is
  // the one exclusive group of the keypads.
  buttonGroup6_3 = keypadGroup(buttonGroup6, "buttonGroup6_3", hboxLayout14, "hboxLayout14");
  buttonGroup6_3->setExclusive(true);
  pushButton5 = switchKey(buttonGroup6_3, "pushButton5");
  pushButton5->setChecked(true);
  hboxLayout14->addWidget(pushButton5);
  pushButton6 = switchKey(buttonGroup6_3, "pushButton6");
  hboxLayout14->addWidget(pushButton6);
  gridLayout1->addWidget(buttonGroup6_3, 0, 8, 1, 1);

  createKeys(this, functionKeys3, buttonGroup6, gridLayout1);
  spacerItem5 = spacer(30, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
  gridLayout1->addItem(spacerItem5, 0, 1, 4, 1);
  spacerItem6 = spacer(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  gridLayout1->addItem(spacerItem6, 0, 5, 4, 1);
  vboxLayout14->addWidget(buttonGroup6);
  widgetStack1->addWidget(WStackPage13, 1);

  // Page 2: the letter keypad, on the main keypad's grid.
  WStackPage16 = stackPage(widgetStack1, "WStackPage16", vboxLayout17, "vboxLayout17");
  buttonGroup7 = keypadGroup(WStackPage16, "buttonGroup7", gridLayout4, "gridLayout4");
  createKeys(this, letterKeys, buttonGroup7, gridLayout4);
  spacerItem7 = spacer(30, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
  gridLayout4->addItem(spacerItem7, 1, 1, 2, 1);
  spacerItem8 = spacer(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  gridLayout4->addItem(spacerItem8, 1, 5, 2, 1);
  vboxLayout17->addWidget(buttonGroup7);
  widgetStack1->addWidget(WStackPage16, 2);

  // Page 3: the basic keypad; its page lays out horizontally.
  WStackPage17 = stackPage(widgetStack1, "WStackPage17", hboxLayout15, "hboxLayout15");
  buttonGroup8 = keypadGroup(WStackPage17, "buttonGroup8", gridLayout5, "gridLayout5");
  createKeys(this, basicKeys, buttonGroup8, gridLayout5);
  spacerItem9 = spacer(30, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
  gridLayout5->addItem(spacerItem9, 0, 1, 4, 1);
  spacerItem10 = spacer(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  gridLayout5->addItem(spacerItem10, 0, 7, 4, 1);
  hboxLayout15->addWidget(buttonGroup8);
  widgetStack1->addWidget(WStackPage17, 3);
}

namespace {

template <std::size_t N>
void labelKeys(Ui_CalculatorUI *ui, const KeyRow (&rows)[N]) {
  for (const KeyRow &row : rows)
    calculatorui::labelButton(ui->*row.member, row.caption, row.shortcut);
}

}  // namespace

// In record order, each group's title before its keys.
void Ui_CalculatorUI::retranslateKeypads() {
  buttonGroup5->setTitle(QString());
  labelKeys(this, mainKeys);
  buttonGroup6->setTitle(QString());
  labelKeys(this, functionKeys);
  buttonGroup6_1->setTitle(QString());
  labelKeys(this, statisticsKeys);
  buttonGroup6_2->setTitle(QString());
  labelKeys(this, regressionKeys);
  labelKeys(this, functionKeys2);
  buttonGroup6_3->setTitle(QString());
  calculatorui::labelButton(pushButton5, "SD", "Alt+S");
  calculatorui::labelButton(pushButton6, "LR", "Alt+L");
  labelKeys(this, functionKeys3);
  buttonGroup7->setTitle(QString());
  labelKeys(this, letterKeys);
  buttonGroup8->setTitle(QString());
  labelKeys(this, basicKeys);
}
