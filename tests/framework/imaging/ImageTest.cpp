/*
 * Checks 32-bit images from their creation records through resizing, swapping, purging, area
 * clipping and scoped access. The fixture helpers tie the tests together: MakeImage builds an
 * image, Fill writes its pixels from a row-ordered vector and Pixels reads them back, so a change
 * of content shows as a plain vector comparison. Navigators, savers and the row swapper act for
 * the length of a C++ scope, so their tests check the image inside the braces and again after
 * them. Tables of cases drive the size, clipping and row-turning tests.
 */
#include "framework/imaging/Image.h"

#include "ImageFixture.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/ImSwapper.h"
#include "framework/imaging/MMXContext.h"
#include "framework/spool/SpoolSys.h"

#include <cstring>
#include <gtest/gtest.h>

using imagetest::Env;
using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

namespace {

struct ShapeCase {
    uint32_t width;
    uint32_t height;
    // Zero alone does not mean refusal: the 0 x 5 case also has size 0, but with kErrNone, so both
    // fields are compared.
    uint32_t size; // bytes, 0 when refused
    int32_t result; // the creation's size result
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height;
}

class ImageShape : public testing::TestWithParam<ShapeCase> { };

TEST_P(ImageShape, CreationSizesInSixtyFourBits)
{
    const ShapeCase& c = GetParam();
    const CImCreation creation(&Env(), c.width, c.height);
    EXPECT_EQ(creation.Size(), c.size);
    // A product of exactly 2^32 cut to 32 bits would also be 0, so the size check cannot tell a
    // wrapped size from a refused one. Only this result does.
    EXPECT_EQ(creation.SizeResult(), c.result);
    EXPECT_EQ(creation.BytesPerUnit(), 4u);
    // The record leaves the row length at 0 for unpadded rows; the image made from it reports
    // width * 4.
    EXPECT_EQ(creation.BytesPerRow(), 0u);
    // Only small shapes are made: the larger ones are checked as records.
    if (c.result != kErrNone || c.size > (1u << 24))
        return;
    // 1920 x 1080 takes 8294400 bytes, under the limit of 16777216, and gets this far. 65536 x
    // 16383 is accepted as a record but has returned above.
    CImage image(creation);
    EXPECT_EQ(image.UnitsPerRow(), c.width);
    EXPECT_EQ(image.TotalRows(), c.height);
    EXPECT_EQ(image.BytesPerRow(), c.width * 4);
    // Rectangles are given as top, left, bottom, right, so the height comes before the width,
    // while origins are x before y.
    EXPECT_EQ(image.ActiveArea(), CiRect(0, 0, int32_t(c.height), int32_t(c.width)));
    EXPECT_EQ(image.LogicalOrigin(), C2iVector(0, 0));
    EXPECT_EQ(image.PixelDepth(), 32u);
    EXPECT_EQ(image.DIBPixelDepth(), 32u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ImageShape,
    testing::Values(ShapeCase {3, 2, 24, kErrNone}, ShapeCase {0, 5, 0, kErrNone},
        ShapeCase {1920, 1080, 8294400, kErrNone},
        // 65536 x 16384 x 4 is exactly 2^32: one byte too many for a 32-bit size.
        ShapeCase {65536, 16384, 0, kErrSize}, ShapeCase {65536, 16383, 4294705152u, kErrNone},
        ShapeCase {0x40000000, 1, 0, kErrSize}, ShapeCase {100000, 100000, 0, kErrSize}));

TEST(ImCreation, SettersRecomputeTheSize)
{
    CImCreation creation(&Env(), 2, 2);
    creation.SetWidth(10);
    EXPECT_EQ(creation.Size(), 80u);
    creation.SetHeight(3);
    EXPECT_EQ(creation.Size(), 120u);
    EXPECT_EQ(creation.Width(), 10u);
    EXPECT_EQ(creation.Height(), 3u);
    // 10 * 0x7FFFFFFF * 4 is far above 2^32. The setter must replace the earlier 120 bytes with 0
    // and an error, not leave the old size standing.
    creation.SetHeight(0x7FFFFFFF);
    EXPECT_EQ(creation.SizeResult(), kErrSize);
    EXPECT_EQ(creation.Size(), 0u);
}

TEST(ImParms, DefaultsNameTheImageStorageAndAGlobalReference)
{
    const CImParms parms;
    EXPECT_FALSE(parms.Restore());
    EXPECT_EQ(parms.StorageP(), &CImage::StorageP);
    EXPECT_EQ(parms.SSCFProc(), &CSpoolSys::SSCFProc);
    EXPECT_EQ(parms.Priority(), 0x3FFFFFFF);
    EXPECT_STREQ(parms.Reference().Type(), "ImageIV32ARGB");
    EXPECT_EQ(parms.Reference().Identity(), 0);
    EXPECT_FALSE(parms.Reference().ByName());
    EXPECT_TRUE(parms.Reference().CanBeGlobal());
    EXPECT_EQ(parms.SmReference().DataR(), 0xFFFFFFFFu);
    EXPECT_EQ(parms.SmReference().PersR(), 0xFFFFFFFFu);
}

TEST(ImResRef, EveryFormCarriesTheImageType)
{
    const CImResRef byNumber(42, false);
    EXPECT_STREQ(byNumber.Type(), kCImageResType);
    EXPECT_EQ(byNumber.Identity(), 42);
    EXPECT_FALSE(byNumber.CanBeGlobal());
    const CImResRef byName("splash", true);
    EXPECT_STREQ(byName.Type(), "ImageIV32ARGB");
    EXPECT_STREQ(byName.Name(), "splash");
    EXPECT_TRUE(byName.ByName());
    // A reference by name also has identity 0, like the default one by number, so ByName has to be
    // asked to tell the two forms apart.
    EXPECT_EQ(byName.Identity(), 0);
    // A name that does not fit is dropped whole, not cut short, so it cannot match some other
    // resource by its first letters.
    const CImResRef tooLong("a name that is far too long for the field", true);
    EXPECT_STREQ(tooLong.Name(), "");
}

TEST(Image, StoragePersistencyIsEightyBytes)
{
    auto image = MakeImage(2, 2);
    uint32_t size = 0;
    // The size query answers through the last argument, which starts at 0 so that an unanswered
    // query would fail the next check.
    EXPECT_TRUE(CImage::StorageP(image.get(), CSpoolMem::kStPersistencySize, &size));
    EXPECT_EQ(size, 80u);
}

TEST(Image, RunLengthBoundNeverWraps)
{
    // These values follow n * 65 / 16, rounded down, plus 16. One pixel gives 65 / 16 = 4, so 20
    // bytes; sixteen give 65 + 16 = 81.
    EXPECT_EQ(CImage::PRLEMaxBytes(0), 16u);
    EXPECT_EQ(CImage::PRLEMaxBytes(1), 20u);
    EXPECT_EQ(CImage::PRLEMaxBytes(16), 81u);
    // 66,076,420 * 65 = 2^32 + 4, which a 32-bit product would wrap to 4.
    EXPECT_EQ(CImage::PRLEMaxBytes(66076420), 268435456u + 16u);
}

TEST(Image, ResizeResetsTheActiveAreaAndKeepsTheOrigin)
{
    auto image = MakeImage(8, 6);
    image->SetLogicalOrigin(C2iVector(5, -3));
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 1, 3, 3)));
    // A row length of 0 asks for tightly packed rows, here 4 * 4 = 16 bytes. The area set above
    // would still fit the new grid, yet it is replaced by the full one.
    ASSERT_TRUE(image->Resize(4, 3, 0, {.keep = true}));
    EXPECT_EQ(image->UnitsPerRow(), 4u);
    EXPECT_EQ(image->TotalRows(), 3u);
    EXPECT_EQ(image->BytesPerRow(), 16u);
    EXPECT_EQ(image->ActiveArea(), CiRect(0, 0, 3, 4));
    EXPECT_EQ(image->LogicalOrigin(), C2iVector(5, -3));
    // Padded rows.
    ASSERT_TRUE(image->Resize(3, 2, 20));
    // Three pixels need 12 bytes, but the given 20 are kept, and the total follows the padded
    // length: 20 * 2 = 40.
    EXPECT_EQ(image->BytesPerRow(), 20u);
    EXPECT_EQ(image->Size(), 40u);
}

