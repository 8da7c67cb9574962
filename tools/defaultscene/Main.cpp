// t55defaultscene: the build's maker of the default document "Default.qv5" that the program opens at
// start: a landscape seen across water from a low camera, the one the document looks through: a
// random 512 x 512 island rising well above the water, lit by a sun from the side, under a sky with
// haze and the two cloud layers of the cloud-texture file that a new document's sky takes, rendered
// with anti-aliasing. The scene is made in a document as the program makes it and written through
// the document's own save; the terrain comes from a fixed seed, so every build writes the same file.
//   t55defaultscene <output.qv5> <Clouds.dat>
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/render/3dEnvParm.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dCamera.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "tools/restool/ToolMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr uint32_t kTerrainSeed = 5501;
// The camera stands on the water and looks along (1, 0, -1) at the island's centre.
const C3dVector kCamera(-21, 2.2, 21);
const C3dVector kIsland(9, 0, -9);
constexpr const char* kCreator = "Tel5";
constexpr const char* kType = "TFil";
// The cloud file's textures and the names the sky gives them, upper layer first.
constexpr const char* kCloudNames[2] = {"High clouds", "Low clouds"};
constexpr const char* kSkyTextureNames[2] = {"high cloud texture", "low cloud texture"};

C34Matrix Placed(double x, double y, double z, double sx, double sy, double sz)
{
    C34Matrix m;
    m.m[0] = sx;
    m.m[4] = sy;
    m.m[8] = sz;
    m.SetTranslation(x, y, z);
    return m;
}

// A default material in one diffuse colour with the given reflection and specular amounts.
C3dMaterial* Material(float r, float g, float b, float reflect, float specular)
{
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (material == nullptr)
        return nullptr;
    float* colour = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    material->ValueComponent(C3dMaterial::kReflect).a = reflect;
    material->ValueComponent(C3dMaterial::kSpecular).a = specular;
    return material;
}

// object named, placed, painted and registered in the document's object system.
int32_t AddObject(
    CTelmo3dDocument& doc, C3dBase* made, const char* name, const C34Matrix& placement, C3dMaterial* material)
{
    auto* object = static_cast<C3dObject*>(made);
    if (object == nullptr || material == nullptr) {
        delete object;
        delete material;
        return kErrMemory;
    }
    object->SetDefaults();
    object->SetName(name);
    object->SetLinkMatrix(placement);
    object->SetMaterial(material);
    if (const int32_t code = doc.ObjectSystem()->Register(object); code != kErrNone) {
        delete object;
        return code;
    }
    return kErrNone;
}

int32_t AddTerrain(CTelmo3dDocument& doc)
{
    auto* terrain = static_cast<C3dHeightField*>(CTelmo3dHeightField::New());
    if (terrain == nullptr)
        return kErrMemory;
    terrain->SetDefaults();
    CRand15::gs.Seed(kTerrainSeed);
    if (const int32_t code = terrain->InitHeightMap(nullptr); code != kErrNone) {
        delete terrain;
        return code;
    }
    // Elevations span half the vertical scale either side of the placement: the island's border
    // lies just under the water and its heart rises well above it.
    return AddObject(doc, terrain, "terrain", Placed(kIsland.x, 2.6, kIsland.z, 48, 6, 48),
        Material(0.45f, 0.5f, 0.3f, 0, 0));
}

// The sky's two cloud layers from the cloud file, as a document window gives a new document's sky.
int32_t LoadClouds(C3dSky& sky, const std::string& file, std::string& why)
{
    CResourceEnv env(CFileSp(file.c_str()), CFile::kPermRead);
    if (!env.IsValid()) {
        why = "cannot open " + file;
        return PelixError_(env.ResResult());
    }
    for (int32_t slot = 0; slot < 2; ++slot) {
        CBaseTexture* read = nullptr;
        const int32_t code = ReadTextureByKind(C3dTexture::kClassTag, kCloudNames[slot], &env, read);
        auto* texture = dynamic_cast<C3dTexture*>(read);
        if (code != kErrNone || texture == nullptr) {
            delete read;
            why = file + ": no texture \"" + kCloudNames[slot] + "\"";
            return code != kErrNone ? code : kErrType;
        }
        texture->SetName(kSkyTextureNames[slot]);
        sky.SetTexture(texture, slot);
    }
    return kErrNone;
}

