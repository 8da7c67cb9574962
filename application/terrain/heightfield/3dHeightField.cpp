/*
 * Manages a terrain's data: elevation block, colour table, texture, bounds and placement scale,
 * and the exchange of all these between terrains. Elevation access goes through a hold: the hold
 * makes the block's address valid, ElevationData passes that address with grid size and kind to
 * the ray walker, and the last release clears both pointers. Code that replaces or resizes the map
 * therefore puts the new block in place first, then holds it, then rebuilds the walker's levels.
 * Results are integer codes, 0 for success, and callers pass the first failure on.
 */
#include "application/terrain/heightfield/3dHeightField.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/HitTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/Navigator.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>
#include <cstring>

namespace {

// Lets a limit reach just past the elevation range but no further: 1.5 becomes 1.00001, which is
// about 65535.66 in raw units, so the highest elevation 65535 still lies inside.
double ClampClip(double value)
{
    return std::clamp(value, C3dHeightField::kClipLow, C3dHeightField::kClipHigh);
}

} // namespace

// ---- Holding the elevations

C3dHeightField::CMemHolder::CMemHolder(const C3dHeightField& terrain, bool changed)
    : m_terrain(terrain)
    , m_changed(changed)
{
    // The pointers are fetched after the hold succeeds, because ElevationData answers null for a
    // block that is not held.
    CSpoolMem* block = terrain.m_ElevationMem.Block();
    m_held = block != nullptr && block->Hold();
    if (m_held)
        terrain.ElevationData();
}

C3dHeightField::CMemHolder::~CMemHolder()
{
    // The block is looked up again here instead of being remembered, so the terrain must keep the
    // same block while a holder lives; otherwise the release would go to a block this holder never
    // held.
    CSpoolMem* block = m_terrain.m_ElevationMem.Block();
    if (!m_held || block == nullptr)
        return;
    block->Release(m_changed);
    // Holds nest: an inner holder must leave the pointers alone while an outer one, or the shape
    // data hold, still counts on them.
    if (block->HoldCount() == 0) {
        m_terrain.m_Elevations = nullptr;
        m_terrain.m_Tracer.SetElevations(nullptr);
    }
}

int32_t C3dHeightField::CMemHolder::Error() const
{
    if (m_held)
        return 0;
    const CSpoolMem* block = m_terrain.m_ElevationMem.Block();
    return block == nullptr ? kErrParam : PelixError_(block->SmResult());
}

// ---- Construction and factories

C3dHeightField::C3dHeightField()
{
    m_LocalBox.min = {};
    m_LocalBox.max = {};
    m_WorldBox.SetEmpty();
}

C3dHeightField::~C3dHeightField()
{
    // Each memo owns its scratch crossing table, which has to go before the memo that points to
    // it.
    for (SRayMemo*& memo : m_memos) {
        if (memo != nullptr)
            delete memo->crossings;
        delete memo;
        memo = nullptr;
    }
    DropTexture();
    // The numbers of a read that ended before its keys were read.
    delete m_Link;
    m_Link = nullptr;
    // The hold is given back while the elevation and colour members still exist; they are
    // destroyed only after this body ends.
    if (m_shapeHeld)
        static_cast<void>(C3dHeightField::ReleaseShapeData());
    m_Tracer.DestroyLevels();
}

C3dBase* C3dHeightField::New()
{
    return NewSceneElement<C3dHeightField>();
}

C3dBase* C3dHeightField::NewSymmetric()
{
    C3dBase* made = NewSceneElement<C3dHeightField>();
    // Set on the finished element, since SetDefaults puts the flag back to 0.
    if (made != nullptr)
        static_cast<C3dHeightField*>(made)->m_Symmetric = 1;
    return made;
}

int32_t C3dHeightField::Create(C3dBase*& result, C3dBaseSys* system)
{
    return CreateSceneElement<C3dHeightField>(result, system);
}

int32_t C3dHeightField::CreateWithSize(C3dHeightField*& result, int32_t n)
{
    result = nullptr;
    C3dBase* made = nullptr;
    if (const int32_t code = Create(made, nullptr); code != 0)
        return code;
    auto* terrain = static_cast<C3dHeightField*>(made);
    // A terrain that cannot get its grid is deleted here, and result stays null, so the caller has
    // nothing to free after an error.
    if (const int32_t code = terrain->SetGridSize(n); code != 0) {
        delete terrain;
        return code;
    }
    result = terrain;
    return 0;
}

