// The time room's rows: making them, what each shows, its key marks and their pool, the extent
// bars, the clock's duration following the keys, and the refresh after a change of time.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The parts of a row, by index among its descendants.
constexpr uint32_t kTrackPart = 1;
// These numbers follow the order of the descendants in the row resource and must change with it.
constexpr uint32_t kPicturePart = 2;
constexpr uint32_t kGroupPart = 3;
constexpr uint32_t kNamePart = 4;
// Children below the parent's relative priority are drawn beneath it: rows and marks lie above.
constexpr int32_t kFirstPriority = 20;
// A press held no longer than this many ticks is a click.
constexpr uint32_t kClickTicks = 10;

// Keeps the float's bit pattern in an integer user field, so no fraction is lost: 1.0 is stored as
// 0x3F800000. KeyMarkTime reads it back in the same way.
void SetMarkTime(CElement* mark, float seconds)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    mark->SetUserData2(intptr_t(bits));
}

} // namespace

uint32_t CTimeRoom::ChildCount_(CElement* element)
{
    // An element without descendants may have no system at all; that counts as 0.
    CElSystem* system = element != nullptr ? element->Descendency() : nullptr;
    if (system == nullptr)
        return 0;
    uint32_t count = 0;
    // The count is found by asking for one index after another until one fails, so each call costs
    // a walk over all the children.
    for (CElement* child = nullptr; system->Element(count, child) == kErrNone; ++count) { }
    return count;
}

CElement* CTimeRoom::ChildAt_(CElement* element, uint32_t index)
{
    // A null element, a missing system and an index past the end all give null, so callers need
    // just one test.
    CElSystem* system = element != nullptr ? element->Descendency() : nullptr;
    CElement* child = nullptr;
    if (system == nullptr || system->Element(index, child) != kErrNone)
        return nullptr;
    return child;
}

bool CTimeRoom::TakeOut_(CDynTable<CElement*>& table, CElement* element)
{
    // Removes the first match only. False means the element was not in the table, which
    // ReleaseKeyMark accepts.
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (table[i] == element)
            return table.RemoveAt(i);
    return false;
}

double CTimeRoom::TimeScale_() const
{
    // A missing animation or a scale of 0 or less gives 1, so callers can divide by the result
    // without a test.
    return m_pAnim != nullptr && m_pAnim->TimeScale() > 0 ? m_pAnim->TimeScale() : 1.0;
}

bool CTimeRoom::MarkBefore_(const CElement* a, const CElement* b)
{
    const double ta = KeyMarkTime(a);
    const double tb = KeyMarkTime(b);
    // Times closer than kSameMarkTime count as equal, and then neither mark comes before the
    // other.
    return std::fabs(ta - tb) >= kSameMarkTime && ta < tb;
}

float CTimeRoom::KeyMarkTime(const CElement* mark)
{
    // Only the low 32 bits carry the time; they are copied back into a float, not converted.
    const auto bits = uint32_t(mark->UserData2());
    float seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    return seconds;
}

CTimeRoom::CTLInfo* CTimeRoom::RowEntry(CElement* row)
{
    // RefreshRows stores the list entry's pointer in the row. A row past the end of the list holds
    // 0, so null is an ordinary answer here.
    return row != nullptr ? reinterpret_cast<CTLInfo*>(row->UserData0()) : nullptr;
}

uint32_t CTimeRoom::RowCount() const
{
    return ChildCount_(m_pTimelineArea);
}

CElement* CTimeRoom::Row(uint32_t index) const
{
    return ChildAt_(m_pTimelineArea, index);
}

CElement* CTimeRoom::RowPart_(CElement* row, uint32_t index)
{
    return ChildAt_(row, index);
}

// ---- Rows ----

int32_t CTimeRoom::AddRow()
{
    if (m_pTimelineArea == nullptr || ResEnv() == nullptr)
        return kErrNotFound;
    CCoElement* row = nullptr;
    if (const int32_t r = CCoElement::CreateFromRes(row, ResEnv(), kRow); r != kErrNone)
        return r;
    // Counted before the row is added, as it gives both priority and place: with 3 rows of height
    // 16 the new one gets priority 23 and moves down by 48.
    const uint32_t before = RowCount();
    if (const int32_t r
        = m_pTimelineArea->AddDescendent(row, kFirstPriority + int32_t(before), 0, nullptr, CExSysCreation());
        r != kErrNone) {
        // The area did not take the row, so it is deleted here. Once added, it belongs to the area
        // and must not be deleted by this method.
        delete row;
        return r;
    }
    m_rowHeight = row->Location().Height();
    static_cast<void>(row->OffsetLocation(C2iVector(0, int32_t(before) * m_rowHeight), 0));
    m_rowsRect.bottom += m_rowHeight;
    CElement* track = RowPart_(row, kTrackPart);
    CElement* name = RowPart_(row, kNamePart);
    CElement* group = RowPart_(row, kGroupPart);
    if (track == nullptr || name == nullptr || group == nullptr)
        return kErrNotFound;
    // The places before any indent. SetupRow adds each entry's indent to these.
    m_nameLeft = name->Location().left;
    m_headerLeft = group->Location().left;
    m_rowsRect.right = std::max(m_rowsRect.right, track->Location().left);
    // The track's bar is not a picture of its own: DrawTrackBar paints it from the track's user
    // data.
    track->SetRender(&CTimeRoom::DrawTrackBar);
    return kErrNone;
}

