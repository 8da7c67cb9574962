// Reads the input as each of the interface records: the canvas parts 'canv', 'imca' and 'hoca', the
// element record 'elem' and the element set 'eset', through their storage procedures. A record that
// reads has its texts taken within their fields; one that reads and writes back reads the same.
#include "framework/elements/ElementRecord.h"
#include "framework/elements/HoCanvas.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct SReader {
    CSpoolMem::StorageProc storage;
    bool writes;
    // Text fields: offset and width.
    std::vector<std::pair<uint32_t, uint32_t>> texts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzInterfaceRecords");
    if (!started || size > (1u << 20))
        return 0;
    const SReader readers[] = {
        {&CCanvas::CanvStorageP, true, {}},
        {&CImCanvas::ImcaStorageP, true, {{28, 32}}},
        {&CHoCanvas::HocaStorageP, true, {{28, 32}, {68, 32}, {104, 64}, {168, 64}}},
        {&CElementRecord::StorageP, true,
            {{24, 32}, {56, 32}, {88, 32}, {140, 32}, {172, 64}, {240, 32}, {280, 32}, {352, 32}}},
        {&CElSetRecord::StorageP, false, {}},
    };
    CSpoolEnv* spool = CApplCore::appl_->SpoolEnv();
    for (const SReader& reader : readers) {
        CSubscriber block(CSuCreation(spool, uint32_t(size)), CSuParms());
        const CHolder hold(&block, true);
        if (!block.IsValid() || (size > 0 && !hold.IsHeld()))
            continue;
        if (size > 0)
            std::memcpy(block.Get(), data, size);
        if (!reader.storage(&block, CSpoolMem::kStReadPost, nullptr))
            continue;
        const std::string read(block.Get(), size);
        for (const auto& [at, width] : reader.texts)
            if (CElementRecord::Text(read.data(), at, width).size() > width)
                std::abort();
        if (reader.storage == &CElSetRecord::StorageP) {
            uint32_t count = 0;
            std::memcpy(&count, read.data() + CElSetRecord::kCount, 4);
            if (CElSetRecord::kHeaderSize + uint64_t(count) * CElSetRecord::kEntrySize != size)
                std::abort();
        }
        if (!reader.writes)
            continue;
        if (!reader.storage(&block, CSpoolMem::kStWritePre, nullptr)
            || std::memcmp(block.Get(), data, size) != 0
            || !reader.storage(&block, CSpoolMem::kStReadPost, nullptr)
            || std::string(block.Get(), size) != read)
            std::abort();
    }
    return 0;
}
