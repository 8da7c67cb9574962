// The object system's stored scene: saving and loading a whole scene and single object lists.
#include "application/scene/elements/3dBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/3dBaseSysLists.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// These three switches are globals because the code that consults them is reached through the
// elements' own read and write methods, which take no such argument. The object list functions
// below set them through SSwitch, so that each early return puts them back.
uint8_t ObjectListTransfer = 0;
uint8_t TreeSaveMode = 0;
uint8_t TreeDataPending = 0;

namespace {

constexpr const char* kMissingObject
    = "There is an object missing, loading will continue without this object...";
// The two resource types that Load reads as plain entries in every mode, outside the object lists.
constexpr const char* kSkyType = "C3dBaseSky";
constexpr const char* kSunLightType = "C3dSunLight";

// The first text of an indexed text list of the interface resources; empty when there is none.
struct SInterfaceText {
    explicit SInterfaceText(const char* list)
    {
        CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
        if (!env)
            return;
        CIxText texts(*env, list, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        // Text(0) needs a first entry, hence the count check. The copy stops one byte short of the
        // zero-filled array, so a longer text is cut and still terminated. On failure the text
        // stays empty and the progress display simply has no message.
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0)
            std::strncpy(text, texts.Text(0), sizeof text - 1);
    }
    char text[256] = {};
};

// A transfer buffer of env; null when it cannot be made.
std::unique_ptr<CSubscriber> NewBuffer(CResourceEnv* env)
{
    // Record storage comes back null rather than throwing when the pool has no room.
    std::unique_ptr<CSubscriber> buffer;
    if (PoolCreateOwned(buffer, CSuCreation(env, 0)) != kErrNone || !buffer->IsValid())
        return nullptr;
    return buffer;
}

// Reads the list record ref into buffer and checks the header and that the length is exactly
// header + n x entry bytes, 2 otherwise; the count is checked in 64 bits before any use. Then
// take(first entry's bytes, n, swap) answers for the entries while the buffer is held.
template<typename Take>
int32_t ReadListRecord(
    CResourceEnv* env, CSubscriber& buffer, const CResRef& ref, uint32_t entryBytes, Take take)
{
    if (const int32_t code = ReadResourceBlock(env, &buffer, ref); code != kErrNone)
        return code;
    if (!buffer.Hold())
        return PelixError_(buffer.SmResult());
    SHeldBlock held {&buffer};
    const uint32_t size = buffer.Size();
    if (size < C3dBaseSys::CObjRefList::kHeaderSize)
        return kErrInvalidFormat;
    const char* bytes = buffer.Get();
    // The word at offset 4 is written as 1 and shows the byte order. A record of the other order
    // gives 0x01000000 here, so all its words are swapped. A damaged mark also selects swapping,
    // but then the first word must still come out as 1 to pass the next check.
    const bool swap = Get32(bytes + 4, false) != 1;
    const uint32_t n = Get32(bytes + 8, swap);
    // In 32 bits a count of 0x10000000 with 16-byte entries would multiply to 0 and pass for a
    // record with a header only; the 64-bit product rejects it. After this check take may read n
    // entries without testing bounds.
    if (Get32(bytes, swap) != 1 || C3dBaseSys::CObjRefList::kHeaderSize + uint64_t(n) * entryBytes != size)
        return kErrInvalidFormat;
    return take(bytes + C3dBaseSys::CObjRefList::kHeaderSize, n, swap);
}

// Stores a list record of n entries of entryBytes, filled by fill(entry bytes, index).
template<typename Fill>
int32_t WriteListRecord(CResourceEnv* env, CSubscriber& buffer, const CResRef& ref, uint32_t n,
    uint32_t entryBytes, Fill fill, int32_t* stored)
{
    const uint64_t size = C3dBaseSys::CObjRefList::kHeaderSize + uint64_t(n) * entryBytes;
    // The hold comes last in the chain, so a failure in any step leaves nothing held. The buffer
    // is shared by all records of an operation, so it is moved to env and resized for each record.
    if (size > UINT32_MAX || !buffer.MoveToSystem(env, true) || !buffer.Resize(uint32_t(size))
        || !buffer.Hold())
        return kErrMemory;
    char* bytes = buffer.Get();
    Put32(bytes, 1);
    // The byte order mark that ReadListRecord looks at first.
    Put32(bytes + 4, 1);
    Put32(bytes + 8, n);
    for (uint32_t i = 0; i < n; ++i)
        fill(bytes + C3dBaseSys::CObjRefList::kHeaderSize + size_t(i) * entryBytes, i);
    // The filled bytes are released as changed before the block is written from the same buffer.
    buffer.Release(true);
    return WriteResourceBlock(env, &buffer, ref, stored);
}

// The identities of every entry of type; 6 when env has no such type.
int32_t IdentitiesOfType(CResourceEnv* env, const char* type, std::vector<int32_t>& ids)
{
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // Callers treat kErrNotFound from here as a type without entries, not as a failure.
    if (!env->GetResTypeTable(type, table, linkIds))
        return PelixError_(env->ResResult());
    if (!table->Hold())
        return PelixError_(table->SmResult());
    // The identities are copied out so that callers can read or create resources afterwards
    // without holding the type table.
    for (uint32_t i = 0; i < table->Count(); ++i)
        ids.push_back(table->Entries()[i].Identity());
    table->Release();
    return kErrNone;
}

uint32_t gMissingObjects = 0;
std::string gLastMissingObject;

// Tells the user, and keeps the count and the description for whoever ran the load.
void ReportMissing(const std::string& kind, int32_t identifier, int32_t code)
{
    // The count only grows; a caller compares it before and after its own load.
    ++gMissingObjects;
    // Gives for example "C3dSunLight, resource 7, error 2". The error part is left out when the
    // object was read but could not be used, or when there was no function to make it.
    gLastMissingObject = kind + ", resource " + std::to_string(identifier);
    if (code != kErrNone)
        gLastMissingObject += ", error " + std::to_string(code);
    if (CApplCore::appl_)
        CApplCore::appl_->NotifyError(kMissingObject);
}

// The resource type of a pair the program makes, else its family and class codes.
std::string KindOf(uint32_t family, uint32_t classTag)
{
    if (const SSceneFactory* row = SceneFactoryRow(family, classTag))
        return row->resTypeName;
    std::string kind;
    for (const uint32_t tag : {family, classTag}) {
        kind += kind.empty() ? "'" : " '";
        // Takes the four bytes of a tag from the highest down and shows unprintable ones as a
        // question mark: 0x41420043 becomes 'AB?C'. The two tags are quoted separately with a
        // space between them.
        for (int shift = 24; shift >= 0; shift -= 8) {
            const char c = char((tag >> shift) & 0xFF);
            kind += c >= ' ' && c <= '~' ? c : '?';
        }
        kind += "'";
    }
    return kind;
}

// Sets a switch for the life of the scope and restores it afterwards.
struct SSwitch {
    // In the initialisers target means the parameter, so before takes the old value ahead of the
    // assignment in the body. Nested switches on one variable unwind in reverse order and end at
    // the outermost value.
    SSwitch(uint8_t& target, uint8_t value)
        : target(target)
        , before(target)
    {
        target = value;
    }
    ~SSwitch() { target = before; }
    uint8_t& target;
    uint8_t before;
};

} // namespace

