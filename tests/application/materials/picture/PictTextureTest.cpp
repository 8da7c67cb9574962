/*
 * Checks how picture textures and the global picture list share pictures: sampling, use counts,
 * list bookkeeping, and storing in and reading from resource files. The list and each texture
 * showing a picture hold one use of it, and whoever gives up the last use deletes it. The list
 * also supplies the navigator through which pixels are reached. A stored texture names its picture
 * by number, and reading it back uses a listed picture with that number before the file's. A test
 * must therefore release the textures and empty the list to show that a picture really came from
 * the file.
 */
#include "application/materials/picture/PictTexture.h"

#include "application/materials/picture/3dCImage.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace {

using CImageList = CPictTexture::CImageList;

// The application's own spool memory and a fresh global picture list for each test.
class PictureList : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        // The previous list is set aside, not freed, so that TearDown can put it back.
        m_previous = CImageList::ExchangeGlobal(nullptr);
        ASSERT_EQ(CreateGlobalPictureList(), 0);
    }
    void TearDown() override
    {
        // The list goes first, because its pictures lie in the application's spool memory and need
        // it while they are freed.
        FreeGlobalPictureList();
        CImageList::ExchangeGlobal(m_previous);
        ResourceEnvTest::TearDown();
    }

    static CImageList& List() { return *CImageList::Global(); }

    // A w x h picture of the global list holding the pixels row by row.
    static C3dCImage* Picture(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
    {
        const pool_failures::CSetUpScope setUp;
        C3dCImage* picture = nullptr;
        // The list makes the picture and is its only user until a texture takes it, so callers
        // must not delete the pointer they get.
        EXPECT_EQ(List().AddImage(picture, w, h), 0);
        if (picture == nullptr)
            return nullptr;
        CImNavigator* nav = List().NavigatorFor(picture);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                nav->Row(y)[x] = pixels[y * w + x];
        return picture;
    }

    static std::vector<uint32_t> Pixels(C3dCImage* picture)
    {
        std::vector<uint32_t> out;
        CImNavigator* nav = List().NavigatorFor(picture);
        for (uint32_t y = 0; nav && y < picture->TotalRows(); ++y)
            for (uint32_t x = 0; x < picture->UnitsPerRow(); ++x)
                out.push_back(nav->Row(y)[x].Get());
        return out;
    }

private:
    CImageList* m_previous = nullptr;
};

// One sample and its expected result. v runs upwards while rows run downwards, so the row comes
// from (1 - v) * h: with two rows, v = 0.75 gives 0.5 and so row 0.
struct SampleRow {
    const char* what;
    uint32_t w, h;
    std::vector<uint32_t> pixels;
    double u, v;
    uint8_t tile;
    bool nearest;
    uint8_t valid;
    uint32_t color; // ARGB of the result when valid
};

void PrintTo(const SampleRow& r, std::ostream* os)
{
    *os << r.what;
}

class PictureSample : public PictureList, public testing::WithParamInterface<SampleRow> { };

TEST_P(PictureSample, ReadsThePixelsTheCoordinatesName)
{
    const SampleRow& r = GetParam();
    C3dCImage* picture = Picture(r.w, r.h, r.pixels);
    ASSERT_NE(picture, nullptr);
    CPictTexture* texture = CPictTexture::CreateDefault();
    ASSERT_NE(texture, nullptr);
    texture->SetImage(picture);
    if (r.nearest)
        texture->SetMapping({CBaseTexture::kMapParametric, CBaseTexture::kNearestPixel});
    CBaseTexture::STextureSample s;
    // Seeds that differ from the expected results show that the sample writes its outputs: a point
    // outside an untiled picture must set them to 0, not leave them.
    s.red = s.green = s.blue = 0.5f;
    s.alpha = 0.5;
    s.u = r.u;
    s.v = r.v;
    s.tile = r.tile;
    texture->Sample(s, nullptr);
    EXPECT_EQ(s.valid, r.valid);
    const uint32_t color = r.valid ? r.color : 0;
    EXPECT_FLOAT_EQ(s.red, float((color >> 16) & 0xFF) / 255.0f);
    EXPECT_FLOAT_EQ(s.green, float((color >> 8) & 0xFF) / 255.0f);
    EXPECT_FLOAT_EQ(s.blue, float(color & 0xFF) / 255.0f);
    EXPECT_DOUBLE_EQ(s.alpha, double(color >> 24) / 255.0);
    delete texture;
}

