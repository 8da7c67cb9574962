// The metaball part of a tree's branches: a unit metaball placed by its matrix. Tiny blobs whose
// boxes overlap are linked as neighbours (each is its own neighbour too); a ray that meets one is
// marched through the summed field of the connected group it can reach, and the hit is reported with
// the shared blob prototype as the hit object, shaded by this blob's material (C3dBlob::HitMaterial).
// Links are not owned; the owner unlinks nothing, it deletes whole groups.
#pragma once

#include "application/terrain/blob/3dTinyObject.h"

#include <cstdint>
#include <vector>

class C3dTinyBlob : public C3dTinyObject {
public:
    // A crossing interval shorter than this is a miss.
    static constexpr double kMinInterval = 0.00001;
    // Samples in this band of the field count as the surface.
    static constexpr double kBandLow = 0.4999;
    static constexpr double kBandHigh = 0.5;

    // Registers one more user of the shared prototype (C3dBlob::AddPrototypeUser).
    explicit C3dTinyBlob(const C34Matrix& matrix);
    ~C3dTinyBlob() override;

    // False when other is null, its box does not overlap this box or it is already linked.
    bool AddNeighbour(C3dTinyBlob* other);
    uint32_t NeighbourCount() const { return uint32_t(m_Neighbours.size()); }
    C3dTinyBlob* Neighbour(uint32_t index) const { return m_Neighbours[index]; }

    // Appends the connected blobs whose boxes the ray meets, depth first, each once. A blob that
    // does not fit the list is left out.
    void CollectAlongRay(const C3dRay& ray, std::vector<C3dTinyBlob*>& list);
    // The unit field at an owner-space point.
    double FieldAt(const C3dVector& point) const;
    static double SumTinyBlobField(const C3dVector& point, const std::vector<C3dTinyBlob*>& list);

    // The sphere mapping of C3dBlob at a point of the blob's own space.
    bool PointToUV(
        const C3dVector& point, double& u, double& v, C3dVector& du, C3dVector& dv, int32_t side) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t side) override;
    bool Intersect(C3dRay& ray) override;
    double CachedHitDistance(const C3dRay& ray) override;
    // Within the blob's own sphere of radius 0.5, whatever its neighbours.
    bool Contains(const C3dVector& point) override;

private:
    std::vector<C3dTinyBlob*> m_Neighbours;
};
