// The object system: the registry of every scene element that belongs to a document and is saved
// with it. It owns its elements (removal can delete them, the destructor deletes those still
// registered) and keeps them in a spooled table in registration order; every access to the entries
// happens under a hold of the table. An element is in one system or none. Main thread only; no
// caller changes the table from inside one of its walks.
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/DynTable.h"
#include "framework/spool/SdtCreation.h"
#include "framework/spool/SpoolDynTable.h"

#include <cstdint>
#include <string>

class C3dBase;
class C3dBaseSpoolTable;
class CResourceEnv;
class CSpoolSys;
class CSubscriber;

using C3dNewProc = C3dBase* (*)();

// Set while an object list is written or removed; trees consult it for their records.
extern uint8_t ObjectListTransfer;
// What tree records of a save pass carry: 0 every tree body of the document, 1 only those of the
// object subtree being written, 2 that subtree's bodies are already written in this pass.
extern uint8_t TreeSaveMode;
// Set when the next tree record written is to carry the tree bodies; the first one that does clears it.
extern uint8_t TreeDataPending;

// What a removal does beside taking the entry out: destroy deletes the element, shrink gives the
// table's unused storage back.
struct SRemoval {
    bool destroy = false;
    bool shrink = false;
};

// One registration; the system owns the element.
struct C3dBaseSysEntry {
    C3dBase* object = nullptr;
    int32_t userA = 0;
    int32_t orderKey = 0;
    int32_t userB = 0;
    CCFEntryData callbackData;
};

// The creation record of an object system's table: its spool system and its sizing.
class C3dBaseSysCreation : public CSdtCreation<C3dBaseSysEntry> {
public:
    // The document's systems grow by 100 entries at a time.
    static constexpr uint32_t kDocumentGrowth = 100;

    explicit C3dBaseSysCreation(CSpoolSys* system, CDynParms parms = CDynParms(0, kDocumentGrowth))
        : CSdtCreation<C3dBaseSysEntry>(system, parms)
    {
    }
};

class C3dBaseSys : public CSpoolDynTable<C3dBaseSysEntry> {
public:
    // The order key every registration passes.
    static constexpr int32_t kOrderKey = 0x3fffffff;

    explicit C3dBaseSys(const C3dBaseSysCreation& creation);
    C3dBaseSys(const C3dBaseSys&) = delete;
    C3dBaseSys& operator=(const C3dBaseSys&) = delete;
    // Detaches and deletes every element still registered.
    ~C3dBaseSys() override;

    // Called for an element that has just been entered: C3dBase::Attach(this).
    [[nodiscard]] virtual int32_t AttachObject(C3dBase* element);
    // Called for an element that is leaving: C3dBase::Detach.
    [[nodiscard]] virtual int32_t DetachObject(C3dBase* element);
    // Removes the entries the index table names, from its last index to its first: detaches each
    // element and deletes it when asked. Stops at the first failing detach (its code) or index
    // outside the table (16); entries handled before stay removed.
    [[nodiscard]] virtual int32_t RemoveEntries(const CDynTable<uint32_t>& indexes, const SRemoval& removal);

    // Appends an entry and attaches the element: 15 when it is registered somewhere already, 12
    // when the table cannot grow; otherwise AttachObject's result (the entry stays either way).
    [[nodiscard]] int32_t Register(
        C3dBase* element, int32_t orderKey = kOrderKey, int32_t userB = 0, int32_t userA = 0);
    // Detaches the element and, with destroy, deletes it; the entries behind it move down. 6 when it
    // is not registered here (nothing is called then); otherwise DetachObject's result.
    [[nodiscard]] int32_t Remove(C3dBase* element, const SRemoval& removal);
    // Every entry from the last to the first; answers the detach result of the first entry.
    [[nodiscard]] int32_t RemoveAll(const SRemoval& removal);
    // Moves one element into target (its own system: nothing, 0).
    [[nodiscard]] int32_t MoveObject(C3dBase* element, C3dBaseSys* target);
    // Moves every element into target, last entry first; clearIds sets each moved element's
    // identifier to 0 once it is registered there. Each element leaves this table as it enters the target; a
    // failed registration ends the walk with its code, and that element and those not yet moved stay here as
    // they were.
    [[nodiscard]] int32_t MoveAllTo(C3dBaseSys* target, bool clearIds);

    [[nodiscard]] int32_t Contains(const C3dBase* element, bool& found);
    // 16 when index is not below the count.
    [[nodiscard]] int32_t ObjectAt(uint32_t index, C3dBase*& element);
    [[nodiscard]] int32_t CountOfKind(uint32_t family, uint32_t classTag, uint32_t& count);
    // From position (clipped to the last entry) one step at a time forward, or backward, to the first
    // element of the family; position is left at the last entry tested. 6 when none matched (an empty
    // table also sets position 0), 16 when position is not below the count.
    [[nodiscard]] int32_t FindNextOfFamily(
        uint32_t& position, uint32_t family, C3dBase*& element, bool backward);
    // As FindNextOfFamily, matching the exact name (case-sensitive).
    [[nodiscard]] int32_t FindNextByName(
        uint32_t& position, const char* name, C3dBase*& element, bool backward);
    // FindNextByName from the first entry, or from the last one when backward.
    [[nodiscard]] int32_t FindFirstByName(const char* name, C3dBase*& element, bool backward);
    // The first element with both tags and the exact name, or with both tags and the identifier; 6
    // when there is none.
    [[nodiscard]] int32_t FindByName(const char* name, uint32_t family, uint32_t classTag, C3dBase*& element);
    [[nodiscard]] int32_t FindById(uint32_t family, uint32_t classTag, int32_t identifier, C3dBase*& element);

