// Graph settings: the defaults of a new view, the colour table, and the
// "/graphic/" keys read back from a settings file.

#include "graph/graphsettings.h"
#include "graph/graphui.h"
#include "graph/settingsstore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A new view starts in mode 1 with stat 0, no trace and no curve. The second page layout has 96 on
// each margin and is centred both ways, while the first is 500 by 250 and not centred
// horizontally.
TEST(GraphSettingsTest, NewViewDefaults) {
  GraphUI view;
  const GraphSettings &s = view.settings;
  EXPECT_EQ(view.mode, 1);
  EXPECT_EQ(view.stat, 0);
  EXPECT_FALSE(view.traceVisible);
  EXPECT_EQ(view.drawTime, 0);
  EXPECT_EQ(view.curve, nullptr);
  EXPECT_EQ(s.title, "<Untitled>");
  EXPECT_TRUE(s.header);
  EXPECT_TRUE(s.legend);
  EXPECT_EQ(s.report1.width, 500);
  EXPECT_EQ(s.report1.height, 250);
  EXPECT_FALSE(s.report1.hcenter);
  EXPECT_EQ(s.report2.width, 480);
  EXPECT_EQ(s.report2.height, 240);
  for (double m : {s.report2.left, s.report2.right, s.report2.top, s.report2.bottom})
    EXPECT_EQ(m, 96);
  EXPECT_TRUE(s.report2.hcenter && s.report2.vcenter);
  EXPECT_EQ(s.scientific_color, 0);
  EXPECT_EQ(s.statistic_color, 8);
  EXPECT_EQ(s.precision, 10);
  EXPECT_FALSE(s.grid);
  EXPECT_TRUE(s.lightning && s.adjust && s.rescale);
  EXPECT_EQ(s.title_font.family(), "Arial");
  EXPECT_EQ(s.title_font.pointSize(), 16);
  EXPECT_EQ(s.title_font.weight(), 75);
  EXPECT_TRUE(s.title_font.underline());
  EXPECT_EQ(s.unit_font.pointSize(), 8);
  EXPECT_EQ(s.unit_font.weight(), 75);
  EXPECT_EQ(s.scale_font.pointSize(), 8);
  EXPECT_FALSE(s.scale_font.bold());

  // Each row holds a reference to one axis's settings, alongside the unit text and grid and trace
  // flags that axis should have. Only z differs: its grid is on and its trace is off.
  struct AxisRow {
    const AxisSettings &axis;
    const char *unit;
    bool grid, trace;
  } axes[] = {{s.x, "X", false, true}, {s.y, "Y", false, true}, {s.z, "Z", true, false}};
  for (const AxisRow &a : axes) {
    SCOPED_TRACE(a.unit);
    EXPECT_EQ(a.axis.color, 7);
    EXPECT_EQ(a.axis.unit, a.unit);
    EXPECT_TRUE(a.axis.axis);
    EXPECT_TRUE(a.axis.numbers);
    EXPECT_EQ(a.axis.grid, a.grid);
    EXPECT_EQ(a.axis.trace, a.trace);
  }
}

TEST(GraphSettingsTest, ColourTable) {
  const QRgb expected[16] = {
      qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(0, 0, 255),   qRgb(0, 255, 255),
      qRgb(255, 0, 255),   qRgb(255, 255, 0),   qRgb(255, 255, 255), qRgb(192, 192, 192),
      qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(0, 0, 128),   qRgb(0, 128, 128),
      qRgb(128, 0, 128),   qRgb(128, 128, 0),   qRgb(128, 128, 128), qRgb(0, 0, 0)};
  // qRgb always sets alpha to 255, so comparing the rgba values checks opacity too. The separate
  // alpha check makes that explicit for each entry.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(curveColors[i].rgba(), expected[i]) << "index " << i;
    EXPECT_EQ(curveColors[i].alpha(), 255);
  }
  // Indices from a settings file can be anything; they never read outside.
  EXPECT_EQ(curveColor(-1), curveColors[0]);
  // curveColor clamps any index to the table's ends, so 16 gives the last entry and -1 gives the
  // first. The extreme ints show that the clamping itself cannot overflow.
  EXPECT_EQ(curveColor(16), curveColors[15]);
  EXPECT_EQ(curveColor(std::numeric_limits<int>::min()), curveColors[0]);
  EXPECT_EQ(curveColor(std::numeric_limits<int>::max()), curveColors[15]);
}

// A range is drawable only when both ends are finite, min is below max, the scale is positive and
// finite, and the width is finite. For example, 1e308 - (-1e308) overflows to infinity.
TEST(GraphSettingsTest, ViewChecks) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    double min, max, scl;
    bool drawable;
  } cases[] = {
      {"ordinary", -100, 100, 25, true},     {"empty", 5, 5, 1, false},
      {"reversed", 10, -10, 1, false},       {"zero scale", -1, 1, 0, false},
      {"negative scale", -1, 1, -1, false},  {"NaN end", nan, 1, 1, false},
      {"infinite end", -inf, 1, 1, false},   {"NaN scale", -1, 1, nan, false},
      {"width overflows", -1e308, 1e308, 1e300, false},
  };
  // The same case goes on axis 1 of a 2D range and axis 2 of a 3D range. Both overloads of
  // viewIsDrawable must give the same answer.
  for (const Case &c : cases) {
    ViewRange2D v2;
    v2.min[1] = c.min;
    v2.max[1] = c.max;
    v2.scl[1] = c.scl;
    EXPECT_EQ(viewIsDrawable(v2), c.drawable) << c.name;
    ViewRange3D v3;
    v3.min[2] = c.min;
    v3.max[2] = c.max;
    v3.scl[2] = c.scl;
    EXPECT_EQ(viewIsDrawable(v3), c.drawable) << c.name;
  }
}

class GraphSettingsStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Each test gets a fresh file inside its own temporary directory, so no values carry over
  // between tests.
  QString path() const { return dir.filePath("calculator.ini"); }
};

// Reading an empty file overwrites most fields with zero, false or an empty text instead of
// keeping the constructor's values. The exceptions are the range, which comes back as -100 to 100
// by 25 on every axis, and the fonts.
TEST_F(GraphSettingsStoreTest, MissingKeysReadAsTheirOwnValues) {
  QSettings store(path(), QSettings::IniFormat);
  GraphSettings s;
  const QFont titleFont = s.title_font;
  // mode and stat start nonzero so the test can see that the read sets them back to 0.
  int mode = 1, stat = 2;
  readGraphSettings(store, s, mode, stat);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.range.min[i], -100);
    EXPECT_EQ(s.range.max[i], 100);
    EXPECT_EQ(s.range.scl[i], 25);
  }
  EXPECT_FALSE(s.header);
  EXPECT_FALSE(s.legend);
  EXPECT_EQ(s.report1.width, 0);  // not the constructor's 500
  EXPECT_EQ(s.report2.left, 0);
  EXPECT_FALSE(s.report2.hcenter);
  EXPECT_EQ(s.statistic_color, 0);
  EXPECT_EQ(s.precision, 0);
  EXPECT_TRUE(s.title.isEmpty());
  EXPECT_FALSE(s.lightning || s.adjust || s.rescale);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(s.z.color, 0);
  EXPECT_TRUE(s.x.unit.isEmpty());
  EXPECT_FALSE(s.z.grid || s.x.axis || s.y.numbers || s.x.trace);
  // An absent font text keeps the font.
  EXPECT_EQ(s.title_font, titleFont);
}

TEST_F(GraphSettingsStoreTest, RoundTrip) {
  GraphSettings written;
  written.range.min[1] = -3.5;
  written.range.scl[2] = 0.125;
  written.precision = 42;  // stored only: must survive unchanged
  written.grid = true;     // likewise
  written.title = "Growth";
  written.header = false;
  written.scale_font = QFont("DejaVu Serif", 13);
  written.report1.width = 640;
  written.report2.vcenter = false;
  written.y.unit = "m/s";
  written.z.color = 12;
  written.x.trace = false;
  {
    // The writing store is destroyed at the end of this block. That flushes the file before the
    // second store opens it.
    QSettings store(path(), QSettings::IniFormat);
    writeGraphSettings(store, written, 2, 1);
  }
  QSettings store(path(), QSettings::IniFormat);
  GraphSettings read;
  int mode = 0, stat = 0;
  readGraphSettings(store, read, mode, stat);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(read.range.min[1], -3.5);
  EXPECT_EQ(read.range.scl[2], 0.125);
  EXPECT_EQ(read.precision, 42);
  EXPECT_TRUE(read.grid);
  EXPECT_EQ(read.title, "Growth");
  EXPECT_FALSE(read.header);
  // legend, report1 height, hcenter, report2's bottom margin, z.grid and lightning are never
  // changed before writing. They come back as the constructor's values, so unchanged fields are
  // written too.
  EXPECT_TRUE(read.legend);
  EXPECT_EQ(read.scale_font.family(), "DejaVu Serif");
  EXPECT_EQ(read.scale_font.pointSize(), 13);
  EXPECT_EQ(read.title_font, written.title_font);
  EXPECT_EQ(read.report1.width, 640);
  EXPECT_EQ(read.report1.height, 250);
  EXPECT_TRUE(read.report2.hcenter);
  EXPECT_FALSE(read.report2.vcenter);
  EXPECT_EQ(read.report2.bottom, 96);
  EXPECT_EQ(read.y.unit, "m/s");
  EXPECT_EQ(read.z.color, 12);
  EXPECT_FALSE(read.x.trace);
  EXPECT_TRUE(read.z.grid);
  EXPECT_TRUE(read.lightning);
}

TEST_F(GraphSettingsStoreTest, OutOfRangeValuesAreBroughtIn) {
  {
    QSettings store(path(), QSettings::IniFormat);
    // Every value here lies outside the range its key allows.
    store.setValue("/graphic/scientific_color", 99);
    store.setValue("/graphic/statistic_color", -4);
    store.setValue("/graphic/y/color", 16);
    store.setValue("/graphic/mode", 7);
    store.setValue("/graphic/stat", -1);
    store.setValue("/graphic/title_font", "");           // empty: keeps the font
    store.setValue("/graphic/unit_font", ",10");  // no family: keeps the font
  }
  QSettings store(path(), QSettings::IniFormat);
  GraphSettings s;
  const QFont titleFont = s.title_font, unitFont = s.unit_font;
  int mode = 1, stat = 1;
  readGraphSettings(store, s, mode, stat);
  // Colour indices clamp to 0 through 15: 99 becomes 15, -4 becomes 0 and 16 becomes 15.
  EXPECT_EQ(s.scientific_color, 15);
  EXPECT_EQ(s.statistic_color, 0);
  EXPECT_EQ(s.y.color, 15);
  // An out-of-range mode or stat reads as 0, not as the nearest allowed value: 7 gives 0 just as
  // -1 does.
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(s.title_font, titleFont);
  // Only the family and point size are compared. These show that the text ",10", which has no
  // family, left the unit font as it was.
  EXPECT_EQ(s.unit_font.family(), unitFont.family());
  EXPECT_EQ(s.unit_font.pointSize(), unitFont.pointSize());
}

}  // namespace
