// A key whose value lives in a shared spool block: the key base (mode 2 when made) and a counted
// handle. Copies share the block; the key lets go of it when it is destroyed or released. Unlike the
// plain keys it holds a counted reference, so it is copied only through its own copy operations,
// never as bytes.
#pragma once

#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/spool/z3dCKeySpoolMemInfo.h"

#include <cstdint>

class z3dCSpoolKey : public z3dCKeyframeBase {
public:
    using Value = z3dCKeySpoolMemInfo;

    explicit z3dCSpoolKey(double at = 0);
    // Shares other's block (as assignment does).
    z3dCSpoolKey(const z3dCSpoolKey& other);
    ~z3dCSpoolKey() = default;

    // Takes other's block with one more count, and the handle's value, when it holds a different
    // block than this key; then other's time and flags.
    z3dCSpoolKey& operator=(const z3dCSpoolKey& other);

    // The fixed-point weight of time between key0 and key1: trunc(u × scale) for u the fraction of the
    // way from key0 to key1, clamped to 0..scale (0 for keys at one time).
    static uint32_t BlendWeight(
        const z3dCSpoolKey& key0, const z3dCSpoolKey& key1, double time, uint32_t scale);

    void ReleaseData() { value.Release(); }
    // Refers to handle's block; 0.
    int32_t ShareData(const z3dCKeySpoolMemInfo& handle) { return value.ShareData(handle.Block()); }

    z3dCKeySpoolMemInfo value;
};
