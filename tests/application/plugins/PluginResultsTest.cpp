/*
 * Checks the translation between plug-in result codes and the program's error codes in both
 * directions, each with a table of inputs and expected answers.
 */
#include "application/plugins/PluginResults.h"

#include <gtest/gtest.h>

TEST(PluginResults, PluginCodesBecomeProgramCodes)
{
    // Codes around and outside the plug-in range come back unchanged, as 9999, 10028 and -43 do.
    const int32_t cases[][2] = {{0, 0}, {10000, 1}, {10001, 0}, {10002, 9}, {10003, -36}, {10004, 2},
        {10005, 6}, {10006, -34}, {10007, 16}, {10014, 16}, {10020, 16}, {10021, 15}, {10022, 24}, {10023, 6},
        {10024, 1}, {10025, 26}, {10026, 3}, {10027, 26}, {10028, 10028}, {9999, 9999}, {-43, -43}};
    for (const auto& c : cases)
        EXPECT_EQ(PluginResultToError(c[0]), c[1]) << c[0];
}

TEST(PluginResults, ProgramCodesBecomePluginCodes)
{
    // The directions are not inverses: 10005 and 10023 both become 6, but 6 becomes 10023.
    const int32_t cases[][2] = {{0, 0}, {-36, 10003}, {-39, 10003}, {-43, 10003}, {-120, 10003}, {-34, 10006},
        {2, 10004}, {3, 10026}, {6, 10023}, {9, 10002}, {15, 10021}, {24, 10022}, {26, 10027}, {7, 10024},
        {1, 10024}, {13, 10024}, {10000, 10000}, {10005, 10005}, {10027, 10027}, {10028, 10024}};
    for (const auto& c : cases)
        EXPECT_EQ(ErrorToPluginResult(c[0]), c[1]) << c[0];
}
