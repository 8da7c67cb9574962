// One entry of a root element's blit list: the image to copy (none: the canvas background), the
// canvas coordinates of the image's pixel (0, 0) and the rectangle to copy, in canvas coordinates.
// A value type of plain bytes; the image is not owned.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseRecord.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"

class CBlitEntry : public CBaseRecord {
public:
    CBlitEntry() = default;
    // The image's logical origin and logical active area.
    explicit CBlitEntry(CImage* image)
        : m_image(image)
        , m_origin(image ? image->LogicalOrigin() : C2iVector())
        , m_rect(image ? image->LogicalActiveArea() : CiRect())
    {
    }
    CBlitEntry(CImage* image, const C2iVector& origin, const CiRect& rect)
        : m_image(image)
        , m_origin(origin)
        , m_rect(rect)
    {
    }

    CImage* BlitIm() const { return m_image; }
    void SetBlitIm(CImage* image) { m_image = image; }
    const C2iVector& BlitOrg() const { return m_origin; }
    void SetBlitOrg(const C2iVector& origin) { m_origin = origin; }
    const CiRect& BlitLoc() const { return m_rect; }
    void SetBlitLoc(const CiRect& rect) { m_rect = rect; }

private:
    CImage* m_image = nullptr;
    C2iVector m_origin;
    CiRect m_rect;
};
