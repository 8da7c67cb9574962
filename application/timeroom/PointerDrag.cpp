#include "application/timeroom/AnchoredDrag.h"

#include "application/ui/ElementHelpers.h"
#include "framework/windowing/application/Appl.h"

CAnchoredDrag::CAnchoredDrag(const C2iVector& pressed)
    : m_pressed(pressed)
{
}

bool CAnchoredDrag::Step(C2iVector& moved)
{
    moved = C2iVector();
    CAppl* appl = CAppl::Appl();
    if (!m_down || appl == nullptr) {
        m_down = false;
        return false;
    }
    C2iVector at = m_pressed;
    // The place is read before the button: a place read after a button still down could already
    // be one the pointer reached after the release.
    m_down = appl->TrackMouseDown(at) != 0;
    moved = at - m_pressed;
    if (moved.x != 0 || moved.y != 0)
        MovePointerTo(m_pressed.x, m_pressed.y);
    return true;
}
