// CImage: a spooled grid of 32-bit ARGB pixels (CImVector), rows top down at a fixed byte stride, each
// pixel at row * BytesPerRow() + column * 4. The pixels may be touched only while the image is held
// (CImNavigator, CHolder); operations work on the active area, and operations on two or three images
// combine the pixels that share a logical position (grid position + logical origin).
#pragma once

#include "framework/imaging/ImVector.h"
#include "framework/spool/SpoolGridT.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CImCreation;
class CImParms;
class CImVector64;
class CMemBlock;
class CSpoolGrid;

class CImage : public CSpoolGridT<CImVector> {
public:
    // A grid of the creation's shape in the creation's system, tied to no resource.
    explicit CImage(const CImCreation& creation);
    // The same, subscribed with the parameters; with their restore flag the pixels come from the
    // referenced resource.
    CImage(const CImCreation& creation, const CImParms& parms);
    // Copies end the program (the spool memory cannot be copied).
    CImage(const CImage&) = default;
    CImage& operator=(const CImage&) = default;
    ~CImage() override;

    // New shape of 4-byte pixels (bytesPerRow 0: packed); the pixels survive as a byte prefix when
    // keep is set, and lazy only records the size while the image has no storage. On success the
    // active area is the whole grid and the logical origin stays. False (shape unchanged) with the
    // grid's result: 22 when the size does not fit 32 bits.
    bool Resize(uint32_t width, uint32_t height, uint32_t bytesPerRow, bool keep, bool lazy);
    // The grid's forms that take a unit size or a byte count end the program.
    bool Resize(
        uint32_t bytesPerUnit, uint32_t width, uint32_t height, uint32_t bytesPerRow, bool keep, bool lazy);
    bool Resize(uint32_t size, bool keep, bool lazy);
    // Exchanges memory, subscription and grid state with another image.
    bool Swap(CImage& other);
    // An image exchanges only with an image: ends the program.
    bool Swap(CSpoolGrid& other);

    uint32_t PixelDepth() const { return BytesPerUnit() * 8; }
    uint32_t DIBPixelDepth() const { return BytesPerUnit() * 8; }

    // One image, over its active area. Every operation answers false when the pixels cannot be held
    // (nothing changed), true otherwise, an empty area included.
    bool SetIVs(uint32_t p);
    bool SetIVs(const CImVector* v) { return SetIVs(v->Get()); }
    bool SetIVsRGB(uint32_t p);
    bool SetIVsRGB(const CImVector* v) { return SetIVsRGB(v->Get()); }
    bool SetIVsA(uint8_t v);
    bool SetIVsR(uint8_t v);
    bool SetIVsG(uint8_t v);
    bool SetIVsB(uint8_t v);
    bool ZeroIVs() { return SetIVs(uint32_t(0)); }
    // k of 256 keeps the pixels; below it the colour is scaled and the alpha cleared (ScaleIVs) or kept.
    bool ScaleIVs(uint32_t k);
    bool ScaleIVsRGB(uint32_t k);
    bool NegateIVsA();
    bool NegateIVsRGB();
    bool DesaturateIVs();
    // Weight w of 0..256 toward the colour; the plain blend leaves alpha 0.
    bool BlendIVs(uint32_t w, const CImVector& c);
    bool BlendIVsRGB(uint32_t w, const CImVector& c);

