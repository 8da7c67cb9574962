// Reads the input as a gradient's element record in either byte order. Every read ends in a result
// code without reading past the block; a record that reads writes back to one that reads the same
// stops and flags again.
#include "application/materials/gradient/3dGradient.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

template<typename Entry> bool SameStops(const CDynTable<Entry>& a, const CDynTable<Entry>& b)
{
    if (a.Count() != b.Count())
        return false;
    return a.Count() == 0 || std::memcmp(a.Entries(), b.Entries(), sizeof(Entry) * a.Count()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzGradientRecord");
    if (!started)
        return 0;
    // An exact-size copy, so any read past the record shows under the sanitizers.
    CMemBlock block(size, CMemPool::Objects());
    if (size > 0 && block.Get() == nullptr)
        return 0;
    if (size > 0)
        std::memcpy(block.Get(), data, size);
    C3dGradient gradient;
    uint32_t offset = 0;
    if (gradient.ReadRecord(block, offset) != 0)
        return 0;
    if (offset > size)
        return fuzz::Broken();
    CMemBlock copy(gradient.RecordSize(), CMemPool::Objects());
    uint32_t written = 0;
    C3dGradient again;
    uint32_t read = 0;
    if (gradient.WriteRecord(copy, written) != 0 || again.ReadRecord(copy, read) != 0
        || !SameStops(gradient.ColorStops(), again.ColorStops())
        || !SameStops(gradient.AlphaStops(), again.AlphaStops())
        || gradient.ColorFlags() != again.ColorFlags() || gradient.AlphaFlags() != again.AlphaFlags())
        return fuzz::Broken();
    return 0;
}
