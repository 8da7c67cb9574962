// Initial maps of a terrain (a random landscape or a copy of another terrain's map) and the in-place
// resampling of its grid.
#include "application/terrain/heightfield/3dHeightField.h"

#include "framework/foundation/DynParms.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>
#include <cstring>

namespace {

// Fills a terrain's elevation map, either by growing random relief from a coarse grid or by
// copying another terrain's block, and resamples the grid in place. Random growth alternates
// doubling the grid with adding ever weaker noise, and both ways of filling end in the same
// finishing step, which refreshes the bounds and the tracer's cell grid. The steps share
// m_Elevations, so they run while the elevation block is held. Samples are unsigned 16-bit values
// stored row by row.
struct CHFUnit {
    uint16_t value;
};

constexpr double kLog2e = 1.4426950408889634;
constexpr double kClipSymmetricMin = 0.03;

int32_t NextRand()
{
    return CRand15::gs.Next();
}

} // namespace

int32_t C3dHeightField::InitHeightMap(const C3dHeightField* source)
{
    if (source == nullptr) {
        if (const int32_t code = SetGridSize(kRandomGridSize); code != 0)
            return code;
        {
            CMemHolder hold(*this, true);
            if (!hold.IsHeld())
                return hold.Error();
            GrowRandomMap_();
        }
        return FinishNewMap_();
    }
    CSpoolMem* block = source->m_ElevationMem.Block();
    if (block == nullptr)
        return kErrParam;
    // A terrain may be its own source; the copy is then skipped and the limits and derived data
    // are still refreshed.
    if (source != this)
        if (const int32_t code = m_ElevationMem.AssignCopy(*block); code != 0)
            return code;
    const double clip = source->m_ClipMin;
    // A lower clip limit carries over between terrains of the same kind. Across kinds it survives
    // from 0.03 up; a source at 0.01 gives a symmetric terrain 0.03 and a plain one kClipLow.
    if (m_Symmetric)
        m_ClipMin = source->m_Symmetric || clip >= kClipSymmetricMin ? clip : kClipSymmetricMin;
    else
        m_ClipMin = !source->m_Symmetric || clip >= kClipSymmetricMin ? clip : kClipLow;
    m_ClipMax = source->m_ClipMax;
    return FinishNewMap_();
}

int32_t C3dHeightField::FinishNewMap_()
{
    CMemHolder hold(*this, true);
    if (!hold.IsHeld())
        return hold.Error();
    UpdateBounds();
    RescaleForGridSize(0);
    m_WorldBoxValid = 0;
    return m_Tracer.BuildCellGrid(GridSize());
}

void C3dHeightField::GrowRandomMap_()
{
    uint16_t* e = m_Elevations;
    for (int32_t i = 0; i < 64; ++i)
        e[i] = uint16_t(int32_t(NextRand() / 32767.0 * 65535 + 0.5));
    int32_t size = 8;
    int32_t target = 16;
    int32_t amplitude = 32767;
    // ResampleTo writes the new size back, which drives this loop: noise goes in at size 16 with
    // amplitude 32767, at 32 with 16383, at 64 with 8191.
    while (size < kRandomGridSize) {
        if (ResampleTo(size, target) != 0)
            return;
        if (size == 32)
            ApplyBellFalloff_(size);
        AddRandomRelief_(size, amplitude);
        ZeroBorder_(size);
        target *= 2;
        amplitude >>= 1;
    }
    ApplyBellFalloff_(size);
    NormalizeRange_(size);
}

void C3dHeightField::AddRandomRelief_(int32_t m, int32_t amplitude)
{
    uint16_t* e = m_Elevations;
    for (int32_t i = 0; i < m * m; ++i) {
        const int64_t v = e[i];
        const int64_t t = v * amplitude / 65535;
        // High ground is shaken harder than low. With amplitude 32767, s is 8192 at elevation 0
        // and 24575 at 65535; the shift then lies between -s and +s. The minimum of 1 keeps some
        // noise at tiny amplitudes.
        const int64_t s = std::max<int64_t>((t + amplitude - amplitude / 2) >> 1, 1);
        const auto d = int64_t(NextRand() / 32767.0 * double(2 * s) + 0.5);
        e[i] = uint16_t(std::clamp<int64_t>(v + d - s, 0, 65535));
    }
}

void C3dHeightField::ApplyBellFalloff_(int32_t m)
{
    uint16_t* e = m_Elevations;
    const int32_t half = m / 2;
    const double area = double(m) * m;
    for (int32_t r = 0; r < m; ++r)
        for (int32_t c = 0; c < m; ++c) {
            const double d2 = double(c - half) * (c - half) + double(r - half) * (r - half);
            // The factor is e^(-6.4 * d2 / area), written as a power of two: 1 at the centre,
            // about 0.20 at the middle of an edge and 0.04 at a corner.
            const double factor = CMath::exp2_(-6.4 * d2 / area * kLog2e);
            e[c + r * m] = uint16_t(e[c + r * m] * factor);
        }
}

