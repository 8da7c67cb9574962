// The time room's key selection and editing: marks selected one by one or inside a rubber band, the
// selection dragged along time under the pointer (moved, stretched about its ends or copied, snapped
// to frames) and deleted, each drag and deletion one more step of the room's undo history.
#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/editing/DeleteMarkerAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/PointerDrag.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Marquee.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Steps and remainders below this are none.
constexpr double kNoSnap = 1e-10;
// Index of the row part that CopySelectedMarks_ passes to SetRowNameStyle as a text element.
constexpr uint32_t kMarkNamePart = 4;

// CiRect takes top and left before bottom and right, hence y before x. The minima and maxima give
// an upright rectangle for a drag in any direction; two equal points give one of no width and no
// height.
CiRect Spanned(const C2iVector& a, const C2iVector& b)
{
    return CiRect(std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x));
}

} // namespace

double CTimeRoom::SnapToStep(double value, double step)
{
    // The sign of the step does not matter, and a step of 0 returns the value as it is. FrameStep_
    // gives 0 when there is no frame rate, so callers can pass that on without a test.
    const double size = std::fabs(step);
    if (size < kNoSnap)
        return value;
    const double r = std::fmod(value, size);
    if (std::fabs(r) < kNoSnap)
        return value;
    // Towards zero by the remainder, or on to the next multiple from half a step.
    const double towardZero = value - r;
    if (std::fabs(r) < size / 2)
        return towardZero;
    return towardZero + (value < 0 ? -size : size);
}

// A mark sits in a track and the track in a row; the entry belongs to the row. The result is null
// for a null mark or one that has no parent, so callers test it before use.
CTimeRoom::CTLInfo* CTimeRoom::MarkEntry_(const CElement* mark)
{
    CElement* track = mark != nullptr ? mark->Parent() : nullptr;
    return track != nullptr ? RowEntry(track->Parent()) : nullptr;
}

void CTimeRoom::MarkEdited_() const
{
    if (CDocWindow* window = Window_()) {
        window->RequestRender(CDocWindow::kRenderStartOver);
        window->MarkDocumentChanged();
    }
}

// Takes the time by value because TimeText wants a pointer to it. The field keeps this text until
// something else is written there; DragKeyMark puts the current time back when the drag ends.
void CTimeRoom::ShowMarkTime_(double seconds)
{
    if (m_pAnim != nullptr)
        static_cast<void>(SetElementLocalText(m_pSmpte, m_pAnim->TimeText(&seconds), 1, -1));
}

// ---- Selection ----

void CTimeRoom::SetKeyMarkImage(CElement* mark, bool redraw)
{
    const CElement* track = mark->Parent();
    // The track's UserData2 picks a pair of pictures and the mark's UserData0, its selected flag,
    // picks one of the two: icon 3 shows picture 6 when unselected and 7 when selected. The flag
    // must therefore be set before this is called.
    const auto icon = track != nullptr ? uint32_t(track->UserData2()) : 0u;
    static_cast<void>(SetElementImageIndex(
        dynamic_cast<CImElement*>(mark), 2 * icon + (mark->UserData0() != 0 ? 1 : 0), redraw ? 1 : 0));
}

// Keeps a timeline at most once in m_selTimelines, however many of its keys are selected. A second
// entry would make MoveSelectedKeys offset the same keys twice. Finding it there already counts as
// success.
int32_t CTimeRoom::AddSelectedTimeline(C3dAnimBase* object, z3dCTimelineBase* timeline)
{
    for (uint32_t i = 0; i < m_selTimelines.Count(); ++i)
        if (m_selTimelines[i].m_pTimeline == timeline)
            return kErrNone;
    const STlEntry pair {object, timeline};
    return m_selTimelines.Append(&pair) ? kErrNone : kErrMemory;
}

