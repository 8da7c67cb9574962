// What every render call does before its first pixel: it clips the region to the image, restarts a
// damaged render state, answers 26 when the render is finished, sets the progress texts and the
// shown percentage, and then makes the render's set-up (CTraceSetup), which it keeps for its length.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/passes/TraceSetup.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"

#include <cstdint>
#include <optional>

class C3dRaytraceParm;
class CProgress;

class CRenderCall {
public:
    CRenderCall(C3dRaytraceParm& parm, const CiRect& region, CProgress* progress);
    CRenderCall(const CRenderCall&) = delete;
    CRenderCall& operator=(const CRenderCall&) = delete;

    // 0 when the render can start; 26 when it is finished, 9 when the image, the view grid or the
    // set-up cannot be used.
    int32_t Result() const { return m_result; }
    // The rest is valid only when Result() is 0.
    CImNavigator& Nav() { return *m_nav; }
    // The region on the image; an empty one keeps its corner.
    const CiRect& Area() const { return m_area; }
    const CTraceSetup& Setup() const { return *m_setup; }
    const C3dVector& Eye() const { return m_setup->Eye(); }

private:
    std::optional<CImNavigator> m_nav;
    std::optional<CTraceSetup> m_setup;
    CiRect m_area;
    int32_t m_result = 0;
};
