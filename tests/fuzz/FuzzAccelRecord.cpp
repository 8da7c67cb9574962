// Reads the input as a velocity curve record, both as a preset resource (a longer block accepted)
// and as a stored timeline's curve table (exact length). Every read ends in a result code without
// reading past the block; a record that reads writes back to one that reads the same points, head
// and bytes.
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/AccelRecord.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool SamePoints(const z3dCAccelEngine& a, const z3dCAccelEngine& b)
{
    if (a.PointCount() != b.PointCount())
        return false;
    for (uint32_t i = 0; i < a.PointCount(); ++i) {
        const z3dCAccelEngine::STimeMap& p = a.Point(i);
        const z3dCAccelEngine::STimeMap& q = b.Point(i);
        if (std::memcmp(&p.time, &q.time, 4) != 0 || std::memcmp(&p.value, &q.value, 4) != 0
            || p.kind != q.kind)
            return false;
    }
    return true;
}

void ReadAndWriteBack(const uint8_t* bytes, size_t size, bool exact)
{
    z3dCAccelEngine curve;
    CAccelRecord::SHead head;
    if (CAccelRecord::Get(bytes, size, exact, curve, head) != 0)
        return;
    CAccelRecord::IsUsableCurve(curve);
    const uint64_t length = CAccelRecord::Size(curve.PointCount());
    if (length > size) {
        fuzz::Broken();
        return;
    }
    std::vector<uint8_t> written(length);
    CAccelRecord::Put(written.data(), &curve, head);
    z3dCAccelEngine again;
    CAccelRecord::SHead headAgain;
    if (CAccelRecord::Get(written.data(), written.size(), true, again, headAgain) != 0
        || !SamePoints(curve, again) || headAgain.flags != head.flags || headAgain.index != head.index) {
        fuzz::Broken();
        return;
    }
    std::vector<uint8_t> rewritten(length);
    CAccelRecord::Put(rewritten.data(), &again, headAgain);
    if (rewritten != written) {
        fuzz::Broken();
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzAccelRecord");
    if (!started)
        return 0;
    // An exact-size copy, so any read past the record shows under the sanitizers.
    const fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.Get());
    ReadAndWriteBack(bytes, size, false);
    ReadAndWriteBack(bytes, size, true);
    return 0;
}
