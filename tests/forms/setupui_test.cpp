// The Page Setup dialog: its pages and widgets, defaults and ranges, the
// check boxes that enable their groups, the font slots answered through the
// font dialog's seam, the paper tables against the printer's sizes, the
// focus order, how it ends, and how each page looks.

#include "forms/setupui.h"

#include "dialog_check.h"
#include "forms/dialogseams.h"
#include "forms/papertables.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPrinter>
#include <QSignalSpy>

#include <cmath>

namespace {

using namespace dialogcheck;

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override { useProgramFont(); }
  SetupUI dialog;
};

TEST_F(SetupTest, BuildsFourPagesWithTheirWidgets) {
  EXPECT_EQ(dialog.objectName(), "SetupUI");
  EXPECT_EQ(dialog.windowTitle(), "Page Setup");
  ASSERT_EQ(dialog.tabWidget1->count(), 4);
  // Two pages share the caption Size: tab1 holds the pixel spin boxes, and TabPage holds the
  // lineEdit3 fields.
  const char *pages[][2] = {{"tab", "General"}, {"tab1", "Size"}, {"TabPage", "Size"}, {"TabPage1", "Paper"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dialog.tabWidget1->widget(i)->objectName(), pages[i][0]);
    EXPECT_EQ(dialog.tabWidget1->tabText(i), pages[i][1]);
  }
  struct Row {
    const char *name;
    const char *cls;
    const char *parent;
  } rows[] = {
      {"textLabel2_2", "QLabel", "tab"},        {"line5", "QFrame", "tab"},
      {"groupBox1_1", "ButtonGroupBox", "tab"}, {"lineEdit1_1", "QLabel", "groupBox1_1"},
      {"pushButton1_1", "QPushButton", "groupBox1_1"},
      {"checkBox1_1", "QCheckBox", "tab"},      {"groupBox1_2", "ButtonGroupBox", "tab"},
      {"lineEdit1_2", "QLineEdit", "groupBox1_2"}, {"lineEdit1_3", "QLabel", "groupBox1_2"},
      {"pushButton1_2", "QPushButton", "groupBox1_2"},
      {"checkBox1_2", "QCheckBox", "tab"},      {"groupBox1_3", "ButtonGroupBox", "tab"},
      {"lineEdit1_4", "QLineEdit", "groupBox1_3"}, {"lineEdit1_5", "QLineEdit", "groupBox1_3"},
      {"lineEdit1_6", "QLineEdit", "groupBox1_3"}, {"textLabel1_6", "QLabel", "groupBox1_3"},
      {"lineEdit1_7", "QLabel", "groupBox1_3"},  {"pushButton1_3", "QPushButton", "groupBox1_3"},
      {"spinBox2_1", "QSpinBox", "tab1"},       {"spinBox2_2", "QSpinBox", "tab1"},
      {"pixmapLabel2", "QLabel", "tab1"},       {"textLabel1", "QLabel", "tab1"},
      {"lineEdit3_1", "QLineEdit", "TabPage"},  {"lineEdit3_6", "QLineEdit", "TabPage"},
      {"pixmapLabel2_2", "QLabel", "TabPage"},  {"textLabel1_9", "QLabel", "TabPage"},
      {"groupBox4_1", "QGroupBox", "TabPage1"}, {"comboBox4_1", "QComboBox", "groupBox4_1"},
      {"comboBox4_2", "QComboBox", "groupBox4_1"},
      {"buttonGroup4_1", "ButtonGroupBox", "TabPage1"},
      {"radioButton4_1", "QRadioButton", "buttonGroup4_1"},
      {"buttonGroup4_2", "ButtonGroupBox", "TabPage1"},
      {"checkBox4_2", "QCheckBox", "buttonGroup4_2"},
      {"groupBox4_2", "QGroupBox", "TabPage1"}, {"pixmapLabel4_1", "QLabel", "groupBox4_2"},
      {"buttonOk", "QPushButton", "SetupUI"},   {"buttonCancel", "QPushButton", "SetupUI"},
  };
  // Each row pins the exact class and the direct parent. lineEdit1_1, lineEdit1_3 and lineEdit1_7
  // are thereby checked to be QLabel, which the font buttons below write into.
  for (const Row &r : rows) {
    auto *w = dialog.findChild<QWidget *>(r.name);
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_STREQ(w->metaObject()->className(), r.cls) << r.name;
    EXPECT_EQ(w->parentWidget()->objectName(), r.parent) << r.name;
  }
  // The three groups on the General page have no frame and no title, unlike the titled groups on
  // the Paper page.
  for (ButtonGroupBox *g : {dialog.groupBox1_1, dialog.groupBox1_2, dialog.groupBox1_3}) {
    EXPECT_EQ(g->frameShape(), QFrame::NoFrame) << qPrintable(g->objectName());
    EXPECT_TRUE(g->title().isEmpty());
  }
  EXPECT_EQ(dialog.groupBox4_1->title(), "Paper");
  EXPECT_EQ(dialog.buttonGroup4_1->title(), "Orientation");
  EXPECT_EQ(dialog.buttonGroup4_2->title(), "Centering");
  EXPECT_EQ(dialog.groupBox4_2->title(), "Preview");
  EXPECT_EQ(dialog.pixmapLabel4_1->minimumSize(), QSize(200, 130));
  EXPECT_EQ(dialog.pixmapLabel4_1->maximumSize(), QSize(200, 130));
  // Both Size pages carry a picture beside the same wrapped note.
  EXPECT_FALSE(dialog.pixmapLabel2->pixmap(Qt::ReturnByValue).isNull()) << "the information picture";
  EXPECT_FALSE(dialog.pixmapLabel2_2->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_TRUE(dialog.textLabel1->wordWrap());
  EXPECT_EQ(dialog.textLabel1->text(), dialog.textLabel1_9->text());
  EXPECT_EQ(dialog.textLabel1->text(),
            "The graphic size stops at axes boundaries and does not include title and measurement units.");
  EXPECT_TRUE(dialog.buttonOk->isDefault());
  EXPECT_EQ(dialog.buttonOk->text(), "&OK");
  EXPECT_EQ(dialog.buttonCancel->text(), "&Cancel");
}

TEST_F(SetupTest, StartsWithTheFormsDefaults) {
  EXPECT_TRUE(dialog.checkBox1_1->isChecked());
  EXPECT_TRUE(dialog.checkBox1_2->isChecked());
  EXPECT_TRUE(dialog.groupBox1_2->isEnabled());
  EXPECT_TRUE(dialog.groupBox1_3->isEnabled());
  // The three font labels start empty and sunken, and the title field starts empty too.
  for (QLabel *font : {dialog.lineEdit1_1, dialog.lineEdit1_3, dialog.lineEdit1_7}) {
    EXPECT_TRUE(font->text().isEmpty());
    EXPECT_EQ(font->frameShadow(), QFrame::Sunken);
  }
  EXPECT_TRUE(dialog.lineEdit1_2->text().isEmpty());
  const std::pair<QLineEdit *, const char *> inches[] = {
      {dialog.lineEdit3_1, "4.25"},  {dialog.lineEdit3_2, "2.125"}, {dialog.lineEdit3_3, "1.905"},
      {dialog.lineEdit3_4, "1.905"}, {dialog.lineEdit3_5, "1.905"}, {dialog.lineEdit3_6, "1.905"}};
  // Each of the six fields starts with the form's number and is fixed at 80 pixels wide.
  for (const auto &[edit, text] : inches) {
    EXPECT_EQ(edit->text(), text) << qPrintable(edit->objectName());
    EXPECT_EQ(edit->minimumWidth(), 80);
    EXPECT_EQ(edit->maximumWidth(), 80);
  }
  EXPECT_EQ(dialog.spinBox2_1->value(), 400);
  EXPECT_EQ(dialog.spinBox2_2->value(), 200);
  // The paper combo boxes start empty. Their rows are added from outside, as
  // EveryPageFitsItsCaptions does from the tables.
  EXPECT_EQ(dialog.comboBox4_1->count(), 0);
  EXPECT_EQ(dialog.comboBox4_2->count(), 0);
  EXPECT_TRUE(dialog.radioButton4_1->isChecked());
  // Orientation starts on radioButton4_1, id 0. Both centering boxes start checked, with ids 0 and
  // 1 in their group.
  EXPECT_EQ(dialog.buttonGroup4_1->selectedId(), 0);
  EXPECT_EQ(dialog.buttonGroup4_1->id(dialog.radioButton4_2), 1);
  EXPECT_TRUE(dialog.checkBox4_1->isChecked());
  EXPECT_TRUE(dialog.checkBox4_2->isChecked());
  EXPECT_EQ(dialog.buttonGroup4_2->id(dialog.checkBox4_1), 0);
  EXPECT_EQ(dialog.buttonGroup4_2->id(dialog.checkBox4_2), 1);
}

TEST_F(SetupTest, PixelSizesStayWithin32To4096) {
  for (QSpinBox *box : {dialog.spinBox2_1, dialog.spinBox2_2}) {
    EXPECT_EQ(box->minimum(), 32);
    EXPECT_EQ(box->maximum(), 4096);
    // setValue clamps at both ends: 5000 becomes 4096 and 1 becomes 32.
    box->setValue(5000);
    EXPECT_EQ(box->value(), 4096);
    box->setValue(1);
    EXPECT_EQ(box->value(), 32);
  }
  dialog.tabWidget1->setCurrentWidget(dialog.tab1);
  showActive(dialog);
  dialog.spinBox2_1->setFocus();
  dialog.spinBox2_1->selectAll();
  // Typed digits past the maximum must still leave the value within 32 to 4096 once Tab moves the
  // focus away.
  QTest::keyClicks(dialog.spinBox2_1, "99999");
  QTest::keyClick(dialog.spinBox2_1, Qt::Key_Tab);
  EXPECT_LE(dialog.spinBox2_1->value(), 4096);
  EXPECT_GE(dialog.spinBox2_1->value(), 32);
}

TEST_F(SetupTest, DisplayChecksEnableTheirGroupsButtonsIncluded) {
  showActive(dialog);
  struct Case {
    QCheckBox *check;
    ButtonGroupBox *group;
    QPushButton *button;
  } cases[] = {{dialog.checkBox1_1, dialog.groupBox1_2, dialog.pushButton1_2},
               {dialog.checkBox1_2, dialog.groupBox1_3, dialog.pushButton1_3}};
  for (const Case &c : cases) {
    // The click lands near the left edge at mid-height, on the check box itself. Unchecking
    // disables the group and the font button inside it; checking again enables both.
    QTest::mouseClick(c.check, Qt::LeftButton, {}, QPoint(6, c.check->height() / 2));
    EXPECT_FALSE(c.check->isChecked());
    EXPECT_FALSE(c.group->isEnabled());
    EXPECT_FALSE(c.button->isEnabled());
    QTest::mouseClick(c.check, Qt::LeftButton, {}, QPoint(6, c.check->height() / 2));
    EXPECT_TRUE(c.group->isEnabled());
    EXPECT_TRUE(c.button->isEnabled());
  }
  // pushButton1_1 sits in groupBox1_1, which no check box in the cases controls.
  EXPECT_TRUE(dialog.pushButton1_1->isEnabled()) << "the scale font is never switched off by the form";
}

// The font dialog's seam: records what it was asked and answers as told.
struct FontAnswer {
  // As with the file seam, the fields are static so answer fits the seam as a plain function and
  // shares values between the test and the slot.
  static inline int calls = 0;
  static inline QFont initial;
  static inline QWidget *parent = nullptr;
  static inline bool confirm = true;
  // OK without a change: the font the dialog was started with comes back.
  static inline bool unchanged = false;
  static inline QFont chosen;
  // Reports OK as confirm. The chosen font comes back only when confirmed and not unchanged;
  // otherwise the start font is returned.
  static QFont answer(bool *ok, const QFont &start, QWidget *p) {
    ++calls;
    initial = start;
    parent = p;
    *ok = confirm;
    return confirm && !unchanged ? chosen : start;
  }
};

class SetupFontTest : public SetupTest {
 protected:
  // The seam is swapped and the flags reset before each test, because they are static. The dialog
  // is shown so its buttons can be clicked.
  void SetUp() override {
    SetupTest::SetUp();
    saved = dialogseams::chooseFont;
    dialogseams::chooseFont = FontAnswer::answer;
    FontAnswer::calls = 0;
    FontAnswer::confirm = true;
    FontAnswer::unchanged = false;
    FontAnswer::chosen = QFont("Tahoma", 14, QFont::Bold);
    showActive(dialog);
  }
  void TearDown() override { dialogseams::chooseFont = saved; }
  dialogseams::FontFunction saved;
};

TEST_F(SetupFontTest, EachFontButtonEditsItsOwnLabel) {
  struct Case {
    QPushButton *button;
    QLabel *label;
  } cases[] = {{dialog.pushButton1_1, dialog.lineEdit1_1},
               {dialog.pushButton1_2, dialog.lineEdit1_3},
               {dialog.pushButton1_3, dialog.lineEdit1_7}};
  const QFont start("DejaVu Serif", 9);
  for (const Case &c : cases) {
    // All three labels get the same font before each click, so a write into the wrong label shows
    // up as a changed text.
    for (QLabel *l : {dialog.lineEdit1_1, dialog.lineEdit1_3, dialog.lineEdit1_7}) l->setText(start.toString());
    FontAnswer::calls = 0;
    QTest::mouseClick(c.button, Qt::LeftButton);
    ASSERT_EQ(FontAnswer::calls, 1) << qPrintable(c.button->objectName());
    // The font dialog must start from the font that the label's text describes. The label must
    // then hold the chosen font's toString form.
    EXPECT_EQ(FontAnswer::initial, start) << "the dialog starts from the label's font";
    EXPECT_EQ(FontAnswer::parent, &dialog);
    EXPECT_EQ(c.label->text(), FontAnswer::chosen.toString());
    for (QLabel *l : {dialog.lineEdit1_1, dialog.lineEdit1_3, dialog.lineEdit1_7}) {
      if (l == c.label) continue;
      EXPECT_EQ(l->text(), start.toString()) << "only its own label changes";
    }
  }
}

TEST_F(SetupFontTest, CancellingTheFontDialogChangesNothing) {
  const QString before = QFont("DejaVu Sans", 10).toString();
  dialog.lineEdit1_3->setText(before);
  // With confirm false, the seam reports a cancel and returns the start font, and the label must
  // keep its text.
  FontAnswer::confirm = false;
  QTest::mouseClick(dialog.pushButton1_2, Qt::LeftButton);
  EXPECT_EQ(FontAnswer::calls, 1);
  EXPECT_EQ(dialog.lineEdit1_3->text(), before);
}

// The font dialog finds the family of its start font by name among the
// installed families; a family that the system only substitutes (Arial, the
// form's font) would leave it on the first family of its list and the first
// style, which OK would then take.
TEST_F(SetupFontTest, ASubstitutedFamilyStartsOnTheFamilyDrawn) {
  const QFontDatabase database;
  // Where Arial is installed, the font dialog finds it by name and there is nothing to check.
  if (database.hasFamily("Arial")) GTEST_SKIP() << "Arial is installed here";
  const QFont arial = QFont("Arial", 8);
  dialog.lineEdit1_1->setText(arial.toString());
  FontAnswer::unchanged = true;
  QTest::mouseClick(dialog.pushButton1_1, Qt::LeftButton);
  ASSERT_EQ(FontAnswer::calls, 1);
  // The start family must be one the database lists and the one QFontInfo reports as drawn for
  // Arial. Size, weight and slant come from the label's font.
  EXPECT_TRUE(database.families().contains(FontAnswer::initial.family()))
      << qPrintable(FontAnswer::initial.family());
  EXPECT_EQ(FontAnswer::initial.family(), QFontInfo(arial).family());
  EXPECT_EQ(FontAnswer::initial.pointSize(), 8);
  EXPECT_EQ(FontAnswer::initial.weight(), arial.weight());
  EXPECT_EQ(FontAnswer::initial.italic(), arial.italic());
  // OK with the start font must leave the Arial description in the label rather than the name of
  // the family drawn.
  EXPECT_EQ(dialog.lineEdit1_1->text(), arial.toString()) << "OK without a change keeps the description";
}

TEST_F(SetupFontTest, AButtonWhoseLabelHoldsNoFontDoesNothing) {
  // The texts have four and eighteen comma-separated fields. For neither may the button open the
  // font dialog or change the label.
  for (const char *text : {"a,b,c,d", "x,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"}) {
    dialog.lineEdit1_7->setText(text);
    QTest::mouseClick(dialog.pushButton1_3, Qt::LeftButton);
    EXPECT_EQ(FontAnswer::calls, 0) << text;
    EXPECT_EQ(dialog.lineEdit1_7->text(), text);
  }
}

TEST_F(SetupFontTest, AFontChosenBeforeCancelStaysInTheDialogOnly) {
  // The controller reads the labels only when the dialog is accepted.
  const QString before = QFont("DejaVu Sans", 10).toString();
  dialog.lineEdit1_1->setText(before);
  // runWith runs the dialog while the lambda picks a font and then presses Cancel.
  const int result = runWith(dialog, [this] {
    QTest::mouseClick(dialog.pushButton1_1, Qt::LeftButton);
    QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Rejected);
  // The rejected dialog still shows the chosen font in its label; per the note above, nothing
  // reads the labels after a rejection.
  EXPECT_EQ(dialog.lineEdit1_1->text(), FontAnswer::chosen.toString());
}

TEST(PaperTables, RowsAreNumberedByTheirIndex) {
  // Thirty page sizes, each row's id equal to its index, so a combo box index and a row id agree.
  ASSERT_EQ(pageSizeTable.size(), 30u);
  for (size_t i = 0; i < pageSizeTable.size(); ++i) EXPECT_EQ(pageSizeTable[i].id, int(i));
  EXPECT_STREQ(pageSizeTable[0].name, "A4");
  EXPECT_STREQ(pageSizeTable[16].name, "B10");
  EXPECT_STREQ(pageSizeTable[28].name, "Ledger");
  // Ledger and Tabloid are the same sheet, told apart only by which side is stored first.
  EXPECT_GT(pageSizeTable[28].width, pageSizeTable[28].height) << "Ledger is stored lying";
  EXPECT_LT(pageSizeTable[29].width, pageSizeTable[29].height) << "Tabloid is the same sheet upright";

  ASSERT_EQ(paperSourceTable.size(), 13u);
  for (size_t i = 0; i < paperSourceTable.size(); ++i) {
    EXPECT_EQ(paperSourceTable[i].id, int(i));
    // Each source's printer number also equals its index, so the index, the row id and the
    // printer's number agree for every source.
    EXPECT_EQ(int(paperSourceTable[i].source), int(i)) << "the printer's number of the source";
  }
  EXPECT_STREQ(paperSourceTable[6].name, "Auto Select");
  EXPECT_STREQ(paperSourceTable[12].name, "FormSource");
}

TEST(PaperTables, ThePrinterUsesTheSheetThePreviewDraws) {
  // The preview draws a row's millimetres; the printer gets the row's page
  // size. The B rows are the JIS sizes (B5 182 x 257), not ISO (176 x 250).
  QPrinter printer;
  for (const PageSizeRow &row : pageSizeTable) {
    // Each row's page size is set on a real printer and read back. The id must survive, the
    // millimetres must match the row's within 1 mm, and pageSizeRow must lead from the id back to
    // the row.
    printer.setPageSize(QPageSize(row.pageSize));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), row.pageSize) << row.name;
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_LE(std::fabs(mm.width() - row.width), 1.0) << row.name;
    EXPECT_LE(std::fabs(mm.height() - row.height), 1.0) << row.name;
    EXPECT_EQ(pageSizeRow(row.pageSize), row.id) << "the printer's size finds its row: " << row.name;
  }
  // pageSizeRow gives -1 for a size with no row, and Letter is row 2.
  EXPECT_EQ(pageSizeRow(QPageSize::B5), -1) << "an ISO B size has no row";
  EXPECT_EQ(pageSizeRow(QPageSize::Letter), 2);
}

