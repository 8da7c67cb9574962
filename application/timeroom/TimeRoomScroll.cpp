// The time room's list scrolling (pages, the knob, single rows) and the commands on a row: its
// show/hide button, its group arrow, its name, the row and timeline menus and the curve entry.
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/lights/3dLight.h"
#include "application/scene/document/Selection.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kTimelineMenu = 223;
constexpr int32_t kRowMenu = 224;
// The parts of a row the commands change.
constexpr uint32_t kShowHidePart = 2;
constexpr uint32_t kNameTextPart = 4;
// The knob picture reaches this far into the scroll buttons.
constexpr int32_t kKnobOverlap = 4;
// A knob drag refreshes the rows fully once it rests this long.
constexpr uint32_t kKnobRestMilliseconds = 500;
constexpr double kNoDuration = 1e-10;
// The menus' repeat modes by item 1-4.
constexpr int32_t kMenuModes[4] = {0, 3, 2, 1};

// Ends the hold-to-repeat loops in this file. With no application object it answers false, so such
// a loop runs its body once and stops.
bool ButtonDown()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ButtonStillDown() != 0;
}

bool IsObject(const C3dAnimBase* element)
{
    return element != nullptr && element->IsOfFamily(C3dBase::kFamObject);
}

} // namespace

// ---- Scrolling ----

int32_t CTimeRoom::KnobPictureHeight_() const
{
    const auto* knob = dynamic_cast<const CImElement*>(m_pScrollKnob);
    return knob != nullptr && knob->Image() != nullptr ? knob->Image()->TotalArea().Height() : 0;
}

// The pixels the picture's origin can travel inside the knob element. With an element 200 high and
// a picture 24 high that is 200 + 4 - 24 = 180. A picture at least 4 pixels taller than the
// element gives 0 or less, which DragScrollKnob tests before it divides.
int32_t CTimeRoom::KnobRange_() const
{
    return m_pScrollKnob != nullptr ? m_pScrollKnob->Location().Height() + kKnobOverlap - KnobPictureHeight_()
                                    : 0;
}

// Maps the first row linearly onto the knob's travel: row 0 puts the picture at 0 and
// m_maxFirstRow puts it at KnobRange_. With a travel of 180, first row 5 of at most 20 gives 180 *
// 5 / 20 = 45. DragScrollKnob does the reverse.
void CTimeRoom::PlaceScrollKnob()
{
    if (m_pScrollBar == nullptr)
        return;
    // With nowhere to scroll the bar is hidden, and the return also keeps a zero divisor out of
    // the division below.
    if (m_maxFirstRow <= 0) {
        static_cast<void>(m_pScrollBar->Hide(1));
        return;
    }
    if (auto* knob = dynamic_cast<CImElement*>(m_pScrollKnob))
        static_cast<void>(knob->SetImLogicalOrigin(
            C2iVector(0, int32_t(int64_t(KnobRange_()) * m_firstRow / m_maxFirstRow)), 1));
    static_cast<void>(m_pScrollBar->Show(1));
}

// Turns the press into a target row and walks there a page at a time while the button is held.
// With d 192, 10 rows, m_maxFirstRow 40 and first row 0, a press at y 96 is 0.5 * 40 / 10 = 2
// pages: the first pass moves 10 rows, the second the last 10. Letting go after the first pass
// leaves the list at row 10.
int32_t CTimeRoom::ScrollPageTowards(const C2iVector& point)
{
    const auto rows = int32_t(RowCount());
    const int32_t d = m_pScrollKnob != nullptr
        ? m_pScrollKnob->Location().Height() + kKnobOverlap - KnobPictureHeight_() / 2
        : 0;
    if (rows == 0 || d <= 0)
        return kErrNone;
    float pages = (float(point.y) / float(d) * float(m_maxFirstRow) - float(m_firstRow)) / float(rows);
    do {
        int32_t move = 0;
        if (std::fabs(pages) > 1) {
            const int32_t sign = pages > 0 ? 1 : -1;
            move = rows * sign;
            pages -= float(sign);
        } else {
            // The remainder is cut toward zero to whole rows. pages is then 0, so later passes
            // move nothing and just wait for the release.
            move = int32_t(pages * float(rows));
            pages = 0;
        }
        if (move != 0) {
            m_firstRow = std::clamp(m_firstRow + move, 0, std::max(0, m_maxFirstRow));
            if (const int32_t r = RefreshRows({.redraw = true, .recount = true}); r != kErrNone)
                return r;
        }
    } while (ButtonDown());
    return kErrNone;
}

