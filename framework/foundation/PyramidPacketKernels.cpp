#include "framework/foundation/PyramidPacketKernels.h"

#include <limits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "framework/foundation/PyramidPacketKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace pyramidpacket {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Kernels = CPyramidPacketKernels;
constexpr int32_t kLanes = Kernels::kLanes;

int32_t RowAt(int32_t step, double o, double d, double inv, int32_t row, int32_t lastRow, double t)
{
    return step > 0 ? Kernels::RowAt<1>(o, d, inv, row, lastRow, t)
                    : (step < 0 ? Kernels::RowAt<-1>(o, d, inv, row, lastRow, t) : row);
}

int32_t ColumnAt(int32_t step, double o, double d, double inv, int32_t column, int32_t lastColumn, double t)
{
    return step > 0 ? Kernels::ColumnAt<1>(o, d, inv, column, lastColumn, t)
                    : (step < 0 ? Kernels::ColumnAt<-1>(o, d, inv, column, lastColumn, t) : column);
}

void Walk(const Kernels::SGrid& grid, Kernels::SLanes& lanes)
{
    const hn::CappedTag<double, kLanes> d;
    const int32_t lanesPerVector = int32_t(hn::Lanes(d));
    const int32_t count = lanes.count;
    // Whole vectors: the lanes past count repeat the first, and are never active.
    const int32_t padded = (count + lanesPerVector - 1) / lanesPerVector * lanesPerVector;
    HWY_ALIGN double ox[kLanes], oy[kLanes], oz[kLanes], dy[kLanes], invDx[kLanes], invDz[kLanes];
    HWY_ALIGN double far[kLanes], stop[kLanes], height[kLanes], t[kLanes];
    for (int32_t i = 0; i < padded; ++i) {
        const int32_t from = i < count ? i : 0;
        ox[i] = lanes.ox[from];
        oy[i] = lanes.oy[from];
        oz[i] = lanes.oz[from];
        dy[i] = lanes.dy[from];
        invDx[i] = lanes.invDx[from];
        invDz[i] = lanes.invDz[from];
        far[i] = lanes.far[from];
        stop[i] = lanes.stop[from];
        height[i] = lanes.height[from];
        t[i] = lanes.t[from];
    }
    const int32_t stepX = grid.stepX;
    const int32_t stepZ = grid.stepZ;
    const int32_t last = grid.last;
    const int32_t levelCount = grid.levelCount;
    uint32_t active = (1u << count) - 1;
    // A lane's column and row are known exactly where it crossed that axis; along the other one the
    // quad is found only when the walk needs it (going down, or parting), from the last one known.
    uint32_t rowDue = 0;
    uint32_t columnDue = 0;
    int32_t level = grid.startLevel;
    int32_t cx = lanes.column[0] >> level;
    int32_t cz = lanes.row[0] >> level;
    const auto resolve = [&](int32_t i, int32_t nearX, int32_t farX, int32_t nearZ, int32_t farZ) {
        const uint32_t bit = 1u << i;
        if ((rowDue & bit) != 0)
            lanes.row[i] = RowAt(stepZ, lanes.oz[i], lanes.dz[i], lanes.invDz[i], lanes.row[i],
                stepZ > 0 ? farZ - 1 : nearZ, t[i]);
        if ((columnDue & bit) != 0)
            lanes.column[i] = ColumnAt(stepX, lanes.ox[i], lanes.dx[i], lanes.invDx[i], lanes.column[i],
                stepX > 0 ? farX - 1 : nearX, t[i]);
        rowDue &= ~bit;
        columnDue &= ~bit;
    };
    // Lane i leaves the packet at the current cell of levelHere, to go on alone from there.
    const auto leave
        = [&](int32_t i, int32_t levelHere, int32_t nearX, int32_t farX, int32_t nearZ, int32_t farZ) {
              resolve(i, nearX, farX, nearZ, farZ);
              lanes.level[i] = levelHere;
              lanes.t[i] = t[i];
              lanes.height[i] = height[i];
              active &= ~(1u << i);
          };
    // Every active lane goes on alone from the current cell at level.
    const auto part = [&](int32_t nearX, int32_t farX, int32_t nearZ, int32_t farZ) {
        for (int32_t i = 0; i < count; ++i)
            if ((active & (1u << i)) != 0)
                leave(i, level, nearX, farX, nearZ, farZ);
    };
    for (int32_t i = 0; i < count; ++i) {
        lanes.level[i] = -1;
        if ((lanes.column[i] >> level) != cx || (lanes.row[i] >> level) != cz) {
            // They start in different cells: each walks alone (every quad is known).
            part(0, 0, 0, 0);
            return;
        }
    }
    const auto inf = hn::Set(d, std::numeric_limits<double>::infinity());
    uint32_t steps = 0;
    HWY_ALIGN double exits[kLanes];
    for (;;) {
        ++steps;
        const Kernels::SLevel& cells = grid.levels[level - 1];
        const int32_t nearX = cx << level;
        const int32_t nearZ = cz << level;
        const int32_t farX = HWY_MIN((cx + 1) << level, last + 1);
        const int32_t farZ = HWY_MIN((cz + 1) << level, last + 1);
        const Kernels::SRange range = cells.cells[cx + cz * cells.cellsPerSide];
        const auto low = hn::Set(d, double(range.low));
        const auto high = hn::Set(d, double(range.high));
        const auto sideX = hn::Set(d, double(stepX < 0 ? nearX : farX));
        const auto sideZ = hn::Set(d, double(stepZ < 0 ? nearZ : farZ));
        uint32_t meets = 0;
        uint32_t alongX = 0;
        uint32_t ends = 0;
        for (int32_t i = 0; i < padded; i += lanesPerVector) {
            // The one-ray walk's arithmetic, lane by lane: the cell's exit, and the ray's height span
            // over the cell, ending at the far distance.
            const auto tx
                = stepX != 0 ? hn::Mul(hn::Sub(sideX, hn::Load(d, ox + i)), hn::Load(d, invDx + i)) : inf;
            const auto tz
                = stepZ != 0 ? hn::Mul(hn::Sub(sideZ, hn::Load(d, oz + i)), hn::Load(d, invDz + i)) : inf;
            const auto byX = hn::Lt(tx, tz);
            const auto tExit = hn::IfThenElse(byX, tx, tz);
            const auto farHere = hn::Load(d, far + i);
            const auto clipped = hn::IfThenElse(hn::Lt(tExit, farHere), tExit, farHere);
            const auto exitHeight = hn::Add(hn::Load(d, oy + i), hn::Mul(hn::Load(d, dy + i), clipped));
            const auto entryHeight = hn::Load(d, height + i);
            const auto spanLow = hn::IfThenElse(hn::Lt(exitHeight, entryHeight), exitHeight, entryHeight);
            const auto spanHigh = hn::IfThenElse(hn::Lt(entryHeight, exitHeight), exitHeight, entryHeight);
            const auto meet = hn::And(hn::Ge(spanHigh, low), hn::Le(spanLow, high));
            const auto end = hn::Not(hn::Lt(tExit, hn::Load(d, stop + i)));
            hn::Store(tExit, d, exits + i);
            uint8_t bits[8] = {};
            hn::StoreMaskBits(d, meet, bits);
            meets |= uint32_t(bits[0]) << i;
            hn::StoreMaskBits(d, byX, bits);
            alongX |= uint32_t(bits[0]) << i;
            hn::StoreMaskBits(d, end, bits);
            ends |= uint32_t(bits[0]) << i;
        }
        if ((meets & active) != 0) {
            if (level == 1) {
                --level;
                part(nearX, farX, nearZ, farZ);
                break;
            }
            // Down a level with the lanes that stand in the first one's cell there; the others go on
            // alone from theirs.
            for (int32_t i = 0; i < count; ++i)
                if ((active & (1u << i)) != 0)
                    resolve(i, nearX, farX, nearZ, farZ);
            --level;
            int32_t first = -1;
            for (int32_t i = 0; i < count; ++i) {
                if ((active & (1u << i)) == 0)
                    continue;
                const int32_t x = lanes.column[i] >> level;
                const int32_t z = lanes.row[i] >> level;
                if (first < 0) {
                    first = i;
                    cx = x;
                    cz = z;
                } else if (x != cx || z != cz) {
                    leave(i, level, 0, 0, 0, 0);
                }
            }
            if ((active & (active - 1)) == 0) {
                // One lane left: it walks on alone.
                part(0, 0, 0, 0);
                break;
            }
            continue;
        }
        // The lanes whose walk ends in this cell end without a hit.
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t bit = 1u << i;
            if ((active & bit) != 0
                && ((ends & bit) != 0
                    || ((lanes.exitColumn[i] >> level) == cx && (lanes.exitRow[i] >> level) == cz)))
                active &= ~bit;
        }
        if (active == 0)
            break;
        // Lanes that leave the cell by another side than the first active one go on alone from it.
        const uint32_t firstBit = active & (~active + 1);
        const uint32_t other = (alongX & firstBit) != 0 ? active & ~alongX : active & alongX;
        for (int32_t i = 0; i < count; ++i)
            if ((other & (1u << i)) != 0)
                leave(i, level, nearX, farX, nearZ, farZ);
        if ((active & (active - 1)) == 0) {
            part(nearX, farX, nearZ, farZ);
            break;
        }
        const uint32_t byX = alongX & active;
        const int32_t oldCx = cx;
        const int32_t oldCz = cz;
        if (byX != 0) {
            const int32_t next = stepX > 0 ? farX : nearX - 1;
            if (next < 0 || next > last)
                break;
            for (int32_t i = 0; i < count; ++i)
                if ((active & (1u << i)) != 0)
                    lanes.column[i] = next;
            rowDue |= active;
            columnDue &= ~active;
            cx = next >> level;
        } else {
            const int32_t next = stepZ > 0 ? farZ : nearZ - 1;
            if (next < 0 || next > last)
                break;
            for (int32_t i = 0; i < count; ++i)
                if ((active & (1u << i)) != 0)
                    lanes.row[i] = next;
            columnDue |= active;
            rowDue &= ~active;
            cz = next >> level;
        }
        for (int32_t i = 0; i < padded; i += lanesPerVector) {
            const auto tExit = hn::Load(d, exits + i);
            hn::Store(tExit, d, t + i);
            hn::Store(hn::Add(hn::Load(d, oy + i), hn::Mul(hn::Load(d, dy + i), tExit)), d, height + i);
        }
        // Up a level when the step left the cell above and no lane's height lies within that cell's
        // range; a rising lane above the whole of the cell above cannot meet it.
        if (level < levelCount && (((cx ^ oldCx) | (cz ^ oldCz)) >> 1) != 0) {
            const Kernels::SLevel& up = grid.levels[level];
            const Kernels::SRange r = up.cells[(cx >> 1) + (cz >> 1) * up.cellsPerSide];
            bool holds = false;
            for (int32_t i = 0; i < count; ++i)
                holds = holds || ((active & (1u << i)) != 0 && height[i] >= r.low && height[i] <= r.high);
            if (!holds) {
                ++level;
                cx >>= 1;
                cz >>= 1;
            }
        }
        while (level < levelCount) {
            const Kernels::SLevel& up = grid.levels[level];
            const Kernels::SRange r = up.cells[(cx >> 1) + (cz >> 1) * up.cellsPerSide];
            bool above = true;
            for (int32_t i = 0; i < count; ++i)
                above = above && ((active & (1u << i)) == 0 || (dy[i] > 0 && height[i] > r.high));
            if (!above)
                break;
            ++level;
            cx >>= 1;
            cz >>= 1;
        }
    }
    lanes.steps += steps;
}

} // namespace HWY_NAMESPACE
} // namespace pyramidpacket
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace pyramidpacket {
HWY_EXPORT(Walk);
} // namespace pyramidpacket

void CPyramidPacketKernels::Walk(const SGrid& grid, SLanes& lanes)
{
    HWY_DYNAMIC_DISPATCH(pyramidpacket::Walk)(grid, lanes);
}
#endif
