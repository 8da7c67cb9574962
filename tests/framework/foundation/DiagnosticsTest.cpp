/*
 * Checks the text that diagnostic calls write to stderr, the boxes they show and the conditions
 * that silence them. The fixture replaces the box with RecordingBox, which stores each text in
 * gBoxes and replies with gAnswer, so a test picks the user's reply before it triggers a
 * notification. The error code err_ and the flag gPelixDontNotify_ are globals that tests set
 * directly and TearDown resets. Process termination and the exception classes are tested without
 * the fixture.
 */
#include "framework/foundation/Diagnostics.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/XPException.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gBoxes;
ENotifyAnswer gAnswer = ENotifyAnswer::eContinue;

ENotifyAnswer RecordingBox(const char* title, const char* text)
{
    gBoxes.push_back(std::string(title) + "|" + text);
    return gAnswer;
}

// Routes notification boxes to a recorder for one test and restores everything after it.
class Diagnostics : public testing::Test {
protected:
    void SetUp() override
    {
        gBoxes.clear();
        gAnswer = ENotifyAnswer::eContinue;
        PelixSetNotifyBox_(RecordingBox);
    }
    void TearDown() override
    {
        PelixSetNotifyBox_(nullptr);
        // Tests set these two globals themselves; a leftover value would silence or change the
        // output of later tests.
        gPelixDontNotify_ = 0;
        err_ = 0;
    }
};

} // namespace

TEST_F(Diagnostics, NotificationWritesItsLineAndShowsTheBox)
{
    testing::internal::CaptureStderr();
    NotifyN_("Spool.cpp", 42, -7);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "-- NotifyN: [Spool.cpp]-[42] - [-7]\n");
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0],
        "NOTIFICATION!|-- NotifyN: [Spool.cpp]-[42] - [-7]\n[Continue: Yes]  [Debug: No]  [Ignore line 42 : "
        "Cancel]");
}

TEST_F(Diagnostics, LinesFollowTheirFormats)
{
    testing::internal::CaptureStderr();
    NotifyH_("f", 1, 0xBEEF);
    NotifyF_("f", 2, 0.5);
    NotifyR_("f", 3, "why");
    // The OS form takes no code argument; it reads err_ when called, hence the 9 in its line.
    err_ = 9;
    NotifyOS_("f", 4);
    Assert_("f", 5);
    VerifyR_("f", 6, "bad");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out,
        "-- NotifyH: [f]-[1] - [$BEEF]\n-- NotifyF: [f]-[2] - [0.500000]\n-- NotifyR: [f]-[3] - [why]\n"
        "-- NotifyOS: [f]-[4] - Code: [9]\n== Assert: [f]-[5]\n== VerifyR: [f]-[6] - [bad]\n");
}

TEST_F(Diagnostics, LongLinesAreCutToTheMessageBuffer)
{
    const std::string reason(1000, 'x');
    testing::internal::CaptureStderr();
    AssertR_("f", 1, reason.c_str());
    const std::string out = testing::internal::GetCapturedStderr();
    // The reason alone is 1000 characters, yet the whole output is 256: the start survives and the
    // tail is dropped.
    EXPECT_EQ(out.size(), 255u + 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(out.rfind("== AssertR: [f]-[1] - [xxx", 0), 0u);
}

TEST_F(Diagnostics, DontNotifySilencesNotificationsButNotAssertions)
{
    gPelixDontNotify_ = 1;
    testing::internal::CaptureStderr();
    Notify_("f", 1);
    NotifyOS_("f", 2);
    Assert_("f", 3);
    const std::string out = testing::internal::GetCapturedStderr();
    // The flag suppresses both the line and the box of a notification. The assertion still writes
    // its line but shows no box either.
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_EQ(out, "== Assert: [f]-[3]\n");
}

TEST_F(Diagnostics, OsVariantsSkipSilentCodes)
{
    // Code 24 silences all three OS forms, whereas 9 in the format test produced a line.
    err_ = 24;
    testing::internal::CaptureStderr();
    NotifyOS_("f", 1);
    AssertOS_("f", 2);
    VerifyOS_("f", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(Diagnostics, IgnoredSiteStaysQuietUntilSixtyFourOthersAreIgnored)
{
    gAnswer = ENotifyAnswer::eIgnore;
    testing::internal::CaptureStderr();
    Notify_("Ring.cpp", 1);
    Notify_("Ring.cpp", 1);
    EXPECT_EQ(gBoxes.size(), 1u);
    for (uint32_t line = 2; line < 2 + 64; ++line)
        Notify_("Ring.cpp", line);
    EXPECT_EQ(gBoxes.size(), 65u);
    Notify_("Ring.cpp", 1);
    // Called only to end the capture; the text is not needed.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gBoxes.size(), 66u);
}

TEST(DiagnosticsDeath, FatalityEndsTheProcessWithAFailureStatus)
{
    // The call runs in a child process, so ending it does not end the test program. The text is a
    // pattern matched against the child's stderr.
    EXPECT_EXIT(Fatality_("f", 1, "broken"), testing::ExitedWithCode(1),
        "The program will be terminated now because of an unrecoverable error.");
}

TEST(XPException, CarriesOnlyItsMessage)
{
    try {
        // The second argument does not show up in what().
        throw CXPInvalidArgument("bad value", 3);
    } catch (const CXPLogicError& e) {
        EXPECT_STREQ(e.what(), "bad value");
    }
    const CXPRunTimeError empty(nullptr);
    EXPECT_STREQ(empty.what(), "");
    const std::runtime_error& base = empty;
    // The object is seen as a std::runtime_error, and the run-time cast still finds its
    // CXPException side.
    EXPECT_NE(dynamic_cast<const CXPException*>(&base), nullptr);
}