uint32_t C3dBaseSys::MissingObjectCount()
{
    return gMissingObjects;
}

std::string C3dBaseSys::LastMissingObject()
{
    return gLastMissingObject;
}

// Virtual, and used by both LoadObject and Load, so a subclass that overrides it changes what a
// stored scene can create.
C3dNewProc C3dBaseSys::FactoryFor(uint32_t family, uint32_t classTag) const
{
    return SceneFactoryFor(family, classTag);
}

int32_t C3dBaseSys::LoadObject(
    uint32_t family, uint32_t classTag, int32_t identifier, C3dBase*& element, CResourceEnv* env)
{
    return ReadNewObject(env, identifier, element, FactoryFor(family, classTag));
}

int32_t C3dBaseSys::ReadNewObject(
    CResourceEnv* env, int32_t identifier, C3dBase*& element, C3dNewProc creation)
{
    element = nullptr;
    // The buffer is made before creation is looked at, so a lack of memory is reported as such
    // even for an unknown class. ReadObjects depends on the difference: kErrMemory ends the whole
    // load, while kErrType only leaves out one object.
    auto buffer = NewBuffer(env);
    if (!buffer)
        return kErrMemory;
    // A class the program does not make is no lack of memory.
    if (!creation)
        return kErrType;
    C3dBase* made = creation();
    if (!made)
        return kErrMemory;
    if (!made->IsValid()) {
        delete made;
        return kErrMemory;
    }
    // The element carries its identity before its content is read. It is not registered yet, so a
    // failed read can delete it directly.
    made->SetResourceId(identifier);
    if (const int32_t code = made->ReadResource(env, *buffer, identifier); code != kErrNone) {
        delete made;
        return code;
    }
    element = made;
    return kErrNone;
}

