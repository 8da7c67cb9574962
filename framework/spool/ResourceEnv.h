// An open resource file: a spool system over a composite file whose master table (entries 16 and
// 17) lists the types and whose type tables list the resources, each resource a pair of entries
// that a subscribed spool block reads and writes. Valid only when IsValid(); an invalid one must
// only be deleted. Blocks subscribed to it should leave before it is destroyed; those still there
// are written back and cut loose by the destructor. Main thread only.
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/foundation/File.h"
#include "framework/spool/SpoolSys.h"

#include <cstdint>

class CFileImage;
class CFileSp;
class CKnownEntry;
class CMasterTable;
class CMemPool;
class CResEntry;
class CResRef;
class CResTypeTable;
class CSharedEntry;
class CSmRef;
class CSubscriber;
class CSuParms;
class CTypeEntry;
template<typename T> class CSpoolDynTable;

class CResourceEnv : public CSpoolSys {
public:
    static constexpr const char* kDfFormat = "Resource Composite File";
    static constexpr const char* kDfCreator = "Peli";
    static constexpr const char* kDfType = ".res";
    static constexpr const char* kReservedRoot = "ResRes:";
    static constexpr const char* kMasterType = "ResRes:Master";
    static constexpr const char* kTypeTableType = "ResRes:Type";
    // Entries 0 to 15 are reserved; the master table's data and header are 16 and 17.
    static constexpr uint32_t kReservedEntries = 16;
    static constexpr uint32_t kMasterDataEntry = 16;
    static constexpr uint32_t kMasterPersEntry = 17;
    // Directory size and growth of a new file; shapes of the tables.
    static constexpr uint32_t kInitialEntries = 128;
    static constexpr uint32_t kEntryGrowth = 128;
    static constexpr uint32_t kMasterCapacity = 16;
    static constexpr uint32_t kTypeTableCapacity = 32;
    static constexpr uint32_t kKnownCapacity = 16;
    static constexpr uint32_t kLinkIdCapacity = 32;
    static constexpr uint32_t kSharedCapacity = 32;

    static const char* DefFormat() { return kDfFormat; }
    static const char* DefCreator() { return kDfCreator; }
    static const char* DefType() { return kDfType; }
    static const char* DefReservedRoot() { return kReservedRoot; }

    // Opens the resource file at spec; a missing one is created when perm is 3 or 4 and mustExist
    // is false. Null creator or type mean the defaults; a null pool the data pool. With
    // joinRecovery the environment enters the application's memory-recovery list with mrcf.
    // Read the outcome with IsValid() and ResResult(). The application's spool environment must
    // exist.
    CResourceEnv(const CFileSp& spec, CFile::EPermission perm, const char* format = kDfFormat,
        const char* creator = nullptr, const char* type = nullptr, CMemPool* pool = nullptr,
        ESortBy sortBy = kSortByAccess, bool joinRecovery = true, CFProcedure mrcf = DefaultMRCF(),
        int32_t mrcfPriority = kDefaultRecoveryPriority, bool mustExist = false);
    // The same on the resource file held by image (see CFileImage), which must outlive the
    // environment: a resource file that never reaches the disk.
    CResourceEnv(CFileImage& image, CFile::EPermission perm, const char* format = kDfFormat,
        const char* creator = nullptr, const char* type = nullptr, CMemPool* pool = nullptr,
        ESortBy sortBy = kSortByAccess, bool joinRecovery = true, CFProcedure mrcf = DefaultMRCF(),
        int32_t mrcfPriority = kDefaultRecoveryPriority, bool mustExist = false);
    // Copies end the program.
    CResourceEnv(const CResourceEnv& other);
    CResourceEnv& operator=(const CResourceEnv& other);
    // Deletes the linked environment, writes the tables back and closes the file.
    ~CResourceEnv() override;

    bool IsValid() const;