TEST_F(SetupTest, FocusFollowsTheFormsOrder) {
  // The chain crosses all four pages before the two buttons. Of the orientation buttons, only
  // radioButton4_1, the one checked at the start, is in the list.
  const QStringList order = {"tabWidget1",  "pushButton1_1", "checkBox1_1", "lineEdit1_2",  "pushButton1_2",
                             "checkBox1_2", "lineEdit1_4",   "lineEdit1_5", "lineEdit1_6",  "pushButton1_3",
                             "spinBox2_1",  "spinBox2_2",    "lineEdit3_1", "lineEdit3_2",  "lineEdit3_3",
                             "lineEdit3_4", "lineEdit3_5",   "lineEdit3_6", "comboBox4_1",  "comboBox4_2",
                             "radioButton4_1", "checkBox4_1", "checkBox4_2", "buttonOk",    "buttonCancel"};
  EXPECT_EQ(focusOrder(dialog.tabWidget1, order), order);
}

TEST_F(SetupTest, ALanguageChangeEmptiesTheTitleAndFontLabelsAndResetsTheDefaults) {
  dialog.lineEdit1_2->setText("Title");
  // The title, the font labels, one inch field and one unit field each get a text of their own, so
  // the event's effect on each kind shows.
  for (QLabel *l : {dialog.lineEdit1_1, dialog.lineEdit1_3, dialog.lineEdit1_7}) l->setText("Sans,9,-1,5,50,0,0,0,0,0");
  dialog.lineEdit3_1->setText("7");
  dialog.lineEdit1_4->setText("m");
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&dialog, &change);
  // Retranslation empties the title and the font labels and puts the form's number back. It leaves
  // lineEdit1_4 as typed.
  EXPECT_TRUE(dialog.lineEdit1_2->text().isEmpty());
  for (QLabel *l : {dialog.lineEdit1_1, dialog.lineEdit1_3, dialog.lineEdit1_7}) EXPECT_TRUE(l->text().isEmpty());
  EXPECT_EQ(dialog.lineEdit3_1->text(), "4.25");
  EXPECT_EQ(dialog.lineEdit1_4->text(), "m") << "the unit texts are not the form's";
  EXPECT_EQ(dialog.tabWidget1->tabText(3), "Paper");
}

