// The attributes editor's linking page (parent and track menus, link switches, following a parent
// path and the position on it, the aimed axis) and its animation page (motion path display,
// alignment, cycle mode), and the page switch.
#include "application/editors/EditObjAttrs.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/location/3dLocation.h"
#include "application/dialogs/DialogSupport.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/Selection.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuItemTable.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The order follows ESwitch from kPropOffset to kFollowPath, so an index found here plus
// kPropOffset names the switch. Reordering one without the other would toggle the wrong attribute.
constexpr const char* kPropNames[] = {"link check prop offset", "link check prop rotation",
    "link check prop size", "link check prop distance", "link check constrain"};
// The three positive axes come first, then the negative ones: index % 3 is the axis and index >= 3
// the sign. "link orient neg y" has index 4, so axis 1, negative.
constexpr const char* kAimNames[] = {"link orient pos x", "link orient pos y", "link orient pos z",
    "link orient neg x", "link orient neg y", "link orient neg z"};
// The index of a name is the very value stored in m_Trajectory.
constexpr const char* kTrajectoryNames[]
    = {"anim check traj hide", "anim check traj show select", "anim check traj show always"};
// Same order as kShowHandles, kShowTangents and kShowRibbon, since the index is added to
// kShowHandles.
constexpr const char* kAnimCheckNames[]
    = {"anim check show handles", "anim check show tangents", "anim check show as ribbon"};
constexpr const char* kAlignmentNames[] = {"anim check align to none", "anim check align to traj",
    "anim check align with twist", "anim check auto bank"};
// In ECycle order, the index being stored as the cycle choice; kTimelineCycles below is read with
// the same index.
constexpr const char* kCycleNames[]
    = {"anim check one", "anim check repeat", "anim check pendulum", "anim check circular"};
// These names serve twice: to find and bind the elements at set-up and to recognize their presses
// in TakeLinkControl_.
constexpr const char* kParentTextName = "link text parent";
constexpr const char* kTrackTextName = "link text track";
constexpr const char* kScrubberName = "link item pos on path";
// The following switch's index in kPropNames and m_linkChecks. It is handled apart from the four
// link switches, which have object bits in kPropBits.
constexpr uint32_t kConstrain = 4;
// The first-word bits of the four link switches, each set while the switch is off.
constexpr uint32_t kPropBits[] = {C3dObject::kLinkUnlinked, C3dObject::kLinkNoRotation,
    C3dObject::kLinkNoScale, C3dObject::kLinkTranslateOnly};

constexpr uint16_t kObjectItemFlags = 12;
constexpr double kPercent = 100;
constexpr double kPercentFactor = 0.01;
// The scrubber's share of the segment count per pixel.
constexpr double kDragFactor = 0.001;
constexpr int32_t kParentTextY = 2;
// A looping track's closing key this long after the last.
constexpr double kLoopGap = 1;
constexpr uint32_t kTabShown = 1;

// The position track's mode for each cycle choice.
constexpr int32_t kTimelineCycles[] = {z3dCTimelineBase::kCycleNone, z3dCTimelineBase::kCycleRepeat,
    z3dCTimelineBase::kCyclePingPong, z3dCTimelineBase::kCycleLoop};

// Keeps sun lights out of both object menus, so they are offered neither as parent nor as track
// object.
bool IsSunLight(const C3dObject& object)
{
    return object.FamilyTag() == C3dBase::kFamLight && object.ClassTag() == kClassSunLight;
}

void ShowPanel(CElement* panel, bool shown)
{
    if (panel != nullptr)
        static_cast<void>(shown ? panel->Show(1) : panel->Hide(1));
}

} // namespace

// Each object is entered before its children, so the table lists parents ahead of their
// descendants. The object itself must not be null; empty child slots are skipped.
void CEditObjAttrs::CollectSubtree(std::vector<C3dObject*>& table, C3dObject* object)
{
    table.push_back(object);
    for (uint32_t i = 0; i < object->ChildCount(); ++i)
        if (C3dObject* child = object->ChildAt(i))
            CollectSubtree(table, child);
}

