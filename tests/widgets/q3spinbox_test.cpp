// The integer spin box: stepping with and without wrapping, the buttons'
// enabling at the bounds, the two valueChanged signals, prefix, suffix and
// special text, typed text and its validation, keys and the wheel.

#include "widgets/q3spinbox.h"
#include "widgets/spinwidget.h"
#include "tests/widgets/spin_events.h"

#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the presses of one key that reach the watched widget.
class KeySpy : public QObject {
 public:
  KeySpy(int key, int *count) : key(key), count(count) {}
  bool eventFilter(QObject *, QEvent *e) override {
    // Checking the event type first is what makes the cast to QKeyEvent valid.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == key) ++*count;
    // Returns false so the key still goes on to its target, because the spy only counts.
    return false;
  }

 private:
  int key;
  // Points to a counter owned by the caller, which must outlive the filter.
  int *count;
};

class Q3SpinBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is the box's parent, so deleting the window through the unique_ptr also deletes
    // the box.
    window = std::make_unique<QWidget>();
    box = new Q3SpinBox(window.get(), "box");
    box->resize(120, 30);
  }

  QLineEdit *edit() const { return box->editor(); }
  bool upEnabled() const { return box->spinWidget()->isUpEnabled(); }
  bool downEnabled() const { return box->spinWidget()->isDownEnabled(); }

  std::unique_ptr<QWidget> window;
  Q3SpinBox *box = nullptr;
};

