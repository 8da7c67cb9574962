// The time palette's selection popups: a click on a type button selects the type, pressing and
// holding lists its objects by name with the selected ones checked; the options popup with the
// meshes, groups and paths submenus; the families popup. Object items carry their index in the
// popup's side table as their command, never an address, and each is checked on use.
#include "application/palettes/TimePalette.h"

#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Selection.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/CoMenu.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuItemTable.h"
#include "application/ui/MenuTracking.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kKeyF5 = 116;
// A press let go before this many ticks have passed counts as a click; a longer one opens the
// popup.
constexpr uint32_t kClickTicks = 10;
constexpr uint32_t kObject = FourCharCode("3dob");
constexpr uint32_t kLight = FourCharCode("lght");
constexpr uint32_t kMesh = FourCharCode("tmsh");
constexpr uint32_t kGroup = FourCharCode("grou");
constexpr uint32_t kPath = FourCharCode("path");
constexpr uint32_t kSeparator = FourCharCode("sepr");
// The camera flags 'scam' clears so that the camera shows in the views.
constexpr uint32_t kCameraHidden = 0x4;
constexpr uint32_t kCameraHidden2 = 0x2;

// One row ties a button's element name to the family and kind it selects. Both codes are needed,
// because a kind can occur under two families: 'sphr' is a sphere under kObject and a radial light
// under kLight. The stones field splits the mesh kind in two and is true for "sel stones" alone.
struct SKindName {
    const char* name;
    uint32_t family;
    uint32_t kind;
    bool stones;
};

// The type buttons, in the order the names are tried. "sel groups" selects the groups.
constexpr SKindName kKindNames[] = {
    {"sel slabs", kObject, FourCharCode("slab"), false},
    {"sel planes", kObject, FourCharCode("plne"), false},
    {"sel terrains", kObject, FourCharCode("hfld"), false},
    {"sel trees", kObject, FourCharCode("tree"), false},
    {"sel stones", kObject, kMesh, true},
    {"sel sym lattices", kObject, FourCharCode("symh"), false},
    {"sel metaballs", kObject, FourCharCode("blob"), false},
    {"sel spheres", kObject, FourCharCode("sphr"), false},
    {"sel tori", kObject, FourCharCode("toru"), false},
    {"sel cylinders", kObject, FourCharCode("cylr"), false},
    {"sel cubes", kObject, FourCharCode("cube"), false},
    {"sel pyramids", kObject, FourCharCode("pyra"), false},
    {"sel cones", kObject, FourCharCode("cone"), false},
    {"sel disks", kObject, FourCharCode("circ"), false},
    {"sel squares", kObject, FourCharCode("sqre"), false},
    {"sel radial lights", kLight, FourCharCode("sphr"), false},
    {"sel spotlights", kLight, FourCharCode("cone"), false},
    {"sel square spotlights", kLight, FourCharCode("pyrm"), false},
    {"sel parallel lights", kLight, FourCharCode("cube"), false},
    {"sel round parallel lights", kLight, FourCharCode("cyln"), false},
    {"sel groups", kObject, kGroup, false},
};

// The buttons of the step-through selector's twenty categories.
constexpr const char* kCategoryButtons[] = {"sel slabs", "sel planes", "sel terrains", "sel trees",
    "sel stones", "sel sym lattices", "sel metaballs", "sel spheres", "sel tori", "sel cylinders",
    "sel cubes", "sel pyramids", "sel cones", "sel disks", "sel squares", "sel radial lights",
    "sel spotlights", "sel round parallel lights", "sel square spotlights", "sel parallel lights"};

bool ShiftHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

// The default tracker: the menu's own tracking, the submenu told by the scrolling menu chosen in.
CTimePalette::FMenuTracker gTracker = nullptr;