void C3dHeightField::SetDefaults()
{
    // The limits start just outside 0..1, so they cut nothing off. With no side closed the terrain
    // is an open surface.
    m_ClipMin = kClipLow;
    m_ClipMax = kClipHigh;
    m_Symmetric = 0;
    m_ClosedSides = 0;
    m_SideMask = kAllSides;
    m_Smooth = 1;
}

int32_t C3dHeightField::CheckCancel(int32_t, int32_t)
{
    return 0;
}

int32_t C3dHeightField::NotifyChange(uint32_t stamp, int32_t kind)
{
    // Every notice drops the cached world box, whatever its kind, and CachedWorldBox computes it
    // anew on the next request.
    m_WorldBoxValid = 0;
    return C3dObject::NotifyChange(stamp, kind);
}

// ---- Grid and elevations

int32_t C3dHeightField::SetGridSize(int32_t n)
{
    // No grid larger than its stored record reads back.
    if (n <= 0 || n > kMaxGridSize)
        return kErrParam;
    if (n == GridSize())
        return 0;
    // Two bytes per elevation. The size check above keeps the product within 32 bits: 4096 x 4096
    // x 2 is 33554432.
    if (const int32_t code = m_ElevationMem.Allocate(uint32_t(n) * uint32_t(n) * 2); code != 0)
        return code;
    // GridSize reads this tag, so it must be set before the hold below, which hands the size to
    // the ray walker.
    m_ElevationMem.SetBlockTag(n);
    CMemHolder hold(*this);
    return hold.Error();
}

// Call it again after the block, its tag or m_Symmetric changes, as the walker works from its own
// copies of these. Without a held block both pointers become null.
uint16_t* C3dHeightField::ElevationData() const
{
    CSpoolMem* block = m_ElevationMem.Block();
    m_Elevations = block != nullptr && block->IsHeld() ? reinterpret_cast<uint16_t*>(block->Get()) : nullptr;
    m_Tracer.SetElevations(m_Elevations);
    m_Tracer.SetGridSize(GridSize());
    m_Tracer.SetSymmetric(m_Symmetric != 0);
    return m_Elevations;
}

int32_t C3dHeightField::GetElevation(int32_t column, int32_t row, uint16_t& value) const
{
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return hold.Error();
    const int32_t n = GridSize();
    // Points off the grid take the nearest border value: with n = 256, column 300 reads column
    // 255. On a failed hold value is left as it was.
    column = std::clamp(column, 0, n - 1);
    row = std::clamp(row, 0, n - 1);
    value = m_Elevations[column + row * n];
    return 0;
}

// The shape hold is a flag, not a count: a second call takes no further hold, and a single
// ReleaseShapeData undoes any number of calls.
int32_t C3dHeightField::HoldShapeData()
{
    if (m_shapeHeld)
        return 0;
    CSpoolMem* block = m_ElevationMem.Block();
    if (block == nullptr)
        return kErrParam;
    if (!block->Hold())
        return PelixError_(block->SmResult());
    // The colour table too, so that workers read it without holding it at every hit.
    if (CSpoolMem* colours = m_GradientMem.Block(); colours != nullptr) {
        // Both blocks are held or neither: when the colours fail, the elevation hold just taken is
        // given back before the error is returned.
        if (!colours->Hold()) {
            const int32_t code = PelixError_(colours->SmResult());
            block->Release();
            return code;
        }
        // A block shorter than 256 words (1024 bytes) stays held but yields no pointer, and
        // ColorAt then answers the zero colour. m_colorsHeld is set all the same, so that the hold
        // gets released.
        m_heldColors = colours->Size() >= kColorCount * 4 ? reinterpret_cast<const uint32_t*>(colours->Get())
                                                          : nullptr;
        m_colorsHeld = true;
    }
    m_shapeHeld = true;
    ElevationData();
    return 0;
}

