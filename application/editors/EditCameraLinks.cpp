// The camera editor's pages 2 and 3 and its frame text: the parent, track and frame menus, the link
// properties, the place on a path parent, the animation settings, their write into the camera on
// "ok", and the press-and-hold that works the dialog as a popup.
#include "application/editors/EditCamera.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/PressTracking.h"
#include "application/math/RotationConversions.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dPath.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The index here is the index into kPropFlags, m_props and the record's props, so the lists must
// keep the same order. The size entry has no switch: its flag is 0, and loops that touch the
// camera skip it by testing for that.
constexpr const char* kPropNames[CEditCamera::kPropCount] = {
    "link check prop offset", "link check prop rotation", "link check prop size", "link check prop distance"};
// The first-word switch that, set, stops the camera following that part of the parent's placement.
constexpr uint32_t kPropFlags[CEditCamera::kPropCount]
    = {C3dObject::kLinkUnlinked, C3dObject::kLinkNoRotation, 0, C3dObject::kLinkTranslateOnly};
// In the three radio rows a name's position is the value stored in the record and the element lit
// by ShowRow, so a reordering here must be matched in the enums.
constexpr const char* kTrajectoryNames[CEditCamera::kTrajectoryCount]
    = {"anim check traj hide", "anim check traj show select", "anim check traj show always"};
constexpr const char* kAlignmentNames[CEditCamera::kAlignmentCount] = {"anim check align to none",
    "anim check align to traj", "anim check align with twist", "anim check auto bank"};
// Runs parallel to kTimelineCycles: the choice made in this row is used as the index into that
// table.
constexpr const char* kCycleNames[CEditCamera::kCycleCount]
    = {"anim check one", "anim check repeat", "anim check pendulum", "anim check circular"};
constexpr const char* kAnimCheckNames[CEditCamera::kAnimCheckCount] = {"anim check show handles",
    "anim check show tangents", "anim check show as ribbon", "anim check camera up"};
constexpr const char* kParentText = "link text parent";
constexpr const char* kTrackText = "link text track";
constexpr const char* kConstrainName = "link check constrain";
constexpr const char* kScrubberName = "link item pos on path";
// The lock is bound elsewhere but shares CameraCheckProc, which recognises it by this name.
constexpr const char* kLockName = "constrain lock";

// First-word bits of the animation settings.
constexpr uint32_t kHandlesHiddenFlag = 0x40000000;
// Set to show, as is the ribbon bit. The handle bit above works the other way round and is set to
// hide.
constexpr uint32_t kTangentsFlag = 0x200;
constexpr uint32_t kRibbonFlag = 0x100;

// The location track's cycle mode for each choice of the cycle row.
constexpr int32_t kTimelineCycles[CEditCamera::kCycleCount] = {z3dCTimelineBase::kCycleNone,
    z3dCTimelineBase::kCycleRepeat, z3dCTimelineBase::kCyclePingPong, z3dCTimelineBase::kCycleLoop};
// A looping track's closing key: this long after the last key when that lies past the animation.
constexpr double kLoopGap = 1;

constexpr double kPercent = 100;
constexpr double kPercentFactor = 0.01;
// The scrubber's share of the path length per pixel.
constexpr double kDragFactor = 0.001;
constexpr float kOpaque = 1;
// The menus' index in the dialog's tables.
enum EMenu : uint32_t { kParentIndex, kTrackIndex, kFrameIndex };
// The first position of an added object item.
constexpr int32_t kFirstObjectItem = CEditCamera::kInertItem + 1;
constexpr uint32_t kSeparatorCommand = FourCharCode("sepr");
constexpr uint16_t kObjectItemFlags = 12;

// Returns the chosen position counted from 1, or 0 when the tracking ended without a choice.
// Callers take 0 to mean that nothing was picked.
int32_t TrackWithMenu(CMenu& menu, const C2iVector& at, intptr_t window)
{
    uintptr_t command = 0;
    int32_t position = 0;
    bool fromSubmenu = false;
    return menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position, fromSubmenu) ? position : 0;
}

// Shared by the parent, track and frame menus of every editor. SetMenuTracker swaps it, so a
// choice can be supplied without a real menu on screen.
CEditCamera::FMenuTracker gTracker = &TrackWithMenu;

// The name of a radio row's choice; none for -1, nothing chosen.
template<size_t N> const char* RowNameAt(const char* const (&names)[N], int32_t value)
{
    // The sign is tested before the cast, since -1 would turn into index 4294967295.
    return value >= 0 ? NameAt(names, uint32_t(value)) : nullptr;
}
// The check procedure is static and has no editor of its own, so it reaches the lock state through
// this pointer. It holds the editor that ran SetUpLinkElements last.
CEditCamera* gEditor = nullptr;

bool IsSunLight(const C3dObject& object)
{
    return object.FamilyTag() == C3dBase::kFamLight && object.ClassTag() == kClassSunLight;
}

