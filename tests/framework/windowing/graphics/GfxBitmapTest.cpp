// Graphics bitmaps: making them by interface, the premultiplied bottom-up section, loading from the
// fixture resource file, and the holder forms' one reference.
#include "framework/windowing/graphics/GfxBitmap.h"

#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxGDIBitmap.h"
#include "platform/GdiObjects.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The fixture "gfx.dat": one image "gfx picture", 3 x 2.
std::unique_ptr<CResourceEnv> FixtureEnv()
{
    const std::string path = std::string(T55_BINARY_DIR) + "/windowing_data/gfx.dat";
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

// The cast is unchecked, so it holds only for bitmaps whose real class is CGfxGDIBitmap or derived
// from it. The result is null until the bitmap has been given pixels of its own.
const CGdiSection* Section(const CGfxBitmap* bitmap)
{
    return static_cast<const CGfxGDIBitmap*>(bitmap)->BitmapHandle();
}

} // namespace

TEST(GfxBitmap, OnlyGDIAndAlphaBlendingInterfacesMakeBitmaps)
{
    struct SCase {
        uint32_t id;
        int32_t result;
        uint32_t target;
    };
    for (const SCase c :
        {SCase {1, 0, 1}, SCase {4, 0, 4}, SCase {16, 1, 0}, SCase {0, 1, 0}, SCase {2, 1, 0}}) {
        // A non-null dummy address shows that a refused interface writes null to the pointer. It
        // must be overwritten and never followed.
        CGfxBitmap* bitmap = reinterpret_cast<CGfxBitmap*>(uintptr_t(8));
        EXPECT_EQ(XTCreateGfxBitmap(c.id, bitmap), c.result) << c.id;
        if (c.result != 0) {
            EXPECT_EQ(bitmap, nullptr);
            continue;
        }
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->TargetGfxInterface(), c.target);
        EXPECT_EQ(bitmap->RefCount(), 1);
        EXPECT_TRUE(bitmap->IsOfType(6));
        EXPECT_EQ(bitmap->Width(), 0u);
        EXPECT_EQ(Section(bitmap), nullptr);
        // Destroying takes the pointer by reference and clears it, so the caller keeps no dangling
        // address.
        EXPECT_EQ(XTDestroyGfxBitmap(bitmap), 0);
        EXPECT_EQ(bitmap, nullptr);
    }
}

TEST(GfxBitmap, SectionsStandUprightWithPremultipliedColours)
{
    auto image = imagetest::MakeImage(2, 2);
    // Pixels are ARGB, top row first: half-covered red and barely covered blue above, nearly
    // opaque green and a fully transparent colour below.
    imagetest::Fill(*image, {0x80FF0000u, 0x010000FFu, 0xFE00FF00u, 0x00123456u});
    CGfxBitmap* bitmap = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(4, bitmap), 0);
    ASSERT_EQ(bitmap->InitFromCImage(*image), 0);
    EXPECT_EQ(bitmap->Width(), 2u);
    EXPECT_EQ(bitmap->Height(), 2u);
    const CGdiSection* section = Section(bitmap);
    ASSERT_NE(section, nullptr);
    // Memory starts with the bottom row: the image's second row.
    EXPECT_EQ(section->Bits()[0], 0xFE00FE00u);
    // Zero alpha wipes out the colour: 0x00123456 becomes 0.
    EXPECT_EQ(section->Bits()[1], 0u);
    // Each channel is scaled by alpha / 255: red 255 * 128 / 255 gives 128, or 0x80. In the next
    // pixel alpha 1 takes blue from 255 down to 1.
    EXPECT_EQ(section->Bits()[2], 0x80800000u);
    EXPECT_EQ(section->Bits()[3], 0x01000001u);
    // Attaching keeps the size; converting again replaces the section.
    auto other = imagetest::MakeImage(5, 5);
    ASSERT_EQ(bitmap->AttachToCImage(*other), 0);
    EXPECT_EQ(bitmap->IsAttachedToCImage(), 1);
    EXPECT_EQ(bitmap->AttachedCImage(), other.get());
    // The attached image is 5 x 5, yet the bitmap still reports the 2 x 2 of its section.
    EXPECT_EQ(bitmap->Width(), 2u);
    EXPECT_EQ(bitmap->Height(), 2u);
    ASSERT_EQ(bitmap->InitFromCImage(*other), 0);
    EXPECT_EQ(Section(bitmap)->Width(), 5);
    static_cast<void>(XTDestroyGfxBitmap(bitmap));
}

