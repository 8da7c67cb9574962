// A ray of the tracer with its bookkeeping: the interval in which hits are accepted, the hit found,
// the medium it travels in, its place in the ray tree (parent, depth, weights, the budget shared by
// one camera ray tree) and the results of light rays. A ray lives on its caller's stack, owns nothing
// and is never copied; its hit fields are valid after the acceleration query of its own trace.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "application/math/34Matrix.h"
#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "application/render/Forward.h"
#include "application/render/RenderCounters.h"
#include "application/scene/Forward.h"
#include "framework/foundation/2Vector.h"

#include <cstdint>
#include <limits>

class C3dIllumModel;
class C3dLight;
class C3dSunLight;
class C3dViewgrid;

class C3dRay {
public:
    // Camera rays stop spawning once their tree's budget reaches this.
    static constexpr uint32_t kRayBudget = 10000;
    // Continuation rays stop below this depth.
    static constexpr int32_t kMaxContinuationDepth = 100;
    // Bounds of the haze light march's step count.
    static constexpr uint32_t kMaxHazeSteps = 10000;
    static constexpr double kNoDirection = std::numeric_limits<double>::quiet_NaN();

    // A root ray, numbered by worker. It is a camera ray with depth 0; the caller sets m_pParm,
    // m_pStats, m_pShadowNode and m_pRayBudget before tracing it.
    C3dRay(CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction, const C3dColor& weight,
        const C3dColor& pathWeight, double near, double far, C3dObject* medium, C3dObject* mediumMember,
        int32_t sample);
    // A root ray in no object's medium; FindHits finds a camera ray's from the objects around the eye.
    C3dRay(CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction, const C3dColor& weight,
        const C3dColor& pathWeight, double near, double far, int32_t sample);
    // A child: one deeper than parent, with its worker, set-up, statistics, flags, bounces, internal
    // reflections and budget.
    C3dRay(C3dRay& parent, const C3dVector& origin, const C3dVector& direction, const C3dColor& weight,
        const C3dColor& pathWeight, double near, double far, C3dObject* medium, C3dObject* mediumMember,
        int32_t sample);
    // A light ray from parent's place towards a light (TraceToLight): depth 0, with the parent's
    // worker, set-up, statistics, flags, bounces and budget. It fills only what a light ray's trace
    // reads. The object-frame origin and direction, the owed hit, the box reciprocals and the exit
    // point stay unset: an intersection writes the first two before it reads them, the next two
    // are read only under their own marks and no light ray reads the last. The hit record (points,
    // normals, surface parameters) is cleared as a new ray's only for a query for the nearest hit,
    // whose shading may read what its hit left unwritten; an any-hit ray that its first hit stops
    // reads none of it.
    struct SLightRay {
        double near = 0;
        double far = 0;
        C3dObject* medium = nullptr;
        C3dObject* mediumMember = nullptr;
        uint8_t anyHit = 0;
    };
    C3dRay(C3dRay& parent, const C3dVector& origin, const C3dVector& direction, const SLightRay& light);
    C3dRay(const C3dRay&) = delete;
    C3dRay& operator=(const C3dRay&) = delete;

    // A camera ray's starting medium, from the objects of the set-up that contain the eye.
    void FindHits();
    // The medium the ray continues in past the surface of its hit; true when the crossing enters the
    // hit object. Leaving it, the medium is the one the ray tree was in before it entered the object,
    // else the topmost other object of the worker's working stack, else open space (null, null).
    bool NextMedium(C3dObject*& medium, C3dObject*& member) const;
    // Around a continuation through the hit surface: pushes (hit object, member) onto the worker's
    // working stack while the ray is inside the hit object, else removes that entry.
    void UpdateMediumStack() const;

