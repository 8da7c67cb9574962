// The time palette's key buttons: a click adds or removes the keys of everything relevant at the
// current time, pressing and holding opens a popup of the camera, the sky, the sun and the
// selected objects, each with a submenu of its tracks. Track items carry their track index as their
// command; the timeline is looked up, and checked, when the choice is applied. Also the preview
// button's options menu.
#include "application/palettes/TimePalette.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/labs/TrackMenus.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuItemTable.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A button let go within about this many timer ticks counts as a click; held longer, the press
// opens the menu.
constexpr uint32_t kClickTicks = 10;
// The longest sleep between two looks while the click time runs.
constexpr uint32_t kClickPauseMs = 5;
// How far, in the clock's scaled time, a key may lie from the current time and still be the one a
// track item deletes.
constexpr double kKeyTolerance = 0.0001;
constexpr uint32_t kSeparator = FourCharCode("sepr");
// The popup's fixed items and the index of the first object.
constexpr int32_t kCameraItem = 0;
// The fixed items take indices 0 to 2 and the separator 3, so objects start at 4. Menu positions
// count from 1 and are one higher than these indices.
constexpr int32_t kSkyItem = 1;
constexpr int32_t kSunItem = 2;
constexpr int32_t kFirstObjectItem = 4;

struct SModifiers {
    bool shift = false;
    bool option = false;
    bool control = false;
};

// Reads the keys at the moment of the call. Shift at the press can differ from Shift at the
// choice, which is why the delete menu passes its first reading along.
SModifiers Modifiers()
{
    SModifiers m;
    if (CAppl* appl = CAppl::Appl()) {
        m.shift = appl->ShiftDown() != 0;
        m.option = appl->OptionDown() != 0;
        m.control = appl->ControlDown() != 0;
    }
    return m;
}

bool ButtonHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ButtonStillDown() != 0;
}

// The list may have empty slots, so its length alone does not show that something is animated.
bool HasTimeline(const C3dAnimBase& item)
{
    const z3dCTimelineList& list = item.Timelines();
    for (uint32_t i = 0; i < list.Length(); ++i)
        if (list.TimelineAt(int32_t(i)) != nullptr)
            return true;
    return false;
}

// The last track a click on "del key" removes of a selected object.
int32_t LastDeletedTrack(const C3dObject& object)
{
    // Tracks after the returned index are left alone by the click, even with Shift held.
    const uint32_t kind = object.ClassTag();
    if (object.IsCamera())
        return 13;
    if (object.FamilyTag() == C3dBase::kFamLight) {
        if (kind == FourCharCode("cone") || kind == FourCharCode("cyln"))
            return 15;
        if (kind == FourCharCode("cube") || kind == FourCharCode("pyrm"))
            return 16;
        return 14;
    }
    if (kind == FourCharCode("toru"))
        return 8;
    if (kind == C3dObject::kClassPath)
        return 7;
    return 6;
}

// The grab handles of a scene object rebuilt; the sky and the sun have none.
int32_t RebuildHandles(C3dAnimBase* item, const C3dDocument& document)
{
    // Tested before the cast, because the sun is a light and the cast alone might not keep it out.
    if (item == document.Sky() || item == document.Sun())
        return kErrNone;
    auto* object = dynamic_cast<C3dObject*>(item);
    return object != nullptr ? object->UpdateHandles() : kErrNone;
}

// A menu item together with the object it names, so that sorting moves both. The object is
// borrowed, not owned.
struct SListed {
    CMenuItem item;
    C3dObject* object;
};

