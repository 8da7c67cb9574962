/*
 * Keeps typed resources in one file and connects memory blocks to them. A master table in the file
 * leads from a type name to that type's record table; a second table, in memory, remembers the
 * record tables already opened, each with the list of identities now linked to blocks. Record
 * operations get their table through GetTTt, hold it while they search or change it, and leave
 * their error code in m_result. The ReC forms ask the linked environment first and fall back to
 * this one on kErrNotFound. Close_ takes blocks, tables, system and file apart in that order,
 * since what goes earlier may still write to the file.
 */
#include "framework/spool/ResourceEnv.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/KnownEntry.h"
#include "framework/spool/MasterTable.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/SdtParms.h"
#include "framework/spool/SharedEntry.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

// How many leading characters are compared with kReservedRoot. CheckType_ refuses a type that
// begins with them, which keeps callers away from the environment's own tables.
constexpr size_t kReservedRootLength = 7;

// Null while there is no application object. Open_ then fails with kErrStatus, because the known
// and shared tables are made in this system.
CSpoolSys* AppSpoolEnv()
{
    return CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// For a stored type table the data half of entries carries the index of its master record and not
// a file entry; SubTypeTable looks the true entries up from it.
CSuParms TableParms(bool restore, const char* type, const CSmRef& entries, CSpoolMem::StorageProc proc)
{
    return CSuParms(
        restore, CResRef(type, 0), entries, proc, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
}

// A block may join or leave: present, valid and, when linked, linked to an open file.
bool Acceptable(const CSubscriber* block)
{
    return block && block->IsValid();
}

// The chain rule: the linked environment (and so the end of the chain) answers first; a failure
// other than 6 stops the search; then this environment's own operation.
template<typename Chained, typename Plain>
bool RunChain(CResourceEnv* env, CResourceEnv*& holder, Chained chained, Plain plain)
{
    // holder is set only by the environment whose own operation succeeded, and is null after a
    // failure anywhere in the chain.
    holder = nullptr;
    env->SetResResult(kErrNone);
    // With A linked to B, a call on A runs B's operation first. If B answers kErrNotFound, A tries
    // its own records. If B answers kErrDamaged, A takes over that code and stops, so the damage
    // in B is not hidden by a resource of the same identity in A. A link that fails without
    // setting a code ends the search as well.
    if (CResourceEnv* link = env->ReCLink()) {
        if (chained(link))
            return true;
        if (link->ResResult() != kErrNotFound) {
            env->SetResResult(link->ResResult());
            return false;
        }
    }
    if (!plain(env))
        return false;
    holder = env;
    return true;
}

} // namespace

// Making and closing ---------------------------------------------------------------------------------

CResourceEnv::CResourceEnv(const CFileSp& spec, CFile::EPermission perm, const char* format,
    const char* creator, const char* type, CMemPool* pool, ESortBy sortBy, bool joinRecovery,
    CFProcedure mrcf, int32_t mrcfPriority, bool mustExist)
    : CSpoolSys(nullptr, nullptr, CDynParms(64, 64), sortBy, false, nullptr, 0)
{
    // The base starts without a file, as it can be attached only once the file is open; Open_ does
    // so through Constructor_. A failure is left in m_result, and the static creators read it
    // after testing IsValid.
    CCmFile* file = nullptr;
    if (PoolCreate(file, spec) != kErrNone) {
        m_result = kErrMemory;
        return;
    }
    Open_(file, perm, format, creator, type, pool, sortBy, joinRecovery, mrcf, mrcfPriority, mustExist);
}

CResourceEnv::CResourceEnv(CFileImage& image, CFile::EPermission perm, const char* format,
    const char* creator, const char* type, CMemPool* pool, ESortBy sortBy, bool joinRecovery,
    CFProcedure mrcf, int32_t mrcfPriority, bool mustExist)
    : CSpoolSys(nullptr, nullptr, CDynParms(64, 64), sortBy, false, nullptr, 0)
{
    CCmFile* file = nullptr;
    if (PoolCreate(file, image) != kErrNone) {
        m_result = kErrMemory;
        return;
    }
    Open_(file, perm, format, creator, type, pool, sortBy, joinRecovery, mrcf, mrcfPriority, mustExist);
}

CResourceEnv::CResourceEnv(const CResourceEnv& other)
    : CSpoolSys(nullptr, nullptr, CDynParms(), kSortByAccess, false, nullptr, 0)
{
    (void)other;
    // A copy would share the file and the tables with the original, and both would delete them;
    // copying therefore ends the program.
    Fatality_(__FILE__, __LINE__, "CSpoolSys: illegal copy constructor");
}

// Environments are never copied: the refusal ends the program.
// cppcheck-suppress operatorEqVarError
CResourceEnv& CResourceEnv::operator=(const CResourceEnv&)
{
    Fatality_(__FILE__, __LINE__, "CSpoolSys: illegal operator=()");
}

CResourceEnv::~CResourceEnv()
{
    // When Open_ fails it has already closed what it made, so only an environment that became
    // valid is closed here.
    if (m_valid)
        Close_();
}

// Takes ownership of file: after a failure it is deleted, either at once or by Close_. The stages
// are file, system, master table and memory tables, and ok carries the first failure past the
// later stages.
void CResourceEnv::Open_(CCmFile* file, CFile::EPermission perm, const char* format, const char* creator,
    const char* type, CMemPool* pool, ESortBy sortBy, bool joinRecovery, CFProcedure mrcf,
    int32_t mrcfPriority, bool mustExist)
{
    m_result = kErrNone;
    m_file = file;
    CSpoolSys* appEnv = AppSpoolEnv();
    if (!appEnv) {
        delete m_file;
        m_file = nullptr;
        m_result = kErrStatus;
        return;
    }
    int32_t r = m_file->Open(perm, format);
    // Creation is tried only for a missing file, with a permission that can write and without
    // mustExist; other errors of the first opening stand.
    if (r == kErrFileNotFound && !mustExist
        && (perm == CFile::kPermReadWrite || perm == CFile::kPermSharedReadWrite)) {
        r = m_file->Create(CDynParms(kInitialEntries, kEntryGrowth), creator ? creator : kDfCreator,
            type ? type : kDfType, format);
        if (r == kErrNone) {
            // Set before the file is opened again, so that Close_ deletes a half-made file if
            // anything fails from here on.
            m_createdFile = true;
            r = m_file->Open(perm, format);
        }
        // Takes entries 0 to kReservedEntries - 1 before the master table or a resource can ask
        // the new file for one. The loop ends at the first failure, and r carries that code on.
        for (uint32_t n = 0; r == kErrNone && n < kReservedEntries; ++n)
            r = m_file->UseEntry(n);
    }
    bool ok = r == kErrNone;
    if (!ok)
        m_result = r;
    if (ok) {
        Constructor_(m_file, pool, CDynParms(64, 64), sortBy, joinRecovery, mrcf, mrcfPriority);
        // The base's check is named on purpose: this class's IsValid also asks for m_valid, which
        // is set only at the very end.
        ok = CSpoolSys::IsValid();
    }
    if (ok) {
        // In a file that was there the master table is restored from its fixed entries; in one
        // just created a fresh table is linked instead.
        ok = PoolCreate(m_master, CSdtCreation<CTypeEntry>(this, CDynParms(kMasterCapacity, kMasterCapacity)))
                == kErrNone
            && m_master->IsValid()
            && Subscribe(m_master, TableParms(!m_createdFile, kMasterType, CSmRef(), CMasterTable::StorageP));
        // The empty master table of a new file is preserved at once and not left until a first
        // resource changes it; if that fails, the environment fails too.
        if (ok && m_createdFile && !m_master->Preserve()) {
            m_result = m_master->SmResult();
            ok = false;
        }
    }
    if (ok) {
        // Both tables are made in the application's system and not in this one: they describe the
        // running session and are not stored in the resource file.
        ok = PoolCreate(m_known, CSdtCreation<CKnownEntry>(appEnv, CDynParms(kKnownCapacity, kKnownCapacity)),
                 CSdtParms<CKnownEntry>())
                == kErrNone
            && PoolCreate(m_shared,
                   CSdtCreation<CSharedEntry>(appEnv, CDynParms(kSharedCapacity, kSharedCapacity)),
                   CSdtParms<CSharedEntry>())
                == kErrNone
            && m_known->IsValid() && m_shared->IsValid();
        // Ending a subscription finds its type here and drops its identity from the type's link
        // table, and giving back a shared resource finds its entry in the shared table: these stay
        // in memory, so that an ending never needs memory and never leaves an identity behind that
        // would refuse the next subscription with kErrInUse, nor a shared object nobody deletes.
        if (ok) {
            m_known->SetPurgeDisabled(true);
            m_shared->SetPurgeDisabled(true);
        }
    }
    if (ok) {
        m_valid = true;
        return;
    }
    // Close_ goes through calls that set m_result themselves, so the first cause is kept aside and
    // put back afterwards. kErrCreation is used where no stage left a code.
    const int32_t code = m_result != kErrNone ? m_result : kErrCreation;
    Close_();
    m_result = code;
}

// Also the clean-up of a failed construction: every step copes with what was not made.
void CResourceEnv::Close_()
{
    // The environment owns its link. Deleting it closes the linked environment, which deletes its
    // own link in turn.
    delete m_link;
    m_link = nullptr;
    // Must come before the tables are deleted, as each block's type is looked up to drop its
    // identity. A failed construction skips it: it has no blocks, and its tables may be missing.
    if (m_valid)
        ReleaseBlocks_();
    delete m_shared;
    m_shared = nullptr;
    if (m_known) {
        // The type tables leave before the master table, and both before the file, because
        // unlinking may still write changed records back.
        RemoveAllKTt();
        delete m_known;
        m_known = nullptr;
    }
    if (m_master) {
        DropTable_(m_master);
        delete m_master;
        m_master = nullptr;
    }
    // The system leaves the recovery list before its file goes.
    Destructor_();
    if (m_file) {
        // Kept for DamagedAt, which answers from this copy once the file object is gone.
        m_damagedAt = m_file->DamagedAt();
        if (m_file->IsOpen())
            static_cast<void>(m_file->Close());
        // m_valid still tells here whether the construction had succeeded, so it may be cleared
        // only after this test. A file created by a failed construction is removed; the file of a
        // working environment stays.
        if (m_createdFile && !m_valid)
            static_cast<void>(m_file->Delete());
        delete m_file;
        m_file = nullptr;
    }
    m_valid = false;
}

// Blocks still subscribed are written back, unlinked and left without a system, and so are the
// shared objects among them: their owners may still release or delete them.
void CResourceEnv::ReleaseBlocks_()
{
    // The list is fetched and searched from its start in each round, because taking a block off
    // changes it. The loop ends when a search finds no more blocks to release.
    for (;;) {
        CCmFunction* list = SubscribersCF();
        CSubscriber* block = nullptr;
        for (uint32_t i = 0; list && i < list->Count() && !block; ++i) {
            // The list stores a block's address as its identity, hence the cast back to a pointer.
            auto* candidate = reinterpret_cast<CSubscriber*>((*list)[i].Identity());
            // The environment's own tables are passed over, the master table by its address and
            // type tables by their type name: Close_ drops those itself. Blocks whose reference
            // has no type are left alone too.
            if (candidate != m_master && candidate->ResourceRef().Type()[0] != '\0'
                && std::strcmp(candidate->ResourceRef().Type(), kTypeTableType) != 0)
                block = candidate;
        }
        if (!block)
            return;
        RemoveFromSSCF(block);
        // A linked block whose bytes are not in memory is held once to load them while the file
        // can still be read, so that its owner has them after the file has gone.
        if (block->IsLinked() && !block->IsAllocated() && block->Size() != 0 && block->Hold())
            static_cast<void>(block->Release());
        // Needs the block's resource reference and therefore comes before UnlinkResourceRef.
        DropLinkId_(block->ResourceRef());
        // A held block cannot be written back now; it must not keep the file that is about to go.
        if (!block->Unlink(false))
            block->DropLink();
        block->UnlinkResourceRef();
        block->SetAutoPreserve(false);
        block->Subscribed(false);
        // The physical and the logical system may differ, so each is cleared only if it is this
        // environment.
        if (block->SystemPhy() == this)
            block->SetSystemPhy(nullptr);
        if (block->SystemLog() == this)
            block->SetSystemLog(nullptr);
    }
}

bool CResourceEnv::IsValid() const
{
    return m_valid && CSpoolSys::IsValid();
}

uint32_t CResourceEnv::DamagedAt() const
{
    return m_file != nullptr ? m_file->DamagedAt() : m_damagedAt;
}

// Gives false in every case, so that a failing path can set its code and leave in one return.
bool CResourceEnv::Fail_(int32_t code)
{
    m_result = code;
    return false;
}

bool CResourceEnv::ReCSetLink(CResourceEnv* link)
{
    // Walks the chain that starts at the new link. Meeting this environment would close a circle,
    // in which chained calls and Close_ would not end. With B linked to A, ReCSetLink(B) on A
    // visits B, then A, and is refused with A's former link kept. A null link is accepted and ends
    // the chain here.
    for (const CResourceEnv* e = link; e; e = e->m_link)
        if (e == this)
            return false;
    m_link = link;
    return true;
}

// Static creators ------------------------------------------------------------------------------------

namespace {

using ResolveP = int32_t (CApplCore::*)(const char*, CFileSp&);

// env receives the new environment only if it is valid. Otherwise the object is deleted here,
// after its code has been read, as the code lives inside it.
int32_t Finish(CResourceEnv*& env, CResourceEnv* made)
{
    if (made->IsValid()) {
        env = made;
        return kErrNone;
    }
    const int32_t code = PelixError_(made->ResResult());
    delete made;
    return code;
}

int32_t CreateResolved(CResourceEnv*& env, const char* name, const char* extension, CFile::EPermission perm,
    const char* creator, const char* type, ResolveP resolve)
{
    // env must be null or point to an environment the caller gives up: that one is deleted first,
    // even if the call then fails. ConstructRel and ConstructSimilar differ here and just set env
    // to null.
    delete env;
    env = nullptr;
    if (!CApplCore::appl_ || !name)
        return kErrParam;
    char joined[CFileSp::kMaxPath + 1];
    // strnlen stops at the size of the buffer, so an overlong name is not read to its end and the
    // sum of both lengths stays small.
    const size_t n = strnlen(name, sizeof joined);
    const size_t e = extension ? strnlen(extension, sizeof joined) : 0;
    // A joined name of exactly kMaxPath characters still fits, as the buffer has one place more
    // for the NUL; one character more gives kErrTooMany.
    if (n + e >= sizeof joined)
        return kErrTooMany;
    std::memcpy(joined, name, n);
    if (e)
        std::memcpy(joined + n, extension, e);
    joined[n + e] = '\0';
    CFileSp spec;
    if (const int32_t r = (CApplCore::appl_->*resolve)(joined, spec); r != kErrNone)
        return r;
    CResourceEnv* made = nullptr;
    // The last argument is mustExist: being false, it lets a missing file be created when perm
    // allows writing, with the default creator and type where these are null.
    if (PoolCreate(made, spec, perm, CResourceEnv::kDfFormat, creator, type, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
            false)
        != kErrNone)
        return kErrMemory;
    return Finish(env, made);
}

} // namespace

int32_t CResourceEnv::Create(CResourceEnv*& env, const char* name, const char* extension,
    CFile::EPermission perm, const char* creator, const char* type)
{
    return CreateResolved(env, name, extension, perm, creator, type, &CApplCore::ResolveApplRelative);
}

int32_t CResourceEnv::Create(
    CResourceEnv*& env, const char* name, const char* extension, CFile::EPermission perm)
{
    return Create(env, name, extension, perm, nullptr, nullptr);
}

int32_t CResourceEnv::CreateTarmos(CResourceEnv*& env, const char* name, CFile::EPermission perm)
{
    // Passes no extension, creator or type, so a file made through this call gets the defaults.
    // CreateData does the same with another resolver.
    return CreateResolved(env, name, nullptr, perm, nullptr, nullptr, &CApplCore::ResolveTarmosRelative);
}

int32_t CResourceEnv::CreateData(CResourceEnv*& env, const char* name, CFile::EPermission perm)
{
    return CreateResolved(env, name, nullptr, perm, nullptr, nullptr, &CApplCore::ResolveDataRelative);
}

int32_t CResourceEnv::ConstructRel(CResourceEnv*& env, const char* name, CFile::EPermission perm,
    const char* format, const char* creator, const char* type, CMemPool* pool, ESortBy sortBy,
    bool joinRecovery, CFProcedure mrcf, int32_t mrcfPriority, bool mustExist)
{
    env = nullptr;
    if (!CApplCore::appl_ || !name)
        return kErrParam;
    CFileSp spec;
    // The outcome is left in err_ as well as returned, success included; the errors of the later
    // steps are only returned.
    err_ = CApplCore::appl_->ResolveApplRelative(name, spec);
    if (err_ != kErrNone)
        return err_;
    CResourceEnv* made = nullptr;
    if (PoolCreate(made, spec, perm, format, creator, type, pool, sortBy, joinRecovery, mrcf, mrcfPriority,
            mustExist)
        != kErrNone)
        return kErrMemory;
    return Finish(env, made);
}

int32_t CResourceEnv::ConstructSimilar(CResourceEnv*& env, const char* name, CFile::EPermission perm,
    const char* format, const char* creator, const char* type, CMemPool* pool, ESortBy sortBy,
    bool joinRecovery, CFProcedure mrcf, int32_t mrcfPriority, bool mustExist)
{
    env = nullptr;
    // The new file's folder is cut from this file's path, so an environment that is closed or
    // works on an image is refused.
    if (!name || !m_file || m_file->Image())
        return kErrParam;
    // Only the last part of name counts, so the new file stays in this file's folder.
    const char* slash = std::strrchr(name, '/');
    // For "x/y/c.res" base is "c.res". For "x/" it is empty, and like "." and ".." this names no
    // file and is refused.
    const char* base = slash ? slash + 1 : name;
    if (base[0] == '\0' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0)
        return kErrParam;
    char folder[CFileSp::kMaxPath + 1];
    const char* path = m_file->FileSpec().Name();
    const char* cut = std::strrchr(path, '/');
    // The folder keeps its last slash: in "/data/main.res" that slash is at offset 5, so n is 6
    // and folder becomes "/data/". A path without a slash gives n = 0 and an empty folder.
    const size_t n = cut ? size_t(cut - path) + 1 : 0;
    std::memcpy(folder, path, n);
    folder[n] = '\0';
    CFileSp spec;
    if (const int32_t r = spec.SetRelativeTo(base, folder); r != kErrNone)
        return r;
    CResourceEnv* made = nullptr;
    if (PoolCreate(made, spec, perm, format, creator, type, pool, sortBy, joinRecovery, mrcf, mrcfPriority,
            mustExist)
        != kErrNone)
        return kErrMemory;
    return Finish(env, made);
}

// Sort procedures ------------------------------------------------------------------------------------

int CResourceEnv::MtTypeSortP(const CTypeEntry* a, const CTypeEntry* b)
{
    // The last place of the field is left out because it belongs to the NUL; a type that passed
    // CheckType_ is shorter than the field and is compared whole.
    return std::strncmp(a->Type(), b->Type(), CTypeEntry::kTypeSize - 1);
}

int CResourceEnv::KTtTypeSortP(const CKnownEntry* a, const CKnownEntry* b)
{
    return std::strncmp(a->Type(), b->Type(), CTypeEntry::kTypeSize - 1);
}

int CResourceEnv::TTtIdSortP(const CResEntry* a, const CResEntry* b)
{
    // Gives 1, 0 or -1. A plain subtraction could overflow: 2147483647 minus -1 does not fit in 32
    // bits.
    return (a->Identity() > b->Identity()) - (a->Identity() < b->Identity());
}

int CResourceEnv::TTtNameSortP(const CResEntry* a, const CResEntry* b)
{
    return std::strncmp(a->Name(), b->Name(), CResEntry::kNameSize - 1);
}

// Checks ---------------------------------------------------------------------------------------------

int32_t CResourceEnv::CheckType_(const char* type)
{
    if (!type)
        return kErrParam;
    // strnlen returns kTypeSize when the field holds no NUL, so the second test refuses a type
    // that would not fit together with its NUL. An empty type and one with the reserved beginning
    // are refused too.
    const size_t n = strnlen(type, CTypeEntry::kTypeSize);
    if (n == 0 || n >= CTypeEntry::kTypeSize || std::strncmp(type, kReservedRoot, kReservedRootLength) == 0)
        return kErrParam;
    return kErrNone;
}

bool CResourceEnv::EntriesSound_(const CSmRef& ref) const
{
    // A record read from a file may name whatever entries it likes. The two must differ, be in use
    // and lie beyond the master table's own; otherwise linking or freeing through the record could
    // hit the master table, or treat one entry as both halves.
    const uint32_t first = kMasterPersEntry + 1;
    return m_file && ref.DataR() != ref.PersR() && ref.DataR() >= first && ref.PersR() >= first
        && m_file->EntryIsUsed(ref.DataR()) && m_file->EntryIsUsed(ref.PersR());
}

bool CResourceEnv::Writable_()
{
    // Callers ask before they change a record, so that a read-only file gives kErrPermission with
    // the tables untouched. readOnly starts as true, and a missing file gives kErrStatus.
    bool readOnly = true;
    if (const int32_t r = m_file ? m_file->IsReadOnly(readOnly) : kErrStatus; r != kErrNone)
        return Fail_(r);
    return readOnly ? Fail_(kErrPermission) : true;
}

bool CResourceEnv::NameFits_(const CResRef& ref)
{
    return ref.NameFits() ? true : Fail_(kErrTooMany);
}

bool CResourceEnv::Resolve_(const CResRef& ref, CResRef& resolved)
{
    // Works on a copy and, for a reference by name, fills in the identity from the type table.
    // Later steps can then go by identity, which is also what the link lists store.
    resolved = ref;
    return NameFits_(ref) && (!ref.ByName() || NameToIdentity(resolved));
}

// The environment's own tables -----------------------------------------------------------------------

bool CResourceEnv::GetMasterTable(CMasterTable*& table)
{
    m_result = kErrNone;
    // The pointer is lent: the environment keeps the table and Close_ deletes it.
    table = m_master;
    return true;
}

bool CResourceEnv::Subscribe(CMasterTable* table, const CSuParms& parms)
{
    return SubscribeTable_(table, parms, true);
}

bool CResourceEnv::Subscribe(CResTypeTable* table, const CSuParms& parms)
{
    return SubscribeTable_(table, parms, false);
}

bool CResourceEnv::SubscribeTable_(CSubscriber* table, const CSuParms& parms, bool master)
{
    // Links the table to the file first and then enters it in the subscriber list, undoing the
    // link if the list refuses. A null or invalid table gives false with m_result still kErrNone,
    // so callers that need a code choose one themselves.
    m_result = kErrNone;
    if (!Acceptable(table))
        return false;
    if (!(master ? SubMasterTable(table, parms) : SubTypeTable(table, parms)))
        return false;
    table->LinkResourceRef(CResRef(master ? kMasterType : kTypeTableType, 0));
    if (!SubscribeToSSCF(table, parms.SSCFProc(), parms.Priority())) {
        table->UnlinkResourceRef();
        table->Unlink(!parms.Restore());
        return Fail_(kErrMemory);
    }
    table->SetSystemPhy(this);
    table->SetAutoPreserve(true);
    table->Subscribed(true);
    return true;
}

bool CResourceEnv::SubMasterTable(CSubscriber* table, const CSuParms& parms)
{
    if (!parms.Restore())
        return table->Link(m_file, parms.StorageP());
    // A stored master table is read from two fixed entries, as there is no other record in the
    // file that could tell where it is.
    return table->Link(m_file, CSmRef(kMasterDataEntry, kMasterPersEntry), true, parms.StorageP());
}

bool CResourceEnv::SubTypeTable(CSubscriber* table, const CSuParms& parms)
{
    if (!parms.Restore())
        return table->Link(m_file, parms.StorageP());
    // For a stored type table the data half of the reference is an index into the master table.
    // The record found there names the file entries, and these are checked before the table is
    // linked to them.
    CTypeEntry record;
    if (!GetTypeEntry(parms.SmReference().DataR(), record))
        return false;
    if (!EntriesSound_(record.Reference()))
        return Fail_(kErrDamaged);
    return table->Link(m_file, record.Reference(), true, parms.StorageP());
}

bool CResourceEnv::UnsubMasterTable(CSubscriber* table)
{
    return table && table->Unlink(false);
}

bool CResourceEnv::UnsubTypeTable(CSubscriber* table)
{
    return table && table->Unlink(false);
}

// Leaves the list and the file, writing changed records back; the entries stay.
void CResourceEnv::DropTable_(CSubscriber* table)
{
    // Undoes what SubscribeTable_ did but leaves the object itself; the callers delete it next.
    RemoveFromSSCF(table);
    table->Unlink(false);
    table->UnlinkResourceRef();
    table->Subscribed(false);
}

bool CResourceEnv::GetTypeEntry(uint32_t index, CTypeEntry& entry)
{
    CHolder holder(m_master);
    if (!holder.IsHeld())
        return Fail_(m_master->SmResult());
    // The record is copied out while the table is held, because a pointer into the records is good
    // only for that time.
    if (index >= m_master->Count())
        return Fail_(kErrGeneric);
    entry = m_master->Entries()[index];
    return true;
}

bool CResourceEnv::FindInMt(const char* type, bool& found, uint32_t& index)
{
    // False means that the search itself failed. A missing type is a success with found false, and
    // an empty table is answered without holding it. FindInKTt, FindInTTt and FindInLIt follow the
    // same rule.
    found = false;
    if (m_master->Count() == 0)
        return true;
    CHolder holder(m_master);
    if (!holder.IsHeld())
        return Fail_(m_master->SmResult());
    found = m_master->TypeSearch(type, index);
    return true;
}

bool CResourceEnv::FindInKTt(const char* type, bool& found, uint32_t& index)
{
    found = false;
    if (m_known->Count() == 0)
        return true;
    CHolder holder(m_known);
    if (!holder.IsHeld())
        return Fail_(m_known->SmResult());
    const CKnownEntry* e = m_known->Entries();
    for (uint32_t i = 0; i < m_known->Count() && !found; ++i)
        if (std::strcmp(e[i].Type(), type) == 0) {
            index = i;
            found = true;
        }
    return true;
}

bool CResourceEnv::AddToKTt(
    const char* type, uint32_t masterIndex, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds)
{
    // Opens the type table that the master record describes and enters it in the known table with
    // an empty list of linked identities. The two results are set at the very end, so they are
    // null after a failure.
    table = nullptr;
    linkIds = nullptr;
    CResTypeTable* made = nullptr;
    // Made without room of its own: the stored header gives the table its shape when Subscribe
    // restores it.
    if (PoolCreate(made, CSdtCreation<CResEntry>(this, CDynParms(0, 0))) != kErrNone)
        return Fail_(kErrMemory);
    int32_t code = kErrNone;
    if (!made->IsValid())
        code = kErrCreation;
    else if (!Subscribe(
                 made, TableParms(true, kTypeTableType, CSmRef(masterIndex, 0), CResTypeTable::StorageP))) {
        // A table whose entries or header cannot be restored is damaged, unless memory ran out.
        code = m_result != kErrNone ? m_result : made->SmResult() == kErrMemory ? kErrMemory : kErrCreation;
        // Leaves at once, as a table that was refused is not subscribed and needs no dropping.
        delete made;
        return Fail_(code);
    }
    CSpoolDynTable<int32_t>* ids = nullptr;
    if (code == kErrNone) {
        ids = nullptr;
        // The list of linked identities is not stored in the file, so it is made in the
        // application's system. A file opened anew therefore starts with no identity marked as
        // linked.
        if (PoolCreate(ids, CSdtCreation<int32_t>(AppSpoolEnv(), CDynParms(kLinkIdCapacity, kLinkIdCapacity)),
                CSdtParms<int32_t>())
            != kErrNone)
            code = kErrMemory;
        else if (!ids->IsValid())
            code = kErrCreation;
        else
            ids->SetPurgeDisabled(true);
    }
    if (code == kErrNone) {
        // The second argument marks the table as changed when the hold ends. Where nothing was
        // appended or removed, SetChanged(false) takes the mark back; the other methods that
        // change a table use the same pattern.
        CHolder holder(m_known, true);
        const CKnownEntry record(type, made, ids);
        if (!holder.IsHeld())
            code = PelixError_(m_known->SmResult());
        else if (!m_known->Append(&record)) {
            holder.SetChanged(false);
            code = kErrExpansion;
        }
    }
    // Either table may have been made by now. Deleting a null ids does nothing, and a subscribed
    // type table must leave the list and the file before it is deleted.
    if (code != kErrNone) {
        delete ids;
        if (made->DoesSubscribe())
            DropTable_(made);
        delete made;
        return Fail_(code);
    }
    table = made;
    linkIds = ids;
    return true;
}

bool CResourceEnv::RemoveFromMt(const char* type, CTypeEntry& removed)
{
    CHolder holder(m_master, true);
    if (!holder.IsHeld())
        return Fail_(m_master->SmResult());
    uint32_t index = 0;
    if (!m_master->TypeSearch(type, index)) {
        holder.SetChanged(false);
        return Fail_(kErrNotFound);
    }
    // Copied before the removal, since the caller still needs the record's entries to free them in
    // the file.
    removed = m_master->Entries()[index];
    m_master->RemoveAt(index);
    return true;
}

bool CResourceEnv::RemoveFromKTt(uint32_t index)
{
    CHolder holder(m_known, true);
    if (!holder.IsHeld())
        return Fail_(m_known->SmResult());
    if (!m_known->RemoveAt(index)) {
        holder.SetChanged(false);
        return Fail_(kErrGeneric);
    }
    return true;
}

bool CResourceEnv::ReserveEntries(CSmRef& ref)
{
    if (!Writable_())
        return false;
    uint32_t data = CSmRef::kNoEntry;
    uint32_t pers = CSmRef::kNoEntry;
    if (const int32_t r = m_file->UseFreeEntry(data); r != kErrNone)
        return Fail_(r);
    // A resource needs a pair of entries. If the second cannot be had, the first is given back, or
    // it would stay in use with no record naming it.
    if (const int32_t r = m_file->UseFreeEntry(pers); r != kErrNone) {
        static_cast<void>(m_file->FreeEntry(data));
        return Fail_(r);
    }
    ref = CSmRef(data, pers);
    return true;
}

bool CResourceEnv::FreeEntries(const CSmRef& ref)
{
    // Stops at the first failure, so the second entry then stays in use and m_result tells why.
    if (const int32_t r = m_file->FreeEntry(ref.DataR()); r != kErrNone)
        return Fail_(r);
    if (const int32_t r = m_file->FreeEntry(ref.PersR()); r != kErrNone)
        return Fail_(r);
    return true;
}

bool CResourceEnv::CreateTTt(CSmRef& ref)
{
    // Writes an empty type table to the file and hands back just its entries. The object made here
    // is dropped again; AddToKTt then opens the table from the file, so that new and old type
    // tables take the same way into memory.
    if (!Writable_())
        return false;
    CResTypeTable* made = nullptr;
    if (PoolCreate(made, CSdtCreation<CResEntry>(this, CDynParms(kTypeTableCapacity, kTypeTableCapacity)))
        != kErrNone)
        return Fail_(kErrMemory);
    if (!made->IsValid()) {
        delete made;
        return Fail_(kErrCreation);
    }
    if (!Subscribe(made, TableParms(false, kTypeTableType, CSmRef(), CResTypeTable::StorageP))) {
        const int32_t code = m_result != kErrNone ? m_result : made->SmResult();
        delete made;
        return Fail_(code != kErrNone ? code : kErrCreation);
    }
    const bool preserved = made->Preserve();
    // Result code and entries are read here because DropTable_ unlinks the table and the object is
    // deleted right after.
    const int32_t code = made->SmResult();
    ref = made->SpoolFRef();
    DropTable_(made);
    delete made;
    // No master record names these entries yet, so after a failed write they are freed here or
    // they would be lost to the file.
    if (!preserved) {
        FreeEntries(ref);
        return Fail_(code != kErrNone ? code : kErrCreation);
    }
    return true;
}

bool CResourceEnv::DestroyTTt(const char* type, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds)
{
    // Removes a type whose last record has gone. The table leaves memory first, as dropping it may
    // still write to its entries; then the master record goes, and the entries are freed last, so
    // that no master record names entries that are free.
    bool found = false;
    uint32_t index = 0;
    if (!FindInKTt(type, found, index))
        return false;
    if (!found)
        return Fail_(kErrGeneric);
    CKnownEntry known;
    {
        CHolder holder(m_known);
        if (!holder.IsHeld())
            return Fail_(m_known->SmResult());
        // A copy, because the two table pointers are needed after the known record has been
        // removed.
        known = m_known->Entries()[index];
    }
    if (!RemoveFromKTt(index))
        return false;
    DropTable_(known.TypeTable());
    delete known.TypeTable();
    delete known.LinkIdTable();
    table = nullptr;
    linkIds = nullptr;
    CTypeEntry removed;
    if (!RemoveFromMt(type, removed))
        return false;
    return FreeEntries(removed.Reference());
}

bool CResourceEnv::GetTTt(
    const char* type, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds, bool create)
{
    // Looks in the known table first, then in the master table, whose record lets the type table
    // be opened, and with create makes a new type last. The pointers are lent: Close_ deletes the
    // tables, and so does DestroyTTt when a type's last resource is removed, so do not keep them
    // beyond that.
    m_result = kErrNone;
    table = nullptr;
    linkIds = nullptr;
    if (CheckType_(type) != kErrNone)
        return Fail_(kErrParam);
    bool found = false;
    uint32_t index = 0;
    if (!FindInKTt(type, found, index))
        return false;
    if (found) {
        CHolder holder(m_known);
        if (!holder.IsHeld())
            return Fail_(m_known->SmResult());
        table = m_known->Entries()[index].TypeTable();
        linkIds = m_known->Entries()[index].LinkIdTable();
        return true;
    }
    if (!FindInMt(type, found, index))
        return false;
    if (found)
        return AddToKTt(type, index, table, linkIds);
    if (!create)
        return Fail_(kErrNotFound);
    CSmRef ref;
    if (!CreateTTt(ref))
        return false;
    {
        // The inner block ends the hold on the master table before AddToKTt, which reads the new
        // record back through GetTypeEntry.
        CHolder holder(m_master, true);
        const CTypeEntry record(type, ref);
        int32_t code = kErrNone;
        if (!holder.IsHeld())
            code = PelixError_(m_master->SmResult());
        else if (!m_master->Append(&record)) {
            holder.SetChanged(false);
            code = kErrExpansion;
        }
        if (code != kErrNone) {
            // The new type table is in the file but has no master record to name it, so its
            // entries are given back.
            FreeEntries(ref);
            return Fail_(code);
        }
    }
    // The record was appended at the end: with three types before, Count() is now 4 and the new
    // index is 3.
    return AddToKTt(type, m_master->Count() - 1, table, linkIds);
}

bool CResourceEnv::RemoveAllKTt()
{
    CHolder holder(m_known, true);
    if (!holder.IsHeld())
        return Fail_(m_known->SmResult());
    // Counts down from the last record to 0 and does nothing for an empty table. The pointers in
    // the records are dead once their tables are deleted, so no type may be looked up between here
    // and DeleteAll.
    for (uint32_t i = m_known->Count(); i-- > 0;) {
        const CKnownEntry known = m_known->Entries()[i];
        known.LinkIdTable()->DeleteAll();
        DropTable_(known.TypeTable());
        delete known.LinkIdTable();
        delete known.TypeTable();
    }
    m_known->DeleteAll();
    return true;
}

bool CResourceEnv::GetResTypeTable(const char* type, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds)
{
    // create is false, so asking for an unknown type gives kErrNotFound and does not add the type
    // to the file.
    return GetTTt(type, table, linkIds, false);
}

// Resource records and linked identities -------------------------------------------------------------

bool CResourceEnv::FindInTTt(
    CResTypeTable* table, const CResRef& ref, bool& found, uint32_t& index, bool byName)
{
    // With byName the reference itself decides between name and identity. Without it the identity
    // counts even in a reference by name, as AddResEntry and IsInEntry ask whether a number is
    // taken.
    found = false;
    if (!NameFits_(ref))
        return false;
    if (table->Count() == 0)
        return true;
    CHolder holder(table);
    if (!holder.IsHeld())
        return Fail_(table->SmResult());
    found = byName && ref.ByName() ? table->NameSearch(ref.Name(), index)
                                   : table->IDSearch(ref.Identity(), index);
    return true;
}

bool CResourceEnv::FindInLIt(CSpoolDynTable<int32_t>* linkIds, int32_t identity, bool& found, uint32_t& index)
{
    found = false;
    if (linkIds->Count() == 0)
        return true;
    CHolder holder(linkIds);
    if (!holder.IsHeld())
        return Fail_(linkIds->SmResult());
    for (uint32_t i = 0; i < linkIds->Count() && !found; ++i)
        if (linkIds->Entries()[i] == identity) {
            index = i;
            found = true;
        }
    return true;
}

bool CResourceEnv::AddToLIt(CSpoolDynTable<int32_t>* linkIds, int32_t identity)
{
    bool found = false;
    uint32_t index = 0;
    if (!FindInLIt(linkIds, identity, found, index))
        return false;
    // An identity stands in the list at most once. This allows one linked block per resource: a
    // second one gets kErrInUse.
    if (found)
        return Fail_(kErrInUse);
    CHolder holder(linkIds, true);
    if (!holder.IsHeld())
        return Fail_(linkIds->SmResult());
    if (!linkIds->Append(&identity)) {
        holder.SetChanged(false);
        return Fail_(kErrExpansion);
    }
    return true;
}

bool CResourceEnv::RemoveFromLIt(CSpoolDynTable<int32_t>* linkIds, int32_t identity)
{
    bool found = false;
    uint32_t index = 0;
    if (!FindInLIt(linkIds, identity, found, index))
        return false;
    if (!found)
        return Fail_(kErrNotFound);
    CHolder holder(linkIds, true);
    if (!holder.IsHeld())
        return Fail_(linkIds->SmResult());
    // The index found under the earlier hold is still right, as nothing changes the list between
    // the two.
    linkIds->RemoveAt(index);
    return true;
}

bool CResourceEnv::RemoveFromTTt(CResTypeTable* table, int32_t identity, CResEntry& removed)
{
    CHolder holder(table, true);
    if (!holder.IsHeld())
        return Fail_(table->SmResult());
    uint32_t index = 0;
    if (!table->IDSearch(identity, index)) {
        holder.SetChanged(false);
        return Fail_(kErrNotFound);
    }
    // Checked before the record is removed, because the caller frees these entries next. A damaged
    // record stays in the table and the call fails with kErrDamaged.
    if (!EntriesSound_(table->Entries()[index].Reference())) {
        holder.SetChanged(false);
        return Fail_(kErrDamaged);
    }
    removed = table->Entries()[index];
    table->RemoveAt(index);
    return true;
}

// Gets the type table, runs ready on its list of linked identities, then holds the table and runs
// use. As ready comes first, its error wins over a missing record. The hold starts as unchanged,
// so a use that alters a record must call SetChanged(true) on the holder.
template<typename Ready, typename Use> bool CResourceEnv::WithHeldTTt_(const char* type, Ready ready, Use use)
{
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!GetTTt(type, table, linkIds, false) || !ready(linkIds))
        return false;
    CHolder holder(table);
    if (!holder.IsHeld())
        return Fail_(table->SmResult());
    return use(*table, holder);
}

