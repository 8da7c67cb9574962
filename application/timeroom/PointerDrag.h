// A drag with the pointer held at the press: every step answers how far the pointer went from the
// press's own desktop point and puts it back there, so the drag is unbounded. The press's point, not
// where the pointer is when the press is handled, anchors it: a busy program may handle the press
// late, or only after the release, whose place then still counts as the last step.
#pragma once

#include "framework/foundation/2iVector.h"

class CAnchoredDrag {
public:
    explicit CAnchoredDrag(const C2iVector& pressed);

    // One step: false once the step of the release has been answered. moved is the pointer's
    // movement away from the press, (0, 0) for none.
    bool Step(C2iVector& moved);
    // Whether the button was still down at the last step.
    bool Held() const { return m_down; }
    const C2iVector& Pressed() const { return m_pressed; }

private:
    C2iVector m_pressed;
    bool m_down = true;
};
