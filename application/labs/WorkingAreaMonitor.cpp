/*
 * Samples the range at construction, compares it with the live clock in the destructor, and writes
 * zero through the flag only on a difference.
 */
#include "application/labs/WorkingAreaMonitor.h"

#include "application/animation/engine/z3dCAnimManager.h"

CWorkingAreaMonitor::CWorkingAreaMonitor(const z3dCAnimManager& clock, uint8_t* flag)
    : m_clock(clock)
    , m_rangeStart(clock.RangeStartTime())
    , m_rangeEnd(clock.RangeEndTime())
    , m_flag(flag)
{
}

CWorkingAreaMonitor::~CWorkingAreaMonitor()
{
    if (m_flag != nullptr
        && (m_clock.RangeStartTime() != m_rangeStart || m_clock.RangeEndTime() != m_rangeEnd))
        *m_flag = 0;
}
