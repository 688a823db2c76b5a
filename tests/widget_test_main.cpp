// Test entry for widget tests: the widgets need an application object, and
// run headless unless a platform is chosen, with the tests' own fonts. Each
// test process has a temporary folder of its own, so that a test counting the
// files the program leaves there (import caches, exported pictures) does not
// see those of a test running beside it.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "tests/test_fonts.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  useTestFonts();
  QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/calc-test-XXXXXX"));
  const pid_t parent = getpid();
  if (temporary.isValid()) qputenv("TMPDIR", QFile::encodeName(temporary.path()));
  int result;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  // A test's forked child that returns through here leaves the folder to
  // the process that made it.
  temporary.setAutoRemove(getpid() == parent);
  return result;
}
