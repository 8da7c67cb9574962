/*
 * Builds an entry with its own copy of the name, terminator included, so the caller's string may
 * go away; a null name leaves the copy empty.
 */
#include "application/noise/terrain/TerrainFractalEntry.h"

#include <cstring>

TerrainFractalEntry::TerrainFractalEntry(
    int32_t index, const char* name, TerrainEvaluateFn evaluate, TerrainSetupFn setup)
    : m_index(index)
    , m_evaluate(evaluate)
    , m_setup(setup)
{
    if (name) {
        const size_t length = std::strlen(name);
        m_name.reset(new char[length + 1]);
        std::memcpy(m_name.get(), name, length + 1);
    }
}
