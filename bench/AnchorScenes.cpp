#include "bench/AnchorScenes.h"

#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dCircle.h"
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSlab.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/render/3dEnvParm.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImVector.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

#ifndef T55_ANCHOR_DIR
#define T55_ANCHOR_DIR ""
#endif

namespace anchorscene {

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kLightShades = 0x100; // a light that lights surfaces

} // namespace

fs::path AnchorFolder()
{
    const char* set = std::getenv("T55_ANCHOR_DIR");
    return fs::path(set != nullptr && *set != '\0' ? set : T55_ANCHOR_DIR);
}

fs::path ExecutableFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Runs the program found on the path with args, standard output and error to the files named
// (empty: /dev/null); the exit status, -1 when it could not be started.
int Spawn(const std::vector<std::string>& args, const fs::path& folder, const std::string& errors)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, 2, errors.empty() ? "/dev/null" : errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child starts in the folder: POV-Ray reads the height field relative to it.
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder holding terrain.pgm beside landscape.pov: the anchor folder, or a copy of the scene
// beside the benchmark when the terrain cannot be written there.
fs::path SceneFolder()
{
    const fs::path anchor = AnchorFolder();
    if (anchor.empty() || !fs::exists(anchor / "gen_heightfield.py"))
        return {};
    if (fs::exists(anchor / "terrain.pgm"))
        return anchor;
    const fs::path local = ExecutableFolder() / "anchor";
    std::error_code ignored;
    fs::create_directories(local, ignored);
    if (!fs::exists(local / "terrain.pgm")
        && Spawn({"python3", (anchor / "gen_heightfield.py").string(), (local / "terrain.pgm").string()},
               local, "")
            != 0)
        return {};
    fs::copy_file(
        anchor / "landscape.pov", local / "landscape.pov", fs::copy_options::overwrite_existing, ignored);
    return local;
}

namespace {

// A binary 16-bit PGM: its side and elevations, first row first; false when it is not one.
bool ReadPgm(const fs::path& file, int32_t& side, std::vector<uint16_t>& values)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int32_t width = 0;
    int32_t height = 0;
    int32_t top = 0;
    if (!(in >> magic >> width >> height >> top) || magic != "P5" || width != height || width < 2
        || top != 65535)
        return false;
    in.get();
    std::vector<unsigned char> bytes(size_t(width) * size_t(height) * 2);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    side = width;
    values.resize(bytes.size() / 2);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return true;
}

C34Matrix Placed(double x, double y, double z, double sx, double sy, double sz, double turnDegrees = 0)
{
    const double a = turnDegrees * kPi / 180;
    C34Matrix m;
    m.m[0] = sx * std::cos(a);
    m.m[2] = -sz * std::sin(a);
    m.m[4] = sy;
    m.m[6] = sx * std::sin(a);
    m.m[8] = sz * std::cos(a);
    m.SetTranslation(x, y, z);
    return m;
}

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

int32_t AddObject(
    CTelmo3dDocument& doc, C3dBase* made, const char* name, const C34Matrix& placement, C3dMaterial* material)
{
    auto* object = static_cast<C3dObject*>(made);
    if (object == nullptr || material == nullptr) {
        delete object;
        delete material;
        return kErrMemory;
    }
    object->SetName(name);
    object->SetLinkMatrix(placement);
    object->SetMaterial(material);
    if (const int32_t code = doc.ObjectSystem()->Register(object); code != kErrNone) {
        delete object;
        return code;
    }
    return kErrNone;
}

// The altitude colours of the peer's scene (sand, grass, rock, snow) as the terrain's table.
void AltitudeColours(CImVector* table)
{
    struct SStop {
        double at;
        double r, g, b;
    };
    constexpr SStop stops[] = {{0.00, 0.76, 0.70, 0.50}, {0.18, 0.30, 0.50, 0.18}, {0.45, 0.22, 0.38, 0.14},
        {0.65, 0.45, 0.38, 0.28}, {0.85, 0.55, 0.52, 0.50}, {0.95, 0.95, 0.95, 0.97},
        {1.00, 0.95, 0.95, 0.97}};
    size_t k = 0;
    for (int32_t i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        while (k + 2 < std::size(stops) && t > stops[k + 1].at)
            ++k;
        const SStop& a = stops[k];
        const SStop& b = stops[k + 1];
        const double f = std::clamp((t - a.at) / (b.at - a.at), 0.0, 1.0);
        const auto channel
            = [f](double x, double y) { return uint32_t(std::lround((x + (y - x) * f) * 255)); };
        table[i]
            = CImVector(0xff000000u | channel(a.r, b.r) << 16 | channel(a.g, b.g) << 8 | channel(a.b, b.b));
    }
}

