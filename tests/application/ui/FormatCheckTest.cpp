// Which format texts of the data files take exactly the arguments the code passes.
#include "application/ui/FormatCheck.h"

#include <gtest/gtest.h>

TEST(FormatCheck, ConversionsMustMatchTheArgumentsInKindAndWidth)
{
    struct SRow {
        const char* format;
        const char* kinds;
        bool taken;
    };
    const SRow rows[] = {
        {"12%ld x %ld pixels", "ll", true},
        {"12%d x %d pixels", "dd", true},
        // An int conversion for a long argument reads half of it, and the reverse reads past it.
        {"12%d x %d pixels", "ll", false},
        {"12%ld x %ld pixels", "dd", false},
        {"%ld%% complete (row:%ld, col:%ld)", "lll", true},
        {"%5.2lu and %-3lx", "ll", true},
        {"Elapsed %s   Remaining %s   Frame %ld of %ld (%ld%%)", "sslll", true},
        {"Elapsed %s   Remaining %s   Frame %d of %ld (%ld%%)", "sslll", false},
        {"%.1f degrees", "f", true},
        {"%lf degrees", "f", true},
        {"%ls", "s", false},
        {"%lc", "c", false},
        {"%*d", "d", false},
        {"%n", "d", false},
        {"%d", "", false},
        {"no conversions, 100%%", "", true},
        {"%ld", "", false},
        {"%ld", "ll", false},
        {"%", "l", false},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(FormatTakes(row.format, row.kinds), row.taken) << row.format << " for " << row.kinds;
    EXPECT_FALSE(FormatTakes(nullptr, "l"));
    EXPECT_FALSE(FormatTakes("%ld", nullptr));
}
