// A small scene ray-traced on the interface thread a little at a time, so that a lab stays
// responsive while its preview fills in. The view grid, the environment and the render worker (with
// its shadow cache) are the preview's own; the camera matrix, the tables, the accelerator, the raster
// and the statistics are borrowed from the attached set-up. A render stops at any pixel (a press
// waiting or a used-up budget) and resumes there: traced pixels carry kTraced in the image itself
// and are never traced twice, and every sample seeds its random stream from its pixel, so where a
// render stops never changes its picture. The owner calls ResetShadowCache and Restart (1) after
// every change that makes the picture stale.
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/RenderWorker.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/Timer.h"

#include <cstdint>

class C3dRaytraceParm;
class CImNavigator;
class CUICmFunction;
class CiRect;

class C3dRaytracePreview : public CBaseObject {
public:
    // Marks of a pixel word: a traced (or block-filled final) colour, and examined by the
    // anti-aliasing stage.
    static constexpr uint32_t kTraced = 0x80000000u;
    static constexpr uint32_t kExamined = 0x40000000u;
    // Corners or neighbours that differ by more than this in a channel are refined.
    static constexpr int32_t kThreshold = 20;
    // Ticks between interruption tests and between display refreshes.
    static constexpr uint32_t kInterruptTicks = 5;
    static constexpr uint32_t kDisplayTicks = 10;

    C3dRaytracePreview();
    ~C3dRaytracePreview() override = default;
    C3dRaytracePreview(const C3dRaytracePreview&) = delete;
    C3dRaytracePreview& operator=(const C3dRaytracePreview&) = delete;

    // Whether the shadow cache could be made.
    bool IsValid() const { return m_worker.m_shadowCache.m_fValid != 0; }
    // Attaches the set-up and points its environment and view grid at the preview's own.
    void SetRaytraceParm(C3dRaytraceParm* parm);
    // Readies the set-up for an image of size pixels after the owner filled the view grid and the
    // camera matrix: image plane, eye media, lights, bounds and accelerator. 0, or 9.
    [[nodiscard]] int32_t Prepare(const C2iVector& size);
    // The shadow cache emptied and sized for the light table; false when it cannot grow.
    bool ResetShadowCache();
    void Restart(int32_t pending);

    // Renders from the stored position to the end, or until a press waits (interruptible only). dest
    // is where the image is shown on the raster's canvas: its corner is the image's origin, its size
    // clips what is shown. 0 complete (the finished message posted), 24 interrupted, 9 when the image
    // or the light table cannot be held.
    [[nodiscard]] int32_t RenderPass(const CiRect& dest, bool interruptible);
    // Renders blocks until the ticks since the call reach budget (at least one block); no
    // anti-aliasing stage and no message. 0 complete, 24 budget used up, 9 as RenderPass.
    [[nodiscard]] int32_t RenderSlice(const CiRect& dest, uint32_t budget);
    // A one-shot request, or a key or button press waiting in the queue (a press on a window frame
    // other than its minimise and maximise boxes included). Nothing is taken off the queue.
    bool UserInterrupts();

    // The primary ray of pixel (px, py): direction normalised, distance to the image plane.
    void PrimaryRay(int32_t px, int32_t py, C3dVector& origin, C3dVector& direction, double& distance) const;
    // Corner subdivision of block (x, y) of size s; 1 when interrupted.
    int32_t RenderBlock(CImNavigator& nav, int32_t x, int32_t y, int32_t s);
    // Bilinear fill of the block's unmarked pixels from its corners (top-left, top-right, bottom-right,
    // bottom-left), clipped to the image; the right and bottom edges belong to the neighbours.
    void FillInterpolated(CImNavigator& nav, int32_t x, int32_t y, int32_t s, uint32_t c0, uint32_t c1,
        uint32_t c2, uint32_t c3);
    // t 0 stores a and t >= 255 stores b whole; otherwise each colour byte is a + floor((b - a) t / 256)
    // and dest keeps its alpha byte.
    static void LerpColor(uint32_t a, uint32_t b, int32_t t, uint32_t& dest);

    CUICmFunction* m_pNotifyFunction = nullptr; // not owned
    const char* m_pszNotifyGroup = nullptr; // not owned
    uint8_t m_fAntialias = 0;
    uint8_t m_fShowScanLine = 0;
    int32_t m_nBlockSize = 4;
    int32_t m_nStartStep = 1;
    C3dViewgrid m_viewgrid;
    C3dEnvParm m_env {C3dEnvParm::kDefaultFlags};
    C3dRaytraceParm* m_pParm = nullptr; // not owned
    int32_t m_fPending = 0;
    uint32_t m_nStep = 0;
    uint32_t m_nSkipMask = 0;
    uint32_t m_nRow = 0;
    uint32_t m_nColumn = 0;
    uint32_t m_nAaRow = 0;
    uint32_t m_nAaColumn = 0;
    uint32_t m_nShownRow = 0;
    uint32_t m_nAaShownRow = 0;
    C3dVector m_eye;
    C3dVector m_planeCorner;
    double m_ePixelWidth = 0;
    double m_ePixelHeight = 0;
    // Its shadow cache is the one every ray of the preview uses; emptied at every pixel.
    CRenderWorker m_worker;
    uint32_t m_nLastTicks = 0;
    uint8_t m_fInterruptRequest = 0;

private:
    // Stage results: 0 done, 24 interrupted or out of budget.
    [[nodiscard]] int32_t BlockStage_(CImNavigator& nav, const CiRect& dest);
    [[nodiscard]] int32_t ProgressivePasses_(CImNavigator& nav, const CiRect& dest);
    [[nodiscard]] int32_t AntiAliasStage_(CImNavigator& nav, const CiRect& dest);
    // Due interruption test of an interruptible call; true stops.
    bool InterruptDue_();
    // RenderPass (budget 0) and RenderSlice.
    [[nodiscard]] int32_t Render_(const CiRect& dest, bool interruptible, uint32_t budget);
    // Shows the block stage's rows from m_nShownRow to end (clipped to height).
    void ShowBand_(const CiRect& dest, int32_t end, int32_t height);
    // The colour (0..1) of one sample ray, the render gamma applied when the environment asks.
    C3dColor TraceSample_(const C3dVector& direction, double distance);
    // The packed pixel word of pixel (x, y) with the traced mark.
    uint32_t TracePixel_(int32_t x, int32_t y);
    // Image rows [top, bottom) shown at the same rows of dest, clipped to dest's size.
    void ShowRows_(const CiRect& dest, int32_t top, int32_t bottom) const;

    bool m_bInterruptible = false;
    uint32_t m_nBudget = 0; // ticks of the running slice, 0 in a pass
    CTimer m_interruptTimer;
    CTimer m_displayTimer;
    CTimer m_totalTimer;
};