// An object counts as below itself, which keeps the edited camera out of its own parent menu. A
// null object or a null ancestor gives false.
bool IsBelow(const C3dObject* object, const C3dObject* ancestor)
{
    for (const C3dObject* o = object; o; o = o->Parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

const char* CEditCamera::PropName(uint32_t prop)
{
    return NameAt(kPropNames, prop);
}

const char* CEditCamera::TrajectoryName(int32_t value)
{
    return RowNameAt(kTrajectoryNames, value);
}

const char* CEditCamera::AlignmentName(int32_t value)
{
    return RowNameAt(kAlignmentNames, value);
}

const char* CEditCamera::CycleName(int32_t value)
{
    return RowNameAt(kCycleNames, value);
}

const char* CEditCamera::AnimCheckName(uint32_t check)
{
    return NameAt(kAnimCheckNames, check);
}

void CEditCamera::SetMenuTracker(FMenuTracker tracker)
{
    // Null brings back the real menu tracking, so gTracker can be called without a test.
    gTracker = tracker ? tracker : &TrackWithMenu;
}

// Stops at the first element that cannot be bound and returns that code. Elements found before it
// stay bound.
int32_t CEditCamera::SetUpLinkElements()
{
    gEditor = this;
    // The backs get no procedure here: they take no clicks through this binding and serve
    // ShowLinkPanels, which veils them by the state of the record.
    const struct {
        const char* name;
        CElement*& out;
    } panels[]
        = {{"link parent back", m_parentBack}, {"link path back", m_pathBack}, {"link pos back", m_posBack}};
    for (const auto& panel : panels)
        if (const int32_t r = FindAndBindElement(panel.name, panel.out); r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindAs(*this, kParentText, ClickProc, m_parentText); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kTrackText, ClickProc, m_trackText); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kPropCount; ++i)
        if (const int32_t r = FindAndBindAs(*this, kPropNames[i], CameraCheckProc, m_props[i]); r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindAs(*this, kConstrainName, CameraCheckProc, m_constrain); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kScrubberName, ClickProc, m_scrubber); r != kErrNone)
        return r;
    // The three radio rows take plain clicks, because a choice repaints its whole row through
    // ShowRow. The animation checks are independent of each other and preview their own toggle
    // while pressed.
    return BindImageRows(*this,
        {{kTrajectoryNames, m_trajectories, kTrajectoryCount, ClickProc},
            {kAlignmentNames, m_alignments, kAlignmentCount, ClickProc},
            {kCycleNames, m_cycles, kCycleCount, ClickProc},
            {kAnimCheckNames, m_animChecks, kAnimCheckCount, CameraCheckProc}});
}

// Previews the toggled look while the button is down. The record is not touched here: its value
// changes when the command arrives, for the link and animation checks in HandleLinkCommand.
int32_t CEditCamera::CameraCheckProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* check = dynamic_cast<CImElement*>(self);
    if (!check)
        return kErrNone;
    // A lock that may not be edited ends here before any tracking, so the press neither changes
    // its look nor goes on to TrackToggle.
    if (NameIs(self->Name(), kLockName) && gEditor && !gEditor->m_lockEditable)
        return kErrNone;
    // The look is read once before tracking, and both states are derived from it. A check that was
    // off shows on while toggled is true and goes back to off when it is false.
    const bool was = ToggleShowsOn(check);
    return TrackToggle(self, [check, was](bool toggled) { ShowToggle(check, toggled ? !was : was); });
}

// ---- Reading and writing the camera ----

void CEditCamera::ReadLinks(C3dCamera& camera)
{
    // One copy of the flags serves all the settings below. The results go into m_record, and the
    // camera itself is left unchanged.
    const uint32_t flags = camera.Flags();
    SRecord& r = m_record;
    r.parent = camera.Parent();
    r.parentValid = 1;
    // The boxes are the inverse of the switches: with kLinkNoRotation set, the rotation box reads
    // 0, and with it clear 1. The size box has no switch and reads 0.
    for (uint32_t i = 0; i < kPropCount; ++i)
        r.props[i] = kPropFlags[i] != 0 && (flags & kPropFlags[i]) == 0 ? 1 : 0;
    // PathParent looks at the record, not at the camera, so parent and parentValid have to be
    // filled in before this call.
    C3dPath* path = PathParent();
    // Both conditions are needed: a follow flag on a camera whose parent is not a path reads as
    // not constrained. It also means that path is not null wherever constrained is 1, which the
    // next lines rely on.
    r.constrained = path && (flags & C3dObject::kFollowPath) != 0 ? 1 : 0;
    r.pathPosition = camera.PathParameter();
    r.pathClosed = r.constrained && path->Curve().IsClosed() ? 1 : 0;
    r.pathPositionChanged = r.constrained;
    r.track = camera.TrackObject();
    r.trackValid = 1;
    // If both bits are set, showing the path at all times wins over showing it on selection.
    r.trajectory = (flags & C3dObject::kShowPathAlways) != 0 ? kTrajectoryAlways
        : (flags & C3dObject::kShowPathSelected) != 0        ? kTrajectorySelected
                                                             : kTrajectoryHidden;
    r.alignment = (flags & C3dObject::kTurnWithPath) != 0 ? kAlignToPath : kAlignNone;
    // Without a location track the record's cycle choice stays as it was before the call.
    if (const z3dCTimelineBase* location = camera.Timelines().TimelineAt(C3dObject::kTrackLocation)) {
        // The fallback for a track whose mode has no entry in kTimelineCycles.
        r.cycle = kCycleOnce;
        for (int32_t i = 0; i < kCycleCount; ++i)
            if (kTimelineCycles[i] == location->CycleMode())
                r.cycle = i;
    }
    r.anim[kShowHandles] = (flags & kHandlesHiddenFlag) == 0 ? 1 : 0;
    r.anim[kShowTangents] = (flags & kTangentsFlag) != 0 ? 1 : 0;
    r.anim[kShowAsRibbon] = (flags & kRibbonFlag) != 0 ? 1 : 0;
    // Cleared first because RefreshPathPosition sets it only for a path parent of some length. At
    // 0 the position can be neither shown, typed nor dragged.
    m_pathLength = 0;
    RefreshPathPosition();
}