TEST(GfxBitmap, LoadsTheFixtureImageAndLeavesNothingAfterAFailure)
{
    // Declared before the resource environment, so it is destroyed after it and the application's
    // spool environment stays in place as long as the file is open.
    const gfxtest::CSpoolScope spool;
    auto env = FixtureEnv();
    ASSERT_TRUE(env->IsValid()) << env->ResResult();
    CGfxBitmap* bitmap = nullptr;
    // A null environment or name answers 16. The 16 passed as first argument two lines below is an
    // interface number, and that refusal answers 1.
    EXPECT_EQ(XTLoadGfxBitmap(1, nullptr, "gfx picture", bitmap), 16);
    EXPECT_EQ(XTLoadGfxBitmap(1, env.get(), nullptr, bitmap), 16);
    EXPECT_EQ(XTLoadGfxBitmap(16, env.get(), "gfx picture", bitmap), 1);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(XTLoadGfxBitmap(1, env.get(), "no such picture", bitmap), 1);
    EXPECT_EQ(bitmap, nullptr);
    ASSERT_EQ(XTLoadGfxBitmap(4, env.get(), "gfx picture", bitmap), 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->RefCount(), 1);
    EXPECT_EQ(bitmap->Width(), 3u);
    EXPECT_EQ(bitmap->Height(), 2u);
    const CGdiSection* section = Section(bitmap);
    // Top row in the upper half of memory: red, half-covered green, blue.
    EXPECT_EQ(section->Bits()[3], 0xFFFF0000u);
    EXPECT_EQ(section->Bits()[4], 0x80008000u);
    EXPECT_EQ(section->Bits()[5], 0xFF0000FFu);
    EXPECT_EQ(section->Bits()[2], 0u);
    static_cast<void>(XTDestroyGfxBitmap(bitmap));
}

TEST(GfxBitmap, AHolderKeepsOneReferenceAndReleasesOnlyIt)
{
    const gfxtest::CSpoolScope spool;
    CXPSmartPtr<CGfxBitmap> holder;
    // The holder takes over the reference that creation made, so the count is 1 and not 2.
    ASSERT_EQ(XTCreateGfxBitmap(1, holder), 0);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->RefCount(), 1);
    // Someone else holds it too: the holder's release leaves it alive.
    CGfxBitmap* shared = holder.Get();
    // This reference belongs to the raw pointer. Without it the holder's release would delete the
    // bitmap and the checks on shared below would read freed memory.
    static_cast<void>(shared->AddRef());
    EXPECT_EQ(XTDestroyGfxBitmap(holder), 0);
    EXPECT_FALSE(holder);
    EXPECT_EQ(shared->RefCount(), 1);
    // A failed load empties the holder and gives up what it held.
    holder = shared;
    // Assigning the raw pointer adds a reference of the holder's own, from 1 to 2; the failed load
    // takes it back to 1.
    EXPECT_EQ(shared->RefCount(), 2);
    auto env = FixtureEnv();
    EXPECT_EQ(XTLoadGfxBitmap(1, env.get(), "no such picture", holder), 1);
    EXPECT_FALSE(holder);
    EXPECT_EQ(shared->RefCount(), 1);
    static_cast<void>(XTDestroyGfxBitmap(shared));
    ASSERT_EQ(XTLoadGfxBitmap(1, env.get(), "gfx picture", holder), 0);
    EXPECT_EQ(holder->RefCount(), 1);
    EXPECT_EQ(holder->Width(), 3u);
    // The holder still has the loaded picture here, so a refused creation must also let go of what
    // was held before.
    ASSERT_EQ(XTCreateGfxBitmap(16, holder), 1);
    EXPECT_FALSE(holder);
}
