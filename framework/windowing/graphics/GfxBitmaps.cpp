/*
 * Creates the bitmap class that matches an interface identifier, fills it from a shared image and
 * drops it again by reference count. The holder forms run the pointer forms on a local pointer and
 * pass the outcome through Hold, which moves ownership into the holder. Loading borrows the shared
 * image just for the conversion and gives it back before returning.
 */
#include "framework/windowing/graphics/GfxBitmaps.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/graphics/GfxGDIPLUSBitmap.h"

int32_t XTCreateGfxBitmap(uint32_t gfxInterface, CGfxBitmap*& out)
{
    out = nullptr;
    CGfxBitmap* made = nullptr;
    if (gfxInterface == CGfxBitmap::kGfxGDI) {
        CGfxGDIBitmap* gdi = nullptr;
        if (CGfxGDIBitmap::New(gdi) != kErrNone)
            return kErrGeneric;
        made = gdi;
    } else if (gfxInterface == CGfxBitmap::kGfxGDIPlus) {
        CGfxGDIPLUSBitmap* blended = nullptr;
        if (CGfxGDIPLUSBitmap::New(blended) != kErrNone)
            return kErrGeneric;
        made = blended;
    } else {
        return kErrGeneric;
    }
    // This is the reference the caller receives and later gives up through XTDestroyGfxBitmap.
    static_cast<void>(made->AddRef());
    out = made;
    return kErrNone;
}

int32_t XTLoadGfxBitmap(uint32_t gfxInterface, CResourceEnv* env, const char* name, CGfxBitmap*& out)
{
    // This early exit leaves out as the caller passed it; past this point a failure leaves it
    // null.
    if (!env || !name)
        return kErrParam;
    if (XTCreateGfxBitmap(gfxInterface, out) != kErrNone || !out)
        return kErrGeneric;
    const CImParms parms(true, CImResRef(name, true), CSmRef(), CImage::StorageP, CSpoolSys::SSCFProc,
        CSuParms::kDefaultPriority);
    CImage* image = nullptr;
    int32_t result = LoadSharedImage(image, CImCreation(env, 0, 0), parms);
    if (result == kErrNone && image)
        result = out->InitFromCImage(*image) == kErrNone ? kErrNone : kErrGeneric;
    else
        result = kErrGeneric;
    if (image) {
        // The bitmap keeps its own converted copy, not the image.
        CSubscriber* shared = image;
        (void)ReleaseSharedResource(shared);
    }
    // A failed load or conversion gives up the creation's reference here, which also nulls out.
    if (result != kErrNone)
        static_cast<void>(XTDestroyGfxBitmap(out));
    return result;
}

int32_t XTDestroyGfxBitmap(CGfxBitmap*& bitmap)
{
    if (bitmap)
        static_cast<void>(bitmap->Release());
    bitmap = nullptr;
    return kErrNone;
}

namespace {

// The holder takes the made bitmap in place of what it held; the creation's reference goes, so the
// holder's is the only one.
int32_t Hold(int32_t result, CGfxBitmap* made, CXPSmartPtr<CGfxBitmap>& holder)
{
    // The assignment must come before the release: the count goes from 1 to 2 and back to 1,
    // whereas releasing first would delete the bitmap. After a failure made is null, so the holder
    // just ends up empty.
    holder = made;
    static_cast<void>(XTDestroyGfxBitmap(made));
    return result;
}

} // namespace

int32_t XTCreateGfxBitmap(uint32_t gfxInterface, CXPSmartPtr<CGfxBitmap>& holder)
{
    CGfxBitmap* made = nullptr;
    const int32_t result = XTCreateGfxBitmap(gfxInterface, made);
    return Hold(result, made, holder);
}

int32_t XTLoadGfxBitmap(
    uint32_t gfxInterface, CResourceEnv* env, const char* name, CXPSmartPtr<CGfxBitmap>& holder)
{
    CGfxBitmap* made = nullptr;
    const int32_t result = XTLoadGfxBitmap(gfxInterface, env, name, made);
    return Hold(result, made, holder);
}

int32_t XTDestroyGfxBitmap(CXPSmartPtr<CGfxBitmap>& holder)
{
    holder = nullptr;
    return kErrNone;
}
