#include "application/files/imio/ImIO.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostPictureCallbacks.h"
#include "application/plugins/ImLinkTypeListPopup.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/QVPlugin.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/3dStarField.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"
#include "tests/application/plugins/HostCallbacksFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using DocFn = int32_t (*)(void*);
using DocObjFn = int32_t (*)(void*, void*);
using DocObjOutFn = int32_t (*)(void*, void*, int32_t*);
using FindFn = int32_t (*)(void*, const char*, void**);

} // namespace

TEST(HostCallbackBlock, LeavesTheUnsetRangesNullAndFillsTheGroups)
{
    QVHostCallbacks block;
    std::memset(&block, 0xff, sizeof block);
    FillHostCallbacks(block);
    const int32_t unset[][2]
        = {{1, 1}, {7, 16}, {19, 28}, {40, 59}, {62, 71}, {74, 83}, {86, 95}, {98, 107}, {124, 139},
            {152, 171}, {181, 200}, {214, 226}, {230, 249}, {257, 276}, {283, 302}, {308, 327}, {335, 411}};
    for (const auto& range : unset)
        for (int32_t n = range[0]; n <= range[1]; ++n)
            EXPECT_EQ(block.slot[n], nullptr) << "slot " << n;
    const int32_t set[][2]
        = {{0, 0}, {2, 6}, {17, 18}, {29, 39}, {60, 61}, {72, 73}, {84, 85}, {96, 97}, {108, 123}, {140, 151},
            {172, 180}, {201, 213}, {227, 229}, {250, 256}, {277, 282}, {303, 307}, {328, 334}};
    for (const auto& range : set)
        for (int32_t n = range[0]; n <= range[1]; ++n)
            EXPECT_NE(block.slot[n], nullptr) << "slot " << n;
    EXPECT_EQ(block.slot[QV_SLOT_PROGRESS], reinterpret_cast<QVHostCallback>(&DefaultProgressCallback));
}

TEST(HostCallbackBlock, VersionMemoryAndFormatsWorkWithoutADocument)
{
    QVHostCallbacks block;
    FillHostCallbacks(block);
    int32_t v[4] = {};
    EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t*, int32_t*, int32_t*, int32_t*)>(block.slot[2])(
                  &v[0], nullptr, &v[2], &v[3]),
        0);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 12);
    EXPECT_EQ(v[3], 35);

    const auto allocate = reinterpret_cast<int32_t (*)(void**, int32_t)>(block.slot[17]);
    const auto release = reinterpret_cast<int32_t (*)(void*)>(block.slot[18]);
    void* memory = nullptr;
    ASSERT_EQ(allocate(&memory, 0), 0);
    EXPECT_EQ(memory, CMemPool::kAllOnes);
    EXPECT_EQ(release(memory), 0);
    ASSERT_EQ(allocate(&memory, 64), 0);
    EXPECT_EQ(std::memcmp(memory, std::string(64, '\0').data(), 64), 0);
    EXPECT_EQ(release(memory), 0);
    EXPECT_EQ(allocate(nullptr, 8), QV_RESULT_NULL_POINTER);

    // A format slot works on another thread; a document slot answers there as without a document.
    int32_t count = -1;
    void* document = &count;
    std::thread([&] {
        EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t*)>(block.slot[307])(&count), 0);
        EXPECT_EQ(reinterpret_cast<void* (*)()>(block.slot[0])(), nullptr);
        int32_t objects = 0;
        EXPECT_EQ(reinterpret_cast<int32_t (*)(void*, int32_t*)>(block.slot[29])(document, &objects),
            QV_RESULT_STATUS);
        // The interface is not shown from here.
        char label[QV_NAME_SIZE] = "label";
        char extension[QV_FORMAT_EXTENSION_SIZE] = {};
        int32_t option = 0;
        EXPECT_EQ(
            reinterpret_cast<int32_t (*)(char*, char*, int32_t*)>(block.slot[205])(label, extension, &option),
            QV_RESULT_STATUS);
    }).join();
    EXPECT_EQ(count, 0);
    QVFormatItem item;
    EXPECT_EQ(reinterpret_cast<int32_t (*)(QVFormatItem*, int32_t)>(block.slot[306])(&item, 0),
        QV_RESULT_NOT_FOUND);
    EXPECT_EQ(reinterpret_cast<int32_t (*)()>(block.slot[201])(), QV_RESULT_CANCELLED);
}

TEST(HostCallbackBlock, TextsOutAreWrittenWholeOrNotAtAll)
{
    char out[QV_TEXT_SIZE];
    std::memset(out, 'x', sizeof out);
    const std::string longPath(260, 'a');
    EXPECT_EQ(hostcb::CopyText(longPath.c_str(), out, sizeof out), QV_RESULT_FAILED);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(out[sizeof out - 1], 'x');
    EXPECT_EQ(hostcb::CopyText(longPath.substr(1).c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), longPath.substr(1));

    QVHostCallbacks block;
    FillHostCallbacks(block);
    char folder[QV_TEXT_SIZE] = {};
    EXPECT_EQ(reinterpret_cast<int32_t (*)(char*)>(block.slot[4])(folder), 0);
    EXPECT_STREQ(folder, "data/");
    EXPECT_EQ(reinterpret_cast<int32_t (*)(char*)>(block.slot[6])(folder), 0);
    EXPECT_STREQ(folder, "plugins/data/");
    EXPECT_EQ(reinterpret_cast<int32_t (*)(char*)>(block.slot[3])(nullptr), QV_RESULT_NULL_POINTER);
}

// The folders a plug-in is told are those the program loads plug-ins from.
TEST(HostCallbackBlock, ThePluginFoldersAreTheFolderThePluginsAreLoadedFrom)
{
    QVHostCallbacks block;
    FillHostCallbacks(block);
    const auto folderOf = [&](int32_t slot) {
        char folder[QV_TEXT_SIZE] = {};
        EXPECT_EQ(reinterpret_cast<int32_t (*)(char*)>(block.slot[slot])(folder), 0);
        return std::string(folder);
    };
    CDocWindow::SetPluginFolder("/tmp/elsewhere/");
    EXPECT_EQ(folderOf(5), "/tmp/elsewhere/");
    EXPECT_EQ(folderOf(6), "/tmp/elsewhere/data/");
    EXPECT_EQ(folderOf(5), CDocWindow::PluginFolder());
    CDocWindow::SetPluginFolder(nullptr);
    EXPECT_EQ(folderOf(5), "plugins/");
    EXPECT_EQ(folderOf(5), CDocWindow::PluginFolder());
}

