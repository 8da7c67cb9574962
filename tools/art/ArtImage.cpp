// The images the generator draws into and their PNG form.
#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "tools/art/Art.h"
#include "tools/restool/Png.h"

#include <cstdint>

// Makes the images that the drawing code fills and turns a finished one into a PNG. The caller
// owns the image returned and lends it back by reference for writing, which copies its pixels row
// by row into a plain buffer for PngWrite. Making one needs the application object with a spool
// environment set; without either the result is null.
CImage* NewArtImage(uint32_t width, uint32_t height)
{
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!spool)
        return nullptr;
    auto* image = new CImage(CImCreation(spool, width, height), CImParms());
    if (!image || !image->IsValid() || !image->ZeroIVs()) {
        delete image;
        return nullptr;
    }
    return image;
}

bool WriteArtImage(CImage& image, const std::string& output, std::string& why)
{
    image.ResetActiveArea();
    const CImNavigator nav(&image);
    if (!nav.IsValid()) {
        why = "the picture cannot be held";
        return false;
    }
    const CiRect total = image.TotalArea();
    SPixels pixels;
    pixels.width = uint32_t(total.Width());
    pixels.height = uint32_t(total.Height());
    // One factor is widened first, so the product is formed in size_t rather than in 32 bits.
    pixels.argb.reserve(size_t(pixels.width) * pixels.height);
    for (uint32_t y = 0; y < pixels.height; ++y)
        for (uint32_t x = 0; x < pixels.width; ++x)
            pixels.argb.push_back(nav.Row(y)[x].Get());
    return PngWrite(output, pixels, why);
}
