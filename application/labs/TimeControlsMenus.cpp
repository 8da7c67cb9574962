// The strip's add-key, delete-key and time-options buttons. A short click hands the keying to the
// lab; holding the button opens a menu of the lab's registered objects and their tracks, so that one
// track, or every track of one object, is keyed or cleared here. The time options set the clock's
// step unit, play mode and time display and open the time editor.
#include "application/labs/TimeControls.h"

#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/labs/TrackMenus.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Both menus of this file run through this pointer: TrackKeyMenu_ hands it the submenus held in
// m_keyMenus, ShowTimeOptions a fixed set of three. It reports the menu chosen from and a position
// counted from 1, while ItemCommand counts from 0, which is why the callers subtract one.
CTimeControls::FMenuTracker gTracker = &TrackMenuAndSubmenus;

// A press released within this many ticks is a short click.
constexpr uint32_t kClickTicks = 10;
// The longest sleep between two looks while the click time runs.
constexpr uint32_t kClickPauseMs = 5;
constexpr int32_t kTopMenu = 112233;
constexpr double kKeyTolerance = 0.0001;
// The time options: the popup and the menus its items carry.
constexpr int32_t kOptionsMenu = 1357;
constexpr int32_t kStepMenu = 229;
constexpr int32_t kPlayModeMenu = 234;
constexpr int32_t kDisplayMenu = 228;

struct SCandidate {
    const CTimeControls::SBaseEntry* entry;
    CMenuItem item;
};

intptr_t LabWindow()
{
    return g_pStripHost != nullptr ? g_pStripHost->DestWindow() : 0;
}

void LabToFront()
{
    if (g_pStripHost != nullptr)
        g_pStripHost->ToFront();
}

void ClearMoviePreview()
{
    if (CDocWindow* window = CurrentDocWindow())
        window->SetMoviePreview(false);
}

bool ShiftHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

bool ButtonHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ButtonStillDown() != 0;
}

// The item of a candidate: the object's name cut to 31 characters.
CMenuItem NameItem(const C3dAnimBase& object)
{
    return CMenuItem(object.Name(), 0, 0, 0);
}

// The item is found by its command, not by a fixed place. Positions count from 1, so a result of 0
// or less means that there is no such item, and the submenu stays unattached.
void AttachToItem(CMenu& menu, uint32_t command, CMenu& submenu)
{
    if (const int32_t at = menu.ItemPosition(command); at > 0)
        menu.ScrollingMenu().AttachSubmenu(at, &submenu.ScrollingMenu());
}

} // namespace

void CTimeControls::SetMenuTracker(FMenuTracker tracker)
{
    // Null brings the default tracker back, so the calls through gTracker need no test.
    gTracker = tracker != nullptr ? tracker : &TrackMenuAndSubmenus;
}

int32_t CTimeControls::AddKeyClick(const C2iVector& point)
{
    return KeyClick_(point, false);
}

int32_t CTimeControls::DeleteKeyClick(const C2iVector& point)
{
    return KeyClick_(point, true);
}