int32_t CTimeRoom::DragScrollKnob(const C2iVector& point)
{
    auto* knob = dynamic_cast<CImElement*>(m_pScrollKnob);
    CAppl* appl = CAppl::Appl();
    if (knob == nullptr || appl == nullptr)
        return kUITaken;
    const int32_t range = KnobRange_();
    int32_t offset = knob->ImLogicalOrigin().y;
    // The last kKnobOverlap pixels of the picture do not count as a hit. The range test also
    // protects the division that follows.
    if (point.y < offset || point.y >= offset + KnobPictureHeight_() - kKnobOverlap || range <= 0)
        return ScrollPageTowards(point);
    // The inverse of the mapping in PlaceScrollKnob. With m_maxFirstRow 40 and a range of 180, an
    // offset of 100 is 22.2 rows, which the 0.5 added below rounds to 22.
    const float rowsPerPixel = float(m_maxFirstRow) / float(range);
    uint32_t rested = CTimer::MilliSeconds();
    bool fast = false;
    bool marksHidden = false;
    // The knob stays under the pointer: where it was plus what the pointer went, within the track.
    const int32_t from = offset;
    const C2iVector start = appl->PointerLoc();
    C2iVector at = start;
    int32_t r = kErrNone;
    while (r == kErrNone && appl->TrackMouseDown(at) != 0) {
        const int32_t moved = std::clamp(from + at.y - start.y, 0, range);
        if (moved != offset) {
            offset = moved;
            static_cast<void>(knob->SetImLogicalOrigin(C2iVector(0, offset), 1));
            const auto row = int32_t(float(offset) * rowsPerPixel + 0.5f);
            if (row != m_firstRow) {
                m_firstRow = row;
                if (!marksHidden) {
                    // The marks are left out while the names scroll; a rest or the release puts them back.
                    marksHidden = true;
                    r = RefreshRows({.namesOnly = true});
                    if (m_pTimelineArea != nullptr)
                        static_cast<void>(m_pTimelineArea->Invalidated(0));
                    fast = true;
                } else {
                    r = RefreshRows({.redraw = true, .namesOnly = true});
                }
                rested = CTimer::MilliSeconds();
            }
        } else if (fast && CTimer::MilliSeconds() - rested > kKnobRestMilliseconds) {
            r = RefreshRows({.redraw = true});
            fast = false;
        }
    }
    if (r == kErrNone && fast)
        r = RefreshRows({.redraw = true, .recount = true});
    return r != kErrNone ? r : kUITaken;
}

// Moves one row per pass while the button is down. The loop has no delay of its own, so its speed
// is that of the refresh; at either end of the list it idles until the release.
int32_t CTimeRoom::ScrollByRow(int32_t direction, CElement* button)
{
    do {
        const bool can = direction < 0 ? m_firstRow > 0 : m_firstRow < m_maxFirstRow;
        if (can) {
            m_firstRow += direction;
            if (const int32_t r = RefreshRows({.redraw = true, .recount = true}); r != kErrNone)
                return r;
            if (m_pTimelineArea != nullptr)
                static_cast<void>(m_pTimelineArea->Show(1));
        }
    } while (ButtonDown());
    if (CAppl* appl = CAppl::Appl())
        appl->FlushQueue();
    g_pHotElement = button;
    return kUITaken;
}

// ---- Row commands ----

CElement* CTimeRoom::MessageRow_(const CUIMessage& message) const
{
    // The row number is read as one unsigned byte, so it can name rows 0 to 255. The cast matters
    // when the value is held signed: -56 reads as row 200.
    return Row(uint8_t(message.m_class[0]));
}

// Gives the whole subtree one state instead of flipping each object, so children that differed
// from their parent end up equal to it.
void CTimeRoom::SetHiddenDeep(C3dObject* object, bool hidden)
{
    object->SetFlags(C3dObject::kHidden, hidden);
    for (uint32_t i = 0; i < object->ChildCount(); ++i)
        if (C3dObject* child = object->ChildAt(i))
            SetHiddenDeep(child, hidden);
}

