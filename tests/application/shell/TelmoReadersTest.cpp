/*
 * Feeds hand-built scene data in two stored layouts through the program's readers and checks the
 * names, classes and families of the objects that come out. For the oldest layout, OldScene and
 * PutFamily build the bytes, WriteFile puts them on disk and Import fills the scene in `read`. For
 * the second layout, records are stored by class name and number in a resource environment, and
 * ReadScene loads them into the same kind of scene. Family names and colours land in one
 * program-wide table rather than in the scene, so the fixture resets that table before and after
 * each test.
 */
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dCamera.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/TelmoOldTelmoFile.h"
#include "application/shell/TelmoWin2File.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/application/files/Win2Bytes.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/shell/NewDocumentFixture.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class TelmoReaders : public NewDocumentTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the picture guard must report ready before a scene is
        // made on the application's spool environment.
        NewDocumentTest::SetUp();
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        read = std::make_unique<C3dBaseSys>(C3dBaseSysCreation(CAppl::appl_->SpoolEnv()));
        CFamilyTable::ResetDefaults();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the elements are destroyed while the picture guard still
        // exists, and the base fixture goes last.
        static_cast<void>(read->RemoveAll({.destroy = true}));
        read.reset();
        m_pictures.reset();
        CFamilyTable::ResetDefaults();
        NewDocumentTest::TearDown();
    }

    // The stream closes as the function ends, so the file is complete by the time the caller opens
    // a reader on it.
    CFileSp WriteFile(const std::string& name, const oldtest::Bytes& bytes)
    {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return CFileSp(PathOf(name).c_str());
    }

    std::vector<C3dBase*> Elements()
    {
        std::vector<C3dBase*> out;
        for (uint32_t i = 0; i < read->Count(); ++i) {
            C3dBase* element = nullptr;
            EXPECT_EQ(read->ObjectAt(i, element), 0);
            out.push_back(element);
        }
        return out;
    }
    // Both tags are needed because a class tag is unique only within its family: kClassSphere also
    // marks a radial light under kFamLight. The downcast is unchecked, so ask only for families
    // whose elements are C3dObject. Matches keep the scene's order.
    std::vector<C3dObject*> OfClass(uint32_t family, uint32_t classTag)
    {
        std::vector<C3dObject*> out;
        for (C3dBase* element : Elements())
            if (element->FamilyTag() == family && element->ClassTag() == classTag)
                out.push_back(static_cast<C3dObject*>(element));
        return out;
    }

    std::unique_ptr<C3dBaseSys> read;

private:
    std::optional<PictureListGuard> m_pictures;
};

// A family record of the oldest layout's document record.
void PutFamily(
    oldtest::Bytes& record, uint32_t slot, uint16_t index, const std::string& name, uint32_t colour)
{
    // The slot is only the record's position; the index stored inside says which family it sets,
    // so slot 0 can describe family 3.
    uint8_t* r = record.data() + CTelmoOldTelmoFile::kFamilyRecordsOffset
        + slot * CTelmoOldTelmoFile::kFamilyRecordSize;
    oldtest::Set16(r, index);
    // The name has no terminator; this one byte carries its length, so a name may have at most 255
    // characters. An empty name leaves just a zero length.
    r[2] = uint8_t(name.size());
    std::memcpy(r + 3, name.data(), name.size());
    oldtest::Set32(r + CTelmoOldTelmoFile::kFamilyColourOffset, colour);
}

// The four family records cover a plain rename, an empty name, an index past the last family and a
// name that is too long.
oldtest::SFile OldScene()
{
    oldtest::SFile f;
    f.document = true;
    // Two spheres, a cube and a radial light.
    f.chunks = {oldtest::SChunk(5), oldtest::SChunk(5), oldtest::SChunk(4), oldtest::SChunk(20)};
    // The default document record with its current view, then the families.
    f.documentRecord.assign(COldTelmoFile::kDocumentSize, 0);
    oldtest::Set16(f.documentRecord.data() + 158, 3);
    oldtest::SetDouble(f.documentRecord.data() + 158 + 114, 1);
    // Puts 1 on the diagonal of a 3 x 3 matrix of doubles: elements 0, 4 and 8, at bytes 176, 208
    // and 240. The record starts zeroed, so the rest already makes an identity.
    for (int i = 0; i < 3; ++i)
        oldtest::SetDouble(f.documentRecord.data() + 158 + 18 + 8 * (3 * i + i), 1);
    PutFamily(f.documentRecord, 0, 3, "Rocks", 0x00112233);
    PutFamily(f.documentRecord, 1, 4, "", 0x00445566);
    PutFamily(f.documentRecord, 2, 25, "Beyond", 0x00778899);
    PutFamily(f.documentRecord, 3, 7, std::string(40, 'x'), 0x00AABBCC);
    return f;
}