int32_t CEditObjAttrs::SetUpPageControls_()
{
    // Each row holds a reference to a member pointer, so binding a panel in the loop fills the
    // member itself.
    const struct {
        const char* name;
        CElement*& out;
    } panels[] = {{"link parent back", m_parentBack}, {"link path back", m_pathBack},
        {"link pos back", m_posBack}, {"link track back", m_trackBack}};
    for (const auto& panel : panels)
        if (const int32_t r = FindAndBindElement(panel.name, panel.out); r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindAs(*this, kParentTextName, ClickProc, m_parentText); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kTrackTextName, ClickProc, m_trackText); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kScrubberName, ClickProc, m_pathScrubber); r != kErrNone)
        return r;
    // Each count must equal the length of its name table and member array, and the images land in
    // the tables' order, which every later index relies on. Switches that can be on together get
    // CheckButtonProc, one-of-many choices get ClickProc.
    return BindImageRows(*this,
        {{kPropNames, m_linkChecks, 5, CheckButtonProc}, {kAimNames, m_aims, 6, ClickProc},
            {kTrajectoryNames, m_trajectories, 3, ClickProc},
            {kAnimCheckNames, m_animChecks, 3, CheckButtonProc},
            {kAlignmentNames, m_alignments, 4, ClickProc}, {kCycleNames, m_cycles, 4, ClickProc}});
}

// A number outside 1 to 3 shows page 1. The steps are ordered: a pending path position is applied
// while the old page is still current, then the page changes, then the edits, the refresh and the
// focus follow it.
int32_t CEditObjAttrs::ShowPage(int32_t page)
{
    if (page < 1 || page > 3)
        page = 1;
    // The position is applied only while it is pending, following is plainly on (not mixed) and
    // one position holds for all objects. Otherwise the objects' origins would be moved to a
    // position nobody set for them.
    if (m_CurrentPage == 2 && page != 2 && (m_Flags & kPathPositionPending) != 0
        && m_Attrs.m_Switches[kFollowPath] == kOn && m_Attrs.m_PathPositionSame) {
        static_cast<void>(ApplyPathPosition());
        ShowFrameText(true);
    }
    // Kept so that the root is redrawn only when the page really changes.
    const int32_t shown = m_CurrentPage;
    m_CurrentPage = page;
    for (int32_t i = 0; i < 3; ++i) {
        static_cast<void>(i + 1 == page ? m_containers[i]->Show(0) : m_containers[i]->Hide(0));
        static_cast<void>(m_tabs[i]->SetImage(i + 1 == page ? kTabShown : 0, 0, 1, 1, 0));
        static_cast<void>(m_tabs[i]->SetImOpacity(1.0f, 0));
    }
    for (uint32_t i = 0; i < kFieldCount; ++i)
        static_cast<void>(page == 1 ? m_TextEdits.ShowEdit(i) : m_TextEdits.HideEdit(i));
    static_cast<void>(page == 2 ? m_TextEdits.ShowEdit(kLinkName) : m_TextEdits.HideEdit(kLinkName));
    // The percent field is only hidden here. Whether page 2 shows it depends on the parent and on
    // following, which RefreshLinks_ decides.
    if (page != 2)
        static_cast<void>(m_TextEdits.HideEdit(kPathPercent));
    // Must come after m_CurrentPage is set, because RefreshLinks_ reads it to decide on the
    // percent field.
    Refresh(true);
    if (CHoElement* root = HoElement(); root != nullptr && page != shown)
        static_cast<void>(root->Invalidated(1));
    FocusPage_();
    return kUITaken;
}

void CEditObjAttrs::FocusPage_()
{
    if (m_CurrentPage == 1) {
        CElement* active = ActiveField();
        // The active field keeps the focus only if it belongs to page 1. Coming from page 2 with
        // the link text active (index 14, not below kFieldCount, 13), the focus goes to the name
        // field.
        const int32_t index = active != nullptr ? Fields().IndexOf(active->Name()) : -1;
        FocusTextField(index >= 0 && index < int32_t(kFieldCount) ? active : Fields().Field(kObjectName));
    } else if (m_CurrentPage == 2 && m_Attrs.m_Switches[kFollowPath] == kOn && m_AnyPathParent) {
        FocusTextField(Fields().Field(kPathPercent));
    } else {
        DeactivateTextFields();
    }
}

// ---- Menus ----