// Both buttons share this path. The menu is built while the click time runs, so a held button has
// it ready and a short click throws it away unused. The objects are registered by the lab inside
// the query, so the query has to come before the build.
int32_t CTimeControls::KeyClick_(const C2iVector& point, bool deleting)
{
    // 1.
    const uint32_t pressed = CTimer::Ticks();
    CImElement* button = deleting ? m_pDelKey : m_pAddKey;
    const float opacity = button != nullptr ? button->ImOpacity() : 0.0f;
    SetOpacity_(button, 1, true);
    // 2. Early failures leave the button lit.
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> top(NewScrollingMenu(kTopMenu, LabWindow(), code));
    if (!top)
        return code == kErrMemory ? kErrGeneric : code;
    // 3. The lab registers and names its objects.
    if (code = Query_(deleting ? kQueryDeleteKeyMenu : kQueryAddKeyMenu); code != kErrNone)
        return code;
    // 4.
    code = deleting ? BuildDeleteKeyMenu(top.get()) : BuildAddKeyMenu(top.get());
    if (code != kErrNone) {
        // A failed build may already have filled the two tables with submenus and objects; the
        // clean-up at the end is not reached from here.
        ClearKeyMenus();
        return code;
    }
    // 5 and 6.
    while (CTimer::Ticks() - pressed <= kClickTicks)
        CAppl::PauseForInput(kClickPauseMs);
    int32_t result = kErrNone;
    // The button is first looked at here, more than 10 ticks after the press: with the press at
    // tick 100, at tick 111 or later. An earlier release does not shorten the wait.
    if (ButtonHeld()) {
        result = deleting ? TrackDeleteKeyMenu(top.get(), point) : TrackAddKeyMenu(top.get(), point);
    } else if (deleting) {
        ClearMoviePreview();
        {
            const CAutoKeyOn hold(Clock_());
            result = Query_(kQueryDeleteKeys);
        }
        static_cast<void>(UpdateIndicator(0));
        static_cast<void>(UpdateRange());
    } else {
        {
            const CAutoKeyOn hold(Clock_());
            result = Query_(kQueryAddKeys);
        }
        static_cast<void>(UpdateIndicator(1));
        static_cast<void>(UpdateRange());
        ClearMoviePreview();
    }
    // 7.
    ClearKeyMenus();
    top.reset();
    SetOpacity_(button, opacity, true);
    return result;
}

// Offers the registered objects that have at least one timeline, whatever the current time. Having
// none is no error: the top menu stays empty and is not shown later. With several objects,
// candidate k becomes item k + 1 of the top menu, and AddItems_ relies on this order when it
// attaches the submenu there.
int32_t CTimeControls::BuildAddKeyMenu(CMenu* top)
{
    if (top == nullptr)
        return kErrParam;
    const CHolder hold(top);
    if (!hold.IsHeld())
        return kErrMemory;
    std::vector<SCandidate> candidates;
    for (uint32_t i = 0; i < m_animated.Count(); ++i) {
        const SBaseEntry& entry = m_animated[i];
        if (entry.m_pEntryObject != nullptr && entry.m_pEntryObject->TimelineCount() != 0)
            candidates.push_back({&entry, NameItem(*entry.m_pEntryObject)});
    }
    if (candidates.empty())
        return kErrNone;
    // One object: its items in the top menu itself.
    if (candidates.size() == 1)
        return AddTrackItems(top, 0, candidates.front().entry, 1);
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (!top->AppendItem(candidates[k].item))
            return kErrMemory;
        // Stopping at the first failure matters: m_keyMenus and m_menuObjects may then differ in
        // length, and KeyClick_ clears both without tracking the menu.
        if (const int32_t code = AddTrackItems(top, int32_t(k), candidates[k].entry, 0); code != kErrNone)
            return code;
    }
    return kErrNone;
}

// An object qualifies only if it has a key at the current scaled time among the tracks its entry
// spans. The form of the menu goes by the number of registered objects, not of candidates: with
// two registered and one keyed here, that one still becomes an item with a submenu.
int32_t CTimeControls::BuildDeleteKeyMenu(CMenu* top)
{
    z3dCAnimManager* clock = Clock_();
    if (top == nullptr || clock == nullptr)
        return kErrParam;
    const CHolder hold(top);
    if (!hold.IsHeld())
        return kErrMemory;
    const double t = clock->CurrentScaledTime();
    std::vector<SCandidate> candidates;
    for (uint32_t i = 0; i < m_animated.Count(); ++i) {
        const SBaseEntry& entry = m_animated[i];
        C3dAnimBase* object = entry.m_pEntryObject;
        if (object != nullptr
            && object->Timelines().HasKeyAtInRange(t, entry.m_firstTrack, entry.m_lastTrack))
            candidates.push_back({&entry, NameItem(*object)});
    }
    if (candidates.empty())
        return kErrNone;
    if (m_animated.Count() < 2)
        return AddKeyedTrackItems(top, 0, &m_animated[0], 1);
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (!top->AppendItem(candidates[k].item))
            return kErrMemory;
        static_cast<void>(AddKeyedTrackItems(top, int32_t(k), candidates[k].entry, 0));
    }
    return kErrNone;
}