    // Colours the ray: the nearest hit, the medium travelled through, the sky on a miss, the shaded
    // surface with its transparency, reflection, refraction and volumes. A light ray gathers its
    // transmission, filter and blocker instead; a picking ray stops after the search. cacheState 2
    // makes a light ray skip its search (lit); cacheObject is the light cache's object.
    void Trace(int32_t cacheState, C3dObject* cacheObject);
    // The filter colour and lit fraction (1: fully lit) of light at the hit point, over the light's
    // soft-shadow samples, and the object the last light ray met. lightIndex is the light's index in
    // the set-up's light list.
    // With the environment's light cache on, a sample whose ray meets the object that last blocked
    // the light at this place of a ray tree (in this sample or one the worker traced before) counts
    // as blocked without being traced, where the trace would have ended it dark.
    void TraceToLight(C3dLight* light, int32_t lightIndex, C3dColor& colorOut, double& transmissionOut,
        C3dObject*& blockerOut, int32_t cacheState, C3dObject* cacheObject);
    // TraceToLight for a point in space: the hit point moved to point and no hit object for the
    // call (both restored), light cache state 3.
    void TraceToLightFrom(const C3dVector& point, C3dLight& light, int32_t lightIndex, C3dColor& colorOut,
        double& transmissionOut);
    // Whether any light of the sun light (index in the set-up's list) reaches the ray's hit point;
    // the aerial perspective's sun probe.
    static bool SunReaches(C3dRay& ray, C3dSunLight& sun, int32_t lightIndex);
    // The opacity (0 clear .. 1 opaque) of a see-through solid along the chord from entry's origin
    // to exitPoint, in the shape object's normalised frame; transparency is the value at the hit.
    static double ThicknessOpacity(const C3dRay& entry, const C3dVector& exitPoint, C3dObject* materialObject,
        C3dObject* shapeObject, double transparency);
    // The light of the set-up's lights scattered into the ray by haze of density over its first 64
    // units, in steps (clamped to 1 .. 10000) samples; opacity 1 (light rays: white, opacity 0).
    void HazeLightScatter(uint32_t steps, double density, C3dColor& colorOut, double& opacityOut);
    // Colour arriving at the hit from one direction of the hemisphere above the geometric normal;
    // black at the set-up's maximum depth.
    void TraceSecondary(C3dColor& out);
    // The mirror direction of the ray about the shading normal.
    void ReflectDirection(C3dVector& out) const;
    // The refracted direction for the index ratio eta; total 1 (and out the ray's direction) on
    // total internal reflection.
    void RefractDirection(C3dVector& out, double eta, uint8_t& total) const;
    // The ratio n1 / n2 of the refraction indices on this side of the hit and past it (1 for open
    // space and glowing media, 0 for a far index of 0), and the medium past the hit.
    double RefractionRatio(C3dObject*& farMedium, C3dObject*& farMember) const;
    // Tilts the direction inside a cone: the disc sample of radius at distance; nothing for a
    // negative sample or a zero distance or radius.
    void PerturbDirection(int32_t sample, double distance, double radius);
    // local's (x, y, z) turned into the frame whose z is axis (a unit vector).
    static C3dVector TurnToFrame(const C3dVector& axis, const C3dVector& local);
    // The volume colour and opacity (each at most 1) of the stretch the ray travelled inside object,
    // whose material is volume material: lit by ambient and the lights, shaded by the density
    // gradient, or by light scattered from the lights. Light rays get white and the opacity (the
    // scatter kind dims no light ray).
    void MarchVolume(
        C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity, const C3dColor& tint);
    void MarchShadedVolume(
        C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity, const C3dColor& tint);
    void MarchScatterVolume(
        C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity, const C3dColor& tint);
    // The march step of material's step quality for this ray's bounces.
    double VolumeStep(const C3dMaterial& material) const;

    uint64_t Serial() const { return uint64_t(m_nSerialHigh) << 32 | m_nSerialLow; }

    // The reciprocals of the direction for the slab tests of boxes, made once for each direction the
    // ray takes; a zero component gives kZeroReciprocal.
    static constexpr double kZeroReciprocal = 16776704.001;
    const C3dVector& BoxReciprocal() const
    {
        if (!(m_boxReciprocalFor.x == m_direction.x && m_boxReciprocalFor.y == m_direction.y
                && m_boxReciprocalFor.z == m_direction.z))
            MakeBoxReciprocal_();
        return m_boxReciprocal;
    }

    // Origin and direction into the frame of the object being intersected: the origin through the whole
    // matrix, the direction through its 3x3 block, not renormalised. Intersections call it with the
    // inverse of the object's world matrix.
    void ToObjectSpace(const C34Matrix& toObject)
    {
        toObject.TransformPoint(m_origin, m_objOrigin);
        toObject.TransformVector(m_direction, m_objDirection);
    }

