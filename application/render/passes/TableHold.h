// Holds a spool table for the length of a render call; holds nothing without a table.
#pragma once

#include "application/scene/elements/3dBaseSpoolTable.h"

#include <cstdint>

class CTableHold {
public:
    explicit CTableHold(C3dBaseSpoolTable* table)
        : m_table(table)
        , m_held(table != nullptr && table->Hold())
    {
    }
    ~CTableHold()
    {
        if (m_held)
            m_table->Release();
    }
    CTableHold(const CTableHold&) = delete;
    CTableHold& operator=(const CTableHold&) = delete;

    bool IsValid() const { return m_table == nullptr || m_held; }
    uint32_t Count() const { return m_held ? m_table->Count() : 0; }

private:
    C3dBaseSpoolTable* m_table;
    bool m_held;
};
