/*
 * Checks the reader of second-format files by storing hand-laid records in a resource file,
 * running CWin2File over it and comparing the scene or the preset file that results. The fixture
 * owns the resource file, the document with its scene and the guard of the picture list; its
 * helpers store records in whichever file env holds at that moment. A scene read handles the
 * objects first and the sky last, so a test that expects success must store a sky too. Tests that
 * loop over cases open a new file for each and, where leftovers would matter, empty the scene. The
 * Win2FileNames tests need none of this and call the name and code functions directly.
 */
#include "application/files/Win2File.h"

#include "application/files/Win2DocSettings.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/terrain/heightfield/3dHeightField.h"

#include "application/objects/primitives/3dTorus.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/SpoolDynTable.h"
#include "tests/application/editing/UndoFixtures.h"
#include "tests/application/files/Win2Bytes.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using win2test::SMaterial;
using win2test::SMember;
using win2test::SObject;

namespace {

// The class code that the group member entries below carry in front of their kind code;
// TypeCodeFor takes the same pair.
constexpr uint32_t kObjectClass = FourCharCode("3dob");

// Gives the twelve entries different values, so an entry read from the wrong place shows. Steps of
// 0.125 are exact in binary, which lets the tests compare with ==: Numbered(1) runs from 1 to
// 2.375.
C34Matrix Numbered(double base)
{
    C34Matrix m;
    for (int i = 0; i < 12; ++i)
        m.m[i] = base + 0.125 * i;
    return m;
}

// An object with default matrices. Tests that need it elsewhere set offset.m[9] to m[11], the x, y
// and z of its place.
SObject Named(const std::string& name)
{
    SObject o;
    o.name = name;
    o.offset = C34Matrix();
    return o;
}

} // namespace

// Holds what a read needs: env is the file being read and document owns the scene the objects go
// into. Tests may replace env at any time, but a reader is built on the raw pointer and must not
// be used after that. The document must exist again when a test ends, because TearDown goes
// through it.
class Win2File : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("scene.qvc");
        ASSERT_TRUE(env->IsValid());
        document = std::make_unique<TestUndoDocument>();
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
    }
    void TearDown() override
    {
        // The scene is emptied while its document is still alive; the document, the picture guard
        // and the file follow, and the base class comes last.
        static_cast<void>(document->Scene().RemoveAll({.destroy = true}));
        document.reset();
        m_pictures.reset();
        env.reset();
        ResourceEnvTest::TearDown();
    }

    // Stores into the file env points to now, so a test that opens another file has to store its
    // records again. A failed assertion in here leaves only this helper; the test itself goes on.
    void Put(const char* type, int32_t id, const std::string& bytes)
    {
        ASSERT_EQ(Store(env.get(), CResRef(type, id), bytes), 0);
    }
    // A sky resource, so that a scene read gets past its sky step.
    void PutSky() { Put("C3dBaseSky", 1, std::string(376, '\0')); }

    int32_t ReadScene()
    {
        // A new reader for each call, so a change of env is picked up. Nothing is cleared first:
        // what an earlier read left in the scene is still there afterwards.
        CWin2File reader(env.get(), 0, &Scene(), 0);
        return reader.ReadScene();
    }
    C3dBaseSys& Scene() { return document->Scene(); }
    std::vector<C3dObject*> Objects()
    {
        // The sky is an element of the scene but no C3dObject, so the cast drops it.
        // Scene().Count() can therefore be one higher than the size of this list.
        std::vector<C3dObject*> out;
        for (uint32_t i = 0; i < Scene().Count(); ++i) {
            C3dBase* element = nullptr;
            EXPECT_EQ(Scene().ObjectAt(i, element), 0);
            if (auto* object = dynamic_cast<C3dObject*>(element))
                out.push_back(object);
        }
        return out;
    }
    // Answers null when the lookup fails and also when the element found is no C3dObject. It works
    // on identifiers, so an object whose read failed cannot be found this way.
    C3dObject* ById(uint32_t kind, int32_t id)
    {
        C3dBase* found = nullptr;
        return Scene().FindById(C3dBase::kFamObject, kind, id, found) == 0 ? dynamic_cast<C3dObject*>(found)
                                                                           : nullptr;
    }

    // A 2 x 1 picture stored as the "C3dCImage" entry of number.
    void PutPicture(int32_t number)
    {
        // The picture goes into the global list only to be written and is taken out again. A
        // picture that is in the list after a read was therefore put there by the reader.
        CPictTexture::CImageList& list = *CPictTexture::CImageList::Global();
        C3dCImage* picture = nullptr;
        ASSERT_EQ(list.AddImage(picture, 2, 1), 0);
        // The number has to be set before the write, as the entry is stored under it.
        picture->SetNumber(number);
        ASSERT_EQ(list.WriteImage(env.get(), picture), 0);
        ASSERT_EQ(list.Remove(picture), 0);
    }
    // The cube of id 1 with the material of id 5, read alone.
    C3dObject* CubeWithMaterial(const SMaterial& m, int32_t& result)
    {
        SObject o = Named("Cube");
        o.material = 5;
        Put("C3dCube", 1, win2test::ObjectRecord(o));
        Put("C3dBaseMaterial", 5, win2test::MaterialRecord(m));
        PutSky();
        // The result goes out separately from the object, so a test of a failing material can look
        // at both the error and the half-read object.
        result = ReadScene();
        // A failed object stays registered without its identifier.
        const std::vector<C3dObject*> objects = Objects();
        // Anything but exactly one object gives null. A test that calls this more than once has to
        // empty the scene in between.
        return objects.size() == 1 ? objects[0] : nullptr;
    }

    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<TestUndoDocument> document;
    std::optional<PictureListGuard> m_pictures;
};

TEST_F(Win2File, CubeRecordGivesOneCubeWithItsNameFlagsMatricesAndFamily)
{
    SObject o;
    o.name = "Block";
    o.flags1 = 0x00000011;
    o.flags2 = 0x00C00001;
    o.own = Numbered(1);
    o.offset = Numbered(-7);
    // Four different bytes, so a wrong byte order cannot pass: read big-endian, this family would
    // come out as 0x04030201.
    o.family = 0x01020304;
    o.familyColor = 0x00112233;
    Put("C3dCube", 42, win2test::ObjectRecord(o));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    const std::vector<C3dObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    C3dObject* cube = objects[0];
    EXPECT_EQ(cube->ClassTag(), kClassCube);
    EXPECT_STREQ(cube->Name(), "Block");
    EXPECT_EQ(cube->ResourceId(), 42);
    // The stored 0x11 comes back with 0x08000040 added, which makes 0x08000051. The two stale-box
    // bits are masked out because they tell the state of cached boxes and not what the record
    // said.
    EXPECT_EQ(cube->Flags() & ~C3dObject::kFrameBoxStale & ~C3dObject::kWorldBoxStale, 0x08000051u);
    EXPECT_EQ(cube->Flags2() & ~C3dObject::kNotified, 0x00C00001u & ~C3dObject::kNotified);
    EXPECT_EQ(cube->Placement().OwnMatrix(), Numbered(1));
    EXPECT_EQ(cube->Placement().OffsetMatrix(), Numbered(-7));
    EXPECT_EQ(cube->Family(), 0x01020304);
    // The record names material 0 and the file holds no material at all, yet the object must have
    // one.
    EXPECT_NE(cube->Material(), nullptr);
}

