/*
 * Converts a text element record in place between its stored and in-memory forms and checks it on
 * its way through the spool. StorageP runs the same conversion after reading, before writing and
 * after writing, so the second pass after a write undoes the first.
 */
#include "framework/elements/TxElRecord.h"

#include "framework/elements/ElementRecord.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"

#include <cstring>

void CTxElRecord::Flip(char* record)
{
    if (uint8_t(record[kEncoding]) == CIntlSupport::kWide16Bit) {
        // A string without its zero character inside the field is converted to the field's end
        // and no further.
        for (uint32_t at = kString; at + 2 <= kString + kStringBytes; at += 2) {
            uint16_t c = 0;
            std::memcpy(&c, record + at, 2);
            if (c == 0)
                break;
            c = ByteFlip_(c);
            std::memcpy(record + at, &c, 2);
        }
    }
    for (const uint32_t at : {uint32_t(kMinLength), uint32_t(kTextNumber), uint32_t(kTextIndex),
             uint32_t(kStyleNumber), uint32_t(kReservedNumber)})
        CElementRecord::FlipWord(record, at);
    // Sixteen words in a row, from offset 204 to offset 264; the last one ends at 268, which is
    // kSize.
    for (uint32_t at = kLogicalOrigin; at <= kSwitches; at += 4)
        CElementRecord::FlipWord(record, at);
}

bool CTxElRecord::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (!block)
            return false;
        // Checked before Flip, which touches bytes up to the record's last one and has no size to
        // go by.
        if (block->CMemBlock::Size() != kSize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        Flip(block->Get());
        // Flip leaves these eight bytes alone, so they compare equal in either form.
        if (std::memcmp(block->Get(), kType, 4) != 0 || std::memcmp(block->Get() + 4, kVersion, 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        block->SetSmResult(kErrNone);
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}