    // Depth of field: the origin moves across the lens by a disc sample and the ray aims at the point
    // where it met the plane of focus. Nothing changes for a negative sample index, a focal distance or
    // aperture of 0, or a ray parallel to the plane of focus. drawDisc(sample, aperture) gives the lens
    // offset along the view's right and up rows (a C2Vector) and is asked only when the lens moves.
    template<typename DiscSampler>
    void ApplyLens(const C3dViewgrid& view, int32_t sample, double focalDistance, double aperture,
        DiscSampler&& drawDisc)
    {
        C3dVector focus;
        if (FocusPoint(view, sample, focalDistance, aperture, focus))
            MoveAcrossLens(view, drawDisc(sample, aperture), focus);
    }
    // ApplyLens for the ray's own sample with the set-up's focal distance, aperture and view grid,
    // the lens offset drawn from the worker's stream; nothing without a set-up or view grid.
    void ApplyLens();
    // The two halves of ApplyLens: where the ray meets the plane of focus (false: leave the ray), and
    // the move of the origin by the lens offset (u, v) with the new direction towards the focus.
    bool FocusPoint(const C3dViewgrid& view, int32_t sample, double focalDistance, double aperture,
        C3dVector& focus) const;
    void MoveAcrossLens(const C3dViewgrid& view, const C2Vector& lens, const C3dVector& focus);

    C3dVector m_origin;
    C3dVector m_direction; // normalised by the callers
    uint32_t m_nSerialHigh = 0;
    uint32_t m_nSerialLow = 0;
    uint64_t m_nTreeSerial = 0; // serial of the root of the ray's tree (the camera sample)
    CRenderWorker* m_pWorker = nullptr; // the worker tracing the ray tree; not owned
    C3dRaytraceParm* m_pParm = nullptr; // not owned
    double m_eNear = 0; // hits are accepted strictly between near and far
    double m_eFar = 0; // shrinks to each accepted hit
    double m_eNearest = 0; // nearest hit so far, also one beyond m_eFar (a later cell of a grid walk)
    double m_eHitDistance = 0;
    double m_eLightDistance = 0; // light rays: distance still to go to the light
    double m_eSegmentLength = 0; // straight path since the last shaded surface (haze and fog act over it)
    C3dVector m_segmentStart;
    C3dObject* m_pHitObject = nullptr; // for a group, the group itself
    C3dObject* m_pHitMember = nullptr; // the member of a group that was hit
    C3dObject* m_pShadingObject = nullptr; // shades the hit when m_pHitMember is set
    C3dObject* m_pEnteredMember = nullptr; // the boolean member whose inside the ray enters here
    CRenderStats* m_pStats = nullptr; // not owned
    uint8_t m_bExitKnown = 0; // m_exitPoint holds where the ray chain left the object
    C3dVector m_exitPoint;
    uint8_t m_bCameraRay = 0;
    uint8_t m_bLightRay = 0;
    uint8_t m_bPickRay = 0;
    uint8_t m_bPickSelectedOnly = 0;
    uint8_t m_bPickUnselectedOnly = 0;
    uint8_t m_bPickLocked = 0;
    uint8_t m_bUnboundedPlanes = 0; // picking: infinite planes are hit beyond their drawn grid
    // Light rays: any hit answers, so the query may stop at the first one found, whose record then
    // holds only the distance and the object (no normals, point or surface parameters).
    uint8_t m_bAnyHit = 0;
    // Light rays toward a parallel light along its own direction, which all its rays share.
    uint8_t m_bParallelLight = 0;
    // Light rays toward a point light straight at its centre: the light's world position, where all
    // its rays end. Not owned; set by the maker of the ray and not passed on to its children.
    const C3dVector* m_pPointLight = nullptr;
    // Camera rays from the eye itself, which all the camera's rays of a render leave from.
    uint8_t m_bFromEye = 0;
    // What made the ray, for the render's counters: a root is a camera ray, a child a continuation
    // unless its maker says otherwise.
    CRenderCounters::EKind m_eKind = CRenderCounters::EKind::kContinued;
    C3dRay* m_pParent = nullptr;
    C3dColor m_behindColor; // seen straight through the surface, when the shading asks for it
    C3dColor m_weight; // the ray's colour enters its parent's by this factor
    C3dColor m_pathWeight; // product of the weights from the root
    int32_t m_nDepth = 0;
    int32_t m_nBounces = 0; // reflection and refraction generation
    int32_t m_nInternalReflections = 0; // consecutive total internal reflections turned into reflection
    uint32_t* m_pRayBudget = nullptr; // shared by one camera ray tree; not owned
    C3dVector m_objOrigin;
    C3dVector m_objDirection;
    C3dObject* m_pMedium = nullptr; // null: open space
    C3dObject* m_pMediumMember = nullptr; // when set, its material describes the medium
    CShadowCacheTree* m_pShadowNode = nullptr; // not owned
    int32_t m_nSample = -1; // pixel sample index, -1 for none
    C3dVector m_hitPoint;
    C3dVector m_geomNormal; // unit length
    C3dVector m_normal; // shading normal
    uint8_t m_bWantSurface = 1; // intersections also compute u, v and the derivatives
    double m_eU = 0;
    double m_eV = 0;
    C3dVector m_dPdu;
    C3dVector m_dPdv;
    C3dVector m_objPoint;
    int32_t m_nHitPart = 0; // the surface part of the hit object (a face, a cap)
    int32_t m_nHitIndex = 0; // an element within that part (a triangle of a mesh)
    C3dVector m_surfPointA; // texturing coordinates of the hit; primitives record their object normal
    C3dVector m_surfPointB;
    C3dColor m_color;
    double m_eTransmission = 1; // light rays: fraction of the light that gets through
    C3dColor m_filter {1, 1, 1}; // light rays: colour filter of that light
    C3dObject* m_pBlocker = nullptr; // light rays: the opaque object that stopped the light
    C3dColor m_incomingLight; // light the shading starts from
    double m_eSunIntensity = 0; // the sun light's intensity at the last shaded hit
    // The box tests' reciprocals of the direction and the direction they were made for, kept while
    // the direction stays (not a number at first, which equals no direction).
    mutable C3dVector m_boxReciprocalFor {kNoDirection, kNoDirection, kNoDirection};
    mutable C3dVector m_boxReciprocal;
    // The object the acceleration query is testing (set around its intersection). Such an object
    // may leave the world point and normals of its hit owed (m_pOwedBy, with the object point and
    // normal they come from), since a nearer hit found later in the query often replaces it; the
    // query settles the owed hit once its search ends.
    C3dObject* m_pDeferrable = nullptr;
    C3dObject* m_pOwedBy = nullptr;
    C3dVector m_owedPoint;
    C3dVector m_owedNormal;