TEST_F(Win2File, LittleEndianFieldsReadTheSameWhateverTheBytesAroundThem)
{
    // The three records differ only in their filler. A field read a few bytes off, or in the wrong
    // width, would take in filler and differ from one object to the next.
    for (char filler : {char(0), char(0xFF), char(0x3C)}) {
        SCOPED_TRACE(int(filler));
        SObject o;
        o.filler = filler;
        o.own = Numbered(3);
        o.offset = Numbered(0.5);
        // A negative number checks sign and byte order together: -2 is stored as FE FF FF FF,
        // which read big-endian would be -16777217.
        o.family = -2;
        // The filler also makes the identifiers differ, so the three records do not replace each
        // other.
        Put("C3dSphere", 7 + filler, win2test::ObjectRecord(o));
    }
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    const std::vector<C3dObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 3u);
    for (C3dObject* object : objects) {
        EXPECT_EQ(object->Placement().OwnMatrix(), Numbered(3));
        EXPECT_EQ(object->Placement().OffsetMatrix(), Numbered(0.5));
        EXPECT_EQ(object->Family(), -2);
    }
}

TEST_F(Win2File, ShortRecordsAreRefused)
{
    struct SCase {
        const char* name;
        const char* type;
        std::string record;
    };
    SObject o;
    const std::string cube = win2test::ObjectRecord(o);
    // One byte short of the torus part: its two radii take 16 bytes after the 748, so the record
    // would have to be 764 bytes long and is 763.
    o.extra = 15;
    const std::vector<SCase> cases = {
        {"object of 747 bytes", "C3dCube", cube.substr(0, 747)},
        {"torus without its radii", "C3dTorusType", win2test::ObjectRecord(o)},
        {"group without its count", "C3dGroupType", cube},
        {"empty record", "C3dPlane", std::string()},
    };
    // The four records stop inside the common part, inside the torus part, before the group's
    // count at 804 and before the first byte. They must all give the same error.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        env = Open(std::string(c.name) + ".qvc");
        Put(c.type, 1, c.record);
        PutSky();
        EXPECT_EQ(ReadScene(), kErrInvalidFormat);
        // A refused record can leave its object registered, so the scene is emptied before the
        // next case.
        static_cast<void>(Scene().RemoveAll({.destroy = true}));
    }
}

TEST_F(Win2File, GroupMemberCountsFrom1To500AreRead)
{
    struct SCase {
        uint32_t members;
        int64_t stored;
        int32_t expected;
    };
    // 500 is the largest count accepted here, and 0 and 501 fall just outside the range. The last
    // case stores the count 3 over two entries: three would need 808 + 36 = 844 bytes and the
    // record has 832.
    for (const SCase& c : {SCase {500, -1, 0}, SCase {0, -1, kErrInvalidFormat},
             SCase {501, -1, kErrInvalidFormat}, SCase {2, 3, kErrInvalidFormat}}) {
        SCOPED_TRACE(c.members);
        env = Open("group" + std::to_string(c.members) + ".qvc");
        std::vector<SMember> members;
        for (uint32_t i = 0; i < c.members; ++i) {
            members.push_back({kObjectClass, kClassCube, int32_t(100 + i)});
            // Only the first three members get a record. With 500 entries the other 497 find
            // nothing, which is no error; the group simply ends up with three children.
            if (i < 3)
                Put("C3dCube", int32_t(100 + i), win2test::ObjectRecord(Named("cube")));
        }
        Put("C3dGroupType", 1, win2test::GroupRecord(Named("group"), members, c.stored));
        PutSky();
        EXPECT_EQ(ReadScene(), c.expected);
        if (c.expected == 0) {
            C3dObject* group = ById(kClassGroupTag, 1);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->ChildCount(), 3u);
        }
        static_cast<void>(Scene().RemoveAll({.destroy = true}));
    }
}

// Group 1 holds group 2, which holds group 3, so in the order of their identifiers each group
// comes before the one it needs. Member 99 of the inner group has no record and must not stop the
// chain from being built.
TEST_F(Win2File, GroupsListedBeforeTheirMemberGroupsResolveInFurtherPasses)
{
    SObject cube = Named("cube");
    // The cube is placed at x 4 and y 6 before it joins any group; the checks at the end expect
    // its world box still centred there, three groups deep.
    cube.offset.m[9] = 4;
    cube.offset.m[10] = 6;
    Put("C3dCube", 10, win2test::ObjectRecord(cube));
    Put("C3dGroupType", 1, win2test::GroupRecord(Named("outer"), {{kObjectClass, kClassGroupTag, 2}}));
    Put("C3dGroupType", 2, win2test::GroupRecord(Named("middle"), {{kObjectClass, kClassGroupTag, 3}}));
    Put("C3dGroupType", 3,
        win2test::GroupRecord(
            Named("inner"), {{kObjectClass, kClassCube, 10}, {kObjectClass, kClassCube, 99}}));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    C3dObject* outer = ById(kClassGroupTag, 1);
    C3dObject* middle = ById(kClassGroupTag, 2);
    C3dObject* inner = ById(kClassGroupTag, 3);
    C3dObject* leaf = ById(kClassCube, 10);
    ASSERT_TRUE(outer && middle && inner && leaf);
    EXPECT_EQ(outer->Parent(), nullptr);
    EXPECT_EQ(middle->Parent(), outer);
    EXPECT_EQ(inner->Parent(), middle);
    EXPECT_EQ(leaf->Parent(), inner);
    EXPECT_TRUE(C3dGroup::IsMember(*leaf));
    // The leaf keeps its world place while its group sits at the centre of its box.
    const C3dBox& box = leaf->WorldBounds();
    EXPECT_NEAR(box.Centre().x, 4, 1e-9);
    EXPECT_NEAR(box.Centre().y, 6, 1e-9);
}

// Neither group can be completed before the other. The read has to notice that it makes no
// progress and answer with an error instead of going round for ever.
TEST_F(Win2File, GroupsThatAreMembersOfEachOtherAreRefused)
{
    Put("C3dGroupType", 1, win2test::GroupRecord(Named("a"), {{kObjectClass, kClassGroupTag, 2}}));
    Put("C3dGroupType", 2, win2test::GroupRecord(Named("b"), {{kObjectClass, kClassGroupTag, 1}}));
    PutSky();
    EXPECT_EQ(ReadScene(), kErrInvalidFormat);
}

