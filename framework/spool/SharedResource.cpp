/*
 * Finds which environment holds a resource, then searches that environment's shared table: a
 * listed object gains a user, while an unlisted one is made, subscribed and appended with one
 * user. When the resource is not found, the set-up can run again in the application's environment.
 * Taking and giving back start from the object instead, and ListedEntry looks for its pointer in
 * the table of its physical environment. Entries are used only while a holder keeps the table
 * held.
 */
#include "framework/spool/SharedResource.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Iterator.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SharedEntry.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

using CSharedTable = CSpoolDynTable<CSharedEntry>;

CResourceEnv* ApplicationEnv()
{
    return CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
}

// Names are not compared, so a reference by name has to go through NameToIdentityReC before it is
// matched here.
bool SameResource(const CResRef& a, const CResRef& b)
{
    return a.Identity() == b.Identity() && std::strcmp(a.Type(), b.Type()) == 0;
}

// The copy is a plain CSuCreation, so the fields of a derived record are lost here; a caller that
// needs them must pass its own maker.
CSubscriber* MakeSubscriber(const CSuCreation& creation, CSpoolSys* system)
{
    CSuCreation own(creation);
    own.SetSystem(system);
    CSubscriber* subscriber = nullptr;
    return PoolCreate(subscriber, own) == kErrNone ? subscriber : nullptr;
}

// Declared ahead because Setup_ and RetryInApplication call each other.
int32_t Setup_(CSubscriber*& object, const CSuCreation& creation, CSpoolSys* system, const CSuParms& parms,
    SharedObjectMaker maker);

// The set-up again in the application's environment; its outcome is also the last error.
int32_t RetryInApplication(CSubscriber*& object, const CSuCreation& creation, const CSuParms& parms,
    SharedObjectMaker maker, CResourceEnv* asking)
{
    err_ = Setup_(object, creation, ApplicationEnv(), parms, maker);
    if (err_ != kErrNone)
        return err_;
    // A newly loaded object has the application's environment as its logical system after the
    // nested call; the environment first asked replaces it.
    object->SetSystemLog(asking);
    return kErrNone;
}

// The first entry whose object has the reference's identity and type, one user more.
CSubscriber* TakeListed(CSharedTable& table, const CResRef& ref)
{
    CIterator walk;
    if (!table.First(walk))
        return nullptr;
    CSubscriber* found = nullptr;
    do {
        CSharedEntry& entry = table.Entries()[walk.Index()];
        if (SameResource(entry.Subscriber()->ResourceRef(), ref)) {
            entry.AddUser();
            found = entry.Subscriber();
            break;
        }
    } while (table.Next(walk));
    // Reached by the break as well as by the end of the table, so a walk that First has started is
    // ended on both ways out.
    table.EndWalk();
    return found;
}

// The set-up asked of system; creation stays the caller's record, so that the maker sees its class.
int32_t Setup_(CSubscriber*& object, const CSuCreation& creation, CSpoolSys* system, const CSuParms& parms,
    SharedObjectMaker maker)
{
    object = nullptr;
    CResourceEnv* const application = ApplicationEnv();
    int32_t code = kErrNone;
    CResourceEnv* const asking = ResourceEnvOf(system, kErrParam, code);
    if (!asking)
        return code;

    CSuParms ownParms(parms);
    CResRef ref(parms.Reference());
    // Read before the flag is cleared on the local copy. A retry is given the caller's parms,
    // where the flag still stands.
    const bool canBeGlobal = ref.CanBeGlobal();
    ref.SetCanBeGlobal(false);
    // Cleared first so that the result read after a failed search does not come from an earlier
    // call.
    asking->SetResResult(kErrNone);

    // Find the resource: the linked environments first, then the asking one.
    CResourceEnv* holding = nullptr;
    CResEntry record;
    const bool found = ref.ByName() ? asking->NameToIdentityReC(ref, holding)
                                    : asking->GetResEntryReC(ref, record, holding);
    if (!found || !holding) {
        const int32_t error = asking->ResResult();
        // Only "not found" may lead on to the application's environment; another error ends the
        // set-up here.
        if (error != kErrNotFound)
            return PelixError_(error);
        if (canBeGlobal && application && application != asking)
            return RetryInApplication(object, creation, parms, maker, asking);
        return kErrNotFound;
    }

    // The holding environment's table is used, not the asking one's, so environments that reach
    // the same holder share one object. The block's end releases this hold before the maker and
    // Subscribe run.
    CSharedTable* table = holding->SharedResTable();
    {
        CHolder hold(table);
        if (!hold.IsHeld())
            return PelixError_(table ? table->SmResult() : kErrStatus);
        object = TakeListed(*table, ref);
        if (object) {
            hold.SetChanged(true);
            return kErrNone;
        }
    }

    CSubscriber* const fresh = maker(creation, asking);
    if (!fresh)
        return kErrMemory;
    if (!fresh->IsConstructed() || !fresh->IsValid()) {
        delete fresh;
        return kErrCreation;
    }
    // The object subscribes with the reference as the search left it, with the global flag off.
    ownParms.SetReference(ref);
    if (!fresh->Subscribe(ownParms)) {
        // The holding environment's error comes before the asking one's, and it is read before the
        // object is deleted.
        int32_t error = holding->ResResult() != kErrNone ? holding->ResResult() : asking->ResResult();
        error = PelixError_(error);
        delete fresh;
        if (error == kErrNotFound && canBeGlobal && application && application != holding)
            return RetryInApplication(object, creation, parms, maker, asking);
        return error;
    }

    CHolder hold(table, true);
    const CSharedEntry entry(fresh, 1);
    // Listing comes after a successful Subscribe, so the table never gets an object that failed to
    // load. An object that cannot be listed is deleted, since GiveBackSharedResource could not
    // find it later.
    if (!hold.IsHeld() || !table->Append(&entry, 1)) {
        delete fresh;
        return kErrExpansion;
    }
    fresh->SetReadOnly(true);
    fresh->SetSystemLog(asking);
    object = fresh;
    return kErrNone;
}

} // namespace

