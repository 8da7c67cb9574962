// What a subscriber is created from: the spool system it is to live in and its initial size in bytes.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CSpoolSys;

class CSuCreation : public CBaseObject {
public:
    CSuCreation(CSpoolSys* system = nullptr, uint32_t size = 0)
        : m_system(system)
        , m_size(size)
    {
    }
    CSuCreation(const CSuCreation&) = default;
    CSuCreation& operator=(const CSuCreation&) = default;
    ~CSuCreation() override = default;

    CSpoolSys* System() const { return m_system; }
    void SetSystem(CSpoolSys* system) { m_system = system; }
    uint32_t Size() const { return m_size; }
    void SetSize(uint32_t size) { m_size = size; }

private:
    CSpoolSys* m_system = nullptr;
    uint32_t m_size = 0;
};