// The one member, cube 6, does not exist, so nothing is left to group. Unlike a stored count of 0,
// which is refused, this is a successful read in which the group is dropped and the unrelated cube
// 5 stays.
TEST_F(Win2File, GroupWithoutFoundMembersIsRemoved)
{
    Put("C3dCube", 5, win2test::ObjectRecord(Named("cube")));
    Put("C3dGroupType", 1, win2test::GroupRecord(Named("empty"), {{kObjectClass, kClassCube, 6}}));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    EXPECT_EQ(ById(kClassGroupTag, 1), nullptr);
    EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(Win2File, HeightFieldReferenceFindsASymmetricTerrainOfTheSameIdentifier)
{
    // The terrain is made by hand inside this scope, which ends before the read, so the reader
    // itself runs outside it. Once registered, the terrain belongs to the scene and is destroyed
    // with it in TearDown.
    pool_failures::CSetUpScope setUp;
    C3dBase* terrain = SceneFactoryFor(C3dBase::kFamObject, kClassSymmetric)();
    ASSERT_NE(terrain, nullptr);
    terrain->SetResourceId(5);
    ASSERT_EQ(Scene().Register(terrain), 0);
    setUp.End();
    // The entry asks for kClassHeightField with number 5 while the scene holds a kClassSymmetric
    // object of that number. The lookup must try the second class as well.
    Put("C3dGroupType", 1, win2test::GroupRecord(Named("land"), {{kObjectClass, kClassHeightField, 5}}));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    EXPECT_EQ(static_cast<C3dObject*>(terrain)->Parent(), ById(kClassGroupTag, 1));
}

TEST_F(Win2File, FileWithoutSkyAnswers6AfterItsObjects)
{
    Put("C3dCube", 1, win2test::ObjectRecord(Named("cube")));
    Put("C3dSphere", 2, win2test::ObjectRecord(Named("ball")));
    // The sky is looked for after the objects, so its absence gives an error although both objects
    // are already in the scene and stay there.
    EXPECT_EQ(ReadScene(), kErrNotFound);
    EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(Win2File, SkyWithoutObjectsGivesASceneHoldingOnlyTheSky)
{
    // The record starts as zeros, which also end the seven letters of the name copied without a
    // terminator. Fields that are not set below read as zero.
    std::string record(376, '\0');
    std::memcpy(record.data(), "evening", 7);
    // The words and doubles set here are all big-endian. Doubles may lie at offsets that are no
    // multiple of 8, such as 140.
    win2test::Put32(record, 136, 0x80 | 0x2, true);
    win2test::PutDouble(record, 140, 21.5, true);
    win2test::Put32(record, 148, std::bit_cast<uint32_t>(0.25f), true);
    win2test::PutDouble(record, 204, 0.75, true);
    win2test::Put32(record, 236, std::bit_cast<uint32_t>(0.5f), true);
    win2test::PutDouble(record, 324, 0.2, true);
    win2test::PutDouble(record, 352, 0.125, true);
    // Stored under 3, while the other tests use 1 or 2: the read takes the sky there is and does
    // not ask for a fixed number.
    Put("C3dBaseSky", 3, record);
    ASSERT_EQ(ReadScene(), 0);
    ASSERT_EQ(Scene().Count(), 1u);
    C3dBase* element = nullptr;
    ASSERT_EQ(Scene().ObjectAt(0, element), 0);
    auto* sky = dynamic_cast<C3dSky*>(element);
    ASSERT_NE(sky, nullptr);
    EXPECT_STREQ(sky->Name(), "evening");
    // The stored 0x82 comes back with 0x11 added by the reader.
    EXPECT_EQ(sky->Flags(), 0x80u | 0x11u | 0x2u);
    EXPECT_EQ(sky->Flags2(), 1u);
    EXPECT_EQ(sky->m_Settings.SkyLevel, 21.5);
    EXPECT_EQ(sky->m_Settings.CumulusC.x, 0.25f);
    EXPECT_EQ(sky->m_Settings.Frequency, 0.75);
    EXPECT_EQ(sky->m_Settings.BaseC.x, 0.5f);
    // A haze amount under 0.5 is an older scale: 0.4 x + 0.3.
    EXPECT_DOUBLE_EQ(sky->m_Settings.HazeAmount, 0.38);
    EXPECT_EQ(sky->m_Settings.FogAmount, 0.125);

    env = Open("short sky.qvc");
    // One byte under the 376 of a sky record is enough for a refusal.
    Put("C3dBaseSky", 3, record.substr(0, 375));
    static_cast<void>(Scene().RemoveAll({.destroy = true}));
    EXPECT_EQ(ReadScene(), kErrInvalidFormat);
}

TEST_F(Win2File, TorusTakesItsRadii)
{
    SObject o = Named("ring");
    o.extra = 16;
    std::string record = win2test::ObjectRecord(o);
    // The radii are big-endian, although the matrices in the same record are little-endian; the
    // minor radius comes first.
    win2test::PutDouble(record, 748, 0.25, true);
    win2test::PutDouble(record, 756, 2.5, true);
    Put("C3dTorusType", 3, record);
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    auto* torus = dynamic_cast<C3dTorus*>(ById(kClassTorus, 3));
    ASSERT_NE(torus, nullptr);
    EXPECT_EQ(torus->MinorRadius(), 0.25);
    EXPECT_EQ(torus->MajorRadius(), 2.5);
}

TEST_F(Win2File, TriangleMeshTakesTheUsedVerticesNormalsAndFaces)
{
    win2test::SMesh mesh;
    // Four vertices and two normals are stored but only three and one are used. The faces still
    // lie behind everything stored, at 848 + 24 x 6 = 992; a reader that steps by the used counts
    // would look for them at 848 + 24 x 4 = 944.
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}};
    mesh.normals = {{0, 0, 1}, {0, 1, 0}};
    mesh.faces = {{{0, 1, 2}, {0, 0, 0}, {0, 0, 1}, {0x10, 0, 1}, 0x7}};
    mesh.usedVertices = 3;
    mesh.usedNormals = 1;
    Put("C3dTriMeshType2", 8, win2test::MeshRecord(Named("mesh"), mesh));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    auto* read = dynamic_cast<C3dTriangleMesh*>(ById(kClassTriMesh, 8));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Vertices().count, 3u);
    ASSERT_EQ(read->Normals().count, 1u);
    ASSERT_EQ(read->Faces().count, 1u);
    EXPECT_EQ(read->VertexEntries()[1].x, 1);
    EXPECT_EQ(read->NormalEntries()[0].z, 1);
    const C3dTriangleMesh::STriangle& face = read->FaceEntries()[0];
    EXPECT_EQ(face.vertices[2], 2);
    EXPECT_EQ(face.normal.z, 1);
    // Corner words come back with 0x2 added, so 0x10 gives 0x12 and 0 gives 0x2. The face's own
    // word is taken unchanged.
    EXPECT_EQ(face.cornerFlags[0], 0x12u);
    EXPECT_EQ(face.cornerFlags[1], 0x2u);
    EXPECT_EQ(face.flags, 0x7u);
}

TEST_F(Win2File, TriangleMeshCountsMustFitTheRecord)
{
    struct SCase {
        const char* name;
        int64_t usedVertices;
        int64_t usedNormals;
        size_t cut;
    };
    // The uncut record is 848 + 24 x 4 + 76 = 1020 bytes long. The first two cases use one entry
    // more than is stored; the other two shorten the record. A cut of 1 takes the last byte of the
    // face, and a cut of 100 leaves 920 bytes, which end right after the three vertices.
    for (const SCase& c : {SCase {"more vertices used than stored", 4, -1, 0},
             SCase {"more normals used than stored", -1, 2, 0}, SCase {"faces past the end", -1, -1, 1},
             SCase {"header cut", -1, -1, 100}}) {
        SCOPED_TRACE(c.name);
        env = Open(std::string(c.name) + ".qvc");
        win2test::SMesh mesh;
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.normals = {{0, 0, 1}};
        mesh.faces = {{{0, 1, 2}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0}};
        mesh.usedVertices = c.usedVertices;
        mesh.usedNormals = c.usedNormals;
        std::string record = win2test::MeshRecord(Named("mesh"), mesh);
        record.resize(record.size() - c.cut);
        Put("C3dTriMeshType2", 8, record);
        PutSky();
        EXPECT_EQ(ReadScene(), kErrInvalidFormat);
        static_cast<void>(Scene().RemoveAll({.destroy = true}));
    }
}