// Adds the search for one record to WithHeldTTt_. The index passed to use is good only inside it,
// while the table is held. The byName argument picks the search, whatever ref.ByName() says.
template<typename Ready, typename Use>
bool CResourceEnv::WithRecord_(const CResRef& ref, bool byName, Ready ready, Use use)
{
    if (!NameFits_(ref))
        return false;
    return WithHeldTTt_(ref.Type(), ready, [&](CResTypeTable& table, CHolder& holder) {
        uint32_t index = 0;
        const bool found
            = byName ? table.NameSearch(ref.Name(), index) : table.IDSearch(ref.Identity(), index);
        return found ? use(table, index, holder) : Fail_(kErrNotFound);
    });
}

template<typename Use> bool CResourceEnv::WithRecord_(const CResRef& ref, bool byName, Use use)
{
    return WithRecord_(
        ref, byName, [](CSpoolDynTable<int32_t>*) { return true; }, use);
}

// A linked block knows its resource by identity and name, so a record may not be renamed,
// renumbered or removed while its identity is in the list; such a call gets kErrBusy. A failure to
// read the list gives false as well, with its own code.
bool CResourceEnv::NotLinked_(CSpoolDynTable<int32_t>* linkIds, int32_t identity)
{
    bool linked = false;
    uint32_t index = 0;
    if (!FindInLIt(linkIds, identity, linked, index))
        return false;
    return linked ? Fail_(kErrBusy) : true;
}

