// t55defaultscene: the build's maker of the default document "Default.qv5" that the program opens at
// start: a random 512 x 512 terrain with water around it, two spheres and a box in front of a low
// camera, the sun light and a sky with haze and fog, rendered with anti-aliasing. The scene is made
// in a document as the program makes it and written through the document's own save; the terrain
// comes from a fixed seed, so every build writes the same file.
//   t55defaultscene <output.qv5>
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dEnvParm.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Telmo3dCamera.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr uint32_t kTerrainSeed = 5501;
constexpr const char* kCreator = "Tel5";
constexpr const char* kType = "TFil";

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
    return AddObject(
        doc, terrain, "terrain", Placed(6, -1.2, -6, 48, 7, 48), Material(0.45f, 0.5f, 0.3f, 0, 0));
}

int32_t BuildScene(CTelmo3dDocument& doc)
{
    doc.Initialize();
    if (const int32_t code = doc.PrepareLoadedScene(false, false); code != kErrNone)
        return code;
    if (doc.Sky() == nullptr || doc.Sun() == nullptr
        || doc.StandardCamera(C3dDocument::kPerspective) == nullptr)
        return kErrStatus;
    int32_t code = AddTerrain(doc);
    if (code == kErrNone)
        code = AddObject(doc, C3dPlane::New(), "water", Placed(0, 0, 0, 1, 1, 1),
            Material(0.1f, 0.25f, 0.4f, 0.35f, 0.6f));
    if (code == kErrNone)
        code = AddObject(doc, C3dSphere::New(), "sphere 1", Placed(-5, 1.1, 5, 1, 1, 1),
            Material(0.9f, 0.2f, 0.15f, 0.2f, 0.8f));
    if (code == kErrNone)
        code = AddObject(doc, C3dSphere::New(), "sphere 2", Placed(-2.5, 0.8, 7.5, 0.7, 0.7, 0.7),
            Material(0.9f, 0.9f, 0.85f, 0.6f, 0.9f));
    if (code == kErrNone)
        code = AddObject(doc, C3dCube::New(), "box", Placed(-7, 0.6, 2.5, 0.8, 0.8, 0.8),
            Material(0.85f, 0.65f, 0.2f, 0, 0.3f));
    if (code != kErrNone)
        return code;

    // Haze and fog over the water; the sun from the left and behind the camera.
    C3dSky& sky = *doc.Sky();
    sky.SetFlags(sky.Flags() | C3dSky::kHaze | C3dSky::kFog);
    sky.m_Settings.HazeAmount = 0.35;
    sky.m_Settings.FogThick = 0.05;
    sky.m_Settings.FogAmount = 0.15;
    if (doc.Sun()->ClassTag() == C3dSunLight::kClassTag) {
        auto* sun = static_cast<C3dSunLight*>(doc.Sun());
        sun->m_SunVector = C3dVector(0.62, 0.45, -0.64);
    }

    // A low camera looking across the water at the objects.
    C3dCamera& camera = *doc.StandardCamera(C3dDocument::kPerspective);
    CTransformation& placement = camera.Placement();
    placement.SetOffsetTranslation(C3dVector(-15, 1.2, 15));
    placement.UpdateOffsetComps();
    camera.Notify(C3dObject::kNoticePlacement);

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

int Run(const std::string& target)
{
    auto spool = std::make_unique<CSpoolEnv>();
    if (!spool->IsValid()) {
        std::fputs("t55defaultscene: the spool environment could not be made\n", stderr);
        return 1;
    }
    CApplCore::appl_->SetSpoolEnv(spool.get());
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
        code = BuildScene(doc);
        if (code == kErrNone)
            code = WriteScene(doc, target, why);
    }
    if (ownList)
        delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
    CApplCore::appl_->SetSpoolEnv(nullptr);
    if (code != kErrNone) {
        std::fprintf(stderr, "t55defaultscene: %s (%d)\n", why.c_str(), int(code));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: t55defaultscene <output.qv5>\n", stderr);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PelixSysInitialize_(0, 0, 0);
    const CApplParms parms = CApplParms::Default("t55defaultscene");
    if (!CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize())) {
        std::fputs("t55defaultscene: the memory pool could not be set up\n", stderr);
        CMemPool::Terminate();
        PelixSysTerminate_(0);
        return 1;
    }
    auto* appl = new CPlatform;
    int result = 1;
    if (appl && appl->Create(parms))
        result = Run(std::filesystem::absolute(argv[1]).string());
    else
        std::fputs("t55defaultscene: the application object could not be created\n", stderr);
    delete appl;
    CMemPool::Terminate();
    PelixSysTerminate_(0);
    return result;
}