int32_t CEditObjAttrs::BuildObjectMenu_(
    int32_t number, bool parents, CMenu*& menu, std::vector<C3dObject*>& objects)
{
    // Without a window nothing is built, and the menu and its object list stay as they are.
    if (m_docWindow == nullptr)
        return kErrNone;
    C3dDocument& document = m_docWindow->Document();
    // No object may become its own ancestor: the selected objects and, for a parent, all below them.
    std::vector<C3dObject*> excluded;
    // The cursor that Next advances through the selection.
    uint32_t at = 0;
    while (C3dObject* object = document.Selection().Next(at)) {
        excluded.push_back(object);
        // For a track object only the selected objects themselves are left out; their descendants
        // may be tracked.
        if (parents)
            for (uint32_t i = 0; i < object->ChildCount(); ++i)
                if (C3dObject* child = object->ChildAt(i))
                    CollectSubtree(excluded, child);
    }
    std::vector<C3dObject*> offered;
    const int32_t walked = ForEachTableObject(&document.ObjectTable(), [&](C3dObject* object) {
        if (object->IsCamera() || IsSunLight(*object)
            || std::find(excluded.begin(), excluded.end(), object) != excluded.end())
            return kErrNone;
        // An unnamed object is given a name first, since an item shows a name and TrackObjectMenu_
        // finds the current object's item by it. One that still has none is not offered.
        if (object->Name()[0] == 0)
            static_cast<void>(m_docWindow->NameNewObject(object));
        if (object->Name()[0] != 0)
            offered.push_back(object);
        return kErrNone;
    });
    if (walked != kErrNone)
        return walked;
    std::vector<CMenuItem> items;
    items.reserve(offered.size());
    // Items and offered objects share their index here; the sorted order below is applied to both
    // alike.
    for (size_t i = 0; i < offered.size(); ++i)
        items.emplace_back(offered[i]->Name(), uint32_t(i), kObjectItemFlags, 0);
    const std::vector<size_t> order = OrderByItemText(items);
    // The old menu goes only after the walk has succeeded, and its object list goes with it, so a
    // failure while making the new one leaves a null menu and an empty list, never a list for
    // another menu.
    delete menu;
    menu = nullptr;
    objects.clear();
    if (const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), number, menu, DestWindow()); r != kErrNone) {
        delete menu;
        menu = nullptr;
        return r;
    }
    // An object enters the list only once its item is in the menu, which keeps list index and menu
    // position in step. When the menu takes no more items, the rest are left out and the build
    // still succeeds.
    for (const size_t i : order) {
        if (!menu->AppendItem(items[i]))
            break;
        objects.push_back(offered[i]);
    }
    return kErrNone;
}

int32_t CEditObjAttrs::BuildParentMenu()
{
    const int32_t result = BuildObjectMenu_(kParentMenu, true, m_pParentMenu, m_parentItems);
    // A failed build stays stale, so the next press on the parent text tries again.
    m_ParentMenuStale = result != kErrNone;
    return result;
}

int32_t CEditObjAttrs::BuildTrackMenu()
{
    const int32_t result = BuildObjectMenu_(kTrackMenu, false, m_pTrackMenu, m_trackItems);
    m_TrackMenuStale = result != kErrNone;
    return result;
}

// Null stands for several cases: nothing chosen (0), the "none" item (1), the inert item (2) or a
// position past the list. Callers must test for kNoObjectItem themselves to tell "none" from no
// choice.
C3dObject* CEditObjAttrs::MenuObject_(const std::vector<C3dObject*>& objects, int32_t position) const
{
    if (position == kSceneCameraItem)
        return m_docWindow != nullptr ? m_docWindow->Document().StandardCamera(0) : nullptr;
    // The document's objects start right after the three own items: position 4 is index 0,
    // position 6 is index 2, while positions 0 to 2 give a negative index.
    const int32_t index = position - kSceneCameraItem - 1;
    return index >= 0 && size_t(index) < objects.size() ? objects[size_t(index)] : nullptr;
}

int32_t CEditObjAttrs::TrackObjectMenu_(CMenu* menu, const C3dObject* current, bool same, const C2iVector& at)
{
    if (menu == nullptr)
        return 0;
    // With differing objects no item is marked. "None" and the scene camera are marked by their
    // fixed position, any other object by its name.
    if (same) {
        const bool camera = m_docWindow != nullptr && current != nullptr
            && current == m_docWindow->Document().StandardCamera(0);
        if (camera || current == nullptr)
            menu->CheckItem(
                camera ? kSceneCameraItem : kNoObjectItem, true, CMenu::EMarks::kNativeAndScrolling);
        else
            menu->CheckItemNamed(current->Name());
    }
    // The menu is modal over the dialog while it is tracked.
    CUICmFunction* cf = CmdFunction();
    // Raised before and lowered after the tracking by the same step; a return between the two
    // would leave the dialog at the wrong modality level.
    if (cf != nullptr)
        cf->SetModalityLevel(cf->ModalityLevel() + 1);
    int32_t position = 0;
    // Whatever the tracker left in position is dropped when nothing was chosen, so callers can
    // rely on 0.
    if (!TrackPopupMenu_(*menu, at, position))
        position = 0;
    if (cf != nullptr)
        cf->SetModalityLevel(cf->ModalityLevel() - 1);
    return position;
}

