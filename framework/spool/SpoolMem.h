// A block of bytes whose storage exists only while it is needed. The data may be touched only between
// Hold and Release (or inside a CHolder): an unheld block may be purged at any allocation, its changed
// data written to its data entry of the spool file first, and the next Hold reads it back. Every
// successful Hold is matched by exactly one Release. Main thread only.
#pragma once

#include "framework/foundation/MemBlock.h"
#include "framework/spool/SmRef.h"

#include <cstddef>
#include <cstdint>

class CCmFile;
class CMemPool;

// How a spool block takes a new size. keep: the first min(old, new) bytes survive. lazy: a block
// without storage only records the size, even when linked (nothing is read until the next Hold).
struct SResizing {
    bool keep = false;
    bool lazy = false;
};

// How a hold of a spool block ends. changed marks the data changed (ignored when read-only); write
// stores changed data at once.
struct SReleasing {
    bool changed = false;
    bool write = false;
};

class CSpoolMem : public CMemBlock {
public:
    // Messages of the storage procedure. The third argument: null for 0 to 3, the block for 4 to 7,
    // a CMemBlock* holding the record (or null) for 8, a zeroed CMemBlock* of the record's size for
    // 9, a uint32_t* receiving the record's size in bytes for 10.
    enum EStorageMsg : int32_t {
        kStRead = 0,
        kStWrite = 1,
        kStRestore = 2,
        kStPreserve = 3,
        kStReadPre = 4,
        kStReadPost = 5,
        kStWritePre = 6,
        kStWritePost = 7,
        kStApplyPersistency = 8,
        kStBuildPersistency = 9,
        kStPersistencySize = 10,
    };
    enum EUserData : int32_t { kUser0 = 0, kUser1 = 1, kUser2 = 2, kUser3 = 3 };

    // True on success; on failure the procedure sets the block's last result.
    using StorageProc = bool (*)(CSpoolMem* block, EStorageMsg message, void* arg);
    // Called after the storage was made and filled; false refuses the hold.
    using RecreatedProcT = bool (*)(CSpoolMem* block);

    // An unlinked block of size bytes without storage; a null pool means CMemPool::Data.
    explicit CSpoolMem(uint32_t size = 0, CMemPool* pool = nullptr);
    // Copies and the plain-block comparison and exchange end the program.
    CSpoolMem(const CSpoolMem& other);
    CSpoolMem& operator=(const CSpoolMem& other);
    // Unlinks (freeing the entries when auto-free is set, else writing changed data back).
    ~CSpoolMem() override;

    // Constructed, and unlinked or on an open spool file.
    bool IsValid() const;

    // Links an unlinked, unheld block to two fresh entries of an open, writable file.
    bool Link(CCmFile* file, StorageProc proc);
    // Links to two entries in use; with restore set the persistency is applied (message 2).
    bool Link(CCmFile* file, const CSmRef& entries, bool restore, StorageProc proc);
    // freeEntries: free both entries (the data is lost); else write changed data back and keep them.
    bool Unlink(bool freeEntries);

    // Forgets the file without writing to it, for a system whose file goes while the block is held:
    // the block goes on as an unlinked one, its data only in memory.
    void DropLink() { ClearLink(); }

    bool Hold();
    bool Release(const SReleasing& release);
    bool Release(bool changed = false) { return Release(SReleasing {.changed = changed}); }

    bool Purge();
    bool Write();
    bool Revert();
    bool Discard();
    bool Restore();
    bool Preserve();
    bool Update();

    bool Resize(uint32_t size, const SResizing& how = {});

    bool Set(uint8_t value);
    bool Set32(uint32_t value);
    bool Zero();
    // count (when given) receives the bytes copied, 0 when this block could not be held.
    bool Copy(const CMemBlock& source, uint32_t* count = nullptr);
    bool Copy(CSpoolMem& source, uint32_t* count = nullptr);
    // result: -1, 0 or 1 over the smaller size, bytes taken as unsigned.
    bool Compare(const CMemBlock& other, int32_t& result);
    bool Compare(CSpoolMem& other, int32_t& result);
    int Compare(const CMemBlock& other) const;
    // Exchanges storage and spool state; user words and the constructed flag stay.
    bool Swap(CSpoolMem& other);
    bool Swap(CMemBlock& other);

    void Detach(char*& data, size_t& size, CMemPool*& pool) { CMemBlock::Detach(data, size, pool); }
    void Attach(char* data, size_t size, CMemPool* pool) { CMemBlock::Attach(data, size, pool); }

    void Touch()
    {
        m_access = ++accesses;
        if (m_listMarks)
            SListMarks::Note(m_listMarks->orderStale, m_listMarks->touched, this);
    }
    static uint32_t NextAccess() { return accesses + 1; }
    bool CanBePurged() const { return m_holdCount == 0 && m_allocated && !m_purgeDisabled; }
    void RecomputeChecksum() { }

    static bool StorageP(CSpoolMem* block, EStorageMsg message, void* arg);

    virtual bool Recreated();

