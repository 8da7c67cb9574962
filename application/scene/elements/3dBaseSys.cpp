/*
 * Enters scene elements in a spooled table, takes them out again, moves them between systems and
 * searches for them. Register appends an entry before it attaches the element; removal runs
 * through RemoveEntry_, which closes the gap and releases the table before the element is detached
 * and perhaps deleted. Read access goes through Held_, and the searches share FindNext_, where a
 * C3dBaseSysWalk keeps the walk open until the lookup returns. An index found under one hold may
 * be used under a later one, so nothing may change the table in between.
 */
#include "application/scene/elements/3dBaseSys.h"

#include "application/scene/elements/3dBase.h"
#include "framework/foundation/Iterator.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SdtParms.h"
#include "framework/spool/SpoolSys.h"

#include <cstring>

namespace {

CSdtParms<C3dBaseSysEntry> SystemParms()
{
    return CSdtParms<C3dBaseSysEntry>(
        false, CResRef(), CSmRef(), nullptr, CSpoolSys::SSCFProc, C3dBaseSys::kOrderKey);
}

bool SameName(const C3dBase& element, const char* name)
{
    // strncmp needs a valid pointer, hence the replacement for a null name. Names that agree in
    // their first kNameSize characters count as equal.
    return std::strncmp(element.Name(), name ? name : "", C3dBase::kNameSize) == 0;
}

bool HasTags(const C3dBase& element, uint32_t family, uint32_t classTag)
{
    return element.FamilyTag() == family && element.ClassTag() == classTag;
}

} // namespace

// Raises the walk depth for as long as a lookup walks the entries.
class C3dBaseSysWalk {
public:
    explicit C3dBaseSysWalk(C3dBaseSys& system)
        : m_system(system)
        , m_on(system.First(m_at))
    {
    }
    C3dBaseSysWalk(const C3dBaseSysWalk&) = delete;
    C3dBaseSysWalk& operator=(const C3dBaseSysWalk&) = delete;
    ~C3dBaseSysWalk()
    {
        if (m_on)
            m_system.EndWalk();
    }

private:
    C3dBaseSys& m_system;
    // Members are initialised in declaration order, so m_at has to stay ahead of m_on: the
    // constructor passes m_at to First and keeps the answer in m_on.
    CIterator m_at;
    bool m_on = false;
};

C3dBaseSys::C3dBaseSys(const C3dBaseSysCreation& creation)
    : CSpoolDynTable<C3dBaseSysEntry>(creation, SystemParms())
{
}

// RemoveAll with deletion; subclasses are gone by now, so the elements leave through this class's
// DetachObject.
C3dBaseSys::~C3dBaseSys()
{
    // Works from the last entry down, and like RemoveEntry_ takes the entry out and releases the
    // table before the element is detached and deleted.
    while (Count() > 0 && Hold()) {
        C3dBase* element = Entries()[Count() - 1].object;
        RemoveAt(Count() - 1);
        Release(true);
        static_cast<void>(C3dBaseSys::DetachObject(element));
        delete element;
    }
}

int32_t C3dBaseSys::AttachObject(C3dBase* element)
{
    return element->Attach(this);
}

int32_t C3dBaseSys::DetachObject(C3dBase* element)
{
    return element->Detach();
}

template<typename Fn> int32_t C3dBaseSys::Held_(Fn fn)
{
    // Runs fn between Hold and Release and hands its code through. A walk object inside fn is
    // destroyed when fn returns, so EndWalk still happens under the hold. Without a hold fn is
    // never called, and its outputs keep what the caller put there.
    if (!Hold())
        return PelixError_(SmResult());
    const int32_t code = fn();
    Release();
    return code;
}

// The entry leaves the table before its element is detached and deleted, so an element whose
// destructor disposes of others finds a consistent table. False when the table cannot be held
// (nothing changes; code is the hold's error), else code is DetachObject's result.
bool C3dBaseSys::RemoveEntry_(uint32_t index, bool del, int32_t& code)
{
    if (!Hold()) {
        code = PelixError_(SmResult());
        return false;
    }
    C3dBase* element = Entries()[index].object;
    RemoveAt(index);
    Release(true);
    code = DetachObject(element);
    if (del)
        delete element;
    return true;
}

