/*
 * Scatters the recorded objects along random offsets drawn once per object. Reset must run first:
 * it stores each object's offset components as the start and draws its random scale, position and
 * rotation. ApplyToAll then writes a share of those draws into the placements. Scale and position
 * build up in the stored start from call to call, while rotation is worked out afresh from it.
 */
#include "application/editing/Displacement.h"

#include "application/scene/objects/3dObject.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <new>

namespace {

double Draw()
{
    return double(CRand15::gs.Next()) / CRand15::kMax;
}

// The location's position and the four floats after it; the twist and the last word cleared.
C3dLocation Translation(const C3dLocation& from)
{
    C3dLocation out = from;
    out.twist = 0;
    out.extra = 0;
    return out;
}

} // namespace

int32_t CDisplacement::Reset()
{
    m_dAmount = 1.0;
    m_fRotationAmount = 0;
    m_pairs.clear();
    if (m_pObjects == nullptr)
        return kErrNotFound;
    for (uint32_t i = 0; i < m_pObjects->Count(); ++i) {
        // A pair is stored even for a null object, so that pair i still belongs to table entry i.
        SPair pair;
        if (C3dObject* object = (*m_pObjects)[i].m_pObject; object != nullptr) {
            CTransformation& placement = object->Placement();
            placement.UpdateOffsetComps();
            const CTransformation::SComp& now = placement.OffsetComps();
            pair.m_start.location = Translation(now.location);
            pair.m_start.rotation = now.rotation;
            pair.m_start.scale = now.scale;
            pair.m_start.shear = now.shear;
        }
        // One factor from 0.95 to 1.05 serves all three axes, which keeps the proportions; a draw
        // of 0.5 gives 1.0.
        const double k = 0.95 + 0.1 * Draw();
        pair.m_random.scale = {k, k, k};
        pair.m_random.shear = {0, 0, 0};
        const double a = 2 * Draw();
        const double b = 2 * Draw();
        const double c = 2 * Draw();
        // Each axis takes a signed share of its own reach: reach 1.6 and draw 0.75 give 0.4.
        const double x = (Draw() - 0.5) * c;
        double y = (Draw() - 0.5) * b;
        const double z = (Draw() - 0.5) * a;
        if (m_bUpward != 0)
            y = 2 * std::fabs(y);
        pair.m_random.location = C3dLocation({x, y, z});
        pair.m_random.rotation.SetRandom();
        try {
            m_pairs.push_back(pair);
        } catch (const std::bad_alloc&) {
            return kErrMemory;
        }
    }
    return kErrNone;
}

int32_t CDisplacement::ApplyToAll(bool)
{
    if (m_pObjects == nullptr)
        return kErrNotFound;
    const double t = m_dAmount * 0.1;
    const double f = double(m_fRotationAmount) * 0.01;
    for (uint32_t i = 0; i < m_pObjects->Count() && i < m_pairs.size(); ++i) {
        m_nCurrent = int32_t(i);
        C3dObject* object = (*m_pObjects)[i].m_pObject;
        if (object == nullptr || object->IsLocked(false))
            continue;
        SPair& pair = m_pairs[i];
        CTransformation::SComp& s = pair.m_start;
        const CTransformation::SComp& r = pair.m_random;
        CTransformation& placement = object->Placement();
        CTransformation::SComp& offset = placement.OffsetComps();
        if (m_bNoScale == 0) {
            double k[3] = {r.scale.x, r.scale.y, r.scale.z};
            for (double& factor : k) {
                // Zero becomes 1 so that the inversion cannot divide by it. Only the sign of
                // m_dAmount counts for scale: 1.04 one way, 1/1.04 the other.
                if (factor == 0)
                    factor = 1;
                if (m_dAmount < 0)
                    factor = 1 / factor;
            }
            s.scale = {s.scale.x * k[0], s.scale.y * k[1], s.scale.z * k[2]};
            object->MarkChanged(C3dObject::kChangedScale);
        }
        if (m_bNoRotation == 0) {
            // The stored start rotation is left alone, so repeating the same rotation amount does
            // not turn the object further.
            offset.rotation.SlerpWithSpins(f, s.rotation, r.rotation, 0);
            object->MarkChanged(C3dObject::kChangedRotation);
        }
        const C3dVector& step = r.location.position;
        C3dVector& at = s.location.position;
        // The steps add up in the pair: amounts 1, 1 and -1 leave the object 0.1 of the drawn step
        // away.
        at.x += t * step.x;
        if (m_bNoVertical == 0)
            at.y += t * step.y;
        at.z += t * step.z;
        object->MarkChanged(C3dObject::kChangedLocation);
        offset.location = Translation(s.location);
        offset.scale = s.scale;
        offset.shear = s.shear;
        placement.UpdateOffsetMatrix();
        placement.Invalidate();
        object->Notify(C3dObject::kNoticePlacement);
    }
    return kErrNone;
}

// Refuses single objects: the draws are matched by table index, which is not among the arguments.
int32_t CDisplacement::ApplyTo(C3dObject&, const SOrigObjInfo&)
{
    return kErrGeneric;
}
