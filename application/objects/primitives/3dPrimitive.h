// The base of the primitive objects: fixed shapes in their own object space (sphere, torus, cylinder,
// cube, pyramid, cone, disc, square, plane, slab), placed by the object's world matrix. It gives the
// family's constant answers, the deferred-hit protocol of Intersect (each render worker's cache for
// the object holds the miss and hit mailboxes and the deferred hit), the filling of hits and
// crossing records, and the building blocks of the class-wide wireframes and bounds. Members supply
// their shape: the nearest hit inside a window, the crossings of a whole line, surface parameters
// with tangents, normals and inside tests.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "application/render/3dRay.h"
#include "application/render/HitRecord.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"

#include <cstdint>

class CGeometryTables;

class C3dPrimitive : public C3dObject {
public:
    // One hit or crossing in object space: distance in units of the object-space direction, the
    // surface part, the point, the recorded normal (its line is what matters: the tracer turns it to
    // face the ray), and u, v and the tangents (filled only when the ray asks for them).
    struct SHit {
        double t = 0;
        int32_t part = 0;
        C3dVector point;
        C3dVector normal;
        double u = 0;
        double v = 0;
        C3dVector dPdu;
        C3dVector dPdv;
    };

    C3dPrimitive() = default;
    ~C3dPrimitive() override = default;

    // Constant answers of every primitive.
    void SnapToSurface(C3dVector&) override { }
    bool KeepsCrossingCount() override { return true; }
    double ReservedWeight() override { return 1; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    bool StopsLightRays() override;

    // The object slots in terms of the family's forms below: PointToUV without the tangents, the
    // normal of a hit from the object normal it recorded, and the crossings of the scene's crossing
    // collection (closeVolume off).
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) final;
    void Normal(const CHitRecord& hit, C3dVector& normal) final;
    bool AllCrossings(C3dRay& ray, CHitTable& hits) final { return LineCrossings(ray, hits, false); }
    bool SolidCrossings(C3dRay& ray, CHitTable& hits) override { return LineCrossings(ray, hits, true); }

    // Surface parameters of a surface point with the object-space tangents along u and v; side -1
    // decides from the point. True.
    virtual bool SurfaceAt(
        const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
        = 0;
    // The unit world-space normal of side at the object point (the member's object normal through the
    // transposed inverse world matrix).
    virtual void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) = 0;
    // Appends every crossing of the ray's whole line (behind the origin too) to hits in increasing
    // distance; with closeVolume the open flat members add an invisible crossing that closes their
    // volume, as boolean groups ask. A record that does not fit is dropped. True.
    virtual bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) = 0;

    // The world normal of an object normal: through the transposed inverse world matrix, normalised.
    void WorldNormal(const C3dVector& objectNormal, C3dVector& out);

    // One rebuild of a wireframe table: holds the vertex and edge tables while it lives and empties
    // them; Vertex and Edge append, and Result is 9 once a hold or an append failed, else 0. A
    // failed build leaves the table partly built; without a table (not created yet) there is
    // nothing to do and the result is 0.
    class CWireframeBuild {
    public:
        explicit CWireframeBuild(CGeometryTables* table);
        CWireframeBuild(const CWireframeBuild&) = delete;
        CWireframeBuild& operator=(const CWireframeBuild&) = delete;
        ~CWireframeBuild();

        void Vertex(double x, double y, double z);
        void Edge(uint32_t first, uint32_t second);
        // Vertices added so far.
        uint32_t VertexCount() const;
        [[nodiscard]] int32_t Result() const { return m_result; }

    private:
        CGeometryTables* m_table;
        bool m_verticesHeld = false;
        bool m_edgesHeld = false;
        int32_t m_result = 0;
    };