int32_t C3dHeightField::ReleaseShapeData()
{
    if (!m_shapeHeld)
        return 0;
    m_shapeHeld = false;
    if (m_colorsHeld) {
        m_colorsHeld = false;
        m_heldColors = nullptr;
        if (CSpoolMem* colours = m_GradientMem.Block(); colours != nullptr)
            colours->Release();
    }
    CSpoolMem* block = m_ElevationMem.Block();
    if (block == nullptr)
        return 0;
    const bool released = block->Release();
    // A CMemHolder may still be alive at this point; the pointers are cleared only when no hold is
    // left.
    if (block->HoldCount() == 0) {
        m_Elevations = nullptr;
        m_Tracer.SetElevations(nullptr);
    }
    return released ? 0 : PelixError_(block->SmResult());
}

// ---- Bounds and scale

void C3dHeightField::UpdateBounds()
{
    // The box spans the whole possible elevation range and ignores the clip limits, so it depends
    // only on grid size and kind. With n = 512 it reaches 256.01 to each side; the 0.01 keeps
    // surface points off its faces.
    const double h = double(GridSize() / 2) + 0.01;
    const double v = m_Symmetric ? 65535.01 : 32767.51;
    m_LocalBox.min = {-h, -v, -h};
    m_LocalBox.max = {h, v, h};
    m_BoxExtra = {};
    SetFlags(kFrameBoxStale, true);
}

void C3dHeightField::RescaleForGridSize(int32_t previous)
{
    const int32_t n = GridSize();
    if (previous == n || n <= 0)
        return;
    m_placement.UpdateOwnComps();
    C3dVector& scale = m_placement.OwnComps().scale;
    // Keeps the footprint in place when the resolution changes: going from 512 to 1024 halves the
    // x and z scale, so n times scale stays the same. The y scale is untouched because elevations
    // do not depend on n.
    if (previous != 0) {
        const double factor = double(previous) / n;
        scale.x *= factor;
        scale.z *= factor;
    } else {
        // A first map is scaled to a unit cube. The symmetric kind needs twice the range, 2 x
        // 65535, for its mirrored half.
        const double range = m_Symmetric ? 131070.0 : 65535.0;
        scale = {1.0 / n, 1.0 / range, 1.0 / n};
    }
    // The components were refreshed from the matrix, then edited; the matrix must now be rebuilt
    // from them or the new scale would be lost.
    m_placement.UpdateOwnMatrix();
    SetFlags(kFrameBoxStale, true);
}

const C3dBox& C3dHeightField::CachedWorldBox()
{
    if (m_WorldBoxValid)
        return m_WorldBox;
    m_WorldBox.SetEmpty();
    CMemHolder hold(*this);
    const int32_t n = GridSize();
    // The box is returned empty without being marked valid, so the next call tries again.
    if (!hold.IsHeld() || n <= 0)
        return m_WorldBox;
    // Truncation toward zero turns the default limits into exactly 0 and 65535, so every elevation
    // counts as inside.
    const int32_t low = int32_t(m_ClipMin * 65535);
    const int32_t high = int32_t(m_ClipMax * 65535);
    int32_t largest = 0;
    // The ranges start at the centre cell.
    const int32_t centre = n / 2;
    int32_t firstColumn = centre;
    int32_t lastColumn = centre;
    int32_t firstRow = centre;
    int32_t lastRow = centre;
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            const int32_t e = m_Elevations[c + r * n];
            largest = std::max(largest, e);
            if (e >= low && e <= high) {
                firstColumn = std::min(firstColumn, c);
                lastColumn = std::max(lastColumn, c);
                firstRow = std::min(firstRow, r);
                lastRow = std::max(lastRow, r);
            }
        }
    // The surface between a point inside the limits and a neighbour outside them is partly
    // visible, so the range grows by one cell each way.
    firstColumn = std::max(firstColumn - 1, 0);
    firstRow = std::max(firstRow - 1, 0);
    lastColumn = std::min(lastColumn + 1, n);
    lastRow = std::min(lastRow + 1, n);
    const double clipLow = ClampClip(m_ClipMin);
    // Lowers the top to the highest elevation found: with a largest value of 32768 it is about
    // 0.50002 instead of 1.00001, which gives a tighter box than CalcBounds.
    const double clipHigh = std::min(ClampClip(m_ClipMax), largest * (1.0 / 65535) + 0.00001);
    const int32_t half = n / 2;
    C3dBox local;
    local.min.x = (firstColumn - half) - 0.01;
    local.max.x = (lastColumn - half) + 0.01;
    local.min.z = (firstRow - half) - 0.01;
    local.max.z = (lastRow - half) + 0.01;
    if (m_Symmetric) {
        // The lower clip limit is the mirror plane, so the underside reaches as far below it as
        // the top lies above: limits 0.25 and 0.75 put the bottom at -0.25 of the range.
        local.min.y = (clipLow - (clipHigh - clipLow)) * 65535 - 0.01;
        local.max.y = clipHigh * 65535 + 0.01;
    } else {
        local.min.y = clipLow * 65535 - 32767.5 - 0.01;
        local.max.y = clipHigh * 65535 - 32767.5 + 0.01;
    }
    TransformBox(m_WorldBox, local, m_placement.WorldMatrix());
    m_WorldBoxValid = 1;
    return m_WorldBox;
}

