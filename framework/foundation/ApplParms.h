// The parameters an application object is created with: its name and the three pool sizes handed
// to CMemPool::Initialize when no pool exists yet. The name is copied.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstddef>
#include <string>

class CApplParms : public CBaseObject {
public:
    CApplParms(const char* name, size_t objPoolSize, size_t spObjPoolSize, size_t dataPoolSize);

    const char* Name() const { return m_name.c_str(); }
    void SetName(const char* name) { m_name = name ? name : ""; }
    size_t ObjPoolSize() const { return m_objPoolSize; }
    void SetObjPoolSize(size_t n) { m_objPoolSize = n; }
    size_t SpObjPoolSize() const { return m_spObjPoolSize; }
    void SetSpObjPoolSize(size_t n) { m_spObjPoolSize = n; }
    size_t DataPoolSize() const { return m_dataPoolSize; }
    void SetDataPoolSize(size_t n) { m_dataPoolSize = n; }

    // The application's own sizes: 6 MiB, 1 and the machine's physical memory but at least 16 MiB.
    static CApplParms Default(const char* name);

private:
    std::string m_name;
    size_t m_objPoolSize = 0;
    size_t m_spObjPoolSize = 0;
    size_t m_dataPoolSize = 0;
};
