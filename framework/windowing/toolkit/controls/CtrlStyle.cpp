/*
 * Reads a list of values into an array of group and bits pairs and looks a group up from the
 * front. m_count is set only once the array is filled, so a failed allocation leaves a list of 0
 * entries.
 */
#include "framework/windowing/toolkit/controls/CtrlStyle.h"

#include "framework/foundation/ResultCodes.h"

#include <new>

CCtrlStyle::CCtrlStyle(std::initializer_list<uint32_t> values)
{
    uint32_t pairs = 0;
    // Groups are compared as 16 bits, and a last value without a partner is dropped: 1, 1, 2, 1, 0
    // gives two pairs and 1, 1, 2 gives one.
    for (auto it = values.begin(); it != values.end() && uint16_t(*it) != 0 && it + 1 != values.end();
         it += 2)
        ++pairs;
    if (pairs == 0)
        return;
    m_entries = new (std::nothrow) SEntry[pairs];
    if (!m_entries)
        return;
    auto it = values.begin();
    for (uint32_t i = 0; i < pairs; ++i, it += 2)
        m_entries[i] = SEntry {uint16_t(*it), *(it + 1)};
    m_count = pairs;
}

CCtrlStyle::CCtrlStyle(const CCtrlStyle& other)
{
    CopyFrom_(other);
}

CCtrlStyle& CCtrlStyle::operator=(const CCtrlStyle& other)
{
    // Assigning a list to itself would otherwise free the entries it is about to copy.
    if (this != &other) {
        delete[] m_entries;
        m_entries = nullptr;
        m_count = 0;
        CopyFrom_(other);
    }
    return *this;
}

CCtrlStyle::~CCtrlStyle()
{
    delete[] m_entries;
}

void CCtrlStyle::CopyFrom_(const CCtrlStyle& other)
{
    if (other.m_count == 0)
        return;
    m_entries = new (std::nothrow) SEntry[other.m_count];
    if (!m_entries)
        return;
    for (uint32_t i = 0; i < other.m_count; ++i)
        m_entries[i] = other.m_entries[i];
    m_count = other.m_count;
}

int32_t CCtrlStyle::GetStyle(uint16_t group, uint32_t& bits) const
{
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_entries[i].group == group) {
            bits = m_entries[i].bits;
            return kErrNone;
        }
    return kErrGeneric;
}