int32_t CTimeRoom::RowTrack(CElement* row, CImElement*& track) const
{
    // The output is null whenever the result is an error, including when the part exists but is of
    // another type.
    track = dynamic_cast<CImElement*>(RowPart_(row, kTrackPart));
    return track != nullptr ? kErrNone : kErrNotFound;
}

int32_t CTimeRoom::EmptyAllTracks()
{
    for (uint32_t i = 0; i < RowCount(); ++i) {
        CImElement* track = nullptr;
        // A row without a usable track is passed over, but a failure while emptying one stops the
        // work and leaves the undo ring untouched.
        if (RowTrack(Row(i), track) != kErrNone)
            continue;
        if (const int32_t r = EmptyTrack(track); r != kErrNone)
            return r;
    }
    if (CDocWindow* window = Window_())
        window->Document().UndoRing().Clear();
    return kErrNone;
}

void CTimeRoom::PlaceKeyMark(CElement* mark, double seconds) const
{
    // Times before 0 are moved to 0, so the stored time and the place agree and the rounding below
    // is right for the cast.
    if (seconds < 0)
        seconds = 0;
    SetMarkTime(mark, float(seconds));
    // Rounds to the nearest pixel: 2 seconds at 0.25 seconds per pixel give 8.5, cut to 8.
    const auto x = int32_t(seconds / m_secondsPerPixel + 0.5);
    static_cast<void>(mark->SetLocation(C2iVector(x, 0), 0));
}

int32_t CTimeRoom::ResortChangedRows()
{
    for (uint32_t i = 0; i < RowCount(); ++i) {
        CElement* row = Row(i);
        CImElement* track = nullptr;
        // A non-zero user data 1 on a row says that its marks have changed. On the marks
        // themselves the same field holds their index.
        if (row == nullptr || row->UserData1() == 0 || RowTrack(row, track) != kErrNone)
            continue;
        // Cleared before the count is looked at, so a row with fewer than two marks is also done
        // with.
        row->SetUserData1(0);
        CElSystem* marks = track->Descendency();
        const uint32_t count = ChildCount_(track);
        if (marks == nullptr || count < 2)
            continue;
        // The marks are first collected in a separate list, because changing priorities can
        // reorder the descendants that ChildAt_ counts through.
        std::vector<CElement*> order;
        for (uint32_t j = 0; j < count; ++j)
            order.push_back(ChildAt_(track, j));
        std::sort(order.begin(), order.end(), &CTimeRoom::MarkBefore_);
        // The descendants follow their priorities: time order made the priority order, and a find
        // puts the table in that order.
        for (uint32_t j = 0; j < count; ++j) {
            if (const int32_t r = order[j]->SetPriority(kFirstPriority + int32_t(j), 0); r != kErrNone)
                return r;
            // The mark's index becomes its position in time order, counted from 0 as in
            // MakeKeyMarks.
            order[j]->SetUserData1(intptr_t(j));
        }
        CElement* first = nullptr;
        static_cast<void>(marks->FindByPriority(kFirstPriority, first));
    }
    return kErrNone;
}

int32_t CTimeRoom::SetTrackExtent(CElement* track, int32_t start, int32_t end, const SExtentChange& change)
{
    const bool partial = change.partial;
    const bool redraw = change.redraw;
    // The track keeps its bar in pixels, start in user data 0 and end in user data 1; DrawTrackBar
    // reads both.
    const auto oldStart = int32_t(track->UserData0());
    const auto oldEnd = int32_t(track->UserData1());
    const bool changed = oldStart != start || oldEnd != end;
    if (oldStart != start)
        track->SetUserData0(start);
    if (oldEnd != end)
        track->SetUserData1(end);
    // Set even when the extent is the same, since the scroll position may have changed in the
    // meantime.
    static_cast<void>(track->SetOrigin(C2iVector(m_scrollX, 0), 0));
    if (!redraw)
        return kErrNone;
    if (changed && partial) {
        const CiRect area = track->LocalLocation();
        // Only the strips between an old and a new edge are repainted. If the start moves from 10
        // to 14 and the end stays, the strip from 10 to 14 is enough.
        for (auto [a, b] : {std::pair {oldStart, start}, {oldEnd, end}})
            if (a != b)
                static_cast<void>(
                    track->Invalidated(CiRect(area.top, std::min(a, b), area.bottom, std::max(a, b)), 0));
        return kErrNone;
    }
    return track->Invalidated(0);
}

int32_t CTimeRoom::UpdateRowExtent(CElement* row, const SExtentChange& change)
{
    CTLInfo* entry = RowEntry(row);
    CImElement* track = nullptr;
    // A row without an entry or a track has no extent, which is not an error: rows past the end of
    // the list are in that state.
    if (entry == nullptr || RowTrack(row, track) != kErrNone)
        return kErrNone;
    int32_t start = 0;
    int32_t end = 0;
    KeySpan_(*entry, start, end);
    return SetTrackExtent(track, start, end, change);
}

void CTimeRoom::KeySpan_(const CTLInfo& entry, int32_t& start, int32_t& end) const
{
    // DBL_MAX and -1 stand for "no keys yet", and AnimationExtent starts from them.
    double first = DBL_MAX;
    double last = -1;
    if (entry.m_pTimeline != nullptr) {
        first = entry.m_pTimeline->StartTime();
        last = entry.m_pTimeline->EndTime();
    } else {
        entry.m_pObject->AnimationExtent(first, last);
    }
    const double scale = TimeScale_();
    // Tested before the conversion, because DBL_MAX does not fit an integer. INT32_MAX puts the
    // start to the right of the end, so the bar comes out empty.
    start = first == DBL_MAX ? INT32_MAX : int32_t(first / scale / m_secondsPerPixel + 0.5);
    // The end lies 2 pixels beyond the rounded time. At scale 1 and 0.25 seconds per pixel, keys
    // from 1 to 3 seconds give a bar from 4 to 14.
    end = int32_t(last / scale / m_secondsPerPixel + 2.5);
}