// Relinks the camera when the record names another parent. A refused move restores the record and
// returns success; a failed link goes back to the former parent and returns the error.
int32_t CEditCamera::ApplyParent(C3dCamera& camera)
{
    if (!m_record.parentValid)
        return kErrNone;
    C3dObject* chosen = m_record.parent;
    C3dObject* former = camera.Parent();
    if (chosen == former)
        return kErrNone;
    // A member of a small group stays in it: the link-dependent settings are not written either.
    if (former && former->IsGroup() && former->ChildCount() < 3) {
        // A group of two would be left with a single member if the camera went, while one of three
        // still keeps two. The beep tells the user that the choice was not taken.
        PelixBeep_();
        m_record.parent = former;
        // ApplyLinks writes what differs between record and snapshot. With these values equal
        // again it leaves the follow flag and the link switches alone.
        m_record.constrained = m_snapshot.constrained;
        std::copy(std::begin(m_snapshot.props), std::end(m_snapshot.props), m_record.props);
        return kErrNone;
    }
    // A null choice casts to null as well, so unlinking goes through the branch that clears the
    // path settings.
    auto* path = dynamic_cast<C3dPath*>(chosen);
    if (path && m_record.constrained) {
        // The follow flag and the parameter are in place before LinkTo runs further down, so the
        // camera is already set to its spot on the new path when it is linked.
        camera.SetFlags(C3dObject::kFollowPath, true);
        path->Curve().SetPicked(false);
        camera.SetPathParameter(m_record.pathPosition);
        m_changeBits |= kChangedPathPosition;
    } else {
        // Leaving a path, or taking one without the constraint, must not leave a follow flag or an
        // old parameter behind on the camera.
        camera.SetFlags(C3dObject::kFollowPath, false);
        camera.SetPathParameter(0);
        // The parameter was just reset although it has a track of its own, so the location is
        // reported as changed too.
        if (camera.Timelines().TimelineAt(C3dObject::kTrackPathParameter))
            m_changeBits |= kChangedLocation;
    }
    // The choice of no parent arrives here as null and goes through the same call.
    const int32_t linked = camera.LinkTo(chosen, {.followPath = m_record.constrained != 0});
    if (linked != kErrNone) {
        // Back under the former parent where it was: nothing is lost but the new link.
        static_cast<void>(camera.LinkTo(former, {.followPath = m_snapshot.constrained != 0}));
        m_record.parent = former;
        return linked;
    }
    m_changeBits |= kChangedRelinked;
    const z3dCAnimManager& clock = m_docWindow->Document().Clock();
    // The extra bits are for a current time that is not past the end. With a duration of 10, a
    // time of 10 sets them, while a time of 12 leaves just kChangedRelinked.
    if (clock.Duration() >= clock.CurrentTime())
        m_changeBits |= kChangedAngles | kChangedRelinkedInTime;
    return kErrNone;
}

// Each setting is written only if the record differs from the snapshot, so whatever the user did
// not change keeps its state in the camera.
void CEditCamera::ApplyLinks(C3dCamera& camera)
{
    const SRecord& r = m_record;
    const SRecord& s = m_snapshot;
    if (r.trackValid && r.track != s.track)
        static_cast<void>(camera.SetTrackObject(r.track));
    if (r.constrained && r.pathPosition != s.pathPosition)
        camera.SetPathParameter(r.pathPosition);
    // The value is inverted on the way back: a ticked box clears its switch, an unticked one sets
    // it.
    for (uint32_t i = 0; i < kPropCount; ++i)
        if (kPropFlags[i] != 0 && r.props[i] != s.props[i])
            camera.SetFlags(kPropFlags[i], r.props[i] == 0);
    if (r.constrained != s.constrained)
        camera.SetFlags(C3dObject::kFollowPath, r.constrained != 0);
    // A negative value means that the row has no choice, and the camera's bits then stay as they
    // are.
    if (r.trajectory != s.trajectory && r.trajectory >= 0) {
        // Both bits are written each time, so at most one ends up set: 1 and 0 for always, 0 and 1
        // for selected, 0 and 0 for hidden.
        camera.SetFlags(C3dObject::kShowPathAlways, r.trajectory == kTrajectoryAlways);
        camera.SetFlags(C3dObject::kShowPathSelected, r.trajectory == kTrajectorySelected);
    }
    if (r.anim[kShowHandles] != s.anim[kShowHandles])
        camera.SetFlags(kHandlesHiddenFlag, r.anim[kShowHandles] == 0);
    if (r.anim[kShowTangents] != s.anim[kShowTangents])
        camera.SetFlags(kTangentsFlag, r.anim[kShowTangents] != 0);
    if (r.anim[kShowAsRibbon] != s.anim[kShowAsRibbon])
        camera.SetFlags(kRibbonFlag, r.anim[kShowAsRibbon] != 0);
    if (r.alignment != s.alignment && r.alignment >= 0) {
        camera.SetFlags(C3dObject::kTurnWithPath, r.alignment == kAlignToPath);
        // Once the path no longer turns the camera, its angles are reported as changed.
        if (s.alignment == kAlignToPath)
            m_changeBits |= kChangedAngles;
    }
}

// Sets the location track's mode: the row's choice if the user made a new one, otherwise the mode
// in kept. A row at -1, as Option leaves it, also falls back to kept.
void CEditCamera::ApplyCycleMode(C3dCamera& camera, int32_t kept)
{
    const bool chosen = m_record.cycle != m_snapshot.cycle && m_record.cycle >= 0;
    const int32_t mode = chosen ? kTimelineCycles[m_record.cycle] : kept;
    // A track with fewer than two keys has nothing to repeat, and one already in this mode is left
    // untouched, so SetCycleMode does not work on its keys again.
    if (z3dCTimelineBase* location = camera.Timelines().TimelineAt(C3dObject::kTrackLocation))
        if (location->KeyCount() > 1 && location->CycleMode() != mode)
            static_cast<void>(
                location->SetCycleMode(mode, m_docWindow->Document().Clock().Duration(), kLoopGap));
}

// Puts back the switches as the snapshot has them, not the record, so edits made in the dialog
// have no influence. ChooseParent uses it to undo its trial on the camera.
void CEditCamera::RestoreLinkSwitches(C3dCamera& camera) const
{
    for (uint32_t i = 0; i < kPropCount; ++i)
        if (kPropFlags[i] != 0)
            camera.SetFlags(kPropFlags[i], m_snapshot.props[i] == 0);
    // Not taken from the snapshot: this switch is on after the call, whatever it was before.
    camera.SetFlags(C3dObject::kLinkNoScale, true);
}

// ---- Menus ----

std::unique_ptr<CMenu> CEditCamera::MakeMenu(int32_t number) const
{
    // The caller owns the result. Null stands for a failed load, and callers treat it as having no
    // menu rather than as an error.
    CMenu* made = nullptr;
    if (CMenu::CreateMenuFromRes(ResEnv(), number, made, DestWindow()) != kErrNone || !made) {
        // The call may fail and still have handed over an object, so that is released here.
        // Deleting null does nothing.
        delete made;
        return nullptr;
    }
    return std::unique_ptr<CMenu>(made);
}