// The low byte numbers the pixels 1 to 4 row by row, so the blue result tells which pixel was
// read.
const std::vector<uint32_t> kFour = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};

// Coordinates are scaled by the picture's size: u = 0.5 on width 2 is column 1 with no fraction,
// so bilinear and nearest agree at the centre. Tiled, u = 1.25 gives 2.5, and column 2 wraps to 0.
// In the last row u = 0.3 gives the fraction 0.6: the alphas 0x10 and 0x11 blend to 16.6, cut to
// 16, while the equal red bytes must stay 255.
INSTANTIATE_TEST_SUITE_P(Table, PictureSample,
    testing::Values(SampleRow {"centre bilinear", 2, 2, kFour, 0.5, 0.5, 0, false, 1, 0xFF000004},
        SampleRow {"centre nearest", 2, 2, kFour, 0.5, 0.5, 0, true, 1, 0xFF000004},
        // The edge test is strict: u = 1, v = 0 wrap round to column 0, row 0.
        SampleRow {"edge", 2, 2, kFour, 1.0, 0.0, 0, true, 1, 0xFF000001},
        SampleRow {"past the edge", 2, 2, kFour, 1.0001, 0.5, 0, true, 0, 0},
        SampleRow {"below the edge", 2, 2, kFour, 0.5, -0.0001, 0, false, 0, 0},
        SampleRow {"tiled past the edge", 2, 2, kFour, 1.25, 0.75, 1, true, 1, 0xFF000001},
        // Index -1 of a row of four reads index 2.
        SampleRow {"negative index", 4, 1, kFour, -0.375, 0.5, 1, true, 1, 0xFF000003},
        // 0 and 255 blended at one half truncate to 127.
        SampleRow {"half way", 2, 1, {0x00000000, 0xFFFFFFFF}, 0.25, 0.5, 1, false, 1, 0x7F7F7F7F},
        SampleRow {"equal bytes", 2, 1, {0x10FF2030, 0x11FF2130}, 0.3, 0.5, 1, false, 1, 0x10FF2030}));

TEST_F(PictureList, SampleWithoutAUsablePictureLeavesTheOutputs)
{
    CPictTexture* texture = CPictTexture::CreateDefault();
    ASSERT_NE(texture, nullptr);
    CBaseTexture::STextureSample s;
    s.red = 0.25f;
    s.alpha = 0.75;
    s.valid = 1;
    // Without a picture only valid is cleared; colour and alpha keep the caller's values, unlike
    // for a point outside the picture.
    texture->Sample(s, nullptr);
    EXPECT_EQ(s.valid, 0);
    EXPECT_FLOAT_EQ(s.red, 0.25f);
    // A picture without pixels, and one outside the global list (so without navigator).
    texture->SetImage(new C3dCImage(CImCreation(CApplCore::appl_->SpoolEnv(), 0, 0)));
    s.valid = 1;
    texture->Sample(s, nullptr);
    EXPECT_EQ(s.valid, 0);
    EXPECT_DOUBLE_EQ(s.alpha, 0.75);
    // The texture is the only user of the 0 x 0 picture, so this deletes that picture too.
    delete texture;
}

