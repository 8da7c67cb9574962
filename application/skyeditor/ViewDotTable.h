// The five sky memory dots of the sky and fog palette and the sky lab: item i belongs to the dot
// element "sky <i + 1> dot" and to stored sky i. Loading fills the items from the stored skies; every
// give of the sky settings writes them back.
#pragma once

#include "application/render/sky/SkySettings.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CMemPool;

struct CViewDotItem {
    // Carried unchanged between the dot and its stored sky.
    uint32_t m_Word = 0;
    CSkySettings m_Settings;
    // The dot holds settings.
    uint8_t m_Filled = 0;
};

class CViewDotTable : public CDynTable<CViewDotItem> {
public:
    static constexpr uint32_t kDots = 5;

    // pool null: the object pool. Empty until items are appended.
    explicit CViewDotTable(const CDynParms& parms, CMemPool* pool = nullptr)
        : CDynTable<CViewDotItem>(parms, pool)
    {
    }
    // Every item from its stored sky: the record, the low byte of the set word and the word.
    void LoadStoredSkies();
};
