/*
 * Checks the sentences COpenFailure makes for a file that did not open, as the window tells them
 * and as a batch does. A table of codes runs through one parameterised test that compares both
 * texts whole, so a change of wording has to be made in the table as well. A plain test covers the
 * rest: a failure that is none, a reason given in place of an offset, an offset given with a code
 * that is not damage, and a window whose scene was lost.
 */
#include "application/shell/OpenFailure.h"
#include "application/scene/document/3dDocument.h"
#include "framework/foundation/ResultCodes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// damagedAt is a byte offset, or COpenFailure::kNoDamage when no place is known. The two texts are
// expected word for word.
struct SCase {
    int32_t code;
    uint32_t damagedAt;
    const char* window;
    const char* batch;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of SCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const SCase& c, std::ostream* out)
{
    *out << "code " << c.code << " at " << c.damagedAt;
}

class OpenFailureWords : public testing::TestWithParam<SCase> { };

} // namespace

// Each kind of failure in words, naming the file, then what was kept: the window's scene, or the
// batch's file; a code only where the words cannot say what it means.
TEST_P(OpenFailureWords, SayWhatWentWrongAndWhatWasKept)
{
    const SCase& c = GetParam();
    // The path has folders on purpose: the window's text shortens it to "Broken.qv5", the batch's
    // text keeps it whole. The last argument says that the window kept its scene.
    const COpenFailure failure("/home/ann/scenes/Broken.qv5", c.code, c.damagedAt, true);
    EXPECT_TRUE(failure.Failed());
    EXPECT_EQ(failure.Text(COpenFailure::kInWindow), c.window);
    EXPECT_EQ(failure.Text(COpenFailure::kInBatch), c.batch);
}

// An offset is told only with damage: the third row passes 12 and no place appears in its words.
// The last row has no wording of its own and shows its number, error 17.
INSTANTIATE_TEST_SUITE_P(Codes, OpenFailureWords,
    testing::Values(
        SCase {kErrDamaged, 300000,
            "\"Broken.qv5\" is damaged at byte 300000; nothing was opened and the scene in the window is as "
            "it was.",
            "\"/home/ann/scenes/Broken.qv5\" is damaged at byte 300000; it was not rendered and is left as "
            "it "
            "was."},
        SCase {C3dDocument::kNoFamilySettings, COpenFailure::kNoDamage,
            "\"Broken.qv5\" is damaged; nothing was opened and the scene in the window is as it was.",
            "\"/home/ann/scenes/Broken.qv5\" is damaged; it was not rendered and is left as it was."},
        SCase {kErrCompositeExpected, 12,
            "\"Broken.qv5\" is not a scene file; nothing was opened and the scene in the window is as it "
            "was.",
            "\"/home/ann/scenes/Broken.qv5\" is not a scene file; it was not rendered and is left as it "
            "was."},
        SCase {kErrFileNotFound, COpenFailure::kNoDamage,
            "The file \"Broken.qv5\" was not found; nothing was opened and the scene in the window is as it "
            "was.",
            "The file \"/home/ann/scenes/Broken.qv5\" was not found; nothing was rendered."},
        SCase {kErrVersion, COpenFailure::kNoDamage,
            "\"Broken.qv5\" was saved by a newer version of the program; nothing was opened and the scene in "
            "the window is as it was.",
            "\"/home/ann/scenes/Broken.qv5\" was saved by a newer version of the program; it was not "
            "rendered "
            "and is left as it was."},
        SCase {kErrPermission, COpenFailure::kNoDamage,
            "\"Broken.qv5\" may not be read (permission denied); nothing was opened and the scene in the "
            "window is as it was.",
            "\"/home/ann/scenes/Broken.qv5\" may not be read (permission denied); it was not rendered and is "
            "left as it was."},
        SCase {kErrMemory, COpenFailure::kNoDamage,
            "There is not enough memory to open \"Broken.qv5\"; nothing was opened and the scene in the "
            "window "
            "is as it was.",
            "There is not enough memory to open \"/home/ann/scenes/Broken.qv5\"; it was not rendered and is "
            "left as it was."},
        SCase {kErrInUse, COpenFailure::kNoDamage,
            "\"Broken.qv5\" could not be opened (error 17); nothing was opened and the scene in the window "
            "is "
            "as it was.",
            "\"/home/ann/scenes/Broken.qv5\" could not be opened (error 17); it was not rendered and is left "
            "as it was."}));

TEST(OpenFailure, AReasonGivenAndASceneThatWentAreSaidAsSuch)
{
    EXPECT_FALSE(COpenFailure().Failed());
    EXPECT_EQ(COpenFailure().Text(COpenFailure::kInWindow), "");
    EXPECT_EQ(COpenFailure("picture.png", kErrGeneric, COpenFailure::kNotASceneOrPicture, true)
                  .Text(COpenFailure::kInBatch),
        "\"picture.png\" is neither a scene nor a picture; it was not rendered and is left as it was.");
    // Damage found in a file that is not damaged is no place to tell of.
    EXPECT_EQ(COpenFailure("a.qv5", kErrMemory, 40, true).DamagedAt(), COpenFailure::kNoDamage);
    // With false as the last argument the closing words change from a scene left as it was to an
    // empty one.
    EXPECT_EQ(COpenFailure("/a/b.qv5", kErrDamaged, 40, false).Text(COpenFailure::kInWindow),
        "\"b.qv5\" is damaged at byte 40; the window now holds an empty scene.");
}
