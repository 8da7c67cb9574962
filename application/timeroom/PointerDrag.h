// A drag that follows the hand: the pointer stays where the hand puts it, and every step answers how
// far it went from the press and since the step before. A control placed by the offset from the press
// stays under the pointer, whatever the pointing device reports (a mouse's relative moves or a
// tablet's absolute places), and the steps of a move add up to the move. The press's own desktop
// point, not where the pointer is when the press is handled, anchors it: a busy program may handle
// the press late, or only after the release, whose place then still counts as the last step.
#pragma once

#include "framework/foundation/2iVector.h"

class CPointerDrag {
public:
    explicit CPointerDrag(const C2iVector& pressed);

    // One step: false once the step of the release has been answered. moved is the pointer's
    // movement since the step before, (0, 0) for none.
    bool Step(C2iVector& moved);
    // The pointer's place at the last step against the press.
    C2iVector Offset() const { return m_last - m_pressed; }
    // Whether the button was still down at the last step.
    bool Held() const { return m_down; }
    const C2iVector& Pressed() const { return m_pressed; }

private:
    C2iVector m_pressed;
    C2iVector m_last;
    bool m_down = true;
};
