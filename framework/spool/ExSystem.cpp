#include "framework/spool/ExSystem.h"

#include "framework/foundation/CmFunction.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ExObject.h"

#include <cstring>

namespace {

// Texts compare byte for byte up to the terminator, case-sensitively; null is the empty text.
bool SameText_(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Key matches; an entry without an object never matches a key.
auto NameIs_(const char* name)
{
    return [name](const CExSystemEntry& e) { return e.ExObject() && SameText_(e.ExObject()->Name(), name); };
}

auto ClassIs_(const char* cls)
{
    return [cls](const CExSystemEntry& e) { return e.ExObject() && SameText_(e.ExObject()->Class(), cls); };
}

auto GroupIs_(const char* group)
{
    return
        [group](const CExSystemEntry& e) { return e.ExObject() && SameText_(e.ExObject()->Group(), group); };
}

auto ProcIs_(CFProcedure procedure)
{
    return [procedure](const CExSystemEntry& e) { return e.ExObject() && e.Procedure() == procedure; };
}

auto PriorityIs_(int32_t priority)
{
    return [priority](const CExSystemEntry& e) { return e.ExObject() && e.Priority() == priority; };
}

auto UserDataIs_(intptr_t userData)
{
    return [userData](const CExSystemEntry& e) { return e.ExObject() && e.UserData() == userData; };
}

// Counts down from count, re-clipped to the table's present count at each step: procedures and
// destructors run inside the walks may remove entries.
bool StepDown_(uint32_t& i, uint32_t count)
{
    if (i > count)
        i = count;
    if (i == 0)
        return false;
    --i;
    return true;
}

} // namespace

CExSystem::CExSystem(const CExSysCreation& creation, const CExSysParms& parms)
    : CSpoolDynTable<CExSystemEntry>(creation, parms)
{
}

CExSystem::~CExSystem()
{
    static_cast<void>(UnregisterAll({.del = true, .compact = true}));
}

int32_t CExSystem::Sort_()
{
    if (!m_needsSorting)
        return kErrNone;
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    Sort(PrioritySortP);
    m_needsSorting = false;
    return kErrNone;
}

int32_t CExSystem::SortByPriority()
{
    return Sort_();
}

int CExSystem::ExObjectSortP(const void* a, const void* b)
{
    const intptr_t x = static_cast<const CExSystemEntry*>(a)->Identity();
    const intptr_t y = static_cast<const CExSystemEntry*>(b)->Identity();
    return (x > y) - (x < y);
}

int CExSystem::PrioritySortP(const void* a, const void* b)
{
    const int32_t x = static_cast<const CExSystemEntry*>(a)->Priority();
    const int32_t y = static_cast<const CExSystemEntry*>(b)->Priority();
    return (x > y) - (x < y);
}

int32_t CExSystem::Register_(CExObject* object)
{
    return object->Registering(this);
}

int32_t CExSystem::Unregister_(CExObject* object)
{
    return object->Unregistering(this);
}

int32_t CExSystem::Register(CExObject* object, int32_t priority, intptr_t userData, CFProcedure procedure)
{
    if (!object)
        return kErrParam;
    if (object->Host() && object->Host() != this)
        return kErrStatus;
    bool found = false;
    const int32_t result = Contains(object, found);
    if (result != kErrNone)
        return result;
    if (found)
        return kErrDuplicated;
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    const CExSystemEntry entry(object, priority, userData, procedure);
    if (!Append(&entry))
        return kErrExpansion;
    m_needsSorting = true;
    // An object its system refuses is not kept: its entry goes again.
    const int32_t registered = Register_(object);
    if (registered != kErrNone)
        RemoveAt(Count() - 1);
    return registered;
}

int32_t CExSystem::Unregister(CExObject* object, const SUnregistering& how)
{
    int32_t result = Sort_();
    if (result != kErrNone)
        return err_ = result;
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return err_ = PelixError_(SmResult());
    uint32_t i = 0;
    while (i < Count() && Entries()[i].ExObject() != object)
        ++i;
    if (i >= Count())
        return kErrNotFound;
    RemoveAt(i);
    result = err_ = Unregister_(object);
    if (result == kErrNone) {
        if (how.del)
            delete object;
        if (how.compact)
            Compact();
    }
    return result;
}

template<typename Match> int32_t CExSystem::UnregisterBy_(Match match, const SUnregistering& how)
{
    const int32_t result = Sort_();
    if (result != kErrNone)
        return err_ = result;
    CDynTable<uint32_t> indices(CDynParms(64, 32), CMemPool::Objects());
    if (!indices.IsValid())
        return kErrNone;
    bool grown = true;
    const int32_t held = Walk_([&](uint32_t i, const CExSystemEntry& e) {
        grown = !match(e) || indices.Append(&i);
        return !grown;
    });
    if (held != kErrNone)
        return err_ = held;
    if (!grown)
        return kErrExpansion;
    return UnregisterThese(indices, how);
}

int32_t CExSystem::UnregisterByName(const char* name, const SUnregistering& how)
{
    return UnregisterBy_(NameIs_(name), how);
}

int32_t CExSystem::UnregisterByClass(const char* cls, const SUnregistering& how)
{
    return UnregisterBy_(ClassIs_(cls), how);
}

int32_t CExSystem::UnregisterByGroup(const char* group, const SUnregistering& how)
{
    return UnregisterBy_(GroupIs_(group), how);
}

int32_t CExSystem::UnregisterByProc(CFProcedure procedure, const SUnregistering& how)
{
    return UnregisterBy_(ProcIs_(procedure), how);
}

int32_t CExSystem::UnregisterByPriority(int32_t priority, const SUnregistering& how)
{
    return UnregisterBy_(PriorityIs_(priority), how);
}

int32_t CExSystem::UnregisterByUserData(intptr_t userData, const SUnregistering& how)
{
    return UnregisterBy_(UserDataIs_(userData), how);
}

int32_t CExSystem::UnregisterThese(CDynTable<uint32_t>& indices, const SUnregistering& how)
{
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return err_ = PelixError_(SmResult());
    int32_t result = kErrNone;
    // From the last index, so that the earlier ones still name their entries.
    for (uint32_t k = indices.Count(); k-- > 0;) {
        const uint32_t i = indices[k];
        if (i >= Count())
            continue;
        CExObject* object = Entries()[i].ExObject();
        if (!object)
            continue;
        RemoveAt(i);
        result = Unregister_(object);
        if (how.del)
            delete object;
        if (result != kErrNone)
            break;
    }
    if (how.compact)
        Compact();
    return result;
}

int32_t CExSystem::UnregisterAll(const SUnregistering& how)
{
    int32_t result = Sort_();
    if (result != kErrNone)
        return err_ = result;
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return err_ = PelixError_(SmResult());
    for (uint32_t i = Count(); StepDown_(i, Count());) {
        CExObject* object = Entries()[i].ExObject();
        RemoveAt(i);
        if (!object)
            continue;
        result = Unregister_(object);
        if (how.del)
            delete object;
        if (result != kErrNone)
            break;
    }
    if (how.compact)
        Compact();
    return result;
}

template<typename Visit> int32_t CExSystem::Walk_(Visit visit)
{
    CHolder holder(this);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    for (uint32_t i = 0; i < Count(); ++i)
        if (visit(i, Entries()[i]))
            break;
    return kErrNone;
}

int32_t CExSystem::Contains(const CExObject* object, bool& found)
{
    found = false;
    if (Count() == 0)
        return kErrNone;
    return Walk_([&](uint32_t, const CExSystemEntry& e) { return found = e.ExObject() == object; });
}

int32_t CExSystem::Index(const CExObject* object, uint32_t& index)
{
    index = 0xFFFFFFFF;
    if (Count() == 0)
        return kErrNotFound;
    bool found = false;
    const int32_t held = Walk_([&](uint32_t i, const CExSystemEntry& e) {
        if (e.ExObject() == object) {
            index = i;
            found = true;
        }
        return found;
    });
    if (held != kErrNone)
        return held;
    return found ? kErrNone : kErrNotFound;
}

template<typename Match> int32_t CExSystem::CountBy_(Match match, uint32_t& count)
{
    count = 0;
    if (Count() == 0)
        return kErrNone;
    return Walk_([&](uint32_t, const CExSystemEntry& e) {
        if (match(e))
            ++count;
        return false;
    });
}

int32_t CExSystem::CountByName(const char* name, uint32_t& count)
{
    return CountBy_(NameIs_(name), count);
}

int32_t CExSystem::CountByClass(const char* cls, uint32_t& count)
{
    return CountBy_(ClassIs_(cls), count);
}

int32_t CExSystem::CountByGroup(const char* group, uint32_t& count)
{
    return CountBy_(GroupIs_(group), count);
}

int32_t CExSystem::CountByProc(CFProcedure procedure, uint32_t& count)
{
    return CountBy_(ProcIs_(procedure), count);
}

int32_t CExSystem::CountByPriority(int32_t priority, uint32_t& count)
{
    return CountBy_(PriorityIs_(priority), count);
}

int32_t CExSystem::CountByUserData(intptr_t userData, uint32_t& count)
{
    return CountBy_(UserDataIs_(userData), count);
}

template<typename Match>
int32_t CExSystem::FindBy_(uint32_t& index, Match match, CExObject*& object, bool backwards)
{
    object = nullptr;
    if (Count() == 0) {
        index = 0;
        return kErrNotFound;
    }
    if (index >= Count())
        return kErrParam;
    const int32_t result = Sort_();
    if (result != kErrNone)
        return err_ = result;
    CHolder holder(this);
    if (!holder.IsHeld())
        return err_ = PelixError_(SmResult());
    uint32_t i = index;
    for (;;) {
        const CExSystemEntry& entry = Entries()[i];
        if (match(entry)) {
            object = entry.ExObject();
            break;
        }
        if (backwards ? i == 0 : i + 1 >= Count())
            break;
        i = backwards ? i - 1 : i + 1;
    }
    index = i;
    return object ? kErrNone : kErrNotFound;
}

int32_t CExSystem::FindByName(uint32_t& index, const char* name, CExObject*& object, bool backwards)
{
    return FindBy_(index, NameIs_(name), object, backwards);
}

int32_t CExSystem::FindByClass(uint32_t& index, const char* cls, CExObject*& object, bool backwards)
{
    return FindBy_(index, ClassIs_(cls), object, backwards);
}

int32_t CExSystem::FindByGroup(uint32_t& index, const char* group, CExObject*& object, bool backwards)
{
    return FindBy_(index, GroupIs_(group), object, backwards);
}

int32_t CExSystem::FindByProc(uint32_t& index, CFProcedure procedure, CExObject*& object, bool backwards)
{
    return FindBy_(index, ProcIs_(procedure), object, backwards);
}

int32_t CExSystem::FindByPriority(uint32_t& index, int32_t priority, CExObject*& object, bool backwards)
{
    return FindBy_(index, PriorityIs_(priority), object, backwards);
}

int32_t CExSystem::FindByUserData(uint32_t& index, intptr_t userData, CExObject*& object, bool backwards)
{
    return FindBy_(index, UserDataIs_(userData), object, backwards);
}

template<typename Match> CExObject* CExSystem::FindFirst_(Match match, bool backwards)
{
    uint32_t index = backwards && Count() ? Count() - 1 : 0;
    CExObject* object = nullptr;
    static_cast<void>(FindBy_(index, match, object, backwards));
    return object;
}

CExObject* CExSystem::FindByName(const char* name, bool backwards)
{
    return FindFirst_(NameIs_(name), backwards);
}

CExObject* CExSystem::FindByClass(const char* cls, bool backwards)
{
    return FindFirst_(ClassIs_(cls), backwards);
}

CExObject* CExSystem::FindByGroup(const char* group, bool backwards)
{
    return FindFirst_(GroupIs_(group), backwards);
}

CExObject* CExSystem::FindByProc(CFProcedure procedure, bool backwards)
{
    return FindFirst_(ProcIs_(procedure), backwards);
}

CExObject* CExSystem::FindByPriority(int32_t priority, bool backwards)
{
    return FindFirst_(PriorityIs_(priority), backwards);
}

CExObject* CExSystem::FindByUserData(intptr_t userData, bool backwards)
{
    return FindFirst_(UserDataIs_(userData), backwards);
}

template<typename ReadFn> int32_t CExSystem::ReadAt_(uint32_t index, ReadFn read)
{
    if (index >= Count())
        return kErrParam;
    CHolder holder(this);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    read(Entries()[index]);
    return kErrNone;
}

int32_t CExSystem::ExObject(uint32_t index, CExObject*& object)
{
    object = nullptr;
    return ReadAt_(index, [&](const CExSystemEntry& e) { object = e.ExObject(); });
}

int32_t CExSystem::Priority(uint32_t index, int32_t& priority)
{
    return ReadAt_(index, [&](const CExSystemEntry& e) { priority = e.Priority(); });
}

int32_t CExSystem::UserData(uint32_t index, intptr_t& userData)
{
    return ReadAt_(index, [&](const CExSystemEntry& e) { userData = e.UserData(); });
}

int32_t CExSystem::Procedure(uint32_t index, CFProcedure& procedure)
{
    return ReadAt_(index, [&](const CExSystemEntry& e) { procedure = e.Procedure(); });
}

int32_t CExSystem::SetExObject(uint32_t index, CExObject* object, bool deleteOld)
{
    if (index >= Count() || !object)
        return kErrParam;
    bool found = false;
    const int32_t result = Contains(object, found);
    if (result != kErrNone)
        return result;
    if (found)
        return kErrDuplicated;
    if (object->Host())
        return kErrStatus;
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    if (CExObject* old = Entries()[index].ExObject()) {
        const int32_t refused = Unregister_(old);
        if (refused != kErrNone)
            return refused;
        if (deleteOld)
            delete old;
    }
    // The old object's destructor may have removed entries.
    if (index >= Count())
        return kErrParam;
    Entries()[index].SetExObject(object);
    return Register_(object);
}

template<typename WriteFn> int32_t CExSystem::WriteAt_(uint32_t index, WriteFn write)
{
    if (index >= Count())
        return kErrParam;
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    write(Entries()[index], holder);
    return kErrNone;
}

int32_t CExSystem::SetPriority(uint32_t index, int32_t priority)
{
    return WriteAt_(index, [&](CExSystemEntry& e, CHolder& holder) {
        if (e.Priority() == priority) {
            holder.SetChanged(false);
            return;
        }
        e.SetPriority(priority);
        m_needsSorting = true;
    });
}

int32_t CExSystem::SetUserData(uint32_t index, intptr_t userData)
{
    return WriteAt_(index, [&](CExSystemEntry& e, CHolder&) { e.SetUserData(userData); });
}

int32_t CExSystem::SetProcedure(uint32_t index, CFProcedure procedure)
{
    return WriteAt_(index, [&](CExSystemEntry& e, CHolder&) { e.SetProcedure(procedure); });
}

int32_t CExSystem::MessageTo(CExSystemEntry* entry, const CCFEntryParms* parms)
{
    return CCmFunction::Execute(entry, parms);
}

int32_t CExSystem::RunAt_(uint32_t index, const CCFEntryParms* parms, CHolder& holder)
{
    CExSystemEntry copy = Entries()[index];
    const int32_t answer = MessageTo(&copy, parms);
    if (index < Count()) {
        CExSystemEntry& entry = Entries()[index];
        const CCFEntryData& now = entry.Data();
        const CCFEntryData& ran = copy.Data();
        if (entry.Identity() == copy.Identity()
            && (now.Data0() != ran.Data0() || now.Data1() != ran.Data1() || now.Data2() != ran.Data2()
                || now.Data3() != ran.Data3())) {
            entry.Data() = ran;
            holder.SetChanged(true);
        }
    }
    return answer;
}

int32_t CExSystem::MessageTo(uint32_t index, const CCFEntryParms* parms)
{
    if (index >= Count())
        return kErrParam;
    CHolder holder(this);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    return RunAt_(index, parms, holder);
}

int32_t CExSystem::MessageTo(const CExObject* object, const CCFEntryParms* parms)
{
    uint32_t index = 0;
    const int32_t result = Index(object, index);
    if (result != kErrNone)
        return result;
    return MessageTo(index, parms);
}

template<typename Match>
int32_t CExSystem::MessageBy_(Match match, const CCFEntryParms* parms, bool backwards)
{
    const int32_t result = Sort_();
    if (result != kErrNone)
        return result;
    if (Count() == 0)
        return kErrNone;
    CHolder holder(this);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    if (!backwards) {
        for (uint32_t i = 0; i < Count(); ++i)
            if (match(Entries()[i]))
                if (const int32_t answer = RunAt_(i, parms, holder))
                    return answer;
    } else {
        for (uint32_t i = Count(); StepDown_(i, Count());)
            if (match(Entries()[i]))
                if (const int32_t answer = RunAt_(i, parms, holder))
                    return answer;
    }
    return kErrNone;
}

int32_t CExSystem::MessageToName(const char* name, const CCFEntryParms* parms, bool backwards)
{
    return MessageBy_(NameIs_(name), parms, backwards);
}

int32_t CExSystem::MessageToClass(const char* cls, const CCFEntryParms* parms, bool backwards)
{
    return MessageBy_(ClassIs_(cls), parms, backwards);
}

int32_t CExSystem::MessageToGroup(const char* group, const CCFEntryParms* parms, bool backwards)
{
    return MessageBy_(GroupIs_(group), parms, backwards);
}

int32_t CExSystem::MessageToProc(CFProcedure procedure, const CCFEntryParms* parms, bool backwards)
{
    return MessageBy_(ProcIs_(procedure), parms, backwards);
}

int32_t CExSystem::MessageToPriority(int32_t priority, const CCFEntryParms* parms, bool backwards)
{
    return MessageBy_(PriorityIs_(priority), parms, backwards);
}

int32_t CExSystem::MessageToUserData(intptr_t userData, const CCFEntryParms* parms, bool backwards)
{
    return MessageBy_(UserDataIs_(userData), parms, backwards);
}

int32_t CExSystem::MessageToAll(const CCFEntryParms* parms, bool backwards)
{
    return MessageBy_([](const CExSystemEntry&) { return true; }, parms, backwards);
}
