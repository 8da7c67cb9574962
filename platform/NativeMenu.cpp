/*
 * Keeps menus as records in a table looked up by handle, with links in both directions: an item
 * names its submenu and the submenu names its parent, a window names its menu and the menu names
 * its window. Changes by command or position go through Locate to find the menu that really holds
 * the item, and new items are checked and built by MakeItem before anything is stored. Changed
 * then redraws the bar and informs menu tracking. Code that cuts one side of a link must cut the
 * other too, since many lookups use Find's result without testing it.
 */
#include "platform/NativeMenu.h"

#include "platform/ArgbSurface.h"
#include "platform/MenuBar.h"

#include <algorithm>
#include <map>
#include <vector>

namespace px {
namespace {

// A menu has a parent or a window or neither, not both: MakeItem refuses a submenu that is set on
// a window, and SetMenu refuses a menu that has a parent.
struct MenuRec {
    bool popup = false;
    std::vector<MenuItem> items;
    // The menu whose pop-up item holds this one, or the window it is set on.
    Menu parent = kNoMenu;
    Window window = kNoWindow;
};

// Map nodes stay in place, so a MenuRec pointer survives the making of other menus; a reference
// into its items does not survive insertion or removal there. Handles are counted upwards and not
// reused, so that a stale one finds nothing instead of a newer menu.
struct MenuState {
    std::map<Menu, MenuRec> menus;
    std::map<Window, Menu> windows;
    Menu next = 0x1000;
};

MenuState& M()
{
    static MenuState state;
    return state;
}

MenuRec* Find(Menu menu)
{
    auto it = M().menus.find(menu);
    return it == M().menus.end() ? nullptr : &it->second;
}

Menu Make(bool popup)
{
    MenuState& m = M();
    try {
        const Menu handle = m.next++;
        m.menus[handle].popup = popup;
        return handle;
    } catch (const std::bad_alloc&) {
        return kNoMenu;
    }
}

// The menu and position of the item, by position or by command identifier (depth first through
// the submenus, as the original platform searches); false when there is none.
bool Locate(Menu menu, uint32_t item, uint32_t flags, Menu& owner, size_t& position)
{
    MenuRec* rec = Find(menu);
    if (!rec)
        return false;
    // A position counts only in the menu itself; submenus are not searched.
    if (flags & kMfByPosition) {
        if (item >= rec->items.size())
            return false;
        owner = menu;
        position = item;
        return true;
    }
    // If a bar's first item opens a pull-down with identifiers 10 and 11, looking for 11 from the
    // bar gives that pull-down as owner and position 1. A pop-up item does not match by identifier
    // itself, so it can be reached only by position. Separators are passed over even if their
    // identifier fits.
    for (size_t i = 0; i < rec->items.size(); ++i) {
        const MenuItem& it = rec->items[i];
        if (it.submenu != kNoMenu) {
            if (Locate(it.submenu, item, flags, owner, position))
                return true;
        } else if (it.id == item && !(it.flags & kMfSeparator)) {
            owner = menu;
            position = i;
            return true;
        }
    }
    return false;
}

// Whether candidate is menu or one of its ancestors.
bool IsSelfOrAncestor(Menu candidate, Menu menu)
{
    // The walk ends because menus form a tree, and MakeItem uses this very test to keep it one.
    for (Menu m = menu; m != kNoMenu;) {
        if (m == candidate)
            return true;
        const MenuRec* rec = Find(m);
        m = rec ? rec->parent : kNoMenu;
    }
    return false;
}

// The new item from the caller's words; false when a submenu cannot be taken.
bool MakeItem(Menu menu, uint32_t flags, uintptr_t id, const char* text, const CArgbSurface* bitmap,
    Menu keep, MenuItem& item)
{
    // Only kind and state are stored; bits that merely say how the item was named, such as
    // kMfByPosition, are dropped.
    item.flags = flags & (kMfGrayed | kMfDisabled | kMfChecked | kMfPopup | kMfSeparator | kMfBitmap);
    if (item.flags & kMfPopup) {
        const auto sub = Menu(id);
        const MenuRec* rec = Find(sub);
        // The submenu must exist and be free, except that Modify may keep the one its item already
        // holds. Taking the menu itself or an ancestor would close a ring, and Locate and Erase
        // would then recurse without end.
        if (!rec || (sub != keep && (rec->parent != kNoMenu || rec->window != kNoWindow))
            || IsSelfOrAncestor(sub, menu))
            return false;
        item.submenu = sub;
        item.flags &= ~(kMfSeparator | kMfBitmap);
    } else {
        item.id = uint32_t(id);
    }
    // A separator keeps its identifier but gets neither text nor bitmap.
    if (item.flags & kMfSeparator) {
        item.flags &= ~kMfBitmap;
        return true;
    }
    if (bitmap) {
        // The item gets its own pixels, so the caller may change or free its bitmap afterwards.
        // Copies of the item handed out later share this one.
        CArgbSurface* copy = CArgbSurface::Create(bitmap->Width(), bitmap->Height());
        if (!copy)
            return false;
        copy->CopyFrom(*bitmap, tagRECT {0, 0, bitmap->Width(), bitmap->Height()}, 0, 0);
        item.bitmap.reset(copy);
        item.flags |= kMfBitmap;
    } else {
        // Without a bitmap the flag is cleared, so a stored kMfBitmap means that there is one.
        item.flags &= ~kMfBitmap;
        item.text = text ? text : "";
    }
    return true;
}

// Called only once the item is stored, so that a failed insertion leaves the submenu free.
// MakeItem has already made sure that the submenu exists.
void Adopt(Menu parent, const MenuItem& item)
{
    if (item.submenu != kNoMenu)
        Find(item.submenu)->parent = parent;
}

// Shows a change of a window's menu bar, or of a pull-down that is open.
void Changed(Menu menu)
{
    // Only the menu set directly on a window shows in its strip, so a change inside a submenu
    // redraws no bar.
    if (const Window window = MenuWindow(menu); window != kNoWindow)
        DrawMenuBar(window);
    MenuTrackChanged(menu);
}

bool Insert(
    Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text, const CArgbSurface* bitmap)
{
    MenuRec* rec = Find(menu);
    if (!rec)
        return false;
    // With kNoItemID these defaults stand and the item is appended. A position past the end is
    // lowered to the count, so 9 in a menu of three items becomes 3. By command, Locate may move
    // owner to a submenu.
    Menu owner = menu;
    size_t position = rec->items.size();
    if (flags & kMfByPosition)
        position = std::min<size_t>(item, rec->items.size());
    else if (item != kNoItemID && !Locate(menu, item, flags, owner, position))
        return false;
    MenuItem made;
    // Passing kNoMenu as keep means that a submenu already held anywhere is refused.
    if (!MakeItem(owner, flags, id, text, bitmap, kNoMenu, made))
        return false;
    try {
        MenuRec* target = Find(owner);
        target->items.insert(target->items.begin() + ptrdiff_t(position), made);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Adopt(owner, made);
    Changed(owner);
    return true;
}

bool Modify(
    Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text, const CArgbSurface* bitmap)
{
    Menu owner = kNoMenu;
    size_t position = 0;
    if (!Locate(menu, item, flags, owner, position))
        return false;
    MenuItem& old = Find(owner)->items[position];
    // Copied now because old refers to the slot that is overwritten below.
    const Menu previous = old.submenu;
    MenuItem made;
    // Built completely before the old item is touched, so a refusal leaves the menu as it was.
    // Grey and check states come from flags alone; those of the old item are not carried over.
    if (!MakeItem(owner, flags, id, text, bitmap, previous, made))
        return false;
    Find(owner)->items[position] = made;
    Adopt(owner, made);
    if (previous != kNoMenu && previous != made.submenu) {
        // Its item is already gone, so the submenu is made a root first; DestroyMenu then erases
        // it without looking for an item in the parent.
        Find(previous)->parent = kNoMenu;
        DestroyMenu(previous);
    }
    Changed(owner);
    return true;
}

// Forgets the menu and what it owns, depth first.
void Erase(Menu menu)
{
    // Also ends the recursion: an item without a submenu passes kNoMenu, which is not in the
    // table. Links from a parent or window are not cut here, so callers do that first.
    MenuRec* rec = Find(menu);
    if (!rec)
        return;
    // Tracking is told while the record can still be found.
    MenuTrackMenuGone(menu);
    const std::vector<MenuItem> items = std::move(rec->items);
    for (const MenuItem& item : items)
        Erase(item.submenu);
    M().menus.erase(menu);
}

} // namespace

Menu CreateMenu()
{
    return Make(false);
}

Menu CreatePopupMenu()
{
    return Make(true);
}

bool DestroyMenu(Menu menu)
{
    MenuRec* rec = Find(menu);
    if (!rec)
        return false;
    if (rec->parent != kNoMenu) {
        auto& siblings = Find(rec->parent)->items;
        // Copied because Erase frees the record, and the handle is needed for Changed afterwards.
        const Menu parent = rec->parent;
        std::erase_if(siblings, [menu](const MenuItem& item) { return item.submenu == menu; });
        Erase(menu);
        Changed(parent);
        return true;
    }
    const Window window = rec->window;
    // The window's entry goes first, so that GetMenu cannot return a handle whose record is gone.
    if (window != kNoWindow)
        M().windows.erase(window);
    Erase(menu);
    return true;
}

bool IsMenu(Menu menu)
{
    return Find(menu) != nullptr;
}

int32_t MenuCount()
{
    return int32_t(M().menus.size());
}

bool AppendMenu(Menu menu, uint32_t flags, uintptr_t id, const char* text)
{
    // Clearing kMfByPosition makes Insert read kNoItemID as a request to append.
    return Insert(menu, kNoItemID, flags & ~kMfByPosition, id, text, nullptr);
}

bool AppendMenu(Menu menu, uint32_t flags, uintptr_t id, const CArgbSurface& bitmap)
{
    return Insert(menu, kNoItemID, flags & ~kMfByPosition, id, nullptr, &bitmap);
}

bool InsertMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text)
{
    return Insert(menu, item, flags, id, text, nullptr);
}

bool InsertMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const CArgbSurface& bitmap)
{
    return Insert(menu, item, flags, id, nullptr, &bitmap);
}

