// The parameters of a drop shadow or glow that CImage::MakeShadow draws from a picture's alpha: how
// far it moves, how soft and how strong it is, where it is cut off and which of the three results
// (composited shadow, glow in the alpha channel, packed glow) is made. A plain value; no invariant.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

// A shadow's cut-off and glow switches: bounds in logical coordinates, empty for no cut-off;
// normalize lowers a cut shadow to 0 at the cut edge; noAlphaOpt keeps the glow's coverage under
// opaque picture pixels.
struct SShadowOptions {
    CiRect bounds;
    bool normalize = false;
    bool noAlphaOpt = false;
};

class CShadowData : public CBaseObject {
public:
    enum EShadowStyle : int32_t {
        // Composited black under the picture.
        kStyleShadow = 0,
        // The picture's colours with the coverage in the alpha channel.
        kStyleGlow = 1,
        // The coverage of four columns packed into each 32-bit word.
        kStylePackedGlow = 2,
    };

    // offset in pixels (x right, y down); blurRadius in pixels; opacity 0..1.
    CShadowData(const C2iVector& offset, uint32_t blurRadius, float opacity, EShadowStyle style,
        const SShadowOptions& options = {});
    CShadowData(const CShadowData&) = default;
    CShadowData& operator=(const CShadowData&) = default;
    ~CShadowData() override = default;

    const C2iVector& Offset() const { return m_offset; }
    uint32_t BlurRadius() const { return m_blurRadius; }
    float Opacity() const { return m_opacity; }
    const CiRect& Bounds() const { return m_bounds; }
    bool Normalize() const { return m_normalize; }
    EShadowStyle Style() const { return m_style; }
    bool NoAlphaOpt() const { return m_noAlphaOpt; }

    void SetOffset(const C2iVector& offset) { m_offset = offset; }
    void SetBlurRadius(uint32_t radius) { m_blurRadius = radius; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    void SetBounds(const CiRect& bounds) { m_bounds = bounds; }
    void SetNormalize(bool normalize) { m_normalize = normalize; }
    void SetStyle(EShadowStyle style) { m_style = style; }
    void SetNoAlphaOpt(bool noAlphaOpt) { m_noAlphaOpt = noAlphaOpt; }

private:
    C2iVector m_offset;
    uint32_t m_blurRadius = 0;
    float m_opacity = 0.0f;
    CiRect m_bounds;
    bool m_normalize = false;
    EShadowStyle m_style = kStyleShadow;
    bool m_noAlphaOpt = false;
};
