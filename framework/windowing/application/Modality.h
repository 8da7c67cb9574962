// Raises the application's modality for the life of a block and restores the pointer around it:
// show shows a hidden pointer, ready shows the ready pointer over a busy one, system begins a system
// pointer phase and os also raises the OS modality. Copies copy the flags and change nothing.
#pragma once

#include "framework/foundation/BaseObject.h"

// What a modality asks of the pointer and the OS (see CModality).
struct SModality {
    bool show = true;
    bool ready = true;
    bool system = true;
    bool os = false;
};

class CModality : public CBaseObject {
public:
    explicit CModality(const SModality& asks = {});
    CModality(const CModality&) = default;
    CModality& operator=(const CModality&) = default;
    ~CModality() override;

private:
    bool m_show = true;
    bool m_ready = true;
    bool m_system = true;
    bool m_os = false;
    bool m_wasHidden = false;
    bool m_wasBusy = false;
    bool m_wasSystem = false;
};

// A modality for a system dialog: every request set.
class COsModality : public CModality {
public:
    COsModality()
        : CModality({.os = true})
    {
    }
};
