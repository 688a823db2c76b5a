// The About box: its widgets and texts, the link texts the controller reads,
// how it ends, and how it looks with the program's font.

#include "forms/aboutui.h"

#include "dialog_check.h"

#include <QSignalSpy>

namespace {

using namespace dialogcheck;

// Each test builds its own AboutUI as a fixture member, so it is constructed before SetUp switches
// to the program font. No test sees texts or pixmaps that another test set.
class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override { useProgramFont(); }
  AboutUI dialog;
};

// Each row gives a child's object name, its class and its parent widget's name. The labels of the
// text column sit inside groupBox1, while the logo and the OK button sit directly in the dialog.
TEST_F(AboutTest, BuildsItsWidgetsUnderTheirNames) {
  EXPECT_EQ(dialog.objectName(), "AboutUI");
  EXPECT_EQ(dialog.windowTitle(), "About");
  EXPECT_STREQ(dialog.metaObject()->className(), "AboutUI");
  struct Row {
    const char *name;
    const char *cls;
    const char *parent;
  } rows[] = {
      {"pixmapLabel1", "QLabel", "AboutUI"},    {"groupBox1", "ButtonGroupBox", "AboutUI"},
      {"textLabel10", "QLabel", "groupBox1"},   {"textLabel11", "QLabel", "groupBox1"},
      {"textLabel13", "QLabel", "groupBox1"},   {"textLabel2", "QLabel", "groupBox1"},
      {"textLabel14", "QLabel", "groupBox1"},   {"textLabel3", "QLabel", "groupBox1"},
      {"buttonOk", "QPushButton", "AboutUI"},
  };
  // ASSERT ends the test at the first missing widget, because the next lines dereference it.
  for (const Row &r : rows) {
    auto *w = dialog.findChild<QWidget *>(r.name);
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_STREQ(w->metaObject()->className(), r.cls) << r.name;
    EXPECT_EQ(w->parentWidget()->objectName(), r.parent) << r.name;
  }
  // The layouts are only checked to exist by name, not how they nest.
  for (const char *layout : {"vboxLayout", "hboxLayout", "vboxLayout1", "hboxLayout1", "hboxLayout2",
                             "hboxLayout3"})
    EXPECT_NE(dialog.findChild<QLayout *>(layout), nullptr) << layout;

  // The logo label has a fixed 120×120 size and scales its contents, so any picture the controller
  // sets fills exactly that square.
  EXPECT_EQ(dialog.pixmapLabel1->minimumSize(), QSize(120, 120));
  EXPECT_EQ(dialog.pixmapLabel1->maximumSize(), QSize(120, 120));
  EXPECT_TRUE(dialog.pixmapLabel1->hasScaledContents());
  EXPECT_EQ(dialog.groupBox1->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(dialog.groupBox1->minimumWidth(), 300);
  EXPECT_EQ(dialog.textLabel2->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(dialog.textLabel3->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(dialog.buttonOk->isDefault());
  EXPECT_TRUE(dialog.buttonOk->autoDefault());
}

// With no controller, the form's own default texts show, and the logo label has no pixmap until a
// caller sets one.
TEST_F(AboutTest, WithoutTheControllerShowsTheFormTitleInBoldAndNoLogo) {
  EXPECT_EQ(dialog.textLabel10->text(), "Oblarn Calculator");
  EXPECT_TRUE(dialog.textLabel10->font().bold());
  EXPECT_TRUE(dialog.pixmapLabel1->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_EQ(dialog.buttonOk->text(), "&OK");
}

// The controller opens a link label's target, found between the first two
// backslash-quote marks of the label's text, with the handler of its scheme.
QString linkTarget(const QString &text) {
  const QString mark = QStringLiteral("\\\"");
  const int b = text.indexOf(mark);
  const int e = b < 0 ? -1 : text.indexOf(mark, b + 2);
  return e < 0 ? QString() : text.mid(b + 2, e - b - 2);
}

TEST_F(AboutTest, EachLinkLabelCarriesAnHttpTargetTheControllerCanOpen) {
  for (QLabel *label : {dialog.textLabel2, dialog.textLabel3}) {
    const QString target = linkTarget(label->text());
    EXPECT_TRUE(target.startsWith("http://")) << qPrintable(label->text());
    // The visible anchor text must be the target itself, enclosed by the tag's closing > and the
    // next <.
    EXPECT_TRUE(label->text().contains(">" + target + "<")) << "the anchor shows its own address";
  }
}

// The title and the logo are set as the controller sets them, and then the box is rendered.
// textLabel10's y is relative to groupBox1, so 0 puts the title at the group's top.
TEST_F(AboutTest, TheControllersTitleAndLogoFitTheBox) {
  const QPixmap logo(":/images/logo.png");
  ASSERT_FALSE(logo.isNull());
  dialog.textLabel10->setText("Oblarn Tallyon 5.1");
  dialog.pixmapLabel1->setPixmap(logo);
  renderPages(dialog, nullptr, "about");
  EXPECT_EQ(dialog.pixmapLabel1->size(), QSize(120, 120));
  // The text column starts at the top of the group, beside the logo.
  EXPECT_EQ(dialog.textLabel10->y(), 0);
}

// A LanguageChange event makes the form set its texts again. This overwrites both the caller's
// title and the window title with the form defaults.
TEST_F(AboutTest, ALanguageChangeSetsTheFormTextsAgain) {
  dialog.textLabel10->setText("Oblarn Tallyon 5.1");
  dialog.setWindowTitle("x");
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&dialog, &change);
  EXPECT_EQ(dialog.textLabel10->text(), "Oblarn Calculator");
  EXPECT_EQ(dialog.windowTitle(), "About");
}

TEST_F(AboutTest, CannotBeResized) { expectFixedSize(dialog); }

// runWith yields -1 while the box stays open, as the failure message reads. A new box per case
// keeps one closing from affecting the next case.
TEST_F(AboutTest, EveryWayOutClosesTheBox) {
  struct Case {
    const char *name;
    std::function<void(AboutUI &)> act;
  } cases[] = {
      {"Enter", [](AboutUI &d) { pressKey(d, Qt::Key_Return); }},
      {"keypad Enter", [](AboutUI &d) { pressKey(d, Qt::Key_Enter); }},
      {"Escape", [](AboutUI &d) { pressKey(d, Qt::Key_Escape); }},
      {"OK", [](AboutUI &d) { QTest::mouseClick(d.buttonOk, Qt::LeftButton); }},
      {"close", [](AboutUI &d) { d.close(); }},
  };
  for (const Case &c : cases) {
    AboutUI box;
    const int result = runWith(box, [&] { c.act(box); });
    EXPECT_NE(result, -1) << c.name << " left the box open";
    EXPECT_FALSE(box.isVisible()) << c.name;
  }
}

// The OK caption is &OK, yet Alt+O must leave the box running (result -1) rather than click OK.
TEST_F(AboutTest, AltOOnlyUnderlines) {
  const int result = runWith(dialog, [this] { pressShortcut(dialog, Qt::Key_O); });
  EXPECT_EQ(result, -1);
}

}  // namespace
