/*
 * Runs the bridge between a scene library and the program's document against a fake library made
 * of tables that the test fills. The fixture points g_world at its own FakeWorld and gives the
 * bridge MakeFake, so whatever library the bridge creates reads from and records into state the
 * test owns. Some tests call the coordinate, face group and material converters directly. Others
 * run a whole import and then compare the document, the undo ring and the calls the fake scene
 * recorded. The pointer map tests at the end need neither the fixture nor a document.
 */
#include "application/editing/undo/DeleteAction.h"
#include "application/files/imio/ImIO.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/plugins/scenelib/NullSceneLibrary.h"
#include "application/plugins/scenelib/PointerMap.h"
#include "application/plugins/scenelib/SceneCoordinates.h"
#include "application/plugins/scenelib/VkAppInTelmo.h"
#include "application/plugins/scenelib/VkFaceGroupInTelmo.h"
#include "application/plugins/scenelib/VkMaterialInTelmo.h"
#include "application/scene/objects/3dGroup.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Progress.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Platform.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace scenelib;

namespace {

// A scene library made of plain tables, configured by the test before the bridge asks for it.
struct FakeImage : IImage {
    // Data is claimed whatever file holds, so an image with an unusable path is not ruled out by
    // this answer.
    bool HasData() const override { return true; }
    std::string Label() const override { return label; }
    std::string FileName() const override { return file; }
    std::string label;
    std::string file;
};

// Colours and most strengths are fixed, while the values that tests vary are fields. The defaults
// describe an opaque material that does not refract and has no bump map.
struct FakeMaterial : IMaterial {
    std::string Label() const override { return label; }
    bool IsDefaultMaterial() const override { return isDefault; }
    double Opacity() const override { return opacity; }
    SColor DiffuseColor() const override { return {0.5, 0.25, 0.125}; }
    double DiffuseStrength() const override { return 0.8; }
    SColor AmbientColor() const override { return {0.1, 0.2, 0.3}; }
    double AmbientStrength() const override { return 0.4; }
    SColor SpecularColor() const override { return {1, 1, 1}; }
    double SpecularStrength() const override { return 0.9; }
    double GlossinessStrength() const override { return 0.75; }
    double ReflectionStrength() const override { return 0.2; }
    double RefractionStrength() const override { return refraction; }
    double IndexOfRefraction() const override { return ior; }
    const IImage* DiffuseValueMap() const override { return nullptr; }
    const IImage* SecondDiffuseMap() const override { return nullptr; }
    const IImage* AmbientColorMap() const override { return nullptr; }
    const IImage* OpacityMap() const override { return nullptr; }
    const IImage* BumpMap() const override { return bump; }
    double BumpMin() const override { return 0; }
    // With a minimum of 0 and a strength of 0.5, this range leads to the bump amount of 2 * 0.5 *
    // 0.04 = 0.04 that the bump test expects.
    double BumpMax() const override { return 2; }
    double BumpStrength() const override { return 0.5; }
    std::string label = "skin";
    bool isDefault = true;
    double opacity = 1;
    double refraction = 0;
    double ior = 2;
    const IImage* bump = nullptr;
};

// The lists hold indices into the object's one faces table, so the list a face is in decides its
// kind. A face listed in tris needs at least three corners there, and one in quads at least four,
// as the corner methods read that many unchecked.
struct FakeGroup : IFaceGroup {
    int32_t FaceCount() const override { return int32_t(tris.size() + quads.size() + polys.size()); }
    int32_t TriangleCount() const override { return int32_t(tris.size()); }
    int32_t Triangle(int32_t i) const override { return tris[size_t(i)]; }
    int32_t QuadCount() const override { return int32_t(quads.size()); }
    int32_t Quad(int32_t i) const override { return quads[size_t(i)]; }
    int32_t PolygonCount() const override { return int32_t(polys.size()); }
    int32_t Polygon(int32_t i) const override { return polys[size_t(i)]; }
    std::vector<int32_t> tris, quads, polys;
};

// Geometry, shape and object in one: every corner uses vertex, uv and normal of the same index.
struct FakeObject : IObject, IShape, IPolyMesh {
    const IShape* CurrentShape() const override { return this; }
    const IPolyMesh* CachedGeometry() const override { return this; }
    const IMaterial* Material(int32_t i) const override { return materials[size_t(i)]; }
    int32_t UVCount() const override { return int32_t(uvs.size()); }
    const SPoint2* UVs() const override { return uvs.data(); }
    bool HasGeometry() const override { return true; }
    int32_t MaterialGroupCount() const override { return int32_t(groups.size()); }
    // The pointer leads into the vector, so a test must add its groups before the bridge or a
    // converter asks for one; a later addition may move them.
    const IFaceGroup* MaterialGroup(int32_t i) const override { return &groups[size_t(i)]; }
    int32_t VertexCount() const override { return int32_t(vertices.size()); }
    const SVector* Vertices() const override { return vertices.data(); }
    int32_t NormalCount() const override { return int32_t(normals.size()); }
    const SVector* Normals() const override { return normals.data(); }
    void TriangleCorners(int32_t index, SCorner (&c)[3]) const override
    {
        for (int k = 0; k < 3; ++k)
            c[k] = Same(faces[size_t(index)][size_t(k)]);
    }
    void QuadCorners(int32_t index, SCorner (&c)[4]) const override
    {
        for (int k = 0; k < 4; ++k)
            c[k] = Same(faces[size_t(index)][size_t(k)]);
    }
    // The corners are built in a buffer that the next call overwrites, so a caller must be done
    // with one polygon before asking for another. The count is returned in eight bits, which
    // limits a face to 255 corners. An empty face gives 0, and its pointer must not be read.
    uint8_t PolygonCorners(int32_t index, const SCorner*& c) const override
    {
        corners.clear();
        for (int32_t v : faces[size_t(index)])
            corners.push_back(Same(v));
        c = corners.data();
        return uint8_t(corners.size());
    }
    static SCorner Same(int32_t v) { return {v, v, v}; }