int32_t CTimeControls::AddTrackItems(CMenu* menu, int32_t k, const SBaseEntry* entry, uint8_t single)
{
    return AddItems_(menu, k, entry, single, false);
}

int32_t CTimeControls::AddKeyedTrackItems(CMenu* menu, int32_t k, const SBaseEntry* entry, uint8_t single)
{
    return AddItems_(menu, k, entry, single, true);
}

// Records the object under the same index as its submenu, so that MenuChoice can lead from the
// chosen menu back to the object. With single set, the items go straight into the given menu and
// m_keyMenus stays empty, which is how TrackKeyMenu_ recognises the single form. The object is
// only borrowed.
int32_t CTimeControls::AddItems_(CMenu* menu, int32_t k, const SBaseEntry* entry, uint8_t single, bool keyed)
{
    z3dCAnimManager* clock = Clock_();
    if (menu == nullptr || entry == nullptr || entry->m_pEntryObject == nullptr || clock == nullptr)
        return kErrParam;
    // 1. A submenu of its own, which the table owns from here on.
    CMenu* target = menu;
    if (single == 0) {
        int32_t code = kErrNone;
        // k counts from 0, menu numbers and item positions from 1: the object at k = 2 gets menu
        // number 3 and hangs from item 3.
        target = NewScrollingMenu(k + 1, LabWindow(), code);
        if (target == nullptr)
            return code;
        // Until the append succeeds nothing else owns the submenu, so a failure deletes it here;
        // afterwards ClearKeyMenus does.
        if (!m_keyMenus.Append(&target)) {
            delete target;
            return kErrMemory;
        }
    }
    // 2. The head items.
    const CHolder hold(target);
    if (!hold.IsHeld())
        return kErrMemory;
    // The track methods test the head's positions by number: 1 acts on the whole object and 2
    // counts as no choice. A change to the head items has to be matched there.
    if (const int32_t code = AppendHeadItems(*target, m_pKeyMenuHead); code != kErrNone)
        return code;
    // 3 and 4.
    C3dAnimBase* object = entry->m_pEntryObject;
    if (!m_menuObjects.Append(&object))
        return kErrMemory;
    const int32_t code = AppendTrackItems(*target, *object, entry->m_firstTrack, entry->m_lastTrack,
        keyed ? ETrackItems::kKeyAt : ETrackItems::kNamed, clock->CurrentScaledTime());
    if (code != kErrNone)
        return code;
    // 5.
    if (single == 0) {
        menu->ScrollingMenu().AttachSubmenu(k + 1, &target->ScrollingMenu());
        menu->m_cascades = true;
    }
    return kErrNone;
}

// Finds the menu by the address of its scrolling menu, not of the CMenu itself. Without a match it
// returns 0 and leaves object alone. As 0 can also be a track's command, the caller has to judge
// by object, which TrackKeyMenu_ presets to -1.
uint32_t CTimeControls::MenuChoice(CMenu* chosen, uint32_t index, int32_t& object) const
{
    for (uint32_t k = 0; k < m_keyMenus.Count(); ++k) {
        if (chosen == nullptr || &m_keyMenus[k]->ScrollingMenu() != &chosen->ScrollingMenu())
            continue;
        object = int32_t(k);
        return chosen->ItemCommand(index);
    }
    return 0;
}

// Returns the object chosen from, or null. A position of -1 says that no menu was shown and the
// lab is already in front; otherwise that step is left to the caller. Choosing an object's own
// item in a top menu with submenus also gives null, because index stays -1.
C3dAnimBase* CTimeControls::TrackKeyMenu_(
    CMenu* top, const C2iVector& point, int32_t& position, uint32_t& command)
{
    position = 0;
    command = 0;
    // An empty menu is not shown.
    if (top == nullptr || Clock_() == nullptr || top->Count() == 0) {
        position = -1;
        LabToFront();
        return nullptr;
    }
    CMenu* chosen = nullptr;
    if (!gTracker(*top, m_keyMenus.Entries(), m_keyMenus.Count(), point, LabWindow(), chosen, position)
        || chosen == nullptr || position < 1)
        return nullptr;
    int32_t index = -1;
    if (chosen != top) {
        command = MenuChoice(chosen, uint32_t(position - 1), index);
    } else if (m_keyMenus.Count() == 0) {
        // The single form: the top menu holds the one object's items.
        index = 0;
        command = top->ItemCommand(uint32_t(position - 1));
    }
    C3dAnimBase* object
        = index >= 0 && uint32_t(index) < m_menuObjects.Count() ? m_menuObjects[uint32_t(index)] : nullptr;
    return object != nullptr && object->IsValid() ? object : nullptr;
}

