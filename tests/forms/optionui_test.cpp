// The Options dialog: its pages, widgets and defaults, the precision range,
// what enables Apply, the style buttons that follow the notation switch, the
// program picked through the file dialog's seam, the focus order, how it
// ends, and its pages.

#include "forms/optionui.h"

#include "dialog_check.h"
#include "forms/dialogseams.h"

#include <QSignalSpy>
#include <QStackedWidget>

namespace {

using namespace dialogcheck;

// The file dialog's seam: records what it was asked and answers as told.
struct FileAnswer {
  // Every field is static so that ask, which has no object, fits the seam as a plain function.
  // SetUp resets calls and answer because these values outlive each test.
  static inline int calls = 0;
  static inline QWidget *parent = nullptr;
  static inline QString objectName, caption, start, filter, answer;
  // Returns answer just as the test set it. An empty answer therefore plays a cancelled file
  // dialog, which CancellingTheFileDialogChangesNothing relies on.
  static QString ask(QWidget *p, const QString &name, const QString &cap, const QString &from,
                     const QString &filters) {
    ++calls;
    parent = p;
    objectName = name;
    caption = cap;
    start = from;
    filter = filters;
    return answer;
  }
};

class OptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useProgramFont();
    // The real seam is kept here and put back in TearDown, so later tests get the real file dialog
    // even after a failing test.
    saved = dialogseams::openFile;
    dialogseams::openFile = FileAnswer::ask;
    FileAnswer::calls = 0;
    FileAnswer::answer.clear();
  }
  void TearDown() override { dialogseams::openFile = saved; }
  // The page is made current and events are processed so its widgets are shown before a test
  // clicks or types on them.
  void reveal(QWidget *page) {
    dialog.tabWidget3->setCurrentWidget(page);
    QCoreApplication::processEvents();
  }
  dialogseams::OpenFileFunction saved;
  OptionUI dialog;
};

