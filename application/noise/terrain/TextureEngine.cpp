/*
 * Creates the generator and fills an elevation rectangle in one pass. FillElevations checks its
 * arguments, settles scale and offsets, runs the type's set-up if it is due, then evaluates one
 * point per element inside the band and passes the result through ElevationOf and blendWeight. The
 * set-up has to precede the first evaluation, because the routines read shared working objects.
 * Scale and offsets stay in the engine, so a later fill with a move code continues from the last
 * tile.
 */
#include "application/noise/terrain/TextureEngine.h"

#include "application/noise/lattice/NoiseLattice.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <new>

namespace {

// The fade weight of an element in the margins, or 1 inside. Lines i of L with margin rb, elements j of
// E with margin cb; where a line margin meets an element margin one weight applies.
double blendWeight(int32_t i, int32_t j, int32_t L, int32_t E, int32_t rb, int32_t cb)
{
    const bool firstLine = i < rb;
    const bool lastLine = i > L - rb;
    const bool firstElement = j < cb;
    const bool lastElement = j > E - cb;
    const double lineFirst = rb ? double(i) / rb : 1.0;
    const double lineLast = rb ? double(L - i) / rb : 1.0;
    const double elementFirst = cb ? double(j) / cb : 1.0;
    const double elementLast = cb ? double(E - j) / cb : 1.0;
    if (firstLine && firstElement)
        return i < j ? lineFirst : elementFirst;
    if (lastLine && firstElement)
        return L - i > j ? elementFirst : lineLast;
    if (firstLine && lastElement)
        return i >= E - j ? elementLast : lineFirst;
    if (lastLine && lastElement)
        return L - i > E - j ? elementLast : lineLast;
    if (firstLine)
        return lineFirst;
    if (lastLine)
        return lineLast;
    if (firstElement)
        return elementFirst;
    if (lastElement)
        return elementLast;
    return 1.0;
}

bool knownMove(uint32_t move)
{
    return move == 0 || move == CTextureEngine::kMoveNorth || move == CTextureEngine::kMoveSouth
        || move == CTextureEngine::kMoveEast || move == CTextureEngine::kMoveWest;
}

} // namespace

CTextureEngine::CTextureEngine()
{
    m_params.Reset();
}

int32_t CTextureEngine::Make(std::unique_ptr<CTextureEngine>& made)
{
    std::unique_ptr<CTextureEngine> engine(new (std::nothrow) CTextureEngine);
    if (engine == nullptr || PoolCreateOwned(engine->m_basisTable) != kErrNone)
        return kErrMemory;
    // Set before the call, because a registry that fails to build is live too; the early return
    // then ends it through the destructor.
    engine->m_registryLive = true;
    if (const int32_t code = CreateFractalRegistry(engine->m_registry); code != kErrNone)
        return code;
    InitNoiseLattice();
    made = std::move(engine);
    return kErrNone;
}

CTextureEngine::~CTextureEngine()
{
    m_basisTable.reset();
    if (m_registryLive)
        DestroyFractalRegistry(m_registry);
}

int32_t CTextureEngine::BuildFractalRegistry(TerrainFractalEntry** registry)
{
    // Type 23 is made before 22, but each entry lands at its own number. A failure at 22 leaves 22
    // and 24 unmade while 23 exists.
    constexpr int32_t kOrder[kTerrainFractalTypes]
        = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 22, 24};
    for (const int32_t index : kOrder) {
        const TerrainFractalType& type = TerrainFractalTypeAt(index);
        if (PoolCreate(registry[index], index, type.name, type.evaluate, type.setup) != kErrNone)
            return kErrMemory;
    }
    return kErrNone;
}

const TerrainFractalEntry* CTextureEngine::Entry(int32_t type) const
{
    return type >= 0 && type < kTerrainFractalTypes ? m_registry[type] : nullptr;
}

