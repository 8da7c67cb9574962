// The grouped paths of the image blends: each pixel gets exactly its formula's value, groups and the
// leftover pixels of a row alike; a blended pixel ends with alpha 0, lerp(x, y, t) = x + ((y - x) * t
// >> 8) per channel. The image operations have shortcut weights of their own (see each) and answer
// false only when an image cannot be held. All members are static.
#pragma once

#include "framework/imaging/ImVector.h"

#include <cstdint>

class CImage;

class CImageMMX {
public:
    // Line forms: the weight is used as is and any count is handled.
    // Colour fade: lerp(d, c, w) on the colour, alpha 0.
    static void BlendLineMMX_(uint32_t w, CImVector* line, const CImVector& c, uint32_t count);
    // Alpha over by each source alpha t: 0 keeps d, 255 copies s, else lerp(d, s, t) with alpha 0.
    static void BlendLineMMX_(CImVector* dst, const CImVector* src, uint32_t count);
    // Cross-fade: lerp(d, s, w), alpha 0.
    static void BlendLineMMX_(uint32_t w, CImVector* dst, const CImVector* src, uint32_t count);
    // Two-line cross-fade: lerp(a, b, w), alpha 0.
    static void BlendLineMMX_(
        uint32_t w, CImVector* dst, const CImVector* a, const CImVector* b, uint32_t count);
    // Alpha over by t = alpha * w >> 8.
    static void BlendLineSAMMX_(CImVector* dst, const CImVector* src, uint32_t count, uint32_t w);
    // Alpha over of the source with its colour scaled by w (c * w >> 8), by the source alpha.
    static void BlendScaledLineMMX_(CImVector* dst, const CImVector* src, uint32_t count, uint32_t w);

    // w 0: nothing; 256 or more: the active area filled with c (CImage::SetIVs).
    static bool BlendIVsMMX(uint32_t w, CImage* image, const CImVector& c);
    static bool BlendIVsMMX(CImage* target, CImage* source);
    // w 0: nothing; 255 or more: CImage::CopyIVs; exactly 127: CImage::BlendIVs50.
    static bool BlendIVsMMX(uint32_t w, CImage* target, CImage* source);
    // w 0: a copied; 255 or more: b copied. A field counter (may be null) makes the call process only
    // every second row from the last up, starting one row higher on odd counts, and is raised by one.
    static bool BlendIVsMMX(uint32_t w, CImage* target, CImage* a, CImage* b, int32_t* field);
    // w 0: nothing; exactly 256: the plain alpha over.
    static bool BlendScaledAlphaIVsMMX(uint32_t w, CImage* target, CImage* source);
    static bool BlendScaledIVsMMX(uint32_t w, CImage* target, CImage* source);
};
