// A menu whose entries carry colours: each shows a swatch of its colour, the text's height square,
// before its text. Items are appended one after the other; each takes its colour along as the
// current colour, which the views of the next insertion use. Main thread only.
#pragma once

#include "application/ui/CoMenuItem.h"
#include "application/ui/Menu.h"

#include <memory>

class CArgbSurface;

class CCoMenu : public CMenu {
public:
    explicit CCoMenu(const CMenuCreation& creation);
    CCoMenu(const CMenuCreation& creation, const CMenuParms& parms);
    ~CCoMenu() override;

    // The item's colour becomes the current colour; its text (at most 31 characters), key, flags and
    // command are appended as a menu item.
    bool AppendItem(const CCoMenuItem& item);
    // The native entry is the item's bitmap; a scrolling-only menu's entry shows the swatch in its
    // check box. False, with nothing shown, when the bitmap cannot be made.
    bool InsertItem(
        const CMenuItem& item, uint32_t nativeFlags, uint32_t position0, const char* text) override;
    // The swatch of the colour, then the text, on the menu colour: (w + h) by h for a text w wide and
    // h high. 9 when the bitmap cannot be made.
    [[nodiscard]] static int32_t MakeItemBitmap(
        std::unique_ptr<CArgbSurface>& bitmap, CImVector color, const char* text);

    CImVector CurrentColor() const { return m_currentColor; }

private:
    CImVector m_currentColor {0u};
};