// A mark is listed in m_keyMarks while unselected and in m_selKeyMarks while selected, and its
// UserData0 says which. Selecting a selected mark does nothing, so it cannot be listed twice. With
// withKey false the timeline's key is left alone.
int32_t CTimeRoom::SelectKeyMark(CElement* mark, bool withKey)
{
    if (mark->UserData0() != 0)
        return kErrNone;
    if (withKey) {
        CTLInfo* entry = MarkEntry_(mark);
        if (entry != nullptr && entry->m_pTimeline != nullptr) {
            // The mark's UserData1 is the index of its key in the timeline.
            entry->m_pTimeline->SelectKey(uint32_t(mark->UserData1()), true);
            if (const int32_t r = AddSelectedTimeline(entry->m_pObject, entry->m_pTimeline); r != kErrNone)
                return r;
        }
    }
    mark->SetUserData0(1);
    SetKeyMarkImage(mark, true);
    TakeOut_(m_keyMarks, mark);
    return m_selKeyMarks.Append(&mark) ? kErrNone : kErrMemory;
}

// The reverse of SelectKeyMark. CopySelectedMarks_ passes withKey false, because there the old
// mark loses its highlight while the timeline's key selection has to stay for the drag.
int32_t CTimeRoom::DeselectKeyMark(CElement* mark, bool withKey)
{
    if (mark->UserData0() == 0)
        return kErrNone;
    g_pHotMark = nullptr;
    if (withKey) {
        CTLInfo* entry = MarkEntry_(mark);
        // SelectKey does its work inside this condition, whatever it returns. A result of 0 is
        // taken as no selected key left, and then the timeline leaves m_selTimelines as well.
        if (entry != nullptr && entry->m_pTimeline != nullptr
            && entry->m_pTimeline->SelectKey(uint32_t(mark->UserData1()), false) == 0) {
            uint32_t i = 0;
            while (i < m_selTimelines.Count() && m_selTimelines[i].m_pTimeline != entry->m_pTimeline)
                ++i;
            if (i == m_selTimelines.Count())
                return kErrNotFound;
            m_selTimelines.RemoveAt(i);
        }
    }
    TakeOut_(m_selKeyMarks, mark);
    mark->SetUserData0(0);
    SetKeyMarkImage(mark, true);
    return m_keyMarks.Append(&mark) ? kErrNone : kErrMemory;
}

// Clears keys a whole timeline at a time instead of going through DeselectKeyMark for each mark,
// so keys selected without a mark on show are cleared too.
int32_t CTimeRoom::DeselectAllKeys()
{
    g_pHotMark = nullptr;
    // Backwards, since RemoveAt shortens the list being walked.
    for (uint32_t i = m_selTimelines.Count(); i-- > 0;) {
        m_selTimelines[i].m_pTimeline->SelectAllKeys(false);
        m_selTimelines.RemoveAt(i);
    }
    for (uint32_t i = 0; i < m_selKeyMarks.Count(); ++i) {
        CElement* mark = m_selKeyMarks[i];
        mark->SetUserData0(0);
        SetKeyMarkImage(mark, true);
        if (!m_keyMarks.Append(&mark))
            break;
    }
    // The list is emptied in one go after the loop, which is why the loop above can walk it
    // forwards.
    m_selKeyMarks.RemoveAll();
    m_selKeys.RemoveAll();
    return kErrNone;
}

// Adds to the selection and does not clear what was selected before. The rectangle is in desktop
// coordinates, as TrackRubberBand returns it.
int32_t CTimeRoom::SelectKeyMarksInRect(const CiRect& rect)
{
    // SelectKeyMark takes the mark out of this very list. Going from the end, the marks still to
    // be looked at keep their indices.
    for (uint32_t i = m_keyMarks.Count(); i-- > 0;) {
        CElement* mark = m_keyMarks[i];
        if (mark->Parent() == nullptr || mark->Visible() == 0)
            continue;
        const CiRect at = mark->LocalLocation();
        const C2iVector centre
            = mark->LocalToPelixDesktop(C2iVector((at.left + at.right) / 2, (at.top + at.bottom) / 2));
        // The centre decides, and strictly: a mark that is merely touched by the band, or whose
        // centre lies on its edge, is not selected.
        if (centre.x > rect.left && centre.x < rect.right && centre.y > rect.top && centre.y < rect.bottom)
            if (const int32_t r = SelectKeyMark(mark, true); r != kErrNone)
                return r;
    }
    if (m_pTimelineArea != nullptr)
        static_cast<void>(m_pTimelineArea->Invalidated(0));
    return kErrNone;
}

