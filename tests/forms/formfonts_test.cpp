// The fonts the forms name stand for the system's sans-serif face.

#include "forms/formfonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(FormFonts, TheFormsFontsAreTheSystemsSansSerifFace) {
  QFont sans;
  sans.setStyleHint(QFont::SansSerif);
  const QString sansFamily = QFontInfo(QFont(sans.defaultFamily())).family();
  substituteFormFonts();
  substituteFormFonts();  // twice changes nothing
  const QFontDatabase database;
  for (const char *family : {"Tahoma", "MS Sans Serif", "Arial"}) {
    if (database.hasFamily(family)) continue;  // a system that has it keeps it
    EXPECT_EQ(QFont::substitutes(family).count(), 1) << family;
    EXPECT_EQ(QFontInfo(QFont(family, 8)).family(), sansFamily) << family;
  }
  EXPECT_FALSE(QFontInfo(QFont("Tahoma", 8)).fixedPitch());
}

}  // namespace