// The listed objects by name after a separator, each item's command its index in the popup, each
// given its submenu by attach(index, object); 9 when an item cannot be appended.
template<typename Attach> int32_t AppendObjects(CMenu* popup, std::vector<SListed>& listed, Attach attach)
{
    // The sort is stable: objects with the same name stay in the order of the selection.
    std::stable_sort(listed.begin(), listed.end(),
        [](const SListed& a, const SListed& b) { return CompareItemTexts(&a.item, &b.item) < 0; });
    if (!popup->AppendItem(CMenuItem("", kSeparator, CMenuItem::kItemSeparator, 0)))
        return kErrMemory;
    for (size_t j = 0; j < listed.size(); ++j) {
        // Numbered after sorting, so index and menu order agree: the third object by name gets
        // index 6. The submenu is attached under the same index once the item is in the popup.
        const int32_t index = kFirstObjectItem + int32_t(j);
        listed[j].item.m_command = uint32_t(index);
        if (!popup->AppendItem(listed[j].item))
            return kErrMemory;
        attach(index, listed[j].object);
    }
    return kErrNone;
}

} // namespace

// Deletes the submenus, which this table owns, and forgets the animated items, which it does not
// own. Both tables are emptied together because they are read by a common index.
void CTimePalette::ClearKeyMenus_()
{
    for (uint32_t i = 0; i < m_keyMenus.Count(); ++i)
        delete m_keyMenus[i];
    m_keyMenus.RemoveAll();
    m_keyMenuItems.RemoveAll();
}

int32_t CTimePalette::HandleAddKey(const C2iVector& point, const char* name)
{
    return HandleKeyPopup_(point, name, false);
}

int32_t CTimePalette::HandleDeleteKey(const C2iVector& point, const char* name)
{
    return HandleKeyPopup_(point, name, true);
}

// Common path of both key buttons. The menu is built while the button is down, then the click time
// decides between acting at once and tracking the popup. If the menu cannot be loaded, the press
// acts as a click.
int32_t CTimePalette::HandleKeyPopup_(const C2iVector& point, const char* name, bool deleting)
{
    // Taken before the menu is loaded and built, so that this work counts toward the click time
    // and does not delay the popup further.
    const uint32_t pressed = CTimer::Ticks();
    // Shift at the press decides what the delete menu lists, so it is read once here and passed to
    // both building and tracking.
    const bool shift = Modifiers().shift;
    CElement* element = nullptr;
    const float former = LightElement_(m_pKeyControls, name, element);
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> popup(LoadMenu_(kKeyMenu, code));
    if (!popup) {
        code = deleting ? DeleteKeysAtCurrentTime() : AddKeysAtCurrentTime();
    } else {
        code = deleting ? BuildDeleteKeyMenu(popup.get(), shift) : BuildAddKeyMenu(popup.get());
        if (code == kErrNone) {
            // Once seen, a release is kept: pressing again within the click time still counts as a
            // click. While the button is down the loop keeps looking without a pause; after the
            // release it sleeps out the rest of the time.
            bool released = false;
            while (CTimer::Ticks() - pressed <= kClickTicks)
                if (released || (released = !ButtonHeld()))
                    CAppl::PauseForInput(kClickPauseMs);
            if (released || !ButtonHeld())
                code = deleting ? DeleteKeysAtCurrentTime() : AddKeysAtCurrentTime();
            else
                code = deleting ? TrackDeleteKeyMenu(popup.get(), point, shift)
                                : TrackAddKeyMenu(popup.get(), point);
        }
    }
    MovieStale_();
    // The submenus go before the popup they are attached to, and both stay alive until tracking
    // has returned.
    ClearKeyMenus_();
    popup.reset();
    // Gives the pressed button back the overlay it had before LightElement_.
    if (element != nullptr)
        SetOverlay(element, former, true);
    return code;
}

