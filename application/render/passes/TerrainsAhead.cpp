/*
 * Collects the height fields of a render whose first rays can be known beforehand and lets them
 * work on batches of those rays. The constructor fills the list or leaves it empty, Walk rebuilds
 * the rays of a batch and passes them to each listed terrain, and the destructor makes the
 * terrains forget the results. With an empty list Walk does nothing.
 */
#include "application/render/passes/TerrainsAhead.h"

#include "application/render/3dRaytraceParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/RenderPass.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/terrain/heightfield/3dHeightField.h"

#include <algorithm>
#include <new>

CTerrainsAhead::CTerrainsAhead(const C3dRaytraceParm& parm)
{
    // Sampling modes 0 and 1 put a pixel's one sample at its corner or centre, without a random draw.
    const bool fixed
        = parm.SamplesPerPixel() == 1 && (parm.m_nSamplingMode == 0 || parm.m_nSamplingMode == 1);
    C3dObjectSpoolTable* table = parm.m_pObjects;
    if (!fixed || parm.m_pViewgrid == nullptr || parm.m_pViewgrid->IsPanoramic() || table == nullptr
        || !table->Hold())
        return;
    try {
        for (uint32_t i = 0; i < table->Count(); ++i)
            if (auto* terrain = dynamic_cast<C3dHeightField*>(table->Entries()[i]))
                m_terrains.push_back(terrain);
    } catch (const std::bad_alloc&) {
        // A partial list is dropped, so a shortage of memory leaves no terrain walking ahead.
        m_terrains.clear();
    }
    static_cast<void>(table->Release());
}

CTerrainsAhead::~CTerrainsAhead()
{
    for (C3dHeightField* terrain : m_terrains)
        terrain->ForgetAhead();
}

void CTerrainsAhead::Walk(const C3dRaytraceParm& parm, const CRenderWorker& worker, const C3dVector& eye,
    int32_t width, int32_t height, const int32_t* columns, const int32_t* rows, int32_t count) const
{
    // The arrays below have room for kPixels rays; pixels beyond that are not walked ahead.
    count = std::min(count, kPixels);
    if (m_terrains.empty() || count <= 0 || width <= 0 || height <= 0)
        return;
    // Must match the place where the pixel's own trace puts its sample, or the rays walked here
    // are not the rays traced.
    const double offset = parm.m_nSamplingMode == 1 ? 0.5 : 0.0;
    C3dVector directions[kPixels];
    double nears[kPixels];
    C3dVector origin;
    for (int32_t i = 0; i < count; ++i) {
        double u = 0;
        double v = 0;
        PixelViewPosition(columns[i], rows[i], offset, offset, width, height, u, v);
        CameraRay(*parm.m_pViewgrid, eye, u, v, origin, directions[i], nears[i]);
    }
    for (C3dHeightField* terrain : m_terrains)
        terrain->WalkAhead(worker, origin, directions, nears, count);
}
