/*
 * Paints on an elevation grid by laying a square stamp of 16-bit weights along a segment, each dab
 * pulling the cells under it towards a target. The target is either one fixed level or the
 * matching cell of a saved copy of the terrain, so PaintSegment picks the target and hands it to
 * Walk, which spaces the dabs, and Dab, which changes the cells. PrepareStamp has to succeed
 * before anything is painted, and the copy behaviours also need an earlier capture. Changing the
 * size, hardness or flow calls for a new PrepareStamp.
 */
#include "application/terrain/elevation/TerrainBrush.h"

#include "application/terrain/elevation/ElevationBlock.h"
#include "application/terrain/elevation/ElevationResampling.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Widened before multiplying, so the product is not formed in 32 bits.
size_t CellsOf(int32_t n)
{
    return size_t(n) * size_t(n);
}

// An n x n run of elevations on the application's spool system, or null.
std::unique_ptr<CSpoolMem> NewCopyBlock(int32_t n)
{
    CSpoolEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
    // The byte count has to fit the 32-bit size passed on below: n = 46340 still does, 46341 does
    // not.
    if (env == nullptr || n <= 0 || CellsOf(n) * 2 > UINT32_MAX)
        return nullptr;
    CSubscriber* made = nullptr;
    if (PoolCreate(made, CSuCreation(env, uint32_t(CellsOf(n) * 2)), CSuParms()) != kErrNone)
        return nullptr;
    // Owned from here on, so a block that turns out not to be valid is freed on return.
    std::unique_ptr<CSpoolMem> block(made);
    if (!block->IsValid())
        return nullptr;
    return block;
}

// The remainder takes the sign of v, so negative positions need the correction: -3 in a grid of 8
// gives -3, then 5.
int32_t Wrapped(int32_t v, int32_t n)
{
    v %= n;
    return v < 0 ? v + n : v;
}

} // namespace

CTerrainBrush::CTerrainBrush() = default;

CTerrainBrush::~CTerrainBrush() = default;

void CTerrainBrush::SetShowProcs(IconProc icon, LevelProc level)
{
    m_behaviorIcon = std::move(icon);
    m_levelControl = std::move(level);
}

void CTerrainBrush::SetSize(float size)
{
    // A radius of 0 marks the stamp as out of date; BuildStamp sets it again.
    m_size = size;
    m_radius = 0;
}

void CTerrainBrush::SetHardness(double hardness)
{
    m_hardness = hardness;
    m_radius = 0;
}

void CTerrainBrush::SetFlow(double flow)
{
    m_flow = flow;
    m_radius = 0;
}

void CTerrainBrush::SetLevelPosition(double position)
{
    m_levelPosition = position;
    // The scale runs backwards: position 0 is the highest level 65535, 1 is level 0, and 0.25
    // gives 49151.
    m_level = int32_t((1.0 - position) * 65535.0);
}

void CTerrainBrush::SetBehavior(int32_t behavior)
{
    m_behavior = behavior;
    ShowBehavior(false);
}

// Only the two opposed pairs swap. kLevel stays itself here, and its option variant is applied to
// the level value in ShowBehavior and PaintSegment.
int32_t CTerrainBrush::EffectiveBehavior(bool optionDown) const
{
    if (!optionDown)
        return m_behavior;
    switch (m_behavior) {
    case kPaintIn:
        return kPaintOut;
    case kPaintOut:
        return kPaintIn;
    case kLower:
        return kRaise;
    case kRaise:
        return kLower;
    default:
        return m_behavior;
    }
}

// Each callback runs only when its value differs from the one last shown, so this can be called
// repeatedly without redrawing.
void CTerrainBrush::ShowBehavior(bool optionDown)
{
    const int32_t image = EffectiveBehavior(optionDown);
    if (image != m_shownImage) {
        m_shownImage = image;
        if (m_behaviorIcon)
            m_behaviorIcon(image);
    }
    // Mirrors the inverted level PaintSegment uses with the option key. Under kErode the level
    // shown before is kept.
    if (m_behavior == kLevel && optionDown)
        m_shownLevel = 1.0 - m_levelPosition;
    else if (m_behavior != kErode)
        m_shownLevel = m_levelPosition;
    // The mark is a float, so the value is narrowed before comparing; a double such as 0.1 would
    // otherwise differ from its own mark every time.
    if (float(m_shownLevel) != m_shownLevelMark) {
        m_shownLevelMark = float(m_shownLevel);
        if (m_levelControl)
            m_levelControl(m_shownLevel);
    }
}

