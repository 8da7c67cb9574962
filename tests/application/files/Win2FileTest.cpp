#include "application/files/Win2File.h"

#include "application/objects/primitives/3dTorus.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editing/UndoFixtures.h"
#include "tests/application/files/Win2Bytes.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using win2test::SMember;
using win2test::SObject;

namespace {

constexpr uint32_t kObjectClass = FourCharCode("3dob");

C34Matrix Numbered(double base)
{
    C34Matrix m;
    for (int i = 0; i < 12; ++i)
        m.m[i] = base + 0.125 * i;
    return m;
}

SObject Named(const std::string& name)
{
    SObject o;
    o.name = name;
    o.offset = C34Matrix();
    return o;
}

} // namespace

class Win2File : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("scene.qvc");
        ASSERT_TRUE(env->IsValid());
        document = std::make_unique<TestUndoDocument>();
    }
    void TearDown() override
    {
        static_cast<void>(document->Scene().RemoveAll(true, false));
        document.reset();
        env.reset();
        ResourceEnvTest::TearDown();
    }

    void Put(const char* type, int32_t id, const std::string& bytes)
    {
        ASSERT_EQ(Store(env.get(), CResRef(type, id), bytes), 0);
    }
    // A sky resource, so that a scene read gets past its sky step.
    void PutSky() { Put("C3dBaseSky", 1, std::string(376, '\0')); }

    int32_t ReadScene()
    {
        CWin2File reader(env.get(), 0, &Scene(), 0);
        return reader.ReadScene();
    }
    C3dBaseSys& Scene() { return document->Scene(); }
    std::vector<C3dObject*> Objects()
    {
        std::vector<C3dObject*> out;
        for (uint32_t i = 0; i < Scene().Count(); ++i) {
            C3dBase* element = nullptr;
            EXPECT_EQ(Scene().ObjectAt(i, element), 0);
            out.push_back(dynamic_cast<C3dObject*>(element));
        }
        return out;
    }
    C3dObject* ById(uint32_t kind, int32_t id)
    {
        C3dBase* found = nullptr;
        return Scene().FindById(C3dBase::kFamObject, kind, id, found) == 0 ? dynamic_cast<C3dObject*>(found)
                                                                           : nullptr;
    }

    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<TestUndoDocument> document;
};

TEST_F(Win2File, CubeRecordGivesOneCubeWithItsNameFlagsMatricesAndFamily)
{
    SObject o;
    o.name = "Block";
    o.flags1 = 0x00000011;
    o.flags2 = 0x00C00001;
    o.own = Numbered(1);
    o.offset = Numbered(-7);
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
    EXPECT_EQ(cube->Flags() & ~C3dObject::kFrameBoxStale & ~C3dObject::kWorldBoxStale, 0x08000051u);
    EXPECT_EQ(cube->Flags2() & ~C3dObject::kNotified, 0x00C00001u & ~C3dObject::kNotified);
    EXPECT_EQ(cube->Placement().OwnMatrix(), Numbered(1));
    EXPECT_EQ(cube->Placement().OffsetMatrix(), Numbered(-7));
    EXPECT_EQ(cube->Family(), 0x01020304);
    EXPECT_NE(cube->Material(), nullptr);
}

