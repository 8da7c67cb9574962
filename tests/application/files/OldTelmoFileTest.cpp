/*
 * Builds old scene files in memory, has COldTelmoFile import them into a scene table and checks
 * what the table then holds. The fixture supplies the table and the helpers that write and import
 * a file and look up the resulting objects and textures. The preset tests and the failed-record
 * test call the reader themselves, because it keeps its place or its textures between calls. One
 * table serves a whole test, so tests that count elements over several imports empty it in
 * between.
 */
#include "application/files/OldTelmoFile.h"

#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/files/ImageFileFixture.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/application/files/PictBytes.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using oldtest::SChunk;
using oldtest::SFile;

namespace {

// Places of the mode bytes of channels 0 and 1 within the object record. A mode byte is 0xFF, no
// texture, until a test sets it.
constexpr uint32_t kMode0 = 191;
constexpr uint32_t kMode1 = 183;

// A 2 x 2 picture whose first pixel carries the seed, so that pictures of different seeds have
// different bytes: 0x11 gives 0xFF000011. The seed has to stay within 24 bits.
picttest::Bytes SmallPicture(uint32_t seed)
{
    picttest::SPict p;
    p.width = 2;
    p.height = 2;
    p.cmpCount = 3;
    p.pixels = {0xFF000000u | seed, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    return picttest::Direct(p);
}

} // namespace

class OldTelmoFile : public imfiletest::ImageFileTest {
protected:
    // The order matters: the base sets the spool environment, and the table is then made with it.
    void SetUp() override
    {
        ImageFileTest::SetUp();
        const pool_failures::CSetUpScope setUp;
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        table = std::make_unique<C3dBaseSys>(C3dBaseSysCreation(CAppl::appl_->SpoolEnv()));
    }
    // Undoes SetUp backwards: elements, table, picture guard, and last the spool environment they
    // were made under. Googletest also runs this when SetUp failed halfway, hence the test for a
    // table.
    void TearDown() override
    {
        if (table)
            static_cast<void>(table->RemoveAll({.destroy = true}));
        table.reset();
        m_pictures.reset();
        ImageFileTest::TearDown();
    }

    // Writes the file and imports it with a reader that is gone on return, so tests see only what
    // reached the table. Each call uses the same file name. Without readDocument the document
    // record is left unread, even if the file has one.
    int32_t Import(const SFile& f, bool readDocument = false)
    {
        const CFileSp spec = Write("old.t55", oldtest::FileOf(f));
        COldTelmoFile reader(spec);
        EXPECT_TRUE(reader.IsOpen());
        return reader.Import(table.get(), readDocument);
    }
    // The scene objects of the table, skies left out.
    std::vector<C3dObject*> Objects()
    {
        // Keeps the table's order. A chunk that makes no object leaves no gap, so an index here is
        // not always the index of the chunk.
        std::vector<C3dObject*> out;
        for (uint32_t i = 0; i < table->Count(); ++i) {
            C3dBase* element = nullptr;
            EXPECT_EQ(table->ObjectAt(i, element), 0);
            if (auto* object = dynamic_cast<C3dObject*>(element))
                out.push_back(object);
        }
        return out;
    }
    // Null may mean no such object, an object without a material or a channel without a texture. A
    // test that expects null should check separately that the object is there.
    CBaseTexture* Texture(size_t object, int32_t channel, int32_t place = 0)
    {
        const std::vector<C3dObject*> objects = Objects();
        if (object >= objects.size() || !objects[object]->Material())
            return nullptr;
        return objects[object]->Material()->ChannelTexture(channel, place);
    }

