/*
 * Reads a stored image list once, loads the images of one platform block into a table and answers
 * lookups from that table. The constructors all go through Open_, which subscribes to the stored
 * list, lets Setup check it and fill the table through LoadEntry, and then drops the list. Each
 * table entry records how its image was obtained, and Destruct relies on that record to release it
 * the matching way. The table has a place for every stored entry, so index_ can address the
 * selected block by offset.
 */
#include "framework/imaging/IxImage.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SdtCreation.h"
#include "framework/spool/SdtParms.h"
#include "framework/spool/SharedResource.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

using CImRfTable = CSpoolDynTable<CImRfEntry>;

uint32_t StoredEntries(uint32_t size)
{
    // A size below the header gives 0 instead of wrapping; 104 bytes give (104 - 24) / 40 = 2
    // entries.
    return size >= CIxImage::kHeaderSize ? (size - CIxImage::kHeaderSize) / CIxImage::kEntrySize : 0;
}

// Copies first, so p needs no alignment; the stored bytes 00 00 01 2C give 300.
uint32_t ReadBE32(const char* p)
{
    uint32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return PelixByteFlip_(value);
}

// Loads the image that one stored entry names, as the entry's flags ask.
int32_t LoadEntry(CResourceEnv& env, const char* stored, CImRfEntry& entry)
{
    entry = CImRfEntry();
    // An entry without the present flag succeeds and stays empty, so a gap in the list keeps its
    // position.
    const uint32_t flags = ReadBE32(stored + CIxImage::kFlagsOffset);
    if (!(flags & CIxImage::kPresent))
        return kErrNone;
    CImResRef ref(int32_t(ReadBE32(stored)), true);
    if (flags & CIxImage::kByName) {
        // The field comes from the file: a name without its NUL inside the field is damaged.
        const char* field = stored + CIxImage::kNameOffset;
        // Zero-filled, so the copy of length bytes, which leaves out the NUL, is still terminated.
        char name[CResRef::kNameSize] = {};
        const size_t length = strnlen(field, CResRef::kNameSize);
        if (length == CResRef::kNameSize)
            return kErrInvalidFormat;
        std::memcpy(name, field, length);
        ref = CImResRef(name, true);
    }
    const CImCreation creation(&env, 0, 0);
    const CImParms parms(true, ref, CSmRef(CSmRef::kNoEntry, CSmRef::kNoEntry), CImage::StorageP,
        CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    CImage* image = nullptr;
    int32_t code = kErrNone;
    // Shared is tested first and wins when both flags are set: flags 13 (1 + 4 + 8) load a shared
    // image. The two numbers given to CImRfEntry are the shared and local marks that Image()
    // reports.
    if (flags & CIxImage::kShared) {
        code = LoadSharedImage(image, creation, parms);
        entry = CImRfEntry(image, 1, 0);
    } else if (flags & CIxImage::kPrivate) {
        code = CreateImageResource(image, creation, parms);
        entry = CImRfEntry(image, 0, 1);
    } else {
        code = CreateImage(image, creation, parms);
        entry = CImRfEntry(image, 0, 0);
    }
    // Emptied on failure, so that Destruct finds nothing to release for this entry.
    if (code != kErrNone)
        entry = CImRfEntry();
    return code;
}

} // namespace

CIxImage::CIxImage(CResourceEnv& env, int32_t identity, uint32_t index)
{
    Open_(env, identity, nullptr, false, index);
}

CIxImage::CIxImage(CResourceEnv& env, const char* name, uint32_t index)
{
    Open_(env, 0, name, true, index);
}

CIxImage::CIxImage(CResourceEnv& env, int32_t identity, const char* name, uint32_t index)
{
    Open_(env, identity, name, false, index);
}

void CIxImage::Open_(CResourceEnv& env, int32_t identity, const char* name, bool byName, uint32_t index)
{
    CSubscriber* stored = nullptr;
    m_result = SetupSharedList(stored, env, kCIxImageResType, identity, name, byName, StorageP);
    if (m_result == kErrNone)
        m_result = Setup(env, stored);
    // The index is checked only after Setup, since index_ needs the table and the platform count.
    // An index outside the list makes the open fail with kErrNotFound, and the images already
    // loaded stay in the table until destruction.
    if (m_result == kErrNone && index != kNoIndex) {
        if (m_table && index_(index) < m_table->Count())
            m_index = index;
        else
            m_result = kErrNotFound;
    }
    DropSharedResource(stored);
}

CIxImage::~CIxImage()
{
    static_cast<void>(Destruct());
    m_result = kErrStatus;
}

bool CIxImage::IsValid() const
{
    return m_result == kErrNone && m_table && m_table->IsValid();
}

int32_t CIxImage::SetIndex(uint32_t index)
{
    // A refused index leaves the current one as it was.
    if (index != kNoIndex && (!m_table || index_(index) >= m_table->Count()))
        return kErrNotFound;
    m_index = index;
    return kErrNone;
}

CImage* CIxImage::Image(uint32_t index) const
{
    uint8_t shared = 0;
    uint8_t local = 0;
    return Image(index, shared, local);
}

