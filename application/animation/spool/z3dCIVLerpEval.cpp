/*
 * Blends two images of equal size by copying key0's bytes into the output's own block and then
 * moving each pixel there toward key1's. The keys' blocks are only read.
 */
#include "application/animation/spool/z3dCIVLerpEval.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolMem.h"

#include <cstring>

z3dCIVLerpEval& z3dCIVLerpEval::Shared()
{
    static z3dCIVLerpEval instance;
    return instance;
}

int32_t z3dCIVLerpEval::InterpolateValue(z3dCKeySpoolMemInfo& out, const z3dCEvalDataT<z3dCSpoolKey>& data)
{
    CSpoolMem* block0 = data.key0->value.Block();
    if (block0 == nullptr)
        return 0;
    CSpoolMem* block1 = data.key1 != nullptr ? data.key1->value.Block() : nullptr;
    const uint32_t length = block0->Size();
    // Tested before Allocate, so a mismatch leaves out as it was.
    if (block1 != nullptr && block1->Size() != length)
        return kErrParam;
    if (const int32_t code = out.Allocate(length); code != 0)
        return code;
    CHolder hold0(block0);
    CHolder holdOut(out.Block(), true);
    if (!hold0.IsHeld() || !holdOut.IsHeld())
        return kErrMemory;
    char* target = out.Block()->Get();
    if (length != 0)
        std::memcpy(target, block0->Get(), length);
    if (block1 == nullptr)
        return 0;
    // By now out holds a full copy of key0's image, which stays there if this hold fails.
    CHolder hold1(block1);
    if (!hold1.IsHeld())
        return kErrMemory;
    // For keys at 1 and 3 and time 1.5 the weight is 0.25 × 256 = 64.
    const uint32_t h = z3dCSpoolKey::BlendWeight(*data.key0, *data.key1, data.time, 256);
    const char* other = block1->Get();
    // Bytes after the last whole pixel stay key0's: with length 10 the loop runs at 0 and 4, and
    // bytes 8 and 9 are not blended.
    for (uint32_t at = 0; at + 4 <= length; at += 4) {
        uint32_t mine = 0;
        uint32_t theirs = 0;
        std::memcpy(&mine, target + at, 4);
        std::memcpy(&theirs, other + at, 4);
        CImVector pixel(mine);
        pixel.BlendRGB(h, theirs);
        mine = pixel.Get();
        std::memcpy(target + at, &mine, 4);
    }
    return 0;
}
