// The anchor landscape of the shared benchmark folder built through the document API and rendered
// with anti-aliasing on 1, 4 and 8 workers: a 513 x 513 terrain read from its terrain.pgm (coloured by
// altitude), water, two spheres, a box, the sun, a sky with ground fog and the low camera, 640 x 480.
// The harder variant resamples the terrain to 1025 x 1025, lowers the sun to 10 degrees, lets the
// water reflect 30% and renders 1280 x 960. The lakeside (lakeside.pov beside this file for the peer) keeps
// the terrain and puts a chrome ball, a glass ball and a torus in a lake that reflects half, under a sun 12
// degrees up and a point light close above the water, 800 x 600. When povray is on the path, each iteration
// of the side-by-side benchmarks also runs it on the variant's scene file with the same size, anti-aliasing
// and threads, interleaved with ours, and the counters give POV-Ray's trace and process times and our time
// over each. AnchorTerrainRays casts the rays of the peer's ray-kernel comparison at the terrain alone, for
// its rays per second beside the peer's. The anchor folder is T55_ANCHOR_DIR (environment, else the build's
// setting); terrain.pgm is made there by its generator, or beside the benchmark when the folder is read-only.
// When T55_ANCHOR_SCENE names a file, the anchor is also stored there as a scene file (the command-level
// test's reference scene is made so). When T55_ANCHOR_PICTURES names a folder, the last picture of each
// render benchmark is written there as raw pixel words (anchor-1.raw, harder-8.raw, ...), so that two builds
// can be shown to render the same bytes. The showcase (ours alone) keeps the anchor's terrain and water
// and puts one object of every primitive kind and two metaballs on the shore, plain and textured (a
// procedural colour, a mapped colour and a bump), under a sun 20 degrees up and two point lights,
// 640 x 480: its pictures show that every kind's ray tests and every light's rays keep their bytes.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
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
#include "application/render/3dRasterParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderCounters.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "bench/BenchDocument.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

#ifndef T55_ANCHOR_DIR
#define T55_ANCHOR_DIR ""
#endif
#ifndef T55_BENCH_DIR
#define T55_BENCH_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kLightShades = 0x100; // a light that lights surfaces

struct SVariant {
    const char* name; // of its pictures
    int32_t width;
    int32_t height;
    int32_t gridSize; // the terrain resampled to this size (the file's when 0)
    double sunDegrees; // the sun's height (the anchor's direction when 0)
    float waterReflect;
    bool
        lakeside; // the chrome and glass balls, the torus and the point light instead of the anchor's objects
    bool showcase = false; // every primitive kind, metaballs and two point lights instead
};

constexpr SVariant kAnchor {"anchor", 640, 480, 0, 0, 0, false};
constexpr SVariant kHarder {"harder", 1280, 960, 1025, 10, 0.3f, false};
constexpr SVariant kLakeside {"lakeside", 800, 600, 0, 12, 0.5f, true};
constexpr SVariant kShowcase {"showcase", 640, 480, 0, 20, 0.3f, false, true};

// POV-Ray's version of a variant: the anchor folder's scene, or the lakeside's beside this benchmark.
std::string PeerSceneFile(const SVariant& variant)
{
    return variant.lakeside ? std::string(T55_BENCH_DIR) + "/lakeside.pov" : std::string("landscape.pov");
}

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

// The processor seconds of all the process's threads so far.
double ProcessSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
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

int32_t BuildScene(
    CTelmo3dDocument& doc, const SVariant& variant, const fs::path& folder, C3dHeightField*& terrain)
{
    doc.Initialize();
    if (const int32_t code = doc.PrepareLoadedScene(false, false); code != kErrNone)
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
    static_cast<void>(camera->AimAt(C3dVector(0, 7, 20), false));
    camera->SetFieldOfView(60 * kPi / 180);
    doc.SetActiveCamera(camera);

    doc.EnvParms().m_nFlags |= C3dEnvParm::kAntiAlias;
    return doc.RebuildObjectTables(false);
}