    // Stored scenes: a root object list names the top-level objects, a child list per object with
    // children names them, a track list restores tracking links; everything else is a plain entry.
    struct CObjListRef;
    class CObjRefList;
    class CRootObjRefList;
    struct CTrackObjListRef;
    class CTrackObjRefList;

    // The number of a scene's root list and track list.
    static constexpr int32_t kSceneListNumber = 1;
    // How deep stored child lists may nest.
    static constexpr uint32_t kMaxListDepth = 256;

    // The New function of a family and class pair; null for a pair nothing can make.
    virtual C3dNewProc FactoryFor(uint32_t family, uint32_t classTag) const;
    // ReadNewObject with FactoryFor's function.
    [[nodiscard]] virtual int32_t LoadObject(
        uint32_t family, uint32_t classTag, int32_t identifier, C3dBase*& element, CResourceEnv* env);

    // Writes every element (renumbered first) and the lists; 0 or the first error. An empty system
    // writes nothing.
    [[nodiscard]] int32_t Save(CResourceEnv* env);
    // Reads a scene into this (empty) system: with mode 0 or 1 the lists and tracking links, then in
    // every mode the plain sky and sun-light entries. A file without a root list is an empty scene;
    // objects that cannot be made are reported and left out.
    [[nodiscard]] int32_t Load(CResourceEnv* env, int32_t mode);
    // The objects loads have left out (reported missing) since the program started, and the last
    // of them: its kind (its resource type, or its family and class codes when the program makes no
    // such object), its resource number and, when it could not be read, the error; so that a caller
    // can tell that a load it ran lost something, and name it. Main thread.
    static uint32_t MissingObjectCount();
    static std::string LastMissingObject();
    // Makes, reads and registers one element per entry of type; 0 when there is none. Without a
    // creation function every entry is reported missing.
    [[nodiscard]] int32_t LoadElementsOfType(CResourceEnv* env, const char* type, C3dNewProc creation);
    // Makes an element with creation and reads it from its entry; 9 without a creation function or
    // element, else the read's error (the element is deleted and element null).
    [[nodiscard]] static int32_t ReadNewObject(
        CResourceEnv* env, int32_t identifier, C3dBase*& element, C3dNewProc creation);
    // Stores one object and its children under a root list of that number (renumbering taken
    // identities).
    [[nodiscard]] static int32_t WriteObjectList(CResourceEnv* env, C3dBase* element, int32_t number);
    // Loads the objects a stored root list names into this system; remove deletes their entries and
    // the root list afterwards.
    [[nodiscard]] int32_t ReadObjectList(CResourceEnv* env, int32_t number, bool remove);
    // Deletes a stored object list and the entries of its objects; child lists stay.
    [[nodiscard]] static int32_t RemoveObjectList(CResourceEnv* env, int32_t number);
    // A nonzero number no root list of env has; the error of the type table otherwise.
    [[nodiscard]] static int32_t NewObjectListId(CResourceEnv* env, int32_t& number);

    // The steps of the operations above, on a transfer buffer of env.
    [[nodiscard]] int32_t ReadObjects(CResourceEnv* env, CSubscriber& buffer, CObjRefList& list, bool remove);
    [[nodiscard]] static int32_t WriteListObjects(CResourceEnv* env, CSubscriber& buffer, CObjRefList& list);
    [[nodiscard]] static int32_t ReadObjectListRecord(
        CResourceEnv* env, CSubscriber& buffer, CObjRefList& list);
    // stored, when given, receives the number the list was stored under.
    [[nodiscard]] static int32_t WriteObjectListRecord(
        CResourceEnv* env, CSubscriber& buffer, CObjRefList& list, int32_t* stored = nullptr);
    [[nodiscard]] int32_t ReadTrackList(CResourceEnv* env, CSubscriber& buffer);
    [[nodiscard]] int32_t WriteTrackList(CResourceEnv* env, CSubscriber& buffer, CTrackObjRefList& list);
    // Every element of the family, in table order, into target (emptied first unless append); both
    // tables are held. 9 when an entry cannot be appended or target cannot be held.
    [[nodiscard]] int32_t CollectObjectsOfClass(uint32_t family, C3dBaseSpoolTable& target, bool append);
    // The same, leaving out the elements whose tags are (excludedFamily, excludedClass).
    [[nodiscard]] int32_t CollectObjectsExcept(uint32_t family, uint32_t excludedFamily,
        uint32_t excludedClass, C3dBaseSpoolTable& target, bool append);
    // Prepares every scene object for ray tests (C3dObject::PrepareRayTests), in table order; the
    // first non-zero result ends the walk.
    [[nodiscard]] int32_t RefreshObjects();

private:
    template<typename Fn> int32_t Held_(Fn fn);
    template<typename Keep> int32_t Collect_(C3dBaseSpoolTable& target, bool append, Keep keep);
    template<typename Match>
    int32_t FindNext_(uint32_t& position, C3dBase*& element, bool backward, Match match);
    // Takes entry index out of the table: closes the gap, detaches, deletes when asked.
    bool RemoveEntry_(uint32_t index, bool del, int32_t& code);
    void Shrink_(bool shrink);
};