// Tells the caller which menu the pick came from as well as its position. For a pick in a submenu,
// TrackAt gives the address of that submenu's scrolling menu as the command, which is compared
// with each entry of submenus; null entries are passed over.
bool TrackInWindow(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector& at, intptr_t window,
    CMenu*& chosen, int32_t& position)
{
    menu.m_cascades = true;
    uintptr_t command = 0;
    bool fromSubmenu = false;
    if (!menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position, fromSubmenu))
        return false;
    chosen = &menu;
    if (fromSubmenu)
        for (uint32_t i = 0; i < count; ++i)
            if (submenus[i] != nullptr
                && command == reinterpret_cast<uintptr_t>(&submenus[i]->ScrollingMenu()))
                chosen = submenus[i];
    // A submenu pick that matches no entry still has chosen at the top menu. It is reported as no
    // pick, since its position would otherwise be read as a position in the wrong menu.
    return !fromSubmenu || chosen != &menu;
}

// The object of a popup item's command: its side-table index + 1, the object checked against the
// document's object table before it is used.
C3dObject* ObjectOfCommand(const std::vector<C3dObject*>& objects, uint32_t command)
{
    CDocWindow* window = CurrentDocWindow();
    // Commands run from 1 to the size of the side table, so with three objects 1 to 3 are
    // accepted, while 0 and 4 give null.
    if (command == 0 || command > objects.size() || window == nullptr)
        return nullptr;
    C3dObject* object = objects[command - 1];
    C3dObjectSpoolTable& table = window->Document().ObjectTable();
    // The table stays held for the whole scan; if it can't be held, the command counts as naming
    // no object.
    const CHolder hold(&table);
    if (!hold.IsHeld())
        return nullptr;
    // Only the pointer's value is compared until a match is found. The object may have been
    // deleted while the popup was open, so IsValid must not be called on it before the table has
    // confirmed it.
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (table.Entries()[i] == object)
            return object->IsValid() ? object : nullptr;
    return nullptr;
}

// A release within the click time: a click rather than a press and hold.
bool ReleasedAsClick()
{
    CAppl* appl = CAppl::Appl();
    const uint32_t start = CTimer::Ticks();
    // Polls the button without yielding. The unsigned difference stays right when the tick counter
    // wraps: from 0xFFFFFFFB to 3 is 8 ticks, still below 10. With no application object the
    // answer is a click at once.
    while (CTimer::Ticks() - start < kClickTicks)
        if (appl == nullptr || appl->ButtonStillDown() == 0)
            return true;
    return false;
}

// Returns 1 when there is no window. With stones set, family and kind are ignored, as SelectStones
// needs neither.
[[nodiscard]] int32_t SelectKind(CDocWindow* window, uint32_t family, uint32_t kind, bool stones)
{
    if (window == nullptr)
        return 1;
    return stones ? window->SelectStones() : window->SelectByKind(family, kind);
}

} // namespace

// Replaces the tracking for all the popups here, as the pointer is shared by every palette. Null
// brings the default tracker back.
void CTimePalette::SetMenuTracker(FMenuTracker tracker)
{
    gTracker = tracker;
}

// Every popup of this palette is tracked through here. True means that chosen is set and position
// is 1 or more, so callers can use both without further tests; positions count from 1, and callers
// subtract 1 before they ask for an item's command.
bool CTimePalette::TrackMenu_(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector& point,
    CMenu*& chosen, int32_t& position)
{
    // Cleared first, so that a tracker that reports a pick without filling these in is treated as
    // no pick.
    chosen = nullptr;
    position = 0;
    const FMenuTracker tracker = gTracker != nullptr ? gTracker : &TrackInWindow;
    return tracker(menu, submenus, count, point, DestWindow(), chosen, position) && chosen != nullptr
        && position > 0;
}

// The callers here put the menu into a unique_ptr, so each load yields a menu of their own to
// delete. They test for null before they use it.
CMenu* CTimePalette::LoadMenu_(int32_t number, int32_t& code)
{
    return LoadPopupMenu(ResEnv(), number, DestWindow(), code);
}

// Lights the named button and returns its former overlay, which the caller must set again when its
// popup is done. A missing or invalid element is not lit and gives 0.
float CTimePalette::LightElement_(CElement* container, const char* name, CElement*& element)
{
    element = name != nullptr && container != nullptr ? FindChildElement(container, name) : nullptr;
    if (element == nullptr || !element->IsValid())
        return 0;
    const float former = Overlay(element);
    SetOverlay(element, 1, true);
    return former;
}

