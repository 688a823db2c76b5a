// Test entry for the offscreen tests of drawing at a screen scale: the scale
// from the --scale-factor=F argument of the test's registration, headless
// unless a platform is chosen, the tests' own fonts, and Qt's high-DPI
// scaling of widgets and pixmaps on.

#include <QApplication>

#include "tests/scale_factor.h"
#include "tests/test_fonts.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  useScaleFactorArgument(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  useTestFonts();
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