struct SAnchorScene : BenchDocument {
    fs::path folder;
    C3dHeightField* terrain = nullptr; // the document's

    explicit SAnchorScene(const SVariant& variant)
    {
        folder = SceneFolder();
        if (!doc || folder.empty() || BuildScene(*doc, variant, folder, terrain) != kErrNone
            || !SetImageSize(variant.width, variant.height))
            return;
        static_cast<void>(Prepare());
    }

    // The scene stored through the document's own save; false when it could not be.
    bool Write(const std::string& path)
    {
        std::error_code ignored;
        fs::remove(path, ignored);
        CResourceEnv env(
            CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, "Tel5", "TFil");
        return env.IsValid() && doc->WriteScene(&env) == kErrNone;
    }

    // One whole render; its seconds, negative when it failed. cpuSeconds gets the processor time of
    // all the process's threads over it.
    double Render(uint32_t workers, double& cpuSeconds)
    {
        C3dRaytraceParm& parm = *doc->RaytraceParms();
        static_cast<void>(doc->RenderImage()->SetIVs(uint32_t(0)));
        parm.MarkChanged();
        parm.m_stats.Clear();
        parm.m_counters.Clear();
        const CiRect whole(
            0, 0, int32_t(doc->RenderImage()->TotalRows()), int32_t(doc->RenderImage()->UnitsPerRow()));
        const double cpuStart = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        const int32_t code = RenderImageThreaded(false, parm, whole, whole, whole, nullptr, workers);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        cpuSeconds = ProcessSeconds() - cpuStart;
        return code == kErrNone ? spent.count() : -1;
    }

    // The render image's pixel words, row by row, little-endian, into the file; false when it cannot be
    // written.
    bool WritePicture(const fs::path& file)
    {
        CImage& image = *doc->RenderImage();
        CHolder hold(&image);
        std::ofstream out(file, std::ios::binary);
        for (uint32_t y = 0; y < image.TotalRows(); ++y)
            for (uint32_t x = 0; x < image.UnitsPerRow(); ++x) {
                const uint32_t word = uint32_t(*image.At(x, y));
                const char bytes[4] = {char(word), char(word >> 8), char(word >> 16), char(word >> 24)};
                out.write(bytes, sizeof bytes);
            }
        return bool(out);
    }
};

// POV-Ray on the scene file with adaptive anti-aliasing: its whole process and its own trace time
// (seconds; negative when it did not run).
struct SPeerRun {
    double process = -1;
    double trace = -1;
};

SPeerRun RunPovRay(const fs::path& folder, const SVariant& variant, uint32_t threads)
{
    const std::string errors = (ExecutableFolder() / "povray.log").string();
    const std::string out = (ExecutableFolder() / "povray.png").string();
    const auto start = std::chrono::steady_clock::now();
    // At the niceness of our render workers (below normal, 5): on a shared machine the scheduler
    // then gives both renders the same share.
    const int status = Spawn({"nice", "-n", "5", "povray", "+I" + PeerSceneFile(variant), "+FN", "-D", "-V",
                                 "+W" + std::to_string(variant.width), "+H" + std::to_string(variant.height),
                                 "+A0.3", "+AM1", "+R3", "+WT" + std::to_string(threads), "+O" + out},
        folder, errors);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    SPeerRun run;
    if (status != 0)
        return run;
    run.process = spent.count();
    // "Trace Time: ... (0.403 seconds)" among the statistics.
    std::ifstream log(errors);
    std::string line;
    while (std::getline(log, line)) {
        if (line.find("Trace Time:") == std::string::npos)
            continue;
        const size_t open = line.rfind('(');
        if (open != std::string::npos)
            run.trace = std::strtod(line.c_str() + open + 1, nullptr);
    }
    return run;
}

bool HasPovRay()
{
    return Spawn({"povray", "--version"}, fs::current_path(), "") >= 0;
}

