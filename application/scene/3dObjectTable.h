// A plain table of scene-object pointers in the framework's object pool: selections, clipboards and
// temporary lists. It owns none of the objects. A growth step of 0 makes a table that refuses to
// grow past its initial capacity.
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/foundation/DynTable.h"

class C3dObject;
class CMemPool;

class C3dObjectTable : public CDynTable<C3dObject*> {
public:
    static constexpr uint32_t kGrowth = 32;

    // pool null: the framework's object pool.
    explicit C3dObjectTable(const CDynParms& parms = CDynParms(0, kGrowth), CMemPool* pool = nullptr)
        : CDynTable<C3dObject*>(parms, pool)
    {
    }
};