int32_t C3dBaseSys::LoadElementsOfType(CResourceEnv* env, const char* type, C3dNewProc creation)
{
    std::vector<int32_t> ids;
    // A scene without this type is normal, so kErrNotFound becomes success.
    if (const int32_t code = IdentitiesOfType(env, type, ids); code != kErrNone)
        return code == kErrNotFound ? kErrNone : code;
    if (ids.empty())
        return kErrNone;
    // Without a creation function the load goes on and each entry is reported. With one, the first
    // entry that cannot be read ends the load with its error, and elements registered before it
    // stay.
    if (!creation) {
        for (const int32_t id : ids)
            ReportMissing(type, id, kErrNone);
        return kErrNone;
    }
    CProgress progress(uint32_t(ids.size()));
    for (const int32_t id : ids) {
        C3dBase* element = nullptr;
        if (const int32_t code = ReadNewObject(env, id, element, creation); code != kErrNone)
            return code;
        if (const int32_t code = Register(element, kOrderKey, 0, 0); code != kErrNone) {
            delete element;
            return code;
        }
        static_cast<void>(progress.Advance(nullptr, 1));
    }
    return kErrNone;
}

int32_t C3dBaseSys::ReadObjectListRecord(CResourceEnv* env, CSubscriber& buffer, CObjRefList& list)
{
    return ReadListRecord(env, buffer, CResRef(list.ResTypeName(), list.Number()), CObjRefList::kEntrySize,
        [&list](const char* bytes, uint32_t n, bool swap) {
            // New entries go behind those already in the list, so the index starts at the old
            // count.
            const uint32_t first = list.Count();
            if (!list.Append(nullptr, n))
                return kErrMemory;
            for (uint32_t i = 0; i < n; ++i, bytes += CObjRefList::kEntrySize) {
                CObjListRef& entry = list[first + i];
                // Append was given no contents, so the entry is reset first. This leaves element
                // at its default, as the pointer is not part of the record; ReadObjects fills it
                // in.
                entry = CObjListRef();
                entry.family = Get32(bytes, swap);
                entry.classTag = Get32(bytes + 4, swap);
                entry.identifier = int32_t(Get32(bytes + 8, swap));
                entry.childList = int32_t(Get32(bytes + 12, swap));
            }
            return kErrNone;
        });
}

int32_t C3dBaseSys::WriteObjectListRecord(
    CResourceEnv* env, CSubscriber& buffer, CObjRefList& list, int32_t* stored)
{
    return WriteListRecord(
        env, buffer, CResRef(list.ResTypeName(), list.Number()), list.Count(), CObjRefList::kEntrySize,
        [&list](char* at, uint32_t i) {
            const CObjListRef& entry = list[i];
            Put32(at, entry.family);
            Put32(at + 4, entry.classTag);
            Put32(at + 8, uint32_t(entry.identifier));
            Put32(at + 12, uint32_t(entry.childList));
        },
        stored);
}