bool CResourceEnv::DropLinkId_(const CResRef& ref)
{
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    return GetTTt(ref.Type(), table, linkIds, false) && RemoveFromLIt(linkIds, ref.Identity());
}

// Entries --------------------------------------------------------------------------------------------

bool CResourceEnv::AddResEntry(const CResRef& ref)
{
    // The identity must be new within its type, or the call fails with kErrDuplicated. The name is
    // not compared with those of other records here, unlike in SetResEntryName.
    m_result = kErrNone;
    if (CheckType_(ref.Type()) != kErrNone)
        return Fail_(kErrParam);
    if (!NameFits_(ref))
        return false;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // create is true, so the first resource of a type also makes the type table. If a later step
    // fails, that table stays in the file without a record.
    if (!GetTTt(ref.Type(), table, linkIds, true))
        return false;
    bool found = false;
    uint32_t index = 0;
    if (!FindInTTt(table, ref, found, index, false))
        return false;
    if (found)
        return Fail_(kErrDuplicated);
    CSmRef entries;
    if (!ReserveEntries(entries))
        return false;
    int32_t code = kErrNone;
    {
        // The inner block ends the hold before the result is acted on. Until the record is in the
        // table nothing else knows the reserved entries, hence their release below when the append
        // fails.
        CHolder holder(table, true);
        const CResEntry record(ref.Identity(), ref.Name(), entries);
        if (!holder.IsHeld())
            code = PelixError_(table->SmResult());
        else if (!table->Append(&record)) {
            holder.SetChanged(false);
            code = kErrExpansion;
        }
    }
    if (code != kErrNone) {
        FreeEntries(entries);
        return Fail_(code);
    }
    return true;
}

