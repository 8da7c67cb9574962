/*
 * Stamps a new record with the current tick; pulse and pointer position need an application
 * object.
 */
#include "framework/windowing/application/ReceiverData.h"

#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

CReceiverData::CReceiverData()
    : m_time(CTimer::Ticks())
{
    if (CAppl* appl = CAppl::Appl()) {
        m_pulse = appl->HBCurrentPulse();
        m_pointerLoc = appl->PointerLoc();
    }
}