TEST_F(HostCallbacksTest, FindsObjectsByNameKindAndIndex)
{
    EXPECT_EQ(Call<void* (*)()>(0)(), window);
    void* sphere = nullptr;
    ASSERT_EQ(Create("sphr", sphere, "Camera"), 0);
    void* found = nullptr;
    ASSERT_EQ(Call<FindFn>(32)(window, "Camera", &found), 0);
    EXPECT_EQ(found, Doc().StandardCamera(0));
    ASSERT_EQ(Call<FindFn>(32)(window, "Director", &found), 0);
    EXPECT_EQ(found, Doc().StandardCamera(7));
    EXPECT_EQ(Call<FindFn>(32)(window, "nothing of that name", &found), QV_RESULT_NOT_FOUND);

    C3dObject* light = nullptr;
    ASSERT_EQ(window->MakeObject(&light, &C3dCubeLight::New, CDocWindow::kTemplateNever), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    int32_t kind = 0;
    ASSERT_EQ(Call<DocObjOutFn>(34)(window, light, &kind), 0);
    EXPECT_EQ(uint32_t(kind), FourCharCode("cubl"));
    ASSERT_EQ(Call<DocObjOutFn>(34)(window, Doc().StandardCamera(7), &kind), 0);
    EXPECT_EQ(kind, 1007);
    ASSERT_EQ(Call<DocObjOutFn>(34)(window, sphere, &kind), 0);
    EXPECT_EQ(uint32_t(kind), FourCharCode("sphr"));
    EXPECT_EQ(Call<DocObjOutFn>(34)(window, nullptr, &kind), QV_RESULT_NO_OBJECT);

    int32_t count = 0;
    ASSERT_EQ(Call<int32_t (*)(void*, int32_t*)>(29)(window, &count), 0);
    EXPECT_EQ(uint32_t(count), ObjectCount());
    const auto at = Call<int32_t (*)(void*, int32_t, void**)>(31);
    EXPECT_EQ(at(window, count, &found), QV_RESULT_INDEX_RANGE);
    ASSERT_EQ(at(window, count - 1, &found), 0);
    EXPECT_EQ(Call<DocObjFn>(35)(window, found), 0);

    // A handle that is no object of the document is refused without being read.
    int32_t notAnObject[64] = {};
    EXPECT_EQ(Call<DocObjFn>(35)(window, notAnObject), QV_RESULT_NOT_FOUND);
    EXPECT_EQ(Call<DocObjOutFn>(34)(window, notAnObject, &kind), QV_RESULT_STATUS);
    EXPECT_EQ(Call<DocObjFn>(177)(window, notAnObject), QV_RESULT_STATUS);
    EXPECT_EQ(Call<DocObjFn>(177)(nullptr, sphere), QV_RESULT_NO_DOCUMENT);
    EXPECT_EQ(Call<DocObjFn>(177)(notAnObject, sphere), QV_RESULT_NO_DOCUMENT);
}

TEST_F(HostCallbacksTest, CreatesAndDeletesObjects)
{
    const uint32_t before = ObjectCount();
    void* made = nullptr;
    EXPECT_EQ(Create("zzzz", made), kErrNotFound);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(ObjectCount(), before);

    C3dTriangleMesh* mesh = NewMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(std::string(mesh->Name()).rfind("Mesh ", 0), 0u) << mesh->Name();
    EXPECT_TRUE(mesh->IsSelected());
    EXPECT_EQ(mesh->Flags3() & 0x280, 0x280u);
    EXPECT_EQ(ImportListCount(), 1u);
    ASSERT_NE(mesh->Material(), nullptr);

    void* torus = nullptr;
    ASSERT_EQ(Create("toru", torus, "ring"), 0);
    EXPECT_STREQ(static_cast<C3dObject*>(torus)->Name(), "ring");
    void* second = nullptr;
    ASSERT_EQ(Create("toru", second, "ring"), 0);
    EXPECT_STRNE(static_cast<C3dObject*>(second)->Name(), "ring");
    EXPECT_EQ(ImportListCount(), 1u);

    EXPECT_EQ(Call<DocObjFn>(37)(window, Doc().StandardCamera(0)), 0);
    EXPECT_TRUE(InSystem(Doc().StandardCamera(0)));
    EXPECT_EQ(Call<DocObjFn>(37)(window, nullptr), kErrNotFound);
    EXPECT_EQ(Call<DocObjFn>(37)(window, torus), 0);
    EXPECT_FALSE(InSystem(static_cast<C3dBase*>(torus)));
    EXPECT_EQ(Call<DocObjFn>(37)(window, torus), QV_RESULT_NOT_FOUND);
    EXPECT_EQ(Call<int32_t (*)(void*, const char*)>(39)(window, mesh->Name()), 0);
    EXPECT_EQ(ObjectCount(), before + 1);
}

TEST_F(HostCallbacksTest, ListsAtMostFiveHundredImportedMeshes)
{
    for (uint32_t i = 0; i < kImportListLimit; ++i)
        ASSERT_NE(NewMesh("m"), nullptr);
    EXPECT_EQ(ImportListCount(), kImportListLimit);
    const uint32_t before = ObjectCount();
    ASSERT_NE(NewMesh("m"), nullptr);
    EXPECT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(ImportListCount(), kImportListLimit);
}

namespace {

using EndImportFn = int32_t (*)(void*, const char*, uint8_t, void**);

double LargestExtent(C3dTriangleMesh& mesh)
{
    double extent = 0;
    for (uint32_t i = 0; i < mesh.Vertices().count; ++i)
        for (uint32_t k = 0; k < mesh.Vertices().count; ++k)
            extent = std::max(extent, std::fabs(mesh.Vertices().entries[i].x - mesh.Vertices().entries[k].x));
    return extent;
}

} // namespace

TEST_F(HostCallbacksTest, EndImportDeletesEmptyMeshesScalesAndGroups)
{
    void* out = &block;
    EXPECT_EQ(Call<EndImportFn>(109)(window, "g", 1, &out), 0);
    EXPECT_EQ(out, &block);

    // One mesh of extent 20: scaled by 10 log10(20) / 20 and placed at (0, 3, 0).
    C3dTriangleMesh* empty = NewMesh();
    C3dTriangleMesh* big = Triangle(20);
    ASSERT_EQ(Call<EndImportFn>(109)(window, "g", 1, &out), 0);
    EXPECT_FALSE(InSystem(empty));
    EXPECT_EQ(out, big);
    EXPECT_NEAR(LargestExtent(*big), 10 * std::log10(20.0), 1e-6);
    C3dVector at;
    big->LinkPosition(at);
    ExpectNear(at, C3dVector {0, 3, 0});

    ASSERT_EQ(Call<DocFn>(108)(window), 0);
    C3dTriangleMesh* small = Triangle(8);
    ASSERT_EQ(Call<EndImportFn>(109)(window, "g", 1, &out), 0);
    EXPECT_NEAR(LargestExtent(*small), 8, 1e-6);

    ASSERT_EQ(Call<DocFn>(108)(window), 0);
    C3dTriangleMesh* a = Triangle(2);
    C3dTriangleMesh* b = Triangle(2, 5);
    ASSERT_EQ(Call<EndImportFn>(109)(window, "import", 0, &out), 0);
    auto* group = static_cast<C3dObject*>(out);
    ASSERT_TRUE(group->IsGroup());
    EXPECT_EQ(std::string(group->Name()).rfind("import", 0), 0u);
    EXPECT_EQ(group->Flags3() & 0x280, 0x280u);
    EXPECT_EQ(a->Parent(), group);
    EXPECT_EQ(b->Parent(), group);
}

TEST_F(HostCallbacksTest, BuildsMeshesFaceByFaceAndFromArrays)
{
    C3dTriangleMesh* mesh = NewMesh();
    const float p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    int32_t face = -1;
    ASSERT_EQ(AddTriangle(mesh, p[0], p[1], p[2], &face), 0);
    EXPECT_EQ(face, 0);
    ASSERT_EQ(AddTriangle(mesh, p[1], p[3], p[2], &face), 0);
    EXPECT_EQ(face, 1);
    EXPECT_EQ(mesh->Vertices().count, 4u);
    ASSERT_EQ(Call<DocObjFn>(111)(window, mesh), 0);

    // A normal facing away from the face is turned; an index past the faces is refused.
    const C3dVector facing = mesh->Faces().entries[0].normal;
    const float away[3] = {float(-facing.x * 2), float(-facing.y * 2), float(-facing.z * 2)};
    const auto normals
        = Call<int32_t (*)(void*, void*, int32_t, const float*, const float*, const float*)>(114);
    ASSERT_EQ(normals(window, mesh, 0, away, nullptr, nullptr), 0);
    const C3dTriangleMesh::STriangle& f = mesh->Faces().entries[0];
    EXPECT_EQ(f.cornerFlags[0] & C3dTriangleMesh::kCornerNoNormal, 0u);
    ExpectNear(mesh->Normals().entries[f.normals[0]], facing);
    EXPECT_EQ(normals(window, mesh, 2, away, nullptr, nullptr), QV_RESULT_INDEX_RANGE);
    float n[3] = {};
    float* corners[3] = {n, nullptr, n};
    ASSERT_EQ(Call<int32_t (*)(void*, void*, int32_t, float**, float**, float**)>(122)(
                  window, mesh, 0, &corners[0], &corners[1], &corners[2]),
        0);
    EXPECT_NE(corners[0], nullptr);
    EXPECT_EQ(corners[2], nullptr);

    // Arrays whose face names a vertex past the given ones leave the mesh as it was.
    const float vertices[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    QVFace faces[1] = {};
    faces[0].vertex[0] = 0;
    faces[0].vertex[1] = 1;
    faces[0].vertex[2] = 3;
    for (int k = 0; k < 3; ++k)
        faces[0].normal[k] = faces[0].textureCoordinate[k] = -1;
    QVMeshData data {};
    data.vertices = const_cast<float*>(&vertices[0][0]);
    data.vertexCount = 3;
    data.faces = faces;
    data.faceCount = 1;
    const auto arrays = Call<int32_t (*)(void*, void*, const QVMeshData*)>(110);
    EXPECT_EQ(arrays(window, mesh, &data), QV_RESULT_INDEX_RANGE);
    EXPECT_EQ(mesh->Vertices().count, 4u);
    EXPECT_EQ(mesh->Faces().count, 2u);
    faces[0].vertex[2] = 2;
    faces[0].normal[1] = 0;
    EXPECT_EQ(arrays(window, mesh, &data), QV_RESULT_INDEX_RANGE);
    faces[0].normal[1] = -1;
    ASSERT_EQ(arrays(window, mesh, &data), 0);
    EXPECT_EQ(mesh->Vertices().count, 3u);
    EXPECT_EQ(mesh->Faces().count, 1u);
    EXPECT_EQ(mesh->Faces().entries[0].cornerFlags[0] & C3dTriangleMesh::kCornerNoNormal,
        C3dTriangleMesh::kCornerNoNormal);
    EXPECT_EQ(arrays(window, mesh, nullptr), QV_RESULT_NULL_POINTER);
    void* sphere = nullptr;
    ASSERT_EQ(Create("sphr", sphere), 0);
    EXPECT_EQ(arrays(window, sphere, &data), QV_RESULT_STATUS);
}

TEST_F(HostCallbacksTest, MaterialValuesByTheTable)
{
    C3dTriangleMesh* mesh = NewMesh();
    const auto set = Call<int32_t (*)(void*, void*, int32_t, int32_t)>(60);
    const auto get = Call<int32_t (*)(void*, void*, int32_t, int32_t*)>(61);
    struct SCase {
        int32_t which;
        int32_t value;
        int32_t back;
    };
    for (const SCase& c :
        std::vector<SCase> {{17, 0, 0}, {17, 5, 1}, {2, 0x00336699, 0x00336699}, {4, 0x00ff0000, 0x00ff0000},
            {1, 255, 255}, {16, 51, 51}, {9, 150, 150}, {11, 102, 102}, {19, 0, 0}}) {
        ASSERT_EQ(set(window, mesh, c.which, c.value), 0) << c.which;
        int32_t out = -1;
        ASSERT_EQ(get(window, mesh, c.which, &out), 0) << c.which;
        EXPECT_EQ(out, c.back) << c.which;
    }
    EXPECT_FLOAT_EQ(mesh->Material()->Refraction(), 1.5f);
    ASSERT_EQ(set(window, mesh, 17, 0), 0);
    EXPECT_NE(mesh->Material()->Flags() & 0x80, 0u);
    int32_t untouched = 77;
    EXPECT_EQ(set(window, mesh, 99, 1), 0);
    EXPECT_EQ(get(window, mesh, 99, &untouched), 0);
    EXPECT_EQ(untouched, 77);
    EXPECT_EQ(get(window, mesh, 2, nullptr), QV_RESULT_NULL_POINTER);
}

TEST_F(HostCallbacksTest, AttributesByTheirSelectors)
{
    void* cube = nullptr;
    ASSERT_EQ(Create("cube", cube), 0);
    auto* object = static_cast<C3dObject*>(cube);
    const auto set = Call<int32_t (*)(void*, void*, int32_t, const void*)>(96);
    const auto get = Call<int32_t (*)(void*, void*, int32_t, void*)>(97);
    float matrix[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 2, 3};
    const C34Matrix own = object->Placement().OwnMatrix();
    EXPECT_EQ(set(window, cube, 5, matrix), 0);
    EXPECT_EQ(object->Placement().OwnMatrix(), own);
    object->SetPendingChanges(0);
    ASSERT_EQ(set(window, cube, 0, matrix), 0);
    EXPECT_EQ(object->PendingChanges() & 0x7c, 0x7cu);
    float back[13] = {};
    ASSERT_EQ(get(window, cube, 0, back), 0);
    EXPECT_EQ(std::memcmp(back, matrix, sizeof matrix), 0);
    EXPECT_EQ(get(window, cube, 16, back), QV_RESULT_NULL_POINTER);
    EXPECT_EQ(get(window, cube, 0, nullptr), QV_RESULT_STATUS);

    uint32_t word = 0x12345;
    ASSERT_EQ(set(window, cube, 10, &word), 0);
    EXPECT_EQ(object->Flags3(), 0x12345u);

    QVMaterialValues values {};
    ASSERT_EQ(get(window, cube, 27, &values), 0);
    values.value[16] = 1.25f;
    values.value[5] = 0.5f;
    ASSERT_EQ(set(window, cube, 27, &values), 0);
    EXPECT_FLOAT_EQ(object->Material()->Refraction(), 1.25f);
    EXPECT_FLOAT_EQ(object->Material()->ColorComponent(C3dMaterial::kDiffuseColor).a[0], 0.5f);
}

TEST_F(HostCallbacksTest, TerrainGridAndElevations)
{
    void* made = nullptr;
    ASSERT_EQ(Create("hfld", made), 0);
    auto* terrain = static_cast<C3dHeightField*>(made);
    const auto setSize = Call<int32_t (*)(void*, void*, int32_t, uint8_t)>(173);
    EXPECT_EQ(setSize(window, terrain, 100, 0), QV_RESULT_BAD_SIZE);
    ASSERT_EQ(setSize(window, terrain, 16, 0), 0);
    int32_t n = 0;
    ASSERT_EQ(Call<DocObjOutFn>(172)(window, terrain, &n), 0);
    EXPECT_EQ(n, 16);

    std::vector<uint16_t> values(256);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(i * 100);
    ASSERT_EQ(Call<int32_t (*)(void*, void*, const uint16_t*)>(175)(window, terrain, values.data()), 0);
    std::vector<uint16_t> read(257, 0xabcd);
    uint16_t* buffer = read.data();
    ASSERT_EQ(Call<int32_t (*)(void*, void*, uint16_t**)>(174)(window, terrain, &buffer), 0);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), read.begin()));
    EXPECT_EQ(read[256], 0xabcd);
    uint16_t one = 0;
    ASSERT_EQ(
        Call<int32_t (*)(void*, void*, int32_t, int32_t, uint16_t*)>(176)(window, terrain, 99, 1, &one), 0);
    EXPECT_EQ(one, values[16 + 15]);

    uint16_t* locked = nullptr;
    ASSERT_EQ(Call<int32_t (*)(void*, void*, uint16_t**)>(178)(window, terrain, &locked), 0);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked[3], values[3]);
    EXPECT_EQ(Call<DocObjFn>(179)(window, terrain), 0);
    EXPECT_EQ(Call<DocObjFn>(179)(window, terrain), QV_RESULT_STATUS);

    ASSERT_EQ(setSize(window, terrain, 256, 2), 0);
    EXPECT_EQ(terrain->GridSize(), 256);
    void* cube = nullptr;
    ASSERT_EQ(Create("cube", cube), 0);
    EXPECT_EQ(Call<DocObjFn>(177)(window, cube), QV_RESULT_STATUS);
    EXPECT_EQ(Call<DocObjFn>(177)(window, terrain), 0);
}