bool CResourceEnv::IsInEntry(const CResRef& ref)
{
    // Gives false only after a finished search that found nothing. Reserved types and failed
    // searches give true, so that a number is not taken for free by mistake; ResResult() tells a
    // failure from a find.
    m_result = kErrNone;
    if (std::strncmp(ref.Type(), kReservedRoot, kReservedRootLength) == 0)
        return true;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // create is true, so a question about an unknown type makes its table. In a read-only file
    // that fails with kErrPermission and the answer is true.
    if (!GetTTt(ref.Type(), table, linkIds, true))
        return true;
    bool found = false;
    uint32_t index = 0;
    if (!FindInTTt(table, ref, found, index, false))
        return true;
    return found;
}

bool CResourceEnv::RemoveResEntry(const CResRef& ref)
{
    m_result = kErrNone;
    CResRef resolved;
    if (!Resolve_(ref, resolved))
        return false;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!GetTTt(resolved.Type(), table, linkIds, false))
        return false;
    // Write permission and links are checked before anything changes, so a refusal leaves both
    // table and file as they were.
    if (!Writable_() || !NotLinked_(linkIds, resolved.Identity()))
        return false;
    CResEntry removed;
    if (!RemoveFromTTt(table, resolved.Identity(), removed))
        return false;
    // The record is already out of the table, so a failure here can leave entries in use without a
    // record, but no record that names freed entries.
    if (!FreeEntries(removed.Reference()))
        return false;
    // Removing the last record takes the type with it: its tables are deleted, its master record
    // goes and its entries are freed.
    if (table->Count() == 0)
        return DestroyTTt(resolved.Type(), table, linkIds);
    return true;
}