TEST(Image, ResizeThatDoesNotFitIsRefusedAndKeepsTheShape)
{
    auto image = MakeImage(8, 6);
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 1, 3, 3)));
    // The request needs 2^32 bytes. The refusal must come before any shape field changes,
    // otherwise the rows would no longer match the memory behind them.
    EXPECT_FALSE(image->Resize(65536, 16384, 0, {.keep = true}));
    EXPECT_EQ(image->SmResult(), kErrSize);
    EXPECT_EQ(image->UnitsPerRow(), 8u);
    EXPECT_EQ(image->TotalRows(), 6u);
    EXPECT_EQ(image->ActiveArea(), CiRect(1, 1, 3, 3));
    // Padded rows shorter than their pixels.
    EXPECT_FALSE(image->Resize(8, 2, 16, {.keep = true}));
    // Eight pixels need 32 bytes and only 16 are offered. That is a wrong argument, so the code
    // differs from the one for an oversized image.
    EXPECT_EQ(image->SmResult(), kErrParam);
}

TEST(ImageDeath, RefusedOverloadsEndTheProgram)
{
    // The environment's paging file is made here: a child that dies leaves nothing of its own behind.
    ASSERT_TRUE(imagetest::Env().IsValid());
    // Each statement runs in a child process, and the pattern is matched against what the child
    // writes to its error stream. The brackets are escaped because the text is a regular
    // expression.
    EXPECT_DEATH(
        {
            auto image = MakeImage(2, 2);
            image->Resize(4, 2, 2, 0, {.keep = true});
        },
        "CImage::Resize\\(\\): illegal call to overloaded method");
    // The cast picks the overload that takes the base class. Without it the call would be the
    // allowed image swap.
    EXPECT_DEATH(
        {
            auto image = MakeImage(2, 2);
            auto other = MakeImage(2, 2);
            image->Swap(static_cast<CSpoolGrid&>(*other));
        },
        "CImage::Swap\\(\\): illegal call to overloaded method");
    EXPECT_DEATH(
        {
            auto image = MakeImage(2, 2);
            CImage copy(*image);
        },
        "CSpoolMem: illegal copy constructor");
}