    // A face set of n vertices on a circle in y = 0, each normal +y, each uv its index / 10.
    void Ring(int32_t n, double radius)
    {
        for (int32_t i = 0; i < n; ++i) {
            // The angle is a full turn times i / n: with n = 4, vertex 1 lies at (0, 0, radius)
            // apart from rounding. Most tests pass 243.3 as the radius, which becomes one program
            // unit after conversion.
            const double a = 6.283185307179586 * i / n;
            vertices.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
            normals.push_back({0, 1, 0});
            uvs.push_back({i / 10.0, i / 10.0});
        }
    }

    std::vector<const IMaterial*> materials;
    std::vector<SPoint2> uvs;
    std::vector<FakeGroup> groups;
    std::vector<SVector> vertices;
    std::vector<SVector> normals;
    std::vector<std::vector<int32_t>> faces;
    // Mutable because PolygonCorners is const in the interface but has to fill it.
    mutable std::vector<SCorner> corners;
};

// The links are plain pointers that own nothing and are not kept in step: a test that sets parent
// must also add the node to the parent's children. The nodes have to outlive the imports that read
// them.
struct FakeNode : INode {
    std::string Label() const override { return label; }
    bool IsVisible() const override { return visible; }
    const IObject* Object() const override { return object; }
    const INode* Skeleton() const override { return skeleton; }
    const INode* Parent() const override { return parent; }
    int32_t ChildCount() const override { return int32_t(children.size()); }
    const INode* Child(int32_t i) const override { return children[size_t(i)]; }
    const INode* ConformTarget() const override { return conform; }
    std::string label;
    bool visible = true;
    const IObject* object = nullptr;
    const INode* skeleton = nullptr;
    const INode* parent = nullptr;
    std::vector<const INode*> children;
    const INode* conform = nullptr;
};

// Load, save, removal and selection calls are recorded in order, so a test can check what the
// bridge asked for as well as its result. Loading and saving answer 0 without touching a file.
struct FakeScene : IScene {
    void Clear() override { ++clears; }
    int32_t LoadScene(const std::string& path, int32_t method) override
    {
        loads.push_back(path);
        // Checked inside the fake, so a load with another method fails whichever test is running.
        EXPECT_EQ(method, 1);
        return 0;
    }
    int32_t SaveScene(const std::string& path) override
    {
        saves.push_back(path);
        return 0;
    }
    int32_t NodeCount() const override { return int32_t(nodes.size()); }
    const INode* Node(int32_t i) const override { return nodes[size_t(i)]; }
    void RemoveNode(const INode* node) override
    {
        removed.push_back(node);
        // Only this pointer leaves the list. Removing a figure's root that was never listed is
        // recorded but changes nothing here, and the root's children stay in nodes.
        std::erase(nodes, node);
    }
    void SelectAllNodes(bool select) override { selections.push_back(select); }
    std::vector<const INode*> nodes;
    std::vector<const INode*> removed;
    std::vector<std::string> loads, saves;
    std::vector<bool> selections;
    int32_t clears = 0;
};

// Kept apart from FakeLibrary because the bridge owns the library and may destroy it, while the
// test still has to read the counts and flags afterwards.
struct FakeWorld {
    FakeScene scene;
    bool initOk = true;
    int32_t made = 0;
    int32_t runs = 0;
    bool minimisedDuringRun = false;
    bool flaggedDuringRun = false;
};
// MakeFake takes no arguments, so the library finds its world through this global. It is null
// outside the fixture's SetUp and TearDown, so no fake library may be used there.
FakeWorld* g_world = nullptr;

struct FakeLibrary : ISceneLibrary {
    bool Init(bool, const std::string&) override { return g_world->initOk; }
    // Returns at once instead of running a loop. The running flag and the window state are sampled
    // here because they hold only during the run; without a CPlatform application,
    // minimisedDuringRun keeps its old value.
    void Run(bool) override
    {
        ++g_world->runs;
        g_world->flaggedDuringRun = VkAppInTelmo::LibraryRunning();
        if (auto* platform = dynamic_cast<CPlatform*>(CApplCore::appl_))
            g_world->minimisedDuringRun = px::WinMinimized(platform->AppWindow());
    }
    IScene* Scene() override { return &g_world->scene; }
    void ShowMainWindow() override { }
};

// The count tells a library kept from run to run, which stays at 1, from one created anew.
std::unique_ptr<ISceneLibrary> MakeFake()
{
    ++g_world->made;
    return std::make_unique<FakeLibrary>();
}

class SceneLibraryBridge : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        g_world = &world;
        // Made after g_world is set, so the factory has a world to count in whenever the bridge
        // calls it.
        bridge = std::make_unique<VkAppInTelmo>(&MakeFake);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the bridge and its library go while g_world and the document are
        // still there.
        bridge.reset();
        g_world = nullptr;
        NewDocumentTest::TearDown();
    }

    // The triangle meshes of the document, in object-table order.
    std::vector<C3dTriangleMesh*> Meshes()
    {
        std::vector<C3dTriangleMesh*> out;
        uint32_t index = 0;
        while (C3dObject* object = Doc().NextObject(&index))
            if (auto* mesh = dynamic_cast<C3dTriangleMesh*>(object))
                out.push_back(mesh);
        return out;
    }
    // Gives the first mesh of that name in table order, or null. Imported meshes are looked up by
    // their material's label, such as "skin", not by the node's name.
    C3dTriangleMesh* MeshNamed(const std::string& name)
    {
        for (C3dTriangleMesh* mesh : Meshes())
            if (name == mesh->Name())
                return mesh;
        return nullptr;
    }
    // The world positions of a mesh face's corners.
    std::vector<C3dVector> FaceCorners(C3dTriangleMesh& mesh, uint32_t face)
    {
        std::vector<C3dVector> out;
        // Goes through the face's vertex indices to positions, so a test can compare places
        // without knowing how the mesh numbered its shared vertices.
        for (int k = 0; k < 3; ++k)
            out.push_back(mesh.Vertices().entries[mesh.Faces().entries[face].vertices[k]]);
        return out;
    }

    FakeWorld world;
    std::unique_ptr<VkAppInTelmo> bridge;
};

