// Reads the input as the record of a triangle mesh (base and object parts, then the mesh part); a
// record that reads is written back, its face grid is built and a few rays, crossings, surface
// queries and smoothing run over it. Every step must end in a result code and stay in its tables.
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzMeshRecord") != nullptr;
    if (!ready || size > 0x100000)
        return 0;
    fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    C3dTriangleMesh mesh;
    uint32_t offset = 0;
    const int32_t code = mesh.ReadRecord(block, offset);
    mesh.DeleteLink();
    if (code != 0)
        return 0;
    CMemBlock out(mesh.RecordSize(), CMemPool::Objects());
    uint32_t written = 0;
    static_cast<void>(mesh.WriteRecord(out, written));
    // Faces spread over a broken box may each fill the whole grid; keep the walk small.
    if (mesh.Faces().count > 2000)
        return 0;
    static_cast<void>(mesh.PrepareRayTests());
    CRenderWorker worker;
    const C3dBox& box = mesh.Box();
    const C3dVector centre = box.Centre();
    for (const C3dVector& d :
        {C3dVector {0, -1, 0}, C3dVector {0.6, 0.0, 0.8}, C3dVector {-0.48, 0.6, 0.64}}) {
        const C3dVector origin = C3dVector::Add(centre, d.MulScalar(-10));
        C3dRay ray(worker, origin, d, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
        mesh.Intersect(ray);
        CHitTable hits(CDynParms(0, 16));
        mesh.AllCrossings(ray, hits, true);
    }
    C3dVector normal;
    C3dVector point = centre;
    mesh.SurfaceNormal(normal, point);
    static_cast<void>(mesh.SmoothNormals(nullptr));
    mesh.SetSmooth(1);
    C3dRay again(worker, {centre.x, centre.y + 10, centre.z}, {0, -1, 0}, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
    mesh.Intersect(again);
    return 0;
}
