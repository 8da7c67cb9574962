// A registry of CExObjects kept in spool memory: one entry per object with a priority, a user word
// and a procedure. Objects are found, counted and removed by key, and messages go to the procedures
// of matching objects in ascending priority until one answers non-zero. Operations that depend on
// order sort by priority first. The system deletes the objects still registered when it is destroyed.
// Results are codes: 0, 6 not found, 7 already registered here, 12 no room, 15 registered elsewhere,
// 16 bad index or object, the objects' own refusals, or the table's spool result when it cannot be held.
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/foundation/DynTable.h"
#include "framework/spool/ExSysCreation.h"
#include "framework/spool/ExSysParms.h"
#include "framework/spool/ExSystemEntry.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolDynTable.h"

#include <cstdint>

class CCFEntryParms;
class CExObject;

// What becomes of unregistered objects: del deletes them; compact then shrinks the table to its entries.
struct SUnregistering {
    bool del = false;
    bool compact = false;
};

class CExSystem : public CSpoolDynTable<CExSystemEntry> {
public:
    explicit CExSystem(
        const CExSysCreation& creation = CExSysCreation(), const CExSysParms& parms = CExSysParms());
    // Unregisters and deletes every object.
    ~CExSystem() override;

    bool NeedsSorting() const { return m_needsSorting; }
    void SetSorted() { m_needsSorting = false; }
    void SetUnsorted() { m_needsSorting = true; }

    [[nodiscard]] int32_t Register(
        CExObject* object, int32_t priority, intptr_t userData = 0, CFProcedure procedure = nullptr);

    [[nodiscard]] int32_t Unregister(CExObject* object, const SUnregistering& how = {});
    [[nodiscard]] int32_t UnregisterByName(const char* name, const SUnregistering& how = {});
    [[nodiscard]] int32_t UnregisterByClass(const char* cls, const SUnregistering& how = {});
    [[nodiscard]] int32_t UnregisterByGroup(const char* group, const SUnregistering& how = {});
    [[nodiscard]] int32_t UnregisterByProc(CFProcedure procedure, const SUnregistering& how = {});
    [[nodiscard]] int32_t UnregisterByPriority(int32_t priority, const SUnregistering& how = {});
    [[nodiscard]] int32_t UnregisterByUserData(intptr_t userData, const SUnregistering& how = {});
    [[nodiscard]] int32_t UnregisterAll(const SUnregistering& how = {});

    [[nodiscard]] int32_t Contains(const CExObject* object, bool& found);
    // 6 with index 0xFFFFFFFF when no entry names the object.
    [[nodiscard]] int32_t Index(const CExObject* object, uint32_t& index);

    [[nodiscard]] int32_t CountByName(const char* name, uint32_t& count);
    [[nodiscard]] int32_t CountByClass(const char* cls, uint32_t& count);
    [[nodiscard]] int32_t CountByGroup(const char* group, uint32_t& count);
    [[nodiscard]] int32_t CountByProc(CFProcedure procedure, uint32_t& count);
    [[nodiscard]] int32_t CountByPriority(int32_t priority, uint32_t& count);
    [[nodiscard]] int32_t CountByUserData(intptr_t userData, uint32_t& count);

    // From index forwards (or backwards) to the first match; index becomes the match or the end the
    // walk reached. 0 when found, 6 when not (or the table is empty: index 0), 16 when index is not
    // below the count. Calling again from index + 1 finds the next match.
    [[nodiscard]] int32_t FindByName(
        uint32_t& index, const char* name, CExObject*& object, bool backwards = false);
    [[nodiscard]] int32_t FindByClass(
        uint32_t& index, const char* cls, CExObject*& object, bool backwards = false);
    [[nodiscard]] int32_t FindByGroup(
        uint32_t& index, const char* group, CExObject*& object, bool backwards = false);
    [[nodiscard]] int32_t FindByProc(
        uint32_t& index, CFProcedure procedure, CExObject*& object, bool backwards = false);
    [[nodiscard]] int32_t FindByPriority(
        uint32_t& index, int32_t priority, CExObject*& object, bool backwards = false);
    [[nodiscard]] int32_t FindByUserData(
        uint32_t& index, intptr_t userData, CExObject*& object, bool backwards = false);
    // From the first (or last) entry; null when nothing matches.
    CExObject* FindByName(const char* name, bool backwards = false);
    CExObject* FindByClass(const char* cls, bool backwards = false);
    CExObject* FindByGroup(const char* group, bool backwards = false);
    CExObject* FindByProc(CFProcedure procedure, bool backwards = false);
    CExObject* FindByPriority(int32_t priority, bool backwards = false);
    CExObject* FindByUserData(intptr_t userData, bool backwards = false);