// Shift counts if it was down at the press or is down now. A selected object with Shift is only
// removed; without Shift it is removed and added again with Add's second argument true. An
// unselected object is added, with that argument true only without Shift. The results of Remove
// and Add are dropped, so the return value is kErrNone in every case.
int32_t ToggleObjectSelection(C3dObject* object, bool shiftAtPress)
{
    CDocWindow* window = CurrentDocWindow();
    if (window == nullptr || object == nullptr)
        return kErrNone;
    const bool shift = shiftAtPress || ShiftHeld();
    CSelection& selection = window->Document().Selection();
    if (object->IsSelected()) {
        static_cast<void>(selection.Remove(object));
        if (!shift)
            static_cast<void>(selection.Add(object, true));
    } else {
        static_cast<void>(selection.Add(object, !shift));
    }
    window->SetChanged(CDocWindow::kRedoScene);
    CAppl* appl = CAppl::Appl();
    // The notice about changed objects goes out at once only if the window has live notices on or
    // F5 is held down.
    if ((window->Flags() & CDocWindow::kFlagLiveNotices) != 0
        || (appl != nullptr && appl->IsKeyDown(kKeyF5) != 0))
        window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    return kErrNone;
}

// Takes a position counted from 0. A null menu gives 0, which ObjectOfCommand reads as no object.
uint32_t MenuItemCommand(CMenu* menu, uint32_t position)
{
    return menu != nullptr ? menu->ItemCommand(position) : 0;
}

// The name must not be null, since strcmp reads it. A name that is not in the table does nothing
// and still returns kErrNone.
int32_t CTimePalette::HandleSelectByType(const C2iVector& point, const char* name)
{
    for (const SKindName& k : kKindNames)
        if (std::strcmp(name, k.name) == 0) {
            const int32_t code = ShowKindMenu(point, k.family, k.kind, name, k.stones);
            // Code 1 (nothing to select, or no window) and a cancelled popup are normal outcomes
            // of a press, so the caller sees them as success.
            return code == 1 || code == kErrCancelled ? kErrNone : code;
        }
    return kErrNone;
}

// Lights the button, fills the popup and lets TrackKindMenu tell a click from a hold. The overlay
// is restored at the one exit, so a new early return after the lighting would leave the button
// lit.
int32_t CTimePalette::ShowKindMenu(
    const C2iVector& point, uint32_t family, uint32_t kind, const char* name, bool stones)
{
    CElement* element = nullptr;
    const float former = LightElement_(m_pSelectionContainer, name, element);
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kKindMenu, code));
    std::vector<C3dObject*> objects;
    if (!menu) {
        // Without the popup there is nothing to hold for, so the press selects the whole kind as a
        // click would.
        code = SelectKind(Window_(), family, kind, stones);
    } else {
        code = FillKindMenu(menu.get(), objects, family, kind, {.separator = true, .stones = stones});
        // Code 1 means there are no objects to list. Tracking goes on regardless, because a click
        // must still reach the selection below. A memory failure skips both.
        if (code == kErrNone || code == 1) {
            code = TrackKindMenu(menu.get(), objects, family, kind, point, stones);
            // From TrackKindMenu, 1 means a click, so the whole kind is selected and that result
            // replaces the code. kErrNone means that a pick was already carried out, and selecting
            // here as well would undo a pick of a single object.
            if (code != kErrNone && code != kErrCancelled)
                if (const int32_t selected = SelectKind(Window_(), family, kind, stones); code == 1)
                    code = selected;
        }
    }
    CAppl* appl = CAppl::Appl();
    // Waits for the button to come up, so the element stays lit for as long as it is pressed.
    while (appl != nullptr && appl->ButtonStillDown() != 0) { }
    if (element != nullptr)
        SetOverlay(element, former, true);
    return code;
}

