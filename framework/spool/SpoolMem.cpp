#include "framework/spool/SpoolMem.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"

#include <algorithm>

uint32_t CSpoolMem::accesses = 0;

CSpoolMem::CSpoolMem(uint32_t size, CMemPool* pool)
    : CMemBlock(0, nullptr, true)
{
    ResetMMP(size, pool);
    Touch();
    m_constructed = true;
}

CSpoolMem::CSpoolMem(const CSpoolMem& other)
    : CMemBlock(0, nullptr, true)
{
    (void)other;
    Fatality_(__FILE__, __LINE__, "CSpoolMem: illegal copy constructor");
}

// Spool blocks are never copied: the refusal ends the program.
// cppcheck-suppress operatorEqVarError
CSpoolMem& CSpoolMem::operator=(const CSpoolMem&)
{
    Fatality_(__FILE__, __LINE__, "CSpoolMem: illegal operator=()");
}

CSpoolMem::~CSpoolMem()
{
    if (!m_constructed)
        return;
    Unlink(m_autoFree);
    m_constructed = false;
}

bool CSpoolMem::IsValid() const
{
    return m_constructed && (!file || file->IsOpen());
}

intptr_t CSpoolMem::SetUserData(EUserData which, intptr_t value)
{
    const intptr_t previous = m_userData[which & 3];
    m_userData[which & 3] = value;
    return previous;
}

bool CSpoolMem::Fail_(int32_t code)
{
    lastError = code;
    return false;
}

bool CSpoolMem::Send_(EStorageMsg message, void* arg)
{
    if (!m_storageProc)
        return Fail_(kErrStatus);
    return m_storageProc(this, message, arg);
}

// Linking -------------------------------------------------------------------------------------------

bool CSpoolMem::Link(CCmFile* f, StorageProc proc)
{
    lastError = 0;
    if (file || IsHeld() || !f || !f->IsOpen())
        return false;
    bool fileReadOnly = false;
    if (const int32_t r = f->IsReadOnly(fileReadOnly); r != 0)
        return Fail_(r);
    if (fileReadOnly || m_readOnly)
        return Fail_(kErrPermission);
    uint32_t data = CSmRef::kNoEntry;
    uint32_t pers = CSmRef::kNoEntry;
    if (const int32_t r = f->UseFreeEntry(data); r != 0)
        return Fail_(r);
    if (const int32_t r = f->UseFreeEntry(pers); r != 0) {
        (void)f->FreeEntry(data);
        return Fail_(r);
    }
    if (!Link(f, CSmRef(data, pers), false, proc)) {
        const int32_t r = lastError;
        (void)f->FreeEntry(data);
        (void)f->FreeEntry(pers);
        lastError = r;
        return false;
    }
    return true;
}

bool CSpoolMem::Link(CCmFile* f, const CSmRef& entries, bool restore, StorageProc proc)
{
    lastError = 0;
    if (file || IsHeld() || !f || !f->IsOpen() || !f->EntryIsUsed(entries.DataR())
        || !f->EntryIsUsed(entries.PersR()))
        return false;
    SetupLink(f, entries, proc);
    if (restore && !Restore_()) {
        const int32_t r = lastError;
        ClearLink();
        lastError = r;
        return false;
    }
    bool fileReadOnly = false;
    if (const int32_t r = f->IsReadOnly(fileReadOnly); r != 0) {
        ClearLink();
        return Fail_(r);
    }
    m_readOnly = fileReadOnly;
    return true;
}

bool CSpoolMem::Unlink(bool freeEntries)
{
    lastError = 0;
    if (IsHeld())
        return false;
    if (!file)
        return true;
    bool ok = true;
    if (freeEntries) {
        const int32_t r1 = file->FreeEntry(entryRef.DataR());
        const int32_t r2 = file->FreeEntry(entryRef.PersR());
        ok = r1 == 0 && r2 == 0;
        if (!ok)
            lastError = r1 != 0 ? r1 : r2;
        m_changed = false;
    } else if (m_allocated && m_changed) {
        ok = Hold() && Release({.changed = true, .write = true});
    }
    const int32_t r = lastError;
    ClearLink();
    lastError = r;
    return ok;
}

void CSpoolMem::SetupLink(CCmFile* f, const CSmRef& entries, StorageProc proc)
{
    file = f;
    entryRef = entries;
    m_storageProc = proc;
}

void CSpoolMem::ClearLink()
{
    file = nullptr;
    entryRef = CSmRef();
    m_storageProc = nullptr;
}

void CSpoolMem::ResetMMP(uint32_t size, CMemPool* pool)
{
    m_size = size;
    m_dataPool = pool ? pool : CMemPool::Data();
}

// Holding -------------------------------------------------------------------------------------------

bool CSpoolMem::Allocate()
{
    if (m_allocated)
        return true;
    if (!m_dataPool)
        return false;
    Constructor_(m_size, m_dataPool, false);
    if (!CMemBlock::IsValid())
        return false;
    m_allocated = true;
    MarkPurgeable();
    return true;
}

bool CSpoolMem::Dispose()
{
    if (m_allocated) {
        Destructor_();
        m_allocated = false;
    }
    return true;
}