// Collects the objects a menu may list, in table order: no cameras, no sun light and, for parents,
// nothing at or below the edited camera. It can change the scene although it is const, since
// nameless objects receive a name on the way.
int32_t CEditCamera::OfferedObjects(bool parents, std::vector<C3dObject*>& out) const
{
    out.clear();
    C3dObjectSpoolTable& table = m_docWindow->Document().ObjectTable();
    // The table is held for the length of this call. The collected pointers outlive the hold and
    // do not own their objects.
    CHolder hold(&table);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < table.Count(); ++i) {
        C3dObject* object = TableObjectAt(table, i);
        if (!object || object->IsCamera() || IsSunLight(*object))
            continue;
        // The edited camera and everything linked below it would form a link cycle.
        if (parents && IsBelow(object, m_camera))
            continue;
        // The menus show objects by name and find the current one by name, so an object that is
        // still nameless after this is left out.
        if (!object->Name() || !*object->Name())
            static_cast<void>(m_docWindow->NameNewObject(object));
        if (object->Name() && *object->Name())
            out.push_back(object);
    }
    return kErrNone;
}

// Fills a resource menu with the offered objects in text order and keeps a parallel list of them.
// The list has no entries for the fixed items: position kFirstObjectItem belongs to entry 0.
int32_t CEditCamera::BuildObjectMenu(int32_t number, bool parents)
{
    const uint32_t index = parents ? kParentIndex : kTrackIndex;
    // Returns success without building anything and leaves the rebuild mark set, so the next click
    // tries again.
    if (!m_sceneCamera || !m_docWindow || !m_camera)
        return kErrNone;
    std::vector<C3dObject*> objects;
    if (const int32_t r = OfferedObjects(parents, objects); r != kErrNone)
        return r;
    std::vector<CMenuItem> items;
    for (size_t i = 0; i < objects.size(); ++i)
        items.emplace_back(objects[i]->Name(), uint32_t(i), kObjectItemFlags, 0);
    // Holds indices into items, not the items. For an order of 1, 0 the second object is appended
    // first and becomes entry 0 of the object list.
    const std::vector<size_t> order = OrderByItemText(items);
    // Menu and object list are dropped together before the new menu is loaded, so a failed load
    // cannot leave old positions pointing at other objects.
    m_menus[index].reset();
    m_menuObjects[index].clear();
    m_menus[index] = MakeMenu(number);
    if (!m_menus[index])
        return kErrNone;
    for (const size_t i : order) {
        if (!m_menus[index]->AppendItem(items[i]))
            return kErrMemory;
        // Added only after the item went in, so the list matches the menu even if a later append
        // fails.
        m_menuObjects[index].push_back(objects[i]);
    }
    // Cleared once the menu is complete. After a failure the mark stays and the menu is built
    // anew.
    m_rebuild[index] = false;
    return kErrNone;
}

int32_t CEditCamera::BuildParentMenu()
{
    return BuildObjectMenu(kParentMenu, true);
}

int32_t CEditCamera::BuildTrackMenu()
{
    return BuildObjectMenu(kTrackMenu, false);
}

// Appends the chain of ancestors to the fixed frames, starting at the parent chosen in the dialog,
// which need not be the camera's present parent yet.
int32_t CEditCamera::BuildHierarchyMenu()
{
    m_menus[kFrameIndex].reset();
    m_menuObjects[kFrameIndex].clear();
    m_menus[kFrameIndex] = MakeMenu(kFrameMenu);
    if (!m_menus[kFrameIndex])
        return kErrNone;
    if (m_record.parent && m_record.parentValid) {
        // The separator takes a position of its own, which is why ChooseHierarchyFrame finds the
        // first ancestor two places after kOwnFrame.
        if (!m_menus[kFrameIndex]->AppendItem(CMenuItem("", kSeparatorCommand, CMenuItem::kItemSeparator, 0)))
            return kErrMemory;
        for (C3dObject* o = m_record.parent; o; o = o->Parent()) {
            const uint32_t command = uint32_t(m_menuObjects[kFrameIndex].size());
            // A nameless ancestor is kept with an empty text. Skipping it would shift the
            // positions of those above it against the object list.
            if (!m_menus[kFrameIndex]->AppendItem(
                    CMenuItem(o->Name() ? o->Name() : "", command, kObjectItemFlags, 0)))
                return kErrMemory;
            m_menuObjects[kFrameIndex].push_back(o);
        }
    }
    m_rebuild[kFrameIndex] = false;
    return kErrNone;
}

// Copies the text of a menu's item into out, which must hold CMenuItem::kTextBytes bytes. If there
// is no such menu or item, out is an empty string.
void CEditCamera::FixedItemText(int32_t number, int32_t position, char* out) const
{
    out[0] = 0;
    const uint32_t index = number == kParentMenu ? kParentIndex
        : number == kTrackMenu                   ? kTrackIndex
                                                 : kFrameIndex;
    CMenu* built = m_menus[index].get();
    // If the menu was not built yet, a temporary one is loaded just for its text and goes away on
    // return. That is why the text is copied out rather than pointed to.
    std::unique_ptr<CMenu> made;
    if (!built) {
        made = MakeMenu(number);
        built = made.get();
    }
    // Positions count from 1 and entries from 0: position 1 reads entry 0, and a position equal to
    // Count() is still valid.
    if (!built || position < 1 || uint32_t(position) > built->Count())
        return;
    CHolder hold(built);
    if (hold.IsHeld())
        std::snprintf(out, CMenuItem::kTextBytes, "%s", built->Entries()[position - 1].Text());
}

