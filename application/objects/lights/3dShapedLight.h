// What the five shaped lights share: the class-wide wireframe figure of each class and the two ray
// protocols. Nearest hit: a hit inside the stretch searched is reported; one beyond it but within the
// ray's deferred-hit distance is kept under the ray's serial and reported later without a new solve;
// a ray without a hit is marked missed. The marks and the kept hit live in the ray's worker's cache
// for the light (CObjectRayCache), so that workers tracing at once never share them; a ray without
// worker is solved afresh each time. All crossings: at most two crossings of the ray's whole line, in
// ascending distance.
#pragma once

#include "application/math/3dVector.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/3dRay.h"
#include "application/render/ObjectRayCache.h"
#include "framework/foundation/ResultCodes.h"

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

    // The light's own channels after the common ones: their timelines, keys and record part. The
    // part holds a version, each channel's value (4 or 8 bytes by its kind), then each channel's key
    // resource number. A light without own channels keeps the common behaviour throughout.
    void DeleteLink() override;
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;
    uint32_t RecordSize() const override;
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;

protected:
    static constexpr int32_t kMostOwnChannels = 2;
    // One own channel and the field holding its key resource number.
    struct SOwnChannel {
        SChannel channel;
        int32_t* number;
    };
    struct SOwnChannels {
        int32_t count = 0;
        // The timeline description list naming them, in order.
        int32_t descriptionList = 0;
        SOwnChannel at[kMostOwnChannels] = {};
    };
    // The light's own channels; none by default. Only reads through the fields when called on a
    // light that is not to change.
    virtual SOwnChannels OwnChannels_() { return {}; }
    // The link holding the numbers read with the record until the keys are read: the number of own
    // channel index (nullptr without a link); keeps numbers in a new link, replacing any (kErrMemory,
    // the old link kept, when the pool has no room); frees it.
    virtual int32_t* PendingNumber_(int32_t) { return nullptr; }
    [[nodiscard]] virtual int32_t KeepPendingNumbers_(const int32_t*) { return kErrNone; }
    virtual void DropPendingNumbers_() { }
    // The bytes of an own channel's value in the record part: a float or a double.
    static uint32_t ValueSize_(const SChannel& channel) { return channel.kind == EValue::kFloat ? 4 : 8; }

    // Whether a ray's body is the infinite one: the switch is on and the ray is no probe.
    bool InfiniteFor_(const C3dRay& ray) const;
    // The nearest-hit protocol around a candidate search (cone, cylinder, pyramid, cube): search
    // finds the nearest part beyond the near limit and before the ray's deferred-hit distance.
    template<typename Search> bool NearestHit_(C3dRay& ray, Search&& search);
    // The hit kept for a ray in its worker's cache, and back.
    static void Keep_(CObjectRayCache& cache, uint64_t serial, const SBodyHit& hit);
    static SBodyHit KeptHit_(const CObjectRayCache& cache);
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
    CObjectRayCache* cache = RayCache(ray);
    const uint64_t serial = ray.Serial();
    if (cache && cache->HoldsHit(serial)) {
        // Reported in the stretch that reaches it, its far end included: the next stretch starts
        // there and would not take it.
        const double t = cache->m_eDistance;
        if (ray.m_eNear < t && t <= ray.m_eFar) {
            FillRay_(ray, KeptHit_(*cache));
            Count_(ray, true);
            return true;
        }
        Count_(ray, false);
        return false;
    }
    SBodyHit hit;
    hit.t = ray.m_eNearest;
    if (!search(ray, hit)) {
        if (cache)
            cache->SetMiss(serial);
        Count_(ray, false);
        return false;
    }
    if (hit.t > ray.m_eFar) {
        if (cache)
            Keep_(*cache, serial, hit);
        ray.m_eNearest = hit.t;
        Count_(ray, false);
        return false;
    }
    FillRay_(ray, hit);
    Count_(ray, true);
    return true;
}