void CTimeRoom::FollowTimeMarkers_(int32_t which)
{
    // UpdateTimeMarkers may scroll the view. Comparing the scroll position before and after saves
    // repainting the scale and all rows when it did not.
    const int32_t scroll = m_scrollX;
    UpdateTimeMarkers(which, {.place = true, .redraw = true});
    if (scroll == m_scrollX)
        return;
    if (m_pScaleImage != nullptr)
        static_cast<void>(m_pScaleImage->Invalidated(0));
    RepositionRows();
}

// ---- Key marks ----

int32_t CTimeRoom::GetKeyMark(CElement* track, CImElement*& mark, bool selected)
{
    // The mark is handed back attached to its track but in neither of the room's mark tables: the
    // caller enters it, as MakeKeyMarks does.
    mark = nullptr;
    // Released marks are used again before new ones are made, taken from the end of the pool.
    if (m_spareKeyMarks.Count() != 0) {
        mark = m_spareKeyMarks[m_spareKeyMarks.Count() - 1];
        m_spareKeyMarks.RemoveAt(m_spareKeyMarks.Count() - 1);
    } else {
        if (ResEnv() == nullptr)
            return kErrNotFound;
        if (const int32_t r = CImElement::CreateFromRes(mark, ResEnv(), kKeyMark); r != kErrNone)
            return r;
        // Set only on a newly made mark; one from the pool still has it from its creation.
        static_cast<CElement*>(mark)->SetHeartbeat(&TimeRoomKeyMarkHover);
    }
    // The track is hidden while its descendants change and shown again on both ways out.
    static_cast<void>(track->Hide(0));
    if (const int32_t r = track->AddDescendent(
            mark, kFirstPriority + int32_t(ChildCount_(track)), 0, nullptr, CExSysCreation());
        r != kErrNone) {
        // The mark is already out of the pool and was not taken by the track, so nothing else
        // would free it.
        delete mark;
        mark = nullptr;
        static_cast<void>(track->Show(0));
        return r;
    }
    mark->SetUserData0(selected ? 1 : 0);
    // Key pictures come in pairs per icon: icon 3 uses picture 6 for a plain key and 7 for a
    // selected one. SetupRow must have stored the icon in the track before this.
    const auto icon = uint32_t(track->UserData2());
    static_cast<void>(SetElementImageIndex(mark, 2 * icon + (selected ? 1 : 0), 0));
    static_cast<void>(track->Show(0));
    static_cast<void>(mark->Show(0));
    return kErrNone;
}

int32_t CTimeRoom::ReleaseKeyMark(CElement* mark)
{
    static_cast<void>(mark->Hide(0));
    // The hovered mark must not stay remembered once it is in the pool, from where it may turn up
    // on another track.
    if (g_pHotMark == mark)
        g_pHotMark = nullptr;
    // Taken off its track first, since a mark in the pool must be free to join another one. If
    // that fails, the tables and the pool are left unchanged.
    if (CElement* track = mark->Parent())
        if (const int32_t r = track->DestroyDescendent(mark, 0, 0); r != kErrNone)
            return r;
    // User data 0 tells which table the mark is in, so the two must always be changed together.
    if (mark->UserData0() != 0) {
        TakeOut_(m_selKeyMarks, mark);
        mark->SetUserData0(0);
    } else {
        TakeOut_(m_keyMarks, mark);
    }
    // The cast relies on marks being made as CImElement, as GetKeyMark does.
    auto* spare = static_cast<CImElement*>(mark);
    return m_spareKeyMarks.Append(&spare) ? kErrNone : kErrMemory;
}

int32_t CTimeRoom::MakeKeyMarks(CElement* track, z3dCTimelineBase* timeline)
{
    const double scale = TimeScale_();
    // Marks are added and nothing is removed, so the track must be empty beforehand or its keys
    // would show twice. SetupRow and RebuildKeyMarks call EmptyTrack first.
    for (uint32_t i = 0; i < timeline->KeyCount(); ++i) {
        const z3dCKeyframeBase& key = timeline->Key(i);
        CImElement* mark = nullptr;
        if (const int32_t r = GetKeyMark(track, mark, key.IsSelected()); r != kErrNone)
            return r;
        // Key times are divided by the animation's time scale: with a scale of 2, a key at 4 is
        // placed at 2 seconds.
        PlaceKeyMark(mark, key.time / scale);
        mark->SetUserData0(key.IsSelected() ? 1 : 0);
        // The index links the mark to its key in the timeline, so it holds only while the order of
        // the keys does.
        mark->SetUserData1(intptr_t(i));
        CElement* element = mark;
        if (!(key.IsSelected() ? m_selKeyMarks : m_keyMarks).Append(&element))
            return kErrMemory;
    }
    return kErrNone;
}

