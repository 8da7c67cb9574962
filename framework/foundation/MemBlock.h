// An owned, resizable run of bytes taken from a memory pool. A block that could not get its storage
// is invalid, holds nothing and has size 0; a valid block of size 0 holds the pool's all-ones pointer.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstddef>
#include <cstdint>

class CMemPool;

class CMemBlock : public CBaseObject {
public:
    // With noStorage set the block stays empty and invalid, for a later Attach.
    CMemBlock(size_t size, CMemPool* pool, bool noStorage = false);
    CMemBlock(const CMemBlock& other);
    CMemBlock& operator=(const CMemBlock& other);
    ~CMemBlock() override;

    CMemPool* Pool() const { return m_pool; }
    char* Get() const { return m_data; }
    size_t Size() const { return m_size; }
    bool IsValid() const;

    // Bytes past the old size come zero; keep = false zeroes the whole block. On failure the block
    // is left as it was.
    bool Resize(size_t newSize, bool keep);
    // Copies the smaller of both sizes from other; returns the count.
    size_t Copy(const CMemBlock& other);
    // -1, 0 or 1 over the smaller size: blocks that differ only in length compare equal.
    int Compare(const CMemBlock& other) const;
    // Exchanges pool, storage and size; the valid flags stay.
    bool Swap(CMemBlock& other);
    void Detach(char*& data, size_t& size, CMemPool*& pool);
    // The block must be empty.
    void Attach(char* data, size_t size, CMemPool* pool);

    // Navigators are not counted on a block: the count stays 0 and registering does nothing.
    uint32_t Navigators() const { return 0; }
    void RegisterNavigator() { }
    void UnregisterNavigator() { }

    void Set(uint8_t value);
    // Fills the whole 32-bit words of the block.
    void Set32(uint32_t value);
    void Zero();

protected:
    void Constructor_(size_t size, CMemPool* pool, bool noStorage);
    void Destructor_();

private:
    CMemPool* m_pool = nullptr;
    char* m_data = nullptr;
    size_t m_size = 0;
    bool m_valid = false;
};

// The same block seen as entries of T.
template<typename T> class CMemBlockT : public CMemBlock {
public:
    using CMemBlock::CMemBlock;

    T* Get() const { return reinterpret_cast<T*>(CMemBlock::Get()); }
    T& operator[](size_t i) const { return Get()[i]; }
};