// Extends box instead of replacing it. It goes by the clip limits alone and reads no elevations,
// so it needs no hold but may be looser than CachedWorldBox.
void C3dHeightField::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    const double h = double(GridSize() / 2) + 0.01;
    const double low = ClampClip(m_ClipMin);
    const double high = ClampClip(m_ClipMax);
    // g is the mirror plane and k the height above it, both in raw units; limits 0.25 and 0.75
    // give 16383.75 and 32767.5.
    const double g = low * 65535;
    const double k = (high - low) * 65535;
    C3dBox local;
    local.min = {-h, 0, -h};
    local.max = {h, 0, h};
    if (m_Symmetric) {
        local.min.y = g - k - 0.01;
        local.max.y = g + k + 0.01;
    } else {
        local.min.y = g - 32767.5 - 0.01;
        local.max.y = high * 65535 - 32767.5 + 0.01;
    }
    C3dBox transformed;
    TransformBox(transformed, local, matrix);
    ExtendBoxByBox(box, transformed);
}

// ---- Copying and swapping

int32_t C3dHeightField::RebuildCellGrid(bool build, double low, double high)
{
    // The caller must hold the block, as CopyFrom and SwapMaps do; otherwise the walker is left
    // with a null pointer to build from.
    ElevationData();
    m_WorldBoxValid = 0;
    if (!build)
        return 0;
    const int32_t code = m_Tracer.BuildCellGrid(GridSize());
    m_Tracer.SetLimits({low * 65535, high * 65535});
    return code;
}

int32_t C3dHeightField::CopyFrom(const C3dHeightField& source, bool rebuild)
{
    if (CSpoolMem* block = source.m_ElevationMem.Block(); block != nullptr) {
        // A failure here returns before the placement or any setting has been changed.
        if (const int32_t code = m_ElevationMem.AssignCopy(*block); code != 0)
            return code;
    } else {
        m_ElevationMem.Release();
    }
    m_placement.OwnMatrix() = source.m_placement.OwnMatrix();
    m_placement.OffsetMatrix() = source.m_placement.OffsetMatrix();
    m_placement.UpdateOwnComps();
    m_placement.UpdateOffsetComps();
    SetFlags(kFrameBoxStale, true);
    // Taken only after the new block is in place, since the holder looks the block up again on
    // release. The flag marks the elevations as written.
    CMemHolder holdThis(*this, true);
    CMemHolder holdSource(source);
    m_LocalBox = source.m_LocalBox;
    m_BoxExtra = source.m_BoxExtra;
    m_ClipMin = source.m_ClipMin;
    m_ClipMax = source.m_ClipMax;
    m_ClosedSides = source.m_ClosedSides;
    m_SideMask = source.m_SideMask;
    m_Smooth = source.m_Smooth;
    // Must come before the rebuild, which passes this flag on to the walker.
    m_Symmetric = source.m_Symmetric;
    if (const int32_t code = RebuildCellGrid(rebuild, kClipLow, kClipHigh); code != 0)
        return code;
    return source.m_Texture != nullptr ? SetTexture(source.m_Texture) : 0;
}

