// The scene model's spooled lists of element pointers (the document's objects, lights, cameras and
// tree data; the object system's collections): tables paged by the spool system that point at
// elements and own none of them. Entries are read and changed only while the table is held; the
// helpers below hold it themselves. The per-kind subclasses only give the lists distinct types.
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/spool/SdtCreation.h"
#include "framework/spool/SdtParms.h"
#include "framework/spool/SpoolDynTable.h"

#include <cstdint>

class C3dBase;
struct C3dBox;
class CSpoolSys;

// The creation record of a pointer table: the application's spool environment (or the system
// given) and its sizing.
class CBaseSysCreation : public CSdtCreation<C3dBase*> {
public:
    static constexpr uint32_t kGrowth = 32;

    explicit CBaseSysCreation(CDynParms parms = CDynParms(0, kGrowth), CSpoolSys* system = nullptr);
};

// The spool parameters of a pointer table: nothing to restore from, the table's own storage
// procedure, the framework's spool callback and the element priority.
class CBaseSdtParms : public CSdtParms<C3dBase*> {
public:
    CBaseSdtParms();
};

class C3dBaseSpoolTable : public CSpoolDynTable<C3dBase*> {
public:
    // Empty, growing by 32 entries, in the application's spool environment.
    C3dBaseSpoolTable();
    C3dBaseSpoolTable(const CSdtCreation<C3dBase*>& creation, const CSdtParms<C3dBase*>& parms);
    ~C3dBaseSpoolTable() override = default;

    // From index on, the next element whose selected bit is set: element and the index after it.
    // 6 when none is left (an empty table too), 9 when the table cannot be held. Only scene objects
    // carry a selected bit; other elements are passed over.
    [[nodiscard]] int32_t NextSelected(C3dBase*& element, uint32_t& index);
    // Adds element unless the table holds it already; with members, a group's members (children
    // that are not linked children) are added first, recursively, so that a group follows its
    // members. 9 when the table cannot be held or grow.
    [[nodiscard]] int32_t AddObject(C3dBase* element, bool withMembers);
    // Caches the inverse world matrix of every scene object whose cached inverse is stale; 9 when
    // the table cannot be held.
    [[nodiscard]] int32_t UpdateInverseMatrices();
    // The world box of every object but the sun (grown by the keys of a shown trajectory) and the
    // box of the visible objects that are selected or inside a selected group; empty boxes for an
    // empty table. 0, or 9 when the table cannot be held.
    [[nodiscard]] int32_t DrawingBounds(C3dBox& all, C3dBox& selection);
    // The first selected entry: 0, 6 when there is none, 9 when the table cannot be held.
    [[nodiscard]] int32_t FirstSelected(C3dBase*& element);
    // The first entry named exactly name (case counts); null when none or not held.
    C3dBase* FindByName(const char* name);
    // The number of non-null entries: 0, or 9 when the table cannot be held.
    [[nodiscard]] int32_t CountObjects(uint32_t& count);

private:
    [[nodiscard]] int32_t AddHeld_(C3dBase* element, bool withMembers);
};

class C3dObjectSpoolTable : public C3dBaseSpoolTable {
public:
    using C3dBaseSpoolTable::C3dBaseSpoolTable;
};

class C3dLightSpoolTable : public C3dBaseSpoolTable {
public:
    using C3dBaseSpoolTable::C3dBaseSpoolTable;
};

class C3dCameraSpoolTable : public C3dBaseSpoolTable {
public:
    using C3dBaseSpoolTable::C3dBaseSpoolTable;
};

// The document's generated tree bodies, each listed once, in the order they are stored. The loaded
// mark is set by the scene read that brought them in.
class C3dTreeDataTable : public C3dBaseSpoolTable {
public:
    using C3dBaseSpoolTable::C3dBaseSpoolTable;

    bool IsLoaded() const { return m_bLoaded != 0; }
    void SetLoaded(bool loaded) { m_bLoaded = loaded ? 1 : 0; }
    // Each answers 9 when the table cannot be held or grow.
    // The position of data, or -1.
    [[nodiscard]] int32_t IndexOf(const C3dBase* data, int32_t& index);
    // The entry at index, or null past the end.
    [[nodiscard]] int32_t EntryAt(uint32_t index, C3dBase*& data);
    // At index (the end when past it), moving later entries up.
    [[nodiscard]] int32_t InsertData(uint32_t index, C3dBase* data);
    [[nodiscard]] int32_t AppendData(C3dBase* data) { return InsertData(Count(), data); }
    // Removes the first entry pointing to data, closing the gap; 0 also when there is none.
    [[nodiscard]] int32_t RemoveData(const C3dBase* data);

private:
    uint8_t m_bLoaded = 0;
};