TEST_F(PictureList, GradientComesFromTheUnblendedAlphaOfTheCorners)
{
    C3dCImage* picture = Picture(2, 2, {0x40000000, 0x00000000, 0xC0000000, 0x00000000});
    ASSERT_NE(picture, nullptr);
    CPictTexture* texture = CPictTexture::CreateDefault();
    texture->SetImage(picture);
    CBaseTexture::STextureSample s;
    s.wantGradient = 1;
    s.tile = 1;
    // Column 0, row 0 and its neighbours: du = (0x40 - 0) / 255, dv = (0xC0 - 0x40) / 255.
    s.u = 0.1;
    s.v = 0.9;
    // With u along x and v along z at length 2, parametric mapping must give (du, 0, 2 * dv); the
    // object box leaves the tangents out and gives (du, dv, 0).
    s.tangentU[0] = 1;
    s.tangentV[2] = 2;
    for (const uint32_t kind : {CBaseTexture::kMapObjectBox, CBaseTexture::kMapParametric}) {
        texture->SetMapping({kind, 0});
        texture->Sample(s, nullptr);
        ASSERT_EQ(s.valid, 1);
        const double du = 64.0 / 255;
        const double dv = 128.0 / 255;
        if (kind == CBaseTexture::kMapObjectBox) {
            EXPECT_DOUBLE_EQ(s.gradient[0], du);
            EXPECT_DOUBLE_EQ(s.gradient[1], dv);
            EXPECT_DOUBLE_EQ(s.gradient[2], 0);
        } else {
            EXPECT_DOUBLE_EQ(s.gradient[0], du);
            EXPECT_DOUBLE_EQ(s.gradient[1], 0);
            EXPECT_DOUBLE_EQ(s.gradient[2], 2 * dv);
        }
    }
    delete texture;
}

TEST_F(PictureList, UseCountsFollowTheTexturesAndTheList)
{
    C3dCImage* picture = Picture(1, 1, {0xFF102030});
    ASSERT_NE(picture, nullptr);
    // The uses run 1 for the list, 2 with texture a, still 2 when a is given the same picture
    // again, 3 with the copy b, and back to 2 when b changes to another picture.
    EXPECT_EQ(picture->UseCount(), 1u);
    CPictTexture* a = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(a, picture), 0);
    EXPECT_EQ(picture->UseCount(), 2u);
    EXPECT_NE(a->Navigator(), nullptr);
    a->SetImage(picture);
    EXPECT_EQ(picture->UseCount(), 2u);
    CBaseTexture* copy = nullptr;
    ASSERT_EQ(a->Duplicate(copy), 0);
    auto* b = static_cast<CPictTexture*>(copy);
    EXPECT_EQ(b->Picture(), picture);
    EXPECT_EQ(picture->UseCount(), 3u);
    EXPECT_TRUE(a->Equals(*b));
    C3dCImage* other = Picture(1, 1, {0});
    b->SetImage(other);
    EXPECT_FALSE(a->Equals(*b));
    EXPECT_EQ(picture->UseCount(), 2u);
    EXPECT_EQ(other->UseCount(), 2u);

    // The list lets go; the last texture deletes the picture (AddressSanitizer sees a second delete).
    EXPECT_EQ(List().Remove(picture), 0);
    // The failed second removal must not release another use, or the picture would be deleted
    // while the texture still shows it.
    EXPECT_EQ(List().Remove(picture), kErrNotFound);
    EXPECT_EQ(picture->UseCount(), 1u);
    EXPECT_EQ(a->Navigator(), a->Navigator());
    // This gives up the last use, so picture must not be touched from here on.
    a->SetImage(nullptr);
    EXPECT_EQ(a->Picture(), nullptr);
    EXPECT_EQ(List().Count(), 1u);
    delete a;
    delete b;
    EXPECT_EQ(List().Count(), 1u);
    EXPECT_EQ(other->UseCount(), 1u);
}

TEST_F(PictureList, AddRenumbersEveryPictureWithItsIdentity)
{
    CSpoolEnv& spool = *CApplCore::appl_->SpoolEnv();
    auto* a = new C3dCImage(CImCreation(&spool, 1, 1), CImParms());
    auto* b = new C3dCImage(CImCreation(&spool, 1, 1), CImParms());
    ASSERT_EQ(List().Add(a), 0);
    // A number set by hand lasts only until the next Add, which also renumbers the pictures
    // already listed; afterwards 5 finds nothing.
    a->SetNumber(5);
    ASSERT_EQ(List().Add(b), 0);
    EXPECT_EQ(a->Number(), a->Identity());
    EXPECT_EQ(List().FindNumber(b->Identity()), b);
    EXPECT_EQ(List().FindNumber(5), nullptr);
    EXPECT_EQ(a->UseCount(), 1u);
}

