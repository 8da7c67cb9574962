/*
 * Hands plug-ins a terrain's elevation grid through the callback block. Each callback resolves its
 * document and handle through TerrainOf before it looks at other arguments, so a wrong object ends
 * the call first. The copying callbacks hold the elevation memory just for the length of the call,
 * while LockTerrainElevations leaves a hold behind that UnlockTerrainElevations must take back. A
 * plug-in that writes through a locked pointer has to call TerrainChanged afterwards, because only
 * that call brings the bounds and the cell grid up to date.
 */
#include "application/plugins/HostTerrainCallbacks.h"

#include "application/plugins/HostCallbackChecks.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>
#include <cstring>

using namespace hostcb;

namespace {

// The cast below rests on IsTerrain, so the type check has to stay in front of it. On failure
// terrain is null and the code goes back to the plug-in unchanged.
int32_t TerrainOf(void* document, void* handle, C3dHeightField*& terrain)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    terrain = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (!IsTerrain(*object))
        return QV_RESULT_STATUS;
    terrain = static_cast<C3dHeightField*>(object);
    return QV_RESULT_OK;
}

// The side is widened to size_t before multiplying, so the product is not formed in 32 bits. A
// grid of 256 gives 256 * 256 * 2 = 131072 bytes.
size_t ElevationBytes(const C3dHeightField& terrain)
{
    const auto n = size_t(terrain.GridSize());
    return n * n * sizeof(uint16_t);
}

int32_t Rebuild(C3dHeightField& terrain, double low, double high)
{
    return terrain.RebuildCellGrid(true, low, high) == kErrNone ? QV_RESULT_OK : QV_RESULT_FAILED;
}

extern "C" {

int32_t GetTerrainGridSize(void* document, void* handle, int32_t* out)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    *out = terrain->GridSize();
    return QV_RESULT_OK;
}

int32_t SetTerrainGridSize(void* document, void* handle, int32_t n, uint8_t resample)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    // A power of two shares no bit with the number below it: 64 & 63 is 0 and passes, 48 & 47 is
    // 32 and is refused.
    if (n < 16 || n > C3dHeightField::kMaxGridSize || (n & (n - 1)) != 0)
        return QV_RESULT_BAD_SIZE;
    // Just the value 1 resamples; any other value takes the plain size change below, which needs
    // its own update of bounds and scale.
    if (resample == 1)
        return terrain->Resample(n) == kErrNone ? QV_RESULT_OK : QV_RESULT_MEMORY;
    if (terrain->SetGridSize(n) != kErrNone)
        return QV_RESULT_MEMORY;
    terrain->UpdateBounds();
    terrain->RescaleForGridSize(0);
    return QV_RESULT_OK;
}

// The buffer must have room for grid size squared 16-bit values; its size is not passed in, so the
// plug-in works it out from GetTerrainGridSize.
int32_t ReadTerrainElevations(void* document, void* handle, uint16_t** buffer)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    if (buffer == nullptr || *buffer == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (terrain->ElevationMem().Block() == nullptr)
        return QV_RESULT_STATUS;
    // Elevations() is asked for only under this hold, which lasts until the copy is done.
    const C3dHeightField::CMemHolder hold(*terrain);
    if (!hold.IsHeld() || terrain->Elevations() == nullptr)
        return QV_RESULT_MEMORY;
    std::memcpy(*buffer, terrain->Elevations(), ElevationBytes(*terrain));
    return QV_RESULT_OK;
}

int32_t WriteTerrainElevations(void* document, void* handle, const uint16_t* values)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    if (values == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (terrain->ElevationMem().Block() == nullptr)
        return QV_RESULT_STATUS;
    // This comes before the write hold, so that the hold and the copy below work on the terrain's
    // private elevations.
    if (terrain->MakeElevationsPrivate() != kErrNone)
        return QV_RESULT_MEMORY;
    const C3dHeightField::CMemHolder hold(*terrain, true);
    if (!hold.IsHeld() || terrain->Elevations() == nullptr)
        return QV_RESULT_MEMORY;
    std::memcpy(terrain->Elevations(), values, ElevationBytes(*terrain));
    return Rebuild(*terrain, C3dHeightField::kClipLow, C3dHeightField::kClipHigh);
}

