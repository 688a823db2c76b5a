// The header bar: section positions and lookup, labels numbered from 1,
// resizing by the trailing edge, clicks, and moves that are reported but
// not carried out.

#include "widgets/headerbar.h"
#include "tests/widgets/mouse.h"
#include "tests/widgets/qt_print.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Four sections of 100, 50, 0 and 80 pixels in a 400 x 24 bar. Section 2 has a label but no width,
// and sections 1 and 3 have no label, so the tests can reach the empty-section and numbering
// cases.
class HeaderBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.resize(400, 24);
    bar.addLabel("a", 100);
    bar.addLabel(QString(), 50);
    bar.addLabel("c", 0);
    bar.addLabel(QString(), 80);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  }
  HeaderBar bar{Qt::Horizontal};
};

// Each position is the sum of the sizes before it: 0, 100, 100 + 50 = 150, and 150 again because
// section 2 adds 0. The whole width is 100 + 50 + 0 + 80 = 230, and an index outside 0..3 gives
// -1.
TEST_F(HeaderBarTest, PositionsAreRunningSums) {
  EXPECT_EQ(bar.count(), 4);
  EXPECT_EQ(bar.sectionPos(0), 0);
  EXPECT_EQ(bar.sectionPos(1), 100);
  EXPECT_EQ(bar.sectionPos(2), 150);
  EXPECT_EQ(bar.sectionPos(3), 150);
  EXPECT_EQ(bar.headerWidth(), 230);
  EXPECT_EQ(bar.sectionSize(4), -1);
  EXPECT_EQ(bar.sectionPos(-1), -1);
}

// Position 150 starts both section 2 and section 3. Section 2 is 0 wide, so it holds no pixel and
// lookup gives 3. Position 230 lies one past the last pixel.
TEST_F(HeaderBarTest, SectionAtSkipsEmptySections) {
  struct Case {
    int pos, section;
  } cases[] = {{-1, -1}, {0, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 3}, {229, 3}, {230, -1}};
  for (const Case &c : cases) EXPECT_EQ(bar.sectionAt(c.pos), c.section) << "at " << c.pos;
}

TEST_F(HeaderBarTest, UnlabelledSectionsShowTheirNumberFromOne) {
  EXPECT_EQ(bar.label(0), "a");
  // Section 1 has no label of its own, so it shows its index plus one. rawLabel() below tells this
  // apart from a label set to "2".
  EXPECT_EQ(bar.label(1), "2");
  EXPECT_EQ(bar.label(3), "4");
  EXPECT_FALSE(bar.hasLabel(1));
  EXPECT_TRUE(bar.rawLabel(1).isNull());
  bar.setLabel(1, "b");
  EXPECT_EQ(bar.label(1), "b");
}

// A row header is as broad as its longest number, which the last of its
// numbered rows has.
TEST(HeaderBarBreadth, RowNumbersWidenAVerticalBar) {
  HeaderBar rows{Qt::Vertical};
  // The longest label, "12345", belongs to the last row, index 12344, shown as 12344 + 1.
  for (int i = 0; i < 12345; ++i) rows.addLabel(QString(), 20);
  const QFontMetrics fm = rows.fontMetrics();
  EXPECT_GE(rows.sizeHint().width(), fm.horizontalAdvance("12345"));
}

TEST_F(HeaderBarTest, ResizingASectionMovesTheOnesAfterIt) {
  // Section 1 grows from 50 to 70, so section 3 starts at 100 + 70 + 0 = 170 and the width becomes
  // 250.
  bar.resizeSection(1, 70);
  EXPECT_EQ(bar.sectionPos(3), 170);
  EXPECT_EQ(bar.headerWidth(), 250);
  // With an offset of 60, section 1 is drawn at 100 - 60 = 40.
  bar.setOffset(60);
  EXPECT_EQ(bar.sectionRect(1), QRect(40, 0, 70, 24));
}

TEST_F(HeaderBarTest, DraggingTheTrailingEdgeResizes) {
  bar.setTracking(true);
  QSignalSpy sizes(&bar, &HeaderBar::sizeChange);
  // The handle covers a few pixels on both sides of section 0's edge at 100, so both 99 and 102
  // find it, while 60 lies in the section's middle.
  EXPECT_EQ(bar.handleAt(QPoint(99, 5)), 0);
  EXPECT_EQ(bar.handleAt(QPoint(102, 5)), 0);
  EXPECT_EQ(bar.handleAt(QPoint(60, 5)), -1);
  // The edge of a hidden section belongs to the visible one before it.
  EXPECT_EQ(bar.handleAt(QPoint(151, 5)), 1);
  testmouse::hover(&bar, QPoint(100, 5));
  EXPECT_EQ(bar.cursor().shape(), Qt::SplitHCursor);
  testmouse::press(&bar, QPoint(100, 5));
  testmouse::drag(&bar, QPoint(120, 5));
  testmouse::release(&bar, QPoint(120, 5));
  EXPECT_EQ(bar.sectionSize(0), 120);
  ASSERT_EQ(sizes.count(), 1);
  // sizeChange carries the section, the old size and the new size: (0, 100, 120).
  EXPECT_EQ(sizes[0], (QList<QVariant>{0, 100, 120}));

  bar.setResizeEnabled(false, 0);
  EXPECT_EQ(bar.handleAt(QPoint(120, 5)), -1);
}

TEST_F(HeaderBarTest, ClickReportsTheSection) {
  QSignalSpy clicked(&bar, &HeaderBar::sectionClicked);
  // x = 120 lies in section 1, which covers 100..149.
  testmouse::click(&bar, QPoint(120, 5));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), 1);
  // Released over another section: no click.
  testmouse::press(&bar, QPoint(20, 5));
  testmouse::release(&bar, QPoint(120, 5));
  EXPECT_EQ(clicked.count(), 1);
}

TEST_F(HeaderBarTest, MovesAreReportedNotCarriedOut) {
  bar.setMovingEnabled(true);
  QSignalSpy moved(&bar, &HeaderBar::indexChange);
  QSignalSpy clicked(&bar, &HeaderBar::sectionClicked);
  // The press at 20 is in section 0 and the release at 200 is in section 3 (150..229). This gives
  // indexChange(0, 0, 3), with no click and no change to labels or sizes.
  testmouse::press(&bar, QPoint(20, 5));
  testmouse::drag(&bar, QPoint(200, 5));
  testmouse::release(&bar, QPoint(200, 5));
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0], (QList<QVariant>{0, 0, 3}));
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(bar.label(0), "a");
  EXPECT_EQ(bar.sectionSize(0), 100);
}

TEST_F(HeaderBarTest, RemovingAndTruncating) {
  // Sections of 50, 0 and 80 remain, so section 2 starts at 50 + 0. The former section 1 is now
  // index 0 and has no label, so it shows "1".
  bar.removeLabel(0);
  EXPECT_EQ(bar.count(), 3);
  EXPECT_EQ(bar.sectionPos(2), 50);
  EXPECT_EQ(bar.label(0), "1");
  bar.appendSections(3, 20);
  EXPECT_EQ(bar.count(), 6);
  // Three new 20-pixel sections follow the 80-pixel one: 50 + 0 + 80 + 20 + 20 = 170.
  EXPECT_EQ(bar.sectionPos(5), 170);
  bar.truncate(2);
  EXPECT_EQ(bar.count(), 2);
  EXPECT_EQ(bar.headerWidth(), 50);
}

}  // namespace