TEST_F(Q3SpinBoxTest, ConstructionBuildsTheNamedChildrenAtTheDefaults) {
  EXPECT_EQ(box->objectName(), "box");
  EXPECT_NE(box->findChild<SpinWidget *>("controls"), nullptr);
  EXPECT_EQ(box->findChild<QLineEdit *>("qt_spinbox_edit"), edit());
  EXPECT_NE(box->findChild<QValidator *>("validator"), nullptr);
  EXPECT_EQ(edit()->validator(), box->findChild<QValidator *>("validator"));
  EXPECT_FALSE(edit()->hasFrame());
  EXPECT_EQ(box->focusProxy(), edit());
  // The defaults are a range of 0 to 99, a line step of 1 and a page step of 10, starting at the
  // minimum, so only the up button is enabled.
  EXPECT_EQ(box->minValue(), 0);
  EXPECT_EQ(box->maxValue(), 99);
  EXPECT_EQ(box->lineStep(), 1);
  EXPECT_EQ(box->pageStep(), 10);
  EXPECT_EQ(box->value(), 0);
  EXPECT_EQ(box->text(), "0");
  EXPECT_TRUE(upEnabled());
  EXPECT_FALSE(downEnabled());
  EXPECT_EQ(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

struct StepCase {
  const char *name;
  bool wrapping;
  int lineStep;
  int start;
  int steps;  // positive: steps up, negative: steps down
  int expected;
  // The expected enabled states of the up and down buttons after stepping.
  bool up, down;
};

class Q3SpinBoxSteps : public Q3SpinBoxTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Q3SpinBoxSteps, StepsWithinTheRangeOrWrapsAround) {
  const StepCase &c = GetParam();
  box->setWrapping(c.wrapping);
  box->setLineStep(c.lineStep);
  box->setValue(c.start);
  // Only one of the two loops runs, depending on the sign of steps.
  for (int i = 0; i < c.steps; ++i) box->stepUp();
  for (int i = 0; i < -c.steps; ++i) box->stepDown();
  EXPECT_EQ(box->value(), c.expected);
  EXPECT_EQ(box->text(), QString::number(c.expected));
  EXPECT_EQ(upEnabled(), c.up);
  EXPECT_EQ(downEnabled(), c.down);
}

// Traced: with wrapping, 97 + 5 = 102 passes the maximum of 99 and goes to the minimum, 0, not to
// 102 mod 100; without wrapping it stops at 99 and disables up.
INSTANTIATE_TEST_SUITE_P(
    Cases, Q3SpinBoxSteps,
    ::testing::Values(StepCase{"UpInside", false, 1, 5, 3, 8, true, true},
                      StepCase{"UpStopsAtMaximum", false, 1, 98, 3, 99, false, true},
                      StepCase{"DownStopsAtMinimum", false, 1, 1, -2, 0, true, false},
                      StepCase{"UpWrapsToMinimum", true, 1, 99, 1, 0, true, true},
                      StepCase{"DownWrapsToMaximum", true, 1, 0, -1, 99, true, true},
                      StepCase{"WideStepWrapsWhenItWouldPassTheEnd", true, 5, 97, 1, 0, true, true},
                      StepCase{"WideStepClampsWithoutWrapping", false, 5, 97, 1, 99, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Q3SpinBoxTest, ValueChangesAreSignalledOnceWithTheValueAndTheDisplayText) {
  box->setPrefix("$");
  // valueChanged is overloaded for int and for the display text, so QOverload picks each signal
  // for its spy.
  QSignalSpy ints(box, QOverload<int>::of(&Q3SpinBox::valueChanged));
  QSignalSpy texts(box, QOverload<const QString &>::of(&Q3SpinBox::valueChanged));
  box->setValue(5);
  ASSERT_EQ(ints.count(), 1);
  EXPECT_EQ(ints.at(0).at(0).toInt(), 5);
  ASSERT_EQ(texts.count(), 1);
  EXPECT_EQ(texts.at(0).at(0).toString(), "$5");

  box->setValue(5);    // unchanged
  box->setValue(500);  // clamped to 99
  box->setValue(120);  // clamped, unchanged
  // Setting the same 5 again sends nothing, 500 clamps to 99 and sends once, and 120 clamps to the
  // 99 already held and sends nothing, which makes two in all.
  EXPECT_EQ(ints.count(), 2);
  EXPECT_EQ(ints.at(1).at(0).toInt(), 99);
}

TEST_F(Q3SpinBoxTest, NarrowingTheRangeMovesTheValueAndRefreshesTheButtons) {
  box->setValue(50);
  QSignalSpy ints(box, QOverload<int>::of(&Q3SpinBox::valueChanged));
  // A maximum below the value of 50 pulls the value down to 40, disables up and sends valueChanged
  // once.
  box->setMaxValue(40);
  EXPECT_EQ(box->value(), 40);
  EXPECT_EQ(box->text(), "40");
  EXPECT_FALSE(upEnabled());
  EXPECT_EQ(ints.count(), 1);
  // Widening the range enables up again without another signal, since the value stays 40.
  box->setMaxValue(60);
  EXPECT_TRUE(upEnabled());
  EXPECT_EQ(ints.count(), 1);
}

TEST_F(Q3SpinBoxTest, PrefixAndSuffixSurroundTheNumberAndSelectAllTakesOnlyTheNumber) {
  box->setPrefix("$");
  box->setValue(5);
  EXPECT_EQ(box->text(), "$5");
  box->selectAll();
  // selectAll selects only the number, not the prefix.
  EXPECT_EQ(edit()->selectedText(), "5");

  box->setSuffix(" kg");
  box->setValue(42);
  EXPECT_EQ(box->text(), "$42 kg");
  // cleanText strips both the prefix and the suffix.
  EXPECT_EQ(box->cleanText(), "42");
  box->selectAll();
  EXPECT_EQ(edit()->selectedText(), "42");
}

TEST_F(Q3SpinBoxTest, TypingBetweenPrefixAndSuffixIsReadBack) {
  box->setPrefix("$");
  box->setSuffix(" kg");
  // The whole display text, prefix and suffix included, is typed, and Return reads the number
  // between them.
  typeText(edit(), "$17 kg");
  QTest::keyClick(edit(), Qt::Key_Return);
  EXPECT_EQ(box->value(), 17);
  EXPECT_EQ(box->text(), "$17 kg");
}

TEST_F(Q3SpinBoxTest, SpecialTextStandsForTheMinimumBothWays) {
  box->setSpecialValueText("Auto");
  // At the minimum, 0, the special text is shown instead of the number.
  EXPECT_EQ(box->text(), "Auto");
  box->setValue(3);
  EXPECT_EQ(box->text(), "3");
  typeText(edit(), "Auto");
  EXPECT_EQ(edit()->text(), "Auto");
  // Typing the special text back and pressing Return sets the minimum.
  QTest::keyClick(edit(), Qt::Key_Return);
  EXPECT_EQ(box->value(), 0);
  EXPECT_EQ(box->text(), "Auto");
}

struct TypedCase {
  const char *name;
  const char *keys;
  const char *shown;  // the editor text after typing (what the validator let through)
  int value;          // after Return
};

class Q3SpinBoxTyping : public Q3SpinBoxTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(Q3SpinBoxTyping, TheValidatorAndTheReaderAgree) {
  const TypedCase &c = GetParam();
  box->setValue(7);
  // typeText leaves only the typed keys in the editor, as the empty case shows by clearing "7".
  typeText(edit(), QString::fromLatin1(c.keys));
  EXPECT_EQ(edit()->text(), QString::fromLatin1(c.shown));
  QTest::keyClick(edit(), Qt::Key_Return);
  EXPECT_EQ(box->value(), c.value);
  EXPECT_EQ(box->text(), QString::number(c.value));
}

// Traced: "4x2" loses the x; in "150" the 0 would make 150, above 99, so "15" stays; the comma in
// "1,5" is refused; and an empty text on Return keeps 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, Q3SpinBoxTyping,
    ::testing::Values(TypedCase{"Number", "42", "42", 42},
                      TypedCase{"LettersAreRefused", "4x2", "42", 42},
                      TypedCase{"TooManyDigitsAreRefused", "150", "15", 15},
                      TypedCase{"GroupSeparatorIsRefused", "1,5", "15", 15},
                      TypedCase{"EmptyTextKeepsTheValue", "", "", 7}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Q3SpinBoxTest, DigitsAreReadInTheCLocaleWhateverTheDefaultLocale) {
  // A German default locale would let the validator take "1.5" as a grouped
  // one thousand and five, which the reader then refuses.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // This box is built after the default locale is switched to German.
  Q3SpinBox german(window.get());
  german.setMaxValue(5000);
  // The dot is refused even under the German locale, leaving "1005", within the raised maximum of
  // 5000.
  typeText(german.editor(), "1.005");
  EXPECT_EQ(german.editor()->text(), "1005");
  QTest::keyClick(german.editor(), Qt::Key_Return);
  EXPECT_EQ(german.value(), 1005);
  QLocale::setDefault(saved);
}

TEST_F(Q3SpinBoxTest, ArrowKeysStepAndTabReadsTheTextBeforeMovingOn) {
  QTest::keyClick(edit(), Qt::Key_Up);
  QTest::keyClick(edit(), Qt::Key_Up);
  // Two Up presses from 0 step to 2, and one Down press steps back to 1.
  EXPECT_EQ(box->value(), 2);
  QTest::keyClick(edit(), Qt::Key_Down);
  EXPECT_EQ(box->value(), 1);

  typeText(edit(), "33");
  // The typed "33" is read before the step, so Up gives 34, not 2.
  QTest::keyClick(edit(), Qt::Key_Up);  // the typed text counts
  EXPECT_EQ(box->value(), 34);

  typeText(edit(), "12");
  QSignalSpy ints(box, QOverload<int>::of(&Q3SpinBox::valueChanged));
  // Tab reads the typed "12" once before moving focus on.
  QTest::keyClick(edit(), Qt::Key_Tab);
  EXPECT_EQ(ints.count(), 1);
  EXPECT_EQ(box->value(), 12);
}

// Ctrl+Tab belongs to the window around the box (it turns the tab pages),
// so the box neither reads the typed text nor keeps the key to itself.
TEST_F(Q3SpinBoxTest, ControlTabPassesThroughToTheWindow) {
  int reached = 0;
  KeySpy spy(Qt::Key_Tab, &reached);
  // The filter sits on the window, so it counts only the Control+Tab events that the box passes
  // up.
  window->installEventFilter(&spy);
  typeText(edit(), "12");
  QSignalSpy ints(box, QOverload<int>::of(&Q3SpinBox::valueChanged));
  QTest::keyClick(edit(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(ints.count(), 0);
}

TEST_F(Q3SpinBoxTest, LeavingTheEditorReadsTheTypedText) {
  window->show();
  typeText(edit(), "21");
  // Hiding the window hides the editor, which reads the typed text then.
  window->hide();
  EXPECT_EQ(box->text(), "21");
  QSignalSpy ints(box, QOverload<int>::of(&Q3SpinBox::valueChanged));
  EXPECT_EQ(box->value(), 21);
  EXPECT_EQ(ints.count(), 0);  // already read when the editor was hidden
}

TEST_F(Q3SpinBoxTest, ButtonsStepAndADisabledButtonDoesNothing) {
  window->show();
  SpinWidget *controls = box->spinWidget();
  QTest::mouseClick(controls, Qt::LeftButton, Qt::NoModifier, controls->upRect().center());
  EXPECT_EQ(box->value(), 1);
  QTest::mouseClick(controls, Qt::LeftButton, Qt::NoModifier, controls->downRect().center());
  EXPECT_EQ(box->value(), 0);
  QTest::mouseClick(controls, Qt::LeftButton, Qt::NoModifier, controls->downRect().center());
  // At the minimum the down button is disabled, so a third click leaves the value at 0.
  EXPECT_EQ(box->value(), 0);
}

// Each step arrow is drawn as its button is enabled: at a bound that arrow is
// greyed and the other drawn as between the bounds.
TEST_F(Q3SpinBoxTest, EachArrowIsDrawnAsItsButtonIsEnabled) {
  window->show();
  SpinWidget *controls = box->spinWidget();
  // Grabs one button's rectangle as an image, so arrows can be compared pixel for pixel.
  const auto drawn = [controls](const QRect &r) { return controls->grab(r).toImage(); };
  box->setValue(50);
  // At 50 both buttons are enabled, giving the reference image for each arrow.
  const QImage up = drawn(controls->upRect());
  const QImage down = drawn(controls->downRect());
  EXPECT_NE(up, down);  // the two arrows point different ways
  box->setValue(0);
  ASSERT_TRUE(upEnabled());
  ASSERT_FALSE(downEnabled());
  // At the minimum the up arrow matches its reference and the down arrow differs; at the maximum
  // it is the other way round.
  EXPECT_EQ(drawn(controls->upRect()), up);
  EXPECT_NE(drawn(controls->downRect()), down);
  box->setValue(99);
  ASSERT_FALSE(upEnabled());
  ASSERT_TRUE(downEnabled());
  EXPECT_NE(drawn(controls->upRect()), up);
  EXPECT_EQ(drawn(controls->downRect()), down);
}

TEST_F(Q3SpinBoxTest, HoldingAButtonRepeatsTheStep) {
  window->show();
  SpinWidget *controls = box->spinWidget();
  // The press steps once at once.
  QTest::mousePress(controls, Qt::LeftButton, Qt::NoModifier, controls->upRect().center());
  EXPECT_EQ(box->value(), 1);
  // Holding the button repeats the step: waits up to 2000 ms for two more steps.
  QTRY_VERIFY_WITH_TIMEOUT(box->value() >= 3, 2000);
  QTest::mouseRelease(controls, Qt::LeftButton, Qt::NoModifier, controls->upRect().center());
  const int released = box->value();
  // After the release, waiting one repeat delay plus one interval shows that no step followed.
  QTest::qWait(SpinWidget::repeatDelay + SpinWidget::repeatInterval);
  EXPECT_EQ(box->value(), released);
}

TEST_F(Q3SpinBoxTest, DisablingTheBoxDisablesBothButtonsAndTheEditor) {
  box->setValue(50);
  box->setEnabled(false);
  EXPECT_FALSE(upEnabled());
  EXPECT_FALSE(downEnabled());
  EXPECT_FALSE(edit()->isEnabled());
  box->setEnabled(true);
  EXPECT_TRUE(upEnabled());
  EXPECT_TRUE(downEnabled());
}

TEST_F(Q3SpinBoxTest, BoxDisabledWithItsParentComesBackWhole) {
  box->setValue(50);
  window->setEnabled(false);
  // The value changes while the parent is disabled, and up stays disabled.
  box->setValue(60);  // updates the buttons while disabled
  EXPECT_FALSE(upEnabled());
  // Re-enabling the parent brings back the editor and both buttons, with up and down refreshed for
  // the value of 60.
  window->setEnabled(true);
  EXPECT_TRUE(edit()->isEnabled());
  EXPECT_TRUE(upEnabled());
  EXPECT_TRUE(downEnabled());
}

TEST_F(Q3SpinBoxTest, WheelStepsOncePerNotchAndAddsUpSmoothScrollFractions) {
  window->show();
  // 120 units make one notch and one step, so 360 steps three times and -120 steps back once.
  turnWheel(edit(), 120);  // one notch forward
  EXPECT_EQ(box->value(), 1);
  turnWheel(edit(), 360);
  EXPECT_EQ(box->value(), 4);
  turnWheel(edit(), -120);
  EXPECT_EQ(box->value(), 3);

  // Fractions of a notch add up: 60 + 60 reaches 120 and steps once.
  turnWheel(edit(), 60);  // half a notch does nothing yet
  EXPECT_EQ(box->value(), 3);
  turnWheel(edit(), 60);
  EXPECT_EQ(box->value(), 4);

  // Four turns of 24 add to 96, not a notch; the fifth reaches 120 and steps.
  for (int i = 0; i < 4; ++i) turnWheel(edit(), 24);  // a touchpad's small deltas
  EXPECT_EQ(box->value(), 4);
  turnWheel(edit(), 24);
  EXPECT_EQ(box->value(), 5);
}

TEST_F(Q3SpinBoxTest, WheelFractionIsDroppedWhenAnotherBoxIsTurned) {
  Q3SpinBox other(window.get());
  // Moves the second box below the first so the two do not overlap.
  other.move(0, 40);
  window->show();
  turnWheel(edit(), 60);
  // Turning the other box drops the first box's 60, and its own 60 is not yet a notch, so neither
  // steps.
  turnWheel(other.editor(), 60);
  EXPECT_EQ(box->value(), 0);
  EXPECT_EQ(other.value(), 0);
  // A second 60 on the same box completes its notch.
  turnWheel(other.editor(), 60);
  EXPECT_EQ(other.value(), 1);
}

TEST_F(Q3SpinBoxTest, SizeHintFitsTheWidestTextBesideTheButtons) {
  box->setMaxValue(1000000);
  box->setPrefix("$");
  const QSize hint = box->sizeHint();
  // The widest text is the prefix and the maximum, with two spaces after it.
  const int text = box->fontMetrics().horizontalAdvance("$1000000  ");
  // The hint must fit that text plus the button width for the hint's own height.
  EXPECT_GE(hint.width(), text + box->spinWidget()->buttonWidth(hint.height()));
  EXPECT_GE(hint.height(), edit()->sizeHint().height());
}

}  // namespace