TEST_F(HostCallbacksTest, KeysFollowAutomaticKeyFraming)
{
    void* cube = nullptr;
    ASSERT_EQ(Create("cube", cube), 0);
    auto* object = static_cast<C3dObject*>(cube);
    const auto key = Call<int32_t (*)(void*, void*, int32_t, float)>(252);
    Doc().Clock().SetAutoKey(false);
    EXPECT_EQ(key(window, cube, -1, 1.0f), 0);
    EXPECT_EQ(object->TimelineKeyCount(C3dObject::kTrackLocation), 0u);
    Doc().Clock().SetAutoKey(true);
    ASSERT_EQ(key(window, cube, C3dObject::kTrackLocation, 1.0f), 0);
    EXPECT_EQ(object->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
    EXPECT_EQ(key(window, cube, C3dObject::kTrackLocation, 1.0f), QV_RESULT_NOTHING_DONE);
}

TEST_F(HostCallbacksTest, SelectionAndGroups)
{
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(Create("cube", a), 0);
    ASSERT_EQ(Create("sphr", b), 0);
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(Call<DocObjFn>(278)(window, a), QV_RESULT_FAILED);
    ASSERT_EQ(Call<DocObjFn>(277)(window, a), 0);
    void* group = &block;
    ASSERT_EQ(Call<int32_t (*)(void*, const char*, void**)>(279)(window, "one", &group), 0);
    EXPECT_EQ(group, nullptr);
    void* list[2] = {a, b};
    ASSERT_EQ(Call<int32_t (*)(void*, void* const*, int32_t, const char*, void**)>(280)(
                  window, list, 2, "pair", &group),
        0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(std::string(static_cast<C3dObject*>(group)->Name()).rfind("pair", 0), 0u);
    EXPECT_EQ(static_cast<C3dObject*>(group)->Flags3() & 0x280, 0x280u);
    void* groups[1] = {group};
    ASSERT_EQ(Call<int32_t (*)(void*, void* const*, int32_t)>(282)(window, groups, 1), 0);
    EXPECT_EQ(static_cast<C3dObject*>(a)->Parent(), nullptr);
}

TEST_F(HostCallbacksTest, RemoveDefaultGroundTakesALonePlaneOnly)
{
    // A new document holds its cameras, the sun and one plane.
    const auto ground = Call<int32_t (*)(void*, int32_t*)>(331);
    void* plane = nullptr;
    ASSERT_EQ(Call<FindFn>(32)(window, "Plane 1", &plane), 0);
    int32_t suns = -1;
    ASSERT_EQ(ground(window, &suns), 0);
    EXPECT_FALSE(InSystem(static_cast<C3dBase*>(plane)));
    EXPECT_EQ(suns, 1);

    void* sphere = nullptr;
    ASSERT_EQ(Create("plne", plane), 0);
    ASSERT_EQ(Create("sphr", sphere), 0);
    ASSERT_EQ(ground(window, &suns), 0);
    EXPECT_TRUE(InSystem(static_cast<C3dBase*>(plane)));
    EXPECT_TRUE(InSystem(static_cast<C3dBase*>(sphere)));
}

TEST_F(HostCallbacksTest, StarsAreAddedAndKeptWhenTheFieldCannotGrow)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    const auto del = Call<DocFn>(332);
    const auto add = Call<int32_t (*)(void*, const QVStar*, int32_t)>(333);
    const auto finish = Call<DocFn>(334);
    ASSERT_EQ(del(window), 0);
    EXPECT_EQ(finish(window), QV_RESULT_STATUS);
    QVStar stars[2] = {};
    stars[0].first[1] = 1;
    stars[0].last[0] = 2;
    stars[0].last[1] = 0.99f;
    stars[0].last[2] = 0.999f;
    stars[0].flag4 = 1;
    stars[1] = stars[0];
    stars[1].flag2 = 1;
    ASSERT_EQ(add(window, stars, 2), 0);
    ASSERT_NE(sky->StarField(), nullptr);
    ASSERT_EQ(sky->StarField()->Count(), 2u);
    EXPECT_EQ((*sky->StarField())[1].kind, C3dStar::kStar | C3dStar::kComet);
    EXPECT_EQ(add(window, stars, 0), QV_RESULT_NULL_LAST);
    EXPECT_EQ(add(window, nullptr, 1), QV_RESULT_NULL_POINTER);
    EXPECT_EQ(add(window, stars, INT32_MAX), QV_RESULT_MEMORY);
    ASSERT_NE(sky->StarField(), nullptr);
    EXPECT_EQ(sky->StarField()->Count(), 2u);
    ASSERT_EQ(finish(window), 0);
    EXPECT_EQ(sky->Flags() & 0x6, 0x6u);
    EXPECT_DOUBLE_EQ(sky->StarField()->SizeScale(), 1.0);
}

namespace {

using PictureFn = int32_t (*)(void*, QVPictureRecord*);
using NamedPictureFn = int32_t (*)(void*, const char*, QVPictureRecord*);

class HostPictureCallbacksTest : public HostCallbacksTest {
protected:
    void SetUp() override
    {
        HostCallbacksTest::SetUp();
        std::string pattern = px::TempFolder() + "/t55hostXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(scratch, error);
        HostCallbacksTest::TearDown();
    }

    QVPictureRecord NewPicture(const char* name, int32_t width, int32_t height)
    {
        QVPictureRecord record {};
        record.width = width;
        record.height = height;
        EXPECT_EQ(Call<NamedPictureFn>(141)(window, name, &record), 0);
        return record;
    }

    // The picture's pixels while locked, through LockPicture and UnlockPicture.
    std::vector<uint32_t> Pixels(QVPictureRecord& record)
    {
        EXPECT_EQ(Call<PictureFn>(144)(window, &record), 0);
        const auto* p = static_cast<const uint32_t*>(record.pixels);
        std::vector<uint32_t> out(p, p + size_t(record.width) * size_t(record.height));
        EXPECT_EQ(Call<PictureFn>(145)(window, &record), 0);
        EXPECT_EQ(record.pixels, nullptr);
        return out;
    }

    int32_t Save(QVPictureRecord& record, const char* extension, int32_t option, const std::string& path)
    {
        QVMapDescriptor map {};
        map.picture = record;
        std::snprintf(map.extension, sizeof map.extension, "%s", extension);
        map.saveOption = option;
        return Call<int32_t (*)(const QVMapDescriptor*, const char*)>(151)(&map, path.c_str());
    }

    std::string scratch;
};

} // namespace

TEST_F(HostPictureCallbacksTest, NewPicturesAreNumberedAfterTheListsTextureImages)
{
    NewPicture("Texture Image 1", 4, 4);
    NewPicture("Texture Image 2", 4, 4);
    QVPictureRecord record = NewPicture(nullptr, 8, 2);
    EXPECT_STREQ(record.name, "Texture Image 3");
    EXPECT_EQ(record.valid, 1);
    EXPECT_EQ(record.width, 8);
    QVPictureRecord again = NewPicture("Texture Image 3", 1, 1);
    EXPECT_EQ(again.picture, record.picture);
    QVPictureRecord bad {};
    EXPECT_EQ(Call<NamedPictureFn>(141)(window, "unsized", &bad), QV_RESULT_BAD_SIZE);
    EXPECT_EQ(Call<NamedPictureFn>(141)(window, nullptr, nullptr), QV_RESULT_NULL_LAST);

    ASSERT_EQ(Call<PictureFn>(142)(window, &record), 0);
    EXPECT_EQ(record.picture, nullptr);
    record.picture = again.picture;
    EXPECT_EQ(Call<PictureFn>(142)(window, &record), QV_RESULT_NOT_FOUND);
    EXPECT_EQ(Call<PictureFn>(144)(window, &record), QV_RESULT_STATUS);
}

TEST_F(HostPictureCallbacksTest, LoadsPicturesOpaqueWhenNoAlphaIsFound)
{
    QVPictureRecord clear = NewPicture("clear source", 5, 3);
    ASSERT_EQ(Call<PictureFn>(144)(window, &clear), 0);
    auto* p = static_cast<uint32_t*>(clear.pixels);
    for (int32_t i = 0; i < 15; ++i)
        p[i] = 0x00102030u + uint32_t(i);
    ASSERT_EQ(Call<PictureFn>(145)(window, &clear), 0);
    const std::string png = scratch + "/clear.png";
    ASSERT_EQ(Save(clear, ".png", 1, png), 0);

    const auto load = Call<NamedPictureFn>(140);
    QVPictureRecord loaded {};
    ASSERT_EQ(load(window, png.c_str(), &loaded), 0);
    EXPECT_STREQ(loaded.name, "clear");
    EXPECT_EQ(loaded.width, 5);
    EXPECT_EQ(loaded.height, 3);
    const std::vector<uint32_t> pixels = Pixels(loaded);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(pixels[size_t(i)], 0xff102030u + uint32_t(i)) << i;

    QVPictureRecord second {};
    ASSERT_EQ(load(window, (scratch + "/elsewhere/clear.bmp").c_str(), &second), 0);
    EXPECT_EQ(second.picture, loaded.picture);
    QVPictureRecord missing {};
    EXPECT_EQ(load(window, (scratch + "/none.png").c_str(), &missing), QV_RESULT_NOT_FOUND);
    EXPECT_EQ(missing.valid, 0);
    EXPECT_EQ(load(window, nullptr, &missing), QV_RESULT_NULL_POINTER);
}

TEST_F(HostPictureCallbacksTest, SavesMapsAsBitmapsWithoutAnExtension)
{
    QVPictureRecord map = NewPicture("map", 4, 2);
    const std::string path = scratch + "/map.bmp";
    ASSERT_EQ(Save(map, "", 7, path), 0);
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    ASSERT_TRUE(file.read(magic, 2));
    EXPECT_EQ(std::string(magic, 2), "BM");
    EXPECT_EQ(Save(map, ".xyz", 0, scratch + "/map.xyz"), QV_RESULT_FAILED);
    EXPECT_FALSE(std::filesystem::exists(scratch + "/map.xyz"));
    QVPictureRecord none {};
    EXPECT_EQ(Save(none, "", 0, path), QV_RESULT_STATUS);

    QVMapDescriptor maps[QV_MAP_COUNT] = {};
    maps[2].picture = map;
    ASSERT_EQ(Call<int32_t (*)(QVMapDescriptor*, QVMapDescriptor*)>(149)(maps, nullptr), 0);
    EXPECT_EQ(maps[2].picture.picture, nullptr);
    QVPictureRecord found {};
    ASSERT_EQ(Call<NamedPictureFn>(141)(window, "map", &found), QV_RESULT_BAD_SIZE);
}

namespace {

std::vector<int32_t> s_heard;
int32_t s_firstAnswer = 0;

int32_t FirstHandler(const QVMessage* message)
{
    s_heard.push_back(message->kind == CUIMessage::kCommand ? 1 : -1);
    return s_firstAnswer;
}

int32_t SecondHandler(const QVMessage*)
{
    s_heard.push_back(2);
    return 0;
}

// A loaded test plug-in beside the document window.
class HostInterfaceCallbacksTest : public HostCallbacksTest {
protected:
    void SetUp() override
    {
        HostCallbacksTest::SetUp();
        std::string pattern = px::TempFolder() + "/t55hostXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        const std::string folder = root + "/plugins/";
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(std::string(T55_PLUGIN_DIR) + "/alpha.qvo", folder + "alpha.qvo");
        ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrNone);
        ASSERT_EQ(PluginTable()->Count(), 1u);
        plugin = (*PluginTable())[0];
        if (!plugin->IsLoaded()) {
            ASSERT_EQ(plugin->Load(), kErrNone);
        }
        s_heard.clear();
        s_firstAnswer = 0;
    }
    void TearDown() override
    {
        EXPECT_EQ(UnloadPlugins(), kErrNone);
        std::error_code error;
        std::filesystem::remove_all(root, error);
        HostCallbacksTest::TearDown();
    }

    int32_t Register(const QVHandlerRegistration& record)
    {
        return Call<int32_t (*)(void*, const QVHandlerRegistration*)>(209)(plugin->Handle(), &record);
    }
    int32_t Unregister(const QVHandlerRegistration* record)
    {
        return Call<int32_t (*)(void*, const QVHandlerRegistration*)>(210)(plugin->Handle(), record);
    }

    std::string root;
    CQVPlugin* plugin = nullptr;
};

} // namespace

