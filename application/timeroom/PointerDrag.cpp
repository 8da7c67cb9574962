#include "application/timeroom/PointerDrag.h"

#include "framework/windowing/application/Appl.h"
#include "platform/HeadlessInput.h"

CPointerDrag::CPointerDrag(const C2iVector& pressed)
    : m_pressed(pressed)
    , m_last(pressed)
{
}

bool CPointerDrag::Step(C2iVector& moved)
{
    moved = C2iVector();
    CAppl* appl = CAppl::Appl();
    if (!m_down || appl == nullptr) {
        m_down = false;
        return false;
    }
    C2iVector at = m_last;
    m_down = appl->TrackMouseDown(at) != 0;
    // Once the button is up, the drag ends where it was let go: events read together may already
    // have taken the pointer on.
    if (!m_down)
        px::HeadlessReleasePoint(at.x, at.y);
    moved = at - m_last;
    m_last = at;
    return true;
}