    // The static creators delete *env first and leave it null on failure. Names are resolved
    // against the program's folder (Create, ConstructRel), its system folder (CreateTarmos) or its
    // data folder (CreateData). 0, 9 when no object could be made, or the failure's code.
    [[nodiscard]] static int32_t Create(CResourceEnv*& env, const char* name, const char* extension,
        CFile::EPermission perm, const char* creator, const char* type);
    [[nodiscard]] static int32_t Create(
        CResourceEnv*& env, const char* name, const char* extension, CFile::EPermission perm);
    [[nodiscard]] static int32_t CreateTarmos(CResourceEnv*& env, const char* name, CFile::EPermission perm);
    [[nodiscard]] static int32_t CreateData(CResourceEnv*& env, const char* name, CFile::EPermission perm);
    [[nodiscard]] static int32_t ConstructRel(CResourceEnv*& env, const char* name, CFile::EPermission perm,
        const char* format, const char* creator, const char* type, CMemPool* pool, ESortBy sortBy,
        bool joinRecovery, CFProcedure mrcf, int32_t mrcfPriority, bool mustExist);
    // The new file lies in this environment's folder; only the name and extension of name count.
    // An environment on an image has no folder: 16.
    [[nodiscard]] int32_t ConstructSimilar(CResourceEnv*& env, const char* name, CFile::EPermission perm,
        const char* format, const char* creator, const char* type, CMemPool* pool, ESortBy sortBy,
        bool joinRecovery, CFProcedure mrcf, int32_t mrcfPriority, bool mustExist);

    // The next environment of the chain, owned: deleted with this one. Setting another does not
    // delete the former one. False (nothing changes) when link would close a loop.
    CResourceEnv* ReCLink() const { return m_link; }
    bool ReCSetLink(CResourceEnv* link);

    int32_t ResResult() const { return m_result; }
    // Where the file was found damaged, as a byte offset (CCmFile::DamagedAt), also after a failed
    // open; CCmFile::kNoDamage when it was not.
    uint32_t DamagedAt() const;
    void SetResResult(int32_t code) { m_result = code; }

    // The shared objects of this environment; it lives in the application's spool environment.
    CSpoolDynTable<CSharedEntry>* SharedResTable() const { return m_shared; }

    // Every operation returning bool first sets ResResult() to 0 and leaves a failure's code there.

    bool GetMasterTable(CMasterTable*& table);
    // Loads the type's tables when needed; 6 when the type is not in the file. The tables stay
    // owned by the environment; hold them to read their records.
    bool GetResTypeTable(const char* type, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds);

    // Resource entries. A reference by name is resolved first where the operation says so.
    bool AddResEntry(const CResRef& ref);
    bool IsInEntry(const CResRef& ref);
    bool RemoveResEntry(const CResRef& ref);
    bool UniqueIdentity(CResRef& ref);
    bool NameToIdentity(CResRef& ref);
    bool SetResEntryIdentity(const CResRef& ref, int32_t identity);
    bool GetResEntryName(CResRef& ref);
    bool SetResEntryName(const CResRef& ref);
    bool ResEntryIsLinked(const CResRef& ref, bool& linked);
    bool ResEntryDataSize(const CResRef& ref, uint32_t& size);
    bool ResEntryPersSize(const CResRef& ref, uint32_t& size);
    bool GetResEntryUser0(const CResRef& ref, int32_t& value) { return GetResEntryUser(ref, 0, value); }
    bool GetResEntryUser1(const CResRef& ref, int32_t& value) { return GetResEntryUser(ref, 1, value); }
    bool GetResEntryUser2(const CResRef& ref, int32_t& value) { return GetResEntryUser(ref, 2, value); }
    bool GetResEntryUser3(const CResRef& ref, int32_t& value) { return GetResEntryUser(ref, 3, value); }
    bool SetResEntryUser0(const CResRef& ref, int32_t value) { return SetResEntryUser(ref, 0, value); }
    bool SetResEntryUser1(const CResRef& ref, int32_t value) { return SetResEntryUser(ref, 1, value); }
    bool SetResEntryUser2(const CResRef& ref, int32_t value) { return SetResEntryUser(ref, 2, value); }
    bool SetResEntryUser3(const CResRef& ref, int32_t value) { return SetResEntryUser(ref, 3, value); }
    bool GetResEntry(const CResRef& ref, CResEntry& entry);
    bool GetResEntry(
        const CResRef& ref, CResEntry& entry, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds);

