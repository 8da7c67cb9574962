// The element procedures the program's windows share: click reporters, scrub drags that report the
// pointer's movement with the pointer hidden and pinned, push buttons (opacity, image and pill)
// that look pressed while held, their Return and cancel keys, and the pill's render procedure.
// Each reports through the element's notification with an interface message: kind 1 a command,
// kinds 2, 3 and 4 the start, steps and end of a drag.
#pragma once

#include "framework/elements/Element.h"
#include "framework/imaging/ImVector.h"

#include <cstdint>

class CCoElement;

// Kind 1 with the pointer's desktop location and the local press point; flags 0 (to the window).
int32_t ClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
// The same, broadcast.
int32_t BroadcastClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
// A kind-2 answer of 24 refuses the drag; otherwise kind 3 per reading while the button is held,
// with the movement since the press, and kind 4 at the release. Answers 0.
int32_t ScrubXProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ScrubYProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ScrubXYProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

// Push buttons: released inside, kind 1 broadcast and the notification's result; outside 0.
int32_t OpacityButtonProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ImageButtonProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t PillButtonProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
// Return (13) presses the button; the cancel procedures take Escape (27), or the keypad's decimal
// point (110) with the command key down. Other keys answer 0.
int32_t OpacityButtonReturnKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
int32_t OpacityButtonCancelKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
int32_t ImageButtonReturnKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
int32_t ImageButtonCancelKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
// The image button pressed for the user: its pressed look for a moment, then its kind-1 message.
int32_t PressImageButton(CElement* self, CElement*& hit);

// The pill of a coloured element: corner radius its horizontal scaling, user datum 0 the row above
// which the inside takes the glow colour, user datum 1 the rim width. On the shadow layer a soft
// shadow outside the part the pill covers, on the fill layer the pill; written pixels get alpha 0.
[[nodiscard]] int32_t PillButtonRenderProc(CElement* self, uint32_t layer, CImage* image);
// Sets the glow and fill colours (each when given), the radius and user data 0 and 1.
void SetupPillButton(CCoElement* pill, const CImVector* glow, const CImVector* fill, float radius,
    int32_t insideTop, int32_t rim);