protected:
    // The deferred-hit protocol over NearestHit_: a ray in the hit mailbox is answered from the
    // cache (reported when near < t <= step limit, else a miss) without solving; otherwise the
    // nearest candidate is reported when it lies within the step, deferred into the cache when it
    // lies beyond (the best distance drops to it), and a ray without candidate enters the miss
    // mailbox. Misses and deferrals count as misses, reports as hits.
    bool CachedIntersect_(C3dRay& ray);
    // The nearest candidate of the ray's object-space line with near < t < bound (both strict; the
    // bound drops to each accepted candidate, so the first of equal candidates wins). The ray's
    // object-space origin and direction are set. Members that keep no cache (the plane, the slab)
    // intersect on their own and leave it false.
    virtual bool NearestHit_(const C3dRay&, double, SHit&) { return false; }
    // NearestHit_ over the candidates visit hands, one by one, to the accept callable it is given
    // (accept answers true: go on).
    template<typename Visit> static bool NearestOf_(const C3dRay& ray, double bound, SHit& hit, Visit&& visit)
    {
        bool found = false;
        visit([&](const SHit& candidate) {
            if (ray.m_eNear < candidate.t && candidate.t < bound) {
                hit = candidate;
                bound = candidate.t;
                found = true;
            }
            return true;
        });
        return found;
    }
    // NearestHit_ over faces 0 .. faceCount - 1, face(ray, i, hit) answering whether face i is met.
    template<typename Face>
    static bool NearestFace_(const C3dRay& ray, double bound, SHit& hit, uint32_t faceCount, Face&& face)
    {
        return NearestOf_(ray, bound, hit, [&](auto&& accept) {
            for (uint32_t i = 0; i < faceCount; ++i) {
                SHit candidate;
                if (face(ray, i, candidate))
                    accept(candidate);
            }
        });
    }
    // LineCrossings of a shape met at most twice: the ray goes to object space and the first two
    // candidates visit hands to accept (as for NearestOf_) are added in ascending order.
    template<typename Visit> void PutFirstTwoCrossings_(C3dRay& ray, CHitTable& hits, Visit&& visit)
    {
        ray.ToObjectSpace(m_placement.InverseWorldMatrix());
        const uint32_t first = hits.Count();
        double firstDistance = 0;
        int32_t recorded = 0;
        visit([&](const SHit& candidate) {
            CHitRecord record;
            FillCrossing_(ray, candidate, true, record);
            // The pair stands in ascending order: a nearer second crossing goes before the first.
            const bool before = recorded == 1 && candidate.t < firstDistance && hits.Count() > first;
            PutCrossing_(hits, before ? first : hits.Count(), record);
            firstDistance = candidate.t;
            return ++recorded < 2;
        });
    }
    // LineCrossings of a convex shape of faceCount faces (face as for NearestFace_): the ray goes to
    // object space and the nearest and farthest crossings are added.
    template<uint32_t faceCount, typename Face>
    void PutFaceCrossings_(C3dRay& ray, CHitTable& hits, Face&& face)
    {
        ray.ToObjectSpace(m_placement.InverseWorldMatrix());
        SHit found[faceCount];
        uint32_t n = 0;
        for (uint32_t i = 0; i < faceCount; ++i)
            if (face(ray, i, found[n]))
                ++n;
        PutNearestAndFarthest_(ray, hits, found, n);
    }
    // A hit at distance t on the horizontal face at height y of the flat members: normal up, u and v
    // the point's x and z over 10.
    static void FlatFaceHit_(const C3dRay& ray, double t, double y, SHit& hit);

    // Writes a hit into the ray: distance, object, part, object point and normal, world point and
    // normal, u, v and tangents when asked; one more hit counted.
    // While the ray's query tests this object, the world point and normal are left owed.
    void ReportHit_(C3dRay& ray, const SHit& hit);
    void SettleOwedHit(C3dRay& ray) override;
    // The world point and normals of a hit at the object point with the object normal.
    void WorldHit_(C3dRay& ray, const C3dVector& point, const C3dVector& normal);
    // One more miss counted.
    static void CountMiss_(C3dRay& ray);
    // A crossing record of a hit in object space, visible or not.
    void FillCrossing_(const C3dRay& ray, const SHit& hit, bool visible, CHitRecord& record);
    // Adds record at index (at or past the count: at the end); dropped when the table cannot grow.
    static void PutCrossing_(CHitTable& hits, uint32_t index, const CHitRecord& record);
    // Adds the nearest and the farthest of n crossings found on a line, in that order at the end of
    // hits (one distance twice for a line that only touches the shape); nothing for n = 0. The first
    // of equal distances stands for them, so that crossings of an edge or a corner, where two faces
    // meet, do not hide the line's other crossing.
    void PutNearestAndFarthest_(const C3dRay& ray, CHitTable& hits, const SHit* found, uint32_t n);
    // The box of points mapped through matrix, from an empty box.
    static void BoundsOfPoints_(C3dBox& box, const C34Matrix& matrix, const C3dVector* points, uint32_t n);

    // Class-wide wireframe tables: made once in the application's spool environment (9 when a
    // table cannot be made or is not valid; a table made already stays), deleted and cleared.
    [[nodiscard]] static int32_t CreateWireframe_(CGeometryTables*& table);
    static void FreeWireframe_(CGeometryTables*& table);

    // The three class-wide wireframe tables of the round members, one per wireframe resolution.
    using CWireframeSet = CGeometryTables* [3];
    // Every table of the set made (as CreateWireframe_); the first failure ends it.
    [[nodiscard]] static int32_t CreateWireframes_(CWireframeSet& tables);
    static void FreeWireframes_(CWireframeSet& tables);
    // Table 1 from r1 segments by build, table 2 from r2, table 3 from r3; the first failure ends it.
    [[nodiscard]] static int32_t BuildWireframes_(CWireframeSet& tables, int32_t r1, int32_t r2, int32_t r3,
        int32_t (*build)(CGeometryTables*, int32_t));
    // Table 1 to 3 of the set, null for another number or before creation.
    static CGeometryTables* WireframeOf_(const CWireframeSet& tables, uint32_t table);
    // The number of the table the views draw: 2 with the first switch, else 1 with the second, else 3.
    static uint32_t DrawnTable_(bool firstSwitch, bool secondSwitch)
    {
        return firstSwitch ? 2 : secondSwitch ? 1 : 3;
    }
};
