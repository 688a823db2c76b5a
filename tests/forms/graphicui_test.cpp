// The Graph options dialog: its pages, widgets and defaults, the colour
// lists, what enables Apply (and what does not), the grid switches that
// enable their colour boxes, the focus order, how it ends, and its pages.

#include "forms/graphicui.h"

#include "dialog_check.h"

#include <QStackedWidget>
#include <QSignalSpy>

namespace {

using namespace dialogcheck;

// Each test gets its own GraphicUI, and SetUp sets the program's font for it. The helpers below
// name the form's widgets, so a test can walk every check box or colour box without listing them
// again.
class GraphicTest : public ::testing::Test {
 protected:
  void SetUp() override { useProgramFont(); }
  GraphicUI dialog;

  // The fifteen check boxes on all four pages. Three of them are the grid switches (2_3, 3_3,
  // 4_3), which start unchecked and have colour boxes that depend on them.
  QList<QCheckBox *> checks() const {
    return {dialog.checkBox1_5, dialog.checkBox1_6, dialog.checkBox1_7, dialog.checkBox2_1,
            dialog.checkBox2_2, dialog.checkBox2_3, dialog.checkBox2_4, dialog.checkBox3_1,
            dialog.checkBox3_2, dialog.checkBox3_3, dialog.checkBox3_4, dialog.checkBox4_1,
            dialog.checkBox4_2, dialog.checkBox4_3, dialog.checkBox4_4};
  }
  // The five colour boxes: two on the General page and one on each axis page.
  QList<QComboBox *> colours() const {
    return {dialog.comboBox1_1, dialog.comboBox1_2, dialog.comboBox2_1, dialog.comboBox3_1, dialog.comboBox4_1};
  }
  // Climbs the parents until the next one is a QStackedWidget, the stack inside the tab widget
  // that holds the pages. It returns the page that holds w.
  QWidget *pageOf(QWidget *w) const {
    while (w && w->parentWidget() && !qobject_cast<QStackedWidget *>(w->parentWidget())) w = w->parentWidget();
    return w;
  }
  // Shows the page that holds w, so that it can be clicked.
  void reveal(QWidget *w) {
    // A widget on a hidden page cannot take clicks or keys, so its page becomes current first.
    // Processing events lets the switch take effect before the test acts.
    dialog.tabWidget1->setCurrentWidget(pageOf(w));
    QCoreApplication::processEvents();
  }
};

TEST_F(GraphicTest, BuildsFourPagesWithTheirWidgets) {
  EXPECT_EQ(dialog.objectName(), "GraphicUI");
  EXPECT_EQ(dialog.windowTitle(), "Graphic");
  EXPECT_EQ(dialog.tabWidget1->minimumSize(), QSize(300, 320));
  // Object name and caption of each tab, in tab order.
  const char *pages[][2] = {{"tab", "General"}, {"tab1", "X Axis"}, {"TabPage", "Y Axis"}, {"TabPage1", "Z Axis"}};
  ASSERT_EQ(dialog.tabWidget1->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dialog.tabWidget1->widget(i)->objectName(), pages[i][0]);
    EXPECT_EQ(dialog.tabWidget1->tabText(i), pages[i][1]);
  }
  // The "text" property serves labels and check boxes alike, so one table covers both. The parent
  // column checks that a widget sits in its frame and not directly on the page.
  struct Row {
    const char *name;
    const char *parent;
    const char *text;
  } rows[] = {
      {"checkBox1_5", "frame1_1", "Perspective effects for 3D graphics using parallel lighting"},
      {"textLabel1_6", "tab", "Draw 2D and 3D graphics using"},
      {"checkBox1_7", "tab", "Rescale before graphing Y"},
      {"textLabel2_2_2", "frame1_2", "Statistics"},
      {"textLabel1_7", "frame1_2", "Draw histograms and scatter plots using"},
      {"checkBox1_6", "frame1_2", "Rescale before graphing V and W"},
      {"checkBox2_3", "tab1", "Display grid following perpendicular YZ plan using"},
      {"checkBox3_3", "TabPage", "Display grid following perpendicular XZ plan using"},
      {"checkBox4_3", "TabPage1", "Display grid following perpendicular XY plan using"},
      {"checkBox3_1", "TabPage", "Always display axis"},
      {"checkBox4_2", "TabPage1", "Display scaling numbers"},
      {"checkBox2_4", "tab1", "Display the adjacent line when in tracing mode"},
      {"textLabel1_5_2", "frame1_2", "color"},
      {"textLabel2_3_5", "TabPage1", "Layout"},
  };
  for (const Row &r : rows) {
    auto *w = dialog.findChild<QWidget *>(r.name);
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_EQ(w->parentWidget()->objectName(), r.parent) << r.name;
    EXPECT_EQ(w->property("text").toString(), r.text) << r.name;
  }
  EXPECT_EQ(dialog.frame1_1->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(dialog.frame1_2->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(dialog.comboBox1_2->parentWidget(), dialog.frame1_2);
  EXPECT_EQ(dialog.checkBox2_1->whatsThis(), "Displays the axis when it becomes out of drawing range,");
  EXPECT_EQ(dialog.buttonApply->text(), "&Apply");
  EXPECT_TRUE(dialog.buttonOk->isDefault());
}

// The form's defaults: every check box is on except the three grid switches.
TEST_F(GraphicTest, StartsWithTheFormsDefaults) {
  for (QCheckBox *c : checks()) {
    const bool grid = c == dialog.checkBox2_3 || c == dialog.checkBox3_3 || c == dialog.checkBox4_3;
    EXPECT_EQ(c->isChecked(), !grid) << qPrintable(c->objectName());
  }
  const QStringList names = {"Red",      "Green",      "Blue",      "Cyan",         "Magenta",     "Yellow",
                             "White",    "Gray",       "Dark Red",  "Dark Green",   "Dark Blue",   "Dark Cyan",
                             "Dark Magenta", "Dark Yellow", "Dark Gray", "Black"};
  for (QComboBox *box : colours()) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, names) << qPrintable(box->objectName());
  }
  EXPECT_EQ(dialog.comboBox1_1->currentIndex(), 0);
  // Index 8 in the list above is "Dark Red". comboBox1_1 starts at 0, "Red".
  EXPECT_EQ(dialog.comboBox1_2->currentIndex(), 8);
  for (QComboBox *box : {dialog.comboBox2_1, dialog.comboBox3_1, dialog.comboBox4_1}) {
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(box->isEnabled()) << "off while its grid is off";
  }
  EXPECT_FALSE(dialog.buttonApply->isEnabled());
}

