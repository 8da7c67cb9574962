// The link and target chiclets' pick: a rubber band from the selection to the object under the
// pointer, which becomes the parent or the track object of every selected object on release.
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/FormatCheck.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <climits>
#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t kClassPath = FourCharCode("path");
// Items of "special text": the two titles and the empty choice.
constexpr uint32_t kLinkTitle = 0;
constexpr uint32_t kTrackTitle = 1;
constexpr uint32_t kNoChoice = 2;
constexpr size_t kTextSize = 256;

// An object the selection may be linked to or track: not under the selection, selectable and not
// selected itself.
bool Qualifies(C3dObject& object)
{
    // Leaves out the selected objects and everything below them; linking to one of these would
    // make an object its own ancestor.
    if (object.HasSelectedAncestor() || !object.IsSelectable() || object.IsSelected())
        return false;
    const C3dObject* parent = object.Parent();
    return parent == nullptr || (!parent->IsSelected() && !parent->HasSelectedAncestor());
}

// Both conditions are needed: an object can be a child of a path without following it.
// LinkSelection_ asks before and after a link to see whether this changed.
bool BoundToPath(const C3dObject& object)
{
    const C3dObject* parent = object.Parent();
    return parent != nullptr && parent->ClassTag() == kClassPath
        && (object.Flags() & C3dObject::kFollowPath) != 0;
}

} // namespace

int32_t CDocWindow::PickLinkOrTrackTarget(int32_t mode)
{
    char title[kTextSize];
    char none[kTextSize];
    if (mode == kPickLink)
        SpecialText(kLinkTitle, "", "14Link to Parent", title, sizeof title);
    else
        SpecialText(kTrackTitle, "", "14Track Object", title, sizeof title);
    SpecialText(kNoChoice, "", "13** None **", none, sizeof none);

    C3dObjectSpoolTable& table = m_document.ObjectTable();
    // The holder lives until the method returns, so it also covers the walk over the table that
    // clears the highlights.
    CHolder hold(&table);
    if (!hold.IsHeld())
        return kErrMemory;
    const SDragBytes bytes {*this};
    // The selection is copied before the drag, and the release works on this list.
    std::vector<C3dObject*> selected;
    C3dBox bounds;
    bounds.SetEmpty();
    uint32_t index = 0;
    while (C3dObject* object = m_document.Selection().Next(index)) {
        selected.push_back(object);
        ExtendBoxByBox(bounds, object->WorldBounds());
    }
    // The band starts at the centre of the box around all selected objects. Both ends are equal at
    // first, so it has no length until the pointer is read.
    m_draw.ProjectPoint(bounds.Centre(), m_draw.m_rubberBand[0]);
    m_draw.m_rubberBand[1] = m_draw.m_rubberBand[0];
    m_draw.m_bRubberBandOnTarget = false;
    static_cast<void>(ShowHelp(title, none));

    CAppl* appl = CAppl::Appl();
    C3dObject* candidate = nullptr;
    // A position the pointer will not have, so the first pass always picks and draws, even if the
    // mouse has not moved.
    C2iVector last(INT_MIN, INT_MIN);
    while (appl != nullptr && appl->ButtonStillDown() != 0) {
        m_document.m_bCameraDragging = 1;
        m_document.m_bLinkDragging = 1;
        m_bDragging = 1;
        const C2iVector at = PointerInView();
        m_draw.m_rubberBand[1] = at;
        // An unmoved pointer skips the pick and the redraw, which are the costly part of the loop.
        if (at == last)
            continue;
        last = at;
        C3dObject* picked = PickObjectAtPointer(nullptr);
        // Over empty space the candidate is dropped. Over an object that does not qualify neither
        // branch runs, and the earlier candidate stays highlighted and chosen.
        if (picked == nullptr) {
            if (candidate != nullptr)
                candidate->SetFlags(kHighlightBit, false);
            static_cast<void>(ShowHelp(title, none));
            candidate = nullptr;
        } else if (picked != candidate && Qualifies(*picked)) {
            picked->SetFlags(kHighlightBit, true);
            if (candidate != nullptr)
                candidate->SetFlags(kHighlightBit, false);
            char choice[kTextSize];
            // Uses the same "13" prefix as the fallback text for no choice. A name too long for
            // the buffer is cut to fit.
            std::snprintf(choice, sizeof choice, "13%s", picked->Name());
            static_cast<void>(ShowHelp(title, choice));
            candidate = picked;
        }
        m_draw.m_bRubberBandOnTarget = candidate != nullptr;
        SetChanged(kRedoViewAndScene);
        static_cast<void>(RedrawView(false));
    }
    m_document.m_bCameraDragging = 0;
    m_document.m_bLinkDragging = 0;
    m_bDragging = 0;

    int32_t code = kErrNone;
    // A null candidate is a real choice here: released over empty space, the selection is linked
    // to no parent, or tracks no object.
    if (mode == kPickLink) {
        code = LinkSelection_(selected.data(), selected.size(), candidate);
    } else {
        for (C3dObject* object : selected) {
            code = object->SetTrackObject(candidate);
            // The notice goes out before the code is tested, so the object whose call failed is
            // notified as well.
            object->Notify(C3dObject::kNoticePlacement);
            if (code != kErrNone)
                break;
        }
    }
    SetChanged(kRedoViewAndScene);
    static_cast<void>(RedrawView(false));
    // Clears the highlight bit of every object in the table, the last candidate included, since
    // the loop leaves that one set.
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (C3dObject* object = TableObjectAt(table, i); object != nullptr)
            object->SetFlags(kHighlightBit, false);
    // Reached with kErrNone only when the whole link or track step succeeded, so a failed one
    // pushes no action.
    if (code == kErrNone)
        code = PushNoOpAction();
    PostObjInfoChanged(kInfoObjects, true);
    return code != kErrNone ? code : kUITaken;
}

