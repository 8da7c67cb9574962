/*
 * Checks image lists stored as "ixim" resources, whose entries refer to other image resources by
 * number or name. SetUp stores six small images, a test adds a list that points at them, and
 * opening a CIxImage loads the entries of the block in use. Flags decide whether an image is
 * shared between lists, private or the list's own, and the tests follow this through pointers,
 * environments and user counts. Other tests cover indexes, missing images and malformed list
 * bytes, where Result carries the code.
 */
#include "framework/imaging/IxImage.h"

#include "tests/framework/imaging/ImageListSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace imagelist;

constexpr uint32_t kOwn = CIxImage::kPresent;
constexpr uint32_t kShared = CIxImage::kPresent | CIxImage::kShared;
constexpr uint32_t kPrivate = CIxImage::kPresent | CIxImage::kPrivate;
// SetUp stores only the numbers 1 to 6, so loading this one fails.
constexpr uint32_t kMissing = 99;

class IxImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.IsValid());
        // Each image gets a name as well, such as "image4", for entries that refer to their image
        // by name.
        for (int32_t id = 1; id <= 6; ++id)
            ASSERT_EQ(AddImage(file, id, 2, 1, ("image" + std::to_string(id)).c_str()), 0);
    }

    // The first pixel of the image, which names its resource.
    static int32_t Stored(CImage* image)
    {
        // Bits 16 to 30 of the first pixel hold the number, so the result lies between 0 and
        // 32767, and -1 for an empty read cannot be mistaken for an image.
        const std::vector<uint32_t> pixels = PixelsOf(image);
        return pixels.empty() ? -1 : int32_t(pixels[0] >> 16 & 0x7FFF);
    }

    CResFile file;
};

} // namespace

