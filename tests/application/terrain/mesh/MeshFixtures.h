// Shared helpers of the triangle-mesh tests: rays on worker 0, meshes of a few faces and a
// closed unit cube.
#pragma once

#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

inline bool NearVector(const C3dVector& a, const C3dVector& b, double tolerance = 1e-9)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance;
}

inline std::unique_ptr<C3dRay> MakeRay(CRenderWorker& worker, const C3dVector& origin,
    const C3dVector& direction, double near = 0, double far = 1000)
{
    const pool_failures::CSetUpScope setUp;
    return std::make_unique<C3dRay>(
        worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, near, far, -1);
}

// The unit cube [0, 1]^3 from twelve faces with outward normals.
inline void AddUnitCube(C3dTriangleMesh& mesh, const C3dVector& at = {0, 0, 0})
{
    const pool_failures::CSetUpScope setUp;
    const auto p = [&at](double x, double y, double z) { return C3dVector {at.x + x, at.y + y, at.z + z}; };
    const C3dVector c[8]
        = {p(0, 0, 0), p(1, 0, 0), p(1, 1, 0), p(0, 1, 0), p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)};
    const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (const auto& f : q) {
        ASSERT_EQ(mesh.AddTriangle(c[f[0]], c[f[1]], c[f[2]]), 0);
        ASSERT_EQ(mesh.AddTriangle(c[f[0]], c[f[2]], c[f[3]]), 0);
    }
}

// Bounds and the face grid, as a finished import has them.
inline void Finish(C3dTriangleMesh& mesh)
{
    const pool_failures::CSetUpScope setUp;
    ASSERT_EQ(mesh.ComputeFaceNormals(), 0);
    mesh.ComputeBounds();
    ASSERT_EQ(mesh.PrepareRayTests(), 0);
}