int32_t CTimeRoom::ToggleRowHidden(const CUIMessage& message)
{
    CTLInfo* entry = RowEntry(MessageRow_(message));
    auto* object = entry != nullptr && IsObject(entry->m_pObject) ? dynamic_cast<C3dObject*>(entry->m_pObject)
                                                                  : nullptr;
    if (object == nullptr)
        return 1;
    // The new state comes from the pressed object alone. If it is shown, a deep change hides
    // everything below it, and children that were already hidden stay so.
    const bool hidden = (object->Flags() & C3dObject::kHidden) == 0;
    if (!CHeldKeys::Option()) {
        object->SetFlags(C3dObject::kHidden, hidden);
    } else {
        SetHiddenDeep(object, hidden);
        // A deep change can reach objects on other rows, so the button of each visible object row
        // is set again from its object's own flag. Rows that show a timeline are passed over.
        for (uint32_t k = 0; k < RowCount(); ++k) {
            CElement* row = Row(k);
            CTLInfo* shown = RowEntry(row);
            if (row->Visible() == 0 || shown == nullptr || shown->m_pTimeline != nullptr
                || !IsObject(shown->m_pObject))
                continue;
            const auto* rowObject = dynamic_cast<const C3dObject*>(shown->m_pObject);
            const bool rowHidden = rowObject != nullptr && (rowObject->Flags() & C3dObject::kHidden) != 0;
            static_cast<void>(SetElementImageIndex(
                dynamic_cast<CImElement*>(RowPart_(row, kShowHidePart)), rowHidden ? 1 : 0, 1));
        }
    }
    UpdatePreview({.setTime = true, .drawNow = false});
    return kUITaken;
}

// Opens or closes the child rows under a row. Option or Control alone goes through SetExpansion,
// with the last argument true for Option; neither or both change this entry alone. An entry
// without children can be closed but not opened.
int32_t CTimeRoom::ToggleRowGroup(const CUIMessage& message)
{
    CTLInfo* entry = RowEntry(MessageRow_(message));
    if (entry == nullptr)
        return 1;
    m_pSelRowText = nullptr;
    const bool open = (entry->m_flags & CTLInfo::kChildrenOpen) == 0 && entry->m_pChildren != nullptr;
    const bool option = CHeldKeys::Option();
    const bool command = CHeldKeys::Control();
    if (option != command) {
        entry->SetExpansion(CTLInfo::kChildrenOpen, open, option);
    } else {
        entry->m_flags
            = open ? entry->m_flags | CTLInfo::kChildrenOpen : entry->m_flags & ~CTLInfo::kChildrenOpen;
        entry->m_pObject->SetAnimFlags(CTLInfo::kChildrenOpen, open);
    }
    if (const int32_t r = EmptyAllTracks(); r != kErrNone)
        return r;
    const int32_t r = RefreshRows({.redraw = true, .recount = true});
    return r != kErrNone ? r : kUITaken;
}

// Handles two kinds of message from a name: a menu request, marked by 1 in m_data[0], and a click.
// A click with Control toggles the object's selection; otherwise it opens or closes the row's
// timelines.
int32_t CTimeRoom::RowTextCommand(const CUIMessage& message)
{
    CElement* row = MessageRow_(message);
    CTLInfo* entry = RowEntry(row);
    if (message.m_data[0] == 1) {
        // RowTextProc puts its entry here as a raw pointer, so the entry must still exist when the
        // posted message is handled. With a null pointer the message's row decides which menu
        // entry is used.
        auto* listed = reinterpret_cast<CTLInfo*>(message.m_data[1]);
        if (listed != nullptr)
            return ShowTimelineMenu(message.m_point1, listed);
        return entry != nullptr ? ShowRowMenu(message.m_point1, entry) : 1;
    }
    if (entry == nullptr)
        return 1;
    // A hidden object is not selected this way: the test below fails and the click goes on to open
    // or close the timelines.
    if (CHeldKeys::Control() && IsObject(entry->m_pObject)) {
        auto* object = dynamic_cast<C3dObject*>(entry->m_pObject);
        CDocWindow* window = Window_();
        if (object != nullptr && window != nullptr && (object->Flags() & C3dObject::kHidden) == 0) {
            if (const int32_t r = window->Document().Selection().Toggle(object, false); r != kErrNone)
                return r;
            if (auto* name = dynamic_cast<CTxElement*>(RowPart_(row, kNameTextPart)))
                GiveStyle(name, object->IsSelected() ? m_bigBarFontHi : m_bigBarFont, 1);
            UpdatePreview({.setTime = false, .drawNow = false});
            return kErrNone;
        }
    }
    if ((entry->m_flags & CTLInfo::kHasTimelines) == 0)
        return kErrNone;
    const bool open = (entry->m_flags & CTLInfo::kTimelinesOpen) == 0 && entry->m_pTimelines != nullptr;
    if (CHeldKeys::Option()) {
        entry->SetExpansion(CTLInfo::kTimelinesOpen, open, true);
    } else {
        entry->m_flags
            = open ? entry->m_flags | CTLInfo::kTimelinesOpen : entry->m_flags & ~CTLInfo::kTimelinesOpen;
        entry->m_pObject->SetAnimFlags(CTLInfo::kTimelinesOpen, open);
    }
    if (const int32_t r = EmptyAllTracks(); r != kErrNone)
        return r;
    if (m_pSelRowText != nullptr) {
        // The normal font is given back while the pointer is still held; once it is null, this
        // element could no longer be found here to restore it.
        GiveStyle(m_pSelRowText, m_smallBarFont, 1);
        m_pSelRowText = nullptr;
    }
    const int32_t r = RefreshRows({.redraw = true, .recount = true});
    return r != kErrNone ? r : kUITaken;
}