// A prop of one group of the given faces, in material.
struct Prop {
    // The node points at the object beside it, so a Prop must stay where it was built: a copy's
    // node would still refer to the first one's object. The ring supplies the vertices, and group
    // 0 starts without faces.
    Prop(const char* name, const IMaterial* material, int32_t ring)
    {
        node.label = name;
        node.object = &object;
        object.Ring(ring, 243.3);
        object.materials.push_back(material);
        object.groups.emplace_back();
    }
    void Triangle(int32_t a, int32_t b, int32_t c)
    {
        // The size is taken before the push below, so it is the index the new face is about to
        // get. With the two lines swapped, the group would name a face past the end.
        object.groups[0].tris.push_back(int32_t(object.faces.size()));
        object.faces.push_back({a, b, c});
    }
    FakeNode node;
    FakeObject object;
};

TEST_F(SceneLibraryBridge, QuadsAndPolygonsBecomeFansAndEmptyPolygonsTakeNoStep)
{
    FakeObject object;
    object.Ring(5, 243.3);
    // Face 0 is a quad, face 1 a pentagon and face 2 a polygon without corners. The group below
    // files the first as a quad and the other two as polygons.
    object.faces = {{0, 1, 2, 3}, {0, 1, 2, 3, 4}, {}};
    FakeGroup& group = object.groups.emplace_back();
    group.quads = {0};
    group.polys = {1, 2};
    FakeNode node;
    node.object = &object;
    C3dTriangleMesh* mesh = nullptr;
    ASSERT_EQ(C3dTriangleMesh::CreateTriangleMesh(mesh, Doc().ObjectSystem()), 0);
    ASSERT_EQ(mesh->CreatePointLocators(), 0);
    CProgress progress(10);
    ASSERT_EQ(VkFaceGroupInTelmo(&node, &group).AddToMesh(*mesh, &progress), 0);
    // One step for the quad and one for the five corners; the empty polygon adds and counts nothing.
    EXPECT_EQ(progress.CompletedSteps(), 2u);
    // A face of n corners becomes n - 2 triangles that all start at its first corner: two for the
    // quad, three for the pentagon and none for the empty polygon, five in all.
    const std::vector<std::vector<int32_t>> expected
        = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    // Stops the test on a mismatch, as the loop would otherwise read face entries that do not
    // exist.
    ASSERT_EQ(mesh->Faces().count, expected.size());
    for (uint32_t f = 0; f < expected.size(); ++f) {
        const std::vector<C3dVector> corners = FaceCorners(*mesh, f);
        for (int k = 0; k < 3; ++k) {
            // The expected corner goes through the same conversion as the mesh; the conversion
            // itself is checked with plain numbers in the coordinates test.
            const C3dVector want = ConvertPosition(object.vertices[size_t(expected[f][size_t(k)])]);
            ExpectNear(corners[size_t(k)], want);
        }
        // Every corner took its normal and texture coordinate.
        const C3dTriangleMesh::STriangle& face = mesh->Faces().entries[f];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(face.cornerFlags[k], 0u);
        EXPECT_EQ(face.flags & (C3dTriangleMesh::kFaceSmooth | C3dTriangleMesh::kFaceTextured),
            C3dTriangleMesh::kFaceSmooth | C3dTriangleMesh::kFaceTextured);
    }
    // Coincident corners were shared: five vertices, one normal.
    EXPECT_EQ(mesh->Vertices().count, 5u);
    // Ring gives its vertices the same upward normal, so the five equal normals reduce to a single
    // entry.
    EXPECT_EQ(mesh->Normals().count, 1u);
    DisposeSceneObject(mesh);
}

