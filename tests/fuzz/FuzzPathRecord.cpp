// Reads the input as the record of a path object (base part, then the path part with its vertices);
// a record that reads is written back, and its curve is queried at a few parameters. Every step must
// end in a result code.
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzPathRecord") != nullptr;
    if (!ready || size > 0x100000)
        return 0;
    fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    C3dPath path;
    uint32_t offset = 0;
    if (path.ReadRecord(block, offset) != 0)
        return 0;
    CMemBlock out(path.RecordSize(), CMemPool::Objects());
    uint32_t written = 0;
    static_cast<void>(path.WriteRecord(out, written));
    if (path.VertexCount() >= 2) {
        C3dLocation at;
        C3dQuaternion frame;
        for (float p : {-1.0f, 0.0f, 0.5f, 1.75f, 1e9f}) {
            static_cast<void>(path.PositionAt(p, at, nullptr));
            static_cast<void>(path.OrientationAt(p, frame, true));
        }
    }
    path.Curve().RefreshBounds();
    return 0;
}
