// The widget stack: pages known by ids, raised by id or by page, with notice
// before a page changes, and ids forgotten with the page.

#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Without a given id, a page takes the next automatic id. The counter skips ids given by hand, so
// a gets 0, b is given 7, and c gets 1.
TEST(WidgetStack, PagesTakeAutomaticOrGivenIds) {
  WidgetStack stack;
  auto *a = new QLabel("a");
  auto *b = new QLabel("b");
  auto *c = new QLabel("c");
  EXPECT_EQ(stack.addWidget(a), 0);
  EXPECT_EQ(stack.addWidget(b, 7), 7);
  EXPECT_EQ(stack.addWidget(c), 1);
  EXPECT_EQ(stack.count(), 3);
  EXPECT_EQ(stack.widget(7), b);
  EXPECT_EQ(stack.id(c), 1);
  // No page has taken id 2 yet.
  EXPECT_EQ(stack.widget(2), nullptr);

  EXPECT_EQ(stack.addWidget(a, 9), 9);  // already a page: only renumbered
  EXPECT_EQ(stack.count(), 3);
  // Renumbering a to 9 frees id 0.
  EXPECT_EQ(stack.widget(0), nullptr);
  // The counter keeps counting and does not reuse the freed 0, so the new page gets 2.
  EXPECT_EQ(stack.addWidget(new QLabel), 2);
  // An id of -1 asks for an automatic one, here 3.
  EXPECT_EQ(stack.addWidget(new QLabel(""), -1), 3);
  QLabel stray;
  EXPECT_EQ(stack.id(&stray), -1);
  // Null is not added, and -1 reports that.
  EXPECT_EQ(stack.addWidget(nullptr), -1);
}

TEST(WidgetStack, RaisingShowsThePageAndAnnouncesItFirst) {
  WidgetStack stack;
  auto *a = new QLabel("a");
  auto *b = new QLabel("b");
  stack.addWidget(a, 3);
  stack.addWidget(b, 5);
  // The first page added is the one shown.
  EXPECT_EQ(stack.visibleWidget(), a);

  QWidget *shownWhenAnnounced = nullptr;
  // Connected before the spy, this slot records which page is still visible while the signal is
  // delivered.
  QObject::connect(&stack, &WidgetStack::aboutToShow,
                   [&](int) { shownWhenAnnounced = stack.visibleWidget(); });
  QSignalSpy spy(&stack, &WidgetStack::aboutToShow);
  stack.raiseWidget(5);
  EXPECT_EQ(stack.visibleWidget(), b);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toInt(), 5);
  // a was still visible when the signal came, so the notice precedes the switch.
  EXPECT_EQ(shownWhenAnnounced, a);

  stack.raiseWidget(4);  // unknown id
  stack.raiseWidget(5);  // already shown
  EXPECT_EQ(stack.visibleWidget(), b);
  // Neither an unknown id nor the page already shown changes the view or sends a notice.
  EXPECT_EQ(spy.count(), 1);

  stack.raiseWidget(a);
  EXPECT_EQ(stack.visibleWidget(), a);
  QLabel stray;
  stack.raiseWidget(&stray);
  stack.raiseWidget(static_cast<QWidget *>(nullptr));
  EXPECT_EQ(stack.visibleWidget(), a);
  // A stray widget and null change nothing. Raising a by page did send a notice, which brings the
  // count to 2.
  EXPECT_EQ(spy.count(), 2);
}

TEST(WidgetStack, ARemovedOrDeletedPageLosesItsId) {
  WidgetStack stack;
  auto *a = new QLabel("a");
  auto *b = new QLabel("b");
  stack.addWidget(a, 1);
  stack.addWidget(b, 2);
  stack.removeWidget(a);
  EXPECT_EQ(stack.widget(1), nullptr);
  EXPECT_EQ(stack.id(a), -1);
  // a has already left the stack, so deleting it is plain; b is deleted while still a page.
  delete a;
  delete b;
  // A deleted page is dropped from the stack together with its id.
  EXPECT_EQ(stack.widget(2), nullptr);
  EXPECT_EQ(stack.count(), 0);
  stack.raiseWidget(2);
  // Raising an id that died with its page shows nothing.
  EXPECT_EQ(stack.visibleWidget(), nullptr);
}

TEST(WidgetStack, AButtonGroupRaisesPagesByTheClickedId) {
  // The way the main window form switches its pages.
  QWidget window;
  auto *group = new ButtonGroupBox(&window);
  // Both buttons are created inside the box, so they join it with automatic ids: first gets 0 and
  // second gets 1.
  auto *first = new QPushButton("first", group);
  auto *second = new QPushButton("second", group);
  auto *stack = new WidgetStack(&window);
  auto *pageA = new QLabel("a");
  auto *pageB = new QLabel("b");
  stack->addWidget(pageA, 0);
  stack->addWidget(pageB, 1);
  // The string-based connection matches the stack's int slot to the box's int signal.
  QObject::connect(group, SIGNAL(clicked(int)), stack, SLOT(raiseWidget(int)));
  group->move(0, 0);
  first->setGeometry(0, 0, 60, 20);
  second->setGeometry(0, 30, 60, 20);
  group->resize(80, 60);
  stack->setGeometry(0, 70, 80, 40);
  // The window must be shown for the simulated clicks to reach the buttons at the geometries set
  // above.
  window.show();
  QTest::mouseClick(second, Qt::LeftButton);
  EXPECT_EQ(stack->visibleWidget(), pageB);
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_EQ(stack->visibleWidget(), pageA);
}

}  // namespace
