// The time room's strip of velocity presets: eight slots of thumbnails over the preset list, the
// scroll button that steps through it while held, and the slots' presses that apply a preset to the
// selected timeline, store the curve being edited or delete a user preset.
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "application/timeroom/RepeatPace.h"
#include "application/timeroom/TimeRoom.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>

namespace {

// A thumbnail draws only the segments at least this long.
constexpr float kLeastThumbnailSegment = 0.15f;
// Pieces per drawn segment: sample s is taken at s/10, so the tenth falls exactly on the segment's
// end.
constexpr int32_t kThumbnailSamples = 10;

// Sets the top byte to 0xFF whatever it held and leaves the other 24 bits as they are.
uint32_t OpaqueColour(const CImVector& colour)
{
    return 0xFF000000u | colour.Get();
}

// The remainder in C++ takes the sign of the value, so -1 % 8 is -1; adding the modulus and taking
// the remainder again gives 7. A modulus of 0 or less gives 0 instead of a division by zero.
int32_t Wrapped(int32_t value, int32_t modulus)
{
    return modulus > 0 ? ((value % modulus) + modulus) % modulus : 0;
}

// The points come by value, so clipping works on copies: the thumbnail loop goes on from its own
// unclipped point. A line that ClipLine rejects is not drawn.
void ThumbnailLine(CLineRaster& raster, C2Vector a, C2Vector b)
{
    if (raster.ClipLine(a.x, a.y, b.x, b.y))
        raster.DrawLineSmooth(a.x, a.y, b.x, b.y);
}

} // namespace

// ---- Thumbnails ----

C2iVector CTimeRoom::PresetSlotSize_() const
{
    // The first slot stands for all of them, so the slots are taken to be of one size. Without
    // slots the size is a default vector.
    if (m_presetSlots.Count() == 0)
        return C2iVector();
    const CiRect place = m_presetSlots[0]->LocalLocation();
    return C2iVector(place.Width(), place.Height());
}