bool CResourceEnv::UniqueIdentity(CResRef& ref)
{
    m_result = kErrNone;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // A type the file does not have uses no identities, so 0 is free. The kErrNotFound of the
    // lookup is cleared, as it is no failure here.
    if (!GetTTt(ref.Type(), table, linkIds, false)) {
        if (m_result != kErrNotFound)
            return false;
        ref.SetIdentity(0);
        m_result = kErrNone;
        return true;
    }
    CHolder holder(table);
    if (!holder.IsHeld())
        return Fail_(table->SmResult());
    // Small numbers first, then ever wider ranges: {candidates, base, span}.
    struct SRange {
        int count;
        int64_t base;
        double span;
    };
    // In the second range r = 0.5 gives 128 + 1983 = 2111, and r between 0 and 1 stays within 128
    // to 4095. The last range ends at 32767 + 2147450880 = 2147483647, the largest int32_t, so the
    // cast below still fits.
    static constexpr SRange kRanges[]
        = {{10, 0, 127.0}, {30, 128, 3967.0}, {100, 4096, 28671.0}, {200, 32767, 2147450880.0}};
    for (const SRange& range : kRanges)
        for (int k = 0; k < range.count; ++k) {
            const double r = CRandom::real_(CRandom::gs);
            ref.SetIdentity(int32_t(range.base + int64_t(r * range.span)));
            uint32_t index = 0;
            if (!table->IDSearch(ref.Identity(), index))
                return true;
        }
    // Reached after 10 + 30 + 100 + 200 = 340 candidates that were all taken. The search is
    // random, so this does not prove that no identity is free.
    return Fail_(kErrGeneric);
}