// Runs its own loop until the button is released. The return value tells whether the band has an
// area: a press without movement, or a drag exactly along one axis, gives false, although rect is
// still filled in.
bool CTimeRoom::TrackRubberBand(const C2iVector& start, CiRect& rect)
{
    rect = CiRect();
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return false;
    CMarquee band(Local());
    // The drawing surface is fetched and given back around each single step, so it is not held
    // while the loop waits for the pointer.
    const auto paint = [this](const auto& step) {
        CArgbSurface* dc = DrawingDest();
        step(dc);
        ReleaseDrawingDest(dc);
    };
    CiRect shown = Spanned(start, start);
    C2iVector last = start;
    // The place of the release counts: a quick band may be over before its first look.
    for (bool down = true; down;) {
        C2iVector at = last;
        down = appl->TrackMouseDown(at) != 0;
        if (!down)
            px::HeadlessReleasePoint(at.x, at.y);
        // Skips the redraw for a pointer that has not moved. The loop still ends here after a
        // release, because down was already updated above.
        if (at == last)
            continue;
        last = at;
        shown = Spanned(start, at);
        // The band is drawn in the room's local coordinates, while shown stays in desktop
        // coordinates for the caller.
        paint([&](CArgbSurface* dc) { band.Draw(dc, PelixDesktopToLocal(shown)); });
    }
    paint([&](CArgbSurface* dc) { band.Erase(dc); });
    rect = shown;
    return rect.Width() > 0 && rect.Height() > 0;
}

// ---- Dragging ----

void CTimeRoom::SortSelectedMarks_()
{
    // Sorts a plain copy and writes it back by index; the list keeps its length and its marks, and
    // only their places change. An index into m_selKeyMarks taken before this call is no longer
    // valid.
    std::vector<CElement*> order;
    for (uint32_t i = 0; i < m_selKeyMarks.Count(); ++i)
        order.push_back(m_selKeyMarks[i]);
    std::sort(order.begin(), order.end(), &CTimeRoom::MarkBefore_);
    for (uint32_t i = 0; i < order.size(); ++i)
        m_selKeyMarks[i] = order[i];
}

// Prepares StretchSelectedKeys: one entry per selected key over all selected timelines, in order
// of time. An entry's m_pair is an index into m_selTimelines, so that list must not change while
// the entries are in use.
int32_t CTimeRoom::CollectSelectedKeys()
{
    m_selKeys.RemoveAll();
    for (uint32_t p = 0; p < m_selTimelines.Count(); ++p) {
        const STlEntry pair = m_selTimelines[p];
        uint32_t ordinal = 0;
        for (uint32_t k = 0; k < pair.m_pTimeline->KeyCount(); ++k) {
            const z3dCKeyframeBase& key = pair.m_pTimeline->Key(k);
            if (!key.IsSelected())
                continue;
            // The ordinal counts the timeline's selected keys from 1: with keys 2, 5 and 7
            // selected they get 1, 2 and 3. StretchSelectedKeys finds the key again by it. The
            // mark stays null if none is found for the key, and then the key is stretched without
            // one.
            SScaleEntry entry {p, ++ordinal, key.time, nullptr};
            for (uint32_t m = 0; m < m_selKeyMarks.Count() && entry.m_pMark == nullptr; ++m) {
                CElement* mark = m_selKeyMarks[m];
                const CTLInfo* shown = MarkEntry_(mark);
                if (mark->UserData1() == intptr_t(k) && shown != nullptr && shown->m_pObject == pair.m_pObject
                    && shown->m_pTimeline == pair.m_pTimeline)
                    entry.m_pMark = mark;
            }
            if (!m_selKeys.Append(&entry))
                return kErrMemory;
        }
    }
    std::vector<SScaleEntry> order;
    for (uint32_t i = 0; i < m_selKeys.Count(); ++i)
        order.push_back(m_selKeys[i]);
    // The first and last entries become the two ends of the stretch, so keys of different
    // timelines are mixed here by time. Times closer than kSameMarkTime count as equal.
    std::sort(order.begin(), order.end(), [](const SScaleEntry& a, const SScaleEntry& b) {
        return std::fabs(a.m_time - b.m_time) >= kSameMarkTime && a.m_time < b.m_time;
    });
    for (uint32_t i = 0; i < order.size(); ++i)
        m_selKeys[i] = order[i];
    return kErrNone;
}