// Shows the menu with the current object checked and returns the picked position, 0 for none.
// chosen is set for an object item only, so the caller must tell the fixed items apart by
// position.
int32_t CEditCamera::TrackObjectMenu(
    uint32_t index, const C3dObject* current, uint8_t valid, const C2iVector& at, C3dObject*& chosen)
{
    chosen = nullptr;
    CMenu* menu = m_menus[index].get();
    if (!menu)
        return 0;
    // With no valid value in the record, no item is checked here.
    if (valid) {
        if (current && current->Name())
            menu->CheckItemNamed(current->Name());
        else
            menu->CheckItem(kNoneItem, true, CMenu::EMarks::kNativeAndScrolling);
    }
    const int32_t position = gTracker(*menu, at, DestWindow());
    // The lower bound comes first because the difference is cast to unsigned: a smaller position
    // would wrap to a huge index.
    if (position >= kFirstObjectItem && uint32_t(position - kFirstObjectItem) < m_menuObjects[index].size())
        chosen = m_menuObjects[index][uint32_t(position - kFirstObjectItem)];
    return position;
}

// Takes the new parent into the record and proposes link switches for it. The camera is linked
// only later, in ApplyParent.
void CEditCamera::ChooseParent(const C2iVector& at)
{
    C3dCamera* camera = m_camera;
    if ((m_rebuild[kParentIndex] && BuildParentMenu() != kErrNone) || !camera)
        return;
    C3dObject* parent = nullptr;
    const int32_t position = TrackObjectMenu(kParentIndex, m_record.parent, m_record.parentValid, at, parent);
    // Choosing no parent is a valid state of its own: the pointer is null but parentValid is 1,
    // and ApplyParent will unlink the camera.
    if (position == kNoneItem) {
        m_record.parent = nullptr;
        m_record.parentValid = 1;
    } else if (parent) {
        m_record.parent = parent;
        m_record.parentValid = 1;
        // The proposal is read off the camera's switches, which then go back as they were.
        const uint32_t own = camera->Flags() & C3dObject::kLinkNoShear;
        // This switch and kLinkNoShear are saved by hand because RestoreLinkSwitches does not
        // cover them.
        const bool linkedChild = (camera->Flags2() & C3dObject::kLinkedChild) != 0;
        camera->ChooseLinkSwitches(parent);
        const uint32_t proposed = camera->Flags();
        // Must read the proposal before the camera is restored below. The same inversion as in
        // ReadLinks applies: a clear switch ticks the box.
        for (uint32_t i = 0; i < kPropCount; ++i)
            m_record.props[i] = kPropFlags[i] != 0 && (proposed & kPropFlags[i]) == 0 ? 1 : 0;
        RestoreLinkSwitches(*camera);
        camera->SetFlags(C3dObject::kLinkNoShear, own != 0);
        camera->SetFlags2(C3dObject::kLinkedChild, linkedChild);
    }
    if (position != 0)
        ShowParentName(true);
    ToFront();
    // The constraint makes sense on a path only, so it falls when the parent is none or some other
    // object.
    if (!PathParent())
        m_record.constrained = 0;
    RefreshControls(true);
}

// Changes the record if an object or the item for none was picked. Other positions leave the
// tracked object as it is.
void CEditCamera::ChooseTrackObject(const C2iVector& at)
{
    if (m_rebuild[kTrackIndex] && BuildTrackMenu() != kErrNone)
        return;
    C3dObject* track = nullptr;
    const int32_t position = TrackObjectMenu(kTrackIndex, m_record.track, m_record.trackValid, at, track);
    if (position == kNoneItem || track) {
        m_record.track = track;
        m_record.trackValid = 1;
    }
    if (position != 0)
        ShowTrackName(true);
    ToFront();
}

// Chooses the frame in which the placement fields are shown. Neither the camera nor the record's
// values are changed by it.
void CEditCamera::ChooseHierarchyFrame(const C2iVector& at)
{
    if (m_rebuild[kFrameIndex] && BuildHierarchyMenu() != kErrNone)
        return;
    CMenu* menu = m_menus[kFrameIndex].get();
    if (!menu)
        return;
    // An ancestor is checked by name. The fixed frames have no object, so for them the stored
    // choice doubles as the menu position.
    if (m_frameObject && m_frameObject->Name())
        menu->CheckItemNamed(m_frameObject->Name());
    else
        menu->CheckItem(m_frameChoice, true, CMenu::EMarks::kNativeAndScrolling);
    const int32_t position = gTracker(*menu, at, DestWindow());
    // After the two frames and the separator, the ancestors from the parent up.
    constexpr int32_t kFirstAncestorItem = kOwnFrame + 2;
    if (position == kLinkFrame || position == kOwnFrame) {
        // Picking the frame already shown does nothing, which spares the fields a rewrite.
        if (position != m_frameChoice || m_frameObject) {
            m_frameObject = nullptr;
            m_frameChoice = position;
            ShowHierarchyName(true);
            ShowPlacementInFrame();
        }
    } else if (position >= kFirstAncestorItem
        && uint32_t(position - kFirstAncestorItem) < m_menuObjects[kFrameIndex].size()) {
        C3dObject* ancestor = m_menuObjects[kFrameIndex][uint32_t(position - kFirstAncestorItem)];
        if (ancestor != m_frameObject) {
            m_frameObject = ancestor;
            m_frameChoice = kAncestorFrame;
            ShowHierarchyName(true);
            ShowPlacementInFrame();
        }
    }
    ToFront();
}

// ---- Texts ----

void CEditCamera::ShowObjectName(
    CTxElement* element, char* text, const C3dObject* object, uint8_t valid, int32_t menu, bool redraw)
{
    // The element shows the text where it lies: the dialog keeps it.
    text[0] = 0;
    // An invalid value leaves the text empty, which differs from no object: that shows the wording
    // of the menu's item for none.
    if (valid) {
        if (object)
            std::snprintf(text, kNameTextBytes, "%s", object->Name() ? object->Name() : "");
        else
            FixedItemText(menu, kNoneItem, text);
    }
    static_cast<void>(SetElementText(element, text, 0, -1));
    static_cast<void>(PlaceElementText(element, kPlaceLeft, kPlaceCentred, redraw));
}

void CEditCamera::ShowParentName(bool redraw)
{
    ShowObjectName(m_parentText, m_parentName, m_record.parent, m_record.parentValid, kParentMenu, redraw);
}

