// Shows an element for a scope: hidden again (with redraw) at the end when it was hidden.
#pragma once

#include "framework/elements/Element.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CElShower : public CBaseObject {
public:
    CElShower(CElement* element, uint8_t update)
        : m_element(element)
        , m_wasVisible(element ? element->Visible() : 0)
    {
        if (m_element)
            (void)m_element->Show(update);
    }
    CElShower(const CElShower&) = default;
    CElShower& operator=(const CElShower&) = default;
    ~CElShower() override
    {
        if (m_element && !m_wasVisible)
            (void)m_element->Hide(1);
    }

    CElement* Element() const { return m_element; }
    uint8_t WasVisible() const { return m_wasVisible; }
    void SetWasVisible(uint8_t wasVisible) { m_wasVisible = wasVisible; }

private:
    CElement* m_element = nullptr;
    uint8_t m_wasVisible = 0;
};