TEST_F(HostInterfaceCallbacksTest, RegistrationsAreKeptOnceAndTheLastUnsubscribes)
{
    const QVHandlerRegistration record {CUIMessage::kCommand, "button", nullptr, "", &FirstHandler};
    ASSERT_EQ(Register(record), 0);
    ASSERT_EQ(Register(record), 0);
    EXPECT_EQ(plugin->RegistrationCount(), 1u);
    EXPECT_TRUE(plugin->IsSubscribed());
    const QVHandlerRegistration other {0, nullptr, nullptr, nullptr, &SecondHandler};
    ASSERT_EQ(Register(other), 0);
    ASSERT_EQ(plugin->RegistrationCount(), 2u);
    EXPECT_EQ(plugin->RegistrationAt(0).priority, 100);
    EXPECT_EQ(plugin->RegistrationAt(1).priority, 0);
    ASSERT_EQ(Unregister(&record), 0);
    EXPECT_TRUE(plugin->IsSubscribed());
    ASSERT_EQ(Unregister(&other), 0);
    EXPECT_EQ(plugin->RegistrationCount(), 0u);
    EXPECT_FALSE(plugin->IsSubscribed());

    const std::string tooLong(128, 'n');
    const QVHandlerRegistration wide {0, tooLong.c_str(), nullptr, nullptr, &FirstHandler};
    EXPECT_EQ(Register(wide), QV_RESULT_STATUS);
    const QVHandlerRegistration noHandler {0, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(Register(noHandler), QV_RESULT_STATUS);
    EXPECT_EQ(plugin->RegistrationCount(), 0u);
    EXPECT_EQ(Call<int32_t (*)(void*, const QVHandlerRegistration*)>(209)(&block, &record),
        QV_RESULT_UNKNOWN_OBJECT);
}

TEST_F(HostInterfaceCallbacksTest, MessagesReachTheMatchingHandlersInPriorityOrder)
{
    ASSERT_EQ(Register({0, nullptr, nullptr, nullptr, &SecondHandler}), 0);
    ASSERT_EQ(Register({CUIMessage::kCommand, "button", nullptr, nullptr, &FirstHandler}), 0);
    const auto send = Call<int32_t (*)(void*, const QVMessage*)>(207);
    QVMessage message {};
    message.kind = CUIMessage::kCommand;
    message.value = 1;
    message.elementName = "button";
    ASSERT_EQ(send(plugin->Handle(), &message), 0);
    EXPECT_EQ(s_heard, (std::vector<int32_t> {1, 2}));

    s_heard.clear();
    message.elementName = "other";
    ASSERT_EQ(send(plugin->Handle(), &message), 0);
    EXPECT_EQ(s_heard, (std::vector<int32_t> {2}));

    s_heard.clear();
    s_firstAnswer = QV_RESULT_UNKNOWN_OBJECT;
    message.elementName = "button";
    CUIMessage ui(CUIMessage::kCommand, "", "", "", 1);
    MessageRecordToUIMessage(message, ui);
    EXPECT_EQ(plugin->DispatchMessage(ui), kErrNotFound);
    EXPECT_EQ(s_heard, (std::vector<int32_t> {1}));

    EXPECT_EQ(send(&block, &message), QV_RESULT_UNKNOWN_OBJECT);
    EXPECT_EQ(send(plugin->Handle(), nullptr), QV_RESULT_FAILED);

    // Posted messages wait for the dispatch that suspending the interface runs.
    s_heard.clear();
    s_firstAnswer = 0;
    ASSERT_EQ(Call<int32_t (*)(void*, const QVMessage*)>(208)(plugin->Handle(), &message), 0);
    EXPECT_TRUE(s_heard.empty());
    const auto count = Call<int32_t (*)(int32_t*)>(213);
    int32_t before = -1;
    ASSERT_EQ(count(&before), 0);
    ASSERT_EQ(Call<int32_t (*)()>(211)(), 0);
    EXPECT_EQ(s_heard, (std::vector<int32_t> {1, 2}));
    int32_t during = -1;
    ASSERT_EQ(count(&during), 0);
    EXPECT_EQ(during, before + 1);
    ASSERT_EQ(Call<int32_t (*)()>(212)(), 0);
    ASSERT_EQ(count(&during), 0);
    EXPECT_EQ(during, before);

    ASSERT_EQ(Unregister(nullptr), 0);
    EXPECT_FALSE(plugin->IsSubscribed());
}

TEST(HostMessageRecords, CarryAllButTheFourthPointWord)
{
    QVMessage record {7, 3, "n", nullptr, "g", {10, 20, 30}, 40, {1, 2, 3, 4}};
    CUIMessage message(CUIMessage::kCommand, "", "", "", 1);
    message.m_point2.y = 99;
    MessageRecordToUIMessage(record, message);
    EXPECT_EQ(message.m_kind, 7);
    EXPECT_EQ(message.m_flags, 3);
    EXPECT_STREQ(message.m_class, "");
    EXPECT_EQ(message.m_point2.y, 99);
    const QVMessage back = UIMessageToMessageRecord(message);
    EXPECT_STREQ(back.elementName, "n");
    EXPECT_STREQ(back.elementGroup, "g");
    EXPECT_EQ(back.points[2], 30);
    EXPECT_EQ(back.notCarried, 0);
    EXPECT_EQ(back.extra[3], 4);
}

TEST_F(HostPictureCallbacksTest, NamesAndSavesAnObjectsMaps)
{
    void* cube = nullptr;
    ASSERT_EQ(Create("cube", cube, "block"), 0);
    QVMapDescriptor maps[QV_MAP_COUNT] = {};
    maps[4].picture.valid = 1;
    ASSERT_EQ(Call<int32_t (*)(void*, QVMapDescriptor*)>(146)(cube, maps), 0);
    EXPECT_EQ(maps[4].picture.valid, 0);
    EXPECT_EQ(Call<int32_t (*)(void*, QVMapDescriptor*)>(146)(&block, maps), QV_RESULT_NO_OBJECT);

    std::snprintf(maps[3].extension, sizeof maps[3].extension, ".png");
    QVMapDescriptor height {};
    height.picture.valid = 1;
    const auto names
        = Call<int32_t (*)(void*, QVMapDescriptor*, int32_t, const char*, QVMapDescriptor*)>(148);
    ASSERT_EQ(names(cube, maps, 0, nullptr, &height), 0);
    EXPECT_STREQ(maps[0].picture.name, "block_diffcol.bmp");
    EXPECT_STREQ(maps[3].picture.name, "block_trancol.png");
    EXPECT_STREQ(height.picture.name, "block_heightmap.bmp");
    ASSERT_EQ(names(cube, maps, 0, "scene", nullptr), 0);
    EXPECT_STREQ(maps[9].picture.name, "scene_bumpamt.bmp");

    QVPictureRecord picture = NewPicture("diffuse", 4, 4);
    const std::string name = maps[0].picture.name;
    maps[0].picture = picture;
    std::snprintf(maps[0].picture.name, sizeof maps[0].picture.name, "%s", name.c_str());
    const auto save = Call<int32_t (*)(const QVMapDescriptor*, const char*, const QVMapDescriptor*)>(150);
    ASSERT_EQ(save(maps, (scratch + "/scene.obj").c_str(), nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(scratch + "/scene_diffcol.bmp"));
    maps[1].picture.valid = 1;
    EXPECT_EQ(save(maps, (scratch + "/scene.obj").c_str(), nullptr), QV_RESULT_STATUS);
    EXPECT_EQ(save(nullptr, "x", nullptr), QV_RESULT_NULL_POINTER);
}

TEST_F(HostCallbacksTest, PathVerticesAsRecords)
{
    void* path = nullptr;
    ASSERT_EQ(Create("path", path), 0);
    const auto count = Call<DocObjOutFn>(227);
    int32_t before = -1;
    ASSERT_EQ(count(window, path, &before), 0);
    const auto insert = Call<int32_t (*)(void*, void*, int32_t, float, float, float, float, float, float,
        int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float, float, float)>(229);
    float tension = 0.25f;
    int32_t word = 0;
    std::memcpy(&word, &tension, sizeof word);
    ASSERT_EQ(insert(window, path, -1, 1, 2, 3, 4, 5, 6, 1, word, 0, 0, 0, 0, 0, 7, 8, 9), 0);
    int32_t after = -1;
    ASSERT_EQ(count(window, path, &after), 0);
    EXPECT_EQ(after, before + 1);
    QVPathVertex vertex {};
    const auto get = Call<int32_t (*)(void*, void*, int32_t, QVPathVertex*)>(228);
    ASSERT_EQ(get(window, path, after - 1, &vertex), 0);
    EXPECT_FLOAT_EQ(vertex.leading[2], 9);
    EXPECT_FLOAT_EQ(vertex.secondVector[0], 4);
    EXPECT_EQ(vertex.words[0], word);
    EXPECT_EQ(vertex.trailing, 1);
    EXPECT_EQ(get(window, path, after, &vertex), QV_RESULT_NOT_FOUND);
    EXPECT_EQ(get(window, path, -1, &vertex), QV_RESULT_INDEX_NEGATIVE);
    EXPECT_EQ(
        insert(window, path, -2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), QV_RESULT_INDEX_NEGATIVE);
    void* cube = nullptr;
    ASSERT_EQ(Create("cube", cube), 0);
    EXPECT_EQ(count(window, cube, &after), QV_RESULT_STATUS);
}

TEST_F(HostCallbacksTest, KindValuesByTheirSelectors)
{
    const auto set = Call<int32_t (*)(void*, void*, int32_t, const void*)>(96);
    const auto get = Call<int32_t (*)(void*, void*, int32_t, void*)>(97);
    void* cone = nullptr;
    void* sun = nullptr;
    void* torus = nullptr;
    void* cube = nullptr;
    ASSERT_EQ(Create("conl", cone), 0);
    ASSERT_EQ(Create("sunl", sun), 0);
    ASSERT_EQ(Create("toru", torus), 0);
    ASSERT_EQ(Create("cube", cube), 0);
    void* mesh = NewMesh();
    void* camera = Doc().StandardCamera(0);
    struct SCase {
        void* object;
        int32_t selector;
        std::vector<float> before; // what a get gives first (empty: not checked)
        std::vector<float> value;
        uint32_t marks;
    };
    const std::vector<SCase> cases = {
        {camera, 19, {}, {0.7f}, 0x200},
        {camera, 18, {}, {0.3f}, 0x100},
        {cube, 18, {0}, {0.5f}, 0x100},
        {cone, 21, {1, 1, 1}, {0.5f, 0.25f, 1}, 0x80},
        {cone, 20, {5}, {2.5f}, 0x100},
        {cone, 22, {1}, {3}, 0x800},
        {cone, 26, {0}, {0.2f}, 0x8000},
        {sun, 20, {1}, {0.5f}, 0x100},
        {sun, 24, {1, 1, 1}, {1, 0.5f, 0.25f}, 0x8000},
        {sun, 25, {1, 1, 1}, {0.75f, 0.5f, 0}, 0x10000},
        {sun, 23,
            {float(-40 / std::sqrt(2900.0)), float(30 / std::sqrt(2900.0)), float(-20 / std::sqrt(2900.0))},
            {0, 1, 0}, 0x20000},
        {torus, 20, {1}, {2}, 0x100},
        {mesh, 23, {85, 0, 0}, {30, 0, 0}, 0x20000},
    };
    for (const SCase& c : cases) {
        auto* object = static_cast<C3dObject*>(c.object);
        float back[3] = {-9, -9, -9};
        if (!c.before.empty()) {
            ASSERT_EQ(get(window, c.object, c.selector, back), 0) << c.selector;
            for (size_t i = 0; i < c.before.size(); ++i)
                EXPECT_NEAR(back[i], c.before[i], 1e-6) << "selector " << c.selector << " [" << i << "]";
        }
        object->SetPendingChanges(0);
        ASSERT_EQ(set(window, c.object, c.selector, c.value.data()), 0) << c.selector;
        EXPECT_EQ(object->PendingChanges(), c.marks) << c.selector;
        ASSERT_EQ(get(window, c.object, c.selector, back), 0) << c.selector;
        for (size_t i = 0; i < c.value.size(); ++i)
            EXPECT_NEAR(back[i], c.value[i], 1e-6) << "selector " << c.selector << " [" << i << "]";
    }
    auto* cam = static_cast<C3dCamera*>(camera);
    EXPECT_NEAR(cam->FieldOfView(), 0.7, 1e-6);
    EXPECT_NEAR(cam->Bank(), 0.3, 1e-6);
    auto* light = static_cast<C3dConeLight*>(cone);
    EXPECT_NEAR(light->m_Color.y, 0.25, 1e-6);
    EXPECT_NEAR(light->m_EdgeFalloff, 0.2, 1e-6);
    EXPECT_NEAR(static_cast<C3dSunLight*>(sun)->m_HaloColor.x, 0.75, 1e-6);
    EXPECT_NEAR(static_cast<C3dSunLight*>(sun)->m_SunVector.y, 1, 1e-6);
    EXPECT_DOUBLE_EQ(static_cast<C3dTorus*>(torus)->MajorRadius(), 2);
    EXPECT_DOUBLE_EQ(static_cast<C3dTriangleMesh*>(mesh)->SmoothingAngle(), 30);
    // The angle turns the own matrix about z.
    C3dVector turned;
    static_cast<C3dObject*>(cube)->Placement().OwnMatrix().TransformVector(C3dVector {1, 0, 0}, turned);
    EXPECT_NEAR(turned.x, std::cos(0.5), 1e-6);
    EXPECT_NEAR(std::abs(turned.y), std::sin(0.5), 1e-6);

    // A value the kind does not keep: refused, nothing changed.
    for (const auto& [object, selector] : std::vector<std::pair<void*, int32_t>> {
             {cube, 19}, {cube, 21}, {torus, 26}, {mesh, 20}, {cone, 24}, {camera, 23}}) {
        auto* o = static_cast<C3dObject*>(object);
        o->SetPendingChanges(0);
        const float value[3] = {4, 4, 4};
        float back[3] = {};
        EXPECT_EQ(set(window, object, selector, value), QV_RESULT_STATUS) << selector;
        EXPECT_EQ(o->PendingChanges(), 0u) << selector;
        EXPECT_EQ(get(window, object, selector, back), QV_RESULT_STATUS) << selector;
    }
}

TEST_F(HostCallbacksTest, ACameraTakesItsHeadingAndPitchFromItsOffset)
{
    const auto set = Call<int32_t (*)(void*, void*, int32_t, const void*)>(96);
    const auto get = Call<int32_t (*)(void*, void*, int32_t, void*)>(97);
    C3dCamera* model = Doc().StandardCamera(1);
    C3dCamera* camera = Doc().StandardCamera(0);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(camera, nullptr);
    model->SetOrientationAngles(0.2, 0.5);
    model->UpdateOrientation();
    for (const int32_t selector : {2, 3}) {
        float offset[13] = {};
        camera->SetOrientationAngles(0, 0);
        ASSERT_EQ(get(window, model, selector, offset), 0);
        ASSERT_EQ(set(window, camera, selector, offset), 0);
        EXPECT_NEAR(camera->Pitch(), 0.2, 1e-5) << selector;
        EXPECT_NEAR(camera->Heading(), 0.5, 1e-5) << selector;
    }
}

TEST_F(HostCallbacksTest, SkyColoursAndThePlainBackground)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    C3dLight* sun = Doc().Sun();
    ASSERT_NE(sun, nullptr);
    const auto getB = Call<int32_t (*)(void*, float*, float*)>(328);
    const auto setB = Call<int32_t (*)(void*, float, float, float, float)>(329);
    const auto setA = Call<int32_t (*)(void*, float, float, float, uint8_t)>(330);
    ASSERT_EQ(setB(window, 0.25f, 0.5f, 0.75f, 2), 0);
    float color[3] = {};
    float value = 0;
    ASSERT_EQ(getB(window, color, &value), 0);
    EXPECT_EQ(color[0], 0.25f);
    EXPECT_EQ(color[2], 0.75f);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(getB(window, nullptr, &value), QV_RESULT_NULL_POINTER);
    EXPECT_EQ(getB(window, color, nullptr), QV_RESULT_NULL_LAST);
    EXPECT_EQ(getB(nullptr, color, &value), QV_RESULT_NO_DOCUMENT);

    // The plain colour turns off what would hide it; the sun stays unless asked.
    sky->SetFlags(0xffffffffu);
    sun->SetFlags2(0x100, true);
    ASSERT_EQ(setA(window, 0.1f, 0.2f, 0.3f, 0), 0);
    EXPECT_EQ(sky->m_Settings.DefaultC.y, 0.2f);
    EXPECT_EQ(sky->Flags() & 0x18041ffu, 0x80u);
    EXPECT_EQ(sky->Flags() | 0x18041ffu, 0xffffffffu);
    EXPECT_NE(sun->Flags2() & 0x100, 0u);
    ASSERT_EQ(setA(window, 0.1f, 0.2f, 0.3f, 1), 0);
    EXPECT_EQ(sun->Flags2() & 0x100, 0u);

    // A document without a sky.
    C3dSky* kept = sky;
    Doc().SetSky(nullptr);
    EXPECT_EQ(getB(window, color, &value), QV_RESULT_STATUS);
    EXPECT_EQ(setA(window, 0, 0, 0, 0), QV_RESULT_STATUS);
    Doc().SetSky(kept);
}

namespace {

using ApplyFn = int32_t (*)(void*, void*, QVPictureRecord*, const QVPictureMapping*);
using MapsFn = int32_t (*)(void*, QVMapDescriptor*);
using RenderMapsFn = int32_t (*)(void*, QVMapDescriptor*, int32_t, QVMapDescriptor*);
using SaveMapsFn = int32_t (*)(const QVMapDescriptor*, const char*, const QVMapDescriptor*);
using ViewFn = int32_t (*)(void*, const QVPictureRecord*, int32_t);
using PreviewFn = int32_t (*)(void*, const QVPictureRecord*, int32_t, int32_t);

constexpr uint32_t kSentinel = 0x00123456;

} // namespace

TEST_F(HostPictureCallbacksTest, PicturesGoOnTheMaskedMaterialChannels)
{
    void* cube = nullptr;
    ASSERT_EQ(Create("cube", cube), 0);
    C3dMaterial* material = static_cast<C3dObject*>(cube)->Material();
    ASSERT_NE(material, nullptr);
    QVPictureRecord picture = NewPicture("wood", 4, 4);
    QVPictureMapping mapping {};
    mapping.kind = 3;
    mapping.flags = 1;
    mapping.rotation[2] = 0.5;
    const double values[6] = {2, 3, 4, 0.5, 0.25, 0};
    std::memcpy(mapping.values, values, sizeof values);
    const auto apply = Call<ApplyFn>(143);
    // Without a blend mode nothing changes.
    mapping.channelMask = 0x8;
    EXPECT_EQ(apply(window, cube, &picture, &mapping), QV_RESULT_FAILED);
    EXPECT_EQ(material->ChannelTexture(0, 0), nullptr);
    EXPECT_EQ(material->Flags() & 0x8, 0u);

    mapping.channelMask = 0x8 | 0x40 | 0x40000000 | static_cast<int32_t>(0x80000000u);
    ASSERT_EQ(apply(window, cube, &picture, &mapping), 0);
    CBaseTexture* texture = material->ChannelTexture(0, 0);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->ClassTag(), CPictTexture::kClassTag);
    EXPECT_EQ(static_cast<CPictTexture*>(texture)->Picture(), picture.picture);
    EXPECT_EQ(material->ChannelTexture(8, 0), texture);
    for (const int32_t channel : {0, 8}) {
        EXPECT_EQ(material->Component(channel).mode, 0x40000000u) << channel;
        EXPECT_EQ(material->ChannelTexture(channel, 1), nullptr) << channel;
    }
    EXPECT_EQ(material->ChannelTexture(2, 0), nullptr);
    EXPECT_EQ(material->Component(2).mode, 0u);
    EXPECT_NE(material->Flags() & 0x8, 0u);
    EXPECT_EQ(texture->Mapping().kind, 3u);
    EXPECT_EQ(texture->Mapping().flags, 1u);
    EXPECT_EQ(texture->Scale().z, 4);
    EXPECT_EQ(texture->Offset().y, 0.25);
    EXPECT_NEAR(std::abs(texture->Rotation().z), std::sin(0.25), 1e-9);
    EXPECT_NEAR(std::abs(texture->Rotation().w), std::cos(0.25), 1e-9);

    // A second picture replaces the first on its channel.
    QVPictureRecord stone = NewPicture("stone", 4, 4);
    mapping.channelMask = 0x8 | 0x10000000;
    ASSERT_EQ(apply(window, cube, &stone, &mapping), 0);
    EXPECT_EQ(static_cast<CPictTexture*>(material->ChannelTexture(0, 0))->Picture(), stone.picture);
    EXPECT_EQ(material->ChannelTexture(8, 0), texture);
    EXPECT_EQ(material->Component(0).mode, 0x10000000u);

    EXPECT_EQ(apply(window, cube, nullptr, &mapping), QV_RESULT_NULL_POINTER);
    EXPECT_EQ(apply(window, cube, &picture, nullptr), QV_RESULT_NULL_LAST);
    QVPictureRecord stray = picture;
    stray.picture = &mapping;
    EXPECT_EQ(apply(window, cube, &stray, &mapping), QV_RESULT_STATUS);
    EXPECT_EQ(apply(window, nullptr, &picture, &mapping), QV_RESULT_NO_OBJECT);
}