TEST_F(Win2File, LittleEndianFieldsReadTheSameWhateverTheBytesAroundThem)
{
    for (char filler : {char(0), char(0xFF), char(0x3C)}) {
        SCOPED_TRACE(int(filler));
        SObject o;
        o.filler = filler;
        o.own = Numbered(3);
        o.offset = Numbered(0.5);
        o.family = -2;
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
    o.extra = 15;
    const std::vector<SCase> cases = {
        {"object of 747 bytes", "C3dCube", cube.substr(0, 747)},
        {"torus without its radii", "C3dTorusType", win2test::ObjectRecord(o)},
        {"group without its count", "C3dGroupType", cube},
        {"empty record", "C3dPlane", std::string()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        env = Open(std::string(c.name) + ".qvc");
        Put(c.type, 1, c.record);
        PutSky();
        EXPECT_EQ(ReadScene(), kErrInvalidFormat);
        static_cast<void>(Scene().RemoveAll(true, false));
    }
}

TEST_F(Win2File, GroupMemberCountsFrom1To500AreRead)
{
    struct SCase {
        uint32_t members;
        int64_t stored;
        int32_t expected;
    };
    for (const SCase& c : {SCase {500, -1, 0}, SCase {0, -1, kErrInvalidFormat},
             SCase {501, -1, kErrInvalidFormat}, SCase {2, 3, kErrInvalidFormat}}) {
        SCOPED_TRACE(c.members);
        env = Open("group" + std::to_string(c.members) + ".qvc");
        std::vector<SMember> members;
        for (uint32_t i = 0; i < c.members; ++i) {
            members.push_back({kObjectClass, kClassCube, int32_t(100 + i)});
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
        static_cast<void>(Scene().RemoveAll(true, false));
    }
}

TEST_F(Win2File, GroupsListedBeforeTheirMemberGroupsResolveInFurtherPasses)
{
    SObject cube = Named("cube");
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

TEST_F(Win2File, GroupsThatAreMembersOfEachOtherAreRefused)
{
    Put("C3dGroupType", 1, win2test::GroupRecord(Named("a"), {{kObjectClass, kClassGroupTag, 2}}));
    Put("C3dGroupType", 2, win2test::GroupRecord(Named("b"), {{kObjectClass, kClassGroupTag, 1}}));
    PutSky();
    EXPECT_EQ(ReadScene(), kErrInvalidFormat);
}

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
    C3dBase* terrain = SceneFactoryFor(C3dBase::kFamObject, kClassSymmetric)();
    ASSERT_NE(terrain, nullptr);
    terrain->SetResourceId(5);
    ASSERT_EQ(Scene().Register(terrain), 0);
    Put("C3dGroupType", 1, win2test::GroupRecord(Named("land"), {{kObjectClass, kClassHeightField, 5}}));
    PutSky();
    ASSERT_EQ(ReadScene(), 0);
    EXPECT_EQ(static_cast<C3dObject*>(terrain)->Parent(), ById(kClassGroupTag, 1));
}

TEST_F(Win2File, FileWithoutSkyAnswers6AfterItsObjects)
{
    Put("C3dCube", 1, win2test::ObjectRecord(Named("cube")));
    Put("C3dSphere", 2, win2test::ObjectRecord(Named("ball")));
    EXPECT_EQ(ReadScene(), kErrNotFound);
    EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(Win2File, TorusTakesItsRadii)
{
    SObject o = Named("ring");
    o.extra = 16;
    std::string record = win2test::ObjectRecord(o);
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
        static_cast<void>(Scene().RemoveAll(true, false));
    }
}

TEST_F(Win2File, ReadObjectMakesNothingForCodesWithoutAClassAndNeedsADocumentWithoutSlot)
{
    auto block = Block(win2test::ObjectRecord(Named("cube")));
    CWin2File reader(env.get(), 0, nullptr, 0);
    for (uint32_t code : {12u, 13u, 14u, 15u, 16u, 25u, 31u}) {
        C3dObject* made = reinterpret_cast<C3dObject*>(1);
        EXPECT_EQ(reader.ReadObject(*block, code, 1, &made), 0) << code;
        EXPECT_EQ(made, nullptr);
    }
    C3dObject* made = nullptr;
    ASSERT_EQ(reader.ReadObject(*block, CWin2File::kTypeCube, 4, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ResourceId(), 4);
    DisposeSceneObject(made);

    document.reset();
    C3dBaseSys local(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    CWin2File withoutDocument(env.get(), 0, &local, 0);
    EXPECT_EQ(withoutDocument.ReadObject(*block, CWin2File::kTypeCube, 4, nullptr), kErrMemory);
    EXPECT_EQ(local.Count(), 1u);
    static_cast<void>(local.RemoveAll(true, false));
    document = std::make_unique<TestUndoDocument>();
}

TEST(Win2FileNames, IsQvcFileTakesTheExtensionInAnyCaseAndOnlyLast)
{
    struct SCase {
        const char* path;
        uint8_t expected;
    };
    for (const SCase& c : {SCase {"/tmp/scene.qvc", 1}, SCase {"/tmp/SCENE.QVC", 1}, SCase {"/tmp/a.QvC", 1},
             SCase {"/tmp/scene.qvc.bak", 0}, SCase {"/tmp/scene.qv", 0}, SCase {"/tmp/qvc", 0},
             SCase {"/tmp/sceneqvc", 0}}) {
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
    EXPECT_EQ(CWin2File::TypeName(32), nullptr);
    EXPECT_EQ(CWin2File::TypeCodeFor(kObjectClass, kClassTorus), 6);
    EXPECT_EQ(CWin2File::TypeCodeFor(kObjectClass, kClassGroupTag), 24);
    EXPECT_EQ(CWin2File::TypeCodeFor(kObjectClass, kClassSymmetric), -1);
    EXPECT_EQ(CWin2File::TypeCodeFor(FourCharCode("3dlt"), kClassCube), -1);
}

TEST(Win2FileNames, RecordNameStopsAtItsTerminatorOrTheField)
{
    std::string bytes(200, 'x');
    char name[256];
    ReadRecordName(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, sizeof name);
    EXPECT_EQ(std::string(name), std::string(136, 'x'));
    bytes[3] = 0;
    ReadRecordName(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, sizeof name);
    EXPECT_STREQ(name, "xxx");
    ReadRecordName(reinterpret_cast<const uint8_t*>(bytes.data()), 100, name, sizeof name);
    EXPECT_STREQ(name, "");
}