// The closing steps shared by adding and deleting. The displays are brought up to date even when
// the lab answers the query with an error, which is then returned.
int32_t CTimeControls::KeyMenuDone_(int32_t answerQuery)
{
    const int32_t result = Query_(answerQuery);
    UpdateKeyLight_();
    static_cast<void>(UpdateRange());
    ClearMoviePreview();
    LabToFront();
    return result;
}

// The way out when no key was changed. For a position of -1 TrackKeyMenu_ has already brought the
// lab forward, and the movie preview is left as it is.
int32_t CTimeControls::NothingChosen_(int32_t position)
{
    if (position >= 0) {
        ClearMoviePreview();
        LabToFront();
    }
    return kErrCancelled;
}

int32_t CTimeControls::TrackAddKeyMenu(CMenu* top, const C2iVector& point)
{
    // 1 to 3.
    int32_t position = 0;
    uint32_t command = 0;
    C3dAnimBase* object = TrackKeyMenu_(top, point, position, command);
    if (object == nullptr || position == 2)
        return NothingChosen_(position);
    z3dCAnimManager* clock = Clock_();
    // 4 to 6.
    const double t = clock->CurrentScaledTime();
    // t is read before this call and stays the time of the new key, whatever extending the
    // duration does to the clock.
    clock->ExtendDurationToCurrentTime();
    if (position != 1 && int32_t(command) >= object->TimelineCount())
        return NothingChosen_(position);
    bool changed = false;
    if (const int32_t code = object->AddKey(t, changed, position == 1 ? -1 : int32_t(command));
        code != kErrNone)
        return code;
    // 7.
    return KeyMenuDone_(kQueryKeyAdded);
}

int32_t CTimeControls::TrackDeleteKeyMenu(CMenu* top, const C2iVector& point)
{
    // 1 to 3.
    int32_t position = 0;
    uint32_t command = 0;
    C3dAnimBase* object = TrackKeyMenu_(top, point, position, command);
    // Shift widens the deletion from the current time to the whole length: position 1 then deletes
    // the object's timelines, a track item all keys of its track.
    const bool all = ShiftHeld();
    if (object == nullptr || position == 2)
        return NothingChosen_(position);
    z3dCAnimManager* clock = Clock_();
    // 4 to 7.
    const double t = clock->CurrentScaledTime();
    z3dCTimelineList& list = object->Timelines();
    if (position == 1) {
        if (const int32_t code = all ? list.DeleteAllTimelines() : list.RemoveKeysAt(t); code != kErrNone)
            return code;
    } else {
        z3dCTimelineBase* timeline = list.TimelineAt(int32_t(command));
        if (timeline == nullptr || !timeline->IsValid() || timeline->KeyCount() == 0)
            return NothingChosen_(position);
        const int32_t k = timeline->KeyIndexAt(t, false);
        // The key found has to lie within 0.0001 of t: with t = 1.0 a key at 1.00005 is removed,
        // one at 1.0002 is not. The negated comparison also refuses a time that is not a number.
        if (k < 0 || !(std::fabs(timeline->Key(uint32_t(k)).time - t) < kKeyTolerance))
            return NothingChosen_(position);
        if (const int32_t code = all ? timeline->RemoveAllKeys() : timeline->RemoveKey(uint32_t(k));
            code != kErrNone)
            return code;
        if (timeline->KeyCount() == 0)
            list.DeleteTimeline(list.IndexOf(timeline));
    }
    // 8.
    bool changed = false;
    // Evaluated after the deletion and before the lab is told, so that the lab finds the object as
    // the remaining keys leave it.
    if (const int32_t code = object->EvaluateAt(t, changed, -1); code != kErrNone)
        return code;
    // 9.
    return KeyMenuDone_(kQueryKeysDeleted);
}