bool CTerrainBrush::PrepareStamp(int32_t gridSize)
{
    m_size = std::min(m_size, 1.0f);
    // The size is the brush diameter as a fraction of the grid side: 0.25 on a grid of 1024 gives
    // a radius of 128.
    return BuildStamp(int32_t(double(m_size) * 0.5 * double(gridSize)));
}

// The old stamp goes first, so a failed allocation leaves none and PaintSegment then does nothing.
bool CTerrainBrush::BuildStamp(int32_t radius)
{
    m_pStamp.reset();
    m_stampWeights = nullptr;
    m_radius = 0;
    const int32_t r = std::max(radius, 1);
    const int32_t side = 2 * r + 1;
    auto stamp = std::make_unique<CElevationBlock>(CellsOf(side));
    if (stamp->Data() == nullptr)
        return false;
    m_pStamp = std::move(stamp);
    m_stampWeights = m_pStamp->Data();
    m_radius = r;
    // At most 1, which keeps every weight within 16 bits.
    const double s = std::clamp(m_flow * m_hardness * 0.25, 0.01, 1.0);
    const double r2 = double(r) * double(r);
    for (int32_t di = -r; di <= r; ++di)
        for (int32_t dj = -r; dj <= r; ++dj) {
            // The weight falls from the centre to 0 at distance r, and the clamp keeps the corners
            // beyond r at 0. With hardness 1, flow 1 and r = 2, s is 0.25: the centre weighs
            // 16383, a direct neighbour 12287 and a cell two away 0.
            const double f
                = std::clamp(std::pow(double(di * di + dj * dj) / r2, m_hardness) * 65535.0, 0.0, 65535.0);
            m_stampWeights[size_t(di + r) * size_t(side) + size_t(dj + r)] = uint16_t((65535.0 - f) * s);
        }
    return true;
}

uint16_t CTerrainBrush::Weight(int32_t di, int32_t dj) const
{
    if (m_stampWeights == nullptr || std::abs(di) > m_radius || std::abs(dj) > m_radius)
        return 0;
    return m_stampWeights[size_t(di + m_radius) * size_t(2 * m_radius + 1) + size_t(dj + m_radius)];
}

// The copy kPaintOut pulls the cells back to.
int32_t CTerrainBrush::CaptureBefore(C3dHeightField* terrain)
{
    return Capture(terrain, m_pBeforeCopy, m_beforeCopySize);
}

// The copy kPaintIn pulls the cells towards.
int32_t CTerrainBrush::CaptureResult(C3dHeightField* terrain)
{
    return Capture(terrain, m_pResultCopy, m_resultCopySize);
}

int32_t CTerrainBrush::Capture(C3dHeightField* terrain, std::unique_ptr<CSpoolMem>& copy, int32_t& size)
{
    if (terrain == nullptr)
        return kErrGeneric;
    // The previous copy is dropped before anything can fail, so after an error there is no copy
    // and its size is 0, except for a null terrain, which returns earlier.
    copy.reset();
    size = 0;
    // Keeps the terrain's memory held while its elevations are checked and copied.
    C3dHeightField::CMemHolder hold(*terrain);
    const int32_t n = terrain->GridSize();
    if (!hold.IsHeld() || terrain->Elevations() == nullptr || n <= 0)
        return kErrMemory;
    std::unique_ptr<CSpoolMem> block = NewCopyBlock(n);
    if (block == nullptr)
        return kErrMemory;
    {
        CHolder blockHold(block.get(), true);
        if (!blockHold.IsHeld())
            return kErrMemory;
        std::memcpy(block->Get(), terrain->Elevations(), CellsOf(n) * 2);
    }
    copy = std::move(block);
    size = n;
    return kErrNone;
}

