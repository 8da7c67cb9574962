/*
 * Resets and compares the stored skies slot by slot, taking record, set word and tag together;
 * SkyMemories() creates its block on the first call and returns that same one afterwards.
 */
#include "application/render/sky/SkyMemories.h"

void SSkyMemories::Reset()
{
    for (int32_t i = 0; i < kCount; ++i) {
        records[i] = CSkySettings {};
        set[i] = 0;
        tags[i] = 0;
    }
}

bool SSkyMemories::operator==(const SSkyMemories& other) const
{
    for (int32_t i = 0; i < kCount; ++i)
        if (!(records[i] == other.records[i]) || set[i] != other.set[i] || tags[i] != other.tags[i])
            return false;
    return true;
}

SSkyMemories& SkyMemories()
{
    static SSkyMemories memories;
    return memories;
}