    std::unique_ptr<C3dBaseSys> table;

private:
    // Optional so that the guard is made in SetUp, after the spool environment is in place, and
    // not together with the fixture.
    std::optional<PictureListGuard> m_pictures;
};

TEST_F(OldTelmoFile, HeaderMagicContentCodeAndDocumentAreChecked)
{
    for (const char* code : {"waot", "w_ot", "w__t", "__ot", "w___"}) {
        SFile f;
        std::memcpy(f.content, code, 4);
        // One chunk, so that an accepted code also leads to an object being read.
        f.chunks.emplace_back(4);
        EXPECT_EQ(Import(f), 0) << code;
    }
    struct SCase {
        const char* name;
        SFile file;
        bool readDocument;
        int32_t expected;
    };
    SFile badMagic;
    // Only the last digit differs from the accepted magic.
    badMagic.magic = 0x302E3031;
    SFile badCode;
    std::memcpy(badCode.content, "wao_", 4);
    // A valid file in itself; it fails only because the case asks for the document.
    SFile noDocument;
    SFile shortDocument;
    shortDocument.document = true;
    // One less than the 6310 expected. The record itself is still written in full, so only the
    // size field is wrong.
    shortDocument.documentSize = 6309;
    SFile cut;
    // Promises one chunk where there is none: the file is the 88-byte header alone and the first
    // chunk would start at its end.
    cut.objectCount = 1;
    for (const SCase& c : {SCase {"magic", badMagic, false, kErrInvalidFormat},
             SCase {"content code", badCode, false, kErrInvalidFormat},
             SCase {"no document record", noDocument, true, kErrNotFound},
             SCase {"document size", shortDocument, true, kErrInvalidFormat},
             SCase {"chunk past the end", cut, false, kErrInvalidFormat}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(c.file, c.readDocument), c.expected);
    }
}

TEST_F(OldTelmoFile, ObjectCountOfZeroImportsTheSceneSetupOnly)
{
    SFile f;
    f.document = true;
    ASSERT_EQ(Import(f, true), 0);
    // Sixteen cameras, the sun light and the sky.
    ASSERT_EQ(table->Count(), 18u);
    std::vector<std::string> cameras;
    C3dSky* sky = nullptr;
    C3dSunLight* sun = nullptr;
    for (uint32_t i = 0; i < table->Count(); ++i) {
        C3dBase* element = nullptr;
        ASSERT_EQ(table->ObjectAt(i, element), 0);
        if (auto* camera = dynamic_cast<C3dCamera*>(element))
            cameras.push_back(camera->Name());
        if (auto* s = dynamic_cast<C3dSky*>(element))
            sky = s;
        if (auto* s = dynamic_cast<C3dSunLight*>(element))
            sun = s;
    }
    // The 18 elements less 16 cameras leave two, so finding both a sky and a sun below means
    // exactly one of each.
    EXPECT_EQ(cameras.size(), 16u);
    EXPECT_EQ(cameras.front(), "perspective");
    EXPECT_EQ(cameras.back(), "dot7");
    ASSERT_NE(sky, nullptr);
    EXPECT_STREQ(sky->Name(), "current sky");
    ASSERT_NE(sky->CloudTexture(0), nullptr);
    EXPECT_STREQ(sky->CloudTexture(0)->Name(), "high cloud texture");
    EXPECT_STREQ(sky->CloudTexture(1)->Name(), "low cloud texture");
    EXPECT_EQ(sky->Flags() & C3dSky::kShadowIntensityUsed, C3dSky::kShadowIntensityUsed);
    ASSERT_NE(sun, nullptr);
    EXPECT_STREQ(sun->Name(), "sunlight");
}

TEST_F(OldTelmoFile, ViewCodeOfTheDocumentChoosesTheCurrentCamera)
{
    struct SCase {
        int16_t code;
        const char* current;
    };
    for (const SCase& c : {SCase {9, "perspective"}, SCase {3, "perspective"}, SCase {2, "front"},
             SCase {4, "top"}, SCase {7, "bottom"}}) {
        SCOPED_TRACE(c.code);
        SFile f;
        f.document = true;
        f.viewCode = c.code;
        ASSERT_EQ(Import(f, true), 0);
        // A list rather than one name, so that a second camera marked as current would show.
        std::vector<std::string> current;
        for (uint32_t i = 0; i < table->Count(); ++i) {
            C3dBase* element = nullptr;
            ASSERT_EQ(table->ObjectAt(i, element), 0);
            if (auto* camera = dynamic_cast<C3dCamera*>(element);
                camera && (camera->Flags() & C3dObject::kViewCamera))
                current.push_back(camera->Name());
        }
        EXPECT_EQ(current, std::vector<std::string> {c.current});
        // Otherwise the cameras of this file would be found again in the next round.
        static_cast<void>(table->RemoveAll({.destroy = true}));
    }
}

TEST_F(OldTelmoFile, KindsWithoutAnObjectArePassedOverAndTheNextChunkIsRead)
{
    SFile f;
    f.chunks.emplace_back(14);
    // The data of a passed-over chunk has to be skipped by its length; taken for the next header,
    // these bytes would fail the magic check.
    f.chunks.back().data = oldtest::Bytes(40, 0xEE);
    f.chunks.emplace_back(5);
    f.chunks.emplace_back(int8_t(-3));
    f.chunks.emplace_back(12);
    // The objects made when each step of the progress is counted: the passed-over chunk counts too.
    ASSERT_TRUE(CProgress::InitializeDefaultThread(8, CDynParms(4, 4)));
    // The subscriber captures nothing, so the table and the list reach it as statics.
    static C3dBaseSys* counted = nullptr;
    static std::vector<uint32_t> made;
    // Statics outlive the test, so both are set anew on each run.
    counted = table.get();
    made.clear();
    ASSERT_TRUE(CProgress::SubscribeToTLCF(1, [](intptr_t, const CCFEntryParms* parms, CCFEntryData*) {
        if (parms->Value() == CProgress::kAdvanced)
            made.push_back(counted->Count());
        return int32_t(0);
    }));
    const int32_t imported = Import(f);
    // Ended before the result is checked, because a failed assertion leaves the test at once and
    // progress would stay set up for the tests after it.
    CProgress::TerminateDefaultThread();
    ASSERT_EQ(imported, 0);
    // One number per chunk: kind 14 makes nothing (0), 5 a sphere (1), -3 nothing (still 1), 12 a
    // pyramid (2).
    EXPECT_EQ(made, (std::vector<uint32_t> {0, 1, 1, 2}));
    const std::vector<C3dObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->ClassTag(), kClassSphere);
    EXPECT_EQ(objects[1]->ClassTag(), kClassPyramid);
}

