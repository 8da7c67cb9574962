// The window system's menus, drawn and tracked by us: menus named by handles of our own, each a row of
// items (text, pop-up, separator or bitmap) with an identifier and a state as the original platform
// keeps them, in that platform's flag values. A pop-up item owns its submenu, and a window owns the
// menu set on it: destroying either destroys what it owns. A window with a menu shows it as a strip
// under its caption (see MenuBar.h); texts are kept in the system encoding. Main thread only.
#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>
#include <memory>
#include <string>

class CArgbSurface;

namespace px {

// A menu handle; kNoMenu names none. Handles fit in 32 bits, as the menu messages carry them.
using Menu = int32_t;
inline constexpr Menu kNoMenu = 0;

// Item flags: kind, state and how an item is named.
enum : uint32_t {
    kMfString = 0x0000,
    kMfEnabled = 0x0000,
    kMfUnchecked = 0x0000,
    kMfByCommand = 0x0000,
    kMfGrayed = 0x0001,
    kMfDisabled = 0x0002,
    kMfBitmap = 0x0004,
    kMfChecked = 0x0008,
    kMfPopup = 0x0010,
    kMfHilite = 0x0080,
    kMfByPosition = 0x0400,
    kMfSeparator = 0x0800,
    kMfMouseSelect = 0x8000,
};
// The identifier GetMenuItemID answers for a pop-up item or a missing one.
inline constexpr uint32_t kNoItemID = 0xFFFFFFFFu;

// One item as a caller reads it back.
struct MenuItem {
    // kMfPopup, kMfSeparator or kMfBitmap (none for text) with kMfGrayed, kMfDisabled, kMfChecked.
    uint32_t flags = 0;
    // The command identifier (0 for pop-ups and separators).
    uint32_t id = 0;
    Menu submenu = kNoMenu;
    std::string text;
    // The bitmap of a bitmap item: the menu's own copy.
    std::shared_ptr<const CArgbSurface> bitmap;
};

// A menu for a menu bar, and one for a pull-down or submenu; kNoMenu when memory runs out.
Menu CreateMenu();
Menu CreatePopupMenu();
// Destroys the menu and every submenu it owns; a menu that is a pop-up item's submenu leaves that
// item, one set on a window leaves the window. False for an unknown handle.
bool DestroyMenu(Menu menu);
bool IsMenu(Menu menu);
// How many menus exist.
int32_t MenuCount();

// Appends or inserts an item. flags: kMfString (text, the identifier id), kMfPopup (the submenu's
// handle in id), kMfSeparator (no text, id kept) or kMfBitmap (the bitmap overloads), with the state
// flags. Insertion is before the item at the position (kMfByPosition; past the end appends) or before
// the item with the command identifier (searched through the submenus too). A submenu that already
// belongs to a menu or a window, or that would contain its own parent, is refused; false for an
// unknown menu or item.
bool AppendMenu(Menu menu, uint32_t flags, uintptr_t id, const char* text);
bool AppendMenu(Menu menu, uint32_t flags, uintptr_t id, const CArgbSurface& bitmap);
bool InsertMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text);
bool InsertMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const CArgbSurface& bitmap);
// Replaces the item (named as for InsertMenu) with a new one; a submenu it owned that the new item
// does not keep is destroyed.
bool ModifyMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text);
bool ModifyMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const CArgbSurface& bitmap);
// Sets the item's kMfGrayed and kMfDisabled from flags; the previous two bits, or -1 for no item.
int32_t EnableMenuItem(Menu menu, uint32_t item, uint32_t flags);
// Sets or clears the item's check mark (kMfChecked in flags); the previous kMfChecked bit, or -1.
int32_t CheckMenuItem(Menu menu, uint32_t item, uint32_t flags);
// Takes the item (named as for InsertMenu) out; a submenu it held is not destroyed but left to the
// caller. False for no item.
bool RemoveMenu(Menu menu, uint32_t item, uint32_t flags);
// Items of the menu; -1 for an unknown menu.
int32_t GetMenuItemCount(Menu menu);
// The submenu of the pop-up item at the position; kNoMenu for another item.
Menu GetSubMenu(Menu menu, int32_t position);
// The identifier of the item at the position; kNoItemID for a pop-up or a missing item.
uint32_t GetMenuItemID(Menu menu, int32_t position);
// The item's flags (kind and state); -1 for no item. A pop-up item answers its submenu's item count
// in bits 8 to 15 and its flags' low byte beneath.
int32_t GetMenuState(Menu menu, uint32_t item, uint32_t flags);
// The item's text (empty for separators, bitmaps and missing items); false for no item.
bool GetMenuString(Menu menu, uint32_t item, uint32_t flags, std::string& text);
// The item at the position; false for none.
bool GetMenuItem(Menu menu, int32_t position, MenuItem& item);

// The window's menu (kNoMenu without one). SetMenu attaches the menu (kNoMenu takes it off, leaving
// it to the caller) and redraws the strip; a menu on another window or a pop-up's submenu is refused.
Menu GetMenu(Window window);
bool SetMenu(Window window, Menu menu);
// Draws the window's menu strip into its surface now and shows it; false without a menu.
bool DrawMenuBar(Window window);
// The window of a menu set on one; kNoWindow otherwise.
Window MenuWindow(Menu menu);
// The window system calls this when a window goes: its menu is destroyed.
void WindowMenuGone(Window window);

} // namespace px
