// The progressive render of RenderImagePass with the pixel work spread over worker threads, giving
// exactly the bytes of the one-thread render. Workers take short runs of positions of a pass in
// visit order under the render's lock and trace outside it; a pass starts only when every
// position of the one before is finished, since a block fill reaches pixels of the finer passes.
// Every random draw of a pixel comes from its own seeded stream and each worker keeps its own trace
// state and statistics (summed into the set-up's), so no pixel depends on which worker traced it.
// Anti-aliasing reads only final pixels: after the pixel passes (or, inline, after the full pass)
// the image is copied, and the workers test from the copy and write to the image. Only the calling
// thread polls for abort, calls the hooks and shows bands that every worker has finished. On a stop
// the workers finish the runs they hold, so the positions done are exactly those before the one
// stored, and a render resumed on any number of workers (or on the main thread) ends with the same
// bytes.
#pragma once

#include "application/render/Forward.h"

#include <cstdint>

class CProgress;
class CiRect;

// The arguments, results and resume state of RenderImagePass, on the processor count of C3dEnv.
[[nodiscard]] int32_t RenderImageThreaded(bool progressive, C3dRaytraceParm& parm, const CiRect& region,
    const CiRect& source, const CiRect& destination, CProgress* progress);
// The same on workers threads (at least 1, at most CRenderWorker::kMaxWorkers).
[[nodiscard]] int32_t RenderImageThreaded(bool progressive, C3dRaytraceParm& parm, const CiRect& region,
    const CiRect& source, const CiRect& destination, CProgress* progress, uint32_t workers);
