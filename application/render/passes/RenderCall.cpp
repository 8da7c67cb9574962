/*
 * Settles in the constructor whether a render may start, and leaves the answer in the result. The
 * navigator comes first because the clipping needs the image's size, and the trace set-up last
 * because only a startable render needs it. An early return leaves the set-up empty, so callers
 * check the result before they ask for it.
 */
#include "application/render/passes/RenderCall.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"

CRenderCall::CRenderCall(C3dRaytraceParm& parm, const CiRect& region, CProgress* progress)
{
    C3dRasterParm* raster = parm.m_pRaster;
    CImage* image = raster != nullptr ? raster->m_pImage : nullptr;
    if (image != nullptr && image->IsValid())
        m_nav.emplace(image, SReleasing {.changed = true, .write = true});
    const bool usable = m_nav && m_nav->IsValid() && parm.m_pViewgrid != nullptr;
    // Only the part of the region on the image is rendered.
    const CiRect area = usable
        ? CiRect::Intersection(region, CiRect(0, 0, int32_t(m_nav->TotalRows()), int32_t(m_nav->TotalX())))
        : region;
    m_area = area.Empty() ? CiRect(area.top, area.left, area.top, area.left) : area;

    // Runs before the state is read, so the test below judges the state after a possible restart.
    RestartDamagedRenderState(parm, m_area);
    if (parm.m_nRenderState == C3dRaytraceParm::kStateFinished) {
        m_result = C3dRaytraceParm::kAlreadyFinished;
        return;
    }
    // The texts the control palette shows while a render runs.
    SetProgressTexts(progress, "20-", "14-");
    RenderPercent = 0;
    // Tested after the finished state, so a finished render answers 26 even without a usable
    // image.
    if (!usable) {
        m_result = kErrMemory;
        return;
    }
    m_setup.emplace(parm);
    m_result = m_setup->Result();
}
