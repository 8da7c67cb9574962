// The image that receives a render's pixels, and the canvas partial results are shown on. The image's
// alpha byte carries render marks, not transparency: bits 7 and 6 belong to the render passes, bits
// 0-5 hold the pixel's object id (1..63, 0 none).
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CCanvas;
class CImage;
class CRenderView;
class CiRect;

class C3dRasterParm : public CBaseObject {
public:
    static constexpr uint8_t kRenderedMark = 0x80;

    C3dRasterParm() = default;
    // The rectangle is not kept: the whole image is the target.
    C3dRasterParm(CImage* image, const CiRect& area);
    ~C3dRasterParm() override = default;

    // alpha &= ~mask over the rectangle (clipped to the image); colours untouched. Nothing happens when
    // the image is missing or cannot be held.
    void ClearAlphaBits(const CiRect& area, uint8_t mask) const;
    // Pixels of the rectangle (clipped to the image) without the rendered mark (alpha bit 7); -1 when the
    // image is missing or cannot be held.
    int32_t CountUnmarkedPixels(const CiRect& area) const;

    uint8_t m_fValid = 1;
    CCanvas* m_pCanvas = nullptr; // null: no display while rendering
    // Takes the finished rows in place of the canvas when set.
    CRenderView* m_pView = nullptr;
    CImage* m_pImage = nullptr; // not owned
};
