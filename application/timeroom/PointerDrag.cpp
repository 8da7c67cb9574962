#include "application/timeroom/PointerDrag.h"

#include "framework/windowing/application/Appl.h"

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
    // The place is read before the button: a place read after a button still down could already
    // be one the pointer reached after the release.
    m_down = appl->TrackMouseDown(at) != 0;
    moved = at - m_last;
    m_last = at;
    return true;
}
