/*
 * Edits the mode and selection bits packed into a key's flags word; each call leaves the bits it
 * was not asked about unchanged.
 */
#include "application/animation/engine/z3dCKeyframeBase.h"

void z3dCKeyframeBase::SetMode(int32_t mode)
{
    switch (mode) {
    case 0:
        flags &= ~kModeBits;
        break;
    case 1:
        flags = (flags & ~kModeBits) | kMode1;
        break;
    case 2:
        flags = (flags & ~kModeBits) | kMode2;
        break;
    default:
        break;
    }
}

uint32_t z3dCKeyframeBase::ChangeFlags(uint32_t bits, bool on)
{
    flags = on ? flags | bits : flags & ~bits;
    return flags;
}
