// The document's sky, as far as the sun light reads it: its flag word and the colour of the sunlight
// that reaches a point through the atmosphere. The sky object completes it.
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"

#include <cstdint>

class C3dSky {
public:
    // Flag word: the sun light asks the sky for its colour; the sun marker's direction is relative
    // to the camera.
    static constexpr uint32_t kSunlightFromAtmosphere = 0x1000000;
    static constexpr uint32_t kSunRelativeToCamera = 0x200;

    C3dSky() = default;
    C3dSky(const C3dSky&) = delete;
    C3dSky& operator=(const C3dSky&) = delete;
    virtual ~C3dSky() = default;

    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    // The sunlight's colour at a world point, in the sky's current state.
    virtual void SunlightAt(const C3dVector& point, C3dColor& color) const;
    void SetSunlightColor(const C3dColor& color) { m_sunlightColor = color; }

private:
    uint32_t m_flags = 0;
    C3dColor m_sunlightColor {1, 1, 1};
};
