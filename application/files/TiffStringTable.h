// The LZW string table of the TIFF reader: 4096 codes whose strings are copied into one byte pool.
// Codes 0 to 255 are the single bytes, 256 (clear) and 257 (end of information) have no string;
// Count is the next free code. Made once per reader and reset at every clear code.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class CTiffStringTable : public CBaseObject {
public:
    static constexpr uint32_t kCodes = 4096;
    static constexpr uint32_t kClearCode = 256;
    static constexpr uint32_t kEndCode = 257;
    static constexpr uint32_t kFirstFree = 258;
    // Room for every string a full table can hold: each new string is one byte longer than a
    // string already in it.
    static constexpr uint32_t kPoolBytes = 7369218;

    // A pool of poolBytes (at most kPoolBytes).
    explicit CTiffStringTable(uint32_t poolBytes = kPoolBytes);
    // The pool that decoding strips of up to stripBytes bytes can fill: each string added is one
    // byte longer than the string decoded just before it, so the strings of one table take at most
    // the bytes decoded plus one a code.
    static uint32_t PoolBytesFor(uint64_t stripBytes);
    ~CTiffStringTable() override = default;

    virtual bool IsValid() const { return m_valid; }
    virtual uint32_t Count() const { return m_count; }
    virtual void Reset();
    virtual bool Contains(uint32_t code) const { return code < m_count; }
    // Copies the code's string to destination; its length.
    virtual uint32_t CopyString(uint32_t code, uint8_t* destination) const;
    // Adds the prefix's string followed by the first byte of other's string under code Count;
    // false (nothing added) when the table or its pool is full or a code has no string.
    [[nodiscard]] virtual bool AddString(uint32_t prefix, uint32_t other);
    virtual const uint8_t* StringAt(uint32_t code) const;
    virtual uint32_t OffsetOf(uint32_t code) const;
    uint32_t LengthOf(uint32_t code) const;

private:
    bool m_valid = false;
    uint32_t m_count = 0;
    uint32_t m_nextFree = 0;
    uint32_t m_poolBytes;
    CMemBlockT<uint8_t> m_pool;
    CMemBlockT<uint16_t> m_lengths;
    CMemBlockT<uint32_t> m_offsets;
};