TEST_F(OldTelmoFile, BadChunksAreRefused)
{
    struct SCase {
        const char* name;
        std::function<void(SChunk&)> change;
    };
    const std::vector<SCase> cases = {
        {"chunk magic", [](SChunk& c) { c.magic = 0x6F624264; }},
        {"A blob neither a key nor a record",
            [](SChunk& c) {
                // Mode 0 uses slot 0, which puts the blob in use; 100 bytes fit neither a key of
                // 32 nor a record of 232.
                c.Mode(kMode0, 0);
                c.a[0] = oldtest::Bytes(100, 1);
            }},
        {"B blob shorter than a key",
            [](SChunk& c) {
                // Mode 1 uses slot 1, and a B blob needs at least the 32 bytes of its key.
                c.Mode(kMode0, 1);
                c.b[1] = oldtest::Bytes(20, 1);
            }},
        {"polygons past the data block",
            [](SChunk& c) {
                // Turns the chunk into a mesh. One polygon takes 8 + 126 = 134 bytes and the block
                // is cut to 133, so the last polygon runs over its end.
                c.record[6] = 9;
                c.data = oldtest::Polygons({{3, {}}});
                c.data.resize(c.data.size() - 1);
            }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SFile f;
        f.chunks.emplace_back(4);
        f.chunks.emplace_back(4);
        // Only the second chunk is damaged; the first shows what stays in the table after a
        // failure.
        c.change(f.chunks.back());
        EXPECT_EQ(Import(f), kErrInvalidFormat);
        // The object before the damaged chunk stays; the damaged one is gone.
        EXPECT_EQ(Objects().size(), 1u);
        static_cast<void>(table->RemoveAll({.destroy = true}));
    }
}

TEST_F(OldTelmoFile, AnABlobWinsOverTheBBlobOfItsSlot)
{
    SFile f;
    SChunk c(4);
    c.Mode(kMode0, 0);
    // Both blobs sit in slot 0: a texture record in A and a picture in B.
    c.a[0] = oldtest::TextureRecord("marble");
    c.b[0] = oldtest::PictureBlob("photo", SmallPicture(1));
    f.chunks.push_back(c);
    ASSERT_EQ(Import(f), 0);
    CBaseTexture* texture = Texture(0, 0);
    ASSERT_NE(dynamic_cast<C3dTexture*>(texture), nullptr);
    EXPECT_STREQ(texture->Name(), "marble");
    // The picture is not merely unused, it never entered the shared list.
    EXPECT_EQ(CPictTexture::CImageList::Global()->Count(), 0u);
}

TEST_F(OldTelmoFile, PolygonsOfFourOrZeroCornersAddTwoTrianglesSharingP3P1)
{
    for (uint8_t corners : {uint8_t(3), uint8_t(4), uint8_t(0)}) {
        SCOPED_TRACE(int(corners));
        SFile f;
        SChunk c(9);
        // The same four corners of a unit square each time. With a count of 3 the last one is
        // ignored; a count of 0 is read like 4.
        c.data = oldtest::Polygons({{corners, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}}});
        f.chunks.push_back(c);
        ASSERT_EQ(Import(f), 0);
        auto* mesh = dynamic_cast<C3dTriangleMesh*>(Objects().at(0));
        ASSERT_NE(mesh, nullptr);
        const uint32_t expected = corners == 3 ? 1 : 2;
        ASSERT_EQ(mesh->Faces().count, expected);
        if (expected == 2) {
            // The shared edge must be the diagonal. P1 (0, 0) and P3 (1, 1) differ in both x and
            // y, while neighbouring corners of the square differ in only one of them.
            const auto& second = mesh->FaceEntries()[1];
            const C3dVector& a = mesh->VertexEntries()[second.vertices[0]];
            const C3dVector& b = mesh->VertexEntries()[second.vertices[2]];
            // P3 then P1 of the first triangle, in object space before the offset.
            EXPECT_NE(a.x, b.x);
            EXPECT_NE(a.y, b.y);
        }
        static_cast<void>(table->RemoveAll({.destroy = true}));
    }
}