int32_t CTimeRoom::EmptyTrack(CElement* track)
{
    // Goes from the last child to the first, because each release takes a child away and would
    // shift the indices still to come.
    for (uint32_t i = ChildCount_(track); i-- > 0;)
        if (CElement* mark = ChildAt_(track, i))
            if (const int32_t r = ReleaseKeyMark(mark); r != kErrNone)
                return r;
    // Called once the marks have left for the pool, so it only affects descendants that were not
    // released.
    return track->DestroyDescendents();
}

// ---- What a row shows ----

void CTimeRoom::SetRowNameStyle(z3dCTimelineBase* timeline, CTxElement* text, bool redraw)
{
    if (text == nullptr)
        return;
    const uint8_t update = redraw ? 1 : 0;
    // A single key leaves no segment to shape: the name is dimmed, and if this timeline was in the
    // curve editor the editor is emptied.
    if (timeline->KeyCount() == 1) {
        GiveStyle(text, m_smallBarFontDim, update);
        if (m_pSelInfo != nullptr && m_pSelInfo->m_pTimeline == timeline) {
            ClearCurveEntry_(redraw);
            RedrawCurve(nullptr);
        }
        // Bit 1 of the editor flags marks the timeline shown in the curve editor. SelectRow sets
        // it; here it is cleared so that it cannot outlast the selection.
        timeline->SetEditorFlags(timeline->EditorFlags() & ~1u);
        return;
    }
    // The flag alone is not enough, the timeline must also be the selected one. Marking it again
    // points m_pSelRowText at the text that now shows it, which can be another row after
    // scrolling.
    if ((timeline->EditorFlags() & 1u) != 0 && m_pSelInfo != nullptr && m_pSelInfo->m_pTimeline == timeline) {
        MarkSelectedRow_(text, update);
        return;
    }
    GiveStyle(text, m_smallBarFont, update);
    timeline->SetEditorFlags(timeline->EditorFlags() & ~1u);
}

void CTimeRoom::MarkSelectedRow_(CTxElement* text, uint8_t update)
{
    // Needs m_pSelInfo with a timeline, which both callers have made sure of.
    GiveStyle(text, m_smallBarFontSel, update);
    m_pSelRowText = text;
    // May be null, when the timeline has no curve of its own.
    m_pSelCurve = m_pSelInfo->m_pTimeline->Curve();
    ShowCurveNames_(text, update);
}

void CTimeRoom::ShowCurveNames_(const CTxElement* text, uint8_t update)
{
    const C3dAnimBase* element = m_pSelInfo->m_pObject;
    const char* name = element->Name() != nullptr ? element->Name() : "";
    if (CDocWindow* window = Window_()) {
        const C3dDocument& document = window->Document();
        // The standard camera, the sun and the sky are recognised by identity, not by name, and
        // get the room's own wording in place of the object's name.
        if (element == static_cast<const C3dAnimBase*>(document.StandardCamera(0)))
            name = m_camName;
        else if (element == static_cast<const C3dAnimBase*>(document.Sun()))
            name = m_sunName;
        else if (element == static_cast<const C3dAnimBase*>(document.Sky()))
            name = m_skyName;
    }
    static_cast<void>(SetElementLocalText(m_pCurObjectText, name, update, -1));
    // The timeline's name is copied from the row's text element.
    static_cast<void>(SetElementLocalText(m_pCurTimelineText, text->TxString(), update, -1));
    for (CTxElement* shown : {m_pCurObjectText, m_pCurTimelineText})
        if (shown != nullptr)
            static_cast<void>(shown->Show(update));
}

void CTimeRoom::SelectRow(CTxElement* text)
{
    if (text == nullptr)
        return;
    // The name's parent is the row, and the row holds the list entry. A header without a timeline,
    // or the entry already selected, changes nothing.
    CTLInfo* entry = RowEntry(text->Parent());
    if (entry == nullptr || entry->m_pTimeline == nullptr || entry == m_pSelInfo)
        return;
    // The former selection is dropped before the key count is tested, so choosing a timeline with
    // fewer than two keys leaves the curve editor empty.
    ClearCurveEntry_(true);
    if (entry->m_pTimeline->KeyCount() < 2)
        return;
    m_pSelInfo = entry;
    entry->m_pTimeline->SetEditorFlags(entry->m_pTimeline->EditorFlags() | 1u);
    MarkSelectedRow_(text, 1);
}

void CTimeRoom::ResetRowNameStyles()
{
    // Only the fonts are reset; the timelines' editor flags and the selection stay as they are.
    for (uint32_t i = 0; i < RowCount(); ++i)
        if (auto* name = dynamic_cast<CTxElement*>(RowPart_(Row(i), kNamePart)))
            GiveStyle(name, m_smallBarFont, 0);
}

