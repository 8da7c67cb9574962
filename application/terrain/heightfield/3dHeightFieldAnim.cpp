// The terrain's own tracks: gradient shift, elevation map and colour table (spool keys sharing the
// terrain's blocks), and the two clip limits; evaluation with the morphing evaluators and the cell
// grid rebuilt after a morph.
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/spool/z3dCHFLerpEval.h"
#include "application/animation/spool/z3dCIVLerpEval.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/materials/texture/3dTexture.h"
#include "application/scene/document/EvaluationMode.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

namespace {

using LongLerp = z3dCLerpEvalT<z3dCKeyframeT<int32_t>, int32_t>;
using DoubleLerp = z3dCLerpEvalT<z3dCKeyframeT<double>, double>;
using LongTimeline = z3dCTimelineT<z3dCKeyframeT<int32_t>, int32_t>;
using DoubleTimeline = z3dCTimelineT<z3dCKeyframeT<double>, double>;

// Sets the elevation evaluator's copy switch for a scope and restores it.
class CCopySwitch {
public:
    // The previous switch value is read in the initializer, before the body overwrites it, so
    // nested scopes unwind to the value each one found.
    explicit CCopySwitch(bool copy)
        : m_previous(z3dCHFLerpEval::Shared().CopyAtKey())
    {
        z3dCHFLerpEval::Shared().SetCopyAtKey(copy);
    }
    // A copy would restore the shared switch a second time, at the end of some other scope, so
    // copying is ruled out.
    CCopySwitch(const CCopySwitch&) = delete;
    CCopySwitch& operator=(const CCopySwitch&) = delete;
    ~CCopySwitch() { z3dCHFLerpEval::Shared().SetCopyAtKey(m_previous); }

private:
    bool m_previous;
};

} // namespace

// The base class handles the track first, then the terrain adds its own kinds: an integer timeline
// for the gradient shift, double timelines for the clip limits, and spool key timelines for the
// elevations and the colour table. Calling it again for a track that already has a timeline
// changes nothing and still returns kErrNone.
int32_t C3dHeightField::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dObject::CreateTimeline(track); code != kErrNone)
        return code;
    // Tracks outside the terrain's range have been dealt with by the base class, and an existing
    // timeline keeps its keys.
    if (track < kTrackGradientShift || track > kTrackClipMax || Timelines().TimelineAt(track) != nullptr)
        return kErrNone;
    z3dCTimelineList& list = Timelines();
    if (track == kTrackGradientShift)
        return list.AddLongTimeline(track, &m_GradientShift, &LongLerp::Shared()) != kErrNone ? kErrMemory
                                                                                              : kErrNone;
    if (track == kTrackClipMin || track == kTrackClipMax) {
        double* value = track == kTrackClipMin ? &m_ClipMin : &m_ClipMax;
        return list.AddDoubleTimeline(track, value, &DoubleLerp::Shared()) != kErrNone ? kErrMemory
                                                                                       : kErrNone;
    }
    z3dCSpoolKeyTimeline* timeline = nullptr;
    if (const int32_t code = PoolCreate(timeline); code != kErrNone)
        return code;
    timeline->SetTrack(track);
    if (track == kTrackElevations) {
        // The target is the memory holder, not the raw elevation pointer, so the timeline can
        // exchange the whole block when keys share it.
        timeline->SetTarget(&m_ElevationMem);
        timeline->SetEvaluator(&z3dCHFLerpEval::Shared());
    } else {
        timeline->SetTarget(&m_GradientMem);
        timeline->SetEvaluator(&z3dCIVLerpEval::Shared());
    }
    // The evaluator is a shared instance, so deleting this timeline must not delete it along.
    timeline->SetOwnsEvaluator(false);
    if (const int32_t code = list.AddTimeline(timeline); code != kErrNone) {
        // A timeline the list has refused still belongs to this method and is freed here.
        delete timeline;
        return code;
    }
    return kErrNone;
}

// Points the timelines in the list at this terrain's own fields. A track that is missing or holds
// another timeline type makes the cast null and is skipped. The spool key tracks also get their
// shared evaluators back, with ownership switched off just as in CreateTimeline.
void C3dHeightField::BindTimelines()
{
    C3dObject::BindTimelines();
    z3dCTimelineList& list = Timelines();
    if (auto* t = dynamic_cast<LongTimeline*>(list.TimelineAt(kTrackGradientShift)))
        t->SetTarget(&m_GradientShift);
    if (auto* t = dynamic_cast<z3dCSpoolKeyTimeline*>(list.TimelineAt(kTrackElevations))) {
        t->SetTarget(&m_ElevationMem);
        t->SetEvaluator(&z3dCHFLerpEval::Shared());
        t->SetOwnsEvaluator(false);
    }
    if (auto* t = dynamic_cast<z3dCSpoolKeyTimeline*>(list.TimelineAt(kTrackGradient))) {
        t->SetTarget(&m_GradientMem);
        t->SetEvaluator(&z3dCIVLerpEval::Shared());
        t->SetOwnsEvaluator(false);
    }
    if (auto* t = dynamic_cast<DoubleTimeline*>(list.TimelineAt(kTrackClipMin)))
        t->SetTarget(&m_ClipMin);
    if (auto* t = dynamic_cast<DoubleTimeline*>(list.TimelineAt(kTrackClipMax)))
        t->SetTarget(&m_ClipMax);
}