// Fills the popup for adding keys: track submenus for the camera, sky and sun, then the selected
// objects. Selected cameras and objects without tracks are left out.
int32_t CTimePalette::BuildAddKeyMenu(CMenu* popup)
{
    CDocWindow* window = Window_();
    if (popup == nullptr || window == nullptr)
        return 1;
    C3dDocument& document = window->Document();
    std::vector<SListed> listed;
    C3dObjectTable& selected = document.SelectedList();
    for (uint32_t i = 0; i < selected.Count(); ++i) {
        C3dObject* object = selected[i];
        if (object != nullptr && !object->IsCamera() && object->TimelineCount() > 0)
            listed.push_back({CMenuItem(object->Name(), 0, 0, 0), object});
    }
    // The camera's first track is never offered; the sun offers only its sun tracks.
    if (C3dCamera* camera = MainCamera_())
        static_cast<void>(AttachTrackSubmenu(popup, kCameraItem, camera, 1, camera->TimelineCount() - 1));
    if (C3dSky* sky = document.Sky())
        static_cast<void>(AttachTrackSubmenu(popup, kSkyItem, sky, 0, sky->TimelineCount() - 1));
    if (C3dLight* sun = document.Sun())
        static_cast<void>(AttachTrackSubmenu(popup, kSunItem, sun, 15, 17));
    // Without objects the popup ends after its fixed items and gets no separator.
    if (listed.empty())
        return kErrNone;
    return AppendObjects(popup, listed, [&](int32_t index, C3dObject* object) {
        static_cast<void>(AttachTrackSubmenu(popup, index, object, 0, object->TimelineCount() - 1));
    });
    return kErrNone;
}

// Offers the tracks first to last whether they have keys or not, since a key can be added to a
// track that has none.
int32_t CTimePalette::AttachTrackSubmenu(
    CMenu* popup, int32_t index, C3dAnimBase* item, int32_t first, int32_t last)
{
    return AttachTracks_(popup, index, item, first, last, {.keyed = false});
}

// Offers tracks for deletion: with all set, those that have a timeline, otherwise those with a key
// at the current time. A null item gives an empty range and is then refused by AttachTracks_.
int32_t CTimePalette::AttachKeyedTrackSubmenu(CMenu* popup, int32_t index, C3dAnimBase* item, bool all)
{
    return AttachTracks_(
        popup, index, item, 0, item != nullptr ? item->TimelineCount() - 1 : -1, {.keyed = true, .all = all});
}

// Builds one submenu and records it with its item at the same place in m_keyMenus and
// m_keyMenuItems. TrackKeyPopup_ later finds the item through that place, so the two tables must
// grow and shrink together.
int32_t CTimePalette::AttachTracks_(
    CMenu* popup, int32_t index, C3dAnimBase* item, int32_t first, int32_t last, const STrackSubmenu& tracks)
{
    const bool keyed = tracks.keyed;
    const bool all = tracks.all;
    z3dCAnimManager* clock = Clock_();
    if (popup == nullptr || item == nullptr || clock == nullptr || CApplCore::appl_ == nullptr)
        return kErrParam;
    // 1 and 2. An empty scrolling menu of its own.
    int32_t code = kErrNone;
    // The menu is numbered index + 1, the same number under which it is attached to the popup
    // below.
    CMenu* submenu = NewScrollingMenu(index + 1, DestWindow(), code);
    if (submenu == nullptr)
        return code;
    // 3. The tables own the submenu from here on.
    if (!m_keyMenus.Append(&submenu)) {
        delete submenu;
        return kErrMemory;
    }
    if (!m_keyMenuItems.Append(&item)) {
        // Takes the submenu out of the first table again before deleting it. Otherwise the tables
        // would differ in length and ClearKeyMenus_ would delete it a second time.
        m_keyMenus.RemoveAt(m_keyMenus.Count() - 1);
        delete submenu;
        return kErrMemory;
    }
    static_cast<void>(AppendHeadItems(*submenu, m_pOptionsMenu));
    // 4. The tracks.
    const ETrackItems which = !keyed ? ETrackItems::kNamed
        : all                        ? ETrackItems::kTimeline
                                     : ETrackItems::kKeyAt;
    static_cast<void>(AppendTrackItems(*submenu, *item, first, last, which, clock->CurrentScaledTime()));
    // 5.
    popup->ScrollingMenu().AttachSubmenu(index + 1, &submenu->ScrollingMenu());
    return kErrNone;
}