int32_t CTimeRoom::SetupRow(CElement* row, CTLInfo* entry, int32_t index, bool namesOnly)
{
    auto* track = dynamic_cast<CImElement*>(RowPart_(row, kTrackPart));
    auto* picture = dynamic_cast<CImElement*>(RowPart_(row, kPicturePart));
    auto* group = dynamic_cast<CImElement*>(RowPart_(row, kGroupPart));
    auto* name = dynamic_cast<CTxElement*>(RowPart_(row, kNamePart));
    // All four parts must be there before anything is changed, so a faulty row is left as it was.
    if (track == nullptr || picture == nullptr || group == nullptr || name == nullptr)
        return kErrNotFound;
    // The row commands find their row by the first byte of the message class.
    const char rowClass[2] = {char(uint8_t(index)), 0};
    for (CElement* part : {static_cast<CElement*>(row), static_cast<CElement*>(name),
             static_cast<CElement*>(picture), static_cast<CElement*>(group)}) {
        // User data 3 carries the row's number on the row and on its name, picture and group
        // switch.
        part->SetUserData3(index);
        static_cast<void>(part->SetClass(rowClass));
    }
    // Everything optional is hidden first and shown again only where this entry needs it, because
    // the row may have shown another kind of entry before.
    for (CElement* part :
        {static_cast<CElement*>(track), static_cast<CElement*>(picture), static_cast<CElement*>(group)})
        static_cast<void>(part->Hide(0));
    const CiRect nameAt = name->Location();
    // Computed from the place without indent rather than from where the name is now, since rows
    // are set up again and again and the indents would add up.
    static_cast<void>(name->SetLocation(C2iVector(m_nameLeft + entry->m_indent, nameAt.top), 0));
    const CiRect groupAt = group->Location();
    static_cast<void>(group->SetLocation(C2iVector(m_headerLeft + entry->m_indent, groupAt.top), 0));

    std::string text;
    if (entry->m_pTimeline != nullptr) {
        CMemBlock block(4, CMemPool::Objects());
        // A name that cannot be had leaves the text empty and does not stop the row from being set
        // up.
        if (entry->m_pObject->TimelineName(entry->m_pTimeline->Track(), block) == kErrNone
            && block.Get() != nullptr)
            text = block.Get();
    } else if (entry->m_pObject->Name() != nullptr) {
        text = entry->m_pObject->Name();
    }
    // The header's look: the selected object's name highlighted, the group switch open or closed.
    const auto header = [&] {
        const C3dObject* object = entry->m_pObject->IsOfFamily(C3dBase::kFamObject)
            ? dynamic_cast<const C3dObject*>(entry->m_pObject)
            : nullptr;
        GiveStyle(name, object != nullptr && object->IsSelected() ? m_bigBarFontHi : m_bigBarFont, 0);
        // The show/hide button of a scene object: image 1 while it is hidden.
        if (object != nullptr && object->ClassTag() != kClassSunLight) {
            static_cast<void>(
                SetElementImageIndex(picture, (object->Flags() & C3dObject::kHidden) != 0 ? 1 : 0, 0));
            static_cast<void>(picture->Show(0));
            if (!namesOnly)
                static_cast<CElement*>(picture)->SetButton(&CTimeRoom::ToggleImageProc);
        }
        if ((entry->m_flags & CTLInfo::kHasChildren) != 0) {
            static_cast<void>(
                SetElementImageIndex(group, (entry->m_flags & CTLInfo::kChildrenOpen) != 0 ? 1 : 0, 0));
            static_cast<void>(group->Show(0));
            if (!namesOnly)
                static_cast<CElement*>(group)->SetButton(&CTimeRoom::ToggleImageProc);
        }
    };
    // Fonts, names and switch pictures are renewed without touching key marks or buttons.
    if (namesOnly) {
        if (entry->m_pTimeline != nullptr)
            SetRowNameStyle(entry->m_pTimeline, name, false);
        else
            header();
    } else {
        static_cast<void>(track->Show(0));
        // The marks of the entry shown before go back to the pool, so that the new ones start on
        // an empty track.
        if (const int32_t r = EmptyTrack(track); r != kErrNone)
            return r;
        // Must come before MakeKeyMarks, because GetKeyMark picks each mark's picture from this
        // icon.
        track->SetUserData2(intptr_t(entry->m_icon));
        row->SetButton(&CTimeRoom::RowProc);
        if (entry->m_pTimeline != nullptr) {
            SetRowNameStyle(entry->m_pTimeline, name, false);
            static_cast<CElement*>(name)->SetButton(&CTimeRoom::RowTextProc);
            if (const int32_t r = MakeKeyMarks(track, entry->m_pTimeline); r != kErrNone)
                return r;
        } else {
            // A header's name takes clicks through another procedure than a timeline's name and
            // has no key marks to make.
            static_cast<CElement*>(name)->SetButton(&CTimeRoom::RowTextClickProc);
            header();
        }
    }
    if (track->Visible() != 0)
        if (const int32_t r = UpdateRowExtent(row, {.partial = false}); r != kErrNone)
            return r;
    static_cast<void>(SetElementLocalText(name, text.c_str(), 0, -1));
    return kErrNone;
}

int32_t CTimeRoom::RefreshRows(const SRowsRefresh& refresh)
{
    const bool recount = refresh.recount;
    // The rows may release their marks below, so the hovered one is forgotten beforehand.
    g_pHotMark = nullptr;
    if (recount) {
        // The furthest the list can be scrolled. With 30 visible entries and 12 rows that is 18,
        // so a first row of 25 is drawn back to 18; when everything fits, the list starts at 0.
        m_maxFirstRow = m_tlInfo.CountVisible() - m_rowCount;
        if (m_maxFirstRow <= 0) {
            m_firstRow = m_rowsShown = m_maxFirstRow = 0;
        } else {
            m_rowsShown = m_firstRow;
            if (m_maxFirstRow < m_rowsShown)
                m_rowsShown = m_firstRow = m_maxFirstRow;
        }
    } else {
        m_rowsShown = m_firstRow;
    }
    for (int32_t k = 0; k < m_rowCount; ++k) {
        CElement* row = Row(uint32_t(k));
        if (row == nullptr)
            break;
        int32_t n = m_rowsShown + k;
        CTLInfo* entry = nullptr;
        // Rows beyond the end of the list get no entry: they are hidden, their pointer is set to
        // 0, and the loop goes on to clear the rest.
        if (!m_tlInfo.FindVisible(n, entry))
            entry = nullptr;
        static_cast<void>(row->Hide(0));
        // Stored before SetupRow runs, because UpdateRowExtent finds the entry through the row.
        row->SetUserData0(intptr_t(entry));
        if (entry == nullptr)
            continue;
        // The way back from the entry to its row, used by ForgetEntryRow. An entry that scrolls
        // out of view keeps its old number.
        entry->m_row = k;
        if (const int32_t r = SetupRow(row, entry, k, refresh.namesOnly); r != kErrNone)
            return r;
        static_cast<void>(row->Show(0));
    }
    if (recount)
        PlaceScrollKnob();
    if (m_pSelInfo != nullptr) {
        RedrawCurve(m_pSelCurve);
        if (m_pCurveArea != nullptr)
            static_cast<void>(m_pCurveArea->Invalidated(0));
    }
    if (const int32_t r = UpdateTimeRange(false); r != kErrNone)
        return r;
    if (refresh.redraw && m_pTimelineArea != nullptr)
        static_cast<void>(m_pTimelineArea->Invalidated(0));
    return kErrNone;
}