bool CSpoolMem::Recreated()
{
    return m_recreatedProc ? m_recreatedProc(this) : true;
}

bool CSpoolMem::Hold()
{
    lastError = 0;
    Touch();
    if (m_allocated) {
        ++m_holdCount;
        return true;
    }
    if (!Allocate())
        return Fail_(kErrMemory);
    ++m_holdCount;
    if ((file && !Send_(kStRead)) || !Recreated()) {
        --m_holdCount;
        Dispose();
        return false;
    }
    return true;
}

bool CSpoolMem::Release(const SReleasing& release)
{
    lastError = 0;
    T55_ASSERT(m_holdCount != 0);
    if (release.changed && !m_readOnly)
        m_changed = true;
    bool result = true;
    if (release.write && m_changed) {
        if (file) {
            result = Send_(kStWrite);
            if (result && m_autoPreserve)
                result = Send_(kStPreserve);
        }
        if (result)
            m_changed = false;
    }
    if (m_holdCount)
        --m_holdCount;
    MarkPurgeable();
    return result;
}

// Dropping and keeping data -------------------------------------------------------------------------

bool CSpoolMem::Purge()
{
    lastError = 0;
    if (IsHeld() || !m_allocated || m_purgeDisabled)
        return false;
    if (m_changed && !(Hold() && Release({.changed = true, .write = true})))
        return false;
    m_changed = false;
    return Dispose();
}

bool CSpoolMem::Write()
{
    lastError = 0;
    if (!m_allocated || !m_changed)
        return true;
    return Hold() && Release({.changed = true, .write = true});
}

bool CSpoolMem::Revert()
{
    lastError = 0;
    if (IsHeld())
        return false;
    m_changed = false;
    return true;
}

bool CSpoolMem::Discard()
{
    lastError = 0;
    if (IsHeld())
        return false;
    m_changed = false;
    if (m_allocated) {
        if (m_purgeDisabled)
            return false;
        Dispose();
    }
    m_size = 0;
    return true;
}

bool CSpoolMem::Restore()
{
    lastError = 0;
    if (!file || IsHeld())
        return false;
    return Restore_();
}

bool CSpoolMem::Restore_()
{
    m_changed = false;
    if (m_allocated) {
        if (m_purgeDisabled)
            return false;
        Dispose();
    }
    m_size = 0;
    return Send_(kStRestore);
}

bool CSpoolMem::Preserve()
{
    lastError = 0;
    if (!file || m_readOnly)
        return false;
    return Send_(kStPreserve);
}

bool CSpoolMem::Update()
{
    if (!file)
        return false;
    return Write() && Preserve();
}

bool CSpoolMem::Resize(uint32_t size, const SResizing& how)
{
    lastError = 0;
    if (size == m_size)
        return true;
    if (!m_allocated && (!file || how.lazy)) {
        m_size = size;
        return true;
    }
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return false;
    if (!CMemBlock::Resize(size, how.keep))
        return Fail_(kErrMemory);
    m_size = size;
    return true;
}

// Whole-block operations ----------------------------------------------------------------------------

template<typename Fn> bool CSpoolMem::Writing_(Fn fn)
{
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return false;
    fn();
    return true;
}

template<typename Fn> bool CSpoolMem::WithOther_(CSpoolMem& other, Fn fn)
{
    CHolder holder(&other);
    if (!holder.IsHeld()) {
        lastError = other.SmResult();
        return false;
    }
    return fn();
}

bool CSpoolMem::Set(uint8_t value)
{
    return Writing_([&] { CMemBlock::Set(value); });
}

bool CSpoolMem::Set32(uint32_t value)
{
    return Writing_([&] { CMemBlock::Set32(value); });
}

bool CSpoolMem::Zero()
{
    return Set(0);
}

bool CSpoolMem::Copy(const CMemBlock& source, uint32_t* count)
{
    if (count)
        *count = 0;
    return Writing_([&] {
        const size_t n = CMemBlock::Copy(source);
        if (count)
            *count = uint32_t(n);
    });
}

bool CSpoolMem::Copy(CSpoolMem& source, uint32_t* count)
{
    if (count)
        *count = 0;
    return WithOther_(source, [&] { return Copy(static_cast<const CMemBlock&>(source), count); });
}

bool CSpoolMem::Compare(const CMemBlock& other, int32_t& result)
{
    CHolder holder(this);
    if (!holder.IsHeld())
        return false;
    result = CMemBlock::Compare(other);
    return true;
}

bool CSpoolMem::Compare(CSpoolMem& other, int32_t& result)
{
    return WithOther_(other, [&] { return Compare(static_cast<const CMemBlock&>(other), result); });
}

int CSpoolMem::Compare(const CMemBlock&) const
{
    Fatality_(__FILE__, __LINE__, "CSpoolMem::Compare(): illegal call to overloaded method");
}

bool CSpoolMem::Swap(CMemBlock&)
{
    Fatality_(__FILE__, __LINE__, "CSpoolMem::Swap(): illegal call to overloaded method");
}