bool ModifyMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text)
{
    return Modify(menu, item, flags, id, text, nullptr);
}

bool ModifyMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t id, const CArgbSurface& bitmap)
{
    return Modify(menu, item, flags, id, nullptr, &bitmap);
}

int32_t EnableMenuItem(Menu menu, uint32_t item, uint32_t flags)
{
    Menu owner = kNoMenu;
    size_t position = 0;
    if (!Locate(menu, item, flags, owner, position))
        return -1;
    MenuItem& it = Find(owner)->items[position];
    const int32_t previous = int32_t(it.flags & (kMfGrayed | kMfDisabled));
    // Both bits are replaced together and the others kept: a greyed, checked item (0x0009) given
    // kMfEnabled becomes 0x0008, and 1 is returned.
    it.flags = (it.flags & ~(kMfGrayed | kMfDisabled)) | (flags & (kMfGrayed | kMfDisabled));
    Changed(owner);
    return previous;
}

int32_t CheckMenuItem(Menu menu, uint32_t item, uint32_t flags)
{
    Menu owner = kNoMenu;
    size_t position = 0;
    if (!Locate(menu, item, flags, owner, position))
        return -1;
    MenuItem& it = Find(owner)->items[position];
    const int32_t previous = int32_t(it.flags & kMfChecked);
    it.flags = (it.flags & ~kMfChecked) | (flags & kMfChecked);
    Changed(owner);
    return previous;
}

