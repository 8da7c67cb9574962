// Hides an element for a scope: shown again (with redraw) at the end when it was visible.
#pragma once

#include "framework/elements/Element.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CElHider : public CBaseObject {
public:
    CElHider(CElement* element, uint8_t update)
        : m_element(element)
        , m_wasVisible(element ? element->Visible() : 0)
    {
        if (m_element)
            (void)m_element->Hide(update);
    }
    CElHider(const CElHider&) = default;
    CElHider& operator=(const CElHider&) = default;
    ~CElHider() override
    {
        if (m_element && m_wasVisible)
            (void)m_element->Show(1);
    }

    CElement* Element() const { return m_element; }
    uint8_t WasVisible() const { return m_wasVisible; }
    void SetWasVisible(uint8_t wasVisible) { m_wasVisible = wasVisible; }

private:
    CElement* m_element = nullptr;
    uint8_t m_wasVisible = 0;
};