TEST_F(IxImageTest, SharedPrivateAndOwnEntriesAreHeldAsTheirFlagsSay)
{
    ASSERT_EQ(file.Add("ixim", 10, IxImageList({{1, "", kShared}, {2, "", kPrivate}, {3, "", kOwn}})), 0);
    // Held by pointer so that the test can end the list before the file and then count what is
    // left.
    auto list = std::make_unique<CIxImage>(file.Env(), 10, 0);
    ASSERT_EQ(list->Result(), 0);
    EXPECT_TRUE(list->IsValid());
    EXPECT_EQ(list->Entries(), 3u);
    uint8_t shared = 0;
    uint8_t local = 0;
    CImage* first = list->Image(shared, local);
    EXPECT_EQ(Stored(first), 1);
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(local, 0);
    CImage* second = list->Image(1, shared, local);
    EXPECT_EQ(Stored(second), 2);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(local, 1);
    // A private image lives in the application's environment and the list's own image in that of
    // the file, which is how the two unshared kinds differ.
    EXPECT_EQ(second->SystemPhy(), CApplCore::appl_->SpoolEnv());
    CImage* third = list->Image(2, shared, local);
    EXPECT_EQ(Stored(third), 3);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(local, 0);
    EXPECT_EQ(third->SystemPhy(), &file.Env());
    EXPECT_EQ(SharedUsers(file.Env(), first), 1u);
    // The stored list was given back at once: only the shared image stays listed.
    EXPECT_EQ(SharedCount(file.Env()), 1u);

    ASSERT_EQ(file.Add("ixim", 11, IxImageList({{1, "", kShared}, {2, "", kPrivate}})), 0);
    {
        CIxImage again(file.Env(), 11, CIxImage::kNoIndex);
        ASSERT_EQ(again.Result(), 0);
        // A shared entry gives the very same object to both lists, while a private one gives a
        // separate copy with equal pixels.
        EXPECT_EQ(again.Image(0), first);
        EXPECT_NE(again.Image(1), second);
        EXPECT_EQ(Stored(again.Image(1)), 2);
        EXPECT_EQ(SharedUsers(file.Env(), first), 2u);
    }
    EXPECT_EQ(SharedUsers(file.Env(), first), 1u);
    EXPECT_EQ(Stored(first), 1);
    // The last user is gone, so the shared image must leave the file's list too.
    list.reset();
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

TEST_F(IxImageTest, AnAbsentEntryHasNoImageAndNamesAreFound)
{
    ASSERT_EQ(
        file.Add("ixim", 10, IxImageList({{kMissing, "", 0}, {0, "image4", kOwn | CIxImage::kByName}})), 0);
    CIxImage list(file.Env(), 10, 0);
    ASSERT_EQ(list.Result(), 0);
    // Both start at 1 to prove that the call clears them even when there is no image to return.
    uint8_t shared = 1;
    uint8_t local = 1;
    EXPECT_EQ(list.Image(shared, local), nullptr);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(local, 0);
    EXPECT_EQ(Stored(list.Image(1)), 4);
}

TEST_F(IxImageTest, WithPlatformsOnlyTheSecondBlockIsLoaded)
{
    // Entries outside the second block name an image that does not exist: loading one would fail.
    ASSERT_EQ(
        file.Add("ixim", 10,
            IxImageList({{kMissing, "", kOwn}, {kMissing, "", kOwn}, {3, "", kOwn}, {4, "", kShared}}, 1)),
        0);
    CIxImage two(file.Env(), 10, 0);
    ASSERT_EQ(two.Result(), 0);
    EXPECT_EQ(two.Platforms(), 1);
    // Four entries make two blocks of 2, and index 0 is position 2 of the list, which refers to
    // image 3.
    EXPECT_EQ(two.Entries(), 2u);
    EXPECT_EQ(Stored(two.Image()), 3);
    EXPECT_EQ(Stored(two.Image(1)), 4);
    EXPECT_EQ(two.SetIndex(2), 6);
    EXPECT_EQ(two.Index(), 0u);
    // An index that would wrap 32 bits into the list stays outside it.
    EXPECT_EQ(two.SetIndex(0xFFFFFFFEu), 6);
    // The block starts at position 2, and 0xFFFFFFFE + 2 is 2^32, which in 32 bits would become
    // position 0.
    EXPECT_EQ(two.Image(0xFFFFFFFEu), nullptr);

    ASSERT_EQ(file.Add("ixim", 11,
                  IxImageList({{kMissing, "", kOwn}, {kMissing, "", kOwn}, {5, "", kOwn}, {6, "", kOwn},
                                  {kMissing, "", kOwn}, {kMissing, "", kOwn}},
                      2)),
        0);
    CIxImage three(file.Env(), 11, CIxImage::kNoIndex);
    ASSERT_EQ(three.Result(), 0);
    // Six entries make three blocks of 2; the second holds positions 2 and 3, images 5 and 6.
    EXPECT_EQ(three.Entries(), 2u);
    EXPECT_EQ(Stored(three.Image(0)), 5);
    EXPECT_EQ(Stored(three.Image(1)), 6);
    // Position 4 is inside the list but outside the loaded block.
    EXPECT_EQ(three.SetIndex(2), 0);
    uint8_t shared = 1;
    uint8_t local = 1;
    EXPECT_EQ(three.Image(shared, local), nullptr);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(local, 0);
    // Index 4 is position 6, one past the end. SetIndex checks against the whole list, so a
    // successful call does not promise an image.
    EXPECT_EQ(three.SetIndex(4), 6);
}

TEST_F(IxImageTest, AMissingImageStopsTheListAndTheLoadedOnesAreFreed)
{
    ASSERT_EQ(file.Add("ixim", 10,
                  IxImageList(
                      {{1, "", kShared}, {2, "", kOwn}, {kMissing, "", kOwn}, {3, "", kOwn}, {4, "", kOwn}})),
        0);
    {
        CIxImage list(file.Env(), 10, 0);
        // Loading goes in order and stops at the first failure. Entries 0 and 1 stay readable
        // although the list is invalid; entry 3 stays null even though its image exists.
        EXPECT_EQ(list.Result(), 6);
        EXPECT_FALSE(list.IsValid());
        EXPECT_EQ(Stored(list.Image(0)), 1);
        EXPECT_EQ(Stored(list.Image(1)), 2);
        EXPECT_EQ(list.Image(2), nullptr);
        EXPECT_EQ(list.Image(3), nullptr);
        EXPECT_EQ(SharedUsers(file.Env(), list.Image(0)), 1u);
    }
    // A list that failed halfway must still release the shared image it had loaded.
    EXPECT_EQ(SharedCount(file.Env()), 0u);
    // The own image let go of its resource.
    CIxImage again(file.Env(), 10, CIxImage::kNoIndex);
    EXPECT_EQ(again.Result(), 6);
    EXPECT_EQ(Stored(again.Image(1)), 2);
}

TEST_F(IxImageTest, NoIndexIsAlwaysTakenAndGivesNoImage)
{
    ASSERT_EQ(file.Add("ixim", 10, IxImageList({{1, "", kShared}})), 0);
    CIxImage list(file.Env(), 10, CIxImage::kNoIndex);
    ASSERT_EQ(list.Result(), 0);
    EXPECT_EQ(list.Index(), CIxImage::kNoIndex);
    EXPECT_EQ(list.Image(), nullptr);
    // kNoIndex passed directly is an ordinary miss and gives null.
    EXPECT_EQ(list.Image(CIxImage::kNoIndex), nullptr);
    EXPECT_EQ(list.SetIndex(0), 0);
    EXPECT_NE(list.Image(), nullptr);
    EXPECT_EQ(list.SetIndex(CIxImage::kNoIndex), 0);
    EXPECT_EQ(list.Image(), nullptr);
    // With one entry only index 0 exists, and a bad starting index makes the opening itself fail.
    EXPECT_EQ(CIxImage(file.Env(), 10, 1).Result(), 6);
}

TEST_F(IxImageTest, AListWithoutEntriesOpensEmpty)
{
    ASSERT_EQ(file.Add("ixim", 10, IxImageList({}, 3), "icons"), 0);
    // An empty list can be opened only with kNoIndex: starting at index 0 gives 6, the same code
    // as for an unknown name.
    CIxImage list(file.Env(), "icons", CIxImage::kNoIndex);
    ASSERT_EQ(list.Result(), 0);
    EXPECT_TRUE(list.IsValid());
    EXPECT_EQ(list.Platforms(), 3);
    EXPECT_EQ(list.Entries(), 0u);
    EXPECT_EQ(list.SetIndex(0), 6);
    EXPECT_EQ(list.Image(0), nullptr);
    EXPECT_EQ(CIxImage(file.Env(), "icons", 0).Result(), 6);
    EXPECT_EQ(CIxImage(file.Env(), "none", 0).Result(), 6);
}

struct MalformedCase {
    const char* what;
    std::string bytes;
    int32_t result;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.what;
}

// Takes the resource file and stored images from the fixture and the case from the parameter
// interface, so a list fails for its bytes and not for absent images.
class IxImageMalformed : public IxImageTest, public testing::WithParamInterface<MalformedCase> { };

TEST_P(IxImageMalformed, GivesItsCodeAndNoImage)
{
    ASSERT_EQ(file.Add("ixim", 10, GetParam().bytes), 0);
    CIxImage list(file.Env(), 10, 0);
    EXPECT_EQ(list.Result(), GetParam().result);
    EXPECT_FALSE(list.IsValid());
    EXPECT_EQ(list.Image(), nullptr);
    // A rejected list must not leave a shared image or its own stored data listed.
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

const std::string kOne = IxImageList({{1, "", kOwn}});

// The type is the first four characters and the version the next four. A name of 32 letters fills
// its field and leaves no room for the terminator. Three entries in two blocks, or four in three,
// leave a remainder of 1 and give 20 instead of 2.
INSTANTIATE_TEST_SUITE_P(Lists, IxImageMalformed,
    testing::Values(MalformedCase {"wrong type", "ixix" + kOne.substr(4), 2},
        MalformedCase {"wrong version", "ixim0200" + kOne.substr(8), 2},
        MalformedCase {"short header", kOne.substr(0, 23), 2},
        MalformedCase {"partial entry", kOne.substr(0, 63), 2},
        MalformedCase {"entry and a byte", kOne + "x", 2},
        MalformedCase {
            "unterminated name", IxImageList({{1, std::string(32, 'n'), kOwn | CIxImage::kByName}}), 2},
        MalformedCase {"three entries for two platforms",
            IxImageList({{1, "", kOwn}, {2, "", kOwn}, {3, "", kOwn}}, 1), 20},
        MalformedCase {"four entries for three platforms",
            IxImageList({{1, "", kOwn}, {2, "", kOwn}, {3, "", kOwn}, {4, "", kOwn}}, 2), 20}));
