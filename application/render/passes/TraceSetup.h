// What a render holds and works out before its first ray, for as long as it runs: the light table,
// the objects' shape data and the moon picture held (so that no ray holds or releases them on its
// own while workers read them), the eye every camera ray leaves from, the objects that contain it,
// and the light slots a worker needs. Every render of the program starts from one, whether it fills
// the window's image, a strip of a picture on disk or the pixels under the render brush.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/Forward.h"
#include "application/render/passes/ShapeHold.h"
#include "application/render/passes/TableHold.h"
#include "application/render/sky/MoonHold.h"

#include <cstdint>

class CTraceSetup {
public:
    explicit CTraceSetup(C3dRaytraceParm& parm);
    CTraceSetup(const CTraceSetup&) = delete;
    CTraceSetup& operator=(const CTraceSetup&) = delete;

    // 0 when the render can start; 9 when the light table cannot be held or the objects that contain
    // the eye cannot be listed.
    int32_t Result() const { return m_result; }
    const C3dVector& Eye() const { return m_eye; }
    // Light slots each worker needs.
    uint32_t LightSlots() const { return m_lightSlots; }
    // The worker readied for this render; false when memory runs out.
    [[nodiscard]] bool Prepare(CRenderWorker& worker) const;

private:
    C3dRaytraceParm& m_parm;
    CTableHold m_lights;
    CShapeHold m_shapes;
    CMoonHold m_moon;
    C3dVector m_eye;
    uint32_t m_lightSlots = 0;
    int32_t m_result = 0;
};
