// A cursor over a rectangle of an image's pixels that holds the image for its own lifetime; usable only
// while valid. Its destructor releases the hold with the changed and write flags it was given.
#pragma once

#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SgNavigator.h"

#include <cstdint>

class CiRect;

class CImNavigator : public CSgNavigatorT<CImVector> {
public:
    // area in grid coordinates, null for the active area; a null error procedure means the
    // holder's default.
    explicit CImNavigator(CImage* image, const CiRect* area = nullptr, const SReleasing& release = {},
        CHolder::ErrorProc errorProc = nullptr)
        : CSgNavigatorT<CImVector>(image, area, release, errorProc)
    {
    }
    CImNavigator(CImage* image, const SReleasing& release, CHolder::ErrorProc errorProc = nullptr)
        : CSgNavigatorT<CImVector>(image, nullptr, release, errorProc)
    {
    }
    // The hold moves with the cursor, so it is released once.
    CImNavigator(CImNavigator&&) noexcept = default;
    ~CImNavigator() override = default;

    CImage* Image() const { return static_cast<CImage*>(SpoolGrid()); }
    // The first pixel of row y of the navigator's area.
    CImVector* Row(uint32_t y) const { return AtAbs(0, y); }
};