bool CSpoolMem::Swap(CSpoolMem& other)
{
    if (&other == this)
        return true;
    CHolder mine(this);
    if (!mine.IsHeld())
        return false;
    return WithOther_(other, [&] {
        CMemBlock::Swap(other);
        std::swap(file, other.file);
        std::swap(entryRef, other.entryRef);
        std::swap(lastError, other.lastError);
        std::swap(m_storageProc, other.m_storageProc);
        std::swap(m_size, other.m_size);
        std::swap(m_dataPool, other.m_dataPool);
        std::swap(m_access, other.m_access);
        std::swap(m_holdCount, other.m_holdCount);
        std::swap(m_recreatedProc, other.m_recreatedProc);
        std::swap(m_allocated, other.m_allocated);
        std::swap(m_changed, other.m_changed);
        std::swap(m_readOnly, other.m_readOnly);
        std::swap(m_autoFree, other.m_autoFree);
        std::swap(m_purgeDisabled, other.m_purgeDisabled);
        std::swap(m_autoPreserve, other.m_autoPreserve);
        // The stamps and states changed places after the holds told of them.
        MarkSwapped_();
        other.MarkSwapped_();
        return true;
    });
}

// The default storage procedure ---------------------------------------------------------------------

bool CSpoolMem::StorageP(CSpoolMem* block, EStorageMsg message, void* arg)
{
    if (!block)
        return false;
    switch (message) {
    case kStRead:
        return block->SpRead();
    case kStWrite:
        return block->SpWrite();
    case kStRestore:
        return block->SpRestore();
    case kStPreserve:
        return block->SpPreserve();
    case kStReadPre:
        return block->SpReadPre_();
    case kStReadPost:
        return block->SpReadPost_();
    case kStWritePre:
        return block->SpWritePre_();
    case kStWritePost:
        return block->SpWritePost_();
    case kStApplyPersistency:
        return block->SpRestore_(static_cast<CMemBlock*>(arg));
    case kStBuildPersistency:
        return block->SpPreserve_(static_cast<CMemBlock*>(arg));
    case kStPersistencySize:
        return block->SpPersistency_(static_cast<uint32_t*>(arg));
    }
    return true;
}

bool CSpoolMem::SpRead()
{
    if (!file || !m_allocated)
        return Fail_(kErrStatus);
    const uint32_t n = file->EntrySize(entryRef.DataR());
    if (n == 0)
        return true;
    if (!Send_(kStReadPre, this))
        return false;
    // The storage is exactly the logical size: a longer entry is read only that far, a shorter one
    // leaves the rest zero.
    int32_t r = 0;
    if (n > m_size) {
        if (m_size)
            r = file->ReadEntryPartial(entryRef.DataR(), Get(), 0, m_size);
    } else {
        r = file->ReadEntry(entryRef.DataR(), Get());
    }
    const bool post = Send_(kStReadPost, this);
    if (r != 0)
        return Fail_(r);
    return post;
}

bool CSpoolMem::SpWrite()
{
    if (!file || !m_allocated)
        return Fail_(kErrStatus);
    if (!Send_(kStWritePre, this))
        return false;
    int32_t r = file->AllocateEntry(entryRef.DataR(), m_size);
    if (r == 0 && m_size)
        r = file->WriteEntry(entryRef.DataR(), Get());
    const bool post = Send_(kStWritePost, this);
    if (r != 0)
        return Fail_(r);
    return post;
}

bool CSpoolMem::SpRestore()
{
    if (!file)
        return Fail_(kErrStatus);
    const uint32_t n = file->EntrySize(entryRef.PersR());
    uint32_t declared = 0;
    if (!Send_(kStPersistencySize, &declared))
        return false;
    if (n != declared)
        return Fail_(kErrInvalidFormat);
    if (declared == 0)
        return Send_(kStApplyPersistency, nullptr);
    CMemBlock record(declared, CMemPool::Objects());
    if (!record.IsValid())
        return Fail_(kErrMemory);
    if (const int32_t r = file->ReadEntry(entryRef.PersR(), record.Get()); r != 0)
        return Fail_(r);
    return Send_(kStApplyPersistency, &record);
}

bool CSpoolMem::SpPreserve()
{
    if (!file)
        return Fail_(kErrStatus);
    uint32_t declared = 0;
    if (!Send_(kStPersistencySize, &declared))
        return false;
    if (declared == 0)
        return true;
    CMemBlock record(declared, CMemPool::Objects());
    if (!record.IsValid())
        return Fail_(kErrMemory);
    if (!Send_(kStBuildPersistency, &record))
        return false;
    int32_t r = file->AllocateEntry(entryRef.PersR(), declared);
    if (r == 0)
        r = file->WriteEntry(entryRef.PersR(), record.Get());
    if (r != 0)
        return Fail_(r);
    return true;
}

bool CSpoolMem::SpRestore_(CMemBlock*)
{
    if (!file)
        return Fail_(kErrStatus);
    return Resize(file->EntrySize(entryRef.DataR()), {.lazy = true});
}

bool CSpoolMem::SpPersistency_(uint32_t* size)
{
    if (size)
        *size = 0;
    return true;
}
