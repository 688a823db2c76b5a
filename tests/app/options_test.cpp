// The option members read from and written to the settings store.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "app/options.h"

namespace {

// Fixture for reading and writing options: each test gets its own temporary directory, so the INI
// file inside it starts out absent.
class OptionStore : public ::testing::Test {
protected:
    // Opens a new QSettings on the same file at each call; a store made inside one statement is
    // written back when it is destroyed at that statement's end, so the next call reads what the
    // previous one set.
    std::unique_ptr<QSettings> store()
    {
        return std::make_unique<QSettings>(dir.filePath("calculator.ini"), QSettings::IniFormat);
    }

    QTemporaryDir dir;
};

TEST_F(OptionStore, AnEmptyStoreKeepsTheConstructionValues)
{
    // Values set before readOptions show what the call leaves alone when a key is not stored.
    CalculatorOptions options;
    options.precision = 12;
    QString document = "default.wdq";
    // The QSize is the window's minimum size, used when a stored width or height is missing.
    readOptions(*store(), options, document, QSize(576, 564));
    EXPECT_FALSE(options.restore);
    EXPECT_FALSE(options.reload);
    EXPECT_EQ(options.utilityProgram, "xdg-open");
    EXPECT_EQ(options.precision, 12);  // the option group is not read
    EXPECT_EQ(document, "default.wdq");
}

TEST_F(OptionStore, RestoreReadsTheOptionGroup)
{
    {
        auto s = store();
        s->setValue("/startup/restore", true);
        s->setValue("/option/precision", 17);
        s->setValue("/option/basen", 0);
        s->setValue("/option/trigo", 1);
        s->setValue("/option/mixed", true);
        s->setValue("/option/rpn", true);
        // Only the width is stored, so the height has to fall back to the size passed in.
        s->setValue("/option/width", 700);
    }
    CalculatorOptions options;
    QString document;
    readOptions(*store(), options, document, QSize(576, 564));
    EXPECT_EQ(options.precision, 17);
    EXPECT_EQ(options.basen, 0);
    EXPECT_EQ(options.trigo, 1);
    EXPECT_TRUE(options.mixed);
    EXPECT_TRUE(options.rpn);
    EXPECT_EQ(options.fullWidth, 700);
    EXPECT_EQ(options.fullHeight, 564);  // missing: the window's minimum
    // Keys that were never stored come out as false for sexagesimal and true for magnitude.
    EXPECT_FALSE(options.sexagesimal);
    EXPECT_TRUE(options.magnitude);
}

// One stored key and value, with the precision, base and angle expected after reading; the two
// values not under test stay at 30, 1 and 0, what readOptions gives when their keys are absent.
struct ClampCase {
    const char *name;
    const char *key;
    QVariant stored;
    int precision, basen, trigo;
};

class Clamped : public ::testing::TestWithParam<ClampCase> {};

// A store edited by hand (or by another program) can hold anything; the
// display precision, base and angle unit always come out in range.
TEST_P(Clamped, OutOfRangeValuesAreBroughtIntoRange)
{
    const ClampCase &c = GetParam();
    // A directory of its own per case, since this suite does not use the fixture.
    QTemporaryDir dir;
    {
        QSettings s(dir.filePath("calculator.ini"), QSettings::IniFormat);
        s.setValue("/startup/restore", true);
        s.setValue(c.key, c.stored);
    }
    QSettings s(dir.filePath("calculator.ini"), QSettings::IniFormat);
    CalculatorOptions options;
    QString document;
    // An empty QSize, since this test checks no size.
    readOptions(s, options, document, QSize());
    EXPECT_EQ(options.precision, c.precision);
    EXPECT_EQ(options.basen, c.basen);
    EXPECT_EQ(options.trigo, c.trigo);
}

// The bounds are 1 to 60 for precision, 0 to 3 for the base and 0 to 2 for the angle, and a value
// past either end becomes that end: 100000 gives 60, -1 gives 0 and 7 gives 2. Text that is not a
// number reads like a missing key, so "many" gives 30 and "rad" gives 0.
const ClampCase clampCases[] = {
    {"precision_zero", "/option/precision", 0, 1, 1, 0},
    {"precision_negative", "/option/precision", -5, 1, 1, 0},
    {"precision_huge", "/option/precision", 100000, 60, 1, 0},
    {"precision_text", "/option/precision", "many", 30, 1, 0},
    {"base_negative", "/option/basen", -1, 30, 0, 0},
    {"base_large", "/option/basen", 9, 30, 3, 0},
    {"angle_negative", "/option/trigo", -3, 30, 1, 0},
    {"angle_large", "/option/trigo", 7, 30, 1, 2},
    {"angle_text", "/option/trigo", "rad", 30, 1, 0},
};

// The case's name becomes the test's name, as in Table/Clamped.precision_zero.
INSTANTIATE_TEST_SUITE_P(Table, Clamped, ::testing::ValuesIn(clampCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClampOptions, KeepValuesInRange)
{
    // The bounds and values inside them come back unchanged.
    EXPECT_EQ(clampPrecision(1), 1);
    EXPECT_EQ(clampPrecision(60), 60);
    EXPECT_EQ(clampBase(2), 2);
    EXPECT_EQ(clampAngle(1), 1);
}

TEST_F(OptionStore, ReloadReadsTheDocumentName)
{
    // Reload alone is enough for the file name to be read; restore is not set here.
    store()->setValue("/startup/reload", true);
    CalculatorOptions options;
    QString document = "x.wdq";
    readOptions(*store(), options, document, QSize());
    // With no name stored, the given "x.wdq" is replaced by "default.wdq".
    EXPECT_EQ(document, "default.wdq");
    store()->setValue("/startup/filename", "/home/u/sums.wdq");
    readOptions(*store(), options, document, QSize());
    EXPECT_EQ(document, "/home/u/sums.wdq");
}

TEST_F(OptionStore, WritingFollowsRestoreAndReload)
{
    CalculatorOptions options;
    options.precision = 44;
    QString document;
    // With restore and reload off, neither the option group nor the file name is written, and an
    // empty name stays empty.
    writeOptions(*store(), options, document, QSize(800, 600));
    EXPECT_FALSE(store()->contains("/option/precision"));
    EXPECT_FALSE(store()->contains("/startup/filename"));
    EXPECT_TRUE(document.isEmpty());

    options.restore = options.reload = true;
    writeOptions(*store(), options, document, QSize(800, 600));
    // With reload on, an empty name is written as "default.wdq" and also handed back through the
    // argument.
    EXPECT_EQ(document, "default.wdq");
    EXPECT_EQ(store()->value("/startup/filename").toString(), "default.wdq");
    // Width and height are written from the size passed in, here 800 by 600.
    EXPECT_EQ(store()->value("/option/width").toInt(), 800);

    CalculatorOptions back;
    QString readName;
    // Reading the store back returns the written precision and height.
    readOptions(*store(), back, readName, QSize());
    EXPECT_EQ(back.precision, 44);
    EXPECT_EQ(back.fullHeight, 600);
    EXPECT_TRUE(back.restore);
    EXPECT_EQ(readName, "default.wdq");
}

}  // namespace