TEST_F(SceneLibraryBridge, CoordinatesArriveScaledWithZNegatedAndRowsFlipped)
{
    // One program unit is 243.3 library units and z changes sign, so (243.3, 0, 243.3) becomes (1,
    // 0, -1). In the next line -486.6 / 243.3 = -2 and 121.65 / 243.3 = 0.5.
    ExpectNear(ConvertPosition({243.3, 0, 243.3}), C3dVector(1, 0, -1));
    ExpectNear(ConvertPosition({-486.6, 121.65, 0}), C3dVector(-2, 0.5, 0));
    // Normals are brought to unit length, not scaled by 243.3: (0, 0, 2) gives (0, 0, -1), and (3,
    // 4, 0) has length 5 and gives (0.6, 0.8, 0).
    ExpectNear(ConvertNormal({0, 0, 2}), C3dVector(0, 0, -1));
    ExpectNear(ConvertNormal({3, 4, 0}), C3dVector(0.6, 0.8, 0));
    // A normal of length zero stays zero, where dividing by its length would give values that are
    // not numbers.
    ExpectNear(ConvertNormal({0, 0, 0}), C3dVector(0, 0, 0));
    // u is kept and v is counted from the other edge: 1 - 0.75 = 0.25.
    const STexCoord uv = ConvertTexCoord({0.25, 0.75});
    EXPECT_FLOAT_EQ(uv.u, 0.25f);
    EXPECT_FLOAT_EQ(uv.v, 0.25f);
}

TEST_F(SceneLibraryBridge, CornersOutsideTheLibrarysArraysAddNothingOrLoseTheirNormal)
{
    FakeObject object;
    object.Ring(3, 243.3);
    // Corner 7 lies outside the ring's three vertices. The triangle is left out whole, and the
    // group still answers 0, so one bad face does not stop an import.
    object.faces = {{0, 1, 7}};
    FakeGroup& group = object.groups.emplace_back();
    group.tris = {0};
    FakeNode node;
    node.object = &object;
    C3dTriangleMesh* mesh = nullptr;
    ASSERT_EQ(C3dTriangleMesh::CreateTriangleMesh(mesh, Doc().ObjectSystem()), 0);
    // Progress is optional: null here means that no steps are counted.
    ASSERT_EQ(VkFaceGroupInTelmo(&node, &group).AddToMesh(*mesh, nullptr), 0);
    EXPECT_EQ(mesh->Faces().count, 0u);
    DisposeSceneObject(mesh);
}

TEST_F(SceneLibraryBridge, MaterialValuesAndRefractionConvert)
{
    struct SCase {
        double ior;
        double opacity;
        float wantIor;
    };
    // The index of refraction is held between 1 and 3: 0 is raised to 1, 5 is lowered to 3 and 2
    // passes unchanged. The last case repeats 2 with an opacity of 0, to show that opacity does
    // not affect it.
    for (const SCase& c : {SCase {0, 1, 1.0f}, SCase {5, 1, 3.0f}, SCase {2, 1, 2.0f}, SCase {2, 0, 2.0f}}) {
        SCOPED_TRACE(c.ior);
        FakeMaterial library;
        library.ior = c.ior;
        library.opacity = c.opacity;
        std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
        ASSERT_NE(material, nullptr);
        VkMaterialInTelmo::ConvertMaterial(library, *material);
        EXPECT_FLOAT_EQ(material->Refraction(), c.wantIor);
        EXPECT_NE(material->Flags() & VkMaterialInTelmo::kFlagRefracts, 0u);
        EXPECT_STREQ(material->Name(), "mat_skin");
        const auto value
            = [&](int32_t n) { return material->ValueComponent(C3dMaterial::kColorComponents + n).a; };
        // Transparency is the complement of opacity: opacity 1 gives 0, and opacity 0 gives 1 and
        // sets the transparent flag as well.
        EXPECT_FLOAT_EQ(value(3), float(1 - c.opacity));
        EXPECT_EQ((material->Flags() & VkMaterialInTelmo::kFlagTransparent) != 0, c.opacity == 0);
        // The diffuse strength of 0.8 is multiplied by the opacity, so it is 0.8 for an opaque
        // material and 0 for a fully transparent one.
        EXPECT_FLOAT_EQ(value(0), float(0.8 * c.opacity));
        EXPECT_FLOAT_EQ(value(2), 0.75f);
        EXPECT_FLOAT_EQ(value(4), 0.2f);
        EXPECT_FLOAT_EQ(material->ColorComponent(3).a[0], 0.25f);
        EXPECT_FLOAT_EQ(material->ColorComponent(0).a[1], 0.25f);
    }
    // Reflection and refraction are averaged when the material refracts.
    FakeMaterial glass;
    // Averaged with the fixed reflection of 0.2 this gives (0.2 + 0.6) / 2 = 0.4. The cases above
    // had a refraction of 0 and kept the plain 0.2.
    glass.refraction = 0.6;
    std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
    VkMaterialInTelmo::ConvertMaterial(glass, *material);
    EXPECT_FLOAT_EQ(material->ValueComponent(C3dMaterial::kColorComponents + 4).a, 0.4f);
    // Another kind of material keeps the program's default.
    FakeMaterial other;
    other.isDefault = false;
    std::unique_ptr<C3dMaterial> kept(C3dMaterial::CreateDefault());
    // A second default material supplies the expected values, so the test does not depend on what
    // the defaults are.
    std::unique_ptr<C3dMaterial> fresh(C3dMaterial::CreateDefault());
    VkMaterialInTelmo::ConvertMaterial(other, *kept);
    EXPECT_STREQ(kept->Name(), fresh->Name());
    EXPECT_EQ(kept->Flags(), fresh->Flags());
    EXPECT_FLOAT_EQ(kept->Refraction(), fresh->Refraction());
    EXPECT_FLOAT_EQ(kept->ValueComponent(C3dMaterial::kColorComponents + 3).a,
        fresh->ValueComponent(C3dMaterial::kColorComponents + 3).a);
}

