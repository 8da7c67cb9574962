// A two-dimensional cursor over a block of rows of fixed-size units, with the scanner's wrapping,
// clamping (_) and unchecked (_f) moves on each axis. The block must outlive it and keep its storage.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/Scanner.h"

#include <cstddef>
#include <cstdint>

class CMemBlock;

// Positions count from the top-left unit of the chosen window, because the base address already
// includes the window's offset. The block is borrowed, never deleted here.
class CNavigator : public CBaseObject {
public:
    // The whole block. bytesPerRow 0 means bytesPerUnit * unitsPerRow.
    CNavigator(CMemBlock* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, uint32_t bytesPerRow = 0);
    // Columns left up to right and rows top up to bottom (ends exclusive).
    CNavigator(CMemBlock* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, int32_t top, int32_t left,
        int32_t bottom, int32_t right, uint32_t bytesPerRow = 0);
    ~CNavigator() override = default;

    // Combines the constructor's argument check with the block's present state, so the answer can
    // change during the cursor's life.
    bool IsValid() const;
    CMemBlock* MemBlock() const { return m_block; }
    char* B_() const { return m_base; }
    uint32_t BytesPerUnit() const { return m_bytesPerUnit; }
    uint32_t UnitsPerRow() const { return m_unitsPerRow; }
    uint32_t BytesPerRow() const { return m_bytesPerRow; }
    uint32_t R_() const { return m_bytesPerRow; }
    uint32_t TotalX() const { return m_totalX; }
    uint32_t TotalY() const { return m_totalY; }
    uint32_t TotalRows() const { return m_totalY; }
    // Uses the full row length, not the window's width: a window 3 columns wide and 2 rows high
    // over 10-unit rows gives 20, not 6.
    size_t TotalUnits() const { return size_t(m_totalY) * m_unitsPerRow; }
    size_t TotalBytes() const { return size_t(m_totalY) * m_bytesPerRow; }
    uint32_t LimitX() const { return m_limitX; }
    uint32_t LimitY() const { return m_limitY; }
    uint32_t PosX() const { return m_posX; }
    uint32_t PosY() const { return m_posY; }

    // Wrapping takes the count and clamping the last index: for 5 columns, Wrap receives 5 and
    // Clamp 4.
    uint32_t MapX(int64_t i) const { return CScanner::Wrap(i, m_totalX); }
    uint32_t MapY(int64_t i) const { return CScanner::Wrap(i, m_totalY); }
    uint32_t MapX_(int64_t i) const { return CScanner::Clamp(i, m_limitX); }
    uint32_t MapY_(int64_t i) const { return CScanner::Clamp(i, m_limitY); }
    // The position is widened to a signed 64-bit value before the addition, so a negative distance
    // stays negative until it is wrapped or clamped.
    uint32_t OffsetX(int64_t d) const { return MapX(int64_t(m_posX) + d); }
    uint32_t OffsetY(int64_t d) const { return MapY(int64_t(m_posY) + d); }
    uint32_t OffsetX_(int64_t d) const { return MapX_(int64_t(m_posX) + d); }
    uint32_t OffsetY_(int64_t d) const { return MapY_(int64_t(m_posY) + d); }
    // The cast reduces modulo 2^32: a distance of -1 from position 0 gives 4294967295, so the
    // caller must keep the result in range.
    uint32_t OffsetX_f(int64_t d) const { return uint32_t(int64_t(m_posX) + d); }
    uint32_t OffsetY_f(int64_t d) const { return uint32_t(int64_t(m_posY) + d); }