TEST_F(SetupTest, CannotBeResized) { expectFixedSize(dialog); }

TEST_F(SetupTest, OkAndEnterAcceptCancelEscapeAndCloseReject) {
  // Only Enter in the title field is added to the endings the helper checks for every dialog; it
  // must accept through the default OK button.
  expectEndings<SetupUI>({
      {"Enter in a text field", [](SetupUI &d) { d.lineEdit1_2->setFocus(); pressKey(d, Qt::Key_Return); },
       QDialog::Accepted},
  });
}

TEST_F(SetupTest, EveryPageFitsItsCaptions) {
  // The labels and combo boxes are filled the way the controller would fill them, with every page
  // size and paper source. The rendering then shows their full lengths.
  for (QLabel *l : {dialog.lineEdit1_1, dialog.lineEdit1_3, dialog.lineEdit1_7})
    l->setText(QFont("Tahoma", 8).toString());
  for (const PageSizeRow &row : pageSizeTable) dialog.comboBox4_1->addItem(row.name);
  for (const PaperSourceRow &row : paperSourceTable) dialog.comboBox4_2->addItem(row.name);
  renderPages(dialog, dialog.tabWidget1, "setup");
}

TEST_F(SetupTest, BothModesOfTheControllerFit) {
  // Printing drops the pixel page; the picture export keeps only it and the
  // General page.
  SetupUI printing;
  // Printing removes the tab1 page, leaving General, TabPage and Paper.
  printing.tabWidget1->removeTab(printing.tabWidget1->indexOf(printing.tab1));
  renderPages(printing, printing.tabWidget1, "setup-printing");
  SetupUI picture;
  // indexOf is asked before each removal, because removing a tab shifts the indexes of the tabs
  // after it.
  picture.tabWidget1->removeTab(picture.tabWidget1->indexOf(picture.TabPage1));
  picture.tabWidget1->removeTab(picture.tabWidget1->indexOf(picture.TabPage));
  // This layout also hides textLabel1_6 and lineEdit1_6 on the General page.
  picture.textLabel1_6->hide();
  picture.lineEdit1_6->hide();
  renderPages(picture, picture.tabWidget1, "setup-picture");
}

}  // namespace
