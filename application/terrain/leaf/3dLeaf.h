// A tree's leaf: a tiny object that places one shape of a shared leaf shape list by its matrix (leaf
// space to tree space). A hit names the shape mesh as the hit object. A hit beyond the ray's far
// limit is kept in the worker's CBlobRayState and reported when the tree's cell walk reaches it.
#pragma once

#include "application/terrain/blob/3dTinyObject.h"

#include <cstdint>

class CLeafShapeList;
class C3dTriangleMesh;

class C3dLeaf : public C3dTinyObject {
public:
    // Holds one reference to shapeList (may be null: the leaf then has a zero box and no shape).
    C3dLeaf(const C34Matrix& matrix, CLeafShapeList* shapeList, int32_t shapeIndex);
    ~C3dLeaf() override;

    // Zero coordinates and directions.
    bool PointToUV(
        const C3dVector& point, double& u, double& v, C3dVector& du, C3dVector& dv, int32_t side) override;
    bool UVToPoint(double, double, C3dVector&, int32_t) override { return true; }
    bool Intersect(C3dRay& ray) override;
    double CachedHitDistance(const C3dRay& ray) override;
    // The shape mesh's answer for the point in leaf space.
    bool Contains(const C3dVector& point) override;
    virtual void Extra7(int32_t, int32_t, int32_t) { }
    virtual void Extra8(int32_t, int32_t, int32_t, int32_t) { }
    virtual int32_t Extra9() { return 1; }

    CLeafShapeList* ShapeList() const { return m_ShapeList; }
    int32_t ShapeIndex() const { return m_ShapeIndex; }
    // The shape mesh, or null without a list or for an index outside it.
    C3dTriangleMesh* ShapeMesh() const;

private:
    CLeafShapeList* m_ShapeList = nullptr;
    int32_t m_ShapeIndex = 0;
};
