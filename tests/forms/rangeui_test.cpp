// The Range dialog: its grid of boxes and captions, the Defaults button
// against the controller's rule that keeps each axis consistent, the focus
// order, how it ends, and how it looks.

#include "forms/rangeui.h"

#include "dialog_check.h"

#include <QSignalSpy>

#include <cmath>

namespace {

using namespace dialogcheck;

// Minimum, maximum and scale boxes of axis 0 (X), 1 (Y), 2 (Z).
SpinBoxUI *box(RangeUI &d, int axis, int which) {
  // Rows are the axes and columns are minimum, maximum and scale. The box numbers run down the
  // grid's columns: spinBoxUI1 to 3 are the minimums of X, Y and Z, 4 to 6 the maximums, and 7 to
  // 9 the scales.
  SpinBoxUI *const boxes[3][3] = {{d.spinBoxUI1, d.spinBoxUI4, d.spinBoxUI7},
                                  {d.spinBoxUI2, d.spinBoxUI5, d.spinBoxUI8},
                                  {d.spinBoxUI3, d.spinBoxUI6, d.spinBoxUI9}};
  return boxes[axis][which];
}

// What the controller does after every value change of any box: the minimum
// stays under the maximum, the maximum over the minimum, the scale within a
// fiftieth of the span and the span.
void keepConsistent(RangeUI &d) {
  for (int axis = 0; axis < 3; ++axis) {
    SpinBoxUI *minimum = box(d, axis, 0), *maximum = box(d, axis, 1), *scale = box(d, axis, 2);
    const double max = maximum->realValue;
    // The minimum may reach the maximum less one unit of its sixth significant digit. For a
    // maximum of 100, floor(log10 100) is 2 and 10^(2-5) is 0.001, so the minimum tops out at
    // 99.999; for -100 it tops out at -100.001. A maximum of 0 is used as the bound directly,
    // since log10 of 0 has no finite value.
    minimum->setMaxValue(max == 0 ? max : max - std::pow(10.0, std::floor(std::log10(std::fabs(max))) - 5));
    maximum->setMinValue(minimum->realValue);
    // The scale lies between a fiftieth of the span and the span itself. For -100 to 100 that is 4
    // to 200, so the default of 25 fits.
    scale->setMinValue(0.02 * (maximum->realValue - minimum->realValue));
    scale->setMaxValue(maximum->realValue - minimum->realValue);
  }
}

// Puts consistent ranges in, then connects the rule as the controller does.
void fill(RangeUI &d, const double ranges[3][3]) {
  // All values go in before any connection is made, so the rule never acts on a grid whose other
  // boxes still hold their start of 0. The single call at the end then sets every bound.
  for (int axis = 0; axis < 3; ++axis)
    for (int which = 0; which < 3; ++which) box(d, axis, which)->setValue(ranges[axis][which]);
  for (int axis = 0; axis < 3; ++axis)
    for (int which = 0; which < 3; ++which)
      QObject::connect(box(d, axis, which), QOverload<real>::of(&SpinBoxUI::valueChanged), &d,
                       [&d] { keepConsistent(d); });
  keepConsistent(d);
}

void expectDefaults(RangeUI &d, const char *what) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(box(d, axis, 0)->realValue, -100) << what << ", axis " << axis;
    EXPECT_EQ(box(d, axis, 1)->realValue, 100) << what << ", axis " << axis;
    EXPECT_EQ(box(d, axis, 2)->realValue, 25) << what << ", axis " << axis;
  }
}

class RangeTest : public ::testing::Test {
 protected:
  void SetUp() override { useProgramFont(); }
  RangeUI dialog;
};

