// A cursor over a rectangle of an 8-bit grey image (a spool grid of one-byte pixels) that holds the
// image for its own lifetime: the area's first byte, its row stride, width and rows. Usable only
// while valid; writers pass modified, readers not.
#pragma once

#include "framework/spool/Holder.h"
#include "framework/spool/SgNavigator.h"
#include "framework/spool/SpoolGrid.h"

#include <cstdint>

class CiRect;

// One grey level (or palette index) of an 8-bit image.
using CImVector8 = uint8_t;

class CIm8Navigator : public CSgNavigatorT<CImVector8> {
public:
    // area null: the image's active area.
    explicit CIm8Navigator(CSpoolGrid* image, const CiRect* area = nullptr, const SReleasing& release = {},
        CHolder::ErrorProc errorProc = nullptr)
        : CSgNavigatorT<CImVector8>(image, area, release, errorProc)
    {
    }
    CIm8Navigator(CSpoolGrid* image, const SReleasing& release, CHolder::ErrorProc errorProc = nullptr)
        : CSgNavigatorT<CImVector8>(image, nullptr, release, errorProc)
    {
    }
    CIm8Navigator(CIm8Navigator&&) noexcept = default;
    ~CIm8Navigator() override = default;

    // False for an image that is not of one-byte pixels or could not be held.
    bool IsGreyImage() const { return IsValid() && BytesPerUnit() == 1; }
    CImVector8* Row(uint32_t y) const { return AtAbs(0, y); }
};
