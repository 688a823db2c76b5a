// The real-valued spin box: accelerated stepping and its 250 ms reset, the
// bounds and the buttons, valueChanged(real), typed text, wheel, locale, and
// the consistency rule of the range dialog changing a box while it shows
// its value.

#include "widgets/spinboxui.h"
#include "widgets/spinwidget.h"
#include "tests/widgets/spin_events.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <vector>

namespace {

// Along with nan, the non-finite inputs that the box must refuse as values and as bounds.
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Each test gets a fresh parent window and a box that it owns, 140 by 30 pixels.
class SpinBoxUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    box = new SpinBoxUI(window.get(), "spinBoxUI1");
    box->resize(140, 30);
  }

  QLineEdit *edit() const { return box->editor(); }
  bool upEnabled() const { return box->spinWidget()->isUpEnabled(); }
  bool downEnabled() const { return box->spinWidget()->isDownEnabled(); }
  // The first direct QTimer child of the box is taken as the pause timer that resets the
  // acceleration.
  QTimer *pauseTimer() const { return box->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly); }

  // The values that valueChanged(real) carried.
  static std::vector<double> values(const QSignalSpy &spy) {
    std::vector<double> v;
    for (const auto &args : spy) v.push_back(args.at(0).toDouble());
    return v;
  }

  std::unique_ptr<QWidget> window;
  SpinBoxUI *box = nullptr;
};

// The caller owns the spy; QOverload picks the real overload of valueChanged.
QSignalSpy *spyOn(SpinBoxUI *box) {
  return new QSignalSpy(box, QOverload<real>::of(&SpinBoxUI::valueChanged));
}

// The default bounds are the full finite double range, not the integer proxy's.
TEST_F(SpinBoxUITest, ConstructionGivesZeroWithinTheWholeDoubleRange) {
  EXPECT_EQ(box->objectName(), "spinBoxUI1");
  EXPECT_EQ(box->realValue, 0);
  EXPECT_EQ(box->realMinimum, -DBL_MAX);
  EXPECT_EQ(box->realMaximum, DBL_MAX);
  EXPECT_EQ(box->text(), "0");
  EXPECT_EQ(box->minValue(), -100);  // the integer proxy that drives the buttons
  EXPECT_EQ(box->maxValue(), 100);
  EXPECT_TRUE(upEnabled());
  EXPECT_TRUE(downEnabled());
  EXPECT_NE(qobject_cast<const QDoubleValidator *>(edit()->validator()), nullptr);
  ASSERT_NE(pauseTimer(), nullptr);
  EXPECT_TRUE(pauseTimer()->isSingleShot());
  EXPECT_EQ(pauseTimer()->interval(), 250);
}

// up and down are the expected enabled states of the two buttons after the steps.
struct StepCase {
  const char *name;
  double start, minimum, maximum;
  int steps;  // positive: up, negative: down
  double expected;
  const char *text;
  bool up, down;
};

class SpinBoxUISteps : public SpinBoxUITest, public ::testing::WithParamInterface<StepCase> {};

// Bounds are set before the value, so the starting value is already clamped when the steps begin.
TEST_P(SpinBoxUISteps, SnapsToTheStepAndStaysWithinTheBounds) {
  const StepCase &c = GetParam();
  box->setMinValue(c.minimum);
  box->setMaxValue(c.maximum);
  box->setValue(c.start);
  for (int i = 0; i < c.steps; ++i) box->stepUp();
  for (int i = 0; i < -c.steps; ++i) box->stepDown();
  EXPECT_EQ(box->realValue, c.expected);
  EXPECT_EQ(box->text(), c.text);
  EXPECT_EQ(upEnabled(), c.up);
  EXPECT_EQ(downEnabled(), c.down);
}