// Updates the record first, then the objects' link switches, then the controls. Leaving the menu
// without a choice keeps the record's parent; if that is a real parent, only the refresh follows.
int32_t CEditObjAttrs::ChooseParent(const C2iVector& at)
{
    if (m_ParentMenuStale && BuildParentMenu() != kErrNone)
        return kErrNone;
    const int32_t position = TrackObjectMenu_(m_pParentMenu, m_Attrs.m_pParent, m_Attrs.m_ParentSame, at);
    C3dObject* chosen = MenuObject_(m_parentItems, position);
    // Null is a valid choice only from the "none" item. Any other null means no usable choice and
    // must not clear the parent.
    if (position == kNoObjectItem || chosen != nullptr) {
        m_Attrs.m_pParent = chosen;
        m_Attrs.m_ParentSame = true;
        ShowParentText(true);
    }
    ToFront();
    C3dObject* parent = m_Attrs.m_ParentSame ? m_Attrs.m_pParent : nullptr;
    if (parent != nullptr && chosen != nullptr) {
        // The switches the parent suggests go into the objects at once; "cancel" takes them back.
        m_Flags |= kLiveChanges;
        for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
            C3dObject* object = m_Geometry[i].m_pObject;
            // The object sets its own link bits to suit the parent; the loop below then reads them
            // back into the record, so the checks show what the objects really hold.
            object->ChooseLinkSwitches(parent);
            for (uint32_t p = 0; p < 4; ++p) {
                // The bits are inverted: a clear bit means the switch is on.
                const int32_t state = (object->Flags() & kPropBits[p]) == 0 ? kOn : kOff;
                int32_t& shown = m_Attrs.m_Switches[kPropOffset + p];
                // The first object sets the value and a differing one makes it mixed. Mixed equals
                // neither on nor off, so it stays: on, off, on gives on, mixed, mixed.
                shown = i == 0 || shown == state ? state : kMixed;
            }
        }
        m_AnyParent = true;
        const bool path = parent->ClassTag() == C3dObject::kClassPath;
        m_AnyPathParent = path;
        // Following is never carried over to a new parent. With the position also marked as not
        // shared, ShowPage has nothing to apply until the user turns following on.
        m_Attrs.m_Switches[kFollowPath] = kOff;
        m_Attrs.m_PathPositionSame = false;
        SetOriginLock(true);
    } else if (m_Attrs.m_ParentSame && m_Attrs.m_pParent == nullptr) {
        // Parents that differ and were left alone keep their switches.
        m_AnyParent = false;
        m_AnyPathParent = false;
        // Runs over the four link switches and following, which are neighbours in ESwitch.
        for (uint32_t p = kPropOffset; p <= kFollowPath; ++p)
            m_Attrs.m_Switches[p] = kOff;
        SetOriginLock(false);
    }
    Refresh(false);
    return kErrNone;
}

// Changes the record alone: unlike ChooseParent it touches no object and sets no live flag.
int32_t CEditObjAttrs::ChooseTrack(const C2iVector& at)
{
    if (m_TrackMenuStale && BuildTrackMenu() != kErrNone)
        return kErrNone;
    const int32_t position = TrackObjectMenu_(m_pTrackMenu, m_Attrs.m_pTrack, m_Attrs.m_TrackSame, at);
    C3dObject* chosen = MenuObject_(m_trackItems, position);
    // As for the parent, only the "none" item may set null; a dismissed menu keeps the track
    // object.
    if (position == kNoObjectItem || chosen != nullptr) {
        m_Attrs.m_pTrack = chosen;
        m_Attrs.m_TrackSame = true;
        ShowTrackText(true);
    }
    ToFront();
    Refresh(false);
    return kErrNone;
}

// ---- Texts ----