TEST(Image, SwapExchangesPixelsAndShape)
{
    auto a = MakeImage(3, 2);
    auto b = MakeImage(2, 4);
    const auto pa = Pattern(6, 1);
    const auto pb = Pattern(8, 2);
    Fill(*a, pa);
    Fill(*b, pb);
    b->SetLogicalOrigin(C2iVector(7, 7));
    // Both the pixel count and the shape differ between the two, 6 against 8 pixels, so exchanging
    // the memory without the row fields would be noticed.
    ASSERT_TRUE(a->Swap(*b));
    EXPECT_EQ(a->UnitsPerRow(), 2u);
    EXPECT_EQ(a->TotalRows(), 4u);
    EXPECT_EQ(a->LogicalOrigin(), C2iVector(7, 7));
    EXPECT_EQ(Pixels(*a), pb);
    EXPECT_EQ(Pixels(*b), pa);
}

TEST(Image, PixelsSurvivePurgeAndHoldAgain)
{
    auto image = MakeImage(37, 11);
    const auto pixels = Pattern(37 * 11, 9);
    Fill(*image, pixels);
    ASSERT_TRUE(image->Purge());
    // This shows that the block has really left memory. Without it the comparison below could pass
    // on pixels that were never purged.
    EXPECT_FALSE(image->IsAllocated());
    EXPECT_EQ(Pixels(*image), pixels);
}

struct AreaCase {
    CiRect area;
    // The expected return of SetActiveArea. False does not mean that the area was rejected: the
    // clipped rectangle is stored all the same.
    bool notEmpty;
    // Top and left are raised to 0, bottom and right lowered to 50 and 100. For (60, 0, 70, 10)
    // only the bottom moves, which leaves top 60 below bottom 50: an inverted rectangle that
    // counts as empty.
    CiRect stored;
};

void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.area.top << "," << c.area.left << "," << c.area.bottom << "," << c.area.right;
}

class ImageActiveArea : public testing::TestWithParam<AreaCase> { };

// A 100 x 50 image with origin (10, 20).
TEST_P(ImageActiveArea, ClipsToTheGrid)
{
    auto image = MakeImage(100, 50);
    image->SetLogicalOrigin(C2iVector(10, 20));
    const AreaCase& c = GetParam();
    EXPECT_EQ(image->SetActiveArea(c.area), c.notEmpty);
    EXPECT_EQ(image->ActiveArea(), c.stored);
    // The origin's x of 10 shifts left and right, its y of 20 shifts top and bottom. Setting the
    // area takes grid coordinates and ignores the origin.
    EXPECT_EQ(image->LogicalActiveArea(),
        CiRect(c.stored.top + 20, c.stored.left + 10, c.stored.bottom + 20, c.stored.right + 10));
    // The whole grid shifts the same way, whatever the active area is: 50 rows end at 70 and 100
    // columns at 110.
    EXPECT_EQ(image->LogicalTotalArea(), CiRect(20, 10, 70, 110));
}