// The terrain from the PGM: image column c to x, image row r to z with the top row at +z, spanning
// x and z from -50 to 50 and y from 0 to 20.
int32_t AddTerrain(CTelmo3dDocument& doc, const fs::path& pgm, int32_t gridSize, C3dHeightField*& made)
{
    int32_t side = 0;
    std::vector<uint16_t> values;
    if (!ReadPgm(pgm, side, values))
        return kErrParam;
    auto* terrain = static_cast<C3dHeightField*>(CTelmo3dHeightField::New());
    if (terrain == nullptr)
        return kErrMemory;
    terrain->SetDefaults();
    int32_t code = terrain->SetGridSize(side);
    if (code == kErrNone) {
        C3dHeightField::CMemHolder hold(*terrain, true);
        if (!hold.IsHeld()) {
            code = hold.Error();
        } else {
            uint16_t* e = terrain->Elevations();
            for (int32_t r = 0; r < side; ++r)
                for (int32_t c = 0; c < side; ++c)
                    e[c + r * side] = values[size_t(c) + size_t(side - 1 - r) * size_t(side)];
            terrain->UpdateBounds();
            terrain->RescaleForGridSize(0);
        }
    }
    if (code == kErrNone && gridSize != 0)
        code = terrain->Resample(gridSize);
    CImVector colours[256];
    AltitudeColours(colours);
    if (code == kErrNone)
        code = terrain->SetColorTable(colours);
    if (code == kErrNone) {
        // The walk's levels are built over the elevations in hand.
        C3dHeightField::CMemHolder hold(*terrain);
        code = hold.IsHeld() ? terrain->RebuildCellGrid(true, terrain->m_ClipMin, terrain->m_ClipMax)
                             : hold.Error();
    }
    if (code != kErrNone) {
        delete terrain;
        return code;
    }
    const int32_t n = terrain->GridSize();
    // The own matrix maps the grid's n/2 columns either side of the centre to n/2 / n.
    const double across = 100.0 * n / (2 * (n / 2));
    made = terrain;
    const int32_t added = AddObject(
        doc, terrain, "terrain", Placed(0, 10, 0, across, 20, across), Material(0.5f, 0.5f, 0.5f, 0, 0));
    if (added != kErrNone)
        made = nullptr;
    return added;
}

// The anchor's two balls and box.
int32_t AddAnchorObjects(CTelmo3dDocument& doc)
{
    int32_t code = AddObject(doc, C3dSphere::New(), "red ball", Placed(-6, 4, -16, 3, 3, 3),
        Material(0.85f, 0.12f, 0.10f, 0, 0.4f));
    if (code == kErrNone)
        code = AddObject(doc, C3dSphere::New(), "white ball", Placed(9, 5.5, -30, 2.2, 2.2, 2.2),
            Material(0.95f, 0.95f, 0.92f, 0, 0.4f));
    if (code == kErrNone)
        code = AddObject(doc, C3dCube::New(), "box", Placed(-14, 7, -32, 2.5, 2.5, 2.5, 20),
            Material(0.90f, 0.75f, 0.20f, 0, 0));
    return code;
}

// A point light without fall-off at (x, y, z) of the colour and intensity.
int32_t AddLamp(
    CTelmo3dDocument& doc, const char* name, double x, double y, double z, C3dColor colour, double intensity)
{
    auto* lamp = static_cast<C3dSphereLight*>(C3dSphereLight::New());
    if (lamp == nullptr)
        return kErrMemory;
    lamp->SetName(name);
    lamp->SetLinkMatrix(Placed(x, y, z, 1, 1, 1));
    lamp->m_Color = colour;
    lamp->m_Intensity = intensity;
    lamp->SetFlags2(kLightShades | C3dLight::kFalloffNone, true);
    if (const int32_t added = doc.ObjectSystem()->Register(lamp); added != kErrNone) {
        delete lamp;
        return added;
    }
    return kErrNone;
}

