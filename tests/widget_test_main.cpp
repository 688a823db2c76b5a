// Test entry for widget tests: the widgets need an application object, and
// run headless unless a platform is chosen, with the tests' own fonts.

#include <QApplication>
#include <QByteArray>

#include "tests/test_fonts.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  useTestFonts();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
