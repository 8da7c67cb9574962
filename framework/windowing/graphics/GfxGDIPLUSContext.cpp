/*
 * Adds per-pixel blending to the GDI context by choosing a path from the bitmap's interface. GDI
 * bitmaps go to the base class, while its own kind is blended from a memory context, or blitted
 * when an image is attached. Text reuses the base DrawText_, which comes back to this DrawBitmap.
 */
#include "framework/windowing/graphics/GfxGDIPLUSContext.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/graphics/GfxGDIBitmap.h"
#include "platform/GdiDC.h"

int32_t CGfxGDIPLUSContext::DrawBitmap(
    const CGfxBitmap& bitmap, const CRect& source, const CRect& destination)
{
    if (!IsValid())
        return kErrGeneric;
    if (bitmap.TargetGfxInterface() == CGfxBitmap::kGfxGDI)
        return CGfxGDIContext::DrawBitmap(bitmap, source, destination);
    if (bitmap.TargetGfxInterface() != CGfxBitmap::kGfxGDIPlus)
        return kErrParam;
    // Saved before the selections are cleared; each path after this point reaches the matching
    // PopAttrib.
    if (PushAttrib(kAttrPen | kAttrBrush) != kErrNone)
        return kErrGeneric;
    int32_t result = kErrGeneric;
    if (bitmap.IsAttachedToCImage()) {
        result = BlitAttached_(bitmap, source, destination);
    } else {
        static_cast<void>(SelectPen(nullptr));
        static_cast<void>(SelectBrush(nullptr));
        CGdiDC* memory = SectionDC_(static_cast<const CGfxGDIBitmap&>(bitmap));
        if (memory) {
            // A constant alpha of 255 leaves the per-pixel alpha as the only weight; this mode
            // expects premultiplied colours, which Convert_ supplies.
            const BLENDFUNCTION blend {px::kAcSrcOver, 0, 255, px::kAcSrcAlpha};
            // The whole source rectangle, every row of it.
            const bool blended = DeviceContext()->AlphaBlend(Trunc_(destination.left),
                Trunc_(destination.top), Trunc_(destination.right - destination.left),
                Trunc_(destination.bottom - destination.top), *memory, Trunc_(source.left),
                Trunc_(source.top), Trunc_(source.right - source.left), Trunc_(source.bottom - source.top),
                blend);
            result = blended ? kErrNone : kErrGeneric;
            delete memory;
        }
    }
    static_cast<void>(PopAttrib(kAttrPen | kAttrBrush));
    return result;
}

int32_t CGfxGDIPLUSContext::DrawTextA(const C2Vector& position, const char* text)
{
    const CGfxColor& c = FontColor();
    // Alpha stays 0, so untouched pixels blend to nothing. Red 1, green 0.5 and blue 0 give
    // 0x00FF7F00.
    const uint32_t fill = Channel_(c.Red()) << 16 | Channel_(c.Green()) << 8 | Channel_(c.Blue());
    return DrawText_(position, text, CGfxBitmap::kGfxGDIPlus, true, fill);
}
