// Index cursor of a table search: the search starts at Index and leaves the found entry's index there.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CIterator : public CBaseObject {
public:
    explicit CIterator(uint32_t index = 0)
        : m_index(index)
    {
    }

    uint32_t Index() const { return m_index; }
    void SetIndex(uint32_t index) { m_index = index; }

private:
    uint32_t m_index = 0;
};
