// A counted handle on a block of spool memory, for animated values too large to copy into every key
// (elevation grids, images). Keys and the animated object share blocks: the block counts its
// handles in its user word 0 and is deleted when the last one lets go. Data is changed only through
// Allocate, SetData or AssignCopy, which first give the handle a block of its own when it shares one
// (copy on write). User word 3 is the block's tag (the side of a square elevation grid); words 1 and 3
// travel with copied bytes. Main thread only.
#pragma once

#include "application/animation/engine/z3dCBase.h"

#include <cstdint>

class CSpoolMem;

class z3dCKeySpoolMemInfo : public z3dCBase {
public:
    z3dCKeySpoolMemInfo() = default;
    // A handle is shared only through ShareData, so that every reference is counted.
    z3dCKeySpoolMemInfo(const z3dCKeySpoolMemInfo&) = delete;
    z3dCKeySpoolMemInfo& operator=(const z3dCKeySpoolMemInfo&) = delete;
    ~z3dCKeySpoolMemInfo() override { Release(); }

    CSpoolMem* Block() const { return m_block; }
    int32_t Value() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }

    // Lets go of the block, deleting it when this was its last handle; the handle holds nothing.
    void Release();
    // One count more or less on the held block, never deleting it; nothing without a block.
    void AddRef();
    void DropRef();
    // The held block's count; 0 without one.
    int32_t UseCount() const;
    bool IsShared() const;
    // User word 3 of the held block; 0, and nothing stored, without one.
    int32_t BlockTag() const;
    void SetBlockTag(int32_t tag);

    // Refers to block (counting it) after letting go of the held one; the block already held keeps
    // its count; null holds nothing. 0.
    int32_t ShareData(CSpoolMem* block);
    // A block of exactly length bytes that no other handle shares, contents undefined; new blocks
    // have no tag. 9 when none can be made (the handle then holds nothing) or resized (the handle
    // keeps its block).
    [[nodiscard]] int32_t Allocate(uint32_t length);
    // Allocate, then the bytes; 9 on failure (after a successful Allocate the block stays, unwritten).
    [[nodiscard]] int32_t SetData(const void* bytes, uint32_t length);
    // A copy of source's bytes and user words 1 and 3 in a block of this handle's own; 9 on failure.
    [[nodiscard]] int32_t AssignCopy(CSpoolMem& source);
    // Neither holds a block, or both blocks hold the same bytes; a block that cannot be held differs.
    bool SameData(const z3dCKeySpoolMemInfo& other) const;
    // Copies the held block's bytes and user words 1 and 3 into target, made or resized to fit (a
    // target other handles share is left to them and replaced by a new block). Without a block the
    // target is let go as a handle would and set to null. 9 on failure.
    [[nodiscard]] int32_t CopyInto(CSpoolMem*& target) const;
    // The first step of CopyInto: target becomes a block of the held block's length that no other
    // handle shares. 9 on failure, 16 without a held block.
    [[nodiscard]] int32_t PrepareCopyTarget(CSpoolMem*& target) const;

    // A new block of length bytes in the application's spool environment with count 1; null when it
    // cannot be made.
    static CSpoolMem* NewBlock(uint32_t length);
    // The count kept in a block's user word 0.
    static int32_t CountOf(const CSpoolMem& block);
    static void SetCountOf(CSpoolMem& block, int32_t count);

private:
    CSpoolMem* m_block = nullptr;
    int32_t m_value = 0;
};