int32_t C3dBaseSys::WriteListObjects(CResourceEnv* env, CSubscriber& buffer, CObjRefList& list)
{
    CProgress progress(list.Count());
    uint32_t i = 0;
    // Works bottom-up: an object is written, then its children through recursion, then its child
    // list, and the caller writes the list itself last. A list record holds identifiers and child
    // list numbers that are only settled once the things they name have been written.
    while (i < list.Count()) {
        auto* object = dynamic_cast<C3dObject*>(list[i].element);
        const uint32_t children = object ? object->ChildCount() : 0;
        // An empty group has nothing to store.
        if (object && object->IsGroup() && children == 0) {
            // The next entry moves into place i, so i is not advanced.
            list.RemoveAt(i);
            continue;
        }
        C3dBase* element = list[i].element;
        if (const int32_t code = element->WriteResource(env, buffer); code != kErrNone)
            return code;
        CObjListRef& entry = list[i];
        entry.family = element->FamilyTag();
        entry.classTag = element->ClassTag();
        // Read after WriteResource, because the write may renumber the element when its identity
        // is taken.
        entry.identifier = element->ResourceId();
        entry.childList = 0;
        if (children != 0) {
            // The child list is requested under the identifier of its parent object, and is linked
            // to the list above it.
            CObjRefList childList(element->ResourceId(), &list);
            for (uint32_t c = 0; c < children; ++c) {
                CObjListRef child;
                child.element = object->ChildAt(c);
                if (!childList.Append(&child))
                    return kErrMemory;
            }
            if (const int32_t code = WriteListObjects(env, buffer, childList); code != kErrNone)
                return code;
            int32_t stored = 0;
            // The number actually used comes back in stored, which can differ from the one
            // requested.
            const int32_t code = WriteObjectListRecord(env, buffer, childList, &stored);
            if (code != kErrNone)
                return code;
            // A renumbered child list keeps its link.
            list[i].childList = stored;
        }
        static_cast<void>(progress.Advance(nullptr, 1));
        ++i;
    }
    return kErrNone;
}

int32_t C3dBaseSys::ReadObjects(CResourceEnv* env, CSubscriber& buffer, CObjRefList& list, bool remove)
{
    // Child lists come from the file and each level is a recursive call, so the depth is bounded
    // before anything is read.
    if (list.Depth() > kMaxListDepth)
        return kErrInvalidFormat;
    CProgress progress(list.Count());
    for (uint32_t i = 0; i < list.Count(); ++i) {
        // A copy, so the stored numbers remain at hand while the entry itself is updated below.
        const CObjListRef stored = list[i];
        // A stored cycle: the entry names a list on the way here.
        if (list.OnChain(stored.identifier))
            continue;
        if (stored.childList != 0 && list.OnChain(stored.childList))
            return kErrInvalidFormat;
        C3dBase* element = nullptr;
        const int32_t loaded = LoadObject(stored.family, stored.classTag, stored.identifier, element, env);
        // Memory that ran out is no missing object: the scene cannot be read whole.
        if (loaded == kErrMemory) {
            list[i].element = nullptr;
            return loaded;
        }
        auto* object = dynamic_cast<C3dObject*>(element);
        // A failed load leaves element null, for which the cast gives null and delete does
        // nothing. An element that was read but is no C3dObject is deleted here and reported
        // without an error code.
        if (loaded != kErrNone || !object) {
            delete element;
            list[i].element = nullptr;
            ReportMissing(KindOf(stored.family, stored.classTag), stored.identifier, loaded);
            continue;
        }
        auto fail = [&](int32_t code) {
            delete object;
            list[i].element = nullptr;
            return code;
        };
        if (const int32_t code = object->PrepareRayTests(); code != kErrNone)
            return fail(code);
        // A group without a child list is dropped before it is registered, and is not reported as
        // missing.
        if (object->IsGroup() && stored.childList == 0) {
            delete object;
            list[i].element = nullptr;
            static_cast<void>(progress.Advance(nullptr, 1));
            continue;
        }
        if (stored.childList != 0) {
            // The link to the outer list is what Depth and OnChain work on. The outer list has
            // already been decoded into memory, so the nested reads can reuse the same buffer.
            CObjRefList children(stored.childList, &list);
            if (const int32_t code = ReadObjectListRecord(env, buffer, children); code != kErrNone)
                return fail(code);
            // The children are registered inside this call, before their parent: a group G with A
            // and B enters the table as A, B, G.
            if (const int32_t code = ReadObjects(env, buffer, children, remove); code != kErrNone)
                return fail(code);
            // Children that were left out have no object in their entry and are passed over, so
            // the parent keeps those that could be made, in stored order.
            for (uint32_t c = 0; c < children.Count(); ++c) {
                auto* child = dynamic_cast<C3dObject*>(children[c].element);
                if (!child)
                    continue;
                if (const int32_t code = object->AddChild(child); code != kErrNone)
                    return fail(code);
            }
        }
        // The group had a child list but got no children from it. That happens when all of them
        // were missing, or when they were themselves empty groups, which WriteListObjects removes
        // while it still stores the then empty list.
        if (object->IsGroup() && object->ChildCount() == 0) {
            delete object;
            list[i].element = nullptr;
            static_cast<void>(progress.Advance(nullptr, 1));
            continue;
        }
        if (const int32_t code = Register(object, kOrderKey, 0, 0); code != kErrNone)
            return fail(code);
        list[i].element = object;
        // The system owns the object by now, so a failed removal returns without deleting it. The
        // stored identifier is used because that is the number of the entry in the file, whatever
        // the object carries after registration.
        if (remove)
            if (const int32_t code = object->RemoveResource(buffer, stored.identifier); code != kErrNone)
                return code;
        static_cast<void>(progress.Advance(nullptr, 1));
    }
    return kErrNone;
}