// A step first snaps the value to the nearest multiple of the step, then adds one step and clamps
// to the bounds: 2.7 snaps to 3 and goes up to 4 or down to 2, and -0.4 goes through -1 to -2.
// Near a million the step is 10, and text shows six significant digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinBoxUISteps,
    ::testing::Values(
        StepCase{"ZeroUp", 0, -DBL_MAX, DBL_MAX, 1, 1, "1", true, true},
        StepCase{"SnapsUp", 2.7, -DBL_MAX, DBL_MAX, 1, 4, "4", true, true},
        StepCase{"SnapsDown", 2.7, -DBL_MAX, DBL_MAX, -1, 2, "2", true, true},
        StepCase{"NegativeDown", -0.4, -DBL_MAX, DBL_MAX, -2, -2, "-2", true, true},
        StepCase{"UpToTheMaximum", 99.5, -DBL_MAX, 100, 1, 100, "100", false, true},
        StepCase{"DownToTheMinimum", -99.5, -100, DBL_MAX, 1 - 2, -100, "-100", true, false},
        StepCase{"MillionsStepByTens", 1.5e6, -DBL_MAX, DBL_MAX, 1, 1500010, "1.50001e+06", true, true},
        // 8.6 snaps to 9 and steps to 10, past a maximum half a step away.
        StepCase{"SnapPastTheMaximumStopsAtIt", 8.6, -DBL_MAX, 9.7, 1, 9.7, "9.7", false, true},
        StepCase{"SnapPastTheMinimumStopsAtIt", -8.6, -9.7, DBL_MAX, -1, -9.7, "-9.7", true, false},
        // The bound exactly one step away: the step is taken (19.25 snaps to
        // 19 and steps to 20), not the bound, as the Range dialog's scale box
        // of X on [-10, 10.25] does.
        StepCase{"AStepBelowTheMaximumStopsAtTheStep", 19.25, -DBL_MAX, 20.25, 1, 20, "20", true, true},
        StepCase{"AStepAboveTheMinimumStopsAtTheStep", -19.25, -20.25, DBL_MAX, -1, -20, "-20", true,
                 true},
        StepCase{"UpAtTheLargestDouble", DBL_MAX, -DBL_MAX, DBL_MAX, 1, DBL_MAX, "1.79769e+308",
                 false, true},
        StepCase{"DownFromTheLargestDouble", DBL_MAX, -DBL_MAX, DBL_MAX, -1, 179768 * 1e303,
                 "1.79768e+308", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// With no pause between them, steps 1 to 19 are 1 each, reaching 19, and steps 21 to 39 add 5
// each, reaching 120. Steps 41 to 59 add 10 each and reach 320; the 60th, of 50, snaps 320 to 300
// and then adds, giving 350.
TEST_F(SpinBoxUITest, KeptSteppingTheStepGrowsAndAPauseOf250msStartsItOver) {
  QTimer *timer = pauseTimer();
  for (int i = 1; i <= 19; ++i) box->stepUp();
  EXPECT_EQ(box->realValue, 19);
  EXPECT_TRUE(timer->isActive());
  box->stepUp();  // the 20th step is 5: 19 snaps to 20, then 25
  EXPECT_EQ(box->realValue, 25);
  for (int i = 21; i <= 39; ++i) box->stepUp();
  EXPECT_EQ(box->realValue, 120);
  box->stepUp();  // the 40th step is 10
  EXPECT_EQ(box->realValue, 130);
  for (int i = 41; i <= 60; ++i) box->stepUp();  // the 60th is 50
  EXPECT_EQ(box->realValue, 350);

  // Every step restarted the timer; when it runs out, the count is reset.
  QSignalSpy timeout(timer, &QTimer::timeout);
  // Waits far longer than the 250 ms interval so that a slow machine still sees the timeout.
  ASSERT_TRUE(timeout.wait(2000));
  EXPECT_FALSE(timer->isActive());
  // Once the count is reset, steps go back to 1 in either direction.
  box->stepUp();
  EXPECT_EQ(box->realValue, 351);
  box->stepDown();
  EXPECT_EQ(box->realValue, 350);
}

TEST_F(SpinBoxUITest, EveryStepRestartsThePause) {
  QTimer *timer = pauseTimer();
  box->stepUp();
  // The 30 ms wait lets the remaining time fall below the interval, so a restart shows as an
  // increase.
  QTest::qWait(30);
  const int left = timer->remainingTime();
  ASSERT_TRUE(timer->isActive());
  box->stepUp();
  EXPECT_GT(timer->remainingTime(), left);  // restarted, not left to run out
}

// setValue clamps into the bounds and emits every time, even when the value stays the same.
TEST_F(SpinBoxUITest, SetValueClampsToTheBoundsAndAlwaysEmits) {
  box->setMinValue(-100);
  box->setMaxValue(100);
  std::unique_ptr<QSignalSpy> spy(spyOn(box));
  box->setValue(50);
  box->setValue(250);
  box->setValue(-1e9);
  box->setValue(-100);  // unchanged, still announced
  EXPECT_EQ(values(*spy), (std::vector<double>{50, 100, -100, -100}));
  EXPECT_EQ(box->realValue, -100);
  EXPECT_EQ(box->text(), "-100");
  EXPECT_FALSE(downEnabled());
  EXPECT_TRUE(upEnabled());
}

// A bound that excludes the value moves it and emits once; bounds that already include it emit
// nothing but still refresh the button states.
TEST_F(SpinBoxUITest, BoundsMoveAValueOutsideThemAndOtherwiseOnlyRefreshTheButtons) {
  box->setValue(5);
  std::unique_ptr<QSignalSpy> spy(spyOn(box));
  box->setMinValue(10);
  EXPECT_EQ(box->realValue, 10);
  EXPECT_EQ(box->text(), "10");
  EXPECT_FALSE(downEnabled());
  EXPECT_EQ(values(*spy), (std::vector<double>{10}));

  box->setMinValue(0);  // the value stays: no signal, but the down button works again
  EXPECT_EQ(box->realMinimum, 0);
  EXPECT_EQ(box->realValue, 10);
  EXPECT_TRUE(downEnabled());
  box->setMaxValue(10);
  EXPECT_FALSE(upEnabled());
  box->setMaxValue(20);
  EXPECT_TRUE(upEnabled());
  EXPECT_EQ(spy->count(), 1);
  EXPECT_EQ(box->value(), 10);
}

// Each non-finite input is refused as value, minimum and maximum, with no emission and no change
// to the text.
TEST_F(SpinBoxUITest, NonFiniteValuesAndBoundsAreRefused) {
  box->setValue(3);
  std::unique_ptr<QSignalSpy> spy(spyOn(box));
  for (double bad : {nan, inf, -inf}) {
    box->setValue(bad);
    box->setMinValue(bad);
    box->setMaxValue(bad);
  }
  EXPECT_EQ(spy->count(), 0);
  EXPECT_EQ(box->realValue, 3);
  EXPECT_EQ(box->realMinimum, -DBL_MAX);
  EXPECT_EQ(box->realMaximum, DBL_MAX);
  EXPECT_EQ(box->text(), "3");
}

struct TypedCase {
  const char *name;
  const char *keys;
  const char *shown;  // what the validator let through
  double value;       // after Return, the value was 7
  const char *text;
};

class SpinBoxUITyping : public SpinBoxUITest, public ::testing::WithParamInterface<TypedCase> {};

// The spy starts after typing, so it sees only Return, which always emits exactly once. When the
// text cannot be read, that emission carries the old value 7.
TEST_P(SpinBoxUITyping, ReturnReadsTheLeadingNumber) {
  const TypedCase &c = GetParam();
  box->setMinValue(-100);
  box->setMaxValue(100);
  box->setValue(7);
  typeText(edit(), QString::fromLatin1(c.keys));
  EXPECT_EQ(edit()->text(), QString::fromLatin1(c.shown));
  std::unique_ptr<QSignalSpy> spy(spyOn(box));
  QTest::keyClick(edit(), Qt::Key_Return);
  EXPECT_EQ(box->realValue, c.value);
  EXPECT_EQ(box->text(), c.text);
  EXPECT_EQ(values(*spy), std::vector<double>{c.value});
}

// The validator drops letters and commas as they are typed. Text beyond the bounds is read as
// typed, 4e reads as 4, and empty, lone-sign or overflowing text keeps 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinBoxUITyping,
    ::testing::Values(TypedCase{"Decimal", "2.5", "2.5", 2.5, "2.5"},
                      TypedCase{"Exponent", "-1.5e1", "-1.5e1", -15, "-15"},
                      TypedCase{"OutsideTheBoundsStaysAsTyped", "250", "250", 250, "250"},
                      TypedCase{"LettersAreRefused", "1x2", "12", 12, "12"},
                      TypedCase{"CommaIsRefused", "3,25", "325", 325, "325"},
                      TypedCase{"UnfinishedExponentReadsTheNumberBeforeIt", "4e", "4e", 4, "4"},
                      TypedCase{"EmptyTextKeepsTheValue", "", "", 7, "7"},
                      TypedCase{"LoneSignKeepsTheValue", "-", "-", 7, "7"},
                      TypedCase{"BeyondTheDoublesKeepsTheValue", "1e999", "1e999", 7, "7"}),
    [](const auto &info) { return std::string(info.param.name); });

// The text is rounded to six significant digits, but Return on untouched text and hiding the
// window leave the exact value in place.
TEST_F(SpinBoxUITest, UntouchedValueIsNeverReadBackFromItsRoundedText) {
  const double precise = 1.23456789;
  box->setValue(precise);
  EXPECT_EQ(box->text(), "1.23457");
  std::unique_ptr<QSignalSpy> spy(spyOn(box));

  window->show();
  QTest::keyClick(edit(), Qt::Key_Return);  // a dialog's default button
  window->hide();                            // a dialog closing
  EXPECT_EQ(box->value(), precise);
  EXPECT_EQ(box->realValue, precise);
  EXPECT_EQ(spy->count(), 0);

  box->stepUp();  // the step starts from the value, not from its text
  // 1.23456789 snaps to 1 and then steps to 2.
  EXPECT_EQ(box->realValue, 2);
}

// Typed text becomes the value when the editor is left, when value() is asked for, or before a
// step acts on it.
TEST_F(SpinBoxUITest, TypedTextIsReadWhenTheEditorIsLeftOrTheValueAsked) {
  window->show();
  typeText(edit(), "12.5");
  window->hide();
  EXPECT_EQ(box->realValue, 12.5);

  typeText(edit(), "-3");
  EXPECT_EQ(box->value(), -3);
  typeText(edit(), "40");
  box->stepUp();  // typed text counts before the step
  EXPECT_EQ(box->realValue, 41);
}

TEST_F(SpinBoxUITest, NumbersAreWrittenAndReadInTheCLocaleWhateverTheUsersLocale) {
  // A program-wide locale with a decimal comma, for both Qt and the C++
  // streams.
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const QLocale savedQt;
  // locale::global returns the previous global locale for restoring. The new locale owns the
  // CommaPoint facet.
  const std::locale savedStd = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

  SpinBoxUI german(window.get());
  german.setValue(1.5);
  const QString shown = german.text();
  typeText(german.editor(), "2,75");
  const QString commaTyped = german.editor()->text();
  typeText(german.editor(), "2.75");
  QTest::keyClick(german.editor(), Qt::Key_Return);
  const double read = german.realValue;

  // Results are captured first and both locales restored before the checks, so the other tests run
  // under the original locales.
  std::locale::global(savedStd);
  QLocale::setDefault(savedQt);
  EXPECT_EQ(shown, "1.5");
  EXPECT_EQ(commaTyped, "275");
  EXPECT_EQ(read, 2.75);
}

// Keys, the up button and the wheel each give steps of 1 while the count stays low.
TEST_F(SpinBoxUITest, KeysButtonsAndWheelStepThroughTheAcceleratedSteps) {
  window->show();
  QTest::keyClick(edit(), Qt::Key_Up);
  QTest::keyClick(edit(), Qt::Key_Up);
  EXPECT_EQ(box->realValue, 2);
  QTest::keyClick(edit(), Qt::Key_Down);
  EXPECT_EQ(box->realValue, 1);

  SpinWidget *controls = box->spinWidget();
  QTest::mouseClick(controls, Qt::LeftButton, Qt::NoModifier, controls->upRect().center());
  EXPECT_EQ(box->realValue, 2);

  // One notch is 120. Smaller deltas add up: 60 plus three times 20 makes a full notch, so only
  // the last one steps, and -240 steps down twice.
  turnWheel(edit(), 120);
  EXPECT_EQ(box->realValue, 3);
  turnWheel(edit(), 60);  // half a notch does nothing
  EXPECT_EQ(box->realValue, 3);
  for (int i = 0; i < 3; ++i) turnWheel(edit(), 20);
  EXPECT_EQ(box->realValue, 4);
  turnWheel(edit(), -240);
  EXPECT_EQ(box->realValue, 2);
}

// The range dialog keeps each axis's minimum below its maximum: when a box
// announces a value, the rule may lower that same box's bound, which moves
// the value while the box is still updating its display.
TEST_F(SpinBoxUITest, ValueMovedByAReceiverOfTheSignalIsShownAndAnnounced) {
  // The second box is owned by the window; it stands for the axis maximum in the rule.
  SpinBoxUI *maximum = new SpinBoxUI(window.get(), "spinBoxUI4");
  maximum->setValue(100);
  auto rule = [&] {
    const double max = maximum->realValue;
    // The margin is ten to the power of the maximum's decimal exponent minus 5: for 100,
    // floor(log10 100) = 2, so the margin is 1e-3 and the box's maximum becomes 99.999.
    const double margin = max == 0 ? 0 : std::pow(10.0, std::floor(std::log10(std::fabs(max))) - 5);
    box->setMaxValue(max - margin);
    maximum->setMinValue(box->realValue);
  };
  QObject::connect(box, QOverload<real>::of(&SpinBoxUI::valueChanged), rule);
  QObject::connect(maximum, QOverload<real>::of(&SpinBoxUI::valueChanged), rule);
  std::unique_ptr<QSignalSpy> spy(spyOn(box));

  typeText(edit(), "250");
  QTest::keyClick(edit(), Qt::Key_Return);

  // Traced: Return emits 250 and the rule lowers the box's maximum to 99.999. That moves the value
  // and emits again from inside the first emission, and the box must then show and report 99.999,
  // not 250. The maximum box keeps 100 above its new minimum.
  EXPECT_EQ(box->realValue, 99.999);
  EXPECT_EQ(box->text(), "99.999");
  EXPECT_FALSE(upEnabled());
  EXPECT_EQ(values(*spy), (std::vector<double>{250, 99.999}));
  EXPECT_EQ(maximum->realMinimum, 99.999);
  EXPECT_EQ(maximum->realValue, 100);
}

// The string-based connect succeeds only if the meta-object knows both a valueChanged(real) signal
// and a setValue(real) slot under that type name.
TEST_F(SpinBoxUITest, StringConnectionsFindTheRealSignalAndSlot) {
  SpinBoxUI *other = new SpinBoxUI(window.get());
  ASSERT_TRUE(QObject::connect(box, SIGNAL(valueChanged(real)), other, SLOT(setValue(real))));
  box->setValue(42.5);
  EXPECT_EQ(other->realValue, 42.5);
}

}  // namespace
