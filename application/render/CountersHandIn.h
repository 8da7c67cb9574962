// Adds one render-counter record into another when it goes out of scope and clears it: a worker's
// counters go into the render's however the render ends.
#pragma once

#include "application/render/RenderCounters.h"

class CCountersHandIn {
public:
    CCountersHandIn(CRenderCounters& from, CRenderCounters& into)
        : m_from(from)
        , m_into(into)
    {
    }
    ~CCountersHandIn()
    {
        m_into.Add(m_from);
        m_from.Clear();
    }
    CCountersHandIn(const CCountersHandIn&) = delete;
    CCountersHandIn& operator=(const CCountersHandIn&) = delete;

private:
    CRenderCounters& m_from;
    CRenderCounters& m_into;
};
