// Walks over the pixels that images share at the same logical positions: the target held for writing
// and marked changed, the sources held for reading, every navigator over an area of one size.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolGrid.h"

#include <cstdint>

// Runs body(t, s) with t over targetArea of target and s over sourceArea of source; false when
// either cannot be held.
template<typename Body>
bool OnAreas(CImage* target, const CiRect& targetArea, CImage* source, const CiRect& sourceArea, Body body)
{
    CImNavigator t(target, &targetArea, {.changed = true});
    if (!t.IsValid())
        return false;
    CImNavigator s(source, &sourceArea);
    if (!s.IsValid())
        return false;
    body(t, s);
    return true;
}

// OnAreas over the common logical area of target and source: true without a call when they share
// no pixels, false when either is null.
template<typename Body> bool OnCommonArea(CImage* target, CImage* source, Body body)
{
    if (!target || !source)
        return false;
    CiRect targetArea;
    CiRect sourceArea;
    if (!CSpoolGrid::SetupAreas(targetArea, target, sourceArea, source))
        return true;
    return OnAreas(target, targetArea, source, sourceArea, body);
}

// body(t, na, nb) over the common logical area of target, a and b, as OnCommonArea.
template<typename Body> bool OnCommonArea(CImage* target, CImage* a, CImage* b, Body body)
{
    if (!target || !a || !b)
        return false;
    CiRect targetArea;
    CiRect areaA;
    CiRect areaB;
    if (!CSpoolGrid::SetupAreas(targetArea, target, areaA, a, areaB, b))
        return true;
    bool held = false;
    const bool pair = OnAreas(target, targetArea, a, areaA, [&](CImNavigator& t, CImNavigator& na) {
        CImNavigator nb(b, &areaB);
        held = nb.IsValid();
        if (held)
            body(t, na, nb);
    });
    return pair && held;
}

// rule(target pixel, source pixel) on every pair of OnCommonArea.
template<typename Rule> bool ForCommonPixels(CImage* target, CImage* source, Rule rule)
{
    return OnCommonArea(target, source, [&rule](CImNavigator& t, CImNavigator& s) {
        const uint32_t width = t.TotalX();
        for (uint32_t y = 0; y < t.TotalRows(); ++y) {
            CImVector* d = t.Row(y);
            CImVector* p = s.Row(y);
            for (uint32_t x = 0; x < width; ++x)
                rule(d[x], p[x]);
        }
    });
}