// Walks the entry's timeline list and goes down into listed entries that have no timeline of their
// own. Timelines without keys or without a positive duration keep their mode.
void CTimeRoom::SetRepeatModeUnder(CTLInfo& entry, int32_t mode)
{
    if (entry.m_pTimelines == nullptr)
        return;
    for (uint32_t i = 0; i < entry.m_pTimelines->Count(); ++i) {
        CTLInfo& listed = (*entry.m_pTimelines)[i];
        if (listed.m_pTimeline != nullptr) {
            if (listed.m_pTimeline->Duration() > 0 && listed.m_pTimeline->KeyCount() > 0)
                listed.m_pTimeline->SetStoredCycleMode(mode);
        } else {
            SetRepeatModeUnder(listed, mode);
        }
    }
}

// Carries out a choice from either menu: 1 to 4 set a repeat mode, 6 deletes, other numbers change
// nothing. timelineOnly narrows both to the entry's own timeline, which must then not be null;
// ShowTimelineMenu checks that before it calls.
int32_t CTimeRoom::RowMenuChoice_(int32_t item, CTLInfo* entry, bool timelineOnly)
{
    if (item >= 1 && item <= 4) {
        if (timelineOnly)
            entry->m_pTimeline->SetStoredCycleMode(kMenuModes[item - 1]);
        else
            SetRepeatModeUnder(*entry, kMenuModes[item - 1]);
        MarkEdited_();
        UpdateAfterTimeChange({.update = true, .which = 1});
        bool changed = false;
        if (const int32_t r = RefreshChannelTextures(*entry, changed); r != kErrNone)
            return r;
        return changed ? RefreshRows({.redraw = true, .recount = true}) : kErrNone;
    }
    if (item != 6)
        return kErrNone;
    // Deleting cannot be undone: the ring is emptied instead, so no action names what is gone.
    ClearRowSelection(false);
    // The selections are let go before anything is deleted, because m_pSelCurve can point at the
    // curve of a timeline that is about to go.
    if (const int32_t r = DeselectAllKeys(); r != kErrNone)
        return r;
    if (timelineOnly) {
        z3dCTimelineList& list = entry->m_pObject->Timelines();
        const int32_t index = list.IndexOf(entry->m_pTimeline);
        if (index >= 0)
            if (const int32_t r = list.DeleteTimeline(index); r != kErrNone)
                return r;
    } else if (const int32_t r = entry->m_pObject->DeleteAnimation(true); r != kErrNone) {
        return r;
    }
    MarkEdited_();
    // The list is built anew here, so entry must not be used past this point.
    if (const int32_t r = RebuildTimelineList(true); r != kErrNone)
        return r;
    RedrawCurve(m_pSelCurve);
    if (m_pCurveArea != nullptr)
        static_cast<void>(m_pCurveArea->Invalidated(0));
    if (CDocWindow* window = Window_()) {
        window->SetMoviePreview(false);
        window->Document().UndoRing().Clear();
    }
    UpdateAfterTimeChange({.update = true, .which = 1});
    return kErrNone;
}