TEST_F(Win2File, ReadObjectMakesNothingForCodesWithoutAClassAndNeedsADocumentWithoutSlot)
{
    auto block = Block(win2test::ObjectRecord(Named("cube")));
    // Without a scene the reader can only hand the object back through the slot given to
    // ReadObject.
    CWin2File reader(env.get(), 0, nullptr, 0);
    for (uint32_t code : {12u, 13u, 14u, 15u, 16u, 25u, 31u}) {
        // The slot starts as a value that is neither null nor a real object and is never followed.
        // The check for null thus proves that the reader wrote to it.
        C3dObject* made = reinterpret_cast<C3dObject*>(1);
        EXPECT_EQ(reader.ReadObject(*block, code, 1, &made), 0) << code;
        EXPECT_EQ(made, nullptr);
    }
    C3dObject* made = nullptr;
    ASSERT_EQ(reader.ReadObject(*block, CWin2File::kTypeCube, 4, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ResourceId(), 4);
    // An object received through the slot is in no scene, so the test has to dispose of it.
    DisposeSceneObject(made);

    // From here on there is no document. The read into a separate system without a slot then
    // fails, but the object it made stays registered there, which is why the count is 1 and local
    // has to be emptied by hand.
    document.reset();
    C3dBaseSys local(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    CWin2File withoutDocument(env.get(), 0, &local, 0);
    EXPECT_EQ(withoutDocument.ReadObject(*block, CWin2File::kTypeCube, 4, nullptr), kErrMemory);
    EXPECT_EQ(local.Count(), 1u);
    static_cast<void>(local.RemoveAll({.destroy = true}));
    // TearDown goes through document to empty the scene, so a new one has to be in place before
    // the test ends.
    document = std::make_unique<TestUndoDocument>();
}

TEST(Win2FileNames, IsQvcFileTakesTheExtensionInAnyCaseAndOnlyLast)
{
    struct SCase {
        const char* path;
        uint8_t expected;
    };
    // The dot is part of the match, so "qvc" and "sceneqvc" do not count, and neither does ".qvc"
    // followed by a further extension.
    for (const SCase& c : {SCase {"/tmp/scene.qvc", 1}, SCase {"/tmp/SCENE.QVC", 1}, SCase {"/tmp/a.QvC", 1},
             SCase {"/tmp/scene.qvc.bak", 0}, SCase {"/tmp/scene.qv", 0}, SCase {"/tmp/qvc", 0},
             SCase {"/tmp/sceneqvc", 0}}) {
        // Starts at a value that is neither answer, so a call that leaves it unset fails. A path
        // of another kind is no error either: the call returns 0 and the answer is in is.
        uint8_t is = 9;
        EXPECT_EQ(IsQvcFile(CFileSp(c.path), is), 0);
        EXPECT_EQ(is, c.expected) << c.path;
    }
}

TEST(Win2FileNames, TypeCodesFollowTheFormatTable)
{
    EXPECT_STREQ(CWin2File::TypeName(0), "C3dCube");
    EXPECT_STREQ(CWin2File::TypeName(16), "C3dBaseSky");
    EXPECT_STREQ(CWin2File::TypeName(31), "telmodocset");
    // 31 is the last code of the table; one past it gives null.
    EXPECT_EQ(CWin2File::TypeName(32), nullptr);
    EXPECT_EQ(CWin2File::TypeCodeFor(kObjectClass, kClassTorus), 6);
    EXPECT_EQ(CWin2File::TypeCodeFor(kObjectClass, kClassGroupTag), 24);
    // A symmetric terrain has no code of its own: it is stored as a C3dHeightField record and told
    // apart by a byte inside it. The last line checks that the class code has to match too, not
    // just the kind.
    EXPECT_EQ(CWin2File::TypeCodeFor(kObjectClass, kClassSymmetric), -1);
    EXPECT_EQ(CWin2File::TypeCodeFor(FourCharCode("3dlt"), kClassCube), -1);
}

TEST(Win2FileNames, RecordNameStopsAtItsTerminatorOrTheField)
{
    // No zero anywhere at first, so the name has to stop at the 136 bytes of its field and be
    // terminated in the buffer.
    std::string bytes(200, 'x');
    char name[256];
    ReadRecordName(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, sizeof name);
    EXPECT_EQ(std::string(name), std::string(136, 'x'));
    bytes[3] = 0;
    ReadRecordName(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, sizeof name);
    EXPECT_STREQ(name, "xxx");
    // Only 100 bytes are offered, fewer than the whole name field. The name is then empty, even
    // though the zero at byte 3 would have given "xxx".
    ReadRecordName(reinterpret_cast<const uint8_t*>(bytes.data()), 100, name, sizeof name);
    EXPECT_STREQ(name, "");
}

// Follows one material from its record to the channels, with the texture and picture resources it
// refers to. Every part must be stored before CubeWithMaterial, which does the read.
TEST_F(Win2File, MaterialTakesItsColoursValuesFlagsAndChannelTextures)
{
    SMaterial m;
    m.name = "Rock";
    m.flags = 0x1;
    m.colors[0] = {0.25f, 0.5f, 0.75f};
    // This colour is stored on a scale of 0 to 255 and turned round: 51 gives 1 - 51 / 255 = 0.8
    // and 255 gives 0. The first colour is taken as it stands.
    m.colors[3] = {51, 102, 255};
    m.values = {0.5, 0.25, 0.125, 0.75, 0.0625, 0.375, 0.875};
    m.shading1 = 1.5;
    m.shading5 = 0.3;
    // Diffuse colour: texture A; ambient colour: A and B; diffuse value: slot word 7 changes nothing.
    m.slots = {1, 7, 5, 0, 0, 0, 0, 0, 0, 0};
    m.textures[0] = {FourCharCode("qvtx"), 11, 2.5, 3, 1};
    m.textures[1] = {FourCharCode("pctx"), 12, 0.35, 2, 0};
    // Texture D is taken by no channel.
    m.textures[3] = {FourCharCode("qvtx"), 11, 1, 0, 0};
    // Count 2, turbulence amount 7 and noise code 3; the first two are looked up again below, the
    // amount as a float.
    Put("C3dTexture", 11, win2test::TextureRecord("Grain", 2, 7, 3));
    Put("CPictTexture", 12, std::string(136, '\0'));
    // The texture record and the picture are separate entries that share the number 12, and
    // texture B needs both to get its picture.
    PutPicture(12);
    int32_t result = -1;
    C3dObject* cube = CubeWithMaterial(m, result);
    ASSERT_EQ(result, 0);
    ASSERT_NE(cube, nullptr);
    const C3dMaterial* material = cube->Material();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->Name(), "Rock");
    // The stored flag 0x1 is kept, and 0x2000 is expected beside it.
    EXPECT_EQ(material->Flags() & 0x2001u, 0x2001u);
    EXPECT_FLOAT_EQ(material->ColorComponent(C3dMaterial::kDiffuseColor).a[2], 0.75f);
    EXPECT_FLOAT_EQ(material->ColorComponent(C3dMaterial::kSpecExpColor).a[0], 0.8f);
    EXPECT_FLOAT_EQ(material->ColorComponent(C3dMaterial::kSpecExpColor).a[2], 0.0f);
    EXPECT_FLOAT_EQ(material->ValueComponent(C3dMaterial::kDiffuse).a, 0.5f);
    EXPECT_FLOAT_EQ(material->ValueComponent(C3dMaterial::kMetallic).a, 0.875f);
    EXPECT_FLOAT_EQ(material->Refraction(), 1.5f);
    EXPECT_DOUBLE_EQ(material->DerivedTerms()[0], 0.3);

    CBaseTexture* a = material->ChannelTexture(C3dMaterial::kDiffuseColor, 0);
    ASSERT_NE(dynamic_cast<C3dTexture*>(a), nullptr);
    EXPECT_STREQ(a->Name(), "Grain");
    EXPECT_EQ(static_cast<C3dTexture*>(a)->Data().count, 2);
    EXPECT_FLOAT_EQ(static_cast<C3dTexture*>(a)->Data().turbulence.m_Amount, 7.0f);
    EXPECT_EQ(a->Mapping().kind, 3u);
    EXPECT_EQ(a->Mapping().flags, 1u);
    EXPECT_DOUBLE_EQ(a->Scale().x, 2.5);
    EXPECT_EQ(material->Component(C3dMaterial::kDiffuseColor).mode, 0x10000000u);
    // The very same object as in the diffuse channel, not an equal copy: channels that name
    // texture A share it.
    EXPECT_EQ(material->ChannelTexture(C3dMaterial::kAmbientColor, 0), a);
    auto* b = dynamic_cast<CPictTexture*>(material->ChannelTexture(C3dMaterial::kAmbientColor, 1));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->Picture(), nullptr);
    // Picture sizes convert: (100 x 0.35 - 1) / 17.
    EXPECT_DOUBLE_EQ(b->Scale().x, 2.0);
    // Two textures in one channel select this mode; a channel whose slot word gives no texture
    // stays constant.
    EXPECT_EQ(material->Component(C3dMaterial::kAmbientColor).mode, C3dMaterial::kModeAltitude);
    EXPECT_EQ(material->Component(C3dMaterial::kDiffuse).mode, C3dMaterial::kModeConstant);
    EXPECT_EQ(material->ChannelTexture(C3dMaterial::kDiffuse, 0), nullptr);
    // One reference for each of the two channels that hold A. Texture D names the same resource
    // 11, but no channel takes it, so it adds none.
    EXPECT_EQ(a->RefCount(), 2);
}

