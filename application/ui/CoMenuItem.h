// A menu item with a colour: 44 bytes, the 40-byte item followed by its colour (0xAARRGGBB, the
// alpha byte unused). Owners collect them in tables and append them to a colour menu.
#pragma once

#include "application/ui/MenuItem.h"
#include "framework/foundation/DynTable.h"
#include "framework/imaging/ImVector.h"

class CCoMenuItem : public CMenuItem {
public:
    CCoMenuItem() = default;
    CCoMenuItem(const char* text, uint32_t command, uint16_t flags, uint8_t key, CImVector color)
        : CMenuItem(text, command, flags, key)
        , m_color(color)
    {
    }

    CImVector Color() const { return m_color; }

    CImVector m_color {0u};
};
static_assert(sizeof(CCoMenuItem) == 44, "colour items are 44-byte units");

using CCoMenuItemTable = CDynTable<CCoMenuItem>;

// The natural text order of menu items (CompareItemTexts) over two colour items.
int CompareCoItemTexts(const CCoMenuItem& a, const CCoMenuItem& b);
