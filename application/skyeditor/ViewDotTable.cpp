/*
 * Fills the memory dots from the stored skies by index; the smaller of both counts bounds the
 * loop, so a short table is never overrun.
 */
#include "application/skyeditor/ViewDotTable.h"

#include "application/render/sky/SkyMemories.h"

#include <algorithm>

void CViewDotTable::LoadStoredSkies()
{
    const SSkyMemories& memories = SkyMemories();
    const uint32_t count = std::min(Count(), uint32_t(SSkyMemories::kCount));
    for (uint32_t i = 0; i < count; ++i) {
        CViewDotItem& item = (*this)[i];
        item.m_Settings = CSkySettings(memories.records[i]);
        item.m_Filled = uint8_t(memories.set[i] & 0xFF);
        item.m_Word = memories.tags[i];
    }
}