int32_t CTimeControls::ShowTimeOptions(const C2iVector& point)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    // 1.
    const float opacity = m_pTimeOptions != nullptr ? m_pTimeOptions->ImOpacity() : 0.0f;
    SetOpacity_(m_pTimeOptions, 1, true);
    // 2. A menu that cannot be made leaves the button lit.
    std::unique_ptr<CMenu> menus[4];
    // The order has to match the references below: the popup first, then its submenus for step,
    // play mode and display.
    const int32_t numbers[4] = {kOptionsMenu, kStepMenu, kPlayModeMenu, kDisplayMenu};
    for (int i = 0; i < 4; ++i) {
        CMenu* menu = nullptr;
        if (const int32_t code = CMenu::CreateMenuFromRes(m_pResEnv, numbers[i], menu, LabWindow());
            code != kErrNone || menu == nullptr) {
            delete menu;
            return code != kErrNone ? code : kErrNotFound;
        }
        menus[i].reset(menu);
    }
    CMenu& popup = *menus[0];
    CMenu& step = *menus[1];
    CMenu& playMode = *menus[2];
    CMenu& display = *menus[3];
    // 3.
    display.CheckItem(clock->DisplayMode() + 1, true, CMenu::EMarks::kNativeAndScrolling);
    // Play and display modes count from 0 and items from 1: mode 2 marks item 3, and choosing item
    // 3 sets mode 2 again. The step unit serves as the position itself.
    playMode.CheckItem(clock->PlayMode() + 1, true, CMenu::EMarks::kNativeAndScrolling);
    step.CheckItem(clock->DefaultStepUnit(), true, CMenu::EMarks::kNativeAndScrolling);
    // 4.
    AttachToItem(popup, FourCharCode("tick"), step);
    AttachToItem(popup, FourCharCode("pmod"), playMode);
    AttachToItem(popup, FourCharCode("tdis"), display);
    popup.m_cascades = true;
    // 5.
    CMenu* const submenus[3] = {&step, &playMode, &display};
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (gTracker(popup, submenus, 3, point, LabWindow(), chosen, position) && chosen != nullptr
        && position > 0) {
        if (chosen == &popup) {
            if (popup.ItemCommand(uint32_t(position - 1)) == FourCharCode("anis")
                && g_pStripHost != nullptr) {
                CUIMessage edit(
                    CUIMessage::kCommand, "edit time", nullptr, "time controls", CUIMessage::kBroadcast);
                edit.m_data[0] = 1;
                if (CHoElement* root = g_pStripHost->HoElement())
                    static_cast<void>(root->Notification(edit, nullptr));
            }
        } else if (chosen == &step) {
            clock->SetDefaultStepUnit(position);
            // The span in seconds follows from the width in pixels: 600 pixels at 0.01 seconds
            // each make 6. It is refreshed before the ticks are drawn again.
            if (m_pGuideline != nullptr)
                m_viewSpan = double(m_pGuideline->Location().Width()) * double(m_secondsPerPixel);
            static_cast<void>(DrawTicks(1));
        } else if (chosen == &playMode) {
            // Items 1 to 3 set modes 0 to 2, and a later position changes nothing. Items 1 and 2
            // also turn the direction forward; item 3 leaves it as it was.
            if (position <= 3)
                clock->SetPlayMode(position - 1);
            if (position < 3)
                clock->SetPlaysBackward(false);
        } else if (chosen == &display) {
            if (position <= 2)
                clock->SetDisplayMode(position - 1);
            ShowText_(clock->CurrentTimeText());
        }
    }
    // 6.
    for (std::unique_ptr<CMenu>& menu : menus)
        menu.reset();
    SetOpacity_(m_pTimeOptions, opacity, true);
    return kErrNone;
}

// Deletes the submenus, which m_keyMenus owns, but not the objects, which m_menuObjects only
// borrows. Both tables are emptied together because their indexes correspond.
void CTimeControls::ClearKeyMenus()
{
    for (uint32_t i = 0; i < m_keyMenus.Count(); ++i)
        delete m_keyMenus[i];
    m_keyMenus.RemoveAll();
    m_menuObjects.RemoveAll();
}