int32_t C3dHeightField::CopyTo(C3dBase& other) const
{
    auto* target = dynamic_cast<C3dHeightField*>(&other);
    if (target == nullptr)
        return kErrType;
    if (target == this)
        return 0;
    if (const int32_t code = target->CopyFrom(*this, true); code != 0)
        return code;
    if (HasColorTable()) {
        // The table has to stay held while SetColorTable reads from its address.
        CHolder hold(m_GradientMem.Block());
        if (!hold.IsHeld())
            return kErrMemory;
        if (const int32_t code
            = target->SetColorTable(reinterpret_cast<const CImVector*>(m_GradientMem.Block()->Get()));
            code != 0)
            return code;
    }
    if (m_Texture != nullptr)
        if (const int32_t code = target->SetTexture(m_Texture); code != 0)
            return code;
    return C3dObject::CopyTo(other);
}

int32_t C3dHeightField::SwapMaps(C3dHeightField& other, const SSwapRebuild& rebuild)
{
    if (&other == this)
        return 0;
    // Swaps by sharing blocks through a third owner, so no elevations are copied. The grid size
    // moves along, being the tag of the block.
    const auto exchange = [](z3dCKeySpoolMemInfo& a, z3dCKeySpoolMemInfo& b) {
        z3dCKeySpoolMemInfo keep;
        (void)keep.ShareData(a.Block());
        (void)a.ShareData(b.Block());
        (void)b.ShareData(keep.Block());
    };
    // Neither keeps the other's held pointer.
    m_Elevations = nullptr;
    m_Tracer.SetElevations(nullptr);
    other.m_Elevations = nullptr;
    other.m_Tracer.SetElevations(nullptr);
    exchange(m_ElevationMem, other.m_ElevationMem);
    exchange(m_GradientMem, other.m_GradientMem);
    std::swap(m_placement.OwnMatrix(), other.m_placement.OwnMatrix());
    std::swap(m_placement.OffsetMatrix(), other.m_placement.OffsetMatrix());
    // Only the matrices were swapped, so the components of both terrains are derived again from
    // them.
    m_placement.UpdateOwnComps();
    m_placement.UpdateOffsetComps();
    other.m_placement.UpdateOwnComps();
    other.m_placement.UpdateOffsetComps();
    std::swap(m_LocalBox, other.m_LocalBox);
    std::swap(m_BoxExtra, other.m_BoxExtra);
    std::swap(m_ClipMin, other.m_ClipMin);
    std::swap(m_ClipMax, other.m_ClipMax);
    std::swap(m_ClosedSides, other.m_ClosedSides);
    std::swap(m_SideMask, other.m_SideMask);
    std::swap(m_Smooth, other.m_Smooth);
    // Ownership moves with the pointer, so each terrain later deletes the texture it received.
    std::swap(m_Texture, other.m_Texture);
    SetFlags(kFrameBoxStale, true);
    other.SetFlags(kFrameBoxStale, true);
    int32_t result = 0;
    // A failure in one terrain does not stop the other from being rebuilt; the first error is the
    // one returned.
    const auto rebuildGrid = [&result](C3dHeightField& terrain, bool flag) {
        if (!flag)
            return;
        CMemHolder hold(terrain);
        if (!hold.IsHeld()) {
            result = result != 0 ? result : hold.Error();
            return;
        }
        if (const int32_t code = terrain.RebuildCellGrid(true, terrain.m_ClipMin, terrain.m_ClipMax);
            code != 0)
            result = result != 0 ? result : code;
    };
    rebuildGrid(*this, rebuild.rebuildThis);
    rebuildGrid(other, rebuild.rebuildOther);
    return result;
}

// ---- Texture

C3dAnimBase* C3dHeightField::SubAnim(int32_t group, int32_t index) const
{
    if (group == 1)
        return index == 0 ? m_Texture : nullptr;
    return C3dObject::SubAnim(group, index);
}

int32_t C3dHeightField::SetTexture(const C3dTexture* texture)
{
    if (texture == nullptr) {
        if (m_Texture == nullptr)
            m_Texture = C3dTexture::CreateDefault();
        return 0;
    }
    // Without this check the delete below would destroy the very texture about to be duplicated.
    if (texture == m_Texture)
        return 0;
    delete m_Texture;
    // Cleared at once, so that no dangling pointer remains while the duplicate is made.
    m_Texture = nullptr;
    CBaseTexture* copy = nullptr;
    const int32_t code = texture->Duplicate(copy);
    m_Texture = static_cast<C3dTexture*>(copy);
    return code;
}

void C3dHeightField::DropTexture()
{
    delete m_Texture;
    m_Texture = nullptr;
}

