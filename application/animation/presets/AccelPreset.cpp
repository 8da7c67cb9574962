#include "application/animation/presets/AccelPreset.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "framework/imaging/Image.h"

void CAccelPreset::Clear()
{
    delete curve;
    curve = nullptr;
    delete thumbnail;
    thumbnail = nullptr;
    flags &= ~kUsed;
}