int32_t CDocWindow::LinkSelection_(C3dObject* const* selected, size_t count, C3dObject* candidate)
{
    // Shift held at the release links to a path as to an ordinary parent, without following it.
    const bool onPath = candidate != nullptr && candidate->ClassTag() == kClassPath && !ShiftHeld_();
    z3dCAnimManager& clock = m_document.Clock();
    const double time = clock.CurrentScaledTime();
    bool keyed = false;
    for (size_t i = 0; i < count; ++i) {
        C3dObject* object = selected[i];
        // Already linked as wanted, which includes having no parent when the candidate is null.
        // Such an object gets no new keys.
        if (object->Parent() == candidate)
            continue;
        // Has to be read before LinkTo, which can change both the parent and the follow flag.
        const bool wasBound = BoundToPath(*object);
        if (const int32_t code = object->LinkTo(candidate, {.keepKeys = true, .followPath = onPath});
            code != kErrNone)
            return code;
        if (!clock.AutoKey())
            continue;
        bool changed = false;
        // An object that left a path gets a location key, and one that joined a path gets a path
        // parameter key. Without such a change neither is added.
        if (wasBound != BoundToPath(*object))
            if (const int32_t code = object->AddKey(
                    time, changed, wasBound ? C3dObject::kTrackLocation : C3dObject::kTrackPathParameter);
                code != kErrNone)
                return code;
        // changed is reused for the next call, so its value is gathered into keyed first.
        keyed = keyed || changed;
        changed = false;
        // With a duration of 10, a link made at time 4 adds these keys and one made at time 12
        // does not.
        if (clock.ScaledDuration() >= time)
            if (const int32_t code
                = object->AddKeysInRange(time, changed, C3dObject::kTrackRotation, C3dObject::kTrackShear);
                code != kErrNone)
                return code;
        keyed = keyed || changed;
    }
    // Done once after the loop, so many objects cause one extension of the duration and one
    // notice.
    if (keyed) {
        clock.ExtendDurationToCurrentTime();
        PostAddedKey();
    }
    return kErrNone;
}