int32_t CTimeRoom::DrawPresetThumbnail(const CAccelPreset& entry)
{
    CImage* image = entry.thumbnail;
    // The picture must have been made before this call, as MakePresetThumbnails_ and
    // StorePresetIn_ do with MakeThumbnail.
    if (image == nullptr)
        return kErrMemory;
    CImNavigator pixels(image, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return kErrMemory;
    const auto w = int32_t(pixels.TotalX());
    const auto h = int32_t(pixels.TotalY());
    // No zoom: the unit square fills the picture, kept off its border.
    const auto place = [w, h](float x, float y) {
        // The value axis is turned over because rows count downwards. In a 32 by 32 picture (0, 0)
        // lands on (1, 30) and (1, 1) on (30, 1); a curve that swings beyond 0 to 1 is flattened
        // along the same limits.
        return C2Vector(
            std::clamp(x * float(w), 1.0f, float(w - 2)), std::clamp((1 - y) * float(h), 1.0f, float(h - 2)));
    };
    const CImVector background(OpaqueColour(m_curveColors[0]));
    for (uint32_t y = 0; y < pixels.TotalY(); ++y)
        std::fill(pixels.Row(y), pixels.Row(y) + pixels.TotalX(), background);
    // Colour 6 marks the points of a built-in preset, colour 5 those of the user's own.
    const CImVector mark(OpaqueColour(m_curveColors[entry.IsBuiltIn() ? 6 : 5]));
    const auto dot = [&](const C2Vector& at) {
        // Compared as floats first: a place that is not a number has no pixel.
        if (!(at.x >= 0 && at.y >= 0 && at.x < float(w) && at.y < float(h)))
            return;
        pixels.Row(uint32_t(at.y))[int32_t(at.x)] = mark;
    };
    CLineRaster raster;
    raster.SetTarget(&pixels);
    raster.m_color = OpaqueColour(m_curveColors[2]);
    z3dCAccelEngine* curve = entry.curve;
    // A preset without a curve is the straight course from bottom left to top right.
    // PressPresetSlot hands the timeline a null curve for such an entry.
    if (curve == nullptr) {
        ThumbnailLine(raster, C2Vector(0, float(h)), C2Vector(float(w), 0));
        raster.m_color = OpaqueColour(m_curveColors[5]);
        for (const C2Vector& end : {C2Vector(0, float(h)), C2Vector(float(w), 0)}) {
            const C2Vector corners[4] = {C2Vector(end.x - 1, end.y - 1), C2Vector(end.x + 1, end.y - 1),
                C2Vector(end.x + 1, end.y + 1), C2Vector(end.x - 1, end.y + 1)};
            // The corners run round the square, so (i + 1) % 4 closes it: for i = 3 the edge leads
            // back to corner 0. Each edge clips copies, since its corners also serve the
            // neighbouring edges.
            for (int32_t i = 0; i < 4; ++i) {
                C2Vector a = corners[i];
                C2Vector b = corners[(i + 1) % 4];
                if (raster.ClipLine(a.x, a.y, b.x, b.y))
                    raster.DrawLine(a.x, a.y, b.x, b.y);
            }
        }
        // The same pixels that place() gives for (0, 0) and (1, 1), so straight and curved
        // thumbnails have their end marks in the same spots.
        dot(C2Vector(1, float(h - 2)));
        dot(C2Vector(float(w - 2), 1));
        return kErrNone;
    }
    // The entry is const but its curve is not: this call and PrepareSegment below work on the
    // preset's own curve, not on a copy.
    curve->ClearCurrentSegment();
    if (curve->PointCount() == 0)
        return kErrNone;
    C2Vector last = place(curve->Point(0).time, curve->Point(0).value);
    for (uint32_t i = 0; i + 1 < curve->PointCount(); ++i) {
        const z3dCAccelEngine::STimeMap& a = curve->Point(i);
        const z3dCAccelEngine::STimeMap& b = curve->Point(i + 1);
        // The length is measured in time and value, before scaling: a step of 0.1 by 0.1 is about
        // 0.141 long and is skipped, one of 0.1 by 0.2 is about 0.224 and is drawn. A skipped
        // segment leaves "last" alone, so the next drawn one is joined to the point before the
        // gap.
        if (std::hypot(b.time - a.time, b.value - a.value) < kLeastThumbnailSegment)
            continue;
        curve->PrepareSegment(int32_t(i));
        // Sampling starts at 1 because "last" already holds the point to draw from.
        for (int32_t s = 1; s <= kThumbnailSamples; ++s) {
            C2Vector at;
            curve->CurvePoint(float(s) / float(kThumbnailSamples), at);
            const C2Vector p = place(at.x, at.y);
            ThumbnailLine(raster, last, p);
            last = p;
        }
        dot(place(a.time, a.value));
    }
    // Each drawn segment marks only its start, so the final end is marked here. If the closing
    // segments were skipped, the mark sits on the end of the last one drawn.
    dot(last);
    return kErrNone;
}

int32_t CTimeRoom::MakePresetThumbnails_()
{
    const C2iVector size = PresetSlotSize_();
    for (uint32_t i = 0; i < m_presets.Count(); ++i) {
        CAccelPreset& entry = m_presets.Entry(i);
        // Free entries have nothing to draw and are passed over. The first failure ends the loop,
        // so entries after it get no new thumbnail in this call.
        if (!entry.IsUsed())
            continue;
        if (const int32_t r = entry.MakeThumbnail(size.x, size.y); r != kErrNone)
            return r;
        if (const int32_t r = DrawPresetThumbnail(entry); r != kErrNone)
            return r;
    }
    return kErrNone;
}

// ---- The strip ----

void CTimeRoom::ShowInPresetSlot_(uint32_t slot, CImage* picture)
{
    CImElement* element = m_presetSlots[slot];
    static_cast<void>(element->SetImage(picture, 1, 0, 1, 1, 0));
    // Both the change notice and the repaint depend on the room being visible, so slots can be
    // filled while it is closed. A null picture empties the slot.
    static_cast<void>(element->ImChanged(0, 0, Visible() ? 1 : 0));
    if (Visible())
        static_cast<void>(element->Invalidated(0));
}

void CTimeRoom::EmptyPresetSlots_()
{
    for (uint32_t i = 0; i < m_presetSlots.Count(); ++i)
        ShowInPresetSlot_(i, nullptr);
}

void CTimeRoom::RefillPresetSlots_()
{
    const auto entries = int32_t(m_presets.Count());
    const auto slots = int32_t(m_presetSlots.Count());
    // A long list wraps over its entries, a short one over the eight slots.
    const int32_t modulus = entries > slots ? entries : int32_t(kPresetSlots);
    // The start may have run off either end. With 12 entries and 8 slots, -1 becomes 11 and the
    // strip shows 11, 0, 1 and so on; with 5 entries the modulus is 8, and indices 5 to 7 give
    // empty slots.
    m_firstPresetSlot = Wrapped(m_firstPresetSlot, modulus);
    for (int32_t i = 0; i < slots; ++i) {
        const int32_t index = (m_firstPresetSlot + i) % modulus;
        const bool shown = index < entries && m_presets.Entry(uint32_t(index)).IsUsed();
        ShowInPresetSlot_(uint32_t(i), shown ? m_presets.Entry(uint32_t(index)).thumbnail : nullptr);
        // The index is stored for an empty slot too: PressPresetSlot reads it to know which entry
        // a press there should store into.
        m_presetSlots[uint32_t(i)]->SetUserData0(index);
    }
}

int32_t CTimeRoom::LoadPresetList_()
{
    // The slots let go of their pictures before the list is loaded anew, so that none goes on
    // showing the thumbnail of a former entry.
    EmptyPresetSlots_();
    const int32_t loaded = m_presets.LoadPresets(PresetFiles_());
    m_pSelCurve = m_pSelInfo != nullptr && m_pSelInfo->m_pTimeline != nullptr
        ? m_pSelInfo->m_pTimeline->Curve()
        : nullptr;
    const int32_t drawn = MakePresetThumbnails_();
    // Thumbnails are drawn even after a failed load, for whatever entries the list then holds; the
    // load's error takes precedence over a drawing error.
    return loaded != kErrNone ? loaded : drawn;
}

int32_t CTimeRoom::ScrollPresets(int32_t mode)
{
    int32_t code = kErrNone;
    if (mode == 1) {
        // The list as saved, the user's presets with it: a rebuild from the built-in presets alone
        // would drop them from the next save.
        code = LoadPresetList_();
        // One before the start, because the loop below adds 1 before it fills the slots: the first
        // step shows entry 0.
        m_firstPresetSlot = -1;
    }
    if (m_pPresetScroll != nullptr)
        static_cast<void>(m_pPresetScroll->SetImOpacity(1, 1));
    CAppl* appl = CAppl::Appl();
    CRepeatPace pace;
    do {
        // In a do-while loop "continue" jumps to the condition, so the button is still asked on
        // every turn while the pace holds back the next step.
        if (!pace.Due())
            continue;
        ++m_firstPresetSlot;
        RefillPresetSlots_();
    } while (appl != nullptr && appl->ButtonStillDown() != 0);
    if (m_pPresetScroll != nullptr)
        static_cast<void>(m_pPresetScroll->SetImOpacity(0, 1));
    return code;
}

int32_t CTimeRoom::PressPresetSlot(uint32_t slot, bool alt)
{
    if (slot >= m_presetSlots.Count())
        return kErrNone;
    const intptr_t shown = m_presetSlots[slot]->UserData0();
    // RefillPresetSlots_ stores only indices from 0 up, so a negative value means the slot stands
    // for no entry.
    if (shown < 0)
        return kErrNone;
    const auto index = uint32_t(shown);
    if (index < m_presets.Count() && m_presets.Entry(index).IsUsed()) {
        if (alt)
            return DeletePresetIn_(slot, index);
        z3dCTimelineBase* timeline = m_pSelInfo != nullptr ? m_pSelInfo->m_pTimeline : nullptr;
        if (timeline == nullptr)
            return kErrNone;
        // Stays null for a preset without a curve. Otherwise the timeline gets a duplicate, so
        // that editing its curve later does not alter the preset.
        z3dCAccelEngine* copy = nullptr;
        if (const z3dCAccelEngine* curve = m_presets.Entry(index).curve;
            curve != nullptr && curve->DuplicateInto(copy) != kErrNone)
            return kErrMemory;
        timeline->SetCurve(copy, copy != nullptr);
        // The room's pointer must follow the timeline's new curve before anything is redrawn, or
        // RedrawCurve would be given the replaced one.
        m_pSelCurve = copy;
        MarkEdited_();
        ResetCurveView_();
        UpdateAfterTimeChange({.update = true, .which = 1});
        if (const int32_t r = Settle_(nullptr); r != kErrNone)
            return r;
        RedrawCurve(m_pSelCurve);
        if (m_pCurveArea != nullptr)
            static_cast<void>(m_pCurveArea->Invalidated(0));
        return kErrNone;
    }
    // A press on a free entry stores the curve being edited; with none selected there is nothing
    // to store. StorePresetIn_ dereferences m_pSelCurve and relies on this test.
    if (m_pSelCurve == nullptr)
        return kErrNone;
    return StorePresetIn_(slot, index);
}

int32_t CTimeRoom::DeletePresetIn_(uint32_t slot, uint32_t index)
{
    if (m_presets.Entry(index).IsBuiltIn())
        return kErrNone;
    // The slot gives up the thumbnail before the entry that holds it is deleted.
    ShowInPresetSlot_(slot, nullptr);
    int32_t removed = -1;
    if (!m_presets.DeletePreset(index, removed))
        return kErrNone;
    // A negative value means that no entry left the list, and the strip keeps its start. With the
    // start at 5, entry 7 deleted and entry 2 removed, the start steps back to 4, because the
    // entries behind 2 have moved down by one.
    if (removed >= 0) {
        const auto deleted = int32_t(index);
        if ((deleted < m_firstPresetSlot && deleted < removed)
            || (deleted >= m_firstPresetSlot && removed < deleted))
            --m_firstPresetSlot;
        // Keeps the start inside the shortened list; the inner maximum keeps the upper bound from
        // falling below 0 when the list is empty.
        m_firstPresetSlot = std::clamp(m_firstPresetSlot, 0, std::max(0, int32_t(m_presets.Count()) - 1));
    }
    RefillPresetSlots_();
    return kErrNone;
}

int32_t CTimeRoom::StorePresetIn_(uint32_t slot, uint32_t index)
{
    const auto lastShown
        = uint32_t(std::max<intptr_t>(0, m_presetSlots[m_presetSlots.Count() - 1]->UserData0()));
    int32_t inserted = -1;
    if (const int32_t r = m_presets.StorePreset(index, *m_pSelCurve, lastShown, inserted); r != kErrNone)
        return r;
    // Looked up only now: StorePreset may insert an entry, so a reference taken earlier could
    // point to the wrong place.
    CAccelPreset& entry = m_presets.Entry(index);
    const C2iVector size = PresetSlotSize_();
    int32_t code = entry.MakeThumbnail(size.x, size.y);
    if (code == kErrNone)
        code = DrawPresetThumbnail(entry);
    // If the thumbnail fails, the preset stays stored; only its slot is left empty, and the error
    // goes back to the caller.
    ShowInPresetSlot_(slot, code == kErrNone ? entry.thumbnail : nullptr);
    m_presetSlots[slot]->SetUserData0(intptr_t(index));
    if (inserted >= 0) {
        // An entry inserted at or before the first one shown pushes the shown ones up by one. With
        // the strip starting at 4 and an insertion at 2, it now starts at 5 and shows the same
        // presets.
        if (m_presetSlots[0]->UserData0() >= inserted)
            m_firstPresetSlot = Wrapped(m_firstPresetSlot + 1, int32_t(m_presets.Count()));
        RefillPresetSlots_();
        // The new free entry follows the last slot's: the strip steps on to show it.
        if (m_presetSlots[m_presetSlots.Count() - 1]->UserData0() + 1 == inserted) {
            ++m_firstPresetSlot;
            RefillPresetSlots_();
        }
    }
    return code;
}

int32_t CTimeRoom::PresetSlotProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    // As a static callback it has no object of its own and reaches the room through g_pTimeRoom.
    // The slot is found by comparing element pointers.
    hit = self;
    CTimeRoom* room = g_pTimeRoom;
    if (room == nullptr)
        return kErrNone;
    for (uint32_t i = 0; i < room->m_presetSlots.Count(); ++i)
        if (room->m_presetSlots[i] == self) {
            const int32_t r = room->PressPresetSlot(i, CHeldKeys::Option());
            // A press that worked is reported as kUITaken, so a plain kErrNone from here means
            // that no slot was concerned.
            return r != kErrNone ? r : kUITaken;
        }
    return kErrNone;
}
