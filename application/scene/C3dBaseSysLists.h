// The object lists of a stored scene in memory. Object list record: version 1, order mark 1, n, then
// per entry family tag, class tag, resource identifier and child list number (0 for none); the
// track list record has six words per entry instead (the tracking object's tags and identifier,
// then the tracked one's). Words are in the writer's order; a reader swaps when the mark is not 1.
#pragma once

#include "application/scene/C3dBaseSys.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

struct C3dBaseSys::CObjListRef {
    // Filled when the entry is read or written.
    C3dBase* element = nullptr;
    uint32_t family = 0;
    uint32_t classTag = 0;
    int32_t identifier = 0;
    int32_t childList = 0;
};

// A list of one object's children ("C3dObjList", numbered by the object's identifier), or the root
// list of a scene or stored object; each knows the list it hangs under.
class C3dBaseSys::CObjRefList : public CDynTable<CObjListRef> {
public:
    static constexpr uint32_t kGrowth = 32;
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kEntrySize = 16;

    CObjRefList(int32_t number, const CObjRefList* above)
        : CDynTable<CObjListRef>(CDynParms(0, kGrowth))
        , m_number(number)
        , m_above(above)
    {
    }
    ~CObjRefList() override = default;
    virtual const char* ResTypeName() const { return "C3dObjList"; }

    int32_t Number() const { return m_number; }
    const CObjRefList* Above() const { return m_above; }
    // True when this child list or one above it has the number. Only child lists count: their
    // numbers are the identifiers of the objects above, while a root list's number is of its own kind.
    bool OnChain(int32_t number) const
    {
        for (const CObjRefList* list = this; list && list->m_above; list = list->m_above)
            if (list->m_number == number)
                return true;
        return false;
    }
    // 0 for a root list.
    uint32_t Depth() const
    {
        uint32_t depth = 0;
        for (const CObjRefList* list = m_above; list; list = list->m_above)
            ++depth;
        return depth;
    }

private:
    int32_t m_number;
    const CObjRefList* m_above;
};

class C3dBaseSys::CRootObjRefList : public CObjRefList {
public:
    explicit CRootObjRefList(int32_t number)
        : CObjRefList(number, nullptr)
    {
    }
    const char* ResTypeName() const override { return "C3dRootObjList"; }
};

struct C3dBaseSys::CTrackObjListRef {
    uint32_t family = 0;
    uint32_t classTag = 0;
    int32_t identifier = 0;
    uint32_t targetFamily = 0;
    uint32_t targetClassTag = 0;
    int32_t targetIdentifier = 0;
};

class C3dBaseSys::CTrackObjRefList : public CDynTable<CTrackObjListRef> {
public:
    static constexpr uint32_t kGrowth = 32;
    static constexpr uint32_t kEntrySize = 24;

    CTrackObjRefList()
        : CDynTable<CTrackObjListRef>(CDynParms(0, kGrowth))
    {
    }
    ~CTrackObjRefList() override = default;
    virtual const char* ResTypeName() const { return "C3dObjTrackList"; }
};
