// The program's file filters as Qt's file dialog reads them: it splits
// patterns at spaces only, and "*.*" would hide files without an extension.
#include <gtest/gtest.h>


#include "forms/dialogseams.h"

namespace {

TEST(DialogFilter, PatternsAreSpaceSeparatedAndStarDotStarIsEverything)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Microsoft Excel Files (*.xls; *.xla; *.xlt; *.xlm; *.xlc; *.xlm);;Text Files (*.txt; *.csv)",
         "Microsoft Excel Files (*.xls *.xla *.xlt *.xlm *.xlc);;Text Files (*.txt *.csv)"},
        {"Oblarn Calculator (*.wdq);;All files (*.*)", "Oblarn Calculator (*.wdq);;All files (*)"},
        {"Executables (*.exe);;All files (*.*)", "Executables (*.exe);;All files (*)"},
        {"No patterns", "No patterns"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dialogseams::dialogFilter(QString::fromLatin1(c.first)).toStdString(), c.second);
}

}  // namespace
