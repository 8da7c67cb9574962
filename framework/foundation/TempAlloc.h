// Hands out units of one fixed size from 4,096-byte pages of the data pool. Released units are kept
// for reuse; pages go back only when the allocator is destroyed. Not copyable: it owns its pages.
#pragma once

#include "framework/foundation/DynTable.h"

#include <cstddef>
#include <cstdint>

class CMemBlock;

class CTempAlloc {
public:
    static constexpr uint32_t kPageSize = 4096;

    // Units are at least one pointer wide: a released unit links the free list.
    explicit CTempAlloc(uint32_t unitSize);
    CTempAlloc(const CTempAlloc&) = delete;
    CTempAlloc& operator=(const CTempAlloc&) = delete;
    ~CTempAlloc();

    // A unit, or null when no page can be had. Its bytes are not cleared on reuse.
    void* New();
    void Delete(void* unit);

    bool IsValid() const { return m_valid; }
    uint32_t UnitSize() const { return m_unitSize; }
    uint32_t Count() const { return m_count; }
    uint32_t Pages() const { return m_pages ? m_pages->Count() : 0; }

protected:
    [[nodiscard]] int32_t NewPool();

private:
    bool m_valid = true;
    CDynTable<CMemBlock*>* m_pages = nullptr;
    uint32_t m_offset = 0x7FFFFFFF;
    CMemBlock* m_page = nullptr;
    void* m_free = nullptr;
    uint32_t m_count = 0;
    uint32_t m_unitSize = 0;
};