TEST_F(SceneLibraryBridge, TwoBumpMapsOfOnePictureGiveOnlyTheFirstABumpTexture)
{
    // The program's picture list, which the scene system makes when it starts.
    const bool ownList = CPictTexture::CImageList::Global() == nullptr;
    // The list is global and may already exist, so the test creates it only when there is none and
    // at the end frees only one it made itself.
    if (ownList) {
        ASSERT_EQ(CreateGlobalPictureList(), 0);
    }
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char folder[] = "/tmp/t55-scenelib-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/bumps.png";
    {
        CImage image(CImCreation(CApplCore::appl_->SpoolEnv(), 4, 2), CImParms());
        ASSERT_TRUE(image.IsValid());
        {
            const CiRect all = image.TotalArea();
            CImNavigator nav(&image, &all, {.changed = true, .write = true});
            // Red is 0, 60, 120 and 180 across a row, while green and blue are the same in each
            // pixel. Only red varies, so the mask check below can tell which channel was used. The
            // inner scope ends the navigator before the image is saved.
            for (uint32_t y = 0; y < 2; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                    nav.Row(y)[x] = 0xFF000000u | ((x * 60u) << 16) | 0x1234u;
        }
        ASSERT_EQ(imIO::SaveImage(CFileSp(file.c_str()), &image, ".png", 0, nullptr), 0);
    }
    FakeImage picture;
    picture.label = "bumps";
    picture.file = file;
    FakeImage missing;
    missing.label = "nowhere";
    missing.file = std::string(folder) + "/missing.png";
    FakeImage notAFile;
    notAFile.label = "folder";
    notAFile.file = folder;

    FakeMaterial first, second, third, fourth;
    first.bump = &picture;
    second.bump = &picture;
    third.bump = &missing;
    fourth.bump = &notAFile;
    const auto convert = [](const FakeMaterial& library) {
        std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
        VkMaterialInTelmo::ConvertMaterial(library, *material);
        return material;
    };
    // The bump channel is the sixth of the value components, which are numbered after the colour
    // components.
    const int32_t bump = C3dMaterial::kColorComponents + 5;
    // The order counts: the first conversion gets the picture as its bump texture, and the second,
    // which names the same image, gets none.
    std::unique_ptr<C3dMaterial> a = convert(first);
    std::unique_ptr<C3dMaterial> b = convert(second);
    auto* texture = dynamic_cast<CPictTexture*>(a->ChannelTexture(bump, 0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(a->Component(bump).mode, VkMaterialInTelmo::kFirstTextureMode);
    EXPECT_EQ(texture->Mapping().kind, VkMaterialInTelmo::kPictureMapping);
    EXPECT_FLOAT_EQ(a->ValueComponent(bump).a, float(2 * 0.5 * 0.04));
    // As a mask: white, the alpha from the file's red.
    C3dCImage* loaded = texture->Picture();
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->PictureName(), "bumps");
    {
        const CiRect all = loaded->TotalArea();
        CImNavigator nav(loaded, &all);
        // Pixel 2 of a row was written with red 2 * 60 = 120. That is now the alpha, and the three
        // colour bytes are 255.
        EXPECT_EQ(nav.Row(1)[2].Get(), (120u << 24) | 0xFFFFFFu);
    }
    EXPECT_EQ(b->ChannelTexture(bump, 0), nullptr);
    // A missing file and a folder leave their map out, with nothing reported.
    EXPECT_EQ(convert(third)->ChannelTexture(bump, 0), nullptr);
    EXPECT_EQ(convert(fourth)->ChannelTexture(bump, 0), nullptr);
    // The second material and the two unusable files added no entry, so the list holds the one
    // picture that was loaded.
    EXPECT_EQ(CPictTexture::CImageList::Global()->Count(), 1u);
    std::filesystem::remove_all(folder);
    // The materials go before the list is freed, because the first one's texture still uses a
    // picture from it.
    a.reset();
    b.reset();
    if (ownList)
        FreeGlobalPictureList();
}

TEST_F(SceneLibraryBridge, FacesOfASharedMaterialJoinTheFirstNodesMeshAndGroup)
{
    FakeMaterial skin, bark;
    bark.label = "bark";
    // Both props refer to the same material object and have rings in the same place, so their
    // faces can meet in one mesh with shared corners.
    Prop a("A", &skin, 3), b("B", &skin, 3);
    a.Triangle(0, 1, 2);
    b.Triangle(0, 2, 1);
    // A second group of A in another material: A's two meshes form A's group.
    a.object.materials.push_back(&bark);
    // Names face 1, which the next line adds; face 0 came from a.Triangle above. The new group and
    // the new material are both second in their lists.
    a.object.groups.emplace_back().tris = {1};
    a.object.faces.push_back({0, 1, 2});
    world.scene.nodes = {&a.node, &b.node};

    ASSERT_EQ(window->ImportFromSceneLibrary(), 0);
    EXPECT_EQ(world.runs, 1);
    C3dTriangleMesh* skinMesh = MeshNamed("skin");
    C3dTriangleMesh* barkMesh = MeshNamed("bark");
    ASSERT_NE(skinMesh, nullptr);
    ASSERT_NE(barkMesh, nullptr);
    // One face came from A and one from B. B's went into the mesh that A had started, which is why
    // the parent checked below is named after A.
    EXPECT_EQ(skinMesh->Faces().count, 2u);
    EXPECT_STREQ(skinMesh->Material()->Name(), "mat_skin");
    EXPECT_EQ(skinMesh->Family(), 20);
    for (C3dTriangleMesh* mesh : {skinMesh, barkMesh}) {
        ASSERT_NE(mesh->Parent(), nullptr);
        EXPECT_STREQ(mesh->Parent()->Name(), "A");
        EXPECT_EQ(mesh->Parent(), barkMesh->Parent());
        EXPECT_NE(mesh->Flags3() & C3dObject::kDuplicateMark, 0u);
        EXPECT_EQ(mesh->MarkNumber(), 0);
    }
    // The mesh is centred on its box, its origin where the centre was.
    const C3dBox& box = skinMesh->ShapeBox();
    ExpectNear(C3dVector::Add(box.min, box.max).MulScalar(0.5), C3dVector());
    C3dVector at;
    skinMesh->WorldPosition(at);
    // The ring of three has x at 1, -0.5 and -0.5 in program units, so the centre of its box is at
    // 0.25, not 0, while y is 0 throughout. The origin has to keep that offset, or centring would
    // have moved the mesh.
    EXPECT_NEAR(at.y, 0, 1e-9);
    EXPECT_GT(at.x, 0);
    // B's triangle uses the same corners as A's in the opposite order, so each edge is shared by
    // two faces running opposite ways, and the joined mesh counts as closed.
    EXPECT_NE(skinMesh->Flags2() & C3dTriangleMesh::kClosed, 0u);
}

TEST_F(SceneLibraryBridge, AFiguresMeshesAreGroupedUnderItsRootAndDeletingOneRemovesTheFigure)
{
    FakeMaterial skin, cloth;
    cloth.label = "cloth";
    FakeNode root;
    root.label = "Figure";
    Prop hip("hip", &skin, 3), shirt("shirt", &cloth, 3);
    hip.Triangle(0, 1, 2);
    shirt.Triangle(0, 1, 2);
    // Both directions of the link are set by hand. The root itself is not put in the scene's node
    // list below, so the bridge can reach it only through its parts.
    for (Prop* part : {&hip, &shirt}) {
        part->node.skeleton = &root;
        part->node.parent = &root;
        root.children.push_back(&part->node);
    }
    FakeMaterial plain;
    plain.label = "rock";
    Prop rock("rock", &plain, 3);
    rock.Triangle(0, 1, 2);
    world.scene.nodes = {&hip.node, &shirt.node, &rock.node};

    ASSERT_EQ(window->ImportFromSceneLibrary(), 0);
    C3dTriangleMesh* skinMesh = MeshNamed("skin");
    C3dTriangleMesh* clothMesh = MeshNamed("cloth");
    C3dTriangleMesh* rockMesh = MeshNamed("rock");
    ASSERT_NE(skinMesh, nullptr);
    ASSERT_NE(clothMesh, nullptr);
    ASSERT_NE(rockMesh, nullptr);
    C3dObject* figure = skinMesh->Parent();
    ASSERT_NE(figure, nullptr);
    EXPECT_STREQ(figure->Name(), "Figure");
    EXPECT_EQ(clothMesh->Parent(), figure);
    EXPECT_EQ(skinMesh->MarkNumber(), clothMesh->MarkNumber());
    EXPECT_EQ(figure->MarkNumber(), skinMesh->MarkNumber());
    EXPECT_NE(figure->Flags3() & C3dObject::kDuplicateMark, 0u);
    // The prop alone makes no group and has the next mark number.
    EXPECT_EQ(rockMesh->Parent(), nullptr);
    // Mark numbers tell one imported unit from another: the figure's group and both its meshes
    // share one, and the rock has its own.
    EXPECT_NE(rockMesh->MarkNumber(), skinMesh->MarkNumber());

    // The cloth mesh alone leaves the document (its figure group, left with one member, dissolves).
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    {
        // The removal is collected in an undo action, as for a deletion by the user. The
        // unique_ptr holds the action until release hands it to the undo ring.
        auto action = std::make_unique<CDeleteAction>(Doc().ObjectSystem());
        Doc().RemoveObject(action.get(), clothMesh, true, 0);
        ASSERT_EQ(Doc().UndoRing().Push(action.release()), 0);
    }
    // The document's tables are rebuilt after the removal, so the next import works from the
    // objects that are left.
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    // Emptied so that the check below sees the removals of the second import alone.
    world.scene.removed.clear();
    ASSERT_EQ(window->ImportFromSceneLibrary(), 0);
    // The shirt's node and with it the whole figure left the library's scene; the prop stayed.
    EXPECT_EQ(world.scene.removed, (std::vector<const INode*> {&shirt.node, &root}));
    // This list was not emptied between the runs, so the two imports together called
    // SelectAllNodes once, with false.
    EXPECT_EQ(world.scene.selections, std::vector<bool> {false});
    EXPECT_NE(MeshNamed("rock"), nullptr);
}

TEST_F(SceneLibraryBridge, RunningTwiceReplacesTheFirstImportInOneUndoableDeletion)
{
    FakeMaterial skin;
    Prop a("A", &skin, 4);
    // Two triangles over a ring of four make a square in a single mesh, so this import creates no
    // group.
    a.Triangle(0, 1, 2);
    a.Triangle(0, 2, 3);
    world.scene.nodes = {&a.node};
    ASSERT_EQ(window->ImportFromSceneLibrary(), 0);
    C3dTriangleMesh* first = MeshNamed("skin");
    ASSERT_NE(first, nullptr);
    const uint32_t count = Doc().ObjectSystem()->Count();

    ASSERT_EQ(window->ImportFromSceneLibrary(), 0);
    // The library was created once and run twice: the bridge keeps it after a run that succeeded.
    EXPECT_EQ(world.made, 1);
    EXPECT_EQ(world.runs, 2);
    // The first import was still complete in the document, so no node counts as deleted by the
    // user and the library's scene is left alone.
    EXPECT_TRUE(world.scene.removed.empty());
    // The same count means that the old mesh left as the new one arrived; without the replacement
    // there would be one object more.
    EXPECT_EQ(Doc().ObjectSystem()->Count(), count);
    C3dTriangleMesh* second = MeshNamed("skin");
    ASSERT_NE(second, nullptr);
    // The addresses can be compared because the first mesh still exists, held by the deletion in
    // the undo ring, so its memory cannot have been reused.
    EXPECT_NE(second, first);
    EXPECT_EQ(Meshes().size(), 1u);
    // Undo brings the first import back beside the second.
    auto* action = dynamic_cast<CDeleteAction*>(Doc().UndoRing().TopAction());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    EXPECT_EQ(Meshes().size(), 2u);
}

TEST_F(SceneLibraryBridge, ALibraryThatCannotStartIsReportedOnceAndChangesNothing)
{
    // The shipped null library, through the window's command.
    bridge = std::make_unique<VkAppInTelmo>();
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1);
    // Imported objects carry this mark, so the ball looks like part of an earlier import. It must
    // survive, which shows that old imports are not deleted before the library has started.
    ball->SetFlags3(C3dObject::kDuplicateMark, true);
    const uint32_t count = Doc().ObjectSystem()->Count();
    testing::internal::CaptureStderr();
    // Starts at a value that is not a success code, in case the handler leaves it unset.
    int32_t result = -1;
    const CUIMessage message(CUIMessage::kCommand, "vok object", "create palette", "create palette", 0);
    EXPECT_TRUE(window->HandleCreateMessage(message, result));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(VkAppInTelmo::kUnavailableMessage), std::string::npos) << told;
    // The first and the last occurrence are at the same position, so the message was printed
    // exactly once.
    EXPECT_EQ(told.find(VkAppInTelmo::kUnavailableMessage), told.rfind(VkAppInTelmo::kUnavailableMessage));
    EXPECT_EQ(Doc().ObjectSystem()->Count(), count);
    EXPECT_TRUE(InScene(ball));
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_FALSE(bridge->HasApplication());
    // The direct call reports the failed start as 1, and the window must not be left minimised
    // after it.
    EXPECT_EQ(bridge->RunSceneLibrary(*window), 1);
    if (auto* platform = dynamic_cast<CPlatform*>(CApplCore::appl_)) {
        EXPECT_FALSE(px::WinMinimized(platform->AppWindow()));
    }
}

