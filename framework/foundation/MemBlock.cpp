/*
 * Owns a zeroed run of bytes obtained from a pool and returns it to that same pool. Constructors
 * and assignment go through Constructor_, which empties the fields before it asks the pool; the
 * destructor and assignment go through Destructor_. Resize replaces the storage, while Detach and
 * Attach pass ownership out and in without touching the bytes. The pool must outlive the blocks
 * that hold its storage.
 */
#include "framework/foundation/MemBlock.h"

#include "framework/foundation/MemPool.h"

#include <algorithm>
#include <cstring>

CMemBlock::CMemBlock(size_t size, CMemPool* pool, bool noStorage)
{
    Constructor_(size, pool, noStorage);
}

CMemBlock::CMemBlock(const CMemBlock& other)
    : CBaseObject(other)
{
    Constructor_(other.m_size, other.m_pool, !other.m_valid);
    if (m_valid)
        std::memcpy(m_data, other.m_data, m_size);
}

CMemBlock& CMemBlock::operator=(const CMemBlock& other)
{
    if (this == &other)
        return *this;
    // The old storage goes back before the new is requested, so a refused request leaves this
    // block empty and invalid, without its former contents.
    Destructor_();
    Constructor_(other.m_size, other.m_pool, !other.m_valid);
    if (m_valid)
        std::memcpy(m_data, other.m_data, m_size);
    return *this;
}

CMemBlock::~CMemBlock()
{
    Destructor_();
}

void CMemBlock::Constructor_(size_t size, CMemPool* pool, bool noStorage)
{
    m_pool = nullptr;
    m_data = nullptr;
    m_size = 0;
    m_valid = false;
    if (noStorage || !pool)
        return;
    char* data = pool->Allocate(size);
    if (!data)
        return;
    m_pool = pool;
    m_data = data;
    m_size = size;
    m_valid = true;
}

void CMemBlock::Destructor_()
{
    if (m_valid && m_pool)
        m_pool->Dispose(m_data);
    m_pool = nullptr;
    m_data = nullptr;
    m_size = 0;
    m_valid = false;
}

bool CMemBlock::IsValid() const
{
    return m_valid && m_pool && m_pool->IsValid();
}

bool CMemBlock::Resize(size_t newSize, bool keep)
{
    if (!m_valid || !m_pool)
        return false;
    if (newSize == m_size) {
        if (!keep)
            Zero();
        return true;
    }
    // Allocate returns zeroed bytes, so growing from 4 to 10 with keep copies 4 and leaves 6 zero.
    // The old storage is released only after success.
    char* data = m_pool->Allocate(newSize);
    if (!data)
        return false;
    if (keep)
        std::memcpy(data, m_data, std::min(m_size, newSize));
    m_pool->Dispose(m_data);
    m_data = data;
    m_size = newSize;
    return true;
}

size_t CMemBlock::Copy(const CMemBlock& other)
{
    const size_t n = std::min(m_size, other.m_size);
    if (n)
        std::memmove(m_data, other.m_data, n);
    return n;
}

int CMemBlock::Compare(const CMemBlock& other) const
{
    const size_t n = std::min(m_size, other.m_size);
    return n ? CMemPool::MemCompare(m_data, other.m_data, n) : 0;
}

bool CMemBlock::Swap(CMemBlock& other)
{
    std::swap(m_pool, other.m_pool);
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    return true;
}

void CMemBlock::Detach(char*& data, size_t& size, CMemPool*& pool)
{
    data = m_data;
    size = m_size;
    pool = m_pool;
    m_pool = nullptr;
    m_data = nullptr;
    m_size = 0;
    m_valid = false;
}

// With a pool given, data must come from that pool's Allocate, since Dispose later reads a header
// in front of it.
void CMemBlock::Attach(char* data, size_t size, CMemPool* pool)
{
    m_pool = pool;
    m_data = data;
    m_size = size;
    m_valid = data != nullptr;
}

void CMemBlock::Set(uint8_t value)
{
    if (m_size)
        std::memset(m_data, value, m_size);
}

// A 10-byte block gets two words; its last 2 bytes keep their values.
void CMemBlock::Set32(uint32_t value)
{
    if (m_size)
        CMemPool::MemSet(reinterpret_cast<uint32_t*>(m_data), value, m_size);
}

void CMemBlock::Zero()
{
    Set(0);
}