// ---- Refresh after edits and time changes ----

int32_t CTimeRoom::RebuildKeyMarks(bool redraw)
{
    // Emptied at the start; MakeKeyMarks enters the selected marks again for each track it fills.
    m_selKeyMarks.RemoveAll();
    g_pHotMark = nullptr;
    // With a stale list the single rows are not worth mending, as the whole list is rebuilt below.
    // Counting down lets RemoveAt drop a pair without skipping the next.
    if (m_bListStale == 0)
        for (uint32_t i = m_selTimelines.Count(); i-- > 0;) {
            // A copy, because the pair may be removed from the table while it is being handled.
            const STlEntry pair = m_selTimelines[i];
            if (pair.m_pTimeline->KeyCount() == 0) {
                // The timeline goes, and with it its pair.
                const int32_t index = pair.m_pObject->Timelines().IndexOf(pair.m_pTimeline);
                if (index >= 0)
                    pair.m_pObject->Timelines().DeleteIfEmpty(index);
                m_selTimelines.RemoveAt(i);
                // Losing a timeline changes the rows themselves, so the full rebuild further down
                // is asked for.
                m_bListStale = 1;
                continue;
            }
            for (uint32_t k = 0; k < RowCount(); ++k) {
                CElement* row = Row(k);
                CTLInfo* entry = RowEntry(row);
                CImElement* track = nullptr;
                // Object and timeline must both match. A timeline whose row is scrolled out of
                // view finds none here; its marks are made when RefreshRows shows it.
                if (entry == nullptr || entry->m_pObject != pair.m_pObject
                    || entry->m_pTimeline != pair.m_pTimeline || RowTrack(row, track) != kErrNone)
                    continue;
                SetRowNameStyle(pair.m_pTimeline, dynamic_cast<CTxElement*>(RowPart_(row, kNamePart)), true);
                if (const int32_t r = EmptyTrack(track); r != kErrNone)
                    return r;
                if (const int32_t r = MakeKeyMarks(track, pair.m_pTimeline); r != kErrNone)
                    return r;
                if (const int32_t r = UpdateRowExtent(row, {.partial = true}); r != kErrNone)
                    return r;
            }
        }
    if (m_bListStale != 0) {
        m_bListStale = 0;
        if (const int32_t r = RebuildTimelineList(false); r != kErrNone)
            return r;
    }
    if (redraw && m_pTimelineArea != nullptr)
        static_cast<void>(m_pTimelineArea->Invalidated(0));
    return kErrNone;
}

int32_t CTimeRoom::UpdateTimeRange(bool redraw)
{
    CDocWindow* window = Window_();
    if (window != nullptr && m_pAnim != nullptr) {
        C3dDocument& document = window->Document();
        // Start values for the search over all objects, which AnimationExtent then adjusts: s is
        // looked for downwards from DBL_MAX and e upwards from 0.
        double s = DBL_MAX;
        double e = 0;
        {
            C3dObjectSpoolTable& table = document.ObjectTable();
            // The object table is held only for this search and let go at the end of the block,
            // before the rows are worked on.
            const CHolder hold(&table);
            if (!hold.IsHeld())
                return kErrMemory;
            for (uint32_t i = 0; i < table.Count(); ++i)
                if (C3dObject* object = TableObjectAt(table, i))
                    object->AnimationExtent(s, e);
        }
        if (document.Sky() != nullptr)
            document.Sky()->AnimationExtent(s, e);
        // Keys can lengthen the clock only up to m_openDuration: with a duration of 10, a last key
        // at 14 and a limit of 12, it becomes 12. It is not shortened here.
        e = std::min(e, m_openDuration);
        if (e > m_pAnim->Duration()) {
            // Asked before the duration changes, since afterwards the old end could not be told
            // apart. A play range that reached the end moves with it; one that ended earlier
            // stays.
            const bool rangeAtEnd = m_pAnim->RangeEndTime() == m_pAnim->Duration();
            m_pAnim->ChangeDuration(&e, false);
            if (rangeAtEnd)
                m_pAnim->SetRangeEndTime(e);
        }
        // With the range's end still at 0, its start is moved to the first key.
        if (m_pAnim->RangeEndTime() == 0 && s > 0 && s < e)
            m_pAnim->SetRangeStartTime(s);
    }
    for (uint32_t k = 0; k < RowCount(); ++k) {
        CElement* row = Row(k);
        CTLInfo* entry = RowEntry(row);
        CImElement* track = nullptr;
        if (entry == nullptr || row->Visible() == 0 || RowTrack(row, track) != kErrNone)
            continue;
        if (entry->m_pTimeline != nullptr && (entry->m_flags & CTLInfo::kHasTimelines) == 0)
            continue;
        int32_t pixelStart = 0;
        int32_t pixelEnd = 0;
        KeySpan_(*entry, pixelStart, pixelEnd);
        // The bar must also cover the visible marks, which are wider than a point in time. The
        // first and last child are taken as the outermost marks, so this relies on the order that
        // ResortChangedRows restores.
        const uint32_t marks = ChildCount_(track);
        if (marks != 0) {
            if (CElement* first = ChildAt_(track, 0); first != nullptr && first->Visible() != 0)
                pixelStart = std::min(pixelStart, first->Location().left);
            if (CElement* last = ChildAt_(track, marks - 1); last != nullptr && last->Visible() != 0)
                pixelEnd = std::max(pixelEnd, last->Location().right);
        }
        if (const int32_t r
            = SetTrackExtent(track, pixelStart, pixelEnd, {.partial = true, .redraw = redraw});
            r != kErrNone)
            return r;
        UpdateTimeMarkers(0, {.place = true, .redraw = true});
    }
    bool changed = false;
    if (const int32_t r = RefreshTextureLinks(nullptr, changed); r != kErrNone)
        return r;
    // RefreshRows calls this method in turn; the round ends as soon as RefreshTextureLinks reports
    // no further change.
    return changed ? RefreshRows({.redraw = true, .recount = true}) : kErrNone;
}