// The last render's counters: rays by kind, light rays by light and how they ended, the terrain walks'
// steps and quad tests by the kind of ray.
void ReportCounters(benchmark::State& state, const CRenderCounters& c)
{
    using EKind = CRenderCounters::EKind;
    for (size_t i = 0; i < CRenderCounters::kKinds; ++i) {
        const std::string kind = CRenderCounters::KindName(EKind(i));
        if (c.m_rays[i] != 0)
            state.counters["count/rays " + kind] = double(c.m_rays[i]);
        if (c.m_terrainSteps[i] != 0) {
            state.counters["count/terrain steps " + kind] = double(c.m_terrainSteps[i]);
            state.counters["count/terrain quads " + kind] = double(c.m_terrainQuads[i]);
        }
    }
    for (size_t i = 0; i < CRenderCounters::kLights; ++i) {
        if (c.m_lightRays[i] == 0)
            continue;
        const std::string light = std::to_string(i);
        state.counters["count/light rays " + light] = double(c.m_lightRays[i]);
        for (size_t k = 0; k < 2; ++k) {
            const std::string how = (k == 0 ? " lit " : " blocked ") + light;
            state.counters["count/light rays" + how] = double(c.m_lightOutcomes[k][i]);
            state.counters["count/light steps" + how] = double(c.m_lightSteps[k][i]);
            state.counters["count/light quads" + how] = double(c.m_lightQuads[k][i]);
        }
    }
    state.counters["count/light cached"] = double(c.m_lightCached);
    state.counters["count/light blocked"] = double(c.m_lightBlocked);
    state.counters["count/light facing away"] = double(c.m_lightFacingAway);
    state.counters["count/light off surface"] = double(c.m_lightOffSurface);
    state.counters["count/light cleared"] = double(c.m_lightCleared);
    state.counters["count/light shadowed"] = double(c.m_lightShadowed);
}

void Render(benchmark::State& state, const SVariant& variant)
{
    SAnchorScene scene(variant);
    if (!scene.ready) {
        state.SkipWithError("no anchor scene (set T55_ANCHOR_DIR to the anchor folder)");
        return;
    }
    if (const char* path = std::getenv("T55_ANCHOR_SCENE");
        path != nullptr && *path != '\0' && &variant == &kAnchor && !scene.Write(path)) {
        state.SkipWithError("the scene file could not be written");
        return;
    }
    const uint32_t workers = uint32_t(state.range(0));
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        double cpuSeconds = 0;
        const double seconds = scene.Render(workers, cpuSeconds);
        if (seconds < 0) {
            state.SkipWithError("render failed");
            return;
        }
        state.SetIterationTime(seconds);
        wall += seconds;
        cpu += cpuSeconds;
    }
    if (const char* folder = std::getenv("T55_ANCHOR_PICTURES"); folder != nullptr && *folder != '\0') {
        const std::string name = std::string(variant.name) + "-" + std::to_string(workers) + ".raw";
        if (!scene.WritePicture(fs::path(folder) / name)) {
            state.SkipWithError("the picture could not be written");
            return;
        }
    }
    const CRenderStats& stats = scene.doc->RaytraceParms()->m_stats;
    state.counters["AA/anti-aliased pixels"] = double(stats.m_nAntiAliased);
    state.counters["rays/primary"] = double(stats.m_nPrimaryRays);
    state.counters["rays/shadow"] = double(stats.m_nShadowRays);
    ReportCounters(state, scene.doc->RaytraceParms()->m_counters);
    // The processor time of a render and the workers it kept busy on average: on a loaded machine the
    // first, beside the one-worker render's, shows what the parallel render costs, the second how
    // much of the processors the render got.
    const double runs = double(state.iterations());
    state.counters["cpu/ms per render"] = cpu / runs * 1e3;
    state.counters["cpu/busy workers"] = wall > 0 ? cpu / wall : 0;
}

