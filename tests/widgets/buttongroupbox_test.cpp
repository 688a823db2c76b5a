// The button group box: buttons join in creation order as a form builds
// them, ids can be given and changed, clicks come out as ids, exclusivity
// holds where it is asked for and nowhere else, and a frameless box gives its
// whole area to its contents.

#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Built the way generated form code builds a group: children first, nothing
// asked of the group until afterwards.
struct Form {
  // The window owns every widget below it through Qt parenting, so the unique_ptr deletes them all
  // together.
  std::unique_ptr<QWidget> window{new QWidget};
  ButtonGroupBox *group = new ButtonGroupBox(window.get());
  // The order of creation gives the automatic ids: first is 0, inFrame 1, radioA 2, radioB 3 and
  // check 4. A button inside the plain frame still counts, and the label counts for nothing.
  QPushButton *first = new QPushButton("first", group);
  QLabel *label = new QLabel("not a button", group);
  QFrame *frame = new QFrame(group);
  QPushButton *inFrame = new QPushButton("in frame", frame);
  QRadioButton *radioA = new QRadioButton("a", group);
  QRadioButton *radioB = new QRadioButton("b", group);
  QCheckBox *check = new QCheckBox("check", group);

  // Layouts are made only after every child exists, as in generated form code.
  Form() {
    auto *layout = new QVBoxLayout(group);
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(label),
                       static_cast<QWidget *>(frame), static_cast<QWidget *>(radioA),
                       static_cast<QWidget *>(radioB), static_cast<QWidget *>(check)})
      layout->addWidget(w);
    // Installing the layout on frame here is what makes frame->layout() return it on the next
    // line.
    new QVBoxLayout(frame);
    frame->layout()->addWidget(inFrame);
    (new QVBoxLayout(window.get()))->addWidget(group);
  }
};

// A radio button reacts to clicks on its indicator and text only.
void clickIndicator(QAbstractButton *b) {
  // x = 6 at mid-height lands on the indicator at the button's left edge. The default click at the
  // widget's centre may miss both the indicator and the text.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// count() is the first question, and it collects the five buttons depth-first in creation order.
// find(5) is null because only ids 0 to 4 exist.
TEST(ButtonGroupBox, ButtonsJoinInCreationOrderAtTheFirstQuestion) {
  Form f;
  EXPECT_EQ(f.group->count(), 5);
  EXPECT_EQ(f.group->id(f.first), 0);
  EXPECT_EQ(f.group->id(f.inFrame), 1);
  EXPECT_EQ(f.group->id(f.radioA), 2);
  EXPECT_EQ(f.group->id(f.radioB), 3);
  EXPECT_EQ(f.group->id(f.check), 4);
  EXPECT_EQ(f.group->find(3), f.radioB);
  EXPECT_EQ(f.group->find(5), nullptr);
}

// No group method is called here. Turning the event loop alone lets the group collect its buttons,
// so the relayed click carries check's id, 4.
TEST(ButtonGroupBox, ButtonsJoinWhenTheEventLoopTurnsWithoutAnyQuestion) {
  Form f;
  QSignalSpy clicked(f.group, &ButtonGroupBox::clicked);
  QCoreApplication::processEvents();
  f.check->click();  // a programmatic click sends no event the group could see
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), 4);
}

// The outer group skips the whole subtree of the inner group. after therefore gets 1, not 2, and
// the inner button is known only to inner.
TEST(ButtonGroupBox, AButtonOfANestedGroupBelongsToThatGroup) {
  ButtonGroupBox outer;
  auto *before = new QPushButton(&outer);
  auto *inner = new ButtonGroupBox(&outer);
  auto *innerButton = new QPushButton(inner);
  auto *after = new QPushButton(&outer);
  EXPECT_EQ(outer.count(), 2);
  EXPECT_EQ(outer.id(before), 0);
  EXPECT_EQ(outer.id(after), 1);
  EXPECT_EQ(outer.id(innerButton), -1);
  EXPECT_EQ(inner->id(innerButton), 0);
}

// Giving a member a new id frees its old one, so 3 no longer finds anything.
TEST(ButtonGroupBox, InsertGivesAndChangesIds) {
  Form f;
  EXPECT_EQ(f.group->insert(f.radioB, 17), 17);  // already a member: renumbered
  EXPECT_EQ(f.group->id(f.radioB), 17);
  EXPECT_EQ(f.group->find(3), nullptr);
  EXPECT_EQ(f.group->find(17), f.radioB);
  EXPECT_EQ(f.group->count(), 5);

  QPushButton outside;
  // The next automatic id is 5, not 18, even though 17 is now in use.
  EXPECT_EQ(f.group->insert(&outside), 5);  // the next automatic id
  // Now two members hold id 5, and find answers with the one that was given it last.
  EXPECT_EQ(f.group->insert(f.first, 5), 5);
  EXPECT_EQ(f.group->find(5), f.first) << "the id given last answers";

  f.group->remove(&outside);
  EXPECT_EQ(f.group->id(&outside), -1);
  EXPECT_EQ(f.group->count(), 5);
  // A null button is refused with -1 and is not counted.
  EXPECT_EQ(f.group->insert(nullptr, 3), -1);
}