TEST_F(RangeTest, LaysTheBoxesOutDownTheColumns) {
  EXPECT_EQ(dialog.objectName(), "RangeUI");
  EXPECT_EQ(dialog.windowTitle(), "Range");
  struct Cell {
    QWidget *widget;
    int row, column;
  } cells[] = {
      {dialog.textLabel6, 0, 1},  {dialog.textLabel7, 0, 2},  {dialog.textLabel8, 0, 3},
      {dialog.textLabel3, 1, 0},  {dialog.spinBoxUI1, 1, 1}, {dialog.spinBoxUI4, 1, 2}, {dialog.spinBoxUI7, 1, 3},
      {dialog.textLabel4, 2, 0},  {dialog.spinBoxUI2, 2, 1}, {dialog.spinBoxUI5, 2, 2}, {dialog.spinBoxUI8, 2, 3},
      {dialog.textLabel5, 3, 0},  {dialog.spinBoxUI3, 3, 1}, {dialog.spinBoxUI6, 3, 2}, {dialog.spinBoxUI9, 3, 3},
  };
  for (const Cell &c : cells) {
    int row, column, rows, columns;
    dialog.gridLayout->getItemPosition(dialog.gridLayout->indexOf(c.widget), &row, &column, &rows, &columns);
    EXPECT_EQ(row, c.row) << qPrintable(c.widget->objectName());
    EXPECT_EQ(column, c.column) << qPrintable(c.widget->objectName());
    EXPECT_EQ(c.widget->parentWidget(), &dialog);
  }
  // The top-left cell stays empty, above the row heads and to the left of the column heads.
  EXPECT_EQ(dialog.gridLayout->itemAtPosition(0, 0), nullptr);
  const std::pair<QLabel *, const char *> heads[] = {
      {dialog.textLabel6, "Minimum"}, {dialog.textLabel7, "Maximum"}, {dialog.textLabel8, "Scale Factor"},
      {dialog.textLabel3, "X Axis"},  {dialog.textLabel4, "Y Axis"},  {dialog.textLabel5, "Z Axis"}};
  for (const auto &[label, text] : heads) {
    EXPECT_EQ(label->text(), text);
    const bool column = label == dialog.textLabel6 || label == dialog.textLabel7 || label == dialog.textLabel8;
    // Column heads are 100 wide and centred; row heads are 80 wide and left-aligned.
    EXPECT_EQ(label->minimumWidth(), column ? 100 : 80) << text;
    EXPECT_EQ(label->alignment(), column ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter) << text;
  }
  EXPECT_EQ(dialog.buttonDefaults->text(), "&Defaults");
  EXPECT_EQ(dialog.buttonDefaults->shortcut(), QKeySequence("Alt+D"));
  EXPECT_TRUE(dialog.buttonOk->isDefault());
  EXPECT_TRUE(dialog.buttonOk->shortcut().isEmpty());
  EXPECT_TRUE(dialog.buttonCancel->shortcut().isEmpty());
  // Before anything fills them, every box reads 0.
  for (int axis = 0; axis < 3; ++axis)
    for (int which = 0; which < 3; ++which) EXPECT_EQ(box(dialog, axis, which)->realValue, 0) << "the boxes' own start";
}

TEST_F(RangeTest, OnePressOfDefaultsGivesTheDefaultRangesFromAnyRange) {
  struct Case {
    const char *name;
    double ranges[3][3];
  } cases[] = {
      {"already default", {{-100, 100, 25}, {-100, 100, 25}, {-100, 100, 25}}},
      {"narrow", {{-10, 10, 2}, {-1, 1, 0.5}, {-0.001, 0.001, 0.0001}}},
      {"right of the defaults", {{200, 300, 20}, {150, 1e6, 1e4}, {1000, 2000, 100}}},
      {"left of the defaults", {{-1000, -500, 50}, {-300, -200, 10}, {-1e9, -1e8, 1e7}}},
      {"wider", {{-1e6, 1e6, 1e5}, {-500, 500, 200}, {0, 1000, 500}}},
      {"at a default edge", {{100, 200, 10}, {-200, -100, 10}, {-100.00001, -99.99999, 0.000001}}},
  };
  // The old ranges lie at, inside, to either side of, around, and at an edge of -100 to 100, so
  // the order of the three sets matters. For X at 200 to 300, a maximum of 100 is under the
  // maximum's lower bound of 200 until the minimum has moved. One press must still reach the
  // defaults, and a second press must keep them.
  for (const Case &c : cases) {
    RangeUI d;
    fill(d, c.ranges);
    showActive(d);
    QTest::mouseClick(d.buttonDefaults, Qt::LeftButton);
    expectDefaults(d, c.name);
    EXPECT_TRUE(d.isVisible()) << "Defaults leaves the dialog open";
    QTest::mouseClick(d.buttonDefaults, Qt::LeftButton);
    expectDefaults(d, c.name);
  }
}

