// Widgets destroyed while one of their editors has the keyboard focus, shown
// as a window of their own or inside one. Destroying a widget clears the
// focus, and the editor losing it asks its validator and its event filters
// about its text: none of them may reach back into the half-destroyed widget.

#include "widgets/matrixui.h"
#include "widgets/q3spinbox.h"
#include "widgets/spinboxui.h"
#include "widgets/tableui.h"
#include "widgets/worksheetui.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct Made {
  QWidget *widget;
  QWidget *editor;  // the child to give the focus
};

struct FocusCase {
  const char *name;
  std::function<Made(QWidget *parent)> make;
};

void PrintTo(const FocusCase &k, std::ostream *os) { *os << k.name; }

Made spinBox(QWidget *parent, const QString &prefix, const QString &suffix,
             const QString &special, const QString &typed) {
  auto *b = new Q3SpinBox(parent);
  b->setPrefix(prefix);
  b->setSuffix(suffix);
  b->setSpecialValueText(special);
  b->setValue(5);
  if (!typed.isNull()) b->editor()->setText(typed);
  return {b, b->editor()};
}

Made realSpinBox(QWidget *parent, const QString &typed) {
  auto *b = new SpinBoxUI(parent);
  b->setValue(2.5);
  if (!typed.isNull()) b->editor()->setText(typed);
  return {b, b->editor()};
}

const FocusCase focusCases[] = {
    {"SpinBox", [](QWidget *p) { return spinBox(p, {}, {}, {}, {}); }},
    {"SpinBoxWithPrefixSuffixAndSpecialText",
     [](QWidget *p) { return spinBox(p, "$ ", " kg", "Auto", {}); }},
    {"SpinBoxWithTypedText", [](QWidget *p) { return spinBox(p, "$ ", " kg", {}, "$ 7 kg"); }},
    {"SpinBoxWithUnfinishedText", [](QWidget *p) { return spinBox(p, {}, {}, "Auto", "Au"); }},
    {"RealSpinBox", [](QWidget *p) { return realSpinBox(p, {}); }},
    {"RealSpinBoxWithTypedText", [](QWidget *p) { return realSpinBox(p, "-1e"); }},
    {"GridEditingACell",
     [](QWidget *p) {
       auto *g = new MatrixUI(p);
       g->setNumRows(2);
       g->setNumCols(2);
       g->setText(0, 0, "1");
       g->editCell(0, 0);
       return Made{g, g->cellWidget(0, 0)};
     }},
    {"Worksheet",
     [](QWidget *p) {
       auto *w = new WorksheetUI(p);
       return Made{w, w->inputLine};
     }},
    {"Table",
     [](QWidget *p) {
       auto *t = new TableUI(p);
       t->cellEditor->show();
       return Made{t, t->cellEditor};
     }},
};

class FocusedDestructionTest : public ::testing::TestWithParam<FocusCase> {};

// Shows the window, gives the editor the focus and checks that it has it.
void focus(QWidget *window, QWidget *editor) {
  window->resize(300, 200);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QApplication::setActiveWindow(window);
  editor->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(editor->hasFocus());
}

TEST_P(FocusedDestructionTest, InsideAWindow) {
  auto window = std::make_unique<QWidget>();
  const Made m = GetParam().make(window.get());
  ASSERT_NE(m.editor, nullptr);
  focus(window.get(), m.editor);
  QPointer<QWidget> editor(m.editor);
  delete m.widget;
  EXPECT_TRUE(editor.isNull());
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  // The window goes on working.
  QApplication::processEvents();
  window->setFocus();
  EXPECT_TRUE(window->isVisible());
}

TEST_P(FocusedDestructionTest, AsAWindowOfItsOwn) {
  const Made m = GetParam().make(nullptr);
  ASSERT_NE(m.editor, nullptr);
  focus(m.widget, m.editor);
  QPointer<QWidget> editor(m.editor);
  delete m.widget;
  EXPECT_TRUE(editor.isNull());
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Widgets, FocusedDestructionTest, ::testing::ValuesIn(focusCases),
                         [](const ::testing::TestParamInfo<FocusCase> &i) {
                           return std::string(i.param.name);
                         });

// The box announces nothing while it is destroyed: a text typed and not yet
// confirmed dies with it, as no one could read the value any more.
TEST(FocusedDestruction, TypedTextIsNotAnnouncedWhileTheBoxIsDestroyed) {
  QWidget window;
  auto *box = new Q3SpinBox(&window);
  box->setValue(5);
  focus(&window, box->editor());
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  QTest::keyClick(box->editor(), Qt::Key_Backspace);
  QTest::keyClicks(box->editor(), "8");
  QSignalSpy changed(box, QOverload<int>::of(&Q3SpinBox::valueChanged));
  delete box;
  EXPECT_EQ(changed.count(), 0);
}

}  // namespace