void CEditCamera::ShowTrackName(bool redraw)
{
    ShowObjectName(m_trackText, m_trackName, m_record.track, m_record.trackValid, kTrackMenu, redraw);
}

// Shows the chosen ancestor's name or, for a fixed frame, the text of its menu item.
void CEditCamera::ShowHierarchyName(bool redraw)
{
    // The element shows the text where it lies: the dialog keeps it.
    char* text = m_frameName;
    text[0] = 0;
    if (m_frameObject)
        std::snprintf(text, kNameTextBytes, "%s", m_frameObject->Name() ? m_frameObject->Name() : "");
    else
        FixedItemText(kFrameMenu, m_frameChoice, text);
    static_cast<void>(SetElementText(m_hierarchyText, text, 0, -1));
    static_cast<void>(PlaceElementText(m_hierarchyText, kPlaceRight, kPlaceCentred, redraw));
}

void CEditCamera::ShowPlacementInFrame()
{
    // Only the fields show frame values: the record keeps the world values that "ok" writes. An
    // ancestor's frame shows zeros; the camera's placement is read from a copy, left untouched.
    double shown[6] = {};
    if ((m_frameChoice == kLinkFrame || m_frameChoice == kOwnFrame) && m_camera) {
        CTransformation copy = m_camera->Placement();
        // The own components are brought up to date before they are read, and on the copy, so the
        // camera's placement does not change just by being looked at.
        if (m_frameChoice == kOwnFrame)
            copy.UpdateOwnComps();
        const CTransformation::SComp& comps
            = m_frameChoice == kLinkFrame ? copy.LinkComps() : copy.OwnComps();
        C3dVector angles;
        QuaternionToEuler(comps.rotation, angles);
        // The angles come in radians: a quarter turn of pi/2 is shown as 90.
        const double toDegrees = 180 / double(CMath::pir_);
        const double values[6] = {comps.location.position.x * kToDisplay,
            comps.location.position.y * kToDisplay, comps.location.position.z * kToDisplay,
            angles.x * toDegrees, angles.y * toDegrees, angles.z * toDegrees};
        std::copy(values, values + 6, shown);
    }
    // Six fields in a row: the three offsets, then the three rotations, in the order of the values
    // above. Fields that do not exist are skipped.
    for (uint32_t i = 0; i < 6; ++i)
        if (CTextEdit* edit = Edit(kOffsetX + i)) {
            WriteFieldValue(edit, shown[i]);
            edit->Redraw(false);
        }
    // The remaining fields do not depend on the frame and are written from the record.
    WriteFields(kOriginX, kOriginZ);
    WriteFields(kFieldOfView, kScale);
}

// ---- The position on the path ----

C3dPath* CEditCamera::PathParent() const
{
    // Gives the path the dialog has chosen, which may not be the camera's parent yet. Null covers
    // an invalid value, no parent and a parent that is not a path.
    return m_record.parentValid ? dynamic_cast<C3dPath*>(m_record.parent) : nullptr;
}

void CEditCamera::RefreshPathPosition()
{
    C3dPath* path = PathParent();
    if (!path)
        return;
    const uint32_t points = path->VertexCount();
    const bool closed = path->Curve().IsClosed();
    // The length counts segments. Four points give 4 on a closed path, whose last point leads back
    // to the first, and 3 on an open one. The test for points keeps an empty path from wrapping
    // below zero.
    const double length = closed ? double(points) : points > 0 ? double(points - 1) : 0.0;
    m_record.pathClosed = closed ? 1 : 0;
    if (length > 0) {
        m_pathLength = length;
        ShowPathPosition(false);
    }
}

void CEditCamera::ShowPathPosition(bool select)
{
    CTextEdit* edit = Edit(kPathField);
    // A length of 0 stands for no usable path, and the percentage could not be worked out from it.
    if (!edit || m_pathLength <= 0)
        return;
    WritePathPercent(edit, m_record.pathPosition, m_pathLength, m_record.pathClosed != 0);
    edit->Redraw(select);
}

// Turns the typed percentage into a path position and moves the camera's origin there. On an open
// path the value is held between 0 and 100; a closed path takes any value, so 150 runs on into the
// second round.
void CEditCamera::CommitPathPosition()
{
    if (m_pathLength <= 0)
        return;
    double value = TypedValue();
    bool clamped = false;
    if (!m_record.pathClosed) {
        // Written as a negation so that a value that is not a number is caught as well and becomes
        // 0.
        if (!(value >= 0)) {
            value = 0;
            clamped = true;
        } else if (value > kPercent) {
            value = kPercent;
            clamped = true;
        }
    }
    // On an open path of five points the length is 4, so 50 percent gives 50 * 4 * 0.01 = 2, the
    // middle point.
    m_record.pathPosition = float(value * m_pathLength * kPercentFactor);
    m_changeBits |= kChangedPathPosition | kChangedPathTyped | kChangedPathPending;
    m_record.pathPositionChanged = 1;
    static_cast<void>(PlaceOnPath());
    // The corrected percentage replaces what was typed, with a beep to draw attention to it.
    if (clamped) {
        ShowPathPosition(true);
        PelixBeep_();
    }
}

// Moves the origin in the record to the place on the path. It returns success even if there is no
// path or no position could be found, and the record then keeps its values.
int32_t CEditCamera::PlaceOnPath()
{
    C3dPath* path = PathParent();
    if (!path)
        return kErrNone;
    // A local copy, so the call below cannot alter the record's position.
    float parameter = m_record.pathPosition;
    C3dLocation at;
    if (path->PositionAt(parameter, at, &path->Placement().WorldMatrix()) != kErrNone)
        return kErrNone;
    // Converted to display units first, because the record's values are kept in them.
    const double point[3]
        = {at.position.x * kToDisplay, at.position.y * kToDisplay, at.position.z * kToDisplay};
    for (uint32_t i = 0; i < 3; ++i) {
        const double moved = point[i] - m_record.values[kOriginX + i];
        m_record.values[kOriginX + i] = point[i];
        // With the lock on, the offset follows the origin by the same amount. If the origin goes
        // from 10 to 14, an offset of 3 becomes 7 and their difference stays 7.
        if (m_lock)
            m_record.values[kOffsetX + i] += moved;
    }
    // Hidden on the other pages, the fields are written when page 1 shows again.
    if (m_tab == 1)
        WriteFields(kOriginX, kScale);
    return kErrNone;
}