// Brings the copies to the current grid size so that one cell index means the same place in grid
// and copy. On failure both keep their old contents and sizes.
int32_t CTerrainBrush::ResizeCopies(int32_t gridSize)
{
    // Both new copies are made before either replaces its old one.
    const auto resampled = [gridSize](CSpoolMem* old, int32_t oldSize) -> std::unique_ptr<CSpoolMem> {
        std::unique_ptr<CSpoolMem> block = NewCopyBlock(gridSize);
        if (block == nullptr)
            return nullptr;
        CHolder from(old);
        CHolder to(block.get(), true);
        if (!from.IsHeld() || !to.IsHeld())
            return nullptr;
        ResampleElevations(reinterpret_cast<const uint16_t*>(old->Get()),
            reinterpret_cast<uint16_t*>(block->Get()), oldSize, gridSize);
        return block;
    };
    const bool resizeBefore = m_pBeforeCopy != nullptr && m_beforeCopySize != gridSize;
    const bool resizeResult = m_pResultCopy != nullptr && m_resultCopySize != gridSize;
    std::unique_ptr<CSpoolMem> before;
    std::unique_ptr<CSpoolMem> result;
    if (resizeBefore && (before = resampled(m_pBeforeCopy.get(), m_beforeCopySize)) == nullptr)
        return kErrMemory;
    if (resizeResult && (result = resampled(m_pResultCopy.get(), m_resultCopySize)) == nullptr)
        return kErrMemory;
    if (resizeBefore) {
        m_pBeforeCopy = std::move(before);
        m_beforeCopySize = gridSize;
    }
    if (resizeResult) {
        m_pResultCopy = std::move(result);
        m_resultCopySize = gridSize;
    }
    return kErrNone;
}

// False, with nothing painted, when the stamp's square misses the grid entirely. The test precedes
// wrapping, so a wrapped dab must overlap the grid too.
template<typename Target>
bool CTerrainBrush::Dab(uint16_t* grid, int32_t n, int32_t cx, int32_t cy, bool wrap, int32_t behavior,
    const Target& target) const
{
    const int32_t r = m_radius;
    if (cx - r > n - 1 || cy - r > n - 1 || cx + r < 0 || cy + r < 0)
        return false;
    const int32_t side = 2 * r + 1;
    // e + floor(w (t - e) / 65536) lies between e and t, since w < 65536.
    const auto paint = [behavior, &target](uint16_t* cells, size_t index, uint16_t w) {
        const int32_t e = cells[index];
        const int32_t t = target(index);
        // Lowering never raises a cell and raising never lowers one; cells already past the target
        // stay.
        if ((behavior == kLower && t >= e) || (behavior == kRaise && t <= e))
            return;
        // For e = 1000, t = 3000 and w = 16384 the cell becomes 1500. The product needs 64 bits,
        // as both factors can reach 65535. Rounding down means a tiny weight can leave a cell
        // below its target unmoved, yet still takes one above it down by 1.
        cells[index] = uint16_t(e + int32_t((int64_t(w) * (t - e)) >> 16));
    };
    // Without wrapping the columns are clipped here: cx = 2 with r = 5 starts at dj = -2, which is
    // column 0.
    const int32_t djFirst = wrap ? -r : std::max(-r, -cx);
    const int32_t djLast = wrap ? r : std::min(r, n - 1 - cx);
    for (int32_t di = -r; di <= r; ++di) {
        int32_t row = cy + di;
        if (wrap)
            row = Wrapped(row, n);
        else if (row < 0 || row >= n)
            continue;
        // Points at the middle of the stamp's row, so dj from -r to r indexes it directly.
        const uint16_t* weights = m_stampWeights + size_t(di + r) * size_t(side) + size_t(r);
        const size_t rowStart = size_t(row) * size_t(n);
        int32_t column = wrap ? Wrapped(cx + djFirst, n) : cx + djFirst;
        for (int32_t dj = djFirst; dj <= djLast; ++dj) {
            paint(grid, rowStart + size_t(column), weights[dj]);
            if (++column == n)
                column = 0;
        }
    }
    return true;
}