uint16_t CTextureEngine::ElevationOf(float v)
{
    const double scaled = double(v) * 65535.0;
    // NaN fails both comparisons and gives 0; the cast sees only values it can represent. 0.5
    // scales to 32767.5 and becomes 32767.
    return scaled >= 65535.0 ? 65535 : (scaled > 0.0 ? uint16_t(scaled) : 0);
}

int32_t CTextureEngine::FillElevations(uint16_t* grid, uint32_t stride, uint32_t lines, bool blendEdges,
    const CiRect* area, float low, float high, bool randomScale, bool randomOffset, bool forceSetup,
    uint32_t move)
{
    if (!knownMove(move))
        return kErrMemory;
    // Ruling out negative top and left first keeps the unsigned casts from wrapping; the minimum
    // of 2 keeps the step divisors L - 1 and E - 1 above 0.
    if (!grid || !area || area->top < 0 || area->left < 0 || area->bottom - area->top < 2
        || area->right - area->left < 2 || uint32_t(area->bottom) > lines || uint32_t(area->right) > stride)
        return kErrParam;
    const TerrainFractalEntry* entry = Entry(m_currentType);
    if (!entry || !entry->Evaluate() || !entry->Setup())
        return kErrParam;

    // Lines run down the grid, elements along a line.
    const int32_t L = area->bottom - area->top;
    const int32_t E = area->right - area->left;
    if (!(low >= 0.0f))
        low = 0.0f;
    if (!(high <= 1.0f))
        high = 1.0f;
    // A low above 1 becomes 65536, which no 16-bit elevation reaches, so nothing is drawn.
    const int32_t low16 = low > 1.0f ? 65536 : int32_t(low * 65535.0f);
    const int32_t high16 = int32_t(std::fmax(high, 0.0f) * 65535.0f);
    const int32_t rb = blendEdges ? int32_t(0.2 * L) : 0;
    const int32_t cb = blendEdges ? int32_t(0.2 * E) : 0;

    if (randomScale)
        m_scale = float(4.0 * std::pow(double(CRandom::real_(CRandom::gs)), 1.7) + 0.5);
    if (randomOffset) {
        m_xOffset = 100.0f * CRandom::real_(CRandom::gs);
        m_yOffset = 100.0f * CRandom::real_(CRandom::gs);
    }
    if (move == kMoveNorth)
        m_xOffset += m_scale;
    else if (move == kMoveSouth)
        m_xOffset -= m_scale;
    else if (move == kMoveEast)
        m_yOffset += m_scale;
    else if (move == kMoveWest)
        m_yOffset -= m_scale;
    // Dividing by L - 1 puts the last line at offset + scale, where a move north at the same scale
    // starts the next tile.
    const float lineStep = m_scale / float(L - 1);
    const float elementStep = m_scale / float(E - 1);

    // m_setupType records this engine's set-ups only; forceSetup is for when another engine has
    // re-parameterised the shared objects since.
    if (m_currentType != m_setupType || forceSetup) {
        entry->Setup()(&m_params);
        m_setupType = m_currentType;
    }
    m_params.scale = m_scale;
    m_params.xOffset = m_xOffset;
    m_params.yOffset = m_yOffset;
    m_params.type = m_currentType;

    const TerrainEvaluateFn evaluate = entry->Evaluate();
    for (int32_t i = 0; i < L; ++i) {
        uint16_t* line = grid + size_t(area->top + i) * stride + size_t(area->left);
        for (int32_t j = 0; j < E; ++j) {
            const int32_t h = line[j];
            if (h < low16 || h > high16)
                continue;
            float v = 0.0f;
            evaluate(C3Vector(float(i) * lineStep + m_xOffset, float(j) * elementStep + m_yOffset, 0.5f), &v);
            const int32_t n = ElevationOf(v);
            const double t = blendWeight(i, j, L, E, rb, cb);
            // Old 1000, new 3000 and weight 0.25 give 1500.
            line[j] = t >= 1.0 ? uint16_t(n) : uint16_t(int32_t(h + t * (n - h)));
        }
    }
    return kErrNone;
}