int32_t BuildScene(CTelmo3dDocument& doc, const std::string& clouds, std::string& why)
{
    doc.Initialize();
    if (const int32_t code = doc.PrepareLoadedScene({}); code != kErrNone)
        return code;
    if (doc.Sky() == nullptr || doc.Sun() == nullptr
        || doc.StandardCamera(C3dDocument::kPerspective) == nullptr)
        return kErrStatus;
    int32_t code = AddTerrain(doc);
    if (code == kErrNone)
        code = AddObject(doc, C3dPlane::New(), "water", Placed(0, 0, 0, 1, 1, 1),
            Material(0.1f, 0.25f, 0.4f, 0.35f, 0.6f));
    if (code != kErrNone)
        return code;

    // Haze over the water; the sun from the right of the view and above it, so the slopes it faces
    // are lit and the others shaded.
    C3dSky& sky = *doc.Sky();
    if (code = LoadClouds(sky, clouds, why); code != kErrNone)
        return code;
    sky.SetFlags(sky.Flags() | C3dSky::kHaze);
    sky.m_Settings.HazeAmount = 0.35;
    if (doc.Sun()->ClassTag() == C3dSunLight::kClassTag) {
        auto* sun = static_cast<C3dSunLight*>(doc.Sun());
        sun->m_SunVector = C3dVector(0.72, 0.5, 0.48);
    }

    // A low camera across the water, looking at the island; the document looks through it.
    C3dCamera& camera = *doc.StandardCamera(C3dDocument::kPerspective);
    CTransformation& placement = camera.Placement();
    placement.SetOffsetTranslation(kCamera);
    placement.UpdateOffsetComps();
    camera.Notify(C3dObject::kNoticePlacement);
    doc.SetActiveCamera(&camera);

    doc.EnvParms().m_nFlags |= C3dEnvParm::kAntiAlias;
    return doc.RebuildObjectTables(false);
}

// The scene written beside the target and moved over it, so that a failed write leaves no part file.
int32_t WriteScene(CTelmo3dDocument& doc, const std::string& target, std::string& why)
{
    const std::string part = target + ".part";
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    int32_t code = kErrNone;
    {
        CResourceEnv env(
            CFileSp(part.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, kCreator, kType);
        if (!env.IsValid()) {
            why = "cannot create " + part;
            return PelixError_(env.ResResult());
        }
        code = doc.WriteScene(&env);
    }
    if (code != kErrNone) {
        why = "cannot write the scene into " + part;
        std::filesystem::remove(part, ignored);
        return code;
    }
    std::error_code moved;
    std::filesystem::rename(part, target, moved);
    if (moved) {
        why = "cannot move " + part + " to " + target + ": " + moved.message();
        std::filesystem::remove(part, ignored);
        return kErrGeneric;
    }
    return kErrNone;
}

int Run(int, char** argv)
{
    const std::string target = std::filesystem::absolute(argv[1]).string();
    const bool ownList = CPictTexture::CImageList::Global() == nullptr;
    if (ownList && CPictTexture::CImageList::Create() != kErrNone) {
        std::fputs("t55defaultscene: the picture list could not be made\n", stderr);
        return 1;
    }
    CFamilyTable::ResetDefaults();
    std::string why = "cannot build the scene";
    int32_t code = kErrNone;
    {
        CTelmo3dDocument doc;
        code = BuildScene(doc, std::filesystem::absolute(argv[2]).string(), why);
        if (code == kErrNone)
            code = WriteScene(doc, target, why);
    }
    if (ownList)
        delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
    if (code != kErrNone) {
        std::fprintf(stderr, "t55defaultscene: %s (%d)\n", why.c_str(), int(code));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: t55defaultscene <output.qv5> <Clouds.dat>\n", stderr);
        return 2;
    }
    return RunInPlatform("t55defaultscene", &Run, argc, argv);
}
