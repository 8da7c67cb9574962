// Reads the input as a stored tree body, in both byte orders; a body that reads is written back and
// a few rays walk its cell grid. Every step must end in a result code and stay in its tables.
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/TreeRayWalk.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

namespace {

// Tests nothing: the walk itself is what runs.
class CNoParts : public CTreePartProbe {
public:
    bool MissedRay(uint32_t, const C3dRay&) const override { return false; }
    void SetMissedRay(uint32_t, const C3dRay&) override { }
    bool CachedRay(uint32_t, const C3dRay&) const override { return false; }
    double CachedHitDistance(uint32_t, const C3dRay&) const override { return 0; }
    bool Intersect(uint32_t, C3dRay&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzTreeData") != nullptr;
    if (!ready || size > 0x100000)
        return 0;
    fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    for (const bool swap : {false, true}) {
        auto* body = new C3dTreeData;
        if (!body)
            return 0;
        uint32_t cursor = 0;
        if (body->Read(block, cursor, swap) == 0) {
            CMemBlock out(body->RecordSize(), CMemPool::Objects());
            uint32_t written = 0;
            static_cast<void>(body->Write(out, written));
            CRenderWorker worker;
            CNoParts probe;
            const C3dBox box = body->Bounds();
            for (const C3dVector& d : {C3dVector {0, -1, 0}, C3dVector {0.6, 0.0, 0.8}}) {
                const C3dVector origin = C3dVector::Add(box.Centre(), d.MulScalar(-10));
                C3dRay ray(worker, origin, d, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
                ray.m_eNearest = 100;
                STreeWalkHit hit;
                WalkTreeCells(body->Grid(), body->Parts().Entries(), body->m_BoundsMin, body->m_BoundsMax,
                    ray, probe, hit);
            }
        }
        body->AddRef();
        body->Release();
    }
    return 0;
}