// Ours and POV-Ray's in turn each iteration; the iteration time is ours.
void SideBySide(benchmark::State& state, const SVariant& variant)
{
    SAnchorScene scene(variant);
    if (!scene.ready) {
        state.SkipWithError("no anchor scene (set T55_ANCHOR_DIR to the anchor folder)");
        return;
    }
    if (!HasPovRay()) {
        state.SkipWithError("povray is not installed (tools/bench installs it)");
        return;
    }
    const uint32_t workers = uint32_t(state.range(0));
    double ours = 0;
    double trace = 0;
    double process = 0;
    for (auto _ : state) {
        double cpuSeconds = 0;
        const double seconds = scene.Render(workers, cpuSeconds);
        const SPeerRun peer = RunPovRay(scene.folder, variant, workers);
        if (seconds < 0 || peer.process < 0) {
            state.SkipWithError(seconds < 0 ? "render failed" : "povray failed");
            return;
        }
        state.SetIterationTime(seconds);
        ours += seconds;
        trace += peer.trace;
        process += peer.process;
    }
    const double runs = double(state.iterations());
    state.counters["POV/trace s"] = trace / runs;
    state.counters["POV/process s"] = process / runs;
    state.counters["ratio/ours over POV trace"] = trace > 0 ? ours / trace : 0;
    state.counters["ratio/ours over POV process"] = ours / process;
}

// The peer's camera (its location, look-at point and horizontal angle) and its sun.
struct SPeerCamera {
    C3dVector origin {0, 16, -62};
    C3dVector forward;
    C3dVector right;
    C3dVector up;
    C3dVector sun {800, 450, -250};

    SPeerCamera(int32_t width, int32_t height)
    {
        const auto unit = [](C3dVector v) {
            v.Normalize();
            return v;
        };
        const auto cross = [](const C3dVector& a, const C3dVector& b) {
            return C3dVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        };
        const double aspect = double(width) / height;
        forward = unit(C3dVector(0, 7 - 16, 20 + 62)).MulScalar(0.5 * aspect / std::tan(kPi / 6));
        right = unit(cross(C3dVector(0, 1, 0), forward)).MulScalar(aspect);
        up = unit(cross(forward, right));
        sun.Normalize();
    }
    C3dVector Direction(int32_t x, int32_t y, int32_t width, int32_t height) const
    {
        const double sx = (x + 0.5) / width - 0.5;
        const double sy = 0.5 - (y + 0.5) / height;
        C3dVector d(forward.x + right.x * sx + up.x * sy, forward.y + right.y * sx + up.y * sy,
            forward.z + right.z * sx + up.z * sy);
        d.Normalize();
        return d;
    }
};