// Collects the matching visible objects, sorts them by name and appends them, keeping objects in
// step with the menu: the item with command n stands for objects[n - 1]. Returns 1 when there is
// nothing to list and kErrMemory when the table can't be held or an item can't be added; in the
// latter case the menu may be partly filled.
int32_t CTimePalette::FillKindMenu(
    CMenu* menu, std::vector<C3dObject*>& objects, uint32_t family, uint32_t kind, const SKindMenuFill& fill)
{
    const bool separator = fill.separator;
    const bool stones = fill.stones;
    // Emptied before any return, so that a failed fill leaves no objects of an earlier one to be
    // picked.
    objects.clear();
    CDocWindow* window = Window_();
    if (menu == nullptr || window == nullptr)
        return 1;
    struct SEntry {
        CMenuItem item;
        C3dObject* object;
    };
    std::vector<SEntry> entries;
    {
        C3dObjectSpoolTable& table = window->Document().ObjectTable();
        // The hold lasts only to the end of this block; sorting and menu building run after it is
        // released.
        const CHolder hold(&table);
        if (!hold.IsHeld())
            return kErrMemory;
        // The limit is applied in table order, before the sort. In a larger document the objects
        // left out are the later ones in the table, not the last by name.
        for (uint32_t i = 0; i < table.Count() && entries.size() < kKindMenuObjects; ++i) {
            C3dObject* object = TableObjectAt(table, i);
            if (object == nullptr || !object->IsVisible() || object->FamilyTag() != family
                || object->ClassTag() != kind)
                continue;
            // Marked meshes are listed only for stones and unmarked ones only without it, so no
            // mesh appears in both lists.
            if (kind == kMesh && ((object->Flags2() & C3dObject::kMarkedMesh) != 0) != stones)
                continue;
            // The item's text is the object's name, so an object without one is named before its
            // item is made.
            if (object->Name()[0] == 0)
                static_cast<void>(window->NameNewObject(object));
            entries.push_back({CMenuItem(object->Name(), 0, CMenuItem::kItemCheckable, 0), object});
        }
    }
    if (entries.empty())
        return 1;
    // Must come before the commands are given out, because they follow the sorted order. Objects
    // with equal names keep their table order.
    std::stable_sort(entries.begin(), entries.end(),
        [](const SEntry& a, const SEntry& b) { return CompareItemTexts(&a.item, &b.item) < 0; });
    // Callers rely on this layout: the loaded menu's own item at position 1, the separator at 2,
    // objects from 3 on.
    if (separator && !menu->AppendItem(CMenuItem("", kSeparator, CMenuItem::kItemSeparator, 0)))
        return kErrMemory;
    menu->m_menuFlags |= CMenu::kMenuMultiCheck;
    for (SEntry& entry : entries) {
        objects.push_back(entry.object);
        // The size after the push is the index plus 1. Sorted names Ash and Birch get commands 1
        // and 2, and 0 stays free to mean no object.
        entry.item.m_command = uint32_t(objects.size());
        if (!menu->AppendItem(entry.item))
            return kErrMemory;
        // Count() right after the append is the new item's position counted from 1, which is what
        // CheckItem is given.
        if (entry.object->IsValid())
            menu->CheckItem(
                int32_t(menu->Count()), entry.object->IsSelected(), CMenu::EMarks::kNativeAndScrolling);
    }
    return kErrNone;
}

// Returns 1 for a click, leaving the selection to ShowKindMenu, kErrNone for a pick carried out
// here, and kErrCancelled for anything else.
int32_t CTimePalette::TrackKindMenu(CMenu* menu, const std::vector<C3dObject*>& objects, uint32_t family,
    uint32_t kind, const C2iVector& point, bool stones)
{
    // Read before the click wait and the tracking, since the user may let go of Shift while the
    // popup is open.
    const bool shift = ShiftHeld();
    if (ReleasedAsClick())
        return 1;
    // At most the loaded item is present, so there is no object to choose from and a hold ends
    // without a popup.
    if (menu == nullptr || menu->Count() <= 1)
        return kErrCancelled;
    CMenu* chosen = nullptr;
    int32_t position = 0;
    // Position 2 is the separator.
    if (!TrackMenu_(*menu, nullptr, 0, point, chosen, position) || position == 2)
        return kErrCancelled;
    const uint32_t command = MenuItemCommand(menu, uint32_t(position - 1));
    if (position == 1) {
        if (command != FourCharCode("allt"))
            return kErrCancelled;
        // The result is dropped on purpose of the return below: passing on a 1 would look like a
        // click and make ShowKindMenu select the kind a second time.
        static_cast<void>(SelectKind(Window_(), family, kind, stones));
        return kErrNone;
    }
    C3dObject* object = ObjectOfCommand(objects, command);
    // The object went away while the popup was open, or the command names none; either way the
    // selection is left alone.
    if (object == nullptr)
        return kErrCancelled;
    static_cast<void>(ToggleObjectSelection(object, shift));
    ToFront();
    return kErrNone;
}

