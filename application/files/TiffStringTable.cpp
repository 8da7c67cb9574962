/*
 * Stores each LZW string whole in one byte pool, with a length and an offset per code, so a lookup
 * is a single copy and not a walk through prefixes. AddString appends at m_count and m_nextFree,
 * which advance together, and Reset moves both back to kFirstFree.
 */
#include "application/files/TiffStringTable.h"

#include "framework/foundation/MemPool.h"

#include <algorithm>
#include <cstring>

CTiffStringTable::CTiffStringTable(uint32_t poolBytes)
    : m_poolBytes(std::clamp(poolBytes, kFirstFree, kPoolBytes))
    , m_pool(m_poolBytes, CMemPool::Data())
    , m_lengths(kCodes * sizeof(uint16_t), CMemPool::Data())
    , m_offsets(kCodes * sizeof(uint32_t), CMemPool::Data())
{
    m_valid = m_pool.IsValid() && m_lengths.IsValid() && m_offsets.IsValid();
    if (m_valid)
        CTiffStringTable::Reset();
}

uint32_t CTiffStringTable::PoolBytesFor(uint64_t stripBytes)
{
    // A new string is one byte longer than the string it extends, hence one extra byte per code;
    // kFirstFree covers the start of the pool. The cap is applied before the value is narrowed to
    // 32 bits.
    return uint32_t(std::min<uint64_t>(stripBytes + kFirstFree + kCodes, kPoolBytes));
}

void CTiffStringTable::Reset()
{
    // Codes are added only at the count, and the single bytes' codes never change: after the first
    // reset only the codes added since the last one are cleared (a strip may hold a clear code in
    // every few bits).
    const uint32_t used = m_count == 0 ? kCodes : m_count;
    if (m_count == 0)
        for (uint32_t c = 0; c < 256; ++c) {
            m_pool[c] = uint8_t(c);
            m_lengths[c] = 1;
            m_offsets[c] = c;
        }
    // Codes from 256 up to kFirstFree keep length 0, so StringAt gives null for them and AddString
    // refuses them.
    std::memset(m_lengths.Get() + 256, 0, (used - 256) * sizeof(uint16_t));
    std::memset(m_offsets.Get() + 256, 0, (used - 256) * sizeof(uint32_t));
    m_count = kFirstFree;
    m_nextFree = kFirstFree;
}

uint32_t CTiffStringTable::LengthOf(uint32_t code) const
{
    return code < m_count ? m_lengths[code] : 0;
}

uint32_t CTiffStringTable::CopyString(uint32_t code, uint8_t* destination) const
{
    const uint32_t n = LengthOf(code);
    if (n)
        std::memcpy(destination, m_pool.Get() + m_offsets[code], n);
    return n;
}

bool CTiffStringTable::AddString(uint32_t prefix, uint32_t other)
{
    const uint32_t n = LengthOf(prefix);
    // The new length must fit its 16-bit entry, and the pool sum is made in 64 bits so it cannot
    // wrap. A refusal changes nothing.
    if (m_count >= kCodes || n == 0 || LengthOf(other) == 0 || n + 1 > 0xFFFF
        || uint64_t(m_nextFree) + n + 1 > m_poolBytes)
        return false;
    uint8_t* at = m_pool.Get() + m_nextFree;
    std::memmove(at, m_pool.Get() + m_offsets[prefix], n);
    // Only the first byte of the other string is appended; passing the same code twice gives the
    // string plus its own first byte.
    at[n] = m_pool[m_offsets[other]];
    m_lengths[m_count] = uint16_t(n + 1);
    m_offsets[m_count] = m_nextFree;
    ++m_count;
    m_nextFree += n + 1;
    return true;
}

const uint8_t* CTiffStringTable::StringAt(uint32_t code) const
{
    return code < m_count && m_lengths[code] ? m_pool.Get() + m_offsets[code] : nullptr;
}

uint32_t CTiffStringTable::OffsetOf(uint32_t code) const
{
    // 0 is also the offset of the single byte 0, so LengthOf is what tells a missing code apart.
    return code < m_count ? m_offsets[code] : 0;
}