// The terrain alone under the rays of the peer's ray-kernel comparison (heightfield_bench.cpp,
// terrain only): one ray per pixel from its camera and, from each hit, one any-hit ray towards the
// sun, on as many workers as the argument, taking rows from a shared counter. The counter gives
// the rays per second of all workers.
void AnchorTerrainRays(benchmark::State& state)
{
    SAnchorScene scene(kAnchor);
    if (!scene.ready || scene.terrain == nullptr) {
        state.SkipWithError("no anchor scene (set T55_ANCHOR_DIR to the anchor folder)");
        return;
    }
    C3dHeightField& terrain = *scene.terrain;
    C3dHeightField::CMemHolder hold(terrain);
    const uint32_t threads = uint32_t(state.range(0));
    const int32_t width = kAnchor.width;
    const int32_t height = kAnchor.height;
    const SPeerCamera camera(width, height);
    std::vector<std::unique_ptr<CRenderWorker>> workers;
    for (uint32_t i = 0; i < threads; ++i)
        workers.push_back(std::make_unique<CRenderWorker>(i));
    uint64_t rays = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::atomic<int32_t> nextRow {0};
        std::atomic<uint64_t> cast {0};
        const auto body = [&](CRenderWorker& worker) {
            uint64_t count = 0;
            for (int32_t y; (y = nextRow.fetch_add(1, std::memory_order_relaxed)) < height;)
                for (int32_t x = 0; x < width; ++x) {
                    C3dRay primary(worker, camera.origin, camera.Direction(x, y, width, height), {1, 1, 1},
                        {1, 1, 1}, 0, std::numeric_limits<double>::infinity(), nullptr, nullptr, -1);
                    // As the renderer marks a camera ray from the eye itself.
                    primary.m_bFromEye = 1;
                    ++count;
                    if (!terrain.Intersect(primary))
                        continue;
                    C3dVector g = primary.m_geomNormal;
                    if (DotProduct(g, camera.sun) < 0)
                        g = g.MulScalar(-1);
                    C3dRay shadow(worker, C3dVector::Add(primary.m_hitPoint, g.MulScalar(0.0001)), camera.sun,
                        {1, 1, 1}, {1, 1, 1}, 0, std::numeric_limits<double>::infinity(), nullptr, nullptr,
                        -1);
                    shadow.m_bLightRay = 1;
                    shadow.m_bAnyHit = 1;
                    shadow.m_bParallelLight = 1;
                    ++count;
                    benchmark::DoNotOptimize(terrain.Intersect(shadow));
                }
            cast += count;
        };
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> crew;
        for (uint32_t i = 1; i < threads; ++i)
            crew.emplace_back(body, std::ref(*workers[i]));
        body(*workers[0]);
        for (std::thread& t : crew)
            t.join();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        seconds += spent.count();
        rays += cast;
    }
    state.counters["terrain/M rays per second"] = seconds > 0 ? double(rays) / seconds * 1e-6 : 0;
    state.counters["terrain/rays per frame"] = double(rays) / double(state.iterations());
}

void Anchor(benchmark::State& state)
{
    Render(state, kAnchor);
}
void Harder(benchmark::State& state)
{
    Render(state, kHarder);
}
void Lakeside(benchmark::State& state)
{
    Render(state, kLakeside);
}
void Showcase(benchmark::State& state)
{
    Render(state, kShowcase);
}
void AnchorBesidePovRay(benchmark::State& state)
{
    SideBySide(state, kAnchor);
}
void HarderBesidePovRay(benchmark::State& state)
{
    SideBySide(state, kHarder);
}
void LakesideBesidePovRay(benchmark::State& state)
{
    SideBySide(state, kLakeside);
}

// Each scene on one thread, four (a machine shared with others) and eight, each run timing itself;
// T55_ANCHOR_WORKERS lists other worker counts ("1,2,3,7").
void OnOneFourAndEightThreads(benchmark::internal::Benchmark* bench)
{
    const char* listed = std::getenv("T55_ANCHOR_WORKERS");
    std::vector<int64_t> counts;
    for (const char* p = listed != nullptr ? listed : ""; *p != '\0';) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (n >= 1 && n <= 64)
            counts.push_back(n);
        p = *end == ',' ? end + 1 : end;
    }
    if (counts.empty())
        counts = {1, 4, 8};
    for (const int64_t n : counts)
        bench->Arg(n);
    bench->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(AnchorTerrainRays)->Apply(OnOneFourAndEightThreads)->Repetitions(3);
BENCHMARK(Anchor)->Apply(OnOneFourAndEightThreads)->Repetitions(3);
BENCHMARK(Harder)->Apply(OnOneFourAndEightThreads)->Iterations(1)->Repetitions(3);
BENCHMARK(Lakeside)->Apply(OnOneFourAndEightThreads)->Iterations(1)->Repetitions(3);
BENCHMARK(Showcase)->Apply(OnOneFourAndEightThreads)->Iterations(1)->Repetitions(3);
BENCHMARK(LakesideBesidePovRay)->Apply(OnOneFourAndEightThreads)->Iterations(3);
BENCHMARK(AnchorBesidePovRay)->Apply(OnOneFourAndEightThreads)->Iterations(3);
BENCHMARK(HarderBesidePovRay)->Apply(OnOneFourAndEightThreads)->Iterations(1);

} // namespace