TEST_F(PictureList, RecordCarriesThePictureNumberAndShortRecordsAreRefused)
{
    CPictTexture* texture = CPictTexture::CreateDefault();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Mapping().kind, CBaseTexture::kMapParametric);
    EXPECT_EQ(texture->Scale().x, 0);
    CMemBlock block(texture->RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    ASSERT_EQ(texture->WriteRecord(block, offset), 0);
    ASSERT_EQ(offset, block.Size());
    // The picture part closes the record, with the version in its first four bytes and the picture
    // number in the next four. WriteRecord moves offset past what it wrote, so the part starts
    // kPicturePartSize bytes before it.
    const uint32_t part = offset - CPictTexture::kPicturePartSize;
    uint32_t version = 0;
    std::memcpy(&version, block.Get() + part, 4);
    EXPECT_EQ(version, 1u);
    const uint32_t number = 0x01020304;
    std::memcpy(block.Get() + part + 4, &number, 4);
    CPictTexture* read = CPictTexture::CreateDefault();
    uint32_t at = 0;
    ASSERT_EQ(read->ReadRecord(block, at), 0);
    EXPECT_EQ(at, block.Size());
    EXPECT_EQ(read->PictureNumber(), number);
    // A block one byte short is refused both ways: as a bad format when reading and as too small a
    // buffer when writing.
    CMemBlock cut(block.Size() - 1, CMemPool::Objects());
    std::memcpy(cut.Get(), block.Get(), cut.Size());
    at = 0;
    EXPECT_EQ(read->ReadRecord(cut, at), kErrInvalidFormat);
    CMemBlock small(block.Size() - 1, CMemPool::Objects());
    offset = 0;
    EXPECT_EQ(texture->WriteRecord(small, offset), kErrBufferSize);
    delete texture;
    delete read;
}

TEST_F(PictureList, PicturesWriteOncePerNumberAndReadBackIndependentOfTheFile)
{
    C3dCImage* picture = Picture(2, 1, {0x80112233, 0x80445566});
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->SetPictureName("Bark"), 0);
    const int32_t number = picture->Number();
    {
        auto env = Open("pictures.res");
        ASSERT_TRUE(env->IsValid());
        ASSERT_EQ(List().WriteImage(env.get(), picture), 0);
        // Present already: success without writing.
        ASSERT_EQ(List().WriteImage(env.get(), picture), 0);
        EXPECT_TRUE(env->IsInEntry(C3dImResRef(number, nullptr)));
        // The picture lives on in the application's memory with its number, name and pixels.
        EXPECT_EQ(picture->Number(), number);
        EXPECT_STREQ(picture->PictureName(), "Bark");
        // Writing must not leave the picture in the file's environment, or it would be lost when
        // env closes at the end of this block.
        EXPECT_EQ(picture->SystemPhy(), CApplCore::appl_->SpoolEnv());
        EXPECT_EQ(Pixels(picture), (std::vector<uint32_t> {0x80112233, 0x80445566}));
    }
    auto env = Open("pictures.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    // A list of its own makes the picture come from the file, since the global list still holds
    // the original under the same number.
    CImageList* own = nullptr;
    ASSERT_EQ(CImageList::CreateFor(own), 0);
    const std::unique_ptr<CImageList> owned(own);
    ASSERT_EQ(own->ReadImage(env.get(), C3dImResRef(number, nullptr)), 0);
    // A missing number fails and adds no entry, which the count of 1 below confirms.
    EXPECT_NE(own->ReadImage(env.get(), C3dImResRef(number + 1, nullptr)), 0);
    ASSERT_EQ(own->Count(), 1u);
    C3dCImage* read = (*own)[0].picture;
    EXPECT_EQ(read->Number(), number);
    EXPECT_STREQ(read->PictureName(), "Bark");
    EXPECT_EQ(read->UseCount(), 1u);
    EXPECT_EQ(read->SystemPhy(), CApplCore::appl_->SpoolEnv());
    // The file is closed before the pixels are read, so the picture can't be relying on it.
    env.reset();
    CImNavigator* nav = own->NavigatorFor(read);
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->Row(0)[1].Get(), 0x80445566u);
}