bool CTimeRoom::Snapping_() const
{
    // Held Shift reverses the room's setting: it snaps when snapping is off and frees the drag
    // when it is on. The key is read at each call, so pressing it in mid-drag takes effect at the
    // next step.
    return CHeldKeys::Shift() != (m_bSnapToFrames != 0);
}

double CTimeRoom::FrameStep_() const
{
    // The length of a frame in seconds, 0.04 at 25 frames a second, or 0 when there is no usable
    // frame rate.
    return m_pAnim != nullptr && m_pAnim->FrameRate() > 0 ? 1 / m_pAnim->FrameRate() : 0;
}

// The old place has to be invalidated before PlaceKeyMark changes the mark's location, or the
// picture there would not be repainted.
void CTimeRoom::MoveMark_(CElement* mark, double seconds)
{
    if (CElement* track = mark->Parent())
        static_cast<void>(track->Invalidated(mark->Location(), 0));
    PlaceKeyMark(mark, seconds);
    static_cast<void>(mark->Invalidated(0));
    if (CElement* track = mark->Parent())
        if (CElement* row = track->Parent())
            row->SetUserData1(1);
}

// Gives the scroll position that would bring the selected marks into view, without applying it.
// With a track ending at 800, a mark reaching 830 and a scroll of 100, the answer is 130. The
// current scroll comes back when nothing sticks out. If the marks stick out on both sides, the
// right side wins.
int32_t CTimeRoom::MarksInViewScroll_() const
{
    // The marks' extent against the part of the tracks in view, in track pixels.
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    CiRect span;
    for (uint32_t i = 0; i < m_selKeyMarks.Count(); ++i) {
        const CElement* mark = m_selKeyMarks[i];
        if (mark->Parent() == nullptr)
            continue;
        span = mark->Parent()->LocalLocation();
        left = std::min(left, mark->Location().left);
        right = std::max(right, mark->Location().right);
    }
    int32_t scroll = m_scrollX;
    if (left != INT32_MAX && right > span.right)
        scroll += right - span.right;
    else if (left != INT32_MAX && left < span.left)
        scroll += left - span.left;
    return std::max(0, scroll);
}

// Called after marks have moved, and by DragKeyMark while the pointer rests beyond the view. It
// scrolls by at most one paced step and then refreshes the visible rows that show a timeline.
int32_t CTimeRoom::FollowMovedMarks_()
{
    int32_t scroll = MarksInViewScroll_();
    // A mark held beyond the view scrolls it at a walking pace, not at every look at the pointer.
    if (scroll != m_scrollX && !m_markScrollPace.Due())
        scroll = m_scrollX;
    const bool scrolled = scroll != m_scrollX;
    if (scrolled) {
        m_scrollX = scroll;
        UpdateTimeMarkers(0, {.place = true, .redraw = true});
        if (m_pScaleImage != nullptr)
            static_cast<void>(m_pScaleImage->Invalidated(0));
    }
    for (uint32_t k = 0; k < RowCount(); ++k) {
        CElement* row = Row(k);
        const CTLInfo* entry = RowEntry(row);
        if (row == nullptr || row->Visible() == 0 || entry == nullptr || entry->m_pTimeline == nullptr)
            continue;
        // After a scroll everything in the row has shifted, so the partial update is used only
        // when the view stayed where it was.
        if (const int32_t r = UpdateRowExtent(row, {.partial = !scrolled, .redraw = true}); r != kErrNone)
            return r;
    }
    return kErrNone;
}

// The delta is in the seconds that marks show; a key's own time is that multiplied by TimeScale_.
// With a scale of 2, a delta of 0.5 moves the marks by 0.5 and the keys by 1. The delta counts
// from the previous step, not from the press.
int32_t CTimeRoom::MoveSelectedKeys(double delta, uint32_t markIndex)
{
    const bool snap = Snapping_();
    const double scale = TimeScale_();
    const double frame = FrameStep_();
    for (uint32_t p = 0; p < m_selTimelines.Count(); ++p) {
        const std::optional<double> step
            = snap && frame > 0 ? std::optional<double>(scale * frame) : std::nullopt;
        m_selTimelines[p].m_pTimeline->OffsetSelectedKeys(delta * scale, step);
    }
    const uint32_t count = m_selKeyMarks.Count();
    for (uint32_t n = 0; n < count; ++n) {
        // Starts at the pressed mark and wraps round, so with five marks and index 3 the order is
        // 3, 4, 0, 1, 2. The first pass is thus the pressed mark, whose time is shown. With no
        // marks the loop, and with it the division by count, is not reached.
        CElement* mark = m_selKeyMarks[(markIndex + n) % count];
        double t = std::max(0.0, double(KeyMarkTime(mark)) + delta);
        if (snap)
            t = std::max(0.0, SnapToStep(t, frame));
        MoveMark_(mark, t);
        if (n == 0)
            ShowMarkTime_(KeyMarkTime(mark));
    }
    return FollowMovedMarks_();
}

