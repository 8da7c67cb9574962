// A spool table of T with a count of used entries that grows by a step. The entry operations touch
// the storage directly: call them only while the table is held (marked changed when entries change).
// Entries are plain bytes; the table never runs constructors or destructors of T. Invariant:
// Count() <= TotalUnits(). The persistency entry keeps a 32-byte big-endian shape header, so a table
// linked to a file can be re-created from it without reading its entries.
#pragma once

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/EntryShift.h"
#include "framework/foundation/Iterator.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SdtCreation.h"
#include "framework/spool/SdtParms.h"
#include "framework/spool/SpoolTableT.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template<typename T> class CSpoolDynTable : public CSpoolTableT<T> {
    static_assert(std::is_trivially_copyable_v<T>, "table entries are copied as plain bytes");

public:
    // Bytes of the persistent header: unit size, capacity, growth step and count, then zeros.
    static constexpr uint32_t kHeaderSize = 32;

    CSpoolDynTable(const CSdtCreation<T>& creation, const CSdtParms<T>& parms)
        : CSpoolTableT<T>(creation, parms)
        , m_growthStep(creation.DynParms().ExpandF())
    {
    }
    ~CSpoolDynTable() override = default;

    // The largest growth step a restored header keeps, in entries: the largest any stored kind uses
    // (a menu's). A damaged header's larger step is lowered to it, so that the next entry added does
    // not ask for gigabytes.
    static constexpr uint32_t kMaxStoredGrowthStep = 0xFFFF;

    uint32_t GrowthStep() const { return m_growthStep; }
    uint32_t Count() const { return m_count; }
    uint32_t ActiveWalks() const { return m_activeWalks; }

    // n entries at the end, copies of *value or, when value is null, the bytes the storage holds
    // there. False when the table cannot grow (result 12 with growth step 0, 22 when the capacity
    // would not fit, else the spool block's); nothing changes then.
    bool Append(const T* value, uint32_t n = 1) { return InsertAt(m_count, value, n); }

    // At or past the count: Append. Otherwise the entries from index move up by n.
    bool InsertAt(uint32_t index, const T* value, uint32_t n = 1)
    {
        if (index > m_count)
            index = m_count;
        if (n == 0)
            return true;
        if (!Grow_(n))
            return false;
        PelixOpenEntries_(this->Entries(), m_count, index, n, value);
        m_count += n;
        return true;
    }

    // Up to n entries from index; false when index is not below the count.
    bool RemoveAt(uint32_t index, uint32_t n = 1)
    {
        if (index >= m_count)
            return false;
        n = std::min(n, m_count - index);
        PelixCloseEntries_(this->Entries(), m_count, index, n);
        m_count -= n;
        return true;
    }

    // The capacity stays.
    bool DeleteAll()
    {
        m_count = 0;
        return true;
    }

    // Sets the entries from start, at most n and not past the count; returns the index after the last
    // one set.
    uint32_t Fill(uint32_t start, const T* value, uint32_t n)
    {
        if (start >= m_count)
            return start;
        const uint32_t end = start + std::min(n, m_count - start);
        if (value)
            for (uint32_t i = start; i < end; ++i)
                std::memcpy(static_cast<void*>(this->Entries() + i), value, sizeof(T));
        return end;
    }

    // qsort of the used entries: entries that compare equal end in no defined order.
    bool Sort(int (*compare)(const void*, const void*))
    {
        if (m_count > 1)
            std::qsort(this->Entries(), m_count, sizeof(T), compare);
        return true;
    }

    // From entry 0, the first entry for which compare(entry, key) is 0; index receives it.
    bool Find(const void* key, uint32_t& index, int (*compare)(const T* entry, const void* key))
    {
        ++m_activeWalks;
        bool found = false;
        for (uint32_t i = 0; i < m_count && !found; ++i)
            if (compare(this->Entries() + i, key) == 0) {
                index = i;
                found = true;
            }
        --m_activeWalks;
        return found;
    }

    // Shrinks the capacity to the count; returns the bytes by which the logical size shrank (0 when
    // nothing changed or the resize failed).
    uint32_t Compact()
    {
        const uint32_t before = this->Size();
        if (!CSpoolTableT<T>::Resize(m_count, {.keep = true}))
            return 0;
        return before - this->Size();
    }

    // Starts a walk at entry 0 (false on an empty table); the walker calls EndWalk when it stops.
    bool First(CIterator& it)
    {
        if (m_count == 0)
            return false;
        it.SetIndex(0);
        ++m_activeWalks;
        return true;
    }
    // False at the last entry or beyond; the index then stays.
    bool Next(CIterator& it) const
    {
        if (it.Index() + uint64_t(1) >= m_count)
            return false;
        it.SetIndex(it.Index() + 1);
        return true;
    }
    void EndWalk()
    {
        if (m_activeWalks)
            --m_activeWalks;
    }

    // The table's storage procedure: keeps the shape header; every other message goes to
    // CSpoolMem::StorageP.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
    {
        auto* table = static_cast<CSpoolDynTable*>(block);
        switch (message) {
        case CSpoolMem::kStBuildPersistency:
            return table->BuildHeader_(static_cast<CMemBlock*>(arg));
        case CSpoolMem::kStApplyPersistency:
            return table->ApplyHeader_(static_cast<const CMemBlock*>(arg));
        case CSpoolMem::kStRestore:
            // Restoring drops the storage and sets the logical size to 0 before the header is
            // read; a restore that fails anywhere must not leave a shape larger than that.
            if (CSpoolMem::StorageP(block, message, arg))
                return true;
            table->EmptyShape_();
            return false;
        case CSpoolMem::kStPersistencySize:
            *static_cast<uint32_t*>(arg) = kHeaderSize;
            return true;
        default:
            return CSpoolMem::StorageP(block, message, arg);
        }
    }