TEST_F(OptionTest, BuildsTwoPagesWithTheirWidgets) {
  EXPECT_EQ(dialog.objectName(), "OptionUI");
  EXPECT_EQ(dialog.windowTitle(), "Options");
  EXPECT_EQ(dialog.tabWidget3->minimumSize(), QSize(300, 320));
  ASSERT_EQ(dialog.tabWidget3->count(), 2);
  EXPECT_EQ(dialog.tabWidget3->widget(0), dialog.tab);
  EXPECT_EQ(dialog.tabWidget3->tabText(0), "General");
  EXPECT_EQ(dialog.tabWidget3->widget(1), dialog.TabPage);
  EXPECT_EQ(dialog.tabWidget3->tabText(1), "Advanced");
  struct Row {
    const char *name;
    const char *parent;
    const char *text;
  } rows[] = {
      {"textLabel2", "tab", "Format"},
      {"textLabel5", "tab", "Display floating point precision up to"},
      {"textLabel4_2", "tab", "digits"},
      {"checkBox1_1", "tab", "Reduce precision when displaying vectors and fractions"},
      {"checkBox1_4", "tab", "Automatic brackets"},
      {"checkBox1_3", "tab", "Always display exponent"},
      {"checkBox1_2", "tab", "Format results using special notation obeying the"},
      {"radioButton1_1", "buttonGroup1_1", "Metric System"},
      {"radioButton1_2", "buttonGroup1_1", "Imperial System"},
      {"textLabel2_2", "TabPage", "System"},
      {"textLabel2_3", "TabPage", "Use the following external utility for pixmap viewing"},
      {"toolButton2_1", "TabPage", "..."},
      {"textLabel2_4", "TabPage", "Startup"},
      {"checkBox2_2", "TabPage", "Restore settings at startup"},
      {"checkBox2_3", "TabPage", "Reload previous variables at startup"},
      {"buttonOk", "OptionUI", "&OK"},
      {"buttonCancel", "OptionUI", "&Cancel"},
      {"buttonApply", "OptionUI", "&Apply"},
  };
  // Each row checks that the widget exists, sits directly in the named page or group, and shows
  // the given text. The text property is read generically, so labels, check boxes, radio buttons
  // and push buttons share one loop.
  for (const Row &r : rows) {
    auto *w = dialog.findChild<QWidget *>(r.name);
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_EQ(w->parentWidget()->objectName(), r.parent) << r.name;
    EXPECT_EQ(w->property("text").toString(), r.text) << r.name;
  }
  EXPECT_EQ(dialog.checkBox2_2->whatsThis(), "Uses the same settings the last time the application was lauched.");
  EXPECT_EQ(dialog.buttonGroup1_1->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(dialog.toolButton2_1->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(dialog.toolButton2_1->minimumWidth(), 16);
  EXPECT_TRUE(dialog.buttonOk->isDefault());
}

TEST_F(OptionTest, StartsWithTheFormsDefaults) {
  EXPECT_EQ(dialog.spinBox1_1->value(), 1);
  EXPECT_TRUE(dialog.checkBox1_1->isChecked());
  EXPECT_TRUE(dialog.checkBox1_2->isChecked());
  EXPECT_FALSE(dialog.checkBox1_3->isChecked());
  EXPECT_TRUE(dialog.checkBox1_4->isChecked());
  EXPECT_FALSE(dialog.checkBox2_2->isChecked());
  EXPECT_FALSE(dialog.checkBox2_3->isChecked());
  // Metric has id 0 and imperial id 1, so a selectedId of 1 means imperial is chosen at the start.
  EXPECT_EQ(dialog.buttonGroup1_1->id(dialog.radioButton1_1), 0);
  EXPECT_EQ(dialog.buttonGroup1_1->id(dialog.radioButton1_2), 1);
  EXPECT_EQ(dialog.buttonGroup1_1->selectedId(), 1) << "imperial";
  EXPECT_TRUE(dialog.radioButton1_1->isEnabled());
  EXPECT_EQ(dialog.lineEdit2_1->text(), "/usr/bin/kpaint");
  // Apply starts disabled, and the tests below treat this as the state that a change must leave.
  EXPECT_FALSE(dialog.buttonApply->isEnabled());
}

TEST_F(OptionTest, PrecisionStaysWithin1To60) {
  EXPECT_EQ(dialog.spinBox1_1->minimum(), 1);
  EXPECT_EQ(dialog.spinBox1_1->maximum(), 60);
  showActive(dialog);
  dialog.spinBox1_1->setFocus();
  dialog.spinBox1_1->selectAll();
  // With all of the text selected, typing 99 asks for more than the maximum. After Tab the test
  // only requires that the box holds no more than 60, whatever the validator kept.
  QTest::keyClicks(dialog.spinBox1_1, "99");
  QTest::keyClick(dialog.spinBox1_1, Qt::Key_Tab);
  EXPECT_LE(dialog.spinBox1_1->value(), 60);
  dialog.spinBox1_1->setValue(60);
  // At the top of the range Up leaves 60 as it is, and setValue(0) is raised to the minimum of 1.
  QTest::keyClick(dialog.spinBox1_1, Qt::Key_Up);
  EXPECT_EQ(dialog.spinBox1_1->value(), 60);
  dialog.spinBox1_1->setValue(0);
  EXPECT_EQ(dialog.spinBox1_1->value(), 1);
}

TEST_F(OptionTest, EveryChangeEnablesApply) {
  struct Case {
    const char *name;
    std::function<void(OptionUI &)> change;
  } cases[] = {
      {"precision", [](OptionUI &d) { d.spinBox1_1->setValue(12); }},
      {"trim", [](OptionUI &d) { d.checkBox1_1->setChecked(false); }},
      {"exponent", [](OptionUI &d) { d.checkBox1_3->setChecked(true); }},
      {"magnitude", [](OptionUI &d) { d.checkBox1_2->setChecked(false); }},
      {"brackets", [](OptionUI &d) { d.checkBox1_4->setChecked(false); }},
      {"metric clicked", [](OptionUI &d) {
         // The click lands near the left edge at mid-height, on the button itself. Metric is not
         // selected at the start, so the click is a real change.
         QTest::mouseClick(d.radioButton1_1, Qt::LeftButton, {}, QPoint(6, d.radioButton1_1->height() / 2));
       }},
      {"program", [](OptionUI &d) { d.lineEdit2_1->setText("xdg-open"); }},
      {"restore", [](OptionUI &d) { d.checkBox2_2->setChecked(true); }},
      {"reload", [](OptionUI &d) { d.checkBox2_3->setChecked(true); }},
  };
  // Each case gets a fresh dialog, so its change is the only one made. Apply, disabled at the
  // start, can then only have been enabled by that change.
  for (const Case &c : cases) {
    OptionUI d;
    showActive(d);
    c.change(d);
    EXPECT_TRUE(d.buttonApply->isEnabled()) << c.name;
  }
}

TEST_F(OptionTest, TheStyleButtonsFollowTheNotationSwitch) {
  showActive(dialog);
  // Unchecking the notation switch disables both style buttons and, being a change, enables Apply.
  // The second click checks the switch again and enables the style buttons once more.
  QTest::mouseClick(dialog.checkBox1_2, Qt::LeftButton, {}, QPoint(6, dialog.checkBox1_2->height() / 2));
  EXPECT_FALSE(dialog.checkBox1_2->isChecked());
  EXPECT_FALSE(dialog.radioButton1_1->isEnabled());
  EXPECT_FALSE(dialog.radioButton1_2->isEnabled());
  EXPECT_TRUE(dialog.buttonApply->isEnabled());
  QTest::mouseClick(dialog.checkBox1_2, Qt::LeftButton, {}, QPoint(6, dialog.checkBox1_2->height() / 2));
  EXPECT_TRUE(dialog.radioButton1_1->isEnabled());
  EXPECT_TRUE(dialog.radioButton1_2->isEnabled());
}

TEST_F(OptionTest, TheProgramIsPickedAmongAllFiles) {
  showActive(dialog);
  reveal(dialog.TabPage);
  dialog.lineEdit2_1->setText("/usr/bin/eog");
  // Apply is disabled by hand after the text is set, so only the pick made through the file dialog
  // can enable it again.
  dialog.buttonApply->setEnabled(false);
  FileAnswer::answer = "/usr/bin/xdg-open";
  QTest::mouseClick(dialog.toolButton2_1, Qt::LeftButton);
  ASSERT_EQ(FileAnswer::calls, 1);
  EXPECT_EQ(FileAnswer::parent, &dialog);
  EXPECT_EQ(FileAnswer::objectName, "open executable");
  EXPECT_EQ(FileAnswer::caption, "Open Executable");
  // The file dialog starts from the path already in the field.
  EXPECT_EQ(FileAnswer::start, "/usr/bin/eog");
  // Programs here have no extension: every file is listed, and there is no
  // filter for ".exe" files.
  EXPECT_EQ(FileAnswer::filter, "All files (*)");
  EXPECT_FALSE(FileAnswer::filter.contains(".exe"));
  EXPECT_EQ(dialog.lineEdit2_1->text(), "/usr/bin/xdg-open");
  EXPECT_TRUE(dialog.buttonApply->isEnabled());
}

TEST_F(OptionTest, CancellingTheFileDialogChangesNothing) {
  showActive(dialog);
  reveal(dialog.TabPage);
  dialog.lineEdit2_1->setText("xdg-open");
  dialog.buttonApply->setEnabled(false);
  FileAnswer::answer.clear();
  dialog.toolButton2_1->setFocus();
  // Space on the focused tool button presses it, which is the keyboard route to the same file
  // dialog. With an empty answer, both the field and Apply stay as they were.
  QTest::keyClick(dialog.toolButton2_1, Qt::Key_Space);
  EXPECT_EQ(FileAnswer::calls, 1);
  EXPECT_EQ(dialog.lineEdit2_1->text(), "xdg-open");
  EXPECT_FALSE(dialog.buttonApply->isEnabled());
}

TEST_F(OptionTest, AltAPressesApplyOnlyWhileItIsEnabled) {
  // The spy is made before the dialog is shown, so every click is counted. Alt+A while Apply is
  // disabled must not click it; after one change the same keys click it once.
  QSignalSpy applied(dialog.buttonApply, &QPushButton::clicked);
  showActive(dialog);
  pressShortcut(dialog, Qt::Key_A);
  EXPECT_EQ(applied.count(), 0);
  dialog.checkBox1_3->setChecked(true);
  pressShortcut(dialog, Qt::Key_A);
  EXPECT_EQ(applied.count(), 1);
}

TEST_F(OptionTest, FocusFollowsTheFormsOrder) {
  // The chain starts at the tab widget and runs through both pages before the three buttons. Of
  // the two style buttons, only radioButton1_2, the one checked at the start, is in the list.
  const QStringList order = {"tabWidget3",  "spinBox1_1",     "checkBox1_1", "checkBox1_4",   "checkBox1_3",
                             "checkBox1_2", "radioButton1_2", "lineEdit2_1", "toolButton2_1", "checkBox2_2",
                             "checkBox2_3", "buttonOk",       "buttonCancel", "buttonApply"};
  EXPECT_EQ(focusOrder(dialog.tabWidget3, order), order);
}

TEST_F(OptionTest, ALanguageChangePutsTheFormsProgramPathBack) {
  dialog.lineEdit2_1->setText("xdg-open");
  QEvent change(QEvent::LanguageChange);
  // Retranslation puts the form's path back into the field, replacing what was typed, and sets the
  // tab texts again.
  QCoreApplication::sendEvent(&dialog, &change);
  EXPECT_EQ(dialog.lineEdit2_1->text(), "/usr/bin/kpaint");
  EXPECT_EQ(dialog.tabWidget3->tabText(1), "Advanced");
}

TEST_F(OptionTest, CannotBeResized) { expectFixedSize(dialog); }

TEST_F(OptionTest, OkAndEnterAcceptCancelEscapeAndCloseReject) {
  // These cases add to the endings that the helper checks for every dialog. Enter in either page's
  // field must accept through the default OK button, and Apply is given -1 instead of a dialog
  // result.
  expectEndings<OptionUI>({
      {"Enter in the program field",
       [](OptionUI &d) { d.tabWidget3->setCurrentIndex(1); d.lineEdit2_1->setFocus(); pressKey(d, Qt::Key_Return); },
       QDialog::Accepted},
      {"Enter in the precision box", [](OptionUI &d) { d.spinBox1_1->setFocus(); pressKey(d, Qt::Key_Return); },
       QDialog::Accepted},
      {"Apply", [](OptionUI &d) { d.checkBox1_3->setChecked(true); QTest::mouseClick(d.buttonApply, Qt::LeftButton); },
       -1},
  });
}

TEST_F(OptionTest, EveryPageFitsItsCaptions) {
  dialog.lineEdit2_1->setText("xdg-open");
  renderPages(dialog, dialog.tabWidget3, "options");
}

}  // namespace