bool CResourceEnv::NameToIdentity(CResRef& ref)
{
    m_result = kErrNone;
    return WithRecord_(ref, true, [&](CResTypeTable& table, uint32_t index, CHolder&) {
        // Among records of the same name the first one counts, as NameSearch stops there. ref is
        // left unchanged if none is found.
        ref.SetIdentity(table.Entries()[index].Identity());
        return true;
    });
}

bool CResourceEnv::SetResEntryIdentity(const CResRef& ref, int32_t identity)
{
    m_result = kErrNone;
    CResRef resolved;
    if (!Resolve_(ref, resolved))
        return false;
    // A used identity is refused ahead of a missing record.
    return WithHeldTTt_(
        resolved.Type(),
        [&](CSpoolDynTable<int32_t>* linkIds) { return NotLinked_(linkIds, resolved.Identity()); },
        [&](CResTypeTable& table, CHolder& holder) {
            uint32_t other = 0;
            if (identity != resolved.Identity() && table.IDSearch(identity, other))
                return Fail_(kErrInUse);
            uint32_t index = 0;
            if (!table.IDSearch(resolved.Identity(), index))
                return Fail_(kErrNotFound);
            // Setting the identity the record already has changes nothing, so it comes before the
            // permission check and succeeds in a read-only file too.
            if (identity == resolved.Identity())
                return true;
            if (!Writable_())
                return false;
            table.Entries()[index].SetIdentity(identity);
            // The table was held as unchanged; without this mark the new identity would not count
            // as a change to be written back.
            holder.SetChanged(true);
            return true;
        });
}

bool CResourceEnv::GetResEntryName(CResRef& ref)
{
    m_result = kErrNone;
    return WithRecord_(ref, false, [&](CResTypeTable& table, uint32_t index, CHolder&) {
        // Record names are at most 31 characters, so they always fit.
        static_cast<void>(ref.SetName(table.Entries()[index].Name()));
        return true;
    });
}