// The index counts in the order of kCategoryButtons, which differs from kKindNames towards the
// end: 17 is "sel round parallel lights" here but the square spotlights there. An index outside
// the list is ignored.
int32_t CTimePalette::FlashCategoryButton(int32_t index)
{
    if (index < 0 || index >= int32_t(std::size(kCategoryButtons)))
        return kErrNone;
    CElement* element = nullptr;
    const float former = LightElement_(m_pSelectionContainer, kCategoryButtons[index], element);
    if (element == nullptr)
        return kErrNone;
    CTimer wait;
    // Blocks for ten ticks; without the wait the overlay would be restored before the flash could
    // be seen.
    wait.DelayTicks(10);
    SetOverlay(element, former, true);
    return kErrNone;
}

// Builds the main popup with three object submenus, tracks them as one, then acts on the menu that
// was chosen in. A cancelled popup returns kErrNone.
int32_t CTimePalette::ShowSelectionOptionsMenu(const C2iVector& point)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return 1;
    const float former = Overlay(m_pSelPalOptions);
    SetOverlay(m_pSelPalOptions, 1, true);
    const bool shift = ShiftHeld();
    struct SSub {
        int32_t resource;
        uint32_t holder;
        uint32_t kind;
        std::unique_ptr<CMenu> menu;
        std::vector<C3dObject*> objects;
    };
    // Declared before the main menu so that it is destroyed after it: the main menu refers to the
    // submenus' scrolling menus once they are attached.
    SSub subs[] = {{kMeshesMenu, FourCharCode("sply"), kMesh, nullptr, {}},
        {kGroupsMenu, FourCharCode("sgrp"), kGroup, nullptr, {}},
        {kPathsMenu, FourCharCode("spth"), kPath, nullptr, {}}};
    // Every road out restores the button; the menus delete themselves.
    const auto finish = [&](int32_t result) {
        SetOverlay(m_pSelPalOptions, former, true);
        return result;
    };
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kSelectionOptionsMenu, code));
    if (!menu)
        return finish(code);
    menu->m_menuFlags |= CMenu::kMenuMultiCheck;
    for (SSub& sub : subs) {
        sub.menu.reset(LoadMenu_(sub.resource, code));
        // One submenu that fails to load gives up the whole popup, with the code that the load
        // set.
        if (!sub.menu)
            return finish(code);
        // A kind with no objects, or a failed fill, disables its item and leaves the submenu
        // unattached.
        if (FillKindMenu(sub.menu.get(), sub.objects, kObject, sub.kind, {.separator = true}) != kErrNone)
            menu->EnableItem(sub.holder, false);
        else
            menu->ScrollingMenu().AttachSubmenu(menu->ItemPosition(sub.holder), &sub.menu->ScrollingMenu());
    }
    C3dCamera* camera = MainCamera_();
    const bool throughCamera = ThroughMainCamera_();
    if (throughCamera)
        menu->EnableItem(FourCharCode("scam"), false);
    if (m_bObjectStepping != 0)
        menu->CheckItem(menu->ItemPosition(FourCharCode("avcr")), true, CMenu::EMarks::kNativeAndScrolling);
    CMenu* const submenus[] = {subs[0].menu.get(), subs[1].menu.get(), subs[2].menu.get()};
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!TrackMenu_(*menu, submenus, 3, point, chosen, position))
        return finish(kErrNone);
    for (SSub& sub : subs) {
        if (chosen != sub.menu.get())
            continue;
        // The same layout as in the kind popup: position 1 selects the whole kind, 2 is the
        // separator and does nothing, and an item at 3 or later names an object through this
        // submenu's own side table.
        if (position == 1)
            return finish(window->SelectByKind(kObject, sub.kind));
        if (position >= 3)
            if (C3dObject* object
                = ObjectOfCommand(sub.objects, MenuItemCommand(chosen, uint32_t(position - 1))))
                return finish(ToggleObjectSelection(object, shift));
        return finish(kErrNone);
    }
    // Reached only when the pick was in the main menu, as each submenu case above returns.
    const uint32_t command = MenuItemCommand(menu.get(), uint32_t(position - 1));
    if (command == FourCharCode("avcr")) {
        m_bObjectStepping = m_bObjectStepping != 0 ? 0 : 1;
        return finish(kErrNone);
    }
    if (command == FourCharCode("sall"))
        return finish(window->SelectAll());
    // Repeats the conditions under which the item was left enabled, and covers a document with no
    // main camera.
    if (command == FourCharCode("scam") && camera != nullptr && !throughCamera) {
        camera->SetShown(true);
        camera->SetFlags3(CSelection::kCameraDisplayFlag, true);
        camera->SetFlags(kCameraHidden, false);
        camera->SetFlags2(kCameraHidden2, false);
        return finish(ToggleObjectSelection(camera, shift));
    }
    if (command == FourCharCode("sinv"))
        return finish(window->InvertSelection());
    if (command == FourCharCode("snon"))
        return finish(window->DeselectAll());
    if (command == FourCharCode("sweb"))
        return finish(window->SelectWithText());
    return finish(kErrNone);
}

