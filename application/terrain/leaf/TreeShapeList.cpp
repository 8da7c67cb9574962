/*
 * Keeps a list of owned curve entries and converts it to and from a flat preset file. The file
 * holds an 8-byte header, then one 88-byte record per entry with six doubles and a 40-byte name.
 * Only the coordinates that vary are stored, so writing drops the rest and reading restores them
 * as zero. The reader appends straight into the caller's list, which keeps what was read before a
 * failure.
 */
#include "application/terrain/leaf/TreeShapeList.h"

#include "application/scene/storage/StoredNumbers.h"
#include "application/terrain/leaf/PresetPath.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kHeaderSize = 8;

} // namespace

CTreeShapeList::~CTreeShapeList()
{
    for (STreeShapeEntry* entry : m_Entries)
        delete entry;
}

bool CTreeShapeList::Append(STreeShapeEntry* entry)
{
    try {
        m_Entries.push_back(entry);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int32_t CTreeShapeList::WriteFile(const char* fileName) const
{
    CFileSp spec;
    if (const int32_t code = ResolvePresetPath(fileName, spec); code != kErrNone)
        return code;
    const uint32_t n = Count();
    const uint32_t size = kHeaderSize + kEntrySize * n;
    CMemBlock block(size, CMemPool::Data());
    if (!block.IsValid())
        return kErrMemory;
    char* at = block.Get();
    std::memset(at, 0, size);
    // This word doubles as the byte-order mark that the reader tests.
    Put32(at, 1);
    Put32(at + 4, n);
    for (uint32_t i = 0; i < n; ++i) {
        char* entry = at + kHeaderSize + kEntrySize * i;
        const C3dVector* p = m_Entries[i]->m_Points;
        const double values[] = {p[0].y, p[3].y, p[1].x, p[1].y, p[2].x, p[2].y};
        for (uint32_t k = 0; k < 6; ++k)
            PutD(entry + 8 * k, values[k]);
        // Copies at most 39 characters; the zeros from memset end the name.
        std::memcpy(
            entry + 48, m_Entries[i]->m_Name, strnlen(m_Entries[i]->m_Name, STreeShapeEntry::kNameSize - 1));
    }
    return WritePresetFile(spec, "tshp", block, size);
}

int32_t ReadTreeShapeListFile(const char* fileName, CTreeShapeList& list)
{
    CMemBlock block(0, CMemPool::Data());
    if (const int32_t code = ReadPresetFile(fileName, block); code != kErrNone)
        return code;
    const auto size = uint32_t(block.Size());
    if (size < kHeaderSize)
        return kErrDamaged;
    const char* at = block.Get();
    // A file in the other byte order yields 0x01000000 here; any value but 1 turns swapping on.
    const bool swap = Get32(at, false) != 1;
    const uint32_t n = Get32(at + 4, swap);
    // Dividing avoids overflow from a huge n: 184 bytes leave 176, room for 2 entries.
    if (n > (size - kHeaderSize) / CTreeShapeList::kEntrySize)
        return kErrDamaged;
    for (uint32_t i = 0; i < n; ++i) {
        const char* entry = at + kHeaderSize + CTreeShapeList::kEntrySize * i;
        STreeShapeEntry* made = nullptr;
        if (PoolCreate(made) != kErrNone)
            return kErrMemory;
        double v[6];
        for (uint32_t k = 0; k < 6; ++k)
            v[k] = GetD(entry + 8 * k, swap);
        made->m_Points[0] = {0, v[0], 0};
        made->m_Points[1] = {v[2], v[3], 0};
        made->m_Points[2] = {v[4], v[5], 0};
        made->m_Points[3] = {0, v[1], 0};
        std::memcpy(made->m_Name, entry + 48, STreeShapeEntry::kNameSize - 1);
        made->m_Name[STreeShapeEntry::kNameSize - 1] = 0;
        // A refused entry is still owned here, so it has to be deleted.
        if (!list.Append(made)) {
            delete made;
            return kErrMemory;
        }
    }
    return kErrNone;
}