int32_t SetupSharedResource(
    CSubscriber*& object, const CSuCreation& creation, const CSuParms& parms, SharedObjectMaker maker)
{
    return Setup_(object, creation, creation.System(), parms, maker ? maker : MakeSubscriber);
}

namespace {

// The table entry listing object in its physical environment, held by hold; null with code.
CSharedEntry* ListedEntry(CSubscriber* object, CHolder& hold, CSharedTable*& table, int32_t& code)
{
    code = kErrParam;
    // The physical environment is asked because SetSystemLog may have made the logical one an
    // environment whose table does not list the object.
    CResourceEnv* const env = object ? ResourceEnvOf(object->SystemPhy(), kErrParam, code) : nullptr;
    if (!env)
        return nullptr;
    table = env->SharedResTable();
    // The holder belongs to the caller, so the table is still held when the returned entry pointer
    // is used.
    hold = CHolder(table, true);
    if (!hold.IsHeld()) {
        code = PelixError_(table ? table->SmResult() : kErrStatus);
        return nullptr;
    }
    code = kErrNotFound;
    CIterator walk;
    if (!table->First(walk))
        return nullptr;
    bool found = false;
    do {
        // Compares pointers, not identities. Next is not called after a match, so the walk's index
        // still names the entry returned below.
        found = table->Entries()[walk.Index()].Subscriber() == object;
    } while (!found && table->Next(walk));
    table->EndWalk();
    if (!found)
        return nullptr;
    code = kErrNone;
    return &table->Entries()[walk.Index()];
}

} // namespace

int32_t TakeSharedResource(CSubscriber* object)
{
    CHolder hold;
    CSharedTable* table = nullptr;
    int32_t code = kErrNone;
    CSharedEntry* const entry = ListedEntry(object, hold, table, code);
    if (entry)
        entry->AddUser();
    return code;
}

// With 2 users the count drops to 1 and the entry stays. With 1 user the entry is removed first
// and the object deleted only after that, so no entry is left pointing to a deleted object.
int32_t GiveBackSharedResource(CSubscriber* object)
{
    CHolder hold;
    CSharedTable* table = nullptr;
    int32_t code = kErrNone;
    CSharedEntry* const entry = ListedEntry(object, hold, table, code);
    if (!entry)
        return code;
    // A count that has somehow reached 0 is taken as the last user rather than wrapped.
    if (entry->Users() > 1)
        entry->RemoveUser();
    else if (table->RemoveAt(uint32_t(entry - table->Entries()), 1))
        delete object;
    return kErrNone;
}

void DropSharedResource(CSubscriber*& object)
{
    CSubscriber* const shared = object;
    // Cleared before the use is given back, so the caller's variable never points to a deleted
    // object. A null object just ends in an ignored kErrParam.
    object = nullptr;
    static_cast<void>(GiveBackSharedResource(shared));
}

int32_t SetupSharedList(CSubscriber*& list, CResourceEnv& env, const char* type, int32_t identity,
    const char* name, bool byName, CSpoolMem::StorageProc storage)
{
    list = nullptr;
    CResRef ref(type, identity, true);
    ref.SetByName(byName);
    // A null name is refused only when it is the search key; otherwise it goes on to SetName.
    const int32_t code = byName && !name ? kErrParam : ref.SetName(name);
    if (code != kErrNone)
        return code;
    const CSuCreation creation(&env, 0);
    const CSuParms parms(true, ref, CSmRef(CSmRef::kNoEntry, CSmRef::kNoEntry), storage, CSpoolSys::SSCFProc,
        CSuParms::kDefaultPriority);
    // No maker is passed, so a list not yet shared is loaded as a plain CSubscriber.
    return SetupSharedResource(list, creation, parms);
}

bool ReadOnlyListStorage(
    CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg, const char* type, size_t headerSize)
{
    switch (message) {
    case CSpoolMem::kStReadPost: {
        if (!block)
            return false;
        const char* data = block->Get();
        // The size test comes first and guards the compares, which read bytes 0 to 7; headerSize
        // must therefore be at least 8, and type must have 4 readable characters.
        if (block->CMemBlock::Size() < headerSize || std::memcmp(data, type, 4) != 0
            || std::memcmp(data + 4, "0100", 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
    }
    // Both write messages fail, with or without a block; messages not named here get the default
    // handling of CSpoolMem.
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (block)
            block->SetSmResult(kErrStatus);
        return false;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}
