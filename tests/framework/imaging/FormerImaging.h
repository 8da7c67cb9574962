// The former forms of the median, the bilinear resampling and the blurs: plain loops, one pixel at a
// time, kept as the reference their faster forms must match byte for byte.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"

#include <cstdint>

class FormerImaging : public CImage {
public:
    FormerImaging();

    // The sliding histogram at every radius.
    static bool Median(CImage* target, CImage* source, float radius, const CiRect* area);
    // Resample(source, kBilinear) onto target's active area.
    bool Bilinear(CImage* target, CImage* source);
    static bool BlurIVs(CImage* image, uint32_t rx, uint32_t ry, bool wrap);
    static bool BlurIVsRGB(CImage* image, uint32_t rx, uint32_t ry, bool wrap);
    static bool BlurIVsA(CImage* image, uint32_t rx, uint32_t ry, bool wrap);
    // The line passes: channels 0 all four, 1 colour only, 2 alpha only.
    static void Scan(CImVector64* line, uint32_t n, uint32_t radius, bool wrap, int channels);

private:
    bool ScDown(CImNavigator& source, CImNavigator& dest);
    bool ScUp(CImNavigator& source, CImNavigator& dest);
};