// In both orders, b's explicit 40 leaves c at 2, and d, created after the insert, still gets 3.
TEST(ButtonGroupBox, ExplicitIdsDoNotDependOnWhenChildrenJoin) {
  // Ids given right after building, as a form's constructor does, whether or
  // not the group was asked anything in between.
  for (bool askFirst : {false, true}) {
    ButtonGroupBox group;
    auto *a = new QPushButton(&group);
    auto *b = new QPushButton(&group);
    auto *c = new QPushButton(&group);
    if (askFirst) group.count();
    group.insert(b, 40);
    auto *d = new QPushButton(&group);
    EXPECT_EQ(group.id(a), 0) << askFirst;
    EXPECT_EQ(group.id(b), 40) << askFirst;
    EXPECT_EQ(group.id(c), 2) << askFirst;
    EXPECT_EQ(group.id(d), 3) << askFirst;
  }
}

// Deleting a child or reparenting it out each drop one member. owned takes the check box because
// it no longer has a parent to delete it.
TEST(ButtonGroupBox, ADeletedOrRemovedChildLeavesTheGroup) {
  Form f;
  EXPECT_EQ(f.group->count(), 5);
  delete f.radioA;
  EXPECT_EQ(f.group->count(), 4);
  EXPECT_EQ(f.group->find(2), nullptr);
  f.check->setParent(nullptr);
  std::unique_ptr<QCheckBox> owned(f.check);
  EXPECT_EQ(f.group->id(f.check), -1);
  EXPECT_EQ(f.group->count(), 3);
  // A child deleted before the group ever looked at it is simply gone.
  delete new QPushButton(f.group);
  EXPECT_EQ(f.group->count(), 3);
}

// The window is shown so that QTest's mouse events reach the buttons. The group's clicked signal
// comes after the button's own, and pressed and released each fire once with the same id.
TEST(ButtonGroupBox, MouseClicksComeOutAsIdsAfterTheButtonsOwnSignals) {
  Form f;
  f.window->show();
  QVector<QString> order;
  QObject::connect(f.inFrame, &QPushButton::clicked, [&] { order << "button"; });
  QObject::connect(f.group, &ButtonGroupBox::clicked,
                   [&](int id) { order << QString("group %1").arg(id); });
  QSignalSpy pressed(f.group, &ButtonGroupBox::pressed);
  QSignalSpy released(f.group, &ButtonGroupBox::released);
  QTest::mouseClick(f.inFrame, Qt::LeftButton);
  EXPECT_EQ(order, (QVector<QString>{"button", "group 1"}));
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 1);
  ASSERT_EQ(released.count(), 1);
  EXPECT_EQ(released[0][0].toInt(), 1);
  QTest::mouseClick(f.label, Qt::LeftButton);
  EXPECT_EQ(order.size(), 2) << "a label is no button";
}

// A hidden box's button sees no event of its own: the box's next ordinary
// event, before the event loop turns, takes it in.
TEST(ButtonGroupBox, AButtonInAHiddenBoxJoinsAtTheBoxsNextEvent) {
  // Each change sends the hidden box an event of its own, which is the only chance it has to
  // collect a child that was never shown.
  const struct {
    const char *name;
    void (*change)(ButtonGroupBox &);
  } cases[] = {
      {"tool tip", [](ButtonGroupBox &g) { g.setToolTip("tip"); }},
      {"font", [](ButtonGroupBox &g) { g.setFont(QFont("Sans", 20)); }},
      {"window title", [](ButtonGroupBox &g) { g.setWindowTitle("title"); }},
  };
  for (const auto &c : cases) {
    ButtonGroupBox group;
    auto *button = new QPushButton("x", &group);
    QSignalSpy clicked(&group, &ButtonGroupBox::clicked);
    c.change(group);
    button->click();  // a programmatic click sends no event the group could see
    EXPECT_EQ(clicked.count(), 1) << c.name;
    EXPECT_EQ(clicked.value(0).value(0).toInt(), 0) << c.name;
  }
}

// A real mouse click with no question asked beforehand still reaches the group and comes out as id
// 0.
TEST(ButtonGroupBox, AClickBeforeTheGroupWasEverAskedIsRelayed) {
  ButtonGroupBox group;
  auto *button = new QPushButton("x", &group);
  QSignalSpy clicked(&group, &ButtonGroupBox::clicked);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), 0);
}