template<typename Target>
void CTerrainBrush::Walk(uint16_t* grid, int32_t n, int32_t x1, int32_t y1, int32_t x0, int32_t y0, bool wrap,
    int32_t behavior, const Target& target) const
{
    // Dabs lie an eighth of the radius apart, plus one cell: 6 cells for a radius of 40, and never
    // 0.
    const int32_t steps = m_radius / 8 + 1;
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    if (dx == 0 && dy == 0) {
        Dab(grid, n, x0, y0, wrap, behavior, target);
        return;
    }
    // Steps along the longer axis, so the other coordinate moves by at most one cell per cell
    // stepped. Ties go to the second branch, where dy cannot be 0.
    if (std::llabs(dx) > std::llabs(dy)) {
        // From the lower x, the dab on the row y rounds up to.
        const bool forward = x0 < x1;
        const int64_t startX = forward ? x0 : x1;
        const int64_t endX = forward ? x1 : x0;
        const int64_t slope = (dy * 65536) / dx;
        int64_t y = int64_t(forward ? y0 : y1) * 65536;
        // The end is left out, so segments that run on in the same x direction do not dab their
        // joint twice. The first dab to miss the grid ends the walk.
        for (int64_t x = startX; x < endX; x += steps, y += slope * steps)
            if (!Dab(grid, n, int32_t(x), int32_t((y + 0xFFFF) >> 16), wrap, behavior, target))
                return;
    } else {
        // From the higher y downwards, the dab on the column x rounds down to.
        const bool forward = y0 > y1;
        const int64_t startY = forward ? y0 : y1;
        const int64_t endY = forward ? y1 : y0;
        // The change of x for one row down, in 16.16: from (0, 8) to (4, 0) it is 32768, half a
        // column per row.
        const int64_t slope = -(dx * 65536) / dy;
        int64_t x = int64_t(forward ? x0 : x1) * 65536;
        for (int64_t y = startY; y > endY; y -= steps, x += slope * steps)
            if (!Dab(grid, n, int32_t(x >> 16), int32_t(y), wrap, behavior, target))
                return;
    }
}

void CTerrainBrush::PaintSegment(uint16_t* elevations, int32_t gridSize, bool optionDown, int32_t x1,
    int32_t y1, int32_t x0, int32_t y0, const bool* wraps)
{
    if (elevations == nullptr || m_stampWeights == nullptr || gridSize <= 0)
        return;
    const int32_t behavior = EffectiveBehavior(optionDown);
    const bool wrap = wraps != nullptr && *wraps;
    if (behavior == kPaintIn || behavior == kPaintOut) {
        // The copies are read with the grid's own cell index, so a size mismatch has to be
        // resolved first; if it cannot be, the segment is not painted.
        if ((m_pBeforeCopy != nullptr && m_beforeCopySize != gridSize)
            || (m_pResultCopy != nullptr && m_resultCopySize != gridSize))
            if (ResizeCopies(gridSize) != kErrNone)
                return;
        CSpoolMem* copy = behavior == kPaintIn ? m_pResultCopy.get() : m_pBeforeCopy.get();
        if (copy == nullptr)
            return;
        // Has to outlive the Walk below, which reads the copy through the raw pointer at every
        // cell.
        CHolder hold(copy);
        if (!hold.IsHeld())
            return;
        const auto* source = reinterpret_cast<const uint16_t*>(copy->Get());
        Walk(elevations, gridSize, x1, y1, x0, y0, wrap, behavior,
            [source](size_t index) { return int32_t(source[index]); });
        return;
    }
    if (behavior != kLevel && behavior != kLower && behavior != kRaise)
        return;
    // With the option key a level of 49151 becomes 16384.
    const int32_t level = behavior == kLevel && optionDown ? 65535 - m_level : m_level;
    Walk(elevations, gridSize, x1, y1, x0, y0, wrap, behavior, [level](size_t) { return level; });
}