// The lakeside's objects (as lakeside.pov places them): a chrome ball standing in the lake, a glass
// ball beside it, a gold torus lying on the water and a warm point light 3.5 units above it.
int32_t AddLakesideObjects(CTelmo3dDocument& doc)
{
    int32_t code = AddObject(doc, C3dSphere::New(), "chrome ball", Placed(-6, 4, -16, 3, 3, 3),
        Material(0.08f, 0.08f, 0.09f, 0.85f, 0.8f));
    C3dMaterial* glass = Material(0.02f, 0.02f, 0.02f, 0.05f, 0.6f);
    if (glass != nullptr) {
        glass->ValueComponent(C3dMaterial::kTrans).a = 0.9f;
        const double shading[5]
            = {1.5, glass->Edge(), glass->Sharpness(), glass->Quality(), glass->DerivedTerms()[0]};
        glass->SetShadingParameters(shading);
    }
    if (code == kErrNone)
        code = AddObject(doc, C3dSphere::New(), "glass ball", Placed(3, 4.3, -24, 1.8, 1.8, 1.8), glass);
    else
        delete glass;
    auto* torus = static_cast<C3dTorus*>(C3dTorus::New());
    if (torus != nullptr)
        torus->SetRadii(0.6, 2.2);
    if (code == kErrNone)
        code = AddObject(
            doc, torus, "torus", Placed(1.5, 2.9, -12, 1, 1, 1), Material(0.85f, 0.65f, 0.25f, 0.2f, 0.5f));
    else
        delete torus;
    if (code != kErrNone)
        return code;
    return AddLamp(doc, "lamp", 0, 6, -20, {1.0f, 0.8f, 0.6f}, 0.6);
}

// A material whose channel (a colour or the bump) takes a procedural texture mapped as asked.
C3dMaterial* Textured(float r, float g, float b, int32_t channel, uint32_t mapping)
{
    C3dMaterial* material = Material(r, g, b, 0.1f, 0.5f);
    C3dTexture* texture = C3dTexture::CreateDefault();
    if (material == nullptr || texture == nullptr) {
        delete material;
        delete texture;
        return nullptr;
    }
    texture->SetMapping({mapping, 0});
    if (channel == C3dMaterial::kBump)
        material->ValueComponent(C3dMaterial::kBump).a = 0.6f;
    material->Component(channel).mode = C3dMaterial::kModeTexture;
    material->SetChannelTexture(texture, channel, 0);
    return material;
}

// The showcase's objects on the near shore and in the water: one of every primitive kind, two
// metaballs that melt together, plain and textured, and two warm point lights low over the water.
int32_t AddShowcaseObjects(CTelmo3dDocument& doc)
{
    struct SPut {
        C3dBase* (*make)();
        const char* name;
        C34Matrix at;
        C3dMaterial* (*paint)();
    };
    const SPut puts[] = {
        {C3dSphere::New, "sphere", Placed(-8, 4.5, -14, 2, 2, 2),
            [] { return Textured(0.8f, 0.3f, 0.2f, C3dMaterial::kDiffuseColor, CBaseTexture::kMapWorld); }},
        {C3dCube::New, "cube", Placed(-4, 3.8, -9, 1.3, 1.3, 1.3, 30),
            [] {
                return Textured(0.3f, 0.6f, 0.8f, C3dMaterial::kDiffuseColor, CBaseTexture::kMapParametric);
            }},
        {C3dPyramid::New, "pyramid", Placed(5, 4, -8, 1.6, 1.8, 1.6, 15),
            [] { return Material(0.9f, 0.8f, 0.4f, 0, 0.3f); }},
        {C3dCylinder::New, "cylinder", Placed(9, 4, -14, 1, 1.8, 1),
            [] { return Textured(0.7f, 0.7f, 0.7f, C3dMaterial::kBump, CBaseTexture::kMapParametric); }},
        {C3dCone::New, "cone", Placed(2, 4, -16, 1.2, 2, 1.2),
            [] { return Material(0.2f, 0.7f, 0.3f, 0, 0.5f); }},
        {C3dTorus::New, "torus", Placed(-1, 2.9, -19, 1, 1, 1),
            [] { return Material(0.85f, 0.65f, 0.25f, 0.2f, 0.5f); }},
        {C3dCircle::New, "disc", Placed(-10, 2.6, -24, 2, 1, 2),
            [] { return Material(0.9f, 0.9f, 0.9f, 0, 0); }},
        {C3dSquare::New, "square", Placed(8, 2.6, -22, 2, 1, 2, 25),
            [] { return Material(0.6f, 0.2f, 0.6f, 0, 0.2f); }},
        {C3dSlab::New, "slab", Placed(0, 1, -28, 1, 0.5, 1),
            [] { return Material(0.4f, 0.35f, 0.3f, 0, 0); }},
        {C3dBlob::New, "metaball", Placed(-3, 3.5, -24, 1.4, 1.4, 1.4),
            [] { return Material(0.9f, 0.4f, 0.6f, 0, 0.6f); }},
        {C3dBlob::New, "metaball 2", Placed(-1.4, 3.8, -24.5, 1.2, 1.2, 1.2),
            [] { return Material(0.5f, 0.4f, 0.9f, 0, 0.6f); }},
    };
    for (const SPut& put : puts) {
        C3dBase* made = put.make();
        if (made != nullptr && put.make == C3dTorus::New)
            static_cast<C3dTorus*>(made)->SetRadii(0.5, 1.8);
        if (const int32_t code = AddObject(doc, made, put.name, put.at, put.paint()); code != kErrNone)
            return code;
    }
    if (const int32_t code = AddLamp(doc, "lamp", -4, 5, -18, {1.0f, 0.8f, 0.6f}, 0.5); code != kErrNone)
        return code;
    return AddLamp(doc, "lamp 2", 6, 4.5, -12, {0.7f, 0.8f, 1.0f}, 0.4);
}

} // namespace