// Finds the chosen submenu in the table and returns the command of the item at position, counted
// from 0. index is set only on success; a foreign menu or a position past the end leaves it alone
// and returns 0.
uint32_t CTimePalette::SubmenuItemCommand(CMenu* chosen, uint32_t position, int32_t& index)
{
    for (uint32_t k = 0; k < m_keyMenus.Count(); ++k) {
        if (m_keyMenus[k] != chosen)
            continue;
        if (position >= chosen->Count())
            return 0;
        index = int32_t(k);
        return chosen->ItemCommand(position);
    }
    return 0;
}

// Tracks the popup and returns the animated item whose submenu was chosen, with the position in
// that submenu, counted from 1, and the track. It returns null on a cancelled menu, a choice in
// the popup itself or an item no longer valid.
C3dAnimBase* CTimePalette::TrackKeyPopup_(
    CMenu* popup, const C2iVector& point, int32_t& position, uint32_t& track)
{
    CMenu* chosen = nullptr;
    // Stays -1 unless a submenu item was found. The command cannot show this, because 0 is also
    // the index of a track.
    int32_t index = -1;
    position = 0;
    track = 0;
    if (popup->Count() > 0
        && TrackMenu_(*popup, m_keyMenus.Entries(), m_keyMenus.Count(), point, chosen, position)
        && chosen != popup)
        track = SubmenuItemCommand(chosen, uint32_t(position - 1), index);
    C3dAnimBase* item
        = index >= 0 && uint32_t(index) < m_keyMenuItems.Count() ? m_keyMenuItems[index] : nullptr;
    return item != nullptr && item->IsValid() ? item : nullptr;
}

// Applies a choice from the add menu. Position 1 adds a key to all tracks of the item, 2 does
// nothing, and from 3 on the command names one track.
int32_t CTimePalette::TrackAddKeyMenu(CMenu* popup, const C2iVector& point)
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    if (popup == nullptr || window == nullptr || clock == nullptr)
        return kErrCancelled;
    int32_t position = 0;
    uint32_t track = 0;
    C3dAnimBase* item = TrackKeyPopup_(popup, point, position, track);
    if (item != nullptr && position != 2) {
        // Done before the time is read and the key is added, so that the new key does not lie past
        // the end of the animation.
        clock->ExtendDurationToCurrentTime();
        const double t = clock->CurrentScaledTime();
        bool changed = false;
        // The track index is checked against the item as it is now, not as it was when the menu
        // was built. Track -1 stands for all tracks.
        if (position == 1 || (position >= 3 && int32_t(track) < item->TimelineCount()))
            if (const int32_t code = item->AddKey(t, changed, position == 1 ? -1 : int32_t(track));
                code != kErrNone)
                return code;
        if (const int32_t code = RebuildHandles(item, window->Document()); code != kErrNone)
            return code;
        window->SetChanged(CDocWindow::kRedoScene);
        static_cast<void>(UpdateKeyIndicator());
        static_cast<void>(ArrangeElements(true));
    }
    ToFront();
    return kErrCancelled;
}

