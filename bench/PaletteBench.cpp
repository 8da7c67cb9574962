// A 1024 x 768 palette of 100 elements composed in the root's buffer: moving the drawn pointer
// (two small repaints) and a full recomposition of the buffer, on SDL's offscreen driver.
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// Builds a canvas with a panel, 100 coloured tiles and a pointer element, then times pointer moves
// and full repaints of it. Elements draw through this callback, which fills layer 0 with the
// colour kept in the element's user data and leaves other layers alone. The palette is a
// function-local static shared by both benchmarks, so a pointer position left by one is still
// there for the other.
int32_t Fill(CElement* self, uint32_t layer, CImage* image)
{
    if (layer == 0)
        image->SetIVs(uint32_t(self->UserData0()));
    return 0;
}

// The public using-declarations let code outside the class call PoRender and PoRerender on the
// canvas.
class CBenchCanvas : public CHoCanvas {
public:
    using CHoCanvas::CHoCanvas;
    using CHoCanvas::PoRender;
    using CHoCanvas::PoRerender;
};

struct SPalette {
    SPalette()
    {
        // The final 0 keeps a driver already set in the environment. It must come before the
        // platform is created to affect the choice of driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        static_cast<void>(PelixSysInitialize_(0, 0, 0));
        const CApplParms parms = CApplParms::Default("Telmo55 bench");
        // The pools are sized from the application parameters and set up before the platform,
        // spool environment and elements are allocated.
        CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize());
        appl = new CPlatform;
        appl->Create(parms);
        spool = new CSpoolEnv();
        appl->SetSpoolEnv(spool);
        canvas = std::make_unique<CBenchCanvas>(
            CiRect(0, 0, 768, 1024), nullptr, 1, CCanvas::kStylePopup, nullptr, CCanvas::kResPriority);
        CHoElement* root = canvas->HoElement();
        auto* panel = new CElement(CElemCreate(CiRect(0, 0, 768, 1024), 1, 1, 1, "panel"));
        panel->SetRender(Fill);
        panel->SetUserData0(intptr_t(0xFF203040u));
        static_cast<void>(root->AddDescendent(panel, 10));
        for (int k = 0; k < 100; ++k) {
            // Ten tiles to a row, with rectangles given as top, left, bottom, right. For k = 37, x
            // = 708 and y = 233, giving (233, 708, 293, 792); the last tile ends at 743 down and
            // 992 across, inside the panel.
            const int32_t x = (k % 10) * 100 + 8;
            const int32_t y = (k / 10) * 75 + 8;
            auto* e = new CElement(CElemCreate(CiRect(y, x, y + 60, x + 84), 1, 1, 0));
            e->SetRender(Fill);
            // The largest product, 99 * 0x020304, stays below 0x01000000, so the alpha byte
            // remains 0xFF. Tile 10 gets 0xFF141E28.
            e->SetUserData0(intptr_t(0xFF000000u | uint32_t(k * 0x020304)));
            static_cast<void>(panel->AddDescendent(e, 20 + k));
        }
        pointer = new CElement(CElemCreate(CiRect(0, 0, 32, 32), 0, 1, 0, "arrow"));
        pointer->SetRender(Fill);
        pointer->SetUserData0(intptr_t(0xFFFFFF00u));
        static_cast<void>(canvas->PoElement()->AddDescendent(pointer, 20));
        canvas->Repaint(nullptr);
        static_cast<void>(canvas->PoRender(pointer, C2iVector(500, 400)));
        ok = canvas->PelixPointer() == pointer && canvas->HoElement()->Descendency() != nullptr;
    }
    ~SPalette()
    {
        // Teardown runs against the order of construction: the canvas goes while the platform and
        // spool environment still exist, the platform lets go of the environment before it is
        // deleted, and the pools end after these objects.
        canvas.reset();
        appl->SetSpoolEnv(nullptr);
        delete spool;
        delete appl;
        CMemPool::Terminate();
        static_cast<void>(PelixSysTerminate_(0));
    }

    CPlatform* appl = nullptr;
    CSpoolEnv* spool = nullptr;
    std::unique_ptr<CBenchCanvas> canvas;
    CElement* pointer = nullptr;
    bool ok = false;
};

SPalette& Palette()
{
    static SPalette palette;
    return palette;
}

void BM_PointerMove(benchmark::State& state)
{
    SPalette& p = Palette();
    if (!p.ok)
        state.SkipWithError("the palette could not be built");
    int32_t step = 0;
    for (auto _ : state) {
        // 7 and 200 share no factor, so step takes each value from 0 to 199 before repeating. It
        // runs 7, 14 and so on to 196, then 3, keeping x within 400 to 599 and y within 300 to
        // 399.
        step = (step + 7) % 200;
        static_cast<void>(p.canvas->PoRerender(C2iVector(400 + step, 300 + step / 2)));
    }
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

void BM_FullRecomposition(benchmark::State& state)
{
    SPalette& p = Palette();
    for (auto _ : state) {
        // Set again in each pass, so that the repaint has the full tree to render instead of an
        // unchanged one.
        p.canvas->HoElement()->SetMustRender(1);
        p.canvas->Repaint(nullptr);
    }
}
BENCHMARK(BM_FullRecomposition)->Unit(benchmark::kMillisecond);

} // namespace
