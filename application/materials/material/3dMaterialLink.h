// What a material carries while its resources are read, written or removed: the texture I/O cache
// (each texture of the file entered once, by class code and identity), the texture references and
// modes the record named, and the timeline numbers.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dMaterialLink : public C3dBase::CLink {
public:
    static constexpr uint32_t kGrowth = 32;

    struct STextureIOCacheEntry {
        uint32_t classCode = 0;
        uint32_t identity = 0;
        // Not counted: the slots own the textures.
        CBaseTexture* texture = nullptr;
    };
    // A stored texture reference: class code (0 for an empty slot) and identity.
    struct SReference {
        uint32_t classCode = 0;
        uint32_t identity = 0;
    };

    C3dMaterialLink()
        : m_cache(CDynParms(0, kGrowth))
    {
    }

    const char* TypeName() const override { return C3dMaterial::kResTypeName; }
    bool IsValid() const override { return m_cache.IsValid(); }

    // The texture entered under (class code, identity), or null.
    CBaseTexture* Find(uint32_t classCode, uint32_t identity) const;
    // Enters texture under (class code, identity) unless the pair is there; false when the table
    // cannot grow.
    bool Enter(uint32_t classCode, uint32_t identity, CBaseTexture* texture);
    uint32_t Count() const { return m_cache.Count(); }
    CBaseTexture* TextureAt(uint32_t i) const { return m_cache[i].texture; }

    SReference references[C3dMaterial::kComponents][C3dMaterial::kSlots] = {};
    uint32_t modes[C3dMaterial::kComponents] = {};
    uint32_t trackNumbers[C3dMaterial::kTrackCount] = {};

private:
    CDynTable<STextureIOCacheEntry> m_cache;
};