// Lists what can be deleted. With Shift at the press that is everything with a timeline, otherwise
// what has a key at the current time. Unlike the add menu it appends the separator even when no
// object follows.
int32_t CTimePalette::BuildDeleteKeyMenu(CMenu* popup, bool shiftAtPress)
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    if (popup == nullptr || window == nullptr || clock == nullptr)
        return 1;
    C3dDocument& document = window->Document();
    const double t = clock->CurrentScaledTime();
    std::vector<SListed> listed;
    C3dObjectTable& selected = document.SelectedList();
    for (uint32_t i = 0; i < selected.Count(); ++i) {
        C3dObject* object = selected[i];
        if (object == nullptr || object->IsCamera())
            continue;
        if (shiftAtPress ? HasTimeline(*object) : object->Timelines().HasKeyAt(t))
            listed.push_back({CMenuItem(object->Name(), 0, 0, 0), object});
    }
    // The order must match kCameraItem, kSkyItem and kSunItem, because the loop uses those indices
    // both here and in the popup.
    C3dAnimBase* const fixed[] = {MainCamera_(), document.Sky(), document.Sun()};
    for (int32_t i = kCameraItem; i <= kSunItem; ++i) {
        C3dAnimBase* item = fixed[i];
        const bool offered
            = item != nullptr && (shiftAtPress ? HasTimeline(*item) : item->Timelines().HasKeyAt(t));
        // Items with nothing to delete are disabled rather than removed, so the positions after
        // them, and with them the object indices, stay as they are.
        if (offered)
            static_cast<void>(AttachKeyedTrackSubmenu(popup, i, item, shiftAtPress));
        else
            popup->EnableItem(uint32_t(i + 1), false);
    }
    return AppendObjects(popup, listed, [&](int32_t index, C3dObject* object) {
        static_cast<void>(AttachKeyedTrackSubmenu(popup, index, object, shiftAtPress));
    });
}

// Applies a choice from the delete menu: position 1 concerns the whole item, positions from 3 on a
// single track. It returns kErrNone once something was carried out and kErrCancelled when nothing
// was.
int32_t CTimePalette::TrackDeleteKeyMenu(CMenu* popup, const C2iVector& point, bool shiftAtPress)
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    if (popup == nullptr || window == nullptr || clock == nullptr)
        return kErrCancelled;
    int32_t position = 0;
    uint32_t track = 0;
    C3dAnimBase* item = TrackKeyPopup_(popup, point, position, track);
    // Shift at the press or at the choice widens the deletion from one key to all keys.
    const bool all = shiftAtPress || Modifiers().shift;
    int32_t result = kErrCancelled;
    if (item != nullptr) {
        const double t = clock->CurrentScaledTime();
        z3dCTimelineList& list = item->Timelines();
        bool removed = false;
        if (position == 1) {
            if (const int32_t code = all ? list.DeleteAllTimelines() : list.RemoveKeysAt(t); code != kErrNone)
                return code;
            removed = true;
        } else if (position >= 3) {
            // The timeline is looked up again through the track index, and an absent, invalid or
            // empty one is passed over.
            z3dCTimelineBase* timeline = list.TimelineAt(int32_t(track));
            if (timeline != nullptr && timeline->IsValid() && timeline->KeyCount() > 0) {
                // A negative index becomes 0, so the first key is looked at instead. The time
                // comparison below then decides whether that key is meant.
                const int32_t k = std::max(timeline->KeyIndexAt(t, false), 0);
                // At time 2.0 a key at 2.00005 matches and one at 2.001 does not. If Shift was
                // down at the press the distance is ignored, because that menu also lists tracks
                // without a key here. Shift pressed later still needs a key at the current time.
                if (std::fabs(timeline->Key(uint32_t(k)).time - t) <= kKeyTolerance || shiftAtPress) {
                    const int32_t code = all ? timeline->RemoveAllKeys() : timeline->RemoveKey(uint32_t(k));
                    if (code != kErrNone)
                        return code;
                    // A timeline that lost its last key is deleted too, so that HasTimeline and
                    // the Shift menu no longer count the track as animated.
                    if (timeline->KeyCount() == 0)
                        list.DeleteTimeline(list.IndexOf(timeline));
                    removed = true;
                }
            }
        }
        if (removed) {
            if (const int32_t code = RebuildHandles(item, window->Document()); code != kErrNone)
                return code;
            bool changed = false;
            // Evaluated after the deletion, so that the item takes the values its remaining keys
            // give at this time.
            if (const int32_t code = item->EvaluateAt(t, changed, -1); code != kErrNone)
                return code;
            window->SetChanged(CDocWindow::kRedoScene);
            static_cast<void>(UpdateKeyIndicator());
            result = kErrNone;
        }
    }
    ToFront();
    return result;
}