// Rebuilds the families popup at each use, so it follows the document. A failed or empty build
// shows no popup and still returns kErrNone; 1 is returned only if the window is gone after a
// pick.
int32_t CTimePalette::ShowFamiliesMenu(const C2iVector& point)
{
    const float former = Overlay(m_pSelFamilies);
    SetOverlay(m_pSelFamilies, 1, true);
    int32_t result = kErrNone;
    if (BuildFamilyMenu() == kErrNone && m_pFamilyMenu != nullptr && m_pFamilyMenu->Count() > 0) {
        CMenu* chosen = nullptr;
        int32_t position = 0;
        if (TrackMenu_(*m_pFamilyMenu, nullptr, 0, point, chosen, position)) {
            CDocWindow* window = Window_();
            if (window == nullptr)
                result = 1;
            else
                static_cast<void>(
                    window->SelectByFamily(int32_t(MenuItemCommand(m_pFamilyMenu, uint32_t(position - 1)))));
        }
    }
    SetOverlay(m_pSelFamilies, former, true);
    ToFront();
    return result;
}

// Adds one item for each family that some object uses, with the name from the family table and the
// colour of the first object found in it. An empty document gives an empty menu and kErrNone, so
// the caller checks the count.
int32_t CTimePalette::BuildFamilyMenu()
{
    CDocWindow* window = Window_();
    if (m_pFamilyMenu == nullptr || window == nullptr)
        return 1;
    CAppl* appl = CAppl::Appl();
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    bool seen[CFamilyTable::kFamilies] = {};
    std::vector<CCoMenuItem> items;
    {
        C3dObjectSpoolTable& table = window->Document().ObjectTable();
        const CHolder hold(&table);
        if (!hold.IsHeld())
            return kErrMemory;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            C3dObject* object = TableObjectAt(table, i);
            if (object == nullptr)
                continue;
            int32_t n = object->Family();
            // A number outside the table is counted as family 0, for example -1, which keeps the
            // index into seen within bounds.
            if (n < 0 || uint32_t(n) >= CFamilyTable::kFamilies)
                n = 0;
            if (seen[n])
                continue;
            seen[n] = true;
            items.emplace_back(
                CFamilyTable::Current().Name(n), uint32_t(n), 0, 0, CImVector(object->FamilyColor()));
        }
    }
    // Items stand in the order their families first occur in the object table; holding Control
    // sorts them by name instead.
    if (control)
        std::stable_sort(items.begin(), items.end(),
            [](const CCoMenuItem& a, const CCoMenuItem& b) { return CompareCoItemTexts(a, b) < 0; });
    // The menu is a member that outlives the popup, so the items of the last showing have to go
    // first.
    m_pFamilyMenu->RemoveAllItems();
    for (const CCoMenuItem& item : items)
        if (!m_pFamilyMenu->AppendItem(item))
            return kErrMemory;
    return kErrNone;
}
