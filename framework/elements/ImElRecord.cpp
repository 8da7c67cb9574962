/*
 * Swaps the byte order of an image element record's numbers as its block is read or written, and
 * turns away blocks that do not match.
 */
#include "framework/elements/ImElRecord.h"

#include "framework/elements/ElementRecord.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

void CImElRecord::Flip(char* record)
{
    for (const uint32_t at : {uint32_t(kImageNumber), uint32_t(kIxImageNumber), uint32_t(kIndex),
             uint32_t(kReservedNumber), uint32_t(kFlags)})
        CElementRecord::FlipWord(record, at);
    // Steps from kLogicalOrigin to kOpacity, offsets 136 to 200: 17 consecutive 4-byte words.
    for (uint32_t at = kLogicalOrigin; at <= kOpacity; at += 4)
        CElementRecord::FlipWord(record, at);
}

bool CImElRecord::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (!block)
            return false;
        if (block->CMemBlock::Size() != kSize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        // Runs before and again after a write, so the second swap gives the caller native numbers
        // back.
        Flip(block->Get());
        if (std::memcmp(block->Get(), kType, 4) != 0 || std::memcmp(block->Get() + 4, kVersion, 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}
