#include "application/render/passes/RenderStrips.h"

#include "application/render/3dEnv.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/AntiAlias.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/passes/TraceSetup.h"
#include "application/render/threads/RenderCrew.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int64_t kBandPixels = 65536;
constexpr int32_t kMaxBandRows = 256;

// The band in memory: strip row 0 keeps the last row of the band before while it waits for its test
// against the row below; rows 1 .. band take the band's rows.
struct SStrip {
    SStrip(const C3dVector& eye_)
        : eye(eye_)
    {
    }

    const C3dVector& eye;
    int32_t width = 0; // of the picture as the camera sees it
    int32_t height = 0;
    int32_t outWidth = 0; // of the rows handed on
    bool turned = false;
    bool dithered = false;
    bool gamma = false;
    std::vector<uint32_t> rows;
    // The rows as traced, which the tests read while they write the rows.
    std::vector<uint32_t> source;
    // The object each pixel of the band saw, for its id.
    std::vector<C3dObject*> seen;

    uint32_t* Row(int32_t strip) { return rows.data() + size_t(strip) * size_t(outWidth); }
    const uint32_t* SourceRow(int32_t strip) const
    {
        return source.data() + size_t(strip) * size_t(outWidth);
    }

    // Output pixel (column, row) is picture pixel (x, y): turned, output row k is picture column
    // width - 1 - k taken from the top.
    void PicturePixel(int32_t column, int32_t row, int32_t& x, int32_t& y) const
    {
        x = turned ? width - 1 - row : column;
        y = turned ? column : row;
    }
};

} // namespace

int32_t RenderStrips(C3dRaytraceParm& parm, int32_t width, int32_t height, bool turned, CStripSink& sink)
{
    return RenderStrips(
        parm, width, height, turned, sink, uint32_t(std::max(C3dEnv::ProcessorCount(), 1)), 0);
}