INSTANTIATE_TEST_SUITE_P(Areas, ImageActiveArea,
    testing::Values(AreaCase {CiRect(-5, -5, 10, 10), true, CiRect(0, 0, 10, 10)},
        AreaCase {CiRect(0, 0, 50, 100), true, CiRect(0, 0, 50, 100)},
        AreaCase {CiRect(40, 90, 60, 120), true, CiRect(40, 90, 50, 100)},
        AreaCase {CiRect(60, 0, 70, 10), false, CiRect(60, 0, 50, 10)},
        AreaCase {CiRect(5, 5, 5, 9), false, CiRect(5, 5, 5, 9)}));

TEST(ImNavigator, CoversTheActiveAreaAndHoldsWhileItLives)
{
    auto image = MakeImage(6, 5);
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 2, 4, 5)));
    {
        CImNavigator nav(image.get(), {.changed = true});
        ASSERT_TRUE(nav.IsValid());
        EXPECT_EQ(nav.Image(), image.get());
        EXPECT_TRUE(image->IsHeld());
        EXPECT_EQ(nav.TotalX(), 3u);
        EXPECT_EQ(nav.TotalRows(), 3u);
        // The row step stays that of the whole image, 6 * 4 = 24 bytes, although only 3 pixels of
        // a row are covered.
        EXPECT_EQ(nav.BytesPerRow(), 24u);
        EXPECT_EQ(reinterpret_cast<char*>(nav.Row(0)), image->Get() + 1 * 24 + 2 * 4);
        // Coordinates are relative to the area: row 2 and column 2 inside it are row 3 and column
        // 4 of the image, which is index 3 * 6 + 4 = 22 below.
        nav.Row(2)[2] = 0xDEADBEEFu;
    }
    // The hold ends with the navigator's scope, so a row pointer taken from it must not be used
    // after this point.
    EXPECT_FALSE(image->IsHeld());
    EXPECT_EQ(Pixels(*image)[3 * 6 + 4], 0xDEADBEEFu);
    // Six rows are asked of an image with five. A navigator does not clip its area as
    // SetActiveArea does; it becomes invalid.
    const CiRect outside(0, 0, 6, 6);
    const CImNavigator bad(image.get(), &outside);
    EXPECT_FALSE(bad.IsValid());
}

TEST(ImSavers, RestoreOriginAndActiveArea)
{
    auto image = MakeImage(10, 10);
    image->SetLogicalOrigin(C2iVector(3, 4));
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 1, 5, 5)));
    {
        // With true the saver also opens the active area to the full grid; with false, as further
        // down, it sets the origin and leaves the area alone.
        const CImStSaver saver(image.get(), C2iVector(-1, -2), true);
        EXPECT_EQ(saver.Image(), image.get());
        EXPECT_EQ(image->LogicalOrigin(), C2iVector(-1, -2));
        EXPECT_EQ(image->ActiveArea(), image->TotalArea());
        // The logical area (5, 5, 8, 9) at origin (-1, -2) is grid (7, 6, 10, 10).
        const CImAcSaver inner(image.get(), CiRect(5, 5, 8, 9));
        EXPECT_EQ(image->ActiveArea(), CiRect(7, 6, 10, 10));
    }
    EXPECT_EQ(image->LogicalOrigin(), C2iVector(3, 4));
    EXPECT_EQ(image->ActiveArea(), CiRect(1, 1, 5, 5));
    {
        const CImStSaver keep(image.get(), C2iVector(0, 0), false);
        EXPECT_EQ(image->ActiveArea(), CiRect(1, 1, 5, 5));
        // Top equals bottom, so the rectangle is empty, and the saver leaves the area as it is
        // instead of storing an empty one.
        const CImAcSaver empty(image.get(), CiRect(3, 3, 3, 8));
        EXPECT_EQ(image->ActiveArea(), CiRect(1, 1, 5, 5));
    }
    EXPECT_EQ(image->ActiveArea(), CiRect(1, 1, 5, 5));
    // A null image is accepted, and both construction and the end of the scope must cope with it.
    const CImStSaver none(nullptr, C2iVector(1, 1), true);
    EXPECT_EQ(none.Image(), nullptr);
}