TEST_F(TelmoReaders, TheOldestFormatNamesItsObjectsAndTakesItsFamilies)
{
    // Copied before the import, which writes to the same table; the empty name in slot 1 must
    // leave this one standing.
    const std::string family5 = CFamilyTable::Current().Name(4);
    CTelmoOldTelmoFile reader(WriteFile("old.t55", oldtest::FileOf(OldScene())), window.get());
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_EQ(reader.Import(read.get(), true), 0);

    // Scene objects take the names of their kinds, made unique; lights keep theirs.
    std::vector<std::string> spheres;
    for (C3dObject* sphere : OfClass(C3dBase::kFamObject, kClassSphere))
        spheres.emplace_back(sphere->Name());
    EXPECT_EQ(spheres, (std::vector<std::string> {"Sphere 1", "Sphere 2"}));
    ASSERT_EQ(OfClass(C3dBase::kFamObject, kClassCube).size(), 1u);
    EXPECT_STREQ(OfClass(C3dBase::kFamObject, kClassCube)[0]->Name(), "Cube 1");
    ASSERT_EQ(OfClass(C3dBase::kFamLight, kClassSphere).size(), 1u);
    EXPECT_STRNE(OfClass(C3dBase::kFamLight, kClassSphere)[0]->Name(), "Radial light 1");

    // The cameras are the program's.
    uint32_t cameras = 0;
    // No chunk of the scene is a camera, so the count covers cameras that did not come from the
    // chunks.
    for (C3dBase* element : Elements())
        if (element->FamilyTag() == C3dBase::kFamCamera) {
            EXPECT_NE(dynamic_cast<CTelmo3dCamera*>(element), nullptr) << element->Name();
            ++cameras;
        }
    EXPECT_EQ(cameras, 16u);

    // Families: colours and names below 25; an empty name keeps the family's; names are cut at 31.
    const CFamilyTable& families = CFamilyTable::Current();
    EXPECT_STREQ(families.Name(3), "Rocks");
    EXPECT_EQ(families.Colour(3), 0x00112233u);
    EXPECT_EQ(families.Name(4), family5);
    EXPECT_EQ(families.Colour(4), 0x00445566u);
    EXPECT_EQ(std::string(families.Name(7)), std::string(31, 'x'));
    EXPECT_EQ(families.Colour(7), 0x00AABBCCu);
    // Index 25 must be dropped, not wrapped or clamped onto another family, so each name is
    // searched.
    for (int32_t i = 0; i < int32_t(CFamilyTable::kFamilies); ++i)
        EXPECT_STRNE(families.Name(i), "Beyond");
}

TEST_F(TelmoReaders, TheOldestFormatGivesEachObjectItsRecordsFamily)
{
    oldtest::SFile f = OldScene();
    // One byte per chunk, in chunk order: sphere 3, sphere 30, cube 7, light 24. 24 is the highest
    // index kept, and 30 tests the fallback.
    const uint8_t familyBytes[] = {3, 30, 7, 24};
    for (size_t i = 0; i < f.chunks.size(); ++i)
        f.chunks[i].record[10] = familyBytes[i];
    CTelmoOldTelmoFile reader(WriteFile("old.t55", oldtest::FileOf(f)), window.get());
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_EQ(reader.Import(read.get(), true), 0);

    const std::vector<C3dObject*> spheres = OfClass(C3dBase::kFamObject, kClassSphere);
    const std::vector<C3dObject*> cubes = OfClass(C3dBase::kFamObject, kClassCube);
    const std::vector<C3dObject*> lights = OfClass(C3dBase::kFamLight, kClassSphere);
    ASSERT_EQ(spheres.size(), 2u);
    ASSERT_EQ(cubes.size(), 1u);
    ASSERT_EQ(lights.size(), 1u);
    // Above 24 the object falls back to family 0.
    EXPECT_EQ(spheres[0]->Family(), 3);
    EXPECT_EQ(spheres[1]->Family(), 0);
    EXPECT_EQ(cubes[0]->Family(), 7);
    EXPECT_EQ(lights[0]->Family(), 24);
}

TEST_F(TelmoReaders, TheOldestFormatNeedsTheWindowToNameItsObjects)
{
    // Opening the file works without a window; only the import reports the error.
    CTelmoOldTelmoFile reader(WriteFile("old.t55", oldtest::FileOf(OldScene())), nullptr);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.Import(read.get(), true), kErrGeneric);
}

