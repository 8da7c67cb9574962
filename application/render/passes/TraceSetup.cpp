/*
 * Takes a render's holds through its members, then works out the eye and the light slots, stopping
 * at the first step that fails; after such a failure Prepare refuses each worker.
 */
#include "application/render/passes/TraceSetup.h"

#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderWorker.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>

CTraceSetup::CTraceSetup(C3dRaytraceParm& parm)
    : m_parm(parm)
    , m_lights(parm.m_pLights)
    , m_shapes(parm.m_pObjects)
    , m_moon(parm.m_pEnv != nullptr ? parm.m_pEnv->m_pSky : nullptr)
{
    if (!m_lights.IsValid()) {
        m_result = kErrMemory;
        return;
    }
    C3dVector corner;
    parm.ComputeScreenPlane(corner, m_eye);
    if (!parm.NoObjectAccepts(m_eye)) {
        m_result = kErrMemory;
        return;
    }
    // The larger count, so that the slots suffice for the table and for the set-up's own list.
    m_lightSlots = std::max(m_lights.Count(), uint32_t(parm.m_lights.size()));
}

bool CTraceSetup::Prepare(CRenderWorker& worker) const
{
    return m_result == kErrNone && worker.Prepare(m_parm, m_lightSlots);
}
