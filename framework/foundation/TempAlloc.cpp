/*
 * Serves units from a free list first and otherwise cuts the next one from the current page,
 * calling NewPool when that page is used up. Delete writes the old list head into the released
 * unit's first bytes, so the unit released last is handed out first. The destructor frees the
 * pages through m_pages.
 */
#include "framework/foundation/TempAlloc.h"

#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>

CTempAlloc::CTempAlloc(uint32_t unitSize)
    : m_unitSize(std::max<uint32_t>(unitSize, sizeof(void*)))
{
}

CTempAlloc::~CTempAlloc()
{
    if (m_pages) {
        for (uint32_t i = 0; i < m_pages->Count(); ++i)
            delete (*m_pages)[i];
        delete m_pages;
    }
    m_valid = false;
}

int32_t CTempAlloc::NewPool()
{
    if (!m_pages) {
        CMemPool* pool = CMemPool::Data() ? CMemPool::Data() : CMemPool::Objects();
        m_pages = nullptr;
        if (PoolCreate(m_pages, CDynParms(32, 32), pool) != kErrNone)
            return kErrMemory;
    }
    CMemBlock* page = nullptr;
    if (PoolCreate(page, kPageSize, CMemPool::Data()) != kErrNone || !page->IsValid()) {
        delete page;
        return kErrMemory;
    }
    if (!m_pages->Append(&page, 1)) {
        // The destructor reaches only pages in the table, so one that could not be added is
        // deleted here.
        delete page;
        return kErrMemory;
    }
    m_page = page;
    m_offset = 0;
    return kErrNone;
}

void* CTempAlloc::New()
{
    if (m_free) {
        void* unit = m_free;
        std::memcpy(&m_free, unit, sizeof m_free);
        ++m_count;
        return unit;
    }
    if (m_unitSize >= kPageSize)
        return nullptr;
    // A unit never ends exactly at the page end.
    if (m_offset + m_unitSize >= kPageSize && NewPool() != kErrNone)
        return nullptr;
    void* unit = m_page->Get() + m_offset;
    m_offset += m_unitSize;
    ++m_count;
    return unit;
}

void CTempAlloc::Delete(void* unit)
{
    if (!unit)
        return;
    std::memcpy(unit, &m_free, sizeof m_free);
    m_free = unit;
    --m_count;
}
