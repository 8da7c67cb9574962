// Reads the input as the element record of a procedural texture. A record that reads is evaluated at
// a few points, painted into a small preview and a grid, and written back to a record that reads to
// the same settings. Every read ends in a result code.
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Navigator.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzTextureRecord");
    if (!started)
        return 0;
    InitNoiseTables();
    // An exact-size copy, so any read past the record shows under the sanitizers.
    CMemBlock block(size, CMemPool::Objects());
    if (size > 0 && block.Get() == nullptr)
        return 0;
    if (size > 0)
        std::memcpy(block.Get(), data, size);
    C3dTexture texture;
    texture.SetDefaults();
    uint32_t offset = 0;
    if (texture.ReadRecord(block, offset) != 0)
        return 0;
    if (offset != texture.RecordSize())
        return fuzz::Broken();
    for (const double p : {0.0, 0.37, -12.5, 1e6})
        C3dTexture::SData::EvaluateAt(p, 0.5 * p, -p, texture.Data());
    for (int32_t which = 1; which <= 3; ++which)
        texture.EvaluateComponentAt(0.1, 0.2, 0.3, which);
    CMemBlock pixels(8 * 8 * 4, CMemPool::Objects());
    CNavigator image(&pixels, 4, 8);
    texture.DrawPreview(image, 3, 4, 3, 2);
    texture.DrawChannelPreviewRow(image, image, image, 2, 1);
    CMemBlock cells(4 * 4 * 2, CMemPool::Objects());
    CNavigator grid(&cells, 2, 4);
    texture.BlendTextureIntoGrid(grid);

    CMemBlock copy(texture.RecordSize(), CMemPool::Objects());
    uint32_t written = 0;
    C3dTexture again;
    again.SetDefaults();
    uint32_t read = 0;
    if (texture.WriteRecord(copy, written) != 0 || again.ReadRecord(copy, read) != 0)
        return fuzz::Broken();
    return 0;
}
