/*
 * Builds menu entries as bitmaps that show a colour swatch followed by the text. AppendItem keeps
 * the item's colour in m_currentColor and hands the base class a plain CMenuItem; InsertItem,
 * which receives only such a plain item, draws with the colour kept there. The colour therefore
 * has to be set before the insertion that uses it.
 */
#include "application/ui/CoMenu.h"

#include "framework/foundation/ResultCodes.h"
#include "platform/ArgbSurface.h"
#include "platform/MenuPainter.h"
#include "platform/NativeMenu.h"

namespace {

// Past the end: native insertions append.
constexpr uint32_t kAtEnd = 0xFFFFFFFFu;

} // namespace

CCoMenu::CCoMenu(const CMenuCreation& creation)
    : CMenu(creation)
{
}

CCoMenu::CCoMenu(const CMenuCreation& creation, const CMenuParms& parms)
    : CMenu(creation, parms)
{
}

CCoMenu::~CCoMenu() = default;

bool CCoMenu::AppendItem(const CCoMenuItem& item)
{
    m_currentColor = item.Color();
    return CMenu::AppendItem(CMenuItem(item.Text(), item.m_command, item.m_flags, item.m_key));
}

int32_t CCoMenu::MakeItemBitmap(std::unique_ptr<CArgbSurface>& bitmap, CImVector color, const char* text)
{
    bitmap.reset();
    int32_t w = 0;
    int32_t h = 0;
    px::MenuTextExtent(text, w, h);
    if (h <= 0)
        return kErrMemory;
    // A text 50 wide and 16 high gives a 66 by 16 bitmap: the swatch fills columns 0 to 15 and the
    // text starts at column 16.
    std::unique_ptr<CArgbSurface> made(CArgbSurface::Create(w + h, h));
    if (!made)
        return kErrMemory;
    made->Fill(tagRECT {0, 0, w + h, h}, px::kMenuColour);
    made->Fill(tagRECT {0, 0, h, h}, 0xFF000000u | (color.Get() & 0x00FFFFFFu));
    // The text follows the swatch, so that the entry reads as well as it shows its colour.
    px::PaintMenuText(*made, text, h, tagRECT {0, 0, w + h, h}, px::kMenuTextColour);
    bitmap = std::move(made);
    return kErrNone;
}

bool CCoMenu::InsertItem(const CMenuItem& item, uint32_t nativeFlags, uint32_t position0, const char* text)
{
    std::unique_ptr<CArgbSurface> bitmap;
    if (MakeItemBitmap(bitmap, m_currentColor, text) != kErrNone)
        return false;
    // The zero-based position plus one is the number of both the native and the scrolling entry.
    px::InsertMenu(NativeMenu(), kAtEnd, nativeFlags | px::kMfBitmap, position0 + 1, *bitmap);
    if (m_menuFlags & kMenuScrollingOnly) {
        const bool separator = (item.m_flags & CMenuItem::kItemSeparator) != 0;
        const uint32_t swatch = m_currentColor.Get() & 0x00FFFFFFu;
        ScrollingMenu().AddEntry(int32_t(position0 + 1), separator ? nullptr : text,
            {.disabled = (item.m_flags & CMenuItem::kItemDisabled) != 0, .colour = &swatch});
    }
    return true;
}