void CEditObjAttrs::ShowObjectText_(
    CTxElement* text, int32_t menu, const C3dObject* object, bool same, bool invalidate)
{
    if (text == nullptr)
        return;
    // One byte longer than an item's text and zeroed, so the copied text is terminated even when
    // it fills the item. Left untouched when the objects differ, it shows as an empty text.
    char shown[CMenuItem::kTextBytes + 1] = {};
    const bool camera
        = object != nullptr && m_docWindow != nullptr && object == m_docWindow->Document().StandardCamera(0);
    if (same && object != nullptr && !camera) {
        std::snprintf(shown, sizeof shown, "%s", object->Name());
    } else if (same) {
        // The menu's own text for none and for the scene camera.
        CMenu* made = nullptr;
        // The wording comes from a fresh menu made from the resource, so the text can be shown
        // before the object menu has been built. That menu is deleted again below.
        if (CMenu::CreateMenuFromRes(ResEnv(), menu, made, DestWindow()) == kErrNone && made != nullptr) {
            // Holds the menu while its entries are read; the scope ends, and the hold with it,
            // before the menu is deleted.
            const CHolder hold(made);
            const int32_t item = camera ? kSceneCameraItem : kNoObjectItem;
            if (hold.IsHeld() && uint32_t(item) <= made->Count())
                std::memcpy(shown, made->Entries()[item - 1].m_text, CMenuItem::kTextBytes);
        }
        delete made;
    }
    static_cast<void>(SetElementLocalText(text, shown, 0, -1));
    static_cast<void>(PlaceElementText(text, kPlaceLeft, -1, false));
    // Read after the placement above, which sets the origin; for the parent text only y is then
    // replaced.
    C2Vector origin = text->TxLogicalOrigin();
    if (menu == kParentMenu)
        origin.y = kParentTextY;
    static_cast<void>(text->SetTxLogicalOrigin(origin, 1, 1, 0));
    if (invalidate)
        static_cast<void>(text->Invalidated(0));
}

void CEditObjAttrs::ShowParentText(bool invalidate)
{
    ShowObjectText_(m_parentText, kParentMenu, m_Attrs.m_pParent, m_Attrs.m_ParentSame, invalidate);
    // A member of a group shows its parent dim: it is not linked to it.
    static_cast<void>(m_parentText->SetTxOpacity((m_Flags & kGroupMember) != 0 ? 0.5f : 1.0f, 1));
    // User datum 1 disables the following check: CheckButtonProc ignores its press and
    // TakeLinkControl_ does not toggle it. Following needs one parent common to all objects.
    const bool parent = m_Attrs.m_ParentSame && m_Attrs.m_pParent != nullptr;
    m_linkChecks[kConstrain]->SetUserData0(parent ? 0 : 1);
}

void CEditObjAttrs::ShowTrackText(bool invalidate)
{
    ShowObjectText_(m_trackText, kTrackMenu, m_Attrs.m_pTrack, m_Attrs.m_TrackSame, invalidate);
}

// ---- The position on a parent path ----

C3dPath* CEditObjAttrs::SharedPathParent_() const
{
    // The class tag test is what makes the cast below valid, and validity is tested before the tag
    // is read.
    if (!m_Attrs.m_ParentSame || m_Attrs.m_pParent == nullptr || !m_Attrs.m_pParent->IsValid()
        || m_Attrs.m_pParent->ClassTag() != C3dObject::kClassPath)
        return nullptr;
    return static_cast<C3dPath*>(m_Attrs.m_pParent);
}

void CEditObjAttrs::ShowPathPosition()
{
    C3dPath* path = SharedPathParent_();
    if (path == nullptr)
        return;
    m_PathSegments = double(path->Curve().SegmentCount());
    m_Attrs.m_PathClosed = path->Curve().IsClosed();
    // A path without segments has no positions, so its percent is left unwritten.
    if (m_PathSegments > 0)
        WritePathPercent(true);
}

void CEditObjAttrs::WritePathPercent(bool redraw)
{
    CTextEdit* edit = Edit(kPathPercent);
    // The percent is a share of the segment count, which therefore has to be above 0.
    if (edit == nullptr || m_PathSegments <= 0)
        return;
    ::WritePathPercent(edit, m_Attrs.m_PathPosition, m_PathSegments, m_Attrs.m_PathClosed);
    if (redraw)
        edit->Redraw(false);
}

void CEditObjAttrs::CommitPathPercent_()
{
    double value = TypedValue();
    // The test is written so that NaN fails it too and becomes 0. On an open path 130 becomes 100,
    // with a beep; a closed path takes values outside 0 to 100 as typed.
    if (!m_Attrs.m_PathClosed && !(value >= 0 && value <= kPercent)) {
        value = std::isnan(value) ? 0 : std::clamp(value, 0.0, kPercent);
        // The record is set before the field is rewritten, because WritePathPercent takes its
        // value from the record.
        m_Attrs.m_PathPosition = value * m_PathSegments * kPercentFactor;
        WritePathPercent(true);
        PelixBeep_();
    }
    m_Attrs.m_PathPositionSame = true;
    // Nothing moves yet: the pending bit leaves that to ApplyPathPosition, which ShowPage calls
    // when page 2 is left.
    m_Flags |= kPathPositionChanged | kLiveChanges | kPathPositionPending;
    // Percent to path position: 50 on a path of 4 segments gives 50 * 4 * 0.01 = 2, the end of the
    // second segment.
    m_Attrs.m_PathPosition = value * m_PathSegments * kPercentFactor;
}