CImage* CIxImage::Image(uint32_t index, uint8_t& shared, uint8_t& local) const
{
    // Cleared before any early return, so a null image always comes with zero flags.
    shared = 0;
    local = 0;
    if (index == kNoIndex || !m_table)
        return nullptr;
    const uint64_t position = index_(index);
    if (position >= m_table->Count())
        return nullptr;
    // The hold covers only the reading of the table entry; the image is a separate object that the
    // entry points to.
    CHolder hold(m_table);
    if (!hold.IsHeld())
        return nullptr;
    const CImRfEntry& entry = m_table->Entries()[position];
    if (entry.Image()) {
        shared = entry.IsShared();
        local = entry.IsLocal();
    }
    return entry.Image();
}

int32_t CIxImage::Setup(CResourceEnv& env, CSubscriber* stored)
{
    if (const int32_t code = Validate(stored); code != kErrNone)
        return code;
    CHolder list(stored);
    if (!list.IsHeld())
        return PelixError_(stored->SmResult());
    const uint32_t count = StoredEntries(stored->Size());
    // Read only as far as the storage reaches.
    if (stored->CMemBlock::Size() < uint64_t(kHeaderSize) + uint64_t(kEntrySize) * count)
        return kErrInvalidFormat;
    // This points into the held list, so the hold must last until the loading loop has ended.
    const char* const data = stored->Get();
    m_platforms = uint8_t(data[kPlatformsOffset]);
    // With m_platforms 1 there are two blocks: 6 entries give 3 per block, while 5 leave a
    // remainder and fail.
    const uint32_t blocks = uint32_t(m_platforms) + 1;
    if (m_platforms && count % blocks != 0)
        return kErrNotEnough;

    CSpoolSys* const spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    const CSdtCreation<CImRfEntry> creation(spool, CDynParms(count, 0));
    const CSdtParms<CImRfEntry> parms(false, CResRef(), CSmRef(CSmRef::kNoEntry, CSmRef::kNoEntry),
        CImRfTable::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    m_table = nullptr;
    if (PoolCreate(m_table, creation, parms) != kErrNone)
        return kErrMemory;
    if (!m_table->IsValid())
        return kErrCreation;

    CHolder table(m_table, true);
    if (!table.IsHeld())
        return PelixError_(m_table->SmResult());
    // Entries outside the selected block stay empty.
    const CImRfEntry empty;
    // Only the shortfall is appended. The loop below writes by position, so all count entries must
    // exist before it starts.
    if (count > m_table->Count() && !m_table->Append(&empty, count - m_table->Count()))
        return PelixError_(m_table->SmResult());
    // An exclusive end: a list without entries loads nothing.
    const uint32_t start = BlockStart_();
    // With m_platforms 1 and 6 entries, positions 3 to 5 are loaded. BlockStart_ divides the
    // table's count, so it gives the right start only once the table is full.
    const uint32_t end = start + count / blocks;
    for (uint32_t position = start; position < end; ++position) {
        CImRfEntry entry;
        const int32_t code = LoadEntry(env, data + kHeaderSize + uint64_t(kEntrySize) * position, entry);
        // Stored before the code is checked. When a later entry fails, the images loaded so far
        // are in the table, where Destruct can find them.
        m_table->Entries()[position] = entry;
        if (code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t CIxImage::Destruct()
{
    if (!m_table)
        return kErrNone;
    if (m_table->IsValid()) {
        CHolder hold(m_table, true);
        if (!hold.IsHeld())
            return PelixError_(m_table->SmResult());
        // The same range that Setup loaded; entries outside it were left empty and need no visit.
        const uint32_t start = BlockStart_();
        const uint32_t end = start + entries_();
        for (uint32_t position = start; position < end; ++position) {
            CImRfEntry& entry = m_table->Entries()[position];
            const CImRfEntry taken = entry;
            // Cleared first, so that no image is given back or deleted twice.
            entry = CImRfEntry();
            if (!taken.Image())
                continue;
            // Mirrors LoadEntry: a shared image gives back one use, while a private copy or own
            // image is deleted.
            if (taken.IsShared()) {
                CSubscriber* shared = taken.Image();
                DropSharedResource(shared);
            } else {
                delete taken.Image();
            }
        }
    }
    delete m_table;
    m_table = nullptr;
    return kErrNone;
}

int32_t CIxImage::Validate(const CSubscriber* stored)
{
    if (!stored)
        return kErrParam;
    const uint32_t size = stored->Size();
    // Accepts 24, 64, 104 bytes and so on; a header alone is a valid list with no entries.
    if (size < kHeaderSize || (size - kHeaderSize) % kEntrySize != 0)
        return kErrInvalidFormat;
    return kErrNone;
}

uint32_t CIxImage::entries_() const
{
    // Counts table entries, not stored ones, so the result is final only after Setup has filled
    // the table.
    return m_table ? m_table->Count() / (uint32_t(m_platforms) + 1) : 0;
}

uint64_t CIxImage::index_(uint32_t index) const
{
    // In 64 bits, so that an index near 2^32 cannot wrap into the list.
    return m_platforms && m_table ? uint64_t(index) + entries_() : index;
}

bool CIxImage::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    // An image list is never written back.
    return ReadOnlyListStorage(block, message, arg, "ixim", kHeaderSize);
}
