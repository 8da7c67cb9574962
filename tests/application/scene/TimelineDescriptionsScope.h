// The shipped timeline descriptions for one scope, freed however the scope ends: their file's
// environment lives in the application's spool environment, which a test may replace for its own
// length, so descriptions left loaded by a test that stopped early would outlive it.
#pragma once

#include "application/scene/elements/TimelineDescriptions.h"

#include <cstdint>

class CTimelineDescriptionsScope {
public:
    CTimelineDescriptionsScope()
        : m_result(LoadTimelineDescriptions("data/"))
    {
    }
    ~CTimelineDescriptionsScope() { FreeTimelineDescriptions(); }
    CTimelineDescriptionsScope(const CTimelineDescriptionsScope&) = delete;
    CTimelineDescriptionsScope& operator=(const CTimelineDescriptionsScope&) = delete;

    // The load's result code.
    int32_t Result() const { return m_result; }

private:
    int32_t m_result;
};