int32_t CEditObjAttrs::DragPathPosition(const C2iVector& at)
{
    if (m_Attrs.m_Switches[kFollowPath] == kOff || m_PathSegments <= 0) {
        PelixBeep_();
        return kErrNone;
    }
    // Remembered to be put back after the drag, during which the scrubber is fully opaque.
    const float opacity = m_pathScrubber->ImOpacity();
    static_cast<void>(m_pathScrubber->SetImOpacity(1.0f, 1));
    CAppl* appl = CAppl::Appl();
    C2iVector now = at;
    while (appl != nullptr && appl->TrackMouseDown(now)) {
        // Purely vertical moves change nothing.
        if (now.x == at.x)
            continue;
        // The pointer returns to the press after each step, so now.x - at.x is the move since the
        // last step and adds to the position so far. On 5 segments, 20 pixels to the right add 20
        // * 5 * 0.001 = 0.1.
        double position = m_Attrs.m_PathPosition + (now.x - at.x) * m_PathSegments * kDragFactor;
        if (!m_Attrs.m_PathClosed)
            position = std::clamp(position, 0.0, m_PathSegments);
        m_Attrs.m_PathPosition = position;
        m_Attrs.m_PathPositionSame = true;
        m_Flags |= kPathPositionChanged;
        WritePathPercent(true);
        // The pointer goes back to the press: the drag has no end.
        MovePointerTo(at.x, at.y);
    }
    static_cast<void>(m_pathScrubber->SetImOpacity(opacity, 1));
    FocusTextField(Fields().Field(kPathPercent));
    return kErrNone;
}

// Works on the geometry entries and the record, not on the objects, except that leaving the own
// frame writes them first. Without a shared path parent, or when the path yields no point, the
// entries and the pending bit stay as they were.
int32_t CEditObjAttrs::ApplyPathPosition()
{
    C3dPath* path = SharedPathParent_();
    if (path == nullptr)
        return kErrNone;
    // In the own frame an entry's offset is the origin offset, which cannot be moved along with a
    // point on the path. The flag is switched first, because ReapplyGeometry writes through the
    // frame left (true: the own one) and reads in the one now chosen.
    if ((m_Flags & kOwnFrame) != 0) {
        m_Flags = (m_Flags & ~kOwnFrame) | kLinkFrame;
        SetOriginLock(true);
        static_cast<void>(ReapplyGeometry(true));
    }
    float parameter = float(m_Attrs.m_PathPosition);
    C3dLocation point;
    if (path->PositionAt(parameter, point, &path->Placement().WorldMatrix()) != kErrNone)
        return kErrNone;
    // The path point is in scene units and the entries are in display units: 100 becomes 1024.
    const C3dVector origin(
        point.position.x * kDisplayUnits, point.position.y * kDisplayUnits, point.position.z * kDisplayUnits);
    for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
        SGeomData& entry = m_Geometry[i];
        // The offset moves by as much as the origin, so the object keeps its distance from its
        // pivot. With origin 10, offset 30 and a new origin of 50, the offset becomes 30 + 50 - 10
        // = 70. The old origin is needed here, so it is replaced only afterwards.
        entry.m_Offset = C3dVector(entry.m_Offset.x + origin.x - entry.m_Origin.x,
            entry.m_Offset.y + origin.y - entry.m_Origin.y, entry.m_Offset.z + origin.z - entry.m_Origin.z);
        entry.m_Origin = origin;
    }
    if (m_Geometry.Count() > 0) {
        m_Attrs.m_Origin = CTEVector(m_Geometry[0].m_Origin);
        m_Attrs.m_Offset = CTEVector(m_Geometry[0].m_Offset);
    }
    m_Flags = (m_Flags & ~kPathPositionPending) | kLiveChanges | kPathPositionChanged;
    return kErrNone;
}

void CEditObjAttrs::ToggleFollowing_()
{
    int32_t& following = m_Attrs.m_Switches[kFollowPath];
    // Mixed counts as on here: the first press turns following off for all objects, the next one
    // on.
    if (following != kOff) {
        following = kOff;
        m_Attrs.m_PathPositionSame = false;
    } else {
        following = kOn;
        m_Attrs.m_PathPositionSame = true;
        // Takes the segment count and closed state from the path; the percent field and the drag
        // need both.
        ShowPathPosition();
        FocusTextField(Fields().Field(kPathPercent));
    }
    SetOriginLock(true);
}