bool RemoveMenu(Menu menu, uint32_t item, uint32_t flags)
{
    Menu owner = kNoMenu;
    size_t position = 0;
    if (!Locate(menu, item, flags, owner, position))
        return false;
    auto& items = Find(owner)->items;
    // Read before the erase. Clearing the parent below frees the submenu to be inserted elsewhere
    // or set on a window.
    const Menu submenu = items[position].submenu;
    items.erase(items.begin() + ptrdiff_t(position));
    if (submenu != kNoMenu)
        Find(submenu)->parent = kNoMenu;
    Changed(owner);
    return true;
}

int32_t GetMenuItemCount(Menu menu)
{
    const MenuRec* rec = Find(menu);
    return rec ? int32_t(rec->items.size()) : -1;
}

Menu GetSubMenu(Menu menu, int32_t position)
{
    MenuItem item;
    return GetMenuItem(menu, position, item) ? item.submenu : kNoMenu;
}

uint32_t GetMenuItemID(Menu menu, int32_t position)
{
    MenuItem item;
    if (!GetMenuItem(menu, position, item) || item.submenu != kNoMenu)
        return kNoItemID;
    return item.id;
}

int32_t GetMenuState(Menu menu, uint32_t item, uint32_t flags)
{
    Menu owner = kNoMenu;
    size_t position = 0;
    if (!Locate(menu, item, flags, owner, position))
        return -1;
    const MenuItem& it = Find(owner)->items[position];
    // A greyed pop-up item with three items beneath it answers (3 << 8) | 0x11 = 0x311.
    if (it.submenu != kNoMenu)
        return int32_t((uint32_t(GetMenuItemCount(it.submenu)) << 8) | (it.flags & 0xFF));
    return int32_t(it.flags);
}