protected:
    // The four shape words at the start of a header record of at least 32 bytes, for tables whose
    // own header is longer.
    bool BuildHeader_(CMemBlock* record)
    {
        if (!record || record->Size() < kHeaderSize) {
            this->setError(kErrInvalidFormat);
            return false;
        }
        const uint32_t words[4] = {this->BytesPerUnit(), this->TotalUnits(), m_growthStep, m_count};
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t word = PelixByteFlip_(words[i]);
            std::memcpy(record->Get() + 4 * i, &word, 4);
        }
        return true;
    }

    // A header that does not describe a table of T fails; the restore then leaves an empty table.
    bool ApplyHeader_(const CMemBlock* record)
    {
        if (!record || record->Size() < kHeaderSize) {
            this->setError(kErrInvalidFormat);
            return false;
        }
        uint32_t words[4];
        for (uint32_t i = 0; i < 4; ++i) {
            std::memcpy(&words[i], record->Get() + 4 * i, 4);
            words[i] = PelixByteFlip_(words[i]);
        }
        int32_t code = kErrNone;
        if (words[0] != sizeof(T) || words[1] < words[3])
            code = kErrParam;
        else if (!CSpoolTableT<T>::Resize(words[1], {.lazy = true}))
            code = PelixError_(this->SmResult());
        if (code != kErrNone) {
            this->setError(code);
            return false;
        }
        m_growthStep = std::min(words[2], kMaxStoredGrowthStep);
        m_count = words[3];
        return true;
    }

private:
    bool Grow_(uint32_t n)
    {
        const uint64_t needed = uint64_t(m_count) + n;
        const uint32_t total = this->TotalUnits();
        if (needed <= total)
            return true;
        if (m_growthStep == 0) {
            this->setError(kErrExpansion);
            return false;
        }
        const uint64_t capacity = total + std::max<uint64_t>(m_growthStep, needed - total);
        if (capacity > UINT32_MAX) {
            this->setError(kErrSize);
            return false;
        }
        return CSpoolTableT<T>::Resize(uint32_t(capacity), {.keep = true});
    }

    // Capacity and count 0, keeping the last result.
    void EmptyShape_()
    {
        const int32_t code = this->SmResult();
        m_count = 0;
        CSpoolTableT<T>::Resize(0, {.lazy = true});
        this->setError(code);
    }

    uint32_t m_growthStep = 0;
    uint32_t m_count = 0;
    uint32_t m_activeWalks = 0;
};