    void Home() { m_posX = m_posY = 0; }
    void End()
    {
        m_posX = m_limitX;
        m_posY = m_limitY;
    }
    void GoAbsX(uint32_t x) { m_posX = x > m_limitX ? m_limitX : x; }
    void GoAbsY(uint32_t y) { m_posY = y > m_limitY ? m_limitY : y; }
    // Stores the position as given. From beyond the limit, Right goes to 0, while Right_ leaves
    // the cursor where it is.
    void GoAbsX_f(uint32_t x) { m_posX = x; }
    void GoAbsY_f(uint32_t y) { m_posY = y; }
    void GoRelX(int64_t d) { m_posX = OffsetX(d); }
    void GoRelY(int64_t d) { m_posY = OffsetY(d); }
    void GoRelX_(int64_t d) { m_posX = OffsetX_(d); }
    void GoRelY_(int64_t d) { m_posY = OffsetY_(d); }
    void GoRelX_f(int64_t d) { m_posX = OffsetX_f(d); }
    void GoRelY_f(int64_t d) { m_posY = OffsetY_f(d); }
    // One unit, wrapping at the ends: true when the move did not wrap.
    bool Left() { return Step_(m_posX, m_limitX, false); }
    // Suits a do-while scan: with 3 columns the cursor goes 0, 1, 2 and back to 0, where the false
    // result ends the row and Down can follow. An empty axis needs a check first, as the loop body
    // would run once.
    bool Right() { return Step_(m_posX, m_limitX, true); }
    bool Up() { return Step_(m_posY, m_limitY, false); }
    bool Down() { return Step_(m_posY, m_limitY, true); }
    // One unit unless already at the end: true when the cursor moved.
    bool Left_() { return Clamp_(m_posX, m_limitX, false); }
    bool Right_() { return Clamp_(m_posX, m_limitX, true); }
    bool Up_() { return Clamp_(m_posY, m_limitY, false); }
    bool Down_() { return Clamp_(m_posY, m_limitY, true); }

    char* At() const { return AtAbs(m_posX, m_posY); }
    // Addresses a neighbour without moving the cursor; on each axis the offset is resolved
    // separately, so leaving a row sideways never changes the row.
    char* AtRel(int64_t dx, int64_t dy) const { return AtAbs(OffsetX(dx), OffsetY(dy)); }
    char* AtRel_(int64_t dx, int64_t dy) const { return AtAbs(OffsetX_(dx), OffsetY_(dy)); }
    char* AtRel_f(int64_t dx, int64_t dy) const { return AtAbs(OffsetX_f(dx), OffsetY_f(dy)); }
    char* AtAbs(uint32_t x, uint32_t y) const { return AtAbs(m_base, m_bytesPerRow, x, y); }
    // The same addresses in a parallel buffer with its own row length.
    char* At(char* base, uint32_t bytesPerRow) const { return AtAbs(base, bytesPerRow, m_posX, m_posY); }
    // Offsets wrap by this cursor's own window and units keep its size, so the other buffer needs
    // the same unit size and room for the same positions.
    char* AtRel(char* base, uint32_t bytesPerRow, int64_t dx, int64_t dy) const
    {
        return AtAbs(base, bytesPerRow, OffsetX(dx), OffsetY(dy));
    }
    char* AtRel_(char* base, uint32_t bytesPerRow, int64_t dx, int64_t dy) const
    {
        return AtAbs(base, bytesPerRow, OffsetX_(dx), OffsetY_(dy));
    }
    char* AtRel_f(char* base, uint32_t bytesPerRow, int64_t dx, int64_t dy) const
    {
        return AtAbs(base, bytesPerRow, OffsetX_f(dx), OffsetY_f(dy));
    }
    char* AtAbs(char* base, uint32_t bytesPerRow, uint32_t x, uint32_t y) const
    {
        // Widening before each multiplication keeps the products from being cut to 32 bits where
        // size_t is wider. With 32-byte rows and 4-byte units, x 3 and y 2 give 64 + 12 = 76 bytes
        // past the base.
        return base + size_t(y) * bytesPerRow + size_t(x) * m_bytesPerUnit;
    }

protected:
    // When whole is true the four window coordinates are neither checked nor used.
    void Construct_(CMemBlock* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, bool whole, int32_t top,
        int32_t left, int32_t bottom, int32_t right, uint32_t bytesPerRow);

private:
    // Both helpers take the position by reference so that one body serves either axis.
    static bool Step_(uint32_t& pos, uint32_t limit, bool forward);
    static bool Clamp_(uint32_t& pos, uint32_t limit, bool forward);

    CMemBlock* m_block = nullptr;
    // Read from the block once, at construction; null when the arguments were rejected.
    char* m_base = nullptr;
    uint32_t m_bytesPerUnit = 0;
    uint32_t m_unitsPerRow = 0;
    uint32_t m_bytesPerRow = 0;
    uint32_t m_totalX = 0;
    uint32_t m_totalY = 0;
    // Last index on each axis, and 0 for an empty axis as well as for a single unit; only the
    // totals tell the two apart.
    uint32_t m_limitX = 0;
    uint32_t m_limitY = 0;
    uint32_t m_posX = 0;
    uint32_t m_posY = 0;
    bool m_valid = false;
};