TEST_F(RangeTest, DefaultsAnnouncesEveryValueItSets) {
  const double ranges[3][3] = {{-10, 10, 2}, {-10, 10, 2}, {-10, 10, 2}};
  fill(dialog, ranges);
  // One spy per box, made after fill so that the values fill put in are not counted.
  QList<QSignalSpy *> spies;
  for (int axis = 0; axis < 3; ++axis)
    for (int which = 0; which < 3; ++which)
      spies << new QSignalSpy(box(dialog, axis, which), QOverload<real>::of(&SpinBoxUI::valueChanged));
  showActive(dialog);
  pressShortcut(dialog, Qt::Key_D);
  expectDefaults(dialog, "Alt+D");
  for (QSignalSpy *spy : spies) {
    // Every value here differs from its default, so each box must signal at least once. That
    // signal is what the connected rule listens to.
    EXPECT_GE(spy->count(), 1);
    delete spy;
  }
}

TEST_F(RangeTest, FocusFollowsTheBoxesRowByRowThenTheButtons) {
  const QStringList order = {"spinBoxUI1", "spinBoxUI4", "spinBoxUI7", "spinBoxUI2", "spinBoxUI5", "spinBoxUI8",
                             "spinBoxUI3", "spinBoxUI6", "spinBoxUI9", "buttonDefaults", "buttonOk",
                             "buttonCancel"};
  // Row by row means X's minimum, maximum and scale come before Y's, which cuts across the column
  // numbering of the boxes.
  EXPECT_EQ(focusOrder(dialog.spinBoxUI1, order), order);
}

TEST_F(RangeTest, ALanguageChangeSetsTheTextsAgain) {
  dialog.textLabel8->setText("x");
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&dialog, &change);
  EXPECT_EQ(dialog.textLabel8->text(), "Scale Factor");
  // Retranslation restores the Alt+D shortcut along with the texts.
  EXPECT_EQ(dialog.buttonDefaults->shortcut(), QKeySequence("Alt+D"));
}

TEST_F(RangeTest, CannotBeResized) { expectFixedSize(dialog); }

TEST_F(RangeTest, OkAndEnterAcceptCancelEscapeAndCloseReject) {
  expectEndings<RangeUI>({
      {"Enter in a box", [](RangeUI &d) { d.spinBoxUI5->setFocus(); pressKey(d, Qt::Key_Return); },
       QDialog::Accepted},
      {"Defaults", [](RangeUI &d) { QTest::mouseClick(d.buttonDefaults, Qt::LeftButton); }, -1},
  });
}

TEST_F(RangeTest, FitsItsCaptionsAndTheLongestNumbers) {
  // Y holds numbers near the double limit, written with an exponent, and Z holds a small negative
  // minimum. These are long texts for the boxes to show.
  const double ranges[3][3] = {{-100, 100, 25}, {-1.23457e+306, 1.23457e+306, 1e305}, {-0.000123457, 0.5, 0.01}};
  fill(dialog, ranges);
  renderPages(dialog, nullptr, "range");
  for (int axis = 0; axis < 3; ++axis) {
    for (int which = 0; which < 3; ++which) {
      auto *editor = box(dialog, axis, which)->findChild<QLineEdit *>();
      ASSERT_NE(editor, nullptr);
      // Each editor must be wider than its own text in its own font, so that no character is cut
      // off.
      const int need = editor->fontMetrics().horizontalAdvance(editor->text());
      EXPECT_LT(need, editor->width()) << qPrintable(editor->text());
    }
  }
}

}  // namespace
