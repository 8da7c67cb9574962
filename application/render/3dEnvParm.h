// The environment of one render: the render flag word and the sky, with the sky's ambient and shadow
// values copied by the owner after it updated the sky.
#pragma once

#include "application/math/3dColor.h"
#include "application/render/Forward.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

class C3dEnvParm : public CBaseObject {
public:
    // Render flag bits read here and by the ray-trace set-up.
    static constexpr uint32_t kAntiAlias = 0x2000; // supersample pixels that differ from their neighbours
    static constexpr uint32_t kBlockDriver = 0x4000; // render through the adaptive block driver
    static constexpr uint32_t kAccumulate = 0x8000; // add every traced pixel into the own colour grid
    static constexpr uint32_t kDithered = 0x40000; // ordered dither in the pixel conversion
    static constexpr uint32_t kRenderGamma = 0x80000; // the render gamma before the pixel conversion
    static constexpr uint32_t kDepthOfField = 0x2000000; // lens samples
    // The flag word of the document and every preview.
    static constexpr uint32_t kDefaultFlags = 0x3bf;

    explicit C3dEnvParm(uint32_t flags)
        : m_nFlags(flags)
    {
    }
    ~C3dEnvParm() override = default;

    // Sets the bits of the flag word (on) or clears them.
    void SetFlagBits(uint32_t bits, bool on) { m_nFlags = on ? m_nFlags | bits : m_nFlags & ~bits; }

    uint32_t m_nFlags = 0;
    C3dSky* m_pSky = nullptr; // not owned; set by the owner before a render
    C3dColor m_ambientColor;
    double m_eAmbientIntensity = 0;
    double m_eShadowIntensity = 0;
};
