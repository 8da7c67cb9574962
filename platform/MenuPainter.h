// How menus look: the layout and drawing of a menu bar strip and of a pull-down, with Cairo into an
// ARGB surface. Texts are set in a sans face found through fontconfig, converted from the system
// encoding; "&" marks of keyboard letters are not shown ("&&" shows one "&"), and what follows a tab
// is the key equivalent, set flush right. Backgrounds are plain fills of the colours below.
#pragma once

#include "platform/NativeMenu.h"
#include "platform/WinGeometry.h"

#include <cstdint>
#include <vector>

class CArgbSurface;

namespace px {

// The system's menu colours, 0xAARRGGBB.
inline constexpr uint32_t kMenuColour = 0xFFF0F0F0u;
inline constexpr uint32_t kMenuTextColour = 0xFF000000u;
inline constexpr uint32_t kMenuHighlightColour = 0xFF316AC5u;
inline constexpr uint32_t kMenuHighlightTextColour = 0xFFFFFFFFu;
inline constexpr uint32_t kMenuGreyTextColour = 0xFF808080u;
// The pull-down's frame and the separators' lines.
inline constexpr uint32_t kMenuEdgeColour = 0xFF808080u;

// The titles' hit rectangles of a menu bar drawn in the strip, one per item, left to right.
std::vector<tagRECT> MenuBarLayout(Menu menu, const tagRECT& strip);
// Draws the bar into the strip of the surface; the item at hot (-1 for none) is highlighted.
void PaintMenuBar(CArgbSurface& surface, const tagRECT& strip, Menu menu, int32_t hot);

// A pull-down's size and its items' rectangles, inside its frame.
struct PopupLayout {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<tagRECT> items;
};
PopupLayout MenuPopupLayout(Menu menu);
// Draws the pull-down laid out so into the surface from its top left; hot as for the bar.
void PaintMenuPopup(CArgbSurface& surface, Menu menu, const PopupLayout& layout, int32_t hot);

// A one-line text (system encoding) as menus set it: its width and its line height in pixels.
void MenuTextExtent(const char* text, int32_t& width, int32_t& height);
// Sets the text in the menus' face from x, its baseline centred in r's height.
void PaintMenuText(CArgbSurface& surface, const char* text, int32_t x, const tagRECT& r, uint32_t colour);

// Gives back what drawing text keeps (Cairo's faces, fontconfig's configuration); the window system
// calls it when video stops. Drawing later sets them up again.
void ReleaseMenuFaces();
// Other text drawing tells that it took faces, so that ReleaseMenuFaces gives them back too.
void NoteTextFacesInUse();

} // namespace px
