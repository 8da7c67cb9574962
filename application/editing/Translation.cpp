/*
 * Applies one translation step to one object by one of three routes. Path followers go to
 * PathMove_, which changes the path parameter and reads the new placement off the path. Objects
 * picked by trajectory have their location keys shifted, and the rest get a new world position,
 * with a key when auto key is on. The Space key is read afresh on each call and alters the first
 * and last routes.
 */
#include "application/editing/Translation.h"

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

namespace {

bool SpaceHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->SpaceDown() != 0;
}

} // namespace

int32_t CTranslation::PathMove_(C3dObject& object, bool space)
{
    auto* path = dynamic_cast<C3dPath*>(object.Parent());
    if (path == nullptr) {
        object.SetFlags(C3dObject::kFollowPath, false);
        z3dCTimelineList& timelines = object.Timelines();
        // The path parameter timeline is deleted only when the list holds more than one timeline
        // and this one exists; otherwise clearing the flag is enough.
        if (timelines.Length() > 1 && timelines.TimelineAt(C3dObject::kTrackPathParameter) != nullptr)
            return timelines.DeleteTimeline(C3dObject::kTrackPathParameter);
        return kErrNone;
    }
    // With Space held the follower is moved by the world step and its path parameter stays as it
    // is.
    if (space) {
        object.Move(m_vStep, true);
        return kErrNone;
    }
    CTransformation& placement = object.Placement();
    // The offset components are brought up to date first, since only the location, and with
    // kTurnWithPath the rotation, are replaced below. UpdateOffsetMatrix then carries them into
    // the matrix.
    placement.UpdateOffsetComps();
    // A path step of 2 adds 2 * 0.05 = 0.1 to the parameter.
    float parameter = object.PathParameter() + m_fPathStep * kPathStepScale;
    object.SetPathParameter(parameter);
    if (const int32_t code = path->PositionAt(parameter, placement.OffsetComps().location, nullptr);
        code != kErrNone)
        return code;
    if ((object.Flags() & C3dObject::kTurnWithPath) != 0)
        if (const int32_t code = path->OrientationAt(parameter, placement.OffsetComps().rotation, false);
            code != kErrNone)
            return code;
    placement.UpdateOffsetMatrix();
    object.MarkChanged(1u << C3dObject::kTrackPathParameter);
    return kErrNone;
}

int32_t CTranslation::ApplyTo(C3dObject& object, const SOrigObjInfo&)
{
    const bool space = SpaceHeld();
    // Space counts here only while the origin is shown; without that flag the object moves as
    // usual and can be keyed.
    const bool keep = space && (object.Flags() & kOriginShown) != 0;
    if ((object.Flags() & C3dObject::kFollowPath) != 0)
        return PathMove_(object, space);
    const bool autoKey = C3dCurrentDocument::AutoKey();
    const double time = C3dCurrentDocument::CurrentTime();
    bool changed = false;
    if (object.PickedByTrajectory()) {
        C3dVector step = m_vStep;
        // Location keys are relative to the parent, so the world step is turned into the parent's
        // frame. Without a parent the world step is used as it is.
        if (object.Parent() != nullptr)
            object.Parent()->Placement().InverseLinkMatrix().TransformVector(m_vStep, step);
        // The keys are changed in place, and the first null answer ends the loop.
        for (uint32_t i = 0; C3dLocation* key = object.LocationKeyValue(i); ++i)
            key->position = {key->position.x + step.x, key->position.y + step.y, key->position.z + step.z};
        if (autoKey)
            if (const int32_t code = object.EvaluateAt(time, changed, C3dObject::kTrackLocation);
                code != kErrNone)
                return code;
    } else {
        C3dVector world;
        object.WorldPosition(world);
        const C3dVector target {world.x + m_vStep.x, world.y + m_vStep.y, world.z + m_vStep.z};
        // An object with kMovesOwnTranslation also passes true here but still gets its key below;
        // only keep suppresses the key.
        object.SetPosition(target, keep || (object.Flags() & kMovesOwnTranslation) != 0);
        if (autoKey && !keep)
            if (const int32_t code = object.AddKey(time, changed, C3dObject::kTrackLocation);
                code != kErrNone)
                return code;
    }
    object.Placement().Invalidate();
    return kErrNone;
}
