// Holds a font for the length of a scope; Release() at the end when the hold succeeded.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/imaging/text/OutlineFont.h"

class CFontHolder : public CBaseObject {
public:
    explicit CFontHolder(COutlineFont* font)
        : m_font(font)
        , m_held(font && font->Hold())
    {
    }
    CFontHolder(const CFontHolder&) = delete;
    CFontHolder& operator=(const CFontHolder&) = delete;
    ~CFontHolder() override
    {
        if (m_held)
            static_cast<void>(m_font->Release());
    }

    bool Held() const { return m_held; }
    COutlineFont* Font() const { return m_font; }

private:
    COutlineFont* m_font = nullptr;
    bool m_held = false;
};