TEST_F(TelmoReaders, TheSecondFormatNamesUnnamedObjectsAndPicturesAndMakesTheProgramsTerrains)
{
    std::unique_ptr<CResourceEnv> env = Open("scene.qvc");
    ASSERT_TRUE(env->IsValid());
    win2test::SObject unnamed;
    unnamed.name = "";
    unnamed.offset = C34Matrix();
    // A copy of the unnamed object, so the two cubes differ in nothing but their names.
    win2test::SObject named = unnamed;
    named.name = "Block";
    ASSERT_EQ(Store(env.get(), CResRef("C3dCube", 1), win2test::ObjectRecord(unnamed)), 0);
    ASSERT_EQ(Store(env.get(), CResRef("C3dCube", 2), win2test::ObjectRecord(named)), 0);
    // An unnamed terrain of a 2 x 2 grid.
    win2test::SObject terrain = unnamed;
    terrain.extra = 100 + 8;
    std::string grid = win2test::ObjectRecord(terrain);
    // The finished record is overwritten in place, so it must already reach byte 844.
    win2test::PutDouble(grid, 824, 0, true);
    win2test::PutDouble(grid, 832, 1, true);
    win2test::Put32(grid, 840, 2, true);
    grid[844] = 0;
    ASSERT_EQ(Store(env.get(), CResRef("C3dHeightField", 3), grid), 0);
    // A cube whose material holds an unnamed picture texture with an unnamed picture.
    win2test::SObject pictured = named;
    pictured.name = "Pictured";
    // Numbers link the stored records: cube 4 points to material 5, whose first texture entry
    // names CPictTexture 12, and the picture below is stored as number 12 too.
    pictured.material = 5;
    ASSERT_EQ(Store(env.get(), CResRef("C3dCube", 4), win2test::ObjectRecord(pictured)), 0);
    win2test::SMaterial material;
    material.slots = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    material.textures[0] = {FourCharCode("pctx"), 12, 1, 0, 0};
    ASSERT_EQ(Store(env.get(), CResRef("C3dBaseMaterial", 5), win2test::MaterialRecord(material)), 0);
    ASSERT_EQ(Store(env.get(), CResRef("CPictTexture", 12), std::string(136, '\0')), 0);
    {
        // The picture is made in the global list only to be written out. Its number is set before
        // writing, and it is removed afterwards so that the one found later must come from the
        // reader.
        CPictTexture::CImageList& list = *CPictTexture::CImageList::Global();
        C3dCImage* picture = nullptr;
        ASSERT_EQ(list.AddImage(picture, 2, 1), 0);
        picture->SetNumber(12);
        ASSERT_EQ(list.WriteImage(env.get(), picture), 0);
        ASSERT_EQ(list.Remove(picture), 0);
    }
    ASSERT_EQ(Store(env.get(), CResRef("C3dBaseSky", 1), std::string(376, '\0')), 0);

    CTelmoWin2File reader(window.get(), env.get(), 0, read.get(), 0);
    ASSERT_EQ(reader.ReadScene(), 0);

    C3dBase* found = nullptr;
    // Objects keep their resource numbers as ids, so each is looked up by the number it was stored
    // under.
    ASSERT_EQ(read->FindById(C3dBase::kFamObject, kClassCube, 1, found), 0);
    EXPECT_STREQ(found->Name(), "Cube 1");
    ASSERT_EQ(read->FindById(C3dBase::kFamObject, kClassCube, 2, found), 0);
    EXPECT_STREQ(found->Name(), "Block");
    ASSERT_EQ(read->FindById(C3dBase::kFamObject, kClassHeightField, 3, found), 0);
    // The record was stored as C3dHeightField, yet the object must be the program's derived class.
    EXPECT_NE(dynamic_cast<CTelmo3dHeightField*>(found), nullptr);
    EXPECT_STREQ(found->Name(), "Terrain 1");

    ASSERT_EQ(read->FindById(C3dBase::kFamObject, kClassCube, 4, found), 0);
    C3dMaterial* cubeMaterial = static_cast<C3dObject*>(found)->Material();
    ASSERT_NE(cubeMaterial, nullptr);
    // The cast gives null for an empty channel or another kind of texture, which the next check
    // stops on.
    auto* texture = dynamic_cast<CPictTexture*>(cubeMaterial->ChannelTexture(C3dMaterial::kDiffuseColor, 0));
    ASSERT_NE(texture, nullptr);
    // "doc text" entry 1.
    EXPECT_STREQ(CDocWindow::DefaultPictureName(), "Picture");
    EXPECT_STREQ(texture->Name(), "Picture");
    ASSERT_NE(texture->Picture(), nullptr);
    EXPECT_STREQ(texture->Picture()->PictureName(), "Picture");
}

} // namespace
