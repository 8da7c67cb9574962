// What the five shaped lights share: the class-wide wireframe figure of each class, the cached hit of
// a ray and the two ray protocols. Nearest hit: a hit inside the stretch searched is reported; one
// beyond it but within the ray's deferred-hit distance is cached under the ray's serial and reported
// later without a new solve; a ray without a hit is marked missed. All crossings: at most two
// crossings of the ray's whole line, in ascending distance.
#pragma once

#include "application/math/3dVector.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/3dRay.h"

#include <cstdint>

class CGeometryTables;
struct SEdge;
struct SVertex;

class C3dShapedLight : public C3dLight {
public:
    // One meeting of a ray with a part of a body, in the light's own coordinates.
    struct SBodyHit {
        double t = 0;
        int32_t side = 0;
        C3dVector point;
        C3dVector normal;
        double u = 0;
        double v = 0;
        C3dVector tangentU;
        C3dVector tangentV;
    };

    // The glow of every shaped light but the sphere.
    static constexpr double kGlowFactor = 0.7;

    double CachedHitDistance() override { return m_HitDistance; }

    // The cached last ray hit: its distance, then the part, point and surface parameters.
    double m_HitDistance = 0;
    SBodyHit m_Cache;

protected:
    // Whether a ray's body is the infinite one: the switch is on and the ray is no probe.
    bool InfiniteFor_(const C3dRay& ray) const;
    // The nearest-hit protocol around a candidate search (cone, cylinder, pyramid, cube): search
    // finds the nearest part beyond the near limit and before the ray's deferred-hit distance.
    template<typename Search> bool NearestHit_(C3dRay& ray, Search&& search);
    // Writes a hit into the ray's hit results.
    void FillRay_(C3dRay& ray, const SBodyHit& hit);
    // Appends up to two crossings in ascending order; dropped when the table cannot take them.
    void AddCrossings_(const C3dRay& ray, CHitTable& hits, const SBodyHit* found, int32_t count);
    // Counts the answer in the ray's statistics.
    static void Count_(const C3dRay& ray, bool hit);

    // Creates, frees and fills one class's shared figure.
    [[nodiscard]] static int32_t CreateFigure_(CGeometryTables*& tables);
    static void FreeFigure_(CGeometryTables*& tables);
    [[nodiscard]] static int32_t BuildFigure_(CGeometryTables* tables, const SVertex* vertices,
        uint32_t vertexCount, const SEdge* edges, uint32_t edgeCount);
    // The box started empty and grown by the points carried through matrix.
    static void BoundPoints_(C3dBox& box, const C34Matrix& matrix, const C3dVector* points, uint32_t count);
};

template<typename Search> bool C3dShapedLight::NearestHit_(C3dRay& ray, Search&& search)
{
    ray.ToObjectSpace(ToLight_());
    if (ray.Serial() == CachedSerial()) {
        const double t = m_HitDistance;
        if (ray.m_eNear < t && t < ray.m_eFar) {
            FillRay_(ray, m_Cache);
            Count_(ray, true);
            return true;
        }
        Count_(ray, false);
        return false;
    }
    SBodyHit hit;
    hit.t = ray.m_eNearest;
    if (!search(ray, hit)) {
        SetMissedSerial(ray.Serial());
        Count_(ray, false);
        return false;
    }
    if (hit.t > ray.m_eFar) {
        SetCachedSerial(ray.Serial());
        m_HitDistance = hit.t;
        m_Cache = hit;
        ray.m_eNearest = hit.t;
        Count_(ray, false);
        return false;
    }
    FillRay_(ray, hit);
    Count_(ray, true);
    return true;
}
