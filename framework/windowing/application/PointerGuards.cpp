/*
 * Builds five scoped guards from two helpers: Saved_ reads one pointer flag before anything
 * changes, and Apply_ makes the change. A constructor and its destructor test the same saved flag,
 * so a change and its undoing go together.
 */
#include "framework/windowing/application/PointerGuards.h"

#include "framework/windowing/application/Appl.h"

namespace {

// The guards' common step: the change when wanted, then one pointer update.
template<typename Change> void Apply_(bool wanted, Change change)
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return;
    if (wanted)
        change(*appl);
    // Runs even when no change was wanted, so the pointer is updated on entry to and exit from
    // each guard.
    appl->PointerHeart(false);
}

// Without an application the flag reads as false, and Apply_ then returns before it touches
// anything.
bool Saved_(bool (CAppl::*query)() const)
{
    const CAppl* appl = CAppl::Appl();
    return appl && (appl->*query)();
}

} // namespace

CPointerHider::CPointerHider()
    : m_saved(Saved_(&CAppl::PointerHidden))
{
    Apply_(!m_saved, [](CAppl& a) { a.HidePointer(); });
}

CPointerHider::~CPointerHider()
{
    Apply_(!m_saved, [](CAppl& a) { a.ShowPointer(); });
}

CPointerShower::CPointerShower()
    : m_saved(Saved_(&CAppl::PointerHidden))
{
    Apply_(m_saved, [](CAppl& a) { a.ShowPointer(); });
}

CPointerShower::~CPointerShower()
{
    Apply_(m_saved, [](CAppl& a) { a.HidePointer(); });
}

CPointerSys::CPointerSys()
    : m_saved(Saved_(&CAppl::PointerSystem))
{
    Apply_(!m_saved, [](CAppl& a) { a.BeginPointerSys(); });
}

CPointerSys::~CPointerSys()
{
    Apply_(!m_saved, [](CAppl& a) { a.EndPointerSys(); });
}

CPointerBusy::CPointerBusy()
    : m_saved(Saved_(&CAppl::PointerBusy))
{
    Apply_(!m_saved, [](CAppl& a) { a.SetPointerBusy(); });
}

CPointerBusy::~CPointerBusy()
{
    Apply_(!m_saved, [](CAppl& a) { a.SetPointerReady(); });
}

CPointerReady::CPointerReady()
    : m_saved(Saved_(&CAppl::PointerBusy))
{
    Apply_(m_saved, [](CAppl& a) { a.SetPointerReady(); });
}

CPointerReady::~CPointerReady()
{
    Apply_(m_saved, [](CAppl& a) { a.SetPointerBusy(); });
}
