// Making, loading and releasing graphics bitmaps by graphics interface identifier (1 GDI, 4
// alpha-blending; OpenGL has none). The pointer forms hand out one reference; the holder forms keep
// exactly one reference in the holder, so a bitmap made through a holder is deleted when the holder
// lets it go, and a bitmap someone else also holds lives on.
#pragma once

#include "framework/windowing/graphics/GfxBitmap.h"
#include "framework/windowing/graphics/XPSmartPtr.h"

#include <cstdint>

class CResourceEnv;

// out null first; 0 with a new bitmap of one reference, 1 for another identifier or no memory.
[[nodiscard]] int32_t XTCreateGfxBitmap(uint32_t gfxInterface, CGfxBitmap*& out);
// A bitmap filled from the "ImageIV32ARGB" resource of the name in env: 16 for a null env or name; 1
// when the bitmap, the image or the conversion fails, out null and nothing left behind.
[[nodiscard]] int32_t XTLoadGfxBitmap(
    uint32_t gfxInterface, CResourceEnv* env, const char* name, CGfxBitmap*& out);
// Releases once and clears the pointer; 0.
[[nodiscard]] int32_t XTDestroyGfxBitmap(CGfxBitmap*& bitmap);

// The holder gives up what it held and holds the result, or nothing after a failure.
[[nodiscard]] int32_t XTCreateGfxBitmap(uint32_t gfxInterface, CXPSmartPtr<CGfxBitmap>& holder);
[[nodiscard]] int32_t XTLoadGfxBitmap(
    uint32_t gfxInterface, CResourceEnv* env, const char* name, CXPSmartPtr<CGfxBitmap>& holder);
// Empties the holder, releasing its one reference; 0.
[[nodiscard]] int32_t XTDestroyGfxBitmap(CXPSmartPtr<CGfxBitmap>& holder);