int32_t RenderStrips(C3dRaytraceParm& parm, int32_t width, int32_t height, bool turned, CStripSink& sink,
    uint32_t workers, int32_t bandRows)
{
    if (width < 1 || height < 1)
        return kErrParam;
    workers = std::clamp<uint32_t>(workers, 1, CRenderWorker::kMaxWorkers);
    const CTraceSetup setup(parm);
    if (setup.Result() != kErrNone)
        return setup.Result();
    const uint32_t flags = parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
    const bool antiAlias = (flags & C3dEnvParm::kAntiAlias) != 0;
    SStrip s(setup.Eye());
    s.width = width;
    s.height = height;
    s.turned = turned;
    s.outWidth = turned ? height : width;
    s.dithered = (flags & C3dEnvParm::kDithered) != 0;
    s.gamma = (flags & C3dEnvParm::kRenderGamma) != 0;
    const int32_t outWidth = s.outWidth;
    const int32_t outHeight = turned ? width : height;
    const int32_t band
        = std::clamp<int32_t>(bandRows > 0 ? bandRows : int32_t((kBandPixels + outWidth - 1) / outWidth), 1,
            std::min(kMaxBandRows, outHeight));
    try {
        s.rows.resize(size_t(band + 1) * size_t(outWidth));
        s.seen.resize(size_t(band) * size_t(outWidth));
        if (antiAlias)
            s.source.resize(s.rows.size());
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    // The camera's rays leave from the eye itself unless a lens moves them.
    parm.PrepareTerrainTables(
        setup.Eye(), (flags & C3dEnvParm::kDepthOfField) == 0, uint64_t(width) * uint64_t(height), workers);
    CRenderCrew crew(setup, parm, workers);
    if (!crew.IsValid())
        return kErrMemory;

    uint32_t done = 0;
    bool pending = false;
    for (int32_t next = 0; next < outHeight;) {
        const int32_t rows = std::min(band, outHeight - next);
        const bool last = next + rows == outHeight;
        const uint32_t count = uint32_t(rows) * uint32_t(outWidth);

        // Output rows next .. next + rows - 1 traced into strip rows 1 .. rows; the sink follows the
        // pixels in output order and may stop the workers between runs.
        const CRenderCrew::Visit trace = [&](CRenderWorker& worker, CRenderStats& stats, uint32_t i) {
            const int32_t row = int32_t(i / uint32_t(outWidth));
            const int32_t column = int32_t(i % uint32_t(outWidth));
            int32_t x = 0;
            int32_t y = 0;
            s.PicturePixel(column, next + row, x, y);
            C3dObject* object = nullptr;
            s.Row(1 + row)[column] = TracePixel(parm, worker, stats, s.eye, width, height, x, y, object);
            s.seen[i] = object;
        };
        uint32_t shown = 0;
        const auto follow = [&](uint32_t upto) {
            while (shown < upto) {
                const uint32_t i = shown++;
                if (sink.Traced(
                        ++done, next + int32_t(i / uint32_t(outWidth)), int32_t(i % uint32_t(outWidth))))
                    return false;
            }
            return true;
        };
        for (uint32_t at = 0; shown < count;) {
            bool stop = false;
            at = crew.Run(at, count, trace, [&](uint32_t finished) {
                stop = !follow(finished);
                return !stop;
            });
            if (!stop)
                stop = !follow(at);
            if (stop)
                if (const int32_t result = sink.Stopped(); result != kErrNone)
                    return result;
        }
        // The first sight of an object gives it its id, in output order.
        for (uint32_t i = 0; i < count; ++i)
            if (s.seen[i] != nullptr)
                s.Row(1 + int32_t(i / uint32_t(outWidth)))[i % uint32_t(outWidth)]
                    |= PixelObjectBits(parm, s.seen[i]);

        // Strip rows top .. rows - 1 have their row below in the strip now; the last row of the
        // picture never has one.
        const int32_t top = pending ? 0 : 1;
        if (antiAlias && outWidth > 1 && rows > top) {
            std::memcpy(s.source.data() + size_t(top) * size_t(outWidth), s.Row(top),
                size_t(rows + 1 - top) * size_t(outWidth) * sizeof(uint32_t));
            const uint32_t tested = uint32_t(outWidth - 1);
            const CRenderCrew::Visit test = [&](CRenderWorker& worker, CRenderStats& stats, uint32_t i) {
                const int32_t strip = top + int32_t(i / tested);
                const int32_t column = int32_t(i % tested);
                const uint32_t* above = s.SourceRow(strip);
                const uint32_t* below = s.SourceRow(strip + 1);
                const uint32_t own = above[column];
                int32_t x = 0;
                int32_t y = 0;
                s.PicturePixel(column, next - 1 + strip, x, y);
                uint32_t colour = 0;
                uint32_t& out = s.Row(strip)[column];
                if (C3dRaytraceParm::NeedsSupersampling(
                        own, above[column + 1], below[column], below[column + 1], kAntiAliasThreshold)
                    && SupersamplePixel(
                        parm, worker, stats, s.eye, width, height, x, y, own, s.dithered, s.gamma, colour))
                    out = (own & ~kPixelColorMask) | kPixelTested | colour;
                else
                    out = own | kPixelTested;
            };
            crew.Run(0, uint32_t(rows - top) * tested, test, [](uint32_t) { return true; });
        }

        // Without anti-aliasing every row is final as traced.
        const int32_t firstSent = antiAlias ? top : 1;
        const int32_t lastSent = antiAlias && !last ? rows - 1 : rows;
        for (int32_t strip = firstSent; strip <= lastSent; ++strip)
            if (const int32_t result = sink.TakeRow(s.Row(strip), next - 1 + strip); result != kErrNone)
                return result;
        pending = antiAlias && !last;
        if (pending)
            std::memcpy(s.Row(0), s.Row(rows), size_t(outWidth) * sizeof(uint32_t));
        next += rows;
    }
    return kErrNone;
}