// The pressed key goes to the pointer, the first and last keys stay, and the keys between are
// spread in proportion. With ends 0 and 10 and the pressed key going from 4 to 6, a key at 2 goes
// to 3 and one at 7 goes to 8. If the pressed key is itself an end, the other end stays fixed.
int32_t CTimeRoom::StretchSelectedKeys(double delta, uint32_t entryIndex)
{
    // DragKeyMark passes the count itself as index when the pressed mark has no entry; nothing is
    // stretched then.
    const uint32_t count = m_selKeys.Count();
    if (count == 0 || entryIndex >= count)
        return kErrNone;
    const bool snap = Snapping_();
    const double scale = TimeScale_();
    const double frame = FrameStep_();
    // The three times are read before the loop, since the loop overwrites m_time and the formulas
    // need the old span throughout.
    const double t0 = m_selKeys[0].m_time;
    const double t1 = m_selKeys[count - 1].m_time;
    const double tp = m_selKeys[entryIndex].m_time;
    double a = std::max(0.0, tp + delta * scale);
    if (snap)
        a = std::max(0.0, SnapToStep(a, scale * frame));
    // A side whose end has the pressed key's time has no span to map from: its keys stay.
    const bool after = std::fabs(t1 - tp) >= kNoSnap;
    const bool before = std::fabs(tp - t0) >= kNoSnap;
    for (uint32_t i = 0; i < count; ++i) {
        SScaleEntry& entry = m_selKeys[i];
        double t = entry.m_time;
        // This test comes before the one for the ends, so that a pressed end key still moves.
        if (i == entryIndex)
            t = a;
        else if (i == 0 || i == count - 1)
            continue;
        else if (i > entryIndex && after)
            t = t1 - (t1 - t) * (t1 - a) / (t1 - tp);
        else if (i < entryIndex && before)
            t = std::max(0.0, t0 + (t - t0) * (a - t0) / (tp - t0));
        // Kept for the next step, whose delta is measured from this one.
        entry.m_time = t;
        if (z3dCKeyframeBase* key = m_selTimelines[entry.m_pair].m_pTimeline->SelectedKey(entry.m_ordinal))
            key->time = t;
        if (entry.m_pMark != nullptr) {
            double shown = t / scale;
            // Snapping here affects only where the mark is placed; the key keeps the time worked
            // out above.
            if (snap)
                shown = std::max(0.0, SnapToStep(shown, frame));
            MoveMark_(entry.m_pMark, shown);
        }
        if (i == entryIndex)
            ShowMarkTime_(t / scale);
    }
    // Sorting waits until all times are written: the entries name keys by their place among the
    // selected ones, and sorting halfway could change which key an ordinal means.
    for (uint32_t p = 0; p < m_selTimelines.Count(); ++p)
        m_selTimelines[p].m_pTimeline->SortKeys();
    return FollowMovedMarks_();
}

