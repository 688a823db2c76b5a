// Every dialog takes a parent, an object name, a modal flag and window flags
// the way the controller passes them, and keeps a name it is given.

#include "forms/aboutui.h"
#include "forms/graphicui.h"
#include "forms/optionui.h"
#include "forms/rangeui.h"
#include "forms/setupui.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

template <typename Dialog>
class DialogConstruction : public ::testing::Test {};

using Dialogs = ::testing::Types<AboutUI, SetupUI, RangeUI, GraphicUI, OptionUI>;
TYPED_TEST_SUITE(DialogConstruction, Dialogs);

TYPED_TEST(DialogConstruction, AsTheControllerMakesIt) {
  QWidget window;
  auto *dialog = new TypeParam(&window);
  EXPECT_EQ(dialog->parentWidget(), &window);
  EXPECT_EQ(dialog->objectName(), dialog->metaObject()->className());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_TRUE(dialog->isWindow());
}

TYPED_TEST(DialogConstruction, KeepsAGivenNameAndFlags) {
  auto dialog = std::make_unique<TypeParam>(nullptr, "named", true, Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog->objectName(), "named");
  EXPECT_TRUE(dialog->isModal());
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(dialog->windowFlags() & Qt::Dialog);
}

}  // namespace
