// A press on an element's centre through its button procedure, the mouse scripted: held, then
// released there or after moving far outside.
#pragma once

#include "framework/elements/Element.h"
#include "framework/foundation/iRect.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/support/ScriptedInput.h"

#include <cstdint>

namespace sdltest {

// The button procedure's answer.
inline int32_t PressElement(CElement* element, bool releaseOutside)
{
    const CiRect r = element->Location();
    const C2iVector inside(r.Width() / 2, r.Height() / 2);
    const C2iVector centre = element->LocalToPelixDesktop(inside);
    CScriptedInput script;
    script.Press(centre.x, centre.y).Hold(4);
    if (releaseOutside)
        script.Move(centre.x + 1000, centre.y).Hold(4);
    script.Release().Begin();
    CElement* hit = nullptr;
    CPlatformData data;
    return element->TButton()(element, hit, inside, data);
}

} // namespace sdltest