int32_t GetTerrainElevation(void* document, void* handle, int32_t column, int32_t row, uint16_t* out)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    const int32_t last = terrain->GridSize() - 1;
    // An empty grid must leave here, since std::clamp needs its upper bound not to be below its
    // lower one.
    if (last < 0)
        return QV_RESULT_STATUS;
    // Only the low 16 bits count, read as signed, and the result is then clamped to the grid. With
    // a side of 256, column 300 becomes 255, -1 becomes 0 and 65537 becomes 1.
    const int32_t c = std::clamp(int32_t(int16_t(column)), 0, last);
    const int32_t r = std::clamp(int32_t(int16_t(row)), 0, last);
    return terrain->GetElevation(c, r, *out) == kErrNone ? QV_RESULT_OK : QV_RESULT_MEMORY;
}

int32_t CheckTerrain(void* document, void* handle)
{
    C3dHeightField* terrain = nullptr;
    return TerrainOf(document, handle, terrain);
}

int32_t LockTerrainElevations(void* document, void* handle, uint16_t** out)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    CSpoolMem* block = terrain->ElevationMem().Block();
    // A block that is already held skips MakeElevationsPrivate, so a second lock does not disturb
    // the data an earlier lock gave out.
    if (block == nullptr || (!block->IsHeld() && terrain->MakeElevationsPrivate() != kErrNone))
        return QV_RESULT_MEMORY;
    // Fetched again after MakeElevationsPrivate, so that the hold lands on the block the terrain
    // has now.
    block = terrain->ElevationMem().Block();
    if (block == nullptr || !block->Hold())
        return QV_RESULT_MEMORY;
    *out = terrain->ElevationData();
    return QV_RESULT_OK;
}

int32_t UnlockTerrainElevations(void* document, void* handle)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    CSpoolMem* block = terrain->ElevationMem().Block();
    if (block == nullptr || !block->IsHeld())
        return QV_RESULT_STATUS;
    // The holder's release clears the terrain's pointers when this was the last hold.
    const C3dHeightField::CMemHolder hold(*terrain, true);
    // Takes back the hold of one LockTerrainElevations. After a single lock the holder above makes
    // two holds, this line leaves one, and the holder's end drops the last.
    block->Release(true);
    return QV_RESULT_OK;
}

int32_t TerrainChanged(void* document, void* handle)
{
    C3dHeightField* terrain = nullptr;
    if (const int32_t code = TerrainOf(document, handle, terrain); code != QV_RESULT_OK)
        return code;
    terrain->UpdateBounds();
    const C3dHeightField::CMemHolder hold(*terrain);
    if (!hold.IsHeld())
        return QV_RESULT_FAILED;
    return Rebuild(*terrain, C3dHeightField::kClipLow, C3dHeightField::kClipHigh);
}

} // extern "C"

} // namespace

// The slot numbers are the contract with plug-ins: moving an entry would make them call another
// function.
void FillTerrainCallbacks(QVHostCallbacks& block)
{
    QVHostCallback* s = block.slot;
    s[172] = Slot(&GetTerrainGridSize);
    s[173] = Slot(&SetTerrainGridSize);
    s[174] = Slot(&ReadTerrainElevations);
    s[175] = Slot(&WriteTerrainElevations);
    s[176] = Slot(&GetTerrainElevation);
    s[177] = Slot(&CheckTerrain);
    s[178] = Slot(&LockTerrainElevations);
    s[179] = Slot(&UnlockTerrainElevations);
    s[180] = Slot(&TerrainChanged);
}