TEST_F(HostPictureCallbacksTest, RendersSavesAndReleasesATerrainsMaps)
{
    void* terrain = nullptr;
    ASSERT_EQ(Create("hfld", terrain, "land"), 0);
    ASSERT_EQ(Call<int32_t (*)(void*, void*, int32_t, uint8_t)>(173)(window, terrain, 16, 2), 0);
    QVPictureRecord picture = NewPicture("grass", 4, 4);
    QVPictureMapping mapping {};
    mapping.channelMask = 0x8 | 0x10000000;
    ASSERT_EQ(Call<ApplyFn>(143)(window, terrain, &picture, &mapping), 0);

    QVMapDescriptor maps[QV_MAP_COUNT] = {};
    ASSERT_EQ(Call<MapsFn>(146)(terrain, maps), 0);
    EXPECT_EQ(maps[0].picture.valid, 1);
    EXPECT_EQ(maps[0].picture.width, 16);
    EXPECT_EQ(maps[1].picture.valid, 0);
    maps[0].picture.width = 8;
    maps[0].picture.height = 8;
    QVMapDescriptor height {};
    height.picture.valid = 1;
    height.picture.width = 8;
    height.picture.height = 8;
    const auto render = Call<RenderMapsFn>(147);
    ASSERT_EQ(render(terrain, maps, 0, &height), 0);
    for (QVMapDescriptor* made : {&maps[0], &height}) {
        EXPECT_EQ(made->picture.valid, 1);
        EXPECT_EQ(made->picture.width, 8);
        EXPECT_EQ(made->picture.height, 8);
        ASSERT_NE(made->picture.pixels, nullptr);
        ASSERT_NE(made->picture.picture, nullptr);
        EXPECT_EQ(static_cast<const uint32_t*>(made->picture.pixels)[63] >> 24, 0xffu);
    }
    EXPECT_EQ(maps[1].picture.picture, nullptr);

    const auto names
        = Call<int32_t (*)(void*, QVMapDescriptor*, int32_t, const char*, QVMapDescriptor*)>(148);
    ASSERT_EQ(names(terrain, maps, 0, nullptr, &height), 0);
    ASSERT_EQ(Call<SaveMapsFn>(150)(maps, (scratch + "/land.obj").c_str(), &height), 0);
    EXPECT_TRUE(std::filesystem::exists(scratch + "/land_diffcol.bmp"));
    EXPECT_TRUE(std::filesystem::exists(scratch + "/land_heightmap.bmp"));
    EXPECT_FALSE(std::filesystem::exists(scratch + "/land_ambicol.bmp"));

    void* const made = maps[0].picture.picture;
    ASSERT_EQ(Call<int32_t (*)(QVMapDescriptor*, QVMapDescriptor*)>(149)(maps, &height), 0);
    EXPECT_EQ(maps[0].picture.picture, nullptr);
    EXPECT_EQ(height.picture.pixels, nullptr);
    EXPECT_FALSE(IsListPicture(made));

    // Other objects make no maps: the wanted marks are cleared.
    void* cube = nullptr;
    ASSERT_EQ(Create("cube", cube), 0);
    QVMapDescriptor asked[QV_MAP_COUNT] = {};
    asked[2].picture.valid = 1;
    asked[2].picture.width = 4;
    asked[2].picture.height = 4;
    ASSERT_EQ(render(cube, asked, 0, nullptr), 0);
    EXPECT_EQ(asked[2].picture.valid, 0);
    EXPECT_EQ(asked[2].picture.picture, nullptr);
    EXPECT_EQ(render(nullptr, asked, 0, nullptr), QV_RESULT_NO_OBJECT);
    EXPECT_EQ(render(terrain, nullptr, 0, nullptr), QV_RESULT_NULL_POINTER);
}