// Works the scrubber: sideways movement changes the position until the button is released. The
// camera's place is worked out once at the end, while the percentage follows during the drag.
int32_t CEditCamera::DragPathPosition(const C2iVector& press)
{
    if (!m_record.constrained || m_pathLength <= 0) {
        PelixBeep_();
        return kErrNone;
    }
    const float opacity = m_scrubber ? m_scrubber->ImOpacity() : kOpaque;
    if (m_scrubber)
        static_cast<void>(m_scrubber->SetImOpacity(kOpaque, 1));
    CAppl* appl = CAppl::Appl();
    C2iVector at;
    while (appl && appl->TrackMouseDown(at)) {
        // Purely vertical movement is ignored, and so is the pointer standing at the press after
        // it was put back.
        if (at.x == press.x)
            continue;
        // The step grows with the path. On a length of 4, moving 25 pixels to the right adds 25 *
        // 4 * 0.001 = 0.1.
        double position = m_record.pathPosition + (at.x - press.x) * m_pathLength * kDragFactor;
        // An open path stops at its ends, while on a closed one the position may run past the
        // length or below zero.
        if (!m_record.pathClosed)
            position = std::clamp(position, 0.0, m_pathLength);
        m_record.pathPosition = float(position);
        m_changeBits |= kChangedPathPosition;
        m_record.pathPositionChanged = 1;
        ShowPathPosition(false);
        // Each step is measured from the press, so the pointer must return there or the same
        // distance would be added again. It also lets the drag go on beyond the edge of the
        // screen.
        MovePointerTo(press.x, press.y);
    }
    MovePointerTo(press.x, press.y);
    if (m_scrubber)
        static_cast<void>(m_scrubber->SetImOpacity(opacity, 1));
    return PlaceOnPath();
}

// ---- Controls of pages 2 and 3 ----

void CEditCamera::ShowRow(CImElement* const* row, int32_t count, int32_t chosen)
{
    // A choice of -1 matches no element and shows the whole row off.
    for (int32_t i = 0; i < count; ++i)
        ShowToggle(row[i], i == chosen);
}

void CEditCamera::SetAlignment(int32_t value)
{
    m_record.alignment = value;
    ShowRow(m_alignments, kAlignmentCount, value);
}

void CEditCamera::SetCycleMode(int32_t value)
{
    // With Option the row chooses nothing: the track keeps its own mode.
    CAppl* appl = CAppl::Appl();
    if (appl && appl->OptionDown())
        value = -1;
    // ApplyCycleMode reads -1 as the wish to leave the track's mode alone.
    m_record.cycle = value;
    ShowRow(m_cycles, kCycleCount, value);
}

// Brings the veils of page 2 in line with the parent and the constraint. It has to run after
// either of them changes.
void CEditCamera::ShowLinkPanels()
{
    const bool parent = m_record.parentValid && m_record.parent;
    ShowVeil(m_parentBack, parent);
    ShowVeil(m_pathBack, parent && PathParent());
    ShowVeil(m_posBack, m_record.constrained != 0);
    ShowVeil(m_pathField, m_record.constrained != 0);
    // The path's edit field is shown only on page 2 with the constraint on. In other cases it is
    // hidden, so it cannot stay visible over another page.
    const bool pathShown = m_tab == 2 && m_record.constrained;
    static_cast<void>(pathShown ? m_TextEdits.ShowEdit(kPathField) : m_TextEdits.HideEdit(kPathField));
}

// Repaints the controls of pages 2 and 3 from the record. With a path parent it also refreshes the
// path's length and closed state, which the percentage needs.
void CEditCamera::RefreshLinkControls()
{
    ShowParentName(false);
    ShowTrackName(false);
    for (uint32_t i = 0; i < kPropCount; ++i)
        ShowToggle(m_props[i], m_record.props[i] != 0);
    if (PathParent())
        RefreshPathPosition();
    ShowToggle(m_constrain, m_record.constrained != 0);
    ShowLinkPanels();
    ShowRow(m_trajectories, kTrajectoryCount, m_record.trajectory);
    ShowRow(m_alignments, kAlignmentCount, m_record.alignment);
    ShowRow(m_cycles, kCycleCount, m_record.cycle);
    for (uint32_t i = 0; i < kAnimCheckCount; ++i)
        ShowToggle(m_animChecks[i], m_record.anim[i] != 0);
}

void CEditCamera::ToggleConstrain()
{
    if (m_record.constrained) {
        m_record.constrained = 0;
    } else {
        m_record.constrained = 1;
        // Switching the constraint on puts the origin on the path at once. Switching it off leaves
        // the origin where the path had placed it.
        if (PathParent()) {
            RefreshPathPosition();
            static_cast<void>(PlaceOnPath());
        }
    }
    ShowToggle(m_constrain, m_record.constrained != 0);
    ShowLinkPanels();
    if (m_record.constrained && m_tab == 2)
        FocusTextField(m_pathField);
    // The origin can be typed only when nothing else determines it, neither the automatic origin
    // nor the path.
    EnableFields(kOriginX, kOriginZ, !m_automaticOrigin && !m_record.constrained);
    UpdateLock(true);
    // With constraint and lock both on, PlaceOnPath moves the offsets along with the origin, so
    // they are closed to typing.
    EnableFields(kOffsetX, kOffsetZ, !(m_sceneCamera && m_record.constrained && m_lock != 0));
}