    // Chained forms: the end of the chain answers first, then each environment back to this one;
    // a failure other than 6 stops the search. holder: the environment that answered, or null.
    bool RemoveResEntryReC(const CResRef& ref, CResourceEnv*& holder);
    bool NameToIdentityReC(CResRef& ref, CResourceEnv*& holder);
    bool GetResEntryNameReC(CResRef& ref, CResourceEnv*& holder);
    bool ResEntryIsLinkedReC(const CResRef& ref, bool& linked, CResourceEnv*& holder);
    bool ResEntryDataSizeReC(const CResRef& ref, uint32_t& size, CResourceEnv*& holder);
    bool ResEntryPersSizeReC(const CResRef& ref, uint32_t& size, CResourceEnv*& holder);
    bool GetResEntryUser0ReC(const CResRef& ref, int32_t& value, CResourceEnv*& holder)
    {
        return GetResEntryUserReC(ref, 0, value, holder);
    }
    bool GetResEntryUser1ReC(const CResRef& ref, int32_t& value, CResourceEnv*& holder)
    {
        return GetResEntryUserReC(ref, 1, value, holder);
    }
    bool GetResEntryUser2ReC(const CResRef& ref, int32_t& value, CResourceEnv*& holder)
    {
        return GetResEntryUserReC(ref, 2, value, holder);
    }
    bool GetResEntryUser3ReC(const CResRef& ref, int32_t& value, CResourceEnv*& holder)
    {
        return GetResEntryUserReC(ref, 3, value, holder);
    }
    bool GetResEntryReC(const CResRef& ref, CResEntry& entry, CResourceEnv*& holder);
    bool GetResEntryReC(const CResRef& ref, CResEntry& entry, CResTypeTable*& table,
        CSpoolDynTable<int32_t>*& linkIds, CResourceEnv*& holder);

    ESystemId Identify() const override { return kResourceEnv; }
    // Links block to the resource parms.Reference() names, asking the chain first; 17 when
    // another block is linked to it.
    bool Subscribe(CSubscriber* block, const CSuParms& parms) override;
    // Unlinks a resource block, writing changed data to the resource first.
    bool Unsubscribe(CSubscriber* block) override;

    // Stores the whole block as the resource parms.Reference() names (a new identity for a new
    // name); replace allows overwriting an existing one. The block returns to its former system.
    [[nodiscard]] static int32_t AddResource(
        CResourceEnv* env, CSubscriber* block, const CSuParms& parms, bool replace);
    // Subscribes block to the resource. detach: the contents move into the application's spool
    // environment and outlive the file; parms' restore flag is cleared then.
    [[nodiscard]] static int32_t LoadResource(
        CResourceEnv* env, CSubscriber& block, CSuParms& parms, bool detach);

    // Orders of records (nothing sorts the tables): types over 15 characters, identities
    // three-way, names over 31 characters.
    static int MtTypeSortP(const CTypeEntry* a, const CTypeEntry* b);
    static int KTtTypeSortP(const CKnownEntry* a, const CKnownEntry* b);
    static int TTtIdSortP(const CResEntry* a, const CResEntry* b);
    static int TTtNameSortP(const CResEntry* a, const CResEntry* b);

protected:
    bool GetResEntryUser(const CResRef& ref, uint32_t which, int32_t& value);
    bool SetResEntryUser(const CResRef& ref, uint32_t which, int32_t value);
    bool GetResEntryUserReC(const CResRef& ref, uint32_t which, int32_t& value, CResourceEnv*& holder);

    // Type tables.
    bool FindInMt(const char* type, bool& found, uint32_t& index);
    bool FindInKTt(const char* type, bool& found, uint32_t& index);
    bool AddToKTt(
        const char* type, uint32_t masterIndex, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds);
    bool RemoveFromMt(const char* type, CTypeEntry& removed);
    bool RemoveFromKTt(uint32_t index);
    bool GetTypeEntry(uint32_t index, CTypeEntry& entry);
    bool ReserveEntries(CSmRef& ref);
    bool FreeEntries(const CSmRef& ref);
    bool CreateTTt(CSmRef& ref);
    bool DestroyTTt(const char* type, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds);
    bool GetTTt(const char* type, CResTypeTable*& table, CSpoolDynTable<int32_t>*& linkIds, bool create);
    bool RemoveAllKTt();