// ---- The aimed axis and page 3 ----

void CEditObjAttrs::ShowRadioRow_(CImElement* const* images, uint32_t count, int32_t choice)
{
    // A choice of -1 matches no index and so leaves the whole row unlit.
    for (uint32_t i = 0; i < count; ++i)
        ShowToggle(images[i], int32_t(i) == choice);
}

int32_t CEditObjAttrs::SetAimDirection(int32_t axis, bool negative, bool redraw)
{
    // All six go out first, so an axis out of range leaves the row unlit while the record keeps
    // its old axis; -1 does the same but is stored as mixed.
    ShowRadioRow_(m_aims, 6, -1);
    if (axis < -1 || axis > 2)
        return kErrGeneric;
    // Axis 1 with a negative sign lights image 1 + 3 = 4.
    if (axis >= 0)
        ShowToggle(m_aims[uint32_t(axis) + (negative ? 3 : 0)], true);
    m_Attrs.m_AimDir = axis;
    m_Attrs.m_AimNegative = negative;
    if (redraw)
        static_cast<void>(m_trackBack->Invalidated(0));
    return kErrNone;
}

int32_t CEditObjAttrs::SetRadioChoice_(
    CImElement* const* images, uint32_t count, int32_t choice, int32_t& field, bool redraw)
{
    // A refused value unlights the row but leaves the field as it was, so the next refresh shows
    // the stored choice again.
    if (choice < -1 || choice >= int32_t(count)) {
        ShowRadioRow_(images, count, -1);
        return kErrGeneric;
    }
    ShowRadioRow_(images, count, choice);
    field = choice;
    if (redraw)
        static_cast<void>(m_containers[2]->Invalidated(0));
    return kErrNone;
}

int32_t CEditObjAttrs::SetTrajectoryDisplay(int32_t choice, bool redraw)
{
    return SetRadioChoice_(m_trajectories, 3, choice, m_Attrs.m_Trajectory, redraw);
}

int32_t CEditObjAttrs::SetAlignment(int32_t choice, bool redraw)
{
    return SetRadioChoice_(m_alignments, 4, choice, m_Attrs.m_Alignment, redraw);
}

int32_t CEditObjAttrs::SetCycleMode(int32_t choice, bool redraw)
{
    // Passed on only to be refused there, which also unlights the row.
    if (choice < -1 || choice > 3)
        return SetRadioChoice_(m_cycles, 4, choice, m_Attrs.m_Cycle, redraw);
    // A cycle repeats what lies between keys: two at least, three for a circle.
    const uint32_t needed = choice == kCycleCircular         ? 3
        : choice == kCycleRepeat || choice == kCyclePendulum ? 2
                                                             : 0;
    // m_MaxKeys is the largest count among the objects, so one with enough keys permits the mode.
    // WriteCycle_ checks each object's own count again.
    if (m_MaxKeys < needed)
        return kErrGeneric;
    CAppl* appl = CAppl::Appl();
    // Tested after the key count, so a mode with too few keys is refused even with Option held.
    if (appl != nullptr && appl->OptionDown())
        choice = -1;
    return SetRadioChoice_(m_cycles, 4, choice, m_Attrs.m_Cycle, redraw);
}

int32_t CEditObjAttrs::WriteCycle_(C3dObject* object, const SAttributes& record)
{
    // A mixed choice (-1) leaves each object's own mode alone.
    if (record.m_Cycle < 0 || record.m_Cycle > kCycleCircular)
        return kErrNone;
    const int32_t mode = kTimelineCycles[record.m_Cycle];
    z3dCTimelineBase* location = object->Timelines().TimelineAt(C3dObject::kTrackLocation);
    // Every mode but the circular one asks for two keys, "once" included, so a track with a single
    // key is never touched.
    const uint32_t needed = record.m_Cycle == kCycleCircular ? 3 : 2;
    if (location == nullptr || location->KeyCount() < needed || location->CycleMode() == mode)
        return kErrNone;
    const z3dCAnimManager* clock = C3dCurrentDocument::Clock();
    static_cast<void>(location->SetCycleMode(mode, clock != nullptr ? clock->Duration() : 0, kLoopGap));
    bool changed = false;
    // The new mode can change the position at the current time, so the location track alone is
    // evaluated again.
    return object->EvaluateAt(C3dCurrentDocument::CurrentTime(), changed, C3dObject::kTrackLocation);
}

