// Sizing of a dynamic table: entries preallocated and the expansion step (0: never grows).
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CDynParms : public CBaseObject {
public:
    CDynParms(uint32_t prealloc = 0, uint32_t expandF = 0)
        : m_prealloc(prealloc)
        , m_expandF(expandF)
    {
    }
    CDynParms(const CDynParms&) = default;
    CDynParms& operator=(const CDynParms&) = default;

    uint32_t Prealloc() const { return m_prealloc; }
    void SetPrealloc(uint32_t n) { m_prealloc = n; }
    uint32_t ExpandF() const { return m_expandF; }
    void SetExpandF(uint32_t n) { m_expandF = n; }

private:
    uint32_t m_prealloc = 0;
    uint32_t m_expandF = 0;
};