void C3dHeightField::ZeroBorder_(int32_t m)
{
    uint16_t* e = m_Elevations;
    for (int32_t i = 0; i < m; ++i) {
        e[i] = 0;
        e[i + (m - 1) * m] = 0;
        e[i * m] = 0;
        e[i * m + m - 1] = 0;
    }
}

void C3dHeightField::NormalizeRange_(int32_t m)
{
    uint16_t* e = m_Elevations;
    const auto [lowest, highest] = std::minmax_element(e, e + m * m);
    const int64_t lo = *lowest;
    const int64_t hi = *highest;
    // A flat map has no range to stretch.
    if (hi == lo)
        return;
    // The product can pass 4 billion, hence the 64-bit arithmetic. The lowest sample comes out
    // negative and is clamped to 0, so a zeroed border stays at 0.
    for (int32_t i = 0; i < m * m; ++i)
        e[i] = uint16_t(std::clamp<int64_t>((e[i] - lo - 1) * 65535 / (hi - lo), 0, 65535));
}

int32_t C3dHeightField::ResampleTo(int32_t& size, int32_t m)
{
    const int32_t g = size;
    if (m == g)
        return 0;
    // Sizes round down to a multiple of 16, with 16 as the minimum: 100 becomes 96.
    m = std::max(m - m % 16, 16);
    if (g <= 0 || m > kMaxGridSize)
        return kErrParam;
    CSpoolMem* block = m_ElevationMem.Block();
    if (block == nullptr)
        return kErrParam;
    const uint32_t needed = uint32_t(m) * uint32_t(m) * 2;
    if (block->Size() < needed || block->Size() < uint32_t(g) * uint32_t(g) * 2) {
        // Growing a block that keys share would change their maps as well.
        if (m_ElevationMem.IsShared() || block->Size() < uint32_t(g) * uint32_t(g) * 2)
            return kErrParam;
        const bool wasHeld = block->IsHeld();
        // Resizing may move the memory, so it is refused while another holder could still be using
        // the old address.
        if (wasHeld && block->HoldCount() > 1)
            return kErrParam;
        if (wasHeld)
            block->Release(true);
        const bool grown = block->Resize(needed, {.keep = true});
        // The hold is taken again before the resize result is checked, so the caller's hold
        // survives a failed resize.
        if (wasHeld && !block->Hold())
            return PelixError_(block->SmResult());
        if (wasHeld)
            ElevationData();
        if (!grown)
            return kErrMemory;
    }
    CMemHolder hold(*this, true);
    if (!hold.IsHeld())
        return hold.Error();
    CMemPool* pool = CMemPool::Data() != nullptr ? CMemPool::Data() : CMemPool::Objects();
    // Each new sample reads up to four old ones, so results gather in a separate table; writing
    // straight into the map would overwrite samples still needed.
    CDynTable<CHFUnit> table(CDynParms(uint32_t(m) * uint32_t(m), 0), pool);
    if (!table.IsValid() || table.Capacity() < uint32_t(m) * uint32_t(m))
        return kErrMemory;
    const uint16_t* e = m_Elevations;
    CHFUnit* out = table.Entries();
    const int64_t span = m - 1;
    for (int32_t i = 0; i < m; ++i) {
        const int64_t py = int64_t(i) * (g - 1);
        const auto iy = int32_t(py / span);
        const double fy = double(py) / double(span) - iy;
        // The last row maps exactly onto the old last row, where iy + 1 would leave the grid. From
        // 8 to 16 points, i = 15 gives 105 / 15 = 7, and the neighbour is clamped to 7.
        const int32_t iy1 = std::min(iy + 1, g - 1);
        for (int32_t j = 0; j < m; ++j) {
            const int64_t px = int64_t(j) * (g - 1);
            const auto ix = int32_t(px / span);
            const double fx = double(px) / double(span) - ix;
            const int32_t ix1 = std::min(ix + 1, g - 1);
            const double a = e[ix + iy * g] + (e[ix1 + iy * g] - double(e[ix + iy * g])) * fx;
            const double b = e[ix + iy1 * g] + (e[ix1 + iy1 * g] - double(e[ix + iy1 * g])) * fx;
            out[j + i * m].value = uint16_t(a + (b - a) * fy);
        }
    }
    std::memcpy(m_Elevations, out, needed);
    m_ElevationMem.SetBlockTag(m);
    m_Tracer.SetGridSize(m);
    size = m;
    return 0;
}
