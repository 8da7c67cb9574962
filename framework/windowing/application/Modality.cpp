/*
 * Raises the modality counts first, then notes the pointer's state and changes only what was asked
 * for and is not so already. The destructor undoes just those changes.
 */
#include "framework/windowing/application/Modality.h"

#include "framework/windowing/application/Appl.h"

CModality::CModality(const SModality& asks)
    : m_show(asks.show)
    , m_ready(asks.ready)
    , m_system(asks.system)
    , m_os(asks.os)
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return;
    appl->BeginModality();
    if (m_os)
        appl->BeginOsModality();
    // Noted before the changes below, since the destructor restores from these three flags.
    m_wasHidden = appl->PointerHidden();
    m_wasBusy = appl->PointerBusy();
    m_wasSystem = appl->PointerSystem();
    if (m_show && m_wasHidden)
        appl->ShowPointer();
    if (m_ready && m_wasBusy)
        appl->SetPointerReady();
    if (m_system && !m_wasSystem)
        appl->BeginPointerSys();
    appl->PointerHeart(false);
}

CModality::~CModality()
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return;
    if (m_show && m_wasHidden)
        appl->HidePointer();
    if (m_ready && m_wasBusy)
        appl->SetPointerBusy();
    if (m_system && !m_wasSystem)
        appl->EndPointerSys();
    // The reverse of the constructor: OS modality ends before the application's own.
    if (m_os)
        appl->EndOsModality();
    appl->EndModality();
    appl->PointerHeart(false);
}
