/*
 * Loads five pictures into a static table, turns each into an alpha mask and blends a mask into a
 * strip on request. CreatePaletteShadows must have succeeded for a picture before PaletteShadow
 * gives it, and DeletePaletteShadows ends the life of the pointers handed out. BlendPaletteShadow
 * works on whatever mask it is passed and does not touch the table.
 */
#include "application/ui/PaletteShadows.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <memory>

namespace {

constexpr const char* kNames[kShadowCount]
    = {"left shadow", "top shadow", "corner shadow", "right shadow", "bottom shadow"};

CImage* gShadows[kShadowCount] = {};

// Every pixel black with alpha 255 minus its red value.
int32_t MakeMask(CImage* image)
{
    const CImNavigator nav(image, {.changed = true, .write = true});
    if (!nav.IsValid())
        return kErrMemory;
    const CiRect total = image->TotalArea();
    for (int32_t y = 0; y < total.Height(); ++y) {
        CImVector* row = nav.Row(uint32_t(y));
        for (int32_t x = 0; x < total.Width(); ++x) {
            // Only bits 16 to 23 are read: red 0x40 gives 255 - 64 = 191, the pixel 0xBF000000.
            const uint32_t red = (row[x].Get() >> 16) & 0xFF;
            row[x] = CImVector((255u - red) << 24);
        }
    }
    return kErrNone;
}

} // namespace

int32_t CreatePaletteShadows()
{
    CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (env == nullptr)
        return kErrNotFound;
    for (int i = 0; i < kShadowCount; ++i) {
        // A picture kept from an earlier call is skipped; masking it again would read red 0 and
        // make it opaque all over.
        if (gShadows[i])
            continue;
        CImage* image = nullptr;
        if (const int32_t r
            = CreateImageResource(image, CImCreation(env), CImParms(true, CImResRef(kNames[i], true)));
            r != kErrNone)
            return r;
        if (const int32_t r = MakeMask(image); r != kErrNone) {
            delete image;
            return r;
        }
        // Stored after masking, so the table holds finished masks.
        gShadows[i] = image;
    }
    return kErrNone;
}

int32_t DeletePaletteShadows()
{
    for (CImage*& image : gShadows) {
        delete image;
        image = nullptr;
    }
    return kErrNone;
}

CImage* PaletteShadow(EPaletteShadow which)
{
    return which >= 0 && which < kShadowCount ? gShadows[which] : nullptr;
}

void BlendPaletteShadow(CImage* strip, CImage* mask, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    // Declared before keepOrigin, so that it is destroyed after it: the saver may refer to this
    // image.
    std::unique_ptr<CImage> scaled;
    CImage* source = mask;
    const CImAcSaver keepArea(mask, mask->TotalArea());
    // The resized picture is a temporary, leaving the shared mask at its own size; a failure draws
    // nothing.
    if (mask->TotalArea().Width() != width || mask->TotalArea().Height() != height) {
        scaled.reset();
        if (PoolCreateOwned(
                scaled, CImCreation(CAppl::Appl()->SpoolEnv(), uint32_t(width), uint32_t(height)), CImParms())
                != kErrNone
            || !scaled->IsValid() || !scaled->Resample(mask, CImage::kNearest))
            return;
        source = scaled.get();
    }
    const CImStSaver keepOrigin(source, C2iVector(x, y), true);
    strip->BlendIVs(source);
}