void C3dBaseSys::Shrink_(bool shrink)
{
    if (shrink)
        Compact();
}

int32_t C3dBaseSys::RemoveEntries(const CDynTable<uint32_t>& indexes, const SRemoval& removal)
{
    int32_t code = kErrNone;
    // The index table must be in ascending order. Going backwards keeps the smaller indexes valid:
    // with 2 and 5, entry 5 leaves first and entry 2 has not moved, whereas removing 2 first would
    // shift the old entry 5 to 4. A failed detach ends the loop through code, a failed hold
    // through the break.
    for (uint32_t n = indexes.Count(); n > 0 && code == kErrNone; --n) {
        const uint32_t index = indexes[n - 1];
        if (index >= Count()) {
            code = kErrParam;
            break;
        }
        if (!RemoveEntry_(index, removal.destroy, code))
            break;
    }
    Shrink_(removal.shrink);
    return code;
}

int32_t C3dBaseSys::Register(C3dBase* element, int32_t orderKey, int32_t userB, int32_t userA)
{
    if (!element)
        return kErrParam;
    if (element->System())
        return kErrStatus;
    if (!Hold())
        return PelixError_(SmResult());
    // The initialiser follows the field order of the entry, in which userA comes before orderKey,
    // not the parameter order of Register.
    const C3dBaseSysEntry entry {element, userA, orderKey, userB, CCFEntryData()};
    const bool appended = Append(&entry);
    // The flag tells the table whether it was changed; the hold ends before AttachObject runs.
    Release(appended);
    if (!appended)
        return kErrExpansion;
    return AttachObject(element);
}

int32_t C3dBaseSys::Remove(C3dBase* element, const SRemoval& removal)
{
    uint32_t index = 0;
    bool found = false;
    // The search only notes the index, because RemoveEntry_ takes its own hold and calls out to
    // the element after releasing it.
    const int32_t held = Held_([&] {
        for (uint32_t i = 0; i < Count() && !found; ++i)
            if (Entries()[i].object == element) {
                index = i;
                found = true;
            }
        return kErrNone;
    });
    if (held != kErrNone)
        return held;
    if (!found)
        return kErrNotFound;
    int32_t code = kErrNone;
    if (RemoveEntry_(index, removal.destroy, code))
        Shrink_(removal.shrink);
    return code;
}

int32_t C3dBaseSys::RemoveAll(const SRemoval& removal)
{
    int32_t code = kErrNone;
    // RemoveEntry_ overwrites code each round and a failed detach does not stop the loop, so the
    // last value, that of entry 0, is returned. Only a failed hold ends it early, and then nothing
    // is shrunk.
    while (Count() > 0)
        if (!RemoveEntry_(Count() - 1, removal.destroy, code))
            return code;
    Shrink_(removal.shrink);
    return code;
}

int32_t C3dBaseSys::MoveObject(C3dBase* element, C3dBaseSys* target)
{
    if (!element || !target)
        return kErrParam;
    if (element->System() == target)
        return kErrNone;
    // An element without a system skips the removal and is simply registered in target. One that
    // belongs to some third system is not found by Remove, so it stays where it is and the caller
    // gets kErrNotFound.
    if (element->System()) {
        if (const int32_t code = Remove(element, {.destroy = false}); code != kErrNone)
            return code;
    }
    const int32_t code = target->Register(element, kOrderKey, 0, 0);
    // A refused element comes back here rather than being owned by nobody.
    if (code != kErrNone && !element->System())
        static_cast<void>(Register(element, kOrderKey, 0, 0));
    return code;
}

