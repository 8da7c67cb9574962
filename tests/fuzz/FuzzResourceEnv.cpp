// Opens the input as a resource file, first for reading and then for writing, and walks every type
// and every resource: records, sizes, user words and the resource's bytes through a subscribed
// block; the writable pass also renames, removes and adds. Every step must end in a result code.
#include "framework/foundation/FileSp.h"
#include "framework/spool/MasterTable.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Copies the type names out while the master table is held, so the caller's loop keeps no pointer
// into it. A table that cannot be fetched or held gives an empty list, and at most 64 types are
// taken however large a count the file claims.
std::vector<std::string> Types(CResourceEnv& env)
{
    std::vector<std::string> types;
    CMasterTable* master = nullptr;
    if (!env.GetMasterTable(master) || !master->Hold())
        return types;
    for (uint32_t i = 0; i < master->Count() && i < 64; ++i)
        types.emplace_back(master->Entries()[i].Type());
    master->Release();
    return types;
}

// Copies up to 256 records by value, so Walk can rename, remove and add entries without iterating
// over a table that is changing.
std::vector<CResEntry> Records(CResourceEnv& env, const std::string& type)
{
    std::vector<CResEntry> records;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!env.GetResTypeTable(type.c_str(), table, linkIds) || !table->Hold())
        return records;
    for (uint32_t i = 0; i < table->Count() && i < 256; ++i)
        records.push_back(table->Entries()[i]);
    table->Release();
    return records;
}

void Walk(CResourceEnv& env, size_t inputSize, bool writable)
{
    for (const std::string& type : Types(env)) {
        for (const CResEntry& record : Records(env, type)) {
            const CResRef ref(type.c_str(), record.Identity());
            CResEntry entry;
            env.GetResEntry(ref, entry);
            // Both size calls write to this one variable, and the check before loading uses
            // whatever they leave; it starts at 0 in case neither sets it.
            uint32_t size = 0;
            env.ResEntryPersSize(ref, size);
            env.ResEntryDataSize(ref, size);
            int32_t value = 0;
            env.GetResEntryUser3(ref, value);
            CResRef named = ref;
            env.GetResEntryName(named);
            // The size comes from the file, so a damaged one could ask for far more memory than
            // the input holds. With a 300-byte input, a resource claiming 4096 bytes is not
            // loaded.
            if (size <= inputSize) {
                CSubscriber block {CSuCreation(&env, 0)};
                CSuParms parms(true, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc,
                    CSuParms::kDefaultPriority);
                // Release follows only a Hold that succeeded, and Unsubscribe only a load that
                // returned 0.
                if (CResourceEnv::LoadResource(&env, block, parms, false) == 0) {
                    if (block.Hold())
                        block.Release(writable);
                    block.Unsubscribe();
                }
            }
            if (writable) {
                env.SetResEntryUser0(ref, 1);
                env.SetResEntryName(ref);
            }
        }
        // Runs after the type's records have been visited. The new entry starts from identity 0
        // and is added only if UniqueIdentity succeeds.
        if (writable) {
            env.RemoveResEntry(CResRef(type.c_str(), 0));
            CResRef fresh(type.c_str(), 0);
            if (env.UniqueIdentity(fresh))
                env.AddResEntry(fresh);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzz::StartInFolder("FuzzResourceEnv") != nullptr;
    if (!ready)
        return 0;
    const std::string path = fuzz::Folder() + "/input.res";
    fuzz::WriteInput(path, data, size);
    const CFileSp spec(path.c_str());
    // Reading goes first so that it meets the input's own bytes, before the writable pass can
    // alter the file. Each environment is destroyed at the end of its pass, before the next one
    // opens the same path.
    for (const CFile::EPermission perm : {CFile::kPermRead, CFile::kPermReadWrite}) {
        CResourceEnv env(spec, perm, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
            true);
        if (env.IsValid())
            Walk(env, size, perm == CFile::kPermReadWrite);
    }
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing.
    std::filesystem::remove(path, ec);
    return 0;
}