struct SwapCase {
    uint32_t rows;
    std::vector<uint32_t> flipped; // row order while the swapper lives
};

void PrintTo(const SwapCase& c, std::ostream* os)
{
    *os << c.rows << " rows";
}

class ImSwapperRows : public testing::TestWithParam<SwapCase> { };

// Begin reverses the rows in place and the end of the swapper's scope reverses them again. Row y
// starts with the value y, so the first pixel tells where a row came from; with three rows the
// middle one stays put.
TEST_P(ImSwapperRows, TurnsRowsAndBack)
{
    const SwapCase& c = GetParam();
    auto image = MakeImage(2, c.rows);
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < c.rows; ++y)
        pixels.insert(pixels.end(), {y, y + 100});
    Fill(*image, pixels);
    {
        CImSwapper swapper;
        ASSERT_EQ(swapper.Begin(image.get(), nullptr), kErrNone);
        ASSERT_TRUE(swapper.IsValid());
        // The swapper holds the image: read through its navigator.
        for (uint32_t y = 0; y < c.rows; ++y)
            EXPECT_EQ(swapper.Navigator()->Row(y)[0].Get(), c.flipped[y]) << "row " << y;
    }
    EXPECT_EQ(Pixels(*image), pixels);
    {
        CImSwapper aborted;
        ASSERT_EQ(aborted.Begin(image.get(), nullptr), kErrNone);
        // An aborted swapper skips the turn back, so the rows remain reversed after its scope.
        aborted.SetAbort(true);
    }
    const auto after = Pixels(*image);
    for (uint32_t y = 0; y < c.rows; ++y)
        EXPECT_EQ(after[y * 2], c.flipped[y]);
}

INSTANTIATE_TEST_SUITE_P(Rows, ImSwapperRows,
    testing::Values(
        SwapCase {1, {0}}, SwapCase {2, {1, 0}}, SwapCase {3, {2, 1, 0}}, SwapCase {4, {3, 2, 1, 0}}));

TEST(ImSwapper, ARefusedBeginChangesNothing)
{
    auto image = MakeImage(2, 3);
    const std::vector<uint32_t> pixels {0, 100, 1, 101, 2, 102};
    Fill(*image, pixels);
    const CiRect outside(0, 0, 9, 9);
    struct Refusal {
        const char* what;
        CImage* image;
        const CiRect* area;
        bool poolRefuses;
        int32_t code;
    };
    // The cases fail at different steps: the argument check, the area, and the memory request. The
    // area (0, 0, 9, 9) exceeds an image of 3 rows and 2 columns.
    for (const Refusal& c : {Refusal {"no image", nullptr, nullptr, false, kErrParam},
             Refusal {"area outside", image.get(), &outside, false, kErrCreation},
             Refusal {"pool refuses", image.get(), nullptr, true, kErrMemory}}) {
        {
            CImSwapper swapper;
            if (c.poolRefuses)
                CMemPool::Data()->FailRequests(0, 1);
            const int32_t code = swapper.Begin(c.image, c.area);
            // Data() hands out a shared pool, so the forced failure is switched off right after
            // Begin, before the checks and the next case.
            CMemPool::Data()->FailRequests(0, 0);
            EXPECT_EQ(code, c.code) << c.what;
            EXPECT_FALSE(swapper.IsValid()) << c.what;
            EXPECT_EQ(swapper.Navigator(), nullptr) << c.what;
            EXPECT_EQ(Pixels(*image), pixels) << c.what << ": rows turned while the swapper lives";
        }
        // The second comparison covers the destructor: after a refused Begin it must not turn rows
        // back that were never turned.
        EXPECT_EQ(Pixels(*image), pixels) << c.what << ": rows turned at its end";
    }
}

TEST(MMXContext, NestedGuardsCountDepth)
{
    // The counter is static and shared by all guards, so the test measures against its present
    // value and does not assume 0.
    const int32_t before = CMMXContext::refcount;
    {
        const CMMXContext outer;
        {
            const CMMXContext inner;
            EXPECT_EQ(CMMXContext::refcount, before + 2);
        }
        EXPECT_EQ(CMMXContext::refcount, before + 1);
    }
    EXPECT_EQ(CMMXContext::refcount, before);
}

} // namespace
