// The pair of entry numbers that tie a spooled block to its composite file: the data entry and the
// persistency entry. kNoEntry in either means no entry.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CSmRef : public CBaseObject {
public:
    static constexpr uint32_t kNoEntry = 0xFFFFFFFF;

    CSmRef() = default;
    CSmRef(uint32_t data, uint32_t pers)
        : m_data(data)
        , m_pers(pers)
    {
    }
    CSmRef(const CSmRef&) = default;
    CSmRef& operator=(const CSmRef&) = default;
    ~CSmRef() override = default;

    uint32_t DataR() const { return m_data; }
    void SetDataR(uint32_t n) { m_data = n; }
    uint32_t PersR() const { return m_pers; }
    void SetPersR(uint32_t n) { m_pers = n; }

private:
    uint32_t m_data = kNoEntry;
    uint32_t m_pers = kNoEntry;
};