TEST_F(OldTelmoFile, PictureReferencesTakeADuplicateOfTheLatestDefinition)
{
    SFile f;
    SChunk first(4);
    first.Mode(kMode0, 0);
    first.b[0] = oldtest::PictureBlob("stone", SmallPicture(0x11));
    SChunk second(4);
    second.Mode(kMode0, 1);
    second.b[1] = oldtest::PictureBlob("stone", SmallPicture(0x22));
    // Refers to pictures by key alone: "stone" has been defined twice by now, "nothing" never.
    SChunk user(4);
    user.Mode(kMode0, 2);
    user.b[2] = oldtest::Key("stone");
    user.Mode(kMode1, 3);
    user.b[3] = oldtest::Key("nothing");
    f.chunks = {first, second, user};
    ASSERT_EQ(Import(f), 0);
    auto* defined = dynamic_cast<CPictTexture*>(Texture(1, 0));
    auto* taken = dynamic_cast<CPictTexture*>(Texture(2, 0));
    ASSERT_NE(defined, nullptr);
    ASSERT_NE(taken, nullptr);
    // A texture of its own that shares the picture of the second definition, not that of the
    // first.
    EXPECT_NE(taken, defined);
    EXPECT_EQ(taken->Picture(), defined->Picture());
    EXPECT_NE(taken->Picture(), dynamic_cast<CPictTexture*>(Texture(0, 0))->Picture());
    // An unknown name does not fail the import: the channel ends without a texture and its mode
    // falls from 3 to 0.
    EXPECT_EQ(Texture(2, 1), nullptr);
    EXPECT_EQ(Objects().at(2)->Material()->Component(1).mode, 0u);
}

TEST_F(OldTelmoFile, PictureThatCannotBeDecodedCostsOnlyItsSlot)
{
    SFile f;
    SChunk c(4);
    c.Mode(kMode0, 0);
    picttest::Bytes broken = SmallPicture(3);
    // Three bytes short, so the pixel data ends too early to be decoded.
    broken.resize(broken.size() - 3);
    c.b[0] = oldtest::PictureBlob("broken", broken);
    c.Mode(kMode1, 1);
    c.b[1] = oldtest::PictureBlob("fine", SmallPicture(4));
    // The second chunk shows that the import carries on after the broken picture.
    f.chunks = {c, SChunk(5)};
    ASSERT_EQ(Import(f), 0);
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Texture(0, 0), nullptr);
    auto* fine = dynamic_cast<CPictTexture*>(Texture(0, 1));
    ASSERT_NE(fine, nullptr);
    EXPECT_STREQ(fine->Name(), "fine");
    // Only the picture that could be decoded is in the list.
    EXPECT_EQ(CPictTexture::CImageList::Global()->Count(), 1u);
}

