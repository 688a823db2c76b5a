// The list view's set-up.

#include "widgets/tableui.h"

#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The page is shown so that the editor's hidden state is its own and not merely that of an unshown
// parent.
TEST(TableUITest, FixedHeaderNoSelectionNoSortingNoHorizontalBarAndAHiddenEditor) {
  QWidget page;
  TableUI table(&page, "tableUI8_1");
  table.setColumnCount(3);
  page.show();

  EXPECT_EQ(table.objectName(), "tableUI8_1");
  EXPECT_FALSE(table.isSortingEnabled());
  EXPECT_FALSE(table.header()->sectionsMovable());
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(table.header()->sectionResizeMode(column), QHeaderView::Fixed) << column;
  EXPECT_EQ(table.selectionMode(), QAbstractItemView::NoSelection);
  EXPECT_TRUE(table.allColumnsShowFocus());
  EXPECT_EQ(table.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // Asserted, not expected, so the checks below never dereference a null editor.
  ASSERT_NE(table.cellEditor, nullptr);
  EXPECT_EQ(table.cellEditor->parentWidget(), table.viewport());
  EXPECT_FALSE(table.cellEditor->isVisible());
  EXPECT_TRUE(table.cellEditor->isReadOnly());
  // Focus given to the editor passes on to the table itself.
  EXPECT_EQ(table.cellEditor->focusProxy(), &table);
}

}  // namespace
