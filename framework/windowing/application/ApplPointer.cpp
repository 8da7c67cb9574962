/*
 * Keeps the modality counts and the pointer's flags, and brings the real pointer into line with
 * them. A change of modality or of a flag, other than by ResetPointer and RestartPointer, calls
 * PointerHeart, which first lets heart_p offer the pointer to others and otherwise sets it from
 * the flags. The functions ending in _p do the platform's part.
 */
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/ReceiverData.h"

bool CAppl::CanActivate(uint32_t level)
{
    return IsFrontProcess() && Modality() == level && OsModality() == 0 && !Minimized();
}

void CAppl::BeginModality()
{
    CReceiverData data;
    // Receivers get the count from before the change while m_modality already holds the new one:
    // the first Begin sends 0 with the count at 1, and the matching End sends 1 with the count at
    // 0. Ends are sent backwards, so that receivers undo in reverse order.
    data.SetMessage0(m_modality);
    ++m_modality;
    static_cast<void>(Send(kRcvModality, data, 0));
    PointerHeart(false);
}

void CAppl::EndModality()
{
    CReceiverData data;
    data.SetMessage0(m_modality);
    --m_modality;
    static_cast<void>(SendBackwards(kRcvModality, data, 0));
    PointerHeart(false);
}

void CAppl::BeginOsModality()
{
    CReceiverData data;
    data.SetMessage0(m_osModality);
    ++m_osModality;
    static_cast<void>(Send(kRcvOsModality, data, 0));
    PointerHeart(false);
}

void CAppl::EndOsModality()
{
    CReceiverData data;
    data.SetMessage0(m_osModality);
    --m_osModality;
    static_cast<void>(SendBackwards(kRcvOsModality, data, 0));
    PointerHeart(false);
}

void CAppl::ShowPointer()
{
    m_pointerHidden = false;
    PointerHeart(false);
    // A masked pointer stays out of sight; the cleared flag takes effect once the mask is lifted.
    if (!m_pointerMasked)
        static_cast<void>(show_p());
}

void CAppl::HidePointer()
{
    m_pointerHidden = true;
    PointerHeart(false);
    static_cast<void>(hide_p());
}

void CAppl::MaskPointer()
{
    m_pointerMasked = true;
    static_cast<void>(hide_p());
    PointerHeart(false);
}

void CAppl::UnmaskPointer()
{
    m_pointerMasked = false;
    PointerHeart(false);
    if (!m_pointerHidden)
        static_cast<void>(show_p());
}

void CAppl::SetPointerBusy()
{
    m_pointerBusy = true;
    PointerHeart(false);
    static_cast<void>(setbusy_p());
}

void CAppl::SetPointerReady()
{
    m_pointerBusy = false;
    PointerHeart(false);
    static_cast<void>(setready_p());
}

void CAppl::BeginPointerSys()
{
    m_pointerSystem = true;
    PointerHeart(false);
}

void CAppl::EndPointerSys()
{
    m_pointerSystem = false;
    PointerHeart(false);
}

void CAppl::ResetPointer()
{
    static_cast<void>(reset_p());
    m_pointerHidden = false;
}

void CAppl::RestartPointer()
{
    ResetPointer();
    m_pointerBusy = false;
    m_pointerMasked = false;
    m_pointerSystem = false;
}

// Tells whether the pointer is the framework's to shape at this modality level, which it is not
// over a visible menu bar.
bool CAppl::PointerPelix(uint32_t level)
{
    if (PointerSystem() || Modality() > level || OsModality() != 0 || Minimized() || !IsFrontProcess())
        return false;
    if (MenuBarHidden())
        return true;
    const C2iVector at = PointerLoc();
    const CiRect bar = MenuBarRect();
    // Left and top edges belong to the bar, right and bottom do not: with right at 800, x of 799
    // is on the bar and 800 is not.
    return !(bar.left <= at.x && at.x < bar.right && bar.top <= at.y && at.y < bar.bottom);
}

void CAppl::PointerHeart(bool onlyOnNewTick)
{
    const uint32_t now = CTimer::Ticks();
    if (now == m_pointerTicks && onlyOnNewTick)
        return;
    // heart_p runs receivers, and these may call ShowPointer or the like, which come back here;
    // the flag stops that recursion.
    if (m_pointerPulse)
        return;
    m_pointerTicks = now;
    m_pointerPulse = true;
    // Zero means that nobody claimed the pointer, so the flags decide, hidden before busy before
    // ready, and a mask ends here. Otherwise the claimant keeps its shape and only visibility is
    // set.
    if (heart_p() == 0) {
        m_pointerMasked = false;
        if (m_pointerHidden) {
            static_cast<void>(hide_p());
        } else if (m_pointerBusy) {
            static_cast<void>(setbusy_p());
            static_cast<void>(show_p());
        } else {
            static_cast<void>(setready_p());
            static_cast<void>(show_p());
        }
    } else if (!m_pointerHidden && !m_pointerMasked) {
        static_cast<void>(show_p());
    } else {
        static_cast<void>(hide_p());
    }
    m_pointerPulse = false;
}