TEST_F(SceneLibraryBridge, AFailedStartKeepsNoApplicationSoTheNextRunTriesAgain)
{
    world.initOk = false;
    EXPECT_EQ(bridge->RunSceneLibrary(*window), 1);
    EXPECT_FALSE(bridge->HasApplication());
    EXPECT_EQ(world.runs, 0);
    world.initOk = true;
    EXPECT_EQ(bridge->RunSceneLibrary(*window), 0);
    EXPECT_TRUE(bridge->HasApplication());
    // The library whose Init failed was dropped, so the second attempt created another. Only that
    // one was run, which leaves runs at 1.
    EXPECT_EQ(world.made, 2);
    EXPECT_EQ(world.runs, 1);
    // Without a CPlatform application there is no window state to sample, so the condition then
    // holds by its second half.
    EXPECT_TRUE(world.minimisedDuringRun || dynamic_cast<CPlatform*>(CApplCore::appl_) == nullptr);
    if (auto* platform = dynamic_cast<CPlatform*>(CApplCore::appl_)) {
        EXPECT_FALSE(px::WinMinimized(platform->AppWindow()));
    }
    // The program's heartbeat stands still while the library's loop runs.
    EXPECT_TRUE(world.flaggedDuringRun);
    EXPECT_FALSE(VkAppInTelmo::LibraryRunning());
}