// What a click on the delete button does. Shift, Option and Control together clear the animation
// of the whole scene; otherwise the selection is treated, or with nothing selected the sky, the
// sun and perhaps the camera. Shift alone deletes whole timelines instead of the keys at the
// current time.
int32_t CTimePalette::DeleteKeysAtCurrentTime()
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    if (window == nullptr || clock == nullptr)
        return kUITaken;
    C3dDocument& document = window->Document();
    const double t = clock->CurrentScaledTime();
    const SModifiers keys = Modifiers();
    bool changed = false;
    // 1. All animation of the scene: no undo step can refer to the deleted timelines afterwards.
    if (keys.shift && keys.option && keys.control) {
        if (const int32_t code = ForEachTableObject(&document.ObjectTable(),
                [](C3dObject* object) {
                    // Objects that are not valid are passed over and do not end the walk with an
                    // error.
                    return object->IsValid() ? object->DeleteAnimation(true) : kErrNone;
                });
            code != kErrNone)
            return code;
        if (C3dSky* sky = document.Sky())
            if (const int32_t code = sky->DeleteAnimation(true); code != kErrNone)
                return code;
        if (CMaterialComposer* lab = CMaterialComposer::Instance())
            if (const int32_t code = lab->DeleteAllAnimation(); code != kErrNone)
                return code;
        // Reached only after objects, sky and materials are done. An error before this point
        // returns with the undo steps still in place.
        document.UndoRing().Clear();
        if (CAppl* appl = CAppl::Appl())
            appl->NotifyError(kAllKeysDeleted);
        window->SetChanged(CDocWindow::kRedoScene);
        static_cast<void>(UpdateKeyIndicator());
        return kErrNone;
    }
    C3dObjectTable& selected = document.SelectedList();
    if (selected.Count() > 0) {
        // 2. Each selected object up to its kind's last track.
        for (uint32_t i = 0; i < selected.Count(); ++i) {
            C3dObject* object = selected[i];
            if (object == nullptr)
                continue;
            const int32_t last = LastDeletedTrack(*object);
            z3dCTimelineList& list = object->Timelines();
            if (const int32_t code
                = keys.shift ? list.DeleteTimelines(0, last) : list.RemoveKeysAtInRange(t, 0, last);
                code != kErrNone)
                return code;
            // Follows the deletion for each object, so that its handles are rebuilt from the
            // timelines that are left.
            if (const int32_t code = object->UpdateHandles(); code != kErrNone)
                return code;
            // Only with auto key on is the object evaluated again here, once its keys are gone.
            if (clock->AutoKey())
                if (const int32_t code = object->EvaluateAt(t, changed, -1); code != kErrNone)
                    return code;
        }
        window->SetChanged(CDocWindow::kRedoScene);
    } else {
        // 3. The sky, the sun's tracks and, while the view looks through it, the camera.
        struct SItem {
            C3dAnimBase* item;
            int32_t first;
            int32_t last;
        };
        // A last track of -1 means up to the end of the item's list. The sun is limited to tracks
        // 15 to 17, and the camera's entry is null, and so skipped, unless the view looks through
        // it.
        const SItem items[] = {{document.Sky(), 0, -1}, {document.Sun(), 15, 17},
            {ThroughMainCamera_() ? MainCamera_() : nullptr, 0, -1}};
        for (const SItem& entry : items) {
            if (entry.item == nullptr)
                continue;
            z3dCTimelineList& list = entry.item->Timelines();
            const int32_t last = entry.last >= 0 ? entry.last : int32_t(list.Length()) - 1;
            if (const int32_t code = keys.shift ? list.DeleteTimelines(entry.first, last)
                                                : list.RemoveKeysAtInRange(t, entry.first, last);
                code != kErrNone)
                return code;
            if (clock->AutoKey())
                if (const int32_t code = entry.item->EvaluateAt(t, changed, -1); code != kErrNone)
                    return code;
        }
    }
    // 4.
    static_cast<void>(UpdateKeyIndicator());
    return kUITaken;
}

