// Reads the input as the element record of a sky (base part, then a sky part of any version in either
// byte order). A record that reads is written back and read again, and its channels evaluated. Every
// step must end in a result code.
#include "application/render/sky/3dSky.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzSkyRecord") != nullptr;
    if (!ready || size > 0x100000)
        return 0;
    C3dSky sky;
    sky.SetDefaults();
    fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    uint32_t offset = 0;
    if (sky.ReadRecord(block, offset) != 0)
        return 0;
    sky.DeleteLink();
    CMemBlock out(sky.RecordSize(), CMemPool::Objects());
    uint32_t written = 0;
    if (sky.WriteRecord(out, written) != 0)
        return 0;
    C3dSky back;
    back.SetDefaults();
    offset = 0;
    static_cast<void>(back.ReadRecord(out, offset));
    static_cast<void>(back.CreateTimeline(C3dSky::Sky_eWindDir));
    static_cast<void>(back.CreateTimeline(C3dSky::Sky_eWindSpeed));
    bool changed = false;
    static_cast<void>(back.EvaluateAt(0.02, changed, -1));
    return 0;
}