// By default the group is not exclusive but its radio buttons are.
TEST(ButtonGroupBox, OnlyRadioButtonsAreExclusiveUnlessTheGroupIs) {
  Form f;
  f.first->setCheckable(true);
  f.inFrame->setCheckable(true);
  EXPECT_FALSE(f.group->isExclusive());
  EXPECT_TRUE(f.group->isRadioButtonExclusive());

  f.group->setButton(0);
  f.group->setButton(1);
  EXPECT_TRUE(f.first->isChecked());
  EXPECT_TRUE(f.inFrame->isChecked()) << "push buttons are not bound by default";
  // selectedId stays -1 while only the push buttons are checked.
  EXPECT_EQ(f.group->selectedId(), -1);

  f.group->setButton(2);
  EXPECT_EQ(f.group->selectedId(), 2);
  EXPECT_EQ(f.group->selected(), f.radioA);
  f.window->show();
  clickIndicator(f.radioB);
  EXPECT_FALSE(f.radioA->isChecked());
  EXPECT_EQ(f.group->selectedId(), 3);

  // With radio exclusivity off, the second radio leaves the first one checked. It is turned back
  // on before full exclusivity is tested.
  f.group->setRadioButtonExclusive(false);
  clickIndicator(f.radioA);
  EXPECT_TRUE(f.radioA->isChecked());
  EXPECT_TRUE(f.radioB->isChecked()) << "radio buttons set free answer to nobody";
  f.group->setRadioButtonExclusive(true);

  // Full exclusivity makes every checkable member, radios included, give way to the one set.
  f.group->setExclusive(true);
  f.group->setButton(0);
  EXPECT_EQ(f.group->selectedId(), 0);
  EXPECT_FALSE(f.inFrame->isChecked());
  EXPECT_FALSE(f.radioA->isChecked());
  EXPECT_FALSE(f.radioB->isChecked());
  f.group->setButton(4);
  EXPECT_EQ(f.group->selected(), f.check);
  EXPECT_FALSE(f.first->isChecked());

  f.group->setButton(99);  // no such button: nothing changes
  EXPECT_EQ(f.group->selectedId(), 4);
}

// The loop runs with and without a title. Each box starts as a StyledPanel, and room for the title
// is checked only when a title is set.
TEST(ButtonGroupBox, AFramelessBoxStartsItsContentsAtItsEdge) {
  for (const char *title : {"", "Title"}) {
    ButtonGroupBox group;
    group.setTitle(title);
    auto *layout = new QVBoxLayout(&group);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton("x", &group);
    layout->addWidget(button);
    EXPECT_EQ(group.frameShape(), QFrame::StyledPanel);
    group.show();
    QCoreApplication::processEvents();
    if (*title) {
      EXPECT_GT(button->y(), 0) << "a framed box keeps room for its title";
    }

    // The title is cleared after the shape changes, in the order a form's text setting uses.
    // Margins then drop to zero, the button sits at the origin, and the size hint is exactly the
    // layout's minimum.
    group.setFrameShape(QFrame::NoFrame);
    group.setTitle(QString());  // as a form's text setting does, after building
    group.adjustSize();
    QCoreApplication::processEvents();
    EXPECT_EQ(group.contentsMargins(), QMargins());
    EXPECT_EQ(button->pos(), QPoint(0, 0)) << title;
    EXPECT_EQ(group.minimumSizeHint(), layout->minimumSize()) << title;
  }
}

TEST(ButtonGroupBox, AFramelessBoxDrawsNeitherFrameNorTitle) {
  QWidget window;
  window.resize(200, 100);
  auto *group = new ButtonGroupBox("Title", &window);
  group->setGeometry(10, 10, 180, 80);
  group->setFrameShape(QFrame::NoFrame);
  window.show();
  const QImage image = window.grab().toImage();
  // Pixel (2, 2) lies outside the group at (10, 10), so it gives the window's background. Any
  // pixel that differs from it counts as drawn.
  const QRgb background = image.pixel(2, 2);
  int marked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) marked += image.pixel(x, y) != background;
  EXPECT_EQ(marked, 0);
  group->setFrameShape(QFrame::StyledPanel);
  // The framed grab must differ, which shows that the test can see a frame at all.
  EXPECT_NE(window.grab().toImage(), image) << "a framed box draws its frame and title";
}

// setColumnLayout installs a box layout of the given direction as the group's layout. A button
// placed in a grid nested inside it still joins with id 0, and Horizontal replaces the layout with
// a QHBoxLayout.
TEST(ButtonGroupBox, AColumnLayoutTakesTheFormsInnerLayout) {
  ButtonGroupBox group;
  group.setColumnLayout(0, Qt::Vertical);
  auto *box = qobject_cast<QVBoxLayout *>(group.layout());
  ASSERT_NE(box, nullptr);
  box->setSpacing(6);
  box->setContentsMargins(0, 0, 0, 0);
  auto *inner = new QGridLayout;
  box->addLayout(inner);
  auto *button = new QPushButton(&group);
  inner->addWidget(button, 0, 0);
  EXPECT_EQ(group.id(button), 0);
  group.setColumnLayout(0, Qt::Horizontal);
  EXPECT_NE(qobject_cast<QHBoxLayout *>(group.layout()), nullptr);
}

}  // namespace