// Opens the preview options menu and stores the changed flags in the window. With waitForClick a
// quick release returns 1 before any menu is loaded, which lets the caller treat it as a click.
int32_t CTimePalette::TrackPreviewButton(const C2iVector& point, bool waitForClick)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    // 1.
    if (waitForClick) {
        const uint32_t start = CTimer::Ticks();
        while (CTimer::Ticks() - start < kClickTicks)
            if (!ButtonHeld())
                return 1;
    }
    // 2.
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kPreviewMenu, code));
    if (!menu)
        return code;
    menu->m_menuFlags |= CMenu::kMenuMultiCheck;
    // 3.
    uint32_t w = window->MoviePreviewFlags();
    const bool shown = window->MoviePreviewShown();
    const auto check = [&](uint32_t command, bool on) {
        // An item that the loaded menu does not contain has no position and is passed over.
        const int32_t at = menu->ItemPosition(command);
        if (at > 0)
            menu->CheckItem(at, on, CMenu::EMarks::kNativeAndScrolling);
    };
    check(FourCharCode("stry"), (w & kPreviewStory) != 0 && !shown);
    check(FourCharCode("frmb"), (w & kPreviewFrameBorder) != 0);
    check(FourCharCode("frms"), (w & kPreviewFrameShadow) != 0);
    check(FourCharCode("autp"), (w & kPreviewAutoPlay) != 0);
    // Auto play wins over play mode here, and lines over pages below, so a pair with both bits set
    // shows a single check mark.
    check(FourCharCode("apmd"), (w & kPreviewAutoPlay) == 0 && (w & kPreviewPlayMode) != 0);
    check(FourCharCode("lins"), (w & kPreviewLines) != 0);
    check(FourCharCode("pags"), (w & kPreviewLines) == 0 && (w & kPreviewPages) != 0);
    if (shown)
        menu->EnableItem(FourCharCode("stry"), false);
    // 4. The groups by position: 'autp' and 'lins' begin the second and third.
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (TrackMenu_(*menu, nullptr, 0, point, chosen, position)) {
        // Tracking gives a position counted from 1, while the command lookup counts from 0.
        const uint32_t command = MenuItemCommand(menu.get(), uint32_t(position - 1));
        const int32_t lines = menu->ItemPosition(FourCharCode("lins"));
        const int32_t autoPlay = menu->ItemPosition(FourCharCode("autp"));
        // A bit that toggles; switching it on clears its partner.
        const auto toggle = [&](uint32_t bit, uint32_t partner) {
            // With the shadow on, choosing the border sets the border bit and clears the shadow
            // bit. Choosing the border again clears it and leaves the shadow off, so both of a
            // pair can be off.
            w ^= bit;
            if ((w & bit) != 0)
                w &= ~partner;
        };
        if (position < lines && position < autoPlay) {
            if (command == FourCharCode("stry"))
                w ^= kPreviewStory;
            else if (command == FourCharCode("frmb"))
                toggle(kPreviewFrameBorder, kPreviewFrameShadow);
            else if (command == FourCharCode("frms"))
                toggle(kPreviewFrameShadow, kPreviewFrameBorder);
        } else if (position < lines) {
            if (command == FourCharCode("autp"))
                toggle(kPreviewAutoPlay, kPreviewPlayMode);
            else if (command == FourCharCode("apmd"))
                toggle(kPreviewPlayMode, kPreviewAutoPlay);
        } else {
            // This group does not toggle: both bits are cleared and the chosen one is set, so
            // choosing the checked item again leaves it on.
            w &= ~(kPreviewLines | kPreviewPages);
            if (command == FourCharCode("lins"))
                w |= kPreviewLines;
            else if (command == FourCharCode("pags"))
                w |= kPreviewPages;
        }
        window->SetMoviePreviewFlags(w);
        // The flags are stored first, so that a preview already on screen is redrawn with the new
        // ones.
        if (shown)
            window->RedrawMoviePreview();
    }
    return kErrNone;
}