    // Resource records and linked identities.
    bool FindInTTt(CResTypeTable* table, const CResRef& ref, bool& found, uint32_t& index, bool byName);
    bool FindInLIt(CSpoolDynTable<int32_t>* linkIds, int32_t identity, bool& found, uint32_t& index);
    bool AddToLIt(CSpoolDynTable<int32_t>* linkIds, int32_t identity);
    bool RemoveFromTTt(CResTypeTable* table, int32_t identity, CResEntry& removed);
    bool RemoveFromLIt(CSpoolDynTable<int32_t>* linkIds, int32_t identity);

    // The environment's own tables.
    bool Subscribe(CMasterTable* table, const CSuParms& parms);
    bool Subscribe(CResTypeTable* table, const CSuParms& parms);
    bool UnsubMasterTable(CSubscriber* table);
    bool UnsubTypeTable(CSubscriber* table);
    bool SubMasterTable(CSubscriber* table, const CSuParms& parms);
    bool SubTypeTable(CSubscriber* table, const CSuParms& parms);

    // Resource blocks.
    bool SubResource(CSubscriber* block, const CSuParms& parms, CResEntry& entry);
    bool UnsubResource(CSubscriber* block);
    bool UnsubscribeInternal(CSubscriber* block);

private:
    // Opens file, which the environment owns from here on, even when the opening fails.
    void Open_(CCmFile* file, CFile::EPermission perm, const char* format, const char* creator,
        const char* type, CMemPool* pool, ESortBy sortBy, bool joinRecovery, CFProcedure mrcf,
        int32_t mrcfPriority, bool mustExist);
    void Close_();
    void ReleaseBlocks_();
    bool Fail_(int32_t code);
    // 0 for a type of 1 to 15 characters not under kReservedRoot, else 16.
    [[nodiscard]] static int32_t CheckType_(const char* type);
    // Entry numbers named by a record must be in use, distinct and past the master table's.
    bool EntriesSound_(const CSmRef& ref) const;
    // -54 for a file opened for reading only.
    bool Writable_();
    bool SubscribeTable_(CSubscriber* table, const CSuParms& parms, bool master);
    void DropTable_(CSubscriber* table);
    // 19 for a reference whose name did not fit: it must not reach the unnamed records.
    bool NameFits_(const CResRef& ref);
    bool Resolve_(const CResRef& ref, CResRef& resolved);
    // Finds type's tables (6 when missing), runs ready(linkIds), whose false stops, holds the type
    // table and answers use(table, holder).
    template<typename Ready, typename Use> bool WithHeldTTt_(const char* type, Ready ready, Use use);
    // As WithHeldTTt_, then finds ref's record by name when byName, else by identity (6 when
    // missing) and answers use(table, index, holder).
    template<typename Ready, typename Use>
    bool WithRecord_(const CResRef& ref, bool byName, Ready ready, Use use);
    template<typename Use> bool WithRecord_(const CResRef& ref, bool byName, Use use);
    // False with 17 when a block is linked to identity.
    bool NotLinked_(CSpoolDynTable<int32_t>* linkIds, int32_t identity);
    // Drops ref's identity from its type's linked identities.
    bool DropLinkId_(const CResRef& ref);

    CResourceEnv* m_link = nullptr;
    CMasterTable* m_master = nullptr;
    CSpoolDynTable<CKnownEntry>* m_known = nullptr;
    CSpoolDynTable<CSharedEntry>* m_shared = nullptr;
    int32_t m_result = 0;
    bool m_valid = false;
    CCmFile* m_file = nullptr;
    uint32_t m_damagedAt = UINT32_MAX; // CCmFile::kNoDamage
    bool m_createdFile = false;
};

// The resource environment behind system, or null with invalid in code when system is missing or
// not valid and 14 when it is not a resource environment.
CResourceEnv* ResourceEnvOf(CSpoolSys* system, int32_t invalid, int32_t& code);