TEST_F(Win2File, TwoPictureTexturesOfOneIdentifierAddTheirPictureOnce)
{
    SMaterial m;
    // Slot word 3 picks the third reference and 4 the fourth, so two channels get separate
    // references to the same picture texture.
    m.slots = {3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    m.textures[2] = {FourCharCode("pctx"), 12, 1, 0, 0};
    m.textures[3] = {FourCharCode("pctx"), 12, 1, 0, 0};
    Put("CPictTexture", 12, std::string(136, '\0'));
    PutPicture(12);
    // Counted after PutPicture has removed its own copy, so the difference after the read is what
    // the reader added.
    const uint32_t before = CPictTexture::CImageList::Global()->Count();
    int32_t result = -1;
    C3dObject* cube = CubeWithMaterial(m, result);
    ASSERT_EQ(result, 0);
    ASSERT_NE(cube, nullptr);
    auto* c = dynamic_cast<CPictTexture*>(cube->Material()->ChannelTexture(C3dMaterial::kDiffuseColor, 0));
    auto* d = dynamic_cast<CPictTexture*>(cube->Material()->ChannelTexture(C3dMaterial::kDiffuse, 0));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    // The textures are two objects, but behind them is one picture: the second reference finds
    // number 12 already in the list and uses it instead of loading it again.
    EXPECT_NE(c, d);
    EXPECT_EQ(CPictTexture::CImageList::Global()->Count(), before + 1);
    EXPECT_EQ(c->Picture(), d->Picture());
    EXPECT_EQ(c->Picture()->Number(), 12);
}

TEST_F(Win2File, VolumeMaterialMovesItsValuesToTheDensityAndShading)
{
    SMaterial m;
    // This flag makes the material a volume, which gives some stored numbers another meaning.
    m.flags = 0x200;
    // Fourth value 0.75 becomes the density, fifth 0.0625 the edge and sixth 0.375 the quality,
    // while shading1 becomes the sharpness. The channels these numbers would otherwise fill must
    // read 0 and the refraction 1, so the values are moved and not copied.
    m.values = {0, 0, 0, 0.75, 0.0625, 0.375, 0};
    m.shading1 = 1.25;
    int32_t result = -1;
    C3dObject* cube = CubeWithMaterial(m, result);
    ASSERT_EQ(result, 0);
    const C3dMaterial* material = cube->Material();
    EXPECT_FLOAT_EQ(material->ValueComponent(C3dMaterial::kDensity).a, 0.75f);
    EXPECT_FLOAT_EQ(material->ValueComponent(C3dMaterial::kTrans).a, 0);
    EXPECT_FLOAT_EQ(material->ValueComponent(C3dMaterial::kReflect).a, 0);
    EXPECT_FLOAT_EQ(material->ValueComponent(C3dMaterial::kBump).a, 0);
    EXPECT_FLOAT_EQ(material->Refraction(), 1.0f);
    EXPECT_FLOAT_EQ(material->Edge(), 0.0625f);
    EXPECT_FLOAT_EQ(material->Sharpness(), 1.25f);
    EXPECT_FLOAT_EQ(material->Quality(), 0.375f);
}

TEST_F(Win2File, MaterialsAndTexturesThatBreakTheFormatAreRefused)
{
    struct SCase {
        const char* what;
        size_t materialSize;
        uint32_t kind;
        size_t textureSize;
        int32_t expected;
    } cases[] = {
        {"material one byte short", 567, 0, 0, kErrInvalidFormat},
        {"unknown texture kind", 568, FourCharCode("abcd"), 1216, kErrNotFound},
        {"texture one byte short", 568, FourCharCode("qvtx"), 1215, kErrInvalidFormat},
        {"texture resource missing", 568, FourCharCode("qvtx"), 0, kErrNotFound},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // CubeWithMaterial gives null unless the scene holds exactly one object, so the one left
        // by the previous case has to go first.
        ASSERT_EQ(Scene().RemoveAll({.destroy = true}), 0);
        env = Open((std::string(c.what) + ".qvc").c_str());
        ASSERT_TRUE(env->IsValid());
        SMaterial m;
        m.size = c.materialSize;
        m.slots[0] = 1;
        m.textures[0] = {c.kind, 11, 1, 0, 0};
        // A size of 0 means that no texture is stored. The unknown kind does get a complete
        // texture, so there the error can only come from the kind.
        if (c.textureSize)
            Put("C3dTexture", 11, win2test::TextureRecord("Grain", 1, 0, 1, c.textureSize));
        int32_t result = -1;
        C3dObject* cube = CubeWithMaterial(m, result);
        EXPECT_EQ(result, c.expected);
        // The object stays with the material in the state it reached.
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->Material()->ChannelTexture(C3dMaterial::kDiffuseColor, 0), nullptr);
    }
}

TEST_F(Win2File, AMissingMaterialResourceLeavesTheDefaultMaterial)
{
    SObject o = Named("Cube");
    // No record 99 exists. That is accepted and the read succeeds, unlike a texture missing from a
    // material that is present, which fails the read.
    o.material = 99;
    Put("C3dCube", 1, win2test::ObjectRecord(o));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    C3dObject* cube = ById(kClassCube, 1);
    ASSERT_NE(cube, nullptr);
    const pool_failures::CSetUpScope comparison;
    // The expected values come from a new default material rather than from numbers written here,
    // so the test still holds if the defaults change.
    std::unique_ptr<C3dMaterial> fresh(C3dMaterial::CreateDefault());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(cube->Material()->ColorComponent(0).a[0], fresh->ColorComponent(0).a[0]);
    EXPECT_EQ(cube->Material()->Flags(), fresh->Flags());
}

TEST_F(Win2File, SkyTakesItsCloudTextureReferences)
{
    std::string sky(376, '\0');
    // The references are not stored as pairs: both kinds come first, at 360 and 364, then both
    // numbers, at 368 and 372. They are little-endian, although the other sky fields set in these
    // tests are big-endian.
    win2test::Put32(sky, 360, FourCharCode("qvtx"), false);
    win2test::Put32(sky, 368, 11, false);
    win2test::Put32(sky, 364, FourCharCode("pctx"), false);
    // A known kind with number 0 means no texture: the second slot stays null and the read
    // succeeds.
    win2test::Put32(sky, 372, 0, false);
    Put("C3dBaseSky", 1, sky);
    Put("C3dTexture", 11, win2test::TextureRecord("Clouds", 1, 0, 1));
    ASSERT_EQ(ReadScene(), 0);
    C3dSky* read = nullptr;
    for (uint32_t i = 0; i < Scene().Count() && !read; ++i) {
        C3dBase* element = nullptr;
        ASSERT_EQ(Scene().ObjectAt(i, element), 0);
        read = dynamic_cast<C3dSky*>(element);
    }
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->CloudTexture(0), nullptr);
    EXPECT_STREQ(read->CloudTexture(0)->Name(), "Clouds");
    EXPECT_EQ(read->CloudTexture(1), nullptr);
}