// Each check box is toggled on a fresh dialog, found by name, so a toggle made earlier cannot
// already have enabled Apply. Toggling by program counts as a change here.
TEST_F(GraphicTest, EveryCheckBoxChangeEnablesApplyAlsoByProgram) {
  for (QCheckBox *c : checks()) {
    GraphicUI d;
    auto *check = d.findChild<QCheckBox *>(c->objectName());
    check->setChecked(!check->isChecked());
    EXPECT_TRUE(d.buttonApply->isEnabled()) << qPrintable(c->objectName());
  }
}

// Setting a colour by program leaves Apply off, but a user's pick turns it on, even a pick of the
// same colour. The grid colour boxes start disabled, so each box is enabled to make it usable.
TEST_F(GraphicTest, AColourTheUserChoosesEnablesApplyEvenTheSameOne) {
  showActive(dialog);
  for (QComboBox *box : colours()) {
    dialog.buttonApply->setEnabled(false);
    box->setEnabled(true);
    reveal(box);
    box->setCurrentIndex(3);
    EXPECT_FALSE(dialog.buttonApply->isEnabled()) << "a colour set by program is no user's choice";
    box->setFocus();
    // Down moves from index 3 ("Cyan") to 4 ("Magenta").
    QTest::keyClick(box, Qt::Key_Down);  // the user picks the next colour
    EXPECT_EQ(box->currentIndex(), 4);
    EXPECT_TRUE(dialog.buttonApply->isEnabled()) << qPrintable(box->objectName());
    dialog.buttonApply->setEnabled(false);
    emit box->activated(box->currentIndex());  // the same colour picked again from the list
    EXPECT_TRUE(dialog.buttonApply->isEnabled()) << qPrintable(box->objectName());
  }
}

