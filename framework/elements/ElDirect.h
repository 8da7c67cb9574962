// Lets the host show an element's own image directly for a scope; the flag is put back at the end.
#pragma once

#include "framework/elements/Element.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

// Saves the element's direct flag and writes it back on destruction, so nested scopes unwind in
// turn: an inner one that found 1 puts back 1, then the outer puts back its own 0. The element is
// not owned and must outlive the scope; with a null element both ends do nothing.
class CElDirect : public CBaseObject {
public:
    CElDirect(CElement* element, uint8_t update, uint8_t updateAtDestruction)
        : m_element(element)
        , m_wasDirect(element ? element->BlitterDirect() : 0)
        , m_updateAtDestruction(updateAtDestruction)
    {
        // The old flag was already read in the initialiser list, before this call overwrites it.
        if (m_element)
            (void)m_element->SetBlitterDirect(1, update);
    }
    CElDirect(const CElDirect&) = default;
    CElDirect& operator=(const CElDirect&) = default;
    ~CElDirect() override
    {
        if (m_element)
            (void)m_element->SetBlitterDirect(m_wasDirect, m_updateAtDestruction);
    }

    CElement* Element() const { return m_element; }
    uint8_t WasDirectBlitter() const { return m_wasDirect; }
    uint8_t UpdateAtDestruction() const { return m_updateAtDestruction; }
    void SetUpdateAtDestruction(uint8_t update) { m_updateAtDestruction = update; }

private:
    CElement* m_element = nullptr;
    uint8_t m_wasDirect = 0;
    uint8_t m_updateAtDestruction = 0;
};