int32_t C3dBaseSys::MoveAllTo(C3dBaseSys* target, bool clearIds)
{
    if (!target)
        return kErrParam;
    if (target == this)
        return kErrNone;
    // Taking the last entry each time reverses the order: A, B, C here are appended to target as
    // C, B, A.
    while (Count() > 0) {
        const uint32_t index = Count() - 1;
        if (!Hold())
            return PelixError_(SmResult());
        C3dBase* element = Entries()[index].object;
        Release();
        // Register refuses an element that still has a system, so it is detached first. Its entry
        // stays in this table meanwhile, so a refused element keeps its place and only needs
        // attaching again.
        static_cast<void>(DetachObject(element));
        const int32_t code = target->Register(element, kOrderKey, 0, 0);
        if (element->System() == target) {
            // Entered in the target (even when its attach failed): it leaves this table now. The
            // identifier is cleared after the attach, which would give the element a new one.
            if (clearIds)
                element->SetResourceId(0);
            if (!Hold())
                return PelixError_(SmResult());
            RemoveAt(index);
            Release(true);
        } else {
            static_cast<void>(AttachObject(element));
        }
        if (code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t C3dBaseSys::Contains(const C3dBase* element, bool& found)
{
    found = false;
    if (Count() == 0)
        return kErrNone;
    return Held_([&] {
        const C3dBaseSysWalk walk(*this);
        for (uint32_t i = 0; i < Count() && !found; ++i)
            found = Entries()[i].object == element;
        return kErrNone;
    });
}

int32_t C3dBaseSys::ObjectAt(uint32_t index, C3dBase*& element)
{
    // Checked before the hold, so a bad index leaves element untouched.
    if (index >= Count())
        return kErrParam;
    return Held_([&] {
        element = Entries()[index].object;
        return kErrNone;
    });
}

int32_t C3dBaseSys::CountOfKind(uint32_t family, uint32_t classTag, uint32_t& count)
{
    count = 0;
    return Held_([&] {
        const C3dBaseSysWalk walk(*this);
        for (uint32_t i = 0; i < Count(); ++i)
            if (HasTags(*Entries()[i].object, family, classTag))
                ++count;
        return kErrNone;
    });
}

template<typename Match>
int32_t C3dBaseSys::FindNext_(uint32_t& position, C3dBase*& element, bool backward, Match match)
{
    if (Count() == 0) {
        position = 0;
        return kErrNotFound;
    }
    if (position >= Count())
        return kErrParam;
    return Held_([&] {
        const C3dBaseSysWalk walk(*this);
        uint32_t i = position;
        for (;;) {
            // Position is updated before the test, so the caller learns where the search ended.
            // With 5 entries and position 3, a forward search without a match tests 3 and 4 and
            // leaves 4. After a match the caller must step on itself, or the same entry matches
            // again.
            position = i;
            if (match(*Entries()[i].object)) {
                element = Entries()[i].object;
                return kErrNone;
            }
            // The end is tested before i moves; it is unsigned, so stepping back from 0 would
            // wrap.
            if (backward ? i == 0 : i + 1 >= Count())
                return kErrNotFound;
            i = backward ? i - 1 : i + 1;
        }
    });
}

int32_t C3dBaseSys::FindNextOfFamily(uint32_t& position, uint32_t family, C3dBase*& element, bool backward)
{
    return FindNext_(
        position, element, backward, [family](const C3dBase& e) { return e.FamilyTag() == family; });
}

int32_t C3dBaseSys::FindNextByName(uint32_t& position, const char* name, C3dBase*& element, bool backward)
{
    return FindNext_(position, element, backward, [name](const C3dBase& e) { return SameName(e, name); });
}

int32_t C3dBaseSys::FindFirstByName(const char* name, C3dBase*& element, bool backward)
{
    // Count() - 1 would wrap for an empty table, so 0 is passed then and FindNext_ answers
    // kErrNotFound.
    uint32_t position = backward && Count() > 0 ? Count() - 1 : 0;
    return FindNextByName(position, name, element, backward);
}

int32_t C3dBaseSys::FindByName(const char* name, uint32_t family, uint32_t classTag, C3dBase*& element)
{
    uint32_t position = 0;
    return FindNext_(position, element, false,
        [&](const C3dBase& e) { return HasTags(e, family, classTag) && SameName(e, name); });
}

int32_t C3dBaseSys::FindById(uint32_t family, uint32_t classTag, int32_t identifier, C3dBase*& element)
{
    uint32_t position = 0;
    return FindNext_(position, element, false,
        [&](const C3dBase& e) { return HasTags(e, family, classTag) && e.ResourceId() == identifier; });
}