int32_t C3dHeightField::CopyTextureTo(C3dTexture* texture) const
{
    if (texture == nullptr || m_Texture == nullptr || texture == m_Texture)
        return 0;
    if (const int32_t code = m_Texture->CopyTo(*texture); code != 0)
        return code;
    return m_Texture->CopyTimelinesTo(*texture);
}

int32_t C3dHeightField::ApplyTexture()
{
    CSpoolMem* block = m_ElevationMem.Block();
    const int32_t n = GridSize();
    // Missing texture, missing map or a map that is not held all count as nothing to do and answer
    // 0, so a caller that forgot the hold gets no error.
    if (m_Texture == nullptr || block == nullptr || !block->IsHeld() || n <= 0)
        return 0;
    m_Texture->UpdateComponents(false);
    // Exactly the n x n map, also when the block is larger after a resampling.
    CNavigator grid(block, 2, uint32_t(n), 0, 0, n, n);
    if (!grid.IsValid())
        return kErrMemory;
    return m_Texture->BlendTextureIntoGrid(grid);
}

// ---- Colour table

int32_t C3dHeightField::SetColorTable(const CImVector* colors)
{
    if (colors == nullptr)
        return kErrParam;
    // The table is stored as 256 packed 32-bit words, the form in which ColorTable and
    // BlendedColor_ read it back.
    uint32_t words[kColorCount];
    for (uint32_t i = 0; i < kColorCount; ++i)
        words[i] = colors[i].Get();
    return m_GradientMem.SetData(words, sizeof(words));
}

void C3dHeightField::DropColorTable()
{
    z3dCTimelineList& timelines = Timelines();
    // The list may be too short to have a colour-table track at all.
    if (int32_t(timelines.Length()) > kTrackGradient) {
        if (z3dCTimelineBase* timeline = timelines.TimelineAt(kTrackGradient); timeline != nullptr) {
            // The entry is emptied before the timeline is deleted, so the list never points to
            // freed memory. A list that does not own its timelines only lets go of it.
            static_cast<void>(timelines.SetEntry(kTrackGradient, nullptr));
            if (timelines.OwnsTimelines())
                delete timeline;
        }
    }
    m_GradientMem.Release();
}

int32_t C3dHeightField::ColorTable(CImVector* colors) const
{
    if (colors == nullptr)
        return kErrParam;
    CSpoolMem* block = m_GradientMem.Block();
    if (block == nullptr)
        return kErrNotFound;
    CHolder hold(block);
    if (!hold.IsHeld() || block->Size() < kColorCount * 4)
        return kErrMemory;
    const auto* words = reinterpret_cast<const uint32_t*>(block->Get());
    for (uint32_t i = 0; i < kColorCount; ++i)
        colors[i] = CImVector(words[i]);
    return 0;
}

CImVector C3dHeightField::ColorAt(double value) const
{
    // Under the shape hold the words are read directly, without touching the block's hold count.
    // Otherwise each call below takes and drops a hold of its own.
    if (m_colorsHeld)
        return m_heldColors != nullptr ? BlendedColor_(m_heldColors, value) : CImVector(uint32_t(0));
    CSpoolMem* block = m_GradientMem.Block();
    if (block == nullptr)
        return CImVector(uint32_t(0));
    CHolder hold(block);
    if (!hold.IsHeld() || block->Size() < kColorCount * 4)
        return CImVector(uint32_t(0));
    return BlendedColor_(reinterpret_cast<const uint32_t*>(block->Get()), value);
}

CImVector C3dHeightField::BlendedColor_(const uint32_t* words, double value) const
{
    // Example without shift: value 0.5 gives 127.5, so c is 127, the weight is 127 of 255, and the
    // colour lies between entries 127 and 128.
    const double scaled = value * 255;
    const int32_t c = int32_t(scaled);
    // The mask rotates the table around its end: entry 127 with a shift of 200 is 327, which wraps
    // to 71. Negative sums wrap into 0..255 as well.
    const int32_t i = (c + m_GradientShift) & 255;
    // The last entry blends with itself, so the final colour does not run into the first one.
    const int32_t j = i == 255 ? 255 : i + 1;
    const auto weight = uint32_t(std::clamp(int32_t((scaled - c) * 255), 0, 255));
    CImVector color(words[i]);
    color.BlendRGB(weight, words[j]);
    return color;
}