int32_t C3dBaseSys::WriteTrackList(CResourceEnv* env, CSubscriber& buffer, CTrackObjRefList& list)
{
    // The table is held only while the links are gathered; the record is written after the
    // release. A failed append ends the loop through code, so that the release is still reached.
    if (!Hold())
        return kErrMemory;
    int32_t code = kErrNone;
    for (uint32_t i = 0; i < Count() && code == kErrNone; ++i) {
        auto* object = dynamic_cast<C3dObject*>(Entries()[i].object);
        if (!object || !object->IsOfFamily(C3dBase::kFamObject) || !object->TrackObject())
            continue;
        const C3dObject* target = object->TrackObject();
        CTrackObjListRef entry;
        entry.family = object->FamilyTag();
        entry.classTag = object->ClassTag();
        // Both identifiers are taken as they are now, so this must run after Save has renumbered
        // the elements.
        entry.identifier = object->ResourceId();
        entry.targetFamily = target->FamilyTag();
        entry.targetClassTag = target->ClassTag();
        entry.targetIdentifier = target->ResourceId();
        if (!list.Append(&entry))
            code = kErrMemory;
    }
    Release();
    // No record is written when nothing tracks, which is why Load accepts a missing track list.
    if (code != kErrNone || list.Count() == 0)
        return code;
    return WriteListRecord(
        env, buffer, CResRef(list.ResTypeName(), kSceneListNumber), list.Count(),
        CTrackObjRefList::kEntrySize,
        [&list](char* at, uint32_t i) {
            const CTrackObjListRef& e = list[i];
            // The word order must match the offsets in ReadTrackList: tracker at 0, 4 and 8,
            // target at 12, 16 and 20.
            const uint32_t words[6] = {e.family, e.classTag, uint32_t(e.identifier), e.targetFamily,
                e.targetClassTag, uint32_t(e.targetIdentifier)};
            for (uint32_t w = 0; w < 6; ++w)
                Put32(at + 4 * w, words[w]);
        },
        nullptr);
}