int32_t C3dHeightField::TimelineName(int32_t track, CMemBlock& text)
{
    // The description index counts from the gradient shift, so that track has index 0 within group
    // 2.
    if (track >= kTrackGradientShift && track <= kTrackClipMax)
        return TimelineDescription(2, uint32_t(track - kTrackGradientShift), text);
    return C3dObject::TimelineName(track, text);
}

// Turns pending edits into keys. Each track owns the bit 1 << track in the pending mask, so track
// 5 would be bit 32. The terrain's tracks are keyed here, and bits left over after that go to the
// base class.
int32_t C3dHeightField::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    // Without auto key the edits stay pending, unless the caller forces keying.
    if (PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
        return kErrNone;
    for (int32_t track = kTrackGradientShift; track <= kTrackClipMax; ++track) {
        const uint32_t bit = 1u << track;
        if ((PendingChanges() & bit) == 0)
            continue;
        if (const int32_t code = AddKey(time, changed, track); code != kErrNone)
            return code;
        // The bit is cleared after its key was added, so an error return leaves this track and the
        // later ones pending.
        SetPendingChanges(PendingChanges() & ~bit);
    }
    if (PendingChanges() != 0)
        return C3dObject::KeyChanges(time, changed, keying);
    return kErrNone;
}

// Common body of EvaluateAt and EvaluateRangeAt. The base class evaluates the tracks, then the
// texture is blended into the elevations if it changed, and finally the cell grid is rebuilt if
// the elevation track changed or an earlier rebuild was put off. Any error ends the evaluation at
// that step.
int32_t C3dHeightField::EvaluateWith_(double time, bool& changed, int32_t first, int32_t last, bool range)
{
    // The grid size is taken before evaluation, because a morph may replace the map with one of
    // another size and the old size is needed for rescaling.
    const int32_t n = GridSize();
    // The switch must be set before the base class runs the elevation evaluator, and it lasts
    // until this method returns.
    const CCopySwitch copySwitch(m_Texture != nullptr);
    const int32_t code = range ? C3dObject::EvaluateRangeAt(time, changed, first, last)
                               : C3dObject::EvaluateAt(time, changed, first);
    if (code != kErrNone)
        return code;
    if (m_Texture != nullptr) {
        bool textureChanged = false;
        if (const int32_t textureCode = m_Texture->EvaluateAt(time, textureChanged, -1);
            textureCode != kErrNone)
            return textureCode;
        if (textureChanged) {
            // The texture is blended into a map of the terrain's own, never into a key's.
            if (const int32_t code = OwnElevations_(); code != kErrNone)
                return code;
            // The hold comes after OwnElevations_, which clears the elevation pointer and may
            // replace the block.
            CMemHolder hold(*this, true);
            if (!hold.IsHeld())
                return hold.Error();
            if (const int32_t applied = ApplyTexture(); applied != kErrNone)
                return applied;
            if (const int32_t rebuilt = RebuildCellGrid(true, m_ClipMin, m_ClipMax); rebuilt != kErrNone)
                return rebuilt;
            changed = true;
        }
    }
    // A range evaluation ends here without the rebuild below. Otherwise work remains if the
    // elevation track changed, or if stale levels are waiting and fast evaluation is off.
    if (range || Timelines().TimelineAt(kTrackElevations) == nullptr
        || (Timelines().WasChanged(kTrackElevations) == 0 && (m_LevelsStale == 0 || FastEvaluation())))
        return kErrNone;
    if (const int32_t rebuilt = RebuildCellGridNow(); rebuilt != kErrNone)
        return rebuilt;
    // Bounds and scale depend on the number of cells, so a new grid size needs both brought up to
    // date.
    if (GridSize() != n) {
        UpdateBounds();
        RescaleForGridSize(n);
    }
    return kErrNone;
}

int32_t C3dHeightField::EvaluateAt(double time, bool& changed, int32_t track)
{
    // The track is passed twice, but the second value is not read when range is false.
    return EvaluateWith_(time, changed, track, track, false);
}

int32_t C3dHeightField::EvaluateRangeAt(double time, bool& changed, int32_t first, int32_t last)
{
    return EvaluateWith_(time, changed, first, last, true);
}

// Rebuilds the cell grid from the current elevations and clip limits, or puts the work off during
// fast evaluation. The stale mark lets EvaluateWith_ catch up once fast evaluation is off, even if
// the elevation track reports no change at that time.
int32_t C3dHeightField::RebuildCellGridNow()
{
    if (FastEvaluation()) {
        m_LevelsStale = 1;
        return kErrNone;
    }
    m_LevelsStale = 0;
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return hold.Error();
    return RebuildCellGrid(true, m_ClipMin, m_ClipMax);
}