TEST_F(HostPictureCallbacksTest, DrawsAndRendersTheSceneIntoAPicture)
{
    const auto fill = [this](QVPictureRecord& record) {
        ASSERT_EQ(Call<PictureFn>(144)(window, &record), 0);
        auto* p = static_cast<uint32_t*>(record.pixels);
        std::fill(p, p + size_t(record.width) * size_t(record.height), kSentinel);
        ASSERT_EQ(Call<PictureFn>(145)(window, &record), 0);
    };
    void* sphere = nullptr;
    ASSERT_EQ(Create("sphr", sphere), 0);
    QVPictureRecord wire = NewPicture("wire", 64, 48);
    fill(wire);
    window->SetRedrawFlags(0);
    ASSERT_EQ(Call<ViewFn>(203)(window, &wire, 0), 0);
    const std::vector<uint32_t> drawn = Pixels(wire);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kSentinel), 0);
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [&](uint32_t p) { return p != drawn[0]; }), 0);
    EXPECT_EQ(window->Draw().m_pNavigator, nullptr);
    EXPECT_NE(window->RedrawFlags() & CDocWindow::kRedrawViewSetup, 0u);

    QVPictureRecord traced = NewPicture("traced", 16, 12);
    fill(traced);
    ASSERT_EQ(Call<PreviewFn>(204)(window, &traced, 0, 0), 0);
    const std::vector<uint32_t> rendered = Pixels(traced);
    EXPECT_EQ(std::count(rendered.begin(), rendered.end(), kSentinel), 0);

    QVPictureRecord none {};
    EXPECT_EQ(Call<ViewFn>(203)(window, &none, 0), QV_RESULT_FAILED);
    EXPECT_EQ(Call<ViewFn>(203)(window, nullptr, 0), QV_RESULT_FAILED);
    EXPECT_EQ(Call<PreviewFn>(204)(window, &none, 0, 0), QV_RESULT_FAILED);
    EXPECT_EQ(Call<PreviewFn>(204)(nullptr, &traced, 0, 0), QV_RESULT_NO_DOCUMENT);
}

