#include "application/netrender/NarTileRenderer.h"

#include "application/materials/procedural/TextureEvalContext.h"
#include "application/render/3dEnv.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/RenderDriver.h"
#include "application/render/passes/RenderPass.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"

#include <algorithm>

namespace {

constexpr const char* kDocCreator = "Tel5";
constexpr const char* kDocType = "TFil";
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColour = 0x00FFFFFFu;
// Pixels traced around the rows asked for.
constexpr int32_t kMargin = 1;
// The side of the adaptive block driver's blocks.
constexpr int32_t kDriverBlock = 4;
// An older form read as it is answers this.
constexpr int32_t kOlderForm = 700;

int32_t BlockDown(int32_t value)
{
    return value - value % kDriverBlock;
}

int32_t BlockUp(int32_t value)
{
    return BlockDown(value + kDriverBlock - 1);
}

} // namespace

CNarTileRenderer::CNarTileRenderer() = default;

CNarTileRenderer::~CNarTileRenderer()
{
    EndFrame();
}

int32_t CNarTileRenderer::Open(const char* path)
{
    EndFrame();
    m_document.reset();
    auto document = std::make_unique<CTelmo3dDocument>();
    if (!document)
        return kErrMemory;
    document->Initialize();
    int32_t code = document->OpenScene(CFileSp(path), {.type = kDocType, .creator = kDocCreator});
    if (code == kOlderForm)
        code = kErrNone;
    if (code != kErrNone)
        return code;
    if (document->RenderImage() == nullptr)
        return kErrCreation;
    m_document = std::move(document);
    return kErrNone;
}

int32_t CNarTileRenderer::Width() const
{
    const CImage* image = m_document ? m_document->RenderImage() : nullptr;
    return image ? int32_t(image->UnitsPerRow()) : 0;
}

int32_t CNarTileRenderer::Height() const
{
    const CImage* image = m_document ? m_document->RenderImage() : nullptr;
    return image ? int32_t(image->TotalRows()) : 0;
}

int32_t CNarTileRenderer::BeginFrame(int32_t frame)
{
    EndFrame();
    if (!m_document)
        return kErrStatus;
    m_document->Clock().SetCurrentFrame(frame);
    bool changed = false;
    if (const int32_t code = m_document->EvaluateAt(changed); code != kErrNone)
        return code;
    // Every frame draws from the same noise.
    InitNoiseTables();
    if (const int32_t code = m_document->PrepareRender(); code != kErrNone)
        return code;
    m_begun = true;
    return kErrNone;
}

int32_t CNarTileRenderer::RenderRows(int32_t top, int32_t bottom, int32_t left, int32_t right,
    std::vector<uint32_t>& pixels, CRenderStats& stats)
{
    if (!m_begun)
        return kErrStatus;
    CImage* image = m_document->RenderImage();
    const CiRect whole = image->TotalArea();
    const CiRect area = CiRect::Intersection(CiRect(top, left, bottom, right), whole);
    if (area.Empty())
        return kErrNone;
    C3dRaytraceParm& parm = *m_document->RaytraceParms();
    C3dRasterParm raster(image, whole);
    const C3dEnv env;
    C3dRasterParm* const previous = parm.m_pRaster;
    parm.m_pRaster = &raster;
    const bool driver = parm.m_pEnv != nullptr && (parm.m_pEnv->m_nFlags & C3dEnvParm::kBlockDriver) != 0;
    // The passes compare a pixel with its neighbours: a margin around the rows is traced afresh with
    // them, so that their pixels come out as in a render of the whole frame. The block driver's walk
    // decides each block from its corners and interpolates between them: it starts on the frame's
    // grid of blocks and reaches a whole block past the rows, so that its blocks are those of the
    // whole frame and the anti-aliasing test finds the neighbours it reads there.
    const CiRect traced = driver
        ? CiRect::Intersection(CiRect(BlockDown(area.top), BlockDown(area.left),
                                   BlockUp(area.bottom + kMargin), BlockUp(area.right + kMargin)),
            whole)
        : CiRect::Intersection(
            CiRect(area.top - kMargin, area.left - kMargin, area.bottom + kMargin, area.right + kMargin),
            whole);
    raster.ClearAlphaBits(traced, 0xFF);
    parm.MarkChanged();
    parm.m_stats.Clear();
    CProgress progress(1);
    const int32_t code = driver ? RenderDriver(false, parm, traced, traced, traced, &progress)
                                : RenderImagePass(false, parm, traced, traced, traced, &progress);
    parm.m_pRaster = previous;
    if (code != kErrNone && code != C3dRaytraceParm::kAlreadyFinished)
        return code;
    stats.Add(parm.m_stats);
    const CHolder hold(image);
    if (!hold.IsHeld())
        return kErrMemory;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            pixels.push_back(kOpaque | (*image->At(uint32_t(x), uint32_t(y)) & kColour));
    return kErrNone;
}

void CNarTileRenderer::EndFrame()
{
    if (m_begun && m_document)
        static_cast<void>(m_document->EndRender());
    m_begun = false;
}

int32_t CNarTileRenderer::RenderTile(int32_t frame, int32_t top, int32_t left, int32_t bottom, int32_t right,
    std::vector<uint32_t>& pixels, CRenderStats& stats)
{
    int32_t code = BeginFrame(frame);
    if (code == kErrNone)
        code = RenderRows(top, bottom, left, right, pixels, stats);
    EndFrame();
    return code;
}