    CCmFile* SpoolF() const { return file; }
    bool IsLinked() const { return file != nullptr; }
    const CSmRef& SpoolFRef() const { return entryRef; }
    int32_t SmResult() const { return lastError; }
    void SetSmResult(int32_t code) { lastError = code; }
    // The logical size, whether or not storage exists.
    uint32_t Size() const { return m_size; }
    CMemPool* DataPool() const { return m_dataPool; }
    uint32_t MostRecentAccess() const { return m_access; }
    uint32_t HoldCount() const { return m_holdCount; }
    bool IsHeld() const { return m_holdCount != 0; }
    RecreatedProcT RecreatedProc() const { return m_recreatedProc; }
    void SetRecreatedProc(RecreatedProcT proc) { m_recreatedProc = proc; }
    intptr_t UserData(EUserData which) const { return m_userData[which & 3]; }
    // Returns the previous value.
    intptr_t SetUserData(EUserData which, intptr_t value);
    bool IsAllocated() const { return m_allocated; }
    bool IsDirty() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool AutoFree() const { return m_autoFree; }
    void SetAutoFree(bool autoFree) { m_autoFree = autoFree; }
    bool PurgeDisabled() const { return m_purgeDisabled; }
    void SetPurgeDisabled(bool disabled)
    {
        m_purgeDisabled = disabled;
        MarkPurgeable();
    }
    bool AutoPreserve() const { return m_autoPreserve; }
    void SetAutoPreserve(bool autoPreserve) { m_autoPreserve = autoPreserve; }
    bool IsConstructed() const { return m_constructed; }
    StorageProc StorageProcedure() const { return m_storageProc; }
    // What the spool system listing this block hears of it, so that its memory recovery can leave out
    // the work that would change nothing: a block's stamp changed, or a block may have become
    // purgeable. With each flag, the one block it was set for, or null when it was set for more
    // (or for the whole list). Null when no system (or a second one) listens. That system's
    // bookkeeping, not part of the block's state.
    struct SListMarks {
        bool orderStale = true;
        bool mayPurge = true;
        const CSpoolMem* touched = nullptr;
        const CSpoolMem* purgeable = nullptr;

        static void Note(bool& flag, const CSpoolMem*& one, const CSpoolMem* block)
        {
            if (!flag) {
                flag = true;
                one = block;
            } else if (one != block) {
                one = nullptr;
            }
        }
        // Anything may have changed.
        void SetAll()
        {
            orderStale = mayPurge = true;
            touched = purgeable = nullptr;
        }
    };
    SListMarks* ListMarks() const { return m_listMarks; }
    void SetListMarks(SListMarks* marks) const { m_listMarks = marks; }
    // Tells the listening system that this block may be purgeable now.
    void MarkPurgeable() const
    {
        if (m_listMarks && CanBePurged())
            SListMarks::Note(m_listMarks->mayPurge, m_listMarks->purgeable, this);
    }

protected:
    // Slot 1: takes logical-size bytes from the data pool; false when the pool gives nothing.
    virtual bool Allocate();
    // Slot 2: frees the storage; always true.
    virtual bool Dispose();

    bool SpRead();
    bool SpWrite();
    bool SpRestore();
    bool SpPreserve();
    bool SpReadPre_() { return true; }
    bool SpReadPost_() { return true; }
    bool SpWritePre_() { return true; }
    bool SpWritePost_() { return true; }
    // Lazy resize to the data entry's size.
    bool SpRestore_(CMemBlock* record);
    bool SpPreserve_(CMemBlock*) { return true; }
    bool SpPersistency_(uint32_t* size);

    bool HasMemory() const { return IsHeld() && CMemBlock::IsValid(); }
    void SetupLink(CCmFile* f, const CSmRef& entries, StorageProc proc);
    void ClearLink();
    void ResetMMP(uint32_t size, CMemPool* pool);
    void setError(int32_t code) { lastError = code; }
    bool Send_(EStorageMsg message, void* arg = nullptr);

    CCmFile* file = nullptr;
    CSmRef entryRef;
    int32_t lastError = 0;

    // The class-wide access clock: every Hold and Touch advances it; it wraps at 2^32.
    static uint32_t accesses;

private:
    // Restore without the unlinked test: drop the storage, size 0, apply the persistency.
    bool Restore_();
    bool Fail_(int32_t code);
    // Holds this block for writing (without reading it in) around fn; false when it cannot be held.
    template<typename Fn> bool Writing_(Fn fn);
    // Holds other for reading around fn and returns fn's answer; false with other's spool result in
    // lastError when it cannot be held.
    template<typename Fn> bool WithOther_(CSpoolMem& other, Fn fn);
    void MarkSwapped_() const
    {
        if (m_listMarks)
            m_listMarks->SetAll();
    }

    uint32_t m_size = 0;
    CMemPool* m_dataPool = nullptr;
    uint32_t m_access = 0;
    uint32_t m_holdCount = 0;
    RecreatedProcT m_recreatedProc = nullptr;
    intptr_t m_userData[4] = {};
    bool m_allocated = false;
    bool m_changed = false;
    bool m_readOnly = false;
    bool m_autoFree = false;
    bool m_purgeDisabled = false;
    bool m_autoPreserve = false;
    bool m_constructed = false;
    StorageProc m_storageProc = nullptr;
    mutable SListMarks* m_listMarks = nullptr;
};