int32_t BuildScene(
    CTelmo3dDocument& doc, const SVariant& variant, const fs::path& folder, C3dHeightField*& terrain)
{
    doc.Initialize();
    if (const int32_t code = doc.PrepareLoadedScene({}); code != kErrNone)
        return code;
    C3dCamera* camera = doc.StandardCamera(C3dDocument::kPerspective);
    if (doc.Sky() == nullptr || doc.Sun() == nullptr || camera == nullptr)
        return kErrStatus;
    int32_t code = AddTerrain(doc, folder / "terrain.pgm", variant.gridSize, terrain);
    if (code == kErrNone)
        code = AddObject(doc, C3dPlane::New(), "water", Placed(0, 2.5, 0, 1, 1, 1),
            Material(0.16f, 0.30f, 0.42f, variant.waterReflect, 0));
    if (code == kErrNone)
        code = variant.showcase ? AddShowcaseObjects(doc)
            : variant.lakeside  ? AddLakesideObjects(doc)
                                : AddAnchorObjects(doc);
    if (code != kErrNone)
        return code;

    // Haze at the horizon, blue overhead, fog on the ground.
    C3dSky& sky = *doc.Sky();
    sky.SetFlags(sky.Flags() | C3dSky::kHaze | C3dSky::kFog);
    sky.m_Settings.BaseC = {0.18f, 0.36f, 0.78f};
    sky.m_Settings.HorizontC = {0.80f, 0.84f, 0.90f};
    sky.m_Settings.HazeC = {0.80f, 0.84f, 0.90f};
    sky.m_Settings.FogC = {0.80f, 0.84f, 0.90f};
    sky.m_Settings.HazeAmount = 0.35;
    sky.m_Settings.FogThick = 0.05;
    sky.m_Settings.FogAmount = 0.15;
    if (doc.Sun()->ClassTag() == C3dSunLight::kClassTag) {
        C3dVector toSun(800, 450, -250);
        if (variant.sunDegrees != 0) {
            const double up = variant.sunDegrees * kPi / 180;
            const double flat = std::hypot(toSun.x, toSun.z);
            toSun = {toSun.x / flat * std::cos(up), std::sin(up), toSun.z / flat * std::cos(up)};
        }
        toSun.Normalize();
        static_cast<C3dSunLight*>(doc.Sun())->m_SunVector = toSun;
    }

    CTransformation& placement = camera->Placement();
    placement.SetOffsetTranslation(C3dVector(0, 16, -62));
    placement.UpdateOffsetComps();
    camera->Notify(C3dObject::kNoticePlacement);
    camera->AimAt(C3dVector(0, 7, 20), false);
    camera->SetFieldOfView(60 * kPi / 180);
    doc.SetActiveCamera(camera);

    doc.EnvParms().m_nFlags |= C3dEnvParm::kAntiAlias;
    if (const int32_t code = doc.RebuildObjectTables(false); code != kErrNone)
        return code;
    // Every value set above is keyed at the start, as the program keys what a person makes with
    // automatic keys on: a scene stored and opened again is evaluated from its keys, and a value set
    // without one would come back as its timeline's.
    const bool autoKey = doc.Clock().AutoKey();
    doc.Clock().SetAutoKey(true);
    bool keyed = false;
    const int32_t keyedCode = doc.AutoKeyScene(keyed);
    doc.Clock().SetAutoKey(autoKey);
    return keyedCode;
}

} // namespace anchorscene