    // Two images: the target (this) and a source, over the common logical area.
    bool CopyIVs(CImage* source);
    bool CopyIVsRGB(CImage* source);
    bool CopyIVsA(CImage* source);
    bool CopyIVsGray(CImage* source);
    bool SwapIVs(CImage* source);
    bool SwapIVsRGB(CImage* source);
    bool NegateIVsA(CImage* source);
    bool NegateIVsRGB(CImage* source);
    bool DesaturateIVs(CImage* source);
    // The colour scaled by the source's blue.
    bool ScaleIVs(CImage* source);
    bool ScaleIVsRGB(CImage* source);
    bool MultiplyIVs(CImage* source);
    bool MultiplyIVsRGB(CImage* source);
    bool BlendIVs25(CImage* source);
    bool BlendIVs50(CImage* source);
    bool BlendIVs75(CImage* source);
    // The source laid over the target by its own alpha.
    bool BlendIVs(CImage* source);
    bool BlendIVsRGB(CImage* source);
    bool BlendIVs(uint32_t w, CImage* source);
    bool BlendIVsRGB(uint32_t w, CImage* source);
    bool BlendIVsGray(uint32_t w, CImage* source);
    bool BlendScaledIVs(uint32_t k, CImage* source);
    bool BlendScaledIVsRGB(uint32_t k, CImage* source);
    bool BlendScaledAlphaIVs(uint32_t k, CImage* source);
    bool BlendScaledAlphaIVsRGB(uint32_t k, CImage* source);
    bool BlendScaledAlphaIVsGray(uint32_t k, CImage* source);
    bool BlendTintedIVs(uint32_t w, CImage* source, const CImVector& tint);
    bool BlendTintedScaledAlphaIVs(uint32_t w, CImage* source, const CImVector& tint);
    // Repeats the tile's active area over the target; the tile's origin and area are restored.
    bool BlendTiledIVs(uint32_t w, CImage* tile, const CImVector* tint, bool scaledAlpha);
    bool BlendTiledScaledAlphaIVs(uint32_t amount, CImage* source, const CImVector* v)
    {
        return BlendTiledIVs(amount, source, v, true);
    }

    // Three images: the target is overwritten from a (the base) and b (the top).
    bool ScaleIVs(CImage* a, CImage* b);
    bool ScaleIVsRGB(CImage* a, CImage* b);
    bool MultiplyIVs(CImage* a, CImage* b);
    bool MultiplyIVsRGB(CImage* a, CImage* b);
    bool BlendIVs(CImage* a, CImage* b);
    bool BlendIVsRGB(CImage* a, CImage* b);
    bool BlendIVs(uint32_t w, CImage* a, CImage* b);
    bool BlendIVsRGB(uint32_t w, CImage* a, CImage* b);
    bool BlendScaledIVs(uint32_t k, CImage* a, CImage* b);
    bool BlendScaledIVsRGB(uint32_t k, CImage* a, CImage* b);
    bool BlendScaledAlphaIVs(uint32_t k, CImage* a, CImage* b);
    bool BlendScaledAlphaIVsRGB(uint32_t k, CImage* a, CImage* b);
    bool ComposeIVs(CImage* a, CImage* b);
    bool FadeIVs(uint32_t amount, CImage* a, CImage* b);

    // Blurs, scrolling, median and gamma (ImageFilters.cpp, ImageBlur.cpp).

    // Crop, transposition, turns, mirrors and resampling (ImageGeometry.cpp, ImageResample.cpp).

    // Shadows, glows, alpha repair, bitmaps and drawing (ImageShadow.cpp, ImageBitmap.cpp).

    // Tinting through a gradient (ImageTint.cpp).
    // Red, green and blue of every pixel become entry G (the pixel's green) of the gradient's
    // 256-colour table (CSpGradient::CvtTo256x32); alpha stays. False, nothing changed, when the
    // gradient or the image cannot be held.
    bool TintIVs(class CSpGradient& gradient);
    // The same through a temporary CSpGradient::Colorize ramp of the colour in the application's
    // spool environment; false when there is none.
    bool TintIVs(const CImVector& color);

    // Row or column conversions between 32-bit pixels (stride in pixels) and a packed line of
    // 64-bit pixels. S: premultiplied by alpha; RGB: colour only, the 32-bit alpha kept; A: alpha only.
    static void BlurCvt32to64S(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64Sto32(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);
    static void BlurCvt32to64(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64to32(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);
    static void BlurCvt32to64RGB(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64to32RGB(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);
    static void BlurCvt32to64A(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64to32A(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);

    // Storage of the pixels and the 80-byte persistent header (ImageStorage.cpp).
    static constexpr uint32_t kPersistencySize = 80;
    // The storage procedure every image's parameters name.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
    // The largest run-length output for n pixels: 4 1/16 bytes per pixel plus 16, in 64 bits so it
    // never wraps.
    static uint64_t PRLEMaxBytes(uint32_t n) { return uint64_t(n) * 65u / 16 + 16; }

protected:
    bool SpPersistency_(uint32_t* size);

    // Blur line passes and the gamma table.

    // Resampling kernels.

    // Drawing into a surface.
};