TEST_F(SceneLibraryBridge, AnOpenedDocumentsCompanionIsLoadedOnTheNextRunOnly)
{
    // Names the opened document and leaves its companion pending: the same path with .vok in place
    // of .qv5.
    ASSERT_EQ(window->SceneExportName(CFileSp("/tmp/scenes/valley.qv5")), 0);
    ASSERT_EQ(bridge->RunSceneLibrary(*window), 0);
    EXPECT_EQ(world.scene.loads, std::vector<std::string> {"/tmp/scenes/valley.vok"});
    EXPECT_FALSE(window->SceneExportPending());
    // Nothing is pending any more, so this run loads no file and keeps the scene as it was.
    ASSERT_EQ(bridge->RunSceneLibrary(*window), 0);
    EXPECT_EQ(world.scene.loads.size(), 1u);
    ASSERT_EQ(window->SceneExportName(CFileSp("/tmp/scenes/hill.qv5")), 0);
    ASSERT_EQ(bridge->RunSceneLibrary(*window), 0);
    EXPECT_EQ(world.scene.loads.back(), "/tmp/scenes/hill.vok");
    // Three runs but two clears: the scene is emptied when a companion is loaded, not at each run,
    // so work in the library survives a run without a new document.
    EXPECT_EQ(world.scene.clears, 2);
}