namespace {

std::string CameraRecord(const std::string& name, size_t size = 884)
{
    SObject o = Named(name);
    o.offset = Numbered(20);
    // The camera part takes 136 bytes after the 748. size must be at least 748, or the unsigned
    // subtraction wraps.
    o.extra = size - 748;
    std::string b = win2test::ObjectRecord(o);
    if (size < 884)
        return b;
    // Looking along -z with y up.
    const double p[3] = {0, 0, -1};
    const double q[3] = {0, 1, 0};
    for (size_t i = 0; i < 3; ++i) {
        win2test::PutDouble(b, 748 + 8 * i, p[i], true);
        win2test::PutDouble(b, 772 + 8 * i, q[i], true);
    }
    win2test::PutDouble(b, 828, 0.75, true);
    win2test::PutDouble(b, 844, 1.5, true);
    // Pan and zoom are little-endian, while the view vectors and the two doubles before them are
    // big-endian.
    win2test::PutDouble(b, 852, 0.125, false);
    win2test::PutDouble(b, 860, -0.25, false);
    win2test::PutDouble(b, 868, 2, false);
    win2test::PutDouble(b, 876, 3, false);
    return b;
}

} // namespace

TEST_F(Win2File, CamerasTakeTheirViewAndStandardViewsTheirFixedPosition)
{
    // The three records are alike apart from their names. Only the exact lower-case "top" counts
    // as a standard view; "Top" is an ordinary camera and keeps its stored place.
    Put("C3dBaseCamera", 1, CameraRecord("top"));
    Put("C3dBaseCamera", 2, CameraRecord("Top"));
    Put("C3dBaseCamera", 3, CameraRecord("perspective"));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    std::vector<C3dCamera*> cameras;
    for (C3dObject* object : Objects())
        if (auto* camera = dynamic_cast<C3dCamera*>(object))
            cameras.push_back(camera);
    ASSERT_EQ(cameras.size(), 3u);
    for (C3dCamera* camera : cameras) {
        SCOPED_TRACE(camera->Name());
        const double* m = camera->Placement().OffsetMatrix().m;
        const bool top = std::string(camera->Name()) == "top";
        EXPECT_EQ(m[9], top ? 0 : Numbered(20).m[9]);
        // The top view stands at (0, 500, 0) whatever its record says. The others keep the stored
        // translation, for instance m[9] = 20 + 9 x 0.125 = 21.125.
        EXPECT_EQ(m[10], top ? 500 : Numbered(20).m[10]);
        EXPECT_EQ(m[11], top ? 0 : Numbered(20).m[11]);
        EXPECT_EQ(camera->ViewScale(), top ? C3dCamera::kFlatViewScale : 1);
        EXPECT_EQ((camera->Flags2() & C3dCamera::kFlatViewSet) != 0, top);
        // Rows Q x P, Q and P.
        EXPECT_DOUBLE_EQ(m[0], -1);
        EXPECT_DOUBLE_EQ(m[4], 1);
        EXPECT_DOUBLE_EQ(m[8], -1);
        EXPECT_NE(camera->Flags2() & C3dCamera::kReadCamera, 0u);
        EXPECT_DOUBLE_EQ(camera->FieldOfView(), 0.75);
        EXPECT_DOUBLE_EQ(camera->AspectFactor(), 1.5);
        EXPECT_DOUBLE_EQ(camera->PanX(), 0.125);
        EXPECT_DOUBLE_EQ(camera->PanY(), -0.25);
        EXPECT_DOUBLE_EQ(camera->ZoomX(), 2);
        EXPECT_DOUBLE_EQ(camera->ZoomY(), 3);
    }
    for (C3dCamera* camera : cameras)
        if (std::string(camera->Name()) == "perspective") {
            // The object record carries flags 0x1, so the bits expected here come from the reader
            // and not from the file.
            EXPECT_EQ(camera->Flags() & 0x2E004u, 0x0u);
            EXPECT_EQ(camera->Flags() & 0x20110000u, 0x20110000u);
        }
}

TEST_F(Win2File, ShortCameraRecordIsRefused)
{
    Put("C3dBaseCamera", 1, CameraRecord("cam", 883));
    PutSky();
    EXPECT_EQ(ReadScene(), kErrInvalidFormat);
}

namespace {

// The size decides which parts are filled: 784 bytes hold the part common to the lights, 792 one
// more double, 832 the sun's part. A record under 784 keeps filler after the object part, which is
// enough where only the length is tested.
std::string LightRecord(size_t size)
{
    SObject o = Named("light");
    o.extra = size - 748;
    std::string b = win2test::ObjectRecord(o);
    if (size < 784)
        return b;
    win2test::PutFloat(b, 748, 0.5f);
    win2test::PutFloat(b, 752, 0.25f);
    win2test::PutFloat(b, 756, 1);
    win2test::PutDouble(b, 760, 7.5, true);
    win2test::PutDouble(b, 768, 2, true);
    if (size >= 792) {
        // Cone and cylinder: one double; cube and pyramid: two floats.
        win2test::PutDouble(b, 784, 0.625, true);
    }
    // A sun record has passed the test above as well, so this must come second: the float at 784
    // overwrites the first half of the double put there for the other kinds.
    if (size >= 832) {
        win2test::PutFloat(b, 784, 0.125f);
        win2test::PutDouble(b, 808, 3, true);
    }
    return b;
}

} // namespace

TEST_F(Win2File, LightsTakeTheirCommonAndKindParts)
{
    Put("C3dSunLight", 1, LightRecord(832));
    Put("C3dConeLight", 2, LightRecord(792));
    Put("C3dSphereLight", 3, LightRecord(784));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    int lights = 0;
    for (C3dObject* object : Objects()) {
        // Objects() gives base pointers, so the kinds are told apart by casts. The count of 3 at
        // the end makes sure that no light was missing and its checks silently passed over.
        auto* light = dynamic_cast<C3dLight*>(object);
        if (!light)
            continue;
        ++lights;
        EXPECT_FLOAT_EQ(light->m_Color.y, 0.25f);
        EXPECT_DOUBLE_EQ(light->m_Intensity, 7.5);
        EXPECT_DOUBLE_EQ(light->m_Radius, 2);
        EXPECT_NE(light->Flags2() & C3dLight::kLightGel, 0u);
        if (auto* sun = dynamic_cast<C3dSunLight*>(light)) {
            EXPECT_FLOAT_EQ(sun->m_DiscColor.x, 0.125f);
            EXPECT_DOUBLE_EQ(sun->m_SunVector.x, 3);
        }
        if (auto* cone = dynamic_cast<C3dConeLight*>(light)) {
            EXPECT_DOUBLE_EQ(cone->m_EdgeFalloff, 0.625);
        }
    }
    EXPECT_EQ(lights, 3);
}

TEST_F(Win2File, LightRecordsShorterThanTheirPartsAreRefused)
{
    const struct {
        // The sizes are the longest that are still too short. Each kind is read once at that size
        // and once with one byte more, which pins its minimum length from both sides.
        const char* type;
        size_t size;
    } cases[] = {{"C3dSphereLight", 783}, {"C3dSunLight", 831}, {"C3dConeLight", 791}, {"C3dCubeLight", 791},
        {"C3dPyrLightType", 791}, {"C3dCylLight", 791}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(Scene().RemoveAll({.destroy = true}), 0);
        env = Open((std::string(c.type) + ".qvc").c_str());
        Put(c.type, 1, LightRecord(c.size));
        PutSky();
        EXPECT_EQ(ReadScene(), kErrInvalidFormat);
        // The second record goes into a file of its own under another name. The light refused
        // before may still be in the scene; only the result counts here.
        env = Open((std::string(c.type) + "-whole.qvc").c_str());
        Put(c.type, 1, LightRecord(c.size + 1));
        PutSky();
        EXPECT_EQ(ReadScene(), 0);
    }
}