TEST_F(HostCallbacksTest, TheFileTypePopUpNamesTheChosenType)
{
    const auto choose = Call<int32_t (*)(char*, char*, int32_t*)>(205);
    ASSERT_FALSE(imIO::ImageTypes().empty());
    struct SCase {
        int32_t answer;
        bool chosen;
    };
    for (const SCase& c : {SCase {3, true}, SCase {0, false}, SCase {2, false}}) {
        static int32_t s_answer = 0;
        s_answer = c.answer;
        CImLink_TypeListPopup::SetAnswerer([](const std::vector<std::string>& entries) {
            EXPECT_EQ(entries[1], "-");
            return s_answer;
        });
        char label[QV_NAME_SIZE] = "Save maps as";
        char extension[QV_FORMAT_EXTENSION_SIZE] = ".xyz";
        int32_t option = 77;
        ASSERT_EQ(choose(label, extension, &option), 0);
        const imIO::SImageType& first = imIO::ImageTypes()[0];
        EXPECT_EQ(std::string(label), c.chosen ? first.description : "Save maps as") << c.answer;
        EXPECT_EQ(std::string(extension), c.chosen ? first.extension : "") << c.answer;
        EXPECT_EQ(option, c.chosen ? first.option : 0) << c.answer;
    }
    CImLink_TypeListPopup::SetAnswerer(nullptr);
    int32_t option = 0;
    char extension[QV_FORMAT_EXTENSION_SIZE] = {};
    EXPECT_EQ(choose(nullptr, extension, &option), QV_RESULT_NULL_POINTER);
}