// Lets a test refuse the memory that the map asks for through Reserve_. The call to the base class
// is qualified, since a plain call would come back to this override without end.
class TestMap : public CPointerMap<const int*, int> {
public:
    bool failReserve = false;

protected:
    bool Reserve_(CDynTable<SPair>& table, uint32_t count) override
    {
        return !failReserve && CPointerMap::Reserve_(table, count);
    }
};

TEST(PointerMap, InsertsInKeyOrderAreRebalancedBeforeALookup)
{
    std::vector<int> keys(1000);
    TestMap map;
    // The keys are addresses within one vector, so they rise with i. Each insert goes to the far
    // end, and the tree becomes a chain 1000 levels deep.
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(map.Insert(&keys[i], int(i)));
    EXPECT_EQ(map.Depth(), 1000u);
    EXPECT_FALSE(map.IsBalanced());
    int value = -1;
    // The lookup rebalances the tree first, which is why the depth is read again afterwards.
    ASSERT_EQ(map.Find(&keys[999], value), 0);
    EXPECT_EQ(value, 999);
    // Ten levels hold up to 1023 nodes and nine only 511, so 10 is the least depth for 1000 keys.
    EXPECT_LE(map.Depth(), 10u);
    EXPECT_TRUE(map.IsBalanced());
    for (size_t i = 0; i < keys.size(); i += 37) {
        ASSERT_EQ(map.Find(&keys[i], value), 0);
        EXPECT_EQ(value, int(i));
    }
    // A key present takes the new value; erasing nodes with two children keeps the order.
    ASSERT_TRUE(map.Insert(&keys[500], -5));
    ASSERT_EQ(map.Find(&keys[500], value), 0);
    EXPECT_EQ(value, -5);
    for (size_t i = 0; i < keys.size(); i += 2)
        ASSERT_TRUE(map.Erase(&keys[i]));
    EXPECT_FALSE(map.Erase(&keys[0]));
    // 1000 keys less the 500 even ones. The second insert of key 500 replaced its value and added
    // no entry, and the repeated erase of key 0 took nothing away.
    EXPECT_EQ(map.Count(), 500u);
    for (size_t i = 1; i < keys.size(); i += 2)
        ASSERT_EQ(map.Find(&keys[i], value), 0) << i;
    EXPECT_EQ(map.Find(&keys[2], value), kErrNotFound);
}

TEST(PointerMap, ARebalanceWithoutMemoryAnswers9AndFindsNothing)
{
    int keys[3] = {};
    TestMap map;
    ASSERT_TRUE(map.Insert(&keys[0], 1));
    ASSERT_TRUE(map.Insert(&keys[1], 2));
    // Set after the inserts, so they succeed and the refusal falls on the rebalance that the next
    // lookup needs.
    map.failReserve = true;
    int value = 0;
    EXPECT_EQ(map.Find(&keys[0], value), kErrMemory);
    // A failed lookup leaves the caller's value untouched. The map is empty afterwards, so its
    // entries are lost and would have to be inserted again.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(map.Count(), 0u);
}

} // namespace