// The duplicated keys get new marks, which replace the old ones in m_selKeyMarks, so the rest of
// the drag moves the new marks. The pressed pointer is changed to its copy as well, or the caller
// would search the selection for a mark no longer in it.
int32_t CTimeRoom::CopySelectedMarks_(CElement*& pressed)
{
    for (uint32_t p = 0; p < m_selTimelines.Count(); ++p)
        if (const int32_t r = m_selTimelines[p].m_pTimeline->DuplicateSelectedKeys(); r != kErrNone)
            return r;
    // The loop below removes from and appends to m_selKeyMarks, so it walks a copy taken
    // beforehand.
    std::vector<CElement*> originals;
    for (uint32_t i = 0; i < m_selKeyMarks.Count(); ++i)
        originals.push_back(m_selKeyMarks[i]);
    for (CElement* original : originals) {
        CImElement* copy = nullptr;
        if (const int32_t r = GetKeyMark(original->Parent(), copy, true); r != kErrNone)
            return r;
        PlaceKeyMark(copy, KeyMarkTime(original));
        // The original's key index is not carried over to the copy; -1 is no key's index.
        copy->SetUserData1(-1);
        if (const int32_t r = DeselectKeyMark(original, false); r != kErrNone)
            return r;
        CElement* element = copy;
        if (!m_selKeyMarks.Append(&element))
            return kErrMemory;
        if (original == pressed)
            pressed = copy;
    }
    for (uint32_t k = 0; k < RowCount(); ++k) {
        CElement* row = Row(k);
        const CTLInfo* entry = RowEntry(row);
        if (row != nullptr && row->Visible() != 0 && entry != nullptr && entry->m_pTimeline != nullptr)
            SetRowNameStyle(
                entry->m_pTimeline, dynamic_cast<CTxElement*>(RowPart_(row, kMarkNamePart)), true);
    }
    return kErrNone;
}

// Records go timeline by timeline, with keys in ascending index. DragKeyMark numbers its new
// indices in the same order, so a change of order here must be made there too.
int32_t CTimeRoom::RecordSelectedKeys_(CDeleteMarkerAction& action, bool detach)
{
    for (uint32_t p = 0; p < m_selTimelines.Count(); ++p) {
        const STlEntry pair = m_selTimelines[p];
        const int32_t track = pair.m_pObject->Timelines().IndexOf(pair.m_pTimeline);
        for (uint32_t k = 0; k < pair.m_pTimeline->KeyCount(); ++k)
            if (pair.m_pTimeline->Key(k).IsSelected())
                if (const int32_t r = action.AddKey(pair.m_pObject, track, int32_t(k), detach); r != kErrNone)
                    return r;
    }
    return kErrNone;
}