int32_t C3dBaseSys::ReadTrackList(CResourceEnv* env, CSubscriber& buffer)
{
    CTrackObjRefList list;
    if (const int32_t code = ReadListRecord(env, buffer, CResRef(list.ResTypeName(), kSceneListNumber),
            CTrackObjRefList::kEntrySize,
            [&list](const char* bytes, uint32_t n, bool swap) {
                if (!list.Append(nullptr, n))
                    return kErrMemory;
                for (uint32_t i = 0; i < n; ++i, bytes += CTrackObjRefList::kEntrySize) {
                    CTrackObjListRef& e = list[i];
                    e.family = Get32(bytes, swap);
                    e.classTag = Get32(bytes + 4, swap);
                    e.identifier = int32_t(Get32(bytes + 8, swap));
                    e.targetFamily = Get32(bytes + 12, swap);
                    e.targetClassTag = Get32(bytes + 16, swap);
                    e.targetIdentifier = int32_t(Get32(bytes + 20, swap));
                }
                return kErrNone;
            });
        code != kErrNone)
        return code;
    // Both ends are looked up in this system by tags and identifier, so the objects must be
    // registered before this runs. An entry that cannot be resolved ends the walk with
    // kErrNotFound; the links set before it stay.
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const CTrackObjListRef& e = list[i];
        C3dBase* tracker = nullptr;
        C3dBase* target = nullptr;
        if (const int32_t code = FindById(e.family, e.classTag, e.identifier, tracker); code != kErrNone)
            return code;
        if (const int32_t code = FindById(e.targetFamily, e.targetClassTag, e.targetIdentifier, target);
            code != kErrNone)
            return code;
        auto* trackerObject = dynamic_cast<C3dObject*>(tracker);
        auto* targetObject = dynamic_cast<C3dObject*>(target);
        if (!trackerObject || !targetObject)
            return kErrNotFound;
        if (const int32_t code = trackerObject->SetTrackObject(targetObject); code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t C3dBaseSys::Save(CResourceEnv* env)
{
    if (Count() == 0)
        return kErrNone;
    const SInterfaceText message("progress save");
    CProgress outer(1, message.text);
    auto buffer = NewBuffer(env);
    if (!buffer)
        return kErrMemory;
    CRootObjRefList root(kSceneListNumber);
    CTrackObjRefList tracks;
    if (!root.IsValid() || !tracks.IsValid())
        return kErrMemory;
    // Save gives every element its identifier in the loop below, so the writes must not choose
    // another one. WriteObjectList does the opposite, since it adds to whatever env already
    // contains.
    const SSwitch renumbering(NewIdentityOnDuplicate, 0);

    // Plain elements are written at once; top-level objects go to the root list, their children
    // with them.
    std::vector<C3dBase*> elements;
    if (!Hold())
        return kErrMemory;
    // The pointers are copied so that the table is not held while the elements write themselves.
    for (uint32_t i = 0; i < Count(); ++i)
        elements.push_back(Entries()[i].object);
    Release();
    CProgress inner(uint32_t(elements.size()));
    for (C3dBase* element : elements) {
        // Children are renumbered here too, although they are written later through their parents.
        // All identifiers are therefore settled before the first object list entry is filled.
        element->RenewResourceId();
        auto* object = dynamic_cast<C3dObject*>(element);
        // A sun light is kept out of the root list even if it is a C3dObject, because Load reads
        // that type separately; listed as well, it would be loaded twice.
        const bool sunLight
            = element->FamilyTag() == C3dBase::kFamLight && element->ClassTag() == kClassSunLight;
        if (!element->IsOfFamily(C3dBase::kFamObject) || !object || sunLight) {
            if (const int32_t code = element->WriteResource(env, *buffer); code != kErrNone)
                return code;
        } else if (!object->Parent()) {
            CObjListRef entry;
            entry.element = element;
            if (!root.Append(&entry))
                return kErrMemory;
        }
        static_cast<void>(inner.Advance(nullptr, 1));
    }
    if (const int32_t code = WriteListObjects(env, *buffer, root); code != kErrNone)
        return code;
    // The root list is written even when empty, so that a scene of plain elements reads back.
    if (const int32_t code = WriteObjectListRecord(env, *buffer, root); code != kErrNone)
        return code;
    // Comes last because the links refer to objects by the identifiers they were just stored
    // under.
    const int32_t code = WriteTrackList(env, *buffer, tracks);
    static_cast<void>(outer.Advance(nullptr, 1));
    return code;
}

int32_t C3dBaseSys::Load(CResourceEnv* env, int32_t mode)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    const SInterfaceText message("progress load");
    CProgress progress(1, message.text);
    if (mode == 0 || mode == 1) {
        auto buffer = NewBuffer(env);
        if (!buffer)
            return kErrMemory;
        CRootObjRefList root(kSceneListNumber);
        if (!root.IsValid())
            return kErrMemory;
        // A file without a root list holds no objects.
        const int32_t read = ReadObjectListRecord(env, *buffer, root);
        // When no root list is found, root stays empty and ReadObjects has nothing to do.
        if (read != kErrNone && read != kErrNotFound)
            return read;
        if (const int32_t code = ReadObjects(env, *buffer, root, false); code != kErrNone)
            return code;
        // Tracking links can only be set once all the listed objects exist, hence after
        // ReadObjects.
        if (const int32_t code = ReadTrackList(env, *buffer); code != kErrNone && code != kErrNotFound)
            return code;
        static_cast<void>(progress.Advance(nullptr, 1));
    }
    if (const int32_t code = LoadElementsOfType(env, kSkyType, PlainSkyNew()); code != kErrNone)
        return code;
    // Goes through the virtual FactoryFor, while the sky above has a fixed creation function. If
    // it gives null, each stored sun light is reported as missing.
    return LoadElementsOfType(env, kSunLightType, FactoryFor(C3dBase::kFamLight, kClassSunLight));
}

int32_t C3dBaseSys::WriteObjectList(CResourceEnv* env, C3dBase* element, int32_t number)
{
    // The switches hold for the whole write, including the recursion into children, and are
    // restored on every return.
    const SSwitch transfer(ObjectListTransfer, 1);
    const SSwitch renumbering(NewIdentityOnDuplicate, 1);
    // The list's trees carry the bodies of its subtree, in the first tree record written.
    const SSwitch treeMode(TreeSaveMode, 1);
    // The first tree record that carries the bodies clears this flag; leaving the scope still
    // restores the value from before the call.
    const SSwitch treeData(TreeDataPending, 1);
    auto buffer = NewBuffer(env);
    CRootObjRefList root(number);
    CObjListRef entry;
    entry.element = element;
    if (!buffer || !element || !root.Append(&entry))
        return kErrMemory;
    if (const int32_t code = WriteListObjects(env, *buffer, root); code != kErrNone)
        return code;
    // Written after the objects, whose identifiers may have changed on the way. For an empty group
    // the entry has been removed by now, and a list without entries is stored.
    return WriteObjectListRecord(env, *buffer, root);
}

int32_t C3dBaseSys::ReadObjectList(CResourceEnv* env, int32_t number, bool remove)
{
    auto buffer = NewBuffer(env);
    CRootObjRefList root(number);
    if (!buffer || !root.IsValid())
        return kErrMemory;
    if (const int32_t code = ReadObjectListRecord(env, *buffer, root); code != kErrNone)
        return code;
    if (const int32_t code = ReadObjects(env, *buffer, root, remove); code != kErrNone)
        return code;
    // The root list goes last, so a read that fails earlier leaves it in place.
    if (remove && !env->RemoveResEntry(CResRef(root.ResTypeName(), number)))
        return PelixError_(env->ResResult());
    return kErrNone;
}

int32_t C3dBaseSys::RemoveObjectList(CResourceEnv* env, int32_t number)
{
    // The objects are loaded into a throwaway system so that each can remove its own resource. The
    // destructor of that system then deletes the loaded objects.
    C3dBaseSys temporary(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    if (!temporary.IsValid())
        return kErrMemory;
    const SSwitch transfer(ObjectListTransfer, 1);
    return temporary.ReadObjectList(env, number, true);
}

int32_t C3dBaseSys::NewObjectListId(CResourceEnv* env, int32_t& number)
{
    std::vector<int32_t> taken;
    // The list object is made only for its type name, and lives until the call has returned.
    if (const int32_t code = IdentitiesOfType(env, CRootObjRefList(0).ResTypeName(), taken);
        code != kErrNone && code != kErrNotFound)
        return code;
    int32_t drawn = 0;
    bool free = false;
    // Draws until the number is neither 0 nor taken: with 5 taken, the draws 0, 5, 9 give 9. The
    // result may be negative. Nothing reserves it, so it counts as taken only after a list has
    // been stored under it.
    while (!free) {
        drawn = int32_t(CRandom::uint32_(CRandom::gs));
        free = drawn != 0;
        for (size_t i = 0; i < taken.size() && free; ++i)
            free = taken[i] != drawn;
    }
    number = drawn;
    return kErrNone;
}