namespace {

// A height-field record of an n x n grid whose sample i is 1000 + i; extra bytes change its size.
std::string HeightFieldRecord(int32_t n, bool symmetric, int64_t extra = 0)
{
    SObject o = Named("terrain");
    // Two bytes a sample, so n = 4 takes 32 bytes. A grid of zero or less adds none, which keeps
    // the record buildable for n = -1.
    const int64_t grid = n > 0 ? 2 * int64_t(n) * n : 0;
    // The samples start at 748 + 100 = 848.
    o.extra = size_t(100 + grid + extra);
    std::string b = win2test::ObjectRecord(o);
    win2test::PutDouble(b, 824, 0.125, true);
    win2test::PutDouble(b, 832, 0.75, true);
    win2test::Put32(b, 840, uint32_t(n), true);
    b[844] = symmetric ? 1 : 0;
    // The second condition stops at the end of the record, which a negative extra has shortened.
    // Samples are 16-bit big-endian, so 1000 is stored as 03 E8; in very large grids the number
    // wraps at 65536.
    for (int64_t i = 0; i < grid / 2 && 848 + 2 * i + 1 < int64_t(b.size()); ++i) {
        b[size_t(848 + 2 * i)] = char(uint8_t((1000 + i) >> 8));
        b[size_t(849 + 2 * i)] = char(uint8_t(1000 + i));
    }
    return b;
}

} // namespace

TEST_F(Win2File, HeightFieldsTakeTheirGridLimitsAndKind)
{
    for (bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric);
        ASSERT_EQ(Scene().RemoveAll({.destroy = true}), 0);
        env = Open(symmetric ? "symmetric.qvc" : "plain.qvc");
        // The same resource type serves both kinds; the byte at 844 decides which class is made,
        // and ById then finds the terrain under that class only.
        Put("C3dHeightField", 3, HeightFieldRecord(4, symmetric));
        PutSky();
        ASSERT_EQ(ReadScene(), 0);
        auto* terrain
            = dynamic_cast<C3dHeightField*>(ById(symmetric ? kClassSymmetric : kClassHeightField, 3));
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->GridSize(), 4);
        EXPECT_DOUBLE_EQ(terrain->m_ClipMin, 0.125);
        EXPECT_DOUBLE_EQ(terrain->m_ClipMax, 0.75);
        uint16_t value = 0;
        {
            // The elevations are read while the holder is in force; the inner block lets go of
            // them before the further checks.
            C3dHeightField::CMemHolder holder(*terrain);
            ASSERT_TRUE(holder.IsHeld());
            ASSERT_EQ(terrain->GetElevation(1, 2, value), 0);
        }
        // Sample (1, 2) is number 2 x 4 + 1 = 9, so the grid is stored row by row with the first
        // coordinate running fastest, and the value is 1009.
        EXPECT_EQ(value, 1000 + 2 * 4 + 1);
        // The terrain is centred by moving it half its grid size, 4 / 2, back along the axes. A
        // symmetric one is not moved in y.
        const double* t = terrain->Placement().OwnMatrix().m + 9;
        EXPECT_EQ(t[0], -2);
        EXPECT_EQ(t[1], symmetric ? 0 : -2);
        EXPECT_EQ(t[2], -2);
    }
}

TEST_F(Win2File, HeightFieldRecordsOfAnotherSizeOrGridAreRefused)
{
    const struct {
        int32_t n;
        int64_t extra;
    } cases[] = {{4, 1}, {4, -1}, {-1, 0}, {2049, 0}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.extra);
        ASSERT_EQ(Scene().RemoveAll({.destroy = true}), 0);
        env = Open("terrain" + std::to_string(c.n) + "_" + std::to_string(c.extra) + ".qvc");
        Put("C3dHeightField", 3, HeightFieldRecord(c.n, false, c.extra));
        PutSky();
        EXPECT_EQ(ReadScene(), kErrInvalidFormat);
    }
}

TEST_F(Win2File, DocumentSettingsGiveTheirEightWordsAndShortBlocksAreRefused)
{
    // The -1 marks values that have not been written, so a failed read can be seen to leave them
    // alone.
    int32_t first[2] = {-1, -1};
    int32_t second[2] = {-1, -1};
    int32_t rect[4] = {-1, -1, -1, -1};
    CWin2File reader(env.get(), 0, &Scene(), 0);
    CWin2DocSettings settings;
    EXPECT_EQ(settings.Read(reader, first, second, rect), kErrNotFound);
    // Eight words of four bytes need 32 bytes, and this is one less.
    Put("telmodocset", 0, std::string(31, '\1'));
    EXPECT_EQ(settings.Read(reader, first, second, rect), kErrInvalidFormat);
    EXPECT_EQ(first[0], -1);
    env = Open("settings.qvc");
    std::string block(416, '\0');
    for (uint32_t i = 0; i < 8; ++i)
        win2test::Put32(block, 4 * i, 0x01000000u * (i + 1) + i, true);
    Put("telmodocset", 0, block);
    // The first reader was made from the file that the assignment to env has destroyed, so a new
    // one is needed.
    CWin2File again(env.get(), 0, &Scene(), 0);
    ASSERT_EQ(settings.Read(again, first, second, rect), 0);
    EXPECT_EQ(first[0], 0x01000000);
    EXPECT_EQ(first[1], 0x02000001);
    EXPECT_EQ(second[1], 0x04000003);
    EXPECT_EQ(rect[0], 0x05000004);
    EXPECT_EQ(rect[3], 0x08000007);
    CWin2File closed(nullptr, 0, nullptr, 0);
    EXPECT_EQ(settings.Read(closed, first, second, rect), kErrParam);
}

namespace {

std::string SunRecord(double intensity)
{
    SObject o = Named("sun");
    // 748 + 84 = 832, the full length of a sun record. Beyond the first colour float and the
    // intensity it stays filler, so only the intensity is worth checking.
    o.extra = 84;
    std::string b = win2test::ObjectRecord(o);
    win2test::PutFloat(b, 748, 1);
    win2test::PutDouble(b, 760, intensity, true);
    return b;
}

} // namespace

TEST_F(Win2File, SkyPresetsWriteEachSkyWithItsOwnSunAndExtras)
{
    std::string sky(376, '\0');
    std::memcpy(sky.data(), "Dawn", 4);
    Put("C3dBaseSky", 1, sky);
    // Same length as the name before, so it replaces it completely and the zeros after it still
    // end it.
    std::memcpy(sky.data(), "Dusk", 4);
    Put("C3dBaseSky", 2, sky);
    // Extras belong to a sky by number. Sky 2 gets a sun, a preview and a description, and sky 1
    // gets none of them.
    Put("C3dSunLight", 2, SunRecord(7.5));
    Put("skyprevcimage", 2, std::string(40, '\7'));
    Put("CPresetDescr", 2, std::string(321, 'd'));
    auto target = Open("skies.res");
    ASSERT_TRUE(target->IsValid());
    CWin2File reader(env.get(), 0, nullptr, 0);
    ASSERT_EQ(reader.ReadSkyPreset(*target), 0);
    // What the presets hold is read back with every request granted.
    const pool_failures::CSetUpScope checking;
    auto block = std::make_unique<CSubscriber>(CSuCreation(target.get(), 0));
    C3dSunLight defaults;
    defaults.SetDefaults();
    static_cast<void>(defaults.SetLightDefaults());
    // If the default intensity were 7.5 too, the loop could not tell the two suns apart.
    ASSERT_NE(defaults.m_Intensity, 7.5);
    for (int32_t id : {1, 2}) {
        SCOPED_TRACE(id);
        std::unique_ptr<C3dSky> read(C3dSky::CreateDefault());
        ASSERT_EQ(read->ReadResource(target.get(), *block, id), 0);
        EXPECT_STREQ(read->Name(), id == 1 ? "Dawn" : "Dusk");
        C3dSunLight sun;
        ASSERT_EQ(sun.ReadResource(target.get(), *block, id), 0);
        // The sky without a sun of its own gets the defaults, not the other entry's sun.
        EXPECT_DOUBLE_EQ(sun.m_Intensity, id == 2 ? 7.5 : defaults.m_Intensity);
    }
    EXPECT_TRUE(target->IsInEntry(CResRef("skyprevcimage", 2)));
    EXPECT_TRUE(target->IsInEntry(CResRef("CPresetDescr", 2)));
    EXPECT_FALSE(target->IsInEntry(CResRef("skyprevcimage", 1)));
}