// A list read for a merge takes over the document's pictures: every one moves once, in order, with
// its navigator, and freeing both lists frees each picture once.
TEST_F(PictureList, TakingEntriesMovesEachPictureOnce)
{
    CImageList* from = nullptr;
    CImageList* into = nullptr;
    ASSERT_EQ(CImageList::CreateFor(from), 0);
    const std::unique_ptr<CImageList> fromOwned(from);
    ASSERT_EQ(CImageList::CreateFor(into), 0);
    const std::unique_ptr<CImageList> intoOwned(into);
    C3dCImage* kept = nullptr;
    ASSERT_EQ(into->AddImage(kept, 1, 1), 0);
    // Copies of the entries, made before the move empties the source list, to compare pictures and
    // navigators with afterwards.
    std::vector<CPictTexture::SImageListEntry> moved;
    for (uint32_t i = 0; i < 3; ++i) {
        C3dCImage* picture = nullptr;
        ASSERT_EQ(from->AddImage(picture, i + 1, 1), 0);
        moved.push_back((*from)[i]);
    }
    ASSERT_TRUE(into->TakeEntries(*from));
    EXPECT_EQ(from->Count(), 0u);
    ASSERT_EQ(into->Count(), 4u);
    EXPECT_EQ((*into)[0].picture, kept);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*into)[i + 1].picture, moved[i].picture) << i;
        EXPECT_EQ((*into)[i + 1].navigator, moved[i].navigator) << i;
        EXPECT_EQ(into->NavigatorFor(moved[i].picture), moved[i].navigator) << i;
    }
    // Nothing to take changes nothing.
    ASSERT_TRUE(into->TakeEntries(*from));
    EXPECT_EQ(into->Count(), 4u);
}

TEST_F(PictureList, TexturesStoreTheirPictureAndFindItAgain)
{
    C3dCImage* picture = Picture(1, 2, {0xFF0000FF, 0xFF00FF00});
    ASSERT_NE(picture, nullptr);
    CPictTexture* made = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(made, picture), 0);
    std::unique_ptr<CPictTexture> first(made);
    ASSERT_EQ(CPictTexture::CreateForImage(made, picture), 0);
    std::unique_ptr<CPictTexture> second(made);
    // Only the texture is named here; writing it passes the name on to the picture.
    first->SetName("Leaves");
    const int32_t firstId = first->ResourceId();
    const int32_t secondId = second->ResourceId();
    EXPECT_NE(firstId, secondId);
    {
        auto env = Open("scene.res");
        ASSERT_TRUE(env->IsValid());
        auto block = Block("");
        ASSERT_EQ(first->WriteResource(env.get(), *block), 0);
        ASSERT_EQ(second->WriteResource(env.get(), *block), 0);
        EXPECT_STREQ(picture->PictureName(), "Leaves");
        EXPECT_EQ(first->PictureNumber(), uint32_t(picture->Number()));
        // Both textures' navigators still read the picture after it moved.
        for (CPictTexture* t : {first.get(), second.get()}) {
            CBaseTexture::STextureSample s;
            // With two rows v = 0.5 falls on row 1, the green pixel.
            s.u = 0.5;
            s.v = 0.5;
            t->Sample(s, nullptr);
            EXPECT_EQ(s.valid, 1);
            EXPECT_FLOAT_EQ(s.green, 1);
        }
    }
    // Taken now, because the picture is deleted once the textures and the list have let go of it.
    const int32_t number = picture->Number();
    first.reset();
    second.reset();
    List().DropAll();

    auto env = Open("scene.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    auto block = EmptyBlock(env.get());
    std::unique_ptr<CPictTexture> read(CPictTexture::CreateDefault());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->ReadResource(env.get(), *block, firstId), 0);
    ASSERT_NE(read->Picture(), nullptr);
    EXPECT_EQ(read->Picture()->Number(), number);
    // One use belongs to the list, which received the picture from the file, and one to the
    // texture.
    EXPECT_EQ(read->Picture()->UseCount(), 2u);
    std::unique_ptr<CPictTexture> again(CPictTexture::CreateDefault());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->ReadResource(env.get(), *block, secondId), 0);
    // The second texture finds the number in the list and shares that picture instead of reading
    // another.
    EXPECT_EQ(again->Picture(), read->Picture());
    EXPECT_EQ(List().Count(), 1u);
    read.reset();
    again.reset();

    // A texture whose picture is in neither the list nor the file.
    // A list of its own for this part, the fixture's put back however the part ends.
    struct SOwnList {
        // A failed ASSERT returns from the test, and the destructor still runs then, so the
        // fixture's list is back before TearDown.
        CImageList* kept = CImageList::ExchangeGlobal(nullptr);
        ~SOwnList()
        {
            FreeGlobalPictureList();
            CImageList::ExchangeGlobal(kept);
        }
    } ownList;
    ASSERT_EQ(CreateGlobalPictureList(), 0);
    {
        C3dCImage* lone = Picture(1, 1, {0});
        ASSERT_NE(lone, nullptr);
        ASSERT_EQ(CPictTexture::CreateForImage(made, lone), 0);
        std::unique_ptr<CPictTexture> orphan(made);
        auto writable = Open("orphan.res");
        auto out = Block("");
        ASSERT_EQ(orphan->WriteResource(writable.get(), *out), 0);
        // Writing the texture stored its picture as well; with this entry removed and the list
        // emptied below, the stored number leads nowhere.
        ASSERT_TRUE(writable->RemoveResEntry(C3dImResRef(lone->Number(), nullptr)));
        const int32_t id = orphan->ResourceId();
        orphan.reset();
        List().DropAll();
        std::unique_ptr<CPictTexture> lost(CPictTexture::CreateDefault());
        ASSERT_NE(lost, nullptr);
        auto in = EmptyBlock(writable.get());
        EXPECT_NE(lost->ReadResource(writable.get(), *in, id), 0);
        EXPECT_EQ(lost->Picture(), nullptr);
    }
}

