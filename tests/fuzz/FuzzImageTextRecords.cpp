// Reads the input as the image element record "imel" and the text element record "txel" through
// their storage procedures. A record that reads has its names taken within their fields, a 16-bit
// string converted no further than its field, and writing it back gives the input again.
#include "framework/elements/ElementRecord.h"
#include "framework/elements/ImElRecord.h"
#include "framework/elements/TxElRecord.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SReader {
    CSpoolMem::StorageProc storage;
    // Name fields: offset and width.
    std::vector<std::pair<uint32_t, uint32_t>> names;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzImageTextRecords");
    if (!started || size > (1u << 16))
        return 0;
    const SReader readers[] = {
        {&CImElRecord::StorageP, {{CImElRecord::kImageName, 32}, {CImElRecord::kIxImageName, 32}}},
        {&CTxElRecord::StorageP, {{CTxElRecord::kTextName, 32}, {CTxElRecord::kStyleName, 32}}},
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
        for (const auto& [at, width] : reader.names)
            if (CElementRecord::Text(read.data(), at, width - 1).size() > width - 1)
                std::abort();
        // Nothing outside the numbers and the string's own field changes.
        if (reader.storage == &CTxElRecord::StorageP
            && std::memcmp(read.data() + CTxElRecord::kTextName, data + CTxElRecord::kTextName, 32) != 0)
            std::abort();
        if (!reader.storage(&block, CSpoolMem::kStWritePre, nullptr)
            || std::memcmp(block.Get(), data, size) != 0
            || !reader.storage(&block, CSpoolMem::kStReadPost, nullptr)
            || std::string(block.Get(), size) != read)
            std::abort();
    }
    return 0;
}