// Runs a whole drag from press to release. Shift on a selected mark just deselects it; Shift on
// another adds it. Option stretches and Control copies. These are read from the press, so changing
// them in mid-drag does not change the kind of drag.
int32_t CTimeRoom::DragKeyMark(CElement* mark, const C2iVector& point, CPlatformData& data)
{
    if (m_pAnim == nullptr)
        return kUITaken;
    const bool shift = data.ShiftWasDown();
    const bool alt = data.OptionWasDown();
    const bool copy = data.ControlWasDown();
    const CAutoKeyOn autoKey(m_pAnim);
    ShowMarkTime_(KeyMarkTime(mark));
    if (mark->UserData0() != 0 && shift)
        return DeselectKeyMark(mark, true);
    // A plain press on a mark that is already selected keeps the selection, so a group can be
    // dragged by any of its marks.
    if (mark->UserData0() == 0 && !shift)
        if (const int32_t r = DeselectAllKeys(); r != kErrNone)
            return r;
    if (const int32_t r = SelectKeyMark(mark, true); r != kErrNone)
        return r;
    SortSelectedMarks_();
    // A single mark has no span to stretch, so Option then gives an ordinary move.
    const bool stretch = alt && m_selKeyMarks.Count() > 1;
    uint32_t entryIndex = 0;
    if (stretch) {
        if (const int32_t r = CollectSelectedKeys(); r != kErrNone)
            return r;
        while (entryIndex < m_selKeys.Count() && m_selKeys[entryIndex].m_pMark != mark)
            ++entryIndex;
    }
    // Looked up anew at each step, because copying changes both the list and the pressed mark.
    const auto markIndex = [this](const CElement* pressed) {
        uint32_t i = 0;
        while (i < m_selKeyMarks.Count() && m_selKeyMarks[i] != pressed)
            ++i;
        return i < m_selKeyMarks.Count() ? i : 0;
    };

    // The pressed key follows the pointer: its time is the press's time plus what the pointer went
    // along the track, the view's scroll counted in, so a scrolled view keeps it under the pointer.
    // Snapping puts it on the frame under the pointer; the other selected keys go the same way.
    const CTLInfo* pressedEntry = MarkEntry_(mark);
    const uint32_t pressedKey = uint32_t(mark->UserData1());
    // Divided by the scale to get the seconds that marks show: a key at 3 with a scale of 2 starts
    // at 1.5. Without a usable key index the mark's own time serves.
    const double start = pressedEntry != nullptr && pressedEntry->m_pTimeline != nullptr
            && pressedKey < pressedEntry->m_pTimeline->KeyCount()
        ? pressedEntry->m_pTimeline->Key(pressedKey).time / TimeScale_()
        : double(KeyMarkTime(mark));
    const int32_t startScroll = m_scrollX;
    double at = start;
    m_markScrollPace = CRepeatPace();
    std::unique_ptr<CDeleteMarkerAction> action;
    bool started = false;
    int32_t code = kErrNone;
    CPointerDrag drag(mark->LocalToPelixDesktop(point));
    const auto underPointer = [&] {
        // With the pointer 40 pixels along and the view scrolled from 100 to 130, the key has gone
        // 70 pixels, or 0.7 seconds at 0.01 a pixel.
        const int32_t along = drag.Offset().x + m_scrollX - startScroll;
        const double t = std::max(0.0, start + along * double(m_secondsPerPixel));
        return Snapping_() ? std::max(0.0, SnapToStep(t, FrameStep_())) : t;
    };
    for (C2iVector moved; code == kErrNone && drag.Step(moved);) {
        double target = underPointer();
        if (std::fabs(target - at) < kNoSnap) {
            // Held still beyond the view, the view scrolls on at its pace, and the key with it.
            if (!started || stretch || MarksInViewScroll_() == m_scrollX || !m_markScrollPace.Ready())
                continue;
            if ((code = FollowMovedMarks_()) != kErrNone)
                break;
            // The scroll may have changed under a resting pointer, so the same offset can now mean
            // another time. With snapping it may still be the same frame, and then there is
            // nothing to move.
            target = underPointer();
            if (std::fabs(target - at) < kNoSnap)
                continue;
        }
        const double delta = target - at;
        // Held back until the first real movement, so a mere click changes the selection without
        // marking the document changed or adding an undo step.
        if (!started) {
            started = true;
            MarkEdited_();
            action.reset();
            // If the action cannot be made, the drag goes on without an undo step.
            if (PoolCreateOwned(action, copy ? CDeleteMarkerAction::kInserted : CDeleteMarkerAction::kMoved)
                    != kErrNone
                || !action->IsValid())
                action.reset();
            // A move is recorded now, while the keys still have their old times and indices.
            // Copies are recorded after the drag, when their indices are final.
            if (copy)
                code = CopySelectedMarks_(mark);
            else if (action != nullptr)
                code = RecordSelectedKeys_(*action, false);
            if (code != kErrNone)
                break;
        }
        code = stretch ? StretchSelectedKeys(delta, entryIndex) : MoveSelectedKeys(delta, markIndex(mark));
        // The steps are differences between successive targets, so they add up to the full way
        // from the press.
        at = target;
        if (code == kErrNone && m_bLivePreview != 0) {
            code = PlaybackStep();
            if (m_bPlaying == 0) {
                RedrawCurve(m_pSelCurve);
                UpdatePreview({.setTime = true, .drawNow = true});
            }
        }
    }

    static_cast<void>(SetElementLocalText(m_pSmpte, m_pAnim->CurrentTimeText(), 1, -1));
    // Done even after an error, since marks may have moved by then; the earlier error is the one
    // returned.
    const int32_t resorted = ResortChangedRows();
    code = code != kErrNone ? code : resorted;
    if (stretch)
        m_selKeys.RemoveAll();
    if (action != nullptr && code == kErrNone) {
        if (copy) {
            code = RecordSelectedKeys_(*action, true);
        } else {
            // Record numbers follow RecordSelectedKeys_: if keys 1 and 4 were recorded as 0 and 1
            // and now stand at 3 and 6, record 0 gets 3 and record 1 gets 6.
            uint32_t record = 0;
            for (uint32_t p = 0; p < m_selTimelines.Count(); ++p) {
                z3dCTimelineBase* timeline = m_selTimelines[p].m_pTimeline;
                for (uint32_t k = 0; k < timeline->KeyCount(); ++k)
                    if (timeline->Key(k).IsSelected())
                        static_cast<void>(action->SetNewIndex(record++, int32_t(k)));
            }
        }
        // Each drag is one more step of the room's undo history: the steps before it stay.
        CDocWindow* window = Window_();
        // The unique_ptr gives up the action here; on the paths that do not reach this it deletes
        // it.
        if (code == kErrNone && window != nullptr)
            code = window->Document().UndoRing().Push(action.release());
    }
    // With live preview on, a stopped room has already redrawn the curve at each step.
    if (m_bPlaying == 0 && m_bLivePreview == 0)
        RedrawCurve(m_pSelCurve);
    UpdatePreview({.setTime = true, .drawNow = false});
    const int32_t ranged = UpdateTimeRange(true);
    code = code != kErrNone ? code : ranged;
    return code != kErrNone ? code : kUITaken;
}