void CTimeRoom::ForgetEntryRow(CTLInfo* entry)
{
    // The curve editor lets go of the entry as well, so that m_pSelInfo does not go on pointing to
    // it.
    if (entry == m_pSelInfo)
        ClearCurveEntry_(false);
    if (entry->m_row >= 0) {
        CElement* row = Row(uint32_t(entry->m_row));
        // The stored number can be out of date after scrolling, so the row's pointer is cleared
        // only if it still leads to this entry.
        if (row != nullptr && RowEntry(row) == entry)
            row->SetUserData0(0);
    }
    entry->m_row = -1;
}

void CTimeRoom::RepositionRows()
{
    for (uint32_t k = 0; k < RowCount(); ++k) {
        CElement* row = Row(k);
        CImElement* track = nullptr;
        if (row == nullptr || row->Visible() == 0 || RowTrack(row, track) != kErrNone)
            continue;
        // Shifting the track's origin moves its marks and its bar together, so no mark needs a new
        // place when the view scrolls.
        static_cast<void>(track->SetOrigin(C2iVector(m_scrollX, 0), 0));
        static_cast<void>(track->Invalidated(0));
    }
}

void CTimeRoom::UpdateAfterTimeChange(const SRoomTimeShown& shown)
{
    if (m_pAnim == nullptr)
        return;
    // Shows the time handed in, or the animation's current time if there is none.
    const char* text = shown.time != nullptr ? m_pAnim->TimeText(shown.time) : m_pAnim->CurrentTimeText();
    static_cast<void>(SetElementLocalText(m_pSmpte, text, 1, -1));
    // A value of 0 leaves the time markers and the scroll position alone.
    if (shown.which > 0)
        FollowTimeMarkers_(shown.which);
    // Without live preview the scene is brought up to date only when the caller insists, as
    // PressPresetSlot does after applying a preset.
    if (m_bLivePreview != 0 || shown.update) {
        UpdatePreview({.setTime = true, .drawNow = false});
        RedrawCurve(m_pSelCurve);
    }
}

int32_t CTimeRoom::PlaybackStep()
{
    // Callers may call this without asking first: when nothing plays it does nothing.
    if (m_bPlaying == 0 || m_pAnim == nullptr)
        return kErrNone;
    // The current frame is shown first and the clock moved on at the end, so the starting frame is
    // seen too.
    UpdatePreview({.setTime = true, .drawNow = true});
    FollowTimeMarkers_(1);
    static_cast<void>(SetElementLocalText(m_pSmpte, m_pAnim->CurrentTimeText(), 1, -1));
    RedrawCurve(m_pSelCurve);
    bool changed = false;
    if (const int32_t r = RefreshTextureLinks(nullptr, changed); r != kErrNone)
        return r;
    if (changed)
        if (const int32_t r = RefreshRows({.redraw = true, .recount = true}); r != kErrNone)
            return r;
    // StepFrame runs on each call, as it stands first in the condition. Playback stops only if it
    // returns false in play mode 0; the other modes carry on.
    if (!m_pAnim->StepFrame() && m_pAnim->PlayMode() == 0) {
        // Cleared before the update below, which would otherwise be forced to draw at once.
        m_bPlaying = 0;
        UpdatePreview({.setTime = false, .drawNow = false});
        changed = false;
        if (const int32_t r = RefreshTextureLinks(&m_tlInfo, changed); r != kErrNone)
            return r;
        if (changed)
            return RefreshRows({.redraw = true, .recount = true});
    }
    return kErrNone;
}

