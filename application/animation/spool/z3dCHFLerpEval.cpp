/*
 * Blends two square grids of 16-bit samples into a block that belongs to the output handle alone.
 * Input checks come first, then the cases that need no blending, then the mix itself, which
 * samples both grids at the larger side. Block pointers are used only while their holders live.
 */
#include "application/animation/spool/z3dCHFLerpEval.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kWeightOne = 65536;

// The side of the square grid a block holds, or 0 when its tag names no grid that fits it.
uint32_t GridSide(const CSpoolMem& block)
{
    const int32_t tag = int32_t(block.UserData(CSpoolMem::kUser3));
    if (tag <= 0)
        return 0;
    // Widened to 64 bits so that the product cannot wrap: side 65536 needs 2^33 bytes, which would
    // be 0 in 32 bits. A side of 3 needs 18 bytes.
    const uint64_t side = uint32_t(tag);
    return 2 * side * side <= block.Size() ? uint32_t(side) : 0;
}
} // namespace

z3dCHFLerpEval& z3dCHFLerpEval::Shared()
{
    // SetCopyAtKey on this instance changes the behaviour for every user of Shared.
    static z3dCHFLerpEval instance;
    return instance;
}

int32_t z3dCHFLerpEval::InterpolateValue(z3dCKeySpoolMemInfo& out, const z3dCEvalDataT<z3dCSpoolKey>& data)
{
    const z3dCSpoolKey& key0 = *data.key0;
    CSpoolMem* block0 = key0.value.Block();
    if (block0 == nullptr || (data.key1 != nullptr && data.key1->value.Block() == nullptr))
        return kErrParam;
    if (data.key1 == nullptr || data.key1->value.Block() == block0) {
        // Two keys on one block give the same grid at any time, so that block is shared even when
        // m_copyAtKey is set.
        if (data.key1 != nullptr || !m_copyAtKey)
            return out.ShareData(block0);
        const int32_t tag = key0.value.BlockTag();
        if (const int32_t code = out.Allocate(block0->Size()); code != 0)
            return code;
        // Allocate may give a new block without a tag or keep one with an earlier tag, so key0's
        // is set by hand.
        out.SetBlockTag(tag);
        return out.Block()->Copy(*block0) ? 0 : kErrMemory;
    }
    const z3dCSpoolKey& key1 = *data.key1;
    CSpoolMem* block1 = key1.value.Block();
    const uint32_t e = GridSide(*block0);
    const uint32_t f = GridSide(*block1);
    if (e == 0 || f == 0)
        return kErrMemory;
    const uint32_t g = std::max(e, f);
    // The larger size always has room for g × g samples, since the grid of side g already fits its
    // own block. If out shared a key's block, it gets a new one here and the key's samples stay
    // intact.
    if (const int32_t code = out.Allocate(std::max(block0->Size(), block1->Size())); code != 0)
        return code;
    CHolder hold0(block0);
    CHolder hold1(block1);
    CHolder holdOut(out.Block(), true);
    if (!hold0.IsHeld() || !hold1.IsHeld() || !holdOut.IsHeld())
        return kErrMemory;
    out.SetBlockTag(int32_t(g));

    const auto* grid0 = reinterpret_cast<const uint16_t*>(block0->Get());
    const auto* grid1 = reinterpret_cast<const uint16_t*>(block1->Get());
    auto* grid = reinterpret_cast<uint16_t*>(out.Block()->Get());
    const int64_t w = z3dCSpoolKey::BlendWeight(key0, key1, data.time, kWeightOne);
    // Each grid is sampled at (index x side x 256 / g) / 256, in 64 bits: at g = 4096 the product
    // passes 32 bits.
    const auto source
        = [g](uint32_t index, uint32_t side) { return uint32_t((uint64_t(index) * side * 256 / g) >> 8); };
    // The grids are square, so one table per grid serves rows and columns. With e = 2 and g = 4,
    // at0 is 0, 0, 1, 1; the last index stays below the side.
    std::vector<uint32_t> at0(g);
    std::vector<uint32_t> at1(g);
    for (uint32_t i = 0; i < g; ++i) {
        at0[i] = source(i, e);
        at1[i] = source(i, f);
    }
    for (uint32_t y = 0; y < g; ++y) {
        const uint16_t* line0 = grid0 + size_t(at0[y]) * e;
        const uint16_t* line1 = grid1 + size_t(at1[y]) * f;
        uint16_t* line = grid + size_t(y) * g;
        for (uint32_t x = 0; x < g; ++x) {
            const int64_t s0 = line0[at0[x]];
            const int64_t s1 = line1[at1[x]];
            // The difference can be negative, hence the signed 64-bit values, and the shift rounds
            // down. From 100 to 201 at w = 32768 the step is 50, giving 150; from 201 to 100 it is
            // -51, also 150.
            line[x] = uint16_t(s0 + (((s1 - s0) * w) >> 16));
        }
    }
    return 0;
}