// ---- Deleting ----

int32_t CTimeRoom::DeleteSelectedKeys()
{
    // Returns before anything is marked as edited, so deleting with nothing selected leaves the
    // document unchanged.
    if (m_selKeyMarks.Count() == 0 && m_selTimelines.Count() == 0)
        return kErrNone;
    std::unique_ptr<CDeleteMarkerAction> action;
    if (PoolCreateOwned(action, CDeleteMarkerAction::kDeleted) != kErrNone || !action->IsValid())
        action.reset();
    CDocWindow* window = Window_();
    MarkEdited_();
    // The marks go first, while the timelines their rows refer to still exist.
    for (uint32_t i = m_selKeyMarks.Count(); i-- > 0;)
        if (const int32_t r = ReleaseKeyMark(m_selKeyMarks[i]); r != kErrNone)
            return r;
    // A timeline that loses every key goes with its last one: the curve editor lets go of whichever
    // timeline it shows while they all still exist.
    for (uint32_t p = 0; p < m_selTimelines.Count(); ++p) {
        z3dCTimelineBase* timeline = m_selTimelines[p].m_pTimeline;
        uint32_t selected = 0;
        for (uint32_t k = 0; k < timeline->KeyCount(); ++k)
            selected += timeline->Key(k).IsSelected() ? 1 : 0;
        // One such timeline is enough: the row selection and the curve are cleared for the room as
        // a whole.
        if (selected == timeline->KeyCount()) {
            ClearRowSelection(false);
            RedrawCurve(nullptr);
            break;
        }
    }
    bool lostTimeline = false;
    for (uint32_t p = m_selTimelines.Count(); p-- > 0;) {
        const STlEntry pair = m_selTimelines[p];
        z3dCTimelineList& list = pair.m_pObject->Timelines();
        const int32_t track = list.IndexOf(pair.m_pTimeline);
        // From the last key down, because a removal shifts the keys after it: with 1 and 3
        // selected, removing 3 leaves 1 where it was.
        for (uint32_t k = pair.m_pTimeline->KeyCount(); k-- > 0;) {
            if (!pair.m_pTimeline->Key(k).IsSelected())
                continue;
            // The key is handed to the action before RemoveKey, while its index still refers to
            // it.
            if (action != nullptr)
                if (const int32_t r = action->AddKey(pair.m_pObject, track, int32_t(k), true); r != kErrNone)
                    return r;
            // The list deletes the timeline with its last key.
            const bool last = pair.m_pTimeline->KeyCount() == 1;
            if (const int32_t r = list.RemoveKey(track, k); r != kErrNone)
                return r;
            // The timeline no longer exists at this point, so the loop must end before its keys
            // are looked at again.
            if (last) {
                lostTimeline = true;
                break;
            }
        }
    }
    if (lostTimeline)
        m_bListStale = 1;
    if (action != nullptr && window != nullptr)
        if (const int32_t r = window->Document().UndoRing().Push(action.release()); r != kErrNone)
            return r;
    // A deleted timeline made the list stale: the rows are then made again instead of the pairs'.
    if (const int32_t r = RebuildKeyMarks(true); r != kErrNone)
        return r;
    // The pairs may now point to deleted timelines, so they are dropped, but not before
    // RebuildKeyMarks has run.
    m_selTimelines.RemoveAll();
    UpdatePreview({.setTime = false, .drawNow = false});
    return UpdateTimeRange(true);
}