// Carries out a command of pages 2 and 3 and tells whether the name was one of theirs. It works on
// the record; the camera gets the new settings on "ok".
bool CEditCamera::HandleLinkCommand(const CUIMessage& message)
{
    const char* name = message.m_name;
    if (!m_sceneCamera)
        return false;
    if (NameIs(name, kParentText)) {
        ChooseParent(message.m_point1);
        return true;
    }
    if (NameIs(name, kTrackText)) {
        ChooseTrackObject(message.m_point1);
        // A tracked object decides where the camera looks, so the rotation fields are open only
        // without one. This runs after the menu because it depends on the new choice.
        EnableFields(kRotateX, kRotateZ, m_record.track == nullptr);
        return true;
    }
    // The size property has no switch behind it: its name fails this test, matches none of the
    // later ones and ends in false.
    if (const int32_t prop = IndexOfName(kPropNames, name); prop >= 0 && kPropFlags[prop] != 0) {
        m_record.props[prop] = m_record.props[prop] ? 0 : 1;
        ShowToggle(m_props[prop], m_record.props[prop] != 0);
        return true;
    }
    if (NameIs(name, kConstrainName)) {
        ToggleConstrain();
        return true;
    }
    if (NameIs(name, kScrubberName)) {
        static_cast<void>(DragPathPosition(message.m_point1));
        return true;
    }
    if (const int32_t value = IndexOfName(kTrajectoryNames, name); value >= 0) {
        m_record.trajectory = value;
        ShowRow(m_trajectories, kTrajectoryCount, value);
        return true;
    }
    if (const int32_t value = IndexOfName(kAlignmentNames, name); value >= 0) {
        SetAlignment(value);
        return true;
    }
    if (const int32_t value = IndexOfName(kCycleNames, name); value >= 0) {
        SetCycleMode(value);
        return true;
    }
    if (const int32_t check = IndexOfName(kAnimCheckNames, name); check >= 0) {
        m_record.anim[check] = m_record.anim[check] ? 0 : 1;
        ShowToggle(m_animChecks[check], m_record.anim[check] != 0);
        return true;
    }
    return false;
}

// Returns the dialog to the link frame and marks the menus for building, since objects may be
// added, renamed or removed before it opens again.
void CEditCamera::ResetAfterClose()
{
    m_frameObject = nullptr;
    m_frameChoice = kLinkFrame;
    ShowHierarchyName(false);
    for (bool& rebuild : m_rebuild)
        rebuild = true;
    m_keyTransforms.RemoveAll();
}

// ---- Press-and-hold ----

std::vector<CElement*> CEditCamera::HoldTargets() const
{
    // The order matters: TrackPressAndHold takes the first target under the pointer, so the page
    // tabs come before the controls of the page.
    std::vector<CElement*> targets {m_tabs[0]};
    // Pages 2 and 3 are offered for a scene camera only, the same condition under which
    // HandleLinkCommand accepts commands.
    if (m_sceneCamera) {
        targets.push_back(m_tabs[1]);
        targets.push_back(m_tabs[2]);
    }
    if (m_tab == 1) {
        targets.insert(targets.end(), std::begin(m_checks), std::end(m_checks));
    } else if (m_tab == 2) {
        targets.push_back(m_parentText);
        for (uint32_t i = 0; i < kPropCount; ++i)
            if (kPropFlags[i] != 0)
                targets.push_back(m_props[i]);
        targets.push_back(m_trackText);
    } else {
        targets.insert(targets.end(), std::begin(m_trajectories), std::end(m_trajectories));
        // Leaves out the last animation check, which therefore does not react in press-and-hold.
        targets.insert(targets.end(), std::begin(m_animChecks), std::end(m_animChecks) - 1);
        targets.insert(targets.end(), std::begin(m_alignments), std::end(m_alignments));
        targets.insert(targets.end(), std::begin(m_cycles), std::end(m_cycles));
    }
    return targets;
}

// Does for an entered element what a click would do: changes the page, flips a check of page 1 or
// passes on a link command.
void CEditCamera::ReactToHold(CElement* element, const C2iVector& at)
{
    // Built like an ordinary command with the pointer's place in it, because the menus open at
    // that point.
    CUIMessage message(CUIMessage::kCommand, element, 0);
    message.m_point1 = at;
    const auto tab = std::find(std::begin(m_tabs), std::end(m_tabs), element);
    const auto check = std::find(std::begin(m_checks), std::end(m_checks), element);
    if (tab != std::end(m_tabs)) {
        // The tabs count from 0 and the pages from 1, so the first tab gives page 1.
        const int32_t shown = int32_t(tab - std::begin(m_tabs)) + 1;
        if (shown != m_tab)
            static_cast<void>(ShowTab(shown));
    } else if (check != std::end(m_checks)) {
        uint8_t& value = m_record.checks[check - std::begin(m_checks)];
        value = value ? 0 : 1;
    } else {
        HandleLinkCommand(message);
    }
    // The checks of page 1 were changed in the record alone, and this makes the change visible.
    RefreshControls(false);
}

// Runs the dialog as a popup for as long as the button is down. Releasing it, wherever the pointer
// is, closes the dialog and applies the record.
int32_t CEditCamera::TrackPressAndHold()
{
    CAppl* appl = CAppl::Appl();
    CElement* inside = nullptr;
    C2iVector at;
    while (appl && appl->TrackMouseDown(at)) {
        CElement* now = nullptr;
        // The targets are asked for again at every step, because a reaction may have changed the
        // page and with it the list.
        for (CElement* element : HoldTargets()) {
            if (!element || element->Visible() == 0)
                continue;
            const C2iVector local = element->PelixDesktopToLocal(at);
            const CiRect r = element->Location();
            // The right and bottom edges do not belong to the element: a width of 20 takes 0 to
            // 19, so of two adjoining elements just one is hit.
            if (local.x >= 0 && local.y >= 0 && local.x < r.Width() && local.y < r.Height()) {
                now = element;
                break;
            }
        }
        // An element reacts when the pointer enters it, again only after it was elsewhere.
        if (now && now != inside)
            ReactToHold(now, at);
        // Also set when the pointer is over nothing, which lets the same element react again on
        // the next entry.
        inside = now;
    }
    CloseDialog();
    static_cast<void>(Apply());
    // Comes last, as it clears the key transforms and the frame choice that belong to the session
    // just applied.
    ResetAfterClose();
    return kUITaken;
}
