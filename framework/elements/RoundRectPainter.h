// The procedural drawing shared by the button and the panel: a rounded rectangle with an
// anti-aliased outline, a border ring and an optional top band, and its soft drop shadow, computed
// per pixel from a few numbers. Positions are relative to the location's top-left corner; every
// blend leaves the pixel's alpha byte 0 (the buffers' convention for painted pixels).
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"

#include <cstdint>

class CImage;

class CRoundRectPainter {
public:
    struct SBody {
        float radius = 0.0f;
        uint32_t border = 0;
        // Rows 0 .. band - 1 take the edge colour (0: none).
        uint32_t band = 0;
        // The inside below this row and above the bottom border is the fill; above it the edge.
        uint32_t insideTop = 0;
        CImVector edge {0u};
        CImVector fill {0u};
        // Pixels outside the outline lose their alpha byte (true) or stay as they are.
        bool clearOutside = false;
        // Every pixel blended at its colour's alpha, the interior too (otherwise the interior run
        // is stored as it stands, for opaque bodies).
        bool blendAll = false;
    };

    // How far the rounded corners reach into the location: ceil((sqrt 2 - 1) x radius), radius
    // truncated and negative taken as 0.
    [[nodiscard]] static int32_t CornerInset(float radius);
    // The location shrunk by CornerInset on each side.
    static CiRect Interior(const CiRect& location, float radius);

    // Paints the body over the part of location (logical coordinates) in the target's logical
    // active area; 9 when the pixels cannot be held.
    [[nodiscard]] static int32_t PaintBody(CImage* target, const CiRect& location, const SBody& body);
    // Darkens the shadow of the rounded location moved by offset, reaching spread beyond it, inside
    // clip and the target's logical active area. Nothing for a spread below 1 or an opacity of 0
    // or less; 9 when the pixels cannot be held.
    [[nodiscard]] static int32_t PaintShadow(CImage* target, const CiRect& clip, const CiRect& location,
        const C2iVector& offset, int32_t spread, float radius, float opacity);

    // c + floor((colour - c) x w / 256) on red, green and blue; alpha 0.
    static uint32_t Blend(uint32_t pixel, uint32_t colour, uint32_t w);
};