TEST_F(OldTelmoFile, AFailedRecordLeavesNoSharedTextureBehind)
{
    const CFileSp spec = Write("failed.t55", [] {
        SFile f;
        SChunk c(4);
        c.Mode(kMode0, 0);
        c.a[0] = oldtest::TextureRecord("kept");
        c.Mode(kMode1, 1);
        // Slot 0 has a good record, while 50 bytes fit neither a key nor a record. The chunk
        // therefore fails when its first texture may already have been taken in, and neither that
        // texture nor the object may stay.
        c.a[1] = oldtest::Bytes(50, 0);
        f.chunks = {c};
        return oldtest::FileOf(f);
    }());
    // Kept in the test instead of going through Import, because the reader's own texture list is
    // checked after the failure.
    COldTelmoFile reader(spec);
    EXPECT_EQ(reader.Import(table.get(), false), kErrInvalidFormat);
    EXPECT_TRUE(reader.ProceduralTextures().empty());
    EXPECT_TRUE(Objects().empty());
}

TEST_F(OldTelmoFile, MaterialPresetsResolveReferencesAcrossTheFile)
{
    SFile f;
    SChunk refers(4);
    refers.Mode(kMode0, 0);
    // Only a name; the records called granite come in later chunks, so the first preset can be
    // completed only by looking ahead in the file.
    refers.a[0] = oldtest::Key("granite");
    SChunk unmarked(4);
    unmarked.a[0] = oldtest::TextureRecord("granite");
    unmarked.Mode(kMode1, 0);
    SChunk defines(4);
    // Both later chunks hold a granite record, but only this one has byte 179 set.
    defines.record[179] = 1;
    defines.Mode(kMode1, 2);
    defines.a[2] = oldtest::TextureRecord("granite");
    f.chunks = {refers, unmarked, defines};
    const CFileSp spec = Write("presets.t55", oldtest::FileOf(f));
    COldTelmoFile reader(spec);
    COldTelmoFile::CObjectFileData data;
    ASSERT_EQ(reader.ReadMaterialPreset(data), 0);
    ASSERT_NE(data.Material(), nullptr);
    CBaseTexture* texture = data.Material()->ChannelTexture(0, 0);
    ASSERT_NE(dynamic_cast<C3dTexture*>(texture), nullptr);
    EXPECT_STREQ(texture->Name(), "granite");
    // Each call moves on by one chunk and the same data object is used again. After the third
    // chunk, kErrSilent25 marks the end rather than a damaged file.
    ASSERT_EQ(reader.ReadMaterialPreset(data), 0);
    ASSERT_EQ(reader.ReadMaterialPreset(data), 0);
    EXPECT_EQ(reader.ReadMaterialPreset(data), kErrSilent25);
}

