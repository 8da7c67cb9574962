// Picking of C3dDraw: pick rays through a pixel traced through the set-up's accelerator, or
// tested against every object of the set-up's table.
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderWorker.h"
#include "application/render/accel/AbstractOptimizer.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "application/views/3dDraw.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One entry of the distance table that keeps the picked objects in order.
struct SPickDistance {
    double distance = 0;
};

// A nearest-hit-only pick ray of the set-up, not counted, from near on.
void PreparePickRay(C3dRay& ray, C3dRaytraceParm& parm)
{
    // The ray carries pointers into parm, its statistics included, so parm must outlive every
    // trace made with it.
    ray.m_pParm = &parm;
    ray.m_pStats = &parm.m_stats;
    ray.m_bCameraRay = 0;
    ray.m_bLightRay = 0;
    ray.m_bPickRay = 1;
}

} // namespace

// Splits the vector from ScreenRay into a unit direction and its former length, near, where the
// pick begins to look for hits. A vector (0, 3, 4) gives near 5 and direction (0, 0.6, 0.8). One
// of length zero stays as it is with near 0, which avoids the division by zero.
void C3dDraw::PickRay_(const C2iVector& pixel, C3dVector& origin, C3dVector& direction, double& near) const
{
    ScreenRay(pixel, origin, direction);
    near = std::sqrt(DotProduct(direction, direction));
    if (near > 0)
        direction = C3dVector(direction.x / near, direction.y / near, direction.z / near);
}

// Tries the selected objects first and the unselected ones only when that finds nothing, so a
// selected object wins even behind a nearer unselected one. On a miss hitPoint keeps the caller's
// value.
C3dObject* C3dDraw::PickObject(C3dRaytraceParm& parm, const C2iVector& pixel, C3dVector& hitPoint)
{
    if (parm.m_pObjects == nullptr || parm.m_pObjects->Count() == 0)
        return nullptr;
    static_cast<void>(parm.m_pObjects->UpdateInverseMatrices());
    C3dVector origin, direction;
    double near = 0;
    PickRay_(pixel, origin, direction, near);
    const C3dColor white {1, 1, 1};
    for (int attempt = 0; attempt < 2; ++attempt) {
        CRenderWorker worker;
        // Each attempt builds a fresh ray, so no hit state of the selected-only trace reaches the
        // second.
        C3dRay ray(worker, origin, direction, white, white, near, kInfinity, -1);
        PreparePickRay(ray, parm);
        ray.m_bPickSelectedOnly = attempt == 0 ? 1 : 0;
        ray.m_bPickUnselectedOnly = attempt == 1 ? 1 : 0;
        ray.Trace(0, nullptr);
        if (ray.m_pHitObject != nullptr) {
            hitPoint = ray.m_hitPoint;
            return ray.m_pHitObject;
        }
    }
    return nullptr;
}

// Tests every object by itself instead of stopping at the nearest, fills objects from near to far
// and returns the nearest with its hit point. An early return leaves objects empty and hitPoint
// cleared.
C3dObject* C3dDraw::PickObjects(C3dRaytraceParm& parm, const C2iVector& pixel, C3dVector& hitPoint,
    CDynTable<C3dObject*>& objects, bool includeLocked)
{
    objects.RemoveAll();
    hitPoint.Clear();
    CDynTable<SPickDistance> distances {CDynParms(0, 32)};
    C3dObjectSpoolTable* table = parm.m_pObjects;
    // A successful Hold is paired with the Release after the loop, so any new exit in between must
    // release the table too.
    if (table == nullptr || table->Count() == 0 || !table->Hold())
        return nullptr;
    static_cast<void>(table->UpdateInverseMatrices());
    C3dVector origin, direction;
    double near = 0;
    PickRay_(pixel, origin, direction, near);
    const C3dColor white {1, 1, 1};
    CRenderWorker worker;
    C3dRay ray(worker, origin, direction, white, white, near, kInfinity, -1);
    PreparePickRay(ray, parm);
    ray.m_bPickLocked = includeLocked ? 1 : 0;
    C3dObject* best = nullptr;
    double bestDistance = kInfinity;
    for (uint32_t i = 0; i < table->Count(); ++i) {
        auto* object = dynamic_cast<C3dObject*>(table->Entries()[i]);
        if (object == nullptr || !object->WorldBounds().HitByRay(ray) || !RayAcceptsObject(ray, *object))
            continue;
        object->SetPickedByWireframe(false);
        // The limits left by the previous object would hide one lying farther away, so each object
        // starts with an unlimited ray.
        ray.m_eFar = kInfinity;
        ray.m_eNearest = kInfinity;
        ray.m_eHitDistance = kInfinity;
        ray.m_pHitObject = nullptr;
        bool hit = object->Intersect(ray);
        // The wireframe is tried only after the surface was missed, and the flag cleared above
        // records which of the two was hit.
        if (!hit && object->PickWireframe(ray) == 1) {
            object->SetPickedByWireframe(true);
            hit = true;
        }
        if (!hit)
            continue;
        const double d = ray.m_eHitDistance;
        uint32_t at = 0;
        // Finds the first entry not nearer than d: with 2, 5, 7 stored, a d of 5 goes in at index
        // 1, ahead of the equal one.
        while (at < distances.Count() && distances[at].distance < d)
            ++at;
        const SPickDistance entry {d};
        // Both tables must stay index for index alike, so an object whose distance could not be
        // stored is taken out again.
        if (objects.InsertAt(at, &object) && !distances.InsertAt(at, &entry))
            objects.RemoveAt(at);
        if (d < bestDistance) {
            bestDistance = d;
            best = object;
            hitPoint = ray.m_hitPoint;
        }
    }
    table->Release(false);
    return best;
}
