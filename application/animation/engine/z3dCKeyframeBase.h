// The part of every key that the engine reads: its time on the timeline's own axis and its flag
// bits (a two-bit mode and the selection). A plain record: timelines hold keys by value in tables
// that move them as bytes, so no key type has a virtual table or a destructor of its own.
#pragma once

#include "framework/foundation/BaseRecord.h"

#include <cstdint>

class z3dCKeyframeBase : public CBaseRecord {
public:
    static constexpr uint32_t kMode1 = 0x1;
    static constexpr uint32_t kMode2 = 0x2;
    static constexpr uint32_t kModeBits = kMode1 | kMode2;
    static constexpr uint32_t kSelected = 0x4;

    double time = 0;
    uint32_t flags = 0;

    // 0 clears both mode bits, 1 and 2 set their bit and clear the other; other numbers change nothing.
    void SetMode(int32_t mode);
    // Sets (on) or clears the given bits; returns the new flags.
    uint32_t ChangeFlags(uint32_t bits, bool on);
    bool IsSelected() const { return (flags & kSelected) != 0; }
};
