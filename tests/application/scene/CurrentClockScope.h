// The current document's clock replaced for the life of a scope: the previous clock comes back
// however the test ends, so a clock on a test's stack is never left behind for the next test.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/scene/elements/CurrentDocument.h"

class CCurrentClockScope {
public:
    explicit CCurrentClockScope(z3dCAnimManager* clock)
        : m_previous(C3dCurrentDocument::Clock())
    {
        C3dCurrentDocument::SetClock(clock);
    }
    ~CCurrentClockScope() { C3dCurrentDocument::SetClock(m_previous); }
    CCurrentClockScope(const CCurrentClockScope&) = delete;
    CCurrentClockScope& operator=(const CCurrentClockScope&) = delete;

private:
    z3dCAnimManager* m_previous;
};