// The menu is owned here and deleted before the choice is acted on. If there is no menu, the code
// handed to LoadMenu_ is returned as it was left.
int32_t CTimeRoom::ShowRowMenu(const C2iVector& at, CTLInfo* entry)
{
    int32_t code = kErrNone;
    CMenu* menu = LoadMenu_(kRowMenu, code);
    if (menu == nullptr)
        return code;
    const int32_t item = MenuTracker_()(*menu, at, DestWindow());
    delete menu;
    return RowMenuChoice_(item, entry, false);
}

int32_t CTimeRoom::ShowTimelineMenu(const C2iVector& at, CTLInfo* entry)
{
    if (entry->m_pTimeline == nullptr)
        return ShowRowMenu(at, entry);
    int32_t code = kErrNone;
    CMenu* menu = LoadMenu_(kTimelineMenu, code);
    if (menu == nullptr)
        return code;
    z3dCTimelineBase* timeline = entry->m_pTimeline;
    for (int32_t item = 1; item <= 4; ++item)
        menu->CheckItem(
            item, timeline->CycleMode() == kMenuModes[item - 1], CMenu::EMarks::kNativeAndScrolling);
    // Positions count from 0, and ItemCommand turns each into the command that EnableItem takes. A
    // timeline with a single key and no duration loses the first four positions; one with no keys
    // loses position 5 too.
    if (std::fabs(timeline->Duration()) < kNoDuration) {
        for (uint32_t position = 0; position < 4; ++position)
            menu->EnableItem(menu->ItemCommand(position), false);
        if (timeline->KeyCount() == 0)
            menu->EnableItem(menu->ItemCommand(5), false);
    }
    const int32_t item = MenuTracker_()(*menu, at, DestWindow());
    delete menu;
    return RowMenuChoice_(item, entry, true);
}

// ---- The curve entry ----

void CTimeRoom::SelectEntry(CTLInfo* entry)
{
    // Clearing comes first so that it acts on the old selection and cannot wipe the entry stored
    // next. An entry without a timeline leaves m_pSelCurve null.
    ClearRowSelection(true);
    m_pSelInfo = entry;
    m_pSelCurve = entry != nullptr && entry->m_pTimeline != nullptr ? entry->m_pTimeline->Curve() : nullptr;
}

void CTimeRoom::ClearRowSelection(bool restyle)
{
    // Without restyle the text pointer is dropped before ClearCurveEntry_ runs, so that call finds
    // m_pSelRowText null.
    if (!restyle)
        m_pSelRowText = nullptr;
    ClearCurveEntry_(true);
}

// ---- The name text's presses ----

int32_t CTimeRoom::RowTextProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CTimeRoom* room = g_pTimeRoom;
    CTLInfo* entry = room != nullptr ? RowEntry(self->Parent()) : nullptr;
    if (entry == nullptr)
        return kErrNone;
    // Names that have timelines to open go to the click handling; the others select their row
    // directly on the press.
    if ((entry->m_flags & CTLInfo::kHasTimelines) != 0)
        return RowTextClickProc(self, hit, point, data);
    hit = self;
    if (CHeldKeys::Shift()) {
        // The menu is not opened here. The request is posted as a command, and RowTextCommand
        // recognises it by the 1 in m_data[0].
        CUIMessage popup(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), point, 1);
        popup.m_data[0] = 1;
        popup.m_data[1] = reinterpret_cast<intptr_t>(entry);
        if (room->CmdFunction() != nullptr)
            if (const int32_t r = room->CmdFunction()->Post(popup); r != kErrNone)
                return r;
        return kUITaken;
    }
    room->SelectRow(dynamic_cast<CTxElement*>(self));
    room->RedrawCurve(room->m_pSelCurve);
    if (room->m_pCurveArea != nullptr)
        static_cast<void>(room->m_pCurveArea->Invalidated(0));
    return kUITaken;
}

int32_t CTimeRoom::RowTextClickProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CTimeRoom* room = g_pTimeRoom;
    if (room == nullptr || !CHeldKeys::Shift())
        return ClickProc(self, hit, point, data);
    hit = self;
    CUIMessage popup(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), point, 1);
    popup.m_data[0] = 1;
    if (room->CmdFunction() != nullptr)
        if (const int32_t r = room->CmdFunction()->Post(popup); r != kErrNone)
            return r;
    return kErrNone;
}
