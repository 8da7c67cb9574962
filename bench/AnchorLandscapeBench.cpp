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
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "bench/AnchorScenes.h"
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
using anchorscene::BuildScene;
using anchorscene::ExecutableFolder;
using anchorscene::kAnchor;
using anchorscene::kHarder;
using anchorscene::kLakeside;
using anchorscene::kShowcase;
using anchorscene::SceneFolder;
using anchorscene::Spawn;
using anchorscene::SVariant;

constexpr double kPi = 3.14159265358979323846;

// POV-Ray's version of a variant: the anchor folder's scene, or the lakeside's beside this benchmark.
std::string PeerSceneFile(const SVariant& variant)
{
    return variant.lakeside ? std::string(T55_BENCH_DIR) + "/lakeside.pov" : std::string("landscape.pov");
}

// The processor seconds of all the process's threads so far.
double ProcessSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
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
        doc->RenderImage()->SetIVs(uint32_t(0));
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
                        {1, 1, 1}, 0, std::numeric_limits<double>::infinity(), -1);
                    // As the renderer marks a camera ray from the eye itself.
                    primary.m_bFromEye = 1;
                    ++count;
                    if (!terrain.Intersect(primary))
                        continue;
                    C3dVector g = primary.m_geomNormal;
                    if (DotProduct(g, camera.sun) < 0)
                        g = g.MulScalar(-1);
                    C3dRay shadow(worker, C3dVector::Add(primary.m_hitPoint, g.MulScalar(0.0001)), camera.sun,
                        {1, 1, 1}, {1, 1, 1}, 0, std::numeric_limits<double>::infinity(), -1);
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
