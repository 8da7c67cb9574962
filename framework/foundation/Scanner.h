// A one-dimensional cursor over a block in units of a fixed size. Every move comes in three
// flavours: wrapping, clamping (names ending in _) and unchecked (names ending in _f, for inner
// loops). The cursor never owns the block; the block must outlive it and keep its storage.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstddef>
#include <cstdint>

class CMemBlock;

class CScanner : public CBaseObject {
public:
    // The whole block.
    CScanner(CMemBlock* block, uint32_t bytesPerUnit);
    // Units low up to high (exclusive).
    CScanner(CMemBlock* block, uint32_t bytesPerUnit, int32_t low, int32_t high);
    ~CScanner() override = default;

    // Any signed index into 0 .. total - 1; -1 is the limit. 0 when the range is empty.
    static uint32_t Wrap(int64_t index, uint32_t total);
    // Taken as unsigned: up to the limit it stays; above it a negative index gives 0, any other the limit.
    static uint32_t Clamp(int64_t index, uint32_t limit);

    bool IsValid() const;
    CMemBlock* MemBlock() const { return m_block; }
    char* B_() const { return m_base; }
    uint32_t BytesPerUnit() const { return m_bytesPerUnit; }
    uint32_t Total() const { return m_total; }
    uint32_t TotalUnits() const { return m_total; }
    size_t TotalBytes() const { return size_t(m_total) * m_bytesPerUnit; }
    uint32_t Limit() const { return m_limit; }
    uint32_t Pos() const { return m_pos; }

    uint32_t Map(int64_t index) const { return Wrap(index, m_total); }
    uint32_t Map_(int64_t index) const { return Clamp(index, m_limit); }
    uint32_t Offset(int64_t d) const { return Map(int64_t(m_pos) + d); }
    uint32_t Offset_(int64_t d) const { return Map_(int64_t(m_pos) + d); }
    uint32_t Offset_f(int64_t d) const { return uint32_t(int64_t(m_pos) + d); }

    void Home() { m_pos = 0; }
    void End() { m_pos = m_limit; }
    void GoAbs(uint32_t index) { m_pos = index > m_limit ? m_limit : index; }
    void GoAbs_f(uint32_t index) { m_pos = index; }
    void GoRel(int64_t d) { m_pos = Offset(d); }
    void GoRel_(int64_t d) { m_pos = Offset_(d); }
    void GoRel_f(int64_t d) { m_pos = Offset_f(d); }
    // One unit, wrapping at the ends: true when the move did not wrap.
    bool Left();
    bool Right();
    // One unit unless already at the end: true when the cursor moved.
    bool Left_();
    bool Right_();

    char* At() const { return At(m_base); }
    char* AtRel(int64_t d) const { return AtAbs(Offset(d)); }
    char* AtRel_(int64_t d) const { return AtAbs(Offset_(d)); }
    char* AtRel_f(int64_t d) const { return AtAbs(Offset_f(d)); }
    char* AtAbs(uint32_t index) const { return AtAbs(m_base, index); }
    // The same addresses in a parallel buffer of the same geometry.
    char* At(char* base) const { return AtAbs(base, m_pos); }
    char* AtRel(char* base, int64_t d) const { return AtAbs(base, Offset(d)); }
    char* AtRel_(char* base, int64_t d) const { return AtAbs(base, Offset_(d)); }
    char* AtRel_f(char* base, int64_t d) const { return AtAbs(base, Offset_f(d)); }
    char* AtAbs(char* base, uint32_t index) const { return base + size_t(index) * m_bytesPerUnit; }

protected:
    void Construct_(CMemBlock* block, uint32_t bytesPerUnit, bool whole, int32_t low, int32_t high);

private:
    CMemBlock* m_block = nullptr;
    char* m_base = nullptr;
    uint32_t m_bytesPerUnit = 0;
    uint32_t m_total = 0;
    uint32_t m_limit = 0;
    uint32_t m_pos = 0;
    bool m_valid = false;
};
