// The distinct textures of a material: each texture any slot holds is entered once (textures that
// compare equal share the entry of the first), and every slot of the components (indices 0 to 12) and
// of the key blend layer (13 to 25) records which entry serves it. The cache holds no sample results:
// those belong to the hit (STextureHitResults), so one cache serves any number of workers.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "application/materials/material/TextureHitResults.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

class C3dMaterial::CTextureCache : public CBaseObject {
public:
    static constexpr int32_t kIndices = 2 * kComponents;
    static constexpr int32_t kEntries = STextureHitResults::kEntries;

    CTextureCache();

    uint32_t Count() const { return m_count; }
    CBaseTexture* Texture(uint32_t entry) const { return m_entries[entry]; }
    // The entry of slot of index, -1 for an empty slot or indices outside the table.
    int32_t EntryOf(int32_t index, int32_t slot) const;
    // The first entry whose texture Equals texture, or a new one; recorded for (index, slot).
    void Register(CBaseTexture* texture, int32_t index, int32_t slot);

private:
    uint32_t m_count = 0;
    int32_t m_slots[kIndices][kSlots];
    // Not counted: the slots keep the textures alive and the cache is rebuilt when they change.
    CBaseTexture* m_entries[kEntries] = {};
};