bool GetMenuString(Menu menu, uint32_t item, uint32_t flags, std::string& text)
{
    Menu owner = kNoMenu;
    size_t position = 0;
    text.clear();
    if (!Locate(menu, item, flags, owner, position))
        return false;
    // The text as stored, with its "&" marks and any tab and key equivalent.
    text = Find(owner)->items[position].text;
    return true;
}

bool GetMenuItem(Menu menu, int32_t position, MenuItem& item)
{
    const MenuRec* rec = Find(menu);
    // Painting and layout loops count up until this fails. On failure the caller's item is left as
    // it was.
    if (!rec || position < 0 || size_t(position) >= rec->items.size())
        return false;
    item = rec->items[size_t(position)];
    return true;
}

Menu GetMenu(Window window)
{
    const auto it = M().windows.find(window);
    return it == M().windows.end() ? kNoMenu : it->second;
}

bool SetMenu(Window window, Menu menu)
{
    if (!IsWin(window))
        return false;
    // Null for kNoMenu, which is accepted; rec is used only after that case has returned.
    MenuRec* rec = Find(menu);
    if (menu != kNoMenu
        && (!rec || rec->parent != kNoMenu || (rec->window != kNoWindow && rec->window != window)))
        return false;
    MenuTrackWindowGone(window);
    // The former menu is only detached, not destroyed, and from then on belongs to the caller.
    if (const Menu old = GetMenu(window); old != kNoMenu) {
        Find(old)->window = kNoWindow;
        M().windows.erase(window);
    }
    if (menu == kNoMenu)
        return true;
    try {
        M().windows[window] = menu;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only after the map took the entry, so that when memory runs out the menu does not claim
    // a window that does not know it.
    rec->window = window;
    DrawMenuBar(window);
    return true;
}

bool DrawMenuBar(Window window)
{
    const Menu menu = GetMenu(window);
    if (menu == kNoMenu)
        return false;
    PaintWindowMenuBar(window);
    return true;
}

Window MenuWindow(Menu menu)
{
    // Answers only for the menu set on the window itself; a submenu of it gives kNoWindow.
    const MenuRec* rec = Find(menu);
    return rec ? rec->window : kNoWindow;
}

void WindowMenuGone(Window window)
{
    MenuTrackWindowGone(window);
    const Menu menu = GetMenu(window);
    if (menu == kNoMenu)
        return;
    // Both sides of the link are cut before DestroyMenu, which then has only the menu and its
    // submenus to erase.
    Find(menu)->window = kNoWindow;
    M().windows.erase(window);
    DestroyMenu(menu);
}

} // namespace px