// Decides which panels show: the link switches with any parent, the path panel with a path parent,
// the position panel only while following is plainly on.
void CEditObjAttrs::RefreshLinks_()
{
    ShowParentText(false);
    ShowTrackText(false);
    for (uint32_t i = 0; i < 5; ++i)
        ShowTriState(m_linkChecks[i], m_Attrs.m_Switches[kPropOffset + i]);
    const bool following = m_Attrs.m_Switches[kFollowPath] == kOn;
    ShowPanel(m_parentBack, m_AnyParent);
    ShowPanel(m_pathBack, m_AnyParent && m_AnyPathParent);
    ShowPanel(m_posBack, m_AnyPathParent && following);
    // Differing track objects count as having one, so the aiming panel stays reachable.
    const bool track = !m_Attrs.m_TrackSame || m_Attrs.m_pTrack != nullptr;
    ShowPanel(m_trackBack, track);
    if (m_AnyPathParent)
        ShowPathPosition();
    // The page is tested as well, since the refresh also runs while another page is shown and the
    // percent edit must not appear there.
    const bool field = m_CurrentPage == 2 && m_AnyPathParent && following;
    static_cast<void>(field ? m_TextEdits.ShowEdit(kPathPercent) : m_TextEdits.HideEdit(kPathPercent));
    static_cast<void>(SetAimDirection(m_Attrs.m_AimDir, m_Attrs.m_AimNegative, false));
}

// Writes the record's own values back through the setters, without a redraw.
void CEditObjAttrs::RefreshAnimation_()
{
    static_cast<void>(SetTrajectoryDisplay(m_Attrs.m_Trajectory, false));
    static_cast<void>(SetAlignment(m_Attrs.m_Alignment, false));
    // Shown directly and not through SetCycleMode, which could refuse the mode for lack of keys
    // or, with Option held, overwrite the record with "none".
    ShowRadioRow_(m_cycles, 4, m_Attrs.m_Cycle);
    for (uint32_t i = 0; i < 3; ++i)
        ShowTriState(m_animChecks[i], m_Attrs.m_Switches[kShowHandles + i]);
}

bool CEditObjAttrs::TakeLinkControl_(const CUIMessage& message)
{
    const char* name = message.m_name;
    if (NameIs(name, kParentTextName)) {
        static_cast<void>(ChooseParent(message.m_point1));
        return true;
    }
    if (NameIs(name, kTrackTextName)) {
        static_cast<void>(ChooseTrack(message.m_point1));
        return true;
    }
    if (NameIs(name, kScrubberName)) {
        static_cast<void>(DragPathPosition(message.m_point1));
        // The drag itself marks the position only as changed; the pending bit set here is what
        // makes ShowPage apply it.
        m_Flags |= kLiveChanges | kPathPositionPending;
        return true;
    }
    const int32_t prop = IndexOfName(kPropNames, name);
    if (prop == int32_t(kConstrain)) {
        // While the check is disabled its press is still answered as taken, but does nothing.
        if (m_linkChecks[kConstrain]->UserData0() == 0)
            ToggleFollowing_();
        return true;
    }
    if (prop >= 0) {
        int32_t& state = m_Attrs.m_Switches[kPropOffset + uint32_t(prop)];
        // On and mixed both become off, and only off becomes on, so a mixed switch takes two
        // presses to be on everywhere.
        state = state == kOff ? kOn : kOff;
        return true;
    }
    if (const int32_t aim = IndexOfName(kAimNames, name); aim >= 0) {
        // Index 5 gives axis 2 with a negative sign, index 2 the same axis with a positive one.
        static_cast<void>(SetAimDirection(aim % 3, aim >= 3, true));
        return true;
    }
    return false;
}

// In the one-of-many rows the index of the name is the choice itself; the three checks toggle
// their switch instead.
bool CEditObjAttrs::TakeAnimationControl_(const char* name)
{
    if (const int32_t choice = IndexOfName(kTrajectoryNames, name); choice >= 0) {
        static_cast<void>(SetTrajectoryDisplay(choice, true));
        return true;
    }
    if (const int32_t check = IndexOfName(kAnimCheckNames, name); check >= 0) {
        int32_t& state = m_Attrs.m_Switches[kShowHandles + uint32_t(check)];
        state = state == kOff ? kOn : kOff;
        return true;
    }
    if (const int32_t choice = IndexOfName(kAlignmentNames, name); choice >= 0) {
        static_cast<void>(SetAlignment(choice, true));
        return true;
    }
    if (const int32_t choice = IndexOfName(kCycleNames, name); choice >= 0) {
        // A mode refused for lack of keys still counts as taken, so the press is not offered to
        // other controls.
        static_cast<void>(SetCycleMode(choice, true));
        return true;
    }
    return false;
}
