// A scope guard that holds the clock's automatic key-framing switch on: every command that moves
// the document's current time runs under one, so that the scene is evaluated at the new time, and
// the user's setting comes back when the command ends, on every road out of it. A null clock holds
// nothing. The clock must outlive the guard.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"

class CAutoKeyOn {
public:
    explicit CAutoKeyOn(z3dCAnimManager* clock)
        : m_clock(clock)
        , m_was(clock != nullptr && clock->AutoKey())
    {
        if (m_clock != nullptr)
            m_clock->SetAutoKey(true);
    }
    ~CAutoKeyOn()
    {
        if (m_clock != nullptr)
            m_clock->SetAutoKey(m_was);
    }
    CAutoKeyOn(const CAutoKeyOn&) = delete;
    CAutoKeyOn& operator=(const CAutoKeyOn&) = delete;

private:
    z3dCAnimManager* m_clock;
    bool m_was;
};
