#include "framework/spool/ResTableHeader.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>
#include <cstring>

bool TrimResTableHeader(CSpoolMem* table, void* record, uint32_t entrySize, uint32_t minCapacity)
{
    auto* header = static_cast<CMemBlock*>(record);
    if (!header || header->Size() < 16 || !table->SpoolF())
        return true;
    uint32_t words[4];
    for (int i = 0; i < 4; ++i) {
        std::memcpy(&words[i], header->Get() + 4 * i, 4);
        words[i] = PelixByteFlip_(words[i]);
    }
    if (words[0] != entrySize || words[3] > words[1])
        return true;
    const uint32_t held = table->SpoolF()->EntrySize(table->SpoolFRef().DataR()) / entrySize;
    if (words[3] > held) {
        table->SetSmResult(kErrDamaged);
        return false;
    }
    const uint32_t bound = std::max({words[3], held, minCapacity});
    if (words[1] > bound) {
        const uint32_t capacity = PelixByteFlip_(bound);
        std::memcpy(header->Get() + 4, &capacity, 4);
    }
    return true;
}