TEST_F(Win2File, MaterialPresetsSkipUnreadableMaterials)
{
    SMaterial m;
    m.name = "Moss";
    Put("C3dBaseMaterial", 4, win2test::MaterialRecord(m));
    // Far too short for a material, so record 5 cannot be read. The run still succeeds and leaves
    // that one out of the target.
    m.size = 100;
    Put("C3dBaseMaterial", 5, win2test::MaterialRecord(m));
    Put("matprevcimage", 4, std::string(40, '\7'));
    // One byte less than the 321 of the description that the sky preset test sees copied.
    Put("CPresetDescr", 4, std::string(320, 'd'));
    auto target = Open("materials.res");
    CWin2File reader(env.get(), 0, nullptr, 0);
    ASSERT_EQ(reader.ReadMaterialPreset(*target), 0);
    // What the presets hold is read back with every request granted.
    const pool_failures::CSetUpScope checking;
    auto block = std::make_unique<CSubscriber>(CSuCreation(target.get(), 0));
    std::unique_ptr<C3dMaterial> read(C3dMaterial::CreateDefault());
    ASSERT_EQ(read->ReadResource(target.get(), *block, 4), 0);
    EXPECT_STREQ(read->Name(), "Moss");
    EXPECT_FALSE(target->IsInEntry(CResRef("C3dBaseMaterial", 5)));
    EXPECT_TRUE(target->IsInEntry(CResRef("matprevcimage", 4)));
    // A description of another size than the record is not copied.
    EXPECT_FALSE(target->IsInEntry(CResRef("CPresetDescr", 4)));
}

namespace {

// The numbers of the root object lists env holds.
std::vector<int32_t> RootLists(CResourceEnv& env)
{
    std::vector<int32_t> numbers;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // A file without such a table, or one whose table cannot be held, counts as having no lists.
    // The entries are read between Hold and Release only.
    if (!env.GetResTypeTable("C3dRootObjList", table, linkIds) || !table->Hold())
        return numbers;
    for (uint32_t i = 0; i < table->Count(); ++i)
        numbers.push_back(table->Entries()[i].Identity());
    static_cast<void>(table->Release());
    return numbers;
}

} // namespace

TEST_F(Win2File, ObjectPresetsWriteTheFirstChildOfTheirGroupStandingOnTheGround)
{
    // The two members lie 8 apart in x and 2 apart in y, off the ground and off the centre. The
    // preset may move the pair as a whole, but these distances have to survive.
    SObject cube = Named("cube");
    cube.offset.m[9] = 4;
    cube.offset.m[10] = 1;
    SObject sphere = Named("sphere");
    sphere.offset.m[9] = -4;
    sphere.offset.m[10] = 3;
    Put("C3dCube", 10, win2test::ObjectRecord(cube));
    Put("C3dSphere", 11, win2test::ObjectRecord(sphere));
    Put("C3dGroupType", 3,
        win2test::GroupRecord(
            Named("pair"), {{kObjectClass, kClassCube, 10}, {kObjectClass, kClassSphere, 11}}));
    // The preset record is itself a group, named "root", that merely wraps group 3. What gets
    // written is its child, so the target must show "pair" and no "root".
    Put("objpreset", 7, win2test::GroupRecord(Named("root"), {{kObjectClass, kClassGroupTag, 3}}));
    Put("objprevcimage", 7, std::string(40, '\7'));
    Put("objpresetdesc", 7, std::string(321, 'd'));
    // A preset whose group finds no member is skipped.
    Put("objpreset", 8, win2test::GroupRecord(Named("lost"), {{kObjectClass, kClassCube, 99}}));
    auto target = Open("objects.res");
    ASSERT_TRUE(target->IsValid());
    CWin2File reader(env.get(), 0, &Scene(), 0);
    ASSERT_EQ(reader.ReadObjectPreset(*target), 0);
    // The objects were built in the scene given to the reader and have to be gone afterwards. That
    // also leaves it empty for reading the result back below.
    EXPECT_EQ(Scene().Count(), 0u);

    const std::vector<int32_t> lists = RootLists(*target);
    // One list for two presets, as the second was skipped. Its number is taken from the target
    // rather than assumed to be 7, and the preview and description must be stored under that same
    // number.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(target->IsInEntry(CResRef("objprevcimage", lists[0])));
    EXPECT_TRUE(target->IsInEntry(CResRef("objpresetdesc", lists[0])));
    ASSERT_EQ(Scene().ReadObjectList(target.get(), lists[0], false), 0);
    C3dObject* group = nullptr;
    for (C3dObject* object : Objects())
        if (object->IsGroup())
            group = object;
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->Name(), "pair");
    EXPECT_EQ(group->Parent(), nullptr);
    ASSERT_EQ(group->ChildCount(), 2u);
    // The group stands on the ground plane: its position is half its height above it (the root
    // group's box has one more pad than this one's).
    const C3dBox& box = group->WorldBounds();
    const C3dVector position = group->Placement().OffsetTranslation();
    // The centres alone are 2 apart in y, so a lower box would mean that it does not cover both
    // members and the position check below would prove little.
    EXPECT_GT(box.max.y - box.min.y, 2.0);
    EXPECT_DOUBLE_EQ(position.x, 0);
    EXPECT_NEAR(position.y, (box.max.y - box.min.y) / 2, 1e-4);
    EXPECT_DOUBLE_EQ(position.z, 0);
    // The members keep their places relative to each other.
    C3dVector a;
    C3dVector b;
    group->ChildAt(0)->WorldPosition(a);
    group->ChildAt(1)->WorldPosition(b);
    EXPECT_NEAR(std::abs(a.x - b.x), 8, 1e-9);
    EXPECT_NEAR(std::abs(a.y - b.y), 2, 1e-9);
}

TEST_F(Win2File, ObjectPresetsNeedAReceivingSystemAndRefuseGroupsNamingEachOther)
{
    auto target = Open("objects.res");
    {
        CWin2File reader(env.get(), 0, &Scene(), 0);
        // With no presets in the file there is nothing to do, and that counts as success.
        EXPECT_EQ(reader.ReadObjectPreset(*target), 0);
    }
    Put("objpreset", 7, win2test::GroupRecord(Named("root"), {{kObjectClass, kClassGroupTag, 3}}));
    Put("C3dGroupType", 3, win2test::GroupRecord(Named("a"), {{kObjectClass, kClassGroupTag, 4}}));
    Put("C3dGroupType", 4, win2test::GroupRecord(Named("b"), {{kObjectClass, kClassGroupTag, 3}}));
    {
        CWin2File reader(env.get(), 0, nullptr, 0);
        // Building a preset needs a scene to put the objects into, so now that there is a preset a
        // reader without one is refused.
        EXPECT_EQ(reader.ReadObjectPreset(*target), kErrParam);
    }
    CWin2File reader(env.get(), 0, &Scene(), 0);
    EXPECT_EQ(reader.ReadObjectPreset(*target), kErrInvalidFormat);
    // Each group was read once.
    EXPECT_EQ(Objects().size(), 3u);
    EXPECT_TRUE(RootLists(*target).empty());
}