    // Fields of entry index in the present order; 16 when index is not below the count.
    [[nodiscard]] int32_t ExObject(uint32_t index, CExObject*& object);
    [[nodiscard]] int32_t Priority(uint32_t index, int32_t& priority);
    [[nodiscard]] int32_t UserData(uint32_t index, intptr_t& userData);
    [[nodiscard]] int32_t Procedure(uint32_t index, CFProcedure& procedure);
    // Replaces the entry's object (the old one is unregistered, and deleted with deleteOld); the
    // entry keeps its procedure, priority, user word and data.
    [[nodiscard]] int32_t SetExObject(uint32_t index, CExObject* object, bool deleteOld);
    [[nodiscard]] int32_t SetPriority(uint32_t index, int32_t priority);
    [[nodiscard]] int32_t SetUserData(uint32_t index, intptr_t userData);
    [[nodiscard]] int32_t SetProcedure(uint32_t index, CFProcedure procedure);

    // Runs one entry: its procedure with the object as identity; 0 without a procedure.
    [[nodiscard]] int32_t MessageTo(uint32_t index, const CCFEntryParms* parms);
    [[nodiscard]] int32_t MessageTo(const CExObject* object, const CCFEntryParms* parms);
    // Offers the message to each matching entry in priority order (backwards: from the highest
    // value) until one answers non-zero; returns that answer, or 0.
    [[nodiscard]] int32_t MessageToName(const char* name, const CCFEntryParms* parms, bool backwards = false);
    [[nodiscard]] int32_t MessageToClass(const char* cls, const CCFEntryParms* parms, bool backwards = false);
    [[nodiscard]] int32_t MessageToGroup(
        const char* group, const CCFEntryParms* parms, bool backwards = false);
    [[nodiscard]] int32_t MessageToProc(
        CFProcedure procedure, const CCFEntryParms* parms, bool backwards = false);
    [[nodiscard]] int32_t MessageToPriority(
        int32_t priority, const CCFEntryParms* parms, bool backwards = false);
    [[nodiscard]] int32_t MessageToUserData(
        intptr_t userData, const CCFEntryParms* parms, bool backwards = false);
    [[nodiscard]] int32_t MessageToAll(const CCFEntryParms* parms, bool backwards = false);

    // Sorts by ascending priority when marked; 0, or the spool result when the table cannot be held.
    [[nodiscard]] int32_t SortByPriority();

    // qsort comparisons of two entries: three-way by object address, by priority.
    static int ExObjectSortP(const void* a, const void* b);
    static int PrioritySortP(const void* a, const void* b);

protected:
    // Slot 7: the object's Registering.
    [[nodiscard]] virtual int32_t Register_(CExObject* object);
    // Slot 8: the object's Unregistering. The destructor's removals run this class's own form.
    // cppcheck-suppress virtualCallInConstructor
    [[nodiscard]] virtual int32_t Unregister_(CExObject* object);
    // Slot 9: removes the entries at the given ascending indices, from the last; stops at the first
    // refusal (that object is already removed, and deleted with del).
    [[nodiscard]] virtual int32_t UnregisterThese(CDynTable<uint32_t>& indices, const SUnregistering& how);

    // Runs one entry: its procedure with the object as identity and the entry's own data.
    [[nodiscard]] int32_t MessageTo(CExSystemEntry* entry, const CCFEntryParms* parms);

private:
    // Holds the table for reading and calls visit(index, entry) from the first entry until it answers
    // true; 0, or the spool result when the table cannot be held.
    template<typename Visit> int32_t Walk_(Visit visit);
    // Holds the table (for writing: the holder is passed on) and calls the function on entry index;
    // 16 when index is not below the count.
    template<typename ReadFn> int32_t ReadAt_(uint32_t index, ReadFn read);
    template<typename WriteFn> int32_t WriteAt_(uint32_t index, WriteFn write);
    template<typename Match> int32_t UnregisterBy_(Match match, const SUnregistering& how);
    template<typename Match> int32_t CountBy_(Match match, uint32_t& count);
    template<typename Match>
    [[nodiscard]] int32_t FindBy_(uint32_t& index, Match match, CExObject*& object, bool backwards);
    // FindBy_ from the first (or last) entry.
    template<typename Match> CExObject* FindFirst_(Match match, bool backwards);
    template<typename Match> int32_t MessageBy_(Match match, const CCFEntryParms* parms, bool backwards);
    // Runs entry index of the held table on a copy, so that a procedure that registers or
    // unregisters objects here never works on storage that moved; the data words are written back
    // (marking the holder changed) when the entry still names the same object.
    [[nodiscard]] int32_t RunAt_(uint32_t index, const CCFEntryParms* parms, CHolder& holder);
    [[nodiscard]] int32_t Sort_();

    bool m_needsSorting = false;
};