// Each grid switch enables its own colour box and Apply on the first click. The second click
// unchecks it.
TEST_F(GraphicTest, AGridSwitchEnablesItsColourBox) {
  showActive(dialog);
  const std::pair<QCheckBox *, QComboBox *> pairs[] = {{dialog.checkBox2_3, dialog.comboBox2_1},
                                                       {dialog.checkBox3_3, dialog.comboBox3_1},
                                                       {dialog.checkBox4_3, dialog.comboBox4_1}};
  for (const auto &[grid, box] : pairs) {
    reveal(grid);
    dialog.buttonApply->setEnabled(false);
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(6, grid->height() / 2));
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(dialog.buttonApply->isEnabled());
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(6, grid->height() / 2));
    EXPECT_FALSE(box->isEnabled());
    // After each switch is turned off again, all three grid colour boxes are disabled. A switch
    // therefore enables only its own box, and none is left on.
    for (QComboBox *other : {dialog.comboBox2_1, dialog.comboBox3_1, dialog.comboBox4_1})
      EXPECT_FALSE(other->isEnabled());
  }
}

// Apply starts disabled, so Alt+A does nothing at first. Unchecking checkBox1_5, which is on by
// default, enables Apply, and Alt+A then clicks it once. pressShortcut waits for the delayed
// click.
TEST_F(GraphicTest, AltAPressesApplyOnlyWhileItIsEnabled) {
  QSignalSpy applied(dialog.buttonApply, &QPushButton::clicked);
  showActive(dialog);
  pressShortcut(dialog, Qt::Key_A);
  EXPECT_EQ(applied.count(), 0);
  dialog.checkBox1_5->setChecked(false);
  pressShortcut(dialog, Qt::Key_A);
  EXPECT_EQ(applied.count(), 1);
}

TEST_F(GraphicTest, FocusFollowsTheFormsOrder) {
  // The chain starts at the tab bar, goes over the General page and the buttons, then over the
  // pages of the X, Y and Z axes.
  const QStringList order = {"tabWidget1",  "comboBox1_1", "checkBox1_7", "checkBox1_5", "comboBox1_2",
                             "checkBox1_6", "buttonOk",    "buttonCancel", "buttonApply", "checkBox2_1",
                             "checkBox2_2", "checkBox2_3", "comboBox2_1", "checkBox2_4", "checkBox3_1",
                             "checkBox3_2", "checkBox3_3", "comboBox3_1", "checkBox3_4", "checkBox4_1",
                             "checkBox4_2", "checkBox4_3", "comboBox4_1", "checkBox4_4"};
  EXPECT_EQ(focusOrder(dialog.tabWidget1, order), order);
}

// A language change must not refill the colour lists: the choice at index 5 stays, and there are
// still 16 entries.
TEST_F(GraphicTest, ALanguageChangeKeepsTheChosenColours) {
  dialog.comboBox1_2->setCurrentIndex(5);
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&dialog, &change);
  EXPECT_EQ(dialog.comboBox1_2->currentIndex(), 5);
  EXPECT_EQ(dialog.comboBox1_2->count(), 16);
  EXPECT_EQ(dialog.tabWidget1->tabText(1), "X Axis");
}

TEST_F(GraphicTest, CannotBeResized) { expectFixedSize(dialog); }

TEST_F(GraphicTest, OkAndEnterAcceptCancelEscapeAndCloseReject) {
  // Enter on a check box still reaches the default OK button and accepts. Apply after a change
  // leaves the dialog open, which runWith reports as -1.
  expectEndings<GraphicUI>({
      {"Enter on a check box", [](GraphicUI &d) { d.checkBox1_7->setFocus(); pressKey(d, Qt::Key_Return); },
       QDialog::Accepted},
      {"Apply", [](GraphicUI &d) { d.checkBox2_1->setChecked(false); QTest::mouseClick(d.buttonApply, Qt::LeftButton); },
       -1},
  });
}

TEST_F(GraphicTest, EveryPageFitsItsCaptions) {
  // With the X axis grid switch on, that page is checked and saved in that state, as
  // graphic-tab1.png.
  dialog.checkBox2_3->setChecked(true);
  renderPages(dialog, dialog.tabWidget1, "graphic");
}

}  // namespace