TEST_F(PictureList, FreshNumbersAreNonZeroDistinctAndFreeInTheTarget)
{
    auto env = Open("preset.res");
    ASSERT_TRUE(env->IsValid());
    std::vector<C3dCImage*> pictures;
    for (int i = 0; i < 6; ++i)
        pictures.push_back(Picture(1, 1, {uint32_t(i)}));
    // Without "C3dCImage" entries any non-zero number will do.
    ASSERT_EQ(List().AssignFreshNumbers(env.get()), 0);
    ASSERT_EQ(List().WriteImage(env.get(), pictures[0]), 0);
    const int32_t taken = pictures[0]->Number();
    // Now the file holds an entry numbered taken, so the fresh numbers must avoid it, that of
    // pictures[0] included.
    ASSERT_EQ(List().AssignFreshNumbers(env.get()), 0);
    std::set<int32_t> numbers;
    for (C3dCImage* p : pictures) {
        EXPECT_NE(p->Number(), 0);
        EXPECT_NE(p->Number(), taken);
        numbers.insert(p->Number());
    }
    // A set drops duplicates, so equal sizes mean distinct numbers.
    EXPECT_EQ(numbers.size(), pictures.size());
}

TEST_F(PictureList, FreeingTheListDeletesPicturesItHoldsAlone)
{
    C3dCImage* shown = Picture(1, 1, {0});
    C3dCImage* alone = nullptr;
    ASSERT_EQ(List().AddImage(alone, 2, 2), 0);
    CPictTexture* texture = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(texture, shown), 0);
    // The list's use keeps the picture alive while the texture lets go of it and takes it back.
    texture->SetImage(nullptr);
    texture->SetImage(shown);
    // The picture alone has no user but the list and goes with it; shown stays, because the
    // texture still uses it.
    FreeGlobalPictureList();
    EXPECT_EQ(CImageList::Global(), nullptr);
    EXPECT_EQ(shown->UseCount(), 1u);
    // With no list left, the call has nothing to free.
    FreeGlobalPictureList();
    // The texture now holds the last use, so this deletes shown although its list is already gone.
    delete texture;
    ASSERT_EQ(CreateGlobalPictureList(), 0);
}

} // namespace
