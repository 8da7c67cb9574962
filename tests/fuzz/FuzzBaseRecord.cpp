// Reads the input as an element record: the base part at offset 0 and at the offset the first byte
// names. Every read ends in a result code; a part that reads must write back to a part that reads
// the same name again.
#include "application/scene/elements/3dBase.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class FuzzElement : public C3dBase {
public:
    uint32_t FamilyTag() const override { return kFamObject; }
    uint32_t ClassTag() const override { return FourCharCode("fuzz"); }
    const char* ResTypeName() const override { return "C3dFuzzElem"; }
};

void ReadAt(CMemBlock& block, uint32_t start)
{
    FuzzElement element;
    uint32_t offset = start;
    if (element.ReadRecord(block, offset) != 0) {
        if (offset != start)
            fuzz::Broken();
        return;
    }
    if (offset != start + C3dBase::kRecordSize || std::strlen(element.Name()) > C3dBase::kMaxNameLength) {
        fuzz::Broken();
        return;
    }
    CMemBlock copy(C3dBase::kRecordSize, CMemPool::Objects());
    uint32_t written = 0;
    FuzzElement again;
    uint32_t read = 0;
    if (element.WriteRecord(copy, written) != 0 || again.ReadRecord(copy, read) != 0
        || std::strcmp(element.Name(), again.Name()) != 0) {
        fuzz::Broken();
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzBaseRecord");
    if (!started)
        return 0;
    // An exact-size copy, so any read past the record shows under the sanitizers.
    CMemBlock block(size, CMemPool::Objects());
    if (size > 0 && block.Get() == nullptr)
        return 0;
    if (size > 0)
        std::memcpy(block.Get(), data, size);
    ReadAt(block, 0);
    if (size > 0)
        ReadAt(block, data[0]);
    return 0;
}