bool CResourceEnv::SetResEntryName(const CResRef& ref)
{
    m_result = kErrNone;
    // The record is found by identity, because the name in ref is the new one and may not be in
    // the table yet.
    return WithRecord_(
        ref, false, [&](CSpoolDynTable<int32_t>* linkIds) { return NotLinked_(linkIds, ref.Identity()); },
        [&](CResTypeTable& table, uint32_t index, CHolder& holder) {
            CResEntry& record = table.Entries()[index];
            if (std::strcmp(record.Name(), ref.Name()) == 0)
                return true;
            uint32_t other = 0;
            // Many records may have an empty name, but another name must be new to its type. The
            // record cannot meet itself in this search, since an equal name has already returned
            // above.
            if (ref.Name()[0] != '\0' && table.NameSearch(ref.Name(), other))
                return Fail_(kErrDuplicated);
            if (!Writable_())
                return false;
            static_cast<void>(record.SetName(ref.Name()));
            holder.SetChanged(true);
            return true;
        });
}

bool CResourceEnv::ResEntryIsLinked(const CResRef& ref, bool& linked)
{
    m_result = kErrNone;
    linked = false;
    CResRef resolved;
    if (!Resolve_(ref, resolved))
        return false;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!GetTTt(resolved.Type(), table, linkIds, false))
        return false;
    uint32_t index = 0;
    // Here linked serves as the found flag: a resource without a block is a success with linked
    // false, while an unknown name or type has failed before this point.
    return FindInLIt(linkIds, resolved.Identity(), linked, index);
}

bool CResourceEnv::ResEntryDataSize(const CResRef& ref, uint32_t& size)
{
    size = 0;
    CResEntry entry;
    if (!GetResEntry(ref, entry))
        return false;
    // The size is the one the file has for the entry; a block linked to the resource is not asked.
    size = m_file->EntrySize(entry.DataR());
    return true;
}

bool CResourceEnv::ResEntryPersSize(const CResRef& ref, uint32_t& size)
{
    size = 0;
    CResEntry entry;
    if (!GetResEntry(ref, entry))
        return false;
    size = m_file->EntrySize(entry.PersR());
    return true;
}

bool CResourceEnv::GetResEntryUser(const CResRef& ref, uint32_t which, int32_t& value)
{
    m_result = kErrNone;
    // A record has user values 0 to 3. Another number gives false with m_result at kErrNone, so
    // the return value has to be tested and not just the code.
    if (which > 3)
        return false;
    CResRef resolved;
    if (!Resolve_(ref, resolved))
        return false;
    return WithRecord_(resolved, false, [&](CResTypeTable& table, uint32_t index, CHolder&) {
        value = table.Entries()[index].User(which);
        return true;
    });
}

bool CResourceEnv::SetResEntryUser(const CResRef& ref, uint32_t which, int32_t value)
{
    m_result = kErrNone;
    if (which > 3)
        return false;
    CResRef resolved;
    if (!Resolve_(ref, resolved))
        return false;
    // User values may change while a block is linked to the resource, so the check before the hold
    // asks for write permission alone.
    return WithRecord_(
        resolved, false, [this](CSpoolDynTable<int32_t>*) { return Writable_(); },
        [&](CResTypeTable& table, uint32_t index, CHolder& holder) {
            table.Entries()[index].SetUser(which, value);
            holder.SetChanged(true);
            return true;
        });
}

bool CResourceEnv::GetResEntry(const CResRef& ref, CResEntry& entry)
{
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    return GetResEntry(ref, entry, table, linkIds);
}

bool CResourceEnv::GetResEntry(
    const CResRef& ref, CResEntry& entry, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds)
{
    m_result = kErrNone;
    if (!GetTTt(ref.Type(), table, linkIds, false))
        return false;
    bool found = false;
    uint32_t index = 0;
    // The last argument leaves the choice to the reference: by name if it says so, otherwise by
    // identity.
    if (!FindInTTt(table, ref, found, index, true))
        return false;
    if (!found)
        return Fail_(kErrNotFound);
    // FindInTTt has ended its own hold, so the table is held again before the record is read
    // through the index.
    CHolder holder(table);
    if (!holder.IsHeld())
        return Fail_(table->SmResult());
    const CResEntry& record = table->Entries()[index];
    // The record's entries are used only once they are known to be the resource's own.
    if (!EntriesSound_(record.Reference()))
        return Fail_(kErrDamaged);
    entry = record;
    return true;
}

// Chained forms --------------------------------------------------------------------------------------

bool CResourceEnv::RemoveResEntryReC(const CResRef& ref, CResourceEnv*& holder)
{
    // The first function calls the link's chained form, which carries the search to the end of the
    // chain; the second is the plain operation, tried on the way back. The other ReC methods are
    // built the same way.
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->RemoveResEntryReC(ref, holder); },
        [&](CResourceEnv* e) { return e->RemoveResEntry(ref); });
}

bool CResourceEnv::NameToIdentityReC(CResRef& ref, CResourceEnv*& holder)
{
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->NameToIdentityReC(ref, holder); },
        [&](CResourceEnv* e) { return e->NameToIdentity(ref); });
}

bool CResourceEnv::GetResEntryNameReC(CResRef& ref, CResourceEnv*& holder)
{
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->GetResEntryNameReC(ref, holder); },
        [&](CResourceEnv* e) { return e->GetResEntryName(ref); });
}

bool CResourceEnv::ResEntryIsLinkedReC(const CResRef& ref, bool& linked, CResourceEnv*& holder)
{
    // Cleared before the chain is walked, so that a failure before any list is searched leaves
    // false and not the caller's old value.
    linked = false;
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->ResEntryIsLinkedReC(ref, linked, holder); },
        [&](CResourceEnv* e) { return e->ResEntryIsLinked(ref, linked); });
}

bool CResourceEnv::ResEntryDataSizeReC(const CResRef& ref, uint32_t& size, CResourceEnv*& holder)
{
    size = 0;
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->ResEntryDataSizeReC(ref, size, holder); },
        [&](CResourceEnv* e) { return e->ResEntryDataSize(ref, size); });
}

bool CResourceEnv::ResEntryPersSizeReC(const CResRef& ref, uint32_t& size, CResourceEnv*& holder)
{
    size = 0;
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->ResEntryPersSizeReC(ref, size, holder); },
        [&](CResourceEnv* e) { return e->ResEntryPersSize(ref, size); });
}

bool CResourceEnv::GetResEntryUserReC(
    const CResRef& ref, uint32_t which, int32_t& value, CResourceEnv*& holder)
{
    // With which above 3 the end of the chain fails without a code. RunChain stops there, as this
    // is not kErrNotFound.
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->GetResEntryUserReC(ref, which, value, holder); },
        [&](CResourceEnv* e) { return e->GetResEntryUser(ref, which, value); });
}

bool CResourceEnv::GetResEntryReC(const CResRef& ref, CResEntry& entry, CResourceEnv*& holder)
{
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->GetResEntryReC(ref, entry, holder); },
        [&](CResourceEnv* e) { return e->GetResEntry(ref, entry); });
}

bool CResourceEnv::GetResEntryReC(const CResRef& ref, CResEntry& entry, CResTypeTable*& table,
    CSpoolDynTable<int32_t>*& linkIds, CResourceEnv*& holder)
{
    // The tables handed back belong to the environment named by holder, which need not be this
    // one, and live no longer than it does.
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->GetResEntryReC(ref, entry, table, linkIds, holder); },
        [&](CResourceEnv* e) { return e->GetResEntry(ref, entry, table, linkIds); });
}

// Subscription ---------------------------------------------------------------------------------------

bool CResourceEnv::Subscribe(CSubscriber* block, const CSuParms& parms)
{
    // Links the block to the environment nearest the end of the chain that has the resource. In
    // the second function e is that environment, so its tables, file and result code are used.
    CResourceEnv* holder = nullptr;
    return RunChain(
        this, holder, [&](CResourceEnv* e) { return e->Subscribe(block, parms); },
        [&](CResourceEnv* e) {
            if (!Acceptable(block))
                return false;
            // The environment's own tables are never handed to a block.
            if (CheckType_(parms.Reference().Type()) != kErrNone)
                return e->Fail_(kErrParam);
            CResEntry entry;
            if (!e->SubResource(block, parms, entry))
                return false;
            // Built from the record and not from parms, so the block gets both identity and name
            // however it was asked for. Unsubscribe later finds the identity to drop through this
            // reference.
            CResRef reference(parms.Reference().Type(), entry.Identity());
            static_cast<void>(reference.SetName(entry.Name()));
            block->LinkResourceRef(reference);
            if (!e->SubscribeToSSCF(block, parms.SSCFProc(), parms.Priority())) {
                block->UnlinkResourceRef();
                e->UnsubResource(block);
                return e->Fail_(kErrMemory);
            }
            // The physical system is the environment where the resource was found, which may be
            // further down the chain than the one called.
            block->SetSystemPhy(e);
            block->SetAutoPreserve(true);
            return true;
        });
}