int32_t CTimeRoom::DrawTrackBar(CElement* self, uint32_t layer, CImage* image)
{
    CTimeRoom* room = g_pTimeRoom;
    const auto* track = dynamic_cast<const CImElement*>(self);
    if (room == nullptr || image == nullptr || room->m_images905 == nullptr || track == nullptr
        || layer != track->ImLayer())
        return kErrNone;
    const CiRect area = self->LocalLocation();
    // The rectangle takes top, left, bottom and right in that order, so the stored start and end
    // are its left and right edges.
    const CiRect bar(area.top, int32_t(self->UserData0()), area.bottom, int32_t(self->UserData1()));
    // A track without keys has its start at INT32_MAX, beyond its end, so nothing is left to
    // paint.
    const CiRect clipped = CiRect::Intersection(bar, image->LogicalActiveArea());
    if (clipped.Empty())
        return kErrNone;
    // User data 2 is the icon SetupRow chose, so a track's bar and its key marks go by the same
    // number.
    CImage* tile = room->m_images905->Image(uint32_t(self->UserData2()));
    if (tile == nullptr)
        return kErrNone;
    const CImAcSaver keep(image, clipped);
    return image->BlendTiledIVs(256, tile, nullptr, false) ? kErrNone : kErrMemory;
}

// ---- Presses on the rows ----

namespace {

// A press let go within the click time is a click; true when the button is still down after it.
bool HeldPastClick()
{
    CAppl* appl = CAppl::Appl();
    // Waits in place until the button is let go or the click time is over. The button is asked
    // once more at the end, so a release in the last moment still counts as a click.
    const uint32_t start = CTimer::Ticks();
    while (appl != nullptr && appl->ButtonStillDown() != 0 && CTimer::Ticks() - start <= kClickTicks) { }
    return appl != nullptr && appl->ButtonStillDown() != 0;
}

// Without Shift a press deselects every key first and may be only a click: released tells whether
// the button was let go within the click time.
int32_t DeselectForClick(CTimeRoom& room, bool& released)
{
    released = false;
    // With Shift the selection is kept and "released" stays false, so the caller goes straight on
    // to the rubber band and can add to it.
    if (CHeldKeys::Shift())
        return kErrNone;
    // Done before the wait, so even a plain click clears the selection.
    if (const int32_t r = room.DeselectAllKeys(); r != kErrNone)
        return r;
    released = !HeldPastClick();
    return kErrNone;
}

bool SpaceHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->SpaceDown() != 0;
}

// A rubber band from the desktop point, and the marks inside it selected: 26 or the selection's error.
int32_t BandSelect(CTimeRoom& room, const C2iVector& start)
{
    CiRect band;
    // A band that yields no rectangle still uses up the press, but the selection is not touched.
    if (!room.TrackRubberBand(start, band))
        return kUITaken;
    const int32_t r = room.SelectKeyMarksInRect(band);
    return r != kErrNone ? r : kUITaken;
}

} // namespace

int32_t CTimeRoom::TimelineAreaProc(CElement* self, CElement*&, const C2iVector& point, CPlatformData&)
{
    CTimeRoom* room = g_pTimeRoom;
    if (room == nullptr)
        return kErrNone;
    // Dragging outlasts this element's own coordinates, so the point is turned into desktop
    // coordinates once and passed on like that.
    const C2iVector pressed = self->LocalToPelixDesktop(point);
    // Space is asked first: panning must neither deselect keys nor start a band.
    if (SpaceHeld()) {
        const int32_t r = room->PanDrag(pressed);
        return r != kErrNone ? r : kUITaken;
    }
    bool released = false;
    if (const int32_t r = DeselectForClick(*room, released); r != kErrNone)
        return r;
    // A plain click has done its work by deselecting and is not reported as taken; a held press
    // goes on to the band.
    return released ? kErrNone : BandSelect(*room, pressed);
}

int32_t CTimeRoom::RowProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CTimeRoom* room = g_pTimeRoom;
    if (room == nullptr)
        return kErrNone;
    const C2iVector pressed = self->LocalToPelixDesktop(point);
    if (SpaceHeld()) {
        const int32_t r = room->PanDrag(pressed);
        return r != kErrNone ? r : kUITaken;
    }
    CTLInfo* entry = RowEntry(self);
    CImElement* track = nullptr;
    // Headers and rows without an entry have no keys to press, so only a rubber band can start
    // from here.
    if (entry == nullptr || entry->m_pTimeline == nullptr || room->RowTrack(self, track) != kErrNone) {
        hit = nullptr;
        return BandSelect(*room, pressed);
    }
    const uint32_t marks = ChildCount_(track);
    if (marks != 0) {
        // A press on a track with keys shows its timeline in the curve editor.
        room->SelectRow(dynamic_cast<CTxElement*>(RowPart_(self, kNamePart)));
        room->RedrawCurve(room->m_pSelCurve);
        // The press comes in the row's coordinates and the marks lie in the track's, so it is
        // converted once here and again into the mark's own for the drag.
        const C2iVector at = track->ParentToLocal(point);
        for (uint32_t i = 0; i < marks; ++i) {
            CElement* mark = ChildAt_(track, i);
            // The first mark in child order that contains the point is dragged, even if others
            // overlap it there. The selection is left for DragKeyMark to deal with.
            if (mark != nullptr && mark->Location().Encloses(at))
                return room->DragKeyMark(mark, mark->ParentToLocal(at), data);
        }
        hit = self;
        bool released = false;
        if (const int32_t r = DeselectForClick(*room, released); r != kErrNone)
            return r;
        // A click between the keys ends here, with the row's timeline shown and the keys
        // deselected; holding the button leads on to the band.
        if (released)
            return kUITaken;
    }
    hit = self;
    return BandSelect(*room, pressed);
}