TEST(OldTelmoFileRules, ModesSelectSlotsAndViewCodesPickCameras)
{
    struct SCase {
        int32_t mode;
        bool slots[4];
    };
    // Modes 0 to 3 use the one slot of their number, 4 uses the first two and 5 the first three.
    // Anything outside that range uses none, which is why 0xFF, read as -1, means no texture.
    for (const SCase& c : {SCase {0, {true, false, false, false}}, SCase {3, {false, false, false, true}},
             SCase {4, {true, true, false, false}}, SCase {5, {true, true, true, false}},
             SCase {-1, {false, false, false, false}}, SCase {6, {false, false, false, false}}})
        for (uint32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(COldTelmoFile::ModeUsesSlot(c.mode, slot), c.slots[slot]) << c.mode << " " << slot;
    // Fits the cameras found by name above: code 4 gives 1, top; 2 gives 3, front; 7 gives 6,
    // bottom. Codes 0, 3, 8 and 9 give 0, perspective.
    const int32_t expected[] = {0, 2, 3, 0, 1, 4, 5, 6, 0, 0};
    for (int32_t code = 0; code < 10; ++code)
        EXPECT_EQ(COldTelmoFile::ViewCameraIndex(code), expected[code]) << code;
}

namespace {

// An older terrain record: grid size n, low and high levels, then n x n samples of value g.
oldtest::Bytes OldTerrain(int16_t n, int16_t g, size_t cut = 0)
{
    // A grid of 4 makes 8 + 2 * 16 = 40 bytes; a negative n makes the 8 header bytes alone.
    oldtest::Bytes d(8 + 2 * size_t(n > 0 ? n : 0) * size_t(n > 0 ? n : 0), 0);
    const auto put = [&d](size_t at, int16_t v) {
        d[at] = uint8_t(uint16_t(v) >> 8);
        d[at + 1] = uint8_t(v);
    };
    put(0, n);
    put(2, 0);
    put(6, 1024);
    for (size_t i = 8; i + 1 < d.size(); i += 2)
        put(i, g);
    // Shortens the data while the header still promises the full grid. The cut must not exceed the
    // size, since the subtraction is unsigned and would wrap.
    d.resize(d.size() - cut);
    return d;
}

} // namespace

TEST_F(OldTelmoFile, TerrainChunksReadTheirGridAndBrokenOnesLeaveNoTerrain)
{
    SFile f;
    f.chunks.emplace_back(10);
    f.chunks.back().data = OldTerrain(4, 0);
    f.chunks.emplace_back(19);
    f.chunks.back().data = OldTerrain(4, 512);
    ASSERT_EQ(Import(f), 0);
    std::vector<C3dObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    auto* plain = dynamic_cast<C3dHeightField*>(objects[0]);
    auto* symmetric = dynamic_cast<C3dHeightField*>(objects[1]);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(symmetric, nullptr);
    EXPECT_EQ(plain->ClassTag(), kClassHeightField);
    EXPECT_EQ(symmetric->ClassTag(), kClassSymmetric);
    EXPECT_EQ(plain->GridSize(), 4);
    uint16_t value = 0;
    {
        // The elevation is fetched while the holder lives and copied out, so it can be checked
        // after the block.
        C3dHeightField::CMemHolder holder(*plain);
        ASSERT_TRUE(holder.IsHeld());
        ASSERT_EQ(plain->GetElevation(3, 3, value), 0);
    }
    // A stored sample of 0 becomes 32768, the middle of the 16-bit range.
    EXPECT_EQ(value, 1024 * 32);

    ASSERT_EQ(table->RemoveAll({.destroy = true}), 0);
    // Of the 40 bytes a cut of 1 leaves half a sample at the end, and a cut of 40 leaves no data
    // at all, not even the grid size.
    for (size_t cut : {size_t(1), size_t(40)}) {
        SCOPED_TRACE(cut);
        SFile broken;
        broken.chunks.emplace_back(10);
        broken.chunks.back().data = OldTerrain(4, 0, cut);
        EXPECT_EQ(Import(broken), kErrInvalidFormat);
        EXPECT_TRUE(Objects().empty());
    }
}

TEST_F(OldTelmoFile, SkyPresetsReadOneRecordACallUntil25)
{
    SFile f;
    oldtest::Bytes file = oldtest::FileOf(f);
    // The records follow directly behind the 88-byte header.
    const size_t first = file.size();
    for (int32_t level : {3, 5}) {
        oldtest::Bytes record(COldTelmoFile::kSkyPresetSize, 0);
        // Levels are stored in steps of 1/1024: 3072 has to be read back as 3.
        oldtest::Set32(record.data() + 64, uint32_t(level * 1024));
        // The first byte of each texture record is its component count.
        record[222] = uint8_t(level - 2);
        record[454] = uint8_t(level - 1);
        file.insert(file.end(), record.begin(), record.end());
    }
    // The header was built without skies, so the position of the records, and below it their
    // number, are filled in afterwards.
    oldtest::Set32(file.data() + 32, uint32_t(first));
    // The file holds two records. A count of 2 ends the walk properly, a count of 3 sends the
    // reader past the end of the file.
    for (uint32_t count : {2u, 3u}) {
        SCOPED_TRACE(count);
        oldtest::Set32(file.data() + 36, count);
        // A new reader for each count, so that the walk starts at the first record again.
        COldTelmoFile reader(Write("skies.t55", file));
        ASSERT_TRUE(reader.IsOpen());
        std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
        ASSERT_NE(sky, nullptr);
        // Only place 0 gets a texture. After each read place 1 must still be empty, although the
        // record has data for it too.
        sky->SetTexture(C3dTexture::CreateDefault(), 0);
        for (int32_t level : {3, 5}) {
            ASSERT_EQ(reader.ReadSkyPreset(sky.get(), nullptr), 0);
            EXPECT_DOUBLE_EQ(sky->m_Settings.SkyLevel, level);
            ASSERT_NE(sky->CloudTexture(0), nullptr);
            // Level 3 stored a component count of 1 and level 5 a count of 3, so each call has to
            // have read its own record.
            EXPECT_EQ(sky->CloudTexture(0)->Data().count, level - 2);
            EXPECT_EQ(sky->CloudTexture(1), nullptr);
        }
        // A third record past the file's end is refused; the count ends the walk.
        EXPECT_EQ(reader.ReadSkyPreset(sky.get(), nullptr), count == 2 ? kErrSilent25 : kErrInvalidFormat);
    }
}

TEST_F(OldTelmoFile, LightsTakeTheirColourIntensityFlagsAndSpread)
{
    SFile f;
    struct SLight {
        int8_t kind;
        uint8_t flags;
    };
    // Flags 0 to 3 cover all combinations of the two bits: bit 0 makes the light visible, bit 1
    // turns its shadows off.
    const SLight lights[] = {{20, 0}, {21, 1}, {22, 2}, {23, 3}};
    for (const SLight& l : lights) {
        SChunk c(l.kind);
        // Colour bytes are parts of 255: 255, 51 and 0 become 1, 0.2 and 0.
        c.record[193] = 255;
        c.record[194] = 51;
        c.record[195] = 0;
        c.record[227] = l.flags;
        // 51 is a fifth of 255 and has to give an intensity of 4, so a full byte stands for 20.
        c.record[228] = 51;
        c.record[229] = 102;
        f.chunks.push_back(c);
    }
    ASSERT_EQ(Import(f), 0);
    const std::vector<C3dObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 4u);
    // The spread byte 102 is two fifths of 255, and of a full scale of 5 that makes 2.
    constexpr double kSpread = 102.0 / 255 * 5;
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        auto* light = dynamic_cast<C3dLight*>(objects[i]);
        ASSERT_NE(light, nullptr);
        EXPECT_FLOAT_EQ(light->m_Color.x, 1);
        EXPECT_FLOAT_EQ(light->m_Color.y, 0.2f);
        EXPECT_FLOAT_EQ(light->m_Color.z, 0);
        EXPECT_DOUBLE_EQ(light->m_Intensity, 4);
        const uint32_t flags2 = light->Flags2();
        // These two bits are set on each light, whatever its flag byte holds.
        EXPECT_EQ(flags2 & (0x100 | C3dLight::kLightGel), 0x100 | C3dLight::kLightGel);
        EXPECT_EQ((flags2 & C3dLight::kLightVisible) != 0, (lights[i].flags & 1) != 0);
        EXPECT_EQ((flags2 & C3dLight::kLightNoShadows) != 0, (lights[i].flags & 2) != 0);
    }
    EXPECT_DOUBLE_EQ(dynamic_cast<C3dConeLight*>(objects[1])->m_EdgeFalloff, kSpread);
    auto* pyramid = dynamic_cast<C3dPyramidLight*>(objects[2]);
    auto* cube = dynamic_cast<C3dCubeLight*>(objects[3]);
    ASSERT_TRUE(pyramid && cube);
    // One byte of the record feeds both directions. These members are floats, so the expected
    // value is narrowed before comparing.
    for (float spread : {pyramid->m_FalloffX, pyramid->m_FalloffY, cube->m_FalloffX, cube->m_FalloffY})
        EXPECT_FLOAT_EQ(spread, float(kSpread));
}
