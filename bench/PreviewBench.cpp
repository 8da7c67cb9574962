// The real-time preview of the default document "Default.qv5" at 800 x 600 in draw mode 2 on Mesa's
// software rasteriser, through the document's active camera: one full frame and one quick frame
// (drag detail), with the nodes each frame drew. Quick frames should stay under 60 ticks (1 s), past
// which the preview falls back to boxes.
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/PreviewHost.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

// The getters hand back borrowed pointers that the scene fills in once the document is open. The
// canvas is null and the redraw and input callbacks do nothing, so the benchmark drives the frames
// itself by calling RenderPreviewScreen.
class CBenchHost : public CPreviewHost {
public:
    CCanvas* PreviewCanvas() override { return nullptr; }
    // The height is passed before the width: the call amounts to CiRect(0, 0, 600, 800).
    CiRect PreviewViewRect() override { return CiRect(0, 0, kHeight, kWidth); }
    C3dDraw* PreviewDraw() override { return draw; }
    C3dCamera* PreviewCamera() override { return camera; }
    CTelmo3dDocument* PreviewDocument() override { return document; }
    void PreviewSetChanged() override { }
    void PreviewRedrawView() override { }
    int32_t PreviewKeyDown(CPlatformData*) override { return 0; }
    int32_t PreviewButtonDown(CPlatformData*, const C2iVector&) override { return 0; }
    void PreviewTrackPointer(const C2iVector&) override { }

    // None of the three is owned here. SPreviewScene owns the draw object and the document, and
    // the camera is the document's active one.
    C3dDraw* draw = nullptr;
    C3dCamera* camera = nullptr;
    CTelmo3dDocument* document = nullptr;
};

// The windowing framework on SDL's off-screen driver, the document and the shown preview.
struct SPreviewScene {
    // Each failing step returns early and leaves ready false. The object still counts as
    // constructed, so the destructor runs and has to cope with a scene that was set up only in
    // part.
    SPreviewScene()
    {
        // The last argument 0 keeps a driver already named in the environment. The variable must
        // be set before the platform is created, because SDL reads it when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        static_cast<void>(PelixSysInitialize_(0, 0, 0));
        const CApplParms parms = CApplParms::Default("Telmo55 bench");
        CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize());
        appl = new CPlatform;
        if (!appl->Create(parms))
            return;
        env = new CSpoolEnv();
        appl->SetSpoolEnv(env);
        // The data directory is looked up beside the executable, so the benchmark can be started
        // from another working directory.
        const std::filesystem::path data
            = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
        resources = std::make_unique<CResourceEnv>(CFileSp((data / "system.dat").c_str()), CFile::kPermRead);
        if (!resources->IsValid())
            return;
        appl->SetResEnv(resources.get());
        // The image list is global, so it is created only when none exists. The destructor removes
        // it, and the next scene then makes a new one.
        if (CPictTexture::CImageList::Global() == nullptr && CPictTexture::CImageList::Create() != kErrNone)
            return;
        if (CreateObjectGeometry() != kErrNone || BuildObjectGeometry(16, 8, 32) != kErrNone)
            return;
        CFamilyTable::ResetDefaults();
        doc = std::make_unique<CTelmo3dDocument>();
        doc->Initialize();
        // The active camera is asked for only after the scene has opened, as the second test is
        // skipped when the first fails.
        if (doc->OpenScene(CFileSp((data / "Default.qv5").c_str()), {}) != kErrNone
            || doc->ActiveCamera() == nullptr)
            return;
        draw = std::make_unique<C3dDraw>(doc.get());
        draw->m_pCamera = doc->ActiveCamera();
        host.draw = draw.get();
        host.camera = doc->ActiveCamera();
        host.document = doc.get();
        SetPreviewScreenHost(&host);
        // The chain stops at the first step that does not return kErrNone. Its last step draws one
        // full frame, which keeps the cost of a first frame out of the timed loop.
        ready = CreatePreviewScreen() == kErrNone && LayoutPreviewScreen() == kErrNone
            && SelectPreviewRenderer(0) == kErrNone && SetPreviewDrawMode(2) == kErrNone
            && ShowPreviewScreen() == kErrNone && RenderPreviewScreen(false) == kErrNone;
    }
    // The preview screen goes first, while its host is still registered. The host is then
    // unregistered before the draw object and the document it points to are destroyed.
    ~SPreviewScene()
    {
        static_cast<void>(DeletePreviewScreen());
        SetPreviewScreenHost(nullptr);
        draw.reset();
        doc.reset();
        static_cast<void>(FreeObjectGeometry());
        // The exchange empties the global slot and returns the old list for deletion; if there was
        // none, deleting null does nothing.
        delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
        // The platform holds a bare pointer to the resources, so it is detached before they are
        // freed.
        if (appl != nullptr)
            appl->SetResEnv(nullptr);
        resources.reset();
        delete env;
        delete appl;
        CMemPool::Terminate();
        static_cast<void>(PelixSysTerminate_(0));
    }

    CPlatform* appl = nullptr;
    CSpoolEnv* env = nullptr;
    std::unique_ptr<CResourceEnv> resources;
    std::unique_ptr<CTelmo3dDocument> doc;
    std::unique_ptr<C3dDraw> draw;
    CBenchHost host;
    bool ready = false;
};

// The library may call a benchmark several times while it settles the iteration count. Each call
// builds and destroys a whole scene, outside the timed loop.
void Frame(benchmark::State& state, bool quick)
{
    SPreviewScene scene;
    if (!scene.ready) {
        state.SkipWithError("no preview");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderPreviewScreen(quick));
    // Read once after the loop and not divided by the iterations, so it relies on NodesDrawn being
    // a count per frame.
    state.counters["Preview/nodes drawn"] = double(ThePreviewScreen()->NodesDrawn());
}

void PreviewFullFrame(benchmark::State& state)
{
    Frame(state, false);
}

void PreviewQuickFrame(benchmark::State& state)
{
    Frame(state, true);
}

} // namespace

BENCHMARK(PreviewFullFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewQuickFrame)->Unit(benchmark::kMillisecond);