bool CResourceEnv::SubResource(CSubscriber* block, const CSuParms& parms, CResEntry& entry)
{
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!GetResEntry(parms.Reference(), entry, table, linkIds))
        return false;
    // Entering the identity is also the test that no other block has the resource, so it comes
    // before the link to the file.
    if (!AddToLIt(linkIds, entry.Identity()))
        return false;
    if (!block->Link(m_file, entry.Reference(), parms.Restore(), parms.StorageP())) {
        // A restore the block's storage procedure refused leaves its code in the block.
        const int32_t code = m_result != kErrNone ? m_result : block->SmResult();
        // Taken out again, or the next subscription would be refused with kErrInUse although no
        // block is linked. The code was read beforehand because this call may set m_result.
        RemoveFromLIt(linkIds, entry.Identity());
        return Fail_(code);
    }
    return true;
}

bool CResourceEnv::UnsubResource(CSubscriber* block)
{
    return DropLinkId_(block->ResourceRef()) && block->Unlink(false);
}

bool CResourceEnv::UnsubscribeInternal(CSubscriber* block)
{
    m_result = kErrNone;
    if (!Acceptable(block) || !RemoveFromSSCF(block))
        return false;
    const bool unlinked = block->Unlink(false);
    block->UnlinkResourceRef();
    block->SetAutoPreserve(false);
    return unlinked;
}

bool CResourceEnv::Unsubscribe(CSubscriber* block)
{
    m_result = kErrNone;
    if (!Acceptable(block) || !IsSSCFSubscriber(block))
        return false;
    // A held block cannot be unlinked: it stays subscribed.
    if (block->IsHeld()) {
        // The block remains in the subscriber list, so its own mark is set to agree with that.
        block->Subscribed(true);
        return Fail_(kErrBusy);
    }
    RemoveFromSSCF(block);
    // Finds type and identity through the block's resource reference, which must therefore stay
    // until UnlinkResourceRef below.
    bool ok = DropLinkId_(block->ResourceRef());
    // The block leaves the file even when its identity was missing, so it never outlives its link.
    ok = block->Unlink(false) && ok;
    block->UnlinkResourceRef();
    block->SetAutoPreserve(false);
    return ok;
}

// Storing and loading --------------------------------------------------------------------------------

int32_t CResourceEnv::AddResource(CResourceEnv* env, CSubscriber* block, const CSuParms& parms, bool replace)
{
    // Stores a block as a resource: finds or makes the record, moves the block to env, subscribes
    // it, writes it and takes it back to its former system. After a failure a record made by this
    // call is removed again, while one that was there before stays.
    if (!env)
        return kErrNotFound;
    if (!block)
        return kErrParam;
    CResRef ref = parms.Reference();
    if (!ref.NameFits())
        return kErrTooMany;
    // A name in the table gives its identity. A name not found gets a free identity from
    // UniqueIdentity, and any other error ends the call.
    if (ref.ByName() && !env->NameToIdentity(ref)) {
        if (env->ResResult() != kErrNotFound || !env->UniqueIdentity(ref))
            return PelixError_(env->ResResult());
    }
    // From here on the identity decides, as a new name is not in the table until AddResEntry has
    // run.
    ref.SetByName(false);
    bool made = true;
    if (!env->AddResEntry(ref)) {
        // With replace, kErrDuplicated means that the existing record is used again. made is then
        // false, which keeps the last step of this method from removing a resource that was there
        // before.
        if (env->ResResult() != kErrDuplicated || !replace)
            return PelixError_(env->ResResult());
        made = false;
    }
    // Read before MoveToSystem, which gives the block another system.
    const bool wasSubscribed = block->DoesSubscribe();
    CSpoolSys* former = block->SystemPhy();
    int32_t result = kErrNone;
    if (!block->MoveToSystem(env, true))
        result = made ? kErrGeneric : kErrDuplicated;
    else {
        // Restoring would replace the block's bytes by the resource's before they are stored.
        CSuParms stored = parms;
        stored.SetReference(ref);
        stored.SetRestore(false);
        // Each step runs only if the one before it succeeded. The release with changed and write
        // set puts the block's bytes into the resource now, and so lets a write error be returned
        // to the caller.
        if (!block->Subscribe(stored))
            result = PelixError_(env->ResResult());
        else if (!block->Hold())
            result = kErrMemory;
        else if (!block->Release({.changed = true, .write = true}))
            result = PelixError_(block->SmResult() != kErrNone ? block->SmResult() : env->ResResult());
        // A block still linked to the new record would make RemoveResEntry below fail with
        // kErrBusy, so it is unsubscribed first.
        if (result != kErrNone && block->DoesSubscribe() && block->SystemPhy() == env)
            block->Unsubscribe();
        // The block goes back to where it lived, this environment too: it is not left subscribed to
        // the resource it was stored as.
        if (former && block->MoveToSystem(former, true) && wasSubscribed) {
            // A block that was subscribed before is subscribed again in its former system. A
            // failure here does not change the result, which tells whether the resource was
            // stored.
            if (block->Subscribe(CSuParms()) && block->Hold())
                static_cast<void>(block->Release(true));
        }
    }
    if (result != kErrNone && made) {
        // RemoveResEntry resets m_result, so the code that explains the failure is kept aside and
        // put back.
        const int32_t kept = env->ResResult();
        env->RemoveResEntry(ref);
        env->SetResResult(kept);
    }
    return result;
}

int32_t CResourceEnv::LoadResource(CResourceEnv* env, CSubscriber& block, CSuParms& parms, bool detach)
{
    // Moves the block to env and subscribes it to the resource. Without detach it stays linked to
    // the file; with detach its bytes are loaded, the link is ended and the block goes on in the
    // application's system.
    if (!env)
        return kErrNotFound;
    if (!parms.Reference().NameFits())
        return kErrTooMany;
    if (!block.MoveToSystem(env, true))
        return PelixError_(block.SmResult());
    if (!block.Subscribe(parms))
        return PelixError_(env->ResResult());
    if (!detach)
        return kErrNone;
    CSpoolSys* appEnv = AppSpoolEnv();
    if (!appEnv)
        return kErrStatus;
    if (!block.Hold())
        return PelixError_(block.SmResult());
    static_cast<void>(block.Release());
    const bool purgeDisabled = block.PurgeDisabled();
    // After Unsubscribe the file can no longer supply the bytes, so they must stay in memory until
    // the block has its new subscription.
    block.SetPurgeDisabled(true);
    bool ok = block.Unsubscribe();
    if (ok) {
        block.SetReadOnly(false);
        // The new subscription has to keep the loaded bytes and not restore others. parms belongs
        // to the caller, who gets it back with restore switched off.
        parms.SetRestore(false);
        ok = block.MoveToSystem(appEnv, true) && block.Subscribe(parms) && block.Hold();
        if (ok)
            static_cast<void>(block.Release(true));
    }
    // Put back after success and failure alike, so that the caller's own purge setting survives
    // the call.
    block.SetPurgeDisabled(purgeDisabled);
    return ok ? kErrNone : PelixError_(block.SmResult());
}

CResourceEnv* ResourceEnvOf(CSpoolSys* system, int32_t invalid, int32_t& code)
{
    // code is set ahead of each test, so an early return leaves the right one: invalid for a null
    // or invalid system, kErrType for a system of another kind, and kErrNone only together with an
    // environment.
    code = invalid;
    if (!system || !system->IsValid())
        return nullptr;
    code = kErrType;
    if (system->Identify() != CSpoolSys::kResourceEnv)
        return nullptr;
    // The cast itself checks nothing, so Identify() has to be asked first. IsValid is then asked
    // again on the environment, whose own check includes m_valid.
    auto* env = static_cast<CResourceEnv*>(system);
    code = invalid;
    if (!env->IsValid())
        return nullptr;
    code = kErrNone;
    return env;
}
