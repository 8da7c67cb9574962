/*
 * Reads element records and element sets from a resource environment and turns their big-endian
 * numbers into native ones. ReadResource subscribes to the resource with a storage procedure,
 * which checks size, type and version and flips the numbers in place once the block has been read.
 * The converted bytes are then copied out, and Text, Word and Float pick single fields from that
 * copy. Word and Float do no conversion themselves, so they expect bytes that have already been
 * through a storage procedure.
 */
#include "framework/elements/ElementRecord.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

constexpr int32_t kRecordPriority = 0x3FFFFFFF;

void FlipAt(char* data, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, data + at, 4);
    v = PelixByteFlip_(v);
    std::memcpy(data + at, &v, 4);
}

bool Tagged(const char* data, const char* type)
{
    return std::memcmp(data, type, 4) == 0 && std::memcmp(data + 4, CElementRecord::kVersion, 4) == 0;
}

} // namespace

void CElementRecord::Flip(char* record)
{
    // Five words, at 120 to 136: the four user values and the set number.
    for (uint32_t at = kUser; at <= kSetNumber; at += 4)
        FlipAt(record, at);
    for (const uint32_t at : {uint32_t(kLinkNumber), uint32_t(kLinkIndex), uint32_t(kSymbolsNumber), 312u,
             uint32_t(kPositionerNumber)})
        FlipAt(record, at);
    // Eighteen words, at 384 to 452. The four states at 456 are skipped between this loop and the
    // next, because they are single bytes and a flip would swap them with each other.
    for (uint32_t at = kLocation; at <= kRelativePriority; at += 4)
        FlipAt(record, at);
    for (uint32_t at = kWanted; at <= kFlags; at += 4)
        FlipAt(record, at);
}

bool CElementRecord::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return KindStorageP(block, message, arg, kType, kSize, &Flip);
}

bool CElementRecord::KindStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg,
    const char* type, uint32_t size, void (*flip)(char*))
{
    switch (message) {
    case CSpoolMem::kStReadPost:
        if (!block)
            return false;
        // The size is compared first, so Tagged reads its eight bytes only from a block of the
        // expected size.
        if (block->CMemBlock::Size() != size || !Tagged(block->Get(), type)) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        flip(block->Get());
        return true;
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (!block || block->CMemBlock::Size() != size)
            return false;
        // Runs before the write to give the file its big-endian form and again after it, so that
        // the block in memory is back in native order.
        flip(block->Get());
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

std::string CElementRecord::Text(const char* record, uint32_t at, uint32_t width)
{
    return std::string(record + at, strnlen(record + at, width));
}

int32_t CElementRecord::Word(const char* record, uint32_t at)
{
    int32_t v = 0;
    std::memcpy(&v, record + at, 4);
    return v;
}

float CElementRecord::Float(const char* record, uint32_t at)
{
    float v = 0;
    std::memcpy(&v, record + at, 4);
    return v;
}

void CElementRecord::FlipWord(char* record, uint32_t at)
{
    FlipAt(record, at);
}

// The caller passes count in native order, since the stored count changes its byte order here and
// cannot serve as the loop's limit.
void CElSetRecord::Flip(char* set, uint32_t count)
{
    FlipAt(set, kCount);
    for (uint32_t i = 0; i < count; ++i) {
        char* entry = set + kHeaderSize + size_t(i) * kEntrySize;
        for (const uint32_t at :
            {uint32_t(kNumber), uint32_t(kPriority), uint32_t(kUser), uint32_t(kEntryFlags)})
            FlipAt(entry, at);
    }
}

bool CElSetRecord::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost: {
        if (!block)
            return false;
        const uint64_t size = block->CMemBlock::Size();
        if (size < kHeaderSize || !Tagged(block->Get(), kType)) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        // The block is still big-endian, so the count is converted in a local. A block of 236
        // bytes has room for (236 - 76) / 80 = 2 entries and must state 2; one of 240 bytes also
        // has room for 2 but fails the exact size test.
        uint32_t stored = 0;
        std::memcpy(&stored, block->Get() + kCount, 4);
        const uint32_t count = PelixByteFlip_(stored);
        // The count is checked against the room in 64 bits, so that a crafted count cannot wrap
        // the size test.
        if (uint64_t(count) != Room(size) || size != kHeaderSize + uint64_t(count) * kEntrySize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        Flip(block->Get(), count);
        return true;
    }
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        return false;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

int32_t CElementRecord::ReadResource(CResourceEnv& env, const CResRef& ref, uint32_t size,
    CSpoolMem::StorageProc storage, std::vector<char>& bytes, SOwnRef& own)
{
    uint32_t stored = 0;
    if (!env.ResEntryDataSize(ref, stored))
        return PelixError_(env.ResResult());
    if (size != 0 && stored != size)
        return kErrInvalidFormat;
    CResEntry entry;
    // When no entry is found, own keeps what the caller put there.
    if (env.GetResEntry(ref, entry)) {
        own.number = entry.Identity();
        own.name.assign(entry.Name(), strnlen(entry.Name(), CResRef::kNameSize));
    }
    CSubscriber record(CSuCreation(&env, stored));
    const CSuParms parms(true, ref, CSmRef(), storage, CSpoolSys::SSCFProc, kRecordPriority);
    if (!record.Subscribe(parms))
        return PelixError_(env.ResResult());
    int32_t r = kErrNone;
    {
        // The bytes are copied while the hold lasts, and the braces end it before Unsubscribe.
        const CHolder hold(&record);
        if (hold.IsHeld())
            bytes.assign(record.Get(), record.Get() + stored);
        else
            r = PelixError_(record.SmResult() != kErrNone ? record.SmResult() : kErrInvalidFormat);
    }
    record.Unsubscribe();
    return r;
}
