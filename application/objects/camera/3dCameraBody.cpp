#include "application/objects/camera/3dCamera.h"

#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"

namespace {

CGeometryTables* shared = nullptr;

constexpr SVertex kVertices[C3dCamera::kShapeVertices] = {
    {C3dCamera::kBoxMin, C3dCamera::kBoxMax, C3dCamera::kBoxMax},
    {C3dCamera::kBoxMax, C3dCamera::kBoxMax, C3dCamera::kBoxMax},
    {C3dCamera::kBoxMax, C3dCamera::kBoxMin, C3dCamera::kBoxMax},
    {C3dCamera::kBoxMin, C3dCamera::kBoxMin, C3dCamera::kBoxMax},
    {0, 0, C3dCamera::kBoxMin},
    {0, 0, 0},
    {0, 0, 2 * C3dCamera::kBoxMax},
};
constexpr SEdge kEdges[C3dCamera::kShapeEdges]
    = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};

} // namespace

int32_t C3dCamera::CreateSharedWireframe()
{
    if (shared)
        return kErrNone;
    auto* shape = new CGeometryTables(CApplCore::appl_->SpoolEnv());
    if (!shape)
        return kErrMemory;
    if (!shape->IsValid()) {
        delete shape;
        return kErrMemory;
    }
    shared = shape;
    return kErrNone;
}

int32_t C3dCamera::FreeSharedWireframe()
{
    delete shared;
    shared = nullptr;
    return kErrNone;
}

int32_t C3dCamera::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    if (!shared)
        return kErrNone;
    CSpoolDynTable<SVertex>& vertices = shared->Vertices();
    CSpoolDynTable<SEdge>& edges = shared->Edges();
    if (!vertices.Hold())
        return PelixError_(vertices.SmResult());
    if (!edges.Hold()) {
        static_cast<void>(vertices.Release());
        return PelixError_(edges.SmResult());
    }
    vertices.DeleteAll();
    edges.DeleteAll();
    bool grown = true;
    for (const SVertex& v : kVertices)
        grown = grown && vertices.Append(&v);
    for (const SEdge& e : kEdges)
        grown = grown && edges.Append(&e);
    if (!grown) {
        vertices.DeleteAll();
        edges.DeleteAll();
    }
    static_cast<void>(vertices.Release(true));
    static_cast<void>(edges.Release(true));
    return grown ? kErrNone : kErrMemory;
}

CGeometryTables* C3dCamera::SharedWireframe()
{
    return shared;
}