    // The owed world point and normals of the ray's final hit; an owed hit that another one replaced
    // is dropped.
    void SettleHit()
    {
        if (m_pOwedBy != nullptr)
            SettleOwed_();
    }

private:
    static constexpr int32_t kPlainVolume = 0;
    static constexpr int32_t kShadedVolume = 1;
    static constexpr int32_t kScatterVolume = 2;

    void MakeBoxReciprocal_() const;
    // The hit record as a new ray has it: before a light ray's query for the nearest hit.
    void ClearHitRecord_();
    void SettleOwed_();
    void ShadeDiagnostic(uint32_t env, bool hit);
    // Whether the material that shades the hit stops light rays.
    bool HitStopsLight() const;
    void ShadeSurface(C3dMaterial& material, C3dMaterial::SShadeParms& r, C3dObject* shading, double w,
        const C3dColor& f, const C3dColor& volume, double opacity, bool additive);
    void ShadeLightRayHit(C3dMaterial& material, C3dMaterial::SShadeParms& r, C3dObject* shading, double w,
        const C3dColor& f, const C3dColor& volume, double opacity);
    // A straight continuation through the hit surface: the medium past it, the far end, and the
    // trace with the hit object's pass counter and the working stack raised around it.
    void ContinuationMedium(C3dObject*& medium, C3dObject*& member) const;
    double ContinuationFar() const;
    void Continue(C3dRay& child);
    void TraceContinuation(C3dRay& child, int32_t cacheState, C3dObject* cacheObject);
    // Whether the light ray child meets the object that last blocked light lightIndex here.
    bool LightCacheBlocks(C3dRay& child, int32_t lightIndex) const;
    void AddSecondaryRays(const C3dIllumModel& model, C3dMaterial::SShadeParms& r);
    void AddRefraction(const C3dIllumModel& model, C3dMaterial::SShadeParms& r, const C3dVector& ns,
        const C3dVector& g, double gloss, uint32_t env);
    double Gloss(const C3dMaterial::SShadeParms& r) const;
    void March(C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity,
        const C3dColor& tint, int32_t kind);
    double VolumeDensity(C3dObject* object, const C3dMaterial& material, const C3dVector& objectPoint,
        const C3dVector& world, double t, C3dMaterial::SShadeParms& r);
    void LightsAt(const C3dVector& world, const C3dMaterial::SShadeParms& r, bool scatter, C3dColor& lit,
        double& scattered);

    C3dRay(C3dRay* parent, CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction,
        const C3dColor& weight, const C3dColor& pathWeight, double near, double far, C3dObject* medium,
        C3dObject* mediumMember, int32_t sample);
};

// Each coordinate strictly between -halfSize and +halfSize.
bool IsInsideCube(const C3dVector& point, double halfSize);
// a and b differ by strictly less than tolerance in each coordinate.
bool IsNearPoint(const C3dVector& a, const C3dVector& b, double tolerance);
