// The icon scenes: each create icon's object made as the document window's create command makes it
// (class, size, turn, material preset file, light particulars), the generated kinds from fixed seeds
// so that every build draws the same icon. The preset files give their first material.
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/NewLight.h"
#include "application/objects/primitives/3dCircle.h"
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "tools/icons/Icons.h"

#include <cstring>
#include <functional>
#include <map>

namespace {

constexpr double kQuarterTurn = 1.570796326795;
const C3dVector kLaidDown(-kQuarterTurn, 0, 0);
const C3dVector kOnItsSide(0, 0, kQuarterTurn);
// The second flag word's stone bit and the generated kinds' seed.
constexpr uint32_t kStoneMesh = 0x40000;
constexpr uint32_t kGeneratedSeed = 5501;
// The icon tree's trunk and twig widths, leaf size and leaves per twig.
constexpr double kIconTrunkWidth = 0.6;
constexpr double kIconTwigWidth = 0.14;
constexpr double kIconLeafSize = 0.3;
constexpr int32_t kIconLeavesPerTwig = 12;
constexpr float kIconLeafGreen[3] = {0.25f, 0.8f, 0.1f};
constexpr double kLatticeLowLimit = 0.03;

// The first material of a preset file of the data folder, or a default material.
C3dMaterial* PresetMaterial(const std::string& dataFolder, const char* file)
{
    C3dMaterial* picked = nullptr;
    CResourceEnv env(CFileSp((dataFolder + "/" + file).c_str()), CFile::kPermRead);
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* links = nullptr;
    if (env.IsValid() && env.GetResTypeTable(C3dMaterial::kResTypeName, table, links) && table->Hold()) {
        if (table->Count() > 0) {
            C3dBase* read = nullptr;
            if (C3dBaseSys::ReadNewObject(&env, table->Entries()[0].Identity(), read, &C3dMaterial::Create)
                == kErrNone)
                picked = static_cast<C3dMaterial*>(read);
        }
        static_cast<void>(table->Release());
    }
    return picked != nullptr ? picked : C3dMaterial::CreateDefault();
}

// An object of the class with its defaults and a fresh default material, registered in the document.
C3dObject* Make(CTelmo3dDocument& doc, C3dNewProc factory)
{
    C3dBase* made = factory();
    auto* object = static_cast<C3dObject*>(made);
    if (object == nullptr || !object->IsValid()) {
        delete object;
        return nullptr;
    }
    object->SetDefaults();
    if (C3dMaterial* material = C3dMaterial::CreateDefault(); material != nullptr)
        object->SetMaterial(material);
    if (doc.ObjectSystem()->Register(object, C3dBaseSys::kOrderKey, 0, 0) != kErrNone) {
        if (doc.ObjectSystem()->Remove(object, {.destroy = true}) == kErrNotFound)
            delete object;
        return nullptr;
    }
    return object;
}

// The create command's size and turn folded into the object's own matrix, its link frame at the
// origin.
void Shape(C3dObject& object, const C3dVector& size, const C3dVector* rotation)
{
    object.SetSize(size);
    if (rotation != nullptr)
        object.SetRotation(*rotation);
    CTransformation& placement = object.Placement();
    placement.OwnMatrix() = placement.OffsetMatrix();
    placement.OffsetMatrix().SetIdentity();
    placement.UpdateOwnComps();
    placement.UpdateOffsetComps();
    placement.Invalidate();
    object.SetFlags(C3dObject::kFrameBoxStale, true);
}

void Place(C3dObject& object, const C3dVector& at)
{
    object.SetLinkPosition(at, false);
}

C3dObject* Primitive(
    CTelmo3dDocument& doc, C3dNewProc factory, const C3dVector& size, const C3dVector* rotation = nullptr)
{
    C3dObject* object = Make(doc, factory);
    if (object != nullptr)
        Shape(*object, size, rotation);
    return object;
}

C3dMaterial* Coloured(float r, float g, float b)
{
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (material != nullptr) {
        float* colour = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
    }
    return material;
}

// The light command's particulars: white, half transparent, spots with no fall-off at their edge.
C3dLight* Light(CTelmo3dDocument& doc, C3dNewProc factory, bool spot)
{
    C3dObject* object = Make(doc, factory);
    if (object == nullptr)
        return nullptr;
    auto& light = static_cast<C3dLight&>(*object);
    CNewLight::Prepare(light, spot);
    Shape(light, C3dVector(2, 2, 2), nullptr);
    return &light;
}

using Builder = std::function<bool(CTelmo3dDocument&, const std::string&, SIconScene&)>;

// One primitive of the create table: class, size and turn.
Builder PrimitiveIcon(C3dNewProc factory, C3dVector size, bool turned = false, C3dVector rotation = {})
{
    return [=](CTelmo3dDocument& doc, const std::string&, SIconScene& scene) {
        C3dObject* object = Primitive(doc, factory, size, turned ? &rotation : nullptr);
        if (object != nullptr)
            scene.shown.push_back(object);
        return object != nullptr;
    };
}

Builder PlaneIcon(const char* file, double side, bool seabed = false, double bedDepth = 0.4)
{
    return [=](CTelmo3dDocument& doc, const std::string& data, SIconScene& scene) {
        C3dObject* plane = Primitive(doc, &C3dPlane::New, C3dVector(side, 0, side));
        if (plane == nullptr)
            return false;
        plane->SetMaterial(PresetMaterial(data, file));
        scene.shown.push_back(plane);
        if (seabed) {
            // Clear water shows what lies under it: a deep blue bed a little below.
            C3dObject* bed = Primitive(doc, &C3dPlane::New, C3dVector(side, 0, side));
            if (bed == nullptr)
                return false;
            bed->SetMaterial(Coloured(0.12f, 0.36f, 0.5f));
            Place(*bed, C3dVector(0, -bedDepth, 0));
            scene.shown.push_back(bed);
        }
        scene.plane = true;
        scene.planeSide = side;
        return true;
    };
}

Builder HeightFieldIcon(bool symmetric)
{
    return [=](CTelmo3dDocument& doc, const std::string&, SIconScene& scene) {
        C3dObject* object = Make(doc, &CTelmo3dHeightField::New);
        if (object == nullptr)
            return false;
        auto& terrain = static_cast<C3dHeightField&>(*object);
        terrain.m_Symmetric = symmetric ? 1 : 0;
        CRand15::gs.Seed(kGeneratedSeed);
        if (terrain.InitHeightMap(nullptr) != kErrNone)
            return false;
        if (symmetric) {
            terrain.m_ClipMin = kLatticeLowLimit;
            terrain.UpdateBounds();
        }
        terrain.SetSize(symmetric ? C3dVector(2, 2, 2) : C3dVector(8, 2, 8));
        CTransformation& placement = terrain.Placement();
        placement.OwnMatrix().MultiplyBy(placement.OffsetMatrix());
        placement.OffsetMatrix().SetIdentity();
        placement.UpdateOwnComps();
        placement.UpdateOffsetComps();
        placement.Invalidate();
        terrain.SetFlags(C3dObject::kFrameBoxStale, true);
        scene.shown.push_back(&terrain);
        return true;
    };
}

// The generated kinds take the size of their shape's box, as the create command gives them.
void SizeByShapeBox(C3dObject& object)
{
    const C3dVector extent = object.ShapeBox().Extent();
    Shape(object, C3dVector(2 * extent.x, 2 * extent.y, 2 * extent.z), nullptr);
}

bool StoneIcon(CTelmo3dDocument& doc, const std::string&, SIconScene& scene)
{
    C3dTriangleMesh* mesh = nullptr;
    if (C3dTriangleMesh::CreateTriangleMesh(mesh, doc.ObjectSystem()) != kErrNone)
        return false;
    CRand15::gs.Seed(kGeneratedSeed);
    CRandom::gs = CRndSeed(kGeneratedSeed);
    if (mesh->GenerateRandomShape() != kErrNone)
        return false;
    static_cast<void>(mesh->GrowTables());
    mesh->SetMaterial(C3dMaterial::CreateDefault());
    SizeByShapeBox(*mesh);
    mesh->SetFlags2(kStoneMesh, true);
    scene.shown.push_back(mesh);
    return true;
}

bool TreeIcon(CTelmo3dDocument& doc, const std::string& data, SIconScene& scene)
{
    C3dBase* made = C3dTree::New();
    auto* tree = static_cast<C3dTree*>(made);
    if (tree == nullptr || !tree->IsValid()) {
        delete tree;
        return false;
    }
    if (doc.ObjectSystem()->Register(tree, C3dBaseSys::kOrderKey, 0, 0) != kErrNone) {
        if (doc.ObjectSystem()->Remove(tree, {.destroy = true}) == kErrNotFound)
            delete tree;
        return false;
    }
    tree->SetDefaults();
    tree->SetMaterial(PresetMaterial(data, "TrunkMaterials.dat"));
    CRand15::gs.Seed(kGeneratedSeed);
    CRandom::gs = CRndSeed(kGeneratedSeed);
    if (tree->Generate(nullptr) != kErrNone || tree->TreeParms() == nullptr)
        return false;
    // At 24 pixels the default tree's thin twigs and small leaves come out as a haze that takes no
    // click: the icon's tree has a stout trunk and a crown of large, dense leaves.
    C3dTreeParms parms(*tree->TreeParms());
    parms.m_BranchStartWidth = kIconTrunkWidth;
    parms.m_BranchEndWidth = kIconTwigWidth;
    parms.m_LeafSize = kIconLeafSize;
    parms.m_LeavesPerTwig = kIconLeavesPerTwig;
    CRand15::gs.Seed(kGeneratedSeed);
    CRandom::gs = CRndSeed(kGeneratedSeed);
    if (tree->Generate(&parms) != kErrNone)
        return false;
    // The preset leaves look blue-grey under the icon's light once they fill the crown: a plain leaf
    // green, also in the shade, reads as a tree.
    C3dMaterial* leaves = Coloured(kIconLeafGreen[0], kIconLeafGreen[1], kIconLeafGreen[2]);
    if (leaves != nullptr)
        for (int32_t i = 0; i < 3; ++i)
            leaves->ColorComponent(C3dMaterial::kAmbientColor).a[i] = kIconLeafGreen[i];
    tree->SetLeafMaterial(leaves);
    static_cast<void>(tree->BuildCellGrid());
    SizeByShapeBox(*tree);
    scene.shown.push_back(tree);
    // The crown is rounder than its box: the tree is framed closer.
    scene.frameShare = 0.85;
    return true;
}

// A light over a small grey ground: the pool of its light is what the icon shows. The light stands
// above the ground's centre and looks down on it.
// The parallel lights' pools are as wide as the light itself: their ground is smaller, so that the
// pool's shape (round or square) shows.
// Above the pool a glowing lamp of the light's own shape (a bulb, a cone or pyramid opening
// downwards, a box or a drum) casting no shadow, so that the kinds tell apart.
Builder LightIcon(C3dNewProc factory, bool spot, double groundSide, C3dNewProc lampShape, C3dVector lampSize,
    bool downwards)
{
    return [=](CTelmo3dDocument& doc, const std::string&, SIconScene& scene) {
        C3dObject* ground = Primitive(doc, &C3dSquare::New, C3dVector(groundSide, 0, groundSide));
        C3dLight* light = Light(doc, factory, spot);
        const C3dVector upsideDown(2 * kQuarterTurn, 0, 0);
        C3dObject* lamp = Primitive(doc, lampShape, lampSize, downwards ? &upsideDown : nullptr);
        if (ground == nullptr || light == nullptr || lamp == nullptr)
            return false;
        if (C3dMaterial* glow = Coloured(1.0f, 0.82f, 0.25f); glow != nullptr) {
            glow->SetFlags(C3dMaterial::kFlagNoShadowsCast, true);
            glow->ValueComponent(C3dMaterial::kAmbient).a = 0.9f;
            float* ambient = glow->ColorComponent(C3dMaterial::kAmbientColor).a;
            ambient[0] = 1.0f;
            ambient[1] = 0.8f;
            ambient[2] = 0.2f;
            lamp->SetMaterial(glow);
        }
        Place(*lamp, C3dVector(0, 1.1, 0));
        scene.shown.push_back(lamp);
        ground->SetMaterial(Coloured(0.42f, 0.44f, 0.5f));
        Place(*ground, C3dVector(0, -1.5, 0));
        Place(*light, C3dVector(0, 2, 0));
        scene.shown.push_back(ground);
        scene.shown.push_back(light);
        scene.ownLight = true;
        return true;
    };
}

// The picture square: a standing frame holding a small landscape picture.
bool PictureIcon(CTelmo3dDocument& doc, const std::string&, SIconScene& scene)
{
    C3dObject* frame = Primitive(doc, &C3dSquare::New, C3dVector(2.4, 0, 2), &kLaidDown);
    C3dObject* skyPart = Primitive(doc, &C3dSquare::New, C3dVector(2, 0, 0.9), &kLaidDown);
    C3dObject* landPart = Primitive(doc, &C3dSquare::New, C3dVector(2, 0, 0.75), &kLaidDown);
    C3dObject* sunPart = Primitive(doc, &C3dCircle::New, C3dVector(0.4, 0, 0.4), &kLaidDown);
    if (frame == nullptr || skyPart == nullptr || landPart == nullptr || sunPart == nullptr)
        return false;
    frame->SetMaterial(Coloured(0.92f, 0.9f, 0.84f));
    skyPart->SetMaterial(Coloured(0.35f, 0.6f, 0.95f));
    landPart->SetMaterial(Coloured(0.3f, 0.6f, 0.2f));
    sunPart->SetMaterial(Coloured(1.0f, 0.85f, 0.25f));
    Place(*skyPart, C3dVector(0, 0.4, 0.01));
    Place(*landPart, C3dVector(0, -0.45, 0.01));
    Place(*sunPart, C3dVector(0.5, 0.45, 0.02));
    for (C3dObject* part : {frame, skyPart, landPart, sunPart})
        scene.shown.push_back(part);
    return true;
}

// An object brought in from the scene library: a small assembly of three parts.
bool LibraryIcon(CTelmo3dDocument& doc, const std::string&, SIconScene& scene)
{
    C3dObject* box = Primitive(doc, &C3dCube::New, C3dVector(1.6, 1.6, 1.6));
    C3dObject* ball = Primitive(doc, &C3dSphere::New, C3dVector(1.1, 1.1, 1.1));
    C3dObject* cone = Primitive(doc, &C3dCone::New, C3dVector(1, 1.4, 1));
    if (box == nullptr || ball == nullptr || cone == nullptr)
        return false;
    box->SetMaterial(Coloured(0.85f, 0.45f, 0.2f));
    ball->SetMaterial(Coloured(0.25f, 0.5f, 0.9f));
    cone->SetMaterial(Coloured(0.3f, 0.75f, 0.35f));
    Place(*box, C3dVector(0, -0.4, 0));
    Place(*ball, C3dVector(0, 0.95, 0));
    Place(*cone, C3dVector(1.2, -0.5, 1.0));
    for (C3dObject* part : {box, ball, cone})
        scene.shown.push_back(part);
    return true;
}

const std::map<std::string, Builder>& Builders()
{
    static const std::map<std::string, Builder> builders = {
        {"water plane", PlaneIcon("WaterMaterials.dat", 8, true)},
        // The clouds are seen from above, white over the sea far below them.
        {"cloud plane", PlaneIcon("CloudMaterials.dat", 8, true, 3)},
        {"ground plane", PlaneIcon("GroundMaterials.dat", 16)},
        {"terrain", HeightFieldIcon(false)},
        {"tree", &TreeIcon},
        {"stone", &StoneIcon},
        {"sym lattice", HeightFieldIcon(true)},
        {"metaball",
            [](CTelmo3dDocument& doc, const std::string&, SIconScene& scene) {
                C3dObject* a = Primitive(doc, &C3dBlob::New, C3dVector(2, 2, 2));
                C3dObject* b = Primitive(doc, &C3dBlob::New, C3dVector(1.6, 1.6, 1.6));
                if (a == nullptr || b == nullptr)
                    return false;
                Place(*b, C3dVector(0.75, 0.45, 0.3));
                scene.shown.push_back(a);
                scene.shown.push_back(b);
                // The surface lies at half the field's reach, which the bounds hold.
                scene.frameShare = 0.6;
                return true;
            }},
        {"sphere", PrimitiveIcon(&C3dSphere::New, C3dVector(2, 2, 2))},
        {"ellipsoid", PrimitiveIcon(&C3dSphere::New, C3dVector(2, 4, 2))},
        {"squashed sphere", PrimitiveIcon(&C3dSphere::New, C3dVector(2, 2, 1), true, kLaidDown)},
        {"torus",
            [](CTelmo3dDocument& doc, const std::string&, SIconScene& scene) {
                C3dObject* object = Make(doc, &C3dTorus::New);
                if (object == nullptr)
                    return false;
                auto& torus = static_cast<C3dTorus&>(*object);
                torus.SetDisplayStale(true);
                torus.SetTorusStale(true);
                torus.SetRadii(1, torus.MajorRadius());
                torus.SetRadii(1, 3);
                Shape(torus, C3dVector(2, 0.5, 2), &kLaidDown);
                scene.shown.push_back(&torus);
                return true;
            }},
        {"tuboid", PrimitiveIcon(&C3dCylinder::New, C3dVector(0.5, 4, 0.5), true, kOnItsSide)},
        {"cylinder", PrimitiveIcon(&C3dCylinder::New, C3dVector(2, 2, 2))},
        {"squashed cylinder", PrimitiveIcon(&C3dCylinder::New, C3dVector(2, 0.5, 2))},
        {"stretched cylinder", PrimitiveIcon(&C3dCylinder::New, C3dVector(2, 4, 1))},
        {"cube", PrimitiveIcon(&C3dCube::New, C3dVector(2, 2, 2))},
        {"brickoid", PrimitiveIcon(&C3dCube::New, C3dVector(0.5, 0.5, 2))},
        {"stretched cube", PrimitiveIcon(&C3dCube::New, C3dVector(1, 4, 2))},
        {"pyramid", PrimitiveIcon(&C3dPyramid::New, C3dVector(2, 2, 2))},
        {"squashed pyramid", PrimitiveIcon(&C3dPyramid::New, C3dVector(2, 0.5, 2))},
        {"stretched pyramid", PrimitiveIcon(&C3dPyramid::New, C3dVector(1, 4, 2))},
        {"cone", PrimitiveIcon(&C3dCone::New, C3dVector(2, 2, 2))},
        {"squashed cone", PrimitiveIcon(&C3dCone::New, C3dVector(1, 4, 1), true, kLaidDown)},
        {"stretched cone", PrimitiveIcon(&C3dCone::New, C3dVector(1, 4, 2))},
        {"2d Hdisk", PrimitiveIcon(&C3dCircle::New, C3dVector(2, 0, 2))},
        {"2d Vdisk", PrimitiveIcon(&C3dCircle::New, C3dVector(2, 0, 2), true, kLaidDown)},
        {"2d pict", &PictureIcon},
        {"2d Hface", PrimitiveIcon(&C3dSquare::New, C3dVector(2, 0, 2))},
        {"2d Vface", PrimitiveIcon(&C3dSquare::New, C3dVector(2, 0, 2), true, kLaidDown)},
        {"radial light",
            LightIcon(&C3dSphereLight::New, false, 6, &C3dSphere::New, C3dVector(2, 2, 2), false)},
        {"spotlight", LightIcon(&C3dConeLight::New, true, 6, &C3dCone::New, C3dVector(2.2, 2.4, 2.2), true)},
        {"square spotlight",
            LightIcon(&C3dPyramidLight::New, true, 6, &C3dPyramid::New, C3dVector(2.2, 2.4, 2.2), true)},
        {"parallel light",
            LightIcon(&C3dCubeLight::New, true, 4, &C3dCube::New, C3dVector(2.2, 1.2, 2.2), false)},
        {"round parallel light",
            LightIcon(&C3dCylinderLight::New, true, 4, &C3dCylinder::New, C3dVector(2.2, 1.2, 2.2), false)},
        {"vok object", &LibraryIcon},
    };
    return builders;
}

} // namespace

bool BuildIconScene(CTelmo3dDocument& doc, const std::string& element, const std::string& dataFolder,
    SIconScene& scene, std::string& why)
{
    const auto found = Builders().find(element);
    if (found == Builders().end()) {
        why = "no create command makes \"" + element + "\"";
        return false;
    }
    if (!found->second(doc, dataFolder, scene)) {
        why = "the object of \"" + element + "\" cannot be made";
        return false;
    }
    return true;
}
