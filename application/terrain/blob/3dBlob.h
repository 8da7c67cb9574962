// The metaball scene object: a unit metaball placed by the object's transformation, weight +1 or -1.
// Alone it renders as the sphere of radius 0.5 in its own space; its field reaches to radius 1. Blobs
// linked as neighbours (by the accelerators, each blob also its own neighbour) melt: a ray is marched
// through the summed field of the connected group it meets, and a negative blob carves into the
// others. A group hit names the shared prototype as the hit object; the material that shades it is
// the worker's HitMaterial (the dominant member's, or the blend of the members' materials).
// Everything a ray changes lives in the worker's CBlobRayState and ray caches.
#pragma once

#include "application/render/Forward.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>
#include <vector>

class CGeometryTables;

class C3dBlob : public C3dObject {
public:
    static constexpr uint32_t kClassTag = FourCharCode("blob");
    static constexpr uint32_t kPartSize = 5;
    static constexpr uint32_t kTableCount = 3;
    // A group's crossing interval shorter than this is a miss.
    static constexpr double kMinInterval = 0.00001;
    // Samples strictly inside this band of the field count as the surface.
    static constexpr double kBandLow = 0.49999;
    static constexpr double kBandHigh = 0.50001;
    // Shares closer than this to the best do not take dominance from it.
    static constexpr double kDominanceMargin = 0.001;
    // Material flags under which a group hit takes the dominant member's material unblended.
    static constexpr uint32_t kUnblendedFlags = 0x2 | 0x4 | 0x100 | 0x200 | 0x400;
    static constexpr uint32_t kTexturedFlag = 0x40;

    C3dBlob();
    ~C3dBlob() override;

    // A ready blob, negative while Shift is held; null when it is not valid.
    static C3dBase* New();

    // The stand-in hit object of every blob and tiny-blob group; null while no blob or tiny blob
    // exists. Users are counted: the first makes it, the last deletes it.
    static C3dBlob* Prototype();
    static void AddPrototypeUser();
    static void RemovePrototypeUser();
    // The material that shades the worker's last blob or tiny-blob hit: the tiny blob's own, the
    // dominant member's (when its flags ask for it unblended) or the worker's blend of the members.
    static C3dMaterial* HitMaterial(const C3dRay& ray);
    // Whether a member of the worker's last group hit is selected (the prototype stands in for it).
    static bool HitSelected(const C3dRay& ray);

    // C3dBase.
    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return "C3dBlob"; }
    void SetDefaults() override { }
    uint32_t RecordSize() const override { return C3dObject::RecordSize() + kPartSize; }
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;

    // C3dObject.
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    // The point through the transpose of the inverse world matrix, normalised.
    void Normal(const CHitRecord& hit, C3dVector& normal) override;
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 2; }
    bool Intersect(C3dRay& ray) override;
    bool AllCrossings(C3dRay&, CHitTable&) override { return true; }
    // The summed field of the group of the last hit of worker 0 (the main thread's).
    double InsideDepth(const C3dVector& point) override;
    // The summed field of the group of the last hit of the ray's worker.
    double InsideDepthFor(const C3dRay& ray, const C3dVector& point) override;
    double ReservedWeight() override { return 0; }
    bool IsRayInside(const C3dRay& ray) override;
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool KeepsCrossingCount() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 256; }
    const C3dBox& ShapeBox() override;
    // The box of 600 points of the support sphere through matrix.
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    // Worker 0's cached group-hit distance.
    double CachedHitDistance() override;
    C3dNewProc FactoryProc() const override { return &New; }
    // Wireframe 2 with the first switch, else 1 with the second, else 3.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    // The sphere mapping of a point in the blob's space (not normalised), as the sphere's.
    static bool SphereToUV(
        const C3dVector& point, double& u, double& v, C3dVector& du, C3dVector& dv, int32_t side);
    static bool UVToSphere(double u, double v, C3dVector& point, int32_t side);
    // The unit metaball field at squared radius s: 1 at the centre, 0.5 at radius 0.5, 0 from 1 on.
    static double UnitField(double s);

    double Weight() const { return m_Weight; }
    void SetWeight(double weight) { m_Weight = weight < 0 ? -1.0 : 1.0; }
    int32_t Spare() const { return m_Spare; }
    void SetSpare(int32_t spare) { m_Spare = spare; }

    // Links kept from an accelerator's build to its next reset: AddNeighbour appends unchecked.
    bool AddNeighbour(C3dBlob* other);
    void ClearNeighbours() { m_Neighbours.clear(); }
    uint32_t NeighbourCount() const { return uint32_t(m_Neighbours.size()); }
    C3dBlob* Neighbour(uint32_t index) const { return m_Neighbours[index]; }

    // Inserts the connected blobs of the same group whose world bounds the ray meets at the front of
    // the list, each once; blobs the ray misses get the worker's missed mark.
    void CollectAlongRay(C3dRay& ray, std::vector<C3dBlob*>& list, C3dObject* group);
    double FieldAt(const C3dVector& point);
    static double SumBlobField(const C3dVector& point, const std::vector<C3dBlob*>& list);
    // The members' shares of the field at point and the dominant member's index (see Shares).
    static uint32_t MemberWeights(const C3dVector& point, const std::vector<C3dBlob*>& members,
        std::vector<double>& weights, std::vector<uint8_t>& negative);
    // Shares from the members' fields (negative for negative members), in place: a negative member
    // counts twice its depth, and the last negative member's count is taken off each positive
    // field (never below 0); the counts are then scaled to sum 1 (by 2 when they sum to 0). The
    // dominant member is the first whose share passes the best so far by more than
    // kDominanceMargin.
    static uint32_t Shares(double* weights, const uint8_t* negative, uint32_t n);

    // The class wireframes: spheres of radius 0.5 at the three view resolutions.
    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    static CGeometryTables* SharedWireframe(uint32_t table);
    static CGeometryTables* DrawnWireframe(bool firstSwitch, bool secondSwitch);

private:
    // Only the blob itself makes one, so only it builds the prototype.
    class SPrototypeTag {
        friend class C3dBlob;
        SPrototypeTag() = default;
    };

public:
    // The shared prototype (see Prototype), made through the pool by AddPrototypeUser.
    explicit C3dBlob(SPrototypeTag);

private:
    bool PickIntersect_(C3dRay& ray);
    void RecordHit_(C3dRay& ray, double t, const C3dVector& point, const C3dVector& normal);
    void MarkMissed_(C3dRay& ray);
    static void CountMiss_(C3dRay& ray);

    int32_t m_Spare = 0;
    double m_Weight = 1.0;
    std::vector<C3dBlob*> m_Neighbours;
    uint8_t m_bPrototype = 0;
};
